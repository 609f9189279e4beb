#include "rackmere/client/HostLog.h"

#include <cstdio>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include "platform/SettingsRoot.h"

namespace rackmere {

namespace {
THostLogListener& Listener() {
    static THostLogListener listener;
    return listener;
}
} // namespace

QString HostLogFileName() {
    return SettingsRoot() + QStringLiteral("/Logs/Rackmere.log");
}

namespace {

// The log is kept to about this size: a full one becomes "Rackmere.log.1" (the one before
// that goes), so that a flood of lines cannot fill the disk.
constexpr qint64 cMaxLogBytes = 4 * 1024 * 1024;

// Each line of a message is one line of the log: the lines after the first are indented,
// so nothing a message holds (a name with a line break in it) can pass for a line of its
// own, and other control characters show as codes.
QString LogText(const QString& Line) {
    QString text;
    text.reserve(Line.size());
    for (const QChar c : Line) {
        if (c == u'\n')
            text += QStringLiteral("\n    ");
        else if (c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7f))
            text += c;
        else
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    }
    return text;
}

} // namespace

void HostLog_Write(const QString& line) {
    const QString stamped =
        QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + u' ' + LogText(line);
    const QByteArray bytes = stamped.toUtf8() + '\n';
    std::fputs(bytes.constData(), stderr);
    std::fflush(stderr);
    // The log must never stop the host: a file that cannot be written is skipped.
    const QString fileName = HostLogFileName();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    if (file.open(QIODevice::Append)) {
        if (file.size() + bytes.size() > cMaxLogBytes) {
            file.close();
            const QString older = fileName + QStringLiteral(".1");
            QFile::remove(older);
            QFile::rename(fileName, older);
            file.setFileName(fileName);
            if (!file.open(QIODevice::Append)) file.setFileName(QString());
        }
        if (file.isOpen()) file.write(bytes);
    }
    if (Listener()) Listener()(line);
}

void HostLog_StartupMessage(const QString& S) {
    HostLog_Write(QStringLiteral("> ") + S);
}

void HostLog_ShutdownMessage(const QString& S) {
    HostLog_Write(QStringLiteral("< ") + S);
}

THostLogListener SetHostLogListener(THostLogListener listener) {
    return std::exchange(Listener(), std::move(listener));
}

} // namespace rackmere
