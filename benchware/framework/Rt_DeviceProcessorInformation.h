// The five names of a processor kind, taken from one fixed table.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace benchware {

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

class TDeviceProcessorInformation : public TInterfacedObject<IDeviceProcessorInformationImpl> {
public:
    // Raises EConvertError for a kind beyond the table, so no getter can fail later.
    explicit TDeviceProcessorInformation(uint8_t ProcessorKind);

    uint8_t ProcessorKind() const { return FProcessorKind; }

    QString GetDeviceProcessorFamilyString() override;
    QString GetDeviceProcessorArchString() override;
    QString GetDeviceProcessorCoreString() override;
    QString GetDeviceProcessorToolChainTargetString() override;
    QString GetDeviceProcessorToolChainString() override;

private:
    QString Give(const char* TDeviceProcessorNames::*Column) const;

    const uint8_t FProcessorKind;
};

} // namespace benchware
