// Generated from GoldenModel.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenModel.h"

HRESULT IGoldenShapeImpl::Raw_GetState_Origin(gold::TGoldenPoint* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = GetState_Origin(); }, Result);
}

HRESULT IGoldenShapeImpl::Raw_SetState_Origin(const gold::TGoldenPoint& AValue) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { SetState_Origin(AValue); });
}

HRESULT IGoldenShapeImpl::Raw_Pick(gold::TGoldenPoint* APoint, const QString& Prompt, bool* Result) noexcept {
    if (!APoint) return E_POINTER;
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = Pick(*APoint, Prompt); }, Result);
}

HRESULT IGoldenShapeImpl::Raw_GetState_Side(gold::TGoldenSide* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = GetState_Side(); }, Result);
}

HRESULT IGoldenHiddenImpl::Raw_GetState_Count(int32_t* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = GetState_Count(); }, Result);
}
