// The build flows for Altera FPGAs and CPLDs and their stages. The first stage has the
// Quartus shell run a Tcl script that creates the Quartus project; each later stage runs one
// Quartus program on that project. The FPGA flow ends with a raw bit file (RBF), the CPLD
// flow with a POF file converted to SVF.
//
// The Quartus version (read when a stage is made) decides the project and netlist file
// names: version 3 projects are ".quartus", 3.x to 5.x write ".map.eqn"/".fit.eqn" netlists.
#pragma once

#include <functional>

#include <QString>

#include "rtl/korvo/Rt_AbstractFPGA.h"
#include "rtl/korvo/RT_PathParts.h"

class IProject;
class TFPGAOptions;

inline const QString cAlteraProgram_RunScript = QStringLiteral("Quartus_sh");
inline const QString cAlteraProgram_GenerateProgrammingFile = QStringLiteral("Quartus_cmd");
inline const QString cAlteraProgram_GenerateSVF = QStringLiteral("Quartus_Cpf");
inline const QString cAlteraProgram_QuartusMap = QStringLiteral("Quartus_Map");
inline const QString cAlteraProgram_QuartusFit = QStringLiteral("Quartus_Fit");
inline const QString cAlteraProgram_QuartusTan = QStringLiteral("Quartus_Tan");
inline const QString cAlteraProgram_QuartusSta = QStringLiteral("Quartus_Sta");
inline const QString cAlteraProgram_QuartusAsm = QStringLiteral("Quartus_Asm");
inline const QString cOptionName_ConfigurationDevice = QStringLiteral("Configuration Device");
inline const QString cOptionName_ConfigurationScheme = QStringLiteral("Configuration Scheme");
inline const QString cOptionName_SkipTimingAnalysis = QStringLiteral("Skip Timing Analysis");
inline const QString cAlteraSoftwareVersion_3x = QStringLiteral("3");
inline const QString cAlteraSoftwareVersion_4x = QStringLiteral("4.");
inline const QString cAlteraSoftwareVersion_5x = QStringLiteral("5.");
inline const QString cAlteraSoftwareVersion_6x = QStringLiteral("6.");

// True when CurrentVersion begins with TemplateVersion; an empty template never matches.
bool HasAlteraVersion(const QString& CurrentVersion, const QString& TemplateVersion);

// The text parameter Key of a device family in the device-family manager; empty when the
// manager, the family or the parameter is missing.
QString AlteraFamilyParameter(const QString& FamilyName, const QString& Key);

// The macros of Quartus option lines filled in for the project and device. Without a
// project the project name and user id are empty.
QString Altera_ReplaceLine(const QString& ALine, TFPGAOptions& Options, IProject* Project,
                           IDeviceInformation* DeviceInfo, bool EnablePLDFlow);

namespace korvo_testing {
// While set, AlteraFamilyParameter answers from this lookup instead of the device-family
// manager; nil restores the manager.
void SetAlteraFamilyParameterOverride(std::function<QString(const QString&, const QString&)> Lookup);
} // namespace korvo_testing

class TProcessFlow_AlteraFPGA : public TProcessFlowCategory {
public:
    explicit TProcessFlow_AlteraFPGA(IKorvoDriver* AKorvoDriver);
};

class TProcessFlow_AlteraCPLD : public TProcessFlowCategory {
public:
    explicit TProcessFlow_AlteraCPLD(IKorvoDriver* AKorvoDriver);
};

class TFlowStage_Altera_Abstract : public TFlowStage_VendorProcess {
public:
    TFlowStage_Altera_Abstract(const QString& AInputExt, const QString& AOutputExt,
                               const QString& AReportExts, const QString& AName, const QString& ACaption,
                               const QString& ADescription, const QString& AProgram, IKorvoDriver* ADriver,
                               bool APLDFlow = false);

    QString ReplaceLine(const QString& ALine) override;
    const QString& QuartusVersion() const { return FQuartusVersion; }
    bool PLDFlow() const { return FPLDFlow; }
    // Quartus 3.x to 5.x.
    bool OldQuartus() const;
    // The project's synthesis is Quartus's own.
    bool QuartusSynthesis();
    QString DesignName();

protected:
    QString FQuartusVersion;
    bool FPLDFlow;
};

class TFlowStage_Altera_MakeScriptFile : public TFlowStage_Altera_Abstract {
public:
    TFlowStage_Altera_MakeScriptFile(IKorvoDriver* AKorvoDriver, bool APLDFlow);
    QString DefaultOptionsFileName() override { return QStringLiteral("DefaultOptions_Quartus.xml"); }
    QString InputDescription() override { return QString(); }
    QString ConstraintsFile_Merged() override;
    QString ProjectFile();

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;
};

class TFlowStage_Altera_QuartusMap : public TFlowStage_Altera_Abstract {
public:
    explicit TFlowStage_Altera_QuartusMap(IKorvoDriver* AKorvoDriver);
    QString Parameters() override {
        return korvo_paths::CommandArgument(korvo_paths::FileName(DesignName()));
    }
    LongBool UpdateFlowState() override;

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;
};

class TFlowStage_Altera_QuartusFit : public TFlowStage_Altera_Abstract {
public:
    explicit TFlowStage_Altera_QuartusFit(IKorvoDriver* AKorvoDriver);
    QString Parameters() override {
        return korvo_paths::CommandArgument(korvo_paths::FileName(DesignName()));
    }

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;
};

class TFlowStage_Altera_QuartusTan : public TFlowStage_Altera_Abstract {
public:
    TFlowStage_Altera_QuartusTan(IKorvoDriver* AKorvoDriver,
                                 TFlowStage_Altera_MakeScriptFile* MakeScriptFile_Stage);
    QString DefaultOptionsFileName() override { return QStringLiteral("DefaultOptions_Quartus_Tan.xml"); }
    QString Parameters() override;
    LongBool CanRun() override;
    void ProjectChanged(const QString& AProjectPath) override;
    bool UsesTimeQuest();

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;

private:
    TFlowStage_Altera_MakeScriptFile* FMakeScriptFile; // owned by the flow, as this stage is
    bool FSwitchedToTimeQuest = false;
};

class TFlowStage_Altera_QuartusAsm : public TFlowStage_Altera_Abstract {
public:
    explicit TFlowStage_Altera_QuartusAsm(IKorvoDriver* AKorvoDriver);
    QString Parameters() override {
        return korvo_paths::CommandArgument(korvo_paths::FileName(DesignName()));
    }
};

class TFlowStage_Altera_QuartusSVF : public TFlowStage_Altera_Abstract {
public:
    explicit TFlowStage_Altera_QuartusSVF(IKorvoDriver* AKorvoDriver);
    QString Parameters() override {
        return korvo_paths::CommandArgument(korvo_paths::FileName(DesignName()));
    }
    // The command line of Quartus_Cpf for the POF and SVF files at Speed.
    static QString ConversionParameters(const QString& Speed, const QString& Pof, const QString& Svf);
    QString SVFSpeed();

protected:
    TFlowRunResult ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) override;

private:
    bool ConvertPofToSVF();
};

class TFlowStage_Altera_GeneratePofFile : public TFlowStage_Altera_Abstract {
public:
    explicit TFlowStage_Altera_GeneratePofFile(IKorvoDriver* AKorvoDriver);
    QString Parameters() override;
};

// ---- configuration and CPLD programming over JTAG ----
//
// Cyclone and Stratix FPGAs are configured by clocking their raw bitstream bit by bit through
// the channel's bit-level access; MAX CPLDs are programmed by playing an SVF file. Every
// shift is addressed to the device at JTagIndex on the channel.

// P and Q of the status cell of a device base name (case ignored); false, both 0, for a
// device the table does not hold.
bool CycloneStratixStatusCellPosition(const QString& BaseName, int32_t& P, int32_t& Q);
int32_t CycloneStratixPreambleClocks(const QString& FamilyName);

uint32_t CycloneStratix_ReadUserCode(IJTagChannel* JtagChannel, int32_t JTagIndex);
uint32_t MAX_ReadUserCode(IJTagChannel* JtagChannel, int32_t JTagIndex);
// Programmed when the configuration-done cell reads 1. A device missing from the table,
// or a channel without bit-level access, reads Unknown: it was never checked.
TDeviceState CycloneStratix_GetDeviceState(const QString& BaseName, IJTagChannel* JtagChannel,
                                           int32_t JTagIndex);
// True when the device reads as reset afterwards; false for a device that cannot be read.
bool CycloneStratix_ResetDevice(const QString& BaseName, IJTagChannel* JtagChannel, int32_t JTagIndex);
// The bitstream's bit count, or 0 when nothing was done.
int32_t CycloneStratix_Program(IKorvoDriver* KorvoDriver, const QString& Filename, IJTagChannel* JtagChannel,
                               int32_t JTagIndex);
// Resets a MAX CPLD with its instruction sequence, only when the chain's IDCODE at the index
// is the driver's (compared whole for Altera codes); false otherwise or without a channel.
bool MAX_ResetDevice(IKorvoDriver* KorvoDriver, const QString& BaseName, IJTagChannel* JtagChannel,
                     int32_t JTagIndex);
// The same for MAX II, which needs no IDCODE check: true whenever the channel exists.
bool MAX2_ResetDevice(IKorvoDriver* KorvoDriver, const QString& BaseName, IJTagChannel* JtagChannel,
                      int32_t JTagIndex);
// The bits the SVF playback shifted (RunTestMode 1), or 0 after an error box; MAX2_Program
// drops the file's silicon-id check.
int32_t MAX_Program(IKorvoDriver* KorvoDriver, const QString& Filename, IJTagChannel* JtagChannel,
                    int32_t JTagIndex);
int32_t MAX2_Program(IKorvoDriver* KorvoDriver, const QString& Filename, IJTagChannel* JtagChannel,
                     int32_t JTagIndex);
