// Generated from GoldenTypes.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenTypes.h"

HRESULT IGoldenBase_InternalImpl::Raw_GetName(QString* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = GetName(); }, Result);
}

HRESULT IGoldenBase_InternalImpl::Raw_SetMode(TGoldenMode Mode) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { SetMode(Mode); });
}
