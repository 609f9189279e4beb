// Generated from GoldenHandles.idl by tools/idlgen; do not edit.
#include "rtl/idl/GoldenHandles.h"

template <class TBase_> HRESULT IGoldenCanvasImplSlots<TBase_>::Raw_Paint(HDC DC, int32_t Width, HBITMAP* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = this->Paint(DC, Width); }, Result);
}

template <class TBase_> HRESULT IGoldenCanvasImplSlots<TBase_>::Raw_Address(void** Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = this->Address(); }, Result);
}

template <class TBase_> HRESULT IGoldenCanvasImplSlots<TBase_>::Raw_Place(void** Target) noexcept {
    if (!Target) return E_POINTER;
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { this->Place(*Target); });
}

template <class TBase_> HRESULT IGoldenCanvasImplSlots<TBase_>::Raw_Describe(char* Buffer, int32_t* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = this->Describe(Buffer); }, Result);
}

template <class TBase_> HRESULT IGoldenCanvasChildImplSlots<TBase_>::Raw_Clear() noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { this->Clear(); });
}

template class IGoldenCanvasImplSlots<IGoldenCanvasChild>;
template class IGoldenCanvasChildImplSlots<IGoldenCanvasImplSlots<IGoldenCanvasChild>>;
