// The build flows for Actel devices and their stages. Every stage runs Designer ("designer")
// on a Tcl script made from the stage's default-option file, whose placeholders name the
// project, the device and the design states; most families end with DatGen ("datgen")
// turning the STAPL file into a data file.
//
// A stage's up-to-date mark is a stamp file, "<project>_<step>.out" beside the design, written
// after each successful run. Designer refuses project folders with blanks, so a stage under
// such a folder fails before it touches a file.
//
// Linux file names keep their case: the stages name every file in lower case, as the Tcl
// scripts of the System folder have Designer write them.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/korvo/Rt_AbstractFPGA.h"

inline const QString cActelProgram_Designer = QStringLiteral("designer");
inline const QString cActelProgram_DatGen = QStringLiteral("datgen");
// The EDIF updater that the Map stage runs when it is installed in the System folder.
inline const QString cActelEDIFUpdaterFileName = QStringLiteral("Gleaner.so");
inline constexpr char cActelEDIFUpdaterExport[] = "UpdateEDIFForACTELFlavor";
// The updater's export: the design folder, the comma-separated EDIF files and the top file.
using TUpdateEDIFForACTELFlavor = bool (*)(const char* Folder, const char* EDIFFiles, const char* TopFile);

inline constexpr int cActelDesignStateCount = 7;
// "SETUP_DESIGN", "DEVICE_SELECTION", "NETLIST_IMPORT", "COMPILE", "LAYOUT", "BACKANNOTATE",
// "PROGRAMMING_FILE"; empty out of range.
QString ActelDesignState(int Index);

// The family Designer knows the driver's device by: the "DesignerFamilyName" of its device
// family, else "PA".
QString ActelDesignerFamilyName(IKorvoDriver* ADriver);

// Copies "Actel/<family folder>/<device>_coremp7.cdb" of the EDIF library into the
// destination folder: the copy's path, or empty when the library has no such file or the
// copy fails.
QString CopyCoreMP7File(const QString& DestinationFolder, const QString& FamilyFolderName,
                        const QString& DeviceName);

// The Actel flows that run Designer from a path of their own answer this id through
// QueryInterface with their IProcessFlow, so a script holding the flow reaches the path.
inline constexpr TGUID cActelDesignerFlowTypeId = TGUID::Parse("{516F5828-9F1B-4E00-9BF5-050E9958A645}");
// The same for the Actel stages, so a script reaches the stage's Tcl script name.
inline constexpr TGUID cActelVendorStageTypeId = TGUID::Parse("{C4E1A7B2-3D5F-4A86-9B0E-71F2D8C6A913}");

class TActelDesignerFlow : public TProcessFlowCategory {
public:
    using TProcessFlowCategory::TProcessFlowCategory;
    const QString& DesignerPath() const { return FDesignerPath; }
    // Only the path changes: the stages made already keep the one they were given.
    void SetDesignerPath(const QString& Value) { FDesignerPath = Value; }

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == cActelDesignerFlowTypeId) {
            *obj = static_cast<IProcessFlow*>(this);
            return true;
        }
        return TProcessFlowCategory::GetInterface(iid, obj);
    }
    QString FDesignerPath;
};

class TProcessFlow_ACTEL_ProASICPlus : public TActelDesignerFlow {
public:
    explicit TProcessFlow_ACTEL_ProASICPlus(IKorvoDriver* AKorvoDriver);
};

class TProcessFlow_ACTELFPGA : public TActelDesignerFlow {
public:
    explicit TProcessFlow_ACTELFPGA(IKorvoDriver* AKorvoDriver);
};

// CPLDs have no build stages.
class TProcessFlow_ACTELCPLD : public TProcessFlowCategory {
public:
    explicit TProcessFlow_ACTELCPLD(IKorvoDriver* AKorvoDriver);
};

struct TActelStageTexts;

class TFlowStage_ACTEL_VendorProcess : public TFlowStage_VendorProcess {
public:
    // StepWord names the stamp file, "<project>_<StepWord>.out".
    TFlowStage_ACTEL_VendorProcess(const QString& AInputExt, const QString& AOutputExt,
                                   const QString& AReportExts, const QString& AName, const QString& ACaption,
                                   const QString& ADescription, const QString& AnApplicationName,
                                   const QString& AnApplicationPath, IKorvoDriver* ADriver,
                                   const QString& AStepWord = QString());

    QString InputDescription() override;
    QString OutputDescription() override;
    QString ReplaceLine(const QString& ALine) override;
    QString DefaultOptionsFileName() override { return DefaultOptionsName; }
    QString OutputFile() override;

    virtual bool BeforeRun() { return true; }
    virtual bool AfterRun() { return true; }
    virtual QString InputDesignFile();
    virtual QString OutputDesignFile();

    // The base path's file name without folder and extension.
    QString ProjectName();
    QString ProjectFolder();
    QString DesignerFamilyName() { return ActelDesignerFamilyName(Driver()); }
    // The driver's device family as the driver names it.
    QString DeviceFamily();

    // The stamp "<project>_<StepWord>.out" that tells the stage ran; false when it cannot be
    // written.
    bool WriteStampFile();

    QString TclScriptName;
    uint8_t PrimaryState = 0, SecondaryState = 0;
    QString DefaultOptionsName;

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == cActelVendorStageTypeId) {
            *obj = static_cast<IProcessFlow*>(this);
            return true;
        }
        return TFlowStage_VendorProcess::GetInterface(iid, obj);
    }
    // A stage of an Actel flow: its texts, Designer and the flow's output extension.
    TFlowStage_ACTEL_VendorProcess(const TActelStageTexts& Texts, IKorvoDriver* ADriver,
                                   const QString& ADesignerPath, const QString& AOutputExt);
    // The Designer run shared by every stage: the blank check, BeforeRun, the backup, the
    // tool, the stamp file and AfterRun.
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;
    // Replaces every Placeholder (case ignored) by Value.
    static void ReplacePlaceholder(QString& Line, const char* Placeholder, const QString& Value);

private:
    QString FStepWord;
};

class TFlowStage_ACTEL_TranslateDesign : public TFlowStage_ACTEL_VendorProcess {
public:
    TFlowStage_ACTEL_TranslateDesign(IKorvoDriver* AKorvoDriver, const QString& ADesignerPath,
                                     const QString& AOutputExt);
    // ".gcf" for ProASICPlus, else ".pdc".
    QString FamilyConstraintExt();

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;
};

class TFlowStage_ACTEL_MapDesign : public TFlowStage_ACTEL_VendorProcess {
public:
    TFlowStage_ACTEL_MapDesign(IKorvoDriver* AKorvoDriver, const QString& ADesignerPath,
                               const QString& AOutputExt);
    // Runs the EDIF updater of the System folder over the design's EDIF files, when it is
    // installed; raises EVendorStageError when the updater is there but the file list
    // "<project>_EDIFFiles.txt" cannot be read.
    bool BeforeRun() override;
    QString MapReport();

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;
};

class TFlowStage_ACTEL_FitDesign : public TFlowStage_ACTEL_VendorProcess {
public:
    TFlowStage_ACTEL_FitDesign(IKorvoDriver* AKorvoDriver, const QString& ADesignerPath,
                               const QString& AOutputExt);
    QString OutputDesignFile() override;
};

class TFlowStage_ACTEL_TimingRpt : public TFlowStage_ACTEL_VendorProcess {
public:
    TFlowStage_ACTEL_TimingRpt(IKorvoDriver* AKorvoDriver, const QString& ADesignerPath,
                               const QString& AOutputExt);
    QString OutputDesignFile() override;
    QString TimingReport();

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;
};

class TFlowStage_ACTEL_CreateSTAPLFile : public TFlowStage_ACTEL_VendorProcess {
public:
    TFlowStage_ACTEL_CreateSTAPLFile(IKorvoDriver* AKorvoDriver, const QString& ADesignerPath,
                                     const QString& AOutputExt);
    QString ReplaceLine(const QString& ALine) override;
    // Looks for the first 32-bit bus processor core among the soft devices of the devices
    // view, whose boot memory the STAPL file initialises.
    bool BeforeRun() override;
    // ProASICPlus: the STAPL template for programming on the board ("STAPLTemplate.txt");
    // other families keep Designer's file as written.
    bool AfterRun() override;

    QString InitSvn = QStringLiteral("false");
    QString EfcFileName, NvmInstName;

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;

private:
    TFlowRunResult RunDatGen();
};
