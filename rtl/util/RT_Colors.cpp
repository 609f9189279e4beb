/*
 * Does colour arithmetic, changes pixels of QImage bitmaps and paints cells, gradients and text.
 * Colour routines split a TColor into channels, compute on each and pack them again; many resolve
 * system colours through ColorToRGB first, but ModifyColor, GetState_GrayLevel and the gradients
 * read the value as plain RGB. BlurBitmap and ApplyColorWash insist on 32-bit images and throw
 * otherwise, whereas the copy and watermark routines convert the caller's images to BGR888.
 * Several painting routines leave their pen or brush set in the caller's QPainter.
 */
#include "rtl/util/RT_Colors.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QScreen>

#include "platform/Exception.h"
#include "rtl/util/RT_ImageList.h"

namespace {

// Nearest integer, ties to even, whatever rounding mode the FPU was left in; a value that
// has no integer (NaN, infinity, beyond 64 bits) is refused with the routine's name.
int64_t RoundEven(double value, const char* routine) {
    // The limit lies just under 2^63, about 9.22e18, so the cast at the end stays in range.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        throw EConvertError(
            QStringLiteral("%1: %2 cannot be rounded to an integer").arg(QLatin1String(routine)).arg(value));
    double whole = std::floor(value);
    const double rest = value - whole;
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return static_cast<int64_t>(whole);
}

uint8_t LimitByte(int64_t value) {
    return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
}

// Rounding to a byte with the value limited first, so huge products clamp instead of failing.
uint8_t RoundLimited(double value, const char* routine) {
    // NaN has to be caught before the clamp, which cannot order it.
    if (std::isnan(value))
        throw EConvertError(
            QStringLiteral("%1: the colour value is not a number").arg(QLatin1String(routine)));
    // The limits -1 and 256 lie just outside a byte, so values beyond the range still end at 0 or
    // 255, and an infinity is cut down before RoundEven could refuse it.
    return LimitByte(RoundEven(std::clamp(value, -1.0, 256.0), routine));
}

// The palette roles that stand for the system colour indexes a TColor can name.
QPalette::ColorRole SystemColorRole(int index, QPalette::ColorGroup& group) {
    // Set first, so that group has a value on every path; a few cases below replace it.
    group = QPalette::Active;
    switch (index) {
    case 1:  // desktop
    case 12: // application workspace
        return QPalette::Dark;
    case 2:  // active caption
    case 13: // highlight
    case 26: // hot light
    case 27: // active caption gradient
    case 29: // menu highlight
        return QPalette::Highlight;
    case 3: // inactive caption
    case 28:
        group = QPalette::Inactive;
        return QPalette::Highlight;
    case 5: // window
        return QPalette::Base;
    case 6:  // window frame
    case 21: // 3D dark shadow
        return QPalette::Shadow;
    case 7: // menu text
    case 8: // window text
        return QPalette::WindowText;
    case 9:  // caption text
    case 14: // highlight text
        return QPalette::HighlightedText;
    case 16: // button shadow
        return QPalette::Mid;
    case 17: // grey text
        group = QPalette::Disabled;
        return QPalette::Text;
    case 18: // button text
        return QPalette::ButtonText;
    case 19: // inactive caption text
        group = QPalette::Inactive;
        return QPalette::HighlightedText;
    case 20: // button highlight
        return QPalette::Light;
    case 22: // 3D light
        return QPalette::Midlight;
    case 23: // info text
        return QPalette::ToolTipText;
    case 24: // info background
        return QPalette::ToolTipBase;
    default: // scroll bar, menu, borders, button face, menu bar
        return QPalette::Button;
    }
}

} // namespace

// A system colour (negative as a 32-bit integer) becomes the RGB value of its palette role;
// anything else is returned as it is.
TColor ColorToRGB(TColor color) {
    // System colours have the top bit set and carry their index in the low byte: 0xFF000005 is
    // index 5 and resolves to the Base role.
    if (static_cast<int32_t>(color) >= 0) return color;
    QPalette::ColorGroup group;
    const QPalette::ColorRole role = SystemColorRole(static_cast<int>(color & 0xFF), group);
    // The application palette is asked for only when a GUI application exists; a console program
    // gets a default QPalette.
    const QPalette palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
                                 ? QGuiApplication::palette()
                                 : QPalette();
    return QColorToColor(palette.color(group, role));
}

namespace {

QColor CanvasColor(TColor color) {
    return ColorToQColor(ColorToRGB(color));
}

// Keeps the low byte of each channel, so a value outside 0 to 255 wraps: 300 becomes 44. Callers
// that need clamping do it beforehand.
TColor FromChannels(int64_t red, int64_t green, int64_t blue) {
    return RGB(static_cast<uint8_t>(red & 0xFF), static_cast<uint8_t>(green & 0xFF),
               static_cast<uint8_t>(blue & 0xFF));
}

// The channel bytes of a colour, red first.
struct TChannels {
    int32_t C[3];
};
// Does not resolve system colours; a caller that accepts them must go through ColorToRGB first.
TChannels Channels(TColor color) {
    return {{GetRValue(color), GetGValue(color), GetBValue(color)}};
}

// Windows' MulDiv: a x b / c in 64 bits, rounded half away from zero; -1 when c is 0 or the
// result does not fit 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    int64_t product = int64_t(a) * b;
    int64_t divisor = c;
    // With the divisor made positive, the sign of the product alone decides which way the half is
    // added: -5 x 1 / 2 becomes (-5 - 1) / 2 = -3.
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const int64_t result =
        product >= 0 ? (product + divisor / 2) / divisor : (product - divisor / 2) / divisor;
    // The smallest 32-bit value counts as not fitting too, so the range is symmetric.
    if (result > INT32_MAX || result < -INT32_MAX) return -1;
    return static_cast<int32_t>(result);
}

QRect ToQRect(const TRect& r) {
    // QRect takes a width and a height, so Right and Bottom lie just outside the area.
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// The 32-bit routines read and write 0xAARRGGBB words, which is the blue, green, red, spare
// byte order of the pixels.
void Require32Bit(const QImage& image, const char* routine, const char* which) {
    const QImage::Format f = image.format();
    // Callers cast scan lines to uint32_t and would misread any other layout.
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        throw EConvertError(QStringLiteral("%1: the %2 bitmap must have 32 bits per pixel (blue, green, red, "
                                           "spare byte); it has format %3 with %4 bits per pixel")
                                .arg(QLatin1String(routine), QLatin1String(which))
                                .arg(static_cast<int>(f))
                                .arg(image.depth()));
}

void MakeTwentyFourBit(QImage& image) {
    if (image.format() != QImage::Format_BGR888) image.convertTo(QImage::Format_BGR888);
}

// Paints up to 256 bands of plain colour across the rectangle. Band i has colour 1 plus i/255 of
// the difference, so band 0 is exactly color1 and band 255 exactly color2.
void DrawGradient(QPainter& dc, const TRect& rect, TColor color1, TColor color2, bool vertical) {
    const int32_t start = vertical ? rect.Top : rect.Left;
    const int32_t length = vertical ? rect.Bottom - rect.Top : rect.Right - rect.Left;
    const TChannels c1 = Channels(color1);
    const TChannels c2 = Channels(color2);
    int32_t bandStart = start;
    for (int32_t i = 0; i < 256; ++i) {
        // Each edge is computed from start, not from the previous edge, so rounding errors do not
        // add up, neighbouring bands meet without gaps and the last one ends at start + length.
        const int32_t bandEnd = start + MulDiv(i + 1, length, 256);
        int64_t c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = c1.C[k] + MulDiv(i, c2.C[k] - c1.C[k], 255);
        // Short gradients have many empty bands: with a length of 10 the edge first moves at i =
        // 12, where 13 * 10 / 256 rounds to 1. A length of 0 or less paints nothing.
        if (bandEnd > bandStart) {
            const QColor color = ColorToQColor(FromChannels(c[0], c[1], c[2]));
            if (vertical)
                dc.fillRect(QRect(rect.Left, bandStart, rect.Right - rect.Left, bandEnd - bandStart), color);
            else
                dc.fillRect(QRect(bandStart, rect.Top, bandEnd - bandStart, rect.Bottom - rect.Top), color);
        }
        bandStart = bandEnd;
    }
}

} // namespace

// Each channel starts at the smaller of its two values and adds Fraction of the distance, so the
// order of the colours does not matter: 200 and 100 with 0.25 give 125 either way.
TColor ColorSplit(TColor Color1, TColor Color2, double Fraction) {
    const TChannels c1 = Channels(ColorToRGB(Color1));
    const TChannels c2 = Channels(ColorToRGB(Color2));
    int64_t c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = std::min(c1.C[k], c2.C[k]) + RoundEven(std::abs(c1.C[k] - c2.C[k]) * Fraction, "ColorSplit");
    return FromChannels(c[0], c[1], c[2]);
}

// Channels clamp separately, so a large factor can shift the hue: 200 and 100 times 1.5 give 255
// and 150. A negative factor gives black.
TColor ScaleColor(TColor Color, double Factor) {
    const TChannels c = Channels(ColorToRGB(Color));
    return RGB(RoundLimited(c.C[0] * Factor, "ScaleColor"), RoundLimited(c.C[1] * Factor, "ScaleColor"),
               RoundLimited(c.C[2] * Factor, "ScaleColor"));
}

// The weights 76 and 179 add up to 255, so the result always fits a byte and equal inputs come
// back unchanged. Value 255 over Base 0 gives 179; the other way round gives 76. Only the low byte
// of Value counts.
uint8_t GetLightValue(int32_t Value, uint8_t Base) {
    return static_cast<uint8_t>(RoundEven((Base * 76.0 + (Value & 255) * 179.0) / 255.0, "GetLightValue"));
}

// Color1 is the base with weight 76 and Color2 has weight 179, so swapping the arguments changes
// the result.
TColor MixColors(TColor Color1, TColor Color2) {
    const TChannels c1 = Channels(ColorToRGB(Color1));
    const TChannels c2 = Channels(ColorToRGB(Color2));
    return RGB(GetLightValue(c2.C[0], c1.C[0]), GetLightValue(c2.C[1], c1.C[1]),
               GetLightValue(c2.C[2], c1.C[2]));
}

// The sum is formed only when it stays below 255, so bright channels stop there: 250 with an
// Amount of 15 gives 255.
TColor ApplyLight(TColor Color, uint8_t Amount) {
    const TChannels c = Channels(ColorToRGB(Color));
    int64_t r[3];
    for (int k = 0; k < 3; ++k)
        r[k] = c.C[k] < 255 - Amount ? c.C[k] + Amount : 255;
    return FromChannels(r[0], r[1], r[2]);
}

// Counterpart of ApplyLight that stops at 0: 10 with an Amount of 15 gives 0.
TColor ApplyDark(TColor Color, uint8_t Amount) {
    const TChannels c = Channels(ColorToRGB(Color));
    int64_t r[3];
    for (int k = 0; k < 3; ++k)
        r[k] = Amount < c.C[k] ? c.C[k] - Amount : 0;
    return FromChannels(r[0], r[1], r[2]);
}

// 0 gives FromColor and 100 gives ToColor. The step is cut towards zero, so at 1 percent a channel
// difference below 100 changes nothing. Percentages outside 0 to 100 may leave the byte range,
// where FromChannels wraps.
TColor ModifyColor(int32_t Percent, TColor FromColor, TColor ToColor) {
    const TChannels from = Channels(FromColor);
    const TChannels to = Channels(ToColor);
    int64_t r[3];
    for (int k = 0; k < 3; ++k)
        r[k] = from.C[k] + int64_t(Percent) * (to.C[k] - from.C[k]) / 100; // C++ division truncates
    return FromChannels(r[0], r[1], r[2]);
}

TColor GetState_GrayLevel(TColor Color) {
    // Each share is rounded before adding, so white gives 76 + 150 + 28 = 254.
    const int64_t g = RoundEven(GetRValue(Color) * 0.3, "GetState_GrayLevel") +
                      RoundEven(GetGValue(Color) * 0.59, "GetState_GrayLevel") +
                      RoundEven(GetBValue(Color) * 0.11, "GetState_GrayLevel");
    return FromChannels(g, g, g);
}

TColor GetWarningRed() {
    // Red sits in the low byte of a TColor: this is red 255, green 64, blue 64.
    return 0x004040FF;
}
TColor GetGolden() {
    return 0x009DB7C4;
}
TColor GetDarkGold() {
    return 0x00515151;
}

int32_t ColorResolution() {
    // QGuiApplication must exist before its screens are asked for; without it, or without a
    // screen, the result is 0.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->depth() : 0;
}

// Replaces each pixel by the mean of a square of side 2 * Radius + 1 around it, clipped at the
// image edges. The cost per pixel does not depend on Radius, because the sums come from tables
// built beforehand. A Target larger than Source keeps its extra pixels.
void BlurBitmap(const QImage& Source, QImage& Target, int32_t Radius, bool Colorize, uint8_t TintRed,
                uint8_t TintGreen, uint8_t TintBlue) {
    Require32Bit(Source, "BlurBitmap", "source");
    Require32Bit(Target, "BlurBitmap", "target");
    const int width = Source.width();
    const int height = Source.height();
    if (Target.width() < width || Target.height() < height)
        throw EConvertError(QStringLiteral("BlurBitmap: the target bitmap (%1 x %2) is smaller than the "
                                           "source bitmap (%3 x %4)")
                                .arg(Target.width())
                                .arg(Target.height())
                                .arg(width)
                                .arg(height));
    // Formats and sizes have been checked by now, so a mismatch is reported even when a negative
    // Radius leaves nothing to do.
    if (Radius < 0 || width == 0 || height == 0) return;

    // Summed-area tables of the three bytes give every clipped window's sums at once; a
    // copy of the source keeps a blur in place (Target being Source) reading unblurred pixels.
    const QImage source = Source;
    // The additional row and column of zeroes let windows at the top or left edge use the same
    // formula as the others.
    const int stride = width + 1;
    std::vector<int64_t> sums[3];
    for (auto& s : sums)
        s.assign(size_t(stride) * (height + 1), 0);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
        int64_t rowSum[3] = {0, 0, 0};
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < 3; ++k) {
                rowSum[k] += (line[x] >> (8 * k)) & 0xFF;
                // The entry at (y + 1, x + 1) holds the sum over rows 0 to y and columns 0 to x:
                // the entry above plus the running sum of this row.
                sums[k][size_t(y + 1) * stride + x + 1] = sums[k][size_t(y) * stride + x + 1] + rowSum[k];
            }
        }
    }

    // Widened to 64 bits so that y + radius and x + radius cannot overflow for a huge Radius.
    const int64_t radius = Radius;
    for (int y = 0; y < height; ++y) {
        const int top = int(std::max<int64_t>(0, y - radius));
        const int bottom = int(std::min<int64_t>(height - 1, y + radius));
        auto* out = reinterpret_cast<uint32_t*>(Target.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int left = int(std::max<int64_t>(0, x - radius));
            const int right = int(std::min<int64_t>(width - 1, x + radius));
            // The clipped window always contains the pixel itself, so n is at least 1. With a
            // radius of 1 in a larger image, a corner averages 4 pixels and an inner pixel 9.
            const int64_t n = int64_t(bottom - top + 1) * (right - left + 1);
            double average[3];
            for (int k = 0; k < 3; ++k) {
                const auto& s = sums[k];
                // Takes the sum up to the lower right corner, removes the parts above and to the
                // left of the window, and adds back the corner block that was removed twice.
                const int64_t total = s[size_t(bottom + 1) * stride + right + 1] -
                                      s[size_t(top) * stride + right + 1] -
                                      s[size_t(bottom + 1) * stride + left] + s[size_t(top) * stride + left];
                average[k] = double(total) / double(n);
            }
            uint32_t bytes[3];
            if (!Colorize) {
                for (int k = 0; k < 3; ++k)
                    bytes[k] = uint32_t(RoundEven(average[k], "BlurBitmap"));
            } else {
                const auto g = static_cast<uint8_t>(RoundEven(average[1], "BlurBitmap"));
                const TColor t = RGB(static_cast<uint8_t>(RoundEven(average[2], "BlurBitmap")), g, g);
                // The tone is lightened by 15, moved 1 percent towards its grey and then mixed
                // with the tint, where the tone weighs 179 and the tint 76 of 255.
                const TColor u = ApplyLight(t, 15);
                const TColor v = ModifyColor(1, u, GetState_GrayLevel(t));
                bytes[2] = GetLightValue(GetRValue(v), TintRed);
                bytes[1] = GetLightValue(GetGValue(v), TintGreen);
                bytes[0] = GetLightValue(GetBValue(v), TintBlue);
            }
            // The top byte stays as the target had it; only the three colour bytes are replaced.
            out[x] = (out[x] & 0xFF000000u) | (bytes[2] << 16) | (bytes[1] << 8) | bytes[0];
        }
    }
}

void ApplyColorWash(QImage& Bitmap, int32_t Color, double Amount) {
    Require32Bit(Bitmap, "ApplyColorWash", "");
    // Tested before the loop, so a bad amount is refused with the bitmap untouched.
    if (std::isnan(Amount)) throw EConvertError(QStringLiteral("ApplyColorWash: the amount is not a number"));
    // Pixel byte k (blue, green, red) takes colour byte 2 - k.
    const int32_t wash[3] = {(Color >> 16) & 0xFF, (Color >> 8) & 0xFF, Color & 0xFF};
    for (int y = 0; y < Bitmap.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(Bitmap.scanLine(y));
        for (int x = 0; x < Bitmap.width(); ++x) {
            uint32_t pixel = line[x] & 0xFF000000u;
            for (int k = 0; k < 3; ++k) {
                const int32_t b = (line[x] >> (8 * k)) & 0xFF;
                // Amount 0 keeps the pixel and 1 replaces it; 100 washed with 200 at 0.5 gives
                // 150. From 0 to 1 the result stays within a byte, so the mask below changes
                // nothing.
                const int64_t washed = RoundEven((1.0 - Amount) * b + Amount * wash[k], "ApplyColorWash");
                pixel |= uint32_t(washed & 0xFF) << (8 * k);
            }
            line[x] = pixel;
        }
    }
}

// Copies Source with its top left pixel at (X, Y) of Target and clips whatever falls outside, so X
// and Y may be negative. Both images end up as BGR888, the source included.
void CopyImageIntoImage(QImage& Source, QImage& Target, int32_t X, int32_t Y, bool SkipCorners) {
    if (Source.width() == 0 || Source.height() == 0 || Target.width() == 0 || Target.height() == 0) return;
    MakeTwentyFourBit(Source);
    MakeTwentyFourBit(Target);
    const int lastCol = Source.width() - 1;
    const int lastRow = Source.height() - 1;
    for (int row = 0; row <= lastRow; ++row) {
        // Computed in 64 bits so that an offset near the 32-bit limit does not overflow before the
        // range test.
        const int64_t ty = int64_t(Y) + row;
        if (ty < 0 || ty >= Target.height()) continue;
        const uchar* from = Source.constScanLine(row);
        uchar* to = Target.scanLine(int(ty));
        for (int col = 0; col <= lastCol; ++col) {
            const int64_t tx = int64_t(X) + col;
            if (tx < 0 || tx >= Target.width()) continue;
            // The corners are those of the whole source, not of its visible part; the target shows
            // through there. A 1 x 1 source is all corner and copies nothing.
            if (SkipCorners && (row == 0 || row == lastRow) && (col == 0 || col == lastCol)) continue;
            std::copy_n(from + 3 * col, 3, to + 3 * tx);
        }
    }
}

void CopyImageIntoImage_Centred(QImage& Source, QImage& Target, bool SkipCorners) {
    // A source larger than the target gives negative offsets, and CopyImageIntoImage clips it on
    // both sides. Division cuts towards zero: widths 10 and 13 give -1.
    CopyImageIntoImage(Source, Target, (Target.width() - Source.width()) / 2,
                       (Target.height() - Source.height()) / 2, SkipCorners);
}

// Rescales the channels so that the top left pixel takes on Color, and applies the same factors
// everywhere. With a reference of 200 and a target of 100 the factor is 0.5, and a pixel value of
// 150 becomes 75.
void UpdateWatermark(TColor Color, QImage& Bitmap) {
    if (Bitmap.width() == 0 || Bitmap.height() == 0) return;
    const TChannels target = Channels(ColorToRGB(Color));
    MakeTwentyFourBit(Bitmap);
    // Bytes of a BGR888 pixel are blue, green, red; the reference is taken before any change.
    const uchar* first = Bitmap.constScanLine(0);
    const int32_t reference[3] = {first[2], first[1], first[0]};
    double factor[3];
    // A reference channel of 0 cannot be divided by, so the factor 1 leaves that channel unchanged
    // in the whole bitmap.
    for (int k = 0; k < 3; ++k)
        factor[k] = reference[k] == 0 ? 1.0 : double(target.C[k]) / double(reference[k]);
    for (int y = 0; y < Bitmap.height(); ++y) {
        uchar* line = Bitmap.scanLine(y);
        for (int x = 0; x < Bitmap.width(); ++x) {
            uchar* p = line + 3 * x;
            for (int k = 0; k < 3; ++k)
                p[2 - k] = RoundLimited(p[2 - k] * factor[k], "UpdateWatermark");
        }
    }
}

// Color1 is at the top and Color2 at the bottom; system colours must be resolved by the caller.
void DrawVerticalGradient(QPainter& DC, const TRect& Rect, TColor Color1, TColor Color2) {
    DrawGradient(DC, Rect, Color1, Color2, true);
}

void DrawHorizontalGradient(QPainter& DC, const TRect& Rect, TColor Color1, TColor Color2) {
    DrawGradient(DC, Rect, Color1, Color2, false);
}

void DrawClearCell(QPainter& Canvas, const TRect& Rect, TColor Color) {
    // The brush stays set in the painter after the call.
    Canvas.setBrush(CanvasColor(Color));
    Canvas.fillRect(ToQRect(Rect), Canvas.brush());
}

void DrawDisableCell(QPainter& Canvas, const TRect& Rect, TColor Color) {
    QPen pen = Canvas.pen();
    pen.setColor(CanvasColor(Color));
    Canvas.setPen(pen);
    const int32_t l = Rect.Left, t = Rect.Top, r = Rect.Right, b = Rect.Bottom;
    // An empty rectangle gets no lines, yet the pen has already taken the new colour and keeps it.
    if (r <= l || b <= t) return;
    const QBrush savedBrush = Canvas.brush();
    Canvas.setBrush(Qt::NoBrush);
    // The line's far end starts beyond the rectangle and is pulled back onto its edge. The
    // reach is the rectangle's size: the larger coordinate, which was used before, falls
    // short (or points backwards) for rectangles at negative coordinates.
    const int64_t reach = std::max<int64_t>(int64_t(b) - t, int64_t(r) - l);
    // Draws one line at 45 degrees, up and to the right from (x0, y0).
    auto hatch = [&](int64_t x0, int64_t y0) {
        int64_t x = x0 + reach, y = y0 - reach;
        // Each correction moves x and y by the same amount, so the end stays on the diagonal. In a
        // 20 x 10 rectangle at the origin, the line from (0, 10) first ends at (20, -10) and is
        // pulled back to (10, 0).
        while (y < t || x > r) {
            if (y < t) {
                x -= t - y;
                y = t;
            } else {
                y += x - r;
                x = r;
            }
        }
        Canvas.drawLine(QPoint(int(x0), int(y0)), QPoint(int(x), int(y)));
    };
    // Lines start every 8 pixels up the left edge, then along the bottom edge from l + 8, so the
    // shared corner is drawn once. A 16 x 16 cell gets 3 lines and then 2.
    for (int64_t i = 0; i <= (int64_t(b) - t) / 8; ++i)
        hatch(l, b - 8 * i);
    for (int64_t i = 0; i <= (int64_t(r) - l) / 8 - 1; ++i)
        hatch(l + 8 + 8 * i, b);
    Canvas.setBrush(savedBrush);
}

void DrawUpdatedImage(const TImageList& ImageList, QPainter& Canvas, const TRect& Rect, int32_t Index) {
    // Aligns the image to the right edge of Rect, using the width of the list's images.
    ImageList.Draw(Canvas, Rect.Right - ImageList.Width(), Rect.Top, Index, true);
}

void DrawString(QPainter& Canvas, const TRect& Rect, TColor Color, const QString& Text,
                TAlignment Alignment) {
    QPen pen = Canvas.pen();
    pen.setColor(CanvasColor(Color));
    Canvas.setPen(pen);
    // Leaves 2 pixels free on the left and on the right, hence the 4 taken off the width.
    const QRect area(Rect.Left + 2, Rect.Top, Rect.Right - Rect.Left - 4, Rect.Bottom - Rect.Top);
    // Left alignment also covers any value that is neither taRightJustify nor taCenter.
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (Alignment == taRightJustify)
        horizontal = Qt::AlignRight;
    else if (Alignment == taCenter)
        horizontal = Qt::AlignHCenter;
    Canvas.drawText(area, int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), Text);
}

void DrawColor(QPainter& Canvas, const TRect& Rect, TColor Color) {
    const int32_t side = Rect.Bottom - Rect.Top;
    const int32_t centre = (Rect.Left + Rect.Right) / 2;
    Canvas.setBrush(CanvasColor(Color));
    // Paints a swatch as high as Rect, centred in its width. Halving first keeps it symmetric
    // about centre, so a height of 15 gives a width of 14; a Rect from 0 to 40 with height 16 is
    // filled from 12 to 28.
    Canvas.fillRect(QRect(centre - side / 2, Rect.Top, 2 * (side / 2), side), Canvas.brush());
}
