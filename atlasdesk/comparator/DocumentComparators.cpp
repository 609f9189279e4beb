/*
 * Sets up the list pairs that match the objects of document 1, the reference, with those of
 * document 2, the target, and runs them in the ways the comparators need. The logical constructor
 * adds one pair for each row of the list-pair table, and FByKind keeps pointers into the owned
 * FListPairs so that a comparator can pick out the component or net pair. A Compare then runs the
 * whole list, or just the component pair, or components followed by nets. Pair order matters,
 * because later pairs use the pin match keys that earlier ones set. Scope objects end a component
 * comparison and free the documents' lookup indexes on early returns too.
 */
#include "atlasdesk/comparator/DocumentComparators.h"

#include "atlasdesk/comparator/Comparators.h"
#include "atlasdesk/comparator/ComponentLinkData.h"
#include "atlasdesk/comparator/ComponentListPair.h"
#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/Form_ComponentMatches.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// The lookup indexes live from the list pairs' BeginCompare to the end of a comparison,
// on every road out of it.
class TIndexesFreed {
public:
    explicit TIndexesFreed(const TDocumentComparator_Abstract& Comparator)
        : FComparator(Comparator) {}
    // Either document may be null. Declare this guard before a TComponentCompare: locals are
    // destroyed in reverse, so the comparison then ends while the indexes still exist.
    ~TIndexesFreed() {
        for (TSourceDocument* document : {FComparator.GetDocument1(), FComparator.GetDocument2()})
            if (document) document->FreeIndexes();
    }

private:
    const TDocumentComparator_Abstract& FComparator;
};

// A new comparison replaces the differences an earlier one listed; the compile's messages
// stay, since a comparison is made of what it compiled.
void ClearEarlierComparisons() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (!messages) return;
    // The indexes are gathered before anything is cleared, so the loop above never walks a list
    // that is shrinking under it. Messages from other sources are left alone.
    std::vector<int32_t> earlier;
    for (int32_t i = 0; i < messages->MessagesCount(); ++i)
        if (const InterfacePtr<IMessageItem> item = messages->Messages(i);
            item && item->GetSource() == QLatin1String("Comparator"))
            earlier.push_back(item->GetMsgIndex());
    if (earlier.empty()) return;
    messages->BeginUpdate();
    for (const int32_t index : earlier)
        messages->ClearMessageByIndex(index);
    messages->EndUpdate();
}

// Copies the pointers in list order, so the caller can edit the result without touching the list.
// The cast is unchecked: the list must hold nothing but T.
template <class T> std::vector<T*> PartsOf(TConnectiveList& List) {
    std::vector<T*> parts;
    parts.reserve(size_t(List.GetCount()));
    for (int32_t i = 0; i < List.GetCount(); ++i)
        parts.push_back(static_cast<T*>(List.GetItem(i)));
    return parts;
}

std::vector<TComponentLink> PairsOf(TListPair& Components) {
    std::vector<TComponentLink> pairs;
    pairs.reserve(Components.Pairs().size());
    // The reference part goes first and the target part second; UpdateComponentLinks is later
    // given these links for document 2.
    for (const auto& pair : Components.Pairs())
        pairs.push_back(
            {static_cast<TPart*>(pair->ReferenceObject), static_cast<TPart*>(pair->TargetObject)});
    return pairs;
}

// The ends of one comparison of the component list pair.
class TComponentCompare {
public:
    explicit TComponentCompare(TListPair_Components& Pair)
        : FPair(Pair) {
        FPair.BeginCompare();
    }
    ~TComponentCompare() { FPair.EndCompare(); }

private:
    TListPair_Components& FPair;
};

} // namespace

// ---- the abstract comparator

TDocumentComparator_Abstract::TDocumentComparator_Abstract(TDifferenceManager& Manager)
    : FManager(Manager) {}

TDocumentComparator_Abstract::~TDocumentComparator_Abstract() {
    FreeListPairs();
}

// Works in two passes: results are cleared while every pair still exists, then the pairs are
// destroyed from the back. Pairs added as A, B, C go as C, B, A.
void TDocumentComparator_Abstract::FreeListPairs() {
    for (const auto& pair : FListPairs)
        pair->ClearResults();
    // Later pairs read what earlier ones gave the pins (their match keys): they go first.
    while (!FListPairs.empty())
        FListPairs.pop_back();
}

TSourceDocument* TDocumentComparator_Abstract::GetDocument1() const {
    return FManager.Document1();
}

TSourceDocument* TDocumentComparator_Abstract::GetDocument2() const {
    return FManager.Document2();
}

// Takes ownership. The returned reference stays good when the list grows, since only the owning
// pointers move; FByKind relies on this.
TListPair& TDocumentComparator_Abstract::Add(std::unique_ptr<TListPair> Pair) {
    FListPairs.push_back(std::move(Pair));
    return *FListPairs.back();
}

void TDocumentComparator_Abstract::BuildIndexes() {
    for (TSourceDocument* document : {GetDocument1(), GetDocument2()})
        if (document) document->BuildComponentIndexes();
}

void TDocumentComparator_Abstract::FreeIndexes() {
    for (TSourceDocument* document : {GetDocument1(), GetDocument2()})
        if (document) document->FreeIndexes();
}

// Runs the pairs in the order they were added and stops at the first that answers false, so the
// later ones do not run. Earlier messages are cleared first, before the new run can add its own.
// An empty list answers true.
bool TDocumentComparator_Abstract::CommonRun() {
    THourGlass hourGlass;
    TIndexesFreed indexes(*this);
    ClearEarlierComparisons();
    for (const auto& pair : FListPairs)
        if (!pair->Run()) return false;
    return true;
}

// ---- the logical comparators

TDocumentComparator_Logical::TDocumentComparator_Logical(TDifferenceManager& Manager)
    : TDocumentComparator_Abstract(Manager) {
    TSourceDocument* reference = GetDocument1();
    TSourceDocument* target = GetDocument2();
    // Without both documents no pair is added here, which is why the Compare methods that need a
    // certain pair test for it first.
    if (!reference || !target) return;
    static_assert(std::tuple_size_v<decltype(FByKind)> == cLogicalListPairCount);
    // A KiCad board has neither component classes, channel classes nor rooms, and its net
    // classes are the project's settings, which its sheets share: either side's ones would be
    // differences no change order could resolve.
    const auto held = [&](TLogicalListPair Kind) {
        // One KiCad side is enough to drop the four kinds. Rooms against a KiCad target gives
        // false on both halves, so not held; Components passes on the first half whatever the
        // documents are.
        return !(Kind == eLogicalListPair_ComponentClasses || Kind == eLogicalListPair_Rooms ||
                 Kind == eLogicalListPair_NetClasses || Kind == eLogicalListPair_ChannelClasses) ||
               !(IsKicadBoard(reference) || IsKicadBoard(target));
    };
    // A kind that is not held still gets its pair, with this one list as both reference and
    // target. Every row thus fills its FByKind slot and the table's run order is kept.
    FNotHeld = std::make_unique<TConnectiveList>(target);
    for (const TLogicalListPairKind& kind : LogicalListPairKinds())
        FByKind[size_t(kind.Kind)] =
            held(kind.Kind) ? &Add(kind.Create(this, &(reference->*kind.List), &(target->*kind.List)))
                            : &Add(kind.Create(this, FNotHeld.get(), FNotHeld.get()));
}

TListPair_Components* TDocumentComparator_Logical::Components() const {
    // The unchecked cast relies on the table's component row creating a TListPair_Components.
    return static_cast<TListPair_Components*>(FByKind[eLogicalListPair_Components]);
}

TListPair* TDocumentComparator_Logical::Nets() const {
    return FByKind[eLogicalListPair_Nets];
}

bool TDocumentComparator_Synchronizer::Compare() {
    return CommonRun();
}

bool TDocumentComparator_ComponentSynchronizer::Compare() {
    if (!Components()) return false;
    TIndexesFreed indexes(*this);
    TListPair_Components& components = *Components();
    TComponentCompare compare(components);
    {
        // The inner scope ends the hourglass before the link editor opens.
        THourGlass hourGlass;
        BuildIndexes();
        components.MatchAndCollect(eComponentMatch_UniqueId);
    }
    // The editor works on these copies, so the pair's own results stay as matched. If it answers
    // false, the method returns before any link is written.
    std::vector<TPart*> unmatchedReferences = PartsOf<TPart>(components.UnmatchedReferenceObjects());
    std::vector<TPart*> unmatchedTargets = PartsOf<TPart>(components.UnmatchedTargetObjects());
    std::vector<TComponentLink> pairs = PairsOf(components);
    if (!EditComponentLinkLists(unmatchedReferences, unmatchedTargets, pairs, GetDocument1(), GetDocument2()))
        return false;
    // A failure to write is said and answered as such; the board is shown either way.
    const bool updated = UpdateComponentLinks(*GetDocument2(), pairs, unmatchedTargets);
    GetDocument2()->ShowInEditor();
    return updated;
}

bool TDocumentComparator_ComponentLinker::Compare() {
    if (!Components()) return false;
    THourGlass hourGlass;
    TIndexesFreed indexes(*this);
    BuildIndexes();
    TListPair_Components& components = *Components();
    TComponentCompare compare(components);
    // True means that the pair was run, not that all components matched; the outcome is read
    // afterwards through the three methods below.
    components.Run();
    return true;
}

std::vector<TComponentLink> TDocumentComparator_ComponentLinker::ComponentPairs() const {
    return Components() ? PairsOf(*Components()) : std::vector<TComponentLink>();
}

std::vector<TPart*> TDocumentComparator_ComponentLinker::UnmatchedReferences() const {
    return Components() ? PartsOf<TPart>(Components()->UnmatchedReferenceObjects()) : std::vector<TPart*>();
}

std::vector<TPart*> TDocumentComparator_ComponentLinker::UnmatchedTargets() const {
    return Components() ? PartsOf<TPart>(Components()->UnmatchedTargetObjects()) : std::vector<TPart*>();
}

TDocumentComparator_NetSynchronizer::TDocumentComparator_NetSynchronizer(TDifferenceManager& Manager,
                                                                         uint8_t AMode)
    : TDocumentComparator_Logical(Manager)
    , FMode(AMode) {}

bool TDocumentComparator_NetSynchronizer::Compare() {
    if (!Components() || !Nets()) return false;
    TIndexesFreed indexes(*this);
    TListPair_Components& components = *Components();
    {
        // Components are matched first because the net pair depends on the pin match keys assigned
        // here. The scope ends this comparison before the nets run.
        TComponentCompare compare(components);
        components.MatchAndCollect(eComponentMatch_UniqueIdThenDesignator);
        components.AssignPinMatchKeys();
    }
    const bool unmatched = components.UnmatchedReferenceObjects().GetCount() > 0 ||
                           components.UnmatchedTargetObjects().GetCount() > 0;
    // Only mode 2 asks; the other modes go on with unmatched components.
    if (unmatched && FMode == 2 && !ConfirmNoYes(QStringLiteral("Unmatched components exist.  Continue?")))
        return false;
    // Mode 0 is silent, and a comparison that was already silent stays so in the other modes.
    TSilentComparisonScope silent(FMode == 0 || SilentComparison);
    if (!Nets()->Run()) return false;
    // The target document is the one to change.
    for (int32_t i = 0; i < FManager.Count(); ++i)
        FManager.Difference(i)->Decision = eDifferenceDecision_UpdateDocument2;
    // With differences, modes 1 and 2 answer what the change order returns, while mode 0 leaves
    // the decided differences in the manager and answers true. With none, the answer is false, and
    // mode 2 also says so to the user.
    const bool found = FManager.Count() > 0;
    if (found && (FMode == 1 || FMode == 2)) return FManager.CreateAndExecuteECO(FMode == 1);
    if (!found && FMode == 2) {
        ShowInfo(QStringLiteral("No changes required."), QStringLiteral("Information"));
        return false;
    }
    return found;
}

} // namespace atlasdesk
