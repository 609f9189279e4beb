#include "rtl/scriptbindings/tests/ConformanceRecorders.h"

#include "rtl/idl/KorvoDeviceInterfacesStubs.h"

conformance::TRecorders conformance::KorvoDeviceRecorders() {
    return RecorderEntries_KorvoDeviceInterfaces();
}
