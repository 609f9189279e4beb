/*
 * Draws two captioned boxes and the line joining them, and lets the mouse move either end of that
 * line. Boxes, ports and line points are computed from the widget's size and FMargin whenever they
 * are needed, so painting and hit testing agree without a stored layout. FConnection holds both
 * ends in one value; UpperEndRight and LowerEndRight take it apart and Make puts it together
 * again. A press on an end starts a drag, moves only set the cursor, and the release hands the new
 * value to SetConnection.
 */
#include "rtl/controls/containers/XPDoubleRect.h"

#include <QMouseEvent>
#include <QPainter>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPPaintHelpers.h"

TXPDoubleRect::TXPDoubleRect(QWidget* Parent)
    : TXPCustomControl(Parent) {
    resize(100, 100);
    // Without tracking, moves arrive only while a button is held, and the hand cursor over an end
    // would not show.
    setMouseTracking(true);
}

void TXPDoubleRect::SetConnection(TXDoubleRectConnection Value) {
    if (Value == FConnection) return;
    // Stored before the handler runs, so OnConnectionChange already reads the new value from
    // Connection().
    FConnection = Value;
    update();
    DoConnectionChange();
}

void TXPDoubleRect::SetMargin(int Value) {
    if (Value == FMargin) return;
    FMargin = Value;
    update();
}

// Boxes with exclusive right and bottom edges, as the drawing uses them.
QRect TXPDoubleRect::UpperBox() const {
    const int m = FMargin;
    // A QRect built from two points includes both, hence the - 1. At 100 x 100 with margin 8 this
    // gives (16, 8) to (83, 41), and LowerBox gives (16, 58) to (83, 91).
    return QRect(QPoint(2 * m, m), QPoint(width() - 2 * m - 1, height() / 2 - m - 1));
}

QRect TXPDoubleRect::LowerBox() const {
    const int m = FMargin;
    return QRect(QPoint(2 * m, height() / 2 + m), QPoint(width() - 2 * m - 1, height() - m - 1));
}

QPoint TXPDoubleRect::Port(bool Upper, bool Right) const {
    return {Right ? width() - 2 * FMargin : 2 * FMargin, Upper ? height() / 4 : 3 * height() / 4};
}

bool TXPDoubleRect::OnPort(const QPoint& Pos, bool Upper, bool Right) const {
    const QPoint p = Port(Upper, Right);
    // A half-open square of side 2 * FMargin round the port: with margin 8, the port (16, 25)
    // takes x from 8 to 23 and y from 17 to 32.
    return Pos.x() >= p.x() - FMargin && Pos.x() < p.x() + FMargin && Pos.y() >= p.y() - FMargin &&
           Pos.y() < p.y() + FMargin;
}

TXDoubleRectConnection TXPDoubleRect::Make(bool UpperRight, bool LowerRight) {
    if (UpperRight) return LowerRight ? drcRight2Right : drcRight2Left;
    return LowerRight ? drcLeft2Right : drcLeft2Left;
}

QPolygon TXPDoubleRect::ConnectionLine() const {
    const int m = FMargin, w = width(), g = m / 4, hh = height() / 2;
    const int y1 = height() / 4, y2 = 3 * height() / 4;
    switch (FConnection) {
    case drcLeft2Left:
        // The last point lies g pixels inside the lower box, where the arrow has its tip. At 100 x
        // 100 with margin 8 the line runs (16, 25), (8, 25), (8, 75), (18, 75).
        return QPolygon({{2 * m, y1}, {m, y1}, {m, y2}, {2 * m + g, y2}});
    case drcLeft2Right:
        // To change sides the line crosses at half height, in the gap of 2 * m between the boxes.
        return QPolygon(
            {{2 * m, y1}, {m, y1}, {m, hh}, {w - m, hh}, {w - m, y2 - 1}, {w - 2 * m - g, y2 - 1}});
    case drcRight2Left:
        return QPolygon({{w - 2 * m, y1}, {w - m, y1}, {w - m, hh}, {m, hh}, {m, y2}, {2 * m + g, y2}});
    case drcRight2Right:
        return QPolygon({{w - 2 * m, y1}, {w - m, y1}, {w - m, y2 - 1}, {w - 2 * m - g, y2 - 1}});
    }
    return {};
}

int TXPDoubleRect::ArrowStrokes() const {
    return FMargin > 3 ? 2 * (FMargin / 4) : 0;
}

void TXPDoubleRect::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    const int m = FMargin, w = width(), r = m / 2, g = m / 4;
    QPen frame(XPQColor(FrameColor), FrameWidth);
    frame.setJoinStyle(Qt::MiterJoin);
    canvas.setPen(frame);
    canvas.setBrush(XPQColor(FillColor));
    // The frame lies inside each box.
    const qreal inset = FrameWidth / 2.0;
    for (const auto& [box, caption] :
         {std::pair{UpperBox(), TopCaption}, std::pair{LowerBox(), BottomCaption}}) {
        canvas.drawRect(QRectF(box).adjusted(inset, inset, -inset, -inset));
        DrawSmoothText(canvas, XPTRect(box), caption, font(),
                       QColorToColor(palette().color(QPalette::WindowText)), taCenter, tlCenter, 0,
                       epEndEllipsis);
    }
    // A pen made from a colour alone is one pixel wide, so the port circles stay thin whatever
    // FrameWidth is.
    canvas.setPen(XPQColor(FrameColor));
    for (int y : {height() / 4, 3 * height() / 4}) {
        canvas.drawEllipse(QRect(QPoint(2 * m - r, y - r), QPoint(2 * m + r, y + r)));
        canvas.drawEllipse(QRect(QPoint(w - 2 * m - r - 1, y - r - 1), QPoint(w - 2 * m + r - 1, y + r - 1)));
    }
    canvas.setPen(QPen(XPQColor(ConnectionColor), ConnectionWidth));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawPolyline(ConnectionLine());
    const int y2 = 3 * height() / 4;
    // Vertical strokes, each two pixels longer than the one before, step outwards from the tip.
    // Margin 8 gives four of them, on the left side at x = 18, 17, 16 and 15.
    for (int k = 0; k < ArrowStrokes(); ++k) {
        if (!LowerEndRight())
            canvas.drawLine(2 * m + g - k, y2 - k, 2 * m + g - k, y2 + k);
        else
            canvas.drawLine(w - 2 * m - g - 1 + k, y2 - k - 1, w - 2 * m - g - 1 + k, y2 + k - 1);
    }
}

void TXPDoubleRect::mousePressEvent(QMouseEvent* Event) {
    TXPCustomControl::mousePressEvent(Event);
    if (Event->button() != Qt::LeftButton) return;
    const QPoint p = Event->position().toPoint();
    // Only the port that holds the line's end starts a drag; the free port of the same box is just
    // a target.
    if (OnPort(p, true, UpperEndRight()))
        FDragging = true, FDraggingTop = true;
    else if (OnPort(p, false, LowerEndRight()))
        FDragging = true, FDraggingTop = false;
}

void TXPDoubleRect::mouseMoveEvent(QMouseEvent* Event) {
    TXPCustomControl::mouseMoveEvent(Event);
    const QPoint p = Event->position().toPoint();
    if (FDragging) {
        const bool onPort = OnPort(p, FDraggingTop, false) || OnPort(p, FDraggingTop, true);
        setCursor(onPort ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
    } else {
        const bool onEnd = OnPort(p, true, UpperEndRight()) || OnPort(p, false, LowerEndRight());
        setCursor(onEnd ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

void TXPDoubleRect::mouseReleaseEvent(QMouseEvent* Event) {
    if (FDragging) {
        FDragging = false;
        const QPoint p = Event->position().toPoint();
        for (bool right : {false, true}) {
            // A drop away from the dragged box's two ports changes nothing. A plain click on an
            // end yields the value already set, which SetConnection ignores.
            if (!OnPort(p, FDraggingTop, right)) continue;
            SetConnection(FDraggingTop ? Make(right, LowerEndRight()) : Make(UpperEndRight(), right));
        }
        setCursor(Qt::ArrowCursor);
    }
    TXPCustomControl::mouseReleaseEvent(Event);
}

void TXPDoubleRect::mouseDoubleClickEvent(QMouseEvent* Event) {
    TXPCustomControl::mouseDoubleClickEvent(Event);
    const QPoint p = Event->position().toPoint();
    if (UpperBox().contains(p))
        SetConnection(Make(!UpperEndRight(), LowerEndRight()));
    else if (LowerBox().contains(p))
        SetConnection(Make(UpperEndRight(), !LowerEndRight()));
}
