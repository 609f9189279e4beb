/*
 * Pairs the nets of two documents by the match keys of their pins and reports the pairs whose
 * names differ. The constructor gives schematic pins pad designators when the target is a PCB;
 * BeginCompare then caches each net's pins and indexes them by upper-case key. The perfect and
 * partial passes narrow their scan through ReferenceCandidates, and MatchByName tries the nets
 * still unmarked. The component match must have set the keys before BeginCompare, as the index is
 * a snapshot of them. Marks on pins are scratch state that IsPerfectMatch and MarkMatchingMembers
 * clear before use.
 */
#include "atlasdesk/comparator/NetListPairs.h"

#include <algorithm>

#include <QRegularExpression>

#include "atlasdesk/comparator/ListPairReports.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/TextCompare.h"

namespace atlasdesk {

namespace {

// The cast is unchecked, so both lists must hold only nets; a null entry stays null and the
// callers skip it.
TNet* NetAt(const TConnectiveList& List, int32_t Index) {
    return static_cast<TNet*>(List.GetItem(Index));
}

QString FullName(TConnective* Net) {
    return Net ? static_cast<TNet*>(Net)->GetFullNetName() : QString();
}

// A name KiCad gives a net of several pins after one of them ("Net-(R1-Pad2)"), on a net that
// holds that pin.
bool IsKicadPinNameOfItsNet(TConnective* Net) {
    static const QRegularExpression automatic(QStringLiteral(R"re(^Net-\((.+)-Pad([^)]+)\)$)re"));
    const QRegularExpressionMatch m = automatic.match(FullName(Net));
    // A null net has an empty name and so leaves here, before the cast below dereferences it.
    if (!m.hasMatch()) return false;
    // "Net-(R1-Pad2)" captures "R1" and "2" and gives "R1-2", which must equal a pin's full name
    // exactly, case included.
    const QString pin = m.captured(1) + u'-' + m.captured(2);
    const auto& items = static_cast<TNet*>(Net)->AllNetItems;
    return std::any_of(items.begin(), items.end(), [&pin](const TNetItem* Item) {
        return Item->ObjectId == eIdPin && Item->GetFullPinName() == pin;
    });
}

} // namespace

TListPair_Nets::TListPair_Nets(TListPairComparator* AComparator, TConnectiveList* AReferenceNets,
                               TConnectiveList* ATargetNets)
    : TListPair(AComparator, AReferenceNets, ATargetNets) {
    FOption = FindComparisonOptionOf(ReferenceDocument(), eIdNet);
    TSourceDocument* target = TargetDocument();
    if (!target || target->ObjectId != eIdDocumentPCB || !FReferenceObjects) return;
    // A schematic pin is compared by the first pad its footprint model maps it to, so that
    // "A1" meets pad "1" of the matched component.
    for (int32_t i = 0; i < FReferenceObjects->GetCount(); ++i) {
        TNet* net = NetAt(*FReferenceObjects, i);
        if (!net) continue;
        for (TNetItem* pin : net->GetPins()) {
            // Pins without a part or a PCBLIB model keep their own designator, as there is no
            // footprint to map them to.
            if (!pin->Part || !pin->Part->GetCurrentImplementation(QStringLiteral("PCBLIB"))) continue;
            const QString pad = GetPinPortName(*pin, QStringLiteral("PCBLIB"), 0);
            if (pad.isEmpty() || pad == pin->Id) continue;
            SetComparisonPinDesignator(pin, pad);
            // Serial ids are kept instead of pointers because the pins may be gone when the
            // destructor withdraws the designators.
            FRenamedPins.push_back(pin->SerialId());
        }
    }
}

TListPair_Nets::~TListPair_Nets() {
    ForgetComparisonPinDesignators(FRenamedPins);
    FreePinIndex();
}

// Builds a net's pin list once and keeps it, since GetPins makes a new one on every call. The
// returned reference survives later insertions into the map, so lists of two nets can be used
// together, but FreePinIndex ends its life.
const std::vector<TConnective*>& TListPair_Nets::PinsOf(TConnective* Net) {
    auto found = FPins.find(Net);
    if (found != FPins.end()) return found->second;
    std::vector<TConnective*> pins;
    for (TNetItem* pin : static_cast<TNet*>(Net)->GetPins())
        pins.push_back(pin);
    return FPins.emplace(Net, std::move(pins)).first->second;
}

std::vector<TConnective*> TListPair_Nets::MembersOf(TConnective* Object) {
    return Object ? PinsOf(Object) : std::vector<TConnective*>();
}

void TListPair_Nets::BuildPinIndex(const TConnectiveList& Nets, bool Reference) {
    for (int32_t i = 0; i < Nets.GetCount(); ++i) {
        TNet* net = NetAt(Nets, i);
        if (!net) continue;
        const std::vector<TConnective*>& pins = PinsOf(net);
        // Only the reference side needs list positions, because candidates are returned as
        // reference indexes. This also lets ReferenceCandidates tell the two sides apart in
        // FPinsByKey, which mixes them.
        if (Reference) {
            FReferenceIndex.emplace(net, i);
            if (pins.empty()) FPinlessReferences.push_back(i);
        }
        for (TConnective* pin : pins) {
            const QString key = PinMatchKey(pin).toUpper();
            // Pins without a key stay out, so an empty key finds nothing in the index.
            if (!key.isEmpty()) FPinsByKey[key].push_back({net, pin});
        }
    }
}

void TListPair_Nets::FreePinIndex() {
    FPinsByKey.clear();
    FPins.clear();
    FReferenceIndex.clear();
    FPinlessReferences.clear();
    FIndexed = false;
}

void TListPair_Nets::BeginCompare() {
    TListPair::BeginCompare();
    for (TSourceDocument* document : {TargetDocument(), ReferenceDocument()})
        if (document) document->BuildNetNameIndex(true);
    // The keys are those of the component match that ran before.
    FreePinIndex();
    // The old index and pin cache must be gone by now: PinsOf would otherwise return lists cached
    // earlier, and a second run would add every pin to its key twice.
    BuildPinIndex(*FTargetObjects, false);
    BuildPinIndex(*FReferenceObjects, true);
    FIndexed = true;
}

void TListPair_Nets::EndCompare() {
    TListPair::EndCompare();
    // A comparator frees the documents' indexes after its whole run; alone, the pair does.
    if (!FComparator)
        for (TSourceDocument* document : {TargetDocument(), ReferenceDocument()})
            if (document) document->FreeNetNameIndex();
}

// Several nets can share a key, so the entries are filtered by net; of several pins of one net
// with that key, the first in pin order is returned.
TConnective* TListPair_Nets::FindPinByMatchKey(TConnective* Net, const QString& Key) const {
    if (!Net || Key.isEmpty()) return nullptr;
    const auto found = FPinsByKey.find(Key.toUpper());
    if (found == FPinsByKey.end()) return nullptr;
    for (const TKeyedPin& entry : found->second)
        if (entry.Net == Net) return entry.Pin;
    return nullptr;
}

bool TListPair_Nets::MembersMatch(TConnective* A, TConnective* B) {
    if (!A || !B) return false;
    const QString key = PinMatchKey(A);
    // Two pins without keys do not match, although their keys are equal.
    return !key.isEmpty() && SameText(key, PinMatchKey(B));
}

// Goes on after a pin without a partner so that the remaining pairs still get their marks. Pins of
// A with the same key all find the same first pin of B, so repeated keys do not make the result
// false.
bool TListPair_Nets::MarkPartners(TConnective* A, TConnective* B) {
    bool all = true;
    for (TConnective* p : PinsOf(A)) {
        if (IsMarked(p)) continue;
        TConnective* q = FindPinByMatchKey(B, PinMatchKey(p));
        if (!q) {
            all = false;
            continue;
        }
        Mark(p);
        Mark(q);
    }
    return all;
}

bool TListPair_Nets::IsPerfectMatch(TConnective* Target, TConnective* Reference) {
    UnmarkMembers(Target);
    UnmarkMembers(Reference);
    // Both directions are needed: if Target has keys K1 and K2 and Reference has K1, K2 and K3,
    // the first call succeeds and only the second finds K3 alone. Marks left from before would
    // make pins pass as partnered, hence the clearing first. Two nets without pins match
    // perfectly.
    const bool perfect = MarkPartners(Target, Reference) && MarkPartners(Reference, Target);
    UnmarkMembers(Target);
    UnmarkMembers(Reference);
    return perfect;
}

// Unlike IsPerfectMatch, leaves the marks set: they are the result, and a pin still unmarked has
// no partner.
void TListPair_Nets::MarkMatchingMembers(TConnective* A, TConnective* B) {
    UnmarkMembers(A);
    UnmarkMembers(B);
    MarkPartners(A, B);
    MarkPartners(B, A);
}

int32_t TListPair_Nets::CountMatchingMembers(TConnective* A, TConnective* B) {
    // Every pair of pins with one key counts: the product of the two counts per key.
    std::unordered_map<QString, int32_t> keysOfB;
    for (TConnective* q : PinsOf(B))
        if (const QString key = PinMatchKey(q).toUpper(); !key.isEmpty()) ++keysOfB[key];
    int32_t count = 0;
    // With two pins of one key in A and three in B the count is 2 * 3 = 6, more than either net
    // has pins.
    for (TConnective* p : PinsOf(A))
        if (const QString key = PinMatchKey(p).toUpper(); !key.isEmpty())
            if (const auto found = keysOfB.find(key); found != keysOfB.end()) count += found->second;
    return count;
}

bool TListPair_Nets::ReferenceCandidates(TConnective* Target, std::vector<int32_t>& Indexes) {
    if (!FIndexed) return false;
    Indexes.clear();
    const std::vector<TConnective*>& pins = PinsOf(Target);
    // Only two nets without pins can match each other (perfectly; they score 0).
    if (pins.empty()) {
        Indexes = FPinlessReferences;
        return true;
    }
    for (TConnective* pin : pins) {
        const auto found = FPinsByKey.find(PinMatchKey(pin).toUpper());
        if (found == FPinsByKey.end()) continue;
        // Target nets' entries are not in FReferenceIndex and drop out here.
        for (const TKeyedPin& entry : found->second)
            if (const auto index = FReferenceIndex.find(entry.Net); index != FReferenceIndex.end())
                Indexes.push_back(index->second);
    }
    // A net sharing several keys is found once per pin: 5, 5, 2 becomes 2, 5, the ascending order
    // without repeats that the passes expect.
    std::sort(Indexes.begin(), Indexes.end());
    Indexes.erase(std::unique(Indexes.begin(), Indexes.end()), Indexes.end());
    return true;
}

QString TListPair_Nets::MatchName(TConnective* Object) {
    return FullName(Object);
}

void TListPair_Nets::MatchByName() {
    const auto pairByName = [this](TConnectiveList& Unmatched, TSourceDocument* Other, bool TargetSide) {
        if (!Other) return;
        for (int32_t i = 0; i < Unmatched.GetCount(); ++i) {
            auto* net = static_cast<TConnective*>(Unmatched.GetItem(i));
            if (!net || IsMarked(net)) continue;
            TConnective* other = Other->FindNetByName(FullName(net));
            // Passes over a name with no net on the other side, and a net already matched or
            // excluded.
            if (!Available(other)) continue;
            if (TargetSide)
                AddMatch(other, net, 0.25);
            else
                AddMatch(net, other, 0.25);
        }
    };
    CollectUnmatchedTargets();
    pairByName(FUnmatchedTargets, ReferenceDocument(), true);
    // Collected only after the target side is paired, so that the marks from that pass are already
    // set.
    CollectUnmatchedReferences();
    pairByName(FUnmatchedReferences, TargetDocument(), false);
}

// Both names must be automatic to be passed over: "Net-(R1-Pad2)" against "Net-(C4-Pad1)" is
// silent when each net holds its pin, while "GND" against either is reported.
void TListPair_Nets::ReportObjectDifferences(TMatchedPair& Pair) {
    // KiCad keeps the pin it named a net after while pins join the net, so a board may name a
    // net after another of its pins than a fresh reading of the sheets does: both are KiCad's
    // names of one net, and its update renames neither.
    if (IsKicadPinNameOfItsNet(Pair.ReferenceObject) && IsKicadPinNameOfItsNet(Pair.TargetObject)) return;
    if (!SameText(FullName(Pair.ReferenceObject), FullName(Pair.TargetObject)))
        ReportChanged(*this, eDifferenceReport_NetName, Pair.ReferenceObject, Pair.TargetObject);
}

} // namespace atlasdesk
