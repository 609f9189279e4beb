// The controller panel of the Nios II cores: the word at the PC, first byte least
// significant, with its disassembly; Continue first steps off the instruction the core
// stands on.
#pragma once

#include "benchware/ProcessorPanels/Form_ProcessorController.h"

namespace benchware {

class TNios2_ControllerForm : public TProcessorControllerForm {
public:
    static const TProcessorControllerLook cLook;
    explicit TNios2_ControllerForm(IKorvoDevice* ADevice, QWidget* AParent = nullptr)
        : TProcessorControllerForm(cLook, ADevice, nullptr, false, AParent) {}
};

// The panel for ADevice, its caption naming the device's JTAG index.
std::unique_ptr<TInstrumentForm> CreateNios2ControllerForm(IKorvoDevice* ADevice);

} // namespace benchware
