// The build flows for Xilinx FPGAs and CPLDs and their stages. Each stage runs one program of
// the Xilinx command-line tools on a file of the design; the vendor process stage finds the
// program, builds its command line from the stage's default-option file (the macros of
// ReplaceLine fill in files, device and project), runs it and decides success.
//
// An FPGA flow translates, maps, places and routes, analyses timing and ends with a bit file
// and a PROM file; a CPLD flow fits, makes a JEDEC file and ends with an SVF file.
#pragma once

#include <QString>

#include "rtl/korvo/Rt_AbstractFPGA.h"

inline const QString cXilinxProgram_CoreGen = QStringLiteral("wincoregen");
inline const QString cXilinxProgram_Build = QStringLiteral("NGDBuild");
inline const QString cXilinxProgram_Map = QStringLiteral("MAP");
inline const QString cXilinxProgram_Flow = QStringLiteral("xflow");
inline const QString cXilinxProgram_Fit = QStringLiteral("CpldFit");
inline const QString cXilinxProgram_PlaceAndRoute = QStringLiteral("PAR");
inline const QString cXilinxProgram_Trace = QStringLiteral("trce");
inline const QString cXilinxProgram_GenerateProgrammingFile = QStringLiteral("Bitgen");
inline const QString cXilinxProgram_GeneratePromFile = QStringLiteral("PromGen");
inline const QString cXilinxProgram_GenerateSerialVectorFile = QStringLiteral("Impact");
inline const QString cXilinxProgram_GenerateJedec = QStringLiteral("hprep6");

enum : int { eOptimize_Balanced = 0, eOptimize_Speed = 1, eOptimize_Density = 2 };
enum : int { eCommercial = 0, eIndustrial = 1 };
inline constexpr int OptimizationMode = 0;

// The families the Build stage refuses when the installed tools are newer than 10.1.
bool IsObsoleteForISE111(TDeviceFamily AFamily);

// "XPLA3" for CoolRunnerXPLA3, "XBR" for CoolRunner2 (case ignored); other names unchanged.
QString GetInternalXilinxFamilyName(const QString& AFamily);
// base-package-speed for tools 10.1 and later, base-speedpackage before; empty without a driver.
QString XilinxDeviceName(IKorvoDriver* ADriver);
// base-speed-package, whatever the tools.
QString XilinxCPLDDeviceName(IKorvoDriver* ADriver);

class TProcessFlow_XilinxFPGA : public TProcessFlowCategory {
public:
    explicit TProcessFlow_XilinxFPGA(IKorvoDriver* AKorvoDriver);
};

class TProcessFlow_XilinxCPLD : public TProcessFlowCategory {
public:
    explicit TProcessFlow_XilinxCPLD(IKorvoDriver* AKorvoDriver);
};

class TFlowStage_Xilinx_Abstract : public TFlowStage_VendorProcess {
public:
    using TFlowStage_VendorProcess::TFlowStage_VendorProcess;

    bool ShouldIgnoreLine(const QString& ALine) override;
    QString ReplaceLine(const QString& ALine) override;
    virtual QString ConstraintParameters() { return QString(); }
};

class TFlowStage_Xilinx_Build : public TFlowStage_Xilinx_Abstract {
public:
    explicit TFlowStage_Xilinx_Build(IKorvoDriver* AKorvoDriver);
    QString DefaultOptionsFileName() override { return QStringLiteral("DefaultOptions_Xilinx_NGBuild.xml"); }
    void LoadProjectOptions() override;
    QString ConstraintParameters() override;
    // The ".npl" project file of the design; false when it cannot be saved.
    bool WriteISEProjectFile();

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;
};

class TFlowStage_Xilinx_Fit : public TFlowStage_Xilinx_Abstract {
public:
    explicit TFlowStage_Xilinx_Fit(IKorvoDriver* AKorvoDriver);
    QString DefaultOptionsFileName() override { return QStringLiteral("DefaultOptions_Xilinx_CPLDFit.xml"); }
};

class TFlowStage_Xilinx_MakeJedec : public TFlowStage_Xilinx_Abstract {
public:
    explicit TFlowStage_Xilinx_MakeJedec(IKorvoDriver* AKorvoDriver);
    QString DefaultOptionsFileName() override;
};

class TFlowStage_Xilinx_Map : public TFlowStage_Xilinx_Abstract {
public:
    explicit TFlowStage_Xilinx_Map(IKorvoDriver* AKorvoDriver);
    QString DefaultOptionsFileName() override { return QStringLiteral("DefaultOptions_Xilinx_MAP.xml"); }
    QString OutputFile() override;

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;
};

class TFlowStage_Xilinx_PlaceAndRoute : public TFlowStage_Xilinx_Abstract {
public:
    explicit TFlowStage_Xilinx_PlaceAndRoute(IKorvoDriver* AKorvoDriver);
    QString DefaultOptionsFileName() override { return QStringLiteral("DefaultOptions_Xilinx_PAR.xml"); }
    QString InputFile() override;
    QString ConstraintParameters() override;
};

class TFlowStage_Xilinx_Trace : public TFlowStage_Xilinx_Abstract {
public:
    explicit TFlowStage_Xilinx_Trace(IKorvoDriver* AKorvoDriver);
    QString DefaultOptionsFileName() override { return QStringLiteral("DefaultOptions_Xilinx_Trace.xml"); }
    QString InputFile() override;
    QString ConstraintParameters() override;
    LongBool CanRun() override;
    void ProjectChanged(const QString& AProjectPath) override;

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;
};

class TFlowStage_Xilinx_GenerateProgrammingFile : public TFlowStage_Xilinx_Abstract {
public:
    explicit TFlowStage_Xilinx_GenerateProgrammingFile(IKorvoDriver* AKorvoDriver);
    QString DefaultOptionsFileName() override { return QStringLiteral("DefaultOptions_Xilinx_Bitgen.xml"); }
    QString OutputFile() override;

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;

private:
    QString FRunOutputFile;
};

class TFlowStage_Xilinx_GeneratePromFile : public TFlowStage_Xilinx_Abstract {
public:
    explicit TFlowStage_Xilinx_GeneratePromFile(IKorvoDriver* AKorvoDriver);
    QString DefaultOptionsFileName() override { return QStringLiteral("DefaultOptions_Xilinx_PROM.xml"); }
    QString InputFile() override;
    QString OutputFile() override;
    LongBool CanRun() override;
    LongBool UpdateFlowState() override;
    void ProjectChanged(const QString& AProjectPath) override;
    bool PromWanted();

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;
};

class TFlowStage_Xilinx_GenerateSerialVectorFile : public TFlowStage_Xilinx_Abstract {
public:
    explicit TFlowStage_Xilinx_GenerateSerialVectorFile(IKorvoDriver* AKorvoDriver);
    QString DefaultOptionsFileName() override { return QStringLiteral("DefaultOptions_Xilinx_SVF.xml"); }
};

class TFlowStage_Xilinx_McsToSVF : public TFlowStage_Xilinx_GenerateSerialVectorFile {
public:
    explicit TFlowStage_Xilinx_McsToSVF(IKorvoDriver* AKorvoDriver);
    static InterfacePtr<IProcessFlow> CreateWithOptions(IKorvoDriver* AKorvoDriver);
    QString DefaultOptionsFileName() override { return QStringLiteral("DefaultOptions_Xilinx_MCS2SVF.xml"); }
    QString InputFile() override;
};

class TFlowStage_Xilinx_MakeEraseSVF : public TFlowStage_Xilinx_GenerateSerialVectorFile {
public:
    explicit TFlowStage_Xilinx_MakeEraseSVF(IKorvoDriver* AKorvoDriver);
    static InterfacePtr<IProcessFlow> CreateWithOptions(IKorvoDriver* AKorvoDriver);
    QString DefaultOptionsFileName() override { return QStringLiteral("DefaultOptions_Xilinx_EraseSVF.xml"); }
    QString InputFile() override;
};

// The MCS file turned into SVF by Impact: the ".SVF" path after a successful run, else empty.
QString ConvertMcsToSVF(IKorvoDriver* KorvoDriver, const QString& McsFilename);
// The vectors that erase the PROM, in the temporary folder: the ".SVF" path, else empty.
QString GenerateXilinxPromEraseSVF(IKorvoDriver* KorvoDriver);

// ---- configuration and PROM programming over JTAG ----
//
// The routines work on the driver's Korvo device: its channel and its index on the chain, to
// which every addressed shift goes. The instruction codes are the caller's, as they depend on
// the device's instruction length. Configuration words are shifted most significant bit
// first in Shift-DR, never leaving it on the last bit.

enum TXilinxConfigurationCommand : int {
    eXilinxConfigurationCommand_ResetCrcRegister,
    eXilinxConfigurationCommand_ChangeCclkRequency,
    eXilinxConfigurationCommand_SetAgHigh,
    eXilinxConfigurationCommand_WriteConfigurationData,
    eXilinxConfigurationCommand_ReadConfigurationData,
    eXilinxConfigurationCommand_LastFrameWrite,
    eXilinxConfigurationCommand_BeginStartupSequence,
};

enum TXilinxRegister : int {
    eXilinxRegister_Command,
    eXilinxRegister_FrameLength,
    eXilinxRegister_ConfigurationOption,
    eXilinxRegister_ControlMask,
    eXilinxRegister_Control,
    eXilinxRegister_FrameAddress,
    eXilinxRegister_FrameDataInput,
    eXilinxRegister_CyclicRedundencyCheck,
    eXilinxRegister_FrameDataOutput,
    eXilinxRegister_DaisyChainDataOut,
    eXilinxRegister_Status,
};

// The code written to the command register; the write-packet header of a register (0 for
// the registers that are never written).
uint32_t XilinxConfigurationCommandCode(TXilinxConfigurationCommand Command);
uint32_t XilinxWritePacketHeaderWord(TXilinxRegister Register);
// A word as the raw string shift wants it: bit 0 first, so that it leaves MSB first.
QString XilinxConfigurationWordText(uint32_t Word);

// The flash geometry of a Xilinx in-system flash; eXilinx_ISF_* number its fields in order.
struct TXilinx_ISF_Parameters {
    int32_t Sectors = 0, Blocks = 0, SectorsPerBitstream = 0, PagesPerSectors = 0, PagesPerBlocks = 0,
            BaseBlockAddr = 0, PageSize = 0, PageSizeP2Mode = 0, BasePageAddr = 0, MaskMemSize = 0;
};
enum TXilinx_ISF_Parameter : int {
    eXilinx_ISF_Sectors,
    eXilinx_ISF_Blocks,
    eXilinx_ISF_SectorsPerBitstream,
    eXilinx_ISF_PagesPerSectors,
    eXilinx_ISF_PagesPerBlocks,
    eXilinx_ISF_BaseBlockAddr,
    eXilinx_ISF_PageSize,
    eXilinx_ISF_PageSizeP2Mode,
    eXilinx_ISF_BasePageAddr,
    eXilinx_ISF_MaskMemSize,
};

// None without a driver or Korvo device; the index is 0 then.
InterfacePtr<IJTagChannel> GetJTagChannelForDriver(IKorvoDriver* KorvoDriver);
int32_t GetJTagIndexForDriver(IKorvoDriver* KorvoDriver);
// Shifts 32 minus the JTAG index zero bits, which the devices ahead of it delay.
void XilinxFPGA_WriteDeviceStartBits(IKorvoDriver* KorvoDriver);
bool XilinxFPGA_ResetDevice(IKorvoDriver* KorvoDriver, uint32_t JTAG_Cfg_In, uint32_t JTAG_Cfg_Out,
                            uint32_t JTAG_JStart);
uint32_t XilinxFPGA_GetDeviceStatusRegister(IKorvoDriver* KorvoDriver, uint32_t JTAG_Cfg_In,
                                            uint32_t JTAG_Cfg_Out, uint32_t JTAG_JStart);
// Programmed when the captured instruction register and BitMask share a bit, else Reset;
// Unknown without a channel.
TDeviceState XilinxFPGA_GetDeviceState(IKorvoDriver* KorvoDriver, uint32_t BitMask);
uint32_t XilinxFPGA_ReadUserCode(IKorvoDriver* KorvoDriver, uint32_t JTAG_UserCode);
// Configures the FPGA from a ".bit"/".cor" file (the bytes from the first run of four 0xFF
// on) or a text bit file (its "BITS:" line among the first seven, then its lines of bits):
// the number of bitstream bits, or 0 when nothing was done. A ".bit" file without the run of
// 0xFF bytes is no bitstream and is refused.
int32_t XilinxFPGA_ProgramDevice(IKorvoDriver* KorvoDriver, const QString& Filename, uint32_t JTAG_Cfg_In,
                                 uint32_t JTAG_Cfg_Out, uint32_t JTAG_JStart);
bool Virtex2_ResetDevice(IKorvoDriver* KorvoDriver, uint32_t JTAG_Cfg_In, uint32_t JTAG_Cfg_Out,
                         uint32_t JTAG_JStart, uint32_t JTAG_JShutDown);
uint32_t Virtex2_GetDeviceStatusRegister(IKorvoDriver* KorvoDriver, uint32_t JTAG_Cfg_In,
                                         uint32_t JTAG_Cfg_Out, uint32_t JTAG_JStart);
// Programs the serial PROM from an SVF or MCS file (converted first) and erases it: the
// size in bytes of the SVF file played, or 0 after an error box.
int32_t XilinxSerialPROM_ProgramDevice(IKorvoDriver* KorvoDriver, const QString& Filename);
int32_t XilinxSerialPROM_EraseDevice(IKorvoDriver* KorvoDriver);
// Erases the whole in-system flash; true only when every block was erased.
bool XilinxFPGA_ResetFlash(IKorvoDriver* KorvoDriver);
// Writes the file into the in-system flash from offset 0: the image's bit count, or 0 on a
// failure. Message, when given, receives the controller's text; without it a failure is
// shown in an error box.
int32_t XilinxFPGA_ProgramFlash(IKorvoDriver* KorvoDriver, const QString& Filename,
                                QString* Message = nullptr);
