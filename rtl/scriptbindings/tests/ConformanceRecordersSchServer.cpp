#include "rtl/scriptbindings/tests/ConformanceRecorders.h"

#include "rtl/idl/SchServerInterfacesStubs.h"

conformance::TRecorders conformance::SchServerRecorders() {
    return RecorderEntries_SchServerInterfaces();
}
