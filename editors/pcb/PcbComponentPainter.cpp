/*
 * Draws one PCB component, its tracks, pads and name, into a widget or an image, and supplies
 * free-standing objects from which a component can be put together without a board. ShapeOf
 * reduces a hand-built component, a loaded copy or a component of an open board to one plain
 * shape, and Paint fits that shape into the target. The view hands component and variant option to
 * its form, which repaints and records where the drawn pads landed. Clicks are matched against
 * those records, so picking follows the last repaint. Marks changed from outside go through
 * ChangePadMarks, which also refreshes the form's properties.
 */
#include "editors/pcb/PcbComponentPainter.h"

#include <algorithm>
#include <vector>

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QSet>
#include <QWidget>

#include "editors/pcb/PcbBoard.h"
#include "editors/pcb/PcbView.h"
#include "platform/Exception.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "rtl/plugin/server/RT_PickedPins.h"

namespace pcb_editor {

namespace {

// What the free objects share: their layer, as the caller sets it.
template <class I> class TFreeT : public TInterfacedObject<I> {
public:
    TV6_Layer GetState_Layer() override { return Layer; }
    void SetState_Layer(TV6_Layer Value) override { Layer = Value; }
    TV6_Layer Layer = eV6_TopLayer;
};

// A plain holder of values with no link to its component. ShapeOf reads the end points as offsets
// from the component's location.
class TFreeTrack : public TFreeT<IPCB_TrackDefault> {
public:
    TObjectId GetState_ObjectID() override { return eTrackObject; }
    int32_t GetState_X1() override { return X1; }
    int32_t GetState_Y1() override { return Y1; }
    int32_t GetState_X2() override { return X2; }
    int32_t GetState_Y2() override { return Y2; }
    int32_t GetState_Width() override { return Width; }
    void SetState_X1(int32_t Value) override { X1 = Value; }
    void SetState_Y1(int32_t Value) override { Y1 = Value; }
    void SetState_X2(int32_t Value) override { X2 = Value; }
    void SetState_Y2(int32_t Value) override { Y2 = Value; }
    void SetState_Width(int32_t Value) override { Width = Value; }
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Width = 0;
};

class TFreePad : public TFreeT<IPCB_PadDefault> {
public:
    TObjectId GetState_ObjectID() override { return ePadObject; }
    int32_t GetState_XLocation() override { return X; }
    int32_t GetState_YLocation() override { return Y; }
    void SetState_XLocation(int32_t Value) override { X = Value; }
    void SetState_YLocation(int32_t Value) override { Y = Value; }
    TShape GetState_TopShape() override { return Shape; }
    void SetState_TopShape(TShape Value) override { Shape = Value; }
    int32_t GetState_TopXSize() override { return SizeX; }
    int32_t GetState_TopYSize() override { return SizeY; }
    void SetState_TopXSize(int32_t Value) override { SizeX = Value; }
    void SetState_TopYSize(int32_t Value) override { SizeY = Value; }
    int32_t GetState_HoleSize() override { return Hole; }
    void SetState_HoleSize(int32_t Value) override { Hole = Value; }
    TExtendedHoleType GetState_HoleType() override { return HoleType; }
    void SetState_HoleType(TExtendedHoleType Value) override { HoleType = Value; }
    // The number and turn a library footprint takes the pad with.
    QString GetState_Name() override { return Name; }
    void SetState_Name(const QString& Value) override { Name = Value; }
    double GetState_Rotation() override { return Rotation; }
    void SetState_Rotation(double Value) override { Rotation = Value; }
    QString Name;
    double Rotation = 0;
    int32_t X = 0, Y = 0, SizeX = 0, SizeY = 0, Hole = 0;
    // ShapeOf treats every shape except eRectangular as round, so a pad whose shape was never set
    // is drawn as an ellipse.
    TShape Shape = eRounded;
    TExtendedHoleType HoleType = eRoundHole;
};

class TFreeText : public TFreeT<IPCB_TextDefault> {
public:
    TObjectId GetState_ObjectID() override { return eTextObject; }
    QString GetState_Text() override { return Text; }
    void SetState_Text(const QString& Value) override { Text = Value; }
    void SetState_Size(int32_t Value) override { Size = Value; }
    // Sets an absolute position; calling it twice with the same values leaves the text where the
    // first call put it.
    void MoveToXY(int32_t AX, int32_t AY) override { X = AX, Y = AY; }
    QString Text;
    int32_t X = 0, Y = 0;
    // Read directly by ShapeOf as the height of the name. 600000 units for 60 mil makes 10000
    // units to the mil.
    int32_t Size = 600000; // 60 mil
};

// Lives in one of two states. Before a load it answers from its own X, Y, Name and Children; after
// a successful LoadFromLibrary the getters and the turning and moving calls go to the loaded copy.
// FreePrimitives brings it back to the first state.
class TFreeComponent : public TFreeT<IPCB_ComponentDefault> {
public:
    TObjectId GetState_ObjectID() override { return eComponentObject; }
    InterfacePtr<IPCB_Text> GetState_Name() override {
        return Loaded.Component ? Loaded.Component->GetState_Name() : InterfacePtr<IPCB_Text>(Name.Get());
    }
    int32_t GetState_XLocation() override {
        return Loaded.Component ? Loaded.Component->GetState_XLocation() : X;
    }
    int32_t GetState_YLocation() override {
        return Loaded.Component ? Loaded.Component->GetState_YLocation() : Y;
    }
    bool LoadFromLibrary(char* AParams) override {
        // The earlier copy is replaced before the outcome is known, so a failed load leaves the
        // component with no footprint rather than with the old one. Without a loader the load
        // simply fails.
        Loaded = Loader ? Loader(QString::fromUtf8(AParams)) : TLoadedFootprint{};
        // A result without a component is reset as a whole, so Loaded is either usable or entirely
        // default and a test of Loaded.Component is enough everywhere else.
        if (!Loaded.Component) Loaded = TLoadedFootprint{};
        return static_cast<bool>(Loaded.Component);
    }
    // What the loaded copy answers once there is one.
    TV6_Layer GetState_Layer() override {
        return Loaded.Component ? Loaded.Component->GetState_Layer() : Layer;
    }
    double GetState_Rotation() override {
        return Loaded.Component ? Loaded.Component->GetState_Rotation() : 0;
    }
    void SetState_Board(const InterfacePtr<IPCB_Board>&) override {}
    // This and the other calls that go through Copy() throw until a footprint has been loaded,
    // unlike the getters above, which fall back to the component's own values.
    void FlipComponent() override { Copy().FlipComponent(); }
    void RotateBy(double Angle) override { Copy().RotateBy(Angle); }
    void RotateAroundXY(int32_t AX, int32_t AY, double Angle) override {
        Copy().RotateAroundXY(AX, AY, Angle);
    }
    void MoveByXY(int32_t AX, int32_t AY) override { Copy().MoveByXY(AX, AY); }
    bool SetState_XSizeYSize() override { return true; }
    InterfacePtr<IInterface> GroupIterator_Create() override { return Copy().GroupIterator_Create(); }
    // Iterators are reference counted through their interface pointer, so giving up the caller's
    // reference is all that is done here.
    void GroupIterator_Destroy(InterfacePtr<IInterface>& AIterator) override { AIterator = nullptr; }
    QString GetState_FootprintDescription() override { return Copy().GetState_FootprintDescription(); }
    QString GetState_Pattern() override { return Copy().GetState_Pattern(); }
    int32_t GetState_Height() override { return Copy().GetState_Height(); }
    QString GetState_DescriptorString() override { return Copy().GetState_DescriptorString(); }
    // The loaded copy goes with its members.
    void FreePrimitives() override {
        // X, Y, Name and Loader are kept, so the component can be filled by hand or loaded again
        // afterwards.
        Loaded = TLoadedFootprint{};
        Children.clear();
    }
    TFootprintLoader Loader;
    TLoadedFootprint Loaded;
    // The one guarded way to the loaded copy: it turns a call made too early into an exception
    // instead of a null dereference.
    IPCB_Component& Copy() {
        if (!Loaded.Component) throw Exception(QStringLiteral("the component has loaded no footprint"));
        return *Loaded.Component;
    }
    void SetState_XLocation(int32_t Value) override { X = Value; }
    void SetState_YLocation(int32_t Value) override { Y = Value; }
    // Null objects are dropped here, so the loop in ShapeOf meets only real children. The order of
    // adding is kept and becomes the drawing order within tracks and within pads.
    void AddPCBObject(const InterfacePtr<IPCB_Primitive>& PCBObject) override {
        if (PCBObject) Children.push_back(PCBObject);
    }
    // Created together with the component, which lets ShapeOf read the name without a null check.
    InterfacePtr<TFreeText> Name{new TFreeText};
    std::vector<InterfacePtr<IPCB_Primitive>> Children;
    int32_t X = 0, Y = 0;
};

// The component as the painter draws it, in board units.
struct TShapeOfComponent {
    struct TLine {
        QPointF A, B;
        double Width;
    };
    struct TPadShape {
        QPointF Centre;
        QSizeF Size;
        // A diameter; Paint halves it to get the radius. Zero means that no hole is drawn.
        double Hole;
        bool Round;
        QString Number;
    };
    std::vector<TLine> Lines;
    std::vector<TPadShape> Pads;
    // The left end of the text's baseline, from which the name rises by NameHeight.
    QPointF NameAt;
    QString Name;
    // Stays in force when a board component has no name text, or one whose Width is not positive.
    double NameHeight = 600000;
};

// Copies everything into values, so the result holds no pointer into the component or the board. A
// null, unknown or non-component object gives an empty shape, which Paint shows as bare
// background.
TShapeOfComponent ShapeOf(IPCB_Component* AComponent) {
    TShapeOfComponent shape;
    auto* free = dynamic_cast<TFreeComponent*>(AComponent);
    // A loaded copy takes the place of its wrapper. Clearing free sends it down the board path
    // below, since the copy is looked up by handle like any other board component.
    if (free && free->Loaded.Component) AComponent = free->Loaded.Component.Get(), free = nullptr;
    if (free) {
        // Children hold offsets from the component: with the component at X = 1000000, a pad at X
        // = 250000 lands at 1250000. The board path below adds nothing, as its coordinates are
        // taken as they are.
        const QPointF at(free->X, free->Y);
        // Tracks are the board's own objects, made on no board of a file.
        for (const auto& child : free->Children)
            if (InterfacePtr<IPCB_Track> track; Supports(child, track))
                shape.Lines.push_back({at + QPointF(track->GetState_X1(), track->GetState_Y1()),
                                       at + QPointF(track->GetState_X2(), track->GetState_Y2()),
                                       double(track->GetState_Width())});
            else if (auto* pad = dynamic_cast<TFreePad*>(child.Get()))
                shape.Pads.push_back({at + QPointF(pad->X, pad->Y), QSizeF(pad->SizeX, pad->SizeY),
                                      double(pad->Hole), pad->Shape != eRectangular, pad->Name});
        shape.Name = free->Name->Text;
        shape.NameAt = QPointF(free->Name->X, free->Name->Y);
        shape.NameHeight = free->Name->Size;
        return shape;
    }
    // A component of an open board, by the handle its interface carries.
    const TPcbObject* object = nullptr;
    // The handle comes from an interface that may belong to something else, so a failed lookup is
    // an expected outcome and must not escape into a paint event.
    try {
        if (AComponent)
            object =
                TPcbBoard::Object(TPcbHandle(reinterpret_cast<uintptr_t>(AComponent->I_ObjectAddress())));
    } catch (const Exception&) {
        object = nullptr; // not one of this editor's
    }
    if (!object || object->Kind != eComponentObject) return shape;
    for (const TPcbObject* drawing : object->Drawings)
        if (drawing->Kind == eTrackObject)
            shape.Lines.push_back(
                {QPointF(drawing->X, drawing->Y), QPointF(drawing->X2, drawing->Y2), double(drawing->Width)});
    for (const TPcbObject* pad : object->Pads)
        shape.Pads.push_back({QPointF(pad->X, pad->Y), QSizeF(pad->SizeX, pad->SizeY), double(pad->Drill),
                              pad->Shape != eRectangular, pad->Name});
    shape.Name = object->Name;
    if (object->NameText) {
        shape.NameAt = QPointF(object->NameText->X, object->NameText->Y);
        // For a text object the Width field is used as the height of the lettering.
        if (object->NameText->Width > 0) shape.NameHeight = object->NameText->Width;
    } else {
        shape.NameAt = QPointF(object->X, object->Y);
    }
    return shape;
}

// The lowest byte is red and the third is blue: 0xFF8000 gives red 0, green 128 and blue 255. Bits
// above the third byte are ignored.
QColor ColourOf(TColor AColor) {
    return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}

// Pad lists are comma-separated numbers, a leading comma usual.
QSet<QString> PadSet(const QString& AList) {
    // Blanks around a number, empty entries and repeats all disappear: ",1, 2,,2" gives the set 1
    // and 2.
    QSet<QString> pads;
    for (const QString& pad : AList.split(u',', Qt::SkipEmptyParts))
        if (const QString number = pad.trimmed(); !number.isEmpty()) pads.insert(number);
    return pads;
}

// A QSet has no dependable order, so sorting is what makes the same set give the same text each
// time. The sort compares text, not numbers: 1, 2 and 10 come out as "1,10,2".
QString PadListText(const QSet<QString>& APads) {
    QStringList pads(APads.begin(), APads.end());
    pads.sort();
    return pads.join(u',');
}

// A null AOption means the component is drawn as fitted; any option switches to the outline style
// with the option's graphics and text on top. AMarks and APadBoxes may be null independently of
// each other.
void Paint(QPainter& APainter, IPCB_Component* AComponent, IVariantOption* AOption, const QRectF& ATarget,
           const TPadMarks* AMarks = nullptr, std::vector<std::pair<QString, QRectF>>* APadBoxes = nullptr) {
    // Comes before every return, because PaintComponent passes an image whose pixels are not yet
    // initialised and the widget relies on it to clear the previous drawing.
    APainter.fillRect(ATarget, Qt::black);
    const TShapeOfComponent shape = ShapeOf(AComponent);
    QRectF bounds;
    // Each line is widened by half its width on all sides, since the pen reaches that far past the
    // end points. normalized() must come first: a line from X = 100 to X = 0 with width 20 then
    // covers -10 to 110, whereas a negative width would be adjusted the wrong way.
    for (const auto& line : shape.Lines)
        bounds |= QRectF(line.A, line.B)
                      .normalized()
                      .adjusted(-line.Width / 2, -line.Width / 2, line.Width / 2, line.Width / 2);
    for (const auto& pad : shape.Pads) {
        QRectF box(QPointF(0, 0), pad.Size);
        box.moveCenter(pad.Centre);
        bounds |= box;
    }
    // Guards the divisions by width and height below.
    if (bounds.isEmpty()) return;
    // Kept before the name is joined in, so the variant graphics further down cover the tracks and
    // pads but not the name.
    const QRectF body = bounds;
    if (!shape.Name.isEmpty())
        bounds |= QRectF(shape.NameAt, QSizeF(1, 1)).adjusted(0, 0, 0, shape.NameHeight);
    // Leaves a margin of a tenth of the width on the left and right and 15 percent of the height
    // above and below.
    const QRectF room = ATarget.adjusted(ATarget.width() * 0.1, ATarget.height() * 0.15,
                                         -ATarget.width() * 0.1, -ATarget.height() * 0.15);
    // The tighter direction decides, so proportions are kept. Bounds of 1000000 by 500000 in a 200
    // by 100 target have a room of 160 by 70, giving 0.00016 and 0.00014 pixels per unit; 0.00014
    // is used.
    const double scale = std::min(room.width() / bounds.width(), room.height() / bounds.height());
    // Board Y runs up, the painter's down.
    const QTransform transform = QTransform::fromTranslate(-bounds.center().x(), -bounds.center().y()) *
                                 QTransform::fromScale(scale, -scale) *
                                 QTransform::fromTranslate(room.center().x(), room.center().y());

    const bool notFitted = AOption != nullptr;
    // Returning before save() leaves no restore() owed, and with no pad boxes recorded there is
    // nothing to click.
    if (notFitted && !AOption->DM_PCBShowComponent()) return; // left off: nothing is drawn
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing);
    const QColor overlay = TPcbPainter::LayerColor(eV6_TopOverlay);
    const QColor pads = TPcbPainter::LayerColor(eV6_MultiLayer);
    // Draft mode draws outlines only.
    for (const auto& line : shape.Lines) {
        // The lower limit of one pixel keeps thin tracks visible when the scale is small.
        QPen pen(overlay, notFitted ? 1.0 : std::max(1.0, line.Width * scale));
        pen.setCapStyle(Qt::RoundCap);
        APainter.setPen(pen);
        APainter.drawLine(transform.map(line.A), transform.map(line.B));
    }
    for (const auto& pad : shape.Pads) {
        // A pad filtered out gets no box and so cannot be picked. It was still counted in the
        // bounds, so changing the filter does not shift or rescale the rest.
        if (AMarks && AMarks->Filtering && !AMarks->Shown.contains(pad.Number)) continue;
        QRectF box(QPointF(0, 0), pad.Size * scale);
        box.moveCenter(transform.map(pad.Centre));
        // Boxes are in target pixels and in drawing order; mousePressEvent depends on both.
        if (APadBoxes) APadBoxes->emplace_back(pad.Number, box);
        QColor colour = pads;
        // The other pads in the second colour, unless that is the board's black: they would
        // vanish, and keep their layer's colour instead.
        if (AMarks && AMarks->Highlighting && AMarks->Highlighted.contains(pad.Number))
            colour = AMarks->HighlightColour;
        else if (AMarks && AMarks->Highlighting && AMarks->OtherColour != QColor(Qt::black))
            colour = AMarks->OtherColour;
        // The frame is drawn three pixels outside the pad and apart from its fill, so a pad can be
        // selected and highlighted at once.
        if (AMarks && AMarks->Selected.contains(pad.Number)) {
            APainter.setPen(QPen(QColor(0, 120, 215), 3));
            APainter.setBrush(Qt::NoBrush);
            APainter.drawRect(box.adjusted(-3, -3, 3, 3));
        }
        APainter.setPen(notFitted ? QPen(colour, 1) : QPen(Qt::NoPen));
        APainter.setBrush(notFitted ? QBrush(Qt::NoBrush) : QBrush(colour));
        if (pad.Round)
            APainter.drawEllipse(box);
        else
            APainter.drawRect(box);
        APainter.setBrush(Qt::black);
        // The radius in pixels: a hole of 300000 at a scale of 0.0001 gives 15. The hole is
        // painted over the pad in the background colour, so it has to follow the pad.
        const double hole = pad.Hole * scale / 2;
        if (!notFitted && hole > 0) APainter.drawEllipse(box.center(), hole, hole);
    }
    if (!shape.Name.isEmpty()) {
        QFont font(QStringLiteral("Sans"));
        // QFont needs a pixel size above zero; six also keeps a tiny name from shrinking further.
        font.setPixelSize(std::max(6, int(shape.NameHeight * scale)));
        font.setStrikeOut(notFitted && AOption->DM_PCBStrikeThroughDesignator());
        APainter.setFont(font);
        APainter.setPen(overlay);
        APainter.drawText(transform.map(shape.NameAt), shape.Name);
    }
    if (notFitted) {
        // mapRect returns a normalised rectangle although the transform flips Y, so top is above
        // bottom and the grid loops below run.
        const QRectF cover = transform.mapRect(body);
        const QColor graphics = ColourOf(AOption->DM_PCBGraphicsColor());
        if (AOption->DM_PCBUseGraphics()) {
            APainter.setPen(QPen(graphics, 2));
            APainter.setBrush(Qt::NoBrush);
            if (AOption->DM_PCBGraphics() == eVariantGraphics_Cross) {
                APainter.drawLine(cover.topLeft(), cover.bottomRight());
                APainter.drawLine(cover.topRight(), cover.bottomLeft());
            } else {
                // Any graphics kind other than the cross is drawn as a frame filled with a grid of
                // ten pixel steps, whatever the scale.
                APainter.drawRect(cover);
                for (double x = cover.left(); x <= cover.right(); x += 10)
                    APainter.drawLine(QPointF(x, cover.top()), QPointF(x, cover.bottom()));
                for (double y = cover.top(); y <= cover.bottom(); y += 10)
                    APainter.drawLine(QPointF(cover.left(), y), QPointF(cover.right(), y));
            }
        }
        if (AOption->DM_PCBUseText()) {
            QFont font(AOption->DM_PCBTextUseTTFont() ? AOption->DM_PCBTextTTFontName()
                                                      : QStringLiteral("Sans"));
            font.setPixelSize(std::max(6, int(AOption->DM_PCBTextHeight() * scale)));
            font.setBold(AOption->DM_PCBTextUseTTFont() && AOption->DM_PCBTextTTBold());
            font.setItalic(AOption->DM_PCBTextUseTTFont() && AOption->DM_PCBTextTTItalic());
            APainter.setFont(font);
            APainter.setPen(ColourOf(AOption->DM_PCBTextColor()));
            // The rectangle is three times as wide as the body and shares its centre, which gives
            // a long text room on both sides while keeping it centred.
            APainter.drawText(cover.adjusted(-cover.width(), 0, cover.width(), 0), Qt::AlignCenter,
                              AOption->DM_PCBText());
        }
    }
    APainter.restore();
}

// The window of a painter view. It tells what it marks through the properties
// "HighlightedPins", "ShownPins" (empty while every pad shows) and "SelectedPins", and where
// each pad it drew lies through "PinPoints" ("number=x,y" joined by ";").
class TPcbComponentPainterForm : public QWidget {
public:
    TPcbComponentPainterForm() { setObjectName(QStringLiteral("PcbComponentPainter")); }
    InterfacePtr<IPCB_Component> Component;
    InterfacePtr<IVariantOption> Option;
    TPadMarks Marks;
    // A pad picked by the user, or none (empty): the new selection as a pad list.
    std::function<void(const QString& APinList)> OnPadsPicked;

    // Has to follow every change to Marks: it republishes the properties and asks for a repaint.
    // The repaint comes later, so "PinPoints" and the pad boxes still describe the old drawing
    // when this returns.
    void MarksChanged() {
        setProperty("HighlightedPins", PadListText(Marks.Highlighted));
        setProperty("ShownPins", Marks.Filtering ? PadListText(Marks.Shown) : QString());
        setProperty("SelectedPins", PadListText(Marks.Selected));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Paint only appends, so without this the boxes of earlier repaints would pile up and stay
        // clickable.
        FPadBoxes.clear();
        Paint(painter, Component.Get(), Option.Get(), QRectF(rect()), &Marks, &FPadBoxes);
        QStringList points;
        // Centres are rounded to whole widget pixels, for example "1=40,52;2=80,52".
        for (const auto& [pad, box] : FPadBoxes)
            points << QStringLiteral("%1=%2,%3")
                          .arg(pad)
                          .arg(qRound(box.center().x()))
                          .arg(qRound(box.center().y()));
        setProperty("PinPoints", points.join(u';'));
    }
    void mousePressEvent(QMouseEvent* AEvent) override {
        QWidget::mousePressEvent(AEvent);
        if (AEvent->button() != Qt::LeftButton) return;
        QString picked;
        // Two pixels of slack make small pads easier to hit. The loop runs to the end, so where
        // boxes overlap the pad drawn last, the one on top, wins.
        for (const auto& [pad, box] : FPadBoxes)
            if (box.adjusted(-2, -2, 2, 2).contains(AEvent->position())) picked = pad;
        // A click beside all pads also gets here, with picked empty, and the handler is told of
        // the result just the same.
        const QString list = PickPin(Marks.Selected, picked, AEvent->modifiers() & Qt::ControlModifier);
        MarksChanged();
        // Runs after MarksChanged, so the properties are already refreshed when the handler reads
        // them.
        if (OnPadsPicked) OnPadsPicked(list);
    }

private:
    std::vector<std::pair<QString, QRectF>> FPadBoxes;
};

class TPcbComponentPainterView
    : public TInterfacedExtends<TExternalFormOf<IExternalFormImpl>, IPCB_ComponentPainterViewDefault> {
public:
    explicit TPcbComponentPainterView(TPcbComponentPainterForm* AForm)
        : TInterfacedExtends(AForm, true)
        , FForm(AForm) {}
    // The form keeps a counted reference, so the component lives at least as long as it is shown.
    // Null is allowed and leaves only the background.
    void SetComponentByHandle(const InterfacePtr<IPCB_Component>& AComponent) override {
        FForm->Component = AComponent;
        FForm->update();
    }
    void SetVariantOption(const InterfacePtr<IVariantOption>& AOption) override {
        FForm->Option = AOption;
        FForm->update();
    }
    TPcbComponentPainterForm& Form() { return *FForm; }

private:
    // The same form that the base class was given, kept under its own type so that no cast is
    // needed.
    TPcbComponentPainterForm* FForm;
};

// A null view gives null as well, which the two functions below report as false.
TPcbComponentPainterForm* FormOf(const InterfacePtr<IExternalForm>& AView) {
    // Views of this module only: another module's object has typeinfo of its own.
    auto* view = dynamic_cast<TPcbComponentPainterView*>(AView.Get());
    return view ? &view->Form() : nullptr;
}

} // namespace

// AChange is called at once, on the live marks, and only if the view is one of this module's. It
// must hold a function, as it is called without a test.
bool ChangePadMarks(const InterfacePtr<IExternalForm>& AView,
                    const std::function<void(TPadMarks&)>& AChange) {
    TPcbComponentPainterForm* form = FormOf(AView);
    if (!form) return false;
    AChange(form->Marks);
    form->MarksChanged();
    return true;
}

// Replaces the earlier handler; an empty one switches the notice off. The form keeps it, so
// whatever it captures must remain valid as long as clicks can arrive.
bool SetPadPickHandler(const InterfacePtr<IExternalForm>& AView,
                       std::function<void(const QString& APinList)> AHandler) {
    TPcbComponentPainterForm* form = FormOf(AView);
    if (!form) return false;
    form->OnPadsPicked = std::move(AHandler);
    return true;
}

// Gives callers outside the same reading of pad lists that is used here, so their sets compare
// correctly with the pad numbers.
QSet<QString> PadNumbers(const QString& APinList) {
    return PadSet(APinList);
}

// The loader matters to components alone and is dropped for the other kinds. Kinds not listed give
// null, text among them: a free text is made only as the name of a free component.
InterfacePtr<IPCB_Primitive> NewFreePcbObject(TObjectId AObjectId, TFootprintLoader ALoader) {
    switch (AObjectId) {
    case eComponentObject: {
        auto* component = new TFreeComponent;
        component->Loader = std::move(ALoader);
        return InterfacePtr<IPCB_Primitive>(component);
    }
    case eTrackObject:
        return InterfacePtr<IPCB_Primitive>(new TFreeTrack);
    case ePadObject:
        return InterfacePtr<IPCB_Primitive>(new TFreePad);
    default:
        return nullptr;
    }
}

InterfacePtr<IPCB_ComponentPainterView> NewComponentPainter() {
    return InterfacePtr<IPCB_ComponentPainterView>(
        new TPcbComponentPainterView(new TPcbComponentPainterForm));
}

// Passes neither marks nor a box list, so every pad appears in its layer's colour and no positions
// are reported.
QImage PaintComponent(IPCB_Component* AComponent, IVariantOption* AOption, const QSize& ASize) {
    QImage image(ASize, QImage::Format_ARGB32);
    QPainter painter(&image);
    Paint(painter, AComponent, AOption, QRectF(QPointF(0, 0), QSizeF(ASize)));
    return image;
}

} // namespace pcb_editor
