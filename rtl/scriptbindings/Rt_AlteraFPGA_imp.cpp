// Rt_AlteraFPGA_imp: the Altera flows for scripts: the configuration routines over JTAG,
// the flow and stage constructors, and the unit's program names, option names, release
// prefixes and temperature grades.
#include <utility>

#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/korvo/Rt_AlteraFPGA.h"
#include "rtl/korvo/Rt_FPGAOptions.h"
#include "rtl/scriptbindings/Rt_VendorFlowBindings.h"

namespace script_bindings {

namespace {

// Puts the Altera flows within reach of scripts. Metaclass objects stand for the flow and stage
// classes, small adapters turn the interface pointers scripts hold into the raw pointers the
// device routines take, and one registration function binds routines, constructors, classes and
// constants in that order. The metaclass objects are shared between steps: a class that scripts
// can construct is named once where its constructor is bound and again where the classes are
// registered, so a new stage needs an entry in both places.
const TMetaClass TFlowStage_Altera_Abstract_Class("TFlowStage_Altera_Abstract", nullptr);
// One argument yields both the object and its text: TFlowStage_Altera_QuartusFit gives the object
// TFlowStage_Altera_QuartusFit_Class and the class name "TFlowStage_Altera_QuartusFit". Parent is
// an address, so the abstract stage must be declared above the lines that point to it; the two
// flows pass nullptr and have no parent.
#define ALTERA_CLASS(Name, Parent) const TMetaClass Name##_Class(#Name, Parent);
ALTERA_CLASS(TFlowStage_Altera_GeneratePofFile, &TFlowStage_Altera_Abstract_Class)
ALTERA_CLASS(TFlowStage_Altera_MakeScriptFile, &TFlowStage_Altera_Abstract_Class)
ALTERA_CLASS(TFlowStage_Altera_QuartusAsm, &TFlowStage_Altera_Abstract_Class)
ALTERA_CLASS(TFlowStage_Altera_QuartusFit, &TFlowStage_Altera_Abstract_Class)
ALTERA_CLASS(TFlowStage_Altera_QuartusMap, &TFlowStage_Altera_Abstract_Class)
ALTERA_CLASS(TFlowStage_Altera_QuartusSVF, &TFlowStage_Altera_Abstract_Class)
ALTERA_CLASS(TFlowStage_Altera_QuartusTan, &TFlowStage_Altera_Abstract_Class)
ALTERA_CLASS(TProcessFlow_AlteraCPLD, nullptr)
ALTERA_CLASS(TProcessFlow_AlteraFPGA, nullptr)
#undef ALTERA_CLASS

using TChannel = InterfacePtr<IJTagChannel>;
using TDriver = InterfacePtr<IKorvoDriver>;

// The smart pointer is borrowed by reference and stays with the caller; only the raw pointer goes
// on, for the length of the call. The adapters below work the same way.
uint32_t CSReadUserCode(const TChannel& c, int32_t index) {
    return CycloneStratix_ReadUserCode(c.Get(), index);
}
TDeviceState CSGetDeviceState(const QString& base, const TChannel& c, int32_t index) {
    return CycloneStratix_GetDeviceState(base, c.Get(), index);
}
bool CSResetDevice(const QString& base, const TChannel& c, int32_t index) {
    return CycloneStratix_ResetDevice(base, c.Get(), index);
}
// The int32_t result is handed to the script as it comes, not reduced to a Boolean.
int32_t CSProgram(const TDriver& d, const QString& file, const TChannel& c, int32_t index) {
    return CycloneStratix_Program(d.Get(), file, c.Get(), index);
}
uint32_t MaxReadUserCode(const TChannel& c, int32_t index) {
    return MAX_ReadUserCode(c.Get(), index);
}
// Unlike the Cyclone/Stratix reset, the MAX and MAX2 resets take the driver ahead of the base
// path, so the argument lists are not interchangeable.
bool MaxResetDevice(const TDriver& d, const QString& base, const TChannel& c, int32_t index) {
    return MAX_ResetDevice(d.Get(), base, c.Get(), index);
}
bool Max2ResetDevice(const TDriver& d, const QString& base, const TChannel& c, int32_t index) {
    return MAX2_ResetDevice(d.Get(), base, c.Get(), index);
}
int32_t MaxProgram(const TDriver& d, const QString& file, const TChannel& c, int32_t index) {
    return MAX_Program(d.Get(), file, c.Get(), index);
}
int32_t Max2Program(const TDriver& d, const QString& file, const TChannel& c, int32_t index) {
    return MAX2_Program(d.Get(), file, c.Get(), index);
}
// The option set is not read by the line's macros, so a script passes nil (or anything) for it.
QString ReplaceLine(const QString& line, const TScriptValue&, const InterfacePtr<IProject>& project,
                    const InterfacePtr<IDeviceInformation>& device, bool pldFlow) {
    // A default-constructed set fills the routine's options parameter, so nothing the script
    // passes second can change the line. The unnamed parameter still has to stay: it holds the
    // second position, and without it project, device and flag would each move up by one.
    TFPGAOptions options;
    return Altera_ReplaceLine(line, options, project.Get(), device.Get(), pldFlow);
}

} // namespace

// Nothing is bound when the guard tests false. The guard is a named local, so it lives until the
// function returns and spans all the steps below.
void Register_Rt_AlteraFPGA_imp() {
    const TBindingUnitStart unit("Rt_AlteraFPGA_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();

    // The text is the name scripts call and the adapter's name is internal, so an adapter can be
    // renamed freely but the text cannot.
    BindRoutine("CycloneStratix_ReadUserCode", ScriptRoutine(&CSReadUserCode));
    BindRoutine("CycloneStratix_GetDeviceState", ScriptRoutine(&CSGetDeviceState));
    BindRoutine("CycloneStratix_ResetDevice", ScriptRoutine(&CSResetDevice));
    BindRoutine("CycloneStratix_Program", ScriptRoutine(&CSProgram));
    BindRoutine("MAX_ReadUserCode", ScriptRoutine(&MaxReadUserCode));
    BindRoutine("MAX_ResetDevice", ScriptRoutine(&MaxResetDevice));
    BindRoutine("MAX2_ResetDevice", ScriptRoutine(&Max2ResetDevice));
    BindRoutine("MAX_Program", ScriptRoutine(&MaxProgram));
    BindRoutine("MAX2_Program", ScriptRoutine(&Max2Program));
    // Needs no adapter, so the global routine is bound directly; the leading :: names it outside
    // this namespace.
    BindRoutine("HasAlteraVersion", ScriptRoutine(&::HasAlteraVersion));
    BindRoutine("Altera_ReplaceLine", ScriptRoutine(&ReplaceLine));

    using P = TStageParam;
    BindDriverOnlyConstructors({&TFlowStage_Altera_GeneratePofFile_Class});
    // The parameter list gives kind and order: the driver first, then a flag.
    BindStageConstructor(&TFlowStage_Altera_MakeScriptFile_Class, "TFlowStage_Altera_MakeScriptFile",
                         {P::Driver, P::Flag});
    BindDriverOnlyConstructors({&TFlowStage_Altera_QuartusAsm_Class, &TFlowStage_Altera_QuartusFit_Class,
                                &TFlowStage_Altera_QuartusMap_Class, &TFlowStage_Altera_QuartusSVF_Class});
    // The second argument is another stage, so a script must have that stage at hand before it
    // constructs this one.
    BindStageConstructor(&TFlowStage_Altera_QuartusTan_Class, "TFlowStage_Altera_QuartusTan",
                         {P::Driver, P::Stage});
    BindDriverOnlyConstructors({&TProcessFlow_AlteraCPLD_Class, &TProcessFlow_AlteraFPGA_Class});
    // The abstract stage is registered although no constructor is bound for it: it is the parent
    // of the seven concrete stages.
    RegisterScriptClasses({&TFlowStage_Altera_Abstract_Class, &TFlowStage_Altera_GeneratePofFile_Class,
                           &TFlowStage_Altera_MakeScriptFile_Class, &TFlowStage_Altera_QuartusAsm_Class,
                           &TFlowStage_Altera_QuartusFit_Class, &TFlowStage_Altera_QuartusMap_Class,
                           &TFlowStage_Altera_QuartusSVF_Class, &TFlowStage_Altera_QuartusTan_Class,
                           &TProcessFlow_AlteraCPLD_Class, &TProcessFlow_AlteraFPGA_Class});

    TBindingList& constants = lists.Add(QStringLiteral("Rt_AlteraFPGA_imp.Constants"));
    // Texts are published exactly as written, mixed case included (Quartus_sh, but Quartus_Cpf).
    // Among the release prefixes "4." begins "4.2" but not "42", because the dot belongs to it;
    // the prefix for 3 has no dot.
    BindTexts(constants, {{"cAlteraProgram_RunScript", QStringLiteral("Quartus_sh")},
                          {"cAlteraProgram_GenerateProgrammingFile", QStringLiteral("Quartus_cmd")},
                          {"cAlteraProgram_GenerateSVF", QStringLiteral("Quartus_Cpf")},
                          {"cAlteraProgram_QuartusMap", QStringLiteral("Quartus_Map")},
                          {"cAlteraProgram_QuartusFit", QStringLiteral("Quartus_Fit")},
                          {"cAlteraProgram_QuartusTan", QStringLiteral("Quartus_Tan")},
                          {"cAlteraProgram_QuartusSta", QStringLiteral("Quartus_Sta")},
                          {"cAlteraProgram_QuartusAsm", QStringLiteral("Quartus_Asm")},
                          {"cOptionName_ConfigurationDevice", QStringLiteral("Configuration Device")},
                          {"cOptionName_ConfigurationScheme", QStringLiteral("Configuration Scheme")},
                          {"cOptionName_SkipTimingAnalysis", QStringLiteral("Skip Timing Analysis")},
                          {"cAlteraSoftwareVersion_3x", QStringLiteral("3")},
                          {"cAlteraSoftwareVersion_4x", QStringLiteral("4.")},
                          {"cAlteraSoftwareVersion_5x", QStringLiteral("5.")},
                          {"cAlteraSoftwareVersion_6x", QStringLiteral("6.")}});
    // The grades are given their numbers outright, so adding another cannot shift these two.
    BindConstant(constants, "eCommercial", 0);
    BindConstant(constants, "eIndustrial", 1);
}

} // namespace script_bindings
