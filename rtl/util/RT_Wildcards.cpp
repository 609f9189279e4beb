#include "rtl/util/RT_Wildcards.h"

#include <memory>

#include "platform/Exception.h"

namespace {

const QChar cStar = QLatin1Char('*');
constexpr char16_t cAnyChar = u'?';

inline char16_t UpperAscii(char16_t c) {
    return char16_t(c - (char16_t(c - u'a') < 26u ? (u'a' - u'A') : 0));
}

QString UpperAscii(QStringView s) {
    QString result(s.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = UpperAscii(s[i].unicode());
    return result;
}

// The segment as the matcher compares it: its own characters, or upper-cased ones that
// are compared with upper-cased name characters.
template <bool CaseSensitive> inline char16_t NameChar(char16_t c) {
    if constexpr (CaseSensitive)
        return c;
    else
        return UpperAscii(c);
}

// Does segment match text at position start, "?" matching any one character? The caller
// makes sure the text holds segment.size() characters from start.
template <bool CaseSensitive, bool HasAnyChar>
inline bool SegmentMatchesAt(const char16_t* text, const char16_t* segment, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t s = segment[i];
        if constexpr (HasAnyChar)
            if (s == cAnyChar) continue;
        if (s != NameChar<CaseSensitive>(text[i])) return false;
    }
    return true;
}

// Leftmost position of segment in text; -1 when absent. The first character of the
// segment is looked for before the rest is compared.
template <bool CaseSensitive, bool HasAnyChar>
qsizetype FindSegment(QStringView text, const char16_t* segment, qsizetype length) {
    const char16_t* t = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype last = text.size() - length;
    const char16_t first = segment[0];
    for (qsizetype start = 0; start <= last; ++start) {
        if constexpr (HasAnyChar) {
            if (first != cAnyChar && first != NameChar<CaseSensitive>(t[start])) continue;
        } else {
            if (first != NameChar<CaseSensitive>(t[start])) continue;
        }
        if (SegmentMatchesAt<CaseSensitive, HasAnyChar>(t + start + 1, segment + 1, length - 1)) return start;
    }
    return -1;
}

// The four forms of the comparison, chosen once per segment.
template <bool CaseSensitive> struct TSegmentOps {
    static bool At(const char16_t* text, const char16_t* segment, qsizetype length, bool hasAny) {
        return hasAny ? SegmentMatchesAt<CaseSensitive, true>(text, segment, length)
                      : SegmentMatchesAt<CaseSensitive, false>(text, segment, length);
    }
    static qsizetype Find(QStringView text, const char16_t* segment, qsizetype length, bool hasAny) {
        return hasAny ? FindSegment<CaseSensitive, true>(text, segment, length)
                      : FindSegment<CaseSensitive, false>(text, segment, length);
    }
};

const char16_t* Chars(const QString& s) {
    return reinterpret_cast<const char16_t*>(s.utf16());
}

} // namespace

void TWildCard::ParsePattern(const QString& Pattern) {
    if (Pattern == FPattern) {
        // Held from now on, so that the next call with this string takes the quick check.
        FPattern = Pattern;
        return;
    }
    FPattern = Pattern;
    FSegments.clear();
    FMatchesAll = Pattern.isEmpty() || Pattern == u"*";
    FSimple = !Pattern.contains(cStar);

    QString collapsed;
    collapsed.reserve(Pattern.size());
    for (const QChar c : Pattern)
        if (c != cStar || collapsed.isEmpty() || collapsed.back() != cStar) collapsed.append(c);

    const auto addSegment = [this](QStringView text) {
        FSegments.push_back({text.toString(), UpperAscii(text), text.contains(QChar(cAnyChar))});
    };
    QStringView rest(collapsed);
    if (rest.startsWith(cStar)) {
        rest = rest.mid(1);
        addSegment({});
    }
    while (!rest.isEmpty()) {
        if (rest.startsWith(cStar)) rest = rest.mid(1);
        const qsizetype star = rest.indexOf(cStar);
        const QStringView segment = star < 0 ? rest : rest.left(star);
        addSegment(segment);
        rest = rest.mid(segment.size());
    }
}

void TWildCard::SetName(const QString& Name) {
    FName = Name;
}

void TWildCard::SetCaseSensitive(bool Value) {
    FCaseSensitive = Value;
}

const QString& TWildCard::Segment(int32_t Index) const {
    if (Index < 1 || Index > SegmentCount())
        throw EListError(QStringLiteral("Wildcard segment index %1 out of range 1..%2 for pattern \"%3\"")
                             .arg(Index)
                             .arg(SegmentCount())
                             .arg(FPattern));
    return FSegments[size_t(Index - 1)].Text;
}

bool TWildCard::Match(QStringView Name) const {
    if (FMatchesAll) return true;
    return FCaseSensitive ? MatchWith<true>(Name) : MatchWith<false>(Name);
}

template <bool CaseSensitive> bool TWildCard::MatchWith(QStringView Name) const {
    using Ops = TSegmentOps<CaseSensitive>;
    const auto compared = [](const TSegment& segment) {
        return CaseSensitive ? Chars(segment.Text) : Chars(segment.Upper);
    };
    if (FSimple) {
        const TSegment& whole = FSegments.front();
        return Name.size() == whole.Text.size() &&
               Ops::At(Name.utf16(), compared(whole), Name.size(), whole.HasAnyChar);
    }
    // The text after each found segment is kept whole, however long the name is.
    QStringView rest = Name;
    const size_t count = FSegments.size();
    for (size_t k = 0; k < count; ++k) {
        const TSegment& segment = FSegments[k];
        const qsizetype length = segment.Text.size();
        if (length == 0) continue;
        qsizetype found;
        if (k == 0) {
            found =
                rest.size() >= length && Ops::At(rest.utf16(), compared(segment), length, segment.HasAnyChar)
                    ? 0
                    : -1;
        } else if (k == count - 1) {
            const qsizetype start = rest.size() - length;
            found = start >= 0 && Ops::At(rest.utf16() + start, compared(segment), length, segment.HasAnyChar)
                        ? start
                        : -1;
        } else {
            found = Ops::Find(rest, compared(segment), length, segment.HasAnyChar);
        }
        if (found < 0) return false;
        rest = rest.mid(found + length);
    }
    return true;
}

namespace {

// One matcher per module, kept for its life, so a script that filters many names with
// one pattern keeps the parse between calls.
TWildCard& SharedWildCard() {
    static const std::unique_ptr<TWildCard> shared = std::make_unique<TWildCard>();
    return *shared;
}

bool CheckWithShared(const QString& WildCard, const QString& Name, bool caseSensitive) {
    TWildCard& matcher = SharedWildCard();
    matcher.SetPattern(WildCard);
    matcher.SetCaseSensitive(caseSensitive);
    // The name is matched where it lies; the matcher keeps no copy of it.
    return matcher.Match(Name);
}

} // namespace

bool CheckAgainstWildCard(const QString& WildCard, const QString& Name) {
    return CheckWithShared(WildCard, Name, false);
}

bool CheckAgainstWildCard_CaseSensitive(const QString& WildCard, const QString& Name) {
    return CheckWithShared(WildCard, Name, true);
}

bool CheckAgainstWildCard_Old(const QString& WildCard, const QString& Name) {
    const QString w = UpperAscii(WildCard);
    QString n = UpperAscii(Name);
    if (w == QStringLiteral("*")) return true;
    if (w.size() > n.size()) return false;
    if (w.isEmpty()) return n.isEmpty();
    if (!w.contains(cStar)) return w == n;

    // Positions are 1-based as the walk is described. The name shrinks while a star
    // skips characters, so a position may run past its end: such a position holds no
    // character and matches nothing, not even "?".
    const auto W = [&](qsizetype p) { return w[p - 1]; };
    const auto N = [&](qsizetype p) { return p <= n.size() ? n[p - 1] : QChar(); };
    const auto pastName = [&](qsizetype p) { return p > n.size(); };
    qsizetype p = 0;
    const auto atEnd = [&] { return (p == w.size() && p == n.size()) || W(p) == cStar; };
    const auto more = [&] { return p < w.size() && p < n.size(); };

    for (;;) {
        if (p >= n.size()) return false;
        ++p;
        if (W(p) == cStar) {
            if (p >= w.size()) return true;
            while (W(p) == cStar) {
                if (p >= w.size()) return true;
                if (!pastName(p)) n[p - 1] = cStar;
                ++p;
            }
            while (!pastName(p) && N(p) != W(p) && p < n.size())
                n.remove(p - 1, 1);
            if (pastName(p) || (W(p) != N(p) && W(p) != cAnyChar)) return false;
        } else if (pastName(p) || (W(p) != N(p) && W(p) != cAnyChar)) {
            return false;
        }
        if (atEnd()) return true;
        if (!more()) return false;
    }
}
