// Providers and the drive table: a second provider serves its drive while the native
// provider serves every other path.
#include <QFile>

#include "platform/Exception.h"
#include "rackmere/vfs/VFS.h"
#include "rackmere/vfs/VFSDriveMgr.h"
#include "rackmere/vfs/VFSFileSystemMgr.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

// The module's own routines are named with their namespace: the host's routines of the
// same names are global.
using namespace rackmere;

namespace {

// Passes the getter as a member pointer to the shared helper, which calls it on the provider and
// returns its text.
QString TypeOf(const InterfacePtr<IVirtualFileSystem>& fs) {
    return rackmere::VFS_FileSystemText(fs.Get(), &IVirtualFileSystem::GetTypeName);
}

// Asks the first provider in the list how often an operation has reached it. The fake provider has
// to stand at index 0; a module without the counter gives -1, and an empty list makes at() throw.
int32_t FakeCalls(const char* operation) {
    using TCallCount = int32_t (*)(const char*);
    auto count = reinterpret_cast<TCallCount>(
        GetProcAddress(rackmere::VFS_FileSystemManager()->Providers().at(0)->Handle(), "FakeVfsProvider_CallCount"));
    return count ? count(operation) : -1;
}

using VFSDriveTest = vfstest::VfsTest;

TEST_F(VFSDriveTest, MappingGivesUniqueNamesAndCountsUses) {
    TVFSDriveManager& drives = *rackmere::VFS_DriveManager();
    QString name;
    ASSERT_TRUE(drives.Map("one.fakevfs", "Board", name));
    EXPECT_EQ(name, "Board");
    ASSERT_TRUE(drives.Map("two.fakevfs", "Board", name));
    // The name is taken by another container, so a number is appended, starting with 1.
    EXPECT_EQ(name, "Board1");
    // The first container again: its drive back, with one more use.
    ASSERT_TRUE(drives.Map("ONE.fakevfs", "Other", name));
    // Containers are matched without regard to case, and the existing drive wins over the proposed
    // name.
    EXPECT_EQ(name, "Board");
    EXPECT_EQ(drives.FindDrive("board")->UseCount, 2);
    // Each Map of a container needs its own UnMap. The count goes from 2 to 1 here and the drive
    // stays; the next call brings it to 0 and removes it.
    drives.UnMap("BOARD");
    EXPECT_TRUE(drives.IsMapped("Board"));
    drives.UnMap("Board");
    EXPECT_FALSE(drives.IsMapped("Board"));
    // Unmapping a name that is not mapped has no effect and throws nothing.
    drives.UnMap("NoSuchDrive");

    ASSERT_TRUE(drives.Map("three.fakevfs", "", name));
    // An empty proposal falls back to a fixed name, which is numbered like any other when taken.
    EXPECT_EQ(name, "VFS_Drive");
    ASSERT_TRUE(drives.Map("four.fakevfs", "", name));
    EXPECT_EQ(name, "VFS_Drive1");

    EXPECT_FALSE(drives.Map("nobody-serves.zip", "Zip", name));
    // A failed Map empties the name, which still held "VFS_Drive1" from the call before.
    EXPECT_TRUE(name.isEmpty());

    // The drive's own name counts as taken during a rename, so a number is added to "Board1" and
    // gives "Board11".
    EXPECT_EQ(drives.Rename("Board1", "Board1"), "Board11");
    EXPECT_EQ(drives.Rename("Missing", "X"), "");
    // Board is gone, which leaves three drives in the order they were mapped. The valid indexes
    // are 0 to 2, and 3 throws.
    ASSERT_EQ(drives.Count(), 3);
    EXPECT_EQ(drives.Name(0), "Board11");
    EXPECT_EQ(drives.Name(2), "VFS_Drive1");
    EXPECT_THROW(drives.Name(3), EListError);
}

TEST_F(VFSDriveTest, PathsResolveToTheDrivesProviderOrTheNativeOne) {
    TVFSDriveManager& drives = *rackmere::VFS_DriveManager();
    QString name;
    ASSERT_TRUE(drives.Map("board.fakevfs", "Board", name));
    ASSERT_TRUE(drives.DefaultFileSystem());
    // A drive letter, a bare name, a network path and a Unix path all belong to the native
    // provider. A single letter before the colon is therefore not reported as an unmapped drive,
    // unlike "Nope" below.
    for (const QString path : {"C:\\x.txt", "x.txt", "\\\\server\\share\\x", "/tmp/x"}) {
        EXPECT_EQ(drives.Resolve(path), drives.DefaultFileSystem()) << path.toStdString();
        EXPECT_EQ(TypeOf(drives.Resolve(path)), "OSFS");
    }
    EXPECT_EQ(TypeOf(drives.Resolve("Board:\\x.txt")), "FAKE");
    // Neither the case of the drive name nor the backslash after the colon matters.
    EXPECT_EQ(TypeOf(drives.Resolve("board:x.txt")), "FAKE");
    // Cleared first, so the 2 read below can only come from the failed Resolve. Taking it resets
    // it to 0.
    rackmere::VFS_ClearIOResult();
    EXPECT_FALSE(drives.Resolve("Nope:\\x.txt"));
    EXPECT_EQ(rackmere::VFS_TakeIOResult(), 2);
    EXPECT_EQ(rackmere::VFS_TakeIOResult(), 0);

    EXPECT_TRUE(rackmere::VFS_IsVFSFileName("Board:\\x"));
    // The form alone is not enough: the drive must be mapped as well.
    EXPECT_FALSE(rackmere::VFS_IsVFSFileName("Nope:\\x"));
    EXPECT_FALSE(rackmere::VFS_IsVFSFileName("/tmp/x"));

    EXPECT_EQ(drives.ExternalPathForDrive("Board"), "board.fakevfs");
    EXPECT_EQ(drives.ExternalPathForFile("Board:\\a\\b.txt"), "board.fakevfs");
    EXPECT_EQ(drives.ExternalPathForDrive("Nope"), "");
    // An unknown drive sets -1 here, not the 2 that Resolve sets.
    EXPECT_EQ(rackmere::VFS_TakeIOResult(), -1);
    EXPECT_EQ(drives.ExternalPathForDrive(""), "");

    // Whether a container can be made depends on some provider serving its kind, and none serves a
    // zip.
    EXPECT_TRUE(drives.CreateStorageDevice("fresh.fakevfs"));
    EXPECT_FALSE(drives.CreateStorageDevice("fresh.zip"));
}

TEST_F(VFSDriveTest, EntriesOnASecondProvidersDrive) {
    QString name;
    ASSERT_TRUE(rackmere::VFS_DriveManager()->Map("entries.fakevfs", "Store", name));
    // The trailing backslash is accepted; later calls name the same folder without it.
    EXPECT_TRUE(rackmere::VFS_CreateDir("Store:\\docs\\"));
    EXPECT_EQ(rackmere::VFS_CreateEntry("Store:\\docs\\a.txt", "Text", "a note"), 0);
    EXPECT_TRUE(rackmere::VFS_FileExists("Store:\\docs\\a.txt"));
    EXPECT_TRUE(rackmere::VFS_DirectoryExists("Store:\\docs"));
    EXPECT_TRUE(rackmere::VFS_IsValidPath("Store:\\docs"));
    EXPECT_FALSE(rackmere::VFS_FileExists("Store:\\docs"));
    // A file is no folder: answered without asking the provider whether it exists.
    const int32_t existsCalls = FakeCalls("Exists");
    EXPECT_FALSE(rackmere::VFS_DirectoryExists("Store:\\docs\\a.txt"));
    // An unchanged count proves that the answer came without an Exists call to the provider. The
    // count is taken just before, since earlier checks may have raised it.
    EXPECT_EQ(FakeCalls("Exists"), existsCalls);

    TVFS_FileAttributes attributes;
    rackmere::VFS_GetFileAttributes("Store:\\docs\\a.txt", attributes);
    EXPECT_EQ(attributes.EditorName, "Text");
    EXPECT_EQ(attributes.Description, "a note");
    EXPECT_EQ(rackmere::VFS_FileSizeByName("Store:\\docs\\a.txt"), 0);
    // -1 means no such file, which keeps it apart from the size 0 of the empty entry above.
    EXPECT_EQ(rackmere::VFS_FileSizeByName("Store:\\docs\\none.txt"), -1);
    rackmere::VFS_GetFileAttributesNew("Store:\\docs\\none.txt", attributes);
    EXPECT_EQ(rackmere::VFS_TakeIOResult(), 2);

    rackmere::VFS_GetFileAttributesNew("Store:\\docs\\a.txt", attributes);
    EXPECT_EQ(attributes.Description, "a note");
    ASSERT_TRUE(rackmere::VFS_DriveManager()->Map("osfs.fakevfs", "Os", name));
    rackmere::VFS_CreateEntry("Os:\\n.txt", "Text", "a note");
    rackmere::VFS_GetFileAttributesNew("Os:\\n.txt", attributes);
    // The entry was created with "a note", as on the other drive. The different text shows that
    // this container's provider answered the newer call itself instead of the older one.
    EXPECT_EQ(attributes.Description, "asked the newer way");

    EXPECT_TRUE(rackmere::VFS_RenameFile("Store:\\docs\\a.txt", "Store:\\docs\\b.txt"));
    EXPECT_FALSE(rackmere::VFS_FileExists("Store:\\docs\\a.txt"));
    // DeleteDir refuses a file and leaves it in place, so the DeleteFile that follows still finds
    // it.
    EXPECT_FALSE(rackmere::VFS_DeleteDir("Store:\\docs\\b.txt", false));
    EXPECT_TRUE(rackmere::VFS_DeleteFile("Store:\\docs\\b.txt", true));
    EXPECT_FALSE(rackmere::VFS_FileExists("Store:\\docs\\b.txt"));
    EXPECT_TRUE(rackmere::VFS_DeleteDir("Store:\\docs", false));
    EXPECT_FALSE(rackmere::VFS_DirectoryExists("Store:\\docs"));

    EXPECT_EQ(rackmere::VFS_CreateEntry("Unmapped:\\x.txt", "Text", ""), -1);
    EXPECT_EQ(rackmere::VFS_TakeIOResult(), 2);
    // Preset to show that a failed call leaves the caller's text as it was.
    QString resolved = "kept";
    EXPECT_FALSE(rackmere::VFS_ResolveShortCut("Store:\\x", resolved));
    EXPECT_EQ(resolved, "kept");
}

// Starts the file system with only the second provider, so paths without a mapped drive have
// nobody to serve them.
class VFSWithoutNativeTest : public vfstest::VfsTest {
protected:
    void SetUp() override {
        // Must be set before the base SetUp, which prepares the providers from it.
        WithNative = false;
        VfsTest::SetUp();
    }
};

TEST_F(VFSWithoutNativeTest, PlainPathsFailAndBrokenProvidersAreSkipped) {
    testing_support::WriteFile(ProgramFolder + "/System/FileSystem_Broken.so", "not a library");
    // Providers are looked for at start, so the new file is seen only after a restart.
    Restart();
    // A provider that cannot be loaded keeps its place in the list but has no factory. It stands
    // at index 0, ahead of the working one.
    ASSERT_EQ(rackmere::VFS_FileSystemManager()->Providers().size(), 2u);
    EXPECT_EQ(rackmere::VFS_FileSystemManager()->Providers()[0]->FileName(), "FileSystem_Broken.so");
    EXPECT_FALSE(rackmere::VFS_FileSystemManager()->Providers()[0]->Factory);
    EXPECT_FALSE(rackmere::VFS_DriveManager()->DefaultFileSystem());

    const QString real = testing_support::WriteFile(Work + "/plain.txt", "x");
    // The file does exist on disk; the answer is false because no provider can be asked, and the
    // I/O result 2 tells that from a plain no.
    EXPECT_FALSE(rackmere::VFS_FileExists(real));
    EXPECT_EQ(rackmere::VFS_TakeIOResult(), 2);
    EXPECT_EQ(rackmere::VFS_FileSizeByName(real), -1);
    TVFS_SearchRec search;
    EXPECT_EQ(rackmere::VFS_FindFirst(Work + "/*", 63, search), -1);

    QString name;
    // A broken entry earlier in the list does not stop the search for a provider that serves the
    // container.
    ASSERT_TRUE(rackmere::VFS_DriveManager()->Map("still.fakevfs", "Still", name));
    EXPECT_TRUE(rackmere::VFS_CreateDir("Still:\\works"));
}

} // namespace
