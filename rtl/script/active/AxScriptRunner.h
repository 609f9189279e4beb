// The runner of the engine-hosted languages (VBScript, JScript, their encoded forms, Python
// and Perl): one runner class per language, each naming its engine by class id. The runner
// starts the engine of its class id, hands it the named objects of the scripter and the
// text, and calls script functions through the engine's dispatch; the engine reports
// errors through the runner's DoError. A class id without an engine on this system makes
// creation fail with "Scripting engine can't be started", so no runner exists without one.
//
// Engines here: JScript on the Qt JavaScript engine, VBScript on a front end of our own
// that compiles to the DelphiScript executor; the encoded variants run on the same engines,
// the runner decoding the text first. Python and Perl have none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QStringList>
#include <QUuid>

#include "rtl/script/DCScriptRunner.h"

RACKMERE_DECLARE_EXCEPTION(EScriptEngineRunException, Exception)

extern const TMetaClass TAxScriptRunner_Class;
extern const TMetaClass TVbScriptRunner_Class;
extern const TMetaClass TVbScriptEncodeRunner_Class;
extern const TMetaClass TJavaScriptRunner_Class;
extern const TMetaClass TJavaScriptEncodeRunner_Class;
extern const TMetaClass TPythonScriptRunner_Class;
extern const TMetaClass TPerlScriptRunner_Class;

class TAxScriptRunner;

// One call of a script routine as the debugger lists it.
struct TAxFrame {
    QString Procedure;
    // 1-based.
    int32_t Line = 0;
};

// What the runner needs of an engine. Errors while parsing or running go to the runner's
// DoError (with 1-based line and character) from inside the engine.
class TActiveScriptEngine {
public:
    virtual ~TActiveScriptEngine() = default;
    // False when the engine refuses the item.
    virtual bool AddNamedItem(const QString& name, bool globalMembers, TScriptObjectPtr object) = 0;
    virtual void RemoveNamedItem(const QString& name) = 0;
    // True when the text parsed; a syntax error was reported through DoError.
    virtual bool ParseText(const QString& text, const QString& scriptName) = 0;
    // Runs the global code the first time (connects); afterwards the script's functions.
    // Raises once the engine was closed.
    virtual TScriptObjectPtr GetScriptDispatch() = 0;
    // The script's function names.
    virtual QStringList FunctionNames() = 0;
    virtual void Close() = 0;
    // Asks a running script to end at its next statement; callable from any thread.
    virtual void Interrupt() = 0;
    // The hooks asked at every statement whether to pause there (IsStepping) and that hold
    // the script while it is paused (Pause(true)); nil: never pauses. Given before ParseText.
    virtual void SetPauseHooks(TAbstractDebugObject* hooks) { (void)hooks; }
    // The unit's 1-based line of the statement running now; 0 when none runs.
    virtual int32_t CurrentLine() { return 0; }
    // While paused: the next statement pauses again, in a routine it calls too (into) or
    // only in this routine or its callers (over).
    virtual void PrepareStep(bool over) { (void)over; }
    // While paused: the script's routines that are running, innermost first.
    virtual std::vector<TAxFrame> CallStack() { return {}; }
    // While paused: the expression, in the unit's language, in the innermost routine's scope.
    // Raises with the engine's message.
    virtual TScriptValue Evaluate(const QString& expression) {
        (void)expression;
        throw Exception(QStringLiteral("No script is paused."));
    }
};

using TScriptEngineFactory = std::function<std::unique_ptr<TActiveScriptEngine>(TAxScriptRunner& runner)>;
// The engine made for a class id; a later registration replaces an earlier one.
void RegisterScriptEngine(const QUuid& classId, TScriptEngineFactory factory);

class TAxScriptRunner : public TScriptRunner {
public:
    TAxScriptRunner(TDCScripter* scripter, const QString& name);
    ~TAxScriptRunner() override;

    TClass RunnerClass() const override { return &TAxScriptRunner_Class; }
    TScriptObjectPtr GetDispatch() override;
    void Reset() override;
    void Stop() override;
    bool Compile(const QString& source, const QString& fileName) override;
    void AddNamedObject(const QString& name, bool global, TScriptObjectPtr object) override;
    void GetVariableNames(QStringList& names) override;
    virtual QUuid GetEngineClassId() const = 0;

    // Starts the engine of GetEngineClassId (closing one that runs); raises
    // EScriptEngineRunException when there is none.
    void Start();
    TActiveScriptEngine* Engine() const { return FEngine.get(); }
    // The encoded variants: the text is decoded before the engine parses it.
    bool Encoded() const;
    const QString& ScriptName() const { return FScriptName; }

private:
    void Close();
    QString FScriptName;
    QUuid FClassId;
    std::unique_ptr<TActiveScriptEngine> FEngine;
    bool FClosed = false;
};

// The class ids of the engines.
extern const QUuid cVBScriptClassId;
extern const QUuid cVBScriptEncodeClassId;
extern const QUuid cJScriptClassId;
extern const QUuid cJScriptEncodeClassId;
extern const QUuid cPythonScriptClassId;
extern const QUuid cPerlScriptClassId;

// The ten language registrations, the engines of this system and the IDE verbs
// ("Run.InternalRun", "Run.Run", "Run.ProgramReset"); once per process.
void RegisterActiveScripting();
