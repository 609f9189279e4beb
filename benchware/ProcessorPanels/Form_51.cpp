/*
 * Supplies the settings that turn the shared controller form into the 8-bit MRW-51/52 panel, and
 * the factory that builds and captions it.
 */
#include "benchware/ProcessorPanels/Form_51.h"

namespace benchware {

// PSW and A are looked up by register name, ignoring case; their captions are display text only.
const TProcessorControllerLook TMrw51Form::cLook = {
    "Mrw51Form",
    "MRW-51 Controller",
    "MRW-51/52 Korvo Processor Controller",
    /*Polling*/ false,
    /*Wide*/ false,
    nullptr,
    "PSW :",
    "PSW",
    "A :",
    "A",
    "Label_Edit_A",
    /*ResetFromDevice*/ false,
    /*StepBeforeContinue*/ false,
    /*FullWidthRegisters*/ false,
    /*ReportRefreshFailures*/ false,
    /*PinsPanel*/ false,
};

std::unique_ptr<TInstrumentForm> CreateMrw51Form(IKorvoDevice* ADevice) {
    return WithJTagIndexCaption(std::make_unique<TMrw51Form>(ADevice), ADevice);
}

} // namespace benchware
