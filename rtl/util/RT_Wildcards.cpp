#include "rtl/util/RT_Wildcards.h"

#include <memory>

#include "platform/Exception.h"

namespace {

const QChar cStar = QLatin1Char('*');
const QChar cAnyChar = QLatin1Char('?');

inline char16_t UpperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

QString UpperAscii(const QString& s) {
    QString result = s;
    for (QChar& c : result)
        c = QChar(UpperAscii(c.unicode()));
    return result;
}

inline bool SameChar(QChar a, QChar b, bool caseSensitive) {
    return caseSensitive ? a == b : UpperAscii(a.unicode()) == UpperAscii(b.unicode());
}

// Does segment (with "?" as any character) match text at position start? The caller
// makes sure the text holds segment.size() characters from start.
bool SegmentMatchesAt(QStringView text, qsizetype start, QStringView segment, bool caseSensitive) {
    for (qsizetype i = 0; i < segment.size(); ++i) {
        const QChar s = segment[i];
        if (s != cAnyChar && !SameChar(s, text[start + i], caseSensitive)) return false;
    }
    return true;
}

// Leftmost position of segment in text, "?" matching any character; -1 when absent.
qsizetype FindSegment(QStringView text, QStringView segment, bool caseSensitive) {
    for (qsizetype start = 0; start + segment.size() <= text.size(); ++start)
        if (SegmentMatchesAt(text, start, segment, caseSensitive)) return start;
    return -1;
}

} // namespace

void TWildCard::SetPattern(const QString& Pattern) {
    if (Pattern == FPattern) return;
    FPattern = Pattern;
    FSegments.clear();

    QString collapsed;
    collapsed.reserve(Pattern.size());
    for (const QChar c : Pattern)
        if (c != cStar || collapsed.isEmpty() || collapsed.back() != cStar) collapsed.append(c);

    QStringView rest(collapsed);
    if (rest.startsWith(cStar)) {
        rest = rest.mid(1);
        FSegments.append(QString());
    }
    while (!rest.isEmpty()) {
        if (rest.startsWith(cStar)) rest = rest.mid(1);
        const qsizetype star = rest.indexOf(cStar);
        const QStringView segment = star < 0 ? rest : rest.left(star);
        FSegments.append(segment.toString());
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
    return FSegments[Index - 1];
}

bool TWildCard::Match() const {
    const bool simple = FPattern == QStringLiteral("*") || FPattern.isEmpty() || !FPattern.contains(cStar);
    return simple ? MatchSimple() : MatchSegments();
}

bool TWildCard::MatchSimple() const {
    if (FPattern.isEmpty() || FPattern == QStringLiteral("*")) return true;
    if (FName.size() != FPattern.size()) return false;
    return SegmentMatchesAt(FName, 0, FPattern, FCaseSensitive);
}

bool TWildCard::MatchSegments() const {
    // The text after each found segment is kept whole, however long the name is.
    QStringView rest(FName);
    const qsizetype count = FSegments.size();
    for (qsizetype k = 1; k <= count; ++k) {
        const QString& segment = FSegments[k - 1];
        if (segment.isEmpty()) continue;
        qsizetype found;
        if (k == 1) {
            found =
                rest.size() >= segment.size() && SegmentMatchesAt(rest, 0, segment, FCaseSensitive) ? 0 : -1;
        } else if (k == count) {
            const qsizetype start = rest.size() - segment.size();
            found = start >= 0 && SegmentMatchesAt(rest, start, segment, FCaseSensitive) ? start : -1;
        } else {
            found = FindSegment(rest, segment, FCaseSensitive);
        }
        if (found < 0) return false;
        rest = rest.mid(found + segment.size());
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
    matcher.SetName(Name);
    matcher.SetCaseSensitive(caseSensitive);
    return matcher.Match();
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
