/*
 * Computes with colours, converts them to and from text, and packs bitmaps and image lists into
 * zlib streams. Both WriteData methods build a plain byte layout and pass it to ZCompress; both
 * ReadData methods inflate with ZDecompress, check the layout and replace their content only after
 * the last check. The colour routines work on resolved colours, whereas the name lookups compare
 * the value exactly as given. Two constant tables serve the names in both directions, and the
 * second also supplies the standard colours.
 */
#include "rtl/controls/base/XPImages.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QtEndian>
#include <zlib.h>

#include "rtl/util/RT_Colors.h"

QByteArray ZCompress(const QByteArray& Data) {
    // Size goes in as the capacity, for which compressBound gives the worst case, and comes back
    // as the length really written, to which the buffer is then cut.
    uLongf size = compressBound(static_cast<uLong>(Data.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    const int rc =
        compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(Data.constData()), static_cast<uLong>(Data.size()), 9);
    if (rc != Z_OK) throw EZCompressionError(QStringLiteral("Compression failed (zlib error %1)").arg(rc));
    out.resize(static_cast<qsizetype>(size));
    return out;
}

QByteArray ZDecompress(const QByteArray& Stream) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw EZCompressionError(QStringLiteral("Decompression cannot start"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Stream.constData()));
    z.avail_in = static_cast<uInt>(Stream.size());
    QByteArray out;
    char chunk[16384];
    int rc = Z_OK;
    // The stream does not tell its inflated size, so output is gathered in 16 KB pieces. The loop
    // runs while inflate reports progress and ends at the stream's end or at an error.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    // What remains of the input and zlib's message are taken before inflateEnd, which must run
    // before any throw so that its memory is released.
    const uInt left = z.avail_in;
    const QString reason = z.msg != nullptr ? QString::fromLatin1(z.msg) : QString();
    inflateEnd(&z);
    // Input that simply stops, empty input included, ends without a zlib message; damaged data
    // bring one, and that decides which text is raised.
    if (rc != Z_STREAM_END) {
        throw EZCompressionError(reason.isEmpty()
                                     ? QStringLiteral("Compressed data end before the stream does")
                                     : QStringLiteral("Compressed data are damaged: %1").arg(reason));
    }
    if (left != 0)
        throw EZCompressionError(QStringLiteral("%1 bytes follow the compressed stream").arg(left));
    return out;
}

namespace {

// Rounds halves away from zero before clamping, so 127.5 becomes 128 and 255.6 becomes 255 instead
// of wrapping to 0.
uint8_t Clamp255(double v) {
    return static_cast<uint8_t>(std::clamp<long>(std::lround(v), 0, 255));
}

TColor WithTop(TColor resolved, uint8_t r, uint8_t g, uint8_t b) {
    return (resolved & 0xFF000000u) | RGB(r, g, b);
}

// One channel of a hue, x being the hue as a fraction of the circle. Callers shift it by a third
// either way, so one wrap is enough. The channel climbs from m1 to m2 in the first sixth, stays
// there up to one half, falls back until two thirds and then rests at m1.
double HueToRGB(double m1, double m2, double x) {
    if (x < 0) x += 1;
    if (x > 1) x -= 1;
    if (6 * x < 1) return m1 + (m2 - m1) * 6 * x;
    if (2 * x < 1) return m2;
    if (3 * x < 2) return m1 + (m2 - m1) * (2.0 / 3 - x) * 6;
    return m1;
}

struct TNamedColor {
    const char* Name;
    TColor Value;
};

// Searched before kConstants. Values hold blue in the high byte and red in the low one, as TColor
// does.
constexpr TNamedColor kSoftColors[] = {
    {"clMSMoneyPink", 0xAFB2D0},   {"clMSMoneyGreen", 0xB3C7AE}, {"clMSMoneyApricot", 0xC2F0FF},
    {"clMSMoneyViolet", 0xC8AFA4}, {"clMSMoneyTeal", 0xCBC9A3},  {"clMSMoneyBlue", 0xD6CABC},
    {"clMSMoneyCyan", 0xDAC6A3},   {"clMSMoneySand", 0xDAECF0},
};

// StandardColors returns entries in this order and tells the last two apart by their values above
// 0xFFFFFF, so a new entry up to that value would join its result.
constexpr TNamedColor kConstants[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x000080},    {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},   {"clPurple", 0x800080},    {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},       {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF},   {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000},
};

} // namespace

void ColorToHSL(TColor Color, uint8_t& H, uint8_t& S, uint8_t& L) {
    const TColor c = ColorToRGB(Color);
    const double r = GetRValue(c) / 255.0, g = GetGValue(c) / 255.0, b = GetBValue(c) / 255.0;
    const double M = std::max({r, g, b}), m = std::min({r, g, b});
    // A grey has no hue, and the formulas below would divide by M - m = 0. H is not written, so
    // the caller must have set it.
    if (M == m) {
        S = 0;
        L = Clamp255(255 * m);
        return;
    }
    const double l = (M + m) / 2;
    const double s = l < 0.5 ? (M - m) / (M + m) : (M - m) / (2 - M - m);
    double h;
    if (r == M)
        h = (g - b) / (M - m);
    else if (g != M)
        h = 4 + (r - g) / (M - m);
    else
        h = 2 + (b - r) / (M - m);
    // Until here h counts sixths of the circle: around 0 for red, 2 for green, 4 for blue. Pure
    // blue gives 4 / 6, stored as 170. Reds leaning to blue come out negative and are moved up a
    // full turn.
    h /= 6;
    if (h < 0) h += 1;
    H = Clamp255(255 * h);
    S = Clamp255(255 * s);
    L = Clamp255(255 * l);
}

TColor HSLToColor(uint8_t H, uint8_t S, uint8_t L) {
    const double s = S / 255.0;
    if (s == 0) return TColor(L) * 0x010101u;
    const double l = L / 255.0;
    // M2 is the highest and m1 the lowest channel value, with l midway between them. The byte
    // scale makes the round trip inexact: pure blue is stored as 170, 255, 128 and comes back as
    // red 1, green 1, blue 255.
    const double m2 = l >= 0.5 ? s + l - s * l : l * (s + 1);
    const double m1 = 2 * l - m2;
    const double h = H / 255.0;
    return RGB(Clamp255(255 * HueToRGB(m1, m2, h + 1.0 / 3)), Clamp255(255 * HueToRGB(m1, m2, h)),
               Clamp255(255 * HueToRGB(m1, m2, h - 1.0 / 3)));
}

TColor LightenColor(TColor Color, uint8_t Amount) {
    const TColor c = ColorToRGB(Color);
    // Comparing with 255 - Amount before adding keeps the sum within a byte: with Amount 100, 200
    // becomes 255 and 100 becomes 200.
    auto up = [Amount](uint8_t v) { return v >= 255 - Amount ? uint8_t(255) : uint8_t(v + Amount); };
    return WithTop(c, up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}

TColor DarkenColor(TColor Color, uint8_t Amount) {
    const TColor c = ColorToRGB(Color);
    auto down = [Amount](uint8_t v) { return v <= Amount ? uint8_t(0) : uint8_t(v - Amount); };
    return WithTop(c, down(GetRValue(c)), down(GetGValue(c)), down(GetBValue(c)));
}

TColor ScaleColorBrightness(TColor Color, double Factor) {
    const TColor c = ColorToRGB(Color);
    // The offset of one lets black brighten too: with Factor 3 a channel of 0 becomes 2, where
    // ScaleColorChannels would leave it at 0. Factor 1 changes nothing.
    auto f = [Factor](uint8_t v) { return Clamp255((v + 1) * Factor - 1); };
    return WithTop(c, f(GetRValue(c)), f(GetGValue(c)), f(GetBValue(c)));
}

TColor ScaleColorChannels(TColor Color, double RFactor, double GFactor, double BFactor) {
    const TColor c = ColorToRGB(Color);
    return WithTop(c, Clamp255(GetRValue(c) * RFactor), Clamp255(GetGValue(c) * GFactor),
                   Clamp255(GetBValue(c) * BFactor));
}

TColor BlendColors(TColor Color1, TColor Color2, double Ratio) {
    const TColor a = ColorToRGB(Color1), b = ColorToRGB(Color2);
    TColor out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int c1 = (a >> shift) & 0xFF, c2 = (b >> shift) & 0xFF;
        // A Ratio within 0..1 stays between the two bytes. Beyond that the result is masked, not
        // clamped: 200 towards 250 at Ratio 2 is 300, kept as 44.
        out |= (TColor(c1 + std::lround(Ratio * (c2 - c1))) & 0xFF) << shift;
    }
    return out;
}

TColor ColorToGray(TColor Color) {
    const TColor c = ColorToRGB(Color);
    // The weights 77, 151 and 28 add up to 256, so white stays 255 after the shift.
    return TColor(ColorLuminance(GetRValue(c), GetGValue(c), GetBValue(c))) * 0x010101u;
}

// The colour is not resolved first, so a system colour is written as its own hexadecimal value and
// reads back as the same system colour.
QString XPColorToString(TColor Color) {
    for (const auto& n : kSoftColors)
        if (n.Value == Color) return QString::fromLatin1(n.Name);
    for (const auto& n : kConstants)
        if (n.Value == Color) return QString::fromLatin1(n.Name);
    return QStringLiteral("$%1").arg(Color, 8, 16, QLatin1Char('0')).toUpper();
}

TColor XPStringToColor(const QString& Name) {
    for (const auto& n : kSoftColors)
        if (Name.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) return n.Value;
    for (const auto& n : kConstants)
        if (Name.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0) return n.Value;
    // Stays false for an empty text, which is therefore refused. Decimals are read as signed
    // 64-bit numbers and cut to the colour's width, so -16777211 gives $FF000005.
    bool ok = false;
    const QString t = Name.trimmed();
    TColor value = 0;
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toUInt(&ok, 16);
    else if (!t.isEmpty())
        value = static_cast<TColor>(t.toLongLong(&ok, 10));
    if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid colour").arg(Name));
    return value;
}

std::vector<TColor> StandardColors() {
    std::vector<TColor> colors;
    for (const auto& n : kConstants)
        if (n.Value <= 0xFFFFFF) colors.push_back(n.Value); // not clNone, clDefault
    return colors;
}

QString ColorToDisplayName(TColor Color) {
    QString s = XPColorToString(Color);
    if (s.startsWith(QLatin1String("cl"), Qt::CaseInsensitive)) s.remove(0, 2);
    return s;
}

QByteArray TCompressedBitmap::WriteData() const {
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // A null image writes no file at all; the data are then just a count of zero, which ReadData
    // turns back into a null image.
    if (!Image.isNull() && !Image.save(&buffer, "BMP"))
        throw EStreamError(QStringLiteral("The bitmap cannot be written"));
    QByteArray data(4, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(bmp.size()), data.data());
    return ZCompress(data + bmp);
}

void TCompressedBitmap::ReadData(const QByteArray& Stream) {
    const QByteArray data = ZDecompress(Stream);
    if (data.size() < 4) throw EZCompressionError(QStringLiteral("Compressed bitmap holds no size"));
    // The count excludes its own four bytes and must match the rest exactly, so neither missing
    // nor extra bytes pass.
    const quint32 size = qFromLittleEndian<quint32>(data.constData());
    if (size != static_cast<quint32>(data.size() - 4))
        throw EZCompressionError(
            QStringLiteral("Compressed bitmap says %1 bytes but holds %2").arg(size).arg(data.size() - 4));
    if (size == 0) {
        Image = QImage();
        return;
    }
    if (!data.mid(4, 2).startsWith("BM"))
        throw EZCompressionError(QStringLiteral("Compressed bitmap holds no bitmap file"));
    // Loaded into a local image first, so a file that fails to load leaves the member untouched.
    QImage image;
    if (!image.loadFromData(data.mid(4), "BMP"))
        throw EZCompressionError(QStringLiteral("Compressed bitmap holds a damaged bitmap file"));
    Image = image;
}

QByteArray TXPImageList::WriteData() const {
    QByteArray data("IL");
    auto put = [&data](uint32_t v) {
        char bytes[4];
        qToLittleEndian<quint32>(v, bytes);
        data.append(bytes, 4);
    };
    // The layout version, the only one ReadData accepts. With the two letters and four integers
    // the header takes 2 + 4 x 4 = 18 bytes, the offset where ReadData expects the first pixel.
    put(1);
    put(uint32_t(Width()));
    put(uint32_t(Height()));
    put(uint32_t(Count()));
    for (int i = 0; i < Count(); ++i) {
        // Each picture is brought to the list's size and to 32 bits, so it fills exactly Width x
        // Height x 4 bytes; ReadData relies on that when it checks the total length.
        const QImage image = Image(i).convertToFormat(QImage::Format_ARGB32).scaled(Width(), Height());
        for (int y = 0; y < Height(); ++y)
            data.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(Width()) * 4);
    }
    return ZCompress(data);
}

void TXPImageList::ReadData(const QByteArray& Stream) {
    const QByteArray data = ZDecompress(Stream);
    const auto fail = [] {
        return EStreamError(QStringLiteral("Failed to read ImageList data from stream"));
    };
    // The length is checked first because the reads below reach up to byte 17.
    if (data.size() < 18 || !data.startsWith("IL")) throw fail();
    const auto get = [&data](int at) { return qFromLittleEndian<quint32>(data.constData() + at); };
    const uint32_t version = get(2), width = get(6), height = get(10), count = get(14);
    // These limits also keep the size arithmetic in range: at most 4096 x 4096 x 4 bytes an image,
    // times 65536 images, is 2 to the 42nd, well within 64 bits.
    if (version != 1 || width == 0 || height == 0 || width > 4096 || height > 4096 || count > 65536)
        throw fail();
    const qsizetype each = qsizetype(width) * height * 4;
    if (data.size() != 18 + each * qsizetype(count)) throw fail();
    // The list's size comes from the form before its data; images of another size do not fit.
    if (int32_t(width) != Width() || int32_t(height) != Height()) throw fail();
    std::vector<QImage> images;
    for (uint32_t i = 0; i < count; ++i) {
        QImage image(int(width), int(height), QImage::Format_ARGB32);
        const char* src = data.constData() + 18 + each * qsizetype(i);
        for (uint32_t y = 0; y < height; ++y)
            memcpy(image.scanLine(int(y)), src + qsizetype(y) * width * 4, width * 4);
        images.push_back(image);
    }
    // The old images go only now, when all the new ones have been built, so a refused stream never
    // leaves a half-filled list.
    Clear();
    for (const QImage& image : images)
        Add(image);
}
