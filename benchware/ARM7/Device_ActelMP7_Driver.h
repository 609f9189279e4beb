// The ARM7 debug driver for the CoreMP7, an ARM7 core inside an FPGA on the soft-device
// chain, and its driver-table group.
#pragma once

#include "benchware/ARM7/Rt_ARM_BaseDriver.h"

namespace benchware {

class TActelM7 : public TARM_BaseDriver {
public:
    static constexpr uint8_t cProcessorKind = 73;
    static constexpr uint32_t cIdCode = 0x0F1F005F;

    explicit TActelM7(uint32_t AIdCode);

    uint32_t GetIdCode() override { return IdCode; }
    QString GetDeviceName() override { return QStringLiteral("COREMP7"); }
    QString GetDeviceDescription() override { return QStringLiteral("Actel ARM CoreMP7"); }
    QString GetFamilyName() override { return QStringLiteral("COREMP7"); }
    QString GetFamilyDescription() override { return QStringLiteral("Actel ARM CoreMP7"); }
    QString GetVendorName() override { return QStringLiteral("Actel"); }
    int32_t GetInstructionLength() override { return 4; }

    const uint32_t IdCode;
};

// The CoreMP7 driver group.
HRESULT ActelMP7_GetDriverCount(int32_t* Count) noexcept;
HRESULT ActelMP7_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
