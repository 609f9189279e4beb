
/*
 * Exercises the lock files that tell which process may write a document, from their names and
 * content to the saves and copies that respect them. A lock file stands beside its document and
 * counts while a process holds it, so the tests use locks held by others, child processes that are
 * killed, and files nobody holds. Taking a lock yields a handle that must be given back with the
 * same path. The last test covers the scopes in which an earlier look at the disk may answer a
 * later question.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/plugin/server/RT_FileLockLooks.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/plugin/tests/LockTestSupport.h"
#include "testing/TestSupport.h"

namespace {

using locktest::ReadAll;
using locktest::TChildren;
using locktest::TForeignLock;
using locktest::WriteAll;

// Gives each test its own folder with a document reading "old" and catches dialogs as
// "caption|message" instead of showing them. A changed document is therefore easy to tell from a
// kept one.
class FileOwnership : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FDocument = FDir.filePath(QStringLiteral("Top.txt"));
        WriteAll(FDocument, "old");
        // The hook captures this fixture, so TearDown has to put the previous one back before the
        // object goes. The 1 it returns is the answer the caller gets from the dialog.
        FPreviousHook = SetDialogHook([this](TDialogRequest& request) {
            FDialogs << request.Caption + QStringLiteral("|") + request.Msg;
            return 1;
        });
    }
    void TearDown() override { SetDialogHook(FPreviousHook); }

    QTemporaryDir FDir;
    QString FDocument;
    QStringList FDialogs;
    TDialogHook FPreviousHook;
};

} // namespace

// The lock name is the document's file name between "~$" and "_loc", in the same folder; an
// extension stays in the middle, and a bare name gets no folder.
TEST(FileLockNames, LockFileBesideTheDocumentAndItsRecognition) {
    const QString folder = testing_support::MakeTempDir();
    EXPECT_EQ(GetFileLockFileName(folder + QStringLiteral("/Top.txt")),
              folder + QStringLiteral("/~$Top.txt_loc"));
    EXPECT_EQ(GetFileLockFileName(folder + QStringLiteral("/Top")), folder + QStringLiteral("/~$Top_loc"));
    EXPECT_EQ(GetFileLockFileName(QStringLiteral("Top")), QStringLiteral("~$Top_loc"));
    EXPECT_TRUE(IsFileLockFileName(QStringLiteral("~$Top.txt_loc")));
    // Both marks count wherever they stand: here "_loc" is part of the folder and "~$" sits inside
    // the file name. One mark alone, as in the next case, is not enough.
    EXPECT_TRUE(IsFileLockFileName(QStringLiteral("/a_loc/b~$c")));
    EXPECT_FALSE(IsFileLockFileName(QStringLiteral("/a/~$Top.txt")));
    QString computer;
    QString user;
    // Mind the order: the key is made from user and computer but is split into computer and user.
    SplitOwnerKey(MakeOwnerKey(QStringLiteral("ann"), QStringLiteral("WS7")), computer, user);
    EXPECT_EQ(user, QStringLiteral("ann"));
    EXPECT_EQ(computer, QStringLiteral("WS7"));
    // A key that can't be split goes whole into both parts.
    SplitOwnerKey(QStringLiteral("nobody"), computer, user);
    EXPECT_EQ(user + computer, QStringLiteral("nobodynobody"));
}

TEST_F(FileOwnership, OwnLockHasFourLinesIsNotAnotherOwnerAndIsRemovedOnRelease) {
    const int handle = CreateFileLock(FDocument);
    ASSERT_GE(handle, 0);
    const QString lockPath = GetFileLockFileName(FDocument);
    // The lines end in CR LF, and the process ID is part of the content because the user and
    // computer names can't tell two instances on one machine apart.
    EXPECT_EQ(ReadAll(lockPath), "Filename=Top.txt\r\nComputerName=" + GetLockComputerName().toUtf8() +
                                     "\r\nUserName=" + GetLockUserName().toUtf8() +
                                     "\r\nProcessID=" + GetCurrentProcessIdString().toUtf8() + "\r\n");
    QString computer;
    QString user;
    // The answer is false, yet both names are filled in: they report who the lock names, not who
    // blocks this process.
    EXPECT_FALSE(IsFileLockedByOther(FDocument, computer, user));
    EXPECT_EQ(computer, GetLockComputerName());
    EXPECT_EQ(user, GetLockUserName());
    EXPECT_EQ(CreateFileLock(FDocument), -1) << "a held lock is never taken twice";
    // The result tells whether a lock file was found, not whether it was deleted. This one is
    // held, so it survives the call.
    EXPECT_TRUE(DeleteStaleFileLock(FDocument)) << "a lock file was there";
    EXPECT_TRUE(QFile::exists(lockPath));
    // Releasing returns -1, the same value a failed CreateFileLock gives, and it also removes the
    // file.
    EXPECT_EQ(ReleaseFileLock(FDocument, handle), -1);
    EXPECT_FALSE(QFile::exists(lockPath));
    EXPECT_FALSE(DeleteStaleFileLock(FDocument)) << "no lock file: nobody owns the document";
}

TEST_F(FileOwnership, LockContentDecidesTheOwner) {
    QString computer;
    QString user;
    {
        // A held lock with another process ID blocks this process. It goes at the end of the
        // block, so the next case starts without it.
        const TForeignLock other(FDocument, "1");
        EXPECT_TRUE(IsFileLockedByOther(FDocument, computer, user));
        EXPECT_EQ(CreateFileLock(FDocument), -1);
    }
    {
        // Same computer, same process, user name differing only in case: this instance.
        const TForeignLock same(FDocument, GetCurrentProcessIdString().toUtf8(),
                                GetLockUserName().toUpper().toUtf8());
        EXPECT_FALSE(IsFileLockedByOther(FDocument, computer, user));
    }
    // A lock without its UserName line is incomplete and counts as free.
    WriteAll(GetFileLockFileName(FDocument), "ComputerName=x\r\nProcessID=1\r\n");
    TFileOwnershipDetails details;
    // Reading fails as a whole but still hands over the lines it found, so the details must not be
    // taken as proof of a valid lock.
    EXPECT_FALSE(ReadFileLockDetails(FDocument, details));
    EXPECT_EQ(details.ComputerName, QStringLiteral("x"));
    EXPECT_FALSE(IsFileLockedByOther(FDocument, computer, user));
    // A complete lock that nobody holds was left by a dead owner.
    WriteAll(GetFileLockFileName(FDocument), "ComputerName=x\r\nUserName=y\r\nProcessID=1\r\n");
    EXPECT_FALSE(IsFileLockedByOther(FDocument, computer, user));
    // The dead owner's name is still reported although the document counts as free.
    EXPECT_EQ(user, QStringLiteral("y"));
    EXPECT_TRUE(DeleteStaleFileLock(FDocument)) << "there was a lock file, now removed";
    EXPECT_FALSE(QFile::exists(GetFileLockFileName(FDocument)));
}

// Runs a real second process, since a killed one can't tidy up: its file stays behind, but the
// hold on it ends with the process.
TEST_F(FileOwnership, AnotherProcessOwnsTheFileUntilKilledThenItsStaleLockIsTakenOver) {
    TChildren child(FDocument, 1);
    ASSERT_EQ(child.StartAndCountOwners(), 1);
    QString computer;
    QString user;
    EXPECT_TRUE(IsFileLockedByOther(FDocument, computer, user));
    // The child runs under the same user, so the process is what makes it another owner.
    EXPECT_EQ(user, GetLockUserName());
    EXPECT_EQ(CreateFileLock(FDocument), -1);
    // With a live holder this must change nothing; the check below shows the file is still there.
    DeleteStaleFileLock(FDocument);
    EXPECT_TRUE(QFile::exists(GetFileLockFileName(FDocument)));

    TStringList lines{QStringLiteral("new")};
    EXPECT_FALSE(SaveStringsWithOwnershipCheck(lines, FDocument));
    EXPECT_EQ(ReadAll(FDocument), "old");

    child.Kill();
    EXPECT_TRUE(QFile::exists(GetFileLockFileName(FDocument))) << "a killed owner leaves its lock file";
    // The file is as complete as before the kill. What changed is that no process holds it any
    // more.
    EXPECT_FALSE(IsFileLockedByOther(FDocument, computer, user));
    const int handle = CreateFileLock(FDocument);
    ASSERT_GE(handle, 0);
    TFileOwnershipDetails details;
    // Taking over a stale lock must also rewrite it, or others would read the dead process's ID.
    ASSERT_TRUE(ReadFileLockDetails(FDocument, details));
    EXPECT_EQ(details.ProcessID, GetCurrentProcessIdString());
    EXPECT_TRUE(SaveStringsWithOwnershipCheck(lines, FDocument));
    EXPECT_EQ(ReadAll(FDocument), "new\n");
    ReleaseFileLock(FDocument, handle);
}

// Eight processes reach for one lock together and exactly one may win. Five rounds give a race
// more chances to show itself.
TEST_F(FileOwnership, InstancesStartingAtTheSameMomentGetOneOwner) {
    for (int round = 0; round < 5; ++round) {
        TChildren children(FDocument, 8);
        EXPECT_EQ(children.StartAndCountOwners(), 1) << "round " << round;
        children.Kill();
        // The killed winner leaves its file behind. Removing it lets the next round race for a
        // missing lock file and not for a stale one.
        DeleteStaleFileLock(FDocument);
    }
}

TEST_F(FileOwnership, GroupedWarningsListEveryOwnerAndLockedFilesAreRemoved) {
    const QString second = FDir.filePath(QStringLiteral("B.txt"));
    const QString free = FDir.filePath(QStringLiteral("C.txt"));
    const TForeignLock a(FDocument, "1");
    const TForeignLock b(second, "1");
    TStringList files;
    // Sorting puts B.txt before Top.txt, which fixes the order of the names in the expected
    // message.
    files.SetSorted(true);
    files.AddStrings(QStringList{FDocument, second, free});

    // The call removes entries from the list it is given, so the silent run works on a copy and
    // leaves the full list for the second run.
    TStringList silent(files);
    WarnAndRemoveFilesLockedByOthers(silent, eFileOwnershipWarningLevel_None);
    // Level None silences the warning, not the removal: locked files are dropped from the list
    // either way.
    EXPECT_EQ(silent.ToStringList(), QStringList{free});
    EXPECT_TRUE(FDialogs.isEmpty());

    WarnAndRemoveFilesLockedByOthers(files, eFileOwnershipWarningLevel_Dialog);
    EXPECT_EQ(files.ToStringList(), QStringList{free});
    // Both files have the same owner, so they share one dialog in place of one each.
    ASSERT_EQ(FDialogs.size(), 1);
    EXPECT_EQ(FDialogs[0],
              QStringLiteral("Warning|") + MakeOwnerKey(GetLockUserName(), GetLockComputerName()) +
                  QStringLiteral(" is currently using: \n    ") + second + QStringLiteral("\n    ") +
                  FDocument + QStringLiteral("\n\nYou will not be able to save your changes."));
}

TEST_F(FileOwnership, CopyOntoAFileOwnedByAnotherKeepsTheTarget) {
    const QString temporary = FDir.filePath(QStringLiteral("Top.$$$"));
    // Source and target are the same file here. Since a copy normally deletes its source, this
    // case must succeed without touching anything.
    EXPECT_TRUE(CopyFileWithOwnershipCheck(FDocument, FDocument));
    EXPECT_EQ(ReadAll(FDocument), "old");
    WriteAll(temporary, "new");
    {
        const TForeignLock other(FDocument, "1");
        EXPECT_FALSE(CopyFileWithOwnershipCheck(temporary, FDocument));
        // The source goes even when the copy is refused, so a caller can't try again with the same
        // temporary file.
        EXPECT_FALSE(QFile::exists(temporary));
        EXPECT_EQ(ReadAll(FDocument), "old");
    }
    WriteAll(temporary, "new");
    EXPECT_TRUE(CopyFileWithOwnershipCheck(temporary, FDocument));
    EXPECT_EQ(ReadAll(FDocument), "new");
    EXPECT_FALSE(QFile::exists(temporary));
}

// A temporary file on another file system than its target (a tmpfs beside a disk) cannot
// be renamed onto it: its content reaches the target all the same, and it is gone.
TEST_F(FileOwnership, ATemporaryFileOnAnotherFileSystemReachesItsTarget) {
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/owned-copy-XXXXXX"));
    struct stat there {
    }, here{};
    // The test means something only if the two folders lie on different devices, so it is skipped
    // when the second folder is missing or both report the same device.
    if (!elsewhere.isValid() || ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 ||
        ::stat(QFile::encodeName(FDir.path()).constData(), &here) != 0 || there.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system beside the test's folder";
    const QString temporary = elsewhere.filePath(QStringLiteral("Top.tmp"));
    WriteAll(temporary, "new");
    EXPECT_TRUE(CopyFileWithOwnershipCheck(temporary, FDocument));
    EXPECT_EQ(ReadAll(FDocument), "new");
    EXPECT_FALSE(QFile::exists(temporary));
}

// A lock file seen missing as its document loads answers the panels' later question without
// another look; outside the answers, and for a lock this process took, the disk is asked.
TEST_F(FileOwnership, LockFilesSeenMissingAnswerOnlyWhileTheLooksAnswer) {
    QString computer;
    QString user;
    const QString second = FDir.filePath(QStringLiteral("B.txt"));
    {
        const TFileLockLookScope looks;
        // Looking for a stale lock also records that there was none. The foreign lock taken below
        // appears after that look, so memory and disk now disagree on purpose.
        EXPECT_FALSE(DeleteStaleFileLock(FDocument)) << "no lock file";
        EXPECT_FALSE(DeleteStaleFileLock(second));
        const TForeignLock other(FDocument, "1");
        {
            // An inner scope must neither discard nor hide what the outer one recorded.
            const TFileLockLookScope inner;
            // Remembered looks are used only while such an object lives; without it, the same
            // question goes to the disk.
            const TFileLockLookScope::TAnswers answers;
            EXPECT_FALSE(IsFileLockedByOther(FDocument, computer, user)) << "the load's look answers";
        }
        EXPECT_TRUE(IsFileLockedByOther(FDocument, computer, user)) << "a writer's question looks again";
        {
            const TFileLockLookScope::TAnswers answers;
            // The question just before found the lock on disk and replaced the earlier "missing",
            // so even a remembered answer is now true.
            EXPECT_TRUE(IsFileLockedByOther(FDocument, computer, user)) << "a lock found is not forgotten";
            // A lock this process takes and gives back is looked at afresh.
            const int handle = CreateFileLock(second);
            ASSERT_GE(handle, 0);
            TFileOwnershipDetails details;
            // This path was recorded as missing at the start. Taking the lock has to drop that
            // record, or the process would not see its own file.
            EXPECT_TRUE(ReadFileLockDetails(second, details));
            ReleaseFileLock(second, handle);
            // Releasing must refresh the record once more, this time back to missing.
            EXPECT_FALSE(ReadFileLockDetails(second, details));
        }
        EXPECT_TRUE(IsFileLockedByOther(FDocument, computer, user));
    }
    const TFileLockLookScope::TAnswers answers;
    const TForeignLock other(second, "1");
    // The path was last seen without a lock, but the scope that held this knowledge has ended, so
    // the answers object has nothing to offer and the disk decides.
    EXPECT_TRUE(IsFileLockedByOther(second, computer, user)) << "no looks outlive their scope";
}
