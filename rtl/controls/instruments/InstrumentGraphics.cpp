/*
 * Draws panel faces, push buttons, interior frames and gradient fills of the instruments into a
 * QImage. Callers work in logical pixels: TPixelCanvas turns each one into a square block of
 * device pixels, while QPainter gets the same scale from the image's device pixel ratio. A TColor
 * is shaded through ScaleColor100 and turned into a QRgb just before it is written. Larger
 * routines build up in layers, base fill first, then edge shading, caption and noise, and the
 * later layers change pixels left by the earlier ones. Randomness comes in as a function argument,
 * so the caller decides whether a grain pattern can be repeated.
 */
#include "rtl/controls/instruments/InstrumentGraphics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "rtl/controls/instruments/InstrumentClasses.h"
#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPImages.h"

// Channels are not multiplied by Alpha here. A result written straight into a premultiplied image
// is therefore valid as it stands for Alpha 255, which is how the pixel loops below use it.
QRgb ColorToRgb(TColor Color, int Alpha) {
    return qRgba(GetRValue(Color), GetGValue(Color), GetBValue(Color), Alpha);
}

// Alpha is dropped, and the channels are taken as they are, with no division by alpha for a
// premultiplied pixel.
TColor RgbToColor(QRgb Rgb) {
    return RGB(static_cast<uint8_t>(qRed(Rgb)), static_cast<uint8_t>(qGreen(Rgb)),
               static_cast<uint8_t>(qBlue(Rgb)));
}

// The mask keeps the three colour bytes, so nothing left in the top byte can reach a comparison or
// a later conversion.
TColor ScaleColor100(TColor Color, double Factor) {
    return ScaleColorBrightness(Color, Factor) & 0xFFFFFF;
}

int DeviceScale(qreal DevicePixelRatio) {
    return std::max(1, static_cast<int>(std::lround(DevicePixelRatio)));
}

QImage NewInstrumentBitmap(const QSize& Size, qreal DevicePixelRatio) {
    const int scale = DeviceScale(DevicePixelRatio);
    QImage image(std::max(0, Size.width()) * scale, std::max(0, Size.height()) * scale,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The image is tagged with the rounded scale, not the ratio passed in, so that QPainter and
    // TPixelCanvas agree on its logical size. A 100 x 20 request at ratio 1.5 becomes 200 x 40
    // device pixels tagged 2.
    image.setDevicePixelRatio(scale);
    return image;
}

// Keeps a pointer to the image, so the image must outlive the canvas. The rounding has to match
// DeviceScale, or pixel writes and painter output would no longer line up.
TPixelCanvas::TPixelCanvas(QImage& AImage)
    : Image(&AImage)
    , Scale(std::max(1, static_cast<int>(std::lround(AImage.devicePixelRatio())))) {}

QRgb TPixelCanvas::Pixel(int X, int Y) const {
    if (!Contains(X, Y)) return 0;
    // One device pixel stands for the whole block, which is exact as long as the block was filled
    // by SetPixel.
    return Image->pixel(X * Scale, Y * Scale);
}

// Writes the raw 32-bit value into every device pixel of the block, so the image must have a
// 32-bit format and Value must already suit it. Positions outside the image are ignored, which
// lets callers draw past the edges.
void TPixelCanvas::SetPixel(int X, int Y, QRgb Value) {
    if (!Contains(X, Y)) return;
    for (int dy = 0; dy < Scale; ++dy) {
        auto* line = reinterpret_cast<QRgb*>(Image->scanLine(Y * Scale + dy));
        for (int dx = 0; dx < Scale; ++dx)
            line[X * Scale + dx] = Value;
    }
}

namespace {
// Scales on a 1 to 256 range and shifts back: 99 at factor 0.5 gives 100 x 0.5 - 1 = 49. The clamp
// is needed at both ends: 0 at 0.5 rounds to -1, and 255 at 1.3 would give 332.
uint8_t ScaleChannel(int V, double Factor) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround((V + 1) * Factor - 1)), 0, 255));
}
QRgb ScaleRgb(QRgb P, double Factor) {
    // Premultiplied pixels keep their alpha; a channel never exceeds it.
    const int a = qAlpha(P);
    // Capping at alpha keeps the pixel valid when Factor is above 1. It also means that a fully
    // transparent pixel stays transparent black.
    auto channel = [&](int v) { return std::min<int>(ScaleChannel(v, Factor), a); };
    return qRgba(channel(qRed(P)), channel(qGreen(P)), channel(qBlue(P)), a);
}
} // namespace

// Scales each device pixel of the block from its own value, so detail finer than a logical pixel
// survives.
void TPixelCanvas::ScalePixel(int X, int Y, double Factor) {
    if (!Contains(X, Y)) return;
    for (int dy = 0; dy < Scale; ++dy) {
        auto* line = reinterpret_cast<QRgb*>(Image->scanLine(Y * Scale + dy));
        for (int dx = 0; dx < Scale; ++dx)
            line[X * Scale + dx] = ScaleRgb(line[X * Scale + dx], Factor);
    }
}

QRect TPixelCanvas::DeviceRect(const TRect& R) const {
    return QRect(R.Left * Scale, R.Top * Scale, R.Width() * Scale, R.Height() * Scale);
}

// Forces alpha to 255 without touching the colour channels, so it suits areas meant to be opaque;
// a transparent pixel inside the rectangle would turn solid black.
void RestoreOpaqueAlpha(QImage& Image, const QRect& DeviceRect) {
    const QRect r = DeviceRect.intersected(Image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            line[x] |= 0xFF000000u;
    }
}

// AddNoise is given exclusive right and bottom bounds, computed from width and height because
// QRect::right() is one less than left + width.
void AddOpaqueNoise(QImage& Image, const QRect& DeviceRect, int Amount, const TRandomInt& Random) {
    AddNoise(Image, DeviceRect.left(), DeviceRect.top(), DeviceRect.left() + DeviceRect.width(),
             DeviceRect.top() + DeviceRect.height(), Amount, Random);
    RestoreOpaqueAlpha(Image, DeviceRect);
}

// The engine sits behind a shared pointer, so copies of the returned function continue one common
// sequence instead of each restarting it. Results run from 0 to Range - 1; a Range of 1 or less
// gives 0 without advancing the engine.
TRandomInt SeededRandom(uint32_t Seed) {
    auto engine = std::make_shared<std::mt19937>(Seed);
    return [engine](int Range) {
        return Range <= 1 ? 0 : std::uniform_int_distribution<int>(0, Range - 1)(*engine);
    };
}

// X1 and X2 are both inclusive, unlike the Right of a TRect, and are clipped to the canvas. The
// column version below treats Y1 and Y2 the same way.
void ScaleBitmapRow(TPixelCanvas& Canvas, int X1, int X2, int Y, double Factor) {
    if (Y < 0 || Y >= Canvas.Height()) return;
    for (int x = std::max(0, X1); x <= std::min(X2, Canvas.Width() - 1); ++x)
        Canvas.ScalePixel(x, Y, Factor);
}

void ScaleBitmapColumn(TPixelCanvas& Canvas, int X, int Y1, int Y2, double Factor) {
    if (X < 0 || X >= Canvas.Width()) return;
    for (int y = std::max(0, Y1); y <= std::min(Y2, Canvas.Height() - 1); ++y)
        Canvas.ScalePixel(X, y, Factor);
}

// The constants have blue in the high byte and red in the low one: 0x6E6EFF for dsRed is red 255,
// green 110, blue 110. Bright matters for dsRedLed alone.
TColor PanelFaceColor(TDisplayStyle Style, bool Bright) {
    switch (Style) {
    case dsWhite:
        return 0xFFFFFF;
    case dsGray:
        return 0xDCDCDC;
    case dsRed:
        return 0x6E6EFF;
    case dsOrange:
        return 0x46AAFF;
    case dsLilac:
        return 0xFFA0FF;
    case dsBlue:
        return 0xFFC500;
    case dsGreen:
        return 0x96B4A0;
    case dsPaleGreen:
        return 0xD2EBA0;
    case dsBronze:
        return 0xA0BEE6;
    case dsRedLed:
        return Bright ? ScaleColor100(0x323264, 1.3) : 0x323264;
    // Shares the return after the switch, which also gives a colour to a value outside the enum.
    case dsCream:
        break;
    }
    return ScaleColor100(0xC9E4EB, 1.05);
}

// Each edge is rounded from Start, so errors don't add up, and the last is exactly Start + Size.
// Start 10, Size 50 and splits 0.3, 0.6, 0.8 give 10, 25, 40, 50, 60.
std::array<int, 5> FourBandEdges(int Start, int Size, const std::array<double, 3>& Splits) {
    return {Start, Start + static_cast<int>(std::lround(Size * Splits[0])),
            Start + static_cast<int>(std::lround(Size * Splits[1])),
            Start + static_cast<int>(std::lround(Size * Splits[2])), Start + Size};
}

// Factors holds the brightness at the five edges, and neighbouring bands share one, so the shading
// runs on without a jump. Splits must ascend; a band rounded to zero width draws nothing.
void FillFourBandGradient(TPixelCanvas& Canvas, const TRect& R, TColor C,
                          const std::array<double, 5>& Factors, const std::array<double, 3>& Splits,
                          bool Horizontal) {
    const int size = Horizontal ? R.Width() : R.Height();
    if (size <= 0) return;
    const auto edges = FourBandEdges(Horizontal ? R.Left : R.Top, size, Splits);
    for (int band = 0; band < 4; ++band) {
        const TColor from = ScaleColor100(C, Factors[band]);
        const TColor to = ScaleColor100(C, Factors[band + 1]);
        const int n = edges[band + 1] - edges[band];
        for (int i = 0; i < n; ++i) {
            // The span is n - 1 because i stops there, which lets the last pixel reach the end
            // colour. The max keeps the span from being 0 in a one-pixel band.
            const QRgb rgb = ColorToRgb(GradientColorAt(from, to, i, std::max(1, n - 1)));
            const int at = edges[band] + i;
            if (Horizontal)
                for (int y = R.Top; y < R.Bottom; ++y)
                    Canvas.SetPixel(at, y, rgb);
            else
                for (int x = R.Left; x < R.Right; ++x)
                    Canvas.SetPixel(x, at, rgb);
        }
    }
}

void DrawInstrumentPanelFace(TPixelCanvas& Canvas, const TRect& R, bool Bright, bool Standalone,
                             TDisplayStyle Style, const TRandomInt& Random) {
    const TColor base = PanelFaceColor(Style, Bright);
    if (Style == dsRedLed) {
        FillFourBandGradient(Canvas, R, base, {0.5, 0.5, 0.7, 0.9, 1.3}, {0.3, 0.6, 0.8}, true);
    } else {
        // Clipping comes before the size is taken, so both the shading and the number of Random
        // calls depend on the visible part of R.
        const int left = std::max(0, R.Left), top = std::max(0, R.Top);
        const int right = std::min(R.Right, Canvas.Width()), bottom = std::min(R.Bottom, Canvas.Height());
        const int w = right - left, h = bottom - top;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Averages a horizontal and a vertical fall-off: 1.0 at the top left, 0.85 in the
                // middle, close to 0.7 at the bottom right. An empty w or h never gets here, so
                // there is no division by zero.
                const double f = ((1 - 0.3 * x / w) + (1 - 0.3 * y / h)) / 2;
                const TColor c = LightenColor(ScaleColor100(base, f), static_cast<uint8_t>(Random(8)));
                Canvas.SetPixel(left + x, top + y, ColorToRgb(c));
            }
    }
    // From here the bounds are inclusive. Faces up to 30 pixels in either direction take the
    // compact edge: moving the bounds out by one puts its outline just outside R and leaves more
    // of the face free.
    int l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
    if (r - l < 30 || b - t < 30) {
        --l;
        --t;
        ++r;
        ++b;
        // Three darkened bands along the top and left, at 0.91, 0.94 and 0.97 going inwards. Each
        // column starts one pixel below its row, because scaling multiplies and the shared corner
        // would otherwise be darkened twice.
        for (int i = 0; i < 3; ++i) {
            const double f = 1 - (3 - i) * 0.03;
            ScaleBitmapRow(Canvas, l + i + 1, r, t + i + 1, f);
            ScaleBitmapColumn(Canvas, l + i + 1, t + i + 2, b - 1, f);
        }
        // The outline lies outside R, so a standalone face ends here without one.
        if (Standalone) return;
        const double lit = Style == dsRedLed ? 0.5 : 0.55, shade = Style == dsRedLed ? 1.2 : 0.6;
        ScaleBitmapRow(Canvas, l, r, t, lit);
        ScaleBitmapColumn(Canvas, l, t + 1, b - 1, lit);
        ScaleBitmapRow(Canvas, l, r, b, shade);
        ScaleBitmapColumn(Canvas, r, t + 1, b - 1, shade);
        return;
    }
    // The same inner shadow in six steps, from 0.82 to 0.97. The outline that follows stays inside
    // R this time, so standalone faces get it too.
    for (int i = 0; i < 6; ++i) {
        const double f = 1 - (6 - i) * 0.03;
        ScaleBitmapRow(Canvas, l + i + 1, r, t + i + 1, f);
        ScaleBitmapColumn(Canvas, l + i + 1, t + i + 2, b, f);
    }
    ScaleBitmapRow(Canvas, l, r, t, 0.55);
    ScaleBitmapColumn(Canvas, l, t + 1, b - 1, 0.55);
    ScaleBitmapRow(Canvas, l, r, b, 0.6);
    ScaleBitmapColumn(Canvas, r, t + 1, b - 1, 0.6);
    // This extra dark line lies one pixel outside R at the top and left, on the surface around the
    // face.
    if (!Standalone) {
        ScaleBitmapRow(Canvas, l - 1, r, t - 1, 0.45);
        ScaleBitmapColumn(Canvas, l - 1, t, b, 0.45);
    }
}

// The order of the tests sets the priority: disabled beats the lighted styles, and those ignore
// backlighting. A disabled backlighted button with a normal caption keeps the dark colour of an
// enabled one.
TColor ButtonCaptionColor(TDrawInstrumentButtonFlags Flags, TDrawInstrumentButtonCaptionStyle Style,
                          TColor FontColor, TColor LitColor) {
    if (Flags.Contains(dibfDisabled))
        return Style == dibcNormal && Flags.Contains(dibfBacklighted) ? 0x625B66 : 0xAFAFAF;
    if (Style == dibcLightedOff) return FontColor;
    if (Style == dibcLightedOn) return LitColor;
    return Flags.Contains(dibfBacklighted) ? 0x625B66 : 0xFFFFFF;
}

namespace {

void FrameRect(TPixelCanvas& Canvas, const TRect& R, TColor Color) {
    const QRgb rgb = ColorToRgb(Color);
    for (int x = R.Left; x < R.Right; ++x) {
        Canvas.SetPixel(x, R.Top, rgb);
        Canvas.SetPixel(x, R.Bottom - 1, rgb);
    }
    for (int y = R.Top; y < R.Bottom; ++y) {
        Canvas.SetPixel(R.Left, y, rgb);
        Canvas.SetPixel(R.Right - 1, y, rgb);
    }
}

void HorzLine(TPixelCanvas& Canvas, int X1, int X2, int Y, TColor Color) {
    for (int x = X1; x <= X2; ++x)
        Canvas.SetPixel(x, Y, ColorToRgb(Color));
}

void VertLine(TPixelCanvas& Canvas, int X, int Y1, int Y2, TColor Color) {
    for (int y = Y1; y <= Y2; ++y)
        Canvas.SetPixel(X, y, ColorToRgb(Color));
}

constexpr TColor cBacklight = 0xFFFF7B;

// Paints a blurred bar the size of the caption, not the letters themselves, and lays it over
// Bitmap. The layer is as large as Bitmap, so the blur can spread beyond the caption.
void DrawGlow(QImage& Bitmap, TColor C, const TRect& CaptionRect, const QString& Caption, const QFont& Font,
              TColor TextColor, TGlowIntensity Glow) {
    const int scale = DeviceScale(Bitmap.devicePixelRatio());
    QImage glow(Bitmap.size(), QImage::Format_ARGB32);
    glow.setDevicePixelRatio(scale);
    // The layer starts filled with C because ColorToAlpha is later given the same C to separate
    // the glow from its background; the two must match.
    glow.fill(ColorToRgb(C));
    const QSize text = MeasureSmoothText(CaptionRect, Caption, Font, stSmooth | stNoPrefix, epNone);
    // The bar grows with the text: a caption of 5 characters adds 2 pixels on each side.
    const int widen = static_cast<int>(Caption.size()) / 2;
    const int x = CaptionRect.Left + (CaptionRect.Width() - text.width()) / 2 - widen;
    const int y = CaptionRect.Top + (CaptionRect.Height() - text.height()) / 2 + 1;
    {
        QPainter p(&glow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ColorToQColor(ScaleColor100(TextColor, 0.85)));
        p.drawRoundedRect(QRectF(x, y, text.width() + 2 * widen, text.height()), 1, 1);
    }
    // The painter's block has closed by now, so the pixels can be changed directly. Multiplying by
    // scale keeps the blur equally wide in logical pixels.
    BlurBitmap(glow, 4.0 * scale);
    ColorToAlpha(glow, C);
    // Relabels the pixels without converting them, so the channels must already be in
    // premultiplied form here.
    glow.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&Bitmap);
    p.setOpacity(GlowAlpha(Glow) / 255.0);
    p.drawImage(0, 0, glow);
}

} // namespace

void DrawInstrumentButton(QImage& Bitmap, TColor C, TColor F, const TRect& R, const QString& Caption,
                          const QFont& Font, TColor FontColor, TColor LitColor,
                          TDrawInstrumentButtonFlags Flags, TDrawInstrumentButtonCaptionStyle CaptionStyle,
                          TGlowIntensity Glow, const TRandomInt& Random) {
    if (R.Width() <= 0 || R.Height() <= 0) return;
    TPixelCanvas canvas(Bitmap);
    FrameRect(canvas, R, F);
    TRect inner{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
    const bool pressed = Flags.Contains(dibfPressed);
    const bool backlit = Flags.Contains(dibfBacklighted);
    // A pressed button is flooded with F and its face moves one pixel right and down: for R 0, 0,
    // 40, 20 the face goes from 1, 1, 39, 19 to 2, 2, 40, 20. It then covers the right and bottom
    // frame, which is why the frame is drawn again further down.
    if (pressed) {
        for (int y = R.Top; y < R.Bottom; ++y)
            HorzLine(canvas, R.Left, R.Right - 1, y, F);
        inner = {inner.Left + 1, inner.Top + 1, inner.Right + 1, inner.Bottom + 1};
    }
    const bool horizontal = Flags.Contains(dibfHorzGradient);
    if (backlit)
        FillFourBandGradient(canvas, inner, ScaleColor100(cBacklight, 1.2), {1.0, 0.95, 0.9, 0.75, 0.8},
                             {0.25, 0.5, 0.8}, horizontal);
    else
        FillFourBandGradient(canvas, inner, ScaleColor100(C, 1.1), {1.0, 0.8, 0.8, 0.7, 0.5},
                             {0.1, 0.5, 0.95}, horizontal);
    if (!Caption.isEmpty() && CaptionStyle != dibcNone) {
        TRect captionRect{R.Left + 1, R.Top, R.Right + 1, R.Bottom};
        if (pressed)
            captionRect = {captionRect.Left + 1, captionRect.Top + 1, captionRect.Right + 1,
                           captionRect.Bottom + 1};
        const TColor color = ButtonCaptionColor(Flags, CaptionStyle, FontColor, LitColor);
        // Must finish before p is created: DrawGlow opens its own painter on Bitmap, and a paint
        // device takes one at a time. Going first also puts the glow beneath the letters.
        if (CaptionStyle == dibcLightedOn) DrawGlow(Bitmap, C, captionRect, Caption, Font, color, Glow);
        QPainter p(&Bitmap);
        DrawSmoothText(p, captionRect, Caption, Font, color, taCenter, tlCenter, stSmooth | stNoPrefix,
                       epNone);
    }
    if (pressed) {
        FrameRect(canvas, R, ScaleColor100(F, 1.2));
        const TColor outer = ScaleColor100(F, 1.3);
        HorzLine(canvas, R.Left, R.Right - 1, R.Bottom - 1, outer);
        VertLine(canvas, R.Right - 1, R.Top, R.Bottom - 1, outer);
        const TColor second = backlit ? ScaleColor100(cBacklight, 0.7) : ScaleColor100(F, 1.1);
        HorzLine(canvas, R.Left + 1, R.Right - 2, R.Bottom - 2, second);
        VertLine(canvas, R.Right - 2, R.Top, R.Bottom - 2, second);
    }
    // Noise goes last so that it covers face, caption and frame alike. It also makes all of R
    // opaque.
    if (Flags.Contains(dibfAddNoise)) {
        AddOpaqueNoise(Bitmap, canvas.DeviceRect(R), horizontal ? 20 : 10, Random);
    }
}

void DrawInteriorFrame(QImage& Bitmap, const TRect& R, TColor Color, TInstrumentBackgroundOptions Options,
                       const TRandomInt& Random) {
    if (R.Width() <= 0 || R.Height() <= 0) return;
    const int scale = DeviceScale(Bitmap.devicePixelRatio());
    const bool background = Options.Contains(iboDrawBackground);
    const bool border = Options.Contains(iboDrawBorder);
    QImage work(R.Width() * scale, R.Height() * scale, QImage::Format_ARGB32_Premultiplied);
    work.setDevicePixelRatio(scale);
    work.fill(background ? ColorToRgb(Color) : qRgba(0, 0, 0, 0));
    // Takes device pixels, so the border is scale pixels thick: at scale 2 and a width of 50,
    // columns 0, 1, 98 and 99 belong to it. Without iboDrawBorder it is false everywhere, and
    // noise then reaches the edges.
    auto isBorder = [&](int dx, int dy) {
        return border &&
               (dx < scale || dy < scale || dx >= work.width() - scale || dy >= work.height() - scale);
    };
    if (border) {
        const int alpha = background ? 160 : 96;
        for (int y = 0; y < work.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(work.scanLine(y));
            for (int x = 0; x < work.width(); ++x) {
                if (!isBorder(x, y)) continue;
                const bool lit = x < scale || y < scale;
                // Top and left are black, the other two sides grey 0x40 premultiplied by hand: 64
                // x 160 / 255 = 40 with a background, 64 x 96 / 255 = 24 without.
                const int v = lit ? 0 : 0x40 * alpha / 255;
                line[x] = qRgba(v, v, v, alpha);
            }
        }
    }
    SmoothBitmapRect(work, 0, 0, work.width() - 1, work.height() - 1, background ? 255 : 64);
    QPainter p(&Bitmap);
    p.drawImage(QPointF(R.Left, R.Top), work);
    if (background && Options.Contains(iboNoise)) {
        // The frame is already painted, so work is reused as a noise layer: black at alpha 0 to 9,
        // which darkens the fill slightly. Border pixels get alpha 0 and keep their tone.
        for (int y = 0; y < work.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(work.scanLine(y));
            for (int x = 0; x < work.width(); ++x)
                line[x] = qRgba(0, 0, 0, isBorder(x, y) ? 0 : Random(10));
        }
        p.drawImage(QPointF(R.Left, R.Top), work);
    }
}

// Stop positions are percentages and must ascend. They run left to right when Horizontal,
// otherwise from the bottom up. An empty gradient leaves the canvas untouched.
void FillGradientStops(QPainter& Canvas, const TRect& R, const TXPGradient& Gradient, bool Horizontal) {
    const int count = Gradient.Count();
    if (count == 0) return;
    const QRect rect(R.Left, R.Top, R.Width(), R.Height());
    if (count == 1) {
        Canvas.fillRect(rect, ColorToQColor(Gradient.Stop(0).Color));
        return;
    }
    std::vector<TXPGradientColorStop> stops;
    // Extending the first and last colours to 0 and 100 makes the segments cover all of R.
    if (Gradient.Stop(0).Position > 0) stops.push_back({0, Gradient.Stop(0).Color});
    for (int i = 0; i < count; ++i)
        stops.push_back(Gradient.Stop(i));
    if (stops.back().Position != 100) stops.push_back({100, stops.back().Color});
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const auto& a = stops[i];
        const auto& b = stops[i + 1];
        if (Horizontal) {
            const int x1 = R.Left + static_cast<int>(std::lround(R.Width() * a.Position / 100.0));
            const int x2 = R.Left + static_cast<int>(std::lround(R.Width() * b.Position / 100.0));
            // Two stops at the same position leave no segment between them, which gives a hard
            // colour change. Neighbouring segments round their common edge from the same position,
            // so no gap opens.
            if (x2 <= x1) continue;
            QLinearGradient g(x1, 0, x2, 0);
            g.setColorAt(0, ColorToQColor(a.Color));
            g.setColorAt(1, ColorToQColor(b.Color));
            Canvas.fillRect(QRect(x1, R.Top, x2 - x1, R.Height()), g);
        } else {
            // Measured up from Bottom: with Top 0 and Bottom 200, position 25 lies at y = 150. So
            // y1 is the lower edge, and the rectangle starts at y2.
            const int y1 = R.Bottom - static_cast<int>(std::lround(R.Height() * a.Position / 100.0));
            const int y2 = R.Bottom - static_cast<int>(std::lround(R.Height() * b.Position / 100.0));
            if (y1 <= y2) continue;
            QLinearGradient g(0, y1, 0, y2);
            g.setColorAt(0, ColorToQColor(a.Color));
            g.setColorAt(1, ColorToQColor(b.Color));
            Canvas.fillRect(QRect(R.Left, y2, R.Width(), y1 - y2), g);
        }
    }
}
