/*
 * Gives scripts a TCanvas that draws either on a bitmap's QImage or on a control. For a control
 * the pixels land in the image of a transparent child widget covering it or, while a
 * TCanvasRedirect is alive, straight on the painter that redirect names. Script calls reach the
 * small functions bound in RegisterCanvasMembers; the shape and text ones go through
 * TScriptCanvas::Draw, which picks the target and sets font, pen and brush. For a control Draw
 * ends in PaintOnCanvas, which raises and repaints the layer. RegisterScriptCanvas has to run
 * before scripts can use the classes.
 */
#include "rtl/scriptbindings/controls/ScriptCanvas.h"

#include <map>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPaintEngine>

#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptBitmap.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/util/RT_Colors.h"

const TMetaClass TCanvas_Class("TCanvas", &TPersistent_Class);
const TMetaClass TPen_Class("TPen", &TPersistent_Class);
const TMetaClass TBrush_Class("TBrush", &TPersistent_Class);

namespace script_bindings {

namespace {

const char* const cLayerName = "ScriptCanvasLayer";
// The classes of the records that MakeRect and MakePoint build; RegisterScriptCanvas binds their
// fields.
const TMetaClass TRect_Wrapper_Class("__TRect__Wrapper", nullptr);
const TMetaClass TPoint_Wrapper_Class("__TPoint__Wrapper", nullptr);

} // namespace

TCanvasLayer::TCanvasLayer(QWidget* control)
    : QWidget(control) {
    setObjectName(QString::fromLatin1(cLayerName));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // With no background of its own, the layer lets the control show through wherever FImage is
    // clear.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Resize events of the control reach eventFilter this way. FitControl below sets the first
    // size, since no resize need follow.
    control->installEventFilter(this);
    FitControl();
    // A child added to a control that is already visible stays hidden until it is shown.
    show();
}

namespace {
// The painters controls' canvases are redirected to, on the main thread only.
std::map<const QWidget*, QPainter*>& Redirects() {
    // The pointers are borrowed: an entry lasts as long as its TCanvasRedirect, and the painter
    // has to live at least that long.
    static std::map<const QWidget*, QPainter*> redirects;
    return redirects;
}
} // namespace

// FOuter is read in the initializer list, before the body overwrites the entry. With painter A
// active, a nested redirect to B keeps A in FOuter and puts it back at its end; the outermost one
// holds nullptr and erases the entry. Redirects of one control therefore have to end in the
// reverse order of their making.
TCanvasRedirect::TCanvasRedirect(QWidget* control, QPainter& painter)
    : FControl(control)
    , FOuter(Of(control)) {
    Redirects()[control] = &painter;
}

TCanvasRedirect::~TCanvasRedirect() {
    if (FOuter)
        Redirects()[FControl] = FOuter;
    else
        Redirects().erase(FControl);
}

QPainter* TCanvasRedirect::Of(const QWidget* control) {
    const auto found = Redirects().find(control);
    return found == Redirects().end() ? nullptr : found->second;
}

TCanvasLayer& TCanvasLayer::Of(QWidget* control) {
    // The layer is recognised by its type among the direct children, so no separate table of
    // layers has to be kept in step with the controls.
    for (QObject* child : control->children())
        if (auto* layer = dynamic_cast<TCanvasLayer*>(child)) return *layer;
    return *new TCanvasLayer(control); // the control owns it
}

void TCanvasLayer::FitControl() {
    // A QImage without width or height is null and cannot be painted on, so a 0 x 20 control still
    // gets a 1 x 20 surface.
    const QSize size = parentWidget()->size().expandedTo(QSize(1, 1));
    setGeometry(QRect(QPoint(0, 0), size));
    // A null FImage has size 0 x 0 and never matches here, so the first call always makes an
    // image.
    if (FImage.size() == size) return;
    // What was drawn stays where it was; a larger canvas is clear around it.
    QImage grown(size, QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    // Shrinking crops for good: going from 100 to 60 pixels wide and back leaves columns 60 to 99
    // clear. The inner scope ends the painter before its image is moved from.
    if (!FImage.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, FImage);
    }
    FImage = std::move(grown);
}

void TCanvasLayer::Changed() {
    // Child widgets created after the layer would otherwise cover it.
    raise();
    update();
}

void TCanvasLayer::Clear() {
    FImage.fill(Qt::transparent);
    update();
}

bool TCanvasLayer::eventFilter(QObject* watched, QEvent* event) {
    // The control already has its new size when this event arrives. Returning false lets the
    // control handle the event as well.
    if (watched == parentWidget() && event->type() == QEvent::Resize) FitControl();
    return false;
}

void TCanvasLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, FImage);
}

namespace {

// A colour as the screen shows it: a system colour is its palette role's.
QColor ScreenColor(TColor color) {
    return ColorToQColor(ColorToRGB(color));
}

// Holds settings only; they reach a painter when TScriptCanvas::Draw applies them. Width 0 means
// no outline.
class TScriptPen final : public TScriptable {
public:
    TClass ScriptClass() const override { return &TPen_Class; }
    TColor Color = 0;
    int32_t Width = 1;
};

class TScriptBrush final : public TScriptable {
public:
    TClass ScriptClass() const override { return &TBrush_Class; }
    TColor Color = 0xFFFFFF;
};

// The constructor used decides the target: a non-null Image means a bitmap, otherwise the methods
// work on Control through Live().
class TScriptCanvas final : public TScriptable {
public:
    explicit TScriptCanvas(QWidget* control)
        : Control(control) {}
    explicit TScriptCanvas(QImage* image)
        : Image(image) {}
    TClass ScriptClass() const override { return &TCanvas_Class; }
    // The QPointer turns null when the widget is destroyed, so a canvas that outlives its control
    // raises a script error instead of using a dead pointer.
    QWidget* Live() const {
        if (!Control) throw EScriptError(QStringLiteral("The canvas's control is gone"));
        return Control;
    }
    // Draws with the pen and the brush of the canvas.
    template <class Paint> void Draw(Paint paint) {
        const auto withTools = [&](QPainter& p) {
            // Qt draws a pen of width 0 as a one-pixel line, so that width has to become NoPen.
            // Both tools are set anew for every step, so a callback may change them on p without
            // affecting the next call.
            p.setPen(Pen.Width > 0 ? QPen(ScreenColor(Pen.Color), Pen.Width) : QPen(Qt::NoPen));
            p.setBrush(ScreenColor(Brush.Color));
            paint(p);
        };
        if (!Image) return PaintOnCanvas(Live(), withTools);
        if (Image->isNull()) return; // an empty bitmap has nothing to draw on
        QPainter painter(Image);
        painter.setFont(QApplication::font());
        withTools(painter);
    }
    // TextWidth and TextHeight measure with this font, the same one that Draw's painter gets, so
    // measured and drawn text agree.
    QFont Font() const { return Image ? QApplication::font() : Live()->font(); }
    QColor TextColor() const {
        return Image ? QColor(Qt::black) : Live()->palette().color(QPalette::WindowText);
    }
    // The pixels drawn on: the bitmap's, or the control's canvas layer.
    QImage& Surface() { return Image ? *Image : TCanvasLayer::Of(Live()).Image(); }
    // Needed after writing to Surface() directly; Draw gets the same from PaintOnCanvas. A bitmap
    // has no widget to refresh.
    void Changed() {
        if (!Image) TCanvasLayer::Of(Live()).Changed();
    }
    QPointer<QWidget> Control;
    // A bitmap's canvas draws on its image; the bitmap owns the canvas and outlives it.
    QImage* Image = nullptr;
    TScriptPen Pen;
    TScriptBrush Brush;
    // Where the next LineTo starts, (0, 0) until a script moves it.
    QPoint PenPos;
};

// A pixel of the piece a redirected canvas paints (a row of a drop-down list), in the piece's
// coordinates, read from the image the painter draws into; -1 outside it or where the
// painter draws on no image.
int64_t RedirectedPixel(QPainter& painter, const QPoint& at) {
    QPaintEngine* engine = painter.paintEngine();
    // The device type is checked before the cast because a painter can also draw on devices that
    // are not a QImage.
    auto* image = engine && engine->paintDevice() && engine->paintDevice()->devType() == QInternal::Image
                      ? static_cast<QImage*>(engine->paintDevice())
                      : nullptr;
    if (!image) return -1;
    // The painter may be shifted to its piece: under a translation of (0, 40), point (3, 2) of the
    // row is pixel (3, 42) of the image.
    const QPoint onImage = painter.deviceTransform().map(at);
    if (!image->rect().contains(onImage)) return -1;
    return QColorToColor(image->pixelColor(onImage));
}

TScriptCanvas& CanvasOf(TScriptable* self) {
    return SelfAs<TScriptCanvas>(self, "canvas");
}

template <class R, class... A> void BindCanvasMethod(const char* name, R (*f)(TScriptCanvas&, A...)) {
    BindMemberMethod(&TCanvas_Class, name, "canvas", f);
}

QRect RectArgument(const TScriptValue& value) {
    // Nil is an error here, unlike in PaintInRect, which then draws nothing.
    const TRectRecord* r = VariantToRect(value);
    if (!r) throw EScriptError(QStringLiteral("The rectangle is nil"));
    return ToQRect(*r);
}

TScriptValue MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return RecordToVariant(&TRect_Wrapper_Class, TRectRecord{left, top, right, bottom});
}

TScriptValue MakePoint(int32_t x, int32_t y) {
    return RecordToVariant(&TPoint_Wrapper_Class, TPointRecord{x, y});
}

void RegisterCanvasMembers() {
    BindMemberProperty<TScriptPen, TColor>(
        &TPen_Class, "Color", "TColor", "pen", +[](TScriptPen& p) { return p.Color; },
        +[](TScriptPen& p, TColor v) { p.Color = v; });
    BindMemberProperty<TScriptPen, int32_t>(
        &TPen_Class, "Width", "Integer", "pen", +[](TScriptPen& p) { return p.Width; },
        +[](TScriptPen& p, int32_t v) {
            // Thrown before the store, so the previous width stays in force.
            if (v < 0) throw EScriptError(QStringLiteral("Invalid pen width %1").arg(v));
            p.Width = v;
        });
    BindMemberProperty<TScriptBrush, TColor>(
        &TBrush_Class, "Color", "TColor", "brush", +[](TScriptBrush& b) { return b.Color; },
        +[](TScriptBrush& b, TColor v) { b.Color = v; });
    for (const char* name : {"Pen", "Brush"}) {
        const bool pen = name[0] == 'P';
        // The empty setter makes both properties read only: a script changes the members of the
        // pen or brush but cannot assign another one.
        RegisterProperty(
            &TCanvas_Class, QString::fromLatin1(name),
            [pen](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 0);
                TScriptCanvas& c = CanvasOf(self);
                // The address is that of the canvas's own member, the one Draw reads. The cast
                // gives both branches a common pointer type.
                return ObjectToVariant(pen ? static_cast<TScriptable*>(&c.Pen) : &c.Brush);
            },
            {}, QString::fromLatin1(pen ? "TPen" : "TBrush"));
    }
    // Pixels[X, Y]: what the control shows there, its own look under what was drawn (a
    // bitmap's own pixel); a point outside the control or bitmap reads -1 and takes nothing.
    RegisterPropertyEx(
        &TCanvas_Class, QStringLiteral("Pixels"), 2, false,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 2);
            TScriptCanvas& c = CanvasOf(self);
            // The indexes arrive last first: Pixels[3, 7] comes as args[0] = 7 and args[1] = 3.
            const QPoint at(static_cast<int>(args[1].AsInteger()), static_cast<int>(args[0].AsInteger()));
            if (c.Image) {
                if (!c.Image->rect().contains(at)) return TScriptValue(int64_t{-1});
                return TScriptValue(static_cast<int64_t>(QColorToColor(c.Image->pixelColor(at))));
            }
            QWidget* control = c.Live();
            // Tested before the control's bounds, because the point is then relative to the
            // painted piece.
            if (QPainter* row = TCanvasRedirect::Of(control)) return TScriptValue(RedirectedPixel(*row, at));
            if (!control->rect().contains(at)) return TScriptValue(int64_t{-1});
            // grab renders the control together with its children, the layer among them, so the
            // pixel combines the control's look with the script's drawing.
            const QImage shown = control->grab(QRect(at, QSize(1, 1))).toImage();
            return TScriptValue(static_cast<int64_t>(QColorToColor(shown.pixelColor(0, 0))));
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 3);
            TScriptCanvas& c = CanvasOf(self);
            // On a write the new value takes args[0] and the indexes move up by one: setting
            // Pixels[3, 7] passes the colour, 7, 3.
            const QPoint at(static_cast<int>(args[2].AsInteger()), static_cast<int>(args[1].AsInteger()));
            const TColor color = TScriptType<TColor>::FromValue(args[0]);
            if (!c.Image)
                if (QPainter* row = TCanvasRedirect::Of(c.Live())) {
                    // A one-pixel fill follows the painter's transform and also works where the
                    // device is no image.
                    row->fillRect(QRect(at, QSize(1, 1)), ScreenColor(color));
                    return TScriptValue();
                }
            QImage& surface = c.Surface();
            if (!surface.rect().contains(at)) return TScriptValue();
            surface.setPixelColor(at, ScreenColor(color));
            // setPixelColor bypasses PaintOnCanvas, so the layer has to be refreshed here.
            c.Changed();
            return TScriptValue();
        },
        QStringLiteral("TColor"));

    BindCanvasMethod(
        "MoveTo", +[](TScriptCanvas& c, int32_t x, int32_t y) { c.PenPos = QPoint(x, y); });
    BindCanvasMethod(
        "LineTo", +[](TScriptCanvas& c, int32_t x, int32_t y) {
            // PenPos moves only after Draw returns; if the control is gone, the error leaves it
            // where it was.
            c.Draw([&](QPainter& p) { p.drawLine(c.PenPos, QPoint(x, y)); });
            c.PenPos = QPoint(x, y);
        });
    // The shapes leave out their right and bottom edges, as the control library counts them.
    BindCanvasMethod(
        "Rectangle", +[](TScriptCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
            // A QRect made from two points includes both, and drawRect outlines one pixel beyond
            // it. With x1 = 0 and x2 = 10 the QRect spans 0 to 8 and a one-pixel pen reaches
            // column 9, leaving column 10 free.
            c.Draw([&](QPainter& p) { p.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 2, y2 - 2))); });
        });
    BindCanvasMethod(
        "Ellipse", +[](TScriptCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
            c.Draw([&](QPainter& p) { p.drawEllipse(QRect(QPoint(x1, y1), QPoint(x2 - 2, y2 - 2))); });
        });
    BindCanvasMethod(
        "FillRect", +[](TScriptCanvas& c, TScriptValue rect) {
            const QRect r = RectArgument(rect);
            // fillRect ignores the pen, so no outline is added around the area.
            c.Draw([&](QPainter& p) { p.fillRect(r, ScreenColor(c.Brush.Color)); });
        });
    BindCanvasMethod(
        "FrameRect", +[](TScriptCanvas& c, TScriptValue rect) {
            const QRect r = RectArgument(rect);
            c.Draw([&](QPainter& p) {
                // Replaces the tools Draw has just set: the frame is one pixel wide in the brush's
                // colour, whatever the pen holds.
                p.setPen(QPen(ScreenColor(c.Brush.Color), 1));
                p.setBrush(Qt::NoBrush);
                // An outline covers one pixel more than its rectangle's width, so 10 is reduced to
                // 9 to keep the frame inside r.
                p.drawRect(r.adjusted(0, 0, -1, -1));
            });
        });
    BindCanvasMethod(
        "TextOut", +[](TScriptCanvas& c, int32_t x, int32_t y, QString text) {
            c.Draw([&](QPainter& p) {
                p.setPen(c.TextColor());
                // drawText takes the baseline while the script gives the top: with y = 5 and an
                // ascent of 12 the baseline is 17.
                p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text);
            });
        });
    BindCanvasMethod(
        "TextWidth", +[](TScriptCanvas& c, QString text) {
            return static_cast<int32_t>(QFontMetrics(c.Font()).horizontalAdvance(text));
        });
    BindCanvasMethod(
        "TextHeight",
        +[](TScriptCanvas& c, QString) { return static_cast<int32_t>(QFontMetrics(c.Font()).height()); });
    // Takes away everything drawn, leaving the control's own look (a bitmap is left clear).
    BindCanvasMethod(
        "Clear", +[](TScriptCanvas& c) {
            // Only pixels are cleared; pen, brush and PenPos keep their values.
            if (c.Image) return c.Image->fill(Qt::transparent);
            TCanvasLayer::Of(c.Live()).Clear();
        });
    // A bitmap at a point, its transparent colour left out when it is drawn transparent.
    BindCanvasMethod(
        "Draw", +[](TScriptCanvas& c, int32_t x, int32_t y, TScriptValue graphic) {
            const TScriptBitmap* bitmap = VariantToBitmap(graphic);
            if (!bitmap) throw EScriptError(QStringLiteral("The graphic is nil"));
            const QImage drawn = bitmap->Drawn();
            c.Draw([&](QPainter& p) { p.drawImage(QPoint(x, y), drawn); });
        });
}

} // namespace

std::unique_ptr<TScriptable> MakeScriptCanvas(QWidget* control) {
    return std::make_unique<TScriptCanvas>(control);
}

void PaintOnScriptCanvas(const TScriptValue& canvas, const std::function<void(QPainter&)>& paint) {
    const TScriptValue& v = canvas.Deref();
    // Nil can come as null, as an empty value or as integer 0. Testing these first gives nil a
    // different message from a wrong object.
    if (v.IsNull() || v.IsEmpty() || (v.Kind() == TScriptValue::vkInteger && v.AsInteger() == 0))
        throw EScriptError(QStringLiteral("The canvas is nil"));
    auto* c = v.Kind() == TScriptValue::vkObject ? dynamic_cast<TScriptCanvas*>(VariantToObject(v)) : nullptr;
    if (!c) throw EScriptError(QStringLiteral("A canvas is expected"));
    // Unlike TScriptCanvas::Draw, this hands over a painter with only the font set; the canvas's
    // pen and brush are not applied.
    if (!c->Image) return PaintOnCanvas(c->Live(), paint);
    if (c->Image->isNull()) return;
    QPainter painter(c->Image);
    painter.setFont(c->Font());
    paint(painter);
}

std::unique_ptr<TScriptable> MakeImageCanvas(QImage* image) {
    return std::make_unique<TScriptCanvas>(image);
}

void BindCanvasProperty(TClass cls) {
    // Registers TCanvas before a property names it as its type; calls for further classes stop at
    // the guard there.
    RegisterScriptCanvas();
    PublishObjectProperty(cls, QStringLiteral("Canvas"), QStringLiteral("TCanvas"),
                          [](TComponentAdapter& a) { return MakeScriptCanvas(a.ObjectAs<QWidget>()); });
}

void RegisterScriptCanvas() {
    const TBindingUnitStart unit("RegisterScriptCanvas");
    if (!unit) return;
    RegisterScriptClasses({&TCanvas_Class, &TPen_Class, &TBrush_Class});
    BindRectFields(&TRect_Wrapper_Class);
    BindPointFields(&TPoint_Wrapper_Class);
    RegisterCanvasMembers();
    TBindingList& routines = ModuleBindingLists().Add(QStringLiteral("Canvas.Routines"));
    routines.push_back(BindRoutine("Rect", ScriptRoutine(&MakeRect)));
    routines.push_back(BindRoutine("Point", ScriptRoutine(&MakePoint)));
}

} // namespace script_bindings
