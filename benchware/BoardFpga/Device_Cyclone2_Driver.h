// The driver of an Altera Cyclone II EP2C35 on a board's hard chain: configured over JTAG by
// clocking a raw bitstream (an RBF file), its state read from CONF_DONE in the check-status
// register. Its build flow is the runtime's Altera FPGA flow, which needs the vendor's tools.
#pragma once

#include "benchware/framework/Rt_AbstractKorvoDriver.h"

namespace benchware {

// The part's IDCODE, without the version field.
inline constexpr uint32_t cCyclone2EP2C35IdCode = 0x020B40DDu;

class TCyclone2_EP2C35_Driver : public TKorvoDriver {
public:
    uint32_t GetIdCode() override { return cCyclone2EP2C35IdCode; }
    QString GetDeviceName() override { return QStringLiteral("EP2C35"); }
    QString GetDeviceDescription() override { return QStringLiteral("Altera Cyclone II EP2C35"); }
    QString GetFamilyName() override { return QStringLiteral("Cyclone2"); }
    QString GetVendorName() override { return QStringLiteral("Altera"); }
    QString GetBaseName() override { return QStringLiteral("EP2C35"); }
    int32_t GetInstructionLength() override { return 10; }
    QString GetDownloadFileExtensions() override { return QStringLiteral("rbf"); }
    bool IsFPGA() override { return true; }

    LongBool ResetDevice() override;
    TDeviceState GetDeviceState() override;
    int32_t ProgramDevice(const QString& FileName) override;
    uint32_t ReadUserCode() override;
    void CreateBuildFlow() override;
    void CreateDownloadFlow() override;
};

// The "Cyclone II" driver group.
HRESULT Cyclone2_GetDriverCount(int32_t* Count) noexcept;
HRESULT Cyclone2_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
