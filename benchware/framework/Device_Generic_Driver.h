// The driver of a JTAG device for which no specific driver exists: fixed generic
// identity answers, everything else as the abstract driver.
#pragma once

#include "benchware/framework/Rt_AbstractKorvoDriver.h"

namespace benchware {

class TDeviceObject : public TKorvoDriver {
public:
    uint32_t GetIdCode() override { return 0; }
    QString GetDeviceName() override { return QStringLiteral("GenericDevice"); }
    QString GetDeviceDescription() override { return QString(); }
    QString GetFamilyName() override { return QStringLiteral("Generic"); }
    QString GetFamilyDescription() override { return QStringLiteral("Varnox Generic JTAG"); }
    QString GetVendorName() override { return QStringLiteral("Varnox"); }
    int32_t GetInstructionLength() override { return 0; }
};

// The "generic devices" driver group.
HRESULT GenericDevices_GetDriverCount(int32_t* Count) noexcept;
HRESULT GenericDevices_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
