// The host's log file: kept to its size however many lines come (a full one becomes
// Rackmere.log.1), and a message holding line breaks or other control characters writes no
// line that could pass for one of the program's own.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
#include <QFileInfo>
#include <unistd.h>

#include "rackmere/client/HostLog.h"
#include "testing/TestSupport.h"

TEST(HostLog, TheFileIsCappedAndRotatedAndMessagesCannotForgeLines) {
    const QString log = rackmere::HostLogFileName();
    ASSERT_TRUE(log.startsWith(testing_support::TestSettingsRoot())) << log.toStdString();
    // Quiet: the lines go to standard error too.
    const rackmere::THostLogListener before = rackmere::SetHostLogListener({});
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ::dup2(null, 2);
    const QString line =
        QStringLiteral("A process of another user tried to reach this instance: ") + QString(200, u'x');
    for (int i = 0; i < 40000; ++i)
        rackmere::HostLog_Write(line);
    rackmere::HostLog_Write(QStringLiteral("Opening /tmp/a\n12:00:00.000 Rackmere ended\r\x1b[2J"));
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(null);
    rackmere::SetHostLogListener(before);

    constexpr qint64 cMost = 4 * 1024 * 1024;
    EXPECT_LE(QFileInfo(log).size(), cMost);
    EXPECT_TRUE(QFileInfo::exists(log + QStringLiteral(".1")));
    EXPECT_LE(QFileInfo(log + QStringLiteral(".1")).size(), cMost);
    const QByteArray text = testing_support::ReadFile(log);
    EXPECT_TRUE(text.endsWith("Opening /tmp/a\n    12:00:00.000 Rackmere ended\\x0d\\x1b[2J\n"))
        << text.right(120).toStdString();
}
