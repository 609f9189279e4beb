// The DelphiScript runner: compiles a unit (or loads its saved code), keeps the compiler
// for its identifier tables and the program that runs it, hands out its routines and
// variables to the host by name through its own dispatch, evaluates expressions against
// the running program and reports every error with its line and character.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QHash>

#include "rtl/script/DCScriptRunner.h"
#include "rtl/script/delphi/DCBinProg.h"

class THalCompiler;
class TDelphiRunnerDispatch;

extern const TMetaClass TDelphiRunner_Class;

// An error with its place: "Error at Line: %d  Char: %d\r\n%s".
class ECompilerError : public Exception {
public:
    ECompilerError(const QString& message, int32_t line, int32_t charNo);
    int32_t Line() const { return FLine; }
    int32_t Char() const { return FChar; }
    // The message without the position.
    const QString& Text() const { return FText; }

private:
    int32_t FLine;
    int32_t FChar;
    QString FText;
};

class TDelphiRunner : public TScriptRunner {
public:
    TDelphiRunner(TDCScripter* scripter, const QString& language);
    ~TDelphiRunner() override;

    TClass RunnerClass() const override { return &TDelphiRunner_Class; }
    TScriptObjectPtr GetDispatch() override;
    void Reset() override;
    QString GetSelfName() override { return QStringLiteral("self"); }
    void Stop() override;
    // Raises ECompilerError (or the silent abort) for a compile error.
    bool Compile(const QString& source, const QString& fileName) override;
    void GetVariableNames(QStringList& names) override;
    void SaveCompiledCode(QIODevice& stream) override;
    void LoadCompiledCode(QIODevice& stream) override;
    TScriptValue Evaluate(const QString& text) override;
    void StepInto() override;
    void StepOver() override;
    int32_t GetCurrentLine() override;
    void Resume() override;
    QStringList UsedUnitNames() const override;
    bool ErrorPlace(int32_t& line, int32_t& charNo) const override;

    // Runs the main block; a run-time error is reported through RaiseScriptError with the
    // place of the instruction that failed.
    void RunMain();
    // Calls a routine of the unit; an unknown name or a failure raises.
    TScriptValue RunProcedure(const QString& name, std::vector<TScriptValue> argsLastFirst = {});

    void CheckCompiled() const;
    void PrepareStepInto();
    void PrepareStepOver();
    [[noreturn]] void RaiseScriptError(const QString& message, int32_t lineNo, int32_t charNo);
    void ReportCallError(const QString& name, int32_t code, TExcepInfo& info);
    // Whether the message table has a text of its own for the result code.
    static bool KnownCallError(int32_t code);
    static QString CallErrorMessage(int32_t code);
    void FreeProgram();

    // The global search of a call by name (named objects, with objects innermost first,
    // global objects last added first); failed is set when a member was found but failed.
    // The cache, when given, remembers the call site's answer.
    bool LookupGlobal(const QString& name, uint16_t flags, std::vector<TScriptValue>& args,
                      TScriptValue& result, TScriptResult& code, TExcepInfo& info,
                      const std::vector<TScriptObjectPtr>& withStack, bool* failed,
                      TCallSiteCache* cache = nullptr);

    // Not owned; a program made later runs in debug mode.
    void SetDebugObject(TAbstractDebugObject* debug);
    TAbstractDebugObject* GetDebugObject() const { return FDebugObject; }
    void SetOnEnterProc(TProcHook hook);
    void SetOnLeaveProc(TProcHook hook);
    int32_t CurrentLineAt() const;

    // Told of every failed call before it is raised or reported: the member's name, its
    // result code, its exception information and the message the error carries on.
    std::function<void(const QString& name, int32_t code, const TExcepInfo& info, const QString& message)>
        OnCallError;

    // Where Write and Writeln without a file go; standard output when unset.
    std::function<void(const QString&)> Output;
    void WriteOutput(const QString& text);

    TBinProg* Program() const { return FProgram.get(); }
    // The runner whose program runs on this thread (the innermost), or nullptr.
    static TDelphiRunner* Current();
    // Makes runner the current one and answers the one before: a program that runs on a
    // stack of its own and is left and resumed there takes its current runner along.
    static TDelphiRunner* ExchangeCurrent(TDelphiRunner* runner);
    // Makes the runner current while it runs; the runner that was current (the script that
    // called into this one) is its caller meanwhile.
    class TCurrentScope {
    public:
        explicit TCurrentScope(TDelphiRunner* runner);
        ~TCurrentScope();
        TCurrentScope(const TCurrentScope&) = delete;
        TCurrentScope& operator=(const TCurrentScope&) = delete;

    private:
        TDelphiRunner* FSaved;
        TDelphiRunner* FRunner;
        TDelphiRunner* FSavedCaller;
    };
    // Whether a script that called into this one, directly or through others, runs inside a
    // try block with an except part: it decides about this one's errors, which are then
    // raised to it rather than reported here (VBScript's On Error Resume Next is one).
    bool CallerHandlesErrors() const;
    THalCompiler* Compiler() const { return FCompiler.get(); }
    // Failed calls raise even outside try blocks; errors of Invoke propagate, under the
    // debugger too.
    bool UseExceptions = false;
    bool SilentRun = false;
    // Include folders for {$I name}.
    QStringList SearchPaths;

private:
    friend class TDelphiRunnerDispatch;
    void MakeProgram();
    // Runs code of the program; its run-time error goes through RaiseScriptError.
    void RunReported(const std::function<void()>& run);
    // The compiler's identifiers in its sorted order, as the program has them.
    const std::vector<const TIdentListItem*>& IdentTable() const { return FIdents; }
    // The position of the identifier of the name in IdentTable (case as the compiler's
    // names ignore it), or -1.
    int32_t IdentIndex(const QString& name);

    std::unique_ptr<TBinProg> FProgram;
    std::unique_ptr<THalCompiler> FCompiler;
    QString FSource;
    TAbstractDebugObject* FDebugObject = nullptr;
    std::shared_ptr<TDelphiRunnerDispatch> FDispatch;
    QString FCachedName;
    int32_t FCachedId = -1;
    std::vector<const TIdentListItem*> FIdents;
    // The identifiers by upper-cased name, made at the first look-up of a program.
    QHash<QString, int32_t> FIdentIndex;
    TProcHook FOnEnterProc;
    TProcHook FOnLeaveProc;
    TDelphiRunner* FCaller = nullptr;

public:
    // The member numbers of the program's constants (below them: its identifiers, one
    // more than their position), far past any count of identifiers a program has.
    static constexpr int32_t cConstantDispIdBase = 0x40000000;
};

// Registers the language for "pas" and "scrpas" and the built-in routines; once per process.
void RegisterDelphiScript();
