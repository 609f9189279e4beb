/*
 * Names the core's registers, maps them to debug port numbers and counts nested device accesses,
 * so that a bracket opened inside another does not reach the parent driver again.
 */
#include "benchware/MicroBlaze/Korvo_BaseMicroBlaze_Object.h"

#include "benchware/ProcessorPanels/Form_MicroBlaze.h"

namespace benchware {

TKorvo_Microblaze_Base::TKorvo_Microblaze_Base()
    : TKorvoProcessorDriver(cProcessorKind, cProcessorClass_Soft) {}

void TKorvo_Microblaze_Base::BeginDeviceAccess() {
    // The depth rises after the parent's begin, so a begin that throws leaves it at 0.
    if (FAccessDepth == 0) TKorvoProcessorDriver::BeginDeviceAccess();
    ++FAccessDepth;
}

void TKorvo_Microblaze_Base::EndDeviceAccess() {
    // A surplus end is ignored and cannot drive the depth negative.
    if (FAccessDepth <= 0) return;
    if (--FAccessDepth == 0) TKorvoProcessorDriver::EndDeviceAccess();
}

std::unique_ptr<TInstrumentForm> TKorvo_Microblaze_Base::CreateInstrumentForm() {
    return CreateMicroBlazeControllerForm(GetKorvoDevice().Get());
}

LongBool TKorvo_Microblaze_Base::Supports(char* Action) {
    return TKorvoProcessorDriver::Supports(Action) || IsProcessorDebugAction(Action) ? -1 : 0;
}

QString TKorvo_Microblaze_Base::GetProcessorRegisterName(int32_t RegisterIndex) {
    if (RegisterIndex < 0 || RegisterIndex >= cRegisterCount) return QString();
    if (RegisterIndex < 32) return u'R' + QString::number(RegisterIndex);
    static const char* const cSpecial[] = {"PC", "MSR", "EAR", "ESR"};
    return QLatin1String(cSpecial[RegisterIndex - 32]);
}

int32_t TKorvo_Microblaze_Base::DebugRegisterOf(int32_t RegisterIndex) {
    // R1 to R31 and the PC (32) keep their number and the MSR goes from 33 to 64; R0, EAR and ESR
    // get -1.
    if (RegisterIndex >= 1 && RegisterIndex <= 32) return RegisterIndex;
    if (RegisterIndex == 33) return 64;
    return -1;
}

void TKorvo_Microblaze_Base::RunSteps(int32_t StepCount) {
    const TChannelBracket channel(*this);
    for (int32_t step = 0; step < StepCount; ++step)
        SingleStepProcessor();
}

} // namespace benchware
