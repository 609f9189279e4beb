// Drawing and animation helpers of the extended controls (speed button, splitter,
// collapsing sections).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QRect>
#include <QString>

#include "platform/WinTypes.h"

class QImage;
class QPainter;
class QWidget;

// Picture is made Width x Height; an existing file is drawn stretched over it, a missing
// one leaves it undrawn.
void LoadPictureStretched(QImage& Picture, const QString& FileName, int Width, int Height);
// The rectangles a focus rectangle passes through from FromRect towards ToRect: Steps of
// them, the last one step short of ToRect (rounded halves to even).
std::vector<TRect> FocusRectSteps(const TRect& FromRect, const TRect& ToRect, int Steps);
// The constant alphas of a fade in Steps steps: round((i + 1) x 255 / (Steps + 1)), or
// 255 minus that when fading out.
std::vector<int> FadeAlphas(int Steps, bool FadeOut);
// A dashed frame round the button's client area, at design time only.
void DrawDesignFrame(QPainter& Canvas, const QWidget* Button, bool Designing);
// Count 3 x 3 grip dots centred in Width x Height, in a row or a column.
void DrawGripDots(QPainter& Canvas, int Width, int Height, int Count, bool Vertical);

class TRepeatClock;

// An animation drawn over the screen in a window of its own that takes no input, one step
// per tick of its clock, so the program keeps running while it plays. The rectangles are
// in screen coordinates. It ends by itself after its last step, or when destroyed.
class TScreenAnimation {
public:
    enum TKind : int { akFocusRect, akFade, akSlide };
    ~TScreenAnimation();

    // A focus rectangle moving from FromRect towards ToRect, Steps steps of Delay ms.
    static std::unique_ptr<TScreenAnimation> AnimateFocusRect(const QRect& FromRect, const QRect& ToRect,
                                                              int Steps, int Delay,
                                                              std::unique_ptr<TRepeatClock> Clock = nullptr);
    // The control's image fading in (or out) while it moves from FromRect towards ToRect.
    // The control itself is neither moved nor shown.
    static std::unique_ptr<TScreenAnimation> AnimateFade(QWidget* Control, bool FadeOut,
                                                         const QRect& FromRect, const QRect& ToRect,
                                                         int Steps, int Delay,
                                                         std::unique_ptr<TRepeatClock> Clock = nullptr);
    // The control's image sliding open downwards over Rect (closed upwards when Hide),
    // in DurationMs.
    static std::unique_ptr<TScreenAnimation> AnimateSlide(QWidget* Control, bool Hide, const QRect& Rect,
                                                          int DurationMs,
                                                          std::unique_ptr<TRepeatClock> Clock = nullptr);

    TKind Kind() const { return FKind; }
    bool Running() const;
    // The step shown, from 0; the count of steps.
    int Step() const { return FStep; }
    int Steps() const { return static_cast<int>(FRects.size()); }
    // What the step shows: where, and the image's constant alpha (255 for rectangles).
    QRect CurrentRect() const;
    int CurrentAlpha() const;
    // The window the animation draws in; hidden once it ended.
    QWidget* Overlay() const;
    TRepeatClock& Clock() { return *FClock; }
    // One step on; the last one hides the window and calls OnFinished.
    void Tick();
    std::function<void()> OnFinished;

private:
    TScreenAnimation(TKind Kind, std::vector<QRect> Rects, std::vector<int> Alphas, QImage Image, int Delay,
                     std::unique_ptr<TRepeatClock> Clock);
    void Show();

    TKind FKind;
    std::vector<QRect> FRects;
    std::vector<int> FAlphas;
    QImage FImage;
    std::unique_ptr<TRepeatClock> FClock;
    std::unique_ptr<QWidget> FOverlay;
    int FStep = 0;
    bool FDone = false;
};
