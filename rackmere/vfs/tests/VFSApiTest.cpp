// The VFSAPI_ exports as modules see them: a module loaded into this host binds them by
// name and reads, writes, copies, moves and lists real files through them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

#include "platform/Modules.h"
#include "rackmere/vfs/VFS.h"
#include "rackmere/vfs/VFSDriveMgr.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

// Expanded by the list macro below, this turns each entry into a plain C declaration, so the tests
// can call the exports directly as well as through the loaded module. The C linkage keeps the
// names unmangled, which a lookup by name depends on.
#define VFSAPI_TEST_DECLARE(Name, Result, Params) extern "C" Result Name Params;
RT_VFSAPI_PROCS(VFSAPI_TEST_DECLARE)
#undef VFSAPI_TEST_DECLARE

using testing_support::ReadFile;
using testing_support::WriteFile;
using vfstest::RandomBytes;

namespace {

// Adds a loaded client module to the prepared file system. Run, WriteStream and Read go through
// functions of that module found by name, so a test that uses them covers the module's binding to
// the host too. Tests that need no module call the exports themselves.
class VFSApiTest : public vfstest::VfsTest {
protected:
    // The base fixture may skip the test, but a skip only leaves the function it is called in.
    // Without the check here the module would still be loaded for a skipped test.
    void SetUp() override {
        VfsTest::SetUp();
        if (IsSkipped()) return;
        FModule = LoadLibrary(testing_support::FakeModule(QStringLiteral("VfsClient")));
        ASSERT_TRUE(FModule) << LastModuleError().toStdString();
    }
    // The module goes first, while the host state that the base class tears down still exists. The
    // handle is null when the test was skipped or the load failed.
    void TearDown() override {
        if (FModule) FreeLibrary(FModule);
        VfsTest::TearDown();
    }
    // F has to match the function's real signature, because GetProcAddress gives an untyped
    // address and nothing checks the cast. The check is an EXPECT since an ASSERT cannot leave a
    // function that returns a value.
    template <class F> F Proc(const char* name) {
        auto proc = reinterpret_cast<F>(GetProcAddress(FModule, name));
        EXPECT_TRUE(proc) << name;
        return proc;
    }
    QString Run(const QString& op, const QString& a, const QString& b = QString()) {
        auto proc =
            Proc<int32_t (*)(const char*, const char*, const char*, char*, int32_t)>("VfsClient_Text");
        // The UTF-8 forms live in named locals because the lambda hands out pointers into them,
        // and they must outlast the call.
        const QByteArray o = op.toUtf8(), x = a.toUtf8(), y = b.toUtf8();
        return ApiTextFromBuffer(cApiPathBufferSize,
                                 [&](char* buf, int32_t cap) { return proc(o, x, y, buf, cap); });
    }
    // The temporary made by toUtf8 lives until the whole call expression ends, so the module may
    // use the pointer during the call but must not keep it. The tests take 0 as success.
    int32_t WriteStream(const QString& name, const QByteArray& data) {
        return Proc<int32_t (*)(const char*, const void*, int32_t)>("VfsClient_WriteStream")(
            name.toUtf8(), data.constData(), int32_t(data.size()));
    }
    // One reader for each module function with this signature, picked by name. The buffer holds
    // 1048576 bytes, well above the largest content read here, 307203 bytes. A negative size
    // becomes a marker text, so a failure cannot be taken for an empty file.
    QByteArray Read(const char* how, const QString& name) {
        QByteArray buffer(1 << 20, '\0');
        const int32_t size = Proc<int32_t (*)(const char*, char*, int32_t)>(how)(name.toUtf8(), buffer.data(),
                                                                                 int32_t(buffer.size()));
        return size < 0 ? QByteArray("<unreadable>") : buffer.left(size);
    }

    HMODULE FModule = nullptr;
};

TEST_F(VFSApiTest, AModuleWorksWithRealFilesThroughTheHost) {
    // Every export but the file-offset one, which this host does not have.
    EXPECT_EQ(Proc<int32_t (*)()>("VfsClient_BoundCount")(), 78);

    const QString folder = Work + "/Mein Ordner ä";
    ASSERT_TRUE(QDir().mkpath(folder + "/target"));
    // 307203 bytes: the odd three at the end leave a partial last block for any even block size.
    const QByteArray big = RandomBytes(300 * 1024 + 3);
    const QString name = folder + "/Große Datei €.bin";
    EXPECT_EQ(WriteStream(name, big), 0);
    EXPECT_EQ(ReadFile(name), big);
    EXPECT_EQ(Read("VfsClient_ReadStream", name), big);
    EXPECT_EQ(Read("VfsClient_ReadRecord", name), big);

    // The second argument is a folder; the copy keeps its file name there, and the text returned
    // is the full new path.
    const QString copy = Run("copy", name, folder + "/target");
    EXPECT_EQ(copy, folder + "/target/Große Datei €.bin");
    EXPECT_EQ(ReadFile(copy), big);
    // The original still stands in this folder under the same name, so the move ends on its path
    // rather than on a new "Copy of" name.
    const QString moved = Run("move", copy, folder);
    EXPECT_EQ(moved, folder + "/Große Datei €.bin");
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(ReadFile(moved), big);
    // A missing source comes back as a word from the module, not as an empty path.
    EXPECT_EQ(Run("move", folder + "/nothing.bin", folder + "/target"), "cancelled");

    WriteFile(folder + "/target/small one.txt", "12345");
    WriteFile(folder + "/target/Ähre.txt", "1");
    // One line for each entry, name then size in bytes. The big file is absent because it was
    // moved out of this folder above.
    EXPECT_EQ(Run("list", folder + "/target/*"), "small one.txt 5\nÄhre.txt 1");
    EXPECT_EQ(Run("exists", folder + "/target/small one.txt"), "yes");
    EXPECT_EQ(Run("delete", folder + "/target/small one.txt"), "yes");
    EXPECT_EQ(Run("exists", folder + "/target/small one.txt"), "no");
    EXPECT_NE(Run("age", name).toDouble(), 0.0);
    // A missing file has the age zero, which is why the line before only has to show that a real
    // one differs from it.
    EXPECT_EQ(Run("age", folder + "/none").toDouble(), 0.0);
}

TEST_F(VFSApiTest, AModuleUsesASecondProvidersDrive) {
    EXPECT_EQ(Run("map", "module.fakevfs", "Mod"), "Mod");
    // The same container asked for under another name gives back the drive it already has; the
    // proposed name is dropped.
    EXPECT_EQ(Run("map", "module.fakevfs", "Other"), "Mod");
    EXPECT_EQ(Run("map", "unknown.kind", "X"), "unmapped");
    const QByteArray data = RandomBytes(80000);
    EXPECT_EQ(WriteStream("Mod:\\inside.bin", data), 0);
    // A backslash and a colon are legal in a Unix file name, so a path that wrongly reached the
    // native provider would show up as a real file of this very name.
    EXPECT_FALSE(QFileInfo::exists("Mod:\\inside.bin"));
    EXPECT_EQ(Read("VfsClient_ReadRecord", "Mod:\\inside.bin"), data);
    // Copying from the drive to a real folder changes the separator: the result is joined with a
    // slash.
    EXPECT_EQ(Run("copy", "Mod:\\inside.bin", Work), Work + "/inside.bin");
    EXPECT_EQ(ReadFile(Work + "/inside.bin"), data);
    EXPECT_EQ(Run("list", "Mod:\\*"), QStringLiteral("inside.bin %1").arg(data.size()));
    EXPECT_EQ(Read("VfsClient_ReadStream", "Nope:\\x"), "<unreadable>");
}

// Whether a file is there, asked through the export by its UTF-8 bytes, is what the host's own
// routine tells of the same text: for files and folders, names beyond ASCII, a second
// provider's drive, and bytes that are no UTF-8 (which the text cannot carry).
TEST_F(VFSApiTest, FileExistenceThroughTheExportIsTheHostsAnswerForTheText) {
    const QString folder = Work + "/Ordner ä";
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    WriteFile(folder + "/Größe €.txt", "x");
    EXPECT_EQ(Run("map", "module.fakevfs", "Mod"), "Mod");
    EXPECT_EQ(WriteStream("Mod:\\inside.bin", "data"), 0);
    // A name that is no UTF-8, which no text names: the text made of its bytes names another.
    const QByteArray notUtf8 = QFile::encodeName(Work) + "/plain\xff.txt";
    // Created with the system call because the name holds the byte FF, which a QString cannot
    // carry unchanged.
    const int handle = ::open(notUtf8.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(handle, 0);
    ::close(handle);
    const struct {
        QByteArray Path;
        bool Exists;
    } rows[] = {
        {(folder + "/Größe €.txt").toUtf8(), true},
        {(folder + "/sub").toUtf8(), false},
        {(folder + "/missing.txt").toUtf8(), false},
        {"Mod:\\inside.bin", true},
        {"Mod:\\outside.bin", false},
        {notUtf8, false},
    };
    // Both routines get the same bytes. For the last row fromUtf8 puts a replacement character
    // where FF stood, so both look for a name that is not on disk and answer false although the
    // file exists. The folder row is false as well: only files count.
    for (const auto& row : rows) {
        EXPECT_EQ(VFSAPI_VFS_FileExists(row.Path.constData()) != 0, row.Exists) << row.Path.constData();
        EXPECT_EQ(rackmere::VFS_FileExists(QString::fromUtf8(row.Path)), row.Exists) << row.Path.constData();
    }
}

TEST_F(VFSApiTest, ExportsReportFailuresWithoutThrowing) {
    char buffer[512] = "untouched";
    EXPECT_FALSE(VFSAPI_VFS_FileExists("Nope:\\x"));
    // Asking for the result also clears it, so the second call gives 0.
    EXPECT_EQ(VFSAPI_VFS_IOResult(), 2);
    EXPECT_EQ(VFSAPI_VFS_IOResult(), 0);

    EXPECT_EQ(VFSAPI_VFS_ResolveShortCut((Work + "/x").toUtf8(), buffer, sizeof buffer), 0);
    // A shortcut that cannot be resolved leaves the caller's buffer alone, while a drive index out
    // of range, next, writes an empty text. Both return 0.
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(VFSAPI_VFS_GetMappedDriveName(5, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    // Unknown and destroyed stream handles are refused.
    EXPECT_EQ(VFSAPI_VFS_StreamRead(424242, buffer, 4), -1);
    EXPECT_EQ(VFSAPI_VFS_IOResult(), 2);
    const QByteArray file = WriteFile(Work + "/s.txt", "stream").toUtf8();
    const TVFS_StreamHandle handle = VFSAPI_VFS_StreamCreate(file, 0);
    EXPECT_EQ(VFSAPI_VFS_StreamRead(handle, buffer, 6), 6);
    // Offset -1 from the start lies before the stream, and 7 is no seek origin. Both are refused
    // with -1.
    EXPECT_EQ(VFSAPI_VFS_StreamSeek(handle, -1, 0), -1);
    EXPECT_EQ(VFSAPI_VFS_StreamSeek(handle, 0, 7), -1);
    VFSAPI_VFS_StreamDestroy(handle);
    EXPECT_EQ(VFSAPI_VFS_IOResult(), 0);
    EXPECT_EQ(VFSAPI_VFS_StreamWrite(handle, "x", 1), -1);
    VFSAPI_VFS_StreamDestroy(handle);
    EXPECT_EQ(VFSAPI_VFS_IOResult(), 2);

    // Import as a link makes no shortcut here but names it.
    bool cancelled = true;
    // The flag starts as true, so finding it false afterwards shows that the export has written
    // it.
    EXPECT_GT(VFSAPI_VFS_ImportFileEx(file, Work.toUtf8(), &cancelled, nullptr, false, true, true, buffer,
                                      sizeof buffer),
              0);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(QString::fromUtf8(buffer), Work + "/Shortcut to s.txt");

    // A result that does not fit leaves an empty text and tells the length needed.
    char small[8] = "xxxxxxx";
    // The full text "Board:\a\b\c.txt" has 16 characters, and the terminating zero is not counted,
    // so a caller needs 17 bytes.
    EXPECT_EQ(VFSAPI_VFS_MakePath("Board", "a\\b", "c.txt", small, sizeof small), 16);
    EXPECT_STREQ(small, "");
    char drive[8], dir[8], part[8];
    // The parts come back bare: the drive without its colon, the folder without its outer
    // backslashes.
    VFSAPI_VFS_ProcessPath("Board:\\a\\b\\c.txt", drive, 8, dir, 8, part, 8);
    EXPECT_STREQ(drive, "Board");
    EXPECT_STREQ(dir, "a\\b");
    EXPECT_STREQ(part, "c.txt");

    VFSAPI_VFS_SetFileEditorName(file, "Other");
    VFSAPI_VFS_GetFileEditorName(file, buffer, sizeof buffer);
    // Setting a kind on a native file is accepted but has no effect; the kind still comes from the
    // file.
    EXPECT_STREQ(buffer, "TEXT");

    // Nothing is compared here: the calls pass if they return with null in place of the record and
    // the result.
    VFSAPI_VFSBlockRead(nullptr, buffer, 4, nullptr);
    VFSAPI_VFS_GetFileAttributesByName(file, nullptr);
}

TEST_F(VFSApiTest, RealFileCopiesRunForTheClient) {
    const QByteArray real = WriteFile(Work + "/real ä.txt", "real bytes").toUtf8();
    // No client exists yet, so the same export that works further down does nothing here.
    VFSAPI_CopyFileToVFSFile(real, (Work + "/none.txt").toUtf8(), "");
    EXPECT_FALSE(QFileInfo::exists(Work + "/none.txt"));

    hosttest::TEvents events;
    // The client is given the events object, which is declared first and so is destroyed after it.
    hosttest::TTestClient client(events, ProgramFolder);
    QString drive;
    ASSERT_TRUE(rackmere::VFS_DriveManager()->Map("real.fakevfs", "Real", drive));
    VFSAPI_CopyFileToVFSFile(real, "Real:\\in.txt", "Text");
    VFSAPI_CopyVFSFileToFile("Real:\\in.txt", (Work + "/back.txt").toUtf8());
    EXPECT_EQ(ReadFile(Work + "/back.txt"), "real bytes");
}

} // namespace
