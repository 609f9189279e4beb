#include "benchware/ARM7/Discrete_Generic_ARM7_Driver.h"

#include "rtl/device/Rt_KorvoDevices.h"

namespace benchware {

bool NamesArmToolchain(const char* Action) {
    return GetToolchainNameFromParameters(Action ? Action : "")
               .compare(QStringLiteral("Borvale ARM"), Qt::CaseInsensitive) == 0;
}

TGenericARM7::TGenericARM7(uint32_t AIdCode)
    : IdCode(AIdCode) {}

LongBool TGenericARM7::Supports(char* Action) {
    return NamesArmToolchain(Action) ? -1 : TARM_BaseDriver::Supports(Action);
}

} // namespace benchware
