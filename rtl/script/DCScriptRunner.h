// The base of every language runner, and the language table that maps file extensions and
// language names to runner classes. A runner holds the objects its script sees by name,
// reports errors with their position, and calls the script's procedures by name through
// its own dispatch.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QIODevice>
#include <QString>
#include <QStringList>

#include "rtl/script/DCClassRegistry.h"
#include "rtl/script/DCScriptObject.h"

class TDCScripter;

extern const TMetaClass TAbstractScriptRunner_Class;
extern const TMetaClass TScriptRunner_Class;

// What a script debugger offers the executors: stepping, a stop request, the paused state,
// breakpoints by line of a scripter's unit, and the notices of the running unit and of a
// step over that came back to its depth.
class TAbstractDebugObject {
public:
    virtual ~TAbstractDebugObject() = default;
    virtual bool IsStepping() = 0;
    virtual void SetStepping(bool stepping) = 0;
    virtual bool IsStopRequested() = 0;
    // True: returns when the user resumes, steps or stops; False: a run starts.
    virtual void Pause(bool paused) = 0;
    virtual bool IsBreakpoint(TDCScripter* scripter, int32_t line) = 0;
    virtual void SetCurrentScripter(TDCScripter* scripter) = 0;
    virtual void StepOutReached() = 0;
    // A script error of the scripter's unit (positions 0-based); cont: whether the run goes on.
    virtual void ScriptError(TDCScripter* scripter, const TExcepInfo& info, int32_t charPos, int32_t linePos,
                             bool& cont) {
        (void)scripter;
        (void)info;
        (void)charPos;
        (void)linePos;
        cont = false;
    }
};

using TScriptErrorHandler = std::function<void(class TScriptRunner* sender, const TExcepInfo& info,
                                               int32_t charNo, int32_t lineNo, bool& handled)>;

class TScriptRunner {
public:
    TScriptRunner(TDCScripter* scripter, QString runnerName);
    virtual ~TScriptRunner();
    TScriptRunner(const TScriptRunner&) = delete;
    TScriptRunner& operator=(const TScriptRunner&) = delete;

    virtual TClass RunnerClass() const { return &TScriptRunner_Class; }
    virtual TScriptObjectPtr GetDispatch() { return nullptr; }
    // Notes the position and message, then asks OnError.
    virtual void DoError(const TExcepInfo& info, int32_t charNo, int32_t lineNo, bool& handled);
    virtual void Reset() {}
    virtual QString GetSelfName() { return QString(); }
    // Drops the reference held for the object; the name stays listed.
    virtual void ReleaseNamedObject(const QString& name);
    virtual void Stop() {}
    virtual bool Compile(const QString& source, const QString& fileName) = 0;
    // Nothing for a null object; a name already there keeps its first object.
    virtual void AddNamedObject(const QString& name, bool global, TScriptObjectPtr object);
    virtual void GetVariableNames(QStringList& names) = 0;
    // The base refuses both with "Not implemented".
    virtual void SaveCompiledCode(QIODevice& stream);
    virtual void LoadCompiledCode(QIODevice& stream);
    virtual TScriptValue Evaluate(const QString&) { return TScriptValue(int32_t{1}); }
    virtual void StepInto() {}
    virtual void StepOver() {}
    virtual int32_t GetCurrentLine() { return -1; }
    virtual void Resume() {}
    // The place (1-based) of the instruction that failed last; false when unknown.
    virtual bool ErrorPlace(int32_t& line, int32_t& charNo) const {
        (void)line;
        (void)charNo;
        return false;
    }
    // The units the compiled text uses, in their order.
    virtual QStringList UsedUnitNames() const { return {}; }

    // cUnknownDispID when there is no dispatch or it does not know the name.
    int32_t GetDispID(const QString& name);
    // Empty when the name is unknown; errors are reported by the runner from inside.
    TScriptValue CallProcedure(const QString& name, std::vector<TScriptValue> argsLastFirst);
    void RemoveNamedObject(const QString& name);
    void ReleaseNamedObjects();
    void ClearNames();

    // nullptr for a name not added or released.
    TScriptObjectPtr NamedObject(const QString& name) const;
    bool HasNamedObject(const QString& name) const;
    const QStringList& GlobalObjects() const { return FGlobalObjects; }

    TScriptErrorHandler OnError;
    TDCScripter* Scripter() const { return FScripter; }
    const QString& RunnerName() const { return FRunnerName; }
    int32_t LastErrorLine() const { return FLastErrorLine; }
    int32_t LastErrorChar() const { return FLastErrorChar; }
    const QString& LastErrorMessage() const { return FLastErrorMessage; }
    int32_t CallDepth() const { return FCallDepth; }
    // Changes whenever a named object is added, released or removed, so lookups may be cached.
    uint32_t NamesGeneration() const { return FNamesGeneration; }
    // A global object answers names it did not answer before: cached look-ups go.
    void NamesChanged() { ++FNamesGeneration; }
    bool Silent = false;
    bool CheckUnknownNames = false;

private:
    struct TNamed {
        QString Name;
        TScriptObjectPtr Object;
    };
    std::map<QString, TNamed> FNamedObjects;
    QStringList FGlobalObjects;
    TDCScripter* FScripter;
    QString FRunnerName;
    int32_t FLastErrorLine = 0;
    int32_t FLastErrorChar = 0;
    QString FLastErrorMessage;
    int32_t FCallDepth = 0;
    uint32_t FNamesGeneration = 0;
};

using TScriptRunnerFactory = std::function<std::unique_ptr<TScriptRunner>(TDCScripter*, const QString&)>;

// Adds a registration ("ScriptRun.Extension", "ScriptRun.Description"); a class may be
// registered under several extensions. The factory, when given, makes runners of the class.
TObjectParamListItem* RegisterScriptRunner(TClass runnerClass, const QString& extension,
                                           const QString& language, TScriptRunnerFactory factory = {});
// The first registered runner class for the extension (ignoring case), or nullptr.
TClass FindScriptRunnerByExtension(const QString& extension);
TClass FindScriptRunnerByLanguage(const QString& language);
// A new runner of the class, or nullptr when no factory was registered for it.
std::unique_ptr<TScriptRunner> CreateScriptRunner(TClass runnerClass, TDCScripter* scripter,
                                                  const QString& name);
