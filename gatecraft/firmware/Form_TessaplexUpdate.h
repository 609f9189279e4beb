// The dialog "Automatic Firmware Update": a side bar with the step's title and icon, the
// board picture with its power and jumper indicators, the step's text and progress, and
// the buttons the wizard's states drive through the controller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QString>

#include "gatecraft/firmware/AutomaticUpdater.h"
#include "gatecraft/firmware/Manage_FirmwareVersions.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

class IFirmwareBoards;

namespace gatecraft {

class TTessaplexUpdaterForm;

// The progress of the preparation and of the flash download, on the dialog's bar.
class TUpdaterStatusBar : public TInterfacedObject<IPercentCallbackImpl> {
public:
    explicit TUpdaterStatusBar(TTessaplexUpdaterForm* AForm)
        : Form(AForm) {}
    void BeginProgress(const QString& AText, int32_t ATotal) override;
    void EndProgress() override;
    void StepProgressBy(int32_t ACount) override;
    void StepProgress() override;

    TTessaplexUpdaterForm* Form; // cleared when the form goes
    int64_t Done = 0;
    int32_t Shown = 0;
    int32_t Percent = 0;
    int32_t Total = 0;
};

class TTessaplexUpdaterForm : public TFormWithHelp {
public:
    // The firmware stays the caller's; "&Select" changes it. AClock answers monotonic
    // milliseconds (the wizard's own timer when not given).
    TTessaplexUpdaterForm(const QString& ABoardId, TFirmwareVersion* AFirmware, uint32_t APreviousVersion,
                          IFirmwareBoards& ABoards, std::function<int64_t()> AClock = nullptr,
                          QWidget* AOwner = nullptr);
    ~TTessaplexUpdaterForm() override;

    // One heartbeat: the machine makes one step (the timer's event).
    void Timer_HeartbeatTimer();
    void Button_NextClick() { NextClicked = true; }
    void Button_ChooseFirmwareClick();
    void Button_CloseClick();
    // The wizard can always be closed; the result is what Close holds.
    void reject() override;

    // What the controller does on the dialog.
    void SetIcon(int AKind);
    void ShowIndicator(bool APower, bool AOn);
    void HideIndicator();
    void ReloadMainImage();
    QLabel* StatusLabel() const { return Label_Status; }
    QProgressBar* ProgressBar() const { return ProgressBar_Prepare; }
    int32_t CloseResult() const { return FCloseResult; }
    void SetCloseResult(int32_t AResult) { FCloseResult = AResult; }
    TAutomaticUpdater* Machine() const { return FMachine.get(); }

    QString BoardId;
    uint32_t PreviousVersion = 0;
    bool NextClicked = false;
    TFirmwareVersion* Firmware;
    InterfacePtr<TUpdaterStatusBar> StatusBar;
    IFirmwareBoards& Boards;
    std::function<int64_t()> Clock;

    QLabel* Image_Sidebar;
    QLabel* Label_Info;
    QLabel* Image_Indicator;
    QLabel* Image_Icon;
    QLabel* Image_Tessaplex;
    QWidget* Panel_Info;
    QLabel* Label_Status;
    QProgressBar* ProgressBar_Prepare;
    QPushButton* Button_ChooseFirmware;
    QPushButton* Button_Next;
    QPushButton* Button_Close;
    QCheckBox* CheckBox_DiasbleAutoUpdates;
    QTimer* Timer_Heartbeat;

private:
    TFirmwareVersion FOwnFirmware;
    QElapsedTimer FElapsed;
    int32_t FCloseResult = 3; // abort
    std::unique_ptr<TAutomaticUpdater> FMachine;
};

// The wizard's pictures, drawn by the program (names as the dialog asks for them).
QPixmap UpdaterBitmap(const QString& AName);

} // namespace gatecraft
