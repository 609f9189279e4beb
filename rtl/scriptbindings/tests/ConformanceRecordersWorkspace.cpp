#include "rtl/scriptbindings/tests/ConformanceRecorders.h"

#include "rtl/idl/WorkspaceInterfacesStubs.h"

conformance::TRecorders conformance::WorkspaceRecorders() {
    return RecorderEntries_WorkspaceInterfaces();
}
