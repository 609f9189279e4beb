// TCLProject: the project kind of ".tcl" files. The one module is evaluated as a whole in an
// interpreter of the project's own; what it prints goes to the workspace's output panel, one
// panel line a printed line, and its command RunProcess runs a server process of the host.
// There is no debugging, no start procedure and no syntax check before the run; the break
// key (or Pause) holds the evaluation between two commands in the debugger's pause loop,
// from which it goes on or stops.
#pragma once

#include "quillrun/ScriptProject.h"

struct Tcl_Interp;

namespace quillrun {

class TTCLProject : public TInterfacedExtends<TScriptProject, IAddModuleImpl> {
public:
    // Loads the library when no project did before; raises "Unable to load Tcl Library".
    TTCLProject();
    ~TTCLProject() override;

    // One module only: a second is "This project supports only one module.".
    void AddModule(const QString& FileName, const QString& ScriptText) override;
    void DocumentRenamed(const QString& OldName, const QString& NewName) override;
    // Evaluates the module; an error is reported at its 0-based line, column 0. Every run
    // uses the same interpreter, so what an earlier run defined stays defined.
    // While the evaluation is held, it goes on instead.
    QVariant Run() override;
    // Ends the evaluation at its next time check (within 50 ms); `catch` cannot hold it.
    void Stop() override { FStopRequested = true; }
    LongBool Compile() override { return -1; }
    const QString& ModuleName() const { return FModuleName; }

private:
    // The time limit's handler: keeps the program responsive and, unless stopped, moves the
    // limit on.
    static void LimitReached(void* Project, Tcl_Interp* Interp);
    void MoveLimitOn();

    Tcl_Interp* FInterpreter = nullptr;
    bool FStopRequested = false;
    bool FHeld = false;
    QString FModuleName;
    QByteArray FSource;
};

void RegisterTclProject();

} // namespace quillrun
