// The frequency generator's rack panel: preset buttons in hertz, kilohertz and megahertz,
// a menu of serial baud rates and a dialog for any other frequency; the panel synthesizes
// the request, shows the frequency produced, its deviation and the time base, runs and
// pauses the output, and offers a strip of register diagnostics below the rack area.
#pragma once

#include <QLineEdit>
#include <QMenu>

#include "benchware/framework/Rt_RackInstrument.h"

class TInstrumentBackgroundPanel;
class TInstrumentCheckBox;

namespace benchware {

class TFrequencyGeneratorForm : public TRackInstrumentForm {
public:
    explicit TFrequencyGeneratorForm(IKorvoDevice* ADevice, QWidget* AParent = nullptr);

    void AttachDevice(IKorvoDevice* ADevice) override;
    void UpdateDisplay() override { RefreshFromDevice(false); }
    int32_t GetInstrumentHeight() override;
    void SetMouseDownHandler(TPanelMouseDown Handler) override;

    // ---- Register operations ----
    // Register 1 into Config (bit 14 dropped), and Config back (bit 14 clear).
    void ReadConfiguration();
    void WriteConfiguration();
    // The output frequency the registers give; 0 when there is no reading.
    int32_t GetDeviceFrequency();
    // Synthesizes F hertz: keeps reset, pause and inversion as the hardware has them and
    // writes register 1, then register 0. A request that rounds to 0 Hz or lies beyond
    // the 32-bit range is refused (EFrequencyRequestError) and nothing changes.
    void SetRequestedFrequency(double F);
    void SetPaused(bool Value);
    bool IsPaused();

    // ---- Display ----
    void ShowActualFrequency();
    void ShowFrequencyError();
    void ShowTimeBase();
    void UpdateRunState();
    void RefreshFromDevice(bool TakeAsRequested);

    // ---- Events ----
    void FormShow();
    // Tag in hertz; Ctrl and Shift together ×10, Shift ×4, Ctrl ×2.
    void Event_RequestFrequency(int32_t Tag, bool Ctrl, bool Shift);
    void Button_SetTimeBaseClick();
    void Button_BaudRatesMouseUp();
    void Button_OtherFrequencyClick();
    void Button_RunClick();
    void CheckBox_InvertClick();
    void CheckBox_ConfigBitClick(int32_t Tag, bool Checked);
    void Button_ReadConfigurationClick();
    void Button_ReadDivisorClick();
    void Button_WriteDivisorClick();

    // ---- State ----
    int32_t TimeBaseFrequency = 50'000'000;
    double RequestedFrequency = 1'000'000;
    double ActualFrequency = 1'000'000;
    bool Require5050 = true;
    bool InvertOutput = false;
    // The panel's copy of the control word.
    uint16_t Config = 0;
    // The user's last request at this place (PlaceKey) is taken once, at the first show.
    bool FShownBefore = false;

    TInstrumentBackgroundPanel* Panel_Main;
    QWidget* Panel_Debug;
    QMenu* PopupMenu_BaudRates;
    QLineEdit* Edit_Divisor;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    // Runs a request from a control; a refused one shows its message.
    void Request(double F);
    TInstrumentCheckBox* ConfigCheckBox(int32_t Tag) const;

    bool FUpdatingChecks = false;
};

std::unique_ptr<TInstrumentForm> CreateFrequencyGeneratorForm(IKorvoDevice* ADevice);

// The control-word bit behind a diagnostics check box's Tag (0 for Tag 14).
uint16_t ConfigBitOfTag(int32_t Tag);

} // namespace benchware
