// The VBScript and JScript project kinds (".vbs", ".js"): scripter projects whose units run
// on the engine-hosted runners, each unit in the engine of its own extension, so one project
// may hold units of both languages. There is no script debugger for these engines here: no
// breakpoints or run-to target are applied, script errors reach HandleScriptError, and a
// stop ends the running script at its next statement.
#pragma once

#include "quillrun/ScripterProject.h"

namespace quillrun {

class TAxScripter : public TCustomScripter {
public:
    using TCustomScripter::TCustomScripter;
};

class TActiveScriptProject : public TScripterProject {
public:
    ~TActiveScriptProject() override;
    LongBool CanRunFile(const QString& FileName) override;
    TCustomScripter* CreateScripter(const QString& ScriptName) override;
    // Ends the units' scripts at their next statement; callable from the break key's thread.
    void Terminate() override;
    bool IsPaused() override { return false; }
    void Stop() override;
    // A unit whose language has no engine here ends the run with the reason shown.
    QVariant Run() override;
    QVariant RunPrepared() override;
    LongBool Compile() override;

    // ---- IScriptDebugging, without a script debugger: nothing to show or evaluate, and a
    // step or a run to the cursor runs the project through.
    void GetCallStack(const InterfacePtr<IInterface>&) override {}
    QString Evaluate(const QString&, int32_t) override { return QString(); }
    void Pause() override { RequestPause(); }
    void RunToCursor(const QString& UnitName, int32_t Line) override;
    void StepInto() override { RunMain(false); }
    void StepOver() override { RunMain(false); }
};

class TVBScriptProject : public TActiveScriptProject {};
class TJavaScriptProject : public TActiveScriptProject {};

// Registers the kinds for ".vbs" and ".js" and their languages; once per process.
void RegisterActiveScriptProjects();

} // namespace quillrun
