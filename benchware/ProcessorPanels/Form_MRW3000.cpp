/*
 * Supplies the settings that turn the shared controller form into the 32-bit MRW3000 panel, and
 * the factory that builds and captions it.
 */
#include "benchware/ProcessorPanels/Form_MRW3000.h"

namespace benchware {

// The five nulls are the 8-bit texts, unread while Wide is true. LittleEndianInstruction keeps its
// default, false.
const TProcessorControllerLook TMRW3000_ControllerForm::cLook = {
    "MRW3000_ControllerForm",
    "MRW3000 Controller",
    "MRW-3000 LowRISC Processor Controller",
    /*Polling*/ true,
    /*Wide*/ true,
    "MRW3000",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    /*ResetFromDevice*/ false,
    /*StepBeforeContinue*/ true,
    /*FullWidthRegisters*/ true,
    /*ReportRefreshFailures*/ true,
    /*PinsPanel*/ false,
};

std::unique_ptr<TInstrumentForm> CreateMRW3000ControllerForm(IKorvoDevice* ADevice) {
    return WithJTagIndexCaption(std::make_unique<TMRW3000_ControllerForm>(ADevice), ADevice);
}

} // namespace benchware
