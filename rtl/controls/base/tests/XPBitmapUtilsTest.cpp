/*
 * Runs pixel effects on tiny images whose results can be worked out by hand, and compares single
 * pixels or whole images. The random source of the noise functions is passed in, so fixed
 * sequences make their output exact. Further checks cover the edges of the affected area, what
 * happens to the alpha byte, and the refusal of other pixel formats.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "rtl/controls/base/XPBitmapUtils.h"

namespace {

QImage Filled(int w, int h, QRgb color) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

TEST(XPBitmapUtils, SmoothChangesOnlyInnerPixelsWithinMaxChange) {
    QImage image = Filled(3, 3, qRgba(0, 0, 0, 0));
    image.setPixel(1, 1, qRgba(90, 90, 90, 90));
    QImage same = image;
    SmoothBitmapRect(same, 0, 0, 2, 2, 0);
    EXPECT_EQ(same, image) << "MaxChange 0 changes nothing";
    // The nine pixels of the block average 90 / 9 = 10. Going from 90 to 10 would be a change of
    // 80, which is held to 50 and gives 40. Alpha is smoothed like the colours.
    SmoothBitmapRect(image, 0, 0, 2, 2, 50);
    EXPECT_EQ(image.pixel(1, 1), qRgba(40, 40, 40, 40)) << "average 10, moved by at most 50";
    EXPECT_EQ(image.pixel(0, 0), qRgba(0, 0, 0, 0));
}

TEST(XPBitmapUtils, BlurKeepsOneColourAndZeroDeviation) {
    QImage flat = Filled(9, 7, qRgba(255, 255, 255, 255));
    // A flat image must come out unchanged up to its border. If weights beyond the edge were
    // simply lost, the rim would turn darker.
    BlurBitmap(flat, 3);
    EXPECT_EQ(flat, Filled(9, 7, qRgba(255, 255, 255, 255)));
    QImage spot = Filled(5, 5, qRgba(0, 0, 0, 255));
    spot.setPixel(2, 2, qRgba(255, 255, 255, 255));
    const QImage before = spot;
    BlurBitmap(spot, 0);
    EXPECT_EQ(spot, before);
    BlurBitmap(spot, 1);
    EXPECT_LT(qRed(spot.pixel(2, 2)), 255);
    EXPECT_GT(qRed(spot.pixel(1, 2)), 0);
}

TEST(XPBitmapUtils, NoiseAndOverlay) {
    QImage image = Filled(4, 4, qRgba(10, 10, 10, 255));
    // The source returns its highest value, so an amount of 5 adds 4 to 10. The rectangle reaches
    // far past the 4 x 4 image and has to be cut to it. Touched pixels get alpha 0, which tells
    // them from untouched ones.
    AddNoise(image, 0, 0, 100, 100, 5, [](int range) { return range - 1; });
    EXPECT_EQ(image.pixel(0, 0), qRgba(14, 14, 14, 0));
    EXPECT_EQ(image.pixel(3, 2), qRgba(10, 10, 10, 255)) << "last column untouched";
    EXPECT_EQ(image.pixel(2, 3), qRgba(10, 10, 10, 255)) << "last row untouched";

    QImage overlay = Filled(3, 1, qRgba(1, 2, 3, 4));
    int next = 0;
    MakeNoiseOverlay(overlay, 1, [&](int range) { return next++ % range; });
    EXPECT_EQ(overlay.pixel(0, 0), qRgba(0, 0, 0, 1)) << "c 0 < Amount: a black speck";
    EXPECT_EQ(overlay.pixel(1, 0), qRgba(0, 0, 0, 0)) << "c = Amount: transparent";
}

TEST(XPBitmapUtils, AlphaAndGreyEffects) {
    QImage keyed(2, 1, QImage::Format_ARGB32);
    keyed.setPixel(0, 0, qRgb(255, 255, 255));
    keyed.setPixel(1, 0, qRgb(0, 0, 0));
    ColorToAlpha(keyed, clWhite);
    EXPECT_EQ(keyed.pixel(0, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(keyed.pixel(1, 0), qRgba(0, 0, 0, 255));

    QImage grey = Filled(1, 1, qRgba(255, 0, 0, 200));
    GrayscaleBitmap(grey);
    // Red counts for roughly 0.3 of the grey, so 255 gives 76. Alpha is kept.
    EXPECT_EQ(grey.pixel(0, 0), qRgba(76, 76, 76, 200));

    QImage pre = Filled(1, 1, qRgba(200, 100, 50, 128));
    PremultiplyAlphaBitmap(pre);
    // Colours are scaled by alpha / 255: 200 x 128 / 255 is about 100.4, stored as 100.
    EXPECT_EQ(pre.pixel(0, 0), qRgba(100, 50, 25, 128));

    // A pixel's alpha byte is never read as part of its colour: a high alpha byte on a black
    // pixel still gives the black's light grey.
    QImage light(2, 1, QImage::Format_ARGB32);
    light.setPixel(0, 0, qRgba(0, 0, 0, 0));
    light.setPixel(1, 0, qRgba(0, 0, 0, 0xFF));
    LightenGrayBitmap(light);
    EXPECT_EQ(light.pixel(0, 0), qRgba(102, 102, 102, 0));
    EXPECT_EQ(light.pixel(1, 0), light.pixel(0, 0));
    QImage lightAlpha = Filled(1, 1, qRgba(0, 0, 0, 0x90));
    LightenGrayAlphaBitmap(lightAlpha);
    EXPECT_EQ(lightAlpha.pixel(0, 0), qRgba(102, 102, 102, 0x90));

    QImage scaled = Filled(2, 2, qRgba(10, 20, 30, 255));
    ScaleRectBrightness(scaled, Rect(0, 0, 1, 1), 1);
    EXPECT_EQ(scaled, Filled(2, 2, qRgba(10, 20, 30, 255)));
    ScaleRectBrightness(scaled, Rect(0, 0, 1, 1), 0);
    EXPECT_EQ(scaled.pixel(1, 1), qRgba(0, 0, 0, 255)) << "right column and bottom row included";
}

TEST(XPBitmapUtils, RefusesOtherPixelFormats) {
    QImage rgb24(2, 2, QImage::Format_RGB888);
    rgb24.fill(Qt::red);
    const QImage before = rgb24;
    // The check has to come before any pixel is written, as the comparison with the earlier copy
    // shows.
    EXPECT_THROW(GrayscaleBitmap(rgb24), EAssertionFailed);
    EXPECT_THROW(BlurBitmap(rgb24, 2), EAssertionFailed);
    EXPECT_EQ(rgb24, before);
}

TEST(XPBitmapUtils, GaussianKernelIsNormalised) {
    TGaussianKernel kernel;
    MakeGaussianKernel(kernel, 2);
    double sum = 0;
    // Weights are stored around index 100, so k runs from -HalfWidth to HalfWidth on both sides of
    // it. A sum of 1 keeps the brightness of a blurred image.
    for (int k = -kernel.HalfWidth; k <= kernel.HalfWidth; ++k)
        sum += kernel.Weights[100 + k];
    EXPECT_NEAR(sum, 1.0, 1e-5);
    // For a deviation of 2 the kernel must reach at least two and at most five deviations to
    // either side.
    EXPECT_GE(kernel.HalfWidth, 4);
    EXPECT_LE(kernel.HalfWidth, 10);
}

} // namespace
