/*
 * Holds an exclusive flock on one file, so that one holder at a time can be live. An object starts
 * without the lock; TryAcquire opens the file and keeps its descriptor in FHandle, which alone
 * tells whether the lock is held. Release, also called by the destructor, closes it and leaves the
 * file in place.
 */
#include "gatecraft/model/LiveLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/Exception.h"
#include "platform/SettingsRoot.h"

namespace gatecraft {

namespace {

QString SystemError(int AError) {
    return QString::fromLocal8Bit(std::strerror(AError));
}

} // namespace

QString LiveRefusedMessage() {
    return QStringLiteral("Unable to go live. Another instance is running");
}

QString TLiveLock::LockFolder() {
    if (!qEnvironmentVariableIsEmpty("RACKMERE_SETTINGS_ROOT")) return SettingsRoot();
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) return runtime;
    return QDir::tempPath() + QStringLiteral("/rackmere-%1").arg(getuid());
}

TLiveLock::TLiveLock()
    : TLiveLock(LockFolder() + QStringLiteral("/VARNOX_PORT_MUTEX")) {}

TLiveLock::TLiveLock(const QString& APath)
    : FPath(APath) {}

TLiveLock::~TLiveLock() {
    Release();
}

bool TLiveLock::TryAcquire() {
    // A second open would get a lock of its own to ask for, and flock would refuse it because of
    // the first.
    if (Held()) return true;
    const QString folder = QFileInfo(FPath).absolutePath();
    if (!QDir().mkpath(folder))
        throw EFileError(QStringLiteral("Cannot create the folder of the live lock \"%1\"").arg(folder));
    // Close-on-exec: a program this process starts must not keep the lock after it ends.
    const int handle = open(QFile::encodeName(FPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (handle < 0) {
        // Copied at once, as later calls may overwrite errno.
        const int error = errno;
        throw EFileError(
            QStringLiteral("Cannot open the live lock \"%1\": %2").arg(FPath, SystemError(error)));
    }
    if (flock(handle, LOCK_EX | LOCK_NB) == 0) {
        FHandle = handle;
        return true;
    }
    const int error = errno;
    close(handle);
    // Only this error means another holder; others raise.
    if (error == EWOULDBLOCK) return false;
    throw EFileError(QStringLiteral("Cannot take the live lock \"%1\": %2").arg(FPath, SystemError(error)));
}

void TLiveLock::Release() {
    if (!Held()) return;
    flock(FHandle, LOCK_UN);
    close(FHandle);
    FHandle = -1;
}

} // namespace gatecraft
