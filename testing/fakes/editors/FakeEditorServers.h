// In-process stand-ins for the design environment's editor servers, served by a test client
// under the names "SCH", "PCB" and "Tracegate": an in-memory board (a layer stack with
// mechanical pairs, nets, components, pads, text and fill primitives; live-highlight modes
// and document refreshes recorded) and schematic documents (components with parts, pins
// and parameters, live values, on-FPGA bus components with ports and links, and a painter
// view that records its calls and paints a plain placeholder of the pins it was given,
// highlighted ones in red). The editors' own drawing and files are not modelled.
//
// Objects handed to the code under test as Pointer are the addresses of their IInterface;
// the servers answer only for addresses in their own table of live objects.
//
// The fakes' constructors and destructors are in FakeEditorServers.cpp (testing_fakes,
// linked with the stubs), so that a test constructing a fake does not compile its vtables.
#pragma once

#include <array>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QStringList>

#include "platform/StringList.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/PCBServerInterfacesStubs.h"
#include "rtl/idl/SchServerInterfacesStubs.h"

namespace fake_editors {

// ---------------------------------------------------------------- PCB

class TFakeWideStrings : public TInterfacedObject<IPCB_WideStringsStub> {
public:
    TFakeWideStrings();
    ~TFakeWideStrings() override;
    void Add(const QString& S) override {
        if (!FDuplicates && Items.contains(S)) return;
        Items << S;
        if (FSorted) Items.sort(Qt::CaseInsensitive);
    }
    int32_t GetCount() override { return static_cast<int32_t>(Items.size()); }
    QString Get(int32_t Index) override { return Items.at(Index); }
    void BeginUpdate() override { ++Updates; }
    void EndUpdate() override { --Updates; }
    void SetDuplicates(int32_t Value) override { FDuplicates = Value == dupAccept; }
    void SetSorted(bool Value) override { FSorted = Value; }
    QStringList Items;
    int Updates = 0;

private:
    bool FDuplicates = true;
    bool FSorted = false;
};

// A text or fill (or any other kind) with its rectangle and rotation, on one layer.
class TFakeRectPrimitive : public TInterfacedObject<IPCB_RectangularPrimitiveStub> {
public:
    TFakeRectPrimitive(TObjectId AKind, uint32_t ALayer, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                       double ARotation);
    ~TFakeRectPrimitive() override;
    TObjectId GetState_ObjectID() override { return Kind; }
    int32_t GetState_X1Location() override { return FX1; }
    int32_t GetState_Y1Location() override { return FY1; }
    int32_t GetState_X2Location() override { return FX2; }
    int32_t GetState_Y2Location() override { return FY2; }
    double GetState_Rotation() override { return FRotation; }
    QString GetState_DescriptorString() override { return Descriptor; }
    TObjectId Kind;
    uint32_t Layer;
    QString Descriptor;

private:
    int32_t FX1, FY1, FX2, FY2;
    double FRotation;
};

class TFakeEmbeddedBoard : public TInterfacedObject<IPCB_EmbeddedBoardStub> {
public:
    TFakeEmbeddedBoard();
    ~TFakeEmbeddedBoard() override;
    TObjectId GetState_ObjectID() override { return eEmbeddedBoardObject; }
};

class TFakeNet : public TInterfacedObject<IPCB_NetStub> {
public:
    explicit TFakeNet(const QString& AName);
    ~TFakeNet() override;
    TObjectId GetState_ObjectID() override { return eNetObject; }
    QString GetState_Name() override { return Name; }
    void SetState_LiveHighlightMode(TLiveHighlightMode Mode) override { Modes.push_back(Mode); }
    QString Name;
    std::vector<TLiveHighlightMode> Modes;
};

// A layer of the stack; a mechanical one may name its mirror pair.
class TFakeLayerObject : public TInterfacedObject<IPCB_MechanicalLayerStub> {
public:
    TFakeLayerObject(uint32_t AID, uint32_t APair = 0);
    ~TFakeLayerObject() override;
    uint32_t V7_LayerID() override { return ID; }
    QString GetState_LayerName() override { return QString::number(ID); }
    bool GetState_HasPair() override { return Pair != 0; }
    uint32_t GetState_PairLayer() override { return Pair; }
    uint32_t ID;
    uint32_t Pair;
};

class TFakeLayerObjectIterator : public TInterfacedObject<IPCB_LayerObjectIteratorStub> {
public:
    explicit TFakeLayerObjectIterator(std::vector<InterfacePtr<TFakeLayerObject>> ALayers);
    ~TFakeLayerObjectIterator() override;
    bool Next() override { return ++FIndex < static_cast<int>(FLayers.size()); }
    uint32_t Layer() override { return FLayers.at(FIndex)->ID; }
    InterfacePtr<IPCB_LayerObject> LayerObject() override { return FLayers.at(FIndex).Get(); }

private:
    std::vector<InterfacePtr<TFakeLayerObject>> FLayers;
    int FIndex = -1;
};

class TFakeBoard;

// Yields the board's primitives of the filtered kinds whose layer the filtered set holds.
class TFakeBoardIterator : public TInterfacedObject<IPCB_BoardIteratorStub> {
public:
    explicit TFakeBoardIterator(TFakeBoard& ABoard);
    ~TFakeBoardIterator() override;
    void AddFilter_ObjectSet(TObjectSet AObjectSet) override { FKinds = AObjectSet; }
    void AddFilter_IPCB_LayerSet(const InterfacePtr<IPCB_LayerSet>& ALayerSet) override {
        LayerFilter = ALayerSet;
    }
    void AddFilter_Method(int32_t AMethod) override { Method = AMethod; }
    InterfacePtr<IPCB_Primitive> FirstPCBObject() override {
        FIndex = -1;
        return NextPCBObject();
    }
    InterfacePtr<IPCB_Primitive> NextPCBObject() override;
    InterfacePtr<IPCB_LayerSet> LayerFilter;
    int32_t Method = 0;

private:
    TFakeBoard& FBoard;
    TObjectSet FKinds;
    int FIndex = -1;
};

struct TFakePrimitiveEntry {
    InterfacePtr<IPCB_Primitive> Object;
    uint32_t Layer;
};

class TFakeBoard : public TInterfacedObject<IPCB_BoardStub> {
public:
    // Electrical layers top first; mechanical layers as (layer, pair or 0).
    TFakeBoard(const QString& AFileName, std::vector<uint32_t> AElectrical,
               std::vector<std::pair<uint32_t, uint32_t>> AMechanical);
    ~TFakeBoard() override;
    QString GetState_FileName() override { return FileName; }
    InterfacePtr<IPCB_BoardIterator> BoardIterator_Create() override {
        ++IteratorsCreated;
        return InterfacePtr<IPCB_BoardIterator>(new TFakeBoardIterator(*this));
    }
    void BoardIterator_Destroy(InterfacePtr<IPCB_BoardIterator>& AIterator) override {
        ++IteratorsDestroyed;
        AIterator = nullptr;
    }
    InterfacePtr<IPCB_LayerObjectIterator> ElectricalLayerIterator() override {
        return InterfacePtr<IPCB_LayerObjectIterator>(new TFakeLayerObjectIterator(Electrical));
    }
    InterfacePtr<IPCB_LayerObjectIterator> MechanicalLayerIterator() override {
        return InterfacePtr<IPCB_LayerObjectIterator>(new TFakeLayerObjectIterator(Mechanical));
    }
    template <class T> T* Add(T* Primitive, uint32_t Layer) {
        Primitives.push_back({InterfacePtr<IPCB_Primitive>(Primitive), Layer});
        return Primitive;
    }
    QString FileName;
    std::vector<InterfacePtr<TFakeLayerObject>> Electrical;
    std::vector<InterfacePtr<TFakeLayerObject>> Mechanical;
    std::vector<TFakePrimitiveEntry> Primitives;
    int IteratorsCreated = 0;
    int IteratorsDestroyed = 0;
};

// A server module that answers nothing but its name; the editors' servers extend it.
template <class... Servers> class TFakeModuleT : public TInterfacedObject<IServerModuleStub, Servers...> {
public:
    explicit TFakeModuleT(const QString& AName)
        : FName(AName) {}
    QString GetModuleName() override { return FName; }

private:
    QString FName;
};

class TFakePCBServer : public TFakeModuleT<IPCB_ServerInterfaceStub> {
public:
    TFakePCBServer();
    ~TFakePCBServer() override;
    // Makes an object's address known to ObjectSupports.
    void* Register(IInterface* AObject) {
        FLive.push_back(InterfacePtr<IInterface>(AObject));
        return AObject;
    }
    InterfacePtr<IInterface> ObjectSupports(void* AObject, const TGUID& IID) override {
        for (const InterfacePtr<IInterface>& live : FLive)
            if (live.Get() == AObject) {
                InterfacePtr<IInterface> found;
                if (Succeeded(live->QueryInterface(IID, reinterpret_cast<void**>(found.Put())))) return found;
            }
        return nullptr;
    }
    InterfacePtr<IPCB_WideStrings> CreatePCBWideStringList() override {
        return InterfacePtr<IPCB_WideStrings>(new TFakeWideStrings);
    }
    void DocumentLiveHighlight_Start(const QString& Path) override {
        Calls << QStringLiteral("start ") + Path;
    }
    void DocumentLiveHighlight_Stop(const QString& Path) override { Calls << QStringLiteral("stop ") + Path; }
    void RefreshDocumentView(const QString& Path) override { Calls << QStringLiteral("refresh ") + Path; }
    bool GetObjectInterface(uintptr_t AHandle, const TGUID& IID,
                            InterfacePtr<IInterface>& AInterface) override {
        const auto numbered = FNumbered.find(AHandle);
        AInterface = ObjectSupports(
            numbered == FNumbered.end() ? reinterpret_cast<void*>(AHandle) : numbered->second, IID);
        return static_cast<bool>(AInterface);
    }
    // A small number for an object, as the design model keeps a PCB object's handle in 32 bits.
    int32_t Number(IInterface* AObject) {
        Register(AObject);
        const int32_t handle = int32_t(FNumbered.size()) + 1;
        FNumbered[uintptr_t(handle)] = AObject;
        return handle;
    }
    InterfacePtr<IPCB_Board> GetPCBBoardByPath(const QString& Path) override {
        for (const InterfacePtr<TFakeBoard>& board : Boards)
            if (board->FileName == Path) return board.Get();
        return nullptr;
    }
    TFakeBoard& AddBoard(TFakeBoard* ABoard) {
        Boards.push_back(InterfacePtr<TFakeBoard>(ABoard));
        Register(static_cast<IPCB_Board*>(ABoard));
        return *ABoard;
    }
    std::vector<InterfacePtr<TFakeBoard>> Boards;
    QStringList Calls;

private:
    std::vector<InterfacePtr<IInterface>> FLive;
    std::map<uintptr_t, void*> FNumbered;
};

class TFakeTracegate : public TFakeModuleT<IPCB_SpecctraDSNFileStub> {
public:
    TFakeTracegate();
    ~TFakeTracegate() override;
};

// ---------------------------------------------------------------- schematic

class TFakeSchObjectBase;

// Marks the objects of a described sheet (testing/FakeSchSheet.h), whose display mode the
// iterator's filter reads.
struct TFakeSchSheetObject {
    virtual ~TFakeSchSheetObject() = default;
};

template <class Stub, class... More> class TFakeSchObjectT : public TInterfacedObject<Stub, More...> {
public:
    explicit TFakeSchObjectT(const QString& AText = QString())
        : Text(AText) {}
    int32_t GetState_ObjectId() override { return ObjectId; }
    uintptr_t I_ObjectAddress() override {
        return reinterpret_cast<uintptr_t>(static_cast<IInterface*>(static_cast<Stub*>(this)));
    }
    QString GetState_Text() override { return Text; }
    void SetState_Text(const QString& Value) override { Text = Value; }
    InterfacePtr<ISch_Document> GetState_OwnerSchDocument() override { return Document; }
    InterfacePtr<ISch_BasicContainer> GetState_SchBasicContainer() override { return Owner; }
    void AddSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) override {
        Children.push_back(AObject);
    }
    InterfacePtr<ISch_Iterator> SchIterator_Create() override;
    void SchIterator_Destroy(InterfacePtr<ISch_Iterator>& AIterator) override { AIterator = nullptr; }

    int32_t ObjectId = 0;
    // The display mode an object is drawn in, and for a component the mode it shows now;
    // likewise the part an object belongs to (0 all parts) and a component's current part.
    int32_t DisplayMode = 0;
    int32_t CurrentDisplayMode = 0;
    int32_t OwnerPartId = 0;
    int32_t CurrentPartId = 0;
    QString Text;
    ISch_Document* Document = nullptr;    // the document outlives its objects
    ISch_BasicContainer* Owner = nullptr; // so does the owner
    std::vector<InterfacePtr<ISch_BasicContainer>> Children;
};

// Walks the children at the depth asked: the first level only (0), further below the
// objects that pass the filters (1), or every level (2, the default), an object before its
// children. The display-mode filter passes the objects of the container's current mode.
class TFakeSchIterator : public TInterfacedObject<ISch_IteratorStub> {
public:
    TFakeSchIterator(std::vector<InterfacePtr<ISch_BasicContainer>> AObjects, int32_t AMode,
                     int32_t APart = 0);
    ~TFakeSchIterator() override;
    void SetState_IterationDepth(int32_t ADepth) override { Depth = ADepth; }
    void AddFilter_ObjectSet(sch::TSchObjectSet AObjectSet) override { FKinds = AObjectSet.Bits(); }
    void AddFilter_CurrentDisplayModePrimitives() override { FModeFilter = true; }
    // Objects with a vertex in the area (wires, buses), or else whose box meets it.
    void AddFilter_Area(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override {
        FArea = {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
        FAreaFilter = true;
    }
    // Objects of the container's current part, and those of all parts (0).
    void AddFilter_CurrentPartPrimitives() override { FPartFilter = true; }
    InterfacePtr<ISch_BasicContainer> FirstSchObject() override {
        FObjects.clear();
        Collect(FChildren);
        FIndex = -1;
        return NextSchObject();
    }
    InterfacePtr<ISch_BasicContainer> NextSchObject() override {
        if (++FIndex < static_cast<int>(FObjects.size())) return FObjects[static_cast<size_t>(FIndex)];
        return nullptr;
    }
    int32_t Depth = 2;

private:
    bool Passes(const InterfacePtr<ISch_BasicContainer>& AObject) const;
    void Collect(const std::vector<InterfacePtr<ISch_BasicContainer>>& AObjects) {
        for (const InterfacePtr<ISch_BasicContainer>& object : AObjects) {
            const bool passes = Passes(object);
            if (passes) FObjects.push_back(object);
            if (Depth == 2 || (Depth == 1 && passes)) {
                InterfacePtr<ISch_Iterator> inner = object->SchIterator_Create();
                inner->SetState_IterationDepth(0);
                std::vector<InterfacePtr<ISch_BasicContainer>> children;
                for (auto child = inner->FirstSchObject(); child; child = inner->NextSchObject())
                    children.push_back(child);
                object->SchIterator_Destroy(inner);
                Collect(children);
            }
        }
    }
    std::vector<InterfacePtr<ISch_BasicContainer>> FChildren;
    std::vector<InterfacePtr<ISch_BasicContainer>> FObjects;
    int32_t FMode;
    int32_t FPart;
    uint64_t FKinds = 0;
    bool FModeFilter = false;
    bool FPartFilter = false;
    bool FAreaFilter = false;
    std::array<int32_t, 4> FArea{}; // left, bottom, right, top
    int FIndex = -1;
};

template <class Stub, class... More>
InterfacePtr<ISch_Iterator> TFakeSchObjectT<Stub, More...>::SchIterator_Create() {
    return InterfacePtr<ISch_Iterator>(new TFakeSchIterator(Children, CurrentDisplayMode, CurrentPartId));
}

template <class Stub, class... More> class TFakeGraphicalT : public TFakeSchObjectT<Stub, More...> {
public:
    using TFakeSchObjectT<Stub, More...>::TFakeSchObjectT;
    sch::TLocation GetState_Location() override { return Location; }
    void SetState_Location(const sch::TLocation& ALocation) override { Location = ALocation; }
    QString GetState_LiveHighlightValue() override { return LiveValue; }
    void SetState_LiveHighlightValue(const QString& Value) override { LiveValue = Value; }
    // The error marker the compiler's messages set.
    int32_t GetState_ErrorKind() override { return ErrorKind; }
    void SetState_ErrorKind(int32_t Value) override { ErrorKind = Value; }
    void SetState_ErrorColor(TColor Value) override { ErrorColor = Value; }
    void SetState_DisplayError(bool Value) override { DisplayError = Value; }
    void AddErrorString(const QString& AErrorString, LongBool AtEnd) override {
        if (AtEnd)
            ErrorStrings.append(AErrorString);
        else
            ErrorStrings.prepend(AErrorString);
    }
    bool GetState_Selection() override { return Selection; }
    sch::TCoordRect BoundingRectangle() override {
        sch::TCoordRect r;
        r.Left = Bounds[0], r.Bottom = Bounds[1], r.Right = Bounds[2], r.Top = Bounds[3];
        return r;
    }
    QString GetState_IdentifierString() override { return Identifier; }
    QString GetState_DescriptionString() override { return Description; }
    int32_t GetState_OwnerPartId() override { return this->OwnerPartId; }
    uint8_t GetState_OwnerPartDisplayMode() override { return uint8_t(this->DisplayMode); }
    // What a compile writes back: error marks cleared, the mask flag, redraws.
    void ResetErrorFields() override { ++ErrorResets; }
    bool GetState_CompilationMasked() override { return Masked; }
    void SetState_CompilationMasked(bool Value) override {
        Masked = Value;
        if (Value && Log) Log->append(QStringLiteral("masked ") + Name);
    }
    void GraphicallyInvalidate() override { ++Invalidations; }
    TColor GetState_Color() override { return Color; }
    void SetState_Color(TColor Value) override { Color = Value; }
    TColor GetState_AreaColor() override { return AreaColor; }
    void SetState_AreaColor(TColor Value) override { AreaColor = Value; }
    void SetState_OwnerPartId(int32_t Value) override { this->OwnerPartId = Value; }
    void SetState_OwnerPartDisplayMode(uint8_t Value) override { this->DisplayMode = Value; }
    TColor Color = 0;
    TColor AreaColor = 0;
    int32_t ErrorResets = 0;
    int32_t Invalidations = 0;
    bool Masked = false;
    // The name a sheet's record of write-backs gives the object, and that record.
    QString Name;
    QStringList* Log = nullptr;
    QString LiveValue;
    int32_t ErrorKind = 63; // none
    TColor ErrorColor = 0;
    bool DisplayError = false;
    QStringList ErrorStrings;
    bool Selection = false;
    int32_t Bounds[4] = {0, 0, 0, 0};
    sch::TLocation Location;
    QString Identifier, Description;
};

// Kinds of schematic objects, numbered as the server numbers them.
enum TFakeSchKind : int32_t {
    eFakeSchWire = 18,
    eFakeSchBus = 19,
    eFakeSchNetLabel = 22,
    eFakeSchComponent = 24,
    eFakeSchParameter = 25,
    eFakeSchDocument = 30,
    eFakeSchPin = 35,
    eFakeSchImplementation = 44,
    eFakeCorvaneComponent = 48,
    eFakeCorvanePinGroup = 58
};

// The object as a schematic container; an object that is one twice over names the one.
template <class T> ISch_BasicContainer* SchContainerOf(T* AObject) {
    if constexpr (requires { AObject->AsSchContainer(); })
        return AObject->AsSchContainer();
    else
        return AObject;
}

// Adds AObject as a child of AOwner, in AOwner's document.
template <class Owner, class T> T* AddSchChild(Owner* AOwner, T* AObject) {
    AObject->Owner = SchContainerOf(AOwner);
    AObject->Document = AOwner->Document;
    AOwner->Children.push_back(InterfacePtr<ISch_BasicContainer>(SchContainerOf(AObject)));
    return AObject;
}

class TFakeSchPin : public TFakeGraphicalT<ISch_PinStub> {
public:
    explicit TFakeSchPin(const QString& ADesignator);
    ~TFakeSchPin() override;
    QString GetState_Designator() override { return Text; }
    QString GetState_Name() override { return PinName; }
    TPinElectrical GetState_Electrical() override { return Electrical; }
    QString GetState_HiddenNetName() override { return HiddenNetName; }
    bool GetState_IsHidden() override { return Hidden; }
    sch::TRotationBy90 GetState_Orientation() override { return Orientation; }
    int32_t GetState_PinLength() override { return PinLength; }
    QString GetState_SwapIdPart() override { return SwapIdPart; }
    QString GetState_SwapIdPin() override { return SwapIdPin; }
    QString PinName, HiddenNetName, SwapIdPart, SwapIdPin;
    TPinElectrical Electrical = eElectricPassive;
    bool Hidden = false;
    sch::TRotationBy90 Orientation = sch::eRotate0;
    int32_t PinLength = 0;
    template <class T> T* Add(T* AObject) { return AddSchChild(this, AObject); }
};

class TFakeSchDatafileLink : public TInterfacedObject<ISch_ModelDatafileLinkStub> {
public:
    TFakeSchDatafileLink(const QString& AEntityName, const QString& ALocation, const QString& AFileKind);
    ~TFakeSchDatafileLink() override;
    QString GetState_EntityName() override { return EntityName; }
    QString GetState_Location() override { return Location; }
    QString GetState_FileKind() override { return FileKind; }
    void SetState_Location(const QString& AValue) override { Location = AValue; }
    QString EntityName, Location, FileKind;
};

// A model of a component; parameters are added as children. A replica is a free copy of
// the model with copies of its links (not of its parameters); every one alive is counted.
class TFakeSchImplementation : public TFakeSchObjectT<ISch_ImplementationStub> {
public:
    static inline int Live = 0;
    explicit TFakeSchImplementation(const QString& AModelName, const QString& AModelType = QString());
    ~TFakeSchImplementation() override;
    InterfacePtr<ISch_BasicContainer> Replicate() override;
    QString GetState_Description() override { return Description; }
    QString GetState_ModelName() override { return Text; }
    void SetState_ModelName(const QString& AValue) override { Text = AValue; }
    QString GetState_ModelType() override { return ModelType; }
    void SetState_ModelType(const QString& AValue) override { ModelType = AValue; }
    bool GetState_IsCurrent() override { return IsCurrent; }
    void SetState_IsCurrent(bool AValue) override { IsCurrent = AValue; }
    QString GetState_MapAsString() override { return MapAsString; }
    int32_t GetState_DatafileLinkCount() override { return int32_t(Links.size()); }
    InterfacePtr<ISch_ModelDatafileLink> GetState_SchDatafileLink(int32_t AIndex) override {
        return Links.at(size_t(AIndex)).Get();
    }
    void AddDataFileLink(const QString& AEntityName, const QString& ALocation,
                         const QString& AFileKind) override {
        Links.emplace_back(new TFakeSchDatafileLink(AEntityName, ALocation, AFileKind));
    }
    void ClearAllDatafileLinks() override { Links.clear(); }
    bool GetState_UseComponentLibrary() override { return UseComponentLibrary; }
    void SetState_UseComponentLibrary(bool AValue) override { UseComponentLibrary = AValue; }
    template <class T> T* Add(T* AObject) { return AddSchChild(this, AObject); }
    QString ModelType, Description, MapAsString;
    bool IsCurrent = false;
    bool UseComponentLibrary = false;
    std::vector<InterfacePtr<TFakeSchDatafileLink>> Links;
};

class TFakeSchParameter : public TFakeGraphicalT<ISch_ParameterStub, ISch_CalculatedParameterStub> {
public:
    TFakeSchParameter(const QString& AName, const QString& AValue);
    ~TFakeSchParameter() override;
    void SetState_IsHidden(bool Value) override { Hidden = Value; }
    bool GetState_IsHidden() override { return Hidden; }
    void SetState_ShowName(bool Value) override { ShowName = Value; }
    bool GetState_ShowName() override { return ShowName; }
    bool GetState_IsConfigurable() override { return false; }
    bool GetState_NameIsReadOnly() override { return ReadOnlyState & 1; }
    bool GetState_ValueIsReadOnly() override { return ReadOnlyState & 2; }
    bool GetState_IsSystemParameter() override { return false; }
    QString GetState_Name() override { return Name; }
    void SetState_Name(const QString& Value) override { Name = Value; }
    void SetState_ReadOnlyState(int32_t Value) override { ReadOnlyState = Value; }
    void SetState_ParamType(int32_t Value) override { ParamType = Value; }
    int32_t GetState_ParamType() override { return ParamType; }
    // The text itself unless a calculated value is given.
    QString GetState_CalculatedValueString() override {
        return CalculatedValue.isNull() ? Text : CalculatedValue;
    }
    QString GetState_UniqueId() override { return UniqueId; }
    bool GetState_AllowLibrarySynchronize() override { return AllowLibrarySynchronize; }
    bool GetState_AllowDatabaseSynchronize() override { return AllowDatabaseSynchronize; }
    bool GetState_Autoposition() override { return Autoposition; }
    QString Name;
    bool Hidden = false;
    bool ShowName = false;
    int32_t ReadOnlyState = 0;
    int32_t ParamType = 0;
    QString CalculatedValue, UniqueId;
    bool AllowLibrarySynchronize = true, AllowDatabaseSynchronize = true, Autoposition = true;
};

// Wires, buses and net labels: graphical objects of their kind with a text.
class TFakeSchGraphical : public TFakeGraphicalT<ISch_GraphicalObjectStub> {
public:
    TFakeSchGraphical(TFakeSchKind AKind, const QString& AText);
    ~TFakeSchGraphical() override;
};

class TFakeSchPolygon : public TFakeGraphicalT<ISch_PolygonStub> {
public:
    explicit TFakeSchPolygon(std::vector<sch::TLocation> AVertices);
    ~TFakeSchPolygon() override;
    sch::TLocation GetState_Vertex(int32_t I) override { return Vertices.at(size_t(I - 1)); }
    int32_t GetState_VerticesCount() override { return int32_t(Vertices.size()); }
    std::vector<sch::TLocation> Vertices;
};

// What a code symbol of the editor answers beyond a sheet symbol: its further files, its
// hardware options and the side files of a generation, each written with a line naming
// it; one whose extension is in FailingFiles is not written and fails.
template <class Base> class TFakeCodeSymbolOpsT : public Base {
public:
    using Base::Base;
    int32_t GetState_AdditionalFileCount() override { return int32_t(AdditionalFiles.size()); }
    QString GetState_AdditionalFile(int32_t I) override { return AdditionalFiles.at(I); }
    bool GetState_ReserveAddressZero() override { return ReserveAddressZero; }
    bool GetState_EnableResetLogic() override { return EnableResetLogic; }
    bool GetState_ResetUninitializedVariables() override { return ResetUninitializedVariables; }
    bool GenerateLSLFile(const QString& AFileName) override { return SideFile(AFileName); }
    bool GenerateQualifierFile(const QString& AFileName) override { return SideFile(AFileName); }
    bool GenerateHeaderFile(const QString& AFileName) override { return SideFile(AFileName); }
    QStringList AdditionalFiles;
    bool ReserveAddressZero = true, EnableResetLogic = false, ResetUninitializedVariables = true;
    QStringList FailingFiles, Written;

private:
    bool SideFile(const QString& AFileName) {
        if (FailingFiles.contains(QFileInfo(AFileName).suffix(), Qt::CaseInsensitive)) return false;
        QFile file(AFileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(("// " + AFileName + "\n").toUtf8()) < 0)
            return false;
        Written << AFileName;
        return true;
    }
};

// A code symbol whose code file is its text, with further files of its own.
class TFakeSchCodeSymbol : public TFakeCodeSymbolOpsT<TFakeGraphicalT<ISch_HighLevelCodeSymbolStub>> {
public:
    explicit TFakeSchCodeSymbol(const QStringList& AAdditionalFiles);
    ~TFakeSchCodeSymbol() override;
};

// An entry of a code symbol: its name on the symbol, the C identifier it stands for, its
// direction, and the symbol information of the editor (nil unless a test gives one).
class TFakeSchCodeEntry : public TFakeGraphicalT<ISch_HighLevelCodeEntryStub> {
public:
    TFakeSchCodeEntry(const QString& AName, const QString& ADataIdentifier, sch::TPortIO AIOType);
    ~TFakeSchCodeEntry() override;
    QString GetState_Name() override { return EntryName; }
    QString GetState_DataIdentifier() override { return DataIdentifier; }
    sch::TPortIO GetState_IOType() override { return IOType; }
    InterfacePtr<IInterface> SymbolInfo() override { return Info; }
    QString EntryName, DataIdentifier;
    sch::TPortIO IOType;
    InterfacePtr<IInterface> Info;
};

class TFakeSchComponent : public TFakeGraphicalT<ISch_ComponentStub> {
public:
    TFakeSchComponent(const QString& ALibReference, int32_t AParts);
    ~TFakeSchComponent() override;
    int32_t GetState_PartCountNoPart0() override { return Parts; }
    QString GetState_LibReference() override { return Text; }
    template <class T> T* Add(T* AObject) { return AddSchChild(this, AObject); }
    TComponentKind GetState_ComponentKind() override { return Kind; }
    bool GetState_ShowHiddenPins() override { return ShowHiddenPins; }
    int32_t GetState_CurrentPartID() override { return CurrentPartId; }
    uint8_t GetState_DisplayMode() override { return uint8_t(CurrentDisplayMode); }
    QString GetState_UniqueId() override { return UniqueId; }
    bool GetState_UseLibraryName() override { return true; }
    bool GetState_UseDBTableName() override { return true; }
    TLibIdentifierKind GetState_LibIdentifierKind() override { return eLibIdentifierKind_Any; }
    QString GetState_LibraryIdentifier() override { return LibraryIdentifier; }
    QString GetState_DesignItemId() override { return DesignItemId; }
    QString GetState_SymbolReference() override { return Text; }
    QString GetState_DatabaseTableName() override { return QString(); }
    QString GetState_ConfiguratorName() override { return ConfiguratorName; }
    QString GetState_SourceLibraryName() override { return LibraryIdentifier; }
    QString GetState_ComponentDescription() override { return Description; }
    bool GetState_DesignatorLocked() override { return DesignatorLocked; }
    bool GetState_PartIdLocked() override { return PartIdLocked; }
    // A library component loaded for an update takes the sheet part's switches.
    void SetState_UseLibraryName(bool) override {}
    void SetState_UseDBTableName(bool) override {}
    void SetState_DesignatorLocked(bool AValue) override { DesignatorLocked = AValue; }
    void SetState_PartIdLocked(bool AValue) override { PartIdLocked = AValue; }
    QString GetState_SheetPartFileName() override { return SheetPartFileName; }
    // A sub-project written into the component is recorded in the sheet's write-backs.
    void SetState_SheetPartFileName(const QString& AValue) override {
        SheetPartFileName = AValue;
        if (Log) Log->append(QStringLiteral("sub-project %1 %2").arg(UniqueId, AValue));
    }
    void SetState_TargetFileName(const QString& AValue) override {
        TargetFileName = AValue;
        if (Log) Log->append(QStringLiteral("configuration %1 %2").arg(UniqueId, AValue));
    }
    QString GetState_TargetFileName() override { return TargetFileName; }
    InterfacePtr<ISch_Designator> GetState_SchDesignator() override { return Designator; }
    InterfacePtr<ISch_Parameter> GetState_SchComment() override { return Comment; }
    // An object put in for a while (a model being edited) is taken out again.
    void RemoveSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) override {
        std::erase_if(Children, [&](const auto& c) { return c.Get() == AObject.Get(); });
    }
    int32_t Parts;
    TComponentKind Kind = eComponentKind_Standard;
    bool ShowHiddenPins = false;
    QString UniqueId, LibraryIdentifier, DesignItemId, SheetPartFileName, TargetFileName, ConfiguratorName;
    bool DesignatorLocked = false, PartIdLocked = false;
    // Children of the component, set by whoever adds them.
    ISch_Designator* Designator = nullptr;
    ISch_Parameter* Comment = nullptr;
};

class TFakeSchDocument : public TFakeSchObjectT<ISch_DocumentStub> {
public:
    explicit TFakeSchDocument(const QString& APath);
    ~TFakeSchDocument() override;
    int32_t GetState_Unit() override { return Unit; }
    sch::TUnitSystem GetState_UnitSystem() override { return UnitSystem; }
    QString GetState_DocumentName() override { return Text; }
    bool GetState_SnapGridOn() override { return SnapGridOn; }
    int32_t GetState_SnapGridSize() override { return SnapGridSize; }
    int32_t GetState_InternalTolerance() override { return InternalTolerance; }
    template <class T> T* Add(T* AObject) { return AddSchChild(this, AObject); }
    int32_t Unit = 0;
    sch::TUnitSystem UnitSystem = sch::eImperial;
    bool SnapGridOn = false;
    int32_t SnapGridSize = 10;
    int32_t InternalTolerance = 0;
};

// A port as a container of its parameters, with its shape, its harness type and the ends
// a compile finds connected.
class TFakeSchPort : public TFakeGraphicalT<ISch_PortStub, IHarnessTypeHolderStub> {
public:
    explicit TFakeSchPort(const QString& AText = QString());
    ~TFakeSchPort() override;
    void RemoveSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) override {
        std::erase_if(Children, [&](const auto& c) { return c.Get() == AObject.Get(); });
    }
    template <class T> T* Add(T* AObject) { return AddSchChild(this, AObject); }
    QString GetState_Name() override { return Text; }
    sch::TPortArrowStyle GetState_Style() override { return Style; }
    sch::TPortIO GetState_IOType() override { return IOType; }
    int32_t GetState_Width() override { return Width; }
    void SetState_ConnectedEnd(sch::TPortConnectedEnd Value) override {
        ConnectedEnd = Value;
        if (Log) Log->append(QStringLiteral("connected %1 %2").arg(Name).arg(int(Value)));
    }
    sch::TPortConnectedEnd GetState_ConnectedEnd() override { return ConnectedEnd; }
    // The pin number a compile shows beside the port.
    QString GetState_CrossRef() override { return CrossRef; }
    void SetState_CrossRef(const QString& Value) override {
        CrossRef = Value;
        if (Log) Log->append(QStringLiteral("cross reference %1 %2").arg(Name, Value));
    }
    QString CrossRef;
    QString GetState_HarnessType() override { return HarnessType; }
    void SetState_HarnessType(const QString& Value) override {
        HarnessType = Value;
        if (Log) Log->append(QStringLiteral("harness type %1 %2").arg(Name, Value));
    }
    void SetState_HarnessTypeInferred(bool Value) override { HarnessTypeInferred = Value; }
    bool GetState_IsHarnessObject() override { return IsHarnessObject; }
    void SetState_IsHarnessObject(bool Value) override {
        IsHarnessObject = Value;
        if (Log) Log->append(QStringLiteral("harness %1 %2").arg(Name).arg(Value ? 1 : 0));
    }
    void SetState_HarnessColor(TColor Value) override {
        if (Log) Log->append(QStringLiteral("harness colour %1 %2").arg(Name).arg(Value));
    }
    sch::TPortArrowStyle Style = sch::ePortRight;
    sch::TPortIO IOType = sch::ePortUnspecified;
    int32_t Width = 0;
    sch::TPortConnectedEnd ConnectedEnd = sch::ePortConnectedEnd_None;
    QString HarnessType;
    bool HarnessTypeInferred = true;
    bool IsHarnessObject = false;
};

// Records the robot messages: source, destination, number and data, addresses as numbers.
class TFakeSchRobot : public TInterfacedObject<ISch_RobotManagerStub> {
public:
    TFakeSchRobot();
    ~TFakeSchRobot() override;
    void SendMessage(void* Source, void* Destination, uint16_t MessageID, void* MessageData) override {
        Sent.push_back({uintptr_t(Source), uintptr_t(Destination), MessageID, uintptr_t(MessageData)});
    }
    struct TMessage {
        uintptr_t Source, Destination;
        uint16_t Id;
        uintptr_t Data;
    };
    std::vector<TMessage> Sent;
    std::vector<uint16_t> Ids() const {
        std::vector<uint16_t> ids;
        for (const TMessage& m : Sent)
            ids.push_back(m.Id);
        return ids;
    }
};

// A point where the editor shows wires meeting: how many ends and objects were reported
// there, and whether the user placed its junction.
class TFakeSchConnection : public TInterfacedObject<IConnectionStub> {
public:
    TFakeSchConnection(int32_t AX, int32_t AY, QStringList* ALog);
    ~TFakeSchConnection() override;
    sch::TLocation GetState_Location() override { return sch::TLocation{X, Y}; }
    int32_t GetState_ObjectsCount() override { return Count; }
    bool GetState_IsManualJunction() override { return Manual; }
    void SetState_IsManualJunction(bool Value) override {
        Manual = Value;
        if (Log) Log->append(QStringLiteral("manual junction %1,%2").arg(X).arg(Y));
    }
    int32_t X, Y;
    int32_t Count = 0;
    bool Manual = false;
    QStringList* Log;
};

// A sheet's record of connection points, filled as the compile reports them.
class TFakeSchConnections : public TInterfacedObject<IConnectionsArrayStub> {
public:
    explicit TFakeSchConnections(QStringList* ALog = nullptr);
    ~TFakeSchConnections() override;
    void AddConnectionXY(int32_t X, int32_t Y) override { At(X, Y).Count++; }
    void AddConnectionXY_WithSize(int32_t X, int32_t Y, sch::TSize) override { At(X, Y).Count++; }
    void ResetAllConnections() override {
        Points.clear();
        FIndex.clear();
        ++Resets;
    }
    void GraphicallyInvalidate() override { ++Invalidations; }
    InterfacePtr<IConnection> GetConnectionAt(const sch::TLocation& ALocation) override {
        const auto found = FIndex.find({ALocation.X, ALocation.Y});
        return found == FIndex.end() ? nullptr : InterfacePtr<IConnection>(Points[found->second].Get());
    }
    int32_t GetState_ConnectionsCount() override { return int32_t(Points.size()); }
    InterfacePtr<IConnection> GetState_Connection(int32_t Index) override {
        return Points.at(size_t(Index)).Get();
    }
    TFakeSchConnection& At(int32_t X, int32_t Y) {
        const auto [found, added] = FIndex.emplace(std::pair{X, Y}, Points.size());
        if (added) Points.push_back(InterfacePtr<TFakeSchConnection>(new TFakeSchConnection(X, Y, Log)));
        return *Points[found->second];
    }
    // In the order first reported.
    std::vector<InterfacePtr<TFakeSchConnection>> Points;
    int32_t Resets = 0;
    int32_t Invalidations = 0;
    QStringList* Log;

private:
    std::map<std::pair<int32_t, int32_t>, size_t> FIndex;
};

// A schematic sheet: its harness definitions' flag, its size and grid, and its records of
// connection points.
class TFakeSchSheet : public TFakeSchObjectT<ISch_SheetStub> {
public:
    explicit TFakeSchSheet(const QString& APath);
    ~TFakeSchSheet() override;
    sch::TUnitSystem GetState_UnitSystem() override { return UnitSystem; }
    bool GetState_UseCustomSheet() override { return UseCustomSheet; }
    int32_t GetState_CustomX() override { return CustomX; }
    int32_t GetState_CustomY() override { return CustomY; }
    int32_t GetState_CustomXZones() override { return CustomXZones; }
    int32_t GetState_CustomYZones() override { return CustomYZones; }
    sch::TSheetStyle GetState_SheetStyle() override { return SheetStyle; }
    sch::TSheetOrientation GetState_WorkspaceOrientation() override { return Orientation; }
    bool GetState_SnapGridOn() override { return false; }
    int32_t GetState_SnapGridSize() override { return 10; }
    QString GetState_DocumentName() override { return Text; }
    void RemoveSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) override {
        std::erase_if(Children, [&](const auto& c) { return c.Get() == AObject.Get(); });
    }
    // A message on the whole document marks the sheet.
    int32_t GetState_ErrorKind() override { return ErrorKind; }
    void SetState_ErrorKind(int32_t Value) override { ErrorKind = Value; }
    void SetState_ErrorColor(TColor) override {}
    void SetState_DisplayError(bool) override {}
    void AddErrorString(const QString& AErrorString, LongBool) override { ErrorStrings << AErrorString; }
    int32_t ErrorKind = 63; // none
    QStringList ErrorStrings;
    InterfacePtr<IConnectionsArray> GetState_WireConnections() override { return WireConnections.Get(); }
    InterfacePtr<IConnectionsArray> GetState_BusConnections() override { return BusConnections.Get(); }
    template <class T> T* Add(T* AObject) { return AddSchChild(this, AObject); }
    // A custom size of 0 makes no off-sheet check.
    bool UseCustomSheet = true;
    int32_t CustomX = 0, CustomY = 0, CustomXZones = 4, CustomYZones = 4;
    sch::TSheetStyle SheetStyle = sch::eSheetA4;
    sch::TSheetOrientation Orientation = sch::eLandscape;
    // What the compile wrote back into the sheet's objects, in order.
    QStringList WriteBacks;
    void GraphicallyInvalidate() override { ++Redraws; }
    int32_t Redraws = 0;
    InterfacePtr<TFakeSchConnections> WireConnections{new TFakeSchConnections(&WriteBacks)};
    InterfacePtr<TFakeSchConnections> BusConnections{new TFakeSchConnections(&WriteBacks)};
    bool GetState_HarnessDefinitionsChanged() override { return HarnessDefinitionsChanged; }
    void Reset_HarnessDefinitionsChanged() override {
        HarnessDefinitionsChanged = false;
        ++Resets;
    }
    void Raise_HarnessDefinitionsChanged() override { HarnessDefinitionsChanged = true; }
    sch::TUnitSystem UnitSystem = sch::eImperial;
    bool HarnessDefinitionsChanged = false;
    int32_t Resets = 0;
};

// ---- on-FPGA bus objects

class TFakeCorvaneLink;

class TFakeCorvanePort : public TInterfacedObject<ICorvane_PortStub> {
public:
    TFakeCorvanePort(ISch_BasicContainer* AOwner, int32_t AType);
    ~TFakeCorvanePort() override;
    InterfacePtr<ISch_BasicContainer> GetState_SchOwner() override { return Owner; }
    int32_t GetState_PortType() override { return Type; }
    InterfacePtr<ICorvane_Link> GetState_SchLink() override { return Link; }
    QString GetState_Prefix() override { return Prefix; }
    QString GetState_Name() override { return Name; }
    int32_t GetState_Number() override { return Number; }
    int32_t GetState_AddrWidth() override { return AddrWidth; }
    int32_t GetState_DataWidth() override { return DataWidth; }
    bool GetState_HasSelectLines() override { return HasSelectLines; }
    bool GetState_HasOutputData() override { return HasOutputData; }
    bool GetState_HasInputData() override { return HasInputData; }
    ISch_BasicContainer* Owner; // the owner outlives its ports
    int32_t Type;
    QString Prefix, Name;
    int32_t Number = 0, AddrWidth = 0, DataWidth = 0;
    bool HasSelectLines = false, HasOutputData = false, HasInputData = false;
    ICorvane_Link* Link = nullptr; // links are held by the test's fixture
};

// A link between two bus ports; on a described sheet an object of kind 49 as well.
class TFakeCorvaneLink : public TFakeGraphicalT<ICorvane_LinkStub>, public TFakeSchSheetObject {
public:
    TFakeCorvaneLink(TFakeCorvanePort* AIn, TFakeCorvanePort* AOut);
    ~TFakeCorvaneLink() override;
    InterfacePtr<ICorvane_Port> GetState_PortIn() override { return In; }
    InterfacePtr<ICorvane_Port> GetState_PortOut() override { return Out; }
    InterfacePtr<TFakeCorvanePort> In;
    InterfacePtr<TFakeCorvanePort> Out;
};

class TFakeCorvanePortCollection : public TInterfacedObject<ICorvane_PortCollectionStub> {
public:
    TFakeCorvanePortCollection();
    ~TFakeCorvanePortCollection() override;
    int32_t GetCount() override { return static_cast<int32_t>(Ports.size()); }
    InterfacePtr<ICorvane_Port> GetPortsSch(int32_t Index) override {
        return Ports.at(static_cast<size_t>(Index));
    }
    std::vector<InterfacePtr<ICorvane_Port>> Ports;
};

// What every stand-in for a bus component answers: its kind, its interface type and its
// bus ports, which it owns. Base is what the component is besides.
template <class Base> class TFakeCorvaneComponentT : public Base {
public:
    using Base::Base;
    int32_t GetState_Kind() override { return BusKind; }
    sch::TCorvaneComponentInterfaceType GetState_InterfaceType() override { return InterfaceType; }
    InterfacePtr<ICorvane_PortCollection> GetState_SchPorts() override { return Ports.Get(); }
    // A new port of the given type (0 unspecified, 1 master, 2 slave).
    TFakeCorvanePort* AddPort(int32_t AType) {
        auto* port = new TFakeCorvanePort(AsPortOwner(), AType);
        Ports->Ports.push_back(InterfacePtr<ICorvane_Port>(port));
        return port;
    }
    // A component that is a schematic component too owns its ports as that one.
    ISch_BasicContainer* AsPortOwner() {
        if constexpr (std::is_base_of_v<ISch_Component, Base>)
            return static_cast<ISch_Component*>(this);
        else
            return static_cast<ICorvane_Component*>(this);
    }
    int32_t BusKind = 0;
    sch::TCorvaneComponentInterfaceType InterfaceType = sch::cvcitPin;
    InterfacePtr<TFakeCorvanePortCollection> Ports{new TFakeCorvanePortCollection};
};

// A bus component alone, no schematic component: a container of its ports and pin groups.
class TFakeCorvaneComponent : public TFakeCorvaneComponentT<TInterfacedObject<ICorvane_ComponentStub>> {
public:
    TFakeCorvaneComponent(int32_t AKind, const QString& ADesignator);
    ~TFakeCorvaneComponent() override;
    QString GetState_Designator() override { return Designator; }
    int32_t GetState_ObjectId() override { return eFakeCorvaneComponent; }
    ISch_BasicContainer* AsContainer() { return this; }
    QString Designator;
};

// A group of a bus component's pins; its container is a component or another group.
class TFakeCorvanePinGroup : public TFakeSchObjectT<ICorvane_PinGroupStub> {
public:
    TFakeCorvanePinGroup(ISch_BasicContainer* AContainer, const QString& ADesignator,
                         const QString& AHarnessType = QString());
    ~TFakeCorvanePinGroup() override;
    // Its pins and nested groups.
    template <class T> T* Add(T* AObject) { return AddSchChild(this, AObject); }
    QString GetState_Designator() override { return Designator; }
    QString GetState_HarnessType() override { return HarnessType; }
    int32_t GetState_ObjectId() override { return eFakeCorvanePinGroup; }
    InterfacePtr<ISch_BasicContainer> GetState_SchBasicContainer() override { return Container; }
    ISch_BasicContainer* AsContainer() { return this; }
    ISch_BasicContainer* Container; // the container outlives its groups
    QString Designator;
    QString HarnessType;
};

// ---- the painter view

// Records every call; Paint draws one box per pin it was told of, red when highlighted.
class TFakeComponentPainterView : public TInterfacedObject<IComponentPainterViewStub> {
public:
    TFakeComponentPainterView();
    ~TFakeComponentPainterView() override;
    void SetComponent(const QString& ALibReference, const QString& ALibraryPath, int32_t APartIndex,
                      bool AHideDescription) override {
        Calls << QStringLiteral("SetComponent %1 %2 %3 %4")
                     .arg(ALibReference, ALibraryPath)
                     .arg(APartIndex)
                     .arg(AHideDescription ? 1 : 0);
    }
    void HighLightComponentPins(const QString& APinList, TColor, TColor) override {
        Calls << QStringLiteral("HighLightComponentPins ") + APinList;
        Highlighted = PinsOf(APinList);
    }
    void ShowSpecifiedPinsOnly(const QString& APinList) override {
        Calls << QStringLiteral("ShowSpecifiedPinsOnly ") + APinList;
        Shown = PinsOf(APinList);
    }
    void RenameSpecifiedPins(const QString& APinNames) override {
        Calls << QStringLiteral("RenameSpecifiedPins ") + APinNames;
    }
    void ShowPinsAsSelected(const QString& APinList) override {
        Calls << QStringLiteral("ShowPinsAsSelected ") + APinList;
    }
    void RegisterListener(const InterfacePtr<IComponentPinSelectionListener>& AListener) override {
        Calls << QStringLiteral("RegisterListener");
        Listener = AListener;
    }
    // As the user would: select pins, and the listener hears of it.
    void SelectPins(const QString& APinList) {
        if (Listener) Listener->ComponentPinSelectionChanged(APinList);
    }
    QImage Paint(const QSize& ASize) const {
        QImage image(ASize, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        const int count = static_cast<int>(Shown.size());
        for (int i = 0; i < count; ++i) {
            const QRect box(8, 8 + i * 20, 40, 16);
            painter.fillRect(box, Highlighted.contains(Shown[i]) ? QColor(Qt::red) : QColor(Qt::gray));
            painter.setPen(Qt::black);
            painter.drawText(box.translated(48, 0), Qt::AlignVCenter, Shown[i]);
        }
        return image;
    }
    static QStringList PinsOf(const QString& APinList) { return APinList.split(u',', Qt::SkipEmptyParts); }
    QStringList Calls;
    QStringList Shown;
    QStringList Highlighted;
    InterfacePtr<IComponentPinSelectionListener> Listener;
};

class TFakeGridSetting : public TInterfacedObject<IGridSettingStub> {
public:
    TFakeGridSetting(bool ASnapGridOn, int32_t ASnapGridSize);
    ~TFakeGridSetting() override;
    bool GetState_SnapGridOn() override { return SnapGridOn; }
    int32_t GetState_SnapGridSize() override { return SnapGridSize; }
    bool SnapGridOn;
    int32_t SnapGridSize;
};

// Shows violations of warning level and above, each level in its own colour; grid presets
// per unit system as a test sets them.
class TFakeSchPreferences : public TInterfacedObject<ISch_PreferencesStub> {
public:
    TFakeSchPreferences();
    ~TFakeSchPreferences() override;
    int32_t Get_MultiPartNamingMethod() override { return MultiPartNamingMethod; }
    int32_t Get_DefaultUnit() override { return DefaultUnit; }
    sch::TUnitSystem Get_DefaultUnitSystem() override { return DefaultUnitSystem; }
    bool Get_ViolationDisplayByLevel(int32_t ALevel) override { return ALevel >= 1 && ALevel <= 3; }
    TColor Get_ViolationColorByLevel(int32_t ALevel) override { return TColor(0x100 + ALevel); }
    int32_t GridPresetsCount(sch::TUnitSystem AUnit) override {
        return int32_t(GridPresets[AUnit != 0].size());
    }
    InterfacePtr<IGridSetting> GridPresetAt(sch::TUnitSystem AUnit, int32_t AnIndex) override {
        return GridPresets[AUnit != 0].at(size_t(AnIndex)).Get();
    }
    bool Get_AllowDeviceSheetEditing() override { return AllowDeviceSheetEditing; }
    int32_t MultiPartNamingMethod = 0;
    int32_t DefaultUnit = 0;
    sch::TUnitSystem DefaultUnitSystem = sch::eImperial;
    bool AllowDeviceSheetEditing = false;
    // Imperial first, metric second.
    std::vector<InterfacePtr<TFakeGridSetting>> GridPresets[2];
};

// The editor's junction-convert settings: the compile sets batch mode and the dialog switch
// while it runs; Log records each change as "batch 1", "dialog 0".
class TFakeSchJunctionSettings : public TInterfacedObject<ISch_JunctionConvertSettingsStub> {
public:
    TFakeSchJunctionSettings();
    ~TFakeSchJunctionSettings() override;
    bool GetBatchMode() override { return BatchMode; }
    void SetBatchMode(bool AValue) override {
        BatchMode = AValue;
        Log << QStringLiteral("batch %1").arg(AValue ? 1 : 0);
    }
    bool GetShowDialog() override { return ShowDialog; }
    void SetShowDialog(bool AValue) override {
        ShowDialog = AValue;
        Log << QStringLiteral("dialog %1").arg(AValue ? 1 : 0);
    }
    bool BatchMode = false;
    bool ShowDialog = false;
    QStringList Log;
};

class TFakeSchServer : public TFakeModuleT<ISch_ServerInterfaceStub> {
public:
    TFakeSchServer();
    ~TFakeSchServer() override;
    InterfacePtr<ISch_JunctionConvertSettings> GetState_JunctionConvertSettings() override {
        return JunctionSettings.Get();
    }
    InterfacePtr<TFakeSchJunctionSettings> JunctionSettings{new TFakeSchJunctionSettings};
    InterfacePtr<ISch_Document> GetCurrentSchDocument() override { return Current; }
    // The sheets open by path (letter case ignored); a path not open yet is opened by
    // OpenSheetFile when a test sets it (testing/FakeSchSheet.h reads described sheets).
    InterfacePtr<ISch_Document> GetSchDocumentByPath(const QString& APath) override {
        // Found through an index of Sheets (which tests also change directly), checked
        // against the list and made again when it does not match: a design of thousands of
        // sheets is looked up sheet by sheet.
        const QString key = APath.toLower();
        for (int pass = 0; pass < 2; ++pass) {
            const auto found = FSheetIndex.find(key);
            if (found != FSheetIndex.end() && found->second < Sheets.size() &&
                Sheets[found->second].first.compare(APath, Qt::CaseInsensitive) == 0)
                return Sheets[found->second].second;
            if (pass == 0) {
                FSheetIndex.clear();
                for (size_t i = Sheets.size(); i-- > 0;)
                    FSheetIndex[Sheets[i].first.toLower()] = i;
            }
        }
        if (!OpenSheetFile) return nullptr;
        InterfacePtr<ISch_Document> opened = OpenSheetFile(APath);
        if (opened) Sheets.emplace_back(APath, opened);
        return opened;
    }
    std::vector<std::pair<QString, InterfacePtr<ISch_Document>>> Sheets;
    std::function<InterfacePtr<ISch_Document>(const QString& Path)> OpenSheetFile;
    InterfacePtr<ISch_Preferences> GetState_SchPreferences() override { return Preferences.Get(); }
    InterfacePtr<ISch_RobotManager> GetState_RobotManager() override { return Robot.Get(); }
    // Makes parameters and implementations only; other kinds are not modelled and give nil.
    InterfacePtr<ISch_BasicContainer> SchObjectFactory(int32_t AObjectId, int32_t ACreationMode) override {
        Created << QStringLiteral("%1 %2").arg(AObjectId).arg(ACreationMode);
        if (AObjectId == eFakeSchImplementation)
            return InterfacePtr<ISch_BasicContainer>(new TFakeSchImplementation(QString()));
        if (AObjectId != eFakeSchParameter) return nullptr;
        return InterfacePtr<ISch_BasicContainer>(new TFakeSchParameter(QString(), QString()));
    }
    // Records the object's address; its owner lets go of it.
    void DestroySchObject(InterfacePtr<ISch_BasicContainer>& AObject) override {
        if (!AObject) return;
        Destroyed.push_back(AObject->I_ObjectAddress());
        if (OnDestroy) OnDestroy(AObject);
        if (InterfacePtr<ISch_BasicContainer> owner = AObject->GetState_SchBasicContainer())
            if (auto* children = ChildrenOf(owner.Get()))
                std::erase_if(*children, [&](const auto& c) { return c.Get() == AObject.Get(); });
        AObject = nullptr;
    }
    // The children of an owner this fake made (a document or a component).
    static std::vector<InterfacePtr<ISch_BasicContainer>>* ChildrenOf(ISch_BasicContainer* AOwner);
    InterfacePtr<TFakeSchPreferences> Preferences{new TFakeSchPreferences};
    InterfacePtr<TFakeSchRobot> Robot{new TFakeSchRobot};
    QStringList Created;
    std::vector<uintptr_t> Destroyed;
    std::function<void(const InterfacePtr<ISch_BasicContainer>& AObject)> OnDestroy;
    // Components of libraries by identifier kind, library and item, as a test makes them;
    // every request is recorded ("library/item").
    std::function<InterfacePtr<ISch_Component>(TLibIdentifierKind, const QString&, const QString&)>
        MakeComponent;
    QStringList LoadedComponents;
    InterfacePtr<ISch_Component> LoadComponent(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                               const QString& ADesignItemID) override {
        LoadedComponents << ALibraryIdentifier + u'/' + ADesignItemID;
        return MakeComponent ? MakeComponent(AKind, ALibraryIdentifier, ADesignItemID) : nullptr;
    }
    // Device sheets of libraries as a test makes them; every request is recorded
    // ("library/item").
    std::function<InterfacePtr<ISch_SheetSymbol>(TLibIdentifierKind, const QString&, const QString&)>
        MakeDeviceSheet;
    QStringList LoadedDeviceSheets;
    InterfacePtr<ISch_SheetSymbol> LoadDesignItemDeviceSheet(TLibIdentifierKind AKind,
                                                             const QString& ALibraryIdentifier,
                                                             const QString& ADesignItemID) override {
        LoadedDeviceSheets << ALibraryIdentifier + u'/' + ADesignItemID;
        return MakeDeviceSheet ? MakeDeviceSheet(AKind, ALibraryIdentifier, ADesignItemID) : nullptr;
    }
    // The components of the libraries: library reference -> part count.
    std::map<QString, int32_t> LibraryParts;
    InterfacePtr<ISch_Component> LoadComponentFromLibrary(const QString& ALibReference,
                                                          const QString&) override {
        const auto found = LibraryParts.find(ALibReference);
        if (found == LibraryParts.end()) return nullptr;
        return InterfacePtr<ISch_Component>(new TFakeSchComponent(ALibReference, found->second));
    }
    InterfacePtr<IComponentPainterView> CreateComponentPainter() override {
        Painters.push_back(InterfacePtr<TFakeComponentPainterView>(new TFakeComponentPainterView));
        return Painters.back().Get();
    }
    void SetState_ProbesTimerEnabled(bool Value) override { ProbesTimerEnabled = Value; }
    // Makes an object's address known to GetObjectInterface, as the editor knows its own.
    void* Register(IInterface* AObject) {
        FLive.emplace(AObject, InterfacePtr<IInterface>(AObject));
        return AObject;
    }
    bool GetObjectInterface(void* AHandle, const TGUID& IID, InterfacePtr<IInterface>& AInterface) override {
        AInterface = nullptr;
        const auto live = FLive.find(AHandle);
        if (live != FLive.end())
            live->second->QueryInterface(IID, reinterpret_cast<void**>(AInterface.Put()));
        return static_cast<bool>(AInterface);
    }
    InterfacePtr<ISch_Document> Current;
    std::vector<InterfacePtr<TFakeComponentPainterView>> Painters;
    bool ProbesTimerEnabled = false;

private:
    std::map<void*, InterfacePtr<IInterface>> FLive;
    std::map<QString, size_t> FSheetIndex;
};

// ---------------------------------------------------------------- the client

class TFakeServerDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    TFakeServerDocument(const QString& APath, const QString& AKind);
    ~TFakeServerDocument() override;
    QString GetFileName() override { return Path; }
    QString GetKind() override { return Kind; }
    LongBool GetIsShown() override { return Shown; }
    InterfacePtr<IServerModule> GetServerModule() override { return Module; }
    void Focus() override { Focused = true; }
    LongBool GetModified() override { return Modified ? -1 : 0; }
    void SetModified(LongBool Value) override { Modified = Value != 0; }
    bool OwnsFile() override { return Owns; }
    // A save writes nothing: Saves counts them, under the name the save gives.
    QString SetFileName(const QString& Value) override { return std::exchange(Path, Value); }
    LongBool DoFileSave(const QString&) override {
        ++Saves;
        Modified = false;
        return -1;
    }
    void ReleaseDataFileHandle() override {}
    void AcquireDataFileHandle() override {}
    // The age kept for the file: none unless a test gives one.
    TDateTime GetFileModifiedDate() override { return FileDate; }
    void SetFileModifiedDate(TDateTime Value) override { FileDate = Value; }
    TDateTime FileDate;
    int32_t Saves = 0;
    QString Path;
    QString Kind;
    bool Shown = false;
    bool Modified = false;
    bool Focused = false;
    // Whether the document says it holds its file's lock.
    bool Owns = false;
    // The editor module the document is open in; nil unless a test sets it.
    InterfacePtr<IServerModule> Module;
};

// A window kind with a description and the kind classes it belongs to.
class TFakeWindowKind : public TInterfacedObject<IServerWindowKindStub> {
public:
    TFakeWindowKind(const QString& AName, const QString& ADescription, const QStringList& AClasses);
    ~TFakeWindowKind() override;
    QString GetName() override { return Name; }
    QString GetWindowKindDescription() override { return Description; }
    bool IsOfWindowKindClass(const QString& AClass) override {
        return Classes.contains(AClass, Qt::CaseInsensitive);
    }
    QString Name, Description;
    QStringList Classes;
};

// Serves its modules by name; StartServer starts those registered as startable. Document
// kinds come from the file extension (DocumentKinds: extension -> kind, letter case
// ignored) and each kind's default extension from DefaultExtensions; documents open and
// close by path and are recorded.
class TFakeEditorClient : public TInterfacedObject<IClientStub, IProcessLauncherStub> {
public:
    TFakeEditorClient();
    ~TFakeEditorClient() override;
    // Processes run through the client, each as "<process> <parameters>".
    void SendMessage(char* AProcess, char* AParameters, int32_t,
                     const InterfacePtr<IServerDocumentView>&) override {
        Processes << QString::fromUtf8(AProcess) + u' ' + QString::fromUtf8(AParameters ? AParameters : "");
    }
    void PostMessage(char* AProcess, char* AParameters, int32_t MaxParameterSize,
                     const InterfacePtr<IServerDocumentView>& AContext) override {
        SendMessage(AProcess, AParameters, MaxParameterSize, AContext);
    }
    QStringList Processes;
    QString GetDocumentKindFromDocumentPath(const QString& Path) override {
        const QString file = Path.section(u'/', -1);
        const qsizetype point = file.lastIndexOf(u'.');
        return point < 0 ? QString() : DocumentKinds.value(file.mid(point + 1).toUpper());
    }
    QString GetDocumentKindFromDocumentFileName(const QString& Path, bool) override {
        return GetDocumentKindFromDocumentPath(Path);
    }
    // No host window: dialogs have no owner.
    // A form hosted in a page asks whether the program is ending before it goes.
    bool IsQuitting() override { return false; }
    int32_t GetMainWindowHandle() override { return 0; }
    // Saved documents keep no preview here.
    InterfacePtr<IDocumentPreviewManager> GetDocumentPreviewManager() override { return nullptr; }
    // Window kinds by kind name (upper case); unknown kinds have none.
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString& AName) override {
        const auto found = WindowKinds.find(AName.toUpper());
        return found == WindowKinds.end() ? nullptr : InterfacePtr<IServerWindowKind>(found->second.Get());
    }
    std::map<QString, InterfacePtr<TFakeWindowKind>> WindowKinds;
    QString GetDefaultExtensionForDocumentKind(const QString& DocumentKind) override {
        return DefaultExtensions.value(DocumentKind.toUpper());
    }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& AFilePath) override {
        for (const InterfacePtr<TFakeServerDocument>& document : Documents)
            if (document->Path.compare(AFilePath, Qt::CaseInsensitive) == 0) return document.Get();
        for (const InterfacePtr<IServerDocument>& document : ModuleDocuments)
            if (document->GetFileName().compare(AFilePath, Qt::CaseInsensitive) == 0) return document;
        return nullptr;
    }
    // Documents of a module's own making (MakeDocument answers them for a kind and path,
    // nil to leave the open to the recorded fake documents); they are open by path too.
    std::function<InterfacePtr<IServerDocument>(const QString& Kind, const QString& Path)> MakeDocument;
    std::vector<InterfacePtr<IServerDocument>> ModuleDocuments;
    LongBool IsDocumentOpen(const QString& AFilePath) override {
        return GetDocumentByPath(AFilePath) != nullptr;
    }
    InterfacePtr<IServerDocument> OpenDocument(const QString& AKind, const QString& AFileName) override {
        Opened << AKind + u' ' + AFileName;
        if (MakeDocument)
            if (InterfacePtr<IServerDocument> made = MakeDocument(AKind, AFileName)) {
                ModuleDocuments.push_back(made);
                return made;
            }
        Documents.push_back(InterfacePtr<TFakeServerDocument>(new TFakeServerDocument(AFileName, AKind)));
        return Documents.back().Get();
    }
    // An open document of the path is handed out again; hidden opens are listed in Hidden too.
    InterfacePtr<IServerDocument> OpenDocumentShowOrHide(const QString& AKind, const QString& AFileName,
                                                         bool AShowInTree) override {
        if (!AShowInTree) Hidden << AFileName;
        if (InterfacePtr<IServerDocument> open = GetDocumentByPath(AFileName)) return open;
        return OpenDocument(AKind, AFileName);
    }
    QStringList Hidden;
    void CloseDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        Closed << ADocument->GetFileName();
        std::erase_if(Documents, [&](const auto& d) {
            return static_cast<IServerDocument*>(d.Get()) == ADocument.Get();
        });
    }
    // Saves are never recovery saves here.
    LongBool InRecoverySave() override { return 0; }
    void BeginRecoverySave() override {}
    void EndRecoverySave() override {}
    // Panels run without the host's timers, and without its GUI manager unless a test gives
    // one.
    InterfacePtr<ITimerManager> GetTimerManager() override { return nullptr; }
    InterfacePtr<IGUIManager> GetGUIManager() override { return GUIManager; }
    InterfacePtr<IGUIManager> GUIManager;
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return nullptr; }
    // Published documents name the product as their creator.
    QString GetProductName() override { return QStringLiteral("Rackmere"); }
    // Features still in development are off unless a test turns them on.
    bool GetState_AccessFeaturesInDevelopment() override { return FeaturesInDevelopment; }
    bool FeaturesInDevelopment = false;
    void QuerySystemFont(TFontQueryMode, bool& Use, QString&, int32_t&, TFontStyles&, TColor&,
                         TFontCharset&) override {
        Use = false;
    }
    // The codes of the document notifications broadcast, in order; Broadcasts has them as
    // "document <code>" beside the document requests as "request <code>". OnBroadcast sees
    // each notification first (it may answer a request, or start a compile).
    void BroadcastNotification(const InterfacePtr<INotification>& ANotification) override {
        if (OnBroadcast) OnBroadcast(ANotification);
        InterfacePtr<IDocumentRequest> request;
        if (ANotification && Supports(ANotification.Get(), request))
            Broadcasts << QStringLiteral("request %1").arg(request->GetCode());
        InterfacePtr<IDocumentNotification> document;
        if (ANotification && Supports(ANotification.Get(), document)) {
            DocumentNotificationCodes.push_back(document->GetCode());
            Broadcasts << QStringLiteral("document %1").arg(document->GetCode());
        }
        InterfacePtr<INavigationNotification> navigation;
        if (ANotification && Supports(ANotification.Get(), navigation)) Navigations.push_back(ANotification);
    }
    // The navigation and cross-probe notifications broadcast, in order.
    std::vector<InterfacePtr<INotification>> Navigations;
    std::vector<int32_t> DocumentNotificationCodes;
    QStringList Broadcasts;
    std::function<void(const InterfacePtr<INotification>&)> OnBroadcast;
    // The handlers registered and not yet unregistered; nothing is dispatched to them.
    void RegisterNotificationHandler(const InterfacePtr<INotificationHandler>& AHandler) override {
        Handlers.push_back(AHandler);
    }
    void UnregisterNotificationHandler(const InterfacePtr<INotificationHandler>& AHandler) override {
        std::erase_if(Handlers, [&](const auto& h) { return h.Get() == AHandler.Get(); });
    }
    std::vector<InterfacePtr<INotificationHandler>> Handlers;
    void ShowDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        Shown << ADocument->GetFileName();
    }
    QStringList Shown;
    QMap<QString, QString> DocumentKinds;
    QMap<QString, QString> DefaultExtensions;
    std::vector<InterfacePtr<TFakeServerDocument>> Documents;
    QStringList Opened;
    QStringList Closed;

    void Serve(const QString& AName, IServerModule* AModule) { FRunning[AName] = AModule; }
    void ServeWhenStarted(const QString& AName, IServerModule* AModule) { FStartable[AName] = AModule; }
    InterfacePtr<IServerModule> GetServerModuleByName(const QString& AName) override {
        const auto found = FRunning.find(AName);
        return found == FRunning.end() ? nullptr : found->second;
    }
    bool StartServer(const QString& AName) override {
        Started << AName;
        if (InstalledWithoutModule.contains(AName, Qt::CaseInsensitive)) return true;
        const auto found = FStartable.find(AName);
        if (found == FStartable.end()) return false;
        FRunning[AName] = found->second;
        return true;
    }
    InterfacePtr<IOptionsManager> GetOptionsManager() override { return Options; }
    QStringList Started;
    // Servers that start though no module stands for them: their processes land in
    // Processes. The report generator's reports are checked there.
    QStringList InstalledWithoutModule{QStringLiteral("Inkhollow")};
    InterfacePtr<IOptionsManager> Options;

private:
    std::map<QString, InterfacePtr<IServerModule>> FRunning;
    std::map<QString, InterfacePtr<IServerModule>> FStartable;
};

} // namespace fake_editors
