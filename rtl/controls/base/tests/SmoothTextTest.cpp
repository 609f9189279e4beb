/*
 * Checks the text helpers, the drawing and measuring calls, and the glyph cache that sits behind
 * the smooth drawing path. The string helpers run through tables of inputs with exact results.
 * Drawing is checked by painting onto small white images and looking for pixels that are no longer
 * white. Font-dependent sizes are compared with other measured sizes or with loose bounds, so the
 * checks need no fixed glyph widths. The cache tests then follow slot numbers and total mask size
 * as fonts are added and evicted.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "rtl/controls/base/GlyphCache.h"
#include "rtl/controls/base/SmoothText.h"

namespace {

// Position is a 1-based index into the text after the ampersands are gone, and 0 means no hot key.
// In "A&b&c" the last marker wins, so the answer is 3, the c of "Abc". A marker with nothing
// behind it still counts: "End&" gives 4, one past the three characters left.
TEST(SmoothText, HotkeyAmpersands) {
    const struct {
        const char* In;
        const char* Out;
        int Position;
    } cases[] = {
        {"&File", "File", 1}, {"Save && Exit", "Save & Exit", 0},
        {"A&b&c", "Abc", 3},  {"End&", "End", 4},
        {"A&&B", "A&B", 0},   {"", "", 0},
    };
    for (const auto& c : cases) {
        QString s = QString::fromLatin1(c.In);
        // The call edits s in place and returns the position, so the text can be compared only
        // after it. StripHotkeyAmpersands gets a fresh string below because s has lost its markers
        // by then.
        EXPECT_EQ(RemoveHotkeyAmpersands(s), c.Position) << c.In;
        EXPECT_EQ(s, c.Out) << c.In;
        EXPECT_EQ(StripHotkeyAmpersands(QString::fromLatin1(c.In)), c.Out);
    }
    EXPECT_EQ(RemoveTrailingBackslash("C:\\dir\\"), "C:\\dir");
    // One backslash is taken off at most, so a doubled one leaves a single backslash behind.
    EXPECT_EQ(RemoveTrailingBackslash("C:\\dir\\\\"), "C:\\dir\\");
    EXPECT_EQ(RemoveTrailingBackslash("dir"), "dir");
}

// Runs of digits compare as numbers, so 2 sorts before 10, and "1.5" beats "1.10" because 1.5 is
// greater than 1.1. Blanks and letter case do not count. A minus is a sign only at the start of
// the text: "-5" is below "3", yet "x-5" sorts after "x3". An empty text ties with "0", which
// agrees with the conversion table below, where it converts to 0.
TEST(SmoothText, NaturalCompare) {
    const struct {
        const char* A;
        const char* B;
        int Want;
    } cases[] = {
        {"item2", "item10", -1}, {"item10", "item2", 1}, {"1.5", "1.10", 1},   {"", "0", 0},
        {"abc", "abc", 0},       {"a", "B", -1},         {"10 kg", "9 kg", 1}, {"1 0 kg", "10kg", 0},
        {"-5", "3", -1},         {"x-5", "x3", 1},       {"file", "File", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareTextAlphaNumeric(QString::fromLatin1(c.A), QString::fromLatin1(c.B)), c.Want)
            << c.A << " vs " << c.B;

    const struct {
        const char* Text;
        bool Ok;
        double Value;
    } numbers[] = {{"3", true, 3},      {"", true, 0},        {"-", false, 0},
                   {"12abc", false, 0}, {"-2.5", true, -2.5}, {"x1", false, 0}};
    for (const auto& n : numbers) {
        // 99 is a marker that no row converts to. When the conversion fails, v must still hold it,
        // which shows that the output is left alone on failure. The empty text is a success and
        // does overwrite it with 0.
        double v = 99;
        EXPECT_EQ(TryTextToFloat(QString::fromLatin1(n.Text), v), n.Ok) << n.Text;
        EXPECT_EQ(v, n.Ok ? n.Value : 99) << n.Text;
    }

    // A call cuts one token off the front of s, so the order of the calls matters and s ends up
    // empty. With true, the leading minus stays with the digits and "-12" comes out whole. The
    // later calls pass false and split "ab3" where letters turn into digits.
    QString s = "-12ab3", token;
    NextSortToken(s, token, true);
    EXPECT_EQ(token, "-12");
    NextSortToken(s, token, false);
    EXPECT_EQ(token, "ab");
    NextSortToken(s, token, false);
    EXPECT_EQ(token, "3");
    EXPECT_TRUE(s.isEmpty());
}

TEST(SmoothText, Elision) {
    // Counting characters replaces measuring pixels, so the expected strings do not depend on a
    // font.
    auto fitsIn = [](int n) { return [n](const QString& s) { return s.size() <= n; }; };
    // The dots are part of the budget: three letters and three dots make the six allowed
    // characters.
    EXPECT_EQ(ElideSmoothText("abcdefgh", epEndEllipsis, fitsIn(6)), "abc...");
    EXPECT_EQ(ElideSmoothText("abcdefgh", epNone, fitsIn(6)), "abcdefgh");
    EXPECT_EQ(ElideSmoothText("short", epEndEllipsis, fitsIn(6)), "short");
    // The path has 15 characters and 14 are allowed. The folder gives way while the drive and the
    // file name stay: 2 for "C:", 3 dots and 9 for "\file.txt" make exactly 14.
    EXPECT_EQ(ElideSmoothText("C:\\dir\\file.txt", epPathEllipsis, fitsIn(14)), "C:...\\file.txt");
    EXPECT_EQ(ElideSmoothText("abcdefgh", epEndEllipsis, fitsIn(1)), "a...") << "the last candidate stays";
}

TEST(SmoothText, MeasuresAndDraws) {
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    // An empty text still measures one line high, so a control sized from it does not collapse.
    const QSize empty = MeasureSmoothText(Rect(0, 0, 200, 50), "", font, 0, epNone);
    EXPECT_EQ(empty.height(), fm.height());
    // The rectangle has no width, yet "abcd" is not broken up: the line feed alone splits the
    // text, and the width is that of the longer line.
    const QSize two = MeasureSmoothText(Rect(0, 0, 0, 0), "ab\nabcd", font, stWordWrap, epNone);
    EXPECT_EQ(two.width(), MeasureSmoothText(Rect(0, 0, 0, 0), "abcd", font, 0, epNone).width())
        << "the widest line";
    // Two lines must lie between one and a half and two and a half font heights. The slack allows
    // for line spacing that differs from the plain font height.
    EXPECT_GT(two.height(), fm.height() * 3 / 2) << "two lines";
    EXPECT_LT(two.height(), fm.height() * 5 / 2);
    const QSize flat = MeasureSmoothText(Rect(0, 0, 200, 50), "Hello", font, 0, epNone);
    // The rectangle is turned along with the text, 50 x 200 for 200 x 50, so that both layouts
    // have the same room along the line.
    const QSize turned = MeasureSmoothText(Rect(0, 0, 50, 200), "Hello", font, stVertical, epNone);
    EXPECT_EQ(turned, flat.transposed());

    // Vertical text with left alignment starts at the bottom; top-to-bottom at the top.
    for (int flags : {int(stVertical), stVertical | stTopToBottom}) {
        QImage image(20, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawSmoothText(painter, Rect(0, 0, 20, 100), "Wide", font, clBlack, taLeftJustify, tlTop, flags,
                       epNone);
        painter.end();
        // Both start outside the image, so the first inked pixel replaces them. On a blank image
        // bottom stays -1, and the assertion after the loops stops the test before the positions
        // are compared.
        int top = 100, bottom = -1;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 20; ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(bottom, 0);
        // Ink must come within five pixels of the end where the text starts. An exact row would
        // depend on the blank margin of the font's first letter.
        if (flags & stTopToBottom)
            EXPECT_LT(top, 5);
        else
            EXPECT_GT(bottom, 94);
    }

    // The hot-key character is underlined: "&File" paints one more row than "File".
    auto inkRows = [&](const QString& text) {
        QImage image(60, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawSmoothText(painter, Rect(0, 0, 60, 20), text, font, clBlack, taLeftJustify, tlTop, 0, epNone);
        painter.end();
        // Rows are scanned downwards and every inked pixel overwrites last, so it ends as the
        // lowest inked row, or -1 for a blank image.
        int last = -1;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) last = y;
        return last;
    };
    EXPECT_GT(inkRows("&File"), inkRows("File"));
}

// The rectangle of the pixels that are not white.
QRect InkBounds(const QImage& image) {
    // Uniting a null rectangle with another gives the other one, so the first inked pixel needs no
    // special case. A blank image returns a null rectangle, for which isEmpty() is true. As usual
    // with QRect, right() and bottom() name the last inked column and row, not one past them.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ink |= QRect(x, y, 1, 1);
    return ink;
}

// Paints with the same 12-pixel font that the tests measure with, in black on white, as InkBounds
// takes any other colour than white for ink. Two results can be compared whole, since size, font
// and background are equal unless the caller changes the size.
QImage Drawn(const QString& text, int flags, const QSize& size = QSize(120, 24),
             TAlignment alignment = taLeftJustify, TEllipsisPosition ellipsis = epNone) {
    QFont font;
    font.setPixelSize(12);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawSmoothText(painter, Rect(0, 0, size.width(), size.height()), text, font, clBlack, alignment, tlTop,
                   flags, ellipsis);
    return image;
}

// Positions are 1-based and move past the token that was read: "ab_1" starts at 1 and leaves 5.
// Letters, digits and underscores hold together, a carriage return with its line feed is one
// token, and "+" stands alone. Positions outside the text, 0 or one past the end, give an empty
// token and do not move, so a loop over tokens has to stop on the empty one.
TEST(SmoothText, WrapTokensAndLines) {
    const struct {
        const char* Text;
        int Position;
        const char* Token;
        int Next;
    } tokens[] = {
        {"ab_1 cd", 1, "ab_1", 5}, {"ab cd", 3, " ", 4}, {"a\r\nb", 2, "\r\n", 4},
        {"ab", 3, "", 3},          {"ab", 0, "", 0},     {"+x", 1, "+", 2},
    };
    for (const auto& t : tokens) {
        int position = t.Position;
        EXPECT_EQ(NextWrapToken(t.Text, position), t.Token) << t.Text << " at " << t.Position;
        EXPECT_EQ(position, t.Next) << t.Text;
    }

    QFont font;
    font.setPixelSize(12);
    // Measured instead of written as a number, so the first row has room for "hello" but not for
    // "world" whatever font is installed.
    const int fits = SmoothTextWidth(font, "hello");
    const struct {
        const char* Text;
        int Width;
        const char* Line;
        const char* Rest;
        bool Ended;
    } lines[] = {
        {"hello world", fits + 2, "hello ", "world", false}, // trailing blanks do not count
        {"hello\r\nworld", 1000, "hello", "world", true},
        {"helloworld!", 3, "helloworld", "!", false}, // a first token too wide is a line anyway
        {"ab\r\ncd", 0, "ab", "cd", true},
        {"ab cd", 0, "ab cd", "", false},
        {"", 100, "", "", false},
    };
    // The call takes one line off the front of text and leaves the rest there for the next call.
    // Ended is true only when a line break closed the line, and the break itself goes into neither
    // part. A width of 0 turns wrapping off, so "ab cd" stays whole, but a line break still
    // splits.
    for (const auto& l : lines) {
        QString text = l.Text, line;
        bool ended = false;
        WrapSmoothLine(font, Rect(0, 0, l.Width, 20), text, line, ended);
        EXPECT_EQ(line, l.Line) << l.Text;
        EXPECT_EQ(text, l.Rest) << l.Text;
        EXPECT_EQ(ended, l.Ended) << l.Text;
    }
}

TEST(SmoothText, SmoothPathDrawsFromTheGlyphCache) {
    QFont font;
    font.setPixelSize(12);
    TSmoothGlyphCache& cache = TSmoothGlyphCache::Module();
    // Line heights are expected in multiples of the cached glyph height, not of the QFontMetrics
    // height used for the system path.
    const int height = cache.Glyph(font, u'X').Height;
    EXPECT_EQ(SmoothTextWidth(font, "ab\r\nabcd"), SmoothTextWidth(font, "abcd"));
    EXPECT_EQ(SmoothTextHeight(font, "ab\r\nabcd"), 2 * height);
    EXPECT_EQ(MeasureSmoothText(Rect(0, 0, 100, 50), "", font, stSmooth, epNone).height(), height);
    EXPECT_EQ(MeasureSmoothText(Rect(0, 0, 100, 50), "abcd", font, stSmooth | stVertical, epNone),
              QSize(height, SmoothTextWidth(font, "abcd")));
    // An advance leads to the next character. The last one has none after it, so it adds just the
    // width of its mask.
    const int abcd = cache.Glyph(font, u'a').Advance + cache.Glyph(font, u'b').Advance +
                     cache.Glyph(font, u'c').Advance + cache.Glyph(font, u'd').Width;
    EXPECT_EQ(SmoothTextWidth(font, "abcd"), abcd) << "advances, the last character its width";

    // The look stays that of the system path: the same ink within a pixel or two.
    const QRect system = InkBounds(Drawn("Hello World", 0));
    const QRect smooth = InkBounds(Drawn("Hello World", stSmooth));
    ASSERT_FALSE(smooth.isEmpty());
    EXPECT_LE(std::abs(system.left() - smooth.left()), 2);
    EXPECT_LE(std::abs(system.right() - smooth.right()), 3);
    EXPECT_LE(std::abs(system.top() - smooth.top()), 2);
    EXPECT_LE(std::abs(system.bottom() - smooth.bottom()), 2);

    // Hot keys: "&File" underlines, "A&&B" draws "A&B" with nothing underlined.
    const QImage underlined = Drawn("&File", stSmooth), plain = Drawn("File", stSmooth);
    // Both images hold the same letters at the same place, so the differing pixels are the
    // underline. Their right edge has to stay within the width of the F.
    QRect changed;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (underlined.pixel(x, y) != plain.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    EXPECT_FALSE(changed.isEmpty()) << "the F is underlined";
    EXPECT_LE(changed.right(), cache.Glyph(font, u'F').Width) << "and only the F";
    // With stNoPrefix ampersands are plain characters, so a single one there must paint the same
    // as a doubled one without the flag.
    EXPECT_EQ(Drawn("A&&B", stSmooth), Drawn("A&B", stSmooth | stNoPrefix));
    EXPECT_EQ(Drawn("&File", stSmooth | stNoPrefix), Drawn("&File", stSmooth | stNoPrefix | stWordWrap));

    // A text too long ends in "..." and fits.
    const QRect cut = InkBounds(
        Drawn("An ellipsis cuts this long text", stSmooth, QSize(60, 24), taLeftJustify, epEndEllipsis));
    EXPECT_LT(cut.right(), 61);
    // The lower bound catches a text that was cut far too early: the line should fill most of the
    // 60 pixels.
    EXPECT_GT(cut.right(), 40);
    // Right alignment puts the line at the right end.
    EXPECT_GE(InkBounds(Drawn("abc", stSmooth, QSize(120, 24), taRightJustify)).right(), 116);
    // Vertical text starts at the bottom, or at the top reading downwards.
    EXPECT_GT(InkBounds(Drawn("Wide", stSmooth | stVertical, QSize(20, 100))).bottom(), 94);
    EXPECT_LT(InkBounds(Drawn("Wide", stSmooth | stVertical | stTopToBottom, QSize(20, 100))).top(), 5);
}

TEST(GlyphCache, FastBitmapRows) {
    // A pixel takes three bytes and a row is padded to a multiple of four: 5 x 3 = 15 needs one
    // more byte for 16, while 4 x 3 = 12 needs none. Code that walks rows must step by the stride,
    // not by width times three.
    const TFastBMP five(5, 2), four(4, 2);
    EXPECT_EQ(five.RowPadding(), 1);
    EXPECT_EQ(five.RowStride(), 16);
    EXPECT_EQ(four.RowPadding(), 0);
    EXPECT_EQ(four.RowStride(), 12);

    TFastBMP big(4, 2), small(2, 1);
    big.FillRect(0, 0, 4, 2, 255, 255, 255);
    big.FillRect(0, 0, 1, 1, 0, 0, 0);
    // Each target pixel averages a block of 2 x 2 source pixels. The left block has one black
    // pixel among three white ones, giving 191.25, cut to 191. Index 3 is the first byte of the
    // second pixel, whose block is all white.
    big.DownsampleTo(small, 2, 2, 1);
    EXPECT_EQ(small.ScanLine(0)[0], 191); // 3 x 255 / 4
    EXPECT_EQ(small.ScanLine(0)[3], 255);
}

TEST(GlyphCache, FontsShareSetsByKeyAndEvictRoundRobin) {
    // The factor drops just above 50 and again just above 100, so larger fonts are rendered with
    // less oversampling.
    EXPECT_EQ(TSmoothGlyphCache::RenderFactor(50), 16);
    EXPECT_EQ(TSmoothGlyphCache::RenderFactor(51), 8);
    EXPECT_EQ(TSmoothGlyphCache::RenderFactor(101), 4);

    TSmoothGlyphCache cache;
    QFont a;
    a.setPixelSize(11);
    // Asking for a glyph also enters the font, which is why slot 1 is found below without an
    // explicit add. The mask holds one byte per pixel, and low values are ink.
    const TSmoothGlyph& g = cache.Glyph(a, u'X');
    EXPECT_GT(g.Width, 0);
    EXPECT_EQ(g.Data.size(), size_t(g.Width) * g.Height);
    EXPECT_TRUE(std::any_of(g.Data.begin(), g.Data.end(), [](uint8_t v) { return v < 128; }))
        << "the X has ink";
    QFont bold = a;
    bold.setBold(true);
    // Slots count from 1, which leaves 0 free to mean not found. Bold alone makes a different key.
    EXPECT_EQ(cache.FindSmoothSymbolSet(a), 1);
    EXPECT_EQ(cache.FindSmoothSymbolSet(bold), 0);

    // The sizes differ from one another and from font a, so each add takes a new slot and the
    // cache is exactly full after the loop.
    for (int i = 2; i <= TSmoothGlyphCache::kSlots; ++i) {
        QFont f;
        f.setPixelSize(1000 + i);
        cache.AddSmoothSymbolSet(f);
    }
    QFont next;
    next.setPixelSize(5);
    EXPECT_EQ(cache.AddSmoothSymbolSet(next), 1) << "a full cache evicts slot 1 first";
    next.setPixelSize(6);
    EXPECT_EQ(cache.AddSmoothSymbolSet(next), 2);
    // Font a lived in slot 1, so its set went with the first eviction.
    EXPECT_EQ(cache.FindSmoothSymbolSet(a), 0);
}

// Once the masks pass the limit, a new font evicts in turn though free slots follow.
TEST(GlyphCache, MasksPastTheLimitEvictEvenWithFreeSlots) {
    TSmoothGlyphCache cache;
    QFont big;
    big.setPixelSize(200);
    // Glyphs of one large font are added until their masks pass the limit. Running out of
    // characters ends the loop too, and the assertion below tells the two cases apart.
    for (char16_t c = u'A'; cache.SmoothCacheSize() <= TSmoothGlyphCache::kLimit && c <= u'z'; ++c)
        cache.Glyph(big, c);
    ASSERT_GT(cache.SmoothCacheSize(), TSmoothGlyphCache::kLimit);
    QFont small;
    small.setPixelSize(9);
    EXPECT_EQ(cache.AddSmoothSymbolSet(small), 1) << "slot 1 goes, though slot 2 is free";
    EXPECT_EQ(cache.FindSmoothSymbolSet(big), 0);
    // Evicting the big font also gives back its masks. That is why the next add can use a free
    // slot again instead of evicting.
    EXPECT_LE(cache.SmoothCacheSize(), TSmoothGlyphCache::kLimit);
    small.setPixelSize(10);
    EXPECT_EQ(cache.AddSmoothSymbolSet(small), 2) << "under the limit again, the next free slot";
}

} // namespace
