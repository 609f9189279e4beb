#include "editors/embedded/CompilerMessages.h"

#include <QDir>
#include <QRegularExpression>

namespace kitwarden {

namespace {

TCompilerMessageKind KindOf(const QString& Word) {
    if (Word.compare(QLatin1String("warning"), Qt::CaseInsensitive) == 0) return eMessage_Warning;
    if (Word == u"note") return eMessage_Note;
    return eMessage_Error;
}

QString FullPath(const QString& File, const QString& Folder) {
    if (File.isEmpty() || QDir::isAbsolutePath(File) || Folder.isEmpty()) return File;
    return QDir::cleanPath(Folder + u'/' + File);
}

} // namespace

std::vector<TCompilerMessage> ReadCompilerMessages(const QString& Output, const QString& Folder) {
    // sdcc numbers its kinds ("error 20:"), and its assembler writes them capitalised.
    static const QRegularExpression diagnostic(QStringLiteral(
        R"(^(.+?):(\d+):(?:(\d+):)?\s*(fatal error|error|warning|note|Error|Warning)(?: \d+)?:\s*(.*)$)"));
    // sdcc's linker: "?ASlink-Error-TEXT"; its driver about its own options: "at 1: warning 117: TEXT".
    static const QRegularExpression sdccLinker(QStringLiteral(R"(^\?AS\w*-(Error|Warning)-(.*)$)"));
    static const QRegularExpression sdccDriver(QStringLiteral(R"(^at \d+: (error|warning) \d+: (.*)$)"));
    // The linker names a source line without a kind ("main.c:12: undefined reference to `f'").
    static const QRegularExpression fileLine(QStringLiteral(R"(^([^:\s][^:]*?):(\d+):\s*(.*)$)"));
    static const QRegularExpression linkerAt(QStringLiteral(R"(^(.+?):\(([^)]*)\):\s*(.*)$)"));
    static const QRegularExpression tool(
        QStringLiteral(R"(^(\S*?(?:\bld|-ld|gcc|-as|collect2)(?:\.bfd)?):\s+(.*)$)"));
    static const QRegularExpression context(
        QStringLiteral(R"((?:^|: )(?:[Ii]n function|In file included from|At top level)|^\s+from )"));
    std::vector<TCompilerMessage> messages;
    for (QString line : Output.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty() || context.match(line).hasMatch()) continue;
        // The linker puts its name before a source's place: the place is what counts.
        if (const QRegularExpressionMatch m = tool.match(line);
            m.hasMatch() &&
            (diagnostic.match(m.captured(2)).hasMatch() || fileLine.match(m.captured(2)).hasMatch()))
            line = m.captured(2);
        if (const QRegularExpressionMatch m = diagnostic.match(line); m.hasMatch()) {
            messages.push_back({KindOf(m.captured(4)), FullPath(m.captured(1), Folder), m.captured(2).toInt(),
                                m.captured(3).toInt(), m.captured(5)});
            continue;
        }
        if (const QRegularExpressionMatch m = sdccLinker.match(line); m.hasMatch()) {
            // A reference left undefined fails the link, whatever the linker calls it.
            const QString text = m.captured(2).trimmed();
            const bool error =
                m.captured(1) == u"Error" || text.startsWith(QLatin1String("Undefined Global"));
            messages.push_back({error ? eMessage_Error : eMessage_Warning, QString(), 0, 0, text});
            continue;
        }
        if (const QRegularExpressionMatch m = sdccDriver.match(line); m.hasMatch()) {
            messages.push_back({KindOf(m.captured(1)), QString(), 0, 0, m.captured(2)});
            continue;
        }
        if (const QRegularExpressionMatch m = fileLine.match(line); m.hasMatch()) {
            messages.push_back(
                {eMessage_Error, FullPath(m.captured(1), Folder), m.captured(2).toInt(), 0, m.captured(3)});
            continue;
        }
        if (const QRegularExpressionMatch m = linkerAt.match(line); m.hasMatch()) {
            messages.push_back({eMessage_Error, FullPath(m.captured(1), Folder), 0, 0,
                                QStringLiteral("(%1) %2").arg(m.captured(2), m.captured(3))});
            continue;
        }
        if (const QRegularExpressionMatch m = tool.match(line); m.hasMatch()) {
            QString text = m.captured(2);
            // The driver's closing line repeats what the linker said.
            if (text.startsWith(QLatin1String("error: ld returned"))) continue;
            static const QRegularExpression kind(QStringLiteral(R"(^(fatal error|error|warning|note):\s*)"));
            const QRegularExpressionMatch said = kind.match(text);
            messages.push_back({said.hasMatch() ? KindOf(said.captured(1)) : eMessage_Error, QString(), 0, 0,
                                text.mid(said.capturedLength())});
        }
        // Anything else is the source quoted under a diagnostic, with its caret line.
    }
    return messages;
}

} // namespace kitwarden
