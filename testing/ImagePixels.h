// Pixels of a picture near a colour, for tests that check what a painter drew (lines and
// texts are drawn smoothed, so their pixels only come near their colour).
#pragma once

#include <cstdlib>

#include <QColor>
#include <QImage>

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

} // namespace testing_support
