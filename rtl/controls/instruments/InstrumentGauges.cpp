/*
 * Draws a round gauge in two layers: the scale goes into the background bitmap, the needle and the
 * noise into the foreground, so moving the needle in full mode needs no new background. GaugeSweep
 * turns the angle properties into screen angles, which the tick, number and needle painting share
 * through ValueToAngle. CalcGaugeGeometry derives the size of the control and the centre of the
 * arc from the same settings, and Layout places that centre for both layers. Setters that affect
 * the size or the scale go through Remeasure; the needle and tick objects notify the gauge about
 * their own changes.
 */
#include "rtl/controls/instruments/InstrumentGauges.h"

#include <cmath>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "rtl/controls/instruments/InstrumentGraphics.h"
#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPGraphics.h"

// The properties count counter-clockwise and the screen clockwise, hence the negation. The result
// runs upwards from Q to P. Start 225 and end 315, clockwise, give Q = -225 and P = 360 - 315 =
// 45, an arc of 270 degrees over the top. Equal start and end angles give a full turn.
TGaugeSweep GaugeSweep(int StartAngle, int EndAngle, bool Clockwise) {
    if (Clockwise) return {-double(StartAngle), EndAngle < StartAngle ? -double(EndAngle) : 360.0 - EndAngle};
    return {-double(EndAngle), EndAngle < StartAngle ? 360.0 - StartAngle : -double(StartAngle)};
}

// Clockwise gauges start at Q and climb, the others start at P and descend. With Q = -225 and P =
// 45, a value halfway lies at -90, straight up. An empty range gives the start angle instead of
// dividing by zero; values outside the range are not limited here.
double GaugeValueToAngle(double V, double Min, double Max, TGaugeSweep Sweep, bool Clockwise) {
    const double d = Max == Min ? 0 : (V - Min) / (Max - Min);
    return Clockwise ? Sweep.Q + (Sweep.P - Sweep.Q) * d : Sweep.P - (Sweep.P - Sweep.Q) * d;
}

// Q is brought into one turn and P is raised until it lies beyond Q, so a full turn does not
// collapse to nothing. Q = -225 and P = 45 become 135 and 405: direction 0 is held as 360, while
// 90 fails both as 90 and as 450.
bool GaugeSweepHolds(TGaugeSweep Sweep, double Direction) {
    const double a1 = NormalizeAngle(static_cast<float>(Sweep.Q));
    double a2 = NormalizeAngle(static_cast<float>(Sweep.P));
    while (a2 <= a1)
        a2 += 360;
    auto inside = [&](double d) { return d >= a1 && d <= a2; };
    return inside(Direction) || inside(Direction + 360);
}

int ScaleOctant(double Angle) {
    // The added 22.5 centres each octant on a multiple of 45 degrees: 90 becomes 113, and 113 / 45
    // gives octant 2, the bottom of the dial.
    const double a = NormalizeAngle(static_cast<float>(std::lround(Angle + 22.5)));
    return (static_cast<int>(a) / 45) % 8;
}

// Chooses which edge of a label touches its anchor, so that the text grows away from the scale.
// Below the dial, in octant 2, an outside label is centred and hangs from its top edge; an inside
// label stands on its bottom edge.
TLabelPlacement ScaleLabelPlacement(double Angle, bool Inside) {
    static constexpr int outsideH[8] = {0, 0, 2, 1, 1, 1, 2, 0};
    static constexpr int outsideV[8] = {1, 0, 0, 0, 1, 2, 2, 2};
    static constexpr int insideH[8] = {1, 1, 2, 0, 0, 0, 2, 1};
    static constexpr int insideV[8] = {1, 2, 2, 2, 1, 0, 0, 0};
    const int o = ScaleOctant(Angle);
    return Inside ? TLabelPlacement{insideH[o], insideV[o]} : TLabelPlacement{outsideH[o], outsideV[o]};
}

// Horizontal 0 keeps the left edge at the anchor, 1 puts the right edge there and 2 the centre.
// Vertical 0, 1 and 2 stand for top, middle and bottom.
QRect PlaceLabel(QPoint Anchor, QSize Size, TLabelPlacement Placement) {
    QRect r(Anchor, Size);
    if (Placement.Horizontal == 1) r.translate(-Size.width(), 0);
    if (Placement.Horizontal == 2) r.translate(-(Size.width() / 2), 0);
    if (Placement.Vertical == 1) r.translate(0, -(Size.height() / 2));
    if (Placement.Vertical == 2) r.translate(0, -Size.height());
    return r;
}

bool IsMultipleOf(double V, double Step) {
    // The tolerance absorbs rounding, as when 3 * 0.1 comes out slightly above 0.3. A zero step
    // has no multiples and must not reach the division.
    return Step != 0 && std::fabs(Step * std::round(V / Step) - V) < 1e-9;
}

QString GaugeValueText(double V) {
    if (std::fabs(V - std::round(V)) < 1e-9) return QString::number(static_cast<long long>(std::llround(V)));
    // Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 prints as 0.3.
    return QString::number(V, 'g', 15);
}

namespace {
QPoint RoundPoint(TFloatPoint P) {
    return {static_cast<int>(std::lround(P.X)), static_cast<int>(std::lround(P.Y))};
}
// Screen y grows downwards, so rising angles turn clockwise and 90 points down.
QPointF Polar(QPointF Center, double Radius, double Angle) {
    const double rad = Angle * M_PI / 180.0;
    return {Center.x() + Radius * std::cos(rad), Center.y() + Radius * std::sin(rad)};
}
} // namespace

// Collects the outermost points with the centre held at (Radius, Radius), then moves the origin to
// the corner of their bounding box. For a full outer scale with R = 50, L = 20, W = 3 and nothing
// else, the points reach 73 from the centre: left is -23 and right 123, so the size is 146 and the
// centre lies at 73.
TGaugeGeometry CalcGaugeGeometry(const TGaugeGeometryInput& In) {
    const TFloatPoint c{float(In.Radius), float(In.Radius)};
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    auto add = [&](QPoint p) {
        left = std::min(left, p.x());
        top = std::min(top, p.y());
        right = std::max(right, p.x());
        bottom = std::max(bottom, p.y());
    };
    auto addPolar = [&](double r, double angle) { add(RoundPoint(PolarToPoint(c, float(r), float(angle)))); };
    const int R = In.Radius, L = In.TickLength, W = In.TickWidth;
    // An arc reaches its extremes at its two ends or where it crosses an axis, so these directions
    // are enough once those outside the sweep are dropped.
    const double axes[4] = {0, 90, 180, 270};
    if (!In.InnerScale) {
        for (double a : {In.Sweep.Q, In.Sweep.P}) {
            addPolar(R - W, a);
            addPolar(R + L + W, a);
        }
        for (double a : axes)
            if (GaugeSweepHolds(In.Sweep, a)) addPolar(R + L + W, a);
    } else {
        for (double a : {In.Sweep.Q, In.Sweep.P}) {
            addPolar(R + W, a);
            addPolar(R - L - W, a);
        }
        for (double a : axes)
            if (GaugeSweepHolds(In.Sweep, a)) addPolar(R + W, a);
    }
    if (In.NeedleInView) {
        // On a short sweep the hub can stick out beyond the box of the scale, so a square around
        // the centre is added.
        const int e = static_cast<int>(std::lround(In.NeedleExtent));
        add({R - e, R - e});
        add({R + e, R + e});
    }
    if (In.NumbersVisible) {
        // Beside the dial the length of a label counts, allowed for as three font heights;
        // straight above and below, one height is enough.
        const int H = In.FontHeight, G = In.NumbersGap, B = 3 * H + G;
        if (!In.InnerScale) {
            for (double a : {In.Sweep.Q, In.Sweep.P})
                addPolar(R + L + B, a);
            for (double a : {0.0, 180.0})
                if (GaugeSweepHolds(In.Sweep, a)) addPolar(R + L + B, a);
            for (double a : {90.0, 270.0})
                if (GaugeSweepHolds(In.Sweep, a)) addPolar(R + L + G + H, a);
        } else {
            for (double a : {In.Sweep.Q, In.Sweep.P})
                addPolar(R - L - B, a);
        }
    }
    const int grow = In.Margin + (In.Border ? 1 : 0);
    left -= grow;
    top -= grow;
    right += grow;
    bottom += grow;
    return {QPoint(R - left, R - top), QSize(right - left, bottom - top)};
}

// ---- needle ----

void TGaugeNeedle::Remeasure() {
    FGauge->AdjustSize();
    FGauge->update();
}

void TGaugeNeedle::SetCenterSize(int Value) {
    if (Value == FCenterSize || Value < 1) return;
    FCenterSize = Value;
    Remeasure();
}

void TGaugeNeedle::SetEdgeSize(int Value) {
    if (Value == FEdgeSize || Value < 1) return;
    FEdgeSize = Value;
    Remeasure();
}

void TGaugeNeedle::SetFillColor(TColor Value) {
    if (Value == FFillColor) return;
    FFillColor = Value;
    FGauge->update();
}

void TGaugeNeedle::SetKind(TGaugeNeedleKind Value) {
    if (Value == FKind) return;
    FKind = Value;
    FGauge->update();
}

void TGaugeNeedle::SetLineColor(TColor Value) {
    if (Value == FLineColor) return;
    FLineColor = Value;
    Remeasure();
}

void TGaugeNeedle::SetLineWidth(int Value) {
    if (Value == FLineWidth) return;
    FLineWidth = Value;
    // The line width is part of NeedleExtent, which the geometry uses just when the centre has to
    // stay in view.
    if (FOptions.Contains(gnoCenterInView)) FGauge->AdjustSize();
    FGauge->update();
}

void TGaugeNeedle::SetOptions(TGaugeNeedleOptions Value) {
    if (Value == FOptions) return;
    const bool remeasure = Value.Contains(gnoCenterInView) != FOptions.Contains(gnoCenterInView);
    FOptions = Value;
    if (remeasure) FGauge->AdjustSize();
    FGauge->update();
}

void TGaugeNeedle::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    Remeasure();
}

// Copies the fields directly, so the gauge is measured once at the end and not after each value.
// FGauge stays, since the target keeps its own gauge.
void TGaugeNeedle::Assign(const TGaugeNeedle& Source) {
    FCenterSize = Source.FCenterSize;
    FEdgeSize = Source.FEdgeSize;
    FFillColor = Source.FFillColor;
    FKind = Source.FKind;
    FLineColor = Source.FLineColor;
    FLineWidth = Source.FLineWidth;
    FOptions = Source.FOptions;
    FVisible = Source.FVisible;
    Remeasure();
}

TLargeGaugeTicks::TLargeGaugeTicks(IInstrumentSettingsOwner* AOwner)
    : TInstrumentTicksFloat(AOwner) {
    SetLength(20);
    SetWidth(3);
    SetStep(50);
}

void TLargeGaugeTicks::SetDrawBaseLine(bool Value) {
    if (Value == FDrawBaseLine) return;
    FDrawBaseLine = Value;
    if (FOwner) FOwner->Invalidate();
}

// ---- gauge ----

TCustomInstrumentGauge::TCustomInstrumentGauge(QWidget* Parent)
    : TCustomGraphicInstrumentWithNoise(Parent) {
    // The setters below may notify this gauge before all its parts exist, and Geometry
    // dereferences each of them. Loading holds back measuring until the needle has been created
    // and the font set.
    Loading = true;
    FLargeTicks = std::make_unique<TLargeGaugeTicks>(this);
    FMediumTicks = std::make_unique<TInstrumentTicksFloat>(this);
    FMediumTicks->SetLength(15);
    FMediumTicks->SetWidth(2);
    FMediumTicks->SetStep(25);
    FSmallTicks = std::make_unique<TInstrumentTicksFloat>(this);
    FSmallTicks->SetLength(10);
    FSmallTicks->SetWidth(1);
    FSmallTicks->SetStep(5);
    FNumbers = std::make_unique<TInstrumentNumbersFloat>(this);
    FNumbers->SetGap(4);
    FNumbers->SetVisible(true);
    FNeedle = std::make_unique<TGaugeNeedle>(this);
    setFont(InstrumentFont(QStringLiteral("Arial"), 8));
    Loading = false;
    SetAutoSize(true);
    AdjustSize();
}

TCustomInstrumentGauge::~TCustomInstrumentGauge() = default;

TGaugeSweep TCustomInstrumentGauge::Sweep() const {
    return GaugeSweep(FStartAngle, FEndAngle, FOptions.Contains(goClockwise));
}

double TCustomInstrumentGauge::ValueToAngle(double V) const {
    return GaugeValueToAngle(V, FMin, FMax, Sweep(), FOptions.Contains(goClockwise));
}

TGaugeGeometry TCustomInstrumentGauge::Geometry() const {
    TGaugeGeometryInput in;
    in.Radius = FRadius;
    in.Sweep = Sweep();
    in.InnerScale = FOptions.Contains(goInnerScale);
    // The longest and the widest of the visible ticks count, even if they come from different
    // sets. Hidden sets take no room.
    for (const TInstrumentTicks* ticks : {static_cast<const TInstrumentTicks*>(FLargeTicks.get()),
                                          static_cast<const TInstrumentTicks*>(FMediumTicks.get()),
                                          static_cast<const TInstrumentTicks*>(FSmallTicks.get())}) {
        if (!ticks->Visible()) continue;
        in.TickLength = std::max(in.TickLength, ticks->Length());
        in.TickWidth = std::max(in.TickWidth, ticks->Width());
    }
    in.NeedleInView = FNeedle->Visible() && FNeedle->Options().Contains(gnoCenterInView);
    // The factors cover the hub measured from the centre. A trapezoid's rear corners lie about
    // 0.71 of CenterSize away and 4/5 is allowed; round hubs reach one half and get 2/3.
    in.NeedleExtent =
        FNeedle->LineWidth() + FNeedle->CenterSize() * (FNeedle->Kind() == gnkTrapezoid ? 4.0 / 5 : 2.0 / 3);
    in.NumbersVisible = FNumbers->Visible();
    in.FontHeight = std::abs(font().pixelSize());
    in.NumbersGap = FNumbers->Gap();
    in.Margin = Margin();
    in.Border = BackgroundOptions().Contains(iboDrawBorder);
    return CalcGaugeGeometry(in);
}

void TCustomInstrumentGauge::AdjustSize() {
    if (Loading || !AutoSize() || !FNeedle) return;
    resize(Geometry().Size);
}

// For changes that alter the size or the printed scale. The resize comes first, so the plate is
// redrawn for the new dimensions.
void TCustomInstrumentGauge::Remeasure() {
    AdjustSize();
    update();
    UpdateParentBackgroundPanel(this);
}

void TCustomInstrumentGauge::Layout(int X, int Y, QPoint& Center) const {
    const TGaugeGeometry g = Geometry();
    Center = g.Center + QPoint(X, Y);
    // Without auto size, spare room is split evenly: a width of 200 for a gauge of 146 moves the
    // centre 27 to the right. A control that is too small gets no shift.
    if (!AutoSize()) {
        if (width() > g.Size.width())
            Center.rx() += static_cast<int>(std::lround((width() - g.Size.width()) / 2.0));
        if (height() > g.Size.height())
            Center.ry() += static_cast<int>(std::lround((height() - g.Size.height()) / 2.0));
    }
}

void TCustomInstrumentGauge::SetStartAngle(int Value) {
    Value = std::clamp(Value, 0, 360);
    if (Value == FStartAngle) return;
    FStartAngle = Value;
    Remeasure();
}

void TCustomInstrumentGauge::SetEndAngle(int Value) {
    Value = std::clamp(Value, 0, 360);
    if (Value == FEndAngle) return;
    FEndAngle = Value;
    Remeasure();
}

void TCustomInstrumentGauge::SetRadius(int Value) {
    Value = std::max(1, Value);
    if (Value == FRadius) return;
    FRadius = Value;
    Remeasure();
}

void TCustomInstrumentGauge::RangeChanged() {
    if (Loading) return;
    // The lower limit is applied last, so it wins if Min lies above Max. With Loading set this
    // step is skipped, so limits can be set one after the other without cutting the position.
    FPosition = std::max(std::min(FPosition, FMax), FMin);
    update();
    UpdateParentBackgroundPanel(this);
}

void TCustomInstrumentGauge::SetMin(double Value) {
    if (Value == FMin) return;
    FMin = Value;
    RangeChanged();
}

void TCustomInstrumentGauge::SetMax(double Value) {
    if (Value == FMax) return;
    FMax = Value;
    RangeChanged();
}

void TCustomInstrumentGauge::SetPosition(double Value) {
    if (Value == FPosition) return;
    FPosition = Value;
    // While loading, the position is kept as given, since the limits may not be set yet.
    if (Loading) return;
    FPosition = std::max(std::min(FPosition, FMax), FMin);
    update();
    // The scale up to the needle belongs to the background in partial and highlighted modes.
    if (FDrawMode != gdmFull) UpdateParentBackgroundPanel(this);
}

void TCustomInstrumentGauge::SetOptions(TGaugeOptions Value) {
    if (Value == FOptions) return;
    FOptions = Value;
    Remeasure();
}

void TCustomInstrumentGauge::SetDrawMode(TGaugeDrawMode Value) {
    if (Value == FDrawMode) return;
    FDrawMode = Value;
    Remeasure();
}

void TCustomInstrumentGauge::SetInactiveColor(TColor Value) {
    if (Value == FInactiveColor) return;
    FInactiveColor = Value;
    update();
    UpdateParentBackgroundPanel(this);
}

void TCustomInstrumentGauge::SetFontColor(TColor Value) {
    if (Value == FFontColor) return;
    FFontColor = Value;
    update();
    UpdateParentBackgroundPanel(this);
}

void TCustomInstrumentGauge::changeEvent(QEvent* Event) {
    TCustomGraphicInstrumentWithNoise::changeEvent(Event);
    // Number labels are measured from the font, so a new font can change the size of the gauge as
    // well as the scale.
    if (Event->type() == QEvent::FontChange && !Loading) Remeasure();
}

void TCustomInstrumentGauge::DoGetScaleLabel(QString& AText, double AValue) {
    if (OnGetScaleLabel) OnGetScaleLabel(AText, AValue);
}

std::vector<double> TCustomInstrumentGauge::TickValues(const TInstrumentTicksFloat& Ticks,
                                                       double SkipStep) const {
    std::vector<double> values;
    const double step = Ticks.Step();
    // A step of zero or below, or one that would draw over a thousand ticks, draws none.
    if (step <= 0 || (FMax - FMin) / step > 1000) return values;
    // Just the partial mode stops the ticks at the needle; the other modes run to the end of the
    // range.
    const double upper = FDrawMode == gdmFull ? FMax : FDrawMode == gdmHighlighted ? FMax : FPosition;
    // Starts from the multiple of the step nearest to Min and skips it if it falls below. With a
    // step of 5, Min = 3 starts at 5, while Min = 2 rounds to 0, which is below Min, so i = 1
    // gives 5.
    const double first = step * std::round(FMin / step);
    int i = first < FMin - 1e-9 ? 1 : 0;
    for (;; ++i) {
        // Multiplying from the first tick keeps rounding errors from adding up, and the tolerance
        // below keeps the last tick when it lands a hair above the limit.
        const double v = first + i * step;
        if (v > upper + 1e-9 * std::max(1.0, std::fabs(upper))) break;
        // Positions already taken by the coarser ticks are left out, so that the finer ones are
        // not drawn over them.
        if (SkipStep > 0 && IsMultipleOf(v, SkipStep)) continue;
        values.push_back(v);
    }
    return values;
}

void TCustomInstrumentGauge::PaintTicks(QPainter& P, QPoint Center, const TInstrumentTicksFloat& Ticks,
                                        double SkipStep, double Upper, double Highlight) {
    (void)Upper;
    const bool inside = FOptions.Contains(goInnerScale);
    QPen pen(ColorToQColor(Ticks.Color()), std::max(Ticks.Width(), 1));
    pen.setCapStyle(Qt::RoundCap);
    const QPointF c(Center);
    for (double v : TickValues(Ticks, SkipStep)) {
        // Ticks beyond the highlight limit take the inactive colour; a tick exactly at the limit
        // still counts as active.
        pen.setColor(ColorToQColor(v > Highlight ? FInactiveColor : Ticks.Color()));
        P.setPen(pen);
        const double a = ValueToAngle(v);
        P.drawLine(Polar(c, FRadius, a),
                   Polar(c, inside ? FRadius - Ticks.Length() : FRadius + Ticks.Length(), a));
    }
    // The base line belongs to the large set, recognised by its address, so it is drawn once per
    // scale and disappears when that set is hidden.
    if (&Ticks == FLargeTicks.get() && FLargeTicks->DrawBaseLine()) {
        pen.setColor(ColorToQColor(Ticks.Color()));
        P.setPen(pen);
        P.setBrush(Qt::NoBrush);
        const TGaugeSweep s = Sweep();
        // Arc angles are given in sixteenths of a degree: Q = -225 and P = 45 start at 3600 and
        // span -4320.
        const QRectF circle(c.x() - FRadius, c.y() - FRadius, 2.0 * FRadius, 2.0 * FRadius);
        // Qt turns counter-clockwise for positive spans; screen angles turn clockwise.
        P.drawArc(circle, static_cast<int>(std::lround(-s.Q * 16)),
                  static_cast<int>(std::lround(-(s.P - s.Q) * 16)));
    }
}

void TCustomInstrumentGauge::PaintNumbers(QPainter& P, QPoint Center, double Upper, double Highlight) {
    const double step = FNumbers->Step();
    if (!FNumbers->Visible() || step <= 0 || (FMax - FMin) / step > 1000) return;
    const bool inside = FOptions.Contains(goInnerScale);
    const int lg = FLargeTicks->Length(), g = FNumbers->Gap();
    // The first multiple of the step at or above Min: with Min = 10 and a step of 25 it is 25. The
    // small subtraction keeps a Min that is itself a multiple from being rounded up to the next
    // one.
    double first = step * std::ceil(FMin / step - 1e-9);
    for (int i = 0;; ++i) {
        const double v = first + i * step;
        if (v > Upper + 1e-9 * std::max(1.0, std::fabs(Upper))) break;
        QString text = GaugeValueText(v);
        // The handler can replace the text before it is measured, so the label box fits the final
        // wording.
        DoGetScaleLabel(text, v);
        const TColor color = v > Highlight ? FInactiveColor : FFontColor;
        const double a = ValueToAngle(v);
        // Labels start beyond the large ticks plus the gap, and keep that distance even when the
        // large ticks are hidden.
        const QPointF anchor = Polar(QPointF(Center), inside ? FRadius - lg - g : FRadius + lg + g, a);
        const QSize size = MeasureSmoothText({0, 0, 1000, 1000}, text, font(), stSmooth | stNoPrefix, epNone);
        const TLabelPlacement placement = ScaleLabelPlacement(a, inside);
        const QRect r = PlaceLabel(anchor.toPoint(), size, placement);
        // Indexed by the placement codes, so the text is aligned to the same edge that PlaceLabel
        // put at the anchor.
        static constexpr TAlignment horizontal[3] = {taLeftJustify, taRightJustify, taCenter};
        static constexpr TTextLayout vertical[3] = {tlTop, tlCenter, tlBottom};
        DrawSmoothText(P, {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}, text, font(),
                       color, horizontal[placement.Horizontal], vertical[placement.Vertical],
                       stSmooth | stNoPrefix, epNone);
    }
}

void TCustomInstrumentGauge::PaintScale(QPainter& P, QPoint Center) {
    // Partial mode ends the scale at the needle, highlighted mode draws it all and dims the part
    // beyond. In full mode both limits are Max, so nothing is dimmed.
    const double upper = FDrawMode == gdmPartial ? FPosition : FMax;
    const double highlight = FDrawMode == gdmFull ? FMax : FPosition;
    P.setRenderHint(QPainter::Antialiasing);
    // Passes the step of the last visible coarser set to the next one. With steps 50, 25 and 5,
    // the small ticks skip multiples of 25, which include those of 50; with medium ticks hidden
    // they skip multiples of 50.
    double coarser = 0;
    if (FLargeTicks->Visible()) {
        PaintTicks(P, Center, *FLargeTicks, 0, upper, highlight);
        coarser = FLargeTicks->Step();
    }
    if (FMediumTicks->Visible()) {
        PaintTicks(P, Center, *FMediumTicks, coarser, upper, highlight);
        coarser = FMediumTicks->Step();
    }
    if (FSmallTicks->Visible()) PaintTicks(P, Center, *FSmallTicks, coarser, upper, highlight);
    PaintNumbers(P, Center, upper, highlight);
}

void TCustomInstrumentGauge::PaintControlBackground(QImage& ABitmap, int X, int Y) {
    // The inherited background goes first, because the scale is drawn on top of it.
    TCustomGraphicInstrumentWithNoise::PaintControlBackground(ABitmap, X, Y);
    QPoint center;
    Layout(X, Y, center);
    QPainter p(&ABitmap);
    PaintScale(p, center);
}

void TCustomInstrumentGauge::PaintNeedle(QPainter& P, QPointF C, double A) {
    const bool inside = FOptions.Contains(goInnerScale);
    const double lg = FLargeTicks->Length();
    // The tip ends halfway along the large ticks, on whichever side of the arc they are drawn.
    const QPointF tip = Polar(C, inside ? FRadius - lg / 2 : FRadius + lg / 2, A);
    const double c = FNeedle->CenterSize() / 2.0, e = FNeedle->EdgeSize() / 2.0;
    QPen pen(ColorToQColor(FNeedle->LineColor()), std::max(FNeedle->LineWidth(), 1));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    const QBrush brush(ColorToQColor(FNeedle->FillColor()));
    P.setPen(pen);
    P.setBrush(brush);
    switch (FNeedle->Kind()) {
    case gnkPin:
        P.drawLine(Polar(C, c, A), tip);
        P.drawEllipse(C, c, c);
        break;
    case gnkTearDrop: {
        // The fill is painted first without an outline. The two sides and two half circles are
        // then stroked separately, so no line shows where the hub, the body and the tip overlap.
        QPolygonF body{Polar(C, c, A - 90), Polar(tip, e, A - 90), Polar(tip, e, A + 90),
                       Polar(C, c, A + 90)};
        P.setPen(Qt::NoPen);
        P.drawEllipse(C, c, c);
        P.drawEllipse(tip, e, e);
        P.drawPolygon(body);
        P.setPen(pen);
        P.setBrush(Qt::NoBrush);
        P.drawLine(body[0], body[1]);
        P.drawLine(body[2], body[3]);
        // Negative spans turn clockwise on screen. From A + 90 this draws the half of the hub
        // facing away from the tip, and the next arc, from A - 90, the rounded front.
        P.drawArc(QRectF(C.x() - c, C.y() - c, 2 * c, 2 * c), static_cast<int>(-(A + 90) * 16), -180 * 16);
        P.drawArc(QRectF(tip.x() - e, tip.y() - e, 2 * e, 2 * e), static_cast<int>(-(A - 90) * 16),
                  -180 * 16);
        break;
    }
    case gnkTrapezoid: {
        // The wide end lies half a CenterSize behind the centre, so the needle has a short tail.
        // The corners are listed around the outline; another order would make the sides cross.
        const QPointF d = Polar(C, c, A + 180);
        P.drawPolygon(QPolygonF{Polar(tip, e, A - 90), Polar(tip, e, A + 90), Polar(d, c, A + 90),
                                Polar(d, c, A + 270)});
        break;
    }
    }
    if (FNeedle->Options().Contains(gnoMarkCenter)) {
        P.setPen(Qt::NoPen);
        P.setBrush(ColorToQColor(FNeedle->LineColor()));
        P.drawEllipse(QPointF(std::round(C.x()), std::round(C.y())), 0.7, 0.7);
    }
}

void TCustomInstrumentGauge::PaintControlForeground(QImage& ABitmap, int X, int Y) {
    if (FNeedle->Visible()) {
        QPoint center;
        Layout(X, Y, center);
        const TRect content = ContentRect();
        QPainter p(&ABitmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Keeps the needle off the margin and the border when the gauge is too small for it.
        // ContentRect is relative to the control, hence the offset.
        p.setClipRect(QRect(X + content.Left, Y + content.Top, content.Width(), content.Height()));
        PaintNeedle(p, QPointF(center), ValueToAngle(FPosition));
    }
    // Noise goes over the needle and is painted even when the needle is hidden. The painter above
    // has ended with its block before the bitmap is used again.
    PaintNoise(ABitmap, X, Y);
}
