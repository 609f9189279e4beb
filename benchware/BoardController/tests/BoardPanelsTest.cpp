// The board panels and the board view on simulated boards of each kind.
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "benchware/BoardController/Form_BoardIdentification.h"
#include "benchware/BoardController/Form_Tessaplex.h"
#include "benchware/BoardController/Form_Tessaplex_Starterkit.h"
#include "benchware/BoardController/Form_TessaplexTP2.h"
#include "benchware/BoardController/Panel_TP2CurrentSense.h"
#include "benchware/BoardController/tests/BoardBench.h"
#include "benchware/ClockSynth/ICS307_Arithmetic.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentButtons.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "rtl/controls/instruments/InstrumentLists.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "sim/SimClockSynth.h"

using benchware::TTessaplexBoardForm;
using board_test::TBoardBench;

namespace {

// A TP2 main board (revision Revision) with a daughter board and peripheral board A.
void FitBoards(board_test::TControllerWithBoards& Controller, const char* Revision = "08") {
    // PlugInCount is 2 here because this string counts the plugged boards alone, from PlugIn0=DB
    // on. The revision goes into ClassId_TP by arg, so "07" gives TP2.07, the class under which
    // the panel offers no power monitor.
    Controller.Configuration =
        QStringLiteral("UniqueId_TP=2A00000123456701|ClassId_TP=TP2.%1|BatchId_TP=00000102|"
                       "VendorId_TP=00000001|PlugIn0=DB|UniqueId_DB=1100000000000002|"
                       "ClassId_DB=DB31.01|BatchId_DB=FFFFFFFF|VendorId_DB=0000002A|PlugIn1=Ext_A|"
                       "UniqueId_EXT_A=0700000000000007|ClassId_EXT_A=PB01.03|BatchId_EXT_A=A0B0|"
                       "VendorId_EXT_A=FFFFFFFF|PlugInCount=2")
            .arg(QString::fromLatin1(Revision));
    // These indices run one higher than in Configuration: PlugIn0 is the main board itself, so DB
    // is PlugIn1 here and PlugIn0 there, and PlugInCount is 3 instead of 2. The MB offsets give a
    // board's site on the main board's picture, the plain offsets the matching point on the
    // board's own picture. The BoardView scenario works out its positions from these numbers, so a
    // change here has to be carried over there.
    Controller.BoardInfo = QStringLiteral(
        "PlugIn0_File=TestBoardView_TP2|PlugIn0=TP2.08|PlugIn0_ImageOffsetX=0|PlugIn0_ImageOffsetY=0|"
        "PlugIn0_ImageRotation=0|PlugIn0_Description=Main Board|"
        "PlugIn1_File=TestBoardView_DB31|PlugIn1=DB|PlugIn1_ImageOffsetX=10|PlugIn1_ImageOffsetY=20|"
        "PlugIn1_ImageRotation=0|Plugin1_Description=Daughter Board Spartan|PlugIn1_MB_ImageOffsetX=330|"
        "PlugIn1_MB_ImageOffsetY=60|PlugIn1_MB_ImageRotation=0|"
        "PlugIn2_File=TestBoardView_PB01|PlugIn2=Ext_A|PlugIn2_ImageOffsetX=5|PlugIn2_ImageOffsetY=8|"
        "PlugIn2_ImageRotation=0|Plugin2_Description=Peripheral Board Audio|PlugIn2_MB_ImageOffsetX=300|"
        "PlugIn2_MB_ImageOffsetY=440|PlugIn2_MB_ImageRotation=180|PlugInCount=3");
}

// A child that is not found is recorded as a failure under its name, but the null pointer is still
// returned and the test runs on. Callers use the result at once, so the name must be the object
// name of an existing child of type T.
template <class T> T* Child(QWidget& Form, const char* Name) {
    T* child = Form.findChild<T*>(QString::fromLatin1(Name));
    EXPECT_TRUE(child) << Name;
    return child;
}

// The steps build on one another: show fills the panel, the preset loop leaves 133 MHz set, the
// refresh then finds 25 MHz, and the power monitor part needs the view that show opened.
TEST(TP2Panel, PlugInsFrequencyPresetsAndPowerMonitor) {
    TBoardBench bench(eTessaplex2A);
    FitBoards(*bench.Controller);
    auto panel = board_test::RackPanelOf<benchware::TTessaplexFormTP2>(bench);
    ASSERT_TRUE(panel);
    panel->show(); // FormShow: plug-ins, frequency, power monitor
    EXPECT_EQ(panel->Panel_Main->Title(), "TP2.08 Controller");
    // The boxes follow the plug-in order of Configuration: index 0 is DB, index 1 is Ext_A, and
    // index 2 has no board, so it stays unchecked.
    EXPECT_TRUE(panel->Check_PlugIn[0]->Checked());
    // The text joins two sources: the class DB31.01 comes from ClassId_DB in Configuration, the
    // description from Plugin1_Description in BoardInfo.
    EXPECT_EQ(panel->Label_PlugIn[0]->text(), "DB31.01 Daughter Board Spartan");
    EXPECT_TRUE(panel->Check_PlugIn[1]->Checked());
    EXPECT_FALSE(panel->Check_PlugIn[2]->Checked());
    EXPECT_TRUE(panel->PowerMonitorEnabled());
    EXPECT_TRUE(bench.Controller->PowerMonitorViewShown());

    // Presets with the keys held, checked against the word the board echoes.
    struct Case {
        const char* Button;
        Qt::KeyboardModifiers Keys;
        uint32_t Hz;
    };
    // The held keys scale the button's frequency: Control turns 25 into 50 MHz, Shift turns 100
    // into 400 MHz, and both together turn 6 into 60 MHz. Without keys, 133 stays 133 MHz. This
    // last case also sets the label texts checked after the loop, so it has to stay last.
    const Case cases[] = {{"Button_Frequency_100", Qt::ShiftModifier, 400'000'000},
                          {"Button_Frequency_25", Qt::ControlModifier, 50'000'000},
                          {"Button_Frequency_6", Qt::ControlModifier | Qt::ShiftModifier, 60'000'000},
                          {"Button_Frequency_133", Qt::NoModifier, 133'000'000}};
    for (const Case& c : cases) {
        panel->Event_RequestFrequency(Child<TInstrumentButton>(*panel, c.Button), c.Keys);
        // The expected value is worked out from the control word and not from c.Hz, because the
        // synthesiser reaches only the frequencies its dividers allow. The panel must show what
        // the word really gives.
        const uint32_t word = benchware::CalculateICS307ControlWord(c.Hz);
        // The control word takes the low 24 bits of the register, so the top byte is masked off
        // before the comparison.
        EXPECT_EQ(bench.Controller->GetProcessorRegisterValue(2) & 0xFFFFFF, word) << c.Button;
        EXPECT_EQ(panel->ActualFrequency, benchware::GetICS307Frequency(word)) << c.Button;
        EXPECT_FALSE(panel->Label_ActualFrequencyError->isVisible());
    }
    EXPECT_EQ(panel->Label_ActualFrequency->text(), "133");
    EXPECT_EQ(panel->Label_ActualFrequencyUnits->text(), "MHz");

    // The refresh is asked for by the timer and done at the next notification.
    bench.Board->Controller().SetRegister(sim::TSimBoardFirmware::RegisterClock,
                                          benchware::CalculateICS307ControlWord(25'000'000));
    // The clock register was just written on the board itself, past the panel, so 25 can appear in
    // the label only if the panel reads the board again. The timer event merely marks the refresh
    // as pending, and RefreshPanel carries it out and clears the mark.
    panel->HandleTimerEvent(0);
    EXPECT_TRUE(panel->RefreshPending());
    panel->RefreshPanel();
    EXPECT_FALSE(panel->RefreshPending());
    EXPECT_EQ(panel->Label_ActualFrequency->text(), "25");

    // The power monitor's totals reach the board panel.
    benchware::TTP2CurrentSensePanel& monitor = bench.Controller->GetPowerMonitorPanel();
    // The controller must know this panel as its TP2 form, since that is how it can be found when
    // the monitor has new totals to show.
    EXPECT_EQ(bench.Controller->GetTP2Form(), panel);
    monitor.SetPollEnabled(true);
    // With the timer stopped, the direct call below is the one that takes the readings, and no
    // timer shot can change them between the call and the comparisons.
    monitor.Timer_ReadAll->stop();
    EXPECT_TRUE(panel->Check_Polling->Checked());
    monitor.Timer_ReadAllTimer();
    // The expected text is formatted from the monitor's own readings with three decimals, so the
    // check follows whatever power the simulated sensors give.
    EXPECT_EQ(panel->Label_TotalPower->text(), QString::number(monitor.Readings().TotalPower, 'f', 3));
    EXPECT_EQ(panel->Label_Temperature->text(), "32.50");
    EXPECT_TRUE(panel->Label_TotalPower->isVisible());
    // Graphing from the board panel starts the monitor's recording.
    panel->Check_Capturing->SetChecked(true);
    EXPECT_TRUE(monitor.GetGraphingActive());
    EXPECT_EQ(panel->Button_Capturing->text(), "Stop Graphing");
    // While graphing runs the polling box is locked, so polling cannot be switched off from this
    // panel under a running recording.
    EXPECT_FALSE(panel->Check_Polling->isEnabled());
    instrument_test::SaveShot(*panel, QStringLiteral("TessaplexFormTP2"));
    panel->Check_Capturing->SetChecked(false);
    EXPECT_FALSE(monitor.GetGraphingActive());
    // Releasing the controller's resources must also take down the monitor view that showing the
    // panel had opened.
    bench.Controller->ReleaseResources();
    EXPECT_FALSE(bench.Controller->PowerMonitorViewShown());
}

TEST(TP2Panel, ClockWordNotEchoedAndOldRevision) {
    TBoardBench bench(eTessaplex2A);
    FitBoards(*bench.Controller, "07");
    // A synthesiser whose word never reaches the controller's register.
    bench.Board->SpiBus().AddSlave(4, std::make_unique<sim::TSimClockSynth>([](uint32_t) {}));
    auto panel = board_test::RackPanelOf<benchware::TTessaplexFormTP2>(bench);
    ASSERT_TRUE(panel);
    panel->show();
    // Revision 07 differs from the 08 of the test above in this one digit, and it takes away the
    // whole monitor: the button is disabled, no view is opened, and the total power label stays
    // hidden.
    EXPECT_FALSE(panel->PowerMonitorEnabled());
    EXPECT_FALSE(panel->Button_CurrentSensePanel->isEnabled());
    EXPECT_FALSE(bench.Controller->PowerMonitorViewShown());
    EXPECT_FALSE(panel->Label_TotalPower->isVisible());

    // The recorder has to exist before the request, so that the failure dialog ends up in Shown.
    instrument_test::TDialogRecorder dialogs;
    panel->RequestFrequency(50e6);
    EXPECT_EQ(dialogs.Shown, QStringList{"Failed To Change Clock Frequency"});
    EXPECT_TRUE(panel->Label_ActualFrequencyError->isVisible());
    // Even when the echo does not match, the panel keeps the frequency that belongs to the word it
    // sent. The error label is what tells the user that the board did not confirm it.
    EXPECT_EQ(panel->ActualFrequency,
              benchware::GetICS307Frequency(benchware::CalculateICS307ControlWord(50'000'000)));

    // Below the synthesiser's range nothing is sent.
    dialogs.Shown.clear();
    panel->RequestFrequency(1e6);
    EXPECT_EQ(dialogs.Shown.size(), 1);
    // The refused 1 MHz leaves no trace: the requested frequency is still the 50 MHz of the
    // request before it.
    EXPECT_EQ(panel->RequestedFrequency, 50e6);
}

TEST(TP3000Panel, ModesFlashesAndSelfTests) {
    // The hook replaces the reading of a real flash's size and stays in force beyond this
    // function, which is why the defaults are put back after the loop.
    benchware::BoardPanelDialogs().FlashHighestAddress = [](benchware::TTessacommController&,
                                                            uint8_t Address) {
        // The value is the highest address, one less than the size in bytes. 0xFFFFF means
        // 1,048,576 bytes or 8 M-bit, 0x1FFFFF means 16 M-bit, and 0x3FFFF means 262,144 bytes or
        // 2 M-bit. The label texts expected below follow from these sizes.
        return Address == 22 ? int64_t(0xFFFFF) : Address == 21 ? int64_t(0x1FFFFF) : int64_t(0x3FFFF);
    };
    struct Case {
        TTessaplexKind Kind;
        int Mode;
        const char* Flash1;
        const char* Button1;
        int Tag1;
        bool Flash2Visible;
        int Height;
    };
    // The kind decides the mode: 0 for the plain board, 1 for the update kinds, 2 for manufacture.
    // Tag1 is the flash address behind the first button, so tag 1 gets the 2M-Bit text and tag 22
    // the 8M-Bit one. The XN kind reads "Internal Flash" although the hook reports a size for
    // address 22 there as well. Manufacture is taller, 358 against 177, and is the mode that shows
    // the test results.
    const Case cases[] = {
        {eTessaplex3000AL, 0, "U52  M25P20  2M-Bit", "FPGA Boot", 1, true, 177},
        {eTessaplex3000XN_Update, 1, "Internal Flash", "Host Boot", 22, false, 177},
        {eTessaplex3000AL_Update, 1, "U51  M25P80  8M-Bit", "Host Boot", 22, false, 177},
        {eTessaplex3000LC_Manufacture, 2, "U51  M25P80  8M-Bit", "Host Boot", 22, true, 358},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetTessaplexKindName(c.Kind).toStdString());
        TBoardBench bench(c.Kind);
        bench.Controller->Configuration = QStringLiteral("ClassId_TP=TP3000.02|ClassId_EXT_A=PB30.01");
        bench.Controller->BoardInfo =
            QStringLiteral("PlugIn0=TP|PlugIn1=Ext_A|Plugin1_Description=Audio Board|PlugInCount=2");
        // Test 3 is made to fail before the panel is created, as its results are in the list once
        // it is shown and the test starts no further run.
        bench.Board->Firmware().SetTestResult(3, 0);
        auto panel = board_test::RackPanelOf<benchware::TTessaplexFormStarterkit>(bench);
        ASSERT_TRUE(panel);
        panel->show();
        EXPECT_EQ(panel->Mode(), c.Mode);
        EXPECT_EQ(panel->GetInstrumentHeight(), c.Height);
        EXPECT_EQ(panel->Label_Flash1->text(), c.Flash1);
        EXPECT_EQ(panel->Button_Flash_U6->text(), c.Button1);
        EXPECT_EQ(panel->Button_Flash_U6->property("Tag").toInt(), c.Tag1);
        EXPECT_EQ(panel->Button_Flash_U7->isVisible(), c.Flash2Visible);
        EXPECT_EQ(panel->Button_Settings->isVisible(), c.Mode == 0);
        EXPECT_EQ(panel->Panel_Main->Title(), "TP3000.02 Controller");
        EXPECT_TRUE(panel->Check_PBA->Checked());
        EXPECT_EQ(panel->Label_PBA->text(), "PB30.01 Audio Board");
        EXPECT_EQ(panel->ListBox_TestResults->isVisible(), c.Mode == 2);
        if (c.Mode == 2) {
            EXPECT_EQ(panel->Button_Flash_U7->text(), "Gold Boot");
            // Tag 21 leads to the hook's 0x1FFFFF, which is 2,097,152 bytes and so the 16M-Bit
            // text of the second label.
            EXPECT_EQ(panel->Button_Flash_U7->property("Tag").toInt(), 21);
            EXPECT_EQ(panel->Label_Flash2->text(), "U50  M25P16  16M-Bit");
            // The count is asserted, not merely expected, because the lines below index into the
            // list.
            ASSERT_EQ(panel->ListBox_TestResults->Count(), 32);
            // The rows are numbered from one while the tests count from zero: index 2 reads "03".
            // The failing test 3 is therefore the fourth row, and the one left unchecked.
            EXPECT_EQ(panel->ListBox_TestResults->Items()[2], "03 - Real Time Clock");
            for (int i = 0; i < 32; ++i)
                EXPECT_EQ(panel->ListBox_TestResults->Checked(i), i != 3) << i;
            instrument_test::SaveShot(*panel, QStringLiteral("TessaplexFormStarterkit_Manufacture"));
        }
        // The 3000 boards read the clock word back.
        panel->RequestFrequency(40e6);
        EXPECT_EQ(panel->ActualFrequency,
                  benchware::GetICS307Frequency(benchware::CalculateICS307ControlWord(40'000'000)));
        if (c.Mode == 0) instrument_test::SaveShot(*panel, QStringLiteral("TessaplexFormStarterkit"));
        // The same panel while the rack keeps it.
        EXPECT_EQ(bench.Controller->GetTP2Form(), nullptr);
    }
    // Later tests in this process would otherwise go on getting the made-up flash sizes.
    benchware::BoardPanelDialogs() = benchware::DefaultBoardPanelDialogs();
    // The argument is a highest address: 0x3FFFFF stands for 4,194,304 bytes, or 32 M-bit. A value
    // that fits no known flash, such as 0x12345, gives "Unknown" instead of the nearest size.
    EXPECT_EQ(benchware::FlashTypeTextOfSize(0x12345), "Unknown");
    EXPECT_EQ(benchware::FlashTypeTextOfSize(0x3FFFFF), "M25P32  32M-Bit");
}

TEST(TP1Panel, RequestedFrequencyWithoutReadBack) {
    TBoardBench bench(eTessaplexA);
    auto* first = board_test::RackPanelOf<benchware::TTessaplexForm>(bench);
    ASSERT_TRUE(first);
    // This second panel belongs to the test through the unique_ptr, while the first is reached by
    // a plain pointer and must not be deleted here.
    const std::unique_ptr<benchware::TInstrumentForm> second = bench.Controller->CreateInstrumentForm();
    ASSERT_TRUE(dynamic_cast<benchware::TTessaplexForm*>(second.get()));
    EXPECT_NE(second.get(), first); // a new panel on every request
    first->show();
    EXPECT_EQ(first->Panel_Main->Title(), "Tessaplex - TP1 Controller");
    first->RequestFrequency(25'500'000);
    // Nothing is read back on this kind, so the panel shows exactly the 25.5 MHz asked for, not
    // the frequency worked out from the control word as on the other boards.
    EXPECT_EQ(first->ActualFrequency, 25'500'000);
    EXPECT_EQ(first->Label_ActualFrequency->text(), "25.5");
    EXPECT_EQ(Child<TInstrumentLabel>(*first, "Label_Flash1")->text(), "U6  M25P80  8M-Bit");
    // The word went out all the same.
    EXPECT_EQ(bench.Board->Controller().Register(sim::TSimBoardFirmware::RegisterClock) & 0xFFFFFF,
              benchware::CalculateICS307ControlWord(25'500'000));
    instrument_test::SaveShot(*first, QStringLiteral("TessaplexForm"));
}

TEST(BoardView, ScenarioWithSeveralBoards) {
    // The names must match the PlugIn_File entries that FitBoards writes, and the pictures must be
    // there before a form is filled. Their sizes enter the expected positions below.
    board_test::TBoardPictures pictures;
    pictures.Add(QStringLiteral("TestBoardView_TP2"), {820, 460}, QColor(20, 90, 40));
    pictures.Add(QStringLiteral("TestBoardView_DB31"), {260, 150}, QColor(30, 60, 140));
    pictures.Add(QStringLiteral("TestBoardView_PB01"), {240, 130}, QColor(140, 40, 40));
    TBoardBench bench(eTessaplex2A);
    FitBoards(*bench.Controller);

    benchware::TBoardIdentificationForm form(*bench.Controller);
    EXPECT_EQ(form.windowTitle(), "Tessaplex Configuration");
    form.FillBoardView();
    EXPECT_EQ(form.Panel_MainBoard->size(), QSize(820, 460));
    // The main board is drawn on Panel_MainBoard and is not in this list, so index 0 is DB and
    // index 1 is Ext_A. DB starts at 320, 40. Ext_A is turned by 180 degrees and ends at 305, 448,
    // so with its 240 by 130 picture it starts at 65, 318. QRect's bottomRight lies one pixel
    // inside that end, hence the added point.
    const QList<QLabel*> images = form.PlugInImages();
    ASSERT_EQ(images.size(), 2);
    // The daughter board hangs from its site less its own offset.
    EXPECT_EQ(images[0]->geometry(), QRect(330 - 10, 60 - 20, 260, 150));
    // The turned peripheral board's far corner lies at the site plus its offset.
    EXPECT_EQ(images[1]->geometry().bottomRight() + QPoint(1, 1), QPoint(300 + 5, 440 + 8));
    // The main board's box sits at its place on the TP2 picture.
    const QImage board = form.Panel_MainBoard->pixmap().toImage();
    // The two pixels straddle the box's corner: 623, 185 already has the grey of the box, and its
    // diagonal neighbour 622, 184 does not.
    EXPECT_EQ(QColor(board.pixel(623, 185)), QColor(160, 160, 160));
    EXPECT_NE(QColor(board.pixel(622, 184)), QColor(160, 160, 160));
    form.adjustSize();
    instrument_test::SaveShot(form, QStringLiteral("BoardIdentificationForm"));

    // With the main board alone only its picture is drawn; a missing picture skips a board.
    bench.Controller->BoardInfo.replace(QStringLiteral("PlugInCount=3"), QStringLiteral("PlugInCount=1"));
    benchware::TBoardIdentificationForm alone(*bench.Controller);
    alone.FillBoardView();
    // The PlugIn1 and PlugIn2 entries are still in the string. It is the count of 1 that ends the
    // drawing after the main board.
    EXPECT_TRUE(alone.PlugInImages().isEmpty());
    bench.Controller->BoardInfo.replace(QStringLiteral("PlugInCount=1"), QStringLiteral("PlugInCount=3"));
    bench.Controller->BoardInfo.replace(QStringLiteral("TestBoardView_DB31"),
                                        QStringLiteral("NoSuchPicture"));
    benchware::TBoardIdentificationForm missing(*bench.Controller);
    missing.FillBoardView();
    // The picture that is left is the peripheral board's, so a board that cannot be drawn does not
    // stop those after it.
    EXPECT_EQ(missing.PlugInImages().size(), 1);

    // The controller opens it modally.
    instrument_test::TModalAnswer answer(
        [](TFormWithHelp& Form) { EXPECT_EQ(Form.windowTitle(), "Tessaplex Configuration"); });
    EXPECT_TRUE(bench.Controller->ShowConfiguration());
}

TEST(BoardView, IdentityTexts) {
    const QString configuration = QStringLiteral(
        "ClassId_TP=TP2.08|VendorId_TP=00000001|BatchId_TP=00000102|UniqueId_TP=2A00000123456701|"
        "VendorId_DB=FFFFFFFF|BatchId_DB=FFFFFFFF|VendorId_PB=2A|BatchId_PB=zz");
    struct Case {
        benchware::TIdentityLine Line;
        const char* Site;
        const char* Text;
    };
    // Vendor and batch are read as hexadecimal: 00000102 gives 258 and 2A gives 42. FFFFFFFF, text
    // that is no number such as zz, and a site without entries all count as invalid. A missing
    // type gives an empty text instead.
    const Case cases[] = {{benchware::eIdentity_Type, "TP", "TP2.08"},
                          {benchware::eIdentity_Vendor, "TP", "Varnox"},
                          {benchware::eIdentity_Batch, "TP", "258"},
                          {benchware::eIdentity_SerialNo, "TP", "2A00000123456701"},
                          {benchware::eIdentity_Vendor, "DB", "Invalid Vendor"},
                          {benchware::eIdentity_Batch, "DB", "Invalid Batch"},
                          {benchware::eIdentity_Vendor, "PB", "42"},
                          {benchware::eIdentity_Batch, "PB", "Invalid Batch"},
                          {benchware::eIdentity_Vendor, "XX", "Invalid Vendor"},
                          {benchware::eIdentity_Type, "XX", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(benchware::IdentityText(c.Line, configuration, QString::fromLatin1(c.Site)), c.Text)
            << c.Site << " " << int(c.Line);

    TParameterList info;
    info.SetState_FromString(QStringLiteral("PlugIn1_MB_ImageOffsetX=1|PlugIn1_MB_ImageOffsetY=2|"
                                            "PlugIn1_MB_ImageRotation=180|PlugIn1_ImageOffsetX=4|"
                                            "PlugIn1_ImageOffsetY=x"));
    benchware::TBoardPlacement placement;
    // The Y offset "x" is no number, and one such value is enough to refuse the whole placement.
    // PlugIn1_ImageRotation is absent throughout, so the success further down shows that it is not
    // required.
    EXPECT_FALSE(benchware::ReadPlacement(info, 1, placement));
    info.SetState_SetParameter(QStringLiteral("PlugIn1_ImageOffsetY"), QStringLiteral("5"));
    ASSERT_TRUE(benchware::ReadPlacement(info, 1, placement));
    // For a board turned by 180 degrees the offset is added and the size taken off: 1 + 4 - 10
    // gives -5 and 2 + 5 - 20 gives -13. Negative positions are passed on and not clipped.
    EXPECT_EQ(benchware::PlugInPosition(placement, {10, 20}), QPoint(1 + 4 - 10, 2 + 5 - 20));
}

TEST(BoardController, SupportsTheBoardActions) {
    struct Case {
        TTessaplexKind Kind;
        const char* Revision;
        LongBool CurrentSense;
        LongBool Configuration;
    };
    // The answers are LongBool, where true is -1 and not 1. Current sense needs both the 2A kind
    // and revision 08: the 3000LC reports the same TP2.08 class and is still refused.
    const Case cases[] = {{eTessaplex2A, "08", -1, -1},
                          {eTessaplex2A, "07", 0, -1},
                          {eTessaplex3000LC, "08", 0, -1},
                          {eTessaplexB, "08", 0, 0}};
    for (const Case& c : cases) {
        board_test::TControllerWithBoards controller(c.Kind);
        controller.Configuration = QStringLiteral("ClassId_TP=TP2.%1").arg(QString::fromLatin1(c.Revision));
        char currentSense[] = "Action=ShowCurrentSense";
        char configuration[] = "Action=ShowConfiguration";
        EXPECT_EQ(controller.Supports(currentSense), c.CurrentSense) << c.Revision;
        EXPECT_EQ(controller.Supports(configuration), c.Configuration);
    }
}

} // namespace
