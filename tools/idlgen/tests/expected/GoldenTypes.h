// Generated from GoldenTypes.idl by tools/idlgen; do not edit.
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
#include "vector"
#include "rtl/idl/GoldenBase.h"

class IGoldenOwner;
class IGoldenBase_Internal;

struct TGoldenRecord;
namespace golden::detail { class TGoldenCache; }

class IGoldenOwner : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000041}");
    using Interface = IGoldenOwner;
    using Parent = IInterface;
    static constexpr bool IsReferenceCounted = false;
    static constexpr const char* OperationNames[] = {"Words", "SetWords", "TakeWords", "Fill"};
    static constexpr int OperationCount = 4;

    virtual std::vector<uint32_t> Words() = 0;
    virtual void SetWords(const std::vector<uint32_t>& Words, int32_t* Counter) = 0;
    virtual IGoldenOwner* TakeWords(std::vector<uint32_t>& Words) = 0;
    virtual void Fill(TGoldenRecord* Record, const golden::detail::TGoldenCache* Cache) = 0;

    virtual ~IGoldenOwner() = default;
};

class IGoldenBase_Internal : public IGoldenBase {
public:
    static constexpr TGUID IID = TGUID::Parse("{0A1B2C3D-0000-4000-8000-000000000042}");
    using Interface = IGoldenBase_Internal;
    using Parent = IGoldenBase;
    static constexpr bool IsReferenceCounted = true;
    static constexpr const char* OperationNames[] = {"GetOwner", "Reload"};
    static constexpr int OperationCount = 2;

    // Slots in their fixed order; results come back through the last pointer.
    virtual IGoldenOwner* GetOwner() = 0;
    virtual bool Reload(const std::vector<uint32_t>& Words) = 0;

protected:
    ~IGoldenBase_Internal() = default;
};

// Implementation base of IGoldenBase_Internal: override the natural operations below.
class IGoldenBase_InternalImpl : public IGoldenBase_Internal {
public:
    HRESULT Raw_GetName(QString* Result) noexcept final;
    virtual QString GetName() = 0;
    HRESULT Raw_IGoldenBase_Reserved1() noexcept override { return static_cast<HRESULT>(0x8000FFFFu); }
    HRESULT Raw_SetMode(TGoldenMode Mode) noexcept final;
    virtual void SetMode(TGoldenMode Mode) = 0;

protected:
    ~IGoldenBase_InternalImpl() = default;
};
