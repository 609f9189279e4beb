/*
 * Keeps a port's board, hard and soft lists of device links in step with its JTAG chains.
 * RefreshChains is the way in: it can rescan the port, has each list compared with its channel and
 * rebuilt where they differ, updates the links' states and reports the changed chains. The hard
 * chain comes before the soft one, because the projects of the hard links supply the cores the
 * soft chain is matched against. A virtual port has no chain to read, so its soft links are made
 * from those cores directly. SaveToOptions and LoadFromOptions carry the lists through a workspace
 * record.
 */
#include "gatecraft/model/KorvoPort.h"

#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/Finally.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/KorvoWorkbenchLastState.h"
#include "gatecraft/model/Manage_KorvoCores.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoTessaplex.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace gatecraft {

namespace {

constexpr TChannel cChannels[] = {eChannel_Board, eChannel_Hard, eChannel_Soft};

// Numbered("HardDeviceName", 2) gives "HardDeviceName2"; saving and loading both build their keys
// here and so agree.
QString Numbered(const char* AKey, int32_t AIndex) {
    return QString::fromLatin1(AKey) + QString::number(AIndex);
}

// Null for a null link as well as for a link of another kind, so one test by the caller covers
// both.
template <class T> InterfacePtr<T> As(const InterfacePtr<IDeviceLink_Internal>& ALink) {
    InterfacePtr<T> result;
    if (ALink) Supports(ALink, result);
    return result;
}

} // namespace

InterfacePtr<IJTagChannel> JTagChannelOf(const InterfacePtr<IJtagPort>& APort, TChannel AChannel) {
    if (!APort) return nullptr;
    switch (AChannel) {
    case eChannel_Board:
        return APort->GetJTagChannel_Board();
    case eChannel_Hard:
        return APort->GetJTagChannel_Hard();
    case eChannel_Soft:
        return APort->GetJTagChannel_Soft();
    }
    return nullptr;
}

// The soft chain the design expects: the instrument-list cores of each hard device's
// project, in hard-chain order, each with the hard link whose project supplied it.
struct TKorvoPort::TDesignCores {
    // Runs parallel to Hosts: the core at i is supplied by the host at i. An entry may be null and
    // still keeps its place, since the index is also the expected position on the soft chain.
    std::vector<InterfacePtr<IKorvoCore>> Cores;
    std::vector<InterfacePtr<IDeviceLink_Hard>> Hosts;
};

TKorvoPort::TKorvoPort(IKorvoWorkbench_Internal* AWorkbench, const InterfacePtr<IJtagPort>& AJtagPort,
                       TKorvoPortKind AKind)
    : FWorkbench(AWorkbench) {
    SetJtagPort(AJtagPort, AKind);
}

TKorvoPort::TKorvoPort(IKorvoWorkbench_Internal* AWorkbench, const QString& AUniqueId,
                       const QString& ADescription, TKorvoPortKind AKind)
    : FWorkbench(AWorkbench) {
    // Must come first: SetJtagPort resets the id and the description, which would wipe the ones
    // given here.
    SetJtagPort(nullptr, AKind);
    FUniqueId = AUniqueId;
    FDescription = ADescription;
}

TKorvoPort::~TKorvoPort() {
    // An exception leaving a destructor would end the program, so whatever the clearing throws
    // stops here.
    try {
        ClearAllDevices();
    } catch (...) {
        // the device manager is going; the links go with the lists
    }
    FJtagPort = nullptr;
}

InterfacePtr<IJtagPort> TKorvoPort::GetJtagPort() {
    // The stored port is looked up among the current JTAG ports at each call, and an index below 0
    // makes it count as gone. The methods below therefore go through this getter and test for null
    // instead of using the field.
    if (!FJtagPort || GetJTagPortIndex(FJtagPort) < 0) return nullptr;
    return InterfacePtr<IJtagPort>(FJtagPort);
}

QString TKorvoPort::GetShortDescription() {
    if (FKind == eKorvoPortKind_Virtual) return QStringLiteral("Virtual Device List");
    return FDescription;
}

InterfacePtr<IDeviceLink> TKorvoPort::Link(TChannel AChannel, int32_t AIndex) const {
    const TLinks& links = FLinks[AChannel];
    // Out of range throws here, unlike GetProcessorDevice, which answers null.
    if (AIndex < 0 || AIndex >= static_cast<int32_t>(links.size()))
        throw EListError(QStringLiteral("Device index out of bounds (%1)").arg(AIndex));
    return InterfacePtr<IDeviceLink>(links[size_t(AIndex)].Get());
}

void TKorvoPort::Delete(TChannel AChannel, int32_t AIndex) {
    TLinks& links = FLinks[AChannel];
    if (AIndex < 0 || AIndex >= static_cast<int32_t>(links.size()))
        throw EListError(QStringLiteral("Device index out of bounds (%1)").arg(AIndex));
    // Later links move down: with links 0 to 2, deleting 1 makes the former 2 the new 1, so
    // indices kept by a caller no longer hold.
    links.erase(links.begin() + AIndex);
}

void TKorvoPort::AddBoardDevice(const InterfacePtr<IDeviceLink_Internal>& ALink) {
    // A null link is dropped, because the loops over the lists call through their entries without
    // testing them.
    if (ALink) FLinks[eChannel_Board].push_back(ALink);
}
void TKorvoPort::AddHardDevice(const InterfacePtr<IDeviceLink_Internal>& ALink) {
    if (ALink) FLinks[eChannel_Hard].push_back(ALink);
}
void TKorvoPort::AddSoftDevice(const InterfacePtr<IDeviceLink_Internal>& ALink) {
    if (ALink) FLinks[eChannel_Soft].push_back(ALink);
}

int32_t TKorvoPort::IndexOfDevice(TChannel AChain, const IDeviceLink* ALink) {
    const TLinks& links = FLinks[AChain];
    // Compares identity, not names, as a chain may carry several devices of the same name. A link
    // that has left the list gets -1.
    for (size_t i = 0; i < links.size(); ++i)
        if (static_cast<const IDeviceLink*>(links[i].Get()) == ALink) return static_cast<int32_t>(i);
    return -1;
}

// Collected anew at each call, hard devices before soft ones, and the processor index runs across
// both: with two hard processors, index 2 is the first soft one. An index holds until the lists
// change.
std::vector<InterfacePtr<IDeviceLink>> TKorvoPort::Processors() {
    std::vector<InterfacePtr<IDeviceLink>> result;
    const auto collect = [&](TChannel AChannel, const char* AClass) {
        QByteArray name(AClass);
        for (const auto& link : FLinks[AChannel]) {
            const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
            // A device without a driver is not counted as a processor, whatever class it would
            // report.
            if (device && device->KorvoDriver() && device->Supports(name.data()))
                result.emplace_back(link.Get());
        }
    };
    collect(eChannel_Hard, "PROC");
    collect(eChannel_Soft, "SPROC");
    return result;
}

int32_t TKorvoPort::GetProcessorDeviceCount() {
    return static_cast<int32_t>(Processors().size());
}

InterfacePtr<IDeviceLink> TKorvoPort::GetProcessorDevice(int32_t Index) {
    const auto processors = Processors();
    if (Index < 0 || Index >= static_cast<int32_t>(processors.size())) return nullptr;
    return processors[size_t(Index)];
}

void TKorvoPort::SetJtagPort(const InterfacePtr<IJtagPort>& AJtagPort, uint8_t AKind) {
    // The links stay: a cable that comes back finds its devices where they were.
    FJtagPort = AJtagPort.Get();
    FKind = static_cast<TKorvoPortKind>(AKind);
    // A JTAG port counts as not matching until UpdateSoftMatch has compared its soft chain with
    // the design; the other kinds start out as matching.
    FSoftDevicesMatchDesign = FKind != eKorvoPortKind_JTag;
    if (AJtagPort) {
        // Copied now, so that the port can still be shown and saved under the same id once the
        // cable is gone.
        FUniqueId = AJtagPort->GetUniqueId();
        FDescription = AJtagPort->GetShortDescription();
    } else {
        // A virtual port has a fixed id. Another kind without a cable is left without one until
        // the constructor taking an id sets it.
        FUniqueId = FKind == eKorvoPortKind_Virtual ? QStringLiteral("VIRTUALPORT") : QString();
        FDescription.clear();
    }
}

// ---------------------------------------------------------------------------------------
// Workbench services, each skipped for a port without a workbench

bool TKorvoPort::Live() {
    // A port without a workbench counts as live, but a workbench that gives no preferences makes
    // it not live.
    if (!FWorkbench) return true;
    const InterfacePtr<IKorvoWorkbenchPreferences> preferences = FWorkbench->Preferences();
    return preferences && preferences->GetLive();
}

void TKorvoPort::SuspendPolling() {
    // The brackets nest: ScanJtagPort holds one while CheckConnection opens another. Each call
    // needs its own ResumePolling, which the callers leave to a TFinally so that early returns and
    // exceptions are covered.
    if (FWorkbench) FWorkbench->BeginUpdate();
}

void TKorvoPort::ResumePolling() {
    if (FWorkbench) FWorkbench->EndUpdate();
}

void TKorvoPort::RememberPort() {
    if (!FWorkbench) return;
    if (const auto store = FWorkbench->GetLastStateManager())
        store->RememberPort(InterfacePtr<IKorvoPort>(this));
}

InterfacePtr<IProjectLink> TKorvoPort::FindProjectLinkForPath(const QString& AProjectPath) {
    // Null for an empty path, as saved for a device without a project, and also for a project the
    // workspace does not find. Callers pass the null on and get a hard link without a project.
    if (AProjectPath.isEmpty() || !FWorkbench) return nullptr;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> project =
        workspace ? workspace->DM_GetProjectFromPath(AProjectPath) : nullptr;
    if (!project) return nullptr;
    for (int32_t i = 0; i < FWorkbench->GetProjectLinkCount(); ++i) {
        const InterfacePtr<IProjectLink> link = FWorkbench->GetProjectLink(i);
        // The path has been resolved to a project object, so links are compared by that object and
        // no path spelling matters here.
        if (link && link->GetProject().Get() == project.Get()) return link;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Connection and scans

bool TKorvoPort::CheckConnection(bool AShowMessages) {
    // The gate in front of the hardware: scans and state updates pass through here first, so a
    // port that is not live or not of the JTAG kind is never initialized by them.
    if (!Live() || FKind != eKorvoPortKind_JTag) return false;
    const InterfacePtr<IJtagPort> jtagPort = GetJtagPort();
    if (!jtagPort) return false;
    SuspendPolling();
    TFinally resume([this] { ResumePolling(); });
    const bool connected = jtagPort->InitializeJTagPort() != 0;
    if (AShowMessages) {
        if (connected) {
            const QString description = jtagPort->GetLongDescription();
            // A connected port without a long description shows no message at all.
            if (!description.isEmpty()) ShowInfo(description, QStringLiteral("Information"));
        } else {
            ShowError(QStringLiteral("JTAG Port Not Found."), QStringLiteral("Error"));
        }
    }
    return connected;
}

bool TKorvoPort::ScanJtagPort(bool AForce) {
    if (FKind != eKorvoPortKind_JTag) return false;
    SuspendPolling();
    TFinally resume([this] { ResumePolling(); });
    if (!CheckConnection(false)) return false;
    const InterfacePtr<IJtagPort> jtagPort = GetJtagPort();
    const bool found = jtagPort && jtagPort->Scan(AForce) != 0;
    // Found devices add up over the ports of one scan: if an earlier port set the flag, a port
    // that finds nothing leaves it set. A port that failed the connection check above has returned
    // already and does not touch it.
    if (FWorkbench) FWorkbench->SetConnected(FWorkbench->GetScanConnected() || found, false);
    return found;
}

TChannelSet TKorvoPort::RefreshChains(TChannelSet AChains, uint8_t AFlags, int32_t AStartIndex,
                                      const InterfacePtr<IKorvoPort>& ASourcePort) {
    // A refresh asked for from inside one (a notification handler, a link's project
    // change) would rebuild the lists under the scan that is walking them.
    if (FBusy) return TChannelSet();
    if (FWorkbench) FWorkbench->IncreaseScanDepth();
    FBusy = true;
    // Declared before the finalizer further down and therefore run after it. FBusy is still set
    // while the end notification goes out, so a handler that asks for a refresh at that moment
    // gets an empty set.
    TFinally done([this] {
        FBusy = false;
        if (FWorkbench) FWorkbench->DecreaseScanDepth();
    });
    // The flags are independent. Rescan reads the hardware again, ScanChains compares the lists
    // with the channels, and Force rebuilds lists even where nothing differs.
    const bool force = AFlags & cKorvoRefresh_Force;
    const bool rescan = AFlags & cKorvoRefresh_Rescan;
    // The result is not needed: each chain checks the connection for itself before its list is
    // touched.
    if (rescan) ScanJtagPort(force);
    SuspendPolling();
    if (FWorkbench)
        FWorkbench->SendKorvoNotification(
            InterfacePtr<IKorvoNotification>(new TKorvoNotification(cKorvoBeginUpdate)));
    TFinally ended([this] {
        if (FWorkbench) {
            FWorkbench->SendKorvoNotification(
                InterfacePtr<IKorvoNotification>(new TKorvoNotification(cKorvoEndUpdate)));
        }
        ResumePolling();
    });
    // Without ScanChains nothing is compared, and the chains asked for count as changed from the
    // start. With it, the mask begins with the lists that were really rebuilt.
    TChannelSet mask = AFlags & cKorvoRefresh_ScanChains
                           ? ScanChains(AChains, rescan, force, ASourcePort, AStartIndex)
                           : AChains;
    // A forced refresh reports each chain asked for, even one whose scan found no connection.
    if (force) mask = AChains;
    mask = mask + UpdateDeviceStates(AChains);
    if ((AFlags & cKorvoRefresh_Notify) && FWorkbench)
        FWorkbench->NotifyPortChainsChanged(InterfacePtr<IKorvoPort>(this), mask);
    return mask;
}

TChannelSet TKorvoPort::ScanChains(TChannelSet AChains, bool ARescan, bool AForce,
                                   const InterfacePtr<IKorvoPort>& ASourcePort, int32_t AStartIndex) {
    TChannelSet mask;
    // Keep the order of board, hard, soft: the soft scan takes its expected cores and hosts from
    // the hard links, so run earlier it would match against the old projects.
    if (AChains.Contains(eChannel_Board) && ScanBoardChain(ARescan, AForce)) mask.Include(eChannel_Board);
    if (AChains.Contains(eChannel_Hard) && ScanHardChain(ARescan, AForce, ASourcePort, AStartIndex))
        mask.Include(eChannel_Hard);
    if (AChains.Contains(eChannel_Soft)) {
        bool rebuilt = false;
        if (FKind == eKorvoPortKind_JTag)
            rebuilt = ScanSoftChain(ARescan, AForce);
        else if (FKind == eKorvoPortKind_Virtual)
            rebuilt = BuildVirtualSoftDevices(AForce);
        if (rebuilt) mask.Include(eChannel_Soft);
    }
    // Done even when the soft list stayed as it was, since a hard link may have a different
    // project by now and with it different expected cores.
    UpdateSoftMatch();
    return mask;
}

InterfacePtr<IJTagChannel> TKorvoPort::ConnectedChannel(TChannel AChannel, bool ARescan) {
    // Null tells the scans to leave their list alone, so the links survive a pulled cable. A chain
    // that fails in ScanChain below still returns its channel, and its list is then rebuilt from
    // what the channel reports.
    if (FKind != eKorvoPortKind_JTag || !CheckConnection(false)) return nullptr;
    const InterfacePtr<IJTagChannel> channel = JTagChannelOf(GetJtagPort(), AChannel);
    if (channel && ARescan) {
        try {
            channel->ScanChain();
        } catch (const ESafecallException&) {
            // A chain that does not answer (a board switched off, a cable pulled between
            // the port's scan and this one) has retired its devices: it is empty now.
        }
    }
    return channel;
}

bool TKorvoPort::ChainDiffers(const InterfacePtr<IJTagChannel>& AChannel, const TLinks& ALinks) {
    const int32_t count = AChannel->GetDeviceCount();
    // Compares count, then names by position and without case: a chain of A, B differs from links
    // B, A but not from a, b. A missing device reads as an empty name. Other changes, such as a
    // new project, are not seen here and need a forced scan.
    if (count != static_cast<int32_t>(ALinks.size())) return true;
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IJTagDevice> device = AChannel->GetDevice(i);
        const QString name = device ? device->GetCurrentDeviceName() : QString();
        if (name.compare(ALinks[size_t(i)]->GetDeviceName(), Qt::CaseInsensitive) != 0) return true;
    }
    return false;
}

void TKorvoPort::ReplaceList(TChannel AChannel, TLinks ALinks) {
    TLinks& links = FLinks[AChannel];
    // Last to first. The scans have already released the links whose Korvo device they took over,
    // so Release must stand being called twice on one link.
    for (auto it = links.rbegin(); it != links.rend(); ++it)
        (*it)->Release();
    links = std::move(ALinks);
}

void TKorvoPort::ClearAllDevices() {
    // Soft links go first, as they hold their hosts.
    for (TChannel channel : {eChannel_Soft, eChannel_Hard, eChannel_Board})
        ClearDevices(channel);
}

void TKorvoPort::ClearDevices(TChannel AChannel) {
    // A window may still hold a link: each leaves the port and hands its Korvo device back
    // now, so that it never reaches a port that is gone.
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    // Moved out before anything is released, so that a call back into the port meets an empty list
    // and not one being taken apart. The clear() matters because a moved-from vector has no
    // guaranteed content.
    TLinks links = std::move(FLinks[AChannel]);
    FLinks[AChannel].clear();
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        // Fetched before Release, after which the link need not have it any more.
        const InterfacePtr<IKorvoDevice> device = (*it)->GetKorvoDevice();
        (*it)->Release();
        if (device && manager) manager->ReleaseDevice(device);
    }
}

bool TKorvoPort::ScanBoardChain(bool ARescan, bool AForce) {
    const InterfacePtr<IJTagChannel> channel = ConnectedChannel(eChannel_Board, ARescan);
    if (!channel) return false;
    TLinks& current = FLinks[eChannel_Board];
    if (!AForce && !ChainDiffers(channel, current)) return false;
    TLinks rebuilt;
    for (int32_t i = 0; i < channel->GetDeviceCount(); ++i) {
        const InterfacePtr<IJTagDevice> device = channel->GetDevice(i);
        // Devices other than Tessaplex controllers are passed over, so an index in the rebuilt
        // list can be lower than the position on the chain.
        if (!device || !IdCodeIsTessaplexController(device->GetIdCodeFromDevice())) continue;
        InterfacePtr<IDeviceLink_Internal> link;
        // The same JTAG device at the same position keeps its Korvo device, taken from the old
        // link before that is released. Anything else gets a new Korvo device made from the
        // chain's name.
        if (i < static_cast<int32_t>(current.size()) &&
            current[size_t(i)]->GetJTAGDevice().Get() == device.Get()) {
            const InterfacePtr<IKorvoDevice> korvo = current[size_t(i)]->GetKorvoDevice();
            current[size_t(i)]->Release();
            link = InterfacePtr<IDeviceLink_Internal>(new TDeviceLink_Board(this, korvo));
            // The constructor around a device takes no name, so the current one from the chain is
            // set afterwards.
            link->SetDeviceName(device->GetCurrentDeviceName());
        } else {
            link = InterfacePtr<IDeviceLink_Internal>(
                new TDeviceLink_Board(this, device->GetCurrentDeviceName()));
        }
        // A second test, this time on the Korvo device that came of the name: the IDCODE alone
        // does not prove that a controller device was made.
        if (DeviceIsTessaplexController(link->GetKorvoDevice().Get())) rebuilt.push_back(link);
    }
    ReplaceList(eChannel_Board, std::move(rebuilt));
    return true;
}

bool TKorvoPort::ScanHardChain(bool ARescan, bool AForce, const InterfacePtr<IKorvoPort>& ASourcePort,
                               int32_t AStartIndex) {
    const InterfacePtr<IJTagChannel> channel = ConnectedChannel(eChannel_Hard, ARescan);
    if (!channel) return false;
    TLinks& current = FLinks[eChannel_Hard];
    if (!AForce && !ChainDiffers(channel, current)) return false;

    // Candidates: what the last-state store remembers of this port, else the source
    // port's hard devices from the start index on.
    std::vector<InterfacePtr<IDeviceLink>> candidates;
    bool remembered = false;
    if (!ASourcePort && FWorkbench) {
        if (const auto store = FWorkbench->GetLastStateManager()) {
            // Read every entry first: making a hard link remembers this port again, which
            // would replace the entries still to be read.
            std::vector<TDeviceLastState> states(
                size_t(std::max(store->GetRememberedDeviceCount(FUniqueId), 0)));
            // The store is keyed by the port's unique id, so a port finds its devices again after
            // it has been made anew.
            for (size_t i = 0; i < states.size(); ++i)
                store->GetRememberedDevice(FUniqueId, int32_t(i), states[i].DeviceName, states[i].ProjectPath,
                                           states[i].Configuration);
            // These links serve for lookup and never enter the port's list: the loop below reads
            // their name, project link and configuration.
            for (const TDeviceLastState& state : states)
                candidates.emplace_back(new TDeviceLink_Hard(
                    this, state.DeviceName, FindProjectLinkForPath(state.ProjectPath), state.Configuration));
            // A store that knows nothing of this port counts as not remembered, and the source
            // port's devices are used instead.
            remembered = !candidates.empty();
        }
    }
    InterfacePtr<IKorvoPort> source = ASourcePort;
    // Without a usable source the port's own present links are the candidates, from index 0, so
    // that projects survive the rebuild.
    if (!source || source->GetHardDeviceCount() == 0) {
        source = InterfacePtr<IKorvoPort>(this);
        AStartIndex = 0;
    }
    // With a start index of 2 and a source of four hard devices, candidates 0 and 1 are the
    // source's devices 2 and 3. A negative start index counts as 0.
    if (!remembered)
        for (int32_t i = std::max(AStartIndex, 0); i < source->GetHardDeviceCount(); ++i)
            candidates.push_back(source->GetHardDevice(i));

    TLinks rebuilt;
    for (int32_t i = 0; i < channel->GetDeviceCount(); ++i) {
        const InterfacePtr<IJTagDevice> device = channel->GetDevice(i);
        const QString name = device ? device->GetCurrentDeviceName() : QString();
        // Old link and candidate are both taken by chain position here; the search by name comes
        // later, if the old link cannot be kept.
        const InterfacePtr<IDeviceLink_Hard> old =
            i < static_cast<int32_t>(current.size()) ? As<IDeviceLink_Hard>(current[size_t(i)]) : nullptr;
        const InterfacePtr<IDeviceLink_Hard> candidate =
            i < static_cast<int32_t>(candidates.size())
                ? QueryInterfacePtr<IDeviceLink_Hard>(candidates[size_t(i)].Get())
                : nullptr;
        InterfacePtr<IDeviceLink_Hard> link;
        // Being the same JTAG device is not enough: its name may have changed since, so it must
        // also match the old link's name in one of the three modes. Otherwise the link is made
        // anew.
        if (old && device && old->GetJTAGDevice().Get() == device.Get() &&
            (DeviceNamesMatch(old->GetDeviceName(), name, 0) ||
             DeviceNamesMatch(old->GetDeviceName(), name, 2) ||
             DeviceNamesMatch(old->GetDeviceName(), name, 1))) {
            // Device, project link and configuration are taken out before Release, then put into a
            // new link. The Korvo device itself is carried over, not made again.
            const InterfacePtr<IKorvoDevice> korvo = old->GetKorvoDevice();
            const InterfacePtr<IProjectLink> projectLink = old->GetProjectLink();
            const QString configuration = old->GetConfiguration();
            old->Release();
            link =
                InterfacePtr<IDeviceLink_Hard>(new TDeviceLink_Hard(this, korvo, projectLink, configuration));
            // The candidate at this position may still bring a project; AutoLink decides whether
            // the link takes it.
            if (candidate) link->AutoLink(candidate->GetProjectLink(), candidate->GetConfiguration());
            link->UpdateState();
        } else {
            InterfacePtr<IDeviceLink> found;
            // The first candidate that matches in either mode wins, so an early match in mode 1
            // beats a later one in mode 2. Position plays no part, which lets a device that moved
            // along the chain keep its project. A candidate is not used up and can serve several
            // devices.
            for (const auto& each : candidates) {
                if (!each) continue;
                const QString eachName = each->GetDeviceName();
                if (DeviceNamesMatch(eachName, name, 2) || DeviceNamesMatch(eachName, name, 1)) {
                    found = each;
                    break;
                }
            }
            const InterfacePtr<IDeviceLink_Hard> foundHard = QueryInterfacePtr<IDeviceLink_Hard>(found.Get());
            if (foundHard) {
                // The link takes the candidate's device name, not the one the chain reports, so a
                // name chosen earlier is kept.
                link = InterfacePtr<IDeviceLink_Hard>(new TDeviceLink_Hard(this, foundHard->GetDeviceName(),
                                                                           foundHard->GetProjectLink(),
                                                                           foundHard->GetConfiguration()));
                link->UpdateState();
            } else {
                InterfacePtr<IProjectLink> projectLink;
                QString configuration;
                // With no candidate, the workbench is asked for a project that fits the device
                // name. Without a workbench both results stay empty, and the link is made without
                // a project.
                if (FWorkbench) FWorkbench->FindProjectLinkForDevice(name, 2, projectLink, configuration);
                link = InterfacePtr<IDeviceLink_Hard>(
                    new TDeviceLink_Hard(this, name, projectLink, configuration));
                link->AdoptJTagDevice(device);
            }
        }
        rebuilt.emplace_back(link.Get());
    }
    // The old list had to stay in place until now, because the loop reads it through current.
    ReplaceList(eChannel_Hard, std::move(rebuilt));
    // Only after the replacement, so that the store takes in the new links and not the old ones.
    RememberPort();
    return true;
}

TKorvoPort::TDesignCores TKorvoPort::CollectDesignCores() {
    TDesignCores design;
    for (const auto& each : FLinks[eChannel_Hard]) {
        const InterfacePtr<IDeviceLink_Hard> hard = As<IDeviceLink_Hard>(each);
        const InterfacePtr<IProjectLink> projectLink = hard ? hard->GetProjectLink() : nullptr;
        // A hard device without a project adds nothing and leaves no gap. If the first of three
        // devices brings two cores, the second has no project and the third brings three, cores 0
        // and 1 belong to the first and cores 2 to 4 to the third.
        if (!projectLink) continue;
        for (int32_t j = 0; j < projectLink->GetKorvoCoreCount_Instrument(); ++j) {
            design.Cores.push_back(projectLink->GetKorvoCore_Instrument(j));
            design.Hosts.push_back(hard);
        }
    }
    return design;
}

bool TKorvoPort::ScanSoftChain(bool ARescan, bool AForce) {
    const InterfacePtr<IJTagChannel> channel = ConnectedChannel(eChannel_Soft, ARescan);
    if (!channel) return false;
    TLinks& current = FLinks[eChannel_Soft];
    if (!AForce && !ChainDiffers(channel, current)) return false;
    const TDesignCores design = CollectDesignCores();
    // Falls back to the first hard device when the design has no cores, and to null when there is
    // no hard device either.
    InterfacePtr<IDeviceLink_Hard> defaultHost =
        !design.Hosts.empty()
            ? design.Hosts.front()
            : (FLinks[eChannel_Hard].empty() ? nullptr : As<IDeviceLink_Hard>(FLinks[eChannel_Hard][0]));
    TLinks rebuilt;
    for (int32_t i = 0; i < channel->GetDeviceCount(); ++i) {
        const InterfacePtr<IJTagDevice> device = channel->GetDevice(i);
        const QString name = device ? device->GetCurrentDeviceName() : QString();
        const bool designed = i < static_cast<int32_t>(design.Cores.size());
        const InterfacePtr<IKorvoCore> expected = designed ? design.Cores[size_t(i)] : nullptr;
        // Results 1 and 2 both accept the expected core; 1 also names the link after that core,
        // while 2 keeps the name from the chain. An accepted core is the very object the design
        // holds, which is what UpdateSoftMatch tests for.
        const int32_t match = CoreMatchesJTagDevice(device.Get(), expected);
        // A device past the design's cores, or one the design does not expect here, gets a
        // core of its own name.
        const InterfacePtr<IKorvoCore> matched =
            match == 1 || match == 2 ? expected : CreateInstrumentCore(name);
        // Carried on past the end of the design: with three expected cores and five devices,
        // devices 3 and 4 get the host of core 2.
        if (designed) defaultHost = design.Hosts[size_t(i)];
        const InterfacePtr<IDeviceLink_Internal> old =
            i < static_cast<int32_t>(current.size()) ? current[size_t(i)] : nullptr;
        InterfacePtr<IDeviceLink_Internal> link;
        // As on the other chains, the same JTAG device at the same position hands its Korvo device
        // on to the new link.
        if (old && device && old->GetJTAGDevice().Get() == device.Get()) {
            const InterfacePtr<IKorvoDevice> korvo = old->GetKorvoDevice();
            old->Release();
            link = InterfacePtr<IDeviceLink_Internal>(
                new TDeviceLink_Soft(this, korvo, defaultHost, expected, matched));
            if (match == 1)
                SetDeviceNameFromCore(InterfacePtr<IDeviceLink>(link.Get()), expected);
            else
                link->SetDeviceName(name);
        } else {
            link = InterfacePtr<IDeviceLink_Internal>(
                new TDeviceLink_Soft(this, name, defaultHost, expected, matched));
            // No else here, unlike above: this link was made with the chain's name already.
            if (match == 1) SetDeviceNameFromCore(InterfacePtr<IDeviceLink>(link.Get()), expected);
        }
        rebuilt.push_back(link);
    }
    ReplaceList(eChannel_Soft, std::move(rebuilt));
    return true;
}

bool TKorvoPort::BuildVirtualSoftDevices(bool AForce) {
    const TDesignCores design = CollectDesignCores();
    const TLinks& current = FLinks[eChannel_Soft];
    if (!AForce) {
        bool unchanged = design.Cores.size() == current.size();
        for (size_t i = 0; unchanged && i < design.Cores.size(); ++i) {
            const InterfacePtr<IKorvoCore> core = current[i]->GetKorvoCore();
            // Cores are compared by MatchesOtherCore and not by pointer, so an equal core in a new
            // object does not by itself force a rebuild. A null on either side counts as a change.
            unchanged = core && design.Cores[i] && design.Cores[i]->MatchesOtherCore(core);
        }
        if (unchanged) return false;
    }
    TLinks rebuilt;
    for (size_t i = 0; i < design.Cores.size(); ++i) {
        const InterfacePtr<IKorvoCore>& core = design.Cores[i];
        if (!core) continue;
        QString name = core->GetDeviceName();
        // A core without a device name is listed under its library reference.
        if (name.isEmpty()) name = core->GetLibraryReference();
        // The same core is passed as expected and as matched, since there is no hardware that
        // could disagree with the design.
        InterfacePtr<IDeviceLink_Internal> link(
            new TDeviceLink_Soft(this, name, design.Hosts[i], core, core));
        link->UpdateState();
        rebuilt.push_back(link);
    }
    ReplaceList(eChannel_Soft, std::move(rebuilt));
    return true;
}

void TKorvoPort::UpdateSoftMatch() {
    const TDesignCores design = CollectDesignCores();
    const TLinks& soft = FLinks[eChannel_Soft];
    // The design is collected afresh, but only its core count is used for the match; the rest is
    // whether each link's matched core is the same object as its expected one. A link without an
    // expected core never matches. No cores and no soft devices together count as a match.
    bool matches = design.Cores.size() == soft.size();
    for (size_t i = 0; matches && i < soft.size(); ++i) {
        const InterfacePtr<IDeviceLink_Soft> link = As<IDeviceLink_Soft>(soft[i]);
        matches =
            link && link->GetExpectedCore() && link->GetExpectedCore().Get() == link->GetKorvoCore().Get();
    }
    FSoftDevicesMatchDesign = matches;
    FSoftChainDifferences = matches ? QString() : SoftChainDifferences(design);
}

QString TKorvoPort::SoftChainDifferences(const TDesignCores& ADesign) {
    // A core as the design names it: its library reference and designator.
    const auto named = [](const InterfacePtr<IKorvoCore>& ACore) {
        // Read for a device past the end of the design, which gives "the project has nothing
        // there". A core CPU with designator U3 reads "CPU (U3)", and without a designator just
        // "CPU".
        if (!ACore) return QStringLiteral("nothing");
        const QString designator = ACore->GetComponentDesignator();
        return designator.isEmpty() ? ACore->GetLibraryReference()
                                    : ACore->GetLibraryReference() + QStringLiteral(" (") + designator + u')';
    };
    QStringList lines;
    const TLinks& soft = FLinks[eChannel_Soft];
    for (size_t i = 0; i < soft.size(); ++i) {
        const InterfacePtr<IDeviceLink_Soft> link = As<IDeviceLink_Soft>(soft[i]);
        const InterfacePtr<IKorvoCore> expected = i < ADesign.Cores.size() ? ADesign.Cores[i] : nullptr;
        if (link && expected && link->GetKorvoCore().Get() == expected.Get()) continue;
        // The two names go in through one arg() call, which replaces both marks in a single pass:
        // a device name that contains "%3" is not filled in by mistake.
        lines << QStringLiteral("Soft device %1 is %2; the project has %3 there.")
                     .arg(i)
                     .arg(soft[i]->GetDeviceName(), named(expected));
    }
    // What is left of the design beyond the last soft device: with two devices and four cores,
    // cores 2 and 3 get a line each.
    for (size_t i = soft.size(); i < ADesign.Cores.size(); ++i)
        lines << QStringLiteral("The project's %1 is not on the soft chain.").arg(named(ADesign.Cores[i]));
    return lines.join(u'\n');
}

TChannelSet TKorvoPort::UpdateDeviceStates(TChannelSet AChains) {
    TChannelSet mask;
    if (FKind != eKorvoPortKind_JTag) return mask;
    SuspendPolling();
    TFinally resume([this] { ResumePolling(); });
    // Without a connection the states stay as they were and no chain is reported.
    if (!CheckConnection(false)) return mask;
    for (TChannel channel : cChannels) {
        if (!AChains.Contains(channel)) continue;
        // A copy with counted references: the loop goes on over the same links even if an update
        // changes the port's list.
        const TLinks links = FLinks[channel];
        // An empty chain is reported as changed, as it has no link that could report anything.
        bool changed = links.empty();
        // UpdateState stands before the || on purpose: the other way round, the first change would
        // keep the remaining links from being updated.
        for (const auto& link : links)
            changed = link->UpdateState() || changed;
        if (changed) mask.Include(channel);
    }
    return mask;
}

// ---------------------------------------------------------------------------------------
// Workspace record

void TKorvoPort::SaveToOptions(const InterfacePtr<IOptionsWriter>& AWriter, const QString& ASection) {
    AWriter->WriteString(ASection, QStringLiteral("PortID"), FUniqueId);
    AWriter->WriteString(ASection, QStringLiteral("Description"), FDescription);
    // Other kinds save no board or soft devices; a virtual port derives its soft links from the
    // hard devices' projects when it is loaded.
    if (FKind == eKorvoPortKind_JTag) {
        for (int32_t n = 0; n < Count(eChannel_Board); ++n)
            AWriter->WriteString(ASection, Numbered("BoardDeviceName", n),
                                 FLinks[eChannel_Board][size_t(n)]->GetDeviceName());
        for (int32_t n = 0; n < Count(eChannel_Soft); ++n) {
            const auto& link = FLinks[eChannel_Soft][size_t(n)];
            AWriter->WriteString(ASection, Numbered("SoftDeviceName", n), link->GetDeviceName());
            // A soft device without a Korvo device has no IDCODE to keep: 0 matches no core
            // by IDCODE when it is read back.
            const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
            // The IDCODE goes through a signed integer and is cast back on loading, so bit 31
            // survives: 0x80000001 is written as -2147483647 and read back as 0x80000001.
            AWriter->WriteInteger(ASection, Numbered("DeviceID", n),
                                  device ? static_cast<int32_t>(device->GetIdCode()) : 0);
        }
    }
    for (int32_t n = 0; n < Count(eChannel_Hard); ++n) {
        const InterfacePtr<IDeviceLink_Hard> link = As<IDeviceLink_Hard>(FLinks[eChannel_Hard][size_t(n)]);
        const InterfacePtr<IProjectLink> project = link ? link->GetProjectLink() : nullptr;
        AWriter->WriteString(ASection, Numbered("HardDeviceName", n),
                             FLinks[eChannel_Hard][size_t(n)]->GetDeviceName());
        // Saved as a path, empty without a project. Loading turns it back into a project link if
        // the workspace finds that project.
        AWriter->WriteString(ASection, Numbered("Project", n),
                             project ? project->GetProjectFullPath() : QString());
        AWriter->WriteString(ASection, Numbered("Configuration", n),
                             FLinks[eChannel_Hard][size_t(n)]->GetConfiguration());
    }
}

uint8_t TKorvoPort::LoadFromOptions(const InterfacePtr<IOptionsReader>& AReader, const QString& ASection) {
    const auto read = [&](const char* AKey, int32_t AIndex) {
        return AReader->ReadString(ASection, Numbered(AKey, AIndex), QString());
    };
    TLinks board;
    // The record holds no count: numbering starts at 0 and the first missing or empty name ends
    // the list. The same goes for the hard and soft devices below.
    for (int32_t n = 0;; ++n) {
        const QString name = read("BoardDeviceName", n);
        if (name.isEmpty()) break;
        InterfacePtr<IDeviceLink_Internal> link(new TDeviceLink_Board(this, name));
        if (DeviceIsTessaplexController(link->GetKorvoDevice().Get())) board.push_back(link);
    }
    ReplaceList(eChannel_Board, std::move(board));

    TLinks hard;
    for (int32_t n = 0;; ++n) {
        const QString name = read("HardDeviceName", n);
        if (name.isEmpty()) break;
        const InterfacePtr<IProjectLink> projectLink = FindProjectLinkForPath(read("Project", n));
        const QString configuration = read("Configuration", n);
        InterfacePtr<IDeviceLink_Hard> link(new TDeviceLink_Hard(this, name, projectLink, configuration));
        link->AutoLinkAny(projectLink, configuration);
        hard.emplace_back(link.Get());
    }
    // Must be in place before the design's cores are collected, as these are read from the port's
    // hard links and not from the local list.
    ReplaceList(eChannel_Hard, std::move(hard));

    const TDesignCores design = CollectDesignCores();
    TLinks soft;
    InterfacePtr<IDeviceLink_Hard> defaultHost =
        !design.Hosts.empty()
            ? design.Hosts.front()
            : (FLinks[eChannel_Hard].empty() ? nullptr : As<IDeviceLink_Hard>(FLinks[eChannel_Hard][0]));
    for (int32_t n = 0;; ++n) {
        const QString name = read("SoftDeviceName", n);
        if (name.isEmpty()) break;
        const uint32_t id = static_cast<uint32_t>(AReader->ReadInteger(ASection, Numbered("DeviceID", n), 0));
        const bool designed = n < static_cast<int32_t>(design.Cores.size());
        const InterfacePtr<IKorvoCore> expected = designed ? design.Cores[size_t(n)] : nullptr;
        // No JTAG device is at hand here, so the saved name and IDCODE are matched instead. The
        // results are used as in ScanSoftChain, including the host carried on past the design's
        // end.
        const int32_t match = CoreMatchesDevice(name, id, expected);
        const InterfacePtr<IKorvoCore> matched =
            match == 1 || match == 2 ? expected : CreateInstrumentCore(name);
        if (designed) defaultHost = design.Hosts[size_t(n)];
        InterfacePtr<IDeviceLink_Internal> link(
            new TDeviceLink_Soft(this, name, defaultHost, expected, matched));
        if (match == 1) SetDeviceNameFromCore(InterfacePtr<IDeviceLink>(link.Get()), expected);
        soft.push_back(link);
    }
    ReplaceList(eChannel_Soft, std::move(soft));
    // Forced, but without reading the hardware again. On a connected JTAG port the soft links just
    // loaded give way to those of the chain; without a connection they stay. A virtual port gets
    // its soft links from the design here. In each case the soft match is brought up to date, and
    // the answer has the soft chain's bit set if its list was rebuilt.
    return ScanChains(TChannelSet{eChannel_Soft}, false, true, nullptr, 0).Bits();
}

} // namespace gatecraft
