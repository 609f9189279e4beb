// Generated from GoldenModel.idl by tools/idlgen; do not edit.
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

class IGoldenShape;
class IGoldenHidden;

namespace gold {

enum TGoldenSide : int {
    eGoldenLeft,
    eGoldenRight,
};

using TGoldenSides = TSet<gold::TGoldenSide>;
// Scripts see a set of TGoldenSide as an integer of 1 byte.
constexpr int32_t ScriptSetBytes(const gold::TGoldenSide*) { return 1; }

// Packed: 8 bytes, each field at its offset with no padding.
#pragma pack(push, 1)
struct TGoldenPoint {
    static constexpr bool IsScriptRecord = true;
    int32_t X = 0;
    int32_t Y = 0;
};
#pragma pack(pop)
static_assert(offsetof(TGoldenPoint, X) == 0);
static_assert(offsetof(TGoldenPoint, Y) == 4);
static_assert(sizeof(TGoldenPoint) == 8);

// Packed: 4 bytes, each field at its offset with no padding.
#pragma pack(push, 1)
struct TGoldenBlock {
    static constexpr bool IsScriptRecord = true;
    uint8_t Pad0[2] = {};
    uint8_t Mode = 0;
    uint8_t Pad2[1] = {};
};
#pragma pack(pop)
static_assert(offsetof(TGoldenBlock, Mode) == 2);
static_assert(sizeof(TGoldenBlock) == 4);
} // namespace gold

class IGoldenShape : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000011}");
    using Interface = IGoldenShape;
    using Parent = IInterface;
    static constexpr bool IsReferenceCounted = true;
    static constexpr const char* OperationNames[] = {"GetState_Origin", "SetState_Origin", "Pick", "GetState_Side"};
    static constexpr int OperationCount = 4;

    // Slots in their fixed order; results come back through the last pointer.
    virtual HRESULT Raw_GetState_Origin(gold::TGoldenPoint* Result) noexcept = 0;
    virtual HRESULT Raw_SetState_Origin(const gold::TGoldenPoint& AValue) noexcept = 0;
    virtual HRESULT Raw_Pick(gold::TGoldenPoint* APoint, const QString& Prompt, bool* Result) noexcept = 0;
    virtual HRESULT Raw_GetState_Side(gold::TGoldenSide* Result) noexcept = 0;

    // Caller wrappers: a failing status raises ESafecallException.
    gold::TGoldenPoint GetState_Origin() { gold::TGoldenPoint result_{}; SafecallCheck(Raw_GetState_Origin(&result_)); return result_; }
    void SetState_Origin(const gold::TGoldenPoint& AValue) { SafecallCheck(Raw_SetState_Origin(AValue)); }
    bool Pick(gold::TGoldenPoint& APoint, const QString& Prompt) { bool result_{}; SafecallCheck(Raw_Pick(&APoint, Prompt, &result_)); return result_; }
    gold::TGoldenSide GetState_Side() { gold::TGoldenSide result_{}; SafecallCheck(Raw_GetState_Side(&result_)); return result_; }

protected:
    ~IGoldenShape() = default;
};

// Implementation base of IGoldenShape: override the natural operations below.
class IGoldenShapeImpl : public IGoldenShape {
public:
    HRESULT Raw_GetState_Origin(gold::TGoldenPoint* Result) noexcept final;
    virtual gold::TGoldenPoint GetState_Origin() = 0;
    HRESULT Raw_SetState_Origin(const gold::TGoldenPoint& AValue) noexcept final;
    virtual void SetState_Origin(const gold::TGoldenPoint& AValue) = 0;
    HRESULT Raw_Pick(gold::TGoldenPoint* APoint, const QString& Prompt, bool* Result) noexcept final;
    virtual bool Pick(gold::TGoldenPoint& APoint, const QString& Prompt) = 0;
    HRESULT Raw_GetState_Side(gold::TGoldenSide* Result) noexcept final;
    virtual gold::TGoldenSide GetState_Side() = 0;

protected:
    ~IGoldenShapeImpl() = default;
};

class IGoldenHidden : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000012}");
    using Interface = IGoldenHidden;
    using Parent = IInterface;
    static constexpr bool IsReferenceCounted = true;
    static constexpr const char* OperationNames[] = {"GetState_Count"};
    static constexpr int OperationCount = 1;

    // Slots in their fixed order; results come back through the last pointer.
    virtual HRESULT Raw_GetState_Count(int32_t* Result) noexcept = 0;

    // Caller wrappers: a failing status raises ESafecallException.
    int32_t GetState_Count() { int32_t result_{}; SafecallCheck(Raw_GetState_Count(&result_)); return result_; }

protected:
    ~IGoldenHidden() = default;
};

// Implementation base of IGoldenHidden: override the natural operations below.
class IGoldenHiddenImpl : public IGoldenHidden {
public:
    HRESULT Raw_GetState_Count(int32_t* Result) noexcept final;
    virtual int32_t GetState_Count() = 0;

protected:
    ~IGoldenHiddenImpl() = default;
};
