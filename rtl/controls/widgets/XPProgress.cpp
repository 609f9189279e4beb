#include "rtl/controls/widgets/XPProgress.h"

#include <cmath>

#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPThemeImages.h"
#include "rtl/util/RT_Colors.h"

int ProgressBlockCount(int Position, int Min, int Max, int Length, int Block, int Gap) {
    if (Max == Min || Block + Gap <= 0) return 0;
    const double n = double(int64_t(Position - Min) * Length) / double(int64_t(Max - Min) * (Block + Gap));
    return std::max(0, static_cast<int>(std::trunc(n + 1 - 0.000001)));
}

TXPProgressBar::TXPProgressBar(QWidget* Parent)
    : TXPCustomControl(Parent)
    , FColor(XPColors.WindowColor) {
    resize(150, XPColors.ScrollBarSize);
    setFocusPolicy(Qt::NoFocus);
}

void TXPProgressBar::SetMin(int Value) {
    if (Value == FMin) return;
    FMin = Value;
    CheckPosition();
}

void TXPProgressBar::SetMax(int Value) {
    if (Value == FMax) return;
    FMax = Value;
    CheckPosition();
}

void TXPProgressBar::SetPosition(int Value) {
    if (Value == FPosition) return;
    FPosition = Value;
    CheckPosition();
}

void TXPProgressBar::CheckPosition() {
    if (FMin != 0 || FMax != 0) FPosition = std::min(std::max(FPosition, FMin), FMax);
    update();
}

void TXPProgressBar::SetOrientation(TProgressBarOrientation Value) {
    if (Value == FOrientation) return;
    FOrientation = Value;
    if (!Loading) resize(height(), width());
    update();
}

void TXPProgressBar::SetSmooth(bool Value) {
    if (Value == FSmooth) return;
    FSmooth = Value;
    update();
}

void TXPProgressBar::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    switch (GetCurrentVisualStyle()) {
    case vsClassic:
        PaintClassic(canvas);
        break;
    case vsXP:
        PaintXP(canvas);
        break;
    case vsThemed:
        PaintThemed(canvas);
        break;
    }
}

void TXPProgressBar::PaintClassic(QPainter& Canvas) {
    const bool vertical = FOrientation == pbVertical;
    const QColor back = ColorToQColor(ColorToRGB(FColor));
    const QColor fill = ColorToQColor(ColorToRGB(clHighlight));
    // Sunken edge, then a frame in the background colour.
    Canvas.setPen(ColorToQColor(ColorToRGB(clBtnShadow)));
    Canvas.drawLine(0, 0, width() - 1, 0);
    Canvas.drawLine(0, 0, 0, height() - 1);
    Canvas.setPen(ColorToQColor(ColorToRGB(clBtnHighlight)));
    Canvas.drawLine(width() - 1, 0, width() - 1, height() - 1);
    Canvas.drawLine(0, height() - 1, width() - 1, height() - 1);
    Canvas.setPen(back);
    Canvas.drawRect(1, 1, width() - 3, height() - 3);
    const QRect r = rect().adjusted(2, 2, -2, -2);
    const int thickness = vertical ? r.width() : r.height();
    const int block = static_cast<int>(std::nearbyint(2.0 * thickness / 3));
    const int gap = 2;
    const int length = vertical ? r.height() : r.width();
    Canvas.setClipRect(r);
    Canvas.fillRect(r, back);
    if (FSmooth) {
        const int f =
            FMax == FMin
                ? length
                : static_cast<int>(std::nearbyint(double(FPosition - FMin) * length / (FMax - FMin)));
        if (vertical)
            Canvas.fillRect(r.left(), r.bottom() + 1 - f, r.width(), f, fill);
        else
            Canvas.fillRect(r.left(), r.top(), f, r.height(), fill);
        return;
    }
    const int n = ProgressBlockCount(FPosition, FMin, FMax, length, block, gap);
    for (int k = 0; k < n; ++k) {
        if (vertical)
            Canvas.fillRect(r.left(), r.bottom() + 1 - k * (block + gap) - block, r.width(), block, fill);
        else
            Canvas.fillRect(r.left() + k * (block + gap), r.top(), block, r.height(), fill);
    }
}

void TXPProgressBar::PaintXP(QPainter& Canvas) {
    const bool vertical = FOrientation == pbVertical;
    const TRect client = Rect(0, 0, width(), height());
    if (vertical)
        StretchDrawNineGrid(Canvas, client, Rect(3, 4, 16, 5), Rect(0, 0, 19, 9), GetProgressBarImage(true),
                            true);
    else
        StretchDrawNineGrid(Canvas, client, Rect(4, 3, 5, 16), Rect(0, 0, 9, 19), GetProgressBarImage(false),
                            true);
    const QRect r = vertical ? rect().adjusted(3, 4, -3, -4) : rect().adjusted(4, 3, -4, -3);
    Canvas.setClipRect(r);
    const int n = ProgressBlockCount(FPosition, FMin, FMax, vertical ? r.height() : r.width(), 10, 0);
    for (int k = 0; k < n; ++k) {
        if (vertical) {
            const int bottom = r.bottom() + 1 - 10 * k;
            StretchDrawNineGrid(Canvas, Rect(r.left(), bottom - 10, r.right() + 1, bottom), Rect(6, 0, 7, 10),
                                Rect(0, 0, 12, 10), GetProgressChunkImage(true), true);
        } else {
            const int left = r.left() + 10 * k;
            StretchDrawNineGrid(Canvas, Rect(left, r.top(), left + 10, r.bottom() + 1), Rect(0, 6, 10, 7),
                                Rect(0, 0, 10, 12), GetProgressChunkImage(false), true);
        }
    }
}

void TXPProgressBar::PaintThemed(QPainter& Canvas) {
    QStyleOptionProgressBar option;
    option.initFrom(this);
    option.minimum = FMin;
    option.maximum = FMax == FMin ? FMin + 1 : FMax;
    option.progress = FMax == FMin ? option.maximum : FPosition;
    option.state |= FOrientation == pbHorizontal ? QStyle::State_Horizontal : QStyle::State_None;
    option.textVisible = false;
    style()->drawControl(QStyle::CE_ProgressBar, &option, &Canvas, this);
}
