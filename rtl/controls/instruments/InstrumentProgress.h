// A bar meter for instrument panels: a value between Min and Max shown as a filled part,
// solid or as a column of LED-like blocks, coloured by a gradient of colour stops, with the
// unfilled part dimmed, softly blurred and laid over the control's noisy background.
#pragma once

#include <vector>

#include <QRect>

#include "platform/Set.h"
#include "rtl/controls/instruments/InstrumentBaseControls.h"
#include "rtl/controls/widgets/XPProgress.h"

enum TProgressBarOption : int { pboDrawInactiveArea, pboGradient, pboSmooth, pboDarkenedInactive, pboBlur };
using TProgressBarOptions = TSet<TProgressBarOption>;
inline const TProgressBarOptions cDefaultBarOptions{pboDrawInactiveArea, pboBlur};

// The filled part of R for Fraction (0..1): from the bottom of a vertical bar, from the
// left of a horizontal one.
QRect ProgressFilledRect(const QRect& R, double Fraction, bool Vertical);
// The blocks laid from the start of R whose centres lie inside Part.
std::vector<QRect> ProgressBlocks(const QRect& R, const QRect& Part, int BlockSize, int BlockGap,
                                  bool Vertical);

class TCustomInstrumentProgressBar;

// The blocks' length and the gaps between them, in pixels; a change repaints the bar.
class TProgressBarMetrics {
public:
    explicit TProgressBarMetrics(TCustomInstrumentProgressBar* AOwner)
        : FOwner(AOwner) {}
    int BlockGap() const { return FBlockGap; }
    void SetBlockGap(int Value);
    int BlockSize() const { return FBlockSize; }
    void SetBlockSize(int Value);
    void Assign(const TProgressBarMetrics& Source);

private:
    void Changed();

    TCustomInstrumentProgressBar* FOwner;
    int FBlockGap = 2;
    int FBlockSize = 6;
};

class TCustomInstrumentProgressBar : public TCustomGraphicInstrumentWithNoise {
public:
    explicit TCustomInstrumentProgressBar(QWidget* Parent = nullptr);

    TXPGradient& ActiveColors() { return FActive; }
    TXPGradient& InactiveColors() { return FInactive; }
    const TXPGradient& DarkenedColors() const { return FDarkened; }
    TProgressBarMetrics& Metrics() { return FMetrics; }
    int BlockGap() const { return FMetrics.BlockGap(); }
    void SetBlockGap(int Value) { FMetrics.SetBlockGap(Value); }
    int BlockSize() const { return FMetrics.BlockSize(); }
    void SetBlockSize(int Value) { FMetrics.SetBlockSize(Value); }
    double Min() const { return FMin; }
    virtual void SetMin(double Value);
    double Max() const { return FMax; }
    virtual void SetMax(double Value);
    double Position() const { return FPosition; }
    void SetPosition(double Value);
    TProgressBarOptions Options() const { return FOptions; }
    void SetOptions(TProgressBarOptions Value);
    TProgressBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TProgressBarOrientation Value);
    bool Aligned = false;

    TColor BarColor() const;
    void SetBarColor(TColor Value);
    TColor BarMiddleColor() const;
    void SetBarMiddleColor(TColor Value);
    TColor BarEndColor() const;
    void SetBarEndColor(TColor Value);
    TColor BarInactiveColor() const;
    void SetBarInactiveColor(TColor Value);
    TLEDColorScheme ColorScheme() const { return lcsCustom; }
    void SetColorScheme(TLEDColorScheme Value);

    void PaintControlForeground(QImage& ABitmap, int X, int Y) override;

private:
    void EnsureThreeStops();
    void ActiveChanged();
    void ClampPosition();
    void PaintBar(QImage& ABitmap, int X, int Y);

    TXPGradient FActive;
    TXPGradient FDarkened;
    TXPGradient FInactive;
    TProgressBarMetrics FMetrics{this};
    double FMin = 0;
    double FMax = 100;
    double FPosition = 50;
    TProgressBarOptions FOptions = cDefaultBarOptions;
    TProgressBarOrientation FOrientation = pbVertical;
};

class TInstrumentProgressBar : public TCustomInstrumentProgressBar {
public:
    using TCustomInstrumentProgressBar::TCustomInstrumentProgressBar;
};
