/*
 * Looks through a change manager's pin additions and removals for those that together describe a
 * swap, and replaces them with swap modifications. Additions and removals are first paired into
 * moves by pin key, and the moves are grouped by component. Three stages then claim moves in a
 * fixed order: gates that trade places in a cycle, pins that trade names within a net if the
 * project swaps by pin, and single pins that move between two nets. Claimed modifications leave
 * the manager together before the replacements are added. A move that no stage claims stays a
 * plain addition and removal.
 */
#include "atlasdesk/eco/SwapAnalysis.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QHash>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/SequenceDiff.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

namespace {

// Null, another object id or another class gives null, so the static_cast is reached only for an
// object that really is a TNetItem.
TNetItem* AsPin(TConnective* Object) {
    return Object && Object->ObjectId == eIdPin && Object->InheritsFrom(TNetItem::StaticClass())
               ? static_cast<TNetItem*>(Object)
               : nullptr;
}

// A null modification or one without a target document counts as not schematic. A flattened
// document counts as schematic too, so moves found there can still become swaps.
bool IsSchematicSide(const TModification* Modification) {
    const TSourceDocument* document = Modification ? Modification->TargetDocument() : nullptr;
    return document && (document->ObjectId == eIdDocumentSCH || document->ObjectId == eIdDocumentFlattened);
}

// Part designator and pin id: the physical designator, the logical one when that is empty.
QString PinKey(const TNetItem* Pin) {
    // Pin 3 of U1 gives "U1-3", and a pin without a part gives "-3". The case is kept here, so
    // every use as a lookup key must lower it first, on the storing and on the searching side
    // alike.
    return (Pin->Part ? Pin->Part->GetPhysicalDesignator() : QString()) + u'-' + Pin->Id;
}

QString NetName(const TNetItem* Pin) {
    return Pin ? Pin->GetOwnerNetFullName() : QStringLiteral("?");
}

// The part id a pin belongs to: its own, or its part's for a pin placed without one.
int32_t PinPartId(const TNetItem* Pin) {
    if (Pin->PartID > 0) return Pin->PartID;
    // A pin with PartID 0 listed in part 2 gives 2; without a part the result is 0.
    return Pin->Part ? Pin->Part->PartID : 0;
}

// Empty for null and for a container that is not a net, which spares the callers a check before
// the cast.
QString FullName(const TConnective* Net) {
    return Net && Net->InheritsFrom(TNet::StaticClass()) ? static_cast<const TNet*>(Net)->GetFullNetName()
                                                         : QString();
}

// "NET1" gets six spaces. leftJustified does not truncate by default, so names longer than ten
// characters stay whole and remain distinct.
QString Padded(const QString& Text) {
    return Text.leftJustified(10, u' ');
}

// One pin's change of net: Remove takes it off the old net and Add puts it on the new one. Neither
// is owned here. Each is a modification from the manager, which FTakenOut keeps once it is taken
// out, or a placeholder held by FCreated. Both are set in every pair, but IndexPin can be null
// when a lone removal's member is not a pin.
struct TMovePair {
    TModification_AddMember* Add = nullptr;
    TModification_RemoveMember* Remove = nullptr;
    TNetItem* IndexPin = nullptr;
    // Cleared when a gate swap or a pin name change claims the move, or when KeepPinMoves turns it
    // down. After KeepPinMoves, a pair that still has it set is one that gets an
    // eModification_SwapPin.
    bool InMovePairs = true;
    TNetItem* RemovedPin() const { return AsPin(Remove->Member); }
    QString OldNetName() const {
        // The container names the net where there is one; without it, the net the pin itself
        // reports is used. NewNetName does the same with the index pin.
        return Remove->Container ? FullName(Remove->Container) : NetName(RemovedPin());
    }
    QString NewNetName() const {
        return Add->TargetContainer ? FullName(Add->TargetContainer) : NetName(IndexPin);
    }
};

// Add and Remove meet here through a net, not through a pin key, so they usually come from two
// different moves.
struct TPinChangePair {
    TModification_AddMember* Add = nullptr;
    TModification_RemoveMember* Remove = nullptr;
    TNetItem* IndexPin = nullptr;
    TNetItem* RemovedPin = nullptr;
};

// A move is split over two of these: its addition goes under the new net and its removal under the
// old one. One group thus shows which pins joined a net and which left it.
struct TNetGroup {
    std::vector<TModification_AddMember*> Additions;
    std::vector<TModification_RemoveMember*> Removals;
};

// One gate with its moved pins. An entry is made only at the moment a pair is put into it, so
// Pairs is never empty and front() is valid. FGates and Next point into the map that holds these,
// so the map must stay as it is once the cycles are searched.
struct TSubPart {
    // By the removed pin's part-pin swap id, without case; equal ids in the order added.
    std::vector<std::pair<QString, TMovePair*>> Pairs;
    // The gate's connections as comparable text, built by Sign. They stay empty when the gate has
    // no Part.
    QString Before, After;
    TPart* Part = nullptr;
    // The gate whose place this one takes; null unless a cycle was found through it.
    TSubPart* Next = nullptr;
    // The visited flag of the cycle search, kept in the node itself so that no separate set is
    // needed.
    bool Mark = false;
};

struct TChangeGroup {
    std::vector<TMovePair*> Pairs;
    // By net name without case.
    std::map<QString, TNetGroup> NetGroups;
    // By part id in decimal.
    std::map<QString, TSubPart> SubParts;
};

// The gates of one part that trade places: T follows S when T's pins before the moves are
// connected as S's are after them.
class TSubPartCycles : public TCycleAlgorithm {
public:
    explicit TSubPartCycles(std::vector<TSubPart*> AParts)
        : FParts(std::move(AParts)) {}
    void SetVisited(TNode Node, bool Flag) override { static_cast<TSubPart*>(Node)->Mark = Flag; }
    bool IsVisited(TNode Node) override { return static_cast<TSubPart*>(Node)->Mark; }
    // A gate whose connections read the same before and after follows itself. That gives a cycle
    // of one, which TakeOverGates passes over.
    TNodeList GetSuccessors(TNode Node) override {
        TNodeList result;
        const QString& after = static_cast<TSubPart*>(Node)->After;
        for (TSubPart* part : FParts)
            if (part->Before.compare(after, Qt::CaseInsensitive) == 0) result.push_back(part);
        return result;
    }

private:
    std::vector<TSubPart*> FParts;
};

class TPinSwapManager {
public:
    TPinSwapManager(TChangeManager& AManager, TProject& AProject1)
        : FManager(AManager)
        , FProject1(AProject1)
        , FNoNet(std::make_unique<TNet>(nullptr)) {
        FNoNet->CalculatedName = QStringLiteral("[No Net]");
    }

    // The order matters. Gates go first because they claim several moves at once, and the later
    // stages see only what is left. TakeModifications runs after the last stage that claims
    // anything and before the first replacement is added.
    void Run() {
        BuildPinIndex();
        Collect();
        Pair();
        Group();
        FindGates();
        TakeOverGates();
        if (FProject1.PinSwapBy_Pin) FindPinNameSwaps();
        KeepPinMoves();
        // The result must be kept, because the steps below still read target documents and
        // containers through the pairs' pointers to these modifications.
        FTakenOut = FManager.TakeModifications(std::vector<TModification*>(FTaken.begin(), FTaken.end()));
        AddGateModifications();
        AddPinNameModifications();
        AddPinMoveModifications();
    }

private:
    // Pin must not be null. The result is null for a pin the first project lacks or one
    // BuildPinIndex left out.
    TNetItem* IndexPin(const TNetItem* Pin) const {
        const auto found = FPinIndex.constFind(PinKey(Pin).toLower());
        return found == FPinIndex.constEnd() ? nullptr : found.value();
    }
    bool Gone(TModification* M) const { return FTaken.count(M) != 0; }
    // Only marks the modification; it stays in the manager until Run hands over the whole set.
    // FindPinNameSwaps asks Gone so that it does not claim a gate's pins again.
    void TakeOut(TModification* M) { FTaken.insert(M); }

    // 1. The pins of the first project's design by key; a schematic pin that two parts
    // list (it belongs to neither alone) is left out.
    void BuildPinIndex() {
        TDocumentFlattened* flattened = FProject1.FlattenedDocument();
        std::vector<TNetItem*> pins;
        QHash<const void*, int32_t> occurrences;
        for (int32_t c = 0; c < flattened->Components.GetCount(); ++c) {
            auto* component = static_cast<TFullComponent*>(flattened->Components.GetItem(c));
            if (!component) continue;
            for (int32_t p = 0; p < component->SubParts.GetCount(); ++p) {
                auto* part = static_cast<TPart*>(component->SubParts.GetItem(p));
                if (!part) continue;
                for (int32_t i = 0; i < part->Pins.GetCount(); ++i) {
                    auto* pin = static_cast<TNetItem*>(part->Pins.GetItem(i));
                    // A part's pin list can hold pins with another part's id; only those of this
                    // part are taken, so they are not counted as shared below.
                    if (!pin || PinPartId(pin) != part->PartID) continue;
                    pins.push_back(pin);
                    if (pin->SCHObjectHandle) ++occurrences[pin->SCHObjectHandle.Get()];
                }
            }
        }
        // A second pass is needed because a pin is known to be shared only after every part has
        // been counted. Pins without a schematic object cannot be counted and are always kept.
        // When two pins have the same key, the first one stays.
        for (TNetItem* pin : pins)
            if (!pin->SCHObjectHandle || occurrences.value(pin->SCHObjectHandle.Get()) == 1) {
                const QString key = PinKey(pin).toLower();
                if (!FPinIndex.contains(key)) FPinIndex.insert(key, pin);
            }
    }

    // 2. The node modifications, without the pins of components that are removed.
    void Collect() {
        // Filled completely before any node is looked at, since a component's removal may come
        // after its pins' removals in the list.
        std::unordered_set<const TConnective*> removed;
        const std::vector<TModification*> all = FManager.Modifications();
        for (TModification* m : all)
            if (m->Kind() == eModification_RemoveComponent &&
                m->InheritsFrom(TModification_RemoveObject::StaticClass())) {
                TConnective* object = static_cast<TModification_RemoveObject*>(m)->Object;
                removed.insert(object);
                if (object && object->InheritsFrom(TFullComponent::StaticClass())) {
                    auto* component = static_cast<TFullComponent*>(object);
                    // A pin points to its part and not to the component, so the parts must be in
                    // the set for the test on pin->Part to find them.
                    for (int32_t i = 0; i < component->SubParts.GetCount(); ++i)
                        removed.insert(static_cast<TConnective*>(component->SubParts.GetItem(i)));
                }
            }
        for (TModification* m : all) {
            if (m->Kind() == eModification_RemoveNode &&
                m->InheritsFrom(TModification_RemoveMember::StaticClass())) {
                auto* remove = static_cast<TModification_RemoveMember*>(m);
                const TNetItem* pin = AsPin(remove->Member);
                if (!pin || !removed.count(pin->Part)) FRemoveNodes.push_back(remove);
            } else if (m->Kind() == eModification_AddNode &&
                       m->InheritsFrom(TModification_AddMember::StaticClass())) {
                FAddNodes.push_back(static_cast<TModification_AddMember*>(m));
            }
        }
    }

    TMovePair* NewPair(TModification_AddMember* Add, TModification_RemoveMember* Remove, TNetItem* Index) {
        FPairs.push_back(std::make_unique<TMovePair>(TMovePair{Add, Remove, Index, true}));
        return FPairs.back().get();
    }

    // 3. An addition and a removal of the same pin in one document are a move; an addition
    // or a removal alone on the schematic side moves from or to no net.
    void Pair() {
        // Holds what already has a partner, so that the two loops for lone additions and removals
        // skip it.
        std::unordered_set<TModification*> marked;
        std::unordered_map<std::u16string, std::vector<TModification_RemoveMember*>> removalsByKey;
        for (TModification_RemoveMember* r : FRemoveNodes)
            if (const TNetItem* pin = AsPin(r->Member))
                removalsByKey[PinKey(pin).toLower().toStdU16String()].push_back(r);
        for (TModification_AddMember* a : FAddNodes) {
            const TNetItem* pin = AsPin(a->Member);
            TNetItem* index = pin ? IndexPin(pin) : nullptr;
            if (!index) continue;
            const auto found = removalsByKey.find(PinKey(pin).toLower().toStdU16String());
            if (found == removalsByKey.end()) continue;
            // The same key in another document is a separate change, so only a removal with the
            // same target document is the other half of the move.
            for (TModification_RemoveMember* r : found->second)
                if (r->TargetDocument() == a->TargetDocument()) {
                    NewPair(a, r, index);
                    marked.insert(a);
                    marked.insert(r);
                }
        }
        // If U1-3 is only added to NET5, the placeholder removes it from FNoNet and the move reads
        // "[No Net]" to NET5. This lets Sign describe a gate with an unconnected pin like any
        // other.
        for (TModification_AddMember* a : FAddNodes) {
            if (marked.count(a) || !IsSchematicSide(a)) continue;
            const TNetItem* pin = AsPin(a->Member);
            TNetItem* index = pin ? IndexPin(pin) : nullptr;
            if (!index) continue;
            auto placeholder =
                std::make_unique<TModification_RemoveMember>(a->TargetDocument(), index, FNoNet.get());
            NewPair(a, placeholder.get(), index);
            FCreated.push_back(std::move(placeholder));
            marked.insert(a);
        }
        for (TModification_RemoveMember* r : FRemoveNodes) {
            if (marked.count(r) || !IsSchematicSide(r) || !r->Member) continue;
            auto placeholder = std::make_unique<TModification_AddMember>(r->TargetDocument(), r->Member,
                                                                         r->Container, FNoNet.get());
            // A lone removal has no addition to look up, so the removed pin itself serves as the
            // index pin.
            NewPair(placeholder.get(), r, AsPin(r->Member));
            FCreated.push_back(std::move(placeholder));
            marked.insert(r);
        }
    }

    // The reference holds only until the next call, as emplace_back may move the groups. Use it
    // before asking for another group.
    TChangeGroup& GroupOf(const QString& Key) {
        const auto found = FGroupIndex.constFind(Key);
        if (found != FGroupIndex.constEnd()) return FGroups[found.value()].second;
        FGroupIndex.insert(Key, FGroups.size());
        FGroups.emplace_back(Key, TChangeGroup());
        return FGroups.back().second;
    }

    // 4. Moves by component, and the additions and removals by net.
    void Group() {
        for (const auto& pair : FPairs) {
            const TNetItem* removedPin = pair->RemovedPin();
            const QString key =
                removedPin && removedPin->Part ? removedPin->Part->LogicalDesignator : QString();
            TChangeGroup& group = GroupOf(key.toLower());
            group.Pairs.push_back(pair.get());
            group.NetGroups[pair->NewNetName().toLower()].Additions.push_back(pair->Add);
            group.NetGroups[pair->OldNetName().toLower()].Removals.push_back(pair->Remove);
        }
        std::sort(FGroups.begin(), FGroups.end(),
                  [](const auto& A, const auto& B) { return A.first < B.first; });
        // The sort has changed the positions the index refers to, so GroupOf must not be relied on
        // from here on.
        FGroupIndex.clear();
    }

    // 5. The gates with moves whose swap ids match, and each gate's connections before and
    // after the moves.
    void FindGates() {
        for (auto& [key, group] : FGroups) {
            group.SubParts.clear();
            for (TMovePair* pair : group.Pairs) {
                const TNetItem* removedPin = pair->RemovedPin();
                if (!IsSchematicSide(pair->Remove) || !removedPin || !pair->IndexPin) continue;
                const TPinSwapIds removed = PinSwapIds(removedPin);
                const TPinSwapIds index = PinSwapIds(pair->IndexPin);
                // Without a part-pin swap id, nothing tells which pin of another gate corresponds
                // to this one. PinSwapIds leaves that id empty for a pin without a schematic
                // object, so such pins take no part in gate swaps.
                if (removed.PartPin.isEmpty() || index.PartPin.isEmpty()) continue;
                if (removed.Part.compare(index.Part, Qt::CaseInsensitive) != 0 ||
                    removed.PartPin.compare(index.PartPin, Qt::CaseInsensitive) != 0)
                    continue;
                TSubPart& sub = group.SubParts[QString::number(PinPartId(removedPin))];
                const QString pinKey = removed.PartPin.toLower();
                // upper_bound inserts behind equal ids: 2, 1, 1 arriving in that order end up as
                // 1, 1, 2 with the two 1s in order of arrival.
                const auto at = std::upper_bound(sub.Pairs.begin(), sub.Pairs.end(), pinKey,
                                                 [](const QString& K, const auto& E) { return K < E.first; });
                sub.Pairs.insert(at, {pinKey, pair});
            }
            for (auto& [id, sub] : group.SubParts)
                Sign(sub);
        }
    }

    // Writes the gate's pins as "id:net" entries ordered by part-pin swap id, once with the old
    // nets and once with the new. Suppose gate A has ids 1 and 2 on N1 and N2, gate B has them on
    // N3 and N4, and the two trade places. A's After then lists 1:N3 2:N4, which is B's Before,
    // and the reverse holds too. Pins that did not move are included, so gates match only if all
    // their listed pins agree.
    void Sign(TSubPart& Sub) {
        const TNetItem* first = Sub.Pairs.front().second->RemovedPin();
        Sub.Part = first->Part;
        // Part stays null here, and TakeOverGates skips the gate for it.
        if (!Sub.Part) return;
        const int32_t k = PinPartId(first);
        struct TEntry {
            QString Id;
            TNetItem* Pin;
        };
        std::vector<TEntry> pins;
        for (int32_t i = 0; i < Sub.Part->Pins.GetCount(); ++i) {
            auto* pin = static_cast<TNetItem*>(Sub.Part->Pins.GetItem(i));
            // Power pins are left out, so their nets have no say in whether two gates match.
            if (pin && PinPartId(pin) == k && pin->Electrical != eElectricPower)
                pins.push_back({PinSwapIds(pin).PartPin, pin});
        }
        std::stable_sort(pins.begin(), pins.end(), [](const TEntry& A, const TEntry& B) {
            return A.Id.compare(B.Id, Qt::CaseInsensitive) < 0;
        });
        QStringList before, after;
        for (const TEntry& entry : pins) {
            const TMovePair* moved = nullptr;
            for (const auto& [id, pair] : Sub.Pairs)
                if (pair->RemovedPin() == entry.Pin) moved = pair;
            if (moved) {
                before << entry.Id + u':' + Padded(moved->OldNetName());
                // The order still fits the new ids, because FindGates admits only pairs whose two
                // part-pin ids are equal without case.
                after << PinSwapIds(moved->IndexPin).PartPin + u':' + Padded(moved->NewNetName());
            } else {
                const QString both = entry.Id + u':' + Padded(NetName(entry.Pin));
                before << both;
                after << both;
            }
        }
        Sub.Before = before.join(u' ');
        Sub.After = after.join(u' ');
    }

    // 6 and 7. Gates that trade places in a cycle take over their pins' moves.
    void TakeOverGates() {
        for (auto& [key, group] : FGroups) {
            std::vector<TSubPart*> parts;
            for (auto& [id, sub] : group.SubParts)
                if (sub.Part) parts.push_back(&sub);
            if (parts.empty()) continue;
            TSubPartCycles cycles(parts);
            // The nodes are exactly TSubPart pointers, as the casts in TSubPartCycles require.
            TSubPartCycles::TNodeList nodes(parts.begin(), parts.end());
            for (const TSubPartCycles::TNodeList& cycle : cycles.FindCycles(nodes)) {
                if (cycle.size() < 2) continue;
                // The modulo closes the ring: in a cycle A, B, C, A gets B, B gets C and C gets A
                // as Next.
                for (size_t i = 0; i < cycle.size(); ++i)
                    static_cast<TSubPart*>(cycle[i])->Next =
                        static_cast<TSubPart*>(cycle[(i + 1) % cycle.size()]);
            }
            for (TSubPart* sub : parts) {
                if (!sub->Next || sub->Next == sub) continue;
                // The loop runs over the gate's own list while the erase changes the component's,
                // so the iteration stays valid.
                for (const auto& [id, pair] : sub->Pairs) {
                    pair->InMovePairs = false;
                    std::erase(group.Pairs, pair);
                    TakeOut(pair->Add);
                    TakeOut(pair->Remove);
                }
                FGates.push_back(sub);
            }
        }
    }

    // 8. Within a net, a pin that leaves it and one that joins it trade names; swap ids
    // that match pair first. The placeholders' "no net" pairs nothing: a pin that only
    // leaves a net and another that only joins one have not traded places.
    void FindPinNameSwaps() {
        for (auto& [key, group] : FGroups)
            for (auto& [name, net] : group.NetGroups) {
                if (name == FNoNet->CalculatedName.toLower()) continue;
                std::unordered_set<TModification*> marked;
                // Pass 0 accepts only equal pin swap ids, and two empty ones count as equal. Pass
                // 1 pairs what is left with the first free removal. Were it one pass, an early
                // addition could use up the removal that fits a later one.
                for (int pass = 0; pass < 2; ++pass)
                    for (TModification_AddMember* a : net.Additions) {
                        if (marked.count(a) || Gone(a) || !IsSchematicSide(a)) continue;
                        const TNetItem* addedPin = AsPin(a->Member);
                        TNetItem* index = addedPin ? IndexPin(addedPin) : nullptr;
                        if (!index) continue;
                        for (TModification_RemoveMember* r : net.Removals) {
                            if (marked.count(r) || Gone(r) || !IsSchematicSide(r)) continue;
                            TNetItem* removedPin = AsPin(r->Member);
                            if (pass == 0 && PinSwapIds(index).Pin.compare(PinSwapIds(removedPin).Pin,
                                                                           Qt::CaseInsensitive) != 0)
                                continue;
                            marked.insert(a);
                            marked.insert(r);
                            // If pin 3 leaves NETA and pin 4 joins it, this records pin 3 as
                            // removed and pin 4 as index pin, which becomes a change of pin 3's
                            // name to match pin 4.
                            FPinChanges.push_back({a, r, index, removedPin});
                            break;
                        }
                    }
            }
        for (const TPinChangePair& change : FPinChanges) {
            // The addition and the removal may belong to different moves, and both moves are then
            // used up. With pins 3 and 4 trading NETA and NETB, the two changes cover all four
            // modifications.
            for (const auto& pair : FPairs)
                if (pair->Add == change.Add || pair->Remove == change.Remove) pair->InMovePairs = false;
            TakeOut(change.Add);
            TakeOut(change.Remove);
        }
    }

    // When swapping goes by net label, the pin must be alone on its sub net apart from at most one
    // label. A pin and a label give all = 2 = 1 + 1 and pass; a second pin, or an item of another
    // kind, makes the test fail.
    bool Swappable(const TNetItem* Pin) const {
        if (!Pin) return false;
        if (FProject1.PinSwapBy_Pin) return true;
        if (!FProject1.PinSwapBy_Netlabel) return false;
        const TNet* net = Pin->OwnerNetLogical;
        if (!net) return false;
        int32_t pins = 0, labels = 0, all = 0;
        for (const TNetItem* item : net->AllNetItems) {
            if (!item || item->NetIndex_SubNet != Pin->NetIndex_SubNet) continue;
            ++all;
            if (item->ObjectId == eIdPin) ++pins;
            if (item->ObjectId == eIdNetLabel) ++labels;
        }
        return pins == 1 && labels <= 1 && all == pins + labels;
    }

    // 9. The remaining moves between two nets that the swap ids allow.
    void KeepPinMoves() {
        for (const auto& pair : FPairs) {
            if (!pair->InMovePairs) continue;
            // Moves from or to the placeholder net served the earlier stages only. A pin swap
            // needs a real net on both sides.
            if (pair->Add->TargetContainer == FNoNet.get() || pair->Remove->Container == FNoNet.get()) {
                pair->InMovePairs = false;
                continue;
            }
            const QString a = PinSwapIds(AsPin(pair->Add->Member)).Pin;
            const QString b = PinSwapIds(pair->RemovedPin()).Pin;
            if (!a.isEmpty() && a == b && Swappable(pair->RemovedPin())) {
                TakeOut(pair->Add);
                TakeOut(pair->Remove);
            } else {
                // Nothing is taken out, so the original addition and removal stay in the manager.
                pair->InMovePairs = false;
            }
        }
    }

    // MakeModification is called inside the try, so a failure while building is reported as well
    // as one while adding. The caller's loop then goes on with the next modification.
    template <class Make> void AddReported(Make&& MakeModification) {
        try {
            FManager.AddModificationDirectly(MakeModification());
        } catch (const Exception& e) {
            ShowError(e.Message(), QStringLiteral("Error"));
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()), QStringLiteral("Error"));
        }
    }

    // 10 to 12.
    void AddGateModifications() {
        // Each gate gets its own modification, so two gates that trade places yield two. The
        // target document is that of the gate's first moved pin.
        for (TSubPart* sub : FGates)
            AddReported([&] {
                return std::make_unique<TModification_ChangeObject>(
                    sub->Pairs.front().second->Remove->TargetDocument(), eModification_ChangeSubPartID,
                    sub->Part, sub->Next->Part);
            });
    }
    void AddPinNameModifications() {
        for (const TPinChangePair& change : FPinChanges)
            AddReported([&] {
                return std::make_unique<TModification_ChangeObject>(change.Remove->TargetDocument(),
                                                                    eModification_ChangePinName,
                                                                    change.RemovedPin, change.IndexPin);
            });
    }
    // Unlike a pin name change, this names the target net and not a second pin.
    void AddPinMoveModifications() {
        for (const auto& pair : FPairs)
            if (pair->InMovePairs)
                AddReported([&] {
                    return std::make_unique<TModification_ChangeObject>(
                        pair->Remove->TargetDocument(), eModification_SwapPin, pair->RemovedPin(),
                        pair->Add->TargetContainer);
                });
    }

    TChangeManager& FManager;
    TProject& FProject1;
    // Declared ahead of FCreated and so destroyed after it, since the placeholders there point at
    // this net.
    std::unique_ptr<TNet> FNoNet;
    QHash<QString, TNetItem*> FPinIndex;
    std::vector<TModification_AddMember*> FAddNodes;
    std::vector<TModification_RemoveMember*> FRemoveNodes;
    std::vector<std::unique_ptr<TMovePair>> FPairs;
    std::vector<TPinChangePair> FPinChanges;
    // By logical part designator without case; sorted by it once grouped.
    std::vector<std::pair<QString, TChangeGroup>> FGroups;
    QHash<QString, size_t> FGroupIndex;
    // Points into the maps inside FGroups. It is filled after the sort, and no group is added
    // later, so the pointers stay valid.
    std::vector<TSubPart*> FGates;
    // Can also hold placeholders, which were never in the manager's list.
    std::unordered_set<TModification*> FTaken;
    // The placeholders and the node modifications taken out of the list go with the run.
    std::vector<std::unique_ptr<TModification>> FCreated;
    std::vector<std::unique_ptr<TModification>> FTakenOut;
};

// With ZeroIsEmpty, " 0 " gives an empty id; without it, "0" stays an id of its own.
QString SwapIdText(const QString& Text, bool ZeroIsEmpty) {
    const QString trimmed = Text.trimmed();
    return ZeroIsEmpty && trimmed == QLatin1String("0") ? QString() : trimmed;
}

} // namespace

// A null pin gives empty ids. "0" means no id for Part and PartPin but is kept for Pin.
TPinSwapIds PinSwapIds(const TNetItem* Pin) {
    TPinSwapIds ids;
    if (!Pin) return ids;
    InterfacePtr<ISch_Pin> schematic;
    // The schematic pin's own state comes first; the values stored on the net item serve only when
    // there is no such object or it lacks the interface.
    if (Pin->SCHObjectHandle && Supports(Pin->SCHObjectHandle, schematic)) {
        ids.Pin = SwapIdText(schematic->GetState_SwapIdPin(), false);
        ids.Part = SwapIdText(schematic->GetState_SwapIdPart(), true);
        ids.PartPin = SwapIdText(schematic->GetState_SwapIdPartPin(), true);
    } else {
        ids.Pin = SwapIdText(Pin->PinSwapId, false);
        ids.Part = SwapIdText(Pin->PartSwapId, true);
    }
    return ids;
}

// Does nothing unless both projects have a flattened document, though only the first one's is read
// here. The manager object lives until Run returns, and the modifications taken out and the
// placeholders are destroyed with it, so no pointer to them may be kept beyond this call.
void AnalysePinSwaps(TChangeManager& ChangeManager, TProject* Project1, TProject* Project2) {
    if (!Project1 || !Project2 || !Project1->FlattenedDocument() || !Project2->FlattenedDocument()) return;
    TPinSwapManager(ChangeManager, *Project1).Run();
}

} // namespace atlasdesk
