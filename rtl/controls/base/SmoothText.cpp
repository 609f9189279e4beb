/*
 * Draws and measures captions along two paths and compares texts with numbers in them. Without
 * stSmooth, Prepare strips ampersands and elides the text, and Qt lays it out and paints it. With
 * stSmooth, WrapSmoothLine cuts lines from tokens, widths and heights come from the shared glyph
 * cache, and PaintSmoothText composes the masks into one image before it touches the canvas. Both
 * paths strip the ampersands first, because the hot-key position counts characters of the stripped
 * text, and both lay vertical text out horizontally and turn it only when painting.
 */
#include "rtl/controls/base/SmoothText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include "rtl/controls/base/GlyphCache.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace {

bool IsNumberChar(QChar c) {
    return c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool IsSignChar(QChar c) {
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

int Sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int CompareText(const QString& a, const QString& b) {
    return Sign(QString::compare(a, b, Qt::CaseInsensitive));
}

int QtAlignment(TAlignment a) {
    return a == taRightJustify ? Qt::AlignRight : (a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
}

int QtLayout(TTextLayout l) {
    return l == tlBottom ? Qt::AlignBottom : (l == tlCenter ? Qt::AlignVCenter : Qt::AlignTop);
}

struct TLaidText {
    QString Text; // as drawn, ampersands removed unless stNoPrefix
    QRect Layout; // in the text's own orientation
    int TextFlags = 0;
};

// Lines of the text and the font metrics decide the size; both paths use Qt's text
// layout, which already anti-aliases.
QSize TextSize(const QFontMetrics& fm, const QString& text, int width, int flags) {
    const int qtFlags = (flags & stWordWrap) ? Qt::TextWordWrap : Qt::TextSingleLine;
    const QString measured = text.isEmpty() ? QStringLiteral("X") : text;
    const QRect r = fm.boundingRect(QRect(0, 0, (flags & stWordWrap) && width > 0 ? width : 100000, 100000),
                                    qtFlags, measured);
    return QSize(text.isEmpty() ? 0 : r.width(), r.height());
}

// Builds the text and rectangle that both MeasureSmoothText and DrawSmoothText use on the Qt path,
// so the two agree on what is shown. hotkey is set to the 1-based position in laid.Text, or to 0.
TLaidText Prepare(const TRect& rect, const QString& text, const QFont& font, int flags,
                  TEllipsisPosition ellipsis, int& hotkey) {
    TLaidText laid;
    laid.Text = text;
    hotkey = (flags & stNoPrefix) ? 0 : RemoveHotkeyAmpersands(laid.Text);
    laid.Layout = (flags & stVertical) ? QRect(0, 0, rect.Height(), rect.Width())
                                       : QRect(0, 0, rect.Width(), rect.Height());
    const QFontMetrics fm(font);
    if (!(flags & stWordWrap)) {
        const QString before = laid.Text;
        laid.Text = ElideSmoothText(laid.Text, ellipsis, [&](const QString& s) {
            return fm.horizontalAdvance(s) <= laid.Layout.width();
        });
        // Eliding puts dots in, so the old position may name another character; the underline is
        // given up.
        if (laid.Text != before) hotkey = 0;
    }
    laid.TextFlags = (flags & stWordWrap) ? Qt::TextWordWrap : Qt::TextSingleLine;
    return laid;
}

} // namespace

// The position refers to the text as it is after removal. "A&&B&C" becomes "A&BC" with result 4,
// the "C": the pair leaves its second ampersand at index 1, and the single one is removed at index
// 3.
int RemoveHotkeyAmpersands(QString& S) {
    int result = 0;
    qsizetype i = 0;
    while (i < S.size()) {
        if (S[i] == QLatin1Char('&')) {
            S.remove(i, 1);
            // The second ampersand has moved to i; stepping over it keeps it from being read as a
            // new mark.
            if (i < S.size() && S[i] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            result = static_cast<int>(i) + 1;
            continue;
        }
        ++i;
    }
    return result;
}

QString StripHotkeyAmpersands(const QString& S) {
    QString copy = S;
    RemoveHotkeyAmpersands(copy);
    return copy;
}

QString RemoveTrailingBackslash(const QString& S) {
    return ExcludeTrailingBackslash(S);
}

int CompareFloats(double A, double B) {
    return A > B ? 1 : (A < B ? -1 : 0);
}

void RemoveSpaces(QString& S) {
    S.remove(QLatin1Char(' '));
}

bool HasNumberChar(const QString& S) {
    return std::any_of(S.begin(), S.end(), IsNumberChar);
}

bool TryTextToFloat(const QString& S, double& Value) {
    if (S.isEmpty()) {
        Value = 0;
        return true;
    }
    if (!IsNumberChar(S[0]) && !IsSignChar(S[0])) return false;
    // Only the characters of a plain decimal number: no blanks, exponents or names.
    for (QChar c : S)
        if (!IsNumberChar(c) && !IsSignChar(c) && c != QLatin1Char('e') && c != QLatin1Char('E'))
            return false;
    bool ok = false;
    const double v = S.toDouble(&ok);
    if (!ok) return false;
    Value = v;
    return true;
}

// With First, "-5kg" gives "-5" and leaves "kg"; otherwise a sign is an ordinary other character,
// so "a-5" gives "a-" and then "5". An empty S gives an empty token. A non-empty S gets shorter
// with each call, which ends the loop in CompareTextAlphaNumeric.
void NextSortToken(QString& S, QString& Token, bool First) {
    Token.clear();
    if (S.isEmpty()) return;
    if (First && IsSignChar(S[0])) {
        Token = S.left(1);
        S.remove(0, 1);
        if (S.isEmpty()) return;
    }
    const bool number = IsNumberChar(S[0]);
    qsizetype n = 0;
    while (n < S.size() && IsNumberChar(S[n]) == number)
        ++n;
    Token += S.left(n);
    S.remove(0, n);
}

// "item2" and "item10" give the equal tokens "item", then "2" and "10", which compare as numbers
// and return -1, where a plain text comparison would put "item10" first.
int CompareTextAlphaNumeric(const QString& S1, const QString& S2) {
    if (S1 == S2) return 0;
    double a = 0, b = 0;
    if (TryTextToFloat(S1, a) && TryTextToFloat(S2, b)) return CompareFloats(a, b);
    if (HasNumberChar(S1) && HasNumberChar(S2)) {
        QString r1 = S1, r2 = S2, t1, t2;
        RemoveSpaces(r1);
        RemoveSpaces(r2);
        bool first = true;
        do {
            NextSortToken(r1, t1, first);
            NextSortToken(r2, t2, first);
            first = false;
        } while (t1 == t2 && !(t1.isEmpty() && t2.isEmpty()));
        // The first unequal pair decides. If both texts ran out together, both tokens are empty,
        // read as 0 and give 0.
        if (TryTextToFloat(t1, a) && TryTextToFloat(t2, b)) return CompareFloats(a, b);
        return CompareText(t1, t2);
    }
    return CompareText(S1, S2);
}

bool IsWordChar(QChar C) {
    return C.isLetterOrNumber();
}

// "Hello, my_x" gives "Hello", ",", " " and "my_x", with Position going 1, 6, 7, 8, 12; at 12,
// past the 11 characters, the result is empty.
QString NextWrapToken(const QString& Text, int& Position) {
    if (Position < 1 || Position > Text.size()) return {};
    const qsizetype at = Position - 1;
    // Tested before single characters so that CR LF stays one token. A lone LF comes out below as
    // one character, and a lone CR is not taken for a line break.
    if (Text.mid(at, 2) == QLatin1String("\r\n")) {
        Position += 2;
        return QStringLiteral("\r\n");
    }
    qsizetype end = at;
    while (end < Text.size() && (IsWordChar(Text[end]) || Text[end] == QLatin1Char('_')))
        ++end;
    if (end == at) end = at + 1;
    Position = static_cast<int>(end) + 1;
    return Text.mid(at, end - at);
}

namespace {

TRect Bounds(int Left, int Top, int Width, int Height) {
    return Rect(Left, Top, Left + Width, Top + Height);
}

bool IsLineBreak(const QString& Token) {
    return Token == QLatin1String("\r\n") || Token == QLatin1String("\n");
}

QString TrimmedRight(const QString& S) {
    qsizetype n = S.size();
    while (n > 0 && S[n - 1] == QLatin1Char(' '))
        --n;
    return S.left(n);
}

// The rectangle lines are laid out in: turned for vertical text.
TRect LineRect(const TRect& Rect, int Flags) {
    return (Flags & stVertical) ? Bounds(Rect.Left, Rect.Top, Rect.Height(), Rect.Width()) : Rect;
}

// The last glyph counts its mask width because nothing follows it: three glyphs with advance 7 and
// width 8 make 7 + 7 + 8 = 22.
int LineWidth(const QFont& Font, const QString& Line) {
    TSmoothGlyphCache& cache = TSmoothGlyphCache::Module();
    int width = 0;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const TSmoothGlyph& glyph = cache.Glyph(Font, Line[i].unicode());
        width += i + 1 == Line.size() ? glyph.Width : glyph.Advance;
    }
    return width;
}

int AdvanceOf(const QFont& Font, const QString& Text) {
    TSmoothGlyphCache& cache = TSmoothGlyphCache::Module();
    int advance = 0;
    for (QChar c : Text)
        advance += cache.Glyph(Font, c.unicode()).Advance;
    return advance;
}

// The lines Text is drawn in: wrapped with stWordWrap, else the whole text as one. Visit
// gets each line and the length of the line break that ended it (0 for none).
template <typename Fn>
void ForEachSmoothLine(const QFont& Font, const TRect& Rect, const QString& Text, int Flags, Fn Visit) {
    // Without wrapping, line breaks stay in the text and are looked up as glyphs like other
    // characters.
    if (!(Flags & stWordWrap)) {
        Visit(Text, 0);
        return;
    }
    QString rest = Text, line;
    bool ended = false;
    do {
        const qsizetype before = rest.size();
        WrapSmoothLine(Font, LineRect(Rect, Flags), rest, line, ended);
        // The break's length is what was cut off beyond the line: "ab\r\ncd" goes from 6
        // characters to 2 with a line of 2, so 6 - 2 - 2 = 2. The loop body runs before the test,
        // so an empty text is visited once as an empty line.
        Visit(line, ended ? static_cast<int>(before - rest.size() - line.size()) : 0);
    } while (!rest.isEmpty());
}

} // namespace

// Takes tokens while they fit, and removes from Text just what went into Line plus the line break,
// if one ended it. ForEachSmoothLine relies on this to count characters and to finish.
void WrapSmoothLine(const QFont& Font, const TRect& Rect, QString& Text, QString& Line,
                    bool& EndedByLineBreak) {
    EndedByLineBreak = false;
    Line.clear();
    if (Text.isEmpty()) return;
    if (Rect.Width() <= 0) {
        qsizetype at = Text.indexOf(QLatin1Char('\n'));
        if (at < 0) {
            Line = Text;
            Text.clear();
            return;
        }
        // The break is counted, so that later hot keys keep their place.
        EndedByLineBreak = true;
        Line = Text.left(at > 0 && Text[at - 1] == QLatin1Char('\r') ? at - 1 : at);
        Text.remove(0, at + 1);
        return;
    }
    int position = 1;
    int lineAdvance = 0; // the advances of Line's characters, kept as it grows
    for (;;) {
        const QString token = NextWrapToken(Text, position);
        if (token.isEmpty()) {
            Text.clear();
            return;
        }
        if (IsLineBreak(token)) {
            Text.remove(0, Line.size() + token.size());
            EndedByLineBreak = true;
            return;
        }
        // Line + token without trailing blanks: blanks alone add nothing that counts.
        const QString visible = TrimmedRight(token);
        // lineAdvance plus the token's width is the width of the longer line without measuring it
        // anew. With a width of 100 and 90 used, a token 12 wide makes 102 and starts the next
        // line. Blanks are taken even past the edge, so they hang at the line's end.
        if (visible.isEmpty() || lineAdvance + LineWidth(Font, visible) <= Rect.Width()) {
            Line += token;
            lineAdvance += AdvanceOf(Font, token);
            continue;
        }
        // Taken whole even though it is too wide. With Line empty nothing would be cut from Text,
        // and ForEachSmoothLine would loop forever.
        if (Line.isEmpty()) Line = token; // a first token that does not fit on its own
        Text.remove(0, Line.size());
        return;
    }
}

int MeasureSmoothTextWidth(const QFont& Font, const QString& Text, const TRect& Rect, int Flags) {
    int widest = 0;
    ForEachSmoothLine(Font, Rect, Text, Flags,
                      [&](const QString& line, int) { widest = std::max(widest, LineWidth(Font, line)); });
    return widest;
}

int MeasureSmoothTextHeight(const QFont& Font, const QString& Text, const TRect& Rect, int Flags) {
    const QString measured = Text.isEmpty() ? QStringLiteral("X") : Text;
    TSmoothGlyphCache& cache = TSmoothGlyphCache::Module();
    int64_t sum = 0;
    for (QChar c : measured)
        sum += cache.Glyph(Font, c.unicode()).Height;
    // measured holds at least the "X", so the divisor is not zero. Heights 15, 15 and 16 have the
    // mean 15.33; rounding to 15 comes before multiplying, so two lines take 30.
    const double mean = double(sum) / measured.size();
    int lines = 0;
    if (Text.isEmpty() || !(Flags & stWordWrap))
        lines = 1;
    else
        ForEachSmoothLine(Font, Rect, Text, Flags, [&](const QString&, int) { ++lines; });
    return static_cast<int>(std::nearbyint(mean)) * lines; // halves to even
}

// The flag and the empty rectangle belong together: stWordWrap makes ForEachSmoothLine split the
// text at all, and the zero width limits the splits to line breaks.
int SmoothTextWidth(const QFont& Font, const QString& Text) {
    return MeasureSmoothTextWidth(Font, Text, Rect(0, 0, 0, 0), stWordWrap);
}

int SmoothTextHeight(const QFont& Font, const QString& Text) {
    return MeasureSmoothTextHeight(Font, Text, Rect(0, 0, 0, 0), stWordWrap);
}

namespace {

// One pass of the renderer in one colour: lines composed from the glyph masks into a
// coverage block, which is laid over the canvas in Color.
void PaintSmoothText(QPainter& Canvas, const TRect& Rect, const QString& Text, const QFont& Font,
                     TColor Color, TAlignment Alignment, TTextLayout Layout, int Flags,
                     TEllipsisPosition Ellipsis) {
    QString text = Text;
    int hotkey = (Flags & stNoPrefix) ? 0 : RemoveHotkeyAmpersands(text);

    // Vertical text is laid out in its own orientation; the block is placed turned.
    TAlignment placeAlign = Alignment;
    TTextLayout placeLayout = Layout;
    if (Flags & stVertical) {
        // The tables are indexed by enum values, layouts by Alignment and alignments by Layout, so
        // their entries must keep the enums' order. Turned clockwise, the text's top edge faces
        // right, hence tlTop gives taRightJustify in downAlign.
        static const TTextLayout downLayout[] = {tlTop, tlBottom, tlCenter},
                                 upLayout[] = {tlBottom, tlTop, tlCenter};
        static const TAlignment downAlign[] = {taRightJustify, taCenter, taLeftJustify},
                                upAlign[] = {taLeftJustify, taCenter, taRightJustify};
        const bool down = (Flags & stTopToBottom) != 0;
        placeLayout = (down ? downLayout : upLayout)[Alignment];
        placeAlign = (down ? downAlign : upAlign)[Layout];
    }
    const int available = (Flags & stVertical) ? Rect.Height() : Rect.Width();
    if (!(Flags & stWordWrap) && MeasureSmoothTextWidth(Font, text, Rect, Flags) > available) {
        const QString before = text;
        text = ElideSmoothText(text, Ellipsis, [&](const QString& candidate) {
            return MeasureSmoothTextWidth(Font, candidate, Rect, Flags) <= available;
        });
        if (text != before) hotkey = 0;
    }
    const int blockHeight = text.isEmpty() ? 0 : MeasureSmoothTextHeight(Font, text, Rect, Flags);
    const int blockWidth = MeasureSmoothTextWidth(Font, text, Rect, Flags);
    if (blockWidth <= 0 || blockHeight <= 0) return;

    // Coverage: 255 paper, 0 full ink.
    std::vector<uint8_t> cover(size_t(blockWidth) * blockHeight, 255);
    TSmoothGlyphCache& cache = TSmoothGlyphCache::Module();
    // The hot-key character is looked up with an underlined copy of the font, so no line has to be
    // drawn here.
    QFont underlined = Font;
    underlined.setUnderline(true);
    const int lineHeight = MeasureSmoothTextHeight(Font, QString(), Rect, Flags);
    int lineIndex = 0, running = 0;
    ForEachSmoothLine(Font, Rect, text, Flags, [&](const QString& line, int breakLength) {
        // Blanks at the end are left out, so they do not shift the line: in a block of 100, a line
        // of 60 starts at 20 when centred and at 40 on the right.
        const int free = blockWidth - LineWidth(Font, TrimmedRight(line));
        int x = Alignment == taRightJustify ? free : (Alignment == taCenter ? free / 2 : 0);
        const int top = lineIndex * lineHeight;
        for (QChar c : line) {
            ++running;
            const TSmoothGlyph& glyph = cache.Glyph(running == hotkey ? underlined : Font, c.unicode());
            for (int gy = 0; gy < glyph.Height && top + gy < blockHeight; ++gy)
                for (int gx = 0; gx < glyph.Width; ++gx) {
                    const int bx = x + gx;
                    const uint8_t d = glyph.Data[size_t(gy) * glyph.Width + gx];
                    // Paper pixels are skipped so that the empty margin of a glyph wider than its
                    // advance does not wipe out ink of the one before.
                    if (bx < 0 || bx >= blockWidth || d == 255) continue;
                    cover[size_t(top + gy) * blockWidth + bx] = d;
                }
            x += glyph.Advance;
        }
        // Hot-key positions count line breaks: in "a\r\n&b" the "b" is character 4, reached as 1 +
        // 2 + 1.
        running += breakLength;
        ++lineIndex;
    });

    const QColor ink = ColorToQColor(ColorToRGB(Color));
    // Alpha is the reverse of the coverage byte: 0 becomes 255, opaque ink; 55 becomes 200; 255
    // becomes 0, which leaves the canvas as it was.
    QImage block(blockWidth, blockHeight, QImage::Format_ARGB32);
    for (int y = 0; y < blockHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(block.scanLine(y));
        for (int x = 0; x < blockWidth; ++x)
            row[x] = qRgba(ink.red(), ink.green(), ink.blue(), 255 - cover[size_t(y) * blockWidth + x]);
    }

    const bool vertical = (Flags & stVertical) != 0;
    const int shownWidth = vertical ? blockHeight : blockWidth;
    const int shownHeight = vertical ? blockWidth : blockHeight;
    const int x = placeAlign == taLeftJustify
                      ? Rect.Left
                      : (placeAlign == taRightJustify ? Rect.Right - shownWidth
                                                      : (Rect.Left + Rect.Right - shownWidth) / 2);
    const int y = placeLayout == tlTop ? Rect.Top
                                       : (placeLayout == tlCenter ? (Rect.Top + Rect.Bottom - shownHeight) / 2
                                                                  : Rect.Bottom - shownHeight);
    Canvas.save();
    Canvas.setClipRect(QRect(Rect.Left - 1, Rect.Top - 1, Rect.Width() + 2, Rect.Height() + 2),
                       Qt::IntersectClip);
    if (!vertical) {
        Canvas.translate(x, y);
    } else if (Flags & stTopToBottom) {
        // A clockwise quarter turn puts the block to the left of the origin, so the origin goes to
        // the right edge of its place.
        Canvas.translate(x + blockHeight, y);
        Canvas.rotate(90);
    } else {
        // Turned the other way the block lies above the origin, which therefore goes to the bottom
        // edge.
        Canvas.translate(x, y + blockWidth);
        Canvas.rotate(-90);
    }
    Canvas.drawImage(0, 0, block);
    Canvas.restore();

    if (Flags & stFocusRect) {
        const QRect focus = QRect(x, y, shownWidth, shownHeight)
                                .intersected(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()))
                                .adjusted(-1, -1, 1, 1);
        Canvas.save();
        Canvas.setPen(QPen(Qt::black, 1, Qt::DotLine));
        Canvas.setBrush(Qt::NoBrush);
        Canvas.drawRect(focus.adjusted(0, 0, -1, -1));
        Canvas.restore();
    }
}

} // namespace

void DrawSmoothSymbols(QPainter& Canvas, const TRect& Rect, const QString& Text, const QFont& Font,
                       TColor Color, TAlignment Alignment, TTextLayout Layout, int Flags,
                       TEllipsisPosition Ellipsis) {
    if (Flags & stSunken) {
        const TRect shifted = Bounds(Rect.Left + 1, Rect.Top + 1, Rect.Width(), Rect.Height());
        // The light pass, one pixel right and down, must come first so that the shadow pass covers
        // it. Color plays no part, and the focus flag is left to the second pass so that the frame
        // is drawn once.
        PaintSmoothText(Canvas, shifted, Text, Font, clBtnHighlight, Alignment, Layout, Flags & ~stFocusRect,
                        Ellipsis);
        PaintSmoothText(Canvas, Rect, Text, Font, clBtnShadow, Alignment, Layout, Flags, Ellipsis);
        return;
    }
    PaintSmoothText(Canvas, Rect, Text, Font, Color, Alignment, Layout, Flags, Ellipsis);
}

QSize MeasureSmoothText(const TRect& Rect, const QString& Text, const QFont& Font, int Flags,
                        TEllipsisPosition Ellipsis) {
    if (Flags & stSmooth) {
        const QString text = (Flags & stNoPrefix) ? Text : StripHotkeyAmpersands(Text);
        const QSize s(MeasureSmoothTextWidth(Font, text, Rect, Flags),
                      MeasureSmoothTextHeight(Font, text, Rect, Flags));
        return (Flags & stVertical) ? s.transposed() : s;
    }
    int hotkey = 0;
    const TLaidText laid = Prepare(Rect, Text, Font, Flags, Ellipsis, hotkey);
    const QSize s = TextSize(QFontMetrics(Font), laid.Text, laid.Layout.width(), Flags);
    return (Flags & stVertical) ? s.transposed() : s;
}

void DrawSmoothText(QPainter& Canvas, const TRect& Rect, const QString& Text, const QFont& Font, TColor Color,
                    TAlignment Alignment, TTextLayout Layout, int Flags, TEllipsisPosition Ellipsis) {
    const TColor color = Color == Colors::clDefault ? QColorToColor(Canvas.pen().color()) : Color;
    if (Flags & stSmooth) {
        DrawSmoothSymbols(Canvas, Rect, Text, Font, color, Alignment, Layout, Flags, Ellipsis);
        return;
    }
    int hotkey = 0;
    const TLaidText laid = Prepare(Rect, Text, Font, Flags, Ellipsis, hotkey);
    const QFontMetrics fm(Font);
    const QSize size = TextSize(fm, laid.Text, laid.Layout.width(), Flags);
    // The text block placed in the layout rectangle by alignment and layout.
    int x = 0, y = 0;
    // drawText aligns the text itself; x and y serve the underline and the focus frame. A text 40
    // wide centred in 100 gives x = 30.
    if (Alignment == taRightJustify) x = laid.Layout.width() - size.width();
    if (Alignment == taCenter) x = (laid.Layout.width() - size.width()) / 2;
    if (Layout == tlCenter) y = (laid.Layout.height() - size.height()) / 2;
    if (Layout == tlBottom) y = laid.Layout.height() - size.height();
    const QRect block(x, y, size.width(), size.height());

    Canvas.save();
    Canvas.setClipRect(QRect(Rect.Left - 1, Rect.Top - 1, Rect.Width() + 2, Rect.Height() + 2),
                       Qt::IntersectClip);
    Canvas.setRenderHint(QPainter::TextAntialiasing, (Flags & stSmooth) != 0);
    Canvas.translate(Rect.Left, Rect.Top);
    if (Flags & stVertical) {
        // Reads bottom to top, or top to bottom with stTopToBottom.
        if (Flags & stTopToBottom) {
            Canvas.translate(Rect.Width(), 0);
            Canvas.rotate(90);
        } else {
            Canvas.translate(0, Rect.Height());
            Canvas.rotate(-90);
        }
    }
    Canvas.setFont(Font);
    auto paint = [&](TColor c, int dx, int dy) {
        Canvas.setPen(ColorToQColor(ColorToRGB(c)));
        const QRect r = laid.Layout.translated(dx, dy);
        Canvas.drawText(r, laid.TextFlags | QtAlignment(Alignment) | QtLayout(Layout), laid.Text);
        // An ampersand at the very end gives a position one past the text, which the upper bound
        // excludes. Wrapped text gets no underline, since the position is worked out for a single
        // line.
        if (hotkey > 0 && hotkey <= laid.Text.size() && !(Flags & stWordWrap)) {
            // Underline of the hot-key character, under its advance.
            const int left = r.left() + x + fm.horizontalAdvance(laid.Text.left(hotkey - 1));
            const int width = fm.horizontalAdvance(laid.Text.at(hotkey - 1));
            const int base = r.top() + y + fm.ascent() + std::max(2, fm.underlinePos());
            Canvas.fillRect(QRect(left, base, width, std::max(1, fm.lineWidth())), Canvas.pen().color());
        }
    };
    if (Flags & stSunken) {
        paint(clBtnHighlight, 1, 1);
        paint(clBtnShadow, 0, 0);
    } else {
        paint(color, 0, 0);
    }
    if ((Flags & stFocusRect) && !laid.Text.isEmpty()) {
        // Drawn before the restore, since block is in layout coordinates and must turn with the
        // text.
        const QRect focus = block.intersected(laid.Layout).adjusted(-1, -1, 1, 1);
        QPen pen(Qt::black, 1, Qt::DotLine);
        Canvas.setPen(pen);
        Canvas.setBrush(Qt::NoBrush);
        Canvas.drawRect(focus.adjusted(0, 0, -1, -1));
    }
    Canvas.restore();
}
