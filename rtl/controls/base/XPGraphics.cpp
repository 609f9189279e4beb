/*
 * Paints colour gradients, nine-grid stretches and keyed copies, converts rectangles and does
 * angle arithmetic, keeping no state between calls. Each gradient painter and the nine-grid
 * painter leaves its arithmetic to a function that only computes: GradientColorAt gives a strip's
 * colour, GradientWeight4 a pixel's weight, NineGridCells the source and target cells. Strips and
 * cells go through a QPainter, while the four-corner gradient and the keyed copy write straight
 * into a QImage and skip coordinates outside it.
 */
#include "rtl/controls/base/XPGraphics.h"

#include <cmath>

#include <QImage>
#include <QPainter>
#include <QRect>

#include "rtl/util/RT_Colors.h"

namespace {

// The caller must rule out n = 0. With i in 0..n the result lies between c1 and c2, so it fits a
// byte even when the channel falls. From 0 to 5 in two steps, step 1 is 2.5 and rounds to the even
// 2.
uint8_t Channel(int c1, int c2, int i, int n) {
    return static_cast<uint8_t>(c1 + std::nearbyint(static_cast<double>(i) * (c2 - c1) / n));
}

QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

} // namespace

TColor GradientColorAt(TColor BeginColor, TColor EndColor, int I, int N) {
    const TColor a = ColorToRGB(BeginColor), b = ColorToRGB(EndColor);
    // A gradient one pixel long arrives here with N = 0, which would otherwise divide by zero in
    // Channel.
    if (N <= 0) return a & 0xFFFFFF;
    return RGB(Channel(GetRValue(a), GetRValue(b), I, N), Channel(GetGValue(a), GetGValue(b), I, N),
               Channel(GetBValue(a), GetBValue(b), I, N));
}

void GradientFillRect(QPainter& Canvas, const TRect& Rect, TColor BeginColor, TColor EndColor,
                      bool Horizontal) {
    const int extent = Horizontal ? Rect.Width() : Rect.Height();
    const int across = Horizontal ? Rect.Height() : Rect.Width();
    if (extent <= 0 || across <= 0) return;
    for (int i = 0; i < extent; ++i) {
        // The last index is extent - 1, so the last strip is exactly EndColor: with five strips, i
        // = 4 of N = 4.
        const QColor c = ColorToQColor(GradientColorAt(BeginColor, EndColor, i, extent - 1));
        if (Horizontal)
            Canvas.fillRect(Rect.Left + i, Rect.Top, 1, across, c);
        else
            Canvas.fillRect(Rect.Left, Rect.Top + i, across, 1, c);
    }
}

float GradientWeight4(int Column, int Row, int Width, int Height, float TopLeft, float TopRight,
                      float BottomLeft, float BottomRight) {
    // A single row would give 0 / 0 here; t = 1 selects the bottom weights instead.
    const float t = Height == 1 ? 1.0f : static_cast<float>(Row) / static_cast<float>(Height - 1);
    const float left = TopLeft + (BottomLeft - TopLeft) * t;
    const float right = TopRight + (BottomRight - TopRight) * t;
    // In a single column Column is 0, so a divisor of 1 just leaves the left weight. With Width 3,
    // left 0 and right 1, column 1 gets 0 + 1 x 1 / 2 = 0.5.
    const float divisor = Width == 1 ? 1.0f : static_cast<float>(Width - 1);
    return left + (right - left) * static_cast<float>(Column) / divisor;
}

void GradientFill4(QImage& Image, const TRect& Rect, TColor Color1, TColor Color2, float TopLeft,
                   float TopRight, float BottomLeft, float BottomRight) {
    const TColor a = ColorToRGB(Color1), b = ColorToRGB(Color2);
    const int w = Rect.Width(), h = Rect.Height();
    auto mix = [](int c1, int c2, float weight) {
        // Weights outside 0..1 overshoot the two colours, so the sum is clamped: from 100 to 200,
        // weight 2 gives 300 and is stored as 255.
        return std::clamp<int>(static_cast<int>(std::nearbyint((c2 - c1) * weight + c1)), 0, 255);
    };
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const int x = Rect.Left + c, y = Rect.Top + r;
            // Weights are computed from the position in Rect, not in the image, so a rectangle
            // that hangs over the edge is cut without shifting its gradient.
            if (!Image.valid(x, y)) continue;
            const float weight = GradientWeight4(c, r, w, h, TopLeft, TopRight, BottomLeft, BottomRight);
            Image.setPixel(x, y,
                           qRgb(mix(GetRValue(a), GetRValue(b), weight),
                                mix(GetGValue(a), GetGValue(b), weight),
                                mix(GetBValue(a), GetBValue(b), weight)));
        }
    }
}

std::array<TNineGridCell, 9> NineGridCells(const TRect& DestRect, const TRect& InnerRect,
                                           const TRect& SourceRect) {
    const int sw = SourceRect.Width(), sh = SourceRect.Height();
    // R and B turn the inner offsets into the sizes of the right column and bottom row: a source
    // 20 wide with Inner.Right 16 has a right column of 4.
    const int L = InnerRect.Left, T = InnerRect.Top, R = sw - InnerRect.Right, B = sh - InnerRect.Bottom;
    const int sx[4] = {SourceRect.Left, SourceRect.Left + L, SourceRect.Left + InnerRect.Right,
                       SourceRect.Right};
    const int sy[4] = {SourceRect.Top, SourceRect.Top + T, SourceRect.Top + InnerRect.Bottom,
                       SourceRect.Bottom};
    // The outer columns keep their source size. If the target is narrower than L + R, the inner
    // edges cross: L = R = 4 in a width of 6 gives 0, 4, 2, 6, a centre of width -2, which
    // StretchDrawNineGrid skips.
    const int dx[4] = {DestRect.Left, DestRect.Left + L, DestRect.Right - R, DestRect.Right};
    const int dy[4] = {DestRect.Top, DestRect.Top + T, DestRect.Bottom - B, DestRect.Bottom};
    std::array<TNineGridCell, 9> cells;
    int k = 0;
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            cells[k++] = {Rect(sx[col], sy[row], sx[col + 1], sy[row + 1]),
                          Rect(dx[col], dy[row], dx[col + 1], dy[row + 1])};
        }
    }
    return cells;
}

void StretchDrawNineGrid(QPainter& Canvas, const TRect& DestRect, const TRect& InnerRect,
                         const TRect& SourceRect, const QImage& Bitmap, bool UseAlpha) {
    // RGB32 has no alpha channel, so the painter then copies each source pixel as opaque.
    const QImage source = UseAlpha ? Bitmap : Bitmap.convertToFormat(QImage::Format_RGB32);
    Canvas.save();
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const TNineGridCell& cell : NineGridCells(DestRect, InnerRect, SourceRect)) {
        if (cell.Dest.Width() <= 0 || cell.Dest.Height() <= 0 || cell.Source.Width() <= 0 ||
            cell.Source.Height() <= 0)
            continue;
        Canvas.drawImage(ToQRect(cell.Dest), source, ToQRect(cell.Source));
    }
    Canvas.restore();
}

void TransparentBlit(QImage& Dest, int X, int Y, int Width, int Height, const QImage& Source, int XSrc,
                     int YSrc, TColor TransparentColor) {
    // The top byte is dropped because the pixels below are compared by red, green and blue alone.
    const TColor key = ColorToRGB(TransparentColor) & 0xFFFFFF;
    for (int r = 0; r < Height; ++r) {
        for (int c = 0; c < Width; ++c) {
            if (!Source.valid(XSrc + c, YSrc + r) || !Dest.valid(X + c, Y + r)) continue;
            const QRgb p = Source.pixel(XSrc + c, YSrc + r);
            if (RGB(qRed(p), qGreen(p), qBlue(p)) == key) continue;
            // Alpha is forced to 255, so a copied pixel is opaque in an ARGB destination whatever
            // alpha it had in the source.
            Dest.setPixel(X + c, Y + r, p | 0xFF000000u);
        }
    }
}

// Takes off or adds whole turns: -90 becomes 270, 730 becomes 10, and 720 stops at 360 because the
// upper test is strict.
float NormalizeAngle(float Angle) {
    while (Angle < 0)
        Angle += 360;
    while (Angle > 360)
        Angle -= 360;
    return Angle;
}

TFloatPoint PolarToPoint(TFloatPoint Center, float Radius, float Angle) {
    // Angle is in degrees, the C++ functions want radians. Y grows downwards on the screen, so
    // adding the sine turns clockwise: 90 degrees at radius 10 lies 10 below the centre.
    const double rad = Angle * 0.017453292519943295769;
    return {static_cast<float>(Center.X + Radius * std::cos(rad)),
            static_cast<float>(Center.Y + Radius * std::sin(rad))};
}

TRect ToTRect(const QRect& R) {
    return Rect(R.left(), R.top(), R.right() + 1, R.bottom() + 1);
}
