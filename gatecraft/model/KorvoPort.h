// A JTAG port as the devices view models it: the cable (or none, for the virtual port and
// for a port restored from the options whose cable has not been found yet) and the device
// links of its board, hard and soft chains.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/GatecraftKorvoPort.h"

class IKorvoWorkbench_Internal;
class IDeviceLink_Internal;

// The port kinds GetPortKind answers.
enum TKorvoPortKind : uint8_t {
    eKorvoPortKind_Offline = 0,
    eKorvoPortKind_JTag = 1,
    eKorvoPortKind_Virtual = 2
};

// The flags of RefreshChains.
enum : uint8_t {
    // Rebuild every requested chain even when it looks unchanged, scan the cable in full,
    // and report every requested chain.
    cKorvoRefresh_Force = 1,
    // Scan the cable and rescan each requested chain before comparing.
    cKorvoRefresh_Rescan = 2,
    // Compare and rebuild the requested chains.
    cKorvoRefresh_ScanChains = 4,
    // Announce the chains that changed (cKorvoPortChainsChanged).
    cKorvoRefresh_Notify = 8
};

namespace gatecraft {

// The port's chain of that kind; nil without a port.
InterfacePtr<IJTagChannel> JTagChannelOf(const InterfacePtr<IJtagPort>& APort, TChannel AChannel);

class TKorvoPort : public TInterfacedObject<IKorvoPort_InternalImpl> {
public:
    // A JTAG port or the virtual port (AJtagPort may be nil). AWorkbench owns the port and
    // is not counted; may be null.
    TKorvoPort(IKorvoWorkbench_Internal* AWorkbench, const InterfacePtr<IJtagPort>& AJtagPort,
               TKorvoPortKind AKind);
    // A port remembered without its cable.
    TKorvoPort(IKorvoWorkbench_Internal* AWorkbench, const QString& AUniqueId, const QString& ADescription,
               TKorvoPortKind AKind);
    ~TKorvoPort() override;

    // The JTAG port only while the JTAG library still lists it, so a cable that went
    // away is never reached through a stale pointer.
    InterfacePtr<IJtagPort> GetJtagPort() override;
    QString GetUniqueId() override { return FUniqueId; }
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

    bool CheckConnection(bool AShowMessages) override;
    TChannelSet RefreshChains(TChannelSet AChains, uint8_t AFlags, int32_t AStartIndex,
                              const InterfacePtr<IKorvoPort>& ASourcePort) override;
    TChannelSet ScanChains(TChannelSet AChains, bool ARescan, bool AForce,
                           const InterfacePtr<IKorvoPort>& ASourcePort, int32_t AStartIndex) override;
    void ClearAllDevices() override;
    void ClearDevices(TChannel AChain) override;
    void AddBoardDevice(const InterfacePtr<IDeviceLink_Internal>& ALink) override;
    void AddHardDevice(const InterfacePtr<IDeviceLink_Internal>& ALink) override;
    void AddSoftDevice(const InterfacePtr<IDeviceLink_Internal>& ALink) override;
    void DeleteBoardDevice(int32_t AIndex) override { Delete(eChannel_Board, AIndex); }
    void DeleteHardDevice(int32_t AIndex) override { Delete(eChannel_Hard, AIndex); }
    void DeleteSoftDevice(int32_t AIndex) override { Delete(eChannel_Soft, AIndex); }
    bool GetSoftDevicesMatchDesign() override { return FSoftDevicesMatchDesign; }
    QString GetSoftChainDifferences() override { return FSoftChainDifferences; }
    bool HoldsJtagPort(const IJtagPort* AJtagPort) override { return AJtagPort && AJtagPort == FJtagPort; }
    IKorvoWorkbench_Internal* GetWorkbench() override { return FWorkbench; }
    int32_t IndexOfDevice(TChannel AChain, const IDeviceLink* ALink) override;

    bool Busy() const { return FBusy; }

private:
    using TLinks = std::vector<InterfacePtr<IDeviceLink_Internal>>;
    struct TDesignCores;

    int32_t Count(TChannel AChannel) const { return static_cast<int32_t>(FLinks[AChannel].size()); }
    InterfacePtr<IDeviceLink> Link(TChannel AChannel, int32_t AIndex) const;
    void Delete(TChannel AChannel, int32_t AIndex);
    std::vector<InterfacePtr<IDeviceLink>> Processors();
    bool Live();
    void SuspendPolling();
    void ResumePolling();
    bool ScanJtagPort(bool AForce);
    // The live JTAG port's chain of that kind after an answer from the port; nil otherwise.
    InterfacePtr<IJTagChannel> ConnectedChannel(TChannel AChannel, bool ARescan);
    bool ChainDiffers(const InterfacePtr<IJTagChannel>& AChannel, const TLinks& ALinks);
    void ReplaceList(TChannel AChannel, TLinks ALinks);
    bool ScanBoardChain(bool ARescan, bool AForce);
    bool ScanHardChain(bool ARescan, bool AForce, const InterfacePtr<IKorvoPort>& ASourcePort,
                       int32_t AStartIndex);
    bool ScanSoftChain(bool ARescan, bool AForce);
    bool BuildVirtualSoftDevices(bool AForce);
    TDesignCores CollectDesignCores();
    void UpdateSoftMatch();
    // One line per soft device the design does not put where it is, and per core past the chain.
    QString SoftChainDifferences(const TDesignCores& ADesign);
    TChannelSet UpdateDeviceStates(TChannelSet AChains);
    InterfacePtr<IProjectLink> FindProjectLinkForPath(const QString& AProjectPath);
    void RememberPort();

    IKorvoWorkbench_Internal* FWorkbench;
    // Not counted: the JTAG library owns its ports. Only compared, or used after
    // GetJtagPort has found it listed.
    IJtagPort* FJtagPort = nullptr;
    TKorvoPortKind FKind = eKorvoPortKind_Offline;
    QString FUniqueId;
    QString FDescription;
    TLinks FLinks[3];
    bool FSoftDevicesMatchDesign = true;
    QString FSoftChainDifferences;
    bool FBusy = false;
};

} // namespace gatecraft
