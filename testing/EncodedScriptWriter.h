// Writes a script in the script encoder's format (one block, as the encoder makes it) for
// tests of the readers of ".vbe" and ".jse" files: the substitutions run backwards, the
// characters the format escapes become their two-character forms, and the length and the
// checksum (the sum of the plain characters) are written as base64 numbers.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "rtl/script/active/EncodedScript.h"

namespace testing_support {

inline QString EncodedNumber(uint32_t value) {
    const char bytes[4] = {char(value & 0xff), char(value >> 8 & 0xff), char(value >> 16 & 0xff),
                           char(value >> 24 & 0xff)};
    return QString::fromLatin1(QByteArray(bytes, 4).toBase64());
}

inline QString EncodeScript(const QString& plain) {
    QString data;
    uint32_t step = 0;
    uint32_t sum = 0;
    for (QChar c : plain) {
        sum += c.unicode();
        const char16_t code = c.unicode();
        if (code >= 128) {
            data += c;
            continue;
        }
        const char* escape = code == u'\n'   ? "@&"
                             : code == u'\r' ? "@#"
                             : code == u'>'  ? "@*"
                             : code == u'<'  ? "@!"
                             : code == u'@'  ? "@$"
                                             : nullptr;
        if (escape) {
            data += QLatin1String(escape);
            ++step;
            continue;
        }
        const uint8_t* column = TScriptEncoding::Plain[TScriptEncoding::Pattern[step % 64]];
        ++step;
        QChar encoded = c;
        for (char16_t k = 0; k < 128; ++k)
            if (column[k] == code) encoded = QChar(k);
        data += encoded;
    }
    return u"#@~^"_qs + EncodedNumber(uint32_t(data.size())) + data + EncodedNumber(sum) + u"^#~@"_qs;
}

} // namespace testing_support
