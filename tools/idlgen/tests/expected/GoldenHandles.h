// Generated from GoldenHandles.idl by tools/idlgen; do not edit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include <QString>
#include <QVariant>

#include "platform/Color.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "platform/Safecall.h"
#include "platform/Set.h"
#include "platform/WinTypes.h"

class IGoldenCanvas;
class IGoldenCanvasChild;
class IGoldenPalette;

class IGoldenCanvas : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000021}");
    using Interface = IGoldenCanvas;
    using Parent = IInterface;
    static constexpr bool IsReferenceCounted = true;
    static constexpr const char* OperationNames[] = {"Paint", "Address", "Place", "Describe"};
    static constexpr int OperationCount = 4;

    // Slots in their fixed order; results come back through the last pointer.
    virtual HRESULT Raw_Paint(HDC DC, int32_t Width, HBITMAP* Result) noexcept = 0;
    virtual HRESULT Raw_Address(void** Result) noexcept = 0;
    virtual HRESULT Raw_Place(void** Target) noexcept = 0;
    virtual HRESULT Raw_Describe(char* Buffer, int32_t* Result) noexcept = 0;

    // Caller wrappers: a failing status raises ESafecallException.
    HBITMAP Paint(HDC DC, int32_t Width) { HBITMAP result_{}; SafecallCheck(Raw_Paint(DC, Width, &result_)); return result_; }
    void* Address() { void* result_{}; SafecallCheck(Raw_Address(&result_)); return result_; }
    void Place(void*& Target) { SafecallCheck(Raw_Place(&Target)); }
    int32_t Describe(char* Buffer) { int32_t result_{}; SafecallCheck(Raw_Describe(Buffer, &result_)); return result_; }

protected:
    ~IGoldenCanvas() = default;
};

// Implementation base of IGoldenCanvas: override the natural operations below.
class IGoldenCanvasImpl : public IGoldenCanvas {
public:
    HRESULT Raw_Paint(HDC DC, int32_t Width, HBITMAP* Result) noexcept final;
    virtual HBITMAP Paint(HDC DC, int32_t Width) = 0;
    HRESULT Raw_Address(void** Result) noexcept final;
    virtual void* Address() = 0;
    HRESULT Raw_Place(void** Target) noexcept final;
    virtual void Place(void*& Target) = 0;
    HRESULT Raw_Describe(char* Buffer, int32_t* Result) noexcept final;
    virtual int32_t Describe(char* Buffer) = 0;

protected:
    ~IGoldenCanvasImpl() = default;
};

class IGoldenCanvasChild : public IGoldenCanvas {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000022}");
    using Interface = IGoldenCanvasChild;
    using Parent = IGoldenCanvas;
    static constexpr bool IsReferenceCounted = true;
    static constexpr const char* OperationNames[] = {"Clear"};
    static constexpr int OperationCount = 1;

    // Slots in their fixed order; results come back through the last pointer.
    virtual HRESULT Raw_Clear() noexcept = 0;

    // Caller wrappers: a failing status raises ESafecallException.
    void Clear() { SafecallCheck(Raw_Clear()); }

protected:
    ~IGoldenCanvasChild() = default;
};

// The status slots of IGoldenCanvas, in its implementation base and its descendants'.
template <class TBase_> class IGoldenCanvasImplSlots : public TBase_ {
public:
    HRESULT Raw_Paint(HDC DC, int32_t Width, HBITMAP* Result) noexcept final;
    virtual HBITMAP Paint(HDC DC, int32_t Width) = 0;
    HRESULT Raw_Address(void** Result) noexcept final;
    virtual void* Address() = 0;
    HRESULT Raw_Place(void** Target) noexcept final;
    virtual void Place(void*& Target) = 0;
    HRESULT Raw_Describe(char* Buffer, int32_t* Result) noexcept final;
    virtual int32_t Describe(char* Buffer) = 0;

protected:
    ~IGoldenCanvasImplSlots() = default;
};

// The status slots of IGoldenCanvasChild, in its implementation base and its descendants'.
template <class TBase_> class IGoldenCanvasChildImplSlots : public TBase_ {
public:
    HRESULT Raw_Clear() noexcept final;
    virtual void Clear() = 0;

protected:
    ~IGoldenCanvasChildImplSlots() = default;
};

// Implementation base of IGoldenCanvasChild: override the natural operations of its layers.
using IGoldenCanvasChildImpl = IGoldenCanvasChildImplSlots<IGoldenCanvasImplSlots<IGoldenCanvasChild>>;

class IGoldenPalette : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000023}");
    using Interface = IGoldenPalette;
    using Parent = IInterface;
    static constexpr bool IsReferenceCounted = true;
    static constexpr const char* OperationNames[] = {"Count"};
    static constexpr int OperationCount = 1;

    // Slots in their fixed order; results come back through the last pointer.
    virtual HRESULT Raw_Count(int32_t* Result) noexcept = 0;

    // Caller wrappers: a failing status raises ESafecallException.
    int32_t Count() { int32_t result_{}; SafecallCheck(Raw_Count(&result_)); return result_; }

protected:
    ~IGoldenPalette() = default;
};

// Implementation base of IGoldenPalette: override the natural operations below.
class IGoldenPaletteImpl : public IGoldenPalette {
public:
    HRESULT Raw_Count(int32_t* Result) noexcept final;
    virtual int32_t Count() = 0;

protected:
    ~IGoldenPaletteImpl() = default;
};
