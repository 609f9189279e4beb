#include "atlasdesk/comparator/PhysicalListPairs.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include <QHashFunctions>

#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/HashedObjects.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ExternalObjects.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/TextCompare.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/schematic/Rt_SchematicTypes.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

namespace {

TExternalObject* ExternalOf(TAbstractObject* Object) {
    // Only an external object has that id: the common case without walking the classes.
    if (Object && Object->ObjectId == eIdExternalObject) return static_cast<TExternalObject*>(Object);
    return Object && Object->InheritsFrom(TExternalObject::StaticClass())
               ? static_cast<TExternalObject*>(Object)
               : nullptr;
}

InterfacePtr<ISch_GraphicalObject> SchGraphicalOf(const TConnective* Object) {
    InterfacePtr<ISch_GraphicalObject> graphical;
    if (Object && Object->SCHObjectHandle) Supports(Object->SCHObjectHandle.Get(), graphical);
    return graphical;
}

// Reads a document with the reader into a list of the document.
template <class Reader>
void ReadInto(TSourceDocument* Document, TConnectiveList& Read, TPhysicalObjectStore& Store) {
    if (Document) Reader(Document).Read(Read, Store);
}

// The list's objects in its order, read block by block: a walk by index would look up
// each place anew.
std::vector<TConnective*> ObjectsOf(const TConnectiveList& List) {
    std::vector<TAbstractObject*> objects;
    List.CopyToList(objects);
    std::vector<TConnective*> connectives;
    connectives.reserve(objects.size());
    for (TAbstractObject* object : objects)
        connectives.push_back(static_cast<TConnective*>(object));
    return connectives;
}

// The stand-in of a block that moved: grouped objects and no editor object of its own.
bool IsBlock(TAbstractObject* Object) {
    TExternalObject* external = ExternalOf(Object);
    return external && !external->SCHObjectHandle && external->GroupedObjectCount() > 0;
}

} // namespace

int32_t PhysicalHashOf(TConnective* Object) {
    if (TExternalObject* external = ExternalOf(Object)) return external->Hash;
    if (Object && Object->InheritsFrom(THashedObject::StaticClass()))
        return static_cast<THashedObject*>(Object)->Total;
    return 0;
}

// ---------------------------------------------------------------- the common base

TListPair_PhysicalObjects::~TListPair_PhysicalObjects() {
    // The pairs refer to the lists' objects: free them while the lists are there.
    ClearResults();
}

void TListPair_PhysicalObjects::BeginCompare() {
    TListPair::BeginCompare();
    FDiff = std::make_unique<TDiff>();
}

void TListPair_PhysicalObjects::EndCompare() {
    FDiff.reset();
    TListPair::EndCompare();
}

bool TListPair_PhysicalObjects::IsPerfectMatch(TConnective* Target, TConnective* Reference) {
    return PhysicalHashOf(Target) == PhysicalHashOf(Reference);
}

void TListPair_PhysicalObjects::FindPerfectMatches() {
    const std::vector<TConnective*> referenceObjects = ObjectsOf(*FReferenceObjects);
    const std::vector<TConnective*> targetObjects = ObjectsOf(*FTargetObjects);
    const int32_t references = int32_t(referenceObjects.size()), targets = int32_t(targetObjects.size());
    if (references == 0 || targets == 0) return;
    std::vector<int32_t> referenceHashes(static_cast<size_t>(references)),
        targetHashes(static_cast<size_t>(targets));
    for (int32_t i = 0; i < references; ++i)
        referenceHashes[size_t(i)] = PhysicalHashOf(referenceObjects[size_t(i)]);
    for (int32_t i = 0; i < targets; ++i)
        targetHashes[size_t(i)] = PhysicalHashOf(targetObjects[size_t(i)]);
    // A run of its own when the pair is used outside BeginCompare .. EndCompare.
    TDiff local;
    TDiff& diff = FDiff ? *FDiff : local;
    // Objects read in hash order (a board's) pair up in one merge pass, which looks once for a
    // cancel; others are matched by the sequence difference of their hashes in the order read.
    if (std::is_sorted(referenceHashes.begin(), referenceHashes.end()) &&
        std::is_sorted(targetHashes.begin(), targetHashes.end())) {
        if (diff.ProcessMessages) diff.ProcessMessages();
        if (diff.Cancelled) return;
        ClearResults();
        for (const auto& [r, t] :
             SortedSequenceMatches(referenceHashes.data(), targetHashes.data(), references, targets))
            AddMatch(referenceObjects[size_t(r)], targetObjects[size_t(t)], 100.0);
        return;
    }
    if (!diff.Execute(referenceHashes.data(), targetHashes.data(), references, targets)) return;

    ClearResults();
    int32_t r = 0, t = 0;
    const auto pairUpTo = [&](int32_t ReferenceEnd) {
        for (; r < ReferenceEnd && r < references && t < targets; ++r, ++t)
            AddMatch(referenceObjects[size_t(r)], targetObjects[size_t(t)], 100.0);
    };
    for (const TDiffChange& change : diff.Changes()) {
        pairUpTo(change.X);
        switch (change.Kind) {
        case eDiffAdd:
            r = change.X;
            t = change.Y + change.Range;
            break;
        case eDiffDelete:
            r = change.X + change.Range;
            break;
        default:
            r = change.X + change.Range;
            t = change.Y + change.Range;
            break;
        }
    }
    pairUpTo(references);
}

void TListPair_PhysicalObjects::ReportPairDifferences() {
    for (const auto& pair : FPairs)
        ReportObjectDifferences(*pair);
}

namespace {

// Folded once: equal ignoring case is then a plain comparison.
QString FoldedName(TConnective* Object) {
    return ComparisonName(Object).toCaseFolded();
}

struct TCandidate {
    double Score;
    int32_t Reference;
};

// One open target's scored references: by score, then index, for its first best; those of
// an equal name by score, then index backwards, for its last best of an equal name. Taken
// references are skipped as they come up, so each list is walked once.
struct TTargetCandidates {
    std::vector<TCandidate> ByScore, EqualNames;
    size_t First = 0, LastEqual = 0;

    bool Best(const std::vector<bool>& Taken, double& Score, int32_t& Reference, bool& Equal) {
        while (First < ByScore.size() && Taken[size_t(ByScore[First].Reference)])
            ++First;
        if (First == ByScore.size()) return false;
        while (LastEqual < EqualNames.size() && Taken[size_t(EqualNames[LastEqual].Reference)])
            ++LastEqual;
        Score = ByScore[First].Score;
        Equal = LastEqual < EqualNames.size() && EqualNames[LastEqual].Score == Score;
        Reference = Equal ? EqualNames[LastEqual].Reference : ByScore[First].Reference;
        return true;
    }
};

// Every open target scored once against the open references of its candidate key.
class TScoredPartnerSearch : public TListPair_PhysicalObjects::TPartnerSearch {
public:
    explicit TScoredPartnerSearch(std::vector<TTargetCandidates> ACandidates)
        : FCandidates(std::move(ACandidates)) {}
    bool Best(size_t Slot, const std::vector<bool>& Taken, double& Score, int32_t& Reference,
              bool& Equal) override {
        return FCandidates[Slot].Best(Taken, Score, Reference, Equal);
    }

private:
    std::vector<TTargetCandidates> FCandidates;
};

} // namespace

std::unique_ptr<TListPair_PhysicalObjects::TPartnerSearch>
TListPair_PhysicalObjects::MakePartnerSearch(const std::vector<int32_t>& Targets,
                                             const std::vector<int32_t>& References, double Threshold) {
    std::map<int32_t, std::vector<int32_t>> byKey;
    std::vector<QString> names(static_cast<size_t>(FReferenceObjects->GetCount()));
    for (const int32_t i : References) {
        byKey[CandidateKey(ReferenceAt(i))].push_back(i);
        names[size_t(i)] = FoldedName(ReferenceAt(i));
    }
    std::vector<TTargetCandidates> candidates(Targets.size());
    for (size_t slot = 0; slot < Targets.size(); ++slot) {
        TConnective* t = TargetAt(Targets[slot]);
        const auto group = byKey.find(CandidateKey(t));
        if (group == byKey.end()) continue;
        const QString name = FoldedName(t);
        TTargetCandidates& c = candidates[slot];
        for (const int32_t k : group->second) {
            const double score = MatchScore(t, ReferenceAt(k));
            if (score < Threshold) continue;
            c.ByScore.push_back({score, k});
            if (name == names[size_t(k)]) c.EqualNames.push_back({score, k});
        }
        std::stable_sort(c.ByScore.begin(), c.ByScore.end(),
                         [](const TCandidate& A, const TCandidate& B) { return A.Score > B.Score; });
        std::sort(c.EqualNames.begin(), c.EqualNames.end(), [](const TCandidate& A, const TCandidate& B) {
            return A.Score != B.Score ? A.Score > B.Score : A.Reference > B.Reference;
        });
    }
    return std::make_unique<TScoredPartnerSearch>(std::move(candidates));
}

void TListPair_PhysicalObjects::FindPartialMatches() {
    const double threshold = FOption ? FOption->MinPercent / 100.0 : 0.2;
    std::vector<int32_t> references, open;
    const std::vector<TConnective*> referenceObjects = ObjectsOf(*FReferenceObjects);
    for (size_t i = 0; i < referenceObjects.size(); ++i)
        if (Available(referenceObjects[i])) references.push_back(int32_t(i));
    const std::vector<TConnective*> targetObjects = ObjectsOf(*FTargetObjects);
    for (size_t i = 0; i < targetObjects.size(); ++i)
        if (Available(targetObjects[i])) open.push_back(int32_t(i));
    const std::unique_ptr<TPartnerSearch> search = MakePartnerSearch(open, references, threshold);

    // Each round takes the best pair: the highest score, of equal scores the last target
    // whose names are equal, else the first target, as the generic pass does. A target's
    // best only gets worse as references are taken, so the heap holds each target's last
    // known best and a stale top is worked out again and put back.
    struct TEntry {
        double Score;
        bool Equal;
        size_t Slot;
        int32_t Reference;
    };
    const auto before = [](const TEntry& A, const TEntry& B) { // true when A ranks below B
        if (A.Score != B.Score) return A.Score < B.Score;
        if (A.Equal != B.Equal) return !A.Equal;
        return A.Equal ? A.Slot < B.Slot : A.Slot > B.Slot;
    };
    std::vector<bool> taken(referenceObjects.size(), false);
    std::vector<TEntry> heap;
    const auto best = [&](size_t Slot, TEntry& Entry) {
        Entry.Slot = Slot;
        return search->Best(Slot, taken, Entry.Score, Entry.Reference, Entry.Equal);
    };
    for (size_t slot = 0; slot < open.size(); ++slot)
        if (TEntry entry{}; best(slot, entry)) heap.push_back(entry);
    std::make_heap(heap.begin(), heap.end(), before);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), before);
        const TEntry top = heap.back();
        heap.pop_back();
        TEntry now{};
        if (!best(top.Slot, now)) continue;
        if (now.Score != top.Score || now.Equal != top.Equal || now.Reference != top.Reference) {
            heap.push_back(now);
            std::push_heap(heap.begin(), heap.end(), before);
            continue;
        }
        if (top.Score <= 0) break;
        taken[size_t(top.Reference)] = true;
        AddPartialPair(referenceObjects[size_t(top.Reference)], targetObjects[size_t(open[top.Slot])],
                       top.Score);
    }
}

void TListPair_PhysicalObjects::FillSorted(TConnectiveList& List, TConnectiveList& Read,
                                           const TModelCompare& Compare) {
    std::vector<TAbstractObject*> objects;
    Read.CopyToList(objects);
    std::stable_sort(objects.begin(), objects.end(),
                     [&](TAbstractObject* A, TAbstractObject* B) { return Compare(A, B) < 0; });
    for (TAbstractObject* object : objects)
        List.Append(object);
}

// ---------------------------------------------------------------- boards

TListPair_PCBObjects::TListPair_PCBObjects(TListPairComparator* AComparator, TPhysicalObjectStore& Store)
    : TListPair_PhysicalObjects(AComparator, nullptr, nullptr) {
    TSourceDocument* reference = AComparator->GetDocument1();
    TSourceDocument* target = AComparator->GetDocument2();
    FOwnReferences = std::make_unique<TConnectiveList>(reference, CompareFirstIntegerFields, 1, 50, 10);
    FOwnTargets = std::make_unique<TConnectiveList>(target, CompareFirstIntegerFields, 1, 50, 10);
    if (reference) TReaderPhysicalPcb(reference).ReadInHashOrder(*FOwnReferences, Store);
    if (target) TReaderPhysicalPcb(target).ReadInHashOrder(*FOwnTargets, Store);
    FReferenceObjects = FOwnReferences.get();
    FTargetObjects = FOwnTargets.get();
}

TListPair_PCBObjects::~TListPair_PCBObjects() = default;

namespace {

// The fields of two primitives of one kind that the score counts, as bits; each set of
// them has a score of its own (the terms are 50, 100 and 200).
enum : int32_t { cSameLayer = 1, cSameIdentifier = 2, cSameRectangle = 4, cAllFields = 7, cSameName = 8 };

int32_t AgreeingFields(const TExternalObject& A, const TExternalObject& B) {
    return (A.Layer == B.Layer ? cSameLayer : 0) | (A.Identifier == B.Identifier ? cSameIdentifier : 0) |
           (A.Bounds == B.Bounds ? cSameRectangle : 0);
}

double AgreementScore(int32_t Fields) {
    return (Fields & cSameLayer ? 50 : 0) + (Fields & cSameIdentifier ? 100 : 0) +
           (Fields & cSameRectangle ? 200 : 0);
}

// A primitive's kind and the fields of one set (and, with cSameName, its folded name); the
// fields outside the set stay empty.
struct TAgreementKey {
    int32_t Fields = 0;
    int32_t Kind = 0;
    int32_t Layer = 0;
    std::array<int32_t, 4> Bounds{};
    QString Identifier, Name;
    bool operator==(const TAgreementKey&) const = default;
};

TAgreementKey AgreementKey(const TExternalObject& Object, int32_t Fields, const QString& Name) {
    TAgreementKey key;
    key.Fields = Fields;
    key.Kind = Object.EditorObjectKind;
    if (Fields & cSameLayer) key.Layer = Object.Layer;
    if (Fields & cSameIdentifier) key.Identifier = Object.Identifier;
    if (Fields & cSameRectangle) key.Bounds = Object.Bounds;
    if (Fields & cSameName) key.Name = Name;
    return key;
}

struct TAgreementKeyHash {
    size_t operator()(const TAgreementKey& Key) const noexcept {
        return qHashMulti(0, Key.Fields, Key.Kind, Key.Layer, Key.Bounds[0], Key.Bounds[1], Key.Bounds[2],
                          Key.Bounds[3], Key.Identifier, Key.Name);
    }
};

// The open references of one key in list order; the first and the last not taken are
// found by cursors that only move inwards, as references are only ever taken.
struct TAgreeing {
    std::vector<int32_t> References;
    size_t Front = 0, Back = 0;

    int32_t First(const std::vector<bool>& Taken) {
        while (Front < References.size() && Taken[size_t(References[Front])])
            ++Front;
        return Front < References.size() ? References[Front] : -1;
    }
    int32_t Last(const std::vector<bool>& Taken) {
        while (Back < References.size() && Taken[size_t(References[References.size() - 1 - Back])])
            ++Back;
        return Back < References.size() ? References[References.size() - 1 - Back] : -1;
    }
};

// The references that score S with a target are those that agree with it on the fields of
// S and on no more, since agreeing on more scores more. So from the highest set down, the
// first set whose key holds an open reference gives the target's score, and every open
// reference of that key has it: its first one, or the last one of the same name, is the
// target's best.
class TAgreementPartnerSearch : public TListPair_PhysicalObjects::TPartnerSearch {
public:
    struct TLevel {
        double Score;
        TAgreeing* All;
        TAgreeing* Named;
    };
    std::unordered_map<TAgreementKey, TAgreeing, TAgreementKeyHash> Keys;
    // Per target slot, the sets its fields have references for, best first.
    std::vector<std::vector<TLevel>> Levels;

    bool Best(size_t Slot, const std::vector<bool>& Taken, double& Score, int32_t& Reference,
              bool& Equal) override {
        for (const TLevel& level : Levels[Slot]) {
            const int32_t first = level.All->First(Taken);
            if (first < 0) continue;
            const int32_t last = level.Named ? level.Named->Last(Taken) : -1;
            Score = level.Score;
            Equal = last >= 0;
            Reference = Equal ? last : first;
            return true;
        }
        return false;
    }
};

} // namespace

double TListPair_PCBObjects::MatchScore(TConnective* Target, TConnective* Reference) {
    TExternalObject* t = ExternalOf(Target);
    TExternalObject* r = ExternalOf(Reference);
    if (!t || !r || t->EditorObjectKind != r->EditorObjectKind) return 0;
    return AgreementScore(AgreeingFields(*t, *r));
}

std::unique_ptr<TListPair_PhysicalObjects::TPartnerSearch>
TListPair_PCBObjects::MakePartnerSearch(const std::vector<int32_t>& Targets,
                                        const std::vector<int32_t>& References, double Threshold) {
    // The sets that can pair, best first; nothing pairs at 0.
    std::vector<int32_t> sets;
    for (int32_t fields = 1; fields <= cAllFields; ++fields)
        if (AgreementScore(fields) >= Threshold) sets.push_back(fields);
    std::sort(sets.begin(), sets.end(),
              [](int32_t A, int32_t B) { return AgreementScore(A) > AgreementScore(B); });
    auto search = std::make_unique<TAgreementPartnerSearch>();
    for (const int32_t i : References) {
        const TExternalObject* r = ExternalOf(ReferenceAt(i));
        if (!r) continue;
        const QString name = FoldedName(ReferenceAt(i));
        for (const int32_t fields : sets) {
            search->Keys[AgreementKey(*r, fields, {})].References.push_back(i);
            search->Keys[AgreementKey(*r, fields | cSameName, name)].References.push_back(i);
        }
    }
    search->Levels.resize(Targets.size());
    for (size_t slot = 0; slot < Targets.size(); ++slot) {
        const TExternalObject* t = ExternalOf(TargetAt(Targets[slot]));
        if (!t) continue;
        const QString name = FoldedName(TargetAt(Targets[slot]));
        for (const int32_t fields : sets) {
            const auto all = search->Keys.find(AgreementKey(*t, fields, {}));
            if (all == search->Keys.end()) continue;
            const auto named = search->Keys.find(AgreementKey(*t, fields | cSameName, name));
            search->Levels[slot].push_back({AgreementScore(fields), &all->second,
                                            named == search->Keys.end() ? nullptr : &named->second});
        }
    }
    return search;
}

void TListPair_PCBObjects::ReportObjectDifferences(TMatchedPair& Pair) {
    if (PhysicalHashOf(Pair.ReferenceObject) == PhysicalHashOf(Pair.TargetObject)) return;
    if (TDifferenceManager* manager = DifferenceManager())
        manager->AddPcbObjectDifference(Pair.ReferenceObject, Pair.TargetObject, ReferenceDocument(),
                                        TargetDocument());
}

int32_t TListPair_PCBObjects::CandidateKey(TConnective* Object) {
    TExternalObject* external = ExternalOf(Object);
    return external ? external->EditorObjectKind : -1;
}

// ---------------------------------------------------------------- sheets

int CompareSchematicObjects(TAbstractObject* A, TAbstractObject* B) {
    TExternalObject* a = ExternalOf(A);
    TExternalObject* b = ExternalOf(B);
    if (!a || !b) return 0;
    if (int c = CompareIntegers(a->EditorObjectKind, b->EditorObjectKind)) return c;
    for (size_t i = 0; i < 4; ++i)
        if (int c = CompareIntegers(a->Bounds[i], b->Bounds[i])) return c;
    if (int c = CompareStringsNatural(a->Identifier, b->Identifier, true)) return c;
    if (int c = CompareStringsNatural(a->DescriptionText, b->DescriptionText, true)) return c;
    return CompareIntegers(a->Hash, b->Hash);
}

TListPair_SchematicObjects::TListPair_SchematicObjects(TListPairComparator* AComparator,
                                                       TPhysicalObjectStore& Store)
    : TListPair_PhysicalObjects(AComparator, nullptr, nullptr)
    , FStore(Store) {
    TSourceDocument* reference = AComparator->GetDocument1();
    TSourceDocument* target = AComparator->GetDocument2();
    FOwnReferences = std::make_unique<TConnectiveList>(reference, CompareSchematicObjects, 1, 50, 10);
    FOwnTargets = std::make_unique<TConnectiveList>(target, CompareSchematicObjects, 1, 50, 10);
    TConnectiveList readReferences(reference), readTargets(target);
    ReadInto<TReaderPhysicalSchematic>(reference, readReferences, Store);
    ReadInto<TReaderPhysicalSchematic>(target, readTargets, Store);
    FillSorted(*FOwnReferences, readReferences, CompareSchematicObjects);
    FillSorted(*FOwnTargets, readTargets, CompareSchematicObjects);
    FReferenceObjects = FOwnReferences.get();
    FTargetObjects = FOwnTargets.get();
}

TListPair_SchematicObjects::~TListPair_SchematicObjects() = default;

int32_t TListPair_SchematicObjects::UnmatchedCount() {
    int32_t matched = 0;
    for (const auto& pair : FPairs)
        if (pair->Percentage >= 100 && IsMarked(pair->ReferenceObject) && IsMarked(pair->TargetObject))
            ++matched;
    return FReferenceObjects->GetCount() - matched;
}

bool TListPair_SchematicObjects::Run() {
    BeginCompare();
    ClearResults();
    FindPerfectMatches();
    try {
        if (UnmatchedCount() > cMovedBlockThreshold) FindMovedBlocks();
    } catch (...) {
        // The search put the sheet back; the marks and the log go as at any end.
        EndCompare();
        throw;
    }
    if (UnmatchedCount() > cMovedBlockThreshold && !SilentComparison) {
        const int32_t references = FReferenceObjects->GetCount(), targets = FTargetObjects->GetCount();
        const int32_t upTo = references + std::abs(references - targets) - (references - UnmatchedCount());
        if (!ConfirmNoYes(QStringLiteral("There are up to ") + QString::number(upTo) +
                          QStringLiteral(" differences.\rWould you like to continue with the comparison?"))) {
            EndCompare();
            return false;
        }
    }
    FindPartialMatches();
    CollectUnmatchedTargets();
    CollectUnmatchedReferences();
    MatchManually();
    ReportPairDifferences();
    ReportExtraObjects();
    EndCompare();
    return true;
}

void TListPair_SchematicObjects::FindPerfectMatches() {
    const auto open = [this](const TConnectiveList& List) {
        std::vector<TAbstractObject*> objects;
        for (int32_t i = 0; i < List.GetCount(); ++i)
            // Blocks of earlier rounds are paired by the partial pass, by their sizes.
            if (auto* object = static_cast<TConnective*>(List.GetItem(i));
                object && !IsMarked(object) && !IsBlock(object))
                objects.push_back(object);
        const auto less = [](TAbstractObject* A, TAbstractObject* B) {
            return CompareSchematicObjects(A, B) < 0;
        };
        std::stable_sort(objects.begin(), objects.end(), less);
        // Of several equal objects on one side only the first takes part.
        objects.erase(std::unique(objects.begin(), objects.end(),
                                  [](TAbstractObject* A, TAbstractObject* B) {
                                      return CompareSchematicObjects(A, B) == 0;
                                  }),
                      objects.end());
        return objects;
    };
    const std::vector<TAbstractObject*> references = open(*FReferenceObjects);
    const std::vector<TAbstractObject*> targets = open(*FTargetObjects);
    TExternalObject *referenceBlock = nullptr, *targetBlock = nullptr;
    for (TAbstractObject* object : references) {
        const auto found = std::lower_bound(
            targets.begin(), targets.end(), object,
            [](TAbstractObject* A, TAbstractObject* B) { return CompareSchematicObjects(A, B) < 0; });
        if (found == targets.end() || CompareSchematicObjects(*found, object) != 0) continue;
        auto* r = static_cast<TConnective*>(object);
        auto* t = static_cast<TConnective*>(*found);
        if (IsMarked(t)) continue;
        AddMatch(r, t, 100.0);
        if (!FAggregate) continue;
        // A block: one object per side that stands for every primitive matched this round.
        const auto block = [this](TExternalObject*& Block, TConnective* Member) {
            if (!Block) {
                auto made = std::make_unique<TExternalObject>(Member->OwnerDocument);
                made->ObjectKind = eIdDocumentSCH;
                Block = made.get();
                FStore.push_back(std::move(made));
            }
            Block->AddGroupedObject(Member);
        };
        block(referenceBlock, r);
        block(targetBlock, t);
    }
    if (FAggregate && referenceBlock && targetBlock) {
        FReferenceObjects->Append(referenceBlock);
        FTargetObjects->Append(targetBlock);
    }
}

std::vector<TDeltaXYCount> TListPair_SchematicObjects::Displacements() {
    // Identifier -> the first open object of the kind with it, per side.
    using TByIdentifier = std::map<QString, TConnective*>;
    const auto collect = [this](const TConnectiveList& List, int32_t Kind) {
        TByIdentifier found;
        for (int32_t i = 0; i < List.GetCount(); ++i) {
            TExternalObject* object = ExternalOf(List.GetItem(i));
            if (object && !IsMarked(object) && object->SCHObjectHandle && object->EditorObjectKind == Kind)
                found.emplace(object->Identifier, object);
        }
        return found;
    };
    std::map<std::pair<int32_t, int32_t>, int32_t> histogram; // DX then DY
    for (const int32_t kind : {int32_t(sch::eSchComponent), int32_t(sch::eSheetSymbol)}) {
        const TByIdentifier references = collect(*FReferenceObjects, kind);
        const TByIdentifier targets = collect(*FTargetObjects, kind);
        for (const auto& [identifier, reference] : references) {
            const auto target = targets.find(identifier);
            if (target == targets.end()) continue;
            const InterfacePtr<ISch_GraphicalObject> r = SchGraphicalOf(reference);
            const InterfacePtr<ISch_GraphicalObject> t = SchGraphicalOf(target->second);
            if (!r || !t) continue;
            const sch::TLocation a = r->GetState_Location(), b = t->GetState_Location();
            ++histogram[{b.X - a.X, b.Y - a.Y}];
        }
    }
    std::vector<TDeltaXYCount> ordered;
    for (const auto& [delta, count] : histogram)
        ordered.push_back({delta.first, delta.second, count});
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TDeltaXYCount& A, const TDeltaXYCount& B) { return A.Count > B.Count; });
    ordered.erase(
        std::unique(ordered.begin(), ordered.end(),
                    [](const TDeltaXYCount& A, const TDeltaXYCount& B) { return A.Count == B.Count; }),
        ordered.end());
    return ordered;
}

namespace {

// Moves objects of the user's sheet for a read and puts every one back, and the document's
// modified flag with them, however the round ends: a read that raises leaves the sheet as
// it was.
class TDisplacedRead {
public:
    TDisplacedRead(TSourceDocument* Document, int32_t ADX, int32_t ADY)
        : FDX(ADX)
        , FDY(ADY) {
        if (Document) FServerDocument = Document->GetServerDocument();
        if (FServerDocument) FWasModified = FServerDocument->GetModified() != 0;
    }
    // Runs while the read's own error unwinds, too: a second error here must not end the
    // program, and the first one is the one the user is told.
    ~TDisplacedRead() {
        try {
            if (FMoved) MoveBack();
            if (FServerDocument) FServerDocument->SetModified(FWasModified);
        } catch (...) {}
    }
    TDisplacedRead(const TDisplacedRead&) = delete;
    TDisplacedRead& operator=(const TDisplacedRead&) = delete;

    void Read(TExternalObject& Object, ISch_GraphicalObject& Editor) {
        FMoved = &Editor;
        Editor.MoveByXY(FDX, FDY);
        Editor.SetState_xSizeySize();
        Object.ReadSchObject(&Editor);
        MoveBack();
    }

private:
    void MoveBack() {
        ISch_GraphicalObject* moved = std::exchange(FMoved, nullptr);
        moved->MoveByXY(-FDX, -FDY);
        moved->SetState_xSizeySize();
    }
    int32_t FDX, FDY;
    ISch_GraphicalObject* FMoved = nullptr;
    InterfacePtr<IServerDocument> FServerDocument;
    bool FWasModified = false;
};

} // namespace

void TListPair_SchematicObjects::ReadDisplaced(int32_t DX, int32_t DY) {
    TDisplacedRead round(ReferenceDocument(), DX, DY);
    for (int32_t i = 0; i < FReferenceObjects->GetCount(); ++i) {
        TExternalObject* object = ExternalOf(ReferenceAt(i));
        if (!object || IsMarked(object)) continue;
        if (const InterfacePtr<ISch_GraphicalObject> editor = SchGraphicalOf(object))
            round.Read(*object, *editor);
    }
}

int32_t TListPair_SchematicObjects::FindMovedBlocks() {
    int32_t rounds = 0;
    for (const TDeltaXYCount& delta : Displacements()) {
        if (UnmatchedCount() <= cMovedBlockThreshold) break;
        ReadDisplaced(delta.DX, delta.DY);
        FAggregate = true;
        struct TClear {
            bool& Flag;
            ~TClear() { Flag = false; }
        } clear{FAggregate};
        FindPerfectMatches();
        ++rounds;
    }
    return rounds;
}

int32_t TListPair_SchematicObjects::CandidateKey(TConnective* Object) {
    if (IsBlock(Object)) return -1;
    TExternalObject* external = ExternalOf(Object);
    return external ? external->EditorObjectKind : -2;
}

double TListPair_SchematicObjects::MatchScore(TConnective* Target, TConnective* Reference) {
    TExternalObject* t = ExternalOf(Target);
    TExternalObject* r = ExternalOf(Reference);
    if (!t || !r) return 0;
    if (t->GroupedObjectCount() > 0 && t->GroupedObjectCount() == r->GroupedObjectCount()) return 50;
    const InterfacePtr<ISch_GraphicalObject> a = SchGraphicalOf(t), b = SchGraphicalOf(r);
    if (!a || !b || a->GetState_ObjectId() != b->GetState_ObjectId()) return 0;
    double score = 0;
    if (!t->Identifier.isEmpty() && t->Identifier == r->Identifier) score += 50;
    InterfacePtr<ISch_Polygon> polygonT, polygonR;
    const bool polygons = Supports(a.Get(), polygonT) && Supports(b.Get(), polygonR);
    if (!polygonT) {
        const sch::TLocation p = a->GetState_Location(), q = b->GetState_Location();
        if (p.X == q.X && p.Y == q.Y) score += 100;
    }
    if (polygons) {
        const int32_t count = polygonT->GetState_VerticesCount(), other = polygonR->GetState_VerticesCount();
        for (int32_t i = 1; i <= count && i <= other; ++i) {
            const sch::TLocation p = polygonT->GetState_Vertex(i), q = polygonR->GetState_Vertex(i);
            if (p.X == q.X && p.Y == q.Y) score += 10;
        }
    }
    int32_t differences = 0;
    if (const InterfacePtr<ISch_ServerInterface> server = SchServer())
        differences = std::max(0, server->ReportSchObjectsDifferences(
                                      InterfacePtr<ISch_BasicContainer>(a.Get()),
                                      InterfacePtr<ISch_BasicContainer>(b.Get()), false, nullptr));
    return score + 100 - differences;
}

void TListPair_SchematicObjects::ReportObjectDifferences(TMatchedPair& Pair) {
    TExternalObject* target = ExternalOf(Pair.TargetObject);
    if (CompareSchematicObjects(Pair.ReferenceObject, Pair.TargetObject) == 0 && target &&
        target->GroupedObjectCount() == 0)
        return;
    if (TDifferenceManager* manager = DifferenceManager())
        manager->AddSchematicObjectDifference(Pair.ReferenceObject, Pair.TargetObject, ReferenceDocument(),
                                              TargetDocument());
}

} // namespace atlasdesk
