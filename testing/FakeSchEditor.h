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
// (pins, parameters, objects, models with name, type, current and location, designItemId,
// libraryIdentifier, showHiddenPins, displayMode, componentKind,
// currentPart and parts of a multi-part component, designatorLocked, partIdLocked,
// designatorAt: where its designator is, else at the component,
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

#include "platform/Exception.h"
#include "testing/fakes/editors/FakeEditorServers.h"

namespace fake_editors {

// Wires, buses and signal harnesses: their vertices (numbered from 1) and masked segments.
class TFakeSchWire : public TFakeGraphicalT<ISch_WireStub>, public TFakeSchSheetObject {
public:
    explicit TFakeSchWire(int32_t AKind);
    ~TFakeSchWire() override;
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
    explicit TFakeSchBlanket(int32_t AKind);
    ~TFakeSchBlanket() override;
    bool GetState_Collapsed() override { return Collapsed; }
    bool Collapsed = false;
};

class TFakeSchDesignator : public TFakeGraphicalT<ISch_DesignatorStub>, public TFakeSchSheetObject {
public:
    explicit TFakeSchDesignator(const QString& AText);
    ~TFakeSchDesignator() override;
    bool GetState_IsHidden() override { return false; }
    // A flat sheet: the board designator is the sheet's.
    QString GetState_PhysicalDesignator() override { return GetState_Text(); }
};

class TFakeSchParameterSet : public TFakeGraphicalT<ISch_ParameterSetStub>, public TFakeSchSheetObject {
public:
    explicit TFakeSchParameterSet(int32_t AKind);
    ~TFakeSchParameterSet() override;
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
    TFakeSchSheetCodeEntry(int32_t AKind, const QString& AName);
    ~TFakeSchSheetCodeEntry() override;
    sch::TPortIO GetState_IOType() override { return IOType; }
    QString GetState_DataIdentifier() override { return DataIdentifier; }
    InterfacePtr<IInterface> SymbolInfo() override { return nullptr; }
    sch::TPortIO IOType = sch::ePortUnspecified;
    QString DataIdentifier;
};

// A code symbol (56) on a sheet.
class TFakeSchSheetCodeSymbol : public TFakeCodeSymbolOpsT<TFakeSchSymbolT<ISch_HighLevelCodeSymbolStub>> {
public:
    TFakeSchSheetCodeSymbol(int32_t AKind, const QString& AName, const QString& AFileName);
    ~TFakeSchSheetCodeSymbol() override;
};

class TFakeSchSheetEntry : public TFakeSchEntryT<ISch_SheetEntryStub> {
public:
    TFakeSchSheetEntry(int32_t AKind, const QString& AName);
    ~TFakeSchSheetEntry() override;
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
    TFakeSchPinContainer();
    ~TFakeSchPinContainer() override;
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
    explicit TFakeSchJoiner(QStringList* ALog);
    ~TFakeSchJoiner() override;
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
    ~TFakeBusServerDocument() override;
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
    ~TFakeHighlightedDocument() override;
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

// A component of a schematic library: a sheet's component with its aliases.
class TFakeSchLibraryComponent : public TFakeSchComponent {
public:
    TFakeSchLibraryComponent(const QString& ALibReference, int32_t AParts);
    ~TFakeSchLibraryComponent() override;
    // A component described with "fail": true fails when asked for its aliases.
    int32_t GetState_AliasCount() override {
        if (Fails) throw Exception(QStringLiteral("The library component cannot be read"));
        return int32_t(Aliases.size());
    }
    QString GetState_AliasAt(int32_t I) override { return Aliases.at(I); }
    QStringList Aliases;
    bool Fails = false;
};

// A schematic library document: its components in the order described, walked by its
// library iterator (first level only).
class TFakeSchLibraryDocument : public TFakeSchObjectT<ISch_LibStub> {
public:
    explicit TFakeSchLibraryDocument(const QString& APath);
    ~TFakeSchLibraryDocument() override;
    QString GetState_DocumentName() override { return Text; }
    InterfacePtr<ISch_Iterator> SchLibIterator_Create() override {
        auto* iterator = new TFakeSchIterator(Children, 0);
        iterator->Depth = 0;
        return InterfacePtr<ISch_Iterator>(iterator);
    }
    template <class T> T* Add(T* AObject) { return AddSchChild(this, AObject); }
    // What a read wrote back into the library's objects (a library read writes nothing).
    QStringList WriteBacks;
};

// A sheet of the description; raises nothing, an unreadable description gives an empty
// sheet. (The reader, FakeSchEditor.cpp, instantiates most of the fakes above.)
InterfacePtr<TFakeSchSheet> SheetFromJson(const QString& Path, const QByteArray& Json);

// A schematic library of the description
//   {"library": [{"library": "LM358", "parts": 2, "displayMode": 0, "comment": "Dual op-amp",
//                 "description": "...", "componentKind": 0, "aliases": ["LM2904"],
//                 "parameters": {...}, "models": [...], "pins": [... "part", "mode" ...],
//                 "fail": false}]}
// whose components are described as on a sheet (their "library" is the library reference).
InterfacePtr<TFakeSchLibraryDocument> LibraryFromJson(const QString& Path, const QByteArray& Json);

// Makes the server open sheet files by their descriptions, and library files (those whose
// description holds "library") as libraries; a file that cannot be read is no document.
void InstallSheetFiles(TFakeSchServer& Server);

} // namespace fake_editors
