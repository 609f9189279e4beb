// Rt_AbstractFPGA_imp: the vendor-neutral FPGA unit for scripts: tool detection and version
// routines, the user-code read, family lookup, the download and vendor-process stage
// constructors, the vendor stage's overridable steps, and the report-level, family and
// vendor constants.
#include <iterator>
#include <utility>

#include "rtl/korvo/Rt_AbstractFPGA.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/scriptbindings/Rt_VendorFlowBindings.h"

namespace script_bindings {

namespace {

// Each descriptor pairs a script class name with its parent descriptor, or nullptr for none. The
// registration calls below take these objects by address, so the address is what ties a
// constructor and the final class list to the same class. They stay at namespace scope so that
// those addresses remain valid after registration returns.
const TMetaClass TAbstractDeviceIOStandard_Class("TAbstractDeviceIOStandard", nullptr);
const TMetaClass TAbstractDevicePin_Class("TAbstractDevicePin", nullptr);
const TMetaClass TFlowStage_Download_Class("TFlowStage_Download", nullptr);
// The CPLD and FPGA download stages name the plain download stage as parent, so its descriptor has
// to be declared above them.
const TMetaClass TFlowStage_DownloadCPLD_Class("TFlowStage_DownloadCPLD", &TFlowStage_Download_Class);
const TMetaClass TFlowStage_DownloadFPGA_Class("TFlowStage_DownloadFPGA", &TFlowStage_Download_Class);
const TMetaClass TFlowStage_VendorProcess_Class("TFlowStage_VendorProcess", nullptr);

// A name's position is the value scripts get for it: the registration loop binds entry i to the
// integer i, so eDeviceFamily_ProAsicPlus is 0, eDeviceFamily_Max3000A is 8 and the last entry is
// 66. Inserting or removing a name in the middle shifts the value of every later one, so the order
// must follow the numbering the runtime uses for families.
const char* const cDeviceFamilyNames[] = {
    "eDeviceFamily_ProAsicPlus",
    "eDeviceFamily_ProAsic3",
    "eDeviceFamily_ProAsic3E",
    "eDeviceFamily_IGLOO",
    "eDeviceFamily_IGLOOE",
    "eDeviceFamily_IGLOOnano",
    "eDeviceFamily_IGLOOPLUS",
    "eDeviceFamily_Fusion",
    "eDeviceFamily_Max3000A",
    "eDeviceFamily_Max7000AE",
    "eDeviceFamily_Max7000B",
    "eDeviceFamily_Max7000S",
    "eDeviceFamily_Max2",
    "eDeviceFamily_Cyclone",
    "eDeviceFamily_Cyclone2",
    "eDeviceFamily_Cyclone3",
    "eDeviceFamily_Stratix",
    "eDeviceFamily_StratixGX",
    "eDeviceFamily_Stratix2",
    "eDeviceFamily_Stratix2GX",
    "eDeviceFamily_Stratix3",
    "eDeviceFamily_ArriaGX",
    "eDeviceFamily_EC",
    "eDeviceFamily_ECP",
    "eDeviceFamily_ECP2",
    "eDeviceFamily_ECP2M",
    "eDeviceFamily_XP",
    "eDeviceFamily_XP2",
    "eDeviceFamily_MachXO",
    "eDeviceFamily_SC",
    "eDeviceFamily_SCM",
    "eDeviceFamily_ispXPLD5000MX",
    "eDeviceFamily_ispMACH4000B",
    "eDeviceFamily_ispMACH4000C",
    "eDeviceFamily_ispMACH4000V",
    "eDeviceFamily_ispMACH4000Z",
    "eDeviceFamily_XC9500",
    "eDeviceFamily_XC9500XL",
    "eDeviceFamily_XA9500XL",
    "eDeviceFamily_XC9500XV",
    "eDeviceFamily_CoolRunner2",
    "eDeviceFamily_XACoolRunner2",
    "eDeviceFamily_CoolRunnerXPLA3",
    "eDeviceFamily_Spartan2",
    "eDeviceFamily_Spartan2E",
    "eDeviceFamily_Spartan3",
    "eDeviceFamily_Spartan3E",
    "eDeviceFamily_XASpartan3E",
    "eDeviceFamily_Spartan3L",
    "eDeviceFamily_Spartan3A",
    "eDeviceFamily_XASpartan3A",
    "eDeviceFamily_Spartan3ADSP",
    "eDeviceFamily_XASpartan3ADSP",
    "eDeviceFamily_Spartan3AN",
    "eDeviceFamily_Spartan6",
    "eDeviceFamily_Virtex",
    "eDeviceFamily_VirtexE",
    "eDeviceFamily_Virtex2",
    "eDeviceFamily_Virtex2P",
    "eDeviceFamily_Virtex4",
    "eDeviceFamily_Virtex5",
    "eDeviceFamily_Virtex6",
    "eDeviceFamily_XC17V00",
    "eDeviceFamily_XC18V00",
    "eDeviceFamily_XCF",
    "eDeviceFamily_BlueStreak",
    "eDeviceFamily_AMCC_PPC405",
};
// This stops the build when a family is added on one side only. It compares lengths, not order, so
// two swapped names still compile and would exchange their values.
static_assert(std::size(cDeviceFamilyNames) == cDeviceFamilyCount);

// A method of the pin or I/O-standard class, called on the interface the object answers for
// the class's type id: a virtual call, so a driver's own pin class is reached.
template <class I, class R, class... A>
void BindClassMethod(const TGUID& typeId, const char* name, R (I::*member)(A...)) {
    RegisterInterfaceMethod(ToUuid(typeId), QString::fromLatin1(name),
                            IntfSignature<R, A...>(typeId, static_cast<R (IInterface::*)(A...)>(member)),
                            ccSafecall);
}

// GetStandard is called on the class TAbstractDeviceIOStandard rather than through
// IDeviceIOStandard, so it can't go through BindClassMethod and gets a hand-built signature: no
// parameters, a named result type and a callable that does the work.
TScriptSignature IOStandardGetStandard() {
    return {{},
            QStringLiteral("TDeviceIOStandardType"),
            mkMethod,
            [](TScriptable* self, TClass, TScriptArgs args) {
                // The argument count is checked before the object is looked up, so a call with the
                // wrong count never gets as far as the casts.
                ScriptMarshalDetail::CheckCount(args, 0);
                // The cast goes down in two steps, first to the interface and then to the class,
                // so that each step applies the right pointer adjustment. Neither step checks at
                // run time: the code relies on the object that answers for this type id being a
                // TAbstractDeviceIOStandard.
                auto* standard = static_cast<TAbstractDeviceIOStandard*>(
                    static_cast<IDeviceIOStandard*>(SelfInterface(self, cAbstractDeviceIOStandardTypeId)));
                return TScriptType<TDeviceIOStandardType>::ToValue(standard->GetStandard());
            }};
}

// Both class type ids are registered, each with the IID of the interface its methods are called
// through, before any method is attached to them.
void BindPinAndIOStandardMethods() {
    RegisterInterfaceType(ToUuid(cAbstractDeviceIOStandardTypeId),
                          QStringLiteral("TAbstractDeviceIOStandard"), ToUuid(IDeviceIOStandard::IID));
    RegisterInterfaceType(ToUuid(cAbstractDevicePinTypeId), QStringLiteral("TAbstractDevicePin"),
                          ToUuid(IDevicePin::IID));
    const TGUID& io = cAbstractDeviceIOStandardTypeId;
    BindClassMethod(io, "GetDisplayName", &IDeviceIOStandard::GetDisplayName);
    BindClassMethod(io, "GetParamName", &IDeviceIOStandard::GetParamName);
    BindClassMethod(io, "GetSlewCount", &IDeviceIOStandard::GetSlewCount);
    BindClassMethod(io, "GetSlewValue", &IDeviceIOStandard::GetSlewValue);
    BindClassMethod(io, "GetDriveCount", &IDeviceIOStandard::GetDriveCount);
    BindClassMethod(io, "GetDriveStrength", &IDeviceIOStandard::GetDriveStrength);
    RegisterInterfaceMethod(ToUuid(io), QStringLiteral("GetStandard"), IOStandardGetStandard(), ccSafecall);

    const TGUID& pin = cAbstractDevicePinTypeId;
// The macro makes the script name and the member pointer from one token: PIN_METHOD(GetIOBank)
// binds "GetIOBank" to IDevicePin::GetIOBank. The two can't drift apart, but renaming a method in
// the interface also renames it for scripts.
#define PIN_METHOD(Name) BindClassMethod(pin, #Name, &IDevicePin::Name)
    PIN_METHOD(GetPinNumber);
    PIN_METHOD(GetIOBank);
    PIN_METHOD(GetIsIOPin);
    PIN_METHOD(GetIsCLKPin);
    PIN_METHOD(GetIsVREFPin);
    PIN_METHOD(GetIsSpecialPin);
    PIN_METHOD(GetIOStandardCount);
    PIN_METHOD(GetIOStandard);
    PIN_METHOD(GetIsInputOnlyPin);
    PIN_METHOD(GetIsDCIP_Pin);
    PIN_METHOD(GetIsDCIN_Pin);
    PIN_METHOD(GetIsDiffP_Pin);
    PIN_METHOD(GetIsDiffN_Pin);
    PIN_METHOD(GetIsHDiffP_Pin);
    PIN_METHOD(GetIsHDiffN_Pin);
    PIN_METHOD(GetIsTransmitDiffPin);
    PIN_METHOD(GetIsReceiveDiffPin);
    PIN_METHOD(GetIsClkDiffP_Pin);
    PIN_METHOD(GetIsClkDiffN_Pin);
    PIN_METHOD(GetIsDLLPin);
    PIN_METHOD(GetDifferentialId);
    PIN_METHOD(GetClkDifferentialId);
    PIN_METHOD(GetUniqueDifferentialID);
    PIN_METHOD(GetIsPosPinOfDiffPair);
    PIN_METHOD(GetIsNegPinOfDiffPair);
#undef PIN_METHOD
}

// Scripts hand over the channel as a counted interface pointer while the runtime routine takes a
// plain one. This wrapper bridges the two, and the caller's InterfacePtr keeps its reference while
// the read runs.
uint32_t ReadUserCodeGeneric_W(const InterfacePtr<IJTagChannel>& JtagChannel, int32_t JTagIndex,
                               uint32_t UserCodeInstruction) {
    return ::ReadUserCodeGeneric(JtagChannel.Get(), JTagIndex, UserCodeInstruction);
}

} // namespace

void Register_Rt_AbstractFPGA_imp() {
    // The guard is a named local, so it lives until registration ends. When it tests false the
    // function leaves before binding anything.
    const TBindingUnitStart unit("Rt_AbstractFPGA_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();

    BindRoutine("ReadUserCodeGeneric", ScriptRoutine(&ReadUserCodeGeneric_W));
    BindRoutine("XilinxToolsPresent", ScriptRoutine(&::XilinxToolsPresent));
    BindRoutine("XilinxToolsDescriptor", ScriptRoutine(&::XilinxToolsDescriptor));
    BindRoutine("XilinxToolsUpToDate", ScriptRoutine(&::XilinxToolsUpToDate));
    BindRoutine("XilinxGetVersion", ScriptRoutine(&::XilinxGetVersion));
    BindRoutine("AlteraToolsPresent", ScriptRoutine(&::AlteraToolsPresent));
    BindRoutine("AlteraToolsDescriptor", ScriptRoutine(&::AlteraToolsDescriptor));
    BindRoutine("AlteraToolsUpToDate", ScriptRoutine(&::AlteraToolsUpToDate));
    BindRoutine("ACTELToolsDescriptor", ScriptRoutine(&::ACTELToolsDescriptor));
    BindRoutine("ACTELToolsPresent", ScriptRoutine(&::ACTELToolsPresent));
    BindRoutine("ACTELToolsUpToDate", ScriptRoutine(&::ACTELToolsUpToDate));
    BindRoutine("LatticeToolsDescriptor", ScriptRoutine(&::LatticeToolsDescriptor));
    BindRoutine("LatticeToolsPresent", ScriptRoutine(&::LatticeToolsPresent));
    BindRoutine("LatticeToolsUpToDate", ScriptRoutine(&::LatticeToolsUpToDate));
    BindRoutine("LatticeGetVersion", ScriptRoutine(&::LatticeGetVersion));
    BindRoutine("GetDeviceFamilyFromName", ScriptRoutine(&::GetDeviceFamilyFromName));
    BindPinAndIOStandardMethods();

    using P = TStageParam;
    // The braces give the constructor's parameter kinds in the order a script passes them: three
    // texts, a flag, then the driver. Each stage below states its full list, including the derived
    // ones, and the driver comes last in all of them.
    BindStageConstructor(&TFlowStage_Download_Class, "TFlowStage_Download",
                         {P::Text, P::Text, P::Text, P::Flag, P::Driver});
    BindStageConstructor(&TFlowStage_DownloadCPLD_Class, "TFlowStage_DownloadCPLD", {P::Flag, P::Driver});
    BindStageConstructor(&TFlowStage_DownloadFPGA_Class, "TFlowStage_DownloadFPGA", {P::Text, P::Driver});
    BindVendorProcessMethods();
    BindStageConstructor(&TFlowStage_VendorProcess_Class, "TFlowStage_VendorProcess",
                         {P::Text, P::Text, P::Text, P::Text, P::Text, P::Text, P::Text, P::Text, P::Driver});
    // The list covers all six descriptors declared at the top, with the download stage ahead of
    // the two derived from it. A new descriptor has to be added here as well.
    RegisterScriptClasses({&TAbstractDeviceIOStandard_Class, &TAbstractDevicePin_Class,
                           &TFlowStage_Download_Class, &TFlowStage_DownloadCPLD_Class,
                           &TFlowStage_DownloadFPGA_Class, &TFlowStage_VendorProcess_Class});

    TBindingList& constants = lists.Add(QStringLiteral("Rt_AbstractFPGA_imp.Constants"));
    // The value is the list's size before the name is added, so in an empty list the levels become
    // 0, 1, 2 and 3. This loop has to stay the first user of the list: placed after the 67
    // families, eReportLevelNoReport would become 67.
    for (const char* level :
         {"eReportLevelNoReport", "eReportLevelInfo", "eReportLevelWarning", "eReportLevelError"})
        BindConstant(constants, level, static_cast<int32_t>(constants.size()));
    // Here the value comes from the array index, not the list size, because the list already holds
    // the four report levels. eDeviceFamily_Max3000A is thus 8 and not 12.
    for (size_t i = 0; i < std::size(cDeviceFamilyNames); ++i)
        BindConstant(constants, cDeviceFamilyNames[i], static_cast<int32_t>(i));
    // These constants are texts, not numbers, and the spelling of the text can differ from the
    // constant's name: cFPGAVendor_Amcc yields "AMCC".
    BindTexts(constants, {{"cFPGAVendor_Actel", QStringLiteral("Actel")},
                          {"cFPGAVendor_Altera", QStringLiteral("Altera")},
                          {"cFPGAVendor_Lattice", QStringLiteral("Lattice")},
                          {"cFPGAVendor_Sharp", QStringLiteral("Sharp")},
                          {"cFPGAVendor_Amcc", QStringLiteral("AMCC")},
                          {"cFPGAVendor_Xilinx", QStringLiteral("Xilinx")}});
}

} // namespace script_bindings
