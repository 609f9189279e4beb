/*
 * Reads an address by taking the suffix off first and keeping it as a factor, then letting the
 * prefix pick the base, and applying the factor after the range check.
 */
#include "rtl/plugin/processor/RT_AddressText.h"

bool ParseAddressText(const QString& Text, int64_t& Value) {
    QString text = Text.trimmed();
    text.remove(u'_');
    int64_t factor = 1;
    if (text.endsWith(u'k', Qt::CaseInsensitive))
        factor = 1024;
    else if (text.endsWith(u'm', Qt::CaseInsensitive))
        factor = 1048576;
    if (factor != 1) text.chop(1);
    bool ok = false;
    qulonglong number = 0;
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        const QString digits = text.mid(2);
        // toULongLong would take a sign or blanks after the prefix.
        if (digits.isEmpty() || digits.front() == u'+' || digits.front() == u'-') return false;
        number = digits.toULongLong(&ok, 16);
    } else if (text.startsWith(u'$')) {
        const QString digits = text.mid(1);
        if (digits.isEmpty() || !digits.front().isLetterOrNumber()) return false;
        number = digits.toULongLong(&ok, 16);
    } else {
        if (text.isEmpty() || !text.front().isDigit()) return false;
        number = text.toULongLong(&ok, 10);
    }
    // Dividing the limit keeps the product below from overflowing: with factor 1024 the number may
    // be at most 9007199254740991. Value is written after this check, so a refusal leaves it as it
    // was.
    if (!ok || number > qulonglong(INT64_MAX / factor)) return false;
    Value = int64_t(number) * factor;
    return true;
}
