// The controller panel of the MicroBlaze core: the word at the PC, first byte most
// significant, without disassembly; paused at PC 0 is the reset state; Continue first
// steps off the instruction the core stands on.
#pragma once

#include "benchware/ProcessorPanels/Form_ProcessorController.h"

namespace benchware {

class TMicroBlaze_ControllerForm : public TProcessorControllerForm {
public:
    static const TProcessorControllerLook cLook;
    explicit TMicroBlaze_ControllerForm(IKorvoDevice* ADevice, QWidget* AParent = nullptr)
        : TProcessorControllerForm(cLook, ADevice, nullptr, false, AParent) {}
};

// The panel for ADevice, its caption naming the device's JTAG index.
std::unique_ptr<TInstrumentForm> CreateMicroBlazeControllerForm(IKorvoDevice* ADevice);

} // namespace benchware
