#include "rtl/workspace/Rt_StrUtils.h"

#include <QFile>

#include "platform/CodePage.h"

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

// The characters of a chunk without its blanks.
QString Solid(QStringView Text) {
    QString result;
    for (QChar c : Text)
        if (c != u' ') result += c;
    return result;
}

int CompareChunks(const TChunk& A, const TChunk& B, bool CaseSensitive) {
    // Blanks inside a chunk are rare: only then is a copy without them made.
    QString solidA, solidB;
    const QStringView a = A.Length == A.Text.size() ? A.Text : QStringView(solidA = Solid(A.Text));
    const QStringView b = B.Length == B.Text.size() ? B.Text : QStringView(solidB = Solid(B.Text));
    const qsizetype length = std::max(a.size(), b.size());
    const bool numeric = A.Numeric && B.Numeric;
    for (qsizetype i = 0; i < length; ++i) {
        QChar ca, cb;
        if (numeric) {
            // Shorter numbers read as if padded with leading zeros.
            const qsizetype ia = i - (length - a.size()), ib = i - (length - b.size());
            ca = ia < 0 ? QChar(u'0') : a[ia];
            cb = ib < 0 ? QChar(u'0') : b[ib];
        } else {
            ca = i < a.size() ? a[i] : QChar(0);
            cb = i < b.size() ? b[i] : QChar(0);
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
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EStrUtilsError(QStringLiteral("Cannot read %1: %2").arg(FileName, file.errorString()));
    return file.readAll();
}

bool TryGetNumberAfterPrefix(const QString& S, const QString& Prefix, int32_t& Number) {
    const QString prefix = Prefix.toUpper();
    if (!StartsWithShorter(S, prefix)) return false;
    bool ok = false;
    const int32_t value = S.mid(prefix.size()).toInt(&ok, 10);
    if (ok) Number = value;
    return ok;
}
