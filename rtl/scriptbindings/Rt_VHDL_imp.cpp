// Rt_VHDL_imp: the VHDL tool chain for scripts: the analyzer, elaborator, generator and
// simulator of the HDL module, their transcripts, watches and events, the HDL and library
// documents, the library's active units and the signal-name routines.
#include <memory>
#include <utility>

#include "rtl/device/Rt_VHDL.h"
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

} // namespace

void Register_Rt_VHDL_imp() {
    const TBindingUnitStart unit("Rt_VHDL_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_VHDLInterfaces();
    lists.Add(QStringLiteral("Rt_VHDL_imp.Records"));

    BindRoutine("VHDLAnalyzer", ScriptRoutine(&::VHDLAnalyzer));
    BindRoutine("VHDLElaborator", ScriptRoutine(&::VHDLElaborator));
    BindRoutine("VHDLGenerator", ScriptRoutine(&::VHDLGenerator));
    BindRoutine("VHDLSimulator", ScriptRoutine(&::VHDLSimulator));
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
