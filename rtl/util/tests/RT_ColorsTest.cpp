/*
 * Runs the colour arithmetic, the bitmap routines and the painter routines on tiny inputs and
 * compares the results with values worked out by hand. The arithmetic tests walk tables of calls.
 * The bitmap and drawing tests build a small image, pass it to the routine and read the pixels
 * back. Two byte orders meet here: a TColor is 0x00BBGGRR, while a 32-bit image word is
 * 0xAARRGGBB, so red and blue change places between an argument and the pixel expected from it.
 * Each test builds its own images, so none depends on another having run first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include "platform/Exception.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/util/RT_ImageList.h"
// The archive's compression levels share two names with the colours: both must compile here.
#include "rtl/tessapack/TessapackUnzip.h"

namespace {

// One row of the table. The call is stored as a function, so it runs inside the test body and not
// while the table is being initialised; an exception then fails the test instead of ending the
// program at start-up.
struct ColorCase {
    const char* what;
    std::function<TColor()> compute;
    // Written as 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue.
    TColor expected;
};

// Rows with .5 products check that rounding goes to the even neighbour.
const ColorCase cColorCases[] = {
    {"ColorSplit red/blue 0.5", [] { return ColorSplit(clRed, clBlue, 0.5); }, 0x800080},
    {"ColorSplit ties", [] { return ColorSplit(0x000000, 0x050301, 0.5); }, 0x020200},
    {"ColorSplit order of colours", [] { return ColorSplit(0x0000FF, 0x000000, 0.25); }, 0x000040},
    {"ColorSplit wraps above 1", [] { return ColorSplit(clBlack, clWhite, 1.5); }, 0x7E7E7E},
    {"ColorSplit fraction 0", [] { return ColorSplit(0x102030, 0x302010, 0.0); }, 0x102010},
    {"ScaleColor clamps above", [] { return ScaleColor(clWhite, 1.5); }, clWhite},
    {"ScaleColor clamps below", [] { return ScaleColor(0x808080, -1.0); }, clBlack},
    {"ScaleColor ties", [] { return ScaleColor(0x050301, 0.5); }, 0x020200},
    {"ApplyLight to white", [] { return ApplyLight(0xF0F0F0, 32); }, clWhite},
    {"ApplyLight at the limit", [] { return ApplyLight(0xDFDFDF, 32); }, clWhite},
    {"ApplyLight below the limit", [] { return ApplyLight(0xDEDEDE, 32); }, 0xFEFEFE},
    {"ApplyLight per channel", [] { return ApplyLight(0x10F020, 32); }, 0x30FF40},
    {"ApplyDark to black", [] { return ApplyDark(0x101010, 32); }, clBlack},
    {"ApplyDark at the limit", [] { return ApplyDark(0x202020, 32); }, clBlack},
    {"ApplyDark per channel", [] { return ApplyDark(0x4010FF, 32); }, 0x2000DF},
    {"MixColors black, white", [] { return MixColors(clBlack, clWhite); }, 0xB3B3B3},
    {"MixColors white, black", [] { return MixColors(clWhite, clBlack); }, 0x4C4C4C},
    {"ModifyColor 50%", [] { return ModifyColor(50, 0x000000, 0x0000FF); }, 0x00007F},
    {"ModifyColor truncates toward zero", [] { return ModifyColor(50, 0x0000FF, 0x000000); }, 0x000080},
    {"ModifyColor past 100% wraps", [] { return ModifyColor(150, 0x000000, 0x0000FF); }, 0x00007E},
    {"ModifyColor keeps the bytes of a system colour", [] { return ModifyColor(0, 0xFF000005, 0); },
     0x000005},
    {"GrayLevel white", [] { return GetState_GrayLevel(clWhite); }, 0xFEFEFE},
    {"GrayLevel red (76.5 to 76)", [] { return GetState_GrayLevel(clRed); }, 0x4C4C4C},
    {"GrayLevel green", [] { return GetState_GrayLevel(clLime); }, 0x969696},
    {"GrayLevel blue", [] { return GetState_GrayLevel(clBlue); }, 0x1C1C1C},
    {"GetWarningRed", [] { return GetWarningRed(); }, 0x004040FF},
    {"GetGolden", [] { return GetGolden(); }, 0x009DB7C4},
    {"GetDarkGold", [] { return GetDarkGold(); }, 0x00515151},
};

TEST(ColorArithmetic, Table) {
    for (const ColorCase& c : cColorCases)
        EXPECT_EQ(c.compute(), c.expected) << c.what << ": got " << std::hex << c.compute();
}

// The result is the value moved 30 per cent of the way toward the base. Over the full range the
// step is 76.5, taken to the even 76, hence 255 - 76 = 179 in one direction and 0 + 76 = 76 in the
// other.
TEST(ColorArithmetic, GetLightValue) {
    struct Case {
        int32_t value;
        uint8_t base;
        uint8_t expected;
    };
    // Only the low byte of the value counts: -1 acts as 255 and 256 as 0. Equal value and base
    // come back unchanged.
    const Case cases[] = {{255, 0, 179}, {0, 255, 76}, {-1, 0, 179}, {256, 0, 0}, {128, 128, 128}, {0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetLightValue(c.value, c.base), c.expected) << c.value << ", " << int(c.base);
}

// Each call is chosen to change nothing by itself (scale by 1, split between equal colours, darken
// by 0), so the result shows the conversion of the system colour alone. ModifyColor is absent
// because it works on the raw bytes, as its row in the table shows.
TEST(ColorArithmetic, SystemColoursAreConvertedWhereTheRoutineSaysSo) {
    const TColor window = 0xFF000005; // the system colour of window backgrounds
    // Taken from the live palette and not written as a constant, because the window colour depends
    // on the desktop theme.
    const TColor expected = QColorToColor(QGuiApplication::palette().color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(ScaleColor(window, 1.0), expected);
    EXPECT_EQ(ColorSplit(window, window, 0.7), expected);
    EXPECT_EQ(ApplyDark(window, 0), expected);
}

// A NaN has no integer value, and 255 x 1e300 fits no integer type, so converting the product must
// raise an error and not yield an arbitrary channel.
TEST(ColorArithmetic, ValuesWithoutAnIntegerAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(ColorSplit(clBlack, clWhite, nan), EConvertError);
    EXPECT_THROW(ColorSplit(clBlack, clWhite, 1e300), EConvertError);
    EXPECT_THROW(ScaleColor(clWhite, nan), EConvertError);
    // Infinity is accepted here because the product is clamped to 255 before it is converted.
    // White has no zero channel, so no product is 0 x infinity, which would be NaN.
    EXPECT_EQ(ScaleColor(clWhite, std::numeric_limits<double>::infinity()), clWhite);
    // That this call throws is already asserted above; this block looks only at the text, which
    // must name the routine that refused the value.
    try {
        ColorSplit(clBlack, clWhite, nan);
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("ColorSplit"))) << e.what();
    }
}

// The depth differs between machines, so only its sign can be checked.
TEST(ColorArithmetic, ColorResolutionIsTheScreenDepth) {
    EXPECT_GT(ColorResolution(), 0);
}

// A 32-bit image of the given bytes per pixel (blue, green, red) in one row.
QImage Row32(std::initializer_list<uint32_t> bgr, QImage::Format format = QImage::Format_RGB32) {
    // A 32-bit format uses four bytes per pixel, so the row can be written as whole words. The
    // default RGB32 suits tests that ignore the fourth byte; ARGB32 is passed where that byte is
    // checked.
    QImage image(int(bgr.size()), 1, format);
    int x = 0;
    for (uint32_t v : bgr)
        reinterpret_cast<uint32_t*>(image.scanLine(0))[x++] = v;
    return image;
}

// Reads the stored word as it is, fourth byte included. QImage::pixel would report an alpha of 255
// for an RGB32 image whatever that byte holds.
uint32_t Word(const QImage& image, int x, int y = 0) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}

TEST(BlurBitmap, AveragesTheClippedWindowRoundingTiesToEven) {
    const QImage source = Row32({0xFF000000, 0xFF000001, 0xFF000004});
    // The fill 0xAAAAAA must vanish from the three colour bytes, while 0x80 must survive in the
    // fourth. The source carries 0xFF there, so a byte copied from it would show.
    QImage target = Row32({0x80AAAAAA, 0x80AAAAAA, 0x80AAAAAA}, QImage::Format_ARGB32);
    BlurBitmap(source, target, 1, false, 0, 0, 0);
    // windows {0,1} = 0.5 -> 0, {0,1,4} = 1.67 -> 2, {1,4} = 2.5 -> 2; the fourth byte stays
    EXPECT_EQ(Word(target, 0), 0x80000000u);
    EXPECT_EQ(Word(target, 1), 0x80000002u);
    EXPECT_EQ(Word(target, 2), 0x80000002u);
}

// Covers a radius larger than the bitmap, a negative one, zero, and a blur whose source and target
// are the same object.
TEST(BlurBitmap, RadiusEdges) {
    QImage source(3, 2, QImage::Format_RGB32);
    const uint32_t values[2][3] = {{0x000000, 0x0C0C0C, 0x060606}, {0x0C0C0C, 0x000000, 0x060606}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            reinterpret_cast<uint32_t*>(source.scanLine(y))[x] = 0xFF000000u | values[y][x];

    QImage huge(3, 2, QImage::Format_RGB32);
    huge.fill(0);
    // With this radius x + radius exceeds the range of int for every column but the first, so the
    // window has to be clipped without relying on that sum.
    BlurBitmap(source, huge, INT_MAX, false, 0, 0, 0); // every window is the whole bitmap: 36 / 6
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Word(huge, x, y) & 0xFFFFFF, 0x060606u) << x << "," << y;

    QImage untouched(3, 2, QImage::Format_RGB32);
    untouched.fill(0xFF123456);
    // A negative radius leaves the target as it was.
    BlurBitmap(source, untouched, -1, false, 0, 0, 0);
    EXPECT_EQ(untouched.pixel(1, 1), 0xFF123456u);

    QImage same(3, 2, QImage::Format_RGB32);
    same.fill(0xFF000000);
    // At radius 0 the window is the pixel itself, so the blur amounts to a copy.
    BlurBitmap(source, same, 0, false, 0, 0, 0);
    EXPECT_EQ(same, source);

    // Blurring in place reads the original pixels, as a blur into another bitmap does.
    QImage separate(3, 2, QImage::Format_RGB32);
    separate.fill(0xFF000000);
    BlurBitmap(source, separate, 1, false, 0, 0, 0);
    // The copy shares its pixels with source only until the blur writes to it, so source stays
    // intact. If blurred pixels were read back as input, later windows would average already
    // averaged values and differ from the separate result.
    QImage inPlace = source;
    BlurBitmap(inPlace, inPlace, 1, false, 0, 0, 0);
    EXPECT_EQ(inPlace, separate);
}

TEST(BlurBitmap, ColorizeGreysLightensAndTints) {
    // red 200, green 100, blue 50: t = (200,100,100), lightened (215,115,115), one per cent
    // toward grey 130 keeps it; tints 255, 0, 0 give 227, 81, 81.
    const QImage source = Row32({0xFFC86432});
    QImage target = Row32({0xFF000000});
    // Radius 0 keeps the blur out of the result. The last step moves each channel 30 per cent
    // toward its tint: 215 + 12 = 227 toward 255, and 115 - 34 = 81 toward 0, with 34.5 taken to
    // the even 34.
    BlurBitmap(source, target, 0, true, 255, 0, 0);
    EXPECT_EQ(Word(target, 0), 0xFFE35151u);
}

TEST(BlurBitmap, BadBitmapsAreRefusedWithAReason) {
    const QImage source = Row32({0, 0, 0});
    // Same format but one pixel narrower, so the size is the only reason to refuse it.
    QImage small = Row32({0, 0});
    EXPECT_THROW(BlurBitmap(source, small, 1, false, 0, 0, 0), EConvertError);
    QImage rgb24(3, 1, QImage::Format_BGR888);
    // Three bytes per pixel; the size matches the other images, so here the format is the only
    // reason.
    EXPECT_THROW(BlurBitmap(rgb24, rgb24, 1, false, 0, 0, 0), EConvertError);
    QImage target = Row32({0, 0, 0});
    try {
        BlurBitmap(rgb24, target, 1, false, 0, 0, 0);
        // Without this line a call that did not throw would skip the message check and pass
        // unnoticed.
        ADD_FAILURE() << "a 24-bit source was accepted";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("32 bits"))) << e.what();
    }
}

// Each channel becomes pixel + (colour - pixel) x amount, rounded to the even neighbour on a tie.
// In the last row red is 255 x 0.25 = 63.75, so 64 = 0x40, and it lands in the upper colour byte
// of the word.
TEST(ApplyColorWash, BlendsEveryChannelTowardTheColour) {
    struct Case {
        uint32_t pixel;
        int32_t color;
        double amount;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x7F000000, 0x050301, 0.5, 0x7F000202}, // 2.5 -> 2, 1.5 -> 2, 0.5 -> 0; fourth byte kept
        {0xFF102030, 0x405060, 0.0, 0xFF102030},
        {0xFF102030, 0x405060, 1.0, 0xFF605040}, // colour $BBGGRR lands as red 0x60, blue 0x40
        {0xFF000000, 0x0000FF, 0.25, 0xFF400000},
    };
    for (const Case& c : cases) {
        QImage image = Row32({c.pixel}, QImage::Format_ARGB32);
        ApplyColorWash(image, c.color, c.amount);
        EXPECT_EQ(Word(image, 0), c.expected) << std::hex << c.pixel << " " << c.color << " " << c.amount;
    }
    // Pixel and colour are both 0 here, so even a wash that would change nothing must refuse a NaN
    // amount.
    QImage image = Row32({0});
    EXPECT_THROW(ApplyColorWash(image, 0, std::numeric_limits<double>::quiet_NaN()), EConvertError);
    QImage indexed(1, 1, QImage::Format_Indexed8);
    EXPECT_THROW(ApplyColorWash(indexed, 0, 0.5), EConvertError);
}

// Each pixel carries its own position, column in red and row in green, so a copy that is shifted
// or mirrored shows up. The constant blue of 30 keeps every pixel distinct from a black
// background.
QImage Numbered(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(10 + x, 20 + y, 30));
    return image;
}

TEST(CopyImageIntoImage, PlacesClipsAndSkipsCorners) {
    struct Case {
        int x, y;
        bool skipCorners;
    };
    // The offsets cover a copy that fits, one cut at the left and top, and one cut at the right
    // and bottom. At (4, 3) only column 0 with rows 0 and 1 lands inside; its corner is skipped,
    // so the single pixel written is target (4, 4).
    const Case cases[] = {{1, 1, false}, {1, 1, true}, {-1, -2, false}, {4, 3, true}, {2, 0, true}};
    for (const Case& c : cases) {
        // Built again for each case because the routine converts the source as well as the target
        // to BGR888 in place.
        QImage source = Numbered(3, 3);
        QImage target(5, 5, QImage::Format_RGB32);
        target.fill(Qt::black);
        CopyImageIntoImage(source, target, c.x, c.y, c.skipCorners);
        EXPECT_EQ(source.format(), QImage::Format_BGR888);
        EXPECT_EQ(target.format(), QImage::Format_BGR888);
        for (int ty = 0; ty < 5; ++ty)
            for (int tx = 0; tx < 5; ++tx) {
                // Maps the target pixel back to the source pixel that would cover it; values
                // outside 0 to 2 mean the background must still be there.
                const int col = tx - c.x, row = ty - c.y;
                const bool inside = col >= 0 && col < 3 && row >= 0 && row < 3;
                // Corners belong to the source bitmap, not to the part left after clipping.
                const bool corner = (col == 0 || col == 2) && (row == 0 || row == 2);
                const QRgb expected =
                    inside && !(c.skipCorners && corner) ? qRgb(10 + col, 20 + row, 30) : qRgb(0, 0, 0);
                EXPECT_EQ(target.pixel(tx, ty), expected) << "at " << c.x << "," << c.y << " skip "
                                                          << c.skipCorners << " pixel " << tx << "," << ty;
            }
    }
}

TEST(CopyImageIntoImage, EmptyBitmapsAreSkippedAndCentringUsesIntegerHalves) {
    QImage empty;
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::black);
    CopyImageIntoImage(empty, target, 0, 0, false);
    EXPECT_EQ(target.format(), QImage::Format_RGB32); // nothing happened, not even the conversion

    QImage source = Numbered(2, 2);
    QImage wide(5, 4, QImage::Format_RGB32);
    wide.fill(Qt::black);
    CopyImageIntoImage_Centred(source, wide, false); // at (1, 1)
    EXPECT_EQ(wide.pixel(1, 1), qRgb(10, 20, 30));
    EXPECT_EQ(wide.pixel(2, 2), qRgb(11, 21, 30));
    EXPECT_EQ(wide.pixel(0, 0), qRgb(0, 0, 0));
    // The horizontal offset is (5 - 2) / 2 = 1. If it were rounded up to 2, this pixel would be
    // covered.
    EXPECT_EQ(wide.pixel(3, 1), qRgb(0, 0, 0));
}

// Each channel has its own factor, the wanted colour divided by the first pixel's channel, and it
// is applied to the whole image. In the first row red and green double, so 50 and 25 become 100
// and 50, while blue starts at 0, cannot be divided by, and keeps factor 1. In the second row 200
// x 2 is held at 255.
TEST(UpdateWatermark, ScalesByTheFirstPixel) {
    struct Case {
        QRgb first, second;
        // A TColor with red in the low byte, whereas the QRgb values around it hold red in the
        // upper colour byte.
        TColor color;
        QRgb expectedFirst, expectedSecond;
    };
    const Case cases[] = {
        {qRgb(100, 50, 0), qRgb(50, 25, 10), RGB(200, 100, 30), qRgb(200, 100, 0), qRgb(100, 50, 10)},
        {qRgb(100, 50, 1), qRgb(200, 200, 255), RGB(200, 100, 2), qRgb(200, 100, 2), qRgb(255, 255, 255)},
        {qRgb(0, 0, 0), qRgb(12, 34, 56), clWhite, qRgb(0, 0, 0), qRgb(12, 34, 56)}, // black: factor 1
        {qRgb(2, 2, 2), qRgb(3, 5, 1), RGB(1, 1, 1), qRgb(1, 1, 1), qRgb(2, 2, 0)},  // ties to even
    };
    for (const Case& c : cases) {
        QImage image(2, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, c.first);
        image.setPixel(1, 0, c.second);
        UpdateWatermark(c.color, image);
        EXPECT_EQ(image.format(), QImage::Format_BGR888);
        EXPECT_EQ(image.pixel(0, 0), c.expectedFirst) << std::hex << c.first;
        EXPECT_EQ(image.pixel(1, 0), c.expectedSecond) << std::hex << c.second;
    }
    QImage empty;
    // A null image is accepted and stays null.
    UpdateWatermark(clRed, empty);
    EXPECT_TRUE(empty.isNull());
}

QImage Canvas(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The gradient consists of 256 bands, and band i ends at (i + 1) x length / 256, rounded. For
// length 2, band 63 ends at 0.5, rounded to 1, and band 191 at 1.5, rounded to 2; the bands
// between them start and end at 1 and are empty, which leaves greys 63 and 191.
TEST(Gradients, BandsFollowTheRoundedMulDiv) {
    struct Case {
        bool vertical;
        int length;
        TColor from, to;
        std::vector<int> expectedGreys; // along the gradient
    };
    std::vector<int> ramp(256), down(256);
    for (int i = 0; i < 256; ++i) {
        ramp[i] = i;
        down[i] = 255 - i;
    }
    const Case cases[] = {
        {true, 256, clBlack, clWhite, ramp},
        {false, 256, clWhite, clBlack, down},
        // Two pixels: band ends round half away from zero, so row 0 is band 63, row 1 band 191.
        {true, 2, clBlack, clWhite, {63, 191}},
        {false, 2, clBlack, clWhite, {63, 191}},
    };
    for (const Case& c : cases) {
        QImage image = c.vertical ? Canvas(3, c.length) : Canvas(c.length, 3);
        {
            // The inner block destroys the painter, and so finishes the drawing, before the pixels
            // are read.
            QPainter p(&image);
            const TRect r = c.vertical ? Rect(0, 0, 3, c.length) : Rect(0, 0, c.length, 3);
            (c.vertical ? DrawVerticalGradient : DrawHorizontalGradient)(p, r, c.from, c.to);
        }
        for (int i = 0; i < c.length; ++i) {
            const QRgb px = c.vertical ? image.pixel(1, i) : image.pixel(i, 1);
            EXPECT_EQ(qRed(px), c.expectedGreys[i]) << (c.vertical ? "row " : "column ") << i;
            EXPECT_EQ(qBlue(px), c.expectedGreys[i]);
        }
    }
}

TEST(Gradients, ChannelsAreTakenAsTheyAreAndTheBrushIsKept) {
    QImage image = Canvas(4, 256);
    QPainter p(&image);
    p.setBrush(Qt::green);
    // With 256 rows each band is one row high, so row number and band number agree. Red rises,
    // green stands still and blue falls, which covers the three directions a channel can take.
    DrawVerticalGradient(p, Rect(0, 0, 4, 256), RGB(0, 10, 200), RGB(255, 10, 100));
    EXPECT_EQ(p.brush().color(), QColor(Qt::green));
    p.end();
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 10, 200));
    EXPECT_EQ(image.pixel(0, 255), qRgb(255, 10, 100));
    EXPECT_EQ(image.pixel(0, 51), qRgb(51, 10, 180)); // 200 + round(51 x -100 / 255) = 180
}

// Right and bottom are exclusive: the cell covers columns 2 to 11 and rows 3 to 7.
TEST(CellDrawing, ClearCellAndColourSwatchFillExactlyTheirRectangles) {
    QImage image = Canvas(50, 20);
    QPainter p(&image);
    DrawClearCell(p, Rect(2, 3, 12, 8), clRed);
    // Unlike the gradients, this routine leaves its own colour in the painter's brush.
    EXPECT_EQ(p.brush().color(), QColor(Qt::red));
    DrawColor(p, Rect(20, 5, 50, 15), clBlue); // side 10, centre 35: columns 30 to 39
    p.end();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 50; ++x) {
            QRgb expected = qRgb(255, 255, 255);
            if (x >= 2 && x < 12 && y >= 3 && y < 8) expected = qRgb(255, 0, 0);
            if (x >= 30 && x < 40 && y >= 5 && y < 15) expected = qRgb(0, 0, 255);
            // Stops at the first wrong pixel, since a misplaced rectangle could otherwise report
            // hundreds of them.
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
}

// Draws the hatch on a painter moved by shift, so a rectangle anywhere can be brought onto the
// canvas and compared. It also checks that the caller's brush comes back while the pen keeps the
// hatch colour.
QImage Hatched(const TRect& rect, QPoint shift) {
    QImage image = Canvas(20, 20);
    QPainter p(&image);
    p.translate(shift);
    p.setBrush(Qt::yellow);
    DrawDisableCell(p, rect, clBlue);
    EXPECT_EQ(p.brush().color(), QColor(Qt::yellow));
    EXPECT_EQ(p.pen().color(), QColor(Qt::blue));
    return image;
}

TEST(CellDrawing, DisableCellHatchesAtFortyFiveDegrees) {
    const QImage image = Hatched(Rect(0, 0, 16, 16), QPoint(0, 0));
    // Lines run along x + y = 8, 16 and 24, each cut at the rectangle's edges.
    for (int y = 1; y < 15; ++y)
        for (int x = 1; x < 15; ++x) {
            const bool onLine = (x + y) % 8 == 0;
            EXPECT_EQ(image.pixel(x, y) == qRgb(0, 0, 255), onLine) << x << "," << y;
        }
    EXPECT_EQ(image.pixel(17, 1), qRgb(255, 255, 255)); // nothing beyond the right edge
}

TEST(CellDrawing, DisableCellAtNegativeCoordinatesDrawsTheSameHatch) {
    // The end points used to be reached with the larger coordinate, which is no length at all
    // for a rectangle left of or above the origin; the hatch must not depend on where it is.
    EXPECT_EQ(Hatched(Rect(-16, -16, 0, 0), QPoint(16, 16)), Hatched(Rect(0, 0, 16, 16), QPoint(0, 0)));
    // The shift moves (-40, 2) to the origin, so both images must match pixel for pixel.
    EXPECT_EQ(Hatched(Rect(-40, 2, -24, 18), QPoint(40, -2)), Hatched(Rect(0, 0, 16, 16), QPoint(0, 0)));
    EXPECT_EQ(Hatched(Rect(5, 5, 5, 9), QPoint(0, 0)), Canvas(20, 20)); // empty: nothing
}

TEST(CellDrawing, UpdatedImageSitsAtTheRightEdge) {
    TImageList list(nullptr, 16, 16);
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    list.Add(red);
    QImage image = Canvas(60, 20);
    QPainter p(&image);
    // The 16-pixel image ends at the exclusive right edge 50 and starts at the top, so it covers
    // columns 34 to 49 and rows 2 to 17. The checks below take two opposite corners and the pixels
    // just outside.
    DrawUpdatedImage(list, p, Rect(0, 2, 50, 20), 0);
    DrawUpdatedImage(list, p, Rect(0, 2, 50, 20), 5); // outside the list: nothing
    p.end();
    EXPECT_EQ(image.pixel(34, 2), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(49, 17), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(33, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(50, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(34, 1), qRgb(255, 255, 255));
}

// Inclusive bounds of everything drawn. The starting values are an empty box, so right stays -1
// when nothing was drawn.
struct Ink {
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
};

// Any pixel that is not pure white counts, including the pale edge pixels of smoothed text.
Ink InkOf(const QImage& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

TEST(CellDrawing, DrawStringAlignsWithinTheNarrowedRectangle) {
    const TRect r = Rect(10, 5, 110, 35);
    // The value 7 is no named alignment and must behave like left.
    for (TAlignment alignment : {taLeftJustify, taRightJustify, taCenter, TAlignment(7)}) {
        QImage image = Canvas(130, 40);
        QPainter p(&image);
        DrawString(p, r, clBlack, QStringLiteral("HHH"), alignment);
        EXPECT_EQ(p.pen().color(), QColor(Qt::black));
        p.end();
        const Ink ink = InkOf(image);
        // Stops before the empty box's starting values could enter the comparisons below.
        ASSERT_GE(ink.right, 0) << "no text drawn";
        switch (alignment) {
        case taRightJustify:
            // The text area ends at 110 - 2 = 108, exclusive, so the last inked column is at most
            // 107. Down to 104 is allowed for the blank margin a font leaves beside a letter.
            EXPECT_LE(ink.right, r.Right - 2 - 1);
            EXPECT_GE(ink.right, r.Right - 2 - 4);
            break;
        case taCenter:
            // Centred between Left + 2 and Right - 2.
            EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, (r.Left + 2 + r.Right - 2) / 2.0, 1.5);
            break;
        default: // left, and any other value
            EXPECT_GE(ink.left, r.Left + 2);
            EXPECT_LE(ink.left, r.Left + 2 + 3);
            break;
        }
        // The tolerance is wide because the height of a text line includes room for descenders,
        // which HHH does not use, so its ink need not sit exactly in the middle.
        EXPECT_NEAR((ink.top + ink.bottom + 1) / 2.0, (r.Top + r.Bottom) / 2.0, 4.0);
    }
}

} // namespace

TEST(RT_Colors, ColourConstantsAndCompressionLevelsLiveSideBySide) {
    static_assert(Colors::clNone == 0x1FFFFFFF && Colors::clDefault == 0x20000000);
    // Without a qualifier these two names mean the compression levels, so code that wants the
    // colours must write Colors::clNone and Colors::clDefault. Other colours, such as clWhite,
    // work either way.
    static_assert(clNone == 9 && clDefault == 0); // the compression levels
    static_assert(clWhite == Colors::clWhite);
    TTessapack writer;
    EXPECT_EQ(writer.CompressionLevel, clDefault);
}
