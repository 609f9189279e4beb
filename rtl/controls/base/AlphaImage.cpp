/*
 * Reads and writes compressed images with alpha, finds them by name in the resource modules and
 * edits them in memory. Loading runs from the resource bytes through ZDecompress to LoadAlphaData,
 * which checks the header and premultiplies; saving goes the opposite way. In TAlphaBitmap,
 * FHasAlpha tells the two kinds of pixels apart: premultiplied ones, or straight ones whose
 * transparency comes from a key colour. Changes to the picture end in Changed, which notifies the
 * owner unless ChangeLocked is set.
 */
#include "rtl/controls/base/AlphaImage.h"

#include <map>

#include <QFile>
#include <QPainter>
#include <QtEndian>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/util/RT_Colors.h"

namespace {

constexpr int kHeaderSize = 40;
// With both sides at this limit the pixels take 4294705156 bytes, which together with the header
// still fits the stream's unsigned 32-bit count.
constexpr int kMaxSide = 32767;

// Does no bounds check: the caller makes sure that four bytes follow at. The position need not be
// aligned.
int32_t ReadInt(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<int32_t>(data.constData() + at);
}

// Rounding up undoes the truncation made on loading. For c = 50 and a = 100 it gives 128, and 100
// * 128 / 255 is 50 again, while 127 would come back as 49.
uint8_t Unpremultiply(uint8_t c, uint8_t a) {
    // The smallest straight value that premultiplies back to c, so a reload is exact.
    return a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (c * 255 + a - 1) / a));
}

} // namespace

// Outside any namespace, as the resource initialiser must be.
static void InitControlResources() {
    Q_INIT_RESOURCE(rtl_controls);
}

void EnsureControlResources() {
    // The library is static: its resources register on first use, not at load.
    static const bool registered = (InitControlResources(), true);
    (void)registered;
}

QByteArray ReadControlResource(const QString& Name) {
    // The first resource module that holds the name: the library's own, then the modules'.
    const QString folder = FindResourceModule(Name);
    QFile file(folder + Name);
    // The empty folder is tested first; otherwise the bare name would be opened as a file relative
    // to the current directory.
    if (folder.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(Name));
    return file.readAll();
}

// A std::map never moves its entries, so references handed out earlier stay valid as more images
// are added. If loading throws, nothing is stored and the next call tries again.
const TAlphaImage& SharedAlphaImage(const QString& Name) {
    static std::map<QString, TAlphaImage> images;
    auto it = images.find(Name);
    if (it == images.end()) it = images.emplace(Name, TAlphaImage(Name)).first;
    return it->second;
}

// The checks run in an order where each one covers the reads after it. A 2 x 2 image has 16 pixel
// bytes, a block of 56 with the header, and 60 bytes in all.
QImage LoadAlphaData(const QByteArray& Data) {
    if (Data.size() < 4) throw EStreamError(QStringLiteral("Alpha image data hold no byte count"));
    const uint32_t n = qFromLittleEndian<uint32_t>(Data.constData());
    // The count must match exactly, so surplus bytes at the end are refused as well as missing
    // ones.
    if (n != static_cast<uint32_t>(Data.size() - 4))
        throw EStreamError(
            QStringLiteral("Alpha image data say %1 bytes but hold %2").arg(n).arg(Data.size() - 4));
    const QByteArray block = Data.mid(4);
    if (block.size() < kHeaderSize) throw EStreamError(QStringLiteral("Alpha image header is cut short"));
    const int32_t biSize = ReadInt(block, 0), width = ReadInt(block, 4), height = ReadInt(block, 8);
    const uint16_t planes = qFromLittleEndian<uint16_t>(block.constData() + 12);
    const uint16_t bits = qFromLittleEndian<uint16_t>(block.constData() + 14);
    const int32_t compression = ReadInt(block, 16);
    if (biSize < kHeaderSize || biSize > block.size())
        throw EStreamError(QStringLiteral("Alpha image header size %1 is not valid").arg(biSize));
    if (planes != 1 || bits != 32 || compression != 0)
        throw EStreamError(
            QStringLiteral("Alpha image is not a 32-bit uncompressed bitmap (%1 bits)").arg(bits));
    // A negative height, which marks a top-down bitmap, is refused, because the copy below takes
    // the rows as bottom-up.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        throw EStreamError(QStringLiteral("Alpha image size %1 x %2 is not valid").arg(width).arg(height));
    // The product is made in qsizetype because it can exceed the range of int.
    const qsizetype pixelBytes = qsizetype(width) * 4 * height;
    if (block.size() - biSize < pixelBytes)
        throw EStreamError(QStringLiteral("Alpha image of %1 x %2 lacks pixels").arg(width).arg(height));
    if (width == 0 || height == 0) return QImage();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Pixels begin after the header's own stated size, which may be more than 40.
    const auto* src = reinterpret_cast<const uint8_t*>(block.constData() + biSize);
    for (int row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(height - 1 - row));
        for (int x = 0; x < width; ++x, src += 4) {
            const uint8_t a = src[3];
            // The file order is B, G, R, A. The division truncates: alpha 128 and red 200 give
            // 100. Unpremultiply counts on exactly this rounding.
            line[x] = qRgba(a * src[2] / 255, a * src[1] / 255, a * src[0] / 255, a);
        }
    }
    return image;
}

// Image must have 32-bit pixels, since its rows are read as QRgb.
QByteArray SaveAlphaData(const QImage& Image, bool Premultiplied) {
    const int w = Image.width(), h = Image.height();
    const uint32_t pixelBytes = uint32_t(w) * 4 * uint32_t(h);
    // The zero fill also sets the header fields not written below, among them the compression,
    // which LoadAlphaData requires to be 0.
    QByteArray out(4 + kHeaderSize + qsizetype(pixelBytes), '\0');
    char* p = out.data();
    // The count leaves out its own four bytes.
    qToLittleEndian<uint32_t>(kHeaderSize + pixelBytes, p);
    qToLittleEndian<int32_t>(kHeaderSize, p + 4);
    qToLittleEndian<int32_t>(w, p + 8);
    qToLittleEndian<int32_t>(h, p + 12);
    qToLittleEndian<uint16_t>(1, p + 16);
    qToLittleEndian<uint16_t>(32, p + 18);
    qToLittleEndian<uint32_t>(pixelBytes, p + 24);
    auto* dst = reinterpret_cast<uint8_t*>(p + 4 + kHeaderSize);
    for (int row = 0; row < h; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(Image.constScanLine(h - 1 - row));
        for (int x = 0; x < w; ++x, dst += 4) {
            const QRgb px = line[x];
            const uint8_t a = static_cast<uint8_t>(qAlpha(px));
            auto straight = [&](int c) {
                return Premultiplied ? Unpremultiply(static_cast<uint8_t>(c), a) : uint8_t(c);
            };
            dst[0] = straight(qBlue(px));
            dst[1] = straight(qGreen(px));
            dst[2] = straight(qRed(px));
            dst[3] = a;
        }
    }
    return out;
}

void ReplaceAlphaImageColor(QImage& Image, TColor OldColor, TColor NewColor) {
    // The mask clears the top byte, because RGB() below builds values without one and the
    // comparison covers the whole number.
    const TColor from = ColorToRGB(OldColor) & 0xFFFFFF, to = ColorToRGB(NewColor);
    for (int y = 0; y < Image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(Image.scanLine(y));
        for (int x = 0; x < Image.width(); ++x) {
            if (RGB(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == from)
                line[x] = qRgba(GetRValue(to), GetGValue(to), GetBValue(to), qAlpha(line[x]));
        }
    }
}

void TAlphaImage::LoadFromResource(const QString& Name) {
    // A missing resource throws here, before the name or the image has changed.
    const QByteArray data = ReadControlResource(Name);
    FName = Name;
    LoadFromStream(data);
}

void TAlphaImage::LoadFromStream(const QByteArray& Stream) {
    FImage = LoadAlphaData(ZDecompress(Stream));
}

// Replaces the pixels without notifying; the callers do that once their other fields are set.
// FDisabled is cleared because the new pixels have not been greyed.
void TAlphaBitmap::NewImage(QImage Image, bool HasAlpha) {
    FImage = std::move(Image);
    FHasAlpha = HasAlpha;
    FDisabled = false;
}

void TAlphaBitmap::Changed() {
    // A change made while locked is not remembered, so whoever locks must notify afterwards if
    // that matters.
    if (!ChangeLocked && OnChange) OnChange();
}

void TAlphaBitmap::AssignNone() {
    NewImage(QImage(), true);
    Changed();
}

// The target keeps its own OnChange and ChangeLocked; only the picture and its flags are taken
// over.
void TAlphaBitmap::Assign(const TAlphaBitmap& Source) {
    FImage = Source.FImage;
    FHasAlpha = Source.FHasAlpha;
    FTransparent = Source.FTransparent;
    FDisabled = Source.FDisabled;
    Changed();
}

void TAlphaBitmap::AssignBitmap(const QImage& Bitmap) {
    // Gives UpdateTransparency straight 32-bit pixels to work on. It then sets the alpha of each
    // one, so any alpha in Bitmap is lost.
    NewImage(Bitmap.convertToFormat(QImage::Format_ARGB32), false);
    FTransparent = false;
    SetTransparent(true);
    Changed();
}

void TAlphaBitmap::SetTransparent(bool Value) {
    FTransparent = Value;
    UpdateTransparency();
}

// Only the alpha byte changes and the colour stays beneath: with a white key, FFFFFFFF becomes
// 00FFFFFF, and turning transparency off makes it FFFFFFFF again. Bitmaps with real alpha are left
// alone.
void TAlphaBitmap::UpdateTransparency() {
    if (FHasAlpha || GetEmpty()) return;
    const QRgb key = FImage.pixel(0, FImage.height() - 1) & 0xFFFFFF;
    for (int y = 0; y < FImage.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(FImage.scanLine(y));
        for (int x = 0; x < FImage.width(); ++x) {
            const QRgb rgb = line[x] & 0xFFFFFF;
            line[x] = rgb | ((FTransparent && rgb == key) ? 0u : 0xFF000000u);
        }
    }
}

// False only clears the flag; the pixels stay as GrayOut left them.
void TAlphaBitmap::SetDisabled(bool Value) {
    FDisabled = Value;
    if (Value) GrayOut();
}

void TAlphaBitmap::GrayOut() {
    for (int y = 0; y < FImage.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(FImage.scanLine(y));
        for (int x = 0; x < FImage.width(); ++x) {
            const int a = qAlpha(line[x]);
            // Clear pixels are skipped: a premultiplied one must keep zero channels, and a keyed
            // one keeps the key colour that DrawableImage looks for.
            if (a == 0) continue;
            const int l = ColorLuminance(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
            // Halves the distance to white: luminance 0 becomes 128 and 255 stays 255, so the
            // picture looks washed out but keeps its shading.
            const int grey = GetRValue(HSLToColor(0, 0, static_cast<uint8_t>(255 - (255 - l) / 2)));
            line[x] = qRgba(grey, grey, grey, a);
        }
    }
    Changed();
}

void TAlphaBitmap::Resize(int Width, int Height) {
    if (Width <= 0 || Height <= 0) {
        NewImage(QImage(), FHasAlpha);
        Changed();
        return;
    }
    // The old format is kept because the rows below are copied as raw pixels without conversion.
    QImage grown(Width, Height, FImage.isNull() ? QImage::Format_ARGB32_Premultiplied : FImage.format());
    grown.fill(0xFF000000u);
    const int oldH = FImage.height();
    for (int row = 0; row < std::min(oldH, Height); ++row) {
        const auto* src = reinterpret_cast<const QRgb*>(FImage.constScanLine(oldH - 1 - row));
        auto* dst = reinterpret_cast<QRgb*>(grown.scanLine(Height - 1 - row));
        std::copy(src, src + std::min(FImage.width(), Width), dst);
    }
    const bool hasAlpha = FHasAlpha;
    NewImage(std::move(grown), hasAlpha);
    Changed();
}

void TAlphaBitmap::SetWidth(int Value) {
    Resize(Value, GetEmpty() ? 0 : Height());
}

void TAlphaBitmap::SetHeight(int Value) {
    Resize(GetEmpty() ? 0 : Width(), Value);
}

// The image must not be empty, because the key is read from its last row; DrawPart checks this
// beforehand.
QImage TAlphaBitmap::DrawableImage() const {
    if (FHasAlpha) return FImage;
    // Drawn with the bottom-left pixel's colour as the transparent one.
    QImage keyed = FImage;
    const QRgb key = FImage.pixel(0, FImage.height() - 1) & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
        // The first scanLine call detaches the copy, so FImage itself keeps its pixels.
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            line[x] = (line[x] & 0xFFFFFF) == key ? 0u : (line[x] | 0xFF000000u);
    }
    return keyed;
}

// Draw and DrawAt both end here. The source is stretched when the two rectangles differ in size,
// and the save and restore keep the smoothing hint from staying on the caller's painter.
void TAlphaBitmap::DrawPart(QPainter& Canvas, const TRect& SourceRect, const TRect& DestRect) const {
    if (GetEmpty()) return;
    Canvas.save();
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    Canvas.drawImage(QRect(DestRect.Left, DestRect.Top, DestRect.Width(), DestRect.Height()), DrawableImage(),
                     QRect(SourceRect.Left, SourceRect.Top, SourceRect.Width(), SourceRect.Height()));
    Canvas.restore();
}

void TAlphaBitmap::Draw(QPainter& Canvas, const TRect& Rect) const {
    // The parameter Rect hides the function of that name, hence the leading colons.
    DrawPart(Canvas, ::Rect(0, 0, Width(), Height()), Rect);
}

void TAlphaBitmap::DrawAt(QPainter& Canvas, int X, int Y) const {
    DrawPart(Canvas, Rect(0, 0, Width(), Height()), Rect(X, Y, X + Width(), Y + Height()));
}

void TAlphaBitmap::LoadFromStream(const QByteArray& Stream) {
    if (Stream.size() >= 2 && uint8_t(Stream[0]) == 0x78 && uint8_t(Stream[1]) == 0xDA) {
        ReadAlphaStream(Stream);
        return;
    }
    // Data without the bitmap mark at the start is taken to carry a 4-byte size first, so the mark
    // must then stand at offset 4.
    const QByteArray file = Stream.startsWith("BM") ? Stream : Stream.mid(4);
    QImage bitmap;
    if (!file.startsWith("BM") || !bitmap.loadFromData(file, "BMP"))
        throw EStreamError(QStringLiteral("The stream holds neither an alpha image nor a bitmap"));
    AssignBitmap(bitmap);
}

void TAlphaBitmap::ReadAlphaStream(const QByteArray& Stream) {
    // A damaged stream throws before NewImage runs, so the old picture stays and no change is
    // reported.
    NewImage(LoadAlphaData(ZDecompress(Stream)), true);
    Changed();
}

QByteArray TAlphaBitmap::SaveToStream() const {
    // FHasAlpha doubles as the premultiplied flag: keyed bitmaps hold straight colours, which are
    // written unchanged.
    return ZCompress(SaveAlphaData(FImage, FHasAlpha));
}

void TAlphaBitmap::LoadFromClipboardFormat() const {
    throw EInvalidGraphicOperation(QStringLiteral("Clipboard does not support alpha images"));
}

void TAlphaBitmap::SaveToClipboardFormat() const {
    throw EInvalidGraphicOperation(QStringLiteral("Clipboard does not support alpha images"));
}
