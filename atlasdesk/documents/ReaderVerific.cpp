/*
 * Reads entities from the analyser's "work" library into a document: either those declared in its
 * file or one named entity. For each entity ReadUnit takes nets first, then ports, then instances,
 * because ports and pins look up the signal nets by name. Scalar ports and pins join these nets
 * directly. A bus port or bus pin instead gets a net of its own, and labels on the signal nets tie
 * the single bits to it. New nets wait in a pending list until CommitNets analyses them and passes
 * them to the document, while items go to the document as they are made.
 */
#include "atlasdesk/documents/ReaderVerific.h"

#include <unordered_map>

#include <QFileInfo>

#include "atlasdesk/documents/HdlAnalyserBinding.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"

namespace atlasdesk {

namespace {

// Walks an analyser iterator, handing each item of interface T to Visit.
template <class T, class F> void Walk(InterfacePtr<IHdlIterator> It, F&& Visit) {
    // A null iterator counts as an empty list, and an item that does not support T is skipped
    // without ending the walk.
    if (!It) return;
    for (InterfacePtr<IInterface> item = It->First(); item; item = It->Next()) {
        InterfacePtr<T> typed;
        if (Supports(item, typed)) Visit(typed.Get());
    }
}

QString BackslashPath(QString Path) {
    return Path.replace(u'/', u'\\');
}

// Backslashes are turned first because QFileInfo splits at '/' on every platform: "C:\hdl\Top.vhd"
// gives "Top.vhd".
QString FilePartOf(const QString& Path) {
    QString p = Path;
    p.replace(u'\\', u'/');
    return QFileInfo(p).fileName();
}

// Without a place in the source the object keeps the location it had. X is the column and Y the
// line.
void SetLocation(TConnective* Object, IHdlLineFile* Where) {
    if (!Where) return;
    Object->LocationX = Where->ColumnStart();
    Object->LocationY = Where->LineStart();
}

// The registries hold lower-case keys, since VHDL names ignore case. Find lowers the name itself,
// but code that stores into a registry must call Key.
QString Key(const QString& Name) {
    return Name.toLower();
}

template <class T> T* Find(const std::map<QString, T*>& Registry, const QString& Name) {
    const auto it = Registry.find(Key(Name));
    return it == Registry.end() ? nullptr : it->second;
}

} // namespace

// Cuts the name at the first parenthesis: "counter(rtl)" becomes "counter". A name without one is
// returned whole.
QString UnitEntityName(IHdlUnit* Unit) {
    const QString name = Unit->Name();
    const int32_t paren = int32_t(name.indexOf(u'('));
    return paren < 0 ? name : name.left(paren);
}

// Flattens a bus bit to a plain net name: "d[3]" becomes "d3". Nets that belong to no bus keep
// their name, as do names without a bracket pair.
QString SignalNetKey(IHdlNet* Net) {
    const QString name = Net->Name();
    if (!Net->Bus()) return name;
    const int32_t open = int32_t(name.indexOf(u'['));
    const int32_t close = open < 0 ? -1 : int32_t(name.indexOf(u']', open));
    if (open < 0 || close < 0) return name;
    const QString base = name.left(open);
    const QString index = name.mid(open + 1, close - open - 1);
    // An underscore parts the index from a base that ends in a digit. Without it "d1[3]" and
    // "d[13]" would both give "d13" and be taken for one net; with it the first is "d1_3".
    const bool digitBefore = open > 0 && name[open - 1].isDigit();
    return digitBefore ? base + u'_' + index : base + index;
}

// Keeps the order of the bounds as declared: 7 and 0 give "d[7..0]", 0 and 7 give "d[0..7]".
QString BusItemName(const QString& Name, int32_t Left, int32_t Right) {
    return Name + u'[' + QString::number(Left) + QStringLiteral("..") + QString::number(Right) + u']';
}

QString PortBusNetName(IHdlPortBus* Bus) {
    return BusItemName(Bus->Name() + QStringLiteral("_PortNet"), Bus->LeftIndex(), Bus->RightIndex());
}

// Puts the bit's index behind the prefix: "d[3]" with "d_PortNet" gives "d_PortNet3", which names
// one element of the bus net "d_PortNet[7..0]". A bit name without brackets gives the bare prefix.
QString BusBitLabel(const QString& BitName, const QString& NetPrefix) {
    const int32_t open = int32_t(BitName.indexOf(u'['));
    const int32_t close = open < 0 ? -1 : int32_t(BitName.indexOf(u']', open));
    if (open < 0 || close < 0) return NetPrefix;
    return NetPrefix + BitName.mid(open + 1, close - open - 1);
}

// The instance name is part of the prefix so that bus d of U1 ("U1_d_PinNet") stays apart from bus
// d of U2.
QString PinBusPrefix(const QString& InstanceName, const QString& BusName) {
    return InstanceName + u'_' + BusName + QStringLiteral("_PinNet");
}

// 0 is an input and 1 an output; any other value is treated as bidirectional.
int32_t DirectionToElectrical(int32_t Direction) {
    return Direction == 0 ? eElectricInput : Direction == 1 ? eElectricOutput : eElectricIO;
}

TReaderVerific::TReaderVerific(TSourceDocument* ADocument)
    : TAbstractObject(ADocument)
    , FDocument(ADocument) {
    ObjectId = eIdReaderVerific;
}

// After a completed entity the list is empty, as CommitNets clears it. Nets that are left here are
// added without being analysed.
TReaderVerific::~TReaderVerific() {
    // nets of an entity whose read ended early still join the document: its items refer to them
    for (std::unique_ptr<TNet>& net : FPendingNets)
        FDocument->Nets.Add(net.release());
}

void TReaderVerific::ReadDocument() {
    FSingleEntity = false;
    ReadLibrary();
}

// In this mode ReadInstance still makes the parts but records no child instances in the project
// structure.
void TReaderVerific::ReadEntity(const QString& EntityName, const QString& SecondName) {
    FSingleEntity = true;
    ReadNamedUnit(EntityName, SecondName);
}

// Tests, without reading anything, that the unit exists, has a place in a source file and has a
// netlist whose flag is 0. ReadNamedUnit and ReadUnit ask for the same, so a change to one test
// belongs in the other too.
bool TReaderVerific::EntityAvailable(const QString& EntityName, const QString& SecondName) {
    InterfacePtr<IHdlLibrarySet> set = GetHdlLibrarySet();
    InterfacePtr<IHdlLibrary> work = set ? set->GetLibrary(QStringLiteral("work")) : nullptr;
    InterfacePtr<IHdlUnit> unit = work ? work->FindUnit(EntityName, SecondName) : nullptr;
    if (!unit || !unit->LineFile()) return false;
    InterfacePtr<IHdlNetlist> netlist = unit->Netlist();
    return netlist && netlist->Flag() == 0;
}

void TReaderVerific::ReadLibrary() {
    InterfacePtr<IHdlLibrarySet> set = GetHdlLibrarySet();
    InterfacePtr<IHdlLibrary> work = set ? set->GetLibrary(QStringLiteral("work")) : nullptr;
    if (!work) return;
    Walk<IHdlUnit>(work->GetUnits(), [this](IHdlUnit* u) { ReadUnit(u); });
}

void TReaderVerific::ReadNamedUnit(const QString& EntityName, const QString& SecondName) {
    InterfacePtr<IHdlLibrarySet> set = GetHdlLibrarySet();
    InterfacePtr<IHdlLibrary> work = set ? set->GetLibrary(QStringLiteral("work")) : nullptr;
    InterfacePtr<IHdlUnit> unit = work ? work->FindUnit(EntityName, SecondName) : nullptr;
    InterfacePtr<IHdlLineFile> where = unit ? unit->LineFile() : nullptr;
    if (!where) return;
    // the document made for a child entity points at the file that declares it
    FDocument->SetFullPath(where->FileName());
    // Comes after the path is set, because ReadUnit compares the unit's file name with the
    // document's.
    ReadUnit(unit.Get());
}

// Units are registered by entity name only, and only at the end of a completed read. After
// "counter(rtl)" has been read, "counter(beh)" is skipped; had the first been turned away for its
// flag, the second could still be read.
void TReaderVerific::ReadUnit(IHdlUnit* Unit) {
    const QString name = UnitEntityName(Unit);
    if (Find(FEntities, name)) return;
    InterfacePtr<IHdlLineFile> where = Unit->LineFile();
    if (!where) return;
    // only entities declared in this document are read
    if (FilePartOf(where->FileName()).compare(FDocument->FileName(), Qt::CaseInsensitive) != 0) return;
    InterfacePtr<IHdlNetlist> netlist = Unit->Netlist();
    if (!netlist || netlist->Flag() != 0) return;
    // Net and bus names belong to one entity: "clk" in two entities must give two nets, so the
    // registries start empty for each.
    FSignalNets.clear();
    FPortBusNets.clear();
    FPinBusNets.clear();
    FPortBuses.clear();
    FPinBuses.clear();
    auto entity = std::make_unique<TVHDLEntity>(FDocument);
    entity->Name = name;
    entity->AlternateName = Unit->Name();
    SetLocation(entity.get(), where.Get());
    // Taken before release() gives the entity to the document. NewNet, NewItem and ReadInstance
    // stamp this pointer on what they make, so it must be set before the walks.
    FEntity = entity.get();
    FDocument->VHDLEntities.Add(entity.release());
    // Signal nets have to exist first: FindSignalNet only looks them up and does not create them.
    Walk<IHdlNet>(netlist->Nets(), [this](IHdlNet* n) { ReadNet(n); });
    Walk<IHdlPort>(netlist->Ports(), [this](IHdlPort* p) { ReadPort(p); });
    Walk<IHdlInstance>(netlist->Instances(), [this](IHdlInstance* i) { ReadInstance(i); });
    CommitNets();
    FEntities[Key(name)] = FEntity;
}

// The registries are ordered maps, so "by name" means by lower-case text: "d10" comes before "d2".
// Analyse runs here because by now the ports and instances have added their items to the nets.
void TReaderVerific::CommitNets() {
    // the port-bus nets, then the pin-bus nets, then the signal nets, each by name; a bus
    // of a million bits makes as many nets, so each is found by its address, not by a walk
    std::unordered_map<TNet*, size_t> pending;
    pending.reserve(FPendingNets.size());
    for (size_t i = 0; i < FPendingNets.size(); ++i)
        pending.emplace(FPendingNets[i].get(), i);
    for (const auto* registry : {&FPortBusNets, &FPinBusNets, &FSignalNets})
        for (const auto& entry : *registry) {
            // Each net leaves the index once it is handed over, so a net found under two keys
            // would be added only once and the released pointer is not used again.
            const auto found = pending.find(entry.second);
            if (found == pending.end()) continue;
            std::unique_ptr<TNet>& net = FPendingNets[found->second];
            pending.erase(found);
            net->Analyse();
            FDocument->Nets.Add(net.release());
        }
    FPendingNets.clear();
}

void TReaderVerific::AddBusPrefix(const QString& Prefix) {
    // a label d_PortNet3 is an element of the bus d_PortNet[..] only where the prefix is
    // the document's
    if (!FDocument->BusPrefixes.contains(Prefix, Qt::CaseInsensitive)) FDocument->BusPrefixes << Prefix;
}

// FPendingNets owns the net until CommitNets. The returned pointer stays good when the vector
// grows, as the net itself does not move.
TNet* TReaderVerific::NewNet(const QString& Name) {
    auto net = std::make_unique<TNet>(FDocument, Name);
    net->VHDLEntity = FEntity;
    FPendingNets.push_back(std::move(net));
    return FPendingNets.back().get();
}

// An item without a source place gets -9999 for both coordinates. The Id is given in Setup, which
// is why the bus notation is analysed after it.
std::unique_ptr<TNetItem> TReaderVerific::NewItem(int32_t Kind, const QString& Id, int32_t Electrical,
                                                  IHdlLineFile* Where) {
    auto item = std::make_unique<TNetItem>(FDocument, Kind);
    const int32_t x = Where ? Where->ColumnStart() : -9999;
    const int32_t y = Where ? Where->LineStart() : -9999;
    item->Setup(x, y, QString(), Id, QString(), Electrical, true);
    // the item reads its own bus notation (d[7..0])
    item->AnalyseBus();
    item->VHDLEntity = FEntity;
    return item;
}

// Ties a net to a bus element by name alone. The label stands nowhere in the source, so it has no
// location. The document owns it and the net only refers to it, as with the other items that go
// into OwnedNetItems.
void TReaderVerific::AddAuxiliaryLabel(TNet* Net, const QString& Text) {
    std::unique_ptr<TNetItem> label = NewItem(eIdNetLabel, Text, eElectricPassive, nullptr);
    // marked: the compile moves it to the net's removed items once the buses are built
    label->RemovalMark = true;
    Net->AddNetItem(label.get());
    FDocument->OwnedNetItems.push_back(std::move(label));
}

// A net without a source place is left out, so ports and pins on it later find no net. When two
// nets give the same key, the first one stays.
void TReaderVerific::ReadNet(IHdlNet* Net) {
    InterfacePtr<IHdlLineFile> where = Net->LineFile();
    if (!where) return;
    const QString key = SignalNetKey(Net);
    if (Find(FSignalNets, key)) return;
    TNet* net = NewNet(key);
    std::unique_ptr<TNetItem> label = NewItem(eIdNetLabel, key, eElectricPassive, where.Get());
    net->AddNetItem(label.get());
    FDocument->OwnedNetItems.push_back(std::move(label));
    FSignalNets[Key(key)] = net;
}

// Builds the name with SignalNetKey just as ReadNet does; the two must agree or no bus bit would
// find its net.
TNet* TReaderVerific::FindSignalNet(IHdlNet* Net) const {
    return Net ? Find(FSignalNets, SignalNetKey(Net)) : nullptr;
}

// A bus arrives here bit by bit. For port bit "d[3]" on net "s[3]", the bus port "d[7..0]" is made
// if it is not there yet, and signal net "s3" gets the label "d_PortNet3", which names its element
// of the bus net.
void TReaderVerific::ReadPort(IHdlPort* Port) {
    if (InterfacePtr<IHdlPortBus> bus = Port->Bus()) {
        ReadPortBus(bus.Get());
        if (TNet* net = FindSignalNet(Port->Net().Get()))
            AddAuxiliaryLabel(net, BusBitLabel(Port->Name(), bus->Name() + QStringLiteral("_PortNet")));
        return;
    }
    InterfacePtr<IHdlLineFile> where = Port->LineFile();
    std::unique_ptr<TNetItem> port =
        NewItem(eIdPort, Port->Name(), DirectionToElectrical(Port->Direction()), where.Get());
    // A port whose net is not found still becomes a port of the document, just without a net.
    if (TNet* net = FindSignalNet(Port->Net().Get())) net->AddNetItem(port.get());
    FDocument->Ports.Add(port.get());
    FDocument->OwnedNetItems.push_back(std::move(port));
}

// Runs its body for the first bit of a bus only; the other bits return at the registry test. The
// net "d_PortNet[7..0]" then holds the port and a label of the same text.
void TReaderVerific::ReadPortBus(IHdlPortBus* Bus) {
    if (Find(FPortBuses, Bus->Name())) return;
    TNet* net = NewNet(PortBusNetName(Bus));
    AddBusPrefix(Bus->Name() + QStringLiteral("_PortNet"));
    InterfacePtr<IHdlLineFile> where = Bus->LineFile();
    std::unique_ptr<TNetItem> port =
        NewItem(eIdPort, BusItemName(Bus->Name(), Bus->LeftIndex(), Bus->RightIndex()),
                DirectionToElectrical(Bus->Direction()), where.Get());
    net->AddNetItem(port.get());
    FPortBuses[Key(Bus->Name())] = port.get();
    FDocument->Ports.Add(port.get());
    FDocument->OwnedNetItems.push_back(std::move(port));
    AddAuxiliaryLabel(net, PortBusNetName(Bus));
    FPortBusNets[Key(Bus->Name())] = net;
}

// The flag is used the other way round from that of a netlist: an instance with 0 is skipped,
// while a netlist must have 0 to be read.
void TReaderVerific::ReadInstance(IHdlInstance* Instance) {
    if (Instance->Flag() == 0) return;
    InterfacePtr<IHdlNetlist> view = Instance->View();
    if (!view || !view->LineFile()) return;
    // Only the register of pins already made is emptied. FPinBusNets must last until CommitNets,
    // which takes the nets of all the entity's instances from it.
    FPinBuses.clear();
    const QString entityName = UnitEntityName(view->Unit().Get());
    auto part = std::make_unique<TPart>(FDocument, Instance->Name());
    part->DesignItemID = entityName;
    part->LibraryIdentifier = entityName;
    part->SymbolReference = entityName;
    part->PartID = 1;
    part->MaxPartCount = 1;
    part->VHDLEntity = FEntity;
    InterfacePtr<IHdlLineFile> where = Instance->LineFile();
    SetLocation(part.get(), where.Get());
    // The document owns the part from the next line on; the pins are added through this plain
    // pointer.
    TPart* made = part.get();
    FDocument->AddPart(part.release());
    const QString instanceName = Instance->Name();
    // the net of the instantiating netlist on a port of the view, by the port's name
    auto netOnPort = [&](const QString& PortName) -> TNet* {
        // Each call starts again at the first reference and stops at the first port of that name,
        // so the work grows with ports times references. The result is null for an unconnected
        // port and for a net that ReadNet left out.
        InterfacePtr<IHdlIterator> refs = Instance->PortRefs();
        for (InterfacePtr<IInterface> item = refs->First(); item; item = refs->Next()) {
            InterfacePtr<IHdlPortRef> ref;
            if (!Supports(item, ref)) continue;
            InterfacePtr<IHdlPort> refPort = ref->Port();
            if (refPort && refPort->Name().compare(PortName, Qt::CaseInsensitive) == 0)
                return FindSignalNet(ref->Net().Get());
        }
        return nullptr;
    };
    Walk<IHdlPort>(view->Ports(), [&](IHdlPort* port) {
        TNetItem* pin = nullptr;
        // For a bus only the first bit brings back a pin; later bits give null but still need
        // their label below, so a null pin must not end the visit.
        if (std::unique_ptr<TNetItem> read = ReadPin(port, instanceName)) {
            pin = read.get();
            pin->Part = made;
            made->AddPin(std::move(read));
        }
        TNet* net = netOnPort(port->Name());
        // An unconnected port keeps its pin on the part and joins no signal net.
        if (!net) return;
        // With U1's bus d, bit "d[3]" wired to "s[3]" puts the label "U1_d_PinNet3" on signal net
        // "s3", while the pin "d[7..0]" sits on the net "U1_d_PinNet[7..0]".
        if (InterfacePtr<IHdlPortBus> bus = port->Bus()) {
            // the bit joins its element of this instance's pin-bus net
            AddAuxiliaryLabel(net, BusBitLabel(port->Name(), PinBusPrefix(instanceName, bus->Name())));
        } else if (pin) {
            net->AddNetItem(pin);
        }
    });
    made->RebuildPinsForDisplayMode();
    if (!FSingleEntity) RecordChildInstance(Instance);
}

// Null means that the bit's bus already has its pin on this instance. The caller owns the returned
// pin and passes it to the part.
std::unique_ptr<TNetItem> TReaderVerific::ReadPin(IHdlPort* Port, const QString& InstanceName) {
    if (InterfacePtr<IHdlPortBus> bus = Port->Bus()) return ReadPinBus(bus.Get(), InstanceName);
    InterfacePtr<IHdlLineFile> where = Port->LineFile();
    std::unique_ptr<TNetItem> pin =
        NewItem(eIdPin, Port->Name(), DirectionToElectrical(Port->Direction()), where.Get());
    pin->PinName = Port->Name();
    pin->PartID = 1;
    return pin;
}

std::unique_ptr<TNetItem> TReaderVerific::ReadPinBus(IHdlPortBus* Bus, const QString& InstanceName) {
    // The registry key joins both names, as in "U1/d", so that equal bus names on different
    // instances do not meet in FPinBusNets.
    const QString key = InstanceName + u'/' + Bus->Name();
    if (Find(FPinBuses, key)) return nullptr;
    const QString prefix = PinBusPrefix(InstanceName, Bus->Name());
    TNet* net = NewNet(BusItemName(prefix, Bus->LeftIndex(), Bus->RightIndex()));
    AddBusPrefix(prefix);
    InterfacePtr<IHdlLineFile> where = Bus->LineFile();
    const QString id = BusItemName(Bus->Name(), Bus->LeftIndex(), Bus->RightIndex());
    std::unique_ptr<TNetItem> pin = NewItem(eIdPin, id, DirectionToElectrical(Bus->Direction()), where.Get());
    pin->PinName = id;
    pin->PartID = 1;
    // The net refers to the pin, whose ownership goes back to the caller; unlike a port, it is not
    // put into OwnedNetItems.
    net->AddNetItem(pin.get());
    FPinBuses[Key(key)] = pin.get();
    AddAuxiliaryLabel(net, BusItemName(prefix, Bus->LeftIndex(), Bus->RightIndex()));
    FPinBusNets[Key(key)] = net;
    return pin;
}

// Adds a "SheetComp" entry that names this document, the instance and the file of the child
// entity. Nothing is recorded when the view has no source place or a flag other than 0, or when
// the document belongs to no project.
void TReaderVerific::RecordChildInstance(IHdlInstance* Instance) {
    InterfacePtr<IHdlNetlist> view = Instance->View();
    InterfacePtr<IHdlLineFile> where = view ? view->LineFile() : nullptr;
    if (!where || view->Flag() != 0 || !FDocument->Project()) return;
    TProjectStructureItem* item =
        FDocument->Project()->ProjectStructure().AddItem(QStringLiteral("SheetComp"));
    if (!item) return;
    item->SetParameter(QStringLiteral("SourceDocument"), FDocument->FileName());
    item->SetParameter(QStringLiteral("Designator"), Instance->Name());
    item->SetParameter(QStringLiteral("ParentDesignator"), Instance->Name());
    // Only the file name is stored; the directory the analyser reported is dropped.
    item->SetParameter(QStringLiteral("FileName"), FilePartOf(BackslashPath(where->FileName())));
}

} // namespace atlasdesk
