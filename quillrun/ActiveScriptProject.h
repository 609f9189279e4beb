// The VBScript and JScript project kinds (".vbs", ".js"): scripter projects whose units run
// on the engine-hosted runners, each unit in the engine of its own extension, so one project
// may hold units of both languages. There is no script debugger for these engines here: no
// breakpoints or run-to target are applied, script errors reach HandleScriptError; a pause
// (the break key, Pause, a step) holds the script at its next statement with the line shown,
// and a stop ends it at its next statement.
#pragma once

#include <atomic>

#include "quillrun/ScripterProject.h"

namespace quillrun {

class TActiveScriptProject;
class TAxScripter;

// What a unit's engine asks at each statement: the project's pause request becomes a step
// stop, and a pause holds the script in the project's pause loop.
class TAxPauseHooks final : public TAbstractDebugObject {
public:
    TAxPauseHooks(TActiveScriptProject* Project, TAxScripter& Unit)
        : FProject(Project)
        , FUnit(Unit) {}
    bool IsStepping() override;
    void SetStepping(bool Stepping) override { FStepping.store(Stepping); }
    bool IsStopRequested() override;
    void Pause(bool Paused) override;
    bool IsBreakpoint(TDCScripter*, int32_t) override { return false; }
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

    // ---- IScriptDebugging, without a script debugger: nothing to show or evaluate; a step
    // goes on to the next statement (a step over does not skip calls) and a run to the cursor
    // runs on.
    void GetCallStack(const InterfacePtr<IInterface>&) override {}
    QString Evaluate(const QString&, int32_t) override { return QString(); }
    void Pause() override { RequestPause(); }
    void RunToCursor(const QString& UnitName, int32_t Line) override;
    void StepInto() override { Step(); }
    void StepOver() override { Step(); }

private:
    void Step();
    template <class R, class F> R Running(F&& Run);
    std::atomic<bool> FStopRequested{false};
    TAxScripter* FPausedUnit = nullptr;
};

class TVBScriptProject : public TActiveScriptProject {};
class TJavaScriptProject : public TActiveScriptProject {};

// Registers the kinds for ".vbs" and ".js" and their languages; once per process.
void RegisterActiveScriptProjects();

} // namespace quillrun
