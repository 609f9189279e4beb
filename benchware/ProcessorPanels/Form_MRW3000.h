// The controller panel of the MRW3000 core: the instruction at the PC with its disassembly;
// Continue first steps off the instruction the core stands on.
#pragma once

#include "benchware/ProcessorPanels/Form_ProcessorController.h"

namespace benchware {

class TMRW3000_ControllerForm : public TProcessorControllerForm {
public:
    static const TProcessorControllerLook cLook;
    explicit TMRW3000_ControllerForm(IKorvoDevice* ADevice, QWidget* AParent = nullptr)
        : TProcessorControllerForm(cLook, ADevice, nullptr, false, AParent) {}
};

// The panel for ADevice, its caption naming the device's JTAG index.
std::unique_ptr<TInstrumentForm> CreateMRW3000ControllerForm(IKorvoDevice* ADevice);

} // namespace benchware
