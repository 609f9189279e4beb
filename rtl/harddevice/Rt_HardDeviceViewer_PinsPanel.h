// The "Hard Device Pin States" panel of one JTAG device with boundary-scan data: every BSDL
// pin with its cells, package facts, linked FPGA port and constraints and live value, and
// while "Live Update" is on a sample of the boundary register every 100 ms whose changes go
// into the linked schematic and PCB documents (see Rt_HardDevicePinModel).
//
// Preferences: options set "Chainwarden", section "Pin States Panel" ("Auto Install
// Library" and one key per column of the column menu), read when made, written when freed.
// A live-update step that fails (a cable pulled) is reported once; live update goes on and
// reports again only after a step has succeeded.
#pragma once

#include <memory>

#include <QPointer>

#include "rtl/controls/buttons/XPSplitButton.h"
#include "rtl/harddevice/Rt_HardDevicePinModel.h"
#include "rtl/harddevice/Rt_HardDeviceViewer_Painters.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/plugin/forms/RT_PanelForms.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TXPCollapseSection;

// The grid's columns, in band order.
enum TPinColumn : int {
    PinColumn_PinName,
    PinColumn_IO,
    PinColumn_Kind,
    PinColumn_BankNumber,
    PinColumn_IOPin,
    PinColumn_VREFPin,
    PinColumn_CLKPin,
    PinColumn_ConfigPin,
    PinColumn_LiveUpdate,
    PinColumn_Value,
    PinColumn_Number,
    PinColumn_PortName,
    PinColumn_PortDirection,
    PinColumn_IOStandard,
    PinColumn_SlewRate,
    PinColumn_DriveStrength,
    cPinColumnCount
};

// "Undefined" for an all-ones opcode, else its hexadecimal digits, "H  " and its low
// ALength bits in groups of four ("1FH  1-1111").
QString InstructionText(uint32_t AOpcode, int32_t ALength);

class THardDevicePinsPanel : public TServerPanelForm {
public:
    THardDevicePinsPanel(IKorvoDevice* ADevice, IJTagDevice* AJTagDevice);
    ~THardDevicePinsPanel() override;

    QString ViewName() const { return FViewName; }
    THardDevicePinModel& Model() { return FModel; }
    IBSDLEntity* Entity() const { return FEntity; }

    void ShowPanel();
    void HidePanel();
    // A change of either text (letter case ignored) drops the links and rebuilds them.
    void SetProjectDetails(const QString& AProjectPath, const QString& AConfiguration);
    bool LiveUpdateNet(INet* ANet, bool AEnable);
    void ReceiveNotification(INotification* ANotification);
    void FillPinList();
    // One sample of the boundary register, shown and pushed to the documents; raises when
    // the chain cannot be read.
    void LiveUpdateStep();
    void RebuildLinks();
    QString DeviceDisplayName();
    QString DeviceLibraryName();

    // The pictures: symbol and footprint with their libraries, or their "not found" panels.
    void CreatePainters();
    void UpdatePictures();
    void FindComponentLibraries();
    void InstallDeviceLibrary(const QString& ALibraryName);
    void HighlightHighPins();
    void ShowLiveEnabledPins();
    void SendSelectionToPictures(bool AToSymbol, bool AToFootprint);
    void SelectPinsFromPicture(bool AFromFootprint, const QString& APinList);
    TSchComponentPainter* SymbolPainter() const { return FSymbol.get(); }
    TPCBFootprintPainter* FootprintPainter() const { return FFootprint.get(); }
    QString SymbolLibraryPath() const { return FSymbolLibraryPath; }
    QString FootprintModelName() const { return FFootprintModelName; }
    QString FootprintLibraryPath() const { return FFootprintLibraryPath; }

    // Event handlers.
    void Panel_SchematicSymbolNotFoundClick();
    void CheckBox_InstallLibraryClick();
    void FormShow();
    void CheckBox_ScanPinsClick();
    void CheckBox_HideUnassignedPinsClick() { FillPinList(); }
    void Button_UpdateClick();
    void ComboBox_PCBComponentChange() { RelinkToPCBComponent(false); }
    void Button_RebuildPCBLinksClick() { RelinkToPCBComponent(true); }
    void PinColumn_LiveUpdateToggleClick(QTreeWidgetItem* AItem, bool AChecked);
    void UpdatePinMenu();
    void MenuItem_EnableSelectedClick() { EnableRows(true, true); }
    void MenuItem_DisableSelectedClick() { EnableRows(false, true); }
    void MenuItem_EnableAllClick() { EnableRows(true, false); }
    void MenuItem_DisableAllClick() { EnableRows(false, false); }
    void MenuItem_ClearSelectionsClick();
    void ApplyColumnVisibility();
    void UpdateIOStandardMenus();

    // Controls.
    QLineEdit* Edit_TopDocumentFileName = nullptr;
    TXPSplitButton* Button_BSDL = nullptr;
    QComboBox* ComboBox_PCBComponent = nullptr;
    QPushButton* Button_RebuildPCBLinks = nullptr;
    QTreeWidget* PinList = nullptr;
    QLabel* Band_JTagDevice = nullptr;
    QLabel* Band_LinkedBy = nullptr;
    QLabel* Band_Project = nullptr;
    QCheckBox* CheckBox_ScanPins = nullptr;
    QCheckBox* CheckBox_HideUnassignedPins = nullptr;
    QPushButton* Button_Update = nullptr;
    QCheckBox* CheckBox_InstallLibrary = nullptr;
    QLabel* Label_LiveUpdateStatus = nullptr;
    TXPCollapseSection* CollapseSection_SchematicSymbol = nullptr;
    TXPCollapseSection* CollapseSection_PCBFootprint = nullptr;
    QFrame* Panel_SchematicSymbolNotFound = nullptr;
    QFrame* Panel_PCBFootprintNotFound = nullptr;
    QFrame* Panel_Details = nullptr;
    QMenu* PopupMenu_PinList = nullptr;
    QAction* MenuItem_EnableSelected = nullptr;
    QAction* MenuItem_DisableSelected = nullptr;
    QAction* MenuItem_EnableAll = nullptr;
    QAction* MenuItem_DisableAll = nullptr;
    QAction* MenuItem_ClearSelections = nullptr;
    // One checkable item per column of the column menu, by column; nil for the value column.
    QAction* ColumnItems[cPinColumnCount] = {};

    // Timer id of the live update in the host's timer manager (0 when a timer of our own
    // runs it), and how many failed steps were reported.
    uint32_t LiveUpdateTimerId() const { return FTimerId; }
    int FailuresReported() const { return FFailuresReported; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    class TTimerHandler;
    class TPictureListener;
    void BuildControls();
    void ReadOptions();
    void WriteOptions();
    void LoadProject();
    bool ProjectNeedsCompile();
    void RefreshPCBComponentList();
    void RelinkToPCBComponent(bool ARefreshList);
    void AddPinRow(TScanPinLink* ALink);
    void FillDetails();
    void UpdateCaption();
    void UpdateLiveValues();
    void UpdateBands();
    void EnableRows(bool AEnable, bool ASelectedOnly);
    void SetRowEnabled(QTreeWidgetItem* AItem, bool AEnable);
    void TimerStep();
    bool IsGenericDevice();
    // The device family's "WM_DefaultIOStandard", when it names one.
    void DefaultIOStandardFromFamily();
    void SetLiveUpdateEnabled(bool AEnabled);
    TScanPinLink* LinkOfRow(QTreeWidgetItem* AItem) const;
    void Rebuild();

    IKorvoDevice* FDevice;
    IJTagDevice* FJTagDevice;
    IBSDLEntity* FEntity = nullptr;
    QString FViewName;
    THardDevicePinModel FModel;
    bool FBusy = false;
    bool FRefreshCandidates = true;
    bool FFilling = false;
    bool FStepFailed = false;
    int FFailuresReported = 0;
    InterfacePtr<INotification> FLastKorvoNotification;
    InterfacePtr<ITimerManager> FTimerManager;
    InterfacePtr<TTimerHandler> FTimerHandler;
    uint32_t FTimerId = 0;
    QTimer* FOwnTimer = nullptr;
    std::vector<std::unique_ptr<TCellWrapper>> FCellWrappers;
    InterfacePtr<TPictureListener> FPictureListener;
    std::unique_ptr<TSchComponentPainter> FSymbol;
    std::unique_ptr<TPCBFootprintPainter> FFootprint;
    QString FSymbolLibraryPath;
    QString FFootprintModelName;
    QString FFootprintLibraryPath;
    bool FSelecting = false;
};

// Makes the panel, registers its view with the client and sizes it; RemoveHardDevicePinsPanel
// removes the view (which frees the panel) and clears the variable.
THardDevicePinsPanel* CreateHardDevicePinsPanel(IKorvoDevice* ADevice, IJTagDevice* AJTagDevice);
void RemoveHardDevicePinsPanel(THardDevicePinsPanel*& APanel);
