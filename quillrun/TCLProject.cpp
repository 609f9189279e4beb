#include "quillrun/TCLProject.h"

#include "quillrun/TclApi.h"
#include "rtl/workspace/RT_Workspace.h"

namespace quillrun {

namespace {

constexpr int cTclOk = 0;
constexpr int cTclReturn = 2;
constexpr int cTclBreak = 3;
constexpr int cTclContinue = 4;

// One printed line: its line end goes, the rest becomes a line of the output panel.
void WriteOutputLine(const QByteArray& Bytes) {
    QByteArray line = Bytes;
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
        workspace->DM_AddOutputLine(line.data(), false);
}

// RunProcess Name ?Parameters?: runs the process and waits for it; without a name it does
// nothing. The answer of the process is not kept, and the command never fails the script.
int RunProcessCommand(void*, Tcl_Interp*, int ArgCount, const char* Args[]) {
    if (ArgCount < 2) return cTclOk;
    QByteArray parameters(ArgCount > 2 ? Args[2] : "");
    const int32_t capacity = int32_t(parameters.size()) + 1;
    SendProcessLauncherMessage(QString::fromUtf8(Args[1]), parameters.data(), capacity, CurrentClientView());
    return cTclOk;
}

} // namespace

TTCLProject::TTCLProject() {
    const TTclApi& api = LoadTclLibrary();
    FInterpreter = api.CreateInterp();
    InstallStdoutChannel();
    api.CreateCommand(FInterpreter, "RunProcess", &RunProcessCommand, this, nullptr);
    api.LimitAddHandler(FInterpreter, cTclLimitTime, &TTCLProject::LimitReached, this, nullptr);
    // The time is looked at every command, so that a Stop ends even a tight loop at once.
    api.LimitSetGranularity(FInterpreter, cTclLimitTime, 1);
}

void TTCLProject::MoveLimitOn() {
    const TTclApi& api = LoadTclLibrary();
    TTclApi::TTime time{};
    api.GetTime(&time);
    time.Usec += 50000;
    time.Sec += time.Usec / 1000000;
    time.Usec %= 1000000;
    api.LimitSetTime(FInterpreter, &time);
}

void TTCLProject::LimitReached(void* Project, Tcl_Interp*) {
    auto* project = static_cast<TTCLProject*>(Project);
    project->HandleEventsWhenDue();
    if (project->PauseRequested() && !project->FHeld && !project->FStopRequested) {
        project->ClearPauseRequest();
        project->FHeld = true;
        project->WaitWhilePaused();
        project->FHeld = false;
    }
    if (!project->FStopRequested) project->MoveLimitOn();
}

TTCLProject::~TTCLProject() {
    if (FInterpreter) LoadTclLibrary().DeleteInterp(FInterpreter);
}

void TTCLProject::AddModule(const QString& FileName, const QString& ScriptText) {
    if (!FModuleName.isEmpty()) throw Exception(QStringLiteral("This project supports only one module."));
    FSource = ScriptText.toUtf8();
    FModuleName = FileName;
}

void TTCLProject::DocumentRenamed(const QString& OldName, const QString& NewName) {
    TScriptProject::DocumentRenamed(OldName, NewName);
    if (FModuleName == OldName) FModuleName = NewName;
}

QVariant TTCLProject::Run() {
    if (FHeld) return QVariant();
    struct TFinish {
        TTCLProject* P;
        ~TFinish() { P->Finish(); }
    } finish{this};
    Reset();
    const TTclApi& api = LoadTclLibrary();
    SetTclOutputHandler(&WriteOutputLine);
    FStopRequested = false;
    api.LimitTypeReset(FInterpreter, cTclLimitTime);
    MoveLimitOn();
    api.LimitTypeSet(FInterpreter, cTclLimitTime);
    const int code = api.Eval(FInterpreter, FSource.constData());
    // A later run of the same interpreter starts without the spent limit.
    api.LimitTypeReset(FInterpreter, cTclLimitTime);
    FlushStdoutChannel();
    if (FStopRequested) return QVariant(); // stopped by the user: no error to report
    // A top-level return ends the script as it should; an error, or a break or continue that
    // found no loop, is reported where it happened.
    if (code != cTclOk && code != cTclReturn) {
        const int line = api.GetErrorLine(FInterpreter);
        QString message = QString::fromUtf8(api.GetStringResult(FInterpreter));
        if (message.isEmpty() && (code == cTclBreak || code == cTclContinue))
            message = QStringLiteral("invoked \"%1\" outside of a loop")
                          .arg(code == cTclBreak ? QStringLiteral("break") : QStringLiteral("continue"));
        if (!ReportRuntimeError(QString(), FModuleName, line - 1, 0, message))
            ShowErrorMessage(FModuleName, line - 1, 0, false, message);
    }
    return QVariant();
}

void RegisterTclProject() {
    static const bool registered = [] {
        RegisterScriptProjectClass(QStringLiteral(".tcl"), [] {
            return InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(new TTCLProject));
        });
        return true;
    }();
    (void)registered;
}

} // namespace quillrun
