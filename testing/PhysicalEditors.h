// In-process schematic and PCB editor servers whose documents hold primitives, for the
// physical comparison: sheets and schematic libraries of graphical objects (kind, handle,
// location, rectangle, texts, exported parameters, children, selection), boards of PCB
// primitives (kind, layer, rectangle, texts, parameter text, group members, selection) and
// PCB libraries of footprints with the one open in the editor. Objects move (MoveByXY);
// iterators walk what a document, group or library holds.
//
// A library's primitives are handed to the reader and back as the editors do: a schematic
// library counts TransferComponentsPrimitivesBackFromEditor and ...ToEditor; the footprint
// open in a PCB library keeps its latest primitives on the library's board, which
// TransferAllPrimitivesBackFromBoard copies into the footprint and ...OntoBoard puts back.
// A primitive told to RaiseOnRead raises when its identifier is read, so a test can break
// a read part way.
//
//   physical_editors::TPhysicalPcbServer pcb;
//   auto& board = pcb.AddBoard(QStringLiteral("/d/Main.PcbDoc"));
//   auto* net = board.AddNet(QStringLiteral("GND"));
//   board.AddTrack(eTopLayer, {0, 0, 100, 10}, net);
//
// Objects derive from the generated stubs, so a call outside what they answer fails the
// test. Constructors and destructors are in PhysicalEditors.cpp (testing_fakes).
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "rtl/idl/PCBServerInterfacesStubs.h"
#include "rtl/idl/SchServerInterfacesStubs.h"
#include "testing/fakes/editors/FakeEditorServers.h"

namespace physical_editors {

// ---------------------------------------------------------------- schematic

class TSchSheet;
class TPhysicalSchServer;

// What every schematic object of these editors keeps.
struct TSchState {
    int32_t Kind = 0;
    QString Identifier, Description, Text;
    // Further entries of the object's exported parameters ("Name=Value|...").
    QString Extra;
    sch::TLocation Location;
    std::array<int32_t, 4> Bounds{}; // left, top, right, bottom
    std::vector<sch::TLocation> Vertices;
    bool Selection = false;
    bool RaiseOnRead = false;
    int32_t Moves = 0;
    std::vector<InterfacePtr<ISch_BasicContainer>> Children;
    ISch_BasicContainer* Owner = nullptr; // the owner outlives its children
    ISch_Document* Document = nullptr;    // so does the document
    // The exported parameters: the object's place in its owner, its kind, location,
    // rectangle, texts and vertices, then Extra.
    QString Export(ISch_BasicContainer* Self) const;
    void Move(int32_t DX, int32_t DY);
};

// Walks the objects given (the first level) or every level below them, of the kinds of the
// filter (all without one).
class TSchIterator : public TInterfacedObject<ISch_IteratorStub> {
public:
    explicit TSchIterator(std::vector<InterfacePtr<ISch_BasicContainer>> AObjects);
    ~TSchIterator() override;
    void SetState_FilterAll() override { FKinds.reset(); }
    void AddFilter_ObjectSet(sch::TSchObjectSet AObjectSet) override { FKinds = AObjectSet.Bits(); }
    void SetState_IterationDepth(int32_t ADepth) override { FDepth = ADepth; }
    InterfacePtr<ISch_BasicContainer> FirstSchObject() override;
    InterfacePtr<ISch_BasicContainer> NextSchObject() override;

private:
    void Collect(const std::vector<InterfacePtr<ISch_BasicContainer>>& Objects);
    std::vector<InterfacePtr<ISch_BasicContainer>> FObjects, FFound;
    std::optional<uint64_t> FKinds;
    int32_t FDepth = sch::eIterateAllLevels;
    size_t FIndex = 0;
};

template <class Stub> class TSchObjectT : public TInterfacedObject<Stub>, public TSchState {
public:
    int32_t GetState_ObjectId() override { return Kind; }
    uintptr_t I_ObjectAddress() override {
        return reinterpret_cast<uintptr_t>(static_cast<IInterface*>(static_cast<Stub*>(this)));
    }
    QString GetState_IdentifierString() override {
        if (RaiseOnRead) throw Exception(QStringLiteral("The editor failed to read ") + Identifier);
        return Identifier;
    }
    QString GetState_DescriptionString() override { return Description; }
    QString GetState_Text() override { return Text; }
    void SetState_Text(const QString& Value) override { Text = Value; }
    InterfacePtr<ISch_Document> GetState_OwnerSchDocument() override { return Document; }
    InterfacePtr<ISch_BasicContainer> GetState_SchBasicContainer() override { return Owner; }
    QString ExportToParameters() override { return Export(this); }
    InterfacePtr<ISch_Iterator> SchIterator_Create() override {
        return InterfacePtr<ISch_Iterator>(new TSchIterator(Children));
    }
    void SchIterator_Destroy(InterfacePtr<ISch_Iterator>& AIterator) override { AIterator = nullptr; }
    sch::TLocation GetState_Location() override { return Location; }
    bool GetState_Selection() override { return Selection; }
    sch::TCoordRect BoundingRectangle() override {
        sch::TCoordRect r;
        r.Left = Bounds[0], r.Top = Bounds[1], r.Right = Bounds[2], r.Bottom = Bounds[3];
        return r;
    }
    void MoveByXY(int32_t DX, int32_t DY) override { Move(DX, DY); }
    void SetState_xSizeySize() override {}
    // The workspace's model read of a sheet marks its objects; graphics carry nothing more.
    void ResetErrorFields() override {}
    void SetState_CompilationMasked(bool) override {}
    // Adds a child in this object's document.
    template <class T> T* Add(T* AObject) {
        AObject->Owner = this;
        AObject->Document = Document;
        Children.push_back(InterfacePtr<ISch_BasicContainer>(AObject));
        return AObject;
    }
};

// Lines, rectangles, labels, junctions, pins ...: any kind without further questions.
class TSchObject : public TSchObjectT<ISch_GraphicalObjectStub> {
public:
    explicit TSchObject(int32_t AKind);
    ~TSchObject() override;
};

class TSchWire : public TSchObjectT<ISch_WireStub> {
public:
    TSchWire(int32_t AKind, std::vector<sch::TLocation> AVertices);
    ~TSchWire() override;
    int32_t GetState_VerticesCount() override { return int32_t(Vertices.size()); }
    sch::TLocation GetState_Vertex(int32_t I) override { return Vertices.at(size_t(I - 1)); }
};

class TSchParameter : public TSchObjectT<ISch_ParameterStub> {
public:
    TSchParameter(const QString& AName, const QString& AValue);
    ~TSchParameter() override;
    QString GetState_Name() override { return Name; }
    QString Name;
};

class TSchComponent : public TSchObjectT<ISch_ComponentStub> {
public:
    explicit TSchComponent(const QString& ADesignator);
    ~TSchComponent() override;
    int32_t GetState_CurrentPartID() override { return CurrentPartId; }
    void SetState_CurrentPartID(int32_t Value) override { CurrentPartId = Value; }
    void UpdatePrimitivesAccessibility() override { ++AccessibilityUpdates; }
    int32_t CurrentPartId = 1;
    int32_t AccessibilityUpdates = 0;
};

class TSchSheetSymbol : public TSchObjectT<ISch_SheetSymbolStub> {
public:
    explicit TSchSheetSymbol(const QString& AName);
    ~TSchSheetSymbol() override;
};

// What a sheet and a library share: the path, the unit and the sheet size.
template <class Stub> class TSchDocumentT : public TSchObjectT<Stub> {
public:
    QString GetState_DocumentName() override { return Path.section(u'/', -1); }
    int32_t GetState_Unit() override { return Unit; }
    sch::TUnitSystem GetState_UnitSystem() override { return sch::eImperial; }
    bool GetState_UseCustomSheet() override { return UseCustomSheet; }
    int32_t GetState_CustomX() override { return Custom[0]; }
    int32_t GetState_CustomY() override { return Custom[1]; }
    int32_t GetState_CustomXZones() override { return Custom[2]; }
    int32_t GetState_CustomYZones() override { return Custom[3]; }
    sch::TSheetStyle GetState_SheetStyle() override { return Style; }
    sch::TSheetOrientation GetState_WorkspaceOrientation() override { return Orientation; }
    template <class T> T* Add(T* AObject) {
        TSchObjectT<Stub>::Add(AObject);
        AObject->Document = this;
        return AObject;
    }
    QString Path;
    int32_t Unit = 0;
    bool UseCustomSheet = false;
    std::array<int32_t, 4> Custom{}; // X, Y, X zones, Y zones
    sch::TSheetStyle Style = sch::TSheetStyle(0);
    sch::TSheetOrientation Orientation = sch::TSheetOrientation(0);
};

class TSchSheet : public TSchDocumentT<ISch_SheetStub> {
public:
    explicit TSchSheet(const QString& APath);
    ~TSchSheet() override;
    // What the workspace's model read of a sheet asks besides: no grid, no records of
    // connection points, no messages kept.
    bool GetState_SnapGridOn() override { return false; }
    int32_t GetState_SnapGridSize() override { return 10; }
    int32_t GetState_InternalTolerance() override { return 0; }
    InterfacePtr<IConnectionsArray> GetState_WireConnections() override { return nullptr; }
    InterfacePtr<IConnectionsArray> GetState_BusConnections() override { return nullptr; }
    bool GetState_HarnessDefinitionsChanged() override { return false; }
    int32_t GetState_ErrorKind() override { return 63; }
    void SetState_ErrorKind(int32_t) override {}
    void SetState_ErrorColor(TColor) override {}
    void SetState_DisplayError(bool) override {}
    void AddErrorString(const QString&, LongBool) override {}
    void GraphicallyInvalidate() override {}
    TSchObject* AddObject(int32_t AKind, const QString& AIdentifier, std::array<int32_t, 4> ABounds);
    TSchWire* AddWire(std::vector<sch::TLocation> AVertices);
    TSchParameter* AddParameter(const QString& AName, const QString& AValue, sch::TLocation AAt);
    TSchComponent* AddComponent(const QString& ADesignator, sch::TLocation AAt,
                                std::array<int32_t, 4> ABounds);
};

class TSchLibrary : public TSchDocumentT<ISch_LibStub> {
public:
    explicit TSchLibrary(const QString& APath);
    ~TSchLibrary() override;
    InterfacePtr<ISch_Iterator> SchLibIterator_Create() override {
        return InterfacePtr<ISch_Iterator>(new TSchIterator(Children));
    }
    void TransferComponentsPrimitivesBackFromEditor() override;
    void TransferComponentsPrimitivesToEditor() override;
    TSchComponent* AddComponent(const QString& ALibReference);
    int32_t TakenBack = 0;
    int32_t HandedBack = 0;
    TPhysicalSchServer* Server = nullptr; // the server outlives its libraries
};

// The sheet styles' sizes: X, Y, X zones, Y zones by style.
class TSchPreferences : public TInterfacedObject<ISch_PreferencesStub> {
public:
    TSchPreferences();
    ~TSchPreferences() override;
    int32_t Get_SheetStyle_XSize(sch::TSheetStyle S) override { return Styles[S][0]; }
    int32_t Get_SheetStyle_YSize(sch::TSheetStyle S) override { return Styles[S][1]; }
    int32_t Get_SheetStyle_XZones(sch::TSheetStyle S) override { return Styles[S][2]; }
    int32_t Get_SheetStyle_YZones(sch::TSheetStyle S) override { return Styles[S][3]; }
    std::map<int32_t, std::array<int32_t, 4>> Styles;
};

// The "SCH" server: sheets and libraries by path (letter case ignored); a document is
// found only while the editor holds it (Held, or once the client opened it).
class TPhysicalSchServer : public fake_editors::TFakeModuleT<ISch_ServerInterfaceStub> {
public:
    TPhysicalSchServer();
    ~TPhysicalSchServer() override;
    InterfacePtr<ISch_Document> GetSchDocumentByPath(const QString& APath) override;
    InterfacePtr<ISch_Preferences> GetState_SchPreferences() override { return Preferences.Get(); }
    TSchSheet& AddSheet(const QString& APath, bool AHeld = true);
    TSchLibrary& AddLibrary(const QString& APath, bool AHeld = true);
    // The editor opens the document of the path; false when it has none.
    bool Hold(const QString& APath);
    // The number of entries of the two objects' exported parameters that differ (one that
    // only one has counts once), their place in the owner left out, and their location,
    // rectangle and vertices too when asked; nothing is written into the description. -1
    // for an object of another editor.
    int32_t ReportSchObjectsDifferences(const InterfacePtr<ISch_BasicContainer>& AObject1,
                                        const InterfacePtr<ISch_BasicContainer>& AObject2,
                                        bool AIgnoreSpatialAttributes, char* ADiffDescription) override;
    InterfacePtr<TSchPreferences> Preferences{new TSchPreferences};
    // Told "<file> back" and "<file> to editor" when a library's primitives move.
    std::function<void(const QString&)> Note;
    std::vector<InterfacePtr<TSchSheet>> Sheets;
    std::vector<InterfacePtr<TSchLibrary>> Libraries;
    QStringList Held;
};

// ---------------------------------------------------------------- PCB

class TPhysicalPcbServer;

struct TPcbState {
    TObjectId Kind = eNoObject;
    TV6_Layer Layer = TV6_Layer(0);
    std::array<int32_t, 4> Bounds{}; // left, top, right, bottom
    QString Identifier, Descriptor;
    // Further entries of the parameter text ("Name=Value|...").
    QString Extra;
    bool Selected = false;
    int32_t UnionIndex = 0;
    bool InNet = false, InComponent = false, InPolygon = false, InCoordinate = false, InDimension = false;
    bool RaiseOnRead = false;
    // How many characters fewer than its text RequiredParamterSpace announces.
    int32_t SpaceShortfall = 0;
    // The full parameter text: kind, layer, rectangle, texts, selection, union index, Extra.
    QString ParameterText() const;
    void Move(int32_t DX, int32_t DY);
};

template <class Stub> class TPcbPrimitiveT : public TInterfacedObject<Stub>, public TPcbState {
public:
    TObjectId GetState_ObjectID() override { return Kind; }
    TV6_Layer GetState_Layer() override { return Layer; }
    bool GetState_Selected() override { return Selected; }
    void SetState_Selected(bool Value) override { Selected = Value; }
    bool GetState_InNet() override { return InNet; }
    bool GetState_InComponent() override { return InComponent; }
    bool GetState_InPolygon() override { return InPolygon; }
    bool GetState_InCoordinate() override { return InCoordinate; }
    bool GetState_InDimension() override { return InDimension; }
    QString GetState_Identifier() override {
        if (RaiseOnRead) throw Exception(QStringLiteral("The editor failed to read ") + Identifier);
        return Identifier;
    }
    QString GetState_DescriptorString() override { return Descriptor; }
    int32_t GetState_UnionIndex() override { return UnionIndex; }
    void* I_ObjectAddress() override { return static_cast<IInterface*>(static_cast<Stub*>(this)); }
    TPcbCoordRect BoundingRectangle() override {
        TPcbCoordRect r;
        r.left = Bounds[0], r.top = Bounds[1], r.right = Bounds[2], r.bottom = Bounds[3];
        return r;
    }
    void MoveByXY(int32_t DX, int32_t DY) override { Move(DX, DY); }
    int32_t RequiredParamterSpace() override { return int32_t(ParameterText().size()) - SpaceShortfall; }
};

class TPcbPrimitive : public TPcbPrimitiveT<IPCB_PrimitiveStub> {
public:
    TPcbPrimitive(TObjectId AKind, TV6_Layer ALayer, std::array<int32_t, 4> ABounds);
    ~TPcbPrimitive() override;
};

class TPcbIterator : public TInterfacedObject<IPCB_BoardIteratorStub> {
public:
    explicit TPcbIterator(std::vector<InterfacePtr<IPCB_Primitive>> AObjects);
    ~TPcbIterator() override;
    void SetState_FilterAll() override { FKinds.reset(); }
    void AddFilter_ObjectSet(TObjectSet AObjectSet) override { FKinds = AObjectSet; }
    void AddFilter_Method(int32_t) override {}
    InterfacePtr<IPCB_Primitive> FirstPCBObject() override {
        FIndex = 0;
        return NextPCBObject();
    }
    InterfacePtr<IPCB_Primitive> NextPCBObject() override;

private:
    std::vector<InterfacePtr<IPCB_Primitive>> FObjects;
    std::optional<TObjectSet> FKinds;
    size_t FIndex = 0;
};

class TPcbLibraryIterator : public TInterfacedObject<IPCB_LibraryIteratorStub> {
public:
    explicit TPcbLibraryIterator(std::vector<InterfacePtr<IPCB_Primitive>> AObjects);
    ~TPcbLibraryIterator() override;
    void SetState_FilterAll() override {}
    InterfacePtr<IPCB_Primitive> FirstPCBObject() override {
        FIndex = 0;
        return NextPCBObject();
    }
    InterfacePtr<IPCB_Primitive> NextPCBObject() override {
        return FIndex < FObjects.size() ? FObjects[FIndex++] : nullptr;
    }

private:
    std::vector<InterfacePtr<IPCB_Primitive>> FObjects;
    size_t FIndex = 0;
};

// Nets, components and footprints: primitives with members, whose rectangle a size
// refresh makes the members' union (an empty group keeps its own).
template <class Stub> class TPcbGroupT : public TPcbPrimitiveT<Stub> {
public:
    InterfacePtr<IInterface> GroupIterator_Create() override {
        ++IteratorsMade;
        return InterfacePtr<IInterface>(static_cast<IPCB_BoardIterator*>(new TPcbIterator(Members)));
    }
    void GroupIterator_Destroy(InterfacePtr<IInterface>& AIterator) override {
        ++IteratorsDestroyed;
        AIterator = nullptr;
    }
    bool SetState_XSizeYSize() override {
        ++SizeRefreshes;
        if (Members.empty()) return true;
        std::array<int32_t, 4> r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const auto& m : Members) {
            const TPcbCoordRect b = m->BoundingRectangle();
            r = {std::min(r[0], b.left), std::min(r[1], b.top), std::max(r[2], b.right),
                 std::max(r[3], b.bottom)};
        }
        this->Bounds = r;
        return true;
    }
    int32_t GetState_XLocation() override { return X; }
    int32_t GetState_YLocation() override { return Y; }
    void MoveByXY(int32_t DX, int32_t DY) override {
        this->Move(DX, DY);
        X += DX, Y += DY;
        for (const auto& m : Members)
            m->MoveByXY(DX, DY);
    }
    std::vector<InterfacePtr<IPCB_Primitive>> Members;
    int32_t X = 0, Y = 0;
    int32_t IteratorsMade = 0, IteratorsDestroyed = 0, SizeRefreshes = 0;
};

class TPcbNet : public TPcbGroupT<IPCB_NetStub> {
public:
    explicit TPcbNet(const QString& AName);
    ~TPcbNet() override;
    QString GetState_Name() override { return Identifier; }
};

class TPcbComponent : public TPcbGroupT<IPCB_ComponentStub> {
public:
    explicit TPcbComponent(const QString& ADesignator);
    ~TPcbComponent() override;
};

class TPcbBoard;

// A footprint of a library; while it is open in the editor its latest primitives are on
// the library's board.
class TPcbFootprint : public TPcbGroupT<IPCB_LibComponentStub> {
public:
    TPcbFootprint(const QString& APattern, TPcbBoard* ABoard);
    ~TPcbFootprint() override;
    QString GetState_Pattern() override { return Identifier; }
    void TransferAllPrimitivesBackFromBoard() override;
    void TransferAllPrimitivesOntoBoard() override;
    TPcbBoard* Board; // the library's board outlives its footprints
    int32_t TakenBack = 0;
    int32_t HandedBack = 0;
};

class TPcbBoard : public TPcbPrimitiveT<IPCB_BoardStub> {
public:
    TPcbBoard(const QString& APath, TPhysicalPcbServer& AServer);
    ~TPcbBoard() override;
    QString GetState_FileName() override { return Path; }
    InterfacePtr<IPCB_BoardIterator> BoardIterator_Create() override {
        ++IteratorsMade;
        return InterfacePtr<IPCB_BoardIterator>(new TPcbIterator(Primitives));
    }
    void BoardIterator_Destroy(InterfacePtr<IPCB_BoardIterator>& AIterator) override {
        ++IteratorsDestroyed;
        AIterator = nullptr;
    }

    // A primitive of the kind on the layer, made known to the server; in a net or a
    // component (as a member) when one is given.
    TPcbPrimitive* AddPrimitive(TObjectId AKind, TV6_Layer ALayer, std::array<int32_t, 4> ABounds);
    TPcbPrimitive* AddTrack(TV6_Layer ALayer, std::array<int32_t, 4> ABounds, TPcbNet* ANet = nullptr);
    TPcbPrimitive* AddPad(TPcbComponent* AComponent, const QString& AName, std::array<int32_t, 4> ABounds,
                          TPcbNet* ANet = nullptr);
    TPcbNet* AddNet(const QString& AName);
    TPcbComponent* AddComponent(const QString& ADesignator, int32_t AX, int32_t AY);
    // Takes a primitive made elsewhere (a footprint's) onto the board.
    template <class T> T* Put(T* APrimitive) {
        Primitives.push_back(InterfacePtr<IPCB_Primitive>(APrimitive));
        return APrimitive;
    }

    QString Path;
    TPhysicalPcbServer& Server;
    std::vector<InterfacePtr<IPCB_Primitive>> Primitives;
    int32_t IteratorsMade = 0, IteratorsDestroyed = 0;
};

class TPcbLibrary : public TInterfacedObject<IPCB_LibraryStub> {
public:
    TPcbLibrary(const QString& APath, TPhysicalPcbServer& AServer);
    ~TPcbLibrary() override;
    InterfacePtr<IPCB_Board> GetState_Board() override { return Board.Get(); }
    InterfacePtr<IPCB_LibComponent> GetState_CurrentComponent() override { return Current; }
    InterfacePtr<IInterface> LibraryIterator_Create() override;
    void LibraryIterator_Destroy(InterfacePtr<IInterface>& AIterator) override {
        ++IteratorsDestroyed;
        AIterator = nullptr;
    }
    TPcbFootprint* AddFootprint(const QString& APattern);
    // A pad of the footprint, kept in the footprint (and on the board while it is open).
    TPcbPrimitive* AddPad(TPcbFootprint* AFootprint, const QString& AName, std::array<int32_t, 4> ABounds);
    // Opens the footprint in the editor: its primitives go onto the board.
    void Open(TPcbFootprint* AFootprint);

    QString Path;
    TPhysicalPcbServer& Server;
    InterfacePtr<TPcbBoard> Board;
    std::vector<InterfacePtr<TPcbFootprint>> Footprints;
    TPcbFootprint* Current = nullptr;
    int32_t IteratorsMade = 0, IteratorsDestroyed = 0;
};

// The "PCB" server: boards and libraries by path (only while held), the editor's objects
// by address (ObjectSupports answers nil for one it has let go of), the fast-parameter
// mode and the primitives' parameter texts.
class TPhysicalPcbServer : public fake_editors::TFakeModuleT<IPCB_ServerInterfaceStub> {
public:
    TPhysicalPcbServer();
    ~TPhysicalPcbServer() override;
    InterfacePtr<IPCB_Board> GetPCBBoardByPath(const QString& APath) override;
    InterfacePtr<IPCB_Library> GetPCBLibraryByPath(const QString& APath) override;
    InterfacePtr<IInterface> ObjectSupports(void* AObject, const TGUID& IID) override;
    void EnableFastParams() override {
        ++FastParamsEnabled;
        ++FastParamsDepth;
    }
    void DisableFastParams() override { --FastParamsDepth; }
    // Writes the primitive's text into the buffer (which refuses one that does not fit).
    void Export_PrimitiveParameters(const InterfacePtr<IPCB_Primitive>& APrimitive,
                                    const InterfacePtr<IPCB_ParameterBuffer>& ABuffer) override;

    TPcbBoard& AddBoard(const QString& APath, bool AHeld = true);
    TPcbLibrary& AddLibrary(const QString& APath, bool AHeld = true);
    bool Hold(const QString& APath);
    // Makes the primitive known by its address; Forget lets go of it, as the editor does
    // when it frees a primitive.
    template <class T> T* Register(T* APrimitive) {
        FLive[APrimitive->I_ObjectAddress()] = {
            InterfacePtr<IInterface>(static_cast<IPCB_Primitive*>(APrimitive)),
            static_cast<TPcbState*>(APrimitive)};
        return APrimitive;
    }
    void Forget(void* AAddress) { FLive.erase(AAddress); }

    std::vector<InterfacePtr<TPcbBoard>> Boards;
    std::vector<InterfacePtr<TPcbLibrary>> Libraries;
    QStringList Held;
    // Told "<footprint> back from board" and "<footprint> onto board" when they move.
    std::function<void(const QString&)> Note;
    int32_t FastParamsEnabled = 0;
    int32_t FastParamsDepth = 0;
    int32_t ParameterWrites = 0;

private:
    std::map<void*, std::pair<InterfacePtr<IInterface>, TPcbState*>> FLive;
};

// Makes the document a file describes (JSON) and holds it, as the editor opening it;
// false when the file describes none of the kinds the servers given serve. One key names
// the kind:
//   {"sheet": {"style": 2, "orientation": 1, "custom": [x, y, xZones, yZones], "unit": 0,
//              "objects": [OBJECT...]}}
//   {"schlib": {"components": [OBJECT...]}}
//   {"board": {"primitives": [PRIMITIVE...]}}
//   {"pcblib": {"footprints": [{"pattern": "SOIC8", "primitives": [PRIMITIVE...]}],
//               "open": "SOIC8"}}
// OBJECT: {"kind": "wire" | "parameter" | "component" | "pin" | "line" | "rectangle" |
//   "label" | "junction" | "sheetsymbol" | a number, "id", "text", "description", "name"
//   (a parameter's), "at": [x, y], "bounds": [left, top, right, bottom], "vertices":
//   [[x, y]...], "extra", "selected", "raise", "children": [OBJECT...]}
// PRIMITIVE: {"kind": "track" | "pad" | "via" | "arc" | "text" | "fill" | "net" |
//   "component" | a number, "layer", "bounds", "id", "descriptor", "extra", "selected",
//   "union", "raise", "members": [PRIMITIVE...] (of a net or component)}
bool LoadDescribedDocument(const QString& Path, TPhysicalSchServer* Sch, TPhysicalPcbServer* Pcb);

} // namespace physical_editors
