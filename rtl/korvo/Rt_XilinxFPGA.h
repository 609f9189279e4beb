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
