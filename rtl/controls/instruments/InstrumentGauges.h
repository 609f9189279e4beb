// The analogue meter of the instrument panels: a circular scale between a start and an end
// angle with three tick sets, numbered labels and a needle pointing at Position. The scale
// is background (printed into the plate when the gauge sits on one); the needle is drawn
// over it on every paint.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPointF>
#include <QRect>

#include "platform/Set.h"
#include "rtl/controls/instruments/InstrumentBaseControls.h"

enum TGaugeOption : int { goClockwise, goInnerScale };
using TGaugeOptions = TSet<TGaugeOption>;
inline const TGaugeOptions cDefaultGaugeOptions{goClockwise};
enum TGaugeDrawMode : int { gdmPartial, gdmHighlighted, gdmFull };
enum TGaugeNeedleKind : int { gnkPin, gnkTearDrop, gnkTrapezoid };
enum TGaugeNeedleOption : int { gnoMarkCenter, gnoCenterInView };
using TGaugeNeedleOptions = TSet<TGaugeNeedleOption>;

// Screen angles (degrees clockwise from 3 o'clock, y down) of the scale's two ends.
struct TGaugeSweep {
    double Q = 0;
    double P = 0;
};
TGaugeSweep GaugeSweep(int StartAngle, int EndAngle, bool Clockwise);
// The screen angle of V: Min at StartAngle, Max at EndAngle; Max = Min gives StartAngle.
double GaugeValueToAngle(double V, double Min, double Max, TGaugeSweep Sweep, bool Clockwise);
// Whether a screen direction (0, 90, 180, 270) lies inside the sweep.
bool GaugeSweepHolds(TGaugeSweep Sweep, double Direction);
// Octant of a screen angle: 0 right, 1 lower right, 2 down ... 7 upper right.
int ScaleOctant(double Angle);
// Text placement around an anchor: horizontal 0 starts, 1 ends, 2 centred at the anchor;
// vertical 0 top, 1 centred, 2 bottom at the anchor.
struct TLabelPlacement {
    int Horizontal = 0;
    int Vertical = 0;
};
TLabelPlacement ScaleLabelPlacement(double Angle, bool Inside);
// The rectangle of a text of Size placed at Anchor.
QRect PlaceLabel(QPoint Anchor, QSize Size, TLabelPlacement Placement);
// A value v is a multiple of Step when |Step x round(v / Step) - v| < 1e-9.
bool IsMultipleOf(double V, double Step);
// "50" for whole numbers, else up to 15 significant digits.
QString GaugeValueText(double V);

// Everything the size of a gauge drawing depends on.
struct TGaugeGeometryInput {
    int Radius = 100;
    TGaugeSweep Sweep;
    bool InnerScale = false;
    int TickLength = 0; // largest over the visible tick sets
    int TickWidth = 0;
    bool NeedleInView = false;
    double NeedleExtent = 0; // half-size of the hub square
    bool NumbersVisible = false;
    int FontHeight = 0;
    int NumbersGap = 0;
    int Margin = 2;
    bool Border = true;
};
struct TGaugeGeometry {
    QPoint Center;
    QSize Size;
};
TGaugeGeometry CalcGaugeGeometry(const TGaugeGeometryInput& In);

class TCustomInstrumentGauge;

class TGaugeNeedle {
public:
    explicit TGaugeNeedle(TCustomInstrumentGauge* AGauge)
        : FGauge(AGauge) {}
    int CenterSize() const { return FCenterSize; }
    void SetCenterSize(int Value);
    int EdgeSize() const { return FEdgeSize; }
    void SetEdgeSize(int Value);
    TColor FillColor() const { return FFillColor; }
    void SetFillColor(TColor Value);
    TGaugeNeedleKind Kind() const { return FKind; }
    void SetKind(TGaugeNeedleKind Value);
    TColor LineColor() const { return FLineColor; }
    void SetLineColor(TColor Value);
    int LineWidth() const { return FLineWidth; }
    void SetLineWidth(int Value);
    TGaugeNeedleOptions Options() const { return FOptions; }
    void SetOptions(TGaugeNeedleOptions Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    void Assign(const TGaugeNeedle& Source);

private:
    void Remeasure();
    TCustomInstrumentGauge* FGauge;
    int FCenterSize = 8;
    int FEdgeSize = 1;
    TColor FFillColor = clBlack;
    TGaugeNeedleKind FKind = gnkPin;
    TColor FLineColor = 0x0000FF;
    int FLineWidth = 0;
    TGaugeNeedleOptions FOptions;
    bool FVisible = true;
};

class TLargeGaugeTicks : public TInstrumentTicksFloat {
public:
    explicit TLargeGaugeTicks(IInstrumentSettingsOwner* AOwner);
    bool DrawBaseLine() const { return FDrawBaseLine; }
    void SetDrawBaseLine(bool Value);

private:
    bool FDrawBaseLine = false;
};

class TCustomInstrumentGauge : public TCustomGraphicInstrumentWithNoise {
public:
    explicit TCustomInstrumentGauge(QWidget* Parent = nullptr);
    ~TCustomInstrumentGauge() override;

    int StartAngle() const { return FStartAngle; }
    void SetStartAngle(int Value);
    int EndAngle() const { return FEndAngle; }
    void SetEndAngle(int Value);
    int Radius() const { return FRadius; }
    void SetRadius(int Value);
    double Min() const { return FMin; }
    virtual void SetMin(double Value);
    double Max() const { return FMax; }
    virtual void SetMax(double Value);
    double Position() const { return FPosition; }
    void SetPosition(double Value);
    TGaugeOptions Options() const { return FOptions; }
    void SetOptions(TGaugeOptions Value);
    TGaugeDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TGaugeDrawMode Value);
    TColor InactiveColor() const { return FInactiveColor; }
    void SetInactiveColor(TColor Value);
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor Value);

    TLargeGaugeTicks& LargeTicks() { return *FLargeTicks; }
    TInstrumentTicksFloat& MediumTicks() { return *FMediumTicks; }
    TInstrumentTicksFloat& SmallTicks() { return *FSmallTicks; }
    TInstrumentNumbersFloat& Numbers() { return *FNumbers; }
    TGaugeNeedle& Needle() { return *FNeedle; }
    std::function<void(QString& AText, double AValue)> OnGetScaleLabel;

    TGaugeSweep Sweep() const;
    double ValueToAngle(double V) const;
    TGaugeGeometry Geometry() const;
    // Values where ticks of a set are drawn (after skipping the coarser ones).
    std::vector<double> TickValues(const TInstrumentTicksFloat& Ticks, double SkipStep) const;

    void AdjustSize() override;
    void PaintControlBackground(QImage& ABitmap, int X, int Y) override;
    void PaintControlForeground(QImage& ABitmap, int X, int Y) override;

    // The scale label as a caller outside the class (a script) asks for it.
    void CallDoGetScaleLabel(QString& AText, double AValue) { DoGetScaleLabel(AText, AValue); }

protected:
    virtual void DoGetScaleLabel(QString& AText, double AValue);
    void changeEvent(QEvent* Event) override;
    void RangeChanged();
    void Remeasure();

private:
    friend class TGaugeNeedle;
    // Box and centre at an origin, centred when the control is larger than the drawing.
    void Layout(int X, int Y, QPoint& Center) const;
    void PaintScale(QPainter& P, QPoint Center);
    void PaintTicks(QPainter& P, QPoint Center, const TInstrumentTicksFloat& Ticks, double SkipStep,
                    double Upper, double Highlight);
    void PaintNumbers(QPainter& P, QPoint Center, double Upper, double Highlight);
    void PaintNeedle(QPainter& P, QPointF Center, double Angle);

    int FStartAngle = 135;
    int FEndAngle = 45;
    int FRadius = 100;
    double FMin = 0;
    double FMax = 100;
    double FPosition = 50;
    TGaugeOptions FOptions = cDefaultGaugeOptions;
    TGaugeDrawMode FDrawMode = gdmFull;
    TColor FInactiveColor = 0xC0C0C0;
    TColor FFontColor = clBlack;
    std::unique_ptr<TLargeGaugeTicks> FLargeTicks;
    std::unique_ptr<TInstrumentTicksFloat> FMediumTicks;
    std::unique_ptr<TInstrumentTicksFloat> FSmallTicks;
    std::unique_ptr<TInstrumentNumbersFloat> FNumbers;
    std::unique_ptr<TGaugeNeedle> FNeedle;
};

class TInstrumentGauge : public TCustomInstrumentGauge {
public:
    using TCustomInstrumentGauge::TCustomInstrumentGauge;
};
