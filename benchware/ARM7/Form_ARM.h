// The rack panel of the ARM7 debug driver: whether the core runs or sits in reset, its
// PC, SP and LC, the current instruction with its disassembly, the run-control buttons,
// the debugger panel and the pin-states panel of the processor's JTAG device. It reaches
// the core only through the device record.
#pragma once

#include <memory>

#include <QTimer>

#include "benchware/framework/Rt_RackInstrument.h"

class TInstrumentBackgroundPanel;
class TInstrumentButton;
class TInstrumentCheckBox;
class TInstrumentLabel;

namespace benchware {

class TARM_ControllerForm : public TRackInstrumentForm {
public:
    TARM_ControllerForm(IKorvoDevice* ADevice, const InterfacePtr<IJTagDevice>& AJTagDevice,
                        QWidget* AParent = nullptr);
    ~TARM_ControllerForm() override;

    // ---- Rack hooks ----
    void AttachDevice(IKorvoDevice* ADevice) override;
    void ReceiveNotification(const InterfacePtr<INotification>& ANotification) override;
    void SetProjectDetails(const QString& AProjectPath, const QString& ATarget) override;
    void Hidden() override;
    int32_t GetInstrumentHeight() override;
    void SetMouseDownHandler(TPanelMouseDown Handler) override;

    void Refresh();
    void Timer_PollingTimer();
    void CheckBox_PollingClick();
    void Button_ResetClick();
    void Button_PauseClick();
    void Button_ContinueClick();
    void Button_StepClick();
    void Button_KorvoDebuggerClick();
    void Button_ShowPinsPanelClick();

    TInstrumentForm* PinsPanel() const { return FPinsPanel.get(); }
    bool Busy() const { return FBusy; }

    TInstrumentBackgroundPanel* Panel_Main;
    TInstrumentCheckBox* CheckBox_Running;
    TInstrumentCheckBox* CheckBox_Reset;
    TInstrumentCheckBox* CheckBox_Polling;
    TInstrumentButton* Button_ShowPinsPanel;
    TInstrumentLabel* Label_Edit_PC;
    TInstrumentLabel* Label_Edit_SP;
    TInstrumentLabel* Label_Edit_LC;
    TInstrumentLabel* Label_Edit_Instruction;
    TInstrumentLabel* Label_Edit_Assembler;
    QTimer* Timer_Polling;

protected:
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void ClearValues();
    void ShowInstruction(uint32_t Address);

    bool FBusy = false;
    QString FProjectDetails;
    std::unique_ptr<TInstrumentForm> FPinsPanel;
};

} // namespace benchware
