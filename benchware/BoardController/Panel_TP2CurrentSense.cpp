/*
 * Shows the board's currents, voltages, powers and temperature with their peaks, and records them
 * as graphs. A timer or the Update Now button has ReadAllChannels fill R from the two converters,
 * after which UpdateChannelDisplay copies R into the tree and the board panel. While graphing,
 * each timer tick also adds R to FRecording, which the graph view draws. The controller may go
 * before the panel does, so Detach cuts the link and the later paths test FDetached. Settings are
 * loaded at the end of construction and saved on destruction.
 */
#include "benchware/BoardController/Panel_TP2CurrentSense.h"

#include <cmath>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "benchware/BoardController/Form_CurrentSenseOptions.h"
#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "benchware/BoardController/TP2Interfaces.h"
#include "benchware/PowerMonitor/PowerMonitor_Arithmetic.h"
#include "rtl/binding/Rt_ClientAPI.h"

namespace benchware {

namespace {

// The last column is hidden: its check state marks a row that shows power instead of the channel's
// own value.
enum TColumn { cColCaption, cColValue, cColPeak, cColGraph, cColPowerRow };
// The role under which a row's caption cell keeps its channel number.
constexpr int cChannelRole = Qt::UserRole;

// Uses the English locale whatever the user's is, so 1234.5 with three decimals reads 1,234.500.
QString Number(double Value, int Decimals) {
    // Beyond 15 significant digits a double holds no more.
    const double rounded = std::abs(Value) >= 1e15 ? std::round(Value / 1e3) * 1e3 : Value;
    return QLocale(QLocale::English).toString(rounded, 'f', Decimals);
}

QString Str(const char* Text) {
    return QString::fromLatin1(Text);
}

// Stored preferences are found by these two names; with other names the panel would start from its
// defaults.
const char* const cOptionsSet = "Chainwarden";
const char* const cSection = "CurrentSensePanel";

// The groups whose expansion the preferences keep, by their preference key.
struct TGroupKey {
    const char* Group;
    const char* Key;
};
// The group captions must match those in BuildChannelTree, as Row finds the groups by caption. The
// keys are what is stored, so changing their spelling would lose the saved state.
constexpr TGroupKey cGroupKeys[] = {
    {"Total Power", "AggretageNodeExpanded"},  {"User Headers", "UserNodeExpanded"},
    {"Daughter Board", "DBNodeExpanded"},      {"Peripheral Board A", "PBANodeExpanded"},
    {"Peripheral Board B", "PBBNodeExpanded"}, {"Peripheral Board C", "PBCNodeExpanded"}};

} // namespace

// Takes amperes and shows whole milliamperes: 0.1234 gives 123 mA.
QString FormatCurrent(double Amps) {
    return Number(Amps * 1000, 0) + QStringLiteral(" mA");
}

QString FormatVoltage(double Volts) {
    return Number(Volts, 3) + QStringLiteral(" V");
}

QString FormatPower(double Watts) {
    return Number(Watts, 3) + QStringLiteral(" W");
}

QString FormatTemperature(double Celsius) {
    return Number(Celsius, 2) + QStringLiteral(" C");
}

QString FormatChannelValue(int32_t ChannelIndex, double Value) {
    return IsVoltageChannel(ChannelIndex) ? FormatVoltage(Value) : FormatCurrent(Value);
}

// All widgets and the timer must exist before BuildChannelTree and LoadSettings run, because both
// use them.
TTP2CurrentSensePanel::TTP2CurrentSensePanel(TTessacommController& Controller)
    : TServerPanelForm(nullptr)
    , FController(Controller) {
    setObjectName(QStringLiteral("TP2CurrentSensePanel"));
    setWindowTitle(QStringLiteral("Power Monitor"));
    // The window id makes the name differ from that of any other open panel; ShowPanel later asks
    // the GUI manager for the panel by this name.
    FViewName = QStringLiteral("CurSense") + QString::number(qulonglong(winId()));
    SetPanelName(FViewName);
    resize(460, 720);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* row1 = new QHBoxLayout;
    Check_EnablePolling = new QCheckBox(QStringLiteral("Enable Polling"), this);
    Check_EnablePolling->setObjectName(QStringLiteral("Check_EnablePolling"));
    Edit_PollingInterval = new QLineEdit(QStringLiteral("1000"), this);
    Edit_PollingInterval->setObjectName(QStringLiteral("Edit_PollingInterval"));
    Edit_PollingInterval->setMaximumWidth(60);
    Button_UpdateNow = new QPushButton(QStringLiteral("Update Now"), this);
    Button_UpdateNow->setObjectName(QStringLiteral("Button_UpdateNow"));
    Button_ResetPeaks = new QPushButton(QStringLiteral("Reset Peak Values"), this);
    Button_ResetPeaks->setObjectName(QStringLiteral("Button_ResetPeaks"));
    row1->addWidget(Check_EnablePolling);
    row1->addWidget(Edit_PollingInterval);
    row1->addWidget(new QLabel(QStringLiteral("ms"), this));
    row1->addStretch();
    row1->addWidget(Button_UpdateNow);
    row1->addWidget(Button_ResetPeaks);
    auto* row2 = new QHBoxLayout;
    Check_EnableGraphing = new QCheckBox(QStringLiteral("Enable Graphing"), this);
    Check_EnableGraphing->setObjectName(QStringLiteral("Check_EnableGraphing"));
    Button_Options = new QPushButton(QStringLiteral("Options"), this);
    Button_Options->setObjectName(QStringLiteral("Button_Options"));
    row2->addWidget(Check_EnableGraphing);
    row2->addStretch();
    row2->addWidget(Button_Options);
    layout->addLayout(row1);
    layout->addLayout(row2);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    Grid_ChannelDisplay = new QTreeWidget(splitter);
    Grid_ChannelDisplay->setObjectName(QStringLiteral("Grid_ChannelDisplay"));
    Grid_ChannelDisplay->setHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Value"),
                                          QStringLiteral("Peak Value"), QStringLiteral("Graph"),
                                          QStringLiteral("Power")});
    Grid_ChannelDisplay->setColumnHidden(cColPowerRow, true);
    Grid_ChannelDisplay->setColumnWidth(cColCaption, 190);
    Grid_ChannelDisplay->setColumnWidth(cColValue, 90);
    Grid_ChannelDisplay->setColumnWidth(cColPeak, 90);
    Grid_ChannelDisplay->setContextMenuPolicy(Qt::CustomContextMenu);
    FGraphView = new TPowerMonitorGraphView(splitter);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addAction(QStringLiteral("&Expand All"), this, [this] { Grid_ChannelDisplay->expandAll(); });
    PopupMenu->addAction(QStringLiteral("&Contract All"), this,
                         [this] { Grid_ChannelDisplay->collapseAll(); });
    FMenuGraphAll = PopupMenu->addAction(QStringLiteral("Graph &All"), this, [this] { GraphAll(true); });
    FMenuGraphNone = PopupMenu->addAction(QStringLiteral("Graph &None"), this, [this] { GraphAll(false); });
    FMenuOptions = PopupMenu->addAction(QStringLiteral("&Options"), this, [this] { ShowOptions(); });
    connect(Grid_ChannelDisplay, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu->popup(Grid_ChannelDisplay->viewport()->mapToGlobal(At)); });

    Timer_ReadAll = new QTimer(this);
    Timer_ReadAll->setObjectName(QStringLiteral("Timer_ReadAll"));
    Timer_ReadAll->setInterval(1000);
    connect(Timer_ReadAll, &QTimer::timeout, this, [this] { Timer_ReadAllTimer(); });

    // The clicked signal answers to the user and not to setChecked. Code that sets one of these
    // boxes therefore calls the handler itself, as SetPollEnabled, ToggleGraphing and LoadSettings
    // do.
    connect(Check_EnablePolling, &QCheckBox::clicked, this, [this] { Check_EnablePollingClick(); });
    connect(Check_EnableGraphing, &QCheckBox::clicked, this, [this] { Check_EnableGraphingClick(); });
    connect(Button_UpdateNow, &QPushButton::clicked, this, [this] { Button_UpdateNowClick(); });
    connect(Button_ResetPeaks, &QPushButton::clicked, this, [this] { Button_ResetPeaksClick(); });
    connect(Button_Options, &QPushButton::clicked, this, [this] { ShowOptions(); });
    connect(Edit_PollingInterval, &QLineEdit::returnPressed, this, [this] { Edit_PollingIntervalEnter(); });

    // The outside chart viewer is not used: charts are drawn in the panel itself.
    BuildChannelTree();
    // Comes last since it may start the timer and sets flags that BuildChannelTree has just given
    // their first values.
    LoadSettings();
}

// Also runs for a detached panel; saving reads the widgets and the options manager but not the
// controller.
TTP2CurrentSensePanel::~TTP2CurrentSensePanel() {
    Timer_ReadAll->stop();
    SaveSettings();
}

// Captions serve as keys here: UpdateChannelDisplay and the settings find their rows by them
// through Row, so a caption changed here must be changed there too.
void TTP2CurrentSensePanel::BuildChannelTree() {
    auto group = [this](const QString& Caption) {
        auto* item = new QTreeWidgetItem(Grid_ChannelDisplay, {Caption});
        item->setData(cColCaption, cChannelRole, cNullChannel);
        return item;
    };
    // A power row and a current row can carry the same channel; the hidden check state decides
    // whether the display takes R.Power or R.Values for it.
    auto child = [](QTreeWidgetItem* Parent, const QString& Caption, int32_t Channel, bool PowerRow) {
        auto* item = new QTreeWidgetItem(Parent, {Caption});
        item->setData(cColCaption, cChannelRole, Channel);
        item->setCheckState(cColGraph, Qt::Checked);
        item->setCheckState(cColPowerRow, PowerRow ? Qt::Checked : Qt::Unchecked);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    };
    for (size_t b = 0; b < cBoardNames.size(); ++b) {
        QTreeWidgetItem* board = group(Str(cBoardNames[b]));
        for (const char* kind : {"Power - ", "Current - "}) {
            // The daughter board's rows list 3V3 before 5V0.
            const size_t order[5] = {0, 1, 2, 3, 4};
            const size_t dbOrder[2] = {3, 4};
            // Board 0 is the daughter board, which has rows for rails 3 and 4 alone: two power and
            // two current rows, against five of each for the other boards.
            const bool db = b == 0;
            for (size_t k = 0; k < (db ? 2u : 5u); ++k) {
                const size_t rail = db ? dbOrder[k] : order[k];
                child(board, Str(kind) + Str(cRailNames[rail]), cBoardRailChannel[b][rail], kind[0] == 'P');
            }
        }
    }
    QTreeWidgetItem* user = group(QStringLiteral("User Headers"));
    child(user, QStringLiteral("Power - User Header A"), 5, true);
    child(user, QStringLiteral("Power - User Header B"), 6, true);
    child(user, QStringLiteral("Current - User Header A"), 5, false);
    child(user, QStringLiteral("Current - User Header B"), 6, false);
    QTreeWidgetItem* total = group(QStringLiteral("Total Power"));
    // These rows carry the rail's voltage channel because R.Power at that index holds the power of
    // the whole rail.
    for (size_t r = 0; r < 5; ++r)
        child(total, QStringLiteral("Power - ") + Str(cRailNames[r]), cRailVoltageChannel[r], true);
    for (size_t r = 0; r < 5; ++r)
        child(total, QStringLiteral("Voltage - ") + Str(cRailNames[r]), cRailVoltageChannel[r], false);
    // A rail's total current is a sum and has no channel of its own, so UpdateChannelDisplay fills
    // these rows by caption.
    for (size_t r = 0; r < 5; ++r)
        child(total, QStringLiteral("Current - ") + Str(cRailNames[r]), cNullChannel, false);
    QTreeWidgetItem* temperature = group(QStringLiteral("Temperature"));
    // This group has no child rows, so the graph check box sits on the group itself.
    temperature->setCheckState(cColGraph, Qt::Checked);
    Grid_ChannelDisplay->collapseAll();

    ClearReadings();
    FTemperatureCountdown = 0;
    FUserHeaderA5V0 = FUserHeaderB5V0 = true;
    FGraphing = false;
    // Graph points are added by the timer, so graphing is offered just while polling is on. Update
    // Now is the counterpart for when polling is off.
    Check_EnableGraphing->setEnabled(Check_EnablePolling->isChecked());
    Button_UpdateNow->setEnabled(!Check_EnablePolling->isChecked());
}

// Returns the group's own row when Caption is empty, and null when nothing matches. The group is
// needed because captions repeat: "Power - " with the same rail occurs under several groups.
QTreeWidgetItem* TTP2CurrentSensePanel::Row(const QString& Group, const QString& Caption) const {
    for (int g = 0; g < Grid_ChannelDisplay->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = Grid_ChannelDisplay->topLevelItem(g);
        if (group->text(cColCaption) != Group) continue;
        if (Caption.isEmpty()) return group;
        for (int c = 0; c < group->childCount(); ++c)
            if (group->child(c)->text(cColCaption) == Caption) return group->child(c);
    }
    return nullptr;
}

// Slots run from 0 to 3 in the order of the board names; another index reads as false, and the
// setter ignores it.
bool TTP2CurrentSensePanel::GetGraphPluginSlot(int32_t Index) const {
    return Index >= 0 && Index < 4 && FSelection.PluginSlot[size_t(Index)];
}

void TTP2CurrentSensePanel::SetGraphPluginSlot(int32_t Index, bool Value) {
    if (Index >= 0 && Index < 4) FSelection.PluginSlot[size_t(Index)] = Value;
}

bool TTP2CurrentSensePanel::GetPollEnabled() const {
    return Check_EnablePolling->isChecked();
}

void TTP2CurrentSensePanel::SetPollEnabled(bool Value) {
    // Without a change the handler must not run, as it would restart a running timer and delay its
    // next tick.
    if (Check_EnablePolling->isChecked() == Value) return;
    Check_EnablePolling->setChecked(Value);
    Check_EnablePollingClick();
}

int32_t TTP2CurrentSensePanel::GetPollingInterval() const {
    return Timer_ReadAll->interval();
}

// Sets the timer and the field together, since the handlers later read the interval back from the
// field. Zero and negative values are ignored.
void TTP2CurrentSensePanel::SetPollingInterval(int32_t Value) {
    if (Value <= 0) return;
    Timer_ReadAll->setInterval(Value);
    Edit_PollingInterval->setText(QString::number(Value));
}

// The client's GUI manager shows the panel within its current form; without a client or manager
// the panel opens as a window of its own.
void TTP2CurrentSensePanel::ShowPanel() {
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<IGUIManager> gui = client->GetGUIManager()) {
            gui->SetPanelVisibleInCurrentForm(FViewName, -1);
            return;
        }
    show();
}

ITessaplexFormTP2* TTP2CurrentSensePanel::TP2Form() {
    // A detached panel must not reach for the controller, so it finds no form and the callers skip
    // their updates.
    return FDetached ? nullptr : FController.GetTP2Form();
}

// Called by the controller when it hides the view. From here on ReadAllChannels counts as not
// connected, TP2Form gives null and polling cannot restart the timer, so FController is no longer
// used.
void TTP2CurrentSensePanel::Detach() {
    Timer_ReadAll->stop();
    FDetached = true;
    hide();
}

void TTP2CurrentSensePanel::ShowOptions() {
    EditCurrentSenseOptions(*this);
}

void TTP2CurrentSensePanel::ToggleGraphing() {
    Check_EnableGraphing->setChecked(!Check_EnableGraphing->isChecked());
    Check_EnableGraphingClick();
}

void TTP2CurrentSensePanel::TogglePollEnabled() {
    SetPollEnabled(!Check_EnablePolling->isChecked());
}

// Zero stands for no usable number, and callers then keep the interval they have: " 250 " gives
// 250, while "abc", "-5" and an empty field give 0.
int32_t TTP2CurrentSensePanel::IntervalFieldValue() const {
    bool ok = false;
    const int32_t value = Edit_PollingInterval->text().trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

// ---- Readings ----

void TTP2CurrentSensePanel::ClearReadings() {
    // The peaks are part of R and are cleared with the readings. The temperature is carried over
    // because it is not read on every tick, and the display would show a wrong value until its
    // turn came.
    const double temperature = R.Temperature;
    R = TPowerReadings();
    R.Temperature = temperature; // the temperature is only replaced by a new reading
}

void TTP2CurrentSensePanel::ReadConverter(uint8_t Address, int32_t First, bool WithTemperature) {
    // The guard stands before the select because a failed select is counted too and needs its
    // release. TRelease gives that on the early return as well.
    struct TRelease {
        TTessacommController& C;
        ~TRelease() { C.ReleaseSPIDevice(); }
    } release{FController};
    // Holds the converter for the whole pass, so that the calls below nest in this selection. The
    // nested selects do not switch the bus, so channels First to First + 11 must all belong to
    // this converter: 0-11 to address 17 and 12-23 to address 18.
    if (!FController.SelectSPIDevice(Address)) return;
    FController.InitializeADC(Address);
    (void)FController.ReadADCChannel(Address, 0); // the first conversion after set-up is stale
    if (WithTemperature) R.Temperature = RawToTemperature(FController.ReadADCTemperature(Address));
    for (int32_t i = First; i < First + 12; ++i)
        R.Values[size_t(i)] = VoltsToValue(i, RawToVolts(FController.ReadChannel(uint8_t(i)), i));
}

void TTP2CurrentSensePanel::ReadAllChannels() {
    // Tests FDetached first, so that the controller is not asked once the panel is detached.
    FConnected = !FDetached && FController.IsConnected();
    if (!FConnected) {
        ClearReadings();
        // A recording ends with the connection, but the timer runs on, so readings resume by
        // themselves when the board is back.
        if (FGraphing) {
            Check_EnableGraphing->setChecked(false);
            StopGraphing();
        }
        return;
    }
    // While polling, the temperature is read when the countdown stands at 0; with polling off,
    // each update by hand reads it.
    const bool readTemperature = FTemperatureCountdown == 0 || !GetPollEnabled();
    ReadConverter(17, 0, readTemperature);
    ReadConverter(18, 12, false);

    const auto v = [this](int32_t c) { return R.Values[size_t(c)]; };
    // Adds up, rail by rail in the order of the rail names, the channels that measure current on
    // that rail. User headers A and B (channels 5 and 6) count towards the last rail when their
    // 5V0 flag is set and otherwise towards the fourth: 0.2 A on header A goes to one of the two
    // sums and 0 to the other.
    R.RailCurrent = {
        v(3) + v(12) + v(17), v(1) + v(13) + v(18), v(2) + v(14) + v(19),
        v(0) + v(15) + v(20) + v(23) + (FUserHeaderA5V0 ? 0 : v(5)) + (FUserHeaderB5V0 ? 0 : v(6)),
        v(4) + v(16) + v(21) + v(22) + (FUserHeaderA5V0 ? v(5) : 0) + (FUserHeaderB5V0 ? v(6) : 0)};
    const double voltages[5] = {v(7), v(8), v(9), v(10), v(11)};
    for (int32_t i = 0; i < cPowerChannelCount; ++i) {
        // A voltage channel has no current of its own, so its power is that of the whole rail:
        // channel 9 takes RailCurrent[2]. The rail sums must therefore be ready before this loop.
        const double current = IsVoltageChannel(i) ? R.RailCurrent[size_t(i - 7)] : v(i);
        R.Power[size_t(i)] = CalculatePower(i, current, voltages, FUserHeaderA5V0, FUserHeaderB5V0);
    }
    // A board's power is each rail's voltage times the board's current on that rail, added up: 3.3
    // V at 0.5 A and 5 V at 0.2 A make 1.65 + 1 = 2.65 W.
    for (size_t b = 0; b < 4; ++b) {
        double sum = 0;
        for (size_t rail = 0; rail < 5; ++rail)
            sum += v(cRailVoltageChannel[rail]) * v(cBoardRailChannel[b][rail]); // channel 24 holds 0
        R.BoardPower[b] = sum;
    }
    R.UserHeadersPower = R.Power[5] + R.Power[6];
    // The rail powers already contain the boards and the user headers, so those are not added
    // again.
    R.TotalPower = R.Power[7] + R.Power[8] + R.Power[9] + R.Power[10] + R.Power[11];
    // Runs last, when all the sums of this pass are in place.
    RaisePeaks(readTemperature);
}

// Raises each peak to the new value if that is higher. The temperature counts just when it was
// read in this pass; otherwise a kept old value would bring back a peak that the user has reset.
void TTP2CurrentSensePanel::RaisePeaks(bool TemperatureRead) {
    const auto raise = [](double& Peak, double Value) { Peak = std::max(Peak, Value); };
    for (size_t i = 0; i < 24; ++i) {
        raise(R.PeakValues[i], R.Values[i]);
        raise(R.PeakPower[i], R.Power[i]);
    }
    for (size_t i = 0; i < 5; ++i)
        raise(R.PeakRailCurrent[i], R.RailCurrent[i]);
    for (size_t i = 0; i < 4; ++i)
        raise(R.PeakBoardPower[i], R.BoardPower[i]);
    raise(R.PeakUserHeadersPower, R.UserHeadersPower);
    raise(R.PeakTotalPower, R.TotalPower);
    if (TemperatureRead) raise(R.PeakTemperature, R.Temperature);
}

void TTP2CurrentSensePanel::UpdateChannelDisplay() {
    // Accepts a null row, as Row gives one when no caption matches. Without a connection the value
    // reads N/A while the peak column still shows its number.
    const auto show = [this](QTreeWidgetItem* Item, const QString& Value, const QString& Peak) {
        if (!Item) return;
        Item->setText(cColValue, FConnected ? Value : QStringLiteral("N/A"));
        Item->setText(cColPeak, Peak);
    };
    for (int g = 0; g < Grid_ChannelDisplay->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = Grid_ChannelDisplay->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c) {
            QTreeWidgetItem* item = group->child(c);
            const int32_t channel = item->data(cColCaption, cChannelRole).toInt();
            // Skipping the null channel also keeps it from being used as an index into the
            // readings; its rows are filled by caption at the end.
            if (channel == cNullChannel) continue;
            const size_t i = size_t(channel);
            if (item->checkState(cColPowerRow) == Qt::Checked)
                show(item, FormatPower(R.Power[i]), FormatPower(R.PeakPower[i]));
            else
                show(item, FormatChannelValue(channel, R.Values[i]),
                     FormatChannelValue(channel, R.PeakValues[i]));
        }
    }
    show(Row(QStringLiteral("Temperature")), FormatTemperature(R.Temperature),
         FormatTemperature(R.PeakTemperature));
    show(Row(QStringLiteral("Total Power")), FormatPower(R.TotalPower), FormatPower(R.PeakTotalPower));
    show(Row(QStringLiteral("User Headers")), FormatPower(R.UserHeadersPower),
         FormatPower(R.PeakUserHeadersPower));
    for (size_t b = 0; b < 4; ++b)
        show(Row(Str(cBoardNames[b])), FormatPower(R.BoardPower[b]), FormatPower(R.PeakBoardPower[b]));
    for (size_t r = 0; r < 5; ++r)
        show(Row(QStringLiteral("Total Power"), QStringLiteral("Current - ") + Str(cRailNames[r])),
             FormatCurrent(R.RailCurrent[r]), FormatCurrent(R.PeakRailCurrent[r]));

    // Mirrors the results on the board panel if there is one. Without a connection the powers go
    // to 0, but the temperature shown there stays as it was.
    if (ITessaplexFormTP2* form = TP2Form()) {
        if (FConnected) {
            form->SetTotalPower(R.TotalPower);
            form->SetTemperature(R.Temperature);
        } else {
            form->SetTotalPower(0);
        }
        const auto board = [this](size_t B) { return FConnected ? R.BoardPower[B] : 0.0; };
        form->SetDaughterBoardPower(board(0));
        form->SetPeripheralBoardAPower(board(1));
        form->SetPeripheralBoardBPower(board(2));
        form->SetPeripheralBoardCPower(board(3));
    }
}

void TTP2CurrentSensePanel::Timer_ReadAllTimer() {
    FRecording.MoveWindow();
    ReadAllChannels();
    UpdateChannelDisplay();
    // The countdown moves after the reading, which tests it for 0. It goes 0, 4, 3, 2, 1 and back
    // to 0, so every fifth tick reads the temperature.
    if (FTemperatureCountdown == 0) FTemperatureCountdown = 5;
    --FTemperatureCountdown;
    // Tested after the reading, because ReadAllChannels stops the graphing when the connection is
    // lost.
    if (FGraphing && FRecording.Active()) {
        FRecording.AddAllPoints(R);
        FGraphView->PointsAdded();
    }
}

// ---- Controls ----

void TTP2CurrentSensePanel::Check_EnablePollingClick() {
    const bool polling = Check_EnablePolling->isChecked();
    // Takes over a number typed into the field even if Enter was not pressed; an unusable entry
    // leaves the interval as it is.
    if (const int32_t interval = IntervalFieldValue()) Timer_ReadAll->setInterval(interval);
    // A detached panel keeps its timer stopped whatever the box says.
    if (polling && !FDetached)
        Timer_ReadAll->start();
    else
        Timer_ReadAll->stop();
    Check_EnableGraphing->setEnabled(polling);
    Button_UpdateNow->setEnabled(!polling);
    if (ITessaplexFormTP2* form = TP2Form()) form->SetPolling(polling);
}

void TTP2CurrentSensePanel::Edit_PollingIntervalEnter() {
    if (const int32_t interval = IntervalFieldValue()) Timer_ReadAll->setInterval(interval);
}

void TTP2CurrentSensePanel::Button_UpdateNowClick() {
    ReadAllChannels();
    UpdateChannelDisplay();
}

void TTP2CurrentSensePanel::Button_ResetPeaksClick() {
    // Clears the current readings too, so the next reading sets new peaks. The tree keeps its old
    // texts until then.
    ClearReadings();
    R.PeakTemperature = 0;
}

void TTP2CurrentSensePanel::GraphAll(bool Value) {
    for (int g = 0; g < Grid_ChannelDisplay->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = Grid_ChannelDisplay->topLevelItem(g);
        // A group without child rows has a graph box of its own; the other groups leave it to
        // their children.
        if (group->childCount() == 0) group->setCheckState(cColGraph, Value ? Qt::Checked : Qt::Unchecked);
        for (int c = 0; c < group->childCount(); ++c)
            group->child(c)->setCheckState(cColGraph, Value ? Qt::Checked : Qt::Unchecked);
    }
}

void TTP2CurrentSensePanel::Check_EnableGraphingClick() {
    if (Check_EnableGraphing->isChecked())
        StartGraphing();
    else
        StopGraphing();
}

// Locks what would disturb a running recording: the interval and the selection are handed to it
// once, at its start, and stopping the polling would end its supply of points.
void TTP2CurrentSensePanel::EnableGraphingControls(bool Enabled) {
    for (QWidget* control :
         {static_cast<QWidget*>(Check_EnablePolling), static_cast<QWidget*>(Edit_PollingInterval),
          static_cast<QWidget*>(Button_ResetPeaks)})
        control->setEnabled(Enabled);
    for (QAction* action : {FMenuOptions, FMenuGraphAll, FMenuGraphNone})
        action->setEnabled(Enabled);
    Grid_ChannelDisplay->setEditTriggers(Enabled ? QAbstractItemView::AllEditTriggers
                                                 : QAbstractItemView::NoEditTriggers);
}

void TTP2CurrentSensePanel::StartGraphing() {
    // Must come before Start, which is given the timer's interval as its sample time in seconds:
    // 250 ms becomes 0.25.
    if (const int32_t interval = IntervalFieldValue()) Timer_ReadAll->setInterval(interval);
    FRecording.Start(Timer_ReadAll->interval() / 1000.0, FSelection, QDateTime::currentDateTimeUtc());
    FGraphing = true;
    EnableGraphingControls(false);
    if (ITessaplexFormTP2* form = TP2Form()) form->SetGraphing(true);
    // The view gets a pointer to the panel's own recording, so points added later need no further
    // hand-over, just the PointsAdded call.
    FGraphView->SetRecording(&FRecording);
}

// Reached from the check box and from a lost connection. Clearing the box here does not come back
// through the click handler, since setChecked does not emit clicked.
void TTP2CurrentSensePanel::StopGraphing() {
    EnableGraphingControls(true);
    FGraphing = false;
    FRecording.Stop();
    Check_EnableGraphing->setChecked(false);
    if (ITessaplexFormTP2* form = TP2Form()) form->SetGraphing(false);
    FGraphView->update();
}

// ---- Preferences ----

void TTP2CurrentSensePanel::LoadSettings() {
    // Without an options manager or reader, every setting below falls back to its default.
    InterfacePtr<IOptionsReader> reader;
    if (const InterfacePtr<IOptionsManager> manager = GetOptionsManager())
        reader = manager->GetOptionsReader(Str(cOptionsSet), QString());
    const QString section = Str(cSection);
    const auto readBool = [&](const QString& Key, bool Default) {
        return reader ? reader->ReadBoolean(section, Key, Default) != 0 : Default;
    };
    const int32_t interval =
        reader ? reader->ReadInteger(section, QStringLiteral("PollingInterval"), 1000) : 1000;
    Check_EnablePolling->setChecked(readBool(QStringLiteral("Polling"), true));
    // May start the timer before the remaining settings are read. That does no harm, as its first
    // tick waits for the event loop, which runs after this method has returned.
    Check_EnablePollingClick();
    for (const TGroupKey& key : cGroupKeys)
        if (QTreeWidgetItem* group = Row(Str(key.Group))) group->setExpanded(readBool(Str(key.Key), false));
    FSelection.Summary = readBool(QStringLiteral("GraphSummary"), true);
    FSelection.System = readBool(QStringLiteral("GraphSystem"), true);
    FSelection.UserHeader = readBool(QStringLiteral("GraphUserHeader"), true);
    for (size_t b = 0; b < 4; ++b)
        FSelection.PluginSlot[b] = readBool(QStringLiteral("GraphPluginSlot") + Str(cBoardNames[b]), true);
    FUserHeaderA5V0 = readBool(QStringLiteral("UserHeaderA5V0"), true);
    FUserHeaderB5V0 = readBool(QStringLiteral("UserHeaderB5V0"), true);
    // Done after the polling handler, which takes the interval from the field and would find the
    // initial 1000 there. A stored value of 0 or less is ignored and leaves that 1000.
    SetPollingInterval(interval);
}

// Sections, keys and group captions must match those in LoadSettings, or a setting is written but
// not found again.
void TTP2CurrentSensePanel::SaveSettings() {
    const InterfacePtr<IOptionsManager> manager = GetOptionsManager();
    if (!manager) return;
    const InterfacePtr<IOptionsWriter> writer = manager->GetOptionsWriter(Str(cOptionsSet));
    if (!writer) return;
    const QString section = Str(cSection);
    // A usable number in the field is saved even if it was not confirmed with Enter; otherwise the
    // timer's interval is kept.
    const int32_t field = IntervalFieldValue();
    writer->WriteInteger(section, QStringLiteral("PollingInterval"),
                         field ? field : Timer_ReadAll->interval());
    // Booleans are written as -1 and 0, and LoadSettings takes any value other than 0 as true.
    writer->WriteBoolean(section, QStringLiteral("Polling"), GetPollEnabled() ? -1 : 0);
    for (const TGroupKey& key : cGroupKeys)
        if (QTreeWidgetItem* group = Row(Str(key.Group)))
            writer->WriteBoolean(section, Str(key.Key), group->isExpanded() ? -1 : 0);
    writer->WriteBoolean(section, QStringLiteral("GraphSummary"), FSelection.Summary ? -1 : 0);
    writer->WriteBoolean(section, QStringLiteral("GraphSystem"), FSelection.System ? -1 : 0);
    writer->WriteBoolean(section, QStringLiteral("GraphUserHeader"), FSelection.UserHeader ? -1 : 0);
    for (size_t b = 0; b < 4; ++b)
        writer->WriteBoolean(section, QStringLiteral("GraphPluginSlot") + Str(cBoardNames[b]),
                             FSelection.PluginSlot[b] ? -1 : 0);
    writer->WriteBoolean(section, QStringLiteral("UserHeaderA5V0"), FUserHeaderA5V0 ? -1 : 0);
    writer->WriteBoolean(section, QStringLiteral("UserHeaderB5V0"), FUserHeaderB5V0 ? -1 : 0);
}

} // namespace benchware
