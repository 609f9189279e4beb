#include "atlasdesk/model/Manage_Signals.h"
#include "atlasdesk/model/Manage_SignalsDetail.h"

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
// ---------------------------------------------------------------- TSignalManager

TSignalManager::TSignalManager(TSourceDocument* ADocument)
    : TConnective(ADocument) {
    ObjectId = eIdSignalManager;
}

TSignalManager::~TSignalManager() {
    DetachAdapter();
    Clear();
}

TSignalNodeSorter& TSignalManager::NodeSorter() {
    if (!FNodeSorter) FNodeSorter = std::make_unique<TSignalNodeSorter>();
    return *FNodeSorter;
}

TViolationValues& TSignalManager::FindingValues() {
    if (!FFindingValues) FFindingValues = std::make_unique<TViolationValues>();
    return *FFindingValues;
}

void TSignalManager::Clear() {
    FDriverLinksMade = false;
    FIndexingSignals = false;
    FSignalsAllMade = false;
    // Freed, not only emptied: the model keeps no bookkeeping of its build.
    FSignalIndex.Free();
    FNodeSorter.reset();
    FFindingValues.reset();
    std::vector<int32_t>().swap(FSubNetIndexes);
    std::vector<uint32_t>().swap(FSubNetSizes);
    std::vector<TNet*>().swap(FNets);
    FItemNodesDense = false;
    FRedundantRemoved = false;
    FIndexedSignals.clear();
    std::vector<char>().swap(FIndexedSearched);
    std::vector<TSignal*>().swap(FMadeSignals);
    TraceLines.clear();
    EntityPorts.clear();
    Signals.clear();
    SubNets.clear();
    Instances.clear();
    InstanceKinds.clear();
    JoinerInstances.clear();
    // Objects go newest first: links before their nodes, nodes before their sub-nets.
    while (!FAllObjects.empty())
        FAllObjects.pop_back();
}

namespace {
char16_t FoldAscii(char16_t C) {
    return C >= u'A' && C <= u'Z' ? char16_t(C + (u'a' - u'A')) : C;
}
} // namespace

size_t TSignalManager::TFoldedHash::operator()(QStringView Text) const {
    size_t hash = 14695981039346656037ull;
    for (const QChar c : Text)
        hash = (hash ^ FoldAscii(c.unicode())) * 1099511628211ull;
    return hash;
}
bool TSignalManager::TFoldedEqual::operator()(QStringView A, QStringView B) const {
    if (A.size() != B.size()) return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (FoldAscii(A[i].unicode()) != FoldAscii(B[i].unicode())) return false;
    return true;
}

namespace {
size_t FirstSignalSlot(size_t Hash, size_t Mask) {
    return (Hash ^ (Hash >> 29)) & Mask;
}
} // namespace

TSignal* TSignalManager::TSignalIndex::Find(QStringView Name) const {
    if (FSlots.empty()) return nullptr;
    const size_t hash = TFoldedHash()(Name);
    const size_t mask = FSlots.size() - 1;
    for (size_t i = FirstSignalSlot(hash, mask);; i = (i + 1) & mask) {
        const TSlot& slot = FSlots[i];
        if (!slot.Signal) return nullptr;
        if (slot.Hash == hash && TFoldedEqual()(slot.Signal->Name, Name)) return slot.Signal;
    }
}

void TSignalManager::TSignalIndex::Put(TSignal* Signal, bool Replace) {
    // At most half the slots taken, so that a search soon meets an empty one.
    if ((FCount + 1) * 2 > FSlots.size()) Reserve(std::max<size_t>(FCount * 2, 32));
    const size_t hash = TFoldedHash()(Signal->Name);
    const size_t mask = FSlots.size() - 1;
    for (size_t i = FirstSignalSlot(hash, mask);; i = (i + 1) & mask) {
        TSlot& slot = FSlots[i];
        if (!slot.Signal) {
            slot = {hash, Signal};
            ++FCount;
            return;
        }
        if (slot.Hash == hash && TFoldedEqual()(slot.Signal->Name, Signal->Name)) {
            if (Replace) slot.Signal = Signal;
            return;
        }
    }
}

void TSignalManager::TSignalIndex::Reserve(size_t Count) {
    const size_t size = std::bit_ceil(std::max<size_t>(Count * 2, 64));
    if (size <= FSlots.size()) return;
    std::vector<TSlot> old(size, TSlot{0, nullptr});
    old.swap(FSlots);
    for (const TSlot& slot : old)
        if (slot.Signal) Place(slot);
}

void TSignalManager::TSignalIndex::Place(const TSlot& Slot) {
    const size_t mask = FSlots.size() - 1;
    size_t i = FirstSignalSlot(Slot.Hash, mask);
    while (FSlots[i].Signal)
        i = (i + 1) & mask;
    FSlots[i] = Slot;
}

void TSignalManager::TSignalIndex::Free() {
    std::vector<TSlot>().swap(FSlots);
    FCount = 0;
}

namespace {
// Whether the text begins with the head, compared unit by unit in place: every signal made
// asks it of its name.
bool StartsWithLatin(const QString& Text, QLatin1String Head) {
    if (Text.size() < Head.size()) return false;
    const QChar* text = Text.constData();
    for (qsizetype i = 0; i < Head.size(); ++i)
        if (text[i].unicode() != uchar(Head.data()[i])) return false;
    return true;
}
// Whether the assignment of the signals may search for a signal of the name: it searches only
// the names of labels, power objects and cross-sheet connectors, which begin otherwise than
// those of pins and ports (most of them).
bool IsSearchedSignalName(const QString& Name) {
    return !StartsWithLatin(Name, QLatin1String("PinSignal_")) &&
           !StartsWithLatin(Name, QLatin1String("PortSignal_"));
}
} // namespace

TSignal* TSignalManager::CreateSignal(const QString& Name) {
    TSignal* signal = Make<TSignal>(*this, Name);
    FMadeSignals.push_back(signal);
    if (FIndexingSignals) {
        FIndexedSignals.push_back(signal);
        // The newest of a name is the one found: it goes before the equal names. The signals
        // never searched for until the assignment ends stay out.
        const bool searched = IsSearchedSignalName(Name);
        FIndexedSearched.push_back(searched);
        if (searched) FSignalIndex.Put(signal, true);
    } else {
        InsertSorted(Signals, signal, CompareSignalObjectNames, true);
    }
    return signal;
}

TSignal* TSignalManager::FindSignal(const QString& Name) const {
    if (FIndexingSignals) {
        return FSignalIndex.Find(Name);
    }
    const auto at = std::lower_bound(Signals.begin(), Signals.end(), Name, [](TSignal* S, const QString& N) {
        return CompareStrings(S->Name, N) < 0;
    });
    return at != Signals.end() && CompareStrings((*at)->Name, Name) == 0 ? *at : nullptr;
}

TSignal* TSignalManager::FindOrCreateSignal(const QString& Name) {
    TSignal* found = FindSignal(Name);
    return found ? found : CreateSignal(Name);
}

bool TSignalManager::Aborted() {
    TSourceDocument* document = GetDocument();
    return document && document->CheckUserAbort();
}

bool TSignalManager::Build() {
    BuildSteps();
    FNodeSorter.reset();
    FFindingValues.reset();
    FItemNodesDense = false;
    FRedundantRemoved = false;
    // The model stays until the next build: the room the lists grew into goes back.
    FAllObjects.shrink_to_fit();
    Signals.shrink_to_fit();
    // Also after an interrupted build: the lists the links were added to get their order.
    for (TSignal* signal : FMadeSignals)
        signal->SortLinks();
    std::vector<TSignal*>().swap(FMadeSignals);
    FSignalsAllMade = false;
    return true;
}

void TSignalManager::BuildSteps() {
    TSourceDocument* document = GetDocument();
    if (!document) return;
    FDriverLinksMade = false;
    FItemNodesDense = false;
    FRedundantRemoved = false;
    // The walk over the nets' items that finds the sub-nets also indexes the bus base names
    // (BuildBusBaseNameIndexOfNets): one walk over the items, which lie anywhere, not two.
    CreateSubNets();
    using TStep = void (TSignalManager::*)();
    for (TStep step : {&TSignalManager::DistributeNetItems, &TSignalManager::RemoveEmptySubNets,
                       &TSignalManager::CollectEntityPorts, &TSignalManager::CreateInstances,
                       &TSignalManager::JoinBusJoiners, &TSignalManager::DetachJoinerPorts,
                       &TSignalManager::RemoveEmptySubNets, &TSignalManager::AssignSignals,
                       &TSignalManager::CreateBitLists, &TSignalManager::ConnectDrivers,
                       &TSignalManager::ClearDoneFlags}) {
        if (Aborted()) return;
        (this->*step)();
    }
    if (Aborted()) return;
    while (PropagateDrivers())
        if (Aborted()) return;
    if (Aborted()) return;
    ConnectTargetGroups();
    if (Aborted()) return;
    while (RemoveRedundantSignals())
        if (Aborted()) return;
    if (Aborted()) return;
    // The names were made in the order of the sub-nets; a reader walks them in the list's
    // order, so they are laid out anew in that order, one after another. Before the checks,
    // whose messages share them. The old ones go once all are made: freed one by one, each
    // would take the next one's place.
    {
        std::vector<QString> made;
        made.reserve(Signals.size());
        for (size_t i = 0; i < Signals.size(); ++i) {
            TSignal* signal = Signals[i];
            if (i + 8 < Signals.size()) FetchLine(Signals[i + 8]);
            if (i + 4 < Signals.size()) FetchLine(Signals[i + 4]->Name.constData());
            made.push_back(std::move(signal->Name));
            signal->Name = QString(made.back().constData(), made.back().size());
        }
    }
    if (!document->ScrapCompiling && ReportViolations) CheckSignals();
}

bool TSignalManager::BuildWithChecks() {
    ReportViolations = true;
    return Build();
}

bool TSignalManager::BuildForHDL() {
    ReportViolations = false;
    struct TRestore {
        bool& Flag;
        ~TRestore() { Flag = true; }
    } restore{ReportViolations};
    return Build();
}

bool TSignalManager::GenerateHDLNetlist(const QString& FileName) {
    InterfacePtr<IDocument> document = ModelObjectInterface<IDocument>(GetDocument());
    if (!document) return false;
    bool useVHDL = true;
    InterfacePtr<IVHDLPreferences> preferences;
    if (InterfacePtr<IInterface> object = GetPennantPreferences(); object && Supports(object, preferences))
        useVHDL = preferences->GetPreference(QStringLiteral("UseVHDLForCompilation"))
                      .compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
    QString name = FileName;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'))) name.truncate(dot);
    return useVHDL ? GenerateVHDLNetlist(document, name + QStringLiteral(".VHD"))
                   : GenerateVerilogNetlist(document, name + QStringLiteral(".V"));
}

void TSignalManager::CreateSubNets() {
    // One sub-net per index in use, in index order: what the sub-nets of every index from 0
    // come to once the empty ones are removed, without a sub-net for each unused index.
    TSourceDocument& document = *GetDocument();
    // Only the items that get a node count: a sub-net of none would be removed as empty.
    FSubNetIndexes.clear();
    document.BusBaseNames.clear();
    const int32_t netCount = document.Nets.GetCount();
    // Taken from the list once for this walk and the distribution's, which look ahead.
    FNets.resize(size_t(netCount));
    for (int32_t i = 0; i < netCount; ++i)
        FNets[size_t(i)] = static_cast<TNet*>(document.Nets.GetItem(i));
    // The items of a net lie anywhere among the others: those of the nets a few ahead are
    // fetched while one is read (a few items of each, which is most nets whole).
    const auto itemsOf = [&](int32_t Net) -> const std::vector<TNetItem*>& {
        return FNets[size_t(Net)]->AllNetItems;
    };
    for (int32_t i = 0; i < netCount; ++i) {
        FetchNetsAhead(FNets, size_t(i));
        if (i + 2 < netCount) {
            const std::vector<TNetItem*>& ahead = itemsOf(i + 2);
            // The kind, then the sub-net index and the inferred flag a line or so further.
            for (size_t k = 0; k < std::min<size_t>(ahead.size(), 16); ++k) {
                FetchLine(ahead[k]);
                FetchLine(&ahead[k]->Inferred);
            }
        }
        for (const TNetItem* item : itemsOf(i)) {
            if (document.CheckUserAbort()) throw EAbort();
            document.AddBusBaseNameOf(*item);
            if (!item->Inferred && item->NetIndex_SubNet >= 0 && IsNodeKind(item->ObjectId))
                FSubNetIndexes.push_back(item->NetIndex_SubNet);
        }
    }
    // Each index once in order, and the number of its items: each sub-net's list gets its
    // exact room before it is filled.
    std::vector<uint32_t>& sizes = FSubNetSizes;
    sizes.clear();
    const int32_t highest =
        FSubNetIndexes.empty() ? -1 : *std::max_element(FSubNetIndexes.begin(), FSubNetIndexes.end());
    if (highest >= 0 && size_t(highest) < 4 * FSubNetIndexes.size() + 1024) {
        // Dense (a reader numbers them from 0): counted per index, not sorted.
        std::vector<uint32_t> counts(size_t(highest) + 1);
        for (const int32_t index : FSubNetIndexes)
            ++counts[size_t(index)];
        FSubNetIndexes.clear();
        for (size_t index = 0; index < counts.size(); ++index)
            if (counts[index] > 0) {
                FSubNetIndexes.push_back(int32_t(index));
                sizes.push_back(counts[index]);
            }
    } else {
        std::sort(FSubNetIndexes.begin(), FSubNetIndexes.end());
        size_t unique = 0;
        for (size_t i = 0; i < FSubNetIndexes.size();) {
            size_t end = i + 1;
            while (end < FSubNetIndexes.size() && FSubNetIndexes[end] == FSubNetIndexes[i])
                ++end;
            FSubNetIndexes[unique++] = FSubNetIndexes[i];
            sizes.push_back(uint32_t(end - i));
            i = end;
        }
        FSubNetIndexes.resize(unique);
    }
    SubNets.reserve(FSubNetIndexes.size());
    for (size_t i = 0; i < FSubNetIndexes.size(); ++i) {
        if ((i & 1023) == 0 && Aborted()) return;
        TSubNet* subNet = Make<TSubNet>(*this, nullptr);
        subNet->Nodes.reserve(sizes[i]);
        SubNets.push_back(subNet);
    }
}

void TSignalManager::DistributeNetItems() {
    TSourceDocument& document = *GetDocument();
    // The sorts of the node lists below and of the signals' nodes compare pins by their
    // parts' designators: ranked once here.
    NodeSorter().RankDesignators(document.Parts);
    // Kept here while the nodes are made, set once all are.
    const size_t nodesStart = FAllObjects.size();
    size_t nodeCount = 0;
    int64_t firstNodeId = 0;
    bool nodesDense = true;
    int64_t leftOut = 0;
    QString firstLeftOut;
    // The position of each index in use, looked up directly while the indexes are dense (a
    // reader numbers them from 0), else searched.
    std::vector<int32_t> positions;
    if (!FSubNetIndexes.empty() && size_t(FSubNetIndexes.back()) < 4 * FSubNetIndexes.size() + 1024) {
        positions.assign(size_t(FSubNetIndexes.back()) + 1, -1);
        for (size_t i = 0; i < FSubNetIndexes.size(); ++i)
            positions[size_t(FSubNetIndexes[i])] = int32_t(i);
    }
    const auto positionOf = [&](int32_t Index) -> int64_t {
        if (Index < 0) return -1;
        if (!positions.empty()) return size_t(Index) < positions.size() ? positions[size_t(Index)] : -1;
        const auto at = std::lower_bound(FSubNetIndexes.begin(), FSubNetIndexes.end(), Index);
        return at != FSubNetIndexes.end() && *at == Index ? at - FSubNetIndexes.begin() : -1;
    };
    std::vector<bool> sorted(SubNets.size());
    // The nets CreateSubNets took from the document's list.
    const int32_t netCount = int32_t(FNets.size());
    // The items of a net lie anywhere among the others, and the parts of its pins too: what
    // the distribution and the sorts read of them is fetched a few nets ahead, in steps that
    // each read what the step before fetched (the items; their parts and pin numbers; the
    // parts' designators). A few items of each net, which is most nets whole.
    const auto itemsAhead = [&](int32_t Net) {
        const std::vector<TNetItem*>* items = Net < netCount ? &FNets[size_t(Net)]->AllNetItems : nullptr;
        return items ? std::span<TNetItem* const>(items->data(), std::min<size_t>(items->size(), 32))
                     : std::span<TNetItem* const>();
    };
    // With the designators ranked, the sorts compare pins by their ranks and pin numbers: the
    // parts' designators are read only where they are not.
    const bool ranked = NodeSorter().RanksDesignators();
    for (int32_t i = 0; i < netCount; ++i) {
        FetchNetsAhead(FNets, size_t(i));
        // The lines of the item its node reads (the kind and flags, the sub-net index and the
        // parameters, the names and ranges, the part and electrical type, the range values),
        // and the pin number the sort reads.
        for (const TNetItem* item : itemsAhead(i + 3)) {
            FetchLine(item);
            FetchLine(&item->GeneralField);
            FetchLine(&item->BusRange1);
            FetchLine(&item->Part);
            FetchLine(&item->BusRangeValue2);
            FetchLine(&item->PinNumber);
        }
        for (const TNetItem* item : itemsAhead(i + 2)) {
            if (const TPart* part = item->Part; part && !ranked) {
                FetchLine(&part->LogicalDesignator);
                FetchLine(&part->AssignedDesignator);
            }
            FetchLine(item->PinNumber.constData());
            // The name, in which its node looks for a range.
            if (item->Id.constData() != item->PinNumber.constData()) FetchLine(item->Id.constData());
        }
        if (!ranked)
            for (const TNetItem* item : itemsAhead(i + 1))
                if (const TPart* part = item->Part) {
                    FetchLine(part->LogicalDesignator.constData());
                    FetchLine(part->AssignedDesignator.constData());
                }
        TNet* net = FNets[size_t(i)];
        TSubNet* current = nullptr;
        for (TNetItem* item : net->AllNetItems) {
            if (item->Inferred) continue;
            const int64_t position = positionOf(item->NetIndex_SubNet);
            if (position < 0 || !IsNodeKind(item->ObjectId) || size_t(position) >= SubNets.size()) {
                // The spatial analysis gives every item a sub-net; one without stays out.
                if (leftOut++ == 0)
                    firstLeftOut =
                        item->GetLongDescriptor() + QStringLiteral(" of net ") + net->GetFullNetName();
                continue;
            }
            TSubNet* subNet = SubNets[size_t(position)];
            subNet->Net = net;
            TSignalNode* node = nullptr;
            if (item->ObjectId == eIdPin || item->ObjectId == eIdSheetEntry)
                node = Make<TInstancePort>(*this, subNet, item);
            else if (item->ObjectId == eIdPort)
                node = Make<TEntityPort>(*this, subNet, item);
            else
                node = Make<TSignalNode>(*this, subNet, item);
            item->GeneralField = intptr_t(node->SerialId());
            if (nodeCount == 0) firstNodeId = node->SerialId();
            nodesDense = nodesDense && node->SerialId() == firstNodeId + int64_t(nodeCount);
            ++nodeCount;
            subNet->AppendNode(node);
            // Sorted as soon as it has all its nodes, while their items are at hand: a later
            // pass over the sub-nets reads every item again.
            if (subNet->Nodes.size() == FSubNetSizes[size_t(position)]) {
                subNet->SortNodes();
                sorted[size_t(position)] = true;
            }
            current = subNet;
        }
        (void)current; // the nets' lines go to it once lines are model objects
    }
    // The nodes are all that was made meanwhile.
    FItemNodesStart = nodesStart;
    FItemNodeCount = nodeCount;
    FFirstItemNodeId = firstNodeId;
    FItemNodesDense = nodesDense && FAllObjects.size() - nodesStart == nodeCount;
    if (leftOut > 0)
        qWarning().noquote() << QStringLiteral(
                                    "Signal model of %1: %2 net items without a sub-net stay out (%3)")
                                    .arg(document.FileName())
                                    .arg(leftOut)
                                    .arg(firstLeftOut);
    // Sorted once filled, not node by node: inserting one by one moves the large lists over
    // and over. Those not sorted yet (an interrupted build) are sorted here.
    for (size_t i = 0; i < SubNets.size(); ++i)
        if (!sorted[i]) SubNets[i]->SortNodes();
    // Needed no more, and as long as the items were many.
    std::vector<int32_t>().swap(FSubNetIndexes);
    std::vector<uint32_t>().swap(FSubNetSizes);
    std::vector<TNet*>().swap(FNets);
}

void TSignalManager::RemoveEmptySubNets() {
    std::erase_if(SubNets, [](TSubNet* SubNet) { return SubNet->Nodes.empty(); });
}

void TSignalManager::CollectEntityPorts() {
    for (TSubNet* subNet : SubNets)
        for (TSignalNode* node : subNet->PortNodes())
            EntityPorts.push_back(node);
    SortAsInserted(EntityPorts, CompareNodesByNetItem, true);
}

namespace {
// The object of the serial id the build left in an item (nil for none), and the node it is.
TAbstractObject* ObjectOf(const TNetItem& Item) {
    return Item.GeneralField > 0 ? TAbstractObject::FindLiveObject(Item.GeneralField) : nullptr;
}
TSignalNode* AsNode(TAbstractObject* Object) {
    return Object && Object->InheritsFrom(TSignalNode::StaticClass()) ? static_cast<TSignalNode*>(Object)
                                                                      : nullptr;
}
} // namespace

TSignalNode* TSignalManager::ItemNode(const TNetItem& Item) const {
    if (FItemNodesDense) {
        const int64_t at = int64_t(Item.GeneralField) - FFirstItemNodeId;
        if (at >= 0 && at < int64_t(FItemNodeCount))
            return static_cast<TSignalNode*>(FAllObjects[FItemNodesStart + size_t(at)].get());
    }
    // An id outside those of the distribution (a node of an earlier build, or an object of
    // another kind): looked up among all live objects.
    TSignalNode* node = AsNode(ObjectOf(Item));
    return node && node->Manager == this ? node : nullptr;
}

void TSignalManager::CreateInstances() {
    TSourceDocument& document = *GetDocument();
    // The pins lie in the order of their parts, their nodes in that of the nets. The nodes
    // the distribution made are the pins' own: the order of an instance's ports is told from
    // its pins, and the nodes, which lie anywhere, are not read. The names the ports' order
    // reads are fetched for the pins of a part ahead while one is at work.
    // The objects found for the pins of each part ahead are kept for its turn, not looked up
    // again: three parts' worth, the one at work and the two ahead.
    const int32_t partCount = document.Parts.GetCount();
    std::array<std::vector<TSignalNode*>, 3> found;
    const auto findNodes = [this, &document, &found, partCount](int32_t Part) {
        if (Part >= partCount) return;
        const TConnectiveList& pins = static_cast<TPart*>(document.Parts.GetItem(Part))->Pins;
        std::vector<TSignalNode*>& objects = found[size_t(Part) % found.size()];
        objects.assign(size_t(pins.GetCount()), nullptr);
        for (int32_t p = 0; p < pins.GetCount(); ++p)
            if (const auto* pin = static_cast<const TNetItem*>(pins.GetItem(p)))
                if (TSignalNode* node = ItemNode(*pin)) {
                    objects[size_t(p)] = node;
                    FetchLine(pin->Id.constData());
                }
    };
    findNodes(0);
    findNodes(1);
    std::vector<const TNetItem*> portItems;
    for (int32_t i = 0; i < partCount; ++i) {
        findNodes(i + 2);
        auto* part = static_cast<TPart*>(document.Parts.GetItem(i));
        TInstance* instance = TInstance::CreateFromPart(*this, *part);
        const std::vector<TSignalNode*>& objects = found[size_t(i) % found.size()];
        portItems.clear();
        for (int32_t p = 0; p < part->Pins.GetCount(); ++p) {
            auto* pin = static_cast<TNetItem*>(part->Pins.GetItem(p));
            if (!pin || pin->Inferred) continue;
            if (TSignalNode* node = objects[size_t(p)]) {
                instance->AddPort(node);
                portItems.push_back(pin);
            }
        }
        instance->SortPorts(portItems);
        if (IsBusJoinerLibraryReference(part->DesignItemID)) {
            JoinerInstances.push_back(instance);
        } else {
            Instances.push_back(instance);
            InstanceKinds.push_back(instance);
        }
    }
    for (int32_t i = 0; i < document.SheetSymbols.GetCount(); ++i) {
        auto* symbol = static_cast<TSheetSymbol*>(document.SheetSymbols.GetItem(i));
        TInstance* instance = TInstance::CreateFromSheetSymbol(*this, *symbol);
        Instances.push_back(instance);
        InstanceKinds.push_back(instance);
        for (int32_t e = 0; e < symbol->GetSheetEntryCount(); ++e) {
            TNetItem* entry = symbol->Entry(e);
            if (!entry || entry->Inferred) continue;
            if (TSignalNode* node = ItemNode(*entry)) instance->AddPort(node);
        }
        instance->SortPorts();
    }
    SortAsInserted(JoinerInstances, CompareSignalObjectNames, true);
    SortAsInserted(Instances, CompareSignalObjectNames, true);
    SortAsInserted(InstanceKinds, CompareInstanceTypes, false);
}

void TSignalManager::JoinBusJoiners() {
    for (TInstance* instance : JoinerInstances) {
        instance->AnalyseJoiner();
        instance->JoinSubNets();
    }
}

void TSignalManager::DetachJoinerPorts() {
    for (TInstance* instance : JoinerInstances)
        for (TSignalNode* node : instance->Ports)
            if (node->SubNet) node->SubNet->RemoveNode(node);
}

void TSignalManager::FindOrCreateByName(TSubNet& SubNet, TSignalNode* Node) {
    TSignal* signal = FindOrCreateSignal(MakeSignalName(*Node->NetItem));
    signal->AddSubNet(&SubNet);
    SubNet.AddSignal(signal);
    signal->AddNode(Node);
}

namespace {
// The sub-net's nodes without a signal yet: all that a signal made for one of them may get.
size_t UnassignedNodes(const TSubNet& SubNet) {
    return size_t(std::count_if(SubNet.Nodes.begin(), SubNet.Nodes.end(),
                                [](const TSignalNode* Node) { return !Node->Signal; }));
}
} // namespace

void TSignalManager::CreateAndSweep(TSubNet& SubNet, TSignalNode* Node) {
    TSignal* signal = CreateSignal(MakeSignalName(*Node->NetItem));
    signal->PrimaryNode = Node;
    // It takes them all: its list gets its exact room, not grown node by node.
    signal->Nodes.reserve(UnassignedNodes(SubNet));
    signal->AddSubNet(&SubNet);
    SubNet.AddSignal(signal);
    signal->AddNode(Node);
    for (TSignalNode* other : SubNet.Nodes)
        if (!other->Signal) signal->AddNode(other);
}

void TSignalManager::ShareOrCreate(TSubNet& SubNet, TSignalNode* Node) {
    TSignal* signal = nullptr;
    if (!Node->IsPort())
        for (TSignalNode* other : SubNet.Nodes)
            if (other != Node && other->Signal && other->HasSameRangeText(*Node)) {
                signal = other->Signal;
                break;
            }
    if (!signal) {
        signal = CreateSignal(MakeSignalName(*Node->NetItem));
        signal->PrimaryNode = Node;
        // The nodes without a signal yet may share it (in a sub-net of inputs alone they all
        // do): room for them at once, not grown node by node.
        signal->Nodes.reserve(UnassignedNodes(SubNet));
    }
    signal->AddSubNet(&SubNet);
    SubNet.AddSignal(signal);
    signal->AddNode(Node);
}

void TSignalManager::AssignSignals() {
    FSignalIndex.Free();
    // Those listed; the index grows with the searched names (CreateSignal), a few of all.
    FSignalIndex.Reserve(Signals.size());
    FIndexedSignals.clear();
    // Of equal names already listed the first is found.
    for (TSignal* signal : Signals)
        FSignalIndex.Put(signal, false);
    FIndexedSearched.clear();
    FIndexingSignals = true;
    for (size_t s = 0; s < SubNets.size(); ++s) {
        FetchNamingAhead(SubNets, s);
        TSubNet* subNet = SubNets[s];
        const size_t made = FIndexedSignals.size();
        if (subNet->IsSinglePinSubNet()) {
            if (ReportViolations) subNet->CheckFloatingPin();
            continue;
        }
        // Assigning signals changes no list of the sub-net: each pass walks its list itself.
        const auto pass = [&](TSubNet::TNodeSpan List, auto Take, auto Action) {
            for (TSignalNode* node : List)
                if (!node->Signal && Take(node)) (this->*Action)(*subNet, node);
        };
        const auto all = [](TSignalNode*) { return true; };
        const auto constant = [](TSignalNode* N) { return N->HasConstantExpression(); };
        const auto plain = [](TSignalNode* N) { return !N->HasConstantExpression(); };
        const auto driver = [](TSignalNode* N) { return N->IsDriver(); };
        const auto notDriver = [](TSignalNode* N) { return !N->IsDriver(); };
        pass(subNet->NetLabelNodes(), plain, &TSignalManager::FindOrCreateByName);
        pass(subNet->NetLabelNodes(), constant, &TSignalManager::CreateAndSweep);
        pass(subNet->PowerObjectNodes(), all, &TSignalManager::FindOrCreateByName);
        for (TSignalNode* node : subNet->PowerObjectNodes())
            if (node->Signal) node->Signal->PowerNode = node;
        pass(subNet->CrossSheetNodes(), all, &TSignalManager::FindOrCreateByName);
        pass(subNet->PortNodes(), driver, &TSignalManager::CreateAndSweep);
        pass(subNet->PinNodes(), driver, &TSignalManager::CreateAndSweep);
        pass(subNet->SheetEntryNodes(), driver, &TSignalManager::CreateAndSweep);
        pass(subNet->PinNodes(), notDriver, &TSignalManager::ShareOrCreate);
        pass(subNet->SheetEntryNodes(), notDriver, &TSignalManager::ShareOrCreate);
        pass(subNet->PortNodes(), notDriver, &TSignalManager::ShareOrCreate);
        // A signal no later sub-net can find by its name has all its nodes, of this sub-net:
        // sorted now, while their items are at hand (in a large sheet a later walk over the
        // signals finds them anywhere).
        for (size_t i = made; i < FIndexedSignals.size(); ++i)
            if (!FIndexedSearched[i]) FIndexedSignals[i]->SortNodes();
    }
    FIndexingSignals = false;
    // Freed, not only emptied: the model keeps no bookkeeping of its build.
    FSignalIndex.Free();
    // The order the sorted inserts would give: equal names newest first, before those
    // listed already.
    std::vector<TSignal*> all(FIndexedSignals.rbegin(), FIndexedSignals.rend());
    all.insert(all.end(), Signals.begin(), Signals.end());
    // Each other signal's nodes in order, the signals taken as they were made (and lie in
    // memory), not in the order of their names.
    for (TSignal* signal : Signals)
        signal->SortNodes();
    std::vector<TSignal*> searched;
    for (size_t i = 0; i < FIndexedSignals.size(); ++i)
        if (FIndexedSearched[i]) searched.push_back(FIndexedSignals[i]);
    for (size_t i = 0; i < searched.size(); ++i) {
        FetchSortedAhead(searched, i);
        searched[i]->SortNodes();
    }
    std::vector<TSignal*>().swap(FIndexedSignals);
    std::vector<char>().swap(FIndexedSearched);
    SortSignalsByName(all);
    Signals = std::move(all);
}

void TSignalManager::CreateBitLists() {
    // Every signal made is listed: they are taken as they were made, and lie in memory, not
    // in the order of their names. A list that holds others too (a build over an earlier
    // model) is walked as it is.
    FSignalsAllMade = FMadeSignals.size() == Signals.size();
    const std::vector<TSignal*>& list = FSignalsAllMade ? FMadeSignals : Signals;
    for (size_t i = 0; i < list.size(); ++i) {
        FetchSignalsAhead(list, i);
        list[i]->CreateBitLists();
    }
}

void TSignalManager::ConnectDrivers() {
    for (size_t i = 0; i < SubNets.size(); ++i) {
        FetchSubNetsAhead(SubNets, i);
        SubNets[i]->ConnectDrivers();
    }
}

void TSignalManager::ClearDoneFlags() {
    // Only the propagation over the sub-nets marks and reads them.
    for (TSubNet* subNet : SubNets)
        subNet->Done = false;
}

bool TSignalManager::PropagateDrivers() {
    bool any = false;
    for (size_t i = 0; i < SubNets.size(); ++i) {
        FetchSubNetsAhead(SubNets, i);
        if (SubNets[i]->PropagateDrivers()) any = true;
    }
    return any;
}

void TSignalManager::ConnectTargetGroups() {
    for (size_t i = 0; i < SubNets.size(); ++i) {
        FetchSubNetsAhead(SubNets, i);
        SubNets[i]->ConnectTargetGroups();
    }
}

bool TSignalManager::RemoveRedundantSignals() {
    // The others stay in their order.
    size_t kept = 0;
    if (!FSignalsAllMade) {
        for (size_t i = 0; i < Signals.size(); ++i) {
            FetchSignalsAhead(Signals, i);
            if (!Signals[i]->IsRedundant()) Signals[kept++] = Signals[i];
        }
    } else {
        // Each listed signal was made by this build: the redundant ones (few) are found as the
        // signals lie in memory, and the list, in the order of their names, drops them by
        // address without reading the others again. Removing signals changes no other's bits:
        // once done, a second walk would find none.
        if (FRedundantRemoved) return false;
        FRedundantRemoved = true;
        std::vector<TSignal*> redundant;
        for (size_t i = 0; i < FMadeSignals.size(); ++i) {
            FetchSignalsAhead(FMadeSignals, i);
            if (FMadeSignals[i]->IsRedundant()) redundant.push_back(FMadeSignals[i]);
        }
        if (redundant.empty()) return false;
        std::sort(redundant.begin(), redundant.end());
        for (TSignal* signal : Signals)
            if (!std::binary_search(redundant.begin(), redundant.end(), signal)) Signals[kept++] = signal;
    }
    const bool removed = kept < Signals.size();
    Signals.resize(kept);
    return removed;
}

namespace {
// The place of each signal of a list, by its address: open addressing over the places alone
// (the list tells the signal of a place), four bytes a slot.
class TSignalPlaces {
public:
    explicit TSignalPlaces(const std::vector<TSignal*>& List)
        : FList(List) {
        FSlots.assign(std::bit_ceil(std::max<size_t>(2 * List.size(), 16)), 0);
        FShift = 64 - std::countr_zero(FSlots.size());
        for (size_t place = 0; place < List.size(); ++place) {
            size_t i = SlotOf(List[place]);
            while (FSlots[i] != 0)
                i = (i + 1) & (FSlots.size() - 1);
            FSlots[i] = uint32_t(place) + 1;
        }
    }
    // -1 for a signal not in the list.
    int64_t Find(const TSignal* Signal) const {
        for (size_t i = SlotOf(Signal);; i = (i + 1) & (FSlots.size() - 1)) {
            const uint32_t slot = FSlots[i];
            if (slot == 0) return -1;
            if (FList[slot - 1] == Signal) return slot - 1;
        }
    }

private:
    size_t SlotOf(const TSignal* Signal) const {
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(Signal)) * 0x9E3779B97F4A7C15ull) >> FShift);
    }
    const std::vector<TSignal*>& FList;
    // The place plus one; 0 for an empty slot.
    std::vector<uint32_t> FSlots;
    int FShift = 60;
};
} // namespace

void TSignalManager::CheckSignals() {
    if (!FSignalsAllMade) {
        for (size_t i = 0; i < Signals.size(); ++i) {
            FetchCheckedAhead(Signals, i);
            Signals[i]->CheckSignal();
        }
        return;
    }
    // Each listed signal was made by this build: the findings, which read the signals' bits,
    // nodes and items, are found as the signals lie in memory (the order they were made in),
    // then submitted in the order of the list. Finding them changes nothing that the
    // submissions read, nor the other way round.
    const TSignalPlaces places(Signals);
    // The span of each listed signal's findings.
    std::vector<std::pair<uint32_t, uint32_t>> spans(Signals.size(), {0, 0});
    TSignalFindings found;
    for (size_t i = 0; i < FMadeSignals.size(); ++i) {
        FetchCheckedAhead(FMadeSignals, i);
        TSignal* signal = FMadeSignals[i];
        const int64_t place = places.Find(signal);
        // Removed as redundant: not checked.
        if (place < 0) continue;
        const auto first = uint32_t(found.Findings.size());
        signal->FindFindings(found);
        spans[size_t(place)] = {first, uint32_t(found.Findings.size()) - first};
    }
    TSourceDocument* document = GetDocument();
    TViolationValues& values = FindingValues();
    // The submissions read each reported signal's name and the objects of its findings, and
    // those objects' nets: in the order of the names they lie anywhere, so each is fetched a
    // few reported signals ahead, in steps that each read what the step before fetched.
    std::vector<uint32_t> reported;
    for (size_t i = 0; i < Signals.size(); ++i)
        if (spans[i].second > 0) reported.push_back(uint32_t(i));
    const auto firstFinding = [&](size_t At) -> const TSignalFindings::TFinding& {
        return found.Findings[spans[reported[At]].first];
    };
    const auto objectsOf = [&](size_t At) {
        const TSignalFindings::TFinding& finding = firstFinding(At);
        return std::span<TAbstractObject* const>(found.Objects.data() + finding.First,
                                                 std::min<size_t>(finding.Count, 8));
    };
    // Each finding's detail text and hash are made a few findings ahead of its submission, so
    // that the line of the violation index its search starts at, which lies anywhere in a
    // large index, is fetched meanwhile. The findings in the order they are submitted, each
    // with its signal's place in the list.
    std::vector<std::pair<uint32_t, uint32_t>> order;
    order.reserve(found.Findings.size());
    for (const uint32_t i : reported)
        for (uint32_t f = spans[i].first; f < spans[i].first + spans[i].second; ++f)
            order.emplace_back(f, i);
    constexpr size_t cPrepareAhead = 3;
    std::array<TPreparedDetail, cPrepareAhead + 1> prepared;
    std::array<bool, cPrepareAhead + 1> preparedMade{};
    const auto prepare = [&](size_t Position) {
        const TSignalFindings::TFinding& finding = found.Findings[order[Position].first];
        preparedMade[Position % prepared.size()] =
            PrepareSignalDetail(*finding.Row, document, Signals[order[Position].second]->Name, finding.Bit,
                                prepared[Position % prepared.size()]);
    };
    for (size_t p = 0; p < std::min(cPrepareAhead, order.size()); ++p)
        prepare(p);
    size_t position = 0;
    // Called once per finding, in the order submitted.
    const auto preparedOf = [&](size_t Finding) -> const TPreparedDetail* {
        const size_t at = position++;
        if (at + cPrepareAhead < order.size()) prepare(at + cPrepareAhead);
        const bool made = at < order.size() && order[at].first == Finding && preparedMade[at % prepared.size()];
        return made ? &prepared[at % prepared.size()] : nullptr;
    };
    for (size_t k = 0; k < reported.size(); ++k) {
        if (k + 12 < reported.size()) FetchLine(&firstFinding(k + 12));
        if (k + 8 < reported.size()) {
            FetchLine(&Signals[reported[k + 8]]->Name);
            FetchLine(objectsOf(k + 8).data());
        }
        if (k + 4 < reported.size()) {
            const QString& name = Signals[reported[k + 4]]->Name;
            FetchLine(name.constData());
            FetchLine(reinterpret_cast<const char*>(name.constData()) - 16);
            for (const TAbstractObject* object : objectsOf(k + 4)) {
                FetchLine(object);
                FetchLine(&static_cast<const TConnective*>(object)->SCHObjectHandle);
            }
        }
        if (k + 2 < reported.size())
            for (const TAbstractObject* object : objectsOf(k + 2))
                if (object->ObjectId >= eIdPin && object->ObjectId <= eIdPort &&
                    object->InheritsFrom(TNetItem::StaticClass()))
                    if (const TNet* net = static_cast<const TNetItem*>(object)->OwnerNetLogical)
                        FetchLine(&net->SuppressERC);
        const size_t i = reported[k];
        found.Submit(spans[i].first, spans[i].second, Signals[i]->Name, document, values, preparedOf);
    }
}

void TSignalManager::AddLink(TSignalNode* DriverNode, TSignalNode* TargetNode) {
    TSignalLink* link = Make<TSignalLink>(DriverNode, TargetNode);
    if (DriverNode != TargetNode || DriverNode->HasConstantExpression()) {
        DriverNode->AddTarget(link);
        TargetNode->AddDriver(link);
        // Sorted at the end of the build.
        if (DriverNode->Signal) DriverNode->Signal->AddTargetLink(link);
        if (TargetNode->Signal) TargetNode->Signal->AddDriverLink(link);
    }
    OnNodeBits(*TargetNode, TargetNode->GetBusIndex(),
               [&](TSignal& Signal, int32_t Bit) { Signal.AddBitDriver(Bit, link); });
    OnNodeBits(*DriverNode, DriverNode->GetBusIndex(),
               [&](TSignal& Signal, int32_t Bit) { Signal.AddBitTarget(Bit, link); });
}

void TSignalManager::MakeDriverLinks() {
    if (FDriverLinksMade) return;
    FDriverLinksMade = true;
    for (TSubNet* subNet : SubNets)
        for (TSignalNode* driver : subNet->LinkDrivers) {
            AddLink(driver, driver);
            for (TSignalNode* target : subNet->Nodes) {
                if (target == driver) continue;
                if (!target->IsPort() && target->Signal == driver->Signal &&
                    target->HasSameRangeText(*driver))
                    continue;
                AddLink(driver, target);
            }
        }
    for (const auto& object : FAllObjects)
        if (object->ObjectId == eIdSignal) static_cast<TSignal*>(object.get())->SortLinks();
}

void TSignalManager::AddPortLoad(TSignalNode* Node) {
    TSignal* signal = Node->Signal;
    if (!signal || signal->BitCount() == 0) return;
    if (Node->HasNumericRange()) {
        const int32_t last = std::min(Node->GetRangeMax(), signal->BitCount() - 1);
        for (int32_t bit = Node->GetRangeMin(); bit <= last; ++bit)
            signal->AddBitTarget(bit, Node);
        return;
    }
    // A signal of one bit takes the load on bit 0 whatever the net's bus index: the net,
    // which lies anywhere in memory, is read only for a wider one.
    if (signal->BitCount() == 1) {
        signal->AddBitTarget(0, Node);
        return;
    }
    const TNet* net = Node->NetItem ? Node->NetItem->OwnerNetLogical : nullptr;
    const int32_t index = net ? net->BusIndex : -1;
    if (index >= 0 && index < signal->BitCount()) {
        signal->AddBitTarget(index, Node);
    } else {
        signal->AddBitTarget(0, Node);
    }
}

} // namespace atlasdesk
