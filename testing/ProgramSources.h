// The program's own sources (its tests left out), for tests that check what the code asks
// for against what the installation holds.
#pragma once

#include <functional>

#include <QDirIterator>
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

} // namespace testing_support
