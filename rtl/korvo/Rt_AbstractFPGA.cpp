/*
 * Drives a vendor command-line tool as one stage of a process flow, programs its result into a
 * device, and answers questions about device families from fixed tables. A run goes from
 * ExecuteStage, which moves the old output aside, through RunTool and Parameters, which write the
 * command file and build the command line, to ProcessReportLine, which sorts the tool's printed
 * lines. HasErrors, the exit code and the crash mark gathered on the way decide the result after
 * the tool has ended. The download stages keep the name and time of their last successful
 * download, so that they can tell later whether the device still holds the current file. The
 * family functions rest on the order of the TDeviceFamily ordinals, which the name table and the
 * vendor ranges must follow.
 */
#include "rtl/korvo/Rt_AbstractFPGA.h"

#include <QScopeGuard>

#include <climits>
#include <utility>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/StringList.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/flow/Rt_JtagDownload.h"
#include "rtl/idl/DeviceFamilyInterfaces.h"
#include "rtl/korvo/Form_FPGAOptions.h"
#include "rtl/korvo/Rt_ConsoleAppWrapper.h"
#include "rtl/korvo/Rt_FPGAOptions.h"
#include "rtl/korvo/RT_PathParts.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/workspace/RT_Workspace.h"

const QString cFPGAMessagesToIgnoreFile = QStringLiteral("FPGAMessagesToIgnore.txt");

namespace {

using korvo_paths::FileNameOf;
using korvo_paths::FolderOf;

// The path with its extension (after the file name's last ".") replaced by Ext.
QString ChangeFileExt(const QString& Path, const QString& Ext) {
    // A dot counts only after the last separator of either kind, so "C:/a.b/top" (slash at 6, dot
    // at 4) keeps its folder name and simply gets Ext added. With neither a dot nor a slash both
    // are -1, and Ext is again appended to the whole path.
    const qsizetype slash = std::max(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\'));
    const qsizetype dot = Path.lastIndexOf(u'.');
    return (dot > slash ? Path.left(dot) : Path) + Ext;
}

} // namespace

// The size comparison comes first because at() may not be asked for the character after the end,
// as when the line is just "ERROR". Only a letter after the keyword spoils the match; a digit, a
// colon or an underscore does not.
bool LineBeginsWithKeyword(const QString& UpperLine, const QString& Keyword) {
    return UpperLine.startsWith(Keyword) &&
           (UpperLine.size() == Keyword.size() || !UpperLine.at(Keyword.size()).isLetter());
}

// ---- the vendor process stage ----

TFlowStage_VendorProcess::TFlowStage_VendorProcess(const QString& AInputExt, const QString& AOutputExt,
                                                   const QString& AReportExts, const QString& AName,
                                                   const QString& ACaption, const QString& ADescription,
                                                   const QString& AnApplicationName,
                                                   const QString& AnApplicationPath, IKorvoDriver* ADriver)
    : TProcessFlowStage(AName, ACaption, ADescription)
    , FApplicationName(AnApplicationName)
    , FApplicationPath(AnApplicationPath)
    , FInputExt(AInputExt)
    , FOutputExt(AOutputExt)
    , FDriver(ADriver)
    , FOptions(std::make_unique<TFPGAOptions>()) {
    SetReportExts(AReportExts);
    // A missing ignore file is no error: the list stays empty and ShouldIgnoreLine then answers
    // false for each line. Fragments are kept untrimmed, so blanks at their ends take part in the
    // match.
    const QString ignoreFile = AddPathSeparator(KorvoSystemFolder()) + cFPGAMessagesToIgnoreFile;
    if (QFileInfo(ignoreFile).isFile()) {
        TStringList lines;
        lines.LoadFromFile(ignoreFile);
        // An empty fragment would be found in every line.
        for (int i = 0; i < lines.Count(); ++i)
            if (!lines[i].trimmed().isEmpty()) FIgnoreList << lines[i];
    }
}

// Defined here and not in the header because the unique_ptr needs the complete TFPGAOptions to
// delete it, and the header only declares that class forward.
TFlowStage_VendorProcess::~TFlowStage_VendorProcess() = default;

// Replaces the whole list, so a later call drops the extensions given to the constructor.
// ReportCount and ReportPath follow the new list at once.
void TFlowStage_VendorProcess::SetReportExts(const QString& CommaText) {
    TStringList reports;
    reports.SetCommaText(CommaText);
    FReportExts.clear();
    for (int i = 0; i < reports.Count(); ++i)
        FReportExts << reports[i];
}

// The paths are worked out from the base path at each call and stored nowhere, so a change of base
// path or extension shows in the next call.
QString TFlowStage_VendorProcess::WithExtension(const QString& Ext) {
    return ChangeFileExt(GetBasePath(), Ext);
}

QString TFlowStage_VendorProcess::InputFile() {
    return WithExtension(FInputExt);
}

QString TFlowStage_VendorProcess::OutputFile() {
    return WithExtension(FOutputExt);
}

// The mark goes in front of the extension, so the backup keeps its file type: "out/top.bit"
// becomes "out/top.~.bit", and "out/top" without an extension becomes "out/top.~".
QString TFlowStage_VendorProcess::BackupFile() {
    const QString output = OutputFile();
    const qsizetype slash = output.lastIndexOf(u'/');
    const qsizetype dot = output.lastIndexOf(u'.');
    if (dot <= slash) return output + QStringLiteral(".~");
    return output.left(dot) + QStringLiteral(".~") + output.mid(dot);
}

QString TFlowStage_VendorProcess::InputDescription() {
    return FileNameOf(InputFile());
}

QString TFlowStage_VendorProcess::OutputDescription() {
    return FileNameOf(OutputFile());
}

QString TFlowStage_VendorProcess::ConstraintsFile_Merged() {
    return WithExtension(FConstraintExt);
}

// The suffix is passed as part of the extension: with a base path "p/top.x" and the constraint
// extension ".ucf" the result is "p/top_BUILD.ucf".
QString TFlowStage_VendorProcess::ConstraintsFile_Build() {
    return WithExtension(QStringLiteral("_BUILD") + FConstraintExt);
}

QString TFlowStage_VendorProcess::DeviceName() {
    return FDriver ? FDriver->GetDeviceName() : QString();
}

// FRunner is set only while RunTool is inside Execute; at other times there is no tool to end and
// only the base class acts. ExecuteStage looks at StopRequested once the tool has returned.
void TFlowStage_VendorProcess::Stop() {
    TProcessFlowStage::Stop();
    if (FRunner) FRunner->Terminate();
}

void TFlowStage_VendorProcess::ProjectChanged(const QString& AProjectPath) {
    TProcessFlowStage::ProjectChanged(AProjectPath);
    LoadProjectOptions();
}

// An interface boolean, with -1 for true; a stage without options has nothing to edit.
LongBool TFlowStage_VendorProcess::CanEditProperties() {
    return FOptions->Count() > 0 ? -1 : 0;
}

void TFlowStage_VendorProcess::EditProperties() {
    InterfacePtr<IProject> project = GetFlowProcessProject();
    // The stored values are read again first, so the dialog starts from the project's state and
    // not from what an earlier run left in memory. Without a project the edits live only in
    // FOptions.
    if (project) FOptions->LoadFromProject(project.Get(), OptionSection());
    EditFPGAOptions(QStringLiteral("Options for ") + StageName(), *FOptions, DeviceName(), QString());
    // Stored whether confirmed or not: a cancel leaves the values as loaded.
    if (project) FOptions->SaveToProject(project.Get(), OptionSection());
}

int32_t TFlowStage_VendorProcess::ReportCount() {
    return int32_t(FReportExts.size());
}

// An index outside 0 to ReportCount() - 1 gives an empty path. The file itself is not looked for,
// so a returned path may name a report that was never written.
QString TFlowStage_VendorProcess::ReportPath(int32_t AIndex) {
    if (AIndex < 0 || AIndex >= FReportExts.size()) return QString();
    return WithExtension(FReportExts[AIndex]);
}

LongBool TFlowStage_VendorProcess::OutputExists() {
    return QFileInfo(OutputFile()).isFile() ? -1 : 0;
}

TDateTime TFlowStage_VendorProcess::OutputDate() {
    return GetFileDateTime(OutputFile());
}

// A fragment may stand anywhere in the line, and both sides are upper-cased, so case plays no
// part.
bool TFlowStage_VendorProcess::ShouldIgnoreLine(const QString& ALine) {
    const QString upper = ALine.toUpper();
    for (const QString& fragment : FIgnoreList)
        if (upper.contains(fragment.toUpper())) return true;
    return false;
}

TReportLevel TFlowStage_VendorProcess::ProcessReportLine(const QString& S) {
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    // The count is read before this line is written, so the callback text carries the size of the
    // output as it was ahead of the message: with 1200 characters there it is "ShowInOutput=1200".
    const int32_t charCount = workspace ? workspace->DM_GetOutputCharCount() : 0;
    const QString callBack = QStringLiteral("ShowInOutput=%1").arg(charCount);
    // Tested ahead of the keywords, so an ignored line beginning with "ERROR" is still shown but
    // does not set HasErrors and cannot fail the run.
    if (ShouldIgnoreLine(S)) {
        WriteOutputLine(S);
        return eReportLevelNoReport;
    }
    const QString upper = S.trimmed().toUpper();
    if (LineBeginsWithKeyword(upper, QStringLiteral("ERROR"))) {
        // This mark outlives the line: ExecuteStage reads it at the end and fails the stage even
        // when the tool exits with 0.
        HasErrors = true;
        ReportError(S, 0, QStringLiteral("Atlasdesk:View"), callBack);
        return eReportLevelError;
    }
    if (LineBeginsWithKeyword(upper, QStringLiteral("WARNING"))) {
        ReportWarning(S, 0, QStringLiteral("Atlasdesk:View"), callBack);
        return eReportLevelWarning;
    }
    WriteOutputLine(S);
    return eReportLevelNoReport;
}

// The result says whether Commands holds anything at all, lines already there included. Parameters
// writes a command file only when it is true.
bool TFlowStage_VendorProcess::SetCommands(TStringList& Commands) {
    TStringList lines;
    FOptions->BuildCommandLines(lines, DeviceName());
    for (int i = 0; i < lines.Count(); ++i)
        Commands.Add(ReplaceLine(lines[i]));
    return Commands.Count() > 0;
}

// The command file is written as a side effect before the command line is put together, so this
// must be called only when the tool is about to run. Both texts pass through ReplaceLine, the
// command file line by line and the command line as a whole.
QString TFlowStage_VendorProcess::Parameters() {
    TStringList commands;
    if (SetCommands(commands)) {
        const QString name = ReplaceLine(FOptions->CommandFileName);
        if (name.trimmed().isEmpty())
            throw EVendorStageError(
                QStringLiteral("%1: the options give command lines but no command file name")
                    .arg(FApplicationName));
        // The file goes into the input file's folder, which RunTool also passes to the runner, and
        // it is replaced at each run.
        const QString commandFile = FolderOf(InputFile()) + u'/' + name;
        bool saved = false;
        QString reason;
        // Saving can fail by returning false or by raising; both end in the same error below, the
        // second with its message added as the reason.
        try {
            saved = SaveStringsWithOwnershipCheck(commands, commandFile);
        } catch (const Exception& e) {
            reason = QStringLiteral(": ") + e.Message();
        }
        // The tool must never run with a stale command file.
        if (!saved)
            throw EVendorStageError(
                QStringLiteral("Cannot write the command file %1%2").arg(commandFile, reason));
    }
    TStringList script;
    FOptions->BuildScriptLines(script, DeviceName());
    // Blank lines are dropped and each remaining one is put after a single space: "-a 1", "" and "
    // top " give " -a 1 top", with the leading space kept.
    QString parameters;
    for (int i = 0; i < script.Count(); ++i) {
        const QString line = script[i].trimmed();
        if (!line.isEmpty()) parameters += u' ' + line;
    }
    // Set only now, after the command file's lines and name have been replaced, because
    // ReplaceLine overrides may ask ReplacingCommandLine which kind of text they are filling in.
    // The guard clears the flag after the result is computed, and also when ReplaceLine raises.
    FReplacingCommandLine = true;
    const auto done = qScopeGuard([this] { FReplacingCommandLine = false; });
    return ReplaceLine(parameters);
}

void TFlowStage_VendorProcess::LoadDefaultOptions() {
    const QString name = DefaultOptionsFileName();
    if (!name.isEmpty()) FOptions->LoadFromFile(AddPathSeparator(KorvoSystemFolder()) + name);
}

// The order matters: the defaults go in first and the project's values after them, so the project
// has the last word.
void TFlowStage_VendorProcess::LoadProjectOptions() {
    LoadDefaultOptions();
    if (InterfacePtr<IProject> project = GetFlowProcessProject())
        FOptions->LoadFromProject(project.Get(), OptionSection());
}

// Project documents are joined in project order and the build constraints come last. A project
// without matching documents still gets a merged file, which then may be empty; without a project
// nothing is written.
void TFlowStage_VendorProcess::MergeConstraintFiles() {
    InterfacePtr<IProject> project = GetFlowProcessProject();
    if (!project) return;
    TStringList merged;
    auto append = [&](const QString& path) {
        TStringList lines;
        lines.LoadFromFile(path);
        merged.AddStrings(lines);
    };
    for (int32_t i = 0, n = project->DM_LogicalDocumentCount(); i < n; ++i) {
        const QString path = project->DM_LogicalDocuments(i)->DM_FullPath();
        // Each path ends with an empty string, so without the first test an unset constraint
        // extension would pull all the project's documents into the merged file.
        if (!FConstraintExt.isEmpty() && path.endsWith(FConstraintExt, Qt::CaseInsensitive)) append(path);
    }
    if (QFileInfo(ConstraintsFile_Build()).isFile()) append(ConstraintsFile_Build());
    if (!SaveStringsWithOwnershipCheck(merged, ConstraintsFile_Merged()))
        throw EVendorStageError(
            QStringLiteral("Cannot write the constraint file %1").arg(ConstraintsFile_Merged()));
}

void TFlowStage_VendorProcess::RunTool() {
    // A tool that is not installed is named, with where its folder is set.
    QString program = FApplicationPath.trimmed();
    // The quotes are taken off only for the check; the runner gets FApplicationPath as it was set.
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (program.size() > 1 && program.startsWith(u'"') && program.endsWith(u'"'))
        program = program.mid(1, program.size() - 2);
    // A path with a slash must be an existing file, while a bare program name is searched for in
    // the system's executable path.
    const bool installed = program.contains(u'/')
                               ? QFileInfo(program).isFile()
                               : !program.isEmpty() && !QStandardPaths::findExecutable(program).isEmpty();
    if (!installed)
        throw EVendorStageError(
            QStringLiteral("The program %1 of the vendor's tools was not found: install them and set %2")
                .arg(FApplicationName,
                     VendorToolFolderSetting(FDriver ? FDriver->GetVendorName() : QString())));
    ReportProgress(QStringLiteral("Running ") + FApplicationName + QStringLiteral("..."), 2);
    // Built after the installation check, so a missing tool leaves no new command file behind. An
    // invalid option raises here, before any process is started.
    const QString parameters = Parameters();
    WriteOutputLine(QStringLiteral("    Parameters: ") + parameters);
    TConsoleAppWrapper runner(
        FApplicationPath, parameters, QString(), FolderOf(InputFile()),
        [this](const QString& line) { ProcessReportLine(line); }, nullptr, true, 0, true);
    // The runner is a local object, so the pointer must be cleared on both ways out; otherwise a
    // later Stop would call Terminate on a destroyed object.
    FRunner = &runner;
    try {
        FLastExitCode = runner.Execute(INT32_MAX, false, 0);
    } catch (...) {
        FRunner = nullptr;
        throw;
    }
    FRunner = nullptr;
    FCrashed = runner.Crashed();
}

// Once the old output is out of the way, a file found under its name after the run must come from
// that run; ExecuteStage relies on this.
void TFlowStage_VendorProcess::BackupOutputFile() {
    const QString output = OutputFile();
    if (!QFileInfo::exists(output)) return;
    const QString backup = BackupFile();
    // QFile::rename does not overwrite, so an older backup has to go first. The result of the
    // removal needs no test, because a backup that stays makes the rename fail and raise.
    QFile::remove(backup);
    if (!QFile::rename(output, backup))
        throw EVendorStageError(QStringLiteral("Cannot move %1 to %2").arg(output, backup));
}

// Only these three exception types are turned into reported errors; others pass to the caller. On
// success the separator is left to the caller, which still has its own closing messages to write.
bool TFlowStage_VendorProcess::RunToolReportingSetUpErrors() {
    try {
        THourGlass busy;
        RunTool();
        return true;
    } catch (const EFPGAOptionError& e) {
        ReportError(FApplicationName + QStringLiteral(" - ") + e.Message());
    } catch (const EVendorStageError& e) {
        ReportError(FApplicationName + QStringLiteral(" - ") + e.Message());
    } catch (const EConsoleAppError& e) {
        ReportError(FApplicationName + QStringLiteral(" - ") + e.Message());
    }
    WriteOutputSeparator();
    return false;
}

TFlowRunResult TFlowStage_VendorProcess::ExecuteStage(const InterfacePtr<IProcessFlowRunner>&) {
    // These three marks belong to one run; without the reset an earlier failure would also fail
    // the next run.
    HasErrors = false;
    FLastExitCode = 0;
    FCrashed = false;
    const QString output = OutputFile();
    BackupOutputFile();
    if (!RunToolReportingSetUpErrors()) return eFlowRun_Failure;
    // Tested before the output, so a tool ended by Stop counts as cancelled and is not reported as
    // crashed or as having made no file.
    if (StopRequested()) return eFlowRun_Cancelled;

    // Success is set in one place only: the file exists, no error line was seen, the tool did not
    // crash and the exit code is 0. A file written with exit code 2, for example, is reported as
    // "Exited With Code 2" and stays a failure.
    TFlowRunResult result = eFlowRun_Failure;
    if (QFileInfo(output).isFile()) {
        // A crash or an exit code other than 0 fails the tool even with its file written.
        if (FCrashed)
            ReportError(FApplicationName + QStringLiteral(" - Crashed"));
        else if (FLastExitCode != 0)
            ReportError(FApplicationName +
                        QStringLiteral(" - Exited With Code %1").arg(int32_t(FLastExitCode)));
        if (HasErrors || FCrashed || FLastExitCode != 0) {
            ReportInfo(FApplicationName + QStringLiteral(" - Errors Occurred"));
        } else {
            ReportProgress(FApplicationName + QStringLiteral(" - Completed Successfully"), 2);
            result = eFlowRun_Success;
        }
    } else {
        ReportInfo(FApplicationName + QStringLiteral(" - Failed To Generate File : ") + FileNameOf(output));
    }
    WriteOutputSeparator();
    return result;
}

TFlowRunResult TFlowStage_VendorProcess::ExecuteWithReport(
    const InterfacePtr<IProcessFlowRunner>& Runner, const QString& Report,
    const std::function<void(const QString&, const InterfacePtr<IProcessFlowRunner>&)>& Summarize) {
    QFile::remove(Report);
    // The qualified name calls this class's own ExecuteStage without virtual dispatch, so a
    // derived ExecuteStage can use this method without calling itself again. Summarize follows
    // after a failed or cancelled run too, but not when the stage raises.
    const TFlowRunResult result = TFlowStage_VendorProcess::ExecuteStage(Runner);
    Summarize(Report, Runner);
    return result;
}

// ---- download stages ----

TFlowStage_Download::TFlowStage_Download(const QString& AFileExt, const QString& ACaption,
                                         const QString& ADescription, bool AResetBeforeDownload,
                                         IKorvoDriver* ADriver)
    : TProcessFlowStage(QStringLiteral("Download"), ACaption, ADescription)
    , FFileExt(AFileExt)
    , FDriver(ADriver)
    , FResetBeforeDownload(AResetBeforeDownload) {}

QString TFlowStage_Download::ProgrammingFile() {
    return ChangeFileExt(GetBasePath(), FFileExt);
}

QString TFlowStage_Download::InputDescription() {
    return FileNameOf(ProgrammingFile());
}

// Here the output is the content of the device, not a file on disk. The driver must report the
// device as programmed, and the current programming file must be the one this object last
// downloaded successfully.
LongBool TFlowStage_Download::OutputExists() {
    if (!FDriver || FDriver->GetDeviceState() != eDeviceState_Programmed) return 0;
    // Only what this stage downloaded is known to be in the device.
    if (FLastDownloadedFile.isEmpty()) return 0;
    const QString file = ProgrammingFile();
    if (file.compare(FLastDownloadedFile, Qt::CaseInsensitive) != 0) return 0;
    // A programming file rebuilt after the download is not what the device holds.
    const TDateTime fileDate = GetFileDateTime(file);
    // A download at 10:00 and a file dated 10:05 give 0, so the stage counts as not done. A file
    // date of zero skips the comparison and the device still counts as programmed.
    return fileDate.Value != 0 && FLastDownloadTime < fileDate ? 0 : -1;
}

// There is no output file to take a date from; the current time makes the output look newer than
// any input dated in the past.
TDateTime TFlowStage_Download::OutputDate() {
    return TDateTime::Now();
}

TFlowRunResult TFlowStage_Download::ExecuteStage(const InterfacePtr<IProcessFlowRunner>&) {
    const QString file = ProgrammingFile();
    InterfacePtr<IKorvoDevice> device = FDriver ? FDriver->GetKorvoDevice() : nullptr;
    const TDateTime started = TDateTime::Now();
    const TFlowRunResult result = DownloadFileToDeviceViaJtag(device, file, FResetBeforeDownload, false);
    // Only a successful download changes the record that OutputExists compares with; after a
    // failure or a cancel the earlier file name and time remain.
    if (result == eFlowRun_Success) {
        FLastDownloadedFile = file;
        // The file as it was when programming began.
        FLastDownloadTime = LaterOfDates(started, GetFileDateTime(file));
    }
    return result;
}

TFlowStage_DownloadCPLD::TFlowStage_DownloadCPLD(bool AResetBeforeDownload, IKorvoDriver* ADriver)
    : TFlowStage_Download(QStringLiteral(".SVF"), QStringLiteral("Program &CPLD"),
                          QStringLiteral("Download SVF File to CPLD"), AResetBeforeDownload, ADriver) {}

// An FPGA is always reset before the download, with the file extension left to the caller; the
// CPLD stage is the reverse, with a fixed extension and the reset left to the caller.
TFlowStage_DownloadFPGA::TFlowStage_DownloadFPGA(const QString& AFileExt, IKorvoDriver* ADriver)
    : TFlowStage_Download(AFileExt, QStringLiteral("Program &FPGA"),
                          QStringLiteral("Download Bit File to FPGA"), true, ADriver) {}

// ---- pins and I/O standards ----

QString TAbstractDevicePin::GetUniqueDifferentialID() {
    // The separators keep empty parts in their places: bank "3", pair "L01" and no clock pair give
    // "3|L01|". They also keep bank "1" with pair "23" apart from bank "12" with pair "3".
    return GetIOBank() + u'|' + GetDifferentialId() + u'|' + GetClkDifferentialId();
}

// One positive mark out of the four kinds of pair is enough. The negative test below is worked out
// separately and is not simply the opposite, so an ordinary pin can answer false to both.
bool TAbstractDevicePin::GetIsPosPinOfDiffPair() {
    return GetIsDiffP_Pin() || GetIsHDiffP_Pin() || GetIsDCIP_Pin() || GetIsClkDiffP_Pin();
}

bool TAbstractDevicePin::GetIsNegPinOfDiffPair() {
    return GetIsDiffN_Pin() || GetIsHDiffN_Pin() || GetIsDCIN_Pin() || GetIsClkDiffN_Pin();
}

// A derived class supplies only GetStandard; the long name for display and the short one for
// parameters both follow from it.
QString TAbstractDeviceIOStandard::GetDisplayName() {
    return GetIOStandardLongName(GetStandard());
}

QString TAbstractDeviceIOStandard::GetParamName() {
    return GetIOStandardShortName(GetStandard());
}

// ---- families ----

namespace {
// Indexed by the TDeviceFamily ordinal, so a new family needs its name at the same position as in
// the enum. A forgotten entry at the end would still compile and leave a null pointer there.
const char* const cDeviceFamilyNames[cDeviceFamilyCount] = {
    "ProASICPlus",
    "ProASIC3",
    "ProASIC3E",
    "IGLOO",
    "IGLOOE",
    "IGLOOnano",
    "IGLOOPLUS",
    "Fusion",
    "MAX3000A",
    "MAX7000AE",
    "MAX7000B",
    "MAX7000S",
    "MAX2",
    "Cyclone",
    "Cyclone2",
    "Cyclone3",
    "Stratix",
    "StratixGX",
    "Stratix2",
    "Stratix2GX",
    "Stratix3",
    "ArriaGX",
    "EC",
    "ECP",
    "ECP2",
    "ECP2M",
    "XP",
    "XP2",
    "MachXO",
    "SC",
    "SCM",
    "ispXPLD5000MX",
    "ispMACH4000B",
    "ispMACH4000C",
    "ispMACH4000V",
    "ispMACH4000Z",
    "XC9500",
    "XC9500XL",
    "XA9500XL",
    "XC9500XV",
    "CoolRunner2",
    "XACoolRunner2",
    "CoolRunnerXPLA3",
    "Spartan2",
    "Spartan2E",
    "Spartan3",
    "Spartan3E",
    "XASpartan3E",
    "Spartan3L",
    "Spartan3A",
    "XASpartan3A",
    "Spartan3ADSP",
    "XASpartan3ADSP",
    "Spartan3AN",
    "Spartan6",
    "Virtex",
    "VirtexE",
    "Virtex2",
    "Virtex2P",
    "Virtex4",
    "Virtex5",
    "Virtex6",
    "XC17V00",
    "XC18V00",
    "XCF",
    "BLUESTREAK",
    "PPC405",
};
} // namespace

// The enum has int as its underlying type and can carry values that name no family, so both ends
// are checked before the table is indexed.
QString GetDeviceFamilyName(TDeviceFamily AFamily) {
    return AFamily >= 0 && AFamily < cDeviceFamilyCount ? QString::fromLatin1(cDeviceFamilyNames[AFamily])
                                                        : QString();
}

// Whole names are compared, so "Spartan3" does not stop at "Spartan3A". The fallback is itself a
// real family, so the result alone does not tell an unknown name from "ProASICPlus".
TDeviceFamily GetDeviceFamilyFromName(const QString& Name) {
    for (int i = 0; i < cDeviceFamilyCount; ++i)
        if (Name.compare(QLatin1String(cDeviceFamilyNames[i]), Qt::CaseInsensitive) == 0)
            return TDeviceFamily(i);
    return eDeviceFamily_ProAsicPlus;
}

// Each test names the last family of a vendor's block in the enum, so the blocks must stay
// together and in this order. Spartan3 lies beyond Fusion, ArriaGX and ispMACH4000Z but not beyond
// XCF, which makes it Xilinx. A family added at the end of a block must become the new bound.
QString GetDeviceFamilyVendor(TDeviceFamily AFamily) {
    if (AFamily < 0 || AFamily >= cDeviceFamilyCount) return QString();
    if (AFamily <= eDeviceFamily_Fusion) return cFPGAVendor_Actel;
    if (AFamily <= eDeviceFamily_ArriaGX) return cFPGAVendor_Altera;
    if (AFamily <= eDeviceFamily_ispMACH4000Z) return cFPGAVendor_Lattice;
    if (AFamily <= eDeviceFamily_XCF) return cFPGAVendor_Xilinx;
    return AFamily == eDeviceFamily_BlueStreak ? cFPGAVendor_Sharp : cFPGAVendor_Amcc;
}

namespace {

// The vendors' part-number prefixes, the more particular before the more general of one
// stem (XC3S400AN before XC3S400A before XC3S400).
struct TPartPattern {
    // A regular expression without its start anchor, which FindDeviceFamilyOfPart adds.
    const char* Pattern;
    TDeviceFamily Family;
};
// "XC95144XL-10" fails the XV pattern and stops at XL; were the plain XC95 entry earlier, it would
// take the part first. A digit at the end of a pattern also separates stems, so "XC2V1000" matches
// the Virtex2 entry and "XC2VP30" does not. BlueStreak and PPC405 have no entry and are never
// found this way.
const TPartPattern cPartPatterns[] = {
    // Xilinx
    {"XA95\\d+XL", eDeviceFamily_XA9500XL},
    {"XC95\\d+XV", eDeviceFamily_XC9500XV},
    {"XC95\\d+XL", eDeviceFamily_XC9500XL},
    {"XC95\\d+", eDeviceFamily_XC9500},
    {"XA2C\\d", eDeviceFamily_XACoolRunner2},
    {"XC2C\\d", eDeviceFamily_CoolRunner2},
    {"XCR3\\d", eDeviceFamily_CoolRunnerXPLA3},
    {"XA3SD\\d+A", eDeviceFamily_XASpartan3ADSP},
    {"XC3SD\\d+A", eDeviceFamily_Spartan3ADSP},
    {"XA3S\\d+A", eDeviceFamily_XASpartan3A},
    {"XA3S\\d+E", eDeviceFamily_XASpartan3E},
    {"XC3S\\d+AN", eDeviceFamily_Spartan3AN},
    {"XC3S\\d+A", eDeviceFamily_Spartan3A},
    {"XC3S\\d+E", eDeviceFamily_Spartan3E},
    {"XC3S\\d+L", eDeviceFamily_Spartan3L},
    {"XC3S\\d+", eDeviceFamily_Spartan3},
    {"XC6S", eDeviceFamily_Spartan6},
    {"XC2S\\d+E", eDeviceFamily_Spartan2E},
    {"XC2S\\d+", eDeviceFamily_Spartan2},
    {"XC2VP", eDeviceFamily_Virtex2P},
    {"XC2V\\d", eDeviceFamily_Virtex2},
    {"XC4V", eDeviceFamily_Virtex4},
    {"XC5V", eDeviceFamily_Virtex5},
    {"XC6V", eDeviceFamily_Virtex6},
    {"XCV\\d+E", eDeviceFamily_VirtexE},
    {"XCV\\d+", eDeviceFamily_Virtex},
    {"XC17V", eDeviceFamily_XC17V00},
    {"XC18V", eDeviceFamily_XC18V00},
    {"XCF\\d", eDeviceFamily_XCF},
    // Altera
    {"EPM3\\d+A", eDeviceFamily_Max3000A},
    {"EPM7\\d+AE", eDeviceFamily_Max7000AE},
    {"EPM7\\d+B", eDeviceFamily_Max7000B},
    {"EPM7\\d+S", eDeviceFamily_Max7000S},
    {"EPM(240|570|1270|2210)", eDeviceFamily_Max2},
    {"EP1C\\d", eDeviceFamily_Cyclone},
    {"EP2C\\d", eDeviceFamily_Cyclone2},
    {"EP3C\\d", eDeviceFamily_Cyclone3},
    {"EP1SGX", eDeviceFamily_StratixGX},
    {"EP1S\\d", eDeviceFamily_Stratix},
    {"EP2SGX", eDeviceFamily_Stratix2GX},
    {"EP2S\\d", eDeviceFamily_Stratix2},
    {"EP3S", eDeviceFamily_Stratix3},
    {"EP1AGX", eDeviceFamily_ArriaGX},
    // Actel
    {"APA\\d", eDeviceFamily_ProAsicPlus},
    {"A3PE", eDeviceFamily_ProAsic3E},
    {"A3P", eDeviceFamily_ProAsic3},
    {"AGLE", eDeviceFamily_IGLOOE},
    {"AGLN", eDeviceFamily_IGLOOnano},
    {"AGLP", eDeviceFamily_IGLOOPLUS},
    {"AGL", eDeviceFamily_IGLOO},
    {"AFS", eDeviceFamily_Fusion},
    // Lattice
    {"LFE2M", eDeviceFamily_ECP2M},
    {"LFE2", eDeviceFamily_ECP2},
    {"LFECP", eDeviceFamily_ECP},
    {"LFEC", eDeviceFamily_EC},
    {"LFXP2", eDeviceFamily_XP2},
    {"LFXP", eDeviceFamily_XP},
    {"LCMXO", eDeviceFamily_MachXO},
    {"LFSCM", eDeviceFamily_SCM},
    {"LFSC", eDeviceFamily_SC},
    {"LC5\\d+MX", eDeviceFamily_ispXPLD5000MX},
    {"LC4\\d+B", eDeviceFamily_ispMACH4000B},
    {"LC4\\d+C", eDeviceFamily_ispMACH4000C},
    {"LC4\\d+V", eDeviceFamily_ispMACH4000V},
    {"LC4\\d+Z", eDeviceFamily_ispMACH4000Z},
};

} // namespace

bool FindDeviceFamilyOfPart(const QString& APartName, TDeviceFamily& AFamily) {
    // Compiled once, at the first call, and kept for the life of the program, since building the
    // expressions for each part name would be wasted work.
    static const std::vector<std::pair<QRegularExpression, TDeviceFamily>> patterns = [] {
        std::vector<std::pair<QRegularExpression, TDeviceFamily>> list;
        for (const TPartPattern& part : cPartPatterns)
            list.emplace_back(QRegularExpression(QStringLiteral("^") + QLatin1String(part.Pattern),
                                                 QRegularExpression::CaseInsensitiveOption),
                              part.Family);
        return list;
    }();
    // Leading blanks would defeat the anchored patterns. Nothing is anchored at the end, so speed
    // grade and package after the matched prefix do not matter.
    const QString name = APartName.trimmed();
    for (const auto& [pattern, family] : patterns)
        if (pattern.match(name).hasMatch()) {
            // The first match wins. AFamily is written only here, so after a false result it still
            // holds what the caller put in.
            AFamily = family;
            return true;
        }
    return false;
}

namespace {
// The function-local static is created on first use, so the override can be set or read from other
// static initialisation without depending on its order.
std::function<QString(const QString&, const QString&)>& FamilyParameterOverride() {
    static std::function<QString(const QString&, const QString&)> lookup;
    return lookup;
}
} // namespace

namespace korvo_testing {
void SetDeviceFamilyParameterOverride(std::function<QString(const QString&, const QString&)> Lookup) {
    FamilyParameterOverride() = std::move(Lookup);
}
} // namespace korvo_testing

QString DeviceFamilyParameter(const QString& FamilyName, const QString& Key) {
    // A set override answers alone: even its empty result does not lead on to the manager.
    if (FamilyParameterOverride()) return FamilyParameterOverride()(FamilyName, Key);
    try {
        const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
        if (!manager) return QString();
        const InterfacePtr<IDeviceFamilyManager> families = manager->GetDeviceFamilyManager();
        const InterfacePtr<IDeviceFamily> family = families ? families->GetFamily(FamilyName) : nullptr;
        // The key is checked before its value is read, so a key the family does not know gives an
        // empty text, just as a missing family does.
        if (!family || !family->IsKeyValidForString(Key)) return QString();
        return family->GetStringValueByKey(Key);
    } catch (const Exception&) {
        // A lookup that raises is treated like a missing parameter, so callers need only handle
        // the empty text.
        return QString();
    }
}

// The channel is held as a plain pointer, so it must not be null and must outlive this object. If
// OpenChannel raises, the object was never completed and its destructor does not run, so
// CloseChannel is not called.
TOpenJTagChannel::TOpenJTagChannel(IJTagChannel* Channel)
    : FChannel(Channel) {
    FChannel->OpenChannel();
}

TOpenJTagChannel::~TOpenJTagChannel() {
    // A destructor is noexcept by default, so an exception leaving it would end the program, above
    // all while another one is already unwinding the routine.
    try {
        FChannel->CloseChannel();
    } catch (...) {}
}
