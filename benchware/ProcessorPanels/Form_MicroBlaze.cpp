/*
 * Supplies the settings that turn the shared controller form into the MicroBlaze panel, and the
 * factory that builds and captions it.
 */
#include "benchware/ProcessorPanels/Form_MicroBlaze.h"

namespace benchware {

// The null disassembler leaves the assembler text blank. With ResetFromDevice false, the Reset
// lamp is worked out from status and PC.
const TProcessorControllerLook TMicroBlaze_ControllerForm::cLook = {
    "MicroBlaze_ControllerForm",
    "MicroBlaze Controller",
    "MicroBlaze Processor Controller",
    /*Polling*/ true,
    /*Wide*/ true,
    /*Disassembler*/ nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    /*ResetFromDevice*/ false,
    /*StepBeforeContinue*/ true,
    /*FullWidthRegisters*/ true,
    /*ReportRefreshFailures*/ false,
    /*PinsPanel*/ false,
};

std::unique_ptr<TInstrumentForm> CreateMicroBlazeControllerForm(IKorvoDevice* ADevice) {
    return WithJTagIndexCaption(std::make_unique<TMicroBlaze_ControllerForm>(ADevice), ADevice);
}

} // namespace benchware
