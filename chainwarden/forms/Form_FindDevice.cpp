/*
 * Searches the device drivers of one kind by minimum resources and returns the name of the one
 * picked. FindPhysicalDevice sets the order: build the form, fill the choices and restore the
 * stored settings, run it modally, and save the settings only after OK. A search loads the drivers
 * of the chosen kind into FCandidates once, filters that whole list and puts the matches into
 * dataDevices, which the grid shows through a sorting proxy. Each row carries its driver pointer
 * in the name item, which is how the focused row leads back to a driver.
 */
#include "chainwarden/forms/Form_FindDevice.h"

#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "chainwarden/forms/DeviceFormSupport.h"
#include "chainwarden/forms/Form_FullDeviceInfo.h"
#include "chainwarden/forms/NMColumnVisibilityEditor.h"
#include "chainwarden/Manage_KorvoDrivers.h"
#include "platform/Registry.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace chainwarden {

namespace {

// Loading and saving share this section name, so changing it loses touch with the values already
// stored.
const QString cSection = QStringLiteral("FindKorvoDeviceForm");
// The item that means "no restriction" is a single space, not an empty string.
// DeviceMatchesCriteria compares with this same constant.
const QString cBlank = QStringLiteral(" ");
// The captions shown to the user. The position in this list is the device type used throughout the
// form: it indexes cTypeKinds and FTypeLoaded, and UpdateCriteriaControls tests it by number, so a
// new or moved entry affects all of them.
const char* const cDeviceTypes[] = {"FPGA", "CPLD", "PROM", "Discrete Processor"};
// The kind names passed to the drivers, in the order of cDeviceTypes: index 3 shows "Discrete
// Processor" but asks for "PROC".
const char* const cTypeKinds[] = {"FPGA", "CPLD", "PROM", "PROC"};

// The starting look of a grid column and the name under which its position is stored.
struct TFieldDesign {
    const char* Caption;
    int Width;
    bool Hidden;
    const char* SettingName;
};
// Indexed by TFindDeviceField, so the rows must keep the order of that enum. The caption of the
// logic column is only a start value, because UpdateCriteriaControls replaces it to suit the
// device type.
const TFieldDesign cFields[eFindField_Count] = {
    {"Name", 123, false, "Name"},
    {"Vendor", 71, false, "Vendor"},
    {"Family", 72, false, "Family"},
    {"Package", 58, true, "Package"},
    {"Speed Grade", 80, true, "SpeedGrade"},
    {"Temp. Grade", 78, true, "TempGrade"},
    {"Logic Elements/Cells", 113, false, "Logic"},
    {"IO Pin Count", 90, false, "IOPinCount"},
    {"Diff. Pair Count", 103, false, "DiffPairCount"},
    {"High Speed Diff. Pair Count", 160, true, "HSpeedDiffPairCount"},
    {"DSP Multipliers", 92, true, "Multipliers"},
    {"Embedded RAM(K)", 100, false, "EmbeddedRAM"},
    {"Global Clocks", 126, false, "GlobalClocks"},
    {"Clock Managers", 98, true, "ClockManagers"},
    {"On Chip Term. Support", 133, true, "TermSupport"},
};

// Stores the number itself, not its text, so that the proxy sorts by value: 90 comes before 1000,
// while as text "1000" would come first.
QStandardItem* IntegerItem(int32_t Value) {
    auto* item = new QStandardItem();
    item->setData(Value, Qt::DisplayRole);
    return item;
}

} // namespace

QString FindDeviceSettingsKey() {
    return SpecialKey_SoftwareVarnoxAppJKW();
}

// The manager is kept by reference and must outlive the form. The vendor and standard lists are
// still blank after construction; LoadSearchChoices has to be called before the form is shown.
TFindDeviceForm::TFindDeviceForm(TKorvoDriverManager& Drivers, QWidget* Owner)
    : TServerDialog(Owner, true)
    , FDrivers(Drivers) {
    BuildControls();
    Loaded();
}

// Creates all controls first and connects the signals at the end, so that setting start values
// does not run handlers that reach for controls not yet created.
void TFindDeviceForm::BuildControls() {
    setObjectName(QStringLiteral("FindDeviceForm"));
    setWindowTitle(QStringLiteral("Find Physical Device"));
    resize(870, 721);
    setMinimumSize(815, 500);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    pnlTop = new TXPExtPanel(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(259);
    auto* top = new QVBoxLayout(pnlTop);
    top->setContentsMargins(8, 8, 8, 8);
    groupSearch = new TXPGroupBox(pnlTop);
    groupSearch->setObjectName(QStringLiteral("groupSearch"));
    groupSearch->SetCaption(QStringLiteral(" Search Criteria "));
    auto* grid = new QGridLayout(groupSearch);
    grid->setContentsMargins(12, 24, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    // Each combo is a pure drop-down list with its first item selected, so it starts on the blank
    // item or, for the device type, on FPGA.
    const auto combo = [&](const QString& Name, const QStringList& Items) {
        auto* box = new TXPComboBox(groupSearch);
        box->setObjectName(Name);
        box->SetStyle(csDropDownList);
        box->SetItems(Items);
        box->SetItemIndex(0);
        return box;
    };
    const auto spin = [&](const QString& Name) {
        auto* edit = new TXPSpinEdit(groupSearch);
        edit->setObjectName(Name);
        edit->SetValue(0);
        return edit;
    };
    const auto label = [&](const QString& Caption) {
        auto* text = new QLabel(Caption, groupSearch);
        return text;
    };
    QStringList types;
    for (const char* type : cDeviceTypes)
        types << QLatin1String(type);
    comboDeviceType = combo(QStringLiteral("comboDeviceType"), types);
    comboVendor = combo(QStringLiteral("comboVendor"), {cBlank});
    spinIOCount = spin(QStringLiteral("spinIOCount"));
    spinDiffIOCount = spin(QStringLiteral("spinDiffIOCount"));
    // Created without text because its caption depends on the device type; UpdateCriteriaControls
    // supplies it.
    labelLogic = label(QString());
    labelLogic->setObjectName(QStringLiteral("labelLogic"));
    spinLogicElements = spin(QStringLiteral("spinLogicElements"));
    comboIOStandard = combo(QStringLiteral("comboIOStandard"), {cBlank});
    spinHighDiffCount = spin(QStringLiteral("spinHighDiffCount"));
    spinMultipliers = spin(QStringLiteral("spinMultipliers"));
    spinEmbeddedRAM = spin(QStringLiteral("spinEmbeddedRAM"));
    spinGlobalClock = spin(QStringLiteral("spinGlobalClock"));
    spinClockManagers = spin(QStringLiteral("spinClockManagers"));
    comboTermination = combo(QStringLiteral("comboTermination"), {cBlank});
    // Each pair is one row of the grid: the label and the control it describes. This array and the
    // next must both have as many rows as the loop below runs.
    const std::pair<QWidget*, QWidget*> left[] = {
        {label(QStringLiteral("Device Type")), comboDeviceType},
        {label(QStringLiteral("Vendor")), comboVendor},
        {label(QStringLiteral("Min. IO Pin Count")), spinIOCount},
        {label(QStringLiteral("Min. Differential Pair Count")), spinDiffIOCount},
        {labelLogic, spinLogicElements},
        {label(QStringLiteral("With IO Standard")), comboIOStandard},
    };
    const std::pair<QWidget*, QWidget*> right[] = {
        {label(QStringLiteral("Min. High Speed  Differential Pair Count")), spinHighDiffCount},
        {label(QStringLiteral("Min. DSP Multipliers (18x18)")), spinMultipliers},
        {label(QStringLiteral("Min. Embedded RAM (K)")), spinEmbeddedRAM},
        {label(QStringLiteral("Min. Global Clock Resources")), spinGlobalClock},
        {label(QStringLiteral("Min. Clock Managers")), spinClockManagers},
        {label(QStringLiteral("With On Chip Termination Support")), comboTermination},
    };
    for (int row = 0; row < 6; ++row) {
        grid->addWidget(left[row].first, row, 0);
        grid->addWidget(left[row].second, row, 1);
        grid->addWidget(right[row].first, row, 3);
        grid->addWidget(right[row].second, row, 4);
    }
    // Column 2 holds no widget; it is the gap between the left and right halves. Only the columns
    // with the input controls stretch.
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    top->addWidget(groupSearch, 1);
    auto* searchRow = new QHBoxLayout();
    searchRow->addStretch(1);
    btnSearch = CreateDialogButton(this, pnlTop, QStringLiteral("btnSearch"), QStringLiteral("Search"));
    btnSearch->setFixedWidth(90);
    searchRow->addWidget(btnSearch);
    top->addLayout(searchRow);
    root->addWidget(pnlTop);

    pnlBottom = new TXPExtPanel(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottom = new QVBoxLayout(pnlBottom);
    bottom->setContentsMargins(8, 0, 8, 8);
    groupFound = new TXPGroupBox(pnlBottom);
    groupFound->setObjectName(QStringLiteral("groupFound"));
    groupFound->SetCaption(QStringLiteral(" Matching Devices "));
    auto* found = new QVBoxLayout(groupFound);
    found->setContentsMargins(10, 22, 10, 10);
    dataDevices = new QStandardItemModel(0, eFindField_Count, this);
    dataDevices->setObjectName(QStringLiteral("dataDevices"));
    for (int field = 0; field < eFindField_Count; ++field)
        dataDevices->setHeaderData(field, Qt::Horizontal, QLatin1String(cFields[field].Caption));
    // The grid works on the proxy, so its row numbers follow the current sort order, while
    // dataDevices keeps its rows in the order they were appended. An index of one must not be used
    // on the other.
    dataSource = new QSortFilterProxyModel(this);
    dataSource->setObjectName(QStringLiteral("dataSource"));
    dataSource->setSourceModel(dataDevices);
    dataSource->setSortCaseSensitivity(Qt::CaseInsensitive);
    gridDevices = new QTreeView(groupFound);
    gridDevices->setObjectName(QStringLiteral("gridDevices"));
    gridDevices->setModel(dataSource);
    gridDevices->setRootIsDecorated(false);
    gridDevices->setUniformRowHeights(true);
    gridDevices->setAlternatingRowColors(true);
    gridDevices->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridDevices->setSelectionMode(QAbstractItemView::SingleSelection);
    gridDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridDevices->setSortingEnabled(true);
    // Sets the first sort order. The proxy sorts dynamically by default, so rows added by later
    // searches fall into place without another call.
    gridDevices->sortByColumn(eFindField_Name, Qt::AscendingOrder);
    gridDevices->header()->setSectionsMovable(true);
    gridDevices->setContextMenuPolicy(Qt::CustomContextMenu);
    // Widths and hidden flags can be set only now, since the header has no sections before the
    // model is attached.
    for (int field = 0; field < eFindField_Count; ++field) {
        gridDevices->setColumnWidth(field, cFields[field].Width);
        gridDevices->setColumnHidden(field, cFields[field].Hidden);
    }
    found->addWidget(gridDevices);
    bottom->addWidget(groupFound, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btnOK = CreateDialogButton(this, pnlBottom, QStringLiteral("btnOK"), QStringLiteral("OK"), mrOk);
    btnOK->SetDefault(true);
    // Stays disabled until a row with a driver is focused; gridDevicesChangeNode decides that.
    btnOK->setEnabled(false);
    btnCancel =
        CreateDialogButton(this, pnlBottom, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), mrCancel);
    btnCancel->SetCancel(true);
    for (TXPBitBtn* button : {btnOK, btnCancel}) {
        button->setFixedWidth(75);
        buttons->addWidget(button);
    }
    bottom->addLayout(buttons);
    root->addWidget(pnlBottom, 1);

    popupGrid = new QMenu(this);
    popupGrid->setObjectName(QStringLiteral("popupGrid"));
    menuColumns = popupGrid->addAction(QStringLiteral("Show/Hide Columns..."));
    menuColumns->setObjectName(QStringLiteral("menuColumns"));
    menuColumns->setToolTip(QStringLiteral("Show/Hide Columns"));
    popupGrid->addSeparator();
    menuFullDevice = popupGrid->addAction(QStringLiteral("Full Device Information..."));
    menuFullDevice->setObjectName(QStringLiteral("menuFullDevice"));
    menuFullDevice->setToolTip(QStringLiteral("Full Device Information"));

    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(comboDeviceType, &QComboBox::currentIndexChanged, this, [this] { comboDeviceTypeChange(); });
    // Each lambda captures its own edit, so the one handler knows which field changed.
    for (TXPSpinEdit* edit : Spins())
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { SpinEditChange(edit); });
    // The view makes its selection model when the model is set, and another setModel call would
    // replace it. This connection must therefore come after setModel.
    connect(gridDevices->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { gridDevicesChangeNode(); });
    connect(gridDevices, &QTreeView::doubleClicked, this, [this] { gridDevicesDblClick(); });
    // The requested position is dropped: the handler runs with its default argument and opens the
    // menu at the mouse cursor.
    connect(gridDevices, &QWidget::customContextMenuRequested, this, [this] { gridDevicesMouseDown(); });
    connect(menuColumns, &QAction::triggered, this, [this] { menuColumnsClick(); });
    connect(menuFullDevice, &QAction::triggered, this, [this] { menuFullDeviceClick(); });
    // No index change has been signalled since the connections were made, so the caption and
    // enabled states for the first device type are set here.
    UpdateCriteriaControls();
}

// The order is a contract: loading and saving pair this list by index with their spinNames arrays.
// Swapping two entries here would store one field's value under another's name.
std::vector<TXPSpinEdit*> TFindDeviceForm::Spins() const {
    return {spinIOCount,     spinDiffIOCount, spinLogicElements, spinHighDiffCount,
            spinMultipliers, spinEmbeddedRAM, spinGlobalClock,   spinClockManagers};
}

// Fills the lists that depend on the driver manager and the known I/O standards, then restores the
// user's last criteria. Every list gets the blank item first, so index 0 means no restriction.
void TFindDeviceForm::LoadSearchChoices() {
    QStringList vendors{cBlank};
    for (const QString& vendor : FromCommaText(FDrivers.GetAllVendors()))
        vendors << vendor.trimmed();
    comboVendor->SetItems(vendors);
    comboVendor->SetItemIndex(0);
    QStringList standards;
    // Walks the enum by number, which relies on its values running from 0 without gaps.
    for (int type = 0; type < cDeviceIOStandardTypeCount; ++type)
        standards << GetIOStandardLongName(TDeviceIOStandardType(type));
    // The list shows the names sorted, after the blank item.
    std::sort(standards.begin(), standards.end(),
              [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    // The blank item is put in front only after sorting, so it keeps index 0. The items are long
    // names, and the search compares them with the display names the drivers report.
    comboIOStandard->SetItems(QStringList{cBlank} + standards);
    comboIOStandard->SetItemIndex(0);
    comboTermination->SetItems({cBlank, QStringLiteral("Yes")});
    comboTermination->SetItemIndex(0);
    // Must follow the filling of the lists, because a stored text is selected only if it is among
    // the items.
    LoadSearchSettings();
    // Restoring the device type signals nothing when the index stays the same, so the dependent
    // controls are refreshed in any case.
    UpdateCriteriaControls();
}

// Restores columns, combos and minimum values from the registry. A value that is not there leaves
// the control or column as it is, so a first run shows the designed layout.
void TFindDeviceForm::LoadSearchSettings() {
    const TRegistryIniFile ini(FindDeviceSettingsKey());
    QHeaderView* header = gridDevices->header();
    for (int field = 0; field < eFindField_Count; ++field) {
        const QString name = QLatin1String(cFields[field].SettingName);
        if (!ini.ValueExists(cSection, name)) continue;
        // The stored number is the column's visual position, or -1 for a hidden column.
        const int position = ini.ReadInteger(cSection, name, -1);
        header->setSectionHidden(field, position == -1);
        // Valid positions are 0 to 14. A stored 20 passes the line above and shows the column, but
        // does not move it. The visual index is read afresh for each field because every move
        // shifts other columns.
        if (position >= 0 && position < eFindField_Count)
            header->moveSection(header->visualIndex(field), position);
    }
    const std::pair<TXPComboBox*, const char*> combos[] = {{comboDeviceType, "DeviceTypeSearch"},
                                                           {comboVendor, "VendorSearch"},
                                                           {comboIOStandard, "StandardSearch"},
                                                           {comboTermination, "TermSearch"}};
    for (const auto& [box, name] : combos) {
        // The current text is the default, so a missing value finds the present item again and
        // changes nothing.
        const QString text = ini.ReadString(cSection, QLatin1String(name), box->Text());
        // A stored text that is no longer an item is ignored.
        const int index = box->Items().indexOf(text);
        if (index >= 0) box->SetItemIndex(index);
    }
    const std::vector<TXPSpinEdit*> spins = Spins();
    const char* const spinNames[] = {"IOSearch",         "DiffSearch", "LogicSearch",       "HDiffSearch",
                                     "MultiplierSearch", "RAMSearch",  "GlobalClockSearch", "ClockManSearch"};
    for (size_t i = 0; i < spins.size(); ++i)
        spins[i]->SetValue(ini.ReadInteger(cSection, QLatin1String(spinNames[i]), spins[i]->Value()));
}

// Writes what LoadSearchSettings reads, under the same names. FindPhysicalDevice calls it only
// after OK, while the grid still exists to give its column order.
void TFindDeviceForm::SaveSearchSettings() {
    TRegistryIniFile ini(FindDeviceSettingsKey());
    QHeaderView* header = gridDevices->header();
    // A visible column stores its visual position, so Vendor dragged to the front is written as 0.
    // A hidden one stores -1.
    for (int field = 0; field < eFindField_Count; ++field)
        ini.WriteInteger(cSection, QLatin1String(cFields[field].SettingName),
                         header->isSectionHidden(field) ? -1 : header->visualIndex(field));
    ini.WriteString(cSection, QStringLiteral("DeviceTypeSearch"), comboDeviceType->Text());
    ini.WriteString(cSection, QStringLiteral("VendorSearch"), comboVendor->Text());
    ini.WriteString(cSection, QStringLiteral("StandardSearch"), comboIOStandard->Text());
    ini.WriteString(cSection, QStringLiteral("TermSearch"), comboTermination->Text());
    const std::vector<TXPSpinEdit*> spins = Spins();
    const char* const spinNames[] = {"IOSearch",         "DiffSearch", "LogicSearch",       "HDiffSearch",
                                     "MultiplierSearch", "RAMSearch",  "GlobalClockSearch", "ClockManSearch"};
    for (size_t i = 0; i < spins.size(); ++i)
        ini.WriteInteger(cSection, QLatin1String(spinNames[i]), spins[i]->Value());
    ini.UpdateFile();
}

// Adapts the criteria to the device type. The same driver figure serves as logic elements,
// macrocells or memory size, so both the label of its minimum and its grid column are renamed. It
// runs on each change of type and after the settings are loaded.
void TFindDeviceForm::UpdateCriteriaControls() {
    // With nothing selected the index is -1, which counts as type 0, FPGA.
    const int type = std::max(comboDeviceType->ItemIndex(), 0);
    QString caption, column;
    int labelWidth = 152;
    if (type == 0) {
        caption = QStringLiteral("Min. Logic Elements(Altera) / Cells (Xilinx)");
        column = QStringLiteral("Logic Elements/Cells");
        labelWidth = 146;
    } else if (type == 1) {
        caption = QStringLiteral("Min. Macrocells");
        column = QStringLiteral("Macrocells");
    } else {
        caption = QStringLiteral("Min. Memory Size");
        column = QStringLiteral("Memory Size");
    }
    labelLogic->setText(caption);
    // The FPGA caption is longer than its designed width: the label column takes it whole.
    labelLogic->setMinimumWidth(std::max(labelWidth, labelLogic->sizeHint().width()));
    // Only the heading changes here; the rows stay as they are until the next search.
    dataDevices->setHeaderData(eFindField_LogicCount, Qt::Horizontal, column);
    // Types 0 and 1 are FPGA and CPLD. For PROMs and processors only the device type, the vendor
    // and the memory size stay enabled.
    const bool logicDevice = type <= 1;
    for (QWidget* control : std::initializer_list<QWidget*>{
             spinIOCount, spinDiffIOCount, comboIOStandard, spinHighDiffCount, spinMultipliers,
             spinEmbeddedRAM, spinGlobalClock, spinClockManagers, comboTermination})
        control->setEnabled(logicDevice);
    groupSearch->update();
}

// Keeps the minimum from going negative. If setting 0 changes the text, this handler runs again,
// finds 0 and stops there.
void TFindDeviceForm::SpinEditChange(TXPSpinEdit* Spin) {
    if (Spin->Value() < 0) Spin->SetValue(0);
}

// Asks the manager for the drivers of the chosen kind the first time that kind is searched. They
// are appended to FCandidates, which therefore holds all kinds searched so far.
void TFindDeviceForm::LoadDriversOfType() {
    const int type = std::max(comboDeviceType->ItemIndex(), 0);
    // Without this test a second search of the same kind would add its drivers again and list each
    // match twice.
    if (FTypeLoaded[type]) return;
    ++FLoadCount;
    // Goes from the kind to its families and from each family to its drivers. Null drivers are
    // left out here, which lets btnSearchClick dereference every candidate.
    for (const QString& family :
         FromCommaText(FDrivers.GetFamiliesForDeviceType(QLatin1String(cTypeKinds[type]))))
        for (IKorvoDriver* driver : FDrivers.GetDriversForFamily(family))
            if (driver) FCandidates.push_back(driver);
    FTypeLoaded[type] = true;
}

namespace {
// A count under the minimum asked for. A minimum of 0 asks for none: a driver that does not
// know the count (and answers -1) passes it too.
bool Below(int32_t Count, const TXPSpinEdit& Minimum) {
    // The minimum itself is enough: with 100 asked for, 100 passes and 99 does not. A count of -1
    // fails as soon as the minimum is 1 or more.
    const int32_t minimum = Minimum.Value();
    return minimum > 0 && Count < minimum;
}
} // namespace

// A driver must meet every criterion; the first one it misses ends the test. Blank combos and
// minimums of 0 are skipped, so a fresh form filters by kind alone.
bool TFindDeviceForm::DeviceMatchesCriteria(IKorvoDriver& Driver) const {
    const int type = std::max(comboDeviceType->ItemIndex(), 0);
    // Needed because FCandidates also keeps the drivers of kinds searched earlier: after an FPGA
    // search, a CPLD search still runs over the FPGA drivers.
    if (!DriverSupports(Driver, cTypeKinds[type])) return false;
    if (comboVendor->Text() != cBlank && !SameText(Driver.GetVendorName(), comboVendor->Text())) return false;
    if (Below(Driver.GetDeviceIOCount(), *spinIOCount)) return false;
    if (Below(Driver.GetDiffPairCount(), *spinDiffIOCount)) return false;
    if (Below(Driver.GetEquivalentGatesForBase(), *spinLogicElements)) return false;
    // Looks through the driver's standards until one has the chosen name. Null entries are passed
    // over, and a driver that reports no standards fails.
    if (comboIOStandard->Text() != cBlank) {
        bool found = false;
        const int32_t count = Driver.GetIOStandardCount();
        for (int32_t i = 0; i < count && !found; ++i)
            if (const InterfacePtr<IDeviceIOStandard> standard = Driver.GetIOStandard(i))
                found = SameText(standard->GetDisplayName(), comboIOStandard->Text());
        if (!found) return false;
    }
    if (Below(Driver.GetHighSpeedDiffPairCount(), *spinHighDiffCount)) return false;
    if (Below(Driver.GetDSPMultiplierCount(), *spinMultipliers)) return false;
    if (Below(Driver.GetMemorySize(), *spinEmbeddedRAM)) return false;
    if (Below(Driver.GetGlobalClockCount(), *spinGlobalClock)) return false;
    if (Below(Driver.GetClockManagerCount(), *spinClockManagers)) return false;
    if (comboTermination->Text() != cBlank && !Driver.GetTerminationSupport()) return false;
    return true;
}

// Adds one row for the driver. The items must be in the order of TFindDeviceField, since the
// columns are addressed by that enum everywhere else.
void TFindDeviceForm::AppendRecord(IKorvoDriver& Driver) {
    auto* name = new QStandardItem(Driver.GetDeviceName());
    // The row only borrows the driver, which must live as long as the row does. FocusedDriver
    // casts the void pointer back to IKorvoDriver, so exactly that pointer type has to be stored.
    name->setData(QVariant::fromValue(static_cast<void*>(&Driver)), Qt::UserRole);
    QList<QStandardItem*> row{
        name,
        new QStandardItem(Driver.GetVendorName()),
        new QStandardItem(Driver.GetFamilyName()),
        new QStandardItem(Driver.GetPackageName()),
        new QStandardItem(Driver.GetSpeedGradeName()),
        new QStandardItem(Driver.GetTemperatureGradeName()),
        IntegerItem(Driver.GetEquivalentGatesForBase()),
        IntegerItem(Driver.GetDeviceIOCount()),
        IntegerItem(Driver.GetDiffPairCount()),
        IntegerItem(Driver.GetHighSpeedDiffPairCount()),
        IntegerItem(Driver.GetDSPMultiplierCount()),
        IntegerItem(Driver.GetMemorySize()),
        IntegerItem(Driver.GetGlobalClockCount()),
        IntegerItem(Driver.GetClockManagerCount()),
        new QStandardItem(Driver.GetTerminationSupport() ? QStringLiteral("True") : QStringLiteral("False"))};
    // The model takes ownership of the items and deletes them when the row is removed.
    dataDevices->appendRow(row);
}

// Runs a search: loads the kind if needed, replaces the rows with the matches and focuses the
// first one.
void TFindDeviceForm::btnSearchClick() {
    LoadDriversOfType();
    // Painting is held back while the rows are replaced, which saves a repaint for each one.
    gridDevices->setUpdatesEnabled(false);
    // Removing only the rows keeps the columns and their captions; clear() would drop the headings
    // too.
    dataDevices->removeRows(0, dataDevices->rowCount());
    for (IKorvoDriver* driver : FCandidates)
        if (DeviceMatchesCriteria(*driver)) AppendRecord(*driver);
    gridDevices->setUpdatesEnabled(true);
    // Row 0 of the proxy is the top row in the current sort order, not the first match found.
    if (RowCount() > 0) gridDevices->setCurrentIndex(dataSource->index(0, eFindField_Name));
    // Called directly so that the OK button is right even when the search finds nothing and no row
    // becomes current.
    gridDevicesChangeNode();
}

IKorvoDriver* TFindDeviceForm::FocusedDriver() const {
    const QModelIndex current = gridDevices->currentIndex();
    if (!current.isValid()) return nullptr;
    // The focused cell may be in any column, but the pointer is kept on the name item, so the
    // lookup moves to that column first.
    return static_cast<IKorvoDriver*>(
        current.siblingAtColumn(eFindField_Name).data(Qt::UserRole).value<void*>());
}

QString TFindDeviceForm::FocusedName() const {
    const QModelIndex current = gridDevices->currentIndex();
    return current.isValid() ? current.siblingAtColumn(eFindField_Name).data().toString() : QString();
}

int TFindDeviceForm::RowCount() const {
    return dataSource->rowCount();
}

QString TFindDeviceForm::RowName(int Row) const {
    // A row out of range gives an invalid index and so an empty name.
    return dataSource->index(Row, eFindField_Name).data().toString();
}

void TFindDeviceForm::gridDevicesChangeNode() {
    btnOK->setEnabled(FocusedDriver() != nullptr);
}

void TFindDeviceForm::gridDevicesDblClick() {
    // A double click counts as OK only under the same condition as the button.
    if (btnOK->isEnabled()) done(mrOk);
}

void TFindDeviceForm::gridDevicesMouseDown(bool Popup) {
    // The full information entry needs a driver, so it is hidden when no row is focused.
    menuFullDevice->setVisible(FocusedDriver() != nullptr);
    if (Popup) popupGrid->popup(QCursor::pos());
}

void TFindDeviceForm::menuColumnsClick() {
    EditColumnVisibility(*gridDevices, this);
}

void TFindDeviceForm::menuFullDeviceClick() {
    // The driver is looked up again at the moment of the click, and nothing happens without one.
    if (IKorvoDriver* driver = FocusedDriver()) ShowFullDeviceInformation(this, driver);
}

QString FindPhysicalDevice(TKorvoDriverManager& Drivers) {
    TFindDeviceForm form(Drivers);
    form.LoadSearchChoices();
    // Every result but OK returns an empty name and leaves the stored settings untouched.
    if (form.ShowModal() != mrOk) return QString();
    form.SaveSearchSettings();
    // The name is copied out while the form still exists; the grid and its rows go when the
    // function returns.
    return form.FocusedName();
}

} // namespace chainwarden
