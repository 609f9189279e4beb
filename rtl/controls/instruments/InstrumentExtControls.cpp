/*
 * Draws simple shapes and sets up a transparent text edit for use on an instrument plate. A shape
 * is painted either by its own widget or into the plate bitmap, and both ways share DrawShape.
 * When a plate is present at run time, paintEvent leaves the drawing to PaintOnPanel.
 */
#include "rtl/controls/instruments/InstrumentExtControls.h"

#include <QPainter>

#include "rtl/controls/base/XPControlUtils.h"

QRect InstrumentShapeRect(TShapeType Type, const QRect& R, int PenWidth) {
    int x = R.left() + PenWidth / 2, y = R.top() + PenWidth / 2;
    int w = R.width() - PenWidth, h = R.height() - PenWidth;
    // Leaves room for the outline. A side of 64 with a pen of 3 starts at 1 and gives 62; a pen of
    // 0 keeps the full side.
    if (PenWidth != 0) {
        ++w;
        ++h;
    }
    if (Type == stSquare || Type == stRoundSquare || Type == stCircle) {
        const int s = std::min(w, h);
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    return QRect(x, y, w, h);
}

TCustomInstrumentShape::TCustomInstrumentShape(QWidget* Parent)
    : QWidget(Parent) {
    resize(64, 64);
}

void TCustomInstrumentShape::SetRadius(int Value) {
    if (Value == FRadius) return;
    FRadius = Value;
    update();
    // With the shape printed on the plate, update() alone would not show the new radius.
    UpdateParentBackgroundPanel(this);
}

void TCustomInstrumentShape::DrawShape(QPainter& ACanvas, const QRect& R) {
    const QRect r = InstrumentShapeRect(Shape, R, Pen.width());
    // One less on each side, because the rectangle is measured in pixels and the outline runs
    // between pixel positions.
    const QRectF box(r.left(), r.top(), r.width() - 1, r.height() - 1);
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing);
    ACanvas.setPen(Pen);
    ACanvas.setBrush(Brush);
    switch (Shape) {
    case stRectangle:
    case stSquare:
        ACanvas.drawRect(box);
        break;
    case stRoundRect:
    case stRoundSquare:
        ACanvas.drawRoundedRect(box, FRadius / 2.0, FRadius / 2.0);
        break;
    case stEllipse:
    case stCircle:
        ACanvas.drawEllipse(box);
        break;
    }
    ACanvas.restore();
}

void TCustomInstrumentShape::paintEvent(QPaintEvent*) {
    // At run time the plate carries it; in the designer it paints itself.
    if (GetParentInstrumentBackgroundPanel(this, false) && !IsDesigning(this)) return;
    QPainter p(this);
    DrawShape(p, rect());
}

void TCustomInstrumentShape::PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) {
    const QPoint at = APanel->PositionOf(this);
    {
        // The inner block ends this painter before SmoothRect works on the same bitmap.
        QPainter p(&APanel->Bitmap());
        DrawShape(p, QRect(at, size()));
    }
    APanel->SmoothRect({at.x() - 2, at.y() - 2, at.x() + width() + 2, at.y() + height() + 2}, 30);
}

TCustomInstrumentEdit::TCustomInstrumentEdit(QWidget* Parent)
    : TXPEdit(Parent) {
    // The plate shows through; only the text is drawn.
    SetTransparent(true);
    SetFontColor(0x5A3931);
    setFont(InstrumentFont(QStringLiteral("Arial"), 8));
}
