#include "platform/TextCase.h"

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
    return MapAscii<u'A', u'Z', int(u'a') - int(u'A')>(Name, [](const QString& N) { return N.toCaseFolded(); });
}
