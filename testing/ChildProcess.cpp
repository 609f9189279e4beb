#include "testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform/Modules.h"

namespace testing_support {

namespace {

// Set in a child's environment to the case it was started for.
const char* const cChildCaseVariable = "RACKMERE_TEST_CHILD_CASE";
// As long as CTest gives a case of its own process.
const int cChildBoundMs = 300'000;

// The running case marked by LoadedEarlier to run in a child process.
const ::testing::TestInfo* markedCase = nullptr;

// "Suite.Name", as --gtest_filter names it.
QString CurrentCase() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return QString();
    return QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name());
}

// The environment this process started with, as a fresh process under CTest sees it: the
// cases run earlier here may have set variables (the simulated devices, for instance)
// that are no business of the case. GoogleTest's own variables (output file, shards,
// filter) stay out, as they would write over the parent's report or filter the case out.
QProcessEnvironment ChildEnvironment(const QString& Case) {
    QFile initial(QStringLiteral("/proc/self/environ"));
    QProcessEnvironment environment;
    if (initial.open(QIODevice::ReadOnly)) {
        for (const QByteArray& entry : initial.readAll().split('\0')) {
            const qsizetype equals = entry.indexOf('=');
            if (equals <= 0 || entry.startsWith("GTEST_")) continue;
            environment.insert(QString::fromLocal8Bit(entry.left(equals)),
                               QString::fromLocal8Bit(entry.mid(equals + 1)));
        }
    } else {
        ADD_FAILURE() << "cannot read this process's first environment: "
                      << initial.errorString().toStdString();
        environment = QProcessEnvironment::systemEnvironment();
    }
    environment.insert(QString::fromLatin1(cChildCaseVariable), Case);
    return environment;
}

} // namespace

bool LoadedEarlier(const QString& ModulePath) {
    const bool loaded = GetModuleHandle(ModulePath) != nullptr;
    const QString name = CurrentCase();
    markedCase = nullptr;
    if (!name.isEmpty() && qEnvironmentVariable(cChildCaseVariable) == name) {
        EXPECT_FALSE(loaded) << ModulePath.toStdString()
                             << " is loaded before the case even in the child process started for it";
        return false;
    }
    if (loaded) markedCase = ::testing::UnitTest::GetInstance()->current_test_info();
    return loaded;
}

bool InChildProcessOfCase() {
    const QString name = CurrentCase();
    return !name.isEmpty() && qEnvironmentVariable(cChildCaseVariable) == name;
}

bool RunsInChildProcess() {
    return markedCase && markedCase == ::testing::UnitTest::GetInstance()->current_test_info();
}

void RunThisCaseInChildProcess() {
    markedCase = nullptr;
    const QString name = CurrentCase();
    QProcess child;
    child.setProcessEnvironment(ChildEnvironment(name));
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The parent may have been asked to run disabled cases, this one among them.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                          QStringLiteral("--gtest_filter=") + name});
    if (!child.waitForStarted()) {
        ADD_FAILURE() << "cannot start a child process for " << name.toStdString() << ": "
                      << child.errorString().toStdString();
        return;
    }
    const bool finished = child.waitForFinished(cChildBoundMs);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    const std::string output = child.readAll().toStdString();
    const bool exited = finished && child.exitStatus() == QProcess::NormalExit;
    // The case's own line, so that a filter matching nothing does not pass for a pass.
    const std::string caseLine = " ] " + name.toStdString() + " (";
    if (exited && child.exitCode() == 0) {
        if (output.find("[       OK" + caseLine) != std::string::npos) return;
        if (output.find("[  SKIPPED" + caseLine) != std::string::npos)
            GTEST_SKIP() << "skipped in its child process:\n" << output;
    }
    const std::string how = !finished ? "did not finish within " + std::to_string(cChildBoundMs / 1000) + " s"
                            : !exited ? "crashed"
                                      : "exit code " + std::to_string(child.exitCode());
    ADD_FAILURE() << name.toStdString() << " failed in its child process (" << how << "):\n" << output;
}

} // namespace testing_support
