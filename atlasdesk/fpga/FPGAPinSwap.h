// "Configure Net and Pin Swapping": the pins of one component of a board project with the
// device's pin properties and the linked FPGA design's nets and constraints. The user
// forms swap groups by hand or by rule, or imports them from the FPGA configuration; OK
// writes the changed swap ids to the schematic through a change order. Column visibility
// and the filter are kept in the "PinSwapping" settings.
//
// A swap group id is kept whole: ids that share a long prefix stay apart.
#pragma once

#include <vector>

#include <QStringList>

#include "atlasdesk/fpga/PinGrid.h"
#include "atlasdesk/model/ModelLists.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QComboBox;
class QMenu;
class QPushButton;
class TXPTreeList;
class TXPTreeListGroupPanel;

namespace atlasdesk {

class TConfiguration;
class TNetItem;
class TPart;
class TProject;
class TSourceDocument;

struct TPinSwapRow : TDevicePinKinds {
    QString PinNumber;
    QString PinName;
    QString PinType;
    QString IOStandard;
    QString SlewRate;
    QString DriveStrength;
    QString SwapGroup;
    TNetItem* SchPin = nullptr;
    IDevicePin* DevicePin = nullptr;
    QString NetName;
    QString BusName;
};

class TFPGAPinSwapForm : public TServerDialog {
public:
    enum TColumn : int {
        colPinNumber,
        colDesignator,
        colSwapGroup,
        colIOBank,
        colIOStandard,
        colBus,
        colSlewRate,
        colDriveStrength,
        colIOPin,
        colVREFPin,
        colCLKPin,
        colConfigPin,
        colElectricalType,
        colNetName,
        cColumnCount
    };
    enum TSwapRule : int { ruleIOBank, ruleIOStandard, rulePinProperties, ruleBusName };

    TFPGAPinSwapForm(QWidget* Owner, TPart* AComponent, TProject* APCBProject, TConfiguration* AConfiguration,
                     TProject* AFPGAProject);
    ~TFPGAPinSwapForm() override;

    void Prepare();
    // Writes the changed swap ids of the shown rows (after the user confirms) and the settings.
    void Apply();

    // Rows the filter shows, in record order.
    std::vector<int> ShownRows() const;
    bool IsRowEditable(const TPinSwapRow& Row) const;
    // The smallest whole number whose text no shown row uses as its id.
    QString NewGroupId() const;
    // The ids of the shown rows, once each (ignoring case), sorted.
    QStringList GroupIds() const;
    // Gives every selected editable row the id (empty: removes it from its group).
    void AddToGroup(const QString& Id);
    void RemoveFromGroup();
    void AssignSwapGroup(TSwapRule Rule);
    void comboFilterChange();
    void Button_ImportFromFPGAClick();
    void ToggleColumn(int Column);
    void dbGridMouseDown(const QPoint& At);
    // Selects the rows (record indexes) as the user would.
    void SelectRows(const std::vector<int>& RowIndexes);

    TProject* FPGAProject;
    TProject* PCBProject;
    TConfiguration* Configuration;
    bool IsFPGA = false;
    TPart* Component;
    TSortedStringList ComponentPins;
    TSortedStringList FPGAPorts;
    std::vector<TPinSwapRow> Rows;

    TXPTreeList* dbPinDetails;
    TXPTreeListGroupPanel* GroupPanel;
    QComboBox* comboPortFilter;
    QPushButton* Button_ImportFromFPGA;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QMenu* PopupMenu;

private:
    QString SettingsSection() const;
    void ReadSettings();
    void WriteSettings();
    void FillTable();
    QStringList Cells(int RowIndex) const;
    void RefreshRow(int RowIndex);
    void ApplyFilter();
    std::unique_ptr<TRecordGrid> FRecords;
    InterfacePtr<IDeviceInformation> FDeviceInformation;
    std::vector<InterfacePtr<IDevicePin>> FPinRefs;
};

void ShowFPGAPinSwapSetup(TProject* Project, TSourceDocument* Document, const QString& UniqueId,
                          bool Compile);

} // namespace atlasdesk
