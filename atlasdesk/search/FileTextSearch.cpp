#include "atlasdesk/search/FileTextSearch.h"

#include <array>
#include <cstring>

#include <QByteArrayView>

#include "atlasdesk/search/FindReplInFiles.h"
#include "platform/CodePage.h"

namespace atlasdesk {

namespace {

bool IsAsciiLetter(unsigned char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

unsigned char FoldAscii(unsigned char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<unsigned char>(C + ('a' - 'A')) : C;
}

// The first byte beyond ASCII at or after From, before Size; -1 when there is none.
qsizetype NextBeyondAscii(const char* Data, qsizetype Size, qsizetype From) {
    // Eight bytes at a time: a set top bit in any of them is a byte beyond ASCII.
    qsizetype i = From;
    for (; i + 8 <= Size; i += 8) {
        uint64_t word;
        std::memcpy(&word, Data + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    for (; i < Size; ++i)
        if (static_cast<unsigned char>(Data[i]) >= 0x80) return i;
    return -1;
}

// How rare a byte is in text, higher for rarer: blanks and line ends, then lower-case
// letters by their frequency in English, digits, upper-case letters, punctuation, others.
int Rarity(unsigned char C) {
    static constexpr char cLetters[] = "etaoinsrhldcumfpgwybvkxjqz";
    if (C == ' ' || C == '\n' || C == '\r' || C == '\t') return 0;
    if (C >= 'a' && C <= 'z') return 1 + int(std::strchr(cLetters, C) - cLetters);
    if (C >= '0' && C <= '9') return 30;
    if (C >= 'A' && C <= 'Z') return 31 + int(std::strchr(cLetters, C - 'A' + 'a') - cLetters);
    return C < 0x80 ? 60 : 70;
}

// Horspool's search for a needle of ASCII bytes, optionally with ASCII letters folded.
class TByteFinder {
public:
    TByteFinder(const QByteArray& Needle, bool Fold)
        : FFold(Fold) {
        for (const char c : Needle)
            FNeedle += char(Fold ? FoldAscii(static_cast<unsigned char>(c)) : c);
        const auto size = FNeedle.size();
        FShift.fill(size);
        for (qsizetype i = 0; i + 1 < size; ++i) {
            const auto c = static_cast<unsigned char>(FNeedle[i]);
            FShift[c] = size - 1 - i;
            if (Fold && IsAsciiLetter(c)) FShift[c - ('a' - 'A')] = size - 1 - i;
        }
        // Counting case, the needle's rarest byte in common text is looked for with memchr,
        // far faster than any shift table where that byte is rare.
        if (!Fold)
            for (qsizetype i = 0; i < size; ++i)
                if (Rarity(static_cast<unsigned char>(FNeedle[i])) >
                    Rarity(static_cast<unsigned char>(FNeedle[FRare])))
                    FRare = i;
    }

    // The first place at or after From where the needle starts; -1 when there is none.
    qsizetype Find(const char* Data, qsizetype Size, qsizetype From) const {
        const qsizetype n = FNeedle.size();
        if (!FFold) {
            const char rare = FNeedle[FRare];
            for (qsizetype at = From + FRare; at + n - FRare <= Size;) {
                const void* found = std::memchr(Data + at, rare, size_t(Size - (at + n - FRare) + 1));
                if (!found) return -1;
                const qsizetype start = static_cast<const char*>(found) - Data - FRare;
                if (std::memcmp(Data + start, FNeedle.constData(), size_t(n)) == 0) return start;
                at = start + FRare + 1;
            }
            return -1;
        }
        const auto* text = reinterpret_cast<const unsigned char*>(Data);
        const auto* needle = reinterpret_cast<const unsigned char*>(FNeedle.constData());
        const unsigned char last = needle[n - 1];
        for (qsizetype at = From; at + n <= Size;) {
            const unsigned char c = text[at + n - 1];
            if ((FFold ? FoldAscii(c) : c) == last && Equal(text + at, needle, n - 1)) return at;
            at += FShift[c];
        }
        return -1;
    }

private:
    bool Equal(const unsigned char* Text, const unsigned char* Needle, qsizetype Count) const {
        if (!FFold) return std::memcmp(Text, Needle, size_t(Count)) == 0;
        for (qsizetype i = 0; i < Count; ++i)
            if (FoldAscii(Text[i]) != Needle[i]) return false;
        return true;
    }

    QByteArray FNeedle;
    bool FFold;
    qsizetype FRare = 0;
    std::array<qsizetype, 256> FShift{};
};

// The bytes of a file as lines: where a line starts and ends and which line a byte is on,
// counted forward only as far as asked. A line ends at LF, CR or CR LF.
class TByteLines {
public:
    TByteLines(const char* Data, qsizetype Size, qsizetype Begin)
        : FData(Data)
        , FSize(Size)
        , FLineStart(Begin)
        , FCounted(Begin)
        , FHasCr(std::memchr(Data, '\r', size_t(Size)) != nullptr) {}

    // Moves to the line that holds the byte at At (at or after the current line's start).
    void MoveTo(qsizetype At) {
        if (!FHasCr) {
            // Only LF ends lines: memchr finds them far faster than a loop over bytes.
            while (FCounted < At) {
                const void* found = std::memchr(FData + FCounted, '\n', size_t(At - FCounted));
                if (!found) break;
                FCounted = static_cast<const char*>(found) - FData + 1;
                FLineStart = FCounted;
                ++FLine;
            }
            FCounted = At;
            return;
        }
        for (; FCounted < At; ++FCounted) {
            const char c = FData[FCounted];
            if (c != '\n' && c != '\r') continue;
            // A CR before LF ends its line at the LF.
            if (c == '\r' && FCounted + 1 < FSize && FData[FCounted + 1] == '\n') continue;
            FLineStart = FCounted + 1;
            ++FLine;
        }
    }
    int Line() const { return FLine; }
    qsizetype LineStart() const { return FLineStart; }
    qsizetype LineEnd() const {
        if (!FHasCr) {
            const void* found = std::memchr(FData + FLineStart, '\n', size_t(FSize - FLineStart));
            return found ? static_cast<const char*>(found) - FData : FSize;
        }
        for (qsizetype i = FLineStart; i < FSize; ++i)
            if (FData[i] == '\n' || (FHasCr && FData[i] == '\r')) return i;
        return FSize;
    }

private:
    const char* FData;
    qsizetype FSize;
    qsizetype FLineStart;
    qsizetype FCounted;
    int FLine = 0;
    bool FHasCr;
};

// The number of UTF-16 units of the decoded bytes: one for each character, two for those
// of four bytes; Windows-1252 has one for each byte.
int Utf16Length(const char* Data, qsizetype Size, bool Utf8) {
    if (!Utf8) return int(Size);
    int length = 0;
    for (qsizetype i = 0; i < Size; ++i) {
        const auto b = static_cast<unsigned char>(Data[i]);
        if ((b & 0xC0) != 0x80) length += b >= 0xF0 ? 2 : 1;
    }
    return length;
}

QString DecodeLine(const char* Data, qsizetype Size, bool Utf8) {
    return Utf8 ? QString::fromUtf8(Data, Size) : AnsiToString(QByteArrayView(Data, Size));
}

// The file as decoded lines, each searched as the thread searches an editor's lines.
bool FindInDecodedLines(const TSearchPattern& Pattern, const QByteArray& Bytes, bool All,
                        const std::function<bool()>& Stopping, std::vector<TSearchMatch>& Matches,
                        QString& Reason) {
    TTextFileLines lines;
    if (!lines.Decode(Bytes, Reason)) return false;
    for (qsizetype line = 0; line < lines.Lines.size(); ++line) {
        const QString& text = lines.Lines[line];
        int from = 0, at = 0, length = 0;
        while (from <= text.size() && Pattern.FindIn(text, from, at, length)) {
            if (Stopping()) return true;
            Matches.push_back({at, int(line), length, text});
            if (!All) return true;
            from = at + 1;
        }
    }
    return true;
}

} // namespace

QByteArray RequiredLiteral(const QString& Pattern) {
    // Every run of plain characters outside groups and classes is in every match, unless an
    // alternation at the top level offers another way; the longest run is taken.
    QByteArray best, run;
    const auto endRun = [&] {
        if (run.size() > best.size()) best = run;
        run.clear();
    };
    int depth = 0;
    const qsizetype n = Pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = Pattern[i].unicode();
        if (c == u'\\') {
            if (i + 1 >= n) return {};
            const char16_t e = Pattern[++i].unicode();
            if (e < 0x80 && !QChar(e).isLetterOrNumber()) {
                // An escaped punctuation character is itself.
                if (e == u'\n' || e == u'\r') return {};
                if (depth == 0) run += char(e);
                continue;
            }
            // Classes, anchors and back references stand for no fixed text; any other escape
            // (quoting, code points, control characters, names) is not read here.
            if (!QStringView(u"dDwWsSbBhHvVAzZGRX").contains(QChar(e))) return {};
            if (depth == 0) endRun();
            continue;
        }
        if (c == u'[') {
            // To the class's end: a "]" right after "[" or "[^" is a member.
            qsizetype j = i + 1;
            if (j < n && Pattern[j] == u'^') ++j;
            if (j < n && Pattern[j] == u']') ++j;
            for (; j < n && Pattern[j] != u']'; ++j) {
                if (Pattern[j] == u'\\')
                    ++j;
                else if (Pattern[j] == u'[' && j + 1 < n && Pattern[j + 1] == u':')
                    return {};
            }
            if (j >= n) return {};
            i = j;
            if (depth == 0) endRun();
            continue;
        }
        if (c == u'(') {
            if (i + 1 < n && Pattern[i + 1] == u'*') return {};
            // Options, comments and conditions change what follows; plain and named groups
            // and look-arounds do not.
            if (i + 1 < n && Pattern[i + 1] == u'?' &&
                !(i + 2 < n && QStringView(u":=!<>|").contains(Pattern[i + 2])))
                return {};
            if (depth == 0) endRun();
            ++depth;
            continue;
        }
        if (c == u')') {
            if (--depth < 0) return {};
            continue;
        }
        if (c == u'|') {
            if (depth == 0) return {};
            continue;
        }
        if (depth > 0) continue;
        if (c == u'?' || c == u'*' || c == u'{') {
            // The character before may be absent; a count's digits are no text.
            if (!run.isEmpty()) run.chop(1);
            endRun();
            if (c == u'{') {
                const qsizetype close = Pattern.indexOf(u'}', i);
                if (close < 0) return {};
                i = close;
            }
            continue;
        }
        // A repeated character is there at least once, but what follows is not next to it.
        if (c == u'+' || c == u'.' || c == u'^' || c == u'$' || c == u'}' || c == u']' || c >= 0x80 ||
            c == u'\n' || c == u'\r') {
            endRun();
            continue;
        }
        run += char(c);
    }
    if (depth != 0) return {};
    endRun();
    return best;
}

bool HoldsAsciiBytes(const QByteArray& Bytes, const QByteArray& Needle, bool Fold) {
    return Needle.isEmpty() || TByteFinder(Needle, Fold).Find(Bytes.constData(), Bytes.size(), 0) >= 0;
}

bool ClassifyTextBytes(const QByteArray& Bytes, bool& Utf8, QString& Reason) {
    if (std::memchr(Bytes.constData(), '\0', size_t(Bytes.size()))) {
        Reason = QStringLiteral("not a text file (it holds NUL bytes)");
        return false;
    }
    Utf8 = QByteArrayView(Bytes).isValidUtf8();
    if (Utf8) return true;
    for (const char c : Bytes) {
        // Bytes Windows-1252 leaves undefined.
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            Reason = QStringLiteral("not a text file (its bytes are neither UTF-8 nor Windows-1252)");
            return false;
        }
    }
    return true;
}

bool FindInFileBytes(const TSearchPattern& Pattern, const QByteArray& Bytes, bool All,
                     const std::function<bool()>& Stopping, std::vector<TSearchMatch>& Matches,
                     QString& Reason) {
    bool utf8 = true;
    if (!ClassifyTextBytes(Bytes, utf8, Reason)) return false;
    if (!Pattern.Valid() || Pattern.Text().isEmpty()) return true;
    const char* data = Bytes.constData();
    const qsizetype size = Bytes.size();
    // The byte order mark is not part of the first line.
    const qsizetype begin = utf8 && Bytes.startsWith(cUtf8Bom) ? 3 : 0;
    const QByteArray& literal = Pattern.Literal();
    if (literal.isEmpty()) return FindInDecodedLines(Pattern, Bytes, All, Stopping, Matches, Reason);
    // Without case counted, characters beyond ASCII fold onto ASCII letters (the long s onto
    // "s"): folded bytes find every match only on lines without them, and lines with them are
    // searched as text too.
    const bool fold = !Pattern.CaseSensitive();
    const TByteFinder finder(literal, fold);
    TByteLines lines(data, size, begin);
    qsizetype hit = finder.Find(data, size, begin);
    qsizetype beyond = fold ? NextBeyondAscii(data, size, begin) : -1;
    while (hit >= 0 || beyond >= 0) {
        lines.MoveTo(hit < 0 ? beyond : beyond < 0 ? hit : std::min(hit, beyond));
        const qsizetype start = lines.LineStart(), end = lines.LineEnd();
        const QString text = DecodeLine(data + start, end - start, utf8);
        const bool bytesTell = !fold || NextBeyondAscii(data, end, start) < 0;
        if (Pattern.LiteralIsMatch() && bytesTell) {
            // Every place of the text on this line, overlapping ones too.
            for (qsizetype h = hit; h >= 0; h = finder.Find(data, end, h + 1)) {
                const int column = Utf16Length(data + start, h - start, utf8);
                if (!Pattern.WordAt(text, column, int(literal.size()))) continue;
                if (Stopping()) return true;
                Matches.push_back({column, lines.Line(), int(literal.size()), text});
                if (!All) return true;
            }
        } else {
            // The search on the line as it runs on any line; where the bytes tell, a match
            // after From holds the literal after From too.
            const QLatin1String needed(literal);
            const Qt::CaseSensitivity cs = fold ? Qt::CaseInsensitive : Qt::CaseSensitive;
            int from = 0, at = 0, length = 0;
            while (from <= text.size() && (!bytesTell || text.indexOf(needed, from, cs) >= 0) &&
                   Pattern.FindIn(text, from, at, length)) {
                if (Stopping()) return true;
                Matches.push_back({at, lines.Line(), length, text});
                if (!All) return true;
                from = at + 1;
            }
        }
        const qsizetype next = end + 1;
        if (hit >= 0 && hit < next) hit = next < size ? finder.Find(data, size, next) : -1;
        if (beyond >= 0 && beyond < next) beyond = next < size ? NextBeyondAscii(data, size, next) : -1;
    }
    return true;
}

} // namespace atlasdesk
