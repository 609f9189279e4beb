/*
 * Proposes board-level designators for the physical parts of a compiled project and turns the
 * proposals into a change order and an annotation file. Initialize or InitializeForDocument
 * collects the parts and the per-instance options; BuildComponents then groups the parts by their
 * proposed designators and assigns global indices. A run lets a naming scheme snapshot the earlier
 * proposal, rename the components its filter lets through and count the differences. ApplyChanges
 * comes last and works from the proposals held in the parts. Components and logical parts point at
 * physical parts the annotator owns, so those pointers last until Clear; component pointers also
 * end with each BuildComponents.
 */
#include "atlasdesk/annotation/BoardAnnotator.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include <QFileInfo>
#include <QLabel>

#include "atlasdesk/annotation/AnnotationManager.h"
#include "atlasdesk/annotation/SchematicAnnotator.h"
#include "atlasdesk/documents/AnnotateSorter.h"
#include "atlasdesk/documents/ForeignReaders.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/PhysicalHierarchy.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/workspace/Rt_StrUtils.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk::board_annotation {

namespace {

const QString cGlobalIndexToken = QStringLiteral("$GlobalIndex");

int CompareText(const QString& A, const QString& B) {
    return QString::compare(A, B, Qt::CaseInsensitive);
}

// Joins two texts into one key that ignores case. The U+001F between them keeps pairs apart: R1
// with 2 and R with 12 would otherwise both give r12. BuildParts passes a unique id as the second
// text instead of a physical designator.
QString DesignatorsKey(const QString& Logical, const QString& Physical) {
    return Logical.toCaseFolded() + QChar(0x1F) + Physical.toCaseFolded();
}

// A sheet instance is judged by its logical document, since the project's list is asked about
// logical documents; a document without one stands for itself. Null gives false.
bool IsImplicit(TProject& Project, const TSourceDocument* Document) {
    const TSourceDocument* logical =
        Document && Document->LogicalDocument ? Document->LogicalDocument : Document;
    return logical && Project.LogicalDocumentList().IsImplicitDocument(logical);
}

void ShowStatus(QLabel* Label, const QString& Text) {
    if (!Label) return;
    Label->setText(Text);
    // repaint draws at once, where a posted update would wait for the event loop, which a long
    // computation on this thread does not reach.
    Label->repaint();
}

// The order of processing for global indices: instance order, file name, room name, a
// component with parts first, then the location of the designators.
bool ComponentBefore(const TPhysicalComponent* A, const TPhysicalComponent* B, int32_t SortOrder) {
    const TDocumentAnnotationOptions* a = A->DocumentOptions();
    const TDocumentAnnotationOptions* b = B->DocumentOptions();
    // A component without options counts as order -1 and so sorts ahead of each sheet that has
    // been numbered from 0 up.
    const int32_t orderA = a ? a->Order : -1, orderB = b ? b->Order : -1;
    if (orderA != orderB) return orderA < orderB;
    if (const int c = CompareText(A->DocumentName(), B->DocumentName()); c != 0) return c < 0;
    if (const int c = CompareText(A->RoomName(), B->RoomName()); c != 0) return c < 0;
    if ((A->PartCount() == 0) != (B->PartCount() == 0)) return A->PartCount() != 0;
    // Both sides are without parts here and rank as equal. Past this line both have a first part,
    // which the location comparison dereferences.
    if (A->PartCount() == 0) return false;
    return DesignatorLocationBefore(*A->Parts(0)->Part(), *B->Parts(0)->Part(), SortOrder);
}

// A run: the apply list as Select says, everything else kept, then the counts.
template <class Select>
bool Run(TPhysicalNamingScheme& Scheme, TAnnotator& Annotator, int32_t& ChangedFromPrevious,
         int32_t& ChangedFromModel, Select&& InApplyList) {
    // Begin takes the snapshot that the first count compares with, so it has to come before Apply
    // changes a proposal. When it returns false, nothing is renamed and both counters keep the
    // caller's values.
    if (!Scheme.Begin(Annotator)) return false;
    std::vector<TPhysicalComponent*> keep, apply;
    for (int32_t i = 0; i < Annotator.ComponentCount(); ++i) {
        TPhysicalComponent* component = Annotator.Components(i);
        (InApplyList(*component) ? apply : keep).push_back(component);
    }
    Scheme.Apply(Annotator, keep, apply);
    ChangedFromPrevious = ChangedFromModel = 0;
    // Counts go by part, not by component: a renamed component of two parts adds two. The same
    // part can add to both counters, because one compares with the snapshot and the other with the
    // model.
    for (int32_t i = 0; i < Annotator.PhysicalPartCount(); ++i) {
        const TPhysicalPart* part = Annotator.PhysicalParts(i);
        if (part->IsChangedFromPrevious()) ++ChangedFromPrevious;
        if (part->IsChangedFromModel()) ++ChangedFromModel;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- naming schemes

bool TPhysicalNamingScheme::Begin(TAnnotator& Annotator) {
    // Snapshots the parts of the whole project, not just those about to be renamed, because Run
    // compares each physical part with its snapshot. A derived scheme that replaces Begin has to
    // call this one, or the count would be against an older run.
    for (int32_t i = 0; i < Annotator.PhysicalPartCount(); ++i)
        Annotator.PhysicalParts(i)->CommitPrevious();
    return true;
}

void TPhysicalNamingScheme::Apply(TAnnotator&, const std::vector<TPhysicalComponent*>&,
                                  const std::vector<TPhysicalComponent*>&) {}

void TPCBComponentsNamingScheme::Apply(TAnnotator&, const std::vector<TPhysicalComponent*>&,
                                       const std::vector<TPhysicalComponent*>& ApplyList) {
    for (TPhysicalComponent* component : ApplyList)
        if (component->PartCount() > 0) component->ComputeComponentDesignator(Format);
}

// Replaces the file name and lines of an earlier read. A file that yields no line at all is
// reported both in the messages and on screen and stops the run; the form of each line is checked
// later, in Apply.
bool TPhysicalBackAnnotateScheme::ReadFile(const QString& AFileName) {
    FileName = AFileName;
    Lines.clear();
    TStringList lines;
    LoadDocumentLines(AFileName, lines);
    for (int i = 0; i < lines.Count(); ++i)
        Lines << lines.Get(i);
    if (!Lines.isEmpty()) return true;
    schematic_annotation::AddBackAnnotateMessage(QStringLiteral("Empty WAS-IS File"), AFileName);
    ShowError(QStringLiteral("No WAS-IS Records Found in ") + QFileInfo(AFileName).fileName());
    return false;
}

bool TPhysicalBackAnnotateScheme::Begin(TAnnotator& Annotator) {
    // The snapshot is taken before the dialog, so a cancelled choice still leaves the current
    // proposals as the previous ones.
    TPhysicalNamingScheme::Begin(Annotator);
    IProjectWorkspace* workspace = ProjectWorkspace();
    QStringList paths;
    const QString folder =
        Annotator.Project() ? QFileInfo(Annotator.Project()->GetFullPath()).path() : QString();
    if (!workspace ||
        !workspace->RunOpenDocumentDialog(QStringLiteral("Choose WAS-IS File for Back-Annotation from PCB"),
                                          false, folder + u'/', paths, eFilter_ECOFiles) ||
        paths.isEmpty())
        return false;
    return ReadFile(paths.first());
}

// Renames by the was-is records of the file, in file order. One record renames every unused
// component of the apply list that bears the old designator, so duplicates are renamed together. A
// record that renames nothing is logged and counted, and the remaining records still run.
void TPhysicalBackAnnotateScheme::Apply(TAnnotator& Annotator, const std::vector<TPhysicalComponent*>&,
                                        const std::vector<TPhysicalComponent*>& ApplyList) {
    Counts = schematic_annotation::TBackAnnotateCounts();
    // A component takes at most one record, and this is what makes swaps work. With R1 to R2
    // followed by R2 to R1, the component renamed first is already used when the second record
    // looks for R2, so only the other one becomes R1.
    std::vector<bool> used(ApplyList.size(), false);
    for (const QString& line : Lines) {
        QString oldDesignator, newDesignator;
        if (!schematic_annotation::SplitWasIsRecord(line, oldDesignator, newDesignator, true)) {
            schematic_annotation::AddBackAnnotateMessage(QStringLiteral("Invalid WAS-IS Record: ") + line,
                                                         FileName);
            ++Counts.Invalid;
            continue;
        }
        bool matched = false;
        for (size_t i = 0; i < ApplyList.size(); ++i)
            if (!used[i] && SameText(ApplyList[i]->PhysicalDesignator, oldDesignator)) {
                ApplyList[i]->SetDesignator(newDesignator);
                used[i] = true;
                matched = true;
            }
        if (matched) continue;
        // Nothing in the apply list matched, so all components are searched to tell a locked one
        // from a missing one. A component that exists but was left out of the run for another
        // reason is counted as missing.
        TPhysicalComponent* named = Annotator.FindComponentByDesignator(oldDesignator);
        if (named && !named->AllApplyNamingScheme()) {
            schematic_annotation::AddBackAnnotateMessage(
                QStringLiteral("Tried to change locked designator ") + oldDesignator, FileName);
            ++Counts.Locked;
        } else {
            schematic_annotation::AddBackAnnotateMessage(
                QStringLiteral("Failed to find component: ") + oldDesignator, FileName);
            ++Counts.Missing;
        }
    }
    // One message sums up the whole file. Each arg call fills the lowest marker still open, so the
    // calls must follow the order of the text: invalid, locked, missing.
    if (Counts.Invalid || Counts.Missing || Counts.Locked)
        ShowError(QStringLiteral(
                      "Errors found during WAS-IS processing\r\n%1 Invalid Records\r\n%2 Attempts to change "
                      "locked designators\r\n%3 Missing Parts")
                      .arg(Counts.Invalid)
                      .arg(Counts.Locked)
                      .arg(Counts.Missing));
}

// ---------------------------------------------------------------- runs

bool RunUndesignated(TPhysicalNamingScheme& Scheme, TAnnotator& Annotator, int32_t& ChangedFromPrevious,
                     int32_t& ChangedFromModel) {
    return Run(Scheme, Annotator, ChangedFromPrevious, ChangedFromModel, [](const TPhysicalComponent& C) {
        return C.IsEnabledForAnnotation() && C.AllApplyNamingScheme() && !C.AnyAnnotated();
    });
}

// Unlike RunUndesignated, this also renames components that are already annotated; locked and
// disabled ones are still kept.
bool RunAll(TPhysicalNamingScheme& Scheme, TAnnotator& Annotator, int32_t& ChangedFromPrevious,
            int32_t& ChangedFromModel) {
    return Run(Scheme, Annotator, ChangedFromPrevious, ChangedFromModel, [](const TPhysicalComponent& C) {
        return C.IsEnabledForAnnotation() && C.AllApplyNamingScheme();
    });
}

// The caller's list is the whole filter; the enabled state and the locks are not consulted here.
// Components are matched by address, so the list must come from this annotator and from its latest
// BuildComponents.
bool RunSelected(TPhysicalNamingScheme& Scheme, TAnnotator& Annotator,
                 const std::vector<TPhysicalComponent*>& Components, int32_t& ChangedFromPrevious,
                 int32_t& ChangedFromModel) {
    return Run(Scheme, Annotator, ChangedFromPrevious, ChangedFromModel,
               [&Components](const TPhysicalComponent& C) {
                   return std::find(Components.begin(), Components.end(), &C) != Components.end();
               });
}

// ---------------------------------------------------------------- TAnnotator

TAnnotator::TAnnotator() = default;
TAnnotator::~TAnnotator() = default;

// Drops the holders before what they point to: the key map refers to components by position, and
// components and logical parts point at physical parts.
void TAnnotator::Clear() {
    FComponentsByDesignators.clear();
    FComponents.clear();
    FLogicalParts.clear();
    FPhysicalParts.clear();
}

// The options belong to the project, so what SaveDocumentOptions writes goes straight into it.
// FProject must have been set by one of the initialize methods.
TAnnotateOptions& TAnnotator::Options() const {
    return FProject->AnnotateOptions();
}

// An index out of range gives null here, as it does in the two accessors below.
TPhysicalPart* TAnnotator::PhysicalParts(int32_t Index) const {
    return Index >= 0 && Index < PhysicalPartCount() ? FPhysicalParts[size_t(Index)].get() : nullptr;
}
TLogicalPart* TAnnotator::LogicalParts(int32_t Index) const {
    return Index >= 0 && Index < LogicalPartCount() ? FLogicalParts[size_t(Index)].get() : nullptr;
}
TPhysicalComponent* TAnnotator::Components(int32_t Index) const {
    return Index >= 0 && Index < ComponentCount() ? FComponents[size_t(Index)].get() : nullptr;
}

// Scans the current designators, the first match winning. FComponentsByDesignators would not
// serve, because its keys are the designators the components had when they were built, and naming
// changes them afterwards.
TPhysicalComponent* TAnnotator::FindComponentByDesignator(const QString& Designator) const {
    for (const auto& component : FComponents)
        if (SameText(component->PhysicalDesignator, Designator)) return component.get();
    return nullptr;
}

void TAnnotator::SplitDesignator(const QString& Designator, QString& Prefix, QString& Index) {
    board_annotation::SplitDesignator(Designator, Prefix, Index);
}

// Gathers the schematic sheets once each and makes sure each has an order number. A free-documents
// project contributes just the chosen document, any other project its logical documents.
std::vector<TSourceDocument*> TAnnotator::CollectSheets() {
    std::vector<TSourceDocument*> sheets;
    TProject& project = *FProject;
    const auto take = [&](TSourceDocument* Document) {
        if (!Document || Document->ObjectId != eIdDocumentSCH) return;
        if (std::find(sheets.begin(), sheets.end(), Document) != sheets.end()) return;
        // An implicit sheet loses its number on each collection, so that it is numbered again
        // behind the other sheets below.
        if (IsImplicit(project, Document)) Document->AnnotationOptions().Order = -1;
        sheets.push_back(Document);
    };
    if (project.IsFreeDocumentsProject())
        take(FDocument);
    else
        project.LogicalDocumentList().ForEach(take);
    // This order decides which unnumbered sheet gets the lower number, so ties on the file name
    // are broken by room, instance, path, channel and instance number. Sheets equal in all of
    // these stay in list order.
    std::stable_sort(sheets.begin(), sheets.end(), [](TSourceDocument* A, TSourceDocument* B) {
        if (const int c = CompareStringsNatural(A->FileName(), B->FileName(), false); c != 0) return c < 0;
        if (const int c = CompareText(A->PhysicalRoomName, B->PhysicalRoomName); c != 0) return c < 0;
        if (const int c = CompareText(A->PhysicalInstanceName, B->PhysicalInstanceName); c != 0) return c < 0;
        if (const int c = CompareText(A->FullPath(), B->FullPath()); c != 0) return c < 0;
        if (A->ChannelIndex != B->ChannelIndex) return A->ChannelIndex < B->ChannelIndex;
        return A->InstanceNumber < B->InstanceNumber;
    });
    int32_t highest = -1;
    for (TSourceDocument* sheet : sheets)
        highest = std::max(highest, sheet->AnnotationOptions().Order);
    // Two passes number the explicit sheets first, then the implicit ones, on from the highest
    // number in use. With orders 0 and 2 set, an unnumbered sheet gets 3 and an implicit one 4;
    // the gap at 1 stays.
    for (const bool implicit : {false, true})
        for (TSourceDocument* sheet : sheets)
            if (IsImplicit(project, sheet) == implicit && sheet->AnnotationOptions().Order < 0)
                sheet->AnnotationOptions().Order = ++highest;
    schematic_annotation::SortAnnotationSheets(sheets);
    return sheets;
}

// Wraps the parts of the logical sheets first, because each physical part then looks up its
// logical part by designator and unique id. The lookup keeps plain pointers, which stay valid
// while the vectors grow because the wrappers are allocated one by one.
void TAnnotator::BuildParts() {
    const std::vector<TSourceDocument*> sheets = CollectSheets();
    // The logical parts of each sheet by designator and unique id, the first one winning.
    std::unordered_map<const TSourceDocument*, std::unordered_map<QString, TLogicalPart*>> logicalByKey;
    for (TSourceDocument* sheet : sheets) {
        auto& byKey = logicalByKey[sheet];
        for (int32_t i = 0; i < sheet->Parts.GetCount(); ++i)
            if (auto* part = static_cast<TPart*>(sheet->Parts.GetItem(i))) {
                FLogicalParts.push_back(std::make_unique<TLogicalPart>(part));
                byKey.try_emplace(DesignatorsKey(part->LogicalDesignator, part->UniqueIdName),
                                  FLogicalParts.back().get());
            }
    }
    for (TSourceDocument* instance : FProject->PhysicalDocuments) {
        const auto sheet = logicalByKey.find(instance->LogicalDocument);
        // Skips instances of sheets that were not collected, and those without a logical document,
        // since null is not a key of the map.
        if (sheet == logicalByKey.end()) continue;
        for (int32_t i = 0; i < instance->Parts.GetCount(); ++i)
            if (auto* part = static_cast<TPart*>(instance->Parts.GetItem(i))) {
                FPhysicalParts.push_back(std::make_unique<TPhysicalPart>(part));
                const auto logical =
                    sheet->second.find(DesignatorsKey(part->LogicalDesignator, part->UniqueIdName));
                // A physical part without a logical counterpart stays in FPhysicalParts and can
                // still be named; it just belongs to no logical part.
                if (logical != sheet->second.end()) logical->second->AddInstance(FPhysicalParts.back().get());
            }
    }
}

// Compiles the project and loads parts and options, but builds no components: the caller does that
// with BuildComponents before a run. On failure the lists are left empty. A free-documents project
// needs a document; any other needs a top-level physical document after the compile.
bool TAnnotator::Initialize(TProject& Project, TSourceDocument* Document) {
    FProject = &Project;
    FDocument = Document;
    Clear();
    bool success = false;
    if (Project.IsFreeDocumentsProject()) {
        if (Document) {
            Project.StartCompile(1, Document);
            success = true;
        }
    } else {
        // The annotation file joins the project before the compile, so the compile works on a
        // project that already holds it. The parts' change records later target that document too.
        Project.AnnotationManager().AddAnnotationFileToProject(Project.GetFullPath(), true);
        Project.StartCompile(3, nullptr);
        success = Project.TopLevelPhysicalDocument != nullptr;
    }
    if (!success) return false;
    BuildParts();
    // The scheme gets its own copy of the format, and ComputeGlobalIndices reads that copy; a
    // later change of the project option does not reach it by itself.
    FNamingScheme.Format = Options().PhysicalNamingFormat;
    LoadDocumentOptions();
    return true;
}

// Works on the project as it is already compiled: no compile is started, so PhysicalDocuments must
// be filled beforehand. The path has to name a logical document, but it narrows the sheets only in
// a free-documents project; elsewhere all sheets are read.
bool TAnnotator::InitializeForDocument(TProject& Project, const QString& DocumentPath) {
    Clear();
    FProject = &Project;
    FDocument = nullptr;
    for (TSourceDocument* document : Project.LogicalDocumentList().Documents())
        if (document && SameText(document->FullPath(), DocumentPath)) {
            FDocument = document;
            break;
        }
    if (!FDocument) return false;
    BuildParts();
    FNamingScheme.Format = Options().PhysicalNamingFormat;
    LoadDocumentOptions();
    return true;
}

void TAnnotator::LoadDocumentOptions() {
    int32_t highest = 0;
    for (TSourceDocument* instance : FProject->PhysicalDocuments) {
        const TSourceDocument* logical = instance->LogicalDocument ? instance->LogicalDocument : instance;
        // Saved options are keyed by the instance's unique id path and the logical file name, so
        // two channels drawn on the same sheet keep separate settings. An instance without a saved
        // entry keeps its present values.
        const TPhysicalAnnotateOption* option =
            Options().FindSheetOption(instance->PhysicalInstanceUniqueIdPath, logical->FileName());
        if (!option) continue;
        TDocumentAnnotationOptions& options = instance->AnnotationOptions();
        options.StartValue = option->IndexStartValue;
        options.Suffix = option->Suffix;
        options.Enabled = option->IsEnabled;
        options.Scope = option->SelectionScope;
        options.IndexControlEnabled = option->IndexEnabled;
        options.Order = option->Order;
        highest = std::max(highest, option->Order);
    }
    // Instances still without an order follow the highest saved one: after saved orders 1 and 4
    // the next gets 5. With nothing saved, numbering starts at 1.
    for (TSourceDocument* instance : FProject->PhysicalDocuments)
        if (instance->AnnotationOptions().Order < 0) instance->AnnotationOptions().Order = ++highest;
}

void TAnnotator::SaveDocumentOptions() {
    // Clearing first drops the entries of instances that no longer exist. The entries are then
    // written under the same key that LoadDocumentOptions looks up.
    Options().ClearSheetOptions();
    for (TSourceDocument* instance : FProject->PhysicalDocuments) {
        const TSourceDocument* logical = instance->LogicalDocument ? instance->LogicalDocument : instance;
        const TDocumentAnnotationOptions& options = instance->AnnotationOptions();
        Options().GetOrAddSheetOption(instance->PhysicalInstanceUniqueIdPath, logical->FileName(),
                                      options.Suffix, options.StartValue, options.IndexControlEnabled,
                                      options.Order, options.Scope, options.Enabled);
    }
}

// Room names take part in the sort for global indices, so they have to be current before
// BuildComponents runs. A part without a document keeps its old name.
void TAnnotator::RefreshRoomNames() {
    for (const auto& part : FPhysicalParts)
        if (TSourceDocument* document = part->Document()) part->RoomName = ComputeRoomName(*document);
}

// Finds the component a part can still join. Equal proposed designators are not enough: the part
// number must be free and the part count equal. So parts 1 and 2 of U1 share a component, while a
// second part 1 named U1 starts another. Null tells BuildComponents to create one.
TPhysicalComponent* TAnnotator::FindComponent(const TPhysicalPart& Part) {
    const auto bucket = FComponentsByDesignators.find(
        DesignatorsKey(Part.NewLogicalDesignator(), Part.NewPhysicalDesignator()));
    if (bucket == FComponentsByDesignators.end()) return nullptr;
    TSourceDocument* document = Part.Document();
    const bool implicit = IsImplicit(*FProject, document);
    for (const size_t index : bucket->second) {
        TPhysicalComponent* component = FComponents[index].get();
        if (component->HasPartID(Part.Part()->PartID) ||
            component->MaxPartCount() != Part.Part()->MaxPartCount)
            continue;
        if (IsImplicit(*FProject, component->Document()) != implicit) continue;
        // Parts on ordinary sheets may join across sheets; those on implicit sheets join only
        // within the same document.
        if (implicit && !SameText(component->DocumentPath(), document ? document->FullPath() : QString()))
            continue;
        return component;
    }
    return nullptr;
}

// Regroups from the parts' proposed designators and destroys the former components, so pointers to
// them must not be kept across this call.
void TAnnotator::BuildComponents() {
    FComponents.clear();
    FComponentsByDesignators.clear();
    for (const auto& part : FPhysicalParts) {
        TPhysicalComponent* component = FindComponent(*part);
        if (!component) {
            FComponents.push_back(std::make_unique<TPhysicalComponent>(part->NewLogicalDesignator(),
                                                                       part->NewPhysicalDesignator()));
            component = FComponents.back().get();
            FComponentsByDesignators[DesignatorsKey(component->LogicalDesignator,
                                                    component->PhysicalDesignator)]
                .push_back(FComponents.size() - 1);
        }
        component->AddPart(part.get());
    }
    // Indices come after the grouping is complete, because whether a component is annotated or
    // enabled depends on its parts.
    ComputeGlobalIndices();
}

// Gives each free component the lowest index whose expanded designator is not yet taken. Names are
// formed here only to test for clashes, which is why each is reset afterwards. A format without
// the token needs no index, and the method leaves at once.
void TAnnotator::ComputeGlobalIndices() {
    if (!FNamingScheme.Format.contains(cGlobalIndexToken)) return;
    THourGlass hourGlass;
    ShowStatus(StatusLabel, QStringLiteral("Computing Global Indices..."));
    std::set<QString, schematic_annotation::TDesignatorLess> used;
    std::vector<TPhysicalComponent*> work;
    for (const auto& component : FComponents) {
        // Disabled and annotated components keep their designators. All of these are reserved
        // before any number is given out, so a later one cannot clash with an index assigned
        // earlier.
        if (!component->IsEnabledForAnnotation() || component->AnyAnnotated()) {
            used.insert(component->PhysicalDesignator);
            component->SetGlobalIndex(QString());
        } else {
            work.push_back(component.get());
        }
    }
    const int32_t sortOrder = Options().GlobalIndexSortOrder;
    std::stable_sort(work.begin(), work.end(),
                     [sortOrder](const TPhysicalComponent* A, const TPhysicalComponent* B) {
                         return ComponentBefore(A, B, sortOrder);
                     });
    for (TPhysicalComponent* component : work) {
        const TDocumentAnnotationOptions* options = component->DocumentOptions();
        // The sheet's start value counts only with index control on and from 1 up; otherwise
        // numbering starts at 1. The suffix applies either way.
        int32_t n =
            options && options->IndexControlEnabled && options->StartValue >= 1 ? options->StartValue : 1;
        const QString suffix = options ? options->Suffix : QString();
        // With format R$GlobalIndex, start value 100 and suffix A, a taken R100A leads to R101A.
        // The next such component starts at 100 again, passes both and gets R102A. The loop ends
        // because the token makes the name change with n.
        for (;; ++n) {
            component->SetGlobalIndex(QString::number(n) + suffix);
            component->ComputeComponentDesignator(FNamingScheme.Format);
            if (used.find(component->PhysicalDesignator) == used.end()) break;
        }
        // The tried name must be reserved before Reset, which puts the compile's name back into
        // PhysicalDesignator.
        used.insert(component->PhysicalDesignator);
        component->Reset();
    }
    ShowStatus(StatusLabel, QString());
}

// A logical part and its physical parts count separately, so one drawn part can add several
// changes.
int32_t TAnnotator::ChangeCount() const {
    int32_t count = 0;
    for (const auto& logical : FLogicalParts)
        if (logical->IsChanged()) ++count;
    for (const auto& physical : FPhysicalParts)
        if (physical->IsChangedFromModel()) ++count;
    return count;
}

// Returns true only when the change order was executed. Having no changes gives false with a
// message, which Silent does not suppress, as it is passed to ExecuteChanges alone.
bool TAnnotator::ApplyChanges(bool Silent) {
    if (ChangeCount() <= 0) {
        ShowInfo(QStringLiteral("No changes were made to Project : ") + FProject->GetProjectFileName());
        return false;
    }
    TChangeManager manager(FProject, FProject);
    for (const auto& logical : FLogicalParts)
        logical->AddChangeTo(manager);
    for (const auto& physical : FPhysicalParts)
        physical->AddChangeTo(manager);
    manager.ExecuteChanges(Silent);
    if (!manager.Executed) return false;
    // Records are saved only after execution, since they are written from the new values; an order
    // that was not executed must leave the annotation file alone.
    SaveRecords();
    return true;
}

// Brings the designator records in line with the parts: matched records are updated where they
// differ, unmatched ones removed, and the file is written. A failed write is shown to the user but
// does not change the result of ApplyChanges.
void TAnnotator::SaveRecords() {
    TAnnotationManager& records = FProject->AnnotationManager();
    std::vector<TPart*> parts;
    for (TSourceDocument* instance : FProject->PhysicalDocuments)
        for (int32_t i = 0; i < instance->Parts.GetCount(); ++i)
            if (auto* part = static_cast<TPart*>(instance->Parts.GetItem(i))) parts.push_back(part);
    // Entry i belongs to parts[i] and is null without a record. All matching is done before the
    // first update, so edited records cannot influence it.
    const std::vector<TDesignatorRecord*> matched = records.MatchDesignatorRecords(parts);
    std::unordered_set<const TDesignatorRecord*> kept;
    for (size_t i = 0; i < parts.size(); ++i) {
        TDesignatorRecord* record = matched[i];
        if (!record) continue;
        kept.insert(record);
        const TPart& part = *parts[i];
        const TSourceDocument* instance = part.OwnerDocument;
        const QString fileName = instance ? instance->FileName() : QString();
        const QString room = instance ? instance->PhysicalRoomName : QString();
        if (!SameText(record->LogicalDesignator, part.NewDesignator) ||
            record->LogicalPartID != part.NewPartId || !SameText(record->DocumentName, fileName) ||
            !SameText(record->ChannelName, room) || !SameText(record->UniqueID, part.GetUniqueId()))
            records.UpdateDesignatorRecord(record, part.NewDesignator, part.NewPartId, fileName, room,
                                           part.GetUniqueId());
    }
    // The records are listed into a separate vector first, so removing one does not disturb the
    // loop.
    std::vector<TDesignatorRecord*> all;
    records.GetDesignatorRecords(all);
    for (TDesignatorRecord* record : all)
        if (!kept.count(record)) records.RemoveDesignatorRecord(record);
    QString error;
    if (!records.WriteAnnotationFile(FProject->GetFullPath(), &error)) ShowError(error);
}

} // namespace atlasdesk::board_annotation
