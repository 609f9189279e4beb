// The ARM920T debug driver for a discrete ARM920T on the hard-device chain.
#pragma once

#include "benchware/ARM9/Rt_ARM_Core_920T.h"

namespace benchware {

// Presents an ARM920T under fixed generic names, with an instruction length of 4 and the id code
// given at construction. The debug operations come from TARM920T, which Supports also asks once
// its own tool chain check has not matched.
class TARM_Generic_920T : public TARM920T {
public:
    explicit TARM_Generic_920T(uint32_t AIdCode)
        : IdCode(AIdCode) {}

    uint32_t GetIdCode() override { return IdCode; }
    QString GetDeviceName() override { return QStringLiteral("GenericARM920TDevice"); }
    QString GetDeviceDescription() override { return QStringLiteral("Generic ARM920T"); }
    QString GetFamilyName() override { return QStringLiteral("Generic"); }
    QString GetFamilyDescription() override { return QStringLiteral("Varnox Generic JTAG"); }
    QString GetVendorName() override { return QStringLiteral("Varnox"); }
    int32_t GetInstructionLength() override { return 4; }
    LongBool Supports(char* Action) override;

    // Const, so GetIdCode gives the same answer for the object's whole life.
    const uint32_t IdCode;
};

} // namespace benchware
