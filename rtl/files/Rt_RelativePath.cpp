#include "rtl/files/Rt_RelativePath.h"

namespace {

bool IsSep(QChar c) {
    return c == u'\\' || c == u'/';
}

bool IsSepOrColon(QChar c) {
    return IsSep(c) || c == u':';
}

qsizetype LastDelimiter(QStringView Path) {
    for (qsizetype i = Path.size() - 1; i >= 0; --i)
        if (IsSepOrColon(Path[i])) return i;
    return -1;
}

void ChopTrailingSep(QString& Path) {
    if (!Path.isEmpty() && IsSep(Path.back())) Path.chop(1);
}

} // namespace

QString ExpandRelativePathText(const QString& BasePath, const QString& RelativePath) {
    if (RelativePath.contains(u':') || RelativePath.contains(QLatin1String("\\\\")) ||
        RelativePath.startsWith(u'/'))
        return RelativePath;
    QString result = BasePath.left(LastDelimiter(BasePath) + 1);
    if (result.isEmpty() || RelativePath.isEmpty()) return result;
    const QChar sep = BasePath.contains(u'/') && !BasePath.contains(u'\\') && !BasePath.contains(u':')
                          ? QChar(u'/')
                          : QChar(u'\\');
    result.reserve(result.size() + RelativePath.size() + 1);
    ChopTrailingSep(result);
    QStringView rest(RelativePath);
    if (!rest.isEmpty() && IsSep(rest.back())) rest.chop(1);
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && !IsSep(rest[end]))
            ++end;
        const QStringView segment = rest.left(end);
        rest = end < rest.size() ? rest.mid(end + 1) : QStringView();
        if (segment == u"..") {
            // Up to the folder above (a drive's or a root's separator stays until the
            // trailing one is dropped below).
            const qsizetype i = LastDelimiter(result);
            if (i > 0 && IsSep(result[i]) && !IsSepOrColon(result[i - 1]))
                result.truncate(i);
            else
                result.truncate(i + 1);
        } else if (segment != u".") {
            result += sep;
            result += segment;
        }
        ChopTrailingSep(result);
    }
    return result;
}
