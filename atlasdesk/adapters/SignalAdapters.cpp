/*
 * Exposes the signal model (signals, links, nodes, sub-nets and instances) through its interfaces.
 * A call on a signal object goes through Object(), which checks that the object is alive, then
 * reads a field or list and wraps the result. Lists share Item and Count, and an index out of
 * bounds throws EListError. The link lists of signals and nodes are read through WithLinks, so
 * that the links are made first. DM_Signals keeps the interfaces it has handed out in FSignals,
 * since signals are read in long walks.
 */
#include "atlasdesk/adapters/SignalAdapters.h"

#include <cstdint>

#include "atlasdesk/model/FetchLine.h"
#include "atlasdesk/model/Manage_Signals.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "platform/Exception.h"

namespace atlasdesk {

namespace {
// The link lists hold the links of the sub-nets' drivers once they are made.
template <class T> T& WithLinks(T& Object) {
    // Returning the object lets a caller write WithLinks(x).DriverLinks(), which fixes the order:
    // links first, list second. Counts go through here as well as items, or a count taken first
    // could miss links that the indexed call then finds. It runs on each link read, so its cost
    // once the links exist matters to long walks.
    Object.Manager->MakeDriverLinks();
    return Object;
}
} // namespace

namespace {

// A list is a vector or a span of model object pointers.
template <class TList> auto* At(const TList& List, int32_t Index) {
    // The sign is tested before the cast to size_t. For a list of three, 0 to 2 pass, and -1 and 3
    // throw.
    if (Index < 0 || size_t(Index) >= List.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return List[size_t(Index)];
}

// The bounds check in At comes before the wrapping, so a bad index throws and is not mistaken for
// a nil item.
template <class I, class TList> InterfacePtr<I> Item(const TList& List, int32_t Index) {
    return ModelObjectInterface<I>(At(List, Index));
}

// Narrows the size to the 32-bit count the interfaces use.
template <class TList> int32_t Count(const TList& List) {
    return int32_t(List.size());
}

LongBool AsLongBool(bool Value) {
    return Value ? -1 : 0;
}

} // namespace

// ---------------------------------------------------------------- TSignalObjectAdapter

TSignalObjectAdapter::TSignalObjectAdapter(TSignalObject* AObject)
    : TConnectiveAdapter(AObject, TStandIn{}) {}
// Destroying FFace needs the complete TSignalObjectFace type, which this source file has.
TSignalObjectAdapter::~TSignalObjectAdapter() = default;
TConnective& TSignalObjectAdapter::Model() {
    // Fetched first, so the alive check runs even when a face already exists.
    TSignalObject& object = Object();
    if (TSignalObjectFace* own = object.OwnFace()) return *own;
    // An object without a face of its own gets one made on the first call. The adapter owns it and
    // hands out the same one from then on, so the returned reference is good for as long as the
    // adapter lives.
    if (!FFace) FFace = std::make_unique<TSignalObjectFace>(object);
    return *FFace;
}
int64_t TSignalObjectAdapter::ModelSerialId() {
    // Taken from the object itself, so asking for the id does not create a face.
    return Object().SerialId();
}
TSignalObject& TSignalObjectAdapter::Object() {
    CheckAlive();
    return *static_cast<TSignalObject*>(ModelObject());
}

// ---------------------------------------------------------------- TSignalManagerAdapter

TSignalManagerAdapter::TSignalManagerAdapter(TSignalManager* AObject)
    : TInterfacedExtends(AObject) {}
// The manager is itself a TConnective and needs no face, so it comes from Model() and not from an
// Object() as the signal objects do.
TSignalManager& TSignalManagerAdapter::Manager() {
    return static_cast<TSignalManager&>(Model());
}
InterfacePtr<ISubNet> TSignalManagerAdapter::DM_SubNets(int32_t Index) {
    return Item<ISubNet>(Manager().SubNets, Index);
}
InterfacePtr<IInstance> TSignalManagerAdapter::DM_Instances(int32_t Index) {
    return Item<IInstance>(Manager().Instances, Index);
}
InterfacePtr<IInstance> TSignalManagerAdapter::DM_InstanceKinds(int32_t Index) {
    return Item<IInstance>(Manager().InstanceKinds, Index);
}
// Answers from FSignals, which has one slot per signal at the same index as the manager's list. A
// slot is checked against the list at each read, so it refills itself after the list has changed.
InterfacePtr<ISignal> TSignalManagerAdapter::DM_Signals(int32_t Index) {
    const std::vector<TSignal*>& list = Manager().Signals;
    TSignal* signal = At(list, Index);
    // Only the size is brought into line. Slots that now belong to another signal keep their old
    // content until the test below finds the mismatch.
    if (FSignals.size() != list.size()) FSignals.resize(list.size());
    TSignalEntry& entry = FSignals[size_t(Index)];
    // A slot is refilled when it holds another signal, when it has no adapter yet, or when its
    // adapter no longer stands for this signal.
    if (entry.Signal != signal || !entry.Adapter || entry.Adapter->ModelObject() != signal) {
        // Comes first, since asking for the interface is what gives the signal its adapter, read
        // just below. Interface and Adapter belong to the same object and must be replaced
        // together.
        entry.Interface = ModelObjectInterface<ISignal>(signal);
        entry.Signal = signal;
        // The object's adapter is one the factory made, a TBaseAdapter: no search of the
        // interface's classes for it.
        entry.Adapter = entry.Interface ? static_cast<const TBaseAdapter*>(signal->Adapter()) : nullptr;
    }
    // A reader walks the list in order: the signals a few places ahead, their adapters and
    // the heads of their names (which a copy counts) are fetched while this one is read. Of
    // a signal, every line up to its name: the first holds its adapter, which the first read
    // sets, and what a reader asks for (range, lists, name) lies on the next ones.
    const size_t next = size_t(Index);
    // Guards both reads ahead, as FSignals now has the size of the list. With 20 signals, index 11
    // fetches entry 19 and index 12 fetches none.
    if (next + 8 < list.size()) {
        const TSignal* ahead = list[next + 8];
        // One past Name, less one byte, is the last byte of Name, so the range ends inside the
        // signal.
        FetchLines(ahead, reinterpret_cast<const char*>(&ahead->Name + 1) - 1);
        FetchLine(&FSignals[next + 8]);
    }
    // In a walk in order, the signal and slot four ahead were requested four calls ago, when they
    // were eight ahead. That is why their adapter and name can be looked at here without waiting
    // for memory.
    if (next + 4 < list.size()) {
        if (const TBaseAdapter* adapter = FSignals[next + 4].Adapter) FetchLine(adapter);
        // The head lies just before the text; the address is only a hint.
        const auto text = reinterpret_cast<std::uintptr_t>(list[next + 4]->Name.constData());
        FetchLine(reinterpret_cast<const void*>(text - sizeof(QArrayData)));
    }
    return entry.Interface;
}
InterfacePtr<IEntityPort> TSignalManagerAdapter::DM_EntityPorts(int32_t Index) {
    return Item<IEntityPort>(Manager().EntityPorts, Index);
}
int32_t TSignalManagerAdapter::DM_SubNetCount() {
    return Count(Manager().SubNets);
}
int32_t TSignalManagerAdapter::DM_InstanceCount() {
    return Count(Manager().Instances);
}
int32_t TSignalManagerAdapter::DM_InstanceKindCount() {
    return Count(Manager().InstanceKinds);
}
int32_t TSignalManagerAdapter::DM_SignalCount() {
    return Count(Manager().Signals);
}
int32_t TSignalManagerAdapter::DM_EntityPortCount() {
    return Count(Manager().EntityPorts);
}

// ---------------------------------------------------------------- TSignalAdapter

TSignalAdapter::TSignalAdapter(TSignal* AObject)
    : TInterfacedExtends(AObject) {}
TSignal& TSignalAdapter::Signal() {
    return static_cast<TSignal&>(Object());
}
// Namers are the signal's Nodes, the same list that DM_NamerCount counts.
InterfacePtr<ISignalNode> TSignalAdapter::DM_Namers(int32_t Index) {
    return Item<ISignalNode>(Signal().Nodes, Index);
}
InterfacePtr<ISubNet> TSignalAdapter::DM_SubNets(int32_t Index) {
    return Item<ISubNet>(Signal().SubNets, Index);
}
// DM_DriverLinkCount takes the same way through WithLinks, so its count is the bound for this
// index.
InterfacePtr<ISignalLink> TSignalAdapter::DM_DriverLinks(int32_t Index) {
    return Item<ISignalLink>(WithLinks(Signal()).DriverLinks(), Index);
}
InterfacePtr<ISignalLink> TSignalAdapter::DM_TargetLinks(int32_t Index) {
    return Item<ISignalLink>(WithLinks(Signal()).TargetLinks(), Index);
}
int32_t TSignalAdapter::DM_NamerCount() {
    return Count(Signal().Nodes);
}
int32_t TSignalAdapter::DM_SubNetCount() {
    return Count(Signal().SubNets);
}
int32_t TSignalAdapter::DM_DriverLinkCount() {
    return Count(WithLinks(Signal()).DriverLinks());
}
int32_t TSignalAdapter::DM_TargetLinkCount() {
    return Count(WithLinks(Signal()).TargetLinks());
}
const std::vector<TSignalObject*>& TSignalAdapter::Bit(int32_t BitNo, bool Drivers) {
    TSignal& signal = Signal();
    // BitNo counts from 0: with BitCount() of 8, 0 to 7 pass and 8 throws. A bad bit and a bad
    // index within the bit raise the same kind of error, each with its own number in the message.
    if (BitNo < 0 || BitNo >= signal.BitCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(BitNo));
    return Drivers ? signal.BitDrivers(BitNo) : signal.BitTargets(BitNo);
}
InterfacePtr<ISignalNode> TSignalAdapter::DM_DriverBits(int32_t BitNo, int32_t Index) {
    // A driver entry is the link onto the bit: its driving node.
    TSignalObject* entry = At(Bit(BitNo, true), Index);
    // ObjectId decides before the cast, because the list holds plain TSignalObject pointers. An
    // entry of another kind goes on unchanged and is wrapped as a node.
    if (entry->ObjectId == eIdSignalLink) entry = static_cast<TSignalLink*>(entry)->DriverNode;
    return ModelObjectInterface<ISignalNode>(entry);
}
InterfacePtr<ISignalNode> TSignalAdapter::DM_TargetBits(int32_t BitNo, int32_t Index) {
    // A target entry is a link off the bit (its driven node) or a port that loads it.
    TSignalObject* entry = At(Bit(BitNo, false), Index);
    // Takes the opposite end of the link from DM_DriverBits. A port has no link to follow and is
    // itself the answer.
    if (entry->ObjectId == eIdSignalLink) entry = static_cast<TSignalLink*>(entry)->TargetNode;
    return ModelObjectInterface<ISignalNode>(entry);
}
int32_t TSignalAdapter::DM_DriverBitCount(int32_t BitNo) {
    // Counts the entries of one bit, so it can differ from DM_DriverLinkCount, which covers the
    // signal as a whole.
    return Count(Bit(BitNo, true));
}
int32_t TSignalAdapter::DM_TargetBitCount(int32_t BitNo) {
    return Count(Bit(BitNo, false));
}
QString TSignalAdapter::DM_Prefix() {
    // The interface's prefix is the signal's Name; the range texts have calls of their own.
    return Signal().Name;
}
QString TSignalAdapter::DM_Range1() {
    return Signal().Range1;
}
QString TSignalAdapter::DM_Range2() {
    return Signal().Range2;
}
// The signal stores each range bound both as text and as a number. This reads the stored number
// and does not parse Range1.
int32_t TSignalAdapter::DM_RangeValue1() {
    return Signal().RangeValue1;
}
int32_t TSignalAdapter::DM_RangeValue2() {
    return Signal().RangeValue2;
}
TBusKind TSignalAdapter::DM_BusKind() {
    // The cast carries the number over unchanged and does not check that it is one of the TBusKind
    // values.
    return static_cast<TBusKind>(Signal().BusKind);
}
int32_t TSignalAdapter::DM_Width() {
    return Signal().GetWidth();
}
int32_t TSignalAdapter::DM_RangeMax() {
    return Signal().GetRangeMax();
}
int32_t TSignalAdapter::DM_RangeMin() {
    return Signal().GetRangeMin();
}
InterfacePtr<ISignalNode> TSignalAdapter::DM_PrimaryNode() {
    return ModelObjectInterface<ISignalNode>(Signal().PrimaryNode);
}
InterfacePtr<ISignalNode> TSignalAdapter::DM_PowerNode() {
    return ModelObjectInterface<ISignalNode>(Signal().PowerNode);
}
QString TSignalAdapter::DM_PowerName() {
    return Signal().GetPowerName();
}

// ---------------------------------------------------------------- TSignalLinkAdapter

TSignalLinkAdapter::TSignalLinkAdapter(TSignalLink* AObject)
    : TInterfacedExtends(AObject) {}
// Serves the calls below. Those on the driver side and the target side mirror each other, so a
// change to one side usually has to be made to the other too.
TSignalLink& TSignalLinkAdapter::Link() {
    return static_cast<TSignalLink&>(Object());
}
InterfacePtr<ISignalNode> TSignalLinkAdapter::DM_DriverNode() {
    return ModelObjectInterface<ISignalNode>(Link().DriverNode);
}
InterfacePtr<ISignalNode> TSignalLinkAdapter::DM_TargetNode() {
    return ModelObjectInterface<ISignalNode>(Link().TargetNode);
}
InterfacePtr<ISignal> TSignalLinkAdapter::DM_DriverSignal() {
    // Asked of the link itself, not reached through the interface of the driver node.
    return ModelObjectInterface<ISignal>(Link().GetDriverSignal());
}
QString TSignalLinkAdapter::DM_DriverNodeRange1() {
    // The node is dereferenced without a test, so the range calls need a link that has this end
    // set. DM_DriverNode only passes the pointer on to be wrapped.
    return Link().DriverNode->GetRange1();
}
QString TSignalLinkAdapter::DM_DriverNodeRange2() {
    return Link().DriverNode->GetRange2();
}
int32_t TSignalLinkAdapter::DM_DriverNodeRangeValue1() {
    return Link().DriverNode->GetRangeValue1();
}
int32_t TSignalLinkAdapter::DM_DriverNodeRangeValue2() {
    return Link().DriverNode->GetRangeValue2();
}
InterfacePtr<ISignal> TSignalLinkAdapter::DM_TargetSignal() {
    return ModelObjectInterface<ISignal>(Link().GetTargetSignal());
}
QString TSignalLinkAdapter::DM_TargetNodeRange1() {
    return Link().TargetNode->GetRange1();
}
QString TSignalLinkAdapter::DM_TargetNodeRange2() {
    return Link().TargetNode->GetRange2();
}
int32_t TSignalLinkAdapter::DM_TargetNodeRangeValue1() {
    return Link().TargetNode->GetRangeValue1();
}
int32_t TSignalLinkAdapter::DM_TargetNodeRangeValue2() {
    return Link().TargetNode->GetRangeValue2();
}
int32_t TSignalLinkAdapter::DM_DriverRangeMax() {
    return Link().DriverNode->GetRangeMax();
}
int32_t TSignalLinkAdapter::DM_DriverRangeMin() {
    return Link().DriverNode->GetRangeMin();
}
int32_t TSignalLinkAdapter::DM_TargetRangeMax() {
    return Link().TargetNode->GetRangeMax();
}
int32_t TSignalLinkAdapter::DM_TargetRangeMin() {
    return Link().TargetNode->GetRangeMin();
}

// ---------------------------------------------------------------- TSignalNodeBody

template <class TImpl> InterfacePtr<INetItem> TSignalNodeBody<TImpl>::DM_NetItem() {
    // These bodies are written once for the signal node, entity port and instance port interfaces.
    // They reach the model through Node(), which TSignalNodeAdapterT supplies.
    return ModelObjectInterface<INetItem>(Node().NetItem);
}
template <class TImpl> InterfacePtr<ISubNet> TSignalNodeBody<TImpl>::DM_SubNet() {
    return ModelObjectInterface<ISubNet>(Node().SubNet);
}
template <class TImpl> QString TSignalNodeBody<TImpl>::DM_GetDescription() {
    // The description is the node's descriptor, which is a different text from DM_GetName.
    return Node().GetDescriptor();
}
template <class TImpl> QString TSignalNodeBody<TImpl>::DM_GetName() {
    return Node().GetName();
}
template <class TImpl> TSignalDirection TSignalNodeBody<TImpl>::DM_Direction() {
    return Node().GetDirection();
}
template <class TImpl> LongBool TSignalNodeBody<TImpl>::DM_IsDriver() {
    // IsDriver() gives a bool, converted here to the -1 or 0 of the interface. DM_Direction is a
    // separate answer of the node.
    return AsLongBool(Node().IsDriver());
}
template <class TImpl> QString TSignalNodeBody<TImpl>::DM_Range1() {
    return Node().GetRange1();
}
template <class TImpl> QString TSignalNodeBody<TImpl>::DM_Range2() {
    return Node().GetRange2();
}
template <class TImpl> int32_t TSignalNodeBody<TImpl>::DM_RangeValue1() {
    return Node().GetRangeValue1();
}
template <class TImpl> int32_t TSignalNodeBody<TImpl>::DM_RangeValue2() {
    return Node().GetRangeValue2();
}
template <class TImpl> int32_t TSignalNodeBody<TImpl>::DM_RangeMax() {
    return Node().GetRangeMax();
}
template <class TImpl> int32_t TSignalNodeBody<TImpl>::DM_RangeMin() {
    return Node().GetRangeMin();
}
template <class TImpl> int32_t TSignalNodeBody<TImpl>::DM_BusIndex() {
    return Node().GetBusIndex();
}
template <class TImpl> int32_t TSignalNodeBody<TImpl>::DM_Width() {
    return Node().GetWidth();
}
template <class TImpl> InterfacePtr<ISignalLink> TSignalNodeBody<TImpl>::DM_TargetLinks(int32_t Index) {
    // Targets() and Drivers() are the node's link lists, so they need WithLinks first, just as
    // those of a signal do.
    return Item<ISignalLink>(WithLinks(Node()).Targets(), Index);
}
template <class TImpl> InterfacePtr<ISignalLink> TSignalNodeBody<TImpl>::DM_DriverLinks(int32_t Index) {
    return Item<ISignalLink>(WithLinks(Node()).Drivers(), Index);
}
template <class TImpl> int32_t TSignalNodeBody<TImpl>::DM_TargetLinkCount() {
    return Count(WithLinks(Node()).Targets());
}
template <class TImpl> int32_t TSignalNodeBody<TImpl>::DM_DriverLinkCount() {
    return Count(WithLinks(Node()).Drivers());
}
template <class TImpl> InterfacePtr<ISignal> TSignalNodeBody<TImpl>::DM_Signal() {
    return ModelObjectInterface<ISignal>(Node().Signal);
}
template <class TImpl> InterfacePtr<IEntityPort> TSignalNodeBody<TImpl>::DM_EntityPort() {
    return ModelObjectInterface<IEntityPort>(Node().GetEntityPort());
}
template <class TImpl> QString TSignalNodeBody<TImpl>::DM_ConstantExpression() {
    return Node().GetConstantExpression();
}

// The base is spelled out with its arguments, since its short name is not found when the base
// depends on TImpl.
template <class TImpl>
TSignalNodeAdapterT<TImpl>::TSignalNodeAdapterT(TSignalNode* AObject)
    : TInterfacedExtends<TSignalObjectAdapter, TSignalNodeBody<TImpl>>(AObject) {}
template <class TImpl> TSignalNode& TSignalNodeAdapterT<TImpl>::Node() {
    // Object() also sits in a dependent base and needs this->. The alive check in it runs at each
    // access to the node.
    return static_cast<TSignalNode&>(this->Object());
}

// The bodies are defined in this source file, so each node interface needs both its body and its
// adapter instantiated here to be usable from other sources.
template class TSignalNodeBody<ISignalNodeImpl>;
template class TSignalNodeBody<IEntityPortImpl>;
template class TSignalNodeBody<IInstancePortImpl>;
template class TSignalNodeAdapterT<ISignalNodeImpl>;
template class TSignalNodeAdapterT<IEntityPortImpl>;
template class TSignalNodeAdapterT<IInstancePortImpl>;

// ---------------------------------------------------------------- TSubNetAdapter

TSubNetAdapter::TSubNetAdapter(TSubNet* AObject)
    : TInterfacedExtends(AObject) {}
TSubNet& TSubNetAdapter::SubNet() {
    return static_cast<TSubNet&>(Object());
}
// Index counts within the nodes of one kind, not within DM_Nodes, and KindCount for the same kind
// is its bound.
InterfacePtr<ISignalNode> TSubNetAdapter::KindNode(int32_t Kind, int32_t Index) {
    return Item<ISignalNode>(SubNet().KindNodes(Kind), Index);
}
int32_t TSubNetAdapter::KindCount(int32_t Kind) {
    return Count(SubNet().KindNodes(Kind));
}
InterfacePtr<ILine> TSubNetAdapter::DM_Lines(int32_t Index) {
    return Item<ILine>(SubNet().Lines(), Index);
}
InterfacePtr<ISignalLink> TSubNetAdapter::DM_SignalLinks(int32_t Index) {
    return Item<ISignalLink>(SubNet().SignalLinks(), Index);
}
InterfacePtr<ISignal> TSubNetAdapter::DM_Signals(int32_t Index) {
    return Item<ISignal>(SubNet().Signals, Index);
}
InterfacePtr<ISignalNode> TSubNetAdapter::DM_Nodes(int32_t Index) {
    return Item<ISignalNode>(SubNet().Nodes, Index);
}
// This and the five calls below each pass a kind id. The count call of the same name must pass the
// same id, or indexes and counts would come from different lists.
InterfacePtr<ISignalNode> TSubNetAdapter::DM_PinNodes(int32_t Index) {
    return KindNode(eIdPin, Index);
}
InterfacePtr<ISignalNode> TSubNetAdapter::DM_PowerObjectNodes(int32_t Index) {
    return KindNode(eIdPowerObject, Index);
}
InterfacePtr<ISignalNode> TSubNetAdapter::DM_PortNodes(int32_t Index) {
    return KindNode(eIdPort, Index);
}
InterfacePtr<ISignalNode> TSubNetAdapter::DM_NetLabelNodes(int32_t Index) {
    return KindNode(eIdNetLabel, Index);
}
InterfacePtr<ISignalNode> TSubNetAdapter::DM_SheetEntryNodes(int32_t Index) {
    return KindNode(eIdSheetEntry, Index);
}
InterfacePtr<ISignalNode> TSubNetAdapter::DM_CrossSheetNodes(int32_t Index) {
    return KindNode(eIdCrossSheet, Index);
}
int32_t TSubNetAdapter::DM_LineCount() {
    return Count(SubNet().Lines());
}
int32_t TSubNetAdapter::DM_SignalLinkCount() {
    return Count(SubNet().SignalLinks());
}
int32_t TSubNetAdapter::DM_SignalCount() {
    return Count(SubNet().Signals);
}
int32_t TSubNetAdapter::DM_NodeCount() {
    return Count(SubNet().Nodes);
}
int32_t TSubNetAdapter::DM_PinNodeCount() {
    return KindCount(eIdPin);
}
int32_t TSubNetAdapter::DM_PowerObjectNodeCount() {
    return KindCount(eIdPowerObject);
}
int32_t TSubNetAdapter::DM_PortNodeCount() {
    return KindCount(eIdPort);
}
int32_t TSubNetAdapter::DM_NetLabelNodeCount() {
    return KindCount(eIdNetLabel);
}
int32_t TSubNetAdapter::DM_SheetEntryNodeCount() {
    return KindCount(eIdSheetEntry);
}
int32_t TSubNetAdapter::DM_CrossSheetNodeCount() {
    return KindCount(eIdCrossSheet);
}
InterfacePtr<INet> TSubNetAdapter::DM_Net() {
    // Read from the sub-net's Net field and wrapped; the sub-net's signals are reached separately
    // through DM_Signals.
    return ModelObjectInterface<INet>(SubNet().Net);
}

// ---------------------------------------------------------------- TInstanceAdapter

TInstanceAdapter::TInstanceAdapter(TInstance* AObject)
    : TInterfacedExtends(AObject) {}
TInstance& TInstanceAdapter::Instance() {
    return static_cast<TInstance&>(Object());
}
InterfacePtr<IPart> TInstanceAdapter::DM_Part() {
    // Part and SheetSymbol are wrapped just as the instance holds them; nothing here decides which
    // of the two applies to an instance.
    return ModelObjectInterface<IPart>(Instance().Part);
}
InterfacePtr<ISheetSymbol> TInstanceAdapter::DM_SheetSymbol() {
    return ModelObjectInterface<ISheetSymbol>(Instance().SheetSymbol);
}
InterfacePtr<IInstancePort> TInstanceAdapter::DM_Ports(int32_t Index) {
    // The ports come out as IInstancePort, one of the interfaces the node adapter template is
    // instantiated for, so the node operations above serve them too.
    return Item<IInstancePort>(Instance().Ports, Index);
}
int32_t TInstanceAdapter::DM_PortCount() {
    return Count(Instance().Ports);
}
QString TInstanceAdapter::DM_Designator() {
    return Instance().Designator;
}
QString TInstanceAdapter::DM_InstanceType() {
    return Instance().InstanceType;
}

} // namespace atlasdesk
