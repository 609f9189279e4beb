// A private session bus with an unlocked keyring, started by a test and ended with it, so
// that secrets go to a keyring of the test's own. The Secret Service library keeps its
// first bus for the whole process: a test that uses this runs in a child process of its
// own when the library is already loaded (RUN_IN_CHILD_PROCESS_IF_LOADED).
#pragma once

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "platform/SecretStore.h"
#include "testing/TestSupport.h"

namespace testing_support {

class TPrivateKeyring {
public:
    TPrivateKeyring() {
        for (const char* tool : {"dbus-daemon", "gnome-keyring-daemon"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) {
                Reason =
                    QString::fromLatin1(tool) + " is not installed (Debian packages dbus, gnome-keyring)";
                return;
            }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString data = MakeTempDir("keyring-data");
        // The keyring the daemon unlocks is the default one, as on a desktop.
        WriteFile(data + "/keyrings/default", "login");
        env.insert("XDG_DATA_HOME", data);
        // Short: the keyring's and the bus's sockets live here, and socket paths are short.
        const QString runtime = FRuntime.path();
        QFile(runtime).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", runtime);
        // A bus that starts no services of its own: only the keyring below answers on it.
        const QString config = WriteFile(
            runtime + "/bus.conf",
            "<busconfig><type>session</type><listen>unix:dir=" + runtime.toUtf8() +
                "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n");
        FBus.setProcessEnvironment(env);
        FBus.start("dbus-daemon",
                   {"--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"});
        if (!FBus.waitForReadyRead(10000)) {
            Reason = "the session bus did not start: " + FBus.errorString();
            return;
        }
        const QByteArray address = FBus.readLine().trimmed();
        env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(address));
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        FKeyring.setProcessEnvironment(env);
        FKeyring.setProcessChannelMode(QProcess::MergedChannels);
        FKeyring.start("gnome-keyring-daemon", {"--unlock", "--components=secrets", "--foreground"});
        if (!FKeyring.waitForStarted(10000)) {
            Reason = "the keyring did not start: " + FKeyring.errorString();
            return;
        }
        FKeyring.write("test-keyring-password\n");
        FKeyring.waitForBytesWritten(5000);
        FKeyring.closeWriteChannel();
        for (int i = 0; i < 100 && !SecretStore::Available(&Reason); ++i)
            QThread::msleep(100);
        if (SecretStore::Available(&Reason)) Reason.clear();
        if (!Reason.isEmpty())
            Reason = "the keyring does not answer: " + Reason + " (" +
                     QString::fromLocal8Bit(FKeyring.readAll()).trimmed() + ")";
    }
    ~TPrivateKeyring() {
        for (QProcess* process : {&FKeyring, &FBus})
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000)) process->kill(), process->waitForFinished(5000);
            }
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    QString Reason;

private:
    QTemporaryDir FRuntime{QStringLiteral("/tmp/keyring-XXXXXX")};
    QProcess FBus, FKeyring;
};

} // namespace testing_support
