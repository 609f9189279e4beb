// Generated from GoldenHandles.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenHandles.h"

HRESULT IGoldenPaletteImpl::Raw_Count(int32_t* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = Count(); }, Result);
}
