/*
 * Supplies the settings that turn the shared controller form into the PowerPC 405 panel, and the
 * factory that also passes on the JTAG device for the pins panel.
 */
#include "benchware/ProcessorPanels/Form_PPC405.h"

namespace benchware {

// FullWidthRegisters false formats PC and SP by the width each register reports, not by a fixed 32
// bits.
const TProcessorControllerLook TPPC405_ControllerForm::cLook = {
    "PPC405_ControllerForm",
    "PPC405 Controller",
    "PowerPC PPC-405 RISC MCU Controller",
    /*Polling*/ true,
    /*Wide*/ true,
    "PPC405A",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    /*ResetFromDevice*/ true,
    /*StepBeforeContinue*/ false,
    /*FullWidthRegisters*/ false,
    /*ReportRefreshFailures*/ true,
    /*PinsPanel*/ true,
};

std::unique_ptr<TInstrumentForm> CreatePPC405ControllerForm(IKorvoDevice* ADevice, bool AShowPins,
                                                            const InterfacePtr<IJTagDevice>& AJTagDevice) {
    return WithJTagIndexCaption(std::make_unique<TPPC405_ControllerForm>(ADevice, AShowPins, AJTagDevice),
                                ADevice);
}

} // namespace benchware
