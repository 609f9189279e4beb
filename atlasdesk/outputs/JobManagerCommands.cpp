// The commands that change an output job: outputs added from the predefined outputs,
// duplicated, configured and deleted; media added, deleted and made from outputs; the job
// clipboard's cut, copy and paste. Commands whose preconditions fail do nothing and show
// nothing; a read-only job (another file version) takes no command at all.
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/outputs/JobManagerClipboard.h"
#include "atlasdesk/outputs/JobManagerDocument.h"
#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/server/RT_CommandState.h"

namespace atlasdesk {

namespace {

// True when "ObjectKind" is one of these six category words, compared without regard to case.
// InsertObject and InsertObjectState ask this after "OutputMedium" and "OutputDuplicate", so a
// word added here becomes a predefined output for both of them at once.
bool IsOutputCategoryKind(const QString& Parameters) {
    for (const char* kind : {"Assembly", "Fabrication", "Report", "Netlist", "Documentation", "OtherOutput"})
        if (IsJobObjectKind(Parameters, kind)) return true;
    return false;
}

// What "Index" names among the media that can be added: printers 1..P, then PDF, web and files.
struct TJobMediumChoice {
    // Kind is the word NewJobMediumOfKind builds from, and Name is the starting point for
    // UniqueMediumName. Caption and Image are what a menu entry shows. Printer stays empty for the
    // three kinds that are not printers.
    QString Kind;
    QString Name;
    QString Caption;
    QString Image;
    QString Printer;
};

// With two printers, 1 and 2 are the printers, 3 is PDF, 4 is web and 5 is files; 0, -1 and 6
// return false and leave Choice as it was. The numbers shift with the count of printers, so an
// index holds only as long as the printer set stays the same.
bool JobMediumChoiceOf(int32_t Index, TJobMediumChoice& Choice) {
    const TEnhancedPrinterSet& printers = GetEnhancedPrinterSet();
    const int32_t p = printers.Count();
    if (Index >= 1 && Index <= p) {
        // Index counts from 1, the printer set from 0.
        const QString printer = printers.Printers(Index - 1)->Name;
        Choice = {QStringLiteral("Printer"), QStringLiteral("Print To ") + printer, printer,
                  QStringLiteral("PRINT.BMP"), printer};
    } else if (Index == p + 1) {
        Choice = {QStringLiteral("PublishToPDF"), QStringLiteral("Publish To PDF"),
                  QStringLiteral("Publish To PDF"), QStringLiteral("SMARTPDF.BMP"), QString()};
    } else if (Index == p + 2) {
        Choice = {QStringLiteral("PublishToWeb"), QStringLiteral("Publish To Web"),
                  QStringLiteral("Publish To Web"), QStringLiteral("WEBPUB.BMP"), QString()};
    } else if (Index == p + 3) {
        Choice = {QStringLiteral("GeneratedFiles"), QStringLiteral("Generate Files"),
                  QStringLiteral("Generate Files"), QString(), QString()};
    } else {
        return false;
    }
    return true;
}

// "Index" of the media choices; a menu that cannot know the printers names the other kinds
// by "MediumKind" ("PublishToPDF", "PublishToWeb", "GeneratedFiles") instead.
int32_t JobMediumIndex(const QString& Parameters) {
    // A known "MediumKind" wins over "Index". With two printers "PublishToPDF" gives 3, which
    // JobMediumChoiceOf reads back as PDF; the offsets in the two functions have to change
    // together.
    const QString kind = JobParameter(Parameters, "MediumKind");
    const int32_t printers = GetEnhancedPrinterSet().Count();
    if (IsJobText(kind, "PublishToPDF")) return printers + 1;
    if (IsJobText(kind, "PublishToWeb")) return printers + 2;
    if (IsJobText(kind, "GeneratedFiles")) return printers + 3;
    // The default of -1 lies outside every range of JobMediumChoiceOf, so a missing or unreadable
    // index ends as no choice at all.
    return JobIntegerParameter(Parameters, "Index", -1);
}

// An unknown kind gives null, which callers have to rule out before they use the medium:
// InsertObject passes only kinds from JobMediumChoiceOf, and NewMediumForOutputs returns early
// when it finds no prefix.
std::unique_ptr<TOutputMedium> NewJobMediumOfKind(const QString& Kind, const QString& Name,
                                                  TProject* Project) {
    if (Kind.compare(QLatin1String("Printer"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TOutputMedium_Printer>(Name);
    if (Kind.compare(QLatin1String("PublishToPDF"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TOutputMedium_PublishToPDF>(Name);
    if (Kind.compare(QLatin1String("PublishToWeb"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TOutputMedium_PublishToWeb>(Name);
    if (Kind.compare(QLatin1String("GeneratedFiles"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TOutputMedium_GeneratedFiles>(Name, Project);
    return nullptr;
}

// A single ampersand in a menu text marks the shortcut letter and is not shown, so a printer
// called "R&D" has to be passed as "R&&D" to appear as "R&D".
QString JobCaptionAmpersands(QString Text) {
    return Text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The document a "DataSource" value names: 2 the physical documents, then the logical and the
// physical documents of the project in order; empty for any other value.
QString JobDataSourceOf(TProject* Project, int32_t Value, TSourceDocument** Document = nullptr) {
    // Cleared before the first return, so the caller reads null for value 2, for a missing project
    // and for a value out of range, not whatever its pointer held before.
    if (Document) *Document = nullptr;
    if (Value == 2) return QStringLiteral("[Project Physical Documents]");
    if (!Project) return QString();
    const std::vector<TSourceDocument*> logical = Project->LogicalDocuments();
    // With two logical and three physical documents, 3 and 4 are the logical ones and 5 to 7 the
    // physical ones; 8 finds nothing. Value 1 finds nothing either and gives an empty path, which
    // is how an output is left on its default data source.
    const int32_t l = int32_t(logical.size()), f = int32_t(Project->PhysicalDocuments.size());
    TSourceDocument* found = nullptr;
    if (Value >= 3 && Value <= l + 2)
        found = logical[size_t(Value - 3)];
    else if (Value >= l + 3 && Value <= l + f + 2)
        found = Project->PhysicalDocuments[size_t(Value - 3 - l)];
    if (Document) *Document = found;
    return found ? found->FileName() : QString();
}

// InsertObjectState uses this to offer schematics and boards to outputs that make reports or
// netlists, even when the output's own document kind is another.
bool IsSchematicOrPcbKind(const QString& Kind) {
    return Kind.compare(QLatin1String("SCH"), Qt::CaseInsensitive) == 0 ||
           Kind.compare(QLatin1String("PCB"), Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- helpers of the commands

std::unique_ptr<TOutputMedium>
TJobManagerDocument::NewMediumForOutputs(const std::vector<TOutputConfiguration*>& Outputs,
                                         const QString& Kind) const {
    // Each prefix ends in a space because the output names follow it directly. An unknown kind
    // returns null before any output is touched, so DragDrop can give up without having changed
    // the job.
    QString prefix;
    if (Kind.compare(QLatin1String("Printer"), Qt::CaseInsensitive) == 0)
        prefix = QStringLiteral("Print ");
    else if (Kind.compare(QLatin1String("PublishToPDF"), Qt::CaseInsensitive) == 0)
        prefix = QStringLiteral("Publish To PDF ");
    else if (Kind.compare(QLatin1String("PublishToWeb"), Qt::CaseInsensitive) == 0)
        prefix = QStringLiteral("Publish To Web ");
    else if (Kind.compare(QLatin1String("GeneratedFiles"), Qt::CaseInsensitive) == 0)
        prefix = QStringLiteral("Generate ");
    else
        return nullptr;
    QString name = prefix;
    // At most three names are used: outputs A, B, C and D printed together give "Print A, B, C,
    // ...".
    for (size_t i = 0; i < Outputs.size() && i < 3; ++i)
        name += (i ? QStringLiteral(", ") : QString()) + Outputs[i]->Name;
    if (Outputs.size() > 3) name += QStringLiteral(", ...");
    // The medium is not in the group yet, but its name is final from here on: the loop below
    // enables outputs under that name, so renaming the medium before it is added would cut them
    // off from it.
    std::unique_ptr<TOutputMedium> medium = NewJobMediumOfKind(Kind, UniqueMediumName(name), FGroup->Project);
    for (int32_t i = 0; i < FGroup->OutputerCount(); ++i) {
        TOutputConfiguration* output = FGroup->Outputer(i);
        // Outputs are matched by their settings and not by address, so a group output that equals
        // a given one is enabled as well. The break stops at the first match, so an output is
        // enabled once even if several given ones equal it.
        for (const TOutputConfiguration* given : Outputs)
            if (output->SameSettings(*given)) {
                output->EnableIn(medium->Name);
                break;
            }
    }
    return medium;
}

// The group takes ownership and hands back the plain pointer, which is what the selection keeps.
// The output has to be in the group before the selection hears of it.
void TJobManagerDocument::AddOutputToJob(std::unique_ptr<TOutputConfiguration> Output) {
    TOutputConfiguration* added = FGroup->AddOutputConfiguration(std::move(Output));
    FSelection->OutputAdded(added);
}

// Before is the row the new medium goes in front of; null leaves it where AddMedium put it. The
// selection is told last, when the order of the group is settled.
void TJobManagerDocument::AddMediumToJob(std::unique_ptr<TOutputMedium> Medium, TOutputMedium* Before,
                                         bool Focus) {
    TOutputMedium* added = FGroup->AddMedium(std::move(Medium));
    if (Before) FGroup->InsertMedium(added, Before);
    FSelection->MediumAdded(added, Before, Focus);
}

// ---- ChangeObject

void TJobManagerDocument::ChangeObject(const QString&) {
    if (IsReadOnly()) return;
    TOutputConfiguration* output = FSelection->FocusedOutput();
    int32_t kind = 0;
    // A failed BeginOutputRun returns here, before the guard below exists, so EndOutputRun runs
    // only for a run that did begin.
    if (!output || !BeginOutputRun(output, false, kind)) return;
    // Its destructor ends the run on each way out from here: an output without a properties form,
    // a cancelled dialog, an exception from the compile or from the dialog.
    struct TEnd {
        TJobManagerDocument& D;
        TOutputConfiguration* O;
        ~TEnd() { D.EndOutputRun(O, false); }
    } end{*this, output};
    if (!output->HasCapability(eOutputCanPropertiesForm)) return;
    TProject* project = FGroup->Project;
    // The compile comes before the dialog. When BeginOutputRun set kind to 1 and the project knows
    // the output's document, only that document is passed on, with mode 1; otherwise the call uses
    // mode 3 and no document.
    if (project && output->PredefinedOutput && output->PredefinedOutput->RequiresCompile) {
        TSourceDocument* document = kind == 1 ? project->FindDocumentByPath(output->DocumentPath) : nullptr;
        project->StartCompile(document ? 1 : 3, document);
    }
    // A false result leaves the job's modified mark as it was and skips the refresh.
    if (output->ConfigureGenerator()) {
        MarkModified();
        FSelection->Refresh();
    }
}

void TJobManagerDocument::ChangeObjectState(const QString&, LongBool& Enabled, QString&, QString& Caption,
                                            LongBool&, LongBool&) {
    const TOutputConfiguration* output = FSelection->FocusedOutput();
    // LongBool is an integer here, with -1 for true. The test keeps to the same conditions as
    // ChangeObject, and the reasons below follow their order: a read-only job is named before a
    // missing output, and that before an output without settings.
    Enabled = !IsReadOnly() && output && output->HasCapability(eOutputCanPropertiesForm) ? -1 : 0;
    if (!Enabled)
        Caption = CommandStateCaption(Caption,
                                      IsReadOnly() ? QStringLiteral("The job is read-only")
                                      : !output    ? QStringLiteral("Choose an output first")
                                                : QStringLiteral("This output has no settings of its own"));
}

// ---- ClipboardAction

void TJobManagerDocument::ClipboardAction(const QString& Parameters) {
    if (IsReadOnly()) return;
    const QString action = JobParameter(Parameters, "Action");
    TJobManagerClipboard& clipboard = JobManagerClipboard();
    // Copying has to come first, since DeleteObject takes the selection out of the job.
    // DeleteObject asks for confirmation; after a "No" the job keeps its objects and the clipboard
    // still holds the copy.
    if (action.compare(QLatin1String("Cut"), Qt::CaseInsensitive) == 0) {
        clipboard.CopySelectionToClipboard(*this, Parameters);
        DeleteObject(Parameters);
    } else if (action.compare(QLatin1String("Paste"), Qt::CaseInsensitive) == 0) {
        // Asked again here, because a command can be run without its state having been read first.
        if (clipboard.CanPasteIntoJob(*this, Parameters)) clipboard.PasteIntoJob(*this, Parameters);
    } else if (action.compare(QLatin1String("Clear"), Qt::CaseInsensitive) == 0) {
        DeleteObject(Parameters);
    } else {
        // Every other action copies, including a missing one.
        clipboard.CopySelectionToClipboard(*this, Parameters);
    }
}

void TJobManagerDocument::ClipboardActionState(const QString& Parameters, LongBool& Enabled,
                                               QString& ImageFile, QString& Caption, LongBool& Visible,
                                               LongBool& Checked) {
    // Set before the read-only test, so a read-only job reports each action as disabled, copying
    // included.
    Enabled = 0;
    if (IsReadOnly()) return;
    const QString action = JobParameter(Parameters, "Action");
    if (action.compare(QLatin1String("Paste"), Qt::CaseInsensitive) == 0) {
        Enabled = JobManagerClipboard().CanPasteIntoJob(*this, Parameters) ? -1 : 0;
        if (!Enabled)
            Caption =
                CommandStateCaption(Caption, QStringLiteral("Copy or cut outputs or media of a job first"));
    } else if (action.compare(QLatin1String("Clear"), Qt::CaseInsensitive) == 0) {
        // DeleteObjectState overwrites this on each of its paths, so Clear is offered exactly when
        // deleting is.
        Enabled = -1;
        DeleteObjectState(Parameters, Enabled, ImageFile, Caption, Visible, Checked);
    } else if (IsJobObjectKind(Parameters, "OutputMedium")) {
        Enabled = FSelection->SelectedMedium() ? -1 : 0;
        if (!Enabled) Caption = CommandStateCaption(Caption, QStringLiteral("Choose a medium first"));
    } else {
        // Cut and Copy of outputs need a focused output, and those of media need a selected one;
        // while the row for adding media has the focus, SelectedMedium is null and the entry is
        // greyed.
        Enabled = FSelection->FocusedOutput() ? -1 : 0;
        if (!Enabled) Caption = CommandStateCaption(Caption, QStringLiteral("Choose an output first"));
    }
}

// ---- DragDrop

void TJobManagerDocument::DragDrop(const QString& Parameters) {
    if (IsReadOnly() || !HasJobParameter(Parameters, "PasteMode")) return;
    // Has to precede the new medium: a medium for generated files is built with the group's
    // project, which would otherwise be the one from an earlier time or none.
    AttachProject();
    std::unique_ptr<TOutputMedium> medium =
        NewMediumForOutputs(FSelection->SelectedOutputs(), JobParameter(Parameters, "PasteMode"));
    if (!medium) return;
    // The row is read once and cleared, so the next drop starts without a target instead of
    // landing in front of this one.
    TOutputMedium* before = FSelection->DropRow;
    FSelection->DropRow = nullptr;
    AddMediumToJob(std::move(medium), before, true);
    FSelection->Refresh();
    MarkModified();
}

void TJobManagerDocument::DragDropState(const QString& Parameters, LongBool&, QString&, QString&,
                                        LongBool& Visible, LongBool&) {
    // Only visibility is answered. Every selected output has to suit the kind; one that does not
    // hides the entry, and so does an empty selection.
    Visible = !IsReadOnly() && HasJobParameter(Parameters, "PasteMode") &&
                      SelectedFitKind(JobParameter(Parameters, "PasteMode"))
                  ? -1
                  : 0;
}

// ---- DeleteObject

void TJobManagerDocument::DeleteObject(const QString& Parameters) {
    if (IsReadOnly()) return;
    if (IsJobObjectKind(Parameters, "OutputMedium")) {
        TOutputMedium* medium = FSelection->SelectedMedium();
        // At least one medium has to remain, so the last one is refused without a question. The
        // count is tested before the dialog, which therefore opens only for a deletion that can go
        // ahead.
        if (medium && FGroup->MediumCount() >= 2 &&
            ConfirmNoYesWithCaption(QStringLiteral("Confirm Delete Output Medium"),
                                    QStringLiteral("Do you wish to delete the Output Medium ") +
                                        medium->Name + QStringLiteral(" ?"))) {
            // The selection has to be told while the medium is still in the group: MediumRemoved
            // looks up its row there to find the neighbour that takes the focus.
            FSelection->MediumRemoved(medium);
            FGroup->RemoveMedium(medium);
            MarkModified();
        }
    } else {
        // A list of its own, because OutputRemoved erases from the selection while the loop below
        // is still going through these outputs.
        const std::vector<TOutputConfiguration*> selected = FSelection->SelectedOutputs();
        if (selected.empty()) return;
        const QString text = selected.size() == 1
                                 ? QStringLiteral("Do you wish to delete the Output ") +
                                       selected.front()->Name + QStringLiteral(" ?")
                                 : QStringLiteral("Do you wish to delete %1 Outputs?").arg(selected.size());
        if (!ConfirmNoYesWithCaption(QStringLiteral("Confirm Delete Outputs"), text)) return;
        for (TOutputConfiguration* output : selected) {
            // EndModifyOutputer works on this pointer later, so it must not outlive the output's
            // place in the job.
            if (ModifiedOutput == output) ModifiedOutput = nullptr;
            FSelection->OutputRemoved(output);
            FGroup->RemoveOutputer(output);
            MarkModified();
        }
    }
    FSelection->Refresh();
}

void TJobManagerDocument::DeleteObjectState(const QString& Parameters, LongBool& Enabled, QString&, QString&,
                                            LongBool&, LongBool&) {
    // Keeps to the same limit as DeleteObject: with a single medium left the entry is greyed.
    if (IsReadOnly())
        Enabled = 0;
    else if (IsJobObjectKind(Parameters, "OutputMedium"))
        Enabled = FSelection->SelectedMedium() && FGroup->MediumCount() > 1 ? -1 : 0;
    else
        Enabled = FSelection->FocusedOutput() ? -1 : 0;
}

// ---- InsertObject

void TJobManagerDocument::InsertObject(const QString& Parameters) {
    if (IsReadOnly()) return;
    // The project is needed below both for a medium of generated files and to turn a "DataSource"
    // number into a document. It can be null, and then only the data source for physical documents
    // gives a path.
    TProject* project = AttachProject();
    if (IsJobObjectKind(Parameters, "OutputMedium")) {
        TJobMediumChoice choice;
        // An index outside the choices ends the command before anything is added or marked as
        // modified.
        if (!JobMediumChoiceOf(JobMediumIndex(Parameters), choice)) return;
        std::unique_ptr<TOutputMedium> medium =
            NewJobMediumOfKind(choice.Kind, UniqueMediumName(choice.Name), project);
        // The cast gives null for the other kinds. The printer is stored apart from the medium's
        // name, so a medium renamed to "Copy of Print To X" still prints to X.
        if (auto* printer = dynamic_cast<TOutputMedium_Printer*>(medium.get()))
            printer->PrinterName = choice.Printer;
        AddMediumToJob(std::move(medium), nullptr, true);
        MarkModified();
    } else if (IsJobObjectKind(Parameters, "OutputDuplicate")) {
        TOutputConfiguration* focused = FSelection->FocusedOutput();
        if (!focused) return;
        // Built from the same predefined output as the original, so that Assign works between two
        // configurations of one sort.
        std::unique_ptr<TOutputConfiguration> copy =
            CreateOutputConfiguration(FGroup.get(), focused->Name, focused->PredefinedOutput);
        copy->Assign(*focused);
        // Set after Assign, so the unique name stands whatever Assign copies. If "Copy of Gerber"
        // is already taken, the duplicate becomes "Copy of Copy of Gerber".
        copy->Name = UniqueOutputName(QStringLiteral("Copy of ") + focused->Name);
        AddOutputToJob(std::move(copy));
        MarkModified();
    } else if (IsOutputCategoryKind(Parameters)) {
        const TPredefinedOutput* predefined =
            FindPredefinedOutputFromParameters(GetOutputManager(), Parameters);
        // "DataSource" has to be present but need not be a valid number: 0, 1 or unreadable text
        // gives an empty DocumentPath, the default data source.
        if (!predefined || !HasJobParameter(Parameters, "DataSource")) return;
        const QString name =
            UniqueOutputName(predefined->Description.isEmpty() ? predefined->Name : predefined->Description);
        std::unique_ptr<TOutputConfiguration> output =
            CreateOutputConfiguration(FGroup.get(), name, predefined);
        output->DocumentPath = JobDataSourceOf(project, JobIntegerParameter(Parameters, "DataSource", 0));
        AddOutputToJob(std::move(output));
        MarkModified();
    } else {
        // An unknown kind leaves without the refresh below, as nothing has changed.
        return;
    }
    FSelection->Refresh();
}

void TJobManagerDocument::InsertObjectState(const QString& Parameters, LongBool& Enabled, QString& ImageFile,
                                            QString& Caption, LongBool& Visible, LongBool&) {
    // With "DefaultCaption=True" the menu keeps its own caption and image; a reason for a greyed
    // entry is still added to that caption.
    const bool writeCaption =
        JobParameter(Parameters, "DefaultCaption").compare(QLatin1String("True"), Qt::CaseInsensitive) != 0;
    if (IsJobObjectKind(Parameters, "OutputMedium")) {
        // Hidden until the index proves valid, so a menu with more printer entries than there are
        // printers shows no empty ones.
        Visible = Enabled = 0;
        TJobMediumChoice choice;
        if (!JobMediumChoiceOf(JobMediumIndex(Parameters), choice)) return;
        Visible = -1;
        Enabled = IsReadOnly() ? 0 : -1;
        if (writeCaption) {
            Caption = JobCaptionAmpersands(choice.Caption);
            ImageFile = choice.Image;
        }
        return;
    }
    if (IsJobObjectKind(Parameters, "OutputDuplicate")) {
        Visible = -1;
        // Duplicating works on one output, so a selection of several greys the entry.
        Enabled = !IsReadOnly() && FSelection->SelectedOutputs().size() == 1 ? -1 : 0;
        return;
    }
    // For a kind this command does not know, all the values stay as the caller passed them.
    if (!IsOutputCategoryKind(Parameters)) return;
    const TPredefinedOutput* predefined = FindPredefinedOutputFromParameters(GetOutputManager(), Parameters);
    // An entry the installation has no output for is not offered, unless the menu names what
    // is missing for it: then it shows greyed with that reason.
    if (!predefined) {
        const QString missing = JobParameter(Parameters, "Missing");
        Visible = missing.isEmpty() ? 0 : -1;
        Enabled = 0;
        if (!missing.isEmpty()) Caption = CommandStateCaption(QString(), missing);
        return;
    }
    // Done for a mere state query too, so the documents offered are those of the project that owns
    // the job now.
    TProject* project = AttachProject();
    // A temporary output answers what the menu shows.
    const std::unique_ptr<TOutputConfiguration> probe =
        CreateOutputConfiguration(FGroup.get(), QString(), predefined);
    bool anyDocument = false;
    // One logical document of the right kind is enough. Without a project the flag stays false and
    // the entry is greyed.
    if (project)
        for (TSourceDocument* document : project->LogicalDocuments())
            anyDocument =
                anyDocument || DocumentKindMatches(document->GetDocumentKind(), probe->GetDocumentKind());
    Enabled = anyDocument && !IsReadOnly() ? -1 : 0;
    QString reason;
    if (!Enabled)
        reason = IsReadOnly() ? QStringLiteral("The job is read-only")
                              : QStringLiteral("The job's project has no document this output reads");
    QString caption;
    if (!HasJobParameter(Parameters, "DataSource")) {
        Visible = -1;
        caption = predefined->Caption.isEmpty() ? predefined->Name : predefined->Caption;
    } else {
        // Hidden until one of the cases below finds a caption. A menu can therefore hold a fixed
        // row of numbered entries, and those beyond the last document vanish.
        Visible = 0;
        const int32_t d = JobIntegerParameter(Parameters, "DataSource", 0);
        // The output's default data source: the project's scope, or for an output of one
        // document (a board's) the first document of its kind, which a run takes when the
        // data source is left empty.
        if (d == 1 && (probe->IsProjectScoped() || anyDocument)) {
            caption = probe->GetScopeText();
            // The entry stays visible with its scope text but greyed, since the output cannot run
            // on this project.
            if (probe->IsUnavailable()) {
                Enabled = 0;
                reason = QStringLiteral("The job's project has no document this output reads");
            }
        } else if (d == 2 && predefined->IsSchematicPrint()) {
            caption = QStringLiteral("[Project Physical Documents]");
        } else if (d >= 3) {
            TSourceDocument* document = nullptr;
            const QString name = JobDataSourceOf(project, d, &document);
            if (document) {
                const QString kind = document->GetDocumentKind();
                // Outputs that make reports or netlists accept any schematic or board document
                // besides their own kind; other outputs accept only a document that matches their
                // own kind.
                const bool reports = probe->HasCapability(eOutputCanGenerateReport) ||
                                     probe->HasCapability(eOutputCanGenerateNetlist);
                if (DocumentKindMatches(kind, probe->GetDocumentKind()) ||
                    (reports && IsSchematicOrPcbKind(kind)))
                    caption = name;
            }
        }
        if (caption.isEmpty()) return;
        Visible = -1;
    }
    // The reason is added after the caption is settled, because a caption written later would wipe
    // it out.
    if (writeCaption) Caption = caption;
    if (!Enabled) Caption = CommandStateCaption(Caption, reason);
}

} // namespace atlasdesk
