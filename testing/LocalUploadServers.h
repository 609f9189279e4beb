// Upload peers for tests, each a process of its own on 127.0.0.1 started by the test and
// stopped by its process id when the object goes: an FTP server (pyftpdlib) serving a
// fresh folder to one user, optionally throttled (with a small receive buffer, so that a
// client sees its bytes acknowledged only as the server reads them); a WebDAV server (lighttpd with
// mod_webdav and Basic authentication) over a fresh folder; and a port that accepts
// connections and never answers.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/TestSupport.h"

namespace testing_support {

// A free port on 127.0.0.1 at the time of asking.
inline int FreeLocalPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

class TPeerProcess {
public:
    ~TPeerProcess() { Stop(); }
    void Stop() {
        if (FProcess.state() == QProcess::NotRunning) return;
        ::kill(pid_t(FProcess.processId()), SIGTERM);
        if (!FProcess.waitForFinished(5000)) {
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
    }
    QString Output() { return QString::fromLocal8Bit(FProcess.readAllStandardError()); }

protected:
    QProcess FProcess;
};

class TLocalFtpServer : public TPeerProcess {
public:
    // ReadLimit: bytes a second the server takes (0: no limit).
    explicit TLocalFtpServer(int ReadLimit = 0, const QString& User = QStringLiteral("publisher"),
                             const QString& Password = QStringLiteral("secret"))
        : TLocalFtpServer(MakeTempDir(QStringLiteral("ftp-root")), ReadLimit, User, Password) {}
    // Serving the folder ARoot (programs without the test support's folders).
    TLocalFtpServer(const QString& ARoot, int ReadLimit, const QString& User, const QString& Password)
        : Root(ARoot)
        , UserName(User)
        , Password_(Password) {
        static const char* const script = R"(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
root, user, password, limit = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
logging.basicConfig(level=logging.ERROR)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
class Handler(FTPHandler):
    pass
Handler.authorizer = authorizer
if limit > 0:
    import socket
    class Throttled(ThrottledDTPHandler):
        # A small receive buffer: what the client sees acknowledged is what was read.
        def __init__(self, sock, cmd_channel):
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16384)
            super().__init__(sock, cmd_channel)
    Throttled.read_limit = limit
    Throttled.write_limit = limit
    Handler.dtp_handler = Throttled
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)";
        // The system's interpreter, which has the packaged server.
        FProcess.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-c"), QString::fromLatin1(script), Root, UserName, Password_,
                        QString::number(ReadLimit)});
        if (FProcess.waitForStarted(10000) && FProcess.waitForReadyRead(20000))
            Port = FProcess.readLine().trimmed().toInt();
    }
    const QString Root;
    const QString UserName;
    const QString Password_;
    int Port = 0;
    bool Running() const { return Port > 0; }
    QString ServerName() const { return QStringLiteral("127.0.0.1:%1").arg(Port); }
};

class TLocalWebDavServer : public TPeerProcess {
public:
    TLocalWebDavServer(const QString& User = QStringLiteral("publisher"),
                       const QString& Password = QStringLiteral("secret"))
        : Root(MakeTempDir(QStringLiteral("dav-root"))) {
        const QString config = MakeTempDir(QStringLiteral("dav-config"));
        WriteFile(config + QStringLiteral("/users"), (User + u':' + Password + u'\n').toUtf8());
        // The server cannot be given a port of its choosing and tell it, so a free port is
        // asked for and the server started on it; another process may take that port first
        // (tests run side by side), so the server counts as up only once it hands out a
        // file of its own folder, and is started again on another port otherwise.
        const QByteArray token = QByteArray::number(QCoreApplication::applicationPid()) + '-' +
                                 QFileInfo(Root).fileName().toUtf8();
        WriteFile(Root + QStringLiteral("/.peer-token"), token);
        const QByteArray credentials = (User + u':' + Password).toUtf8().toBase64();
        for (int attempt = 0; attempt < 5 && !FUp; ++attempt) {
            Stop();
            Port = FreeLocalPort();
            WriteFile(config + QStringLiteral("/lighttpd.conf"), Configuration(config).toUtf8());
            FProcess.setProcessChannelMode(QProcess::MergedChannels);
            FProcess.start(QStringLiteral("/usr/sbin/lighttpd"), {QStringLiteral("-D"), QStringLiteral("-f"),
                                                                  config + QStringLiteral("/lighttpd.conf")});
            FProcess.waitForStarted(10000);
            for (int i = 0; i < 100 && FProcess.state() == QProcess::Running && !FUp; ++i) {
                FUp = ServesToken(token, credentials);
                if (!FUp) QThread::msleep(50);
            }
        }
    }
    const QString Root;
    int Port = 0;
    bool Running() const { return FUp; }
    QString Url(const QString& Path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Port).arg(Path);
    }

private:
    QString Configuration(const QString& Config) const {
        return QStringLiteral("server.modules = (\"mod_auth\", \"mod_authn_file\", \"mod_webdav\")\n"
                              "server.document-root = \"%1\"\n"
                              "server.bind = \"127.0.0.1\"\n"
                              "server.port = %2\n"
                              "server.errorlog = \"%3/error.log\"\n"
                              "server.upload-dirs = (\"%3\")\n"
                              "webdav.activate = \"enable\"\n"
                              "webdav.is-readonly = \"disable\"\n"
                              "auth.backend = \"plain\"\n"
                              "auth.backend.plain.userfile = \"%3/users\"\n"
                              "auth.require = (\"/\" => (\"method\" => \"basic\", \"realm\" => \"dav\", "
                              "\"require\" => \"valid-user\"))\n")
            .arg(Root)
            .arg(Port)
            .arg(Config);
    }
    // Whether the server on Port answers with this server's token file.
    bool ServesToken(const QByteArray& Token, const QByteArray& Credentials) const {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(Port));
        timeval wait{2, 0};
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        QByteArray reply;
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const QByteArray request =
                "GET /.peer-token HTTP/1.0\r\nHost: 127.0.0.1\r\nAuthorization: Basic " + Credentials +
                "\r\n\r\n";
            if (::send(s, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
                char buffer[4096];
                for (ssize_t got; reply.size() < 65536 && (got = ::recv(s, buffer, sizeof buffer, 0)) > 0;)
                    reply.append(buffer, int(got));
            }
        }
        ::close(s);
        return reply.startsWith("HTTP/1.") && reply.contains(" 200 ") && reply.endsWith(Token);
    }
    bool FUp = false;
};

// The WebDAV module in the system folder of this program, where uploads find it: linked or
// copied there from the build's once, through a name of this process's own.
inline void InstallLoftcasterModule() {
    const QString system = SpecialFolder_VarnoxSystem();
    QDir().mkpath(system);
    const QString installed = QDir(system).filePath(QStringLiteral("Loftcaster.so"));
    if (QFileInfo::exists(installed)) return;
    const QString copy = installed + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    if (LinkOrCopyFile(SystemDir() + QStringLiteral("/Loftcaster.so"), copy)) QFile::rename(copy, installed);
    QFile::remove(copy);
}

// Takes connections (the system's backlog completes them) and never reads or answers.
class TSilentPort {
public:
    TSilentPort() {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(FSocket, 16);
        socklen_t length = sizeof address;
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length);
        Port = ntohs(address.sin_port);
    }
    ~TSilentPort() { ::close(FSocket); }
    TSilentPort(const TSilentPort&) = delete;
    TSilentPort& operator=(const TSilentPort&) = delete;
    int Port = 0;

private:
    int FSocket = -1;
};

} // namespace testing_support
