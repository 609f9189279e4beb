// The frequency counter's rack panel: two channels side by side, each with its reading,
// unit, mode and run state and buttons for gate period, mode, run, reset and edge
// polarity. The panel keeps the channels' settings and talks to the instrument through
// its three registers; a timer polls the counts while the panel is shown.
#pragma once

#include <QHash>
#include <QTimer>

#include "benchware/framework/Rt_RackInstrument.h"

class TInstrumentBackgroundPanel;
class TInstrumentButton;
class TInstrumentGlyphButton;
class TInstrumentLabel;

namespace benchware {

class TFrequencyCounterForm : public TRackInstrumentForm {
public:
    explicit TFrequencyCounterForm(IKorvoDevice* ADevice, QWidget* AParent = nullptr);

    int32_t GetInstrumentHeight() override;
    void SetMouseDownHandler(TPanelMouseDown Handler) override;

    // ---- Channel protocol ----
    uint32_t GetCounterConfig();
    void SetCounterConfig(uint32_t Value);
    void SetGateFrequencyA(double F) { SetGateFrequency(0, F); }
    void SetGateFrequencyB(double F) { SetGateFrequency(1, F); }
    void ApplyModeA() { ApplyMode(0); }
    void ApplyModeB() { ApplyMode(1); }
    void SetPausedA(bool Value) { SetPaused(0, Value); }
    void SetPausedB(bool Value) { SetPaused(1, Value); }
    bool IsPausedA() { return ConfigBit(0, 0x01); }
    bool IsPausedB() { return ConfigBit(1, 0x01); }
    bool IsInResetA() { return ConfigBit(0, 0x04); }
    bool IsInResetB() { return ConfigBit(1, 0x04); }
    bool GetEdgePolarityA() { return ConfigBit(0, 0x08); }
    bool GetEdgePolarityB() { return ConfigBit(1, 0x08); }
    void ToggleEdgePolarityA() { ToggleEdgePolarity(0); }
    void ToggleEdgePolarityB() { ToggleEdgePolarity(1); }
    void ResetChannelA() { ResetChannel(0); }
    void ResetChannelB() { ResetChannel(1); }
    // Reads both counts and shows them, while the instrument is on its chain.
    void PollCounts();
    static void ShowReading(TInstrumentLabel* ValueLabel, TInstrumentLabel* UnitLabel, uint8_t Mode,
                            uint32_t Count, double Value, TInstrumentLabel* ModeLabel);

    // ---- Display ----
    void ShowReadingA();
    void ShowReadingB();
    void UpdateGateLabelA() { UpdateGateLabel(0); }
    void UpdateGateLabelB() { UpdateGateLabel(1); }
    void UpdateRunState();

    // ---- Events ----
    void FormShow();
    void EventA_RequestGatePeriod(int32_t Milliseconds) { RequestGatePeriod(0, Milliseconds); }
    void EventB_RequestGatePeriod(int32_t Milliseconds) { RequestGatePeriod(1, Milliseconds); }
    void ButtonA_GatingClick() { GatingClick(0); }
    void ButtonB_GatingClick() { GatingClick(1); }
    void ButtonA_ModeClick() { ModeClick(0); }
    void ButtonB_ModeClick() { ModeClick(1); }
    void ButtonA_RunClick() { RunClick(0); }
    void ButtonB_RunClick() { RunClick(1); }
    void ButtonA_ResetClick() { ResetClick(0); }
    void ButtonB_ResetClick() { ResetClick(1); }
    void ButtonA_EdgePolarityClick() { EdgePolarityClick(0); }
    void ButtonB_EdgePolarityClick() { EdgePolarityClick(1); }
    void Button_OptionsClick();
    void Timer_UpdateIntervalTimer();

    // ---- State ----
    double TimeBaseFrequency = 50'000'000;
    double RequestedGateFrequencyA = 2.0;
    double RequestedGateFrequencyB = 2.0;
    double ActualGateFrequencyA = 2.0;
    double ActualGateFrequencyB = 2.0;
    uint32_t CountA = 0;
    uint32_t CountB = 0;
    double ValueA = 0;
    double ValueB = 0;
    uint8_t ModeA = 0;
    uint8_t ModeB = 2;

    TInstrumentBackgroundPanel* Panel_Main;
    QTimer* Timer_UpdateInterval;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    // What one channel's fields and controls are; channel 0 is A, 1 is B.
    struct TChannelRefs {
        double& Requested;
        double& Actual;
        uint32_t& Count;
        double& Value;
        uint8_t& Mode;
    };
    TChannelRefs Channel(int C);
    // Keeps the user's settings for this place once the panel has taken the kept ones.
    void KeepSettings();
    bool FShownBefore = false;
    TInstrumentLabel* ChannelLabel(int C, const char* NameA, const char* NameB);
    // The labels found so far by name: the counts are shown several times a second, and a
    // search walks every control of the panel.
    QHash<const char*, TInstrumentLabel*> FLabelsByName;
    void BuildChannel(int C, int Left);

    bool ConfigBit(int C, uint8_t Bit);
    void SetGateFrequency(int C, double F);
    void ApplyMode(int C);
    void SetPaused(int C, bool Value);
    void ToggleEdgePolarity(int C);
    void ResetChannel(int C);
    void ShowReadingOf(int C);
    void UpdateGateLabel(int C);
    void RequestGatePeriod(int C, int32_t Milliseconds);
    void GatingClick(int C);
    void ModeClick(int C);
    void RunClick(int C);
    void ResetClick(int C);
    void EdgePolarityClick(int C);
};

std::unique_ptr<TInstrumentForm> CreateFrequencyCounterForm(IKorvoDevice* ADevice);

} // namespace benchware
