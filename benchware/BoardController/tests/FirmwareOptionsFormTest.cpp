// The firmware options dialog on simulated boards: the configuration read when it shows,
// written through the firmware's handshake on "OK" only, the board kinds' layouts, and the
// clock buttons.
#include <QDir>

#include <gtest/gtest.h>

#include "benchware/BoardController/Form_FirmwareOptions.h"
#include "benchware/BoardController/tests/ControllerTestBoard.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "testing/TestSupport.h"

using benchware::TFirmwareConfiguration;
using benchware::TFirmwareOptionsForm;

namespace {

// Test double for the board's clock: reads return fixed values and writes are only recorded, so
// setting the time does not change what GetDateTime returns next.
class TRecordingClock : public TNonRefCountedObject<IBoardRealTimeClock> {
public:
    // ClockButtonsActAtOnce looks for "26" in the time label, so a change of year here has to be
    // made there too.
    QDateTime GetDateTime() override { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); }
    void SetDateTime(const QDateTime& Value) override { Set = Value; }
    // A value below 0x10 on purpose of the check that follows: the status edit must show it as
    // "0A", with its leading zero.
    uint8_t ReadStatus() override { return 0x0A; }
    uint8_t ReadControl() override { return 0xC3; }
    void WriteControl(uint8_t Value) override { Written.push_back(Value); }
    QDateTime Set;
    std::vector<uint8_t> Written;
};

class FirmwareOptionsOnBoard : public board_test::TControllerTestBoard {
protected:
    // The clock is handed over before FormShow because showing the form already talks to the
    // firmware. The form keeps working with the fixture's Clock, so it must not outlive the
    // fixture; the tests hold it in a local variable.
    std::unique_ptr<TFirmwareOptionsForm> Open() {
        auto form = std::make_unique<TFirmwareOptionsForm>(*Controller, &Clock);
        form->SetClock(BoardClock());
        form->FormShow();
        return form;
    }
    // The byte the simulated firmware has accepted, which can differ from what the dialog shows.
    uint8_t Applied() { return Board->Firmware().AppliedConfiguration(); }
    TRecordingClock Clock;
};

TEST_F(FirmwareOptionsOnBoard, Tp3000KeepsHiddenBoxesAndWritesMassStorage) {
    Bind(eTessaplex3000AL);
    // Applied earlier: boot from SD card, User Header B (hidden on this board).
    ASSERT_TRUE(benchware::WriteFirmwareConfiguration(
        *Controller, {2, {false, true, false, false, false}, false}, BoardClock()));
    auto form = Open();
    EXPECT_TRUE(form->RadioButton_BootSDCard->isChecked());
    EXPECT_TRUE(form->CheckBox_UserHeaderB->isChecked());
    EXPECT_TRUE(form->CheckBox_UserHeaderB->isHidden());
    EXPECT_FALSE(form->CheckBox_PeripheralBoardA->isHidden());
    EXPECT_EQ(form->CheckBox_PeripheralBoardA->y(), 63);
    EXPECT_EQ(form->GroupBox_JTAG->height(), 90);
    EXPECT_FALSE(form->GroupBox_USB->isHidden());

    // Only these two boxes are touched. The SD card boot source and the hidden User Header B come
    // from the configuration read on showing, and must come back out when OK writes the whole
    // byte.
    form->CheckBox_PeripheralBoardA->setChecked(true);
    form->CheckBox_MassStorage->setChecked(true);
    form->Button_OKClick();
    EXPECT_EQ(form->result(), int(mrOk));
    // Boot source 2, User Header B, Peripheral Board A, mass storage.
    EXPECT_EQ(Applied(), 0x04 | 0x10 | 0x20 | 0x80);
    // Reading back through the handshake checks the decoding as well: connection 1 is bit 4 and
    // connection 2 is bit 5, so 0xB4 gives boot source 2, connections 1 and 2, and mass storage.
    TFirmwareConfiguration read;
    ASSERT_TRUE(benchware::ReadFirmwareConfiguration(*Controller, read));
    EXPECT_EQ(read.BootSource, 2);
    EXPECT_EQ(std::vector<bool>(std::begin(read.Connections), std::end(read.Connections)),
              std::vector<bool>({false, true, true, false, false}));
    EXPECT_TRUE(read.MassStorage);
}

TEST_F(FirmwareOptionsOnBoard, Tp2LayoutCancelAndRefusedHandshake) {
    Bind(eTessaplex2A);
    auto form = Open();
    // Nothing applied yet: no boot source and no connection chosen.
    EXPECT_EQ(form->BootSources->checkedId(), 0);
    for (QCheckBox* box : {form->CheckBox_UserHeaderA, form->CheckBox_PeripheralBoardC})
        EXPECT_FALSE(box->isHidden());
    // This board shows more connection boxes than the TP3000 kind, so Peripheral Board A sits
    // lower (109 against 63) and its group is taller (185 against 90).
    EXPECT_EQ(form->CheckBox_PeripheralBoardA->y(), 109);
    EXPECT_EQ(form->GroupBox_JTAG->height(), 185);
    EXPECT_TRUE(form->GroupBox_USB->isHidden());

    // Cancel writes nothing.
    form->CheckBox_PeripheralBoardC->setChecked(true);
    form->Button_Cancel->click();
    EXPECT_EQ(Applied(), 0);

    // Peripheral Board C is bit 7 on this board.
    form->RadioButton_BootFPGAFlash->setChecked(true);
    // Boot source 3 gives 3 << 1 = 0x06. Bit 7 is mass storage on the TP3000 kind but Peripheral
    // Board C here, so the meaning of the byte depends on the board kind.
    form->Button_OKClick();
    EXPECT_EQ(Applied(), 0x06 | 0x80);

    // A firmware that never takes the request is reported, not passed over.
    Board->Firmware().SetIgnoreConfiguration(true);
    std::vector<QString> errors;
    // The hook refers to the local list of errors, so the previous hook has to be put back before
    // that list goes out of scope.
    auto previous = SetDialogHook([&](TDialogRequest& Request) {
        errors.push_back(Request.Msg);
        return int32_t(mrOk);
    });
    const int64_t before = Time.Now();
    // The request must differ from the configuration already applied. Otherwise the unchanged byte
    // 0x86 at the end would not show that the firmware refused it.
    form->CheckBox_UserHeaderA->setChecked(true);
    form->Button_OKClick();
    SetDialogHook(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], QStringLiteral("The board controller did not take the new firmware options."));
    // The dialog has to keep waiting for the firmware before it gives up; an immediate error would
    // fail here.
    EXPECT_GE(Time.Now() - before, 500'000'000);
    EXPECT_EQ(Applied(), 0x06 | 0x80);
}

TEST_F(FirmwareOptionsOnBoard, ClockButtonsActAtOnce) {
    Bind(eTessaplex2A);
    auto form = Open();
    form->Button_ReadTimeClick();
    EXPECT_FALSE(form->Label_Time->text().isEmpty());
    EXPECT_TRUE(form->Label_Time->text().contains(QStringLiteral("26")));
    form->Button_SetToHostTimeClick();
    // The host time is taken once by the button and once here, so the two may differ by some
    // seconds. The absolute value accepts a difference in either direction.
    EXPECT_LE(std::llabs(Clock.Set.secsTo(QDateTime::currentDateTime())), 60);
    form->Button_ReadStatusControlClick();
    EXPECT_EQ(form->Edit_Status->text(), QStringLiteral("0A"));
    EXPECT_EQ(form->Edit_Control->text(), QStringLiteral("C3"));
    // Hex is accepted with or without the 0x prefix, so the first two texts both write 0x1C. Text
    // that is not a number still leads to a write, with the value 0.
    for (const char* text : {"0x1C", "1C", "zz"}) {
        form->Edit_Control->setText(QLatin1String(text));
        form->Button_WriteControlClick();
    }
    EXPECT_EQ(Clock.Written, std::vector<uint8_t>({0x1C, 0x1C, 0x00}));
    // The clock buttons have already acted, so Cancel must neither repeat nor add a write: the
    // count stays at 3.
    form->Button_Cancel->click();
    EXPECT_EQ(Clock.Written.size(), 3u);

    // Saving a picture does not create missing folders, so the folder has to exist first.
    QDir().mkpath(testing_support::ScreenshotsDir());
    auto tp3000 = std::make_unique<TFirmwareOptionsForm>(*Controller, &Clock);
    tp3000->FormShow();
    tp3000->Button_ReadTimeClick();
    tp3000->Button_ReadStatusControlClick();
    EXPECT_TRUE(
        tp3000->grab().save(testing_support::ScreenshotsDir() + QStringLiteral("/FirmwareOptionsForm.png")));
}

} // namespace
