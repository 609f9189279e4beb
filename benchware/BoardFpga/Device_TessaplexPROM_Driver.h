// The driver of the serial configuration PROM that a board's hard chain can carry beside or in
// place of its FPGA (IDCODE 05046093): programmed and erased by playing serial vector files with
// the runtime's PROM routines. An MCS file is first converted, and the erase file made, by the
// vendor's programming tool; a file already in serial vector form plays without it.
#pragma once

#include "benchware/framework/Rt_AbstractKorvoDriver.h"

namespace benchware {

// The PROM's IDCODE, without the version field.
inline constexpr uint32_t cBoardPROMIdCode = 0x05046093u;

class TTessaplexPROM_Driver : public TKorvoDriver {
public:
    uint32_t GetIdCode() override { return cBoardPROMIdCode; }
    QString GetDeviceName() override { return QStringLiteral("TESSAPLEX_PROM"); }
    QString GetDeviceDescription() override {
        return QStringLiteral("Configuration PROM of the Tessaplex board");
    }
    QString GetFamilyName() override { return QStringLiteral("XCF"); }
    QString GetVendorName() override { return QStringLiteral("Xilinx"); }
    QString GetBaseName() override { return QStringLiteral("tessaplex_prom"); }
    int32_t GetInstructionLength() override { return 8; }
    QString GetDownloadFileExtensions() override { return QStringLiteral("mcs;svf"); }
    // 256 rows of 16 bytes.
    int32_t GetMemorySize() override { return 4096; }
    bool IsPROM() override { return true; }

    // Erases the whole array (LongBool true when the erase file played).
    LongBool ResetDevice() override;
    int32_t ProgramDevice(const QString& FileName) override;
};

// The "board PROM" driver group.
HRESULT BoardPROM_GetDriverCount(int32_t* Count) noexcept;
HRESULT BoardPROM_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
