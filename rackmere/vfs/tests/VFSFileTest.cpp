// Whole-file access through the virtual file system: file records, text-file variables,
// streams, the copier and file kinds, on the native provider and on a second provider.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/SettingsRoot.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rackmere/vfs/VFS.h"
#include "rackmere/vfs/VFSDriveMgr.h"
#include "testing/CompoundFileFixture.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace rackmere;
using testing_support::ReadFile;
using testing_support::WriteFile;
using vfstest::RandomBytes;

namespace {

// Reads a whole file through a record. A failed Reset is not reported here: the first block then
// reads 0 bytes and the result is empty, which the tests on missing files rely on.
QByteArray ReadRecord(const QString& name, int32_t mode = 0) {
    TVFS_FileRec rec;
    // The open mode is a shared default that VFS_AssignFile takes over into the record. It is set
    // just before and put back to 2 right after, so that later records are not opened in this
    // mode.
    VFS_SetDefaultOpenMode(mode);
    VFS_AssignFile(rec, name);
    VFS_SetDefaultOpenMode(2);
    VFS_Reset(rec);
    QByteArray result;
    char chunk[5000];
    int32_t read = 0;
    // Reading goes on until a block brings 0 bytes, not until a short one. For 204807 bytes there
    // are 40 full chunks of 5000, one of 4807 and a last read of 0.
    do {
        VFS_BlockRead(rec, chunk, sizeof chunk, read);
        result.append(chunk, read);
    } while (read > 0);
    EXPECT_TRUE(VFS_EOF(rec));
    // The position counts the bytes delivered, so it must equal the length gathered.
    EXPECT_EQ(VFS_FilePos(rec), result.size());
    VFS_CloseFile(rec);
    return result;
}

// Replaces a file's content through a record and checks the outcome. The content is saved when the
// record is closed, so the I/O result is taken after that; a look after the block write would miss
// a failed save.
void WriteRecord(const QString& name, const QByteArray& data, int32_t mode = 1) {
    TVFS_FileRec rec;
    VFS_SetDefaultOpenMode(mode);
    VFS_AssignFile(rec, name);
    VFS_SetDefaultOpenMode(2);
    VFS_Rewrite(rec, "Binary");
    int32_t written = 0;
    VFS_BlockWrite(rec, data.constData(), int32_t(data.size()), written);
    EXPECT_EQ(written, data.size());
    VFS_CloseFile(rec);
    EXPECT_EQ(VFS_TakeIOResult(), 0);
}

// Maps a container for a test and returns the name the drive really got, which may differ from the
// proposed one. A failure is recorded but does not stop the test.
QString Map(const QString& container, const QString& proposed) {
    QString name;
    EXPECT_TRUE(VFS_DriveManager()->Map(container, proposed, name));
    return name;
}

using VFSFileTest = vfstest::VfsTest;

TEST_F(VFSFileTest, FileRecordsRoundTripLargeFilesWithAnyName) {
    const QString folder = Work + "/a folder/Übersicht ΩΨ";
    ASSERT_TRUE(QDir().mkpath(folder));
    // 204807 bytes, so the content does not end on a block boundary.
    const QByteArray data = RandomBytes(200 * 1024 + 7);
    const QString name = folder + "/Grüße and blanks.bin";
    WriteRecord(name, data);
    EXPECT_EQ(ReadFile(name), data);
    // Written again: the file keeps its permissions and a link stays a link.
    const QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(name, permissions));
    ASSERT_TRUE(QFile::link(name, folder + "/link.bin"));
    // Only 1000 bytes go through the link, so the target shrinks here and grows again with the
    // full write below.
    WriteRecord(folder + "/link.bin", data.left(1000));
    EXPECT_TRUE(QFileInfo(folder + "/link.bin").isSymLink());
    // The mask drops the third hex digit, Qt's bits for the current user. Qt works these out when
    // it reads the permissions, so they would differ from the set that was asked for.
    EXPECT_EQ(QFile::permissions(name) & 0xF0FF, permissions & 0xF0FF); // owner, group, others
    WriteRecord(name, data);
    EXPECT_EQ(ReadRecord(name), data);
    EXPECT_EQ(VFS_FileSizeByName(name), data.size());

    // The same through the second provider, and written there with backslashes.
    Map("records.fakevfs", "Store");
    WriteRecord("Store:\\Grüße and blanks.bin", data);
    EXPECT_EQ(ReadRecord("Store:\\Grüße and blanks.bin"), data);
    // Every record opened so far has been closed, so none may be left in the count.
    EXPECT_EQ(VFS_OpenFileRecordCount(), 0);
}

// Covers the rule that opening for reading has no effect on disk, in read-only mode and in read
// and write mode, and that a source which cannot be read gives I/O result 2.
TEST_F(VFSFileTest, ReadingNeverWritesBackNorCreates) {
    const QString missing = Work + "/missing.txt";
    TVFS_FileRec rec;
    VFS_SetDefaultOpenMode(0);
    VFS_AssignFile(rec, missing);
    VFS_SetDefaultOpenMode(2);
    VFS_Reset(rec);
    EXPECT_EQ(VFS_GetIOResult(), 2);
    // Starts at -1, so the 0 below proves that the block read sets it even when the reset has
    // failed.
    int32_t read = -1;
    char buffer[10];
    VFS_BlockRead(rec, buffer, sizeof buffer, read);
    EXPECT_EQ(read, 0);
    VFS_CloseFile(rec);

    // Read and write mode: still nothing is created or rewritten by reading.
    EXPECT_EQ(ReadRecord(missing, 2), QByteArray());
    EXPECT_FALSE(QFileInfo::exists(missing));
    const QString existing = WriteFile(Work + "/old.txt", "old content");
    // Three days back, so that any rewrite of the file would show as a changed time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The time can be set only on an open file. The inner scope closes it before the record
        // reads it.
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(ReadRecord(existing, 2), "old content");
    // Compared in whole seconds, because a file system may not keep the finer part.
    EXPECT_EQ(QFileInfo(existing).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());

    // What cannot be read is an I/O error, and stays as it was.
    VFS_AssignFile(rec, Work);
    // A folder can be named but not read as a file. The reset fails and the folder is left as it
    // is.
    VFS_Reset(rec);
    EXPECT_EQ(VFS_GetIOResult(), 2);
    VFS_CloseFile(rec);
    EXPECT_TRUE(QFileInfo(Work).isDir());
    if (geteuid() == 0) return; // permissions do not stop the superuser
    // With write permission alone the file exists but cannot be opened for reading, which gives
    // the same I/O result as a missing one.
    ASSERT_TRUE(QFile::setPermissions(existing, QFileDevice::WriteOwner));
    VFS_AssignFile(rec, existing);
    VFS_Reset(rec);
    EXPECT_EQ(VFS_GetIOResult(), 2);
    VFS_CloseFile(rec);
    EXPECT_EQ(VFS_TakeIOResult(), 0);
    // Read permission comes back before the content is checked, or ReadFile itself would fail.
    QFile::setPermissions(existing, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadFile(existing), "old content");
}

TEST_F(VFSFileTest, RewriteEmptiesAndAFailedSaveKeepsTheRecordOpen) {
    Map("rewrite.fakevfs", "Store");
    WriteRecord("Store:\\a.txt", "some text");
    TVFS_FileRec rec;
    VFS_SetDefaultOpenMode(1);
    VFS_AssignFile(rec, "Store:\\a.txt");
    VFS_SetDefaultOpenMode(2);
    // Rewrite followed by close, with no write between them, still saves: the file becomes empty
    // and takes the new kind in place of "Binary".
    VFS_Rewrite(rec, "Schematic");
    VFS_CloseFile(rec);
    EXPECT_EQ(VFS_FileSizeByName("Store:\\a.txt"), 0);
    TVFS_FileAttributes attributes;
    VFS_GetFileAttributes("Store:\\a.txt", attributes);
    EXPECT_EQ(attributes.EditorName, "Schematic");

    // The folder does not exist: the save is refused and the record stays open.
    VFS_AssignFile(rec, "Store:\\nofolder\\b.txt");
    int32_t written = 0;
    // Written without a Reset or Rewrite first. The three bytes stay in the record until it is
    // closed.
    VFS_BlockWrite(rec, "abc", 3, written);
    VFS_CloseFile(rec);
    EXPECT_EQ(VFS_TakeIOResult(), 2);
    // The failed close has thrown nothing away: name and content are still in the record. Closing
    // again after the cause is removed saves them, so a caller that ignores the I/O result leaves
    // the record open.
    EXPECT_EQ(VFS_FileSize(rec), 3);
    EXPECT_STREQ(rec.Name, "Store:\\nofolder\\b.txt");
    ASSERT_TRUE(VFS_CreateDir("Store:\\nofolder"));
    VFS_CloseFile(rec);
    EXPECT_EQ(VFS_TakeIOResult(), 0);
    EXPECT_EQ(ReadRecord("Store:\\nofolder\\b.txt"), "abc");
}

TEST_F(VFSFileTest, TextFileVariablesWriteAppendAndRead) {
    const QString name = Work + "/notes.txt";
    TVFS_TextFile text;
    VFS_AssignText(text, name);
    // Stands in for the text run-time that owns this buffer: it copies a line to the current
    // position and moves the position on. Nothing checks the room left, so the lines must be
    // short.
    auto write = [&](const QByteArray& line) {
        std::memcpy(text.Buffer + text.BufPos, line.constData(), line.size());
        text.BufPos += int32_t(line.size());
    };
    // The mode is set before OpenFunc, which goes by it: output starts the file anew, in-out adds
    // at its end, input reads.
    text.Mode = cVFS_fmOutput;
    ASSERT_EQ(text.OpenFunc(&text), 0);
    // The line is only in the buffer so far. CloseFunc brings it to the file.
    write("first\r\n");
    EXPECT_EQ(text.CloseFunc(&text), 0);
    text.Mode = cVFS_fmInOut;
    ASSERT_EQ(text.OpenFunc(&text), 0);
    write("second\r\n");
    EXPECT_EQ(text.CloseFunc(&text), 0);
    EXPECT_EQ(ReadFile(name), "first\r\nsecond\r\n");

    text.Mode = cVFS_fmInput;
    ASSERT_EQ(text.OpenFunc(&text), 0);
    // In input mode this call fills the buffer, and BufEnd tells how many bytes are valid. The
    // whole file fits in one filling here.
    ASSERT_EQ(text.InOutFunc(&text), 0);
    EXPECT_EQ(QByteArray(text.Buffer, text.BufEnd), "first\r\nsecond\r\n");
    EXPECT_EQ(text.CloseFunc(&text), 0);

    VFS_AssignText(text, Work + "/none.txt");
    text.Mode = cVFS_fmInput;
    // Failures come back as the function's own result, as callers of these pointers expect.
    EXPECT_EQ(text.OpenFunc(&text), 2);
    EXPECT_FALSE(QFileInfo::exists(Work + "/none.txt"));
}

TEST_F(VFSFileTest, StreamsSaveOnlyWhatWasChangedForWriting) {
    Map("streams.fakevfs", "Store");
    WriteRecord("Store:\\s.txt", "0123456789");
    // The stream saves when it is destroyed at the end of the lambda, so the effect can be read as
    // soon as the lambda returns. Seeking to the end first makes the write an append.
    auto rewriteWith = [](uint16_t mode, const QByteArray& data) {
        TVFS_Stream stream("Store:\\s.txt", mode);
        stream.Seek(0, soEnd);
        stream.Write(data.constData(), data.size());
    };
    // In mode 0 the write changes nothing in the file, and the destructor saves nothing.
    rewriteWith(0, "read only");
    EXPECT_EQ(ReadRecord("Store:\\s.txt"), "0123456789");
    rewriteWith(2, "AB");
    EXPECT_EQ(ReadRecord("Store:\\s.txt"), "0123456789AB");
    {
        TVFS_Stream stream("Store:\\s.txt", 2);
        // Cutting the size counts as a change even though nothing was written, so the first 4 of
        // the 12 bytes are what is saved.
        stream.SetSize(4);
    }
    EXPECT_EQ(ReadRecord("Store:\\s.txt"), "0123");

    { TVFS_Stream created("Store:\\new.dat", cVFS_fmCreate); }
    TVFS_FileAttributes attributes;
    VFS_GetFileAttributes("Store:\\new.dat", attributes);
    EXPECT_EQ(VFS_TakeIOResult(), 0);
    // The stream was created and destroyed without a write. The file exists all the same, with
    // size 0 and a placeholder kind.
    EXPECT_EQ(attributes.EditorName, "Unknown");
    EXPECT_EQ(attributes.Size, 0);

    // Handles are ids of live streams.
    const TVFS_StreamHandle handle = VFS_StreamCreate("Store:\\s.txt", 0);
    ASSERT_NE(VFS_FindStream(handle), nullptr);
    EXPECT_TRUE(VFS_StreamDestroy(handle));
    // A handle is looked up, not followed as a pointer, so destroying it twice is harmless: the
    // second call finds nothing and returns false.
    EXPECT_FALSE(VFS_StreamDestroy(handle));
    EXPECT_EQ(VFS_FindStream(handle), nullptr);
    EXPECT_EQ(VFS_OpenStreamCount(), 0);

    // Streams still open when the drives go are saved first, and their handles die.
    const TVFS_StreamHandle open = VFS_StreamCreate(Work + "/open.txt", 2);
    // The file does not exist yet. The stream opens empty and the file appears when it is saved.
    VFS_FindStream(open)->Write("kept", 4);
    Restart();
    EXPECT_EQ(ReadFile(Work + "/open.txt"), "kept");
    EXPECT_EQ(VFS_FindStream(open), nullptr);

    {
        // The constructor does not throw for an unmapped drive. It leaves I/O result 2 and an
        // object whose reads and writes move 0 bytes, so a caller has to look at the result.
        TVFS_Stream unresolved("Nope:\\x", 2);
        EXPECT_EQ(VFS_TakeIOResult(), 2);
        char c;
        EXPECT_EQ(unresolved.Read(&c, 1), 0);
        EXPECT_EQ(unresolved.Write("x", 1), 0);
    }
}

TEST_F(VFSFileTest, RealFilesCopyToAndFromVirtualFiles) {
    Map("real.fakevfs", "Store");
    const QByteArray data = RandomBytes(100000);
    const QString real = WriteFile(Work + "/in ä.bin", data);
    EXPECT_TRUE(VFS_CopyRealFileToVFSFile(real, "Store:\\copy.bin"));
    EXPECT_TRUE(VFS_CopyVFSFileToRealFile("Store:\\copy.bin", Work + "/out ö.bin"));
    EXPECT_EQ(ReadFile(Work + "/out ö.bin"), data);
    // A missing source is found before the target is made, so no empty file is left on the drive.
    EXPECT_FALSE(VFS_CopyRealFileToVFSFile(Work + "/missing.bin", "Store:\\never.bin"));
    EXPECT_FALSE(VFS_FileExists("Store:\\never.bin"));
    EXPECT_FALSE(VFS_CopyVFSFileToRealFile("Store:\\missing.bin", Work + "/never.bin"));

    // What is no regular file is refused with a failure, and leaves no empty target behind.
    const QString pipe = Work + "/pipe.bin";
    // Opening a named pipe for reading normally waits for a writer, and none ever comes here. A
    // copier that just opened its source would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& source : {Work, pipe}) {
        SCOPED_TRACE(source.toStdString());
        EXPECT_FALSE(VFS_CopyRealFileToVFSFile(source, "Store:\\never.bin"));
        // The folder and the pipe give the same I/O result; the trace above tells which of the two
        // failed.
        EXPECT_EQ(VFS_TakeIOResult(), 2);
        EXPECT_FALSE(VFS_FileExists("Store:\\never.bin"));
    }
    // Nor is a pipe read as a file's content: the record's reset is refused at once.
    TVFS_FileRec rec;
    VFS_AssignFile(rec, pipe);
    VFS_Reset(rec);
    EXPECT_EQ(VFS_TakeIOResult(), 2);
    VFS_CloseFile(rec);
    // Clears whatever closing the refused record may have left, so it does not carry over.
    VFS_ClearIOResult();
}

TEST_F(VFSFileTest, CopierNamesCopiesAndShortcuts) {
    const QString a = WriteFile(Work + "/a.txt", "alpha");
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        // A copy into the source's own folder finds its name taken. The first gets "Copy of", and
        // the next ones a number from 1 on.
        TVFSCopier copier(eVFSCopy, a, Work, false, false, false);
        ASSERT_TRUE(copier.Execute());
        names << VFS_ExtractFileName(copier.NewPath());
        // The new path is turned into its native form before the plain file helper reads it.
        EXPECT_EQ(ReadFile(VFS_NativeFileName(copier.NewPath())), "alpha");
    }
    EXPECT_EQ(names, QStringList({"Copy of a.txt", "Copy (1) of a.txt", "Copy (2) of a.txt"}));

    TVFSCopier link(eVFSLink, a, Work + "/elsewhere", true, false, false);
    // The target folder is not created by this test, yet linking succeeds: it works out a name and
    // writes no file.
    EXPECT_TRUE(link.Execute());
    EXPECT_EQ(VFS_ExtractFileName(link.NewPath()), "Shortcut to a.txt");
    TVFSCopier linkFolder(eVFSLink, Work, Work + "/elsewhere", true, false, false);
    // Only files can be linked; a folder is refused.
    EXPECT_FALSE(linkFolder.Execute());

    // The target is the folder the file is already in. The move succeeds with the path unchanged,
    // where copying first and then deleting the source could lose the file.
    TVFSCopier moveHere(eVFSMove, a, Work + "/", false, false, false);
    EXPECT_TRUE(moveHere.Execute());
    EXPECT_EQ(moveHere.NewPath(), a);
    EXPECT_EQ(ReadFile(a), "alpha");

    TVFSCopier missing(eVFSCopy, Work + "/missing.txt", Work + "/x", false, false, false);
    EXPECT_FALSE(missing.Execute());
    TVFSCopier unmapped(eVFSCopy, a, "Nope:\\", false, false, false);
    // A target drive that is not mapped fails like a missing source: by the return value, not by
    // throwing.
    EXPECT_FALSE(unmapped.Execute());
}

TEST_F(VFSFileTest, FoldersMoveBetweenProvidersByteExactKeepingTimes) {
    const QByteArray big = RandomBytes(70000);
    WriteFile(Work + "/tree/sub/big file.bin", big);
    WriteFile(Work + "/tree/ünï.txt", "small");
    // Ten days back, so a time that was not carried over would be today's and fail the comparison
    // below.
    const QDateTime old = QDateTime::currentDateTime().addDays(-10);
    {
        QFile f(Work + "/tree/sub/big file.bin");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    Map("tree.fakevfs", "Store");
    // The target names a folder, here the root of the drive, and the copied folder is put into it
    // under its own name.
    TVFSCopier in(eVFSCopy, Work + "/tree", "Store:\\", false, false, false);
    ASSERT_TRUE(in.Execute());
    EXPECT_EQ(in.NewPath(), "Store:\\tree");
    EXPECT_EQ(ReadRecord("Store:\\tree\\sub\\big file.bin"), big);

    ASSERT_TRUE(QDir().mkpath(Work + "/back"));
    // Between two providers a move cannot be a rename: the content is carried over and the source
    // tree is then gone.
    TVFSCopier out(eVFSMove, "Store:\\tree", Work + "/back", false, false, false);
    ASSERT_TRUE(out.Execute());
    EXPECT_FALSE(VFS_DirectoryExists("Store:\\tree"));
    EXPECT_EQ(ReadFile(Work + "/back/tree/sub/big file.bin"), big);
    EXPECT_EQ(ReadFile(Work + "/back/tree/ünï.txt"), "small");
    // The time has passed through both transfers, from disk to the drive and back, so each of them
    // must hand it on.
    EXPECT_EQ(QFileInfo(Work + "/back/tree/sub/big file.bin").lastModified().toSecsSinceEpoch(),
              old.toSecsSinceEpoch());

    // A move on the local file system recycles the source, which can be restored.
    TVFSCopier move(eVFSMove, Work + "/back/tree/ünï.txt", Work, false, false, false);
    ASSERT_TRUE(move.Execute());
    EXPECT_FALSE(QFileInfo::exists(Work + "/back/tree/ünï.txt"));
    EXPECT_EQ(ReadFile(Work + "/ünï.txt"), "small");
    // The recycled file is asked for by the path it had before the move. The moved file stays
    // where it is, so both exist afterwards.
    VFS_RestoreFromRecycleBin(Work + "/back/tree/ünï.txt");
    EXPECT_EQ(ReadFile(Work + "/back/tree/ünï.txt"), "small");

    // For an export the second path is the complete new file name, not a folder as in the copies
    // above.
    TVFSCopier exported(eVFSExport, Work + "/ünï.txt", Work + "/renamed.txt", false, false, false);
    ASSERT_TRUE(exported.Execute());
    EXPECT_EQ(ReadFile(Work + "/renamed.txt"), "small");
}

// Runs with an extension table in place, so that kinds can come from the table, from the file's
// content or from the default name.
class VFSFileKindTest : public vfstest::VfsTest {
protected:
    void SetUp() override {
        // Must be set before the base SetUp, which uses it. The entries cover blanks around name
        // and value, differing case, and PcbDoc with an empty value.
        FileExtensionsTxt = "[FileExtensions]\nDefault = UNKNOWN\n SchDoc = SCH \nTXT=Text\nPcbDoc=\n";
        VfsTest::SetUp();
    }
    // Puts the content on disk first, because the kind may depend on the bytes and not only on the
    // extension.
    QString Kind(const QString& name, const QByteArray& content) {
        return FileExtensionManager()->GetFileEditorName(WriteFile(Work + "/" + name, content), true);
    }
};

TEST_F(VFSFileKindTest, KindsFromTheTableAndFromHeaders) {
    const TFileExtensionManager& kinds = *FileExtensionManager();
    EXPECT_EQ(kinds.DefaultEditorName(), "UNKNOWN");
    // The table has no line for this extension, yet with a table present it counts as SCH. Without
    // one it is plain text, as a later test shows.
    EXPECT_EQ(Kind("x.S07", "anything"), "SCH");
    // The table spells it SchDoc with blanks around it; neither the blanks nor the case matter.
    EXPECT_EQ(Kind("x.schdoc", "anything"), "SCH");
    EXPECT_EQ(Kind("x.txt", "words"), "Text");
    // With no entry in the table the content decides: readable text gives TEXT, and anything else
    // gives the default name with the extension added, as for the binary file below.
    EXPECT_EQ(Kind("readme.zz", "plain words\r\n"), "TEXT");
    // Rich text consists of readable characters but is still not taken as TEXT.
    EXPECT_EQ(Kind("readme.rtf", "{\\rtf1 words}"), "UNKNOWN.rtf");
    // The length is given because a plain literal would end at its first zero byte and leave the
    // file empty.
    EXPECT_EQ(Kind("binary.zz", QByteArray("\x00\x01\x02", 3)), "UNKNOWN.zz");
    // An empty value in the table counts as no entry, so the content is looked at.
    EXPECT_EQ(Kind("board.PcbDoc", "x"), "TEXT");
    EXPECT_EQ(kinds.GetFileEditorName(Work + "/nothing.zz", true), "UNKNOWN.zz");
    EXPECT_EQ(Kind("doc.pdf", "%PDF-1.4 ..."), "PDF");
    // The extension alone does not make a PDF: the first bytes must agree, or the file is judged
    // like any other content.
    EXPECT_EQ(Kind("fake.PDF", "not a pdf"), "TEXT");
    EXPECT_EQ(Kind("pcb.lib", "PCB 5.0 Binary Library File\x00\x01"), "PCBLib");
    // Four raw bytes stand before the text. Their length is given explicitly because three of them
    // are zero.
    const QByteArray schHeader = QByteArray("\x40\x00\x00\x00", 4) +
                                 "Marisk for Windows - Schematic Library Editor Binary File Version 5.0";
    // For this library the header text is not at the start of the file but in a stream named
    // FileHeader inside a compound file, so the container has to be opened to find it.
    EXPECT_EQ(Kind("sch.Lib", compoundfixture::MakeCompoundFile({{"FileHeader", schHeader}})), "SchLib");
    // Cut to 700 bytes, the container can no longer be read. The result is the default name with
    // the extension, not an exception.
    EXPECT_EQ(Kind("damaged.lib", compoundfixture::MakeCompoundFile({{"FileHeader", schHeader}}).left(700)),
              "UNKNOWN.lib");
    EXPECT_EQ(Kind("other.lib", "hello"), "TEXT");
    // A pipe of a kind told by its first bytes is looked at without waiting for a writer.
    const QString pipe = Work + "/pipe.pdf";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(kinds.GetFileEditorName(pipe, true), "TEXT");
    // The reverse lookup ignores the case of the kind and returns the extension as the table
    // spells it. An unknown kind gives an empty text.
    EXPECT_EQ(kinds.ExtensionOfEditorName("sch"), "SchDoc");
    EXPECT_EQ(kinds.ExtensionOfEditorName("nothing"), "");

    Map("kinds.fakevfs", "Store");
    WriteRecord("Store:\\v.pdf", "%PDF-1.7");
    // The first bytes are read through the file system, so a file on a mapped drive is recognised
    // like a real one.
    EXPECT_EQ(kinds.GetFileEditorName("Store:\\v.pdf", true), "PDF");
}

// This fixture sets no table. Even four zero bytes are then called TEXT, where the test above gets
// the default name with the extension for binary content.
TEST_F(VFSFileTest, WithoutATableEveryFileIsText) {
    const TFileExtensionManager& kinds = *FileExtensionManager();
    EXPECT_EQ(kinds.GetFileEditorName(WriteFile(Work + "/x.S07", "x"), true), "TEXT");
    EXPECT_EQ(kinds.GetFileEditorName(WriteFile(Work + "/x.bin", QByteArray(4, '\0')), true), "TEXT");
}

// A plain name finds what a pattern matching that name alone ("[a].txt") lists: the same
// entry with the same record, or nothing, for each kind of entry and attribute mask.
TEST_F(VFSFileTest, APlainNameFindsWhatAListingOfThatNameFinds) {
    WriteFile(Work + "/a.txt", "abc");
    WriteFile(Work + "/.hidden", "h");
    QDir().mkpath(Work + "/sub");
    // The link's target does not exist. The entry must still be found, so the lookup may not
    // follow the link and give up.
    ASSERT_EQ(::symlink(qPrintable(Work + "/nowhere"), qPrintable(Work + "/dead")), 0);
    ASSERT_EQ(::symlink(qPrintable(Work + "/a.txt"), qPrintable(Work + "/alink")), 0);
    ASSERT_EQ(::symlink(qPrintable(Work + "/sub"), qPrintable(Work + "/slink")), 0);
    // 63 has the six lowest bits set. Taking out 0x10 leaves 47 and hides folders; taking out 0x02
    // leaves 61 and hides names that start with a dot.
    const int32_t all = 63, noFolders = 63 & ~0x10, noHidden = 63 & ~0x02;
    // Each row gives a name, a mask and whether it is found. Case counts, "..") is not listed, and
    // a link to a folder goes by the folder bit just as the folder does.
    struct TRow {
        const char* Name;
        int32_t Attr;
        bool Found;
    } const rows[] = {
        {"a.txt", all, true},      {"A.TXT", all, false},  {"sub", all, true},
        {"sub", noFolders, false}, {".hidden", all, true}, {".hidden", noHidden, false},
        {"none", all, false},      {"dead", all, true},    {"..", all, false},
        {"alink", all, true},      {"slink", all, true},   {"slink", noFolders, false},
    };
    for (const TRow& row : rows) {
        const QString name = QString::fromLatin1(row.Name);
        SCOPED_TRACE(row.Name);
        SCOPED_TRACE(row.Attr);
        TVFS_SearchRec plain, listed;
        const int32_t found = VFS_FindFirst(Work + u'/' + name, row.Attr, plain);
        EXPECT_EQ(found == 0, row.Found);
        // Puts the first character in brackets, so ".hidden" becomes "[.]hidden". It matches the
        // same single name but has to go through the listing instead of the direct lookup.
        const QString pattern = u'[' + name.left(1) + u']' + name.mid(1);
        // The return codes must agree too, so a name that is not found fails in the same way on
        // both routes.
        EXPECT_EQ(VFS_FindFirst(Work + u'/' + pattern, row.Attr, listed), found);
        if (found == 0) {
            EXPECT_EQ(plain.Name, listed.Name);
            EXPECT_EQ(plain.Attr, listed.Attr);
            EXPECT_EQ(plain.Size, listed.Size);
            EXPECT_EQ(plain.Time.Value, listed.Time.Value);
            // A plain name names one entry, so the search must be at its end after the first.
            EXPECT_NE(VFS_FindNext(plain), 0) << "one entry only";
        }
        // Both searches are closed whether or not they found something.
        VFS_FindClose(plain);
        VFS_FindClose(listed);
    }
}

// Needs no file system: the manager is built straight from a program folder and reads the table
// found there.
TEST(FileExtensionWindowKinds, TheFirstKindOfANameCountsAndEachNeedsItsServer) {
    const QString program = testing_support::MakeTempDir();
    // The fields of a window kind are split at the bars: server, caption, extension, classes, then
    // any number of save descriptions. The lines include a repeated name, a missing server and an
    // entry that has only a server.
    testing_support::WriteFile(
        program + "/System/FileExtensions.Txt",
        "[FileExtensions]\r\nSchDoc=SCH\r\n[WindowKinds]\r\n"
        "SCH = SCH | Sheet | SchDoc | ControlPanel, Other | Binary (*.SchDoc) |  | Ascii (*.Sch)\r\n"
        "sch=Second|X|Y\r\nNoServer=|Caption|Ext\r\nBare=Server\r\n");
    const TFileExtensionManager kinds(program);
    // Four lines give two kinds. The second "sch" is dropped because names are compared without
    // case and the first one counts, and NoServer is dropped because its server field is empty.
    ASSERT_EQ(kinds.WindowKinds().size(), 2u);
    const TWindowKindRecord* sheet = kinds.WindowKindByName("Sch");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->ServerName, "SCH");
    EXPECT_EQ(sheet->NewWindowCaption + "1." + sheet->NewWindowExtension, "Sheet1.SchDoc");
    // Classes are split at commas and trimmed.
    EXPECT_EQ(sheet->Classes, (QStringList{"ControlPanel", "Other"}));
    // The blank field between the two descriptions is left out, so the list has two entries and no
    // empty one.
    EXPECT_EQ(sheet->SaveDescriptions, (QStringList{"Binary (*.SchDoc)", "Ascii (*.Sch)"}));
    const TWindowKindRecord* bare = kinds.WindowKindByName("BARE");
    ASSERT_TRUE(bare);
    // Fields missing at the end of a line are left empty; the server alone is enough for a kind.
    EXPECT_TRUE(bare->NewWindowCaption.isEmpty() && bare->SaveDescriptions.isEmpty());
    EXPECT_FALSE(kinds.WindowKindByName("NoServer"));
    EXPECT_EQ(kinds.EditorNameOfExtension("schdoc"), "SCH") << "the extensions are read as before";
}

} // namespace
