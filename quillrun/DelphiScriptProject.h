// The DelphiScript project kind (".pas" units with ".dfm" forms): the scripter project run
// under the debugger. Its debug object, which the executor consults before each statement,
// stops at breakpoints, steps into and over, runs to the cursor, pauses on request (the
// break key included), terminates and hands run-time errors to the project; the call stack
// is kept from the executor's enter and leave hooks; expressions are evaluated in the
// paused unit. Linked projects share the debug object of the project that made it.
#pragma once

#include <atomic>

#include "quillrun/ScripterProject.h"

namespace quillrun {

class TDelphiScriptProject;

struct TCallStackItem {
    QString FileName;
    QString ScriptName;
    QString ProcName;
    // 0-based; below 0 while no line has been reached.
    int32_t Line = -1;
};

class TDebugObject : public TAbstractDebugObject {
public:
    explicit TDebugObject(TDelphiScriptProject* AProject)
        : Project(AProject) {}
    bool IsStepping() override;
    void SetStepping(bool Stepping) override { StepFlag.store(Stepping); }
    // Asked between the executor's records: also where a busy run lets the program breathe.
    bool IsStopRequested() override;
    void Pause(bool Paused) override;
    bool IsBreakpoint(TDCScripter* Scripter, int32_t Line) override;
    void SetCurrentScripter(TDCScripter* Scripter) override { CurrentScripter = Scripter; }
    void StepOutReached() override { StepTarget = nullptr; }
    void ScriptError(TDCScripter* Scripter, const TExcepInfo& Info, int32_t CharPos, int32_t LinePos,
                     bool& Cont) override;

    TDCScripter* CurrentScripter = nullptr;
    InterfacePtr<IBreakPoints> BreakPoints;
    TDelphiScriptProject* Project;
    TDCScripter* StepTarget = nullptr;
    bool TerminateFlag = false;
    // Written by the break key's thread, read by the executor before its next statement.
    std::atomic<bool> StepFlag{false};
};

class TDelphiScriptProject : public TInterfacedExtends<TScripterProject, IGlobalProjedctSupportImpl,
                                                       ISharedDebugObjectImpl, ICallStackHooksImpl> {
public:
    TDelphiScriptProject() = default;
    ~TDelphiScriptProject() override;

    // ---- the project kind
    LongBool CanRunFile(const QString& FileName) override { return IsPas(FileName) ? -1 : 0; }
    LongBool Compile() override;
    void Terminate() override;
    bool IsPaused() override { return FInPause; }
    void WaitWhilePaused() override;
    void LinkUnits() override;

    // ---- IScriptDebugging
    void GetCallStack(const InterfacePtr<IInterface>& Receiver) override;
    QString Evaluate(const QString& Expression, int32_t Flags) override;
    void Pause() override;
    void RunToCursor(const QString& UnitName, int32_t Line) override;
    void StepInto() override;
    void StepOver() override;
    void SetBreakPoints(const InterfacePtr<IBreakPoints>& BreakPoints) override;

    // ---- IGlobalProjedctSupport
    LongBool InitialUnitsReady() override { return Prepare() ? -1 : 0; }
    void FinishGlobal() override { Finish(); }
    void ImportUnitGlobal(const QString& ScriptName, const QString& ModuleName,
                          const InterfacePtr<IInterface>& ModuleObject, const QString& UnitName,
                          const InterfacePtr<IInterface>& UnitScope,
                          const InterfacePtr<IInterface>& UnitWrapper) override;
    void ExportUnitsTo(const InterfacePtr<IInterface>& Receiver) override;
    void ExportUnitNamesTo(const InterfacePtr<IInterface>& Receiver) override;
    InterfacePtr<IInterface> GetGlobalLink() override { return FGlobalLink; }
    void SetGlobalLink(const InterfacePtr<IInterface>& Link) override { FGlobalLink = Link; }

    // ---- ISharedDebugObject, ICallStackHooks
    void SetDebugObject(void* DebugObject) override;
    void SetCallHooks(void* OnLeave, void* OnEnter) override;

    // The executor's pause and error handling for a unit (see TDebugObject).
    void PausedAt(TDCScripter* Unit);
    void DebugError(TDCScripter* Unit, const TExcepInfo& Info, int32_t Column, int32_t Line, bool& Stop);
    bool TakeCursorStop(TDCScripter* Unit, int32_t Line);
    void PushCallStack(int32_t Line, int32_t CallerLine, const QString& ProcName);
    void PopCallStack();

    TDebugObject* DebugObject() const { return FDebugObject; }
    const std::vector<TCallStackItem>& CallStack() const { return FCallStack; }
    bool Evaluating() const { return FEvaluating; }

private:
    static bool IsPas(const QString& FileName) { return IsPasFile(FileName); }
    static bool IsPasFile(const QString& FileName);
    TDelphiScriptProject* Self() { return this; }

    std::vector<TCallStackItem> FCallStack;
    TDebugObject* FDebugObject = nullptr;
    bool FOwnsDebugObject = false;
    InterfacePtr<IInterface> FGlobalLink;
    bool FEvaluating = false;
    bool FInPause = false;
    int32_t FCursorLine = 0;
    TDCScripter* FCursorScripter = nullptr;
    bool FCompiling = false;
};

// A new, empty DelphiScript project.
InterfacePtr<IInterface> CreateDelphiScriptProject();
// Registers the kind for ".pas"; once per process.
void RegisterDelphiScriptProject();

} // namespace quillrun
