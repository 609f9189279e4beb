// The signal model of a schematic sheet: its connectivity in the terms of a hardware
// description. Sub-nets group the net items that share a sub-net index; each net item gets a
// node in its sub-net; signals are the named (possibly multi-bit) wires the nodes carry;
// links join a driving node to a driven one; instances are the placed parts and sheet
// symbols, whose pins and entries are their ports, and the sheet's ports are the ports of
// its entity. Bus joiners become bridge sub-nets that join two bus slices.
//
// The manager owns every signal object (AllObjects); every other list refers to them.
// Nothing is updated in place: Clear, then Build again. The model is read by the sheet's
// compile (connectivity checks as compiler messages), by the HDL netlist writers through the
// signal interfaces (atlasdesk/adapters/SignalAdapters.h) and by the debugging tree.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include <QStringList>

#include "atlasdesk/model/InlineList.h"
#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/model/RareText.h"

namespace atlasdesk {

class TNet;
class TNetItem;
class TPart;
class TSheetSymbol;
class TSignal;
class TSignalLink;
class TSignalManager;
class TSignalNode;
class TSignalFindings;
class TSignalNodeSorter;
class TSignalObjectFace;
class TSubNet;
struct TViolationValues;

// The base of the signal objects. There is one per net item and more, and none of them has
// a location, parameters, editor handles or compiler indexes of its own: so they are plain
// model objects, without a connective's fields, that describe themselves as a connective
// of no location and no parameters does. Their interfaces answer the connective's part
// through a stand-in (atlasdesk/adapters/SignalAdapters.h).
class TSignalObject : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TSignalObject, TAbstractObject)
public:
    // Made only through TSignalManager::Make, which takes ownership.
    explicit TSignalObject(TSignalManager& AManager);

    // Per-build mark of the driver propagation; first, in the bytes the base leaves.
    bool Done = false;
    TSignalManager* Manager;

    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    QString GetLongDescriptor() override;
    QString GetShortDescriptor() override;
    QString GetObjectKindString() override;
    QString GetObjectKindStringForCrossProbe() override;
    void NavigateTo() override;
    int32_t GetImageIndex() override;
    QString GetOwnerDocumentName() override;
    QString GetOwnerDocumentFullPath() override;

    // Appends the design objects that stand for this object (the objects of its messages).
    virtual void CollectObjects(std::vector<TAbstractObject*>& List);
    virtual QString GetName() { return QString(); }
    virtual QString GetDescriptor() { return GetName(); }
    // Debugging output; the trace discards it.
    virtual void Dump() {}
    void Trace(const QString& Text);
    // The stand-in that holds what the object has of a connective (an instance's
    // parameters); nil when it has nothing.
    virtual TSignalObjectFace* OwnFace() { return nullptr; }
};

// A connective of a signal object's kind and document whose descriptors are the object's;
// its fields keep their first values but for the parameters an instance takes over. It
// answers the connective's part of the object's interfaces, and stands for the object where
// a connective is asked for (an interface asked of it is the object's).
class TSignalObjectFace final : public TConnective {
    ATLASDESK_MODEL_CLASS(TSignalObjectFace, TConnective)
public:
    explicit TSignalObjectFace(TSignalObject& AObject);
    // Whose stand-in it is: its interfaces are that object's.
    TSignalObject& Object() const { return FObject; }

    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    QString GetLongDescriptor() override;
    QString GetShortDescriptor() override;
    QString GetAlternateDescriptor() override;
    QString GetObjectKindString() override;
    QString GetObjectKindStringForCrossProbe() override;
    void NavigateTo() override;
    QString GetPrimaryCrossProbeString() override;
    QString GetSecondaryCrossProbeString() override;
    int32_t GetImageIndex() override;
    bool EditProperties() override;
    QString GetOwnerDocumentName() override;
    QString GetOwnerDocumentFullPath() override;

private:
    TSignalObject& FObject;
};

using TSignalNodes = std::vector<TSignalNode*>;
using TSignalLinks = std::vector<TSignalLink*>;

// The links of a node or a signal, made with its first link: most have none, and there is
// an object per net item.
class TLinkLists {
public:
    const TSignalLinks& Drivers() const { return FLists ? FLists->Drivers : None(); }
    const TSignalLinks& Targets() const { return FLists ? FLists->Targets : None(); }
    TSignalLinks& MakeDrivers() { return Make().Drivers; }
    TSignalLinks& MakeTargets() { return Make().Targets; }

private:
    struct TLists {
        TSignalLinks Drivers;
        TSignalLinks Targets;
    };
    static const TSignalLinks& None();
    TLists& Make();
    std::unique_ptr<TLists> FLists;
};

class TSignalNode : public TSignalObject {
    ATLASDESK_MODEL_CLASS(TSignalNode, TSignalObject)
    // First, where they fill the base's tail: one node per net item, so its size counts.
    // What the build asks of the item again and again, kept in the node: the items lie
    // anywhere in memory, the nodes one after another. Its items do not change meanwhile.
    bool FHasConstantExpression : 1 = false;
    bool FIsDriver : 1 = false;
    bool FBidirectional : 1 = false;
    bool FPortItem : 1 = false;
    // Both range values given (not negative); both range texts empty.
    bool FNumericRange : 1 = false;
    bool FNoRangeText : 1 = false;
    // The item is inferred; its name holds a bracket (a range to merge into its signal).
    bool FInferred : 1 = false;
    bool FBracketInName : 1 = false;
    // A TSignalDirection (four values); and whether the node is an instance's port or the
    // entity's, told here beside the flags above: the walks over the sub-nets read these and
    // need not read the object's kind, which lies a line further.
    uint8_t FDirection : 2 = 0;
    bool FInstancePort : 1 = false;
    bool FEntityPort : 1 = false;
    // The length of the item's base name (GetSignalBaseName), at most cLongBaseName: in the
    // byte the fields above leave before the next, so the node does not grow.
    uint8_t FBaseNameSize = 0;
    static constexpr uint8_t cLongBaseName = 0xFF;

public:
    // The number of the sub-net's driver links onto this node, made or not (at most the
    // sub-net's drivers, each counted once per build). In the base's tail too.
    int32_t SubNetDriverLinks = 0;

    TSignalNode(TSignalManager& AManager, TSubNet* ASubNet, TNetItem* ANetItem);
    ~TSignalNode() override;

    TNetItem* NetItem;
    TSubNet* SubNet;
    // The links this node drives, and those that drive it, one entry per link made: the
    // other end of each is the node's target or driver. The links of the sub-net's drivers
    // onto its nodes are in them only once TSignalManager::MakeDriverLinks has made them.
    const TSignalLinks& Targets() const { return FLinks.Targets(); }
    const TSignalLinks& Drivers() const { return FLinks.Drivers(); }
    void AddTarget(TSignalLink* Link) { FLinks.MakeTargets().push_back(Link); }
    void AddDriver(TSignalLink* Link) { FLinks.MakeDrivers().push_back(Link); }
    TSignal* Signal = nullptr;

    QString GetName() override;
    QString GetDescriptor() override;
    void CollectObjects(std::vector<TAbstractObject*>& List) override;
    QString GetRange1() const;
    QString GetRange2() const;
    int32_t GetRangeValue1() const;
    int32_t GetRangeValue2() const;
    int32_t GetRangeMin() const;
    int32_t GetRangeMax() const;
    int32_t GetWidth() const;
    int32_t GetBusIndex() const;
    QString GetConstantExpression() const;
    // Whether the item held a constant expression when the node was made.
    bool HasConstantExpression() const { return FHasConstantExpression; }
    bool HasSameRangeText(const TSignalNode& Other) const;
    // Whether both range values are given (GetRangeValue1 and GetRangeValue2 not negative).
    bool HasNumericRange() const { return FNumericRange; }
    bool IsInferred() const { return FInferred; }
    // Whether the item's name may give its signal a range (MergeRange).
    bool HasBracketInName() const { return FBracketInName; }
    // Whether the item's base name may equal, ignoring case, a name of Size characters.
    bool MayHaveBaseNameOfSize(qsizetype Size) const {
        return FBaseNameSize == cLongBaseName ? Size >= cLongBaseName : FBaseNameSize == Size;
    }
    TSignalDirection GetDirection() const;
    bool IsDriver() const;
    bool IsBidirectional() const;
    bool IsDriven() const;
    // The first driving port of the node's sub-net; nil when none.
    TSignalNode* GetEntityPort() const;
    bool IsPort() const;
    // Whether it is a TInstancePort (an instance's port), a TEntityPort (the entity's).
    bool IsInstancePort() const { return FInstancePort; }
    bool IsEntityPort() const { return FEntityPort; }

private:
    bool IsDriverItem() const;
    TLinkLists FLinks;
};

// The node of a port of the sheet: a port of the entity the sheet describes.
class TEntityPort : public TSignalNode {
    ATLASDESK_MODEL_CLASS(TEntityPort, TSignalNode)
public:
    TEntityPort(TSignalManager& AManager, TSubNet* ASubNet, TNetItem* ANetItem);
    QString GetDescriptor() override;
};

// The node of a pin or sheet entry: a port of an instance.
class TInstancePort : public TSignalNode {
    ATLASDESK_MODEL_CLASS(TInstancePort, TSignalNode)
public:
    TInstancePort(TSignalManager& AManager, TSubNet* ASubNet, TNetItem* ANetItem);
    QString GetDescriptor() override;
};

class TSignalLink : public TSignalObject {
    ATLASDESK_MODEL_CLASS(TSignalLink, TSignalObject)
public:
    TSignalLink(TSignalNode* ADriverNode, TSignalNode* ATargetNode);

    TSignalNode* DriverNode;
    TSignalNode* TargetNode;

    TSignal* GetDriverSignal() const;
    TSignal* GetTargetSignal() const;
    QString GetDescriptor() override;
};

class TSignal : public TSignalObject {
    ATLASDESK_MODEL_CLASS(TSignal, TSignalObject)
public:
    TSignal(TSignalManager& AManager, const QString& AName);

    // The numbers first, where they fill the base's tail: a signal per sub-net or so.
    int32_t RangeValue1 = -1;
    int32_t RangeValue2 = -1;
    int32_t BusKind = eBusKindUndefined;

private:
    int32_t FFirstBit = 0;
    int32_t FBitCount = 0;

public:
    // Sorted by CompareSignalNodes, equal nodes ignored.
    TSignalNodes Nodes;
    TInlineList<TSubNet> SubNets;
    QString Name;
    TSignalNode* PrimaryNode = nullptr;
    TSignalNode* PowerNode = nullptr;
    // Only the signals of buses have these.
    TRareText Range1;
    TRareText Range2;
    // Sorted by CompareSignalLinks, duplicates accepted; the sub-net driver links are in
    // them once TSignalManager::MakeDriverLinks has made them.
    const TSignalLinks& DriverLinks() const { return FLinks.Drivers(); }
    const TSignalLinks& TargetLinks() const { return FLinks.Targets(); }
    // Appended; SortLinks puts them in order.
    void AddDriverLink(TSignalLink* Link) { FLinks.MakeDrivers().push_back(Link); }
    void AddTargetLink(TSignalLink* Link) { FLinks.MakeTargets().push_back(Link); }

    QString GetName() override { return Name; }
    QString GetLongDescriptor() override;
    // The signal with the signals its links join it to and its instance ports; column 1
    // of a tree with two columns shows the width.
    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    void CollectObjects(std::vector<TAbstractObject*>& List) override;
    int32_t GetRangeMin() const;
    int32_t GetRangeMax() const;
    int32_t GetWidth() const;
    QString GetVHDLDeclaration() const;
    QString GetPowerName() const;
    void AddNode(TSignalNode* Node);
    void SortNodes();
    void SortLinks();
    void AddSubNet(TSubNet* SubNet);
    void MergeRange(const TNetItem& Item);

    // ---- per-bit bookkeeping. Bits are absolute (0 .. GetRangeMax, or bit 0 alone without
    // a numeric range); only the bits from the range's low end up are stored, so a range
    // 8..15 keeps 8 lists and bits 0..7 answer empty.
    void CreateBitLists();
    // The number of bits the lists cover (0 before CreateBitLists).
    int32_t BitCount() const { return FBitCount; }
    // The bit's driver or target entries (links, and port nodes among targets); empty for a
    // bit outside the lists. Asking makes the sub-net driver links (MakeDriverLinks).
    const std::vector<TSignalObject*>& BitDrivers(int32_t Bit) const;
    const std::vector<TSignalObject*>& BitTargets(int32_t Bit) const;
    void AddBitDriver(int32_t Bit, TSignalObject* Entry);
    void AddBitTarget(int32_t Bit, TSignalObject* Entry);
    // Room for Count target entries on the bit, when it has none yet.
    void ReserveBitTargets(int32_t Bit, size_t Count);
    // A sub-net whose drivers drive the bit, and a bit that a sub-net's driver drives, by
    // links not made yet.
    void AddDrivingSubNet(int32_t Bit, TSubNet* SubNet, TSignalNode* Target);
    void AddSubNetLoad(int32_t Bit);
    // Whether the bit has a driver or a target entry, made or not.
    bool HasBitDriver(int32_t Bit) const;
    bool HasBitTarget(int32_t Bit) const;
    TSignalObject* GetBitDriver(int32_t Bit, int32_t Index) const;
    TSignalObject* GetBitTarget(int32_t Bit, int32_t Index) const;
    bool IsFullyDriven() const;
    bool HasAnyLoad() const;
    bool IsRedundant() const { return !HasAnyLoad(); }
    void CollectBitDriverItems(std::vector<TAbstractObject*>& List, int32_t Bit) const;
    // The distinct net items that drive the bit.
    int32_t CountBitDriverNodes(int32_t Bit) const;
    void CheckSignal();
    // The findings CheckSignal submits, appended to Found in the order it submits them.
    void FindFindings(TSignalFindings& Found);
    // Fetches the lists and bits of the signal, for a walk over the signals that reads them
    // a few signals later.
    void FetchLists() const;
    // Fetches the fields that say which bits the signal keeps, then (once they are at hand)
    // the bits, for a walk over nodes that reads their signals' bits.
    void FetchBitCounts() const;
    void FetchBits() const;

private:
    struct TBit {
        std::vector<TSignalObject*> Drivers;
        std::vector<TSignalObject*> Targets;
        // The sub-nets whose drivers drive the bit, each with a node of this signal there
        // that the bit is on: nil for a port (every driver drives it), else one node of each
        // signal-and-range group (the group's drivers drive it only where they are on it).
        std::vector<std::pair<TSubNet*, TSignalNode*>> DrivingSubNets;
        bool SubNetLoad = false;
    };
    TBit* BitAt(int32_t Bit, bool Make);
    const TBit* BitAt(int32_t Bit) const;
    // The stored bits: FOneBit alone (most signals have one bit), else FBits.
    TBit* StoredBits();
    const TBit* StoredBits() const;
    std::vector<TBit> FBits;
    TBit FOneBit;
    TLinkLists FLinks;
};

class TSubNet : public TSignalObject {
    ATLASDESK_MODEL_CLASS(TSubNet, TSignalObject)
public:
    TSubNet(TSignalManager& AManager, TNet* ANet);
    ~TSubNet() override;

private:
    // First, where they fill the base's tail. Where each group of FKindNodes starts, and
    // whether Nodes is itself the one group.
    bool FKindsInNodes = true;
    bool FStrictPinOrder = false;
    std::array<uint32_t, 7> FKindStarts{};

public:
    // Its nodes, sorted by CompareSignalNodes.
    TSignalNodes Nodes;
    // The graphical lines of the net (not owned); none yet, as nets have no line objects.
    const std::vector<TAbstractObject*>& Lines() const;
    // Never filled.
    const TSignalLinks& SignalLinks() const;
    // Its driving nodes: each drives itself and every node not of its signal and range text
    // (ports always). The links stand for these pairs, made on demand (MakeDriverLinks).
    TSignalNodes LinkDrivers;
    // One per name, sorted by CompareSignalObjectNames.
    TInlineList<TSignal> Signals;
    // Nil for a bridge sub-net.
    TNet* Net;

    // The nodes of one kind of net item (pin, sheet entry, net label, power object,
    // cross-sheet connector, port) in the order of Nodes; none for another kind.
    using TNodeSpan = std::span<TSignalNode* const>;
    // Inline: the assignment of the signals asks it of every sub-net several times.
    TNodeSpan KindNodes(int32_t Kind) const {
        if (Kind < eIdPin || Kind > eIdPort) return {};
        const size_t kind = size_t(Kind - eIdPin);
        const TNodeSpan grouped(FKindsInNodes ? TNodeSpan(Nodes) : TNodeSpan(FKindNodes));
        // Groups made before the list was changed behind the sub-net's back give nothing.
        if (FKindStarts.back() > grouped.size()) return {};
        return grouped.subspan(FKindStarts[kind], FKindStarts[kind + 1] - FKindStarts[kind]);
    }
    TNodeSpan PinNodes() const;
    TNodeSpan SheetEntryNodes() const;
    TNodeSpan NetLabelNodes() const;
    TNodeSpan PowerObjectNodes() const;
    TNodeSpan CrossSheetNodes() const;
    TNodeSpan PortNodes() const;

    QString GetName() override;
    // In order; AppendNode leaves the order and the kind groups to SortNodes.
    void AddNode(TSignalNode* Node);
    void AppendNode(TSignalNode* Node);
    void SortNodes();
    void RemoveNode(TSignalNode* Node);
    // Whether the pins of Nodes (two at least) are in strictly increasing order (no two
    // compare equal) since SortNodes: any part of them is then in order as it stands.
    bool InStrictPinOrder() const { return FStrictPinOrder; }
    void AddSignal(TSignal* Signal);
    bool IsSinglePinSubNet() const;
    void CheckFloatingPin();
    bool ConnectDrivers();
    bool PropagateDrivers();
    bool ConnectTargetGroups();
    // A new net label of the name, owned here, with a plain node in this sub-net.
    TSignalNode* AddJoinLabel(const QString& Name);
    TSignalNode* FindCoveringNode(int32_t Low, int32_t High, std::initializer_list<int32_t> Kinds) const;
    TSignalNode* FindFirstNodeOfKinds(std::initializer_list<int32_t> Kinds) const;

private:
    void GroupKinds();
    // The nodes grouped by kind, in the order of the kinds, and where each group starts:
    // one list for all kinds, as most sub-nets have nodes of one or two. When all are of
    // one kind, Nodes is that group.
    TSignalNodes FKindNodes;
    // The net labels the builder made for bus joiners; owned. Few sub-nets have any.
    std::unique_ptr<std::vector<std::unique_ptr<TNetItem>>> FOwnedItems;
};

class TInstance : public TSignalObject {
    ATLASDESK_MODEL_CLASS(TInstance, TSignalObject)
public:
    TInstance(TSignalManager& AManager, TPart* APart, TSheetSymbol* ASheetSymbol);

    TPart* Part;
    TSheetSymbol* SheetSymbol;
    // Sorted by CompareNodesByNetItem.
    TSignalNodes Ports;
    QString Designator;
    QString InstanceType;
    int32_t IndexARangeValue1 = 0;
    int32_t IndexARangeValue2 = 0;
    int32_t IndexBRangeValue1 = 0;
    int32_t IndexBRangeValue2 = 0;
    TSubNet* SubNetA = nullptr;
    TSubNet* SubNetB = nullptr;

    // The parameters taken over from the part or sheet symbol; nil when it has none.
    TSignalObjectFace* OwnFace() override { return FFace.get(); }
    // Those parameters; made on the first call.
    TConnective& ParameterHolder();

    static TInstance* CreateFromPart(TSignalManager& Manager, TPart& Part);
    static TInstance* CreateFromSheetSymbol(TSignalManager& Manager, TSheetSymbol& SheetSymbol);
    // Appends; SortPorts puts the list in order once it is filled. Items, when given, are
    // the ports' items in the list's order: the order is then told from them, without
    // reading the nodes.
    void AddPort(TSignalNode* Node);
    void SortPorts(std::span<const TNetItem* const> Items = {});
    void AnalyseJoiner();
    void JoinSubNets();

private:
    std::unique_ptr<TSignalObjectFace> FFace;
};

class TSignalManager : public TConnective {
    ATLASDESK_MODEL_CLASS(TSignalManager, TConnective)
public:
    explicit TSignalManager(TSourceDocument* ADocument);
    ~TSignalManager() override;

    std::vector<TSubNet*> SubNets;
    // Sorted by CompareSignalObjectNames (duplicates accepted).
    std::vector<TInstance*> Instances;
    // The first instance of each instance type.
    std::vector<TInstance*> InstanceKinds;
    std::vector<TInstance*> JoinerInstances;
    // Sorted by CompareSignalObjectNames (duplicates accepted).
    std::vector<TSignal*> Signals;
    // Sorted by CompareNodesByNetItem.
    TSignalNodes EntityPorts;
    QStringList TraceLines;
    bool ReportViolations = true;

    // A new object of the class, owned by the manager until Clear.
    template <class T, class... TArgs> T* Make(TArgs&&... Args) {
        auto made = std::make_unique<T>(std::forward<TArgs>(Args)...);
        T* object = made.get();
        FAllObjects.push_back(std::move(made));
        return object;
    }
    const std::vector<std::unique_ptr<TSignalObject>>& AllObjects() const { return FAllObjects; }

    TSourceDocument* GetDocument() const { return OwnerDocument; }
    void Clear();
    void Trace(const QString&) {}

    TSignal* CreateSignal(const QString& Name);
    // Ignores case and reads digit runs as numbers; one of several of the name.
    TSignal* FindSignal(const QString& Name) const;
    TSignal* FindOrCreateSignal(const QString& Name);

    // Always true; an interrupted build leaves a partial model.
    bool Build();
    bool BuildWithChecks();
    bool BuildForHDL();
    // Writes the netlist through the HDL netlist writer the HDL editor's preference
    // chooses (VHDL unless "UseVHDLForCompilation" is "False"); false when the document has
    // no interface or no writer is installed.
    bool GenerateHDLNetlist(const QString& FileName);

    void AddLink(TSignalNode* DriverNode, TSignalNode* TargetNode);
    // Makes the links of every sub-net's drivers (TSubNet::LinkDrivers) once per build: the
    // lists that readers walk then hold them. Their number grows with the product of a
    // sub-net's drivers and nodes, so the build and its checks count them instead.
    void MakeDriverLinks();
    void AddPortLoad(TSignalNode* Node);
    // What the sorts of the node lists share while a build makes the lists; freed with the
    // build's other bookkeeping.
    TSignalNodeSorter& NodeSorter();
    // The values the checks fill for each signal's findings, their room kept from one signal
    // to the next; freed with the build's other bookkeeping.
    TViolationValues& FindingValues();

private:
    // The build's steps.
    void BuildSteps();
    bool Aborted();
    void CreateSubNets();
    void DistributeNetItems();
    void RemoveEmptySubNets();
    void CollectEntityPorts();
    void CreateInstances();
    void JoinBusJoiners();
    void DetachJoinerPorts();
    void AssignSignals();
    void CreateBitLists();
    void ConnectDrivers();
    void ClearDoneFlags();
    bool PropagateDrivers();
    void ConnectTargetGroups();
    bool RemoveRedundantSignals();
    void CheckSignals();
    void ShareOrCreate(TSubNet& SubNet, TSignalNode* Node);
    void CreateAndSweep(TSubNet& SubNet, TSignalNode* Node);
    void FindOrCreateByName(TSubNet& SubNet, TSignalNode* Node);

    std::vector<std::unique_ptr<TSignalObject>> FAllObjects;
    bool FDriverLinksMade = false;
    // The signals by name (ignoring case, as FindSignal compares) while they are assigned:
    // inserting each into the sorted list would move it over and over. Of equal names the
    // index holds the one FindSignal finds in the sorted list: the newest.
    struct TFoldedHash {
        size_t operator()(QStringView Text) const;
    };
    struct TFoldedEqual {
        bool operator()(QStringView A, QStringView B) const;
    };
    // Open addressing over the names' hashes, no allocation of its own. Only the names the
    // assignment can search for are entered (CreateSignal).
    class TSignalIndex {
    public:
        // The signal of the name; nil when none.
        TSignal* Find(QStringView Name) const;
        // Enters the signal under its name; over one of an equal name only with Replace.
        void Put(TSignal* Signal, bool Replace);
        // Room for Count signals in all.
        void Reserve(size_t Count);
        void Free();

    private:
        struct TSlot {
            size_t Hash;
            TSignal* Signal;
        };
        void Place(const TSlot& Slot);
        std::vector<TSlot> FSlots;
        size_t FCount = 0;
    };
    TSignalIndex FSignalIndex;
    // The signals made while indexing, oldest first.
    std::vector<TSignal*> FIndexedSignals;
    // Whether the name of each may be searched for while the signals are assigned.
    std::vector<char> FIndexedSearched;
    // Every signal made, also those removed from Signals since, while the model is built: the
    // sort of the signals' links takes them from here, not from all the objects.
    std::vector<TSignal*> FMadeSignals;
    // Whether Signals held just the signals made (FMadeSignals) when their bits were made:
    // walks over them may then take them as they were made, and lie in memory.
    bool FSignalsAllMade = false;
    bool FIndexingSignals = false;
    // The sub-net index of each entry of SubNets while the items are distributed.
    std::vector<int32_t> FSubNetIndexes;
    // The number of nodes each sub-net gets.
    std::vector<uint32_t> FSubNetSizes;
    // The document's nets while the items are distributed.
    std::vector<TNet*> FNets;
    // The nodes the distribution made lie one after another in FAllObjects, from
    // FItemNodesStart on, in the order of their serial ids: an item's node (the serial id it
    // keeps) is found there by its place, not in the table of all live objects. Only while
    // the ids came one after another and nothing else was made between them (FItemNodesDense).
    size_t FItemNodesStart = 0;
    size_t FItemNodeCount = 0;
    int64_t FFirstItemNodeId = 0;
    bool FItemNodesDense = false;
    // Whether the redundant signals are removed: a second walk finds none.
    bool FRedundantRemoved = false;
    // The node this build made for the item; nil when none.
    TSignalNode* ItemNode(const TNetItem& Item) const;
    std::unique_ptr<TSignalNodeSorter> FNodeSorter;
    std::unique_ptr<TViolationValues> FFindingValues;
};

// ---- names
QString GetSignalBaseName(const TNetItem& NetItem);
QString MakeSignalName(const TNetItem& NetItem);
void StripSignalPrefix(QString& Text);
// Whether the library reference is one of a bus joiner's (ignoring case).
bool IsBusJoinerLibraryReference(const QString& Text);
bool IsJoinerPin(const TNetItem& Item);
// "UnDef", "In   ", "Out  ", "InOut".
QString SignalDirectionAbbreviation(TSignalDirection Direction);

// ---- orders; each answers 0 when either object is nil
int CompareSignalObjectNames(TAbstractObject* A, TAbstractObject* B);
int CompareSignalNodes(TAbstractObject* A, TAbstractObject* B);
int CompareSignalLinks(TAbstractObject* A, TAbstractObject* B);
int CompareInstanceTypes(TAbstractObject* A, TAbstractObject* B);
int CompareNodesByNetItem(TAbstractObject* A, TAbstractObject* B);

} // namespace atlasdesk
