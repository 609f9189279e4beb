/*
 * Lists the pins of a schematic component in a grid, lets the user put them into swap groups and
 * writes changed group ids back to the schematic pins. ShowFPGAPinSwapSetup finds the component,
 * builds the form, lets Prepare load settings and rows, and calls Apply after OK. Rows is the
 * working copy: edits change it and RefreshRow updates the grid, while the pins stay as they are
 * until Apply. A row's index in Rows is also its record number in FRecords. Rule assignment,
 * import and Apply work on the rows the current filter shows.
 */
#include "atlasdesk/fpga/FPGAPinSwap.h"

#include <algorithm>
#include <set>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStandardItem>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/SwapAnalysis.h"
#include "atlasdesk/fpga/ComponentLinks.h"
#include "atlasdesk/fpga/FPGASignalManager.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/util/RT_Strings.h"

namespace atlasdesk {

namespace {

// A caption's position is its column number, and Cells must return its values in the same order.
const char* const cCaptions[] = {"Pin Number", "Designator", "Swap Group ID",   "IO Bank #", "IO Standard",
                                 "Bus",        "Slew Rate",  "Drive Strength",  "IO Pin",    "VREF Pin",
                                 "CLK Pin",    "Config Pin", "Electrical Type", "Net Name"};

const QString cOptionsName = QStringLiteral("PinSwapping");

// The settings of column visibility: key, column, shown for an FPGA, shown otherwise.
struct TColumnSetting {
    const char* Key;
    int Column;
    bool FPGA;
    bool NonFPGA;
};
// ReadSettings and WriteSettings both walk this table, so a column remembers its visibility only
// if it is listed here. Key is the stored name; changing it loses the user's saved choice.
const TColumnSetting cColumnSettings[] = {
    {"VisibledbcolPinName", TFPGAPinSwapForm::colPinNumber, true, true},
    {"VisibledbcolPinDesignator", TFPGAPinSwapForm::colDesignator, true, true},
    {"VisibledbcolPinType", TFPGAPinSwapForm::colElectricalType, true, true},
    {"VisibledbcolPinBank", TFPGAPinSwapForm::colIOBank, true, false},
    {"VisibledbcolIOPin", TFPGAPinSwapForm::colIOPin, true, false},
    {"VisibledbcolVREFPin", TFPGAPinSwapForm::colVREFPin, false, false},
    {"VisibledbcolCLKPin", TFPGAPinSwapForm::colCLKPin, false, false},
    {"VisibledbcolConfigPin", TFPGAPinSwapForm::colConfigPin, false, false},
    {"VisibledbcolBusName", TFPGAPinSwapForm::colBus, true, true},
    {"VisibledbcolPinIOStandard", TFPGAPinSwapForm::colIOStandard, true, false},
    {"VisibledbcolSlewRate", TFPGAPinSwapForm::colSlewRate, false, false},
    {"VisibledbcolDriveStrength", TFPGAPinSwapForm::colDriveStrength, false, false},
    {"VisibledbcolPinSwapGroup", TFPGAPinSwapForm::colSwapGroup, true, true},
    {"VisibledbcolNetName", TFPGAPinSwapForm::colNetName, true, true},
};
const QString cFilterKey = QStringLiteral("ComboPortFilterIndex");

// Pin must not be null. The logical net wins over the physical one; the result is null for a pin
// that has neither.
TNet* SwapPinNet(const TNetItem* Pin) {
    return Pin->OwnerNetLogical ? Pin->OwnerNetLogical : Pin->OwnerNetPhysical;
}

// The I/O standard's short name when it is one of the table's, else empty.
QString KnownShortName(const QString& DisplayName) {
    const QString shortName = ToShortName(DisplayName);
    // A short name that ToDisplayName gives back unchanged is taken as one the table does not
    // hold.
    return ToDisplayName(shortName) != shortName ? shortName : QString();
}

} // namespace

TFPGAPinSwapForm::TFPGAPinSwapForm(QWidget* Owner, TPart* AComponent, TProject* APCBProject,
                                   TConfiguration* AConfiguration, TProject* AFPGAProject)
    : TServerDialog(Owner, true)
    , FPGAProject(AFPGAProject)
    , PCBProject(APCBProject)
    , Configuration(AConfiguration)
    , Component(AComponent) {
    setObjectName(QStringLiteral("FPGAPinSwapForm"));
    setWindowTitle(QStringLiteral("Configure Net and Pin Swapping"));
    resize(780, 440);
    if (InterfacePtr<IDeviceManager> manager = GetDeviceManager()) {
        // The configuration's target device is asked for only when there is no component.
        const QString device = Component ? Component->GetKorvoDeviceId()
                                         : (Configuration ? Configuration->GetTargetDeviceName() : QString());
        FDeviceInformation = manager->GetDeviceInformation(device);
    }
    // True when the device manager knows the device. It selects the settings section and the
    // defaults, so it must be set before ReadSettings runs.
    IsFPGA = bool(FDeviceInformation);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    comboPortFilter = new QComboBox(this);
    comboPortFilter->setObjectName(QStringLiteral("comboPortFilter"));
    comboPortFilter->addItems({QStringLiteral("Show All Pins"), QStringLiteral("Show I/O Pins Only"),
                               QStringLiteral("Show Assigned I/O Pins Only")});
    top->addWidget(comboPortFilter);
    top->addStretch();
    Button_ImportFromFPGA = NamedControl<QPushButton>(this, "Button_ImportFromFPGA",
                                                      QStringLiteral("Import Swap IDs From FPGA Project"));
    top->addWidget(Button_ImportFromFPGA);
    layout->addLayout(top);

    dbPinDetails =
        MakePinGrid(this, cCaptions, cColumnCount, [this](const QPoint& At) { dbGridMouseDown(At); });
    // The row count is asked for through a callback, so the grid follows Rows when FillTable
    // rebuilds it.
    FRecords = std::make_unique<TRecordGrid>(dbPinDetails, [this] { return Rows.size(); });
    dbPinDetails->Columns(colSwapGroup)->ReadOnly = false;
    dbPinDetails->Columns(colBus)->ReadOnly = false;
    dbPinDetails->SetOptions(TdxTreeListOptions{aoColumnSizing, aoMultiSelect, aoEditing});
    // The two columns opened above are still refused here for a node that is no record and for a
    // row IsRowEditable rejects.
    dbPinDetails->OnEditing = [this](TXPTreeList*, TdxTreeListNode* Node, bool& Allow) {
        const int row = FRecords->RecordOf(Node);
        Allow = row >= 0 && IsRowEditable(Rows[size_t(row)]);
    };
    // Both columns are read back, whichever was edited. The swap group reaches the schematic
    // through Apply; the bus name serves as input to the bus name rule of AssignSwapGroup.
    dbPinDetails->OnEditedAndChanged = [this](TXPTreeList*, TdxTreeListNode* Node) {
        const int row = FRecords->RecordOf(Node);
        if (row < 0) return;
        Rows[size_t(row)].SwapGroup = dbPinDetails->Values(Node, colSwapGroup);
        Rows[size_t(row)].BusName = dbPinDetails->Values(Node, colBus);
        RefreshRow(row);
    };
    GroupPanel = new TXPTreeListGroupPanel(dbPinDetails, this);
    layout->addWidget(GroupPanel);
    layout->addWidget(dbPinDetails);
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddOKCancel(this, buttons, btnOK, btnCancel);
    layout->addLayout(buttons);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(Button_ImportFromFPGA, &QPushButton::clicked, this, [this] { Button_ImportFromFPGAClick(); });
    connect(comboPortFilter, &QComboBox::currentIndexChanged, this, [this] { comboFilterChange(); });
}

TFPGAPinSwapForm::~TFPGAPinSwapForm() = default;

// Separate sections keep the columns and filter chosen for FPGAs from changing those of other
// components.
QString TFPGAPinSwapForm::SettingsSection() const {
    return IsFPGA ? QStringLiteral("Configure Pin Swapping - FPGA")
                  : QStringLiteral("Configure Pin Swapping - Non FPGA");
}

void TFPGAPinSwapForm::ReadSettings() {
    const InterfacePtr<IOptionsReader> reader =
        PreferencesOptionsManager()->GetOptionsReader(cOptionsName, QString());
    // Visibility is stored as -1 for shown and 0 for hidden, and anything but 0 reads as shown.
    // Without a reader the table's defaults apply.
    for (const TColumnSetting& s : cColumnSettings) {
        const bool shown = IsFPGA ? s.FPGA : s.NonFPGA;
        dbPinDetails->Columns(s.Column)->SetVisible(
            reader ? reader->ReadBoolean(SettingsSection(), QString::fromLatin1(s.Key), shown ? -1 : 0) != 0
                   : shown);
    }
    // Without a stored choice an FPGA starts with its I/O pins only, another component with all
    // pins.
    const int filter = IsFPGA ? 1 : 0;
    // Blocked so that restoring the filter does not run ApplyFilter: Prepare calls this before the
    // rows exist, and FillTable applies the filter at its end.
    comboPortFilter->blockSignals(true);
    comboPortFilter->setCurrentIndex(reader ? reader->ReadInteger(SettingsSection(), cFilterKey, filter)
                                            : filter);
    comboPortFilter->blockSignals(false);
}

void TFPGAPinSwapForm::WriteSettings() {
    const InterfacePtr<IOptionsWriter> writer = PreferencesOptionsManager()->GetOptionsWriter(cOptionsName);
    // Reading falls back to defaults, but saving without a writer throws.
    if (!writer) throw Exception(QStringLiteral("No options writer for \"%1\"").arg(cOptionsName));
    for (const TColumnSetting& s : cColumnSettings)
        writer->WriteBoolean(SettingsSection(), QString::fromLatin1(s.Key),
                             dbPinDetails->Columns(s.Column)->Visible() ? -1 : 0);
    writer->WriteInteger(SettingsSection(), cFilterKey, comboPortFilter->currentIndex());
}

// Call once, before the form is shown: the pin and port lists are added to and not cleared.
// ReadSettings must come before FillTable, which ends by filtering on the restored combo box
// index.
void TFPGAPinSwapForm::Prepare() {
    Button_ImportFromFPGA->setVisible(FPGAProject != nullptr);
    ReadSettings();
    // Without a component the loop does not run and the grid stays empty.
    for (int32_t i = 0; Component && i < Component->Pins.GetCount(); ++i)
        if (auto* pin = static_cast<TNetItem*>(Component->Pins.GetItem(i)))
            ComponentPins.AddObject(pin->PinNumber, pin);
    TSourceDocument* top = FPGAProject ? FPGAProject->TopLevelLogicalDocument : nullptr;
    for (int32_t i = 0; top && i < top->Ports.GetCount(); ++i) {
        auto* port = static_cast<TNetItem*>(top->Ports.GetItem(i));
        // Bus sections are left out, so a pin's net is compared with single ports only.
        if (!port || port->GetIsBusSection()) continue;
        const TConstraint* pinNumber =
            Configuration ? Configuration->FindPortConstraint(port->Id, cFPGA_PINNUM) : nullptr;
        FPGAPorts.AddObject(pinNumber ? pinNumber->Value : QString(), port);
    }
    FillTable();
    setWindowTitle(QStringLiteral("Configure Net and Pin Swapping For [%1 in %2]")
                       .arg(Component ? Component->GetPhysicalDesignator() : QString(),
                            PCBProject ? PCBProject->GetProjectFileName() : QString()));
}

void TFPGAPinSwapForm::FillTable() {
    TSortedStringList devicePins;
    for (int32_t i = 0, n = FDeviceInformation ? FDeviceInformation->GetDevicePinCount() : 0; i < n; ++i) {
        InterfacePtr<IDevicePin> pin = FDeviceInformation->GetDevicePin(i);
        if (!pin) continue;
        // Device pins and schematic pins both go through GetFPGAPinNumber, so the later Find
        // compares numbers of the same form.
        devicePins.AddObject(GetFPGAPinNumber(pin->GetPinNumber(), FDeviceInformation.Get()), pin.Get());
        // The sorted list and the rows keep bare pointers. This reference keeps each device pin
        // alive after the loop, which IsRowEditable needs for as long as the form is open.
        FPinRefs.push_back(pin);
    }
    const auto configurationValue = [this](TNetItem* Port, const QString& Key) {
        const TConstraint* c = Configuration ? Configuration->FindPortConstraint(Port->Id, Key) : nullptr;
        return c ? c->Value : QString();
    };
    Rows.clear();
    for (int32_t i = 0; i < ComponentPins.Count(); ++i) {
        auto* pin = static_cast<TNetItem*>(ComponentPins.Objects(i));
        TPinSwapRow row;
        row.SchPin = pin;
        row.PinNumber = GetFPGAPinNumber(pin->PinNumber, FDeviceInformation.Get());
        int index = 0;
        if (devicePins.Find(row.PinNumber, index))
            row.DevicePin = static_cast<IDevicePin*>(devicePins.Objects(index));
        row.TakeKindsOf(row.DevicePin);
        row.PinName = pin->PinName;
        row.PinType = pin->GetElectricalString();
        const TNet* net = SwapPinNet(pin);
        row.NetName = net ? net->GetFullNetName() : QString();
        // Only nets that belong to a bus fill this column, so the bus name rule gives other pins
        // an empty group unless the user has typed a name.
        if (net && (net->IsBusElement || net->IsBusSection)) row.BusName = net->GetFullNetName();
        // The FPGA port is found by name: its Id must equal the net's full name, and the first
        // match wins. A pin without a net skips the search and shows no electrical values.
        for (int32_t p = 0; !row.NetName.isEmpty() && p < FPGAPorts.Count(); ++p) {
            auto* port = static_cast<TNetItem*>(FPGAPorts.Objects(p));
            if (!StringsEqual(port->Id, row.NetName)) continue;
            const QString standard = configurationValue(port, cFPGA_IOSTANDARD);
            // A standard that ToDisplayName returns unchanged is shown as blank.
            row.IOStandard = ToDisplayName(standard) != standard ? ToDisplayName(standard) : QString();
            row.SlewRate = configurationValue(port, cFPGA_SLEW);
            row.DriveStrength = configurationValue(port, cFPGA_DRIVE);
            break;
        }
        // Starts from the pin's present id, so an untouched row equals its pin in Apply and causes
        // no change.
        row.SwapGroup = PinSwapIds(pin).Pin;
        Rows.push_back(row);
    }
    FRecords->Fill([this](int Row) { return Cells(Row); });
    // Has to follow Fill, because the filter hides records that already exist.
    ApplyFilter();
}

QStringList TFPGAPinSwapForm::Cells(int RowIndex) const {
    const TPinSwapRow& r = Rows[size_t(RowIndex)];
    // The schematic pin's name goes under the Designator caption.
    return {r.PinNumber,
            r.PinName,
            r.SwapGroup,
            r.PinBank,
            r.IOStandard,
            r.BusName,
            r.SlewRate,
            r.DriveStrength,
            GridFlagText(r.IOPin),
            GridFlagText(r.VREFPin),
            GridFlagText(r.CLKPin),
            GridFlagText(r.ConfigPin),
            r.PinType,
            r.NetName};
}

void TFPGAPinSwapForm::RefreshRow(int RowIndex) {
    FRecords->Refresh(RowIndex, Cells(RowIndex));
}

// ---- filtering

void TFPGAPinSwapForm::ApplyFilter() {
    const std::vector<int> shown = ShownRows();
    // Rows are hidden, not removed, so record numbers stay equal to the indices in Rows.
    for (size_t row = 0; row < Rows.size(); ++row)
        FRecords->SetHidden(int(row), std::find(shown.begin(), shown.end(), int(row)) == shown.end());
}

std::vector<int> TFPGAPinSwapForm::ShownRows() const {
    std::vector<int> rows;
    // The filters build on each other: 1 asks for an I/O pin, 2 also for a user net. An I/O pin on
    // no user net is shown under 0 and 1 but not under 2.
    const int filter = comboPortFilter->currentIndex();
    for (size_t i = 0; i < Rows.size(); ++i) {
        const TPinSwapRow& row = Rows[i];
        if (filter >= 1 && !row.IOPin) continue;
        if (filter == 2 && !IsPinOnUserNet(row.SchPin)) continue;
        rows.push_back(int(i));
    }
    return rows;
}

void TFPGAPinSwapForm::comboFilterChange() {
    ApplyFilter();
}

bool TFPGAPinSwapForm::IsRowEditable(const TPinSwapRow& Row) const {
    // Only pins the device marks as special are locked. A pin without a device pin stays editable,
    // which covers components without device information.
    return !Row.DevicePin || !Row.DevicePin->GetIsSpecialPin();
}

// ---- swap groups

QStringList TFPGAPinSwapForm::GroupIds() const {
    QStringList ids;
    for (const int r : ShownRows()) {
        const QString& id = Rows[size_t(r)].SwapGroup;
        // Ids are compared without case and the first spelling met is kept, so IO and io give one
        // menu entry. An empty id means no group.
        if (!id.isEmpty() && !ids.contains(id, Qt::CaseInsensitive)) ids << id;
    }
    ids.sort(Qt::CaseInsensitive);
    return ids;
}

QString TFPGAPinSwapForm::NewGroupId() const {
    const QStringList ids = GroupIds();
    // Gives the lowest free number: ids 1, 2 and IO give 3, ids 2 and IO give 1. The loop ends
    // because the list of ids is finite.
    for (int n = 1;; ++n)
        if (!ids.contains(QString::number(n), Qt::CaseInsensitive)) return QString::number(n);
}

void TFPGAPinSwapForm::SelectRows(const std::vector<int>& RowIndexes) {
    dbPinDetails->ClearSelection();
    // A row that has no node in the grid is passed over.
    for (const int row : RowIndexes)
        if (TdxTreeListNode* node = FRecords->NodeOf(row)) dbPinDetails->SetSelected(node, true);
}

void TFPGAPinSwapForm::AddToGroup(const QString& Id) {
    // Works on the grid's selection. Locked rows in a mixed selection are skipped and the others
    // still change.
    for (const int r : FRecords->Selected()) {
        TPinSwapRow& row = Rows[size_t(r)];
        if (!IsRowEditable(row)) continue;
        row.SwapGroup = Id;
        RefreshRow(r);
    }
}

void TFPGAPinSwapForm::RemoveFromGroup() {
    AddToGroup(QString());
}

void TFPGAPinSwapForm::AssignSwapGroup(TSwapRule Rule) {
    for (const int r : ShownRows()) {
        TPinSwapRow& row = Rows[size_t(r)];
        if (!IsRowEditable(row)) continue;
        // A rule replaces ids that are already set, and an empty source clears the group: a pin
        // without a bank loses its id under the bank rule. The pin properties rule instead leaves
        // the id alone when it finds nothing to go by.
        switch (Rule) {
        case ruleIOBank:
            row.SwapGroup = row.PinBank;
            break;
        case ruleIOStandard:
            row.SwapGroup = KnownShortName(row.IOStandard);
            break;
        case rulePinProperties:
            if (!row.DevicePin) break;
            // The first kind that holds wins, so special uses are tested before plain I/O: a pin
            // that is both clock and I/O joins IO_CLK.
            if (row.CLKPin)
                row.SwapGroup = QStringLiteral("IO_CLK");
            else if (row.VREFPin)
                row.SwapGroup = QStringLiteral("IO_VREF");
            else if (row.ConfigPin)
                row.SwapGroup = QStringLiteral("IO_CONFIG");
            else if (row.IOPin)
                row.SwapGroup = QStringLiteral("IO");
            break;
        case ruleBusName:
            // The whole bus name: buses that share a long prefix stay in groups of their own.
            row.SwapGroup = row.BusName;
            break;
        }
        RefreshRow(r);
    }
}

void TFPGAPinSwapForm::Button_ImportFromFPGAClick() {
    for (const int r : ShownRows()) {
        TPinSwapRow& row = Rows[size_t(r)];
        // Looked up by the schematic pin's own number, not by the converted number the grid shows.
        const TConstraintGroup* group =
            Configuration ? Configuration->FindConstraintGroup(QStringLiteral("Pin"), row.SchPin->PinNumber)
                          : nullptr;
        // Declared inside the loop so that no id carries over from the pin before. A pin without a
        // group gets an empty id in place of the one it had.
        QString id;
        if (group) group->GetConstraintValue(QStringLiteral("SWAPID"), id);
        row.SwapGroup = id;
        RefreshRow(r);
    }
}

void TFPGAPinSwapForm::ToggleColumn(int Column) {
    FRecords->ToggleColumn(Column);
}

void TFPGAPinSwapForm::dbGridMouseDown(const QPoint& At) {
    // Built anew each time, because the group ids offered depend on the present rows and filter.
    PopupMenu->clear();
    // Pin number, swap group and bus are not offered for hiding.
    FRecords->AddColumnToggles(PopupMenu, {colDesignator, colElectricalType, colNetName, colIOBank,
                                           colIOStandard, colSlewRate, colDriveStrength, colIOPin, colVREFPin,
                                           colCLKPin, colConfigPin});
    PopupMenu->addSeparator();
    QMenu* assign = PopupMenu->addMenu(QStringLiteral("Assign Swap Groups By..."));
    const std::pair<const char*, TSwapRule> rules[] = {{"IO Bank", ruleIOBank},
                                                       {"IO Standard", ruleIOStandard},
                                                       {"Pin Properties", rulePinProperties},
                                                       {"Bus Name", ruleBusName}};
    // The capture copies rule into a variable of the lambda, since C++17 does not let a structured
    // binding be captured by name.
    for (const auto& [caption, rule] : rules)
        connect(assign->addAction(QString::fromLatin1(caption)), &QAction::triggered, this,
                [this, rule = rule] { AssignSwapGroup(rule); });
    QMenu* add = PopupMenu->addMenu(QStringLiteral("Add To Swap Group..."));
    // The new number is worked out when the entry is chosen, not when the menu is built.
    connect(add->addAction(QStringLiteral("New")), &QAction::triggered, this,
            [this] { AddToGroup(NewGroupId()); });
    add->addSeparator();
    for (const QString& id : GroupIds())
        connect(add->addAction(id), &QAction::triggered, this, [this, id] { AddToGroup(id); });
    connect(PopupMenu->addAction(QStringLiteral("Remove From Swap Group")), &QAction::triggered, this,
            [this] { RemoveFromGroup(); });
    // popup returns at once and the actions run later, which is why the lambdas above hold their
    // ids and rules by value.
    PopupMenu->popup(dbPinDetails->viewport()->mapToGlobal(At));
}

// ---- writing back

void TFPGAPinSwapForm::Apply() {
    TChangeManager manager(PCBProject);
    // Sets, so the question counts each sub-part and each sheet once: three changed pins of one
    // part on one sheet are reported as 1 and 1.
    std::set<QString> parts;
    std::set<TSourceDocument*> documents;
    for (const int r : ShownRows()) {
        TPinSwapRow& row = Rows[size_t(r)];
        // Exact comparison: a change of letter case is a change.
        if (row.SwapGroup == PinSwapIds(row.SchPin).Pin) continue;
        row.SchPin->PinSwapId = row.SwapGroup;
        documents.insert(row.SchPin->OwnerDocument);
        if (row.SchPin->Part) parts.insert(row.SchPin->Part->GetFullLogicalDesignator());
        // One modification is registered per changed pin; their count decides below whether the
        // user is asked at all.
        manager.ChangeObjectModification(row.SchPin->OwnerDocument, eModification_ChangePinSwapId_Pin,
                                         Component, row.SchPin);
    }
    if (manager.ModificationCount() > 0 &&
        ConfirmNoYes(
            QStringLiteral("Confirm update swapping information in %1 sub-parts on %2 schematic sheets?")
                .arg(parts.size())
                .arg(documents.size())))
        manager.ExecuteChanges(true);
    manager.ClearChanges();
    // Saved on every accepted dialog, even when no swap id changed.
    WriteSettings();
}

void ShowFPGAPinSwapSetup(TProject* Project, TSourceDocument*, const QString& UniqueId, bool Compile) {
    if (!Project || Project->ObjectId != eIdProjectBoardLevel) {
        ShowError(QStringLiteral("A valid PCB Project is required to setup pin swapping information."));
        return;
    }
    TFPGAComponentLink link;
    FindFPGAComponentByUniqueId(Project, Compile, UniqueId, link);
    // The component alone decides. Its FPGA project and configuration may be null: the form then
    // hides the import button or leaves the values read from the configuration blank.
    if (!link.Component) {
        ShowError(QStringLiteral("Unable to locate component."));
        return;
    }
    TFPGAPinSwapForm form(nullptr, link.Component, Project, link.Configuration, link.FPGAProject);
    form.Prepare();
    // Any other result drops the edited rows, and with them the changed columns and filter, as
    // Apply is what saves them.
    if (form.ShowModal() == mrOk) form.Apply();
}

} // namespace atlasdesk
