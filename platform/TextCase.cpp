#include "platform/TextCase.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <QHashFunctions>

namespace {

// Name mapped from From..To onto the same letters shifted by Shift; Fallback for a name
// beyond ASCII. A name that needs no change is handed back shared, without a copy.
template <char16_t From, char16_t To, int Shift, class TFallback>
QString MapAscii(const QString& Name, TFallback Fallback) {
    const char16_t* units = reinterpret_cast<const char16_t*>(Name.constData());
    const qsizetype size = Name.size();
    qsizetype first = 0;
    for (; first < size; ++first) {
        const char16_t c = units[first];
        if (c >= 0x80) return Fallback(Name);
        if (c >= From && c <= To) break;
    }
    if (first == size) return Name;
    QString mapped(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(mapped.data());
    for (qsizetype i = 0; i < first; ++i)
        out[i] = units[i];
    for (qsizetype i = first; i < size; ++i) {
        const char16_t c = units[i];
        if (c >= 0x80) return Fallback(Name);
        out[i] = c >= From && c <= To ? char16_t(c + Shift) : c;
    }
    return mapped;
}

} // namespace

QString UpperCased(const QString& Name) {
    return MapAscii<u'a', u'z', int(u'A') - int(u'a')>(Name, [](const QString& N) { return N.toUpper(); });
}

QString CaseFolded(const QString& Name) {
    return MapAscii<u'A', u'Z', int(u'a') - int(u'A')>(Name,
                                                       [](const QString& N) { return N.toCaseFolded(); });
}

namespace {

// Four UTF-16 units read as one word, so that ASCII texts are compared and hashed four
// units at a time.
constexpr uint64_t cNonAsciiLanes = 0xFF80FF80FF80FF80ull;

uint64_t Word(const char16_t* Units) {
    uint64_t word;
    std::memcpy(&word, Units, sizeof word);
    return word;
}

// The four ASCII units of Word with 'A'..'Z' made lower case. Each lane is below 0x80, so
// adding to it never carries into the next one: bit 7 of a lane tells whether it reached
// 'A', and whether it went past 'Z'.
uint64_t FoldedAsciiWord(uint64_t Word) {
    constexpr uint64_t lanes = 0x0001000100010001ull;
    const uint64_t fromA = Word + (0x80 - u'A') * lanes;
    const uint64_t pastZ = Word + (0x80 - u'Z' - 1) * lanes;
    const uint64_t upper = fromA & ~pastZ & (0x0080 * lanes);
    return Word | (upper >> 2);
}

constexpr char16_t FoldedAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

bool IsAscii(QStringView Text) noexcept {
    const char16_t* units = Text.utf16();
    const qsizetype n = Text.size();
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4)
        if (Word(units + i) & cNonAsciiLanes) return false;
    for (; i < n; ++i)
        if (units[i] >= 0x80) return false;
    return true;
}

bool NamesMatch(const QString& a, const QString& b) noexcept {
    // Side by side while the units are the same or ASCII: up to there each unit folds to
    // one unit in its place, so the first ASCII letters that differ after folding tell the
    // names apart. Units that are the same fold alike whatever they are, and names that
    // share a long folder are passed over four units at a time. At the first differing pair
    // beyond ASCII a name may fold onto ASCII letters, so the rest is folded whole.
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n) {
        if (i + 4 <= n) {
            const uint64_t wx = Word(x + i), wy = Word(y + i);
            if (wx == wy) {
                i += 4;
                continue;
            }
            if (!((wx | wy) & cNonAsciiLanes)) {
                if (FoldedAsciiWord(wx) != FoldedAsciiWord(wy)) return false;
                i += 4;
                continue;
            }
        }
        if (x[i] != y[i]) {
            if (x[i] >= 0x80 || y[i] >= 0x80) return CaseFolded(a) == CaseFolded(b);
            if (FoldedAscii(x[i]) != FoldedAscii(y[i])) return false;
        }
        ++i;
    }
    if (a.size() == b.size()) return true;
    // Past the shorter name only a longer name beyond ASCII can still fold onto the other:
    // a unit beyond ASCII in the shorter one is either the longer one's too or was folded whole.
    const QString& longer = a.size() > b.size() ? a : b;
    return IsAscii(longer) ? false : CaseFolded(a) == CaseFolded(b);
}

bool IsName(QStringView Text, QLatin1String Name) noexcept {
    return Text.size() == Name.size() && Text.compare(Name, Qt::CaseInsensitive) == 0;
}

bool operator==(const TNameKey& a, const TNameKey& b) noexcept {
    if (a.CaseSensitive || b.CaseSensitive) return a.Name == b.Name;
    return NamesMatch(a.Name, b.Name);
}

namespace {

// Hash of a text's folded units. ASCII units are folded here; a text whose units beyond
// ASCII are already folded hashes as the ASCII texts it matches do. On the first pass
// (Ascii true) a unit beyond ASCII stops it and clears Ascii.
uint64_t FoldedHash(const QString& Name, uint64_t Seed, bool& Ascii) {
    const char16_t* units = reinterpret_cast<const char16_t*>(Name.constData());
    const qsizetype n = Name.size();
    // The folded word of four units, or false at a unit beyond ASCII on the first pass.
    const auto folded = [&Ascii](const char16_t* At, uint64_t& Folded) {
        const uint64_t word = Word(At);
        if (!(word & cNonAsciiLanes)) {
            Folded = FoldedAsciiWord(word);
            return true;
        }
        if (Ascii) {
            Ascii = false;
            return false;
        }
        char16_t lanes[4];
        for (int k = 0; k < 4; ++k)
            lanes[k] = FoldedAscii(At[k]);
        Folded = Word(lanes);
        return true;
    };
    // Eight units at a time through one wide multiplication, whose halves are folded together.
    const auto mix = [](uint64_t a, uint64_t b) {
        const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
        return uint64_t(product) ^ uint64_t(product >> 64);
    };
    constexpr uint64_t k1 = 0xA0761D6478BD642Full, k2 = 0xE7037ED1A0B428DBull, k3 = 0x8EBC6AF09C88C6E3ull;
    uint64_t hash = Seed ^ k1;
    qsizetype i = 0;
    uint64_t low = 0, high = 0;
    for (; i + 8 <= n; i += 8) {
        if (!folded(units + i, low) || !folded(units + i + 4, high)) return 0;
        hash = mix(low ^ hash ^ k2, high ^ k3);
    }
    if (i < n) {
        // The rest in eight units, the missing ones zero.
        char16_t lanes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (int k = 0; i + k < n; ++k) {
            if (units[i + k] >= 0x80 && Ascii) {
                Ascii = false;
                return 0;
            }
            lanes[k] = FoldedAscii(units[i + k]);
        }
        hash = mix(Word(lanes) ^ hash ^ k2, Word(lanes + 4) ^ k3);
    }
    return mix(hash ^ k1, uint64_t(n) ^ k2);
}

} // namespace

size_t qHash(const TNameKey& key, size_t seed) noexcept {
    if (key.CaseSensitive) return qHash(key.Name, seed);
    // An ASCII name is hashed in one pass; a name beyond ASCII by its CaseFolded text, so
    // that it hashes as the ASCII names it matches do.
    bool ascii = true;
    const uint64_t hash = FoldedHash(key.Name, seed, ascii);
    if (ascii) return size_t(hash);
    bool folded = false;
    return size_t(FoldedHash(CaseFolded(key.Name), seed, folded));
}
