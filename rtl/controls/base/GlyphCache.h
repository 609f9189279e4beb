// Grey coverage masks of characters per font, made by drawing each character at a higher
// resolution and box-filtering it down. The cache keeps at most 1000 fonts and evicts
// whole fonts round robin when it is full or the masks exceed 1,000,000 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QImage>

// A 24-bit bitmap (bytes B, G, R) with direct row access; rows are padded to 4 bytes.
class TFastBMP {
public:
    TFastBMP(int Width, int Height);

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    int RowPadding() const { return Width() % 4; }
    int RowStride() const { return 3 * Width() + RowPadding(); }
    uint8_t* ScanLine(int Y) { return FImage.scanLine(Y); }
    const uint8_t* ScanLine(int Y) const { return FImage.constScanLine(Y); }
    QImage& Image() { return FImage; }

    void FillRect(int X, int Y, int Width, int Height, uint8_t R, uint8_t G, uint8_t B);
    // Each target pixel is the average (integer division) of a Factor x Factor block.
    void DownsampleTo(TFastBMP& Target, int TargetWidth, int Factor, int TargetHeight) const;

private:
    QImage FImage;
};

struct TSmoothGlyph {
    std::vector<uint8_t> Data; // Width x Height coverage bytes: 0 full ink, 255 paper
    int Height = -1;
    int Width = -1;
    int Advance = 0;
};

// The glyphs of one font; the colour is not part of the key.
struct TSmoothSymbolSet {
    QFont Font;
    std::unordered_map<char16_t, TSmoothGlyph> Glyphs;
};

class TSmoothGlyphCache {
public:
    static constexpr int kSlots = 1000;
    static constexpr int64_t kLimit = 1000000;

    // Same font: pixel size when set, else point size; family, pitch and style equal.
    static bool SameSmoothFont(const QFont& Cached, const QFont& Font);
    // 16 for an "X" up to 50 pixels high, 8 up to 100, else 4.
    static int RenderFactor(int GlyphHeight);

    // The glyph of Char in Font, rendered on first use.
    const TSmoothGlyph& Glyph(const QFont& Font, char16_t Char);
    // 1-based slot of the font's set, 0 when it has none.
    int FindSmoothSymbolSet(const QFont& Font) const;
    int AddSmoothSymbolSet(const QFont& Font);
    int64_t SmoothCacheSize() const;
    void FreeSmoothSymbolSets();

    static TSmoothGlyphCache& Module();

private:
    int EvictSmoothSymbolSet();
    static TSmoothGlyph RenderSmoothGlyph(const QFont& Font, char16_t Char);

    std::array<std::unique_ptr<TSmoothSymbolSet>, kSlots + 1> FSlots; // 1..1000
    int FCursor = 0;
    int FLastSlot = 0;
};
