/*
 * Pins down the colour arithmetic, the zlib wrapper and the two picture streams of XPImages.h with
 * exact expected values. The colour tests call free functions and compare whole colours. The
 * stream tests write a picture, unpack the bytes to check their layout, read them back, and then
 * feed in damaged copies. A damaged stream must throw and must leave the target object as it was
 * before the call.
 */
#include <gtest/gtest.h>

#include <QtEndian>

#include "rtl/controls/base/XPImages.h"

namespace {

// Hue, saturation and lightness each run over 0..255, so green sits at hue 85 (a third) and blue
// at 170 (two thirds). RGB(128, 64, 64) has lightness (128 + 64) / 2 = 96 and saturation 64 / 192
// of 255 = 85. Pure red has lightness 127.5, which must come out as 128.
TEST(XPColors, HslArithmetic) {
    struct Case {
        TColor Color;
        int H, S, L;
    };
    const Case cases[] = {
        {RGB(255, 0, 0), 0, 255, 128},
        {RGB(0, 255, 0), 85, 255, 128},
        {RGB(0, 0, 255), 170, 255, 128},
        {RGB(128, 64, 64), 0, 85, 96},
    };
    for (const Case& c : cases) {
        uint8_t h = 0, s = 0, l = 0;
        ColorToHSL(c.Color, h, s, l);
        EXPECT_EQ(h, c.H) << std::hex << c.Color;
        EXPECT_EQ(s, c.S) << std::hex << c.Color;
        EXPECT_EQ(l, c.L) << std::hex << c.Color;
    }
    // A grey leaves the hue as the caller set it; saturation 0 gives a grey whatever the hue.
    uint8_t h = 77, s = 9, l = 0;
    ColorToHSL(RGB(90, 90, 90), h, s, l);
    EXPECT_EQ(h, 77);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(l, 90);
    // With saturation 0 the lightness goes straight into all three channels: 90 is 0x5A.
    EXPECT_EQ(HSLToColor(200, 0, 90), 0x5A5A5Au);
    // The way back from pure red is not exact. Lightness 128 lies just above the middle, so green
    // and blue come out as 1 instead of 0.
    EXPECT_EQ(HSLToColor(0, 255, 128), RGB(255, 1, 1));
    EXPECT_EQ(HSLToColor(0, 0, 255 - 255 / 2), 0x808080u);
}

// Covers clamping and rounding per channel. Lightening 250 by 10 must stop at 255 and not wrap to
// 4, and must not carry into the next channel. Blending by 0.6 from black gives 200 * 0.6 = 120,
// 100 * 0.6 = 60 and 50 * 0.6 = 30. Doubling the brightness expects 21 and 201, not 20 and 200, so
// a plain multiplication per channel would fail here.
TEST(XPColors, ChannelArithmetic) {
    struct Case {
        const char* What;
        TColor Got, Want;
    };
    const Case cases[] = {
        {"lighten 250 by 10 reaches 255", LightenColor(RGB(250, 10, 0), 10), RGB(255, 20, 10)},
        {"lighten keeps the top byte", LightenColor(0x01000000 | RGB(1, 2, 3), 1), 0x01000000 | RGB(2, 3, 4)},
        {"brightness x1 unchanged", ScaleColorBrightness(RGB(10, 100, 200), 1), RGB(10, 100, 200)},
        {"brightness x0 black", ScaleColorBrightness(RGB(10, 100, 200), 0), RGB(0, 0, 0)},
        {"brightness x2 clamps", ScaleColorBrightness(RGB(10, 100, 200), 2), RGB(21, 201, 255)},
        {"channels", ScaleColorChannels(RGB(100, 100, 100), 0.5, 1, 3), RGB(50, 100, 255)},
        {"blend 0", BlendColors(RGB(0, 0, 0), RGB(200, 100, 50), 0), RGB(0, 0, 0)},
        {"blend 1", BlendColors(RGB(0, 0, 0), RGB(200, 100, 50), 1), RGB(200, 100, 50)},
        {"blend 0.6", BlendColors(RGB(0, 0, 0), RGB(200, 100, 50), 0.6), RGB(120, 60, 30)},
        {"grey", ColorToGray(RGB(255, 0, 0)), 0x4C4C4Cu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Got, c.Want) << c.What;
    EXPECT_EQ(ColorLuminance(255, 255, 255), 255);
}

// Display names carry no "cl" prefix, while the string form adds it. A colour without a name is
// written as "$" and eight hex digits, and that form must parse back to the same value. Names are
// found in lower case too, and an unknown name throws instead of yielding a default colour.
TEST(XPColors, Names) {
    EXPECT_EQ(ColorToDisplayName(clRed), "Red");
    EXPECT_EQ(ColorToDisplayName(0xAFB2D0), "MSMoneyPink");
    EXPECT_EQ(XPColorToString(0xDAECF0), "clMSMoneySand");
    EXPECT_EQ(XPColorToString(0x123456), "$00123456");
    EXPECT_EQ(XPStringToColor("clmsmoneyteal"), 0xCBC9A3u);
    EXPECT_EQ(XPStringToColor("clWhite"), clWhite);
    EXPECT_EQ(XPStringToColor("$00123456"), 0x123456u);
    EXPECT_THROW(XPStringToColor("clNoSuchColour"), EConvertError);
}

TEST(ZlibStream, RoundTripAndDamage) {
    const QByteArray data = QByteArray("Rackmere ").repeated(100);
    const QByteArray z = ZCompress(data);
    ASSERT_GE(z.size(), 2);
    // 0x78 0xDA is the zlib header for deflate with a 32K window and the highest compression
    // level. A change of level would alter the second byte.
    EXPECT_EQ(uint8_t(z[0]), 0x78);
    EXPECT_EQ(uint8_t(z[1]), 0xDA);
    EXPECT_EQ(ZDecompress(z), data);

    // A zlib stream ends with its checksum, so changing the last byte leaves the packed data
    // intact and only the final check can notice it.
    QByteArray flipped = z;
    flipped[z.size() - 1] = char(flipped[z.size() - 1] ^ 0x55); // Adler-32 no longer matches
    const QByteArray damaged[] = {z.left(z.size() / 2), flipped, z + "junk", QByteArray("not zlib"),
                                  QByteArray()};
    // Trailing bytes after a complete stream and an empty input count as damage too, so the whole
    // input has to be exactly one zlib stream.
    for (const QByteArray& bad : damaged)
        EXPECT_THROW(ZDecompress(bad), EZCompressionError) << bad.toHex().left(40).data();
}

// Unpacked, the stream is a 4-byte little-endian length followed by a BMP file of that many bytes.
// Both the length and the "BM" signature are checked on reading, before the old image is replaced.
TEST(CompressedBitmap, ReadsBackPixelExactAndRefusesDamage) {
    TCompressedBitmap bitmap;
    bitmap.Image = QImage(5, 3, QImage::Format_RGB32);
    // Each pixel gets its own colour, so rows in the wrong order or swapped channels would show up
    // in the comparison below.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            bitmap.Image.setPixel(x, y, qRgb(x * 50, y * 80, 7));
    const QByteArray stream = bitmap.WriteData();
    const QByteArray content = ZDecompress(stream);
    EXPECT_EQ(qFromLittleEndian<quint32>(content.constData()), quint32(content.size() - 4));
    EXPECT_TRUE(content.mid(4).startsWith("BM"));

    TCompressedBitmap read;
    read.ReadData(stream);
    ASSERT_EQ(read.Image.size(), bitmap.Image.size());
    // The alpha byte is forced to 255 on the side that was read, so only the colours decide the
    // result.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(read.Image.pixel(x, y) | 0xFF000000u, bitmap.Image.pixel(x, y));

    QByteArray wrongSize = content;
    // The prefix should be content.size() - 4. Writing the full size claims four bytes more than
    // follow it.
    qToLittleEndian<quint32>(quint32(content.size()), wrongSize.data());
    QByteArray notBitmap = content;
    // Byte 4 is the first one after the length prefix, the "B" of the signature.
    notBitmap[4] = 'X';
    for (const QByteArray& bad :
         {ZCompress(wrongSize), ZCompress(notBitmap), stream.left(stream.size() - 3)}) {
        TCompressedBitmap target;
        target.Image = QImage(1, 1, QImage::Format_RGB32);
        EXPECT_THROW(target.ReadData(bad), EZCompressionError);
        EXPECT_EQ(target.Image.size(), QSize(1, 1)) << "a refused stream leaves the image as it was";
    }
}

// Checks that a list of 4 x 3 images survives the stream with colours and partial alpha intact,
// and that the cell size of the reading list must match the stream.
TEST(XPImageList, CompressedBitmapReadsBackAndRefusesDamage) {
    TXPImageList empty(nullptr, 4, 3);
    EXPECT_FALSE(empty.HasCompressedBitmap()) << "an empty list writes no property";

    TXPImageList list(nullptr, 4, 3);
    for (int n = 0; n < 2; ++n) {
        QImage image(4, 3, QImage::Format_ARGB32);
        // Alpha runs from 50 to 170, so no pixel is fully opaque or fully transparent and a list
        // that kept only a one-bit mask would fail. The blue channel, 0 or 200, tells the two
        // images apart.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                image.setPixel(x, y, qRgba(x * 60, y * 100, n * 200, 50 + x * 40));
        list.Add(image);
    }
    ASSERT_TRUE(list.HasCompressedBitmap());
    const QByteArray stream = list.WriteData();
    EXPECT_EQ(uint8_t(stream[1]), 0xDA);

    TXPImageList read(nullptr, 4, 3);
    read.ReadData(stream);
    ASSERT_EQ(read.Count(), 2);
    // Both sides are converted to one format first, because images in different pixel formats
    // would not compare as equal pixel data.
    for (int n = 0; n < 2; ++n)
        EXPECT_EQ(read.Image(n).convertToFormat(QImage::Format_ARGB32),
                  list.Image(n).convertToFormat(QImage::Format_ARGB32));

    const QByteArray content = ZDecompress(stream);
    // Three kinds of damage: valid zlib with the last content byte missing, valid zlib with a
    // wrong signature, and zlib data cut in half. The last one must also surface as EStreamError
    // or a type derived from it.
    const QByteArray damaged[] = {ZCompress(content.left(content.size() - 1)),
                                  ZCompress("XX" + content.mid(2)), stream.left(stream.size() / 2)};
    for (const QByteArray& bad : damaged) {
        TXPImageList target(nullptr, 4, 3);
        target.Add(QImage(4, 3, QImage::Format_ARGB32));
        EXPECT_THROW(target.ReadData(bad), EStreamError);
        EXPECT_EQ(target.Count(), 1) << "a refused stream leaves the list as it was";
    }
    TXPImageList otherSize(nullptr, 8, 8);
    EXPECT_THROW(otherSize.ReadData(stream), EStreamError);
}

} // namespace
