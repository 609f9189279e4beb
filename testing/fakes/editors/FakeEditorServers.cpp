/*
 * Builds the fakes and holds the few pieces of their logic that are not inline in the header. Most
 * constructors only store what a test passes in, and the schematic ones also set ObjectId, the
 * number that the iterators' kind filters later compare. The working code is the board iterator's
 * scan over the board's primitives, the filter test behind the schematic iterator's walk, the
 * copying of a model, and the lookup of an owner's child list through which the schematic server
 * removes a destroyed object. Links back to owners and documents are plain pointers, so those must
 * outlive the objects that point at them.
 */
#include "testing/fakes/editors/FakeEditorServers.h"

// The fakes' constructors and destructors are compiled here once: each emits the vtables of
// the fake and of its stub bases, hundreds of operations apiece, which every test source
// constructing a fake compiled again.
namespace fake_editors {

TFakeWideStrings::TFakeWideStrings() = default;
TFakeWideStrings::~TFakeWideStrings() = default;

TFakeRectPrimitive::TFakeRectPrimitive(TObjectId AKind, uint32_t ALayer, int32_t X1, int32_t Y1, int32_t X2,
                                       int32_t Y2, double ARotation)
    : Kind(AKind)
    , Layer(ALayer)
    , FX1(X1)
    , FY1(Y1)
    , FX2(X2)
    , FY2(Y2)
    , FRotation(ARotation) {}

TFakeRectPrimitive::~TFakeRectPrimitive() = default;

TFakeEmbeddedBoard::TFakeEmbeddedBoard() = default;
TFakeEmbeddedBoard::~TFakeEmbeddedBoard() = default;

TFakeNet::TFakeNet(const QString& AName)
    : Name(AName) {}

TFakeNet::~TFakeNet() = default;

TFakeLayerObject::TFakeLayerObject(uint32_t AID, uint32_t APair)
    : ID(AID)
    , Pair(APair) {}

TFakeLayerObject::~TFakeLayerObject() = default;

TFakeLayerObjectIterator::TFakeLayerObjectIterator(std::vector<InterfacePtr<TFakeLayerObject>> ALayers)
    : FLayers(std::move(ALayers)) {}

TFakeLayerObjectIterator::~TFakeLayerObjectIterator() = default;

TFakeBoardIterator::TFakeBoardIterator(TFakeBoard& ABoard)
    : FBoard(ABoard) {}

TFakeBoardIterator::~TFakeBoardIterator() = default;

TFakeBoard::TFakeBoard(const QString& AFileName, std::vector<uint32_t> AElectrical,
                       std::vector<std::pair<uint32_t, uint32_t>> AMechanical)
    : FileName(AFileName) {
    // The layer iterators yield the layers in the order they are pushed here. An electrical layer
    // gets no pair, so it answers false to GetState_HasPair.
    for (uint32_t id : AElectrical)
        Electrical.push_back(InterfacePtr<TFakeLayerObject>(new TFakeLayerObject(id)));
    // A pair is recorded in one direction only: (57, 58) makes layer 57 name 58, and 58 names 57
    // only if (58, 57) is listed as well.
    for (const auto& [id, pair] : AMechanical)
        Mechanical.push_back(InterfacePtr<TFakeLayerObject>(new TFakeLayerObject(id, pair)));
}

TFakeBoard::~TFakeBoard() = default;

TFakePCBServer::TFakePCBServer()
    : TFakeModuleT(QStringLiteral("PCB")) {}

TFakePCBServer::~TFakePCBServer() = default;

TFakeTracegate::TFakeTracegate()
    : TFakeModuleT(QStringLiteral("Tracegate")) {}

TFakeTracegate::~TFakeTracegate() = default;

// The child list, mode and part are taken when the iterator is made. Children added to or removed
// from the container afterwards do not change a walk already begun.
TFakeSchIterator::TFakeSchIterator(std::vector<InterfacePtr<ISch_BasicContainer>> AObjects, int32_t AMode,
                                   int32_t APart)
    : FChildren(std::move(AObjects))
    , FMode(AMode)
    , FPart(APart) {}

TFakeSchIterator::~TFakeSchIterator() = default;

TFakeSchPin::TFakeSchPin(const QString& ADesignator)
    : TFakeGraphicalT(ADesignator) {
    ObjectId = eFakeSchPin;
}

TFakeSchPin::~TFakeSchPin() = default;

TFakeSchDatafileLink::TFakeSchDatafileLink(const QString& AEntityName, const QString& ALocation,
                                           const QString& AFileKind)
    : EntityName(AEntityName)
    , Location(ALocation)
    , FileKind(AFileKind) {}

TFakeSchDatafileLink::~TFakeSchDatafileLink() = default;

TFakeSchImplementation::TFakeSchImplementation(const QString& AModelName, const QString& AModelType)
    : TFakeSchObjectT(AModelName)
    , ModelType(AModelType) {
    ObjectId = eFakeSchImplementation;
    // Replicate builds its copies through this constructor, so they are counted as well. The count
    // is shared by the whole process.
    ++Live;
}

TFakeSchImplementation::~TFakeSchImplementation() {
    --Live;
}

// Copies field by field, so a field added to the model must be added here too. Owner stays null,
// which means that destroying a replica searches no child list.
InterfacePtr<ISch_BasicContainer> TFakeSchImplementation::Replicate() {
    auto* copy = new TFakeSchImplementation(Text, ModelType);
    copy->Description = Description;
    copy->MapAsString = MapAsString;
    copy->IsCurrent = IsCurrent;
    copy->UseComponentLibrary = UseComponentLibrary;
    copy->Document = Document;
    // New link objects are made rather than shared, so changing a location in the replica leaves
    // the original's link as it was.
    for (const auto& link : Links)
        copy->AddDataFileLink(link->EntityName, link->Location, link->FileKind);
    return InterfacePtr<ISch_BasicContainer>(copy);
}

// The value goes into the base's Text. The Name set here is this class's own member, which hides
// the Name of the graphical base.
TFakeSchParameter::TFakeSchParameter(const QString& AName, const QString& AValue)
    : TFakeGraphicalT(AValue)
    , Name(AName) {
    ObjectId = eFakeSchParameter;
}

TFakeSchParameter::~TFakeSchParameter() = default;

TFakeSchGraphical::TFakeSchGraphical(TFakeSchKind AKind, const QString& AText)
    : TFakeGraphicalT(AText) {
    ObjectId = AKind;
}

TFakeSchGraphical::~TFakeSchGraphical() = default;

TFakeSchPolygon::TFakeSchPolygon(std::vector<sch::TLocation> AVertices)
    : Vertices(std::move(AVertices)) {
    ObjectId = 16;
}

TFakeSchPolygon::~TFakeSchPolygon() = default;

TFakeSchCodeSymbol::TFakeSchCodeSymbol(const QStringList& AAdditionalFiles) {
    // Assigned in the body because the member belongs to a base class, and an initialiser list can
    // name only the class's own members and direct bases.
    AdditionalFiles = AAdditionalFiles;
    ObjectId = 56;
}

TFakeSchCodeSymbol::~TFakeSchCodeSymbol() = default;

TFakeSchCodeEntry::TFakeSchCodeEntry(const QString& AName, const QString& ADataIdentifier,
                                     sch::TPortIO AIOType)
    : EntryName(AName)
    , DataIdentifier(ADataIdentifier)
    , IOType(AIOType) {
    ObjectId = 57;
}

TFakeSchCodeEntry::~TFakeSchCodeEntry() = default;

// CurrentPartId stays 0 until a test sets it. With the part filter on, graphical children of part
// 1 or 2 are then left out and those of part 0 remain.
TFakeSchComponent::TFakeSchComponent(const QString& ALibReference, int32_t AParts)
    : TFakeGraphicalT(ALibReference)
    , Parts(AParts) {
    ObjectId = eFakeSchComponent;
}

TFakeSchComponent::~TFakeSchComponent() = default;

TFakeSchDocument::TFakeSchDocument(const QString& APath)
    : TFakeSchObjectT(APath) {
    ObjectId = eFakeSchDocument;
    // AddSchChild copies the owner's Document to the child at the moment of adding, and this is
    // where the chain starts. Add a component to the document before adding its pins, or the pins
    // keep a null document.
    Document = this;
}

TFakeSchDocument::~TFakeSchDocument() = default;

TFakeSchPort::TFakeSchPort(const QString& AText)
    : TFakeGraphicalT(AText) {}

TFakeSchPort::~TFakeSchPort() = default;

TFakeSchRobot::TFakeSchRobot() = default;
TFakeSchRobot::~TFakeSchRobot() = default;

TFakeSchConnection::TFakeSchConnection(int32_t AX, int32_t AY, QStringList* ALog)
    : X(AX)
    , Y(AY)
    , Log(ALog) {}

TFakeSchConnection::~TFakeSchConnection() = default;

TFakeSchConnections::TFakeSchConnections(QStringList* ALog)
    : Log(ALog) {}

TFakeSchConnections::~TFakeSchConnections() = default;

// Both connection tables hold the address of this sheet's WriteBacks, so they must not be used
// once the sheet is gone.
TFakeSchSheet::TFakeSchSheet(const QString& APath)
    : TFakeSchObjectT(APath) {
    ObjectId = eFakeSchDocument;
    Document = this;
}

TFakeSchSheet::~TFakeSchSheet() = default;

TFakeCorvanePort::TFakeCorvanePort(ISch_BasicContainer* AOwner, int32_t AType)
    : Owner(AOwner)
    , Type(AType) {}

TFakeCorvanePort::~TFakeCorvanePort() = default;

TFakeCorvaneLink::TFakeCorvaneLink(TFakeCorvanePort* AIn, TFakeCorvanePort* AOut)
    : In(AIn)
    , Out(AOut) {
    ObjectId = 49;
    // Either end may be null. The link holds its ports, while a port keeps only a plain pointer
    // back, which avoids a reference cycle. A later link on the same port replaces this one.
    if (In) In->Link = this;
    if (Out) Out->Link = this;
}

TFakeCorvaneLink::~TFakeCorvaneLink() = default;

TFakeCorvanePortCollection::TFakeCorvanePortCollection() = default;
TFakeCorvanePortCollection::~TFakeCorvanePortCollection() = default;

TFakeCorvaneComponent::TFakeCorvaneComponent(int32_t AKind, const QString& ADesignator)
    : Designator(ADesignator) {
    // This is what GetState_Kind answers; the object kind that filters see is fixed by
    // GetState_ObjectId.
    BusKind = AKind;
}

TFakeCorvaneComponent::~TFakeCorvaneComponent() = default;

TFakeCorvanePinGroup::TFakeCorvanePinGroup(ISch_BasicContainer* AContainer, const QString& ADesignator,
                                           const QString& AHarnessType)
    : Container(AContainer)
    , Designator(ADesignator)
    , HarnessType(AHarnessType) {
    ObjectId = eFakeCorvanePinGroup;
}

TFakeCorvanePinGroup::~TFakeCorvanePinGroup() = default;

TFakeComponentPainterView::TFakeComponentPainterView() = default;
TFakeComponentPainterView::~TFakeComponentPainterView() = default;

TFakeGridSetting::TFakeGridSetting(bool ASnapGridOn, int32_t ASnapGridSize)
    : SnapGridOn(ASnapGridOn)
    , SnapGridSize(ASnapGridSize) {}

TFakeGridSetting::~TFakeGridSetting() = default;

TFakeSchPreferences::TFakeSchPreferences() = default;
TFakeSchPreferences::~TFakeSchPreferences() = default;

TFakeSchJunctionSettings::TFakeSchJunctionSettings() = default;
TFakeSchJunctionSettings::~TFakeSchJunctionSettings() = default;

TFakeSchServer::TFakeSchServer()
    : TFakeModuleT(QStringLiteral("SCH")) {}

TFakeSchServer::~TFakeSchServer() = default;

TFakeServerDocument::TFakeServerDocument(const QString& APath, const QString& AKind)
    : Path(APath)
    , Kind(AKind) {}

TFakeServerDocument::~TFakeServerDocument() = default;

TFakeWindowKind::TFakeWindowKind(const QString& AName, const QString& ADescription,
                                 const QStringList& AClasses)
    : Name(AName)
    , Description(ADescription)
    , Classes(AClasses) {}

TFakeWindowKind::~TFakeWindowKind() = default;

TFakeEditorClient::TFakeEditorClient() = default;
TFakeEditorClient::~TFakeEditorClient() = default;

// Advances before it looks, so the -1 set by FirstPCBObject leads to entry 0. It reads the board's
// own list, not a copy.
InterfacePtr<IPCB_Primitive> TFakeBoardIterator::NextPCBObject() {
    while (++FIndex < static_cast<int>(FBoard.Primitives.size())) {
        const TFakePrimitiveEntry& entry = FBoard.Primitives[static_cast<size_t>(FIndex)];
        // An empty kind set means no kind filter was added, so every kind passes.
        if (!FKinds.IsEmpty() && !FKinds.Contains(entry.Object->GetState_ObjectID())) continue;
        // The layer compared is the one given to the board's Add, not one asked of the primitive.
        if (LayerFilter && !LayerFilter->Contains(entry.Layer)) continue;
        return entry.Object;
    }
    return nullptr;
}

bool TFakeSchIterator::Passes(const InterfacePtr<ISch_BasicContainer>& AObject) const {
    const int32_t kind = AObject->GetState_ObjectId();
    // A mask of 0 means no kind filter. The range check comes first because shifting a 64-bit
    // value by 64 or more, or by a negative count, is undefined. The one must be 64 bits wide too:
    // a pin is kind 35, beyond a 32-bit int.
    if (FKinds != 0 && !(kind >= 0 && kind < 64 && (FKinds & (uint64_t(1) << kind)))) return false;
    if (FModeFilter) {
        InterfacePtr<ISch_BasicContainer> holder = AObject;
        // Only the fake's own objects carry a display mode; others always pass.
        if (auto* pin = dynamic_cast<TFakeSchPin*>(holder.Get())) return pin->DisplayMode == FMode;
        InterfacePtr<ISch_GraphicalObject> drawn;
        // Objects without the sheet marker are not held to the mode here, whatever mode they
        // report.
        if (dynamic_cast<TFakeSchSheetObject*>(holder.Get()) && Supports(holder, drawn) &&
            drawn->GetState_OwnerPartDisplayMode() != FMode)
            return false;
    }
    if (FAreaFilter) {
        // Bounds are inclusive. AddFilter_Area has already sorted the corners, so index 0 is never
        // greater than 2, nor 1 than 3.
        const auto inside = [&](int32_t X, int32_t Y) {
            return X >= FArea[0] && X <= FArea[2] && Y >= FArea[1] && Y <= FArea[3];
        };
        InterfacePtr<ISch_Polygon> polygon;
        InterfacePtr<ISch_GraphicalObject> drawn;
        // Polygons are tried first because they are graphical objects too, and their Bounds stay
        // all zero unless a test fills them in.
        if (Supports(AObject, polygon)) {
            bool hit = false;
            // Vertices are numbered from 1. Only vertices count: with an area from 0,0 to 10,10, a
            // wire from -5,5 to 15,5 crosses it and still fails.
            for (int32_t i = 1, n = polygon->GetState_VerticesCount(); i <= n && !hit; ++i) {
                const sch::TLocation vertex = polygon->GetState_Vertex(i);
                hit = inside(vertex.X, vertex.Y);
            }
            if (!hit) return false;
        } else if (Supports(AObject, drawn)) {
            const sch::TCoordRect box = drawn->BoundingRectangle();
            // Rejects a box lying wholly to one side. For an area starting at X 10, a box ending
            // at 10 touches and passes, while one ending at 9 fails.
            if (box.Right < FArea[0] || box.Left > FArea[2] || box.Top < FArea[1] || box.Bottom > FArea[3])
                return false;
        } else {
            // An object with neither vertices nor a box has no position to compare, so an area
            // filter drops it.
            return false;
        }
    }
    if (FPartFilter) {
        InterfacePtr<ISch_GraphicalObject> drawn;
        // Part 0 belongs to all parts. With current part 2, objects of parts 0 and 2 pass and
        // those of part 1 do not.
        if (Supports(AObject, drawn) && drawn->GetState_OwnerPartId() != 0 &&
            drawn->GetState_OwnerPartId() != FPart)
            return false;
    }
    return true;
}

// Returns the owner's own list, so DestroySchObject erases from it in place. For a null owner or
// one of another class the result is null, and DestroySchObject then leaves the child lists alone.
std::vector<InterfacePtr<ISch_BasicContainer>>* TFakeSchServer::ChildrenOf(ISch_BasicContainer* AOwner) {
    if (auto* component = dynamic_cast<TFakeSchComponent*>(AOwner)) return &component->Children;
    if (auto* document = dynamic_cast<TFakeSchDocument*>(AOwner)) return &document->Children;
    if (auto* pin = dynamic_cast<TFakeSchPin*>(AOwner)) return &pin->Children;
    return nullptr;
}

} // namespace fake_editors
