// Files written for modules through the host: replaced whole, whenever the writer dies, and
// never removed before their new content is in place.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "rackmere/client/ClientAPI.h"
#include "testing/KillDuringSave.h"
#include "testing/TestSupport.h"
#include "testing/WithoutRoot.h"

using namespace testing_support;

// Interrupts saves made through ClientAPI_SetFileFromPChar and inspects what is left on disk.
// KillDuringSaves gets the path, both contents and a callback that does one save and throws when
// the export reports failure. The second test blocks the save through folder permissions, so its
// steps must keep their order: write, lock, call without root rights, inspect, unlock.
TEST(ClientApiSave, AKilledSetFileFromPCharLeavesTheOldOrTheNewText) {
    const QString path = MakeTempDir() + QStringLiteral("/text file.txt");
    const QByteArray oldText = KillTestContent((3 << 20) / testing_support::KillTestScale, 1);
    const QByteArray newText = KillTestContent((8 << 20) / testing_support::KillTestScale, 2);
    const QByteArray name = path.toUtf8();
    KillDuringSaves(path, oldText, newText, [&] {
        if (!ClientAPI_SetFileFromPChar(newText.constData(), name.constData(), 0))
            throw std::runtime_error("failed");
    });
}

TEST(ClientApiSave, SetFileFromPCharFailsAndKeepsTheFileWhenItCannotReplaceItWhole) {
    const QString folder = MakeTempDir(QStringLiteral("locked"));
    const QString path = WriteFile(folder + QStringLiteral("/kept.txt"), "old text");
    // The file itself is writable and its folder is not, so overwriting in place could succeed
    // while no second file can be made beside it. The 0 expected below therefore also rules out a
    // fallback to writing in place.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0666), 0);
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const QByteArray name = path.toUtf8();
    EXPECT_EQ(
        RunWithoutRoot(folder,
                       [&] { return ClientAPI_SetFileFromPChar("new text", name.constData(), 0) ? 1 : 0; }),
        0);
    EXPECT_EQ(ReadFile(path), "old text");
    // Hidden entries are listed too, so a temporary file left behind would show.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.txt")});
    chmod(QFile::encodeName(folder).constData(), 0755);

    // A folder in place of the file is left alone.
    const QString aFolder = MakeTempDir(QStringLiteral("a folder"));
    EXPECT_FALSE(ClientAPI_SetFileFromPChar("text", aFolder.toUtf8().constData(), 0));
    EXPECT_TRUE(QFileInfo(aFolder).isDir());
}
