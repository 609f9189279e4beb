/*
 * Supplies the tests by which the base list pair matches and compares classes, differential pairs,
 * channel classes, rooms and rules. The base's passes call back for a name, a score or a member
 * test, and ReportObjectDifferences then turns what still differs within a matched pair into
 * reports. Rules go further: they are compared through sorted copies of the two lists, and
 * matching a rule can also write a flag into the open PCB document.
 */
#include "atlasdesk/comparator/DesignIntentListPairs.h"

#include <algorithm>

#include "atlasdesk/comparator/ComponentListPair.h"
#include "atlasdesk/comparator/ListPairReports.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/TextCompare.h"
#include "rtl/pcb/RT_PCBProcs.h"

namespace atlasdesk {

namespace {

// The cast is unchecked, so this is for the lists whose objects are logical classes.
TLogicalClass& ClassOf(TConnective* Object) {
    return *static_cast<TLogicalClass*>(Object);
}

// An absent object, or one whose id is not that of a net, gives an empty name instead of a bad
// cast.
QString NetName(TConnective* Net) {
    return Net && Net->ObjectId == eIdNet ? static_cast<TNet*>(Net)->GetFullNetName() : QString();
}

// The comparison goes through SameText, the same test the channel class score uses, and the report
// names the reference object before the target.
void ReportIfNamesDiffer(TListPair& Pair, TMatchedPair& Matched, TDifferenceReport Kind) {
    if (!SameText(ClassOf(Matched.ReferenceObject).Name, ClassOf(Matched.TargetObject).Name))
        ReportChanged(Pair, Kind, Matched.ReferenceObject, Matched.TargetObject);
}

} // namespace

// ---- component classes

TListPair_ComponentClasses::TListPair_ComponentClasses(TListPairComparator* AComparator,
                                                       TConnectiveList* AReference, TConnectiveList* ATarget)
    : TListPair(AComparator, AReference, ATarget) {
    // The comparison options are looked up through the reference document alone; the target's are
    // not consulted here.
    FOption = FindComparisonOptionOf(ReferenceDocument(), eIdComponentClass);
}

// Equal unique ids settle the match at once, but different ids do not rule it out: two members
// with different ids that are both designated R1 still match by the last test.
bool TListPair_ComponentClasses::MembersMatch(TConnective* A, TConnective* B) {
    if (!A || !B) return false;
    auto* a = static_cast<TPart*>(A);
    auto* b = static_cast<TPart*>(B);
    if (a->HasUniqueIdName() && b->HasUniqueIdName() && SameText(a->GetUniqueId(), b->GetUniqueId()))
        return true;
    return SameText(a->GetPhysicalDesignator(), b->GetPhysicalDesignator());
}

// The base goes first, so that the loop only has to deal with members it left unmarked. TakesPart
// is the component pair's own test, which keeps both comparisons agreed on which components count.
void TListPair_ComponentClasses::MarkMatchingMembers(TConnective* A, TConnective* B) {
    TListPair::MarkMatchingMembers(A, B);
    for (TConnective* side : {A, B})
        for (TConnective* member : MembersOf(side))
            if (!IsMarked(member) && !TListPair_Components::TakesPart(*static_cast<TFullComponent*>(member)))
                Mark(member);
}

QString TListPair_ComponentClasses::MatchName(TConnective* Object) {
    return ClassOf(Object).Name;
}

void TListPair_ComponentClasses::ReportObjectDifferences(TMatchedPair& Pair) {
    ReportIfNamesDiffer(*this, Pair, eDifferenceReport_ComponentClassName);
}

// ---- net classes

TListPair_NetClasses::TListPair_NetClasses(TListPairComparator* AComparator, TConnectiveList* AReference,
                                           TConnectiveList* ATarget)
    : TListPair(AComparator, AReference, ATarget) {
    FOption = FindComparisonOptionOf(ReferenceDocument(), eIdNetClass);
}

bool TListPair_NetClasses::MembersMatch(TConnective* A, TConnective* B) {
    return A && B && SameText(NetName(A), NetName(B));
}

QString TListPair_NetClasses::MatchName(TConnective* Object) {
    return ClassOf(Object).Name;
}

void TListPair_NetClasses::ReportObjectDifferences(TMatchedPair& Pair) {
    ReportIfNamesDiffer(*this, Pair, eDifferenceReport_NetClassName);
}

// ---- differential pairs

TListPair_DifferentialPairs::TListPair_DifferentialPairs(TListPairComparator* AComparator,
                                                         TConnectiveList* AReference,
                                                         TConnectiveList* ATarget)
    : TListPair(AComparator, AReference, ATarget) {
    FOption = FindComparisonOptionOf(ReferenceDocument(), eIdDifferentialPair);
}

// Nets are compared by their full names, as in the net classes, so the order of the two nets plays
// no part in this test; the order is checked in ReportObjectDifferences.
bool TListPair_DifferentialPairs::MembersMatch(TConnective* A, TConnective* B) {
    return A && B && SameText(NetName(A), NetName(B));
}

QString TListPair_DifferentialPairs::MatchName(TConnective* Object) {
    return ClassOf(Object).Name;
}

void TListPair_DifferentialPairs::ReportObjectDifferences(TMatchedPair& Pair) {
    auto& r = static_cast<TDifferentialPair&>(*Pair.ReferenceObject);
    auto& t = static_cast<TDifferentialPair&>(*Pair.TargetObject);
    // A pair of more or fewer nets has no positive and negative net to compare.
    if (r.MemberNames.size() != 2 || t.MemberNames.size() != 2) return;
    // Entry 0 is the positive net and entry 1 the negative one. They are tested separately, so a
    // pair whose nets are swapped gives two reports.
    if (!SameText(r.MemberNames[0], t.MemberNames[0]))
        ReportChanged(*this, eDifferenceReport_DiffPairPositiveNet, &r, &t);
    if (!SameText(r.MemberNames[1], t.MemberNames[1]))
        ReportChanged(*this, eDifferenceReport_DiffPairNegativeNet, &r, &t);
}

// ---- channel classes

bool TListPair_ChannelClasses::MembersMatch(TConnective* A, TConnective* B) {
    return A && B &&
           SameText(static_cast<TSourceDocument*>(A)->FileName(),
                    static_cast<TSourceDocument*>(B)->FileName());
}

// All or nothing: an equal name scores 1.0 and anything else 0, so no partly similar name gains a
// score.
double TListPair_ChannelClasses::MatchScore(TConnective* Target, TConnective* Reference) {
    return SameText(ClassOf(Target).Name, ClassOf(Reference).Name) ? 1.0 : 0;
}

// Replaces the base's step without calling it, so that a matched pair reports its own and its
// parameters' differences and nothing about its members.
void TListPair_ChannelClasses::ReportPairDifferences() {
    for (const auto& pair : FPairs) {
        ReportObjectDifferences(*pair);
        ReportParameterDifferences(*pair);
    }
}

void TListPair_ChannelClasses::ReportObjectDifferences(TMatchedPair& Pair) {
    ReportIfNamesDiffer(*this, Pair, eDifferenceReport_ChannelClassName);
}

// ---- rooms

double TListPair_Rooms::MatchScore(TConnective* Target, TConnective* Reference) {
    auto* t = static_cast<TRoom*>(Target);
    auto* r = static_cast<TRoom*>(Reference);
    // The parts add up: name and layer alike with another scope give 0.9 + 0.1 = 1.0, all three
    // alike give 1.9, and the layer alone gives 0.1. A score is therefore not bounded by 1.
    double score = 0;
    if (SameText(t->RoomName, r->RoomName)) score += 0.9;
    if (SameText(t->Scope1Expression, r->Scope1Expression)) score += 0.9;
    if (t->Layer == r->Layer) score += 0.1;
    return score;
}

void TListPair_Rooms::ReportObjectDifferences(TMatchedPair& Pair) {
    auto* r = static_cast<TRoom*>(Pair.ReferenceObject);
    auto* t = static_cast<TRoom*>(Pair.TargetObject);
    // The layer helps to choose the match but is not tested here, so rooms that differ in layer
    // alone give no report.
    if (!SameText(r->RoomName, t->RoomName) || !SameText(r->Scope1Expression, t->Scope1Expression))
        ReportChanged(*this, eDifferenceReport_Room, r, t);
}

// ---- rules

TListPair_Rules::TListPair_Rules(TListPairComparator* AComparator, TConnectiveList* AReference,
                                 TConnectiveList* ATarget)
    : TListPair(AComparator, nullptr, nullptr) {
    // The base is given no lists, because it is to work on sorted copies built here. The copies
    // hold the same rule objects as the sources.
    const auto own = [](TConnectiveList* Source) {
        auto list = std::make_unique<TConnectiveList>(Source ? Source->OwnerDocument : nullptr, CompareRules,
                                                      1, 50, 10);
        // A missing source still gives a list, only an empty one, so the base's list pointers set
        // below are not null.
        if (!Source) return list;
        std::vector<TAbstractObject*> rules;
        Source->CopyToList(rules);
        // Nulls are dropped before the sort, so CompareRules is handed real rules only.
        std::erase(rules, nullptr);
        // Stable, so rules that compare equal keep the order of the source list. The list is built
        // with the same CompareRules, and appending keeps to its order only because the sort came
        // first.
        std::stable_sort(rules.begin(), rules.end(),
                         [](TAbstractObject* A, TAbstractObject* B) { return CompareRules(A, B) < 0; });
        for (TAbstractObject* rule : rules)
            list->Append(rule);
        return list;
    };
    FOwnTargets = own(ATarget);
    FOwnReferences = own(AReference);
    // The base sees the copies through plain pointers; ownership stays with the two members.
    FTargetObjects = FOwnTargets.get();
    FReferenceObjects = FOwnReferences.get();
}

TListPair_Rules::~TListPair_Rules() {
    // Done here because the two own lists are destroyed before the base's destructor runs, while
    // the base's pointers still refer to them.
    ClearResults();
}

// Any single difference makes the match imperfect. ReportObjectDifferences uses the same test, so
// a pair found by the perfect pass gives no rule report.
bool TListPair_Rules::IsPerfectMatch(TConnective* Target, TConnective* Reference) {
    auto* t = static_cast<TLogicalRule*>(Target);
    auto* r = static_cast<TLogicalRule*>(Reference);
    return t->RuleKind == r->RuleKind && SameText(t->UniqueId, r->UniqueId) &&
           SameText(t->Description, r->Description) && SameText(t->Attributes, r->Attributes) &&
           SameText(t->Scope1Expression, r->Scope1Expression) &&
           SameText(t->Scope2Expression, r->Scope2Expression);
}

double TListPair_Rules::MatchScore(TConnective* Target, TConnective* Reference) {
    return SameText(static_cast<TLogicalRule*>(Target)->UniqueId,
                    static_cast<TLogicalRule*>(Reference)->UniqueId)
               ? 0.8
               : 0;
}

// The flag is written after the base's pass has finished, on the pairs recorded at exactly 100.
void TListPair_Rules::FindPerfectMatches() {
    TListPair::FindPerfectMatches();
    for (const auto& pair : FPairs)
        if (pair->Percentage == 100.0) DefineByLogicalDocument(*pair);
}

void TListPair_Rules::FindPartialMatches() {
    // The pairs already there were handled by the perfect pass; remembering their number limits
    // the loop to the ones this pass appends.
    const size_t before = FPairs.size();
    TListPair::FindPartialMatches();
    for (size_t i = before; i < FPairs.size(); ++i)
        if (FPairs[i]->Percentage < 100.0) DefineByLogicalDocument(*FPairs[i]);
}

void TListPair_Rules::DefineByLogicalDocument(TMatchedPair& Pair) {
    // The target's rule is preferred, and the reference's is taken only when the target has no
    // editor handle. With neither there is nothing in the editor to mark.
    TConnective* rule = Pair.TargetObject->PCBObjectHandle      ? Pair.TargetObject
                        : Pair.ReferenceObject->PCBObjectHandle ? Pair.ReferenceObject
                                                                : nullptr;
    if (!rule || !rule->OwnerDocument) return;
    const InterfacePtr<IServerDocument> document = rule->OwnerDocument->GetServerDocument();
    if (!document) return;
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    if (!server) return;
    InterfacePtr<IPCB_Rule> editorRule;
    // The handle goes through a 32-bit unsigned value before it is widened, so one with its top
    // bit set is not sign-extended: 0x80000000 stays that value in a 64-bit pointer instead of
    // gaining leading F digits.
    if (!Supports(server->ObjectSupports(reinterpret_cast<void*>(uintptr_t(uint32_t(rule->PCBObjectHandle))),
                                         IPCB_Rule::IID),
                  editorRule) ||
        editorRule->GetState_DefinedByLogicalDocument())
        return;
    // Reached only when the flag is not yet set in the editor, so comparing again does not mark
    // the document as modified a second time. The model's rule and the editor's rule are then set
    // together to stay in step.
    document->SetModified(-1);
    static_cast<TLogicalRule*>(rule)->DefinedByLogicalDocument = true;
    editorRule->SetState_DefinedByLogicalDocument(true);
}

void TListPair_Rules::ReportObjectDifferences(TMatchedPair& Pair) {
    // One report covers the whole rule, however many of its fields differ. This is the usual
    // outcome for a pair matched by unique id alone.
    if (!IsPerfectMatch(Pair.TargetObject, Pair.ReferenceObject))
        ReportChanged(*this, eDifferenceReport_Rule, Pair.ReferenceObject, Pair.TargetObject);
}

} // namespace atlasdesk
