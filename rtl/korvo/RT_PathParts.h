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

// A file name as a tool takes it for a file: a name relative to the tool's folder that begins
// with "-" gets "./" before it, so that no tool reads it as an option.
inline QString FileName(const QString& Name) {
    return Name.startsWith(u'-') ? QStringLiteral("./") + Name : Name;
}

// Text as one word of a vendor tool's Tcl command file, bare or inside double quotes: every
// character but letters, digits and a few harmless signs gets a backslash, so that blanks,
// quotes, "$", "[" and "]" in a name keep it one word and run nothing.
inline QString TclText(const QString& Text) {
    QString escaped;
    escaped.reserve(Text.size() * 2);
    for (const QChar c : Text) {
        if (!c.isLetterOrNumber() && !QStringLiteral("._-/+:,=@%").contains(c)) escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

} // namespace korvo_paths
