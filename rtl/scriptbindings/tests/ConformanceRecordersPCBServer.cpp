#include "rtl/scriptbindings/tests/ConformanceRecorders.h"

#include "rtl/idl/PCBServerInterfacesStubs.h"

conformance::TRecorders conformance::PCBServerRecorders() {
    return RecorderEntries_PCBServerInterfaces();
}
