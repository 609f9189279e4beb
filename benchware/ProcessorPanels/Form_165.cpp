/*
 * Supplies the settings that turn the shared controller form into the 8-bit MRW-165 panel, and the
 * factory that builds and captions it.
 */
#include "benchware/ProcessorPanels/Form_165.h"

namespace benchware {

// Wide false selects the two named registers, so the null disassembler is never consulted.
const TProcessorControllerLook TMrw165Form::cLook = {
    "Mrw165Form",
    "MRW-165 Controller",
    "MRW-165 Korvo Processor Controller",
    /*Polling*/ false,
    /*Wide*/ false,
    nullptr,
    "Status :",
    "Status",
    "W :",
    "W",
    "Label_Edit_W",
    /*ResetFromDevice*/ false,
    /*StepBeforeContinue*/ false,
    /*FullWidthRegisters*/ false,
    /*ReportRefreshFailures*/ false,
    /*PinsPanel*/ false,
};

std::unique_ptr<TInstrumentForm> CreateMrw165Form(IKorvoDevice* ADevice) {
    return WithJTagIndexCaption(std::make_unique<TMrw165Form>(ADevice), ADevice);
}

} // namespace benchware
