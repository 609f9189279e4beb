#include "platform/TextCase.h"

#include <algorithm>
#include <cstdint>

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

bool IsAscii(const QString& Name) {
    const char16_t* units = reinterpret_cast<const char16_t*>(Name.constData());
    for (qsizetype i = 0, n = Name.size(); i < n; ++i)
        if (units[i] >= 0x80) return false;
    return true;
}

constexpr char16_t FoldedAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

bool NamesMatch(const QString& a, const QString& b) noexcept {
    // Side by side while both are ASCII: up to there each unit folds to one unit in its place,
    // so the first ASCII letters that differ after folding tell the names apart. Beyond ASCII
    // a name may fold onto ASCII letters, so the rest is folded whole.
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (x[i] >= 0x80 || y[i] >= 0x80) return CaseFolded(a) == CaseFolded(b);
        if (FoldedAscii(x[i]) != FoldedAscii(y[i])) return false;
    }
    if (a.size() == b.size()) return true;
    const QString& longer = a.size() > b.size() ? a : b;
    return IsAscii(longer) ? false : CaseFolded(a) == CaseFolded(b);
}

bool operator==(const TNameKey& a, const TNameKey& b) noexcept {
    if (a.CaseSensitive || b.CaseSensitive) return a.Name == b.Name;
    return NamesMatch(a.Name, b.Name);
}

size_t qHash(const TNameKey& key, size_t seed) noexcept {
    if (key.CaseSensitive) return qHash(key.Name, seed);
    // FNV-1a over the folded units, in one pass over an ASCII name; a name beyond ASCII is
    // hashed by its CaseFolded text, so that it hashes as the ASCII names it matches do.
    const auto fnv = [seed](const QString& Name, bool& Ascii) {
        const char16_t* units = reinterpret_cast<const char16_t*>(Name.constData());
        uint64_t hash = 0xcbf29ce484222325ull ^ seed;
        for (qsizetype i = 0, n = Name.size(); i < n; ++i) {
            if (units[i] >= 0x80 && Ascii) {
                Ascii = false;
                return hash;
            }
            hash = (hash ^ FoldedAscii(units[i])) * 0x100000001b3ull;
        }
        return hash;
    };
    bool ascii = true;
    const uint64_t hash = fnv(key.Name, ascii);
    if (ascii) return size_t(hash);
    bool folded = false;
    return size_t(fnv(CaseFolded(key.Name), folded));
}
