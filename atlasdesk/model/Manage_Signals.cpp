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

// ---------------------------------------------------------------- names

QString GetSignalBaseName(const TNetItem& NetItem) {
    return NetItem.BusPrefix.isEmpty() ? NetItem.Id : NetItem.BusPrefix;
}

namespace {
// Prefix, then Designator and an underscore when given, then Base: made in one piece, as a
// build names a signal per sub-net.
QString JoinSignalName(QLatin1String Prefix, const QString* Designator, const QString& Base) {
    TTextWriter name(Prefix.size() + (Designator ? Designator->size() + 1 : 0) + Base.size());
    name << Prefix;
    if (Designator) name << *Designator << QChar(u'_');
    name << Base;
    return name.Take();
}
} // namespace

QString MakeSignalName(const TNetItem& NetItem) {
    const QString& base = NetItem.BusPrefix.isEmpty() ? NetItem.Id : NetItem.BusPrefix;
    switch (NetItem.ObjectId) {
    case eIdPin:
        if (NetItem.Part)
            return JoinSignalName(QLatin1String("PinSignal_"), &NetItem.Part->LogicalDesignator, base);
        break;
    case eIdSheetEntry:
        if (NetItem.SheetSymbol)
            return JoinSignalName(QLatin1String("PinSignal_"), &NetItem.SheetSymbol->LogicalDesignator, base);
        break;
    case eIdNetLabel:
        return JoinSignalName(QLatin1String("NamedSignal_"), nullptr, base);
    case eIdPowerObject:
        return JoinSignalName(QLatin1String("PowerSignal_"), nullptr, base);
    case eIdPort:
        return JoinSignalName(QLatin1String("PortSignal_"), nullptr, base);
    default:
        break;
    }
    return JoinSignalName(QLatin1String("Signal_"), nullptr, base);
}

void StripSignalPrefix(QString& Text) {
    for (const QLatin1String prefix : {QLatin1String("PortSignal_"), QLatin1String("PinSignal_"),
                                       QLatin1String("NamedSignal_"), QLatin1String("PowerSignal_")})
        if (Text.startsWith(prefix, Qt::CaseSensitive)) Text.remove(0, prefix.size());
}

bool IsBusJoinerLibraryReference(const QString& Text) {
    for (const char* name : {"BUSCONNECTOR_I_O", "BUSCONNECTOR_O_I", "BUSCONNECTOR_IO", "JB"})
        if (Text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool IsJoinerPin(const TNetItem& Item) {
    return Item.ObjectId == eIdPin && Item.Part && IsBusJoinerLibraryReference(Item.Part->DesignItemID);
}

QString SignalDirectionAbbreviation(TSignalDirection Direction) {
    static const char* const cTexts[] = {"UnDef", "In   ", "Out  ", "InOut"};
    return Direction >= 0 && Direction < 4 ? QLatin1String(cTexts[Direction]) : QLatin1String(cTexts[0]);
}

// ---------------------------------------------------------------- orders

int CompareSignalObjectNames(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    return CompareStrings(static_cast<TSignalObject*>(A)->GetName(),
                          static_cast<TSignalObject*>(B)->GetName());
}

int CompareSignalNodes(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TSignalNode*>(A);
    auto* b = static_cast<TSignalNode*>(B);
    int result = a->NetItem->ObjectId == eIdPin && b->NetItem->ObjectId == eIdPin
                     ? ComparePinsByDesignator(a->NetItem, b->NetItem)
                     : CompareNetItemsForDuplicates(a->NetItem, b->NetItem);
    if (result == 0) result = CompareByIdentity(a->SubNet, b->SubNet);
    return result;
}

int CompareSignalLinks(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TSignalLink*>(A);
    auto* b = static_cast<TSignalLink*>(B);
    if (int c = CompareSignalNodes(a->TargetNode, b->TargetNode)) return c;
    return CompareSignalNodes(a->DriverNode, b->DriverNode);
}

int CompareInstanceTypes(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    return CompareStrings(static_cast<TInstance*>(A)->InstanceType, static_cast<TInstance*>(B)->InstanceType);
}

int CompareNodesByNetItem(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    return CompareNetItemsForDuplicates(static_cast<TSignalNode*>(A)->NetItem,
                                        static_cast<TSignalNode*>(B)->NetItem);
}

// ---------------------------------------------------------------- TLinkLists

const TSignalLinks& TLinkLists::None() {
    static const TSignalLinks none;
    return none;
}
TLinkLists::TLists& TLinkLists::Make() {
    if (!FLists) FLists = std::make_unique<TLists>();
    return *FLists;
}

// ---------------------------------------------------------------- TSignalObject

TSignalObject::TSignalObject(TSignalManager& AManager)
    : TAbstractObject(AManager.GetDocument())
    , Manager(&AManager) {
    ObjectId = eIdConnective;
}

// As a connective without location answers, with the parameters of its stand-in.
TdxTreeListNode* TSignalObject::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    TdxTreeListNode* node = AddTreeObjectNode(Tree, ParentNode, GetShortDescriptor(), this, GetImageIndex());
    if (TSignalObjectFace* face = OwnFace(); face && face->HasParameterList()) face->AddParametersToTree(Tree, node);
    return node;
}
void TSignalObject::AddPropertiesToTree(TXPTreeList* Tree) {
    AddTreeNameValue(Tree, QStringLiteral("Owner Document"), GetOwnerDocumentName());
    AddTreeNameValue(Tree, QStringLiteral("Object-Kind"), GetObjectKindString());
    AddTreeNameValue(Tree, QStringLiteral("MemoryLocation"),
                     QStringLiteral("%1").arg(SerialId(), 4, 16, QLatin1Char('0')).toUpper());
    TSignalObjectFace* face = OwnFace();
    if (!face || !face->HasParameterList()) return;
    for (int32_t i = 0; i < face->ParameterCount(); ++i) {
        const TParameter* p = face->Parameter(i);
        if (!p) continue;
        QString value;
        if (!p->ConfigurationName.isEmpty())
            value += QStringLiteral(" Configuration=") + p->ConfigurationName;
        value += QStringLiteral(" Value=") + p->Value + QStringLiteral(" UniqueId=") + p->UniqueId;
        AddTreeNameValue(Tree, QStringLiteral("Parameter=") + p->Name, value.left(255));
    }
}
QString TSignalObject::GetLongDescriptor() {
    return GetObjectKindString();
}
QString TSignalObject::GetShortDescriptor() {
    return GetLongDescriptor();
}
QString TSignalObject::GetObjectKindString() {
    return GetObjectKindName(ObjectId);
}
QString TSignalObject::GetObjectKindStringForCrossProbe() {
    return GetObjectKindString();
}
void TSignalObject::NavigateTo() {
    // The document navigates to a connective: the stand-in, whose interfaces are this object's.
    if (!OwnerDocument) return;
    if (TSignalObjectFace* own = OwnFace()) return OwnerDocument->NavigateToObject(own);
    TSignalObjectFace face(*this);
    OwnerDocument->NavigateToObject(&face);
}
int32_t TSignalObject::GetImageIndex() {
    return GetObjectKindImageIndex(ObjectId);
}
QString TSignalObject::GetOwnerDocumentName() {
    return OwnerDocument ? OwnerDocument->FileName() : QString();
}
QString TSignalObject::GetOwnerDocumentFullPath() {
    return OwnerDocument ? OwnerDocument->FullPath() : QString();
}

void TSignalObject::CollectObjects(std::vector<TAbstractObject*>&) {}

void TSignalObject::Trace(const QString& Text) {
    Manager->Trace(Text);
}

// ---------------------------------------------------------------- TSignalObjectFace

TSignalObjectFace::TSignalObjectFace(TSignalObject& AObject)
    : TConnective(AObject.OwnerDocument)
    , FObject(AObject) {
    ObjectId = AObject.ObjectId;
}
TdxTreeListNode* TSignalObjectFace::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    return FObject.AddToTree(Tree, ParentNode);
}
void TSignalObjectFace::AddPropertiesToTree(TXPTreeList* Tree) {
    FObject.AddPropertiesToTree(Tree);
}
QString TSignalObjectFace::GetLongDescriptor() {
    return FObject.GetLongDescriptor();
}
QString TSignalObjectFace::GetShortDescriptor() {
    return FObject.GetShortDescriptor();
}
QString TSignalObjectFace::GetAlternateDescriptor() {
    return FObject.GetAlternateDescriptor();
}
QString TSignalObjectFace::GetObjectKindString() {
    return FObject.GetObjectKindString();
}
QString TSignalObjectFace::GetObjectKindStringForCrossProbe() {
    return FObject.GetObjectKindStringForCrossProbe();
}
void TSignalObjectFace::NavigateTo() {
    FObject.NavigateTo();
}
QString TSignalObjectFace::GetPrimaryCrossProbeString() {
    return FObject.GetPrimaryCrossProbeString();
}
QString TSignalObjectFace::GetSecondaryCrossProbeString() {
    return FObject.GetSecondaryCrossProbeString();
}
int32_t TSignalObjectFace::GetImageIndex() {
    return FObject.GetImageIndex();
}
bool TSignalObjectFace::EditProperties() {
    return FObject.EditProperties();
}
QString TSignalObjectFace::GetOwnerDocumentName() {
    return FObject.GetOwnerDocumentName();
}
QString TSignalObjectFace::GetOwnerDocumentFullPath() {
    return FObject.GetOwnerDocumentFullPath();
}

// ---------------------------------------------------------------- TSignalNode

TSignalNode::TSignalNode(TSignalManager& AManager, TSubNet* ASubNet, TNetItem* ANetItem)
    : TSignalObject(AManager)
    , NetItem(ANetItem)
    , SubNet(ASubNet) {
    ObjectId = eIdSignalNode;
    // The build asks these of every node again and again; its items do not change meanwhile.
    FHasConstantExpression = !GetConstantExpression().isEmpty();
    FIsDriver = IsDriverItem();
    const int32_t kind = ANetItem->ObjectId;
    FBidirectional =
        (kind == eIdPin || kind == eIdSheetEntry || kind == eIdPort) && ANetItem->Electrical == 1;
    FPortItem = kind == eIdPort;
    FNumericRange = ANetItem->BusRangeValue1 >= 0 && ANetItem->BusRangeValue2 >= 0;
    FNoRangeText = ANetItem->BusRange1.isEmpty() && ANetItem->BusRange2.isEmpty();
    FInferred = ANetItem->Inferred;
    const QChar* id = ANetItem->Id.constData();
    FBracketInName = std::any_of(id, id + ANetItem->Id.size(), [](QChar C) { return C == u'['; });
    const qsizetype baseSize = (ANetItem->BusPrefix.isEmpty() ? ANetItem->Id : ANetItem->BusPrefix).size();
    FBaseNameSize = uint8_t(std::min<qsizetype>(baseSize, cLongBaseName));
    switch (ANetItem->Electrical) {
    case 0:
        FDirection = eSignalInput;
        break;
    case 1:
        FDirection = eSignalInOut;
        break;
    case 2:
        FDirection = eSignalOutput;
        break;
    default:
        FDirection = eSignalUndefined;
        break;
    }
}

TSignalNode::~TSignalNode() = default;

QString TSignalNode::GetName() {
    return GetSignalBaseName(*NetItem);
}
QString TSignalNode::GetDescriptor() {
    return NetItem->GetLongDescriptor();
}
void TSignalNode::CollectObjects(std::vector<TAbstractObject*>& List) {
    if (!NetItem->Inferred) List.push_back(NetItem);
}
QString TSignalNode::GetRange1() const {
    return NetItem->BusRange1;
}
QString TSignalNode::GetRange2() const {
    return NetItem->BusRange2;
}
int32_t TSignalNode::GetRangeValue1() const {
    return NetItem->BusRangeValue1;
}
int32_t TSignalNode::GetRangeValue2() const {
    return NetItem->BusRangeValue2;
}
int32_t TSignalNode::GetRangeMin() const {
    return std::min(NetItem->BusRangeValue1, NetItem->BusRangeValue2);
}
int32_t TSignalNode::GetRangeMax() const {
    return std::max(NetItem->BusRangeValue1, NetItem->BusRangeValue2);
}
int32_t TSignalNode::GetWidth() const {
    const int32_t v1 = NetItem->BusRangeValue1, v2 = NetItem->BusRangeValue2;
    return v1 < 0 || v2 < 0 ? 1 : std::abs(v1 - v2) + 1;
}
int32_t TSignalNode::GetBusIndex() const {
    return Signal && Signal->RangeValue1 >= 0 && Signal->RangeValue2 >= 0 ? NetItem->BusIndex : -1;
}
QString TSignalNode::GetConstantExpression() const {
    // Only an item that has parameters can hold one: asking would make the list.
    if (!NetItem->HasParameterList()) return QString();
    const TParameter* parameter = NetItem->FindParameter(QStringLiteral("ConstantExpression"));
    return parameter ? parameter->Value : QString();
}
bool TSignalNode::HasSameRangeText(const TSignalNode& Other) const {
    // Empty texts on both sides are equal, on one side only they differ: read off the nodes.
    if (FNoRangeText || Other.FNoRangeText) return FNoRangeText == Other.FNoRangeText;
    return NetItem->BusRange1 == Other.NetItem->BusRange1 && NetItem->BusRange2 == Other.NetItem->BusRange2;
}
TSignalDirection TSignalNode::GetDirection() const {
    return TSignalDirection(FDirection);
}
bool TSignalNode::IsDriver() const {
    return FIsDriver;
}
bool TSignalNode::IsDriverItem() const {
    if (FHasConstantExpression) return true;
    const int32_t electrical = NetItem->Electrical;
    switch (NetItem->ObjectId) {
    case eIdPin:
    case eIdSheetEntry:
        return electrical == 1 || electrical == 2;
    case eIdPowerObject:
        return true;
    case eIdPort:
        return electrical == 0 || electrical == 1;
    default:
        return false;
    }
}
bool TSignalNode::IsBidirectional() const {
    return FBidirectional;
}
bool TSignalNode::IsDriven() const {
    if (!Drivers().empty() || SubNetDriverLinks > 0) return true;
    if (!Signal) return false;
    if (!FNumericRange) return Signal->HasBitDriver(0);
    for (int32_t bit = GetRangeMin(); bit <= GetRangeMax(); ++bit) {
        if (bit >= Signal->BitCount()) return false;
        if (!Signal->HasBitDriver(bit)) return false;
    }
    return true;
}
TSignalNode* TSignalNode::GetEntityPort() const {
    if (!SubNet) return nullptr;
    for (TSignalNode* node : SubNet->PortNodes())
        if (node->IsDriver()) return node;
    return nullptr;
}
bool TSignalNode::IsPort() const {
    return FPortItem;
}

TEntityPort::TEntityPort(TSignalManager& AManager, TSubNet* ASubNet, TNetItem* ANetItem)
    : TSignalNode(AManager, ASubNet, ANetItem) {
    ObjectId = eIdEntityPort;
    FEntityPort = true;
}
QString TEntityPort::GetDescriptor() {
    return GetName() + u':' + SignalDirectionAbbreviation(GetDirection());
}

TInstancePort::TInstancePort(TSignalManager& AManager, TSubNet* ASubNet, TNetItem* ANetItem)
    : TSignalNode(AManager, ASubNet, ANetItem) {
    ObjectId = eIdInstancePort;
    FInstancePort = true;
}
QString TInstancePort::GetDescriptor() {
    return NetItem->GetShortDescriptor() + u':' + SignalDirectionAbbreviation(GetDirection());
}

// ---------------------------------------------------------------- TSignalLink

TSignalLink::TSignalLink(TSignalNode* ADriverNode, TSignalNode* ATargetNode)
    : TSignalObject(*ADriverNode->Manager)
    , DriverNode(ADriverNode)
    , TargetNode(ATargetNode) {
    ObjectId = eIdSignalLink;
}
TSignal* TSignalLink::GetDriverSignal() const {
    return DriverNode->Signal;
}
TSignal* TSignalLink::GetTargetSignal() const {
    return TargetNode->Signal;
}
QString TSignalLink::GetDescriptor() {
    const auto name = [](TSignal* Signal) { return Signal ? Signal->GetName() : QString(); };
    return QStringLiteral("D:") + name(GetDriverSignal()) + u'(' + DriverNode->GetRange1() +
           QStringLiteral("..") + DriverNode->GetRange2() + QStringLiteral(") ") +
           DriverNode->GetDescriptor() + QStringLiteral("  T:") + name(GetTargetSignal()) + u'(' +
           TargetNode->GetRange1() + QStringLiteral("..") + TargetNode->GetRange2() + u')' +
           TargetNode->GetDescriptor();
}

// ---------------------------------------------------------------- TSignal

TSignal::TSignal(TSignalManager& AManager, const QString& AName)
    : TSignalObject(AManager)
    , Name(AName) {
    ObjectId = eIdSignal;
}

QString TSignal::GetLongDescriptor() {
    QString text = GetName();
    if (GetWidth() > 1) text += u'(' + Range1 + QStringLiteral("..") + Range2 + u')';
    return text;
}
int32_t TSignal::GetRangeMin() const {
    return std::min(RangeValue1, RangeValue2);
}
int32_t TSignal::GetRangeMax() const {
    return std::max(RangeValue1, RangeValue2);
}
int32_t TSignal::GetWidth() const {
    return RangeValue1 < 0 || RangeValue2 < 0 ? 1 : std::abs(RangeValue1 - RangeValue2) + 1;
}

QString TSignal::GetVHDLDeclaration() const {
    if (GetWidth() < 2) return QStringLiteral("STD_LOGIC");
    int64_t v1 = 0, v2 = 0;
    const bool n1 = IsNumber(Range1, v1), n2 = IsNumber(Range2, v2);
    bool down = false;
    if (n1 && n2)
        down = !(v1 < v2);
    else if (n1)
        down = v1 > 0;
    else if (n2)
        down = v2 <= 0;
    return QStringLiteral("STD_LOGIC_VECTOR(") + Range1 +
           (down ? QStringLiteral(" downto ") : QStringLiteral(" to ")) + Range2 + u')';
}

QString TSignal::GetPowerName() const {
    return PowerNode ? PowerNode->GetName() : QString();
}

void TSignal::AddNode(TSignalNode* Node) {
    // A listed node carries this signal; the order is made once all are added (SortNodes).
    if (Node->Signal == this) return;
    Nodes.push_back(Node);
    Node->Signal = this;
    // Most names have no range: their items, which lie anywhere, are not read again.
    if (Node->HasBracketInName()) MergeRange(*Node->NetItem);
}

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

void TSignal::SortNodes() {
    // Pins all of one sub-net whose pins are in a strict order: that order, read off the
    // sub-net's pins, is the sorted one (no two are equal, so none is dropped). Only where
    // the sub-net has not many more pins than the signal has nodes; a node not among them
    // leaves the list to the sort.
    if (Nodes.size() >= 2) {
        TSubNet* subNet = Nodes.front()->SubNet;
        const bool oneSubNet = subNet && subNet->InStrictPinOrder() &&
                               subNet->PinNodes().size() <= 4 * Nodes.size() &&
                               std::all_of(Nodes.begin(), Nodes.end(),
                                           [subNet](TSignalNode* Node) { return Node->SubNet == subNet; });
        if (oneSubNet) {
            // Gathered in the sorter's room, then written over the list when it has no room
            // to spare; else into a new list of its exact size.
            TSignalNodes& ordered = Manager->NodeSorter().Scratch();
            ordered.clear();
            for (TSignalNode* node : subNet->PinNodes())
                if (node->Signal == this) ordered.push_back(node);
            if (ordered.size() == Nodes.size()) {
                if (Nodes.capacity() == Nodes.size())
                    std::copy(ordered.begin(), ordered.end(), Nodes.begin());
                else
                    Nodes = TSignalNodes(ordered.begin(), ordered.end());
                return;
            }
        }
    }
    // A list of one keeps no room it was given for more.
    if (Nodes.size() < 2) {
        if (Nodes.capacity() != Nodes.size()) Nodes.shrink_to_fit();
        return;
    }
    // Of equal nodes the first added stays, as a sorted insert that ignores equals keeps it.
    SortSignalNodes(Nodes, true, Manager->NodeSorter());
}

void TSignal::SortLinks() {
    if (DriverLinks().empty() && TargetLinks().empty()) return;
    for (TSignalLinks* links : {&FLinks.MakeDrivers(), &FLinks.MakeTargets()})
        std::stable_sort(links->begin(), links->end(),
                         [](TSignalLink* A, TSignalLink* B) { return CompareSignalLinks(A, B) < 0; });
}

void TSignal::AddSubNet(TSubNet* SubNet) {
    if (std::find(SubNets.begin(), SubNets.end(), SubNet) == SubNets.end()) SubNets.push_back(SubNet);
}

void TSignal::MergeRange(const TNetItem& Item) {
    // Only a bracketed range gives bits; most names have none, and parsing them makes texts.
    // Looked for in place: the names are a few characters long.
    const QChar* id = Item.Id.constData();
    if (std::none_of(id, id + Item.Id.size(), [](QChar C) { return C == u'['; })) return;
    QString prefix, t1, t2;
    int32_t index = -1, width = -1, v1 = -1, v2 = -1;
    TBusKind kind = eBusKindUndefined;
    AnalyseBusString(Item.Id, prefix, index, width, kind, t1, t2, v1, v2);
    if (prefix.isEmpty() || v1 < 0 || v2 < 0) return;
    // A range beyond the widest bus is an illegal range value (the item's own check says
    // so): it gives the signal no bits.
    if (int64_t(std::abs(int64_t(v1) - v2)) + 1 > TNetItem::cMaxBusWidth) return;
    if (BusKind == eBusKindUndefined) {
        BusKind = kind;
        Range1 = t1;
        Range2 = t2;
        RangeValue1 = v1;
        RangeValue2 = v2;
        return;
    }
    const int32_t lo = std::min({GetRangeMin(), v1, v2});
    const int32_t hi = std::max({GetRangeMax(), v1, v2});
    if (int64_t(hi) - lo + 1 > TNetItem::cMaxBusWidth) return;
    if (BusKind == eBusKindLowValueFirst) {
        RangeValue1 = lo;
        RangeValue2 = hi;
    } else {
        RangeValue1 = hi;
        RangeValue2 = lo;
    }
    Range1 = QString::number(RangeValue1);
    Range2 = QString::number(RangeValue2);
}

void TSignal::CollectObjects(std::vector<TAbstractObject*>& List) {
    // Each node's item once: a set of those listed, not a search of the list per node; most
    // signals have a few nodes, whose list is searched as it is.
    // What is asked of the items is read off the nodes: the items lie anywhere, the nodes one
    // after another. Room for all that may be listed at once, not grown entry by entry.
    size_t most = List.size() + Nodes.size();
    for (TSubNet* subNet : SubNets)
        most += subNet->Nodes.size() + subNet->Lines().size();
    List.reserve(most);
    if (List.size() + Nodes.size() <= 16) {
        for (TSignalNode* node : Nodes)
            if (!node->IsInferred() && std::find(List.begin(), List.end(), node->NetItem) == List.end())
                List.push_back(node->NetItem);
    } else {
        std::unordered_set<TAbstractObject*> listed(List.begin(), List.end());
        for (TSignalNode* node : Nodes)
            if (!node->IsInferred() && listed.insert(node->NetItem).second) List.push_back(node->NetItem);
    }
    // By reference: a copy would write the text's count, a line that most signals (whose
    // nodes' names are of other lengths) never read otherwise.
    const QString& name = Name;
    for (TSubNet* subNet : SubNets) {
        for (TSignalNode* node : subNet->Nodes) {
            // Texts of other lengths differ ignoring case too (it folds unit by unit): the item
            // and its name's characters are read only for a name of the signal's length.
            if (node->IsInferred() || !node->MayHaveBaseNameOfSize(name.size())) continue;
            // The node's name (GetSignalBaseName), read in place.
            const TNetItem& item = *node->NetItem;
            const QString& nodeName = item.BusPrefix.isEmpty() ? item.Id : item.BusPrefix;
            if (nodeName.size() == name.size() &&
                QStringView(nodeName).compare(name, Qt::CaseInsensitive) == 0)
                List.push_back(node->NetItem);
        }
        for (TAbstractObject* line : subNet->Lines())
            if (!static_cast<TConnective*>(line)->Inferred) List.push_back(line);
    }
}

void TSignal::CreateBitLists() {
    FBits.clear();
    FOneBit = TBit{};
    if (GetRangeMin() < 0) {
        FFirstBit = 0;
        FBitCount = 1;
        return;
    }
    FFirstBit = GetRangeMin();
    FBitCount = GetRangeMax() + 1;
    if (FBitCount - FFirstBit > 1) FBits.resize(size_t(FBitCount - FFirstBit));
}

TSignal::TBit* TSignal::StoredBits() {
    return FBits.empty() ? &FOneBit : FBits.data();
}
const TSignal::TBit* TSignal::StoredBits() const {
    return FBits.empty() ? &FOneBit : FBits.data();
}

TSignal::TBit* TSignal::BitAt(int32_t Bit, bool Make) {
    if (Bit < 0 || Bit >= FBitCount) return nullptr;
    if (Bit < FFirstBit) {
        if (!Make) return nullptr;
        // A node's range below the signal's own: the stored bits grow down to it.
        if (FBits.empty()) {
            FBits.resize(size_t(FFirstBit - Bit) + 1);
            FBits.back() = std::move(FOneBit);
            FOneBit = TBit{};
        } else {
            FBits.insert(FBits.begin(), size_t(FFirstBit - Bit), TBit{});
        }
        FFirstBit = Bit;
    }
    return StoredBits() + (Bit - FFirstBit);
}

const TSignal::TBit* TSignal::BitAt(int32_t Bit) const {
    if (Bit < FFirstBit || Bit >= FBitCount) return nullptr;
    return StoredBits() + (Bit - FFirstBit);
}

const std::vector<TSignalObject*>& TSignal::BitDrivers(int32_t Bit) const {
    Manager->MakeDriverLinks();
    const TBit* bit = BitAt(Bit);
    return bit ? bit->Drivers : NoEntries();
}
const std::vector<TSignalObject*>& TSignal::BitTargets(int32_t Bit) const {
    Manager->MakeDriverLinks();
    const TBit* bit = BitAt(Bit);
    return bit ? bit->Targets : NoEntries();
}
void TSignal::AddBitDriver(int32_t Bit, TSignalObject* Entry) {
    if (TBit* bit = BitAt(Bit, true)) AddOnce(bit->Drivers, Entry);
}
void TSignal::AddBitTarget(int32_t Bit, TSignalObject* Entry) {
    if (TBit* bit = BitAt(Bit, true)) AddOnce(bit->Targets, Entry);
}
void TSignal::AddDrivingSubNet(int32_t Bit, TSubNet* SubNet, TSignalNode* Target) {
    TBit* bit = BitAt(Bit, true);
    if (!bit) return;
    // A sub-net's nodes come one after another: its entries are the last ones.
    for (auto at = bit->DrivingSubNets.rbegin(); at != bit->DrivingSubNets.rend() && at->first == SubNet;
         ++at)
        if (!at->second ||
            (Target && at->second->Signal == Target->Signal && at->second->HasSameRangeText(*Target)))
            return;
    bit->DrivingSubNets.emplace_back(SubNet, Target);
}
void TSignal::ReserveBitTargets(int32_t Bit, size_t Count) {
    if (TBit* bit = BitAt(Bit, false); bit && bit->Targets.empty()) bit->Targets.reserve(Count);
}
void TSignal::AddSubNetLoad(int32_t Bit) {
    if (TBit* bit = BitAt(Bit, true)) bit->SubNetLoad = true;
}
bool TSignal::HasBitDriver(int32_t Bit) const {
    const TBit* bit = BitAt(Bit);
    return bit && (!bit->Drivers.empty() || !bit->DrivingSubNets.empty());
}
bool TSignal::HasBitTarget(int32_t Bit) const {
    const TBit* bit = BitAt(Bit);
    return bit && (!bit->Targets.empty() || bit->SubNetLoad);
}
TSignalObject* TSignal::GetBitDriver(int32_t Bit, int32_t Index) const {
    const auto& list = BitDrivers(Bit);
    return Index >= 0 && size_t(Index) < list.size() ? list[size_t(Index)] : nullptr;
}
TSignalObject* TSignal::GetBitTarget(int32_t Bit, int32_t Index) const {
    const auto& list = BitTargets(Bit);
    return Index >= 0 && size_t(Index) < list.size() ? list[size_t(Index)] : nullptr;
}

bool TSignal::IsFullyDriven() const {
    if (GetRangeMin() < 0) return HasBitDriver(0);
    for (int32_t bit = GetRangeMin(); bit <= GetRangeMax(); ++bit)
        if (!HasBitDriver(bit)) return false;
    return true;
}

bool TSignal::HasAnyLoad() const {
    if (GetRangeMin() < 0) return HasBitTarget(0);
    for (int32_t bit = GetRangeMin(); bit <= GetRangeMax(); ++bit)
        if (HasBitTarget(bit)) return true;
    return false;
}

void TSignal::CollectBitDriverItems(std::vector<TAbstractObject*>& List, int32_t Bit) const {
    const TBit* bit = BitAt(Bit);
    if (!bit) return;
    for (TSignalObject* entry : bit->Drivers) {
        if (entry->ObjectId == eIdSignalLink)
            List.push_back(static_cast<TSignalLink*>(entry)->DriverNode->NetItem);
        else
            List.push_back(static_cast<TSignalNode*>(entry)->NetItem);
    }
    // The drivers of the links not made: a driver of a group's own signal and range drives
    // the bit only through its link to itself.
    for (const auto& [subNet, target] : bit->DrivingSubNets)
        for (TSignalNode* driver : subNet->LinkDrivers)
            if (!target || driver->Signal != target->Signal || !driver->HasSameRangeText(*target) ||
                IsOnBit(*driver, Bit))
                List.push_back(driver->NetItem);
}

int32_t TSignal::CountBitDriverNodes(int32_t Bit) const {
    std::vector<TAbstractObject*> items;
    CollectBitDriverItems(items, Bit);
    // The power objects of a net are one supply.
    bool power = false;
    std::erase_if(items, [&](TAbstractObject* Item) {
        if (Item->ObjectId != eIdPowerObject) return false;
        const bool first = !power;
        power = true;
        return !first;
    });
    std::sort(items.begin(), items.end());
    return int32_t(std::unique(items.begin(), items.end()) - items.begin());
}

void TSignal::FetchBitCounts() const {
    FetchLine(&FBitCount);
    FetchLine(&FBits);
    FetchLine(&FOneBit);
}

void TSignal::FetchBits() const {
    FetchLine(StoredBits());
}

void TSignal::FetchLists() const {
    FetchLine(StoredBits());
    FetchLine(Nodes.data());
    FetchLine(SubNets.data());
}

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

void TSignal::FindFindings(TSignalFindings& Found) {
    const bool numeric = GetRangeMin() >= 0;
    const int32_t first = numeric ? GetRangeMin() : 0;
    const int32_t last = numeric ? GetRangeMax() : 0;
    const TSignalFindingRows& rows = SignalFindingRows();
    // The signal's objects, the same for each bit's message: collected once (most signals
    // have no finding).
    std::optional<std::pair<uint32_t, uint32_t>> objects;
    const auto add = [&](const TViolationKindRow& Row, int32_t Bit, std::pair<uint32_t, uint32_t> Objects) {
        Found.Findings.push_back({&Row, numeric ? Bit : 0, Objects.first, Objects.second});
    };
    const auto signalObjects = [&] {
        if (!objects) {
            Found.Scratch.clear();
            CollectObjects(Found.Scratch);
            objects = Found.KeepScratch();
        }
        return *objects;
    };
    // Whether the bit has more than one driver entry, made or not: with one, it has one
    // driver at most and its drivers need not be collected.
    const auto severalEntries = [this](int32_t Bit) {
        const TBit* bit = BitAt(Bit);
        if (!bit) return false;
        size_t entries = bit->Drivers.size();
        for (size_t i = 0; i < bit->DrivingSubNets.size() && entries <= 1; ++i)
            entries += bit->DrivingSubNets[i].first->LinkDrivers.size();
        return entries > 1;
    };
    // Every bit is examined, also on a fully driven signal: shorted outputs are reported.
    for (int32_t bit = first; bit <= last; ++bit) {
        if (!HasBitDriver(bit)) {
            add(rows.NoDriver, bit, signalObjects());
        } else if (severalEntries(bit) && CountBitDriverNodes(bit) > 1) {
            // One driver reaching the bit through several links (itself, a port of its
            // signal) is still one driver.
            std::vector<TAbstractObject*>& drivers = Found.Scratch;
            drivers.clear();
            CollectBitDriverItems(drivers, bit);
            std::unordered_set<TAbstractObject*> seen;
            std::erase_if(drivers, [&](TAbstractObject* Object) { return !seen.insert(Object).second; });
            add(rows.MultipleDrivers, bit, Found.KeepScratch());
        }
    }
    for (int32_t bit = first; bit <= last; ++bit)
        if (!HasBitTarget(bit)) add(rows.NoLoad, bit, signalObjects());
}

void TSignal::CheckSignal() {
    TSignalFindings found;
    FindFindings(found);
    found.Submit(0, found.Findings.size(), Name, Manager->GetDocument(), Manager->FindingValues());
}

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
