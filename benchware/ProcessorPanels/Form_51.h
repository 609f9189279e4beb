// The controller panel of the MRW51 and MRW52 cores: PSW and the accumulator A; it
// refreshes whenever it is visible.
#pragma once

#include "benchware/ProcessorPanels/Form_ProcessorController.h"

namespace benchware {

class TMrw51Form : public TProcessorControllerForm {
public:
    static const TProcessorControllerLook cLook;
    explicit TMrw51Form(IKorvoDevice* ADevice, QWidget* AParent = nullptr)
        : TProcessorControllerForm(cLook, ADevice, nullptr, false, AParent) {}
};

// The panel for ADevice, its caption naming the device's JTAG index.
std::unique_ptr<TInstrumentForm> CreateMrw51Form(IKorvoDevice* ADevice);

} // namespace benchware
