// The devices view's workbench: the JTAG ports and their devices, going live, scanning and
// polling the cables, and the Korvo notifications that tell the system what changed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "gatecraft/model/KorvoPort.h"
#include "platform/Interfaces.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/GatecraftKorvoWorkbench.h"
#include "rtl/idl/GatecraftWorkbenchServices.h"

class QTimer;
class IKorvoWorkbenchPreferences_Internal;
class IKorvoWorkbenchLastStateManager;
class IProcessFlowRunner_Internal;
class IServerModule;

namespace gatecraft {

class TFirmwareUpdateManager;

// The JTAG library as the workbench scans it by default: Chainwarden's ports.
std::unique_ptr<IKorvoPortSource> MakeChainwardenPortSource();

// What the workbench needs of the preferences object it creates, so tests can hand in
// one of their own.
using TPreferencesFactory =
    std::function<InterfacePtr<IKorvoWorkbenchPreferences_Internal>(IKorvoWorkbenchServices*)>;

class TKorvoWorkbench : public TInterfacedObject<IKorvoWorkbench_InternalImpl, INotificationHandlerImpl,
                                                 IKorvoWorkbenchServices> {
public:
    explicit TKorvoWorkbench(std::unique_ptr<IKorvoPortSource> APorts = nullptr,
                             TPreferencesFactory APreferences = nullptr);
    ~TKorvoWorkbench() override;

    // IKorvoWorkbench
    LongBool GetIsConnected() override { return FConnected ? -1 : 0; }
    int32_t GetKorvoPortCount() override;
    InterfacePtr<IKorvoPort> GetKorvoPort(int32_t AIndex) override;
    int32_t GetProjectLinkCount() override { return static_cast<int32_t>(FProjectLinks.size()); }
    InterfacePtr<IProjectLink> GetProjectLink(int32_t AIndex) override;
    int32_t GetPCBProjectLinkCount() override { return static_cast<int32_t>(FPCBProjectLinks.size()); }
    InterfacePtr<IPCBProjectLink> GetPCBProjectLink(int32_t AIndex) override;
    InterfacePtr<IDeviceLink> GetSoftDeviceFromDeviceId(const QString& AnId) override;
    InterfacePtr<IDeviceLink> GetProcessorDeviceFromDeviceId(const QString& AnId) override;
    InterfacePtr<IProcessFlowRunner> ProcessFlowRunner() override;
    InterfacePtr<IKorvoWorkbenchPreferences> Preferences() override;
    // Makes the memory and clock-manager cores of the project's configuration with the core
    // generator, outside the device flows; each step and each core's result is said in the
    // Output panel, a failure also in the Messages panel.
    void SynthesizeCoresForProject(const InterfacePtr<IAbstractVHDLProject>& AProject,
                                   const QString& AConfiguration) override;
    // The core of that designator in the project's link; nil when the project has no link.
    InterfacePtr<IKorvoCore> GetCoreFromDesignator(const QString& ADesignator,
                                                   const InterfacePtr<IProject>& AProject) override;
    InterfacePtr<IKorvoCore> GetCoreFromDevice(const InterfacePtr<IKorvoDevice>& ADevice) override;
    InterfacePtr<IProject> GetProjectFromDevice(const InterfacePtr<IKorvoDevice>& ADevice) override;
    void Initialize() override;
    void LoadGeneralOptions() override;
    void SaveGeneralOptions() override;

    // INotificationHandler
    void HandleNotification(const InterfacePtr<INotification>& ANotification) override {
        HandleKorvoWorkbenchNotification(ANotification);
    }

    // IKorvoWorkbench_Internal
    void ScanPorts(bool AFull) override;
    void RefreshHardDevice(const InterfacePtr<IDeviceLink>& ALink, bool AForce) override;
    void RefreshPortHardDevices(const InterfacePtr<IKorvoPort>& APort, bool AForce) override;
    void RefreshAllHardDevices(bool AForce) override;
    int32_t GetConnectionState() override;
    bool GetScanConnected() override { return FConnecting ? FPendingConnected : FConnected; }
    void SetConnected(bool AValue, bool AForce) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void PollIfDue() override;
    void UpdatePollTimer() override;
    int32_t IndexOfKorvoPort(const InterfacePtr<IKorvoPort>& APort) override;
    int32_t GetBoardDeviceCount() override { return DeviceCount(eChannel_Board); }
    InterfacePtr<IDeviceLink> GetBoardDevice(int32_t AIndex) override {
        return Device(eChannel_Board, AIndex);
    }
    int32_t GetHardDeviceCount() override { return DeviceCount(eChannel_Hard); }
    InterfacePtr<IDeviceLink> GetHardDevice(int32_t AIndex) override { return Device(eChannel_Hard, AIndex); }
    int32_t GetSoftDeviceCount() override { return DeviceCount(eChannel_Soft); }
    InterfacePtr<IDeviceLink> GetSoftDevice(int32_t AIndex) override { return Device(eChannel_Soft, AIndex); }
    int32_t GetProcessorDeviceCount() override { return DeviceCount(cProcessors); }
    InterfacePtr<IDeviceLink> GetProcessorDevice(int32_t AIndex) override {
        return Device(cProcessors, AIndex);
    }
    void SendKorvoNotification(const InterfacePtr<IKorvoNotification>& ANotification) override;
    void HandleKorvoWorkbenchNotification(const InterfacePtr<INotification>& ANotification) override;
    void NotifyPortChainsChanged(const InterfacePtr<IKorvoPort>& APort, TChannelSet AChannels) override;
    void BeginIgnoreDocumentEvents() override { ++FIgnoreDocumentEvents; }
    void EndIgnoreDocumentEvents() override {
        if (FIgnoreDocumentEvents > 0) --FIgnoreDocumentEvents;
    }
    void BeginIgnoreCompileEvents() override { ++FIgnoreCompileEvents; }
    void EndIgnoreCompileEvents() override {
        if (FIgnoreCompileEvents > 0) --FIgnoreCompileEvents;
    }
    void ReleaseSoftDevices() override;
    void CheckSoftDeviceResources(const InterfacePtr<IKorvoPort>& APort, bool ANotify) override;
    InterfacePtr<IKorvoPort_Internal> FindKorvoPort(const QString& AUniqueId) override;
    int32_t GetRecentDeviceCount() override { return static_cast<int32_t>(FRecentDevices.size()); }
    QString GetRecentDevice(int32_t AIndex) override;
    void AddRecentDevice(const QString& AName) override;
    InterfacePtr<IKorvoWorkbenchLastStateManager> GetLastStateManager() override;
    void SavePorts() override;
    // The ports' sections; AEvenUnchanged writes them when the same ports were written before.
    void WritePorts(bool AEvenUnchanged);
    void IncreaseScanDepth() override { ++FScanDepth; }
    void DecreaseScanDepth() override {
        if (FScanDepth > 0) --FScanDepth;
    }
    void AddProjectLink(const InterfacePtr<IProjectLink>& ALink) override;
    void RemoveProjectLink(const InterfacePtr<IProjectLink>& ALink) override;
    void AddPCBProjectLink(const InterfacePtr<IPCBProjectLink>& ALink) override;
    void RemovePCBProjectLink(const InterfacePtr<IPCBProjectLink>& ALink) override;
    bool FindProjectLinkForDevice(const QString& ADeviceName, int32_t AMode,
                                  InterfacePtr<IProjectLink>& AProjectLink, QString& AConfiguration) override;
    void PrepareMessagesForRun() override;
    bool IsFirmwareUpdateOffered(const InterfacePtr<IKorvoDevice>& ADevice) override;
    void UpdateFirmwareNow(const InterfacePtr<IKorvoDevice>& ADevice) override;
    void ToggleFirmwareAutoUpdate(const InterfacePtr<IKorvoDevice>& ADevice) override;
    bool GetFirmwareAutoUpdate(const InterfacePtr<IKorvoDevice>& ADevice) override;
    bool CanUpdateFirmware(const InterfacePtr<IKorvoDevice>& ADevice) override;
    void StopAllFlows() override;
    bool FlowStopRequested() override { return FFlowStopRequested; }
    void FlowRunStarting() override { FFlowStopRequested = false; }
    // The first project link of that very project; nil when none.
    InterfacePtr<IProjectLink> FindProjectLink(const InterfacePtr<IProject>& AProject);

    // IKorvoWorkbenchServices
    void StoreConfiguration(const QString& AName, const QString& AValue) override;
    QString GetDefaultViewParameters(const QString& AFileName) override;
    void BeforeLiveChange() override;
    void AfterLiveChange() override;
    bool AnyHardDeviceFlowsRunning() override;
    void FirmwarePreferencesChanged() override;
    IKorvoWorkbenchPreferences_Internal* GetPreferences_Internal() override { return FPreferences.Get(); }

    // The timer's event: marks a poll due.
    void PollWorkbench();
    bool PollDue() const { return FPollDue; }
    bool PollTimerActive() const;
    // The real-port list, restored ports without cables included.
    int32_t RealPortCount() const { return static_cast<int32_t>(FPorts.size()); }
    // Whether the JTAG library was found missing (reported once).
    bool JTagLibraryMissing() const { return FJTagLibraryMissing; }
    // The board controllers' automatic firmware update, owned.
    TFirmwareUpdateManager& FirmwareUpdates() { return *FFirmwareUpdates; }
    // Tests hand in a manager over boards of their own.
    void SetFirmwareUpdates(std::unique_ptr<TFirmwareUpdateManager> AManager);
    void SetBeforeSoftDevicesReleased(std::function<void()> AHandler) override;

private:
    static constexpr int cProcessors = 3;
    bool Live();
    // The visible ports: the virtual port, then the real ports when live.
    std::vector<InterfacePtr<IKorvoPort_Internal>> VisiblePorts();
    int32_t DeviceCount(int AKind);
    InterfacePtr<IDeviceLink> Device(int AKind, int32_t AIndex);
    std::vector<InterfacePtr<IDeviceLink>> AllDevices(int AKind);
    std::vector<TChannelSet> ScanAndUpdateChains(bool AFull);
    // Off line, the last known hard devices of the real ports stay visible on the virtual port.
    void CopyLastHardDevicesToVirtualPort();
    bool RebuildPortList();
    void Notify(int32_t ACode);
    InterfacePtr<IOptionsReader> OptionsReader(const QString& AFileName = QString());
    InterfacePtr<IOptionsWriter> OptionsWriter();
    void LoadStoredConfigurations();
    void SaveStoredConfigurations();
    void LoadPorts();
    // Re-evaluates the boards for firmware updates, then tells the system which firmware
    // each board controller of the real ports runs.
    void BroadcastBoardFirmwareVersions();
    // Hands a custom instrument's show or hide request to the command object's window.
    void PostInstrumentAction(const InterfacePtr<INotification>& ANotification);
    // After an FPGA was programmed: the soft devices of its port (all ports when the
    // notification names no link of ours) let their panels and resources go and are
    // looked for again.
    void FPGAProgrammed(const InterfacePtr<INotification>& ANotification);
    // The visible port holding that hard link; nil when none does.
    InterfacePtr<IKorvoPort> PortOfHardLink(const IDeviceLink* ALink);
    void ReleasePortSoftDevices(const InterfacePtr<IKorvoPort>& APort);
    // Opens, as a double click would, the panel of every custom instrument of the port that
    // asks to be shown at start, when the preference says so.
    void ShowAutoCustomInstruments(const InterfacePtr<IKorvoPort>& APort);
    // The workspace opening, renaming, changing or closing an FPGA or embedded project: its
    // project link is made, moved or dropped and the hard devices follow it. A board project
    // gets or loses its PCB project link, whose FPGA components the cores tree lists.
    void CountLastMessageAsFlowError();
    void HandleDocumentEvent(const InterfacePtr<IDocumentNotification>& ANotification);
    void AddProjectLinkForProject(const InterfacePtr<IProject>& AProject, bool ALoadCores);
    InterfacePtr<IPCBProjectLink> FindPCBProjectLink(const InterfacePtr<IProject>& AProject);
    void AddPCBProjectLinkForProject(const InterfacePtr<IProject>& AProject);
    void RemovePCBProjectLinkForProject(const InterfacePtr<IProject>& AProject);
    void RemoveProjectLinkForProject(const InterfacePtr<IProject>& AProject);
    // The workspace compiled a project: an FPGA project's cores are read again and its soft
    // devices matched against them, a board's FPGA components read again.
    void ProjectCompiled(const InterfacePtr<IProject>& AProject, bool AFpga, bool ABoard);
    // The workspace renamed a project: its links and the PCB project links that held the
    // old file name take the new one.
    void ProjectRenamed(const InterfacePtr<IProject>& AProject, const QString& AOldFileName, bool AFpga,
                        bool ABoard);
    // The project's options changed: its devices are linked again to what fits now.
    void ProjectChanged(const InterfacePtr<IProject>& AProject);
    enum class TRelinkMode { Compiled, NameChanged, ProjectChanged };
    // Reads the FPGA project's cores again and brings its hard devices and the ports' chains
    // in step with them; whether the cores or any port's chains changed.
    bool RelinkProject(const InterfacePtr<IProject>& AProject, TRelinkMode AMode);
    void NotifyProjectCoreTreeChanged();

    std::unique_ptr<IKorvoPortSource> FPortSource;
    InterfacePtr<IProcessFlowRunner> FFlowRunner;
    InterfacePtr<IKorvoWorkbenchPreferences_Internal> FPreferences;
    InterfacePtr<IKorvoWorkbenchLastStateManager> FLastStateManager;
    InterfacePtr<IKorvoPort_Internal> FVirtualPort;
    std::vector<InterfacePtr<IKorvoPort_Internal>> FPorts;
    QStringList FStoredConfigurations; // Name=Value, names without regard to case
    QStringList FRecentDevices;
    std::vector<InterfacePtr<IProjectLink>> FProjectLinks;
    std::vector<InterfacePtr<IPCBProjectLink>> FPCBProjectLinks;
    int32_t FScanDepth = 0;
    bool FCheckUSBDriver = true;
    bool FWasLiveAtShutdown = true;
    int32_t FUpdateCount = 0;
    int32_t FIgnoreDocumentEvents = 0;
    int32_t FIgnoreCompileEvents = 0;
    std::unique_ptr<QTimer> FPollTimer;
    bool FPollDue = false;
    bool FConnected = false;
    bool FConnecting = false;
    bool FPendingConnected = false;
    bool FHandlingNotification = false;
    bool FScanning = false;
    int32_t FPortRebuildCount = 0;
    bool FLiveChange = false;
    bool FNotifyingChains = false;
    bool FStartupComplete = false;
    bool FJTagLibraryMissing = false;
    bool FFlowStopRequested = false;
    QStringList FSavedPorts;   // what the options hold of the ports, to write only on a change
    bool FPortsLoaded = false; // the ports were read from the options
    std::unique_ptr<TFirmwareUpdateManager> FFirmwareUpdates;
    std::function<void()> FBeforeSoftDevicesReleased;
};

// The unit's workbench: ensure makes it when there is none, start also initialises it,
// release lets it go (the last reference frees it and writes its options).
InterfacePtr<IKorvoWorkbench_Internal> KorvoWorkbench();
InterfacePtr<IKorvoWorkbench_Internal> EnsureKorvoWorkbench();
void StartKorvoWorkbench();
void ReleaseKorvoWorkbench();
// Replaces the unit's workbench (tests hand in one with their own port source).
void SetKorvoWorkbench(const InterfacePtr<IKorvoWorkbench_Internal>& AWorkbench);
// The module that module-only Korvo notifications go to; not counted (the module clears it
// when it goes).
void SetGatecraftModule(IServerModule* AModule);

} // namespace gatecraft
