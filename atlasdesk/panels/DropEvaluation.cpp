/*
 * Decides whether a drag between project tree nodes is allowed and carries out the document drops.
 * EvaluateDrop changes nothing: it checks the source, then the target, then picks a position by
 * whether the two share a project and whether each is a library or generated. ApplyDocumentDrop
 * takes that decision and reorders, copies or moves the documents one by one, so an accepted
 * decision has to come first. Dragged projects are only judged here, as the apply step handles
 * documents alone.
 */
#include "atlasdesk/panels/DropEvaluation.h"

#include <algorithm>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/panels/ProjectsPanelModel.h"
#include "atlasdesk/projects/LogicalDocumentList.h"
#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

namespace {

// A category, when set, decides by its type alone; the document is looked up in its project's
// generated list only without one.
bool IsGenerated(const TDropNode& Node) {
    if (Node.Category) return Node.Category->Type() == eCategoryGenerated;
    if (!Node.Document || !Node.Project) return false;
    const auto generated = Node.Project->GeneratedDocuments();
    return std::find(generated.begin(), generated.end(), Node.Document) != generated.end();
}

bool IsLibrary(const TDropNode& Node) {
    if (Node.Category) return Node.Category->Type() == eCategoryLibraries;
    return Node.Document && Node.Project && Node.Project->IsLibraryDocument(Node.Document);
}

// Reads Project without a null check; EvaluateDrop has refused a target without a project by then.
bool AcceptsHarness(const TProject* Project) {
    switch (Project->ObjectId) {
    case eIdProjectBoardLevel:
    case eIdProjectFPGA:
    case eIdProjectCore:
    case eIdProjectFreeDocuments:
        return true;
    default:
        return false;
    }
}

} // namespace

TDropDecision EvaluateDrop(const TDropNode& Source, TDropNode Target, TProject* FreeDocuments, bool Ctrl,
                           bool SortByOrder) {
    TDropDecision refused;
    // What can be dragged.
    switch (Source.Kind) {
    case eDropNodeDocument:
        if (!Source.Document || !Source.Project || Source.Implicit) return refused;
        break;
    case eDropNodeProject:
        if (!Source.Project || Source.SubProject) return refused;
        break;
    case eDropNodeCategory:
        if (!Source.Category || !Source.Project || Source.Category->Type() == eCategoryNoDocuments)
            return refused;
        break;
    default:
        return refused;
    }
    // Where it can go.
    if (Target.Kind == eDropNodeNone) {
        if (!FreeDocuments) return refused;
        // Target is a by-value copy, so the caller's node stays as it was while the rules below
        // see an ordinary project target.
        Target = TDropNode{eDropNodeProject, FreeDocuments};
    }
    if (!Target.Project) return refused;
    if (Target.Kind == eDropNodeDocument && (!Target.Document || Target.Implicit)) return refused;
    if (Target.Kind == eDropNodeCategory && !Target.Category) return refused;

    const bool sameProject = Source.Project == Target.Project;
    const bool sourceGenerated = Source.Kind != eDropNodeProject && IsGenerated(Source);
    const bool targetGenerated = Target.Kind != eDropNodeProject && IsGenerated(Target);
    if (sourceGenerated && targetGenerated && sameProject) return refused;
    TSourceDocument* targetDocument = Target.Document;
    // A category stands for its first document, which gives the apply step an index to insert at.
    if (Target.Kind == eDropNodeCategory) targetDocument = Target.Category->FirstDocument();
    if (Source.Kind == eDropNodeDocument && Source.Document->ObjectId == eIdDocumentHarnessDefinitions &&
        !AcceptsHarness(Target.Project))
        return refused;

    TDropDecision decision;
    decision.TargetDocument = targetDocument;
    // Projects can only be reordered among themselves, so the drag needs the by-order sort, no
    // Ctrl and a different project as target; the free documents project stays put.
    if (Source.Kind == eDropNodeProject) {
        if (Ctrl || sameProject || !SortByOrder || Source.Project == FreeDocuments) return refused;
        decision.Position = eDropAtTarget;
        return decision;
    }
    const bool sourceLibrary = IsLibrary(Source);
    const bool onProject = Target.Kind == eDropNodeProject;
    const bool targetLibrary = !onProject && IsLibrary(Target);
    // Within one project this can only be a reorder, which has a meaning only when the tree is
    // sorted by order. Libraries stay among libraries and other documents among their own kind, so
    // crossing over is refused.
    if (sameProject && !sourceGenerated) {
        if (Ctrl || !SortByOrder) return refused;
        if (Source.Kind == eDropNodeDocument && targetDocument == Source.Document) return refused;
        if (Source.Kind == eDropNodeCategory && Target.Category == Source.Category) return refused;
        if (onProject)
            decision.Position = eDropFirst;
        else if (sourceLibrary)
            decision.Position = targetLibrary && !targetGenerated ? eDropAtTarget : eDropRefused;
        else
            decision.Position = targetLibrary || targetGenerated ? eDropRefused : eDropAtTarget;
        decision.Reorder = decision.Accepted();
        return decision;
    }
    // Only a generated source is left in the same project here; it may be moved among the
    // project's documents but not copied.
    if (sameProject && Ctrl) return refused;
    // A generated document dragged into its own project's documents is the one found there.
    if (Source.Kind == eDropNodeDocument) {
        // Refuses a second document object for a path the target project already holds.
        const TSourceDocument* held = Target.Project->FindDocumentByPath(Source.Document->FullPath());
        if (held && held != Source.Document) return refused;
    }
    // Between groups there is no matching neighbour, so the position falls to an end: a library
    // dropped on an ordinary document goes first, an ordinary document dropped on a library goes
    // last.
    if (onProject)
        decision.Position = eDropFirst;
    else if (sourceLibrary)
        decision.Position = targetGenerated ? eDropLast : targetLibrary ? eDropAtTarget : eDropFirst;
    else
        decision.Position = targetLibrary || targetGenerated ? eDropLast : eDropAtTarget;
    return decision;
}

TDropOutcome ApplyDocumentDrop(const TDropNode& Source, const TDropDecision& Decision, TProject* Target,
                               bool Copy) {
    TDropOutcome outcome;
    if (!Decision.Accepted() || !Target || !Source.Project) return outcome;
    // The documents are gathered before the loop, because moving them changes the source project
    // while it runs.
    std::vector<TSourceDocument*> dragged;
    if (Source.Kind == eDropNodeCategory && Source.Category)
        dragged = Source.Category->CollectDocuments();
    else if (Source.Document)
        dragged.push_back(Source.Document);
    TLogicalDocumentList& list = Target->LogicalDocumentList();
    // Without a target document the index stays -1, and the drop is given up below unless the
    // decision is eDropLast or the list is empty.
    int32_t index = Decision.TargetDocument ? list.IndexOf(Decision.TargetDocument) : -1;
    if (Decision.Position == eDropFirst) index = 0;
    const bool append = Decision.Position == eDropLast || index >= list.GetCount() - 1;
    if (!append && index < 0) return outcome;
    for (TSourceDocument* document : dragged) {
        // Checked for each document against the target as it stands by then. The break, unlike a
        // return, still lets the documents placed earlier be counted and their projects marked
        // modified.
        if (document->GetDocumentKind().compare(QLatin1String("EmbeddedStack"), Qt::CaseInsensitive) == 0 &&
            Target->HasDocumentOfKind(QStringLiteral("EmbeddedStack"))) {
            outcome.Warning =
                QStringLiteral("Warning: You already have one .SwPlatform file added to the project");
            break;
        }
        TSourceDocument* placed = nullptr;
        if (Decision.Reorder) {
            placed = document;
        } else if (Copy) {
            placed = Target->AddSourceDocument(document->FullPath());
        } else {
            // The very object moves with its ownership, so that holders of it stay valid.
            Source.Project->RemoveDocumentWithHarness(document);
            std::unique_ptr<TSourceDocument> owned = Source.Project->ReleaseOwnership(document);
            if (owned) Target->TakeOwnership(std::move(owned));
            placed = Target->AttachLogicalDocument(document) ? document : nullptr;
        }
        if (!placed) continue;
        // The index steps on so that several documents keep their order: dropped at index 1 of
        // four, the first goes to 1 and the second to 2.
        if (!append) list.MoveTo(placed, index++);
        ++outcome.Handled;
    }
    if (outcome.Handled > 0) {
        Source.Project->SetModified();
        if (Target != Source.Project) Target->SetModified();
    }
    return outcome;
}

} // namespace atlasdesk
