// What an output job does when it runs: each output bracketed so that the owner project is
// set up for it and put back afterwards; prints, previews and page setups; PDF and web
// publishing through the job handlers; generated files with the hand-off of fabrication
// files to the CAM editor; every medium for the running release; and the check of target
// files before they are overwritten.
#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPicture>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/outputs/BomSheet.h"
#include "atlasdesk/outputs/JobHandler.h"
#include "atlasdesk/outputs/JobManagerDocument.h"
#include "atlasdesk/outputs/JobManagerSettingsForms.h"
#include "atlasdesk/outputs/OutputPages.h"
#include "atlasdesk/outputs/OutputRun.h"
#include "atlasdesk/outputs/OutputStatus.h"
#include "atlasdesk/outputs/Publisher.h"
#include "atlasdesk/outputs/PublishWebSettingsForm.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/server/RT_CommandState.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

const QString cJobPhysicalDocuments = QStringLiteral("[Project Physical Documents]");

// True when the parameter's value, trimmed of blanks, matches "True". Callers treat every other
// value as the flag being off, so "1" or "Yes" switches nothing on.
bool JobFlagParameter(const QString& Parameters, const char* Name) {
    return IsJobText(JobParameter(Parameters, Name).trimmed(), "True");
}

// Name with its extension (after the last dot of the file name) replaced by Extension.
QString JobChangeFileExt(const QString& Name, const QString& Extension) {
    // The dot counts only when it comes after the last slash, so a dot in a folder name is left
    // alone: "out/main.OutJob" with ".PDF" gives "out/main.PDF", while "v1.2/main" gives
    // "v1.2/main.PDF". With neither slash nor dot both positions are -1 and the extension is
    // simply appended. Only u'/' is looked for, so Name is expected with forward slashes.
    const int slash = int(Name.lastIndexOf(u'/'));
    const int dot = int(Name.lastIndexOf(u'.'));
    return (dot > slash ? Name.left(dot) : Name) + Extension;
}

// The empty extension makes JobChangeFileExt cut without appending: "work/main.OutJob" gives
// "main". The publishers use it as the job's folder name below the release folder.
QString JobBaseNameOf(const QString& Path) {
    return JobChangeFileExt(QFileInfo(Path).fileName(), QString());
}

} // namespace

// Answers whether the run may write these files. A name that is not an existing regular file
// passes unasked. A file that cannot be opened for writing refuses the whole list, whatever Prompt
// says; Prompt only decides whether the user is asked about files that exist and are free.
bool CheckTargetFiles(const QStringList& FileNames, bool Prompt) {
    QStringList existing, inUse;
    for (const QString& name : FileNames) {
        if (!QFileInfo(name).isFile()) continue;
        existing << name;
        if (!CanOpenTargetForWriting(name)) inUse << name;
    }
    // Tested before the overwrite question, so the user is not asked to confirm files that could
    // not be written anyway. One locked file out of ten is enough to stop.
    if (!inUse.isEmpty()) {
        ShowError(inUse.size() == 1
                      ? inUse.front() +
                            QStringLiteral("\nis in use in another application.  Please close the file "
                                           "and try again.")
                      : QStringLiteral("The following files are in use in another application:\n\n") +
                            inUse.join(u'\n') + QStringLiteral("\nPlease close the files and try again."));
        return false;
    }
    if (Prompt && !existing.isEmpty())
        return ConfirmNoYes(
            existing.size() == 1
                ? existing.front() + QStringLiteral("\nalready exists.  Do you wish to overwrite?")
                : QStringLiteral("The following files already exist.\n\n") + existing.join(u'\n') +
                      QStringLiteral("\nDo you wish to overwrite them?"));
    return true;
}

// Gives out a reference to one function object shared by the whole program, so that another module
// can assign its check to it. Until somebody does, it is empty and must be tested before it is
// called, as HasBoardStackupIssue does.
std::function<bool(const QString&)>& TJobManagerDocument::StackupCheck() {
    static std::function<bool(const QString&)> check;
    return check;
}

// ---- the bracket of one output

bool TJobManagerDocument::BeginOutputRun(TOutputConfiguration* Output, bool Quiet, int32_t& DataKind) {
    // Remembers what the run will change, then changes it: the output's data source, the project's
    // variant and output path, and the print options. DataKind becomes 1 when the source resolves
    // to a document of the project and stays 0 otherwise. False comes back when no output is given
    // and none is focused; nothing has been saved then, so there is nothing to put back.
    DataKind = 0;
    TProject* project = AttachProject();
    FGroup->Name = QFileInfo(FFileName).fileName();
    if (!Output) Output = FSelection->FocusedOutput();
    if (!Output) return false;
    // There is one set of saved values per job document, so brackets cannot nest: a second call
    // before EndOutputRun would save the values already changed by the first, and the originals
    // would be lost.
    FSavedDataSource = Output->DocumentPath;
    FSavedOutputPath = project ? project->GetOutputPath() : QString();
    FSavedPrintWhat = FGroup->PrinterOptions().PrintWhat;
    FSavedVariant = project ? project->CurrentVariant() : nullptr;
    FRunSaved = true;
    if (project) project->SetCurrentVariant(project->FindVariantByDescription(Output->VariantName));
    const bool freeDocuments = !project || project->IsFreeDocumentsProject();
    // Must be worked out before the data source is replaced by a real path further down, since the
    // placeholder text is gone after that.
    const bool physical = Output->DocumentPath == cJobPhysicalDocuments && !freeDocuments;
    const bool pages = Output->HasCapability(eOutputCanGenerateMetaPages);
    const bool schematic = IsJobText(Output->GetDocumentKind(), "SCH");
    TSourceDocument* document = nullptr;
    // freeDocuments is also true without a project, so the dereference below is reached only when
    // there is one. This branch leaves DataKind at 0 and the print options untouched.
    if (Output->DocumentPath == QLatin1String("[Project]") && !freeDocuments) {
        Output->DocumentPath = project->GetFullPath();
    } else {
        const bool wasEmpty = Output->DocumentPath.isEmpty();
        // An output without a data source is looked up by its scope text instead. wasEmpty keeps
        // that fact for the choice of PrintWhat, because DocumentPath is overwritten on a match.
        QString source = wasEmpty ? Output->GetScopeText() : Output->DocumentPath;
        if (project) {
            // Logical documents stand before physical ones and the first match ends the search, so
            // a file present in both lists resolves to its logical document. The source may be a
            // bare file name or a full path, in any letter case.
            std::vector<TSourceDocument*> candidates = project->LogicalDocuments();
            candidates.insert(candidates.end(), project->PhysicalDocuments.begin(),
                              project->PhysicalDocuments.end());
            for (TSourceDocument* candidate : candidates)
                if (candidate->FileName().compare(source, Qt::CaseInsensitive) == 0 ||
                    candidate->FullPath().compare(source, Qt::CaseInsensitive) == 0) {
                    document = candidate;
                    break;
                }
        }
        if (document) {
            // A schematic output with an empty or physical-documents source gets 0, everything
            // else 1. For example, an "SCH" output whose source names one sheet gets 1; the same
            // output with an empty source whose scope text matched a document gets 0; a "PCB"
            // output gets 1 either way. Outputs that make no pages leave the option as it was.
            if (pages) FGroup->PrinterOptions().PrintWhat = schematic && (wasEmpty || physical) ? 0 : 1;
            Output->DocumentPath = document->FullPath();
            DataKind = 1;
        } else {
            // An output with no predefined entry counts as category Other, and so as ownCategory.
            // With no document matched, a schematic page output of the netlist or report category
            // gets PrintWhat 0 only in a free-documents project or without a project; in the
            // remaining categories it gets 0 in every project.
            const TOutputCategory category =
                Output->PredefinedOutput ? Output->PredefinedOutput->Category : eOutputCategory_Other;
            const bool ownCategory =
                category != eOutputCategory_Netlist && category != eOutputCategory_Report;
            if (pages && schematic && (ownCategory || freeDocuments)) FGroup->PrinterOptions().PrintWhat = 0;
        }
    }
    // While one document is the source, the project's output path points to that document's
    // folder. EndOutputRun puts the saved path back.
    if (DataKind == 1 && project)
        project->SetOutputPath(JobFolderWithSlash(QFileInfo(document->FullPath()).absolutePath()));
    FRunDocument = document;
    // A quiet run belongs to a batch its caller has already opened. Opening another here would
    // also empty the list of generated files in the middle of that batch. EndOutputRun must be
    // given the same Quiet, or the batch calls no longer pair.
    if (!Quiet) BeginOutputBatch();
    // Read before BeginGeneration, so that it tells whether a session was already open when this
    // run arrived.
    FSessionOpened = Output->GenerationDepth == 0;
    // Kept for RunPrintAction, which compiles the project for such a run even when the output
    // itself does not require it.
    FPhysicalRun = physical && Output->PredefinedOutput && Output->PredefinedOutput->IsSchematicPrint();
    Output->BeginGeneration();
    return true;
}

// Undoes BeginOutputRun. It returns at once when nothing is saved, so calling it twice, or after a
// failed begin, changes nothing.
void TJobManagerDocument::EndOutputRun(TOutputConfiguration* Output, bool Quiet) {
    if (!Output || !FRunSaved) return;
    // The session closes only when this run opened it.
    if (FSessionOpened || Output->GenerationDepth > 1) Output->EndGeneration();
    // Put back after the session's end, so EndGeneration still finds the resolved path the run
    // worked with.
    Output->DocumentPath = FSavedDataSource;
    if (TProject* project = FGroup->Project) {
        project->SetOutputPath(FSavedOutputPath);
        project->SetCurrentVariant(FSavedVariant);
    }
    FGroup->PrinterOptions().PrintWhat = FSavedPrintWhat;
    // The slots go back to their idle values, with FRunSaved false as the mark that no run is
    // open. FRunDocument belongs to the project and is just forgotten here.
    FSavedDataSource.clear();
    FSavedOutputPath.clear();
    FSavedPrintWhat = 1;
    FSavedVariant = nullptr;
    FRunSaved = false;
    FSessionOpened = false;
    FRunDocument = nullptr;
    FPhysicalRun = false;
    if (!Quiet) EndOutputBatch();
}

// Opens the status display and report around one output or a whole list; EndOutputBatch must
// follow every call. Not to be called for an output inside a list, because it restarts the record
// of files.
void TJobManagerDocument::BeginOutputBatch() {
    PrepareOutputPath(*FGroup, FFileName);
    StatusOpen(eStatusAnimation_Generating, QStringLiteral("Generating Outputs..."));
    StatusBegin();
    OpenStatusReport(*FGroup);
    // The list of generated files starts empty with each batch and is not cleared at its end,
    // which lets GenerateReport still read it for the CAM hand-off after a single output has
    // finished.
    FGroup->GeneratedFiles.clear();
}

// Closes in the reverse order of opening: first the report, then the status, then its display. The
// project's panel is refreshed last, once the run's files are there to be shown.
void TJobManagerDocument::EndOutputBatch() {
    CloseStatusReport(*FGroup);
    StatusEnd();
    StatusClose();
    if (FGroup->Project) FGroup->Project->RefreshInProjectsPanel();
}

// ---- generating

bool TJobManagerDocument::HasBoardStackupIssue(const TOutputConfiguration& Output) const {
    // Only fabrication outputs that read a "PCB" document can have the issue; an output without a
    // predefined entry has none.
    const TPredefinedOutput* predefined = Output.PredefinedOutput;
    if (!predefined || predefined->Category != eOutputCategory_Fabrication ||
        !IsJobText(Output.GetDocumentKind(), "PCB"))
        return false;
    const auto gerberOrOdb = [](const QString& Name) {
        return IsJobText(Name, "Gerber") || IsJobText(Name, "ODB");
    };
    // Both the output's name and its module's name must be one of the two formats. "Gerber" made
    // by a module called "NC Drill", for instance, is let through without asking. The check is
    // then given the data source, which GenerateOutput has already had resolved to a full path by
    // BeginOutputRun.
    if (!gerberOrOdb(predefined->Name) || !gerberOrOdb(predefined->ModuleName())) return false;
    // Without a PCB editor that can say so, no board has an issue.
    return StackupCheck() && StackupCheck()(Output.DocumentPath);
}

// Runs one output for the group's target medium. Quiet means that the caller has the batch open
// and wants no dialogs and no change mark on the job. Skipped becomes true for a board stack-up
// issue alone; a run that could not begin or whose print dialog was cancelled also returns with it
// false.
void TJobManagerDocument::GenerateOutput(TOutputConfiguration* Output, bool Quiet, bool& Skipped) {
    Skipped = false;
    int32_t kind = 0;
    // Resolved here although BeginOutputRun does the same, because that method gets the pointer by
    // value: without this line the code below would go on with null.
    if (!Output) Output = FSelection->FocusedOutput();
    if (!BeginOutputRun(Output, Quiet, kind)) return;
    TReleaseManager& release = ReleaseManager();
    TOutputMedium* target = FGroup->TargetMedium();
    release.BeginOutputEntry(Output->Name, Output->GetGeneratorName(), FGroup->OutputPath);
    // The destructor closes the run on every way out from here, a cancelled dialog and an
    // exception included. The release entry and the report are finished before EndOutputRun, since
    // that call puts the output's data source back and, unless quiet, closes the status report.
    struct TEnd {
        TJobManagerDocument& D;
        TOutputConfiguration* O;
        bool Q;
        ~TEnd() {
            ReleaseManager().SetOutputSuccessLevel(3);
            ReleaseManager().EndOutputEntry();
            ReportOutputEnd(D.Group());
            StatusShowItem(QString());
            D.EndOutputRun(O, Q);
        }
    } end{*this, Output, Quiet};
    // Checked after the bracket has resolved the data source and before anything is compiled or
    // written, so a refused output costs no compile and leaves no files.
    if (HasBoardStackupIssue(*Output)) {
        Skipped = true;
        release.LogOutputerMessage(
            QStringLiteral("Uncompatible output or Board stack up compatibility issues"));
        release.SetOutputSuccessLevel(2);
        return;
    }
    StatusSetText(eStatusAnimation_Generating,
                  QStringLiteral("Generating: ") + Output->GetGeneratorName() + u' ' + Output->Name);
    ReportOutputHeader(*FGroup, *Output);
    if (!Quiet) MarkModified();
    TProject* project = FGroup->Project;
    // With a single source document the compile is given that document and 1; in the other cases
    // it is given no document and 3. It has to come before the generating branches, which read the
    // compiled project.
    if (project && Output->PredefinedOutput && Output->PredefinedOutput->RequiresCompile)
        project->StartCompile(kind == 1 && FRunDocument ? 1 : 3, kind == 1 ? FRunDocument : nullptr);
    // A null target fails both casts, so without a target medium the output does not count as
    // printed and a page output falls through to the file branch, if it can make files at all.
    const bool printed =
        dynamic_cast<TOutputMedium_Printer*>(target) || dynamic_cast<TOutputMedium_PublishToPDF*>(target);
    // The order of the tests decides for outputs with several capabilities: one that can make both
    // a report and pages goes to the report manager even when the target is a PDF. An output with
    // none of them generates nothing, but its entries are still opened and closed.
    if (Output->HasCapability(eOutputCanGenerateReport)) {
        ShowBomReportManager(project, Output, Quiet);
    } else if (Output->HasCapability(eOutputCanPackageDesigns)) {
        PackageOutput(project, Output);
    } else if (Output->HasCapability(eOutputCanGenerateMetaPages) && printed) {
        TOutputServices* services = OutputServices();
        // Cancelling ends the run before any page is built, and the guard above still puts
        // everything back. A quiet run, or one without output services, prints without asking.
        if (!Quiet && services && !services->PrintDialog(*Output)) return;
        Output->BuildPages();
        Output->PrintPages();
    } else if (Output->HasCapability(eOutputCanGenerateOutputFiles) ||
               Output->HasCapability(eOutputCanGenerateNetlist)) {
        Output->GenerateFiles(FGroup->OutputPath, !dynamic_cast<TOutputMedium_GeneratedFiles*>(target));
    }
}

// Finds which auto-open flag governs the output's files and answers whether it is set. Kind
// doubles as the index into AutoOpenFlags: "NC Drill" in the fabrication category gives 3, so
// AutoOpenFlags[3] is the answer. Kind can be set although the answer is false, so callers must go
// by the answer. A release-managed group hands nothing over.
bool TJobManagerDocument::GetAutoOpenKind(const TOutputConfiguration& Output, int32_t& Kind) const {
    Kind = 0;
    if (FGroup->IsReleaseManaged() || !Output.PredefinedOutput) return false;
    const QString name = Output.PredefinedOutput->Name;
    if (Output.PredefinedOutput->Category == eOutputCategory_Fabrication) {
        if (IsJobText(name, "ODB") || IsJobText(name, "ULKO ODB"))
            Kind = 1;
        else if (IsJobText(name, "Gerber") || IsJobText(name, "ULKO Gerber"))
            Kind = 2;
        else if (IsJobText(name, "NC Drill") || IsJobText(name, "ULKO NC Drill"))
            Kind = 3;
        else if (IsJobText(name, "Test Points"))
            Kind = 4;
    } else if (Output.PredefinedOutput->Category == eOutputCategory_Assembly &&
               IsJobText(name, "Test Points For Assembly")) {
        // Assembly test points share flag 4 with the fabrication ones, so one preference governs
        // both. The name is tied to its category: "Test Points" outside fabrication stays at 0.
        Kind = 4;
    }
    // Kind is tested first, so that an output without a kind does not read entry 0 of the flags.
    return Kind > 0 && AutoOpenFlags[Kind];
}

// Shared and assignable like StackupCheck. A function set here takes the place of the built-in
// import in SendToCamEditor.
std::function<void(const QString&)>& TJobManagerDocument::CamEditorHandOff() {
    static std::function<void(const QString&)> handOff;
    return handOff;
}

// In spite of its name, Folder carries the whole parameter text built by JobCamImportParameters,
// with kind, folder and files. A handler set through CamEditorHandOff must parse it as such.
void TJobManagerDocument::SendToCamEditor(const QString& Folder) {
    if (CamEditorHandOff())
        CamEditorHandOff()(Folder);
    else
        ImportIntoCamEditor(*FGroup, Folder);
}

namespace {

// The parameter text of the CAM editor's import of one output's files.
QString JobCamImportParameters(const TOutputGroup& Group, const TOutputConfiguration& Output, int32_t Kind,
                               bool SeparateFolder) {
    // For kind 2, output path "out/", a separate folder named "Gerber" and the files a.gbr and
    // b.gbr, the text is "Kind=2|Folder=out/Gerber|Files=a.gbr,b.gbr". Folder and files go through
    // one arg call, which fills both places in a single pass; with two calls, a "%3" inside the
    // folder's name would be taken for the place of the files.
    QString folder = Group.OutputPath;
    if (SeparateFolder && Output.PredefinedOutput)
        folder = JobFolderWithSlash(folder) + Output.PredefinedOutput->DefaultFolderName();
    return QStringLiteral("Kind=%1|Folder=%2|Files=%3")
        .arg(Kind)
        .arg(folder, Group.GeneratedFiles.join(u','));
}

} // namespace

// Runs the outputs one after another inside a single batch, so they share one status display, one
// report and one list of generated files. When a generated-files medium is selected, the whole
// list also gets one medium entry in the release.
void TJobManagerDocument::GenerateOutputList(const std::vector<TOutputConfiguration*>& List) {
    TProject* project = AttachProject();
    BeginOutputBatch();
    auto* files = dynamic_cast<TOutputMedium_GeneratedFiles*>(FSelection->SelectedMedium());
    TReleaseManager& release = ReleaseManager();
    if (files) release.BeginMediumEntry(files->Name, QStringLiteral("Generate Files"), FGroup->OutputPath);
    // Declared before the guard because the guard refers to it: locals are destroyed in reverse
    // order, so the text is still alive when the destructor reads it.
    QString lastCamFolder;
    // At the end the medium entry closes first, then the CAM editor gets its files once for the
    // whole list, and the batch closes last.
    struct TEnd {
        TJobManagerDocument& D;
        bool Medium;
        QString& Cam;
        ~TEnd() {
            if (Medium) ReleaseManager().EndMediumEntry();
            if (!Cam.isEmpty()) D.SendToCamEditor(Cam);
            D.EndOutputBatch();
        }
    } end{*this, files != nullptr, lastCamFolder};
    if (!files) FSelection->SelectOutputs({});
    // The medium's own setting wins when a generated-files medium is selected; otherwise the
    // project's applies, and without a project the files count as sharing one folder.
    const bool separate =
        files ? files->Settings.SeparateFolderForEachOutput : project && project->SeparateFolders;
    for (TOutputConfiguration* output : List) {
        FSelection->OutputRunning(output, true);
        bool skipped = false;
        const QStringList before = FGroup->GeneratedFiles;
        // Quiet, because this method holds the batch. A non-quiet run would open a second one and
        // clear the files gathered from the outputs before it.
        GenerateOutput(output, true, skipped);
        int32_t kind = 0;
        if (!skipped && GetAutoOpenKind(*output, kind)) {
            // Overwritten by each output that qualifies, so the last one's kind and folder are
            // handed over, with the group's file list as it stands at this moment.
            lastCamFolder = JobCamImportParameters(*FGroup, *output, kind, separate);
            // With the reset on, a flag serves once. In a list of two Gerber outputs the first
            // takes flag 2 and clears it, so the second no longer qualifies and the text stays the
            // first one's.
            if (ResetAutoOpenAfterGeneration) AutoOpenFlags[kind] = false;
        }
        FSelection->OutputRunning(output, false);
    }
}

// ---- printing

void TJobManagerDocument::RunPrintAction(const std::vector<TOutputConfiguration*>& List, int32_t Action) {
    // Unlike a generated list, every output here gets a bracket and a batch of its own, as the
    // runs are not quiet. The action applies to each output in turn, so a dialog action asks once
    // per output.
    TOutputServices* services = OutputServices();
    for (TOutputConfiguration* output : List) {
        int32_t kind = 0;
        if (!BeginOutputRun(output, false, kind)) return;
        int32_t printWhat = 0;
        // EndOutputRun puts the old PrintWhat back, but after a setup the user's choice has to
        // stay. So the value is read before the call and written again after it: with 1 saved and
        // 0 chosen in the dialog, EndOutputRun writes 1 and the last line writes 0. For the other
        // actions the saved value stands.
        struct TEnd {
            TJobManagerDocument& D;
            TOutputConfiguration* O;
            int32_t A;
            int32_t& W;
            ~TEnd() {
                ReleaseManager().EndOutputEntry();
                W = D.Group().PrinterOptions().PrintWhat;
                D.EndOutputRun(O, false);
                if (A == ePrint_PageSetup || A == ePrint_PrinterSetup)
                    D.Group().PrinterOptions().PrintWhat = W;
            }
        } end{*this, output, Action, printWhat};
        TProject* project = FGroup->Project;
        // Must follow BeginOutputRun, which sets FPhysicalRun, and come before any page is built.
        if (project &&
            ((output->PredefinedOutput && output->PredefinedOutput->RequiresCompile) || FPhysicalRun))
            project->StartCompile(3, nullptr);
        ReleaseManager().BeginOutputEntry(output->Name, output->GetGeneratorName(), QString());
        switch (Action) {
        case ePrint_PageSetup: {
            // A text snapshot of the page options. Comparing it after the dialog marks the job as
            // modified only when an option really changed, also when the user went on to print or
            // preview.
            const QString before = output->PageOptions.SaveToParameterString();
            // The 0x20 bit goes with the properties answer handled below; clearing it for an
            // output without a properties form turns 0x2C into 0x0C.
            uint32_t options = 0x2C;
            if (!output->HasCapability(eOutputCanPropertiesForm)) options &= ~0x20u;
            const int32_t answer = services ? services->PageSetupDialog(*output, options) : 0;
            if (answer == TOutputServices::ePageSetupPrint) {
                // Choosing Print in the page setup still leads through the print dialog, and
                // cancelling that one prints nothing. Page options changed before it are still
                // noticed by the comparison below.
                if (services->PrintDialog(*output)) {
                    output->BuildPages();
                    output->PrintPages();
                }
            } else if (answer == TOutputServices::ePageSetupPreview) {
                output->ShowPrintPreview();
            } else if (answer == TOutputServices::ePageSetupProperties &&
                       output->HasCapability(eOutputCanPropertiesForm)) {
                output->ConfigureGenerator();
            }
            if (output->PageOptions.SaveToParameterString() != before) MarkModified();
            break;
        }
        // These three differ for the caller only; here they print at once, with no dialog.
        // PrintMedium relies on that for the release.
        case ePrint_PrintDocument:
        case ePrint_PrintVariant:
        case ePrint_PrintSelection:
            output->BuildPages();
            output->PrintPages();
            break;
        case ePrint_PrintWithDialog:
            // Without output services there is nobody to ask, so this action prints nothing,
            // whereas the plain print actions above go on without them.
            if (services && services->PrintDialog(*output)) {
                output->BuildPages();
                output->PrintPages();
            }
            break;
        case ePrint_Preview:
            output->ShowPrintPreview();
            break;
        default:
            break;
        }
        ReleaseManager().SetOutputSuccessLevel(3);
    }
}

// Wraps the printing in one medium entry of the release, with an entry for each output inside it.
// A medium that is null or no printer is left alone without an entry.
void TJobManagerDocument::PrintMedium(const std::vector<TOutputConfiguration*>& List, TOutputMedium* Medium) {
    auto* printer = dynamic_cast<TOutputMedium_Printer*>(Medium);
    if (!printer) return;
    ReleaseManager().BeginMediumEntry(printer->Name, QStringLiteral("Print"), printer->PrinterName);
    struct TEnd {
        ~TEnd() { ReleaseManager().EndMediumEntry(); }
    } end;
    RunPrintAction(List, ePrint_PrintDocument);
}

// ---- publishing

QString TJobManagerDocument::DefaultPdfPath() const {
    // For a job "work/main.OutJob" the name is "main.PDF". It goes to the project's output path,
    // or to the project file's folder when that path is empty; without an owner project it lies
    // beside the job as "work/main.PDF".
    const QString file = JobChangeFileExt(QFileInfo(FFileName).fileName(), QStringLiteral(".PDF"));
    if (TProject* project = OwnerProject()) {
        QString folder = project->GetOutputPath();
        if (folder.isEmpty()) folder = QFileInfo(project->GetFullPath()).absolutePath();
        return JobFolderWithSlash(folder) + file;
    }
    return JobChangeFileExt(FFileName, QStringLiteral(".PDF"));
}

// Publishes List through the selected medium, so callers must select a PDF medium first; with
// another kind, or an empty list, it returns silently. With "DisableDialog=True" the settings come
// from the medium and Parameters and the target files are checked here; otherwise the user edits
// the medium's settings before the run.
void TJobManagerDocument::PublishListToPDF(const std::vector<TOutputConfiguration*>& List,
                                           const QString& Parameters) {
    auto* medium = dynamic_cast<TOutputMedium_PublishToPDF*>(FSelection->SelectedMedium());
    if (List.empty() || !medium) return;
    TProject* project = AttachProject();
    TPublishPDFSettings& settings = medium->Settings;
    const QString storedPath = settings.OutputFilePath;
    // The medium's settings hold a path resolved for this run while the method works. This guard
    // puts the stored one back on every way out, so a release folder or a default path does not
    // stay in the job. The other settings accepted in the dialog are kept.
    struct TPutBack {
        TPublishPDFSettings& S;
        QString P;
        ~TPutBack() { S.OutputFilePath = P; }
    } putBack{settings, storedPath};
    // The first of these that applies wins: the parameter, the release folder, the medium's stored
    // path, the default. In a release, the job "main.OutJob" with a medium "Docs" writes to
    // "main/Docs/Docs.PDF" below the release folder.
    QString path = settings.OutputFilePath;
    if (!JobParameter(Parameters, "OutputFilePath").isEmpty()) {
        path = JobParameter(Parameters, "OutputFilePath");
    } else if (FGroup->IsReleaseManaged()) {
        path = JobFolderWithSlash(ReleaseManager().GetReleaseFolder()) + JobBaseNameOf(FFileName) + u'/' +
               medium->Name + u'/' + JobChangeFileExt(medium->Name, QStringLiteral(".PDF"));
    } else if (path.isEmpty()) {
        path = DefaultPdfPath();
    }
    // The folder is made before the dialog, and a failure ends the run before the user has filled
    // anything in.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        ShowError(QStringLiteral("Can't create ") + path + QStringLiteral(": ") +
                  QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    const bool perOutput = settings.PublishMethod == ePublishMethod_FilePerOutput;
    // With one file per output the path has to be a folder, because the file names come from the
    // outputs: "out/main.PDF" becomes "out". A path with no ".PDF" at its end is taken to be a
    // folder already.
    if (perOutput && path.endsWith(QLatin1String(".PDF"), Qt::CaseInsensitive)) path = folder;
    settings.OutputFilePath = path;
    // The run works on a copy, so what ReadFromParameters overrides holds for this run and does
    // not reach the medium's settings.
    TPublishPDFSettings run = settings;
    if (JobFlagParameter(Parameters, "DisableDialog")) {
        run.ReadFromParameters(Parameters);
        // Without a path among the parameters, the path resolved above is set again, so reading
        // them cannot replace it.
        run.OutputFilePath = JobParameter(Parameters, "OutputFilePath").isEmpty() ? path : run.OutputFilePath;
        // The list mirrors what will be written: in "out", the outputs "Top" and "Bottom" with a
        // file each give "out/Top.PDF" and "out/Bottom.PDF"; any other method gives the one path
        // itself.
        QStringList targets;
        if (run.PublishMethod == ePublishMethod_FilePerOutput)
            for (const TOutputConfiguration* output : List)
                targets << JobFolderWithSlash(run.OutputFilePath) + output->Name + QStringLiteral(".PDF");
        else
            targets << run.OutputFilePath;
        // A file in use ends the run even when the settings ask for no overwrite prompt, because
        // CheckTargetFiles tests that regardless of Prompt.
        if (!CheckTargetFiles(targets, run.ShouldPromptOverwrite())) return;
    } else {
        if (!EditPublishPDFSettings(settings, 0, QFileInfo(path).fileName())) return;
        MarkModified();
        // Copied again, as the copy made above dates from before the dialog.
        run = settings;
    }
    // Needed a second time because the dialog or the parameters may have changed the path since
    // the first folder was made. With a file per output the path itself is the folder, otherwise
    // its parent is.
    QDir().mkpath(run.PublishMethod == ePublishMethod_FilePerOutput
                      ? run.OutputFilePath
                      : QFileInfo(run.OutputFilePath).absolutePath());
    PublishMedium(medium, run, project, List, FFileName);
}

// Needs a web medium selected and a list that is not empty; otherwise it returns silently. The
// job's path goes along with the settings to PublishMedium.
void TJobManagerDocument::PublishListToWeb(const std::vector<TOutputConfiguration*>& List,
                                           const QString& Parameters) {
    auto* medium = dynamic_cast<TOutputMedium_PublishToWeb*>(FSelection->SelectedMedium());
    if (List.empty() || !medium) return;
    TProject* project = AttachProject();
    TReleaseManager& release = ReleaseManager();
    // Owns the release's replacement settings. It must outlive the last use of the settings
    // pointer below, which may point into it.
    std::unique_ptr<TPublishWebSettings> own;
    TPublishWebSettings* settings = &medium->Settings();
    // A release that does not distribute its outputs must not send them to the medium's web
    // destination. The effective settings are copied to file-system ones aimed at a folder of the
    // release, named by job and medium, and the medium's own settings stay untouched.
    if (release.IsRunning() && !release.DistributeOutputs) {
        auto folder = std::make_unique<TPublishWebSettingsForFileSystem>();
        medium->Settings().CopyEffectiveTo(*folder);
        folder->OutputDirectory =
            JobFolderWithSlash(release.GetReleaseFolder()) + JobBaseNameOf(FFileName) + u'/' + medium->Name;
        own = std::move(folder);
        settings = own.get();
    }
    // Without "DisableDialog" the destination is asked for first; the medium keeps what the
    // dialog built and the run goes on only when it was accepted.
    if (!JobFlagParameter(Parameters, "DisableDialog")) {
        std::unique_ptr<TPublishWebSettings> edited;
        if (!EditWebSettings(*settings, edited)) return;
        medium->SetSettings(std::move(edited));
        // Taken anew, since SetSettings replaces the settings object the pointer was obtained
        // from.
        settings = &medium->Settings();
    }
    PublishMedium(medium, *settings, project, List, FFileName);
}

// ---- the processes

void TJobManagerDocument::GenerateReport(const QString& Parameters) {
    if (IsReadOnly()) return;
    // Everything below works on the selected medium, so a generated-files one is selected unless
    // the user already has one selected. With several of them in the job, the user's choice is
    // kept.
    if (!dynamic_cast<TOutputMedium_GeneratedFiles*>(FSelection->SelectedMedium()))
        FSelection->SelectMedium(FirstMediumOfKind(QStringLiteral("GeneratedFiles")));
    if (IsJobText(JobParameter(Parameters, "ExtraAction"), "GeneratedFilesSetup")) {
        GeneratedFilesSetup();
        return;
    }
    if (IsJobObjectKind(Parameters, "OutputSingle")) {
        // The focused output may be null. GenerateOutput then looks for the focus itself, finds
        // none and returns, and the null test before the hand-off skips the rest.
        TOutputConfiguration* output = FSelection->FocusedOutput();
        bool skipped = false;
        // Not quiet, so this run opens and closes its own batch; the CAM hand-off below therefore
        // comes after the status display has closed, while a list run makes it before.
        GenerateOutput(output, false, skipped);
        int32_t kind = 0;
        if (output && !skipped && GetAutoOpenKind(*output, kind)) {
            TProject* project = FGroup->Project;
            SendToCamEditor(
                JobCamImportParameters(*FGroup, *output, kind, project && project->SeparateFolders));
            if (ResetAutoOpenAfterGeneration) AutoOpenFlags[kind] = false;
        }
    } else if (IsJobObjectKind(Parameters, "OutputBatch")) {
        if (JobFlagParameter(Parameters, "PublishToPDF")) {
            // The medium must be selected before publishing, because PublishListToPDF returns at
            // once for any other kind.
            if (!dynamic_cast<TOutputMedium_PublishToPDF*>(FSelection->SelectedMedium()))
                FSelection->SelectMedium(FirstMediumOfKind(QStringLiteral("PublishToPDF")));
            PublishListToPDF(RunnableOutputs(), Parameters);
        } else if (JobFlagParameter(Parameters, "PublishToWeb")) {
            if (!dynamic_cast<TOutputMedium_PublishToWeb*>(FSelection->SelectedMedium()))
                FSelection->SelectMedium(FirstMediumOfKind(QStringLiteral("PublishToWeb")));
            PublishListToWeb(RunnableOutputs(), Parameters);
        } else {
            const std::vector<TOutputConfiguration*> outputs = RunnableOutputs();
            if (!outputs.empty()) GenerateOutputList(outputs);
        }
    } else if (IsJobObjectKind(Parameters, "OutputSelected")) {
        // Copied before the run, because GenerateOutputList can empty the selection while it
        // works. An empty list opens no batch at all.
        const std::vector<TOutputConfiguration*> outputs = SelectedRunnableOutputs();
        if (!outputs.empty()) GenerateOutputList(outputs);
    }
    FSelection->Refresh();
}

// Decides how the commands of GenerateReport look. They are hidden unless a generated-files medium
// is selected; no medium at all hides them too, as the cast of null fails. Enabled uses -1 for
// true and 0 for false, and for an object kind not tested here it keeps what the caller passed in.
void TJobManagerDocument::GenerateReportState(const QString& Parameters, LongBool& Enabled, QString&,
                                              QString& Caption, LongBool& Visible, LongBool&) {
    const TOutputMedium* medium = FSelection->SelectedMedium();
    if (!dynamic_cast<const TOutputMedium_GeneratedFiles*>(medium)) {
        Visible = 0;
        return;
    }
    if (IsReadOnly()) {
        Enabled = 0;
    } else if (IsJobText(JobParameter(Parameters, "ExtraAction"), "GeneratedFilesSetup")) {
        Enabled = -1;
    } else if (IsJobObjectKind(Parameters, "OutputSingle")) {
        const TOutputConfiguration* output = FSelection->FocusedOutput();
        Enabled = output && output->SuitsMedium(medium) ? -1 : 0;
    } else if (IsJobObjectKind(Parameters, "OutputBatch")) {
        Enabled = RunnableCount() > 0 ? -1 : 0;
    } else if (IsJobObjectKind(Parameters, "OutputSelected")) {
        const std::vector<TOutputConfiguration*> selected = FSelection->SelectedOutputs();
        // Every selected output must be available and suit the medium. With nothing selected, all
        // stays true but any stays false, so the command is disabled. One unavailable output among
        // three suitable ones disables it as well.
        bool any = false, all = true;
        for (const TOutputConfiguration* output : selected) {
            const bool fits = !output->IsUnavailable() && output->SuitsMedium(medium);
            any = any || !output->IsUnavailable();
            all = all && fits;
        }
        Enabled = any && all ? -1 : 0;
    }
    if (!Enabled)
        Caption =
            CommandStateCaption(Caption, IsReadOnly() ? QStringLiteral("The job is read-only")
                                                      : QStringLiteral("Choose outputs that make files, "
                                                                       "with the Generate Files medium "
                                                                       "selected, first"));
}

// Routes by the Action parameter: publishing first, then the two publishing setups, then whatever
// PrintActionOfName makes of the name. Nothing happens for a read-only job, and every other way
// ends in a refresh of the selection.
void TJobManagerDocument::Print(const QString& Parameters) {
    if (IsReadOnly()) return;
    const QString action = JobParameter(Parameters, "Action");
    const bool pdf = IsJobText(action, "PublishToPDF"), web = IsJobText(action, "PublishToWeb");
    if (pdf || web) {
        // A name that matches no medium is ignored, and the selection stays as it was.
        if (!JobParameter(Parameters, "OutputMedium").isEmpty())
            if (TOutputMedium* named = MediumNamedAnyCase(JobParameter(Parameters, "OutputMedium")))
                FSelection->SelectMedium(named);
        const QString kind = pdf ? QStringLiteral("PublishToPDF") : QStringLiteral("PublishToWeb");
        // The first medium of the kind is only a fallback: when the selected or named one is
        // already of that kind it is kept, so a job with two PDF media publishes through the
        // chosen one.
        if (MediumKindName(FSelection->SelectedMedium()) != kind)
            FSelection->SelectMedium(FirstMediumOfKind(kind));
        std::vector<TOutputConfiguration*> list;
        if (IsJobObjectKind(Parameters, "OutputBatch")) {
            list = RunnableOutputs();
        } else {
            QStringList names;
            // The names are numbered from 1 and reading stops at the first missing number: with
            // SelectedName1 and SelectedName3 given, the third is not read. No names at all means
            // the outputs selected in the editor.
            for (int32_t i = 1;; ++i) {
                QString name;
                if (!GetState_ParameterFromString(Parameters, QStringLiteral("SelectedName%1").arg(i), name))
                    break;
                names << name;
            }
            if (names.isEmpty()) {
                list = FSelection->SelectedOutputs();
            } else {
                // Walks the group rather than the names, so the list comes out in the job's order
                // whatever order the names had. A name that matches no page output drops out
                // silently, and two outputs of the same name both get in.
                for (int32_t i = 0; i < FGroup->OutputerCount(); ++i) {
                    TOutputConfiguration* output = FGroup->Outputer(i);
                    if (output->HasCapability(eOutputCanGenerateMetaPages) &&
                        names.contains(output->Name, Qt::CaseInsensitive))
                        list.push_back(output);
                }
            }
        }
        if (pdf)
            PublishListToPDF(list, Parameters);
        else
            PublishListToWeb(list, Parameters);
    } else if (IsJobText(action, "PublishToPDFSetup")) {
        PdfSetup();
    } else if (IsJobText(action, "PublishToWebSetup")) {
        WebSetup();
    } else {
        const int32_t code = PrintActionOfName(action);
        // Setting up the printer runs no output, so it needs no bracket, only a focused output for
        // the dialog. The printer's name is read from the group after the dialog was accepted and
        // stored on the selected medium if that is a printer.
        if (code == ePrint_PrinterSetup) {
            TOutputServices* services = OutputServices();
            TOutputConfiguration* focused = FSelection->FocusedOutput();
            if (services && focused && services->PrintDialog(*focused)) {
                if (auto* printer = dynamic_cast<TOutputMedium_Printer*>(FSelection->SelectedMedium()))
                    printer->PrinterName = FGroup->GetPrinter();
                MarkModified();
            }
        } else if (IsJobObjectKind(Parameters, "OutputSingle")) {
            if (TOutputConfiguration* focused = FSelection->FocusedOutput()) RunPrintAction({focused}, code);
        } else if (IsJobObjectKind(Parameters, "OutputBatch")) {
            const std::vector<TOutputConfiguration*> outputs = RunnableOutputs();
            // Two or more outputs are previewed together through one batch object. A single one,
            // or any other action, goes through RunPrintAction, which sets the project up for each
            // output.
            if (code == ePrint_Preview && outputs.size() >= 2) {
                TOutputConfig_BatchPrintPreview batch(FGroup.get(), outputs);
                batch.ShowPrintPreview();
            } else {
                RunPrintAction(outputs, code);
            }
        } else if (IsJobObjectKind(Parameters, "OutputSelected")) {
            RunPrintAction(FSelection->SelectedOutputs(), code);
        }
    }
    FSelection->Refresh();
}

// Decides how the commands of Print look. Medium and batch commands are judged by the selected
// medium and hidden when it is of the wrong kind; the others are judged by the outputs and stay
// visible, disabled if need be.
void TJobManagerDocument::PrintState(const QString& Parameters, LongBool& Enabled, QString&, QString& Caption,
                                     LongBool& Visible, LongBool&) {
    // Starts as disabled, so each early return below leaves the command off without setting it
    // again.
    Enabled = 0;
    const QString action = JobParameter(Parameters, "Action");
    const TOutputMedium* medium = FSelection->SelectedMedium();
    const QString kind = MediumKindName(medium);
    if (IsJobObjectKind(Parameters, "OutputMedium") || IsJobObjectKind(Parameters, "OutputBatch")) {
        if (!medium) {
            Visible = 0;
            return;
        }
        // Each action with the kind of medium it needs. An action missing from the table is not
        // hidden by it.
        const struct {
            const char* Action;
            const char* Kind;
        } needs[] = {{"PublishToPDFSetup", "PublishToPDF"},
                     {"PublishToWebSetup", "PublishToWeb"},
                     {"GeneratedFilesSetup", "GeneratedFiles"},
                     {"PrinterSetup", "Printer"},
                     {"PublishToPDF", "PublishToPDF"},
                     {"PublishToWeb", "PublishToWeb"},
                     {"PrintDocument", "Printer"},
                     {"PrintWithDialog", "Printer"},
                     {"PageSetup", "Printer"},
                     {"Preview", "Printer"}};
        const bool batch = IsJobObjectKind(Parameters, "OutputBatch");
        for (const auto& need : needs) {
            const bool setup = QLatin1String(need.Action).endsWith(QLatin1String("Setup"));
            // Setup actions are held against the table for a medium command and the others for a
            // batch command, so each is matched only where it belongs. "Preview" as a batch with a
            // PDF medium selected needs "Printer", finds "PublishToPDF" and is hidden.
            if (setup == batch) continue;
            if (IsJobText(action, need.Action) && !IsJobText(kind, need.Kind)) {
                Visible = 0;
                return;
            }
        }
        // A batch needs at least one runnable output; a medium's setup can be opened without any.
        Enabled = !IsReadOnly() && (!batch || RunnableCount() > 0) ? -1 : 0;
        return;
    }
    const TOutputConfiguration* focused = FSelection->FocusedOutput();
    if (!focused || IsReadOnly()) return;
    const struct {
        const char* Action;
        const char* Kind;
    } media[] = {{"PublishToPDF", "PublishToPDF"},
                 {"PublishToWeb", "PublishToWeb"},
                 {"PrintWithDialog", "Printer"},
                 {"Run", "GeneratedFiles"}};
    // Stays empty for actions outside the table, such as "Preview". For those only the focused
    // output counts, and it must be able to make pages.
    QString mediumKind;
    for (const auto& m : media)
        if (IsJobText(action, m.Action)) mediumKind = QLatin1String(m.Kind);
    if (!mediumKind.isEmpty()) {
        const std::vector<TOutputConfiguration*> selected = FSelection->SelectedOutputs();
        // An empty selection starts as false, so the loop that follows cannot enable the command
        // for nothing.
        bool all = !selected.empty();
        for (const TOutputConfiguration* output : selected) {
            const QString documentKind = output->GetDocumentKind();
            all = all && !output->IsUnavailable() && output->SuitsMediumType(mediumKind) &&
                  (IsJobText(documentKind, "SCH") || IsJobText(documentKind, "PCB") ||
                   IsJobText(documentKind, "CORVANE"));
        }
        Enabled = all ? -1 : 0;
    } else {
        Enabled = focused->HasCapability(eOutputCanGenerateMetaPages) ? -1 : 0;
    }
    // Comes after both branches, because neither rules this out in every case: the second looks at
    // the page capability alone.
    if (focused->IsUnavailable()) Enabled = 0;
    if (!Enabled)
        Caption = CommandStateCaption(
            Caption, focused->IsUnavailable()
                         ? QStringLiteral("The job's project has no document this output reads")
                         : QStringLiteral("The chosen outputs make no pages for this medium"));
}

// Takes the media in the job's order and selects each one before asking for its outputs, since the
// publishing and generating methods work on the selected medium. The selection is left on the last
// medium.
void TJobManagerDocument::RunForRelease(const QString&) {
    AttachProject();
    FSelection->Rebuild();
    TReleaseManager& release = ReleaseManager();
    for (int32_t i = 0; i < FGroup->MediumCount(); ++i) {
        TOutputMedium* medium = FGroup->Medium(i);
        FSelection->SelectMedium(medium);
        const std::vector<TOutputConfiguration*> outputs = RunnableOutputs();
        // A medium without outputs still gets an entry with a message, so the release's record
        // shows that it was reached. The other branches leave the entry to the method that does
        // the work.
        if (outputs.empty()) {
            release.BeginMediumEntry(medium->Name, medium->TypeString(), medium->OutputPath());
            release.SetMediumSuccessLevel(3);
            release.AddMediumMessage(QStringLiteral("No output to publish"));
            release.EndMediumEntry();
        } else if (dynamic_cast<TOutputMedium_PublishToPDF*>(medium)) {
            // "DisableDialog=True" keeps the run from stopping at the settings dialog and
            // publishes with what the medium has stored. The web branch below passes it for the
            // same reason.
            PublishListToPDF(outputs, QStringLiteral("DisableDialog=True"));
        } else if (dynamic_cast<TOutputMedium_PublishToWeb*>(medium)) {
            PublishListToWeb(outputs, QStringLiteral("DisableDialog=True"));
        } else if (dynamic_cast<TOutputMedium_Printer*>(medium)) {
            PrintMedium(outputs, medium);
        } else {
            GenerateOutputList(outputs);
        }
    }
}

// ---- pictures and spreadsheets

bool PublishMetafileToPDF(TPublishPDFSettings& Settings, const QPicture& Picture) {
    // Writes the picture as the single page of a PDF. A publisher that will not begin and a
    // standard exception on the way both come back as false, with no message, so the caller has to
    // report the failure.
    try {
        TPDFPublisher publisher(Settings);
        if (!publisher.BeginPublish()) return false;
        TGeneratedPage page(nullptr);
        page.Metafile = Picture;
        // The publisher gets the address of a local page, so EndPublish has to be called before
        // this block is left.
        publisher.AddPages({&page});
        publisher.EndPublish();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Draws the sheet up to its last row and column as one picture and publishes that. A missing file
// gives false silently; a file that cannot be loaded shows the sheet's own problem first.
bool PublishSpreadsheetToPDF(const QString& SpreadsheetFile, const QString& PdfFile) {
    if (!QFileInfo(SpreadsheetFile).isFile()) return false;
    TBomSheet sheet;
    if (!sheet.Load(SpreadsheetFile)) {
        ShowError(sheet.Problem());
        return false;
    }
    TPublishPDFSettings settings;
    settings.OutputFilePath = PdfFile;
    // The finished file is not opened; the settings here are local and touch no medium of the job.
    settings.OpenOutput = false;
    return PublishMetafileToPDF(settings, sheet.Picture(sheet.LastRow(), sheet.LastColumn()));
}

// ---- setups of the selected medium

void TJobManagerDocument::PdfSetup() {
    auto* medium = dynamic_cast<TOutputMedium_PublishToPDF*>(FSelection->SelectedMedium());
    if (!medium) return;
    const QString path = DefaultPdfPath();
    // An empty path is filled in before the dialog, so that it opens with a full proposal. The
    // file name passed to it comes from the job, whatever path the medium has stored.
    if (medium->Settings.OutputFilePath.isEmpty()) medium->Settings.OutputFilePath = path;
    if (EditPublishPDFSettings(medium->Settings, 1, QFileInfo(path).fileName())) MarkModified();
}

// The dialog reports acceptance through the callback, which also marks the job as modified. Edited
// is to be used only when the answer is true. The callback holds references to locals of this
// call, so it must not be kept beyond it.
bool TJobManagerDocument::EditWebSettings(const TPublishWebSettings& Settings,
                                          std::unique_ptr<TPublishWebSettings>& Edited) {
    bool accepted = false;
    Edited = EditPublishWebSettings(Settings, [&] {
        accepted = true;
        MarkModified();
    });
    return accepted;
}

void TJobManagerDocument::WebSetup() {
    auto* medium = dynamic_cast<TOutputMedium_PublishToWeb*>(FSelection->SelectedMedium());
    if (!medium) return;
    // A cancelled dialog leaves the medium's own settings object in place.
    std::unique_ptr<TPublishWebSettings> edited;
    if (EditWebSettings(medium->Settings(), edited)) medium->SetSettings(std::move(edited));
}

void TJobManagerDocument::GeneratedFilesSetup() {
    auto* medium = dynamic_cast<TOutputMedium_GeneratedFiles*>(FSelection->SelectedMedium());
    if (!medium) return;
    // Gives the dialog a folder to start from when none is set: the project's output path, else
    // the project file's folder, else, without a project, the job's own folder.
    if (medium->Settings.GetAbsoluteOutputPath().isEmpty()) {
        TProject* project = OwnerProject();
        QString folder = project ? project->GetOutputPath() : QString();
        if (folder.isEmpty())
            folder = project ? QFileInfo(project->GetFullPath()).absolutePath()
                             : QFileInfo(FFileName).absolutePath();
        medium->Settings.SetAbsoluteOutputPath(JobFolderWithSlash(folder));
    }
    if (EditGeneratedFilesSettings(medium->Settings)) MarkModified();
}

void TJobManagerDocument::SetupPreferences(const QString&) {
    if (IsReadOnly()) return;
    // The dialog gets the same flags that GetAutoOpenKind reads and the runs clear when the reset
    // is on, so a change here takes effect with the next generated output.
    if (EditJobPreferences(AutoOpenFlags, ResetAutoOpenAfterGeneration)) MarkModified();
}

} // namespace atlasdesk
