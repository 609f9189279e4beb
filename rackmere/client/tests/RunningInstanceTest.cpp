// The channel between instances on one settings root, both ends in this process: the asking
// end runs on a thread of its own while the answering end's loop runs here, as the two
// processes do.
#include <gtest/gtest.h>

#include <cstring>
#include <future>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "rackmere/client/RunningInstance.h"
#include "testing/TestSupport.h"

namespace {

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

// Paths travel whole whatever they hold: blanks, per cent signs, non-ASCII letters, a
// leading dash.
TEST(RunningInstance, WorkspaceAndHandedOverPathsTravelWhole) {
    const QString settings = testing_support::TestSettingsRoot();
    const QStringList paths{
        QStringLiteral("/tmp/my designs/Board 1.PrjPcb"), QStringLiteral("/tmp/100% done/Über.SchDoc"),
        QStringLiteral("/tmp/-x/a+b=c&d.txt"), QStringLiteral("/tmp/tab\there/new\nline.txt")};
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
            const QByteArray name = rackmere::InstanceSocketName(settings);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
            const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
            QByteArray answer;
            if (::connect(handle, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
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
