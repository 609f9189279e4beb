// How the comparator's dialogs pair objects, apart from their widgets: the lists of the
// Component Links Editor (the unmatched components of both sides and the pairs made so
// far) with its moves and its "Add Pairs Matched By" rules, the texts its rows show, and
// the captions of the Match Objects dialog by object kind.
//
// Both unmatched lists and the pairs stay sorted by physical designator ignoring case,
// equal designators side by side in the order they came. A component is in at most one
// place at a time: an unmatched list or one pair. Components are model objects the
// editor does not own.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

namespace atlasdesk {

class TPart;

// One pair of the editor: a reference (document 1) and a target (document 2) component.
struct TComponentLink {
    TPart* Reference = nullptr;
    TPart* Target = nullptr;
};

enum TLinkSide : int { eLinkSide_Reference, eLinkSide_Target };

// The check boxes of "Add Pairs Matched By >>": equal physical designators, "And Comment",
// "And Footprint"; each compared ignoring ASCII case.
struct TLinkCriteria {
    bool Designator = true;
    bool Comment = false;
    bool Footprint = false;
    bool Any() const { return Designator || Comment || Footprint; }
};

// The "Details" of an unmatched row: footprint + " - " + comment.
QString ComponentLinkDetails(const TPart& Component);
// A matched row's cell: physical designator + " (" + footprint + " - " + comment + ")".
QString ComponentLinkText(const TPart& Component);
// Whether the two components satisfy every checked criterion (false when none is checked).
bool ComponentsMatchBy(const TLinkCriteria& Criteria, const TPart& Reference, const TPart& Target);

class TComponentLinks {
public:
    // The lists as the editor opens; the pairs are also remembered as the initial ones.
    void Load(const std::vector<TPart*>& UnmatchedReference, const std::vector<TPart*>& UnmatchedTarget,
              const std::vector<TComponentLink>& Pairs);

    const std::vector<TPart*>& Unmatched(TLinkSide Side) const {
        return Side == eLinkSide_Reference ? FReference : FTarget;
    }
    const std::vector<TComponentLink>& Pairs() const { return FPairs; }
    const std::vector<TComponentLink>& InitialPairs() const { return FInitial; }
    // The unmatched components of a side whose physical designator fits the mask ("*" and
    // "?" as in file names, ignoring case); the lists are not changed.
    std::vector<TPart*> Visible(TLinkSide Side, const QString& Mask) const;
    // The pair of a reference component; nil when it is in none.
    const TComponentLink* PairOf(const TPart* Reference) const;

    // ">": pairs an unmatched reference with an unmatched target component. False (nothing
    // changed) when either is missing or not unmatched.
    bool Link(TPart* Reference, TPart* Target);
    // "<": the pairs of these reference components go, their two components back into the
    // unmatched lists; references in no pair are skipped. The last component put back, for
    // the grids to focus (nil when none went back).
    TPart* Unlink(const std::vector<TPart*>& References);
    // "<<": every pair goes back.
    void UnlinkAll();
    // "Add Pairs Matched By >>": how many pairs were made. Designator alone looks each
    // reference designator up among the targets; any other choice tries every reference
    // against every target still unpaired, the first target that satisfies all checked
    // criteria taking it.
    int32_t LinkMatching(const TLinkCriteria& Criteria);

    // Whether a pair the editor opened with has no pair of its reference designator any
    // more (the link it stands for would be broken by applying).
    bool BreaksInitialLinks() const;

private:
    std::vector<TPart*> FReference;
    std::vector<TPart*> FTarget;
    std::vector<TComponentLink> FPairs;
    std::vector<TComponentLink> FInitial;
};

// The Match Objects dialog's caption and group caption for the kind of its first
// unmatched reference object; empty texts (the designed ones stay) for other kinds.
struct TMatchObjectsCaptions {
    QString Caption;
    QString Group;
};
TMatchObjectsCaptions MatchObjectsCaptions(int32_t ObjectKind);
// The score a pair made by hand in Match Objects carries.
constexpr double cManualMatchPercentage = 1.0;
// The score of every pair the Component Links Editor hands back.
constexpr double cComponentLinkPercentage = 100.0;

} // namespace atlasdesk
