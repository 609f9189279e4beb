// Two captioned boxes one above the other and a connection line with an arrowhead from a
// side of the upper box to a side of the lower one; dragging an end to the box's other port,
// or double-clicking a box, moves that end. The boxes can frame child controls.
#pragma once

#include <functional>

#include "rtl/controls/base/XPControls.h"

enum TXDoubleRectConnection : int { drcLeft2Left, drcLeft2Right, drcRight2Left, drcRight2Right };
constexpr int CDefMargin = 8;

class TXPDoubleRect : public TXPCustomControl {
public:
    explicit TXPDoubleRect(QWidget* Parent = nullptr);

    TXDoubleRectConnection Connection() const { return FConnection; }
    // A change repaints and fires OnConnectionChange.
    void SetConnection(TXDoubleRectConnection Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int FrameWidth = 1;
    int ConnectionWidth = 1;
    TColor FillColor = 0xFF000005;       // clWindow
    TColor FrameColor = 0xFF000006;      // clWindowFrame
    TColor ConnectionColor = 0xFF000006; // clWindowFrame
    QString TopCaption;
    QString BottomCaption;

    QRect UpperBox() const;
    QRect LowerBox() const;
    // The port of a box's side: upper or lower box, left or right side.
    QPoint Port(bool Upper, bool Right) const;
    bool UpperEndRight() const { return FConnection == drcRight2Left || FConnection == drcRight2Right; }
    bool LowerEndRight() const { return FConnection == drcLeft2Right || FConnection == drcRight2Right; }
    // The connection line's points.
    QPolygon ConnectionLine() const;
    // Strokes of the arrowhead; none for a margin of 3 or less.
    int ArrowStrokes() const;

    std::function<void()> OnConnectionChange;
    // Fires OnConnectionChange; a change of the connection calls it.
    virtual void DoConnectionChange() {
        if (OnConnectionChange) OnConnectionChange();
    }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    bool OnPort(const QPoint& Pos, bool Upper, bool Right) const;
    static TXDoubleRectConnection Make(bool UpperRight, bool LowerRight);

    TXDoubleRectConnection FConnection = drcLeft2Left;
    int FMargin = CDefMargin;
    bool FDragging = false;
    bool FDraggingTop = false;
};
