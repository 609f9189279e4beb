/*
 * Keeps the unmatched components of both sides and the pairs between them, and moves components
 * among these lists. Load fills them, Link and LinkMatching turn unmatched components into pairs,
 * and Unlink and UnlinkAll put them back. Every insertion goes through InsertSorted, because the
 * designator search in LinkMatching relies on sorted targets. Load also keeps a copy of the
 * opening pairs, which BreaksInitialLinks later holds against the current ones.
 */
#include "atlasdesk/comparator/ComponentLinkRules.h"

#include <algorithm>

#include "atlasdesk/model/Parts.h"
#include "rtl/idl/WorkspaceTypes.h"
#include "rtl/util/RT_Wildcards.h"

namespace atlasdesk {

namespace {

// Qt folds the case of letters outside ASCII as well, so Ä and ä count as equal.
bool SameAscii(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// The order is by characters, not by number: R10 comes before R2. Sorted insertion and the search
// in LinkMatching must share this one order.
bool DesignatorBefore(const TPart* A, const TPart* B) {
    return A->GetPhysicalDesignator().compare(B->GetPhysicalDesignator(), Qt::CaseInsensitive) < 0;
}

// After the components of equal designator already there, as a sorted list with
// duplicates accepted adds them.
void InsertSorted(std::vector<TPart*>& List, TPart* Component) {
    List.insert(std::upper_bound(List.begin(), List.end(), Component, DesignatorBefore), Component);
}

void InsertSorted(std::vector<TComponentLink>& Pairs, const TComponentLink& Pair) {
    const auto at = std::upper_bound(Pairs.begin(), Pairs.end(), Pair,
                                     [](const TComponentLink& A, const TComponentLink& B) {
                                         // Pairs are ordered by their reference alone; the
                                         // target's designator plays no part.
                                         return DesignatorBefore(A.Reference, B.Reference);
                                     });
    Pairs.insert(at, Pair);
}

// Removes this very component: two unmatched components may share a designator, and
// taking the first of that designator would leave the paired one listed as unmatched.
bool RemoveComponent(std::vector<TPart*>& List, const TPart* Component) {
    const auto found = std::find(List.begin(), List.end(), Component);
    if (found == List.end()) return false;
    List.erase(found);
    return true;
}

} // namespace

QString ComponentLinkDetails(const TPart& Component) {
    return Component.GetFootprint() + QStringLiteral(" - ") + Component.GetComment();
}

QString ComponentLinkText(const TPart& Component) {
    return Component.GetPhysicalDesignator() + QStringLiteral(" (") + ComponentLinkDetails(Component) + u')';
}

// Criteria that are not checked are passed over. With Comment alone, R1 and R7 match when both
// have the comment 10k.
bool ComponentsMatchBy(const TLinkCriteria& Criteria, const TPart& Reference, const TPart& Target) {
    if (!Criteria.Any()) return false;
    if (Criteria.Designator && !SameAscii(Reference.GetPhysicalDesignator(), Target.GetPhysicalDesignator()))
        return false;
    if (Criteria.Comment && !SameAscii(Reference.GetComment(), Target.GetComment())) return false;
    return !Criteria.Footprint || SameAscii(Reference.GetFootprint(), Target.GetFootprint());
}

void TComponentLinks::Load(const std::vector<TPart*>& UnmatchedReference,
                           const std::vector<TPart*>& UnmatchedTarget,
                           const std::vector<TComponentLink>& Pairs) {
    FReference.clear();
    FTarget.clear();
    FPairs.clear();
    for (TPart* component : UnmatchedReference)
        if (component) InsertSorted(FReference, component);
    for (TPart* component : UnmatchedTarget)
        if (component) InsertSorted(FTarget, component);
    for (const TComponentLink& pair : Pairs)
        if (pair.Reference && pair.Target) InsertSorted(FPairs, pair);
    // Copied after null entries were dropped and the rest sorted; later moves leave this copy
    // alone.
    FInitial = FPairs;
}

// Hidden components remain unmatched, and LinkMatching still considers them, since it works on the
// full lists.
std::vector<TPart*> TComponentLinks::Visible(TLinkSide Side, const QString& Mask) const {
    std::vector<TPart*> result;
    for (TPart* component : Unmatched(Side))
        if (CheckAgainstWildCard(Mask, component->GetPhysicalDesignator())) result.push_back(component);
    return result;
}

// The pointer leads into FPairs, so it holds only until the pairs next change.
const TComponentLink* TComponentLinks::PairOf(const TPart* Reference) const {
    for (const TComponentLink& pair : FPairs)
        if (pair.Reference == Reference) return &pair;
    return nullptr;
}

bool TComponentLinks::Link(TPart* Reference, TPart* Target) {
    if (!Reference || !Target) return false;
    // Both sides are checked before either list is touched, so a refusal leaves everything as it
    // was.
    if (std::find(FReference.begin(), FReference.end(), Reference) == FReference.end() ||
        std::find(FTarget.begin(), FTarget.end(), Target) == FTarget.end())
        return false;
    RemoveComponent(FReference, Reference);
    RemoveComponent(FTarget, Target);
    InsertSorted(FPairs, {Reference, Target});
    return true;
}

TPart* TComponentLinks::Unlink(const std::vector<TPart*>& References) {
    TPart* last = nullptr;
    for (TPart* reference : References) {
        const auto found = std::find_if(FPairs.begin(), FPairs.end(), [reference](const TComponentLink& P) {
            return P.Reference == reference;
        });
        if (found == FPairs.end()) continue;
        // Copied first, because erasing invalidates the iterator and both components are still
        // needed.
        const TComponentLink pair = *found;
        FPairs.erase(found);
        InsertSorted(FReference, pair.Reference);
        InsertSorted(FTarget, pair.Target);
        last = pair.Reference;
    }
    return last;
}

void TComponentLinks::UnlinkAll() {
    for (const TComponentLink& pair : FPairs) {
        InsertSorted(FReference, pair.Reference);
        InsertSorted(FTarget, pair.Target);
    }
    // Cleared only after the loop, which reads the pairs while it refills the unmatched lists.
    FPairs.clear();
}

int32_t TComponentLinks::LinkMatching(const TLinkCriteria& Criteria) {
    if (!Criteria.Any()) return 0;
    // Pairs are collected here and moved afterwards, since removing components from the lists
    // during the loops would upset the iteration.
    std::vector<TComponentLink> made;
    if (Criteria.Designator && !Criteria.Comment && !Criteria.Footprint) {
        std::vector<TPart*> targets = FTarget;
        for (TPart* reference : FReference) {
            const auto first = std::lower_bound(targets.begin(), targets.end(), reference, DesignatorBefore);
            // The search gives the first target not ordered before the reference, which may be a
            // later one. For R2 among R1 and R3 it gives R3, and the second test rejects it.
            if (first == targets.end() || DesignatorBefore(reference, *first)) continue;
            made.push_back({reference, *first});
            // A used target leaves the working copy, so a second reference of the same designator
            // gets the next equal target or none.
            targets.erase(first);
        }
    } else {
        // Flags keep the indexes in step with FTarget. If two references fit one target, the first
        // takes it and the second stays unmatched.
        std::vector<bool> targetTaken(FTarget.size(), false);
        for (TPart* reference : FReference)
            for (size_t t = 0; t < FTarget.size(); ++t) {
                if (targetTaken[t] || !ComponentsMatchBy(Criteria, *reference, *FTarget[t])) continue;
                targetTaken[t] = true;
                made.push_back({reference, FTarget[t]});
                break;
            }
    }
    for (const TComponentLink& pair : made) {
        RemoveComponent(FReference, pair.Reference);
        RemoveComponent(FTarget, pair.Target);
        InsertSorted(FPairs, pair);
    }
    return static_cast<int32_t>(made.size());
}

// Only the reference designator is compared, so pairing the same reference with another target
// does not count as a break.
bool TComponentLinks::BreaksInitialLinks() const {
    for (const TComponentLink& initial : FInitial) {
        const QString designator = initial.Reference->GetPhysicalDesignator();
        const bool kept = std::any_of(FPairs.begin(), FPairs.end(), [&](const TComponentLink& P) {
            return SameAscii(P.Reference->GetPhysicalDesignator(), designator);
        });
        if (!kept) return true;
    }
    return false;
}

TMatchObjectsCaptions MatchObjectsCaptions(int32_t ObjectKind) {
    if (ObjectKind == eIdNet) return {QStringLiteral("Match Nets"), QStringLiteral("Unmatched Nets")};
    if (ObjectKind == eIdNetClass)
        return {QStringLiteral("Match Net Classes"), QStringLiteral("Unmatched Net Classes")};
    if (ObjectKind == eIdComponentClass)
        return {QStringLiteral("Match Component Classes"), QStringLiteral("Unmatched Component Classes")};
    return {};
}

} // namespace atlasdesk
