/*
 * Implements sliders as one base class with two shapes, a straight track bar and a turning knob.
 * The free functions at the top hold the arithmetic between value, pixel, angle and mouse
 * position; the base class handles limits, dragging, the value hint and the walk over ticks and
 * numbers, and calls the shape's methods to draw each item. On a plate the slot and ticks are
 * painted into the plate's picture by PaintOnPanel, while numbers and handle are drawn on each
 * repaint. A change that moves ticks must therefore re-render the plate as well.
 */
#include "rtl/controls/instruments/InstrumentSliders.h"

#include <cmath>
#include <map>

#include <QConicalGradient>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include "rtl/controls/instruments/InstrumentGauges.h"
#include "rtl/controls/instruments/InstrumentGraphics.h"
#include "rtl/controls/base/SmoothText.h"

// Reversed limits leave V untouched. Discrete steps are counted from MinValue, not from zero: a
// minimum of 5 and an increment of 10 give 5, 15, 25. In the default rounding mode nearbyint sends
// halves to the even step, so from a minimum of 0 both 15 and 25 go to 20.
double ClampSliderValue(double V, double MinValue, double MaxValue, bool Discrete, double ValueIncrement) {
    if (MinValue > MaxValue) return V;
    V = std::min(std::max(V, MinValue), MaxValue);
    if (Discrete && ValueIncrement > 0)
        V = MinValue + ValueIncrement * std::nearbyint((V - MinValue) / ValueIncrement);
    return V;
}

QString SliderValueToText(double V) {
    // Six decimals hide the binary noise of sums such as 0.1 + 0.2; only a whole number
    // loses its point.
    const double rounded = std::nearbyint(V * 1000000) / 1000000;
    // Tests the rounded value, so 19.9999999 prints as 20 while 12.5 keeps its point.
    if (rounded == std::nearbyint(rounded))
        return QString::number(static_cast<long long>(std::llround(rounded)));
    return QString::number(rounded, 'g', 15);
}

// The result is in the same coordinates as R, with r and b just past its last pixels. For R at (0,
// 40) sized 20 by 10 and a hint of 30 by 16, ptTop gives (-5, 20), which leaves 4 pixels between
// them. ptNone gives (0, 0).
QPoint ValueHintOrigin(TPositionToolTip Where, const QRect& R, QSize Size) {
    const int l = R.left(), t = R.top(), r = R.left() + R.width(), b = R.top() + R.height();
    const int w = Size.width(), h = Size.height();
    switch (Where) {
    case ptTop:
        return {(l + r - w) / 2, t - h - 4};
    case ptLeft:
        return {l - w, (t + b - h) / 2};
    case ptBottom:
        return {(l + r - w) / 2, b};
    case ptRight:
        return {r, (t + b - h) / 2};
    case ptNone:
        break;
    }
    return {};
}

// Pixels kept free before the track, so that the handle has room at its end position. The index is
// clamped to the table.
int SliderStartInset(TInstrumentSize Size) {
    static constexpr int inset[3] = {5, 7, 9};
    return inset[std::clamp<int>(Size, 0, 2)];
}

int SliderShadowOffset(TInstrumentSize Size) {
    static constexpr int offset[3] = {1, 1, 2};
    return offset[std::clamp<int>(Size, 0, 2)];
}

// The far end needs more room because the handle's shadow falls to the right and down: the middle
// size has 7 at the start and 8 at the end.
int SliderEndInset(TInstrumentSize Size) {
    return SliderStartInset(Size) + SliderShadowOffset(Size);
}

// Maps a value to a pixel between the two insets; a vertical track has its maximum at the top.
// With an Extent of 100 and the smallest size, the insets are 5 and 6, so on a vertical track from
// 0 to 100 the value 100 lies at 5, 50 at 49.5 and 0 at 94. An empty or reversed range gives 0.
double TrackValueToPixel(double V, double MinValue, double MaxValue, int Extent, TInstrumentSize Size,
                         bool Horizontal) {
    if (MaxValue <= MinValue) return 0;
    const int s = SliderStartInset(Size), e = SliderEndInset(Size);
    if (Horizontal) return (V - MinValue) * (Extent - e - s) / (MaxValue - MinValue) + s;
    return (MaxValue - V) * (Extent - e - s) / (MaxValue - MinValue) + s;
}

// The inverse of TrackValueToPixel. The result may lie outside the limits when the mouse does;
// SetValue clamps it.
double TrackPositionFromMouse(int Coordinate, double MinValue, double MaxValue, int Extent,
                              TInstrumentSize Size, bool Horizontal) {
    const int s = SliderStartInset(Size), e = SliderEndInset(Size);
    // A widget shorter than its insets would give zero or a negative span, hence the floor of 1.
    const int span = std::max(1, Extent - s - e);
    if (Horizontal) return MinValue + (Coordinate - s) * (MaxValue - MinValue) / span;
    return MaxValue - (Coordinate - s) * (MaxValue - MinValue) / span;
}

// The scale covers 300 degrees. Since y grows downwards, angles run clockwise from the right: the
// minimum at 120 is lower left, the middle at 270 points straight up and the maximum at 420 is
// lower right. An empty range stays at the minimum angle.
double KnobValueToAngle(double V, double MinValue, double MaxValue) {
    if (MaxValue == MinValue) return 120;
    return 120 + 300 * (V - MinValue) / (MaxValue - MinValue);
}

// Spreads a whole number of steps over the 300 degrees. For 0 to 100 in steps of 20, n is 5 and
// the tick at 40 lies at 120 + 300 * 2 / 5 = 240.
std::optional<double> KnobTickAngle(double V, double MinValue, double MaxValue, double Step) {
    if (Step <= 0) return std::nullopt;
    const double n = std::nearbyint((MaxValue - MinValue) / Step);
    // Zero steps, from an empty range or a step at least twice as large as the range, would divide
    // by zero below.
    if (n == 0) return std::nullopt;
    return 120 + 300 * ((V - MinValue) / Step) / n;
}

int KnobFrameIndex(double V, double MinValue, double MaxValue, int Frames) {
    if (MaxValue == MinValue || Frames < 1) return 0;
    // Scaling by Frames makes the maximum land one past the end, so the clamp is needed: with 63
    // frames, 100 of 100 gives 63 and becomes 62, while 50 gives 31.5 and rounds to 32.
    const long i = std::lround((V - MinValue) * Frames / (MaxValue - MinValue));
    return static_cast<int>(std::clamp<long>(i, 0, Frames - 1));
}

// Sensitivity is the mouse travel in pixels for the whole range: at 200, a range of 100 changes by
// 0.5 per pixel, and moving up raises the value. The absolute result has no relation to where the
// knob points; the drag offset taken on press makes up for that.
double KnobPositionFromMouse(int Y, double MinValue, double MaxValue, TInstrumentSize Size, int Sensitivity) {
    return MaxValue - double(Y - SliderStartInset(Size)) * (MaxValue - MinValue) / std::max(1, Sensitivity);
}

int KnobFrameCount(TInstrumentKnobStyle Style) {
    static constexpr int frames[4] = {63, 50, 61, 61};
    return frames[std::clamp<int>(Style, 0, 3)];
}

// Rows are styles and columns are sizes. The last two styles have one side length whatever the
// size.
int KnobSideLength(TInstrumentKnobStyle Style, TInstrumentSize Size) {
    static constexpr int side[4][3] = {{24, 32, 48}, {35, 52, 70}, {35, 35, 35}, {26, 26, 26}};
    return side[std::clamp<int>(Style, 0, 3)][std::clamp<int>(Size, 0, 2)];
}

// Distance from the knob's centre to the inner end of the ticks, in the same layout as the side
// lengths and a little more than half of each.
int KnobTickStartRadius(TInstrumentKnobStyle Style, TInstrumentSize Size) {
    static constexpr int radius[4][3] = {{15, 19, 27}, {20, 29, 38}, {20, 20, 20}, {16, 16, 16}};
    return radius[std::clamp<int>(Style, 0, 3)][std::clamp<int>(Size, 0, 2)];
}

QPoint KnobImageOffset(TInstrumentKnobStyle Style) {
    if (Style == iksX50B) return {-1, -1};
    if (Style == iksX80B) return {1, 1};
    return {0, 0};
}

TInstrumentSliderTicks::TInstrumentSliderTicks(IInstrumentSettingsOwner* AOwner, int ALength, double AStep,
                                               bool AVisible)
    : TInstrumentTicksFloat(AOwner) {
    SetColor(0xC8C8C8);
    SetWidth(1);
    SetVisible(AVisible);
    SetLength(ALength);
    SetStep(AStep);
}

// The thickness of the bar depends on how many sides carry numbers, so the size is adjusted before
// the repaint.
void TInstrumentTrackBarNumbers::SetSides(TInstrumentSides Value) {
    if (Value == FSides) return;
    FSides = Value;
    FOwner->AdjustSize();
    FOwner->Invalidate();
}

void TInstrumentTrackBarNumbers::SetVerticalText(bool Value) {
    if (Value == FVerticalText) return;
    FVerticalText = Value;
    FOwner->AdjustSize();
    FOwner->Invalidate();
}

// ---- slider ----

TCustomInstrumentSlider::TCustomInstrumentSlider(QWidget* Parent)
    : QWidget(Parent) {
    // Lengths are 10, 7 and 4 pixels at steps of 100, 50 and 20; the small ticks alone start out
    // visible.
    FLargeTicks = std::make_unique<TInstrumentSliderTicks>(this, 10, 100, false);
    FMediumTicks = std::make_unique<TInstrumentSliderTicks>(this, 7, 50, false);
    FSmallTicks = std::make_unique<TInstrumentSliderTicks>(this, 4, 20, true);
    FNumbers = std::make_unique<TInstrumentNumbersFloat>(this);
    setFont(InstrumentFont(QStringLiteral("Arial"), 7, true, true));
}

TCustomInstrumentSlider::~TCustomInstrumentSlider() {
    // The hint is created without a parent, so Qt will not delete it along with the slider.
    // Deleting null is harmless if no hint was ever shown.
    delete FHint.data();
}

void TCustomInstrumentSlider::SetValue(double Value) {
    // Clamped and snapped before the comparison, so dragging within one discrete step reports no
    // change.
    Value = ClampSliderValue(Value, FMinValue, FMaxValue, FDiscrete, FValueIncrement);
    if (Value == FValue) return;
    FValue = Value;
    // FValue is stored first, so an OnChange handler that reads the value gets the new one.
    Changed();
    update();
}

// Fits the current value to limits or steps that have just changed; callers must store the new
// setting first. It reports a moved value but leaves the repaint to them.
void TCustomInstrumentSlider::ReapplyValue() {
    const double old = FValue;
    FValue = ClampSliderValue(FValue, FMinValue, FMaxValue, FDiscrete, FValueIncrement);
    if (old != FValue) Changed();
}

void TCustomInstrumentSlider::SetMinValue(double Value) {
    if (Value == FMinValue) return;
    FMinValue = Value;
    ReapplyValue();
    // The limits decide how wide the number labels are, and so the size of the widget.
    AdjustSize();
    update();
    // Ticks are placed relative to the limits and sit in the plate's picture, which update() does
    // not redraw.
    UpdateParentBackgroundPanel(this);
}

void TCustomInstrumentSlider::SetMaxValue(double Value) {
    if (Value == FMaxValue) return;
    FMaxValue = Value;
    ReapplyValue();
    AdjustSize();
    update();
    UpdateParentBackgroundPanel(this);
}

void TCustomInstrumentSlider::SetDiscrete(bool Value) {
    if (Value == FDiscrete) return;
    FDiscrete = Value;
    // Snapping moves at most the handle, which is drawn live, so the plate needs no new rendering.
    ReapplyValue();
    update();
}

void TCustomInstrumentSlider::SetValueIncrement(double Value) {
    if (Value == FValueIncrement) return;
    FValueIncrement = Value;
    ReapplyValue();
    update();
}

void TCustomInstrumentSlider::SetHandleSize(TInstrumentSize Value) {
    if (Value == FHandleSize) return;
    FHandleSize = Value;
    AdjustSize();
    update();
}

void TCustomInstrumentSlider::DoGetHintText(double AValue, QString& AText) {
    // AText arrives with the default text, which stands unless a handler changes it.
    if (OnGetHintText) OnGetHintText(AText, AValue);
}

void TCustomInstrumentSlider::DoGetScaleLabel(double AValue, TInstrumentSide ASide, QString& AText) {
    if (OnGetScaleLabel) OnGetScaleLabel(AText, AValue, ASide);
}

void TCustomInstrumentSlider::Changed() {
    if (OnChange) OnChange();
}

void TCustomInstrumentSlider::PaintSliderTicks(QPainter& ACanvas, int X, int Y) {
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing);
    double coarser = 0;
    // Goes from coarse to fine, so that a finer set can leave out the places a coarser one has
    // taken.
    for (TInstrumentTicksFloat* ticks : {FLargeTicks.get(), FMediumTicks.get(), FSmallTicks.get()}) {
        if (!ticks->Visible() || ticks->Step() <= 0) continue;
        // More than 1000 steps would be slow to draw and unreadable, so such a set is skipped.
        if ((FMaxValue - FMinValue) / ticks->Step() > 1000) continue;
        QPen pen(ColorToQColor(ticks->Color()), ticks->Width() < 2 ? 1 : ticks->Width());
        pen.setCapStyle(Qt::RoundCap);
        ACanvas.setPen(pen);
        for (int i = 0;; ++i) {
            // Multiplied out rather than summed, so rounding errors do not build up from tick to
            // tick.
            const double v = FMinValue + i * ticks->Step();
            // The small tolerance saves the last tick: with a step of 0.1 and a maximum of 0.3, 3
            // * 0.1 comes out slightly above 0.3.
            if (v > FMaxValue + 1e-9 * std::max(1.0, std::fabs(FMaxValue))) break;
            if (coarser > 0) {
                // A whole multiple of the coarser step already has a tick. With steps of 100, 50
                // and 20, the medium set leaves out 100 and draws 50, and the small set leaves out
                // 100 because it is also a multiple of 50.
                const double q = (v - FMinValue) / coarser;
                if (std::fabs(q - std::nearbyint(q)) < 1e-6) continue;
            }
            DrawTick(ACanvas, X, Y, v, *ticks);
        }
        coarser = ticks->Step();
    }
    ACanvas.restore();
}

void TCustomInstrumentSlider::PaintSliderNumbers(QPainter& ACanvas, int X, int Y) {
    // Follows the same step limit and end tolerance as the ticks.
    if (!FNumbers->Visible() || FNumbers->Step() <= 0 || (FMaxValue - FMinValue) / FNumbers->Step() > 1000)
        return;
    for (int i = 0;; ++i) {
        const double v = FMinValue + i * FNumbers->Step();
        if (v > FMaxValue + 1e-9 * std::max(1.0, std::fabs(FMaxValue))) break;
        DrawNumber(ACanvas, X, Y, v, SliderValueToText(v));
    }
}

void TCustomInstrumentSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The search does not look through containers. Directly on a plate, slot and ticks are already
    // in its picture; elsewhere the slider has to draw them itself.
    if (!GetParentInstrumentBackgroundPanel(this, false)) {
        DrawSlot(p, 0, 0);
        PaintSliderTicks(p, 0, 0);
    }
    PaintSliderNumbers(p, 0, 0);
    DrawHandle(p, 0, 0);
}

void TCustomInstrumentSlider::PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) {
    const QPoint at = APanel->PositionOf(this);
    {
        QPainter p(&APanel->Bitmap());
        p.setRenderHint(QPainter::Antialiasing);
        DrawSlot(p, at.x(), at.y());
    }
    // Softens the slot with a margin of one pixel. The ticks follow afterwards and so stay sharp.
    APanel->SmoothRect({at.x() - 1, at.y() - 1, at.x() + width() + 1, at.y() + height() + 1}, 20);
    QPainter p(&APanel->Bitmap());
    PaintSliderTicks(p, at.x(), at.y());
}

void TCustomInstrumentSlider::ShowValueToolTip() {
    if (ShowToolTip == ptNone) return;
    QString text = SliderValueToText(FValue);
    DoGetHintText(FValue, text);
    // Created on first use and then kept; HideHint merely hides it.
    if (!FHint) {
        FHint = new QLabel(nullptr, Qt::ToolTip);
        FHint->setAutoFillBackground(true);
        QPalette palette = FHint->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
        palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
        FHint->setPalette(palette);
        FHint->setContentsMargins(3, 1, 3, 1);
    }
    FHint->setText(text);
    FHint->setMaximumWidth(640);
    // The size must be final before the origin is worked out from it.
    FHint->adjustSize();
    const QPoint origin = ValueHintOrigin(ShowToolTip, GetToolTipReferenceRect(), FHint->size());
    // The hint is a window of its own and needs screen coordinates.
    FHint->move(mapToGlobal(origin));
    FHint->show();
}

void TCustomInstrumentSlider::HideHint() {
    if (FHint) FHint->hide();
}

void TCustomInstrumentSlider::mousePressEvent(QMouseEvent* Event) {
    FDragging = true;
    const QPoint at = Event->position().toPoint();
    // Remembers how far the value under the mouse is from the current one, so the handle does not
    // jump to the pointer. If the mouse points at 62 while the value is 50, the offset is 12, and
    // dragging to 70 gives 58.
    FDragOffset = static_cast<int>(std::lround(GetPositionFromMouse(at.x(), at.y())) - std::lround(FValue));
    QWidget::mousePressEvent(Event);
    ShowValueToolTip();
}

void TCustomInstrumentSlider::mouseMoveEvent(QMouseEvent* Event) {
    if (FDragging) {
        const QPoint at = Event->position().toPoint();
        SetValue(GetPositionFromMouse(at.x(), at.y()) - FDragOffset);
    }
    QWidget::mouseMoveEvent(Event);
    // Follows SetValue, so the hint shows the clamped value at the handle's new place.
    if (FDragging) ShowValueToolTip();
}

void TCustomInstrumentSlider::mouseReleaseEvent(QMouseEvent* Event) {
    FDragging = false;
    HideHint();
    QWidget::mouseReleaseEvent(Event);
}

// ---- track bar ----

namespace {
QSize TrackHandleSize(TInstrumentSize Size, bool Horizontal) {
    // Pairs are width and height. In both tables the longer side lies along the direction of
    // travel.
    static constexpr int vert[3][2] = {{6, 9}, {8, 13}, {11, 17}};
    static constexpr int horz[3][2] = {{10, 6}, {13, 8}, {18, 11}};
    const int i = std::clamp<int>(Size, 0, 2);
    return Horizontal ? QSize(horz[i][0], horz[i][1]) : QSize(vert[i][0], vert[i][1]);
}

// A fader cap: brushed grey with a dark rim and a white index line across the grip.
void PaintFaderCap(QPainter& P, const QRectF& R, bool Horizontal) {
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    // The shading runs along the travel, and the index line below crosses it.
    QLinearGradient body(R.topLeft(), Horizontal ? R.topRight() : R.bottomLeft());
    body.setColorAt(0, QColor(235, 235, 232));
    body.setColorAt(0.45, QColor(170, 170, 168));
    body.setColorAt(0.55, QColor(120, 120, 118));
    body.setColorAt(1, QColor(175, 175, 172));
    P.setPen(QPen(QColor(25, 25, 25), 1));
    P.setBrush(body);
    // The half-pixel inset puts the one-pixel outline on pixel centres, inside R.
    P.drawRoundedRect(R.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
    P.setPen(QPen(QColor(255, 255, 255), 1));
    if (Horizontal)
        P.drawLine(QPointF(R.center().x(), R.top() + 2), QPointF(R.center().x(), R.bottom() - 2));
    else
        P.drawLine(QPointF(R.left() + 2, R.center().y()), QPointF(R.right() - 2, R.center().y()));
    P.restore();
}
} // namespace

TCustomInstrumentTrackBar::TCustomInstrumentTrackBar(QWidget* Parent)
    : TCustomInstrumentSlider(Parent) {
    // AdjustSize() below reads the sides and text direction through TrackNumbers(), so the track
    // bar's own kind of numbers has to be in place first.
    ReplaceNumbers(std::make_unique<TInstrumentTrackBarNumbers>(this));
    resize(19, 100);
    AdjustSize();
}

QSize TCustomInstrumentTrackBar::HandleBitmapSize() const {
    return TrackHandleSize(HandleSize(), FHorizontal);
}

void TCustomInstrumentTrackBar::SetHorizontal(bool Value) {
    if (Value == FHorizontal) return;
    FHorizontal = Value;
    // During Loading just the flag changes; the stored size is taken to fit the orientation
    // already.
    if (Loading) return;
    resize(height(), width());
    AdjustSize();
    update();
    UpdateParentBackgroundPanel(this);
}

void TCustomInstrumentTrackBar::SetHandleSize(TInstrumentSize Value) {
    TCustomInstrumentSlider::SetHandleSize(Value);
}

// How far the longest visible tick reaches from the track's centre, including the 4 pixels
// DrawTick leaves free: a length of 4 gives 8. Starting at -1 tells no visible ticks, which gives
// 0, from ticks of length zero.
int TCustomInstrumentTrackBar::TickExtent() {
    int extent = -1;
    for (TInstrumentTicksFloat* t : {&LargeTicks(), &MediumTicks(), &SmallTicks()})
        if (t->Visible()) extent = std::max(extent, t->Length());
    return extent < 0 ? 0 : extent + 4;
}

int TCustomInstrumentTrackBar::TrackCenter() {
    const int t = FHorizontal ? height() : width();
    const TInstrumentSides sides = TrackNumbers().Sides();
    const bool top = sides.Contains(isdLeftOrTop), bottom = sides.Contains(isdRightOrBottom);
    // With numbers on both sides or on neither, the track runs through the middle. With numbers on
    // one side it moves towards the other: in a horizontal bar 40 high with a tick extent of 8 and
    // numbers above, the centre is at 32.
    if (!Numbers().Visible() || top == bottom) return t / 2;
    return top ? t - TickExtent() : TickExtent();
}

double TCustomInstrumentTrackBar::ValueToPixel(double V) const {
    return TrackValueToPixel(V, MinValue(), MaxValue(), FHorizontal ? width() : height(), HandleSize(),
                             FHorizontal);
}

double TCustomInstrumentTrackBar::GetPositionFromMouse(int X, int Y) const {
    return TrackPositionFromMouse(FHorizontal ? X : Y, MinValue(), MaxValue(),
                                  FHorizontal ? width() : height(), HandleSize(), FHorizontal);
}

QRect TCustomInstrumentTrackBar::GetToolTipReferenceRect() const {
    const QSize b = HandleBitmapSize();
    const double d = ValueToPixel(Value());
    const QPointF c = FHorizontal ? QPointF(d, height() / 2.0) : QPointF(width() / 2.0, d);
    return QRect(static_cast<int>(std::lround(c.x() - b.width() / 2.0)),
                 static_cast<int>(std::lround(c.y() - b.height() / 2.0)), b.width(), b.height());
}

// Sets the thickness across the track and leaves the length alone. FAdjusting stops the method
// from entering itself again if the resize leads back here.
void TCustomInstrumentTrackBar::AdjustSize() {
    if (Loading || FAdjusting || !AutoSize) return;
    FAdjusting = true;
    const QSize handle = HandleBitmapSize();
    int b = 0;
    if (LargeTicks().Visible() || MediumTicks().Visible() || SmallTicks().Visible())
        b = 2 * TickExtent() + 3;
    else
        b = std::max(3,
                     (FHorizontal ? handle.height() : handle.width()) + 2 * SliderShadowOffset(HandleSize()));
    if (Numbers().Visible()) {
        const QFontMetrics metrics(font());
        int c = 0;
        // True when the text runs across the track, either level text on a vertical bar or
        // vertical text on a horizontal one. Then the longer text of the two limits counts, plus
        // one character to spare; otherwise the line height does.
        if (FHorizontal == TrackNumbers().VerticalText()) {
            const int chars = static_cast<int>(
                std::max(SliderValueToText(MinValue()).size(), SliderValueToText(MaxValue()).size()));
            c = (chars + 1) * metrics.averageCharWidth() + Numbers().Gap();
        } else {
            c = Numbers().Gap() + metrics.height();
        }
        for (TInstrumentSide side : {isdLeftOrTop, isdRightOrBottom})
            if (TrackNumbers().Sides().Contains(side)) b += c;
    }
    if (FHorizontal)
        resize(width(), b);
    else
        resize(b, height());
    FAdjusting = false;
}

void TCustomInstrumentTrackBar::changeEvent(QEvent* Event) {
    TCustomInstrumentSlider::changeEvent(Event);
    // The space for the numbers comes from the font's metrics, so a new font needs a new size.
    if (Event->type() == QEvent::FontChange) {
        AdjustSize();
        update();
    }
}

void TCustomInstrumentTrackBar::DrawSlot(QPainter& ACanvas, int X, int Y) {
    // The groove is cut into the surface: two black lines, a lit lower edge, shaded ends.
    const int s = SliderStartInset(HandleSize()), e = SliderEndInset(HandleSize());
    ACanvas.save();
    // Without antialiasing the thin lines fill whole pixels and stay crisp.
    ACanvas.setRenderHint(QPainter::Antialiasing, false);
    const QColor black(0, 0, 0), lit(255, 255, 255, 100), half(0, 0, 0, 128), quarter(0, 0, 0, 50);
    if (FHorizontal) {
        // The ends are the pixels where the limits lie: with a width of 100 and the smallest size,
        // x1 is 5 and x2 is 94, as in TrackValueToPixel.
        const int x1 = X + s, x2 = X + width() - e, y = Y + TrackCenter();
        ACanvas.fillRect(QRect(x1, y - 1, x2 - x1 + 1, 2), black);
        ACanvas.fillRect(QRect(x1 - 1, y + 1, x2 - x1 + 3, 1), lit);
        ACanvas.fillRect(QRect(x1 - 1, y - 1, 1, 2), half);
        ACanvas.fillRect(QRect(x2 + 1, y - 1, 1, 2), quarter);
    } else {
        const int x = X + TrackCenter(), y1 = Y + s, y2 = Y + height() - e;
        ACanvas.fillRect(QRect(x - 1, y1, 2, y2 - y1 + 1), black);
        ACanvas.fillRect(QRect(x + 1, y1 - 1, 1, y2 - y1 + 3), lit);
        ACanvas.fillRect(QRect(x - 1, y1 - 1, 2, 1), half);
        ACanvas.fillRect(QRect(x - 1, y2 + 1, 2, 1), quarter);
    }
    ACanvas.restore();
}

void TCustomInstrumentTrackBar::DrawTick(QPainter& ACanvas, int X, int Y, double AValue,
                                         const TInstrumentTicksFloat& ATicks) {
    // Rounded to a whole pixel so that ticks look equally sharp along the track.
    const double d = std::nearbyint(ValueToPixel(AValue));
    const int l = ATicks.Length();
    if (FHorizontal) {
        const double x = X + d, c = Y + TrackCenter();
        // Ticks stand on both sides of the track, whichever side has the numbers, with 4 pixels
        // left clear for the groove.
        ACanvas.drawLine(QPointF(x, c - 4), QPointF(x, c - 4 - l));
        ACanvas.drawLine(QPointF(x, c + 4), QPointF(x, c + 4 + l));
    } else {
        const double y = Y + d, c = X + TrackCenter();
        ACanvas.drawLine(QPointF(c - 4, y), QPointF(c - 4 - l, y));
        ACanvas.drawLine(QPointF(c + 4, y), QPointF(c + 4 + l, y));
    }
}

void TCustomInstrumentTrackBar::DrawNumber(QPainter& ACanvas, int X, int Y, double AValue,
                                           const QString& AText) {
    // Separate copies let the label handler give each side a text of its own.
    QString t0 = AText, t1 = AText;
    DoGetScaleLabel(AValue, isdLeftOrTop, t0);
    DoGetScaleLabel(AValue, isdRightOrBottom, t1);
    const int d = static_cast<int>(std::lround(ValueToPixel(AValue)));
    const int extent = TickExtent(), gap = Numbers().Gap();
    const int flags = stSmooth | stNoPrefix | (FHorizontal && TrackNumbers().VerticalText() ? stVertical : 0);
    const TInstrumentSides sides = TrackNumbers().Sides();
    auto draw = [&](const QString& text, int x, int y, QSize size, TAlignment align, TTextLayout layout) {
        DrawSmoothText(ACanvas, {x, y, x + size.width(), y + size.height()}, text, font(), FontColor, align,
                       layout, flags, epNone);
    };
    if (FHorizontal) {
        const int c = Y + TrackCenter();
        if (sides.Contains(isdLeftOrTop)) {
            // Measured with the same flags as it is drawn, so the rectangle fits the text. It is
            // then placed outwards from the track, past the ticks and the gap.
            const QSize m = MeasureSmoothText({0, 0, 1000, 1000}, t0, font(), flags, epNone);
            draw(t0, X + d - m.width() / 2, c - extent - gap - m.height(), m, taCenter, tlBottom);
        }
        if (sides.Contains(isdRightOrBottom)) {
            const QSize m = MeasureSmoothText({0, 0, 1000, 1000}, t1, font(), flags, epNone);
            draw(t1, X + d - m.width() / 2, c + extent + gap, m, taCenter, tlTop);
        }
    } else {
        const int c = X + TrackCenter();
        if (sides.Contains(isdLeftOrTop)) {
            const QSize m = MeasureSmoothText({0, 0, 1000, 1000}, t0, font(), flags, epNone);
            draw(t0, c - extent - gap - m.width(), Y + d - m.height() / 2, m, taRightJustify, tlCenter);
        }
        if (sides.Contains(isdRightOrBottom)) {
            const QSize m = MeasureSmoothText({0, 0, 1000, 1000}, t1, font(), flags, epNone);
            draw(t1, c + extent + gap, Y + d - m.height() / 2, m, taLeftJustify, tlCenter);
        }
    }
}

void TCustomInstrumentTrackBar::DrawHandle(QPainter& ACanvas, int X, int Y) {
    const QSize b = HandleBitmapSize();
    const int d = static_cast<int>(std::lround(ValueToPixel(Value())));
    const QPoint center = FHorizontal ? QPoint(d, TrackCenter()) : QPoint(TrackCenter(), d);
    // The integer divisions keep the cap on whole pixels, so its edges do not blur as it moves.
    const QRectF handle(X + center.x() - b.width() / 2, Y + center.y() - b.height() / 2, b.width(),
                        b.height());
    const int shadow = SliderShadowOffset(HandleSize());
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing);
    ACanvas.setPen(Qt::NoPen);
    ACanvas.setBrush(QColor(0, 0, 0, 77));
    // The shadow goes down before the cap, and a larger, fainter shape around it softens its edge.
    ACanvas.drawRoundedRect(handle.translated(shadow, shadow), 2, 2);
    ACanvas.setBrush(QColor(0, 0, 0, 30));
    ACanvas.drawRoundedRect(handle.translated(shadow, shadow).adjusted(-1, -1, 1, 1), 3, 3);
    ACanvas.restore();
    PaintFaderCap(ACanvas, handle, FHorizontal);
}

// ---- knob ----

namespace {

// Black leaves the switch and shares the final return with values outside the enum.
QColor KnobCapColor(TInstrumentKnobColor Color) {
    switch (Color) {
    case ikcBlue:
        return QColor(40, 80, 170);
    case ikcGreen:
        return QColor(40, 130, 60);
    case ikcRed:
        return QColor(180, 35, 30);
    case ikcYellow:
        return QColor(225, 185, 30);
    case ikcBlack:
        break;
    }
    return QColor(38, 38, 40);
}

// One frame of a knob turned to Angle: a knurled skirt, a domed cap and the index line.
void PaintKnobFrame(QPainter& P, const QRectF& Box, TInstrumentKnobStyle Style, TInstrumentKnobColor Color,
                    double Angle) {
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    const QPointF c = Box.center();
    // Room for the drop shadow inside the frame.
    const double r = Box.width() / 2 - 2.5;
    // With y growing downwards, a larger angle turns the knob clockwise.
    const double rad = Angle * M_PI / 180;
    const QPointF dir(std::cos(rad), std::sin(rad));
    // Drop shadow to the lower right.
    QRadialGradient shadow(c + QPointF(1, 1.5), r + 1);
    shadow.setColorAt(0.8, QColor(0, 0, 0, 110));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    P.setPen(Qt::NoPen);
    P.setBrush(shadow);
    P.drawEllipse(c + QPointF(1, 1.5), r + 1, r + 1);

    const bool aluminium = Style == iksX80A;
    const QColor skirtBase = aluminium ? QColor(185, 185, 182) : QColor(30, 30, 32);
    // The light on the skirt stays where it is when the knob turns, since Angle plays no part in
    // it. The first and last stops are equal, so no seam shows where the gradient closes.
    QConicalGradient skirt(c, 45);
    skirt.setColorAt(0, skirtBase.lighter(aluminium ? 115 : 190));
    skirt.setColorAt(0.25, skirtBase);
    skirt.setColorAt(0.5, skirtBase.darker(aluminium ? 140 : 120));
    skirt.setColorAt(0.75, skirtBase);
    skirt.setColorAt(1, skirtBase.lighter(aluminium ? 115 : 190));
    P.setBrush(skirt);
    P.setPen(QPen(QColor(10, 10, 10), 1));
    P.drawEllipse(c, r, r);
    // Knurling: fine ridges around the skirt that turn with the knob.
    const int ridges = std::max(12, static_cast<int>(r * 1.6));
    P.setPen(QPen(aluminium ? QColor(120, 120, 118, 150) : QColor(0, 0, 0, 150), 0.8));
    for (int i = 0; i < ridges; ++i) {
        // Starting from the knob's own angle makes the ridges turn along with the index line.
        const double a = rad + i * 2 * M_PI / ridges;
        const QPointF u(std::cos(a), std::sin(a));
        P.drawLine(c + u * (r * 0.8), c + u * (r - 0.8));
    }
    const double capR = Style == iksX50B ? r * 0.62 : Style == iksX80B ? r * 0.7 : r * 0.74;
    QColor cap = Style == iksStandard ? KnobCapColor(Color)
                 : aluminium          ? QColor(40, 40, 42)
                                      : QColor(28, 28, 30);
    QRadialGradient dome(c - QPointF(capR * 0.35, capR * 0.45), capR * 1.5);
    dome.setColorAt(0, cap.lighter(230));
    dome.setColorAt(0.5, cap);
    dome.setColorAt(1, cap.darker(170));
    P.setBrush(dome);
    P.setPen(QPen(QColor(0, 0, 0, 200), 1));
    P.drawEllipse(c, capR, capR);
    // Index line (or a dot on the small knob).
    const QColor index =
        Style == iksStandard && Color == ikcYellow ? QColor(20, 20, 20) : QColor(250, 250, 250);
    if (Style == iksX80B) {
        P.setPen(Qt::NoPen);
        P.setBrush(index);
        P.drawEllipse(c + dir * (capR * 0.62), 1.6, 1.6);
    } else {
        QPen pen(index, std::max(1.5, r / 14));
        pen.setCapStyle(Qt::RoundCap);
        P.setPen(pen);
        // On iksX50B the line runs over the skirt nearly to the rim; on the other styles it ends
        // within the cap.
        P.drawLine(c + dir * (capR * 0.25), c + dir * (Style == iksX50B ? r - 1.5 : capR - 1.5));
    }
    P.restore();
}

} // namespace

TCustomInstrumentKnob::TCustomInstrumentKnob(QWidget* Parent)
    : TCustomInstrumentSlider(Parent) {
    // Same length and step as the base class sets up, but hidden.
    ReplaceSmallTicks(std::make_unique<TInstrumentSliderTicks>(this, 4, 20, false));
    resize(48, 48);
}

void TCustomInstrumentKnob::SetKnobColor(TInstrumentKnobColor Value) {
    if (Value == FKnobColor) return;
    FKnobColor = Value;
    update();
}

void TCustomInstrumentKnob::SetTickStartRadius(int Value) {
    if (Value == FTickStartRadius) return;
    FTickStartRadius = Value;
    AdjustSize();
    update();
}

void TCustomInstrumentKnob::ChangeLook(TInstrumentKnobStyle NewStyle, TInstrumentSize NewSize) {
    // Both comparisons must come before the style and size change, as they ask whether width and
    // tick radius still have the values of the old look. Then they follow the new look; values set
    // by hand stay. In the first style a width of 32 at the middle size becomes 48 at the largest,
    // while a width of 60 is kept.
    const bool sideUntouched = width() == KnobSideLength(FStyle, HandleSize());
    const bool radiusUntouched = FTickStartRadius == KnobTickStartRadius(FStyle, HandleSize());
    FStyle = NewStyle;
    // Calls the base version by name; this class's own override would come back into ChangeLook.
    TCustomInstrumentSlider::SetHandleSize(NewSize);
    if (sideUntouched) SetSideLength(KnobSideLength(FStyle, NewSize));
    if (radiusUntouched) FTickStartRadius = KnobTickStartRadius(FStyle, NewSize);
    update();
}

void TCustomInstrumentKnob::SetStyle(TInstrumentKnobStyle Value) {
    if (Value != FStyle) ChangeLook(Value, HandleSize());
}

void TCustomInstrumentKnob::SetHandleSize(TInstrumentSize Value) {
    if (Value != HandleSize()) ChangeLook(FStyle, Value);
}

int TCustomInstrumentKnob::FrameIndex() const {
    return KnobFrameIndex(Value(), MinValue(), MaxValue(), KnobFrameCount(FStyle));
}

// The horizontal position has no effect: the knob is turned by dragging up and down.
double TCustomInstrumentKnob::GetPositionFromMouse(int, int Y) const {
    return KnobPositionFromMouse(Y, MinValue(), MaxValue(), HandleSize(), Sensitivity);
}

QRect TCustomInstrumentKnob::GetToolTipReferenceRect() const {
    const int d = KnobSideLength(FStyle, HandleSize());
    return QRect((width() - d) / 2, (height() - d) / 2, d, d);
}

void TCustomInstrumentKnob::DrawTick(QPainter& ACanvas, int X, int Y, double AValue,
                                     const TInstrumentTicksFloat& ATicks) {
    const auto angle = KnobTickAngle(AValue, MinValue(), MaxValue(), ATicks.Step());
    // No angle means the step does not divide the range into at least one part, so there is
    // nothing to draw.
    if (!angle) return;
    const QPointF c(X + width() / 2, Y + height() / 2);
    const double rad = *angle * M_PI / 180;
    const QPointF u(std::cos(rad), std::sin(rad));
    // The tick runs straight outwards from the start radius.
    ACanvas.drawLine(c + u * FTickStartRadius, c + u * (FTickStartRadius + ATicks.Length()));
}

void TCustomInstrumentKnob::DrawNumber(QPainter& ACanvas, int X, int Y, double AValue, const QString& AText) {
    QString text = AText;
    DoGetScaleLabel(AValue, isdLeftOrTop, text);
    const double angle = KnobValueToAngle(AValue, MinValue(), MaxValue());
    // The length of the large ticks counts even when they are hidden, so showing or hiding them
    // does not move the numbers.
    const double distance = FTickStartRadius + LargeTicks().Length() + Numbers().Gap();
    const double rad = angle * M_PI / 180;
    const QPointF anchor(X + width() / 2 + distance * std::cos(rad),
                         Y + height() / 2 + distance * std::sin(rad));
    const QSize size = MeasureSmoothText({0, 0, 1000, 1000}, text, font(), stSmooth | stNoPrefix, epNone);
    // The angle decides which edge or corner of the text sits at the anchor, so that labels all
    // round the knob are placed by the same rule.
    const TLabelPlacement placement = ScaleLabelPlacement(angle, false);
    const QRect r = PlaceLabel(anchor.toPoint(), size, placement);
    // These tables turn the placement's indices into text alignments, so their order must match
    // the values ScaleLabelPlacement returns.
    static constexpr TAlignment horizontal[3] = {taLeftJustify, taRightJustify, taCenter};
    static constexpr TTextLayout vertical[3] = {tlTop, tlCenter, tlBottom};
    DrawSmoothText(ACanvas, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}, text, font(),
                   FontColor, horizontal[placement.Horizontal], vertical[placement.Vertical],
                   stSmooth | stNoPrefix, epNone);
}

void TCustomInstrumentKnob::DrawHandle(QPainter& ACanvas, int X, int Y) {
    const int frames = KnobFrameCount(FStyle);
    const int d = KnobSideLength(FStyle, HandleSize());
    // Turns in frames rather than smoothly: with 63 frames one frame is 300 / 62, about 4.8
    // degrees, and index 31 points straight up at 270. The divisor is kept at 1 or more.
    const double angle = 120 + 300.0 * FrameIndex() / std::max(1, frames - 1);
    const QPoint offset = KnobImageOffset(FStyle);
    const QRectF box(X + offset.x() + (width() - d + 1) / 2, Y + offset.y() + (height() - d + 1) / 2, d, d);
    ACanvas.save();
    // The knob is drawn slightly translucent, so a little of the background shows through.
    ACanvas.setOpacity(224.0 / 255);
    PaintKnobFrame(ACanvas, box, FStyle, FKnobColor, angle);
    ACanvas.restore();
}
