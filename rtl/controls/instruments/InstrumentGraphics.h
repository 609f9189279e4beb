// Drawing routines that give the instrument widgets their common look: the face of an
// instrument panel with its bevel and shadow, the face and caption of an instrument button,
// the dark framed screen of interior controls, gradients through colour stops and row and
// column scaling.
//
// Pixel routines work on a TPixelCanvas: a 32-bit picture addressed in logical pixels, each
// covering Scale x Scale device pixels, so bevels and frames stay pixel-exact at any
// device-pixel ratio while text and vector shapes drawn with a QPainter on the same picture
// use its full resolution.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <QFont>
#include <QImage>
#include <QString>

#include "platform/Color.h"
#include "platform/WinTypes.h"
#include "rtl/controls/instruments/InstrumentTypes.h"
#include "rtl/controls/base/XPBitmapUtils.h"

class QPainter;
class TXPGradient;

QRgb ColorToRgb(TColor Color, int Alpha = 255);
TColor RgbToColor(QRgb Rgb);

// Scale: every channel v becomes round((v + 1) x Factor - 1) within 0..255.
TColor ScaleColor100(TColor Color, double Factor);

// A premultiplied 32-bit picture of Size logical pixels at the integer device scale of
// DevicePixelRatio, all transparent.
QImage NewInstrumentBitmap(const QSize& Size, qreal DevicePixelRatio);
// The integer device scale used for a device-pixel ratio (at least 1).
int DeviceScale(qreal DevicePixelRatio);

struct TPixelCanvas {
    explicit TPixelCanvas(QImage& AImage);
    QImage* Image;
    int Scale = 1;
    int Width() const { return Image->width() / Scale; }
    int Height() const { return Image->height() / Scale; }
    bool Contains(int X, int Y) const { return X >= 0 && Y >= 0 && X < Width() && Y < Height(); }
    // The colour of the top-left device pixel of logical pixel (X, Y).
    QRgb Pixel(int X, int Y) const;
    void SetPixel(int X, int Y, QRgb Value);
    // Scale of every device pixel of logical pixel (X, Y); outside the picture nothing.
    void ScalePixel(int X, int Y, double Factor);
    // Device rectangle of a logical one.
    QRect DeviceRect(const TRect& R) const;
};

// The pixel effects of the bitmap utilities leave the fourth byte 0; pictures that are
// opaque in a rectangle (device pixels) get their alpha back with this.
void RestoreOpaqueAlpha(QImage& Image, const QRect& DeviceRect);
// AddNoise over a rectangle of opaque pixels, keeping them opaque.
void AddOpaqueNoise(QImage& Image, const QRect& DeviceRect, int Amount,
                    const TRandomInt& Random = SharedRandom());
// A generator of its own that repeats the same numbers for the same seed, so a texture
// rebuilt after a change looks as it did and does not shimmer.
TRandomInt SeededRandom(uint32_t Seed);

// Scale of every pixel from X1 to X2 on row Y; a row outside is skipped, the range clipped.
void ScaleBitmapRow(TPixelCanvas& Canvas, int X1, int X2, int Y, double Factor);
// Scale of every pixel from Y1 to Y2 in column X.
void ScaleBitmapColumn(TPixelCanvas& Canvas, int X, int Y1, int Y2, double Factor);

// The base colour of a face in a display style (brightened for a lit LED face).
TColor PanelFaceColor(TDisplayStyle Style, bool Bright);
// The face of an instrument panel. Standalone leaves out the shadow that falls outside R.
void DrawInstrumentPanelFace(TPixelCanvas& Canvas, const TRect& R, bool Bright, bool Standalone,
                             TDisplayStyle Style, const TRandomInt& Random = SharedRandom());

// The band edges of FillFourBandGradient along a size starting at Start.
std::array<int, 5> FourBandEdges(int Start, int Size, const std::array<double, 3>& Splits);
void FillFourBandGradient(TPixelCanvas& Canvas, const TRect& R, TColor C,
                          const std::array<double, 5>& Factors, const std::array<double, 3>& Splits,
                          bool Horizontal);

// The caption colour of a button face.
TColor ButtonCaptionColor(TDrawInstrumentButtonFlags Flags, TDrawInstrumentButtonCaptionStyle Style,
                          TColor FontColor, TColor LitColor);
// The constant alpha of a lit caption's glow.
inline int GlowAlpha(TGlowIntensity Glow) {
    return std::min<int>(Glow, 10) * 24 + 15;
}
// A complete button face with caption into Bitmap (made by NewInstrumentBitmap).
void DrawInstrumentButton(QImage& Bitmap, TColor C, TColor F, const TRect& R, const QString& Caption,
                          const QFont& Font, TColor FontColor, TColor LitColor,
                          TDrawInstrumentButtonFlags Flags, TDrawInstrumentButtonCaptionStyle CaptionStyle,
                          TGlowIntensity Glow, const TRandomInt& Random = SharedRandom());

// The dark framed screen of interior controls, blended over what Bitmap holds in R.
void DrawInteriorFrame(QImage& Bitmap, const TRect& R, TColor Color, TInstrumentBackgroundOptions Options,
                       const TRandomInt& Random = SharedRandom());

// A gradient through the stops of Gradient (ascending positions), vertical ones upward from
// the bottom edge.
void FillGradientStops(QPainter& Canvas, const TRect& R, const TXPGradient& Gradient, bool Horizontal);
