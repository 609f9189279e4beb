// The device chooser: the engineer narrows every device the driver modules describe by
// vendor, family, speed and temperature grade, then picks a package and base device in a
// matrix; the form shows the device's key figures and I/O standards, previews its
// library models beside them, and answers the chosen device name. In the compatible mode
// only devices answering to one IDCODE are offered.
//
// The previews and the library bookkeeping go through TDeviceLibraryManager, the
// integrated-library module as the chooser sees it; while that module is not loaded the
// panes keep their captions and no library is touched.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QSet>
#include <QStringList>

#include "platform/Color.h"
#include "platform/Interfaces.h"
#include "platform/StringList.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/plugin/lists/RT_NameTables.h"

class IKorvoDriver;
class IModelEditor;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TXPBitBtn;
class TXPCheckBox;
class TXPExtPanel;
class TXPSplitter;

namespace chainwarden {

class TKorvoDriverManager;
class TPaintBox;

enum TChooseDeviceMode : int {
    eChooseDeviceMode_Choose,
    eChooseDeviceMode_Add,
    eChooseDeviceMode_Change,
    eChooseDeviceMode_Browse,
    eChooseDeviceMode_BrowseAdd,
    eChooseDeviceMode_ChooseCompatible
};

// The mode named by "Mode" of the parameter string (ignoring case); Choose when absent or
// unknown.
TChooseDeviceMode ChooseDeviceModeFromParameters(const QString& Parameters);

// Strings in first-seen order with their first spelling; a string equal to one already
// there ignoring case is refused.
class TUniqueStringList {
public:
    bool Add(const QString& S);
    const QString& Get(int Index) const { return FStrings.at(Index); }
    int Count() const { return int(FStrings.size()); }
    void Clear();

private:
    QSet<QString> FKeys; // case-folded
    QStringList FStrings;
};

// Above 999999 the millions with "M", above 9999 the thousands with "K", else the number.
QString FormatBaseSize(int32_t Gates);

// The integrated-library module's library manager and model editors, as far as the
// chooser calls them. Locations and model names are the module's own texts; the chooser
// only tells empty from not empty.
class TDeviceLibraryManager {
public:
    virtual ~TDeviceLibraryManager() = default;
    virtual void InstallLibrary(const QString& Path) = 0;
    virtual void UninstallLibrary(const QString& Path) = 0;
    virtual int32_t InstalledLibraryCount() = 0;
    virtual QString InstalledLibraryPath(int32_t Index) = 0;
    virtual QString GetComponentLocation(const QString& Component, const QString& Library) = 0;
    // The editor of model type "PCBLIB" or "PCB3DLIB"; nil when the module has no such
    // model type.
    virtual InterfacePtr<IModelEditor> ModelEditor(const QString& ModelType) = 0;
    virtual QString ModelName(const QString& Component, const QString& Library, const QString& ModelType,
                              int32_t Index) = 0;
    virtual QString GetComponentDatafileLocation(int32_t Index, const QString& ModelName,
                                                 const QString& ModelType, const QString& Component,
                                                 const QString& Library) = 0;
};

// How the chooser finds the library manager; without one (the default) it is the loaded
// library module's, nil while the module is not loaded. Answers the previous source.
using TDeviceLibraryManagerSource = std::function<TDeviceLibraryManager*()>;
TDeviceLibraryManagerSource SetDeviceLibraryManagerSource(TDeviceLibraryManagerSource Source);

class TChooseDeviceForm : public TServerDialog {
public:
    // Drivers: the driver registry the lists are filled from (not owned). DefaultDevice: the
    // device selected when DeviceName is not known.
    TChooseDeviceForm(TChooseDeviceMode Mode, const QString& DeviceName, TKorvoDriverManager& Drivers,
                      QString DefaultDevice);
    ~TChooseDeviceForm() override;

    // The driver of the selected device; nil when none is selected.
    IKorvoDriver* SelectedDriver() const;
    QString SelectedPackage() const;
    QString SelectedBaseDevice() const;
    bool CanChoose() const { return FCanChoose; }
    bool CompatibleOnly() const { return FCompatibleOnly; }
    const QString& InitialDeviceName() const { return FDeviceName; }
    // Library paths this form installed.
    QStringList InstalledLibraries() const { return FInstalledLibraries.ToStringList(); }

    // Selection, as the lists' change handlers run it.
    void SelectDevice(const QString& DeviceName);
    // Focuses the first node whose text in Column equals Text ignoring case, running the
    // list's change handler; false when none matches.
    bool FocusNodeByText(QTreeWidget* List, const QString& Text, int Column = 0);
    bool FocusColumnByCaption(QTreeWidget* List, const QString& Caption);
    // The matrix cell of a package row and base column.
    bool FocusMatrixCell(const QString& Package, const QString& BaseDevice);

    // Compatibility filter.
    void LoadCompatibleDevices(const QString& DeviceName);
    bool VendorAllowed(const QString& Vendor) const;
    bool FamilyAllowed(const QString& Key) const;
    bool SpeedGradeAllowed(const QString& Key) const;
    bool TemperatureGradeAllowed(const QString& Key) const;
    bool DeviceAllowed(const QString& Name) const;

    // Previews and libraries.
    void ArrangePreviewPanels();
    void UpdatePreviews();
    void UninstallTemporaryLibraries(bool Cancelled);
    static QString DeviceLibraryPath(const QString& LibraryName, const QString& VendorName);
    void WriteDeviceSupportReport();

    void LoadSettings();
    void SaveSettings();
    void LayoutResults();
    void FitMatrixColumns();

    TColor CellColour() const { return FCellColour; }
    TColor AccentColour() const { return FAccentColour; }
    TColor HeaderColour() const { return FHeaderColour; }
    TColor HeaderTextColour() const { return FHeaderTextColour; }
    TColor GridLineColour() const { return FGridLineColour; }
    TColor HeaderLineColour() const { return FHeaderLineColour; }
    TColor GroupColour() const { return FGroupColour; }
    TColor GroupTextColour() const { return FGroupTextColour; }

    // Controls (named as tests find them).
    TXPExtPanel* Panel_Main;
    TXPExtPanel* Panel_Buttons;
    TXPBitBtn* Button_DeviceSupportReport;
    TXPCheckBox* AutoInstallCheckBox;
    TXPBitBtn* Button_OK;
    TXPBitBtn* Button_Cancel;
    QWidget* Panel_Choices;
    QTreeWidget* Grid_Vendors;
    QTreeWidget* Grid_Families;
    QTreeWidget* Grid_TemperatureGrades;
    QTreeWidget* Grid_SpeedGrades;
    TXPExtPanel* Panel_Image;
    QLabel* Image_Family;
    TXPSplitter* ExtraInfoSplitter;
    QWidget* Panel_Details;
    TPaintBox* Panel_Devices_Top;
    QTreeWidget* Grid_Devices;
    QWidget* Panel_DeviceResults;
    QTreeWidget* Grid_AvailableDevices;
    QTreeWidget* Grid_Results;
    TXPBitBtn* Button_DeviceInfo;
    QPlainTextEdit* Memo_IOStandards;
    QWidget* Panel_SymbolsHolder;
    TXPExtPanel* Panel_Component;
    TXPExtPanel* Panel_Symbol;
    QWidget* ComponentFootprintSplitter;
    TXPExtPanel* Panel_Footprint;
    QWidget* Footprint3DModelSplitter;
    TXPExtPanel* Panel_PCB3D;
    QLabel* ViewPanel_Symbol;
    QLabel* ViewPanel_Footprint;
    QLabel* ViewPanel_PCB3D;
    QLabel* Panel_SchematicHider;
    QLabel* Panel_FootprintHider;
    QLabel* Panel_PCB3DHider;
    QWidget* Panel_CheckBoxes;
    TXPCheckBox* EnableComponentCheckBox;
    TXPCheckBox* EnableFootprintCheckBox;
    TXPCheckBox* EnablePCB3DCheckBox;

    // Handlers.
    void FormShow();
    void FormClose(int32_t ModalResult);
    void Grid_VendorsChangeNode();
    void Grid_FamiliesChangeNode();
    void Grid_SpeedGradesChangeNode();
    void Grid_TemperatureGradesChangeNode();
    void Grid_DevicesChangeNode();
    void Grid_DevicesChangeColumn();
    void Grid_DevicesDblClick();
    void Grid_AvailableDevicesChangeNode();
    void Button_DeviceInfoClick();
    void Image_FamilyClick();
    void Panel_SchematicHiderClick();
    void Panel_FootprintHiderClick();
    void Panel_PCB3DHiderClick();
    void PreviewOptionsChanged();

    void done(int Result) override;

protected:
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TDeviceMatrixDelegate;
    struct TPreviewPane;
    // A model pane whose viewer no module of the installation makes; it says so, naming the
    // module.
    static bool ViewerMissing(const TPreviewPane& Pane);
    static void ShowViewerMissing(TPreviewPane& Pane);

    void BuildControls();
    void VendorChanged();
    void FamilyChanged();
    void FillVendors();
    void FillFamilies();
    void FillSpeedGrades();
    void FillTemperatureGrades();
    void FillGrades(QTreeWidget* List, bool Speed);
    void LoadFamilyDrivers();
    void RefreshMatrix();
    void BuildDeviceMatrix();
    void RefreshAvailableDevices();
    void ShowDeviceDetails();
    void UpdateColourScheme();
    void LoadFamilyPicture();
    bool DriverMatchesSelection(IKorvoDriver& Driver) const;
    QString FocusedText(QTreeWidget* List) const;
    QString FamilyKey(IKorvoDriver& Driver) const;
    bool GridHeaderPaint(QTreeWidget* List, class QPainter& Canvas, const QRect& Rect, int Column);
    void Panel_Devices_TopPaint(class QPainter& Canvas);
    void SetHiderVisibility();
    // Installs the device's library for the preview; what is missing when it cannot be.
    QString InstallDeviceLibrary(const QString& LibraryName, const QString& VendorName);
    bool IsLibraryInstalled(const QString& Path);
    void ShowPreview(TPreviewPane& Pane, const QString& DeviceName, const QString& LibraryName);
    TPreviewPane& Pane(int Index);

    TChooseDeviceMode FMode;
    QString FDeviceName;
    QString FDefaultDevice;
    TKorvoDriverManager& FDrivers;
    std::vector<IKorvoDriver*> FFamilyDrivers;
    TStringList FAvailableDevices;   // names with their drivers
    TStringList FInstalledLibraries; // paths this form installed
    QString FLastFocusedPackage;
    QString FLastFocusedBase;
    int FFocusedMatrixColumn = -1;
    bool FCanChoose = true;
    bool FCompatibleOnly = false;
    bool FClosed = false;
    bool FShown = false;
    std::unique_ptr<THashStringList> FCompatibleDevices;
    std::unique_ptr<THashStringList> FCompatibleVendors;
    std::unique_ptr<THashStringList> FCompatibleFamilies;
    std::unique_ptr<THashStringList> FCompatibleTemperatureGrades;
    std::unique_ptr<THashStringList> FCompatibleSpeedGrades;
    TColor FCellColour = 0xFCFCFC;
    TColor FAccentColour = 0xA0A0A0;
    TColor FHeaderColour = 0xC8C8C8;
    TColor FHeaderTextColour = 0;
    TColor FGridLineColour = 0;
    TColor FHeaderLineColour = 0;
    TColor FGroupColour = 0xDCDCDC;
    TColor FGroupTextColour = 0;
    std::vector<std::unique_ptr<TPreviewPane>> FPanes;
};

// Opens the chooser for DeviceName with the parameter string's "Mode"; true when the user
// confirmed, and then DeviceName holds the selected device (unchanged when none).
bool ChoosePhysicalDeviceDialog(QString& DeviceName, const QString& Parameters, TKorvoDriverManager& Drivers,
                                const QString& DefaultDevice);

} // namespace chainwarden
