/*
 * Builds small icons in memory and checks that the icon control keeps the original bytes, reports
 * the picture's size, premultiplies its colours and rejects malformed data without losing the
 * current icon. A second test covers the label's two linked ellipsis settings.
 */
#include <gtest/gtest.h>

#include <QtEndian>

#include "rtl/controls/widgets/XPIcon.h"
#include "rtl/controls/widgets/XPInstrument.h"

namespace {

// One-image icon data of Width x Height 32-bit pixels, all of colour (B, G, R, A).
QByteArray IconData(int Width, int Height, uint8_t B, uint8_t G, uint8_t R, uint8_t A, int Bits = 32) {
    // Icon header (6), one directory entry (16) and bitmap header (40): 62 zeroed bytes, of which
    // only the fields needed are filled in.
    QByteArray data(6 + 16 + 40, '\0');
    // Always four bytes per pixel, even when Bits says otherwise; Bits changes only the header
    // field.
    const int pixels = Width * Height * 4;
    qToLittleEndian<uint16_t>(1, data.data() + 2);
    qToLittleEndian<uint16_t>(1, data.data() + 4);
    qToLittleEndian<uint32_t>(static_cast<uint32_t>(40 + pixels), data.data() + 14);
    // The image starts right after header and entry: 6 + 16 = 22.
    qToLittleEndian<uint32_t>(22, data.data() + 18);
    qToLittleEndian<uint32_t>(40, data.data() + 22);
    qToLittleEndian<uint32_t>(static_cast<uint32_t>(Width), data.data() + 26);
    // The icon format counts the colour rows and the mask rows together, so the height is stored
    // doubled.
    qToLittleEndian<uint32_t>(static_cast<uint32_t>(Height * 2), data.data() + 30);
    qToLittleEndian<uint16_t>(static_cast<uint16_t>(Bits), data.data() + 36);
    for (int i = 0; i < Width * Height; ++i)
        data.append(static_cast<char>(B))
            .append(static_cast<char>(G))
            .append(static_cast<char>(R))
            .append(static_cast<char>(A));
    return data;
}

TEST(XPIcon, KeepsItsDataAndSizeAndPremultipliesColours) {
    TXPIcon icon;
    const QByteArray data = IconData(24, 20, 200, 100, 50, 128);
    icon.SetData(data);
    EXPECT_EQ(icon.Data(), data) << "saved back byte for byte";
    EXPECT_EQ(icon.size(), QSize(24, 20));
    icon.resize(64, 64);
    EXPECT_EQ(icon.size(), QSize(24, 20)) << "the icon's size whatever is asked";
    // The raw scan line is read because QImage::pixel would undo the premultiplication.
    // Whole-number division gives red 25, green 50 and blue 100.
    const QRgb pixel = reinterpret_cast<const QRgb*>(icon.Image().constScanLine(0))[0];
    EXPECT_EQ(qRed(pixel), 50 * 128 / 255);
    EXPECT_EQ(qGreen(pixel), 100 * 128 / 255);
    EXPECT_EQ(qBlue(pixel), 200 * 128 / 255);
    EXPECT_EQ(qAlpha(pixel), 128);

    icon.SetData(QByteArray());
    EXPECT_EQ(icon.Data(), data) << "empty data leaves the icon";
    // Three kinds of damage: cut off inside the bitmap header, an unsupported 24-bit depth, and
    // the last two pixels missing.
    const QByteArray bad[] = {data.left(30), IconData(16, 16, 0, 0, 0, 255, 24), data.left(data.size() - 8)};
    for (const QByteArray& b : bad) {
        EXPECT_THROW(icon.SetData(b), EInvalidIconData);
        EXPECT_EQ(icon.Data(), data) << "bad data changes nothing";
    }
}

TEST(XPSmoothLabel, EndEllipsisSwitchesTheEllipsisPosition) {
    TXPSmoothLabel label;
    EXPECT_TRUE(label.SmoothDraw());
    EXPECT_FALSE(label.EndEllipsis());
    label.SetEndEllipsis(true);
    EXPECT_EQ(label.EllipsisPosition, epEndEllipsis);
    label.EllipsisPosition = epPathEllipsis;
    EXPECT_FALSE(label.EndEllipsis());
    // Turning it off resets the position to epNone even from epPathEllipsis.
    label.SetEndEllipsis(false);
    EXPECT_EQ(label.EllipsisPosition, epNone);
}

} // namespace
