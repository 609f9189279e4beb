/*
 * Builds designs for Altera devices with the Quartus tools, and resets, programs and reads the
 * devices over JTAG. The build half chains stages from translation to a raw bit file or, for PLDs,
 * an SVF file; extensions chosen from the installed Quartus version join one stage's output to a
 * later stage's input. When the project's synthesizer is Quartus itself, translation and mapping
 * run no tool and only check the files it left. The JTAG half mixes queued channel moves with
 * direct writes to the lines, so the queue has to be flushed before the lines are driven or read
 * by hand.
 */
#include "rtl/korvo/Rt_AlteraFPGA.h"
#include "platform/WholeFile.h"

#include <functional>

#include <QFile>
#include <QFileInfo>

#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_VHDLSynthesis.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/korvo/Rt_ConsoleAppWrapper.h"
#include "rtl/korvo/Rt_FPGAOptions.h"
#include "rtl/korvo/Rt_HighResTimer.h"
#include "rtl/korvo/Rt_SerialVectorFormat.h"
#include "rtl/korvo/Rt_VendorReports.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/util/RT_Numbers.h"

// Linux file names keep their case: the stages name each file as Quartus on Linux writes it,
// in lower case, except the SVF file, which the CPLD download stage reads as ".SVF". Paths
// go to the tools with their case kept.

namespace {

// A free function rather than a member, because the stage constructors need the version for the
// extensions they hand to the base class, before FQuartusVersion exists. Whether the tools are
// recognised is ignored here; only the version text counts.
QString InstalledQuartusVersion() {
    QString version;
    AlteraToolsUpToDate(version);
    return version;
}

// An empty or unknown version matches none of the three and so counts as new, which gives it the
// ".rpt" names below.
bool IsOld(const QString& Version) {
    return HasAlteraVersion(Version, cAlteraSoftwareVersion_3x) ||
           HasAlteraVersion(Version, cAlteraSoftwareVersion_4x) ||
           HasAlteraVersion(Version, cAlteraSoftwareVersion_5x);
}

// The 3x versions alone keep their project in ".quartus". The translate stage adds "_orig" to this
// extension for its output, and the map stage builds its input extension the same way, so the two
// must stay in step.
QString ProjectExt(const QString& Version) {
    return HasAlteraVersion(Version, cAlteraSoftwareVersion_3x) ? QStringLiteral(".quartus")
                                                                : QStringLiteral(".qpf");
}

// Serves both as the map stage's output and the fit stage's input. The old versions are followed
// by their equation file, the newer ones by the report.
QString MapExt(const QString& Version) {
    return IsOld(Version) ? QStringLiteral(".map.eqn") : QStringLiteral(".map.rpt");
}

QString FitExt(const QString& Version) {
    return IsOld(Version) ? QStringLiteral(".fit.eqn") : QStringLiteral(".fit.rpt");
}

// Cuts at the last dot only, so "top.v2.qpf" gives "top.v2"; a name without a dot is returned
// whole.
QString BaseNameOf(const QString& Path) {
    const QString name = QFileInfo(Path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// For arguments that are meant to be options, such as "--sdc=". File and design names go through
// QuotedFile instead.
QString Quoted(const QString& Text) {
    return korvo_paths::CommandArgument(Text);
}

// A file or design name as its own argument, never read as an option.
QString QuotedFile(const QString& Name) {
    return korvo_paths::CommandArgument(korvo_paths::FileName(Name));
}

// Translate is kept as a typed pointer as well, since the timing stage reads the translate stage's
// options later. That pointer is not counted as a reference, so the translate stage has to live as
// long as the timing stage. PLDFlow chooses the last stage, and reaches the translate stage for
// the Tcl script.
void ComposeAlteraFlow(TProcessFlowCategory& Flow, IKorvoDriver* Driver, bool PLDFlow) {
    auto* translate = new TFlowStage_Altera_MakeScriptFile(Driver, PLDFlow);
    std::vector<InterfacePtr<IProcessFlow>> stages = {
        InterfacePtr<IProcessFlow>(translate),
        InterfacePtr<IProcessFlow>(new TFlowStage_Altera_QuartusMap(Driver)),
        InterfacePtr<IProcessFlow>(new TFlowStage_Altera_QuartusFit(Driver)),
        InterfacePtr<IProcessFlow>(new TFlowStage_Altera_QuartusTan(Driver, translate)),
        PLDFlow ? InterfacePtr<IProcessFlow>(new TFlowStage_Altera_QuartusSVF(Driver))
                : InterfacePtr<IProcessFlow>(new TFlowStage_Altera_QuartusAsm(Driver))};
    // Each stage depends on the one before it, so five stages get four links. The loop starts at 1
    // because the first has nothing to wait for.
    for (size_t i = 1; i < stages.size(); ++i)
        stages[i]->AddDependency(stages[i - 1]);
    for (const auto& stage : stages)
        Flow.AddChildStage(stage);
}

} // namespace

namespace korvo_testing {
void SetAlteraFamilyParameterOverride(std::function<QString(const QString&, const QString&)> Lookup) {
    SetDeviceFamilyParameterOverride(std::move(Lookup));
}
} // namespace korvo_testing

bool HasAlteraVersion(const QString& CurrentVersion, const QString& TemplateVersion) {
    // The match is by prefix. The check for an empty template is needed because startsWith accepts
    // an empty text, which would make it match whatever version is installed.
    return !TemplateVersion.isEmpty() && CurrentVersion.startsWith(TemplateVersion);
}

QString AlteraFamilyParameter(const QString& FamilyName, const QString& Key) {
    return DeviceFamilyParameter(FamilyName, Key);
}

// Fills the placeholders of one script line. A null DeviceInfo or Project is allowed: names and
// user id then become empty, while the three Cyclone flag names still come from their defaults.
QString Altera_ReplaceLine(const QString& ALine, TFPGAOptions& Options, IProject* Project,
                           IDeviceInformation* DeviceInfo, bool EnablePLDFlow) {
    Q_UNUSED(Options);
    const QString familyName = DeviceInfo ? DeviceInfo->GetFamilyName() : QString();
    // The default steps in when the family has no value for the key. A null default leaves the
    // text empty, as for the vendor's family name, where no guess would fit.
    auto parameter = [&familyName](const char* Key, const char* Default) {
        const QString value = AlteraFamilyParameter(familyName, QLatin1String(Key));
        return value.isEmpty() && Default ? QString::fromLatin1(Default) : value;
    };
    // One trailing "N" is dropped from the device name, so "EP2C5T144C8N" is written to the script
    // as "EP2C5T144C8".
    QString deviceName = DeviceInfo ? DeviceInfo->GetDeviceName() : QString();
    if (deviceName.endsWith(u'N')) deviceName.chop(1);
    QString userId = Project ? Project->DM_UserID() : QString();
    // The "$" has to go first, since "0x" is looked for at the start only: "$12AB" and "0x12AB"
    // both become "12AB".
    if (userId.startsWith(u'$')) userId.remove(0, 1);
    if (userId.startsWith(QStringLiteral("0x"))) userId.remove(0, 2);
    QString lmf = SpecialFolder_VarnoxLibraryLMF() + QStringLiteral("Varnox.LMF");
    lmf.replace(u'\\', u'/');
    QString version;
    const bool recognised = AlteraToolsUpToDate(version);
    // Decides whether the script line that adds the TimeQuest file stays live. Unless the tools
    // are recognised and their version is above 5.1, the placeholder turns into "#", which starts
    // a comment in Tcl.
    const bool timeQuestFile = recognised && VersionTextToNumber(version) > 5.1;

    const QString values[][2] = {
        {QStringLiteral(".ReplaceDeviceFamilyName"), parameter("NameUsedByVendor", nullptr)},
        {QStringLiteral(".ReplaceDeviceName"), deviceName},
        // One word of the Tcl command file, whatever the name holds, and never an option.
        {QStringLiteral(".ReplaceProjectName"),
         Project ? korvo_paths::TclText(korvo_paths::FileName(BaseNameOf(Project->DM_ProjectFullPath())))
                 : QString()},
        {QStringLiteral(".ReplaceLMF"), lmf},
        {QStringLiteral(".ReplaceUserID"), userId},
        {QStringLiteral(".ReplaceShortUserID"), userId},
        {QStringLiteral(".ReplaceEnablePLDFlow"), EnablePLDFlow ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral(".ReplaceOptimizationFlag"),
         parameter("OptimizationFlag", "cyclone_optimization_technique")},
        {QStringLiteral(".ReplaceConfigSchemeFlag"),
         parameter("ConfigurationSchemeFlag", "cyclone_configuration_scheme")},
        {QStringLiteral(".ReplaceConfigDeviceFlag"),
         parameter("ConfigurationDeviceFlag", "cyclone_configuration_device")},
        {QStringLiteral(".ReplaceAddTimeQuestFile"), timeQuestFile ? QString() : QStringLiteral("#")},
    };
    // The replacements run one after another over the same line, in table order, so a placeholder
    // inside an inserted value would be replaced by a later entry. Trimming also drops the line's
    // indentation.
    QString line = ALine.trimmed();
    for (const auto& value : values)
        line.replace(value[0], value[1], Qt::CaseInsensitive);
    return line;
}

// ---- flows ----

TProcessFlow_AlteraFPGA::TProcessFlow_AlteraFPGA(IKorvoDriver* AKorvoDriver)
    : TProcessFlowCategory(QStringLiteral("Build"), QStringLiteral("&Build"),
                           QStringLiteral("Build Raw Bit File"), QStringLiteral("EDIF Files"),
                           QStringLiteral("Raw Bit File")) {
    // False ends the flow with the assembler stage, whose output is the ".rbf" file.
    ComposeAlteraFlow(*this, AKorvoDriver, false);
}

TProcessFlow_AlteraCPLD::TProcessFlow_AlteraCPLD(IKorvoDriver* AKorvoDriver)
    : TProcessFlowCategory(QStringLiteral("Build"), QStringLiteral("&Build"),
                           QStringLiteral("Build Raw Bit File"), QStringLiteral("EDIF Files"),
                           QStringLiteral("Raw Bit File")) {
    // True ends the flow with the SVF stage and sets ".ReplaceEnablePLDFlow" to 1 in the translate
    // script.
    ComposeAlteraFlow(*this, AKorvoDriver, true);
}

// ---- the common Altera stage ----

TFlowStage_Altera_Abstract::TFlowStage_Altera_Abstract(const QString& AInputExt, const QString& AOutputExt,
                                                       const QString& AReportExts, const QString& AName,
                                                       const QString& ACaption, const QString& ADescription,
                                                       const QString& AProgram, IKorvoDriver* ADriver,
                                                       bool APLDFlow)
    : TFlowStage_VendorProcess(AInputExt, AOutputExt, AReportExts, AName, ACaption, ADescription, AProgram,
                               FindAlteraExecutable(AProgram), ADriver)
    , FQuartusVersion(InstalledQuartusVersion())
    , FPLDFlow(APLDFlow) {}

// The project is held in a local pointer for the length of the call, since Altera_ReplaceLine
// takes it as a plain one. The driver itself serves as the device information.
QString TFlowStage_Altera_Abstract::ReplaceLine(const QString& ALine) {
    const InterfacePtr<IProject> project = GetFlowProcessProject();
    return Altera_ReplaceLine(ALine, Options(), project.Get(), Driver(), FPLDFlow);
}

bool TFlowStage_Altera_Abstract::OldQuartus() const {
    return IsOld(FQuartusVersion);
}

// The switch between running the vendor tools and accepting what Quartus synthesis already made.
// No project, no synthesizer service or an exception from it gives false, so in doubt the
// translate and map stages run their tools.
bool TFlowStage_Altera_Abstract::QuartusSynthesis() {
    const InterfacePtr<IProject> project = GetFlowProcessProject();
    if (!project) return false;
    try {
        const InterfacePtr<ISmeltry> synthesizer = GetSmeltry();
        return synthesizer && synthesizer->VHDL_GetCurrentSynthesizer(project).compare(
                                  QStringLiteral("Altera Quartus II"), Qt::CaseInsensitive) == 0;
    } catch (const Exception&) {
        return false;
    }
}

QString TFlowStage_Altera_Abstract::DesignName() {
    return BaseNameOf(GetBasePath());
}

// ---- Translate ----

TFlowStage_Altera_MakeScriptFile::TFlowStage_Altera_MakeScriptFile(IKorvoDriver* AKorvoDriver, bool APLDFlow)
    : TFlowStage_Altera_Abstract(QString(), ProjectExt(InstalledQuartusVersion()) + QStringLiteral("_orig"),
                                 QString(), QStringLiteral("Translate Design"),
                                 QStringLiteral("&Translate Design"),
                                 QStringLiteral("Create project and translate options"),
                                 cAlteraProgram_RunScript, AKorvoDriver, APLDFlow) {
    // MergeConstraintFiles joins the constraint files before the script runs; for Quartus they are
    // Tcl.
    SetConstraintExt(QStringLiteral(".tcl"));
}

QString TFlowStage_Altera_MakeScriptFile::ConstraintsFile_Merged() {
    return WithExtension(QStringLiteral("_UserConstraints.tcl"));
}

QString TFlowStage_Altera_MakeScriptFile::ProjectFile() {
    return WithExtension(ProjectExt(FQuartusVersion));
}

// Two ways through. With another synthesizer the constraints are merged, the project file is
// deleted and the tool runs on the script. With Quartus synthesis the project exists already, so
// nothing is run: both the project file and the "_orig" output must be there, and a missing one
// fails the stage with its name reported.
TFlowRunResult
TFlowStage_Altera_MakeScriptFile::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    if (!QuartusSynthesis()) {
        try {
            // Merging comes before the deletion below, so a constraint file that cannot be merged
            // fails the stage with the previous project file still in place.
            MergeConstraintFiles();
        } catch (const EVendorStageError& e) {
            ReportError(ApplicationName() + QStringLiteral(" - ") + e.Message());
            return eFlowRun_Failure;
        }
        // Removed so that the script starts without the project of an earlier run. This must not
        // happen under Quartus synthesis, where the project file is the synthesizer's own result.
        QFile::remove(ProjectFile());
        return TFlowStage_Altera_Abstract::ExecuteStage(Runner);
    }
    if (!QFileInfo(ProjectFile()).isFile()) {
        ReportError(QStringLiteral("Project File: ") + ProjectFile() + QStringLiteral(" missing."));
        return eFlowRun_Failure;
    }
    if (QFileInfo(OutputFile()).isFile()) {
        ReportInfo(QStringLiteral("Skipping ") + StageName() + QStringLiteral(" phase."));
        return eFlowRun_Success;
    }
    ReportError(QStringLiteral("Output File: ") + OutputFile() + QStringLiteral(" missing."));
    return eFlowRun_Failure;
}

// ---- Map ----

TFlowStage_Altera_QuartusMap::TFlowStage_Altera_QuartusMap(IKorvoDriver* AKorvoDriver)
    : TFlowStage_Altera_Abstract(
          ProjectExt(InstalledQuartusVersion()) + QStringLiteral("_orig"), MapExt(InstalledQuartusVersion()),
          QStringLiteral(".map.rpt"), QStringLiteral("Map Design"), QStringLiteral("&Map Design"),
          QStringLiteral("Map Design To Vendor Primitives"), cAlteraProgram_QuartusMap, AKorvoDriver) {}

// Under Quartus synthesis this stage has no work of its own, so it takes over the state of the
// translate stage. The result is -1 when that changed the state and 0 when it did not, or when no
// such dependency exists.
LongBool TFlowStage_Altera_QuartusMap::UpdateFlowState() {
    if (!QuartusSynthesis()) return TFlowStage_Altera_Abstract::UpdateFlowState();
    for (int32_t i = 0; i < GetDependenciesCount(); ++i) {
        const InterfacePtr<IProcessFlow> dependency = GetDependency(i);
        // The stage is found by its name, so this text has to match the one given in the translate
        // stage's constructor.
        if (dependency->StageName().compare(QStringLiteral("Translate Design"), Qt::CaseInsensitive) != 0)
            continue;
        const TProcessFlowState previous = FlowState();
        SetFlowState(dependency->FlowState());
        return FlowState() != previous ? -1 : 0;
    }
    return 0;
}

// Under Quartus synthesis the map result must exist already. It is not rebuilt; its modification
// time is set to now so that it is newer than the files made before it.
TFlowRunResult TFlowStage_Altera_QuartusMap::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    if (!QuartusSynthesis()) return TFlowStage_Altera_Abstract::ExecuteStage(Runner);
    const QString output = OutputFile();
    if (!QFileInfo(output).isFile()) {
        ReportError(QStringLiteral("File ") + output + QStringLiteral(" does not exist."));
        return eFlowRun_Failure;
    }
    // Only the date moves on: the synthesis's map result is what the fitter reads.
    QFile file(output);
    // ReadWrite opens the file without truncating it, which keeps the content, and setFileTime
    // works only on an open file. If either step fails, the stage fails rather than leave an old
    // date behind a reported success.
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime)) {
        ReportError(QStringLiteral("File ") + output + QStringLiteral(" cannot be touched."));
        return eFlowRun_Failure;
    }
    ReportInfo(QStringLiteral("Skipping ") + StageName() + QStringLiteral(" phase."));
    return eFlowRun_Success;
}

// ---- Fit ----

TFlowStage_Altera_QuartusFit::TFlowStage_Altera_QuartusFit(IKorvoDriver* AKorvoDriver)
    : TFlowStage_Altera_Abstract(MapExt(InstalledQuartusVersion()), FitExt(InstalledQuartusVersion()),
                                 QStringLiteral(".fit.rpt"), QStringLiteral("Place and Route"),
                                 QStringLiteral("&Place and Route"), QStringLiteral("Place & Route"),
                                 cAlteraProgram_QuartusFit, AKorvoDriver) {}

TFlowRunResult TFlowStage_Altera_QuartusFit::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    // The report is named ".fit.rpt" whatever the version, although the stage's output under an
    // old version is ".fit.eqn".
    return ExecuteWithReport(Runner, WithExtension(QStringLiteral(".fit.rpt")), SendQuartusFitSummary);
}

// ---- Timing analysis ----

TFlowStage_Altera_QuartusTan::TFlowStage_Altera_QuartusTan(
    IKorvoDriver* AKorvoDriver, TFlowStage_Altera_MakeScriptFile* MakeScriptFile_Stage)
    : TFlowStage_Altera_Abstract(FitExt(InstalledQuartusVersion()), QStringLiteral(".tan.rpt"),
                                 QStringLiteral(".tan.rpt"), QStringLiteral("Timing Analysis"),
                                 QStringLiteral("Timing &Analysis"), QStringLiteral("Timing Analysis"),
                                 cAlteraProgram_QuartusTan, AKorvoDriver)
    , FMakeScriptFile(MakeScriptFile_Stage) {}

// ArriaGX takes TimeQuest whatever the options say. Other families follow an option that belongs
// to the translate stage, not to this one; without that stage or that option the answer is no. The
// driver's device names the family when there is one, else the driver does.
bool TFlowStage_Altera_QuartusTan::UsesTimeQuest() {
    QString family;
    if (IKorvoDriver* driver = Driver()) {
        const InterfacePtr<IKorvoDevice> device = driver->GetKorvoDevice();
        family = device ? device->GetFamilyName() : driver->GetFamilyName();
    }
    if (family.compare(QStringLiteral("ArriaGX"), Qt::CaseInsensitive) == 0) return true;
    const TFPGAOption_Abstract* option =
        FMakeScriptFile ? FMakeScriptFile->Options().FindById(QStringLiteral("Use TimeQuest Timing Analyzer"))
                        : nullptr;
    return option && option->Value == QStringLiteral("True");
}

// For a design "top" the classic analyser gets "top" alone, while TimeQuest gets "top" and
// "--sdc=top_sta.sdc". The second goes through Quoted because it has to be read as an option.
QString TFlowStage_Altera_QuartusTan::Parameters() {
    const QString design = DesignName();
    return UsesTimeQuest() ? QuotedFile(design) + u' ' +
                                 Quoted(QStringLiteral("--sdc=") + design + QStringLiteral("_sta.sdc"))
                           : QuotedFile(design);
}

// The stage runs only when the skip option exists and is not "True"; a missing option counts as
// skip. As a LongBool, -1 stands for true.
LongBool TFlowStage_Altera_QuartusTan::CanRun() {
    const TFPGAOption_Abstract* skip = Options().FindById(cOptionName_SkipTimingAnalysis);
    return !skip || skip->Value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ? 0 : -1;
}

void TFlowStage_Altera_QuartusTan::ProjectChanged(const QString& AProjectPath) {
    TFlowStage_Altera_Abstract::ProjectChanged(AProjectPath);
    // The answer of the skip option can differ once the project has changed, so the state is
    // worked out again after the base class has taken the new path.
    UpdateFlowState();
}

TFlowRunResult TFlowStage_Altera_QuartusTan::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    // A skipped analysis counts as success, because the assembler or SVF stage depends on this
    // one.
    if (!CanRun()) return eFlowRun_Success;
    // The choice is made here rather than in the constructor because it rests on the driver's
    // family and the translate options at the time of the run. Program, report and output
    // extension change together: with only some of them switched, the stage would look for
    // ".tan.rpt" while quartus_sta writes ".sta.rpt". The flag makes the change happen once.
    if (!FSwitchedToTimeQuest && UsesTimeQuest()) {
        FSwitchedToTimeQuest = true;
        SetApplication(cAlteraProgram_QuartusSta, FindAlteraExecutable(cAlteraProgram_QuartusSta));
        SetReportExts(QStringLiteral(".sta.rpt"));
        SetOutputExt(QStringLiteral(".sta.rpt"));
    }
    const QString report =
        WithExtension(FSwitchedToTimeQuest ? QStringLiteral(".sta.rpt") : QStringLiteral(".tan.rpt"));
    const bool timeQuest = FSwitchedToTimeQuest;
    return ExecuteWithReport(Runner, report, [timeQuest](const QString& Report, const auto& R) {
        SendQuartusTimingSummary(Report, timeQuest, R);
    });
}

// ---- Assembler ----

TFlowStage_Altera_QuartusAsm::TFlowStage_Altera_QuartusAsm(IKorvoDriver* AKorvoDriver)
    : TFlowStage_Altera_Abstract(FitExt(InstalledQuartusVersion()), QStringLiteral(".rbf"),
                                 QStringLiteral(".asm.rpt"), QStringLiteral("Make BIT File"),
                                 QStringLiteral("&Make BIT File"),
                                 QStringLiteral("Generate RBF file for programming FPGA"),
                                 cAlteraProgram_QuartusAsm, AKorvoDriver) {}

// ---- SVF ----

TFlowStage_Altera_QuartusSVF::TFlowStage_Altera_QuartusSVF(IKorvoDriver* AKorvoDriver)
    : TFlowStage_Altera_Abstract(
          FitExt(InstalledQuartusVersion()), QStringLiteral(".pof"), QStringLiteral(".asm.rpt"),
          QStringLiteral("Create SVF"), QStringLiteral("&Create SVF"),
          QStringLiteral("Generate file for programming PLD"), cAlteraProgram_QuartusAsm, AKorvoDriver) {}

// With the speed "1Mhz", "top.pof" and "top.SVF" the text reads "-c -n P -q1Mhz -g5.0" followed by
// the two files. The speed is joined to "-q" without a blank, and the source file comes before the
// target.
QString TFlowStage_Altera_QuartusSVF::ConversionParameters(const QString& Speed, const QString& Pof,
                                                           const QString& Svf) {
    return QStringLiteral("-c -n P -q") + Speed + QStringLiteral(" -g5.0 ") + QuotedFile(Pof) + u' ' +
           QuotedFile(Svf);
}

// The speed comes from the family's "SVFSpeed" parameter. Without a driver the family is empty,
// and a family that has no such parameter gets 1Mhz.
QString TFlowStage_Altera_QuartusSVF::SVFSpeed() {
    QString family;
    if (IKorvoDriver* driver = Driver()) {
        const InterfacePtr<IKorvoDevice> device = driver->GetKorvoDevice();
        family = device ? device->GetFamilyName() : driver->GetFamilyName();
    }
    const QString speed = AlteraFamilyParameter(family, QStringLiteral("SVFSpeed"));
    return speed.isEmpty() ? QStringLiteral("1Mhz") : speed;
}

// Turns the assembler's ".pof" into the ".SVF" that the download stage reads. A missing ".pof"
// ends it at once, before the existing SVF is touched.
bool TFlowStage_Altera_QuartusSVF::ConvertPofToSVF() {
    const QString pof = WithExtension(QStringLiteral(".pof"));
    const QString svf = WithExtension(QStringLiteral(".SVF"));
    if (!QFileInfo(pof).isFile()) return false;
    if (QFileInfo::exists(svf)) {
        const QString aside = WithExtension(QStringLiteral(".~.SVF"));
        // QFile::rename does not overwrite, so the earlier backup has to go first. Once the old
        // SVF is moved aside, the file check after the run can only find what the converter wrote.
        QFile::remove(aside);
        QFile::rename(svf, aside);
    }
    const QString program = FindAlteraExecutable(cAlteraProgram_GenerateSVF);
    const QString parameters = ConversionParameters(SVFSpeed(), pof, svf);
    WriteOutputLine(QStringLiteral("    Parameters: ") + parameters);
    TConsoleAppWrapper runner(
        program, parameters, QString(), QFileInfo(pof).path(),
        [this](const QString& line) { ProcessReportLine(line); }, nullptr, true, 0, true);
    runner.Execute(INT32_MAX, false, 0);
    // Success is judged by the file alone; what Execute returns is not looked at.
    if (QFileInfo(svf).isFile()) {
        ReportInfo(QStringLiteral("Quartus_Csf - Completed Successfully"));
        return true;
    }
    ReportInfo(QStringLiteral("Quartus_Csf - Failed To Generate File : ") + QFileInfo(svf).fileName());
    return false;
}

// The assembler has to run first, because the conversion reads the ".pof" it writes. Any result
// other than success is passed on unchanged and leaves the SVF alone.
TFlowRunResult TFlowStage_Altera_QuartusSVF::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    const TFlowRunResult result = TFlowStage_Altera_Abstract::ExecuteStage(Runner);
    if (result != eFlowRun_Success) return result;
    return ConvertPofToSVF() ? eFlowRun_Success : eFlowRun_Failure;
}

// ---- Quartus compiler (for scripts) ----

TFlowStage_Altera_GeneratePofFile::TFlowStage_Altera_GeneratePofFile(IKorvoDriver* AKorvoDriver)
    : TFlowStage_Altera_Abstract(QStringLiteral(".tclq"), QStringLiteral(".pof"), QStringLiteral(".csf,.rpt"),
                                 QStringLiteral("Quartus Compiler"), QStringLiteral("&Quartus Compiler"),
                                 QStringLiteral("Generate file for programming CPLD"),
                                 cAlteraProgram_GenerateProgrammingFile, AKorvoDriver) {}

QString TFlowStage_Altera_GeneratePofFile::Parameters() {
    return QStringLiteral(" -f ") + QuotedFile(InputFile());
}

// ---- configuration and CPLD programming over JTAG ----

namespace {

constexpr uint32_t cAlteraUserCodeInstruction = 7;
constexpr uint32_t cAlteraCheckStatusInstruction = 4;
// Used in two ways: followed by data it configures the device, and on its own it serves
// CycloneStratix_ResetDevice to clear it.
constexpr uint32_t cAlteraProgramInstruction = 2;
constexpr uint32_t cAlteraStartupInstruction = 3;
constexpr uint32_t cAlteraActiveDisengageInstruction = 0x2D0;

// Null when there is no channel or the channel cannot drive single lines. ConfDone then answers -1
// and CycloneStratix_Program 0.
InterfacePtr<IBitLevelJTagChannel> BitLevel(IJTagChannel* Channel) {
    InterfacePtr<IBitLevelJTagChannel> bits;
    if (Channel) Supports<IBitLevelJTagChannel>(Channel, bits);
    return bits;
}

// One clock with a data bit. TDI is set while TCK is low because a JTAG device samples it on the
// rising edge; swapping the two halves would shift in the previous bit. TCK is left high, so the
// falling edge comes with the next call.
void DataClock(IBitLevelJTagChannel& Bits, bool Bit) {
    Bits.SetTCK(0);
    Bits.SetTDI(Bit ? 1 : 0);
    Bits.Write();
    Bits.SetTCK(1);
    Bits.Write();
}

// A clock that leaves TDI as the caller set it; the preamble relies on this to keep the line high.
void PlainClock(IBitLevelJTagChannel& Bits) {
    Bits.SetTCK(0);
    Bits.Write();
    Bits.SetTCK(1);
    Bits.Write();
}

void TckLow(IBitLevelJTagChannel& Bits) {
    Bits.SetTCK(0);
    Bits.Write();
}

void WaitMilliseconds(uint32_t Milliseconds) {
    THighResTimer timer;
    timer.SetEnabled(true);
    // The timer is given microseconds: 40 milliseconds are passed as 40000.
    timer.Wait(Milliseconds * 1000);
}

// A family's Boolean or integer parameter of the device-family manager, as text ("True").
bool FamilyFlag(const QString& Family, const char* Key) {
    // A family without the parameter counts as false, and so does a text other than "True".
    return DeviceFamilyParameter(Family, QLatin1String(Key))
               .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

int32_t FamilyNumber(const QString& Family, const char* Key) {
    // Missing or non-numeric text gives 0, which for the bytes to ignore means that none are left
    // out.
    return DeviceFamilyParameter(Family, QLatin1String(Key)).toInt();
}

// The configuration-done cell: 1, 0, or -1 when it cannot be read.
int ConfDone(const QString& BaseName, IJTagChannel* Channel, int32_t Index) {
    const InterfacePtr<IBitLevelJTagChannel> bits = BitLevel(Channel);
    int32_t p = 0, q = 0;
    if (!bits || !CycloneStratixStatusCellPosition(BaseName, p, q) || p == 0) return -1;
    const TOpenJTagChannel open(Channel);
    Channel->ForceToState(RUN_TEST_IDLE);
    Channel->LoadIR_In(cAlteraCheckStatusInstruction, Index);
    Channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    // Clocks that bring the wanted cell to TDO. For an EP2C5 alone on the chain this is (166 - 97)
    // * 3 + 1 - 0 = 208; at index 0 of a chain of three it is 210.
    const int32_t clocks = (p - q) * 3 + Channel->GetDeviceCount() - Index;
    for (int32_t i = 0; i < clocks; ++i)
        Channel->NextState(0);
    // The clocks above are queued while Read works on the lines directly. Without the flush TDO
    // would be sampled before the cell has arrived.
    Channel->FlushJTAGBuffer();
    bits->Read();
    const int done = bits->GetTDO() ? 1 : 0;
    // TMS high takes the TAP from Shift-DR to Exit1-DR, the state the next move starts from.
    Channel->NextState(1);
    Channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    return done;
}

// Gives the device the clocks it needs to start working after its data. Each pass clocks twice,
// with TDI low and then high, so 200 passes make 400 clocks, with TMS low throughout.
void Startup(IJTagChannel* Channel, IBitLevelJTagChannel& Bits, int32_t Index) {
    Channel->LoadIR_In(cAlteraStartupInstruction, Index);
    for (int i = 0; i < 200; ++i) {
        Bits.SetTDI(0);
        Bits.Write();
        Channel->NextState(0);
        Bits.SetTDI(1);
        Bits.Write();
        Channel->NextState(0);
    }
    Channel->ForceToState(RUN_TEST_IDLE);
}

// Plays a serial vector file into the device and returns the number of bits, with 0 for failure.
// SkipSiliconId chooses the loader that leaves out the silicon id check. A file that does not load
// ends quietly here, whereas a bad index or a failed playback is shown to the user.
int32_t ProgramMax(IKorvoDriver* Driver, const QString& Filename, IJTagChannel* Channel, int32_t Index,
                   bool SkipSiliconId) {
    if (!Channel) return 0;
    if (Index < 0) {
        ShowError(QStringLiteral("JTAG Device Index Out of Range"), QStringLiteral("Error"));
        return 0;
    }
    TStringList statements;
    const bool loaded = SkipSiliconId ? LoadSerialVectorFileSkipSiliconId(Filename, statements, true)
                                      : LoadSerialVectorFile(Filename, statements, true);
    if (!loaded) return 0;
    const int32_t bits = PlaySerialVectorFile(statements, Channel, Index, 1, true);
    if (bits == 0)
        ShowError(QStringLiteral("Device Programming Error\r\rProblem Detected While Programming\rDevice: ") +
                      (Driver ? Driver->GetDeviceName() : QString()),
                  QStringLiteral("Error"));
    return bits;
}

// The buffered shifts reach the device, which then gets its time.
void FlushAndWait(IJTagChannel* Channel, int Milliseconds) {
    Channel->FlushJTAGBuffer();
    THighResTimer timer;
    timer.SetEnabled(true);
    timer.Wait(uint32_t(Milliseconds) * 1000);
}

// A data word given as hex digits, shifted as 15 bits into the register of the instruction
// just loaded. The TAP already rests in Run-Test/Idle: forcing it there through
// Test-Logic-Reset would select IDCODE again in every device and the word would miss its
// register. Update-DR takes it in, and the next instruction load starts from Run-Test/Idle.
void MAX2ShiftDataWord(IJTagChannel* Channel, int32_t Index, const QString& HexDigits) {
    Channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    // The move after this starts from Exit1-DR, so the shift has to end there.
    Channel->ShiftDR_String_In(HexStringToBinaryString(HexDigits, 15), Index);
    Channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
}

} // namespace

// Resets the device only after its id code on the chain has matched the driver's, so the
// instructions do not go to a different part. True means the sequence was sent; the device is not
// read back.
bool MAX_ResetDevice(IKorvoDriver* KorvoDriver, const QString&, IJTagChannel* JtagChannel,
                     int32_t JTagIndex) {
    if (!JtagChannel || !KorvoDriver || JTagIndex < 0) return false;
    const TOpenJTagChannel open(JtagChannel);
    const QString codes = JtagChannel->GetStringForDevicesOnChain();
    // The chain's codes come as one text with eight hex digits per device: index 2 takes the
    // characters 16 to 23. An index past the end gives fewer than eight digits and is refused
    // below.
    const QString digits = codes.mid(8 * JTagIndex, 8);
    if (digits.size() != 8) return false;
    // The chain's code is compared whole for Altera parts: another version is another part.
    if (GetMaskedIdCode(HexToIntDef(digits, 0)) != GetMaskedIdCode(KorvoDriver->GetIdCode())) return false;
    JtagChannel->ForceToState(RUN_TEST_IDLE);
    JtagChannel->LoadIR_In(0x3FF, JTagIndex);
    JtagChannel->LoadIR_In(0x332, JTagIndex);
    // Instruction loads are buffered, so the wait must follow a flush; otherwise the time would
    // pass before the device has seen them.
    FlushAndWait(JtagChannel, 100);
    JtagChannel->LoadIR_In(10, JTagIndex);
    FlushAndWait(JtagChannel, 100);
    JtagChannel->LoadIR_In(6, JTagIndex);
    JtagChannel->LoadIR_In(0x3FF, JTagIndex);
    JtagChannel->FlushJTAGBuffer();
    return true;
}

// Sends the words 0000, 0001 and 0041 in turn. Instruction 0x203 is loaded again before each word,
// because a word lands in the register of the instruction loaded last, and 0x2F2 follows each
// word. The first two rounds wait 500 ms each, so a reset takes at least a second. The driver is
// not used.
bool MAX2_ResetDevice(IKorvoDriver*, const QString&, IJTagChannel* JtagChannel, int32_t JTagIndex) {
    if (!JtagChannel) return false;
    const TOpenJTagChannel open(JtagChannel);
    JtagChannel->ForceToState(RUN_TEST_IDLE);
    for (const uint32_t instruction : {0x3FFu, 0x2CCu, 0x203u})
        JtagChannel->LoadIR_In(instruction, JTagIndex);
    MAX2ShiftDataWord(JtagChannel, JTagIndex, QStringLiteral("0000"));
    JtagChannel->LoadIR_In(0x2F2, JTagIndex);
    FlushAndWait(JtagChannel, 500);
    JtagChannel->LoadIR_In(0x203, JTagIndex);
    MAX2ShiftDataWord(JtagChannel, JTagIndex, QStringLiteral("0001"));
    JtagChannel->LoadIR_In(0x2F2, JTagIndex);
    FlushAndWait(JtagChannel, 500);
    JtagChannel->LoadIR_In(0x203, JTagIndex);
    MAX2ShiftDataWord(JtagChannel, JTagIndex, QStringLiteral("0041"));
    for (const uint32_t instruction : {0x2F2u, 0x201u, 0x3FFu})
        JtagChannel->LoadIR_In(instruction, JTagIndex);
    JtagChannel->FlushJTAGBuffer();
    return true;
}

// The name is compared whole, with case ignored, so it must be the bare device name without
// package or speed grade. An unknown name gives false and sets both numbers to 0. ConfDone uses
// only the difference P - Q, which is positive in each row; a new device needs a row here before
// its state can be read.
bool CycloneStratixStatusCellPosition(const QString& BaseName, int32_t& P, int32_t& Q) {
    static const struct {
        const char* Name;
        int32_t P, Q;
    } cCells[] = {
        {"EP1C3", 113, 69},      {"EP1C4", 310, 198},      {"EP1C6", 194, 121},     {"EP1C12", 258, 163},
        {"EP1C20", 310, 197},    {"EP1S10", 439, 391},     {"EP1S20", 599, 533},    {"EP1S25", 719, 635},
        {"EP1S30", 751, 667},    {"EP1S40", 843, 741},     {"EP1S60", 1043, 923},   {"EP1S80", 1259, 1121},
        {"EP1SGX10G", 343, 295}, {"EP1SGX25G", 555, 471},  {"EP1SGX40G", 647, 545}, {"EP2S15", 380, 379},
        {"EP2S30", 564, 563},    {"EP2S60", 732, 731},     {"EP2S90", 916, 915},    {"EP2S130", 1140, 1139},
        {"EP2S180", 1360, 1315}, {"EP2C5", 166, 97},       {"EP2C8", 199, 119},     {"EP2C20", 323, 193},
        {"EP2C35", 483, 296},    {"EP2C50", 458, 280},     {"EP2C70", 630, 391},    {"EP3C10", 201, 126},
        {"EP3C16", 360, 224},    {"EP3C25", 244, 149},     {"EP3C40", 544, 343},    {"EP3C55", 388, 241},
        {"EP3C80", 438, 271},    {"EP3C120", 540, 336},    {"EP2SGX30C", 564, 563}, {"EP2SGX30D", 564, 563},
        {"EP2SGX60C", 732, 731}, {"EP2SGX60D", 732, 731},  {"EP2SGX60E", 732, 731}, {"EP2SGX90E", 672, 671},
        {"EP2SGX90F", 672, 671}, {"EP2SGX130G", 816, 815}, {"EP1AGX60C", 732, 731}, {"EP1AGX60D", 732, 731},
        {"EP1AGX60E", 732, 731}, {"EP1AGX90E", 672, 671},  {"EP3SL50", 502, 122},   {"EP3SL70", 502, 122},
        {"EP3SL110", 758, 186},  {"EP3SL150", 758, 186},   {"EP3SL200", 894, 190},  {"EP3SL340", 1134, 278},
        {"EP3SE50", 502, 122},   {"EP3SE80", 502, 122},    {"EP3SE110", 758, 186},  {"EP3SE260", 990, 238},
    };
    for (const auto& cell : cCells)
        if (BaseName.compare(QLatin1String(cell.Name), Qt::CaseInsensitive) == 0) {
            P = cell.P;
            Q = cell.Q;
            return true;
        }
    P = Q = 0;
    return false;
}

// Clocks to send before the data, by family. Names match whole, so "Cyclone3" gets 3181 and is not
// taken for "Cyclone" with 175. A family outside the table gets 175.
int32_t CycloneStratixPreambleClocks(const QString& FamilyName) {
    static const struct {
        const char* Family;
        int32_t Clocks;
    } cPreambles[] = {{"Cyclone", 175},    {"Cyclone2", 300},  {"Cyclone3", 3181},
                      {"Stratix", 175},    {"StratixGX", 175}, {"Stratix2", 300},
                      {"Stratix2GX", 300}, {"Stratix3", 4436}, {"ArriaGX", 300}};
    for (const auto& preamble : cPreambles)
        if (FamilyName.compare(QLatin1String(preamble.Family), Qt::CaseInsensitive) == 0)
            return preamble.Clocks;
    return 175;
}

uint32_t CycloneStratix_ReadUserCode(IJTagChannel* JtagChannel, int32_t JTagIndex) {
    return ReadUserCodeGeneric(JtagChannel, JTagIndex, cAlteraUserCodeInstruction);
}

uint32_t MAX_ReadUserCode(IJTagChannel* JtagChannel, int32_t JTagIndex) {
    return ReadUserCodeGeneric(JtagChannel, JTagIndex, cAlteraUserCodeInstruction);
}

TDeviceState CycloneStratix_GetDeviceState(const QString& BaseName, IJTagChannel* JtagChannel,
                                           int32_t JTagIndex) {
    // The default takes the -1 of ConfDone, for a channel without bit-level access or a device
    // missing from the cell table.
    switch (ConfDone(BaseName, JtagChannel, JTagIndex)) {
    case 1:
        return eDeviceState_Programmed;
    case 0:
        return eDeviceState_Reset;
    default:
        return eDeviceState_Unknown;
    }
}

// Loads the program instruction without sending data, then checks that the configuration-done cell
// reads 0. A device whose state cannot be read gives false even though the instruction was sent.
bool CycloneStratix_ResetDevice(const QString& BaseName, IJTagChannel* JtagChannel, int32_t JTagIndex) {
    if (!JtagChannel) return false;
    {
        // The inner block ends this use of the channel before the state is read, since ConfDone
        // opens the channel itself.
        const TOpenJTagChannel open(JtagChannel);
        JtagChannel->ForceToState(RUN_TEST_IDLE);
        JtagChannel->LoadIR_In(cAlteraProgramInstruction, JTagIndex);
        JtagChannel->ForceToState(RUN_TEST_IDLE);
    }
    return CycloneStratix_GetDeviceState(BaseName, JtagChannel, JTagIndex) == eDeviceState_Reset;
}

// Configures the device from a raw bit file: program instruction, preamble, data, closing clocks,
// startup. Returns the bits in the file, or 0 when the channel has no bit-level access or the file
// cannot be read. The count does not tell whether the device accepted the data;
// CycloneStratix_GetDeviceState reads that.
int32_t CycloneStratix_Program(IKorvoDriver* KorvoDriver, const QString& Filename, IJTagChannel* JtagChannel,
                               int32_t JTagIndex) {
    const InterfacePtr<IBitLevelJTagChannel> bits = BitLevel(JtagChannel);
    QByteArray data;
    QString error;
    if (!bits || !ReadWholeFile(Filename, data, error)) return 0;
    const QString family = KorvoDriver ? KorvoDriver->GetFamilyName() : QString();
    THourGlass busy;
    const TOpenJTagChannel open(JtagChannel);
    JtagChannel->FlushJTAGBuffer();
    WaitMilliseconds(40);
    // Only families marked for it get this instruction, and they get it before the program
    // instruction.
    if (FamilyFlag(family, "QD_ActiveDisengage")) {
        JtagChannel->ForceToState(RUN_TEST_IDLE);
        JtagChannel->LoadIR_In(cAlteraActiveDisengageInstruction, JTagIndex);
    }
    JtagChannel->ForceToState(RUN_TEST_IDLE);
    JtagChannel->LoadIR_In(cAlteraProgramInstruction, JTagIndex);
    // The flush sends the program instruction now, so the second that follows counts from when the
    // device received it.
    JtagChannel->FlushJTAGBuffer();
    WaitMilliseconds(1000);
    // TMS stays low through the preamble, which must not leave Shift-DR.
    bits->SetTDI(1);
    bits->SetTMS(0);
    bits->Write();
    JtagChannel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    // The bit-level lines follow the channel's queued moves.
    JtagChannel->FlushJTAGBuffer();
    // TDI was set high above and PlainClock leaves it so; a Cyclone2 gets 300 such clocks before
    // its first data bit.
    for (int32_t i = 0, n = CycloneStratixPreambleClocks(family); i < n; ++i)
        PlainClock(*bits);
    bits->SetTDI(0);
    bits->SetTMS(0);
    bits->SetTCK(0);
    bits->Write();
    {
        ProgressInit(QStringLiteral("Programming Device Via JTAG..."), int(data.size()));
        // The destructor closes the progress display however the block is left, including by an
        // exception.
        struct TFinish {
            ~TFinish() { ProgressFinish(); }
        } finish;
        // Compared with the byte index, so the number counts bytes of the file: 4 would leave out
        // the first four bytes. The skipped bytes still advance the progress display, which was
        // set up for the whole file.
        const int32_t skip = FamilyNumber(family, "QD_ProgramBitsToIgnore");
        for (qsizetype i = 0; i < data.size(); ++i) {
            if (i >= skip) {
                const uint8_t byte = uint8_t(data[i]);
                for (int bit = 0; bit < 8; ++bit) {
                    // DataClock pulls TCK low anyway, so this lengthens the low phase without
                    // adding a rising edge, and no extra bit is shifted.
                    if (JTagIndex > 0) TckLow(*bits);
                    // The lowest bit goes first: 0x6A is sent as 0, 1, 0, 1, 0, 1, 1, 0.
                    DataClock(*bits, (byte >> bit) & 1);
                }
            }
            ProgressStep();
        }
        // The data is followed by 128 further clocks with TDI high, still in Shift-DR.
        for (int i = 0; i < 128; ++i)
            DataClock(*bits, true);
        if (JTagIndex == 0) TckLow(*bits);
        bits->SetTDI(0);
        bits->Write();
        bits->SetTCK(0);
        bits->Write();
        // Extra clocks by position, with TDI low: a device at index 2 gets two, one at index 0
        // none. TMS stays low, so the TAP remains in Shift-DR until the next step.
        for (int32_t i = 0; i < JTagIndex; ++i)
            JtagChannel->NextState(0);
        // Leaves Shift-DR for Exit1-DR; only then does the move to Run-Test/Idle start from the
        // right state for Startup.
        JtagChannel->NextState(1);
        JtagChannel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    }
    Startup(JtagChannel, *bits, JTagIndex);
    // The whole file is counted, skipped bytes included: 1000 bytes give 8000.
    return int32_t(data.size() * 8);
}

int32_t MAX_Program(IKorvoDriver* KorvoDriver, const QString& Filename, IJTagChannel* JtagChannel,
                    int32_t JTagIndex) {
    // Loads the vector file with its silicon id check, unlike MAX2_Program, which leaves it out.
    return ProgramMax(KorvoDriver, Filename, JtagChannel, JTagIndex, false);
}

int32_t MAX2_Program(IKorvoDriver* KorvoDriver, const QString& Filename, IJTagChannel* JtagChannel,
                     int32_t JTagIndex) {
    return ProgramMax(KorvoDriver, Filename, JtagChannel, JTagIndex, true);
}
