// The devices view's window: one column per visible port with its board controllers, hard
// devices and soft devices, a top bar with the connection status and the "Live" box, and
// the tree of the embedded cores of all FPGA projects. It owns the choice of visible ports
// (a view state of "PortID" and "Description") and the current port and devices.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTreeWidget>
#include <QWidget>

#include "gatecraft/commands/WorkbenchCommands.h"
#include "gatecraft/forms/FlowControls.h"
#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/KorvoPort.h"
#include "gatecraft/model/KorvoWorkspaceDocument.h"

class TScrollBoxWrapper;
class TXPLabel;

namespace gatecraft {

class TKorvoPortPanel;

struct TPortSettings {
    QString PortId;
    bool Visible = true;
};

struct TKorvoPortGroupEntry {
    int Count = 0;
    QString PortID;
    QString Description;
    TKorvoPortKind Kind = eKorvoPortKind_Offline;
};

class TKorvoWorkbenchForm : public QWidget,
                            public TNonRefCountedObject<IKorvoDevicesViewWindow, IFlowControlsHost> {
public:
    // What the window asks of the workbench commands.
    enum TCommand {
        eCommand_DeviceAction,                   // parameter: the device-action string
        eCommand_ShowMenu,                       // parameter: the menu name
        eCommand_CompileSoftDeviceProgram,       // the current soft device
        eCommand_DownloadSoftDeviceProgram,      // the current soft device
        eCommand_AddHardDeviceCopyToVirtualPort, // DraggedDevice(); parameter: its name
        eCommand_RunProcess,                     // a menu entry: "Gatecraft:<process>|<parameters>"
    };
    using TCommandHandler = std::function<void(TCommand, const QString&)>;
    // Where commands go; none set: they are dropped. The first window routes them to the
    // workbench commands unless a handler is already set.
    static TCommandHandler SetCommandHandler(TCommandHandler AHandler);
    // Carries a window command out with the workbench commands.
    static void RunWorkbenchCommand(TKorvoWorkbenchForm* AForm, TCommand ACommand, const QString& AParameter);

    explicit TKorvoWorkbenchForm(QWidget* AParent = nullptr);
    ~TKorvoWorkbenchForm() override;

    // IKorvoDevicesViewWindow
    QWidget* Widget() override { return this; }
    int32_t VisiblePortCount() override { return int32_t(FVisiblePorts.size()); }
    InterfacePtr<IKorvoPort> VisiblePort(int32_t AIndex) override;
    int32_t CurrentPortIndex() override { return FCurrentPortIndex; }
    QString CurrentPortId() override { return FCurrentPortId; }
    int32_t CurrentBoardDeviceIndex() override { return FCurrentBoardIndex; }
    int32_t CurrentHardDeviceIndex() override { return FCurrentHardIndex; }
    int32_t CurrentSoftDeviceIndex() override { return FCurrentSoftIndex; }
    InterfacePtr<IKorvoPort> SelectedDevicePort() override { return FSelectedDevicePort; }
    QList<TKorvoPortGroup> PortGroups() override;
    QString CurrentPortGroupName() override;
    void ShowPortGroup(const TKorvoPortGroup& AGroup) override;
    QString GetViewState() override;
    void SetViewState(const QString& AState) override;
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;

    // IFlowControlsHost
    QImage Picture(const QString& AName) override;
    void SelectDeviceLink(const InterfacePtr<IDeviceLink_Hard>& ALink) override;
    IKorvoWorkbenchServices* Workbench() override;
    void RunHardDeviceFlow(const InterfacePtr<IDeviceLink_Hard>& ALink, bool ARebuild,
                           bool ADownloadOnly) override;
    void RunHardDeviceFlowStage(const InterfacePtr<IDeviceLink_Hard>& ALink,
                                const InterfacePtr<IProcessFlow>& AFlow, bool ARunAll) override;

    // Selection, for the panels.
    InterfacePtr<IKorvoPort> GetFocusedPort();
    InterfacePtr<IDeviceLink> GetFocusedBoardDevice();
    InterfacePtr<IDeviceLink> GetFocusedHardDevice();
    InterfacePtr<IDeviceLink> GetFocusedSoftDevice();
    int32_t GetVisibleHardDeviceCount();
    int32_t GetVisibleSoftDeviceCount();
    int32_t GetFocusedSoftDeviceNumber();
    void SelectDeviceLink(InterfacePtr<IDeviceLink> ALink);
    void SetSelectedDevicePort(const InterfacePtr<IKorvoPort>& APort);
    void PortPanelClick(TKorvoPortPanel* APanel);
    void PortPanelContextPopup(TKorvoPortPanel* APanel);
    void RunCommand(TCommand ACommand, const QString& AParameter);
    // The named menu of a panel ("MNGatecraft_CurrentBoard", "MNGatecraft_CurrentDevice",
    // "MNGatecraft_Processor_<n>", "MNGatecraft_NoDevice"), its entries shown, enabled,
    // checked and captioned as the commands' state queries answer for the current
    // selection. Each entry carries its process ("Command") and parameter string
    // ("Parameters"). The caller owns the menu.
    QMenu* BuildNamedMenu(const QString& AName);

    void BeginUpdate();
    void EndUpdate(bool ASelect);
    void FullRefresh();
    void RebuildPortPanels();
    void LayoutPortPanels();
    void RefreshConnectionStatus();
    void RebuildCoresGrid();
    // Double-click cross-probes to the row's core, project, board project or component;
    // selecting a project row makes its project the current one.
    void Grid_KorvoCoresDblClick();
    void Grid_KorvoCoresChangeNode();
    // The object a row of the cores tree stands for.
    InterfacePtr<IInterface> CoresTreeObject(QTreeWidgetItem* AItem) const;
    void Check_GoLiveClick();
    void Label_SettingsClick();

    const std::vector<TKorvoPortPanel*>& PortPanels() const { return FPortPanels; }
    // The hard device being dragged towards the virtual port, while a drag runs.
    InterfacePtr<IDeviceLink> DraggedDevice() const { return FDraggedDevice; }
    void SetDraggedDevice(const InterfacePtr<IDeviceLink>& ALink) { FDraggedDevice = ALink; }

    QWidget* Panel_TopControls;
    QLabel* Image_Connected;
    QLabel* Label_Connected;
    TXPLabel* Label_Settings;
    QCheckBox* Check_GoLive;
    QScrollArea* ScrollBox_Workbench;
    QWidget* Panel_Workbench;
    QWidget* Panel_KorvoCores;
    QTreeWidget* Grid_KorvoCores;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    void AdjustHeights();
    void RebuildPortGroups();
    QString GroupCaption(const TKorvoPortGroupEntry& AGroup) const;
    void SelectGroup(const QString& APortId, const QString& ADescription);
    void RefreshPortPanel(const InterfacePtr<IKorvoPort>& APort, int AMask);
    void UpdateSoftSelectionFrames();
    int FindPortSetting(const QString& APortId) const;
    TKorvoPortPanel* PanelOfPort(const IKorvoPort* APort) const;

    std::vector<InterfacePtr<IKorvoPort>> FVisiblePorts;
    InterfacePtr<IKorvoPort> FPlaceholderPort;
    bool FDefaultVisibility = true;
    std::vector<TPortSettings> FPortSettings;
    InterfacePtr<IKorvoPort> FSelectedDevicePort;
    QString FCurrentPortId;
    int32_t FCurrentPortIndex = -1;
    int32_t FCurrentBoardIndex = -1;
    int32_t FCurrentHardIndex = -1;
    int32_t FCurrentSoftIndex = -1;
    bool FEndingUpdate = false;
    bool FLayoutPending = false;
    int FUpdateCount = 0;
    std::vector<TKorvoPortPanel*> FPortPanels;
    std::vector<TKorvoPortGroupEntry> FPortGroups;
    TKorvoPortGroupEntry FCurrentGroup;
    InterfacePtr<IDeviceLink> FDraggedDevice;
    std::unique_ptr<TScrollBoxWrapper> FScrollBoxWrapper;
};

} // namespace gatecraft
