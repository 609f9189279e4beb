/*
 * Maps a position between FMin and FMax to thumb and tick pixels and back, and changes it by keys,
 * wheel, dragging or paging towards the pointer. TrackLength, ThumbSize and ChannelRect are the
 * base of all the pixel arithmetic, so thumb, ticks and hit tests agree only while they share
 * them. Every change of position goes through SetPosition, which clamps, notifies and repaints. A
 * press either starts a drag or sets FCursor and one paging flag for PageStep, which the clock
 * then repeats until the release.
 */
#include "rtl/controls/widgets/XPTrack.h"

#include <algorithm>

#include <qdrawutil.h>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QToolTip>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPPaintHelpers.h"

// Rounds to nearest with ties going to the even number: 5 / 2 gives 2, 7 / 2 gives 4 and -5 / 2
// gives -2. The denominator must not be 0; both callers test for that.
int RoundDivEven(int64_t Numerator, int64_t Denominator) {
    if (Denominator < 0) Numerator = -Numerator, Denominator = -Denominator;
    int64_t q = Numerator / Denominator;
    int64_t r = Numerator % Denominator;
    // Turns C++ truncation into rounding down, so the remainder is never negative and one tie test
    // serves both signs. For -5 / 2 the quotient -2 and remainder -1 become -3 and 1; the tie on
    // an odd quotient then moves it to -2.
    if (r < 0) r += Denominator, --q;
    if (2 * r > Denominator || (2 * r == Denominator && (q & 1))) ++q;
    return int(q);
}

// The bar owns the clock, given or made here, and each tick repeats PageStep. Mouse tracking
// delivers moves without a button, which the hot thumb needs.
TXPTrackBar::TXPTrackBar(QWidget* Parent, std::unique_ptr<TRepeatClock> Clock)
    : TXPCustomControl(Parent)
    , FClock(Clock ? std::move(Clock) : std::make_unique<TTimerRepeatClock>()) {
    resize(150, 45);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    FClock->OnTick = [this] { PageStep(); };
}

void TXPTrackBar::SetMin(int Value) {
    if (Value == FMin) return;
    FMin = Value;
    // Pulls the position into the new range. OnChange therefore runs only if the old position no
    // longer fits.
    SetPosition(FPosition);
    update();
}

void TXPTrackBar::SetMax(int Value) {
    if (Value == FMax) return;
    FMax = Value;
    SetPosition(FPosition);
    update();
}

void TXPTrackBar::SetPosition(int Value) {
    // Clamping comes before the comparison, so pushing against an end neither notifies nor
    // repaints. If FMin lies above FMax, the outer min makes FMax win.
    Value = std::min(std::max(Value, FMin), FMax);
    if (Value == FPosition) return;
    FPosition = Value;
    if (OnChange) OnChange();
    // Runs after OnChange, so the tip shows the value that stands once a handler has finished.
    if (FDragging) ShowPositionTip();
    update();
}

void TXPTrackBar::SetThumbLength(int Value) {
    if (Value == FThumbLength) return;
    FThumbLength = Value;
    update();
}

void TXPTrackBar::SetOrientation(TTrackBarOrientation Value) {
    if (Value == FOrientation) return;
    FOrientation = Value;
    // Swaps the sides, so 150 x 45 becomes 45 x 150. FOrientation is already set, so code that
    // measures the bar during the resize uses the new direction.
    resize(height(), width());
    update();
}

void TXPTrackBar::SetTick(int Value) {
    // Keeps the ticks in ascending order. Equal values are kept, and the value is not checked
    // against the range.
    FTicks.insert(std::upper_bound(FTicks.begin(), FTicks.end(), Value), Value);
    update();
}

// Takes off 7 pixels at each end, the same 7 at which ChannelRect starts: a width of 150 leaves
// 136.
int TXPTrackBar::TrackLength() const {
    return (FOrientation == trHorizontal ? width() : height()) - 14;
}

// About half the thumb's length and always odd, so that the thumb has a middle pixel for the ticks
// to line up with. A length of 22 gives 11; a length of 20 gives 10, which becomes 9 in the
// classic look and 11 in the others.
int TXPTrackBar::ThumbSize() const {
    const int half = FThumbLength / 2;
    if (half % 2) return half;
    return GetCurrentVisualStyle() != vsClassic ? half + 1 : half - 1;
}

QRect TXPTrackBar::ChannelRect() const {
    // Ticks above or to the left need 14 pixels in front of the channel; without them 3 are
    // enough.
    const int a = TickMarks != tmBottomRight && TickStyle != tsNone ? 14 : 3;
    const int t = TrackLength();
    // QRect takes two inclusive corners, hence the - 1. With a thumb length of 20 and a width of
    // 150 the channel runs from 7 to 142 and, with 3 in front, from 3 to 17.
    if (FOrientation == trHorizontal) return QRect(QPoint(7, a), QPoint(t + 7 - 1, a + FThumbLength - 5 - 1));
    return QRect(QPoint(a, 7), QPoint(a + FThumbLength - 5 - 1, t + 7 - 1));
}

// Gives the offset of the thumb's leading edge from the channel's start, not a widget coordinate.
// With 136 pixels of track, a thumb of 11 and a range of 0 to 10, position 5 gives 62.5 and so 62.
// An empty range gives 0 and avoids the division.
int TXPTrackBar::PositionToPixel(int Value) const {
    if (FMax == FMin) return 0;
    return RoundDivEven(int64_t(TrackLength() - ThumbSize()) * (Value - FMin), FMax - FMin);
}

// The inverse of PositionToPixel, taking the point as the middle of the thumb. With the same
// numbers, pixel 74 gives 74 - 5 - 7 = 62 and 620 / 125 rounds to 5. The result can lie outside
// the range; SetPosition clamps it.
int TXPTrackBar::PixelToPosition(const QPoint& Point) const {
    const int c = FOrientation == trHorizontal ? Point.x() : Point.y();
    const int span = TrackLength() - ThumbSize();
    // With no room for the thumb to move there is nothing to divide by, and each point means FMin.
    if (span <= 0) return FMin;
    return RoundDivEven(int64_t(c - ThumbSize() / 2 - 7) * (FMax - FMin), span) + FMin;
}

QRect TXPTrackBar::ThumbRect() const {
    const QRect c = ChannelRect();
    const int p = PositionToPixel(FPosition);
    const int s = ThumbSize();
    // Moves a pointed thumb one pixel towards the ticks it points at.
    const int shift = TickMarks == tmBottomRight ? 1 : (TickMarks == tmTopLeft ? -1 : 0);
    if (FOrientation == trHorizontal)
        return QRect(p + c.left(), (c.top() + c.bottom() + 1 - FThumbLength) / 2 + shift, s, FThumbLength);
    return QRect((c.left() + c.right() + 1 - FThumbLength) / 2 + shift, p + c.top(), FThumbLength, s);
}

// Each tick lies where the thumb's middle stands at that value. The two end ticks are in the list
// for each style and must stay first and last, because paintEvent draws those two longer.
std::vector<int> TXPTrackBar::TickPixels() const {
    const QRect c = ChannelRect();
    const int start = FOrientation == trHorizontal ? c.left() : c.top();
    const int end = FOrientation == trHorizontal ? c.right() + 1 : c.bottom() + 1;
    const int half = ThumbSize() / 2;
    std::vector<int> pixels{half + start};
    if (TickStyle == tsAuto && Frequency > 0) {
        const int count = (FMax - FMin) / Frequency;
        // Starts at 1 and stops before count because the ends are added separately. A range of 0
        // to 10 with Frequency 2 gives inner ticks at 2, 4, 6 and 8.
        for (int i = 1; i < count; ++i)
            pixels.push_back(PositionToPixel(FMin + Frequency * i) + half + start);
    } else if (TickStyle == tsManual) {
        for (int tick : FTicks)
            pixels.push_back(PositionToPixel(tick) + half + start);
    }
    // The thumb's middle at FMax: with the channel ending at 143 and a thumb of 11 this is 143 - 5
    // - 1 = 137, the same as 125 + 5 + 7.
    pixels.push_back(end - half - 1);
    return pixels;
}

// The first match wins: disabled, dragged, focused, then hot. A focused bar therefore does not
// show the hot thumb.
int TXPTrackBar::ThumbState() const {
    if (!isEnabled()) return 4;
    if (FDragging) return 2;
    if (hasFocus()) return 3;
    return FThumbHot ? 1 : 0;
}

void TXPTrackBar::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    const TXPVisualStyle look = GetCurrentVisualStyle();
    const QRect channel = ChannelRect();
    const bool horizontal = FOrientation == trHorizontal;
    switch (look) {
    case vsClassic:
        qDrawShadePanel(&canvas, channel, ClassicLookStyle()->standardPalette(), true, 1);
        canvas.fillRect(channel.adjusted(2, 2, -2, -2), XPQColor(clBtnHighlight));
        break;
    case vsXP: {
        canvas.setPen(XPQColor(0x00B0B6B9));
        canvas.setBrush(XPQColor(0x00E5EAEC));
        // The channel rectangle is nearly as thick as the thumb; this look draws only a 4-pixel
        // bar along its middle.
        const QRect bar = horizontal ? QRect(channel.left(), channel.center().y() - 2, channel.width(), 4)
                                     : QRect(channel.center().x() - 2, channel.top(), 4, channel.height());
        canvas.drawRoundedRect(QRectF(bar).adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
        break;
    }
    case vsThemed: {
        QStyleOptionSlider option;
        option.initFrom(this);
        option.orientation = horizontal ? Qt::Horizontal : Qt::Vertical;
        option.minimum = FMin;
        option.maximum = FMax;
        option.sliderPosition = option.sliderValue = FPosition;
        // Only the groove is left to the style. The thumb and ticks below are drawn here in each
        // look.
        option.subControls = QStyle::SC_SliderGroove;
        option.rect = channel;
        style()->drawComplexControl(QStyle::CC_Slider, &option, &canvas, this);
        break;
    }
    }
    if (SliderVisible) {
        const QRect thumb = ThumbRect();
        const int s = ThumbState();
        canvas.setRenderHint(QPainter::Antialiasing);
        // A pointed thumb for one-sided ticks, a plain one for both.
        const QRectF r = QRectF(thumb).adjusted(0.5, 0.5, -0.5, -0.5);
        QPolygonF shape;
        // The point is as deep as half the shorter side. A thumb of 11 x 20 gives an outline of 10
        // x 19 and a tip of 5.
        const double tip = qMin(r.width(), r.height()) / 2;
        if (TickMarks == tmBoth) {
            shape = QPolygonF(r);
        } else if (horizontal) {
            const bool down = TickMarks == tmBottomRight;
            shape = down ? QPolygonF({r.topLeft(),
                                      r.topRight(),
                                      {r.right(), r.bottom() - tip},
                                      {r.center().x(), r.bottom()},
                                      {r.left(), r.bottom() - tip}})
                         : QPolygonF({{r.center().x(), r.top()},
                                      {r.right(), r.top() + tip},
                                      r.bottomRight(),
                                      r.bottomLeft(),
                                      {r.left(), r.top() + tip}});
        } else {
            const bool right = TickMarks == tmBottomRight;
            shape = right ? QPolygonF({r.topLeft(),
                                       {r.right() - tip, r.top()},
                                       {r.right(), r.center().y()},
                                       {r.right() - tip, r.bottom()},
                                       r.bottomLeft()})
                          : QPolygonF({{r.left(), r.center().y()},
                                       {r.left() + tip, r.top()},
                                       r.topRight(),
                                       r.bottomRight(),
                                       {r.left() + tip, r.bottom()}});
        }
        if (look == vsClassic) {
            // The classic look wants hard edges, so smoothing is turned off again before the
            // polygon is drawn.
            canvas.setRenderHint(QPainter::Antialiasing, false);
            canvas.setPen(XPQColor(clBtnShadow));
            canvas.setBrush(XPQColor(s == 4 || s == 2 ? clBtnHighlight : clBtnFace));
        } else {
            const QColor edge = s == 4 ? QColor(0xC9, 0xC7, 0xBA) : QColor(0x1C, 0x51, 0x80);
            QLinearGradient fill(r.topLeft(), horizontal ? r.bottomLeft() : r.topRight());
            fill.setColorAt(0, s == 4 ? QColor(0xF5, 0xF4, 0xEA) : QColor(0xFF, 0xFF, 0xFF));
            fill.setColorAt(1, s == 4             ? QColor(0xE5, 0xE3, 0xD6)
                               : s == 1 || s == 2 ? QColor(0xFF, 0xC8, 0x6E)
                                                  : QColor(0xD6, 0xDE, 0xE6));
            canvas.setPen(QPen(edge, 1));
            canvas.setBrush(fill);
        }
        canvas.drawPolygon(shape);
        canvas.setRenderHint(QPainter::Antialiasing, false);
    }
    if (TickStyle != tsNone) {
        canvas.setPen(XPQColor(look == vsClassic ? clBtnText : clBtnShadow));
        const std::vector<int> pixels = TickPixels();
        for (size_t i = 0; i < pixels.size(); ++i) {
            const int q = pixels[i];
            // The end ticks are one pixel longer than the inner ones.
            const int n = i == 0 || i + 1 == pixels.size() ? 4 : 3;
            if (TickMarks != tmTopLeft) {
                if (horizontal)
                    canvas.drawLine(q, channel.bottom() + 1 + 4, q, channel.bottom() + 1 + n + 4);
                else
                    canvas.drawLine(channel.right() + 1 + 4, q, channel.right() + 1 + n + 4, q);
            }
            if (TickMarks != tmBottomRight) {
                // Ends 10 pixels above the channel at most, which fits in the 14 that ChannelRect
                // keeps free on this side.
                if (horizontal)
                    canvas.drawLine(q, channel.top() - 6, q, channel.top() - n - 6);
                else
                    canvas.drawLine(channel.left() - 6, q, channel.left() - n - 6, q);
            }
        }
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &canvas, this);
    }
}

// The same eight keys that keyPressEvent handles; a key added there has to be added here to keep
// the two in step.
const QList<int>& TXPTrackBar::StepKeys() {
    static const QList<int> keys{Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,   Qt::Key_Home,
                                 Qt::Key_Left,   Qt::Key_Up,       Qt::Key_Right, Qt::Key_Down};
    return keys;
}

void TXPTrackBar::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
    case Qt::Key_PageUp:
        SetPosition(FPosition - PageSize);
        break;
    case Qt::Key_PageDown:
        SetPosition(FPosition + PageSize);
        break;
    case Qt::Key_End:
        SetPosition(FMax);
        break;
    case Qt::Key_Home:
        SetPosition(FMin);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        SetPosition(FPosition - LineSize);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        SetPosition(FPosition + LineSize);
        break;
    default:
        TXPCustomControl::keyPressEvent(Event);
        // Returns before accept, so the base class decides whether an unhandled key goes on to the
        // parent.
        return;
    }
    Event->accept();
}

// Only the sign of the turn counts, not its size: away from the user goes towards FMin, and Shift
// takes a page instead of a line. The event is accepted even at an end of the range, so a
// scrolling parent does not take it over.
void TXPTrackBar::wheelEvent(QWheelEvent* Event) {
    const int step = Event->modifiers() & Qt::ShiftModifier ? PageSize : LineSize;
    const int delta = Event->angleDelta().y();
    if (delta > 0)
        SetPosition(FPosition - step);
    else if (delta < 0)
        SetPosition(FPosition + step);
    Event->accept();
}

void TXPTrackBar::mousePressEvent(QMouseEvent* Event) {
    setFocus();
    if (Event->button() != Qt::LeftButton) return;
    const QPoint p = Event->position().toPoint();
    // PageStep reads the pointer from here, both for the first step and on later ticks, so it must
    // be set before either.
    FCursor = p;
    const QRect thumb = ThumbRect();
    if (thumb.contains(p)) {
        // The press alone does not move the thumb; the first move event does.
        FDragging = true;
        ShowPositionTip();
        update();
        return;
    }
    // A press anywhere inside the bar pages, not only one on the channel.
    if (!ChannelRect().adjusted(0, -4, 0, 4).contains(p) && !rect().contains(p)) return;
    const bool before = FOrientation == trHorizontal ? p.x() < thumb.left() : p.y() < thumb.top();
    FPageDown = before;
    FPageUp = !before;
    // The first page comes at once; the clock then waits 500 ms before repeating it.
    PageStep();
    FClock->Start(500);
}

// Pages until the thumb reaches or passes the pointer. With PageSize 2 and the pointer at 5, a
// position of 2 goes to 4, then 6, and stops. The clock keeps ticking without effect until the
// release, and paging resumes if the pointer moves farther in the same direction.
void TXPTrackBar::PageStep() {
    const int under = PixelToPosition(FCursor);
    if (FPageDown && FPosition >= under)
        SetPosition(FPosition - PageSize);
    else if (FPageUp && FPosition < under)
        SetPosition(FPosition + PageSize);
}

void TXPTrackBar::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint p = Event->position().toPoint();
    FCursor = p;
    if (FDragging) {
        // The pointer is taken as the thumb's middle wherever the thumb was grabbed.
        SetPosition(PixelToPosition(p));
        return;
    }
    const bool hot = ThumbRect().contains(p);
    // Repaints only when the pointer enters or leaves the thumb, not on every move.
    if (hot != FThumbHot) {
        FThumbHot = hot;
        update();
    }
}

void TXPTrackBar::mouseReleaseEvent(QMouseEvent*) {
    if (FDragging) {
        FDragging = false;
        QToolTip::hideText();
        update();
    }
    // Both flags are cleared as well as the clock stopped, so PageStep has no direction left to
    // go.
    FPageDown = FPageUp = false;
    FClock->Stop();
}

void TXPTrackBar::changeEvent(QEvent* Event) {
    TXPCustomControl::changeEvent(Event);
    // ThumbState depends on isEnabled, so the thumb has to be redrawn.
    if (Event->type() == QEvent::EnabledChange) update();
}

void TXPTrackBar::ShowPositionTip() {
    if (PositionToolTip == ptNone) return;
    TPositionToolTip where = PositionToolTip;
    // A side that lies along the bar is turned to one beside it: top and left stand for each
    // other, as do bottom and right. The tip thus never lies beyond an end of the track.
    if (FOrientation == trVertical && where == ptTop) where = ptLeft;
    if (FOrientation == trVertical && where == ptBottom) where = ptRight;
    if (FOrientation == trHorizontal && where == ptLeft) where = ptTop;
    if (FOrientation == trHorizontal && where == ptRight) where = ptBottom;
    const QString text = QString::number(FPosition);
    // An estimate of the tip's size, the text plus 8 x 4 pixels of padding, used only to place it.
    const QSize size = QFontMetrics(QToolTip::font()).size(0, text) + QSize(8, 4);
    const QRect r = ThumbRect();
    QPoint at;
    switch (where) {
    case ptTop:
        at = {(r.left() + r.right() + 1 - size.width()) / 2, -size.height() - 4};
        break;
    case ptLeft:
        at = {-size.width(), (r.top() + r.bottom() + 1 - size.height()) / 2};
        break;
    case ptBottom:
        at = {(r.left() + r.right() + 1 - size.width()) / 2, height()};
        break;
    default:
        at = {width(), (r.top() + r.bottom() + 1 - size.height()) / 2};
        break;
    }
    // The place was worked out in widget coordinates, while QToolTip expects screen coordinates.
    QToolTip::showText(mapToGlobal(at), text, this);
}
