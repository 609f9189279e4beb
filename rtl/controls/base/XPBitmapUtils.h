// Pixel effects for instrument surfaces and disabled glyphs. They work in place on 32-bit
// QImages (RGB32 or the ARGB32 formats: bytes B, G, R, A); any other format is refused with
// EAssertionFailed before a pixel is touched. Rectangles are Left, Top, Right, Bottom in
// pixels of the image.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/Color.h"
#include "platform/Exception.h"
#include "platform/WinTypes.h"

class QImage;

RACKMERE_DECLARE_EXCEPTION(EAssertionFailed, Exception)

// A uniform random integer 0 .. Range - 1; tests pass their own.
using TRandomInt = std::function<int(int Range)>;
TRandomInt SharedRandom();

struct TGaussianKernel {
    int HalfWidth = 1;
    std::array<float, 201> Weights{}; // offsets -100..100, index 100 the centre
};

// Left/Top below 0 become 0; Right/Bottom beyond the last column/row become it.
void ClipRectToBitmap(const QImage& Bitmap, int& Left, int& Top, int& Right, int& Bottom);
// Bytes low to high R, G, B, A: each the sum over the 3 x 3 pixels inside the image div 9.
uint32_t AveragePixel3x3(const QImage& Bitmap, int X, int Y);
// The inner pixels move towards their 3 x 3 average by at most MaxChange per channel.
void SmoothBitmapRect(QImage& Bitmap, int Left, int Top, int Right, int Bottom, int MaxChange);
void MakeGaussianKernel(TGaussianKernel& Kernel, double Deviation, double Levels = 255, double Tolerance = 1);
// Pixels holds LastIndex + 1 pixels; edges repeat the end pixels.
void BlurLine(uint32_t* Pixels, int LastIndex, const TGaussianKernel& Kernel, uint32_t* Work);
void BlurBitmap(QImage& Bitmap, double Deviation);
void AddNoise(QImage& Bitmap, int Left, int Top, int Right, int Bottom, int Amount,
              const TRandomInt& Random = SharedRandom());
// Random01 returns a uniform value in [0, 1).
void BrushBitmap(QImage& Bitmap, int MaxSteps, int Period, double Step,
                 const std::function<double()>& Random01 = {});
void MakeNoiseOverlay(QImage& Bitmap, int Amount, const TRandomInt& Random = SharedRandom());
void GrayscaleBitmap(QImage& Bitmap);
// Alpha = min(255, distance to the key colour); partly transparent pixels premultiplied.
void ColorToAlpha(QImage& Bitmap, TColor KeyColor);
void PremultiplyAlphaBitmap(QImage& Bitmap);
// Every pixel becomes the light grey 255 - ((255 - L) x 3 div 5) of its R, G, B luminance;
// its alpha byte 0 (the alpha byte is never read as part of the colour).
void LightenGrayBitmap(QImage& Bitmap);
// The same, keeping each pixel's alpha, for images with an alpha channel.
void LightenGrayAlphaBitmap(QImage& Bitmap);
// Every pixel of Rect, its right column and bottom row included.
void ScaleRectBrightness(QImage& Canvas, const TRect& Rect, double Factor);
