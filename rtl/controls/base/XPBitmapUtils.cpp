/*
 * Changes 32-bit images in place by taking pixels apart into bytes, computing new channel values
 * and packing them again. The effects that write to an image check its format first;
 * AveragePixel3x3 and BlurLine leave that to their caller. Most whole-image effects hand a
 * function to ForEachPixel, while the rectangle effects run their own loops. The blur builds one
 * kernel and sends the rows, then the columns, through BlurLine.
 */
#include "rtl/controls/base/XPBitmapUtils.h"

#include <cmath>
#include <random>
#include <vector>

#include <QImage>

#include "rtl/controls/base/XPImages.h"
#include "rtl/util/RT_Colors.h"

namespace {

void Require32(const QImage& image) {
    const auto f = image.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        throw EAssertionFailed(
            QStringLiteral("Assertion failure (XPBitmapUtils): the bitmap is not 32 bits per pixel"));
}

uint32_t* Row(QImage& image, int y) {
    return reinterpret_cast<uint32_t*>(image.scanLine(y));
}

uint8_t Byte(uint32_t px, int i) {
    return static_cast<uint8_t>(px >> (8 * i));
}

// Each value is cut to its low 8 bits, not clamped: 256 would be stored as 0.
uint32_t Pack(int b, int g, int r, int a) {
    return uint32_t(b & 0xFF) | (uint32_t(g & 0xFF) << 8) | (uint32_t(r & 0xFF) << 16) |
           (uint32_t(a & 0xFF) << 24);
}

// A pixel's B, G, R as a colour value, the alpha byte left out.
TColor PixelColor(uint32_t px) {
    return RGB(Byte(px, 2), Byte(px, 1), Byte(px, 0));
}

int MulDiv255(int c, int a) {
    return static_cast<int>(std::lround(double(c) * a / 255.0));
}

// Runs from the top row down and from left to right. BrushBitmap depends on this order, as its
// function carries state from pixel to pixel.
template <typename F> void ForEachPixel(QImage& image, F f) {
    for (int y = 0; y < image.height(); ++y) {
        uint32_t* line = Row(image, y);
        for (int x = 0; x < image.width(); ++x)
            line[x] = f(line[x]);
    }
}

// Keeps three fifths of the distance to white: luminance 0 gives 255 - 153 = 102, 128 gives 255 -
// 76 = 179, and 255 stays 255.
uint8_t LightGrey(uint32_t px) {
    uint8_t h = 0, s = 0, l = 0;
    ColorToHSL(ColorToGray(PixelColor(px)), h, s, l);
    return GetRValue(HSLToColor(h, s, static_cast<uint8_t>(255 - ((255 - l) * 3 / 5))));
}

} // namespace

// The engine is static inside the lambda, so all functions returned here share one sequence,
// seeded at the first draw. A range of 0 or less gives 0, because the distribution needs ordered
// bounds.
TRandomInt SharedRandom() {
    return [](int range) {
        static std::mt19937 engine{std::random_device{}()};
        return range <= 0 ? 0 : std::uniform_int_distribution<int>(0, range - 1)(engine);
    };
}

// A null image leaves the rectangle as it was. One wholly outside can come back inverted: in an
// image 40 wide, Left 50 and Right 60 become 50 and 39, and the callers' loops then do nothing.
void ClipRectToBitmap(const QImage& Bitmap, int& Left, int& Top, int& Right, int& Bottom) {
    if (Bitmap.isNull()) return;
    Left = std::max(Left, 0);
    Top = std::max(Top, 0);
    Right = std::min(Right, Bitmap.width() - 1);
    Bottom = std::min(Bottom, Bitmap.height() - 1);
}

uint32_t AveragePixel3x3(const QImage& Bitmap, int X, int Y) {
    int sum[4] = {};
    for (int y = Y - 1; y <= Y + 1; ++y) {
        for (int x = X - 1; x <= X + 1; ++x) {
            if (!Bitmap.valid(x, y)) continue;
            const uint32_t px = reinterpret_cast<const uint32_t*>(Bitmap.constScanLine(y))[x];
            sum[0] += Byte(px, 2);
            sum[1] += Byte(px, 1);
            sum[2] += Byte(px, 0);
            sum[3] += Byte(px, 3);
        }
    }
    // The divisor stays 9 at the border, so averages sink there: a corner of a white image has
    // four valid pixels and gives 1020 / 9 = 113.
    return uint32_t(sum[0] / 9) | (uint32_t(sum[1] / 9) << 8) | (uint32_t(sum[2] / 9) << 16) |
           (uint32_t(sum[3] / 9) << 24);
}

void SmoothBitmapRect(QImage& Bitmap, int Left, int Top, int Right, int Bottom, int MaxChange) {
    Require32(Bitmap);
    ClipRectToBitmap(Bitmap, Left, Top, Right, Bottom);
    // These bounds keep all nine neighbours inside the image. Pixels are replaced as the loop
    // goes, so the neighbours above and to the left already hold smoothed values.
    for (int y = Top + 1; y < Bottom; ++y) {
        for (int x = Left + 1; x < Right; ++x) {
            const uint32_t avg = AveragePixel3x3(Bitmap, x, y);
            uint32_t& px = Row(Bitmap, y)[x];
            // Average bytes are R, G, B, A; pixel bytes B, G, R, A.
            const int pixelIndex[4] = {2, 1, 0, 3};
            uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                const int own = Byte(px, pixelIndex[c]);
                // With own 100, average 130 and MaxChange 10 the target is 110. It lies between
                // own and the average, so it fits a byte; MaxChange must not be negative, as
                // std::clamp needs ordered bounds.
                const int target = std::clamp<int>(Byte(avg, c), own - MaxChange, own + MaxChange);
                out |= uint32_t(target) << (8 * pixelIndex[c]);
            }
            px = out;
        }
    }
}

void MakeGaussianKernel(TGaussianKernel& Kernel, double Deviation, double Levels, double Tolerance) {
    double sum = 0;
    for (int i = 0; i <= 200; ++i) {
        const double d = (i - 100) / Deviation;
        Kernel.Weights[i] = static_cast<float>(std::exp(-d * d / 2));
        sum += Kernel.Weights[i];
    }
    for (float& w : Kernel.Weights)
        w = static_cast<float>(w / sum);
    const double threshold = Tolerance / (2 * Levels);
    int j = 100;
    double tail = 0;
    // Drops outer pairs of weights until their total reaches the threshold, 1/510 or about 0.00196
    // with the defaults. For Deviation 1 the pair at offset 4 adds 0.00027 and the pair at 3 adds
    // 0.0089, so j ends at 2.
    while (tail < threshold && j > 1) {
        tail += 2 * Kernel.Weights[100 + j];
        --j;
    }
    Kernel.HalfWidth = j;
    double inner = 0;
    for (int k = -j; k <= j; ++k)
        inner += Kernel.Weights[100 + k];
    // Scales the kept weights to a sum of 1 again; otherwise the blur would darken the image by
    // the share cut off.
    for (int k = -j; k <= j; ++k)
        Kernel.Weights[100 + k] = static_cast<float>(Kernel.Weights[100 + k] / inner);
}

// Work must hold LastIndex + 1 pixels and lie apart from Pixels, because later sums still need the
// unblurred neighbours.
void BlurLine(uint32_t* Pixels, int LastIndex, const TGaussianKernel& Kernel, uint32_t* Work) {
    for (int b = 0; b <= LastIndex; ++b) {
        double sum[4] = {};
        for (int k = -Kernel.HalfWidth; k <= Kernel.HalfWidth; ++k) {
            const uint32_t px = Pixels[std::clamp(b - k, 0, LastIndex)];
            const double w = Kernel.Weights[100 + k];
            for (int c = 0; c < 4; ++c)
                sum[c] += w * Byte(px, c);
        }
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
            // A weight sum a hair under 1 must not turn 255 into 254.
            const int v = sum[c] >= 254.999 ? 255 : std::max(0, static_cast<int>(sum[c]));
            out |= uint32_t(v) << (8 * c);
        }
        Work[b] = out;
    }
    std::copy(Work, Work + LastIndex + 1, Pixels);
}

// A two-dimensional Gaussian is the product of two one-dimensional ones, so blurring rows and then
// columns gives the full effect with fewer reads.
void BlurBitmap(QImage& Bitmap, double Deviation) {
    Require32(Bitmap);
    if (Deviation <= 0 || Bitmap.isNull()) return;
    TGaussianKernel kernel;
    MakeGaussianKernel(kernel, Deviation, 255, 1);
    const int w = Bitmap.width(), h = Bitmap.height();
    std::vector<uint32_t> work(std::max(w, h)), column(h);
    for (int y = 0; y < h; ++y)
        BlurLine(Row(Bitmap, y), w - 1, kernel, work.data());
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            column[y] = Row(Bitmap, y)[x];
        BlurLine(column.data(), h - 1, kernel, work.data());
        for (int y = 0; y < h; ++y)
            Row(Bitmap, y)[x] = column[y];
    }
}

void AddNoise(QImage& Bitmap, int Left, int Top, int Right, int Bottom, int Amount,
              const TRandomInt& Random) {
    Require32(Bitmap);
    ClipRectToBitmap(Bitmap, Left, Top, Right, Bottom);
    for (int y = Top; y < Bottom; ++y) {
        for (int x = Left; x < Right; ++x) {
            uint32_t& px = Row(Bitmap, y)[x];
            const TColor c = LightenColor(PixelColor(px), static_cast<uint8_t>(Random(Amount)));
            px = Pack(GetBValue(c), GetGValue(c), GetRValue(c), 0);
        }
    }
}

void BrushBitmap(QImage& Bitmap, int MaxSteps, int Period, double Step,
                 const std::function<double()>& Random01) {
    Require32(Bitmap);
    std::function<double()> random = Random01;
    if (!random) {
        auto engine = std::make_shared<std::mt19937>(std::random_device{}());
        random = [engine] { return std::uniform_real_distribution<double>(0, 1)(*engine); };
    }
    // The offset is a random walk that runs on across row ends. A draw above flip reverses it:
    // Period 4 gives flip 0.75, a chance of one in four. MaxSteps 3 with Step 0.25 turns it back
    // at 0.75, so the brightness factor stays within 0.25..1.75.
    const double maxOffset = MaxSteps * Step, flip = 1 - 1.0 / Period;
    double offset = 0, direction = 1;
    ForEachPixel(Bitmap, [&](uint32_t px) {
        if (random() > flip || std::abs(offset) >= maxOffset) direction = -direction;
        offset += direction * Step;
        const TColor c = ScaleColorBrightness(PixelColor(px), 1 - offset);
        return Pack(GetBValue(c), GetGValue(c), GetRValue(c), 0);
    });
}

void MakeNoiseOverlay(QImage& Bitmap, int Amount, const TRandomInt& Random) {
    Require32(Bitmap);
    ForEachPixel(Bitmap, [&](uint32_t) {
        // With Amount 20, a draw of 30 gives white at alpha 10, 5 gives black at alpha 15, and 20
        // gives full transparency. Amount must not exceed 255, since a draw of 0 makes alpha equal
        // to it.
        const int c = Random(2 * Amount);
        int alpha = 0, v = 0;
        if (c > Amount) {
            alpha = c - Amount;
            v = 255;
        } else if (c < Amount) {
            alpha = Amount - c;
        }
        const int pv = MulDiv255(v, alpha);
        return Pack(pv, pv, pv, alpha);
    });
}

void GrayscaleBitmap(QImage& Bitmap) {
    Require32(Bitmap);
    ForEachPixel(Bitmap, [](uint32_t px) {
        const uint8_t l = ColorLuminance(Byte(px, 2), Byte(px, 1), Byte(px, 0));
        return Pack(l, l, l, Byte(px, 3));
    });
}

void ColorToAlpha(QImage& Bitmap, TColor KeyColor) {
    Require32(Bitmap);
    const TColor k = ColorToRGB(KeyColor);
    ForEachPixel(Bitmap, [k](uint32_t px) {
        const int r = Byte(px, 2), g = Byte(px, 1), b = Byte(px, 0);
        // With a white key, a pixel of R 205, G 255, B 255 is 50 away: alpha becomes 50 and red
        // 205 x 50 / 255 = 40. The pixel's earlier alpha is not read.
        const int alpha = std::min(255, std::abs(r - GetRValue(k)) + std::abs(g - GetGValue(k)) +
                                            std::abs(b - GetBValue(k)));
        if (alpha < 255) return Pack(MulDiv255(b, alpha), MulDiv255(g, alpha), MulDiv255(r, alpha), alpha);
        return Pack(b, g, r, alpha);
    });
}

// Call it once per image: a channel of 200 at alpha 128 becomes 100, and a second call would make
// it 50.
void PremultiplyAlphaBitmap(QImage& Bitmap) {
    Require32(Bitmap);
    ForEachPixel(Bitmap, [](uint32_t px) {
        const int a = Byte(px, 3);
        if (a == 255) return px;
        return Pack(MulDiv255(Byte(px, 0), a), MulDiv255(Byte(px, 1), a), MulDiv255(Byte(px, 2), a), a);
    });
}

void LightenGrayBitmap(QImage& Bitmap) {
    Require32(Bitmap);
    ForEachPixel(Bitmap, [](uint32_t px) {
        const uint8_t g = LightGrey(px);
        return Pack(g, g, g, 0);
    });
}

void LightenGrayAlphaBitmap(QImage& Bitmap) {
    Require32(Bitmap);
    ForEachPixel(Bitmap, [](uint32_t px) {
        const uint8_t g = LightGrey(px);
        return Pack(g, g, g, Byte(px, 3));
    });
}

// Pixels of Rect outside the image are skipped one by one, so callers need not clip it first.
void ScaleRectBrightness(QImage& Canvas, const TRect& Rect, double Factor) {
    Require32(Canvas);
    for (int y = Rect.Top; y <= Rect.Bottom; ++y) {
        for (int x = Rect.Left; x <= Rect.Right; ++x) {
            if (!Canvas.valid(x, y)) continue;
            uint32_t& px = Row(Canvas, y)[x];
            const TColor c = ScaleColorBrightness(PixelColor(px), Factor);
            px = Pack(GetBValue(c), GetGValue(c), GetRValue(c), Byte(px, 3));
        }
    }
}
