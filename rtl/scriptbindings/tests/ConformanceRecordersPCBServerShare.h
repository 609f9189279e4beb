// One share of the PCB editor's recording fakes; each ConformanceRecordersPCBServer<Part>.cpp
// instantiates its own.
#pragma once

#include "rtl/scriptbindings/tests/ConformanceRecorders.h"

#include "rtl/idl/PCBServerInterfacesRecorders.h"

template <int Part> conformance::TRecorders conformance::PCBServerRecorderShare() {
    return RecorderEntries_PCBServerInterfaces<Part, PCBServerRecorderParts>();
}
