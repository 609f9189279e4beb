/*
 * Swaps exact colours in images and pixmaps, lets an IStream serve as a TStream, and packs or
 * unpacks memory streams with zlib. The scheme calls build a list of old and new colours from the
 * application's palette and run it through RecolourImage or ReplaceBitmapColor; pixmaps make a
 * round trip through a QImage. The palette is read at each call, so a bitmap coloured earlier does
 * not follow a later change of scheme. The stream adapter raises EStreamError for a refused size
 * or a lost position but reports short transfers by their count, while the compression calls turn
 * exceptions into false.
 */
#include "rtl/util/Rt_Util.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <zlib.h>

namespace {

TColor SchemeColor(QPalette::ColorRole role) {
    return QColorToColor(QApplication::palette().color(role));
}

struct TColorPair {
    TColor Old;
    TColor New;
};

// The replacements of toolbar bitmaps, in the order they are applied.
std::vector<TColorPair> ButtonFacePairs() {
    const TColor face = SchemeColor(QPalette::Button);
    // The order counts, as each pair works on what the pairs before it left. The old values read
    // the same with red and blue swapped, so they do not depend on the byte order of TColor.
    return {{0xFF00FF, face},
            {0xBFBFBF, face},
            {0xC0C0C0, face},
            {0x808080, SchemeColor(QPalette::Dark)},
            {0xFFFFFF, SchemeColor(QPalette::Light)}};
}

// The replacements of tree bitmaps; the magenta background becomes the tree's own.
std::vector<TColorPair> TreePairs() {
    const TColor face = SchemeColor(QPalette::Button);
    // Magenta comes last, so the window colour put in its place is not matched by the greys above:
    // a window colour of 0xC0C0C0 stays and does not become the button face.
    return {{0xBFBFBF, face},
            {0xC0C0C0, face},
            {0x808080, SchemeColor(QPalette::Dark)},
            {0xFF00FF, SchemeColor(QPalette::Base)}};
}

// qRgb sets the alpha byte to 255; the mask clears it, so the result can be compared with a masked
// pixel and joined to another pixel's own alpha by a plain OR.
QRgb RgbOf(TColor c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & RGB_MASK;
}

// Answers whether any pixel changed.
bool RecolourImage(QImage& image, TColor oldColor, TColor newColor) {
    if (image.isNull()) return false;
    const QRgb oldRgb = RgbOf(oldColor);
    const QRgb newRgb = RgbOf(newColor);
    // With a colour table the pixels hold indexes, so changing the table recolours them. The loop
    // goes on after a match because several entries may hold the same colour. The answer is true
    // even if no pixel uses the entry.
    if (image.colorCount() > 0) {
        bool changed = false;
        for (int i = 0; i < image.colorCount(); ++i) {
            const QRgb entry = image.color(i);
            if ((entry & RGB_MASK) == oldRgb) {
                image.setColor(i, (entry & ~RGB_MASK) | newRgb);
                changed = true;
            }
        }
        return changed;
    }
    // Pixels can be read as QRgb in these two formats; an image in another format is worked on as
    // an ARGB32 copy and converted back at the end.
    const bool direct = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
    QImage work = direct ? image : image.convertToFormat(QImage::Format_ARGB32);
    const auto matches = [&](QRgb pixel) { return (pixel & RGB_MASK) == oldRgb; };
    // This pass only reads. constScanLine does not detach shared pixels, so an image without the
    // colour keeps its data and is spared the conversion back.
    bool found = false;
    for (int y = 0; y < work.height() && !found; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(work.constScanLine(y));
        found = std::any_of(line, line + work.width(), matches);
    }
    if (!found) return false;
    for (int y = 0; y < work.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x)
            if (matches(line[x])) line[x] = (line[x] & ~RGB_MASK) | newRgb;
    }
    image = direct ? work : work.convertToFormat(image.format());
    return true;
}

void RecolourImage(QImage& image, const std::vector<TColorPair>& pairs) {
    for (const TColorPair& pair : pairs)
        RecolourImage(image, pair.Old, pair.New);
}

void RecolourPixmap(QPixmap& pixmap, const std::vector<TColorPair>& pairs) {
    if (pixmap.isNull()) return;
    QImage image = pixmap.toImage();
    bool changed = false;
    // The call stands left of the ||, so the remaining pairs still run once one of them has
    // changed something.
    for (const TColorPair& pair : pairs)
        changed = RecolourImage(image, pair.Old, pair.New) || changed;
    if (changed) pixmap = QPixmap::fromImage(image);
}

} // namespace

void ChangeBitmapColor(QImage& BitmapToChange, TColor OldColor, TColor NewColor) {
    RecolourImage(BitmapToChange, OldColor, NewColor);
}

void ChangeBitmapColor(QPixmap& BitmapToChange, TColor OldColor, TColor NewColor) {
    RecolourPixmap(BitmapToChange, {{OldColor, NewColor}});
}

void ChangeBitmapToButtonFace(QImage& BitMap) {
    RecolourImage(BitMap, ButtonFacePairs());
}
void ChangeBitmapToButtonFace(QPixmap& BitMap) {
    RecolourPixmap(BitMap, ButtonFacePairs());
}
void ChangeTreeBitmapToCurrentSetting(QImage& BitMap) {
    RecolourImage(BitMap, TreePairs());
}
void ChangeTreeBitmapToCurrentSetting(QPixmap& BitMap) {
    RecolourPixmap(BitMap, TreePairs());
}

void ReplaceBitmapColor(QImage& BitMap, TColor OldColor, TColor NewColor) {
    const QRgb oldRgb = RgbOf(OldColor);
    for (int i = 0; i < BitMap.colorCount(); ++i) {
        const QRgb entry = BitMap.color(i);
        if ((entry & RGB_MASK) == oldRgb) {
            BitMap.setColor(i, (entry & ~RGB_MASK) | RgbOf(NewColor));
            // With two entries of the old colour the second keeps it, unlike in RecolourImage,
            // which changes both.
            return;
        }
    }
}

void UpdateBitmapWithSchemeColors(QImage& BitMap) {
    for (const TColorPair& pair : ButtonFacePairs())
        ReplaceBitmapColor(BitMap, pair.Old, pair.New);
}

void UpdateTreeBitmapWithSchemeColors(QImage& BitMap) {
    for (const TColorPair& pair : TreePairs())
        ReplaceBitmapColor(BitMap, pair.Old, pair.New);
}

TIStreamAdapter::TIStreamAdapter(IStream* S)
    : FStream(S) {
    // Refusing null here lets the other methods use FStream without a check.
    if (!S) throw EStreamError(QStringLiteral("TIStreamAdapter needs a stream"));
}

void TIStreamAdapter::SetSize(int64_t NewSize) {
    // The sign is tested before the cast, which would turn -1 into an enormous unsigned size.
    if (NewSize < 0 || Failed(FStream->SetSize(static_cast<uint64_t>(NewSize))))
        throw EStreamError(QStringLiteral("Error setting stream size"));
}

namespace {
// The system stream moves at most 32 bits of count per call.
constexpr int64_t cMaxTransfer = 0x40000000;
} // namespace

int64_t TIStreamAdapter::Read(void* Buffer, int64_t Count) {
    int64_t total = 0;
    char* at = static_cast<char*>(Buffer);
    while (Count > 0) {
        // A Count of 0x50000000 goes in two calls, 0x40000000 and then 0x10000000.
        const uint32_t asked = static_cast<uint32_t>(std::min(Count, cMaxTransfer));
        // The count, not the result code, decides what happens next: fewer bytes than asked end
        // the loop, and a count above asked is cut down to it.
        uint32_t got = 0;
        FStream->Read(at + total, asked, &got);
        total += std::min(got, asked);
        if (got < asked) break;
        Count -= asked;
    }
    return total;
}

// Works piece by piece like Read. A stream that takes less than asked ends the loop without an
// exception, so the caller has to compare the result with Count.
int64_t TIStreamAdapter::Write(const void* Buffer, int64_t Count) {
    int64_t total = 0;
    const char* at = static_cast<const char*>(Buffer);
    while (Count > 0) {
        const uint32_t asked = static_cast<uint32_t>(std::min(Count, cMaxTransfer));
        uint32_t written = 0;
        FStream->Write(at + total, asked, &written);
        total += std::min(written, asked);
        if (written < asked) break;
        Count -= asked;
    }
    return total;
}

int64_t TIStreamAdapter::Seek(int64_t Offset, TSeekOrigin Origin) {
    uint32_t origin = 0;
    switch (Origin) {
    case soBeginning:
        origin = STREAM_SEEK_SET;
        break;
    case soCurrent:
        origin = STREAM_SEEK_CUR;
        break;
    case soEnd:
        origin = STREAM_SEEK_END;
        break;
    default:
        throw EStreamError(QStringLiteral("Unknown seek origin"));
    }
    uint64_t position = 0;
    // The second seek moves nothing and only asks for the position. If a seek to 100 is refused at
    // position 40, the answer is 40, so a caller that must know compares the result with its
    // target.
    if (Failed(FStream->Seek(Offset, origin, &position)) &&
        Failed(FStream->Seek(0, STREAM_SEEK_CUR, &position)))
        throw EStreamError(QStringLiteral("Stream seek error: the stream reports no position"));
    return static_cast<int64_t>(position);
}

std::unique_ptr<TIStreamAdapter> CreateStream(IStream* S) {
    return std::make_unique<TIStreamAdapter>(S);
}

namespace {

void ReplaceContent(TMemoryStream& stream, const QByteArray& bytes) {
    // The stream is emptied before bytes is read, so bytes must be a buffer of its own and not the
    // stream's content.
    stream.Clear();
    stream.WriteBuffer(bytes.constData(), bytes.size());
    stream.SetPosition(0);
}

QByteArray Inflate(const QByteArray& input, int32_t estimatedSize) {
    if (input.size() > qsizetype(UINT_MAX)) throw EStreamError(QStringLiteral("Compressed data too large"));
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw EStreamError(QStringLiteral("Cannot start decompression"));
    // Frees zlib's state on each way out, the exceptions below included. It is declared after
    // inflateInit has succeeded, so there is a state to free.
    struct TEnd {
        z_stream* zs;
        ~TEnd() { inflateEnd(zs); }
    } end{&zs};
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    zs.avail_in = static_cast<uInt>(input.size());
    // The estimate affects the number of passes, not the result. Without one, 1000 input bytes
    // start with room for 4000 and 10 input bytes with the minimum of 256.
    QByteArray output(std::max<qsizetype>(estimatedSize > 0 ? estimatedSize : input.size() * 4, 256),
                      Qt::Uninitialized);
    for (;;) {
        if (qsizetype(zs.total_out) == output.size()) output.resize(output.size() * 2);
        // Set again on each pass, because resize may have moved the buffer. With 600 bytes to
        // unpack and room for 256, the buffer grows to 512 and 1024 and is then cut to 600.
        zs.next_out = reinterpret_cast<Bytef*>(output.data()) + zs.total_out;
        zs.avail_out =
            static_cast<uInt>(std::min<qsizetype>(output.size() - qsizetype(zs.total_out), UINT_MAX));
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) break;
        // Room left after a pass means the input ended before the compressed data did.
        if ((rc != Z_OK && rc != Z_BUF_ERROR) || zs.avail_out != 0)
            throw EStreamError(QStringLiteral("Invalid compressed data"));
    }
    output.truncate(qsizetype(zs.total_out));
    return output;
}

} // namespace

bool CompressStream(TMemoryStream& AStream) {
    try {
        const QByteArray& input = AStream.Bytes();
        // compressBound gives the worst case, so the output has room even for data that does not
        // shrink. size goes in as the capacity and comes back as the length used.
        uLongf size = compressBound(static_cast<uLong>(input.size()));
        QByteArray output(static_cast<qsizetype>(size), Qt::Uninitialized);
        if (compress2(reinterpret_cast<Bytef*>(output.data()), &size,
                      reinterpret_cast<const Bytef*>(input.constData()), static_cast<uLong>(input.size()),
                      Z_DEFAULT_COMPRESSION) != Z_OK)
            return false;
        output.truncate(static_cast<qsizetype>(size));
        ReplaceContent(AStream, output);
        return true;
    } catch (...) {
        return false;
    }
}

bool DecompressStream(TMemoryStream& AStream, int32_t AEstimatedSize) {
    try {
        // The output is complete before the stream is touched, so bad data leaves the content
        // alone. An empty stream answers false, since no end of compressed data is found in it.
        const QByteArray output = Inflate(AStream.Bytes(), AEstimatedSize);
        ReplaceContent(AStream, output);
        return true;
    } catch (...) {
        return false;
    }
}

int32_t CurrentLineNumber = 0;

TRect ReadRect(TReader& Reader) {
    // One statement per field fixes the order of the reads, which must stay the same as in
    // WriteRect.
    TRect rect;
    rect.Left = Reader.ReadInteger();
    rect.Top = Reader.ReadInteger();
    rect.Right = Reader.ReadInteger();
    rect.Bottom = Reader.ReadInteger();
    return rect;
}

void WriteRect(TWriter& Writer, const TRect& Rect) {
    Writer.WriteInteger(Rect.Left);
    Writer.WriteInteger(Rect.Top);
    Writer.WriteInteger(Rect.Right);
    Writer.WriteInteger(Rect.Bottom);
}
