// The devices view's commands: everything the user can do to boards, devices and build flows,
// reached through the processes "Configure", "DeviceAction", "RunDiagnostic", "FlowAction",
// "BrowsePhysicalDevices", "ProgramFirmware" and "ShowDevicesView" and their state queries,
// and directly by the devices-view window for double-clicks and popup menus.
//
// A command works on the selection of the devices view that registered itself as the
// context, else on the workbench's whole model. Index conventions of the parameters:
// "Index" is 1-based for DeviceAction and 0-based for Configure; "ConfigIndex",
// "TopicalIndex" and "IDIndex" are 1-based positions in the executor's lists; "TargetIndex"
// is 0-based.
#pragma once

#include <cstdint>
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"
#include "platform/StringList.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

class IKorvoWorkbenchContext;
class IKorvoWorkbench_Internal;
class IKorvoPort_Internal;
class TCommandLauncher;
class TCustomWndProcObject;
class TMessageEvent;
class QObject;

namespace gatecraft {

// Posted to the executor's message window to show (second parameter 0) or hide (1) the
// custom instrument whose identifier byte is the first parameter.
constexpr uint32_t cCustomInstrumentMessage = 1025;

// The answer of a state query. Starts as the command launcher presets it.
struct TWorkbenchCommandState {
    bool Enabled = true;
    bool Checked = false;
    bool Visible = true;
    QString Caption;
};

// What the commands ask of the devices-view window and the instrument holder forms: the
// window implements it and registers itself with SetCommandsTarget.
class IDevicesViewCommandsTarget {
public:
    virtual ~IDevicesViewCommandsTarget() = default;
    // The instrument holder shows or hides the instrument of a soft or board link.
    virtual void ShowInstrument(const InterfacePtr<IDeviceLink>& ALink) = 0;
    virtual void HideInstrument(const InterfacePtr<IDeviceLink>& ALink) = 0;
    // The physical-device holder shows a hard link.
    virtual void ShowPhysicalDevice(const InterfacePtr<IDeviceLink>& ALink) = 0;
};

// Device names offered for switching a hard device: sorted without regard to case and
// without repeats, the generic devices' names ahead of every other.
class TDevicesStringList : public TStringList {
public:
    TDevicesStringList();
    int CompareStrings(const QString& s1, const QString& s2) const override;
};

// "GenericDevice", "GenericARM7Device" or "GenericARM920TDevice", letter case ignored.
bool IsGenericDeviceName(const QString& AName);

// The settings "WebAddresses" of the Gatecraft options that VendorToolSupport,
// VendorDeviceSupport and TessaplexUpdates open, with their defaults.
QString ConfigureWebAddress(int32_t AConfigureAction);

class TKorvoWorkbenchCommandsExecutor {
public:
    TKorvoWorkbenchCommandsExecutor();
    ~TKorvoWorkbenchCommandsExecutor();
    TKorvoWorkbenchCommandsExecutor(const TKorvoWorkbenchCommandsExecutor&) = delete;
    TKorvoWorkbenchCommandsExecutor& operator=(const TKorvoWorkbenchCommandsExecutor&) = delete;

    // The hidden window that hears cCustomInstrumentMessage; other messages keep their
    // default handling.
    QObject* GetMessageWindowHandle() const;
    // Context and target are not counted: their owner clears them before it goes.
    void SetContext(IKorvoWorkbenchContext* AContext) { FContext = AContext; }
    IKorvoWorkbenchContext* GetContext() const { return FContext; }
    void SetCommandsTarget(IDevicesViewCommandsTarget* ATarget) { FTarget = ATarget; }
    IDevicesViewCommandsTarget* GetCommandsTarget() const { return FTarget; }

    void ShowDevicesView(const QString& AParameters);
    void GetShowDevicesViewState(const QString& AParameters, TWorkbenchCommandState& AState);
    void Configure(const QString& AParameters);
    void GetConfigureState(const QString& AParameters, TWorkbenchCommandState& AState);
    void DeviceAction(const QString& AParameters);
    void GetDeviceActionState(const QString& AParameters, TWorkbenchCommandState& AState);
    void RunDiagnostic(const QString& AParameters);
    void GetRunDiagnosticState(const QString& AParameters, TWorkbenchCommandState& AState);
    void FlowAction(const QString& AParameters);
    // The hard device a flow action names by "Index", else the focused one.
    InterfacePtr<IDeviceLink> FlowActionLink(const QString& AParameters);
    void GetFlowActionState(const QString& AParameters, TWorkbenchCommandState& AState);
    void BrowsePhysicalDevices(const QString& AParameters);
    void ProgramFirmware(const QString& AFileName, const InterfacePtr<IKorvoPort>& APort);
    void InvalidateDeviceLists();
    // Compile when out of date (rebuild with ARebuild, neither with ADownloadOnly), then
    // download; cKorvoFPGAProgrammed follows a successful download.
    void RunHardDeviceFlow(const InterfacePtr<IDeviceLink>& ALink, bool ARebuild, bool ADownloadOnly);
    // One stage of the link's flows (its children too with ARunAll), framed as a whole run.
    void RunHardDeviceFlowStage(const InterfacePtr<IDeviceLink>& ALink,
                                const InterfacePtr<IProcessFlow>& AStage, bool ARunAll);
    // Compiles the embedded project of the soft link's core, then refreshes its host.
    void CompileSoftDeviceProgram(const InterfacePtr<IDeviceLink>& ALink);
    void DownloadSoftDeviceProgram(const InterfacePtr<IDeviceLink>& ALink);
    void AddHardDeviceCopyToVirtualPort(const InterfacePtr<IDeviceLink>& ALink);

    // The actions on one link, also used by the panels.
    void SoftDeviceAction(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction, const QString& AText);
    void HardDeviceAction(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction, const QString& AText);
    void BoardDeviceAction(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction,
                           const QString& AText);

    // The lists "ConfigIndex" and "TopicalIndex" count in, rebuilt when stale.
    QStringList ConfigurationDeviceList();
    QStringList TopicalDeviceList();
    // The lists "IDIndex" and "ConfigIndex" count in when the current hard device is switched.
    QStringList SameIdDeviceList();
    QStringList SameIdConfigurationList();
    // The names SwitchSoftDevices offers for the current soft device ("IDIndex" counts in it).
    QStringList SoftDeviceCandidates();

private:
    IKorvoWorkbench_Internal* Workbench() const;
    InterfacePtr<IDeviceLink> FindLink(TKorvoActionTarget ATarget, int32_t AIndex);
    InterfacePtr<IKorvoPort_Internal> FindVirtualPort();
    void RebuildConfigurationLists();
    void AddHardDevice(const QString& AParameters);
    void AddVirtualHardLink(const InterfacePtr<IKorvoPort_Internal>& APort, const QString& AName,
                            const InterfacePtr<IProjectLink>& AProjectLink, const QString& AConfiguration);
    void RemoveCurrentHardDevice(const QString& AParameters);
    void ChangeDevice(const QString& AParameters);
    void RebuildSwitchLists();
    void EditVirtualPortDevices();
    void SwitchDevices(const QString& AParameters);
    void SwitchSoftDevices(const QString& AParameters);
    void SwitchDevicesState(const QString& AParameters, TWorkbenchCommandState& AState);
    // The device list of the chain of that kind on every port that answers.
    void ListChainDevices(TChannel AKind);
    void ShowParallelPortDebugger();
    void StartDebug(const InterfacePtr<IDeviceLink>& ALink);
    void EndDebug(const InterfacePtr<IDeviceLink>& ALink);
    void WriteToFlash(const InterfacePtr<IDeviceLink>& ALink);
    void HandleMessage(TMessageEvent& AMessage, bool& AHandled);
    void HardDeviceActionState(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction,
                               const QString& AParameters, TWorkbenchCommandState& AState);
    void BoardDeviceActionState(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction,
                                const QString& AParameters, TWorkbenchCommandState& AState);
    // The full paths of the workspace's FPGA projects, which "ConfigIndex" of the board
    // action ConfigureFpgaProject counts in; rebuilt when stale.
    QStringList FpgaProjectList();
    void ConfigureFpgaProject(const InterfacePtr<IKorvoDevice>& ADevice, const QString& AText);
    // The programming routines of a hard link, each framed by an update that ends with the
    // link's chains rescanned and the link refreshed.
    void ProgramHardDevice(const InterfacePtr<IDeviceLink>& ALink, TKorvoAction AAction,
                           const QString& AText);
    QString FlashFileName(const InterfacePtr<IDeviceLink>& ALink);
    // The actions soft and hard links share; AShow shows the link in its holder form.
    using TShowLink = void (IDevicesViewCommandsTarget::*)(const InterfacePtr<IDeviceLink>&);
    void SharedDeviceAction(const InterfacePtr<IDeviceLink>& ALink, const InterfacePtr<IKorvoDevice>& ADevice,
                            TKorvoAction AAction, const QString& AText, TShowLink AShow);
    // The single-device flow action: compile or rebuild, then download when that succeeded.
    void RunHardDeviceFlowAction(const InterfacePtr<IDeviceLink>& ALink, bool ACompile, bool ADownload,
                                 bool ARebuild);

    IKorvoWorkbenchContext* FContext = nullptr;
    IDevicesViewCommandsTarget* FTarget = nullptr;
    QStringList FTopicalDevices;
    QStringList FConfigurationDevices;
    bool FConfigurationListsStale = true;
    TDevicesStringList FSameIdDevices;
    QStringList FSameIdConfigurations;
    bool FSwitchListsStale = true;
    QStringList FFpgaProjects;
    bool FFpgaProjectListStale = true;
    std::unique_ptr<TCustomWndProcObject> FMessageWindow;
};

// The one executor of the devices view; it acts on the unit's workbench.
TKorvoWorkbenchCommandsExecutor& KorvoWorkbenchCommands();

// Registers the processes and their state queries with the server module's launcher.
void RegisterWorkbenchCommands(TCommandLauncher& ALauncher);

// The parameter text of the debugger's start and end: the device's unique id and the
// embedded project's path, which the receiver looks up (no object addresses in text).
QString DebugStartParameters(const InterfacePtr<IDeviceLink>& ALink, const InterfacePtr<IProject>& AProject);
QString DebugEndParameters(const InterfacePtr<IDeviceLink>& ALink);

} // namespace gatecraft
