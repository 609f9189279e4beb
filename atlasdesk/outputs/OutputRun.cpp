/*
 * Runs output generators and keeps the record of what they made. RunOutputGroup prepares the
 * folder, opens the status report, runs one output or all of the group's through GenerateFiles,
 * and closes the report. GenerationCallback takes the notices of single files and documents and
 * adds them to the same group's report, counters and GeneratedFiles list. The group is thus the
 * shared state: its OutputPath must be set before the report opens, and the report must be open
 * for lines to be written. The TOutputConfiguration methods at the end are entry points that wrap
 * such a run in a generation scope.
 */
#include "atlasdesk/outputs/OutputRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/outputs/CamViewer.h"
#include "atlasdesk/outputs/OutputStatus.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/util/RT_Dates.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// Gives a folder in the form the rest of the code appends to: "C:\Out" becomes "C:/Out/". An empty
// name stays empty, since a lone slash would mean the root folder and would hide from callers that
// no folder is set.
QString WithSeparator(QString Folder) {
    Folder.replace(u'\\', u'/');
    if (!Folder.isEmpty() && !Folder.endsWith(u'/')) Folder += u'/';
    return Folder;
}

QString TimeAndDate() {
    return GetCurrentTimeString() + QStringLiteral(" On ") + GetCurrentDateString();
}

void WriteLine(TOutputGroup& Group, const QString& Line) {
    // Without an open report the line is dropped, so notices may arrive at any time without a
    // check by the caller.
    if (Group.ReportOpen && Group.ReportFile) Group.ReportFile->Write((Line + u'\n').toUtf8());
}

void Message(const QString& Kind, const QString& Text) {
    AddWorkspaceMessage(u'[' + Kind + u']', Text, QLatin1String(cOutputMessageSource), QString(), QString(),
                        QString(), cOutputMessageImage);
}

// A generator's failing status becomes the caller's error.
void Check(HRESULT Result, const char* Operation) {
    if (Failed(Result))
        throw Exception(QStringLiteral("The output generator failed in %1 (0x%2)")
                            .arg(QLatin1String(Operation))
                            .arg(uint32_t(Result), 8, 16, QLatin1Char('0')));
}

// The scope of one output, ended however the work ends.
class TGenerationScope {
public:
    explicit TGenerationScope(TOutputConfiguration& AOutput)
        : FOutput(AOutput) {
        FOpened = FOutput.BeginGeneration();
    }
    ~TGenerationScope() { FOutput.EndGeneration(FOpened); }
    // A copy would end the same scope a second time from its own destructor.
    TGenerationScope(const TGenerationScope&) = delete;
    TGenerationScope& operator=(const TGenerationScope&) = delete;

private:
    TOutputConfiguration& FOutput;
    bool FOpened = false;
};

} // namespace

// Sets the group's OutputPath, which ends in a slash or is empty, and makes the folder. For a
// release with a file name it joins the release folder, the file's base name and the medium's
// name: "board.PrjPcb" with the medium "Fab" ends in "board/Fab/". Other generated files go where
// the medium's settings say, and the remaining media use the project's output folder.
void PrepareOutputPath(TOutputGroup& Group, const QString& FileName) {
    bool stamp = false;
    if (auto* files = dynamic_cast<TOutputMedium_GeneratedFiles*>(Group.TargetMedium())) {
        if (Group.IsReleaseManaged() && !FileName.isEmpty())
            Group.OutputPath = WithSeparator(ReleaseManager().GetReleaseOutputFolder()) +
                               QFileInfo(FileName).completeBaseName() + u'/' + files->Name + u'/';
        else
            Group.OutputPath = WithSeparator(files->Settings.GetAbsoluteOutputPath());
        stamp = files->Settings.TimestampFolder;
    } else {
        Group.OutputPath = Group.Project ? WithSeparator(Group.Project->GetOutputPath()) : QString();
        stamp = Group.Project && Group.Project->TimestampOutput;
    }
    if (stamp && !Group.OutputPath.isEmpty()) {
        // The slash that WithSeparator guarantees is taken off first, so the time stamp joins the
        // folder's own name: "Out/" becomes "Out", a space, the stamp and a slash, not a folder
        // below "Out".
        Group.OutputPath.chop(1);
        Group.OutputPath += u' ' + GetDateAndTimeStamp() + u'/';
    }
    // The result of making the folder is not looked at here; OpenStatusReport tests whether the
    // folder exists and reports it.
    if (!Group.OutputPath.isEmpty() && !QDir(Group.OutputPath).exists()) QDir().mkpath(Group.OutputPath);
}

// Returns false when the folder is missing or the file cannot be created, and callers then
// generate nothing. The error box is left out while a release is running, so only the return value
// tells of the failure there.
bool OpenStatusReport(TOutputGroup& Group) {
    const QString folder = WithSeparator(Group.OutputPath);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        if (!ReleaseManager().ReleaseRunning)
            ShowError(QStringLiteral("Failed to create output report in \r\r") + folder);
        return false;
    }
    Group.ReportPath = folder + QLatin1String(cStatusReportName);
    Group.FilesGenerated = 0;
    Group.DocumentsPrinted = 0;
    try {
        // The report is written under a temporary path until CloseStatusReport commits it, so a
        // report of an earlier run is not replaced by a half-written one.
        Group.ReportFile = std::make_unique<TAtomicFile>(Group.ReportPath);
    } catch (const Exception& E) {
        if (!ReleaseManager().ReleaseRunning)
            ShowError(QStringLiteral("Failed to create output report: \r\r") + Group.ReportPath + u'\n' +
                      E.Message());
        return false;
    }
    Group.TemporaryReportPath = Group.ReportFile->TemporaryPath();
    // Must be set before the first WriteLine, which drops lines while the flag is off.
    Group.ReportOpen = true;
    WriteLine(Group, QStringLiteral("Project Outputs Generation Report"));
    WriteLine(Group, QStringLiteral("---------------------------------"));
    const QString start = QStringLiteral("Start Output Generation At ") + TimeAndDate();
    WriteLine(Group, start);
    WriteLine(Group, QString());
    Message(QStringLiteral("Start Output"), start);
    return true;
}

// Writes the totals, commits the report and returns the group to its closed state. With no report
// open only the reset at the end takes place, so a second call is harmless.
void CloseStatusReport(TOutputGroup& Group) {
    if (Group.ReportOpen && Group.ReportFile) {
        const QString finish = QStringLiteral("Finished Output Generation At ") + TimeAndDate();
        WriteLine(Group, QString());
        WriteLine(Group, QStringLiteral("Files Generated   : ") + QString::number(Group.FilesGenerated));
        WriteLine(Group, QStringLiteral("Documents Printed : ") + QString::number(Group.DocumentsPrinted));
        WriteLine(Group, QString());
        WriteLine(Group, finish);
        Message(QStringLiteral("Finished Output"), finish);
        try {
            Group.ReportFile->Commit();
            Group.TemporaryReportPath = Group.ReportPath;
            // The report joins the list last. The first entry is therefore a file from the
            // generator whenever the generator announced one.
            if (QFileInfo::exists(Group.ReportPath)) Group.GeneratedFiles << Group.ReportPath;
        } catch (const Exception& E) {
            // Callers run this from a destructor, where an escaping exception would end the
            // program, so a failed commit is shown here and goes no further.
            if (!ReleaseManager().ReleaseRunning)
                ShowError(QStringLiteral("Failed to create output report: \r\r") + E.Message());
        }
    }
    Group.ReportFile.reset();
    // Cleared only after the totals are written; nobody can read the counts from the group once
    // the report is closed.
    Group.FilesGenerated = 0;
    Group.DocumentsPrinted = 0;
    Group.ReportOpen = false;
}

void ReportOutputHeader(TOutputGroup& Group, TOutputConfiguration& Output) {
    const QString from = Output.GetFromText();
    WriteLine(Group, QStringLiteral("Output: ") + Output.Name);
    WriteLine(Group, QStringLiteral("Type  : ") + Output.GetGeneratorName());
    WriteLine(Group, QStringLiteral("From  : ") + from);
    Message(QStringLiteral("Output"), QStringLiteral("Name: ") + Output.Name + QStringLiteral("   Type: ") +
                                          Output.GetGeneratorName() + QStringLiteral("   From: ") + from);
}

void ReportOutputEnd(TOutputGroup& Group) {
    WriteLine(Group, QString());
}

void ArchiveOutputDocuments(TOutputGroup& Group) {
    for (int32_t i = 0; i < Group.OutputerCount(); ++i) {
        const QString path = Group.Outputer(i)->GetDocumentPath();
        // Outputs without a file of their own, such as those for a whole project, have nothing to
        // copy.
        if (path.isEmpty() || !QFileInfo(path).isFile()) continue;
        const QString target = WithSeparator(Group.OutputPath) + QFileInfo(path).fileName();
        // A document that already lies in the output folder is its own target. Without this test
        // the removal below would delete the document itself.
        if (QFileInfo(path).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) continue;
        // QFile::copy refuses to overwrite, so an older copy has to go first. Of two documents
        // with the same file name, the later one in the list remains.
        QFile::remove(target);
        if (!QFile::copy(path, target))
            throw EFileError(
                QStringLiteral("The document \"%1\" cannot be copied to \"%2\"").arg(path, Group.OutputPath));
    }
}

QString OutputFileNameFromName(const QString& Name) {
    // Backslashes are turned first so that the name splits into folders on any platform.
    // "Fab\..\Top.gbr" gives the folder part "Fab/..", and after the filter below the result is
    // "Fab/Top.gbr": the step upwards is dropped, not followed. Likewise "C:/x/y.gbr" gives
    // "x/y.gbr".
    const QFileInfo name(QString(Name).replace(u'\\', u'/'));
    QString base;
    RemoveBadCharactersFromFileName(name.completeBaseName(), base);
    // Folders below the output folder only: a name from a job file never leads out of it.
    QStringList folders;
    for (const QString& part : name.path().split(u'/', Qt::SkipEmptyParts))
        if (part != QLatin1String(".") && part != QLatin1String("..") && !part.contains(u':'))
            folders << part;
    const QString folder = folders.isEmpty() ? QString() : folders.join(u'/') + u'/';
    // Base and suffix part at the last dot, so "rev1.2.pdf" keeps "rev1.2" as its base and "pdf"
    // as its suffix. A name without a suffix gets no trailing dot.
    return folder + base + (name.suffix().isEmpty() ? QString() : u'.' + name.suffix());
}

// Gives the number passed on as "Kind" in the CAM import, with 0 for outputs that are not
// imported. The category counts as well as the name: "Gerber" outside fabrication gives 0, and
// both sorts of test points give 4.
int32_t GetCamOutputKind(const TOutputConfiguration& Output) {
    const TPredefinedOutput* output = Output.PredefinedOutput;
    if (!output) return 0;
    const auto is = [output](const char* Name) {
        return output->Name.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
    };
    if (output->Category == eOutputCategory_Fabrication) {
        if (is("ODB")) return 1;
        if (is("Gerber")) return 2;
        if (is("NC Drill")) return 3;
        if (is("Test Points")) return 4;
    }
    if (output->Category == eOutputCategory_Assembly && is("Test Points For Assembly")) return 4;
    return 0;
}

void ImportIntoCamEditor(TOutputGroup&, const QString& Parameters) {
    OpenCamImport(Parameters);
}

namespace {

bool GenerateOne(TOutputGroup& Group, TOutputConfiguration& Output, bool WithName) {
    QString status = QStringLiteral("Generating: ") + Output.GetGeneratorName();
    if (WithName) status += u' ' + Output.Name;
    StatusSetText(eStatusAnimation_Generating, status);
    ReportOutputHeader(Group, Output);
    // Inside the caller's scope when it opened one; else this run's own.
    const TGenerationScope scope(Output);
    // The result goes back to RunOutputGroup, which stops at the first output that returns false.
    const bool done = Output.GenerateFiles(Group.OutputPath, true);
    ReportOutputEnd(Group);
    StatusShowItem(QString());
    return done;
}

} // namespace

bool RunOutputGroup(TOutputGroup& Group, TOutputConfiguration* Output) {
    // The list is emptied first, because callers read it after the run as the files of this run
    // alone.
    Group.GeneratedFiles.clear();
    PrepareOutputPath(Group);
    StatusOpen(eStatusAnimation_Generating, QStringLiteral("Generating Outputs ..."));
    StatusBegin();
    // Declared before the report is opened, so the status display is also taken down when opening
    // fails or an output throws.
    struct TEnd {
        TOutputGroup& G;
        ~TEnd() {
            StatusEnd();
            StatusClose();
            if (G.Project) G.Project->RefreshInProjectsPanel();
        }
    } end{Group};
    if (!OpenStatusReport(Group)) return false;
    bool done = false;
    {
        // The inner block closes the report before the import below, also when an output throws.
        // By then GeneratedFiles is complete and includes the committed report.
        struct TClose {
            TOutputGroup& G;
            ~TClose() { CloseStatusReport(G); }
        } close{Group};
        if (Group.Project && Group.Project->ArchiveProject) ArchiveOutputDocuments(Group);
        Group.SortOutputers(&CompareGerberLast);
        if (Output) {
            done = GenerateOne(Group, *Output, false);
        } else {
            // An empty group counts as not done. Otherwise the outputs run in sorted order until
            // one fails, and those after it are not started.
            done = Group.OutputerCount() > 0;
            for (int32_t i = 0; i < Group.OutputerCount() && done; ++i)
                done = GenerateOne(Group, *Group.Outputer(i), true);
        }
    }
    StatusEnd();
    // Only a run of one chosen output is opened in the CAM editor; a run of the whole group ends
    // here.
    if (Output && Group.Project && Group.Project->OpenOutputs) {
        QString folder = Group.OutputPath;
        if (Group.Project->SeparateFolders && Output->PredefinedOutput)
            folder = WithSeparator(folder) + Output->PredefinedOutput->DefaultFolderName();
        // Kind 2 with two files gives, for example, "Kind=2|Folder=C:/Out/|Files=a.gbr,b.gbr".
        // Folder and files are filled in by one call, so a percent sign in the folder name is not
        // taken for the next placeholder.
        if (const int32_t kind = GetCamOutputKind(*Output))
            ImportIntoCamEditor(Group, QStringLiteral("Kind=%1|Folder=%2|Files=%3")
                                           .arg(kind)
                                           .arg(folder, Group.GeneratedFiles.join(u',')));
    }
    return done;
}

// Handles a generator's notice about one file or document. UserData leads back to the group, and a
// value that belongs to none is ignored with S_OK. Errors leave only as status codes, so no
// exception passes into the generator that called.
HRESULT GenerationCallback(int32_t UserData, TOutputNotificationKind Kind, const char* Data) {
    try {
        TOutputGroup* group = TOutputGroup::FromUserData(UserData);
        if (!group) return S_OK;
        // Data is read as UTF-8, and null becomes an empty path.
        const QString path = QString::fromUtf8(Data ? Data : "");
        const QString name = QFileInfo(path).fileName();
        switch (Kind) {
        case eNotifyStartedGeneratingFile:
        case eNotifyStartedPrintingDocument:
            StatusShowItem(name);
            break;
        case eNotifyFinishedGeneratingFile: {
            TOutputMedium* target = group->TargetMedium();
            auto* files = dynamic_cast<TOutputMedium_GeneratedFiles*>(target);
            // A generated-files medium decides by its own setting. Any other medium, or none at
            // all, adds the file, except publishing to the web.
            const bool add =
                files ? files->Settings.AddToProject : !dynamic_cast<TOutputMedium_PublishToWeb*>(target);
            if (add && group->Project) group->Project->AddGeneratedDocument(path);
            Message(QStringLiteral("Generated File"), name);
            WriteLine(*group, QStringLiteral("   Generated File[") + name + u']');
            ++group->FilesGenerated;
            // The report and the messages show the bare name, while this list keeps the path as it
            // came, because callers open and import files from it.
            group->GeneratedFiles << path;
            ReleaseManager().RecordGeneratedFile(path);
            break;
        }
        case eNotifyFinishedPrintingDocument:
            Message(QStringLiteral("Printed Document"), name);
            WriteLine(*group, QStringLiteral("   Printed Document[") + name + u']');
            ++group->DocumentsPrinted;
            break;
        default:
            break;
        }
        return S_OK;
    } catch (const Exception&) {
        return E_FAIL;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// ---- a configuration's runs

bool TOutputConfiguration::GenerateFiles(QString Folder, bool UseDefaultFolder) {
    // Sets up the generator from the group's medium, settles the folder and runs it. The generator
    // is needed from the first line on, which is why the callers in this code open a generation
    // scope before they come here.
    if (!PredefinedOutput || !Generator) return false;
    // Starting values for every medium: do not open the outputs, do add them to the project. A
    // generated-files medium overwrites both from its settings below. True is passed as -1, the
    // COM form of a true value.
    Check(Generator->Raw_SetOpenOutputs(0), "SetOpenOutputs");
    Check(Generator->Raw_SetAddToProject(-1), "SetAddToProject");
    TOutputMedium* target = Group ? Group->TargetMedium() : nullptr;
    if (target) Check(Generator->Raw_SetOutputMediumType(target->TypeString()), "SetOutputMediumType");
    if (auto* files = dynamic_cast<TOutputMedium_GeneratedFiles*>(target)) {
        const TGeneratedFilesSettings& settings = files->Settings;
        Check(Generator->Raw_SetOpenOutputs(settings.ShouldOpenOutputs() ? -1 : 0), "SetOpenOutputs");
        Check(Generator->Raw_SetAddToProject(settings.AddToProject ? -1 : 0), "SetAddToProject");
        if (settings.SeparateFolderForEachOutput)
            Folder = WithSeparator(Folder) + PredefinedOutput->DefaultFolderName() + u'/';
        if (settings.UseOutputName) {
            // The name may carry folders of its own, so the folder of the full path is made, not
            // just Folder: "Fab/Top.gbr" under "Out" needs "Out/Fab".
            const QString file = OutputFileNameFromName(Name);
            Check(Generator->Raw_SetExplicitTargetFileName(file), "SetExplicitTargetFileName");
            QDir().mkpath(QFileInfo(WithSeparator(Folder) + file).path());
        }
    } else if (UseDefaultFolder && GetProject() && GetProject()->SeparateFolders) {
        Folder = WithSeparator(Folder) + PredefinedOutput->DefaultFolderName();
    }
    // Folder is final only here, after the separate folders were added. An empty name, or a folder
    // that is still missing after the attempt to make it, ends the run before the generator
    // starts.
    if (Folder.isEmpty() || (!QDir(Folder).exists() && !QDir().mkpath(Folder)) || !QDir(Folder).exists())
        return false;
    Check(Generator->Raw_SetOutputPath(Folder), "SetOutputPath");
    WordBool done = 0;
    Check(Generator->Raw_RunGenerator(&done), "RunGenerator");
    // A generator can succeed as a call and still report that it made nothing; both must hold for
    // true.
    return done != 0;
}

// True only when the output's files were generated: a run that made nothing is no success.
bool TOutputConfiguration::GenerateFilesTo(const QString& Folder, const QString& ParameterText) {
    bool done = false;
    if (TProject* project = GetProject()) {
        // For these two kinds of project a failed compile ends the run. The other projects are
        // compiled without their result being looked at, and the free documents project is not
        // compiled at all.
        if (project->ObjectId == eIdProjectFPGA || project->ObjectId == eIdProjectCore) {
            bool cancelled = false;
            if (!project->Compile(3, nullptr, cancelled)) return false;
        } else if (!project->IsFreeDocumentsProject()) {
            project->StartCompile(3, nullptr);
        }
    }
    {
        const TGenerationScope scope(*this);
        if (Generator && !ParameterText.isEmpty()) {
            // The text goes over between a begin and an end call, inside the generation scope and
            // before the run that uses it.
            Check(Generator->Raw_ParameterTransferBegin(), "ParameterTransferBegin");
            Check(Generator->Raw_AddParameter(ParameterText), "AddParameter");
            Check(Generator->Raw_ParameterTransferEnd(), "ParameterTransferEnd");
        }
        if (!QDir(Folder).exists()) QDir().mkpath(Folder);
        if (Group) {
            // The caller's folder is used as given, without the release folder or time stamp that
            // PrepareOutputPath would add. It must be set before the report opens, since the
            // report goes into the same folder.
            Group->OutputPath = Folder;
            if (OpenStatusReport(*Group)) {
                struct TClose {
                    TOutputGroup& G;
                    ~TClose() { CloseStatusReport(G); }
                } close{*Group};
                // False keeps the project's separate folders out, though a generated-files medium
                // may still add one from its own settings.
                done = GenerateFiles(Folder, false);
            }
        }
    }
    return done;
}

bool TOutputConfiguration::GenerateOutputFiles(QString& FirstFile) {
    FirstFile.clear();
    if (!Group) return false;
    // This scope spans the whole run, so it is still open while the result is read; GenerateOne
    // begins its own inside it.
    const TGenerationScope scope(*this);
    // A run that failed gives no files, though it left its report.
    const bool done = RunOutputGroup(*Group, this);
    if (done && !Group->GeneratedFiles.isEmpty()) FirstFile = Group->GeneratedFiles.first();
    return done;
}

bool TOutputConfiguration::GenerateOutputFileList(QString& Files) {
    Files.clear();
    if (!Group) return false;
    const TGenerationScope scope(*this);
    const bool done = RunOutputGroup(*Group, this);
    // A failed run leaves Files empty, even when some files were announced before the failure.
    if (done) Files = Group->GeneratedFiles.join(u',');
    return done;
}

bool TOutputConfiguration::GenerateReport(QString& GeneratedFile, QString& TemplateFile) {
    GeneratedFile.clear();
    TemplateFile.clear();
    if (!HasCapability(eOutputCanGenerateReport) || !Group) return false;
    const TGenerationScope scope(*this);
    // Cleared before the report manager opens, so an entry found afterwards comes from this call.
    // When the manager returns false or the list is still empty, both names go back empty.
    Group->GeneratedFiles.clear();
    if (!ShowBomReportManager(GetProject(), this, true) || Group->GeneratedFiles.isEmpty()) return false;
    GeneratedFile = Group->GeneratedFiles.first();
    // The template name is one entry within the text of the "General" parameter. Without that
    // parameter TemplateFile stays empty, and the call still succeeds.
    if (TParameter* general = ParameterOwner().FindParameter(QStringLiteral("General")))
        GetState_ParameterFromString(general->Value, QStringLiteral("TemplateFilename"), TemplateFile);
    if (GetProject()) GetProject()->RefreshInProjectsPanel();
    return true;
}

} // namespace atlasdesk
