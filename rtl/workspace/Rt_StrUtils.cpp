#include "rtl/workspace/Rt_StrUtils.h"

#include "platform/CodePage.h"
#include "platform/WholeFile.h"

QString IncludeTrailingBackslash(const QString& S) {
    return S.isEmpty() || S.endsWith(u'\\') ? S : S + u'\\';
}

QString ExcludeTrailingBackslash(const QString& S) {
    return S.endsWith(u'\\') ? S.chopped(1) : S;
}

void SplitOffFirstToken(QString& S, const QString& Separator, QString& Head) {
    const qsizetype at = Separator.isEmpty() ? -1 : S.indexOf(Separator);
    if (at < 0) {
        Head = S;
        S.clear();
        return;
    }
    Head = S.left(at);
    S = S.mid(at + Separator.size());
}

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

QChar AsciiLower(QChar c) {
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
}

int PlainCompare(const QString& S1, const QString& S2, bool CaseSensitive) {
    const qsizetype n = std::min(S1.size(), S2.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar a = CaseSensitive ? S1[i] : AsciiLower(S1[i]);
        const QChar b = CaseSensitive ? S2[i] : AsciiLower(S2[i]);
        if (a != b) return int(a.unicode()) - int(b.unicode());
    }
    return int(S1.size() - S2.size());
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// One run of digits or of other characters; blanks inside it belong to it.
struct TChunk {
    QStringView Text; // with its blanks
    qsizetype Length; // without them
    bool Numeric;
};

TChunk NextChunk(const QString& S, qsizetype& Pos) {
    const qsizetype start = Pos;
    if (Pos >= S.size()) return {QStringView(), 0, false};
    const bool numeric = IsDigit(S[Pos]);
    qsizetype length = 0;
    while (Pos < S.size() && (S[Pos] == u' ' || IsDigit(S[Pos]) == numeric)) {
        if (S[Pos] != u' ') ++length;
        ++Pos;
    }
    return {QStringView(S).mid(start, Pos - start), length, numeric && length > 0};
}

// The characters of a chunk in order, its blanks skipped: read in place, as the sorted
// lists compare their texts often.
class TSolidReader {
public:
    explicit TSolidReader(QStringView Text)
        : FText(Text) {}
    QChar Next() {
        while (FPos < FText.size() && FText[FPos] == u' ')
            ++FPos;
        return FPos < FText.size() ? FText[FPos++] : QChar(0);
    }

private:
    QStringView FText;
    qsizetype FPos = 0;
};

int CompareChunks(const TChunk& A, const TChunk& B, bool CaseSensitive) {
    TSolidReader a(A.Text), b(B.Text);
    const qsizetype length = std::max(A.Length, B.Length);
    const bool numeric = A.Numeric && B.Numeric;
    for (qsizetype i = 0; i < length; ++i) {
        QChar ca, cb;
        if (numeric) {
            // Shorter numbers read as if padded with leading zeros.
            ca = i < length - A.Length ? QChar(u'0') : a.Next();
            cb = i < length - B.Length ? QChar(u'0') : b.Next();
        } else {
            ca = a.Next();
            cb = b.Next();
            if (!CaseSensitive) {
                ca = AsciiLower(ca);
                cb = AsciiLower(cb);
            }
        }
        if (ca != cb) return int(ca.unicode()) - int(cb.unicode());
    }
    return 0;
}

int NaturalCompare(const QString& S1, const QString& S2, bool CaseSensitive) {
    if (S1.isEmpty() || S2.isEmpty()) return int(S1.size() - S2.size());
    qsizetype p1 = 0, p2 = 0;
    while (p1 < S1.size() && S1[p1] == u' ')
        ++p1;
    while (p2 < S2.size() && S2[p2] == u' ')
        ++p2;
    for (;;) {
        if (p1 >= S1.size() && p2 >= S2.size()) return 0;
        const TChunk a = NextChunk(S1, p1);
        const TChunk b = NextChunk(S2, p2);
        if (const int result = CompareChunks(a, b, CaseSensitive)) return result;
    }
}

} // namespace

int32_t CompareStringsNatural(const QString& S1, const QString& S2, bool CaseSensitive) {
    const int plain = PlainCompare(S1, S2, CaseSensitive);
    if (plain == 0) return 0;
    const int natural = NaturalCompare(S1, S2, CaseSensitive);
    return Sign(natural != 0 ? natural : plain);
}

bool NaturalSortKey(const QString& S, bool CaseSensitive, std::u16string& Key) {
    // Each run in turn: a number as a digit mark, its length without leading zeros and
    // those digits (so numbers order by value, and before or after text as their digits
    // would); a text run as its characters and a 0; then a 0 for the end and the whole
    // text, for texts that are equal in natural order. Blanks inside a run are left out.
    // Written in one pass into room sized for the longest key (a run of one character
    // takes at most three units: "a1a1" is the worst case), then cut to its length.
    constexpr char16_t cNumberMark = u'0';
    constexpr char16_t cEnd = 0;
    const char16_t* text = reinterpret_cast<const char16_t*>(S.utf16());
    const qsizetype n = S.size();
    Key.resize(size_t(n) * 4 + 2);
    char16_t* out = Key.data();
    const auto fold = [CaseSensitive](char16_t c) -> char16_t {
        return !CaseSensitive && c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    };
    const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    qsizetype pos = 0;
    while (pos < n && text[pos] == u' ')
        ++pos;
    while (pos < n) {
        if (digit(text[pos])) {
            // Leading zeros (and the blanks among them) count for nothing.
            while (pos < n && (text[pos] == u'0' || text[pos] == u' '))
                ++pos;
            char16_t* mark = out;
            out += 2;
            qsizetype length = 0;
            for (; pos < n && (digit(text[pos]) || text[pos] == u' '); ++pos)
                if (text[pos] != u' ') {
                    *out++ = text[pos];
                    ++length;
                }
            if (length >= 0xFFFF) return false;
            mark[0] = cNumberMark;
            mark[1] = char16_t(length);
        } else {
            for (; pos < n && !digit(text[pos]); ++pos)
                if (const char16_t c = text[pos]; c != u' ') {
                    if (c == 0) return false;
                    *out++ = fold(c);
                }
            *out++ = cEnd;
        }
    }
    *out++ = cEnd;
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == 0) return false;
        *out++ = fold(text[i]);
    }
    Key.resize(size_t(out - Key.data()));
    return true;
}

void AddDelimitedText(const QString& Text, QChar Delimiter, TStringList& List) {
    if (Text.isEmpty()) return;
    QStringList lines = Text.split(Delimiter);
    // A closing delimiter ends the last line; it does not start an empty one.
    if (Text.endsWith(Delimiter)) lines.removeLast();
    List.AddStrings(lines);
}

QString ReplaceChar(QChar OldChar, QChar NewChar, const QString& S) {
    QString result = S;
    return result.replace(OldChar, NewChar);
}

void DeleteBlankLines(TStringList& List) {
    for (int i = List.Count() - 1; i >= 0; --i)
        if (List[i].trimmed().isEmpty()) List.Delete(i);
}

void UpperCaseStrings(TStringList& List) {
    List.BeginUpdate();
    const bool sorted = List.Sorted();
    List.SetSorted(false);
    for (int i = 0; i < List.Count(); ++i)
        List.Put(i, List[i].toUpper());
    List.SetSorted(sorted);
    List.EndUpdate();
}

bool IsBitSet(int32_t Bit, std::span<const uint32_t> Words) {
    if (Bit < 0 || size_t(Bit / 32) >= Words.size()) return false;
    return (Words[size_t(Bit / 32)] >> (Bit % 32)) & 1u;
}

QString WideStringToAnsiString(const QString& W) {
    return AnsiToString(StringToAnsi(W));
}

bool StartsWithShorter(const QString& S, const QString& Prefix) {
    return Prefix.size() < S.size() && S.startsWith(Prefix);
}

int32_t PosFrom(const QString& SubStr, const QString& S, int32_t Offset) {
    if (SubStr.isEmpty() || S.isEmpty() || Offset < 1 || Offset > S.size()) return 0;
    return int32_t(S.indexOf(SubStr, Offset - 1) + 1);
}

QByteArray LoadFileToString(const QString& FileName) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(FileName, bytes, error))
        throw EStrUtilsError(QStringLiteral("Cannot read %1: %2").arg(FileName, error));
    return bytes;
}

bool TryGetNumberAfterPrefix(const QString& S, const QString& Prefix, int32_t& Number) {
    const QString prefix = Prefix.toUpper();
    if (!StartsWithShorter(S, prefix)) return false;
    bool ok = false;
    const int32_t value = S.mid(prefix.size()).toInt(&ok, 10);
    if (ok) Number = value;
    return ok;
}
