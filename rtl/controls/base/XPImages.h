// Colour arithmetic of the themed controls, and bitmaps kept zlib-compressed in form files.
//
// Colours are $00BBGGRR; every routine resolves system colours ($FF0000xx) first, so they
// may be passed everywhere. Where a routine "keeps the top byte" it keeps the fourth byte
// of the resolved colour.
#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/Color.h"
#include "platform/Exception.h"
#include "rtl/util/RT_ImageList.h"

// A compressed stream that does not inflate, or whose content is not what it claims.
RACKMERE_DECLARE_EXCEPTION(EZCompressionError, EStreamError)

// zlib stream (header, deflate, Adler-32) at level 9, so it begins with $78 $DA.
QByteArray ZCompress(const QByteArray& Data);
// The whole content of one zlib stream; a damaged, truncated or over-long stream is
// refused with EZCompressionError naming what is wrong.
QByteArray ZDecompress(const QByteArray& Stream);

// Hue, saturation and lightness scaled to 0..255. A grey leaves H as the caller set it.
void ColorToHSL(TColor Color, uint8_t& H, uint8_t& S, uint8_t& L);
TColor HSLToColor(uint8_t H, uint8_t S, uint8_t L);
// Per channel c + Amount, or 255 when c >= 255 - Amount; top byte kept.
TColor LightenColor(TColor Color, uint8_t Amount);
// Per channel c - Amount, or 0 when c <= Amount; top byte kept.
TColor DarkenColor(TColor Color, uint8_t Amount);
// Per channel round((c + 1) x Factor - 1) within 0..255; top byte kept.
TColor ScaleColorBrightness(TColor Color, double Factor);
// Per channel round(c x its factor) within 0..255; top byte kept.
TColor ScaleColorChannels(TColor Color, double RFactor, double GFactor, double BFactor);
// Every byte (R, G, B and the top byte) c1 + round(Ratio x (c2 - c1)), kept to 8 bits.
TColor BlendColors(TColor Color1, TColor Color2, double Ratio);
// (77 R + 151 G + 28 B) shr 8.
constexpr uint8_t ColorLuminance(uint8_t R, uint8_t G, uint8_t B) {
    return static_cast<uint8_t>((77 * R + 151 * G + 28 * B) >> 8);
}
// The luminance grey L x $010101.
TColor ColorToGray(TColor Color);

// Names of colours: the eight soft colours of the library, then the colour constants, then
// "$00BBGGRR" hexadecimal. XPStringToColor raises EConvertError for an unknown name.
QString XPColorToString(TColor Color);
TColor XPStringToColor(const QString& Name);
// XPColorToString without a leading "cl" (any case).
QString ColorToDisplayName(TColor Color);
// The sixteen named colours, clBlack to clWhite, in the class library's order.
std::vector<TColor> StandardColors();

// A bitmap whose stored data are zlib-compressed: the stream holds a 32-bit little-endian
// byte count followed by a bitmap file beginning with "BM".
class TCompressedBitmap {
public:
    QImage Image;

    QByteArray WriteData() const;
    // Damaged streams and content that is not a bitmap file are refused; the image is
    // left as it was.
    void ReadData(const QByteArray& Stream);
};

// An image list stored compressed under the form property "CompressedBitmap": a zlib
// stream (level 9) of the list's data: "IL", version 1, width, height and count as 32-bit
// little-endian integers, then each image's W x H pixels B, G, R, A (straight alpha).
class TXPImageList : public TImageList {
public:
    using TImageList::TImageList;

    // Whether the property is written: the list holds an image (forms without an ancestor).
    bool HasCompressedBitmap() const { return Count() > 0; }
    QByteArray WriteData() const;
    // A damaged stream, or images of another size than the list's, is refused with
    // "Failed to read ImageList data from stream" (or the decompression error) and
    // leaves the list as it was.
    void ReadData(const QByteArray& Stream);
};
