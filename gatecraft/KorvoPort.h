// A JTAG port as the devices view models it: the cable (or none, for the virtual port and
// for a port restored from the options whose cable has not been found yet) and the device
// links of its board, hard and soft chains.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/device/Rt_KorvoWorkspace.h"

class IKorvoWorkbench_Internal;

// The port kinds GetPortKind answers.
enum TKorvoPortKind : uint8_t {
    eKorvoPortKind_Restored = 0,
    eKorvoPortKind_Cable = 1,
    eKorvoPortKind_Virtual = 2
};

// The port as the devices view's units use it. Plain calls.
class IKorvoPort_Internal : public IKorvoPortImpl {
public:
    static constexpr TGUID IID = TGUID::Parse("{5B0C8E3D-2F6A-4C71-9E14-7A3D9B2C6E51}");
    using Interface = IKorvoPort_Internal;
    using Parent = IKorvoPort;
    static constexpr bool IsReferenceCounted = true;

    // Scans the cable and brings the links of AChannels in step with what the chains
    // hold; a position that shows the same device keeps its link. Answers the chains
    // whose links changed. AForce asks the cable for a full scan. Nothing for a port
    // without a cable.
    virtual TChannelSet RefreshChains(TChannelSet AChannels, bool AForce) = 0;
    // Drops every link of every chain.
    virtual void ClearAllDevices() = 0;
    // Whether this port object stands for that very JTAG port (compared, never called).
    virtual bool HoldsJtagPort(const IJtagPort* AJtagPort) const = 0;

protected:
    ~IKorvoPort_Internal() = default;
};

namespace gatecraft {

// The port's chain of that kind; nil without a port.
InterfacePtr<IJTagChannel> JTagChannelOf(const InterfacePtr<IJtagPort>& APort, TChannel AChannel);

class TDeviceLink;

class TKorvoPort : public TInterfacedObject<IKorvoPort_Internal> {
public:
    // AWorkbench owns the port and is not counted (it hears of boards found); may be null.
    TKorvoPort(IKorvoWorkbench_Internal* AWorkbench, const InterfacePtr<IJtagPort>& AJtagPort,
               TKorvoPortKind AKind, const QString& AUniqueId = QString(),
               const QString& ADescription = QString());
    ~TKorvoPort() override;

    // The JTAG port only while the JTAG library still lists it, so a cable that went
    // away is never reached through a stale pointer.
    InterfacePtr<IJtagPort> GetJtagPort() override;
    QString GetUniqueId() override;
    QString GetShortDescription() override;
    int32_t GetBoardDeviceCount() override { return Count(eChannel_Board); }
    int32_t GetHardDeviceCount() override { return Count(eChannel_Hard); }
    int32_t GetSoftDeviceCount() override { return Count(eChannel_Soft); }
    int32_t GetProcessorDeviceCount() override;
    InterfacePtr<IDeviceLink> GetBoardDevice(int32_t Index) override { return Link(eChannel_Board, Index); }
    InterfacePtr<IDeviceLink> GetHardDevice(int32_t Index) override { return Link(eChannel_Hard, Index); }
    InterfacePtr<IDeviceLink> GetSoftDevice(int32_t Index) override { return Link(eChannel_Soft, Index); }
    InterfacePtr<IDeviceLink> GetProcessorDevice(int32_t Index) override;
    uint8_t GetPortKind() override { return FKind; }
    void SetJtagPort(const InterfacePtr<IJtagPort>& AJtagPort, uint8_t AKind) override;
    void SaveToOptions(const InterfacePtr<IOptionsWriter>& AWriter, const QString& ASection) override;
    uint8_t LoadFromOptions(const InterfacePtr<IOptionsReader>& AReader, const QString& ASection) override;

    TChannelSet RefreshChains(TChannelSet AChannels, bool AForce) override;
    void ClearAllDevices() override;
    bool HoldsJtagPort(const IJtagPort* AJtagPort) const override {
        return AJtagPort && AJtagPort == FJtagPort;
    }

private:
    using TLinks = std::vector<InterfacePtr<TDeviceLink>>;
    int32_t Count(TChannel AChannel) const { return static_cast<int32_t>(FLinks[AChannel].size()); }
    InterfacePtr<IDeviceLink> Link(TChannel AChannel, int32_t AIndex) const;
    std::vector<InterfacePtr<IDeviceLink>> Processors();
    // The links for what AJTagChannel holds now; true when they differ from the current.
    bool RebuildChain(TChannel AChannel, const InterfacePtr<IJTagChannel>& AJTagChannel);
    static void DetachAll(TLinks& ALinks);

    IKorvoWorkbench_Internal* FWorkbench;
    // Not counted: the JTAG library owns its ports. Only compared, or used after
    // GetJtagPort has found it listed.
    IJtagPort* FJtagPort = nullptr;
    TKorvoPortKind FKind;
    QString FUniqueId;
    QString FDescription;
    TLinks FLinks[3];
};

} // namespace gatecraft
