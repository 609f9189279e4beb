// Generated from Golden.idl by tools/idlgen; do not edit.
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
#include "rtl/idl/GoldenBase.h"

class IGoldenItem;
class IGoldenSink;
class IGoldenEmpty;
class IGoldenKept;
class IGoldenKeptChild;
class IGoldenExtension;
class IGoldenLines;

class TStringList;

enum TGoldenShape : int {
    eGoldenShape_Round,
    eGoldenShape_Square,
};

using TGoldenShapes = TSet<TGoldenShape>;
// Scripts see a set of TGoldenShape as an integer of 1 byte.
constexpr int32_t ScriptSetBytes(const TGoldenShape*) { return 1; }

class IGoldenItem : public IGoldenBase {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000002}");
    using Interface = IGoldenItem;
    using Parent = IGoldenBase;
    static constexpr bool IsReferenceCounted = true;
    static constexpr const char* OperationNames[] = {"GetCount", "GetItem", "Exchange", "Place", "Tick", "Hide", "SetShapes"};
    static constexpr int OperationCount = 7;

    // Slots in their fixed order; results come back through the last pointer.
    virtual HRESULT Raw_GetCount(int32_t* Result) noexcept = 0;
    virtual HRESULT Raw_GetItem(int32_t Index, IGoldenItem** Result) noexcept = 0;
    virtual HRESULT Raw_Exchange(QString* Text, IGoldenItem** Other, TGoldenShape Shape, bool* Result) noexcept = 0;
    virtual HRESULT Raw_Place(const TRect& Bounds, IGoldenBase* Owner) noexcept = 0;
    virtual int64_t Tick(uint32_t Steps) = 0;
    virtual HRESULT Raw_Hide(int32_t Value) noexcept = 0;
    virtual HRESULT Raw_SetShapes(TGoldenShapes Shapes) noexcept = 0;

    // Caller wrappers: a failing status raises ESafecallException.
    int32_t GetCount() { int32_t result_{}; SafecallCheck(Raw_GetCount(&result_)); return result_; }
    InterfacePtr<IGoldenItem> GetItem(int32_t Index) { InterfacePtr<IGoldenItem> result_{}; SafecallCheck(Raw_GetItem(Index, result_.Put())); return result_; }
    bool Exchange(QString& Text, InterfacePtr<IGoldenItem>& Other, TGoldenShape Shape) { bool result_{}; SafecallCheck(Raw_Exchange(&Text, Other.Put(), Shape, &result_)); return result_; }
    void Place(const TRect& Bounds, const InterfacePtr<IGoldenBase>& Owner) { SafecallCheck(Raw_Place(Bounds, Owner.Get())); }
    void Hide(int32_t Value) { SafecallCheck(Raw_Hide(Value)); }
    void SetShapes(TGoldenShapes Shapes) { SafecallCheck(Raw_SetShapes(Shapes)); }

protected:
    ~IGoldenItem() = default;
};

// Implementation base of IGoldenItem: override the natural operations below.
class IGoldenItemImpl : public IGoldenItem {
public:
    HRESULT Raw_GetName(QString* Result) noexcept final;
    virtual QString GetName() = 0;
    HRESULT Raw_IGoldenBase_Reserved1() noexcept override { return static_cast<HRESULT>(0x80004005u); }
    HRESULT Raw_SetMode(TGoldenMode Mode) noexcept final;
    virtual void SetMode(TGoldenMode Mode) = 0;
    HRESULT Raw_GetCount(int32_t* Result) noexcept final;
    virtual int32_t GetCount() = 0;
    HRESULT Raw_GetItem(int32_t Index, IGoldenItem** Result) noexcept final;
    virtual InterfacePtr<IGoldenItem> GetItem(int32_t Index) = 0;
    HRESULT Raw_Exchange(QString* Text, IGoldenItem** Other, TGoldenShape Shape, bool* Result) noexcept final;
    virtual bool Exchange(QString& Text, InterfacePtr<IGoldenItem>& Other, TGoldenShape Shape) = 0;
    HRESULT Raw_Place(const TRect& Bounds, IGoldenBase* Owner) noexcept final;
    virtual void Place(const TRect& Bounds, const InterfacePtr<IGoldenBase>& Owner) = 0;
    HRESULT Raw_Hide(int32_t Value) noexcept final;
    virtual void Hide(int32_t Value) = 0;
    HRESULT Raw_SetShapes(TGoldenShapes Shapes) noexcept final;
    virtual void SetShapes(TGoldenShapes Shapes) = 0;

protected:
    ~IGoldenItemImpl() = default;
};

class IGoldenSink : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000003}");
    using Interface = IGoldenSink;
    using Parent = IInterface;
    static constexpr bool IsReferenceCounted = true;
    static constexpr const char* OperationNames[] = {"Receive", "Reserved1", "GetColor"};
    static constexpr int OperationCount = 3;

    virtual void Receive(const InterfacePtr<IGoldenItem>& Item, bool& Accepted) = 0;
    virtual void IGoldenSink_Reserved1() = 0;
    virtual TColor GetColor() = 0;

protected:
    ~IGoldenSink() = default;
};

class IGoldenEmpty : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000004}");
    using Interface = IGoldenEmpty;
    using Parent = IInterface;
    static constexpr bool IsReferenceCounted = true;
    static constexpr const char* const* OperationNames = nullptr;
    static constexpr int OperationCount = 0;

protected:
    ~IGoldenEmpty() = default;
};

// Implementation base of IGoldenEmpty: override the natural operations below.
class IGoldenEmptyImpl : public IGoldenEmpty {
protected:
    ~IGoldenEmptyImpl() = default;
};

class IGoldenKept : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000005}");
    using Interface = IGoldenKept;
    using Parent = IInterface;
    static constexpr bool IsReferenceCounted = true;
    static constexpr const char* OperationNames[] = {"GetCount", "GetName", "Read"};
    static constexpr int OperationCount = 3;

    // Slots in their fixed order; results come back through the last pointer.
    virtual HRESULT Raw_GetCount(int32_t* Result) noexcept = 0;
    virtual HRESULT Raw_GetName(QString* Result) noexcept = 0;
    virtual HRESULT Raw_Read(int32_t* Value, QString* Text) noexcept = 0;

    // Caller wrappers: a failing status raises ESafecallException.
    int32_t GetCount() { int32_t result_{}; SafecallCheck(Raw_GetCount(&result_)); return result_; }
    QString GetName() { QString result_{}; SafecallCheck(Raw_GetName(&result_)); return result_; }
    void Read(int32_t& Value, QString& Text) { SafecallCheck(Raw_Read(&Value, &Text)); }

protected:
    ~IGoldenKept() = default;
};

// Implementation base of IGoldenKept: override the natural operations below.
class IGoldenKeptImpl : public IGoldenKept {
public:
    HRESULT Raw_GetCount(int32_t* Result) noexcept final;
    virtual int32_t GetCount() = 0;
    HRESULT Raw_GetName(QString* Result) noexcept final;
    virtual QString GetName() = 0;
    HRESULT Raw_Read(int32_t* Value, QString* Text) noexcept final;
    virtual void Read(int32_t& Value, QString& Text) = 0;

protected:
    ~IGoldenKeptImpl() = default;
};

class IGoldenKeptChild : public IGoldenKept {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000006}");
    using Interface = IGoldenKeptChild;
    using Parent = IGoldenKept;
    static constexpr bool IsReferenceCounted = true;
    static constexpr const char* OperationNames[] = {"GetFlag"};
    static constexpr int OperationCount = 1;

    // Slots in their fixed order; results come back through the last pointer.
    virtual HRESULT Raw_GetFlag(bool* Result) noexcept = 0;

    // Caller wrappers: a failing status raises ESafecallException.
    bool GetFlag() { bool result_{}; SafecallCheck(Raw_GetFlag(&result_)); return result_; }

protected:
    ~IGoldenKeptChild() = default;
};

// The status slots of IGoldenKept, in its implementation base and its descendants'.
template <class TBase_> class IGoldenKeptImplSlots : public TBase_ {
public:
    HRESULT Raw_GetCount(int32_t* Result) noexcept final;
    virtual int32_t GetCount() = 0;
    HRESULT Raw_GetName(QString* Result) noexcept final;
    virtual QString GetName() = 0;
    HRESULT Raw_Read(int32_t* Value, QString* Text) noexcept final;
    virtual void Read(int32_t& Value, QString& Text) = 0;

protected:
    ~IGoldenKeptImplSlots() = default;
};

// The status slots of IGoldenKeptChild, in its implementation base and its descendants'.
template <class TBase_> class IGoldenKeptChildImplSlots : public TBase_ {
public:
    HRESULT Raw_GetFlag(bool* Result) noexcept final;
    virtual bool GetFlag() = 0;

protected:
    ~IGoldenKeptChildImplSlots() = default;
};

// Implementation base of IGoldenKeptChild: override the natural operations of its layers.
using IGoldenKeptChildImpl = IGoldenKeptChildImplSlots<IGoldenKeptImplSlots<IGoldenKeptChild>>;

class IGoldenExtension : public IGoldenBase {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000007}");
    using Interface = IGoldenExtension;
    using Parent = IGoldenBase;
    static constexpr bool IsReferenceCounted = false;
    static constexpr const char* OperationNames[] = {"Extend"};
    static constexpr int OperationCount = 1;

    // Slots in their fixed order; results come back through the last pointer.
    virtual HRESULT Raw_Extend(int32_t Count, int32_t* Result) noexcept = 0;

    // Caller wrappers: a failing status raises ESafecallException.
    int32_t Extend(int32_t Count) { int32_t result_{}; SafecallCheck(Raw_Extend(Count, &result_)); return result_; }

protected:
    ~IGoldenExtension() = default;
};

// Implementation base of IGoldenExtension: override the natural operations below.
class IGoldenExtensionImpl : public IGoldenExtension {
public:
    virtual IGoldenBase* IGoldenBase_Delegate() noexcept = 0;
    HRESULT Raw_GetName(QString* Result) noexcept final { return IGoldenBase_Delegate()->Raw_GetName(Result); }
    HRESULT Raw_IGoldenBase_Reserved1() noexcept override { return IGoldenBase_Delegate()->Raw_IGoldenBase_Reserved1(); }
    HRESULT Raw_SetMode(TGoldenMode Mode) noexcept final { return IGoldenBase_Delegate()->Raw_SetMode(Mode); }
    HRESULT Raw_Extend(int32_t Count, int32_t* Result) noexcept final;
    virtual int32_t Extend(int32_t Count) = 0;

protected:
    ~IGoldenExtensionImpl() = default;
};

class IGoldenLines : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000008}");
    using Interface = IGoldenLines;
    using Parent = IInterface;
    static constexpr bool IsReferenceCounted = true;
    static constexpr const char* OperationNames[] = {"Fill"};
    static constexpr int OperationCount = 1;

    // Slots in their fixed order; results come back through the last pointer.
    virtual HRESULT Raw_Fill(TStringList* Lines, int32_t Count) noexcept = 0;

    // Caller wrappers: a failing status raises ESafecallException.
    void Fill(TStringList* Lines, int32_t Count) { SafecallCheck(Raw_Fill(Lines, Count)); }

protected:
    ~IGoldenLines() = default;
};

// Implementation base of IGoldenLines: override the natural operations below.
class IGoldenLinesImpl : public IGoldenLines {
public:
    HRESULT Raw_Fill(TStringList* Lines, int32_t Count) noexcept final;
    virtual void Fill(TStringList* Lines, int32_t Count) = 0;

protected:
    ~IGoldenLinesImpl() = default;
};

// Packed: 17 bytes, each field at its offset with no padding.
#pragma pack(push, 1)
struct TGoldenSpot {
    static constexpr bool IsScriptRecord = true;
    int32_t Count = 0;
    bool Flag = false;
    TGoldenShape Shape = {};
    double Weight = 0;
};
#pragma pack(pop)
static_assert(offsetof(TGoldenSpot, Count) == 0);
static_assert(offsetof(TGoldenSpot, Flag) == 4);
static_assert(offsetof(TGoldenSpot, Shape) == 5);
static_assert(offsetof(TGoldenSpot, Weight) == 9);
static_assert(sizeof(TGoldenSpot) == 17);
