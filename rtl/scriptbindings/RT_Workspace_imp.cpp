// RT_Workspace_imp: the workspace runtime unit for scripts: the workspace model's
// interfaces and types (with the local history's), the violation-type record and the unit's
// routines.
#include "rtl/script/DCComponents.h"
#include "rtl/scriptbindings/ScriptBindings.h"

#include <utility>

#include "rtl/workspace/RT_Workspace.h"

RACKMERE_IDL_SCRIPT_STEPS(WorkspaceTypes)
RACKMERE_IDL_SCRIPT_STEPS(WorkspaceInterfaces)
RACKMERE_IDL_SCRIPT_STEPS(LocalHistoryInterfaces)

namespace script_bindings {

namespace {

const TMetaClass TViolationTypeDescription_Class("__TViolationTypeDescription__Wrapper", nullptr);
const TMetaClass TStringsAdapter_Class("TStringsAdapter", nullptr);

// A script's list goes when the script frees it, so the adapter it makes keeps its own copy
// of the strings, taken when it is made.
struct TStringsCopy {
    TStringList Copy;
};
class TScriptStringsAdapter : private TStringsCopy, public TStringsAdapter {
public:
    explicit TScriptStringsAdapter(const QStringList& AStrings)
        : TStringsCopy{TStringList(AStrings)}
        , TStringsAdapter(Copy) {}
};

TScriptValue CreateStringsAdapter(TScriptStrings* AStrings) {
    if (!AStrings) throw EScriptError(QStringLiteral("TStringsAdapter.Create needs a string list"));
    const InterfacePtr<IStrings> adapter(new TScriptStringsAdapter(AStrings->Get()));
    return InterfaceToVariant(platform_detail::AsIInterface(adapter.Get()));
}

// The kind's description into the script's record object (nil: nothing is asked).
// With the kind alone, a new record object holding a copy of the kind's description; a
// record object given after the kind is filled in place instead (nil leaves it).
TScriptValue GetViolationTypeInformation_W(TErrorKind kind, const TScriptValue& info) {
    if (info.IsEmpty()) {
        TViolationTypeDescription record;
        ::GetViolationTypeInformation(kind, record);
        return RecordToVariant(&TViolationTypeDescription_Class, record);
    }
    if (TViolationTypeDescription* record = VariantToRecord<TViolationTypeDescription>(info))
        ::GetViolationTypeInformation(kind, *record);
    return {};
}

} // namespace

void Register_RT_Workspace_imp() {
    const TBindingUnitStart unit("RT_Workspace_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_WorkspaceTypes();
    ScriptTypes_WorkspaceInterfaces();
    ScriptTypes_LocalHistoryInterfaces();

    TBindingList& records = lists.Add(QStringLiteral("RT_Workspace_imp.Records"));
    records.push_back(BindRecordType<TViolationTypeDescription>(&TViolationTypeDescription_Class,
                                                                "TViolationTypeDescription"));
    BindRecordField(&TViolationTypeDescription_Class, "DefaultLevel",
                    &TViolationTypeDescription::DefaultLevel);
    BindRecordField(&TViolationTypeDescription_Class, "Group", &TViolationTypeDescription::Group);
    BindRecordField(&TViolationTypeDescription_Class, "Description", &TViolationTypeDescription::Description);

    BindDefaultRoutine("GetViolationTypeInformation", ScriptRoutine(&GetViolationTypeInformation_W),
                       {TScriptValue()});
    BindRoutine("GetViolationTypeDescription", ScriptRoutine(&::GetViolationTypeDescription));
    BindRoutine("GetViolationTypeDefaultLevel", ScriptRoutine(&::GetViolationTypeDefaultLevel));
    BindRoutine("GetViolationTypeGroup", ScriptRoutine(&::GetViolationTypeGroup));
    BindRoutine("GetErrorLevelColor", ScriptRoutine(&::GetErrorLevelColor));
    BindRoutine("IsFreeDocument", ScriptRoutine(&::IsFreeDocument));
    BindRoutine("IsHarnessIdString", ScriptRoutine(&::IsHarnessIdString));
    BindRoutine("CleanHarnessItemID", ScriptRoutine(&::CleanHarnessItemID));
    BindRoutine("ChainHarnessStrings", ScriptRoutine(&::ChainHarnessStrings));
    BindRoutine("ExtractHarnessIdAndInstanceName", ScriptRoutine(&::ExtractHarnessIdAndInstanceName));
    BindRoutine("IsBusConnector", ScriptRoutine(&::IsBusConnector));
    BindRoutine("GetVariantGraphicsFromString", ScriptRoutine(&::GetVariantGraphicsFromString));
    BindRoutine("GetVariantParameterValue", ScriptRoutine(&::GetVariantParameterValue));
    BindRoutine("IsVariantParameterName", ScriptRoutine(&::IsVariantParameterName));
    BindRoutine("DQVServer", ScriptRoutine(&::DQVServer));
    BindRoutine("GetReleaseManager", ScriptRoutine(&::GetReleaseManager));
    BindRoutine("GetWorkspace", ScriptRoutine(&::GetWorkspace));
    BindRoutine("GetProjectOfDocument", ScriptRoutine(&::GetProjectOfDocument));

    ScriptMethods_WorkspaceTypes();
    ScriptMethods_WorkspaceInterfaces();
    ScriptMethods_LocalHistoryInterfaces();
    RegisterMethodEx(&TStringsAdapter_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateStringsAdapter)));
    RegisterScriptClasses({&TStringsAdapter_Class});

    ScriptConstants_WorkspaceTypes(lists.Add(QStringLiteral("RT_Workspace_imp.Constants1")));
    TBindingList& constants = lists.Add(QStringLiteral("RT_Workspace_imp.Constants2"));
    ScriptConstants_WorkspaceInterfaces(constants);
    // The runtime's own sets, in the byte sizes their types have.
    BindConstant(constants, "cDocumentSystemParameters",
                 TScriptType<TSet<int32_t>>::ToValue(cDocumentSystemParameters, 4));
    BindConstant(constants, "cAnyCompilationStage",
                 TScriptType<TSet<TCompilationStage>>::ToValue(cAnyCompilationStage, 1));
    BindConstant(constants, "cAnyErrorLevel", TScriptType<TSet<TErrorLevel>>::ToValue(cAnyErrorLevel, 1));
    BindConstant(constants, "cAnyErrorKind", TScriptType<TSet<TErrorKind>>::ToValue(cAnyErrorKind, 13));

    ScriptProperties_WorkspaceTypes();
    ScriptProperties_WorkspaceInterfaces();
    ScriptProperties_LocalHistoryInterfaces();
}

} // namespace script_bindings
