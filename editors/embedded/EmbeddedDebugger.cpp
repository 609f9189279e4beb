/*
 * Drives one debug session on a board processor: builds and downloads the program, keeps the
 * core's soft breakpoints in line with the user's, and follows the core by polling. Run, reset and
 * most steps end in RunCore, which starts the timer; WatchCore then sees the core paused and hands
 * over to Stopped, which settles the breakpoints and tells the editor and the monitors. A session
 * exists while FDeviceId is set. FPlaced records the addresses the core has accepted, and FRunning
 * is the state last seen, not a question to the core.
 */
#include "editors/embedded/EmbeddedDebugger.h"

#include <QDateTime>
#include <QFileInfo>

#include "editors/embedded/KitwardenToolchain.h"
#include "editors/embedded/LineTable.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/idl/RT_Quillrun.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace kitwarden {

namespace {

const QString cCaption = QStringLiteral("Debug");
// The text editor shows the stopped line; it answers the script editor's debug face.
const QString cTextEditorServer = QStringLiteral("TEXTEDIT");

// Starts the text editor's server before asking for it, so the module can be found even when no
// text was opened yet. The result is nil without a client, a module or the debug face, and callers
// must test it.
InterfacePtr<IScriptEditorDebug> EditorDebug() {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    client->StartServer(cTextEditorServer);
    InterfacePtr<IScriptEditorDebug> debug;
    const InterfacePtr<IServerModule> module = client->GetServerModuleByName(cTextEditorServer);
    return module && Supports(module, debug) ? debug : nullptr;
}

// Relative paths are resolved against the current directory and case is ignored; symbolic links
// are not followed, so two names of one file through a link count as different.
bool SameFile(const QString& A, const QString& B) {
    return QFileInfo(A).absoluteFilePath().compare(QFileInfo(B).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

// A program that a build must make again: missing, or older than one of its sources.
bool ProgramIsStale(IProject& AProject, const QString& AProgram) {
    const QFileInfo program(AProgram);
    if (!program.isFile()) return true;
    for (int32_t i = 0, n = AProject.DM_LogicalDocumentCount(); i < n; ++i)
        if (const InterfacePtr<IDocument> document = AProject.DM_LogicalDocuments(i)) {
            // Document paths may carry backslashes, which are turned so that the file is found on
            // other platforms too. A source that is not on disk has no time to compare and is
            // passed over; equal times count as up to date.
            const QFileInfo source(QString(document->DM_FullPath()).replace(u'\\', u'/'));
            if (source.isFile() && source.lastModified() > program.lastModified()) return true;
        }
    return false;
}

} // namespace

TEmbeddedDebugger::TEmbeddedDebugger() {
    // The core runs on its own; its state is looked at while it runs.
    FWatch.setInterval(20);
    // The timer is a member, so its connection ends with this object and the captured pointer
    // cannot outlive it. It does not tick until RunCore starts it.
    QObject::connect(&FWatch, &QTimer::timeout, [this] { WatchCore(); });
}

TEmbeddedDebugger::~TEmbeddedDebugger() {
    FWatch.stop();
}

// What the action did before it threw stays done. Cleanup that must happen in either case
// therefore belongs after the guarded call, as in EndSession.
template <class F> void TEmbeddedDebugger::Guarded(const QString& ACaption, F AAction) {
    try {
        AAction();
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()), ACaption);
    }
}

bool TEmbeddedDebugger::SessionRuns(const QString& AProjectPath, const QString& ADeviceId) const {
    return SessionRuns() && (AProjectPath.isEmpty() || SameFile(AProjectPath, FProjectPath)) &&
           (ADeviceId.isEmpty() || ADeviceId == FDeviceId);
}

// The device is looked up anew at each call instead of being kept, because it can leave the board
// while the session still stands. Callers that can go on without it use this; NeedDevice turns nil
// into a message.
IKorvoDevice* TEmbeddedDebugger::Device() const {
    if (FDeviceId.isEmpty()) return nullptr;
    const InterfacePtr<IKorvoWorkbench> workbench = GetKorvoWorkbench();
    const InterfacePtr<IDeviceLink> link =
        workbench ? workbench->GetProcessorDeviceFromDeviceId(FDeviceId) : nullptr;
    return link ? link->GetKorvoDevice().Get() : nullptr;
}

IKorvoDevice& TEmbeddedDebugger::NeedDevice() const {
    if (FDeviceId.isEmpty())
        throw Exception(QStringLiteral("No debug session runs: choose Debug on the processor in the "
                                       "devices view to start one"));
    IKorvoDevice* device = Device();
    if (!device)
        throw Exception(QStringLiteral("The processor %1 of the debug session is no longer on the board: "
                                       "End Debug, go live and start the session again")
                            .arg(FDeviceId));
    return *device;
}

int32_t TEmbeddedDebugger::ProgramSpace() const {
    IKorvoDriver* driver = NeedDevice().KorvoDriver().Get();
    return driver ? driver->GetMemorySpace_Program() : 0;
}

uint64_t TEmbeddedDebugger::ProgramCounter() const {
    const InterfacePtr<IProcessorRegister> pc = NeedDevice().GetProcessorRegister_PC();
    if (!pc) throw Exception(QStringLiteral("The processor has no program counter to follow"));
    return pc->GetValue();
}

// The checks, the build, the line table and the download all come before the session's fields are
// set, so a failure in them leaves no session half begun. A session that ran before has already
// ended by then.
void TEmbeddedDebugger::StartSession(const QString& AProjectPath, const QString& ADeviceId) {
    Guarded(QStringLiteral("Start Debugging"), [&] {
        if (SessionRuns()) EndSession();
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        const InterfacePtr<IProject> project =
            workspace ? workspace->DM_GetProjectFromPath(AProjectPath) : nullptr;
        if (!project)
            throw Exception(
                QStringLiteral("%1 cannot be debugged: it is not open in the workspace").arg(AProjectPath));
        const InterfacePtr<IKorvoWorkbench> workbench = GetKorvoWorkbench();
        const InterfacePtr<IDeviceLink> link =
            workbench ? workbench->GetProcessorDeviceFromDeviceId(ADeviceId) : nullptr;
        if (!link || !link->GetKorvoDevice())
            throw Exception(QStringLiteral("The processor to debug %1 on is not on the board: go live in "
                                           "the devices view and choose Debug on the processor")
                                .arg(QFileInfo(AProjectPath).fileName()));

        const QString program = LinkedProgramOf(*project);
        // The build runs only for a stale program. A build that reports success but leaves no
        // program file is treated as failed as well.
        if (ProgramIsStale(*project, program) && (!project->DM_Compile() || !QFileInfo(program).isFile()))
            throw Exception(QStringLiteral("%1 did not build, so it cannot be debugged: the Messages panel "
                                           "says why")
                                .arg(QFileInfo(AProjectPath).fileName()));
        // The table is read before the download, so an error raised while reading it leaves the
        // processor untouched. The file's ending picks the reader: .cdb goes to the SDCC one,
        // anything else is read as ELF.
        auto table = std::make_unique<TLineTable>(
            program.endsWith(QLatin1String(".cdb"))
                ? TLineTable::FromSdccDebugFile(program, QFileInfo(AProjectPath).path())
                : TLineTable::FromElfFile(program));

        const InterfacePtr<IProcessFlow> download = link->DownloadFlow();
        if (!download)
            throw Exception(QStringLiteral("The processor has no download stage for %1: link the project to "
                                           "it in the devices view")
                                .arg(QFileInfo(AProjectPath).fileName()));
        // The outcome is read from the flow right after Run, so an earlier success is cleared
        // first and cannot pass for this run's.
        download->ClearLastRunResult();
        download->Run(workbench->ProcessFlowRunner());
        if (download->LastRunResult() != eFlowRun_Success)
            throw Exception(QStringLiteral("The download of %1 to the processor failed: the Messages panel "
                                           "says why")
                                .arg(QFileInfo(AProjectPath).fileName()));

        // From here on SessionRuns is true, which NeedDevice and PlaceBreakpoints depend on. The
        // table must be in place as well, since WantedBreakpoints looks up addresses in it.
        FProjectPath = AProjectPath;
        FDeviceId = ADeviceId;
        FTable = std::move(table);
        const TLineTable::TFunction* main = FTable->FindFunction(QStringLiteral("main"));
        FTemporaries = {main ? main->Low : FTable->Entry()};

        IKorvoDevice& device = NeedDevice();
        if (device.ProcessorIsRunning()) device.PauseProcessor();
        PlaceBreakpoints();
        device.ResetProcessor();
        // The debugger panel shows the processor's registers, memory and disassembly.
        QByteArray panel =
            (QStringLiteral("ObjectKind=Panel|Action=Show|Id=KorvoDebugger") + ADeviceId).toUtf8();
        // The message is handed over as a raw buffer with its length, and the closing zero is
        // counted in that length.
        panel.append('\0');
        SendProcessMessage(QStringLiteral("Client:CustomizeResources"), panel.data(), int32_t(panel.size()),
                           nullptr);
        RunCore(false);
    });
}

// May be called with no session, where it just clears the fields again. The core is dealt with
// first, because Device finds it through FDeviceId; the fields are cleared outside the guarded
// part, so the session ends even when the core raises an error.
void TEmbeddedDebugger::EndSession() {
    FWatch.stop();
    if (SessionRuns()) {
        Guarded(QStringLiteral("End Debugging"), [&] {
            FTemporaries.clear();
            FLifted.reset();
            RemovePlacedBreakpoints();
            // The program goes on running, as after a download.
            if (IKorvoDevice* device = Device(); device && !device->ProcessorIsRunning())
                device->ContinueProcessor();
        });
    }
    FPlaced.clear();
    FProjectPath.clear();
    FDeviceId.clear();
    FTable.reset();
    FRunning = false;
    HideStop();
    TellStateChanged();
}

// The answer comes from FRunning, so a core that has just stopped still counts as executing until
// WatchCore looks at it, about one timer interval later.
TDebuggerState TEmbeddedDebugger::State() {
    if (!SessionRuns()) return eDSDisabled;
    return FRunning ? eDSExecuting : eDSReady;
}

QString TEmbeddedDebugger::CurrentSourceFullPath() {
    QString file;
    int32_t line = 0;
    return Execution_GetExectionPoint(file, line) ? file : QString();
}

// Built from the enabled breakpoints and the temporaries, with the lifted address taken out last
// so that it wins over both. With statements of a breakpoint's line at 0x200 and 0x240, a
// temporary at 0x210 and 0x200 lifted, the result is 0x210 and 0x240. Two breakpoints that share
// an address yield it once.
std::set<uint64_t> TEmbeddedDebugger::WantedBreakpoints() {
    std::set<uint64_t> wanted;
    if (!FTable) return wanted;
    for (int32_t i = 0, n = BreakPoint_Count(); i < n; ++i) {
        const InterfacePtr<IBreakpoint> point = BreakPoint_At(i);
        if (!point->GetEnabled()) continue;
        for (uint64_t address : FTable->StatementsOf(point->GetFileName(), point->GetLine()))
            wanted.insert(address);
    }
    wanted.insert(FTemporaries.begin(), FTemporaries.end());
    if (FLifted) wanted.erase(*FLifted);
    return wanted;
}

// Brings the core from FPlaced to the wanted set by touching only the differences: with 0x100 and
// 0x120 placed and 0x120 and 0x140 wanted, 0x100 is removed and 0x140 added. Does nothing without
// a session, so breakpoints can be edited at any time.
void TEmbeddedDebugger::PlaceBreakpoints() {
    if (!SessionRuns()) return;
    IKorvoDevice& device = NeedDevice();
    const int32_t space = ProgramSpace();
    const std::set<uint64_t> wanted = WantedBreakpoints();
    // Memory is written while the core is held.
    const bool held = device.ProcessorIsRunning();
    if (held) device.TemporarySuspend();
    for (auto at = FPlaced.begin(); at != FPlaced.end();)
        if (!wanted.count(*at)) {
            device.RemoveSoftBreakpoint(space, int64_t(*at));
            at = FPlaced.erase(at);
        } else {
            ++at;
        }
    QStringList refused;
    for (uint64_t address : wanted) {
        if (FPlaced.count(address)) continue;
        const InterfacePtr<ISoftBreakpoint> breakpoint = device.AddSoftBreakpoint(space, int64_t(address));
        if (breakpoint && breakpoint->Enable())
            FPlaced.insert(address);
        else
            refused << QStringLiteral("0x%1").arg(address, 0, 16);
    }
    // The core goes on before the refusal is raised; thrown earlier, the exception would leave it
    // suspended. Refused addresses are not in FPlaced, so the next call tries them again while
    // they are wanted.
    if (held) device.ContinueFromTemporarySuspend();
    if (!refused.isEmpty())
        throw Exception(QStringLiteral("The processor took no breakpoint at %1: it has no room for more, "
                                       "or no program memory there")
                            .arg(refused.join(QStringLiteral(", "))));
}

// When the processor has left the board there is nothing to take out, and the addresses are just
// forgotten.
void TEmbeddedDebugger::RemovePlacedBreakpoints() {
    if (IKorvoDevice* device = Device()) {
        const int32_t space = ProgramSpace();
        for (uint64_t address : FPlaced)
            device->RemoveSoftBreakpoint(space, int64_t(address));
    }
    FPlaced.clear();
}

void TEmbeddedDebugger::StepInstruction() {
    IKorvoDevice& device = NeedDevice();
    const uint64_t pc = ProgramCounter();
    if (!FPlaced.count(pc)) {
        device.SingleStepProcessor();
        return;
    }
    // A core does not step over a breakpoint it stands on: the instruction is put back for
    // the step, and the breakpoint after it.
    const int32_t space = ProgramSpace();
    device.RemoveSoftBreakpoint(space, int64_t(pc));
    // FPlaced follows the core at each stage. If the step or the placing afterwards fails, the
    // address is not recorded as placed, and the next PlaceBreakpoints puts it back if it is still
    // wanted.
    FPlaced.erase(pc);
    device.SingleStepProcessor();
    const InterfacePtr<ISoftBreakpoint> again = device.AddSoftBreakpoint(space, int64_t(pc));
    if (!again || !again->Enable())
        throw Exception(
            QStringLiteral("The processor took the breakpoint at 0x%1 back no more").arg(pc, 0, 16));
    FPlaced.insert(pc);
}

void TEmbeddedDebugger::RunCore(bool AStepOff) {
    IKorvoDevice& device = NeedDevice();
    HideStop();
    // A step first takes the core off a breakpoint it stands on.
    if (AStepOff && !device.ProcessorIsReset()) StepInstruction();
    // The step may have landed on the next breakpoint, or a reset may have left the core on the
    // temporary one. Continuing would run past that stop, so the core stays paused and the
    // WatchCore call below reports it at once.
    if (!device.ProcessorIsPaused() || !FPlaced.count(ProgramCounter())) device.ContinueProcessor();
    FRunning = true;
    FWatch.start();
    TellStateChanged();
    WatchCore();
}

void TEmbeddedDebugger::WatchCore() {
    // Guards against a tick that arrives after the stop was already handled, which would otherwise
    // report it twice.
    if (!FRunning) {
        FWatch.stop();
        return;
    }
    IKorvoDevice* device = Device();
    // The processor left the board while running. Only the running state ends; FDeviceId stays, so
    // the next command gets NeedDevice's message telling the user to end the session.
    if (!device) {
        FWatch.stop();
        FRunning = false;
        TellStateChanged();
        return;
    }
    if (device->ProcessorIsPaused()) Stopped();
}

void TEmbeddedDebugger::Stopped() {
    FWatch.stop();
    // Must be cleared before ShowStop, since Execution_GetExectionPoint gives no position while
    // FRunning is set and the editor would hide the line instead of showing it.
    FRunning = false;
    // Temporaries and the lifted address serve one run. Emptying them first lets PlaceBreakpoints
    // remove the former and put back the user's breakpoint at the latter; a refusal is shown, but
    // the stop is still reported.
    if (!FTemporaries.empty() || FLifted) {
        FTemporaries.clear();
        FLifted.reset();
        Guarded(cCaption, [&] { PlaceBreakpoints(); });
    }
    ShowStop();
    TellStateChanged();
    TellProcessorStopped();
}

void TEmbeddedDebugger::Execution_Run() {
    Guarded(cCaption, [&] {
        if (FRunning) return;
        NeedDevice();
        RunCore(true);
    });
}

void TEmbeddedDebugger::Execution_Break() {
    Guarded(cCaption, [&] {
        IKorvoDevice& device = NeedDevice();
        if (!FRunning) return;
        device.PauseProcessor();
        // Reports the pause now rather than at the next tick. If the core does not read as paused
        // yet, the timer is still running and finds it later.
        WatchCore();
    });
}

void TEmbeddedDebugger::Execution_Reset() {
    Guarded(cCaption, [&] {
        IKorvoDevice& device = NeedDevice();
        // The watch rests during the reset, so that no tick takes the pause made here for a stop
        // to report. RunCore starts it again.
        FWatch.stop();
        if (device.ProcessorIsRunning()) device.PauseProcessor();
        device.ResetProcessor();
        const TLineTable::TFunction* main = FTable->FindFunction(QStringLiteral("main"));
        FTemporaries = {main ? main->Low : FTable->Entry()};
        PlaceBreakpoints();
        RunCore(false);
    });
}

void TEmbeddedDebugger::Step(bool AOver) {
    Guarded(cCaption, [&] {
        IKorvoDevice& device = NeedDevice();
        if (FRunning) throw Exception(QStringLiteral("The processor is running: Pause it before a step"));
        const uint64_t start = ProgramCounter();
        QString file, nowFile;
        int32_t line = 0, nowLine = 0;
        const bool known = FTable->LineOf(start, file, line);
        const TLineTable::TFunction* function = FTable->FunctionAt(start);
        // The next statement of another line of the function, in address order: the core runs
        // there when its first instruction reaches no other line.
        std::optional<uint64_t> next;
        // The first match ends the search, so the rows must come in ascending address order. Rows
        // of other functions are skipped, and next stays empty on a function's last line.
        for (const TLineTable::TRow& row : FTable->Rows())
            if (row.Statement && !row.End && row.Address > start &&
                FTable->FunctionAt(row.Address) == function &&
                (!FTable->LineOf(row.Address, nowFile, nowLine) || nowLine != line)) {
                next = row.Address;
                break;
            }
        HideStop();
        // The core's own step leaves no breakpoint it stands on: it is lifted for the step. The
        // core takes breakpoints before the step, not between a step and its run.
        FLifted = start;
        if (next) FTemporaries = {*next};
        PlaceBreakpoints();
        device.SingleStepProcessor();
        const uint64_t pc = ProgramCounter();
        const TLineTable::TFunction* now = FTable->FunctionAt(pc);
        // Standing on the first instruction of a different function means that the step was a
        // call.
        const bool entered = now && now != function && pc == now->Low;
        // A stop needs a statement start on another line, or at or before the starting address, so
        // that a loop jumping back on one line still stops. Stepping over, a call does not stop
        // here but runs to next, where the caller goes on. Without a next there is nowhere to run
        // to, and the single instruction is the whole step.
        if ((FTable->IsStatementStart(pc) && FTable->LineOf(pc, nowFile, nowLine) &&
             (!known || nowLine != line || !SameFile(nowFile, file) || pc <= start) &&
             (!AOver || !entered)) ||
            !next) {
            Stopped();
            return;
        }
        RunCore(false);
    });
}

// There is no position while the core runs, and a missing program counter is answered with false
// instead of an error, so views can ask freely.
bool TEmbeddedDebugger::Execution_GetExectionPoint(QString& aFileName, int32_t& aLine) {
    if (!SessionRuns() || FRunning || !FTable || !Device()) return false;
    try {
        return FTable->LineOf(ProgramCounter(), aFileName, aLine);
    } catch (const Exception&) {
        return false;
    }
}

void TEmbeddedDebugger::Execution_ShowExecutionPoint() {
    ShowStop();
}

void TEmbeddedDebugger::ShowStop() {
    QString file;
    int32_t line = 0;
    const InterfacePtr<IScriptEditorDebug> editor = EditorDebug();
    if (!editor) return;
    if (Execution_GetExectionPoint(file, line))
        editor->ShowExecutionPoint(file, line - 1);
    else
        editor->HideExecutionPoint();
}

void TEmbeddedDebugger::HideStop() {
    if (const InterfacePtr<IScriptEditorDebug> editor = EditorDebug()) editor->HideExecutionPoint();
}

void TEmbeddedDebugger::TellProcessorStopped() {
    if (IKorvoDevice* device = Device()) BroadcastProcessorStopped(*device);
}

void TEmbeddedDebugger::TellStateChanged() {
    for (IDebugStatusMonitor* monitor : StatusMonitors())
        monitor->StateChanged();
}

InterfacePtr<IBreakpoint> TEmbeddedDebugger::BreakPoint_Add(const QString& aFileName, int32_t aLine) {
    InterfacePtr<IBreakpoint> added = TDebugger::BreakPoint_Add(aFileName, aLine);
    // A refusal by the core is only shown; the breakpoint stays in the list and is returned, and
    // later placings try it again.
    if (added) Guarded(cCaption, [&] { PlaceBreakpoints(); });
    return added;
}

void TEmbeddedDebugger::BreakPoint_Remove(const QString& aFileName, int32_t aLine) {
    // The list must lose the breakpoint first, since PlaceBreakpoints works out what to remove
    // from that list.
    TDebugger::BreakPoint_Remove(aFileName, aLine);
    Guarded(cCaption, [&] { PlaceBreakpoints(); });
}

// Answers from the session's line table, so no line is a code point while no session runs.
bool TEmbeddedDebugger::CodePoint_IsCodePoint(const QString& aFileName, int32_t aLine) {
    return FTable && !FTable->StatementsOf(aFileName, aLine).empty();
}

} // namespace kitwarden
