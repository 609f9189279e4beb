/*
 * Turns characters into small grey masks by drawing them several times too large and averaging
 * them down, and caches the masks per font. Glyph is the way in: it finds the font's slot, or has
 * AddSmoothSymbolSet make one, and renders a character the first time it is asked for. Slots count
 * from 1, and 0 stands for none. When room runs out, FCursor walks round the slots and picks the
 * set to drop.
 */
#include "rtl/controls/base/GlyphCache.h"

#include <cmath>

#include <QFontMetrics>
#include <QPainter>

// Three bytes per pixel, which DownsampleTo relies on when it steps through a row. White is the
// paper, so untouched pixels mean no ink.
TFastBMP::TFastBMP(int Width, int Height)
    : FImage(Width, Height, QImage::Format_BGR888) {
    FImage.fill(Qt::white);
}

void TFastBMP::FillRect(int X, int Y, int Width, int Height, uint8_t R, uint8_t G, uint8_t B) {
    QPainter painter(&FImage);
    painter.fillRect(X, Y, Width, Height, QColor(R, G, B));
}

// Each target pixel is the mean of a Factor x Factor block: with factor 4 and 4 black pixels of 16
// it is 12 * 255 / 16 = 191. The divisor is always the full block, so the source should cover the
// target completely, as RenderSmoothGlyph arranges.
void TFastBMP::DownsampleTo(TFastBMP& Target, int TargetWidth, int Factor, int TargetHeight) const {
    const int area = Factor * Factor;
    for (int y = 0; y < TargetHeight && y < Target.Height(); ++y) {
        uint8_t* out = Target.ScanLine(y);
        for (int x = 0; x < TargetWidth && x < Target.Width(); ++x) {
            int sum[3] = {};
            for (int sy = Factor * y; sy < Factor * y + Factor && sy < Height(); ++sy) {
                const uint8_t* in = ScanLine(sy);
                for (int sx = Factor * x; sx < Factor * x + Factor && sx < Width(); ++sx)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += in[3 * sx + c];
            }
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = static_cast<uint8_t>(sum[c] / area);
        }
    }
}

bool TSmoothGlyphCache::SameSmoothFont(const QFont& Cached, const QFont& Font) {
    // A QFont sized in points reports a pixel size of -1 and the reverse, so only the unit in use
    // is compared, and fonts sized in different units never match.
    if (Cached.pixelSize() > 0) {
        if (Cached.pixelSize() != Font.pixelSize()) return false;
    } else if (Cached.pointSizeF() != Font.pointSizeF()) {
        return false;
    }
    return Cached.family() == Font.family() && Cached.fixedPitch() == Font.fixedPitch() &&
           Cached.bold() == Font.bold() && Cached.italic() == Font.italic() &&
           Cached.underline() == Font.underline() && Cached.strikeOut() == Font.strikeOut();
}

// Small glyphs get more samples per pixel. Up to a height of 100 the large drawing is at most 800
// pixels high, as 50 * 16 and 100 * 8 both show.
int TSmoothGlyphCache::RenderFactor(int GlyphHeight) {
    return GlyphHeight <= 50 ? 16 : (GlyphHeight <= 100 ? 8 : 4);
}

int TSmoothGlyphCache::FindSmoothSymbolSet(const QFont& Font) const {
    for (int slot = 1; slot <= kSlots; ++slot)
        if (FSlots[slot] && SameSmoothFont(FSlots[slot]->Font, Font)) return slot;
    return 0;
}

// Counts one byte per mask pixel; the fonts and the containers are not included.
int64_t TSmoothGlyphCache::SmoothCacheSize() const {
    int64_t size = 0;
    for (const auto& set : FSlots) {
        if (!set) continue;
        for (const auto& [ch, glyph] : set->Glyphs)
            size += int64_t(glyph.Width) * glyph.Height;
    }
    return size;
}

int TSmoothGlyphCache::EvictSmoothSymbolSet() {
    for (int tries = 0; tries < kSlots; ++tries) {
        FCursor = FCursor >= kSlots ? 1 : FCursor + 1;
        if (FSlots[FCursor]) break;
    }
    // References that Glyph returned from this set end here.
    FSlots[FCursor].reset();
    return FCursor;
}

int TSmoothGlyphCache::AddSmoothSymbolSet(const QFont& Font) {
    const bool overLimit = SmoothCacheSize() > kLimit;
    int slot = 1;
    while (FSlots[slot]) {
        const int next = slot + 1;
        const int afterCursor = FCursor >= kSlots ? 1 : FCursor + 1;
        // Evicts when all slots are taken, or earlier when the masks exceed kLimit. Over the limit
        // with FCursor at 1 and slot 1 in use, next is 2, the slot after the cursor, so the search
        // stops and that set goes if there is one. A free slot met before that point is used
        // without evicting.
        if (next > kSlots || (overLimit && (FCursor == 0 || next == afterCursor))) {
            slot = EvictSmoothSymbolSet();
            break;
        }
        slot = next;
    }
    FSlots[slot] = std::make_unique<TSmoothSymbolSet>();
    FSlots[slot]->Font = Font;
    return slot;
}

TSmoothGlyph TSmoothGlyphCache::RenderSmoothGlyph(const QFont& Font, char16_t Char) {
    const QString text(QChar{Char});
    const int glyphHeight = std::max(1, QFontMetrics(Font).height());
    const int factor = RenderFactor(glyphHeight);
    QFont big = Font;
    if (Font.pixelSize() > 0)
        big.setPixelSize(Font.pixelSize() * factor);
    else
        big.setPointSizeF(Font.pointSizeF() * factor);
    const QFontMetrics bigMetrics(big);
    // The ink of a slanted letter can reach past its advance; the larger value keeps it from being
    // cut off.
    const int cell = std::max(bigMetrics.horizontalAdvance(text), bigMetrics.boundingRect(text).right() + 1);
    // Rounds up to whole target pixels: at factor 16 a cell of 32 gives 2 and one of 33 gives 3.
    const int glyphWidth = std::max(1, static_cast<int>(std::trunc(double(cell) / factor + 0.99)));
    TFastBMP large(glyphWidth * factor, glyphHeight * factor);
    {
        // The block ends the painter before DownsampleTo reads the pixels.
        QPainter painter(&large.Image());
        painter.setFont(big);
        painter.setPen(Qt::black);
        painter.drawText(0, bigMetrics.ascent(), text);
    }
    TFastBMP small(glyphWidth, glyphHeight);
    large.DownsampleTo(small, glyphWidth, factor, glyphHeight);
    TSmoothGlyph glyph;
    glyph.Width = glyphWidth;
    glyph.Height = glyphHeight;
    // Rounded to nearest as the system's text layout rounds, so that text composed from
    // the masks is spaced as the system draws it.
    glyph.Advance = static_cast<int>(std::lround(double(bigMetrics.horizontalAdvance(text)) / factor));
    glyph.Data.reserve(size_t(glyphWidth) * glyphHeight);
    // The three channels are averaged into one byte, where 255 is bare paper and 0 is full ink.
    for (int y = 0; y < glyphHeight; ++y) {
        const uint8_t* row = small.ScanLine(y);
        for (int x = 0; x < glyphWidth; ++x)
            glyph.Data.push_back(static_cast<uint8_t>((row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3));
    }
    return glyph;
}

// The result points into the cache, so it must not be kept across a call with another font, which
// may evict its set.
const TSmoothGlyph& TSmoothGlyphCache::Glyph(const QFont& Font, char16_t Char) {
    // Text asks for one font many times in a row: the last set found is tried first.
    int slot = FLastSlot > 0 && FSlots[FLastSlot] && SameSmoothFont(FSlots[FLastSlot]->Font, Font)
                   ? FLastSlot
                   : FindSmoothSymbolSet(Font);
    if (slot == 0) slot = AddSmoothSymbolSet(Font);
    // The slot may later be emptied or given to another font; the test above checks for both
    // before trusting it.
    FLastSlot = slot;
    auto& glyphs = FSlots[slot]->Glyphs;
    auto it = glyphs.find(Char);
    if (it == glyphs.end()) it = glyphs.emplace(Char, RenderSmoothGlyph(Font, Char)).first;
    return it->second;
}

void TSmoothGlyphCache::FreeSmoothSymbolSets() {
    for (auto& set : FSlots)
        set.reset();
    // Both return to 0, so the cache starts over as when new.
    FCursor = 0;
    FLastSlot = 0;
}

TSmoothGlyphCache& TSmoothGlyphCache::Module() {
    static TSmoothGlyphCache cache;
    return cache;
}
