/*
 * Shows the top-level ports of an FPGA project in a grid, lets the user edit their I/O settings
 * and pins, and records the result as port constraints. ShowFPGASignalManager settles the project,
 * configuration and device, then runs the form: Prepare fills Rows, editing changes Rows, and
 * WriteBack runs after OK. Rows is the working state, and the grid only mirrors it, so a change to
 * a row has to be followed by RefreshRow. I/O standards are held in Rows by display name and
 * converted to short names when written. A row's pin fields are derived from its device pin and
 * I/O standard together by AssignPin.
 */
#include "atlasdesk/fpga/FPGASignalManager.h"

#include <algorithm>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStandardItem>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/ChooseConnective.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/fpga/ComponentLinks.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/idl/DeviceFamilyInterfaces.h"
#include "rtl/util/RT_Strings.h"

namespace atlasdesk {

namespace {

// Indexed by TColumn, so the order must match that enum. Cells returns its texts in the same
// order, and a new column has to be added in all three places.
const char* const cColumnCaptions[] = {"Signal Name",     "IO Standard",
                                       "Slew Rate",       "Drive Strength",
                                       "Electrical Type", "Pin Number",
                                       "Raw Pin Number",  "Differential Pin Number",
                                       "IO Bank #",       "IO Pin",
                                       "VREF Pin",        "CLK Pin",
                                       "Config Pin",      "IO Standard Is Default",
                                       "Device Pin",      "Bus Name"};

// cDefault is a choice in the I/O standard lists and is not kept in a row: SetRowIOStandard
// replaces it with DefaultIOStandard. cClear is only the menu caption for the empty slew rate or
// drive strength.
const QString cDefault = QStringLiteral("Default");
const QString cClear = QStringLiteral("Clear");
// A default I/O standard is drawn grey; an invalid value on light red.
const QColor cDefaultFont = ColorToQColor(10855845);
const QColor cInvalidBackground = ColorToQColor(8421631);

// True for the positive side of any of the three kinds of pair. Differential standards are offered
// and accepted only on such a pin.
bool IsPositive(IDevicePin* Pin) {
    return Pin->GetIsDiffP_Pin() || Pin->GetIsClkDiffP_Pin() || Pin->GetIsHDiffP_Pin();
}

// Looks the standard up among those the pin itself supports, so null means either no pin or a
// standard this pin cannot take. Callers use the null result as the validity test.
IDeviceIOStandard* StandardNamed(IDevicePin* Pin, const QString& DisplayName) {
    for (int32_t i = 0, n = Pin ? Pin->GetIOStandardCount() : 0; i < n; ++i) {
        InterfacePtr<IDeviceIOStandard> standard = Pin->GetIOStandard(i);
        if (standard && StringsEqual(standard->GetDisplayName(), DisplayName)) return standard.Get();
    }
    return nullptr;
}

} // namespace

// Linear search over the table of standard types. An unknown constraint text is passed through, so
// it still shows in the grid and survives the way back through ToShortName.
QString ToDisplayName(const QString& ShortName) {
    for (int i = 0; i < cDeviceIOStandardTypeCount; ++i)
        if (StringsEqual(GetIOStandardShortName(TDeviceIOStandardType(i)), ShortName))
            return GetIOStandardLongName(TDeviceIOStandardType(i));
    return ShortName;
}

// Reverse of ToDisplayName: "LVTTL 3.3V" gives "LVTTL33", while a text that matches no long name
// is returned as it is.
QString ToShortName(const QString& DisplayName) {
    for (int i = 0; i < cDeviceIOStandardTypeCount; ++i)
        if (StringsEqual(GetIOStandardLongName(TDeviceIOStandardType(i)), DisplayName))
            return GetIOStandardShortName(TDeviceIOStandardType(i));
    return DisplayName;
}

TFPGASignalManagerForm::TFPGASignalManagerForm(QWidget* Owner, TProject* AProject,
                                               TConfiguration* AConfiguration)
    : TServerDialog(Owner, true)
    , FPGAProject(AProject)
    , Configuration(AConfiguration) {
    setObjectName(QStringLiteral("FPGASignalManagerForm"));
    setWindowTitle(QStringLiteral("FPGA Signal Manager"));
    resize(760, 420);
    auto* layout = new QVBoxLayout(this);
    dbPinDetails =
        MakePinGrid(this, cColumnCaptions, cColumnCount, [this](const QPoint& At) { dbGridMouseDown(At); });
    // The row count is passed as a function because Rows is still empty here; Prepare fills it
    // later.
    FRecords = std::make_unique<TRecordGrid>(dbPinDetails, [this] { return Rows.size(); });
    FRecords->AlphaNumericColumns = {colPinNumber};
    // Hides columns 6 to 15, and the electrical type is hidden after the loop, which leaves signal
    // name, the three settings and pin number visible. Several of the hidden ones can be switched
    // on from the popup menu.
    for (int c = colRawPinNumber; c < cColumnCount; ++c)
        dbPinDetails->Columns(c)->SetVisible(false);
    dbPinDetails->Columns(colElectricalType)->SetVisible(false);
    // The electrical settings are chosen in the cells from lists that take only their entries.
    for (const int c : {colIOStandard, colSlewRate, colDriveStrength}) {
        dbPinDetails->Columns(c)->ReadOnly = false;
        dbPinDetails->Columns(c)->PickListOnly = true;
    }
    dbPinDetails->SetOptions(TdxTreeListOptions{aoColumnSizing, aoMultiSelect, aoEditing});
    dbPinDetails->OnCanChangeCellContents = [this](TXPTreeList*, TdxTreeListNode* Node,
                                                   TXPTreeListColumn* Column, bool& Allow) {
        // A missing column is passed as -1, which dbPinDetailsEditing refuses.
        Allow = dbPinDetailsEditing(FRecords->RecordOf(Node), Column ? Column->Index() : -1);
    };
    dbPinDetails->OnEdited = [this](TXPTreeList*, TdxTreeListNode* Node, TXPTreeListColumn* Column) {
        if (Column)
            dbPinDetailsEdited(FRecords->RecordOf(Node), Column->Index(),
                               dbPinDetails->Values(Node, Column->Index()));
    };
    // Elements of one bus share a bus name and so fall into one group; Prepare leaves the name
    // empty for other signals.
    dbPinDetails->SetGroupColumn(dbPinDetails->Columns(colBusName));
    dbPinDetails->OnCustomDrawCell = [this](const TXPTreeList*, const TdxTreeListNode* Node,
                                            const TXPTreeListColumn* Column,
                                            TXPTreeList::TCellColors& Colors) {
        const int row = FRecords->RecordOf(Node);
        // Nodes that stand for no record give a negative index, which must not reach Rows.
        if (row < 0 || !Column) return;
        const int column = Column->Index();
        if (column != colIOStandard && column != colSlewRate && column != colDriveStrength) return;
        const TSignalRow& r = Rows[size_t(row)];
        if (column == colIOStandard && r.IOStandardIsDefault) {
            Colors.Font = cDefaultFont;
            Colors.OwnFont = true;
        }
        // Validity is worked out at drawing time from the row, so there is no stored flag to keep
        // up to date when a pin or standard changes.
        if (!IsCellValid(r, column)) Colors.Background = cInvalidBackground;
    };
    GroupPanel = new TXPTreeListGroupPanel(dbPinDetails, this);
    layout->addWidget(GroupPanel);
    layout->addWidget(dbPinDetails);
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));

    auto* buttons = new QHBoxLayout;
    btnAssign = NamedControl<QPushButton>(this, "btnAssign", QStringLiteral("Assign Unconstrained Signals"));
    buttons->addWidget(btnAssign);
    buttons->addStretch();
    AddOKCancel(this, buttons, btnOK, btnCancel);
    layout->addLayout(buttons);
    connect(btnAssign, &QPushButton::clicked, this, [this] { btnAssignClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

TFPGASignalManagerForm::~TFPGASignalManagerForm() = default;

// The empty number is refused before the search because an unconstrained signal has an empty key.
// Returns null for a number the device does not have.
IDevicePin* TFPGASignalManagerForm::DevicePin(const QString& VendorNumber) const {
    int index = 0;
    return !VendorNumber.isEmpty() && DevicePins.Find(VendorNumber, index)
               ? static_cast<IDevicePin*>(DevicePins.Objects(index))
               : nullptr;
}

// Must run once after construction and before the form is shown. The device pins have to be loaded
// before the rows are built, since each row looks its pin up in DevicePins.
void TFPGASignalManagerForm::Prepare() {
    InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    if (manager && Configuration)
        FDeviceInformation = manager->GetDeviceInformation(Configuration->GetTargetDeviceName());
    if (FDeviceInformation) {
        for (int32_t i = 0, n = FDeviceInformation->GetDevicePinCount(); i < n; ++i) {
            InterfacePtr<IDevicePin> pin = FDeviceInformation->GetDevicePin(i);
            if (!pin) continue;
            // The key is the number as GetFPGAPinNumber gives it, the same form that is compared
            // with the stored pin constraint and kept in PinNumberRaw.
            DevicePins.AddObject(GetFPGAPinNumber(pin->GetPinNumber(), FDeviceInformation.Get()), pin.Get());
            // DevicePins and the rows hold plain pointers; these references keep the pin objects
            // alive for as long as the form exists.
            FPinRefs.push_back(pin);
        }
        if (InterfacePtr<IDeviceFamilyManager> families = manager->GetDeviceFamilyManager()) {
            InterfacePtr<IDeviceFamily> family = families->GetFamily(FDeviceInformation->GetFamilyName());
            const QString key = QStringLiteral("WM_DefaultIOStandard");
            // If the family has no such key, DefaultIOStandard keeps its initial "LVTTL 3.3V".
            if (family && family->IsKeyValidForString(key))
                DefaultIOStandard = family->GetStringValueByKey(key);
        }
    }
    TSourceDocument* top = FPGAProject ? FPGAProject->TopLevelLogicalDocument : nullptr;
    // A missing configuration, a missing constraint and an empty value all read as an empty text,
    // which the code below takes as "not set".
    const auto configurationValue = [this](TNetItem* Port, const QString& Key) {
        const TConstraint* constraint =
            Configuration ? Configuration->FindPortConstraint(Port->Id, Key) : nullptr;
        return constraint ? constraint->Value : QString();
    };
    for (int32_t i = 0; top && i < top->Ports.GetCount(); ++i) {
        auto* port = static_cast<TNetItem*>(top->Ports.GetItem(i));
        // Whole bus sections are left out; a bus element passes this test and gets a row of its
        // own.
        if (!port || port->GetIsBusSection()) continue;
        // A new signal goes before the equal keys already listed.
        const QString key = configurationValue(port, cFPGA_PINNUM);
        Signals.AddObject(key, port);
    }
    Rows.clear();
    // Rows follow the pin number order of Signals, not the order shown. The index in Rows is the
    // record number used by FRecords and by the event handlers, so Rows must not be reordered or
    // shortened while the form is open.
    for (int32_t i = 0; i < Signals.Count(); ++i) {
        auto* port = static_cast<TNetItem*>(Signals.Objects(i));
        TSignalRow row;
        row.Port = port;
        row.SignalName = port->Id;
        row.PinType = port->GetElectricalString();
        if (port->GetIsBusElement()) row.PinBus = port->BusPrefix;
        const QString standard = configurationValue(port, cFPGA_IOSTANDARD);
        // With no constraint the row shows the default standard and carries the flag, so the grid
        // can draw it grey and WriteBack can leave the constraint empty.
        row.IOStandard = standard.isEmpty() ? DefaultIOStandard : ToDisplayName(standard);
        row.IOStandardIsDefault = standard.isEmpty();
        row.SlewRate = configurationValue(port, cFPGA_SLEW);
        row.DriveStrength = configurationValue(port, cFPGA_DRIVE);
        // Comes after the standard is set, because AssignPin derives the shown pin number from it.
        // A number unknown to the device leaves the row without a pin, and btnAssignClick then
        // treats it as unassigned.
        if (IDevicePin* pin = DevicePin(Signals.Get(i))) AssignPin(row, pin);
        Rows.push_back(row);
    }
    FRecords->Fill([this](int Row) { return Cells(Row); });
    dbPinDetails->SetColumnSorted(dbPinDetails->Columns(colSignalName), csUp, false);
    const QString fileName = FPGAProject ? FPGAProject->GetProjectFileName() : QString();
    setWindowTitle(QStringLiteral("FPGA Signal Manager for %1 (%2)")
                       .arg(fileName, Configuration ? Configuration->Name : QString()));
}

// One text per TColumn value, in enum order. Prepare uses it for the first fill and RefreshRow for
// later updates.
QStringList TFPGASignalManagerForm::Cells(int RowIndex) const {
    const TSignalRow& r = Rows[size_t(RowIndex)];
    return {r.SignalName,
            r.IOStandard,
            r.SlewRate,
            r.DriveStrength,
            r.PinType,
            r.PinNumber,
            r.PinNumberRaw,
            r.DiffPinNumber,
            r.PinBank,
            GridFlagText(r.IOPin),
            GridFlagText(r.VREFPin),
            GridFlagText(r.CLKPin),
            GridFlagText(r.ConfigPin),
            GridFlagText(r.IOStandardIsDefault),
            r.DevicePin ? r.PinNumberRaw : QString(),
            r.PinBus};
}

// The grid holds copies of the texts, so every change to a row's values needs this call before it
// shows.
void TFPGASignalManagerForm::RefreshRow(int RowIndex) {
    FRecords->Refresh(RowIndex, Cells(RowIndex));
}

// ---- pick lists and pin numbers

QStringList TFPGASignalManagerForm::IOStandardList(IDevicePin* Pin) {
    QStringList list;
    if (Pin) {
        // A differential standard is listed only for the positive pin of a pair. The negative pin
        // gets the single-ended ones, which matches the test in IsCellValid.
        for (int32_t i = 0; i < Pin->GetIOStandardCount(); ++i) {
            InterfacePtr<IDeviceIOStandard> standard = Pin->GetIOStandard(i);
            if (standard && (!IsDifferentialIOStandard(standard->GetParamName()) || IsPositive(Pin)))
                list << standard->GetDisplayName();
        }
    } else if (FDeviceInformation) {
        for (int32_t i = 0; i < FDeviceInformation->GetIOStandardCount(); ++i)
            if (InterfacePtr<IDeviceIOStandard> standard = FDeviceInformation->GetIOStandard(i))
                list << standard->GetDisplayName();
    }
    // Sorted before "Default" is added, so that entry stays last whatever the standards are
    // called.
    list.sort(Qt::CaseInsensitive);
    list << cDefault;
    return list;
}

// The choices depend on both pin and standard. If the pin does not support the standard, only the
// empty entry is left, and without a pin the list is empty.
QStringList TFPGASignalManagerForm::SlewRateList(IDevicePin* Pin, const QString& IOStandard) {
    QStringList list;
    if (IDeviceIOStandard* standard = StandardNamed(Pin, IOStandard)) {
        for (int32_t i = 0; i < standard->GetSlewCount(); ++i)
            list << standard->GetSlewValue(i);
    }
    // The empty entry lets the user remove the value again; the popup menu shows it as "Clear".
    if (Pin) list << QString();
    return list;
}

// Works as SlewRateList does, with the drive strengths of the standard.
QStringList TFPGASignalManagerForm::DriveStrengthList(IDevicePin* Pin, const QString& IOStandard) {
    QStringList list;
    if (IDeviceIOStandard* standard = StandardNamed(Pin, IOStandard)) {
        for (int32_t i = 0; i < standard->GetDriveCount(); ++i)
            list << standard->GetDriveStrength(i);
    }
    if (Pin) list << QString();
    return list;
}

// Searches all device pins for the same differential ID and the opposite polarity. A pin that is
// both a data and a clock pair pin is matched as data. A pin marked only as IsHDiffP has no
// partner here and gives null.
IDevicePin* TFPGASignalManagerForm::FindPartner(IDevicePin* Pin) {
    if (!Pin) return nullptr;
    const bool data = Pin->GetIsDiffP_Pin() || Pin->GetIsDiffN_Pin();
    const bool clock = Pin->GetIsClkDiffP_Pin() || Pin->GetIsClkDiffN_Pin();
    if (!data && !clock) return nullptr;
    const QString id = Pin->GetUniqueDifferentialID();
    for (int32_t i = 0; i < DevicePins.Count(); ++i) {
        auto* other = static_cast<IDevicePin*>(DevicePins.Objects(i));
        // The ID alone does not settle it: the candidate must also be of the opposite side in the
        // same kind of pair, which the test below checks.
        if (other == Pin || !StringsEqual(other->GetUniqueDifferentialID(), id)) continue;
        const bool opposite =
            data ? (Pin->GetIsDiffP_Pin() ? other->GetIsDiffN_Pin() : other->GetIsDiffP_Pin())
                 : (Pin->GetIsClkDiffP_Pin() ? other->GetIsClkDiffN_Pin() : other->GetIsClkDiffP_Pin());
        if (opposite) return other;
    }
    return nullptr;
}

// Builds the text of the pin number column. For a differential standard, a positive pin A5 with
// partner B5 gives "P: A5  N: B5", and seen from B5 it is "N: B5  P: A5". A partner that cannot be
// found shows as "?". The raw number is kept apart in PinNumberRaw, because this text cannot serve
// as a key.
QString TFPGASignalManagerForm::ShownPinNumber(IDevicePin* Pin, const QString& IOStandard) {
    if (!Pin) return QString();
    const QString number = GetFPGAPinNumber(Pin->GetPinNumber(), FDeviceInformation.Get());
    if (!IsDifferentialIOStandard(IOStandard)) return number;
    IDevicePin* partner = FindPartner(Pin);
    const QString other =
        partner ? GetFPGAPinNumber(partner->GetPinNumber(), FDeviceInformation.Get()) : QStringLiteral("?");
    return IsPositive(Pin) ? QStringLiteral("P: ") + number + QStringLiteral("  N: ") + other
                           : QStringLiteral("N: ") + number + QStringLiteral("  P: ") + other;
}

// Unlike ShownPinNumber, a missing partner gives an empty text here, not "?".
QString TFPGASignalManagerForm::DiffPinNumber(IDevicePin* Pin, const QString& IOStandard) {
    if (!Pin || !IsDifferentialIOStandard(IOStandard)) return QString();
    IDevicePin* partner = FindPartner(Pin);
    return partner ? GetFPGAPinNumber(partner->GetPinNumber(), FDeviceInformation.Get()) : QString();
}

// Sets all pin-dependent fields together so they cannot disagree. Row.IOStandard must already hold
// its final value, since both the shown number and the partner number depend on it.
void TFPGASignalManagerForm::AssignPin(TSignalRow& Row, IDevicePin* Pin) {
    Row.DevicePin = Pin;
    Row.PinNumberRaw = Pin ? GetFPGAPinNumber(Pin->GetPinNumber(), FDeviceInformation.Get()) : QString();
    Row.PinNumber = ShownPinNumber(Pin, Row.IOStandard);
    Row.DiffPinNumber = DiffPinNumber(Pin, Row.IOStandard);
    Row.TakeKindsOf(Pin);
}

// A row without a pin counts as valid, since there is nothing to check its values against. Empty
// values are valid too.
bool TFPGASignalManagerForm::IsCellValid(const TSignalRow& Row, int Column) {
    IDevicePin* pin = DevicePin(Row.PinNumberRaw);
    if (!pin) return true;
    if (Column == colIOStandard) {
        if (Row.IOStandard.isEmpty()) return true;
        // Fails in two cases: the pin does not support the standard at all, or the standard is
        // differential and the pin is not a positive one.
        IDeviceIOStandard* standard = StandardNamed(pin, Row.IOStandard);
        return standard && (!IsDifferentialIOStandard(standard->GetParamName()) || IsPositive(pin));
    }
    const QString value = Column == colSlewRate ? Row.SlewRate : Row.DriveStrength;
    if (Row.IOStandard.isEmpty() || value.isEmpty()) return true;
    // Uses the same lists the cell offers, so what can be picked for the current pin and standard
    // is valid. A slew rate kept from an earlier standard turns invalid if the new one lacks it.
    const QStringList values =
        Column == colSlewRate ? SlewRateList(pin, Row.IOStandard) : DriveStrengthList(pin, Row.IOStandard);
    return values.contains(value, Qt::CaseInsensitive);
}

// ---- editing

void TFPGASignalManagerForm::SetRowIOStandard(TSignalRow& Row, const QString& Value) {
    // Choosing the default by its own name equals choosing "Default". With LVTTL 3.3V as the
    // default, both set the flag on the next line, and WriteBack then stores an empty constraint.
    Row.IOStandard = StringsEqual(Value, cDefault) ? DefaultIOStandard : Value;
    Row.IOStandardIsDefault = StringsEqual(Row.IOStandard, DefaultIOStandard);
    // The pin stays the same, but its shown number and partner number depend on the standard and
    // have to be built again.
    if (Row.DevicePin) AssignPin(Row, Row.DevicePin);
}

// Runs before a cell opens. The pick list belongs to the column and is shared by all rows, so it
// has to be set afresh for the row about to be edited.
bool TFPGASignalManagerForm::dbPinDetailsEditing(int RowIndex, int Column) {
    if (RowIndex < 0 || size_t(RowIndex) >= Rows.size()) return false;
    if (Column != colIOStandard && Column != colSlewRate && Column != colDriveStrength) return false;
    const TSignalRow& row = Rows[size_t(RowIndex)];
    TXPTreeListColumn* column = dbPinDetails->Columns(Column);
    FEditValue = Column == colIOStandard ? row.IOStandard
                 : Column == colSlewRate ? row.SlewRate
                                         : row.DriveStrength;
    // A row without a pin gets the lists of no pin (every standard of the device, no slew rate
    // or drive strength), never those another row's pin left behind.
    if (row.DevicePin && !row.DevicePin->GetIsIOPin()) return false;
    column->PickList = Column == colIOStandard ? IOStandardList(row.DevicePin)
                       : Column == colSlewRate ? SlewRateList(row.DevicePin, row.IOStandard)
                                               : DriveStrengthList(row.DevicePin, row.IOStandard);
    return true;
}

void TFPGASignalManagerForm::dbPinDetailsEdited(int RowIndex, int Column, const QString& Value) {
    CellEdited(RowIndex, Column, Value);
}

// Slew rate and drive strength change only the edited row, while an I/O standard goes to the whole
// selection.
void TFPGASignalManagerForm::CellEdited(int RowIndex, int Column, const QString& Value) {
    if (RowIndex < 0 || size_t(RowIndex) >= Rows.size()) return;
    TSignalRow& row = Rows[size_t(RowIndex)];
    QString& cell = Column == colIOStandard ? row.IOStandard
                    : Column == colSlewRate ? row.SlewRate
                                            : row.DriveStrength;
    // The choice above falls back to the drive strength for any other column, so this check has to
    // come before the cell is read or written.
    if (Column != colIOStandard && Column != colSlewRate && Column != colDriveStrength) return;
    FEditValue = cell;
    // Picking the value already shown does not count as a change, so Cancel will not ask because
    // of it.
    if (Value != FEditValue) Modified = true;
    if (Column != colIOStandard) {
        cell = Value;
        RefreshRow(RowIndex);
        return;
    }
    std::vector<int> rows = FRecords->Selected();
    // The edited row may lie outside the selection and must take the value all the same.
    if (std::find(rows.begin(), rows.end(), RowIndex) == rows.end()) rows.push_back(RowIndex);
    for (const int r : rows) {
        SetRowIOStandard(Rows[size_t(r)], Value);
        RefreshRow(r);
    }
}

void TFPGASignalManagerForm::ToggleColumn(int Column) {
    FRecords->ToggleColumn(Column);
}

// The menu is rebuilt on every call because its choices depend on the focused row, while the
// chosen action applies to all selected rows. The handlers therefore test each row again when they
// run.
void TFPGASignalManagerForm::dbGridMouseDown(const QPoint& At) {
    PopupMenu->clear();
    QMenu* columns = PopupMenu->addMenu(QStringLiteral("Show/Hide Columns..."));
    for (const int c :
         {colPinNumber, colElectricalType, colIOBank, colIOPin, colVREFPin, colCLKPin, colConfigPin}) {
        QAction* action = columns->addAction(QString::fromLatin1(cColumnCaptions[c]));
        action->setCheckable(true);
        action->setChecked(dbPinDetails->Columns(c)->Visible());
        connect(action, &QAction::triggered, this, [this, c] { ToggleColumn(c); });
    }
    const int current = FRecords->RecordOf(dbPinDetails->FocusedNode());
    IDevicePin* pin = current >= 0 ? Rows[size_t(current)].DevicePin : nullptr;
    QMenu* standards = PopupMenu->addMenu(QStringLiteral("Set IO Standard..."));
    for (const QString& name : IOStandardList(pin))
        connect(standards->addAction(name), &QAction::triggered, this, [this, name] {
            for (const int r : FRecords->Selected()) {
                TSignalRow& row = Rows[size_t(r)];
                // A row whose pin does not support the standard is skipped. "Default" goes to
                // every selected row, and a row without a pin takes any standard.
                if (row.DevicePin && !StringsEqual(name, cDefault) && !StandardNamed(row.DevicePin, name))
                    continue;
                SetRowIOStandard(row, name);
                RefreshRow(r);
            }
        });
    // The actions capture their values by copy because popup returns before the user has chosen,
    // when the locals of this method are gone.
    const auto valueMenu = [&](const QString& Caption, const QStringList& Values, bool Slew) {
        QMenu* menu = PopupMenu->addMenu(Caption);
        // Without a pin on the focused row the submenu is still added but stays empty.
        if (!pin) return;
        for (const QString& value : Values)
            connect(menu->addAction(value.isEmpty() ? cClear : value), &QAction::triggered, this,
                    [this, value, Slew] {
                        for (const int r : FRecords->Selected()) {
                            TSignalRow& row = Rows[size_t(r)];
                            if (!row.DevicePin) continue;
                            // Worked out for each row, since two selected rows may differ in pin
                            // or standard: a value offered by the focused row is set only where
                            // that row's own list has it. The empty value behind "Clear" goes to
                            // any selected row with a pin.
                            const QStringList allowed =
                                Slew ? SlewRateList(row.DevicePin, row.IOStandard)
                                     : DriveStrengthList(row.DevicePin, row.IOStandard);
                            if (!value.isEmpty() && !allowed.contains(value, Qt::CaseInsensitive)) continue;
                            (Slew ? row.SlewRate : row.DriveStrength) = value;
                            RefreshRow(r);
                        }
                    });
    };
    const QString standard = current >= 0 ? Rows[size_t(current)].IOStandard : QString();
    valueMenu(QStringLiteral("Set Slew Rate..."), SlewRateList(pin, standard), true);
    valueMenu(QStringLiteral("Set Drive Strength..."), DriveStrengthList(pin, standard), false);
    PopupMenu->popup(dbPinDetails->viewport()->mapToGlobal(At));
}

// ---- assignment

bool TFPGASignalManagerForm::IsReserved(const QString& VendorNumber) const {
    // The reservation is read from the configuration's "Pin" constraint group with this number as
    // its target; no configuration or no such group means not reserved.
    const TConstraintGroup* group =
        Configuration ? Configuration->FindConstraintGroup(QStringLiteral("Pin"), VendorNumber) : nullptr;
    QString value;
    return group && group->GetConstraintValue(QStringLiteral("FPGA_RESERVE_PIN"), value) &&
           StringsEqual(value, QStringLiteral("TRUE"));
}

// Gives every row without a pin a free one, in two passes. Differential signals go first, because
// single-ended ones could otherwise take one half of a pair. Rows that already have a pin are left
// alone.
void TFPGASignalManagerForm::btnAssignClick() {
    // Filled from the rows at the start and extended after each assignment, so no pin is given out
    // twice within a run.
    TSortedStringList used;
    for (const TSignalRow& row : Rows)
        if (!row.PinNumberRaw.isEmpty()) used.Add(row.PinNumberRaw);
    const auto isUsed = [&](const QString& Number) {
        int index = 0;
        return used.Find(Number, index);
    };
    const auto isFree = [&](int Index) {
        const QString number = DevicePins.Get(Index);
        return !isUsed(number) && !IsReserved(number);
    };
    const auto pinAt = [&](int Index) { return static_cast<IDevicePin*>(DevicePins.Objects(Index)); };
    // Takes the lowest free I/O pin in the order of DevicePins, or returns -1. Special pins are
    // considered only when the caller allows them.
    const auto firstFree = [&](bool AllowSpecial) -> int {
        for (int i = 0; i < DevicePins.Count(); ++i)
            if (pinAt(i)->GetIsIOPin() && (AllowSpecial || !pinAt(i)->GetIsSpecialPin()) && isFree(i))
                return i;
        return -1;
    };
    bool needed = false;
    for (size_t r = 0; r < Rows.size(); ++r) {
        TSignalRow& row = Rows[r];
        // Rows hold the display name, so it is turned into the short name before the test.
        if (row.DevicePin || !IsDifferentialIOStandard(ToShortName(row.IOStandard))) continue;
        needed = true;
        int chosen = -1;
        QString negativeNumber;
        for (int i = 0; i < DevicePins.Count() && chosen < 0; ++i) {
            IDevicePin* pin = pinAt(i);
            if (!pin->GetIsIOPin() || pin->GetIsSpecialPin() || !pin->GetIsPosPinOfDiffPair() || !isFree(i))
                continue;
            // Looks for the negative pin with the same differential ID. The first match decides:
            // if its number is already used, this positive pin is passed over and the outer loop
            // tries the next one.
            for (int32_t d = 0, n = FDeviceInformation ? FDeviceInformation->GetDevicePinCount() : 0; d < n;
                 ++d) {
                InterfacePtr<IDevicePin> negative = FDeviceInformation->GetDevicePin(d);
                if (!negative || !negative->GetIsNegPinOfDiffPair() ||
                    negative->GetUniqueDifferentialID() != pin->GetUniqueDifferentialID())
                    continue;
                const QString number = GetFPGAPinNumber(negative->GetPinNumber(), FDeviceInformation.Get());
                if (!isUsed(number)) {
                    chosen = i;
                    negativeNumber = number;
                }
                break;
            }
        }
        if (chosen < 0) chosen = firstFree(true);
        if (chosen < 0) {
            ShowError(QStringLiteral("Not enough free Differential pair pins for assignment."));
            break;
        }
        used.Add(DevicePins.Get(chosen));
        // The row records only the positive pin, so its partner has to be marked here, or a later
        // signal could be given it.
        if (!negativeNumber.isEmpty()) used.Add(negativeNumber);
        AssignPin(row, pinAt(chosen));
        RefreshRow(int(r));
    }
    for (size_t r = 0; r < Rows.size(); ++r) {
        TSignalRow& row = Rows[r];
        if (row.DevicePin) continue;
        needed = true;
        // Ordinary pins are used up before special ones. With A1 special and A2 and A3 ordinary,
        // three signals get A2, A3 and then A1.
        int chosen = firstFree(false);
        if (chosen < 0) chosen = firstFree(true);
        // Stops at the first signal that finds no pin; the assignments made before it stay.
        if (chosen < 0) {
            ShowError(QStringLiteral("Not enough free I/O pins for assignment."));
            break;
        }
        used.Add(DevicePins.Get(chosen));
        AssignPin(row, pinAt(chosen));
        RefreshRow(int(r));
    }
    if (!needed) ShowInfo(QStringLiteral("All signals are already assigned to pins."));
}

// ---- closing and writing back

void TFPGASignalManagerForm::btnCancelClick() {
    // Has to be set before done, which calls FormCloseQuery, and that asks its question only when
    // this flag is set.
    CancelClicked = true;
    done(mrCancel);
}

bool TFPGASignalManagerForm::FormCloseQuery() {
    // Returning false keeps the dialog open. The flag is cleared in that case, so the refused
    // Cancel does not affect a later way of closing.
    if (CancelClicked && Modified &&
        !ConfirmNoYesWithCaption(QStringLiteral("Confirmation"),
                                 QStringLiteral("Are you sure you want to Cancel?"))) {
        CancelClicked = false;
        return false;
    }
    return true;
}

void TFPGASignalManagerForm::done(int Result) {
    // Only a cancel result is put to the question; OK closes without it.
    if (Result == mrCancel && !FormCloseQuery()) return;
    TServerDialog::done(Result);
}

void TFPGASignalManagerForm::closeEvent(QCloseEvent* Event) {
    // The close box asks nothing: only the Cancel button arms the question.
    CancelClicked = false;
    TServerDialog::closeEvent(Event);
}

// Runs after the form has closed with OK. Each row records all four constraints, whether edited or
// not, and the calls must lie between BeginChanges and CommitChanges to form one change order.
void TFPGASignalManagerForm::WriteBack() {
    TPortPinMappings map(FPGAProject, Configuration, nullptr);
    map.BeginChanges();
    for (const TSignalRow& row : Rows) {
        // The row's own port: a signal is never looked up by a shortened name.
        TNetItem* port = row.Port;
        if (!port) continue;
        // A row without a pin records an empty pin number.
        map.SetPortConstraint(port, cFPGA_PINNUM, row.DevicePin ? row.PinNumberRaw : QString());
        // The default is recorded as empty, not by name, so Prepare reads it as the default again
        // next time, even if the device's default has changed by then.
        map.SetPortConstraint(port, cFPGA_IOSTANDARD,
                              row.IOStandardIsDefault ? QString() : ToShortName(row.IOStandard));
        map.SetPortConstraint(port, cFPGA_SLEW, ToShortName(row.SlewRate));
        map.SetPortConstraint(port, cFPGA_DRIVE, ToShortName(row.DriveStrength));
    }
    map.CommitChanges(false, true);
}

// Each step ends the call early if it fails, so the form is created only with a project, a
// configuration and a device that the device manager knows.
void ShowFPGASignalManager(TProject* Project, TSourceDocument* Document, TConfiguration* Configuration) {
    if (!Project) return;
    TProject* fpgaProject = Project;
    if (Project->ObjectId == eIdProjectBoardLevel) {
        // On a board project the component link supplies both the FPGA project and the
        // configuration, and the configuration passed in is replaced.
        TFPGAComponentLink link;
        if (!ResolveFPGAComponentLink(Project, Document, link)) return;
        fpgaProject = link.FPGAProject;
        Configuration = link.Configuration;
    } else {
        // Compiled before the form is built, since Prepare takes the ports from the project's
        // top-level document.
        Project->CompileAndReport();
        if (!Configuration) {
            // A single configuration is taken without asking; otherwise the user chooses, and the
            // result may be null.
            if (Project->GetConfigurationCount() == 1) {
                Configuration = Project->GetConfiguration(0);
            } else {
                std::vector<TConfiguration*> candidates;
                for (int32_t i = 0; i < Project->GetConfigurationCount(); ++i)
                    candidates.push_back(Project->GetConfiguration(i));
                Configuration = ChooseConfigurationOf(candidates);
            }
        }
    }
    if (!fpgaProject) return;
    if (!Configuration) {
        // A chooser the user cancelled has said enough; a project without any says why.
        if (fpgaProject->GetConfigurationCount() == 0)
            ShowError(
                QStringLiteral("%1 has no configuration, so no device to assign pins of: add one in the "
                               "project's Configuration Manager.")
                    .arg(fpgaProject->GetProjectFileName()));
        return;
    }
    InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    if (!manager) {
        ShowError(QStringLiteral("The pins of %1 cannot be listed: the device manager of the JTAG library "
                                 "(System/Chainwarden.so) is not loaded.")
                      .arg(Configuration->GetTargetDeviceName()));
        return;
    }
    // Checked before the form opens, because Prepare reports nothing itself and would just show
    // signals with no device pins to choose from.
    if (!manager->GetDeviceInformation(Configuration->GetTargetDeviceName())) {
        ShowError(QStringLiteral("No valid devices set for configuration."));
        return;
    }
    TFPGASignalManagerForm form(nullptr, fpgaProject, Configuration);
    form.Prepare();
    // WriteBack is the only step here that records constraints, so cancelling discards the edits
    // along with the form.
    if (form.ShowModal() == mrOk) form.WriteBack();
}

} // namespace atlasdesk
