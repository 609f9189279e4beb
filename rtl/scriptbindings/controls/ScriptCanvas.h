// The canvas of a control as scripts see it: a surface of the control's size shown above
// the control, which the control's painting methods (ReDrawCaption, DrawTab, DrawThumb ...)
// and the script's own TCanvas calls draw on. A control paints itself only when Qt asks it
// to, so what a script draws is kept on this surface and stays visible until the script
// clears it; it grows and shrinks with the control and lets the mouse through.
#pragma once

#include <memory>

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "rtl/script/DCMetaClass.h"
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

// Runs a painting step on the control's canvas with a painter that draws in the control's
// font, then shows the result.
template <class Paint> void PaintOnCanvas(QWidget* control, Paint paint) {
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

// Publishes Canvas (TCanvas, read only) on a control class.
void BindCanvasProperty(TClass cls);

// The classes TCanvas, TPen and TBrush with their members, and the routine Rect, which
// makes a rectangle record object; once per module.
void RegisterScriptCanvas();

} // namespace script_bindings
