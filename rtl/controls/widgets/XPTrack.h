// The themed track bar: its own channel, thumb and ticks in the library's three looks,
// keyboard, wheel, thumb dragging and paging towards a click that repeats while held, and
// the position in a tooltip while dragging.
#pragma once

#include <QList>

#include <functional>
#include <memory>
#include <vector>

#include "rtl/controls/base/XPControls.h"
#include "rtl/controls/widgets/XPScrolls.h"

enum TTrackBarOrientation : int { trHorizontal, trVertical };
enum TTickMark : int { tmBottomRight, tmTopLeft, tmBoth };
enum TTickStyle : int { tsNone, tsAuto, tsManual };

// Division taken to the nearest integer, halves to the even one.
int RoundDivEven(int64_t Numerator, int64_t Denominator);

class TXPTrackBar : public TXPCustomControl {
public:
    // The keys that move the thumb; the bar takes them itself, so OnKeyDown never hears them.
    static const QList<int>& StepKeys();
    explicit TXPTrackBar(QWidget* Parent = nullptr, std::unique_ptr<TRepeatClock> Clock = nullptr);

    int Min() const { return FMin; }
    void SetMin(int Value);
    int Max() const { return FMax; }
    void SetMax(int Value);
    int Position() const { return FPosition; }
    // Clamped to Min..Max (Max wins when Min > Max); a change fires OnChange.
    void SetPosition(int Value);
    int Frequency = 1;
    int LineSize = 1;
    int PageSize = 2;
    int ThumbLength() const { return FThumbLength; }
    void SetThumbLength(int Value);
    TTickMark TickMarks = tmBottomRight;
    TTickStyle TickStyle = tsAuto;
    bool SliderVisible = true;
    // Kept for form files and scripts; the selection range is not drawn.
    int SelStart = 0;
    int SelEnd = 0;
    TPositionToolTip PositionToolTip = ptNone;
    TTrackBarOrientation Orientation() const { return FOrientation; }
    // A change swaps width and height.
    void SetOrientation(TTrackBarOrientation Value);
    // Adds a tick for tsManual; the ticks stay sorted.
    void SetTick(int Value);
    const std::vector<int>& Ticks() const { return FTicks; }

    // Geometry along the track.
    int TrackLength() const;
    int ThumbSize() const;
    QRect ChannelRect() const;
    QRect ThumbRect() const;
    int PositionToPixel(int Value) const;
    int PixelToPosition(const QPoint& Point) const;
    // Pixel positions of the ticks along the track, first and last included.
    std::vector<int> TickPixels() const;
    bool Dragging() const { return FDragging; }

    bool IsValueChanged() const override { return FPosition != FStoredPosition; }
    void StoreValue() override { FStoredPosition = FPosition; }

    std::function<void()> OnChange;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void PageStep();
    void ShowPositionTip();
    int ThumbState() const;

    int FMin = 0;
    int FMax = 10;
    int FPosition = 0;
    int FThumbLength = 20;
    TTrackBarOrientation FOrientation = trHorizontal;
    std::vector<int> FTicks;
    bool FDragging = false;
    bool FThumbHot = false;
    bool FPageDown = false;
    bool FPageUp = false;
    QPoint FCursor;
    int FStoredPosition = 0;
    std::unique_ptr<TRepeatClock> FClock;
};
