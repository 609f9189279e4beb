/*
 * Models a board-level annotation while it is being worked out, before anything reaches the
 * records. The wrappers keep most proposals in the New fields of the TPart itself, so two wrappers
 * of one part see and overwrite each other's values. Building a TPhysicalPart seeds those fields
 * from the compiled part, later calls change them, and AddChangeTo hands the parts that differ to
 * a change manager. TPhysicalComponent keeps parts with equal proposed designators in step, while
 * TLogicalPart ties a sheet's part to its compiled instances.
 */
#include "atlasdesk/annotation/BoardAnnotationModel.h"

#include <algorithm>

#include "atlasdesk/annotation/AnnotationManager.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/PhysicalHierarchy.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk::board_annotation {

namespace {

// Replaced by ComputeDesignator after the rest of the format has been expanded, because the number
// belongs to the annotation run's wrapper and not to the document.
const QString cGlobalIndex = QStringLiteral("$GlobalIndex");

} // namespace

// Cuts at the first ASCII digit, and everything from there on is the index: "R12A" gives "R" and
// "12A", "R?" gives "R?" and an empty index, "1X" gives an empty prefix and "1X".
void SplitDesignator(const QString& Designator, QString& Prefix, QString& Index) {
    qsizetype at = 0;
    while (at < Designator.size() && !(Designator[at] >= u'0' && Designator[at] <= u'9'))
        ++at;
    Prefix = Designator.left(at);
    Index = Designator.mid(at);
}

// A part with no schematic component behind it counts as not selected.
bool IsPartSelected(const TPart& Part) {
    InterfacePtr<ISch_Component> component;
    return Part.SCHObjectHandle && Supports(Part.SCHObjectHandle, component) &&
           component->GetState_Selection();
}

// A disabled sheet excludes its parts whatever the selection. A part without a schematic object is
// unselected, so it is in scope under eAnnotateIgnoreSelected and out of it under
// eAnnotateOnlySelected.
bool IsPartInAnnotationScope(TSourceDocument& Sheet, const TPart& Part) {
    const TDocumentAnnotationOptions& options = Sheet.AnnotationOptions();
    if (!options.Enabled) return false;
    switch (options.Scope) {
    case eAnnotateIgnoreSelected:
        return !IsPartSelected(Part);
    case eAnnotateOnlySelected:
        return IsPartSelected(Part);
    default:
        return true;
    }
}

// ---------------------------------------------------------------- TPhysicalPart

TPhysicalPart::TPhysicalPart(TPart* APart)
    : FPart(APart) {
    // Every proposal starts equal to the present value, so a fresh wrapper reports no change.
    // Proposals left in the part by an earlier wrapper are overwritten here. APart must not be
    // nil.
    FPart->NewDesignator = FPart->LogicalDesignator;
    FPart->PreviousDesignator = FPart->LogicalDesignator;
    FPart->NewPartId = FPart->PartID;
    FPart->PreviousPartId = FPart->PartID;
    FPart->NewPhysicalDesignator = PhysicalDesignator();
    PreviousPhysicalDesignator = FPart->NewPhysicalDesignator;
    FPart->NewDesignatorLocked = FPart->DesignatorLocked;
    FPart->NewHasDesignatorRecord = FPart->HasDesignatorRecord;
    PreviousAnnotated = FPart->HasDesignatorRecord;
    // The wrapper's own copy: ComputeDesignator uses this name, so changing it does not touch the
    // document.
    if (TSourceDocument* document = Document()) RoomName = document->PhysicalRoomName;
}

TSourceDocument* TPhysicalPart::Document() const {
    return FPart->OwnerDocument;
}

TDocumentAnnotationOptions* TPhysicalPart::DocumentOptions() const {
    return Document() ? &Document()->AnnotationOptions() : nullptr;
}

QString TPhysicalPart::SheetDesignator() const {
    return Document() ? Document()->PhysicalInstanceName : QString();
}

QString TPhysicalPart::PhysicalDesignator() const {
    return FPart->GetPhysicalDesignator();
}
bool TPhysicalPart::Locked() const {
    return FPart->DesignatorLocked;
}
bool TPhysicalPart::Annotated() const {
    return FPart->HasDesignatorRecord;
}
QString TPhysicalPart::NewPhysicalDesignator() const {
    return FPart->NewPhysicalDesignator;
}
bool TPhysicalPart::NewLocked() const {
    return FPart->NewDesignatorLocked;
}
bool TPhysicalPart::NewAnnotated() const {
    return FPart->NewHasDesignatorRecord;
}
QString TPhysicalPart::NewLogicalDesignator() const {
    return FPart->NewDesignator;
}
int32_t TPhysicalPart::NewPartID() const {
    return FPart->NewPartId;
}

// Moves the baseline of IsChangedFromPrevious up to the present proposal. The model stays as it
// was, so IsChangedFromModel still reports the difference.
void TPhysicalPart::CommitPrevious() {
    PreviousPhysicalDesignator = FPart->NewPhysicalDesignator;
    PreviousAnnotated = FPart->NewHasDesignatorRecord;
}

// Leaves the proposed text alone and clears just the lock and record flags.
void TPhysicalPart::ResetFlags() {
    FPart->NewDesignatorLocked = false;
    FPart->NewHasDesignatorRecord = false;
}

// Raises the record flag even when Text equals the present proposal; AddPart relies on that to
// mark parts without renaming them.
void TPhysicalPart::SetNewDesignator(const QString& Text) {
    FPart->NewPhysicalDesignator = Text;
    FPart->NewHasDesignatorRecord = true;
}

// Following the naming scheme is the opposite of being locked. The record flag goes up in both
// cases, because the lock is stored in the annotation record.
void TPhysicalPart::SetApplyNamingScheme(bool Apply) {
    FPart->NewDesignatorLocked = !Apply;
    FPart->NewHasDesignatorRecord = true;
}

// Works from the proposed logical designator, not the present one. With R1, room CH1 and the
// format $Component_$RoomName the result is R1_CH1. Without a document the format is not expanded
// and the designator itself is used.
void TPhysicalPart::ComputeDesignator(const QString& Format) {
    TSourceDocument* document = Document();
    const QString& designator = FPart->NewDesignator;
    QString result = designator;
    if (document) {
        QString prefix, index;
        SplitDesignator(designator, prefix, index);
        // The proposed designator and this part's room name stand in for the instance's.
        result = ExpandBoardLevelDesignatorFormat(*document, designator, prefix, index, Format, &RoomName);
    }
    // Replaces each occurrence, matching case: "R$GlobalIndex" with GlobalIndex "7" becomes "R7".
    // An empty GlobalIndex just removes the placeholder.
    result.replace(cGlobalIndex, GlobalIndex);
    SetNewDesignator(result);
}

bool TPhysicalPart::IsEnabledForAnnotation() const {
    TSourceDocument* document = Document();
    return document && IsPartInAnnotationScope(*document, *FPart);
}

// The lock is not compared here; a change of the lock alone is seen by IsChangedFromModel.
bool TPhysicalPart::IsChangedFromPrevious() const {
    return FPart->NewPhysicalDesignator != PreviousPhysicalDesignator ||
           FPart->NewHasDesignatorRecord != PreviousAnnotated;
}

bool TPhysicalPart::IsChangedFromModel() const {
    if (FPart->NewPhysicalDesignator != PhysicalDesignator()) return true;
    if (FPart->NewDesignatorLocked != Locked()) return true;
    return FPart->NewHasDesignatorRecord != Annotated();
}

// The change is filed against the project's annotation document, not the sheet. When the project
// does not hold that document nothing is added, so the file has to be in the project beforehand.
// FPart is passed twice because it carries both the present and the proposed values.
void TPhysicalPart::AddChangeTo(TChangeManager& Manager) {
    if (!IsChangedFromModel()) return;
    PreviousAnnotated = Annotated();
    TSourceDocument* document = Document();
    TProject* project = document ? document->Project() : nullptr;
    if (!project) return;
    TSourceDocument* annotation =
        project->FindDocumentByPath(TAnnotationManager::GetAnnotationFileName(project->GetFullPath()));
    if (annotation)
        Manager.ChangeObjectModification(annotation, eModification_AnnotatePhysicalComponent, FPart, FPart);
}

// ---------------------------------------------------------------- TLogicalPart

TLogicalPart::TLogicalPart(TPart* APart)
    : FPart(APart) {
    // Seeds the logical proposals alone; the physical ones that a TPhysicalPart of the same part
    // may hold are left as they are.
    FPart->NewDesignator = FPart->LogicalDesignator;
    FPart->PreviousDesignator = FPart->LogicalDesignator;
    FPart->NewPartId = FPart->PartID;
    FPart->PreviousPartId = FPart->PartID;
}

// Compares present logical designators, not proposed ones, so a pending renumbering does not break
// the tie between a sheet's part and its instances.
bool TLogicalPart::Matches(const TPhysicalPart& PhysicalPart) const {
    return SameText(PhysicalPart.Part()->LogicalDesignator, FPart->LogicalDesignator) &&
           SameText(PhysicalPart.Part()->UniqueIdName, FPart->UniqueIdName);
}

// Keeps the bare pointer without looking for duplicates: a part offered twice is listed twice, and
// it has to outlive its use here.
bool TLogicalPart::AddInstance(TPhysicalPart* PhysicalPart) {
    if (!PhysicalPart || !Matches(*PhysicalPart)) return false;
    FInstances.push_back(PhysicalPart);
    return true;
}

// Compares by exact case, unlike Matches: going from r1 to R1 counts as a change.
bool TLogicalPart::IsChanged() const {
    return FPart->LogicalDesignator != FPart->NewDesignator || FPart->PartID != FPart->NewPartId;
}

void TLogicalPart::AddChangeTo(TChangeManager& Manager) {
    if (IsChanged())
        Manager.ChangeObjectModification(FPart->OwnerDocument, eModification_AnnotateComponent, FPart, FPart);
}

// ---------------------------------------------------------------- TPhysicalComponent

TPhysicalComponent::TPhysicalComponent(const QString& ALogicalDesignator, const QString& APhysicalDesignator)
    : LogicalDesignator(ALogicalDesignator)
    , PhysicalDesignator(APhysicalDesignator) {}

TPhysicalPart* TPhysicalComponent::Parts(int32_t Index) const {
    return Index >= 0 && Index < PartCount() ? FParts[size_t(Index)] : nullptr;
}

// The first part speaks for the whole component here and in the getters below; an empty component
// answers 1, or an empty or nil value in the others.
int32_t TPhysicalComponent::MaxPartCount() const {
    return FParts.empty() ? 1 : FParts.front()->Part()->MaxPartCount;
}
QString TPhysicalComponent::PhysicalPath() const {
    return FParts.empty() ? QString() : FParts.front()->Part()->PhysicalPath;
}
QString TPhysicalComponent::DocumentName() const {
    return Document() ? Document()->FileName() : QString();
}
QString TPhysicalComponent::DocumentPath() const {
    return Document() ? Document()->FullPath() : QString();
}
TSourceDocument* TPhysicalComponent::Document() const {
    return FParts.empty() ? nullptr : FParts.front()->Document();
}
QString TPhysicalComponent::RoomName() const {
    return FParts.empty() ? QString() : FParts.front()->RoomName;
}
QString TPhysicalComponent::SheetDesignator() const {
    return FParts.empty() ? QString() : FParts.front()->SheetDesignator();
}
TDocumentAnnotationOptions* TPhysicalComponent::DocumentOptions() const {
    return FParts.empty() ? nullptr : FParts.front()->DocumentOptions();
}
QString TPhysicalComponent::GlobalIndex() const {
    return FParts.empty() ? QString() : FParts.front()->GlobalIndex;
}

// True for a component without parts, whereas the any-tests below are false for one.
bool TPhysicalComponent::AllApplyNamingScheme() const {
    return std::none_of(FParts.begin(), FParts.end(), [](const TPhysicalPart* P) { return P->NewLocked(); });
}
bool TPhysicalComponent::AnyAnnotated() const {
    return std::any_of(FParts.begin(), FParts.end(),
                       [](const TPhysicalPart* P) { return P->NewAnnotated(); });
}
bool TPhysicalComponent::HasPartID(int32_t N) const {
    return std::any_of(FParts.begin(), FParts.end(),
                       [N](const TPhysicalPart* P) { return P->Part()->PartID == N; });
}
// One part in scope is enough to bring in the whole component, since its parts share one
// designator.
bool TPhysicalComponent::IsEnabledForAnnotation() const {
    return std::any_of(FParts.begin(), FParts.end(),
                       [](const TPhysicalPart* P) { return P->IsEnabledForAnnotation(); });
}

// A part joins when its proposed logical and physical designators equal the component's, ignoring
// case; otherwise nothing changes and the answer is false.
bool TPhysicalComponent::AddPart(TPhysicalPart* PhysicalPart) {
    if (!PhysicalPart || !SameText(PhysicalPart->NewLogicalDesignator(), LogicalDesignator) ||
        !SameText(PhysicalPart->NewPhysicalDesignator(), PhysicalDesignator))
        return false;
    FParts.push_back(PhysicalPart);
    // One locked part locks them all: an unlocked part joined by a locked one becomes locked too.
    // This also raises each record flag, so the next test then holds as well.
    if (!AllApplyNamingScheme())
        for (TPhysicalPart* part : FParts)
            part->SetApplyNamingScheme(false);
    // Each part gets its own text back, which leaves the designator as it was but gives all parts
    // a record once one of them has one.
    if (AnyAnnotated())
        for (TPhysicalPart* part : FParts)
            part->SetNewDesignator(part->NewPhysicalDesignator());
    return true;
}

void TPhysicalComponent::SetGlobalIndex(const QString& Text) {
    for (TPhysicalPart* part : FParts)
        part->GlobalIndex = Text;
}

// The format is expanded once, for the first part, and the others take that result. Expanding it
// per part could split the component, as parts may differ in room name or global index.
void TPhysicalComponent::ComputeComponentDesignator(const QString& Format) {
    if (FParts.empty()) return;
    FParts.front()->ComputeDesignator(Format);
    // Kept equal to the parts' text because AddPart compares new parts with it.
    PhysicalDesignator = FParts.front()->NewPhysicalDesignator();
    for (size_t i = 1; i < FParts.size(); ++i)
        FParts[i]->SetNewDesignator(PhysicalDesignator);
}

void TPhysicalComponent::SetDesignator(const QString& Text) {
    for (TPhysicalPart* part : FParts)
        part->SetNewDesignator(Text);
    PhysicalDesignator = Text;
}

void TPhysicalComponent::SetApplyNamingScheme(bool Apply) {
    for (TPhysicalPart* part : FParts)
        part->SetApplyNamingScheme(Apply);
}

// Proposes the project's channel format again, or the fallback format when there is no project: R1
// in room CH1 then gives R1_CH1.
void TPhysicalComponent::Reset() {
    if (FParts.empty()) return;
    TSourceDocument* document = FParts.front()->Document();
    TProject* project = document ? document->Project() : nullptr;
    ComputeComponentDesignator(project ? project->ChannelSettings().ChannelDesignatorFormatString
                                       : QStringLiteral("$Component_$RoomName"));
    // Has to follow the computation, which raises the record flag on each part. In the other order
    // the component would end up annotated instead of reset.
    for (TPhysicalPart* part : FParts)
        part->ResetFlags();
}

} // namespace atlasdesk::board_annotation
