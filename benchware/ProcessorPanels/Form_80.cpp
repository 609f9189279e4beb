/*
 * Supplies the settings that turn the shared controller form into the 8-bit MRW-80 panel, and the
 * factory that builds and captions it.
 */
#include "benchware/ProcessorPanels/Form_80.h"

namespace benchware {

// Polling true adds the tick box and makes timer ticks skip while a refresh is running.
const TProcessorControllerLook TMrw80Form::cLook = {
    "Mrw80Form",
    "MRW-80 Controller",
    "MRW-80 Korvo Processor Controller",
    /*Polling*/ true,
    /*Wide*/ false,
    nullptr,
    "F :",
    "F",
    "A :",
    "A",
    "Label_Edit_A",
    /*ResetFromDevice*/ false,
    /*StepBeforeContinue*/ false,
    /*FullWidthRegisters*/ false,
    /*ReportRefreshFailures*/ false,
    /*PinsPanel*/ false,
};

std::unique_ptr<TInstrumentForm> CreateMrw80Form(IKorvoDevice* ADevice) {
    return WithJTagIndexCaption(std::make_unique<TMrw80Form>(ADevice), ADevice);
}

} // namespace benchware
