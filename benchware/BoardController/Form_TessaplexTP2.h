// The Instrument Rack panel of the TP2 board: fitted plug-in boards, the FPGA clock, the
// flash, board view and firmware dialogs, and the power monitor's totals, which the power
// monitor panel pushes into it.
#pragma once

#include <array>

#include "benchware/BoardController/Form_TessaplexBoard.h"
#include "benchware/BoardController/TP2Interfaces.h"

class TInstrumentCheckBox;

namespace benchware {

class TTessaplexFormTP2 : public TTessaplexBoardForm, public TNonRefCountedObject<ITessaplexFormTP2> {
public:
    TTessaplexFormTP2(IKorvoDevice* ADevice, TTessacommController& Controller, QWidget* AParent = nullptr);

    // ---- ITessaplexFormTP2 ----
    void SetGraphing(bool Value) override;
    void SetPolling(bool Value) override;
    void SetTotalPower(double Watts) override;
    void SetTemperature(double Celsius) override;
    void SetDaughterBoardPower(double Watts) override;
    void SetPeripheralBoardAPower(double Watts) override;
    void SetPeripheralBoardBPower(double Watts) override;
    void SetPeripheralBoardCPower(double Watts) override;

    void UpdatePlugIns();
    void EnablePowerMonitor(bool Value);
    void SyncPowerMonitorState();
    void ShowPowerValues(bool Value);
    void Check_CapturingClick();
    void Check_PollingClick();
    void FormShow() override;
    bool PowerMonitorEnabled() const { return FPowerMonitorEnabled; }
    bool Graphing() const { return FGraphing; }

    // Daughter board, peripheral boards A, B and C.
    std::array<TInstrumentCheckBox*, 4> Check_PlugIn;
    std::array<TInstrumentLabel*, 4> Label_PlugIn;
    std::array<TInstrumentLabel*, 4> Label_Power;
    TInstrumentCheckBox* Check_Polling;
    TInstrumentCheckBox* Check_Capturing;
    TInstrumentButton* Button_Capturing;
    TInstrumentButton* Button_CurrentSensePanel;
    TInstrumentButton* Button_CurrentSenseOptions;
    TInstrumentPanel* Panel_CurrentSense;
    TInstrumentLabel* Label_TotalPower;
    TInstrumentLabel* Label_Temperature;

private:
    void SetPower(TInstrumentLabel* Label, double Watts);
    std::vector<QWidget*> FPowerValueControls;
    bool FPowerMonitorEnabled = false;
    bool FGraphing = false;
};

} // namespace benchware
