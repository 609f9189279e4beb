/*
 * Checks the arithmetic behind gradients, nine-part stretching and angles in tables, and then
 * paints small images to see that the drawing calls follow it. The edge cases are areas one pixel
 * wide or high, where a position divided by the extent would be a division by zero. A colour-keyed
 * copy is tested with a key that occurs in the source and with one that does not.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "rtl/controls/base/XPGraphics.h"

namespace {

TEST(XPGraphics, GradientStops) {
    struct Case {
        TColor Begin, End;
        int I, N;
        TColor Want;
    };
    const Case cases[] = {
        {RGB(0, 0, 0), RGB(255, 255, 255), 0, 4, RGB(0, 0, 0)},
        {RGB(0, 0, 0), RGB(255, 255, 255), 4, 4, RGB(255, 255, 255)},
        {RGB(0, 0, 0), RGB(255, 255, 255), 2, 4, RGB(128, 128, 128)}, // 127.5 to even
        {RGB(0, 0, 0), RGB(5, 3, 0), 1, 2, RGB(2, 2, 0)},             // 2.5 -> 2, 1.5 -> 2
        {RGB(200, 0, 0), RGB(0, 0, 200), 1, 4, RGB(150, 0, 50)},
        {RGB(10, 20, 30), RGB(99, 99, 99), 0, 0, RGB(10, 20, 30)}, // one pixel: begin
    };
    for (const Case& c : cases)
        EXPECT_EQ(GradientColorAt(c.Begin, c.End, c.I, c.N), c.Want) << c.I << "/" << c.N;

    QImage image(1, 4, QImage::Format_RGB32);
    QPainter painter(&image);
    // The gradient runs across a width of one pixel, so every row gets the begin colour and the
    // end colour never shows.
    GradientFillRect(painter, Rect(0, 0, 1, 4), RGB(10, 20, 30), RGB(200, 200, 200), true);
    painter.end();
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(image.pixel(0, y), qRgb(10, 20, 30)) << "one pixel wide horizontal";
}

TEST(XPGraphics, FourCornerWeights) {
    struct Case {
        int C, R, W, H;
        float Want;
    };
    // Corners 0 (top-left), 1 (top-right), 0.5 (bottom-left), 0.25 (bottom-right).
    const Case cases[] = {
        {0, 0, 3, 3, 0.0f},    {2, 0, 3, 3, 1.0f}, {0, 2, 3, 3, 0.5f},  {2, 2, 3, 3, 0.25f},
        {1, 1, 3, 3, 0.4375f}, {0, 0, 3, 1, 0.5f}, {2, 0, 3, 1, 0.25f}, // one row: bottom weights
        {0, 0, 1, 3, 0.0f},    {0, 2, 1, 3, 0.5f},                      // one column: left weights
    };
    // The centre of a 3 x 3 area is the mean of the four corners: (0 + 1 + 0.5 + 0.25) / 4 =
    // 0.4375.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GradientWeight4(c.C, c.R, c.W, c.H, 0, 1, 0.5f, 0.25f), c.Want) << c.C << "," << c.R;
}

TEST(XPGraphics, NineGridSlicing) {
    // A 12 x 10 source with 3-pixel left, 2-pixel top, 4-pixel right and 1-pixel bottom borders.
    const auto cells = NineGridCells(Rect(100, 50, 140, 80), Rect(3, 2, 8, 9), Rect(0, 0, 12, 10));
    struct Want {
        TRect Source, Dest;
    };
    // Cells go down the columns: top, middle, bottom, then the next column. Borders keep their
    // source size, so the right column starts at 140 - 4 = 136 and the bottom row at 80 - 1 = 79.
    // The middle cell takes the rest, growing from 5 x 7 to 33 x 27.
    const Want want[9] = {
        {Rect(0, 0, 3, 2), Rect(100, 50, 103, 52)},   {Rect(0, 2, 3, 9), Rect(100, 52, 103, 79)},
        {Rect(0, 9, 3, 10), Rect(100, 79, 103, 80)},  {Rect(3, 0, 8, 2), Rect(103, 50, 136, 52)},
        {Rect(3, 2, 8, 9), Rect(103, 52, 136, 79)},   {Rect(3, 9, 8, 10), Rect(103, 79, 136, 80)},
        {Rect(8, 0, 12, 2), Rect(136, 50, 140, 52)},  {Rect(8, 2, 12, 9), Rect(136, 52, 140, 79)},
        {Rect(8, 9, 12, 10), Rect(136, 79, 140, 80)},
    };
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(cells[i].Source, want[i].Source) << i;
        EXPECT_EQ(cells[i].Dest, want[i].Dest) << i;
    }

    // Corners keep their own pixels when drawn.
    QImage source(12, 10, QImage::Format_ARGB32_Premultiplied);
    // Blue with one red and one green corner pixel. If the corners were stretched or swapped,
    // these two would not land in the outermost corners of the larger target.
    source.fill(qRgb(0, 0, 255));
    source.setPixel(0, 0, qRgb(255, 0, 0));
    source.setPixel(11, 9, qRgb(0, 255, 0));
    QImage dest(40, 30, QImage::Format_ARGB32_Premultiplied);
    dest.fill(Qt::white);
    QPainter painter(&dest);
    StretchDrawNineGrid(painter, Rect(0, 0, 40, 30), Rect(3, 2, 8, 9), Rect(0, 0, 12, 10), source, true);
    painter.end();
    EXPECT_EQ(dest.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(dest.pixel(39, 29), qRgb(0, 255, 0));
    EXPECT_EQ(dest.pixel(20, 15), qRgb(0, 0, 255));
}

TEST(XPGraphics, TransparentBlit) {
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(255, 0, 255));
    source.setPixel(1, 0, qRgb(1, 2, 3));
    QImage dest(2, 1, QImage::Format_RGB32);
    dest.fill(qRgb(9, 9, 9));
    // Source pixels in the key colour are skipped, so the grey already in the target shows through
    // at the first pixel.
    TransparentBlit(dest, 0, 0, 2, 1, source, 0, 0, RGB(255, 0, 255));
    EXPECT_EQ(dest.pixel(0, 0), qRgb(9, 9, 9));
    EXPECT_EQ(dest.pixel(1, 0), qRgb(1, 2, 3));
    TransparentBlit(dest, 0, 0, 2, 1, source, 0, 0, RGB(7, 7, 7)); // absent colour: a plain copy
    EXPECT_EQ(dest.pixel(0, 0), qRgb(255, 0, 255));
}

TEST(XPGraphics, Angles) {
    // Negative angles are brought up into the range and larger ones down. Full turns end at 360
    // and not at 0, so 360 stays distinct from 0 and 720 becomes 360.
    const std::pair<float, float> cases[] = {{-30, 330}, {720, 360}, {360, 360}, {0, 0}, {370, 10}};
    for (const auto& [in, want] : cases)
        EXPECT_FLOAT_EQ(NormalizeAngle(in), want) << in;
    const TFloatPoint p = PolarToPoint({10, 10}, 5, 90);
    // Sine and cosine of a converted 90 degrees are not exact, so the coordinates get a small
    // tolerance.
    EXPECT_NEAR(p.X, 10, 1e-5);
    EXPECT_NEAR(p.Y, 15, 1e-5) << "positive angles turn clockwise on the screen";
}

} // namespace
