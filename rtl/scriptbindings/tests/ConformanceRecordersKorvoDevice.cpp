/*
 * Passes on, unchanged, the recorder list that the KorvoDevice interfaces header defines.
 */
#include "rtl/scriptbindings/tests/ConformanceRecorders.h"

#include "rtl/idl/KorvoDeviceInterfacesRecorders.h"

conformance::TRecorders conformance::KorvoDeviceRecorders() {
    return RecorderEntries_KorvoDeviceInterfaces();
}
