#include "quillrun/Debugger.h"

#include <QApplication>
#include <QEventLoop>

#include "quillrun/Form_ScriptRunning.h"

#include "quillrun/ScriptUtils.h"
#include "quillrun/ServiceThread.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/RT_QuillrunNotifications.h"
#include "rtl/script/DCEvents.h"

namespace quillrun {

namespace {
const QString cEditorServer = QStringLiteral("EditScript");
const QString cTextEditorServer = QStringLiteral("TEXTEDIT");
} // namespace

// ---- TDebuggerUI

InterfacePtr<IScriptEditorDebug> TDebuggerUI::GetEditorDebug(bool StartServer) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    // The script editor, else the program's text editor, which shows scripts as well.
    for (const QString& server : {cEditorServer, cTextEditorServer}) {
        if (StartServer) client->StartServer(server);
        const InterfacePtr<IServerModule> module = client->GetServerModuleByName(server);
        InterfacePtr<IScriptEditorDebug> debug;
        if (module && Supports(module, debug)) return debug;
    }
    return nullptr;
}

bool TDebuggerUI::ShowExecutionPoint(const QString& UnitFileName, int32_t Line) {
    const InterfacePtr<IScriptEditorDebug> debug = GetEditorDebug(true);
    return debug && debug->ShowExecutionPoint(UnitFileName, Line) != 0;
}

bool TDebuggerUI::ShowErrorPosition(const QString& UnitFileName, int32_t Line, int32_t Column) {
    const InterfacePtr<IScriptEditorDebug> debug = GetEditorDebug(true);
    return debug && debug->ShowErrorPosition(UnitFileName, Line, Column) != 0;
}

void TDebuggerUI::HideDebugMarks() {
    if (const InterfacePtr<IScriptEditorDebug> debug = GetEditorDebug(false)) {
        debug->HideErrorPosition();
        debug->HideExecutionPoint();
    }
}

void TDebuggerUI::DebugStateChanged() {
    if (const InterfacePtr<IScriptEditorDebug> debug = GetEditorDebug(false)) debug->UpdateDebugState();
}

// ---- TDebugger

TDebugger::TDebugger() = default;

TDebugger::~TDebugger() {
    FRunningBar.reset();
    ReleaseBreakKey();
    StopServiceThread();
}

void TDebugger::SetProject(const InterfacePtr<IInterface>& AProject) {
    if (AProject.Get() == FProject.Get()) return;
    if (AProject && FProject) RaiseInternalError(QStringLiteral("TDebugger.SetProject"));
    SetState(cDebuggerState_Stopped);
    FProject = AProject;
}

InterfacePtr<IScriptDebugging> TDebugger::Debugging() const {
    InterfacePtr<IScriptDebugging> debugging;
    if (FProject && Supports(FProject, debugging)) return debugging;
    return nullptr;
}

void TDebugger::ArmBreakKey() {
    IPauseRequest* request = nullptr;
    InterfacePtr<IPauseRequest> pause;
    if (FProject && Supports(FProject, pause)) request = pause.Get();
    if (!request) return;
    RegisterBreakHotKey(static_cast<std::atomic<bool>*>(request->PauseRequestFlag()));
    FKeyArmed = true;
}

void TDebugger::ReleaseBreakKey() {
    if (!FKeyArmed) return;
    // The key is given up before the project can go, so the thread never sees a flag die.
    UnregisterBreakHotKey();
    FKeyArmed = false;
}

void TDebugger::SetState(uint8_t NewState) {
    const uint8_t old = FState;
    if (NewState == old) return;
    if ((old == cDebuggerState_Paused && NewState < cDebuggerState_Paused) ||
        (old <= cDebuggerState_Stopped && NewState == cDebuggerState_Running))
        FDebuggerUI.HideDebugMarks();
    FState = NewState;
    if (NewState == cDebuggerState_Running) {
        StartServiceThread();
        ArmBreakKey();
    } else {
        if (NewState == cDebuggerState_Paused ||
            (old == cDebuggerState_Running && NewState == cDebuggerState_Stopped))
            ReleaseBreakKey();
        if (NewState == cDebuggerState_Idle) {
            ReleaseBreakKey();
            StopServiceThread();
        }
    }
    if (old == cDebuggerState_Paused && FPauseLoop) FPauseLoop->quit();
    UpdateRunningBar();
    FDebuggerUI.DebugStateChanged();
}

TScriptRunningBar* TDebugger::RunningBar() const {
    return FRunningBar && FRunningBar->isVisible() ? FRunningBar.get() : nullptr;
}

void TDebugger::UpdateRunningBar() {
    const bool running = FState == cDebuggerState_Running || FState == cDebuggerState_Paused;
    if (!running) {
        if (FRunningBar) FRunningBar->hide();
        return;
    }
    // Only a program with windows shows one.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (!FRunningBar) FRunningBar = std::make_unique<TScriptRunningBar>([this] { Stop(); });
    InterfacePtr<IBasicScriptProject> project;
    const QString file = FProject && Supports(FProject, project) ? project->GetFileName() : QString();
    FRunningBar->ShowFor(FRunningItem, file, FState == cDebuggerState_Paused);
}

void TDebugger::GetCallStack(const InterfacePtr<IInterface>& Receiver) {
    if (const InterfacePtr<IScriptDebugging> debugging = Debugging()) debugging->GetCallStack(Receiver);
}

QString TDebugger::Evaluate(const QString& Expression, int32_t Flags) {
    const InterfacePtr<IScriptDebugging> debugging = Debugging();
    return debugging ? debugging->Evaluate(Expression, Flags) : QString();
}

void TDebugger::Pause() {
    if (FState != cDebuggerState_Stopped && FState != cDebuggerState_Running) return;
    if (const InterfacePtr<IScriptDebugging> debugging = Debugging()) debugging->Pause();
}

QVariant TDebugger::Run() {
    InterfacePtr<IBasicScriptProject> project;
    if (FState == cDebuggerState_Running || !FProject || !Supports(FProject, project)) return QVariant();
    SetState(cDebuggerState_Running);
    return project->Run();
}

QVariant TDebugger::RunPrepared() {
    InterfacePtr<IBasicScriptProject> project;
    if (FState == cDebuggerState_Running || !FProject || !Supports(FProject, project)) return QVariant();
    SetState(cDebuggerState_Running);
    return project->RunPrepared();
}

void TDebugger::RunToCursor(const QString& UnitName, int32_t Line) {
    if (FState == cDebuggerState_Running) return;
    if (const InterfacePtr<IScriptDebugging> debugging = Debugging()) {
        SetState(cDebuggerState_Running);
        debugging->RunToCursor(UnitName, Line);
    }
}

void TDebugger::StepInto() {
    if (FState == cDebuggerState_Running) return;
    if (const InterfacePtr<IScriptDebugging> debugging = Debugging()) {
        SetState(cDebuggerState_Running);
        debugging->StepInto();
    }
}

void TDebugger::StepOver() {
    if (FState == cDebuggerState_Running) return;
    if (const InterfacePtr<IScriptDebugging> debugging = Debugging()) {
        SetState(cDebuggerState_Running);
        debugging->StepOver();
    }
}

void TDebugger::Stop() {
    if (FState != cDebuggerState_Running && FState != cDebuggerState_Paused) return;
    InterfacePtr<IBasicScriptProject> project;
    if (!FProject || !Supports(FProject, project)) return;
    SetState(cDebuggerState_Stopped);
    project->Stop();
    if (const InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(
            InterfacePtr<ISystemNotification>(new TSystemNotification(cScriptStopRequestedCode)));
}

LongBool TDebugger::ShowExecutionPoint(const QString&, const QString& UnitFileName, int32_t Line) {
    return FDebuggerUI.ShowExecutionPoint(UnitFileName, Line) ? -1 : 0;
}

LongBool TDebugger::ShowErrorPosition(const QString&, const QString& UnitFileName, int32_t Line,
                                      int32_t Column, const QString& Message) {
    const bool shown = FDebuggerUI.ShowErrorPosition(UnitFileName, Line, Column);
    if (shown) ShowError(Message);
    return shown ? -1 : 0;
}

void TDebugger::PauseLoop() {
    SetState(cDebuggerState_Paused);
    QEventLoop loop;
    FPauseLoop = &loop;
    // While the run stands still, a click on one of its forms runs no script procedure: the
    // handler would run inside the paused run. The controls' own handlers still run.
    struct TScriptEventsHeld {
        TScriptEventsHeld() { DisableScriptEvents(); }
        ~TScriptEventsHeld() { EnableScriptEvents(); }
    } held;
    // A command that came in while entering (a nested event) may have left the state already.
    if (FState == cDebuggerState_Paused) loop.exec();
    FPauseLoop = nullptr;
}

} // namespace quillrun
