/*
 * Draws small control decorations (a stretched picture, a dashed frame, grip dots) and runs short
 * screen animations in a borderless overlay window. The Animate functions work out all frames in
 * advance as a list of rectangles, with alphas for a fade and a picture of the control for a fade
 * or slide. A TScreenAnimation then shows the first frame and moves on by one with each clock
 * tick. The overlay keeps no position of its own: when painting, it asks the animation that owns
 * it for the kind and the current alpha.
 */
#include "rtl/controls/widgets/XPExtCtrlsDraw.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QWidget>

#include "rtl/controls/base/XPControls.h"

// Picture always ends up as a Width x Height image: a missing or unreadable file just leaves it
// white. The proportions of the source are not kept, and its transparent parts show the white
// fill.
void LoadPictureStretched(QImage& Picture, const QString& FileName, int Width, int Height) {
    Picture = QImage(Width, Height, QImage::Format_RGB32);
    Picture.fill(Qt::white);
    if (!QFileInfo::exists(FileName)) return;
    QImage source;
    if (!source.load(FileName)) return;
    QPainter painter(&Picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, Width, Height), source);
}

// The steps start at FromRect and stop one short of ToRect: a Left going from 0 to 100 in 4 steps
// gives 0, 25, 50, 75.
std::vector<TRect> FocusRectSteps(const TRect& FromRect, const TRect& ToRect, int Steps) {
    std::vector<TRect> out;
    if (Steps <= 0) return out;
    const double d[4] = {
        double(ToRect.Left - FromRect.Left) / Steps, double(ToRect.Top - FromRect.Top) / Steps,
        double(ToRect.Right - FromRect.Right) / Steps, double(ToRect.Bottom - FromRect.Bottom) / Steps};
    // The running position stays in floating point and only the output is rounded, so rounding
    // errors do not add up from step to step.
    double c[4] = {double(FromRect.Left), double(FromRect.Top), double(FromRect.Right),
                   double(FromRect.Bottom)};
    for (int i = 0; i < Steps; ++i) {
        out.push_back(Rect(int(std::nearbyint(c[0])), int(std::nearbyint(c[1])), int(std::nearbyint(c[2])),
                           int(std::nearbyint(c[3]))));
        for (int k = 0; k < 4; ++k)
            c[k] += d[k];
    }
    return out;
}

// The divisor Steps + 1 leaves out both end values: 4 steps give 51, 102, 153, 204, and fading out
// gives 204, 153, 102, 51. Zero or fewer steps give an empty list.
std::vector<int> FadeAlphas(int Steps, bool FadeOut) {
    std::vector<int> out;
    for (int i = 0; i < Steps; ++i) {
        const int a = static_cast<int>(std::nearbyint((i + 1) * 255.0 / (Steps + 1)));
        out.push_back(FadeOut ? 255 - a : a);
    }
    return out;
}

void DrawDesignFrame(QPainter& Canvas, const QWidget* Button, bool Designing) {
    if (Button == nullptr || !Designing) return;
    Canvas.save();
    Canvas.setPen(QPen(Button->palette().color(QPalette::ButtonText), 1, Qt::DashLine));
    Canvas.setBrush(Qt::NoBrush);
    // A one pixel pen draws the right and bottom edges at x + width and y + height, so without the
    // - 1 they would fall outside the button.
    Canvas.drawRect(0, 0, Button->width() - 1, Button->height() - 1);
    Canvas.restore();
}

// Each dot is 3 x 3 pixels on a pitch of 4, its top right and bottom left pixels left unpainted.
// The row is centred as 4 * Count pixels: with Height 40 and 5 dots, a vertical grip starts at y =
// 10 and its last dot at 26.
void DrawGripDots(QPainter& Canvas, int Width, int Height, int Count, bool Vertical) {
    const QColor dark(0x20, 0x40, 0x40), mid(0x60, 0x80, 0x80), light(Qt::white);
    int x = Vertical ? (Width - 3) / 2 : (Width - 4 * Count) / 2;
    int y = Vertical ? (Height - 4 * Count) / 2 : (Height - 3) / 2;
    for (int i = 0; i < Count; ++i) {
        Canvas.fillRect(x, y, 2, 1, dark);
        Canvas.fillRect(x, y + 1, 1, 1, dark);
        Canvas.fillRect(x + 1, y + 1, 1, 1, mid);
        Canvas.fillRect(x + 2, y + 1, 1, 2, light);
        Canvas.fillRect(x + 1, y + 2, 1, 1, light);
        if (Vertical)
            y += 4;
        else
            x += 4;
    }
}

namespace {

// TRect's right and bottom lie one past the last pixel while QRect's corners are inclusive, hence
// the 1 taken off here and added back in FromQRect.
QRect ToQRect(const TRect& R) {
    return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1));
}

TRect FromQRect(const QRect& R) {
    return Rect(R.left(), R.top(), R.right() + 1, R.bottom() + 1);
}

// The window an animation draws in: on top, without a frame, and never taking the mouse
// or the focus.
class TAnimationOverlay : public QWidget {
public:
    explicit TAnimationOverlay(const TScreenAnimation& Animation)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
        , FAnimation(Animation) {
        // Lets the screen show through wherever nothing is painted, as inside the focus rectangle,
        // and through a half faded image.
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }
    QImage Image;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        switch (FAnimation.Kind()) {
        case TScreenAnimation::akFocusRect: {
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
            break;
        }
        case TScreenAnimation::akFade:
            p.setOpacity(FAnimation.CurrentAlpha() / 255.0);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(rect(), Image);
            break;
        // With 50 rows open of an image 200 high, the image is drawn at y = -150, which leaves its
        // last 50 rows visible.
        case TScreenAnimation::akSlide:
            // The image's lower part shows, as if it slid out from under the top edge.
            p.drawImage(0, height() - Image.height(), Image);
            break;
        }
    }

private:
    // A reference, not a copy, so that each paint sees the current step; the animation must
    // outlive its overlay.
    const TScreenAnimation& FAnimation;
};

// The picture is taken once, before the animation starts, so later changes to the control do not
// show in it. Without a control the image is null.
QImage ControlImage(QWidget* Control) {
    return Control ? Control->grab().toImage() : QImage();
}

} // namespace

TScreenAnimation::TScreenAnimation(TKind Kind, std::vector<QRect> Rects, std::vector<int> Alphas,
                                   QImage Image, int Delay, std::unique_ptr<TRepeatClock> Clock)
    : FKind(Kind)
    , FRects(std::move(Rects))
    , FAlphas(std::move(Alphas))
    , FImage(std::move(Image))
    , FClock(Clock ? std::move(Clock) : std::make_unique<TTimerRepeatClock>()) {
    auto overlay = std::make_unique<TAnimationOverlay>(*this);
    overlay->Image = FImage;
    FOverlay = std::move(overlay);
    FClock->OnTick = [this] { Tick(); };
    // With no frames the animation is finished from the start: the clock is never started and
    // OnFinished never fires.
    if (FRects.empty()) {
        FDone = true;
        return;
    }
    Show();
    FClock->Start(std::max(1, Delay));
}

// The tick handler captures this, so it is stopped and cleared before the members go. Destroying a
// running animation does not call OnFinished.
TScreenAnimation::~TScreenAnimation() {
    FClock->Stop();
    FClock->OnTick = nullptr;
}

std::unique_ptr<TScreenAnimation> TScreenAnimation::AnimateFocusRect(const QRect& FromRect,
                                                                     const QRect& ToRect, int Steps,
                                                                     int Delay,
                                                                     std::unique_ptr<TRepeatClock> Clock) {
    std::vector<QRect> rects;
    for (const TRect& r : FocusRectSteps(FromQRect(FromRect), FromQRect(ToRect), Steps))
        rects.push_back(ToQRect(r));
    return std::unique_ptr<TScreenAnimation>(
        new TScreenAnimation(akFocusRect, std::move(rects), {}, QImage(), Delay, std::move(Clock)));
}

std::unique_ptr<TScreenAnimation> TScreenAnimation::AnimateFade(QWidget* Control, bool FadeOut,
                                                                const QRect& FromRect, const QRect& ToRect,
                                                                int Steps, int Delay,
                                                                std::unique_ptr<TRepeatClock> Clock) {
    std::vector<QRect> rects;
    for (const TRect& r : FocusRectSteps(FromQRect(FromRect), FromQRect(ToRect), Steps))
        rects.push_back(ToQRect(r));
    // Rectangles and alphas are both built from Steps, so one step index serves both lists.
    return std::unique_ptr<TScreenAnimation>(
        new TScreenAnimation(akFade, std::move(rects), FadeAlphas(Steps, FadeOut), ControlImage(Control),
                             Delay, std::move(Clock)));
}

std::unique_ptr<TScreenAnimation> TScreenAnimation::AnimateSlide(QWidget* Control, bool Hide,
                                                                 const QRect& Rect, int DurationMs,
                                                                 std::unique_ptr<TRepeatClock> Clock) {
    // About one step per 10 ms, the open height growing (or shrinking) evenly.
    constexpr int kStepMs = 10;
    // A 200 ms slide gets 20 steps; anything under 20 ms gets a single one.
    const int steps = std::max(1, DurationMs / kStepMs);
    std::vector<QRect> rects;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the integer steps even and the last one exact. A
        // height of 100 in 20 steps opens as 5, 10, ... 100 and hides as 95, 90, ... 0.
        const int shown = Rect.height() * (Hide ? steps - i : i) / steps;
        rects.emplace_back(Rect.left(), Rect.top(), Rect.width(), std::max(0, shown));
    }
    return std::unique_ptr<TScreenAnimation>(new TScreenAnimation(
        akSlide, std::move(rects), {}, ControlImage(Control), kStepMs, std::move(Clock)));
}

bool TScreenAnimation::Running() const {
    return !FDone;
}

QRect TScreenAnimation::CurrentRect() const {
    // The empty check comes first because Steps() - 1 would otherwise give an index of -1.
    return FRects.empty() ? QRect() : FRects[static_cast<size_t>(std::min(FStep, Steps() - 1))];
}

int TScreenAnimation::CurrentAlpha() const {
    // Kinds without alphas count as fully opaque.
    if (FAlphas.empty()) return 255;
    return FAlphas[static_cast<size_t>(std::min(FStep, static_cast<int>(FAlphas.size()) - 1))];
}

QWidget* TScreenAnimation::Overlay() const {
    return FOverlay.get();
}

void TScreenAnimation::Show() {
    const QRect r = CurrentRect();
    // Reached by the last frame of a hiding slide, whose height is 0.
    if (r.isEmpty()) {
        FOverlay->hide();
        return;
    }
    FOverlay->setGeometry(r);
    FOverlay->show();
    // Successive frames may have the same rectangle and differ only in alpha, so setting the
    // geometry alone might not cause a repaint.
    FOverlay->update();
}

void TScreenAnimation::Tick() {
    if (FDone) return;
    // The last frame stays up for a full delay before the end: with 3 frames, the first shows at
    // construction, ticks 1 and 2 bring the others, and tick 3 finishes.
    if (FStep + 1 >= Steps()) {
        // Set before OnFinished is called, so the handler already sees Running() as false.
        FDone = true;
        FClock->Stop();
        FOverlay->hide();
        if (OnFinished) OnFinished();
        return;
    }
    ++FStep;
    Show();
}
