// Rt_VHDL_imp: the VHDL tool chain for scripts: the analyzer, elaborator, generator and
// simulator of the HDL module, their transcripts, watches and events, the HDL and library
// documents, the library's active units and the signal-name routines.
#include <memory>
#include <utility>

#include "rtl/device/Rt_VHDL.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "rtl/scriptbindings/ScriptBindings.h"

RACKMERE_IDL_SCRIPT_STEPS(VHDLInterfaces)

namespace script_bindings {

namespace {

const TMetaClass TVHDLLibraryUnit_Class("TVHDLLibraryUnit", nullptr);

// One unit of a library as scripts read it: its four parts by name, as texts.
class TVHDLLibraryUnitObject final : public TScriptable {
public:
    explicit TVHDLLibraryUnitObject(TVHDLLibraryUnit unit)
        : Unit(std::move(unit)) {}
    TClass ScriptClass() const override { return &TVHDLLibraryUnit_Class; }
    TVHDLLibraryUnit Unit;
};

// The units as an array of objects that the script owns.
TScriptValue ActiveUnits(const QString& libraryFileName) {
    TScriptArray units;
    for (const std::unique_ptr<TVHDLLibraryUnit>& unit : ::VHDLLibrary_GetActiveUnits(libraryFileName))
        units.push_back(OwnedObjectToVariant(std::make_unique<TVHDLLibraryUnitObject>(*unit)));
    return TScriptValue(std::move(units));
}

void BindUnitField(const char* name, QString TVHDLLibraryUnit::*column) {
    RegisterProperty(
        &TVHDLLibraryUnit_Class, QString::fromLatin1(name),
        [column](TScriptable* self, TClass, TScriptArgs) {
            return TScriptValue(ScriptMarshalDetail::SelfAs<TVHDLLibraryUnitObject>(self)->Unit.*column);
        },
        [column](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            ScriptMarshalDetail::SelfAs<TVHDLLibraryUnitObject>(self)->Unit.*column = args[0].AsText();
            return TScriptValue();
        },
        QStringLiteral("string"));
}

// A tool of the simulation chain; nil without its module, and the Output panel says which
// module is missing.
template <class I, InterfacePtr<I> (*Tool)()>
InterfacePtr<I> SaidTool(const char* Module, const char* Routine) {
    InterfacePtr<I> tool = Tool();
    if (!tool) SayAbsentModuleToScript(QLatin1String(Module), QLatin1String(Routine));
    return tool;
}
InterfacePtr<IAnalyzer> Analyzer() {
    return SaidTool<IAnalyzer, &::VHDLAnalyzer>("Analyzer", "VHDLAnalyzer");
}
InterfacePtr<IElaborator> Elaborator() {
    return SaidTool<IElaborator, &::VHDLElaborator>("Elaborator", "VHDLElaborator");
}
InterfacePtr<IGenerator> Generator() {
    return SaidTool<IGenerator, &::VHDLGenerator>("Generator", "VHDLGenerator");
}
InterfacePtr<ISimulator> Simulator() {
    return SaidTool<ISimulator, &::VHDLSimulator>("Simulator", "VHDLSimulator");
}

} // namespace

void Register_Rt_VHDL_imp() {
    const TBindingUnitStart unit("Rt_VHDL_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_VHDLInterfaces();
    lists.Add(QStringLiteral("Rt_VHDL_imp.Records"));

    BindRoutine("VHDLAnalyzer", ScriptRoutine(&Analyzer));
    BindRoutine("VHDLElaborator", ScriptRoutine(&Elaborator));
    BindRoutine("VHDLGenerator", ScriptRoutine(&Generator));
    BindRoutine("VHDLSimulator", ScriptRoutine(&Simulator));
    BindRoutine("UnloadVHDLAnalyzer", ScriptRoutine(&::UnloadVHDLAnalyzer));
    BindRoutine("UnloadVHDLElaborator", ScriptRoutine(&::UnloadVHDLElaborator));
    BindRoutine("UnloadVHDLGenerator", ScriptRoutine(&::UnloadVHDLGenerator));
    BindRoutine("UnloadVHDLSimulator", ScriptRoutine(&::UnloadVHDLSimulator));
    BindRoutine("VHDLLibrary_GetActiveUnits", ScriptRoutine(&ActiveUnits));
    BindRoutine("SplitSignalNameIntoParts", ScriptRoutine(&::SplitSignalNameIntoParts));
    BindRoutine("GetGroupAndLocalSignalNameFromSignalName",
                ScriptRoutine(&::GetGroupAndLocalSignalNameFromSignalName));
    BindRoutine("GetLocalSignalNameFromSignalName", ScriptRoutine(&::GetLocalSignalNameFromSignalName));
    BindRoutine("GetGroupSignalNameFromSignalName", ScriptRoutine(&::GetGroupSignalNameFromSignalName));
    BindRoutine("FixVHDLIdentifier", ScriptRoutine(&::FixVHDLIdentifier));
    ScriptMethods_VHDLInterfaces();
    RegisterScriptClasses({&TVHDLLibraryUnit_Class});

    ScriptConstants_VHDLInterfaces(lists.Add(QStringLiteral("Rt_VHDL_imp.Constants")));

    // The unit's parts are texts: a script reads and writes them as strings.
    BindUnitField("FileName", &TVHDLLibraryUnit::Column1);
    BindUnitField("Kind", &TVHDLLibraryUnit::Column2);
    BindUnitField("Name", &TVHDLLibraryUnit::Column3);
    BindUnitField("OwnerEntity", &TVHDLLibraryUnit::Column4);
    ScriptProperties_VHDLInterfaces();
    BindIntfProperty<ISimWatch>("Enable", "GetEnable", "SetEnable", "Boolean");
}

} // namespace script_bindings
