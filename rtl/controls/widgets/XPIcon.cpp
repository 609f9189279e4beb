/*
 * Decodes the bytes of a one-image icon into a premultiplied image and paints it at its own size.
 * Decoding checks the data in stages, each stage making the next read possible: total length,
 * promised image size, dimensions and depth, then the extent of the pixels. The widget keeps the
 * raw bytes beside the decoded image, and replaces both only after decoding has succeeded.
 */
#include "rtl/controls/widgets/XPIcon.h"

#include <QPainter>
#include <QtEndian>

namespace {

constexpr int cHeaderSize = 6;
constexpr int cEntrySize = 16;
constexpr int cInfoHeaderSize = 40;

uint32_t Read32(const QByteArray& Data, int At) {
    return qFromLittleEndian<uint32_t>(Data.constData() + At);
}
uint16_t Read16(const QByteArray& Data, int At) {
    return qFromLittleEndian<uint16_t>(Data.constData() + At);
}

} // namespace

QImage ReadIconImage(const QByteArray& Data) {
    const int start = cHeaderSize + cEntrySize;
    if (Data.size() < start + cInfoHeaderSize)
        throw EInvalidIconData(QStringLiteral("Icon data of %1 bytes is too short").arg(Data.size()));
    const uint32_t imageSize = Read32(Data, cHeaderSize + 8);
    if (imageSize > static_cast<uint32_t>(Data.size() - start))
        throw EInvalidIconData(QStringLiteral("Icon data promises %1 bytes of image but holds %2")
                                   .arg(imageSize)
                                   .arg(Data.size() - start));
    const int width = static_cast<int32_t>(Read32(Data, start + 4));
    // The stored height counts the AND mask too.
    const int height = static_cast<int32_t>(Read32(Data, start + 8)) / 2;
    const int bits = Read16(Data, start + 14);
    if (bits != 32 || width <= 0 || height <= 0 || width > 1024 || height > 1024)
        throw EInvalidIconData(QStringLiteral("Icon image %1 x %2 with %3 bits per pixel is not supported")
                                   .arg(width)
                                   .arg(height)
                                   .arg(bits));
    // For a 16 x 16 image with a 40-byte header the pixels start at 22 + 40 = 62 and take 16 x 16
    // x 4 = 1024 bytes, so the data must hold at least 1086.
    const int headerSize = static_cast<int>(Read32(Data, start));
    const qsizetype pixels = start + headerSize;
    if (headerSize < cInfoHeaderSize || pixels + qsizetype(width) * height * 4 > Data.size())
        throw EInvalidIconData(QStringLiteral("Icon data ends inside its pixels"));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) throw EOutOfResources(QStringLiteral("Out of system resources"));
    const auto* src = reinterpret_cast<const uchar*>(Data.constData() + pixels);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(height - 1 - y)); // rows are stored bottom-up
        for (int x = 0; x < width; ++x, src += 4) {
            // Pixels are stored blue, green, red, alpha. A red of 200 at alpha 128 becomes 200 x
            // 128 / 255 = 100.
            const int a = src[3];
            line[x] = qRgba(src[2] * a / 255, src[1] * a / 255, src[0] * a / 255, a);
        }
    }
    return image;
}

TXPIcon::TXPIcon(QWidget* Parent)
    : QWidget(Parent) {
    setFixedSize(16, 16);
}

void TXPIcon::SetData(const QByteArray& Value) {
    if (Value.isEmpty()) return;
    // Decoding may throw, so it comes before the bytes, the size and the repaint.
    FImage = ReadIconImage(Value);
    FData = Value;
    setFixedSize(FImage.size());
    update();
}

void TXPIcon::paintEvent(QPaintEvent* /*Event*/) {
    QPainter canvas(this);
    if (!FImage.isNull()) canvas.drawImage(0, 0, FImage);
    if (Designing) {
        canvas.setPen(QPen(Qt::black, 1, Qt::DashLine));
        // A one-pixel pen draws past the rectangle's right and bottom edges, so both move in by
        // one.
        canvas.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
