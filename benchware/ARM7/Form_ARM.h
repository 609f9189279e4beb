// The rack panel of the ARM7 debug driver: the processor controller panel with LC beside
// PC and SP, the instruction at LC in the core's byte order and state (ARM or Thumb), and
// the pin-states panel of the processor's JTAG device when it has boundary cells. It
// reaches the core only through the device record.
#pragma once

#include "benchware/ProcessorPanels/Form_ProcessorController.h"

namespace benchware {

class TARM_ControllerForm : public TProcessorControllerForm {
public:
    static const TProcessorControllerLook cLook;

    TARM_ControllerForm(IKorvoDevice* ADevice, const InterfacePtr<IJTagDevice>& AJTagDevice,
                        QWidget* AParent = nullptr);
    // WithLC: the LC field beside PC and SP, and the instruction at the address it shows;
    // without it the instruction at the PC.
    TARM_ControllerForm(IKorvoDevice* ADevice, const InterfacePtr<IJTagDevice>& AJTagDevice, bool WithLC,
                        QWidget* AParent = nullptr);

    void Refresh() override;

    TInstrumentLabel* Label_Edit_LC = nullptr;

protected:
    void ClearValues() override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void ShowArmInstruction(uint32_t Address);

    bool FWithLC = true;
};

} // namespace benchware
