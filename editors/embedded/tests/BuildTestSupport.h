// What the build tests of both compiler kinds read back: a file's bytes and a build's
// messages as "file:line: text" lines.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFileInfo>
#include <QStringList>

#include "editors/embedded/EmbeddedBuild.h"
#include "platform/WholeFile.h"

namespace kitwarden_tests {

inline QByteArray ReadBytes(const QString& Path) {
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(ReadWholeFile(Path, bytes, error)) << Path.toStdString() << ": " << error.toStdString();
    return bytes;
}

inline QStringList Texts(const kitwarden::TBuildResult& Result) {
    QStringList texts;
    for (const kitwarden::TCompilerMessage& message : Result.Messages)
        texts << QStringLiteral("%1:%2: %3")
                     .arg(QFileInfo(message.File).fileName())
                     .arg(message.Line)
                     .arg(message.Text);
    return texts;
}

} // namespace kitwarden_tests
