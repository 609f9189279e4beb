#include "rackmere/client/RunningInstance.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rackmere/client/HostLog.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace rackmere {

namespace {

// A request or an answer longer than this is not one of ours.
constexpr qsizetype cMaxLine = 256 * 1024;
// One hand-over names at most this many paths (a second start's command line); more are
// sent in several requests.
constexpr qsizetype cMaxPathsPerRequest = 64;
// A peer that connects and says nothing is let go after this long.
constexpr int cIdleConnectionMs = 5000;
// Connections served at once; one more is closed at once, so that a flood cannot pile up
// handles or memory.
constexpr size_t cMaxConnections = 16;
// Refused peers are counted, and said in the log at most this often.
constexpr qint64 cRefusedLogIntervalMs = 60000;

QString SystemError(int Error) {
    return QString::fromLocal8Bit(std::strerror(Error));
}

// A folder for the socket that no other user can enter: a real folder (not a link) of this
// user, open to nobody else; empty with Error otherwise.
QString CheckPrivateFolder(const QString& Path, QString& Error) {
    const QByteArray name = QFile::encodeName(Path);
    struct stat folder {};
    if (::lstat(name.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        Error = QStringLiteral("\"%1\" is not a folder").arg(Path);
        return {};
    }
    if (folder.st_uid != ::geteuid() || (folder.st_mode & 077) != 0) {
        Error = QStringLiteral("\"%1\" belongs to another user or is open to others").arg(Path);
        return {};
    }
    return Path;
}

// The same, made first where it is missing.
QString OwnPrivateFolder(const QString& Path, QString& Error) {
    const QByteArray name = QFile::encodeName(Path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        Error = QStringLiteral("\"%1\" cannot be made: %2").arg(Path, SystemError(errno));
        return {};
    }
    return CheckPrivateFolder(Path, Error);
}

// The socket's name in Folder.
QString SocketIn(const QString& Folder, const QString& SettingsRoot) {
    const QString root = QDir::cleanPath(QFileInfo(SettingsRoot).absoluteFilePath());
    const QByteArray digest =
        QCryptographicHash::hash(root.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return Folder + QStringLiteral("/instance-") + QString::fromLatin1(digest);
}

bool FitsSocketAddress(const QString& Path) {
    return size_t(QFile::encodeName(Path).size()) < sizeof(sockaddr_un::sun_path);
}

// The file in the settings root that names the folder made for the link where the user has
// no runtime folder.
QString LinkFolderFile(const QString& SettingsRoot) {
    return QDir::cleanPath(QFileInfo(SettingsRoot).absoluteFilePath()) + QStringLiteral("/Rackmere.link");
}

// Without a runtime folder the link lives in a folder of the temporary folder whose name
// nobody can foresee (mkdtemp makes it, mode 0700), so that no other user can take it first;
// its name is kept in the settings root, where later starts find it. A name kept there that
// no longer is such a folder (cleaned away, or taken by another user since) is replaced when
// Make, else it is the Error.
QString LinkFolderInTemp(const QString& SettingsRoot, bool Make, QString& Error) {
    const QString stored = LinkFolderFile(SettingsRoot);
    QByteArray bytes;
    QString error;
    if (QFileInfo::exists(stored) && ReadWholeFile(stored, bytes, error)) {
        const QString named = QString::fromUtf8(bytes).trimmed();
        QString problem;
        if (QFileInfo(named).isAbsolute() && !CheckPrivateFolder(named, problem).isEmpty()) return named;
        if (!Make) {
            Error = QStringLiteral("the link's folder named in \"%1\" will not do: %2")
                        .arg(stored, problem.isEmpty() ? QStringLiteral("not a path") : problem);
            return {};
        }
    } else if (!Make) {
        Error =
            error.isEmpty()
                ? QStringLiteral("no instance has made its link's folder yet (\"%1\" is missing)").arg(stored)
                : error;
        return {};
    }
    // The socket's address is short: a temporary folder with a long name gives way to /tmp.
    const QString prefix = QStringLiteral("/rackmere-%1-").arg(uint(::geteuid()));
    QString temp = QDir::tempPath();
    if (!FitsSocketAddress(SocketIn(temp + prefix + QStringLiteral("XXXXXX"), SettingsRoot)))
        temp = QStringLiteral("/tmp");
    QByteArray pattern = QFile::encodeName(temp + prefix + QStringLiteral("XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr) {
        Error = QStringLiteral("a folder for the link cannot be made in \"%1\": %2")
                    .arg(temp, SystemError(errno));
        return {};
    }
    const QString made = QFile::decodeName(pattern);
    if (CheckPrivateFolder(made, Error).isEmpty()) return {};
    try {
        SaveFileAtomically(stored, made.toUtf8() + '\n');
    } catch (const std::exception& e) {
        ::rmdir(pattern.constData());
        Error = QStringLiteral("the name of the link's folder cannot be kept in \"%1\": %2")
                    .arg(stored, QString::fromUtf8(e.what()));
        return {};
    }
    return made;
}

// The socket's path; the listening end (Make) makes its folder where it is missing.
QString SocketPath(const QString& SettingsRoot, bool Make, QString& Error) {
    // The user's own runtime folder where it is private and short enough for a socket's
    // address; else a folder made for the link in the temporary folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isAbsolute() &&
        FitsSocketAddress(SocketIn(runtime + QStringLiteral("/rackmere"), SettingsRoot))) {
        QString ignored;
        if (!CheckPrivateFolder(runtime, ignored).isEmpty()) {
            const QString folder = OwnPrivateFolder(runtime + QStringLiteral("/rackmere"), Error);
            return folder.isEmpty() ? QString() : SocketIn(folder, SettingsRoot);
        }
    }
    const QString folder = LinkFolderInTemp(SettingsRoot, Make, Error);
    return folder.isEmpty() ? QString() : SocketIn(folder, SettingsRoot);
}

// The socket's address; false with Error when its folder is not private or the path too long.
// The listening end (Make) makes the folder where it is missing.
bool InstanceAddress(const QString& SettingsRoot, bool Make, sockaddr_un& Address, socklen_t& Length,
                     QString& Error) {
    const QString path = SocketPath(SettingsRoot, Make, Error);
    if (path.isEmpty()) return false;
    const QByteArray name = QFile::encodeName(path);
    Address = sockaddr_un{};
    Address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof Address.sun_path) {
        Error = QStringLiteral("the socket's path \"%1\" is too long").arg(path);
        return false;
    }
    std::memcpy(Address.sun_path, name.constData(), size_t(name.size()));
    Length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()) + 1);
    return true;
}

// A path handed over is taken only when absolute and free of control characters (which
// would otherwise write lines of their own into the log or name files nobody typed).
bool IsAcceptablePath(const QString& Path) {
    if (Path.isEmpty() || !Path.startsWith(u'/') || QFile::encodeName(Path).size() >= PATH_MAX) return false;
    for (const QChar c : Path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control) return false;
    return true;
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
    sockaddr_un address{};
    if (!InstanceAddress(SettingsRoot, false, address, length, Error)) return std::nullopt;
    // A full queue of connections waiting (another start asking, or a flood) is waited out
    // within the time, not taken for no instance.
    while (::connect(handle, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if ((errno == EAGAIN || errno == EINTR) && clock.elapsed() < TimeoutMs) {
            ::poll(nullptr, 0, 5);
            continue;
        }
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

QString InstanceSocketPath(const QString& SettingsRoot, QString& Error) {
    return SocketPath(SettingsRoot, false, Error);
}

struct TInstanceServer::TConnection {
    int Handle = -1;
    QByteArray Received;
    std::unique_ptr<QSocketNotifier> Notifier;
    std::unique_ptr<QTimer> Idle;
};

TInstanceServer::TInstanceServer(const QString& SettingsRoot, THandlers Handlers)
    : FHandlers(std::move(Handlers)) {
    const auto fail = [this](const QString& AWhy) {
        FProblem = QStringLiteral("Other starts on these settings cannot reach this instance: %1").arg(AWhy);
        HostLog_Write(FProblem);
        if (FHandle >= 0) ::close(FHandle);
        FHandle = -1;
    };
    sockaddr_un address{};
    socklen_t length = 0;
    QString error;
    if (!InstanceAddress(SettingsRoot, true, address, length, error)) {
        fail(error);
        return;
    }
    FHandle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (FHandle < 0) {
        fail(SystemError(errno));
        return;
    }
    if (::bind(FHandle, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (errno != EADDRINUSE) {
            fail(SystemError(errno));
            return;
        }
        // A socket left by an instance that ended without removing it answers nobody; one
        // that answers belongs to the instance running.
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool answered =
            probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        const int probeError = errno;
        if (probe >= 0) ::close(probe);
        if (answered) {
            fail(QStringLiteral("another instance listens there"));
            return;
        }
        if (probeError != ECONNREFUSED) {
            fail(SystemError(probeError));
            return;
        }
        ::unlink(address.sun_path);
        if (::bind(FHandle, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            fail(SystemError(errno));
            return;
        }
    }
    if (::listen(FHandle, SOMAXCONN) != 0) {
        fail(SystemError(errno));
        return;
    }
    FSocketPath = QFile::decodeName(address.sun_path);
    struct stat bound {};
    if (::stat(address.sun_path, &bound) == 0) FSocketInode = bound.st_ino;
    FNotifier = std::make_unique<QSocketNotifier>(FHandle, QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Accept(); });
}

TInstanceServer::~TInstanceServer() {
    FNotifier.reset();
    for (const std::unique_ptr<TConnection>& connection : FConnections)
        ::close(connection->Handle);
    FConnections.clear();
    if (FHandle >= 0) {
        ::close(FHandle);
        // Only our own socket goes: a later instance may have bound the name since.
        struct stat bound {};
        const QByteArray name = QFile::encodeName(FSocketPath);
        if (::stat(name.constData(), &bound) == 0 && bound.st_ino == FSocketInode) ::unlink(name.constData());
    }
    LogRefused(true);
}

void TInstanceServer::LogRefused(bool Now) {
    if (FRefusedUnsaid == 0) return;
    if (!Now && FRefusedClock.isValid() && FRefusedClock.elapsed() < cRefusedLogIntervalMs) return;
    HostLog_Write(QStringLiteral("Refused %1 connection(s) to this instance from processes of other users%2")
                      .arg(FRefusedUnsaid)
                      .arg(FRefusedTotal > FRefusedUnsaid ? QStringLiteral(" (%1 in all)").arg(FRefusedTotal)
                                                          : QString()));
    FRefusedUnsaid = 0;
    FRefusedClock.start();
}

void TInstanceServer::Accept() {
    // Every connection waiting is taken now: one per wake-up would leave the owner's own
    // asks behind a flood.
    for (int taken = 0; taken < 256; ++taken) {
        const int handle = ::accept4(FHandle, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (handle < 0) break;
        if (!PeerIsThisUser(handle)) {
            ::close(handle);
            ++FRefusedUnsaid;
            ++FRefusedTotal;
            LogRefused(false);
            continue;
        }
        if (FConnections.size() >= cMaxConnections) {
            ::close(handle);
            continue;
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
        if (toOpen.size() > cMaxPathsPerRequest) {
            answer = "refused: more than " + QByteArray::number(cMaxPathsPerRequest) + " paths";
            toOpen.clear();
        } else if (!std::all_of(toOpen.begin(), toOpen.end(), IsAcceptablePath)) {
            answer = "refused: a path that is not absolute or holds control characters";
            toOpen.clear();
        } else {
            open = true;
            answer = "opened";
        }
        if (!open)
            HostLog_Write(QStringLiteral("A hand-over from another start was ") + QString::fromUtf8(answer));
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
    for (const QString& path : Paths)
        if (!IsAcceptablePath(path)) {
            Error = QStringLiteral("\"%1\" is not an absolute path free of control characters").arg(path);
            return false;
        }
    // Nothing named asks for the window; many names go in several requests.
    qsizetype from = 0;
    do {
        const QStringList part = Paths.mid(from, cMaxPathsPerRequest);
        const std::optional<QByteArray> answer =
            Ask(SettingsRoot, "open" + EncodePaths(part), TimeoutMs, Error);
        if (!answer) return false;
        if (*answer != "opened") {
            Error = QStringLiteral("the instance answered \"%1\"").arg(QString::fromUtf8(*answer));
            return false;
        }
        from += cMaxPathsPerRequest;
    } while (from < Paths.size());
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

QMessageBox* ShowInstanceLinkProblem(const TInstanceServer& AServer) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Rackmere"),
                                AServer.Problem() + QStringLiteral(".\n\nA later start on these settings "
                                                                   "will run beside this one instead of "
                                                                   "handing its documents here."),
                                QMessageBox::Ok);
    box->setObjectName(QStringLiteral("InstanceLinkProblem"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

} // namespace rackmere
