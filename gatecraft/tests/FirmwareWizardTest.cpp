// The firmware update wizard driven headless, one heartbeat at a time on a clock of the
// test's own: the board vanishes while off and returns in update mode or with new
// firmware; each page is saved to build/screenshots.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "gatecraft/firmware/Form_TessaplexUpdate.h"
#include "gatecraft/tests/FirmwareFakes.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

class FirmwareWizard : public ::testing::Test {
protected:
    void SetUp() override {
        // The boards here are real ones unless a case says otherwise, whatever an earlier
        // case of simulated boards left in the environment.
        FSimulatedBoards = qgetenv("RACKMERE_SIM_BOARDS");
        qunsetenv("RACKMERE_SIM_BOARDS");
        Boards.Boards = {&Board};
        const QByteArray image = "TP3000 firmware image";
        Firmware.Url =
            testing_support::WriteFile(testing_support::MakeTempDir() + u"/TP3000XN_1_2_3.bin"_qs, image);
        Firmware.Version = 0x010203;
        Firmware.Length = image.size();
        Firmware.Crc32 = Crc32Of(image);
    }
    void TearDown() override {
        Form.reset();
        if (!FSimulatedBoards.isEmpty()) qputenv("RACKMERE_SIM_BOARDS", FSimulatedBoards);
    }
    void Open(uint32_t APreviousVersion) {
        Form = std::make_unique<TTessaplexUpdaterForm>(u"B1"_qs, &Firmware, APreviousVersion, Boards,
                                                       [this] { return Now; });
        Form->Timer_Heartbeat->stop(); // the test beats
    }
    void Beat(int ACount = 1) {
        for (int i = 0; i < ACount; ++i)
            Form->Timer_HeartbeatTimer();
        Form->Timer_Heartbeat->stop();
    }
    void ClickNext() {
        ASSERT_TRUE(Form->Button_Next->isEnabled()) << Title().toStdString();
        Form->Button_Next->click();
        Beat();
    }
    QString Title() const { return Form->Label_Info->text(); }
    QString Status() const { return Form->Label_Status->text(); }
    void Shot(const QString& AName) { SaveScreenshot(*Form, u"FirmwareWizard_"_qs + AName); }
    // From a normal board to the first power-on, the board coming back in update mode.
    void PowerCycleIntoUpdateMode() {
        ClickNext();
        ASSERT_EQ(Title(), u"Power Tessaplex off");
        Board.Present = false;
        Beat();
        ASSERT_EQ(Title(), u"Place platform jumper");
        ClickNext();
        ASSERT_EQ(Title(), u"Power Tessaplex on");
        Board.Present = true;
        Board.IdCode = cIdCode3000XNUpdate;
        Beat();
        ASSERT_EQ(Title(), u"Ready to update");
    }
    void PrepareAndProgram() {
        ClickNext();
        ASSERT_EQ(Title(), u"Preparing firmware");
        Now += 65000;
        Beat();
        ASSERT_EQ(Title(), u"Programming firmware");
        Beat();
    }

public:
    int64_t Now = 1000;
    TFakeBoard Board{u"B1"_qs, cIdCode3000XN, 0x010000};
    TFakeBoards Boards;
    TFirmwareVersion Firmware;
    std::unique_ptr<TTessaplexUpdaterForm> Form;

private:
    QByteArray FSimulatedBoards;
};

TEST_F(FirmwareWizard, TakesABoardThroughTheWholeUpdate) {
    Open(0x010000);
    EXPECT_EQ(Form->windowTitle(), u"Automatic Firmware Update");
    EXPECT_EQ(Title(), u"New firmware update available");
    EXPECT_EQ(Status(), u"New version of firmware is available for Tessaplex-3000XN B1");
    EXPECT_FALSE(Form->Image_Icon->isHidden());
    Shot(u"1_NewFirmware"_qs);

    ClickNext();
    EXPECT_EQ(Title(), u"Power Tessaplex off");
    EXPECT_TRUE(Form->Button_Next->isHidden());
    Shot(u"2_PowerOff"_qs);
    Beat(5);
    EXPECT_EQ(Title(), u"Power Tessaplex off"); // still there
    Board.Present = false;
    Beat();
    EXPECT_EQ(Title(), u"Place platform jumper");
    Shot(u"3_PlaceJumper"_qs);
    ClickNext();
    EXPECT_EQ(Title(), u"Power Tessaplex on");
    Shot(u"4_PowerOn"_qs);
    Beat(3);
    EXPECT_EQ(Title(), u"Power Tessaplex on"); // gone until powered
    Board.Present = true;
    Board.IdCode = cIdCode3000XNUpdate;
    Beat();
    EXPECT_EQ(Title(), u"Ready to update");
    EXPECT_EQ(Status(), u"Click Next to program Tessaplex with selected firmware: TP3000XN_1_2_3.bin");
    EXPECT_FALSE(Form->Button_ChooseFirmware->isHidden());
    Shot(u"5_Ready"_qs);

    ClickNext();
    EXPECT_EQ(Title(), u"Preparing firmware");
    EXPECT_TRUE(Boards.Calls.contains(u"off line"));
    EXPECT_TRUE(Form->Button_Close->isEnabled()); // the wizard can always be closed
    Now += 30000;
    Beat();
    EXPECT_EQ(Form->ProgressBar_Prepare->value(), 46);
    Shot(u"6_Preparing"_qs);
    Now += 35000;
    Beat();
    EXPECT_EQ(Form->StatusBar->Shown, 100);
    EXPECT_TRUE(Form->ProgressBar_Prepare->isHidden());
    EXPECT_EQ(Title(), u"Programming firmware");
    EXPECT_EQ(Boards.Calls.last(), u"live");
    Shot(u"7_Programming"_qs);

    Beat();
    EXPECT_EQ(Board.Programmed, "TP3000 firmware image");
    EXPECT_EQ(Board.Calls, QStringList({u"callback"_qs, u"download |InternalFlash"_qs, u"no callback"_qs}));
    EXPECT_EQ(Title(), u"Power Tessaplex off");
    Board.Present = false;
    Beat();
    EXPECT_EQ(Title(), u"Remove platform jumper");
    Shot(u"8_RemoveJumper"_qs);
    ClickNext();
    Board.Present = true;
    Board.IdCode = cIdCode3000XN;
    Board.Version = 0x010203;
    Beat();
    EXPECT_EQ(Title(), u"Successful");
    EXPECT_EQ(Status(), u"Successfully programmed Tessaplex with firmware: TP3000XN_1_2_3.bin");
    EXPECT_EQ(Form->CloseResult(), mrOk);
    EXPECT_TRUE(Form->Button_Close->isEnabled());
    Shot(u"9_Successful"_qs);
    Beat(); // the machine stops in its end state
    EXPECT_EQ(Form->Machine()->Current(), nullptr);
    EXPECT_EQ(Title(), u"Successful");

    Form.reset();
    EXPECT_EQ(Boards.Calls.last(), u"full scan");
}

// On simulated boards the power-off step says the board cannot be turned off and what follows;
// on real boards it asks only for the power to go off.
TEST_F(FirmwareWizard, OnASimulatedBoardThePowerOffStepSaysItCannotBeDone) {
    for (const bool simulated : {false, true}) {
        SCOPED_TRACE(simulated);
        const QByteArray previous = qgetenv("RACKMERE_SIM_BOARDS");
        if (simulated)
            qputenv("RACKMERE_SIM_BOARDS", "1");
        else
            qunsetenv("RACKMERE_SIM_BOARDS");
        Open(0x010000);
        ClickNext();
        EXPECT_EQ(Title(), u"Power Tessaplex off");
        EXPECT_TRUE(Status().startsWith(u"Turn Tessaplex off to continue"_qs)) << Status().toStdString();
        EXPECT_EQ(Status().contains(u"This board is simulated and cannot be turned off"_qs), simulated)
            << Status().toStdString();
        if (simulated) Shot(u"PowerOffSimulated"_qs);
        Form.reset();
        if (previous.isEmpty())
            qunsetenv("RACKMERE_SIM_BOARDS");
        else
            qputenv("RACKMERE_SIM_BOARDS", previous);
    }
}

TEST_F(FirmwareWizard, TheSameVersionAfterProgrammingOffersToTryAgain) {
    Open(0x010203);
    PowerCycleIntoUpdateMode();
    PrepareAndProgram();
    Board.Present = false;
    Beat();
    ClickNext();
    Board.Present = true;
    Board.IdCode = cIdCode3000XN;
    Board.Version = 0x010203;
    Beat();
    EXPECT_EQ(Title(), u"Firmware version not updated");
    EXPECT_EQ(Form->Button_Next->text(), u"&Try Again");
    EXPECT_EQ(Form->CloseResult(), mrOk);
    Shot(u"10_SameVersion"_qs);
    ClickNext();
    EXPECT_EQ(Title(), u"Power Tessaplex off");
    EXPECT_EQ(Form->CloseResult(), mrAbort);
}

TEST_F(FirmwareWizard, ABoardInUpdateModeNeedsAFileChosenWithSelect) {
    Board.IdCode = cIdCode3000XNUpdate;
    Firmware = TFirmwareVersion();
    Open(0x010000);
    EXPECT_EQ(Title(), u"Firmware update");
    Shot(u"0_UpdateMode"_qs);
    ClickNext(); // no power cycle before programming
    EXPECT_EQ(Title(), u"Ready to update");
    EXPECT_TRUE(Status().endsWith(u"FIRMWARE NOT SELECTED"));
    EXPECT_FALSE(Form->Button_Next->isEnabled());
    Beat(3);
    EXPECT_FALSE(Form->Button_Next->isEnabled());

    const QString chosen =
        testing_support::WriteFile(testing_support::MakeTempDir() + u"/mine.bin"_qs, "mine");
    QString filter;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& ARequest) {
        filter = ARequest.Msg;
        ARequest.Msg = chosen;
        return int32_t(mrOk);
    });
    Form->Button_ChooseFirmware->click();
    SetDialogHook(previous);
    Beat();
    EXPECT_TRUE(Form->Button_Next->isEnabled());
    EXPECT_EQ(Status(), u"Click Next to program Tessaplex with selected firmware: mine.bin");
    EXPECT_EQ(Firmware.Version, 0u);
    EXPECT_EQ(Form->PreviousVersion, 0u);

    PrepareAndProgram();
    EXPECT_EQ(Board.Programmed, "mine");
}

TEST_F(FirmwareWizard, FailuresEndWithAReasonAndCloseAvailable) {
    const struct {
        const char* Case;
        std::function<void(FirmwareWizard&)> Arrange;
        const char* StatusStart;
    } cases[] = {
        {"checksum", [](FirmwareWizard& t) { t.Firmware.Crc32 = 1; },
         "Failed downloading Tessaplex firmware\r\n"},
        {"download", [](FirmwareWizard& t) { t.Board.DownloadSucceeds = false; },
         "Failed programming Tessaplex with firmware: TP3000XN_1_2_3.bin"},
        {"live refused", [](FirmwareWizard& t) { t.Boards.RefuseLive = true; },
         "The JTAG ports could not be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        SetUp();
        Board.IdCode = cIdCode3000XNUpdate;
        Board.Present = true;
        Board.DownloadSucceeds = true;
        Boards.RefuseLive = false;
        Boards.Live = true;
        c.Arrange(*this);
        Open(0x010000);
        ClickNext();
        PrepareAndProgram();
        EXPECT_EQ(Title(), u"Failure");
        EXPECT_TRUE(Status().startsWith(QString::fromLatin1(c.StatusStart))) << Status().toStdString();
        EXPECT_TRUE(Form->Button_Close->isEnabled());
        if (QString::fromLatin1(c.Case) == u"checksum") Shot(u"11_Failure"_qs);
        Form->Button_Close->click();
        EXPECT_EQ(Form->result(), mrAbort);
        Form.reset();
    }
}

TEST_F(FirmwareWizard, ClosingWhileOfflineBringsTheWorkbenchBackLive) {
    Board.IdCode = cIdCode3000XNUpdate;
    Open(0);
    ClickNext();
    ClickNext();
    ASSERT_EQ(Title(), u"Preparing firmware");
    ASSERT_FALSE(Boards.Live);
    Form->reject();
    EXPECT_EQ(Form->result(), mrAbort);
    Form.reset();
    EXPECT_TRUE(Boards.Live);
    EXPECT_EQ(Boards.Calls.last(), u"full scan");
}

TEST_F(FirmwareWizard, WaitingForTheBoardToProgramCanBeClosed) {
    Board.IdCode = cIdCode3000XNUpdate;
    Open(0);
    ClickNext();
    ClickNext();
    Now += 65000;
    Beat();
    Board.Present = false;
    Beat(3);
    EXPECT_EQ(Title(), u"Programming firmware");
    EXPECT_TRUE(Form->Button_Close->isEnabled());
}

TEST_F(FirmwareWizard, ANormalBoardWithoutAnOfferIsAForcedUpdate) {
    Boards.Offered = false;
    Open(0x010000);
    EXPECT_EQ(Title(), u"Change firmware version");
    EXPECT_EQ(Status(), u"Change firmware for Tessaplex-3000XN B1");
}

TEST(UpdaterStatusBar, CountsStepsAndShowsWholePercents) {
    TFakeBoards boards;
    TFirmwareVersion firmware;
    TTessaplexUpdaterForm form(u"none"_qs, &firmware, 0, boards, [] { return int64_t(0); });
    TUpdaterStatusBar& bar = *form.StatusBar;
    bar.BeginProgress(u"Busy"_qs, 200);
    EXPECT_EQ(form.Label_Status->text(), u"Busy");
    bar.StepProgressBy(0);
    EXPECT_EQ(bar.Done, 0);
    bar.StepProgressBy(101);
    EXPECT_EQ(bar.Shown, 51); // 50.5 rounds up
    EXPECT_EQ(form.ProgressBar_Prepare->value(), 51);
    bar.StepProgressBy(-50);
    EXPECT_EQ(bar.Shown, 26); // lower: the bar stays, Shown follows
    EXPECT_EQ(form.ProgressBar_Prepare->value(), 51);
    bar.BeginProgress(u"Empty"_qs, 0);
    bar.StepProgress();
    EXPECT_EQ(bar.Percent, 100);
    bar.EndProgress();
    EXPECT_TRUE(form.ProgressBar_Prepare->isHidden());
}

TEST(FirmwareFileName, TakesThePartAfterTheLastSeparator) {
    EXPECT_EQ(FirmwareFileName(u"http://host/fw/a.bin"_qs), u"a.bin");
    EXPECT_EQ(FirmwareFileName(u"C:\\fw\\b.bin"_qs), u"b.bin");
    EXPECT_EQ(FirmwareFileName(u"plain.bin"_qs), u"plain.bin");
}

} // namespace
