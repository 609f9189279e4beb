// Drawing primitives under the themed controls: gradients, nine-grid stretches,
// transparent-colour copies and angles of round instruments. Rectangles are TRects whose
// Right and Bottom are exclusive; images are QImages of 32-bit formats.
#pragma once

#include <array>
#include <cstdint>

#include "platform/Color.h"
#include "platform/WinTypes.h"

class QImage;
class QPainter;
class QRect;

// The TRect of a QRect (whose right and bottom are inclusive).
TRect ToTRect(const QRect& R);

struct TFloatPoint {
    float X = 0;
    float Y = 0;
};

// The colour of step I of N + 1 from Begin to End: per channel c1 + round(I x (c2 - c1) / N),
// halves to even; N = 0 gives Begin.
TColor GradientColorAt(TColor BeginColor, TColor EndColor, int I, int N);
// Horizontal: left Begin to right End, constant down each column; else top to bottom.
// One pixel in the gradient's direction is painted in Begin.
void GradientFillRect(QPainter& Canvas, const TRect& Rect, TColor BeginColor, TColor EndColor,
                      bool Horizontal);
// The weight of pixel (Column, Row) of a Width x Height rectangle with these corner
// weights, interpolated bilinearly; a single row takes the bottom weights, a single column
// the left ones.
float GradientWeight4(int Column, int Row, int Width, int Height, float TopLeft, float TopRight,
                      float BottomLeft, float BottomRight);
// Every pixel of Rect gets Color1 + (Color2 - Color1) x its weight.
void GradientFill4(QImage& Image, const TRect& Rect, TColor Color1, TColor Color2, float TopLeft,
                   float TopRight, float BottomLeft, float BottomRight);

// One of the nine cells of a nine-grid: the part Source of the picture goes to Dest.
struct TNineGridCell {
    TRect Source;
    TRect Dest;
};
// The cells in drawing order: top-left, left, bottom-left, top, centre, bottom, top-right,
// right, bottom-right. Inner's Left/Top are the widths of the left column and top row, its
// Right/Bottom the offsets where the right column and bottom row begin (relative to
// SourceRect's top-left corner).
std::array<TNineGridCell, 9> NineGridCells(const TRect& DestRect, const TRect& InnerRect,
                                           const TRect& SourceRect);
// Corners at their own size, edges and centre stretched. Without UseAlpha the picture's
// alpha is ignored (copied opaque).
void StretchDrawNineGrid(QPainter& Canvas, const TRect& DestRect, const TRect& InnerRect,
                         const TRect& SourceRect, const QImage& Bitmap, bool UseAlpha);

// Copies Width x Height from Source (XSrc, YSrc) to Dest (X, Y); source pixels of
// TransparentColor (its R, G, B) leave the destination as it was.
void TransparentBlit(QImage& Dest, int X, int Y, int Width, int Height, const QImage& Source, int XSrc,
                     int YSrc, TColor TransparentColor);

// Brought into 0..360 (360 stays 360).
float NormalizeAngle(float Angle);
// Positive angles turn clockwise from the positive X axis on the screen.
TFloatPoint PolarToPoint(TFloatPoint Center, float Radius, float Angle);
