// A plug-in's client binding inside the real executable: the probe module reports what it
// bound there and whether its client is the host's.
#include <gtest/gtest.h>

#include <csignal>

#include <QFile>
#include <QProcess>

#include "rackmere/client/ClientAPI.h"
#include "rackmere/client/tests/ClientApiNamesTheHostLacks.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"

namespace {

// Runs a copy of the host whose only server is the probe until the probe has reported,
// ends it with SIGTERM and answers the probe's lines without their "Atlasdesk: ". The host
// starts its servers by name, so the probe serves the first of them; the others have no
// mapping and are not started.
QStringList RunProbeInHost() {
    const QString folder =
        hosttest::MakeProgramFolder(QStringLiteral("[Mappings]\nAtlasdesk=Atlasdesk.so\n"));
    hosttest::InstallFakeModule(folder, QStringLiteral("BindingProbe"), QStringLiteral("Atlasdesk"));
    const QString executable = folder + QStringLiteral("/Rackmere");
    EXPECT_TRUE(QFile::copy(testing_support::HostExecutable(), executable));
    QFile::setPermissions(executable, QFile::permissions(executable) | QFileDevice::ExeOwner);
    const QString fakeLog = folder + QStringLiteral("/fake.log");

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RACKMERE_SETTINGS_ROOT"), testing_support::TestSettingsRoot());
    env.insert(QStringLiteral("RACKMERE_FAKE_LOG"), fakeLog);
    process.setProcessEnvironment(env);
    process.start(executable, {});
    EXPECT_TRUE(process.waitForStarted(10000));
    // The client line is the probe's last.
    for (int i = 0; i < 200 && process.state() == QProcess::Running &&
                    !testing_support::ReadFile(fakeLog).contains("Atlasdesk: client ");
         ++i)
        process.waitForFinished(100);
    if (process.state() == QProcess::Running) ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    EXPECT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    QStringList lines;
    for (const QString& line : QString::fromUtf8(testing_support::ReadFile(fakeLog)).split(u'\n'))
        if (line.startsWith(QStringLiteral("Atlasdesk: "))) lines << line.mid(11);
    return lines;
}

QString Field(const QStringList& lines, const QString& key) {
    for (const QString& line : lines)
        if (line.startsWith(key + u' ')) return line.mid(key.size() + 1);
    return QString();
}

} // namespace

TEST(RackmereBinding, APlugInInTheHostBindsEveryExportTheHostHasAndGetsTheHostsClient) {
    const QStringList lines = RunProbeInHost();
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();

    // Every slot the host could fill is filled: the bound names are all exports of the host,
    // and the slots left unbound are exactly the 24 names it does not export.
    const QStringList exports = rackmere::ClientApiExportNames();
    QStringList bound = Field(lines, QStringLiteral("bound-names")).split(u' ', Qt::SkipEmptyParts);
    QStringList unbound = Field(lines, QStringLiteral("unbound")).split(u' ', Qt::SkipEmptyParts);
    QStringList lacks = hosttest::NamesTheHostLacks();
    EXPECT_EQ(Field(lines, QStringLiteral("bound")).toInt(), bound.size());
    EXPECT_FALSE(bound.isEmpty());
    for (const QString& name : bound)
        EXPECT_TRUE(exports.contains(name)) << name.toStdString();
    for (const QString& name : lacks)
        EXPECT_FALSE(exports.contains(name)) << name.toStdString();
    unbound.sort();
    lacks.sort();
    EXPECT_EQ(unbound, lacks);
    EXPECT_EQ(Field(lines, QStringLiteral("client")), QStringLiteral("host"));
}
