// Rt_XilinxFPGA_imp: the Xilinx flows for scripts: the flash-parameter record, the JTAG
// configuration and PROM routines, the flow and stage constructors, and the unit's program
// names, configuration commands and registers, optimisation goals and flash indexes.
#include <utility>

#include "rtl/korvo/Rt_XilinxFPGA.h"
#include "rtl/scriptbindings/Rt_VendorFlowBindings.h"

namespace script_bindings {

namespace {

// These class descriptions are referred to by address throughout the registration below, so each
// must exist once and keep its place for as long as the bindings are used.
const TMetaClass TXilinx_ISF_Parameters_Class("__TXilinx_ISF_Parameters__Wrapper", nullptr);

const TMetaClass TFlowStage_Xilinx_Abstract_Class("TFlowStage_Xilinx_Abstract", nullptr);
// One name gives both the variable and, through the # operator, the text of the class name.
// BindDriverOnlyConstructors passes that text to the factory, so a class renamed here is also
// looked up under the new name.
#define XILINX_CLASS(Name, Parent) const TMetaClass Name##_Class(#Name, Parent);
// A parent has to stand above its children, as its variable must be declared first. Most stages
// descend from the abstract stage; MakeEraseSVF and McsToSVF descend from the serial-vector stage,
// and the two process flows have no parent.
XILINX_CLASS(TFlowStage_Xilinx_Build, &TFlowStage_Xilinx_Abstract_Class)
XILINX_CLASS(TFlowStage_Xilinx_Fit, &TFlowStage_Xilinx_Abstract_Class)
XILINX_CLASS(TFlowStage_Xilinx_GenerateProgrammingFile, &TFlowStage_Xilinx_Abstract_Class)
XILINX_CLASS(TFlowStage_Xilinx_GeneratePromFile, &TFlowStage_Xilinx_Abstract_Class)
XILINX_CLASS(TFlowStage_Xilinx_GenerateSerialVectorFile, &TFlowStage_Xilinx_Abstract_Class)
XILINX_CLASS(TFlowStage_Xilinx_MakeEraseSVF, &TFlowStage_Xilinx_GenerateSerialVectorFile_Class)
XILINX_CLASS(TFlowStage_Xilinx_MakeJedec, &TFlowStage_Xilinx_Abstract_Class)
XILINX_CLASS(TFlowStage_Xilinx_Map, &TFlowStage_Xilinx_Abstract_Class)
XILINX_CLASS(TFlowStage_Xilinx_McsToSVF, &TFlowStage_Xilinx_GenerateSerialVectorFile_Class)
XILINX_CLASS(TFlowStage_Xilinx_PlaceAndRoute, &TFlowStage_Xilinx_Abstract_Class)
XILINX_CLASS(TFlowStage_Xilinx_Trace, &TFlowStage_Xilinx_Abstract_Class)
XILINX_CLASS(TProcessFlow_XilinxCPLD, nullptr)
XILINX_CLASS(TProcessFlow_XilinxFPGA, nullptr)
#undef XILINX_CLASS

// The routines take the driver as the script's interface reference.
IKorvoDriver* D(const InterfacePtr<IKorvoDriver>& driver) {
    // The pointer is borrowed: no reference is added, and it is good only while the caller's
    // reference lives. That holds in the routines below, which use it within a single call.
    return driver.Get();
}

// This and the following functions differ from the runtime routines in the driver's type alone:
// they take the counted reference that scripts pass, and hand on the plain pointer the runtime
// expects.
void WriteDeviceStartBits(const InterfacePtr<IKorvoDriver>& d) {
    XilinxFPGA_WriteDeviceStartBits(D(d));
}
// The three numbers have the same type, so the compiler would not notice if two of them changed
// places; their order here must stay that of the runtime routine.
bool ResetDevice(const InterfacePtr<IKorvoDriver>& d, uint32_t in, uint32_t out, uint32_t start) {
    return XilinxFPGA_ResetDevice(D(d), in, out, start);
}
// The runtime's number goes back to the script unchanged, without being turned into an error.
int32_t ProgramDevice(const InterfacePtr<IKorvoDriver>& d, const QString& file, uint32_t in, uint32_t out,
                      uint32_t start) {
    return XilinxFPGA_ProgramDevice(D(d), file, in, out, start);
}
uint32_t GetDeviceStatusRegister(const InterfacePtr<IKorvoDriver>& d, uint32_t in, uint32_t out,
                                 uint32_t start) {
    return XilinxFPGA_GetDeviceStatusRegister(D(d), in, out, start);
}
TDeviceState GetDeviceState(const InterfacePtr<IKorvoDriver>& d, uint32_t mask) {
    return XilinxFPGA_GetDeviceState(D(d), mask);
}
uint32_t ReadUserCode(const InterfacePtr<IKorvoDriver>& d, uint32_t instruction) {
    return XilinxFPGA_ReadUserCode(D(d), instruction);
}
bool ResetFlash(const InterfacePtr<IKorvoDriver>& d) {
    return XilinxFPGA_ResetFlash(D(d));
}
int32_t ProgramFlash(const InterfacePtr<IKorvoDriver>& d, const QString& file) {
    return XilinxFPGA_ProgramFlash(D(d), file);
}
// Takes one value more than ResetDevice, shutDown, which comes last. Scripts call it by the
// runtime's name, Virtex2_ResetDevice, given at the registration.
bool V2ResetDevice(const InterfacePtr<IKorvoDriver>& d, uint32_t in, uint32_t out, uint32_t start,
                   uint32_t shutDown) {
    return Virtex2_ResetDevice(D(d), in, out, start, shutDown);
}
// Has the same parameters as GetDeviceStatusRegister but reaches the Virtex2 routine, so the two
// are easy to mix up when binding.
uint32_t V2GetDeviceStatusRegister(const InterfacePtr<IKorvoDriver>& d, uint32_t in, uint32_t out,
                                   uint32_t start) {
    return Virtex2_GetDeviceStatusRegister(D(d), in, out, start);
}
int32_t PromProgramDevice(const InterfacePtr<IKorvoDriver>& d, const QString& file) {
    return XilinxSerialPROM_ProgramDevice(D(d), file);
}
int32_t PromEraseDevice(const InterfacePtr<IKorvoDriver>& d) {
    return XilinxSerialPROM_EraseDevice(D(d));
}
QString McsToSVF(const InterfacePtr<IKorvoDriver>& d, const QString& mcs) {
    return ConvertMcsToSVF(D(d), mcs);
}
QString PromEraseSVF(const InterfacePtr<IKorvoDriver>& d) {
    return GenerateXilinxPromEraseSVF(D(d));
}
// The channel is returned as a counted interface reference, so a script can hold it after the
// call.
InterfacePtr<IJTagChannel> ChannelForDriver(const InterfacePtr<IKorvoDriver>& d) {
    return GetJTagChannelForDriver(D(d));
}
int32_t IndexForDriver(const InterfacePtr<IKorvoDriver>& d) {
    return GetJTagIndexForDriver(D(d));
}

// A call of ConstraintParameters on a stage of this module's Xilinx classes.
TScriptSignature ConstraintParametersMethod() {
    // Bound under the type id common to the vendor stages, although the method belongs to the
    // Xilinx classes only. The adapter therefore has to find out for itself whether the stage is a
    // Xilinx one.
    return {{}, QStringLiteral("string"), mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 0);
                auto* flow = static_cast<IProcessFlow*>(SelfInterface(self, cVendorProcessStageTypeId));
                // The static cast reaches the common stage class, which the type id vouches for;
                // the dynamic cast then tests for the Xilinx class. A stage of another vendor
                // passes the first and gives null in the second.
                auto* stage =
                    dynamic_cast<TFlowStage_Xilinx_Abstract*>(static_cast<TFlowStage_VendorProcess*>(flow));
                // Without this test the call below would go through a null pointer for a stage
                // that is not from Xilinx.
                if (!stage) throw EScriptError(QStringLiteral("ConstraintParameters needs a Xilinx stage"));
                return TScriptValue(stage->ConstraintParameters());
            }};
}

// The stages made with their project options read at once.
TScriptSignature WithOptionsConstructor(InterfacePtr<IProcessFlow> (*create)(IKorvoDriver*)) {
    // Makes a CreateWithOptions constructor around a class's own static function, where the
    // ordinary Create goes through the factory by class name. The function's address is captured
    // by value, so one adapter serves both classes that have such a constructor.
    return {{TParamDesc{QStringLiteral("IKorvoDriver"), 4, false, true}},
            QStringLiteral("TObject"),
            mkConstructor,
            [create](TScriptable*, TClass, TScriptArgs args) {
                // With exactly one argument, the reversed order in which arguments arrive plays no
                // part, and args[0] is the driver.
                ScriptMarshalDetail::CheckCount(args, 1);
                const InterfacePtr<IKorvoDriver> driver =
                    TScriptType<InterfacePtr<IKorvoDriver>>::FromValue(args[0]);
                // A nil driver ends in a script error here, so the creating function is not called
                // with a null pointer.
                if (!driver) throw EScriptError(QStringLiteral("CreateWithOptions needs a Korvo driver"));
                const InterfacePtr<IProcessFlow> flow = create(driver.Get());
                // The result is built before the local reference goes out of scope, so the stage
                // is still alive when it is wrapped.
                return InterfaceToVariant(platform_detail::AsIInterface(flow.Get()));
            }};
}

// Makes the flash-parameter structure usable as a record in scripts. The record type is bound
// first and the fields are then attached to the same class description, each under its C++ name.
void BindRecord() {
    using R = TXilinx_ISF_Parameters;
    TClass cls = &TXilinx_ISF_Parameters_Class;
    BindRecordType<R>(cls, "TXilinx_ISF_Parameters");
    // The ten fields stand in the same order as the eXilinx_ISF_ indexes in BindConstants; a field
    // added to one needs its counterpart in the other.
    BindRecordField(cls, "Sectors", &R::Sectors);
    BindRecordField(cls, "Blocks", &R::Blocks);
    BindRecordField(cls, "SectorsPerBitstream", &R::SectorsPerBitstream);
    BindRecordField(cls, "PagesPerSectors", &R::PagesPerSectors);
    BindRecordField(cls, "PagesPerBlocks", &R::PagesPerBlocks);
    BindRecordField(cls, "BaseBlockAddr", &R::BaseBlockAddr);
    BindRecordField(cls, "PageSize", &R::PageSize);
    BindRecordField(cls, "PageSizeP2Mode", &R::PageSizeP2Mode);
    BindRecordField(cls, "BasePageAddr", &R::BasePageAddr);
    BindRecordField(cls, "MaskMemSize", &R::MaskMemSize);
}

void BindConstants(TBindingList& list) {
    // The texts are program names without folder or extension. Several have little in common with
    // their constant: the Trace program is "trce", the one for serial vector files "Impact" and
    // the one for Jedec files "hprep6".
    BindTexts(list, {{"cXilinxProgram_CoreGen", QStringLiteral("wincoregen")},
                     {"cXilinxProgram_Build", QStringLiteral("NGDBuild")},
                     {"cXilinxProgram_Map", QStringLiteral("MAP")},
                     {"cXilinxProgram_Flow", QStringLiteral("xflow")},
                     {"cXilinxProgram_Fit", QStringLiteral("CpldFit")},
                     {"cXilinxProgram_PlaceAndRoute", QStringLiteral("PAR")},
                     {"cXilinxProgram_Trace", QStringLiteral("trce")},
                     {"cXilinxProgram_GenerateProgrammingFile", QStringLiteral("Bitgen")},
                     {"cXilinxProgram_GeneratePromFile", QStringLiteral("PromGen")},
                     {"cXilinxProgram_GenerateSerialVectorFile", QStringLiteral("Impact")},
                     {"cXilinxProgram_GenerateJedec", QStringLiteral("hprep6")}});
    // The values are positions, from 0 for ResetCrcRegister to 6 for BeginStartupSequence. The
    // names are those that scripts write, so changing a single letter breaks the scripts that use
    // it.
    BindOrdinals(
        list,
        {"eXilinxConfigurationCommand_ResetCrcRegister", "eXilinxConfigurationCommand_ChangeCclkRequency",
         "eXilinxConfigurationCommand_SetAgHigh", "eXilinxConfigurationCommand_WriteConfigurationData",
         "eXilinxConfigurationCommand_ReadConfigurationData", "eXilinxConfigurationCommand_LastFrameWrite",
         "eXilinxConfigurationCommand_BeginStartupSequence"});
    // Counting starts again: eXilinxRegister_Command is 0 and eXilinxRegister_Status is 10.
    BindOrdinals(list,
                 {"eXilinxRegister_Command", "eXilinxRegister_FrameLength",
                  "eXilinxRegister_ConfigurationOption", "eXilinxRegister_ControlMask",
                  "eXilinxRegister_Control", "eXilinxRegister_FrameAddress", "eXilinxRegister_FrameDataInput",
                  "eXilinxRegister_CyclicRedundencyCheck", "eXilinxRegister_FrameDataOutput",
                  "eXilinxRegister_DaisyChainDataOut", "eXilinxRegister_Status"});
    // A set of four bytes whose bit n stands for the family of ordinal 32 + n.
    int64_t obsolete = 0;
    // The loop covers the ordinals 32 to 63. The bound is tested before the cast, so the question
    // is asked only for families that exist. If family 35 is obsolete, n is 3 and 8 is added to
    // the set; for family 63 it would be 2147483648, which is why the shift is done in 64 bits.
    for (int32_t n = 0; n < 32; ++n)
        if (32 + n < cDeviceFamilyCount && IsObsoleteForISE111(static_cast<TDeviceFamily>(32 + n)))
            obsolete |= int64_t(1) << n;
    // Scripts see one number. To test a family they subtract 32 from its ordinal and look at that
    // bit; families below 32 are not represented in it.
    BindConstant(list, "ObsoletDevices_ISE111", TScriptValue(obsolete));
    // These values come from the runtime's own declarations and not from a position in a list, so
    // they follow any change made there.
    BindConstant(list, "eOptimize_Balanced", eOptimize_Balanced);
    BindConstant(list, "eOptimize_Speed", eOptimize_Speed);
    BindConstant(list, "eOptimize_Density", eOptimize_Density);
    BindConstant(list, "eCommercial", eCommercial);
    BindConstant(list, "eIndustrial", eIndustrial);
    BindConstant(list, "OptimizationMode", OptimizationMode);
    // The indexes run from 0 for Sectors to 9 for MaskMemSize, in the order of the fields in
    // BindRecord.
    BindOrdinals(list, {"eXilinx_ISF_Sectors", "eXilinx_ISF_Blocks", "eXilinx_ISF_SectorsPerBitstream",
                        "eXilinx_ISF_PagesPerSectors", "eXilinx_ISF_PagesPerBlocks",
                        "eXilinx_ISF_BaseBlockAddr", "eXilinx_ISF_PageSize", "eXilinx_ISF_PageSizeP2Mode",
                        "eXilinx_ISF_BasePageAddr", "eXilinx_ISF_MaskMemSize"});
}

} // namespace

// Registers the record, the routines, the stage methods and constructors, the classes and finally
// the constants. Nothing is done if the guard tests false.
void Register_Rt_XilinxFPGA_imp() {
    const TBindingUnitStart unit("Rt_XilinxFPGA_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    BindRecord();

    // The text is the runtime's full name, which scripts use; the function beside it is the local
    // adapter with the shorter name. Only this line connects the two, and adapters with equal
    // parameters could be exchanged without the compiler objecting.
    BindRoutine("XilinxFPGA_WriteDeviceStartBits", ScriptRoutine(&WriteDeviceStartBits));
    BindRoutine("XilinxFPGA_ResetFlash", ScriptRoutine(&ResetFlash));
    BindRoutine("XilinxFPGA_ResetDevice", ScriptRoutine(&ResetDevice));
    BindRoutine("XilinxFPGA_ProgramFlash", ScriptRoutine(&ProgramFlash));
    BindRoutine("XilinxFPGA_ProgramDevice", ScriptRoutine(&ProgramDevice));
    BindRoutine("XilinxFPGA_GetDeviceStatusRegister", ScriptRoutine(&GetDeviceStatusRegister));
    BindRoutine("XilinxFPGA_GetDeviceState", ScriptRoutine(&GetDeviceState));
    BindRoutine("XilinxFPGA_ReadUserCode", ScriptRoutine(&ReadUserCode));
    BindRoutine("Virtex2_ResetDevice", ScriptRoutine(&V2ResetDevice));
    BindRoutine("Virtex2_GetDeviceStatusRegister", ScriptRoutine(&V2GetDeviceStatusRegister));
    BindRoutine("XilinxSerialPROM_ProgramDevice", ScriptRoutine(&PromProgramDevice));
    BindRoutine("XilinxSerialPROM_EraseDevice", ScriptRoutine(&PromEraseDevice));
    BindRoutine("ConvertMcsToSVF", ScriptRoutine(&McsToSVF));
    BindRoutine("GenerateXilinxPromEraseSVF", ScriptRoutine(&PromEraseSVF));
    // Bound to the runtime function directly, without an adapter of this unit in between.
    BindRoutine("GetInternalXilinxFamilyName", ScriptRoutine(&::GetInternalXilinxFamilyName));
    BindRoutine("GetJTagChannelForDriver", ScriptRoutine(&ChannelForDriver));
    BindRoutine("GetJTagIndexForDriver", ScriptRoutine(&IndexForDriver));

    // Has to come before the next call, because it registers the interface type to which
    // ConstraintParameters is then added. If another unit has already done so, it returns at once.
    BindVendorProcessMethods();
    RegisterInterfaceMethod(ToUuid(cVendorProcessStageTypeId), QStringLiteral("ConstraintParameters"),
                            ConstraintParametersMethod(), ccRegister);
    // Each of these classes gets a Create that takes the driver alone. The abstract stage is left
    // out, so a script finds no constructor on it.
    BindDriverOnlyConstructors({&TFlowStage_Xilinx_Build_Class, &TFlowStage_Xilinx_Fit_Class,
                                &TFlowStage_Xilinx_GenerateProgrammingFile_Class,
                                &TFlowStage_Xilinx_GeneratePromFile_Class,
                                &TFlowStage_Xilinx_GenerateSerialVectorFile_Class});
    BindDriverOnlyConstructors({&TFlowStage_Xilinx_MakeEraseSVF_Class});
    // This class has two constructors: Create through the factory, and CreateWithOptions through
    // its own static function. The different names let a script choose between them.
    RegisterMethodEx(&TFlowStage_Xilinx_MakeEraseSVF_Class, QStringLiteral("CreateWithOptions"),
                     mkConstructor,
                     WithOptionsConstructor(&TFlowStage_Xilinx_MakeEraseSVF::CreateWithOptions));
    BindDriverOnlyConstructors({&TFlowStage_Xilinx_MakeJedec_Class, &TFlowStage_Xilinx_Map_Class,
                                &TFlowStage_Xilinx_McsToSVF_Class});
    // The same pair of constructors as for the erase stage above; these two are the only classes
    // here that offer CreateWithOptions.
    RegisterMethodEx(&TFlowStage_Xilinx_McsToSVF_Class, QStringLiteral("CreateWithOptions"), mkConstructor,
                     WithOptionsConstructor(&TFlowStage_Xilinx_McsToSVF::CreateWithOptions));
    // The two complete process flows are made like single stages: by class name, from the driver
    // alone.
    BindDriverOnlyConstructors({&TFlowStage_Xilinx_PlaceAndRoute_Class, &TFlowStage_Xilinx_Trace_Class,
                                &TProcessFlow_XilinxCPLD_Class, &TProcessFlow_XilinxFPGA_Class});
    // The abstract stage is listed although it has no constructor, as it is the parent named by
    // most of the others. A class added above needs an entry here as well as its Create.
    RegisterScriptClasses(
        {&TFlowStage_Xilinx_Abstract_Class, &TFlowStage_Xilinx_Build_Class, &TFlowStage_Xilinx_Fit_Class,
         &TFlowStage_Xilinx_GenerateProgrammingFile_Class, &TFlowStage_Xilinx_GeneratePromFile_Class,
         &TFlowStage_Xilinx_GenerateSerialVectorFile_Class, &TFlowStage_Xilinx_MakeEraseSVF_Class,
         &TFlowStage_Xilinx_MakeJedec_Class, &TFlowStage_Xilinx_Map_Class, &TFlowStage_Xilinx_McsToSVF_Class,
         &TFlowStage_Xilinx_PlaceAndRoute_Class, &TFlowStage_Xilinx_Trace_Class,
         &TProcessFlow_XilinxCPLD_Class, &TProcessFlow_XilinxFPGA_Class});

    // The constants are bound last, in a list of their own that Add returns for filling.
    BindConstants(lists.Add(QStringLiteral("Rt_XilinxFPGA_imp.Constants")));
}

} // namespace script_bindings
