/*
 * Turns the text parameters of the devices view's processes into work on ports, device links and
 * flows. RegisterWorkbenchCommands ties process names to members of one shared executor, as a rule
 * one that runs the command and one that answers its menu state. Both read the same parameters and
 * the same sorted lists, so a menu number means the same device when it is run. With a devices
 * view as context its focused and visible devices count, without one the workbench's. Configure,
 * DeviceAction, RunDiagnostic and FlowAction do their work inside a BeginUpdate/EndUpdate frame.
 */
#include "gatecraft/WorkbenchCommands.h"

#include <cstring>
#include <functional>

#include <QFileInfo>

#include "gatecraft/DeviceLink.h"
#include "gatecraft/Finally.h"
#include "gatecraft/Firmware/FirmwareProgrammer.h"
#include "gatecraft/Form_DeviceInformation.h"
#include "gatecraft/Form_EditDeviceList.h"
#include "gatecraft/KorvoPort.h"
#include "gatecraft/KorvoWorkbench.h"
#include "gatecraft/KorvoWorkspaceDocument.h"
#include "gatecraft/HardDeviceFlows.h"
#include "gatecraft/KorvoWorkspacePreferences.h"
#include "gatecraft/ProcessFlowRunner.h"
#include "gatecraft/Utils_KorvoWorkbench.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/flow/Rt_JtagDownload.h"
#include "rtl/idl/FlashUtilityInterfaces.h"
#include "rtl/idl/InstrumentDriverInterfaces.h"
#include "rtl/idl/PinferryInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/RT_FormUtils.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/plugin/RT_ServerImplementation.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace gatecraft {

namespace {

// An absent key answers an empty text, just like a key without a value, so callers that must tell
// the two apart pass AFound. AddHardDevice does so to decide between a menu entry's number and the
// dialog.
QString Value(const QString& AParameters, const QString& AName, bool* AFound = nullptr) {
    QString value;
    const bool found = GetState_ParameterFromString(AParameters, AName, value);
    if (AFound) *AFound = found;
    return value;
}

// A 1-based position in a list; empty when the key is missing or outside the list.
QString ListEntry(const QStringList& AList, const QString& AParameters, const QString& AKey) {
    bool found = false;
    int32_t position = 0;
    const QString text = Value(AParameters, AKey, &found);
    // With three entries, "3" answers AList.at(2), while "0", "4" and a text that is no number
    // answer an empty string. Callers take the empty string as "nothing chosen" and either try the
    // next key or stop.
    if (!found || !DecimalTextToInteger(text, position)) return {};
    return position >= 1 && position <= AList.size() ? AList.at(position - 1) : QString();
}

// False for a nil port as well, so it can be put around PortOf without a test in between: a link
// whose port is unknown is of no kind.
bool IsPortKind(const InterfacePtr<IKorvoPort>& APort, TKorvoPortKind AKind) {
    return APort && APort->GetPortKind() == AKind;
}

InterfacePtr<IKorvoPort> PortOf(const InterfacePtr<IDeviceLink>& ALink) {
    InterfacePtr<IDeviceLink_Internal> link;
    return Supports(ALink, link) ? InterfacePtr<IKorvoPort>(link->GetKorvoPort()) : nullptr;
}

InterfacePtr<IKorvoPort_Internal> InternalPortOf(const InterfacePtr<IDeviceLink>& ALink) {
    InterfacePtr<IDeviceLink_Internal> link;
    return Supports(ALink, link) ? InterfacePtr<IKorvoPort_Internal>(link->GetKorvoPort()) : nullptr;
}

bool DeviceSupports(const InterfacePtr<IKorvoDevice>& ADevice, const QString& AName) {
    if (!ADevice) return false;
    // Supports takes a writable char pointer, so the name is copied into a local array that lives
    // through the call.
    QByteArray name = AName.toUtf8();
    return ADevice->Supports(name.data()) != 0;
}

void RefreshChainsOf(const InterfacePtr<IDeviceLink>& ALink, TChannelSet AChains, uint8_t AFlags) {
    if (const InterfacePtr<IKorvoPort_Internal> port = InternalPortOf(ALink))
        port->RefreshChains(AChains, AFlags, 0, nullptr);
}

// The workbench's refresh of a hard link: its flow states and program files.
void RefreshLink(IKorvoWorkbench_Internal* AWorkbench, const InterfacePtr<IDeviceLink>& ALink, bool AForce) {
    if (AWorkbench) AWorkbench->RefreshHardDevice(ALink, AForce);
}

// The workbench's BeginUpdate/EndUpdate around a command, the end also after an exception.
template <class F> void InUpdate(IKorvoWorkbench_Internal* AWorkbench, F AWork) {
    // Without a workbench the work is skipped altogether, so code inside such a frame may use the
    // workbench without testing it again. The end is armed only after BeginUpdate has returned,
    // which keeps the two calls paired if BeginUpdate itself throws.
    if (!AWorkbench) return;
    AWorkbench->BeginUpdate();
    TFinally end([AWorkbench] { AWorkbench->EndUpdate(); });
    AWork();
}

void SendPortNotification(IKorvoWorkbench_Internal* AWorkbench, int32_t ACode) {
    AWorkbench->SendKorvoNotification(InterfacePtr<IKorvoNotification>(new TKorvoNotification(ACode)));
}

// cKorvoBeginUpdate and cKorvoEndUpdate around a change of the port's hard devices (the end
// also after an exception), with cKorvoPortsChanged between them when the port gained its
// first hard device or lost its last.
template <class F>
void ChangePortDevices(IKorvoWorkbench_Internal* AWorkbench, const InterfacePtr<IKorvoPort_Internal>& APort,
                       F AWork) {
    SendPortNotification(AWorkbench, cKorvoBeginUpdate);
    TFinally end([AWorkbench] { SendPortNotification(AWorkbench, cKorvoEndUpdate); });
    // Emptiness is compared before and after, not the count. Adding to an empty port turns true
    // into false and sends cKorvoPortsChanged, and so does removing the last device; going from
    // two devices to one, or only renaming a device, sends nothing beyond the begin and end
    // notifications.
    const bool wasEmpty = APort->GetHardDeviceCount() == 0;
    AWork();
    if (wasEmpty != (APort->GetHardDeviceCount() == 0)) SendPortNotification(AWorkbench, cKorvoPortsChanged);
}

// " (<project file name without folder and extension>/<configuration>)"; empty without an
// FPGA project.
QString MatchText(const InterfacePtr<IProjectLink>& AProjectLink, const QString& AConfiguration) {
    const InterfacePtr<IProject> project = AProjectLink ? AProjectLink->GetFPGAProject() : nullptr;
    if (!project) return QString();
    // completeBaseName cuts only the last extension: a project file Filter.v2.Prj with
    // configuration Rev1 gives " (Filter.v2/Rev1)". The leading space is part of the answer, so
    // callers append it directly to a device name.
    return QStringLiteral(" (") + QFileInfo(project->DM_ProjectFullPath()).completeBaseName() + u'/' +
           AConfiguration + u')';
}

bool IsGenericFamily(const InterfacePtr<IKorvoDevice>& ADevice) {
    return ADevice && ADevice->GetFamilyName().compare(QStringLiteral("Generic"), Qt::CaseInsensitive) == 0;
}

InterfacePtr<IProject> EmbeddedProjectOf(const InterfacePtr<IDeviceLink>& ALink) {
    // A hard link carries its project itself, while for other links the core knows the embedded
    // project. What is found may be a project of another kind, such as an FPGA project, and then
    // the answer is nil, which StartDebug and EndDebug take as nothing to debug.
    InterfacePtr<IProject> project;
    InterfacePtr<IDeviceLink_Hard> hard;
    if (Supports(ALink, hard))
        project = hard->GetProject();
    else if (const InterfacePtr<IKorvoCore> core = ALink ? ALink->GetKorvoCore() : nullptr)
        project = core->GetEmbeddedProject();
    InterfacePtr<IEmbeddedProject> embedded;
    return Supports(project, embedded) ? project : nullptr;
}

// The state of a soft device's custom action "ActionParameter" is the driver's own; without
// a number there is no action to run.
void CustomActionState(const InterfacePtr<IKorvoDevice>& ADevice, const QString& AParameters,
                       TWorkbenchCommandState& AState) {
    int32_t index = 0;
    const QByteArray text = AParameters.toUtf8();
    if (!DecimalTextToInteger(GetKorvoActionParameterFromParameters(text.constData()), index)) {
        AState.Enabled = false;
        return;
    }
    // The driver gets the state reached so far and may change it, with -1 as the LongBool for
    // true. The caption comes back in a buffer whose last byte is set to 0 afterwards, so a driver
    // that fills it whole still leaves a terminated text. An empty caption keeps the one the state
    // already has.
    LongBool enabled = AState.Enabled ? -1 : 0, checked = AState.Checked ? -1 : 0,
             visible = AState.Visible ? -1 : 0;
    char caption[1024] = {};
    char imageFile[1024] = {};
    ADevice->CustomAction_GetState(index, enabled, checked, visible, caption, imageFile);
    AState.Enabled = enabled != 0;
    AState.Checked = checked != 0;
    AState.Visible = visible != 0;
    caption[sizeof caption - 1] = 0;
    if (caption[0]) AState.Caption = QString::fromUtf8(caption);
}

// The frame of a flow run on one hard link: the link is the runner's current device while
// the work runs; the devices are refreshed and the results reported also after an exception.
void RunFlowsOn(IKorvoWorkbench_Internal* AWorkbench, const InterfacePtr<IDeviceLink_Hard>& ALink,
                const std::function<void(const InterfacePtr<IProcessFlowRunner>&)>& AWork) {
    const InterfacePtr<IProcessFlowRunner> runner = AWorkbench->ProcessFlowRunner();
    InUpdate(AWorkbench, [&] {
        // Runs before InUpdate's own end, so the refresh and the report still fall inside the
        // update. The order matters: the devices are refreshed while the link is still the
        // runner's current device, then the results are reported, and only then does the runner
        // let go of the link.
        TFinally close([&] {
            AWorkbench->RefreshAllHardDevices(true);
            InterfacePtr<IProcessFlowRunner_Internal> internal;
            if (Supports(runner, internal)) internal->ReportResults();
            if (runner) runner->SetCurrentHardDevice(nullptr);
        });
        if (runner) runner->SetCurrentHardDevice(InterfacePtr<IInterface>(ALink.Get()));
        // The link's old results are reset before the refresh, and the refresh comes before the
        // work, so the flows start from the link's present state and not from what the last run
        // left behind.
        AWorkbench->FlowRunStarting();
        ALink->ResetFlowResults();
        RefreshLink(AWorkbench, ALink, false);
        AWork(runner);
    });
}

} // namespace

// Looked up on each call and not kept, because the executor is a function-level static that can
// outlast the workbench the module starts and stops. The pointer is not counted and may be null:
// use it within the command and do not store it.
IKorvoWorkbench_Internal* TKorvoWorkbenchCommandsExecutor::Workbench() const {
    return KorvoWorkbench().Get();
}

// AIndex counts from 0; a negative one means the focused device of that kind, which only a context
// can answer. With a context its visible lists are the numbering and there is no falling back to
// the workbench. If two of five hard devices are visible, index 3 gives nil, while without a
// context it gives the workbench's fourth.
InterfacePtr<IDeviceLink> TKorvoWorkbenchCommandsExecutor::FindLink(TKorvoActionTarget ATarget,
                                                                    int32_t AIndex) {
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (FContext) {
        switch (ATarget) {
        case eKorvoActionTarget_SoftDevice:
            if (AIndex < 0) return FContext->GetFocusedSoftDevice();
            return AIndex < FContext->GetVisibleSoftDeviceCount() ? FContext->GetVisibleSoftDevice(AIndex)
                                                                  : nullptr;
        case eKorvoActionTarget_HardDevice:
            if (AIndex < 0) return FContext->GetFocusedHardDevice();
            return AIndex < FContext->GetVisibleHardDeviceCount() ? FContext->GetVisibleHardDevice(AIndex)
                                                                  : nullptr;
        case eKorvoActionTarget_BoardDevice:
            if (AIndex < 0) return FContext->GetFocusedBoardDevice();
            return AIndex < FContext->GetVisibleBoardDeviceCount() ? FContext->GetVisibleBoardDevice(AIndex)
                                                                   : nullptr;
        // The chain targets name no single device and come out nil, here and without a context.
        // DeviceAction and GetDeviceActionState treat them in branches of their own.
        default:
            return nullptr;
        }
    }
    if (!workbench || AIndex < 0) return nullptr;
    switch (ATarget) {
    case eKorvoActionTarget_SoftDevice:
        return AIndex < workbench->GetSoftDeviceCount() ? workbench->GetSoftDevice(AIndex) : nullptr;
    case eKorvoActionTarget_HardDevice:
        return AIndex < workbench->GetHardDeviceCount() ? workbench->GetHardDevice(AIndex) : nullptr;
    case eKorvoActionTarget_BoardDevice:
        return AIndex < workbench->GetBoardDeviceCount() ? workbench->GetBoardDevice(AIndex) : nullptr;
    default:
        return nullptr;
    }
}

// With a context only the ports its view shows are searched. A view that hides the virtual port
// gets nil, and the commands that add devices to that port or edit its list then do nothing. The
// first port of the virtual kind is taken.
InterfacePtr<IKorvoPort_Internal> TKorvoWorkbenchCommandsExecutor::FindVirtualPort() {
    InterfacePtr<IKorvoPort_Internal> port;
    if (FContext) {
        for (int32_t i = 0; i < FContext->GetVisiblePortCount(); ++i)
            if (IsPortKind(FContext->GetVisiblePort(i), eKorvoPortKind_Virtual) &&
                Supports(FContext->GetVisiblePort(i), port))
                return port;
        return nullptr;
    }
    if (IKorvoWorkbench_Internal* workbench = Workbench())
        for (int32_t i = 0; i < workbench->GetKorvoPortCount(); ++i)
            if (IsPortKind(workbench->GetKorvoPort(i), eKorvoPortKind_Virtual) &&
                Supports(workbench->GetKorvoPort(i), port))
                return port;
    return nullptr;
}

// ---- ShowDevicesView ----

void TKorvoWorkbenchCommandsExecutor::ShowDevicesView(const QString&) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    // The fixed kind and file name lead to the document the module keeps, so asking again brings
    // the present devices view to the front instead of making a second one.
    if (const InterfacePtr<IServerDocument> document =
            client->OpenDocument(QStringLiteral("GATECRAFT"), QStringLiteral("Devices.Gatecraft")))
        client->ShowDocument(document);
}

void TKorvoWorkbenchCommandsExecutor::GetShowDevicesViewState(const QString& AParameters,
                                                              TWorkbenchCommandState& AState) {
    bool hasTarget = false;
    const QString targetText = Value(AParameters, QStringLiteral("Target"), &hasTarget);
    // A command without Target stands for all devices, which keeps the plain menu entry enabled
    // and visible.
    const TDevicesViewTarget target =
        hasTarget ? GetDevicesViewTargetFromString(targetText) : eDevicesViewTarget_All;
    switch (target) {
    case eDevicesViewTarget_All:
    case eDevicesViewTarget_Live:
    case eDevicesViewTarget_Virtual:
        AState.Enabled = AState.Visible = true;
        break;
    case eDevicesViewTarget_SinglePort: {
        // Hidden until TargetIndex, counted from 0, hits a port of the workbench, whose
        // description then becomes the caption. A text that is no number counts as 0 and names the
        // first port, while a missing key leaves the entry hidden. With two ports, 1 shows the
        // second and 2 shows nothing.
        AState.Enabled = AState.Visible = false;
        bool found = false;
        const QString text = Value(AParameters, QStringLiteral("TargetIndex"), &found);
        int32_t n = 0;
        if (!found) break;
        if (!DecimalTextToInteger(text, n)) n = 0;
        IKorvoWorkbench_Internal* workbench = Workbench();
        if (workbench && n >= 0 && n < workbench->GetKorvoPortCount()) {
            AState.Enabled = AState.Visible = true;
            AState.Caption = workbench->GetKorvoPort(n)->GetShortDescription();
        }
        break;
    }
    case eDevicesViewTarget_Stored:
        AState.Enabled = AState.Visible = false;
        break;
    // None leaves the state as the launcher passed it in.
    case eDevicesViewTarget_None:
        break;
    }
}

// ---- Device lists ----

bool IsGenericDeviceName(const QString& AName) {
    for (const char* generic : {"GenericDevice", "GenericARM7Device", "GenericARM920TDevice"})
        if (AName.compare(QLatin1String(generic), Qt::CaseInsensitive) == 0) return true;
    return false;
}

TDevicesStringList::TDevicesStringList() {
    // The list keeps itself in order and drops repeats as names are added, so RebuildSwitchLists
    // neither sorts it nor asks whether a name is already there, unlike for the QStringList filled
    // beside it.
    SetDuplicates(dupIgnore);
    SetSorted(true);
}

int TDevicesStringList::CompareStrings(const QString& s1, const QString& s2) const {
    // The generic names come before the others whatever their letters: GenericDevice sorts ahead
    // of Alpha. Two names of the same group go by the usual comparison. Exchanging the arguments
    // exchanges the sign, which a sorted list depends on to find its entries again.
    const bool generic = IsGenericDeviceName(s1);
    if (generic != IsGenericDeviceName(s2)) return generic ? -1 : 1;
    const int result = TStringList::CompareStrings(s1, s2);
    return (result > 0) - (result < 0);
}

void TKorvoWorkbenchCommandsExecutor::InvalidateDeviceLists() {
    // Only marks the caches; each is rebuilt when it is next asked for. The lists do not notice
    // changes by themselves, so this has to be called when projects, recent devices or the focused
    // hard device change. The switch lists hold the answer for the device that had the focus when
    // they were built, and a stale one would make a menu number pick a wrong name.
    FConfigurationListsStale = true;
    FSwitchListsStale = true;
    FFpgaProjectListStale = true;
}

void TKorvoWorkbenchCommandsExecutor::RebuildConfigurationLists() {
    if (!FConfigurationListsStale) return;
    // Cleared before the work, so a build without a workbench leaves both lists empty until the
    // next InvalidateDeviceLists, even if a workbench appears in the meantime.
    FConfigurationListsStale = false;
    FConfigurationDevices.clear();
    FTopicalDevices.clear();
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!workbench) return;
    QStringList candidates;
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    for (int32_t p = 0; p < workbench->GetProjectLinkCount(); ++p) {
        const InterfacePtr<IProjectLink> link = workbench->GetProjectLink(p);
        InterfacePtr<IAbstractVHDLProject> project;
        if (!link || !Supports(link->GetFPGAProject(), project)) continue;
        // The constraints are updated before the target device names are asked for, so the names
        // follow the project's present configurations.
        project->DM_UpdateConstraints();
        for (int32_t c = 0; c < project->DM_ConfigurationCount(); ++c) {
            const InterfacePtr<IConfiguration> configuration = project->DM_Configurations(c);
            if (!configuration) continue;
            const QString name = project->DM_GetTargetDeviceName(configuration->DM_Name());
            // A configuration whose device the manager does not know offers nothing, and without a
            // manager no configuration does. The recent devices below are taken without this test.
            if (!name.isEmpty() && manager && manager->GetDeviceInformation(name)) candidates << name;
        }
    }
    for (int32_t i = 0; i < workbench->GetRecentDeviceCount(); ++i)
        candidates << workbench->GetRecentDevice(i);
    for (const QString& candidate : candidates) {
        InterfacePtr<IProjectLink> projectLink;
        QString configuration;
        // Where a name lands depends on the projects and not on its source. A recent device that a
        // configuration targets exactly (mode 0) joins the configuration list; one without such a
        // project joins the topical list. If a project targets DeviceA and the recent devices are
        // DeviceA and DeviceB, the first list holds DeviceA and the second DeviceB, so the menus
        // do not show DeviceA twice.
        QStringList& list = workbench->FindProjectLinkForDevice(candidate, 0, projectLink, configuration)
                                ? FConfigurationDevices
                                : FTopicalDevices;
        if (!list.contains(candidate, Qt::CaseInsensitive)) list << candidate;
    }
    // Sorted, case-insensitive, no repeats: the numbering menus and commands share.
    FConfigurationDevices.sort(Qt::CaseInsensitive);
    FTopicalDevices.sort(Qt::CaseInsensitive);
}

QStringList TKorvoWorkbenchCommandsExecutor::ConfigurationDeviceList() {
    RebuildConfigurationLists();
    return FConfigurationDevices;
}

QStringList TKorvoWorkbenchCommandsExecutor::TopicalDeviceList() {
    RebuildConfigurationLists();
    return FTopicalDevices;
}

void TKorvoWorkbenchCommandsExecutor::RebuildSwitchLists() {
    if (!FSwitchListsStale) return;
    FSwitchListsStale = false;
    // Both lists are emptied before the tests, so without a focused hard device, or with one whose
    // link has no device, they stay empty and SwitchDevices finds no name by number.
    FSameIdDevices.Clear();
    FSameIdConfigurations.clear();
    IKorvoWorkbench_Internal* workbench = Workbench();
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    InterfacePtr<IDeviceLink_Hard> link;
    if (!workbench || !manager || !FContext || !Supports(FContext->GetFocusedHardDevice(), link)) return;
    const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
    if (!device) return;
    const bool generic = IsGenericFamily(device);
    uint32_t idCode = device->GetIdCode();
    if (generic) {
        // A generic device is known by what the chain answered; its BSDL files not yet
        // associated with that position are offered too.
        int32_t index = link->GetJTAGIndex();
        if (const InterfacePtr<IJTagDevice> jtag = link->GetJTAGDevice()) {
            idCode = jtag->GetIdCodeFromDevice();
            index = jtag->GetIndex();
        }
        if (const InterfacePtr<IGenericDeviceManager> genericManager = manager->GetGenericDeviceManager()) {
            // These file names go into the same list as device names and are picked by the same
            // IDIndex. SwitchDevices tells the two apart later by asking the device manager
            // whether it knows the name.
            TStringList files;
            files.SetCommaText(genericManager->GetNonAssociatedBSDLFileNamesForIdCode(idCode, index));
            for (const QString& file : files)
                if (!file.trimmed().isEmpty()) FSameIdDevices.Add(file.trimmed());
        }
    }
    const QString own = link->GetDeviceName();
    for (const QString& entry : manager->GetDeviceNamesForIdCode(idCode).split(u',', Qt::SkipEmptyParts)) {
        const QString name = entry.trimmed();
        // The device's own name is not offered, since switching to it would change nothing.
        if (name.isEmpty() || name.compare(own, Qt::CaseInsensitive) == 0) continue;
        InterfacePtr<IProjectLink> projectLink;
        QString configuration;
        // A name counts as configured when a project configuration targets it exactly; for a
        // generic device a pin-compatible configuration (mode 1) is enough. Configured names go to
        // the list numbered by ConfigIndex, the others to the one numbered by IDIndex, so a name
        // turns up in one of the two menus.
        const bool configured =
            workbench->FindProjectLinkForDevice(name, 0, projectLink, configuration) ||
            (generic && workbench->FindProjectLinkForDevice(name, 1, projectLink, configuration));
        if (!configured)
            FSameIdDevices.Add(name);
        else if (!FSameIdConfigurations.contains(name, Qt::CaseInsensitive))
            FSameIdConfigurations << name;
    }
    FSameIdConfigurations.sort(Qt::CaseInsensitive);
}

QStringList TKorvoWorkbenchCommandsExecutor::SameIdDeviceList() {
    RebuildSwitchLists();
    return FSameIdDevices.ToStringList();
}

QStringList TKorvoWorkbenchCommandsExecutor::SameIdConfigurationList() {
    RebuildSwitchLists();
    return FSameIdConfigurations;
}

QStringList TKorvoWorkbenchCommandsExecutor::SoftDeviceCandidates() {
    const InterfacePtr<IDeviceLink> link = FContext ? FContext->GetFocusedSoftDevice() : nullptr;
    InterfacePtr<IDeviceLink_Soft> soft;
    // Only soft devices on a cable port have candidates, because the candidates are found by the
    // ID code of a device that is really there. Elsewhere the list is empty and the menu entries
    // stay hidden.
    if (!Supports(link, soft) || !IsPortKind(PortOf(link), eKorvoPortKind_JTag)) return {};
    const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
    if (!device) return {};
    QStringList candidates;
    // Unlike the other lists this one is built at each call, so the state query and the command
    // agree only while the focus and the device stay the same. The names left out do not take a
    // number: from Alpha, Own and Zeta, where Own is the present device, IDIndex=2 means Zeta.
    for (const QString& name : GetSortedDeviceNamesForIdCode(device->GetIdCode()))
        if (name.compare(QStringLiteral("GenericDevice"), Qt::CaseInsensitive) != 0 &&
            name.compare(link->GetDeviceName(), Qt::CaseInsensitive) != 0)
            candidates << name;
    return candidates;
}

QString ConfigureWebAddress(int32_t AConfigureAction) {
    // Our own pages; the settings let a site point elsewhere.
    static const struct {
        TKorvoConfigureAction Action;
        const char* Default;
    } cAddresses[] = {
        {eConfigureAction_VendorToolSupport, "https://www.varnox.com/support/vendor-tools"},
        {eConfigureAction_VendorDeviceSupport, "https://www.varnox.com/support/vendor-devices"},
        {eConfigureAction_TessaplexUpdates, "https://www.varnox.com/tessaplex/updates"},
    };
    for (const auto& entry : cAddresses) {
        if (entry.Action != AConfigureAction) continue;
        const QString fallback = QString::fromLatin1(entry.Default);
        const InterfacePtr<IClient> client = Client();
        const InterfacePtr<IOptionsManager> manager = client ? client->GetOptionsManager() : nullptr;
        const InterfacePtr<IOptionsReader> reader =
            manager ? manager->GetOptionsReader(QStringLiteral("Gatecraft"), QString()) : nullptr;
        // Without a client, an options manager or a reader there are no settings to ask, and the
        // built-in address serves.
        if (!reader) return fallback;
        // The entry is named after the action itself. A setting that is missing, empty or only
        // spaces gives the built-in address, so clearing the entry is enough to go back to it.
        const QString address = reader
                                    ->ReadString(QStringLiteral("WebAddresses"),
                                                 ConfigureActionNames().at(AConfigureAction), fallback)
                                    .trimmed();
        return address.isEmpty() ? fallback : address;
    }
    // Actions that open no page answer an empty text.
    return QString();
}

// ---- Configure ----

void TKorvoWorkbenchCommandsExecutor::Configure(const QString& AParameters) {
    IKorvoWorkbench_Internal* workbench = Workbench();
    // The handlers get the whole parameter text and read their own keys from it. Two actions that
    // share a handler, such as AddHardDevice and AddHardDeviceSearch, are told apart again inside
    // it by reading the action a second time.
    InUpdate(workbench, [&] {
        switch (GetConfigureActionFromParameters(AParameters)) {
        case eConfigureAction_RemoveCurrentHardDevice:
            RemoveCurrentHardDevice(AParameters);
            break;
        case eConfigureAction_AddHardDevice:
        case eConfigureAction_AddHardDeviceSearch:
            AddHardDevice(AParameters);
            break;
        case eConfigureAction_ChangeDevice:
            ChangeDevice(AParameters);
            break;
        case eConfigureAction_EditDeviceList:
            EditVirtualPortDevices();
            break;
        case eConfigureAction_SwitchDevices:
        case eConfigureAction_ChooseCompatibleHardDevice:
            SwitchDevices(AParameters);
            break;
        case eConfigureAction_SwitchSoftDevices:
            SwitchSoftDevices(AParameters);
            break;
        case eConfigureAction_VendorToolSupport:
        case eConfigureAction_VendorDeviceSupport:
        case eConfigureAction_TessaplexUpdates:
            NavigateToDestination(ConfigureWebAddress(GetConfigureActionFromParameters(AParameters)));
            break;
        case eConfigureAction_EditCurrentHardDevice:
        case eConfigureAction_EditCurrentHardDeviceSearch: {
            const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
            InterfacePtr<IDeviceLink_Hard> link;
            if (!FContext || !manager || !Supports(FContext->GetFocusedHardDevice(), link)) break;
            // ChoosePhysicalDevice takes its mode as a writable char pointer, so the text sits in
            // a local array. The search variant differs from the plain one in this text alone.
            QByteArray mode =
                GetConfigureActionFromParameters(AParameters) == eConfigureAction_EditCurrentHardDeviceSearch
                    ? QByteArray("Action=Search")
                    : QByteArray("Mode=Change");
            const QString name = manager->ChoosePhysicalDevice(link->GetDeviceName(), mode.data());
            // An empty name or the present one changes nothing, and no notification goes out. For
            // a new name the link is changed first, then the chains are announced and the link
            // refreshed, so that listeners and the refresh both find the new device.
            if (name.isEmpty() || name == link->GetDeviceName()) break;
            link->SetDeviceNameAndLink(name);
            workbench->NotifyPortChainsChanged(link->GetKorvoPort(),
                                               TChannelSet{eChannel_Hard, eChannel_Soft});
            RefreshLink(workbench, link, true);
            break;
        }
        case eConfigureAction_AddCurrentHardDeviceCopyToVirtualPort:
            if (FContext) AddHardDeviceCopyToVirtualPort(FContext->GetFocusedHardDevice());
            break;
        default:
            break;
        }
        // After any action the focused hard device gets an unforced refresh, or the host when a
        // soft device has the focus instead. The focus is asked for anew because the action may
        // have removed or replaced the device that had it.
        if (FContext) {
            InterfacePtr<IDeviceLink> current = FContext->GetFocusedHardDevice();
            InterfacePtr<IDeviceLink_Soft> soft;
            if (!current && Supports(FContext->GetFocusedSoftDevice(), soft)) current = soft->GetHostDevice();
            if (current) RefreshLink(workbench, current, false);
        }
    });
}

void TKorvoWorkbenchCommandsExecutor::RemoveCurrentHardDevice(const QString& AParameters) {
    if (!FContext) return;
    IKorvoWorkbench_Internal* workbench = Workbench();
    // "Index" counts from 0 here, unlike DeviceAction's.
    InterfacePtr<IDeviceLink> found;
    bool hasIndex = false;
    int32_t index = -1;
    const QString indexText = Value(AParameters, QStringLiteral("Index"), &hasIndex);
    // An Index that is missing, negative, no number or past the list falls back to the focused
    // device. The question below names the device about to go, so the user sees which one was
    // picked.
    if (hasIndex && DecimalTextToInteger(indexText, index) && index >= 0)
        found = FindLink(eKorvoActionTarget_HardDevice, index);
    if (!found) found = FContext->GetFocusedHardDevice();
    InterfacePtr<IDeviceLink_Hard> link;
    if (!Supports(found, link)) return;
    const InterfacePtr<IKorvoPort_Internal> port(link->GetKorvoPort());
    if (!port) return;
    // Only the text True, in any case, skips the question; Force=1 still asks.
    if (Value(AParameters, QStringLiteral("Force")).compare(QStringLiteral("True"), Qt::CaseInsensitive) !=
            0 &&
        !ConfirmNoYes(QStringLiteral("Do you wish to remove '") + link->GetDeviceName() +
                      QStringLiteral("'?")))
        return;
    ChangePortDevices(workbench, port, [&] {
        // The index is asked of the link itself, because its place in a view's visible list can
        // differ from its place on the port.
        port->DeleteHardDevice(link->GetIndex());
        // Soft devices hosted by the removed device go with it. Counting down keeps the remaining
        // indexes valid: deleting 2 leaves 1 and 0 where they were. The local link still holds the
        // removed device, so the comparison with GetHostDevice works after the deletion.
        for (int32_t i = port->GetSoftDeviceCount() - 1; i >= 0; --i) {
            InterfacePtr<IDeviceLink_Soft> soft;
            if (Supports(port->GetSoftDevice(i), soft) && soft->GetHostDevice() == link)
                port->DeleteSoftDevice(i);
        }
        workbench->NotifyPortChainsChanged(port, TChannelSet{eChannel_Hard, eChannel_Soft});
    });
}

// Shared by adding a device by name and by copying one from a cable port. A given project link is
// set together with its configuration as the user's choice; without one the name alone is passed
// to SetDeviceNameAndLink. The caller must pass a port, since it is used without a test.
void TKorvoWorkbenchCommandsExecutor::AddVirtualHardLink(const InterfacePtr<IKorvoPort_Internal>& APort,
                                                         const QString& AName,
                                                         const InterfacePtr<IProjectLink>& AProjectLink,
                                                         const QString& AConfiguration) {
    IKorvoWorkbench_Internal* workbench = Workbench();
    ChangePortDevices(workbench, APort, [&] {
        InterfacePtr<IDeviceLink_Hard> link(new TDeviceLink_Hard(APort.Get(), AName, nullptr, QString()));
        if (AProjectLink)
            link->SetProjectLinkByUser(AProjectLink, AConfiguration);
        else
            link->SetDeviceNameAndLink(AName);
        // The link has to be on the port before the soft chain is scanned, and both come before
        // the notification, so listeners find a chain that already holds the new device. The
        // refresh is last because it works on the link in its final place.
        APort->AddHardDevice(link);
        APort->ScanChains(TChannelSet{eChannel_Soft}, false, true, nullptr, 0);
        workbench->NotifyPortChainsChanged(APort, TChannelSet{eChannel_Hard, eChannel_Soft});
        RefreshLink(workbench, link, true);
    });
}

void TKorvoWorkbenchCommandsExecutor::AddHardDeviceCopyToVirtualPort(const InterfacePtr<IDeviceLink>& ALink) {
    InterfacePtr<IDeviceLink_Hard> link;
    IKorvoWorkbench_Internal* workbench = Workbench();
    // Only a device on a cable port is copied; a link that is already on the virtual port is
    // turned away.
    if (!workbench || !Supports(ALink, link) || !IsPortKind(PortOf(link), eKorvoPortKind_JTag)) return;
    InterfacePtr<IKorvoPort_Internal> port;
    // The virtual port is expected as the workbench's port 0, whatever ports the context shows. If
    // a port of another kind sits there, nothing is added.
    if (!Supports(workbench->GetKorvoPort(0), port) || !IsPortKind(port, eKorvoPortKind_Virtual)) return;
    AddVirtualHardLink(port, link->GetDeviceName(), link->GetProjectLink(), link->GetConfiguration());
}

void TKorvoWorkbenchCommandsExecutor::AddHardDevice(const QString& AParameters) {
    const InterfacePtr<IKorvoPort_Internal> port = FindVirtualPort();
    if (!port) return;
    bool hasName = false, hasConfig = false, hasTopical = false;
    QString name = Value(AParameters, QStringLiteral("DeviceName"), &hasName);
    Value(AParameters, QStringLiteral("ConfigIndex"), &hasConfig);
    Value(AParameters, QStringLiteral("TopicalIndex"), &hasTopical);
    // DeviceName, ConfigIndex and TopicalIndex are tried in this order and the first that gives a
    // name wins. The dialog opens only if none of the three keys is there. With four configuration
    // devices, ConfigIndex=9 gives no name but counts as given, so nothing is added and no dialog
    // comes up.
    if (name.isEmpty())
        name = ListEntry(ConfigurationDeviceList(), AParameters, QStringLiteral("ConfigIndex"));
    if (name.isEmpty() && hasTopical)
        name = ListEntry(TopicalDeviceList(), AParameters, QStringLiteral("TopicalIndex"));
    if (name.isEmpty() && !hasName && !hasConfig && !hasTopical)
        if (const InterfacePtr<IDeviceManager> manager = GetDeviceManager()) {
            QByteArray mode =
                GetConfigureActionFromParameters(AParameters) == eConfigureAction_AddHardDeviceSearch
                    ? QByteArray("Action=Search")
                    : QByteArray("Mode=Add");
            name = manager->ChoosePhysicalDevice(manager->GetDefaultDevice(), mode.data());
        }
    if (name.isEmpty()) return;
    AddVirtualHardLink(port, name, nullptr, QString());
}

void TKorvoWorkbenchCommandsExecutor::ChangeDevice(const QString& AParameters) {
    InterfacePtr<IDeviceLink_Hard> link;
    if (!FContext || !Supports(FContext->GetFocusedHardDevice(), link)) return;
    QString name = ListEntry(ConfigurationDeviceList(), AParameters, QStringLiteral("ConfigIndex"));
    if (name.isEmpty()) name = ListEntry(TopicalDeviceList(), AParameters, QStringLiteral("TopicalIndex"));
    // A number that fits neither list changes nothing. The workbench is used untested below, which
    // holds because Configure calls this inside InUpdate, and that runs its work only with a
    // workbench.
    if (name.isEmpty()) return;
    link->SetDeviceNameAndLink(name);
    Workbench()->NotifyPortChainsChanged(link->GetKorvoPort(), TChannelSet{eChannel_Hard, eChannel_Soft});
    RefreshLink(Workbench(), link, true);
}

void TKorvoWorkbenchCommandsExecutor::EditVirtualPortDevices() {
    const InterfacePtr<IKorvoPort_Internal> port = FindVirtualPort();
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!port || !workbench) return;
    QStringList names;
    for (int32_t i = 0; i < port->GetHardDeviceCount(); ++i)
        names << port->GetHardDevice(i)->GetDeviceName();
    // The dialog works on the list of names, not on the port, so leaving it without confirming
    // keeps the port as it was.
    if (!EditDeviceList(names)) return;
    ChangePortDevices(workbench, port, [&] {
        // Names and links are matched by position. With A, B, C on the port and A, D in the list,
        // the link of A stays, that of B becomes D and that of C goes. A name put in at the front
        // therefore renames the links behind it instead of moving them.
        for (int32_t i = 0; i < names.size(); ++i) {
            InterfacePtr<IDeviceLink_Hard> link;
            if (i < port->GetHardDeviceCount() && Supports(port->GetHardDevice(i), link)) {
                // A link whose name stays keeps the project and configuration it follows.
                if (link->GetDeviceName().compare(names.at(i), Qt::CaseInsensitive) != 0)
                    link->SetDeviceNameAndLink(names.at(i));
                continue;
            }
            // Reached when the list is longer than the chain: the extra names get new links, named
            // before they join the port.
            link = InterfacePtr<IDeviceLink_Hard>(
                new TDeviceLink_Hard(port.Get(), names.at(i), nullptr, QString()));
            link->SetDeviceNameAndLink(names.at(i));
            port->AddHardDevice(link);
        }
        // The surplus is taken from the end, since the links before it were matched to names
        // above. The count is asked for again each time because the deletion changes it.
        while (port->GetHardDeviceCount() > names.size())
            port->DeleteHardDevice(port->GetHardDevice(port->GetHardDeviceCount() - 1)->GetIndex());
        // One scan and one notification follow all the changes, so listeners see the finished
        // chain and not the steps in between.
        port->ScanChains(TChannelSet{eChannel_Soft}, false, true, nullptr, 0);
        workbench->NotifyPortChainsChanged(port, TChannelSet{eChannel_Hard, eChannel_Soft});
        for (int32_t i = 0; i < port->GetHardDeviceCount(); ++i)
            RefreshLink(workbench, port->GetHardDevice(i), true);
    });
}

void TKorvoWorkbenchCommandsExecutor::SwitchDevices(const QString& AParameters) {
    InterfacePtr<IDeviceLink_Hard> link;
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!workbench || !FContext || !Supports(FContext->GetFocusedHardDevice(), link)) return;
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    // ConfigIndex is tried before IDIndex, and the chooser opens only for
    // ChooseCompatibleHardDevice when neither gave a name. Under SwitchDevices a number that fits
    // no list therefore ends below without a change.
    QString name = ListEntry(SameIdConfigurationList(), AParameters, QStringLiteral("ConfigIndex"));
    if (name.isEmpty()) name = ListEntry(SameIdDeviceList(), AParameters, QStringLiteral("IDIndex"));
    if (name.isEmpty() && manager &&
        GetConfigureActionFromParameters(AParameters) == eConfigureAction_ChooseCompatibleHardDevice) {
        QByteArray mode("Mode=ChooseCompatible");
        name = manager->ChoosePhysicalDevice(link->GetDeviceName(), mode.data());
    }
    if (name.isEmpty()) return;
    const InterfacePtr<IJTagDevice> jtag = link->GetJTAGDevice();
    // A BSDL file describes the generic device at this chain position: it is associated
    // with the position and the device keeps its name. A device name is not a BSDL file
    // and leaves the association the user made as it is.
    if (IsGenericFamily(link->GetKorvoDevice()) && jtag && manager && !manager->GetDeviceInformation(name)) {
        // The association is stored before ReloadBSDL, so the reload works with the new file. It
        // is keyed by ID code and chain position together, which keeps two equal devices on one
        // chain apart.
        if (const InterfacePtr<IGenericDeviceManager> generic = manager->GetGenericDeviceManager())
            generic->SetAssociatedBSDLFileName(jtag->GetIdCodeFromDevice(), jtag->GetIndex(), name);
        jtag->ReloadBSDL();
        // The name held a file name up to here; it goes back to the link's own, so that
        // SetDeviceNameAndLink below does not take the file for a device.
        name = link->GetDeviceName();
    }
    link->SetDeviceNameAndLink(name);
    workbench->NotifyPortChainsChanged(link->GetKorvoPort(), TChannelSet{eChannel_Hard, eChannel_Soft});
    RefreshLink(workbench, link, true);
}

void TKorvoWorkbenchCommandsExecutor::SwitchSoftDevices(const QString& AParameters) {
    // The list is empty unless the focused soft device sits on a cable port, so this one lookup
    // also covers the tests on focus and port.
    const QString name = ListEntry(SoftDeviceCandidates(), AParameters, QStringLiteral("IDIndex"));
    InterfacePtr<IDeviceLink_Soft> link;
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (name.isEmpty() || !workbench || !FContext || !Supports(FContext->GetFocusedSoftDevice(), link))
        return;
    // The name is set before UpdateState, so the state is worked out for the new device. Only the
    // soft chain is announced because the hard chain does not change; the host FPGA still gets a
    // forced refresh.
    link->SetDeviceName(name);
    link->UpdateState();
    workbench->NotifyPortChainsChanged(link->GetKorvoPort(), TChannelSet{eChannel_Soft});
    if (const InterfacePtr<IDeviceLink_Hard> host = link->GetHostDevice()) RefreshLink(workbench, host, true);
}

void TKorvoWorkbenchCommandsExecutor::SwitchDevicesState(const QString& AParameters,
                                                         TWorkbenchCommandState& AState) {
    // Hidden at first, and shown only once a caption has been found for a focused device on a
    // cable port.
    AState.Enabled = AState.Visible = false;
    InterfacePtr<IDeviceLink_Hard> link;
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!workbench || !FContext || !Supports(FContext->GetFocusedHardDevice(), link) ||
        !IsPortKind(PortOf(link), eKorvoPortKind_JTag))
        return;
    const QString own = link->GetDeviceName();
    const auto isOther = [&](const QString& AName) {
        return !AName.isEmpty() && AName.compare(own, Qt::CaseInsensitive) != 0;
    };
    QString caption;
    if (const QString device =
            ListEntry(SameIdConfigurationList(), AParameters, QStringLiteral("ConfigIndex"));
        isOther(device)) {
        // Exact matches first, then pin-compatible ones; a configuration the link already
        // follows is not offered again.
        const InterfacePtr<IProjectLink> ownProject = link->GetProjectLink();
        const QString ownConfiguration = link->GetConfiguration();
        InterfacePtr<IProjectLink> project;
        QString configuration;
        bool offered = true, found = false;
        // For each mode three tests run in order: the configuration the link follows, its own
        // project, then the other projects. An exact match in another project thus comes before a
        // pin-compatible one in the link's own project, which is looked for only in the second
        // round. If the configuration the link follows already matches, the search ends with
        // nothing to offer.
        for (int32_t mode : {0, 1}) {
            if (DeviceMatchesProjectConfiguration(device, ownProject, ownConfiguration, mode)) {
                offered = false;
                break;
            }
            if (FindConfiguration(device, ownProject, mode, configuration)) {
                project = ownProject;
                found = true;
                break;
            }
            if (workbench->FindProjectLinkForDevice(device, mode, project, configuration)) {
                found = true;
                break;
            }
        }
        // A device found in no project is still offered, only without brackets: "DeviceB" alone,
        // or "DeviceB (Filter/Rev1)" when configuration Rev1 of project Filter matches.
        if (offered) caption = device + (found ? MatchText(project, configuration) : QString());
    }
    // IDIndex is looked at only when ConfigIndex gave nothing to offer. The brackets then say how
    // close the device is, as in "DeviceB (pin compatible)"; without a device manager nothing
    // vouches for the pins and the text is "same ID code".
    if (caption.isEmpty())
        if (const QString device = ListEntry(SameIdDeviceList(), AParameters, QStringLiteral("IDIndex"));
            isOther(device)) {
            const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
            const bool pinCompatible = manager && manager->AreDevicesPinCompatible(own, device);
            caption = device + QStringLiteral(" (") +
                      (pinCompatible ? QStringLiteral("pin compatible") : QStringLiteral("same ID code")) +
                      u')';
        }
    if (caption.isEmpty()) return;
    AState.Caption = caption;
    AState.Enabled = AState.Visible = true;
}

void TKorvoWorkbenchCommandsExecutor::GetConfigureState(const QString& AParameters,
                                                        TWorkbenchCommandState& AState) {
    switch (GetConfigureActionFromParameters(AParameters)) {
    case eConfigureAction_EditDeviceList:
        AState.Enabled = FindVirtualPort() != nullptr;
        break;
    case eConfigureAction_EditCurrentHardDevice:
    case eConfigureAction_RemoveCurrentHardDevice:
    case eConfigureAction_EditCurrentHardDeviceSearch: {
        InterfacePtr<IDeviceLink> link;
        bool hasIndex = false;
        int32_t index = -1;
        const QString text = Value(AParameters, QStringLiteral("Index"), &hasIndex);
        // An Index that is there but cannot be used leaves the link nil and hides the entry. The
        // focused device stands in only when the key is missing.
        if (hasIndex) {
            // 0-based here; the context's list, else the workbench's.
            if (DecimalTextToInteger(text, index) && index >= 0)
                link = FindLink(eKorvoActionTarget_HardDevice, index);
        } else if (FContext) {
            link = FContext->GetFocusedHardDevice();
        }
        // These three actions are offered for devices on the virtual port, whose list the user
        // makes; on a cable port the chain itself says which devices there are.
        AState.Visible = link && IsPortKind(PortOf(link), eKorvoPortKind_Virtual);
        break;
    }
    case eConfigureAction_AddHardDevice:
    case eConfigureAction_AddHardDeviceSearch: {
        AState.Enabled = AState.Visible = false;
        // Adding is offered when the selected port is the virtual one, because that is where
        // AddHardDevice puts the new link.
        if (!FContext || !IsPortKind(FContext->GetSelectedDevicePort(), eKorvoPortKind_Virtual)) break;
        bool hasConfig = false, hasTopical = false;
        Value(AParameters, QStringLiteral("ConfigIndex"), &hasConfig);
        Value(AParameters, QStringLiteral("TopicalIndex"), &hasTopical);
        if (const QString entry =
                ListEntry(ConfigurationDeviceList(), AParameters, QStringLiteral("ConfigIndex"));
            !entry.isEmpty()) {
            AState.Caption = entry;
            InterfacePtr<IProjectLink> projectLink;
            QString configuration;
            IKorvoWorkbench_Internal* workbench = Workbench();
            // An exact match is looked for first, so the project in brackets is a pin-compatible
            // one only if no configuration targets the device itself.
            if (workbench->FindProjectLinkForDevice(entry, 0, projectLink, configuration) ||
                workbench->FindProjectLinkForDevice(entry, 1, projectLink, configuration))
                AState.Caption += MatchText(projectLink, configuration);
            AState.Enabled = AState.Visible = true;
        } else if (const QString topical =
                       ListEntry(TopicalDeviceList(), AParameters, QStringLiteral("TopicalIndex"));
                   hasTopical && !topical.isEmpty()) {
            AState.Caption = topical;
            AState.Enabled = AState.Visible = true;
        } else if (!hasConfig && !hasTopical) {
            // With neither key this is the plain entry that opens the dialog. A key whose number
            // lies outside its list reaches none of the branches and the entry stays hidden, so a
            // menu may hold more numbered slots than there are devices.
            AState.Enabled = AState.Visible = true;
        }
        break;
    }
    case eConfigureAction_ChangeDevice: {
        AState.Enabled = AState.Visible = false;
        InterfacePtr<IDeviceLink> link = FContext ? FContext->GetFocusedHardDevice() : nullptr;
        if (!link || !IsPortKind(PortOf(link), eKorvoPortKind_Virtual)) break;
        QString entry = ListEntry(ConfigurationDeviceList(), AParameters, QStringLiteral("ConfigIndex"));
        if (entry.isEmpty())
            entry = ListEntry(TopicalDeviceList(), AParameters, QStringLiteral("TopicalIndex"));
        // An unused slot and the device the link already has both stay hidden, so an entry that
        // can be chosen does bring a change.
        if (entry.isEmpty() || entry.compare(link->GetDeviceName(), Qt::CaseInsensitive) == 0) break;
        AState.Caption = entry;
        AState.Enabled = AState.Visible = true;
        break;
    }
    case eConfigureAction_ChooseCompatibleHardDevice:
        AState.Visible = FContext && IsPortKind(FContext->GetSelectedDevicePort(), eKorvoPortKind_JTag);
        break;
    case eConfigureAction_SwitchDevices:
        SwitchDevicesState(AParameters, AState);
        break;
    case eConfigureAction_SwitchSoftDevices: {
        const QString candidate = ListEntry(SoftDeviceCandidates(), AParameters, QStringLiteral("IDIndex"));
        // The candidate's presence decides alone, so an IDIndex past the list hides its slot.
        AState.Enabled = AState.Visible = !candidate.isEmpty();
        if (!candidate.isEmpty()) AState.Caption = candidate;
        break;
    }
    case eConfigureAction_AddCurrentHardDeviceCopyToVirtualPort:
        AState.Enabled = AState.Visible = false;
        break;
    default:
        break;
    }
}

// ---- DeviceAction ----

namespace {

// "NewProject" counts only with a Boolean value: True or False in any case, or a number.
bool IsNewProjectRequest(const QString& AParameters) {
    bool found = false;
    const QString text = Value(AParameters, QStringLiteral("NewProject"), &found).trimmed();
    int32_t number = 0;
    return found && (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ||
                     text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 ||
                     DecimalTextToInteger(text, number));
}

} // namespace

void TKorvoWorkbenchCommandsExecutor::DeviceAction(const QString& AParameters) {
    const QByteArray text = AParameters.toUtf8();
    const TKorvoAction action = GetKorvoActionFromParameters(text.constData());
    const TKorvoActionTarget target = GetKorvoActionTargetFromParameters(text.constData());
    const QString actionParameter = GetKorvoActionParameterFromParameters(text.constData());
    // ProcessorMenu is a menu heading: the state query gives it a caption, and there is nothing to
    // run.
    if (action == eKorvoAction_ProcessorMenu) return;
    InterfacePtr<IDeviceLink> link;
    if (target == eKorvoActionTarget_SoftDevice || target == eKorvoActionTarget_HardDevice ||
        target == eKorvoActionTarget_BoardDevice) {
        int32_t index = -1;
        // An index that cannot be read becomes -1, which FindLink takes as the focused device.
        if (!GetIndexFromParameters(AParameters, index)) index = -1;
        link = FindLink(target, index);
        if (!link) return;
        // A device that is not on a cable port cannot be worked on. The about box needs no
        // hardware and is let through, so it also opens for devices on the virtual port.
        if (!IsPortKind(PortOf(link), eKorvoPortKind_JTag) && action != eKorvoAction_ShowAboutDialog) return;
    }
    IKorvoWorkbench_Internal* workbench = Workbench();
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
            Value(AParameters, QStringLiteral("NewProject"), &hasNewProject);
            QString parameter = Value(AParameters, QStringLiteral("ConfigIndex"));
            // A new project is asked for by a key of its own and passed on as "-1", which
            // ConfigureFpgaProject takes as the order to make one. A NewProject whose value is
            // neither Boolean nor a number ends the command. Without the key ConfigIndex goes
            // through as the number of an existing project, counted from 1.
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
            // The links are gathered before the first action runs. An action can rescan the
            // chains, so walking the live lists by index might skip a device or run past the end;
            // the references held here also keep each link alive until its turn.
            std::vector<InterfacePtr<IDeviceLink>> links;
            const auto collect = [&](int32_t ACount, auto AGet) {
                for (int32_t i = 0; i < ACount; ++i)
                    if (const InterfacePtr<IDeviceLink> each = AGet(i);
                        IsPortKind(PortOf(each), eKorvoPortKind_JTag))
                        links.push_back(each);
            };
            if (target == eKorvoActionTarget_SoftChain) {
                if (FContext)
                    collect(FContext->GetVisibleSoftDeviceCount(),
                            [&](int32_t i) { return FContext->GetVisibleSoftDevice(i); });
                else
                    collect(workbench->GetSoftDeviceCount(),
                            [&](int32_t i) { return workbench->GetSoftDevice(i); });
            } else if (target == eKorvoActionTarget_HardChain) {
                if (FContext)
                    collect(FContext->GetVisibleHardDeviceCount(),
                            [&](int32_t i) { return FContext->GetVisibleHardDevice(i); });
                else
                    collect(workbench->GetHardDeviceCount(),
                            [&](int32_t i) { return workbench->GetHardDevice(i); });
            } else {
                if (FContext)
                    collect(FContext->GetVisibleBoardDeviceCount(),
                            [&](int32_t i) { return FContext->GetVisibleBoardDevice(i); });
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

void TKorvoWorkbenchCommandsExecutor::WriteToFlash(const InterfacePtr<IDeviceLink>& ALink) {
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    const InterfacePtr<IKorvoDriver> driver = device ? device->KorvoDriver() : nullptr;
    // The flash utility belongs to the driver, so a device without a driver, or with one that
    // offers no launcher, is passed over without a message.
    InterfacePtr<IFlashUtilityLauncher> launcher;
    if (Supports(driver, launcher)) launcher->ShowFlashMemoryUtility(ALink);
}

// Covers the actions soft and hard devices have in common. The callers pass the member that shows
// their kind of device, ShowInstrument for soft and ShowPhysicalDevice for hard, and have already
// made sure that ALink and ADevice are there. An action without a case does nothing.
void TKorvoWorkbenchCommandsExecutor::SharedDeviceAction(const InterfacePtr<IDeviceLink>& ALink,
                                                         const InterfacePtr<IKorvoDevice>& ADevice,
                                                         TKorvoAction AAction, const QString& AText,
                                                         TShowLink AShow) {
    int32_t n = 0;
    // Without a target view there is nowhere to show the device, and the request is dropped.
    const auto show = [&] {
        if (FTarget) (FTarget->*AShow)(ALink);
    };
    switch (AAction) {
    case eKorvoAction_ProcessorPause:
        ADevice->PauseProcessor();
        break;
    case eKorvoAction_ProcessorContinue:
        ADevice->ContinueProcessor();
        break;
    case eKorvoAction_ProcessorReset:
        ADevice->ResetProcessor();
        break;
    case eKorvoAction_ProcessorSingleStep:
        ADevice->SingleStepProcessor();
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
        // The driver has to know custom actions and AText has to be the action's number; if either
        // fails, nothing runs.
        if (DeviceSupports(ADevice, QStringLiteral("CustomAction")) && DecimalTextToInteger(AText, n))
            ADevice->CustomAction_Execute(n);
        break;
    case eKorvoAction_OnDblClick:
        // A double click shows the viewer if the device has one and otherwise runs custom action
        // 0.
        if (DeviceSupports(ADevice, QStringLiteral("ShowViewer")))
            show();
        else if (DeviceSupports(ADevice, QStringLiteral("CustomAction")))
            ADevice->CustomAction_Execute(0);
        break;
    default:
        break;
    }
}

void TKorvoWorkbenchCommandsExecutor::SoftDeviceAction(const InterfacePtr<IDeviceLink>& ALink,
                                                       TKorvoAction AAction, const QString& AText) {
    // A soft device is worked on through its core, so a link without one is passed over together
    // with a link that has no device yet.
    if (!ALink || !ALink->GetKorvoCore() || !ALink->GetKorvoDevice()) return;
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    switch (AAction) {
    case eKorvoAction_ProgramDownload:
        DownloadSoftDeviceProgram(ALink);
        break;
    case eKorvoAction_HideViewer:
        if (DeviceSupports(device, QStringLiteral("HideViewer")) && FTarget) FTarget->HideInstrument(ALink);
        break;
    default:
        SharedDeviceAction(ALink, device, AAction, AText, &IDevicesViewCommandsTarget::ShowInstrument);
        break;
    }
    // Runs after any soft action, since it may have changed what the chain shows, and is followed
    // by an unforced refresh of the host. HandleMessage relies on this as well, because it calls
    // in here without going through DeviceAction.
    RefreshChainsOf(ALink, TChannelSet{eChannel_Soft}, cKorvoRefresh_Notify);
    InterfacePtr<IDeviceLink_Soft> soft;
    if (Supports(ALink, soft)) RefreshLink(Workbench(), soft->GetHostDevice(), false);
}

void TKorvoWorkbenchCommandsExecutor::HardDeviceAction(const InterfacePtr<IDeviceLink>& ALink,
                                                       TKorvoAction AAction, const QString& AText) {
    const InterfacePtr<IKorvoDevice> device = ALink ? ALink->GetKorvoDevice() : nullptr;
    if (!device) return;
    // The about box comes before the JTAG test and returns without a refresh, so it also works for
    // a device that no cable has found. Everything below needs the device on a chain.
    if (AAction == eKorvoAction_ShowAboutDialog) {
        device->ShowAboutDialog();
        return;
    }
    if (!ALink->GetJTAGDevice()) return;
    switch (AAction) {
    case eKorvoAction_ProgramCompile:
        // The three flags are compile, download and rebuild, so this case only builds and the next
        // one only downloads.
        RunHardDeviceFlowAction(ALink, true, false, false);
        break;
    case eKorvoAction_ProgramDownload:
        RunHardDeviceFlowAction(ALink, false, true, false);
        break;
    case eKorvoAction_DeviceDownload: {
        InterfacePtr<IDeviceLink_Hard> hard;
        const InterfacePtr<IKorvoPort_Internal> port = InternalPortOf(ALink);
        // The tests on the link come first and the cable is asked last. The two false flags then
        // mean neither a full rebuild nor a download alone: what is out of date is built, and a
        // successful build is downloaded.
        if (Supports(ALink, hard) && hard->DownloadFlow() && hard->GetCanBuild() && port &&
            port->CheckConnection(false))
            RunHardDeviceFlow(ALink, false, false);
        break;
    }
    case eKorvoAction_DeviceReset:
    case eKorvoAction_Flash_DeviceReset: {
        const bool reset =
            AAction == eKorvoAction_DeviceReset ? device->ResetDevice() : device->Flash_Reset();
        if (!reset)
            ShowError(QStringLiteral("Unable To Reset Device:") + device->GetDeviceDescription() +
                          QStringLiteral("\r\r") +
                          QStringLiteral("It may be necessary to Power-Down the Device"),
                      QStringLiteral("Error"));
        // The chains are scanned again whether the reset worked or not: a device that was reset
        // may have lost its soft devices, and one that failed may no longer answer.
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
        // Only a generic device needs a mapping from the user. It is asked for under the ID code
        // that the chain itself answered, not under a device name.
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

void TKorvoWorkbenchCommandsExecutor::BoardDeviceAction(const InterfacePtr<IDeviceLink>& ALink,
                                                        TKorvoAction AAction, const QString& AText) {
    const InterfacePtr<IKorvoDevice> device = ALink ? ALink->GetKorvoDevice() : nullptr;
    if (!device || !PortOf(ALink)) return;
    // Other actions run only if the board's driver knows them by their short name. The three
    // exempt ones do not depend on that answer: the about box is shown without asking, and the two
    // firmware actions are carried out by the workbench.
    const bool asks = AAction != eKorvoAction_ShowAboutDialog && AAction != eKorvoAction_UpdateFirmware &&
                      AAction != eKorvoAction_ToggleFirmwareAutoUpdate;
    if (asks && !DeviceSupports(device, GetKorvoActionShortName(AAction))) return;
    int32_t n = 0;
    switch (AAction) {
    case eKorvoAction_ShowAboutDialog:
        device->ShowAboutDialog();
        break;
    case eKorvoAction_ShowViewer:
        if (FTarget) FTarget->ShowInstrument(ALink);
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
        // The driver has already said that it takes a double click; what the click does is decided
        // as for the other devices, with the viewer before custom action 0.
        if (DeviceSupports(device, QStringLiteral("ShowViewer"))) {
            if (FTarget) FTarget->ShowInstrument(ALink);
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

QString DebugStartParameters(const InterfacePtr<IDeviceLink>& ALink, const InterfacePtr<IProject>& AProject) {
    TParameterList list;
    list.SetState_AddParameter(QStringLiteral("Simulate"), QStringLiteral("False"));
    list.SetState_AddParameter(QStringLiteral("UpdateCaption"), QStringLiteral("False"));
    const InterfacePtr<IKorvoDevice> device = ALink ? ALink->GetKorvoDevice() : nullptr;
    // The device is named by its unique ID under the same key that DebugEndParameters writes, so
    // the start and the end of a session point at the same device. A missing device or project
    // still leaves its key in the text, with an empty value.
    list.SetState_AddParameter(QStringLiteral("DeviceLink"), device ? device->GetUniqueId() : QString());
    list.SetState_AddParameter(QStringLiteral("Project"),
                               AProject ? AProject->DM_ProjectFullPath() : QString());
    return list.GetState_ToString();
}

QString DebugEndParameters(const InterfacePtr<IDeviceLink>& ALink) {
    TParameterList list;
    const InterfacePtr<IKorvoDevice> device = ALink ? ALink->GetKorvoDevice() : nullptr;
    list.SetState_AddParameter(QStringLiteral("DeviceLink"), device ? device->GetUniqueId() : QString());
    return list.GetState_ToString();
}

void TKorvoWorkbenchCommandsExecutor::StartDebug(const InterfacePtr<IDeviceLink>& ALink) {
    const InterfacePtr<IProject> project = EmbeddedProjectOf(ALink);
    // Without an embedded project there is nothing to debug, and neither the message nor the
    // rescan goes out.
    if (!project) return;
    SendProcessMessageToCurrentView(QStringLiteral("Tallowick:StartDebug"),
                                    DebugStartParameters(ALink, project));
    RefreshChainsOf(ALink, TChannelSet{eChannel_Hard, eChannel_Soft},
                    cKorvoRefresh_Rescan | cKorvoRefresh_Notify);
}

void TKorvoWorkbenchCommandsExecutor::EndDebug(const InterfacePtr<IDeviceLink>& ALink) {
    // The project only decides whether there can be a session to end. The message itself carries
    // the device alone.
    if (!EmbeddedProjectOf(ALink)) return;
    SendProcessMessageToCurrentView(QStringLiteral("Tallowick:EndDebug"), DebugEndParameters(ALink));
    RefreshChainsOf(ALink, TChannelSet{eChannel_Hard, eChannel_Soft},
                    cKorvoRefresh_Rescan | cKorvoRefresh_Notify);
}

// ---- Board and hard device helpers ----

QStringList TKorvoWorkbenchCommandsExecutor::FpgaProjectList() {
    // The menu entries and ConfigureFpgaProject both count into this list from 1, so it is kept
    // until InvalidateDeviceLists. It is sorted by full path without regard to case, and a path is
    // listed once. Without a workspace the list is empty and stays so until it is invalidated.
    if (!FFpgaProjectListStale) return FFpgaProjects;
    FFpgaProjects.clear();
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace())
        for (int32_t i = 0; i < workspace->DM_ProjectCount(); ++i) {
            const InterfacePtr<IProject> project = workspace->DM_Projects(i);
            InterfacePtr<IFPGAProject> fpga;
            if (!Supports(project, fpga)) continue;
            const QString path = project->DM_ProjectFullPath();
            if (!FFpgaProjects.contains(path, Qt::CaseInsensitive)) FFpgaProjects << path;
        }
    FFpgaProjects.sort(Qt::CaseInsensitive);
    FFpgaProjectListStale = false;
    return FFpgaProjects;
}

void TKorvoWorkbenchCommandsExecutor::ConfigureFpgaProject(const InterfacePtr<IKorvoDevice>& ADevice,
                                                           const QString& AText) {
    int32_t n = 0;
    if (!DecimalTextToInteger(AText, n)) return;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    InterfacePtr<IProject> project;
    // A negative number makes a new project and 1 is the first entry of FpgaProjectList. The
    // number 0, or one past the list, picks no project and ends in the error message below.
    if (n < 0) {
        SendProcessMessageToCurrentView(QStringLiteral("Atlasdesk:OpenObject"),
                                        QStringLiteral("ObjectKind=NewAnything|Kind=FpgaProject"));
        TParameterList save;
        // Result starts as False, so a save that is cancelled or that nobody handles does not pass
        // for a saved project. Only after a confirmed save is the focused project taken as the new
        // one.
        save.SetState_FromString(QStringLiteral("ObjectKind=Project|SaveMode=SaveAs|Result=False"));
        const InterfacePtr<IClient> client = Client();
        SendProcessMessage(QStringLiteral("Atlasdesk:SaveObject"), save,
                           int32_t(save.GetState_ToString().toUtf8().size()) + 1,
                           client ? client->GetCurrentView() : nullptr);
        bool saved = false;
        if (save.GetState_ParameterAsBoolean(QStringLiteral("Result"), saved) && saved && workspace)
            project = workspace->DM_FocusedProject();
    } else if (const QStringList projects = FpgaProjectList(); n >= 1 && n <= projects.size() && workspace) {
        project = workspace->DM_GetProjectFromPath(projects.at(n - 1));
    }
    // Armed before the configuring, so the hard devices are refreshed also after the error message
    // or an exception.
    TFinally refresh([this] {
        if (IKorvoWorkbench_Internal* workbench = Workbench()) workbench->RefreshAllHardDevices(true);
    });
    bool configured = false;
    if (project) {
        const THourGlass busy;
        configured = ADevice->ConfigureFpgaProject(project);
    }
    if (!configured) {
        ShowError(QStringLiteral("Configure FPGA Project failed."), QStringLiteral("Configure FPGA Project"));
        return;
    }
    // The options message names no project, so the one just configured has to be made current
    // before the message goes out.
    project->DM_SetAsCurrentProject();
    SendProcessMessageToCurrentView(QStringLiteral("Atlasdesk:DocumentOptions"),
                                    QStringLiteral("ObjectKind=Project|Action=Configurations"));
}

QString TKorvoWorkbenchCommandsExecutor::FlashFileName(const InterfacePtr<IDeviceLink>& ALink) {
    // The name is made from the download flow's base path and the extension the device gives in
    // FlashFileNameExtension. Without a download flow there is no path to start from and the
    // answer is empty, which ProgramHardDevice takes as no file.
    const InterfacePtr<IProcessFlow> download = ALink->DownloadFlow();
    if (!download) return QString();
    return FlashProgrammingFileName(download->GetBasePath(), ALink->GetKorvoDevice()->GetDeviceParameter(
                                                                 QStringLiteral("FlashFileNameExtension")));
}

void TKorvoWorkbenchCommandsExecutor::ProgramHardDevice(const InterfacePtr<IDeviceLink>& ALink,
                                                        TKorvoAction AAction, const QString& AText) {
    InterfacePtr<IDeviceLink_Hard> link;
    const InterfacePtr<IKorvoPort_Internal> port = InternalPortOf(ALink);
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!workbench || !port || !Supports(ALink, link)) return;
    const bool flashChooser = AAction == eKorvoAction_Flash_ChooseFileAndDownload;
    // The flash chooser programs a file the user picks and needs nothing built, so it alone passes
    // without GetCanBuild.
    if (!flashChooser && !link->GetCanBuild()) return;
    QString fileName;
    if (AAction == eKorvoAction_Flash_DeviceDownload) {
        // Only an existing flash file is programmed; without one nothing happens.
        fileName = FlashFileName(ALink);
        if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return;
    }
    // Asked after the tests on link and file, so the cable is left alone when there is nothing to
    // program.
    if (!port->CheckConnection(false)) return;
    const InterfacePtr<IKorvoDevice> device = ALink->GetKorvoDevice();
    InUpdate(workbench, [&] {
        // Programming can change what both chains hold, so they are scanned again and the link is
        // refreshed by force. As a TFinally this also covers the early return of the flash
        // configure and an exception from a download.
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
            // The last flag is true where no usable file is at hand: here when AText is empty or
            // names no file, below for the flash chooser, which passes no name at all. The default
            // branch is reached by Flash_DeviceDownload alone, whose file was found on disk above.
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

// ---- Custom-instrument viewer messages ----

TKorvoWorkbenchCommandsExecutor::TKorvoWorkbenchCommandsExecutor()
    : FMessageWindow(std::make_unique<TCustomWndProcObject>()) {
    // The handler keeps a plain pointer to the executor. The window is the executor's own member
    // and goes away with it, so the handler is not called on an executor that is gone.
    FMessageWindow->OnMessage = [this](TMessageEvent& AMessage, bool& AHandled) {
        HandleMessage(AMessage, AHandled);
    };
}

TKorvoWorkbenchCommandsExecutor::~TKorvoWorkbenchCommandsExecutor() = default;

QObject* TKorvoWorkbenchCommandsExecutor::GetMessageWindowHandle() const {
    return FMessageWindow.get();
}

void TKorvoWorkbenchCommandsExecutor::HandleMessage(TMessageEvent& AMessage, bool& AHandled) {
    if (AMessage.Msg != cCustomInstrumentMessage) return;
    // Set before the search, so the message counts as handled even when no instrument answers to
    // its number.
    AHandled = true;
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!workbench) return;
    // Only the low byte of WParam is the instrument's ID: 0x0105 looks for 5. The soft devices of
    // ports with a cable are searched in port order and the first whose driver answers that ID is
    // taken. Testing found in both loop conditions ends the search there.
    const auto id = uint8_t(AMessage.WParam & 0xFF);
    InterfacePtr<IDeviceLink> found;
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
    // Values above 1 are dropped. For a device with a viewer, 0 becomes ShowViewer and 1 becomes
    // HideViewer; for one that has only custom actions, the number itself is the action, so 1 runs
    // custom action 1. A device with neither gets nothing.
    if (request > 1) return;
    if (viewer)
        SoftDeviceAction(found, request == 0 ? eKorvoAction_ShowViewer : eKorvoAction_HideViewer, QString());
    else if (custom)
        SoftDeviceAction(found, eKorvoAction_CustomAction, QString::number(request));
}

// Narrows the Enabled value that GetDeviceActionState has worked out. Processors and generic
// devices are handled first and return, so the rules at the end hold for an FPGA with a known
// description. A link that is no hard link is hidden, and one without a device keeps its state.
void TKorvoWorkbenchCommandsExecutor::HardDeviceActionState(const InterfacePtr<IDeviceLink>& ALink,
                                                            TKorvoAction AAction, const QString& AParameters,
                                                            TWorkbenchCommandState& AState) {
    InterfacePtr<IDeviceLink_Hard> hard;
    AState.Visible = Supports(ALink, hard);
    const InterfacePtr<IKorvoDevice> device = AState.Visible ? ALink->GetKorvoDevice() : nullptr;
    if (!device) return;
    const bool generic = IsGenericFamily(device);
    // Apart from the actions named below, the driver is asked twice, with the full parameter text
    // and with the action's short name, and either yes keeps the entry.
    if (device->KorvoDriver() && DeviceSupports(device, QStringLiteral("PROC"))) {
        // A processor on the hard chain is programmed through its embedded project.
        if (AAction == eKorvoAction_DeviceDownload || AAction == eKorvoAction_ChooseFileAndDownload)
            AState.Enabled = AState.Visible = false;
        else if (AAction == eKorvoAction_ConfigureJTAGIdMapping)
            AState.Enabled = AState.Visible = generic;
        else if (!DeviceSupports(device, AParameters) &&
                 !DeviceSupports(device, GetKorvoActionShortName(AAction)))
            AState.Enabled = AState.Visible = false;
        return;
    }
    if (generic) {
        // Without a device description only the identity of the device can be worked on.
        // ... and, like every action, only on a connected cable port.
        AState.Visible = AAction == eKorvoAction_ShowAboutDialog || AAction == eKorvoAction_ShowViewer ||
                         AAction == eKorvoAction_ConfigureJTAGIdMapping;
        AState.Enabled = AState.Enabled && AState.Visible;
        return;
    }
    // The program and debug actions belong to processors and the ID mapping to generic devices, so
    // they stay hidden here even if the driver says yes to the parameter text.
    AState.Visible = DeviceSupports(device, AParameters) && AAction != eKorvoAction_ProgramCompile &&
                     AAction != eKorvoAction_ProgramDownload && AAction != eKorvoAction_StartDebug &&
                     AAction != eKorvoAction_EndDebug && AAction != eKorvoAction_ConfigureJTAGIdMapping;
    // Apart from the about box an action needs the device to be found on the chain. The flash
    // download also needs its file, and the two downloads a link that can build, in line with what
    // HardDeviceAction and ProgramHardDevice test before they start.
    if (AAction != eKorvoAction_ShowAboutDialog) AState.Enabled = AState.Enabled && ALink->GetJTAGDevice();
    if (AAction == eKorvoAction_Flash_DeviceDownload)
        AState.Enabled = AState.Enabled && hard->ProgrammingFileExists();
    if (AAction == eKorvoAction_DeviceDownload || AAction == eKorvoAction_ChooseFileAndDownload)
        AState.Enabled = AState.Enabled && hard->GetCanBuild();
}

void TKorvoWorkbenchCommandsExecutor::BoardDeviceActionState(const InterfacePtr<IDeviceLink>& ALink,
                                                             TKorvoAction AAction, const QString& AParameters,
                                                             TWorkbenchCommandState& AState) {
    InterfacePtr<IDeviceLink_Board> board;
    const InterfacePtr<IKorvoDevice> device = Supports(ALink, board) ? ALink->GetKorvoDevice() : nullptr;
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!device || !workbench) return;
    switch (AAction) {
    case eKorvoAction_ConfigureFpgaProject: {
        // Hidden unless a new project is asked for or ConfigIndex hits an entry of the project
        // list. NewProject is looked at first and wins when both keys are given, just as
        // DeviceAction prefers it. The caption is the project's file name without its folder.
        AState.Enabled = AState.Visible = false;
        if (!DeviceSupports(device, QStringLiteral("ConfigureFpgaProject"))) break;
        if (IsNewProjectRequest(AParameters)) {
            AState.Caption = QStringLiteral("New FPGA Project");
            AState.Enabled = AState.Visible = true;
        } else if (const QString path =
                       ListEntry(FpgaProjectList(), AParameters, QStringLiteral("ConfigIndex"));
                   !path.isEmpty()) {
            AState.Caption = QFileInfo(path).fileName();
            AState.Enabled = AState.Visible = true;
        }
        break;
    }
    case eKorvoAction_ShowConfiguration:
    case eKorvoAction_ShowCurrentSense:
    case eKorvoAction_CustomAction:
        // The same question, by short name, that BoardDeviceAction asks before it runs the action,
        // so an entry that is shown is not refused later.
        if (!DeviceSupports(device, GetKorvoActionShortName(AAction)))
            AState.Enabled = AState.Visible = false;
        break;
    case eKorvoAction_UpdateFirmware:
        // CanUpdateFirmware decides whether the entry appears, and Enabled no longer depends on
        // the connection test made by GetDeviceActionState.
        AState.Visible = workbench->CanUpdateFirmware(device);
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

void TKorvoWorkbenchCommandsExecutor::GetDeviceActionState(const QString& AParameters,
                                                           TWorkbenchCommandState& AState) {
    const QByteArray text = AParameters.toUtf8();
    const TKorvoAction action = GetKorvoActionFromParameters(text.constData());
    const TKorvoActionTarget target = GetKorvoActionTargetFromParameters(text.constData());
    IKorvoWorkbench_Internal* workbench = Workbench();
    int32_t index = -1;
    if (!GetIndexFromParameters(AParameters, index)) index = -1;
    const InterfacePtr<IDeviceLink> link = FindLink(target, index);
    // The common rule: a connected workbench and a link on a cable port. The branches below mostly
    // narrow this value, while the chain targets and the firmware update set it anew. The about
    // box skips the rule and keeps the launcher's value, because it needs no hardware.
    if (action != eKorvoAction_ShowAboutDialog)
        AState.Enabled =
            workbench && workbench->GetIsConnected() && link && IsPortKind(PortOf(link), eKorvoPortKind_JTag);
    const InterfacePtr<IKorvoDevice> device = link ? link->GetKorvoDevice() : nullptr;
    InterfacePtr<IFlashWriter> writer;
    const bool hasWriter = device && Supports(device->KorvoDriver(), writer);
    // For a target other than a soft device, writing to flash needs a hard link whose driver is a
    // flash writer. The return keeps the branches below from showing the entry again.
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
        // The heading takes the device's description as its caption. It shows for a soft device on
        // a cable port and can be opened only if the driver knows StartDebug, that is, for a
        // processor.
        if (action == eKorvoAction_ProcessorMenu) {
            AState.Visible = IsPortKind(PortOf(link), eKorvoPortKind_JTag);
            AState.Enabled = AState.Visible && DeviceSupports(device, QStringLiteral("StartDebug"));
            AState.Caption = link->GetUniqueDescription();
            break;
        }
        // The same double question as for a processor on the hard chain: the full parameter text
        // or the short name is enough.
        if (!DeviceSupports(device, AParameters) && !DeviceSupports(device, GetKorvoActionShortName(action))) {
            AState.Enabled = AState.Visible = false;
            break;
        }
        // Comes after the driver has confirmed the action, and may still change the caption, the
        // check mark and what was decided so far.
        if (action == eKorvoAction_CustomAction) CustomActionState(device, AParameters, AState);
        break;
    }
    case eKorvoActionTarget_HardDevice:
        HardDeviceActionState(link, action, AParameters, AState);
        break;
    case eKorvoActionTarget_BoardDevice:
        BoardDeviceActionState(link, action, AParameters, AState);
        break;
    case eKorvoActionTarget_SoftChain:
    case eKorvoActionTarget_HardChain: {
        bool any = false;
        // A chain target has no link, so for most actions the common rule has switched Enabled
        // off. It is set anew here: one device of that chain on any cable port is enough.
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
    if (action == eKorvoAction_WriteToFlash && AState.Enabled) {
        // Without a loaded program there is nothing to write, and the entry goes. The writer is
        // asked only while the entry is still enabled, and hasWriter guards the pointer for the
        // soft device, which did not pass the test above.
        bool loaded = false;
        if (hasWriter) loaded = writer->GetProgramLoaded();
        if (!loaded) AState.Enabled = AState.Visible = false;
    }
    if (AState.Enabled && device && action != eKorvoAction_WriteToFlash) {
        // The processor's present state switches off what would have no effect: Continue while it
        // runs, Reset and Pause while it is in reset, and Pause once it is paused. The device is
        // queried only for an entry that is still enabled, so one that is already off costs no
        // traffic.
        if (action == eKorvoAction_ProcessorContinue && device->ProcessorIsRunning()) AState.Enabled = false;
        if ((action == eKorvoAction_ProcessorReset || action == eKorvoAction_ProcessorPause) &&
            device->ProcessorIsReset())
            AState.Enabled = false;
        if (action == eKorvoAction_ProcessorPause && device->ProcessorIsPaused()) AState.Enabled = false;
    }
}

// ---- RunDiagnostic ----

void TKorvoWorkbenchCommandsExecutor::RunDiagnostic(const QString& AParameters) {
    IKorvoWorkbench_Internal* workbench = Workbench();
    // The list and debugger helpers below use the workbench without a test. That holds because
    // InUpdate runs this work only when there is one.
    InUpdate(workbench, [&] {
        switch (GetDiagnosticActionFromParameters(AParameters)) {
        case eDiagnosticAction_ScanFpgaChain:
            ListChainDevices(eChannel_Hard);
            break;
        case eDiagnosticAction_ScanKorvoChain:
            ListChainDevices(eChannel_Soft);
            break;
        case eDiagnosticAction_ScanTessaplexChain:
            ListChainDevices(eChannel_Board);
            break;
        case eDiagnosticAction_ParallelPortDebugger:
            ShowParallelPortDebugger();
            break;
        case eDiagnosticAction_TestCableConnections:
            for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p) {
                InterfacePtr<IKorvoPort_Internal> port;
                if (Supports(workbench->GetKorvoPort(p), port)) port->CheckConnection(true);
            }
            break;
        case eDiagnosticAction_RefreshStatus:
            workbench->ScanPorts(true);
            break;
        default:
            break;
        }
    });
}

void TKorvoWorkbenchCommandsExecutor::ListChainDevices(TChannel AKind) {
    IKorvoWorkbench_Internal* workbench = Workbench();
    std::vector<InterfacePtr<IJTagChannel>> channels;
    int32_t total = 0;
    for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p) {
        InterfacePtr<IKorvoPort_Internal> port;
        // A port that does not answer is passed over, so one dead cable does not keep the devices
        // on the others from being listed.
        if (!Supports(workbench->GetKorvoPort(p), port) || !port->CheckConnection(false)) continue;
        const InterfacePtr<IJTagChannel> channel = JTagChannelOf(port->GetJtagPort(), AKind);
        if (!channel) continue;
        try {
            channel->ScanChain();
        } catch (const ESafecallException&) {
            // A chain that stopped answering since the connection check has retired its
            // devices: it lists none.
        }
        // Chains without devices are left out of the form. Only if no chain of any port has one
        // does a single error message take the form's place.
        if (const int32_t count = channel->GetDeviceCount(); count > 0) {
            channels.push_back(channel);
            total += count;
        }
    }
    if (total == 0) {
        ShowError(QStringLiteral("No JTAG Devices Found"), QStringLiteral("Error"));
        return;
    }
    TDeviceListForm form;
    form.ShowDevices(channels, AKind);
    form.ShowModal();
}

void TKorvoWorkbenchCommandsExecutor::ShowParallelPortDebugger() {
    IKorvoWorkbench_Internal* workbench = Workbench();
    // The command names no port: the first cable port with a parallel port is monitored.
    for (int32_t p = 0; p < workbench->GetKorvoPortCount(); ++p) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
        InterfacePtr<IJtagParallelPort> cable;
        // A cable whose parallel port cannot be had does not end the search. The function returns
        // only after a status window was shown, so the error at the end means that no cable port
        // had one.
        if (!IsPortKind(port, eKorvoPortKind_JTag) || !Supports(port->GetJtagPort(), cable)) continue;
        if (const InterfacePtr<IParallelPort> parallel = cable->GetParallelPort()) {
            bool closedWithOk = false;
            parallel->ShowStatusControl(closedWithOk);
            return;
        }
    }
    ShowError(QStringLiteral("No Parallel Port JTAG Cable Found"), QStringLiteral("Error"));
}

void TKorvoWorkbenchCommandsExecutor::GetRunDiagnosticState(const QString& AParameters,
                                                            TWorkbenchCommandState& AState) {
    IKorvoWorkbench_Internal* workbench = Workbench();
    // The diagnostics are offered in live mode; a missing workbench or missing preferences count
    // as not live.
    const bool live = workbench && workbench->Preferences() && workbench->Preferences()->GetLive();
    switch (GetDiagnosticActionFromParameters(AParameters)) {
    case eDiagnosticAction_None:
        break;
    case eDiagnosticAction_ScanKorvoChain: {
        bool any = false;
        // The test is on the hard chain although the command lists the soft one: soft devices sit
        // in a host FPGA, so without any hard device there is nothing to look for. With live in
        // the loop condition the workbench is not touched while it may be nil.
        for (int32_t p = 0; live && p < workbench->GetKorvoPortCount(); ++p)
            if (const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p))
                if (const InterfacePtr<IJTagChannel> chain =
                        JTagChannelOf(port->GetJtagPort(), eChannel_Hard))
                    any = any || chain->GetDeviceCount() > 0;
        AState.Enabled = live && any;
        break;
    }
    default:
        AState.Enabled = live;
        break;
    }
}

// ---- FlowAction ----

void TKorvoWorkbenchCommandsExecutor::RunHardDeviceFlowAction(const InterfacePtr<IDeviceLink>& ALink,
                                                              bool ACompile, bool ADownload, bool ARebuild) {
    InterfacePtr<IDeviceLink_Hard> link;
    // Links without a project, or that cannot build, are passed over without a message. The runs
    // over all devices in FlowAction count on this, since they pass in whatever links there are.
    if (!Supports(ALink, link) || !link->GetProject() || !link->GetCanBuild()) return;
    IKorvoWorkbench_Internal* workbench = Workbench();
    RunFlowsOn(workbench, link, [&](const InterfacePtr<IProcessFlowRunner>& runner) {
        // Success is the starting value so that a download without a build goes ahead: with
        // compile and rebuild both false nothing runs before DownloadFlow. Otherwise the build's
        // result decides, and compile wins if both flags are set. A stop request turns the result
        // into Cancelled, so an interrupted build is not downloaded.
        TFlowRunResult result = eFlowRun_Success;
        if (const InterfacePtr<IProcessFlow> flow = link->ProcessFlow()) {
            if (ACompile)
                result = flow->Run(runner);
            else if (ARebuild)
                result = flow->RunAll(runner);
        }
        if (workbench->FlowStopRequested()) result = eFlowRun_Cancelled;
        if (ADownload && result == eFlowRun_Success)
            if (const InterfacePtr<IProcessFlow> download = link->DownloadFlow()) download->Run(runner);
        RefreshChainsOf(link, TChannelSet{eChannel_Hard, eChannel_Soft},
                        cKorvoRefresh_Rescan | cKorvoRefresh_ScanChains | cKorvoRefresh_Notify);
    });
}

void TKorvoWorkbenchCommandsExecutor::RunHardDeviceFlowStage(const InterfacePtr<IDeviceLink>& ALink,
                                                             const InterfacePtr<IProcessFlow>& AStage,
                                                             bool ARunAll) {
    InterfacePtr<IDeviceLink_Hard> link;
    IKorvoWorkbench_Internal* workbench = Workbench();
    if (!AStage || !workbench || !Supports(ALink, link)) return;
    // Starts as DidNotRun, so nothing is announced unless the stage has really answered Success.
    TFlowRunResult result = eFlowRun_DidNotRun;
    RunFlowsOn(workbench, link, [&](const InterfacePtr<IProcessFlowRunner>& runner) {
        result = ARunAll ? AStage->RunAll(runner) : AStage->Run(runner);
        RefreshChainsOf(link, TChannelSet{eChannel_Board, eChannel_Hard, eChannel_Soft},
                        cKorvoRefresh_Rescan | cKorvoRefresh_ScanChains | cKorvoRefresh_Notify);
    });
    const InterfacePtr<IProcessFlow> download = link->DownloadFlow();
    // The stages are compared as objects: only if the one that ran is the link's own download flow
    // has the FPGA been programmed. A build stage that succeeds sends nothing. The notification
    // goes out after RunFlowsOn, when the refresh and the report are done.
    if (result == eFlowRun_Success && download && download.Get() == AStage.Get())
        workbench->SendKorvoNotification(InterfacePtr<IKorvoNotificationWithObject>(
            new TKorvoNotificationWithObject(cKorvoFPGAProgrammed, static_cast<IDeviceLink*>(link.Get()))));
}

void TKorvoWorkbenchCommandsExecutor::RunHardDeviceFlow(const InterfacePtr<IDeviceLink>& ALink, bool ARebuild,
                                                        bool ADownloadOnly) {
    InterfacePtr<IDeviceLink_Hard> link;
    if (!Supports(ALink, link)) return;
    IKorvoWorkbench_Internal* workbench = Workbench();
    TFlowRunResult result = eFlowRun_Success;
    RunFlowsOn(workbench, link, [&](const InterfacePtr<IProcessFlowRunner>& runner) {
        if (const InterfacePtr<IProcessFlow> flow = link->ProcessFlow()) {
            // ARebuild wins over ADownloadOnly. With both false only what is out of date is built.
            // With ADownloadOnly alone nothing is built, and the starting value Success lets the
            // download go ahead.
            if (ARebuild)
                result = flow->RunAll(runner);
            else if (!ADownloadOnly)
                result = flow->RunIfOutOfDate(runner);
        }
        // A stop between the build and the download keeps the device as it is.
        if (workbench->FlowStopRequested()) result = eFlowRun_Cancelled;
        if (result == eFlowRun_Success) {
            const InterfacePtr<IProcessFlow> download = link->DownloadFlow();
            // Without a download flow the result becomes DidNotRun, so a build that succeeded is
            // not announced as a programmed FPGA. The second stop test does the same for a
            // download that was interrupted.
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

void TKorvoWorkbenchCommandsExecutor::CompileSoftDeviceProgram(const InterfacePtr<IDeviceLink>& ALink) {
    const InterfacePtr<IKorvoCore> core = ALink ? ALink->GetKorvoCore() : nullptr;
    const InterfacePtr<IProject> project = core ? core->GetEmbeddedProject() : nullptr;
    if (!project) return;
    LongBool cancelled = 0;
    project->DM_CompileEx(0, cancelled);
    InterfacePtr<IDeviceLink_Soft> soft;
    // The compile may have changed a program file that the host FPGA's flow depends on, so the
    // host's link is refreshed by force. This also happens when the compile was cancelled.
    if (IKorvoWorkbench_Internal* workbench = Workbench(); workbench && Supports(ALink, soft))
        if (const InterfacePtr<IDeviceLink_Hard> host = soft->GetHostDevice())
            RefreshLink(workbench, host, true);
}

void TKorvoWorkbenchCommandsExecutor::DownloadSoftDeviceProgram(const InterfacePtr<IDeviceLink>& ALink) {
    if (!ALink) return;
    // The core carries out the download on the link's device. The soft chain is scanned again
    // afterwards, also when there was no core to ask.
    if (const InterfacePtr<IKorvoCore> core = ALink->GetKorvoCore())
        core->DownloadProgramMemory(ALink->GetKorvoDevice());
    RefreshChainsOf(ALink, TChannelSet{eChannel_Soft}, cKorvoRefresh_Rescan | cKorvoRefresh_Notify);
}

InterfacePtr<IDeviceLink> TKorvoWorkbenchCommandsExecutor::FlowActionLink(const QString& AParameters) {
    // A caller naming its device (a rack viewer, counted from 1) means that device, wherever the
    // focus is: on a rack of several boards the focused FPGA may be another board's.
    int32_t index = -1;
    // An index that is there but names no device gives nil and not the focused device, so a wrong
    // number does not start a flow on another FPGA. With neither an index nor a context there is
    // nothing to run on.
    if (GetIndexFromParameters(AParameters, index))
        return index >= 0 ? FindLink(eKorvoActionTarget_HardDevice, index) : nullptr;
    return FContext ? FContext->GetFocusedHardDevice() : nullptr;
}

void TKorvoWorkbenchCommandsExecutor::FlowAction(const QString& AParameters) {
    IKorvoWorkbench_Internal* workbench = Workbench();
    const TKorvoFlowAction action = GetFlowActionFromParameters(AParameters);
    InUpdate(workbench, [&] {
        // Whether flows are running is answered by the services interface of the same workbench
        // object. A workbench that does not offer it counts as idle.
        auto* services = dynamic_cast<IKorvoWorkbenchServices*>(workbench);
        // Stop is handled before the test for a running flow, because it is the one action that
        // has to get through while a flow runs.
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
        // Indexed by the action's number, so the rows have to stay in the order of
        // TKorvoFlowAction, and a new action needs its row in the same place, before
        // StopHardDeviceFlow. The row {false, false, true, true} rebuilds and then downloads one
        // device; {true, false, true, false} downloads to all devices without building.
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
        // Keeps the lookup inside the table: None has nothing to do, and the values from
        // StopHardDeviceFlow on have no row.
        if (action <= eFlowAction_None || action >= eFlowAction_StopHardDeviceFlow) return;
        const TFlags flags = cFlags[action];
        if (!flags.All) {
            RunHardDeviceFlowAction(FlowActionLink(AParameters), flags.Compile, flags.Download,
                                    flags.Rebuild);
            return;
        }
        // Gathered before the first run, because a run ends with a scan of the chains that can
        // change their count and order while the loop is still going.
        std::vector<InterfacePtr<IDeviceLink>> links;
        const int32_t count =
            FContext ? FContext->GetVisibleHardDeviceCount() : workbench->GetHardDeviceCount();
        for (int32_t i = 0; i < count; ++i)
            links.push_back(FContext ? FContext->GetVisibleHardDevice(i) : workbench->GetHardDevice(i));
        for (const auto& link : links) {
            RunHardDeviceFlowAction(link, flags.Compile, flags.Download, flags.Rebuild);
            // A stop ends the whole run, not only the device that was running.
            if (workbench->FlowStopRequested()) break;
        }
    });
}

void TKorvoWorkbenchCommandsExecutor::GetFlowActionState(const QString& AParameters,
                                                         TWorkbenchCommandState& AState) {
    // Off unless a case below says otherwise, so None and unknown actions stay disabled.
    AState.Enabled = false;
    IKorvoWorkbench_Internal* workbench = Workbench();
    auto* services = dynamic_cast<IKorvoWorkbenchServices*>(workbench);
    const bool running = services && services->AnyHardDeviceFlowsRunning();
    const TKorvoFlowAction action = GetFlowActionFromParameters(AParameters);
    // The same conditions that RunHardDeviceFlowAction tests before it starts, so an enabled entry
    // does not turn out to do nothing.
    const auto canBuild = [](const InterfacePtr<IDeviceLink>& ALink) {
        InterfacePtr<IDeviceLink_Hard> hard;
        return Supports(ALink, hard) && hard->GetCanBuild() && hard->GetProject();
    };
    // A download also needs a cable port and a device found on its chain. A link on the virtual
    // port can therefore be built but not downloaded.
    const auto canDownload = [&](const InterfacePtr<IDeviceLink>& ALink) {
        return canBuild(ALink) && IsPortKind(PortOf(ALink), eKorvoPortKind_JTag) && ALink->GetJTAGDevice();
    };
    // One fitting device is enough to enable an entry for all devices, since the run itself passes
    // over the links that cannot build. The search ends at the first hit.
    const auto any = [&](const auto& ATest) {
        const int32_t count = FContext ? FContext->GetVisibleHardDeviceCount()
                                       : (workbench ? workbench->GetHardDeviceCount() : 0);
        for (int32_t i = 0; i < count; ++i)
            if (ATest(FContext ? FContext->GetVisibleHardDevice(i) : workbench->GetHardDevice(i)))
                return true;
        return false;
    };
    const InterfacePtr<IDeviceLink> current = FlowActionLink(AParameters);
    const InterfacePtr<IKorvoDevice> device = current ? current->GetKorvoDevice() : nullptr;
    // A processor on the hard chain is programmed through its embedded project, so the FPGA build
    // and download entries vanish for it. Stop stays visible, because it concerns the run and not
    // the device in focus.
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
    case eFlowAction_RebuildAllHardDeviceFiles:
        AState.Enabled = !running && any(canBuild);
        break;
    case eFlowAction_CompileAllHardDeviceFilesAndDownload:
    case eFlowAction_RebuildAllHardDeviceFilesAndDownload:
    case eFlowAction_DownloadAllExistingHardDeviceFiles:
        AState.Enabled = !running && any(canDownload);
        break;
    case eFlowAction_StopHardDeviceFlow:
        // The reverse of the other entries: they are off while a flow runs, and this one is on
        // only then.
        AState.Enabled = running;
        break;
    default:
        break;
    }
}

// ---- The rest ----

void TKorvoWorkbenchCommandsExecutor::BrowsePhysicalDevices(const QString&) {
    if (const InterfacePtr<IDeviceManager> manager = GetDeviceManager()) {
        QByteArray mode("Mode=Browse");
        // Browsing only: the chosen name is not used and no link changes.
        manager->ChoosePhysicalDevice(manager->GetDefaultDevice(), mode.data());
    }
}

void TKorvoWorkbenchCommandsExecutor::ProgramFirmware(const QString& AFileName,
                                                      const InterfacePtr<IKorvoPort>& APort) {
    // A programmer is made for this one call and dropped after it. The port is passed on as it is,
    // also when it is nil.
    TFirmwareProgrammer().ProgramFirmware(AFileName, APort);
}

// Made at first use and shared by the processes below, so a menu's state query and the command
// that follows it see the same context, target view and cached lists.
TKorvoWorkbenchCommandsExecutor& KorvoWorkbenchCommands() {
    static TKorvoWorkbenchCommandsExecutor executor;
    return executor;
}

// ---- Processes ----

namespace {

using TStateMember = void (TKorvoWorkbenchCommandsExecutor::*)(const QString&, TWorkbenchCommandState&);
using TCommandMember = void (TKorvoWorkbenchCommandsExecutor::*)(const QString&);

// Copies the answer into the launcher's buffers; the caption buffer holds a short text.
constexpr int cCaptionCapacity = 256;

TCommandStateProc StateProc(TStateMember AMember) {
    // The members work with plain bools, so the launcher's values are turned into them and back,
    // with -1 written for true. The state starts from the launcher's values, and a field the
    // member leaves alone therefore comes back unchanged in meaning. The document view is not
    // used, since the executor carries its own context.
    return [AMember](const InterfacePtr<IServerDocumentView>&, const TParameterList& AParameters,
                     LongBool& Enabled, LongBool& Checked, LongBool& Visible, char* Caption, char*) {
        TWorkbenchCommandState state;
        state.Enabled = Enabled != 0;
        state.Checked = Checked != 0;
        state.Visible = Visible != 0;
        (KorvoWorkbenchCommands().*AMember)(AParameters.GetState_ToString(), state);
        Enabled = state.Enabled ? -1 : 0;
        Checked = state.Checked ? -1 : 0;
        Visible = state.Visible ? -1 : 0;
        // An empty caption leaves the launcher's buffer as it is. A long one is cut to 255 bytes,
        // and the copy takes one byte more for the closing 0 that QByteArray keeps behind its
        // data: a caption of 300 bytes writes exactly 256.
        if (Caption && !state.Caption.isEmpty()) {
            const QByteArray text = state.Caption.toUtf8().left(cCaptionCapacity - 1);
            std::memcpy(Caption, text.constData(), size_t(text.size()) + 1);
        }
    };
}

TCommandProc CommandProc(TCommandMember AMember) {
    // Only the member pointer is kept; the executor is looked up when the process runs, so
    // registering the commands does not create it. The parameters are turned back into one text
    // because the members parse text.
    return [AMember](const InterfacePtr<IServerDocumentView>&, TProcessCall& ACall) {
        (KorvoWorkbenchCommands().*AMember)(ACall.Parameters().GetState_ToString());
    };
}

} // namespace

// The names given here are what a process is launched by, so they have to match the ones used in
// menus. The first five commands go through the two wrappers for both procedures;
// BrowsePhysicalDevices brings its own state answer, and the last two bring both procedures
// themselves.
void RegisterWorkbenchCommands(TCommandLauncher& ALauncher) {
    using E = TKorvoWorkbenchCommandsExecutor;
    ALauncher.RegisterCommand(QStringLiteral("Configure"), CommandProc(&E::Configure),
                              StateProc(&E::GetConfigureState));
    ALauncher.RegisterCommand(QStringLiteral("DeviceAction"), CommandProc(&E::DeviceAction),
                              StateProc(&E::GetDeviceActionState));
    ALauncher.RegisterCommand(QStringLiteral("RunDiagnostic"), CommandProc(&E::RunDiagnostic),
                              StateProc(&E::GetRunDiagnosticState));
    ALauncher.RegisterCommand(QStringLiteral("FlowAction"), CommandProc(&E::FlowAction),
                              StateProc(&E::GetFlowActionState));
    ALauncher.RegisterCommand(QStringLiteral("ShowDevicesView"), CommandProc(&E::ShowDevicesView),
                              StateProc(&E::GetShowDevicesViewState));
    // Browsing needs neither a workbench nor a cable, so the entry is enabled and visible in any
    // state.
    ALauncher.RegisterCommand(QStringLiteral("BrowsePhysicalDevices"), CommandProc(&E::BrowsePhysicalDevices),
                              [](const InterfacePtr<IServerDocumentView>&, const TParameterList&,
                                 LongBool& Enabled, LongBool&, LongBool& Visible, char*,
                                 char*) { Enabled = Visible = -1; });
    ALauncher.RegisterCommand(
        QStringLiteral("ProgramFirmware"),
        [](const InterfacePtr<IServerDocumentView>&, TProcessCall& ACall) {
            QString fileName, portId;
            ACall.Parameters().GetState_ParameterAsString(QStringLiteral("FileName"), fileName);
            InterfacePtr<IKorvoPort> port;
            // Without PortID the port stays nil and is handed on like that. With one it has to be
            // found among the workbench's ports, and without a workbench it cannot be.
            if (ACall.Parameters().GetState_ParameterAsString(QStringLiteral("PortID"), portId)) {
                if (const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench())
                    port = workbench->FindKorvoPort(portId);
                // A port that is named but gone must not let another board be programmed.
                if (!port) {
                    ShowError(QStringLiteral("Failed to program firmware."));
                    return;
                }
            }
            KorvoWorkbenchCommands().ProgramFirmware(fileName, port);
        },
        [](const InterfacePtr<IServerDocumentView>&, const TParameterList&, LongBool& Enabled, LongBool&,
           LongBool&, char*, char*) {
            const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
            // Enabled follows the connection alone, because firmware goes out over a cable;
            // Visible keeps the launcher's value.
            Enabled = workbench && workbench->GetIsConnected() ? -1 : 0;
        });
    // The devices view that launched it picks its port group; anywhere else it does nothing.
    ALauncher.RegisterCommand(
        QStringLiteral("VisiblePorts"),
        [](const InterfacePtr<IServerDocumentView>& AContext, TProcessCall& ACall) {
            // Works on the view passed in as context and not on the executor's, because the choice
            // of ports belongs to the window in which it was made.
            InterfacePtr<IKorvoDevicesView_Internal> view;
            if (Supports(AContext, view)) view->SelectVisiblePorts(ACall.Parameters().GetState_ToString());
        },
        [](const InterfacePtr<IServerDocumentView>& AContext, const TParameterList& AParameters,
           LongBool& Enabled, LongBool&, LongBool& Visible, char*, char*) {
            InterfacePtr<IKorvoDevicesView_Internal> view;
            if (!Supports(AContext, view)) return;
            QString parameters = AParameters.GetState_ToString();
            // The view answers in plain bools, so the launcher's values are converted before and
            // after; what the view leaves alone keeps its meaning.
            bool enabled = Enabled != 0, visible = Visible != 0;
            view->GetVisiblePortsState(parameters, enabled, visible);
            Enabled = enabled ? -1 : 0;
            Visible = visible ? -1 : 0;
        });
}

} // namespace gatecraft
