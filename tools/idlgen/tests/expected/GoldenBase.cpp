// Generated from GoldenBase.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenBase.h"

HRESULT IGoldenBaseImpl::Raw_GetName(QString* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = GetName(); }, Result);
}

HRESULT IGoldenBaseImpl::Raw_SetMode(TGoldenMode Mode) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { SetMode(Mode); });
}
