/*
 * Implements the stages that compile projects, generate HDL and make netlists, each answering the
 * flow framework's questions about output, dates and execution. Staleness rests on dates: a stage
 * reports an input date from its sources or constraint files and an output date from its result
 * file, a stamp file or a remembered time. Output names are mostly derived from the base path,
 * which must be set before they are asked for. Memory and clock stages share GenerateCore and
 * CoreOutputFile, so the file they check is the file they tell the generator to write.
 */
#include "gatecraft/flows/Manage_SynthFlows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "gatecraft/model/KorvoDesignServices.h"
#include "gatecraft/model/Manage_KorvoCores.h"
#include "platform/StringList.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/VHDLSynthesisInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/korvo/Rt_AbstractFPGA.h"
#include "rtl/plugin/processor/RT_EmbeddedMemory.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace gatecraft {

namespace {

QString BaseName(const InterfacePtr<IProject>& Project) {
    return Project ? QFileInfo(Project->DM_ProjectFileName()).completeBaseName() : QString();
}

QString FileName(const InterfacePtr<IProject>& Project) {
    return Project ? Project->DM_ProjectFileName() : QString();
}

// An empty folder stays empty, so a file name appended to it remains relative instead of landing
// in the root as "/name".
QString WithSeparator(const QString& Folder) {
    return Folder.isEmpty() || Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// A missing project or an unknown configuration gives an empty list, which the callers treat as
// having no constraint files.
QStringList ConstraintFiles(const InterfacePtr<IProject>& Project, const QString& Configuration) {
    QStringList files;
    const InterfacePtr<IConfiguration> configuration =
        Project ? Project->DM_GetConfigurationByName(Configuration) : nullptr;
    if (!configuration) return files;
    for (int32_t i = 0; i < configuration->DM_ConstraintsFileCount(); ++i)
        files << configuration->DM_ConstraintsFilePath(i);
    return files;
}

// An empty list gives a default TDateTime.
TDateTime LatestDate(const QStringList& Files) {
    TDateTime latest;
    for (const QString& file : Files)
        latest = LaterOfDates(latest, FileDate(file));
    return latest;
}

// Success is tested first, so the cancel flag matters only for a compile that did not succeed.
TFlowRunResult CompileResult(bool Success, bool Cancelled) {
    if (Success) return eFlowRun_Success;
    return Cancelled ? eFlowRun_Cancelled : eFlowRun_Failure;
}

// The folder of the base path, where the generated cores' netlists go.
QString BaseFolder(const QString& BasePath) {
    return QFileInfo(BasePath).path();
}

// "<base folder>/<prefix><designator>" with the file name in lower case (the folder keeps
// its case: file names are case-sensitive here) followed by the target's extension.
QString CoreOutputFile(const QString& BasePath, const QString& Prefix, const InterfacePtr<IKorvoCore>& Core,
                       const TCoreTarget& Target) {
    // The empty result is how GenerateCore learns that no output folder is known.
    if (!Core || BasePath.isEmpty()) return QString();
    // With base path "out/top.PrjFpg", prefix "Memory_", designator "U3" and extension ".edf" this
    // gives "out/memory_u3.edf".
    return BaseFolder(BasePath) + u'/' + (Prefix + Core->GetBaseComponentDesignator()).toLower() +
           Target.Extension;
}

// Runs the core generator on the component's generation string. A run that makes no
// netlist fails with its reasons in the Messages panel and the run's summary: no core, no
// output folder, no generator installed, or the generator's own errors; its warnings are
// reported too.
TFlowRunResult GenerateCore(TProcessFlowStage& Stage, const InterfacePtr<IProcessFlowRunner>& Runner,
                            const QString& Prefix, const InterfacePtr<IKorvoCore>& Core,
                            const TCoreTarget& Target, const QString& OutputFile, const QString& HexFile) {
    const QString stage = Stage.StageName();
    // Reports one reason to the stage and, if there is a runner, to its summary. It returns the
    // failure result so that a check can report and leave in one statement.
    const auto fail = [&](const QString& Reason) {
        const QString text = stage + QStringLiteral(": ") + Reason;
        Stage.ReportError(text);
        if (Runner) Runner->AddError(QStringLiteral("Error"), text);
        return eFlowRun_Failure;
    };
    // Comes first because the later messages and the parameter string read the core's designator.
    if (!Core) return fail(QStringLiteral("the stage has no core to make"));
    if (OutputFile.isEmpty())
        return fail(QStringLiteral("no output folder is known for the netlist of %1")
                        .arg(Core->GetBaseComponentDesignator()));
    const QString netlist = QFileInfo(OutputFile).fileName();
    const InterfacePtr<IForgeling> generator = DesignServices().CoreGenerator();
    if (!generator)
        return fail(QStringLiteral("the core generator %1 is not installed in %2, so %3 cannot be made")
                        .arg(QString::fromLatin1(cForgelingFileName), SpecialFolder_VarnoxSystem(), netlist));
    // The generator takes one string of Name=Value pairs parted by bars, such as
    // "ComponentName=memory_u3|Filename=out/memory_u3.edf". The component name is formed exactly
    // like the file name in CoreOutputFile, so a change to one has to be made to the other. The
    // core's exported parameters are appended with no bar added here.
    QString parameters = QStringLiteral("ComponentName=") +
                         (Prefix + Core->GetBaseComponentDesignator()).toLower() +
                         QStringLiteral("|Filename=") + OutputFile + Core->Export_CoreGenParametersToString();
    if (!HexFile.isEmpty()) parameters += QStringLiteral("|HexFilename=") + HexFile;
    // Vendor and family go together; with no vendor known, neither is passed to the generator.
    if (!Target.Vendor.isEmpty()) {
        parameters += QStringLiteral("|Vendor=") + Target.Vendor;
        parameters += QStringLiteral("|DeviceFamily=") + Target.Family;
    }
    const bool made = generator->GenerateModule(parameters);
    QStringList errors;
    // Messages are read after the run and sorted by prefix. "Warning: " is nine characters and
    // "Error: " seven, so "Error: bad width" is kept as "bad width"; a message with neither prefix
    // counts as an error in full. Warnings are reported at once, errors only after the run is
    // known to have failed.
    for (const QString& message : GetForgelingMessages()) {
        if (message.startsWith(QLatin1String("Warning: ")))
            Stage.ReportWarning(stage + QStringLiteral(": ") + message.mid(9));
        else
            errors << message.mid(message.startsWith(QLatin1String("Error: ")) ? 7 : 0);
    }
    // The generator's answer alone is not enough: the netlist must also be on disk, because the
    // stage's state is later read from that file.
    if (made && FileExistsAt(OutputFile)) return eFlowRun_Success;
    if (made) errors << QStringLiteral("the core generator answered success but wrote no %1").arg(netlist);
    // Guarantees at least one reason, so a failed run is never silent.
    if (errors.isEmpty()) errors << QStringLiteral("the core generator could not make %1").arg(netlist);
    for (const QString& error : errors)
        fail(error);
    return eFlowRun_Failure;
}

} // namespace

// Works out for whom a core netlist is made. A device that names its vendor decides everything;
// otherwise the part name is looked up. If that fails too, vendor and family stay empty and only
// the device's extension, if there is a device, is filled in.
TCoreTarget CoreTargetOf(const InterfacePtr<IKorvoDevice>& Device, const QString& PartName) {
    TCoreTarget target;
    if (Device && !Device->GetVendorName().isEmpty()) {
        target.Vendor = Device->GetVendorName();
        target.Family = Device->GetFamilyName();
        target.Extension = Device->CoreGen_OutputExtension();
        return target;
    }
    TDeviceFamily family{};
    if (PartName.isEmpty() || !FindDeviceFamilyOfPart(PartName, family)) {
        if (Device) target.Extension = Device->CoreGen_OutputExtension();
        return target;
    }
    // Here the family comes from the part name alone, so the extension is the common core netlist
    // extension instead of one supplied by a device.
    target.Vendor = GetDeviceFamilyVendor(family);
    target.Family = GetDeviceFamilyName(family);
    target.Extension = QString::fromLatin1(cCoreNetlistExtension);
    target.FromPartName = true;
    return target;
}

// Finds the project through the workspace at the time of the call. Callers must expect null: for
// an empty path, without a workspace, or when the workspace returns none.
InterfacePtr<IProject> LookUpProject(const QString& Path) {
    if (Path.isEmpty()) return nullptr;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    return workspace ? workspace->DM_GetProjectFromPath(Path) : nullptr;
}

// The dot counts only if it comes after the last slash. "out/top.PrjFpg" with ".edf" gives
// "out/top.edf", while "out.v1/top" has its dot in the folder name and becomes "out.v1/top.edf".
// The extension must bring its own dot.
QString ChangeFileExtension(const QString& Path, const QString& Ext) {
    const qsizetype slash = Path.lastIndexOf(u'/');
    const qsizetype dot = Path.lastIndexOf(u'.');
    return (dot > slash ? Path.left(dot) : Path) + Ext;
}

TDateTime FileDate(const QString& Path) {
    return GetFileDateTime(Path);
}

// ---- Compile stages ----

TFlowStage_CompileProject::TFlowStage_CompileProject(const InterfacePtr<IProject>& Project,
                                                     const QString& Name, const QString& Caption,
                                                     const QString& Description)
    : TProcessFlowStage(Name, Caption, Description)
    , FProjectFullPath(Project ? Project->DM_ProjectFullPath() : QString()) {}

void TFlowStage_CompileProject::EditProperties() {
    if (const InterfacePtr<IProject> project = Project()) project->DM_EditOptions(QString());
}

// The whole kind must match, ignoring case; a kind that merely contains a listed one does not
// count.
bool TFlowStage_CompileProject::KindIsOneOf(const QString& Path, const QStringList& Kinds) {
    return Kinds.contains(DocumentKindOfPath(Path), Qt::CaseInsensitive);
}

// Takes the newest file date among the project's logical documents that IsSourceDocument accepts.
// The derived stages answer that question differently, so the same project can have a different
// source date for each stage. Without a project the date is the default one.
TDateTime TFlowStage_CompileProject::LatestSourceDate() {
    const InterfacePtr<IProject> project = Project();
    TDateTime latest;
    if (!project) return latest;
    for (int32_t i = 0; i < project->DM_LogicalDocumentCount(); ++i) {
        const InterfacePtr<IDocument> document = project->DM_LogicalDocuments(i);
        if (!document) continue;
        const QString path = document->DM_FullPath();
        if (IsSourceDocument(path)) latest = LaterOfDates(latest, FileDate(path));
    }
    return latest;
}

// This kind of compile leaves no file of its own to look at, so a stamp file written after a
// success stands in for the output, here and in OutputDate.
LongBool TFlowStage_CompileProject_NoOutput::OutputExists() {
    return FileExistsAt(GetStampFileName()) ? -1 : 0;
}

TDateTime TFlowStage_CompileProject_NoOutput::OutputDate() {
    return FileDate(GetStampFileName());
}

// Saving a source after the compile makes this date later than the stamp's, which is what marks
// the stage as outdated.
TDateTime TFlowStage_CompileProject_NoOutput::InputDate() {
    return LaterOfDates(TFlowStage_CompileProject::InputDate(), LatestSourceDate());
}

TFlowRunResult
TFlowStage_CompileProject_NoOutput::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    const InterfacePtr<IProject> project = Project();
    if (!project) return eFlowRun_Failure;
    LongBool cancelled = 0;
    // The -1 is the value that the embedded stage passes when FRebuild is set. A failure leaves
    // before the stamp is touched, so a failed compile cannot refresh the output date.
    const bool compiled = project->DM_CompileEx(-1, cancelled) != 0;
    if (!compiled) return CompileResult(false, cancelled != 0);
    QString error;
    if (WriteCompileStamp(error)) return eFlowRun_Success;
    // Without its stamp the compile would look undone at best and done at worst: say so.
    const QString message = QStringLiteral("%1 compiled, but its compile stamp could not be written: %2")
                                .arg(FileName(project), error);
    ReportError(message);
    if (Runner) Runner->AddError(QStringLiteral("Error"), message);
    return eFlowRun_Failure;
}

// Writes the stamp in steps that each give their own error text, and returns true only after the
// final file is in place. An existing stamp is not touched until the new content is complete.
bool TFlowStage_CompileProject_NoOutput::WriteCompileStamp(QString& Error) {
    const QString stamp = GetStampFileName();
    if (stamp.isEmpty()) {
        Error = QStringLiteral("the stage has no stamp file name");
        return false;
    }
    const QString folder = QFileInfo(stamp).path();
    if (!QDir().mkpath(folder)) {
        Error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    // Written beside the stamp, so that one rename replaces it whole.
    QTemporaryFile temporary(QDir(folder).filePath(QStringLiteral("ProXXXXXX.tmp")));
    // The file is meant to become the stamp, so it must not vanish with this object. In return,
    // the failure paths below have to delete it themselves.
    temporary.setAutoRemove(false);
    const QString project = Project() ? Project()->DM_ProjectFullPath() : FProjectFullPath;
    // The stages here judge the stamp by its existence and date; they do not read this text back.
    const QByteArray line = (project + QStringLiteral(" was compiled at ") +
                             QString::number(TDateTime::Now().Value, 'g', 15) + QStringLiteral("\r\n"))
                                .toUtf8();
    // Opening, the full byte count and the flush are all checked, so that a full disk, for
    // example, cannot leave a cut-off stamp. A file name exists only if the temporary file was
    // created, hence the test before removing it.
    if (!temporary.open() || temporary.write(line) != line.size() || !temporary.flush()) {
        Error = QStringLiteral("cannot write a file in %1").arg(folder);
        if (!temporary.fileName().isEmpty()) QFile::remove(temporary.fileName());
        return false;
    }
    const QString temporaryPath = temporary.fileName();
    // Closed before the replacement, since an open file cannot be renamed on every platform.
    temporary.close();
    if (!CopyFileWithOwnershipCheck(temporaryPath, stamp)) {
        QFile::remove(temporaryPath);
        Error = QStringLiteral("cannot replace %1").arg(stamp);
        return false;
    }
    return true;
}

TFlowStage_CompileFPGAProject::TFlowStage_CompileFPGAProject(const InterfacePtr<IProject>& Project,
                                                             const QString& Configuration)
    : TFlowStage_CompileProject_NoOutput(Project, QStringLiteral("Compile ") + BaseName(Project),
                                         QStringLiteral("Compile ") + BaseName(Project),
                                         QStringLiteral("Compile FPGA Project ") + FileName(Project))
    , FConfiguration(Configuration) {}

bool TFlowStage_CompileFPGAProject::IsSourceDocument(const QString& Path) {
    // Constraint files are decided before the ignore setting is asked, so those of the current
    // configuration count even when project sources are ignored. A constraint file that belongs
    // only to another configuration does not age this stage.
    if (SameText(DocumentKindOfPath(Path), QStringLiteral("CONSTRAINT")))
        return ConstraintFiles(Project(), FConfiguration).contains(Path, Qt::CaseInsensitive);
    if (DesignServices().IgnoreProjectSources()) return false;
    static const QStringList kinds = {QStringLiteral("VHDL"),    QStringLiteral("SCH"),
                                      QStringLiteral("CORVANE"), QStringLiteral("C"),
                                      QStringLiteral("H"),       QStringLiteral("VERILOG")};
    return KindIsOneOf(Path, kinds);
}

QString TFlowStage_CompileFPGAProject::GetStampFileName() {
    if (!Project() || GetBasePath().isEmpty()) return QString();
    // The base path "out/top.PrjFpg" gives the stamp "out/top.FlwCmp".
    return ChangeFileExtension(GetBasePath(), QStringLiteral(".FlwCmp"));
}

TFlowStage_CompileScript::TFlowStage_CompileScript(const InterfacePtr<IProject>& Project)
    : TFlowStage_CompileProject_NoOutput(Project, QStringLiteral("Compile ") + BaseName(Project),
                                         QStringLiteral("Compile ") + BaseName(Project),
                                         QStringLiteral("Check syntax for ") + FileName(Project)) {}

bool TFlowStage_CompileScript::IsSourceDocument(const QString& Path) {
    // The list is static because this test runs for each document whenever the source date is
    // needed.
    static const QStringList kinds = {QStringLiteral("EDITSCRIPTDS"), QStringLiteral("EDITSCRIPTVBS"),
                                      QStringLiteral("EDITSCRIPTJS")};
    return KindIsOneOf(Path, kinds);
}

// Unlike the FPGA stage, the stamp lies in the script project's own output folder and does not
// depend on the base path: a project file "Check.PrjScr" gives "Check.Data" there.
QString TFlowStage_CompileScript::GetStampFileName() {
    const InterfacePtr<IProject> project = Project();
    if (!project) return QString();
    return WithSeparator(project->DM_InitializeOutputPath(QString())) +
           ChangeFileExtension(project->DM_ProjectFileName(), QStringLiteral(".Data"));
}

// ---- Embedded compile ----

TFlowStage_CompileEmbedded::TFlowStage_CompileEmbedded(const InterfacePtr<IProject>& Project)
    : TFlowStage_CompileProject(Project, QStringLiteral("Compile ") + BaseName(Project),
                                QStringLiteral("Compile ") + BaseName(Project),
                                QStringLiteral("Compile hex file for ") + FileName(Project))
    , FLastCompileTime(TDateTime::Now()) {}

// The extra interface id serves as a mark: TFlowCategory_Compile::OutputDate asks for it to tell
// embedded compiles from other children. The pointer handed out is the ordinary IProcessFlow one.
bool TFlowStage_CompileEmbedded::GetInterface(const TGUID& iid, void** obj) noexcept {
    if (iid == IID_ICompileEmbeddedStage) {
        *obj = static_cast<IProcessFlow*>(this);
        return true;
    }
    return TFlowStage_CompileProject::GetInterface(iid, obj);
}

TFlowRunResult TFlowStage_CompileEmbedded::DoRun(const InterfacePtr<IProcessFlowRunner>& Runner,
                                                 bool ForceDependencies, bool, bool) {
    // Must be set before ExecuteStage, which turns it into the rebuild argument of the compile
    // call.
    FRebuild = ForceDependencies; // only a run of the whole flow forces its dependencies
    const TFlowRunResult result = ExecuteStage(Runner);
    // Taken after the run, so the time is not earlier than the files which that run wrote.
    FLastCompileTime = TDateTime::Now();
    return result;
}

TFlowRunResult TFlowStage_CompileEmbedded::ExecuteStage(const InterfacePtr<IProcessFlowRunner>&) {
    const InterfacePtr<IProject> project = Project();
    if (!project) return eFlowRun_Failure;
    LongBool cancelled = 0;
    const bool compiled = project->DM_CompileEx(FRebuild ? -1 : 0, cancelled) != 0;
    return CompileResult(compiled, cancelled != 0);
}

// Only a project that offers the embedded interface can be aborted; for others the call has no
// effect.
void TFlowStage_CompileEmbedded::Stop() {
    InterfacePtr<IEmbeddedProject> embedded;
    if (Supports(Project(), embedded)) embedded->DM_Abort();
}

bool TFlowStage_CompileEmbedded::IsSourceDocument(const QString& Path) {
    return KindIsOneOf(Path, EmbeddedSourceKinds());
}

// Prefers the program files named by the project's memories, and returns that whole list as soon
// as one of them exists. If none does, an existing ".abs" file in the output folder is used
// instead. Failing that too, the list comes back as it is, possibly empty, so callers must still
// check that the files exist.
QStringList TFlowStage_CompileEmbedded::OutputFiles() {
    const InterfacePtr<IProject> project = Project();
    QStringList files;
    if (!project) return files;
    if (const auto memories = DesignServices().ProgramMemories(project))
        for (const TEmbeddedMemoryInfo& memory : *memories)
            files << memory.ProgramFile;
    for (const QString& file : files)
        if (QFileInfo(file).isFile()) return files;
    const QString abs = WithSeparator(project->DM_GetOutputPath()) +
                        ChangeFileExtension(project->DM_ProjectFileName(), QStringLiteral(".abs"));
    return QFileInfo(abs).isFile() ? QStringList{abs} : files;
}

QString TFlowStage_CompileEmbedded::OutputDescription() {
    TStringList list;
    list.AddStrings(OutputFiles());
    const QString text = list.DelimitedText();
    // Keeps what follows the last slash of the joined list: "out/a.hex" and "out/b.hex" show as
    // "b.hex".
    return text.mid(text.lastIndexOf(u'/') + 1);
}

// One existing file is enough here, whereas TFlowStage_GenerateHDL asks for all of its files.
LongBool TFlowStage_CompileEmbedded::OutputExists() {
    for (const QString& file : OutputFiles())
        if (QFileInfo(file).isFile()) return -1;
    return 0;
}

// Returns either the last compile time or a default date that makes the output look older than any
// real input. Sources of 10:05 against program files of 10:00 give the default date; sources of
// 09:00 give the compile time. Equal dates count as outdated. With core dates ignored, the files
// are not looked at.
TDateTime TFlowStage_CompileEmbedded::OutputDateOf(bool IgnoreMemoryCoreDates) {
    if (IgnoreMemoryCoreDates) return FLastCompileTime;
    return LatestSourceDate() >= LatestDate(OutputFiles()) ? TDateTime() : FLastCompileTime;
}

TDateTime TFlowStage_CompileEmbedded::OutputDate() {
    return OutputDateOf(DesignServices().IgnoreMemoryCoreDates());
}

TDateTime TFlowStage_CompileEmbedded::InputDate() {
    const TDateTime framework = TFlowStage_CompileProject::InputDate();
    // With memory core dates ignored, the source files are left out and only the framework's own
    // input date remains.
    return DesignServices().IgnoreMemoryCoreDates() ? framework : LaterOfDates(framework, LatestSourceDate());
}

// The base class goes first and its change is passed on at once. Otherwise the stage still answers
// true while existing output is out of date against the source files. It calls OutputDateOf with
// false so that this check compares the files even when the setting ignores core dates.
LongBool TFlowStage_CompileEmbedded::UpdateFlowState() {
    if (TFlowStage_CompileProject::UpdateFlowState()) return -1;
    const bool stale =
        OutputExists() && DependenciesUpToDate() && InputExists() && OutputDateOf(false) < InputDate();
    return stale ? -1 : 0;
}

// ---- ASP compile ----

TFlowStage_CompileAsp::TFlowStage_CompileAsp(const InterfacePtr<IProject>& Project,
                                             const QString& Configuration, const QString& AspDesignator)
    : TFlowStage_CompileProject(
          Project, QStringLiteral("Compile Configurable_") + AspDesignator + QStringLiteral("ASP"),
          QStringLiteral("Compile Configurable_") + AspDesignator + QStringLiteral(" ASP"),
          QStringLiteral("Compile ASP for ") + FileName(Project))
    , FAspComponentName(QStringLiteral("Configurable_") + AspDesignator)
    , FConfiguration(Configuration) {}

// The result is a ".VHD" file named after the embedded project in that project's output folder, so
// "soft.PrjEmb" gives "soft.VHD". Description, existence and date are all taken from this one
// path.
QString TFlowStage_CompileAsp::OutputFile() {
    const InterfacePtr<IProject> project = Project();
    if (!project) return QString();
    return WithSeparator(project->DM_InitializeOutputPath(QString())) +
           ChangeFileExtension(project->DM_ProjectFileName(), QStringLiteral(".VHD"));
}

QString TFlowStage_CompileAsp::OutputDescription() {
    return QFileInfo(OutputFile()).fileName();
}

LongBool TFlowStage_CompileAsp::OutputExists() {
    return FileExistsAt(OutputFile()) ? -1 : 0;
}

TDateTime TFlowStage_CompileAsp::OutputDate() {
    return FileDate(OutputFile());
}

TDateTime TFlowStage_CompileAsp::InputDate() {
    return LaterOfDates(TFlowStage_CompileProject::InputDate(), LatestSourceDate());
}

bool TFlowStage_CompileAsp::IsSourceDocument(const QString& Path) {
    return KindIsOneOf(Path, EmbeddedSourceKinds());
}

// The call has no cancel flag, so a run ends in success or failure only. A project without the
// embedded interface fails.
TFlowRunResult TFlowStage_CompileAsp::ExecuteStage(const InterfacePtr<IProcessFlowRunner>&) {
    InterfacePtr<IEmbeddedProject> embedded;
    if (!Supports(Project(), embedded)) return eFlowRun_Failure;
    return embedded->DM_CompileAspWithParameters(QStringLiteral("Configuration=") + FConfiguration)
               ? eFlowRun_Success
               : eFlowRun_Failure;
}

// ---- HDL generation ----

TFlowStage_GenerateHDL::TFlowStage_GenerateHDL(const InterfacePtr<IProject>& Project,
                                               const QString& Configuration)
    : TFlowStage_CompileProject(Project, QStringLiteral("Generate HDL for ") + BaseName(Project),
                                QStringLiteral("Generate HDL for ") + BaseName(Project),
                                QStringLiteral("Generate HDL for ") + FileName(Project))
    , FConfiguration(Configuration) {
    // The file list is read once, when the stage is made; output description, existence and date
    // all work on this copy. A project without the VHDL interface leaves it empty.
    InterfacePtr<IAbstractVHDLProject> vhdl;
    if (!Supports(Project, vhdl)) return;
    TStringList list;
    // Delimiter and quote character have to be set before the text, because the text is split on
    // assignment. With them, a.vhd;"my b.vhd" becomes two entries.
    list.SetDelimiter(u';');
    list.SetQuoteChar(u'"');
    list.SetDelimitedText(vhdl->DM_GetGeneratedHDLFilenames(Configuration));
    for (int i = 0; i < list.Count(); ++i)
        FGeneratedFiles << list.Strings(i);
}

QString TFlowStage_GenerateHDL::OutputDescription() {
    QStringList names;
    for (const QString& file : FGeneratedFiles)
        names << QFileInfo(file).fileName();
    TStringList list;
    list.AddStrings(names);
    return list.CommaText();
}

// One missing file makes the output incomplete. An empty list has nothing missing and therefore
// answers true.
LongBool TFlowStage_GenerateHDL::OutputExists() {
    for (const QString& file : FGeneratedFiles)
        if (!QFileInfo(file).isFile()) return 0;
    return -1;
}

TDateTime TFlowStage_GenerateHDL::OutputDate() {
    return LatestDate(FGeneratedFiles);
}

TDateTime TFlowStage_GenerateHDL::InputDate() {
    return LaterOfDates(TFlowStage_CompileProject::InputDate(), LatestSourceDate());
}

bool TFlowStage_GenerateHDL::IsSourceDocument(const QString& Path) {
    if (DesignServices().IgnoreProjectSources()) return false;
    // VHDL and Verilog documents are not in this list, unlike in the FPGA compile stage, so saving
    // one does not age the generated files.
    static const QStringList kinds = {QStringLiteral("SCH"), QStringLiteral("C"), QStringLiteral("H")};
    return KindIsOneOf(Path, kinds);
}

TFlowRunResult TFlowStage_GenerateHDL::ExecuteStage(const InterfacePtr<IProcessFlowRunner>&) {
    InterfacePtr<IAbstractVHDLProject> vhdl;
    if (!Supports(Project(), vhdl)) return eFlowRun_Failure;
    QString parameters;
    SetState_ParameterInString(parameters, QStringLiteral("Configuration"), FConfiguration);
    return vhdl->DM_GenerateHDL(parameters) ? eFlowRun_Success : eFlowRun_Failure;
}

// ---- FPGA synthesis ----

TFlowStage_SynthFPGAProject::TFlowStage_SynthFPGAProject(const InterfacePtr<IProject>& Project,
                                                         const QString& Configuration,
                                                         const InterfacePtr<IKorvoDevice>& Device)
    : TProcessFlowStage(QStringLiteral("Synthesize"), QStringLiteral("&Synthesize ") + BaseName(Project),
                        QStringLiteral("Synthesize EDIF for ") + BaseName(Project))
    , FDevice(Device)
    , FConfiguration(Configuration)
    , FProject(Project) {}

// Without a device the answer is false and the ordinary netlist rules apply.
bool TFlowStage_SynthFPGAProject::IsActel() {
    return FDevice && SameText(FDevice->GetVendorName(), QStringLiteral("Actel"));
}

// For Actel the file that proves a run is a marker beside the base path: "out/top.PrjFpg" gives
// "out/top_synthesis.out". For other vendors it is the netlist itself, so an extension "edf" gives
// "out/top.edf". An empty path means that there is no synthesizer or no base path.
QString TFlowStage_SynthFPGAProject::OutputFile() {
    const InterfacePtr<ISmeltry> synthesizer = DesignServices().Synthesizer();
    const QString base = GetBasePath();
    if (!synthesizer || base.isEmpty()) return QString();
    if (IsActel()) {
        const QFileInfo info(base);
        QString name = info.fileName();
        const QString extension = info.suffix();
        if (!extension.isEmpty()) name.remove(u'.' + extension);
        return QStringLiteral("%1%2_synthesis.out").arg(WithSeparator(info.path()), name);
    }
    return ChangeFileExtension(base,
                               u'.' + synthesizer->VHDL_GetOutputFileExtension(FProject, FConfiguration));
}

// Names the netlist for every vendor, so for Actel the text shown differs from the marker file
// that OutputFile checks.
QString TFlowStage_SynthFPGAProject::OutputDescription() {
    const InterfacePtr<ISmeltry> synthesizer = DesignServices().Synthesizer();
    if (!synthesizer || GetBasePath().isEmpty()) return QString();
    return QFileInfo(ChangeFileExtension(GetBasePath(), u'.' + synthesizer->VHDL_GetOutputFileExtension(
                                                                   FProject, FConfiguration)))
        .fileName();
}

LongBool TFlowStage_SynthFPGAProject::OutputExists() {
    return FileExistsAt(OutputFile()) ? -1 : 0;
}

TDateTime TFlowStage_SynthFPGAProject::OutputDate() {
    return FileDate(OutputFile());
}

// The constraint files of the configuration are added to the framework's date, so editing one
// makes the synthesis due again.
TDateTime TFlowStage_SynthFPGAProject::InputDate() {
    return LaterOfDates(TProcessFlowStage::InputDate(),
                        LatestDate(ConstraintFiles(FProject, FConfiguration)));
}

QString TFlowStage_SynthFPGAProject::ReportPath(int32_t) {
    const InterfacePtr<ISmeltry> synthesizer = DesignServices().Synthesizer();
    return synthesizer ? synthesizer->VHDL_GetReportFile(FProject, FConfiguration) : QString();
}

void TFlowStage_SynthFPGAProject::Stop() {
    if (const InterfacePtr<ISmeltry> synthesizer = DesignServices().Synthesizer())
        synthesizer->VHDL_SynthesizeAbort();
}

void TFlowStage_SynthFPGAProject::EditProperties() {
    if (FProject) FProject->DM_EditOptions(QStringLiteral("Pennant_SynthesisOptions"));
}

// Makes sure that File exists and is dated to this run; false means that it could not be done.
// With 10:00 as the date before, a file now dated 10:07 is left alone, one still dated 10:00 is
// redated, and a missing one is written new.
bool TFlowStage_SynthFPGAProject::MarkRun(const QString& File, const TDateTime& DateBefore) {
    if (QFileInfo(File).isFile()) {
        // The synthesizer wrote its own output there: it already marks the run.
        if (FileDate(File) != DateBefore) return true;
        // An older file of the synthesizer's: keep its content, date it to this run.
        QFile existing(File);
        // Qt sets file times only on an open file, and ReadWrite opens it without cutting off its
        // content.
        return existing.open(QIODevice::ReadWrite) &&
               existing.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    }
    const QString stars(57, u'*');
    const QString text = stars + QStringLiteral("\r\n*\r\n") +
                         QDateTime::currentDateTime().toString(Qt::TextDate) + QStringLiteral("\r\n*\r\n") +
                         stars + QStringLiteral("\r\n");
    // The result is not checked here, because a folder that could not be made shows up when the
    // marker fails to open.
    QDir().mkpath(QFileInfo(File).path());
    QFile marker(File);
    const QByteArray bytes = text.toUtf8();
    return marker.open(QIODevice::WriteOnly) && marker.write(bytes) == bytes.size();
}

TFlowRunResult TFlowStage_SynthFPGAProject::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    const InterfacePtr<ISmeltry> synthesizer = DesignServices().Synthesizer();
    if (!synthesizer) {
        // A flow that stops here without a word would look as if nothing had run.
        const QString message = QStringLiteral(
            "Synthesize: no synthesizer is installed (the HDL editor's module Pennant), so %1 cannot be "
            "synthesized to EDIF");
        const QString text = message.arg(FProject ? FProject->DM_ProjectFileName() : QString());
        ReportError(text);
        if (Runner) Runner->AddError(QStringLiteral("Error"), text);
        return eFlowRun_Failure;
    }
    const bool actel = IsActel();
    const QString marker = actel ? OutputFile() : QString();
    // Has to be read before the run: MarkRun compares against it to see whether the synthesizer
    // wrote the file itself. For other vendors the marker is empty and the date is not used.
    const TDateTime before = FileDate(marker);
    if (!synthesizer->VHDL_SynthesizeProject(FProject, FConfiguration)) return eFlowRun_Failure;
    // A synthesis that worked but could not be marked counts as failed, since existence and date
    // of the output are read from the marker.
    if (actel && !MarkRun(marker, before)) {
        const QString message = QStringLiteral("The synthesis run could not be marked in %1").arg(marker);
        ReportError(message);
        if (Runner) Runner->AddError(QStringLiteral("Error"), message);
        return eFlowRun_Failure;
    }
    return eFlowRun_Success;
}

// ---- Memory and clock synthesis ----

namespace {

QString Designator(const InterfacePtr<IKorvoCore>& Core) {
    return Core ? Core->GetBaseComponentDesignator() : QString();
}

// The processor's designator, with its embedded project's file name when it has one.
QString ProcessorLabel(const InterfacePtr<IKorvoCore>& Core) {
    // A processor "U1" with the project file "soft.PrjEmb" is labelled "U1 (soft.PrjEmb)".
    QString label = Designator(Core);
    if (const InterfacePtr<IProject> embedded = Core ? Core->GetEmbeddedProject() : nullptr)
        label += QStringLiteral(" (") + embedded->DM_ProjectFileName() + u')';
    return label;
}

} // namespace

// This form is for a memory that belongs to a processor; HexFile then looks for the content in
// that processor's embedded project.
TFlowStage_SynthesizeMemory::TFlowStage_SynthesizeMemory(const InterfacePtr<IKorvoCore>& ProcessorCore,
                                                         const InterfacePtr<IKorvoCore>& MemoryCore,
                                                         const InterfacePtr<IKorvoDevice>& Device)
    : TProcessFlowStage(QStringLiteral("Synthesize ") + ProcessorLabel(ProcessorCore),
                        QStringLiteral("Synthesize ") + ProcessorLabel(ProcessorCore),
                        QStringLiteral("Synthesize EDIF for ") + Designator(ProcessorCore) +
                            QStringLiteral(" memory"))
    , FProcessorCore(ProcessorCore)
    , FMemoryCore(MemoryCore)
    , FDevice(Device) {}

// This form leaves the processor core null, which is how HexFile knows to take the name from the
// memory core itself.
TFlowStage_SynthesizeMemory::TFlowStage_SynthesizeMemory(const QString& HexFileName,
                                                         const InterfacePtr<IKorvoDevice>& Device,
                                                         const InterfacePtr<IKorvoCore>& MemoryCore)
    : TProcessFlowStage(QStringLiteral("Synthesize ") + Designator(MemoryCore),
                        QStringLiteral("Synthesize ") + Designator(MemoryCore),
                        QStringLiteral("Synthesize EDIF for ") + Designator(MemoryCore) +
                            QStringLiteral(" memory"))
    , FMemoryCore(MemoryCore)
    , FDevice(Device)
    , FHexFileName(HexFileName) {}

QString TFlowStage_SynthesizeMemory::HexFile() {
    // Without a processor the core's present hex file name is used, so a later change to the core
    // is seen. The name given to the constructor serves only when there is no core.
    if (!FProcessorCore) return FMemoryCore ? FMemoryCore->GetHexFilename() : FHexFileName;
    const InterfacePtr<IProject> embedded = FProcessorCore->GetEmbeddedProject();
    const auto memories = DesignServices().ProgramMemories(embedded);
    if (!embedded || !memories || !FMemoryCore) return QString();
    // The parameter is hexadecimal text: "1000" is address 4096 and matches a memory that starts
    // at 4096.
    const int64_t address =
        HexStrToInt64(FMemoryCore->GetParameterValue(QStringLiteral("ProgramDownloadAddress")));
    const QString designator = FMemoryCore->GetComponentDesignator();
    QString file;
    for (const TEmbeddedMemoryInfo& memory : *memories) {
        if (!SameText(memory.Kind, QStringLiteral("rom"))) continue;
        // Either the start address or the designator is enough for a match. The loop does not stop
        // at a match, so the last matching rom entry wins; with none the result is empty and
        // GenerateCore leaves the hex parameter out.
        if (memory.StartAddress == address || SameText(memory.Name, designator)) file = memory.ProgramFile;
    }
    return file;
}

QString TFlowStage_SynthesizeMemory::OutputFile() {
    // Prefix, core and target must be the same as in ExecuteStage. Otherwise the stage would look
    // for a file other than the one the generator is asked to name its component after.
    return CoreOutputFile(GetBasePath(), QStringLiteral("Memory_"), FMemoryCore,
                          CoreTargetOf(FDevice, FPartName));
}

QString TFlowStage_SynthesizeMemory::OutputDescription() {
    return QFileInfo(OutputFile()).fileName();
}

LongBool TFlowStage_SynthesizeMemory::OutputExists() {
    return FileExistsAt(OutputFile()) ? -1 : 0;
}

TDateTime TFlowStage_SynthesizeMemory::OutputDate() {
    return FileDate(OutputFile());
}

// Output file and hex file are worked out afresh for each run, so they follow the current base
// path and core parameters.
TFlowRunResult TFlowStage_SynthesizeMemory::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    return GenerateCore(*this, Runner, QStringLiteral("Memory_"), FMemoryCore,
                        CoreTargetOf(FDevice, FPartName), OutputFile(), HexFile());
}

TFlowStage_SynthesizeClocks::TFlowStage_SynthesizeClocks(const InterfacePtr<IKorvoCore>& ClockCore,
                                                         const InterfacePtr<IKorvoDevice>& Device)
    : TProcessFlowStage(QStringLiteral("Synthesize ") + Designator(ClockCore),
                        QStringLiteral("Synthesize ") + Designator(ClockCore),
                        QStringLiteral("Synthesize EDIF for ") + Designator(ClockCore) +
                            QStringLiteral(" clock manager"))
    , FClockCore(ClockCore)
    , FDevice(Device) {}

QString TFlowStage_SynthesizeClocks::OutputFile() {
    // A clock manager "U5" with extension ".edf" becomes "clock_u5.edf" in the base folder; the
    // prefix keeps it apart from memory netlists.
    return CoreOutputFile(GetBasePath(), QStringLiteral("Clock_"), FClockCore,
                          CoreTargetOf(FDevice, FPartName));
}

LongBool TFlowStage_SynthesizeClocks::OutputExists() {
    return FileExistsAt(OutputFile()) ? -1 : 0;
}

TDateTime TFlowStage_SynthesizeClocks::OutputDate() {
    return FileDate(OutputFile());
}

TFlowRunResult TFlowStage_SynthesizeClocks::ExecuteStage(const InterfacePtr<IProcessFlowRunner>& Runner) {
    // A clock manager has no memory content, so the empty hex file name keeps that parameter out
    // of the generator's string.
    return GenerateCore(*this, Runner, QStringLiteral("Clock_"), FClockCore, CoreTargetOf(FDevice, FPartName),
                        OutputFile(), QString());
}

// ---- Compile category ----

TFlowCategory_Compile::TFlowCategory_Compile()
    : TProcessFlowCategory(QStringLiteral("Compile"), QStringLiteral("&Compile"),
                           QStringLiteral("Compile Projects"), QString(), QString()) {}

// With memory core dates ignored, embedded compiles are left out of the category's date, so
// recompiling software does not make later stages look outdated. An FPGA compile of 10:00 and an
// embedded one of 10:30 then give 10:00.
TDateTime TFlowCategory_Compile::OutputDate() {
    if (!DesignServices().IgnoreMemoryCoreDates()) return TProcessFlowCategory::OutputDate();
    TDateTime latest;
    for (int32_t i = 0; i < GetChildStageCount(); ++i) {
        const InterfacePtr<IProcessFlow> child = GetChildStage(i);
        void* embedded = nullptr;
        if (!child || Supports(child.Get(), IID_ICompileEmbeddedStage, &embedded)) {
            // The query through a raw pointer leaves a reference that no smart pointer releases,
            // so it is given back by hand. For a null child the pointer stays null and nothing is
            // released.
            if (embedded) child->_Release();
            continue;
        }
        InterfacePtr<IProcessFlow_Internal> internal;
        // A child without the internal interface adds no date; if no child adds one, the result is
        // the default date.
        if (Supports(child, internal)) latest = LaterOfDates(latest, internal->OutputDate());
    }
    return latest;
}

} // namespace gatecraft
