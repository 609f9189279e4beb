/*
 * Builds the Actel process flows and runs their stages through the vendor's Designer program, plus
 * DatGen for the STAPL data file. A flow constructor finds Designer and chains five stages, which
 * share one base class and differ in their table of texts, their output extension and a few
 * overrides. The base ExecuteStage fixes the order: BeforeRun, backup of the output, the tool run,
 * a check of its result, the stamp file, then AfterRun. Template lines are filled in by
 * ReplaceLine from the project, the driver and the stage's own fields, so BeforeRun has to set
 * those fields first. Translate, Map, Timing and STAPL wrap that run with constraint merging,
 * report summaries or the DatGen step.
 */
#include "rtl/korvo/Rt_ActelFPGA.h"
#include "platform/WholeFile.h"

#include <iterator>
#include <map>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "platform/Modules.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/device/Rt_VHDLSynthesis.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/korvo/Rt_ConsoleAppWrapper.h"
#include "rtl/korvo/RT_PathParts.h"
#include "rtl/korvo/Rt_VendorReports.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "rtl/plugin/server/RT_FileOwnership.h"

// The texts that make one Actel stage.
struct TActelStageTexts {
    // The tables below fill these by position, so a new field or a changed order must be carried
    // through all five of them. StepWord becomes part of the stamp file's name, and OptionsFile
    // becomes the stage's DefaultOptionsName.
    const char *InputExt, *ReportExts, *Name, *Caption, *Description, *OptionsFile, *StepWord;
    // Indexes into the state names of ActelDesignState. Which placeholder takes the primary and
    // which the secondary state is settled in ReplaceLine.
    uint8_t Primary, Secondary;
};

namespace {

using korvo_paths::FileNameOf;
using korvo_paths::FolderOf;

// Compared with the family name the driver reports. The match selects the constraint extension,
// the rewriting of the STAPL file as a template, and whether DatGen is skipped.
const QString cProASICPlus = QStringLiteral("ProASICPlus");

// Replaces the last extension only, and appends Ext when there is none. A dot counts only after
// the last slash: "/a.b/top" with ".rpt" gives "/a.b/top.rpt", not "/a.rpt". "top.map.rpt" with
// ".dat" gives "top.map.dat".
QString ChangeExt(const QString& Path, const QString& Ext) {
    const qsizetype slash = Path.lastIndexOf(u'/');
    const qsizetype dot = Path.lastIndexOf(u'.');
    return (dot > slash ? Path.left(dot) : Path) + Ext;
}

QString WithoutExt(const QString& Path) {
    return ChangeExt(Path, QString());
}

// Moves File to Backup, deleting an older backup first; a file that is not there is no error.
void MoveAside(const QString& File, const QString& Backup) {
    if (!QFileInfo::exists(File)) return;
    // QFile::rename does not overwrite an existing file, so an older backup would block the move.
    QFile::remove(Backup);
    QFile::rename(File, Backup);
}

// The EDIF updater modules loaded so far, by path; freed when the program ends.
class TEDIFUpdaters {
public:
    ~TEDIFUpdaters() {
        // A function pointer handed out by Find points into one of these modules, so it must not
        // be called once this has run.
        for (const auto& [path, module] : FModules)
            if (module) FreeLibrary(module);
    }
    // The updater of the System folder; nullptr when it or its export is missing. Only the
    // installation's own copy is ever loaded: a module of that name in a design folder or on
    // the library path would run inside the program.
    TUpdateEDIFForACTELFlavor Find() {
        const QString path = AddPathSeparator(KorvoSystemFolder()) + cActelEDIFUpdaterFileName;
        // The cache saves loading the module again on each map run. Its entries are made only for
        // modules that did load, which is why the lookup below can use the handle without a null
        // check.
        auto found = FModules.find(path);
        if (found == FModules.end()) {
            HMODULE module = QFileInfo(path).isFile() ? LoadLibrary(path) : nullptr;
            // A module that cannot be loaded now is tried again on the next run.
            if (!module) return nullptr;
            found = FModules.emplace(path, module).first;
        }
        // The export is looked up on each call. GetProcAddress gives null when the module lacks
        // it, and the caller then treats it like an absent module.
        return reinterpret_cast<TUpdateEDIFForACTELFlavor>(
            GetProcAddress(found->second, cActelEDIFUpdaterExport));
    }

private:
    std::map<QString, HMODULE> FModules;
};

// Created on first use and kept until the program ends, so the loaded modules outlive the stage
// objects that call into them.
TEDIFUpdaters& EDIFUpdaters() {
    static TEDIFUpdaters updaters;
    return updaters;
}

// States 1 and 0 are DEVICE_SELECTION as primary and SETUP_DESIGN as secondary. ReplaceLine puts
// them behind .ReplaceDeviceSelectionState and .ReplaceSetupDesignState.
const TActelStageTexts cTranslate = {".edf",
                                     "",
                                     "Translate Design",
                                     "&Translate Design",
                                     "Create ACTEL design and set device",
                                     "DefaultOptions_Actel_Translate.xml",
                                     "create_design",
                                     1,
                                     0};
// States 3 and 2 are COMPILE as primary and NETLIST_IMPORT as secondary, for
// .ReplaceDesignCompiledState and .ReplaceNetImportedState.
const TActelStageTexts cMap = {".edf",
                               ".map.rpt",
                               "Map Design",
                               "&Map Design",
                               "Compile ACTEL design",
                               "DefaultOptions_Actel_MAP.xml",
                               "map_design",
                               3,
                               2};
// States 4 and 5 are LAYOUT as primary and BACKANNOTATE as secondary. Here the primary state is
// the earlier one in the list, the other way round from the two tables above.
const TActelStageTexts cFit = {".adl",
                               ".fit.rpt",
                               "Place and Route",
                               "&Place and Route",
                               "Place and Route",
                               "DefaultOptions_Actel_PAR.xml",
                               "fit_design",
                               4,
                               5};
// Takes the same input extension and the same two states as the STAPL stage; the step word keeps
// the two stamp files apart.
const TActelStageTexts cTiming = {".sdf",
                                  ".timing.rpt",
                                  "Timing Analysis",
                                  "&Timing Analysis",
                                  "Timing Analysis",
                                  "DefaultOptions_Actel_Timing.xml",
                                  "create_timing",
                                  4,
                                  5};
// The report extension is empty here, as for Translate. The data file that DatGen makes is handled
// apart from these texts, in RunDatGen.
const TActelStageTexts cStapl = {".sdf",
                                 "",
                                 "Make STAPL File",
                                 "&Make STAPL File",
                                 "Make STAPL File",
                                 "DefaultOptions_Actel_Stapl.xml",
                                 "create_stapl",
                                 4,
                                 5};

// The five stages in run order, each depending on the one before it.
void ComposeActelFlow(TProcessFlowCategory& Flow, IKorvoDriver* Driver, const QString& DesignerPath,
                      const QString (&OutputExts)[5]) {
    // The order of this array must match the order of OutputExts. The array reference parameter
    // makes the compiler refuse a list of more than five extensions, but it cannot notice two that
    // are swapped.
    const InterfacePtr<IProcessFlow> stages[] = {
        InterfacePtr<IProcessFlow>(new TFlowStage_ACTEL_TranslateDesign(Driver, DesignerPath, OutputExts[0])),
        InterfacePtr<IProcessFlow>(new TFlowStage_ACTEL_MapDesign(Driver, DesignerPath, OutputExts[1])),
        InterfacePtr<IProcessFlow>(new TFlowStage_ACTEL_FitDesign(Driver, DesignerPath, OutputExts[2])),
        InterfacePtr<IProcessFlow>(new TFlowStage_ACTEL_TimingRpt(Driver, DesignerPath, OutputExts[3])),
        InterfacePtr<IProcessFlow>(
            new TFlowStage_ACTEL_CreateSTAPLFile(Driver, DesignerPath, OutputExts[4]))};
    // Starts at 1 because the first stage has nothing before it. Place and route thus waits for
    // Map, and Map for Translate.
    for (size_t i = 1; i < std::size(stages); ++i)
        stages[i]->AddDependency(stages[i - 1]);
    for (const auto& stage : stages)
        Flow.AddChildStage(stage);
}

// Shared by the three flow constructors, which pass the entries on in this order to their base
// class.
const QString cActelFlowTexts[] = {QStringLiteral("Build"), QStringLiteral("&Build"),
                                   QStringLiteral("Build STAPL File"), QStringLiteral("EDIF Files"),
                                   QStringLiteral("STAPL File")};

} // namespace

// Gives the state name for an index from 0 to cActelDesignStateCount - 1 and an empty string for
// anything else, so a placeholder with a bad index is replaced by nothing. The order of the names
// is tied to the Primary and Secondary numbers in the stage tables: inserting a name in the middle
// shifts them.
QString ActelDesignState(int Index) {
    static const char* const cStates[cActelDesignStateCount] = {
        "SETUP_DESIGN", "DEVICE_SELECTION", "NETLIST_IMPORT",  "COMPILE",
        "LAYOUT",       "BACKANNOTATE",     "PROGRAMMING_FILE"};
    return Index >= 0 && Index < cActelDesignStateCount ? QLatin1String(cStates[Index]) : QString();
}

// Finds the family name that Designer itself uses. The device's family is preferred, and the
// driver's is asked only when there is no device. With no driver, no family or no
// DesignerFamilyName parameter for it, the answer is "PA", so the result is not empty.
QString ActelDesignerFamilyName(IKorvoDriver* ADriver) {
    QString family;
    if (ADriver) {
        const InterfacePtr<IKorvoDevice> device = ADriver->GetKorvoDevice();
        family = device ? device->GetFamilyName() : ADriver->GetFamilyName();
    }
    const QString designerName =
        family.isEmpty() ? QString() : DeviceFamilyParameter(family, QStringLiteral("DesignerFamilyName"));
    return designerName.isEmpty() ? QStringLiteral("PA") : designerName;
}

// Copies the core's database for one device into DestinationFolder and returns the path of the
// copy, or an empty string when the source is missing or the copy fails. For family folder "F" and
// device "D" the source is "Actel/F/D_coremp7.cdb" below the EDIF library folder.
QString CopyCoreMP7File(const QString& DestinationFolder, const QString& FamilyFolderName,
                        const QString& DeviceName) {
    const QString fileName = DeviceName + QStringLiteral("_coremp7.cdb");
    const QString source = AddPathSeparator(SpecialFolder_VarnoxLibraryEDIF()) + QStringLiteral("Actel/") +
                           FamilyFolderName + u'/' + fileName;
    // Tested before the target is touched, so a missing source leaves an earlier copy in place.
    if (!QFileInfo(source).isFile()) return QString();
    const QString target = AddPathSeparator(DestinationFolder) + fileName;
    // QFile::copy refuses to overwrite, so a copy from an earlier run has to go first.
    QFile::remove(target);
    return QFile::copy(source, target) ? target : QString();
}

// ---- flows ----

TProcessFlow_ACTEL_ProASICPlus::TProcessFlow_ACTEL_ProASICPlus(IKorvoDriver* AKorvoDriver)
    : TActelDesignerFlow(cActelFlowTexts[0], cActelFlowTexts[1], cActelFlowTexts[2], cActelFlowTexts[3],
                         cActelFlowTexts[4]) {
    // The path is looked up once, when the flow is built, and handed to all five stages.
    FDesignerPath = FindACTELExecutable(cActelProgram_Designer);
    // Map yields the .adl netlist that place and route takes as its input, and place and route
    // yields an .sdf file. The general FPGA flow names the report files as the outputs of these
    // two stages instead. The output extension matters beyond the name: the Map and Fit stages
    // test it to tell the two flows apart.
    ComposeActelFlow(*this, AKorvoDriver, FDesignerPath,
                     {QStringLiteral(".adb"), QStringLiteral(".adl"), QStringLiteral(".sdf"),
                      QStringLiteral(".rpt"), QStringLiteral(".stp")});
}

TProcessFlow_ACTELFPGA::TProcessFlow_ACTELFPGA(IKorvoDriver* AKorvoDriver)
    : TActelDesignerFlow(cActelFlowTexts[0], cActelFlowTexts[1], cActelFlowTexts[2], cActelFlowTexts[3],
                         cActelFlowTexts[4]) {
    FDesignerPath = FindACTELExecutable(cActelProgram_Designer);
    // With ".map.rpt" and ".fit.rpt" the reports themselves are the files whose presence proves
    // that Map and place and route did their work.
    ComposeActelFlow(*this, AKorvoDriver, FDesignerPath,
                     {QStringLiteral(".adb"), QStringLiteral(".map.rpt"), QStringLiteral(".fit.rpt"),
                      QStringLiteral(".rpt"), QStringLiteral(".stp")});
}

// Adds no stages and ignores the driver, so this flow consists of its texts alone.
TProcessFlow_ACTELCPLD::TProcessFlow_ACTELCPLD(IKorvoDriver*)
    : TProcessFlowCategory(cActelFlowTexts[0], cActelFlowTexts[1], cActelFlowTexts[2], cActelFlowTexts[3],
                           cActelFlowTexts[4]) {}

// ---- the common Actel stage ----

TFlowStage_ACTEL_VendorProcess::TFlowStage_ACTEL_VendorProcess(
    const QString& AInputExt, const QString& AOutputExt, const QString& AReportExts, const QString& AName,
    const QString& ACaption, const QString& ADescription, const QString& AnApplicationName,
    const QString& AnApplicationPath, IKorvoDriver* ADriver, const QString& AStepWord)
    : TFlowStage_VendorProcess(AInputExt, AOutputExt, AReportExts, AName, ACaption, ADescription,
                               AnApplicationName, AnApplicationPath, ADriver)
    , FStepWord(AStepWord) {}

// Unpacks a table into the general constructor, then sets the three values that constructor does
// not take. The output extension is a separate argument because it depends on the flow, while the
// table is the same for both.
TFlowStage_ACTEL_VendorProcess::TFlowStage_ACTEL_VendorProcess(const TActelStageTexts& Texts,
                                                               IKorvoDriver* ADriver,
                                                               const QString& ADesignerPath,
                                                               const QString& AOutputExt)
    : TFlowStage_ACTEL_VendorProcess(
          QLatin1String(Texts.InputExt), AOutputExt, QLatin1String(Texts.ReportExts),
          QLatin1String(Texts.Name), QLatin1String(Texts.Caption), QLatin1String(Texts.Description),
          cActelProgram_Designer, ADesignerPath, ADriver, QLatin1String(Texts.StepWord)) {
    DefaultOptionsName = QLatin1String(Texts.OptionsFile);
    PrimaryState = Texts.Primary;
    SecondaryState = Texts.Secondary;
}

// The base path's file name without its last extension: "/work/top.edf" gives "top". Script names,
// stamp names and the list of EDIF files are built from it.
QString TFlowStage_ACTEL_VendorProcess::ProjectName() {
    return FileNameOf(WithoutExt(GetBasePath()));
}

QString TFlowStage_ACTEL_VendorProcess::ProjectFolder() {
    return FolderOf(GetBasePath());
}

// The family as the driver names it, empty without a driver. This is not the name Designer uses,
// which comes from ActelDesignerFamilyName.
QString TFlowStage_ACTEL_VendorProcess::DeviceFamily() {
    return Driver() ? Driver()->GetFamilyName() : QString();
}

QString TFlowStage_ACTEL_VendorProcess::InputDesignFile() {
    return WithExtension(InputExt());
}

// The file the tool must produce. ExecuteStage takes the stage as failed when it is absent, so a
// stage whose tool writes under another name has to override this.
QString TFlowStage_ACTEL_VendorProcess::OutputDesignFile() {
    return WithExtension(OutputExt());
}

QString TFlowStage_ACTEL_VendorProcess::InputDescription() {
    return FileNameOf(InputDesignFile());
}

QString TFlowStage_ACTEL_VendorProcess::OutputDescription() {
    return FileNameOf(OutputDesignFile());
}

// The stamp that marks the stage as done, as opposed to the design file the tool writes. For
// project "top" in "/work", Map stamps "/work/top_map_design.out".
QString TFlowStage_ACTEL_VendorProcess::OutputFile() {
    // A stage made without a step word (by name from a script) stamps under its stage name.
    const QString step = FStepWord.isEmpty() ? StageName() : FStepWord;
    return AddPathSeparator(ProjectFolder()) + ProjectName() + u'_' + step + QStringLiteral(".out");
}

// Replaces each occurrence in the line, in upper or lower case. An empty value simply removes the
// placeholder.
void TFlowStage_ACTEL_VendorProcess::ReplacePlaceholder(QString& Line, const char* Placeholder,
                                                        const QString& Value) {
    Line.replace(QLatin1String(Placeholder), Value, Qt::CaseInsensitive);
}

// Turns one template line into its final text. It serves both the command line and the Tcl command
// file, and ReplacingCommandLine tells which quoting a name needs. Leading and trailing blanks are
// dropped, and TclScriptName is set on the way because a placeholder below uses it.
QString TFlowStage_ACTEL_VendorProcess::ReplaceLine(const QString& ALine) {
    QString line = ALine.trimmed();
    const QString project = ProjectName();
    // Every stage's script goes to the same file, which Designer runs.
    TclScriptName = QStringLiteral("%1_%2.tcl").arg(project, QStringLiteral("create_design"));
    const QString primary = ActelDesignState(PrimaryState), secondary = ActelDesignState(SecondaryState);
    IKorvoDriver* driver = Driver();
    // Value is a callable, run only when the placeholder occurs in the line, so the driver is not
    // asked for details that the line does not need.
    auto replace = [&line](const char* Placeholder, const auto& Value) {
        if (line.contains(QLatin1String(Placeholder), Qt::CaseInsensitive))
            ReplacePlaceholder(line, Placeholder, Value());
    };
    // A name on the command line is one argument, never read as an option; in the Tcl
    // command file one word that runs nothing, whatever it holds.
    const auto name = [this](const QString& Name) {
        return ReplacingCommandLine() ? korvo_paths::CommandArgument(korvo_paths::FileName(Name))
                                      : korvo_paths::TclText(Name);
    };
    replace(".ReplaceProjectName", [&] { return name(project); });
    replace(".ReplaceFamilyName", [&] { return DesignerFamilyName(); });
    replace(".ReplaceDieName", [&] { return driver ? driver->GetBaseName() : QString(); });
    replace(".ReplacePackageName", [&] { return driver ? driver->GetPackageName() : QString(); });
    replace(".ReplaceSpeedName", [&] { return driver ? driver->GetSpeedGradeId() : QString(); });
    replace(".ReplaceOutputExtension", [&] { return OutputExt(); });
    replace(".ReplaceACTELDesignerDBExt", [] { return QStringLiteral(".adb"); });
    // The state placeholders all draw on the same pair, so a template may use only those of its
    // own stage. With Map's numbers, .ReplaceNetImportedState gives NETLIST_IMPORT, but
    // .ReplaceSetupDesignState would give NETLIST_IMPORT as well.
    replace(".ReplaceSetupDesignState", [&] { return secondary; });
    replace(".ReplaceDeviceSelectionState", [&] { return primary; });
    replace(".ReplaceTCLScriptName", [&] {
        return ReplacingCommandLine() ? korvo_paths::CommandArgument(korvo_paths::FileName(TclScriptName))
                                      : TclScriptName;
    });
    replace(".ReplaceInputExtension", [&] { return InputExt(); });
    replace(".ReplaceNetImportedState", [&] { return secondary; });
    replace(".ReplaceDesignCompiledState", [&] { return primary; });
    replace(".ReplaceLayoutDoneState", [&] { return primary; });
    replace(".ReplaceBackannotateDoneState", [&] { return secondary; });
    return line;
}

// Writes a small banner holding the current time. A failed save, thrown or returned, comes back as
// false, and ExecuteStage then reports the stage as failed although the tool succeeded.
bool TFlowStage_ACTEL_VendorProcess::WriteStampFile() {
    const QString stars(57, u'*');
    TStringList stamp;
    stamp.Add(stars);
    stamp.Add(QStringLiteral("*"));
    stamp.Add(QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat));
    stamp.Add(QStringLiteral("*"));
    stamp.Add(stars);
    try {
        return SaveStringsWithOwnershipCheck(stamp, OutputFile());
    } catch (const Exception&) {
        return false;
    }
}

// Runs the tool and judges the outcome. Success needs a zero exit code, the output design file, no
// recorded errors and a written stamp. The results of BeforeRun and AfterRun are not looked at;
// BeforeRun stops the stage only by throwing EVendorStageError.
TFlowRunResult TFlowStage_ACTEL_VendorProcess::ExecuteStage(const InterfacePtr<IProcessFlowRunner>&) {
    const QString folder = ProjectFolder();
    // Tested before anything is changed on disk. The overrides that delete reports or merge
    // constraints make the same test first, so a refused run leaves those files alone.
    if (folder.contains(u' ')) {
        ReportError(
            QStringLiteral("ERROR: ACTEL vendor tools don't allow spaces in the project path. Please "
                           "move your project to a directory that doesn't contain spaces. The current "
                           "directory is [%1]")
                .arg(folder));
        return eFlowRun_Failure;
    }
    // Cleared before the run, as the flag is read after it: errors left from an earlier run would
    // otherwise fail this one.
    HasErrors = false;
    try {
        BeforeRun();
        BackupOutputFile();
    } catch (const EVendorStageError& e) {
        ReportError(ApplicationName() + QStringLiteral(" - ") + e.Message());
        WriteOutputSeparator();
        return eFlowRun_Failure;
    }
    ReportInfo(QStringLiteral("Running ") + ApplicationName() + QStringLiteral(" On ") + InputDesignFile());
    if (!RunToolReportingSetUpErrors()) return eFlowRun_Failure;
    // Asked before the result is judged, so a stopped run counts as cancelled, gets no stamp and
    // is not reported as a missing file.
    if (StopRequested()) return eFlowRun_Cancelled;

    TFlowRunResult result = eFlowRun_Failure;
    const bool written = QFileInfo(OutputDesignFile()).isFile();
    // The file alone proves too little, since a tool can write it and still fail. Exit code 0 with
    // the file present but HasErrors set ends in "Errors Occurred"; exit code 3 with the file
    // present ends in the last branch.
    if (written && LastExitCode() == 0 && !HasErrors) {
        if (WriteStampFile()) {
            ReportInfo(ApplicationName() + QStringLiteral(" - Completed Successfully"));
            // Runs after the stamp is written. Whatever AfterRun returns, the stage counts as
            // successful.
            AfterRun();
            result = eFlowRun_Success;
        } else {
            ReportError(ApplicationName() + QStringLiteral(" - Cannot write the stamp file ") + OutputFile());
        }
    } else if (written && LastExitCode() == 0) {
        ReportError(ApplicationName() + QStringLiteral(" - Errors Occurred"));
    } else {
        if (LastExitCode() == TConsoleAppWrapper::cCrashExitCode)
            ReportError(ApplicationName() + QStringLiteral(" - Crashed"));
        else if (LastExitCode() != 0)
            ReportError(ApplicationName() +
                        QStringLiteral(" - Exited With Code %1").arg(int32_t(LastExitCode())));
        ReportError(ApplicationName() + QStringLiteral(" - Failed To Generate File : ") +
                    FileNameOf(OutputFile()));
    }
    WriteOutputSeparator();
    return result;
}

// ---- Translate ----

TFlowStage_ACTEL_TranslateDesign::TFlowStage_ACTEL_TranslateDesign(IKorvoDriver* AKorvoDriver,
                                                                   const QString& ADesignerPath,
                                                                   const QString& AOutputExt)
    : TFlowStage_ACTEL_VendorProcess(cTranslate, AKorvoDriver, ADesignerPath, AOutputExt) {
    // Needs the driver, which the base constructor has been given by now, to learn the family.
    SetConstraintExt(FamilyConstraintExt());
}

QString TFlowStage_ACTEL_TranslateDesign::FamilyConstraintExt() {
    return DeviceFamily().compare(cProASICPlus, Qt::CaseInsensitive) == 0 ? QStringLiteral(".gcf")
                                                                          : QStringLiteral(".pdc");
}

// Merges both kinds of constraint files before the common run. The constraint extension is a
// setting that MergeConstraintFiles works with, so it is switched for each pass and must end on
// the family's own extension.
TFlowRunResult
TFlowStage_ACTEL_TranslateDesign::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    // The timing constraints and the family's placement constraints each merge into one file.
    if (!ProjectFolder().contains(u' ')) {
        try {
            SetConstraintExt(QStringLiteral(".sdc"));
            MergeConstraintFiles();
            SetConstraintExt(FamilyConstraintExt());
            MergeConstraintFiles();
        } catch (const EVendorStageError& e) {
            // The merge may have failed while the extension was still ".sdc"; without this the
            // stage would keep that value.
            SetConstraintExt(FamilyConstraintExt());
            ReportError(ApplicationName() + QStringLiteral(" - ") + e.Message());
            WriteOutputSeparator();
            return eFlowRun_Failure;
        }
    }
    return TFlowStage_ACTEL_VendorProcess::ExecuteStage(Runner);
}

// ---- Map ----

TFlowStage_ACTEL_MapDesign::TFlowStage_ACTEL_MapDesign(IKorvoDriver* AKorvoDriver,
                                                       const QString& ADesignerPath,
                                                       const QString& AOutputExt)
    : TFlowStage_ACTEL_VendorProcess(cMap, AKorvoDriver, ADesignerPath, AOutputExt) {}

// Derived from the input file, not from the output extension, so both flows find the report under
// the same name: "top.edf" gives "top.map.rpt".
QString TFlowStage_ACTEL_MapDesign::MapReport() {
    return ChangeExt(InputFile(), QStringLiteral(".map.rpt"));
}

// Lets the updater module work on the netlists named in the project's _EDIFFiles.txt before
// Designer reads them. An unreadable list stops the stage only when the updater is there to use
// it; an empty list means there is nothing to do.
bool TFlowStage_ACTEL_MapDesign::BeforeRun() {
    const TUpdateEDIFForACTELFlavor update = EDIFUpdaters().Find();
    const QString folder = FolderOf(InputFile());
    const QString listFile = AddPathSeparator(folder) + ProjectName() + QStringLiteral("_EDIFFiles.txt");
    QByteArray list;
    QString error;
    if (!ReadWholeFile(listFile, list, error)) {
        if (!update) return false; // nothing would be updated
        throw EVendorStageError(QStringLiteral("Cannot read the EDIF file list %1").arg(listFile));
    }
    QStringList files;
    // Trimming also takes off the carriage return of Windows line ends, and blank lines are
    // dropped: "a.edf", an empty line and "b.edf" become "a.edf,b.edf".
    for (const QString& line : QString::fromUtf8(list).split(u'\n'))
        if (!line.trimmed().isEmpty()) files << line.trimmed();
    const QString joined = files.join(u',');
    if (joined.isEmpty()) return false;
    if (!update) {
        // The netlists go on as they are: the map runs, without the memories' contents.
        ReportWarning(AbsentModuleMessage(
            cActelEDIFUpdaterFileName, QStringLiteral("Writing the memories' contents into %1").arg(joined)));
        return false;
    }
    // The byte arrays are named variables so that the pointers taken from them stay valid
    // throughout the call. The top file is passed as a bare name, such as "top.edf", next to its
    // folder.
    const QByteArray folderText = folder.toUtf8(), filesText = joined.toUtf8(),
                     topText = (ProjectName() + InputExt()).toUtf8();
    return update(folderText.constData(), filesText.constData(), topText.constData());
}

// Removes the old report, runs the stage and sends a summary of the new report. The summary is
// also sent after a cancelled run.
TFlowRunResult TFlowStage_ACTEL_MapDesign::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    const QString report = MapReport();
    // An old report left in place could be summarised as if this run had written it.
    if (!ProjectFolder().contains(u' ')) QFile::remove(report);
    const TFlowRunResult result = TFlowStage_ACTEL_VendorProcess::ExecuteStage(Runner);
    if (result != eFlowRun_Failure)
        SendActelMapSummary(report, OutputExt().compare(QStringLiteral(".map.rpt"), Qt::CaseInsensitive) == 0,
                            Runner);
    return result;
}

// ---- Place and route ----

TFlowStage_ACTEL_FitDesign::TFlowStage_ACTEL_FitDesign(IKorvoDriver* AKorvoDriver,
                                                       const QString& ADesignerPath,
                                                       const QString& AOutputExt)
    : TFlowStage_ACTEL_VendorProcess(cFit, AKorvoDriver, ADesignerPath, AOutputExt) {}

// For "top" this gives "top.fit.rpt" in the FPGA flow and "top-am.sdf" in the ProASICPlus flow.
// The stage's check for a written file relies on this name.
QString TFlowStage_ACTEL_FitDesign::OutputDesignFile() {
    // The back-annotated netlist of the ProASICPlus flow is named after the design with "-am".
    if (OutputExt().compare(QStringLiteral(".fit.rpt"), Qt::CaseInsensitive) == 0)
        return TFlowStage_ACTEL_VendorProcess::OutputDesignFile();
    return WithoutExt(GetBasePath()) + QStringLiteral("-am") + OutputExt();
}

// ---- Timing ----

TFlowStage_ACTEL_TimingRpt::TFlowStage_ACTEL_TimingRpt(IKorvoDriver* AKorvoDriver,
                                                       const QString& ADesignerPath,
                                                       const QString& AOutputExt)
    : TFlowStage_ACTEL_VendorProcess(cTiming, AKorvoDriver, ADesignerPath, AOutputExt) {}

// Adds ".timing" before the extension, so ".rpt" gives "top.timing.rpt", the same form of name
// that TimingReport derives from the input file.
QString TFlowStage_ACTEL_TimingRpt::OutputDesignFile() {
    return WithoutExt(GetBasePath()) + QStringLiteral(".timing") + OutputExt();
}

QString TFlowStage_ACTEL_TimingRpt::TimingReport() {
    return ChangeExt(InputFile(), QStringLiteral(".timing.rpt"));
}

TFlowRunResult TFlowStage_ACTEL_TimingRpt::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    // Passed on to the summary, which is told in this way whether the design belongs to Designer's
    // "PA" family.
    const bool clockSection = DesignerFamilyName().compare(QStringLiteral("PA"), Qt::CaseInsensitive) == 0;
    const QString report = TimingReport();
    // As in the Map stage, an old report must not be summarised in place of a new one, and a path
    // with a space is left untouched because the run will be refused.
    if (!ProjectFolder().contains(u' ')) QFile::remove(report);
    const TFlowRunResult result = TFlowStage_ACTEL_VendorProcess::ExecuteStage(Runner);
    if (result != eFlowRun_Failure) SendActelTimingSummary(report, clockSection, Runner);
    return result;
}

// ---- STAPL ----

TFlowStage_ACTEL_CreateSTAPLFile::TFlowStage_ACTEL_CreateSTAPLFile(IKorvoDriver* AKorvoDriver,
                                                                   const QString& ADesignerPath,
                                                                   const QString& AOutputExt)
    : TFlowStage_ACTEL_VendorProcess(cStapl, AKorvoDriver, ADesignerPath, AOutputExt) {}

// The base class fills in the common placeholders first, then the three values that BeforeRun
// found are added. Without a processor core these are "false" and two empty names.
QString TFlowStage_ACTEL_CreateSTAPLFile::ReplaceLine(const QString& ALine) {
    QString line = TFlowStage_ACTEL_VendorProcess::ReplaceLine(ALine);
    ReplacePlaceholder(line, ".ReplaceInitSvn", InitSvn);
    ReplacePlaceholder(line, ".ReplaceEfcFileName", EfcFileName);
    ReplacePlaceholder(line, ".ReplaceNvmInstName", NvmInstName);
    return line;
}

// Searches the soft devices of all ports for the first core listed as a 32-bit Wishbone processor
// and prepares the names of its boot memory. It returns false only when no workbench can be had;
// finding no core is a normal outcome.
bool TFlowStage_ACTEL_CreateSTAPLFile::BeforeRun() {
    // Each search starts afresh, so a core removed from the board is not initialised again.
    InitSvn = QStringLiteral("false");
    EfcFileName.clear();
    NvmInstName.clear();
    InterfacePtr<IKorvoWorkbench> workbench;
    try {
        workbench = GetKorvoWorkbench();
    } catch (const Exception&) {
        return false;
    }
    if (!workbench) return false;
    const TStringList* cores = ProcessorCores_Wishbone32();
    auto isBusProcessor = [cores](const QString& Reference) {
        if (!cores) return false;
        for (int i = 0; i < cores->Count(); ++i)
            if (cores->Strings(i).compare(Reference, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    for (int32_t p = 0, ports = workbench->GetKorvoPortCount(); p < ports; ++p) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
        if (!port) continue;
        for (int32_t d = 0, devices = port->GetSoftDeviceCount(); d < devices; ++d) {
            const InterfacePtr<IDeviceLink> device = port->GetSoftDevice(d);
            const InterfacePtr<IKorvoCore> core = device ? device->GetKorvoCore() : nullptr;
            if (!core || !isBusProcessor(core->GetLibraryReference())) continue;
            const QString designator = core->GetComponentDesignator();
            // For designator "U1" the names are "Memory_U1_FB.efc" and
            // "U1_SubPart_BootMemory/PreloadData/NVM_Inst".
            EfcFileName = QStringLiteral("Memory_") + designator + QStringLiteral("_FB.efc");
            NvmInstName = designator + QStringLiteral("_SubPart_BootMemory/PreloadData/NVM_Inst");
            // The names are set in any case, but initialisation is switched on only if the memory
            // file really lies in the project folder.
            if (QFileInfo(AddPathSeparator(ProjectFolder()) + EfcFileName).isFile())
                InitSvn = QStringLiteral("true");
            // Stops at the first match, so with two processors on the board the later one is not
            // considered.
            return true;
        }
    }
    return true;
}

// Makes STAPLTemplate.txt from the ProASICPlus STAPL file by putting placeholders where values are
// to be filled in later. The STAPL file itself is only read. A failed save is reported, yet the
// stage remains successful.
bool TFlowStage_ACTEL_CreateSTAPLFile::AfterRun() {
    const QString stapl = OutputDesignFile();
    if (!QFileInfo(stapl).isFile()) return false;
    // Only the ProASICPlus template is rewritten; another family's file keeps its text and
    // so its CRC, which the programmer checks.
    if (DeviceFamily() != cProASICPlus) return true;
    TStringList lines, result;
    lines.LoadFromFile(stapl);
    for (int i = 0; i < lines.Count(); ++i) {
        const QString& line = lines[i];
        if (line.contains(QStringLiteral("INTEGER freq =")) ||
            line.contains(QStringLiteral("INTEGER freq="))) {
            // The whole line is swapped for the placeholder, so whatever fills it in must supply
            // the complete declaration, not just the number.
            result.Add(QStringLiteral(".ReplaceFrequency"));
        } else if (line.contains(QStringLiteral("BOOLEAN USE_RCK="))) {
            result.Add(QStringLiteral(".ReplaceUseRCK"));
        } else if (line.contains(QStringLiteral("PROCEDURE INITIALIZE USES"))) {
            result.Add(line);
            // Adds four lines right after the procedure's heading, the first being "PREIR
            // .ReplacePREIR;". Both %1 marks take the same word.
            for (const char* shift : {"PREIR", "POSTIR", "PREDR", "POSTDR"})
                result.Add(QStringLiteral("%1 .Replace%1;").arg(QLatin1String(shift)));
        } else if (line.size() == 9 && line.contains(QStringLiteral("CRC"))) {
            // The template's text differs from what the CRC covered.
            result.Add(QStringLiteral("CRC 0000;"));
        } else {
            result.Add(line);
        }
    }
    try {
        SaveStringsWithOwnershipCheck(result, AddPathSeparator(ProjectFolder()) +
                                                  QStringLiteral("STAPLTemplate.txt"));
    } catch (const Exception& e) {
        ReportError(ApplicationName() + QStringLiteral(" - ") + e.Message());
    }
    return true;
}

// Follows a successful Designer run with DatGen for families other than ProASICPlus. The base
// method has already written the stamp by then, so a DatGen failure has to take it back.
TFlowRunResult
TFlowStage_ACTEL_CreateSTAPLFile::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    const TFlowRunResult result = TFlowStage_ACTEL_VendorProcess::ExecuteStage(Runner);
    if (result != eFlowRun_Success || DeviceFamily() == cProASICPlus) return result;
    const TFlowRunResult datGen = RunDatGen();
    // Without its data file the stage is not done: no stamp, so that it runs again.
    if (datGen != eFlowRun_Success) QFile::remove(OutputFile());
    return datGen;
}

// Runs DatGen on the .stp file beside the input file and expects a .dat file of the same base
// name. Success needs exit code 0 and that file.
TFlowRunResult TFlowStage_ACTEL_CreateSTAPLFile::RunDatGen() {
    const QString program = FindACTELExecutable(cActelProgram_DatGen);
    const QString input = InputFile();
    const QString stapl = FileNameOf(ChangeExt(input, QStringLiteral(".stp")));
    const QString data = ChangeExt(input, QStringLiteral(".dat"));
    // The earlier data file is moved to ".~dat" first, so that a file found after the run comes
    // from this run.
    MoveAside(data, ChangeExt(data, QStringLiteral(".~dat")));
    ProcessReportLine(QStringLiteral("Running DatGen on ") + stapl);
    // Stays 0 if the wrapper throws, so in that case the outcome rests on whether the data file
    // exists.
    uint32_t exitCode = 0;
    try {
        THourGlass busy;
        // DatGen gets the bare file name together with the folder of the input file, and each line
        // it prints goes through the stage's own report handling.
        TConsoleAppWrapper runner(
            program, stapl, QString(), FolderOf(input),
            [this](const QString& line) { ProcessReportLine(line); }, nullptr, true, 0, true);
        exitCode = runner.Execute(INT32_MAX, false, 0);
    } catch (const Exception& e) {
        ReportError(QStringLiteral("DatGen - ") + e.Message());
    }
    // A data file left by a DatGen that failed is not taken for a good one.
    if (exitCode != 0)
        ReportError(QStringLiteral("DatGen - Exited With Code %1").arg(int32_t(exitCode)));
    else if (QFileInfo(data).isFile()) {
        ReportInfo(QStringLiteral("DatGen - Completed Successfully on ") + stapl);
        return eFlowRun_Success;
    }
    // Reached after a non-zero exit code as well as when the file is missing, so a failing DatGen
    // yields two messages.
    ReportError(QStringLiteral("DatGen - Failed To Generate File : ") + FileNameOf(data));
    return eFlowRun_Failure;
}
