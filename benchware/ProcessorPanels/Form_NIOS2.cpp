/*
 * Supplies the settings that turn the shared controller form into the Nios II panel, and the
 * factory that builds and captions it.
 */
#include "benchware/ProcessorPanels/Form_NIOS2.h"

namespace benchware {

// Program bytes 78 56 34 12 (hex) show as 0x12345678 because LittleEndianInstruction is true. The
// Reset lamp asks the device itself.
const TProcessorControllerLook TNios2_ControllerForm::cLook = {
    "Nios2_ControllerForm",
    "MicroBlaze Controller",
    "NiosII Processor Controller",
    /*Polling*/ true,
    /*Wide*/ true,
    /*Disassembler*/ "NIOS2",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    /*ResetFromDevice*/ true,
    /*StepBeforeContinue*/ true,
    /*FullWidthRegisters*/ true,
    /*ReportRefreshFailures*/ false,
    /*PinsPanel*/ false,
    /*LittleEndianInstruction*/ true,
};

std::unique_ptr<TInstrumentForm> CreateNios2ControllerForm(IKorvoDevice* ADevice) {
    return WithJTagIndexCaption(std::make_unique<TNios2_ControllerForm>(ADevice), ADevice);
}

} // namespace benchware
