// Whether a drag in the Projects panel may drop where the mouse is, and where the dragged
// documents go: a plain function of the dragged node, the target node, Ctrl and the sort
// mode, so that the panel's drag handlers and the tests ask the same rules.
#pragma once

#include <cstdint>
#include <QString>

namespace atlasdesk {

class TProject;
class TSourceDocument;
class TDocumentCategory;

enum TDropNodeKind : uint8_t {
    eDropNodeCategory = 0,
    eDropNodeDocument = 1,
    eDropNodeProject = 2,
    eDropNodeNone = 3
};

// One end of a drag: the node's kind and objects.
struct TDropNode {
    TDropNodeKind Kind = eDropNodeNone;
    TProject* Project = nullptr;
    TSourceDocument* Document = nullptr;
    const TDocumentCategory* Category = nullptr;
    // A project node under another project (never dragged).
    bool SubProject = false;
    // A document the project holds implicitly (never dragged nor a target).
    bool Implicit = false;
};

enum TDropPosition : uint8_t { eDropRefused, eDropFirst, eDropLast, eDropAtTarget };

struct TDropDecision {
    TDropPosition Position = eDropRefused;
    // A reorder inside one project (else a move, or a copy with Ctrl).
    bool Reorder = false;
    // The target document after a category target gave its first member.
    TSourceDocument* TargetDocument = nullptr;
    bool Accepted() const { return Position != eDropRefused; }
};

// A missing target (Kind none) is the free documents project as a project target.
TDropDecision EvaluateDrop(const TDropNode& Source, TDropNode Target, TProject* FreeDocuments, bool Ctrl,
                           bool SortByOrder);

// What a drop did.
struct TDropOutcome {
    int32_t Handled = 0;
    // The message shown when the drop stopped early; empty otherwise.
    QString Warning;
};

// Moves (or with Copy, copies) the dragged document or the members of the dragged
// category to the target project at the decided position. Whenever any document moved or
// was copied, both projects are marked modified, also when a later one stopped the drop.
TDropOutcome ApplyDocumentDrop(const TDropNode& Source, const TDropDecision& Decision, TProject* Target,
                               bool Copy);

} // namespace atlasdesk
