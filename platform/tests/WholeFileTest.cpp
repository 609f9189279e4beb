// Whole files read in one go: what is not a regular file, or is larger than any file of ours,
// is refused with a reason before anything is read, and the readers built on it say so.
#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exception.h"
#include "platform/StringList.h"
#include "platform/WholeFile.h"
#include "testing/TestSupport.h"

TEST(WholeFile, OnlyRegularFilesOfAtMostTheLimitAreRead) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("wholefile"));
    const QString plain = testing_support::WriteFile(folder + QStringLiteral("/plain.txt"), "one\ntwo\n");
    const QString zero = folder + QStringLiteral("/zero.txt");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString pipe = folder + QStringLiteral("/pipe.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Sparse: larger than the limit in its status, nothing on the disk.
    const QString large = folder + QStringLiteral("/large.txt");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(cMaxWholeFileBytes + 1));
    }
    const struct {
        QString Path;
        const char* Error;
    } cases[] = {
        {plain, nullptr},
        {zero, "Not a regular file"},
        {pipe, "Not a regular file"},
        {folder, "Is a directory"},
        {large, "The file is larger than 512 MB"},
        {folder + QStringLiteral("/missing.txt"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        QByteArray bytes = "left over";
        QString error;
        const bool read = ReadWholeFile(c.Path, bytes, error);
        EXPECT_EQ(read, c.Error == nullptr);
        if (read) {
            EXPECT_EQ(bytes, "one\ntwo\n");
            TStringList lines;
            lines.LoadFromFile(c.Path);
            EXPECT_EQ(lines.Count(), 2);
            continue;
        }
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_EQ(error.toStdString(), c.Error);
        TStringList lines;
        lines.Add(QStringLiteral("kept"));
        try {
            lines.LoadFromFile(c.Path);
            ADD_FAILURE() << "read";
        } catch (const EFileError& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Cannot open file \"%1\". %2").arg(c.Path, QLatin1String(c.Error)));
        }
        ASSERT_EQ(lines.Count(), 1) << "a refused file leaves the list alone";
        EXPECT_EQ(lines[0], QStringLiteral("kept"));
    }
}

// A look at a file's first bytes takes no more than asked, and refuses what is not a regular
// file without waiting on it, as a whole read does.
TEST(WholeFile, AHeadReadTakesTheFirstBytesOfRegularFilesOnly) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("filehead"));
    const QString plain = testing_support::WriteFile(folder + QStringLiteral("/plain.txt"), "0123456789");
    const QString pipe = folder + QStringLiteral("/pipe.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        QString Path;
        int64_t Max;
        const char* Bytes; // nullptr: refused
        const char* Error;
    } cases[] = {
        {plain, 4, "0123", ""},
        {plain, 64, "0123456789", ""},
        {plain, 0, "", ""},
        {pipe, 64, nullptr, "Not a regular file"},
        {QStringLiteral("/dev/zero"), 64, nullptr, "Not a regular file"},
        {folder, 64, nullptr, "Is a directory"},
        {folder + QStringLiteral("/missing.txt"), 64, nullptr, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        QByteArray bytes = "left over";
        QString error;
        EXPECT_EQ(ReadFileHead(c.Path, c.Max, bytes, error), c.Bytes != nullptr);
        EXPECT_EQ(bytes, QByteArray(c.Bytes ? c.Bytes : ""));
        EXPECT_EQ(error.toStdString(), c.Error);
    }
}
