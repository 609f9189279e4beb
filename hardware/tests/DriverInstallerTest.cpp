// The driver installer against a fake helper: the result-code table, the messages, and a
// helper that cannot be started.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "hardware/DriverInstaller.h"
#include "testing/TestSupport.h"

using namespace hardware;

namespace {

// A helper that records its arguments and exits with the code in the file "code".
QString MakeFakeHelper() {
    // The folders below base must match where TDriverInstaller looks for its helper, since the
    // tests hand it nothing but base.
    const QString base = QDir::tempPath() + QStringLiteral("/program");
    QDir().mkpath(base + QStringLiteral("/System/Drivers"));
    QFile script(base + QStringLiteral("/System/Drivers/") + DriverHelperName);
    script.open(QIODevice::WriteOnly);
    // Both %1 marks take base, so the script finds its files whatever folder it is started in. A
    // shell exit status ends at 255, so the larger result codes are tested through Classify and
    // not through this script.
    script.write(
        QStringLiteral("#!/bin/sh\necho \"$@\" > \"%1/args\"\nexit $(cat \"%1/code\")\n").arg(base).toUtf8());
    script.close();
    // Without the execute right the script could not be started, and every run would look like the
    // missing-helper case.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return base;
}

void SetCode(const QString& base, int code) {
    // Opening for writing drops the old content, and the file is closed on return, so the next
    // helper run reads just the new code.
    QFile file(base + QStringLiteral("/code"));
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::number(code));
}

} // namespace

TEST(DriverInstaller, ResultCodesAndTheirMessages) {
    struct Case {
        uint32_t code;
        bool ok;
        const char* message;
    };
    // The first three codes count as success and must give an empty message. Code 7 shows that
    // short codes are padded to two hex digits (0x07), while long ones are printed whole.
    const Case cases[] = {
        {0, true, ""},
        {259, true, ""},
        {0xE000020B, true, ""},
        {5, false, "Access Denied. Run Varnox Designer as Administrator."},
        {0xE0000301, false, "No device IDs found in INF pkg.rules for current platform"},
        {7, false, "An error occurred while installing driver package pkg.rules. Error code - 0x07"},
        {0xE0000247, false,
         "An error occurred while installing driver package pkg.rules. Error code - 0xE0000247"},
    };
    for (const Case& c : cases) {
        // Starts out non-empty to prove that Classify clears the text on success and does not
        // merely leave it untouched.
        QString message = QStringLiteral("stale");
        EXPECT_EQ(TDriverInstaller::Classify(c.code, QStringLiteral("pkg.rules"), message), c.ok) << c.code;
        EXPECT_EQ(message, c.message) << c.code;
    }
}

TEST(DriverInstaller, RunsTheHelperWithAnArgumentListAndReportsFailures) {
    const QString base = MakeFakeHelper();
    TDriverInstaller installer(base);
    int begins = 0, ends = 0;
    QStringList messages;
    auto begin = [&] { ++begins; };
    auto end = [&] { ++ends; };
    auto message = [&](const QString& text) { messages << text; };
    // This file need not exist, as the fake helper only records the path and never opens it.
    const QString package = installer.PackagePath() + QStringLiteral(" with blank");

    // The code file has to be there before the first run, because the script takes its exit status
    // from it.
    SetCode(base, 0);
    EXPECT_TRUE(installer.InstallPackage(begin, end, message, package));
    QFile args(base + QStringLiteral("/args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // Read before IsPackageInstalled, which runs the helper again and overwrites the recorded
    // arguments.
    EXPECT_EQ(QString::fromUtf8(args.readAll()).trimmed(), "-i " + package); // one argument, blank kept
    EXPECT_TRUE(installer.IsPackageInstalled(package));

    SetCode(base, 5);
    EXPECT_FALSE(installer.InstallPackage(begin, end, message, package));
    // The same exit code drives this query: 0 above meant installed, 5 means not installed.
    EXPECT_FALSE(installer.IsPackageInstalled(package));
    EXPECT_FALSE(installer.UninstallPackage(begin, end, message, package));
    // Three runs had call-backs: the good install, the failed install and the failed uninstall.
    // The end call-back must come after failures too, so both counts are equal.
    EXPECT_EQ(begins, 3);
    EXPECT_EQ(ends, 3);
    // Only the two failures speak; the successful install and the installed queries add no
    // message.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "Access Denied. Run Varnox Designer as Administrator. " +
                               TDriverInstaller::ManualInstallText(package));
    // Code 5 gives the access text for an install, but the general text with the code for an
    // uninstall.
    EXPECT_TRUE(messages[1].startsWith("An error occurred while uninstalling driver package"));

    // A helper that cannot be started is a failure, never a success.
    QFile::remove(installer.HelperPath());
    // Emptied so that the count below covers only the run without a helper.
    messages.clear();
    // Null call-backs for begin and end are allowed, and the message must still arrive.
    EXPECT_FALSE(installer.InstallPackage(nullptr, nullptr, message, package));
    EXPECT_FALSE(installer.IsPackageInstalled(package));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "The driver install helper " + installer.HelperPath() +
                               " is missing, so the USB cable's udev rule cannot be installed from here. " +
                               TDriverInstaller::ManualInstallText(package));
}

// The shipped helper against a udev folder of the test's own: it installs the rule, finds it,
// refuses a folder it may not write, and removes it again.
TEST(DriverInstaller, TheShippedHelperInstallsChecksAndRemovesTheRule) {
    const QString program = testing_support::BinDir();
    TDriverInstaller installer(program);
    // Stops here if the helper is not in place; the later steps would otherwise fail with results
    // that hide the cause.
    ASSERT_TRUE(QFileInfo(installer.HelperPath()).isExecutable()) << installer.HelperPath().toStdString();
    ASSERT_TRUE(QFileInfo::exists(installer.PackagePath()));
    QTemporaryDir udev;
    ASSERT_TRUE(udev.isValid());
    // Set before the first helper run, since the child process inherits the environment as it is
    // at its start.
    qputenv("RACKMERE_UDEV_RULES_DIR", udev.path().toUtf8());
    QStringList messages;
    const auto message = [&](const QString& text) { messages << text; };
    const QString installed = udev.path() + QStringLiteral("/") + QString::fromLatin1(DriverPackageName);

    // Asked first to show that the folder starts without the rule, so the yes further down comes
    // from the install.
    EXPECT_FALSE(installer.IsPackageInstalled(installer.PackagePath()));
    EXPECT_TRUE(installer.InstallPackage(nullptr, nullptr, message, installer.PackagePath()));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(installer.IsPackageInstalled(installer.PackagePath()));
    QFile rule(installed), shipped(installer.PackagePath());
    ASSERT_TRUE(rule.open(QIODevice::ReadOnly) && shipped.open(QIODevice::ReadOnly));
    // The installed rule must be a byte-for-byte copy of the shipped package.
    EXPECT_EQ(rule.readAll(), shipped.readAll());
    EXPECT_TRUE(installer.UninstallPackage(nullptr, nullptr, message, installer.PackagePath()));
    // The test still holds the rule file open here. Linux lets an open file be removed, so its
    // name is gone all the same.
    EXPECT_FALSE(QFileInfo::exists(installed));
    EXPECT_FALSE(installer.IsPackageInstalled(installer.PackagePath()));

    // A folder the user may not write: refused, with what to do.
    if (geteuid() != 0) {
        // Without the write right on the folder no file can be created in it; the execute right
        // stays so that it can still be entered. Root is not held by these bits, which is why the
        // step is skipped for it.
        QFile::setPermissions(udev.path(), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_FALSE(installer.InstallPackage(nullptr, nullptr, message, installer.PackagePath()));
        // The list was not emptied since the install, so a count of one also shows that the
        // successful uninstall reported nothing.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("Access Denied.")) << messages[0].toStdString();
        // The write right is given back so that QTemporaryDir can delete the folder at the end.
        QFile::setPermissions(udev.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The environment belongs to the whole test process; a later test would otherwise be sent to a
    // folder that no longer exists.
    qunsetenv("RACKMERE_UDEV_RULES_DIR");
}
