// EnableBasic include directives from outside: the input is a script and, after each form
// feed, an include file of its own ("A.bas", "B.bas", "C.bas" in the working folder). The
// script expands, each line of its own kept in its place and each directive followed by its
// file, or one EEnableError says why not; no expansion grows without end, however often the
// files include one another.
#include <QDir>

#include "fuzz/FuzzSupport.h"
#include "quillrun/Enable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool inScratch = QDir::setCurrent(fuzz::ScratchFolder());
    fuzz::Check(inScratch);
    const QList<QByteArray> parts = fuzz::Bytes(Data, Size).split('\f');
    const char* const names[] = {"A.bas", "B.bas", "C.bas"};
    for (int i = 0; i < 3; ++i) {
        QFile::remove(QString::fromLatin1(names[i]));
        if (i + 1 < parts.size()) fuzz::WriteScratchFile(QString::fromLatin1(names[i]), parts[i + 1]);
    }
    const QString script = QString::fromUtf8(parts.front());
    QString expanded;
    try {
        expanded = quillrun::ExpandEnableIncludes(script);
    } catch (const quillrun::EEnableError& e) {
        fuzz::Check(!e.Message().isEmpty());
        return 0;
    }
    fuzz::Check(expanded.size() <= qsizetype(1) << 24);
    // The script's own lines come in their order, each ending with CR LF.
    fuzz::Check(expanded.isEmpty() || expanded.endsWith(QStringLiteral("\r\n")));
    qsizetype from = 0;
    QStringList lines = script.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString line : lines) {
        if (line.endsWith(u'\r')) line.chop(1);
        const qsizetype at = expanded.indexOf(line + QStringLiteral("\r\n"), from);
        fuzz::Check(at >= from);
        from = at + line.size() + 2;
    }
    return 0;
}
