// The value-setting controls of the instrument panels: a slider base holding a value
// between MinValue and MaxValue (optionally snapped), three tick sets, scale numbers and a
// value hint while dragging; the linear track bar and the rotary knob derive from it.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "rtl/controls/instruments/InstrumentClasses.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/controls/base/XPControls.h"

enum TInstrumentKnobStyle : int { iksStandard, iksX50B, iksX80A, iksX80B };
enum TInstrumentKnobColor : int { ikcBlack, ikcBlue, ikcGreen, ikcRed, ikcYellow };

// V held to MinValue..MaxValue and, with Discrete, snapped to MinValue plus whole
// increments. A reversed range, or an increment of zero or below, leaves V as it is.
double ClampSliderValue(double V, double MinValue, double MaxValue, bool Discrete, double ValueIncrement);
// "2" for whole numbers (after rounding to six decimals), else the rounded value.
QString SliderValueToText(double V);
// The hint's top-left corner for a hint of Size beside the reference rectangle R.
QPoint ValueHintOrigin(TPositionToolTip Where, const QRect& R, QSize Size);

// Inset before the first value position, shadow offset and inset after the last, by size.
int SliderStartInset(TInstrumentSize Size);
int SliderShadowOffset(TInstrumentSize Size);
int SliderEndInset(TInstrumentSize Size);
// Pixel of V along a track of Extent pixels; the maximum is at the top of a vertical bar.
double TrackValueToPixel(double V, double MinValue, double MaxValue, int Extent, TInstrumentSize Size,
                         bool Horizontal);
double TrackPositionFromMouse(int Coordinate, double MinValue, double MaxValue, int Extent,
                              TInstrumentSize Size, bool Horizontal);

// Knob scale: 120 degrees (MinValue, lower left) through the top to 420 (MaxValue).
double KnobValueToAngle(double V, double MinValue, double MaxValue);
// The angle of a tick at V for ticks of Step; none when the range holds no whole step.
std::optional<double> KnobTickAngle(double V, double MinValue, double MaxValue, double Step);
// Frame of a strip of Frames frames; an empty range shows frame 0.
int KnobFrameIndex(double V, double MinValue, double MaxValue, int Frames);
// Dragging up by Sensitivity pixels crosses the whole range; a sensitivity below 1 counts as 1.
double KnobPositionFromMouse(int Y, double MinValue, double MaxValue, TInstrumentSize Size, int Sensitivity);
int KnobFrameCount(TInstrumentKnobStyle Style);
int KnobSideLength(TInstrumentKnobStyle Style, TInstrumentSize Size);
int KnobTickStartRadius(TInstrumentKnobStyle Style, TInstrumentSize Size);
QPoint KnobImageOffset(TInstrumentKnobStyle Style);

class TInstrumentSliderTicks : public TInstrumentTicksFloat {
public:
    TInstrumentSliderTicks(IInstrumentSettingsOwner* AOwner, int ALength, double AStep, bool AVisible);
};

class TInstrumentTrackBarNumbers : public TInstrumentNumbersFloat {
public:
    explicit TInstrumentTrackBarNumbers(IInstrumentSettingsOwner* AOwner)
        : TInstrumentNumbersFloat(AOwner) {}
    TInstrumentSides Sides() const { return FSides; }
    void SetSides(TInstrumentSides Value);
    bool VerticalText() const { return FVerticalText; }
    void SetVerticalText(bool Value);

private:
    TInstrumentSides FSides{isdLeftOrTop, isdRightOrBottom};
    bool FVerticalText = false;
};

class TCustomInstrumentSlider : public QWidget,
                                public TNonRefCountedObject<IInstrumentSettingsOwner, IMotionBlurredPaint> {
public:
    explicit TCustomInstrumentSlider(QWidget* Parent = nullptr);
    ~TCustomInstrumentSlider() override;

    double Value() const { return FValue; }
    void SetValue(double Value);
    double MinValue() const { return FMinValue; }
    virtual void SetMinValue(double Value);
    double MaxValue() const { return FMaxValue; }
    virtual void SetMaxValue(double Value);
    bool Discrete() const { return FDiscrete; }
    void SetDiscrete(bool Value);
    double ValueIncrement() const { return FValueIncrement; }
    void SetValueIncrement(double Value);
    TInstrumentSize HandleSize() const { return FHandleSize; }
    virtual void SetHandleSize(TInstrumentSize Value);
    TPositionToolTip ShowToolTip = ptNone;
    TColor FontColor = clWhite;
    bool Loading = false;

    TInstrumentTicksFloat& LargeTicks() { return *FLargeTicks; }
    TInstrumentTicksFloat& MediumTicks() { return *FMediumTicks; }
    TInstrumentTicksFloat& SmallTicks() { return *FSmallTicks; }
    TInstrumentNumbersFloat& Numbers() { return *FNumbers; }
    double Increment() const { return FSmallTicks->Step(); }
    void SetIncrement(double Value) { FSmallTicks->SetStep(Value); }
    bool ScaleVisible() const { return FSmallTicks->Visible(); }
    void SetScaleVisible(bool Value) { FSmallTicks->SetVisible(Value); }

    std::function<void()> OnChange;
    std::function<void(QString& AText, double AValue)> OnGetHintText;
    std::function<void(QString& AText, double AValue, TInstrumentSide ASide)> OnGetScaleLabel;

    void AdjustSize() override {}
    void Invalidate() override { update(); }
    void PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) override;
    // The hint window while dragging (null before the first hint).
    QLabel* HintWindow() const { return FHint; }
    virtual double GetPositionFromMouse(int X, int Y) const = 0;
    virtual QRect GetToolTipReferenceRect() const = 0;
    // Public adapters of protected steps that scripts may call; each runs the class's own.
    void CallDoGetHintText(double AValue, QString& AText) { DoGetHintText(AValue, AText); }
    void CallDoGetScaleLabel(double AValue, TInstrumentSide ASide, QString& AText) {
        DoGetScaleLabel(AValue, ASide, AText);
    }
    void CallChanged() { Changed(); }
    void CallDrawSlot(QPainter& ACanvas, int X, int Y) { DrawSlot(ACanvas, X, Y); }
    void CallDrawTick(QPainter& ACanvas, int X, int Y, double AValue, const TInstrumentTicksFloat& ATicks) {
        DrawTick(ACanvas, X, Y, AValue, ATicks);
    }
    void CallDrawNumber(QPainter& ACanvas, int X, int Y, double AValue, const QString& AText) {
        DrawNumber(ACanvas, X, Y, AValue, AText);
    }
    void CallDrawHandle(QPainter& ACanvas, int X, int Y) { DrawHandle(ACanvas, X, Y); }
    void ShowValueToolTip();

protected:
    virtual void DrawSlot(QPainter& ACanvas, int X, int Y) = 0;
    virtual void DrawTick(QPainter& ACanvas, int X, int Y, double AValue,
                          const TInstrumentTicksFloat& ATicks) = 0;
    virtual void DrawNumber(QPainter& ACanvas, int X, int Y, double AValue, const QString& AText) = 0;
    virtual void DrawHandle(QPainter& ACanvas, int X, int Y) = 0;
    virtual void DoGetHintText(double AValue, QString& AText);
    virtual void DoGetScaleLabel(double AValue, TInstrumentSide ASide, QString& AText);
    virtual void Changed();
    void PaintSliderTicks(QPainter& ACanvas, int X, int Y);
    void PaintSliderNumbers(QPainter& ACanvas, int X, int Y);
    void ReplaceNumbers(std::unique_ptr<TInstrumentNumbersFloat> ANumbers) { FNumbers = std::move(ANumbers); }
    void ReplaceSmallTicks(std::unique_ptr<TInstrumentTicksFloat> ATicks) { FSmallTicks = std::move(ATicks); }

    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void ReapplyValue();
    void HideHint();

    double FValue = 0;
    double FMinValue = 0;
    double FMaxValue = 100;
    bool FDiscrete = false;
    double FValueIncrement = 1;
    TInstrumentSize FHandleSize = isLarge;
    std::unique_ptr<TInstrumentTicksFloat> FLargeTicks;
    std::unique_ptr<TInstrumentTicksFloat> FMediumTicks;
    std::unique_ptr<TInstrumentTicksFloat> FSmallTicks;
    std::unique_ptr<TInstrumentNumbersFloat> FNumbers;
    QPointer<QLabel> FHint;
    bool FDragging = false;
    int FDragOffset = 0;
};

class TCustomInstrumentTrackBar : public TCustomInstrumentSlider {
public:
    explicit TCustomInstrumentTrackBar(QWidget* Parent = nullptr);

    bool Horizontal() const { return FHorizontal; }
    void SetHorizontal(bool Value);
    TInstrumentTrackBarNumbers& TrackNumbers() { return static_cast<TInstrumentTrackBarNumbers&>(Numbers()); }
    void SetHandleSize(TInstrumentSize Value) override;
    // Off: the bar keeps the thickness it is given.
    bool AutoSize = true;

    void AdjustSize() override;
    double ValueToPixel(double V) const;
    int TickExtent();
    int TrackCenter();
    double GetPositionFromMouse(int X, int Y) const override;
    QRect GetToolTipReferenceRect() const override;
    QSize HandleBitmapSize() const;

protected:
    void DrawSlot(QPainter& ACanvas, int X, int Y) override;
    void DrawTick(QPainter& ACanvas, int X, int Y, double AValue,
                  const TInstrumentTicksFloat& ATicks) override;
    void DrawNumber(QPainter& ACanvas, int X, int Y, double AValue, const QString& AText) override;
    void DrawHandle(QPainter& ACanvas, int X, int Y) override;
    void changeEvent(QEvent* Event) override;

private:
    bool FHorizontal = false;
    bool FAdjusting = false;
};

class TInstrumentTrackBar : public TCustomInstrumentTrackBar {
public:
    using TCustomInstrumentTrackBar::TCustomInstrumentTrackBar;
};

class TCustomInstrumentKnob : public TCustomInstrumentSlider {
public:
    explicit TCustomInstrumentKnob(QWidget* Parent = nullptr);

    TInstrumentKnobColor KnobColor() const { return FKnobColor; }
    void SetKnobColor(TInstrumentKnobColor Value);
    TInstrumentKnobStyle Style() const { return FStyle; }
    void SetStyle(TInstrumentKnobStyle Value);
    int Sensitivity = 100;
    int TickStartRadius() const { return FTickStartRadius; }
    void SetTickStartRadius(int Value);
    int SideLength() const { return width(); }
    void SetSideLength(int Value) { resize(Value, Value); }
    void SetHandleSize(TInstrumentSize Value) override;
    // The frame DrawHandle shows for the current value.
    int FrameIndex() const;

    double GetPositionFromMouse(int X, int Y) const override;
    QRect GetToolTipReferenceRect() const override;

protected:
    void DrawSlot(QPainter&, int, int) override {}
    void DrawTick(QPainter& ACanvas, int X, int Y, double AValue,
                  const TInstrumentTicksFloat& ATicks) override;
    void DrawNumber(QPainter& ACanvas, int X, int Y, double AValue, const QString& AText) override;
    void DrawHandle(QPainter& ACanvas, int X, int Y) override;

private:
    void ChangeLook(TInstrumentKnobStyle NewStyle, TInstrumentSize NewSize);
    TInstrumentKnobColor FKnobColor = ikcBlack;
    TInstrumentKnobStyle FStyle = iksStandard;
    int FTickStartRadius = 27;
};

class TInstrumentKnob : public TCustomInstrumentKnob {
public:
    using TCustomInstrumentKnob::TCustomInstrumentKnob;
};
