// What every FPGA vendor flow shares: the stage that runs one vendor command-line tool, the
// download stages that program the device over JTAG, the abstract pin and I/O standard of
// a device description, and the FPGA and CPLD families with fixed ordinals.
//
// A vendor stage's files all come from its base path with another extension: the input
// file, the output file, report files and constraint files. The tool runs in the input
// file's folder through TConsoleAppWrapper; the host's current folder never changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "platform/Exception.h"
#include "rtl/flow/Rt_ProcessFlow.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

class TConsoleAppWrapper;
class TFPGAOptions;
class TStringList;

RACKMERE_DECLARE_EXCEPTION(EVendorStageError, Exception)

// Every vendor stage answers this id through QueryInterface with its IProcessFlow, so that a
// script calling a stage method by name reaches the override of the stage's own class and
// never treats another flow as a vendor stage.
inline constexpr TGUID cVendorProcessStageTypeId = TGUID::Parse("{ED5A162E-2418-40DF-A97D-2B84133E106F}");
// The same for the pin and I/O-standard classes of device descriptions: a pin answers with
// its IDevicePin, an I/O standard with its IDeviceIOStandard, so a caller holding only the
// interface can still reach the class's own operations (GetStandard) and overrides.
inline constexpr TGUID cAbstractDevicePinTypeId = TGUID::Parse("{5D83F432-1806-4E98-821A-DF1C5D5C3D76}");
inline constexpr TGUID cAbstractDeviceIOStandardTypeId =
    TGUID::Parse("{7B40F58F-9E8A-4E3C-ABC4-6CE44B29EC8F}");

enum TReportLevel : int {
    eReportLevelNoReport,
    eReportLevelInfo,
    eReportLevelWarning,
    eReportLevelError,
};

// The file "FPGAMessagesToIgnore.txt" of the System folder: fragments of tool lines that are
// never classified.
extern const QString cFPGAMessagesToIgnoreFile;

// Whether a trimmed, upper-cased tool line begins with the keyword as a word of its own:
// "ERROR:" and "ERROR 12" do, "ERRORS: 0" does not.
bool LineBeginsWithKeyword(const QString& UpperLine, const QString& Keyword);

class TFlowStage_VendorProcess : public TProcessFlowStage {
public:
    TFlowStage_VendorProcess(const QString& AInputExt, const QString& AOutputExt, const QString& AReportExts,
                             const QString& AName, const QString& ACaption, const QString& ADescription,
                             const QString& AnApplicationName, const QString& AnApplicationPath,
                             IKorvoDriver* ADriver);
    ~TFlowStage_VendorProcess() override;

    QString InputDescription() override;
    QString OutputDescription() override;
    void Stop() override;
    void ProjectChanged(const QString& AProjectPath) override;
    LongBool CanEditProperties() override;
    void EditProperties() override;
    int32_t ReportCount() override;
    QString ReportPath(int32_t AIndex) override;
    LongBool OutputExists() override;
    TDateTime OutputDate() override;

    virtual bool ShouldIgnoreLine(const QString& ALine);
    virtual TReportLevel ProcessReportLine(const QString& S);
    virtual QString InputFile();
    virtual QString OutputFile();
    virtual bool SetCommands(TStringList& Commands);
    // Raises EVendorStageError when the command file cannot be written and EFPGAOptionError
    // for an option value that is not valid for its kind.
    virtual QString Parameters();
    virtual QString ReplaceLine(const QString& ALine) { return ALine; }
    // True while ReplaceLine fills in the tool's command line (not a command file's lines):
    // names then go in as CommandArgument.
    bool ReplacingCommandLine() const { return FReplacingCommandLine; }
    virtual QString GetStartupClock() { return QString(); }
    virtual QString GetUserID() { return QStringLiteral("0xFFFFFFFF"); }
    virtual QString DefaultOptionsFileName() { return QString(); }
    virtual QString ConstraintsFile_Merged();
    virtual QString ConstraintsFile_Build();
    virtual void LoadDefaultOptions();
    virtual void LoadProjectOptions();
    virtual void MergeConstraintFiles();

    TFPGAOptions& Options() { return *FOptions; }
    // The key of the stage's values in the project's options storage.
    QString OptionSection() { return StageName() + FApplicationName; }
    QString ApplicationName() const { return FApplicationName; }
    QString ApplicationPath() const { return FApplicationPath; }
    QString ConstraintExt() const { return FConstraintExt; }
    void SetConstraintExt(const QString& Ext) { FConstraintExt = Ext; }
    // For stages whose files depend on the project or the installed tools.
    QString InputExt() const { return FInputExt; }
    void SetInputExt(const QString& Ext) { FInputExt = Ext; }
    void SetOutputExt(const QString& Ext) { FOutputExt = Ext; }
    void SetReportExts(const QString& CommaText);
    void SetApplication(const QString& Name, const QString& Path) {
        FApplicationName = Name;
        FApplicationPath = Path;
    }
    const QStringList& IgnoreList() const { return FIgnoreList; }
    IKorvoDriver* Driver() const { return FDriver; }
    // The previous output is kept under this name while the tool writes a new one.
    QString BackupFile();

    bool HasErrors = false;
    // The exit code and crash mark of the last run.
    uint32_t LastExitCode() const { return FLastExitCode; }

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == cVendorProcessStageTypeId) {
            *obj = static_cast<IProcessFlow*>(this);
            return true;
        }
        return TProcessFlowStage::GetInterface(iid, obj);
    }
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;
    // The tool's run with Report deleted first, so that only a report of this run is summed
    // up; Summarize gets the report path (it may be missing) and the runner.
    TFlowRunResult ExecuteWithReport(
        const InterfacePtr<IProcessFlowRunner>& Runner, const QString& Report,
        const std::function<void(const QString&, const InterfacePtr<IProcessFlowRunner>&)>& Summarize);
    QString DeviceName();
    QString WithExtension(const QString& Ext);
    QString OutputExt() const { return FOutputExt; }
    // The previous output moved to BackupFile (an older backup deleted first); raises
    // EVendorStageError when it cannot be moved.
    void BackupOutputFile();
    // Runs the tool with the busy cursor; false when the stage's set-up failed before the
    // tool ran, the error reported and the separator written.
    bool RunToolReportingSetUpErrors();

private:
    void RunTool();

    QString FApplicationName, FApplicationPath;
    QString FInputExt, FOutputExt, FConstraintExt;
    QStringList FReportExts;
    IKorvoDriver* FDriver;
    std::unique_ptr<TFPGAOptions> FOptions;
    QStringList FIgnoreList;
    TConsoleAppWrapper* FRunner = nullptr;
    uint32_t FLastExitCode = 0;
    bool FCrashed = false;
    bool FReplacingCommandLine = false;
};

class TFlowStage_Download : public TProcessFlowStage {
public:
    TFlowStage_Download(const QString& AFileExt, const QString& ACaption, const QString& ADescription,
                        bool AResetBeforeDownload, IKorvoDriver* ADriver);

    QString InputDescription() override;
    QString OutputDescription() override { return QString(); }
    LongBool OutputExists() override;
    TDateTime OutputDate() override;

    QString ProgrammingFile();
    QString LastDownloadedFile() const { return FLastDownloadedFile; }
    TDateTime LastDownloadTime() const { return FLastDownloadTime; }

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;

private:
    QString FFileExt;
    IKorvoDriver* FDriver;
    bool FResetBeforeDownload;
    QString FLastDownloadedFile;
    TDateTime FLastDownloadTime;
};

class TFlowStage_DownloadCPLD : public TFlowStage_Download {
public:
    TFlowStage_DownloadCPLD(bool AResetBeforeDownload, IKorvoDriver* ADriver);
};

class TFlowStage_DownloadFPGA : public TFlowStage_Download {
public:
    TFlowStage_DownloadFPGA(const QString& AFileExt, IKorvoDriver* ADriver);
};

// ---- pins and I/O standards of device descriptions ----

class TAbstractDevicePin : public TNonRefCountedObject<IDevicePinImpl> {
public:
    QString GetUniqueDifferentialID() override;
    bool GetIsPosPinOfDiffPair() override;
    bool GetIsNegPinOfDiffPair() override;

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == cAbstractDevicePinTypeId) {
            *obj = static_cast<IDevicePin*>(this);
            return true;
        }
        return TNonRefCountedObject::GetInterface(iid, obj);
    }
};

class TAbstractDeviceIOStandard : public TNonRefCountedObject<IDeviceIOStandardImpl> {
public:
    QString GetDisplayName() override;
    QString GetParamName() override;
    int32_t GetSlewCount() override { return 0; }
    QString GetSlewValue(int32_t) override { return QString(); }
    int32_t GetDriveCount() override { return 0; }
    QString GetDriveStrength(int32_t) override { return QString(); }
    virtual TDeviceIOStandardType GetStandard() = 0;

protected:
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        if (iid == cAbstractDeviceIOStandardTypeId) {
            *obj = static_cast<IDeviceIOStandard*>(this);
            return true;
        }
        return TNonRefCountedObject::GetInterface(iid, obj);
    }
};

// Opens a JTAG channel for the life of a programming routine and closes it however the
// routine ends; an error while closing never hides the one that ended the routine.
class TOpenJTagChannel {
public:
    explicit TOpenJTagChannel(IJTagChannel* Channel);
    ~TOpenJTagChannel();
    TOpenJTagChannel(const TOpenJTagChannel&) = delete;
    TOpenJTagChannel& operator=(const TOpenJTagChannel&) = delete;

private:
    IJTagChannel* FChannel;
};

// ---- families ----

enum TDeviceFamily : int {
    // Actel
    eDeviceFamily_ProAsicPlus,
    eDeviceFamily_ProAsic3,
    eDeviceFamily_ProAsic3E,
    eDeviceFamily_IGLOO,
    eDeviceFamily_IGLOOE,
    eDeviceFamily_IGLOOnano,
    eDeviceFamily_IGLOOPLUS,
    eDeviceFamily_Fusion,
    // Altera
    eDeviceFamily_Max3000A,
    eDeviceFamily_Max7000AE,
    eDeviceFamily_Max7000B,
    eDeviceFamily_Max7000S,
    eDeviceFamily_Max2,
    eDeviceFamily_Cyclone,
    eDeviceFamily_Cyclone2,
    eDeviceFamily_Cyclone3,
    eDeviceFamily_Stratix,
    eDeviceFamily_StratixGX,
    eDeviceFamily_Stratix2,
    eDeviceFamily_Stratix2GX,
    eDeviceFamily_Stratix3,
    eDeviceFamily_ArriaGX,
    // Lattice
    eDeviceFamily_EC,
    eDeviceFamily_ECP,
    eDeviceFamily_ECP2,
    eDeviceFamily_ECP2M,
    eDeviceFamily_XP,
    eDeviceFamily_XP2,
    eDeviceFamily_MachXO,
    eDeviceFamily_SC,
    eDeviceFamily_SCM,
    eDeviceFamily_ispXPLD5000MX,
    eDeviceFamily_ispMACH4000B,
    eDeviceFamily_ispMACH4000C,
    eDeviceFamily_ispMACH4000V,
    eDeviceFamily_ispMACH4000Z,
    // Xilinx
    eDeviceFamily_XC9500,
    eDeviceFamily_XC9500XL,
    eDeviceFamily_XA9500XL,
    eDeviceFamily_XC9500XV,
    eDeviceFamily_CoolRunner2,
    eDeviceFamily_XACoolRunner2,
    eDeviceFamily_CoolRunnerXPLA3,
    eDeviceFamily_Spartan2,
    eDeviceFamily_Spartan2E,
    eDeviceFamily_Spartan3,
    eDeviceFamily_Spartan3E,
    eDeviceFamily_XASpartan3E,
    eDeviceFamily_Spartan3L,
    eDeviceFamily_Spartan3A,
    eDeviceFamily_XASpartan3A,
    eDeviceFamily_Spartan3ADSP,
    eDeviceFamily_XASpartan3ADSP,
    eDeviceFamily_Spartan3AN,
    eDeviceFamily_Spartan6,
    eDeviceFamily_Virtex,
    eDeviceFamily_VirtexE,
    eDeviceFamily_Virtex2,
    eDeviceFamily_Virtex2P,
    eDeviceFamily_Virtex4,
    eDeviceFamily_Virtex5,
    eDeviceFamily_Virtex6,
    eDeviceFamily_XC17V00,
    eDeviceFamily_XC18V00,
    eDeviceFamily_XCF,
    // Sharp
    eDeviceFamily_BlueStreak,
    // AMCC
    eDeviceFamily_AMCC_PPC405,
};
inline constexpr int cDeviceFamilyCount = eDeviceFamily_AMCC_PPC405 + 1;

inline const QString cFPGAVendor_Actel = QStringLiteral("Actel");
inline const QString cFPGAVendor_Altera = QStringLiteral("Altera");
inline const QString cFPGAVendor_Lattice = QStringLiteral("Lattice");
inline const QString cFPGAVendor_Sharp = QStringLiteral("Sharp");
inline const QString cFPGAVendor_Amcc = QStringLiteral("AMCC");
inline const QString cFPGAVendor_Xilinx = QStringLiteral("Xilinx");

// The text parameter Key of a device family in the device-family manager; empty when the
// manager, the family or the parameter is missing.
QString DeviceFamilyParameter(const QString& FamilyName, const QString& Key);

namespace korvo_testing {
// While set, DeviceFamilyParameter answers from this lookup instead of the device-family
// manager; nil restores the manager.
void SetDeviceFamilyParameterOverride(std::function<QString(const QString&, const QString&)> Lookup);
} // namespace korvo_testing

// The family's name ("ProASICPlus" ... "PPC405"); empty out of range.
QString GetDeviceFamilyName(TDeviceFamily AFamily);
// The first family whose name equals Name (ASCII case ignored); ordinal 0 when none does.
TDeviceFamily GetDeviceFamilyFromName(const QString& Name);
// The vendor of the family (cFPGAVendor_Xilinx ...); empty out of range.
QString GetDeviceFamilyVendor(TDeviceFamily AFamily);
// The family of a vendor's part, read from its part name as the vendors number their parts
// ("XC3S400AN-4FGG400C" is a Spartan3AN, "EP2C35F672C6" a Cyclone2; case ignored); false
// when no family's parts are named so. What a project knows of its device without a driver.
bool FindDeviceFamilyOfPart(const QString& APartName, TDeviceFamily& AFamily);
