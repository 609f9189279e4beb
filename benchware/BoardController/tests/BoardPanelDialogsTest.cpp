// The board panels' dialog buttons with the dialogs the program runs with, on simulated
// boards: each button opens its dialog modally, and the dialog works on the board behind
// the panel (the flash's identity, the firmware's options, the real-time clock, the clock
// synthesiser's word).
#include <QLocale>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "benchware/BoardController/Form_BoardIdentification.h"
#include "benchware/BoardController/Form_CurrentSenseOptions.h"
#include "benchware/BoardController/Form_FirmwareOptions.h"
#include "benchware/BoardController/Form_FlashController.h"
#include "benchware/BoardController/Form_ICS307_ClockController.h"
#include "benchware/BoardController/Form_Tessaplex.h"
#include "benchware/BoardController/Form_Tessaplex_Starterkit.h"
#include "benchware/BoardController/Form_TessaplexTP2.h"
#include "benchware/BoardController/RealTimeClock.h"
#include "benchware/BoardController/tests/BoardBench.h"
#include "benchware/ClockSynth/ICS307_Arithmetic.h"
#include "benchware/framework/Form_FrequencyEntry.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "sim/SimRealTimeClock.h"

using board_test::TBoardBench;

namespace {

// The board's panel as the rack gets it, shown.
template <class TForm> TForm* ShownPanelOf(TBoardBench& Bench) {
    // A child's isVisible() stays false until its window is shown, and the check of the second
    // flash button below relies on it.
    TForm* form = board_test::RackPanelOf<TForm>(Bench);
    if (form) form->show();
    return form;
}

uint32_t ClockRegister(TBoardBench& Bench) {
    // The synthesiser's word has 24 bits, so the register's higher bits are left out of the
    // comparisons.
    return Bench.Board->Controller().Register(sim::TSimBoardFirmware::RegisterClock) & 0xFFFFFF;
}

// Clicks the panel's button and answers the modal dialog it runs: the dialog is shown (so
// that it does what it does on showing), handed to Use, and photographed as Shot unless
// that is empty.
// Returns how many dialogs ran modally.
template <class TDialog>
int OpenFrom(QWidget& Panel, const char* Button, const QString& Shot, std::function<void(TDialog&)> Use) {
    // Button is the widget's object name. When it is not found the result is 0, so the caller's
    // comparison with 1 fails as well.
    auto* button = Panel.findChild<TInstrumentButton*>(QLatin1String(Button));
    EXPECT_TRUE(button) << Button;
    if (!button) return 0;
    // click() does nothing on a disabled button, so this tells a disabled button apart from one
    // that opens the wrong dialog or none.
    EXPECT_TRUE(button->isEnabled()) << Button;
    int opened = 0;
    // Has to be in place before the click, because the click does not return until the modal
    // dialog has ended.
    instrument_test::TModalAnswer answer([&](TFormWithHelp& Form) {
        ++opened;
        auto* dialog = dynamic_cast<TDialog*>(&Form);
        // ASSERT_TRUE leaves only this lambda. With a dialog of another type Use is skipped, but
        // the dialog is already counted and the test goes on after the click.
        ASSERT_TRUE(dialog) << Button << " opened " << Form.objectName().toStdString();
        Form.show();
        Use(*dialog);
        // The picture is taken after Use, so it shows the dialog as the checks left it, with the
        // texts and selections they set.
        if (!Shot.isEmpty()) {
            Form.adjustSize();
            instrument_test::SaveShot(Form, Shot);
        }
        Form.hide();
    });
    // Runs the dialog to its end before returning, so the count is final and the locals captured
    // by reference are still alive while the handler runs.
    button->click();
    return opened;
}

// The board clock of the bench: each reading moves the board's time on by a millisecond.
benchware::TBoardClock BenchClock(TBoardBench& Bench) {
    // The first function gives the board's time in milliseconds, from nanoseconds, and the second
    // waits by moving that time on. The board's time stands still by itself, so without the step
    // in each reading a loop that polls until a timeout would not end. Both hold a reference to
    // the bench and must not outlive it.
    return {[&Bench] {
                Bench.Advance(0.001);
                return Bench.Time.Now() / 1'000'000;
            },
            [&Bench](int32_t Ms) { Bench.Advance(Ms / 1000.0); }};
}

TEST(BoardPanelDialogs, StartAsTheRealDialogs) {
    // The test assigns none of these entries, so it sees what the panels' buttons use when nothing
    // has replaced them.
    const benchware::TBoardPanelDialogs& dialogs = benchware::BoardPanelDialogs();
    EXPECT_TRUE(dialogs.FlashMemory);
    EXPECT_TRUE(dialogs.FirmwareOptions);
    EXPECT_TRUE(dialogs.ClockCalculator);
    EXPECT_TRUE(dialogs.FlashHighestAddress);
    // The flash size is read from the chip; where the board has none it is unknown.
    TBoardBench bench(eTessaplex2A);
    // The last address of a 4M-bit flash: 4 * 1024 * 1024 / 8 = 524288 bytes, and 524288 - 1 =
    // 0x7FFFF.
    EXPECT_EQ(dialogs.FlashHighestAddress(*bench.Controller, 1), 0x7FFFF);
    EXPECT_EQ(dialogs.FlashHighestAddress(*bench.Controller, 9), -1); // no chip there
}

TEST(BoardPanelDialogs, TP2PanelFlashesSettingsBoardViewAndClocks) {
    // One bench serves the whole test, and the sections build on the state the board is left in,
    // so their order matters.
    TBoardBench bench(eTessaplex2A);
    // Set before the panel is created. The class id gives the board revision on which the power
    // monitor check further down depends.
    bench.Controller->Configuration = QStringLiteral("ClassId_TP=TP2.08|UniqueId_TP=2A00000123456701");
    auto* panel = ShownPanelOf<benchware::TTessaplexFormTP2>(bench);
    ASSERT_TRUE(panel);

    // Both serial flashes, each identified from the chip.
    struct FlashCase {
        const char* Button;
        const char* Title;
        const char* Signature;
        const char* Type;
    };
    // The two chips differ in title, signature and size, so a button wired to the other flash
    // fails in all three fields.
    const FlashCase flashes[] = {
        {"Button_Flash_U6", "Flash RAM Controller For FPGA Boot - Tessaplex JTAG Address 0", "$12",
         "Device Found: M25P40 (4M-Bit Serial Flash RAM)"},
        {"Button_Flash_U7", "Flash RAM Controller For Embedded Software - Tessaplex JTAG Address 0", "$14",
         "Device Found: M25P16 (16M-Bit Serial Flash RAM)"},
    };
    // The expected 1 fails when a button opens nothing as well as when it runs a second dialog.
    for (const FlashCase& c : flashes)
        EXPECT_EQ(OpenFrom<benchware::TTessacommControllerForm>(
                      *panel, c.Button, QStringLiteral("PanelDialog_") + QLatin1String(c.Button),
                      [&](benchware::TTessacommControllerForm& Form) {
                          EXPECT_EQ(Form.windowTitle(), c.Title);
                          EXPECT_EQ(Form.Edit_Signature->text(), c.Signature);
                          EXPECT_EQ(Form.Label_DeviceType->text(), c.Type);
                      }),
                  1)
            << c.Button;

    // The firmware's options as the board holds them, written back on "OK"; the real-time
    // clock read and written through the controller's own clock.
    ASSERT_TRUE(benchware::WriteFirmwareConfiguration(
        *bench.Controller, {1, {true, false, false, true, false}, false}, BenchClock(bench)));
    // Day, month, hour, minute and second all differ, so fields exchanged on the way to the clock
    // chip or back would not go unnoticed.
    const QDateTime set(QDate(2026, 3, 4), QTime(5, 6, 7));
    bench.Controller->RealTimeClock().SetDateTime(set);
    // The simulated chip itself, at address 6 of the SPI bus. Looking at its registers shows that
    // the dialog's write reached the board, without relying on the driver to read it back.
    auto& rtc = bench.Slave<sim::TSimRealTimeClockTP2>(6);
    EXPECT_EQ(OpenFrom<benchware::TFirmwareOptionsForm>(
                  *panel, "Button_Settings", QStringLiteral("PanelDialog_FirmwareOptions_TP2"),
                  [&](benchware::TFirmwareOptionsForm& Form) {
                      EXPECT_EQ(Form.windowTitle(), "Firmware Options");
                      // These are the values written above: boot source 1 is the serial flash,
                      // connection 0 is User Header A and connection 3 is Peripheral Board B.
                      // Connection 2, Peripheral Board A, was written as false.
                      EXPECT_TRUE(Form.RadioButton_BootSerialFlash->isChecked());
                      EXPECT_TRUE(Form.CheckBox_UserHeaderA->isChecked());
                      EXPECT_TRUE(Form.CheckBox_PeripheralBoardB->isChecked());
                      EXPECT_FALSE(Form.CheckBox_PeripheralBoardA->isChecked());
                      // isHidden() tells whether the group itself was hidden, whatever the state
                      // of its parents. The USB group belongs to the 3000 layout, which is checked
                      // in the next test.
                      EXPECT_TRUE(Form.GroupBox_USB->isHidden());
                      EXPECT_TRUE(Form.GroupBox_RealTimeClock->isEnabled());
                      Form.Button_ReadTime->click();
                      // Both sides use the default locale and the same format, so the check does
                      // not depend on the machine's language.
                      EXPECT_EQ(Form.Label_Time->text(), QLocale().toString(set, QLocale::ShortFormat));
                      // The field is read as hexadecimal: "1C" arrives in the chip's register 13
                      // as 0x1C.
                      Form.Edit_Control->setText(QStringLiteral("1C"));
                      Form.Button_WriteControl->click();
                      EXPECT_EQ(rtc.Register(13), 0x1C);
                      // Cleared first, so that the "1C" found afterwards can only have come from
                      // the board.
                      Form.Edit_Control->clear();
                      Form.Button_ReadStatusControl->click();
                      EXPECT_EQ(Form.Edit_Control->text(), "1C");
                      Form.RadioButton_BootSDCard->setChecked(true);
                      // OK writes the options to the board. Cancel would leave boot source 1
                      // there, and the check after the dialog would fail.
                      Form.Button_OK->click();
                  }),
              1);
    benchware::TFirmwareConfiguration read;
    ASSERT_TRUE(benchware::ReadFirmwareConfiguration(*bench.Controller, read));
    // Source 2 is the SD card chosen in the dialog. The two connections were not touched there and
    // must survive the write, since all options share one byte.
    EXPECT_EQ(read.BootSource, 2);
    EXPECT_TRUE(read.Connections[0]);
    EXPECT_TRUE(read.Connections[3]);

    // The power monitor's options, with the power monitor of this board revision.
    EXPECT_TRUE(panel->PowerMonitorEnabled());
    // Opening the dialog is the whole check here, so Use is empty; the picture is still taken.
    EXPECT_EQ(OpenFrom<benchware::TCurrentSenseOptionsForm>(*panel, "Button_CurrentSenseOptions",
                                                            QStringLiteral("PanelDialog_CurrentSenseOptions"),
                                                            [](benchware::TCurrentSenseOptionsForm&) {}),
              1);

    // The board view.
    EXPECT_EQ(OpenFrom<benchware::TBoardIdentificationForm>(
                  *panel, "Button_BoardId", QStringLiteral("PanelDialog_BoardView"),
                  [](benchware::TBoardIdentificationForm& Form) {
                      EXPECT_EQ(Form.windowTitle(), "Tessaplex Configuration");
                  }),
              1);

    // The clock calculator sends each word to the synthesiser, which the board echoes.
    EXPECT_EQ(OpenFrom<benchware::TClockCalculatorForm>(
                  *panel, "Button_ClockControl", QStringLiteral("PanelDialog_ClockCalculator"),
                  [&](benchware::TClockCalculatorForm& Form) {
                      EXPECT_EQ(Form.windowTitle(), "ICS307 Clock Calculator");
                      EXPECT_EQ(Form.ControlWord(), 0u); // nothing is read from the board
                      EXPECT_TRUE(Form.Edit_N->text().isEmpty());
                      // The number is the button's id in the group. One click must both send the
                      // word and fill the fields, so the register and the texts are checked
                      // together.
                      Form.PredefinedButtons->button(6)->click(); // "50 Mhz "
                      EXPECT_EQ(ClockRegister(bench), 0x230381u);
                      EXPECT_EQ(Form.Edit_Frequency_CLK1->text(), "50 MHz");
                      EXPECT_EQ(Form.Edit_N->text(), "230381");
                      EXPECT_EQ(Form.Edit_DividerWord_Output->text(), "4");
                      // A click on a bit cell flips it and sends the word; a caption does nothing.
                      QTest::mouseClick(Form.findChild<QLabel*>(QStringLiteral("Bit_R1")), Qt::LeftButton);
                      // R1 is bit 1 of the word, with the value 2: it was 0 in 0x230381, and
                      // setting it gives 0x230383.
                      EXPECT_EQ(ClockRegister(bench), 0x230383u);
                      EXPECT_EQ(Form.Edit_N->text(), "230383");
                      QTest::mouseClick(Form.findChild<QLabel*>(QStringLiteral("Caption_R1")),
                                        Qt::LeftButton);
                      EXPECT_EQ(Form.ControlWord(), 0x230383u);
                      // Whole megahertz, halves to even.
                      Form.Edit_Frequency->setText(QStringLiteral("27"));
                      // The button computes the word, shows it as hexadecimal and sends it, all in
                      // one step.
                      Form.Button_SetFromFrequency->click();
                      EXPECT_EQ(Form.Edit_HexValue->text(), "220983");
                      EXPECT_EQ(ClockRegister(bench), 0x220983u);
                      Form.Edit_Frequency->setText(QStringLiteral("20.5"));
                      Form.Button_SetFromFrequency->click();
                      // 20.5 lies halfway between 20 and 21, and the even neighbour is 20, so the
                      // word is that for 20 MHz. Rounding halves up would give the word for 21
                      // MHz.
                      EXPECT_EQ(ClockRegister(bench), benchware::CalculateICS307ControlWord(20'000'000));
                      // Nothing the synthesiser can make, and text that is no number: no change.
                      for (const char* text : {"0", "abc"}) {
                          Form.Edit_Frequency->setText(QLatin1String(text));
                          Form.Button_SetFromFrequency->click();
                          // The register must still hold the word for 20 MHz from the step before,
                          // so a refused entry sends nothing.
                          EXPECT_EQ(ClockRegister(bench), benchware::CalculateICS307ControlWord(20'000'000));
                      }
                      Form.Edit_HexValue->setText(QStringLiteral("0x210B01"));
                      Form.Button_SetFromHexValue->click();
                      // No frequency was typed for this word, so the 200 MHz and the function of
                      // CLK2 checked next come from decoding it. The prefix "0x" is accepted.
                      EXPECT_EQ(ClockRegister(bench), 0x210B01u);
                      EXPECT_EQ(Form.Edit_Frequency_CLK1->text(), "200 MHz");
                      EXPECT_EQ(Form.Edit_FunctionForCLK2->text(), "Input Frequency");
                      // Bit 24 lies outside the cells and the synthesiser's word.
                      Form.Edit_HexValue->setText(QStringLiteral("1000000"));
                      Form.Button_SetFromHexValue->click();
                      // 0x1000000 has only bit 24 set, so 0 is left of it. The form's own word has
                      // to be checked too, because ClockRegister masks the register to 24 bits and
                      // would hide a stray bit 24.
                      EXPECT_EQ(Form.ControlWord(), 0u);
                      EXPECT_EQ(ClockRegister(bench), 0u);
                      // Puts a real frequency back after the zero word. This is the word expected
                      // on the board once the dialog has closed.
                      Form.PredefinedButtons->button(14)->click(); // "133 Mhz"
                      // With no calculator address set, there is no link to follow.
                      EXPECT_FALSE(Form.Label_LinkToICS->isVisibleTo(&Form));
                      Form.Label_LinkToICS->setText(QStringLiteral("https://calculator.example/ics307"));
                      // The link opens in the desktop's browser.
                      QStringList opened;
                      // A recorder takes the place of the browser, so the test starts no other
                      // program. It holds a reference to the list of opened addresses, so the
                      // previous openers must be restored before that list goes out of scope.
                      const TNavigationOpeners previous =
                          SetNavigationOpeners({[&](const QString& Address) { opened << Address; }, nullptr});
                      QTest::mouseClick(Form.Label_LinkToICS, Qt::LeftButton);
                      SetNavigationOpeners(previous);
                      EXPECT_EQ(opened, QStringList{QStringLiteral("https://calculator.example/ics307")});
                  }),
              1);
    // Checked outside the dialog: closing it must leave the last word sent in the synthesiser.
    EXPECT_EQ(ClockRegister(bench), 0x213E92u);

    // "Other Frequency" keeps the request within 6 to 200 MHz.
    struct ChooseCase {
        const char* Text;
        int Unit;
        uint32_t Hz;
    };
    // Unit 2 is megahertz: 75 passes unchanged and 300 is cut to 200 MHz. A 1 in unit 1 lies below
    // the range and is raised to 6 MHz.
    const ChooseCase chosen[] = {{"300", 2, 200'000'000}, {"1", 1, 6'000'000}, {"75", 2, 75'000'000}};
    for (const ChooseCase& c : chosen) {
        EXPECT_EQ(OpenFrom<benchware::TFrequencyEntryDialog>(
                      *panel, "Button_OtherFrequency", QStringLiteral("PanelDialog_ChooseClockFrequency"),
                      [&](benchware::TFrequencyEntryDialog& Form) {
                          EXPECT_EQ(Form.windowTitle(), "Choose Clock Frequency");
                          EXPECT_TRUE(Form.Label_Info->text().startsWith(
                              "Choose the desired Clock Frequency between 6 and 200 Mhz"));
                          Form.Edit->setText(QLatin1String(c.Text));
                          Form.Combo_Units->setCurrentIndex(c.Unit);
                      }),
                  1);
        // The panel keeps the limited value, not the one typed, and the word on the board is
        // computed from the same value.
        EXPECT_EQ(panel->RequestedFrequency, c.Hz) << c.Text;
        EXPECT_EQ(ClockRegister(bench), benchware::CalculateICS307ControlWord(c.Hz)) << c.Text;
    }
}

TEST(BoardPanelDialogs, TP3000PanelsNameTheirFlashesAndOpenThem) {
    struct Case {
        TTessaplexKind Kind;
        const char* Flash1;
        const char* Title1;
        const char* Type1;
        const char* Flash2; // nil: hidden
    };
    // The first board has two flashes, the first of them for FPGA boot. The two update kinds have
    // one flash, for embedded software, and the same button opens it. The internal flash is
    // reported under the FPGA's own name.
    const Case cases[] = {
        {eTessaplex3000AL, "U52  M25P32  32M-Bit",
         "Flash RAM Controller For FPGA Boot - Tessaplex JTAG Address 0",
         "Device Found: M25P32 (32M-Bit Serial Flash RAM)", "U53  M25P16  16M-Bit"},
        {eTessaplex3000XN_Update, "Internal Flash",
         "Flash RAM Controller For Embedded Software - Tessaplex JTAG Address 0",
         "Device Found: XC3S400AN (4M-Bit Serial Flash RAM)", nullptr},
        {eTessaplex3000AL_Update, "U51  M25P16  16M-Bit",
         "Flash RAM Controller For Embedded Software - Tessaplex JTAG Address 0",
         "Device Found: M25P16 (16M-Bit Serial Flash RAM)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetTessaplexKindName(c.Kind).toStdString());
        // The bench is made and torn down in each round, so the `continue` further down closes the
        // board as well.
        TBoardBench bench(c.Kind);
        auto* panel = ShownPanelOf<benchware::TTessaplexFormStarterkit>(bench);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->Label_Flash1->text(), c.Flash1);
        if (c.Flash2) {
            EXPECT_EQ(panel->Label_Flash2->text(), c.Flash2);
        }
        // The button has to be visible exactly when the case names a second flash; the second
        // label's text is compared in that case only.
        EXPECT_EQ(panel->Button_Flash_U7->isVisible(), c.Flash2 != nullptr);
        // The kind's name goes into the picture's name without its spaces, which gives each kind
        // its own picture.
        const QString shot =
            QStringLiteral("PanelDialog_FlashController_") + GetTessaplexKindName(c.Kind).remove(u' ');
        EXPECT_EQ(OpenFrom<benchware::TTessacommControllerForm>(
                      *panel, "Button_Flash_U6", shot,
                      [&](benchware::TTessacommControllerForm& Form) {
                          EXPECT_EQ(Form.windowTitle(), c.Title1);
                          EXPECT_EQ(Form.Label_DeviceType->text(), c.Type1);
                      }),
                  1);
        // An empty picture name means that none is taken; the check is that the button opens the
        // calculator on each of these kinds.
        EXPECT_EQ(OpenFrom<benchware::TClockCalculatorForm>(*panel, "Button_ClockControl", QString(),
                                                            [](benchware::TClockCalculatorForm&) {}),
                  1);
        // The options and clock checks that follow run on the first kind only.
        if (c.Kind != eTessaplex3000AL) continue;

        // The 3000 layout of the firmware options; a clock never set shows why it has no
        // time to show, and the time shown stays as it was.
        instrument_test::TDialogRecorder messages;
        EXPECT_EQ(OpenFrom<benchware::TFirmwareOptionsForm>(
                      *panel, "Button_Settings", QStringLiteral("PanelDialog_FirmwareOptions_TP3000"),
                      [&](benchware::TFirmwareOptionsForm& Form) {
                          EXPECT_FALSE(Form.GroupBox_USB->isHidden());
                          EXPECT_TRUE(Form.CheckBox_UserHeaderA->isHidden());
                          // A text that can't be a time, so the label tells whether a reading has
                          // replaced it.
                          Form.Label_Time->setText(QStringLiteral("before"));
                          Form.Button_ReadTime->click();
                          EXPECT_EQ(messages.Shown,
                                    QStringList{"Invalid date and time read from real time clock - the clock "
                                                "must be set first."});
                          EXPECT_EQ(Form.Label_Time->text(), "before");
                          // Set from the host, then read back.
                          messages.Shown.clear();
                          Form.Button_SetToHostTime->click();
                          Form.Button_ReadTime->click();
                          EXPECT_TRUE(messages.Shown.isEmpty());
                          EXPECT_NE(Form.Label_Time->text(), "before");
                          // The host time was written by its own button at once, so Cancel does
                          // not take it back; the reading below, made after the dialog has closed,
                          // relies on that.
                          Form.Button_Cancel->click();
                      }),
                  1);
        QDateTime onBoard;
        ASSERT_TRUE(bench.Controller->RealTimeClock().GetDateTime(onBoard));
        // The board's time stands still while the host's runs on, and the chip's time need not
        // match it to the second, so up to a minute either way is accepted.
        EXPECT_LE(std::llabs(onBoard.secsTo(QDateTime::currentDateTime())), 60);
    }
}

TEST(BoardPanelDialogs, TP1PanelOpensItsFlashes) {
    TBoardBench bench(eTessaplexA);
    auto* panel = ShownPanelOf<benchware::TTessaplexForm>(bench);
    ASSERT_TRUE(panel);
    // The prefix "M25P" accepts any size of that flash family, so this shows that a chip was
    // identified behind each button, not which one.
    for (const char* button : {"Button_Flash_U6", "Button_Flash_U7"})
        EXPECT_EQ(OpenFrom<benchware::TTessacommControllerForm>(
                      *panel, button, QString(),
                      [](benchware::TTessacommControllerForm& Form) {
                          EXPECT_TRUE(Form.Label_DeviceType->text().startsWith("Device Found: M25P"));
                      }),
                  1)
            << button;
    EXPECT_EQ(OpenFrom<benchware::TClockCalculatorForm>(*panel, "Button_ClockControl", QString(),
                                                        [](benchware::TClockCalculatorForm&) {}),
              1);
}

} // namespace
