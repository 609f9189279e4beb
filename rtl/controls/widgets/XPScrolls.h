// The themed scroll bar: arrows, track parts and thumb in the three looks, hot and pressed
// parts, arrow and page steps that repeat while held (the first at once, the next after
// 200 ms, then every 30 ms) and thumb dragging. The repeat runs on a clock that tests replace.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QRect>

#include "rtl/controls/base/XPControls.h"

enum TScrollBarKind : int { sbHorizontal, sbVertical };
enum TScrollCode : int {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll
};
enum TXPScrollPart : int { spNone, spFirstArrow, spTrackBefore, spThumb, spTrackAfter, spSecondArrow };

// Part rectangles of a bar of Width x Height.
struct TScrollGeometry {
    int ButtonSize = 0;
    int ThumbLength = 0;
    QRect FirstArrow, SecondArrow, TrackBefore, TrackAfter, Thumb;
    TXPScrollPart HitTest(const QPoint& Point) const;
};
TScrollGeometry ScrollGeometry(TScrollBarKind Kind, int Width, int Height, int Min, int Max, int Position,
                               int PageSize);

class TXPScrollBar : public TXPCustomControl {
public:
    explicit TXPScrollBar(QWidget* Parent = nullptr, std::unique_ptr<TRepeatClock> Clock = nullptr);

    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind Value);
    TAlign Align() const { return FAlign; }
    // Docks the bar to a side of its parent; the top and bottom make it horizontal, the
    // left and right vertical, keeping its bounds as the docking leaves them.
    void SetAlign(TAlign Value);
    // The classic look gives a bar that is not embedded a one-pixel sunken edge, inside
    // which the parts lie.
    bool HasStaticEdge() const;
    QRect ClientRect() const;
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    int PageSize() const { return FPageSize; }
    // Max - PageSize + 1 (Max + 1 with PageSize 0).
    int LargestPosition() const { return FMax - FPageSize + 1; }
    void SetParams(int Position, int Min, int Max);
    void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
    void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
    void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
    void SetPageSize(int Value);
    int SmallChange = 1;
    int LargeChange = 1;
    bool Embedded = false;

    TScrollGeometry Geometry() const;
    TXPScrollPart HotPart() const { return FHotPart; }
    TXPScrollPart PressedPart() const { return FPressedPart; }
    void Scroll(TScrollCode Code);

    std::function<void()> OnChange;
    std::function<void(TScrollCode Code, int& Position)> OnScroll;

    // Public adapters of protected steps that scripts may call; each runs the class's own.
    bool CallIsCustomDrawn() const { return IsCustomDrawn(); }
    void CallDrawTrack(class QPainter& Canvas, const QRect& Rect, int State) { DrawTrack(Canvas, Rect, State); }
    void CallDrawArrowButton(class QPainter& Canvas, const QRect& Rect, int State, bool FirstArrow, int GlyphOffset) {
        DrawArrowButton(Canvas, Rect, State, FirstArrow, GlyphOffset);
    }
    void CallDrawThumb(class QPainter& Canvas, const QRect& Rect, int State) { DrawThumb(Canvas, Rect, State); }

protected:
    // True paints the parts with the three operations below in every look; part states are
    // 0 normal, 1 hot, 2 pressed, 3 disabled.
    virtual bool IsCustomDrawn() const { return false; }
    virtual void DrawTrack(class QPainter& Canvas, const QRect& Rect, int State);
    // GlyphOffset: the first arrow glyph cell of the bar's direction.
    virtual void DrawArrowButton(class QPainter& Canvas, const QRect& Rect, int State, bool FirstArrow,
                                 int GlyphOffset);
    virtual void DrawThumb(class QPainter& Canvas, const QRect& Rect, int State);
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ApplyAlign();
    void DrawButtonFace(class QPainter& Canvas, const QRect& Rect, int State, bool Thumb);
    void HotUpdate(const QPoint& Point);
    QRect PartRect(TXPScrollPart Part) const;
    int PartState(TXPScrollPart Part) const;

    TScrollBarKind FKind = sbHorizontal;
    TAlign FAlign = alNone;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FPageSize = 0;
    TXPScrollPart FHotPart = spNone;
    TXPScrollPart FPressedPart = spNone;
    TScrollCode FRepeatCode = scLineUp;
    int FDragOffset = 0;
    std::unique_ptr<TRepeatClock> FClock;
};
