#pragma once

// The parts of a tool's file path that the FPGA flows put on command lines and into
// reports.

#include <QFileInfo>
#include <QString>

namespace korvo_paths {

inline QString FolderOf(const QString& Path) {
    return QFileInfo(Path).path();
}

inline QString FileNameOf(const QString& Path) {
    return QFileInfo(Path).fileName();
}

// Text as one argument of a vendor tool's command line, which is split as QProcess::splitCommand
// splits: in double quotes, each double quote in it written as three, so that blanks and
// quotes in a name keep it one argument and can add no option of their own.
inline QString CommandArgument(const QString& Text) {
    QString escaped = Text;
    escaped.replace(u'"', QStringLiteral("\"\"\""));
    return u'"' + escaped + u'"';
}

} // namespace korvo_paths
