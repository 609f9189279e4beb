/*
 * Converts between text and Windows-1252 one character at a time: codes below 0x80 and from 0xA0
 * to 0xFF equal their Unicode values, and the 32 codes between them go through one table that
 * serves both directions.
 */
#include "platform/CodePage.h"

namespace {

// Indexed by the code minus 0x80: entry 0 makes byte 0x80 and U+20AC stand for each other.
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char AnsiChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return char(u);
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] == u) return char(0x80 + i);
    return '?';
}

QByteArray StringToAnsi(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(AnsiChar(c));
    return bytes;
}

QString AnsiToString(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(Cp1252High[b - 0x80]) : QChar(b));
    }
    return text;
}
