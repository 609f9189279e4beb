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

// ---------------------------------------------------------------- names

QString GetSignalBaseName(const TNetItem& NetItem) {
    // An item with BusPrefix "D" and Id "D[7..0]" gives "D", so items on different slices of one
    // bus share a base name.
    return NetItem.BusPrefix.isEmpty() ? NetItem.Id : NetItem.BusPrefix;
}

namespace {
// Prefix, then Designator and an underscore when given, then Base: made in one piece, as a
// build names a signal per sub-net.
QString JoinSignalName(QLatin1String Prefix, const QString* Designator, const QString& Base) {
    // The size is counted exactly, with 1 for the underscore: "PinSignal_" (10), "U1" (2), the
    // underscore and "A" (1) make 14 characters for "PinSignal_U1_A".
    TTextWriter name(Prefix.size() + (Designator ? Designator->size() + 1 : 0) + Base.size());
    name << Prefix;
    if (Designator) name << *Designator << QChar(u'_');
    name << Base;
    return name.Take();
}
} // namespace

QString MakeSignalName(const TNetItem& NetItem) {
    const QString& base = NetItem.BusPrefix.isEmpty() ? NetItem.Id : NetItem.BusPrefix;
    // The designator goes into pin and sheet entry names because equal pin names occur on many
    // parts. A pin without a part or an entry without a sheet symbol leaves the switch and gets
    // the plain "Signal_" name, like the kinds not listed.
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
    // Each prefix is tried once, in this order, on what the earlier ones left: "PinSignal_U1_A"
    // becomes "U1_A", the designator staying in. A plain "Signal_" is not among them and remains.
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
    // Indexed by the enum's value, so the texts must follow the order of TSignalDirection. Each is
    // padded to five characters to keep columns aligned; a value outside the table reads as
    // undefined.
    static const char* const cTexts[] = {"UnDef", "In   ", "Out  ", "InOut"};
    return Direction >= 0 && Direction < 4 ? QLatin1String(cTexts[Direction]) : QLatin1String(cTexts[0]);
}

// ---------------------------------------------------------------- orders

int CompareSignalObjectNames(TAbstractObject* A, TAbstractObject* B) {
    // A null compares equal to anything, here and in the orders below, so a null entry has no
    // definite place in a sorted list.
    if (!A || !B) return 0;
    return CompareStrings(static_cast<TSignalObject*>(A)->GetName(),
                          static_cast<TSignalObject*>(B)->GetName());
}

int CompareSignalNodes(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TSignalNode*>(A);
    auto* b = static_cast<TSignalNode*>(B);
    // The designator order holds only between two pins; as soon as one side is another kind, both
    // go through the general net item order.
    int result = a->NetItem->ObjectId == eIdPin && b->NetItem->ObjectId == eIdPin
                     ? ComparePinsByDesignator(a->NetItem, b->NetItem)
                     : CompareNetItemsForDuplicates(a->NetItem, b->NetItem);
    // The sub-net breaks a tie, so one item standing in two sub-nets stays two nodes. A result of
    // 0 means a duplicate, which SortNodes drops.
    if (result == 0) result = CompareByIdentity(a->SubNet, b->SubNet);
    return result;
}

int CompareSignalLinks(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    auto* a = static_cast<TSignalLink*>(A);
    auto* b = static_cast<TSignalLink*>(B);
    // Target first, driver second: the links into one target stand together, ordered among
    // themselves by their drivers.
    if (int c = CompareSignalNodes(a->TargetNode, b->TargetNode)) return c;
    return CompareSignalNodes(a->DriverNode, b->DriverNode);
}

int CompareInstanceTypes(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    return CompareStrings(static_cast<TInstance*>(A)->InstanceType, static_cast<TInstance*>(B)->InstanceType);
}

int CompareNodesByNetItem(TAbstractObject* A, TAbstractObject* B) {
    if (!A || !B) return 0;
    // Leaves the sub-net out, unlike CompareSignalNodes: nodes of equal items in different
    // sub-nets are equal here.
    return CompareNetItemsForDuplicates(static_cast<TSignalNode*>(A)->NetItem,
                                        static_cast<TSignalNode*>(B)->NetItem);
}

// ---------------------------------------------------------------- TLinkLists

const TSignalLinks& TLinkLists::None() {
    // One empty list shared by all objects without links, so that reading does not allocate. It is
    // const because a write would show up in every one of them.
    static const TSignalLinks none;
    return none;
}
TLinkLists::TLists& TLinkLists::Make() {
    // Allocated at the first write. A caller that only wants to know whether there are links
    // should read the lists and not come through here, or it pays for the allocation.
    if (!FLists) FLists = std::make_unique<TLists>();
    return *FLists;
}

// ---------------------------------------------------------------- TSignalObject

TSignalObject::TSignalObject(TSignalManager& AManager)
    : TAbstractObject(AManager.GetDocument())
    , Manager(&AManager) {
    // A starting value: the node, link and signal constructors run after this one and set their
    // own kind.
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
    // The value is the object's serial number in hexadecimal, at least four digits: 26 shows as
    // "001A".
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
        // The text is cut to 255 characters, so a long parameter value also pushes the unique id
        // off the end.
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

// Nothing by default; nodes and signals override it with the items they stand for.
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
    // Must come after FHasConstantExpression is set, since IsDriverItem reads that flag: an item
    // with a constant drives whatever its kind.
    FIsDriver = IsDriverItem();
    const int32_t kind = ANetItem->ObjectId;
    // Power objects and labels are left out even with the same electrical value: only pins, sheet
    // entries and ports can pass a signal both ways.
    FBidirectional =
        (kind == eIdPin || kind == eIdSheetEntry || kind == eIdPort) && ANetItem->Electrical == 1;
    FPortItem = kind == eIdPort;
    FNumericRange = ANetItem->BusRangeValue1 >= 0 && ANetItem->BusRangeValue2 >= 0;
    FNoRangeText = ANetItem->BusRange1.isEmpty() && ANetItem->BusRange2.isEmpty();
    FInferred = ANetItem->Inferred;
    const QChar* id = ANetItem->Id.constData();
    FBracketInName = std::any_of(id, id + ANetItem->Id.size(), [](QChar C) { return C == u'['; });
    const qsizetype baseSize = (ANetItem->BusPrefix.isEmpty() ? ANetItem->Id : ANetItem->BusPrefix).size();
    // Capped so that it fits a byte. Names of the cap's length or more share one value, so the
    // stored size can rule a length out but not confirm it, and CollectObjects still compares the
    // real sizes.
    FBaseNameSize = uint8_t(std::min<qsizetype>(baseSize, cLongBaseName));
    // The direction follows the item's own electrical value, for a port as for a pin. Which side
    // drives is a separate question, and IsDriverItem answers it the other way round for ports.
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
    // Inferred items are left out, as in TSignal::CollectObjects, so reports list only items that
    // are not inferred.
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
    // Negative as soon as either end is unset, which makes it a one-value test for a missing
    // numeric range.
    return std::min(NetItem->BusRangeValue1, NetItem->BusRangeValue2);
}
int32_t TSignalNode::GetRangeMax() const {
    return std::max(NetItem->BusRangeValue1, NetItem->BusRangeValue2);
}
int32_t TSignalNode::GetWidth() const {
    const int32_t v1 = NetItem->BusRangeValue1, v2 = NetItem->BusRangeValue2;
    // Both ends count: 7 and 0 give 8, in either order. Without a numeric range the node is one
    // bit wide.
    return v1 < 0 || v2 < 0 ? 1 : std::abs(v1 - v2) + 1;
}
int32_t TSignalNode::GetBusIndex() const {
    // The index means something only against a signal with a numeric range; a node without a
    // signal, or on a single-bit one, answers -1.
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
    // A constant expression makes even a label or an input pin a driver.
    if (FHasConstantExpression) return true;
    const int32_t electrical = NetItem->Electrical;
    switch (NetItem->ObjectId) {
    case eIdPin:
    case eIdSheetEntry:
        // Seen from the sheet, an output (2) or bidirectional (1) pin feeds the net, and a sheet
        // entry is treated like the pin of a part.
        return electrical == 1 || electrical == 2;
    case eIdPowerObject:
        return true;
    case eIdPort:
        // Reversed against pins: an input port (0) brings the signal in from outside and so drives
        // the net within; an output port is a load there.
        return electrical == 0 || electrical == 1;
    default:
        return false;
    }
}
bool TSignalNode::IsBidirectional() const {
    return FBidirectional;
}
bool TSignalNode::IsDriven() const {
    // Links count whether made (Drivers) or only counted (SubNetDriverLinks). Without either, the
    // signal's bits decide, and each bit of the node's range has to be driven: for D[3..0] with
    // drivers on bits 0, 1 and 3 the answer is false.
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
    // The first driving port in the sub-net's order wins; output ports are passed over unless they
    // hold a constant.
    for (TSignalNode* node : SubNet->PortNodes())
        if (node->IsDriver()) return node;
    return nullptr;
}
bool TSignalNode::IsPort() const {
    return FPortItem;
}

TEntityPort::TEntityPort(TSignalManager& AManager, TSubNet* ASubNet, TNetItem* ANetItem)
    : TSignalNode(AManager, ASubNet, ANetItem) {
    // Replaces the kind the base constructor set. The base's driver test is unaffected, as it goes
    // by the net item's kind and not by this one.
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
    // The driver node must not be null: the manager, and through it the document, is taken from it
    // before this body runs.
    ObjectId = eIdSignalLink;
}
TSignal* TSignalLink::GetDriverSignal() const {
    return DriverNode->Signal;
}
TSignal* TSignalLink::GetTargetSignal() const {
    return TargetNode->Signal;
}
QString TSignalLink::GetDescriptor() {
    // A node that has not been given a signal shows an empty name. A full text starts like
    // "D:DATA(7..0) ", then the driver's descriptor, then the same for the target after "T:".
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
    // The width is judged by the numeric values, but the declaration prints the range texts, which
    // may be expressions. A bus with a width of 1 is declared as a plain bit.
    if (GetWidth() < 2) return QStringLiteral("STD_LOGIC");
    int64_t v1 = 0, v2 = 0;
    const bool n1 = IsNumber(Range1, v1), n2 = IsNumber(Range2, v2);
    bool down = false;
    // With two numbers, the larger or equal first one counts down: "7" and "0" give "7 downto 0".
    // With one number the other side is assumed to be a size above zero: "WIDTH-1" and "0" give
    // downto, "0" and "WIDTH-1" give to. Two expressions give to.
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
    // The node's Signal pointer is the duplicate test, so the list and the pointer must change
    // together. Nothing here takes the node off the list of a signal it carried before.
    Nodes.push_back(Node);
    Node->Signal = this;
    // Most names have no range: their items, which lie anywhere, are not read again.
    if (Node->HasBracketInName()) MergeRange(*Node->NetItem);
}

void TSignal::SortNodes() {
    // Pins all of one sub-net whose pins are in a strict order: that order, read off the
    // sub-net's pins, is the sorted one (no two are equal, so none is dropped). Only where
    // the sub-net has not many more pins than the signal has nodes; a node not among them
    // leaves the list to the sort.
    if (Nodes.size() >= 2) {
        TSubNet* subNet = Nodes.front()->SubNet;
        // With 3 nodes the shortcut is taken for a sub-net of up to 12 pins; beyond that, walking
        // the pins would cost more than sorting the few nodes.
        const bool oneSubNet = subNet && subNet->InStrictPinOrder() &&
                               subNet->PinNodes().size() <= 4 * Nodes.size() &&
                               std::all_of(Nodes.begin(), Nodes.end(),
                                           [subNet](TSignalNode* Node) { return Node->SubNet == subNet; });
        if (oneSubNet) {
            // Gathered in the sorter's room, then written over the list when it has no room
            // to spare; else into a new list of its exact size.
            TSignalNodes& ordered = Manager->NodeSorter().Scratch();
            // The room is shared through the manager, so its content counts only until the next
            // user clears it; the result is copied out before returning.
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
    // Leaves before MakeDrivers and MakeTargets, which would allocate lists for a signal without
    // links. The sort is stable, so equal links keep the order they were made in.
    if (DriverLinks().empty() && TargetLinks().empty()) return;
    for (TSignalLinks* links : {&FLinks.MakeDrivers(), &FLinks.MakeTargets()})
        std::stable_sort(links->begin(), links->end(),
                         [](TSignalLink* A, TSignalLink* B) { return CompareSignalLinks(A, B) < 0; });
}

void TSignal::AddSubNet(TSubNet* SubNet) {
    // Each sub-net once, in the order first met. CollectObjects relies on this: a repeated sub-net
    // would list its lines twice.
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
    // A negative end means the brackets gave no numeric range; such a name leaves the signal's
    // range as it was.
    if (prefix.isEmpty() || v1 < 0 || v2 < 0) return;
    // A range beyond the widest bus is an illegal range value (the item's own check says
    // so): it gives the signal no bits.
    if (int64_t(std::abs(int64_t(v1) - v2)) + 1 > TNetItem::cMaxBusWidth) return;
    // The first range is taken as written, with its direction and its texts, which may be
    // symbolic.
    if (BusKind == eBusKindUndefined) {
        BusKind = kind;
        Range1 = t1;
        Range2 = t2;
        RangeValue1 = v1;
        RangeValue2 = v2;
        return;
    }
    // Later ranges widen the signal to the span of both, gaps included: 7..4 joined by D[1..0]
    // becomes 7..0, so bits 3 and 2 exist without any node naming them. The direction stays that
    // of the first range.
    const int32_t lo = std::min({GetRangeMin(), v1, v2});
    const int32_t hi = std::max({GetRangeMax(), v1, v2});
    // Two permitted ranges can lie far apart; if their span passes the limit, the signal keeps the
    // range it had. The difference is taken in 64 bits so that it cannot overflow.
    if (int64_t(hi) - lo + 1 > TNetItem::cMaxBusWidth) return;
    if (BusKind == eBusKindLowValueFirst) {
        RangeValue1 = lo;
        RangeValue2 = hi;
    } else {
        RangeValue1 = hi;
        RangeValue2 = lo;
    }
    // The texts are rewritten from the numbers to match the new values, so a symbolic first range
    // turns numeric with the second ranged node, even when both ranges are equal.
    Range1 = QString::number(RangeValue1);
    Range2 = QString::number(RangeValue2);
}

void TSignal::CollectObjects(std::vector<TAbstractObject*>& List) {
    // Each node's item once: a set of those listed, not a search of the list per node; most
    // signals have a few nodes, whose list is searched as it is.
    // What is asked of the items is read off the nodes: the items lie anywhere, the nodes one
    // after another. Room for all that may be listed at once, not grown entry by entry.
    size_t most = List.size() + Nodes.size();
    // An upper limit, not a count: inferred and differently named nodes are skipped below.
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
        // Nodes of the signal's name are taken whichever signal they carry, so a label that names
        // the net is listed along with the pins.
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
    // Empties whatever was entered before, so it must follow the last change of the range and
    // precede the first driver or load.
    FBits.clear();
    FOneBit = TBit{};
    if (GetRangeMin() < 0) {
        FFirstBit = 0;
        FBitCount = 1;
        return;
    }
    FFirstBit = GetRangeMin();
    // One past the highest bit, not the number of stored bits: range 7..4 gives first bit 4, count
    // 8 and four entries. A range of the single bit 3 gives 3 and 4 and uses FOneBit, as does a
    // signal without a range with 0 and 1.
    FBitCount = GetRangeMax() + 1;
    if (FBitCount - FFirstBit > 1) FBits.resize(size_t(FBitCount - FFirstBit));
}

TSignal::TBit* TSignal::StoredBits() {
    // An empty FBits means that the only bit lies in FOneBit; code that reaches for FBits directly
    // would miss it.
    return FBits.empty() ? &FOneBit : FBits.data();
}
const TSignal::TBit* TSignal::StoredBits() const {
    return FBits.empty() ? &FOneBit : FBits.data();
}

TSignal::TBit* TSignal::BitAt(int32_t Bit, bool Make) {
    // The top is fixed: a bit at or above the count is refused even with Make, and the Add methods
    // then drop the entry silently. Only the lower end can grow.
    if (Bit < 0 || Bit >= FBitCount) return nullptr;
    if (Bit < FFirstBit) {
        if (!Make) return nullptr;
        // A node's range below the signal's own: the stored bits grow down to it.
        if (FBits.empty()) {
            // With first bit 4 stored in FOneBit and bit 2 asked for, three entries are made (2,
            // 3, 4) and the old one moves to the last.
            FBits.resize(size_t(FFirstBit - Bit) + 1);
            FBits.back() = std::move(FOneBit);
            FOneBit = TBit{};
        } else {
            // Going from first bit 4 to 2 puts two empty entries in front. This moves the stored
            // bits, so pointers and references to bits obtained earlier no longer hold.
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
    // Has to come before BitAt: making the links can add entries and move the bit storage, which
    // would leave an earlier pointer dangling. Although const, the call can therefore change the
    // signal.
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
    // A null Target means that every link driver of the sub-net reaches the bit; a given one
    // stands for all targets of its signal and range text. An entry is skipped when one of the
    // same sub-net already covers it. Sub-nets must be entered one after another, as the search
    // stops at the first entry of a different one.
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
    // Only room, no bit: a bit not stored yet is not made for it, and a list already begun is left
    // to grow by itself.
    if (TBit* bit = BitAt(Bit, false); bit && bit->Targets.empty()) bit->Targets.reserve(Count);
}
void TSignal::AddSubNetLoad(int32_t Bit) {
    // Records that a load exists, not which: HasBitTarget can answer from it, while GetBitTarget
    // needs the made links.
    if (TBit* bit = BitAt(Bit, true)) bit->SubNetLoad = true;
}
bool TSignal::HasBitDriver(int32_t Bit) const {
    const TBit* bit = BitAt(Bit);
    // Asks both forms without making links, so it can be used throughout the build. A recorded
    // sub-net counts as driven without looking at its separate drivers.
    return bit && (!bit->Drivers.empty() || !bit->DrivingSubNets.empty());
}
bool TSignal::HasBitTarget(int32_t Bit) const {
    const TBit* bit = BitAt(Bit);
    return bit && (!bit->Targets.empty() || bit->SubNetLoad);
}
TSignalObject* TSignal::GetBitDriver(int32_t Bit, int32_t Index) const {
    const auto& list = BitDrivers(Bit);
    // An index outside the list gives null, so a caller can count up until it gets one.
    return Index >= 0 && size_t(Index) < list.size() ? list[size_t(Index)] : nullptr;
}
TSignalObject* TSignal::GetBitTarget(int32_t Bit, int32_t Index) const {
    const auto& list = BitTargets(Bit);
    return Index >= 0 && size_t(Index) < list.size() ? list[size_t(Index)] : nullptr;
}

bool TSignal::IsFullyDriven() const {
    // A signal without a numeric range is one bit, kept at 0. Otherwise a single undriven bit
    // makes the answer false, whereas HasAnyLoad is satisfied by one loaded bit.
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
    // An entry is either a link or a node, told apart by its kind; another class among them would
    // be cast wrongly. One driver can be added several times, through different links or sub-nets,
    // so both callers remove repeats.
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
    // Keeps the first power object and drops the others. Two ground symbols and one output pin
    // listed twice leave one symbol and the pin twice, which count as 2 below.
    std::erase_if(items, [&](TAbstractObject* Item) {
        if (Item->ObjectId != eIdPowerObject) return false;
        const bool first = !power;
        power = true;
        return !first;
    });
    // Sorted by address merely to bring equal pointers together for unique; the list is thrown
    // away, so its order does not matter.
    std::sort(items.begin(), items.end());
    return int32_t(std::unique(items.begin(), items.end()) - items.begin());
}

void TSignal::FetchBitCounts() const {
    FetchLine(&FBitCount);
    FetchLine(&FBits);
    FetchLine(&FOneBit);
}

void TSignal::FetchBits() const {
    // StoredBits itself reads FBits to find the address, so FetchBitCounts belongs some steps
    // before this for the same signal.
    FetchLine(StoredBits());
}

void TSignal::FetchLists() const {
    FetchLine(StoredBits());
    FetchLine(Nodes.data());
    FetchLine(SubNets.data());
}

void TSignal::FindFindings(TSignalFindings& Found) {
    const bool numeric = GetRangeMin() >= 0;
    // Without a numeric range the loops run once, over bit 0.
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
            // Scratch also serves the driver lists below, so it is filled and handed to
            // KeepScratch in one go; the resulting pair is reused for the signal's further
            // messages.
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
        // Stops counting at two, as only more than one matters. A sub-net recorded for two targets
        // is counted twice, so a true answer is merely a reason for the exact count by
        // CountBitDriverNodes.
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
            // Drops repeats but keeps the order of first appearance, which the sorting count does
            // not. Power objects all stay: they count as one driver, yet the message lists each.
            std::erase_if(drivers, [&](TAbstractObject* Object) { return !seen.insert(Object).second; });
            add(rows.MultipleDrivers, bit, Found.KeepScratch());
        }
    }
    // A loop of its own, so that missing loads follow all driver findings: a signal 1..0 with
    // nothing on it gives no driver for 0 and 1, then no load for 0 and 1, all with the same
    // objects.
    for (int32_t bit = first; bit <= last; ++bit)
        if (!HasBitTarget(bit)) add(rows.NoLoad, bit, signalObjects());
}

void TSignal::CheckSignal() {
    // For one signal by itself: the findings are gathered in a local store and all submitted under
    // the signal's name. FindFindings alone reports nothing, so a caller using its own store must
    // submit too.
    TSignalFindings found;
    FindFindings(found);
    found.Submit(0, found.Findings.size(), Name, Manager->GetDocument(), Manager->FindingValues());
}
} // namespace atlasdesk
