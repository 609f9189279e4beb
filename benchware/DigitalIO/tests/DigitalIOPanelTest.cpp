// The digital I/O panel end to end on the default simulated board of TessaplexSim.so, with
// the six fixed banks added to its soft chain: outputs set on the panel's rows reach the
// simulated pins, input pins set on the simulator reach the rows, for every bank size and
// for the configurable bank's signal layout. Also the rows' displays and clicks, the
// panel's size, title, timer and options.
#include <cmath>

#include <gtest/gtest.h>

#include "benchware/DigitalIO/Form_DigitalIO.h"
#include "benchware/DigitalIO/Form_DigitalIO_Options.h"
#include "benchware/DigitalIO/Korvo_DigitalIO_Object.h"
#include "benchware/DigitalIO/tests/DIOTestSupport.h"
#include "benchware/SignalPanel/RT_Digital_IO_Internal.h"
#include "benchware/SignalPanel/RT_Digital_IO_Rows.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentDigitPanels.h"
#include "rtl/controls/instruments/InstrumentExtControls.h"
#include "rtl/controls/instruments/InstrumentGauges.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/controls/instruments/InstrumentProgress.h"
#include "rtl/controls/instruments/InstrumentSliders.h"
#include "rtl/util/RT_Numbers.h"
#include "sim/SimDigitalIOBank.h"
#include "sim/SimDigitalIOConfigurable.h"

using namespace benchware;
using namespace instrument_test;
using namespace dio_test;

namespace {

// Where the board's banks sit on the soft chain, counted from TDI: the configurable bank,
// then (after the crosspoint switch) the six fixed banks in the order of their kinds.
constexpr int32_t cConfigurablePosition = 4;
constexpr int32_t cFirstBankPosition = 6;

template <const char* BankName> class TFixedBank : public TKorvo_DigitalIO {
public:
    TFixedBank()
        : TKorvo_DigitalIO(QString::fromLatin1(BankName)) {}
};
constexpr char c1x16[] = "IOB_1x16", c2x16[] = "IOB_2x16", c4x16[] = "IOB_4x16", c1x8[] = "IOB_1x8",
               c2x8[] = "IOB_2x8", c4x8[] = "IOB_4x8";

// The row controls of a signal on a panel.
TDigitalIOSignalRow& RowOf(const InterfacePtr<IIOSignal>& Signal) {
    auto* signal = dynamic_cast<TDigitalIOSignal*>(Signal.Get());
    EXPECT_TRUE(signal && signal->Row());
    return *signal->Row();
}

uint32_t Shown(const InterfacePtr<IIOSignal>& Signal) {
    uint32_t value = 0xDEADBEEF;
    EXPECT_TRUE(RowOf(Signal).DisplayedValue(value));
    return value;
}

// Types Text into an output row's hex edit and presses its ">>" button.
void EnterHex(const InterfacePtr<IIOSignal>& Signal, const QString& Text) {
    TDigitalIOSignalRow& row = RowOf(Signal);
    row.HexEdit->setText(QString());
    for (QChar c : Text)
        row.HexEdit->insert(c);
    emit row.HexEdit->textEdited(row.HexEdit->text());
    row.Button->click();
}

class DIOPanelBoard : public SimBoard {
protected:
    void SetUp() override {
        QByteArray names;
        for (const auto& kind : sim::TSimDigitalIOBank::Kinds())
            names += QByteArray(kind.Name) + ",";
        qputenv(sim::SimSoftDevicesVariable, names);
        SimBoard::SetUp();
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        SetInputPins = reinterpret_cast<TTessaplexSim_SetInputPins>(
            GetProcAddress(Simulator(), "TessaplexSim_SetInputPins"));
        GetOutputPins = reinterpret_cast<TTessaplexSim_GetOutputPins>(
            GetProcAddress(Simulator(), "TessaplexSim_GetOutputPins"));
        ASSERT_TRUE(SetInputPins && GetOutputPins);
    }
    uint32_t OutputPins(int32_t Position, int32_t Channel) {
        uint32_t value = 0xDEAD;
        EXPECT_EQ(GetOutputPins(0, Position, Channel, &value), 0) << Position << "/" << Channel;
        return value;
    }

    // Runs one fixed bank's panel: channel k's output row written with its own pattern
    // through the row's hex edit, channel k's input pins read by a timer tick.
    template <class TBank> void CheckFixedBank(int Kind) {
        const sim::TSimDigitalIOBank::TKind& kind = sim::TSimDigitalIOBank::Kinds()[size_t(Kind)];
        SCOPED_TRACE(kind.Name);
        const int32_t position = cFirstBankPosition + Kind;
        auto bank = Attach<TBank>(kind.Idcode);
        auto form = bank->template Form<TDigitalIOForm>();
        form->show();
        TSignalInstrument& instrument = bank->Driver->SignalInstrument;
        ASSERT_EQ(instrument.GetOutputSignalCount(), kind.ChannelCount);
        const uint32_t mask = (1u << kind.ChannelWidth) - 1;
        for (int k = 0; k < kind.ChannelCount; ++k) {
            const uint32_t pattern = (0xA5C3u >> k) & mask;
            EnterHex(instrument.Outputs[size_t(k)], QString::number(pattern, 16));
            EXPECT_EQ(OutputPins(position, k), pattern) << k;
            ASSERT_EQ(SetInputPins(0, position, k, (0x3C96u << k) & mask), 0);
        }
        // Writing one channel keeps what the others hold.
        for (int k = 0; k < kind.ChannelCount; ++k)
            EXPECT_EQ(OutputPins(position, k), (0xA5C3u >> k) & mask) << k;
        form->Timer_UpdateIntervalTimer();
        for (int k = 0; k < kind.ChannelCount; ++k) {
            EXPECT_EQ(Shown(instrument.Inputs[size_t(k)]), (0x3C96u << k) & mask) << k;
            EXPECT_EQ(RowOf(instrument.Inputs[size_t(k)]).HexEdit->text(),
                      QString::number((0x3C96u << k) & mask, 16)
                          .toUpper()
                          .rightJustified(kind.ChannelWidth / 4, u'0'));
        }
        EXPECT_EQ(form->Panel_Main->Title(), DigitalIOPanelTitle(QString::fromLatin1(kind.Name)));
        EXPECT_EQ(form->windowTitle().trimmed(),
                  QStringLiteral("JTAG Index: %1").arg(bank->Device->JTagIndex()));
        SaveShot(*form, QStringLiteral("DIOPanel_") + QString::fromLatin1(kind.Name));
    }

    TTessaplexSim_SetInputPins SetInputPins = nullptr;
    TTessaplexSim_GetOutputPins GetOutputPins = nullptr;
};

// Four inputs and four outputs of widths 1, 3, 4 and 8, one of each display kind.
const QString cConfigurableSignals = QStringLiteral(
    "Input0Name=Ready|Input0Width=1|Input0Kind=LEDs|Input0LEDStyle=Green|"
    "Input1Name=Mode{1}2..0{2}|Input1Width=3|Input1Kind=Bar|Input1BarStyle=Orange|"
    "Input2Name=Nibble{1}3..0{2}|Input2Width=4|Input2Kind=LED Digits|Input2SegRadix=Hexadecimal|"
    "Input3Name=Level{1}7..0{2}|Input3Width=8|Input3Kind=Gauge|"
    "Output0Name=Enable|Output0Width=1|Output0Kind=LEDs|"
    "Output1Name=Select{1}2..0{2}|Output1Width=3|Output1Kind=Slider|"
    "Output2Name=Code{1}3..0{2}|Output2Width=4|Output2Kind=Numeric|Output2NumRadix=Hexadecimal|"
    "Output3Name=Speed{1}7..0{2}|Output3Width=8|Output3Kind=Knob");

} // namespace

TEST_F(DIOPanelBoard, EveryFixedBankSizeWritesAndReadsItsPins) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    CheckFixedBank<TFixedBank<c1x16>>(0);
    CheckFixedBank<TFixedBank<c2x16>>(1);
    CheckFixedBank<TFixedBank<c4x16>>(2);
    CheckFixedBank<TFixedBank<c1x8>>(3);
    CheckFixedBank<TFixedBank<c2x8>>(4);
    CheckFixedBank<TFixedBank<c4x8>>(5);
}

TEST_F(DIOPanelBoard, ConfigurableBankRowsFollowTheSignalLayout) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    TWorkbenchScope scope(cConfigurableSignals);
    auto bank = Attach<TTestConfigurable>(sim::TSimDigitalIOConfigurable::Idcode);
    auto form = bank->Form<TDigitalIOForm>();
    form->show();
    TSignalInstrument& instrument = bank->Driver->SignalInstrument;
    ASSERT_EQ(instrument.GetInputSignalCount(), 4);
    ASSERT_EQ(instrument.GetOutputSignalCount(), 4);
    const auto& in = instrument.Inputs;
    const auto& out = instrument.Outputs;

    // Outputs through their own controls: an LED click, the slider, a digit click on the
    // hex numeric display, the knob.
    auto* leds = dynamic_cast<TCustomInstrumentDigitsPanel*>(RowOf(out[0]).Display.data());
    ASSERT_TRUE(leds);
    leds->OnDigitClick(0, Qt::LeftButton);
    auto* slider = dynamic_cast<TCustomInstrumentTrackBar*>(RowOf(out[1]).Display.data());
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->MaxValue(), 7);
    slider->SetValue(5);
    auto* code = dynamic_cast<TCustomInstrumentNumericPanel*>(RowOf(out[2]).Display.data());
    ASSERT_TRUE(code);
    for (int i = 0; i < 10; ++i)
        code->OnDigitClick(0, Qt::LeftButton);
    code->OnDigitClick(0, Qt::MiddleButton); // ignored
    auto* knob = dynamic_cast<TCustomInstrumentKnob*>(RowOf(out[3]).Display.data());
    ASSERT_TRUE(knob);
    knob->SetValue(0x3C);
    // Enable bit 0, Select bits 1-3, Code bits 4-7, Speed bits 8-15.
    EXPECT_EQ(OutputPins(cConfigurablePosition, 0), 1u | 5u << 1 | 0xAu << 4 | 0x3Cu << 8);
    EXPECT_EQ(bank->Driver->ReadRegisterText(3), "0011110010101011");

    ASSERT_EQ(SetInputPins(0, cConfigurablePosition, 0, 1u | 6u << 1 | 0xDu << 4 | 0x80u << 8), 0);
    form->Button_Synchronize->click();
    EXPECT_EQ(Shown(in[0]), 1u);
    EXPECT_EQ(Shown(in[1]), 6u);
    EXPECT_EQ(Shown(in[2]), 0xDu);
    EXPECT_EQ(Shown(in[3]), 0x80u);
    EXPECT_EQ(dynamic_cast<TCustomInstrumentProgressBar*>(RowOf(in[1]).Display.data())->Max(), 8);
    EXPECT_EQ(dynamic_cast<TCustomInstrumentGauge*>(RowOf(in[3]).Display.data())->Max(), 256);
    EXPECT_EQ(RowOf(in[3]).HexEdit->text(), "80");
    EXPECT_TRUE(RowOf(in[3]).HexEdit->isReadOnly());
    // Slider and knob rows have no step buttons; the LED rows do.
    EXPECT_FALSE(RowOf(out[1]).StepUp);
    EXPECT_FALSE(RowOf(out[3]).StepUp);
    ASSERT_TRUE(RowOf(out[0]).StepUp);
    RowOf(out[0]).StepUp->click(); // 1 + 1 wraps to 0 in one bit
    EXPECT_EQ(OutputPins(cConfigurablePosition, 0) & 1u, 0u);

    // The panel is as tall as its longer column.
    int32_t top = 0;
    for (const auto& signal : in)
        for (QWidget* control : RowOf(signal).Controls())
            top = std::max(top, control->geometry().bottom() + 1);
    EXPECT_GE(form->GetInstrumentHeight(), top);
    EXPECT_EQ(form->height(), form->GetInstrumentHeight());
    SaveShot(*form, QStringLiteral("DIOPanel_Configurable"));
}

TEST_F(DIOPanelBoard, RebuildFollowsANewDesignAndKeepsTheTimer) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    TWorkbenchScope scope(QStringLiteral("Input0Name=A|Input0Width=4|Input1Name=B|Input1Width=4|"
                                         "Input2Name=C|Input2Width=4|Output0Name=Q|Output0Width=4"));
    auto bank = Attach<TTestConfigurable>(sim::TSimDigitalIOConfigurable::Idcode);
    auto form = bank->Form<TDigitalIOForm>();
    // Three input rows of 16 + 20 pixels against one output row.
    EXPECT_EQ(form->GetInstrumentHeight(), 80 + 3 * 36);
    EXPECT_EQ(form->Button_Options->y(), 80 + 3 * 36 - 24);
    const int32_t rows =
        int32_t(form->Panel_Main->findChildren<QWidget*>(QStringLiteral("Label_Signal")).size());
    EXPECT_EQ(rows, 4);

    scope.Workbench.SignalCore().Configuration =
        QStringLiteral("Input0Name=Only|Input0Width=2|Output0Name=Q|Output0Width=4|"
                       "Output1Name=R|Output1Width=4|Output1Kind=None");
    form->RebuildIfChanged();
    EXPECT_EQ(form->Panel_Main->findChildren<QWidget*>(QStringLiteral("Label_Signal")).size(), 2);
    EXPECT_EQ(form->GetInstrumentHeight(), 80 + 36);
    EXPECT_TRUE(form->Timer_UpdateInterval->isActive());
    // A signal shown as "None" has no row and answers its stored value.
    auto* none = dynamic_cast<TDigitalIOSignal*>(bank->Driver->SignalInstrument.Outputs[1].Get());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Row(), nullptr);
    none->InternalValue = 9;
    EXPECT_EQ(bank->Driver->SignalInstrument.Outputs[1]->GetValue(), 9u);

    auto* hint = form->Panel_Main->findChild<QWidget*>(QStringLiteral("Label_NoSignals"));
    EXPECT_TRUE(!hint || !hint->isVisibleTo(form.get())) << "a bank with signals needs no hint";
    // Closing only hides the panel; it comes back with its rows and its interval.
    form->show();
    form->Timer_UpdateInterval->setInterval(400);
    form->close();
    EXPECT_FALSE(form->isVisible());
    form->show();
    EXPECT_EQ(form->Panel_Main->findChildren<QWidget*>(QStringLiteral("Label_Signal")).size(), 2);
    EXPECT_EQ(form->Timer_UpdateInterval->interval(), 400);
}

TEST_F(DIOPanelBoard, ABankWhoseDesignNamesNoSignalSaysWhereSignalsComeFrom) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    TWorkbenchScope scope(QStringLiteral("Designator=U9"));
    auto bank = Attach<TTestConfigurable>(sim::TSimDigitalIOConfigurable::Idcode);
    auto form = bank->Form<TDigitalIOForm>();
    form->show();
    auto* hint = form->Panel_Main->findChild<QWidget*>(QStringLiteral("Label_NoSignals"));
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisibleTo(form.get()));
    EXPECT_EQ(form->GetInstrumentHeight(), 80);
    EXPECT_FALSE(hint->geometry().intersects(form->Button_Options->geometry()));
    EXPECT_FALSE(hint->geometry().intersects(form->Button_Synchronize->geometry()));
    EXPECT_FALSE(hint->toolTip().isEmpty());
    SaveShot(*form, QStringLiteral("DIOPanel_ConfigurableWithoutSignals"));
    // Once the design names signals, the rows take the hint's place.
    scope.Workbench.SignalCore().Configuration = QStringLiteral("Input0Name=A|Input0Width=4");
    form->RebuildIfChanged();
    EXPECT_FALSE(hint->isVisibleTo(form.get()));
    EXPECT_EQ(form->GetInstrumentHeight(), 80 + 36);
}

TEST(DigitalIOPanel, TitlesByDeviceName) {
    const std::pair<const char*, const char*> cases[] = {
        {"IOB_4x16", "4-Ch x 16-Bit Digital I/O Module"},
        {"IOB_2x16", "2-Ch x 16-Bit Digital I/O Module"},
        {"IOB_1x16", "1-Ch x 16-Bit Digital I/O Module"},
        {"IOB_4x8", "4-Ch x 8-Bit Digital I/O Module"},
        {"iob_2x8", "2-Ch x 8-Bit Digital I/O Module"},
        {"IOB_1x8", "1-Ch x 8-Bit Digital I/O Module"},
        {"DIGITAL_IO", "Digital I/O Module"},
    };
    for (const auto& [name, title] : cases)
        EXPECT_EQ(DigitalIOPanelTitle(QString::fromLatin1(name)), QLatin1String(title)) << name;
}

TEST(DigitalIOPanel, OptionsSetTheUpdateInterval) {
    TDigitalIOForm form(nullptr);
    struct TCase {
        int Entered;
        int32_t Answer;
        int Interval;
        bool Running;
    };
    const TCase cases[] = {
        {50, mrOk, 100, true}, {0, mrOk, 0, false},    {1000, mrCancel, 0, false},
        {99, mrOk, 100, true}, {250, mrOk, 250, true}, {600, mrCancel, 250, true},
    };
    bool shot = false;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Entered);
        int shown = -1;
        const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& Dialog) {
            auto* options = dynamic_cast<TDigitalIOOptionsForm*>(&Dialog);
            EXPECT_TRUE(options);
            if (!options) return int32_t(mrCancel);
            EXPECT_FALSE(form.Timer_UpdateInterval->isActive()); // paused while open
            shown = options->Edit_UpdateInterval->value();
            options->Edit_UpdateInterval->setValue(c.Entered);
            if (!shot) {
                EXPECT_EQ(options->windowTitle(), "Digital I/O Module - Options");
                options->show();
                SaveShot(*options, QStringLiteral("DIOPanelOptions"));
                options->hide();
                shot = true;
            }
            return c.Answer;
        });
        const int before = form.Timer_UpdateInterval->interval();
        form.Button_Options->click();
        SetModalFormHook(previous);
        EXPECT_EQ(shown, before);
        EXPECT_EQ(form.Timer_UpdateInterval->interval(), c.Interval);
        EXPECT_EQ(form.Timer_UpdateInterval->isActive(), c.Running);
    }
}

TEST(DigitalIOPanel, RowClicksFollowTheirDisplays) {
    // An output of 5 bits shown as hexadecimal LED digits can go above 31; as a numeric
    // display it cannot. Without a driver nothing is sent.
    TDigitalIOForm form(nullptr);
    struct TCase {
        const char* Kind;
        int Clicks;
        uint32_t Expected;
    };
    const TCase cases[] = {{"LED Digits", 14, 0xF0}, {"Numeric", 1, 0x00}, {"Numeric", 2, 0x10}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        TDigitalIOOutputSignal signal(nullptr, 0, 5, QStringLiteral("Bus[4..0]"));
        signal.ImportFrom_ParamString(
            0, QStringLiteral("Output0Kind=%1|Output0SegRadix=Hexadecimal|Output0NumRadix=Hexadecimal")
                   .arg(c.Kind));
        int32_t top = 48;
        signal.CreateControls(form.Panel_Main, top, form.Header2);
        ASSERT_TRUE(signal.Row());
        signal.SetSignalValue(0x10);
        auto* digits = dynamic_cast<TCustomInstrumentDigitsPanel*>(signal.Row()->Display.data());
        ASSERT_TRUE(digits);
        for (int i = 0; i < c.Clicks; ++i)
            digits->OnDigitClick(1, Qt::LeftButton);
        EXPECT_EQ(signal.SignalValue(), c.Expected);
        // A typed hex text shows in the display without being stored.
        signal.Row()->HexEdit->setText(QStringLiteral("1a"));
        emit signal.Row()->HexEdit->textEdited(QStringLiteral("1a"));
        EXPECT_EQ(signal.Row()->HexEdit->text(), "1A");
        EXPECT_EQ(signal.SignalValue(), 0x1Au);
        EXPECT_EQ(signal.InternalValue, c.Expected);
        emit signal.Row()->HexEdit->textEdited(QStringLiteral("xyz")); // not hex: display unchanged
        EXPECT_EQ(signal.SignalValue(), 0x1Au);
        // Released, the row's controls go and the shown value stays.
        const QList<QWidget*> controls = signal.Row()->Controls();
        EXPECT_GE(controls.size(), 6);
        signal.ReleaseControls();
        EXPECT_EQ(signal.InternalValue, 0x1Au);
        EXPECT_TRUE(form.Panel_Main->findChildren<QWidget*>(QStringLiteral("Label_Signal")).isEmpty());
    }
}
