/*
 * Makes pictures, animation values and small marks for the extended controls. The functions share
 * no state: the two that return lists only compute the steps and leave the timing to the caller,
 * and the painting ones draw on the canvas they are given.
 */
#include "rtl/controls/XPExtCtrlsDraw.h"

#include <cmath>

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QWidget>

void LoadPictureStretched(QImage& Picture, const QString& FileName, int Width, int Height) {
    Picture = QImage(Width, Height, QImage::Format_RGB32);
    // White is what remains when the file is missing or cannot be read as an image.
    Picture.fill(Qt::white);
    if (!QFileInfo::exists(FileName)) return;
    QImage source;
    if (!source.load(FileName)) return;
    QPainter painter(&Picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, Width, Height), source);
}

std::vector<TRect> FocusRectSteps(const TRect& FromRect, const TRect& ToRect, int Steps) {
    std::vector<TRect> out;
    if (Steps <= 0) return out;
    const double d[4] = {
        double(ToRect.Left - FromRect.Left) / Steps, double(ToRect.Top - FromRect.Top) / Steps,
        double(ToRect.Right - FromRect.Right) / Steps, double(ToRect.Bottom - FromRect.Bottom) / Steps};
    // A left edge going from 0 to 10 in 4 steps runs through 0, 2.5, 5 and 7.5 and comes out as 0,
    // 2, 5 and 8. The sums stay unrounded so that rounding errors do not add up.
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

std::vector<int> FadeAlphas(int Steps, bool FadeOut) {
    std::vector<int> out;
    for (int i = 0; i < Steps; ++i) {
        // Four steps give 51, 102, 153 and 204, or 204 down to 51 when fading out.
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
    // A one pixel outline covers one pixel more than the size passed, hence the minus 1.
    Canvas.drawRect(0, 0, Button->width() - 1, Button->height() - 1);
    Canvas.restore();
}

void DrawGripDots(QPainter& Canvas, int Width, int Height, int Count, bool Vertical) {
    const QColor dark(0x20, 0x40, 0x40), mid(0x60, 0x80, 0x80), light(Qt::white);
    // A dot takes 4 pixels, 3 of its own and a gap: nine of them in a height of 100 start at (100
    // - 36) / 2 = 32.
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
