/*
 * Passes on, unchanged, the recorder list that the Workspace interfaces header defines.
 */
#include "rtl/scriptbindings/tests/ConformanceRecorders.h"

#include "rtl/idl/WorkspaceInterfacesRecorders.h"

conformance::TRecorders conformance::WorkspaceRecorders() {
    return RecorderEntries_WorkspaceInterfaces();
}
