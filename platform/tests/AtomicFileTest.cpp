#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "testing/TestSupport.h"

using namespace testing_support;

namespace {

QStringList Leftovers(const QString& Folder) {
    return QDir(Folder).entryList({QStringLiteral("*.saving")}, QDir::Files | QDir::Hidden);
}

} // namespace

TEST(AtomicFile, ReplacesContentKeepsPermissionsAndFollowsLinks) {
    const QString dir = MakeTempDir();
    const QString path = WriteFile(dir + QStringLiteral("/a.txt"), "old");
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QString link = dir + QStringLiteral("/link.txt");
    ASSERT_TRUE(QFile::link(path, link));

    SaveFileAtomically(link, "new content");
    EXPECT_EQ(ReadFile(path), "new content");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_TRUE(Leftovers(dir).isEmpty());
}

TEST(AtomicFile, CancelledOrFailedSavesLeaveTheTargetAndNoTemporaryFile) {
    const QString dir = MakeTempDir();
    const QString path = WriteFile(dir + QStringLiteral("/a.txt"), "old");
    {
        TAtomicFile file(path);
        file.Write("half");
    } // not committed
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_TRUE(Leftovers(dir).isEmpty());

    // A folder that is not writable: a clear error, the target untouched, nothing written in place.
    const QString locked = MakeTempDir(QStringLiteral("locked"));
    const QString inLocked = WriteFile(locked + QStringLiteral("/b.txt"), "keep");
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0555), 0);
    if (geteuid() != 0) {
        try {
            SaveFileAtomically(inLocked, "new");
            ADD_FAILURE() << "a save into a read-only folder succeeded";
        } catch (const EAtomicSaveError& e) {
            EXPECT_TRUE(e.Message().contains(inLocked)) << e.Message().toStdString();
        }
        EXPECT_EQ(ReadFile(inLocked), "keep");
    }
    chmod(QFile::encodeName(locked).constData(), 0755);

    // Renaming over a folder fails at the last step; the temporary file goes.
    const QString folderTarget = MakeTempDir(QStringLiteral("folder"));
    EXPECT_THROW(SaveFileAtomically(folderTarget, "x"), EAtomicSaveError);
    EXPECT_TRUE(Leftovers(QFileInfo(folderTarget).absolutePath()).isEmpty());
}

TEST(AtomicFile, TemporaryFilesOfKilledWritersAreRemovedByTheNextSave) {
    const QString dir = MakeTempDir();
    const QString path = WriteFile(dir + QStringLiteral("/a.txt"), "old");
    const pid_t child = fork();
    if (child == 0) {
        TAtomicFile file(path);
        file.Write(QByteArray(1 << 20, 'x'));
        _exit(0); // dies without cancelling, as a killed writer would
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(Leftovers(dir).size(), 1);
    EXPECT_EQ(ReadFile(path), "old");

    SaveFileAtomically(path, "new");
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_TRUE(Leftovers(dir).isEmpty());
}
