// A driver module (.kvo) with one test driver: the simulated board's configurable FPGA with
// an in-system flash (RACKMERE_SIM_HARD_DEVICES "FPGAISF"), driven by the Xilinx routines of
// the runtime. It configures through XilinxFPGA_ProgramDevice, resets by shutting the
// device down, reads its state from DONE in the instruction capture and programs the flash
// through the SPI access core of the build's System folder. Its build flow is the runtime's
// Xilinx FPGA flow and its download stage programs the flow's bit file, both made by name
// as a driver script makes them.
#include "benchware/framework/Rt_AbstractKorvoDriver.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"
#include "rtl/korvo/Rt_VendorFlowFactory.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/korvo/Rt_XilinxFPGA.h"

namespace {

// The simulated FPGA's instructions.
constexpr uint32_t cCfgOut = 0x04, cCfgIn = 0x05, cJStart = 0x0C, cJShutdown = 0x0D;
constexpr uint32_t cDoneMask = 0x20;

// Every other operation keeps the driver base's neutral answer.
class TXilinxIsfDriver : public benchware::TKorvoDriver {
public:
    TXilinxIsfDriver() {
        // The module's own runtime looks for the access core where the build puts it.
        vendor_tools_testing::SetKorvoSystemFolder(QStringLiteral(RACKMERE_SYSTEM_DIR));
    }
    uint32_t GetIdCode() override { return 0x0141C093; }
    QString GetDeviceName() override { return QStringLiteral("XC3S400AN"); }
    QString GetDeviceDescription() override { return QStringLiteral("XC3S400AN with in-system flash"); }
    QString GetFamilyName() override { return QStringLiteral("Spartan3AN"); }
    QString GetVendorName() override { return QStringLiteral("Xilinx"); }
    QString GetBaseName() override { return QStringLiteral("xc3s400an"); }
    QString GetPackageName() override { return QStringLiteral("FT256"); }
    QString GetPackageId() override { return QStringLiteral("ft256"); }
    QString GetSpeedGradeId() override { return QStringLiteral("4"); }
    int32_t GetInstructionLength() override { return 6; }
    QString GetDownloadFileExtensions() override { return QStringLiteral("bit;bin"); }
    bool IsFPGA() override { return true; }
    QString GetDeviceParameter(const QString& Name) override {
        // The 4-Mbit flash in its 264-byte page mode; two sectors of 16 pages are enough
        // for a test image.
        static const char* const cParameters[][2] = {
            {"ISF_Sectors", "2"},          {"ISF_Blocks", "256"},         {"ISF_SectorsPerBitstream", "1"},
            {"ISF_PagesPerSectors", "16"}, {"ISF_PagesPerBlocks", "8"},   {"ISF_BaseBlockAddr", "4096"},
            {"ISF_PageSize", "264"},       {"ISF_PageSizeP2Mode", "256"}, {"ISF_BasePageAddr", "512"},
            {"ISF_MaskMemSize", "28"}};
        for (const auto& parameter : cParameters)
            if (Name == QLatin1String(parameter[0])) return QLatin1String(parameter[1]);
        return QString();
    }

    LongBool ResetDevice() override {
        return Virtex2_ResetDevice(this, cCfgIn, cCfgOut, cJStart, cJShutdown) ? -1 : 0;
    }
    TDeviceState GetDeviceState() override { return XilinxFPGA_GetDeviceState(this, cDoneMask); }
    int32_t ProgramDevice(const QString& FileName) override {
        return XilinxFPGA_ProgramDevice(this, FileName, cCfgIn, cCfgOut, cJStart);
    }
    LongBool Flash_Reset() override { return XilinxFPGA_ResetFlash(this) ? -1 : 0; }
    int32_t Flash_Program(const QString& FileName) override {
        return XilinxFPGA_ProgramFlash(this, FileName);
    }
    uint32_t ReadUserCode() override { return XilinxFPGA_ReadUserCode(this, 0x08); }

    void CreateBuildFlow() override {
        FBuildFlow = CreateVendorStage(QStringLiteral("TProcessFlow_XilinxFPGA"), {}, this);
    }
    void CreateDownloadFlow() override {
        FDownloadFlow =
            CreateVendorStage(QStringLiteral("TFlowStage_DownloadFPGA"), {QStringLiteral(".bit")}, this);
    }
};

} // namespace

RACKMERE_EXPORT HRESULT GetKorvoDriverCount(int32_t* Count) {
    return SafecallInvoke(
        E_UNEXPECTED, [&] { *Count = 1; }, Count);
}

RACKMERE_EXPORT HRESULT GetKorvoDriver(int32_t Index, IKorvoDriver** Driver) {
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] {
            if (Index == 0) *Driver = new TXilinxIsfDriver();
        },
        Driver);
}
