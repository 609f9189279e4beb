#include "benchware/ARM9/Discrete_Generic_ARM920T_Driver.h"

#include "rtl/device/Rt_KorvoDevices.h"

namespace benchware {

LongBool TARM_Generic_920T::Supports(char* Action) {
    // Every ARM core is built with the ARM tool chain ("ToolchainName", any letter case).
    if (GetToolchainNameFromParameters(Action ? Action : "")
            .compare(QStringLiteral("Borvale ARM"), Qt::CaseInsensitive) == 0)
        return -1;
    return TARM920T::Supports(Action);
}

} // namespace benchware
