/*
 * Carries out a device action named in a parameter string and reports whether that action is
 * visible, enabled or checked. Both sides resolve the target the same way, through NamedProcessor
 * or else FindLink, and then branch by soft, hard, board or chain target. Actions that soft and
 * hard devices share end in SharedDeviceAction; builds and downloads go to FFlows, debugging goes
 * out as process messages. The state methods start from a general connection check and narrow it
 * step by step, leaving a Reason for some refusals. Custom instruments enter by another path: a
 * window message is matched to a soft device and replayed as a soft device action.
 */
#include "gatecraft/commands/DeviceActionCommands.h"

#include <QFileInfo>

#include "gatecraft/commands/FlowCommands.h"
#include "gatecraft/commands/WorkbenchCommandHelpers.h"
#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/Finally.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/device/RT_Debugger.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/flow/Rt_JtagDownload.h"
#include "rtl/idl/FlashUtilityInterfaces.h"
#include "rtl/idl/InstrumentDriverInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_FormUtils.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace gatecraft {

using namespace command_helpers;

namespace {

// Finds the project whose program the processor runs. A hard link holds its project itself, while
// for other links the project belongs to the core behind the link. The result is nil for a nil
// link, a link without a core, or a project of another kind.
InterfacePtr<IProject> EmbeddedProjectOf(const InterfacePtr<IDeviceLink>& ALink) {
    InterfacePtr<IProject> project;
    InterfacePtr<IDeviceLink_Hard> hard;
    if (Supports(ALink, hard))
        project = hard->GetProject();
    else if (const InterfacePtr<IKorvoCore> core = ALink ? ALink->GetKorvoCore() : nullptr)
        project = core->GetEmbeddedProject();
    // A hard link may carry a project that is not embedded, such as the FPGA project a device is
    // built from. The interface check turns that into nil, so callers can take a non-nil result as
    // proof that there is a program.
    InterfacePtr<IEmbeddedProject> embedded;
    return Supports(project, embedded) ? project : nullptr;
}

// Written without a final full stop because it serves twice: as a state's Reason it is used as it
// stands, while the error boxes append the stop themselves.
const QString cNoEmbeddedProject =
    QStringLiteral("No embedded project is linked to this processor: make one the sub-project of its core "
                   "in the FPGA project, and choose that FPGA project in the Project box under the FPGA");

// A processor's program comes from the embedded project linked to it: without one there is
// nothing to compile, download or debug. With one, Start Debugging is off while a session of
// this processor runs and End Debugging while none does; neither is on without the embedded
// debugger.
void ProcessorProgramState(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction,
                           TWorkbenchCommandState& AState) {
    // These four actions depend on a linked program. Any other action leaves here with its state
    // untouched, and so does one that is already disabled, so this function can take Enabled away
    // but cannot give it back.
    const bool ofProgram = AAction == eKorvoAction_StartDebug || AAction == eKorvoAction_EndDebug ||
                           AAction == eKorvoAction_ProgramCompile || AAction == eKorvoAction_ProgramDownload;
    if (!ofProgram || !AState.Enabled) return;
    const InterfacePtr<IProject> project = EmbeddedProjectOf(ALink);
    const auto refuse = [&AState](const QString& AReason) {
        AState.Enabled = false;
        AState.Reason = AReason;
    };
    // A processor on the hard chain gets its project from the box under the device itself, a soft
    // one through its core in the FPGA project. The two therefore need different advice, and the
    // hard case must be tested before the general one.
    InterfacePtr<IDeviceLink_Hard> hard;
    if (!project && Supports(ALink, hard))
        return refuse(QStringLiteral("No embedded project is linked to this processor: choose one in the "
                                     "Project box under it in the devices view"));
    if (!project) return refuse(cNoEmbeddedProject);
    // Compiling and downloading need no more than the project, so they leave before the embedded
    // debugger is started. Asking for the state of those two actions does not depend on the
    // debugger being installed.
    if (AAction != eKorvoAction_StartDebug && AAction != eKorvoAction_EndDebug) return;
    const InterfacePtr<IEmbeddedDebugger> debugger = StartEmbeddedDebugger();
    if (!debugger)
        return refuse(QStringLiteral("The embedded debugger (System/Tallowick.so) is not installed or did "
                                     "not start: the Messages panel says why"));
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    // A link without a device gives an empty id. Start Debugging can still be refused by project
    // path alone, but End Debugging is then not refused, since there is no id to look a session up
    // by.
    const QString id = device ? device->GetUniqueId() : QString();
    // Either of two lookups is enough to refuse a second session: one for this project together
    // with this device's id, the other for the project with no id given.
    if (AAction == eKorvoAction_StartDebug &&
        (debugger->Session_IsRunning(project->DM_ProjectFullPath(), id, false) ||
         debugger->Session_IsRunning(project->DM_ProjectFullPath(), QString(), true)))
        refuse(QStringLiteral("A debugging session of this processor runs already: End Debugging ends it"));
    if (AAction == eKorvoAction_EndDebug && !id.isEmpty() && !debugger->Session_DeviceIsRunning(id))
        refuse(QStringLiteral("No debugging session of this processor runs: Start Debugging starts one"));
}

// The state of a soft device's custom action "ActionParameter" is the driver's own; without
// a number there is no action to run.
void CustomActionState(const InterfacePtr<IKorvoDevice>& ADevice, const QString& AParameters,
                       TWorkbenchCommandState& AState) {
    // Here the driver is asked for the state, with the present state passed in as its starting
    // point. What the driver answers replaces Enabled, Checked and Visible, so steps that must
    // have the last word have to run after this one.
    int32_t index = 0;
    const QByteArray text = AParameters.toUtf8();
    // Without a readable number the entry is greyed but stays visible and keeps its caption,
    // because the driver is not asked at all.
    if (!DecimalTextToInteger(GetKorvoActionParameterFromParameters(text.constData()), index)) {
        AState.Enabled = false;
        return;
    }
    // The driver interface takes LongBool values, where true is passed as -1. On the way back any
    // value other than 0 counts as true, so a driver that answers 1 is read correctly too.
    LongBool enabled = AState.Enabled ? -1 : 0, checked = AState.Checked ? -1 : 0,
             visible = AState.Visible ? -1 : 0;
    char caption[1024] = {};
    char imageFile[1024] = {};
    ADevice->CustomAction_GetState(index, enabled, checked, visible, caption, imageFile);
    AState.Enabled = enabled != 0;
    AState.Checked = checked != 0;
    AState.Visible = visible != 0;
    // The driver fills a fixed buffer of 1024 bytes. Setting the last byte to 0 guarantees that
    // the text ends inside it, even if the driver used the full length.
    caption[sizeof caption - 1] = 0;
    // An empty answer means the driver has no caption of its own, and the caption already in the
    // state is kept.
    if (caption[0]) AState.Caption = QString::fromUtf8(caption);
}

// A caller that names its processor by unique id ("DeviceLink", as the processor's panel in the
// rack does) means that device wherever it is shown; the target is the chain it sits on. False
// when the parameters name none; ALink is then nil when the named one is not on the board.
bool NamedProcessor(IKorvoWorkbench_Internal* AWorkbench, const QString& AParameters,
                    InterfacePtr<IDeviceLink>& ALink, TKorvoActionTarget& ATarget) {
    // Presence and value are separate answers here. "DeviceLink=" with nothing after it still
    // counts as naming a processor, so the result is true with a nil link, and the caller does not
    // fall back to another device.
    bool named = false;
    const QString id = Value(AParameters, QStringLiteral("DeviceLink"), &named);
    if (!named) return false;
    ALink = AWorkbench && !id.isEmpty() ? AWorkbench->GetProcessorDeviceFromDeviceId(id) : nullptr;
    InterfacePtr<IDeviceLink_Hard> hard;
    // The target from the parameters is overwritten by what the link turns out to be. A caller
    // that names a processor therefore need not know whether it sits on the soft or the hard
    // chain.
    ATarget = Supports(ALink, hard) ? eKorvoActionTarget_HardDevice : eKorvoActionTarget_SoftDevice;
    return true;
}

// "NewProject" counts only with a Boolean value: True or False in any case, or a number.
bool IsNewProjectRequest(const QString& AParameters) {
    // The value says whether the request is well formed, not whether it is wanted:
    // "NewProject=False" and "NewProject=0" give true just like "NewProject=True", while
    // "NewProject=maybe" or a missing parameter gives false.
    bool found = false;
    const QString text = Value(AParameters, QStringLiteral("NewProject"), &found).trimmed();
    int32_t number = 0;
    return found && (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ||
                     text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 ||
                     DecimalTextToInteger(text, number));
}

} // namespace

// The message window is created together with the group and owned by it. Its handler captures
// this, which holds because the window is a member and goes away with the group.
TDeviceActionCommands::TDeviceActionCommands(TWorkbenchCommandsContext& AShared, TFlowCommands& AFlows)
    : TWorkbenchCommandGroup(AShared)
    , FFlows(AFlows)
    , FMessageWindow(std::make_unique<TCustomWndProcObject>()) {
    FMessageWindow->OnMessage = [this](TMessageEvent& AMessage, bool& AHandled) {
        HandleMessage(AMessage, AHandled);
    };
}

TDeviceActionCommands::~TDeviceActionCommands() = default;

// Gives out the window that HandleMessage listens on. The group keeps ownership, so a caller must
// neither delete the pointer nor keep it beyond the life of this object.
QObject* TDeviceActionCommands::GetMessageWindowHandle() const {
    return FMessageWindow.get();
}

// Resolves the parameters to one link or a whole chain and runs the action inside one workbench
// update. Requests that cannot be resolved end silently; messages to the user come from the deeper
// methods that know the reason.
void TDeviceActionCommands::DeviceAction(const QString& AParameters) {
    const QByteArray text = AParameters.toUtf8();
    const TKorvoAction action = GetKorvoActionFromParameters(text.constData());
    TKorvoActionTarget target = GetKorvoActionTargetFromParameters(text.constData());
    const QString actionParameter = GetKorvoActionParameterFromParameters(text.constData());
    // The processor menu is just a container for other entries. It has a state in
    // GetDeviceActionState but nothing to run.
    if (action == eKorvoAction_ProcessorMenu) return;
    InterfacePtr<IDeviceLink> link;
    if (NamedProcessor(Workbench(), AParameters, link, target)) {
        // A named processor that is not on the board ends the action here. Going on to the index
        // would act on a device the caller did not mean.
        if (!link || !IsPortKind(PortOf(link), eKorvoPortKind_JTag)) return;
    } else if (target == eKorvoActionTarget_SoftDevice || target == eKorvoActionTarget_HardDevice ||
               target == eKorvoActionTarget_BoardDevice) {
        int32_t index = -1;
        // An index that is missing or unreadable is handed on as -1, so FindLink receives one
        // value for both cases. GetDeviceActionState does the same, which keeps the state and the
        // action on the same device.
        if (!GetIndexFromParameters(AParameters, index)) index = -1;
        link = FindLink(target, index);
        if (!link) return;
        // Working on a device needs a JTAG port. The About dialog is let through because
        // GetDeviceActionState also leaves it out of its connection check.
        if (!IsPortKind(PortOf(link), eKorvoPortKind_JTag) && action != eKorvoAction_ShowAboutDialog) return;
    }
    IKorvoWorkbench_Internal* workbench = Workbench();
    // A return inside this lambda leaves just the lambda, so control still comes back through
    // InUpdate. The links are captured by reference and used before this method returns.
    InUpdate(workbench, [&] {
        switch (target) {
        case eKorvoActionTarget_SoftDevice:
            SoftDeviceAction(link, action, actionParameter);
            break;
        case eKorvoActionTarget_HardDevice:
            HardDeviceAction(link, action, actionParameter);
            break;
        case eKorvoActionTarget_BoardDevice: {
            bool hasNewProject = false;
            // NewProject outranks ConfigIndex. When it is present and well formed the parameter
            // becomes "-1", which ConfigureFpgaProject reads as a request for a new project; when
            // it is present but malformed the action stops instead of falling back to ConfigIndex.
            Value(AParameters, QStringLiteral("NewProject"), &hasNewProject);
            QString parameter = Value(AParameters, QStringLiteral("ConfigIndex"));
            if (hasNewProject) {
                if (!IsNewProjectRequest(AParameters)) return;
                parameter = QStringLiteral("-1");
            }
            BoardDeviceAction(link, action, parameter);
            break;
        }
        case eKorvoActionTarget_SoftChain:
        case eKorvoActionTarget_HardChain:
        case eKorvoActionTarget_BoardChain: {
            // The links are gathered before the first action runs. Actions refresh the chains as
            // they go, so walking the live lists by index could skip a device or meet one twice.
            std::vector<InterfacePtr<IDeviceLink>> links;
            const auto collect = [&](int32_t ACount, auto AGet) {
                for (int32_t i = 0; i < ACount; ++i)
                    if (const InterfacePtr<IDeviceLink> each = AGet(i);
                        IsPortKind(PortOf(each), eKorvoPortKind_JTag))
                        links.push_back(each);
            };
            // With a context, the action reaches just the devices visible in it; without one it
            // takes the full list of the workbench. The hard and board chains follow the same
            // pattern, and in each case devices off a JTAG port are left out.
            if (target == eKorvoActionTarget_SoftChain) {
                if (Context())
                    collect(Context()->GetVisibleSoftDeviceCount(),
                            [&](int32_t i) { return Context()->GetVisibleSoftDevice(i); });
                else
                    collect(workbench->GetSoftDeviceCount(),
                            [&](int32_t i) { return workbench->GetSoftDevice(i); });
            } else if (target == eKorvoActionTarget_HardChain) {
                if (Context())
                    collect(Context()->GetVisibleHardDeviceCount(),
                            [&](int32_t i) { return Context()->GetVisibleHardDevice(i); });
                else
                    collect(workbench->GetHardDeviceCount(),
                            [&](int32_t i) { return workbench->GetHardDevice(i); });
            } else {
                if (Context())
                    collect(Context()->GetVisibleBoardDeviceCount(),
                            [&](int32_t i) { return Context()->GetVisibleBoardDevice(i); });
                else
                    collect(workbench->GetBoardDeviceCount(),
                            [&](int32_t i) { return workbench->GetBoardDevice(i); });
            }
            for (const auto& each : links) {
                if (target == eKorvoActionTarget_SoftChain)
                    SoftDeviceAction(each, action, actionParameter);
                else if (target == eKorvoActionTarget_HardChain)
                    HardDeviceAction(each, action, actionParameter);
                else
                    BoardDeviceAction(each, action, actionParameter);
            }
            break;
        }
        default:
            break;
        }
    });
}

// The utility belongs to the driver, not the device. A link without a device, or a driver that
// offers no launcher, makes this do nothing.
void TDeviceActionCommands::WriteToFlash(const InterfacePtr<IDeviceLink>& ALink) {
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    const InterfacePtr<IKorvoDriver> driver = device ? device->KorvoDriver() : nullptr;
    InterfacePtr<IFlashUtilityLauncher> launcher;
    if (Supports(driver, launcher)) launcher->ShowFlashMemoryUtility(ALink);
}

// Holds the actions that soft and hard devices have in common. Both callers check that ADevice
// exists before they come here. AShow is the one difference between them: the member of the view
// that brings up the panel for their kind of link.
void TDeviceActionCommands::SharedDeviceAction(const InterfacePtr<IDeviceLink>& ALink,
                                               const InterfacePtr<IKorvoDevice>& ADevice,
                                               TKorvoAction AAction, const QString& AText, TShowLink AShow) {
    int32_t n = 0;
    // There may be no devices view to show anything in, so the target is tested before the member
    // pointer is called.
    const auto show = [&] {
        if (Target()) (Target()->*AShow)(ALink);
    };
    switch (AAction) {
    // The processor's debugger panel reads it again after each stop.
    case eKorvoAction_ProcessorPause:
        ADevice->PauseProcessor();
        BroadcastProcessorStopped(*ADevice);
        break;
    // Continue sends no broadcast, unlike pause, reset and single step: the processor is not
    // stopped afterwards, so there are no halted contents for the panel to read.
    case eKorvoAction_ProcessorContinue:
        ADevice->ContinueProcessor();
        break;
    case eKorvoAction_ProcessorReset:
        ADevice->ResetProcessor();
        BroadcastProcessorStopped(*ADevice);
        break;
    case eKorvoAction_ProcessorSingleStep:
        ADevice->SingleStepProcessor();
        BroadcastProcessorStopped(*ADevice);
        break;
    case eKorvoAction_StartDebug:
        StartDebug(ALink);
        break;
    case eKorvoAction_EndDebug:
        EndDebug(ALink);
        break;
    case eKorvoAction_ShowAboutDialog:
        ADevice->ShowAboutDialog();
        break;
    case eKorvoAction_ShowViewer:
        if (DeviceSupports(ADevice, QStringLiteral("ShowViewer"))) show();
        break;
    case eKorvoAction_WriteToFlash:
        WriteToFlash(ALink);
        break;
    case eKorvoAction_CustomAction:
        // The driver must offer custom actions and the text must be a decimal number. Otherwise n
        // would still be 0 and action 0 would run by mistake.
        if (DeviceSupports(ADevice, QStringLiteral("CustomAction")) && DecimalTextToInteger(AText, n))
            ADevice->CustomAction_Execute(n);
        break;
    // A double click opens the viewer when there is one, and falls back to custom action 0 when
    // the device has custom actions alone.
    case eKorvoAction_OnDblClick:
        if (DeviceSupports(ADevice, QStringLiteral("ShowViewer")))
            show();
        else if (DeviceSupports(ADevice, QStringLiteral("CustomAction")))
            ADevice->CustomAction_Execute(0);
        break;
    default:
        break;
    }
}

// Compiles the embedded project linked to the processor and reports a failure in an error box.
// Success is silent. It does not refresh the view; the device action that called it does that
// afterwards.
void TDeviceActionCommands::CompileProgram(const InterfacePtr<IDeviceLink>& ALink) {
    // The program of the processor is its linked embedded project's.
    if (const InterfacePtr<IProject> project = EmbeddedProjectOf(ALink)) {
        if (!project->DM_Compile())
            ShowError(QStringLiteral("The embedded project %1 did not compile: the Messages panel says why.")
                          .arg(project->DM_ProjectFileName()),
                      QStringLiteral("Compile Program"));
    } else {
        ShowError(cNoEmbeddedProject + u'.', QStringLiteral("Compile Program"));
    }
}

// Runs one action on a soft device and then refreshes what may have changed. A link needs both a
// core and a device here; one without either is passed over.
void TDeviceActionCommands::SoftDeviceAction(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction,
                                             const QString& AText) {
    if (!ALink || !ALink->GetKorvoCore() || !ALink->GetKorvoDevice()) return;
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    switch (AAction) {
    case eKorvoAction_ProgramDownload:
        FFlows.DownloadProcessorProgram(ALink);
        break;
    case eKorvoAction_ProgramCompile:
        CompileProgram(ALink);
        break;
    // Hiding exists for soft devices alone, which is why it is dealt with here and not in
    // SharedDeviceAction.
    case eKorvoAction_HideViewer:
        if (DeviceSupports(device, QStringLiteral("HideViewer")) && Target()) Target()->HideInstrument(ALink);
        break;
    default:
        SharedDeviceAction(ALink, device, AAction, AText, &IDevicesViewCommandsTarget::ShowInstrument);
        break;
    }
    // The soft chain is told to notify without a rescan, because acting on a soft device does not
    // change which devices are on the chain. The refresh runs after every action that gets past
    // the first check, even one that did nothing.
    RefreshChainsOf(ALink, TChannelSet{eChannel_Soft}, cKorvoRefresh_Notify);
    InterfacePtr<IDeviceLink_Soft> soft;
    // A soft device lives inside a hard one, so the row of its host is refreshed along with it.
    if (Supports(ALink, soft)) RefreshLink(Workbench(), soft->GetHostDevice(), false);
}

// Runs one action on a hard device. The About dialog returns early and skips both the JTAG check
// and the final refresh; the other actions need a JTAG device and end in RefreshLink, also when
// they break off part way.
void TDeviceActionCommands::HardDeviceAction(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction,
                                             const QString& AText) {
    const InterfacePtr<IKorvoDevice> device = ALink ? ALink->GetKorvoDevice() : nullptr;
    if (!device) return;
    if (AAction == eKorvoAction_ShowAboutDialog) {
        device->ShowAboutDialog();
        return;
    }
    if (!ALink->GetJTAGDevice()) return;
    // A processor on the hard chain runs the program of the embedded project linked to it.
    const bool program = EmbeddedProjectOf(ALink) != nullptr;
    // Compile and download have two meanings here. With an embedded project the device is a
    // processor and its program is meant; without one the same actions run the FPGA flow, where
    // the first flag asks for the compile and the second for the download.
    switch (AAction) {
    case eKorvoAction_ProgramCompile:
        if (program)
            CompileProgram(ALink);
        else
            FFlows.RunChosenHardDeviceFlowAction(ALink, true, false, false);
        break;
    case eKorvoAction_ProgramDownload:
        if (program)
            FFlows.DownloadProcessorProgram(ALink);
        else
            FFlows.RunChosenHardDeviceFlowAction(ALink, false, true, false);
        break;
    // The refusals are ordered from the most basic cause to the most easily cured: no driver for
    // the device, no project linked, no connected cable. The user is thus told first about the
    // obstacle that makes the others pointless. When none applies, the flow runs.
    case eKorvoAction_DeviceDownload: {
        InterfacePtr<IDeviceLink_Hard> hard;
        const InterfacePtr<IKorvoPort_Internal> port = InternalPortOf(ALink);
        if (!Supports(ALink, hard)) break;
        // Each way in (the menu, the strip, a script's process) says why nothing is downloaded.
        QString name = device->GetDeviceDescription();
        // A device no driver describes is named as the chain found it.
        if (name.isEmpty() && ALink->GetJTAGDevice())
            name = ALink->GetDeviceName() + QStringLiteral(" with the JTAG ID $") +
                   QString::number(ALink->GetJTAGDevice()->GetIdCodeFromDevice(), 16)
                       .toUpper()
                       .rightJustified(8, u'0');
        const bool buildable = DeviceSupports(device, QStringLiteral("FPGA")) ||
                               DeviceSupports(device, QStringLiteral("CPLD")) ||
                               DeviceSupports(device, QStringLiteral("PROM"));
        // A missing flow is reported in two ways. On an FPGA, CPLD or PROM it means that no
        // project has been chosen yet, which the user can put right; on another device it means
        // that this installation cannot build for it at all.
        if (!hard->DownloadFlow() && !buildable)
            ShowError(
                QStringLiteral("No driver of this installation builds or programs %1: no project can be "
                               "linked to it and it has no download flow.")
                    .arg(name),
                QStringLiteral("Download To Device"));
        else if (!hard->DownloadFlow() || !hard->GetCanBuild())
            ShowError(QStringLiteral("No FPGA project is linked to %1: choose an FPGA project and its "
                                     "configuration in the Project box under the device, then Download To "
                                     "Device builds the project and downloads it.")
                          .arg(name),
                      QStringLiteral("Download To Device"));
        else if (!port || !port->CheckConnection(false))
            ShowError(
                QStringLiteral("%1 is not on a connected cable: turn Live on in the devices view first.")
                    .arg(device->GetDeviceDescription()),
                QStringLiteral("Download To Device"));
        else
            FFlows.RunHardDeviceFlow(ALink, false, false);
        break;
    }
    case eKorvoAction_DeviceReset:
    case eKorvoAction_Flash_DeviceReset: {
        // The two reset actions differ in this one call. Which part was reset matters no further,
        // so the error text and the refresh are shared.
        const bool reset =
            AAction == eKorvoAction_DeviceReset ? device->ResetDevice() : device->Flash_Reset();
        if (!reset)
            ShowError(QStringLiteral("Unable To Reset Device:") + device->GetDeviceDescription() +
                          QStringLiteral("\r\r") +
                          QStringLiteral("It may be necessary to Power-Down the Device"),
                      QStringLiteral("Error"));
        // The chains are scanned again whether or not the reset worked: a reset can clear the
        // device's configuration, and the soft devices inside it would go with it.
        RefreshChainsOf(ALink, TChannelSet{eChannel_Hard, eChannel_Soft},
                        cKorvoRefresh_Rescan | cKorvoRefresh_ScanChains | cKorvoRefresh_Notify);
        break;
    }
    case eKorvoAction_ChooseFileAndDownload:
    case eKorvoAction_Flash_DeviceConfigure:
    case eKorvoAction_Flash_DeviceDownload:
    case eKorvoAction_Flash_ChooseFileAndDownload:
        ProgramHardDevice(ALink, AAction, AText);
        break;
    case eKorvoAction_ConfigureJTAGIdMapping:
        // The mapping from a JTAG ID to a device is asked of the user just for devices of the
        // generic family, those without a description. The ID is read from the JTAG device, which
        // was checked above.
        if (IsGenericFamily(device))
            if (const InterfacePtr<IDeviceManager> manager = GetDeviceManager())
                if (const InterfacePtr<IGenericDeviceManager> generic = manager->GetGenericDeviceManager())
                    generic->Import_FromUser_JTAGIdMapping(ALink->GetJTAGDevice()->GetIdCodeFromDevice());
        break;
    default:
        SharedDeviceAction(ALink, device, AAction, AText, &IDevicesViewCommandsTarget::ShowPhysicalDevice);
        break;
    }
    RefreshLink(Workbench(), ALink, false);
}

// Runs one action on a board device. Unlike the soft and hard versions it refreshes nothing
// afterwards; ConfigureFpgaProject does its own refresh.
void TDeviceActionCommands::BoardDeviceAction(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction,
                                              const QString& AText) {
    const InterfacePtr<IKorvoDevice> device = ALink ? ALink->GetKorvoDevice() : nullptr;
    if (!device || !PortOf(ALink)) return;
    // These three are not put to the driver as capabilities: About is open to any device, and the
    // two firmware actions are carried out by the workbench. Any other action must be supported
    // under its short name.
    const bool asks = AAction != eKorvoAction_ShowAboutDialog && AAction != eKorvoAction_UpdateFirmware &&
                      AAction != eKorvoAction_ToggleFirmwareAutoUpdate;
    if (asks && !DeviceSupports(device, GetKorvoActionShortName(AAction))) return;
    int32_t n = 0;
    switch (AAction) {
    case eKorvoAction_ShowAboutDialog:
        device->ShowAboutDialog();
        break;
    case eKorvoAction_ShowViewer:
        if (Target()) Target()->ShowInstrument(ALink);
        break;
    case eKorvoAction_ShowConfiguration:
        device->ShowConfiguration();
        break;
    case eKorvoAction_ShowCurrentSense:
        device->ShowCurrentSensePanel();
        break;
    case eKorvoAction_CustomAction:
        if (DecimalTextToInteger(AText, n)) device->CustomAction_Execute(n);
        break;
    case eKorvoAction_OnDblClick:
        if (DeviceSupports(device, QStringLiteral("ShowViewer"))) {
            if (Target()) Target()->ShowInstrument(ALink);
        } else if (DeviceSupports(device, QStringLiteral("CustomAction")))
            device->CustomAction_Execute(0);
        break;
    case eKorvoAction_ConfigureFpgaProject:
        ConfigureFpgaProject(device, AText);
        break;
    case eKorvoAction_UpdateFirmware:
        if (IKorvoWorkbench_Internal* workbench = Workbench()) workbench->UpdateFirmwareNow(device);
        break;
    case eKorvoAction_ToggleFirmwareAutoUpdate:
        if (IKorvoWorkbench_Internal* workbench = Workbench()) workbench->ToggleFirmwareAutoUpdate(device);
        break;
    default:
        break;
    }
}

// Builds the text of the start message. The debugger is told which processor and which project to
// use; a nil device or project is sent as an empty value rather than left out.
QString DebugStartParameters(const InterfacePtr<IDeviceLink>& ALink, const InterfacePtr<IProject>& AProject) {
    TParameterList list;
    list.SetState_AddParameter(QStringLiteral("Simulate"), QStringLiteral("False"));
    list.SetState_AddParameter(QStringLiteral("UpdateCaption"), QStringLiteral("False"));
    const InterfacePtr<IKorvoDevice> device = ALink ? ALink->GetKorvoDevice() : nullptr;
    list.SetState_AddParameter(QStringLiteral("DeviceLink"), device ? device->GetUniqueId() : QString());
    list.SetState_AddParameter(QStringLiteral("Project"),
                               AProject ? AProject->DM_ProjectFullPath() : QString());
    return list.GetState_ToString();
}

// Ending a session needs no project, since the processor's unique id identifies it. That matches
// the lookup by id which ProcessorProgramState uses to enable End Debugging.
QString DebugEndParameters(const InterfacePtr<IDeviceLink>& ALink) {
    TParameterList list;
    const InterfacePtr<IKorvoDevice> device = ALink ? ALink->GetKorvoDevice() : nullptr;
    list.SetState_AddParameter(QStringLiteral("DeviceLink"), device ? device->GetUniqueId() : QString());
    return list.GetState_ToString();
}

// The debugger opens, compiles and closes documents as a session starts or ends: the devices
// view does not relink its chains for each of those, only once afterwards.
void TDeviceActionCommands::SendDebugProcess(const QString& AProcess, const QString& AParameters) {
    // The pointer is read once and captured, so that the begin and the end reach the same
    // workbench even if the message changes what Workbench() returns.
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (workbench) workbench->BeginIgnoreDocumentEvents();
    // The end call sits in a TFinally so that it also runs when sending the message throws.
    // Without it the workbench would go on ignoring document events.
    TFinally ended([workbench] {
        if (workbench) workbench->EndIgnoreDocumentEvents();
    });
    SendProcessMessageToCurrentView(AProcess, AParameters);
}

void TDeviceActionCommands::StartDebug(const InterfacePtr<IDeviceLink>& ALink) {
    const InterfacePtr<IProject> project = EmbeddedProjectOf(ALink);
    if (!project) {
        ShowError(cNoEmbeddedProject + u'.', QStringLiteral("Start Debugging"));
        return;
    }
    SendDebugProcess(QStringLiteral("Tallowick:StartDebug"), DebugStartParameters(ALink, project));
    // Document events were ignored while the message ran, so this is the one refresh that brings
    // both chains up to date. It rescans and notifies but does not ask for a scan of the JTAG
    // chain, as the hardware itself is the same.
    RefreshChainsOf(ALink, TChannelSet{eChannel_Hard, eChannel_Soft},
                    cKorvoRefresh_Rescan | cKorvoRefresh_Notify);
}

void TDeviceActionCommands::EndDebug(const InterfacePtr<IDeviceLink>& ALink) {
    // Unlike StartDebug, this returns without a message when there is no embedded project.
    if (!EmbeddedProjectOf(ALink)) return;
    SendDebugProcess(QStringLiteral("Tallowick:EndDebug"), DebugEndParameters(ALink));
    RefreshChainsOf(ALink, TChannelSet{eChannel_Hard, eChannel_Soft},
                    cKorvoRefresh_Rescan | cKorvoRefresh_Notify);
}

// Sets up an FPGA project for a board device. AText is a number: below 0 creates and saves a new
// project, 1 and up picks from the project list, and text that is no number ends the call at once,
// before anything is refreshed.
void TDeviceActionCommands::ConfigureFpgaProject(const InterfacePtr<IKorvoDevice>& ADevice,
                                                 const QString& AText) {
    int32_t n = 0;
    if (!DecimalTextToInteger(AText, n)) return;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    InterfacePtr<IProject> project;
    if (n < 0) {
        SendProcessMessageToCurrentView(QStringLiteral("Atlasdesk:OpenObject"),
                                        QStringLiteral("ObjectKind=NewAnything|Kind=FpgaProject"));
        TParameterList save;
        // Result starts as False, so a save that is cancelled or goes unanswered counts as not
        // saved. The buffer length covers the text sent plus its closing zero; the answer
        // "Result=True" is shorter than "Result=False" and fits.
        save.SetState_FromString(QStringLiteral("ObjectKind=Project|SaveMode=SaveAs|Result=False"));
        const InterfacePtr<IClient> client = Client();
        SendProcessMessage(QStringLiteral("Atlasdesk:SaveObject"), save,
                           int32_t(save.GetState_ToString().toUtf8().size()) + 1,
                           client ? client->GetCurrentView() : nullptr);
        bool saved = false;
        // The newly saved project is taken to be the focused one. If the save failed, project
        // stays nil and the error below is shown.
        if (save.GetState_ParameterAsBoolean(QStringLiteral("Result"), saved) && saved && workspace)
            project = workspace->DM_FocusedProject();
    } else if (const QStringList projects = FShared.FpgaProjectList();
               n >= 1 && n <= projects.size() && workspace) {
        // ConfigIndex counts from 1 and the list from 0: with three projects, 2 opens
        // projects.at(1), while 0 and 4 match no entry and end in the error message.
        project = workspace->DM_GetProjectFromPath(projects.at(n - 1));
    }
    // Declared before the device is configured so that the hard devices are refreshed on every way
    // out from here, after the error box as well as after the configuration dialog.
    TFinally refresh([this] {
        if (IKorvoWorkbench_Internal* workbench = Workbench()) workbench->RefreshAllHardDevices(true);
    });
    bool configured = false;
    if (project) {
        // The block limits the hourglass to the configuring itself. It is gone before an error box
        // or the Configuration Manager opens.
        const THourGlass busy;
        configured = ADevice->ConfigureFpgaProject(project);
    }
    if (!configured) {
        ShowError(QStringLiteral("Configure FPGA Project failed."), QStringLiteral("Configure FPGA Project"));
        return;
    }
    // The project must be made current first, because the message that follows names no project
    // and speaks just of ObjectKind=Project.
    project->DM_SetAsCurrentProject();
    // The Configuration Manager answers how it was closed: the call leaves room for it.
    TParameterList configurations;
    configurations.SetState_FromString(QStringLiteral("ObjectKind=Project|Action=Configurations"));
    SendProcessMessage(QStringLiteral("Atlasdesk:DocumentOptions"), configurations, 1024,
                       CurrentClientView());
}

// Joins the base path of the download flow with the extension the device itself gives for flash
// files. Without a download flow the name is empty. The link must have a device, which
// HardDeviceAction has checked by then.
QString TDeviceActionCommands::FlashFileName(const InterfacePtr<IDeviceLink>& ALink) {
    const InterfacePtr<IProcessFlow> download = ALink->DownloadFlow();
    if (!download) return QString();
    return FlashProgrammingFileName(download->GetBasePath(), ALink->GetKorvoDevice()->GetDeviceParameter(
                                                                 QStringLiteral("FlashFileNameExtension")));
}

// Programs a device or its flash from a file, outside the build flow. The tests before InUpdate
// end silently, so nothing is refreshed or cleared in the Messages panel unless programming is
// really about to start.
void TDeviceActionCommands::ProgramHardDevice(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction,
                                              const QString& AText) {
    InterfacePtr<IDeviceLink_Hard> link;
    const InterfacePtr<IKorvoPort_Internal> port = InternalPortOf(ALink);
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!workbench || !port || !Supports(ALink, link)) return;
    const bool flashChooser = AAction == eKorvoAction_Flash_ChooseFileAndDownload;
    // Choosing a flash file by hand needs no linked project, because the user supplies the file.
    // The other three actions require a link that can build.
    if (!flashChooser && !link->GetCanBuild()) return;
    QString fileName;
    if (AAction == eKorvoAction_Flash_DeviceDownload) {
        // Only an existing flash file is programmed; without one nothing happens.
        fileName = FlashFileName(ALink);
        if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return;
    }
    if (!port->CheckConnection(false)) return;
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    InUpdate(workbench, [&] {
        // Placed inside the update, so the refresh happens before the update ends, and on the
        // early return for Flash_Configure as well. Programming can change what is inside the
        // device, hence the full rescan of both chains.
        TFinally close([&] {
            port->RefreshChains(TChannelSet{eChannel_Hard, eChannel_Soft},
                                cKorvoRefresh_Rescan | cKorvoRefresh_ScanChains | cKorvoRefresh_Notify, 0,
                                nullptr);
            workbench->RefreshHardDevice(ALink, true);
        });
        workbench->PrepareMessagesForRun();
        if (AAction == eKorvoAction_Flash_DeviceConfigure) {
            device->Flash_Configure();
            return;
        }
        workbench->RefreshHardDevice(ALink, false);
        // The windows repaint before the download holds the loop.
        ProcessPaintMessages();
        switch (AAction) {
        case eKorvoAction_ChooseFileAndDownload:
            // AText is used when it names an existing file. When it is empty, or the file is gone,
            // the last argument turns true, the value the chooser call for the flash passes too.
            DownloadFileToDeviceViaJtag(device, AText, true, AText.isEmpty() || !QFileInfo(AText).isFile());
            break;
        case eKorvoAction_Flash_ChooseFileAndDownload:
            ProgramFlashViaJtag(device, QString(), true, true);
            break;
        default:
            ProgramFlashViaJtag(device, fileName, true, false);
            break;
        }
    });
}

// Lets a custom instrument ask for its own panel to be shown or hidden. The low byte of WParam is
// the instrument's ID and the low byte of LParam the request; the remaining bits are ignored.
void TDeviceActionCommands::HandleMessage(TMessageEvent& AMessage, bool& AHandled) {
    if (AMessage.Msg != cCustomInstrumentMessage) return;
    // The message counts as dealt with from here on, even if there is no workbench, no matching
    // instrument or an unknown request. Other messages leave AHandled as it was.
    AHandled = true;
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!workbench) return;
    const auto id = uint8_t(AMessage.WParam & 0xFF);
    InterfacePtr<IDeviceLink> found;
    // Searches the soft devices of every JTAG port until the first driver with this ID. Both loops
    // test found, so the search stops there, and of two instruments with the same ID the earlier
    // one wins.
    for (int32_t p = 0; !found && p < workbench->GetKorvoPortCount(); ++p) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
        if (!port || !port->GetJtagPort()) continue;
        for (int32_t i = 0; !found && i < port->GetSoftDeviceCount(); ++i) {
            const InterfacePtr<IDeviceLink> link = port->GetSoftDevice(i);
            const InterfacePtr<IKorvoDevice> device = link ? link->GetKorvoDevice() : nullptr;
            InterfacePtr<IKorvoCustomInstrument> instrument;
            if (device && Supports(device->KorvoDriver(), instrument) && instrument->GetID() == id)
                found = link;
        }
    }
    if (!found) return;
    const InterfacePtr<IKorvoDevice> device = found->GetKorvoDevice();
    const bool viewer = DeviceSupports(device, QStringLiteral("ShowViewer"));
    const bool custom = DeviceSupports(device, QStringLiteral("CustomAction"));
    // 0 shows, 1 hides: through the viewer, else through the instrument's own action.
    const auto request = int32_t(AMessage.LParam & 0xFF);
    if (request > 1) return;
    // Request 0 becomes ShowViewer and 1 HideViewer. An instrument without a viewer gets the
    // number itself as its custom action, so 1 runs custom action 1. One with neither ability is
    // left alone.
    if (viewer)
        SoftDeviceAction(found, request == 0 ? eKorvoAction_ShowViewer : eKorvoAction_HideViewer, QString());
    else if (custom)
        SoftDeviceAction(found, eKorvoAction_CustomAction, QString::number(request));
}

// Narrows the state for a hard device. Processors are judged first, then generic devices, then the
// rest; each of the first two groups returns, so the later rules do not touch it.
void TDeviceActionCommands::HardDeviceActionState(const InterfacePtr<IDeviceLink>& ALink,
                                                  TKorvoAction AAction, const QString& AParameters,
                                                  TWorkbenchCommandState& AState) {
    InterfacePtr<IDeviceLink_Hard> hard;
    // A link that is not a hard one hides the entry, and the method stops there because there is
    // no device to ask.
    AState.Visible = Supports(ALink, hard);
    const InterfacePtr<IKorvoDevice> device = AState.Visible ? ALink->GetKorvoDevice() : nullptr;
    if (!device) return;
    const bool generic = IsGenericFamily(device);
    // Processors are recognised by their driver's "PROC" ability. They lose the FPGA download
    // entries, and actions the driver does not support are hidden; what remains is checked against
    // the embedded project.
    if (device->KorvoDriver() && DeviceSupports(device, QStringLiteral("PROC"))) {
        // A processor on the hard chain is programmed through its embedded project.
        if (AAction == eKorvoAction_DeviceDownload || AAction == eKorvoAction_ChooseFileAndDownload)
            AState.Enabled = AState.Visible = false;
        else if (AAction == eKorvoAction_ConfigureJTAGIdMapping)
            AState.Enabled = AState.Visible = generic;
        else if (!DeviceSupports(device, AParameters) &&
                 !DeviceSupports(device, GetKorvoActionShortName(AAction)))
            AState.Enabled = AState.Visible = false;
        else
            ProcessorProgramState(ALink, AAction, AState);
        return;
    }
    if (generic) {
        // Without a device description only the identity of the device can be worked on.
        // ... and, like every action, only on a connected cable port.
        AState.Visible = AAction == eKorvoAction_ShowAboutDialog || AAction == eKorvoAction_ShowViewer ||
                         AAction == eKorvoAction_ConfigureJTAGIdMapping;
        // Visible is decided afresh, but Enabled can just be kept or lost. The connection check
        // made by the caller therefore still holds for generic devices.
        AState.Enabled = AState.Enabled && AState.Visible;
        return;
    }
    // The driver is asked with the whole parameter text here. Program and debug actions are hidden
    // even if it agrees, because they belong to processors, as is the ID mapping, which belongs to
    // generic devices.
    AState.Visible = DeviceSupports(device, AParameters) && AAction != eKorvoAction_ProgramCompile &&
                     AAction != eKorvoAction_ProgramDownload && AAction != eKorvoAction_StartDebug &&
                     AAction != eKorvoAction_EndDebug && AAction != eKorvoAction_ConfigureJTAGIdMapping;
    // About needs no JTAG device, in line with HardDeviceAction, which runs it before testing for
    // one.
    if (AAction != eKorvoAction_ShowAboutDialog) AState.Enabled = AState.Enabled && ALink->GetJTAGDevice();
    if (!AState.Enabled)
        AState.Reason = QStringLiteral("The device is not on a JTAG chain of a connected cable");
    // This check and the next run just while the entry is still enabled, so a reason given
    // earlier, such as the missing cable, is not overwritten by a less basic one.
    if (AAction == eKorvoAction_Flash_DeviceDownload && AState.Enabled && !hard->ProgrammingFileExists()) {
        AState.Enabled = false;
        AState.Reason = QStringLiteral("No programming file of the device was built yet: compile its FPGA "
                                       "project's configuration first");
    }
    if ((AAction == eKorvoAction_DeviceDownload || AAction == eKorvoAction_ChooseFileAndDownload) &&
        AState.Enabled && !hard->GetCanBuild()) {
        AState.Enabled = false;
        AState.Reason = QStringLiteral("The device is linked to no FPGA project's configuration that builds "
                                       "it: choose one in the project's Configuration Manager");
    }
}

// Narrows the state for a board device. Without a board link, a device or a workbench it leaves
// the state exactly as the caller prepared it.
void TDeviceActionCommands::BoardDeviceActionState(const InterfacePtr<IDeviceLink>& ALink,
                                                   TKorvoAction AAction, const QString& AParameters,
                                                   TWorkbenchCommandState& AState) {
    InterfacePtr<IDeviceLink_Board> board;
    const InterfacePtr<IKorvoDevice> device = Supports(ALink, board) ? ALink->GetKorvoDevice() : nullptr;
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!device || !workbench) return;
    switch (AAction) {
    case eKorvoAction_ConfigureFpgaProject: {
        // The entry starts hidden and is switched on again in two cases alone: a request for a new
        // project, or a ConfigIndex that names an existing project. An index past the end of the
        // list thus hides its menu entry.
        AState.Enabled = AState.Visible = false;
        if (!DeviceSupports(device, QStringLiteral("ConfigureFpgaProject"))) break;
        if (IsNewProjectRequest(AParameters)) {
            AState.Caption = QStringLiteral("New FPGA Project");
            AState.Enabled = AState.Visible = true;
        } else if (const QString path =
                       ListEntry(FShared.FpgaProjectList(), AParameters, QStringLiteral("ConfigIndex"));
                   !path.isEmpty()) {
            // The menu shows the file name without its folder: a path ending in
            // "boards/counter.prj" is captioned "counter.prj".
            AState.Caption = QFileInfo(path).fileName();
            AState.Enabled = AState.Visible = true;
        }
        break;
    }
    case eKorvoAction_ShowConfiguration:
    case eKorvoAction_ShowCurrentSense:
    case eKorvoAction_CustomAction:
        if (!DeviceSupports(device, GetKorvoActionShortName(AAction)))
            AState.Enabled = AState.Visible = false;
        break;
    case eKorvoAction_UpdateFirmware:
        AState.Visible = workbench->CanUpdateFirmware(device);
        // Enabled is set outright, replacing the connection check of the caller. Whether an update
        // is possible is decided by the workbench and shows in Visible instead.
        AState.Enabled = true;
        break;
    case eKorvoAction_ToggleFirmwareAutoUpdate:
        AState.Visible = workbench->CanUpdateFirmware(device);
        AState.Checked = workbench->GetFirmwareAutoUpdate(device);
        break;
    default:
        break;
    }
}

// Lets two entries share one place in a menu. With "InRack=True" an entry appears just while the
// instrument is shown, with "InRack=False" just while it is not, so one of the pair is hidden at
// any time.
void TDeviceActionCommands::InRackState(const InterfacePtr<IDeviceLink>& ALink, const QString& AParameters,
                                        TWorkbenchCommandState& AState) {
    TParameterList parameters;
    parameters.SetState_FromString(AParameters);
    bool wanted = false;
    // An entry without InRack, or with a value that is no Boolean, keeps its state. An entry
    // already hidden is not looked at again.
    if (!AState.Visible || !parameters.GetState_ParameterAsBoolean(QStringLiteral("InRack"), wanted)) return;
    // Without a devices view nothing counts as shown, so entries that want the instrument shown
    // are hidden.
    const bool shown = Target() && Target()->IsInstrumentShown(ALink);
    if (shown != wanted) AState.Enabled = AState.Visible = false;
}

// Works out the state in three stages: a general check of link and connection, the rules for the
// kind of target, and last the rules that depend on the flash writer or on what the processor is
// doing. The order matters, as later stages build on Enabled from the earlier ones.
void TDeviceActionCommands::GetDeviceActionState(const QString& AParameters, TWorkbenchCommandState& AState) {
    const QByteArray text = AParameters.toUtf8();
    const TKorvoAction action = GetKorvoActionFromParameters(text.constData());
    TKorvoActionTarget target = GetKorvoActionTargetFromParameters(text.constData());
    IKorvoWorkbench_Internal* workbench = Workbench();
    InterfacePtr<IDeviceLink> link;
    if (!NamedProcessor(workbench, AParameters, link, target)) {
        int32_t index = -1;
        if (!GetIndexFromParameters(AParameters, index)) index = -1;
        link = FindLink(target, index);
    }
    // The starting point for everything but About: a connected workbench and a link on a JTAG
    // port. The branches below may take Enabled away, and a few replace it on purpose.
    if (action != eKorvoAction_ShowAboutDialog)
        AState.Enabled =
            workbench && workbench->GetIsConnected() && link && IsPortKind(PortOf(link), eKorvoPortKind_JTag);
    const InterfacePtr<IKorvoDevice> device = link ? link->GetKorvoDevice() : nullptr;
    InterfacePtr<IFlashWriter> writer;
    const bool hasWriter = device && Supports(device->KorvoDriver(), writer);
    // For targets other than a soft device, writing to flash needs a hard link whose driver has a
    // flash writer. Failing that, the entry is hidden and the remaining stages are skipped. Soft
    // devices are tested for a writer further down.
    if (action == eKorvoAction_WriteToFlash && target != eKorvoActionTarget_SoftDevice) {
        InterfacePtr<IDeviceLink_Hard> hard;
        if (!Supports(link, hard) || !hasWriter) {
            AState.Enabled = AState.Visible = false;
            return;
        }
    }
    switch (target) {
    case eKorvoActionTarget_SoftDevice: {
        InterfacePtr<IDeviceLink_Soft> soft;
        AState.Visible = Supports(link, soft);
        if (!AState.Visible || !device || !link->GetKorvoCore()) break;
        // The submenu of a processor is titled with the link's unique description and enabled when
        // the device can be debugged at all. It leaves the branch before the ability check, since
        // it is not an action of the driver.
        if (action == eKorvoAction_ProcessorMenu) {
            AState.Visible = IsPortKind(PortOf(link), eKorvoPortKind_JTag);
            AState.Enabled = AState.Visible && DeviceSupports(device, QStringLiteral("StartDebug"));
            AState.Caption = link->GetUniqueDescription();
            break;
        }
        // An ability may be known to the driver under the whole parameter text or under the
        // action's short name. The entry is hidden when both are refused.
        if (!DeviceSupports(device, AParameters) &&
            !DeviceSupports(device, GetKorvoActionShortName(action))) {
            AState.Enabled = AState.Visible = false;
            break;
        }
        // The driver's answer for a custom action replaces the state, so it has to come first. The
        // program check and the InRack check follow and can still disable or hide what the driver
        // allowed.
        if (action == eKorvoAction_CustomAction) CustomActionState(device, AParameters, AState);
        ProcessorProgramState(link, action, AState);
        InRackState(link, AParameters, AState);
        break;
    }
    case eKorvoActionTarget_HardDevice:
        HardDeviceActionState(link, action, AParameters, AState);
        break;
    case eKorvoActionTarget_BoardDevice:
        BoardDeviceActionState(link, action, AParameters, AState);
        break;
    case eKorvoActionTarget_SoftChain:
    // A chain has no single link to judge, so Enabled is set anew: it is true as soon as one JTAG
    // port holds a device of that kind.
    case eKorvoActionTarget_HardChain: {
        bool any = false;
        for (int32_t p = 0; workbench && p < workbench->GetKorvoPortCount(); ++p) {
            const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
            if (!IsPortKind(port, eKorvoPortKind_JTag)) continue;
            any = any || (target == eKorvoActionTarget_SoftChain ? port->GetSoftDeviceCount()
                                                                 : port->GetHardDeviceCount()) > 0;
        }
        AState.Enabled = any;
        break;
    }
    default:
        break;
    }
    // An entry that is still enabled also needs a program loaded in the writer. Without a writer,
    // loaded stays false, which hides the entry for soft devices that cannot write flash.
    if (action == eKorvoAction_WriteToFlash && AState.Enabled) {
        bool loaded = false;
        if (hasWriter) loaded = writer->GetProgramLoaded();
        if (!loaded) AState.Enabled = AState.Visible = false;
    }
    // The processor is queried last, and just for an entry that is still enabled, so a disabled
    // one costs no access to the device.
    if (AState.Enabled && device && action != eKorvoAction_WriteToFlash) {
        const auto refuse = [&AState](const char* AReason) {
            AState.Enabled = false;
            AState.Reason = QString::fromLatin1(AReason);
        };
        if (action == eKorvoAction_ProcessorContinue && device->ProcessorIsRunning())
            refuse("The processor is running already");
        // Pausing or resetting again makes no sense while the processor is held in reset. For
        // Pause the next test also runs, and if both apply its reason replaces this one.
        if ((action == eKorvoAction_ProcessorReset || action == eKorvoAction_ProcessorPause) &&
            device->ProcessorIsReset())
            refuse("The processor is held in reset");
        if (action == eKorvoAction_ProcessorPause && device->ProcessorIsPaused())
            refuse("The processor is paused already");
    }
}

} // namespace gatecraft
