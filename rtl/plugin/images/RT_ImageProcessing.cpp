/*
 * Copies a picture into a plain pixel array, darkens the surroundings of a rectangle there and
 * writes the result back. Changes in the array reach the picture only through SaveToBitmap. The
 * array counts rows from the bottom and the picture from the top, so loading, saving and shading
 * each flip the row.
 */
#include "rtl/plugin/images/RT_ImageProcessing.h"

#include <cmath>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

TBitmapDIBits::TBitmapDIBits(const QImage& Bitmap) {
    const QImage image = Bitmap.convertToFormat(QImage::Format_RGB32);
    SetSize(image.width(), image.height());
    for (int y = 0; y < FHeight; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < FWidth; ++x)
            SetPixel(x, FHeight - 1 - y, line[x] & 0x00FFFFFFu);
    }
}

// The position is not checked, so callers keep Column below Width() and Row below Height(), and
// neither negative.
uint32_t TBitmapDIBits::GetPixel(int Column, int Row) const {
    return FPixels[size_t(Column) + size_t(Row) * size_t(FWidth)];
}

void TBitmapDIBits::SetPixel(int Column, int Row, uint32_t Value) {
    FPixels[size_t(Column) + size_t(Row) * size_t(FWidth)] = Value;
}

void TBitmapDIBits::SaveToBitmap(QImage& Bitmap) const {
    Bitmap = QImage(FWidth, FHeight, QImage::Format_RGB32);
    for (int y = 0; y < FHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(Bitmap.scanLine(y));
        for (int x = 0; x < FWidth; ++x)
            line[x] = 0xFF000000u | GetPixel(x, FHeight - 1 - y);
    }
}

void TBitmapDIBits::SetSize(int AWidth, int AHeight) {
    FWidth = std::max(AWidth, 0);
    FHeight = std::max(AHeight, 0);
    // Discards the old pixels: after a resize the whole array is 0, which is black.
    FPixels.assign(size_t(FWidth) * size_t(FHeight), 0);
}

QRect InflateShadowRect(const QRect& Rect) {
    // The corners are inclusive, so each dimension grows by 12: 10 to 29 (20 pixels) becomes 6 to
    // 37 (32 pixels).
    return QRect(QPoint(Rect.left() - 4, Rect.top() - 4), QPoint(Rect.right() + 8, Rect.bottom() + 8));
}

QRect DeflateShadowRect(const QRect& Rect) {
    return QRect(QPoint(Rect.left() + 4, Rect.top() + 4), QPoint(Rect.right() - 8, Rect.bottom() - 8));
}

void CaptureScreenRect(QImage& Bitmap, const QRect& Rect) {
    QScreen* screen = QGuiApplication::screenAt(Rect.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    Bitmap = QImage(Rect.width() + 1, Rect.height() + 1, QImage::Format_RGB32);
    // The black picture is the result only when there is no screen to copy from.
    Bitmap.fill(Qt::black);
    if (screen)
        Bitmap = screen->grabWindow(0, Rect.left(), Rect.top(), Rect.width() + 1, Rect.height() + 1)
                     .toImage()
                     .convertToFormat(QImage::Format_RGB32);
}

uint32_t ScalePixelColor(uint32_t Color, double Factor) {
    uint32_t result = 0;
    // 200 times 0.5625 is 112.5 and rounds to 113. Capping each channel before the shift keeps it
    // from spilling into the next one; the top byte comes out 0.
    for (int shift : {0, 8, 16}) {
        const double channel = std::round(double((Color >> shift) & 0xFF) * Factor);
        result |= uint32_t(std::min(channel, 255.0)) << shift;
    }
    return result;
}

void DrawSoftShadow(QImage& Bitmap, int Left, int Top, int Right, int Bottom) {
    TBitmapDIBits bits(Bitmap);
    const auto shade = [&](int x, int y, double factor) {
        // The outlines may run over the picture's edge, and SetPixel would then write outside the
        // array.
        if (x < 0 || y < 0 || x >= bits.Width() || y >= bits.Height()) return;
        if (x >= Left && x < Right && y >= Top && y < Bottom) return;
        const int row = bits.Height() - 1 - y;
        bits.SetPixel(x, row, ScalePixelColor(bits.GetPixel(x, row), factor));
    };
    for (int i = 1; i <= 8; ++i) {
        // Runs from 0.5625 at the innermost outline to 1.0 at the outermost, which stays
        // unchanged. Each outline lies one pixel outside the previous one, so no pixel is darkened
        // by two of them.
        const double factor = 0.5 + i / 16.0;
        const int l = Left + 4 - i, t = Top + 4 - i, r = Right + i, b = Bottom + i;
        for (int x = l; x <= r; ++x) {
            shade(x, t, factor);
            if (b != t) shade(x, b, factor);
        }
        // Leaves out the corner rows, which the loop above has shaded; a second pass would darken
        // them twice.
        for (int y = t + 1; y < b; ++y) {
            shade(l, y, factor);
            if (r != l) shade(r, y, factor);
        }
    }
    bits.SaveToBitmap(Bitmap);
}
