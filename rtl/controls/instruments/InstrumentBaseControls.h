// Bases of the graphic instrument widgets: background options and a margin; a see-through
// control with a plain framed background and a noise overlay that it can print into the
// plate instead; and an opaque control with a cached framed "screen" under its content.
#pragma once

#include <QImage>
#include <QWidget>

#include "platform/Color.h"
#include "platform/WinTypes.h"
#include "rtl/controls/instruments/InstrumentClasses.h"
#include "rtl/controls/instruments/InstrumentPanels.h"

class TCustomGraphicInstrumentWithBackground : public QWidget,
                                               public TNonRefCountedObject<IInstrumentSettingsOwner> {
public:
    explicit TCustomGraphicInstrumentWithBackground(QWidget* Parent = nullptr);

    TInstrumentBackgroundOptions BackgroundOptions() const { return FBackgroundOptions; }
    void SetBackgroundOptions(TInstrumentBackgroundOptions Value);
    int Margin() const { return FMargin; }
    // 1 and above.
    void SetMargin(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Loading = false;

    void AdjustSize() override {}
    void Invalidate() override { update(); }
    // The client rectangle less the border and the margin.
    TRect ContentRect() const;
    // The change steps as a caller outside the class (a script) asks for them.
    void CallBackgroundOptionsChanged(TInstrumentBackgroundOptions AOld) { BackgroundOptionsChanged(AOld); }
    void CallMarginChanged() { MarginChanged(); }

protected:
    virtual void BackgroundOptionsChanged(TInstrumentBackgroundOptions) {}
    virtual void MarginChanged() {}
    virtual void ColorChanged() { update(); }

private:
    TInstrumentBackgroundOptions FBackgroundOptions = cDefaultInstrBkgndOptions;
    int FMargin = 2;
    TColor FColor = 0xC8D0D4;
    bool FAutoSize = false;
};

class TCustomGraphicInstrumentWithNoise
    : public TInterfacedExtends<TCustomGraphicInstrumentWithBackground, IStandardPaint> {
public:
    explicit TCustomGraphicInstrumentWithNoise(QWidget* Parent = nullptr);

    void PaintOnPanel(TCustomInstrumentBackgroundPanel* APanel) override;
    // Background, frame and soft edge of the control's rectangle at (X, Y) of ABitmap.
    virtual void PaintControlBackground(QImage& ABitmap, int X, int Y);
    virtual void PaintControlForeground(QImage& ABitmap, int X, int Y);
    // The noise overlay over the control's rectangle at (X, Y) of ABitmap.
    void PaintNoise(QImage& ABitmap, int X, int Y);
    bool NoiseValid() const { return FNoiseValid; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void BackgroundOptionsChanged(TInstrumentBackgroundOptions) override { FNoiseValid = false; }
    void MarginChanged() override { FNoiseValid = false; }
    void ColorChanged() override;

private:
    bool FNoiseValid = false;
    QImage FNoise;
};

class TCustomGraphicInstrumentWithInterior : public TCustomGraphicInstrumentWithBackground {
public:
    explicit TCustomGraphicInstrumentWithInterior(QWidget* Parent = nullptr);

    // The whole pipeline: cached screen, then the content through PaintInterior.
    virtual void DoPaint(QPainter& ACanvas, int X, int Y);
    virtual void PaintInterior(QPainter&, const TRect&) {}
    virtual bool UseCreamBackground() const { return false; }
    bool InteriorValid() const { return FInteriorValid; }
    void InvalidateInterior() { FInteriorValid = false; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void BackgroundOptionsChanged(TInstrumentBackgroundOptions) override { FInteriorValid = false; }
    void ColorChanged() override;

private:
    bool FInteriorValid = false;
    QImage FInterior;
};
