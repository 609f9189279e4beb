// The frequency counter's driver and panel against the simulated counter: what showing
// the panel and its buttons write, how readings read, and the dialogs.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>

#include "benchware/FrequencyCounter/Form_FrequencyCounter.h"
#include "benchware/FrequencyCounter/Form_FrequencyCounter_Options.h"
#include "benchware/FrequencyCounter/Korvo_FrequencyCounter_Object.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "sim/SimFrequencyCounter.h"

using namespace benchware;
using namespace instrument_test;

namespace {

struct CounterPanel : ::testing::Test {
    TSimBench<sim::TSimFrequencyCounter, TKorvo_FrequencyCounter> Bench;
    std::unique_ptr<TFrequencyCounterForm> Form = Bench.Instrument->Form<TFrequencyCounterForm>();
    sim::TSimFrequencyCounter& Sim = *Bench.Sim;

    QString Text(const char* Name) { return Form->findChild<TInstrumentLabel*>(Name)->text(); }
    void Click(const char* Name) { Form->findChild<TCustomInstrumentButton*>(Name)->click(); }
    uint8_t Config() { return uint8_t(Sim.Register(sim::TSimFrequencyCounter::RegisterConfig)); }
};

} // namespace

TEST(FrequencyCounterDriver, IdentityAndRegisters) {
    TKorvo_FrequencyCounter driver;
    EXPECT_EQ(driver.GetIdCode(), 0x10042473u);
    EXPECT_EQ(driver.GetDeviceName(), "FRQCNT2");
    EXPECT_EQ(driver.GetFamilyDescription(), "Dual-Channel Frequency Counter");
    const QStringList names{"User0", "User1", "Config", ""};
    const uint32_t widths[] = {32, 32, 8, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(driver.GetProcessorRegisterName(i), names[i]);
        EXPECT_EQ(driver.GetProcessorRegisterWidth(i), widths[i]);
    }
}

TEST_F(CounterPanel, ShowingWritesGatesAndModesAndShowsDefaults) {
    Sim.SetRegister(2, 0x02); // A in count mode, B not
    Form->show();
    EXPECT_EQ(Sim.Register(0), 12'499'999u);
    EXPECT_EQ(Sim.Register(1), 12'499'999u);
    EXPECT_EQ(Config(), 0x20);
    EXPECT_EQ(Text("Label_ModeA"), "Frequency");
    EXPECT_EQ(Text("Label_ModeB"), "Count");
    EXPECT_EQ(Text("Label_MeasuredFrequencyUnitsB"), "Edges");
    EXPECT_EQ(Text("Label_ActualGateFrequency_A"), "Gating  0.5 Secs");
    EXPECT_EQ(Text("Label_PausedA"), "Running");
    EXPECT_TRUE(Form->findChild<TInstrumentButton*>("ButtonA_Run")->LatchedDown());
    EXPECT_EQ(Form->GetInstrumentHeight(), 145);
}

TEST_F(CounterPanel, ModeRunResetAndEdgeChangeOnlyTheirBits) {
    Form->show();
    Sim.SetRegister(2, 0x20 | 0x10); // B counting edges, paused
    struct Step {
        const char* Button;
        uint8_t Config;
        const char* Mode;
        const char* State;
    };
    const Step steps[] = {
        {"ButtonA_Mode", 0x30, "Period", "Running"},
        {"ButtonA_Mode", 0x32, "Count", "Running"},
        {"ButtonA_Mode", 0x30, "Frequency", "Running"},
        {"ButtonA_Run", 0x31, "Frequency", "Paused"},
        {"ButtonA_Run", 0x30, "Frequency", "Running"},
        {"ButtonA_EdgePolarity", 0x38, "Frequency", "Running"},
        {"ButtonA_Reset", 0x39, "Frequency", "Paused"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Button);
        Click(s.Button);
        EXPECT_EQ(Config(), s.Config);
        EXPECT_EQ(Text("Label_ModeA"), s.Mode);
        EXPECT_EQ(Text("Label_PausedA"), s.State);
    }
    EXPECT_TRUE(Form->findChild<TInstrumentGlyphButton*>("ButtonA_EdgePolarity")->Backlight());
    EXPECT_EQ(Text("Label_PausedB"), "Paused");
}

TEST_F(CounterPanel, GatePresetsAndTheirDividers) {
    struct Case {
        const char* Button;
        uint32_t Register;
        const char* Label;
    };
    const Case cases[] = {{"ButtonA_Secs_01", 2'499'999, "Gating  0.1 Secs"},
                          {"ButtonA_Secs_10", 249'999'999, "Gating 10 Secs"},
                          {"ButtonA_Secs_1", 24'999'999, "Gating  1 Secs"}};
    for (const Case& c : cases) {
        Click(c.Button);
        EXPECT_EQ(Sim.Register(0), c.Register) << c.Button;
        EXPECT_EQ(Text("Label_ActualGateFrequency_A"), c.Label);
    }
}

TEST(FrequencyCounterReading, TextsByMode) {
    TFrequencyCounterForm form(nullptr);
    auto* value = form.findChild<TInstrumentLabel*>("Label_MeasuredFrequencyA");
    auto* unit = form.findChild<TInstrumentLabel*>("Label_MeasuredFrequencyUnitsA");
    auto* mode = form.findChild<TInstrumentLabel*>("Label_ModeA");
    struct Case {
        uint8_t Mode;
        uint32_t Count;
        double Value;
        const char* Text;
        const char* Unit;
        const char* ModeText;
    };
    const Case cases[] = {
        {2, 0xFFFFFFFFu, 0, "4,294,967,295 ", "Edges", "Count"},
        {2, 12, 0, "    12 ", "Edges", "Count"},
        {1, 0, 0, " 0 ", "uSecs", "Period"},
        {0, 0, 0, " 0 ", "Hz", "Frequency"},
        {0, 500'000, 1'000'000, " 1 ", "MHz", "Frequency"},
        {1, 5, 20, "50 ", "mSecs", "Period"},
    };
    for (const Case& c : cases) {
        TFrequencyCounterForm::ShowReading(value, unit, c.Mode, c.Count, c.Value, mode);
        EXPECT_EQ(value->text(), c.Text) << c.Count;
        EXPECT_EQ(unit->text(), c.Unit);
        EXPECT_EQ(mode->text(), c.ModeText);
    }
}

TEST_F(CounterPanel, GatingDialogTakesAPeriodAndRefusesNoneOrNegative) {
    Form->show();
    struct Case {
        const char* Entry;
        const char* Shown;
        bool Refused;
    };
    // Each later case keeps the 2 s gate of the first.
    const Case cases[] = {
        {"2", " 0.500", false}, {"0", " 2.000", true}, {"-1", " 2.000", true}, {"abc", " 2.000", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Entry);
        QString shown;
        const TModalAnswer answer([&](TFormWithHelp& Dialog) {
            auto* edit = Dialog.findChild<QLineEdit*>("Edit_GatingPeriod");
            shown = edit->text();
            edit->setText(QString::fromLatin1(c.Entry));
            SaveShot(Dialog, QStringLiteral("TChooseGatingPeriodForm"));
        });
        TDialogRecorder errors;
        Click("ButtonA_Gating");
        EXPECT_EQ(shown, c.Shown);
        EXPECT_DOUBLE_EQ(Form->RequestedGateFrequencyA, 0.5);
        EXPECT_EQ(Sim.Register(0), 49'999'999u);
        EXPECT_EQ(errors.Shown.size(), c.Refused ? 1 : 0);
        if (c.Refused) {
            EXPECT_TRUE(errors.Shown.value(0).contains("gating period"))
                << errors.Shown.value(0).toStdString();
        }
    }
}

TEST_F(CounterPanel, OptionsSetTimeBaseAndIntervalAndRefuseAZeroTimeBase) {
    Form->show();
    struct Case {
        const char* Entry;
        int Unit;
        int Interval;
        double TimeBase;
        uint32_t Register;
        bool Refused;
    };
    const Case cases[] = {{"40", 2, 1000, 40e6, 9'999'999, false},
                          {"0", 1, 50, 40e6, 9'999'999, true},
                          {"250", 1, 500, 250e3, 62'499, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Entry);
        const TModalAnswer answer([&](TFormWithHelp& Dialog) {
            Dialog.findChild<QLineEdit*>("Edit_Frequency")->setText(QString::fromLatin1(c.Entry));
            Dialog.findChild<QComboBox*>("Combo_Units")->setCurrentIndex(c.Unit);
            Dialog.findChild<QSpinBox*>("Edit_UpdateInterval")->setValue(c.Interval);
            SaveShot(Dialog, QStringLiteral("TFCOptionsForm"));
        });
        TDialogRecorder errors;
        Click("Button_Options");
        EXPECT_EQ(Form->TimeBaseFrequency, c.TimeBase);
        EXPECT_EQ(Sim.Register(0), c.Register);
        EXPECT_EQ(Sim.Register(1), c.Register);
        EXPECT_EQ(errors.Shown.size(), c.Refused ? 1 : 0);
        if (!c.Refused) {
            EXPECT_EQ(Form->Timer_UpdateInterval->interval(), c.Interval);
        }
    }
}

TEST(FrequencyCounterOptions, TimeBaseShownInItsUnit) {
    struct Case {
        double TimeBase;
        const char* Text;
        const char* Unit;
    };
    const Case cases[] = {{2e6, " 2.000", "MHz"}, {250e3, "250.000", "KHz"}, {1000, "1000.000", "Hz"}};
    for (const Case& c : cases) {
        TFCOptionsForm form;
        form.SetTimeBase(c.TimeBase);
        EXPECT_EQ(form.Edit->text(), c.Text);
        EXPECT_EQ(form.Combo_Units->currentText(), c.Unit);
    }
}
