// The controller panel of the MRW165 cores: the Status register and W; it refreshes
// whenever it is visible.
#pragma once

#include "benchware/ProcessorPanels/Form_ProcessorController.h"

namespace benchware {

class TMrw165Form : public TProcessorControllerForm {
public:
    static const TProcessorControllerLook cLook;
    explicit TMrw165Form(IKorvoDevice* ADevice, QWidget* AParent = nullptr)
        : TProcessorControllerForm(cLook, ADevice, nullptr, false, AParent) {}
};

// The panel for ADevice, its caption naming the device's JTAG index.
std::unique_ptr<TInstrumentForm> CreateMrw165Form(IKorvoDevice* ADevice);

} // namespace benchware
