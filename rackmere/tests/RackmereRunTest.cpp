// The real executable in a subprocess: it starts its servers, runs until the session
// ends (SIGTERM or SIGINT) and shuts down in order, as its log shows.
#include <gtest/gtest.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"

namespace {

struct TRun {
    int ExitCode = -1;
    QStringList Lines; // the log's lines, without their "hh:nn:ss.zzz " stamps
};

// Starts the executable, waits for the end of start-up, sends the signal and collects
// the log written to standard error.
TRun RunHost(const QString& executable, int signal, const QString& fakeLog = QString()) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RACKMERE_SETTINGS_ROOT"), testing_support::TestSettingsRoot());
    // The devices view goes live at start-up: it scans a simulated board, not this machine's ports.
    env.insert(QStringLiteral("RACKMERE_SIM_BOARDS"), QStringLiteral("1"));
    if (!fakeLog.isEmpty()) env.insert(QStringLiteral("RACKMERE_FAKE_LOG"), fakeLog);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(executable, {});
    TRun run;
    if (!process.waitForStarted(10000)) return run;
    QByteArray errors;
    for (int i = 0; i < 200 && !errors.contains("Start-up complete") && process.state() == QProcess::Running;
         ++i) {
        process.waitForReadyRead(100);
        errors += process.readAllStandardError();
    }
    ::kill(static_cast<pid_t>(process.processId()), signal);
    process.waitForFinished(20000);
    errors += process.readAllStandardError();
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "));
    // Lines without a stamp are the platform's own warnings, not the log.
    for (const QString& line : QString::fromUtf8(errors).split(u'\n', Qt::SkipEmptyParts))
        if (stamp.match(line).hasMatch()) run.Lines << line.mid(13);
    return run;
}

QStringList Starting(const QStringList& lines, const QString& prefix) {
    QStringList result;
    for (const QString& line : lines)
        if (line.startsWith(prefix)) result << line;
    return result;
}

} // namespace

TEST(RackmereRun, StartsItsThreeServersAndShutsDownInOrderOnSigterm) {
    const TRun run = RunHost(testing_support::HostExecutable(), SIGTERM);
    EXPECT_EQ(run.ExitCode, 0) << run.Lines.join(u'\n').toStdString();
    EXPECT_EQ(
        Starting(run.Lines, QStringLiteral("> ")),
        QStringList({"> SUCCEDED To Start Server DLL: Atlasdesk", "> SUCCEDED To Start Server DLL: Gatecraft",
                     "> SUCCEDED To Start Server DLL: Quillrun"}));
    EXPECT_EQ(Starting(run.Lines, QStringLiteral("< ")),
              QStringList({"< Should succeed to shutdown DLL: Quillrun",
                           "< Should succeed to shutdown DLL: Gatecraft",
                           "< Should succeed to shutdown DLL: Atlasdesk", "< Unload Server: Quillrun",
                           "< Unload Server: Gatecraft", "< Unload Server: Atlasdesk"}));
    EXPECT_TRUE(run.Lines.contains(QStringLiteral("Rackmere ended")));
    // The same lines are kept in the log file under the settings root.
    const QString logFile = testing_support::TestSettingsRoot() + QStringLiteral("/Logs/Rackmere.log");
    EXPECT_TRUE(QString::fromUtf8(testing_support::ReadFile(logFile))
                    .contains(QStringLiteral("Unload Server: Atlasdesk")));
}

TEST(RackmereRun, AnnouncesStartUpToItsServersInStartOrderAndEndsOnSigint) {
    // A copy of the host whose three servers are test modules that record what they hear.
    const QString folder = hosttest::MakeProgramFolder(
        QStringLiteral("[Mappings]\nAtlasdesk=Atlasdesk.so\nGatecraft=Gatecraft.so\nQuillrun=Quillrun.so\n"));
    for (const char* name : {"Atlasdesk", "Gatecraft", "Quillrun"})
        hosttest::InstallFakeModule(folder, QStringLiteral("HostModule"), QString::fromLatin1(name));
    const QString executable = folder + QStringLiteral("/Rackmere");
    ASSERT_TRUE(QFile::copy(testing_support::HostExecutable(), executable));
    QFile::setPermissions(executable, QFile::permissions(executable) | QFileDevice::ExeOwner);
    const QString fakeLog = folder + QStringLiteral("/fake.log");

    const TRun run = RunHost(executable, SIGINT, fakeLog);
    EXPECT_EQ(run.ExitCode, 0) << run.Lines.join(u'\n').toStdString();
    const QStringList events =
        QString::fromUtf8(testing_support::ReadFile(fakeLog)).split(u'\n', Qt::SkipEmptyParts);
    QStringList startupComplete, shutdownStarted;
    for (const QString& e : events) {
        if (e.endsWith(QStringLiteral("view 6"))) startupComplete << e;
        if (e.endsWith(QStringLiteral("view 7"))) shutdownStarted << e;
    }
    EXPECT_EQ(startupComplete, QStringList({"Atlasdesk: view 6", "Gatecraft: view 6", "Quillrun: view 6"}));
    EXPECT_EQ(shutdownStarted, QStringList({"Atlasdesk: view 7", "Gatecraft: view 7", "Quillrun: view 7"}));
    EXPECT_EQ(events.last(), QStringLiteral("Atlasdesk: destroyed"));
}

TEST(RackmereRun, AFailingServerEndsStartUpWithAnErrorAndNoCrash) {
    const QString folder = hosttest::MakeProgramFolder(
        QStringLiteral("[Mappings]\nAtlasdesk=Atlasdesk.so\nGatecraft=FailFactory.so\n"));
    hosttest::InstallFakeModule(folder, QStringLiteral("HostModule"), QStringLiteral("Atlasdesk"));
    hosttest::InstallFakeModule(folder, QStringLiteral("HostModule"), QStringLiteral("FailFactory"));
    const QString executable = folder + QStringLiteral("/Rackmere");
    ASSERT_TRUE(QFile::copy(testing_support::HostExecutable(), executable));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RACKMERE_SETTINGS_ROOT"), testing_support::TestSettingsRoot());
    process.setProcessEnvironment(env);
    process.start(executable, {});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("Start-up failed: ServerFactory of Gatecraft failed")));
    EXPECT_TRUE(errors.contains(QStringLiteral("< Unload Server: Atlasdesk")));
}
