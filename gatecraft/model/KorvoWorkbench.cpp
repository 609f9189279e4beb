/*
 * Holds the shared workbench behind the devices view: a virtual port, the ports with cables, the
 * links to open projects and the stored options, and keeps them in step. ScanPorts is the centre:
 * it has the port list rebuilt, lets the ports refresh their chains, and then announces what
 * changed. Notifications come in through HandleKorvoWorkbenchNotification, which relinks devices
 * to projects and rebuilds soft chains. Lookups mostly go through VisiblePorts, which hides the
 * real ports off line and during a rebuild. Scans and notifications call back into one another, so
 * flags such as FScanning and FHandlingNotification stop re-entry, and TFinally objects reset them
 * even when an exception passes.
 */
#include "gatecraft/model/KorvoWorkbench.h"

#include <QTimer>

#include "gatecraft/commands/WorkbenchCommands.h"
#include "gatecraft/firmware/FirmwareBoards.h"
#include "gatecraft/firmware/Manage_FirmwareUpdates.h"
#include "gatecraft/flows/ProcessFlowRunner.h"
#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/Finally.h"
#include "gatecraft/model/KorvoWorkbenchLastState.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "gatecraft/model/LiveLock.h"
#include "gatecraft/model/PCBProjectLink.h"
#include "gatecraft/model/ProjectLink.h"
#include "gatecraft/model/UsbDriverCheck.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/InstrumentDriverInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace gatecraft {

namespace {

const TChannelSet cAllChannels{eChannel_Board, eChannel_Hard, eChannel_Soft};
constexpr int32_t cMaxRecentDevices = 10;

// The shared instance, counted here. It is empty until EnsureKorvoWorkbench or SetKorvoWorkbench
// fills it, so callers of KorvoWorkbench have to allow for nil.
InterfacePtr<IKorvoWorkbench_Internal> GWorkbench;
// A plain pointer, not counted: whoever sets it through SetGatecraftModule must set null before
// the module goes away.
IServerModule* GModule = nullptr;

QString ServerName() {
    return QStringLiteral("Gatecraft");
}
// The index counts from 0, so the first port is stored under Ports\Port0. LoadPorts and WritePorts
// both rely on this numbering.
QString PortSection(int32_t AIndex) {
    return QStringLiteral("Ports\\Port%1").arg(AIndex);
}

// Passes the calls on to the global functions of the JTAG library. Its life belongs to the
// unique_ptr that holds it, hence the base without counting: an InterfacePtr to it would not keep
// it alive.
class TChainwardenPortSource : public TNonRefCountedObject<IKorvoPortSource> {
public:
    bool ScanJTagPorts() override {
        // False says that the library is not available, which ScanAndUpdateChains reports to the
        // user. A scan that finds no cable still answers true.
        if (!ChainwardenAvailable()) return false;
        ::ScanJTagPorts();
        return true;
    }
    // The leading :: is needed here and in the next method: without it the name would find the
    // member itself and call it without end.
    int32_t GetJTagPortCount() override { return ::GetJTagPortCount(); }
    InterfacePtr<IJtagPort> GetJTagPort(int32_t AIndex) override { return ::GetJTagPort(AIndex); }
};

} // namespace

std::unique_ptr<IKorvoPortSource> MakeChainwardenPortSource() {
    return std::make_unique<TChainwardenPortSource>();
}

// ---------------------------------------------------------------------------------------
// Life

TKorvoWorkbench::TKorvoWorkbench(std::unique_ptr<IKorvoPortSource> APorts, TPreferencesFactory APreferences)
    : FPortSource(APorts ? std::move(APorts) : MakeChainwardenPortSource()) {
    FFlowRunner = InterfacePtr<IProcessFlowRunner>(new TProcessFlowRunner(this));
    // The preferences are handed this while the virtual port, the timer and the firmware manager
    // do not exist yet, so what they call back here must allow for null members. A factory passed
    // in takes the place of the standard object.
    FPreferences =
        APreferences
            ? APreferences(this)
            : InterfacePtr<IKorvoWorkbenchPreferences_Internal>(new TKorvoWorkspacePreferences(this));
    FLastStateManager = InterfacePtr<IKorvoWorkbenchLastStateManager>(new TKorvoWorkbenchLastStateManager);
    // Made once and kept until the destructor: the virtual port holds index 0 whether the
    // workbench is live or not.
    FVirtualPort = InterfacePtr<IKorvoPort_Internal>(new TKorvoPort(this, nullptr, eKorvoPortKind_Virtual));
    FPollTimer = std::make_unique<QTimer>();
    FPollTimer->setSingleShot(false);
    // The handler holds a plain this. That holds good because the timer is a member and is
    // destroyed in the destructor before the rest goes. The timer is not started here, since the
    // poll preferences have not been loaded yet.
    QObject::connect(FPollTimer.get(), &QTimer::timeout, [this] { PollWorkbench(); });
    FFirmwareUpdates = std::make_unique<TFirmwareUpdateManager>();
}

// Saves first, while the ports and the preferences still exist, and takes the parts down
// afterwards. Exceptions end here because one that left a destructor would end the program.
TKorvoWorkbench::~TKorvoWorkbench() {
    try {
        SaveGeneralOptions();
        SaveStoredConfigurations();
        // Ports never read from the options are not written over them.
        WritePorts(FPortsLoaded);
    } catch (const std::exception& e) {
        qWarning("The devices view could not save its options: %s", e.what());
    }
    // The order is spelled out rather than left to the members: the firmware manager and the timer
    // stop before the ports go, and the ports go while the workbench they point back to,
    // uncounted, is still whole.
    FFirmwareUpdates.reset();
    FPollTimer.reset();
    FPorts.clear();
    FVirtualPort = nullptr;
}

// Without preferences the answer is off line. The value is read anew at each call, so ScanPorts
// keeps a copy where its steps have to agree with one another.
bool TKorvoWorkbench::Live() {
    return FPreferences && FPreferences->GetLive();
}

// Expects a constructed workbench and runs once. The options come before the scan because they
// decide whether to go live, and the stored ports are loaded before it so that RebuildPortList can
// pair them with cables by their id.
void TKorvoWorkbench::Initialize() {
    if (const InterfacePtr<IClient> client = Client()) client->StartServer(QStringLiteral("Tallowick"));
    LoadGeneralOptions();
    LoadStoredConfigurations();
    LoadPorts();
    bool scan = true;
    // Goes live when the preference asks for it or when the last session ended live. If the
    // workbench was off line until now, scan becomes false and the change made by SetLive brings
    // the scan; otherwise scan stays true and the call further down does it. This keeps start-up
    // from scanning twice.
    if (FPreferences && (FPreferences->GetGoLiveAtStartup() || FWasLiveAtShutdown)) {
        scan = Live(); // already live: SetLive below does not scan again
        FPreferences->SetLive(true);
    }
    if (Client() && FCheckUSBDriver) {
        // The check is handed FCheckUSBDriver itself and may change it, so the old value is kept
        // to tell whether there is anything to save.
        const bool before = FCheckUSBDriver;
        CheckUSBDriverInstallation(FCheckUSBDriver, StartupUsbDriverSteps());
        // The answer decides whether the next start asks again, also after a crash.
        if (FCheckUSBDriver != before) SaveGeneralOptions();
    }
    if (FPreferences) FPreferences->NotifyChanged();
    // In the program the catalogue is fetched once start-up is complete: its thread loading
    // the HTTP library beside the plug-ins' own loading would hold the start up.
    if (!Client()) FFirmwareUpdates->StartFirmwareIndexing();
    if (scan) ScanPorts(true);
    // The interval comes from the preferences, so this has to follow LoadGeneralOptions.
    UpdatePollTimer();
}

void TKorvoWorkbench::FirmwarePreferencesChanged() {
    // The preferences object announces its first values while the workbench is being made.
    if (FFirmwareUpdates) FFirmwareUpdates->LoadFirmwarePreferences();
}

// ---------------------------------------------------------------------------------------
// Ports and devices

int32_t TKorvoWorkbench::GetKorvoPortCount() {
    // Nought while the list is being rebuilt, so that a listener asking in the middle does not
    // walk a half-filled list. Otherwise the virtual port counts as one: with two cables the
    // answer is 3 when live and 1 off line.
    if (FPortRebuildCount > 0) return 0;
    return Live() ? static_cast<int32_t>(FPorts.size()) + 1 : 1;
}

// Index 0 is the virtual port and the real ports follow from 1: with two of them, index 2 gives
// FPorts[1] and index 3 throws. Off line an index other than 0 answers nil, even one out of range,
// because that test comes before the range check.
InterfacePtr<IKorvoPort> TKorvoWorkbench::GetKorvoPort(int32_t AIndex) {
    if (AIndex == 0) return InterfacePtr<IKorvoPort>(FVirtualPort.Get());
    if (!Live()) return nullptr;
    if (AIndex < 0 || AIndex > static_cast<int32_t>(FPorts.size()))
        throw EListError(QStringLiteral("Port index out of bounds (%1)").arg(AIndex));
    return InterfacePtr<IKorvoPort>(FPorts[size_t(AIndex - 1)].Get());
}

// A bad index throws here, whereas Device answers nil for one. The same holds for the PCB project
// links.
InterfacePtr<IProjectLink> TKorvoWorkbench::GetProjectLink(int32_t AIndex) {
    if (AIndex < 0 || AIndex >= GetProjectLinkCount())
        throw EListError(QStringLiteral("Project link index out of bounds (%1)").arg(AIndex));
    return FProjectLinks[size_t(AIndex)];
}

InterfacePtr<IPCBProjectLink> TKorvoWorkbench::GetPCBProjectLink(int32_t AIndex) {
    if (AIndex < 0 || AIndex >= GetPCBProjectLinkCount())
        throw EListError(QStringLiteral("PCB project link index out of bounds (%1)").arg(AIndex));
    return FPCBProjectLinks[size_t(AIndex)];
}

// Nil and a link already held are passed over. The comparison is by link object, not by project,
// so two different links of one project would both go in; AddProjectLinkForProject therefore looks
// for the project first.
void TKorvoWorkbench::AddProjectLink(const InterfacePtr<IProjectLink>& ALink) {
    if (ALink && std::find(FProjectLinks.begin(), FProjectLinks.end(), ALink) == FProjectLinks.end())
        FProjectLinks.push_back(ALink);
}

void TKorvoWorkbench::RemoveProjectLink(const InterfacePtr<IProjectLink>& ALink) {
    std::erase(FProjectLinks, ALink);
}

void TKorvoWorkbench::AddPCBProjectLink(const InterfacePtr<IPCBProjectLink>& ALink) {
    if (ALink && std::find(FPCBProjectLinks.begin(), FPCBProjectLinks.end(), ALink) == FPCBProjectLinks.end())
        FPCBProjectLinks.push_back(ALink);
}

void TKorvoWorkbench::RemovePCBProjectLink(const InterfacePtr<IPCBProjectLink>& ALink) {
    std::erase(FPCBProjectLinks, ALink);
}

// Matches the project object, not its path. Nil is turned away at the start, as it would otherwise
// match a link that answers no project.
InterfacePtr<IProjectLink> TKorvoWorkbench::FindProjectLink(const InterfacePtr<IProject>& AProject) {
    if (!AProject) return nullptr;
    for (const auto& link : FProjectLinks)
        if (link->GetProject().Get() == AProject.Get()) return link;
    return nullptr;
}

InterfacePtr<IKorvoCore> TKorvoWorkbench::GetCoreFromDesignator(const QString& ADesignator,
                                                                const InterfacePtr<IProject>& AProject) {
    const InterfacePtr<IProjectLink> link = FindProjectLink(AProject);
    return link ? link->GetCoreFromDesignator(ADesignator) : nullptr;
}

// The first link in list order with a fitting configuration wins, and AMode is passed on unread.
// Both results are emptied at the start; the configuration is emptied again after the loop, since
// it was handed to each failed attempt.
bool TKorvoWorkbench::FindProjectLinkForDevice(const QString& ADeviceName, int32_t AMode,
                                               InterfacePtr<IProjectLink>& AProjectLink,
                                               QString& AConfiguration) {
    AProjectLink = nullptr;
    AConfiguration.clear();
    // A copy: matching updates the projects' constraints, which may announce changes.
    const auto links = FProjectLinks;
    for (const auto& link : links)
        if (FindConfiguration(ADeviceName, link, AMode, AConfiguration)) {
            AProjectLink = link;
            return true;
        }
    AConfiguration.clear();
    return false;
}

// The virtual port comes first, so outside a rebuild a place in this list is also the index
// GetKorvoPort takes. The list is a copy with counted references: a loop over it goes on
// undisturbed when a handler changes FPorts.
std::vector<InterfacePtr<IKorvoPort_Internal>> TKorvoWorkbench::VisiblePorts() {
    std::vector<InterfacePtr<IKorvoPort_Internal>> ports{FVirtualPort};
    if (FPortRebuildCount == 0 && Live()) ports.insert(ports.end(), FPorts.begin(), FPorts.end());
    return ports;
}

// AKind is a channel number; a value outside the three channels selects the processor devices. The
// devices are gathered port after port, so an index runs across the ports: if the first visible
// port has two hard devices, the first one of the next port has index 2.
std::vector<InterfacePtr<IDeviceLink>> TKorvoWorkbench::AllDevices(int AKind) {
    std::vector<InterfacePtr<IDeviceLink>> result;
    // VisiblePorts still gives the virtual port during a rebuild. The empty answer keeps this in
    // line with GetKorvoPortCount, which is 0 then.
    if (FPortRebuildCount > 0) return result;
    for (const auto& port : VisiblePorts()) {
        const int32_t count = AKind == eChannel_Board  ? port->GetBoardDeviceCount()
                              : AKind == eChannel_Hard ? port->GetHardDeviceCount()
                              : AKind == eChannel_Soft ? port->GetSoftDeviceCount()
                                                       : port->GetProcessorDeviceCount();
        for (int32_t i = 0; i < count; ++i)
            result.push_back(AKind == eChannel_Board  ? port->GetBoardDevice(i)
                             : AKind == eChannel_Hard ? port->GetHardDevice(i)
                             : AKind == eChannel_Soft ? port->GetSoftDevice(i)
                                                      : port->GetProcessorDevice(i));
    }
    return result;
}

int32_t TKorvoWorkbench::DeviceCount(int AKind) {
    return static_cast<int32_t>(AllDevices(AKind).size());
}

// Builds the whole list for one entry, so a loop that calls it for each index repeats that work;
// code here takes AllDevices once instead. An index that has become too high because devices went
// away answers nil.
InterfacePtr<IDeviceLink> TKorvoWorkbench::Device(int AKind, int32_t AIndex) {
    const auto devices = AllDevices(AKind);
    if (AIndex < 0 || AIndex >= static_cast<int32_t>(devices.size())) return nullptr;
    return devices[size_t(AIndex)];
}

InterfacePtr<IDeviceLink> TKorvoWorkbench::GetSoftDeviceFromDeviceId(const QString& AnId) {
    for (const auto& link : AllDevices(eChannel_Soft)) {
        const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
        if (device && device->GetUniqueId() == AnId) return link;
    }
    return nullptr;
}

// A soft device with that id comes first. A hard device counts just when it has a driver and
// supports PROC, so a plain hard device with the id is not returned.
InterfacePtr<IDeviceLink> TKorvoWorkbench::GetProcessorDeviceFromDeviceId(const QString& AnId) {
    if (InterfacePtr<IDeviceLink> soft = GetSoftDeviceFromDeviceId(AnId)) return soft;
    // A byte array because its data() gives writable characters, which a string literal does not.
    QByteArray proc("PROC");
    for (const auto& link : AllDevices(eChannel_Hard)) {
        const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
        if (device && device->KorvoDriver() && device->Supports(proc.data()) && device->GetUniqueId() == AnId)
            return link;
    }
    return nullptr;
}

// Finds the device by object alone. GetProjectFromDevice is wider: it also takes another device
// object that has the same unique id.
InterfacePtr<IKorvoCore> TKorvoWorkbench::GetCoreFromDevice(const InterfacePtr<IKorvoDevice>& ADevice) {
    for (const auto& link : AllDevices(eChannel_Soft))
        if (ADevice && link->GetKorvoDevice() == ADevice) return link->GetKorvoCore();
    return nullptr;
}

InterfacePtr<IProject> TKorvoWorkbench::GetProjectFromDevice(const InterfacePtr<IKorvoDevice>& ADevice) {
    for (const auto& link : AllDevices(eChannel_Soft)) {
        const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
        if (device == ADevice || (device && ADevice && device->GetUniqueId() == ADevice->GetUniqueId()))
            return link->GetProject();
    }
    return nullptr;
}

InterfacePtr<IProcessFlowRunner> TKorvoWorkbench::ProcessFlowRunner() {
    return FFlowRunner;
}

InterfacePtr<IKorvoWorkbenchPreferences> TKorvoWorkbench::Preferences() {
    return InterfacePtr<IKorvoWorkbenchPreferences>(FPreferences.Get());
}

// The inverse of GetKorvoPort: 0 for the virtual port, the place in FPorts plus one for a real
// port, -1 for nil or an unknown port. It does not ask Live, so off line a real port still has an
// index here although GetKorvoPort answers nil for it.
int32_t TKorvoWorkbench::IndexOfKorvoPort(const InterfacePtr<IKorvoPort>& APort) {
    if (!APort) return -1;
    if (APort.Get() == static_cast<IKorvoPort*>(FVirtualPort.Get())) return 0;
    for (size_t i = 0; i < FPorts.size(); ++i)
        if (APort.Get() == static_cast<IKorvoPort*>(FPorts[i].Get())) return static_cast<int32_t>(i) + 1;
    return -1;
}

// Looks through the visible ports, so off line a real port is not found by its id. LoadPorts
// searches FPorts as well for that reason.
InterfacePtr<IKorvoPort_Internal> TKorvoWorkbench::FindKorvoPort(const QString& AUniqueId) {
    for (const auto& port : VisiblePorts())
        if (port->GetUniqueId() == AUniqueId) return port;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Connection, updates, polling

int32_t TKorvoWorkbench::GetConnectionState() {
    // A running scan comes first: 2 if the workbench was connected before it, else 1. FConnected
    // keeps its old value during the scan, which is what tells the two apart. After that 3 is
    // connected, 4 is going live refused, and 0 is none of these.
    if (FConnecting) return FConnected ? 2 : 1;
    if (FConnected) return 3;
    if (FPreferences && FPreferences->GetLiveRefused()) return 4;
    return 0;
}

// During a live scan the answers are gathered instead of announced, and one true is enough: false,
// true, false ends as true. ScanPorts applies the result afterwards with AForce, because listeners
// were told of the connecting state and need to hear that it is over even when the value is the
// same as before.
void TKorvoWorkbench::SetConnected(bool AValue, bool AForce) {
    if (FConnecting) {
        FPendingConnected = FPendingConnected || AValue;
        return;
    }
    if (!AForce && AValue == FConnected) return;
    FConnected = AValue;
    Notify(cKorvoConnectionStatusChanged);
}

// Nests, and each call needs its EndUpdate. The outermost one stops the timer, so that no poll
// falls due between changes that belong together.
void TKorvoWorkbench::BeginUpdate() {
    if (FUpdateCount == 0) FPollTimer->stop();
    ++FUpdateCount;
}

void TKorvoWorkbench::EndUpdate() {
    // A surplus call leaves the count at nought. Below nought the next BeginUpdate would no longer
    // count as the outermost one and would leave the timer running.
    if (FUpdateCount > 0) --FUpdateCount;
    // While a poll is due the timer stays off, since a further timeout would add nothing.
    // PollIfDue clears the flag before it scans, so the EndUpdate that closes its scan can start
    // the timer again.
    if (FUpdateCount == 0 && FPreferences && FPreferences->GetPoll() && !FPollDue) FPollTimer->start();
}

void TKorvoWorkbench::UpdatePollTimer() {
    if (!FPreferences) return;
    // The preference is in seconds and QTimer takes milliseconds: 5 becomes 5000.
    FPollTimer->setInterval(FPreferences->GetPollInterval() * 1000);
    if (FPreferences->GetPoll())
        FPollTimer->start();
    else
        FPollTimer->stop();
}

// The timeout merely marks a poll as due and PollIfDue does the work, so no scan starts from
// inside the timer's own event. The timer is stopped until the poll has been served.
void TKorvoWorkbench::PollWorkbench() {
    if (GWorkbench) FPollDue = true;
    FPollTimer->stop();
}

bool TKorvoWorkbench::PollTimerActive() const {
    return FPollTimer->isActive();
}

void TKorvoWorkbench::PollIfDue() {
    if (!FPollDue) return;
    // Cleared before the scan, not after it: EndUpdate inside ScanPorts leaves the timer off as
    // long as a poll is due.
    FPollDue = false;
    ScanPorts(false);
    FFirmwareUpdates->CheckBoards();
}

// ---------------------------------------------------------------------------------------
// Scans

void TKorvoWorkbench::ScanPorts(bool AFull) {
    // A scan is not entered again from within itself. Off line a partial scan is left out, as
    // there are no cables to ask; a full one goes on, so that the virtual port is refreshed.
    if (FScanning || (!AFull && !Live())) return;
    BeginUpdate();
    // These steps also run when the scan throws; otherwise the hourglass, the listeners' update
    // and the stopped poll timer would stay as they are. Being declared first, this guard runs
    // after the one around the scan.
    TFinally closing([this, AFull] {
        if (AFull) EndHourGlass();
        Notify(cKorvoEndUpdate);
        EndUpdate();
    });
    Notify(cKorvoBeginUpdate);
    if (AFull) BeginHourGlass();
    // Kept because SetConnected changes FConnected below, and the comparison of the two decides
    // whether the ports are announced once more.
    const bool wasConnected = FConnected;
    const bool live = Live();
    if (live) {
        // From here to the end of the inner block SetConnected gathers the ports' answers.
        // FPendingConnected has to start as false, or a true from an earlier scan would carry over
        // and show a connection that is gone.
        FConnecting = true;
        FPendingConnected = false;
        Notify(cKorvoConnectionStatusChanged);
    }
    std::vector<TChannelSet> scanned;
    {
        // The block has to end before the lines that follow it: with FConnecting still set,
        // SetConnected would store the result instead of applying it, and with FScanning still set
        // RefreshAllHardDevices would return at once.
        FScanning = true;
        // A failed scan must not leave the workbench scanning or "connecting" for good.
        TFinally scanning([this] {
            FScanning = false;
            FConnecting = false;
        });
        scanned = ScanAndUpdateChains(AFull);
    }
    if (live) {
        SetConnected(FPendingConnected, true);
        if (FConnected != wasConnected) {
            Notify(cKorvoPortsChanged);
            for (const auto& port : VisiblePorts())
                NotifyPortChainsChanged(InterfacePtr<IKorvoPort>(port.Get()), cAllChannels);
        }
    }
    const auto ports = VisiblePorts();
    // The list is taken anew after listeners have been told of changes, so it may be longer or
    // shorter than the one that was scanned. The two bounds keep the index inside both.
    for (size_t i = 0; i < ports.size() && i < scanned.size(); ++i)
        if (scanned[i].Contains(eChannel_Soft))
            ShowAutoCustomInstruments(InterfacePtr<IKorvoPort>(ports[i].Get()));
    RefreshAllHardDevices(AFull);
}

// Answers the changed chains of each port, in the order of VisiblePorts. It works in three rounds:
// the port list, the chains of the ports, then the announcements, so that a listener told about
// one port finds the others refreshed too.
std::vector<TChannelSet> TKorvoWorkbench::ScanAndUpdateChains(bool AFull) {
    bool changed = false;
    if (Live()) {
        if (!FPortSource->ScanJTagPorts()) {
            // The flag keeps the message from coming up again at each poll while the library is
            // missing. The scan itself goes on with whatever ports the source lists.
            if (!FJTagLibraryMissing) {
                FJTagLibraryMissing = true;
                ShowError(
                    QStringLiteral("The JTAG library %1 cannot be loaded from %2, so no JTAG port can be "
                                   "scanned. The devices view stays without cables.")
                        .arg(QString::fromLatin1(cChainwardenFileName), SpecialFolder_SystemFolder()));
            }
        }
        changed = RebuildPortList();
        // A changed port list makes this a full scan: every chain is rebuilt and reported, so
        // listeners get complete sets along with the new ports.
        if (changed) AFull = true;
    } else {
        // Off line the ports still held have dropped out of VisiblePorts, and this counts as a
        // change as long as there are any.
        changed = !FPorts.empty();
    }
    const auto ports = VisiblePorts();
    std::vector<TChannelSet> sets(ports.size());
    // During a live change each port takes its hard devices from the virtual port, from the
    // place where the ports before it (with cables) left off.
    const InterfacePtr<IKorvoPort> source =
        FLiveChange ? InterfacePtr<IKorvoPort>(FVirtualPort.Get()) : nullptr;
    int32_t base = 0;
    for (size_t i = 0; i < ports.size(); ++i) {
        // Rescan has the cable asked before the comparison, and without Force just the chains that
        // differ are rebuilt. Notify is left out on purpose: the announcements follow below,
        // together and inside one update.
        sets[i] = ports[i]->RefreshChains(
            cAllChannels, cKorvoRefresh_Rescan | cKorvoRefresh_ScanChains | (AFull ? cKorvoRefresh_Force : 0),
            base, source);
        // Added after the refresh, when the port's count is the new one. Ports of another kind
        // take no share: with two cables of two and one hard devices, the first starts at 0, the
        // second at 2, and a third would start at 3.
        if (ports[i]->GetPortKind() == eKorvoPortKind_JTag) base += ports[i]->GetHardDeviceCount();
    }
    BeginUpdate();
    TFinally closing([this] {
        Notify(cKorvoEndUpdate);
        EndUpdate();
    });
    Notify(cKorvoBeginUpdate);
    if (changed) {
        Notify(cKorvoPortsChanged);
        BroadcastBoardFirmwareVersions();
        SavePorts();
    }
    for (size_t i = 0; i < ports.size(); ++i)
        NotifyPortChainsChanged(InterfacePtr<IKorvoPort>(ports[i].Get()), sets[i]);
    return sets;
}

// Pairs the ports the library lists with those held before, so that a port keeps its device links
// from scan to scan. The same cable object is tried first, then the same id, and a new port is
// made when both fail. FPorts ends up in the library's order. While this runs the count hides the
// real ports from lookups.
bool TKorvoWorkbench::RebuildPortList() {
    ++FPortRebuildCount;
    TFinally closing([this] { --FPortRebuildCount; });
    std::vector<InterfacePtr<IKorvoPort_Internal>> old = std::move(FPorts);
    // A vector that was moved from is valid, but its content is not specified; this makes it
    // certainly empty.
    FPorts.clear();
    bool changed = false;
    // Takes the match out of old, so that one port cannot be given to two cables, and what is left
    // there at the end is what found no cable.
    const auto takeOld = [&old](auto matches) -> InterfacePtr<IKorvoPort_Internal> {
        for (auto it = old.begin(); it != old.end(); ++it)
            if (matches(*it)) {
                InterfacePtr<IKorvoPort_Internal> port = std::move(*it);
                old.erase(it);
                return port;
            }
        return nullptr;
    };
    const int32_t count = FPortSource->GetJTagPortCount();
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IJtagPort> jtagPort = FPortSource->GetJTagPort(i);
        // An empty place in the library's list is passed over; it neither ends the loop nor counts
        // as a change.
        if (!jtagPort) continue;
        const QString id = jtagPort->GetUniqueId();
        InterfacePtr<IKorvoPort_Internal> port = takeOld([&](const InterfacePtr<IKorvoPort_Internal>& p) {
            // The address alone would not do: the ports do not count the library's object, so a
            // new cable may sit at the address of one that was freed. The id has to agree as well.
            return p->HoldsJtagPort(jtagPort.Get()) && p->GetUniqueId() == id;
        });
        if (!port) {
            // A port restored from the options, or one whose cable the JTAG library made anew
            // after going off line: it keeps its links and saved state.
            port = takeOld([&](const InterfacePtr<IKorvoPort_Internal>& p) {
                // Taken over just when the old port has no listed cable, so a port whose cable
                // still works is not pulled away. An empty id is refused, since two cables without
                // one would otherwise pass for the same.
                return (p->GetPortKind() == eKorvoPortKind_Offline || !p->GetJtagPort()) && !id.isEmpty() &&
                       p->GetUniqueId() == id;
            });
            if (port) port->SetJtagPort(jtagPort, eKorvoPortKind_JTag);
        }
        if (!port) {
            port = InterfacePtr<IKorvoPort_Internal>(new TKorvoPort(this, jtagPort, eKorvoPortKind_JTag));
            changed = true;
        }
        FPorts.push_back(std::move(port));
    }
    if (!old.empty()) changed = true;
    // These ports found no cable. Somebody may still hold a reference to one, so its devices are
    // cleared here rather than left until the port object goes.
    for (const auto& port : old)
        port->ClearAllDevices();
    return changed;
}

// Brings one hard device's flow states up to date and announces it if they changed or if AForce
// asks for it. Nothing happens during a scan, when the links may be replaced; ScanPorts refreshes
// the hard devices itself once it is through. A link that is not a hard one is passed over.
void TKorvoWorkbench::RefreshHardDevice(const InterfacePtr<IDeviceLink>& ALink, bool AForce) {
    InterfacePtr<IDeviceLink_Hard> link;
    if (FScanning || FScanDepth > 0 || !Supports(ALink, link)) return;
    // The answer covers the flow states alone. The hex files of the linked project's cores are
    // brought up to date either way, but do not set off the notification here.
    const bool changed = link->UpdateFlowStates();
    if (const InterfacePtr<IProjectLink> project = link->GetProjectLink())
        for (int32_t i = 0; i < project->GetKorvoCoreCount_All(); ++i)
            if (const InterfacePtr<IKorvoCore> core = project->GetKorvoCore_All(i))
                core->UpdateHexFileState();
    if (AForce || changed)
        SendKorvoNotification(
            InterfacePtr<IKorvoNotificationWithInterface>(new TKorvoNotificationWithInterface(
                cKorvoProcessFlowStatusChanged, InterfacePtr<IInterface>(ALink))));
}

void TKorvoWorkbench::RefreshPortHardDevices(const InterfacePtr<IKorvoPort>& APort, bool AForce) {
    if (FScanning || FScanDepth > 0 || !APort) return;
    // Collected first: a refresh announces changes whose handlers may change the port.
    std::vector<InterfacePtr<IDeviceLink>> links;
    for (int32_t i = 0; i < APort->GetHardDeviceCount(); ++i)
        links.push_back(APort->GetHardDevice(i));
    for (const auto& link : links)
        RefreshHardDevice(link, AForce);
}

void TKorvoWorkbench::RefreshAllHardDevices(bool AForce) {
    if (FScanning || FScanDepth > 0) return;
    for (const auto& port : VisiblePorts())
        RefreshPortHardDevices(InterfacePtr<IKorvoPort>(port.Get()), AForce);
}

// Clears what earlier runs left, so that the violations and messages seen afterwards belong to the
// coming run. A missing workspace or client skips its half and is not an error.
void TKorvoWorkbench::PrepareMessagesForRun() {
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace()) {
        for (int32_t i = 0; i < workspace->DM_ProjectCount(); ++i)
            if (const InterfacePtr<IProject> project = workspace->DM_Projects(i))
                project->DM_ClearViolations();
        if (const InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager())
            messages->ClearMessages();
    }
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IGUIManager> gui = client ? client->GetGUIManager() : nullptr;
    if (!gui) return;
    const QString messages = QStringLiteral("Messages");
    // The panel is opened just when neither Output nor Messages can be seen in the current form,
    // so a layout that already shows one of them stays as it is.
    if (!gui->IsPanelVisibleInCurrentForm(QStringLiteral("Output")) &&
        !gui->IsPanelVisibleInCurrentForm(messages))
        gui->SetPanelVisibleInCurrentForm(messages, -1);
}

// ---------------------------------------------------------------------------------------
// Board-controller firmware

bool TKorvoWorkbench::IsFirmwareUpdateOffered(const InterfacePtr<IKorvoDevice>& ADevice) {
    // Without a board id there is nothing to offer, and the other firmware methods here keep to
    // the same rule. A board that IsUpdateModeBoard recognises is offered an update even when no
    // newer version is known for it.
    const QString id = GetBoardUniqueId(ADevice.Get());
    if (id.isEmpty()) return false;
    return FFirmwareUpdates->NewerFirmwareAvailable(id) || IsUpdateModeBoard(ADevice.Get());
}

void TKorvoWorkbench::UpdateFirmwareNow(const InterfacePtr<IKorvoDevice>& ADevice) {
    if (const QString id = GetBoardUniqueId(ADevice.Get()); !id.isEmpty())
        FFirmwareUpdates->UpdateBoardFirmware(id);
}

void TKorvoWorkbench::ToggleFirmwareAutoUpdate(const InterfacePtr<IKorvoDevice>& ADevice) {
    // Reads the stored choice and writes its opposite, so a second call brings the first state
    // back.
    if (const QString id = GetBoardUniqueId(ADevice.Get()); !id.isEmpty())
        FFirmwareUpdates->SetAutoUpdateCheck(id, !FFirmwareUpdates->GetAutoUpdateCheck(id));
}

bool TKorvoWorkbench::GetFirmwareAutoUpdate(const InterfacePtr<IKorvoDevice>& ADevice) {
    const QString id = GetBoardUniqueId(ADevice.Get());
    return !id.isEmpty() && FFirmwareUpdates->GetAutoUpdateCheck(id);
}

bool TKorvoWorkbench::CanUpdateFirmware(const InterfacePtr<IKorvoDevice>& ADevice) {
    const QString id = GetBoardUniqueId(ADevice.Get());
    return !id.isEmpty() && FFirmwareUpdates->CanUpdateBoard(id);
}

void TKorvoWorkbench::SetFirmwareUpdates(std::unique_ptr<TFirmwareUpdateManager> AManager) {
    // Null is ignored: methods such as PollIfDue and AfterLiveChange use FFirmwareUpdates without
    // a check, so it must not become empty while the workbench lives.
    if (AManager) FFirmwareUpdates = std::move(AManager);
}

// ---------------------------------------------------------------------------------------
// Going live

void TKorvoWorkbench::BeforeLiveChange() {
    // Has to be called while Live still gives the old state. Going from off line to live there are
    // no cables to give back, so nothing is done.
    if (!Live()) return;
    // Comes first, while the soft devices are still in their ports: once their chains are cleared,
    // their drivers can no longer be reached from here.
    ReleaseSoftDevices();
    // The hard links stay with their ports, off their chains: off line the virtual port shows
    // copies of them, and live again each port offers its own links to its chain. The soft and
    // board devices go back to the device manager, and their panels with them: nothing of
    // them is the user's choice, and their Korvo devices would still reach for the cables that
    // are given back now. Live again the chains are scanned and matched to the design anew.
    for (const auto& link : AllDevices(eChannel_Hard)) {
        InterfacePtr<IDeviceLink_Internal> internal;
        if (Supports(link, internal)) internal->DetachFromChain();
    }
    for (const auto& port : FPorts) {
        port->ClearDevices(eChannel_Soft);
        port->ClearDevices(eChannel_Board);
    }
}

// The second half of the change, called when Live already gives the new state. Everything inside
// the block reaches the listeners as one update, and the guard resets FLiveChange also when the
// scan throws.
void TKorvoWorkbench::AfterLiveChange() {
    FLiveChange = true;
    {
        TFinally closing([this] {
            EndHourGlass();
            Notify(cKorvoEndUpdate);
            FLiveChange = false;
        });
        Notify(cKorvoBeginUpdate);
        BeginHourGlass();
        FVirtualPort->ClearAllDevices();
        // Off line the real ports drop out of view, so their hard devices are copied over before
        // the scan refreshes the virtual port. The clearing above makes sure that copies from an
        // earlier change do not pile up.
        if (!Live()) CopyLastHardDevicesToVirtualPort();
        ScanPorts(true);
        // ScanPorts settles the connection state just when live, so off line it is cleared here.
        // It is not forced, since the status is announced below in any case.
        if (!Live()) SetConnected(false, false);
        Notify(cKorvoPortsChanged);
        Notify(cKorvoConnectionStatusChanged);
        RefreshAllHardDevices(true);
    }
    // Outside the block, so that the chain changes announced by these checks come after the
    // listeners' update has ended.
    for (const auto& port : VisiblePorts())
        CheckSoftDeviceResources(InterfacePtr<IKorvoPort>(port.Get()), true);
    FFirmwareUpdates->CheckBoards();
}

// Makes new links that belong to the virtual port, with the device name, project link and
// configuration of the originals, which stay in their own ports for the return. It walks FPorts
// directly because VisiblePorts no longer lists the real ports at this point.
void TKorvoWorkbench::CopyLastHardDevicesToVirtualPort() {
    for (const auto& port : FPorts)
        for (int32_t i = 0; i < port->GetHardDeviceCount(); ++i) {
            InterfacePtr<IDeviceLink_Hard> hard;
            if (!Supports(port->GetHardDevice(i), hard)) continue;
            FVirtualPort->AddHardDevice(InterfacePtr<IDeviceLink_Internal>(
                new TDeviceLink_Hard(FVirtualPort.Get(), hard->GetDeviceName(), hard->GetProjectLink(),
                                     hard->GetConfiguration())));
        }
}

void TKorvoWorkbench::BroadcastBoardFirmwareVersions() {
    FFirmwareUpdates->CheckBoards();
    const InterfacePtr<ISoftDesignNotification> notification(new TSoftDesignNotification(1));
    for (const auto& port : VisiblePorts()) {
        if (!port->GetJtagPort()) continue;
        for (int32_t i = 0; i < port->GetBoardDeviceCount(); ++i) {
            const InterfacePtr<IDeviceLink> link = port->GetBoardDevice(i);
            const InterfacePtr<IKorvoDevice> device = link ? link->GetKorvoDevice() : nullptr;
            if (!device) continue;
            const QString boardId = GetBoardUniqueId(device.Get());
            if (boardId.isEmpty()) continue;
            // The id and the version are added together or not at all, so that the two lists in
            // the notification stay in step: entry 1 of one belongs to entry 1 of the other.
            notification->AddBoardUniqueId(boardId);
            notification->AddFirmwareVersion(FirmwareVersionToText(device->ReadUserCode()));
        }
    }
    // With no named board on a port with a cable there is nothing to tell, and no empty
    // notification goes out.
    if (notification->GetBoardUniqueIdCount() == 0) return;
    if (const InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(InterfacePtr<INotification>(notification.Get()));
}

// ---------------------------------------------------------------------------------------
// Notifications

void TKorvoWorkbench::Notify(int32_t ACode) {
    SendKorvoNotification(InterfacePtr<IKorvoNotification>(new TKorvoNotification(ACode)));
}

// The codes listed in the switch go out through the client to the other modules, the rest just to
// our own module. A new code stays inside unless it is added to the cases. Without a client, or
// without a module, the notification is dropped silently.
void TKorvoWorkbench::SendKorvoNotification(const InterfacePtr<IKorvoNotification>& ANotification) {
    if (!ANotification) return;
    const InterfacePtr<INotification> notification(ANotification.Get());
    switch (ANotification->GetCode()) {
    case cKorvoOnIdle:
    case cKorvoPortsChanged:
    case cKorvoPortChainsChanged:
    case cKorvoInstrumentAction:
    case cKorvoFPGAProgrammed:
        if (const InterfacePtr<IClient> client = Client()) client->BroadcastNotification(notification);
        break;
    default:
        if (GModule) GModule->ReceiveNotification(notification);
        break;
    }
}

void TKorvoWorkbench::NotifyPortChainsChanged(const InterfacePtr<IKorvoPort>& APort, TChannelSet AChannels) {
    // An empty set means that nothing changed. A call made while another one is announcing is
    // dropped, not queued, so a listener that changes chains cannot set off an endless round, but
    // its own change is not announced from here.
    if (!APort || AChannels.IsEmpty() || FNotifyingChains) return;
    FNotifyingChains = true;
    TFinally closing([this] { FNotifyingChains = false; });
    // Lives on the stack and is passed by address: a receiver may use it during the call, but must
    // not keep the pointer.
    TKorvoPortChainsData data(APort, AChannels);
    SendKorvoNotification(InterfacePtr<IKorvoNotificationWithObject>(
        new TKorvoNotificationWithObject(cKorvoPortChainsChanged, &data)));
}

void TKorvoWorkbench::HandleKorvoWorkbenchNotification(const InterfacePtr<INotification>& ANotification) {
    // What arrives while a notification is being handled is dropped, including what the handling
    // itself sets off. Work started here must not count on a nested notification coming through
    // this method.
    if (FHandlingNotification || !ANotification) return;
    // During a recovery save the workbench leaves its links and chains alone.
    if (const InterfacePtr<IClient> client = Client(); client && client->InRecoverySave()) return;
    FHandlingNotification = true;
    TFinally closing([this] { FHandlingNotification = false; });
    InterfacePtr<IViewNotification> view;
    // The kinds are tried in turn and the first that fits ends the method, so a view notification
    // with another code is simply dropped.
    if (Supports(ANotification, view)) {
        if (view->GetCode() == cApplicationStartupComplete) {
            // Has to be set before ShowAutoCustomInstruments is called below, which returns at
            // once without it.
            FStartupComplete = true;
            FFirmwareUpdates->StartFirmwareIndexing();
            // Results of runs from before are not this session's.
            for (const auto& link : AllDevices(eChannel_Hard)) {
                InterfacePtr<IDeviceLink_Hard> hard;
                if (Supports(link, hard)) hard->ResetFlowResults();
            }
            RefreshAllHardDevices(true);
            ReleaseSoftDevices();
            for (const auto& port : VisiblePorts())
                CheckSoftDeviceResources(InterfacePtr<IKorvoPort>(port.Get()), true);
            for (const auto& port : VisiblePorts())
                ShowAutoCustomInstruments(InterfacePtr<IKorvoPort>(port.Get()));
        }
        return;
    }
    InterfacePtr<IDocumentNotification> document;
    if (Supports(ANotification, document)) {
        HandleDocumentEvent(document);
        return;
    }
    InterfacePtr<IMessagesNotification> messages;
    if (Supports(ANotification, messages)) {
        // Codes 0 (added) and 1 (last replaced): the list's last message is the new one.
        if (messages->GetCode() == 0 || messages->GetCode() == 1) CountLastMessageAsFlowError();
        return;
    }
    InterfacePtr<IKorvoNotification> korvo;
    if (!Supports(ANotification, korvo)) return;
    if (korvo->GetCode() == cKorvoInstrumentAction) {
        PostInstrumentAction(ANotification);
        return;
    }
    if (korvo->GetCode() == cKorvoFPGAProgrammed) FPGAProgrammed(ANotification);
}

// The tools of a run report their errors to the message list; the run's summary counts
// them (the runner ignores them outside a run).
void TKorvoWorkbench::CountLastMessageAsFlowError() {
    if (!FFlowRunner) return;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> manager = workspace ? workspace->DM_MessagesManager() : nullptr;
    // No workspace, no message manager and an empty list all come down to a count of nought, so
    // the index below cannot be -1.
    const int32_t count = manager ? manager->MessagesCount() : 0;
    if (count <= 0) return;
    const InterfacePtr<IMessageItem> message = manager->Messages(count - 1);
    if (!message) return;
    const QString kind = message->GetMsgClass();
    // The class is matched by part of its text, and Fatal is looked for first: a class that holds
    // both words counts as a fatal error, one with neither is not counted.
    const bool fatal = kind.contains(QStringLiteral("Fatal"));
    if (!fatal && !kind.contains(QStringLiteral("Error"))) return;
    // The runner gets the text and the document joined by a bar, as text|document.
    FFlowRunner->AddError(fatal ? QStringLiteral("Fatal Error") : QStringLiteral("Error"),
                          message->GetText() + u'|' + message->GetDocument());
}

void TKorvoWorkbench::HandleDocumentEvent(const InterfacePtr<IDocumentNotification>& ANotification) {
    // The codes are sifted before the document is touched, because document notifications are
    // frequent and the other codes need nothing here.
    const int32_t code = ANotification->GetCode();
    if (code != cDocumentOpening && code != cDocumentBeforeClose && code != cDocumentCompiled &&
        code != cDocumentNameChanging && code != cDocumentProjectChanged)
        return;
    // FIgnoreDocumentEvents shuts out all five codes, while FIgnoreCompileEvents shuts out
    // compiles alone, so that opening and closing are still noticed.
    if (FIgnoreDocumentEvents > 0 || (code == cDocumentCompiled && FIgnoreCompileEvents > 0)) return;
    const InterfacePtr<IServerDocument> document = ANotification->GetServerDocument();
    if (!document) return;
    // What the handling itself makes the workspace announce is not handled again.
    ++FIgnoreDocumentEvents;
    TFinally handled([this] { --FIgnoreDocumentEvents; });
    const QString kind = document->GetKind();
    const bool fpga = kind.compare(QStringLiteral("FPGAPROJECT"), Qt::CaseInsensitive) == 0;
    const bool embedded = kind.compare(QStringLiteral("EMBEDDEDPROJECT"), Qt::CaseInsensitive) == 0;
    const bool board = kind.compare(QStringLiteral("PCBPROJECT"), Qt::CaseInsensitive) == 0;
    // Documents that are not projects of these three kinds end here, before the workspace is asked
    // for a project.
    if (!fpga && !embedded && !board) return;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> project =
        workspace ? workspace->DM_GetProjectFromPath(document->GetFileName()) : nullptr;
    if (!project) return;
    if (code == cDocumentCompiled) {
        ProjectCompiled(project, fpga, board);
        return;
    }
    if (code == cDocumentNameChanging) {
        ProjectRenamed(project, ANotification->GetOldFileName(), fpga, board);
        return;
    }
    if (code == cDocumentProjectChanged) {
        if (fpga) ProjectChanged(project);
        return;
    }
    // Opening and closing are the codes left here; the other three have returned above. An opened
    // embedded project gets a link too, but without its cores, since ALoadCores is true for FPGA
    // projects alone.
    if (board) {
        if (code == cDocumentOpening)
            AddPCBProjectLinkForProject(project);
        else
            RemovePCBProjectLinkForProject(project);
    } else if (code == cDocumentOpening) {
        AddProjectLinkForProject(project, fpga);
    } else {
        RemoveProjectLinkForProject(project);
    }
}

InterfacePtr<IPCBProjectLink> TKorvoWorkbench::FindPCBProjectLink(const InterfacePtr<IProject>& AProject) {
    if (!AProject) return nullptr;
    for (const auto& link : FPCBProjectLinks)
        if (link->GetProject().Get() == AProject.Get()) return link;
    return nullptr;
}

void TKorvoWorkbench::AddPCBProjectLinkForProject(const InterfacePtr<IProject>& AProject) {
    // Keeps to one link per project when the opening is announced again.
    if (FindPCBProjectLink(AProject)) return;
    const InterfacePtr<IPCBProjectLink_Internal> made(
        new gatecraft::TPCBProjectLink(AProject->DM_ProjectFullPath()));
    // The link goes into the list before its components are read, so that a lookup made meanwhile
    // finds it.
    FPCBProjectLinks.emplace_back(made.Get());
    made->ReloadComponents();
    NotifyProjectCoreTreeChanged();
}

void TKorvoWorkbench::RemovePCBProjectLinkForProject(const InterfacePtr<IProject>& AProject) {
    const InterfacePtr<IPCBProjectLink> link = FindPCBProjectLink(AProject);
    if (!link) return;
    std::erase(FPCBProjectLinks, link);
    NotifyProjectCoreTreeChanged();
}

// Makes the link and then offers the project to the hard devices that have none. A device with a
// project keeps it, even if the new one would fit as well. A second call for the same project does
// nothing.
void TKorvoWorkbench::AddProjectLinkForProject(const InterfacePtr<IProject>& AProject, bool ALoadCores) {
    if (FindProjectLink(AProject)) return;
    const InterfacePtr<IProjectLink_Internal> made(
        new gatecraft::TProjectLink(AProject->DM_ProjectFullPath()));
    const InterfacePtr<IProjectLink> link(made.Get());
    FProjectLinks.push_back(link);
    if (ALoadCores) made->ReloadCores();
    Notify(cKorvoBeginUpdate);
    {
        TFinally ended([this] { Notify(cKorvoEndUpdate); });
        for (const auto& port : VisiblePorts()) {
            bool accepted = false;
            for (int32_t i = 0; i < port->GetHardDeviceCount(); ++i) {
                InterfacePtr<IDeviceLink_Hard> hard;
                if (Supports(port->GetHardDevice(i), hard) && !hard->GetProjectLink() &&
                    hard->AutoLink(link, QString()))
                    accepted = true;
            }
            // A device that took the project changes which cores are expected on the soft chain.
            // The chain is rebuilt once for the port, after all its hard devices were asked, and
            // with Force because the chain itself may look unchanged.
            if (accepted)
                port->RefreshChains(TChannelSet{eChannel_Soft},
                                    cKorvoRefresh_Force | cKorvoRefresh_ScanChains | cKorvoRefresh_Notify, 0,
                                    nullptr);
        }
    }
    NotifyProjectCoreTreeChanged();
}

void TKorvoWorkbench::RemoveProjectLinkForProject(const InterfacePtr<IProject>& AProject) {
    const InterfacePtr<IProjectLink> link = FindProjectLink(AProject);
    if (!link) return;
    const QString path = link->GetProjectFullPath();
    // Leaves the list before the devices are relinked, so that nothing going through the project
    // links can pick it again. The path was read beforehand and serves to find the devices that
    // used it; the local reference keeps the object alive until the end.
    std::erase(FProjectLinks, link);
    Notify(cKorvoBeginUpdate);
    {
        TFinally ended([this] { Notify(cKorvoEndUpdate); });
        for (const auto& port : VisiblePorts()) {
            bool detached = false;
            for (int32_t i = 0; i < port->GetHardDeviceCount(); ++i) {
                InterfacePtr<IDeviceLink_Hard> hard;
                if (!Supports(port->GetHardDevice(i), hard)) continue;
                const InterfacePtr<IProjectLink> own = hard->GetProjectLink();
                if (!own || own->GetProjectFullPath().compare(path, Qt::CaseInsensitive) != 0) continue;
                // Another project that fits takes over where there is one, otherwise the device is
                // left without a project. Either way its old link is gone and the port's soft
                // chain has to be matched again.
                if (!hard->AutoLinkAny(nullptr, QString())) hard->SetProjectLink(nullptr, QString());
                detached = true;
            }
            if (detached)
                port->RefreshChains(TChannelSet{eChannel_Soft},
                                    cKorvoRefresh_Force | cKorvoRefresh_ScanChains | cKorvoRefresh_Notify, 0,
                                    nullptr);
        }
    }
    NotifyProjectCoreTreeChanged();
}

void TKorvoWorkbench::ProjectCompiled(const InterfacePtr<IProject>& AProject, bool AFpga, bool ABoard) {
    // The three kinds need different work: an FPGA project may have new cores and is relinked, a
    // board project has its components read again, and for an embedded project it is enough to
    // refresh the hard devices and, with them, the hex files of the cores.
    if (AFpga) {
        RelinkProject(AProject, TRelinkMode::Compiled);
    } else if (ABoard) {
        if (const InterfacePtr<IPCBProjectLink> link = FindPCBProjectLink(AProject)) {
            InterfacePtr<IPCBProjectLink_Internal> internal;
            if (Supports(link, internal)) internal->ReloadComponents();
        }
        NotifyProjectCoreTreeChanged();
    } else {
        RefreshAllHardDevices(false);
    }
    for (const auto& port : VisiblePorts())
        CheckSoftDeviceResources(InterfacePtr<IKorvoPort>(port.Get()), true);
}

void TKorvoWorkbench::ProjectRenamed(const InterfacePtr<IProject>& AProject, const QString& AOldFileName,
                                     bool AFpga, bool ABoard) {
    // Without the old name no link can be matched, as both lists are searched by it.
    if (AOldFileName.isEmpty()) return;
    const QString path = AProject->DM_ProjectFullPath();
    bool moved = false;
    if (ABoard) {
        // The link answers no path for a project no longer open under its old name: the
        // path it was made for is compared.
        for (const auto& link : FPCBProjectLinks) {
            // The path is asked of the class itself, since the interface does not offer the one
            // the link was made for. A link of another class is passed over.
            auto* own = dynamic_cast<gatecraft::TPCBProjectLink*>(link.Get());
            if (!own || own->ProjectPath().compare(AOldFileName, Qt::CaseInsensitive) != 0) continue;
            own->SetProjectPath(path);
            moved = true;
        }
    } else {
        for (const auto& link : FProjectLinks) {
            InterfacePtr<IProjectLink_Internal> internal;
            if (link->GetProjectFullPath().compare(AOldFileName, Qt::CaseInsensitive) != 0 ||
                !Supports(link, internal))
                continue;
            internal->SetProjectPath(path);
            moved = true;
        }
    }
    // A project we hold no link for is none of our business, so no listener is troubled.
    if (!moved) return;
    // The devices' flows and the cores tree follow the project under its new name.
    if (AFpga)
        RelinkProject(AProject, TRelinkMode::NameChanged);
    else
        NotifyProjectCoreTreeChanged();
}

void TKorvoWorkbench::ProjectChanged(const InterfacePtr<IProject>& AProject) {
    const QString path = AProject->DM_ProjectFullPath();
    // Those told of the relink may open or close projects meanwhile.
    const std::vector<InterfacePtr<IProjectLink>> links = FProjectLinks;
    bool unchanged = false;
    for (const auto& link : links)
        if (link->GetProjectFullPath().compare(path, Qt::CaseInsensitive) == 0 &&
            !RelinkProject(AProject, TRelinkMode::ProjectChanged))
            unchanged = true;
    if (unchanged) NotifyProjectCoreTreeChanged();
}

// Reloads the project's cores, then goes through the ports and brings the hard devices and soft
// chains into line. The mode decides how far it goes: after a compile a port is left alone unless
// something changed, the other two modes match the soft chain in any case, and ProjectChanged also
// looks for another configuration. The answer tells whether cores or chains changed.
bool TKorvoWorkbench::RelinkProject(const InterfacePtr<IProject>& AProject, TRelinkMode AMode) {
    BeginUpdate();
    Notify(cKorvoBeginUpdate);
    TFinally ended([this] {
        Notify(cKorvoEndUpdate);
        EndUpdate();
    });
    // A compile has written the project's structure anew, a new name or new options may
    // point at another one: its cores may have come, gone or moved along the soft chain.
    bool coresChanged = false;
    for (const auto& link : FProjectLinks) {
        InterfacePtr<IProjectLink_Internal> internal;
        // ReloadCores stands to the left of the ||, so it runs for every matching link. The other
        // way round, the first change would keep the remaining links from being reloaded.
        if (link->GetProject().Get() == AProject.Get() && Supports(link, internal))
            coresChanged = internal->ReloadCores() || coresChanged;
    }
    const InterfacePtr<IProjectLink> own = FindProjectLink(AProject);
    const bool changedProject = AMode == TRelinkMode::ProjectChanged;
    bool anyChainsChanged = false;
    for (const auto& port : VisiblePorts()) {
        bool chainsChanged = false;
        for (int32_t i = 0; i < port->GetHardDeviceCount(); ++i) {
            const InterfacePtr<IDeviceLink> device = port->GetHardDevice(i);
            InterfacePtr<IDeviceLink_Hard> hard;
            if (!device || !Supports(device, hard)) continue;
            const InterfacePtr<IProject> linked = device->GetProject();
            if (linked && linked.Get() == AProject.Get()) {
                if (changedProject) {
                    hard->UpdateBasePaths();
                    // Its configuration may be gone or target another part now: another
                    // configuration of the same project that fits comes before other projects.
                    if (hard->AutoLink(own, hard->GetConfiguration()) || hard->AutoLinkAny(own, QString()) ||
                        hard->SetProjectLink(nullptr, QString()))
                        chainsChanged = true;
                } else {
                    // After a compile or under a new name the device keeps its project and
                    // configuration, and just the flows are made anew.
                    hard->RebuildFlows();
                }
                RefreshHardDevice(device, true);
            } else if (!linked && changedProject && hard->AutoLink(own, QString())) {
                // A free device is offered the project again, because its new options may hold a
                // configuration that fits now.
                chainsChanged = true;
            }
        }
        anyChainsChanged = anyChainsChanged || chainsChanged;
        if (!coresChanged && !chainsChanged && AMode == TRelinkMode::Compiled) continue;
        TChannelSet rebuilt;
        // The hard chain comes first and without force, so it is rebuilt if it really differs. The
        // soft chain is forced, since new cores change the match even when the devices on the
        // chain are the same.
        if (chainsChanged) rebuilt = port->ScanChains(TChannelSet{eChannel_Hard}, false, false, nullptr, 0);
        // The soft devices are matched against the cores again, by position.
        rebuilt = rebuilt + port->ScanChains(TChannelSet{eChannel_Soft}, false, true, nullptr, 0);
        // Notify alone means no second comparison: the scans above did the work, and this
        // announces just the chains they rebuilt. An empty set announces nothing.
        port->RefreshChains(rebuilt, cKorvoRefresh_Notify, 0, nullptr);
        anyChainsChanged = anyChainsChanged || !rebuilt.IsEmpty();
    }
    if (coresChanged || AMode != TRelinkMode::Compiled) NotifyProjectCoreTreeChanged();
    return coresChanged || anyChainsChanged;
}

// The forced refresh makes each hard device send its flow status too, unless a scan is running, so
// views of the flows follow the tree.
void TKorvoWorkbench::NotifyProjectCoreTreeChanged() {
    Notify(cKorvoProjectCoreTreeChanged);
    RefreshAllHardDevices(true);
}

// Compares addresses and does not look into ALink, so it may be given a pointer of unknown origin;
// FPGAProgrammed depends on that. Nil means that no visible port holds the link.
InterfacePtr<IKorvoPort> TKorvoWorkbench::PortOfHardLink(const IDeviceLink* ALink) {
    if (!ALink) return nullptr;
    for (const auto& port : VisiblePorts())
        for (int32_t i = 0; i < port->GetHardDeviceCount(); ++i)
            if (port->GetHardDevice(i).Get() == ALink) return InterfacePtr<IKorvoPort>(port.Get());
    return nullptr;
}

void TKorvoWorkbench::FPGAProgrammed(const InterfacePtr<INotification>& ANotification) {
    // The link comes as an object (our own flows) or as an interface. The object is only
    // compared with the links we hold, never used before it is found among them: another
    // module may send this code with an object of its own.
    InterfacePtr<IKorvoPort> programmedPort;
    InterfacePtr<IKorvoNotificationWithObject> withObject;
    InterfacePtr<IKorvoNotificationWithInterface> withInterface;
    if (Supports(ANotification, withObject)) {
        programmedPort = PortOfHardLink(static_cast<const IDeviceLink*>(withObject->GetData()));
    } else if (Supports(ANotification, withInterface)) {
        InterfacePtr<IDeviceLink> link;
        if (Supports(withInterface->GetData(), link)) programmedPort = PortOfHardLink(link.Get());
    }
    // With the port known, the soft devices of the others keep their resources. The old resources
    // go first, then they are checked, and the instruments open last, on the new state. If the
    // link is not one of ours, any device may have been programmed, so the code below treats all
    // visible ports.
    if (programmedPort) {
        ReleasePortSoftDevices(programmedPort);
        CheckSoftDeviceResources(programmedPort, true);
        ShowAutoCustomInstruments(programmedPort);
        return;
    }
    ReleaseSoftDevices();
    for (const auto& port : VisiblePorts())
        CheckSoftDeviceResources(InterfacePtr<IKorvoPort>(port.Get()), true);
}

void TKorvoWorkbench::ReleasePortSoftDevices(const InterfacePtr<IKorvoPort>& APort) {
    // The panels go first: they show what the resources hold.
    if (FBeforeSoftDevicesReleased) FBeforeSoftDevicesReleased();
    for (int32_t i = 0; i < APort->GetSoftDeviceCount(); ++i)
        if (const InterfacePtr<IDeviceLink> link = APort->GetSoftDevice(i))
            if (const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice())
                if (const InterfacePtr<IKorvoDriver> driver = device->KorvoDriver())
                    driver->ReleaseResources();
}

bool TKorvoWorkbench::AnyHardDeviceFlowsRunning() {
    for (const auto& link : AllDevices(eChannel_Hard))
        if (link && link->AnyFlowsRunning()) return true;
    return false;
}

void TKorvoWorkbench::StopAllFlows() {
    // Set before the first flow is stopped, so that code looking at it between two stops already
    // sees the request. It stays set, as this method does not take it back.
    FFlowStopRequested = true;
    for (const auto& link : AllDevices(eChannel_Hard)) {
        // A device without a project is passed over before its flows are asked for. The process
        // flow and the download flow are separate and both have to be stopped.
        if (!link || !link->GetProject()) continue;
        if (const InterfacePtr<IProcessFlow> flow = link->ProcessFlow()) flow->Stop();
        if (const InterfacePtr<IProcessFlow> download = link->DownloadFlow()) download->Stop();
    }
}

void TKorvoWorkbench::PostInstrumentAction(const InterfacePtr<INotification>& ANotification) {
    // Only the interface form can be read: an object from another module has no type here.
    InterfacePtr<IKorvoNotificationWithInterface> withInterface;
    InterfacePtr<IInstrumentActionData> data;
    if (!Supports(ANotification, withInterface) || !Supports(withInterface->GetData(), data)) return;
    // Posted, so that the instrument is shown or hidden after every module has heard the
    // notification.
    if (TKorvoWorkbenchCommands* commands = WorkbenchCommands())
        PostMessage(commands->DeviceActions.GetMessageWindowHandle(), cCustomInstrumentMessage,
                    data->GetInstrumentID(), data->GetAction());
}

// The handler runs before soft devices give up their resources, for a single port as well as for
// all of them. It stays until it is replaced, so an owner that goes away has to set an empty
// function first.
void TKorvoWorkbench::SetBeforeSoftDevicesReleased(std::function<void()> AHandler) {
    FBeforeSoftDevicesReleased = std::move(AHandler);
}

void TKorvoWorkbench::ReleaseSoftDevices() {
    // Called once, before the first driver is touched, and also when there is no soft device.
    if (FBeforeSoftDevicesReleased) FBeforeSoftDevicesReleased();
    for (const auto& link : AllDevices(eChannel_Soft))
        if (const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice())
            if (const InterfacePtr<IKorvoDriver> driver = device->KorvoDriver()) driver->ReleaseResources();
}

void TKorvoWorkbench::ShowAutoCustomInstruments(const InterfacePtr<IKorvoPort>& APort) {
    // Scans, programming and the end of start-up all call this without looking, so the conditions
    // are gathered here: a call that comes before start-up is complete, or without a connection,
    // just falls through.
    if (!APort || !FPreferences || !FPreferences->GetAutoShowCustomInstruments() || !FStartupComplete ||
        !FConnected || APort->GetPortKind() != eKorvoPortKind_JTag)
        return;
    // The devices view counts soft devices over the ports with real cables, in port order.
    int32_t before = 0;
    for (const auto& port : VisiblePorts()) {
        if (port.Get() == APort.Get()) break;
        if (port->GetPortKind() == eKorvoPortKind_JTag) before += port->GetSoftDeviceCount();
    }
    for (int32_t i = 0; i < APort->GetSoftDeviceCount(); ++i) {
        const InterfacePtr<IDeviceLink> link = APort->GetSoftDevice(i);
        const InterfacePtr<IKorvoDevice> device = link ? link->GetKorvoDevice() : nullptr;
        InterfacePtr<IKorvoCustomInstrument> instrument;
        if (!device || !Supports(device->KorvoDriver(), instrument) || !instrument->GetAutoShow()) continue;
        // The index in the command counts from 1 across the ports: with three soft devices on
        // earlier ports and a link index of 1, it is 3 + 1 + 1 = 5. If the count above took in the
        // virtual port, the wrong instrument would open.
        if (TKorvoWorkbenchCommands* commands = WorkbenchCommands())
            commands->DeviceActions.DeviceAction(
                QStringLiteral("Target=SoftDevice|Index=%1|Action=OnDblClick")
                    .arg(before + link->GetIndex() + 1));
    }
}

void TKorvoWorkbench::CheckSoftDeviceResources(const InterfacePtr<IKorvoPort>& APort, bool ANotify) {
    if (!APort) return;
    // Each driver is asked, not just those up to the first yes, because the call stands before the
    // || in the loop. One notification then covers the whole port, however many drivers answered.
    bool any = false;
    for (int32_t i = 0; i < APort->GetSoftDeviceCount(); ++i)
        if (const InterfacePtr<IKorvoDevice> device = APort->GetSoftDevice(i)->GetKorvoDevice())
            if (const InterfacePtr<IKorvoDriver> driver = device->KorvoDriver())
                any = driver->InvalidateResources() || any;
    if (any && ANotify) NotifyPortChainsChanged(APort, TChannelSet{eChannel_Soft});
}

// ---------------------------------------------------------------------------------------
// Recent devices, stored configurations, options

QString TKorvoWorkbench::GetRecentDevice(int32_t AIndex) {
    if (AIndex < 0 || AIndex >= FRecentDevices.size())
        throw EListError(QStringLiteral("Recent device index out of bounds (%1)").arg(AIndex));
    return FRecentDevices[AIndex];
}

// Keeps the names in order of use with the newest last, and takes names that differ just in case
// as the same. With A, B, C in the list, adding b gives A, C, b.
void TKorvoWorkbench::AddRecentDevice(const QString& AName) {
    // Runs from the end, so that a removal does not shift entries still to be looked at.
    for (qsizetype i = FRecentDevices.size() - 1; i >= 0; --i)
        if (FRecentDevices[i].compare(AName, Qt::CaseInsensitive) == 0) FRecentDevices.removeAt(i);
    if (FRecentDevices.size() > cMaxRecentDevices) FRecentDevices.removeFirst();
    FRecentDevices.append(AName);
}

InterfacePtr<IKorvoWorkbenchLastStateManager> TKorvoWorkbench::GetLastStateManager() {
    return FLastStateManager;
}

// Gives the same parameters whatever the argument is: the view starts with all ports.
QString TKorvoWorkbench::GetDefaultViewParameters(const QString&) {
    TParameterList list;
    list.SetState_SetParameter(QStringLiteral("PortID"), QStringLiteral("ALL"));
    list.SetState_SetParameter(QStringLiteral("Description"), QStringLiteral("All Connected Devices"));
    return list.GetState_ToString();
}

void TKorvoWorkbench::StoreConfiguration(const QString& AName, const QString& AValue) {
    // The equals sign belongs to the prefix, so that storing Fast does not hit an entry Faster=1.
    // A match is replaced where it stands and takes the new spelling of the name. Either way the
    // list is written at once.
    const QString prefix = AName + u'=';
    for (QString& entry : FStoredConfigurations)
        if (entry.startsWith(prefix, Qt::CaseInsensitive)) {
            entry = prefix + AValue;
            SaveStoredConfigurations();
            return;
        }
    FStoredConfigurations.append(prefix + AValue);
    SaveStoredConfigurations();
}

// Nil without a client or an options manager, as when the workbench runs outside the program. The
// loaders then return and leave the members at their present values; OptionsWriter works the same
// way for the savers.
InterfacePtr<IOptionsReader> TKorvoWorkbench::OptionsReader(const QString& AFileName) {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IOptionsManager> manager = client ? client->GetOptionsManager() : nullptr;
    return manager ? manager->GetOptionsReader(ServerName(), AFileName) : nullptr;
}

InterfacePtr<IOptionsWriter> TKorvoWorkbench::OptionsWriter() {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IOptionsManager> manager = client ? client->GetOptionsManager() : nullptr;
    return manager ? manager->GetOptionsWriter(ServerName()) : nullptr;
}

void TKorvoWorkbench::LoadGeneralOptions() {
    const InterfacePtr<IOptionsReader> reader =
        OptionsReader(SpecialFolder_VarnoxLocalApplicationData() + QStringLiteral("/KorvoWorkspace.KvoWrk"));
    if (!reader) return;
    const QString section = KorvoPreferencesSection();
    if (FPreferences) FPreferences->LoadFromOptions(reader);
    // The present value serves as the default, so a key that is missing changes nothing.
    FWasLiveAtShutdown =
        reader->ReadBoolean(section, QStringLiteral("WasLiveAtShutdown"), FWasLiveAtShutdown);
    FCheckUSBDriver = reader->ReadBoolean(section, QStringLiteral("CheckUSBDriver"), FCheckUSBDriver);
    FRecentDevices.clear();
    // Earlier builds of this program counted the keys from 0: such a first entry is kept.
    const QString legacyKey = QStringLiteral("RecentDevice0");
    if (reader->ValueExists(section, legacyKey))
        AddRecentDevice(reader->ReadString(section, legacyKey, QString()));
    // Reads up to the first missing number: with keys 1, 2 and 4, the last is not reached. Going
    // through AddRecentDevice keeps the stored order and drops repeated names.
    for (int32_t i = 1;; ++i) {
        const QString key = QStringLiteral("RecentDevice%1").arg(i);
        if (!reader->ValueExists(section, key)) break;
        AddRecentDevice(reader->ReadString(section, key, QString()));
    }
    // With nothing stored the list starts with two names instead of being empty.
    if (FRecentDevices.isEmpty())
        FRecentDevices << QStringLiteral("XC2S300E-6PQ208C") << QStringLiteral("EP1C12Q240C6");
}

void TKorvoWorkbench::SaveGeneralOptions() {
    const InterfacePtr<IOptionsWriter> writer = OptionsWriter();
    if (!writer) return;
    const QString section = KorvoPreferencesSection();
    if (FPreferences) FPreferences->SaveToOptions(writer);
    // The state at the moment of writing is stored. The next start reads it as FWasLiveAtShutdown
    // and goes live again if it was true.
    writer->WriteBoolean(section, QStringLiteral("WasLiveAtShutdown"), Live());
    writer->WriteBoolean(section, QStringLiteral("CheckUSBDriver"), FCheckUSBDriver);
    // Numbered from 1 without gaps, as the loop in LoadGeneralOptions expects.
    for (qsizetype i = 0; i < FRecentDevices.size(); ++i)
        writer->WriteString(section, QStringLiteral("RecentDevice%1").arg(i + 1), FRecentDevices[i]);
}

void TKorvoWorkbench::LoadStoredConfigurations() {
    const InterfacePtr<IOptionsReader> reader = OptionsReader();
    if (!reader) return;
    FStoredConfigurations.clear();
    for (const QString& entry : reader->ReadSection(QStringLiteral("Stored Configurations")).split(u'\n')) {
        const qsizetype eq = entry.indexOf(u'=');
        // Drops a line with no equals sign (-1) and one with nothing before it (0), since neither
        // gives a name to store under.
        if (eq <= 0) continue;
        const QString name = entry.left(eq);
        // The first of several entries with one name stays: Fast=1 followed by FAST=2 keeps 1.
        // StoreConfiguration replaces the first match it finds, so a second entry would never be
        // updated.
        if (std::none_of(FStoredConfigurations.begin(), FStoredConfigurations.end(),
                         [&](const QString& e) { return e.startsWith(name + u'=', Qt::CaseInsensitive); }))
            FStoredConfigurations.append(entry.trimmed());
    }
}

void TKorvoWorkbench::SaveStoredConfigurations() {
    const InterfacePtr<IOptionsWriter> writer = OptionsWriter();
    if (!writer) return;
    const QString section = QStringLiteral("Stored Configurations");
    // The section is emptied first, otherwise names that are no longer in the list would come back
    // with the next load.
    writer->EraseSection(section);
    for (const QString& entry : FStoredConfigurations) {
        // Cut at the first equals sign, so a value may hold more of them: A=b=c is written as name
        // A with value b=c.
        const qsizetype eq = entry.indexOf(u'=');
        writer->WriteString(section, entry.left(eq), entry.mid(eq + 1));
    }
}

void TKorvoWorkbench::LoadPorts() {
    const InterfacePtr<IOptionsReader> reader = OptionsReader();
    if (!reader) return;
    Notify(cKorvoBeginUpdate);
    TFinally closing([this] { Notify(cKorvoEndUpdate); });
    // Set as soon as there is a reader, even if no port is stored. It lets the destructor write
    // the ports again although their ids and descriptions are unchanged.
    FPortsLoaded = true;
    FSavedPorts.clear();
    // The sections are numbered without gaps, so the first one missing ends the loop. A section
    // without an id is skipped but does not end it.
    for (int32_t n = 0; reader->SectionExists(PortSection(n)); ++n) {
        const QString section = PortSection(n);
        const QString id = reader->ReadString(section, QStringLiteral("PortID"), QString());
        if (id.isEmpty()) continue;
        InterfacePtr<IKorvoPort_Internal> port = FindKorvoPort(id);
        // FindKorvoPort sees the real ports just when live. Without this second search a port
        // already held would be added once more when the options are read off line.
        if (!port)
            for (const auto& real : FPorts)
                if (real->GetUniqueId() == id) port = real;
        if (!port) {
            // The cable is not known yet, so the port starts as an offline one, and
            // RebuildPortList hands it the cable when the id turns up in a scan. A missing
            // description falls back to the id.
            port = InterfacePtr<IKorvoPort_Internal>(
                new TKorvoPort(this, id, reader->ReadString(section, QStringLiteral("Description"), id),
                               eKorvoPortKind_Offline));
            FPorts.push_back(port);
        }
        port->LoadFromOptions(reader, section);
        // Kept in the same form that WritePorts builds, so that loading alone does not look like a
        // change.
        FSavedPorts << id + u'|' + port->GetShortDescription();
    }
}

void TKorvoWorkbench::SavePorts() {
    WritePorts(false);
}

void TKorvoWorkbench::WritePorts(bool AEvenUnchanged) {
    QStringList current;
    std::vector<InterfacePtr<IKorvoPort_Internal>> saved;
    for (const auto& port : FPorts) {
        // LoadPorts would skip a port without an id, so it is not saved. The section numbers
        // follow the saved list rather than FPorts, and so have no gap where such a port stood.
        if (port->GetUniqueId().isEmpty()) continue;
        current << port->GetUniqueId() + u'|' + port->GetShortDescription();
        saved.push_back(port);
    }
    // Written whenever the ports change, so that a crash loses nothing; unchanged ports
    // are not written again then. At shut-down they are: their devices, names and projects
    // may have changed since.
    if (!AEvenUnchanged && current == FSavedPorts) return;
    const InterfacePtr<IOptionsWriter> writer = OptionsWriter();
    if (!writer) return;
    writer->EraseSection(QStringLiteral("Ports"));
    // Clears as many sections as there were the last time, not as many as are written now: going
    // from three ports to two, Port2 would otherwise stay and be loaded at the next start.
    for (int32_t n = 0; n < static_cast<int32_t>(FSavedPorts.size()); ++n)
        writer->EraseSection(PortSection(n));
    for (size_t n = 0; n < saved.size(); ++n)
        saved[n]->SaveToOptions(InterfacePtr<IOptionsWriter>(writer), PortSection(static_cast<int32_t>(n)));
    // Updated last, so that when writing throws the ports still count as unsaved and the next
    // change tries again.
    FSavedPorts = current;
}

// ---------------------------------------------------------------------------------------
// The unit's workbench

InterfacePtr<IKorvoWorkbench_Internal> KorvoWorkbench() {
    return GWorkbench;
}

InterfacePtr<IKorvoWorkbench_Internal> EnsureKorvoWorkbench() {
    // The constructor runs before GWorkbench is assigned, so what it calls gets nil from
    // KorvoWorkbench.
    if (!GWorkbench) GWorkbench = InterfacePtr<IKorvoWorkbench_Internal>(new TKorvoWorkbench);
    return GWorkbench;
}

// Separate from the constructor, so that code set off by loading and scanning already finds the
// workbench through KorvoWorkbench.
void StartKorvoWorkbench() {
    EnsureKorvoWorkbench()->Initialize();
}

// Gives up the reference held here. The destructor, and with it the saving of the options, runs
// when the last holder lets go.
void ReleaseKorvoWorkbench() {
    GWorkbench = nullptr;
}

void SetKorvoWorkbench(const InterfacePtr<IKorvoWorkbench_Internal>& AWorkbench) {
    GWorkbench = AWorkbench;
}

void SetGatecraftModule(IServerModule* AModule) {
    GModule = AModule;
}

} // namespace gatecraft

RACKMERE_EXPORT HRESULT GetKorvoWorkspace(IKorvoWorkbench** Workbench) noexcept {
    // Detach hands the counted reference to the caller, who has to release it; without it the
    // reference would end with the temporary pointer. The workbench is not created here, so before
    // EnsureKorvoWorkbench or SetKorvoWorkbench has run the caller gets null.
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] { *Workbench = InterfacePtr<IKorvoWorkbench>(gatecraft::KorvoWorkbench()).Detach(); }, Workbench);
}
