// Generated from Golden.idl by tools/idlgen; do not edit.
#include "rtl/idl/Golden.h"

template <class TBase_> HRESULT IGoldenKeptImplSlots<TBase_>::Raw_GetCount(int32_t* Result) noexcept {
    if (!Result) return E_POINTER;
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = this->GetCount(); });
}

template <class TBase_> HRESULT IGoldenKeptImplSlots<TBase_>::Raw_GetName(QString* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = this->GetName(); }, Result);
}

template <class TBase_> HRESULT IGoldenKeptImplSlots<TBase_>::Raw_Read(int32_t* Value, QString* Text) noexcept {
    if (!Value) return E_POINTER;
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] {
        auto Value_ = *Value;
        this->Read(Value_, *Text);
        *Value = Value_;
    }, Text);
}

template <class TBase_> HRESULT IGoldenKeptChildImplSlots<TBase_>::Raw_GetFlag(bool* Result) noexcept {
    if (!Result) return E_POINTER;
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = this->GetFlag(); });
}

HRESULT IGoldenItemImpl::Raw_GetName(QString* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x80004005u), [&] { *Result = GetName(); }, Result);
}

HRESULT IGoldenItemImpl::Raw_SetMode(TGoldenMode Mode) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x80004005u), [&] { SetMode(Mode); });
}

HRESULT IGoldenItemImpl::Raw_GetCount(int32_t* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x80004005u), [&] { *Result = GetCount(); }, Result);
}

HRESULT IGoldenItemImpl::Raw_GetItem(int32_t Index, IGoldenItem** Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x80004005u), [&] { *Result = GetItem(Index).Detach(); }, Result);
}

HRESULT IGoldenItemImpl::Raw_Exchange(QString* Text, IGoldenItem** Other, TGoldenShape Shape, bool* Result) noexcept {
    if (!Text) return E_POINTER;
    return SafecallInvoke(static_cast<HRESULT>(0x80004005u), [&] {
        InterfacePtr<IGoldenItem> Other_;
        *Result = Exchange(*Text, Other_, Shape);
        *Other = Other_.Detach();
    }, Other, Result);
}

HRESULT IGoldenItemImpl::Raw_Place(const TRect& Bounds, IGoldenBase* Owner) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x80004005u), [&] { Place(Bounds, InterfacePtr<IGoldenBase>(Owner)); });
}

HRESULT IGoldenItemImpl::Raw_Hide(int32_t Value) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x80004005u), [&] { Hide(Value); });
}

HRESULT IGoldenItemImpl::Raw_SetShapes(TGoldenShapes Shapes) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x80004005u), [&] { SetShapes(Shapes); });
}

HRESULT IGoldenKeptImpl::Raw_GetCount(int32_t* Result) noexcept {
    if (!Result) return E_POINTER;
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = GetCount(); });
}

HRESULT IGoldenKeptImpl::Raw_GetName(QString* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = GetName(); }, Result);
}

HRESULT IGoldenKeptImpl::Raw_Read(int32_t* Value, QString* Text) noexcept {
    if (!Value) return E_POINTER;
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] {
        auto Value_ = *Value;
        Read(Value_, *Text);
        *Value = Value_;
    }, Text);
}

template class IGoldenKeptImplSlots<IGoldenKeptChild>;
template class IGoldenKeptChildImplSlots<IGoldenKeptImplSlots<IGoldenKeptChild>>;

HRESULT IGoldenExtensionImpl::Raw_Extend(int32_t Count, int32_t* Result) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { *Result = Extend(Count); }, Result);
}

HRESULT IGoldenLinesImpl::Raw_Fill(TStringList* Lines, int32_t Count) noexcept {
    return SafecallInvoke(static_cast<HRESULT>(0x8000FFFFu), [&] { Fill(Lines, Count); });
}
