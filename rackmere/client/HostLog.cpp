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

void HostLog_Write(const QString& line) {
    const QString stamped = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + u' ' + line;
    const QByteArray bytes = stamped.toUtf8() + '\n';
    std::fputs(bytes.constData(), stderr);
    std::fflush(stderr);
    // The log must never stop the host: a file that cannot be written is skipped.
    const QString fileName = HostLogFileName();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    if (file.open(QIODevice::Append)) file.write(bytes);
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
