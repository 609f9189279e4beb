// Host exports that write a file leave it alone while another running instance owns it.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "rackmere/client/ClientAPI.h"
#include "testing/HostTestSupport.h"
#include "testing/VFSTestSupport.h"
#include "rackmere/vfs/VFSDriveMgr.h"
#include "rtl/binding/Rt_VFSAPIProcs.h"
#include "rtl/plugin/tests/LockTestSupport.h"
#include "testing/TestSupport.h"

// The list hands over the name, result type and bracketed parameters of each export, and this
// turns them into C declarations the tests can call. The signatures therefore stay in the list
// alone.
#define VFSAPI_TEST_DECLARE(Name, Result, Params) extern "C" Result Name Params;
RT_VFSAPI_PROCS(VFSAPI_TEST_DECLARE)
#undef VFSAPI_TEST_DECLARE

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

class OwnershipChecks : public vfstest::VfsTest {};

} // namespace

// Covers a target named directly and one that follows from a folder: the copy of New.txt into
// "out" lands on out/New.txt, so that file's owner has to count too.
TEST_F(OwnershipChecks, WritersRefuseAFileOwnedByAnotherInstance) {
    const QString target = WriteFile(Work + "/Top.txt", "old");
    const QString source = WriteFile(Work + "/New.txt", "new");
    const QString folder = Work + "/out";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString inFolder = WriteFile(folder + "/New.txt", "old");
    char buffer[512] = {};
    {
        // Both locks last until the end of this block, so the writes after it meet the same files
        // without an owner.
        const locktest::TForeignLock lock(target, "1");
        const locktest::TForeignLock folderLock(inFolder, "1");
        EXPECT_FALSE(ClientAPI_SetFileFromPChar("new", target.toUtf8().constData(), 0));
        VFSAPI_VFS_CopyFile(source.toUtf8().constData(), target.toUtf8().constData(), buffer, sizeof buffer);
        EXPECT_STREQ(buffer, "");
        VFSAPI_VFS_CopyFile(source.toUtf8().constData(), folder.toUtf8().constData(), buffer, sizeof buffer);
        EXPECT_STREQ(buffer, "") << "the file the copy would write into the folder is owned";
        // The contents are checked besides the results, since a writer could report a refusal
        // after it had already emptied the file.
        EXPECT_EQ(ReadFile(target), "old");
        EXPECT_EQ(ReadFile(inFolder), "old");
    }
    // Once the owner has gone, the same writes go through.
    EXPECT_TRUE(ClientAPI_SetFileFromPChar("new", target.toUtf8().constData(), 0));
    EXPECT_EQ(ReadFile(target), "new");
    VFSAPI_VFS_CopyFile(source.toUtf8().constData(), folder.toUtf8().constData(), buffer, sizeof buffer);
    // On success the buffer holds the full path written, with the source's file name added to the
    // folder.
    EXPECT_EQ(QString::fromUtf8(buffer), inFolder);
    EXPECT_EQ(ReadFile(inFolder), "new");
}

TEST_F(OwnershipChecks, CopyFromTheVirtualFileSystemKeepsAnOwnedRealFile) {
    const QString real = WriteFile(Work + "/real.txt", "real bytes");
    const QString back = WriteFile(Work + "/back.txt", "old");
    hosttest::TEvents events;
    hosttest::TTestClient client(events, ProgramFolder);
    QString drive;
    ASSERT_TRUE(rackmere::VFS_DriveManager()->Map("real.fakevfs", "Real", drive));
    // The copy into the drive is made before the lock is taken, so only the way back to the real
    // file meets an owner.
    VFSAPI_CopyFileToVFSFile(real.toUtf8().constData(), "Real:\\in.txt", "Text");
    {
        const locktest::TForeignLock lock(back, "1");
        VFSAPI_CopyVFSFileToFile("Real:\\in.txt", back.toUtf8().constData());
        EXPECT_EQ(ReadFile(back), "old");
    }
    // The same call now succeeds, which shows that the lock alone had stopped it.
    VFSAPI_CopyVFSFileToFile("Real:\\in.txt", back.toUtf8().constData());
    EXPECT_EQ(ReadFile(back), "real bytes");
}
