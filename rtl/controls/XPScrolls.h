// The themed scroll bar: arrows, track parts and thumb in the three looks, hot and pressed
// parts, arrow and page steps that repeat while held (the first at once, the next after
// 200 ms, then every 30 ms) and thumb dragging. The repeat runs on a clock that tests replace.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QRect>
#include <QTimer>

#include "rtl/controls/XPControls.h"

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

// The repeat timer: one callback, a changeable interval.
class TRepeatClock {
public:
    virtual ~TRepeatClock() = default;
    virtual void Start(int IntervalMs) = 0;
    virtual void SetInterval(int IntervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
    std::function<void()> OnTick;
};

// The message loop's timer.
class TTimerRepeatClock : public TRepeatClock {
public:
    TTimerRepeatClock();
    void Start(int IntervalMs) override { FTimer.start(IntervalMs); }
    void SetInterval(int IntervalMs) override { FTimer.setInterval(IntervalMs); }
    void Stop() override { FTimer.stop(); }
    bool Active() const override { return FTimer.isActive(); }

private:
    QTimer FTimer;
};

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

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    void HotUpdate(const QPoint& Point);
    QRect PartRect(TXPScrollPart Part) const;
    int PartState(TXPScrollPart Part) const;

    TScrollBarKind FKind = sbHorizontal;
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
