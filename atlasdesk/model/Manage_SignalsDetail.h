#pragma once

// The helpers, node orders and finding lists that the signal manager's units share.
#include "atlasdesk/model/Manage_Signals.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include <QDebug>
#include <QHash>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/FetchLine.h"
#include "atlasdesk/model/HDLNetlistWriters.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/NaturalKeyUnits.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/model/TextWriter.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/idl/VHDLSynthesisInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/util/RT_BusNames.h"
#include "rtl/workspace/Rt_StrUtils.h"
namespace atlasdesk {

namespace {

constexpr int32_t cKindCount = 6;

bool IsNodeKind(int32_t Kind) {
    return Kind >= eIdPin && Kind <= eIdPort;
}

// Sorted insert: before the equal entries when duplicates are accepted, not at all when
// they are ignored (false then).
template <class TList, class T, class TCompare>
bool InsertSorted(TList& List, T* Item, TCompare Compare, bool AcceptDuplicates) {
    const auto at =
        std::lower_bound(List.begin(), List.end(), Item, [&](T* A, T* B) { return Compare(A, B) < 0; });
    if (!AcceptDuplicates && at != List.end() && Compare(*at, Item) == 0) return false;
    List.insert(at, Item);
    return true;
}

// The order that sorted inserts of the list's entries, in the list's order, would give:
// equal entries newest first when duplicates are accepted, else the first of them alone.
template <class T, class TCompare>
void SortAsInserted(std::vector<T*>& List, TCompare Compare, bool AcceptDuplicates) {
    const auto less = [&](T* A, T* B) { return Compare(A, B) < 0; };
    if (AcceptDuplicates) std::reverse(List.begin(), List.end());
    std::stable_sort(List.begin(), List.end(), less);
    if (!AcceptDuplicates)
        List.erase(std::unique(List.begin(), List.end(), [&](T* A, T* B) { return Compare(A, B) == 0; }),
                   List.end());
}

template <class T> void RemoveEntry(std::vector<T*>& List, const T* Item) {
    const auto at = std::find(List.begin(), List.end(), Item);
    if (at != List.end()) List.erase(at);
}

// Per-bit entries are kept in serial-id order, each at most once.
void AddOnce(std::vector<TSignalObject*>& List, TSignalObject* Entry) {
    // Most come in that order (the objects made one after another): appended.
    if (List.empty() || List.back()->SerialId() < Entry->SerialId()) {
        List.push_back(Entry);
        return;
    }
    const auto at = std::lower_bound(List.begin(), List.end(), Entry, [](TSignalObject* A, TSignalObject* B) {
        return A->SerialId() < B->SerialId();
    });
    if (at == List.end() || *at != Entry) List.insert(at, Entry);
}

const std::vector<TSignalObject*>& NoEntries() {
    static const std::vector<TSignalObject*> none;
    return none;
}

// Registers an entry on the bits of a node's range in its signal: every bit of a numeric
// range, else the node's bus index, else bit 0.
template <class TAdd> void OnNodeBits(TSignalNode& Node, int32_t Index, TAdd Add) {
    TSignal* signal = Node.Signal;
    if (!signal || signal->BitCount() == 0) return;
    if (Node.HasNumericRange()) {
        const int32_t last = std::min(Node.GetRangeMax(), signal->BitCount() - 1);
        for (int32_t bit = Node.GetRangeMin(); bit <= last; ++bit)
            Add(*signal, bit);
    } else if (Index >= 0 && signal->GetRangeMin() <= Index && Index <= signal->GetRangeMax()) {
        Add(*signal, Index);
    } else {
        Add(*signal, 0);
    }
}

// The first few nodes of a list (most lists whole), for the walks below.
std::span<TSignalNode* const> HeadNodes(const TSignalNodes& Nodes, size_t Count) {
    return {Nodes.data(), std::min(Nodes.size(), Count)};
}

// A node's kind and its own fields, which lie two lines apart.
void FetchNodes(const TSignalNodes& Nodes, size_t Count) {
    for (TSignalNode* node : HeadNodes(Nodes, Count)) {
        FetchLine(&node->ObjectId);
        FetchLine(&node->Signal);
    }
}

// The kind and flags, the names and ranges, the part and electrical type of an item, by the
// fields' addresses.
void FetchItemNaming(const TNetItem& Item) {
    FetchLine(&Item.ObjectId);
    FetchLine(&Item.Inferred);
    FetchLine(&Item.Id);
    FetchLine(&Item.BusPrefix);
    FetchLine(&Item.BusRange2);
    FetchLine(&Item.Part);
}

// The bookkeeping of the nodes' signals: their range and bit counts, then their bits.
void FetchNodeSignals(const TSignalNodes& Nodes, size_t Count) {
    for (TSignalNode* node : HeadNodes(Nodes, Count))
        if (const TSignal* signal = node->Signal) signal->FetchBitCounts();
}
void FetchNodeSignalBits(const TSignalNodes& Nodes, size_t Count) {
    for (TSignalNode* node : HeadNodes(Nodes, Count))
        if (const TSignal* signal = node->Signal) signal->FetchBits();
}

constexpr size_t cFetchedNodes = 16;

// A walk over the sub-nets once the signals are assigned (the drivers' connection and
// propagation, the target groups) reads each one's nodes, their flags and links, and their
// signals' bits, not their items: in a large sheet the nodes' signals lie anywhere, and their
// bits too. For a few sub-nets ahead, in steps that each read what the step before fetched.
void FetchSubNetsAhead(const std::vector<TSubNet*>& List, size_t At) {
    if (At + 6 < List.size()) FetchLine(List[At + 6]->Nodes.data());
    if (At + 4 < List.size()) FetchNodes(List[At + 4]->Nodes, cFetchedNodes);
    if (At + 2 < List.size()) FetchNodeSignals(List[At + 2]->Nodes, cFetchedNodes);
    if (At + 1 < List.size()) FetchNodeSignalBits(List[At + 1]->Nodes, cFetchedNodes);
}

// A walk over the nets reads each one's list of items, and the list's entries: the nets lie
// one after another but their lists anywhere, so both are fetched well ahead of the walk's
// fetches of the items themselves (a few nets ahead).
void FetchNetsAhead(const std::vector<TNet*>& Nets, size_t At) {
    if (At + 8 < Nets.size()) FetchLine(&Nets[At + 8]->AllNetItems);
    if (At + 5 < Nets.size()) FetchLine(Nets[At + 5]->AllNetItems.data());
}

// The same for the naming of the signals, which reads more behind each item: its name's
// text, and its part's designator with its text. Fetched in stages, each reading what the
// stage before fetched: the lists, the nodes, the items, the parts and names, the
// designators' texts.
void FetchNamingAhead(const std::vector<TSubNet*>& List, size_t At) {
    if (At + 8 < List.size()) FetchLine(&List[At + 8]->Nodes);
    if (At + 5 < List.size()) {
        const TSubNet& subNet = *List[At + 5];
        FetchLine(subNet.Nodes.data());
        // The passes walk the pins apart from the others where the kinds are mixed.
        if (subNet.PinNodes().data() != subNet.Nodes.data()) FetchLine(subNet.PinNodes().data());
    }
    if (At + 4 < List.size()) FetchNodes(List[At + 4]->Nodes, cFetchedNodes);
    // Only the items whose names may make or find a signal: not those of the pins and sheet
    // entries that take the signal of a driver or of the first pin (most of them).
    const auto named = [](std::span<TSignalNode* const> Nodes, auto Fetch) {
        for (size_t i = 0; i < Nodes.size(); ++i)
            if (i == 0 || !Nodes[i]->IsInstancePort() || Nodes[i]->IsDriver()) Fetch(*Nodes[i]->NetItem);
    };
    if (At + 3 < List.size()) named(HeadNodes(List[At + 3]->Nodes, cFetchedNodes), FetchItemNaming);
    if (At + 2 < List.size())
        named(HeadNodes(List[At + 2]->Nodes, cFetchedNodes), [](const TNetItem& Item) {
            FetchLine(Item.Id.constData());
            if (Item.Part) FetchLine(&Item.Part->LogicalDesignator);
        });
    if (At + 1 < List.size())
        named(HeadNodes(List[At + 1]->Nodes, cFetchedNodes), [](const TNetItem& Item) {
            if (const TPart* part = Item.Part) FetchLine(part->LogicalDesignator.constData());
        });
}

// The sorts of the signals' nodes once all are assigned read each signal's nodes, their
// sub-nets and, unless the sub-net's pins tell the order, their items: the signals lie one
// after another, but not what they reach. Fetched in stages, each reading what the stage
// before fetched.
void FetchSortedAhead(const std::vector<TSignal*>& List, size_t At) {
    constexpr size_t cNodes = 8;
    if (At + 8 < List.size()) FetchLine(&List[At + 8]->Nodes);
    if (At + 6 < List.size()) FetchLine(List[At + 6]->Nodes.data());
    if (At + 4 < List.size())
        for (TSignalNode* node : HeadNodes(List[At + 4]->Nodes, cNodes)) {
            FetchLine(&node->ObjectId);
            FetchLine(&node->Signal);
        }
    if (At + 2 < List.size()) {
        const TSignalNodes& nodes = List[At + 2]->Nodes;
        if (!nodes.empty()) FetchLine(nodes.front()->SubNet);
        for (TSignalNode* node : HeadNodes(nodes, cNodes)) {
            const TNetItem* item = node->NetItem;
            FetchLine(item);
            FetchLine(&item->Id);
            FetchLine(&item->Part);
            FetchLine(&item->PinNumber);
        }
    }
    if (At + 1 < List.size())
        for (TSignalNode* node : HeadNodes(List[At + 1]->Nodes, cNodes)) {
            const TNetItem* item = node->NetItem;
            FetchLine(item->Id.constData());
            FetchLine(item->PinNumber.constData());
        }
}

// The signals' list is in the order of their names, not of memory: a walk over it fetches
// the signals a few places ahead, and their lists.
void FetchSignalsAhead(const std::vector<TSignal*>& List, size_t At) {
    if (At + 8 < List.size()) FetchLine(List[At + 8]);
    if (At + 4 < List.size()) List[At + 4]->FetchLists();
}

// The same for the checks, which also read the signals' nodes and their items (their kind,
// flags and names: the objects of a message), one stage after the other.
void FetchCheckedAhead(const std::vector<TSignal*>& List, size_t At) {
    constexpr size_t cNodes = 8;
    FetchSignalsAhead(List, At);
    if (At + 2 < List.size()) {
        const TSignal& signal = *List[At + 2];
        FetchNodes(signal.Nodes, cNodes);
        // The objects of a message walk the signal's sub-nets' lists too.
        for (size_t k = 0; k < std::min<size_t>(signal.SubNets.size(), 2); ++k)
            FetchLine(&signal.SubNets[k]->Nodes);
    }
    // The items are read only for a node whose name may be the signal's.
    if (At + 1 < List.size()) {
        const TSignal& signal = *List[At + 1];
        for (TSignalNode* node : HeadNodes(signal.Nodes, cNodes))
            if (node->MayHaveBaseNameOfSize(signal.Name.size())) {
                const TNetItem* item = node->NetItem;
                FetchLine(&item->BusPrefix);
                FetchLine(&item->Id);
            }
    }
}

// Whether OnNodeBits puts the node's entries on the bit.
bool IsOnBit(TSignalNode& Node, int32_t Bit) {
    bool on = false;
    OnNodeBits(Node, Node.GetBusIndex(), [&](TSignal&, int32_t At) { on = on || At == Bit; });
    return on;
}

bool IsNumber(const QString& Text, int64_t& Value) {
    bool ok = false;
    Value = Text.toLongLong(&ok);
    return ok;
}

// The signal findings, their rows found once.
struct TSignalFindingRows {
    const TViolationKindRow& NoDriver = ViolationKindRowOf(QStringLiteral("TViolation_SignalWithNoDriver"));
    const TViolationKindRow& MultipleDrivers =
        ViolationKindRowOf(QStringLiteral("TViolation_SignalWithMultipleDrivers"));
    const TViolationKindRow& NoLoad = ViolationKindRowOf(QStringLiteral("TViolation_SignalWithNoLoad"));
};
const TSignalFindingRows& SignalFindingRows() {
    static const TSignalFindingRows rows;
    return rows;
}

// The values of a signal's findings: its name and the bit, with the objects given. Made once
// per signal (or floating pin) and the bit set for each finding; in values of their own, or
// in the manager's, whose lists keep their room from one signal to the next (a sheet has a
// signal with findings in every few).
struct TSignalFinding {
    explicit TSignalFinding(const QString& Name)
        : FOwn{{}, {}, {Name}, {0}}
        , Values(FOwn) {}
    TSignalFinding(const QString& Name, TViolationValues& Kept)
        : Values(Kept) {
        Values.Kept.clear();
        Values.Related.clear();
        if (Values.Texts.size() == 1)
            Values.Texts.front() = Name;
        else
            Values.Texts = QStringList{Name};
        Values.Numbers.assign(1, 0);
    }
    TSignalFinding(const TSignalFinding&) = delete;
    TSignalFinding& operator=(const TSignalFinding&) = delete;
    ~TSignalFinding() {
        // The manager's values name no object once the signal's findings are made.
        if (&Values != &FOwn) Values.Related.clear();
    }
    void Submit(const TViolationKindRow& Row, TSourceDocument* Document, int64_t Bit) {
        Values.Numbers.front() = Bit;
        SubmitViolationOfRow(Row, Document, Values);
    }

private:
    TViolationValues FOwn;

public:
    TViolationValues& Values;
};

} // namespace

namespace {
// Natural-order keys of texts, made once per sort and kept in one buffer: comparing two keys
// is a plain comparison, where comparing the texts parses both every time.
class TNaturalKeys {
public:
    // The key of the text; -1 when it has none (the texts then compare as they are).
    int32_t Add(const QString& Text) {
        if (!NaturalSortKey(Text, false, FScratch)) return -1;
        FSpans.push_back({uint32_t(FBuffer.size()), uint32_t(FScratch.size())});
        FBuffer += FScratch;
        return int32_t(FSpans.size() - 1);
    }
    // Forgets the keys, keeping the room they took for the next texts.
    void Clear() {
        FBuffer.clear();
        FSpans.clear();
    }
    std::u16string_view At(int32_t Key) const {
        const TSpan& span = FSpans[size_t(Key)];
        return std::u16string_view(FBuffer).substr(span.Offset, span.Length);
    }
    // The sign of CompareStrings(A, B) for texts of keys KeyA and KeyB.
    int Compare(int32_t KeyA, int32_t KeyB, const QString& A, const QString& B) const {
        if (KeyA < 0 || KeyB < 0) return CompareStrings(A, B);
        return CompareKeys(At(KeyA), At(KeyB));
    }

    // The sign of A.compare(B), four units at a time: keys of one kind of name share a long
    // head ("pinsignal_u").
    static int CompareKeys(std::u16string_view A, std::u16string_view B) {
        const size_t length = std::min(A.size(), B.size());
        size_t i = 0;
        if constexpr (std::endian::native == std::endian::little)
            for (; i + 4 <= length; i += 4) {
                uint64_t a = 0, b = 0;
                std::memcpy(&a, A.data() + i, sizeof a);
                std::memcpy(&b, B.data() + i, sizeof b);
                if (a != b) {
                    // The lowest unit that differs is the first.
                    i += size_t(std::countr_zero(a ^ b) / 16);
                    return A[i] < B[i] ? -1 : 1;
                }
            }
        for (; i < length; ++i)
            if (A[i] != B[i]) return A[i] < B[i] ? -1 : 1;
        return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
    }

private:
    struct TSpan {
        uint32_t Offset;
        uint32_t Length;
    };
    std::u16string FBuffer;
    std::u16string FScratch;
    std::vector<TSpan> FSpans;
};

// A pin's physical designator and pin number as ComparePinsByDesignator compares them.
// Written in place: a sort makes one per pin, and appending to the emptied text would
// share the designator's text and copy it again at the dash.
// The designator a pin's text begins with: its part's assigned one, else its logical one.
const QString* PinDesignator(const TNetItem& Pin) {
    if (!Pin.Part) return nullptr;
    return Pin.Part->AssignedDesignator.isEmpty() ? &Pin.Part->LogicalDesignator
                                                  : &Pin.Part->AssignedDesignator;
}

void PinDesignatorText(const TNetItem& Pin, QString& Text) {
    const QString* designator = PinDesignator(Pin);
    const qsizetype length = designator ? designator->size() : 0;
    Text.resize(length + 1 + Pin.PinNumber.size());
    QChar* out = Text.data();
    if (length > 0) std::copy_n(designator->constData(), length, out);
    out[length] = u'-';
    std::copy_n(Pin.PinNumber.constData(), Pin.PinNumber.size(), out + length + 1);
}

// The value of a pin number of digits alone without a leading zero (most are); -1 for any
// other text. Two such numbers after one designator order their pins' texts as their values.
int64_t PlainPinNumber(const QString& Number) {
    const qsizetype size = Number.size();
    if (size == 0 || size > 18) return -1;
    const QChar* text = Number.constData();
    if (text[0] == u'0') return -1;
    int64_t value = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

// The nodes of a list in the order of CompareSignalNodes, each text's key made once and
// only when a comparison needs it. A build sorts a list per sub-net and per signal, most of
// a few nodes: one sorter serves them all, its room kept from one list to the next.
class TSignalNodeSorter {
public:
    // Ranks the designators that the pins' texts of the parts begin with, once per build: two
    // pins of ranked parts then compare as the ranks, and within one designator as their pin
    // numbers where both are plain numbers, without their texts. The rank of a designator is
    // its place in the natural order of its text followed by the dash, which is where the two
    // pins' texts first differ when their designators' runs differ. No part is ranked where
    // that does not hold for every pin: a designator with a dash (its text may then continue
    // as another's pin number does), a blank, a NUL or a long digit run, or two designators
    // of the same runs but for case or leading zeros (their pins are then told apart by the
    // pin numbers first).
    void RankDesignators(const TConnectiveList& Parts) {
        FPartRanks.Clear();
        // Each designator and its dash in one buffer, and the parts in the order of those.
        struct TNamed {
            const TPart* Part;
            uint32_t Offset;
            uint32_t Length;
        };
        std::vector<TNamed> named;
        named.reserve(size_t(Parts.GetCount()));
        std::u16string texts;
        for (int32_t i = 0; i < Parts.GetCount(); ++i) {
            const auto* part = static_cast<const TPart*>(Parts.GetItem(i));
            if (!part) continue;
            const QString& designator =
                part->AssignedDesignator.isEmpty() ? part->LogicalDesignator : part->AssignedDesignator;
            // Shorter than the count of digits that would read as a dash.
            if (designator.size() >= 40) return;
            const std::u16string_view text = TNaturalKeyUnits::View(designator);
            if (text.find_first_of(std::u16string_view(u"- \0", 3)) != std::u16string_view::npos) return;
            named.push_back({part, uint32_t(texts.size()), uint32_t(text.size() + 1)});
            texts += text;
            texts += u'-';
        }
        const auto view = [&texts](const TNamed& Named) {
            return std::u16string_view(texts).substr(Named.Offset, Named.Length);
        };
        const auto compare = [&view](const TNamed& A, const TNamed& B) {
            return TNaturalKeyUnits::Compare(view(A), view(B), true);
        };
        // The parts mostly come in the order of their designators already.
        std::vector<int> order(named.size() > 0 ? named.size() - 1 : 0);
        bool sorted = true;
        for (size_t i = 1; i < named.size(); ++i) {
            order[i - 1] = compare(named[i - 1], named[i]);
            sorted = sorted && order[i - 1] <= 0;
        }
        if (!sorted) {
            std::stable_sort(named.begin(), named.end(),
                             [&compare](const TNamed& A, const TNamed& B) { return compare(A, B) < 0; });
            for (size_t i = 1; i < named.size(); ++i)
                order[i - 1] = compare(named[i - 1], named[i]);
        }
        FPartRanks.Reserve(named.size());
        int32_t rank = 0;
        for (size_t i = 0; i < named.size(); ++i) {
            if (i > 0 && order[i - 1] != 0) {
                if (TNaturalKeyUnits::SameRuns(view(named[i - 1]), view(named[i]))) {
                    FPartRanks.Clear();
                    return;
                }
                ++rank;
            }
            FPartRanks.Put(named[i].Part, rank);
        }
    }

    // Whether RankDesignators ranked the parts.
    bool RanksDesignators() const { return !FPartRanks.Empty(); }

    void Reset(const TSignalNodes& List) {
        FEntries.clear();
        FKeys.Clear();
        FPinTextsSize = 0;
        FPinSpans.clear();
        // A short list compares each text a few times: read off the texts, not keyed.
        FUnits = List.size() <= cUnitsListSize;
        FAllPins = true;
        FEntries.reserve(List.size());
        for (TSignalNode* node : List) {
            const TNetItem* item = node->NetItem;
            TEntry& entry = FEntries.emplace_back(node, item, item->ObjectId,
                                                  node->SubNet ? node->SubNet->SerialId() : -1);
            if (entry.Kind == eIdPin && !FPartRanks.Empty())
                if (const int32_t rank = FPartRanks.Find(item->Part); rank >= 0) {
                    entry.Rank = rank;
                    entry.Number = PlainPinNumber(item->PinNumber);
                }
            FAllPins = FAllPins && item->ObjectId == eIdPin;
        }
    }

    // The entries' indexes, stably sorted.
    const std::vector<uint32_t>& Order() {
        std::vector<uint32_t>& order = FOrder;
        order.resize(FEntries.size());
        for (uint32_t i = 0; i < order.size(); ++i)
            order[i] = i;
        const auto less = [this](uint32_t A, uint32_t B) { return Compare(A, B) < 0; };
        // Pins alone are in a strict weak order (designator, then sub-net), whose stable sort
        // leaves a list in order as it is; the other orders are left to the sort itself.
        // Each pin compared with the one before tells both whether the list is in order and
        // whether each is greater than the one before (the order is antisymmetric).
        FStrictAsItStands = false;
        if (FAllPins) {
            bool sorted = true, strict = true;
            for (uint32_t i = 1; i < order.size() && sorted; ++i) {
                const int c = Compare(i, i - 1);
                sorted = c >= 0;
                strict = strict && c > 0;
            }
            if (sorted) {
                FStrictAsItStands = strict;
                return order;
            }
        }
        if (order.size() <= cInsertionSortSize) {
            // The stable sort's own steps for a list this short (an insertion sort), without
            // the buffer it takes: the same order, also where the order is not a strict one.
            for (size_t i = 1; i < order.size(); ++i) {
                const uint32_t entry = order[i];
                if (less(entry, order[0])) {
                    std::move_backward(order.begin(), order.begin() + std::ptrdiff_t(i),
                                       order.begin() + std::ptrdiff_t(i) + 1);
                    order[0] = entry;
                    continue;
                }
                size_t at = i;
                for (; less(entry, order[at - 1]); --at)
                    order[at] = order[at - 1];
                order[at] = entry;
            }
            return order;
        }
        std::stable_sort(order.begin(), order.end(), less);
        return order;
    }
    TSignalNode* Node(uint32_t Index) const { return FEntries[Index].Node; }
    // Whether the last Order found the list all pins, in order as it stood, each greater than
    // the one before.
    bool StrictAsItStands() const { return FStrictAsItStands; }
    // A list of nodes for the caller's use between two sorts, its room kept.
    TSignalNodes& Scratch() { return FScratch; }
    bool IsPin(uint32_t Index) const { return FEntries[Index].Kind == eIdPin; }
    // Whether the pins among the entries have keys for their designators: their order
    // (designator key, then sub-net) is then a strict weak one.
    bool PinsKeyed() const {
        for (const TEntry& entry : FEntries)
            if (entry.Kind == eIdPin && entry.Designator < 0 && entry.Number < 0) return false;
        return true;
    }

    // CompareSignalNodes of two entries.
    int Compare(uint32_t A, uint32_t B) {
        TEntry& a = FEntries[A];
        TEntry& b = FEntries[B];
        const TNetItem* itemA = a.Item;
        const TNetItem* itemB = b.Item;
        int result = 0;
        if (a.Kind == eIdPin && b.Kind == eIdPin) {
            result = CompareDesignators(a, b);
        } else {
            result = CompareText(a.Id, b.Id, itemA->Id, itemB->Id);
            if (result == 0) result = CompareText(a.ParentId, b.ParentId, itemA->ParentId, itemB->ParentId);
            if (result == 0) result = a.Kind < b.Kind ? -1 : a.Kind > b.Kind ? 1 : 0;
            if (result == 0 && itemA->SheetSymbol && itemB->SheetSymbol)
                result = CompareText(a.Symbol, b.Symbol, itemA->SheetSymbol->LogicalDesignator,
                                     itemB->SheetSymbol->LogicalDesignator);
            if (result == 0 && itemA->Part && itemB->Part)
                result = CompareText(a.Part, b.Part, itemA->Part->LogicalDesignator,
                                     itemB->Part->LogicalDesignator);
        }
        // CompareByIdentity: a node without sub-net compares equal.
        if (result == 0 && a.SubNet >= 0 && b.SubNet >= 0)
            result = a.SubNet < b.SubNet ? -1 : a.SubNet > b.SubNet ? 1 : 0;
        return result;
    }

private:
    static constexpr int32_t cNotMade = -2;
    // The length up to which the library's stable sort sorts by insertion alone.
    static constexpr size_t cInsertionSortSize = 7;
    // The length up to which a list's texts are compared unit by unit.
    static constexpr size_t cUnitsListSize = 16;
    // What the comparisons read, kept together rather than behind the node and its item.
    struct TEntry {
        TEntry(TSignalNode* ANode, const TNetItem* AItem, int32_t AKind, int64_t ASubNet)
            : Node(ANode)
            , Item(AItem)
            , Kind(AKind)
            , SubNet(ASubNet) {}
        TSignalNode* Node;
        const TNetItem* Item;
        int32_t Kind;
        int64_t SubNet; // its serial id, -1 for none
        // A pin's designator rank (RankDesignators), -1 for none; its plain pin number (-1
        // for none) where it has a rank.
        int32_t Rank = -1;
        int64_t Number = -1;
        int32_t Designator = cNotMade;
        int32_t Id = cNotMade;
        int32_t ParentId = cNotMade;
        int32_t Symbol = cNotMade;
        int32_t Part = cNotMade;
    };

    int CompareText(int32_t& KeyA, int32_t& KeyB, const QString& A, const QString& B) {
        if (FUnits) {
            if (KeyA == cNotMade) KeyA = TNaturalKeyUnits::KindOf(TNaturalKeyUnits::View(A));
            if (KeyB == cNotMade) KeyB = TNaturalKeyUnits::KindOf(TNaturalKeyUnits::View(B));
            if (KeyA < 0 || KeyB < 0) return CompareStrings(A, B);
            return TNaturalKeyUnits::Compare(TNaturalKeyUnits::View(A), TNaturalKeyUnits::View(B),
                                             KeyA == TNaturalKeyUnits::eSolid &&
                                                 KeyB == TNaturalKeyUnits::eSolid);
        }
        if (KeyA == cNotMade) KeyA = FKeys.Add(A);
        if (KeyB == cNotMade) KeyB = FKeys.Add(B);
        return FKeys.Compare(KeyA, KeyB, A, B);
    }
    // The pin's text (PinDesignatorText) kept in one buffer: its span's index, -1 when it has
    // no key. Copied and looked at in one pass: a sort of a few pins makes one per pin.
    int32_t AddPinText(const TNetItem& Pin) {
        const QString* designator = PinDesignator(Pin);
        const size_t designatorLength = designator ? size_t(designator->size()) : 0;
        const size_t length = designatorLength + 1 + size_t(Pin.PinNumber.size());
        const size_t start = FPinTextsSize;
        if (start + length > FPinTextsRoom) {
            const size_t room = std::max<size_t>(256, 2 * (start + length));
            auto grown = std::make_unique<char16_t[]>(room);
            std::copy_n(FPinTexts.get(), start, grown.get());
            FPinTexts = std::move(grown);
            FPinTextsRoom = room;
        }
        char16_t* out = FPinTexts.get() + start;
        bool nul = false, blank = false;
        const auto copy = [&](const QString& Text) {
            const char16_t* in = reinterpret_cast<const char16_t*>(Text.constData());
            for (qsizetype i = 0; i < Text.size(); ++i) {
                const char16_t c = in[i];
                nul |= c == 0;
                blank |= c == u' ';
                *out++ = c;
            }
        };
        if (designator) copy(*designator);
        *out++ = u'-';
        copy(Pin.PinNumber);
        if (nul || (length >= 0xFFFF && !TNaturalKeyUnits::HasNaturalKey({FPinTexts.get() + start, length})))
            return -1;
        FPinTextsSize += length;
        FPinSpans.push_back({uint32_t(start), uint32_t(length), !blank});
        return int32_t(FPinSpans.size() - 1);
    }
    std::u16string_view PinText(int32_t Span) const {
        const TPinSpan& span = FPinSpans[size_t(Span)];
        return {FPinTexts.get() + span.Offset, span.Length};
    }
    bool SolidPinText(int32_t Span) const { return FPinSpans[size_t(Span)].Solid; }
    int CompareDesignators(TEntry& A, TEntry& B) {
        if (A.Rank >= 0 && B.Rank >= 0) {
            if (A.Rank != B.Rank) return A.Rank < B.Rank ? -1 : 1;
            if (A.Number >= 0 && B.Number >= 0) return A.Number < B.Number ? -1 : A.Number > B.Number ? 1 : 0;
        }
        if (FUnits) {
            for (TEntry* entry : {&A, &B})
                if (entry->Designator == cNotMade) entry->Designator = AddPinText(*entry->Item);
            if (A.Designator >= 0 && B.Designator >= 0)
                return TNaturalKeyUnits::Compare(PinText(A.Designator), PinText(B.Designator),
                                                 SolidPinText(A.Designator) && SolidPinText(B.Designator));
        } else {
            for (TEntry* entry : {&A, &B})
                if (entry->Designator == cNotMade) {
                    PinDesignatorText(*entry->Item, FText);
                    entry->Designator = FKeys.Add(FText);
                }
            if (A.Designator >= 0 && B.Designator >= 0)
                return FKeys.Compare(A.Designator, B.Designator, FText, FText);
        }
        QString textB;
        PinDesignatorText(*A.Item, FText);
        PinDesignatorText(*B.Item, textB);
        return CompareStrings(FText, textB);
    }

    struct TPinSpan {
        uint32_t Offset;
        uint32_t Length;
        bool Solid;
    };

    std::vector<TEntry> FEntries;
    std::vector<uint32_t> FOrder;
    TSignalNodes FScratch;
    TNaturalKeys FKeys;
    std::unique_ptr<char16_t[]> FPinTexts;
    size_t FPinTextsSize = 0;
    size_t FPinTextsRoom = 0;
    std::vector<TPinSpan> FPinSpans;
    QString FText;
    // The rank of each ranked part, looked up for every pin a sort takes: open addressing
    // over the parts' addresses.
    class TPartRanks {
    public:
        bool Empty() const { return FCount == 0; }
        void Clear() {
            FSlots.clear();
            FCount = 0;
        }
        void Reserve(size_t Count) {
            FSlots.assign(std::bit_ceil(std::max<size_t>(2 * Count, 16)), TSlot{nullptr, -1});
            FShift = 64 - std::countr_zero(FSlots.size());
        }
        // A part of Reserve's count at most, each once.
        void Put(const TPart* Part, int32_t Rank) {
            size_t i = SlotOf(Part);
            while (FSlots[i].Part)
                i = (i + 1) & (FSlots.size() - 1);
            FSlots[i] = {Part, Rank};
            ++FCount;
        }
        // -1 for a part not ranked.
        int32_t Find(const TPart* Part) const {
            if (!Part) return -1;
            for (size_t i = SlotOf(Part);; i = (i + 1) & (FSlots.size() - 1)) {
                if (FSlots[i].Part == Part) return FSlots[i].Rank;
                if (!FSlots[i].Part) return -1;
            }
        }

    private:
        struct TSlot {
            const TPart* Part;
            int32_t Rank;
        };
        size_t SlotOf(const TPart* Part) const {
            return size_t((uint64_t(reinterpret_cast<uintptr_t>(Part)) * 0x9E3779B97F4A7C15ull) >> FShift);
        }
        std::vector<TSlot> FSlots;
        size_t FCount = 0;
        int FShift = 60;
    };
    TPartRanks FPartRanks;
    bool FAllPins = true;
    bool FStrictAsItStands = false;
    bool FUnits = false;
};

namespace {
// Stable sort in the order of CompareSignalNodes; with Unique, of equal nodes only the first
// stays. StrictPins, when given, tells whether the pins of the sorted list (two at least)
// are, in its order, each greater than the one before, with keys for their designators.
void SortSignalNodes(TSignalNodes& List, bool Unique, TSignalNodeSorter& sorter, bool* StrictPins = nullptr) {
    if (StrictPins) *StrictPins = false;
    if (List.size() < 2) return;
    sorter.Reset(List);
    const std::vector<uint32_t>& order = sorter.Order();
    if (StrictPins && sorter.StrictAsItStands()) {
        // Each pin was compared with the one before (and so given its key) by the sort.
        *StrictPins = sorter.PinsKeyed();
    } else if (StrictPins) {
        // Among other nodes too: a signal of the pins alone is then sorted as they stand.
        // Two pins at least, each compared with the one before (and so given its key).
        bool strict = true;
        size_t pins = 0;
        uint32_t previous = 0;
        for (size_t i = 0; i < order.size() && strict; ++i) {
            if (!sorter.IsPin(order[i])) continue;
            if (pins++ > 0) strict = sorter.Compare(previous, order[i]) < 0;
            previous = order[i];
        }
        *StrictPins = strict && pins >= 2 && sorter.PinsKeyed();
    }
    // Written over the list when it has no room to spare (the sorter holds its nodes); else
    // into a new list of the exact size, as one filled entry by entry has room to spare.
    if (List.capacity() != List.size()) {
        TSignalNodes exact;
        exact.reserve(order.size());
        List.swap(exact);
    }
    List.clear();
    uint32_t kept = order.front();
    List.push_back(sorter.Node(kept));
    // Pins each greater than the one before have no equals to drop.
    const bool unique = Unique && !sorter.StrictAsItStands();
    for (size_t i = 1; i < order.size(); ++i)
        if (!unique || sorter.Compare(kept, order[i]) != 0) {
            kept = order[i];
            List.push_back(sorter.Node(kept));
        }
}

// Stable sort in the order of CompareSignalObjectNames. The head of each name's key goes
// with the entry, a byte a unit in three words: where two heads differ they order the names
// as their keys do, so most comparisons are a word or two and read neither key nor name,
// which in a large sheet lie anywhere; names of equal heads, or without a packed head, are
// compared in place. No whole key is made.
void SortSignalsByName(std::vector<TSignal*>& List) {
    struct TKeyed {
        uint64_t Head[3];
        TSignal* Signal;
        TNaturalKeyUnits::TKind Kind;
        bool Packed;
    };
    std::vector<TKeyed> keyed(List.size());
    for (size_t i = 0; i < List.size(); ++i) {
        TKeyed& entry = keyed[i];
        entry.Signal = List[i];
        const std::u16string_view name = TNaturalKeyUnits::View(entry.Signal->Name);
        entry.Packed = TNaturalKeyUnits::PackedHead(name, entry.Head);
        // A packed head's text has neither blank nor NUL, so it has a key and no blank.
        entry.Kind = entry.Packed ? TNaturalKeyUnits::eSolid : TNaturalKeyUnits::KindOf(name);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed& A, const TKeyed& B) {
        if (A.Packed && B.Packed)
            if (const int c = TNaturalKeyUnits::ComparePacked(A.Head, B.Head)) return c < 0;
        if (A.Kind == TNaturalKeyUnits::eNoKey || B.Kind == TNaturalKeyUnits::eNoKey)
            return CompareStrings(A.Signal->Name, B.Signal->Name) < 0;
        return TNaturalKeyUnits::Compare(
                   TNaturalKeyUnits::View(A.Signal->Name), TNaturalKeyUnits::View(B.Signal->Name),
                   A.Kind == TNaturalKeyUnits::eSolid && B.Kind == TNaturalKeyUnits::eSolid) < 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        List[i] = keyed[i].Signal;
}
} // namespace
// The findings of signals' checks, each with the objects of its message, gathered before
// any is submitted: a build finds those of all its signals as they lie in memory, then
// submits them in the order of the signals' names.
class TSignalFindings {
public:
    struct TFinding {
        const TViolationKindRow* Row;
        int64_t Bit;
        // Its objects: a span of Objects.
        uint32_t First;
        uint32_t Count;
    };
    std::vector<TFinding> Findings;
    std::vector<TAbstractObject*> Objects;
    // Room for one list of objects as it is collected.
    std::vector<TAbstractObject*> Scratch;

    // Appends the scratch list to Objects: its span there.
    std::pair<uint32_t, uint32_t> KeepScratch() {
        const auto first = uint32_t(Objects.size());
        Objects.insert(Objects.end(), Scratch.begin(), Scratch.end());
        return {first, uint32_t(Scratch.size())};
    }
    // Submits the findings [First, First + Count) of the signal of the name, in order, in the
    // values given (which keep their room; they name no object afterwards). Prepared(i)
    // gives finding i's detail made ahead, or nil.
    void Submit(size_t First, size_t Count, const QString& Name, TSourceDocument* Document,
                TViolationValues& Values) const {
        Submit(First, Count, Name, Document, Values, [](size_t) -> const TPreparedDetail* { return nullptr; });
    }
    template <class PreparedOf>
    void Submit(size_t First, size_t Count, const QString& Name, TSourceDocument* Document,
                TViolationValues& Values, PreparedOf&& Prepared) const {
        Values.Kept.clear();
        if (Values.Texts.size() == 1)
            Values.Texts.front() = Name;
        else
            Values.Texts = QStringList{Name};
        for (size_t i = First; i < First + Count; ++i) {
            const TFinding& finding = Findings[i];
            // The signal's own findings share one list of objects: set once for them.
            if (i == First || finding.First != Findings[i - 1].First ||
                finding.Count != Findings[i - 1].Count)
                Values.Related.assign(Objects.begin() + finding.First,
                                      Objects.begin() + finding.First + finding.Count);
            Values.Numbers.assign(1, finding.Bit);
            Values.Prepared = Prepared(i);
            SubmitViolationOfRow(*finding.Row, Document, Values);
        }
        Values.Prepared = nullptr;
        Values.Related.clear();
    }
};

} // namespace atlasdesk
