#include "rackmere/client/RunningInstance.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>

#include "rackmere/client/HostLog.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace rackmere {

namespace {

// A request or an answer longer than this is not one of ours.
constexpr qsizetype cMaxLine = 256 * 1024;
// A peer that connects and says nothing is let go after this long.
constexpr int cIdleConnectionMs = 5000;

// The abstract socket's address: a leading zero byte, then the name.
sockaddr_un InstanceAddress(const QString& SettingsRoot, socklen_t& Length) {
    const QByteArray name = InstanceSocketName(SettingsRoot);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    Length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    return address;
}

// Only a process of the same user may ask or answer: another user's process could take
// the name first, or hand this one files to open.
bool PeerIsThisUser(int Handle) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(Handle, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::getuid();
}

QByteArray EncodePaths(const QStringList& Paths) {
    QByteArray line;
    for (const QString& path : Paths)
        line += ' ' + path.toUtf8().toPercentEncoding("/");
    return line;
}

QStringList DecodePaths(const QList<QByteArray>& Fields) {
    QStringList paths;
    for (const QByteArray& field : Fields)
        if (!field.isEmpty()) paths << QString::fromUtf8(QByteArray::fromPercentEncoding(field));
    return paths;
}

// Writes Data whole, waiting at most TimeoutMs from the clock's start.
bool WriteAll(int Handle, const QByteArray& Data, const QElapsedTimer& Clock, int TimeoutMs) {
    qsizetype done = 0;
    while (done < Data.size()) {
        const ssize_t wrote =
            ::send(Handle, Data.constData() + done, size_t(Data.size() - done), MSG_NOSIGNAL);
        if (wrote > 0) {
            done += wrote;
            continue;
        }
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wait{Handle, POLLOUT, 0};
            const qint64 left = TimeoutMs - Clock.elapsed();
            if (left <= 0 || ::poll(&wait, 1, int(left)) <= 0) return false;
            continue;
        }
        return false;
    }
    return true;
}

// One request to the running instance and its one-line answer; none when nobody answers
// in time (no instance, an instance of another user, a hung one).
std::optional<QByteArray> Ask(const QString& SettingsRoot, const QByteArray& Request, int TimeoutMs,
                              QString& Error) {
    QElapsedTimer clock;
    clock.start();
    const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (handle < 0) {
        Error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    const auto closeHandle = qScopeGuard([handle] { ::close(handle); });
    socklen_t length = 0;
    const sockaddr_un address = InstanceAddress(SettingsRoot, length);
    if (::connect(handle, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        Error = QStringLiteral("no instance answers (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    if (!PeerIsThisUser(handle)) {
        Error = QStringLiteral("the instance that answers runs as another user");
        return std::nullopt;
    }
    if (!WriteAll(handle, Request + '\n', clock, TimeoutMs)) {
        Error = QStringLiteral("the instance does not take the request");
        return std::nullopt;
    }
    QByteArray answer;
    while (!answer.contains('\n')) {
        pollfd wait{handle, POLLIN, 0};
        const qint64 left = TimeoutMs - clock.elapsed();
        if (left <= 0 || ::poll(&wait, 1, int(left)) <= 0) {
            Error = QStringLiteral("the instance did not answer within %1 s").arg(TimeoutMs / 1000.0);
            return std::nullopt;
        }
        char block[4096];
        const ssize_t got = ::recv(handle, block, sizeof block, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0 || answer.size() + got > cMaxLine) {
            Error = QStringLiteral("the instance ended the connection without an answer");
            return std::nullopt;
        }
        answer.append(block, got);
    }
    return answer.left(answer.indexOf('\n'));
}

bool SamePath(const QString& A, const QString& B) {
    const QString a = QFileInfo(A).canonicalFilePath(), b = QFileInfo(B).canonicalFilePath();
    return !a.isEmpty() && a == b;
}

bool IsWorkspaceFile(const QString& Path) {
    return QFileInfo(Path).suffix().compare(QLatin1String("DsnWrk"), Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray InstanceSocketName(const QString& SettingsRoot) {
    const QString root = QDir::cleanPath(QFileInfo(SettingsRoot).absoluteFilePath());
    const QByteArray digest =
        QCryptographicHash::hash(root.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return "rackmere-instance-" + QByteArray::number(uint(::getuid())) + '-' + digest;
}

struct TInstanceServer::TConnection {
    int Handle = -1;
    QByteArray Received;
    std::unique_ptr<QSocketNotifier> Notifier;
    std::unique_ptr<QTimer> Idle;
};

TInstanceServer::TInstanceServer(const QString& SettingsRoot, THandlers Handlers)
    : FHandlers(std::move(Handlers)) {
    FHandle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (FHandle < 0) return;
    socklen_t length = 0;
    const sockaddr_un address = InstanceAddress(SettingsRoot, length);
    if (::bind(FHandle, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(FHandle, 8) != 0) {
        HostLog_Write(QStringLiteral("Other starts on these settings cannot reach this instance: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno))));
        ::close(FHandle);
        FHandle = -1;
        return;
    }
    FNotifier = std::make_unique<QSocketNotifier>(FHandle, QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Accept(); });
}

TInstanceServer::~TInstanceServer() {
    FNotifier.reset();
    for (const std::unique_ptr<TConnection>& connection : FConnections)
        ::close(connection->Handle);
    FConnections.clear();
    if (FHandle >= 0) ::close(FHandle);
}

void TInstanceServer::Accept() {
    const int handle = ::accept4(FHandle, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (handle < 0) return;
    if (!PeerIsThisUser(handle)) {
        HostLog_Write(QStringLiteral("A process of another user tried to reach this instance: refused"));
        ::close(handle);
        return;
    }
    auto connection = std::make_unique<TConnection>();
    TConnection* raw = connection.get();
    raw->Handle = handle;
    raw->Notifier = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
    QObject::connect(raw->Notifier.get(), &QSocketNotifier::activated, [this, raw] { Read(*raw); });
    raw->Idle = std::make_unique<QTimer>();
    raw->Idle->setSingleShot(true);
    QObject::connect(raw->Idle.get(), &QTimer::timeout, [this, raw] { Drop(*raw); });
    raw->Idle->start(cIdleConnectionMs);
    FConnections.push_back(std::move(connection));
}

void TInstanceServer::Read(TConnection& AConnection) {
    char block[4096];
    const ssize_t got = ::recv(AConnection.Handle, block, sizeof block, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0 || AConnection.Received.size() + got > cMaxLine) {
        Drop(AConnection);
        return;
    }
    AConnection.Received.append(block, got);
    const qsizetype end = AConnection.Received.indexOf('\n');
    if (end < 0) return;
    const QList<QByteArray> fields = AConnection.Received.left(end).split(' ');
    QByteArray answer;
    QStringList toOpen;
    bool open = false;
    if (fields.value(0) == "workspace") {
        const QString workspace = FHandlers.Workspace ? FHandlers.Workspace() : QString();
        answer = QByteArray::number(qint64(::getpid())) + ' ' + workspace.toUtf8().toPercentEncoding("/");
    } else if (fields.value(0) == "open") {
        toOpen = DecodePaths(fields.mid(1));
        open = true;
        answer = "opened";
    } else {
        answer = "unknown request";
    }
    QElapsedTimer clock;
    clock.start();
    WriteAll(AConnection.Handle, answer + '\n', clock, 1000);
    Drop(AConnection);
    // Opened after the answer: opening may ask the user, and the other start waits only so long.
    if (open && FHandlers.Open) {
        HostLog_Write(toOpen.isEmpty()
                          ? QStringLiteral("Another start on these settings handed over: showing the window")
                          : QStringLiteral("Opening what another start on these settings handed over: %1")
                                .arg(toOpen.join(QStringLiteral(", "))));
        QTimer::singleShot(0, [handler = FHandlers.Open, toOpen] { handler(toOpen); });
    }
}

void TInstanceServer::Drop(TConnection& AConnection) {
    AConnection.Notifier->setEnabled(false);
    ::close(AConnection.Handle);
    // Freed from the loop: this may run inside the connection's own notifier or timer.
    for (auto it = FConnections.begin(); it != FConnections.end(); ++it)
        if (it->get() == &AConnection) {
            TConnection* gone = it->release();
            FConnections.erase(it);
            QTimer::singleShot(0, [gone] { delete gone; });
            return;
        }
}

std::optional<TRunningInstance> AskRunningInstance(const QString& SettingsRoot, int TimeoutMs) {
    QString error;
    const std::optional<QByteArray> answer = Ask(SettingsRoot, "workspace", TimeoutMs, error);
    if (!answer) return std::nullopt;
    const QList<QByteArray> fields = answer->split(' ');
    TRunningInstance instance;
    instance.ProcessId = fields.value(0).toLongLong();
    if (instance.ProcessId <= 0) return std::nullopt;
    instance.Workspace = DecodePaths(fields.mid(1)).value(0);
    return instance;
}

bool HandToRunningInstance(const QString& SettingsRoot, const QStringList& Paths, QString& Error,
                           int TimeoutMs) {
    const std::optional<QByteArray> answer = Ask(SettingsRoot, "open" + EncodePaths(Paths), TimeoutMs, Error);
    if (!answer) return false;
    if (*answer != "opened") {
        Error = QStringLiteral("the instance answered \"%1\"").arg(QString::fromUtf8(*answer));
        return false;
    }
    return true;
}

TSecondStart DecideSecondStart(const QString& SettingsRoot, qint64 OtherProcessId,
                               const QStringList& Arguments, bool CanAsk) {
    const QString other =
        OtherProcessId > 0 ? QStringLiteral(" (process %1)").arg(OtherProcessId) : QString();
    const std::optional<TRunningInstance> running = AskRunningInstance(SettingsRoot);
    if (!running) {
        // The first cannot be asked (still starting, hung): the start goes on, told.
        HostLog_Write(
            QStringLiteral("Another Rackmere%1 is running with the settings in \"%2\" and does not "
                           "answer; this one starts beside it. A save over a file the other changed "
                           "asks first.")
                .arg(other, SettingsRoot));
        return eSecondStart_Run;
    }
    QStringList paths;
    QString namedWorkspace;
    for (const QString& argument : Arguments) {
        const QString path = QFileInfo(argument).absoluteFilePath();
        if (IsWorkspaceFile(path) && namedWorkspace.isEmpty()) namedWorkspace = path;
        // The workspace the other has open is open there already.
        if (!SamePath(path, running->Workspace)) paths << path;
    }
    const QString process = QStringLiteral(" (process %1)").arg(running->ProcessId);
    // With no workspace named, this start would open the one these settings open last: the
    // other's. A workspace the other is still opening counts as the same too.
    const bool sameWorkspace = namedWorkspace.isEmpty() || running->Workspace.isEmpty() ||
                               SamePath(namedWorkspace, running->Workspace);
    if (!sameWorkspace) {
        HostLog_Write(
            QStringLiteral("Another Rackmere%1 is running with the settings in \"%2\" on the workspace "
                           "\"%3\"; this one opens \"%4\". Documents open in both are each owned by "
                           "one of them, and a save over a file the other changed asks first.")
                .arg(process, SettingsRoot, running->Workspace, namedWorkspace));
        return eSecondStart_Run;
    }
    // A workspace not saved yet goes by its name alone.
    const QString workspace =
        running->Workspace.isEmpty()
            ? QString()
            : QStringLiteral(" and has the %1workspace \"%2\" open")
                  .arg(QFileInfo(running->Workspace).isAbsolute() ? QString() : QStringLiteral("unsaved "),
                       running->Workspace);
    const QString offer =
        paths.isEmpty()
            ? QStringLiteral("Switch to it? (No starts this one beside it.)")
            : QStringLiteral("Open %1 in it instead? (No starts this one beside it.)")
                  .arg(paths.size() == 1 ? QStringLiteral("\"%1\"").arg(paths.first())
                                         : QStringLiteral("the %1 documents named here").arg(paths.size()));
    const QString text =
        QStringLiteral("Another Rackmere%1 is running with the settings in \"%2\"%3. Two on one "
                       "workspace would save over each other's documents; a save over a file the "
                       "other changed asks first.\n\n%4")
            .arg(process, SettingsRoot, workspace, offer);
    HostLog_Write(text);
    if (!CanAsk) {
        HostLog_Write(
            QStringLiteral("Nobody can be asked here: this one starts beside it. To keep two apart, "
                           "start one with RACKMERE_SETTINGS_ROOT set to a folder of its own."));
        return eSecondStart_Run;
    }
    if (ShowDialogWithCaption(QStringLiteral("Rackmere"), text, mtConfirmation,
                              TMsgDlgButtons{mbYes, mbNo}) != mrYes) {
        HostLog_Write(QStringLiteral("Starting beside the other instance, as chosen."));
        return eSecondStart_Run;
    }
    QString error;
    if (!HandToRunningInstance(SettingsRoot, paths, error)) {
        const QString failed =
            QStringLiteral("The other Rackmere%1 did not take the documents: %2. This one starts beside it.")
                .arg(process, error);
        HostLog_Write(failed);
        ShowDialogWithCaption(QStringLiteral("Rackmere"), failed, mtWarning, TMsgDlgButtons{mbOK});
        return eSecondStart_Run;
    }
    HostLog_Write(QStringLiteral("Handed over to the other Rackmere%1: %2")
                      .arg(process, paths.isEmpty() ? QStringLiteral("nothing to open, its window shown")
                                                    : paths.join(QStringLiteral(", "))));
    return eSecondStart_HandedOver;
}

} // namespace rackmere
