/*
 * Turns a schematic name into an HDL identifier in one pass over its characters, where a run of
 * replaced characters collapses because an underscore is added only when the result does not
 * already end in one.
 */
#include "atlasdesk/documents/HdlIdentifiers.h"

namespace atlasdesk {

namespace {
bool IsAsciiLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
} // namespace

QString MakeHdlIdentifier(const QString& Name) {
    if (Name.isEmpty()) return QStringLiteral("UNDEFINED");
    QString result;
    result.reserve(Name.size() + 8);
    const QChar first = Name.front();
    // The "X_" already ends in an underscore, so "_RST" gives "X_RST" and "3.3V" gives "X_3_3V".
    if (!IsAsciiLetter(first) && first != u'+' && first != u'-') result += QStringLiteral("X_");
    auto underscore = [&result] {
        if (!result.endsWith(u'_')) result += u'_';
    };
    for (const QChar c : Name) {
        if (IsAsciiLetter(c) || IsAsciiDigit(c))
            result += c;
        else if (c == u'+')
            result += QStringLiteral("PLUS");
        else if (c == u'-')
            result += QStringLiteral("MINUS");
        else
            underscore(); // "_", ".", blanks and every other character
    }
    if (result.endsWith(u'_')) result.chop(1);
    return result.isEmpty() ? QStringLiteral("UNDEFINED") : result;
}

} // namespace atlasdesk
