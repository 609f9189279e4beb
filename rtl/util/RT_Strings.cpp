#include "rtl/util/RT_Strings.h"

#include <cstring>
#include <string_view>

namespace {

const QChar cBlank = QLatin1Char(' ');
const QChar cDoubleQuote = QLatin1Char('"');

inline char16_t UpperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

QString UpperAscii(QStringView s) {
    QString result = s.toString();
    for (QChar& c : result)
        c = QChar(UpperAscii(c.unicode()));
    return result;
}

inline bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
inline bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
inline bool IsControlOrBlank(char16_t c) {
    return c <= 32;
}

QString TrimBoth(QStringView s) {
    qsizetype first = 0, last = s.size();
    while (first < last && IsControlOrBlank(s[first].unicode()))
        ++first;
    while (last > first && IsControlOrBlank(s[last - 1].unicode()))
        --last;
    return s.mid(first, last - first).toString();
}

bool EqualIgnoringCase(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i].unicode()) != UpperAscii(b[i].unicode())) return false;
    return true;
}

int32_t Sign(qsizetype v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Ordinal comparison by character code.
int32_t CompareOrdinal(QStringView a, QStringView b, bool caseSensitive) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = a[i].unicode(), cb = b[i].unicode();
        if (!caseSensitive) {
            ca = UpperAscii(ca);
            cb = UpperAscii(cb);
        }
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return Sign(a.size() - b.size());
}

// Compares two runs of decimal digits by value, whatever their length.
int32_t CompareDigitRuns(QStringView a, QStringView b) {
    while (a.size() > 1 && a[0] == QLatin1Char('0'))
        a = a.mid(1);
    while (b.size() > 1 && b[0] == QLatin1Char('0'))
        b = b.mid(1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return CompareOrdinal(a, b, true);
}

// The next piece of s from pos: a run of digits or a run of other characters, after
// skipping blanks at its start.
QStringView NextPiece(QStringView s, qsizetype& pos) {
    while (pos < s.size() && s[pos] == cBlank)
        ++pos;
    const qsizetype start = pos;
    if (pos < s.size()) {
        const bool digits = IsAsciiDigit(s[pos].unicode());
        while (pos < s.size() && IsAsciiDigit(s[pos].unicode()) == digits)
            ++pos;
    }
    return s.mid(start, pos - start);
}

// Natural order: runs of digits compare by value, other runs as text; texts whose pieces
// all compare equal ("a01" and "a1") fall back to the plain comparison.
int32_t CompareStringsNatural(const QString& s1, const QString& s2, bool caseSensitive) {
    if (caseSensitive ? s1 == s2 : EqualIgnoringCase(s1, s2)) return 0;
    qsizetype p1 = 0, p2 = 0;
    for (;;) {
        const QStringView a = NextPiece(s1, p1);
        const QStringView b = NextPiece(s2, p2);
        if (a.isEmpty() || b.isEmpty()) {
            if (a.isEmpty() && b.isEmpty()) break;
            return a.isEmpty() ? -1 : 1;
        }
        const bool numeric = IsAsciiDigit(a[0].unicode()) && IsAsciiDigit(b[0].unicode());
        const int32_t result = numeric ? CompareDigitRuns(a, b) : CompareOrdinal(a, b, caseSensitive);
        if (result != 0) return result;
    }
    return CompareOrdinal(s1, s2, caseSensitive);
}

// Token delimiters of the vendor tools' command lines and option files.
inline bool IsTokenDelimiter(char16_t c) {
    switch (c) {
    case 0:
    case u'\t':
    case u'\n':
    case u'\r':
    case u' ':
    case u'\'':
    case u'(':
    case u')':
    case u',':
        return true;
    default:
        return false;
    }
}

// Where the token lies in a text and where the next one begins.
struct TokenSpan {
    qsizetype Start = 0;
    qsizetype Length = 0;
    qsizetype Next = 0;
};

// One token scan, shared by the zero-terminated and the QString forms. Text is anything
// with size() and operator[] giving a character code.
template <class Text> TokenSpan ScanToken(const Text& text) {
    const auto code = [&](qsizetype i) -> char16_t { return char16_t(text[i]); };
    const qsizetype end = qsizetype(text.size());
    const auto skipDelimiters = [&](qsizetype pos) {
        while (pos < end && code(pos) != u'\'' && IsTokenDelimiter(code(pos)))
            ++pos;
        return pos;
    };

    TokenSpan span;
    qsizetype pos = skipDelimiters(0);
    if (pos >= end) {
        span.Start = span.Next = end;
        return span;
    }
    if (code(pos) == u'\'') {
        ++pos;
        span.Start = pos;
        while (pos < end && code(pos) != u'\'')
            ++pos;
        span.Length = pos - span.Start;
        if (pos < end) ++pos; // the closing quote
    } else {
        span.Start = pos;
        while (pos < end && !IsTokenDelimiter(code(pos)))
            ++pos;
        span.Length = pos - span.Start;
    }
    span.Next = skipDelimiters(pos);
    return span;
}

// A QString seen as UTF-16 code units, for ScanToken.
struct Utf16Text {
    QStringView View;
    qsizetype size() const { return View.size(); }
    char16_t operator[](qsizetype i) const { return View[i].unicode(); }
};

// A zero-terminated 8-bit text seen as bytes; the delimiters are ASCII, so a UTF-8
// sequence (all bytes 0x80 and above) never splits a token.
struct ByteText {
    std::string_view View;
    qsizetype size() const { return qsizetype(View.size()); }
    char16_t operator[](qsizetype i) const { return char16_t(static_cast<unsigned char>(View[size_t(i)])); }
};

// Replaces every occurrence of oldText in target by newText, left to right; inserted text
// is never searched again.
QString ReplaceAll(const QString& target, const QString& oldText, const QString& newText, bool ignoreCase) {
    if (oldText.isEmpty()) return target;
    const QString haystack = ignoreCase ? UpperAscii(target) : target;
    const QString needle = ignoreCase ? UpperAscii(oldText) : oldText;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = haystack.indexOf(needle, from, Qt::CaseSensitive);
        if (found < 0) break;
        result += QStringView(target).mid(from, found - from);
        result += newText;
        from = found + oldText.size();
    }
    result += QStringView(target).mid(from);
    return result;
}

struct ReplaceGroup {
    QString Old;
    QString New;
    bool IgnoreCase = false;
};

// Cuts the next "{Old=New}" group out of control. False when there is no group left or
// the group is not valid, which ends the replacement.
bool TakeGroup(QString& control, bool alwaysIgnoreCase, ReplaceGroup& group) {
    control = TrimBoth(control);
    const qsizetype open = control.indexOf(QLatin1Char('{'));
    const qsizetype close = control.indexOf(QLatin1Char('}'));
    if (open < 0 || close < 0 || close < open) return false;
    QString body = TrimBoth(QStringView(control).mid(open, close - open + 1));
    control.remove(open, close - open + 1);
    body = body.mid(1, body.size() - 2);

    group.IgnoreCase = alwaysIgnoreCase;
    const qsizetype bang = body.indexOf(QLatin1Char('!'));
    if (bang >= 0) {
        body.remove(bang, 1);
        group.IgnoreCase = true;
    }
    const qsizetype equals = body.indexOf(QLatin1Char('='));
    if (equals < 0) return false;
    group.Old = TrimBoth(QStringView(body).left(equals));
    group.New = TrimBoth(QStringView(body).mid(equals + 1));
    return !group.Old.isEmpty();
}

} // namespace

QString CharStr(QChar Ch, int32_t Len) {
    return Len > 0 ? QString(Len, Ch) : QString();
}

QString PadRightCh(const QString& S, QChar Ch, int32_t Len) {
    return S.size() < Len ? S + CharStr(Ch, int32_t(Len - S.size())) : S;
}

QString PadRight(const QString& S, int32_t Len) {
    return PadRightCh(S, cBlank, Len);
}

QString PadLeftCh(const QString& S, QChar Ch, int32_t Len) {
    return S.size() < Len ? CharStr(Ch, int32_t(Len - S.size())) + S : S;
}

QString PadLeft(const QString& S, int32_t Len) {
    return PadLeftCh(S, cBlank, Len);
}
QString LeftJust(const QString& S, int32_t Width) {
    return PadRight(S, Width);
}
QString RightJust(const QString& S, int32_t Width) {
    return PadLeft(S, Width);
}

QString CenterCh(const QString& S, QChar Ch, int32_t Width) {
    const qsizetype d = Width - S.size();
    if (d <= 0) return S;
    return CharStr(Ch, int32_t(d / 2)) + S + CharStr(Ch, int32_t(d - d / 2));
}

QString Center(const QString& S, int32_t Width) {
    return CenterCh(S, cBlank, Width);
}

QString TrimLead(const QString& S) {
    qsizetype first = 0;
    while (first < S.size() && IsControlOrBlank(S[first].unicode()))
        ++first;
    return S.mid(first);
}

QString TrimTrail(const QString& S) {
    qsizetype last = S.size();
    while (last > 0 && IsControlOrBlank(S[last - 1].unicode()))
        --last;
    return S.left(last);
}

QString IndentString(int32_t Indent) {
    return CharStr(cBlank, Indent);
}

QString CropStringToLength(const QString& StringToCrop, int32_t MaximumLength) {
    return TrimBoth(QStringView(StringToCrop).left(std::max<int32_t>(MaximumLength, 0)));
}

QString ShortenedInTheMiddle(const QString& Text, int32_t MaximumLength) {
    const qsizetype room = std::max<int32_t>(MaximumLength, 9) - 3;
    if (Text.size() <= room + 3) return Text;
    qsizetype head = room / 3;
    qsizetype tail = room - head;
    if (head > 0 && Text[head - 1].isHighSurrogate()) --head;
    if (Text[Text.size() - tail].isLowSurrogate()) --tail;
    return Text.left(head) + QStringLiteral("...") + Text.right(tail);
}

QString ShortenedWords(const QString& Text, int32_t MaximumLength) {
    QString result;
    result.reserve(Text.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i <= Text.size(); ++i) {
        if (i < Text.size() && !Text[i].isSpace()) continue;
        result += ShortenedInTheMiddle(Text.mid(start, i - start), MaximumLength);
        if (i < Text.size()) result += Text[i];
        start = i + 1;
    }
    return result;
}

std::unique_ptr<char[]> TrimPChar(std::unique_ptr<char[]> P) {
    if (!P) return nullptr;
    std::string_view text(P.get());
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

void ConvertPCharToString(const char* P, QString& S) {
    S = P ? QString::fromUtf8(P) : QString();
}

bool StringsEqual(const QString& S1, const QString& S2) {
    return EqualIgnoringCase(S1, S2);
}

bool SameString(const QString& S1, const QString& S2, bool CaseSensitive) {
    return CaseSensitive ? S1 == S2 : StringsEqual(S1, S2);
}

bool TokenEqual(const QString& S1, const QString& S2) {
    return S1 == S2 || EqualIgnoringCase(TrimBoth(S1), TrimBoth(S2));
}

int32_t SortedListBoxCompareCaseSensitive(const QString& S1, const QString& S2) {
    return CompareStringsNatural(S1, S2, true);
}

QString QuoteWith(const QString& S, QChar C) {
    if (S.size() >= 2 && S.front() == C && S.back() == C) return S;
    return C + S + C;
}

QString Quote(const QString& S) {
    return QuoteWith(S, cDoubleQuote);
}

QString UnQuoteWith(const QString& S, QChar C) {
    if (S.size() >= 2 && S.front() == C && S.back() == C) return S.mid(1, S.size() - 2);
    return S;
}

QString UnQuote(const QString& S) {
    return UnQuoteWith(S, cDoubleQuote);
}

void ReadTokenFromPChar(const char*& P, QString& Token) {
    Token.clear();
    if (!P) return;
    const ByteText text{std::string_view(P)};
    const TokenSpan span = ScanToken(text);
    Token = TrimBoth(QString::fromUtf8(P + span.Start, span.Length));
    P += span.Next;
}

void ReadTokenFromLongString(QString& S, QString& Token) {
    const TokenSpan span = ScanToken(Utf16Text{S});
    Token = TrimBoth(QStringView(S).mid(span.Start, span.Length));
    S.remove(0, span.Next);
}

void ReadTokenFromString(QString& S, QString& Token) {
    ReadTokenFromLongString(S, Token);
}

QString ModifyStringByControlStringW(const QString& TargetString, const QString& ControlString,
                                     const QString& SearchString, bool AlwaysIgnoreCase) {
    if (ControlString.contains(QLatin1Char('{')) && ControlString.contains(QLatin1Char('}'))) {
        QString result = TargetString;
        QString control = ControlString;
        ReplaceGroup group;
        while (TakeGroup(control, AlwaysIgnoreCase, group))
            result = ReplaceAll(result, group.Old, group.New, group.IgnoreCase);
        return result;
    }
    if (!SearchString.isEmpty()) return ReplaceAll(TargetString, SearchString, ControlString, true);
    return ControlString;
}

QString ModifyStringByControlString(const QString& TargetString, const QString& ControlString,
                                    const QString& SearchString, bool AlwaysIgnoreCase) {
    return ModifyStringByControlStringW(TargetString, ControlString, SearchString, AlwaysIgnoreCase);
}

void IncrementStringAsText(QString& S, const QString& IncValue) {
    if (IncValue.isEmpty() || !IsAsciiLetter(IncValue[0].unicode())) return;
    const int step = UpperAscii(IncValue[0].unicode()) - u'A' + 1;

    qsizetype suffixStart = S.size();
    while (suffixStart > 0) {
        const char16_t c = S[suffixStart - 1].unicode();
        if (!IsAsciiDigit(c) && c != u'-' && c != u'.') break;
        --suffixStart;
    }
    if (suffixStart == 0 || !IsAsciiLetter(S[suffixStart - 1].unicode())) return;

    const QChar letter = S[suffixStart - 1];
    const bool lower = letter.unicode() >= u'a';
    const QChar base = lower ? QLatin1Char('a') : QLatin1Char('A');
    const int n = (UpperAscii(letter.unicode()) - u'A') + step;
    const QString replacement =
        n < 26 ? QString(QChar(base.unicode() + n)) : QString(letter) + QChar(base.unicode() + n % 26);
    S = S.left(suffixStart - 1) + replacement + S.mid(suffixStart);
}
