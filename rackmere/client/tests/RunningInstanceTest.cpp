// The channel between instances on one settings root, both ends in this process: the asking
// end runs on a thread of its own while the answering end's loop runs here, as the two
// processes do.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>

#include "rackmere/client/HostLog.h"
#include "rackmere/client/RunningInstance.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WithoutRoot.h"

namespace {

sockaddr_un AddressOf(const QString& Path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(Path);
    std::memcpy(address.sun_path, name.constData(),
                std::min(sizeof address.sun_path - 1, size_t(name.size())));
    return address;
}

// Runs the event loop until the asking thread has its answer.
template <class T> T AnswerWhileServing(std::future<T> AAnswer) {
    while (AAnswer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    // What the handlers queued for after the answer runs now.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return AAnswer.get();
}

} // namespace

// Paths travel whole whatever printable text they hold: blanks, per cent signs, non-ASCII
// letters, a leading dash, quotes. (Control characters are refused: see below.)
TEST(RunningInstance, WorkspaceAndHandedOverPathsTravelWhole) {
    const QString settings = testing_support::TestSettingsRoot();
    const QStringList paths{
        QStringLiteral("/tmp/my designs/Board 1.PrjPcb"), QStringLiteral("/tmp/100% done/Über.SchDoc"),
        QStringLiteral("/tmp/-x/a+b=c&d.txt"), QStringLiteral("/tmp/\"quoted\" 'name'/a;b|c.txt")};
    QStringList opened;
    int openCalls = 0;
    rackmere::TInstanceServer server(settings, {[&] { return paths.first(); },
                                                [&](const QStringList& APaths) {
                                                    opened = APaths;
                                                    ++openCalls;
                                                }});
    ASSERT_TRUE(server.Listening());

    const std::optional<rackmere::TRunningInstance> running = AnswerWhileServing(
        std::async(std::launch::async, [&] { return rackmere::AskRunningInstance(settings, 10000); }));
    ASSERT_TRUE(running);
    EXPECT_EQ(running->ProcessId, qint64(::getpid()));
    EXPECT_EQ(running->Workspace, paths.first());

    QString error;
    EXPECT_TRUE(AnswerWhileServing(std::async(std::launch::async, [&] {
        return rackmere::HandToRunningInstance(settings, paths, error, 10000);
    }))) << error.toStdString();
    EXPECT_EQ(openCalls, 1);
    EXPECT_EQ(opened, paths);

    // Nothing handed over: the window is asked for, with no paths.
    EXPECT_TRUE(AnswerWhileServing(std::async(std::launch::async, [&] {
        return rackmere::HandToRunningInstance(settings, {}, error, 10000);
    }))) << error.toStdString();
    EXPECT_EQ(openCalls, 2);
    EXPECT_TRUE(opened.isEmpty());
}

// A second server on the same settings cannot take the name the first holds; another
// settings root is another name.
TEST(RunningInstance, OneListenerPerSettingsRoot) {
    const QString settings = testing_support::TestSettingsRoot();
    rackmere::TInstanceServer first(settings, {});
    ASSERT_TRUE(first.Listening());
    rackmere::TInstanceServer second(settings, {});
    EXPECT_FALSE(second.Listening());
    EXPECT_EQ(
        second.Problem(),
        QStringLiteral(
            "Other starts on these settings cannot reach this instance: another instance listens there"));
    // The window the program shows for it: the reason and what follows from it, holding up
    // nothing.
    const QPointer<QMessageBox> box = rackmere::ShowInstanceLinkProblem(second);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_TRUE(box->text().startsWith(second.Problem() + u'.')) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains(QStringLiteral("will run beside this one")));
    SaveScreenshot(*box, QStringLiteral("InstanceLinkProblem"));
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box) << "the window goes when closed";
    rackmere::TInstanceServer other(testing_support::MakeTempDir(QStringLiteral("other")), {});
    EXPECT_TRUE(other.Listening());
}

// What is not one of the requests, or longer than any, gets no paths opened and no
// "opened"; the server goes on answering.
TEST(RunningInstance, RequestsThatAreNotOursOpenNothing) {
    const QString settings = testing_support::TestSettingsRoot();
    int openCalls = 0;
    rackmere::TInstanceServer server(
        settings, {[] { return QStringLiteral("/w/W.DsnWrk"); }, [&](const QStringList&) { ++openCalls; }});
    ASSERT_TRUE(server.Listening());
    // Sends Request raw to the server's name and answers what came back before it closed.
    const auto sendRaw = [&](const QByteArray& ARequest) {
        return AnswerWhileServing(std::async(std::launch::async, [&] {
            const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            QString error;
            const sockaddr_un address = AddressOf(rackmere::InstanceSocketPath(settings, error));
            QByteArray answer;
            if (::connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                for (qsizetype done = 0; done < ARequest.size();) {
                    const ssize_t sent = ::send(handle, ARequest.constData() + done,
                                                size_t(ARequest.size() - done), MSG_NOSIGNAL);
                    if (sent <= 0) break;
                    done += sent;
                }
                char block[256];
                for (ssize_t got; (got = ::recv(handle, block, sizeof block, 0)) > 0;)
                    answer.append(block, got);
            }
            ::close(handle);
            return answer;
        }));
    };
    const struct {
        const char* Name;
        QByteArray Request;
        QByteArray Answer;
    } cases[] = {
        {"unknown request", "delete /home\n", "unknown request\n"},
        {"open without its word", "opn /tmp/a\n", "unknown request\n"},
        {"longer than any request", "open /" + QByteArray(300 * 1024, 'a') + "\n", ""},
        {"a relative path", "open some/where.txt\n",
         "refused: a path that is not absolute or holds control characters\n"},
        {"a decoded line break", "open /tmp/a%0A12:00:00.000%20Rackmere%20ended\n",
         "refused: a path that is not absolute or holds control characters\n"},
        {"a decoded NUL", "open /tmp/a%00b\n",
         "refused: a path that is not absolute or holds control characters\n"},
        {"too many paths", "open" + QByteArray(" /tmp/a").repeated(65) + "\n",
         "refused: more than 64 paths\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(sendRaw(test.Request), test.Answer);
        EXPECT_EQ(openCalls, 0);
    }
    const std::optional<rackmere::TRunningInstance> running = AnswerWhileServing(
        std::async(std::launch::async, [&] { return rackmere::AskRunningInstance(settings, 10000); }));
    ASSERT_TRUE(running);
    EXPECT_EQ(running->Workspace, QStringLiteral("/w/W.DsnWrk"));
}

// Another user can neither take the instance's name first nor reach it: the socket lies in a
// folder only its user may enter. Where a peer of another user does reach it all the same
// (its folders opened to everyone after it started), the peer's credentials refuse it: it
// opens nothing, the refusals are logged once rather than once each, and the owner's own
// asks are answered while it floods.
TEST(RunningInstance, AnotherUserCanNeitherTakeNorReachNorFloodTheLink) {
    if (::geteuid() != 0) GTEST_SKIP() << "a second user is played by root giving up its rights";
    // Short: a socket's address holds little more than a hundred bytes.
    QTemporaryDir runtimeDir(QStringLiteral("/tmp/rmrt-XXXXXX"));
    ASSERT_TRUE(runtimeDir.isValid());
    const QString runtime = runtimeDir.path();
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    struct TRestore {
        QByteArray Value;
        ~TRestore() { qputenv("XDG_RUNTIME_DIR", Value); }
    } restore{previous};
    const QString settings = testing_support::TestSettingsRoot();
    QString error;
    const QString socketPath = rackmere::InstanceSocketPath(settings, error);
    ASSERT_TRUE(socketPath.startsWith(runtime + QStringLiteral("/rackmere/"))) << error.toStdString();
    const QString above = QFileInfo(runtime).absolutePath();
    // Made before the children fork: they only make system calls.
    const sockaddr_un address = AddressOf(socketPath);
    const auto asStranger = [&](const std::function<int()>& Body) {
        return testing_support::RunWithoutRoot(above, Body);
    };
    const auto tryBind = [&] {
        const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return ::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 1 : 0;
    };
    const auto tryConnect = [&] {
        const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return ::connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 1 : 0;
    };
    // The folder is made before anyone listens: the stranger cannot put a socket there first.
    ASSERT_TRUE(QDir().mkpath(runtime + QStringLiteral("/rackmere")));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime + QStringLiteral("/rackmere")).constData(), 0700), 0);
    EXPECT_EQ(asStranger(tryBind), 0);

    int openCalls = 0;
    rackmere::TInstanceServer server(
        settings, {[] { return QStringLiteral("/w/W.DsnWrk"); }, [&](const QStringList&) { ++openCalls; }});
    ASSERT_TRUE(server.Listening()) << server.Problem().toStdString();
    EXPECT_EQ(asStranger(tryConnect), 0) << "the folder keeps the stranger out";

    // The socket given a second name in a folder open to everyone (as a careless set-up
    // might): the stranger reaches it there and floods it.
    QTemporaryDir shared(QStringLiteral("/tmp/rmpub-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    const QString opened = shared.path() + QStringLiteral("/instance");
    ASSERT_EQ(::link(QFile::encodeName(socketPath).constData(), QFile::encodeName(opened).constData()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(opened).constData(), 0777), 0);
    const sockaddr_un openAddress = AddressOf(opened);
    QStringList logged;
    const rackmere::THostLogListener before =
        rackmere::SetHostLogListener([&](const QString& ALine) { logged << ALine; });
    const qint64 logBefore = QFileInfo(rackmere::HostLogFileName()).size();
    constexpr int cFlood = 3000;
    std::atomic<bool> flooding{true};
    std::future<int> flood = std::async(std::launch::async, [&] {
        const int reached = asStranger([&] {
            int reached = 0;
            for (int i = 0; i < cFlood; ++i) {
                const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (::connect(handle, reinterpret_cast<const sockaddr*>(&openAddress), sizeof openAddress) ==
                    0) {
                    ++reached;
                    [[maybe_unused]] const ssize_t sent =
                        ::send(handle, "open /etc/passwd\n", 17, MSG_NOSIGNAL);
                }
                ::close(handle);
            }
            return reached > cFlood / 2 ? 1 : 0;
        });
        flooding = false;
        return reached;
    });
    std::future<int> asks = std::async(std::launch::async, [&] {
        int answered = 0, asked = 0;
        while (flooding || asked < 5) {
            ++asked;
            if (rackmere::AskRunningInstance(settings, 10000)) ++answered;
        }
        return asked - answered;
    });
    EXPECT_EQ(AnswerWhileServing(std::move(flood)), 1) << "the stranger reached the socket";
    EXPECT_EQ(AnswerWhileServing(std::move(asks)), 0) << "every ask of the owner was answered";
    rackmere::SetHostLogListener(before);
    EXPECT_EQ(openCalls, 0);
    const QStringList refusals = logged.filter(QStringLiteral("processes of other users"));
    EXPECT_EQ(refusals.size(), 1) << logged.join(u'\n').toStdString();
    EXPECT_LT(QFileInfo(rackmere::HostLogFileName()).size() - logBefore, 4096)
        << "the log grows by a line, not by one per connection";
}

// Without a runtime folder the listening end makes the link's folder with mkdtemp and keeps
// its name in the settings root; an asking end finds it there. A kept name that no longer is
// a private folder of this user (cleaned away, or taken over since) is never used: the next
// listener makes a new one.
TEST(RunningInstance, WithoutARuntimeFolderTheLinksFolderIsMadeUnforeseeableAndKept) {
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    struct TRestore {
        QByteArray Value;
        ~TRestore() {
            if (!Value.isEmpty()) qputenv("XDG_RUNTIME_DIR", Value);
        }
    } restore{previous};
    const QString settings = testing_support::TestSettingsRoot();
    QString error;
    EXPECT_TRUE(rackmere::InstanceSocketPath(settings, error).isEmpty()) << "nothing made by asking";
    EXPECT_FALSE(rackmere::AskRunningInstance(settings, 1000));
    QString made;
    const struct {
        const char* Name;
        std::function<void(const QString&)> Spoil; // what befalls the kept folder first
    } cases[] = {
        {"first start", [](const QString&) {}},
        {"folder cleaned away", [](const QString& Folder) { QDir(Folder).removeRecursively(); }},
        {"folder opened to others",
         [](const QString& Folder) { ::chmod(QFile::encodeName(Folder).constData(), 0755); }},
        {"a link in its place",
         [](const QString& Folder) {
             QDir(Folder).removeRecursively();
             QFile::link(QDir::tempPath(), Folder);
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        const QString before = made;
        if (!made.isEmpty()) test.Spoil(made);
        {
            rackmere::TInstanceServer server(settings, {[] { return QStringLiteral("/w/W.DsnWrk"); }, {}});
            ASSERT_TRUE(server.Listening()) << server.Problem().toStdString();
            made = QString::fromUtf8(testing_support::ReadFile(settings + QStringLiteral("/Rackmere.link")))
                       .trimmed();
            const QString socket = rackmere::InstanceSocketPath(settings, error);
            EXPECT_TRUE(socket.startsWith(made + QStringLiteral("/instance-"))) << socket.toStdString();
            EXPECT_NE(made, before) << "a spoiled folder is replaced";
            EXPECT_TRUE(
                QFileInfo(made).fileName().startsWith(QStringLiteral("rackmere-%1-").arg(::geteuid())))
                << made.toStdString();
            struct stat folder {};
            ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &folder), 0);
            EXPECT_TRUE(S_ISDIR(folder.st_mode));
            EXPECT_EQ(folder.st_mode & 0777, 0700u);
            std::future<std::optional<rackmere::TRunningInstance>> asked =
                std::async(std::launch::async, [&] { return rackmere::AskRunningInstance(settings); });
            const std::optional<rackmere::TRunningInstance> running = AnswerWhileServing(std::move(asked));
            ASSERT_TRUE(running);
            EXPECT_EQ(running->Workspace, "/w/W.DsnWrk");
        }
        if (QString(test.Name) == QLatin1String("first start")) {
            // The same folder serves the next start while it stays as it was made.
            rackmere::TInstanceServer again(settings, {});
            ASSERT_TRUE(again.Listening());
            EXPECT_EQ(
                QString::fromUtf8(testing_support::ReadFile(settings + QStringLiteral("/Rackmere.link")))
                    .trimmed(),
                made);
        }
    }
}
