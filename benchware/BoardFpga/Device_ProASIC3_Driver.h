// The driver of an Actel ProASIC3 A3P250 on a board's hard chain: known by its IDCODE, with
// the runtime's Actel FPGA flow, which needs the vendor's Designer tools.
#pragma once

#include "benchware/framework/Rt_AbstractKorvoDriver.h"

namespace benchware {

// The part's IDCODE, without the version field.
inline constexpr uint32_t cProASIC3A3P250IdCode = 0x0391D1CFu;

class TProASIC3_A3P250_Driver : public TKorvoDriver {
public:
    uint32_t GetIdCode() override { return cProASIC3A3P250IdCode; }
    QString GetDeviceName() override { return QStringLiteral("A3P250"); }
    QString GetDeviceDescription() override { return QStringLiteral("Actel ProASIC3 A3P250"); }
    QString GetFamilyName() override { return QStringLiteral("ProASIC3"); }
    QString GetVendorName() override { return QStringLiteral("Actel"); }
    QString GetBaseName() override { return QStringLiteral("A3P250"); }
    int32_t GetInstructionLength() override { return 8; }
    bool IsFPGA() override { return true; }
    void CreateBuildFlow() override;
};

// The "ProASIC3" driver group.
HRESULT ProASIC3_GetDriverCount(int32_t* Count) noexcept;
HRESULT ProASIC3_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
