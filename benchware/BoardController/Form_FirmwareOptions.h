// The "Firmware Options" dialog: the board controller firmware's configuration (soft JTAG
// chain connections, the daughter-board FPGA's boot source, the 3000 boards' USB mass
// storage) and direct access to the board's real-time clock. The configuration is read
// when the dialog shows and written only on "OK"; the clock buttons act at once.
#pragma once

#include <memory>
#include <QButtonGroup>
#include <QCheckBox>

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "benchware/BoardController/BoardController_Firmware.h"
#include "rtl/idl/BenchwareFirmwareOptions.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class TXPBitBtn;

namespace benchware {

class TRealTimeClockAbstract;

// The board controller's own clock behind the dialog's view of a clock.
class TBoardRealTimeClock : public TNonRefCountedObject<IBoardRealTimeClock> {
public:
    explicit TBoardRealTimeClock(TRealTimeClockAbstract& Clock)
        : FClock(Clock) {}
    // An invalid date when the clock holds none; the clock has told the user why.
    QDateTime GetDateTime() override;
    void SetDateTime(const QDateTime& Value) override;
    uint8_t ReadStatus() override;
    uint8_t ReadControl() override;
    void WriteControl(uint8_t Value) override;

private:
    TRealTimeClockAbstract& FClock;
};

class TFirmwareOptionsForm : public TServerDialog {
public:
    // Clock may be nil: the clock group is then disabled.
    TFirmwareOptionsForm(TTessacommController& Controller, IBoardRealTimeClock* Clock,
                         QWidget* Owner = nullptr);
    // The dialog on the controller's own real-time clock.
    explicit TFirmwareOptionsForm(TTessacommController& Controller, QWidget* Owner = nullptr);

    void SetClock(TBoardClock Clock) { FBoardClock = std::move(Clock); }

    void FormShow();
    void LoadFirmwareOptions();
    void ApplyBoardLayout();
    void SaveFirmwareOptions();
    void Button_OKClick();
    void Button_ReadTimeClick();
    void Button_SetToHostTimeClick();
    void Button_ReadStatusControlClick();
    void Button_WriteControlClick();

    QGroupBox* GroupBox_JTAG;
    QLabel* Label_JTAG;
    QCheckBox* CheckBox_UserHeaderA;
    QCheckBox* CheckBox_UserHeaderB;
    QCheckBox* CheckBox_PeripheralBoardA;
    QCheckBox* CheckBox_PeripheralBoardB;
    QCheckBox* CheckBox_PeripheralBoardC;
    QGroupBox* GroupBox_AutoBoot;
    QLabel* Label_AutoBoot;
    QRadioButton* RadioButton_BootNone;
    QRadioButton* RadioButton_BootSerialFlash;
    QRadioButton* RadioButton_BootSDCard;
    QRadioButton* RadioButton_BootFPGAFlash;
    QButtonGroup* BootSources;
    QGroupBox* GroupBox_RealTimeClock;
    QLabel* Label_Time;
    QLineEdit* Edit_Status;
    QLineEdit* Edit_Control;
    TXPBitBtn* Button_ReadTime;
    TXPBitBtn* Button_SetToHostTime;
    TXPBitBtn* Button_ReadStatusControl;
    TXPBitBtn* Button_WriteControl;
    QGroupBox* GroupBox_USB;
    QLabel* Label_USB;
    QCheckBox* CheckBox_MassStorage;
    TXPBitBtn* Button_OK;
    TXPBitBtn* Button_Cancel;

protected:
    void DoShow() override;

private:
    std::array<QCheckBox*, 5> ConnectionBoxes() const;
    // Runs a clock action; a failure is shown, not swallowed.
    template <class F> void ClockAction(F&& Action);

    TTessacommController& FController;
    std::unique_ptr<IBoardRealTimeClock> FOwnedClock;
    IBoardRealTimeClock* FClock;
    TBoardClock FBoardClock = TBoardClock::Steady();
};

} // namespace benchware
