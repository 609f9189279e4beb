/*
 * Turns clicks into register writes and register reads into label text for two channels that share
 * one set of methods, told apart by an index of 0 or 1. That index also picks the register: a
 * channel's gate divider is written to register 0 or 1 and its count is read from the same one,
 * while register 2 holds the control bits of both. Requested gates, modes and the time base live
 * in the form's fields and are copied to a program-wide table, from which a new panel takes them
 * on its first show. That restore has to come before the first gate or mode write, because those
 * writes also save.
 */
#include "benchware/FrequencyCounter/Form_FrequencyCounter.h"

#include <QHash>
#include <QLocale>

#include "benchware/FrequencyCounter/Form_ChooseGatingPeriod.h"
#include "benchware/FrequencyCounter/Form_FrequencyCounter_Options.h"
#include "benchware/FrequencyCounter/FrequencyCounter_Arithmetic.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/util/RT_BusNames.h"

namespace benchware {

namespace {

constexpr int32_t cPanelHeight = 145;
// Index of "Config" in the driver's register table. Indices 0 and 1 are the channels' own
// registers, which is why a channel number is passed as a register index below.
constexpr int32_t cRegisterConfig = 2;

// The user's gating, modes and time base by the counter's place, for the life of the
// program: the panels are made anew each time the boards go live.
struct TCounterSettings {
    // KeepSettings fills this struct by position, so a change of field order has to be made there
    // too; swapped gates or modes would still compile.
    double TimeBase;
    // The gates are the requested frequencies in hertz, not the ones the divider gave, so a
    // restore works the divider out again from what the user asked for.
    double GateA;
    double GateB;
    uint8_t ModeA;
    uint8_t ModeB;
};
// Built on first use and shared by every panel; inserting under a key already present replaces the
// older settings.
QHash<QString, TCounterSettings>& LastSettings() {
    static QHash<QString, TCounterSettings> settings;
    return settings;
}

// The strings become Qt object names in BuildChannel and are the search keys of findChild later,
// so both sides must take them from this table.
struct TChannelNames {
    const char* Header;
    const char* HeaderCaption;
    const char* Display;
    const char* Value;
    const char* Unit;
    const char* Mode;
    const char* Paused;
    const char* GateDisplay;
    const char* GateLabel;
    const char* Gating;
    const char* Secs[5];
    const char* ModeButton;
    const char* Reset;
    const char* Run;
    const char* Edge;
};
// Index 0 is channel A and 1 is channel B. The display panels' names follow no common pattern, so
// names cannot be put together from the channel letter.
const TChannelNames cNames[2] = {
    {"Header1",
     "COUNTER CHANNEL A",
     "Panel_MainLCD",
     "Label_MeasuredFrequencyA",
     "Label_MeasuredFrequencyUnitsA",
     "Label_ModeA",
     "Label_PausedA",
     "Panel_TimeBase",
     "Label_ActualGateFrequency_A",
     "ButtonA_Gating",
     {"ButtonA_Secs_01", "ButtonA_Secs_05", "ButtonA_Secs_1", "ButtonA_Secs_5", "ButtonA_Secs_10"},
     "ButtonA_Mode",
     "ButtonA_Reset",
     "ButtonA_Run",
     "ButtonA_EdgePolarity"},
    {"Header2",
     "COUNTER CHANNEL B",
     "InstrumentPanel1",
     "Label_MeasuredFrequencyB",
     "Label_MeasuredFrequencyUnitsB",
     "Label_ModeB",
     "Label_PausedB",
     "InstrumentPanel2",
     "Label_ActualGateFrequency_B",
     "ButtonB_Gating",
     {"ButtonB_Secs_01", "ButtonB_Secs_05", "ButtonB_Secs_1", "ButtonB_Secs_5", "ButtonB_Secs_10"},
     "ButtonB_Mode",
     "ButtonB_Reset",
     "ButtonB_Run",
     "ButtonB_EdgePolarity"},
};
struct TGatePreset {
    const char* Caption;
    int32_t Milliseconds;
};
constexpr TGatePreset cGatePresets[5] = {
    {"0.1s", 100}, {"0.5s", 500}, {"1.0s", 1000}, {"5.0s", 5000}, {"10s", 10000}};

// The Qt parent owns the control and deletes it, so callers keep plain pointers. Bounds are
// relative to that parent.
template <class T> T* Make(QWidget* Parent, const char* Name, QRect Bounds) {
    auto* control = new T(Parent);
    control->setObjectName(QString::fromLatin1(Name));
    control->setGeometry(Bounds);
    return control;
}

// "%6.0n": whole number with thousands separators, padded to six characters.
QString CountText(uint32_t Count) {
    // 1234 becomes "1,234" with one space before it; a text longer than six characters is kept
    // whole.
    return QLocale(QLocale::English).toString(qulonglong(Count)).rightJustified(6, u' ');
}

} // namespace

TFrequencyCounterForm::TFrequencyCounterForm(IKorvoDevice* ADevice, QWidget* AParent)
    : TRackInstrumentForm(ADevice, AParent) {
    setObjectName(QStringLiteral("FrequencyCounterForm"));
    resize(cRackInstrumentWidth, 171);
    Panel_Main =
        Make<TInstrumentBackgroundPanel>(this, "Panel_Main", QRect(0, 0, cRackInstrumentWidth, cPanelHeight));
    Panel_Main->SetTitle(QStringLiteral("Counter Module"));
    Panel_Main->SetPrimary(true);
    Panel_Main->SetPortID(-1);
    // Needs Panel_Main, the parent of the channel controls. Each channel is 348 wide, so A spans 8
    // to 356 and B 368 to 716.
    BuildChannel(0, 8);
    BuildChannel(1, 368);
    auto* options = PlaceInstrumentButton(Panel_Main, "Button_Options", QStringLiteral("Counter Options"),
                                          QRect(8, 118, 110, 20));
    connect(options, &QToolButton::clicked, this, [this] { Button_OptionsClick(); });
    Panel_Main->SetStyle(ipsDarkGray);
    // Within a constructor this virtual call runs this class's own version, which needs Panel_Main
    // to exist already.
    SetMouseDownHandler([this](Qt::MouseButton B, int32_t X, int32_t Y) { FormMouseDown(B, X, Y); });

    Timer_UpdateInterval = new QTimer(this);
    Timer_UpdateInterval->setObjectName(QStringLiteral("Timer_UpdateInterval"));
    Timer_UpdateInterval->setInterval(250);
    connect(Timer_UpdateInterval, &QTimer::timeout, this, [this] { Timer_UpdateIntervalTimer(); });
    Timer_UpdateInterval->start();
}

void TFrequencyCounterForm::BuildChannel(int C, int Left) {
    const TChannelNames& n = cNames[C];
    auto* header = Make<TInstrumentCaption>(Panel_Main, n.Header, QRect(Left, 26, 348, 16));
    header->SetAutoSize(false);
    header->setText(QString::fromLatin1(n.HeaderCaption));
    auto* display = Make<TInstrumentPanel>(Panel_Main, n.Display, QRect(Left, 44, 206, 46));
    auto* value = PlaceInstrumentLabel(display, n.Value, QString(), QRect(4, 2, 138, 26), taRightJustify);
    value->setFont(InstrumentFont(QStringLiteral("Arial"), 15, true, true));
    PlaceInstrumentLabel(display, n.Unit, QString(), QRect(146, 9, 58, 18));
    PlaceInstrumentLabel(display, n.Mode, QString(), QRect(6, 29, 90, 14));
    PlaceInstrumentLabel(display, n.Paused, QString(), QRect(112, 29, 90, 14), taRightJustify);
    auto* gate = Make<TInstrumentPanel>(Panel_Main, n.GateDisplay, QRect(Left + 212, 44, 136, 20));
    PlaceInstrumentLabel(gate, n.GateLabel, QString(), QRect(4, 3, 128, 14));

    // Handlers capture the channel number by value because they run long after BuildChannel has
    // returned; the form as context object ends the connection when it is destroyed.
    const auto click = [this](TCustomInstrumentButton* Button, auto Handler) {
        connect(Button, &QToolButton::clicked, this, Handler);
    };
    click(
        PlaceInstrumentButton(Panel_Main, n.Gating, QStringLiteral("Gating"), QRect(Left + 212, 68, 64, 22)),
        [this, C] { GatingClick(C); });
    click(PlaceInstrumentButton(Panel_Main, n.ModeButton, QStringLiteral("Mode"),
                                QRect(Left + 284, 68, 64, 22)),
          [this, C] { ModeClick(C); });
    // Five buttons of 40 at steps of 42 end at Left + 208, just short of the Reset button at Left
    // + 212.
    for (int i = 0; i < 5; ++i) {
        const TGatePreset& preset = cGatePresets[i];
        auto* button = PlaceInstrumentButton(Panel_Main, n.Secs[i], QString::fromLatin1(preset.Caption),
                                             QRect(Left + i * 42, 94, 40, 20));
        button->setProperty("Tag", preset.Milliseconds);
        click(button, [this, C, ms = preset.Milliseconds] { RequestGatePeriod(C, ms); });
    }
    click(PlaceInstrumentButton(Panel_Main, n.Reset, QStringLiteral("Reset"), QRect(Left + 212, 94, 52, 20)),
          [this, C] { ResetClick(C); });
    click(PlaceInstrumentButton(Panel_Main, n.Run, QStringLiteral("Run"), QRect(Left + 268, 94, 48, 20)),
          [this, C] { RunClick(C); });
    auto* edge = Make<TInstrumentGlyphButton>(Panel_Main, n.Edge, QRect(Left + 320, 94, 28, 20));
    edge->setText(QStringLiteral("\u2191\u2193"));
    edge->SetIsLED(true);
    click(edge, [this, C] { EdgePolarityClick(C); });
}

// The panel's 145, not the 171 the form itself is resized to.
int32_t TFrequencyCounterForm::GetInstrumentHeight() {
    return Panel_Main->height();
}

void TFrequencyCounterForm::SetMouseDownHandler(TPanelMouseDown Handler) {
    SetPanelMouseDown(Panel_Main, std::move(Handler));
}

// The struct holds references, so assigning through the result changes the form's own fields. Any
// index other than 0 gives channel B.
TFrequencyCounterForm::TChannelRefs TFrequencyCounterForm::Channel(int C) {
    if (C == 0) return {RequestedGateFrequencyA, ActualGateFrequencyA, CountA, ValueA, ModeA};
    return {RequestedGateFrequencyB, ActualGateFrequencyB, CountB, ValueB, ModeB};
}

// The cache compares the address of the name, not its text, so callers pass pointers from cNames,
// which stay the same for the whole run. A search that finds nothing leaves a null entry and is
// tried again on the next call.
TInstrumentLabel* TFrequencyCounterForm::ChannelLabel(int C, const char* NameA, const char* NameB) {
    const char* name = C == 0 ? NameA : NameB;
    TInstrumentLabel*& label = FLabelsByName[name];
    if (!label) label = findChild<TInstrumentLabel*>(QString::fromLatin1(name));
    return label;
}

// ---- Channel protocol ----

uint32_t TFrequencyCounterForm::GetCounterConfig() {
    return GetProcessorRegisterValue(cRegisterConfig);
}

void TFrequencyCounterForm::SetCounterConfig(uint32_t Value) {
    SetProcessorRegisterValue(cRegisterConfig, Value);
}

// Bit is given as channel A's mask and moved for B: edge polarity 0x08 tests 0x80 there. Each call
// asks for the register again, so the answer follows the instrument and not a field of the form.
bool TFrequencyCounterForm::ConfigBit(int C, uint8_t Bit) {
    return (GetCounterConfig() & CounterChannelBit(C, Bit)) != 0;
}

void TFrequencyCounterForm::SetGateFrequency(int C, double F) {
    // Refused before anything changes: a gate frequency of 0 or less, or a time base of
    // 0 or less, has no divider.
    const TCounterGate gate = CalculateCounterGate(TimeBaseFrequency, F);
    // CalculateCounterGate throws on a bad value, so the fields and the register change together
    // or not at all. For 2 Hz on a 50 MHz time base the register takes 12,499,999.
    TChannelRefs ch = Channel(C);
    ch.Requested = F;
    ch.Actual = gate.ActualGateFrequency;
    SetProcessorRegisterValue(C, gate.RegisterValue);
    KeepSettings();
}

void TFrequencyCounterForm::ApplyMode(int C) {
    // The config register is 8 bits wide, so the cast loses nothing. The instrument is told only
    // whether the channel is in count mode; frequency and period write the same byte and differ
    // just in how ShowReading prints the value.
    SetCounterConfig(CounterConfigWithMode(uint8_t(GetCounterConfig()), C, Channel(C).Mode));
    KeepSettings();
}

// Pause and edge polarity are not among the kept settings; UpdateRunState reads them back from the
// instrument. The labels do not change here, so callers refresh them.
void TFrequencyCounterForm::SetPaused(int C, bool Value) {
    SetCounterConfig(CounterConfigWithPaused(uint8_t(GetCounterConfig()), C, Value));
}

void TFrequencyCounterForm::ToggleEdgePolarity(int C) {
    SetCounterConfig(CounterConfigWithEdgeToggled(uint8_t(GetCounterConfig()), C));
}

// Both bytes come from one read of the register, and the order matters: the second write is the
// one that releases the reset. Starting from 0x00, channel A gets 0x05 and then 0x01.
void TFrequencyCounterForm::ResetChannel(int C) {
    const TCounterResetPulse pulse = CounterResetPulse(uint8_t(GetCounterConfig()), C);
    SetCounterConfig(pulse.First);
    SetCounterConfig(pulse.Second);
}

void TFrequencyCounterForm::PollCounts() {
    // Without a device, a channel or an online instrument the last count and reading stay in the
    // fields and on the labels.
    if (!FKorvoDevice) return;
    const InterfacePtr<IJTagChannel> channel = FKorvoDevice->JTagChannel();
    if (!channel || !channel->DeviceOnline(FKorvoDevice->JTagIndex())) return;
    for (int c = 0; c < 2; ++c) {
        TChannelRefs ch = Channel(c);
        ch.Count = GetProcessorRegisterValue(c);
        // The count was taken over the gate the divider really gives, so the actual frequency is
        // the factor, not the requested one: 500,000 counts at 2 Hz read as 1 MHz.
        ch.Value = CountToFrequency(ch.Count, ch.Actual);
        ShowReadingOf(c);
    }
}

void TFrequencyCounterForm::ShowReading(TInstrumentLabel* ValueLabel, TInstrumentLabel* UnitLabel,
                                        uint8_t Mode, uint32_t Count, double Value,
                                        TInstrumentLabel* ModeLabel) {
    QString text;
    QString unit;
    QString mode;
    // Value is in hertz for both the frequency and the period case. A mode that is neither shows
    // the raw count, which needs no gate frequency.
    switch (Mode) {
    case CounterModeFrequency:
        GetFrequencyStrings(Value, text, unit);
        mode = QStringLiteral("Frequency");
        break;
    case CounterModePeriod:
        GetPeriodStrings(Value, text, unit);
        mode = QStringLiteral("Period");
        break;
    default:
        text = CountText(Count);
        unit = QStringLiteral("Edges");
        mode = QStringLiteral("Count");
        break;
    }
    ValueLabel->setText(text + u' ');
    UnitLabel->setText(unit);
    ModeLabel->setText(mode);
}

// ---- Display ----

void TFrequencyCounterForm::ShowReadingOf(int C) {
    TChannelRefs ch = Channel(C);
    ShowReading(ChannelLabel(C, cNames[0].Value, cNames[1].Value),
                ChannelLabel(C, cNames[0].Unit, cNames[1].Unit), ch.Mode, ch.Count, ch.Value,
                ChannelLabel(C, cNames[0].Mode, cNames[1].Mode));
}

void TFrequencyCounterForm::ShowReadingA() {
    ShowReadingOf(0);
}

void TFrequencyCounterForm::ShowReadingB() {
    ShowReadingOf(1);
}

void TFrequencyCounterForm::UpdateGateLabel(int C) {
    QString text;
    QString unit;
    // Passes the actual gate frequency in hertz, as ShowReading does for a period, so the label
    // shows the gate after rounding of the divider.
    GetPeriodStrings(Channel(C).Actual, text, unit);
    ChannelLabel(C, cNames[0].GateLabel, cNames[1].GateLabel)
        ->setText(QStringLiteral("Gating ") + text + u' ' + unit);
}

void TFrequencyCounterForm::UpdateRunState() {
    // Run is lit and latched while the pause bit is clear, so the button follows the register even
    // if the click alone would have left it otherwise.
    for (int c = 0; c < 2; ++c) {
        const bool paused = ConfigBit(c, CounterPaused);
        auto* run = findChild<TInstrumentButton*>(QString::fromLatin1(cNames[c].Run));
        run->SetLatchedDown(!paused);
        run->SetBacklight(!paused);
        ChannelLabel(c, cNames[0].Paused, cNames[1].Paused)
            ->setText(paused ? QStringLiteral("Paused") : QStringLiteral("Running"));
    }
    for (int c = 0; c < 2; ++c)
        findChild<TInstrumentGlyphButton*>(QString::fromLatin1(cNames[c].Edge))
            ->SetBacklight(ConfigBit(c, CounterEdgePolarity));
    // Has to come after the first loop: it writes to the same label, and "Reset" takes the place
    // of "Paused" or "Running".
    for (int c = 0; c < 2; ++c)
        if (ConfigBit(c, CounterReset))
            ChannelLabel(c, cNames[0].Paused, cNames[1].Paused)->setText(QStringLiteral("Reset"));
}

// ---- Events ----

void TFrequencyCounterForm::showEvent(QShowEvent* Event) {
    // Runs at every show, not just the first, so the gates and modes are written to the instrument
    // again whenever the panel reappears.
    TRackInstrumentForm::showEvent(Event);
    FormShow();
}

void TFrequencyCounterForm::KeepSettings() {
    // Before the first show the fields still hold their defaults, and saving them would overwrite
    // the settings kept for this place. A panel without a place key saves nothing.
    if (!FShownBefore) return;
    if (const QString key = PlaceKey(); !key.isEmpty())
        LastSettings().insert(
            key, {TimeBaseFrequency, RequestedGateFrequencyA, RequestedGateFrequencyB, ModeA, ModeB});
}

void TFrequencyCounterForm::FormShow() {
    // The kept settings are taken once; on later shows the fields are already current. No entry
    // for this place leaves the defaults: 50 MHz, 2 Hz gates, A in frequency mode and B in count
    // mode.
    if (!FShownBefore) {
        FShownBefore = true;
        const auto last = LastSettings().constFind(PlaceKey());
        if (last != LastSettings().constEnd()) {
            TimeBaseFrequency = last->TimeBase;
            RequestedGateFrequencyA = last->GateA;
            RequestedGateFrequencyB = last->GateB;
            ModeA = last->ModeA;
            ModeB = last->ModeB;
        }
    }
    // These calls save as well as write, so they must follow the restore above. They also set the
    // actual gate frequencies, which the gate labels then read.
    SetGateFrequencyA(RequestedGateFrequencyA);
    SetGateFrequencyB(RequestedGateFrequencyB);
    UpdateGateLabelA();
    UpdateGateLabelB();
    ApplyModeA();
    ApplyModeB();
    ShowReadingA();
    ShowReadingB();
    UpdateRunState();
}

void TFrequencyCounterForm::RequestGatePeriod(int C, int32_t Milliseconds) {
    // Starting from 1.0 keeps the division in floating point: 500 ms gives 2 Hz. A 0 would give
    // infinity, which CalculateCounterGate refuses by throwing.
    SetGateFrequency(C, 1.0 / Milliseconds * 1000);
    UpdateGateLabel(C);
}

void TFrequencyCounterForm::GatingClick(int C) {
    // The dialog opens with the period last asked for, so a 2 Hz gate shows as 0.5 seconds.
    double period = 1 / Channel(C).Requested;
    if (!ChooseGatingPeriod(period)) return;
    try {
        SetGateFrequency(C, GateFrequencyFromPeriod(period));
    } catch (const EGatingPeriodError& e) {
        // The gate keeps its divider and the panel its request.
        ShowError(e.Message());
        return;
    }
    UpdateGateLabel(C);
}

void TFrequencyCounterForm::ModeClick(int C) {
    uint8_t& mode = Channel(C).Mode;
    // Cycles frequency, period, count and back to frequency. The reference changes the field
    // itself, which ApplyMode then reads; the last count is shown in the new mode without a new
    // poll.
    mode = mode == CounterModeCount ? uint8_t(CounterModeFrequency) : uint8_t(mode + 1);
    ApplyMode(C);
    ShowReadingOf(C);
}

void TFrequencyCounterForm::RunClick(int C) {
    SetPaused(C, !ConfigBit(C, CounterPaused));
    // The gate register is written again on pausing as well as on running, with the request
    // unchanged.
    SetGateFrequency(C, Channel(C).Requested);
    ShowReadingOf(C);
    UpdateRunState();
}

void TFrequencyCounterForm::ResetClick(int C) {
    // The pulse leaves the channel paused, so counting resumes only after Run is clicked. The poll
    // comes after it so that the labels show the count as it stands after the reset.
    ResetChannel(C);
    PollCounts();
    UpdateRunState();
}

void TFrequencyCounterForm::EdgePolarityClick(int C) {
    ToggleEdgePolarity(C);
    ShowReadingOf(C);
    UpdateRunState();
}

void TFrequencyCounterForm::Button_OptionsClick() {
    int32_t interval = Timer_UpdateInterval->interval();
    double timeBase = TimeBaseFrequency;
    if (!EditCounterOptions(interval, timeBase)) return;
    // Tested before anything is taken over, so a refused time base also leaves the update interval
    // as it was. The negated comparison catches NaN too.
    if (!(timeBase > 0)) {
        ShowError(
            QStringLiteral("Invalid Time Base Frequency: %1 Hz. The time base must be greater than 0 Hz.")
                .arg(timeBase));
        return;
    }
    // An interval of 0 stops the polls; the timer would otherwise fire without a pause.
    Timer_UpdateInterval->setInterval(interval);
    if (interval > 0)
        Timer_UpdateInterval->start();
    else
        Timer_UpdateInterval->stop();
    // Must be set before the gates, which are worked out from it. Using the requested frequencies
    // keeps rounding from piling up: going from 50 to 40 MHz at 2 Hz changes the register from
    // 12,499,999 to 9,999,999.
    TimeBaseFrequency = timeBase;
    SetGateFrequencyA(RequestedGateFrequencyA);
    SetGateFrequencyB(RequestedGateFrequencyB);
    UpdateGateLabelA();
    UpdateGateLabelB();
}

void TFrequencyCounterForm::Timer_UpdateIntervalTimer() {
    // The timer keeps running while the panel is hidden, but its ticks then read no registers.
    if (isVisible()) PollCounts();
}

std::unique_ptr<TInstrumentForm> CreateFrequencyCounterForm(IKorvoDevice* ADevice) {
    return std::make_unique<TFrequencyCounterForm>(ADevice);
}

} // namespace benchware
