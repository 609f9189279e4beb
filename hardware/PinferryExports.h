// The export of the parallel-port library Pinferry.so, which the JTAG library and the
// devices view load by file name. Both sides compile against this type; the export lets
// no exception out.
#pragma once

#include "rtl/idl/PinferryInterfaces.h"

extern "C" {
// The one manager of the process (not reference counted: it lives as long as the module).
using TPinferry_GetPinferry = HRESULT (*)(IPinferry** Manager) noexcept;
}

namespace hardware {
constexpr const char* PinferryModuleName = "Pinferry.so";
}
