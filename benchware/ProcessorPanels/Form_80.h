// The controller panel of the MRW80 core: the flags F and the accumulator A, polled while
// its Polling box is ticked.
#pragma once

#include "benchware/ProcessorPanels/Form_ProcessorController.h"

namespace benchware {

class TMrw80Form : public TProcessorControllerForm {
public:
    static const TProcessorControllerLook cLook;
    explicit TMrw80Form(IKorvoDevice* ADevice, QWidget* AParent = nullptr)
        : TProcessorControllerForm(cLook, ADevice, nullptr, false, AParent) {}
};

// The panel for ADevice, its caption naming the device's JTAG index.
std::unique_ptr<TInstrumentForm> CreateMrw80Form(IKorvoDevice* ADevice);

} // namespace benchware
