// Two processes asking to go live: the second is refused while the first holds the lock,
// and a first process killed outright leaves the lock free. The other process is this test
// executable started again with only the (disabled) child case, which goes live on the lock
// file it is given and then waits until it is killed or its input closes.
#include <gtest/gtest.h>

#include <cstdio>

#include <QCoreApplication>
#include <QProcess>

#include "gatecraft/model/LiveLock.h"
#include "gatecraft/tests/PeripheryFakes.h"
#include "testing/TestSupport.h"

using namespace gatecraft;
using namespace testing_support;

namespace {

const char* const cLockPathVariable = "GATECRAFT_TEST_LIVE_LOCK";
const char* const cAnswerPrefix = "live-lock-child: ";

InterfacePtr<TKorvoWorkspacePreferences> MakePreferences(gatecraft_testing::TFakeWorkbench& AWorkbench,
                                                         const QString& ALockPath) {
    return InterfacePtr<TKorvoWorkspacePreferences>(new TKorvoWorkspacePreferences(
        &AWorkbench, std::make_unique<gatecraft_testing::TFakeJTag>(AWorkbench.Calls),
        std::make_unique<TLiveLock>(ALockPath)));
}

// The other process: answers "LIVE" or "REFUSED:<message>", then holds on.
TEST(LiveLock, DISABLED_ChildGoesLiveAndWaits) {
    const QString lockPath = qEnvironmentVariable(cLockPathVariable);
    ASSERT_FALSE(lockPath.isEmpty()) << cLockPathVariable << " names the lock file";
    gatecraft_testing::TFakeWorkbench workbench;
    const InterfacePtr<TKorvoWorkspacePreferences> preferences = MakePreferences(workbench, lockPath);
    preferences->SetLive(true);
    const QString answer =
        preferences->GetLive() ? QStringLiteral("LIVE") : QStringLiteral("REFUSED:") + LiveRefusedMessage();
    std::printf("%s%s\n", cAnswerPrefix, answer.toUtf8().constData());
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {}
}

class TOtherProcess {
public:
    explicit TOtherProcess(const QString& ALockPath) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(cLockPathVariable), ALockPath);
        FProcess.setProcessEnvironment(environment);
        FProcess.setProcessChannelMode(QProcess::SeparateChannels);
        FProcess.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=LiveLock.DISABLED_ChildGoesLiveAndWaits")});
    }
    ~TOtherProcess() {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(30000);
        }
    }
    // The helper's answer; empty when it gave none within the (generous) bound.
    QString Answer() {
        const QByteArray prefix(cAnswerPrefix);
        QByteArray output;
        while (FProcess.waitForReadyRead(60000) || FProcess.bytesAvailable() > 0) {
            output += FProcess.readAllStandardOutput();
            for (const QByteArray& line : output.split('\n'))
                if (line.startsWith(prefix) && output.contains(line + '\n'))
                    return QString::fromUtf8(line.mid(prefix.size()));
            if (FProcess.state() == QProcess::NotRunning) break;
        }
        return QString();
    }
    void KillHard() {
        FProcess.kill(); // SIGKILL: no handler, no clean-up in the other process
        ASSERT_TRUE(FProcess.waitForFinished(60000));
        EXPECT_EQ(FProcess.exitStatus(), QProcess::CrashExit);
    }

private:
    QProcess FProcess;
};

TEST(LiveLock, OneProcessIsLiveAndAKilledOneFreesTheLock) {
    const QString lockPath = TestSettingsRoot() + QStringLiteral("/VARNOX_PORT_MUTEX");
    const QString refused = QStringLiteral("REFUSED:Unable to go live. Another instance is running");

    TOtherProcess first(lockPath);
    ASSERT_EQ(first.Answer(), QStringLiteral("LIVE"));

    gatecraft_testing::TFakeWorkbench workbench;
    const InterfacePtr<TKorvoWorkspacePreferences> preferences = MakePreferences(workbench, lockPath);
    preferences->SetLive(true);
    EXPECT_FALSE(preferences->GetLive());
    EXPECT_TRUE(preferences->GetLiveRefused());

    TOtherProcess second(lockPath);
    EXPECT_EQ(second.Answer(), refused);

    first.KillHard();
    preferences->SetLive(true);
    EXPECT_TRUE(preferences->GetLive());
    EXPECT_FALSE(preferences->GetLiveRefused());

    TOtherProcess third(lockPath);
    EXPECT_EQ(third.Answer(), refused);
}

} // namespace
