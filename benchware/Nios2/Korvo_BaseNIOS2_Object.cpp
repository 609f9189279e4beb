/*
 * Supplies the identity and register names of a Nios II core and the bookkeeping for nested device
 * access. The Kind given to the constructor picks both the processor code and the device name.
 * Only the first begin and the matching last end reach the base class, while calls in between just
 * move the counter.
 */
#include "benchware/Nios2/Korvo_BaseNIOS2_Object.h"

#include "benchware/ProcessorPanels/Form_NIOS2.h"

namespace benchware {

namespace {

// Processor-information codes of the three cores.
constexpr uint8_t cKind_NiosII_e = 68;
constexpr uint8_t cKind_NiosII_f = 69;
constexpr uint8_t cKind_NiosII_s = 70;

uint8_t ProcessorKindOf(int32_t Kind) {
    return Kind == 1 ? cKind_NiosII_f : Kind == 2 ? cKind_NiosII_s : cKind_NiosII_e;
}

// The entries follow the register indices from 24 on, so index 32 finds "PC" at position 8. The 15
// entries plus the 24 plain names have to add up to cRegisterCount.
constexpr const char* cNamedRegisters[] = {"R24/et",       "R25/bt",        "R26/gp",       "R27/sp",
                                           "R28/fp",       "R29/ea",        "R30/ba",       "R31/ra",
                                           "PC",           "CTL0/status",   "CTL1/estatus", "CTL2/bstatus",
                                           "CTL3/ienable", "CTL4/ipending", "CTL5/cpuid"};

} // namespace

TKorvo_Nios2_Base::TKorvo_Nios2_Base(int32_t Kind)
    : TKorvoProcessorDriver(ProcessorKindOf(Kind), cProcessorClass_Soft)
    , FDeviceName(Kind == 1   ? QStringLiteral("NiosIIf")
                  : Kind == 2 ? QStringLiteral("NiosIIs")
                              : QStringLiteral("NiosIIe")) {}

void TKorvo_Nios2_Base::BeginDeviceAccess() {
    // The counter rises only after the base call, so a begin that throws leaves the depth at 0.
    if (FAccessDepth == 0) TKorvoProcessorDriver::BeginDeviceAccess();
    ++FAccessDepth;
}

void TKorvo_Nios2_Base::EndDeviceAccess() {
    // An end without a begin is ignored and cannot drive the depth below zero.
    if (FAccessDepth <= 0) return;
    if (--FAccessDepth == 0) TKorvoProcessorDriver::EndDeviceAccess();
}

std::unique_ptr<TInstrumentForm> TKorvo_Nios2_Base::CreateInstrumentForm() {
    return CreateNios2ControllerForm(GetKorvoDevice().Get());
}

LongBool TKorvo_Nios2_Base::Supports(char* Action) {
    return TKorvoProcessorDriver::Supports(Action) || IsProcessorDebugAction(Action) ? -1 : 0;
}

QString TKorvo_Nios2_Base::GetProcessorRegisterName(int32_t RegisterIndex) {
    if (RegisterIndex < 0 || RegisterIndex >= cRegisterCount) return QString();
    if (RegisterIndex < 24) return u'R' + QString::number(RegisterIndex);
    return QLatin1String(cNamedRegisters[RegisterIndex - 24]);
}

QString TKorvo_Nios2_Base::GetProcessorRegisterShortName(int32_t RegisterIndex) {
    if (RegisterIndex < 0 || RegisterIndex >= cRegisterCount) return QString();
    if (RegisterIndex < 32) return u'R' + QString::number(RegisterIndex);
    if (RegisterIndex == cRegister_PC) return QStringLiteral("PC");
    // Index 33 is CTL0 and the last index, 38, is CTL5.
    return QStringLiteral("CTL") + QString::number(RegisterIndex - 33);
}

void TKorvo_Nios2_Base::RunSteps(int32_t StepCount) {
    const TChannelBracket channel(*this);
    for (int32_t step = 0; step < StepCount; ++step)
        SingleStepProcessor();
}

} // namespace benchware
