// Generated from GoldenHandles.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenHandles.h"

HRESULT IGoldenCanvasChildImpl::Raw_Paint(HDC DC, int32_t Width, HBITMAP* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = Paint(DC, Width); }, Result);
}

HRESULT IGoldenCanvasChildImpl::Raw_Address(void** Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = Address(); }, Result);
}

HRESULT IGoldenCanvasChildImpl::Raw_Place(void** Target) noexcept {
    if (!Target) return E_POINTER;
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { Place(*Target); });
}

HRESULT IGoldenCanvasChildImpl::Raw_Describe(char* Buffer, int32_t* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = Describe(Buffer); }, Result);
}

HRESULT IGoldenCanvasChildImpl::Raw_Clear() noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { Clear(); });
}
