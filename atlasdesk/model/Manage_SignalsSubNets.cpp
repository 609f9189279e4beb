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

// ---------------------------------------------------------------- TSubNet

TSubNet::TSubNet(TSignalManager& AManager, TNet* ANet)
    : TSignalObject(AManager)
    , Net(ANet) {
    ObjectId = eIdSubNet;
}

TSubNet::~TSubNet() = default;

const std::vector<TAbstractObject*>& TSubNet::Lines() const {
    static const std::vector<TAbstractObject*> none;
    return none;
}
const TSignalLinks& TSubNet::SignalLinks() const {
    static const TSignalLinks none;
    return none;
}

TSubNet::TNodeSpan TSubNet::PinNodes() const {
    return KindNodes(eIdPin);
}
TSubNet::TNodeSpan TSubNet::SheetEntryNodes() const {
    return KindNodes(eIdSheetEntry);
}
TSubNet::TNodeSpan TSubNet::NetLabelNodes() const {
    return KindNodes(eIdNetLabel);
}
TSubNet::TNodeSpan TSubNet::PowerObjectNodes() const {
    return KindNodes(eIdPowerObject);
}
TSubNet::TNodeSpan TSubNet::CrossSheetNodes() const {
    return KindNodes(eIdCrossSheet);
}
TSubNet::TNodeSpan TSubNet::PortNodes() const {
    return KindNodes(eIdPort);
}

QString TSubNet::GetName() {
    return Net ? Net->GetFullNetName() : QString();
}

void TSubNet::GroupKinds() {
    // Each kind's list is a part of the whole in the same order: sorted, it is the part of
    // the sorted whole.
    std::array<uint32_t, cKindCount> counts{};
    for (TSignalNode* node : Nodes)
        if (IsNodeKind(node->NetItem->ObjectId)) ++counts[size_t(node->NetItem->ObjectId - eIdPin)];
    FKindStarts[0] = 0;
    for (size_t kind = 0; kind < counts.size(); ++kind)
        FKindStarts[kind + 1] = FKindStarts[kind] + counts[kind];
    // Nodes of one kind alone (most sub-nets) are their own group.
    FKindsInNodes = std::find(counts.begin(), counts.end(), uint32_t(Nodes.size())) != counts.end();
    if (FKindsInNodes) {
        FKindNodes = TSignalNodes();
        return;
    }
    TSignalNodes grouped(FKindStarts.back());
    std::array<uint32_t, cKindCount> next{};
    std::copy_n(FKindStarts.begin(), cKindCount, next.begin());
    for (TSignalNode* node : Nodes)
        if (IsNodeKind(node->NetItem->ObjectId))
            grouped[next[size_t(node->NetItem->ObjectId - eIdPin)]++] = node;
    FKindNodes = std::move(grouped);
}

void TSubNet::AddNode(TSignalNode* Node) {
    FStrictPinOrder = false;
    InsertSorted(Nodes, Node, CompareSignalNodes, true);
    GroupKinds();
}

void TSubNet::AppendNode(TSignalNode* Node) {
    FStrictPinOrder = false;
    Nodes.push_back(Node);
}

void TSubNet::SortNodes() {
    SortSignalNodes(Nodes, false, Manager->NodeSorter(), &FStrictPinOrder);
    GroupKinds();
}

void TSubNet::RemoveNode(TSignalNode* Node) {
    RemoveEntry(Nodes, Node);
    GroupKinds();
}

void TSubNet::AddSignal(TSignal* Signal) {
    if (std::find(Signals.begin(), Signals.end(), Signal) != Signals.end()) return;
    InsertSorted(Signals, Signal, CompareSignalObjectNames, false);
}

bool TSubNet::IsSinglePinSubNet() const {
    return Nodes.size() == 1 && (PinNodes().size() == 1 || SheetEntryNodes().size() == 1);
}

void TSubNet::CheckFloatingPin() {
    TSignalNode* node = Nodes.front();
    const TSignalDirection direction = node->GetDirection();
    // A passive pin is reported neither way: no name or objects to make for it.
    if (direction != eSignalInput && direction != eSignalOutput && direction != eSignalInOut) return;
    TSourceDocument* document = Manager->GetDocument();
    TSignalFinding finding(MakeSignalName(*node->NetItem), Manager->FindingValues());
    node->CollectObjects(finding.Values.Related);
    if (direction == eSignalInput || direction == eSignalInOut)
        finding.Submit(SignalFindingRows().NoDriver, document, -1);
    if (direction == eSignalOutput || direction == eSignalInOut)
        finding.Submit(SignalFindingRows().NoLoad, document, -1);
}

namespace {
// The nodes of one signal and range text in a sub-net: a driver does not link to the plain
// (not port) nodes of its own group.
struct TLinkGroupKey {
    const TSignal* Signal;
    QString Range1;
    QString Range2;
    bool operator==(const TLinkGroupKey& Other) const {
        return Signal == Other.Signal && Range1 == Other.Range1 && Range2 == Other.Range2;
    }
};
size_t qHash(const TLinkGroupKey& Key, size_t Seed = 0) {
    return qHashMulti(Seed, Key.Signal, Key.Range1, Key.Range2);
}
TLinkGroupKey LinkGroupOf(const TSignalNode& Node) {
    return {Node.Signal, Node.NetItem->BusRange1, Node.NetItem->BusRange2};
}
} // namespace

namespace {
// The sub-nets up to which the walks below keep their bookkeeping on the stack (most).
constexpr size_t cShortSubNet = 16;

// Size values, value-initialised: on the stack up to N, else on the heap.
template <class T, size_t N> class TShortList {
public:
    explicit TShortList(size_t Size) {
        if (Size > N) {
            FHeap.resize(Size);
            FData = FHeap.data();
        } else {
            std::fill_n(FFixed.begin(), Size, T{});
            FData = FFixed.data();
        }
    }
    TShortList(const TShortList&) = delete;
    TShortList& operator=(const TShortList&) = delete;
    T& operator[](size_t Index) { return FData[Index]; }

private:
    std::array<T, N> FFixed;
    std::vector<T> FHeap;
    T* FData;
};
} // namespace

bool TSubNet::ConnectDrivers() {
    // Every driver links to itself and to every node but the plain ones of its own signal and
    // range text: the links are counted here, per node and per bit, and made on demand.
    if (IsSinglePinSubNet()) return false;
    LinkDrivers.clear();
    const auto isLoad = [](const TSignalNode* Node) {
        return !Node->IsDriver() && (Node->IsEntityPort() || Node->IsInstancePort());
    };
    // The port loads mostly go to the one bit of one signal: its list, while it has none,
    // gets their room at once instead of growing load by load.
    {
        size_t loads = 0;
        TSignal* signal = nullptr;
        bool oneBit = true;
        for (const TSignalNode* node : Nodes)
            if (isLoad(node)) {
                if (loads++ == 0) signal = node->Signal;
                oneBit = oneBit && node->Signal == signal && !node->HasNumericRange();
            }
        if (loads > 1 && oneBit && signal && signal->BitCount() == 1) signal->ReserveBitTargets(0, loads);
    }
    for (size_t i = 0; i < Nodes.size(); ++i) {
        TSignalNode* node = Nodes[i];
        if (node->IsDriver())
            LinkDrivers.push_back(node);
        else if (isLoad(node))
            Manager->AddPortLoad(node);
    }
    if (LinkDrivers.empty()) return false;
    // Whether each node drives (a flag of the node, kept here beside the others).
    TShortList<char, cShortSubNet> driving(Nodes.size());
    for (size_t i = 0; i < Nodes.size(); ++i)
        driving[i] = Nodes[i]->IsDriver();
    struct TGroup {
        int64_t Drivers = 0;
        int64_t PlainNodes = 0;
    };
    // The group of each node: most sub-nets have a few nodes, whose groups are searched in a
    // list; a large one hashes them.
    TShortList<uint32_t, cShortSubNet> groupOf(Nodes.size());
    TShortList<TGroup, cShortSubNet> groupList(Nodes.size());
    if (Nodes.size() <= cShortSubNet) {
        for (size_t i = 0; i < Nodes.size(); ++i) {
            const TSignalNode& node = *Nodes[i];
            size_t g = 0;
            for (; g < i; ++g) {
                const TSignalNode& other = *Nodes[g];
                if (groupOf[g] == g && other.Signal == node.Signal && other.HasSameRangeText(node)) break;
            }
            groupOf[i] = uint32_t(g < i ? groupOf[g] : i);
        }
    } else {
        QHash<TLinkGroupKey, uint32_t> index;
        for (size_t i = 0; i < Nodes.size(); ++i) {
            const TLinkGroupKey key = LinkGroupOf(*Nodes[i]);
            auto at = index.find(key);
            if (at == index.end()) at = index.insert(key, uint32_t(i));
            groupOf[i] = *at;
        }
    }
    for (size_t i = 0; i < Nodes.size(); ++i) {
        TGroup& group = groupList[groupOf[i]];
        if (driving[i]) ++group.Drivers;
        if (!Nodes[i]->IsPort()) ++group.PlainNodes;
    }
    const int64_t drivers = int64_t(LinkDrivers.size());
    const int64_t nodes = int64_t(Nodes.size());
    bool result = false;
    for (size_t i = 0; i < Nodes.size(); ++i) {
        TSignalNode* node = Nodes[i];
        const bool port = node->IsPort();
        const TGroup& group = groupList[groupOf[i]];
        // The node's own link to itself is in its lists only with a constant expression.
        const bool listedSelf = driving[i] && node->HasConstantExpression();
        const int64_t onto = port ? drivers : drivers - group.Drivers + (driving[i] ? 1 : 0);
        node->SubNetDriverLinks += int32_t(onto - (driving[i] && !listedSelf ? 1 : 0));
        if (onto > 0)
            OnNodeBits(*node, node->GetBusIndex(), [&](TSignal& Signal, int32_t Bit) {
                Signal.AddDrivingSubNet(Bit, this, port ? nullptr : node);
            });
        if (driving[i]) {
            OnNodeBits(*node, node->GetBusIndex(),
                       [](TSignal& Signal, int32_t Bit) { Signal.AddSubNetLoad(Bit); });
            const int64_t others = nodes - 1 - (group.PlainNodes - (port ? 0 : 1));
            if (others > 0) result = true;
        }
    }
    return result;
}

bool TSubNet::PropagateDrivers() {
    if (IsSinglePinSubNet() || Done) return false;
    // Without a source nothing is linked: most sub-nets have none, and need no lists.
    const auto isSource = [](TSignalNode* Node) {
        if (Node->IsBidirectional()) return true;
        if (Node->IsDriver() || !Node->IsDriven()) return false;
        const TSignalDirection direction = Node->GetDirection();
        return !((Node->IsInstancePort() && direction == eSignalInput) ||
                 (Node->IsEntityPort() && direction == eSignalOutput));
    };
    if (std::none_of(Nodes.begin(), Nodes.end(), isSource)) return false;
    TSignalNodes sources, sinks;
    for (TSignalNode* node : Nodes) {
        if (node->IsBidirectional()) {
            sources.push_back(node);
            sinks.push_back(node);
        } else if (node->IsDriver()) {
            continue;
        } else if (node->IsDriven()) {
            const TSignalDirection direction = node->GetDirection();
            if ((node->IsInstancePort() && direction == eSignalInput) ||
                (node->IsEntityPort() && direction == eSignalOutput))
                continue;
            sources.push_back(node);
        } else {
            sinks.push_back(node);
        }
    }
    bool result = false;
    for (TSignalNode* source : sources)
        for (TSignalNode* sink : sinks) {
            if (source == sink) continue;
            if (source->Signal == sink->Signal && source->HasSameRangeText(*sink)) continue;
            if (sink->IsDriver() && source->NetItem->ObjectId == eIdNetLabel) continue;
            Manager->AddLink(source, sink);
            Done = true;
            result = true;
        }
    return result;
}

bool TSubNet::ConnectTargetGroups() {
    if (IsSinglePinSubNet()) return false;
    // Nothing is joined in a driven sub-net or one of a single group (most sub-nets): told
    // without making the groups.
    {
        const TSignalNode* first = nullptr;
        bool several = false;
        for (TSignalNode* node : Nodes) {
            if (node->IsDriver()) continue;
            if (node->IsDriven()) return false;
            if (!first)
                first = node;
            else if (!several)
                several = first->Signal != node->Signal || !first->HasSameRangeText(*node);
        }
        if (!several) return false;
    }
    std::vector<TSignalNodes> groups;
    for (TSignalNode* node : Nodes) {
        if (node->IsDriver()) continue;
        // A driven sub-net's groups are not joined: the rest need not be grouped.
        if (node->IsDriven()) return false;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const TSignalNodes& Group) {
            return Group.front()->Signal == node->Signal && Group.front()->HasSameRangeText(*node);
        });
        if (group == groups.end())
            groups.push_back({node});
        else
            group->push_back(node);
    }
    bool result = false;
    if (groups.size() < 2) return false;
    for (size_t i = 0; i < groups.size(); ++i)
        for (TSignalNode* target : groups[i]) {
            const int32_t kind = target->NetItem->ObjectId;
            if (kind != eIdPin && kind != eIdSheetEntry && kind != eIdPort) continue;
            for (size_t j = 0; j < groups.size(); ++j) {
                if (j == i) continue;
                for (TSignalNode* driver : groups[j])
                    Manager->AddLink(driver, target);
                result = true;
            }
        }
    return result;
}

TSignalNode* TSubNet::AddJoinLabel(const QString& Name) {
    auto label = std::make_unique<TNetItem>(Manager->GetDocument(), eIdNetLabel, Name);
    label->AnalyseBus(Manager->GetDocument() ? Manager->GetDocument()->BusPrefixes : QStringList());
    TNetItem* item = label.get();
    if (!FOwnedItems) FOwnedItems = std::make_unique<std::vector<std::unique_ptr<TNetItem>>>();
    FOwnedItems->push_back(std::move(label));
    TSignalNode* node = Manager->Make<TSignalNode>(*Manager, this, item);
    AddNode(node);
    return node;
}

TSignalNode* TSubNet::FindCoveringNode(int32_t Low, int32_t High,
                                       std::initializer_list<int32_t> Kinds) const {
    for (TSignalNode* node : Nodes) {
        if (IsJoinerPin(*node->NetItem)) continue;
        if (std::find(Kinds.begin(), Kinds.end(), node->NetItem->ObjectId) == Kinds.end()) continue;
        if (node->GetRangeMin() <= Low && node->GetRangeMax() >= High) return node;
    }
    return nullptr;
}

TSignalNode* TSubNet::FindFirstNodeOfKinds(std::initializer_list<int32_t> Kinds) const {
    for (TSignalNode* node : Nodes)
        if (!IsJoinerPin(*node->NetItem) &&
            std::find(Kinds.begin(), Kinds.end(), node->NetItem->ObjectId) != Kinds.end())
            return node;
    return nullptr;
}

// ---------------------------------------------------------------- TInstance

TInstance::TInstance(TSignalManager& AManager, TPart* APart, TSheetSymbol* ASheetSymbol)
    : TSignalObject(AManager)
    , Part(APart)
    , SheetSymbol(ASheetSymbol) {
    ObjectId = eIdInstance;
}

TInstance* TInstance::CreateFromPart(TSignalManager& Manager, TPart& Part) {
    TInstance* instance = Manager.Make<TInstance>(Manager, &Part, nullptr);
    instance->Designator = Part.LogicalDesignator;
    instance->InstanceType = Part.DesignItemID;
    const TParameter* core =
        Part.HasParameterList() ? Part.FindParameter(QStringLiteral("Korvo_Core")) : nullptr;
    const TKorvoCoreKind kind = core ? GetKorvoCoreKindFromString(core->Value) : eKorvoCoreKind_None;
    if (core && (kind == eKorvoCoreKind_Memory_Program || kind == eKorvoCoreKind_Memory_Data))
        instance->InstanceType = QStringLiteral("Memory_") + instance->Designator;
    else if (core && kind == eKorvoCoreKind_ClockManager)
        instance->InstanceType = QStringLiteral("Clock_") + instance->Designator;
    else if (Part.HasParameterList() && Part.FindParameter(QStringLiteral("ConfigurationParameters")))
        instance->InstanceType = QStringLiteral("Configurable_") + instance->Designator;
    if (Part.HasParameterList()) instance->ParameterHolder().CopyParametersFrom(Part);
    return instance;
}

TInstance* TInstance::CreateFromSheetSymbol(TSignalManager& Manager, TSheetSymbol& SheetSymbol) {
    TInstance* instance = Manager.Make<TInstance>(Manager, nullptr, &SheetSymbol);
    instance->Designator = SheetSymbol.LogicalDesignator;
    instance->InstanceType = SheetSymbol.EntityName;
    if (instance->InstanceType.isEmpty()) {
        // The extension goes; a folder part stays in the text.
        QString name = SheetSymbol.SheetFileName;
        const qsizetype dot = name.lastIndexOf(u'.');
        const qsizetype slash = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
        if (dot > slash) name.truncate(dot);
        instance->InstanceType = name;
    }
    if (SheetSymbol.HasParameterList()) instance->ParameterHolder().CopyParametersFrom(SheetSymbol);
    return instance;
}

TConnective& TInstance::ParameterHolder() {
    if (!FFace) FFace = std::make_unique<TSignalObjectFace>(*this);
    return *FFace;
}

void TInstance::AddPort(TSignalNode* Node) {
    Ports.push_back(Node);
}

namespace {
// Whether the text is a number of digits alone without a leading zero (as pin numbers are):
// two such compare in natural order as their lengths, then as their digits.
bool IsPlainNumber(const QString& Text) {
    if (Text.isEmpty() || Text.size() > 18 || Text.front() == u'0') return false;
    return std::all_of(Text.begin(), Text.end(), [](QChar C) { return C >= u'0' && C <= u'9'; });
}

// The sign of CompareNetItemsForDuplicates of two ports' items, told at once by their names
// where both are plain numbers (BothPlain) that differ.
int CompareItemsByNumbers(const TNetItem* A, const TNetItem* B, bool BothPlain) {
    const QString& a = A->Id;
    const QString& b = B->Id;
    if (BothPlain) {
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        if (const int c = QStringView(a).compare(QStringView(b))) return c < 0 ? -1 : 1;
    }
    return CompareNetItemsForDuplicates(const_cast<TNetItem*>(A), const_cast<TNetItem*>(B));
}
} // namespace

void TInstance::SortPorts(std::span<const TNetItem* const> Items) {
    // As the sorted inserts put them, in a list of its exact size. A part's pins mostly come
    // in their order already: a list in strictly increasing order has no equal entries, so
    // it is that order as it stands (told by one comparison per pair, where a sort of the
    // list the inserts see, reversed, makes many).
    // Each name looked at once, not once with the port before it and once with the one after.
    const bool given = Items.size() == Ports.size();
    const auto item = [&](size_t I) -> const TNetItem* { return given ? Items[I] : Ports[I]->NetItem; };
    bool increasing = true;
    bool previousPlain = !Ports.empty() && IsPlainNumber(item(0)->Id);
    for (size_t i = 1; i < Ports.size() && increasing; ++i) {
        const bool plain = IsPlainNumber(item(i)->Id);
        increasing = CompareItemsByNumbers(item(i - 1), item(i), previousPlain && plain) < 0;
        previousPlain = plain;
    }
    if (!increasing) SortAsInserted(Ports, CompareNodesByNetItem, true);
    Ports.shrink_to_fit();
}

void TInstance::AnalyseJoiner() {
    TSignalNode* portA = nullptr;
    TSignalNode* portB = nullptr;
    for (TSignalNode* node : Ports) {
        if (!IsJoinerPin(*node->NetItem)) continue;
        if (node->NetItem->BusPrefix.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
            portA = node;
        else if (node->NetItem->BusPrefix.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
            portB = node;
    }
    if (!portA || !portB || !portA->NetItem->HasParameterList() || !portB->NetItem->HasParameterList())
        return;
    const TParameter* indexA = portA->NetItem->FindParameter(QStringLiteral("IndexA"));
    const TParameter* indexB = portB->NetItem->FindParameter(QStringLiteral("IndexB"));
    if (!indexA || !indexB) return;
    const auto analyse = [](const QString& Text, int32_t& V1, int32_t& V2) {
        QString prefix, t1, t2;
        int32_t index = -1, width = -1;
        TBusKind kind = eBusKindUndefined;
        AnalyseBusString(Text, prefix, index, width, kind, t1, t2, V1, V2);
    };
    analyse(indexA->Value, IndexARangeValue1, IndexARangeValue2);
    analyse(indexB->Value, IndexBRangeValue1, IndexBRangeValue2);
    SubNetA = portA->SubNet;
    SubNetB = portB->SubNet;
}

void TInstance::JoinSubNets() {
    if (!SubNetA || !SubNetB || SubNetA == SubNetB) return;
    const int32_t loA = std::min(IndexARangeValue1, IndexARangeValue2);
    const int32_t hiA = std::max(IndexARangeValue1, IndexARangeValue2);
    const int32_t loB = std::min(IndexBRangeValue1, IndexBRangeValue2);
    const int32_t hiB = std::max(IndexBRangeValue1, IndexBRangeValue2);
    const auto cover = [&](TSubNet* SubNet, int32_t Lo, int32_t Hi, const QString& LabelPrefix) {
        TSignalNode* node = SubNet->FindCoveringNode(Lo, Hi, {eIdNetLabel});
        if (node) return node;
        TSignalNode* first = SubNet->FindFirstNodeOfKinds(
            {eIdPin, eIdSheetEntry, eIdNetLabel, eIdPowerObject, eIdCrossSheet, eIdPort});
        if (!first) return node;
        SubNet->AddJoinLabel(LabelPrefix + Designator + u'[' + first->GetRange1() + QStringLiteral("..") +
                             first->GetRange2() + u']');
        return SubNet->FindCoveringNode(Lo, Hi, {eIdNetLabel});
    };
    TSignalNode* nodeA = cover(SubNetA, loA, hiA, QStringLiteral("JoinA_"));
    TSignalNode* nodeB = cover(SubNetB, loB, hiB, QStringLiteral("JoinB_"));
    if (!nodeA || !nodeB) return;
    TSubNet* bridge = Manager->Make<TSubNet>(*Manager, nullptr);
    Manager->SubNets.push_back(bridge);
    const auto slice = [](TSignalNode* Node, int32_t V1, int32_t V2) {
        return Node->NetItem->BusPrefix + u'[' + QString::number(V1) + QStringLiteral("..") +
               QString::number(V2) + u']';
    };
    bridge->AddJoinLabel(slice(nodeA, IndexARangeValue1, IndexARangeValue2));
    bridge->AddJoinLabel(slice(nodeB, IndexBRangeValue1, IndexBRangeValue2));
}

} // namespace atlasdesk
