#include "rtl/files/Rt_RelativePath.h"

#include <algorithm>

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

} // namespace

QString ExpandRelativePathText(const QString& BasePath, const QString& RelativePath) {
    // Asked for every path a project or workspace file stores: each text is scanned once, and
    // the result is made in one piece of storage.
    bool relativeAbsolute = RelativePath.startsWith(u'/');
    for (qsizetype i = 0, n = RelativePath.size(); !relativeAbsolute && i < n; ++i)
        relativeAbsolute = RelativePath[i] == u':' ||
                           (RelativePath[i] == u'\\' && i + 1 < n && RelativePath[i + 1] == u'\\');
    if (relativeAbsolute) return RelativePath;
    // The folder ends after the last separator, met walking back over the file's name; the
    // kinds of separator in the folder are looked for with Qt's vector scans.
    const qsizetype folderEnd = LastDelimiter(BasePath) + 1;
    if (folderEnd == 0 || RelativePath.isEmpty()) return BasePath.left(folderEnd);
    // No separator follows the folder, so a folder without "\\" or ":" has a "/".
    const QStringView folder = QStringView(BasePath).first(folderEnd);
    const char16_t sep = folder.contains(u'\\') || folder.contains(u':') ? u'\\' : u'/';
    // Written in place: the folder, then a separator and each segment, fit in this storage
    // (".." only takes away).
    QString result(folderEnd + RelativePath.size() + 1, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    std::copy_n(reinterpret_cast<const char16_t*>(BasePath.constData()), folderEnd, out);
    qsizetype size = folderEnd;
    const auto chopTrailingSep = [&] {
        if (size > 0 && IsSep(out[size - 1])) --size;
    };
    chopTrailingSep();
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
            const qsizetype i = LastDelimiter(QStringView(out, size));
            size = i > 0 && IsSep(out[i]) && !IsSepOrColon(out[i - 1]) ? i : i + 1;
        } else if (segment != u".") {
            out[size++] = sep;
            std::copy_n(reinterpret_cast<const char16_t*>(segment.data()), segment.size(), out + size);
            size += segment.size();
        }
        chopTrailingSep();
    }
    result.truncate(size);
    return result;
}
