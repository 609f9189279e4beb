// EnableBasicProject: the project kind of ".bas" files. Its one module runs in the engine
// context of a TEnable, which first gets the declarations of the application functions (the
// client routines scripts may call). The project runs the program a statement at a time
// with the engine's step entry points and decides before each statement whether to stop,
// so breakpoints, run to cursor, pause and stepping work through the debugger.
//
// A run always makes progress or ends: without the engine the run ends at once with a
// message, a step that leaves the engine's status non-zero ends it, and a stop whose
// position cannot be shown never holds the run on its line.
#pragma once

#include <memory>

#include "quillrun/Enable.h"
#include "quillrun/ScriptProject.h"

namespace quillrun {

// Shown when a ".bas" file is run without the engine library.
inline constexpr const char* cEnableEngineMissing =
    "The EnableBasic engine cannot be started: its library Enable32.so was not found.";

class TEnableBasicProject : public TInterfacedExtends<TScriptProject, IScriptDebuggingImpl, IAddModuleImpl> {
public:
    TEnableBasicProject();
    ~TEnableBasicProject() override;

    // One module only: a second is "This project supports only one module.".
    void AddModule(const QString& FileName, const QString& ScriptText) override;
    void DocumentRenamed(const QString& OldName, const QString& NewName) override;
    void Finish() override;
    QVariant Run() override;
    void Stop() override { FStopRequested = true; }
    LongBool Compile() override;

    // IScriptDebugging
    void GetCallStack(const InterfacePtr<IInterface>&) override {}
    QString Evaluate(const QString& Expression, int32_t Flags) override;
    void Pause() override { FBreakAtNext = true; }
    void RunToCursor(const QString& UnitName, int32_t Line) override;
    void StepInto() override { Step(cStepInto); }
    void StepOver() override { Step(cStepOver); }
    void SetBreakPoints(const InterfacePtr<IBreakPoints>& BreakPoints) override {
        FBreakPoints = BreakPoints;
    }

    TEnable& Engine() { return *FEngine; }
    const QString& ModuleName() const { return FModuleName; }

private:
    enum TRunState : uint8_t { cIdle, cRunning, cStepInto, cStepOver };
    void Step(TRunState Asked);
    QVariant ExecuteProgram();
    bool ShouldStop(int32_t Line);
    void PauseAt(int32_t Line);
    void RunErrorFound(const TEnOutputInfo& Info);
    void SyntaxErrorFound(const TEnOutputInfo& Info);
    // An error raised by an application function during the last engine call.
    bool ReportApplicationError(int32_t Line);

    InterfacePtr<IBreakPoints> FBreakPoints;
    bool FBreakAtNext = false;
    bool FStopRequested = false;
    std::unique_ptr<TEnable> FEngine;
    QString FModuleName;
    TRunState FRunState = cIdle;
    int32_t FRunToLine = -1;
    bool FCompileOk = true;
};

// The declarations of the application functions that every context gets before the source.
QString EnableApplicationDeclarations();

void RegisterEnableBasicProject();

} // namespace quillrun
