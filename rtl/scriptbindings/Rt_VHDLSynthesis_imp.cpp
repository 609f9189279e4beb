// Rt_VHDLSynthesis_imp: the synthesis unit for scripts: the HDL editor's synthesizer and
// preferences, the synthesizer modules' loading, the processor core lists, the variable
// ProcessorCores_All, and the constraint-parameter, synthesizer, EDIF-folder, option and
// preference names.
#include <map>
#include <memory>
#include <utility>

#include "rtl/device/Rt_VHDLSynthesis.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "rtl/script/DCComponents.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/scriptbindings/Rt_VendorFlowBindings.h"

// The argument is the suffix shared by the ScriptTypes_ and ScriptMethods_ steps that the
// registration function at the end calls, so the two must be changed together.
RACKMERE_IDL_SCRIPT_STEPS(VHDLSynthesisInterfaces)

namespace script_bindings {

namespace {

using TCoreList = const TStringList* (*)();

// The script's view of a runtime core list: one object per list, read-only, as the runtime
// keeps the list.
TScriptValue CoreListObject(TCoreList list) {
    // The map is created on the first request and lives as long as the static objects of the
    // module. It owns the list objects, keyed by the address of the runtime function that yields
    // the list, so two calls of the same routine give a script the same object.
    static std::map<TCoreList, std::unique_ptr<TScriptStrings>> objects;
    // The first request for a list inserts an empty pointer here. The reference stays valid when
    // other lists are added later, since a std::map does not move its entries.
    std::unique_ptr<TScriptStrings>& object = objects[list];
    // The object is built only when the entry is still empty; each later call skips this and
    // returns the one already made.
    if (!object)
        object = std::make_unique<TScriptStrings>(
            [list] {
                // The lines are collected anew at each read, by calling the runtime function
                // again. Only the function's address is captured, so the object holds no copy that
                // could fall behind the runtime's list.
                QStringList lines;
                const TStringList* cores = list();
                // The test of cores comes before Count in the condition, so a null list gives a
                // script an empty string list instead of a call through a null pointer.
                for (int i = 0; cores && i < cores->Count(); ++i)
                    lines << (*cores)[i];
                return lines;
            },
            [](const QStringList&) {
                // A write raises a script error, so a script that tries to change a list learns
                // that nothing was stored.
                throw EScriptError(
                    QStringLiteral("The processor core lists belong to the runtime and are read-only"));
            });
    // The script gets a reference only; the map keeps ownership, so the raw pointer stays good
    // after this function returns.
    return ObjectToVariant(object.get());
}

// The list function is a template argument, not a captured value, so each list has its own adapter
// and the lambda needs no state. The signature promises a TStringList with no parameters, and
// CheckCount holds the caller to that.
template <TCoreList List> TScriptSignature CoreListRoutine() {
    return {{}, QStringLiteral("TStringList"), mkRoutine, [](TScriptable*, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 0);
                return CoreListObject(List);
            }};
}

// ProcessorCores_All: the handle of the object a script stored, looked up on every read,
// so that an object gone since reads as Null and never as a freed object.
int64_t& ProcessorCoresAllHandle() {
    // Zero means that no object is stored. The getter and the setter below share this one variable
    // through the returned reference, which is why they can assign to the result of a call.
    static int64_t handle = 0;
    return handle;
}

// Turns the stored handle back into an object at the moment of reading. With nothing stored, or
// with the object gone, HandleObject yields null and the script reads Null. A read can therefore
// also write: it clears a handle that no longer leads to an object.
TScriptValue GetProcessorCoresAll(TScriptable*, TClass, TScriptArgs) {
    TScriptable* object = HandleObject(ProcessorCoresAllHandle());
    // Dropping the dead handle brings the variable back to the same zero state as before the first
    // assignment.
    if (!object) ProcessorCoresAllHandle() = 0;
    return ObjectToVariant(object);
}

// Stores a script's assignment to ProcessorCores_All. Only a handle is kept, not ownership, so the
// assignment does not prolong the object's life; whoever owns the object must keep it alive as
// long as scripts should read it.
TScriptValue SetProcessorCoresAll(TScriptable*, TClass, TScriptArgs args) {
    ScriptMarshalDetail::CheckCount(args, 1);
    // Anything but an object's wrapper, Null included, stores nil.
    TScriptable* object = VariantToObject(args[0]);
    // Null becomes 0, the same value the variable starts with, so assigning nil and never
    // assigning read alike.
    ProcessorCoresAllHandle() = object ? ObjectHandle(object) : 0;
    // An assignment has no result, so an empty value goes back.
    return TScriptValue();
}

// Fills the unit's constant list. Text constants carry their value beside the name and can be
// reordered freely; the eSynthesisOption_ names get their value from their position and cannot.
void BindUnitConstants(TBindingList& list) {
    // The value cannot be worked out from the constant's name: cParameter_SlewRate is FPGA_SLEW
    // and cParameter_DriveStrength is FPGA_DRIVE, while cParameter_SwapId and
    // cParameter_CoreComponent have no FPGA_ prefix at all.
    BindTexts(list,
              {{"cParameter_Clock", QStringLiteral("FPGA_CLOCK")},
               {"cParameter_ClockFrequency", QStringLiteral("FPGA_CLOCK_FREQUENCY")},
               {"cParameter_ClockDutyCycle", QStringLiteral("FPGA_CLOCK_DUTY_CYCLE")},
               {"cParameter_ClockFirstPulse", QStringLiteral("FPGA_CLOCK_FIRST_PULSE")},
               {"cParameter_ClockAllowOnNonClockPin", QStringLiteral("FPGA_CLOCK_ALLOW_ON_NON_CLOCK_PIN")},
               {"cParameter_Pinnum", QStringLiteral("FPGA_PINNUM")},
               {"cParameter_ClockPin", QStringLiteral("FPGA_CLOCK_PIN")},
               {"cParameter_IOStandard", QStringLiteral("FPGA_IOSTANDARD")},
               {"cParameter_DefaultIOStandard", QStringLiteral("FPGA_DEFAULT_IOSTANDARD")},
               {"cParameter_SlewRate", QStringLiteral("FPGA_SLEW")},
               {"cParameter_DriveStrength", QStringLiteral("FPGA_DRIVE")},
               {"cParameter_Device", QStringLiteral("FPGA_DEVICE")},
               {"cParameter_ReservePin", QStringLiteral("FPGA_RESERVE_PIN")},
               {"cParameter_FastPin", QStringLiteral("FPGA_FAST_PIN")},
               {"cParameter_Pullup", QStringLiteral("FPGA_PULLUP")},
               {"cParameter_Pulldown", QStringLiteral("FPGA_PULLDOWN")},
               {"cParameter_PCIClamp", QStringLiteral("FPGA_PCI_CLAMP")},
               {"cParameter_HoldValue", QStringLiteral("FPGA_HOLD_VALUE")},
               {"cParameter_Global", QStringLiteral("FPGA_GLOBAL")},
               {"cParameter_InhibitBuffer", QStringLiteral("FPGA_INHIBIT_BUFFER")},
               {"cParameter_NoClock", QStringLiteral("FPGA_NOCLOCK")},
               {"cParameter_Keep", QStringLiteral("FPGA_KEEP")},
               {"cParameter_EnumEncoding", QStringLiteral("FPGA_ENUM_ENCODING")},
               {"cParameter_Flatten", QStringLiteral("FPGA_FLATTEN")},
               {"cParameter_Memory_Type", QStringLiteral("FPGA_MEMORY_TYPE")},
               {"cParameter_Memory_Content", QStringLiteral("FPGA_MEMORY_CONTENT")},
               {"cParameter_SwapId", QStringLiteral("SWAPID")},
               {"cParameter_CoreComponent", QStringLiteral("CORE_COMPONENT")}});
    // Three of these texts begin with "Synplicity", so code that compares them must match the
    // whole text; a test of the beginning would take the Lattice and Actel entries for the plain
    // one.
    BindTexts(list, {{"cSmeltry_Tarnwick", QStringLiteral("Tarnwick Synthesizer")},
                     {"cSmeltry_Synplicity", QStringLiteral("Synplicity")},
                     {"cSmeltry_SynplicityForLattice", QStringLiteral("Synplicity For Lattice")},
                     {"cSmeltry_SynplicityForActel", QStringLiteral("Synplicity For Actel")},
                     {"cSmeltry_XST", QStringLiteral("XST Synthesizer")},
                     {"cSmeltry_Quartus", QStringLiteral("Altera Quartus II")},
                     {"cSmeltry_Varnox", QStringLiteral("Varnox Synthesizer")}});
    // Folder names as the stored settings spell them.
    BindTexts(list, {{"cCachedLibraryEDIFFolder", QStringLiteral("CachedEDIF\\")},
                     {"cCachedUserEDIFFolder", QStringLiteral("CachedUserEDIF\\")}});
    // Each name's value is its place in this list: eSynthesisOption_InsertIOBuffers is 0,
    // eSynthesisOption_EnumEncoding is 1 and eSynthesisOption_ReportOptimized, the last, is 24. A
    // name put in the middle would raise the value of those after it, so the order has to be kept.
    BindOrdinals(list, {"eSynthesisOption_InsertIOBuffers",   "eSynthesisOption_EnumEncoding",
                        "eSynthesisOption_MaximumFanout",     "eSynthesisOption_ResourceSharing",
                        "eSynthesisOption_SynopsysLibrary",   "eSynthesisOption_NumericLibrary",
                        "eSynthesisOption_InferMacrocell",    "eSynthesisOption_MacrocellKind",
                        "eSynthesisOption_FSMCompiler",       "eSynthesisOption_PushTristates",
                        "eSynthesisOption_Frequency",         "eSynthesisOption_VHDLNetlist",
                        "eSynthesisOption_VerilogNetlist",    "eSynthesisOption_VendorConstraints",
                        "eSynthesisOption_MapLogic",          "eSynthesisOption_OptimizationGoal",
                        "eSynthesisOption_OptimizationLevel", "eSynthesisOption_KeepHierarchy",
                        "eSynthesisOption_RAMStyle",          "eSynthesisOption_AutoMultipliers",
                        "eSynthesisOption_MaxMultipliers",    "eSynthesisOption_RegisterDuplication",
                        "eSynthesisOption_PackIOBs",          "eSynthesisOption_ReportInferredOperators",
                        "eSynthesisOption_ReportOptimized"});
    // The spelling is part of the value and is not uniform: most texts have spaces between the
    // words, but EnableModelCopy, SynthesizeOnFailedCompile and UseVHDLForCompilation have none.
    // Some also differ from their constant, as cVHDLPrefName_LibraryModified, which is "Compile If
    // Library Modified".
    BindTexts(list, {{"cVHDLPrefName_SaveOnSimulate", QStringLiteral("Save On Simulate")},
                     {"cVHDLPrefName_SaveOnSynthesize", QStringLiteral("Save On Synthesize")},
                     {"cVHDLPrefName_AddTopLevel", QStringLiteral("Add Top Level Signals")},
                     {"cVHDLPrefName_ShowWaveform", QStringLiteral("Show Waveform")},
                     {"cVHDLPrefName_ShowSignals", QStringLiteral("Show Signals")},
                     {"cVHDLPrefName_ShowVariables", QStringLiteral("Show Variables")},
                     {"cVHDLPrefName_ShowExecutionPoint", QStringLiteral("Show Execution Point")},
                     {"cVHDLPrefName_CrossProbeSchematic", QStringLiteral("Crossprobe Schematic")},
                     {"cVHDLPrefName_ClearWMMessages", QStringLiteral("Clear WMessages")},
                     {"cVHDLPrefName_ZoomToSchematic", QStringLiteral("Zoom To Schematic")},
                     {"cVHDLPrefName_CleanOutput", QStringLiteral("Clean Output")},
                     {"cVHDLPrefName_LinkOnCompile", QStringLiteral("Link On Compile")},
                     {"cVHDLPrefName_CompileOnlyIfModified", QStringLiteral("Compile Only If Modified")},
                     {"cVHDLPrefName_LibraryModified", QStringLiteral("Compile If Library Modified")},
                     {"cVHDLPrefName_JumpToFirstError", QStringLiteral("Jump To First Error")},
                     {"cVHDLPrefName_LibraryClean", QStringLiteral("Library Clean")},
                     {"cVHDLPrefName_ShowSignalsDialog", QStringLiteral("Show Signals Dialog")},
                     {"cVHDLPrefName_SmartCompile", QStringLiteral("Smart Compile")},
                     {"cVHDLPrefName_SeverityLevel", QStringLiteral("Severity Level")},
                     {"cVHDLPrefName_DefaultTimeUnit", QStringLiteral("Default Time Unit")},
                     {"cVHDLPrefName_UserEDIFDirectory", QStringLiteral("User EDIF Directory")},
                     {"cVHDLPrefName_EnableModelCopy", QStringLiteral("EnableModelCopy")},
                     {"cVHDLPrefName_SynthesizeOnFailedCompile", QStringLiteral("SynthesizeOnFailedCompile")},
                     {"cVHDLPrefName_UseVHDLForCompilation", QStringLiteral("UseVHDLForCompilation")},
                     {"cVHDLPrefName_SearchHDLModels", QStringLiteral("Search HDL Models")}});
}

// A synthesizer module's loading for a script: False without the module, and the Output panel
// says which module is missing.
template <bool (*Load)()> bool SaidLoad(const char* Module, const char* Routine) {
    // The loader runs once and its answer is kept, so the message below and the returned value
    // speak of the same attempt.
    const bool loaded = Load();
    // Failure is reported, not thrown: the script goes on with False and can choose what to do
    // without the synthesizer.
    if (!loaded) SayAbsentModuleToScript(QLatin1String(Module), QLatin1String(Routine));
    return loaded;
}
// A plain function without parameters, so that ScriptRoutine can take its address. The second text
// is the name under which the routine is bound below, so that the message names what the script
// called.
bool ScriptLoadVHDLSynthesis() {
    return SaidLoad<&::LoadVHDLSynthesis>(cSmeltryFileName, "LoadVHDLSynthesis");
}
// Works as the loader above, but for the module named by cCrucibelFileName, so each loader's
// message points at its own module.
bool ScriptLoadHDLSynthesis() {
    return SaidLoad<&::LoadHDLSynthesis>(cCrucibelFileName, "LoadHDLSynthesis");
}

} // namespace

// Registers the whole unit in a fixed order: interface types, routines, interface methods,
// constants and at last the variable. The types come first because the routines and methods that
// follow use them in their signatures.
void Register_Rt_VHDLSynthesis_imp() {
    const TBindingUnitStart unit("Rt_VHDLSynthesis_imp");
    // When the guard tests false the function leaves before it has touched any list, so the unit
    // is not half registered.
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_VHDLSynthesisInterfaces();
    // The list of records is added but the returned reference is not used: this unit puts no
    // record in it.
    lists.Add(QStringLiteral("Rt_VHDLSynthesis_imp.Records"));

    BindRoutine("GetVHDLPreferences", ScriptRoutine(&::GetVHDLPreferences));
    BindRoutine("GetSmeltry", ScriptRoutine(&::GetSmeltry));
    // The two loading routines go through the wrappers above, which add the message about an
    // absent module. The unloading routines have nothing to report and are bound to the runtime
    // functions directly.
    BindRoutine("LoadVHDLSynthesis", ScriptRoutine(&ScriptLoadVHDLSynthesis));
    BindRoutine("LoadHDLSynthesis", ScriptRoutine(&ScriptLoadHDLSynthesis));
    BindRoutine("UnLoadVHDLSynthesis", ScriptRoutine(&::UnLoadVHDLSynthesis));
    BindRoutine("UnLoadHDLSynthesis", ScriptRoutine(&::UnLoadHDLSynthesis));
    // The core lists reach scripts as string lists.
    RegisterComponentModel();
    // Each instantiation passes another runtime function, and with it another key for the map in
    // CoreListObject, so each of these routines has a string-list object of its own.
    BindRoutine("ProcessorCores_MRW165", CoreListRoutine<&::ProcessorCores_MRW165>());
    BindRoutine("ProcessorCores_MRW51", CoreListRoutine<&::ProcessorCores_MRW51>());
    BindRoutine("ProcessorCores_MRW52", CoreListRoutine<&::ProcessorCores_MRW52>());
    BindRoutine("ProcessorCores_MRW80", CoreListRoutine<&::ProcessorCores_MRW80>());
    BindRoutine("ProcessorCores_MRW3000", CoreListRoutine<&::ProcessorCores_MRW3000>());
    BindRoutine("ProcessorCores_PPC405", CoreListRoutine<&::ProcessorCores_PPC405>());
    BindRoutine("ProcessorCores_Microblaze", CoreListRoutine<&::ProcessorCores_Microblaze>());
    BindRoutine("ProcessorCores_Nios", CoreListRoutine<&::ProcessorCores_Nios>());
    BindRoutine("ProcessorCores_ARM", CoreListRoutine<&::ProcessorCores_ARM>());
    BindRoutine("ProcessorCores_CoreMP7", CoreListRoutine<&::ProcessorCores_CoreMP7>());
    BindRoutine("ProcessorCores_Wishbone32", CoreListRoutine<&::ProcessorCores_Wishbone32>());
    ScriptMethods_VHDLSynthesisInterfaces();

    // Add hands back the new list, which is filled at once.
    BindUnitConstants(lists.Add(QStringLiteral("Rt_VHDLSynthesis_imp.Constants")));

    TBindingList& variables = lists.Add(QStringLiteral("Rt_VHDLSynthesis_imp.Variables"));
    // RegisterVariable returns the entry, and it has to be put in the variable list here. Reads
    // and writes by a script then arrive at the two accessors above.
    variables.push_back(
        RegisterVariable(QStringLiteral("ProcessorCores_All"), &GetProcessorCoresAll, &SetProcessorCoresAll));
}

} // namespace script_bindings
