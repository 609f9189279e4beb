// Where a secret must not be written: every file below a folder (hidden ones included)
// whose bytes hold the text.
#pragma once

#include <QDirIterator>
#include <QFile>
#include <QStringList>

namespace testing_support {

inline QStringList FilesHolding(const QString& Folder, const QByteArray& Text) {
    QStringList files;
    QDirIterator it(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(Text)) files << file.fileName();
    }
    return files;
}

} // namespace testing_support
