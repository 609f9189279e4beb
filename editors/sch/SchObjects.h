// The schematic editor's object model as the workspace reaches it: a sheet holding wires,
// buses, labels, ports, power objects, junctions, no-ERC marks, texts and drawings,
// components with their pins, designator and parameters, and sheet symbols with their
// entries. Objects answer what the workspace's readers, navigation and change orders ask of
// them; every other operation of the editor's interfaces fails with ENotSupported (the
// generated default bases).
//
// Coordinates are the model's: integers of one mil, Y up, the sheet's lower left corner at
// 0,0 (SchUnits.h converts from the files).
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <optional>
#include <unordered_set>
#include <vector>

#include <QDateTime>
#include <QString>

#include "editors/sch/SchUnits.h"
#include "platform/Exception.h"
#include "rtl/idl/SchServerInterfacesDefaults.h"

namespace sch_editor {

class TSchSheet;
class TSchPinBlock;

// Where a token stands in the sheet's file (bytes [Begin, End)); Begin == End for none.
struct TFileToken {
    uint32_t Begin = 0, End = 0;
};

// What every object of a sheet keeps: its kind, text, owner, children, and the parts of the
// file it was read from (so a change writes back only its own tokens).
// Notes on the object's sheet that a place changed (a move, a turn, a mirror) of an object read
// from its file, which the sheet's save writes back (SchPlaces.h); nothing for an object of no
// sheet or one added since the file was read, whose save writes it whole.
void NotePlaceChanged(TSchSheet* Sheet, ISch_BasicContainer* Object);

// Quarter turns of a rotation, 0 to 3.
inline int32_t QuarterTurnsOf(int32_t A) {
    return ((A % 4) + 4) % 4;
}
// The font manager's id of the stroke font a text of that many quarter turns is drawn in:
// upright (1) or turned a quarter (2).
inline int32_t StrokeFontIdOf(int32_t AQuarterTurns) {
    return QuarterTurnsOf(AQuarterTurns) % 2 == 0 ? 1 : 2;
}
// P turned counter-clockwise (Y up) by quarter turns about Center.
inline void TurnAbout(sch::TLocation& P, const sch::TLocation& Center, int32_t QuarterTurns) {
    for (int32_t q = 0; q < QuarterTurnsOf(QuarterTurns); ++q) {
        const int32_t dx = P.X - Center.X, dy = P.Y - Center.Y;
        P.X = Center.X - dy, P.Y = Center.Y + dx;
    }
}
inline void TurnAllAbout(std::vector<sch::TLocation>& Points, const sch::TLocation& Center,
                         int32_t QuarterTurns) {
    for (sch::TLocation& p : Points)
        TurnAbout(p, Center, QuarterTurns);
}
// The points mirrored left to right about the vertical line through Axis.
inline void MirrorAllAbout(std::vector<sch::TLocation>& Points, const sch::TLocation& Axis) {
    for (sch::TLocation& p : Points)
        p.X = 2 * Axis.X - p.X;
}
// A wire's or line's style set, for the save to write into its stroke.
template <class T> void SetLineStyleOf(T& Object, sch::TLineStyle AValue) {
    if (AValue < sch::eLineStyleSolid || AValue > sch::eLineStyleDotted)
        throw Exception(QStringLiteral("%1 is no line style (0 to 2)").arg(int(AValue)));
    if (AValue == Object.LineStyle) return;
    NotePlaceChanged(Object.Sheet, &Object);
    Object.LineStyle = AValue;
    Object.GraphicallyInvalidate();
}
// Vertex I of a wire's or line's points, numbered from 1.
inline sch::TLocation VertexOf(const std::vector<sch::TLocation>& Points, int32_t I, const char* AKind) {
    if (I < 1 || I > int32_t(Points.size()))
        throw Exception(QStringLiteral("a %1 has no vertex %2 (it has %3, from 1)")
                            .arg(QLatin1String(AKind))
                            .arg(I)
                            .arg(Points.size()));
    return Points[size_t(I - 1)];
}
// A direction in quarter turns (0 right, 1 up, 2 left, 3 down) mirrored left to right.
inline int32_t MirroredDirection(int32_t QuarterTurns) {
    return QuarterTurnsOf(2 - QuarterTurns);
}

// An interface of an object's kind that its class does not derive from, answered for it by a
// part of the object (SchObjects.cpp), which lives and counts its references with it.
class TSchFaceBase {
public:
    virtual ~TSchFaceBase() = default;
    virtual HRESULT Ask(const TGUID& iid, void** obj) noexcept = 0;
};

template <class Base, class... More> class TSchObjectT : public TInterfacedObject<Base, More...> {
public:
    explicit TSchObjectT(int32_t AKind, const QString& AText = QString())
        : ObjectId(AKind)
        , Text(AText) {}
    int32_t GetState_ObjectId() override { return ObjectId; }
    uintptr_t I_ObjectAddress() override {
        return reinterpret_cast<uintptr_t>(static_cast<IInterface*>(static_cast<Base*>(this)));
    }
    QString GetState_Text() override { return Text; }
    void SetState_Text(const QString& Value) override { Text = Value; }
    InterfacePtr<ISch_Document> GetState_OwnerSchDocument() override;
    InterfacePtr<ISch_BasicContainer> GetState_SchBasicContainer() override { return Owner; }
    void AddSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) override {
        Children.push_back(AObject);
    }
    void RemoveSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) override {
        std::erase_if(Children, [&](const auto& c) { return c.Get() == AObject.Get(); });
    }
    InterfacePtr<ISch_Iterator> SchIterator_Create() override;
    void SchIterator_Destroy(InterfacePtr<ISch_Iterator>& AIterator) override { AIterator = nullptr; }
    QString GetState_IdentifierString() override { return Text; }
    QString GetState_DescriptionString() override { return Text; }

    int32_t ObjectId;
    QString Text;
    TSchSheet* Sheet = nullptr;           // the sheet outlives its objects
    ISch_BasicContainer* Owner = nullptr; // so does the owner
    std::vector<InterfacePtr<ISch_BasicContainer>> Children;
    // A component's current part and display mode, which its iterator's filters pass.
    int32_t CurrentPartId = 0;
    int32_t CurrentDisplayMode = 0;
};

// A drawn object: its place, box, colours, selection, and what a compile marks on it.
template <class Base, class... More> class TSchGraphicalT : public TSchObjectT<Base, More...> {
public:
    using TSchObjectT<Base, More...>::TSchObjectT;
    sch::TLocation GetState_Location() override { return Location; }
    void SetState_Location(const sch::TLocation& ALocation) override {
        Location = ALocation;
        NotePlaceChanged(this->Sheet, static_cast<ISch_BasicContainer*>(this));
    }
    QString GetState_LiveHighlightValue() override { return FMarks ? FMarks->LiveValue : QString(); }
    void SetState_LiveHighlightValue(const QString& Value) override {
        if (FMarks || !Value.isEmpty()) Marks().LiveValue = Value;
    }
    int32_t GetState_ErrorKind() override { return FMarks ? FMarks->ErrorKind : 63; }
    void SetState_ErrorKind(int32_t Value) override {
        if (FMarks || Value != 63) Marks().ErrorKind = Value;
    }
    TColor GetState_ErrorColor() override { return FMarks ? FMarks->ErrorColor : 0; }
    void SetState_ErrorColor(TColor Value) override {
        if (FMarks || Value != 0) Marks().ErrorColor = Value;
    }
    bool GetState_DisplayError() override { return FMarks && FMarks->DisplayError; }
    void SetState_DisplayError(bool Value) override {
        if (FMarks || Value) Marks().DisplayError = Value;
    }
    QString GetState_ErrorString() override { return FMarks ? FMarks->ErrorStrings.join(u'\n') : QString(); }
    void SetState_ErrorString(const QString& Value) override { Marks().ErrorStrings = QStringList{Value}; }
    void AddErrorString(const QString& AErrorString, LongBool AtEnd) override {
        if (AtEnd)
            Marks().ErrorStrings.append(AErrorString);
        else
            Marks().ErrorStrings.prepend(AErrorString);
    }
    void ResetErrorFields() override {
        if (!FMarks) return;
        if (FMarks->LiveValue.isEmpty() && FMarks->ErrorColor == 0) return FMarks.reset();
        FMarks->ErrorKind = 63;
        FMarks->DisplayError = false;
        FMarks->ErrorStrings.clear();
    }
    bool GetState_Selection() override { return Selection; }
    void SetState_Selection(bool Value) override { Selection = Value; }
    // A script may keep an object from being drawn (the view leaves it out) or mark it
    // disabled; neither is KiCad's, so neither is written to the file.
    bool GetState_EnableDraw() override { return EnableDraw; }
    void SetState_EnableDraw(bool Value) override {
        if (EnableDraw == Value) return;
        EnableDraw = Value;
        GraphicallyInvalidate();
    }
    bool GetState_Disabled() override { return Disabled; }
    void SetState_Disabled(bool Value) override { Disabled = Value; }
    bool GetState_Dimmed() override { return Dimmed; }
    void SetState_Dimmed(bool Value) override { Dimmed = Value; }
    sch::TCoordRect BoundingRectangle() override {
        sch::TCoordRect r;
        r.Left = Bounds[0], r.Bottom = Bounds[1], r.Right = Bounds[2], r.Top = Bounds[3];
        return r;
    }
    sch::TCoordRect BoundingRectangle_Full() override { return BoundingRectangle(); }
    // Moves the object, its box and everything it holds (a symbol's body, pins and fields).
    void MoveByXY(int32_t X, int32_t Y) override {
        NotePlaceChanged(this->Sheet, static_cast<ISch_BasicContainer*>(this));
        Location.X += X, Location.Y += Y;
        Bounds[0] += X, Bounds[1] += Y, Bounds[2] += X, Bounds[3] += Y;
        for (const auto& child : this->Children) {
            InterfacePtr<ISch_GraphicalObject> drawn;
            if (Supports(child, drawn)) drawn->MoveByXY(X, Y);
        }
    }
    void MoveToXY(int32_t X, int32_t Y) override { MoveByXY(X - Location.X, Y - Location.Y); }
    // Turns the object, its box and everything it holds counter-clockwise about Center.
    void RotateBy90(const sch::TLocation& Center, sch::TRotationBy90 A) override {
        NotePlaceChanged(this->Sheet, static_cast<ISch_BasicContainer*>(this));
        const int32_t turns = QuarterTurnsOf(A);
        TurnAbout(Location, Center, turns);
        sch::TLocation a{Bounds[0], Bounds[1]}, b{Bounds[2], Bounds[3]};
        TurnAbout(a, Center, turns);
        TurnAbout(b, Center, turns);
        SetBounds(a.X, a.Y, b.X, b.Y);
        for (const auto& child : this->Children) {
            InterfacePtr<ISch_GraphicalObject> drawn;
            if (Supports(child, drawn)) drawn->RotateBy90(Center, A);
        }
    }
    // Mirrors the object and what it holds left to right about the vertical line through Axis.
    void Mirror(const sch::TLocation& Axis) override {
        NotePlaceChanged(this->Sheet, static_cast<ISch_BasicContainer*>(this));
        Location.X = 2 * Axis.X - Location.X;
        SetBounds(2 * Axis.X - Bounds[0], Bounds[1], 2 * Axis.X - Bounds[2], Bounds[3]);
        for (const auto& child : this->Children) {
            InterfacePtr<ISch_GraphicalObject> drawn;
            if (Supports(child, drawn)) drawn->Mirror(Axis);
        }
    }
    // The box is kept with every move, so there is no size left to work out again.
    void SetState_xSizeySize() override {}
    int32_t GetState_OwnerPartId() override { return OwnerPartId; }
    void SetState_OwnerPartId(int32_t Value) override { OwnerPartId = Value; }
    uint8_t GetState_OwnerPartDisplayMode() override { return uint8_t(DisplayMode); }
    void SetState_OwnerPartDisplayMode(uint8_t Value) override { DisplayMode = Value; }
    bool GetState_CompilationMasked() override { return Masked; }
    void SetState_CompilationMasked(bool Value) override { Masked = Value; }
    void GraphicallyInvalidate() override;
    TColor GetState_Color() override { return Color; }
    void SetState_Color(TColor Value) override { Color = Value; }
    TColor GetState_AreaColor() override { return AreaColor; }
    void SetState_AreaColor(TColor Value) override { AreaColor = Value; }
    // A copy of the object on no sheet, which a script joins to one; the kinds a sheet's save
    // writes (wires, buses, labels, marks, ports) copy, the rest say how they are made.
    InterfacePtr<ISch_BasicContainer> Replicate() override;
    // Sets the box around the given corners, whichever way round.
    void SetBounds(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
        Bounds[0] = std::min(X1, X2), Bounds[1] = std::min(Y1, Y2);
        Bounds[2] = std::max(X1, X2), Bounds[3] = std::max(Y1, Y2);
    }

    // The copy's own look and place taken from this object (Replicate).
    template <class T> T* CopiedTo(T* Copy) const {
        Copy->Text = this->Text;
        Copy->Location = Location;
        std::copy(std::begin(Bounds), std::end(Bounds), std::begin(Copy->Bounds));
        Copy->Color = Color;
        Copy->AreaColor = AreaColor;
        return Copy;
    }

    sch::TLocation Location;
    int32_t Bounds[4] = {0, 0, 0, 0}; // left, bottom, right, top
    // The object's whole item in the sheet's file, whose place tokens a save rewrites when the
    // object moved; empty for an object not read from the file.
    TFileToken FileNode;
    int32_t OwnerPartId = 0;
    int32_t DisplayMode = 0;
    TColor Color = 0x800000;
    TColor AreaColor = 0xB0FFFF;
    bool Selection = false;
    bool Dimmed = false;
    bool Masked = false;
    bool EnableDraw = true;
    bool Disabled = false;

private:
    // What a compile marks on an object, made when it marks one: most objects (a placed
    // symbol's pins above all) never carry any.
    struct TMarks {
        QString LiveValue;
        int32_t ErrorKind = 63; // none
        TColor ErrorColor = 0;
        bool DisplayError = false;
        QStringList ErrorStrings;
    };
    TMarks& Marks() {
        if (!FMarks) FMarks = std::make_unique<TMarks>();
        return *FMarks;
    }
    std::unique_ptr<TMarks> FMarks;
};

// Wires and buses: their vertices (numbered from 1) and masked segments.
class TSchWire : public TSchGraphicalT<ISch_WireDefault> {
public:
    explicit TSchWire(int32_t AKind);
    ~TSchWire() override;
    int32_t GetState_VerticesCount() override { return int32_t(Vertices.size()); }
    sch::TLocation GetState_Vertex(int32_t I) override { return VertexOf(Vertices, I, "wire"); }
    sch::TSize GetState_LineWidth() override { return sch::eSmall; }
    // As its file's stroke gives it; a save writes a changed one into the stroke.
    sch::TLineStyle GetState_LineStyle() override { return LineStyle; }
    void SetState_LineStyle(sch::TLineStyle AValue) override { SetLineStyleOf(*this, AValue); }
    sch::TLineStyle LineStyle = sch::eLineStyleSolid;
    // A KiCad wire is drawn by hand as a line: not filled, not see-through, not underlined.
    bool GetState_IsSolid() override { return false; }
    bool GetState_Transparent() override { return false; }
    bool GetState_AutoWire() override { return false; }
    bool GetState_EditingEndPoint() override { return false; }
    TColor GetState_UnderlineColor() override { return 0; }
    void SetState_CompilationMaskedSegment(int32_t AIndex, bool AValue) override {
        MaskedSegments[AIndex] = AValue;
    }
    bool GetState_CompilationMaskedSegment(int32_t AIndex) override { return MaskedSegments[AIndex]; }
    void SetState_VerticesCount(int32_t ACount) override {
        NotePlaceChanged(Sheet, this);
        Vertices.resize(size_t(std::max(0, ACount)));
    }
    // Vertices are numbered from 1; setting the one past the last adds it.
    void SetState_Vertex(int32_t I, const sch::TLocation& ALocation) override;
    void MoveByXY(int32_t X, int32_t Y) override {
        TSchGraphicalT::MoveByXY(X, Y);
        for (sch::TLocation& v : Vertices)
            v.X += X, v.Y += Y;
    }
    void RotateBy90(const sch::TLocation& Center, sch::TRotationBy90 A) override {
        TSchGraphicalT::RotateBy90(Center, A);
        TurnAllAbout(Vertices, Center, A);
    }
    void Mirror(const sch::TLocation& Axis) override {
        TSchGraphicalT::Mirror(Axis);
        MirrorAllAbout(Vertices, Axis);
    }
    InterfacePtr<ISch_BasicContainer> Replicate() override;
    std::vector<sch::TLocation> Vertices;
    std::map<int32_t, bool> MaskedSegments;
};

// Net labels, power objects, cross-sheet connectors, junctions, no-ERC marks, bus entries
// and texts: a text at a place.
class TSchMark : public TSchGraphicalT<ISch_LabelDefault, IHarnessTypeHolderDefault> {
public:
    TSchMark(int32_t AKind, const QString& AText);
    ~TSchMark() override;
    QString GetState_DisplayString() override {
        return OverrideDisplayString.isEmpty() ? Text : OverrideDisplayString;
    }
    // What the view shows in place of the text while the program runs (never written).
    QString GetState_OverrideDisplayString() override { return OverrideDisplayString; }
    void SetState_OverrideDisplayString(const QString& Value) override {
        OverrideDisplayString = Value;
        GraphicallyInvalidate();
    }
    QString OverrideDisplayString;
    // Turned about its place; a label's save writes its angle and justification (SchPlaces.h).
    void SetState_Orientation(sch::TRotationBy90 Value) override {
        if (QuarterTurnsOf(Value) == QuarterTurnsOf(Orientation)) return;
        NotePlaceChanged(Sheet, this);
        Orientation = QuarterTurnsOf(Value);
        GraphicallyInvalidate();
    }
    // KiCad draws every text in its one stroke font: the font manager's upright font (1) or
    // its font turned a quarter (2), as the text runs.
    int32_t GetState_FontId() override { return StrokeFontIdOf(Orientation); }
    sch::TRotationBy90 GetState_Orientation() override {
        return sch::TRotationBy90(QuarterTurnsOf(Orientation));
    }
    // A KiCad label stands on its point at its text's start; it is never mirrored, a turn
    // of 180 degrees runs it the other way.
    sch::TTextJustification GetState_Justification() override { return sch::eJustify_BottomLeft; }
    bool GetState_IsMirrored() override { return false; }
    // A label's text is its value as written: KiCad computes nothing in it.
    QString GetState_Formula() override { return Text; }
    QString GetState_CalculatedValueString() override { return Text; }
    // A text registered in a symbol library to be measured spans its text as the library's
    // font writes it; a sheet's mark keeps the box its file gave it.
    sch::TCoordRect BoundingRectangle() override;
    bool FollowsText = false;
    QString GetState_HarnessType() override { return HarnessType; }
    void SetState_HarnessType(const QString& Value) override { HarnessType = Value; }
    bool GetState_HarnessTypeInferred() override { return true; }
    void SetState_HarnessTypeInferred(bool) override {}
    bool GetState_IsHarnessObject() override { return false; }
    void SetState_IsHarnessObject(bool) override {}
    QString HarnessType;
    void MoveByXY(int32_t X, int32_t Y) override {
        TSchGraphicalT::MoveByXY(X, Y);
        End.X += X, End.Y += Y;
    }
    void RotateBy90(const sch::TLocation& Center, sch::TRotationBy90 A) override {
        TSchGraphicalT::RotateBy90(Center, A);
        TurnAbout(End, Center, A);
        Orientation = QuarterTurnsOf(Orientation + A);
    }
    void Mirror(const sch::TLocation& Axis) override {
        TSchGraphicalT::Mirror(Axis);
        End.X = 2 * Axis.X - End.X;
        Orientation = MirroredDirection(Orientation);
    }
    // A copy of a power symbol's object is placed from its library instead.
    InterfacePtr<ISch_BasicContainer> Replicate() override;
    // The interface of its kind besides a label's (a junction's, a power object's, a text
    // frame's, a bus entry's line), answered by a face of the mark (SchObjects.cpp).
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override;
    std::unique_ptr<TSchFaceBase> Face;
    // A label the file does not draw (a hierarchical label's local name).
    bool Implied = false;
    // Where a net label's text stands in the file, for renaming its net, and the text as read,
    // so that only a changed name is written.
    TFileToken TextToken;
    QString FileText;
    // A label's text direction in quarter turns; a bus entry's other end.
    int32_t Orientation = 0;
    sch::TLocation End;
    // A power object read from a power symbol: its pin's point in the symbol's body (mm) and
    // the symbol's mirrors, so that a save places the symbol where the pin now stands.
    struct TPowerSymbol {
        double PinX = 0, PinY = 0;
        bool MirrorX = false, MirrorY = false;
    };
    std::optional<TPowerSymbol> PowerSymbol;
};

// A polyline, rectangle, circle or arc drawn on the sheet or inside a symbol (points in
// order; a circle is its centre and a point on it).
class TSchDrawing : public TSchGraphicalT<ISch_PolygonDefault> {
public:
    explicit TSchDrawing(int32_t AKind);
    ~TSchDrawing() override;
    sch::TLocation GetState_Vertex(int32_t I) override { return VertexOf(Vertices, I, "line"); }
    int32_t GetState_VerticesCount() override { return int32_t(Vertices.size()); }
    // KiCad draws its shapes in the sheet's thin line, filled as the file says, never
    // see-through.
    sch::TSize GetState_LineWidth() override { return sch::eSmall; }
    bool GetState_IsSolid() override { return Filled; }
    bool GetState_Transparent() override { return false; }
    // A sheet's polyline takes any number of points, two or more, which its save writes; the
    // vertices are numbered from 1, setting the one past the last adds it.
    void SetState_Vertex(int32_t I, const sch::TLocation& ALocation) override;
    void SetState_VerticesCount(int32_t ACount) override;
    bool InsertVertex(int32_t I) override;
    bool RemoveVertex(int32_t& I) override;
    void ClearAllVertices() override;
    void MoveByXY(int32_t X, int32_t Y) override {
        TSchGraphicalT::MoveByXY(X, Y);
        for (sch::TLocation& v : Vertices)
            v.X += X, v.Y += Y;
    }
    void RotateBy90(const sch::TLocation& Center, sch::TRotationBy90 A) override {
        TSchGraphicalT::RotateBy90(Center, A);
        TurnAllAbout(Vertices, Center, A);
    }
    void Mirror(const sch::TLocation& Axis) override {
        TSchGraphicalT::Mirror(Axis);
        MirrorAllAbout(Vertices, Axis);
    }
    // A sheet's polyline answers a polyline's interfaces through a face (SchObjects.cpp).
    HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override;
    std::unique_ptr<TSchFaceBase> Face;
    std::vector<sch::TLocation> Vertices;
    bool Filled = false;
    // As its stroke gives it (a symbol's body lines are solid).
    sch::TLineStyle LineStyle = sch::eLineStyleSolid;
    // A circle: its centre and a point on it.
    bool Circle = false;
};

// A rectangle of a symbol's body, from its location to its corner.
class TSchRectangle : public TSchGraphicalT<ISch_RectangleDefault> {
public:
    TSchRectangle();
    ~TSchRectangle() override;
    sch::TLocation GetState_Corner() override { return Corner; }
    void SetState_Corner(const sch::TLocation& ALocation) override {
        Corner = ALocation;
        SetBounds(Location.X, Location.Y, Corner.X, Corner.Y);
    }
    void SetState_Location(const sch::TLocation& ALocation) override {
        Location = ALocation;
        SetBounds(Location.X, Location.Y, Corner.X, Corner.Y);
    }
    bool GetState_IsSolid() override { return Solid; }
    void SetState_IsSolid(bool AValue) override { Solid = AValue; }
    // KiCad draws a symbol's rectangle in the body's thin line, its fill never see-through.
    sch::TSize GetState_LineWidth() override { return sch::eSmall; }
    bool GetState_Transparent() override { return false; }
    void MoveByXY(int32_t X, int32_t Y) override {
        TSchGraphicalT::MoveByXY(X, Y);
        Corner.X += X, Corner.Y += Y;
    }
    void RotateBy90(const sch::TLocation& Center, sch::TRotationBy90 A) override {
        TSchGraphicalT::RotateBy90(Center, A);
        TurnAbout(Corner, Center, A);
    }
    void Mirror(const sch::TLocation& Axis) override {
        TSchGraphicalT::Mirror(Axis);
        Corner.X = 2 * Axis.X - Corner.X;
    }
    sch::TLocation Corner;
    bool Solid = true;
};

// Whether a field of that owner, at that angle, reads the way its own text runs (1) or back
// (-1) as the sheet draws it, and the same of the side above it: its symbol's turn and mirrors
// carry the field's justification as KiCad draws fields (1, 1 for a field of no symbol).
std::pair<int32_t, int32_t> FieldFrameSigns(const ISch_BasicContainer* AOwner, int32_t AOrientation);

// The program's own box for a field's value, as its user edits it; false when cancelled.
bool EditFieldValue(const QString& AName, QString& AValue);

// A field of a component or sheet symbol, and where its value stands in the file (a
// string token, ValueBegin == ValueEnd for none), for writing a changed value back.
template <class Base> class TSchParameterT : public TSchGraphicalT<Base> {
public:
    TSchParameterT(const QString& AName, const QString& AValue, int32_t AKind)
        : TSchGraphicalT<Base>(AKind, AValue)
        , Name(AName)
        , FileValue(AValue) {}
    QString GetState_Name() override { return Name; }
    void SetState_Name(const QString& Value) override { Name = Value; }
    bool GetState_IsHidden() override { return Hidden; }
    void SetState_IsHidden(bool Value) override { Hidden = Value; }
    void SetState_ShowName(bool Value) override { ShowName = Value; }
    bool GetState_ShowName() override { return ShowName; }
    sch::TParameter_ReadOnlyState GetState_ReadOnlyState() override {
        return sch::TParameter_ReadOnlyState(0);
    }
    void SetState_ReadOnlyState(int32_t) override {}
    int32_t GetState_ParamType() override { return 0; }
    void SetState_ParamType(int32_t) override {}
    QString GetState_CalculatedValueString() override { return this->Text; }
    QString GetState_DisplayString() override {
        return OverrideDisplayString.isEmpty() ? this->Text : OverrideDisplayString;
    }
    QString GetState_Formula() override { return this->Text; }
    int32_t GetState_FontId() override { return StrokeFontIdOf(Orientation); }
    sch::TRotationBy90 GetState_Orientation() override {
        return sch::TRotationBy90(QuarterTurnsOf(Orientation));
    }
    // The field's own justification as its file gives it (centred where it gives none).
    sch::TTextJustification GetState_Justification() override {
        return sch::TTextJustification((VJustify + 1) * 3 + HJustify + 1);
    }
    void SetState_Justification(sch::TTextJustification Value) override {
        const int32_t v = int32_t(Value);
        if (v < 0 || v > 8) throw Exception(QStringLiteral("%1 is no text justification (0 to 8)").arg(v));
        SetJustify(v % 3 - 1, v / 3 - 1);
    }
    // Which side of the text its place holds as the sheet draws it (Both: its middle).
    sch::TTextHorzAnchor GetState_TextHorzAnchor() override {
        int32_t along = 0, across = 0;
        DrawnJustification(along, across);
        return along > 0   ? sch::eTextHorzAnchor_Left
               : along < 0 ? sch::eTextHorzAnchor_Right
                           : sch::eTextHorzAnchor_Both;
    }
    sch::TTextVertAnchor GetState_TextVertAnchor() override {
        int32_t along = 0, across = 0;
        DrawnJustification(along, across);
        return across > 0   ? sch::eTextVertAnchor_Bottom
               : across < 0 ? sch::eTextVertAnchor_Top
                            : sch::eTextVertAnchor_Both;
    }
    // The justification that draws the text so (its symbol's turn and mirrors undone).
    void SetState_TextHorzAnchor(sch::TTextHorzAnchor Value) override {
        if (Value == sch::eTextHorzAnchor_None) RaiseNoAnchor();
        const int32_t drawn = Value == sch::eTextHorzAnchor_Left    ? 1
                              : Value == sch::eTextHorzAnchor_Right ? -1
                                                                    : 0;
        SetJustify(-drawn * AlongSign(), VJustify);
    }
    void SetState_TextVertAnchor(sch::TTextVertAnchor Value) override {
        if (Value == sch::eTextVertAnchor_None) RaiseNoAnchor();
        const int32_t drawn = Value == sch::eTextVertAnchor_Bottom ? 1
                              : Value == sch::eTextVertAnchor_Top  ? -1
                                                                   : 0;
        SetJustify(HJustify, -drawn * AcrossSign());
    }
    // The field's value as the user types it in the program's box; a save writes a changed one.
    bool Import_FromUser() override {
        QString value = this->Text;
        if (!EditFieldValue(Name, value)) return false;
        if (value != this->Text) {
            this->Text = value;
            this->GraphicallyInvalidate();
        }
        return true;
    }
    // Turned about its place, as KiCad turns a field (its angle in its symbol's frame).
    void SetState_Orientation(sch::TRotationBy90 Value) override {
        if (QuarterTurnsOf(Value) == Orientation) return;
        NotePlaceChanged(this->Sheet, static_cast<ISch_BasicContainer*>(this));
        Orientation = QuarterTurnsOf(Value);
        this->GraphicallyInvalidate();
    }
    // KiCad 6 sheets have no variants: no field has a variant option.
    InterfacePtr<IVariantOption> GetState_VariantOption() override { return nullptr; }
    bool GetState_IsMirrored() override { return false; }
    QString GetState_UniqueId() override { return QString(); }
    bool GetState_AllowLibrarySynchronize() override { return true; }
    bool GetState_AllowDatabaseSynchronize() override { return true; }
    bool GetState_Autoposition() override { return true; }
    void SetState_Autoposition(bool) override {}
    // A KiCad field is edited as freely as its name, and is neither a rule, a system
    // parameter nor a configurable one.
    bool GetState_NameIsReadOnly() override { return false; }
    bool GetState_ValueIsReadOnly() override { return false; }
    bool GetState_IsRule() override { return false; }
    bool GetState_IsSystemParameter() override { return false; }
    bool GetState_IsConfigurable() override { return false; }
    QString GetState_Description() override { return QString(); }
    // What the view shows in place of the text (a physical designator the compile gave).
    void SetState_OverrideDisplayString(const QString& Value) override { OverrideDisplayString = Value; }
    QString GetState_OverrideDisplayString() override { return OverrideDisplayString; }
    QString Name;
    QString OverrideDisplayString;
    bool Hidden = false;
    bool ShowName = false;
    TFileToken Token;
    // The value as read, so that only a changed value is written.
    QString FileValue;
    // Added to a symbol of the file through the editor's interface: not in the file yet.
    bool Unwritten = false;
    // KiCad's id of a mandatory field (0 Reference, 1 Value, 2 Footprint, 3 Datasheet); -1
    // for the user's fields, whatever their names.
    int32_t FieldId = -1;
    int32_t Orientation = 0;
    // The text's height in mils.
    int32_t TextHeight = 50;
    // KiCad's justification of the field in its own direction: -1 left, 0 centre, 1 right;
    // -1 bottom, 0 centre, 1 top.
    int32_t HJustify = 0, VJustify = 0;
    // How the sheet draws the text from its place: Along +1 runs it on the way it reads from
    // the place, -1 ends it there, 0 centres it; Across +1 stands it above the place, -1
    // below, 0 centred. The field's justification carried through its symbol's turn and
    // mirrors, as KiCad draws fields.
    void DrawnJustification(int32_t& Along, int32_t& Across) const {
        Along = -HJustify * AlongSign();
        Across = -VJustify * AcrossSign();
    }

private:
    // Whether the symbol's frame keeps the field's reading direction (1) or reverses it (-1),
    // and the same of the side above it.
    int32_t AlongSign() const { return FieldFrameSigns(this->Owner, Orientation).first; }
    int32_t AcrossSign() const { return FieldFrameSigns(this->Owner, Orientation).second; }
    void SetJustify(int32_t H, int32_t V) {
        if (H == HJustify && V == VJustify) return;
        NotePlaceChanged(this->Sheet, static_cast<ISch_BasicContainer*>(this));
        HJustify = H, VJustify = V;
        this->GraphicallyInvalidate();
    }
    [[noreturn]] static void RaiseNoAnchor() {
        throw Exception(
            QStringLiteral("KiCad 6 anchors every text at its place: left, right or both (centred); "
                           "top, bottom or both"));
    }
};

class TSchParameter : public TSchParameterT<ISch_ParameterDefault> {
public:
    TSchParameter(const QString& AName, const QString& AValue);
    ~TSchParameter() override;
};

class TSchDesignator : public TSchParameterT<ISch_DesignatorDefault> {
public:
    explicit TSchDesignator(const QString& AValue);
    ~TSchDesignator() override;
    // The name on the board: the sheet's own until annotation gives it another.
    QString GetState_PhysicalDesignator() override {
        return PhysicalDesignator.isEmpty() ? Text : PhysicalDesignator;
    }
    void SetState_PhysicalDesignator(const QString& Value) override { PhysicalDesignator = Value; }
    QString PhysicalDesignator;
};

// How a pin's name and number are drawn, as its symbol (pin_names, pin_numbers) and the pin
// itself say: the name inside the body NameOffset mils from the pin's body end, or above the
// pin where the offset is 0 (the number then below it); either may be left out, and a hidden
// pin is not drawn at all (it still connects). Heights in mils.
struct TSchPinTexts {
    int16_t NameOffset = 20;
    int16_t NameHeight = 50, NumberHeight = 50;
    bool ShowName = true, ShowNumber = true;
    bool Drawn = true;
};

// A pin's graphic style, as KiCad names them (SchLibraryPins.cpp keeps the names).
enum TPinShape : uint8_t {
    ePinLine,
    ePinInverted,
    ePinClock,
    ePinInvertedClock,
    ePinInputLow,
    ePinClockLow,
    ePinOutputLow,
    ePinEdgeClockHigh,
    ePinNonLogic
};

class TSchPin : public TSchGraphicalT<ISch_PinDefault> {
public:
    explicit TSchPin(const QString& ANumber);
    ~TSchPin() override;
    QString GetState_Designator() override { return Text; }
    QString GetState_Name() override { return PinName; }
    TPinElectrical GetState_Electrical() override { return Electrical; }
    QString GetState_HiddenNetName() override { return HiddenNetName; }
    bool GetState_IsHidden() override { return Hidden; }
    sch::TRotationBy90 GetState_Orientation() override { return Orientation; }
    void RotateBy90(const sch::TLocation& Center, sch::TRotationBy90 A) override {
        TSchGraphicalT::RotateBy90(Center, A);
        Orientation = sch::TRotationBy90(QuarterTurnsOf(Orientation + A));
    }
    void Mirror(const sch::TLocation& Axis) override {
        TSchGraphicalT::Mirror(Axis);
        Orientation = sch::TRotationBy90(MirroredDirection(Orientation));
    }
    int32_t GetState_PinLength() override { return PinLength; }
    // KiCad draws the name and the number as the pin's symbol says (pin_names, pin_numbers),
    // and gives a pin no bus width and no description.
    bool GetState_ShowName() override { return Texts.ShowName; }
    bool GetState_ShowDesignator() override { return Texts.ShowNumber; }
    int32_t GetState_Width() override { return 0; }
    QString GetState_Description() override { return QString(); }
    // The symbol the pin belongs to (none for a pin of no symbol), and the pin as a net list
    // names it: the symbol's reference, "-" and the pin's number ("U1-3").
    InterfacePtr<ISch_Component> OwnerSchComponent() override;
    QString FullDesignator() override;
    // KiCad pins carry no formal type, default value or swap pair.
    sch::TStdLogicState GetState_FormalType() override { return sch::eStdLogic_Unitialized; }
    QString GetState_DefaultValue() override { return QString(); }
    QString GetState_SwapIdPair() override { return QString(); }
    QString GetState_SwapIdPart() override { return QString(); }
    // Kept by the pin's symbol (SchLinks.h).
    QString GetState_SwapIdPin() override;
    QString GetState_SwapIdPartPin() override { return QString(); }
    // A library symbol's pin is edited here and written by its library's save; a placed
    // symbol's pins change in its library (SchLibraryPins.h).
    void SetState_Name(const QString& AValue) override;
    void SetState_Designator(const QString& AValue) override;
    void SetState_Electrical(TPinElectrical AValue) override;
    void SetState_PinLength(int32_t AValue) override;
    void SetState_Orientation(sch::TRotationBy90 AValue) override;
    void SetState_IsHidden(bool AValue) override;
    // What a KiCad pin does not hold is refused with the reason.
    void SetState_Description(const QString& AValue) override;
    void SetState_Width(int32_t AValue) override;
    void SetState_DefaultValue(const QString& AValue) override;
    void SetState_FormalType(sch::TStdLogicState AValue) override;
    void SetState_ShowName(bool AValue) override;
    void SetState_ShowDesignator(bool AValue) override;
    void SetState_HiddenNetName(const QString& AValue) override;
    // The IEEE symbols the pin's style stands for; a style KiCad has none for is refused.
    sch::TIeeeSymbol GetState_Symbol_Inner() override;
    sch::TIeeeSymbol GetState_Symbol_Outer() override;
    sch::TIeeeSymbol GetState_Symbol_InnerEdge() override;
    sch::TIeeeSymbol GetState_Symbol_OuterEdge() override;
    void SetState_Symbol_Inner(sch::TIeeeSymbol AValue) override;
    void SetState_Symbol_Outer(sch::TIeeeSymbol AValue) override;
    void SetState_Symbol_InnerEdge(sch::TIeeeSymbol AValue) override;
    void SetState_Symbol_OuterEdge(sch::TIeeeSymbol AValue) override;
    void SetState_SwapIdPart(const QString& AValue) override;
    void SetState_SwapIdPin(const QString& AValue) override;
    void SetState_SwapIdPartPin(const QString& AValue) override;
    void SetState_SwapIdPair(const QString& AValue) override;
    // A pin of a block counts its references in the block's count.
    int32_t _AddRef() noexcept override;
    int32_t _Release() noexcept override;
    // The block the pin was made in with the other pins of its placement (SchPinBlock.h).
    TSchPinBlock* Block = nullptr;
    QString PinName, HiddenNetName;
    TPinElectrical Electrical = eElectricPassive;
    bool Hidden = false;
    sch::TRotationBy90 Orientation = sch::eRotate0;
    int32_t PinLength = 0;
    TPinShape Shape = ePinLine;
    TSchPinTexts Texts;
};

// A library body's pin as the body gives it (millimetres, the body's frame), read once and
// shared by every placement of the body.
struct TSchBodyPin {
    QString Number, Name;
    TPinElectrical Electrical = eElectricPassive;
    bool HiddenPower = false; // a hidden power input, which joins the net of its name
    double X = 0, Y = 0;      // the connection point in the body
    int32_t QuarterTurns = 0; // the direction from the connection point to the body
    int32_t Length = 0;       // mils
    TPinShape Shape = ePinLine;
    // How the pin's texts show, as its symbol and the pin itself say (TSchPinTexts).
    TSchPinTexts Texts;
};

// What one placement of a sheet placed more than once shows in place of the sheet's own, by
// the symbols' uuids: its designators, and for a symbol that is another unit there, the
// number and name of that unit's pin at the place of each of the sheet's unit's pins, by the
// sheet's pin number.
struct TPlacementTexts {
    std::map<QString, QString> References;
    std::map<QString, std::map<QString, std::pair<QString, QString>>> Pins;
    bool empty() const { return References.empty() && Pins.empty(); }
};

// Where a body pin stands once placed: its body end (the model's pin location), its
// connection point and the direction from the body end to that point.
struct TSchPlacedPin {
    sch::TLocation Location, Hot;
    sch::TRotationBy90 Orientation = sch::eRotate0;
};
TSchPlacedPin PlaceBodyPin(const TSchBodyPin& APin, const TSymbolFrame& AFrame);

// The pins of a placement while they are still its library body's: the body's pins, shared
// by every placement, and where this placement puts them.
struct TSchBodyPins {
    std::shared_ptr<const std::vector<TSchBodyPin>> Pins; // none once made
    TSymbolFrame Frame;
    int32_t OwnerPartId = 0;
};

class TSchComponent : public TSchGraphicalT<ISch_ComponentDefault> {
public:
    TSchComponent(const QString& ALibReference, int32_t AParts);
    ~TSchComponent() override;
    int32_t GetState_PartCountNoPart0() override { return Parts; }
    // A KiCad symbol has no other names of its own: a derived symbol is a symbol of its own.
    int32_t GetState_AliasCount() override { return 0; }
    QString GetState_AliasAt(int32_t) override { return QString(); }
    QString GetState_LibReference() override { return Text; }
    // KiCad 6 symbols come from symbol libraries, never integrated ones.
    bool IsIntegratedComponent() override { return false; }
    TComponentKind GetState_ComponentKind() override { return Kind; }
    bool GetState_ShowHiddenPins() override { return false; }
    int32_t GetState_CurrentPartID() override { return CurrentPartId; }
    uint8_t GetState_DisplayMode() override { return uint8_t(CurrentDisplayMode); }
    QString GetState_UniqueId() override { return UniqueId; }
    bool GetState_UseLibraryName() override { return UseLibraryName; }
    bool GetState_UseDBTableName() override { return UseDBTableName; }
    void SetState_UseLibraryName(bool Value) override { UseLibraryName = Value; }
    void SetState_UseDBTableName(bool Value) override { UseDBTableName = Value; }
    TLibIdentifierKind GetState_LibIdentifierKind() override { return eLibIdentifierKind_Any; }
    QString GetState_LibraryIdentifier() override { return LibraryIdentifier; }
    QString GetState_DesignItemId() override { return Text; }
    QString GetState_SymbolReference() override { return Text; }
    QString GetState_DatabaseTableName() override { return QString(); }
    QString GetState_ConfiguratorName() override { return QString(); }
    QString GetState_SourceLibraryName() override { return LibraryIdentifier; }
    QString GetState_ComponentDescription() override { return Description; }
    // The symbol as its body mirrored left to right (IsMirrored), then turned: a turn adds to
    // the orientation whether the symbol is mirrored or not.
    sch::TRotationBy90 GetState_Orientation() override {
        return sch::TRotationBy90(BodyPins.Frame.ShownTurns());
    }
    bool GetState_IsMirrored() override { return BodyPins.Frame.Mirrored(); }
    // Mirrors the symbol left to right about its location when it is not as asked.
    void SetState_IsMirrored(bool AValue) override {
        if (AValue != GetState_IsMirrored()) Mirror(Location);
    }
    // KiCad shows fields without their names, keeps pins where the symbol has them, shows no
    // hidden field, colours pins as the theme does and knows no aliases or databases.
    bool GetState_DisplayFieldNames() override { return false; }
    bool GetState_PinsMoveable() override { return false; }
    bool GetState_ShowHiddenFields() override { return false; }
    bool GetState_OverideColors() override { return false; }
    TColor GetState_PinColor() override { return 0x000084; }
    QString GetState_AliasAsText() override { return QString(); }
    // Its body styles: 2 where the library symbol has a De Morgan body.
    int32_t GetState_DisplayModeCount() override { return DisplayModes; }
    // The file of its library, as the sheet's folder's symbol library table lists it; empty
    // for a library of the global table (LibraryIdentifier names it).
    QString GetState_LibraryPath() override;
    // KiCad 6 keeps no variants and configures no symbols.
    InterfacePtr<IVariantOption> GetState_VariantOption() override { return nullptr; }
    bool GetState_IsUserConfigurable() override { return false; }
    int32_t DisplayModes = 1;
    QString GetState_DatabaseLibraryName() override { return QString(); }
    bool GetState_DesignatorLocked() override { return DesignatorLocked; }
    bool GetState_PartIdLocked() override { return PartIdLocked; }
    void SetState_DesignatorLocked(bool Value) override { DesignatorLocked = Value; }
    void SetState_PartIdLocked(bool Value) override { PartIdLocked = Value; }
    void SetState_UniqueId(const QString& Value) override { UniqueId = Value; }
    // Moving a symbol moves its body, pins and fields.
    void SetState_Location(const sch::TLocation& ALocation) override {
        MoveByXY(ALocation.X - Location.X, ALocation.Y - Location.Y);
    }
    // The symbol shows the part's body and pins: one loaded from its library takes them from
    // there (SchLibrary.h), one read from a sheet from the sheet's lib_symbols.
    void SetState_CurrentPartID(int32_t Value) override;
    // A symbol made for a library (SchLibrarySymbols.h) takes its name and description; one
    // read from a file or placed on a sheet keeps them.
    void SetState_LibReference(const QString& AValue) override;
    void SetState_ComponentDescription(const QString& AValue) override;
    // The linked sub-project and its configuration, written into the file when set (SchLinks.h).
    QString GetState_SheetPartFileName() override;
    QString GetState_TargetFileName() override;
    void SetState_SheetPartFileName(const QString& AValue) override;
    void SetState_TargetFileName(const QString& AValue) override;
    InterfacePtr<ISch_Designator> GetState_SchDesignator() override { return Designator; }
    // A hidden field, written into the file at the sheet's save (SchLinks.h).
    InterfacePtr<ISch_Parameter> AddSchParameter() override;
    // The comment is the value field's copy: it shows the field as it is now, whatever
    // changed it (a change order, a script, the sheet's own edit).
    InterfacePtr<ISch_Parameter> GetState_SchComment() override;
    // A library symbol takes and gives up pins, which its library's save writes; a placed
    // symbol's pins come from its library (SchLibraryPins.h).
    void AddSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) override;
    void RemoveSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) override;
    // A placement's pins are its body's, shared, until anything reaches one of them (an
    // iterator, a move, a change order, a pin swap): then they are made, one object each,
    // and are the placement's own from there on, so an edit of one changes no other
    // placement. Reading and drawing a sheet need not make them.
    void MakePins();
    bool PinsMade() const { return !BodyPins.Pins; }
    // Calls F(body pin, placed pin) for each pin not made yet.
    template <class F> void EachBodyPin(F&& Visit) const {
        if (BodyPins.Pins)
            for (const TSchBodyPin& pin : *BodyPins.Pins)
                Visit(pin, PlaceBodyPin(pin, BodyPins.Frame));
    }
    InterfacePtr<ISch_Iterator> SchIterator_Create() override {
        MakePins();
        return TSchGraphicalT::SchIterator_Create();
    }
    void MoveByXY(int32_t X, int32_t Y) override {
        MakePins();
        TSchGraphicalT::MoveByXY(X, Y);
        BodyPins.Frame.Anchor.X += X, BodyPins.Frame.Anchor.Y += Y;
    }
    // The symbol's frame takes the turn or the mirror after its own, so its pins, body and
    // fields stand where they were turned to, and Orientation and IsMirrored tell it.
    void RotateBy90(const sch::TLocation& Center, sch::TRotationBy90 A) override;
    void Mirror(const sch::TLocation& Axis) override;
    // A symbol of more than one unit; where it stands (a sheet or a symbol library); a unit's
    // designator, the reference with the unit's letter ("U1B") for a symbol of several units.
    bool IsMultiPartComponent() override { return Parts > 1; }
    bool InSheet() override { return Owner && Owner->GetState_ObjectId() == sch::eSheet; }
    bool InLibrary() override { return Owner && Owner->GetState_ObjectId() == sch::eSchLib; }
    QString FullPartDesignator(int32_t APartId) override;
    // Turns the symbol about its location to the orientation given.
    void SetState_Orientation(sch::TRotationBy90 AValue) override {
        RotateBy90(Location, sch::TRotationBy90(QuarterTurnsOf(AValue - GetState_Orientation())));
    }
    TSchBodyPins BodyPins;
    // The body the pins were made from, in the frame of BodyPins: the view draws made pins that
    // still stand as the body places them from the body's shared picture.
    std::shared_ptr<const std::vector<TSchBodyPin>> MadeFrom;
    int32_t Parts;
    TComponentKind Kind = eComponentKind_Standard;
    QString UniqueId, LibraryIdentifier, Description;
    // The root sheet's file and the sheet path of its record of this placement (KiCad 6's
    // symbol_instances, which KiCad reads the reference, unit, value and footprint from): the
    // root alone where the sheet is placed more than once (a record per placement), both empty
    // where the root records none.
    QString InstanceRoot, InstancePath;
    // Children of the component, set by whoever adds them.
    ISch_Designator* Designator = nullptr;
    ISch_Parameter* Comment = nullptr;
    // The field the comment copies (KiCad's "Value", id 1), one of Children; none when the
    // symbol has no such field.
    TSchParameter* ValueField = nullptr;
    // Where a new field goes in the file: past the symbol's last field (empty for none), and
    // where that field starts (whose line's indent the new one takes).
    TFileToken FieldsEnd, LastFieldStart;
    // The number of the symbol's "(unit N)" (empty when the symbol names none) and the unit as
    // the file has it (empty for a symbol not read from one).
    TFileToken UnitToken;
    QString UnitText;
    // The body drawn in the symbol's own frame is in Children, placed already.
    bool DesignatorLocked = false, PartIdLocked = false;
    bool UseLibraryName = true, UseDBTableName = true;
    // A symbol loaded from a library (SchLibrary.h): the library's symbol as the sheet's
    // lib_symbols hold it, named "<library>:<name>"; empty for one read from a sheet.
    QByteArray LibrarySymbol;
    // A symbol of several parts read from a sheet: the sheet's lib_symbols entry it shows.
    QByteArray SheetSymbol;
    // Not yet in the sheet's file: its fields change in the model only, and the sheet's
    // save writes it whole (SchAddedObjects.h).
    bool Pending = false;
    // The fields among the children by their places, so that a field is found without passing
    // the pins (SchLinks.h): kept while the children are as they were when it was made.
    struct TFieldPlaces {
        size_t Count = size_t(-1);
        const void* Data = nullptr;
        std::vector<std::pair<size_t, TSchParameter*>> Fields;
    };
    mutable TFieldPlaces FieldPlaces;
    // The pins' swap ids as read from the text of their field, kept while that text is the same.
    mutable QString SwapIdsText;
    mutable std::map<QString, QString> SwapIdOfPin;
    mutable bool SwapIdsRead = false;
};

class TSchSheetNameText : public TSchGraphicalT<ISch_SheetNameDefault> {
public:
    explicit TSchSheetNameText(const QString& AText);
    ~TSchSheetNameText() override;
};

class TSchSheetFileNameText : public TSchGraphicalT<ISch_SheetFileNameDefault> {
public:
    explicit TSchSheetFileNameText(const QString& AText);
    ~TSchSheetFileNameText() override;
};

// A hierarchical sheet placed on its parent: its name, its child file, its entries.
class TSchSheetSymbol : public TSchGraphicalT<ISch_SheetSymbolDefault> {
public:
    TSchSheetSymbol(const QString& AName, const QString& AFileName);
    ~TSchSheetSymbol() override;
    InterfacePtr<ISch_SheetName> GetState_SchSheetName() override { return SheetName.Get(); }
    InterfacePtr<ISch_SheetFileName> GetState_SchSheetFileName() override { return SheetFileName.Get(); }
    sch::TSheetSymbolType GetState_SymbolType() override { return sch::eSheetSymbolType_Normal; }
    QString GetState_DesignItemId() override { return QString(); }
    QString GetState_SourceLibraryName() override { return QString(); }
    QString GetState_UniqueId() override { return UniqueId; }
    int32_t GetState_XSize() override { return XSize; }
    int32_t GetState_YSize() override { return YSize; }
    // KiCad draws a sheet's border in the default line width, over its fill colour.
    sch::TSize GetState_LineWidth() override { return sch::eSmall; }
    bool GetState_IsSolid() override { return Solid; }
    bool GetState_ShowHiddenFields() override { return false; }
    // A KiCad sheet comes from its file alone, no library.
    TLibIdentifierKind GetState_LibIdentifierKind() override { return eLibIdentifierKind_Any; }
    QString GetState_LibraryIdentifier() override { return QString(); }
    InterfacePtr<TSchSheetNameText> SheetName;
    InterfacePtr<TSchSheetFileNameText> SheetFileName;
    QString UniqueId;
    int32_t XSize = 0, YSize = 0;
    bool Solid = false; // the file gives it a fill colour that is not transparent
};

class TSchSheetEntry : public TSchGraphicalT<ISch_SheetEntryDefault, IHarnessTypeHolderDefault> {
public:
    explicit TSchSheetEntry(const QString& AName);
    ~TSchSheetEntry() override;
    QString GetState_Name() override { return Text; }
    sch::TPortIO GetState_IOType() override { return IOType; }
    QString GetState_HarnessType() override { return QString(); }
    void SetState_HarnessType(const QString&) override {}
    bool GetState_HarnessTypeInferred() override { return true; }
    void SetState_HarnessTypeInferred(bool) override {}
    bool GetState_IsHarnessObject() override { return false; }
    void SetState_IsHarnessObject(bool) override {}
    void SetState_HarnessColor(TColor) override {}
    TColor GetState_HarnessColor() override { return 0; }
    // The edge of its sheet symbol it stands on, from the way the file turns it: a pin
    // turned half round faces left, on the left edge.
    sch::TLeftRightSide GetState_Side() override {
        static const sch::TLeftRightSide sides[] = {sch::eRightSide, sch::eTopSide, sch::eLeftSide,
                                                    sch::eBottomSide};
        return sides[((Orientation % 4) + 4) % 4];
    }
    sch::TPortArrowStyle GetState_Style() override {
        static const sch::TPortArrowStyle styles[] = {sch::ePortRight, sch::ePortTop, sch::ePortLeft,
                                                      sch::ePortBottom};
        return styles[((Orientation % 4) + 4) % 4];
    }
    // An entry on the symbol's top or bottom edge runs up and down.
    bool IsVertical() override { return Orientation % 2 != 0; }
    // Mils from the symbol's top edge (left edge for an entry on the top or bottom).
    int32_t GetState_DistanceFromTop() override;
    InterfacePtr<ISch_SheetSymbol> GetState_OwnerSchSheetSymbol() override;
    TColor GetState_TextColor() override { return 0; }
    QString GetState_OverrideDisplayString() override { return QString(); }
    sch::TPortIO IOType = sch::ePortUnspecified;
    int32_t Orientation = 0;
};

// A port: a hierarchical label of a child sheet, connected to its parent's sheet entry.
class TSchPort : public TSchGraphicalT<ISch_PortDefault, IHarnessTypeHolderDefault> {
public:
    explicit TSchPort(const QString& AName);
    ~TSchPort() override;
    QString GetState_Name() override { return Text; }
    // What the view shows in place of the name while the program runs (never written).
    QString GetState_OverrideDisplayString() override { return OverrideDisplayString; }
    void SetState_OverrideDisplayString(const QString& Value) override { OverrideDisplayString = Value; }
    QString OverrideDisplayString;
    sch::TPortArrowStyle GetState_Style() override { return Style; }
    sch::TPortIO GetState_IOType() override { return IOType; }
    int32_t GetState_Width() override { return 0; }
    void SetState_Name(const QString& Value) override { Text = Value; }
    void SetState_Style(sch::TPortArrowStyle Value) override { Style = Value; }
    void SetState_IOType(sch::TPortIO Value) override { IOType = Value; }
    void SetState_Width(int32_t) override {}
    void SetState_ConnectedEnd(sch::TPortConnectedEnd Value) override { ConnectedEnd = Value; }
    sch::TPortConnectedEnd GetState_ConnectedEnd() override { return ConnectedEnd; }
    QString GetState_CrossRef() override { return CrossRef; }
    void SetState_CrossRef(const QString& Value) override { CrossRef = Value; }
    QString GetState_HarnessType() override { return QString(); }
    void SetState_HarnessType(const QString&) override {}
    bool GetState_HarnessTypeInferred() override { return true; }
    void SetState_HarnessTypeInferred(bool) override {}
    bool GetState_IsHarnessObject() override { return false; }
    void SetState_IsHarnessObject(bool) override {}
    void SetState_HarnessColor(TColor) override {}
    // A label turned a quarter or three runs up and down; its text starts at its place, so
    // it reads away from the wire it names.
    bool IsVertical() override { return Orientation % 2 != 0; }
    sch::THorizontalAlign GetState_Alignment() override {
        return QuarterTurnsOf(Orientation) == 2 ? sch::eRightAlign : sch::eLeftAlign;
    }
    InterfacePtr<ISch_BasicContainer> Replicate() override;
    sch::TPortArrowStyle Style = sch::ePortRight;
    sch::TPortIO IOType = sch::ePortUnspecified;
    sch::TPortConnectedEnd ConnectedEnd = sch::ePortConnectedEnd_None;
    QString CrossRef;
    int32_t Orientation = 0;
};

// A point where the compile found wires meeting.
class TSchConnection : public TInterfacedObject<IConnectionDefault> {
public:
    TSchConnection(int32_t AX, int32_t AY);
    ~TSchConnection() override;
    sch::TLocation GetState_Location() override { return sch::TLocation{X, Y}; }
    void SetState_Location(const sch::TLocation& AValue) override { X = AValue.X, Y = AValue.Y; }
    int32_t GetState_ObjectsCount() override { return Count; }
    void SetState_ObjectsCount(int32_t Value) override { Count = Value; }
    bool GetState_IsManualJunction() override { return Manual; }
    void SetState_IsManualJunction(bool Value) override { Manual = Value; }
    sch::TSize GetState_Size() override { return Size; }
    void SetState_Size(sch::TSize Value) override { Size = Value; }
    int32_t X, Y;
    int32_t Count = 0;
    bool Manual = false;
    sch::TSize Size = sch::eSmall;
};

class TSchConnections : public TInterfacedObject<IConnectionsArrayDefault> {
public:
    TSchConnections();
    ~TSchConnections() override;
    void AddConnection(const sch::TLocation& ALocation) override { At(ALocation.X, ALocation.Y).Count++; }
    void AddConnectionXY(int32_t X, int32_t Y) override { At(X, Y).Count++; }
    void AddConnectionXY_WithSize(int32_t X, int32_t Y, sch::TSize ASize) override {
        TSchConnection& point = At(X, Y);
        point.Count++;
        point.Size = ASize;
    }
    void ResetAllConnections() override { Points.clear(); }
    // Whether any point was at the location (or on the line, its ends included).
    bool RemoveAllConnectionsAt(const sch::TLocation& ALocation) override;
    bool RemoveAllConnectionsForLine(const sch::TLocation& L1, const sch::TLocation& L2) override;
    void GraphicallyInvalidate() override {}
    InterfacePtr<IConnection> GetConnectionAt(const sch::TLocation& ALocation) override;
    int32_t GetState_ConnectionsCount() override { return int32_t(Points.size()); }
    InterfacePtr<IConnection> GetState_Connection(int32_t Index) override {
        return Points.at(size_t(Index)).Get();
    }
    // The point at the location, made when there is none. Points are found by where they
    // stand now (a script may move one), among the few a sheet has.
    TSchConnection& At(int32_t X, int32_t Y);
    std::vector<InterfacePtr<TSchConnection>> Points;
};

// One sheet file, read: its size and objects, and the bytes it was read from.
class TSchSheet : public TSchObjectT<ISch_SheetDefault> {
public:
    explicit TSchSheet(const QString& APath);
    ~TSchSheet() override;
    QString GetState_DocumentName() override { return Text; }
    // The editor has one kind of view, the sheet's: a sheet is never in another (a library's
    // or a panel's), so the workspace's editor-only commands apply to it.
    bool IsInEditorView() override { return true; }
    sch::TUnitSystem GetState_UnitSystem() override { return sch::eImperial; }
    int32_t GetState_Unit() override { return sch::eMil; }
    bool GetState_UseCustomSheet() override { return true; }
    int32_t GetState_CustomX() override { return Width; }
    int32_t GetState_CustomY() override { return Height; }
    int32_t GetState_CustomXZones() override { return 6; }
    int32_t GetState_CustomYZones() override { return 4; }
    sch::TSheetStyle GetState_SheetStyle() override { return sch::eSheetA4; }
    sch::TSheetOrientation GetState_WorkspaceOrientation() override { return sch::eLandscape; }
    bool GetState_SnapGridOn() override { return true; }
    int32_t GetState_SnapGridSize() override { return GridSize; }
    int32_t GetState_InternalTolerance() override { return 0; }
    // The page as KiCad's default page layout draws it: its paper, border, reference zones
    // and title block, 10 mm in from the paper's edge.
    int32_t GetState_SheetSizeX() override { return Width; }
    int32_t GetState_SheetSizeY() override { return Height; }
    int32_t GetState_SheetZonesX() override { return GetState_CustomXZones(); }
    int32_t GetState_SheetZonesY() override { return GetState_CustomYZones(); }
    int32_t GetState_SheetMarginWidth() override { return 394; }
    int32_t GetState_CustomMarginWidth() override { return 394; }
    QString GetState_CustomSheetStyle() override { return PaperName; }
    sch::TSheetDocumentBorderStyle GetState_DocumentBorderStyle() override { return sch::eSheetStandard; }
    bool GetState_BorderOn() override { return true; }
    bool GetState_TitleBlockOn() override { return true; }
    bool GetState_ReferenceZonesOn() override { return true; }
    // KiCad keeps no template in the file: the page layout is the program's.
    bool GetState_ShowTemplateGraphics() override { return false; }
    QString GetState_TemplateFileName() override { return QString(); }
    bool GetState_VisibleGridOn() override { return true; }
    int32_t GetState_VisibleGridSize() override { return GridSize; }
    bool GetState_HotspotGridOn() override { return false; }
    int32_t GetState_HotspotGridSize() override { return GridSize; }
    // Texts are in KiCad's stroke font, the font manager's first.
    int32_t GetState_SystemFont() override { return 1; }
    QString GetState_LoadFormat() override { return QStringLiteral("KiCad 6"); }
    // The sheet drawn as KiCad's default theme draws it: dark red lines on white.
    TColor GetState_Color() override { return 0x000084; }
    TColor GetState_AreaColor() override { return 0xFFFFFF; }
    bool GetState_EnableDraw() override { return true; }
    bool GetState_Disabled() override { return false; }
    bool GetState_Dimmed() override { return false; }
    int32_t GetState_OwnerPartId() override { return 0; }
    uint8_t GetState_OwnerPartDisplayMode() override { return 0; }
    QString GetState_LiveHighlightValue() override { return QString(); }
    TColor GetState_ErrorColor() override { return 0; }
    bool GetState_DisplayError() override { return false; }
    QString GetState_ErrorString() override { return ErrorStrings.join(u'\n'); }
    int32_t GetState_ErrorKind() override { return ErrorKind; }
    void SetState_ErrorKind(int32_t Value) override { ErrorKind = Value; }
    void SetState_ErrorColor(TColor) override {}
    void SetState_DisplayError(bool) override {}
    void AddErrorString(const QString& AErrorString, LongBool) override { ErrorStrings << AErrorString; }
    void ResetErrorFields() override { ErrorStrings.clear(); }
    void SetState_CompilationMasked(bool) override {}
    bool GetState_CompilationMasked() override { return false; }
    bool GetState_Selection() override { return false; }
    sch::TLocation GetState_Location() override { return {}; }
    sch::TCoordRect BoundingRectangle() override {
        sch::TCoordRect r;
        r.Left = 0, r.Bottom = 0, r.Right = Width, r.Top = Height;
        return r;
    }
    sch::TCoordRect Graphical_VirtualRectangle() override { return BoundingRectangle(); }
    // The box around the selected objects; all zero when none is selected.
    sch::TCoordRect BoundingRectangle_Selected() override;
    // The objects whose box holds the location, the last drawn (the topmost) first.
    InterfacePtr<ISch_HitTest> CreateHitTest(sch::THitTestMode ATestMode,
                                             const sch::TLocation& ALocation) override;
    // The objects at the place where the sheet's context menu was last opened (a script run
    // from that menu asks what it was opened on); raises when no menu was opened on it.
    InterfacePtr<ISch_HitTest> PopupMenuHitTest() override;
    // How many objects of those kinds the sheet's last context menu was opened on.
    int32_t CountContextMenuObjects(sch::TSchObjectSet AObjectSet) override;
    // Where the view last opened the context menu, in sheet units.
    std::optional<sch::TLocation> PopupLocation;
    // The zone of the object's place, as the sheet's border names it ("3D").
    QString ObjectReferenceZone(const InterfacePtr<ISch_BasicContainer>& AObject) override;
    // The coordinate on the sheet's grid: the next one up, or the nearest.
    int32_t GridCoordinateUp(int32_t ACoord) override;
    int32_t GridCoordinateClosest(int32_t ACoord) override;
    // Views repaint the sheet once the last lock is undone.
    // The user clicks the place (or two corners) in the sheet's view (SchView.cpp).
    bool ChooseLocationInteractively(sch::TLocation& ALocation, const QString& Prompt) override;
    bool ChooseRectangleInteractively(sch::TCoordRect& ARect, const QString& Prompt1,
                                      const QString& Prompt2) override;
    // The user clicks where the object goes in the sheet's view: it moves there and joins the
    // sheet, whose save writes it; when the user gives up (Escape) it does not join.
    void AddAndPositionSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) override;
    // The symbol of the library (its file, or a library of the sheet's symbol library table),
    // placed as AddAndPositionSchObject places an object; SchObject its handle, nil when the
    // user gave up. Raises when the symbol cannot be loaded (the Messages panel says why).
    void PlaceSchComponent(const QString& ALibraryPath, const QString& ALibRef, void*& SchObject) override;
    // Loads a library's symbol for PlaceSchComponent; set by the editor's server.
    std::function<InterfacePtr<ISch_Component>(const QString& Library, const QString& Name)>
        LoadLibraryComponent;
    void LockViewUpdate() override { ++FViewLocks; }
    void UnLockViewUpdate() override {
        if (FViewLocks > 0 && --FViewLocks == 0) GraphicallyInvalidate();
    }
    void UpdateDisplayForCurrentSheet() override {
        if (FViewLocks == 0) GraphicallyInvalidate();
    }
    void UpdateDocumentProperties() override { UpdateDisplayForCurrentSheet(); }
    InterfacePtr<IConnectionsArray> GetState_WireConnections() override { return WireConnections.Get(); }
    InterfacePtr<IConnectionsArray> GetState_BusConnections() override { return BusConnections.Get(); }
    bool GetState_HarnessDefinitionsChanged() override { return false; }
    void Reset_HarnessDefinitionsChanged() override {}
    void Raise_HarnessDefinitionsChanged() override {}
    void GraphicallyInvalidate() override;
    // An object made by the server's factory or loaded from a library joins the sheet; the
    // sheet's save writes it into the file (SchAddedObjects.h).
    void RegisterSchObjectInContainer(const InterfacePtr<ISch_BasicContainer>& AObject) override;
    void AddSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) override {
        RegisterSchObjectInContainer(AObject);
    }
    // An object added since the read leaves the sheet; one of the file's leaves it too, and the
    // save takes its item out of the file (Removed).
    void UnRegisterSchObjectFromContainer(const InterfacePtr<ISch_BasicContainer>& AObject) override;
    // Every object leaves the sheet, as UnRegisterSchObjectFromContainer has it.
    void DeleteAll() override;
    void FreeAllContainedObjects() override { DeleteAll(); }
    // The object and what it holds answer no handle and are highlighted no longer.
    void Forget(ISch_BasicContainer* AObject);
    void RemoveSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) override {
        UnRegisterSchObjectFromContainer(AObject);
    }
    // Adds AObject as a child of AOwner on this sheet.
    template <class Owner, class T> T* Add(Owner* AOwner, T* AObject) {
        AObject->Owner = AOwner;
        AObject->Sheet = this;
        ISch_BasicContainer* object = AObject;
        AOwner->Children.push_back(InterfacePtr<ISch_BasicContainer>(object));
        Live.insert(static_cast<IInterface*>(object));
        return AObject;
    }
    // Whether the address is that of an object of this sheet (its container interface).
    bool Holds(const void* AHandle) const {
        return AHandle == static_cast<const IInterface*>(static_cast<const ISch_BasicContainer*>(this)) ||
               Live.count(static_cast<IInterface*>(const_cast<void*>(AHandle))) != 0;
    }
    template <class T> T* Add(T* AObject) { return Add(this, AObject); }

    QString Path;
    QByteArray Bytes;
    int32_t Width = 11693, Height = 8268; // A4 landscape
    // The grid the sheet is drawn on (mils), from its top left corner: the coarsest of
    // KiCad's grids that all its wires' ends lie on (KiCad keeps its grid outside the file).
    int32_t GridSize = 50;
    QString PaperName = QStringLiteral("A4");
    // The title block's fields as the file gives them.
    QString Title, Date, Revision, Company;
    QStringList Comments;
    int32_t ErrorKind = 63;
    QStringList ErrorStrings;
    InterfacePtr<TSchConnections> WireConnections{new TSchConnections};
    InterfacePtr<TSchConnections> BusConnections{new TSchConnections};
    int32_t FViewLocks = 0;
    // Called when an object asks to be drawn again (a view repaints).
    std::function<void()> Changed;
    // Every object of the sheet by its container interface's address; its nodes, one per pin of
    // every placement, come from a pool of the sheet's rather than one heap block each.
    std::pmr::unsynchronized_pool_resource LiveNodes;
    std::pmr::unordered_set<IInterface*> Live{&LiveNodes};
    // The objects a navigation highlights (by container address); the rest is drawn dimmed
    // while there are any.
    std::unordered_set<const void*> Highlighted;
    // Whether the objects a navigation does not highlight are drawn faded.
    bool DimOthers = true;
    // The tokens of the fields' values, which a change rewrites, and the empty places where a
    // symbol takes a new field; all shift when one before them changes length.
    std::vector<TFileToken*> Tokens;
    // The objects joined since the file was read, in order, not yet written.
    std::vector<InterfacePtr<ISch_BasicContainer>> Added;
    // The file's objects taken off the sheet since it was read, whose items the save takes out.
    std::vector<InterfacePtr<ISch_BasicContainer>> Removed;
    // Whether places changed since the file was read or last written (NotePlaceChanged), how
    // many changes there were, and whether they differ from the file when last looked at
    // (PlacesDifferFromFile).
    bool PlacesChanged = false;
    uint64_t PlaceChanges = 0, PlacesCheckedAt = uint64_t(-1);
    bool PlacesDiffer = false;
    // The file's time of change and size when it was read (a sheet changed on disk since,
    // with nothing added, is read again).
    QDateTime FileModified;
    qint64 FileSize = -1;
};

// Walks children at the depth asked: the first level only (0), below the objects that pass
// the filters (1), or every level (2, the default), an object before its children.
class TSchIterator : public TInterfacedObject<ISch_IteratorDefault> {
public:
    TSchIterator(std::vector<InterfacePtr<ISch_BasicContainer>> AObjects, int32_t APart, int32_t AMode);
    ~TSchIterator() override;
    void SetState_IterationDepth(int32_t ADepth) override { FDepth = ADepth; }
    void AddFilter_ObjectSet(sch::TSchObjectSet AObjectSet) override { FKinds = AObjectSet.Bits(); }
    void AddFilter_CurrentDisplayModePrimitives() override { FModeFilter = true; }
    void AddFilter_CurrentPartPrimitives() override { FPartFilter = true; }
    void AddFilter_PartPrimitives(int32_t APartId, uint8_t ADisplayMode) override {
        FPart = APartId;
        FMode = ADisplayMode;
        FPartFilter = FModeFilter = true;
    }
    void AddFilter_Area(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override {
        FArea = {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
        FAreaFilter = true;
    }
    void SetState_FilterAll() override { FKinds = 0; }
    void* I_ObjectAddress() override { return static_cast<IInterface*>(static_cast<ISch_Iterator*>(this)); }
    InterfacePtr<ISch_BasicContainer> FirstSchObject() override;
    InterfacePtr<ISch_BasicContainer> NextSchObject() override {
        if (++FIndex < FObjects.size()) return FObjects[FIndex];
        return nullptr;
    }

private:
    bool Passes(ISch_BasicContainer* AObject) const;
    void Collect(const std::vector<InterfacePtr<ISch_BasicContainer>>& AObjects, int Level);
    std::vector<InterfacePtr<ISch_BasicContainer>> FChildren;
    std::vector<InterfacePtr<ISch_BasicContainer>> FObjects;
    int32_t FPart, FMode;
    int32_t FDepth = 2;
    uint64_t FKinds = 0;
    bool FModeFilter = false, FPartFilter = false, FAreaFilter = false;
    std::array<int32_t, 4> FArea{};
    size_t FIndex = 0;
};

// Calls F with the editor's object behind the interface, as its own class; false for an
// object of no class of this editor.
template <class F> bool VisitSchObject(ISch_BasicContainer* AObject, F&& Visit) {
    if (!AObject) return false;
    const auto as = [&](auto* Typed) {
        if (!Typed) return false;
        Visit(*Typed);
        return true;
    };
    return as(dynamic_cast<TSchComponent*>(AObject)) || as(dynamic_cast<TSchPin*>(AObject)) ||
           as(dynamic_cast<TSchDesignator*>(AObject)) || as(dynamic_cast<TSchParameter*>(AObject)) ||
           as(dynamic_cast<TSchDrawing*>(AObject)) || as(dynamic_cast<TSchWire*>(AObject)) ||
           as(dynamic_cast<TSchMark*>(AObject)) || as(dynamic_cast<TSchPort*>(AObject)) ||
           as(dynamic_cast<TSchSheetEntry*>(AObject)) || as(dynamic_cast<TSchSheetSymbol*>(AObject)) ||
           as(dynamic_cast<TSchRectangle*>(AObject));
}

// Sets the sheet of the object and of everything it holds (nil: on no sheet).
void SetSheetOf(ISch_BasicContainer* AObject, TSchSheet* ASheet);

template <class Base, class... More>
InterfacePtr<ISch_Iterator> TSchObjectT<Base, More...>::SchIterator_Create() {
    return InterfacePtr<ISch_Iterator>(new TSchIterator(Children, CurrentPartId, CurrentDisplayMode));
}

template <class Base, class... More>
InterfacePtr<ISch_Document> TSchObjectT<Base, More...>::GetState_OwnerSchDocument() {
    return Sheet ? InterfacePtr<ISch_Document>(static_cast<ISch_Document*>(Sheet)) : nullptr;
}

template <class Base, class... More>
InterfacePtr<ISch_BasicContainer> TSchGraphicalT<Base, More...>::Replicate() {
    throw Exception(
        QStringLiteral("%1 (an object of kind %2) is not copied: a symbol is placed again from its "
                       "library (PlaceSchComponent); wires, buses, labels, marks and ports copy")
            .arg(this->Text)
            .arg(this->ObjectId));
}

template <class Base, class... More> void TSchGraphicalT<Base, More...>::GraphicallyInvalidate() {
    if (this->Sheet) this->Sheet->GraphicallyInvalidate();
}

} // namespace sch_editor
