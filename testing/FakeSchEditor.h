// Schematic sheets described in JSON for the fake "SCH" server of
// testing/fakes/editors/FakeEditorServers.h: InstallSheetFiles makes the server open a
// sheet file by reading its description, and every object of the sheet records what a
// compile writes back into it (the sheet's WriteBacks). Objects derive from the generated
// stubs, so a call outside what they answer fails the test.
//
//   {"unitSystem": "metric",
//    "sheet": {"x": 11500, "y": 7600, "zonesX": 6, "zonesY": 4, "portrait": false},
//    "objects": [
//      {"kind": "wire", "id": "W1", "vertices": [[0, 0], [100, 0]]},
//      {"kind": "label", "text": "CLK", "at": [50, 0]},
//      {"kind": "port", "text": "P", "at": [100, 0], "width": 30, "style": 2, "io": "input",
//       "harnessType": ""},
//      {"kind": "component", "id": "U1", "designator": "U1", "at": [0, 0],
//       "bounds": [-10, -10, 10, 10], "currentPart": 1, "parts": 1, "parameters": {"Value": "1k"},
//       "pins": [{"designator": "1", "name": "A", "at": [-10, 0], "length": 10,
//                 "orientation": 2, "electrical": 4, "hidden": false, "hiddenNet": "",
//                 "part": 1, "mode": 0}],
//       "objects": [ ... drawn inside it ... ]}]}
//
// Kinds: wire, bus, harness (vertices), label, power, crosssheet, junction, noerc, textframe,
// parameterset (at, text, parameters), port, mask and blanket (bounds, collapsed), component
// (pins, parameters, objects, designItemId, showHiddenPins, displayMode, componentKind,
// subProject and its configuration, configurator), sheetsymbol and codesymbol (text: the sheet name, file,
// symbolType, designItemId, library, uniqueId, parameters, entries with text, at, io,
// harnessType; a code symbol's entries also dataIdentifier, and it has additionalFiles),
// harnessconnector (type, attachment, entries with text, at, harnessType),
// buscomponent (a component with busKind, interfaceType, busPorts: name, type, number,
// prefix, addrWidth, dataWidth, select, inputData, outputData; interruptPins, resetPins
// and clockPins: pins with parameters; pinGroups: designator, harnessType, pins and nested
// groups) and buslink (in, out: "id.port").
// Every object
// may give "id" (its name in the write-back record, else kind and number), "bounds",
// "color" and "selected".
#pragma once

#include <algorithm>
#include <iterator>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "testing/fakes/editors/FakeEditorServers.h"

namespace fake_editors {

// Wires, buses and signal harnesses: their vertices (numbered from 1) and masked segments.
class TFakeSchWire : public TFakeGraphicalT<ISch_WireStub>, public TFakeSchSheetObject {
public:
    explicit TFakeSchWire(int32_t AKind) { ObjectId = AKind; }
    int32_t GetState_VerticesCount() override { return int32_t(Vertices.size()); }
    sch::TLocation GetState_Vertex(int32_t I) override { return Vertices.at(size_t(I - 1)); }
    sch::TSize GetState_LineWidth() override { return sch::eSmall; }
    void SetState_CompilationMaskedSegment(int32_t AIndex, bool AValue) override {
        MaskedSegments[AIndex] = AValue;
        if (AValue && Log) Log->append(QStringLiteral("masked %1 segment %2").arg(Name).arg(AIndex));
    }
    bool GetState_CompilationMaskedSegment(int32_t AIndex) override { return MaskedSegments[AIndex]; }
    std::vector<sch::TLocation> Vertices;
    std::map<int32_t, bool> MaskedSegments;
};

// Net labels, power objects, cross-sheet connectors, junctions, no-ERC marks and text
// frames: a text at a location, with a harness flag the compile sets.
class TFakeSchMark : public TFakeGraphicalT<ISch_GraphicalObjectStub, IHarnessTypeHolderStub>,
                     public TFakeSchSheetObject {
public:
    TFakeSchMark(int32_t AKind, const QString& AText)
        : TFakeGraphicalT(AText) {
        ObjectId = AKind;
    }
    QString GetState_HarnessType() override { return HarnessType; }
    void SetState_HarnessType(const QString& Value) override {
        HarnessType = Value;
        if (Log) Log->append(QStringLiteral("harness type %1 %2").arg(Name, Value));
    }
    void SetState_HarnessTypeInferred(bool) override {}
    bool GetState_IsHarnessObject() override { return IsHarnessObject; }
    void SetState_IsHarnessObject(bool Value) override {
        IsHarnessObject = Value;
        if (Log) Log->append(QStringLiteral("harness %1 %2").arg(Name).arg(Value ? 1 : 0));
    }
    QString HarnessType;
    bool IsHarnessObject = false;
};

// A compile mask or a blanket.
class TFakeSchBlanket : public TFakeGraphicalT<ISch_BlanketStub>, public TFakeSchSheetObject {
public:
    explicit TFakeSchBlanket(int32_t AKind) { ObjectId = AKind; }
    bool GetState_Collapsed() override { return Collapsed; }
    bool Collapsed = false;
};

class TFakeSchDesignator : public TFakeGraphicalT<ISch_DesignatorStub>, public TFakeSchSheetObject {
public:
    explicit TFakeSchDesignator(const QString& AText)
        : TFakeGraphicalT(AText) {
        ObjectId = 23;
    }
};

class TFakeSchParameterSet : public TFakeGraphicalT<ISch_ParameterSetStub>, public TFakeSchSheetObject {
public:
    explicit TFakeSchParameterSet(int32_t AKind) { ObjectId = AKind; }
    template <class T> T* Add(T* AObject) { return AddSchChild(this, AObject); }
};

// The text objects of sheet symbols and harness connectors: the sheet name, the sheet
// file name and the connector's type.
template <class Stub> class TFakeSchTextT : public TFakeGraphicalT<Stub> {
public:
    explicit TFakeSchTextT(const QString& AText)
        : TFakeGraphicalT<Stub>(AText) {}
};

// A sheet symbol (kind 39) or code symbol (56): its sheet name and file name, its type and
// design item, and the entries among its children.
template <class Stub> class TFakeSchSymbolT : public TFakeGraphicalT<Stub>, public TFakeSchSheetObject {
public:
    TFakeSchSymbolT(int32_t AKind, const QString& AName, const QString& AFileName)
        : SheetName(new TFakeSchTextT<ISch_SheetNameStub>(AName))
        , SheetFileName(new TFakeSchTextT<ISch_SheetFileNameStub>(AFileName)) {
        this->ObjectId = AKind;
    }
    InterfacePtr<ISch_SheetName> GetState_SchSheetName() override { return SheetName.Get(); }
    InterfacePtr<ISch_SheetFileName> GetState_SchSheetFileName() override { return SheetFileName.Get(); }
    sch::TSheetSymbolType GetState_SymbolType() override { return SymbolType; }
    QString GetState_DesignItemId() override { return DesignItemId; }
    QString GetState_SourceLibraryName() override { return SourceLibraryName; }
    QString GetState_UniqueId() override { return UniqueId; }
    template <class T> T* Add(T* AObject) { return AddSchChild(this, AObject); }
    InterfacePtr<TFakeSchTextT<ISch_SheetNameStub>> SheetName;
    InterfacePtr<TFakeSchTextT<ISch_SheetFileNameStub>> SheetFileName;
    sch::TSheetSymbolType SymbolType = sch::eSheetSymbolType_Normal;
    QString DesignItemId, SourceLibraryName, UniqueId;
};

// A sheet entry (38) or code entry (57) of a symbol, or a harness entry (52) of a
// connector: a name, a direction and a harness type.
template <class Stub>
class TFakeSchEntryT : public TFakeGraphicalT<Stub, IHarnessTypeHolderStub>, public TFakeSchSheetObject {
public:
    TFakeSchEntryT(int32_t AKind, const QString& AName)
        : EntryName(AName) {
        this->ObjectId = AKind;
    }
    QString GetState_Name() override { return EntryName; }
    QString GetState_HarnessType() override { return HarnessType; }
    void SetState_HarnessType(const QString& Value) override {
        HarnessType = Value;
        if (this->Log) this->Log->append(QStringLiteral("harness type %1 %2").arg(this->Name, Value));
    }
    void SetState_HarnessTypeInferred(bool) override {}
    bool GetState_IsHarnessObject() override { return IsHarnessObject; }
    void SetState_IsHarnessObject(bool Value) override { IsHarnessObject = Value; }
    QString EntryName, HarnessType;
    bool IsHarnessObject = false;
};

// A code entry (57): a sheet entry with the C identifier it stands for.
class TFakeSchSheetCodeEntry : public TFakeSchEntryT<ISch_HighLevelCodeEntryStub> {
public:
    using TFakeSchEntryT::TFakeSchEntryT;
    sch::TPortIO GetState_IOType() override { return IOType; }
    QString GetState_DataIdentifier() override { return DataIdentifier; }
    InterfacePtr<IInterface> SymbolInfo() override { return nullptr; }
    sch::TPortIO IOType = sch::ePortUnspecified;
    QString DataIdentifier;
};

// A code symbol (56) on a sheet.
class TFakeSchSheetCodeSymbol : public TFakeCodeSymbolOpsT<TFakeSchSymbolT<ISch_HighLevelCodeSymbolStub>> {
public:
    using TFakeCodeSymbolOpsT::TFakeCodeSymbolOpsT;
};

class TFakeSchSheetEntry : public TFakeSchEntryT<ISch_SheetEntryStub> {
public:
    using TFakeSchEntryT::TFakeSchEntryT;
    sch::TPortIO GetState_IOType() override { return IOType; }
    void SetState_HarnessColor(TColor Value) override {
        if (Log) Log->append(QStringLiteral("harness colour %1 %2").arg(Name).arg(Value));
    }
    sch::TPortIO IOType = sch::ePortUnspecified;
};

// A harness connector (51): its type text, the point its harness attaches to, its entries.
class TFakeSchHarnessConnector : public TFakeGraphicalT<ISch_HarnessConnectorStub>,
                                 public TFakeSchSheetObject {
public:
    explicit TFakeSchHarnessConnector(const QString& AType)
        : Type(new TFakeSchTextT<ISch_HarnessConnectorTypeStub>(AType)) {
        ObjectId = 51;
    }
    InterfacePtr<ISch_HarnessConnectorType> GetState_SchHarnessConnectorType() override { return Type.Get(); }
    sch::TLocation GetState_MasterEntryLocation() override { return Attachment; }
    template <class T> T* Add(T* AObject) { return AddSchChild(this, AObject); }
    InterfacePtr<TFakeSchTextT<ISch_HarnessConnectorTypeStub>> Type;
    sch::TLocation Attachment;
};

// A container of a bus component's reset or clock pins.
class TFakeSchPinContainer : public TFakeSchObjectT<ISch_BasicContainerStub> {
public:
    template <class T> T* Add(T* AObject) { return AddSchChild(this, AObject); }
};

// A bus component on a sheet: a schematic component that is a bus component too, with
// its bus ports, its reset, clock and interrupt pins and its pin groups.
class TFakeSchBusComponent
    : public TFakeCorvaneComponentT<TInterfacedExtends<TFakeSchComponent, ICorvane_ComponentStub>> {
public:
    using TFakeCorvaneComponentT::TFakeCorvaneComponentT;
    QString GetState_Designator() override { return Designator ? Designator->GetState_Text() : QString(); }
    bool GetState_CompilationMasked() override { return Masked; }
    InterfacePtr<ISch_BasicContainer> GetContainer_InternalPins(sch::TCorvaneInternalPinType AType) override {
        const auto found = InternalPins.find(int32_t(AType));
        return found == InternalPins.end() ? nullptr : InterfacePtr<ISch_BasicContainer>(found->second.Get());
    }
    // By pin type: 0 interrupts, 1 reset, 2 clock.
    std::map<int32_t, InterfacePtr<TFakeSchPinContainer>> InternalPins;
    ISch_BasicContainer* AsSchContainer() { return static_cast<ISch_Component*>(this); }

protected:
    // The schematic side answers the interfaces both sides share.
    bool GetInterface(const TGUID& iid, void** obj) noexcept override {
        return TFakeSchComponent::GetInterface(iid, obj) || TInterfacedExtends::GetInterface(iid, obj);
    }
};

// The generic library's interrupt joiner "J16S_16B" as the server hands it out: inputs
// I0 to I15 down its left side, the output O[15..0] on its right; moving it moves its pins,
// and where it was moved to is recorded.
class TFakeSchJoiner : public TFakeSchComponent {
public:
    explicit TFakeSchJoiner(QStringList* ALog)
        : TFakeSchComponent(QStringLiteral("J16S_16B"), 1) {
        Log = ALog;
        Name = QStringLiteral("J16S_16B");
        const int32_t bounds[4] = {0, 0, 100, 170};
        std::copy(std::begin(bounds), std::end(bounds), Bounds);
        Designator = Add(new TFakeSchDesignator(QString()));
        for (int32_t line = 0; line < 16; ++line)
            AddPin(u'I' + QString::number(line), {0, 10 * (line + 1)}, sch::eRotate180);
        AddPin(QStringLiteral("O[15..0]"), {100, 80}, sch::eRotate0);
    }
    void SetState_UniqueId(const QString& AValue) override { UniqueId = AValue; }
    void SetState_xSizeySize() override {}
    void ResetAllSchParametersPosition() override {}
    void MoveToXY(int32_t X, int32_t Y) override {
        const int32_t dx = X - Location.X, dy = Y - Location.Y;
        Location = {X, Y};
        for (int i = 0; i < 4; ++i)
            Bounds[i] += i % 2 == 0 ? dx : dy;
        for (TFakeSchPin* pin : Pins)
            pin->Location = {pin->Location.X + dx, pin->Location.Y + dy};
        if (Log) Log->append(QStringLiteral("joiner at %1 %2").arg(X).arg(Y));
    }
    std::vector<TFakeSchPin*> Pins;

private:
    void AddPin(const QString& ADesignator, sch::TLocation At, sch::TRotationBy90 Orientation) {
        auto* pin = Add(new TFakeSchPin(ADesignator));
        pin->Location = At;
        pin->PinLength = 10;
        pin->Orientation = Orientation;
        pin->Electrical = ADesignator.startsWith(u'O') ? eElectricOutput : eElectricInput;
        Pins.push_back(pin);
    }
};

// The open document of a bus drawing, with its default reset and clock nets.
class TFakeBusServerDocument : public TInterfacedExtends<TFakeServerDocument, ICorvane_DocumentStub> {
public:
    using TInterfacedExtends::TInterfacedExtends;
    QString GetDefaultReset() override { return DefaultReset; }
    QString GetDefaultClock() override { return DefaultClock; }
    QString DefaultReset, DefaultClock;
};

// The open document of the focused editor with its choose loops: each pick, graphical or
// for a cross-probe, takes the next of Picks (an object, possibly none, and whether to go
// on); with no picks left the editor says not to go on. OnPick runs before each pick (a
// test holds keys there). A picked object's linked object is itself unless Linked names
// another.
class TFakeHighlightedDocument : public TInterfacedExtends<TFakeServerDocument, IHighlightedDocumentStub> {
public:
    using TInterfacedExtends::TInterfacedExtends;
    struct TPick {
        InterfacePtr<IDMObject> Object;
        bool GoOn = true;
    };
    bool HL_ChooseObjectGraphically(InterfacePtr<IDMObject>& AObject) override {
        return Next(AObject, "choose");
    }
    bool HL_XProbeChooseObject(InterfacePtr<IDMObject>& AObject) override { return Next(AObject, "probe"); }
    InterfacePtr<IDMObject> HL_GetLinkedObject(const InterfacePtr<IDMObject>& AObject) override {
        for (const auto& [picked, linked] : Linked)
            if (picked.Get() == AObject.Get()) return linked;
        return AObject;
    }
    std::vector<TPick> Picks;
    std::vector<std::pair<InterfacePtr<IDMObject>, InterfacePtr<IDMObject>>> Linked;
    std::function<void(int32_t Pick)> OnPick;
    // "choose" or "probe" per pick asked for.
    QStringList Asked;
    // A new script from its first pick.
    void Script(std::vector<TPick> APicks) {
        Picks = std::move(APicks);
        FNext = 0;
        Asked.clear();
    }

private:
    bool Next(InterfacePtr<IDMObject>& AObject, const char* Loop) {
        Asked << QLatin1String(Loop);
        if (OnPick) OnPick(int32_t(FNext));
        AObject = nullptr;
        if (FNext >= Picks.size()) return false;
        const TPick& pick = Picks[FNext++];
        AObject = pick.Object;
        return pick.GoOn;
    }
    size_t FNext = 0;
};

class TFakeSchSheetReader {
public:
    explicit TFakeSchSheetReader(TFakeSchSheet* ASheet)
        : FSheet(ASheet) {}

    void Read(const QJsonObject& Description) {
        FSheet->UnitSystem =
            Description.value(QLatin1String("unitSystem")).toString() == QLatin1String("metric")
                ? sch::eMetric
                : sch::eImperial;
        const QJsonObject size = Description.value(QLatin1String("sheet")).toObject();
        FSheet->CustomX = size.value(QLatin1String("x")).toInt();
        FSheet->CustomY = size.value(QLatin1String("y")).toInt();
        FSheet->CustomXZones = size.value(QLatin1String("zonesX")).toInt(4);
        FSheet->CustomYZones = size.value(QLatin1String("zonesY")).toInt(4);
        if (size.value(QLatin1String("portrait")).toBool()) FSheet->Orientation = sch::ePortrait;
        for (const QJsonValue& object : Description.value(QLatin1String("objects")).toArray())
            AddObject(FSheet, object.toObject());
    }

private:
    static sch::TLocation Point(const QJsonValue& Value) {
        const QJsonArray a = Value.toArray();
        return sch::TLocation{a.at(0).toInt(), a.at(1).toInt()};
    }
    template <class T> void Place(T* Object, const QJsonObject& D, const QString& Kind) {
        Object->Name = D.value(QLatin1String("id")).toString(Kind + QString::number(++FNumbers[Kind]));
        Object->Log = &FSheet->WriteBacks;
        Object->Location = Point(D.value(QLatin1String("at")));
        Object->Selection = D.value(QLatin1String("selected")).toBool();
        Object->OwnerPartId = D.value(QLatin1String("part")).toInt();
        Object->DisplayMode = D.value(QLatin1String("mode")).toInt();
        Object->Color = TColor(D.value(QLatin1String("color")).toInt());
        const QJsonArray b = D.value(QLatin1String("bounds")).toArray();
        for (int i = 0; i < 4 && i < b.size(); ++i)
            Object->Bounds[i] = b.at(i).toInt();
    }
    template <class Owner> void AddParameters(Owner* AOwner, const QJsonObject& D) {
        const QJsonObject parameters = D.value(QLatin1String("parameters")).toObject();
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            AOwner->Add(new TFakeSchParameter(it.key(), it.value().toString()));
    }
    template <class Owner> void AddObject(Owner* AOwner, const QJsonObject& D) {
        const QString kind = D.value(QLatin1String("kind")).toString();
        const QString text = D.value(QLatin1String("text")).toString();
        static const std::map<QString, int32_t> marks = {
            {QStringLiteral("label"), 22},      {QStringLiteral("power"), 37},
            {QStringLiteral("crosssheet"), 46}, {QStringLiteral("junction"), 15},
            {QStringLiteral("noerc"), 33},      {QStringLiteral("textframe"), 13}};
        static const std::map<QString, int32_t> lines = {
            {QStringLiteral("wire"), 18}, {QStringLiteral("bus"), 19}, {QStringLiteral("harness"), 54}};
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
            port->IOType = found == io.end() ? sch::ePortUnspecified : found->second;
            port->HarnessType = D.value(QLatin1String("harnessType")).toString();
            AddParameters(port, D);
        } else if (kind == QLatin1String("component")) {
            AddComponent(AOwner, D);
        } else if (kind == QLatin1String("buscomponent")) {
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
                FBusPorts[component->Name + u'.' + port->Name] = port;
            }
            component->InterfaceType =
                sch::TCorvaneComponentInterfaceType(D.value(QLatin1String("interfaceType")).toInt());
            for (const QJsonValue& value : D.value(QLatin1String("pinGroups")).toArray())
                AddPinGroup(component, component->AsSchContainer(), value.toObject());
            static const std::map<QString, int32_t> containers = {{QStringLiteral("interruptPins"), 0},
                                                                  {QStringLiteral("resetPins"), 1},
                                                                  {QStringLiteral("clockPins"), 2}};
            for (const auto& [key, type] : containers) {
                if (!D.contains(key)) continue;
                auto* container = new TFakeSchPinContainer;
                container->Document = FSheet;
                component->InternalPins[type] = InterfacePtr<TFakeSchPinContainer>(container);
                for (const QJsonValue& value : D.value(key).toArray()) {
                    const QJsonObject p = value.toObject();
                    auto* pin =
                        container->Add(new TFakeSchPin(p.value(QLatin1String("designator")).toString()));
                    Place(pin, p, QStringLiteral("pin"));
                    pin->PinName = p.value(QLatin1String("name")).toString();
                    pin->Electrical =
                        TPinElectrical(p.value(QLatin1String("electrical")).toInt(eElectricInput));
                    AddParameters(pin, p);
                }
            }
        } else if (kind == QLatin1String("buslink")) {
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
        auto* symbol = AOwner->Add(
            new Symbol(Kind, D.value(QLatin1String("text")).toString(), D.value(QLatin1String("file")).toString()));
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
            if constexpr (std::is_same_v<Entry, TFakeSchSheetCodeEntry>)
                entry->DataIdentifier =
                    e.value(QLatin1String("dataIdentifier")).toString(e.value(QLatin1String("text")).toString());
        }
        return symbol;
    }
    template <class Made = TFakeSchComponent, class Owner>
    Made* AddComponent(Owner* AOwner, const QJsonObject& D) {
        auto* component = AOwner->Add(
            new Made(D.value(QLatin1String("library")).toString(), D.value(QLatin1String("parts")).toInt(1)));
        Place(component, D, QStringLiteral("component"));
        component->CurrentPartId = D.value(QLatin1String("currentPart")).toInt(1);
        component->CurrentDisplayMode = D.value(QLatin1String("displayMode")).toInt();
        component->ShowHiddenPins = D.value(QLatin1String("showHiddenPins")).toBool();
        component->Kind = TComponentKind(D.value(QLatin1String("componentKind")).toInt());
        component->DesignItemId = D.value(QLatin1String("designItemId")).toString();
        component->UniqueId = D.value(QLatin1String("uniqueId")).toString();
        component->SheetPartFileName = D.value(QLatin1String("subProject")).toString();
        component->TargetFileName = D.value(QLatin1String("configuration")).toString();
        component->ConfiguratorName = D.value(QLatin1String("configurator")).toString();
        auto* designator =
            component->Add(new TFakeSchDesignator(D.value(QLatin1String("designator")).toString()));
        designator->Location = component->Location;
        component->Designator = designator;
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
            if (!p.contains(QLatin1String("id")))
                pin->Name = component->Name + u'-' + p.value(QLatin1String("designator")).toString();
            pin->PinName = p.value(QLatin1String("name")).toString();
            pin->PinLength = p.value(QLatin1String("length")).toInt();
            pin->Orientation = sch::TRotationBy90(p.value(QLatin1String("orientation")).toInt());
            pin->Electrical = TPinElectrical(p.value(QLatin1String("electrical")).toInt(eElectricPassive));
            pin->Hidden = p.value(QLatin1String("hidden")).toBool();
            pin->HiddenNetName = p.value(QLatin1String("hiddenNet")).toString();
        }
        for (const QJsonValue& inner : D.value(QLatin1String("objects")).toArray())
            AddObject(component, inner.toObject());
        // A component's "models": each with its name and type.
        for (const QJsonValue& value : D.value(QLatin1String("models")).toArray()) {
            const QJsonObject m = value.toObject();
            component->Add(new TFakeSchImplementation(m.value(QLatin1String("name")).toString(),
                                                      m.value(QLatin1String("type")).toString()));
        }
        return component;
    }

    TFakeSchSheet* FSheet;
    std::map<QString, int> FNumbers;
    // Bus ports by component id and port name, for the links that follow.
    std::map<QString, TFakeCorvanePort*> FBusPorts;
};

// A sheet of the description; raises nothing, an unreadable description gives an empty
// sheet.
inline InterfacePtr<TFakeSchSheet> SheetFromJson(const QString& Path, const QByteArray& Json) {
    InterfacePtr<TFakeSchSheet> sheet(new TFakeSchSheet(Path));
    TFakeSchSheetReader(sheet.Get()).Read(QJsonDocument::fromJson(Json).object());
    return sheet;
}

// Makes the server open sheet files by their descriptions; a file that cannot be read is
// no sheet.
inline void InstallSheetFiles(TFakeSchServer& Server) {
    Server.OpenSheetFile = [](const QString& Path) -> InterfacePtr<ISch_Document> {
        QFile file(Path);
        if (!file.open(QIODevice::ReadOnly)) return nullptr;
        return InterfacePtr<ISch_Document>(SheetFromJson(Path, file.readAll()).Get());
    };
}

} // namespace fake_editors
