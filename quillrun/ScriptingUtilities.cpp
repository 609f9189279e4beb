/*
 * Runs a single procedure of a script text on a scripter that lives only for the call, and answers
 * queries about script files and projects by handing them to helper functions. List answers go
 * through one wrapper that keeps its own strings, so a caller may hold them after the local list
 * is gone. Nothing is kept here between calls.
 */
#include "quillrun/ScriptingUtilities.h"

#include "quillrun/ScriptUtils.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/workspace/RT_Workspace.h"

namespace quillrun {

namespace {

// An invalid variant becomes a default script value; anything else crosses as its text, so the
// integer 5 reaches the script as "5".
TScriptValue ToScriptValue(const QVariant& Value) {
    return Value.isValid() ? TScriptValue(Value.toString()) : TScriptValue();
}

// A strings interface over a list it owns, so the answer outlives the call.
class TOwnedStrings : public TInterfacedObject<IStringsImpl> {
public:
    explicit TOwnedStrings(const QStringList& AItems)
        : FItems(AItems) {}
    int32_t GetCount() override { return int32_t(FItems.size()); }
    QString GetItem(int32_t Index) override {
        // With three items, 0 to 2 are answered, while -1 and 3 raise.
        if (Index < 0 || Index >= FItems.size())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
        return FItems[Index];
    }
    // Case is ignored and the first match wins: in "Main", "MAIN" a search for "main" gives 0.
    int32_t IndexOf(const QString& Value) override {
        for (qsizetype i = 0; i < FItems.size(); ++i)
            if (FItems[i].compare(Value, Qt::CaseInsensitive) == 0) return int32_t(i);
        return -1;
    }

private:
    QStringList FItems;
};

} // namespace

InterfacePtr<IStrings> OwnedStrings(const QStringList& Items) {
    return InterfacePtr<IStrings>(new TOwnedStrings(Items));
}

void RunScriptTextProcedure(const QString& ScriptText, const QString& ProcName, const QString& Parameters) {
    RegisterDelphiScript();
    TDCScripter scripter;
    scripter.UseExceptions = true;
    scripter.SetScriptText(ScriptText);
    scripter.Language = QStringLiteral("DelphiScript");
    TOleVariantArray params;
    ParseScriptParameters(Parameters, params);
    // The call takes its arguments in reverse, so parsed parameters A, B, C are pushed as C, B, A;
    // a forward loop would swap them in the script.
    std::vector<TScriptValue> argsLastFirst;
    for (auto it = params.rbegin(); it != params.rend(); ++it)
        argsLastFirst.push_back(ToScriptValue(*it));
    scripter.CallProcedure(ProcName, std::move(argsLastFirst));
}

QString TScriptingUtilities::FormFileOfScript(const QString& FileName) {
    return GetFormFileName(FileName);
}

LongBool TScriptingUtilities::ScriptCanHaveForm(const QString& FileName) {
    // True is -1, all bits set, as LongBool has it; callers should test for non-zero, not for 1.
    return IsFormScriptFile(FileName) ? -1 : 0;
}

QString TScriptingUtilities::ProjectPathOf(const InterfacePtr<IProject>& Project) {
    return GetProjectPathOrEmpty(Project);
}

InterfacePtr<IStrings> TScriptingUtilities::ProceduresOfScript(const QString& FileName) {
    TStringList names;
    ListAllProcedures(FileName, GetScriptText(FileName), names);
    return OwnedStrings(names.ToStringList());
}

InterfacePtr<IStrings> TScriptingUtilities::ScriptFilesOfProject(const InterfacePtr<IProject>& Project) {
    return OwnedStrings(ListScriptDocuments(Project));
}

} // namespace quillrun
