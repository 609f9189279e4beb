// Generated from GoldenBase.idl by tools/idlgen; do not edit.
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

class IGoldenItem;
class IGoldenBase;

enum TGoldenMode : int {
    eGoldenMode_Off,
    eGoldenMode_On = 4,
};

inline constexpr int32_t cGoldenLimit = 16;
inline constexpr const char cGoldenName[] = "Golden # not a comment";

class IGoldenBase : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000001}");
    using Interface = IGoldenBase;
    using Parent = IInterface;
    static constexpr bool IsReferenceCounted = false;
    static constexpr const char* OperationNames[] = {"GetName", "Reserved1", "SetMode"};
    static constexpr int OperationCount = 3;

    // Slots in their fixed order; results come back through the last pointer.
    virtual HRESULT Raw_GetName(QString* Result) noexcept = 0;
    virtual HRESULT Raw_IGoldenBase_Reserved1() noexcept = 0;
    virtual HRESULT Raw_SetMode(TGoldenMode Mode) noexcept = 0;

    // Caller wrappers: a failing status raises ESafecallException.
    QString GetName() { QString result_{}; SafecallCheck(Raw_GetName(&result_)); return result_; }
    void SetMode(TGoldenMode Mode) { SafecallCheck(Raw_SetMode(Mode)); }

protected:
    ~IGoldenBase() = default;
};

// Implementation base of IGoldenBase: override the natural operations below.
class IGoldenBaseImpl : public IGoldenBase {
public:
    HRESULT Raw_GetName(QString* Result) noexcept final;
    virtual QString GetName() = 0;
    HRESULT Raw_IGoldenBase_Reserved1() noexcept override { return static_cast<HRESULT>(0x8000FFFFu); }
    HRESULT Raw_SetMode(TGoldenMode Mode) noexcept final;
    virtual void SetMode(TGoldenMode Mode) = 0;

protected:
    ~IGoldenBaseImpl() = default;
};
