// What the board panels share: the board's FPGA clock (eighteen preset buttons, "Other
// Frequency", "Clock Control Options" and the frequency display), the once-a-second
// refresh of the shown frequency from the controller's "SPI-Clock" register, and the
// board's plug-in texts. The refresh is asked for by the host's timer and done at the
// next Korvo notification, so that it never runs inside another access of the panel.
#pragma once

#include <cstdint>
#include <functional>

#include "benchware/framework/Rt_RackInstrument.h"

class TInstrumentBackgroundPanel;
class TInstrumentButton;
class TInstrumentCaption;
class TInstrumentLabel;
class TInstrumentPanel;

namespace benchware {

class TTessacommController;

// The board dialogs that live in their own units: a panel's button for one of them is
// enabled only when it is set. They start as the real dialogs, run modally; a test may
// put its own in their place and put DefaultBoardPanelDialogs() back afterwards.
struct TBoardPanelDialogs {
    std::function<void(TTessacommController&, uint8_t Address)> FlashMemory;
    std::function<void(TTessacommController&)> FirmwareOptions;
    std::function<void(TTessacommController&)> ClockCalculator;
    // The highest address of the flash at an SPI address; -1 when it is not known.
    std::function<int64_t(TTessacommController&, uint8_t Address)> FlashHighestAddress;
};
TBoardPanelDialogs& BoardPanelDialogs();
// The flash memory controller, firmware options and clock calculator dialogs, and the
// flash size read from the chip.
TBoardPanelDialogs DefaultBoardPanelDialogs();

// The value of Name in the controller's parameter string, empty when missing.
QString BoardParameter(TTessacommController& Controller, const QString& Text, const QString& Name);

class TTessaplexBoardForm : public TRackInstrumentForm {
public:
    TTessaplexBoardForm(IKorvoDevice* ADevice, TTessacommController& Controller, const QString& Title,
                        int32_t PanelHeight, QWidget* AParent = nullptr);
    ~TTessaplexBoardForm() override;

    int32_t GetInstrumentHeight() override;
    void SetMouseDownHandler(TPanelMouseDown Handler) override;
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;

    void HandleTimerEvent(uint32_t HandlerId);
    virtual void RefreshPanel();
    void RequestFrequency(double F);
    // A preset's frequency with the keys held: Ctrl and Shift x10, Shift x4, Ctrl x2.
    void Event_RequestFrequency(TInstrumentButton* Button, Qt::KeyboardModifiers Modifiers);
    void Button_OtherFrequencyClick();
    void Button_ClockControlClick();
    void Button_BoardIdClick();
    void ShowFrequency();
    void HideFrequencyError();
    TTessacommController& Controller() { return FController; }
    bool RefreshPending() const { return FRefreshPending; }

    double ReferenceFrequency = 20'000'000;
    double RequestedFrequency = 20'000'000;
    double ActualFrequency = 20'000'000;

    TInstrumentBackgroundPanel* Panel_Main;
    TInstrumentLabel* Label_ActualFrequency;
    TInstrumentLabel* Label_ActualFrequencyError;
    TInstrumentLabel* Label_ActualFrequencyUnits;

protected:
    // The kinds whose "SPI-Clock" register reads the clock word back.
    virtual bool ReadsBackClock();
    // The clock section's controls, from (Left, Top).
    void BuildClockSection(int32_t Left, int32_t Top);
    TInstrumentCaption* MakeCaption(const char* Name, const QString& Caption, QRect Bounds);
    // Disabled when the dialog behind it is not available.
    void EnableFor(TInstrumentButton* Button, bool Available);
    void ShowFrequencyError(const QString& Text);
    void showEvent(QShowEvent* Event) override;
    virtual void FormShow() { RefreshPanel(); }
    void closeEvent(QCloseEvent* Event) override;

private:
    class TTimerHandler;
    TTessacommController& FController;
    InterfacePtr<TTimerHandler> FTimerHandler;
    uint32_t FTimerHandle = 0;
    bool FRefreshPending = false;
    bool FRefreshing = false;
};

} // namespace benchware
