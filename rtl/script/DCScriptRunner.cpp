#include "rtl/script/DCScriptRunner.h"

#include <mutex>

#include "platform/TextCase.h"
#include "rtl/script/DCScriptMarshal.h"

const TMetaClass TAbstractScriptRunner_Class("TAbstractScriptRunner", nullptr);
const TMetaClass TScriptRunner_Class("TScriptRunner", &TAbstractScriptRunner_Class);

TScriptRunner::TScriptRunner(TDCScripter* scripter, QString runnerName)
    : FScripter(scripter)
    , FRunnerName(std::move(runnerName)) {}

TScriptRunner::~TScriptRunner() {
    ReleaseNamedObjects();
}

void TScriptRunner::DoError(const TExcepInfo& info, int32_t charNo, int32_t lineNo, bool& handled) {
    FLastErrorLine = lineNo;
    FLastErrorChar = charNo;
    FLastErrorMessage = info.Description;
    if (OnError) OnError(this, info, charNo, lineNo, handled);
}

void TScriptRunner::ReleaseNamedObject(const QString& name) {
    ++FNamesGeneration;
    auto it = FNamedObjects.find(UpperCased(name));
    if (it != FNamedObjects.end()) it->second.Object.reset();
}

void TScriptRunner::AddNamedObject(const QString& name, bool global, TScriptObjectPtr object) {
    if (!object) return;
    QString key = UpperCased(name);
    const auto at = FNamedObjects.lower_bound(key);
    if (at != FNamedObjects.end() && at->first == key) return;
    FNamedObjects.emplace_hint(at, std::move(key), TNamed{name, std::move(object)});
    ++FNamesGeneration;
    if (!global) return;
    // A runner gets a few global objects at once: room for them in one allocation.
    if (FGlobalObjects.isEmpty()) FGlobalObjects.reserve(8);
    FGlobalObjects.append(name);
}

void TScriptRunner::SaveCompiledCode(QIODevice&) {
    throw Exception(QStringLiteral("Not implemented"));
}

void TScriptRunner::LoadCompiledCode(QIODevice&) {
    throw Exception(QStringLiteral("Not implemented"));
}

int32_t TScriptRunner::GetDispID(const QString& name) {
    TScriptObjectPtr d = GetDispatch();
    return d ? d->GetIDOfName(name) : cUnknownDispID;
}

TScriptValue TScriptRunner::CallProcedure(const QString& name, std::vector<TScriptValue> argsLastFirst) {
    const int32_t id = GetDispID(name);
    if (id == cUnknownDispID) return TScriptValue();
    struct TDepth {
        int32_t& D;
        explicit TDepth(int32_t& d)
            : D(d) {
            ++D;
        }
        ~TDepth() { --D; }
    } depth(FCallDepth);
    TScriptValue result;
    TExcepInfo info;
    GetDispatch()->Invoke(id, DISPATCH_METHOD, argsLastFirst, &result, &info);
    return result;
}

void TScriptRunner::RemoveNamedObject(const QString& name) {
    ReleaseNamedObject(name);
    for (qsizetype i = 0; i < FGlobalObjects.size(); ++i)
        if (FGlobalObjects[i].compare(name, Qt::CaseInsensitive) == 0) FGlobalObjects.removeAt(i--);
    FNamedObjects.erase(UpperCased(name));
    ++FNamesGeneration;
}

void TScriptRunner::ReleaseNamedObjects() {
    ++FNamesGeneration;
    for (auto& [key, named] : FNamedObjects)
        named.Object.reset();
}

void TScriptRunner::ClearNames() {
    ++FNamesGeneration;
    ReleaseNamedObjects();
    FNamedObjects.clear();
    FGlobalObjects.clear();
}

TScriptObjectPtr TScriptRunner::NamedObject(const QString& name) const {
    auto it = FNamedObjects.find(UpperCased(name));
    return it == FNamedObjects.end() ? nullptr : it->second.Object;
}

bool TScriptRunner::HasNamedObject(const QString& name) const {
    return FNamedObjects.count(UpperCased(name)) != 0;
}

namespace {

const QString cExtension = QStringLiteral("ScriptRun.Extension");
const QString cDescription = QStringLiteral("ScriptRun.Description");

std::map<TClass, TScriptRunnerFactory>& Factories() {
    static std::map<TClass, TScriptRunnerFactory> factories;
    return factories;
}

} // namespace

TObjectParamListItem* RegisterScriptRunner(TClass runnerClass, const QString& extension,
                                           const QString& language, TScriptRunnerFactory factory) {
    // The routines every language's scripts call (sets, Chr, CreateObject) are there as soon
    // as any language is.
    static std::once_flag sharedRoutines;
    // Queued registrations go first: one of them may come back here.
    MakeDeferredScriptRegistrations();
    std::call_once(sharedRoutines, [] { RegisterSetRoutines(); });
    if (factory) Factories()[runnerClass] = std::move(factory);
    return RegisterClassWithParams(runnerClass, {cExtension, cDescription}, {extension, language});
}

TClass FindScriptRunnerByExtension(const QString& extension) {
    return FindRegisteredClass(&TScriptRunner_Class, {cExtension}, pmIgnoreCase, {extension});
}

TClass FindScriptRunnerByLanguage(const QString& language) {
    // A scripter asks for its language at every check and compile: the last answer is kept
    // while the registry stays as it was.
    struct TLast {
        QString Language;
        uint32_t Changes = 0;
        TClass Class = nullptr;
        bool Valid = false;
    };
    thread_local TLast last;
    const uint32_t changes = RegisteredClassChanges();
    if (last.Valid && last.Changes == changes && last.Language == language) return last.Class;
    const TClass cls = FindRegisteredClass(&TScriptRunner_Class, {cDescription}, pmIgnoreCase, {language});
    last = {language, changes, cls, true};
    return cls;
}

std::unique_ptr<TScriptRunner> CreateScriptRunner(TClass runnerClass, TDCScripter* scripter,
                                                  const QString& name) {
    auto it = Factories().find(runnerClass);
    return it == Factories().end() ? nullptr : it->second(scripter, name);
}
