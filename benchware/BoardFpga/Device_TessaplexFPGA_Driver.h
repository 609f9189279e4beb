// The driver of the Tessaplex board's FPGA (TESSAPLEX_FPGA, the part its BSDL file names for
// IDCODE 0141C093): configured over JTAG with a Xilinx-style bit file at the opcodes its BSDL
// file gives, its state read from DONE in the instruction capture. Its build flow is the
// runtime's Xilinx FPGA flow, and its download stage programs the flow's bit file.
#pragma once

#include "benchware/framework/Rt_AbstractKorvoDriver.h"

namespace benchware {

// The IDCODE of the board's FPGA, without the version field.
inline constexpr uint32_t cBoardFPGAIdCode = 0x0141C093u;

class TTessaplexFPGA_Driver : public TKorvoDriver {
public:
    uint32_t GetIdCode() override { return cBoardFPGAIdCode; }
    QString GetDeviceName() override { return QStringLiteral("TESSAPLEX_FPGA"); }
    QString GetDeviceDescription() override { return QStringLiteral("FPGA of the Tessaplex board"); }
    QString GetFamilyName() override { return QStringLiteral("Spartan3"); }
    QString GetVendorName() override { return QStringLiteral("Xilinx"); }
    QString GetBaseName() override { return QStringLiteral("tessaplex_fpga"); }
    QString GetPackageName() override { return QStringLiteral("PQ32"); }
    QString GetPackageId() override { return QStringLiteral("pq32"); }
    QString GetSpeedGradeId() override { return QStringLiteral("4"); }
    int32_t GetInstructionLength() override { return 6; }
    QString GetDownloadFileExtensions() override { return QStringLiteral("bit"); }
    // In the library's folder of the vendor and family (Library/BSDL/Xilinx/Spartan3/).
    QString GetBSDLFilename() override { return QStringLiteral("TessaplexFPGA.bsd"); }
    // Its schematic symbol, pins numbered as its boundary-scan file numbers them, for the boards
    // generated for it: "Library/Xilinx/Tessaplex.kicad_sym" of the installation this module is
    // in (beside its System folder), as a full path.
    QString GetLibraryName() override;
    bool IsFPGA() override { return true; }

    LongBool ResetDevice() override;
    TDeviceState GetDeviceState() override;
    int32_t ProgramDevice(const QString& FileName) override;
    uint32_t ReadUserCode() override;
    void CreateBuildFlow() override;
    void CreateDownloadFlow() override;
};

// The "board FPGA" driver group.
HRESULT BoardFPGA_GetDriverCount(int32_t* Count) noexcept;
HRESULT BoardFPGA_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
