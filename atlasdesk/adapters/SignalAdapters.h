// The signal model as its eight read-only interfaces: ISignalManager, ISignal, ISignalLink,
// ISignalNode (with IEntityPort and IInstancePort, which are ISignalNode by another name),
// ISubNet and IInstance. A list method takes a 0-based index (outside the list it fails)
// and has a count twin. A node's driver and target links are the links joining it to its
// drivers and targets; a signal's per-bit entries are handed out as the node on that side
// of each link (a port registered as a load as itself).
#pragma once

#include <memory>
#include <vector>

#include "atlasdesk/adapters/ConnectiveAdapter.h"

namespace atlasdesk {

class TSignalManager;
class TSignalObject;
class TSignal;
class TSignalLink;
class TSignalNode;
class TSubNet;
class TInstance;
class TSignalObjectFace;

// The base of the adapters of the signal objects, which are no connectives: IDMObject's
// methods are answered from a stand-in connective of the object's kind and document,
// without location or editor handles, whose descriptors are the object's: an instance's
// own (which holds its parameters), else one made on the first such call that lives with
// the adapter.
class TSignalObjectAdapter : public TConnectiveAdapter {
public:
    explicit TSignalObjectAdapter(TSignalObject* AObject);
    ~TSignalObjectAdapter() override;

protected:
    TConnective& Model() override;
    int64_t ModelSerialId() override;
    // The adapted object, alive (EInvalidAccessToObject otherwise).
    TSignalObject& Object();

private:
    std::unique_ptr<TSignalObjectFace> FFace;
};

// What each signal object's adapter declares to answer through the stand-in.
#define ATLASDESK_SIGNAL_OBJECT_MODEL                                                                        \
protected:                                                                                                   \
    TConnective& Model() override { return TSignalObjectAdapter::Model(); }                                  \
    int64_t ModelSerialId() override { return TSignalObjectAdapter::ModelSerialId(); }

class TSignalManagerAdapter
    : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<ISignalManagerImpl>> {
public:
    explicit TSignalManagerAdapter(TSignalManager* AObject);
    InterfacePtr<ISubNet> DM_SubNets(int32_t Index) override;
    InterfacePtr<IInstance> DM_Instances(int32_t Index) override;
    InterfacePtr<IInstance> DM_InstanceKinds(int32_t Index) override;
    InterfacePtr<ISignal> DM_Signals(int32_t Index) override;
    InterfacePtr<IEntityPort> DM_EntityPorts(int32_t Index) override;
    int32_t DM_SubNetCount() override;
    int32_t DM_InstanceCount() override;
    int32_t DM_InstanceKindCount() override;
    int32_t DM_SignalCount() override;
    int32_t DM_EntityPortCount() override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TSignalManager& Manager();
    // The interfaces handed out for the signal list, by index: a reader walks every signal
    // of a large model, and each signal's own adapter slot is a cache line of its own to
    // load. An entry counts while the list holds its signal and its adapter still serves
    // that signal (a freed signal's adapter serves none).
    struct TSignalEntry {
        TSignal* Signal = nullptr;
        const TBaseAdapter* Adapter = nullptr;
        InterfacePtr<ISignal> Interface;
    };
    std::vector<TSignalEntry> FSignals;
};

class TSignalAdapter final : public TInterfacedExtends<TSignalObjectAdapter, TDMObjectBody<ISignalImpl>> {
public:
    explicit TSignalAdapter(TSignal* AObject);
    InterfacePtr<ISignalNode> DM_Namers(int32_t Index) override;
    InterfacePtr<ISubNet> DM_SubNets(int32_t Index) override;
    InterfacePtr<ISignalLink> DM_DriverLinks(int32_t Index) override;
    InterfacePtr<ISignalLink> DM_TargetLinks(int32_t Index) override;
    int32_t DM_NamerCount() override;
    int32_t DM_SubNetCount() override;
    int32_t DM_DriverLinkCount() override;
    int32_t DM_TargetLinkCount() override;
    InterfacePtr<ISignalNode> DM_DriverBits(int32_t BitNo, int32_t Index) override;
    InterfacePtr<ISignalNode> DM_TargetBits(int32_t BitNo, int32_t Index) override;
    int32_t DM_DriverBitCount(int32_t BitNo) override;
    int32_t DM_TargetBitCount(int32_t BitNo) override;
    QString DM_Prefix() override;
    QString DM_Range1() override;
    QString DM_Range2() override;
    int32_t DM_RangeValue1() override;
    int32_t DM_RangeValue2() override;
    TBusKind DM_BusKind() override;
    int32_t DM_Width() override;
    int32_t DM_RangeMax() override;
    int32_t DM_RangeMin() override;
    InterfacePtr<ISignalNode> DM_PrimaryNode() override;
    InterfacePtr<ISignalNode> DM_PowerNode() override;
    QString DM_PowerName() override;

    ATLASDESK_SIGNAL_OBJECT_MODEL

private:
    TSignal& Signal();
    // The bit's list; a bit outside the signal's lists fails.
    const std::vector<class TSignalObject*>& Bit(int32_t BitNo, bool Drivers);
};

class TSignalLinkAdapter : public TInterfacedExtends<TSignalObjectAdapter, TDMObjectBody<ISignalLinkImpl>> {
public:
    explicit TSignalLinkAdapter(TSignalLink* AObject);
    InterfacePtr<ISignalNode> DM_DriverNode() override;
    InterfacePtr<ISignalNode> DM_TargetNode() override;
    InterfacePtr<ISignal> DM_DriverSignal() override;
    QString DM_DriverNodeRange1() override;
    QString DM_DriverNodeRange2() override;
    int32_t DM_DriverNodeRangeValue1() override;
    int32_t DM_DriverNodeRangeValue2() override;
    InterfacePtr<ISignal> DM_TargetSignal() override;
    QString DM_TargetNodeRange1() override;
    QString DM_TargetNodeRange2() override;
    int32_t DM_TargetNodeRangeValue1() override;
    int32_t DM_TargetNodeRangeValue2() override;
    int32_t DM_DriverRangeMax() override;
    int32_t DM_DriverRangeMin() override;
    int32_t DM_TargetRangeMax() override;
    int32_t DM_TargetRangeMin() override;

    ATLASDESK_SIGNAL_OBJECT_MODEL

private:
    TSignalLink& Link();
};

// ISignalNode's methods, written once for the node, entity-port and instance-port adapters.
template <class TImpl> class TSignalNodeBody : public TDMObjectBody<TImpl> {
public:
    InterfacePtr<INetItem> DM_NetItem() override;
    InterfacePtr<ISubNet> DM_SubNet() override;
    QString DM_GetDescription() override;
    QString DM_GetName() override;
    TSignalDirection DM_Direction() override;
    LongBool DM_IsDriver() override;
    QString DM_Range1() override;
    QString DM_Range2() override;
    int32_t DM_RangeValue1() override;
    int32_t DM_RangeValue2() override;
    int32_t DM_RangeMax() override;
    int32_t DM_RangeMin() override;
    int32_t DM_BusIndex() override;
    int32_t DM_Width() override;
    InterfacePtr<ISignalLink> DM_TargetLinks(int32_t Index) override;
    InterfacePtr<ISignalLink> DM_DriverLinks(int32_t Index) override;
    int32_t DM_TargetLinkCount() override;
    int32_t DM_DriverLinkCount() override;
    InterfacePtr<ISignal> DM_Signal() override;
    InterfacePtr<IEntityPort> DM_EntityPort() override;
    QString DM_ConstantExpression() override;

protected:
    ~TSignalNodeBody() = default;
    virtual TSignalNode& Node() = 0;
};

template <class TImpl>
class TSignalNodeAdapterT : public TInterfacedExtends<TSignalObjectAdapter, TSignalNodeBody<TImpl>> {
public:
    explicit TSignalNodeAdapterT(TSignalNode* AObject);

    ATLASDESK_SIGNAL_OBJECT_MODEL
    TSignalNode& Node() override;
};

using TSignalNodeAdapter = TSignalNodeAdapterT<ISignalNodeImpl>;
using TEntityPortAdapter = TSignalNodeAdapterT<IEntityPortImpl>;
using TInstancePortAdapter = TSignalNodeAdapterT<IInstancePortImpl>;

class TSubNetAdapter : public TInterfacedExtends<TSignalObjectAdapter, TDMObjectBody<ISubNetImpl>> {
public:
    explicit TSubNetAdapter(TSubNet* AObject);
    InterfacePtr<ILine> DM_Lines(int32_t Index) override;
    InterfacePtr<ISignalLink> DM_SignalLinks(int32_t Index) override;
    InterfacePtr<ISignal> DM_Signals(int32_t Index) override;
    InterfacePtr<ISignalNode> DM_Nodes(int32_t Index) override;
    InterfacePtr<ISignalNode> DM_PinNodes(int32_t Index) override;
    InterfacePtr<ISignalNode> DM_PowerObjectNodes(int32_t Index) override;
    InterfacePtr<ISignalNode> DM_PortNodes(int32_t Index) override;
    InterfacePtr<ISignalNode> DM_NetLabelNodes(int32_t Index) override;
    InterfacePtr<ISignalNode> DM_SheetEntryNodes(int32_t Index) override;
    InterfacePtr<ISignalNode> DM_CrossSheetNodes(int32_t Index) override;
    int32_t DM_LineCount() override;
    int32_t DM_SignalLinkCount() override;
    int32_t DM_SignalCount() override;
    int32_t DM_NodeCount() override;
    int32_t DM_PinNodeCount() override;
    int32_t DM_PowerObjectNodeCount() override;
    int32_t DM_PortNodeCount() override;
    int32_t DM_NetLabelNodeCount() override;
    int32_t DM_SheetEntryNodeCount() override;
    int32_t DM_CrossSheetNodeCount() override;
    InterfacePtr<INet> DM_Net() override;

    ATLASDESK_SIGNAL_OBJECT_MODEL

private:
    TSubNet& SubNet();
    InterfacePtr<ISignalNode> KindNode(int32_t Kind, int32_t Index);
    int32_t KindCount(int32_t Kind);
};

class TInstanceAdapter : public TInterfacedExtends<TSignalObjectAdapter, TDMObjectBody<IInstanceImpl>> {
public:
    explicit TInstanceAdapter(TInstance* AObject);
    InterfacePtr<IPart> DM_Part() override;
    InterfacePtr<ISheetSymbol> DM_SheetSymbol() override;
    InterfacePtr<IInstancePort> DM_Ports(int32_t Index) override;
    int32_t DM_PortCount() override;
    QString DM_Designator() override;
    QString DM_InstanceType() override;

    ATLASDESK_SIGNAL_OBJECT_MODEL

private:
    TInstance& Instance();
};

} // namespace atlasdesk
