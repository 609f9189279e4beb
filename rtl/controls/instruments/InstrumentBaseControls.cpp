/*
 * Paints two families of instrument widgets over a common base of options, margin and colour. The
 * base setters ignore an unchanged value and report a real change through virtual hooks, where the
 * derived classes mark their cached bitmaps stale; the next use rebuilds them. A noise control
 * draws its own background only when it finds no parent background panel, and otherwise prints it
 * into the panel's bitmap through PaintOnPanel. An interior control draws its cached screen first
 * and its live content over it.
 */
#include "rtl/controls/instruments/InstrumentBaseControls.h"

#include <QPainter>

#include "rtl/controls/instruments/InstrumentGraphics.h"
#include "rtl/controls/base/XPBitmapUtils.h"

TCustomGraphicInstrumentWithBackground::TCustomGraphicInstrumentWithBackground(QWidget* Parent)
    : QWidget(Parent) {}

void TCustomGraphicInstrumentWithBackground::SetBackgroundOptions(TInstrumentBackgroundOptions Value) {
    if (Value == FBackgroundOptions) return;
    // The options that are in just one of the two sets, whether switched on or off.
    const TInstrumentBackgroundOptions changes = (FBackgroundOptions - Value) + (Value - FBackgroundOptions);
    FBackgroundOptions = Value;
    // The border takes one pixel on each side, so it changes the size that the content needs.
    if (changes.Contains(iboDrawBorder)) AdjustSize();
    update();
    // Without its background the control lets the parent show through, so the parent has to
    // repaint that area.
    if (changes.Contains(iboDrawBackground) && !Value.Contains(iboDrawBackground) && parentWidget())
        parentWidget()->update();
    // Receives the changed options, not the old set. Running after update is fine, as update only
    // schedules the paint and the caches are marked stale before it.
    BackgroundOptionsChanged(changes);
}

void TCustomGraphicInstrumentWithBackground::SetMargin(int Value) {
    // Raised before the comparison, so asking for 0 when the margin is already 1 changes nothing.
    Value = std::max(1, Value);
    if (Value == FMargin) return;
    FMargin = Value;
    MarginChanged();
    AdjustSize();
    update();
}

void TCustomGraphicInstrumentWithBackground::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    // No repaint is requested here: that is the job of ColorChanged, so an override must call the
    // base or update itself.
    ColorChanged();
}

void TCustomGraphicInstrumentWithBackground::SetAutoSize(bool Value) {
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    // Also runs on switching off, so an override cannot take the call to mean that automatic
    // sizing is on.
    AdjustSize();
}

TRect TCustomGraphicInstrumentWithBackground::ContentRect() const {
    TRect r{0, 0, width(), height()};
    // With a border and margin 2 the inset is 3, and a 100 by 40 control has the content 3, 3, 97,
    // 37.
    const int inset = (FBackgroundOptions.Contains(iboDrawBorder) ? 1 : 0) + FMargin;
    return {r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
}

// ---- noise ----

TCustomGraphicInstrumentWithNoise::TCustomGraphicInstrumentWithNoise(QWidget* Parent)
    : TInterfacedExtends(Parent) {}

void TCustomGraphicInstrumentWithNoise::ColorChanged() {
    FNoiseValid = false;
    TCustomGraphicInstrumentWithBackground::ColorChanged();
    // The panel's bitmap may hold this control's printed background, which repainting the control
    // alone would not renew.
    UpdateParentBackgroundPanel(this);
}

void TCustomGraphicInstrumentWithNoise::resizeEvent(QResizeEvent* Event) {
    FNoiseValid = false;
    TCustomGraphicInstrumentWithBackground::resizeEvent(Event);
    UpdateParentBackgroundPanel(this);
}

void TCustomGraphicInstrumentWithNoise::PaintControlBackground(QImage& ABitmap, int X, int Y) {
    TPixelCanvas canvas(ABitmap);
    const int w = width(), h = height();
    if (BackgroundOptions().Contains(iboDrawBackground)) {
        const QRgb fill = ColorToRgb(Color());
        for (int y = Y; y < Y + h; ++y)
            for (int x = X; x < X + w; ++x)
                canvas.SetPixel(x, y, fill);
    }
    if (BackgroundOptions().Contains(iboDrawBorder)) {
        const QRgb lit = ColorToRgb(0x202020), shade = ColorToRgb(0x404040);
        for (int y = Y; y < Y + h; ++y) {
            canvas.SetPixel(X, y, lit);
            canvas.SetPixel(X + w - 1, y, shade);
        }
        // The rows are drawn after the columns and win the shared corners: top right takes the top
        // colour, bottom left the bottom one.
        for (int x = X; x < X + w; ++x) {
            canvas.SetPixel(x, Y, lit);
            canvas.SetPixel(x, Y + h - 1, shade);
        }
    }
    // The smoothing reaches two pixels past the control to soften its edge into the plate. At
    // position 0, 0 that starts at -2, hence the clipping to the bitmap.
    const QRect d = canvas.DeviceRect({X - 2, Y - 2, X + w + 2, Y + h + 2});
    int l = d.left(), t = d.top(), r = d.right(), b = d.bottom();
    ClipRectToBitmap(ABitmap, l, t, r, b);
    SmoothBitmapRect(ABitmap, l, t, r, b, 20);
}

void TCustomGraphicInstrumentWithNoise::PaintControlForeground(QImage&, int, int) {}

void TCustomGraphicInstrumentWithNoise::PaintNoise(QImage& ABitmap, int X, int Y) {
    if (!BackgroundOptions().Contains(iboNoise)) return;
    const int scale = DeviceScale(ABitmap.devicePixelRatio());
    // The size check catches a changed device pixel ratio, which sets no stale flag.
    if (!FNoiseValid || FNoise.size() != size() * scale) {
        FNoise = NewInstrumentBitmap(size(), scale);
        MakeNoiseOverlay(FNoise, 8);
        FNoiseValid = true;
    }
    QPainter p(&ABitmap);
    p.drawImage(QPoint(X, Y), FNoise);
}

void TCustomGraphicInstrumentWithNoise::paintEvent(QPaintEvent*) {
    QImage bitmap = NewInstrumentBitmap(size(), devicePixelRatioF());
    // With a panel behind it the widget paints only its foreground, so the plate stays visible
    // around it.
    if (!GetParentInstrumentBackgroundPanel(this, false)) PaintControlBackground(bitmap, 0, 0);
    PaintControlForeground(bitmap, 0, 0);
    QPainter p(this);
    p.drawImage(QPoint(0, 0), bitmap);
}

void TCustomGraphicInstrumentWithNoise::PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) {
    const QPoint at = APanel->PositionOf(this);
    // X and Y are the control's place on the panel here, but 0, 0 when it paints into its own
    // bitmap.
    PaintControlBackground(APanel->Bitmap(), at.x(), at.y());
}

// ---- interior ----

TCustomGraphicInstrumentWithInterior::TCustomGraphicInstrumentWithInterior(QWidget* Parent)
    : TCustomGraphicInstrumentWithBackground(Parent) {}

void TCustomGraphicInstrumentWithInterior::ColorChanged() {
    // Does not call the base, so it has to ask for the repaint itself.
    FInteriorValid = false;
    update();
}

void TCustomGraphicInstrumentWithInterior::resizeEvent(QResizeEvent* Event) {
    FInteriorValid = false;
    TCustomGraphicInstrumentWithBackground::resizeEvent(Event);
}

void TCustomGraphicInstrumentWithInterior::moveEvent(QMoveEvent* Event) {
    // A moved control may show a different background.
    FInteriorValid = false;
    TCustomGraphicInstrumentWithBackground::moveEvent(Event);
}

void TCustomGraphicInstrumentWithInterior::DoPaint(QPainter& ACanvas, int X, int Y) {
    const int scale = DeviceScale(ACanvas.device()->devicePixelRatio());
    if (!FInteriorValid || FInterior.size() != size() * scale) {
        FInterior = NewInstrumentBitmap(size(), scale);
        const TRect r{0, 0, width(), height()};
        if (!UseCreamBackground()) {
            DrawInteriorFrame(FInterior, r, Color(), BackgroundOptions());
        } else if (BackgroundOptions().Contains(iboDrawBackground)) {
            TPixelCanvas canvas(FInterior);
            DrawInstrumentPanelFace(canvas, r, false, false, dsCream);
        }
        FInteriorValid = true;
    }
    ACanvas.drawImage(QPoint(X, Y), FInterior);
    const TRect content = ContentRect();
    ACanvas.save();
    // Moves the origin to the control's corner, so PaintInterior works in the same coordinates
    // wherever the control is drawn. The save and restore around it give the caller its painter
    // back unchanged.
    ACanvas.translate(X, Y);
    ACanvas.setRenderHint(QPainter::Antialiasing);
    PaintInterior(ACanvas, content);
    ACanvas.restore();
}

void TCustomGraphicInstrumentWithInterior::paintEvent(QPaintEvent*) {
    QPainter p(this);
    DoPaint(p, 0, 0);
}
