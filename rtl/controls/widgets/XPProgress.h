// The progress bar of the themed controls: Position between Min and Max, as blocks or one
// smooth bar, horizontal (left to right) or vertical (bottom to top), in the three looks.
#pragma once

#include <cstdint>

#include "rtl/controls/base/XPControls.h"

enum TProgressBarOrientation : int { pbHorizontal, pbVertical };

// Blocks of length Block with Gap after each that show Position in a bar of Length
// pixels: 0 when Max = Min, else trunc((Position - Min) x Length / ((Max - Min) x
// (Block + Gap)) + 1 - 0.000001).
int ProgressBlockCount(int Position, int Min, int Max, int Length, int Block, int Gap);

class TXPProgressBar : public TXPCustomControl {
public:
    explicit TXPProgressBar(QWidget* Parent = nullptr);

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    int Step() const { return FStep; }
    TProgressBarOrientation Orientation() const { return FOrientation; }
    bool Smooth() const { return FSmooth; }
    TColor Color() const { return FColor; }

    void SetMin(int Value);
    void SetMax(int Value);
    void SetPosition(int Value);
    void SetStep(int Value) { FStep = Value; }
    // Swaps width and height unless Loading.
    void SetOrientation(TProgressBarOrientation Value);
    void SetSmooth(bool Value);
    void StepIt() { SetPosition(FPosition + FStep); }
    void StepBy(int Delta) { SetPosition(FPosition + Delta); }

    bool Loading = false;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void CheckPosition();
    void PaintClassic(class QPainter& Canvas);
    void PaintXP(class QPainter& Canvas);
    void PaintThemed(class QPainter& Canvas);

    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FStep = 10;
    TProgressBarOrientation FOrientation = pbHorizontal;
    bool FSmooth = false;
    TColor FColor;
};
