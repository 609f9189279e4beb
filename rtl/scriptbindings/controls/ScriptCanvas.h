// The canvas of a control as scripts see it: a surface of the control's size shown above
// the control, which the control's painting methods (ReDrawCaption, DrawTab, DrawThumb ...)
// and the script's own TCanvas calls draw on. A control paints itself only when Qt asks it
// to, so what a script draws is kept on this surface and stays visible until the script
// clears it; it grows and shrinks with the control and lets the mouse through.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "rtl/script/DCMetaClass.h"
#include "rtl/script/DCScriptMarshal.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"

namespace script_bindings {

class TCanvasLayer final : public QWidget {
public:
    // The surface of the control, made on first use.
    static TCanvasLayer& Of(QWidget* control);
    QImage& Image() { return FImage; }
    // Shows what was drawn, above the control's children.
    void Changed();
    void Clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit TCanvasLayer(QWidget* control);
    void FitControl();
    QImage FImage;
};

// While a script paints a piece the control draws by its owner (a row of a drop-down list),
// the control's canvas draws on that piece's painter instead of its own surface; nested
// redirects of one control restore the outer one.
class TCanvasRedirect {
public:
    TCanvasRedirect(QWidget* control, QPainter& painter);
    ~TCanvasRedirect();
    TCanvasRedirect(const TCanvasRedirect&) = delete;
    TCanvasRedirect& operator=(const TCanvasRedirect&) = delete;
    // The painter the control's canvas draws on now, or nullptr.
    static QPainter* Of(const QWidget* control);

private:
    const QWidget* FControl;
    QPainter* FOuter;
};

// Runs a painting step on the control's canvas with a painter that draws in the control's
// font, then shows the result.
template <class Paint> void PaintOnCanvas(QWidget* control, Paint paint) {
    if (QPainter* redirected = TCanvasRedirect::Of(control)) {
        redirected->save();
        redirected->setFont(control->font());
        paint(*redirected);
        redirected->restore();
        return;
    }
    TCanvasLayer& layer = TCanvasLayer::Of(control);
    {
        QPainter painter(&layer.Image());
        painter.setFont(control->font());
        paint(painter);
    }
    layer.Changed();
}

// A painting step of the control in the rectangle behind the script's record object, on
// the control's canvas; nil draws nothing, another record is refused.
template <class Paint> void PaintInRect(QWidget* control, const TScriptValue& rect, Paint paint) {
    const TRectRecord* r = VariantToRect(rect);
    if (!r) return;
    PaintOnCanvas(control, [&](QPainter& p) { paint(p, ToQRect(*r)); });
}

// The TCanvas object of a control: Pen and Brush, the pen position, drawing and text
// calls and Pixels, all on the control's canvas.
std::unique_ptr<TScriptable> MakeScriptCanvas(QWidget* control);
// The TCanvas object of a bitmap, drawing on its image, which must outlive it.
std::unique_ptr<TScriptable> MakeImageCanvas(QImage* image);

// Runs a painting step on the surface behind a script's TCanvas argument (a control's
// canvas or a bitmap's), in its font, then shows it; nil and other objects are refused.
void PaintOnScriptCanvas(const TScriptValue& canvas, const std::function<void(QPainter&)>& paint);

// Publishes Canvas (TCanvas, read only) on a control class.
void BindCanvasProperty(TClass cls);

// The object of class T behind a script's object of a class without a live control (a
// canvas, a pen, a bitmap); EScriptError naming what was expected for another one.
template <class T> T& SelfAs(TScriptable* self, const char* what) {
    auto* object = dynamic_cast<T*>(self);
    if (!object) throw EScriptError(QStringLiteral("The method needs a %1").arg(QLatin1String(what)));
    return *object;
}

// A method and a property of such a class, from plain functions that take the object first.
template <class T, class R, class... A>
void BindMemberMethod(TClass cls, const char* name, const char* what, R (*f)(T&, A...)) {
    using namespace ScriptMarshalDetail;
    RegisterMethodAs(cls, QString::fromLatin1(name),
                     TScriptSignature{ParamDescs<A...>(), ResultName<R>(), mkMethod,
                                      [f, what](TScriptable* self, TClass, TScriptArgs args) {
                                          T& object = SelfAs<T>(self, what);
                                          return CallWith<R, A...>(
                                              [&](auto&&... a) -> decltype(auto) { return f(object, a...); },
                                              args);
                                      }});
}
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

// The classes TCanvas, TPen and TBrush with their members, and the routines Rect and
// Point, which make rectangle and point record objects; once per module.
void RegisterScriptCanvas();

} // namespace script_bindings
