// Saves to real files through the virtual file system: a writer killed at any moment
// leaves the old content or the new one, and a file that cannot be replaced whole is not
// written at all.
#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "testing/VFSTestSupport.h"
#include "rackmere/vfs/VFS.h"
#include "rackmere/vfs/VFSDriveMgr.h"
#include "testing/KillDuringSave.h"
#include "testing/TestSupport.h"
#include "testing/WithoutRoot.h"

using namespace rackmere;
using testing_support::KillDuringSaves;
using testing_support::KillTestContent;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// Each test starts with the New content stored as new.bin on the virtual drive Store, the source
// for the export and copy cases.
class VFSSaveTest : public vfstest::VfsTest {
protected:
    void SetUp() override {
        vfstest::VfsTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // drive would still be mapped.
        if (IsSkipped()) return;
        QString name;
        ASSERT_TRUE(VFS_DriveManager()->Map(QStringLiteral("saves.fakevfs"), QStringLiteral("Store"), name));
        TVFS_Stream stored(QStringLiteral("Store:\\new.bin"), cVFS_fmCreate);
        stored.Write(New.constData(), New.size());
    }

    // Old and New differ in length, 3 MiB against 8 MiB before the scale divides them, so a cut or
    // mixed file does not pass for either.
    const QByteArray Old = KillTestContent((3 << 20) / testing_support::KillTestScale, 1);
    const QByteArray New = KillTestContent((8 << 20) / testing_support::KillTestScale, 2);
};

TEST_F(VFSSaveTest, KilledSavesLeaveTheOldOrTheNewContent) {
    {
        SCOPED_TRACE("native provider");
        const QString path = Work + QStringLiteral("/native.bin");
        // The stream is created and destroyed inside the callback, so what its destructor does is
        // part of the save that gets killed.
        KillDuringSaves(path, Old, New, [&] {
            TVFS_Stream stream(path, cVFS_fmCreate);
            stream.Write(New.constData(), New.size());
        });
    }
    {
        SCOPED_TRACE("stream saved to a real file");
        const QString path = Work + QStringLiteral("/exported.bin");
        TVFS_Stream stream(QStringLiteral("Store:\\new.bin"), 0);
        ASSERT_EQ(stream.Size(), New.size());
        KillDuringSaves(path, Old, New, [&] { stream.SaveToFile(path); });
    }
    {
        SCOPED_TRACE("virtual file copied to a real file");
        const QString path = Work + QStringLiteral("/copied.bin");
        KillDuringSaves(path, Old, New, [&] {
            // The copy reports failure by its result, which is turned into an exception here so
            // that it does not pass as a finished save.
            if (!VFS_CopyVFSFileToRealFile(QStringLiteral("Store:\\new.bin"), path))
                throw std::runtime_error("failed");
        });
    }
}

// A file that may be written in a folder that takes no new file: the save fails and says
// so, and the file keeps its content (it is never written in place).
TEST_F(VFSSaveTest, AFileWhoseFolderIsNotWritableIsNotWrittenInPlace) {
    const QString folder = Work + QStringLiteral("/locked");
    const QString path = WriteFile(folder + QStringLiteral("/kept.bin"), Old);
    // The file itself is writable by all while its folder takes no new entry. Writing in place
    // would therefore succeed, and the comparison with Old below would catch it.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0666), 0);
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const struct {
        const char* What;
        std::function<bool()> Save;
    } paths[] = {
        {"native provider",
         [&] {
             // An error left from earlier must not count, and the inner block destroys the stream
             // before the result is taken, so errors on closing count too.
             VFS_ClearIOResult();
             {
                 TVFS_Stream stream(path, 2);
                 stream.Write(New.constData(), New.size());
             }
             return VFS_TakeIOResult() == 0;
         }},
        {"stream saved to a real file",
         [&] {
             TVFS_Stream stream(QStringLiteral("Store:\\new.bin"), 0);
             try {
                 stream.SaveToFile(path);
                 return true;
             } catch (const EFileError& e) {
                 // False stands for the expected failure. An exception that does not name the path
                 // answers true and fails the test like a save that went through.
                 return !e.Message().contains(path);
             }
         }},
        {"virtual file copied to a real file",
         [&] { return VFS_CopyVFSFileToRealFile(QStringLiteral("Store:\\new.bin"), path); }},
    };
    for (const auto& save : paths) {
        SCOPED_TRACE(save.What);
        // Root ignores the permission bits, so the save has to run without it.
        EXPECT_EQ(testing_support::RunWithoutRoot(folder, [&] { return save.Save() ? 1 : 0; }), 0)
            << "the save did not fail, or failed without naming the file";
        EXPECT_EQ(ReadFile(path), Old);
        // Hidden files are listed too, so that a temporary file left behind shows up.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("kept.bin")});
    }
    // Entries can be removed from the folder again only once it is writable.
    chmod(QFile::encodeName(folder).constData(), 0755);
}

} // namespace
