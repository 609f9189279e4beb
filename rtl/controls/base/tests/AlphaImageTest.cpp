/*
 * Checks how alpha bitmaps are read, saved, refused, drawn and resized, and how named resources
 * are shared. Most tests build a stream byte by byte with AlphaContent, compress it with ZCompress
 * and load it into a TAlphaBitmap, so the expected pixels follow from the bytes in the test;
 * BitmapFile supplies ordinary bitmap files for the colour-keyed case. The resource tests need the
 * library's images to be available.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QtEndian>

#include "rtl/controls/base/AlphaImage.h"
#include "rtl/controls/base/XPImages.h"

namespace {

// An "img" content written byte by byte: W x H pixels B, G, R, A, rows bottom-up.
QByteArray AlphaContent(int w, int h, const std::vector<std::array<uint8_t, 4>>& pixels, int biSize = 40,
                        int bits = 32) {
    // Fills only size, width, height, planes and bit count of a bitmap info header; the other
    // bytes stay zero. The arguments are not checked against the pixels, which lets the tests
    // build contradictory content.
    QByteArray header(biSize, '\0');
    qToLittleEndian<int32_t>(biSize, header.data());
    qToLittleEndian<int32_t>(w, header.data() + 4);
    qToLittleEndian<int32_t>(h, header.data() + 8);
    qToLittleEndian<uint16_t>(1, header.data() + 12);
    qToLittleEndian<uint16_t>(uint16_t(bits), header.data() + 14);
    QByteArray body = header;
    for (const auto& p : pixels)
        body.append(reinterpret_cast<const char*>(p.data()), 4);
    // The leading count covers header and pixels but not its own four bytes.
    QByteArray out(4, '\0');
    qToLittleEndian<uint32_t>(uint32_t(body.size()), out.data());
    return out + body;
}

TEST(AlphaBitmap, StoredPixelsReadPremultipliedBottomUp) {
    // Bottom row first: (200,100,50) at alpha 128, then opaque red; top row: transparent, opaque white.
    const QByteArray content =
        AlphaContent(2, 2, {{50, 100, 200, 128}, {0, 0, 255, 255}, {9, 9, 9, 0}, {255, 255, 255, 255}});
    TAlphaBitmap bitmap;
    bitmap.LoadFromStream(ZCompress(content));
    ASSERT_EQ(bitmap.Width(), 2);
    ASSERT_EQ(bitmap.Height(), 2);
    EXPECT_TRUE(bitmap.HasAlpha());
    // Each channel is multiplied by alpha / 255: 200 x 128 / 255 is about 100.4 and gives 100,
    // likewise 100 gives 50 and 50 gives 25. The fully transparent pixel loses its 9s and becomes
    // zero.
    EXPECT_EQ(bitmap.PixelFromBottom(0, 0), qRgba(100, 50, 25, 128));
    EXPECT_EQ(bitmap.PixelFromBottom(1, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(bitmap.PixelFromBottom(0, 1), qRgba(0, 0, 0, 0));
    EXPECT_EQ(bitmap.PixelFromBottom(1, 1), qRgba(255, 255, 255, 255));

    // A header longer than 40 bytes: the pixels start where it ends.
    TAlphaBitmap wide;
    wide.LoadFromStream(ZCompress(AlphaContent(1, 1, {{1, 2, 3, 255}}, 44)));
    EXPECT_EQ(wide.PixelFromBottom(0, 0), qRgba(3, 2, 1, 255));
}

TEST(AlphaBitmap, SaveAndReloadIsPixelExact) {
    TAlphaBitmap bitmap;
    std::vector<std::array<uint8_t, 4>> pixels;
    // Alpha runs from 0 to 11 x 23 = 253, so the twelve pixels cover transparent, faint and nearly
    // opaque ones, and no channel leaves the byte range.
    for (int i = 0; i < 4 * 3; ++i)
        pixels.push_back({uint8_t(i * 20), uint8_t(255 - i * 7), uint8_t(i * 13), uint8_t(i * 23)});
    bitmap.LoadFromStream(ZCompress(AlphaContent(4, 3, pixels)));
    const QByteArray saved = bitmap.SaveToStream();
    EXPECT_EQ(uint8_t(saved[0]), 0x78);
    EXPECT_EQ(uint8_t(saved[1]), 0xDA);
    const QByteArray content = ZDecompress(saved);
    // A header of 40 bytes and 4 x 3 pixels of 4 bytes make a count of 88.
    EXPECT_EQ(qFromLittleEndian<uint32_t>(content.constData()), uint32_t(40 + 4 * 4 * 3));

    TAlphaBitmap reloaded;
    reloaded.LoadFromStream(saved);
    EXPECT_EQ(reloaded.Image(), bitmap.Image()) << "partly transparent pixels do not darken";
    // Premultiplying rounds, so equal bytes after a second save show that repeated saving does not
    // drift.
    EXPECT_EQ(reloaded.SaveToStream(), saved);
}

TEST(AlphaBitmap, DamagedStreamsAreRefused) {
    const QByteArray good = AlphaContent(2, 1, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    QByteArray longCount = good;
    // The whole length includes the count itself, so the stream claims 52 bytes where only 48
    // follow.
    qToLittleEndian<uint32_t>(uint32_t(good.size()), longCount.data());
    // Each entry breaks one thing. In the header size case, offset 4 is the low byte of the size,
    // right after the count, so 40 becomes 16. The cut stream fails while inflating, the others
    // mostly in the content.
    const struct {
        const char* What;
        QByteArray Stream;
    } cases[] = {
        {"pixels missing", ZCompress(AlphaContent(2, 2, {{1, 2, 3, 4}}))},
        {"count larger than the data", ZCompress(longCount)},
        {"24 bits", ZCompress(AlphaContent(1, 1, {{1, 2, 3, 4}}, 40, 24))},
        {"header size below 40", ZCompress(AlphaContent(1, 1, {{1, 2, 3, 4}}, 40).replace(4, 1, "\x10"))},
        {"negative height", ZCompress(AlphaContent(1, -1, {{1, 2, 3, 4}}))},
        {"cut compressed stream", ZCompress(good).left(12)},
        {"header cut short", ZCompress(good.left(20))},
        {"neither alpha nor bitmap", QByteArray("\x01\x02\x03\x04garbage", 11)},
    };
    for (const auto& c : cases) {
        TAlphaBitmap bitmap;
        // A good image of width 2 is loaded first, so the width afterwards shows whether the
        // refused stream touched it.
        bitmap.LoadFromStream(ZCompress(good));
        // EZCompressionError derives from EStreamError, so this accepts both a failed inflation
        // and a refused content.
        EXPECT_THROW(bitmap.LoadFromStream(c.Stream), EStreamError) << c.What;
        EXPECT_EQ(bitmap.Width(), 2) << c.What << ": a refused stream changes nothing";
    }
}

QByteArray BitmapFile(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

TEST(AlphaBitmap, PlainBitmapsTakeTheBottomLeftColourAsTransparent) {
    // Row 1 is the bottom row and stays magenta throughout, so its left pixel supplies the
    // transparent colour; only (1, 0) differs and must remain visible.
    QImage plain(3, 2, QImage::Format_RGB32);
    plain.fill(qRgb(255, 0, 255));
    plain.setPixel(1, 0, qRgb(10, 20, 30));
    // The same file is read bare and behind four zero bytes, and both forms must behave alike.
    for (const QByteArray& stream : {BitmapFile(plain), QByteArray(4, '\0') + BitmapFile(plain)}) {
        TAlphaBitmap bitmap;
        bitmap.LoadFromStream(stream);
        EXPECT_FALSE(bitmap.HasAlpha());
        EXPECT_TRUE(bitmap.Transparent());
        EXPECT_EQ(qAlpha(bitmap.Image().pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(bitmap.Image().pixel(1, 0)), 255);

        QImage canvas(3, 2, QImage::Format_RGB32);
        canvas.fill(qRgb(1, 1, 1));
        QPainter painter(&canvas);
        bitmap.DrawAt(painter, 0, 0);
        // The painter is ended before the canvas pixels are read.
        painter.end();
        EXPECT_EQ(canvas.pixel(0, 0), qRgb(1, 1, 1)) << "magenta is not drawn";
        EXPECT_EQ(canvas.pixel(1, 0), qRgb(10, 20, 30));

        // Switching transparency off brings the magenta back as opaque, so the key must not have
        // destroyed the pixel's colour.
        bitmap.SetTransparent(false);
        EXPECT_EQ(qAlpha(bitmap.Image().pixel(0, 0)), 255);
    }
}

TEST(AlphaBitmap, SizeGreyAndClipboard) {
    TAlphaBitmap bitmap;
    bitmap.LoadFromStream(ZCompress(AlphaContent(1, 1, {{0, 0, 0, 255}})));
    // The single black pixel grows to 2 x 2 one side at a time.
    bitmap.SetWidth(2);
    bitmap.SetHeight(2);
    EXPECT_EQ(bitmap.PixelFromBottom(0, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(bitmap.PixelFromBottom(1, 1), qRgba(0, 0, 0, 255)) << "new area is opaque black";

    TAlphaBitmap grey;
    grey.LoadFromStream(ZCompress(AlphaContent(2, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}})));
    grey.SetDisabled(true);
    EXPECT_TRUE(grey.Disabled());
    // Disabling lifts black to mid grey while white stays white, and alpha is kept.
    EXPECT_EQ(grey.PixelFromBottom(0, 0), qRgba(128, 128, 128, 255));
    EXPECT_EQ(grey.PixelFromBottom(1, 0), qRgba(255, 255, 255, 255));

    int changes = 0;
    bitmap.OnChange = [&] { ++changes; };
    // A width of zero empties the bitmap and reports one change; with ChangeLocked set, the
    // AssignNone below must report none.
    bitmap.SetWidth(0);
    EXPECT_TRUE(bitmap.GetEmpty());
    EXPECT_EQ(changes, 1);
    bitmap.ChangeLocked = true;
    bitmap.AssignNone();
    EXPECT_EQ(changes, 1);

    // Caught by hand because the message is checked as well as the type; FAIL covers the case
    // where nothing is thrown.
    try {
        bitmap.SaveToClipboardFormat();
        FAIL();
    } catch (const EInvalidGraphicOperation& e) {
        EXPECT_EQ(e.Message(), "Clipboard does not support alpha images");
    }
    EXPECT_THROW(TAlphaImage("NOSUCHIMAGE"), EResNotFound);
}

TEST(AlphaImage, LoadsTheLibrarysResources) {
    const TAlphaImage image("XPSPEEDBTN");
    EXPECT_EQ(image.Name(), "XPSPEEDBTN");
    // Cells are stacked downwards, so the hot cell starts at row 23 and its middle is row 23 + 11.
    ASSERT_EQ(image.Image().size(), QSize(20, 6 * 23)) << "six cells of 23 rows";
    EXPECT_EQ(qAlpha(image.Image().pixel(10, 11)), 0) << "the normal cell is empty";
    EXPECT_EQ(qAlpha(image.Image().pixel(10, 23 + 11)), 255) << "the hot cell has a face";
    EXPECT_EQ(qAlpha(image.Image().pixel(0, 23)), 0) << "its corners are round";
    // Comparing addresses proves that both calls return the same object, not merely equal images.
    EXPECT_EQ(&SharedAlphaImage("XPSPEEDBTN"), &SharedAlphaImage("XPSPEEDBTN")) << "loaded once";

    TAlphaBitmap glyph;
    glyph.LoadFromResourceName("BBOK");
    EXPECT_TRUE(glyph.HasAlpha());
    EXPECT_EQ(glyph.Width(), 32);
    EXPECT_THROW(glyph.LoadFromResourceName(""), EResNotFound);
    EXPECT_THROW(SharedAlphaImage("NOSUCHIMAGE"), EResNotFound);
}

TEST(AlphaBitmap, ReplaceColourKeepsAlpha) {
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(1, 2, 3, 77));
    image.setPixel(1, 0, qRgba(4, 5, 6, 255));
    ReplaceAlphaImageColor(image, RGB(1, 2, 3), RGB(9, 8, 7));
    // The match looks at red, green and blue only, so alpha 77 neither prevents it nor changes;
    // the second pixel matches nothing and stays as it was.
    EXPECT_EQ(image.pixel(0, 0), qRgba(9, 8, 7, 77));
    EXPECT_EQ(image.pixel(1, 0), qRgba(4, 5, 6, 255));
}

} // namespace
