// The building blocks of the devices-view window: one port panel per visible port, and in
// it one device panel per board controller, hard device and soft device, in chain order.
#pragma once

#include <memory>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "gatecraft/forms/FlowControls.h"
#include "gatecraft/model/DeviceLink.h"
#include "gatecraft/model/KorvoPort.h"
#include "platform/Interfaces.h"

namespace gatecraft {

class TKorvoWorkbenchForm;
class TKorvoPortPanel;

// Rows of a port panel and their chain-mask bits.
enum TPanelRow : int { ePanelRow_Board = 0, ePanelRow_Hard = 1, ePanelRow_Soft = 2 };
constexpr int cRowMask_Board = 1;
constexpr int cRowMask_Hard = 2;
constexpr int cRowMask_Soft = 4;
constexpr int cRowMask_All = 7;

struct TPanelRowGeometry {
    int Top;
    int Height;
    int PlaceholderCentre; // from the row top
    int DeviceWidth;       // preferred width per device panel
};
const TPanelRowGeometry& RowGeometry(int ARow);
constexpr int cPortPanelHeight = 102 + 230 + 234 + 23;

// "V1.2.03" of a board controller's user code; empty for 0 and all ones.
QString FirmwareVersionText(uint32_t AUserCode);
// The state label of a hard device: its device state's name for an unset user code, else
// "User-Code:" and the code.
QString HardDeviceStateText(uint32_t AUserCode, int32_t ADeviceState);
// The caption of a project choice: project and configuration names without folders.
QString ProjectComboCaption(const QString& AProjectPath, const QString& AConfiguration);

// Whether the flow runner is running a flow: panels and the window ignore the user meanwhile.
bool AnyFlowRunning();
// The kind of a port; a port that is not one of ours counts as off line.
TKorvoPortKind PortKindOf(const InterfacePtr<IKorvoPort>& APort);

// A device panel: picture button and caption over one device link.
class TDeviceLinkPanel : public QWidget {
public:
    TDeviceLinkPanel(TKorvoPortPanel* APortPanel, const InterfacePtr<IDeviceLink_Internal>& ALink);

    InterfacePtr<IDeviceLink_Internal> Link() const { return FLink; }
    void SetDeviceLink(const InterfacePtr<IDeviceLink_Internal>& ALink);
    virtual void ReleaseLink() { FLink = nullptr; }
    virtual void UpdateState() {}
    virtual void Layout() = 0;
    // The device's picture, drawn from what the device says of itself.
    void UpdatePicture();

    QPushButton* Button_Picture;
    QLabel* Label_Caption;

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;
    virtual QString DoubleClickAction() const = 0;
    virtual QString MenuName() const = 0;
    void PictureClick();
    void PictureDblClick();
    void PictureContextPopup();
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

    TKorvoPortPanel* FPortPanel;
    InterfacePtr<IDeviceLink_Internal> FLink;
    QString FPictureKey;
};

class TDeviceLinkPanel_Board : public TDeviceLinkPanel {
public:
    using TDeviceLinkPanel::TDeviceLinkPanel;
    void Layout() override;

protected:
    QString DoubleClickAction() const override {
        return QStringLiteral("Target=BoardDevice|Action=OnDblClick");
    }
    QString MenuName() const override { return QStringLiteral("MNGatecraft_CurrentBoard"); }
};

class TDeviceLinkPanel_Hard : public TDeviceLinkPanel {
public:
    TDeviceLinkPanel_Hard(TKorvoPortPanel* APortPanel, const InterfacePtr<IDeviceLink_Internal>& ALink);
    void Layout() override;
    void UpdateState() override;
    void RebuildProjects();
    void ProjectChanged(int AIndex);

    QLabel* Label_State;
    // The FPGA project and configuration the device is linked to, with its label.
    QLabel* Label_Project;
    QComboBox* Combo_Project;
    // Where the flow-controls strip of the hard device sits.
    QWidget* Panel_FlowControls;
    // The flow strip, laid over Panel_FlowControls; its stage lists hang on the port panel.
    THardLinkFlowsControl* FlowControls() const { return FFlowControls.get(); }
    void ReleaseLink() override;

protected:
    QString DoubleClickAction() const override {
        return QStringLiteral("Target=HardDevice|Action=OnDblClick");
    }
    QString MenuName() const override { return QStringLiteral("MNGatecraft_CurrentDevice"); }
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    bool FRebuilding = false;
    std::vector<std::pair<InterfacePtr<IProjectLink>, QString>> FItems;
    bool FDragArmed = false;
    QPoint FDragStart;
    std::unique_ptr<THardLinkFlowsControl> FFlowControls;
};

class TDeviceLinkPanel_Soft : public TDeviceLinkPanel {
public:
    TDeviceLinkPanel_Soft(TKorvoPortPanel* APortPanel, const InterfacePtr<IDeviceLink_Internal>& ALink);
    void Layout() override;
    void UpdateState() override;
    void SetSelected(bool ASelected);
    bool Selected() const { return FSelected; }

    QLabel* Label_Kind;
    QLabel* Label_Status;
    QLabel* Label_ProgramFiles;
    QPushButton* Button_Compile;
    QPushButton* Button_Download;
    QWidget* Shape_Selection;

protected:
    QString DoubleClickAction() const override {
        return QStringLiteral("Target=SoftDevice|Action=OnDblClick");
    }
    QString MenuName() const override;

private:
    bool FSelected = false;
};

class TKorvoPortPanel : public QWidget {
public:
    TKorvoPortPanel(TKorvoWorkbenchForm* AForm, QWidget* AParent, const InterfacePtr<IKorvoPort>& APort);
    ~TKorvoPortPanel() override;

    TKorvoWorkbenchForm* Form() const { return FForm; }
    InterfacePtr<IKorvoPort> GetPort() const { return FPort; }
    TKorvoPortKind PortKind() const;
    // A live JTAG port on a connected workbench: what the state texts need.
    bool ConnectedJTagPort() const;

    void RebuildRows(int AMask);
    void RefreshPlaceholders(int AMask);
    void RefreshRowStates(int AMask);
    int GetPreferredWidth() const;
    // "Soft chain does not match selected project(s)" while the soft devices are not the
    // cores the linked projects put there; empty while they are.
    QString SoftChainMessage() const;
    void SetBoundsAndLayout(int ALeft, int AWidth);
    void LayoutRows();
    void UpdateDevicePanels();
    void RebuildHardDeviceProjects();
    void ReleaseLinks();
    int DevicePanelCount(int ARow) const;
    TDeviceLinkPanel* DevicePanel(int ARow, int AIndex) const;
    TDeviceLinkPanel* FindDevicePanel(int ARow, const IDeviceLink* ALink) const;

    QLabel* Label_PortState;
    QLabel* Label_NoBoards;
    QLabel* Label_NoHardDevices;
    QLabel* Label_NoSoftDevices;
    QLabel* Label_Description;

    // The current hard device's highlight on this panel: its picture's area and, when it hosts
    // soft devices here, the area of their pictures; empty when nothing is highlighted.
    struct THighlight {
        QRect Hard;
        QRect Soft;
        bool Rounded = true; // plain rectangles when the device hosts no soft device here
    };
    THighlight SelectionHighlight() const;

    // A hard device of a JTAG port may be dropped on the virtual port's panel.
    bool AcceptsDrop(const InterfacePtr<IDeviceLink>& ALink) const;
    // Asks, then has the commands add a copy of the device to the virtual port.
    void DropDevice(const InterfacePtr<IDeviceLink>& ALink);

protected:
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;

private:
    template <class TPanel>
    TPanel* PanelAt(int ARow, size_t AIndex, const InterfacePtr<IDeviceLink_Internal>& ALink);
    void TrimRow(int ARow, size_t ACount);
    void PlacePlaceholders();
    void PaintSelection(QPainter& APainter);
    void PaintChainConnector(QPainter& APainter);
    // A soft panel's picture and program buttons in port-panel coordinates, widened on each
    // side by half their left offset.
    QRect SoftHighlightArea(const TDeviceLinkPanel_Soft* APanel) const;

    TKorvoWorkbenchForm* FForm;
    InterfacePtr<IKorvoPort> FPort;
    std::vector<std::unique_ptr<TDeviceLinkPanel>> FRows[3];
    bool FRebuilding = false;
};

} // namespace gatecraft
