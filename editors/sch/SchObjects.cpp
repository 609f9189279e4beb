/*
 * Carries out what scripts and the editor ask of the schematic objects: faces for interfaces a
 * class doesn't derive from, edits of places and vertices, hit tests, and filtered walks over
 * nested objects. Edits call NotePlaceChanged, which marks the sheet unless the object was added
 * since the read and so is written whole. The sheet keeps Children, Added, Removed and Live in
 * step: registering fills them, and unregistering either drops an added object or holds a file's
 * object in Removed until the save. Objects reach their sheet through the Sheet pointer, which
 * SetSheetOf passes down to nested children.
 */
#include "editors/sch/SchObjects.h"

#include "editors/sch/SchCrossReferences.h"

#include <algorithm>
#include <cstdlib>

#include <QFileInfo>

#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace sch_editor {

TSchWire::TSchWire(int32_t AKind)
    : TSchGraphicalT(AKind) {}
TSchWire::~TSchWire() = default;

TSchMark::TSchMark(int32_t AKind, const QString& AText)
    : TSchGraphicalT(AKind, AText) {}
TSchMark::~TSchMark() = default;

namespace {

// The interfaces of an object's kind that its class does not derive from, answered for it: the
// face answers only the interfaces given (the ones a script reaches the kind's own methods
// through); every other, the object's identity and its reference count are the object's.
template <class TOwner, class TDefault, class TFaced> class TSchFace : public TDefault, public TSchFaceBase {
public:
    TSchFace(TOwner& AOwner, std::initializer_list<TGUID> AFaces)
        : Owner(AOwner)
        , FFaces(AFaces) {}
    // Lets FaceOf query the face it finds stored in the owner, without naming the face's class.
    HRESULT Ask(const TGUID& iid, void** obj) noexcept override { return QueryInterface(iid, obj); }
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
        if (!obj) return E_POINTER;
        // An interface outside the list goes to the owner even when the face's class derives from
        // it, so a default method can't answer in place of the object's own.
        for (const TGUID& face : FFaces)
            if (face == iid)
                if (void* found = AsAncestor<TFaced>(this, iid)) {
                    *obj = found;
                    // The reference is counted on the owner, where _Release gives it back. It
                    // keeps the owner alive, and with it the face that the caller now points to.
                    Owner._AddRef();
                    return S_OK;
                }
        return Owner.QueryInterface(iid, obj);
    }
    int32_t _AddRef() noexcept override { return Owner._AddRef(); }
    int32_t _Release() noexcept override { return Owner._Release(); }

protected:
    // A plain reference: the owner holds the face in its Face member, so a counted one would make
    // a ring that is never freed.
    TOwner& Owner;

private:
    // Climbs the Parent types at compile time until an IID matches, and gives null on reaching
    // IInterface. A text frame's face asked for ISch_Rectangle starts at ISch_TextFrame and goes
    // up from there.
    template <class I> static void* AsAncestor(I* AFace, const TGUID& iid) {
        if (iid == I::IID) return static_cast<IInterface*>(AFace);
        if constexpr (std::is_same_v<typename I::Parent, IInterface>)
            return nullptr;
        else
            return AsAncestor<typename I::Parent>(AFace, iid);
    }
    std::vector<TGUID> FFaces;
};

// The owner's face of that class, made when first asked for.
template <class TFace, class TOwner>
HRESULT FaceOf(TOwner& AOwner, std::initializer_list<TGUID> AFaces, const TGUID& iid, void** obj) {
    // One face per object, kept for its whole life: a later call uses the stored one and ignores
    // TFace and AFaces. An object's kind must therefore lead to the same face class and list each
    // time.
    if (!AOwner.Face) AOwner.Face = std::make_unique<TFace>(AOwner, AFaces);
    return AOwner.Face->Ask(iid, obj);
}

// A KiCad junction: drawn at KiCad's default size, never locked.
class TJunctionFace : public TSchFace<TSchMark, ISch_JunctionDefault, ISch_Junction> {
public:
    using TSchFace::TSchFace;
    sch::TSize GetState_Size() override { return sch::eSmall; }
    bool GetState_Locked() override { return false; }
};

// A KiCad power symbol as the sheet draws it: a bar over its net's name.
class TPowerFace : public TSchFace<TSchMark, ISch_PowerObjectDefault, ISch_PowerObject> {
public:
    using TSchFace::TSchFace;
    sch::TPowerObjectStyle GetState_Style() override { return sch::ePowerBar; }
    bool GetState_ShowNetName() override { return true; }
};

// A KiCad text of several lines: left-justified from its place in KiCad's stroke font, in the
// sheet's text colour, neither wrapped, framed nor clipped; its box is the text's.
class TTextFrameFace : public TSchFace<TSchMark, ISch_TextFrameDefault, ISch_TextFrame> {
public:
    using TSchFace::TSchFace;
    int32_t GetState_FontId() override { return Owner.GetState_FontId(); }
    TColor GetState_TextColor() override { return Owner.Color; }
    sch::THorizontalAlign GetState_Alignment() override { return sch::eLeftAlign; }
    bool GetState_WordWrap() override { return false; }
    bool GetState_ShowBorder() override { return false; }
    bool GetState_ClipToRect() override { return false; }
    // Bounds runs least X, least Y, greatest X, greatest Y, so this is the corner at the greatest
    // values.
    sch::TLocation GetState_Corner() override { return {Owner.Bounds[2], Owner.Bounds[3]}; }
    sch::TSize GetState_LineWidth() override { return sch::eZeroSize; }
    bool GetState_IsSolid() override { return false; }
    bool GetState_Transparent() override { return true; }
};

// A KiCad bus entry: a thin solid line from its place to its other end, which a save writes
// as the entry's size.
class TBusEntryFace : public TSchFace<TSchMark, ISch_LineDefault, ISch_Line> {
public:
    using TSchFace::TSchFace;
    sch::TLocation GetState_Corner() override { return Owner.End; }
    // Sets the box again along with the end, since a new End alone would leave the bounds where
    // the line used to be.
    void SetState_Corner(const sch::TLocation& ALocation) override {
        NotePlaceChanged(Owner.Sheet, &Owner);
        Owner.End = ALocation;
        Owner.SetBounds(Owner.Location.X, Owner.Location.Y, ALocation.X, ALocation.Y);
    }
    sch::TSize GetState_LineWidth() override { return sch::eSmall; }
    sch::TLineStyle GetState_LineStyle() override { return sch::eLineStyleSolid; }
};

// A KiCad polyline of a sheet: thin, in its stroke's style, with no arrows or other shapes at
// its ends.
class TPolylineFace : public TSchFace<TSchDrawing, ISch_PolylineDefault, ISch_Polyline> {
public:
    using TSchFace::TSchFace;
    sch::TLineStyle GetState_LineStyle() override { return Owner.LineStyle; }
    void SetState_LineStyle(sch::TLineStyle AValue) override { SetLineStyleOf(Owner, AValue); }
    sch::TLineShape GetState_StartLineShape() override { return sch::eLineShapeNone; }
    sch::TLineShape GetState_EndLineShape() override { return sch::eLineShapeNone; }
    sch::TSize GetState_LineShapeSize() override { return sch::eSmall; }
};

} // namespace

// Gives out a face only when both the kind and the interface match; a net label asked for
// ISch_Junction gets the base class's answer. Making the face can throw, and an exception leaving
// a noexcept method would end the program, so it becomes E_FAIL.
HRESULT TSchMark::QueryInterface(const TGUID& iid, void** obj) noexcept {
    try {
        if (ObjectId == sch::eJunction && iid == ISch_Junction::IID)
            return FaceOf<TJunctionFace>(*this, {ISch_Junction::IID}, iid, obj);
        if (ObjectId == sch::ePowerObject && iid == ISch_PowerObject::IID)
            return FaceOf<TPowerFace>(*this, {ISch_PowerObject::IID}, iid, obj);
        if (ObjectId == sch::eTextFrame && (iid == ISch_TextFrame::IID || iid == ISch_Rectangle::IID))
            return FaceOf<TTextFrameFace>(*this, {ISch_TextFrame::IID, ISch_Rectangle::IID}, iid, obj);
        if (ObjectId == sch::eBusEntry && iid == ISch_Line::IID)
            return FaceOf<TBusEntryFace>(*this, {ISch_Line::IID}, iid, obj);
    } catch (...) {
        return E_FAIL;
    }
    return TSchGraphicalT::QueryInterface(iid, obj);
}

// Works as the marks' QueryInterface does, with a face for polylines only; drawings of other kinds
// go straight to the base class.
HRESULT TSchDrawing::QueryInterface(const TGUID& iid, void** obj) noexcept {
    try {
        if (ObjectId == sch::ePolyline && (iid == ISch_Polyline::IID || iid == ISch_BasicPolyline::IID))
            return FaceOf<TPolylineFace>(*this, {ISch_Polyline::IID, ISch_BasicPolyline::IID}, iid, obj);
    } catch (...) {
        return E_FAIL;
    }
    return TSchGraphicalT::QueryInterface(iid, obj);
}

TSchRectangle::TSchRectangle()
    : TSchGraphicalT(sch::eRectangle) {}
TSchRectangle::~TSchRectangle() = default;

TSchDrawing::TSchDrawing(int32_t AKind)
    : TSchGraphicalT(AKind) {}
TSchDrawing::~TSchDrawing() = default;

TSchParameter::TSchParameter(const QString& AName, const QString& AValue)
    : TSchParameterT(AName, AValue, sch::eParameter) {}
TSchParameter::~TSchParameter() = default;

TSchDesignator::TSchDesignator(const QString& AValue)
    : TSchParameterT(QStringLiteral("Designator"), AValue, sch::eDesignator) {}
TSchDesignator::~TSchDesignator() = default;

TSchPin::TSchPin(const QString& ANumber)
    : TSchGraphicalT(sch::ePin, ANumber) {}
TSchPin::~TSchPin() = default;

// The library reference becomes the component's Text, which FullPartDesignator falls back on when
// there is no designator.
TSchComponent::TSchComponent(const QString& ALibReference, int32_t AParts)
    : TSchGraphicalT(sch::eSchComponent, ALibReference)
    , Parts(AParts) {}
TSchComponent::~TSchComponent() = default;

TSchSheetNameText::TSchSheetNameText(const QString& AText)
    : TSchGraphicalT(sch::eSheetName, AText) {}
TSchSheetNameText::~TSchSheetNameText() = default;

TSchSheetFileNameText::TSchSheetFileNameText(const QString& AText)
    : TSchGraphicalT(sch::eSheetFileName, AText) {}
TSchSheetFileNameText::~TSchSheetFileNameText() = default;

// The name is held twice, as the symbol's own Text and in the SheetName object, while the file
// name is held only in SheetFileName.
TSchSheetSymbol::TSchSheetSymbol(const QString& AName, const QString& AFileName)
    : TSchGraphicalT(sch::eSheetSymbol, AName)
    , SheetName(new TSchSheetNameText(AName))
    , SheetFileName(new TSchSheetFileNameText(AFileName)) {}
TSchSheetSymbol::~TSchSheetSymbol() = default;

TSchSheetEntry::TSchSheetEntry(const QString& AName)
    : TSchGraphicalT(sch::eSheetEntry, AName) {}
TSchSheetEntry::~TSchSheetEntry() = default;

// Null when the entry has no owner or its owner is not a sheet symbol; callers must test for it.
InterfacePtr<ISch_SheetSymbol> TSchSheetEntry::GetState_OwnerSchSheetSymbol() {
    InterfacePtr<ISch_SheetSymbol> symbol;
    if (Owner) Supports(InterfacePtr<ISch_BasicContainer>(Owner), symbol);
    return symbol;
}

// Measures along the edge the entry stands on: Y for the left and right sides, X for the other
// two. With the symbol's corner at (100,500), an entry on the left at (100,420) is 80 from the
// top. An entry without a symbol gives 0.
int32_t TSchSheetEntry::GetState_DistanceFromTop() {
    const InterfacePtr<ISch_SheetSymbol> symbol = GetState_OwnerSchSheetSymbol();
    if (!symbol) return 0;
    const sch::TLocation corner = symbol->GetState_Location(); // the top left one
    const sch::TLeftRightSide side = GetState_Side();
    return side == sch::eLeftSide || side == sch::eRightSide ? std::abs(corner.Y - Location.Y)
                                                             : std::abs(Location.X - corner.X);
}

TSchPort::TSchPort(const QString& AName)
    : TSchGraphicalT(sch::ePort, AName) {}
TSchPort::~TSchPort() = default;

TSchConnection::TSchConnection(int32_t AX, int32_t AY)
    : X(AX)
    , Y(AY) {}
TSchConnection::~TSchConnection() = default;

TSchConnections::TSchConnections() = default;
TSchConnections::~TSchConnections() = default;

// Matches exact coordinates only, with no tolerance, and gives null where no connection stands.
InterfacePtr<IConnection> TSchConnections::GetConnectionAt(const sch::TLocation& ALocation) {
    for (const InterfacePtr<TSchConnection>& point : Points)
        if (point->X == ALocation.X && point->Y == ALocation.Y) return InterfacePtr<IConnection>(point.Get());
    return nullptr;
}

// Finds the connection or makes it, so a place asked for through here gets one entry however often
// it is asked for. The reference outlasts growth of Points, because the vector moves pointers and
// not the connections themselves.
TSchConnection& TSchConnections::At(int32_t X, int32_t Y) {
    for (const InterfacePtr<TSchConnection>& point : Points)
        if (point->X == X && point->Y == Y) return *point;
    Points.push_back(InterfacePtr<TSchConnection>(new TSchConnection(X, Y)));
    return *Points.back();
}

bool TSchConnections::RemoveAllConnectionsAt(const sch::TLocation& ALocation) {
    return std::erase_if(Points, [&](const InterfacePtr<TSchConnection>& point) {
               return point->X == ALocation.X && point->Y == ALocation.Y;
           }) > 0;
}

// Removes the connections on the segment, both ends included, and tells whether there were any.
// When L1 equals L2 only a connection at that very point goes.
bool TSchConnections::RemoveAllConnectionsForLine(const sch::TLocation& L1, const sch::TLocation& L2) {
    const auto onLine = [&](const InterfacePtr<TSchConnection>& point) {
        // Widened before subtracting, so that the difference of two far apart coordinates doesn't
        // overflow 32 bits.
        const int64_t dx = int64_t(L2.X) - L1.X, dy = int64_t(L2.Y) - L1.Y;
        const int64_t px = int64_t(point->X) - L1.X, py = int64_t(point->Y) - L1.Y;
        if (px * dy - py * dx != 0) return false;
        return std::min<int64_t>(L1.X, L2.X) <= point->X && point->X <= std::max<int64_t>(L1.X, L2.X) &&
               std::min<int64_t>(L1.Y, L2.Y) <= point->Y && point->Y <= std::max<int64_t>(L1.Y, L2.Y);
    };
    return std::erase_if(Points, onLine) > 0;
}

TSchSheet::TSchSheet(const QString& APath)
    : TSchObjectT(sch::eSheet, APath)
    , Path(APath) {
    // The sheet is its own Sheet, so code that goes through an object's Sheet pointer works on the
    // sheet as well.
    Sheet = this;
}

TSchSheet::~TSchSheet() = default;

// Changed may be empty, as for a sheet that nobody is showing; the call then does nothing.
void TSchSheet::GraphicallyInvalidate() {
    if (Changed) Changed();
}

namespace {

// A fixed list of what was hit. It holds counted references, so the objects stay valid for the
// caller even if they leave the sheet meanwhile.
class TSchHitTest : public TInterfacedObject<ISch_HitTestDefault> {
public:
    explicit TSchHitTest(std::vector<InterfacePtr<ISch_GraphicalObject>> AObjects)
        : FObjects(std::move(AObjects)) {}
    int32_t GetState_HitTestCount() override { return int32_t(FObjects.size()); }
    InterfacePtr<ISch_GraphicalObject> GetState_HitObject(int32_t I) override {
        // Hits are numbered from 0, unlike vertices, which are numbered from 1.
        if (I < 0 || I >= int32_t(FObjects.size()))
            throw Exception(
                QStringLiteral("The hit test has no object %1 (%2 hit)").arg(I).arg(FObjects.size()));
        return FObjects[size_t(I)];
    }

private:
    std::vector<InterfacePtr<ISch_GraphicalObject>> FObjects;
};

// The edges count as inside, so a box of no width or height, such as a straight line's, can still
// be hit. Y grows upwards here, with Bottom the smaller value.
bool BoxHolds(const sch::TCoordRect& ABox, const sch::TLocation& AAt) {
    return ABox.Left <= AAt.X && AAt.X <= ABox.Right && ABox.Bottom <= AAt.Y && AAt.Y <= ABox.Top;
}

} // namespace

// The union of the selected objects' boxes, or a box of zeros when nothing is selected.
sch::TCoordRect TSchSheet::BoundingRectangle_Selected() {
    sch::TCoordRect box{};
    bool any = false;
    for (const InterfacePtr<ISch_BasicContainer>& child : Children) {
        InterfacePtr<ISch_GraphicalObject> drawn;
        if (!Supports(child, drawn) || !drawn->GetState_Selection()) continue;
        const sch::TCoordRect r = drawn->BoundingRectangle();
        // The first box is taken as it is: joined with the starting zeros, a box from (100,100) to
        // (200,200) would stretch back to (0,0).
        box = any ? sch::TCoordRect{std::min(box.Left, r.Left), std::min(box.Bottom, r.Bottom),
                                    std::max(box.Right, r.Right), std::max(box.Top, r.Top)}
                  : r;
        any = true;
    }
    return box;
}

InterfacePtr<ISch_HitTest> TSchSheet::CreateHitTest(sch::THitTestMode, const sch::TLocation& ALocation) {
    std::vector<InterfacePtr<ISch_GraphicalObject>> hit;
    // Walks from the last child to the first, so hit 0 is the object latest in the sheet's order.
    // Children without a graphical interface are passed over.
    for (auto child = Children.rbegin(); child != Children.rend(); ++child) {
        InterfacePtr<ISch_GraphicalObject> drawn;
        if (Supports(*child, drawn) && BoxHolds(drawn->BoundingRectangle(), ALocation)) hit.push_back(drawn);
    }
    return InterfacePtr<ISch_HitTest>(new TSchHitTest(std::move(hit)));
}

// Tells the sheet that a place differs from the file. An object on no sheet has nothing to mark.
void NotePlaceChanged(TSchSheet* Sheet, ISch_BasicContainer* Object) {
    if (!Sheet) return;
    // Once the sheet is marked only the count has to rise, which saves the walk up the owners;
    // from then on changes to added objects are counted too.
    if (Sheet->PlacesChanged) {
        ++Sheet->PlaceChanges;
        return;
    }
    // An object added since the read, or one it holds (a new symbol's pins), is written whole.
    for (ISch_BasicContainer* object = Object;
         object && object != static_cast<ISch_BasicContainer*>(Sheet);) {
        for (const auto& added : Sheet->Added)
            if (added.Get() == object) return;
        const InterfacePtr<ISch_BasicContainer> owner = object->GetState_SchBasicContainer();
        object = owner.Get();
    }
    Sheet->PlacesChanged = true;
    ++Sheet->PlaceChanges;
}

InterfacePtr<ISch_HitTest> TSchSheet::PopupMenuHitTest() {
    // Without a menu there is no place to test, and taking some default point would hit unrelated
    // objects, so the caller gets an error that says what to do first.
    if (!PopupLocation)
        throw Exception(
            QStringLiteral("%1: no context menu was opened on the sheet: right-click it in its view first")
                .arg(QFileInfo(Path).fileName()));
    return CreateHitTest(sch::eHitTest_AllObjects, *PopupLocation);
}

QString TSchSheet::ObjectReferenceZone(const InterfacePtr<ISch_BasicContainer>& AObject) {
    InterfacePtr<ISch_GraphicalObject> drawn;
    if (!Supports(AObject, drawn))
        throw Exception(QStringLiteral("ObjectReferenceZone needs an object of the sheet"));
    // The zone comes from the object's Location, not its box, so a large object counts in the one
    // zone where its location lies.
    return ZoneOf(*this, drawn->GetState_Location());
}

// The nearest grid line at or above the coordinate. On a grid of 10, 25 gives 30, 20 stays 20 and
// -25 gives -20. A grid size below 1 counts as 1, which also keeps the division from dividing by
// zero.
int32_t TSchSheet::GridCoordinateUp(int32_t ACoord) {
    const int64_t grid = std::max(1, GridSize);
    // Integer division drops towards zero, which is upwards for negative numbers, so these are
    // rounded down separately: -25 becomes -((25 + 9) / 10) * 10 = -30.
    const int64_t below = ACoord >= 0 ? ACoord / grid * grid : -((-int64_t(ACoord) + grid - 1) / grid) * grid;
    return int32_t(below == ACoord ? below : below + grid);
}

// A tie goes up: on a grid of 10, 24 gives 20 and 25 gives 30, while -25 gives -20. A coordinate
// already on the grid comes back unchanged.
int32_t TSchSheet::GridCoordinateClosest(int32_t ACoord) {
    const int64_t grid = std::max(1, GridSize);
    const int64_t up = GridCoordinateUp(ACoord), down = up == ACoord ? up : up - grid;
    return int32_t(ACoord - down < up - ACoord ? down : up);
}

namespace {

// Vertex I (from 1) of a wire or polyline set, the one past the last added; its place and box
// follow its first point and all its points.
template <class T>
void SetVertexOf(T& Object, int32_t I, const sch::TLocation& ALocation, const char* AKind) {
    std::vector<sch::TLocation>& vertices = Object.Vertices;
    // One past the end is allowed and appends, so a new line is built by setting vertices 1, 2, 3
    // in turn; a gap is refused. The check stands before NotePlaceChanged, so a refused index
    // doesn't mark the sheet.
    if (I < 1 || I > int32_t(vertices.size()) + 1)
        throw Exception(QStringLiteral("a %1 has no vertex %2 (it has %3, from 1)")
                            .arg(QLatin1String(AKind))
                            .arg(I)
                            .arg(vertices.size()));
    NotePlaceChanged(Object.Sheet, &Object);
    if (I == int32_t(vertices.size()) + 1)
        vertices.push_back(ALocation);
    else
        vertices[size_t(I - 1)] = ALocation;
    if (I == 1) Object.Location = ALocation;
    // The box shrinks to the first vertex before it grows over the others. Growing the old box
    // would never make it smaller: with the far end moved from X 90 to 50, the right edge would
    // stay at 90.
    Object.SetBounds(vertices.front().X, vertices.front().Y, vertices.front().X, vertices.front().Y);
    for (const sch::TLocation& v : vertices)
        Object.SetBounds(std::min(Object.Bounds[0], v.X), std::min(Object.Bounds[1], v.Y),
                         std::max(Object.Bounds[2], v.X), std::max(Object.Bounds[3], v.Y));
}

} // namespace

void TSchWire::SetState_Vertex(int32_t I, const sch::TLocation& ALocation) {
    SetVertexOf(*this, I, ALocation, "wire");
}

void TSchDrawing::SetState_Vertex(int32_t I, const sch::TLocation& ALocation) {
    SetVertexOf(*this, I, ALocation, "line");
}

// Vertices added by a larger count repeat the last one, or Location when there was none, so they
// add no stray line to the origin. A negative count is taken as 0.
void TSchDrawing::SetState_VerticesCount(int32_t ACount) {
    NotePlaceChanged(Sheet, this);
    Vertices.resize(size_t(std::max(0, ACount)), Vertices.empty() ? Location : Vertices.back());
}

// A copy of vertex I put before it (false for no such vertex), as a user splits a segment.
bool TSchDrawing::InsertVertex(int32_t I) {
    // Unlike SetState_Vertex, one past the end is refused, as there is no vertex there to copy.
    if (I < 1 || I > int32_t(Vertices.size())) return false;
    NotePlaceChanged(Sheet, this);
    Vertices.insert(Vertices.begin() + (I - 1), Vertices[size_t(I - 1)]);
    return true;
}

// Vertex I taken away, I left at the vertex that follows (false for no such vertex).
bool TSchDrawing::RemoveVertex(int32_t& I) {
    if (I < 1 || I > int32_t(Vertices.size())) return false;
    NotePlaceChanged(Sheet, this);
    Vertices.erase(Vertices.begin() + (I - 1));
    // Location follows the first vertex, which may be the one just removed. With none left it
    // keeps its old value, where SetState_VerticesCount starts new vertices.
    if (!Vertices.empty()) Location = Vertices.front();
    return true;
}

// Location is left alone, so vertices made later by a count start from the line's old place.
void TSchDrawing::ClearAllVertices() {
    NotePlaceChanged(Sheet, this);
    Vertices.clear();
}

// Counts each object under the menu's point whose kind is in the set, overlapping ones included.
// Raises PopupMenuHitTest's error when no menu was opened.
int32_t TSchSheet::CountContextMenuObjects(sch::TSchObjectSet AObjectSet) {
    const InterfacePtr<ISch_HitTest> hits = PopupMenuHitTest();
    int32_t count = 0;
    for (int32_t i = 0; hits && i < hits->GetState_HitTestCount(); ++i)
        if (const InterfacePtr<ISch_GraphicalObject> object = hits->GetState_HitObject(i);
            object && AObjectSet.Contains(sch::TSchObjectId(object->GetState_ObjectId())))
            ++count;
    return count;
}

// AValue is both the text offered and the place for the answer; the result is whatever the input
// box returns. A field without a name is asked for as "Value:".
bool EditFieldValue(const QString& AName, QString& AValue) {
    return RunInputBox(QStringLiteral("Parameter Properties"),
                       QStringLiteral("%1:").arg(AName.isEmpty() ? QStringLiteral("Value") : AName), AValue);
}

// Compares the text's directions, carried through the symbol's frame, with those the sheet draws:
// first along the text, then the side above it, -1 meaning reversed. For level text in a symbol
// turned by two quarters, the run (1,0) becomes (-1,0) and the top (0,1) becomes (0,-1), giving
// {-1, -1}. An owner that is no component has no frame, hence {1, 1}.
std::pair<int32_t, int32_t> FieldFrameSigns(const ISch_BasicContainer* AOwner, int32_t AOrientation) {
    const auto* component = dynamic_cast<const TSchComponent*>(AOwner);
    if (!component) return {1, 1};
    const TSymbolFrame& frame = component->BodyPins.Frame;
    const bool across = QuarterTurnsOf(AOrientation) % 2 == 1;
    // The way the text runs and the side above it in the symbol's frame (Y up), carried
    // through the symbol's turn and mirrors.
    int32_t runX = across ? 0 : 1, runY = across ? 1 : 0;
    int32_t upX = across ? -1 : 0, upY = across ? 0 : 1;
    frame.Turn(runX, runY);
    frame.Turn(upX, upY);
    // The way the sheet draws it: left to right, or upwards with its top to the left.
    const bool drawnAcross = (QuarterTurnsOf(AOrientation) + frame.QuarterTurns) % 2 == 1;
    const int32_t along = drawnAcross ? runY : runX;
    const int32_t above = drawnAcross ? -upX : upY;
    return {along < 0 ? -1 : 1, above < 0 ? -1 : 1};
}

InterfacePtr<ISch_BasicContainer> TSchWire::Replicate() {
    auto* copy = CopiedTo(new TSchWire(ObjectId));
    copy->Vertices = Vertices;
    return InterfacePtr<ISch_BasicContainer>(copy);
}

InterfacePtr<ISch_BasicContainer> TSchMark::Replicate() {
    // Refused before a copy is made, so a failed call leaves nothing behind.
    if (PowerSymbol)
        throw Exception(QStringLiteral("%1 is a power symbol: it is placed again from its library "
                                       "(PlaceSchComponent), not copied")
                            .arg(Text));
    // A hierarchical label's local name copies as the net label it is.
    auto* copy = CopiedTo(new TSchMark(ObjectId, Text));
    copy->Orientation = Orientation;
    copy->End = End;
    copy->HarnessType = HarnessType;
    return InterfacePtr<ISch_BasicContainer>(copy);
}

InterfacePtr<ISch_BasicContainer> TSchPort::Replicate() {
    auto* copy = CopiedTo(new TSchPort(Text));
    copy->Orientation = Orientation;
    copy->Style = Style;
    copy->IOType = IOType;
    copy->ConnectedEnd = ConnectedEnd;
    copy->CrossRef = CrossRef;
    return InterfacePtr<ISch_BasicContainer>(copy);
}

// Sets the pointer on the object and everything nested in it. The nested ones also enter Live
// here, but the object itself is left to the caller. With a null sheet Live isn't touched; Forget
// must have cleaned it before, while the sheet is still at hand.
void SetSheetOf(ISch_BasicContainer* AObject, TSchSheet* ASheet) {
    VisitSchObject(AObject, [ASheet](auto& Object) {
        Object.Sheet = ASheet;
        for (const auto& child : Object.Children) {
            if (ASheet) ASheet->Live.insert(static_cast<IInterface*>(child.Get()));
            SetSheetOf(child.Get(), ASheet);
        }
    });
}

void TSchSheet::RegisterSchObjectInContainer(const InterfacePtr<ISch_BasicContainer>& AObject) {
    if (!AObject) return;
    // Both refusals come before any list is changed, so an object of another sheet or of an
    // unknown class leaves this sheet's lists as they were.
    const bool known = VisitSchObject(AObject.Get(), [this](auto& Object) {
        if (Object.Sheet && Object.Sheet != this)
            throw Exception(QStringLiteral("the object is on another sheet already"));
        Object.Owner = this;
    });
    if (!known) throw Exception(QStringLiteral("the sheet takes only objects of this editor"));
    // Registering an added object a second time does nothing; otherwise it would stand twice in
    // Children and be written twice.
    if (std::find_if(Added.begin(), Added.end(), [&](const auto& a) { return a.Get() == AObject.Get(); }) !=
        Added.end())
        return;
    Children.push_back(AObject);
    Added.push_back(AObject);
    Live.insert(static_cast<IInterface*>(AObject.Get()));
    SetSheetOf(AObject.Get(), this);
    GraphicallyInvalidate();
}

// Takes an object off the sheet. What happens depends on where it came from: one added since the
// read is simply dropped, as the file doesn't hold it yet, while one of the file's must be
// remembered for the save. An object that isn't a direct child is ignored.
void TSchSheet::UnRegisterSchObjectFromContainer(const InterfacePtr<ISch_BasicContainer>& AObject) {
    const auto added =
        std::find_if(Added.begin(), Added.end(), [&](const auto& a) { return a.Get() == AObject.Get(); });
    const auto child = std::find_if(Children.begin(), Children.end(),
                                    [&](const auto& c) { return c.Get() == AObject.Get(); });
    if (child == Children.end()) return;
    if (added != Added.end()) {
        Added.erase(added);
    } else {
        // The file's item goes at the save; the object is kept till then, so that its tokens
        // (which the sheet's writes move) stay. A hierarchical label's local name goes with it.
        TFileToken node;
        bool implied = false;
        VisitSchObject(AObject.Get(), [&](auto& Object) { node = Object.FileNode; });
        if (auto* mark = dynamic_cast<TSchMark*>(AObject.Get())) implied = mark->Implied;
        if (node.End <= node.Begin && !implied) return; // neither the file's nor added
        // An implied label has no entry in Removed: it is dropped at once, and the save is left
        // nothing to do for it.
        if (!implied) Removed.push_back(AObject);
        // A port's local name is recognised by standing right after it in Children, so the order
        // of the two must be kept wherever children are added or moved.
        if (dynamic_cast<TSchPort*>(AObject.Get()) && child + 1 != Children.end())
            if (auto* label = dynamic_cast<TSchMark*>((child + 1)->Get()); label && label->Implied) {
                Forget(label);
                // Erasing behind the port leaves the iterator to the port itself valid.
                Children.erase(child + 1);
            }
    }
    // Done before SetSheetOf clears the pointers, so that neither Live nor Highlighted still names
    // the object or its children once it is off the sheet.
    Forget(AObject.Get());
    std::erase_if(Children, [&](const auto& c) { return c.Get() == AObject.Get(); });
    SetSheetOf(AObject.Get(), nullptr);
    GraphicallyInvalidate();
}

// Goes down through the children because SetSheetOf entered them in Live one by one; a pointer
// left there could outlive its object.
void TSchSheet::Forget(ISch_BasicContainer* AObject) {
    Live.erase(static_cast<IInterface*>(AObject));
    Highlighted.erase(static_cast<IInterface*>(AObject));
    VisitSchObject(AObject, [&](auto& Object) {
        for (const auto& child : Object.Children)
            Forget(child.Get());
    });
}

void TSchSheet::DeleteAll() {
    LockViewUpdate();
    // Walks a copy, because each call erases from Children and would break an iterator into it.
    // Going backwards, a port's implied label comes up before its port and is dropped by itself.
    for (const InterfacePtr<ISch_BasicContainer>& object : std::vector(Children.rbegin(), Children.rend()))
        UnRegisterSchObjectFromContainer(object);
    UnLockViewUpdate();
}

// Owns its own list of objects, so taking one off the sheet during a walk neither upsets the walk
// nor frees an object still to come.
TSchIterator::TSchIterator(std::vector<InterfacePtr<ISch_BasicContainer>> AObjects, int32_t APart,
                           int32_t AMode)
    : FChildren(std::move(AObjects))
    , FPart(APart)
    , FMode(AMode) {}

TSchIterator::~TSchIterator() = default;

// Collects anew with the filters as they stand at this call; a filter changed later has no effect
// until the walk is started again. Null when nothing passes.
InterfacePtr<ISch_BasicContainer> TSchIterator::FirstSchObject() {
    FObjects.clear();
    Collect(FChildren, 0);
    FIndex = 0;
    return FObjects.empty() ? nullptr : FObjects[0];
}

// An object must pass each filter that is set. Part and display mode bear only on graphical
// objects, while an area filter turns away everything that isn't graphical.
bool TSchIterator::Passes(ISch_BasicContainer* AObject) const {
    const int32_t kind = AObject->GetState_ObjectId();
    // FKinds has one bit per kind, and 0 means no filter. Kind 5 passes when bit 32 is set. The
    // range test comes first because shifting by 64 or more, or by a negative amount, is
    // undefined.
    if (FKinds != 0 && !(kind >= 0 && kind < 64 && (FKinds & (uint64_t(1) << kind)))) return false;
    InterfacePtr<ISch_GraphicalObject> drawn;
    const bool graphical = Supports(AObject, drawn);
    if (FModeFilter && graphical && drawn->GetState_OwnerPartDisplayMode() != 0 &&
        drawn->GetState_OwnerPartDisplayMode() != FMode)
        return false;
    // Part 0 belongs to every part: when walking part 2, objects of parts 0 and 2 pass and those
    // of part 1 don't. The display mode above works the same way.
    if (FPartFilter && graphical && drawn->GetState_OwnerPartId() != 0 &&
        drawn->GetState_OwnerPartId() != FPart)
        return false;
    if (FAreaFilter) {
        if (!graphical) return false;
        InterfacePtr<ISch_Wire> wire;
        // Wires are judged by their vertices, not their box: an L-shaped wire's box covers much
        // ground that the wire never touches. FArea runs left, bottom, right, top, edges included.
        if (Supports(AObject, wire)) {
            for (int32_t i = 1, n = wire->GetState_VerticesCount(); i <= n; ++i) {
                const sch::TLocation v = wire->GetState_Vertex(i);
                if (v.X >= FArea[0] && v.X <= FArea[2] && v.Y >= FArea[1] && v.Y <= FArea[3]) return true;
            }
            return false;
        }
        const sch::TCoordRect box = drawn->BoundingRectangle();
        // The other objects pass when their box overlaps the area or just touches its edge; it
        // needn't lie inside.
        if (box.Right < FArea[0] || box.Left > FArea[2] || box.Top < FArea[1] || box.Bottom > FArea[3])
            return false;
    }
    return true;
}

// Adds the objects that pass, each before its own children. FDepth 2 goes into every object, 1
// only into those that passed, and other values stay on the first level.
void TSchIterator::Collect(const std::vector<InterfacePtr<ISch_BasicContainer>>& AObjects, int Level) {
    for (const InterfacePtr<ISch_BasicContainer>& object : AObjects) {
        const bool passes = Passes(object.Get());
        if (passes) FObjects.push_back(object);
        // Objects nest a few levels at most (a sheet symbol's entries, a component's pins).
        if (Level < 8 && (FDepth == 2 || (FDepth == 1 && passes))) {
            // A walk that passes no pins leaves a placement's pins unmade.
            if (FKinds != 0 && !(FKinds & (uint64_t(1) << sch::ePin)) &&
                object->GetState_ObjectId() == sch::eSchComponent)
                if (auto* component = dynamic_cast<TSchComponent*>(object.Get());
                    component && !component->PinsMade()) {
                    // Walks the children directly, since asking the component for an iterator
                    // would make its pins only for the kind filter to turn them away.
                    Collect(component->Children, Level + 1);
                    continue;
                }
            InterfacePtr<ISch_Iterator> inner = object->SchIterator_Create();
            if (!inner) continue;
            // Holds only while SchIterator_Create gives a TSchIterator for the objects walked
            // here. Just its list is used; the filters remain those of this iterator.
            auto* own = static_cast<TSchIterator*>(inner.Get());
            Collect(own->FChildren, Level + 1);
        }
    }
}

void TSchComponent::RotateBy90(const sch::TLocation& Center, sch::TRotationBy90 A) {
    // The pins are made before anything moves, so they turn with the component's other children;
    // the frame they are placed by changes below.
    MakePins();
    TSchGraphicalT::RotateBy90(Center, A);
    TSymbolFrame& frame = BodyPins.Frame;
    TurnAbout(frame.Anchor, Center, A);
    // The frame turns, then mirrors: a turn after one mirror is the opposite turn before it.
    const bool mirrored = frame.MirrorX != frame.MirrorY;
    frame.QuarterTurns = QuarterTurnsOf(frame.QuarterTurns + (mirrored ? -A : A));
}

// Mirrors left to right about the vertical line through Axis, whose Y plays no part for the frame.
// With the axis at 100 an anchor at 130 goes to 70, and a second mirror brings it back.
void TSchComponent::Mirror(const sch::TLocation& Axis) {
    MakePins();
    TSchGraphicalT::Mirror(Axis);
    TSymbolFrame& frame = BodyPins.Frame;
    frame.Anchor.X = 2 * Axis.X - frame.Anchor.X;
    frame.MirrorY = !frame.MirrorY;
}

// Adds the part's letter for components of several parts: part 2 of U3 is U3B. Single parts and
// numbers outside 1 to 26, which have no letter, give the plain reference.
QString TSchComponent::FullPartDesignator(int32_t APartId) {
    const QString reference = Designator ? Designator->GetState_Text() : Text;
    if (Parts <= 1 || APartId < 1 || APartId > 26) return reference;
    return reference + QChar(u'A' + (APartId - 1));
}

// Null for a pin without an owner or with one that isn't a component, which FullDesignator relies
// on.
InterfacePtr<ISch_Component> TSchPin::OwnerSchComponent() {
    InterfacePtr<ISch_Component> component;
    if (Owner && Supports(InterfacePtr<IInterface>(Owner), component)) return component;
    return nullptr;
}

// Joins the designator and the pin's number, as in U3-7; a pin without a component or designator
// gives its number alone.
QString TSchPin::FullDesignator() {
    const InterfacePtr<ISch_Component> component = OwnerSchComponent();
    const InterfacePtr<ISch_Designator> designator =
        component ? component->GetState_SchDesignator() : nullptr;
    return designator ? designator->GetState_Text() + u'-' + Text : Text;
}

} // namespace sch_editor
