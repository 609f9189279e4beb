// A schematic library for the in-process "SCH" server of testing/fakes/editors: a server
// whose object factory makes components, rectangles, labels, pins and parameters, a
// library document with its component iterator, a sheet whose iterator finds wires and
// buses by area, and a painter that draws a library component for screenshots. Every
// object records what was set on it; the robot's messages are recorded by the server.
#pragma once

#include <set>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "testing/fakes/editors/FakeEditorServers.h"

namespace fake_editors {

// A label's text box is its text's advance in this font, one pixel to ten mil.
inline QFont FakeSchLabelFont() {
    // Text measured in this font needs a running QGuiApplication, and if the family is not
    // installed Qt substitutes another, which changes every width computed from it.
    QFont font(QStringLiteral("DejaVu Sans"));
    // A pixel size, unlike a point size, does not depend on the screen's resolution, so the
    // measured boxes stay the same from one display to the next.
    font.setPixelSize(10);
    return font;
}
// At ten mil to the pixel one mil is 10000 units. Label measuring uses this scale as it is, while
// PaintLibraryComponent halves it, so changing it alters both the boxes and the picture.
inline constexpr int32_t cFakeSchUnitsPerPixel = 100000;

// Location and Corner are two opposite corners, stored as given with no ordering. Code that needs
// a left, a top or a positive size has to sort them itself, as the painter does.
class TFakeSchLibRectangle : public TFakeGraphicalT<ISch_RectangleStub> {
public:
    TFakeSchLibRectangle() { ObjectId = sch::eRectangle; }
    void SetState_Corner(const sch::TLocation& Value) override { Corner = Value; }
    sch::TLocation GetState_Corner() override { return Corner; }
    sch::TLocation Corner;
};

// A label whose bounding rectangle follows its text while it is registered in a document.
class TFakeSchLibLabel : public TFakeGraphicalT<ISch_LabelStub> {
public:
    TFakeSchLibLabel() { ObjectId = sch::eLabel; }
    // Location is the lower left corner and the box grows right and up. An advance of 24 pixels
    // gives a width of 24 * 100000 = 2400000 units, or 240 mil.
    sch::TCoordRect BoundingRectangle() override {
        sch::TCoordRect r;
        r.Left = r.Right = Location.X;
        r.Bottom = r.Top = Location.Y;
        // An unregistered label gives a box of zero size at its location, so a caller that
        // measures before RegisterSchObjectInContainer, or after the matching unregister, gets no
        // width rather than an error.
        if (!Document) return r;
        const QFontMetrics metrics(FakeSchLabelFont());
        r.Right = Location.X + metrics.horizontalAdvance(Text) * cFakeSchUnitsPerPixel;
        r.Top = Location.Y + metrics.height() * cFakeSchUnitsPerPixel;
        return r;
    }
};

// The setters only store their values. PaintLibraryComponent reads the location, Name,
// Orientation, Length and InnerEdge; the other fields can be checked by a test but do not change
// the picture.
class TFakeSchLibPin : public TFakeGraphicalT<ISch_PinStub> {
public:
    TFakeSchLibPin() { ObjectId = sch::ePin; }
    void SetState_Name(const QString& Value) override { Name = Value; }
    QString GetState_Name() override { return Name; }
    void SetState_Designator(const QString& Value) override { Designator = Value; }
    QString GetState_Designator() override { return Designator; }
    void SetState_Orientation(sch::TRotationBy90 Value) override { Orientation = Value; }
    void SetState_Electrical(TPinElectrical Value) override { Electrical = Value; }
    void SetState_ShowName(bool Value) override { ShowName = Value; }
    void SetState_ShowDesignator(bool Value) override { ShowDesignator = Value; }
    void SetState_PinLength(int32_t Value) override { Length = Value; }
    void SetState_Symbol_InnerEdge(sch::TIeeeSymbol Value) override { InnerEdge = Value; }
    QString Name, Designator;
    sch::TRotationBy90 Orientation = sch::eRotate0;
    TPinElectrical Electrical = eElectricPassive;
    bool ShowName = false, ShowDesignator = true;
    int32_t Length = 0;
    sch::TIeeeSymbol InnerEdge = sch::eNoSymbol;
};

class TFakeSchLibDesignator : public TFakeGraphicalT<ISch_DesignatorStub> {
public:
    TFakeSchLibDesignator() { ObjectId = sch::eDesignator; }
};

// A one-part component that starts with its first part current and a designator of its own, so
// code that asks for the designator finds one before anything has been added.
class TFakeSchLibComponent : public TFakeSchComponent {
public:
    explicit TFakeSchLibComponent(const QString& ALibReference)
        : TFakeSchComponent(ALibReference, 1)
        , DesignatorObject(new TFakeSchLibDesignator) {
        Designator = DesignatorObject.Get();
        CurrentPartId = 1;
    }
    void SetState_LibReference(const QString& Value) override { Text = Value; }
    void SetState_ComponentDescription(const QString& Value) override { Description = Value; }
    // Gives the children in the order they were added, those of classes derived from T included.
    // The pointers are borrowed: they are good only as long as the component keeps those children.
    template <class T> std::vector<T*> ChildrenOfType() const {
        std::vector<T*> found;
        for (const auto& child : Children)
            if (auto* object = dynamic_cast<T*>(child.Get())) found.push_back(object);
        return found;
    }
    InterfacePtr<TFakeSchLibDesignator> DesignatorObject;
};

// The library document: its components in order, the current one, and the objects
// registered in it for the time they are measured.
class TFakeSchLib : public TFakeSchObjectT<ISch_LibStub> {
public:
    explicit TFakeSchLib(const QString& APath, sch::TUnitSystem AUnitSystem = sch::eImperial)
        : TFakeSchObjectT(APath)
        , UnitSystem(AUnitSystem) {
        ObjectId = sch::eSchLib;
        Document = this;
    }
    sch::TUnitSystem GetState_UnitSystem() override { return UnitSystem; }
    int32_t GetState_Unit() override { return UnitSystem == sch::eMetric ? sch::eMM : sch::eMil; }
    QString GetState_DocumentName() override { return Text; }
    // Registering is what lets a label measure itself, so it has to come before BoundingRectangle.
    // The list holds a reference to the object, and the log line carries its kind, as in "register
    // 4" for an object whose id is 4.
    void RegisterSchObjectInContainer(const InterfacePtr<ISch_BasicContainer>& AObject) override {
        Registered.push_back(AObject);
        if (auto* label = dynamic_cast<TFakeSchLibLabel*>(AObject.Get())) label->Document = this;
        Log << QStringLiteral("register %1").arg(AObject->GetState_ObjectId());
    }
    void UnRegisterSchObjectFromContainer(const InterfacePtr<ISch_BasicContainer>& AObject) override {
        // Drops every entry for the object, so one unregister undoes any number of registrations.
        std::erase_if(Registered, [&](const auto& o) { return o.Get() == AObject.Get(); });
        if (auto* label = dynamic_cast<TFakeSchLibLabel*>(AObject.Get())) label->Document = nullptr;
        Log << QStringLiteral("unregister %1").arg(AObject->GetState_ObjectId());
    }
    void AddSchComponent(const InterfacePtr<ISch_Component>& AComponent) override {
        // Duplicates are not filtered: a component added twice is listed and iterated twice. The
        // log keeps the library reference it had at this moment, so the name must be set before
        // adding if the log is to show it.
        Components.push_back(AComponent);
        Log << QStringLiteral("add ") + AComponent->GetState_LibReference();
    }
    void RemoveSchComponent(const InterfacePtr<ISch_Component>& AComponent) override {
        std::erase_if(Components, [&](const auto& c) { return c.Get() == AComponent.Get(); });
        // Without this the library would go on reporting, and keeping alive, a current component
        // that is no longer in its list.
        if (Current.Get() == AComponent.Get()) Current = nullptr;
        Log << QStringLiteral("remove ") + AComponent->GetState_LibReference();
    }
    // Any component is accepted, null or one not in Components included, and the change is not
    // logged.
    void SetState_Current_SchComponent(const InterfacePtr<ISch_Component>& AValue) override {
        Current = AValue;
    }
    InterfacePtr<ISch_Component> GetState_Current_SchComponent() override { return Current; }
    InterfacePtr<ISch_Iterator> SchLibIterator_Create() override {
        // The iterator gets its own list, taken now, so components added or removed during a walk
        // neither disturb it nor show up in it.
        std::vector<InterfacePtr<ISch_BasicContainer>> objects;
        for (const auto& component : Components)
            objects.push_back(
                InterfacePtr<ISch_BasicContainer>(static_cast<ISch_BasicContainer*>(component.Get())));
        auto* iterator = new TFakeSchIterator(std::move(objects), 0);
        // Depth 0 keeps the walk to the components themselves, without going down into their pins
        // and labels.
        iterator->Depth = 0;
        return InterfacePtr<ISch_Iterator>(iterator);
    }
    // Case is ignored, so "lm358" finds "LM358". The first match decides: if it is not a
    // TFakeSchLibComponent the result is null, as it is when nothing matches. The pointer is
    // borrowed from Components.
    TFakeSchLibComponent* Component(const QString& LibReference) const {
        for (const auto& component : Components)
            if (component->GetState_LibReference().compare(LibReference, Qt::CaseInsensitive) == 0)
                return dynamic_cast<TFakeSchLibComponent*>(component.Get());
        return nullptr;
    }
    sch::TUnitSystem UnitSystem;
    std::vector<InterfacePtr<ISch_Component>> Components;
    InterfacePtr<ISch_Component> Current;
    std::vector<InterfacePtr<ISch_BasicContainer>> Registered;
    QStringList Log;
};

// A sheet that answers area queries: a wire or bus end at a point is found by an iterator
// whose area holds the point.
class TFakeSchAreaSheet : public TFakeSchObjectT<ISch_DocumentStub> {
public:
    TFakeSchAreaSheet() {
        ObjectId = sch::eSheet;
        Document = this;
    }
    // Defined after TFakeSchAreaIterator, since creating one needs that class complete.
    InterfacePtr<ISch_Iterator> SchIterator_Create() override;
    // The sheet symbols under the context menu.
    int32_t CountContextMenuObjects(sch::TSchObjectSet AObjectSet) override {
        return AObjectSet.Contains(sch::eSheet) ? ContextMenuSheets : 0;
    }
    // Bare points, not wire objects; the iterator makes a wire object when one of them is hit.
    std::vector<sch::TLocation> WireEnds;
    int32_t ContextMenuSheets = 0;
};

class TFakeSchAreaIterator : public TInterfacedObject<ISch_IteratorStub> {
public:
    explicit TFakeSchAreaIterator(const TFakeSchAreaSheet& ASheet)
        : FSheet(ASheet) {}
    void AddFilter_ObjectSet(sch::TSchObjectSet AObjectSet) override { FKinds = AObjectSet; }
    // The two corners may come in either order: (10, 20) and (0, 0) give 0 to 10 across and 0 to
    // 20 up. A second call replaces the first area instead of adding to it.
    void AddFilter_Area(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override {
        FLeft = std::min(X1, X2), FRight = std::max(X1, X2), FBottom = std::min(Y1, Y2),
        FTop = std::max(Y1, Y2);
        FArea = true;
    }
    InterfacePtr<ISch_BasicContainer> FirstSchObject() override {
        // Both filters have to be set first: without an area, or with a kind set that lacks eWire,
        // the answer is null even if the sheet has wire ends.
        if (!FKinds.Contains(sch::eWire) || !FArea) return nullptr;
        for (const sch::TLocation& end : FSheet.WireEnds)
            if (end.X >= FLeft && end.X <= FRight && end.Y >= FBottom && end.Y <= FTop)
                return InterfacePtr<ISch_BasicContainer>(new TFakeSchGraphical(eFakeSchWire, QString()));
        return nullptr;
    }
    // The search stops at the first hit, so a walk yields one object at most, however many ends
    // the area holds.
    InterfacePtr<ISch_BasicContainer> NextSchObject() override { return nullptr; }

private:
    const TFakeSchAreaSheet& FSheet; // the sheet outlives its iterators
    sch::TSchObjectSet FKinds;
    bool FArea = false;
    int32_t FLeft = 0, FRight = 0, FBottom = 0, FTop = 0;
};

// Inline because the body stands in a header outside its class; otherwise two source files
// including it would define it twice.
inline InterfacePtr<ISch_Iterator> TFakeSchAreaSheet::SchIterator_Create() {
    return InterfacePtr<ISch_Iterator>(new TFakeSchAreaIterator(*this));
}

// The server with a library: the factory makes every kind the symbol generator asks for
// (a kind in Refused gives an object of no such interface); Libraries by path.
class TFakeSchLibServer : public TFakeSchServer {
public:
    InterfacePtr<ISch_BasicContainer> SchObjectFactory(int32_t AObjectId, int32_t ACreationMode) override {
        // Recorded before anything is decided, so refused and unknown kinds appear too. Kind 3
        // with creation mode 1 is written "3 1".
        Created << QStringLiteral("%1 %2").arg(AObjectId).arg(ACreationMode);
        if (Refused.count(AObjectId))
            return InterfacePtr<ISch_BasicContainer>(new TFakeSchGraphical(eFakeSchNetLabel, QString()));
        switch (AObjectId) {
        case sch::eSchComponent:
            // The component starts without a name; the caller gives it one through
            // SetState_LibReference.
            return InterfacePtr<ISch_BasicContainer>(new TFakeSchLibComponent(QString()));
        case sch::eRectangle:
            return InterfacePtr<ISch_BasicContainer>(new TFakeSchLibRectangle);
        case sch::eLabel:
            return InterfacePtr<ISch_BasicContainer>(new TFakeSchLibLabel);
        case sch::ePin:
            return InterfacePtr<ISch_BasicContainer>(new TFakeSchLibPin);
        case sch::eParameter:
            return InterfacePtr<ISch_BasicContainer>(new TFakeSchParameter(QString(), QString()));
        default:
            return nullptr;
        }
    }
    std::set<int32_t> Refused;
};

// The component drawn as the editor would show it, one pixel to five mil, with a margin.
inline QImage PaintLibraryComponent(const TFakeSchLibComponent& Component) {
    // 50000 units to the pixel, so 100 mil, or 1000000 units, is drawn 20 pixels long.
    constexpr int32_t unitsPerPixel = cFakeSchUnitsPerPixel / 2;
    const auto rectangles = Component.ChildrenOfType<TFakeSchLibRectangle>();
    const auto pins = Component.ChildrenOfType<TFakeSchLibPin>();
    const auto labels = Component.ChildrenOfType<TFakeSchLibLabel>();
    // Dividing as double keeps half pixels: 25000 units gives 0.5, where integer division would
    // give 0.
    const auto px = [](int32_t Units) { return double(Units) / unitsPerPixel; };
    QRectF bounds;
    // Y is negated because the sheet's Y grows upwards and the image's downwards. The 0.1 size
    // matters: QRectF::united ignores a null rectangle, so a point of zero size would not widen
    // the box.
    const auto include = [&](double X, double Y) { bounds = bounds.united(QRectF(X, -Y, 0.1, 0.1)); };
    for (auto* r : rectangles)
        include(px(r->Location.X), px(r->Location.Y)), include(px(r->Corner.X), px(r->Corner.Y));
    // One step along the pin, indexed by its orientation: 0 goes right, 1 up, 2 left and 3 down,
    // in sheet directions. Image coordinates need dy negated.
    static const int dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
    for (auto* p : pins)
        include(px(p->Location.X), px(p->Location.Y)),
            include(px(p->Location.X) + dx[p->Orientation] * px(p->Length),
                    px(p->Location.Y) + dy[p->Orientation] * px(p->Length));
    // Only rectangles and pins size the picture, so the margin has to hold the title and any label
    // text that reaches past them. A box 100 pixels wide gives an image 220 wide.
    const double margin = 60;
    QImage image(int(bounds.width() + 2 * margin), int(bounds.height() + 2 * margin), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the box's top left corner to (margin, margin), so everything below can draw in sheet
    // pixels: with a left edge at -20 the shift is 80, and that edge lands at 60.
    painter.translate(margin - bounds.left(), margin - bounds.top());
    QFont font = FakeSchLabelFont();
    // Text is drawn smaller than it was measured: at twice the scale the 10 pixel measuring font
    // would need 20. The gaps around labels in the picture therefore look wider than their
    // bounding rectangles say.
    font.setPixelSize(13);
    painter.setFont(font);
    // Rectangles go first because they are filled; drawn later they would cover the pin names and
    // labels inside them.
    for (auto* r : rectangles) {
        const QRectF rect =
            QRectF(QPointF(px(r->Location.X), -px(r->Location.Y)), QPointF(px(r->Corner.X), -px(r->Corner.Y)))
                .normalized();
        // Colours hold red in the lowest byte, so 0xFF0000 is blue. Zero counts as not set and
        // gives the pale yellow body, which means a black fill cannot be asked for.
        painter.setBrush(r->AreaColor ? QColor(int(r->AreaColor & 0xFF), int((r->AreaColor >> 8) & 0xFF),
                                               int((r->AreaColor >> 16) & 0xFF))
                                      : QColor(255, 255, 176));
        painter.setPen(QPen(QColor(128, 0, 0), 1));
        painter.drawRect(rect);
    }
    for (auto* p : pins) {
        const QPointF from(px(p->Location.X), -px(p->Location.Y));
        const QPointF to =
            from + QPointF(dx[p->Orientation] * px(p->Length), -dy[p->Orientation] * px(p->Length));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(from, to);
        // The name inside the body, beside the pin's inner end.
        QString name = p->Name;
        // Any backslash in the name marks it active low: "R\S\T\" is written as RST with one bar
        // over the whole name, not letter by letter.
        const bool activeLow = name.contains(u'\\');
        name.remove(u'\\');
        const QFontMetrics metrics(painter.font());
        const double w = metrics.horizontalAdvance(name), h = metrics.ascent() / 2.0;
        painter.save();
        // With the pin's location as origin, the name, its bar and the clock mark can share one
        // set of offsets for all four orientations.
        painter.translate(from);
        // Vertical pins have their names read upwards; after this turn the local x axis points up
        // the image.
        if (p->Orientation == sch::eRotate90 || p->Orientation == sch::eRotate270) painter.rotate(-90);
        // For these two the pin runs along positive local x, so the body lies on the negative side
        // and the name must end 4 pixels short of the origin. For the other two it starts 4 pixels
        // past it.
        const bool outward = p->Orientation == sch::eRotate0 || p->Orientation == sch::eRotate90;
        const QPointF at(outward ? -w - 4 : 4, h);
        painter.drawText(at, name);
        if (activeLow) painter.drawLine(at + QPointF(0, -2 * h - 1), at + QPointF(w, -2 * h - 1));
        if (p->InnerEdge == sch::eClock) {
            // The tip of the clock triangle points into the body, on the same side as the name.
            const double s = outward ? -1 : 1;
            painter.drawPolyline(QPolygonF{QPointF(0, -4), QPointF(s * 6, 0), QPointF(0, 4)});
        }
        // Undoes the shift and turn, which would otherwise add up from pin to pin.
        painter.restore();
    }
    for (auto* l : labels) {
        painter.setPen(
            l->Color ? QColor(int(l->Color & 0xFF), int((l->Color >> 8) & 0xFF), int((l->Color >> 16) & 0xFF))
                     : QColor(0, 0, 128));
        painter.drawText(QPointF(px(l->Location.X), -px(l->Location.Y)), l->Text);
    }
    painter.setPen(Qt::black);
    painter.drawText(QPointF(bounds.left(), bounds.top() - 20), Component.Text);
    return image;
}

} // namespace fake_editors
