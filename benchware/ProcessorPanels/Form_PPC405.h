// The controller panel of the PowerPC 405 core: the instruction at the PC with its
// disassembly, the Reset lamp from the core itself, and the pin-states panel of the
// processor's JTAG device behind the "JTAG Viewer Panel" button.
#pragma once

#include "benchware/ProcessorPanels/Form_ProcessorController.h"

namespace benchware {

class TPPC405_ControllerForm : public TProcessorControllerForm {
public:
    static const TProcessorControllerLook cLook;
    TPPC405_ControllerForm(IKorvoDevice* ADevice, bool AShowPins,
                           const InterfacePtr<IJTagDevice>& AJTagDevice, QWidget* AParent = nullptr)
        : TProcessorControllerForm(cLook, ADevice, AJTagDevice, AShowPins, AParent) {}
};

// The panel for ADevice, its caption naming the device's JTAG index; with AShowPins the
// pins panel of AJTagDevice is made and its button shown.
std::unique_ptr<TInstrumentForm> CreatePPC405ControllerForm(IKorvoDevice* ADevice, bool AShowPins,
                                                            const InterfacePtr<IJTagDevice>& AJTagDevice);

} // namespace benchware
