// The five names of a processor kind, taken from one fixed table.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Interfaces.h"

namespace benchware {

class IDeviceProcessorInformation : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{4594B6B2-8E3A-48B9-AD5C-3F9A0306C4EB}");
    using Interface = IDeviceProcessorInformation;
    using Parent = IInterface;
    virtual HRESULT GetDeviceProcessorFamilyString(QString* Value) noexcept = 0;
    virtual HRESULT GetDeviceProcessorArchString(QString* Value) noexcept = 0;
    virtual HRESULT GetDeviceProcessorCoreString(QString* Value) noexcept = 0;
    virtual HRESULT GetDeviceProcessorToolChainTargetString(QString* Value) noexcept = 0;
    virtual HRESULT GetDeviceProcessorToolChainString(QString* Value) noexcept = 0;
};

// One row of the processor table.
struct TDeviceProcessorNames {
    const char* Core;
    const char* Arch;
    const char* Family;
    const char* ToolChain;
    const char* ToolChainTarget;
};

inline constexpr int32_t cDeviceProcessorKindCount = 74;

// The row of Kind; raises EConvertError for a kind beyond the table.
const TDeviceProcessorNames& DeviceProcessorNames(uint8_t Kind);

class TDeviceProcessorInformation : public TInterfacedObject<IDeviceProcessorInformation> {
public:
    // Raises EConvertError for a kind beyond the table, so no getter can fail later.
    explicit TDeviceProcessorInformation(uint8_t ProcessorKind);

    uint8_t ProcessorKind() const { return FProcessorKind; }

    HRESULT GetDeviceProcessorFamilyString(QString* Value) noexcept override;
    HRESULT GetDeviceProcessorArchString(QString* Value) noexcept override;
    HRESULT GetDeviceProcessorCoreString(QString* Value) noexcept override;
    HRESULT GetDeviceProcessorToolChainTargetString(QString* Value) noexcept override;
    HRESULT GetDeviceProcessorToolChainString(QString* Value) noexcept override;

private:
    HRESULT Give(const char* TDeviceProcessorNames::*Column, QString* Value) noexcept;

    const uint8_t FProcessorKind;
};

} // namespace benchware
