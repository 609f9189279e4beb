// The program's first start as ./scripts/run makes it: fresh settings, one simulated board on
// its USB cable, the simulated vendor tools, on a desktop without a tray (an X server of the
// test's own, once bare and once with a window manager that frames the windows). The rack goes
// live by itself and shows the board's instruments, and its window stays on the screen:
// nothing could bring it back from a tray that is not there.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include "testing/TestSupport.h"
#include "testing/VirtualDisplay.h"

namespace {

constexpr int cStartTimeoutMs = 120000;
// How long the window must stay: longer than the empty rack's countdown of 5 seconds, by
// which the window used to put itself away.
constexpr qint64 cStaysShownMs = 10000;

// The environment ./scripts/run gives the program, on the display named.
QProcessEnvironment RunScriptEnvironment(const QByteArray& ADisplay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("RACKMERE_SIM_SOFT_DEVICES"));
    env.remove(QStringLiteral("RACKMERE_SIM_HARD_DEVICES"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(ADisplay));
    env.insert(QStringLiteral("RACKMERE_SETTINGS_ROOT"),
               testing_support::MakeTempDir(QStringLiteral("first-start")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), testing_support::MakeTempDir(QStringLiteral("config")));
    env.insert(QStringLiteral("RACKMERE_SIM_BOARDS"), QStringLiteral("1"));
    env.insert(QStringLiteral("RACKMERE_SIM_CABLES"), QStringLiteral("usb"));
    env.insert(QStringLiteral("XILINX"),
               testing_support::BinDir() + QStringLiteral("/SimVendorTools/Xilinx"));
    return env;
}

class TChildLog {
public:
    explicit TChildLog(QProcess& AProcess)
        : FProcess(AProcess) {}
    // Reads what came within AWaitMs; the whole log so far.
    const QString& Read(int AWaitMs = 100) {
        FProcess.waitForReadyRead(AWaitMs);
        FText += QString::fromLocal8Bit(FProcess.readAllStandardError());
        return FText;
    }
    bool WaitFor(const std::function<bool(const QString&)>& AReady, int ATimeoutMs) {
        QElapsedTimer since;
        since.start();
        while (!AReady(Read())) {
            if (FProcess.state() != QProcess::Running || since.elapsed() > ATimeoutMs) return false;
        }
        return true;
    }
    const QString& Text() const { return FText; }

private:
    QProcess& FProcess;
    QString FText;
};

class HostFirstStart : public testing::TestWithParam<testing_support::TDesktop> {};

} // namespace

TEST_P(HostFirstStart, GoesLiveShowsTheBoardsInstrumentsAndKeepsItsWindowShownWithoutATray) {
    testing_support::TVirtualDisplay display(QStringLiteral("1280x1024x24"), GetParam());
    if (display.Name.isEmpty()) GTEST_SKIP() << display.Missing.toStdString();

    QProcess host;
    host.setProcessEnvironment(RunScriptEnvironment(display.Name));
    host.setProcessChannelMode(QProcess::SeparateChannels);
    host.start(testing_support::HostExecutable(), {});
    ASSERT_TRUE(host.waitForStarted(10000));
    TChildLog log(host);
    // Live by itself, with the simulated board's instruments in the rack.
    ASSERT_TRUE(log.WaitFor(
        [](const QString& AText) {
            return AText.count(QStringLiteral("Rack shows the instrument of ")) >= 3;
        },
        cStartTimeoutMs))
        << log.Text().toStdString();
    EXPECT_TRUE(log.Text().contains(QStringLiteral("; soft devices "))) << "the board was found live";
    uint64_t window = 0;
    ASSERT_TRUE(log.WaitFor(
        [&](const QString&) {
            window = testing_support::XViewableWindowNamed(display.Name,
                                                           QStringLiteral("Rackmere Instrument Rack"));
            return window != 0;
        },
        cStartTimeoutMs))
        << testing_support::XViewableWindows(display.Name).join(u'\n').toStdString();

    // The window stays on the screen, and the program does not put it away.
    QElapsedTimer shown;
    shown.start();
    while (shown.elapsed() < cStaysShownMs) {
        log.Read();
        ASSERT_TRUE(testing_support::XWindowState(display.Name, window).Viewable)
            << "gone after " << shown.elapsed() << " ms\n"
            << log.Text().toStdString();
        ASSERT_EQ(host.state(), QProcess::Running) << log.Text().toStdString();
    }
    EXPECT_FALSE(log.Text().contains(QStringLiteral("Rack window minimised"))) << log.Text().toStdString();
    EXPECT_FALSE(log.Text().contains(QStringLiteral("Rack window put away"))) << log.Text().toStdString();
    const QImage screen = testing_support::GrabXScreen(display.Name);
    ASSERT_FALSE(screen.isNull());
    QDir().mkpath(testing_support::ScreenshotsDir());
    EXPECT_TRUE(
        screen.save(testing_support::ScreenshotsDir() + (GetParam() == testing_support::TDesktop::Managed
                                                             ? QStringLiteral("/first-start.png")
                                                             : QStringLiteral("/first-start-bare.png"))));

    // Only a running child: a process id of 0 would signal this whole process group.
    ASSERT_GT(host.processId(), 0);
    ::kill(static_cast<pid_t>(host.processId()), SIGTERM);
    ASSERT_TRUE(host.waitForFinished(30000));
    log.Read(0);
    EXPECT_EQ(host.exitCode(), 0) << log.Text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktops, HostFirstStart, testing::ValuesIn(testing_support::cDesktops),
                         testing_support::TDesktopTestName());
