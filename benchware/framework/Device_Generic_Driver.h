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

// The IDCODE, as the chain reports it (without the version field), of the ARM7 part on a
// Tessaplex board's hard-device chain. The generic ARM7 driver made for that code alone
// names the part when the chain is scanned; the ARM cores' shared code is claimed by the
// ARM7 and the ARM920T drivers both, and so leaves the choice to the user.
inline constexpr uint32_t cBoardARM7IdCode = 0x0F1F1F0Fu;

// The "board processors" driver group: the generic ARM7 driver with cBoardARM7IdCode.
HRESULT BoardProcessors_GetDriverCount(int32_t* Count) noexcept;
HRESULT BoardProcessors_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
