// "FPGA Signal Manager": the top-level signals of an FPGA project with their constraints in
// one configuration (I/O standard, slew rate, drive strength, pin). The user edits the
// electrical settings, lets the dialog assign free device pins to unconstrained signals,
// and OK writes everything back as one change order through the port-to-pin map.
//
// Every row keeps its port and the port's full name, so a signal is written back to its
// own port whatever the length of its name.
#pragma once

#include <vector>

#include <QStringList>

#include "atlasdesk/fpga/PinGrid.h"
#include "atlasdesk/model/ModelLists.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QMenu;
class QPushButton;
class TXPTreeList;
class TXPTreeListColumn;
class TXPTreeListGroupPanel;

namespace atlasdesk {

class TConfiguration;
class TNetItem;
class TProject;
class TSourceDocument;

// Short names of I/O standards as constraints store them ("LVTTL33") and their display
// names ("LVTTL 3.3V"); a text of neither table comes back unchanged.
QString ToDisplayName(const QString& ShortName);
QString ToShortName(const QString& DisplayName);

// One signal of the grid.
struct TSignalRow : TDevicePinKinds {
    TNetItem* Port = nullptr;
    QString SignalName;
    QString PinNumber;
    QString PinNumberRaw;
    QString DiffPinNumber;
    QString PinType;
    QString PinBus;
    QString IOStandard;
    QString SlewRate;
    QString DriveStrength;
    IDevicePin* DevicePin = nullptr;
    bool IOStandardIsDefault = false;
};

class TFPGASignalManagerForm : public TServerDialog {
public:
    // The grid's columns, in order.
    enum TColumn : int {
        colSignalName,
        colIOStandard,
        colSlewRate,
        colDriveStrength,
        colElectricalType,
        colPinNumber,
        colRawPinNumber,
        colDiffPinNumber,
        colIOBank,
        colIOPin,
        colVREFPin,
        colCLKPin,
        colConfigPin,
        colIOStandardIsDefault,
        colDevicePin,
        colBusName,
        cColumnCount
    };

    TFPGASignalManagerForm(QWidget* Owner, TProject* AProject, TConfiguration* AConfiguration);
    ~TFPGASignalManagerForm() override;

    void Prepare();
    // Records the rows' values through a port-to-pin map and commits them as one change
    // order (the change-order dialog shows them).
    void WriteBack();

    // The pick lists of a row's pin (all the device's standards without a pin).
    QStringList IOStandardList(IDevicePin* Pin);
    QStringList SlewRateList(IDevicePin* Pin, const QString& IOStandard);
    QStringList DriveStrengthList(IDevicePin* Pin, const QString& IOStandard);
    // The partner of a differential pin; nil when none.
    IDevicePin* FindPartner(IDevicePin* Pin);
    // The pin as shown for the I/O standard, and the partner's number for a differential one.
    QString ShownPinNumber(IDevicePin* Pin, const QString& IOStandard);
    QString DiffPinNumber(IDevicePin* Pin, const QString& IOStandard);
    // Whether the row's value in the column is valid for its pin (invalid cells are red).
    bool IsCellValid(const TSignalRow& Row, int Column);

    // Whether the cell may be edited; fills the column's pick list for the row's pin.
    bool dbPinDetailsEditing(int RowIndex, int Column);
    void dbPinDetailsEdited(int RowIndex, int Column, const QString& Value);
    // An edit of a cell of the row; for the I/O standard every selected row takes it.
    void CellEdited(int RowIndex, int Column, const QString& Value);
    void SetRowIOStandard(TSignalRow& Row, const QString& Value);
    void AssignPin(TSignalRow& Row, IDevicePin* Pin);
    void btnAssignClick();
    void btnCancelClick();
    bool FormCloseQuery();
    void ToggleColumn(int Column);
    void dbGridMouseDown(const QPoint& At);

    TProject* FPGAProject;
    TConfiguration* Configuration;
    // Ports keyed by their "FPGA_PINNUM"; objects are TNetItem.
    TSortedStringList Signals;
    // Device pins keyed by vendor pin number; objects are IDevicePin.
    TSortedStringList DevicePins;
    bool CancelClicked = false;
    bool Modified = false;
    QString DefaultIOStandard = QStringLiteral("LVTTL 3.3V");
    std::vector<TSignalRow> Rows;

    TXPTreeList* dbPinDetails;
    TXPTreeListGroupPanel* GroupPanel;
    QPushButton* btnAssign;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QMenu* PopupMenu;

protected:
    void closeEvent(QCloseEvent* Event) override;
    void done(int Result) override;

private:
    QStringList Cells(int RowIndex) const;
    void RefreshRow(int RowIndex);
    IDevicePin* DevicePin(const QString& VendorNumber) const;
    std::unique_ptr<TRecordGrid> FRecords;
    bool IsReserved(const QString& VendorNumber) const;
    InterfacePtr<IDeviceInformation> FDeviceInformation;
    std::vector<InterfacePtr<IDevicePin>> FPinRefs;
    QString FEditValue;
    bool FRefreshing = false;
};

// Opens the signal manager for the project (an FPGA project, or a board project whose FPGA
// component links one), its focused document and a configuration (nil: the project's only
// one, else the user's choice).
void ShowFPGASignalManager(TProject* Project, TSourceDocument* Document, TConfiguration* Configuration);

} // namespace atlasdesk
