/*
 * Passes on, unchanged, the recorder list that the SchServer interfaces header defines.
 */
#include "rtl/scriptbindings/tests/ConformanceRecorders.h"

#include "rtl/idl/SchServerInterfacesRecorders.h"

conformance::TRecorders conformance::SchServerRecorders() {
    return RecorderEntries_SchServerInterfaces();
}
