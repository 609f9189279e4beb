// The driver of a LatticeXP LFXP3 on a board's hard chain: cleared, checked and its user code
// read over JTAG with the runtime's Lattice routines. No build flow of the installation makes
// its configuration: its strip says the vendor's tools are not found.
#pragma once

#include "benchware/framework/Rt_AbstractKorvoDriver.h"

namespace benchware {

// The part's IDCODE, without the version field.
inline constexpr uint32_t cLatticeXP3IdCode = 0x01251043u;

class TLatticeXP3_Driver : public TKorvoDriver {
public:
    uint32_t GetIdCode() override { return cLatticeXP3IdCode; }
    QString GetDeviceName() override { return QStringLiteral("LFXP3C"); }
    QString GetDeviceDescription() override { return QStringLiteral("Lattice LatticeXP LFXP3C"); }
    QString GetFamilyName() override { return QStringLiteral("LatticeXP"); }
    QString GetVendorName() override { return QStringLiteral("Lattice"); }
    QString GetBaseName() override { return QStringLiteral("LFXP3C"); }
    int32_t GetInstructionLength() override { return 8; }
    bool IsFPGA() override { return true; }

    LongBool ResetDevice() override;
    TDeviceState GetDeviceState() override;
    uint32_t ReadUserCode() override;
};

// The "LatticeXP" driver group.
HRESULT LatticeXP_GetDriverCount(int32_t* Count) noexcept;
HRESULT LatticeXP_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
