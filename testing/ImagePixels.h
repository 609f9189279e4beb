// Pixels of a picture near a colour, for tests that check what a painter drew (lines and
// texts are drawn smoothed, so their pixels only come near their colour); and two pictures
// side by side, for screenshots of two windows at one moment.
#pragma once

#include <algorithm>
#include <cstdlib>

#include <QColor>
#include <QImage>
#include <QPainter>

namespace testing_support {

inline int PixelsNear(const QImage& Image, const QColor& Colour, int Tolerance = 60) {
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
            const QColor c = Image.pixelColor(x, y);
            if (std::abs(c.red() - Colour.red()) + std::abs(c.green() - Colour.green()) +
                    std::abs(c.blue() - Colour.blue()) <
                Tolerance)
                ++n;
        }
    return n;
}

inline QImage SideBySide(const QImage& Left, const QImage& Right) {
    QImage picture(Left.width() + Right.width(), std::max(Left.height(), Right.height()), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, Left);
    painter.drawImage(Left.width(), 0, Right);
    return picture;
}

} // namespace testing_support
