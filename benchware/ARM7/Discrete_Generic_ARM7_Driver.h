// The ARM7 debug driver for a discrete ARM7 processor on the hard-device chain.
#pragma once

#include "benchware/ARM7/Rt_ARM_BaseDriver.h"

namespace benchware {

// Carries no ID code of its own: it reports the one it was constructed with, and so can stand for
// differing parts. It answers as a processor, but not as a soft one.
class TGenericARM7 : public TARM_BaseDriver {
public:
    explicit TGenericARM7(uint32_t AIdCode);

    uint32_t GetIdCode() override { return IdCode; }
    QString GetDeviceName() override { return QStringLiteral("GenericARM7Device"); }
    QString GetDeviceDescription() override { return QStringLiteral("Generic ARM7"); }
    QString GetFamilyName() override { return QStringLiteral("Generic"); }
    QString GetFamilyDescription() override { return QStringLiteral("Varnox Generic JTAG"); }
    QString GetVendorName() override { return QStringLiteral("Varnox"); }
    int32_t GetInstructionLength() override { return 4; }
    bool IsProcessor() override { return true; }
    bool IsSoftProcessor() override { return false; }

    // Set once by the constructor; being const, it also rules out assigning one driver to another.
    const uint32_t IdCode;
};

} // namespace benchware
