/*
 * Gives the board's FPGA driver its JTAG operations by handing the runtime's Xilinx routines this
 * part's opcodes, and makes its build and download stages by name. The opcodes are shared by
 * reset, programming and the user code, so a wrong one affects several operations.
 */
#include "benchware/BoardFpga/Device_TessaplexFPGA_Driver.h"

#include <QDir>
#include <QFileInfo>

#include "benchware/framework/KorvoDriverTable.h"
#include "platform/Modules.h"
#include "rtl/korvo/Rt_VendorFlowFactory.h"
#include "rtl/korvo/Rt_XilinxFPGA.h"

namespace benchware {

QString TTessaplexFPGA_Driver::GetLibraryName() {
    // The address of a function in this module tells which module file to look up. A module
    // /opt/x/System/m.so gives /opt/x/Library/Xilinx/Tessaplex.kicad_sym, since cleanPath folds
    // the ".." as text without needing the file to exist. When the lookup finds nothing, the bare
    // file name is returned.
    const QString module = GetModuleFileName(reinterpret_cast<const void*>(&BoardFPGA_GetDriverCount));
    if (module.isEmpty()) return QStringLiteral("Tessaplex.kicad_sym");
    return QDir::cleanPath(QFileInfo(module).absolutePath() +
                           QStringLiteral("/../Library/Xilinx/Tessaplex.kicad_sym"));
}

namespace {

// The opcodes of the part's BSDL file, and DONE in bit 5 of the instruction capture.
constexpr uint32_t cCfgOut = 0x04, cCfgIn = 0x05, cUserCode = 0x08, cJStart = 0x0C, cJShutdown = 0x0D;
constexpr uint32_t cDoneMask = 0x20;

const TDriverMaker cBoardFPGA[] = {
    [] { return MakeDriver<TTessaplexFPGA_Driver>(); },
};

} // namespace

LongBool TTessaplexFPGA_Driver::ResetDevice() {
    // JShutdown is passed here but not when programming.
    return Virtex2_ResetDevice(this, cCfgIn, cCfgOut, cJStart, cJShutdown) ? -1 : 0;
}

TDeviceState TTessaplexFPGA_Driver::GetDeviceState() {
    return XilinxFPGA_GetDeviceState(this, cDoneMask);
}

int32_t TTessaplexFPGA_Driver::ProgramDevice(const QString& FileName) {
    return XilinxFPGA_ProgramDevice(this, FileName, cCfgIn, cCfgOut, cJStart);
}

uint32_t TTessaplexFPGA_Driver::ReadUserCode() {
    return XilinxFPGA_ReadUserCode(this, cUserCode);
}

void TTessaplexFPGA_Driver::CreateBuildFlow() {
    FBuildFlow = CreateVendorStage(QStringLiteral("TProcessFlow_XilinxFPGA"), {}, this);
}

void TTessaplexFPGA_Driver::CreateDownloadFlow() {
    FDownloadFlow =
        CreateVendorStage(QStringLiteral("TFlowStage_DownloadFPGA"), {QStringLiteral(".bit")}, this);
}

HRESULT BoardFPGA_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cBoardFPGA, Count);
}

HRESULT BoardFPGA_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cBoardFPGA, LocalIndex, Driver);
}

} // namespace benchware
