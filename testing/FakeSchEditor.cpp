/*
 * Builds fake schematic sheets and libraries out of JSON text, and defines the constructors and
 * destructors of the fakes they are made of. SheetFromJson and LibraryFromJson create the
 * document, then hand it to a short-lived reader that walks the parsed object, adds each described
 * item to its owner and fills its fields. The items share one write-back list, which belongs to
 * the document. Missing keys fall back to defaults rather than stopping the read. Order in the
 * arrays matters in one place: a bus link finds only ports that were read before it.
 * InstallSheetFiles puts the same two functions behind a fake server's file opening.
 */
#include "testing/FakeSchEditor.h"

// Compiled once, with the vtables of the fakes' stub bases (testing_fakes).
namespace fake_editors {

namespace {

// Reads one document. The name counters and the bus port table live in the reader, so automatic
// names start again at 1 for each document and links cannot reach ports of another one.
class TFakeSchSheetReader {
public:
    explicit TFakeSchSheetReader(TFakeSchSheet* ASheet)
        : FSheet(ASheet)
        , FDocument(ASheet)
        , FLog(&ASheet->WriteBacks) {}
    // FSheet stays null here, so only ReadLibrary may follow; Read writes through FSheet.
    explicit TFakeSchSheetReader(TFakeSchLibraryDocument* ALibrary)
        : FDocument(ALibrary)
        , FLog(&ALibrary->WriteBacks) {}

    // The key "library" has two meanings: at the top level it is the array of components, inside
    // each component it is the string that AddComponent passes on as the library reference.
    void ReadLibrary(TFakeSchLibraryDocument* ALibrary, const QJsonObject& Description) {
        for (const QJsonValue& value : Description.value(QLatin1String("library")).toArray()) {
            const QJsonObject d = value.toObject();
            auto* component = AddComponent<TFakeSchLibraryComponent>(ALibrary, d);
            for (const QJsonValue& alias : d.value(QLatin1String("aliases")).toArray())
                component->Aliases << alias.toString();
            component->Fails = d.value(QLatin1String("fail")).toBool();
        }
    }

    // Only the exact word "metric" selects metric units; a missing or different value gives
    // imperial.
    void Read(const QJsonObject& Description) {
        FSheet->UnitSystem =
            Description.value(QLatin1String("unitSystem")).toString() == QLatin1String("metric")
                ? sch::eMetric
                : sch::eImperial;
        const QJsonObject size = Description.value(QLatin1String("sheet")).toObject();
        FSheet->CustomX = size.value(QLatin1String("x")).toInt();
        FSheet->CustomY = size.value(QLatin1String("y")).toInt();
        // Zone counts default to 4, while a missing custom size is 0. Without a "sheet" object all
        // four take these defaults, since an absent value converts to an empty object.
        FSheet->CustomXZones = size.value(QLatin1String("zonesX")).toInt(4);
        FSheet->CustomYZones = size.value(QLatin1String("zonesY")).toInt(4);
        if (size.value(QLatin1String("portrait")).toBool()) FSheet->Orientation = sch::ePortrait;
        for (const QJsonValue& object : Description.value(QLatin1String("objects")).toArray())
            AddObject(FSheet, object.toObject());
    }

private:
    // Missing or short arrays are allowed: an element out of range reads as 0, so no "at" gives
    // (0, 0) and [50] gives (50, 0). Coordinates must be whole numbers, because toInt turns 1.5
    // into 0.
    static sch::TLocation Point(const QJsonValue& Value) {
        const QJsonArray a = Value.toArray();
        return sch::TLocation{a.at(0).toInt(), a.at(1).toInt()};
    }
    // Sets the fields that graphical objects have in common; each caller then adds those of its
    // own kind.
    template <class T> void Place(T* Object, const QJsonObject& D, const QString& Kind) {
        // The default name is built before the key is looked up, so the counter moves on even for
        // an object with its own id. Three wires, the second with id "w", are named wire1, w and
        // wire3.
        Object->Name = D.value(QLatin1String("id")).toString(Kind + QString::number(++FNumbers[Kind]));
        Object->Log = FLog;
        Object->Location = Point(D.value(QLatin1String("at")));
        Object->Selection = D.value(QLatin1String("selected")).toBool();
        Object->OwnerPartId = D.value(QLatin1String("part")).toInt();
        Object->DisplayMode = D.value(QLatin1String("mode")).toInt();
        Object->Color = TColor(D.value(QLatin1String("color")).toInt());
        // Fewer than four numbers leave the remaining bounds as the constructor set them; extra
        // numbers are ignored.
        const QJsonArray b = D.value(QLatin1String("bounds")).toArray();
        for (int i = 0; i < 4 && i < b.size(); ++i)
            Object->Bounds[i] = b.at(i).toInt();
    }
    // A QJsonObject is walked in key order, so parameters are added sorted by name, not in the
    // order they were written. Values must be JSON strings: a number such as 10 becomes an empty
    // text.
    template <class Owner> void AddParameters(Owner* AOwner, const QJsonObject& D) {
        const QJsonObject parameters = D.value(QLatin1String("parameters")).toObject();
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            AOwner->Add(new TFakeSchParameter(it.key(), it.value().toString()));
    }
    // Picks the fake by "kind". The owner is the sheet, or a component when AddComponent calls
    // back for its inner "objects". A kind that matches no branch adds nothing and raises no
    // error, so a misspelt kind shows up only as a missing object.
    template <class Owner> void AddObject(Owner* AOwner, const QJsonObject& D) {
        const QString kind = D.value(QLatin1String("kind")).toString();
        const QString text = D.value(QLatin1String("text")).toString();
        static const std::map<QString, int32_t> marks = {
            {QStringLiteral("label"), 22},      {QStringLiteral("power"), 37},
            {QStringLiteral("crosssheet"), 46}, {QStringLiteral("junction"), 15},
            {QStringLiteral("noerc"), 33},      {QStringLiteral("textframe"), 13}};
        static const std::map<QString, int32_t> lines = {
            {QStringLiteral("wire"), 18}, {QStringLiteral("bus"), 19}, {QStringLiteral("harness"), 54}};
        // Kinds that differ only in their number are looked up in the two tables first; the rest,
        // which need fields of their own, are compared one by one below.
        if (auto line = lines.find(kind); line != lines.end()) {
            auto* wire = AOwner->Add(new TFakeSchWire(line->second));
            Place(wire, D, kind);
            for (const QJsonValue& vertex : D.value(QLatin1String("vertices")).toArray())
                wire->Vertices.push_back(Point(vertex));
        } else if (auto mark = marks.find(kind); mark != marks.end()) {
            auto* made = AOwner->Add(new TFakeSchMark(mark->second, text));
            Place(made, D, kind);
            made->HarnessType = D.value(QLatin1String("harnessType")).toString();
        } else if (kind == QLatin1String("mask") || kind == QLatin1String("blanket")) {
            auto* rectangle = AOwner->Add(new TFakeSchBlanket(kind == QLatin1String("mask") ? 47 : 59));
            Place(rectangle, D, kind);
            rectangle->Collapsed = D.value(QLatin1String("collapsed")).toBool();
        } else if (kind == QLatin1String("parameterset") || kind == QLatin1String("probe")) {
            auto* set = AOwner->Add(new TFakeSchParameterSet(kind == QLatin1String("probe") ? 3 : 26));
            Place(set, D, kind);
            AddParameters(set, D);
        } else if (kind == QLatin1String("port")) {
            auto* port = AOwner->Add(new TFakeSchPort(text));
            port->ObjectId = 36;
            Place(port, D, kind);
            port->Width = D.value(QLatin1String("width")).toInt();
            port->Style = sch::TPortArrowStyle(D.value(QLatin1String("style")).toInt(2));
            static const std::map<QString, sch::TPortIO> io = {
                {QStringLiteral("output"), sch::ePortOutput},
                {QStringLiteral("input"), sch::ePortInput},
                {QStringLiteral("bidirectional"), sch::ePortBidirectional}};
            const auto found = io.find(D.value(QLatin1String("io")).toString());
            // A missing or unknown "io" word gives an unspecified port; the words are matched
            // exactly, in lower case.
            port->IOType = found == io.end() ? sch::ePortUnspecified : found->second;
            port->HarnessType = D.value(QLatin1String("harnessType")).toString();
            AddParameters(port, D);
        } else if (kind == QLatin1String("component")) {
            AddComponent(AOwner, D);
        } else if (kind == QLatin1String("buscomponent")) {
            // A bus component first takes every key an ordinary component takes, and shares its
            // counter: after one plain component, an unnamed bus component is called component2.
            auto* component = AddComponent<TFakeSchBusComponent>(AOwner, D);
            component->ObjectId = 48;
            component->BusKind = D.value(QLatin1String("busKind")).toInt();
            for (const QJsonValue& value : D.value(QLatin1String("busPorts")).toArray()) {
                const QJsonObject p = value.toObject();
                TFakeCorvanePort* port = component->AddPort(p.value(QLatin1String("type")).toInt());
                port->Name = p.value(QLatin1String("name")).toString();
                port->Prefix = p.value(QLatin1String("prefix")).toString();
                port->Number = p.value(QLatin1String("number")).toInt();
                port->AddrWidth = p.value(QLatin1String("addrWidth")).toInt();
                port->DataWidth = p.value(QLatin1String("dataWidth")).toInt();
                port->HasSelectLines = p.value(QLatin1String("select")).toBool();
                port->HasInputData = p.value(QLatin1String("inputData")).toBool();
                port->HasOutputData = p.value(QLatin1String("outputData")).toBool();
                // The key uses the component's id, not its designator: port M0 of component U1 is
                // found as "U1.M0", and without an id as, say, "component1.M0". A second port with
                // the same key replaces the first in this table, though both stay on the
                // component.
                FBusPorts[component->Name + u'.' + port->Name] = port;
            }
            component->InterfaceType =
                sch::TCorvaneComponentInterfaceType(D.value(QLatin1String("interfaceType")).toInt());
            // The outermost groups get the component's own container; AddPinGroup passes the group
            // itself for the nested ones.
            for (const QJsonValue& value : D.value(QLatin1String("pinGroups")).toArray())
                AddPinGroup(component, component->AsSchContainer(), value.toObject());
            static const std::map<QString, int32_t> containers = {{QStringLiteral("interruptPins"), 0},
                                                                  {QStringLiteral("resetPins"), 1},
                                                                  {QStringLiteral("clockPins"), 2}};
            // The map is walked in key order, clockPins, interruptPins, resetPins, whatever the
            // order in the JSON. Automatic pin names follow that order, while the number beside
            // each key chooses the slot in InternalPins.
            for (const auto& [key, type] : containers) {
                // A key that is present with an empty array still makes an empty container; an
                // absent key leaves the slot untouched.
                if (!D.contains(key)) continue;
                auto* container = new TFakeSchPinContainer;
                // The container goes into a slot of InternalPins rather than through Add, and its
                // document is set by hand.
                container->Document = FDocument;
                component->InternalPins[type] = InterfacePtr<TFakeSchPinContainer>(container);
                for (const QJsonValue& value : D.value(key).toArray()) {
                    const QJsonObject p = value.toObject();
                    auto* pin =
                        container->Add(new TFakeSchPin(p.value(QLatin1String("designator")).toString()));
                    Place(pin, p, QStringLiteral("pin"));
                    pin->PinName = p.value(QLatin1String("name")).toString();
                    // Pins in these containers default to input, unlike the component's ordinary
                    // pins, which default to passive.
                    pin->Electrical =
                        TPinElectrical(p.value(QLatin1String("electrical")).toInt(eElectricInput));
                    AddParameters(pin, p);
                }
            }
        } else if (kind == QLatin1String("buslink")) {
            // Resolves one end of the link from a "component.port" string. The link is still made
            // when the name is missing, misspelt or belongs to a port read later, but that end is
            // then null. Ports are registered after AddComponent returns, so a link among a bus
            // component's own inner objects cannot find that component's ports.
            const auto port = [&](const char* End) {
                const auto found = FBusPorts.find(D.value(QLatin1String(End)).toString());
                return found == FBusPorts.end() ? nullptr : found->second;
            };
            auto* link = AOwner->Add(new TFakeCorvaneLink(port("in"), port("out")));
            Place(link, D, kind);
        } else if (kind == QLatin1String("sheetsymbol")) {
            AddSymbol<TFakeSchSymbolT<ISch_SheetSymbolStub>, TFakeSchSheetEntry>(AOwner, D, 39, 38);
        } else if (kind == QLatin1String("codesymbol")) {
            auto* symbol = AddSymbol<TFakeSchSheetCodeSymbol, TFakeSchSheetCodeEntry>(AOwner, D, 56, 57);
            for (const QJsonValue& file : D.value(QLatin1String("additionalFiles")).toArray())
                symbol->AdditionalFiles << file.toString();
        } else if (kind == QLatin1String("harnessconnector")) {
            auto* connector =
                AOwner->Add(new TFakeSchHarnessConnector(D.value(QLatin1String("type")).toString()));
            Place(connector, D, kind);
            connector->Attachment = Point(D.value(QLatin1String("attachment")));
            for (const QJsonValue& value : D.value(QLatin1String("entries")).toArray()) {
                const QJsonObject e = value.toObject();
                auto* entry = connector->Add(
                    new TFakeSchEntryT<ISch_HarnessEntryStub>(52, e.value(QLatin1String("text")).toString()));
                Place(entry, e, QStringLiteral("harnessentry"));
                entry->HarnessType = e.value(QLatin1String("harnessType")).toString();
            }
        }
    }
    // A pin group with its pins and nested groups, as a child of the owner.
    template <class Owner>
    void AddPinGroup(Owner* AOwner, ISch_BasicContainer* Container, const QJsonObject& D) {
        // The group does not go through Place, so keys such as "id" and "at" have no effect on it.
        // Its pins take the common fields and their parameters, but no pin name or electrical
        // type.
        auto* group =
            AOwner->Add(new TFakeCorvanePinGroup(Container, D.value(QLatin1String("designator")).toString(),
                                                 D.value(QLatin1String("harnessType")).toString()));
        for (const QJsonValue& value : D.value(QLatin1String("pins")).toArray()) {
            const QJsonObject p = value.toObject();
            auto* pin = group->Add(new TFakeSchPin(p.value(QLatin1String("designator")).toString()));
            Place(pin, p, QStringLiteral("pin"));
            AddParameters(pin, p);
        }
        for (const QJsonValue& value : D.value(QLatin1String("groups")).toArray())
            AddPinGroup(group, group, value.toObject());
    }
    // A sheet or code symbol and its entries; a code entry stands for the C identifier
    // "dataIdentifier" (default: its text).
    template <class Symbol, class Entry, class Owner>
    Symbol* AddSymbol(Owner* AOwner, const QJsonObject& D, int32_t Kind, int32_t EntryKind) {
        auto* symbol = AOwner->Add(new Symbol(Kind, D.value(QLatin1String("text")).toString(),
                                              D.value(QLatin1String("file")).toString()));
        // Passing the description's own kind keeps separate counters for the two symbol types, as
        // in sheetsymbol1 and codesymbol1. Their entries share the one counter "sheetentry" across
        // the document.
        Place(symbol, D, D.value(QLatin1String("kind")).toString());
        symbol->SymbolType = sch::TSheetSymbolType(D.value(QLatin1String("symbolType")).toInt());
        symbol->DesignItemId = D.value(QLatin1String("designItemId")).toString();
        symbol->SourceLibraryName = D.value(QLatin1String("library")).toString();
        symbol->UniqueId = D.value(QLatin1String("uniqueId")).toString();
        AddParameters(symbol, D);
        static const std::map<QString, sch::TPortIO> io = {
            {QStringLiteral("output"), sch::ePortOutput},
            {QStringLiteral("input"), sch::ePortInput},
            {QStringLiteral("bidirectional"), sch::ePortBidirectional}};
        for (const QJsonValue& value : D.value(QLatin1String("entries")).toArray()) {
            const QJsonObject e = value.toObject();
            auto* entry = symbol->Add(new Entry(EntryKind, e.value(QLatin1String("text")).toString()));
            Place(entry, e, QStringLiteral("sheetentry"));
            entry->HarnessType = e.value(QLatin1String("harnessType")).toString();
            const auto found = io.find(e.value(QLatin1String("io")).toString());
            entry->IOType = found == io.end() ? sch::ePortUnspecified : found->second;
            // Resolved at compile time, so the plain sheet entry type need not have a
            // DataIdentifier. The text is used only when the key is absent or not a string; an
            // empty string given on purpose is kept.
            if constexpr (std::is_same_v<Entry, TFakeSchSheetCodeEntry>)
                entry->DataIdentifier = e.value(QLatin1String("dataIdentifier"))
                                            .toString(e.value(QLatin1String("text")).toString());
        }
        return symbol;
    }
    template <class Made = TFakeSchComponent, class Owner>
    Made* AddComponent(Owner* AOwner, const QJsonObject& D) {
        auto* component = AOwner->Add(
            new Made(D.value(QLatin1String("library")).toString(), D.value(QLatin1String("parts")).toInt(1)));
        // Must come before the designator and the pins below, which copy the component's location
        // and name.
        Place(component, D, QStringLiteral("component"));
        component->CurrentPartId = D.value(QLatin1String("currentPart")).toInt(1);
        // "displayMode" is the mode the component currently shows; the similar key "mode", read in
        // Place, sets DisplayMode on any placed object.
        component->CurrentDisplayMode = D.value(QLatin1String("displayMode")).toInt();
        component->ShowHiddenPins = D.value(QLatin1String("showHiddenPins")).toBool();
        component->Kind = TComponentKind(D.value(QLatin1String("componentKind")).toInt());
        component->DesignItemId = D.value(QLatin1String("designItemId")).toString();
        component->LibraryIdentifier = D.value(QLatin1String("libraryIdentifier")).toString();
        component->Description = D.value(QLatin1String("description")).toString();
        component->UniqueId = D.value(QLatin1String("uniqueId")).toString();
        component->SheetPartFileName = D.value(QLatin1String("subProject")).toString();
        component->TargetFileName = D.value(QLatin1String("configuration")).toString();
        component->ConfiguratorName = D.value(QLatin1String("configurator")).toString();
        component->DesignatorLocked = D.value(QLatin1String("designatorLocked")).toBool();
        component->PartIdLocked = D.value(QLatin1String("partIdLocked")).toBool();
        auto* designator =
            component->Add(new TFakeSchDesignator(D.value(QLatin1String("designator")).toString()));
        // The designator sits on the component's location unless "designatorAt" has exactly two
        // elements. A component at [100, 200] without that key has its designator at (100, 200).
        designator->Location = component->Location;
        if (const QJsonArray at = D.value(QLatin1String("designatorAt")).toArray(); at.size() == 2)
            designator->Location = {at[0].toInt(), at[1].toInt()};
        component->Designator = designator;
        // Tests for the key, not for text: an empty comment still makes a Comment parameter, and
        // no key makes none.
        if (D.contains(QLatin1String("comment"))) {
            auto* comment = component->Add(new TFakeSchParameter(
                QStringLiteral("Comment"), D.value(QLatin1String("comment")).toString()));
            component->Comment = comment;
        }
        AddParameters(component, D);
        for (const QJsonValue& value : D.value(QLatin1String("pins")).toArray()) {
            const QJsonObject p = value.toObject();
            auto* pin = component->Add(new TFakeSchPin(p.value(QLatin1String("designator")).toString()));
            Place(pin, p, QStringLiteral("pin"));
            // Replaces the counted name with one tied to the component: pin 3 of U1 becomes
            // "U1-3". Place has already advanced the "pin" counter, so after two such pins the
            // first unnamed pin of a group is called pin3.
            if (!p.contains(QLatin1String("id")))
                pin->Name = component->Name + u'-' + p.value(QLatin1String("designator")).toString();
            pin->PinName = p.value(QLatin1String("name")).toString();
            pin->PinLength = p.value(QLatin1String("length")).toInt();
            pin->Orientation = sch::TRotationBy90(p.value(QLatin1String("orientation")).toInt());
            pin->Electrical = TPinElectrical(p.value(QLatin1String("electrical")).toInt(eElectricPassive));
            pin->Hidden = p.value(QLatin1String("hidden")).toBool();
            pin->HiddenNetName = p.value(QLatin1String("hiddenNet")).toString();
        }
        // Inner objects use the same kinds and the same counters as those on the sheet, so an
        // unnamed component nested here also takes the next component number.
        for (const QJsonValue& inner : D.value(QLatin1String("objects")).toArray())
            AddObject(component, inner.toObject());
        // A component's "models": each with its name, type, whether it is the current one and
        // the location of its datafile link (none without).
        for (const QJsonValue& value : D.value(QLatin1String("models")).toArray()) {
            const QJsonObject m = value.toObject();
            auto* model = component->Add(new TFakeSchImplementation(
                m.value(QLatin1String("name")).toString(), m.value(QLatin1String("type")).toString()));
            model->IsCurrent = m.value(QLatin1String("current")).toBool();
            // The link takes its name and type from the model itself, so only the location has to
            // be described.
            if (m.contains(QLatin1String("location")))
                model->AddDataFileLink(model->Text, m.value(QLatin1String("location")).toString(),
                                       model->ModelType);
        }
        return component;
    }

    TFakeSchSheet* FSheet = nullptr;
    ISch_Document* FDocument; // the document outlives its reader
    // Points into the document. Placed objects keep this pointer after the reader is gone, so it
    // is good only while the document lives.
    QStringList* FLog;
    // Last number given out for each kind; a new kind starts from 0, so its first name ends in 1.
    std::map<QString, int> FNumbers;
    // Bus ports by component id and port name, for the links that follow.
    std::map<QString, TFakeCorvanePort*> FBusPorts;
};

} // namespace

// One class stands for wires, buses and harness lines; the number passed in is what tells them
// apart.
TFakeSchWire::TFakeSchWire(int32_t AKind) {
    ObjectId = AKind;
}

TFakeSchWire::~TFakeSchWire() = default;

TFakeSchBlanket::TFakeSchBlanket(int32_t AKind) {
    ObjectId = AKind;
}

TFakeSchBlanket::~TFakeSchBlanket() = default;

TFakeSchDesignator::TFakeSchDesignator(const QString& AText)
    : TFakeGraphicalT(AText) {
    ObjectId = 23;
}

TFakeSchDesignator::~TFakeSchDesignator() = default;

// Serves both parameter sets (26) and probes (3), as the reader chooses.
TFakeSchParameterSet::TFakeSchParameterSet(int32_t AKind) {
    ObjectId = AKind;
}

TFakeSchParameterSet::~TFakeSchParameterSet() = default;

TFakeSchSheetCodeEntry::TFakeSchSheetCodeEntry(int32_t AKind, const QString& AName)
    : TFakeSchEntryT(AKind, AName) {}

TFakeSchSheetCodeEntry::~TFakeSchSheetCodeEntry() = default;

TFakeSchSheetCodeSymbol::TFakeSchSheetCodeSymbol(int32_t AKind, const QString& AName,
                                                 const QString& AFileName)
    : TFakeCodeSymbolOpsT(AKind, AName, AFileName) {}

TFakeSchSheetCodeSymbol::~TFakeSchSheetCodeSymbol() = default;

TFakeSchSheetEntry::TFakeSchSheetEntry(int32_t AKind, const QString& AName)
    : TFakeSchEntryT(AKind, AName) {}

TFakeSchSheetEntry::~TFakeSchSheetEntry() = default;

TFakeSchLibraryComponent::TFakeSchLibraryComponent(const QString& ALibReference, int32_t AParts)
    : TFakeSchComponent(ALibReference, AParts) {}

TFakeSchLibraryComponent::~TFakeSchLibraryComponent() = default;

TFakeSchLibraryDocument::TFakeSchLibraryDocument(const QString& APath)
    : TFakeSchObjectT(APath) {
    ObjectId = sch::eSchLib;
    // The library is the root of its own tree, so it names itself as its document.
    Document = this;
}

TFakeSchLibraryDocument::~TFakeSchLibraryDocument() = default;

TFakeSchPinContainer::TFakeSchPinContainer() = default;
TFakeSchPinContainer::~TFakeSchPinContainer() = default;

// A joiner of fixed shape, made without JSON: sixteen single inputs on the left edge and one
// 16-bit output on the right. The log is the caller's and has to outlive the joiner's use of it.
TFakeSchJoiner::TFakeSchJoiner(QStringList* ALog)
    : TFakeSchComponent(QStringLiteral("J16S_16B"), 1) {
    Log = ALog;
    Name = QStringLiteral("J16S_16B");
    const int32_t bounds[4] = {0, 0, 100, 170};
    std::copy(std::begin(bounds), std::end(bounds), Bounds);
    Designator = Add(new TFakeSchDesignator(QString()));
    // The inputs are 10 units apart starting at 10, so I0 is at (0, 10) and I15 at (0, 160),
    // inside the height of 170 set above. The output sits at x = 100, the right edge of the
    // bounds.
    for (int32_t line = 0; line < 16; ++line)
        AddPin(u'I' + QString::number(line), {0, 10 * (line + 1)}, sch::eRotate180);
    AddPin(QStringLiteral("O[15..0]"), {100, 80}, sch::eRotate0);
}

TFakeSchJoiner::~TFakeSchJoiner() = default;

TFakeBusServerDocument::~TFakeBusServerDocument() = default;

TFakeHighlightedDocument::~TFakeHighlightedDocument() = default;

// The path is only handed to the sheet; no file is opened. Text that does not parse yields an
// empty object, and so an imperial sheet with 4 by 4 zones and no objects, not a null pointer. A
// typing error in a test's JSON therefore looks like an empty sheet.
InterfacePtr<TFakeSchSheet> SheetFromJson(const QString& Path, const QByteArray& Json) {
    InterfacePtr<TFakeSchSheet> sheet(new TFakeSchSheet(Path));
    TFakeSchSheetReader(sheet.Get()).Read(QJsonDocument::fromJson(Json).object());
    return sheet;
}

// As with sheets, text that does not parse gives a library without components rather than null.
InterfacePtr<TFakeSchLibraryDocument> LibraryFromJson(const QString& Path, const QByteArray& Json) {
    InterfacePtr<TFakeSchLibraryDocument> library(new TFakeSchLibraryDocument(Path));
    TFakeSchSheetReader(library.Get()).ReadLibrary(library.Get(), QJsonDocument::fromJson(Json).object());
    return library;
}

void InstallSheetFiles(TFakeSchServer& Server) {
    // The function captures nothing, so it depends on no local of this call. It reads the file
    // anew at each opening, so every call gives a separate document with the file's present
    // contents.
    Server.OpenSheetFile = [](const QString& Path) -> InterfacePtr<ISch_Document> {
        QFile file(Path);
        // A file that cannot be opened gives a null document; this is the only case that does.
        if (!file.open(QIODevice::ReadOnly)) return nullptr;
        const QByteArray json = file.readAll();
        // The presence of a top-level "library" key decides the type, even if its array is empty.
        // Everything else is read as a sheet, including text that is not valid JSON.
        if (QJsonDocument::fromJson(json).object().contains(QLatin1String("library")))
            return InterfacePtr<ISch_Document>(static_cast<ISch_Lib*>(LibraryFromJson(Path, json).Get()));
        // The temporary pointer from SheetFromJson lives to the end of the return statement, so
        // the sheet is still held while the returned pointer is made from the raw one.
        return InterfacePtr<ISch_Document>(SheetFromJson(Path, json).Get());
    };
}

} // namespace fake_editors
