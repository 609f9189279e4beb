/*
 * Runs the build and download flows of hard devices and the program compiles and downloads of soft
 * ones. FlowAction decodes the parameters, picks one device or a list of them, and passes each to
 * a run method; these share RunFlowsOn, which sets the runner's current device, resets old results
 * and cleans up afterwards. Flows share one runner, so FlowAction refuses a new run while another
 * is active. A stop request is read back from the workbench after a flow returns and turns its
 * result into a cancelled one.
 */
#include "gatecraft/commands/FlowCommands.h"

#include <functional>

#include "gatecraft/commands/WorkbenchCommandHelpers.h"
#include "gatecraft/flows/ProcessFlowRunner.h"
#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/Finally.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/GatecraftWorkbenchServices.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/Rt_Param.h"

namespace gatecraft {

using namespace command_helpers;

namespace {

// The frame of a flow run on one hard link: the link is the runner's current device while
// the work runs; the devices are refreshed and the results reported also after an exception.
void RunFlowsOn(IKorvoWorkbench_Internal* AWorkbench, const InterfacePtr<IDeviceLink_Hard>& ALink,
                const std::function<void(const InterfacePtr<IProcessFlowRunner>&)>& AWork) {
    // AWorkbench and ALink must not be null here; the callers check the link through Supports
    // before they call.
    const InterfacePtr<IProcessFlowRunner> runner = AWorkbench->ProcessFlowRunner();
    InUpdate(AWorkbench, [&] {
        // Declared before the work so that it also covers a failure in the steps ahead of AWork.
        // As a local of this lambda it ends before the frame of InUpdate does, so the refresh and
        // the report still fall inside the update. The current device is cleared last, after the
        // results have been reported.
        TFinally close([&] {
            AWorkbench->RefreshAllHardDevices(true);
            InterfacePtr<IProcessFlowRunner_Internal> internal;
            if (Supports(runner, internal)) internal->ReportResults();
            if (runner) runner->SetCurrentHardDevice(nullptr);
        });
        if (runner) runner->SetCurrentHardDevice(InterfacePtr<IInterface>(ALink.Get()));
        AWorkbench->FlowRunStarting();
        // Old results go before the link is refreshed and the work starts, so what is reported at
        // the end belongs to this run.
        ALink->ResetFlowResults();
        RefreshLink(AWorkbench, ALink, false);
        AWork(runner);
    });
}

} // namespace

// The first failed test decides the text: hard device, then project, then build tools. These are
// the conditions RunHardDeviceFlowAction tests before it runs, so a change to one needs the same
// change in the other, or a device is skipped without a reason given.
QString WhyNoFlowRuns(const InterfacePtr<IDeviceLink>& ALink) {
    InterfacePtr<IDeviceLink_Hard> link;
    if (!Supports(ALink, link))
        return QStringLiteral("No hard device is chosen: click one in the devices view first.");
    const QString name = ALink->GetDeviceName();
    if (!link->GetProject())
        return QStringLiteral(
                   "No FPGA project is linked to %1: choose an FPGA project and its configuration in "
                   "the Project box under the device.")
            .arg(name);
    // Both values go into one arg call, which fills %1 and %2 in a single pass. With two chained
    // calls, a device name that itself contains "%2" would be filled in by the second.
    if (!link->GetCanBuild())
        return link->GetVendorToolsPresent()
                   ? QStringLiteral("%1 cannot be built: the installed %2 is of an unsupported version.")
                         .arg(name, link->GetVendorToolsDescriptor())
                   : QStringLiteral("%1 cannot be built: %2 could not be found.")
                         .arg(name, link->GetVendorToolsDescriptor());
    return QString();
}

void TFlowCommands::RunChosenHardDeviceFlowAction(const InterfacePtr<IDeviceLink>& ALink, bool ACompile,
                                                  bool ADownload, bool ARebuild) {
    if (const QString why = WhyNoFlowRuns(ALink); !why.isEmpty()) {
        ShowError(why, QStringLiteral("Process Flow"));
        return;
    }
    RunHardDeviceFlowAction(ALink, ACompile, ADownload, ARebuild);
}

void TFlowCommands::RunHardDeviceFlowAction(const InterfacePtr<IDeviceLink>& ALink, bool ACompile,
                                            bool ADownload, bool ARebuild) {
    InterfacePtr<IDeviceLink_Hard> link;
    // Returns without a word, which lets a run over many devices pass over those that have no
    // project or cannot be built.
    if (!Supports(ALink, link) || !link->GetProject() || !link->GetCanBuild()) return;
    IKorvoWorkbench_Internal* workbench = Workbench();
    RunFlowsOn(workbench, link, [&](const InterfacePtr<IProcessFlowRunner>& runner) {
        // Starts as a success so that a download alone can go ahead: with ACompile and ARebuild
        // both false no build runs, and the test before the download still passes. The same holds
        // for a link without a process flow. When both flags are set, ACompile wins.
        TFlowRunResult result = eFlowRun_Success;
        if (const InterfacePtr<IProcessFlow> flow = link->ProcessFlow()) {
            if (ACompile)
                result = flow->Run(runner);
            else if (ARebuild)
                result = flow->RunAll(runner);
        }
        // Overrides even a build that ended well, so a stop pressed during its last step still
        // prevents the download.
        if (workbench->FlowStopRequested()) result = eFlowRun_Cancelled;
        if (ADownload && result == eFlowRun_Success)
            if (const InterfacePtr<IProcessFlow> download = link->DownloadFlow()) download->Run(runner);
        // Reached also after a failed or cancelled build, since the result is not tested here.
        RefreshChainsOf(link, TChannelSet{eChannel_Hard, eChannel_Soft},
                        cKorvoRefresh_Rescan | cKorvoRefresh_ScanChains | cKorvoRefresh_Notify);
    });
}

void TFlowCommands::RunHardDeviceFlowStage(const InterfacePtr<IDeviceLink>& ALink,
                                           const InterfacePtr<IProcessFlow>& AStage, bool ARunAll) {
    InterfacePtr<IDeviceLink_Hard> link;
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!AStage || !workbench || !Supports(ALink, link)) return;
    TFlowRunResult result = eFlowRun_DidNotRun;
    RunFlowsOn(workbench, link, [&](const InterfacePtr<IProcessFlowRunner>& runner) {
        // RunAll or Run is chosen by the caller; the result is kept outside the lambda because the
        // notification below needs it after the run's frame has closed.
        result = ARunAll ? AStage->RunAll(runner) : AStage->Run(runner);
        RefreshChainsOf(link, TChannelSet{eChannel_Board, eChannel_Hard, eChannel_Soft},
                        cKorvoRefresh_Rescan | cKorvoRefresh_ScanChains | cKorvoRefresh_Notify);
    });
    // The notification is for a changed FPGA, so a successful compile stage must not send it. The
    // stage counts as the download only when it is the same object as the link's download flow. It
    // is sent after RunFlowsOn has returned, when the results are reported and the update has
    // ended.
    const InterfacePtr<IProcessFlow> download = link->DownloadFlow();
    if (result == eFlowRun_Success && download && download.Get() == AStage.Get())
        workbench->SendKorvoNotification(InterfacePtr<IKorvoNotificationWithObject>(
            new TKorvoNotificationWithObject(cKorvoFPGAProgrammed, static_cast<IDeviceLink*>(link.Get()))));
}

void TFlowCommands::RunHardDeviceFlow(const InterfacePtr<IDeviceLink>& ALink, bool ARebuild,
                                      bool ADownloadOnly) {
    InterfacePtr<IDeviceLink_Hard> link;
    if (!Supports(ALink, link)) return;
    IKorvoWorkbench_Internal* workbench = Workbench();
    TFlowRunResult result = eFlowRun_Success;
    RunFlowsOn(workbench, link, [&](const InterfacePtr<IProcessFlowRunner>& runner) {
        // ARebuild is tested first, so it builds even together with ADownloadOnly. With
        // ADownloadOnly alone nothing is built and the result keeps its starting value, success,
        // which lets the download run.
        if (const InterfacePtr<IProcessFlow> flow = link->ProcessFlow()) {
            if (ARebuild)
                result = flow->RunAll(runner);
            else if (!ADownloadOnly)
                result = flow->RunIfOutOfDate(runner);
        }
        // A stop between the build and the download keeps the device as it is.
        if (workbench->FlowStopRequested()) result = eFlowRun_Cancelled;
        if (result == eFlowRun_Success) {
            const InterfacePtr<IProcessFlow> download = link->DownloadFlow();
            // From here the result speaks for the download and no longer for the build. A link
            // with no download flow ends as eFlowRun_DidNotRun, and so sends no notification
            // although the build succeeded.
            result = download ? download->Run(runner) : eFlowRun_DidNotRun;
            if (workbench->FlowStopRequested()) result = eFlowRun_Cancelled;
        }
        RefreshChainsOf(link, TChannelSet{eChannel_Board, eChannel_Hard, eChannel_Soft},
                        cKorvoRefresh_Rescan | cKorvoRefresh_ScanChains | cKorvoRefresh_Notify);
    });
    // Only a download that really ran and succeeded tells the system the FPGA changed.
    if (result == eFlowRun_Success)
        workbench->SendKorvoNotification(InterfacePtr<IKorvoNotificationWithObject>(
            new TKorvoNotificationWithObject(cKorvoFPGAProgrammed, static_cast<IDeviceLink*>(link.Get()))));
}

void TFlowCommands::CompileSoftDeviceProgram(const InterfacePtr<IDeviceLink>& ALink) {
    const InterfacePtr<IKorvoCore> core = ALink ? ALink->GetKorvoCore() : nullptr;
    const InterfacePtr<IProject> project = core ? core->GetEmbeddedProject() : nullptr;
    if (!project) return;
    IKorvoWorkbench_Internal* workbench = Workbench();
    {
        // The compile's own notifications would relink what this command refreshes next.
        if (workbench) workbench->BeginIgnoreDocumentEvents();
        // The inner block ends the ignoring before the host is refreshed below, and does so also
        // when the compile throws; each Begin needs its End, or document events would stay
        // ignored.
        TFinally ended([workbench] {
            if (workbench) workbench->EndIgnoreDocumentEvents();
        });
        LongBool cancelled = 0;
        project->DM_CompileEx(0, cancelled);
    }
    // The refresh is forced and goes to the hard device that hosts the soft one, because the
    // workbench refreshes hard links only.
    InterfacePtr<IDeviceLink_Soft> soft;
    if (workbench && Supports(ALink, soft))
        if (const InterfacePtr<IDeviceLink_Hard> host = soft->GetHostDevice())
            RefreshLink(workbench, host, true);
}

void TFlowCommands::DownloadProcessorProgram(const InterfacePtr<IDeviceLink>& ALink) {
    if (!ALink) return;
    IKorvoWorkbench_Internal* workbench = Workbench();
    // A processor of an embedded project downloads through its stage, whose state then
    // tells the panel whether the program files changed since; other cores write their own.
    if (const InterfacePtr<IProcessFlow> download = workbench ? ALink->DownloadFlow() : nullptr) {
        const InterfacePtr<IProcessFlowRunner> runner = workbench->ProcessFlowRunner();
        InUpdate(workbench, [&] {
            // The last result is cleared before the run and the state is worked out after it, so
            // the state does not rest on an earlier download.
            download->ClearLastRunResult();
            download->Run(runner);
            download->UpdateFlowState();
        });
    } else if (const InterfacePtr<IKorvoCore> core = ALink->GetKorvoCore()) {
        core->DownloadProgramMemory(ALink->GetKorvoDevice());
    }
    // The host's refresh tells the devices view to show the soft devices' new states.
    InterfacePtr<IDeviceLink_Soft> soft;
    if (workbench && Supports(ALink, soft))
        if (const InterfacePtr<IDeviceLink_Hard> host = soft->GetHostDevice())
            RefreshLink(workbench, host, true);
    // Only the soft chain is refreshed, and without the scan flag that the FPGA runs pass.
    RefreshChainsOf(ALink, TChannelSet{eChannel_Soft}, cKorvoRefresh_Rescan | cKorvoRefresh_Notify);
}

InterfacePtr<IDeviceLink> TFlowCommands::FlowActionLink(const QString& AParameters) {
    // A caller naming its device (a rack viewer, counted from 1) means that device, wherever the
    // focus is: on a rack of several boards the focused FPGA may be another board's.
    int32_t index = -1;
    // A named index that is negative gives null and not the focused device, so a bad index cannot
    // start a flow on a board the caller did not mean.
    if (GetIndexFromParameters(AParameters, index))
        return index >= 0 ? FindLink(eKorvoActionTarget_HardDevice, index) : nullptr;
    return Context() ? Context()->GetFocusedHardDevice() : nullptr;
}

void TFlowCommands::FlowAction(const QString& AParameters) {
    IKorvoWorkbench_Internal* workbench = Workbench();
    const TKorvoFlowAction action = GetFlowActionFromParameters(AParameters);
    // The run methods open their own InUpdate inside this one, so BeginUpdate and EndUpdate are
    // called nested here and must stay paired.
    InUpdate(workbench, [&] {
        auto* services = dynamic_cast<IKorvoWorkbenchServices*>(workbench);
        // Handled ahead of the busy test below, which would otherwise refuse the stop exactly
        // while a flow is running.
        if (action == eFlowAction_StopHardDeviceFlow) {
            if (workbench) workbench->StopAllFlows();
            return;
        }
        // One run at a time: the flows share the runner and the cable.
        if (action != eFlowAction_None && services && services->AnyHardDeviceFlowsRunning()) {
            ShowWarning(QStringLiteral("A process flow is already running. Stop it or wait until it ends "
                                       "before starting another."));
            return;
        }
        // By action: all devices, compile, download, rebuild.
        struct TFlags {
            bool All, Compile, Download, Rebuild;
        };
        // Indexed by the numeric value of the action, so the rows must keep the order of the
        // enumeration, and a new action needs its row at the same place. Rows 6 to 10 repeat rows
        // 1 to 5 with All set. For example, row 4 is {false, false, true, true}: one device,
        // Download and Rebuild, which becomes RunAll followed by the download when that succeeds.
        static constexpr TFlags cFlags[] = {
            {}, // None
            {false, true, false, false},
            {false, false, false, true},
            {false, true, true, false},
            {false, false, true, true},
            {false, false, true, false},
            {true, true, false, false},
            {true, false, false, true},
            {true, true, true, false},
            {true, false, true, true},
            {true, false, true, false},
        };
        // Keeps the index inside the table: None and anything below it, and the stop action and
        // anything above it, never reach the lookup.
        if (action <= eFlowAction_None || action >= eFlowAction_StopHardDeviceFlow) return;
        const TFlags flags = cFlags[action];
        if (!flags.All) {
            // A single device goes through the variant that explains itself in a box, also when
            // FlowActionLink found no device at all.
            RunChosenHardDeviceFlowAction(FlowActionLink(AParameters), flags.Compile, flags.Download,
                                          flags.Rebuild);
            return;
        }
        // The links are collected before the first run, because each run rescans chains and
        // refreshes devices; walking the live list by index could then skip a device or take one
        // twice if the list changed.
        std::vector<InterfacePtr<IDeviceLink>> links;
        // With a context only the devices visible in it take part; without one, those the
        // workbench knows do. GetFlowActionState counts the same set.
        const int32_t count =
            Context() ? Context()->GetVisibleHardDeviceCount() : workbench->GetHardDeviceCount();
        for (int32_t i = 0; i < count; ++i)
            links.push_back(Context() ? Context()->GetVisibleHardDevice(i) : workbench->GetHardDevice(i));
        for (const auto& link : links) {
            RunHardDeviceFlowAction(link, flags.Compile, flags.Download, flags.Rebuild);
            // A stop ends the whole run, not only the device that was running.
            if (workbench->FlowStopRequested()) break;
        }
    });
}

void TFlowCommands::GetFlowActionState(const QString& AParameters, TWorkbenchCommandState& AState) {
    // Set first, so an action that matches no case below stays disabled.
    AState.Enabled = false;
    IKorvoWorkbench_Internal* workbench = Workbench();
    auto* services = dynamic_cast<IKorvoWorkbenchServices*>(workbench);
    const bool running = services && services->AnyHardDeviceFlowsRunning();
    const TKorvoFlowAction action = GetFlowActionFromParameters(AParameters);
    const auto canBuild = [](const InterfacePtr<IDeviceLink>& ALink) {
        InterfacePtr<IDeviceLink_Hard> hard;
        return Supports(ALink, hard) && hard->GetCanBuild() && hard->GetProject();
    };
    // A download needs what a build needs, and also a port of the JTAG kind and a JTAG device on
    // the link.
    const auto canDownload = [&](const InterfacePtr<IDeviceLink>& ALink) {
        return canBuild(ALink) && IsPortKind(PortOf(ALink), eKorvoPortKind_JTag) && ALink->GetJTAGDevice();
    };
    const auto any = [&](const auto& ATest) {
        const int32_t count = Context() ? Context()->GetVisibleHardDeviceCount()
                                        : (workbench ? workbench->GetHardDeviceCount() : 0);
        for (int32_t i = 0; i < count; ++i)
            if (ATest(Context() ? Context()->GetVisibleHardDevice(i) : workbench->GetHardDevice(i)))
                return true;
        return false;
    };
    // Found the same way as in FlowAction, so the state shown belongs to the device the command
    // would act on.
    const InterfacePtr<IDeviceLink> current = FlowActionLink(AParameters);
    const InterfacePtr<IKorvoDevice> device = current ? current->GetKorvoDevice() : nullptr;
    // Hides the command but does not end the method: Enabled is still worked out below. The stop
    // action is left out so that it remains visible whichever device has the focus.
    if (device && device->KorvoDriver() && DeviceSupports(device, QStringLiteral("PROC")) &&
        action != eFlowAction_StopHardDeviceFlow)
        AState.Visible = false;
    switch (action) {
    case eFlowAction_CompileHardDeviceFile:
    case eFlowAction_RebuildHardDeviceFile:
        AState.Enabled = !running && canBuild(current);
        break;
    case eFlowAction_CompileHardDeviceFileAndDownload:
    case eFlowAction_RebuildHardDeviceFileAndDownload:
    case eFlowAction_DownloadExistingHardDeviceFile:
        AState.Enabled = !running && canDownload(current);
        break;
    case eFlowAction_CompileAllHardDeviceFiles:
    // One suitable device is enough, because the run itself passes over those that cannot be
    // built.
    case eFlowAction_RebuildAllHardDeviceFiles:
        AState.Enabled = !running && any(canBuild);
        break;
    case eFlowAction_CompileAllHardDeviceFilesAndDownload:
    case eFlowAction_RebuildAllHardDeviceFilesAndDownload:
    case eFlowAction_DownloadAllExistingHardDeviceFiles:
        AState.Enabled = !running && any(canDownload);
        break;
    // The reverse of the other actions: enabled only while a flow is running.
    case eFlowAction_StopHardDeviceFlow:
        AState.Enabled = running;
        break;
    default:
        break;
    }
}

} // namespace gatecraft
