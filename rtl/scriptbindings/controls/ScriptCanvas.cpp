#include "rtl/scriptbindings/controls/ScriptCanvas.h"

#include <utility>

#include <QEvent>
#include <QFontMetrics>

#include "rtl/script/DCComponents.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/util/RT_Colors.h"

const TMetaClass TCanvas_Class("TCanvas", &TPersistent_Class);
const TMetaClass TPen_Class("TPen", &TPersistent_Class);
const TMetaClass TBrush_Class("TBrush", &TPersistent_Class);

namespace script_bindings {

namespace {

const char* const cLayerName = "ScriptCanvasLayer";
const TMetaClass TRect_Wrapper_Class("__TRect__Wrapper", nullptr);

} // namespace

TCanvasLayer::TCanvasLayer(QWidget* control)
    : QWidget(control) {
    setObjectName(QString::fromLatin1(cLayerName));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    control->installEventFilter(this);
    FitControl();
    show();
}

TCanvasLayer& TCanvasLayer::Of(QWidget* control) {
    for (QObject* child : control->children())
        if (auto* layer = dynamic_cast<TCanvasLayer*>(child)) return *layer;
    return *new TCanvasLayer(control); // the control owns it
}

void TCanvasLayer::FitControl() {
    const QSize size = parentWidget()->size().expandedTo(QSize(1, 1));
    setGeometry(QRect(QPoint(0, 0), size));
    if (FImage.size() == size) return;
    // What was drawn stays where it was; a larger canvas is clear around it.
    QImage grown(size, QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    if (!FImage.isNull()) {
        QPainter painter(&grown);
        painter.drawImage(0, 0, FImage);
    }
    FImage = std::move(grown);
}

void TCanvasLayer::Changed() {
    raise();
    update();
}

void TCanvasLayer::Clear() {
    FImage.fill(Qt::transparent);
    update();
}

bool TCanvasLayer::eventFilter(QObject* watched, QEvent* event) {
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

class TScriptCanvas final : public TScriptable {
public:
    explicit TScriptCanvas(QWidget* control)
        : Control(control) {}
    TClass ScriptClass() const override { return &TCanvas_Class; }
    QWidget* Live() const {
        if (!Control) throw EScriptError(QStringLiteral("The canvas's control is gone"));
        return Control;
    }
    // Draws with the pen and the brush of the canvas.
    template <class Paint> void Draw(Paint paint) {
        PaintOnCanvas(Live(), [&](QPainter& p) {
            p.setPen(Pen.Width > 0 ? QPen(ScreenColor(Pen.Color), Pen.Width) : QPen(Qt::NoPen));
            p.setBrush(ScreenColor(Brush.Color));
            paint(p);
        });
    }
    QPointer<QWidget> Control;
    TScriptPen Pen;
    TScriptBrush Brush;
    QPoint PenPos;
};

template <class T> T& SelfAs(TScriptable* self, const char* what) {
    auto* object = dynamic_cast<T*>(self);
    if (!object) throw EScriptError(QStringLiteral("The method needs a %1").arg(QLatin1String(what)));
    return *object;
}

TScriptCanvas& CanvasOf(TScriptable* self) {
    return SelfAs<TScriptCanvas>(self, "canvas");
}

template <class R, class... A> void BindCanvasMethod(const char* name, R (*f)(TScriptCanvas&, A...)) {
    using namespace ScriptMarshalDetail;
    RegisterMethodAs(&TCanvas_Class, QString::fromLatin1(name),
                     TScriptSignature{ParamDescs<A...>(), ResultName<R>(), mkMethod,
                                      [f](TScriptable* self, TClass, TScriptArgs args) {
                                          TScriptCanvas& canvas = CanvasOf(self);
                                          return CallWith<R, A...>(
                                              [&](auto&&... a) -> decltype(auto) { return f(canvas, a...); },
                                              args);
                                      }});
}

// A property of a pen, a brush or a canvas: the object of class T behind the script's.
template <class T, class V>
void BindMemberProperty(TClass cls, const char* name, const char* typeName, const char* what, V (*get)(T&),
                        void (*set)(T&, V)) {
    TScriptAdapter setter;
    if (set)
        setter = [set, what](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            set(SelfAs<T>(self, what), TScriptType<V>::FromValue(args[0]));
            return TScriptValue();
        };
    RegisterProperty(
        cls, QString::fromLatin1(name),
        [get, what](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            return TScriptType<V>::ToValue(get(SelfAs<T>(self, what)));
        },
        std::move(setter), QString::fromLatin1(typeName));
}

QRect RectArgument(const TScriptValue& value) {
    const TRectRecord* r = VariantToRect(value);
    if (!r) throw EScriptError(QStringLiteral("The rectangle is nil"));
    return ToQRect(*r);
}

TScriptValue MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return RecordToVariant(&TRect_Wrapper_Class, TRectRecord{left, top, right, bottom});
}

void RegisterCanvasMembers() {
    BindMemberProperty<TScriptPen, TColor>(
        &TPen_Class, "Color", "TColor", "pen", +[](TScriptPen& p) { return p.Color; },
        +[](TScriptPen& p, TColor v) { p.Color = v; });
    BindMemberProperty<TScriptPen, int32_t>(
        &TPen_Class, "Width", "Integer", "pen", +[](TScriptPen& p) { return p.Width; },
        +[](TScriptPen& p, int32_t v) {
            if (v < 0) throw EScriptError(QStringLiteral("Invalid pen width %1").arg(v));
            p.Width = v;
        });
    BindMemberProperty<TScriptBrush, TColor>(
        &TBrush_Class, "Color", "TColor", "brush", +[](TScriptBrush& b) { return b.Color; },
        +[](TScriptBrush& b, TColor v) { b.Color = v; });
    for (const char* name : {"Pen", "Brush"}) {
        const bool pen = name[0] == 'P';
        RegisterProperty(
            &TCanvas_Class, QString::fromLatin1(name),
            [pen](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 0);
                TScriptCanvas& c = CanvasOf(self);
                return ObjectToVariant(pen ? static_cast<TScriptable*>(&c.Pen) : &c.Brush);
            },
            {}, QString::fromLatin1(pen ? "TPen" : "TBrush"));
    }
    // Pixels[X, Y]: what the control shows there, its own look under what was drawn; a point
    // outside the control reads -1 and takes nothing.
    RegisterPropertyEx(
        &TCanvas_Class, QStringLiteral("Pixels"), 2, false,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 2);
            QWidget* control = CanvasOf(self).Live();
            const QPoint at(static_cast<int>(args[1].AsInteger()), static_cast<int>(args[0].AsInteger()));
            if (!control->rect().contains(at)) return TScriptValue(int64_t{-1});
            const QImage shown = control->grab(QRect(at, QSize(1, 1))).toImage();
            return TScriptValue(static_cast<int64_t>(QColorToColor(shown.pixelColor(0, 0))));
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 3);
            TScriptCanvas& c = CanvasOf(self);
            const QPoint at(static_cast<int>(args[2].AsInteger()), static_cast<int>(args[1].AsInteger()));
            const TColor color = TScriptType<TColor>::FromValue(args[0]);
            TCanvasLayer& layer = TCanvasLayer::Of(c.Live());
            if (!layer.Image().rect().contains(at)) return TScriptValue();
            layer.Image().setPixelColor(at, ScreenColor(color));
            layer.Changed();
            return TScriptValue();
        },
        QStringLiteral("TColor"));

    BindCanvasMethod(
        "MoveTo", +[](TScriptCanvas& c, int32_t x, int32_t y) { c.PenPos = QPoint(x, y); });
    BindCanvasMethod(
        "LineTo", +[](TScriptCanvas& c, int32_t x, int32_t y) {
            c.Draw([&](QPainter& p) { p.drawLine(c.PenPos, QPoint(x, y)); });
            c.PenPos = QPoint(x, y);
        });
    // The shapes leave out their right and bottom edges, as the control library counts them.
    BindCanvasMethod(
        "Rectangle", +[](TScriptCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
            c.Draw([&](QPainter& p) { p.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 2, y2 - 2))); });
        });
    BindCanvasMethod(
        "Ellipse", +[](TScriptCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
            c.Draw([&](QPainter& p) { p.drawEllipse(QRect(QPoint(x1, y1), QPoint(x2 - 2, y2 - 2))); });
        });
    BindCanvasMethod(
        "FillRect", +[](TScriptCanvas& c, TScriptValue rect) {
            const QRect r = RectArgument(rect);
            c.Draw([&](QPainter& p) { p.fillRect(r, ScreenColor(c.Brush.Color)); });
        });
    BindCanvasMethod(
        "FrameRect", +[](TScriptCanvas& c, TScriptValue rect) {
            const QRect r = RectArgument(rect);
            c.Draw([&](QPainter& p) {
                p.setPen(QPen(ScreenColor(c.Brush.Color), 1));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r.adjusted(0, 0, -1, -1));
            });
        });
    BindCanvasMethod(
        "TextOut", +[](TScriptCanvas& c, int32_t x, int32_t y, QString text) {
            c.Draw([&](QPainter& p) {
                p.setPen(c.Live()->palette().color(QPalette::WindowText));
                p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text);
            });
        });
    BindCanvasMethod(
        "TextWidth", +[](TScriptCanvas& c, QString text) {
            return static_cast<int32_t>(QFontMetrics(c.Live()->font()).horizontalAdvance(text));
        });
    BindCanvasMethod(
        "TextHeight", +[](TScriptCanvas& c, QString) {
            return static_cast<int32_t>(QFontMetrics(c.Live()->font()).height());
        });
    // Takes away everything drawn, leaving the control's own look.
    BindCanvasMethod(
        "Clear", +[](TScriptCanvas& c) { TCanvasLayer::Of(c.Live()).Clear(); });
}

} // namespace

std::unique_ptr<TScriptable> MakeScriptCanvas(QWidget* control) {
    return std::make_unique<TScriptCanvas>(control);
}

void BindCanvasProperty(TClass cls) {
    RegisterScriptCanvas();
    PublishObjectProperty(cls, QStringLiteral("Canvas"), QStringLiteral("TCanvas"),
                          [](TComponentAdapter& a) { return MakeScriptCanvas(a.ObjectAs<QWidget>()); });
}

void RegisterScriptCanvas() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    RegisterScriptClasses({&TCanvas_Class, &TPen_Class, &TBrush_Class});
    BindRectFields(&TRect_Wrapper_Class);
    RegisterCanvasMembers();
    ModuleBindingLists()
        .Add(QStringLiteral("Canvas.Routines"))
        .push_back(BindRoutine("Rect", ScriptRoutine(&MakeRect)));
}

} // namespace script_bindings
