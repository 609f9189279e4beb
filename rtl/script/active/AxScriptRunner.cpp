/*
 * Maps script file extensions to runners and gives each runner an engine from the factory
 * registered under its class id. RegisterActiveScripting sets up the runners and factories once; a
 * runner created that way calls Start, which makes the engine, and then takes objects and source
 * through AddNamedObject and Compile. Stop blocks further calls but keeps the engine, while Close,
 * which Reset and the destructor use, frees it; FClosed and FEngine together tell these states
 * apart. Encoded source is decoded in the runner, so the engines receive plain text.
 */
#include "rtl/script/active/AxScriptRunner.h"

#include <map>
#include <mutex>

#include "rtl/script/active/AxRunExternal.h"
#include "rtl/script/active/EncodedScript.h"
#include "rtl/script/active/JavaScriptEngine.h"
#include "rtl/script/active/VbScriptEngine.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/delphi/DCBinProg.h"

const TMetaClass TAxScriptRunner_Class("TAxScriptRunner", &TScriptRunner_Class);
const TMetaClass TVbScriptRunner_Class("TVbScriptRunner", &TAxScriptRunner_Class);
const TMetaClass TVbScriptEncodeRunner_Class("TVbScriptEncodeRunner", &TAxScriptRunner_Class);
const TMetaClass TJavaScriptRunner_Class("TJavaScriptRunner", &TAxScriptRunner_Class);
const TMetaClass TJavaScriptEncodeRunner_Class("TJavaScriptEncodeRunner", &TAxScriptRunner_Class);
const TMetaClass TPythonScriptRunner_Class("TPythonScriptRunner", &TAxScriptRunner_Class);
const TMetaClass TPerlScriptRunner_Class("TPerlScriptRunner", &TAxScriptRunner_Class);

const QUuid cVBScriptClassId(QStringLiteral("{B54F3741-5B07-11CF-A4B0-00AA004A55E8}"));
const QUuid cVBScriptEncodeClassId(QStringLiteral("{B54F3743-5B07-11CF-A4B0-00AA004A55E8}"));
const QUuid cJScriptClassId(QStringLiteral("{F414C260-6AC0-11CF-B6D1-00AA00BBBB58}"));
const QUuid cJScriptEncodeClassId(QStringLiteral("{F414C262-6AC0-11CF-B6D1-00AA00BBBB58}"));
// RegisterActiveScripting sets up runners for this id and the Perl one but no engines: Start
// raises cEngineCantStart for them until RegisterScriptEngine has been called with the id.
const QUuid cPythonScriptClassId(QStringLiteral("{DF630910-1C1D-11D0-AE36-8C0F5E000000}"));
const QUuid cPerlScriptClassId(QStringLiteral("{F8D77580-0F09-11D0-AA61-3C284E000000}"));

namespace {

const QString cEngineCantStart = QStringLiteral("Scripting engine can't be started");

std::map<QUuid, TScriptEngineFactory>& EngineFactories() {
    static std::map<QUuid, TScriptEngineFactory> factories;
    // Only the languages register engines: the listed binding units stay queued until a
    // script's name needs one, as in DelphiScript.
    MakeUnlistedScriptRegistrations();
    return factories;
}

// One runner class per language: it only names its engine.
class TLanguageRunner final : public TAxScriptRunner {
public:
    TLanguageRunner(TDCScripter* scripter, const QString& name, TClass cls, QUuid classId)
        : TAxScriptRunner(scripter, name)
        , FClass(cls)
        , FClassId(classId) {}
    TClass RunnerClass() const override { return FClass; }
    QUuid GetEngineClassId() const override { return FClassId; }

private:
    TClass FClass;
    QUuid FClassId;
};

} // namespace

void RegisterScriptEngine(const QUuid& classId, TScriptEngineFactory factory) {
    // A second registration under the same id replaces the first; engines already made stay with
    // their runners.
    EngineFactories()[classId] = std::move(factory);
}

TAxScriptRunner::TAxScriptRunner(TDCScripter* scripter, const QString& name)
    : TScriptRunner(scripter, name)
    , FScriptName(name) {}

TAxScriptRunner::~TAxScriptRunner() {
    // The factory gave the engine a reference to this runner, so the engine is closed here, while
    // the runner's members are still alive.
    Close();
}

void TAxScriptRunner::Start() {
    // Any earlier engine goes first, so a failed start leaves the runner without one. FClosed is
    // cleared at the very end: a runner that was stopped stays stopped unless the new engine
    // exists.
    Close();
    FClassId = GetEngineClassId();
    // The second EngineFactories call may make further registrations, but it returns the same map,
    // and iterators of std::map stay valid when entries are added.
    auto it = EngineFactories().find(FClassId);
    if (FClassId.isNull() || it == EngineFactories().end()) throw EScriptEngineRunException(cEngineCantStart);
    FEngine = it->second(*this);
    if (!FEngine) throw EScriptEngineRunException(cEngineCantStart);
    FEngine->SetPauseHooks(Scripter() ? Scripter()->PauseHooks : nullptr);
    FClosed = false;
}

void TAxScriptRunner::Close() {
    if (!FEngine) return;
    FEngine->Close();
    FEngine.reset();
}

TScriptObjectPtr TAxScriptRunner::GetDispatch() {
    // A stopped run calls nothing more, and says nothing about it.
    if (FClosed) throw EScriptAbort(QStringLiteral("The script was stopped"));
    if (!FEngine) throw EScriptEngineRunException(QStringLiteral("The script engine was closed"));
    return FEngine->GetScriptDispatch();
}

void TAxScriptRunner::Reset() {
    Close();
}

void TAxScriptRunner::Stop() {
    // The script ends at its next statement and the engine takes no further calls; it is
    // freed only when the run state goes, never under a script that is still unwinding.
    FClosed = true;
    if (FEngine) FEngine->Interrupt();
}

// Goes by the id that Start stored, so the answer has meaning only once Start has run.
bool TAxScriptRunner::Encoded() const {
    return FClassId == cVBScriptEncodeClassId || FClassId == cJScriptEncodeClassId;
}

bool TAxScriptRunner::Compile(const QString& source, const QString& fileName) {
    // Empty text succeeds before the engine is looked at, even on a runner that was stopped or
    // closed.
    if (source.isEmpty()) return true;
    if (!FEngine || FClosed) throw EScriptEngineRunException(QStringLiteral("The script engine was closed"));
    QString text = source;
    if (Encoded()) {
        try {
            text = DecodeEncodedScript(source);
        } catch (const EEncodedScriptError& e) {
            TExcepInfo info;
            info.Source = QStringLiteral("Encoded script error");
            info.Description = e.Message();
            // Turns the offset into a line and column counted from 1. For "ab", a newline and
            // "cdef" with offset 5, one newline lies before it, so the line is 2; that line starts
            // at 3, so the column is 5 - 3 + 1 = 3, the "e".
            const auto line = int32_t(QStringView(source).left(e.Offset).count(u'\n') + 1);
            // Offset 0 is handled apart because lastIndexOf takes a start of -1 as the last
            // character and would search the whole text. Without an earlier newline, -1 + 1 gives
            // line start 0.
            const qsizetype lineStart = e.Offset > 0 ? source.lastIndexOf(u'\n', e.Offset - 1) + 1 : 0;
            const auto column = int32_t(e.Offset - lineStart + 1);
            bool handled = false;
            DoError(info, column, line, handled);
            return false;
        }
    }
    return FEngine->ParseText(text, fileName.isEmpty() ? FScriptName : fileName);
}

void TAxScriptRunner::AddNamedObject(const QString& name, bool global, TScriptObjectPtr object) {
    if (!object || HasNamedObject(name)) return;
    TScriptRunner::AddNamedObject(name, global, object);
    // The runner's list and the engine must agree on the names, so a name the engine refuses is
    // taken out again. Without an engine the object stays in the runner's list alone.
    if (FEngine && !FEngine->AddNamedItem(name, global, object)) RemoveNamedObject(name);
}

void TAxScriptRunner::GetVariableNames(QStringList& names) {
    if (FEngine) names += FEngine->FunctionNames();
}

void RegisterActiveScripting() {
    static std::once_flag once;
    // Queued registrations go first: one of them may come back here.
    MakeDeferredScriptRegistrations();
    // The queued registrations must not move inside call_once: one that called this routine again
    // would wait on the flag its own caller holds, and hang.
    std::call_once(once, [] {
        RegisterScriptEngine(cJScriptClassId,
                             [](TAxScriptRunner& runner) { return CreateJavaScriptEngine(runner); });
        RegisterScriptEngine(cVBScriptClassId,
                             [](TAxScriptRunner& runner) { return CreateVbScriptEngine(runner); });
        // The encoded variants are the same languages once the runner decoded the text.
        RegisterScriptEngine(cJScriptEncodeClassId,
                             [](TAxScriptRunner& runner) { return CreateJavaScriptEngine(runner); });
        RegisterScriptEngine(cVBScriptEncodeClassId,
                             [](TAxScriptRunner& runner) { return CreateVbScriptEngine(runner); });
        struct TRow {
            const TMetaClass* Class;
            const char* Extension;
            const char* Language;
            const QUuid* ClassId;
        };
        static const TRow rows[] = {
            {&TVbScriptRunner_Class, "vbs", "VBScript", &cVBScriptClassId},
            {&TVbScriptEncodeRunner_Class, "vbe", "VBScriptEncode", &cVBScriptEncodeClassId},
            {&TJavaScriptRunner_Class, "js", "JavaScript", &cJScriptClassId},
            {&TJavaScriptEncodeRunner_Class, "jse", "JavaScriptEncode", &cJScriptEncodeClassId},
            {&TPythonScriptRunner_Class, "py", "PythonScript", &cPythonScriptClassId},
            {&TPerlScriptRunner_Class, "pl", "PerlScript", &cPerlScriptClassId},
            {&TVbScriptRunner_Class, "scrvbs", "VBScript", &cVBScriptClassId},
            {&TJavaScriptRunner_Class, "scrjs", "JavaScript", &cJScriptClassId},
            {&TPythonScriptRunner_Class, "scrpy", "PythonScript", &cPythonScriptClassId},
            {&TPerlScriptRunner_Class, "scrpl", "PerlScript", &cPerlScriptClassId},
        };
        RegisterRunVerbs();
        // The VBScript library with the language, not with its first engine: a registration
        // after the queued ones would make them all first.
        RegisterVbScriptLibrary();
        for (const TRow& row : rows) {
            // The creator keeps this pointer after the routine has returned, which works because
            // rows is static.
            const TRow* r = &row;
            RegisterScriptRunner(
                r->Class, QString::fromLatin1(r->Extension), QString::fromLatin1(r->Language),
                [r](TDCScripter* scripter, const QString& name) -> std::unique_ptr<TScriptRunner> {
                    auto runner = std::make_unique<TLanguageRunner>(scripter, name, r->Class, *r->ClassId);
                    // Start asks the virtual GetEngineClassId, so it has to wait until the runner
                    // is fully constructed; in the base constructor the override would not be
                    // reached yet. If it raises, the unique_ptr frees the runner and the caller
                    // gets the exception.
                    runner->Start();
                    return runner;
                });
        }
    });
}
