// The VBScript and JScript project kinds (".vbs", ".js", and their encoded forms ".vbe",
// ".jse"): scripter projects whose units run on the engine-hosted runners, each unit in the
// engine of its own extension, so one project may hold units of both languages. Each unit's
// engine asks the project at every statement: the run stops at the project's breakpoints
// and at the run-to-cursor target, a pause (the break key, Pause) or a step holds it at its
// next statement with the line shown, and a stop ends it there. While held, the call stack
// and watches are read from the held unit's engine. Script errors reach HandleScriptError.
#pragma once

#include <atomic>

#include "quillrun/ScripterProject.h"

class TActiveScriptEngine;

namespace quillrun {

class TActiveScriptProject;
class TAxScripter;

// What a unit's engine asks at each statement: the project's pause request becomes a step
// stop, a breakpoint or the run-to target of the unit's line stops it too, and a pause
// holds the script in the project's pause loop.
class TAxPauseHooks final : public TAbstractDebugObject {
public:
    TAxPauseHooks(TActiveScriptProject* Project, TAxScripter& Unit)
        : FProject(Project)
        , FUnit(Unit) {}
    bool IsStepping() override;
    void SetStepping(bool Stepping) override { FStepping.store(Stepping); }
    bool IsStopRequested() override;
    void Pause(bool Paused) override;
    // The engines count lines from 1.
    bool IsBreakpoint(TDCScripter*, int32_t Line) override;
    void SetCurrentScripter(TDCScripter*) override {}
    void StepOutReached() override {}

private:
    TActiveScriptProject* FProject;
    TAxScripter& FUnit;
    std::atomic<bool> FStepping{false};
};

class TAxScripter : public TCustomScripter {
public:
    explicit TAxScripter(TActiveScriptProject* AProject);
    TAxPauseHooks& Hooks() { return FHooks; }

private:
    TAxPauseHooks FHooks;
};

class TActiveScriptProject : public TScripterProject {
public:
    ~TActiveScriptProject() override;
    LongBool CanRunFile(const QString& FileName) override;
    TCustomScripter* CreateScripter(const QString& ScriptName) override;
    // Ends the units' scripts at their next statement; callable from the break key's thread.
    void Terminate() override;
    bool IsPaused() override { return FPausedUnit != nullptr; }
    bool StopRequested() const { return FStopRequested.load(); }
    // Shows where the unit's script stands and holds it until the user goes on or stops.
    void PausedAt(TAxScripter& Unit);
    void Stop() override;
    // A unit whose language has no engine here ends the run with the reason shown.
    QVariant Run() override;
    QVariant RunPrepared() override;
    LongBool Compile() override;

    // ---- IScriptDebugging: the call stack and watches of the held unit (nothing outside a
    // pause); a step into pauses at the next statement, a step over at the next one of this
    // routine or its callers; a run to the cursor runs until the unit's line (the next stop
    // wherever it is takes the target away).
    void GetCallStack(const InterfacePtr<IInterface>& Receiver) override;
    QString Evaluate(const QString& Expression, int32_t Flags) override;
    void Pause() override { RequestPause(); }
    void RunToCursor(const QString& UnitName, int32_t Line) override;
    void StepInto() override { Step(false); }
    void StepOver() override { Step(true); }

    // Whether the unit's 0-based line stops the run: an enabled breakpoint or the target.
    bool StopsAt(const TAxScripter& Unit, int32_t Line);

private:
    void Step(bool Over);
    TActiveScriptEngine* PausedEngine() const;
    template <class R, class F> R Running(F&& Run);
    std::atomic<bool> FStopRequested{false};
    TAxScripter* FPausedUnit = nullptr;
    TAxScripter* FRunToUnit = nullptr;
    int32_t FRunToLine = -1;
};

class TVBScriptProject : public TActiveScriptProject {};
class TJavaScriptProject : public TActiveScriptProject {};

// Registers the kinds for ".vbs" and ".js" and their languages; once per process.
void RegisterActiveScriptProjects();

} // namespace quillrun
