// The frequency generator's driver and panel against the simulated generator: presets,
// run state, diagnostics strip, dialogs and refused entries.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QToolButton>

#include "benchware/FrequencyGenerator/Form_ChooseTimeBase.h"
#include "benchware/FrequencyGenerator/Form_FrequencyGenerator.h"
#include "benchware/FrequencyGenerator/FrequencyGenerator_Arithmetic.h"
#include "benchware/FrequencyGenerator/Korvo_FrequencyGenerator_Object.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "sim/SimFrequencyGenerator.h"

using namespace benchware;
using namespace instrument_test;
using G = sim::TSimFrequencyGenerator;

namespace {

// Gives each test a fresh simulated generator with its panel. The member order matters: Form and
// Sim are initialized from Bench, so Bench must be declared before them, and it is destroyed after
// them.
struct GeneratorPanel : ::testing::Test {
    TSimBench<G, TKorvo_FrequencyGenerator> Bench;
    std::unique_ptr<TFrequencyGeneratorForm> Form = Bench.Instrument->Form<TFrequencyGeneratorForm>();
    G& Sim = *Bench.Sim;

    // Name must be the object name of an existing control, since findChild returns null for an
    // unknown one.
    QString Text(const char* Name) { return Form->findChild<TInstrumentLabel*>(Name)->text(); }
    // Goes through the real button signal; Qt ignores click() on a disabled button.
    void Click(const char* Name) { Form->findChild<QToolButton*>(Name)->click(); }
};

} // namespace

// Creates a driver through each local index and checks that both have the same identity. Register
// 2 lies one past the last register and must report width 0.
TEST(FrequencyGeneratorDriver, BothTableEntriesMakeTheGenerator) {
    int32_t count = 0;
    ASSERT_EQ(FrequencyGeneratorDriverCount(&count), S_OK);
    ASSERT_EQ(count, 2);
    for (int32_t i = 0; i < count; ++i) {
        IKorvoDriver* driver = nullptr;
        ASSERT_EQ(CreateFrequencyGeneratorDriver(i, &driver), S_OK);
        EXPECT_EQ(driver->GetIdCode(), 0x10020473u);
        EXPECT_EQ(driver->GetDeviceName(), "CLKGEN");
        EXPECT_EQ(driver->GetFamilyDescription(), "Single-Channel Frequency Generator");
        EXPECT_EQ(driver->GetProcessorRegisterName(1), "Config");
        EXPECT_EQ(driver->GetProcessorRegisterWidth(1), 16u);
        EXPECT_EQ(driver->GetProcessorRegisterWidth(2), 0u);
        // The create function hands out a raw pointer, so the test must release each driver
        // itself.
        DestroyKorvoDriver(driver);
    }
}

// Nothing is requested here: showing the panel programs its default of 1 MHz. With the squarer, 25
// MHz / 25 gives 1 MHz, so register 0 holds 24 and the error label stays hidden.
TEST_F(GeneratorPanel, ShowingProgramsOneMegahertzAndReadsItBack) {
    Form->show();
    EXPECT_EQ(Sim.Register(G::RegisterDivisor), 24u);
    EXPECT_EQ(Sim.Config(), G::ConfigMainDivider | G::ConfigSquarer);
    EXPECT_EQ(Text("Label_ActualFrequency"), " 1 ");
    EXPECT_EQ(Text("Label_ActualFrequencyUnits"), "MHz");
    EXPECT_FALSE(Form->findChild<TInstrumentLabel*>("Label_ActualFrequencyError")->isVisibleTo(Form.get()));
    EXPECT_EQ(Text("Label_TimeBase"), "50 MHz");
    EXPECT_EQ(Text("Label_Paused"), "Running");
    EXPECT_EQ(Form->GetInstrumentHeight(), 133);
}

// Calls the event handler directly, with the modifier keys as arguments. Ctrl and Shift together
// multiply by 10, not by 2 × 4 = 8, so 500,000 becomes 5 MHz.
TEST_F(GeneratorPanel, PresetsWithModifierKeys) {
    struct Case {
        int32_t Tag;
        bool Ctrl;
        bool Shift;
        double Requested;
    };
    const Case cases[] = {{500'000, true, true, 5e6},
                          {500'000, false, true, 2e6},
                          {500'000, true, false, 1e6},
                          {19'600, false, false, 19'600}};
    for (const Case& c : cases) {
        Form->Event_RequestFrequency(c.Tag, c.Ctrl, c.Shift);
        EXPECT_EQ(Form->RequestedFrequency, c.Requested);
        // The expected value is computed from the simulator's registers, so this checks what was
        // written and not just the panel's own copy.
        EXPECT_EQ(Form->ActualFrequency,
                  GeneratorFrequency(50'000'000, Sim.Register(G::RegisterDivisor), Sim.Config()));
    }
    QAction* item = nullptr;
    for (QAction* a : Form->PopupMenu_BaudRates->actions())
        if (a->text() == "19.6K") item = a;
    // Stops the test when no menu entry has this caption, before item is dereferenced.
    ASSERT_TRUE(item);
    EXPECT_EQ(item->property("Tag").toInt(), 19'600);
}

// One click sets pause and reset together, the next clears both. The main divider and squarer bits
// must survive, so that the output resumes at the same frequency.
TEST_F(GeneratorPanel, RunTogglesPauseAndResetAndKeepsTheSetting) {
    Form->show();
    Click("Button_Run");
    EXPECT_EQ(Sim.Config(), G::ConfigMainDivider | G::ConfigSquarer | G::ConfigPause | G::ConfigReset);
    EXPECT_EQ(Text("Label_Paused"), "Paused");
    EXPECT_FALSE(Form->findChild<TInstrumentButton*>("Button_Run")->Backlight());
    Click("Button_Run");
    EXPECT_EQ(Sim.Config(), G::ConfigMainDivider | G::ConfigSquarer);
    EXPECT_EQ(Text("Label_Paused"), "Running");
    EXPECT_TRUE(Form->findChild<TInstrumentButton*>("Button_Run")->LatchedDown());
}

TEST_F(GeneratorPanel, DiagnosticsStripBitsAndDivisor) {
    // Starting from zero, and clearing each box again, leaves one bit at most in the register, so
    // the whole word can be compared with the mask.
    Sim.SetRegister(G::RegisterConfig, 0);
    struct Bit {
        int32_t Tag;
        uint16_t Mask;
    };
    // Tag 14 has mask 0: checking its box must leave the control word at zero.
    const Bit bits[] = {{8, G::ConfigDiv25},   {9, G::ConfigDiv9},      {10, G::ConfigDiv2_5},
                        {11, G::ConfigDiv1_5}, {15, G::ConfigInverted}, {14, 0}};
    for (const Bit& b : bits) {
        auto* box = Form->findChild<TInstrumentCheckBox*>(QStringLiteral("CheckBox_D%1").arg(b.Tag));
        box->SetChecked(true);
        EXPECT_EQ(Sim.Config(), b.Mask) << b.Tag;
        box->SetChecked(false);
    }
    // Changed behind the panel's back, so the boxes can follow only through the read button.
    Sim.SetRegister(G::RegisterConfig, G::ConfigDiv9 | G::ConfigPause);
    Click("Button_ReadConfiguration");
    EXPECT_TRUE(Form->findChild<TInstrumentCheckBox*>("CheckBox_D9")->Checked());
    EXPECT_TRUE(Form->findChild<TInstrumentCheckBox*>("CheckBox_D1")->Checked());
    EXPECT_FALSE(Form->findChild<TInstrumentCheckBox*>("CheckBox_D8")->Checked());
    EXPECT_EQ(Sim.Config(), G::ConfigDiv9 | G::ConfigPause) << "reading the boxes writes nothing back";

    struct Entry {
        const char* Text;
        bool Written;
        uint32_t Register;
    };
    // The user enters the divisor and the register takes one less, so 2604 is stored as 2603. 0
    // has no register value, and 4294967297 would need 4294967296, one more than 32 bits hold.
    const Entry entries[] = {{"2604", true, 2603}, {"1", true, 0},   {"0", false, 0},
                             {"-5", false, 0},     {"x1", false, 0}, {"4294967297", false, 0}};
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.Text);
        // A marker value that no accepted entry produces, so a refused entry can be seen to leave
        // the register alone.
        Sim.SetRegister(G::RegisterDivisor, 77);
        Form->Edit_Divisor->setText(QString::fromLatin1(e.Text));
        TDialogRecorder errors;
        Click("Button_WriteDivisor");
        EXPECT_EQ(Sim.Register(G::RegisterDivisor), e.Written ? e.Register : 77u);
        EXPECT_EQ(errors.Shown,
                  e.Written ? QStringList() : QStringList{"Invalid Divisor Value:" + QString(e.Text)});
    }
    // All ones plus 1 is 4,294,967,296, so the text must come from arithmetic wider than 32 bits.
    Sim.SetRegister(G::RegisterDivisor, 0xFFFFFFFFu);
    Click("Button_ReadDivisor");
    EXPECT_EQ(Form->Edit_Divisor->text(), "4294967296");
}

// The rows run in order on one panel: the first sets 115,200 Hz, and the later ones must leave
// that setting in place, whether they are refused or simply not numbers.
TEST_F(GeneratorPanel, OtherFrequencyRefusesZeroHertzAndKeepsTheSetting) {
    Form->show();
    struct Case {
        const char* Entry;
        int Unit;
        double Requested;
        bool Refused;
    };
    // With the first unit 0.2 rounds to 0 Hz and is refused with a message. The text "none" is no
    // number and changes nothing, without a message.
    const Case cases[] = {{"115.2", 1, 115'200, false},
                          {"0.2", 0, 115'200, true},
                          {"0", 2, 115'200, true},
                          {"none", 2, 115'200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Entry);
        // Set up before the click, because the dialog is filled in while the click is still being
        // handled.
        const TModalAnswer answer([&](TFormWithHelp& Dialog) {
            Dialog.findChild<QLineEdit*>("Edit_Frequency")->setText(QString::fromLatin1(c.Entry));
            Dialog.findChild<QComboBox*>("Combo_Units")->setCurrentIndex(c.Unit);
            SaveShot(Dialog, QStringLiteral("TChooseFrequencyForm"));
        });
        TDialogRecorder errors;
        Click("Button_OtherFrequency");
        EXPECT_EQ(Form->RequestedFrequency, c.Requested);
        // 25,000,000 / 115,200 rounds to 217, stored as 216. It gives 115,207 Hz, 7 Hz too high,
        // hence +0.006%.
        EXPECT_EQ(Sim.Register(G::RegisterDivisor), 216u);
        EXPECT_EQ(Text("Label_ActualFrequencyError"), "+0.006%");
        ASSERT_EQ(errors.Shown.size(), c.Refused ? 1 : 0);
        if (c.Refused) {
            EXPECT_TRUE(errors.Shown[0].startsWith("Invalid Frequency")) << errors.Shown[0].toStdString();
        }
    }
}

// Checks the dialog alone first, then through the panel, where a new time base must re-synthesize
// the frequency already requested.
TEST_F(GeneratorPanel, TimeBaseDialogShowsAndTakesTheTimeBase) {
    struct Shown {
        int32_t TimeBase;
        const char* Text;
        const char* Unit;
    };
    // 40,000 moves up to KHz while 1000 stays in Hz, which pins where the unit changes.
    for (const Shown& s : {Shown{50'000'000, "50.000", "MHz"}, Shown{40'000, "40.000", "KHz"},
                           Shown{1000, "1000.000", "Hz"}}) {
        TChooseTimebaseForm form;
        form.SetFrequency(s.TimeBase);
        EXPECT_EQ(form.Edit->text(), s.Text);
        EXPECT_EQ(form.Combo_Units->currentText(), s.Unit);
    }
    Form->show();
    struct Case {
        const char* Entry;
        bool Require5050;
        int32_t TimeBase;
        uint32_t Divisor;
        bool Refused;
    };
    // The units box is left as the dialog set it, MHz, so 3000 means 3 GHz and exceeds the 32-bit
    // time base. At 40 MHz without the squarer, 1 MHz needs a divisor of 40, stored as 39.
    const Case cases[] = {{"40", false, 40'000'000, 39, false},
                          {"0", true, 40'000'000, 39, true},
                          {"3000", true, 40'000'000, 39, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Entry);
        const TModalAnswer answer([&](TFormWithHelp& Dialog) {
            Dialog.findChild<QLineEdit*>("Edit_Frequency")->setText(QString::fromLatin1(c.Entry));
            Dialog.findChild<QCheckBox*>("CheckBox_Require5050")->setChecked(c.Require5050);
            SaveShot(Dialog, QStringLiteral("TChooseTimebaseForm"));
        });
        TDialogRecorder errors;
        Click("Button_SetTimeBase");
        EXPECT_EQ(Form->TimeBaseFrequency, c.TimeBase);
        // The refused rows tick the box, yet the flag must stay false: a refused dialog changes
        // neither time base nor 50/50 setting. Had it been taken, the register would hold 19.
        EXPECT_FALSE(Form->Require5050);
        EXPECT_EQ(Sim.Register(G::RegisterDivisor), c.Divisor);
        EXPECT_EQ(errors.Shown.size(), c.Refused ? 1 : 0);
    }
    EXPECT_EQ(Text("Label_TimeBase"), "40 MHz");
}

// With no registers to program, the panel gives up its 1 MHz default and takes the 50 MHz time
// base as both request and output.
TEST(FrequencyGeneratorPanelWithoutDevice, ShowsTheTimeBaseAsItsOutput) {
    TFrequencyGeneratorForm form(nullptr);
    form.show();
    EXPECT_EQ(form.RequestedFrequency, 50e6);
    EXPECT_EQ(form.ActualFrequency, 50e6);
    EXPECT_EQ(form.findChild<TInstrumentLabel*>("Label_ActualFrequency")->text(), "50 ");
    EXPECT_EQ(form.findChild<TInstrumentLabel*>("Label_Paused")->text(), "Running");
}
