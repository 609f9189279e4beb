// The program's own sources (its tests left out), for tests that check what the code asks
// for against what the installation holds.
#pragma once

#include <functional>
#include <vector>

#include <QDirIterator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "testing/TestSupport.h"

namespace testing_support {

// Each ".cpp" and ".h" file below Root's Folders that is no test, with its text.
inline void ForEachProgramSource(const QString& Root, const QStringList& Folders,
                                 const std::function<void(const QString& Path, const QString& Text)>& Visit) {
    for (const QString& folder : Folders) {
        QDirIterator files(Root + u'/' + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QLatin1String("/tests/"))) continue;
            Visit(path, QString::fromUtf8(ReadFile(path)));
        }
    }
}

// A "Server:Process" text the sources or the installed menus hold, and where.
struct TSentProcess {
    QString Server;
    QString Process;
    QString Where;
};

// Every "Server:Process" literal of the program's sources whose server ServerKnown accepts (the
// installed and the absent modules, and the host itself as "Client"): what the sending calls
// and the menu tables of the code hand to the host.
inline std::vector<TSentProcess>
ProcessTextsInTheSources(const QString& Root, const std::function<bool(const QString&)>& ServerKnown) {
    static const QRegularExpression text(QStringLiteral(R"re("([A-Za-z][A-Za-z0-9_]*):([A-Za-z]\w*)["|])re"));
    std::vector<TSentProcess> sent;
    ForEachProgramSource(
        Root,
        {"atlasdesk", "rtl", "gatecraft", "quillrun", "rackmere", "editors", "libraries", "benchware",
         "chainwarden", "hardware", "loftcaster", "enable32", "platform"},
        [&](const QString& Path, const QString& Text) {
            for (const QRegularExpressionMatch& match : text.globalMatch(Text))
                if (ServerKnown(match.captured(1)))
                    sent.push_back({match.captured(1), match.captured(2), Path.mid(Root.size() + 1)});
        });
    return sent;
}

// The processes the installed menus' entries send ("Caption, Server:Process, ...").
inline std::vector<TSentProcess> ProcessTextsInTheMenus(const QString& SystemFolder) {
    static const QRegularExpression process(
        QStringLiteral(R"re(,\s*([A-Za-z][A-Za-z0-9_]*):([A-Za-z]\w*))re"));
    std::vector<TSentProcess> sent;
    QDirIterator files(SystemFolder + QStringLiteral("/Menus"), {QStringLiteral("*.txt")}, QDir::Files);
    while (files.hasNext()) {
        const QString path = files.next();
        for (const QRegularExpressionMatch& match : process.globalMatch(QString::fromUtf8(ReadFile(path))))
            sent.push_back({match.captured(1), match.captured(2),
                            QStringLiteral("System/Menus/") + QFileInfo(path).fileName()});
    }
    return sent;
}

} // namespace testing_support
