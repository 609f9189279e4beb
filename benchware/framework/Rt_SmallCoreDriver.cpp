#include "benchware/framework/Rt_SmallCoreDriver.h"

#include "rtl/device/Rt_KorvoDevices.h"

namespace benchware {

bool SmallCoreSupports(TKorvoProcessorDriver& Driver, char* Action) {
    // Category texts and the empty action read as eKorvoAction_None: the processor driver
    // knows which categories a core belongs to.
    if (GetKorvoActionFromParameters(Action ? Action : "") == eKorvoAction_None)
        return Driver.TKorvoProcessorDriver::Supports(Action) != 0;
    return IsProcessorDebugAction(Action);
}

} // namespace benchware
