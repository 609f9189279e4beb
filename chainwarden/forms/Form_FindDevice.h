// The find form: searches every device of one kind (FPGA, CPLD, PROM or discrete
// processor) for those with at least the given resources, of a vendor, with an I/O
// standard and on-chip termination, lists the matches and answers the picked device's
// name. The search criteria and the grid's columns are kept between runs when the user
// confirms.
#pragma once

#include <vector>

#include <QString>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class IKorvoDriver;
class QAction;
class QLabel;
class QMenu;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;
class TXPBitBtn;
class TXPComboBox;
class TXPExtPanel;
class TXPGroupBox;
template <typename TInt> class TXPSpinEditT;
using TXPSpinEdit = TXPSpinEditT<int32_t>;

namespace chainwarden {

class TKorvoDriverManager;

// Fields of the matching-devices records, in column order; the driver rides on the first
// column's data (it is the candidate list's).
enum TFindDeviceField : int {
    eFindField_Name,
    eFindField_Vendor,
    eFindField_Family,
    eFindField_Package,
    eFindField_SpeedGrade,
    eFindField_TemperatureGrade,
    eFindField_LogicCount,
    eFindField_IOPinCount,
    eFindField_DiffPairCount,
    eFindField_HSpeedDiffPairCount,
    eFindField_Multipliers,
    eFindField_EmbeddedRAM,
    eFindField_GlobalClockResources,
    eFindField_ClockManagers,
    eFindField_TerminationSupport,
    eFindField_Count
};

class TFindDeviceForm : public TServerDialog {
public:
    explicit TFindDeviceForm(TKorvoDriverManager& Drivers, QWidget* Owner = nullptr);

    void LoadSearchChoices();
    void LoadSearchSettings();
    void SaveSearchSettings();
    void UpdateCriteriaControls();
    void LoadDriversOfType();
    bool DeviceMatchesCriteria(IKorvoDriver& Driver) const;

    // Handlers.
    void btnSearchClick();
    void comboDeviceTypeChange() { UpdateCriteriaControls(); }
    void SpinEditChange(TXPSpinEdit* Spin);
    void gridDevicesChangeNode();
    void gridDevicesDblClick();
    // Prepares the popup for the focused row; Popup false only prepares it (tests).
    void gridDevicesMouseDown(bool Popup = true);
    void menuColumnsClick();
    void menuFullDeviceClick();

    // The driver of the focused row; nil when none.
    IKorvoDriver* FocusedDriver() const;
    // The "Name" of the focused row.
    QString FocusedName() const;
    int RowCount() const;
    // The device name of a row in the grid's current order.
    QString RowName(int Row) const;
    int32_t CandidateCount() const { return int32_t(FCandidates.size()); }
    // How often the drivers of a kind were asked for.
    int LoadCount() const { return FLoadCount; }

    TXPExtPanel* pnlTop;
    TXPGroupBox* groupSearch;
    TXPBitBtn* btnSearch;
    TXPExtPanel* pnlBottom;
    TXPGroupBox* groupFound;
    QTreeView* gridDevices;
    TXPBitBtn* btnOK;
    TXPBitBtn* btnCancel;
    QStandardItemModel* dataDevices;
    QSortFilterProxyModel* dataSource;
    QMenu* popupGrid;
    QAction* menuColumns;
    QAction* menuFullDevice;
    TXPComboBox* comboDeviceType;
    TXPComboBox* comboVendor;
    TXPSpinEdit* spinIOCount;
    TXPSpinEdit* spinDiffIOCount;
    QLabel* labelLogic;
    TXPSpinEdit* spinLogicElements;
    TXPComboBox* comboIOStandard;
    TXPSpinEdit* spinHighDiffCount;
    TXPSpinEdit* spinMultipliers;
    TXPSpinEdit* spinEmbeddedRAM;
    TXPSpinEdit* spinGlobalClock;
    TXPSpinEdit* spinClockManagers;
    TXPComboBox* comboTermination;

private:
    void BuildControls();
    void AppendRecord(IKorvoDriver& Driver);
    std::vector<TXPSpinEdit*> Spins() const;

    TKorvoDriverManager& FDrivers;
    std::vector<IKorvoDriver*> FCandidates;
    bool FTypeLoaded[4] = {false, false, false, false};
    int FLoadCount = 0;
};

// Runs the find form; the name of the device picked, empty when cancelled.
QString FindPhysicalDevice(TKorvoDriverManager& Drivers);

// The settings key of the find form: "Software\<preference folder>\Draftmere".
QString FindDeviceSettingsKey();

} // namespace chainwarden
