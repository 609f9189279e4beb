/*
 * Keeps a list of device links per chain that follows what the cable's chains report.
 * RefreshChains scans the cable and hands each requested chain to RebuildChain, which compares ID
 * codes by position and replaces links only where they differ. The device counts and getters
 * answer from these lists without a scan, so they are as fresh as the last refresh. Links that
 * leave a list are detached first, since holders elsewhere may still keep them.
 */
#include "gatecraft/KorvoPort.h"

#include "gatecraft/DeviceLink.h"
#include "gatecraft/KorvoWorkbench.h"
#include "platform/Exception.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"

namespace gatecraft {

namespace {

// The name in the device description is preferred; the device's current name serves when there is
// no description or its name is empty.
QString DeviceNameOf(const InterfacePtr<IJTagDevice>& ADevice) {
    if (!ADevice) return QString();
    if (const InterfacePtr<IDeviceInformation> info = ADevice->GetDeviceInformation()) {
        const QString name = info->GetDeviceName();
        if (!name.isEmpty()) return name;
    }
    return ADevice->GetCurrentDeviceName();
}

constexpr TChannel cChannels[] = {eChannel_Board, eChannel_Hard, eChannel_Soft};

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

TKorvoPort::TKorvoPort(IKorvoWorkbench_Internal* AWorkbench, const InterfacePtr<IJtagPort>& AJtagPort,
                       TKorvoPortKind AKind, const QString& AUniqueId, const QString& ADescription)
    : FWorkbench(AWorkbench)
    , FJtagPort(AJtagPort.Get())
    , FKind(AKind)
    , FUniqueId(AUniqueId)
    , FDescription(ADescription) {
    // Texts passed by the caller win; the cable is asked only for the ones left empty.
    if (AJtagPort && FUniqueId.isEmpty()) FUniqueId = AJtagPort->GetUniqueId();
    if (AJtagPort && FDescription.isEmpty()) FDescription = AJtagPort->GetShortDescription();
}

TKorvoPort::~TKorvoPort() {
    for (TLinks& links : FLinks)
        DetachAll(links);
}

void TKorvoPort::DetachAll(TLinks& ALinks) {
    for (const auto& link : ALinks)
        link->Detach();
    ALinks.clear();
}

InterfacePtr<IJtagPort> TKorvoPort::GetJtagPort() {
    if (!FJtagPort || GetJTagPortIndex(FJtagPort) < 0) return nullptr;
    return InterfacePtr<IJtagPort>(FJtagPort);
}

QString TKorvoPort::GetUniqueId() {
    if (FKind == eKorvoPortKind_Virtual) return QStringLiteral("VIRTUALPORT");
    return FUniqueId;
}

QString TKorvoPort::GetShortDescription() {
    if (FKind == eKorvoPortKind_Virtual) return QStringLiteral("Virtual Device List");
    return FDescription.isEmpty() ? FUniqueId : FDescription;
}

InterfacePtr<IDeviceLink> TKorvoPort::Link(TChannel AChannel, int32_t AIndex) const {
    const TLinks& links = FLinks[AChannel];
    if (AIndex < 0 || AIndex >= static_cast<int32_t>(links.size()))
        throw EListError(QStringLiteral("Device index out of bounds (%1)").arg(AIndex));
    return InterfacePtr<IDeviceLink>(links[size_t(AIndex)].Get());
}

std::vector<InterfacePtr<IDeviceLink>> TKorvoPort::Processors() {
    std::vector<InterfacePtr<IDeviceLink>> result;
    // Hard devices come before soft ones, and GetProcessorDevice's index counts in this order. The
    // list is made anew at each call, so an index holds only until the chains change.
    QByteArray proc("PROC");
    for (TChannel channel : {eChannel_Hard, eChannel_Soft})
        for (const auto& link : FLinks[channel]) {
            const InterfacePtr<IKorvoDevice> device = link->GetKorvoDevice();
            if (device && device->KorvoDriver() && device->Supports(proc.data()))
                result.emplace_back(link.Get());
        }
    return result;
}

int32_t TKorvoPort::GetProcessorDeviceCount() {
    return static_cast<int32_t>(Processors().size());
}

InterfacePtr<IDeviceLink> TKorvoPort::GetProcessorDevice(int32_t Index) {
    const auto processors = Processors();
    if (Index < 0 || Index >= static_cast<int32_t>(processors.size()))
        throw EListError(QStringLiteral("Device index out of bounds (%1)").arg(Index));
    return processors[size_t(Index)];
}

void TKorvoPort::SetJtagPort(const InterfacePtr<IJtagPort>& AJtagPort, uint8_t AKind) {
    // The links belong to the old cable, so they go before the pointer changes. A nil port ends
    // here with ID and description kept, and an empty ID from the new cable does not overwrite the
    // known one.
    ClearAllDevices();
    FJtagPort = AJtagPort.Get();
    FKind = static_cast<TKorvoPortKind>(AKind);
    if (!AJtagPort) return;
    const QString id = AJtagPort->GetUniqueId();
    if (!id.isEmpty()) FUniqueId = id;
    FDescription = AJtagPort->GetShortDescription();
}

void TKorvoPort::SaveToOptions(const InterfacePtr<IOptionsWriter>& AWriter, const QString& ASection) {
    AWriter->WriteString(ASection, QStringLiteral("PortID"), GetUniqueId());
    AWriter->WriteString(ASection, QStringLiteral("Description"), GetShortDescription());
}

uint8_t TKorvoPort::LoadFromOptions(const InterfacePtr<IOptionsReader>& AReader, const QString& ASection) {
    // Only the description is read back; a missing entry keeps the present one, and the kind is
    // answered unchanged.
    FDescription = AReader->ReadString(ASection, QStringLiteral("Description"), FDescription);
    return FKind;
}

void TKorvoPort::ClearAllDevices() {
    for (TLinks& links : FLinks)
        DetachAll(links);
}

bool TKorvoPort::RebuildChain(TChannel AChannel, const InterfacePtr<IJTagChannel>& AJTagChannel) {
    TLinks& current = FLinks[AChannel];
    const int32_t count = AJTagChannel ? AJTagChannel->GetDeviceCount() : 0;
    std::vector<std::pair<uint32_t, InterfacePtr<IJTagDevice>>> found;
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IJTagDevice> device = AJTagChannel->GetDevice(i);
        // A position without a device counts as ID code 0, so it still takes its place and the
        // ones behind it keep their numbers.
        found.emplace_back(device ? device->GetIdCodeFromDevice() : 0, device);
    }
    bool same = found.size() == current.size();
    for (size_t i = 0; same && i < found.size(); ++i)
        same = current[i]->IdCode() == found[i].first;
    if (same) return false;
    TLinks rebuilt;
    // Matching is by position alone. With links A, B and a chain that now answers A, C, B, the
    // link of A is kept, new links are made for C and for B at its new position, and the old link
    // of B is detached.
    for (size_t i = 0; i < found.size(); ++i) {
        // A position that still shows the same device keeps its link (and its panels).
        if (i < current.size() && current[i]->IdCode() == found[i].first) {
            rebuilt.push_back(std::move(current[i]));
            continue;
        }
        rebuilt.emplace_back(new TDeviceLink(this, AChannel, static_cast<int32_t>(i), found[i].first,
                                             DeviceNameOf(found[i].second)));
    }
    // The kept links were moved out and are empty here, so only the dropped ones are detached.
    for (auto& link : current)
        if (link) link->Detach();
    current = std::move(rebuilt);
    return true;
}

TChannelSet TKorvoPort::RefreshChains(TChannelSet AChannels, bool AForce) {
    TChannelSet changed;
    if (FKind != eKorvoPortKind_Cable) return changed;
    const InterfacePtr<IJtagPort> jtagPort = GetJtagPort();
    // The steps stop at the first failure. A cable that is not found gives nil channels below,
    // which empties the requested chains and reports those that held links.
    const bool found = jtagPort && jtagPort->InitializeJTagPort() && jtagPort->Scan(AForce);
    if (found && FWorkbench) FWorkbench->SetConnected(true, false);
    for (TChannel channel : cChannels) {
        if (!AChannels.Contains(channel)) continue;
        if (RebuildChain(channel, found ? JTagChannelOf(jtagPort, channel) : nullptr))
            changed.Include(channel);
    }
    return changed;
}

} // namespace gatecraft
