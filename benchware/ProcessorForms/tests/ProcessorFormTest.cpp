// The processor panel on a fake processor: register texts and edits, run buttons,
// polling, caption and the code and memory it shows.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "benchware/MemoryInstrument/Frame_MultiMemorySpaceEditors.h"
#include "benchware/ProcessorForms/Form_OCDS.h"
#include "benchware/ProcessorForms/Frame_Disassembler.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/deviceforms/RT_DisassemblyView.h"
#include "testing/FakeProcessorDevice.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using device_testing::TFakeProcessorDevice;

namespace {

// Checks the five texts a register row shows for one value, including widths that don't fill whole
// digits or bytes.
TEST(ProcessorFormTest, RegisterTexts) {
    // The signed and unsigned texts take no width. Signed reads all 32 bits, so 0xA5 in an 8-bit
    // register is 165 and not a negative number, while 0xFFFFFFFF is -1.
    struct TCase {
        uint32_t Value;
        int32_t Width;
        const char *Hex, *Binary, *Signed, *Unsigned, *Char;
    };
    // Binary shows exactly Width digits, grouped by four from the right, so 5 at width 3 is "101".
    // Char shows one character for each byte begun, with a dot for one it can't print: 12 bits
    // make two characters and a single bit still makes one.
    const TCase cases[] = {
        {0xA5, 8, "A5", "1010-0101", "165", "165", "."},
        {0xABC, 12, "ABC", "1010-1011-1100", "2,748", "2,748", ".."},
        {0x5, 3, "5", "101", "5", "5", "."},
        {0, 1, "0", "0", "0", "0", "."},
        {0x41424344, 32, "41424344", "0100-0001-0100-0010-0100-0011-0100-0100", "1,094,861,636",
         "1,094,861,636", "ABCD"},
        {0xFFFFFFFF, 32, "FFFFFFFF", "1111-1111-1111-1111-1111-1111-1111-1111", "-1", "4,294,967,295",
         "...."},
        {0x4142, 16, "4142", "0100-0001-0100-0010", "16,706", "16,706", "AB"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(RegisterHexText(c.Value, c.Width), QLatin1String(c.Hex)) << c.Value;
        EXPECT_EQ(RegisterBinaryText(c.Value, c.Width), QLatin1String(c.Binary)) << c.Value;
        EXPECT_EQ(RegisterSignedText(c.Value), QLatin1String(c.Signed)) << c.Value;
        EXPECT_EQ(RegisterUnsignedText(c.Value), QLatin1String(c.Unsigned)) << c.Value;
        EXPECT_EQ(RegisterCharText(c.Value, c.Width), QLatin1String(c.Char)) << c.Value;
    }
}

TEST(ProcessorFormTest, EditedTextsAreReadOrKeepTheValue) {
    // Handed to each parser as the register's present value, which comes back when the text is
    // refused. No accepted case gives it: "1,234" is decimal and reads as 0x4D2.
    constexpr uint32_t cKeep = 0x1234;
    struct TCase {
        uint32_t (*Parse)(const QString&, uint32_t);
        const char* Text;
        uint32_t Expected;
    };
    // Refused are foreign characters, texts without digits and numbers too large for 32 bits, such
    // as nine hex digits. Dashes and spaces merely separate groups in a binary text, whereas in a
    // signed text the dash is the sign and commas are dropped.
    const TCase cases[] = {
        {ParseRegisterHex, "0x1F", 0x1F},
        {ParseRegisterHex, "0XfF", 0xFF},
        {ParseRegisterHex, "abc", 0xABC},
        {ParseRegisterHex, "zz", cKeep},
        {ParseRegisterHex, "", cKeep},
        {ParseRegisterHex, "123456789", cKeep},
        {ParseRegisterBinary, "b1010-0101", 0xA5},
        {ParseRegisterBinary, "B1 1", 3},
        {ParseRegisterBinary, "102", cKeep},
        {ParseRegisterBinary, "-", cKeep},
        {ParseRegisterSigned, "-1", 0xFFFFFFFF},
        {ParseRegisterSigned, "1,234", 1234},
        {ParseRegisterSigned, "12x", cKeep},
        {ParseRegisterSigned, "99999999999", cKeep},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Parse(QString::fromLatin1(c.Text), cKeep), c.Expected) << c.Text;
}

// One big-endian fake processor with two memory spaces and three registers, paused at address 4.
// The device is a member, so it outlives the forms that the tests create in their bodies.
class ProcessorForm : public ::testing::Test {
protected:
    void SetUp() override {
        auto& program = Device.AddSpace(QStringLiteral("Program"), 8, 0x100);
        program.Set(0, {0x12, 0x34, 0x56, 0x78});
        auto& data = Device.AddSpace(QStringLiteral("Data"), 32, 0x40);
        data.Set(0, {0x11223344, 0xCAFEF00D});
        Device.AddRegister(QStringLiteral("R0"), 32, 0x41424344);
        Device.AddRegister(QStringLiteral("PC"), 32, 4);
        Device.AddRegister(QStringLiteral("FLAGS"), 12, 0xABC);
        Device.PCRegister = 1;
        Device.Little = false;
        // A static setting shared by all forms. It is set here because the tests create their
        // forms after SetUp.
        TKorvoProcessorForm::DisassemblerModuleFolder = testing_support::FakesDir();
    }
    // These settings outlive the test. Lookups and hooks may capture a test's local variables by
    // reference, and those are already destroyed when TearDown runs, so leaving them installed
    // would let a later form call into dead objects.
    void TearDown() override {
        TKorvoProcessorForm::DisassemblerModuleFolder.clear();
        TKorvoProcessorForm::CoreDesignatorLookup = nullptr;
        SetDialogHook(nullptr);
    }
    TFakeProcessorDevice Device{QStringLiteral("KvoCore"), QStringLiteral("MRW3000")};
};

TEST_F(ProcessorForm, ShowsRegistersCodeAndMemory) {
    TKorvoProcessorForm form(&Device, QStringLiteral("/projects/board.PrjFpg"));
    form.show();
    QTreeWidget& grid = *form.Grid_ProcessorRegisters;
    ASSERT_EQ(grid.topLevelItemCount(), 3);
    EXPECT_EQ(grid.topLevelItem(0)->text(TKorvoProcessorForm::Column_RegisterChar), QStringLiteral("ABCD"));
    // FLAGS is 12 bits wide, so 0xABC gives three groups of four digits.
    EXPECT_EQ(grid.topLevelItem(2)->text(TKorvoProcessorForm::Column_RegisterBinary),
              QStringLiteral("1010-1011-1100"));
    // The register reads happen inside one temporary suspension.
    EXPECT_EQ(Device.Calls.first(), QStringLiteral("TemporarySuspend"));
    // Together with the check above, this shows that the processor is let go again after the last
    // device call of the display.
    EXPECT_EQ(Device.Calls.last(), QStringLiteral("ContinueFromTemporarySuspend"));
    ASSERT_NE(form.DisassemblerFrame(), nullptr);
    // Fatal, since front() on an empty list below would be undefined.
    ASSERT_FALSE(form.DisassemblerFrame()->View()->Lines().empty());
    EXPECT_EQ(form.DisassemblerFrame()->View()->Lines().front().Address, 4u);
    ASSERT_NE(form.MemoryViews(), nullptr);
    // One page for each memory space, in the order in which SetUp added them.
    EXPECT_EQ(form.MemoryViews()->Pages_MemorySpaces->count(), 2);
    EXPECT_EQ(form.MemoryViews()->Pages_MemorySpaces->tabText(1), QStringLiteral("Data"));
    form.MemoryViews()->Pages_MemorySpaces->setCurrentIndex(1);
    EXPECT_FALSE(form.Button_MCU_Pause->isEnabled()); // paused
    EXPECT_TRUE(form.Button_MCU_Continue->isEnabled());
    SaveScreenshot(form, QStringLiteral("KorvoProcessorForm"));
}

// Edits run in sequence on one form, so each case starts from the values the previous one left.
TEST_F(ProcessorForm, OnlyHexBinaryAndSignedAreEdited) {
    TKorvoProcessorForm form(&Device, QString());
    form.show();
    struct TCase {
        int Row, Column;
        const char* Text;
        uint32_t Expected;
    };
    // The signed edit "-2" leaves 0xFFFFFFFE in R0. The cases marked as kept or refused, and those
    // after them on row 0, must all leave exactly that value, which none of their texts could
    // produce.
    const TCase cases[] = {
        {0, TKorvoProcessorForm::Column_RegisterHex, "FF", 0xFF},
        {0, TKorvoProcessorForm::Column_RegisterBinary, "b1-0000", 0x10},
        {0, TKorvoProcessorForm::Column_RegisterSigned, "-2", 0xFFFFFFFE},
        {0, TKorvoProcessorForm::Column_RegisterHex, "not hex", 0xFFFFFFFE}, // kept
        {0, TKorvoProcessorForm::Column_RegisterUnsigned, "7", 0xFFFFFFFE},  // refused
        {0, TKorvoProcessorForm::Column_RegisterName, "7", 0xFFFFFFFE},
        {0, TKorvoProcessorForm::Column_RegisterWidth, "7", 0xFFFFFFFE},
        {0, TKorvoProcessorForm::Column_RegisterChar, "7", 0xFFFFFFFE},
        {2, TKorvoProcessorForm::Column_RegisterHex, "0x123", 0x123},
    };
    for (const TCase& c : cases) {
        // The editable columns are spelled out here, so a column that becomes editable by mistake
        // fails even if its edit is ignored.
        EXPECT_EQ(form.CanEditColumn(c.Column), c.Column == TKorvoProcessorForm::Column_RegisterHex ||
                                                    c.Column == TKorvoProcessorForm::Column_RegisterBinary ||
                                                    c.Column == TKorvoProcessorForm::Column_RegisterSigned);
        // Edited through the grid as a user would.
        form.Grid_ProcessorRegisters->topLevelItem(c.Row)->setText(c.Column, QString::fromLatin1(c.Text));
        // Setting an item's text from code doesn't go through CanEditColumn, so the refused
        // columns show that the handling of the change itself also leaves the register alone.
        EXPECT_EQ(Device.Registers[size_t(c.Row)]->Value, c.Expected) << c.Text;
        // The row shows the register again, not what was typed.
        EXPECT_EQ(
            form.Grid_ProcessorRegisters->topLevelItem(c.Row)->text(TKorvoProcessorForm::Column_RegisterHex),
            RegisterHexText(c.Expected, Device.Registers[size_t(c.Row)]->Width));
    }
}

// Follows the form from running through hiding and showing to a pause, then presses the remaining
// buttons while paused.
TEST_F(ProcessorForm, RunButtonsAndPolling) {
    TKorvoProcessorForm form(&Device, QString());
    form.show();
    Device.Calls.clear();
    form.Button_MCU_Continue->click();
    // The whole list is compared: the step comes before the run, and no suspension to read
    // registers may come with it.
    EXPECT_EQ(Device.Calls,
              (QStringList{QStringLiteral("SingleStepProcessor"), QStringLiteral("ContinueProcessor")}));
    EXPECT_TRUE(form.Timer_Polling->isActive());
    EXPECT_FALSE(form.Button_MCU_Continue->isEnabled());
    EXPECT_TRUE(form.Button_MCU_Pause->isEnabled());
    EXPECT_TRUE(form.DisassemblerFrame()->View()->Lines().empty() ||
                form.DisassemblerFrame()->View()->MarkerImageOfLine(0) != 8);
    // Still running: polling goes on. Hidden: polling stops, and resumes when shown again.
    form.Timer_PollingTimer();
    // The handler was called directly, so the test needs neither an event loop nor waiting for the
    // timer.
    EXPECT_TRUE(form.Timer_Polling->isActive());
    form.hide();
    EXPECT_FALSE(form.Timer_Polling->isActive());
    form.show();
    EXPECT_TRUE(form.Timer_Polling->isActive());
    // Paused (at a breakpoint, say): the next poll refreshes and stops.
    Device.State = TFakeProcessorDevice::rsPaused;
    // A new program counter makes the refresh visible: the view can start at 0x20 only if the poll
    // reads the register again and the disassembler follows it.
    Device.Registers[1]->Value = 0x20;
    Device.Calls.clear();
    form.Timer_PollingTimer();
    EXPECT_FALSE(form.Timer_Polling->isActive());
    EXPECT_TRUE(Device.Calls.contains(QStringLiteral("TemporarySuspend")));
    EXPECT_EQ(form.DisassemblerFrame()->View()->Lines().front().Address, 0x20u);

    // Reset, Pause and Continue tell whether those buttons are enabled after the click. After a
    // reset the Reset button is disabled, and each of the other actions enables it again.
    struct TCase {
        QPushButton* Button;
        QString Call;
        bool Reset, Pause, Continue;
    };
    form.Edit_StepCount->setText(QStringLiteral("many"));
    const TCase cases[] = {
        {form.Button_MCU_Reset, QStringLiteral("ResetProcessor"), false, false, true},
        {form.Button_SingleStep, QStringLiteral("SingleStepProcessor"), true, false, true},
        {form.Button_MCU_RunSteps, QStringLiteral("RunSteps 1"), true, false, true}, // unreadable count: 1
        {form.Button_MCU_Pause, QStringLiteral("PauseProcessor"), true, false, true},
    };
    for (const TCase& c : cases) {
        Device.Calls.clear();
        // A click on a disabled button does nothing in Qt, and Pause is disabled while the
        // processor is paused. Enabling it first lets each case reach its handler.
        c.Button->setEnabled(true);
        c.Button->click();
        // Contained and not equal, because an action may be followed by the calls of a display
        // refresh.
        EXPECT_TRUE(Device.Calls.contains(c.Call)) << c.Call.toStdString();
        EXPECT_EQ(form.Button_MCU_Reset->isEnabled(), c.Reset) << c.Call.toStdString();
        EXPECT_EQ(form.Button_MCU_Pause->isEnabled(), c.Pause) << c.Call.toStdString();
        EXPECT_EQ(form.Button_MCU_Continue->isEnabled(), c.Continue) << c.Call.toStdString();
    }
}

// While the lookup gives an empty designator, the caption is the device name alone and the timer
// keeps asking; the first answer completes the caption and ends the timer.
TEST_F(ProcessorForm, CaptionWaitsForTheCore) {
    QString core;
    // Captures core by reference, so assigning it later changes what the form is told.
    TKorvoProcessorForm::CoreDesignatorLookup = [&](IKorvoDevice&) { return core; };
    TKorvoProcessorForm form(&Device, QString());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KvoCore"));
    EXPECT_TRUE(form.Timer_CaptionUpdate->isActive());
    form.Timer_CaptionUpdateTimer();
    EXPECT_TRUE(form.Timer_CaptionUpdate->isActive());
    core = QStringLiteral("U7");
    form.Timer_CaptionUpdateTimer();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KvoCore - U7"));
    EXPECT_FALSE(form.Timer_CaptionUpdate->isActive());

    QStringList messages;
    // Answers the message box in place of a user, so the diagnostic doesn't wait for input, and
    // keeps its text for the comparison.
    SetDialogHook([&](TDialogRequest& Request) {
        messages << Request.Msg;
        return int32_t(mrOk);
    });
    form.Button_DiagnosticClick();
    Device.DiagnosticPasses = false;
    form.Button_DiagnosticClick();
    // Both messages carry the completed caption, so they depend on the core having been found
    // above.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Diagnotic On KvoCore - U7 - Passed"),
                                     QStringLiteral("Diagnotic On KvoCore - U7 - Failed")}));
}

// An exception while registers are read must not leave the processor suspended.
TEST_F(ProcessorForm, SuspensionEndsWhenARegisterCannotBeRead) {
    TKorvoProcessorForm form(&Device, QString());
    // Set after the form is constructed, so that only the explicit read below meets it. Register 1
    // is the second of three, so the failure comes with reading under way.
    Device.FailingRegister = 1;
    Device.Calls.clear();
    EXPECT_ANY_THROW(form.ReadAndUpdateDisplay());
    // The suspension is ended even though the exception leaves ReadAndUpdateDisplay, and nothing
    // else is called on the way out.
    EXPECT_EQ(Device.Calls, (QStringList{QStringLiteral("TemporarySuspend"),
                                         QStringLiteral("ContinueFromTemporarySuspend")}));
}

} // namespace
