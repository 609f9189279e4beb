// Direct 32-bit pixel access to a picture, and the soft drop shadow of the plug-in's hint
// window: the band right and below a rectangle darkened in eight steps.
#pragma once

#include <cstdint>
#include <vector>

#include <QRect>

class QImage;

// Pixels are 32-bit values (blue in the lowest byte, then green and red); rows are kept
// bottom-up: row 0 is the picture's bottom line.
class TBitmapDIBits {
public:
    explicit TBitmapDIBits(const QImage& Bitmap);
    uint32_t GetPixel(int Column, int Row) const;
    void SetPixel(int Column, int Row, uint32_t Value);
    void SaveToBitmap(QImage& Bitmap) const;
    void SetSize(int AWidth, int AHeight);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

private:
    std::vector<uint32_t> FPixels;
    int FWidth = 0;
    int FHeight = 0;
};

// Left and top 4 out, right and bottom 8 out; Deflate the reverse.
QRect InflateShadowRect(const QRect& Rect);
QRect DeflateShadowRect(const QRect& Rect);
// The screen under the rectangle (both corners included).
void CaptureScreenRect(QImage& Bitmap, const QRect& Rect);
// Each colour channel times Factor, rounded, at most 255.
uint32_t ScalePixelColor(uint32_t Color, double Factor);
// Shades the outlines from (left + 4 - i, top + 4 - i) to (right + i, bottom + i), i = 1..8,
// with the factor 0.5 + i / 16, where they lie inside the bitmap and outside the rectangle.
// Rectangles are given as left, top, right, bottom with right and bottom exclusive.
void DrawSoftShadow(QImage& Bitmap, int Left, int Top, int Right, int Bottom);
