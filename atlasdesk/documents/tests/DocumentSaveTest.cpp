// The safe save of documents in a temporary folder: backups rotated with their count, a
// failed replace or a failed editor save that leave the old file, a save killed midway,
// exports and copies that leave the document as it was, read-only files through the
// Save-As dialog, paths refused, a file another process holds; and the readers of the
// processes' parameters and of the open dialog's filter file.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "atlasdesk/AtlasdeskModule.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/DocumentSave.h"
#include "atlasdesk/documents/OpenDocumentDialog.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/AtomicFile.h"
#include "platform/KnownFileContent.h"
#include "platform/Registry.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/plugin/server/RT_ServerDocument.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "testing/DialogAnswers.h"
#include "testing/FullDisk.h"
#include "testing/KillDuringSave.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;
using testing_support::DialogAnswers;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// An editor's document that writes its text at its file name, as editors do.
class TTextDocument : public TServerDocument {
public:
    // The document gets no module and a fixed kind of TEXT. Text is what the next save writes;
    // nothing touches the disk until DoFileSave runs.
    TTextDocument(const QString& Path, const QByteArray& Text)
        : TServerDocument(InterfacePtr<IServerModule>(), QStringLiteral("TEXT"), Path)
        , Text(Text) {}
    // The format is noted before anything can fail, so Formats also records attempts that raised.
    // The file is written at whatever GetFileName() answers during the call, and the modified flag
    // is cleared once the bytes are handed over. A caller that then fails to finish the save has
    // to set the flag again. LongBool follows the convention of -1 for true and 0 for false.
    LongBool DoFileSave(const QString& Format) override {
        Formats << Format;
        if (Raise) throw Exception(QStringLiteral("the disk is full"));
        QFile file(GetFileName());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(Text);
        SetModified(0);
        return -1;
    }
    // Public, so that a test can swap the bytes between two saves of one document.
    QByteArray Text;
    QStringList Formats;
    // When set, the save throws before the file is opened, so an existing file is not even
    // truncated.
    bool Raise = false;

protected:
    // Left empty because the save tests work on a document without any view.
    void CreateViews() override {}
};

// Two handles to one object: Interface is what the save functions take and what holds the
// document, while Object gives access to the members of the test class. Object must not be used
// once the last interface reference is gone.
struct TDocument {
    InterfacePtr<IServerDocument> Interface;
    TTextDocument* Object;
};

// The cast selects the interface base of the new object before the smart pointer takes it. A test
// may pass MakeDocument(...).Interface straight into a save, because the temporary lives until the
// end of that full expression.
TDocument MakeDocument(const QString& Path, const QByteArray& Text) {
    auto* document = new TTextDocument(Path, Text);
    return {InterfacePtr<IServerDocument>(static_cast<IServerDocumentImpl*>(document)), document};
}

// The preferences are one shared object, so a value set here stays in force for later saves until
// it is set again. FAIL() needs a void function and leaves just this helper: an unknown key marks
// the test as failed, but the test itself runs on.
void SetPreference(const QString& Key, const QVariant& Value) {
    TWorkspacePreferences& preferences = WorkspacePreferences();
    if (Key == "Number of backups")
        preferences.FNumberOfBackups = Value.toInt();
    else if (Key == "Default Backup Path")
        preferences.FDefaultBackupPath = Value.toString();
    else if (Key == "Create backups")
        preferences.FCreateBackups = Value.toInt() != 0;
    else
        FAIL() << "no such preference " << Key.toStdString();
}

// GoogleTest builds a new fixture object for each test, so each one works in a temporary folder of
// its own and file names may repeat between tests.
class DocumentSave : public ::testing::Test {
protected:
    QString File(const QString& Name) const { return FFolder + u'/' + Name; }
    // Hidden files are listed so that a left-over temporary whose name starts with a dot shows up.
    // Subfolders are not listed, so a Backup folder does not disturb a comparison of the names.
    // The order is by name, which lets a test compare whole lists.
    QStringList Names(const QString& Folder) const {
        return QDir(Folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    const QString FFolder = testing_support::MakeTempDir();
};

} // namespace

TEST(DocumentParameters, ReadersAnswerTheirDefaultsForMissingOrUnknownValues) {
    // The four numbers stand in the order object kind, open mode, index, save mode, and the
    // defaults are 5, 0, -1 and 0. Names match without regard to case, as "focusedproject" gives
    // 9, and an index is trimmed, as " 12 " gives 12. "abc" is no number and falls back to -1.
    const struct {
        const char* Parameters;
        int32_t ObjectKind, OpenMode, Index, SaveMode;
    } cases[] = {
        {"ObjectKind=Bogus", 5, 0, -1, 0},
        {"Other=1", 5, 0, -1, 0},
        {"ObjectKind=focusedproject|Index=abc", 9, 0, -1, 0},
        {"ObjectKind=FocusedProjectTreeAndSubProjects|Index= 12 ", 41, 0, 12, 0},
        {"OpenMode=Standard|SaveMode=SaveCopyAs", 5, 0, -1, 2},
        {"OpenMode=|SaveMode=savetoclipboard", 5, 0, -1, 3},
        {"OpenMode=newfromtemplate|SaveMode=SaveAs", 5, 2, -1, 1},
        {"OpenMode=NewFromExisting|SaveMode=Other", 5, 1, -1, 0},
    };
    // Each reader gets the whole parameter string and has to find its own key in it, so a row also
    // shows that the other keys do not disturb it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Parameters);
        EXPECT_EQ(GetObjectKindParameter(c.Parameters), c.ObjectKind);
        EXPECT_EQ(GetOpenModeParameter(c.Parameters), c.OpenMode);
        EXPECT_EQ(GetIndexParameter(c.Parameters), c.Index);
        EXPECT_EQ(GetSaveModeParameter(c.Parameters), c.SaveMode);
    }
    EXPECT_EQ(ObjectKindName(0), "NewAnything");
    EXPECT_EQ(ObjectKindName(41), "FocusedProjectTreeAndSubProjects");
    // 41 is the last kind with a name; the number after it gives an empty string rather than a
    // read past the table.
    EXPECT_EQ(ObjectKindName(42), "");
}

TEST(DocumentBackups, BackupNamesCarryTheirNumberBeforeTheExtension) {
    // Number 0 means the file itself, so the path comes back unchanged. The number goes before the
    // last dot: "/w/a.b.c" with 3 gives "/w/a.b.~(3).c", and a name without a dot gets it at the
    // end. An empty folder keeps the file's own folder, and a given one may end in a slash or not.
    const struct {
        const char* Path;
        int32_t Number;
        const char* Folder;
        const char* Name;
    } cases[] = {
        {"/w/Sheet1.SchDoc", 2, "", "/w/Sheet1.~(2).SchDoc"},
        {"/w/Sheet1.SchDoc", 0, "", "/w/Sheet1.SchDoc"},
        {"/w/Board.PrjPcb", 1, "/b", "/b/Board.~(1).PrjPcb"},
        {"/w/Board.PrjPcb", 10, "/b/", "/b/Board.~(10).PrjPcb"},
        {"/w/Makefile", 1, "", "/w/Makefile.~(1)"},
        {"/w/a.b.c", 3, "", "/w/a.b.~(3).c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupFileName(c.Path, c.Number, c.Folder), c.Name) << c.Path << ' ' << c.Number;
}

TEST_F(DocumentSave, RotationKeepsTheCountAndZeroBackupsReplacesTheFileAlone) {
    const QString path = WriteFile(File("Sheet1.SchDoc"), "old");
    // Three backups with different texts, so that after the rotation each slot shows which file it
    // came from.
    for (int n = 1; n <= 3; ++n)
        WriteFile(BackupFileName(path, n, FFolder + "/Backup"), "backup " + QByteArray::number(n));
    SetPreference("Number of backups", 3);
    // The save is expected to shift every file by one slot: "old" to ~(1), "backup 1" to ~(2),
    // "backup 2" to ~(3). "backup 3" falls out because the count is 3.
    TDocument document = MakeDocument(path, "new");
    ASSERT_TRUE(SaveDocumentStandard(document.Interface, "Binary"));
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(ReadFile(FFolder + "/Backup/Sheet1.~(1).SchDoc"), "old");
    EXPECT_EQ(ReadFile(FFolder + "/Backup/Sheet1.~(2).SchDoc"), "backup 1");
    EXPECT_EQ(ReadFile(FFolder + "/Backup/Sheet1.~(3).SchDoc"), "backup 2") << "the former ~(3) is gone";
    EXPECT_EQ(Names(FFolder + "/Backup").size(), 3);
    EXPECT_EQ(Names(FFolder), QStringList{"Sheet1.SchDoc"}) << "no temporary file is left";
    // The editor writes at the document's current file name, so the name has to be the original
    // one again when the save returns.
    EXPECT_EQ(document.Object->GetFileName(), path);
    EXPECT_EQ(document.Object->GetModified(), 0);

    // "Create backups" on with a count of 0: the file is replaced, nothing is kept.
    SetPreference("Number of backups", 0);
    // A second file is used so that the backups of Sheet1 cannot be mistaken for its own.
    const QString other = WriteFile(File("Other.SchDoc"), "old");
    ASSERT_TRUE(SaveDocumentStandard(MakeDocument(other, "new").Interface, "Binary"));
    EXPECT_EQ(ReadFile(other), "new");
    EXPECT_FALSE(QFileInfo::exists(FFolder + "/Backup/Other.~(1).SchDoc"));

    // An absolute backup folder is taken as it is; backups off keep nothing at all.
    SetPreference("Number of backups", 2);
    SetPreference("Default Backup Path", FFolder + "/Elsewhere");
    ASSERT_TRUE(SaveDocumentStandard(MakeDocument(other, "newer").Interface, "Binary"));
    // The backup holds what the file contained just before this save, which is the "new" of the
    // save above and not the first "old".
    EXPECT_EQ(ReadFile(FFolder + "/Elsewhere/Other.~(1).SchDoc"), "new");
    SetPreference("Create backups", 0);
    ASSERT_TRUE(SaveDocumentStandard(MakeDocument(other, "newest").Interface, "Binary"));
    // The file held "newer" before this save. Had a backup been made with the preference off, ~(1)
    // would hold that text instead of "new".
    EXPECT_EQ(ReadFile(FFolder + "/Elsewhere/Other.~(1).SchDoc"), "new");
    EXPECT_EQ(ReadFile(other), "newest");
}

TEST_F(DocumentSave, AFailedReplaceOrEditorSaveLeavesTheOldFileAndSaysSo) {
    const QString path = WriteFile(File("Top.Vhd"), "old");
    TDocument document = MakeDocument(path, "new");
    // A true flag at the start, so that the checks below can tell whether a failed save wrongly
    // dropped the pending changes.
    document.Object->SetModified(-1);
    {
        DialogAnswers answers(mrOk);
        // This makes the replacing step fail after the editor has already written its text. The
        // switch outlives the call, so it is turned off right after the save and before the ASSERT
        // below, which would leave the test on failure.
        SetReplaceFailureForTests(true);
        EXPECT_FALSE(SaveDocumentFile(document.Interface, "Binary", eBackupMode_Backups, 3, QString()));
        SetReplaceFailureForTests(false);
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg,
                  "File Save Failed\r\r" + path + "\r\rCannot save " + path + ": the rename failed");
    }
    EXPECT_EQ(ReadFile(path), "old") << "the path still holds the old file";
    // The editor's DoFileSave succeeded here and cleared the flag itself. A value other than 0
    // therefore means that the save set it again after the replace had failed.
    EXPECT_NE(document.Object->GetModified(), 0) << "the changes are still to be saved";
    EXPECT_EQ(document.Object->GetFileName(), path);

    // From here the failure comes from the editor and not from the replace, so the message differs
    // and carries the text of the exception.
    document.Object->Raise = true;
    {
        DialogAnswers answers(mrOk);
        EXPECT_FALSE(SaveDocumentFile(document.Interface, "Binary", eBackupMode_Backups, 3, QString()));
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg, "Unable to save file " + path + "\r\rthe disk is full");
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(document.Object->GetFileName(), path) << "the document keeps its name";
    // The first failed attempt had got as far as making ~(1). Had the second one rotated, that
    // file would now be ~(2).
    EXPECT_FALSE(QFileInfo::exists(File("Top.~(2).Vhd"))) << "no backups are rotated";
    // The listing includes hidden files, so it also shows that neither failed save left a
    // temporary behind.
    EXPECT_EQ(Names(FFolder), (QStringList{"Top.Vhd", "Top.~(1).Vhd"}));

    // Saved at last: a second name of the old file is backup 1.
    document.Object->Raise = false;
    // This save moves the ~(1) of the failed attempt to ~(2) and keeps the current file as ~(1).
    // Both hold "old", since the file had not changed between the attempts.
    ASSERT_TRUE(SaveDocumentFile(document.Interface, "Binary", eBackupMode_Backups, 3, QString()));
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(ReadFile(File("Top.~(1).Vhd")), "old");
    EXPECT_EQ(ReadFile(File("Top.~(2).Vhd")), "old");
}

namespace {

// An editor on a file system whose stamps count whole seconds: it rewrites its file in
// place (same inode), and within the same second the stamp stays what it was.
class TCoarseStampDocument : public TTextDocument {
public:
    using TTextDocument::TTextDocument;
    // The old times are read before the write and put back after it, so a same-size edit cannot be
    // seen from size, time or inode. With WriteNothing it reports success and clears the modified
    // flag without creating or touching a file.
    LongBool DoFileSave(const QString& Format) override {
        struct stat before {};
        // False for a new file, which has no earlier stamp to put back.
        const bool existed = ::stat(QFile::encodeName(GetFileName()).constData(), &before) == 0;
        if (WriteNothing) {
            SetModified(0);
            return -1;
        }
        const LongBool result = TTextDocument::DoFileSave(Format);
        if (existed) {
            // utimensat takes the access time first and the modification time second. The timespec
            // values keep the nanoseconds, so the stamp is restored exactly.
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ::utimensat(AT_FDCWD, QFile::encodeName(GetFileName()).constData(), times, 0);
        }
        return result;
    }
    // Stands for an editor whose report of success is not backed by a file.
    bool WriteNothing = false;
};

} // namespace

TEST_F(DocumentSave, ASaveIsToldFromTheBytesWrittenNotFromStamps) {
    // Left is the text the file must hold afterwards, with null meaning that no file may exist. An
    // empty Left is a different thing: a file of zero bytes. An empty Message means that no dialog
    // may appear.
    const struct {
        const char* Case;
        bool Existing, WriteNothing;
        QByteArray Old, New;
        bool Saved;
        const char* Left;
        const char* Message;
    } cases[] = {
        {"a same-size edit under a frozen stamp", true, false, "level=1", "level=2", true, "level=2", ""},
        {"the same bytes again", true, false, "same", "same", true, "same", ""},
        {"a new empty file", false, false, "", "", true, "", ""},
        {"an editor that wrote nothing for a new file", false, true, "", "x", false, nullptr,
         "\r\rThe editor reported the save done but wrote no file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // The distance from the start of the table is the row's index, so each case gets its own
        // file, from Stamp0.Vhd to Stamp3.Vhd.
        const QString path = File(QStringLiteral("Stamp%1.Vhd").arg(&c - cases));
        if (c.Existing) WriteFile(path, c.Old);
        auto* object = new TCoarseStampDocument(path, c.New);
        object->WriteNothing = c.WriteNothing;
        // The interface pointer holds the object for the rest of the round, which keeps the raw
        // pointer usable in the checks below.
        const InterfacePtr<IServerDocument> document(static_cast<IServerDocumentImpl*>(object));
        object->SetModified(-1);
        DialogAnswers answers(mrOk);
        EXPECT_EQ(SaveDocumentFile(document, "Binary", eBackupMode_Backups, 2, QString()), c.Saved);
        if (c.Left)
            EXPECT_EQ(ReadFile(path), c.Left);
        else
            EXPECT_FALSE(QFileInfo::exists(path));
        // In the last case the editor cleared the flag although it wrote nothing, so the save must
        // have set it again.
        EXPECT_EQ(object->GetModified() != 0, !c.Saved) << "a save not done leaves the changes to save";
        if (*c.Message) {
            ASSERT_EQ(answers.Asked.size(), 1u);
            EXPECT_EQ(answers.Asked[0].Msg, "Unable to save file " + path + c.Message);
        } else {
            EXPECT_TRUE(answers.Asked.empty());
        }
        // The folder is shared by all the rows, so each round also looks at what the earlier ones
        // left.
        for (const QString& name : Names(FFolder))
            EXPECT_FALSE(IsAtomicSaveTemporaryName(name)) << name.toStdString();
    }
}

// A file changed on disk since the document read it (another instance saved it) is not
// overwritten unasked, whatever the ownership warnings say, even within the same second; a
// file as it was read is saved without a question, also where one of the two ages is kept in
// whole seconds only.
TEST_F(DocumentSave, ASaveOverAFileChangedOnDiskAsksFirst) {
    // ReadBefore 0 means the file is as the document read it. The answer in the rows that ask
    // nothing is mrNo, so an unexpected question would also show as a save not done.
    const struct {
        const char* Case;
        int64_t ReadBefore;  // how long before the file's own stamp the document read it (ms)
        bool WholeSecondAge; // the document keeps its age in whole seconds
        int32_t Answer;
        bool Asked, Saved;
    } cases[] = {
        {"changed since, the user keeps the other's", 3600000, false, mrNo, true, false},
        {"changed since, the user saves over it", 3600000, false, mrYes, true, true},
        {"changed within the same second", 300, false, mrNo, true, false},
        {"as it was read", 0, false, mrNo, false, true},
        {"as it was read, its age kept in whole seconds", 0, true, mrNo, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const QString path = WriteFile(File(QStringLiteral("Shared%1.Vhd").arg(&c - cases)), "theirs");
        // The file's stamp has a part of a second, as a fine-grained file system keeps it.
        const int64_t stamp = (QDateTime::currentMSecsSinceEpoch() / 1000 - 60) * 1000 + 750;
        {
            // setFileTime needs an open file. ReadWrite keeps the content, where WriteOnly alone
            // would truncate it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(
                file.setFileTime(QDateTime::fromMSecsSinceEpoch(stamp), QFileDevice::FileModificationTime));
        }
        // The document is made after the file has its final stamp, and the age set below plays the
        // part of the load.
        TDocument document = MakeDocument(path, "mine");
        document.Object->SetModified(-1);
        // The stamp ends in .750 of a second. With 300 ms subtracted the age ends in .450, which
        // is the same second but an older reading, so the save must ask. Cut to whole seconds the
        // age ends in .000, and those 750 ms must not count as a change.
        const int64_t read = c.WholeSecondAge ? (stamp - c.ReadBefore) / 1000 * 1000 : stamp - c.ReadBefore;
        document.Object->SetFileModifiedDate(TDateTime::FromUnixMSecs(read));
        DialogAnswers answers(c.Answer);
        EXPECT_EQ(SaveDocumentStandard(document.Interface, "Binary"), c.Saved);
        // An ASSERT, since the code below reads Asked[0] and must not do so on an empty list.
        ASSERT_EQ(answers.Asked.size(), c.Asked ? 1u : 0u);
        if (c.Asked) {
            EXPECT_EQ(answers.Asked[0].Msg, path +
                                                " has been changed on disk since it was read (by another "
                                                "program or another instance of this one).\nSave over it and "
                                                "lose those changes?");
        }
        EXPECT_EQ(ReadFile(path), c.Saved ? "mine" : "theirs");
        // After a refusal the document still counts as modified, so the user can save it elsewhere
        // or try again.
        EXPECT_EQ(document.Object->GetModified() != 0, !c.Saved);
    }
}

TEST_F(DocumentSave, ASaveKilledMidwayLeavesTheOldOrTheNewFileAndTheBackups) {
    const QString path = File("Big.SchDoc");
    const QByteArray oldText =
        testing_support::KillTestContent(8 << 20 / testing_support::KillTestScale, 'a');
    const QByteArray newText =
        testing_support::KillTestContent(8 << 20 / testing_support::KillTestScale, 'n');
    // The callback does one complete save with a document of its own. A save that fails by itself
    // throws, so that it is not taken for one that was cut off.
    const testing_support::TKillCounts counts = testing_support::KillDuringSaves(path, oldText, newText, [&] {
        TDocument document = MakeDocument(path, newText);
        if (!SaveDocumentFile(document.Interface, "Binary", eBackupMode_Backups, 2, QString()))
            throw std::runtime_error("the save failed");
    });
    // Without at least one round the checks below would prove nothing.
    EXPECT_GT(counts.Rounds, 0);
    // Whatever a kill cut off, every backup is a whole earlier file.
    for (const QString& name : Names(FFolder)) {
        // The document's own file is no backup, and a killed process has no chance to remove its
        // hidden temporary, so names starting with a dot are passed over.
        if (name == "Big.SchDoc" || name.startsWith(u'.')) continue;
        // Either text may be the former content, depending on which saves completed before. What
        // must not appear is a part of one or a mixture of both.
        const QByteArray backup = ReadFile(File(name));
        EXPECT_TRUE(backup == oldText || backup == newText) << name.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(File("Big.~(1).SchDoc")));
}

TEST_F(DocumentSave, ExportsAndCopiesLeaveTheDocumentsNameFlagAndDate) {
    const QString path = WriteFile(File("Board.PcbDoc"), "board");
    TDocument document = MakeDocument(path, "changed board");
    document.Object->SetModified(-1);
    // The value counts days, with the fraction as the time of day, so .5 is noon. It differs from
    // any time at which this test could write a file, so a save that stored the new file's time
    // would be noticed.
    const TDateTime date(45000.5);
    document.Object->SetFileModifiedDate(date);

    // The word "Export" and the surrounding spaces are not part of the format: the editor must be
    // given plain "PDF".
    ASSERT_TRUE(SaveDocumentAs(document.Interface, File("Board.pdf"), "Export  PDF "));
    EXPECT_EQ(document.Object->Formats.back(), "PDF");
    EXPECT_EQ(ReadFile(File("Board.pdf")), "changed board");
    ASSERT_TRUE(SaveDocumentCopyAs(document.Interface, File("Copy.PcbDoc"), "Binary"));
    EXPECT_EQ(ReadFile(File("Copy.PcbDoc")), "changed board");
    for (const char* step : {"after the export and the copy"}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(document.Object->GetFileName(), path);
        // The test editor clears the flag each time it writes, so a set flag here shows that both
        // saves put it back. The changes are in the copies, but not yet in the document's own
        // file.
        EXPECT_NE(document.Object->GetModified(), 0);
        EXPECT_EQ(document.Object->GetFileModifiedDate(), date);
    }
    EXPECT_EQ(ReadFile(path), "board") << "the document's own file is untouched";
}

TEST_F(DocumentSave, ClipboardSavesReportFailure) {
    const QString path = WriteFile(File("A.Vhd"), "a");
    // The dialog is answered with a path; then nothing may claim to have saved there.
    std::vector<TDialogRequest> asked;
    // Msg works both ways: it brings in the text or filter of the dialog and takes back the chosen
    // path. The request is copied before Msg is changed, so the list keeps what was shown and not
    // the answer.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        asked.push_back(Request);
        if (Request.Caption.startsWith("Save ")) Request.Msg = File("B.Vhd");
        return int32_t(mrOk);
    });
    EXPECT_FALSE(
        SaveDocumentWithMode(MakeDocument(path, "b").Interface, eSaveMode_SaveToClipboard, QString()));
    // The hook refers to local variables of this test, so the previous one goes back before an
    // ASSERT can leave the function.
    SetDialogHook(previous);
    // The first request is the Save dialog and the second the report that nothing was saved.
    // Answering the first with OK and a path must not turn the result into a success.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].Msg, "Saving \"A.Vhd\" to the clipboard is not supported: nothing was saved.");
    EXPECT_FALSE(QFileInfo::exists(File("B.Vhd")));
}

TEST_F(DocumentSave, AFileAnotherProcessHoldsIsNotWritten) {
    const QString path = WriteFile(File("Held.SchDoc"), "theirs");
    // The child reports through this pipe once it has tried the lock. Without that the parent
    // could save before the lock is held and the test would depend on timing.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The lock has to belong to another process, as a process may be allowed past a lock of its
    // own.
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // Each side closes the end it does not use.
        close(ready[0]);
        const char answer = CreateFileLock(path) >= 0 ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        // The child stays alive to keep the lock until the parent kills it.
        pause();
        // _exit skips the exit handlers and static destructors copied from the test program, which
        // belong to the parent.
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read return at once
    // with no data. The answer then stays 0 and the ASSERT reports it.
    close(ready[1]);
    char answer = 0;
    (void)!read(ready[0], &answer, 1);
    close(ready[0]);
    ASSERT_EQ(answer, 'y');
    {
        DialogAnswers answers(mrOk);
        EXPECT_FALSE(SaveDocumentStandard(MakeDocument(path, "mine").Interface, "Binary"));
        EXPECT_EQ(answers.Asked.size(), 1u) << "the lock is reported at the dialog level";
    }
    // The lock must be held during the save and is no longer needed after it. waitpid collects the
    // child so that no zombie stays for the rest of the run.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(ReadFile(path), "theirs");
    // The refusal has to come before the backups are rotated, otherwise each vain attempt would
    // push out an older version.
    EXPECT_FALSE(QFileInfo::exists(File("Backup/Held.~(1).SchDoc")));
}

namespace {

// The schematic editor's window kind with its save formats.
class TSaveWindowKind : public fake_editors::TFakeWindowKind {
public:
    TSaveWindowKind()
        : TFakeWindowKind(QStringLiteral("SCH"), QStringLiteral("Schematic"), {}) {}
    // Marks the kind as one that edits documents.
    bool GetIsDocumentEditor() override { return true; }
    int32_t FileSaveDescriptionCount() override { return int32_t(Descriptions.size()); }
    // value() gives an empty string for an index outside the list, where at() would not allow it.
    QString GetFileSaveDescription(int32_t Index) override { return Descriptions.value(Index); }
    // The middle entry has no pattern in brackets and is there to be dropped from the filter. That
    // shifts the numbering: the ASCII format is third here but second in the dialog.
    QStringList Descriptions{QStringLiteral("Schematic binary (*.SchDoc)"), QStringLiteral("No pattern"),
                             QStringLiteral("Schematic ASCII (*.SchAsc;*.Sch)")};
};

class DocumentSaveAs : public DocumentSave {
protected:
    // The base fixture and Env are built before this body runs, so the client is there to take the
    // window kind. The kind is entered under "SCH", the name that TSchDocument answers.
    DocumentSaveAs() {
        Env.Client->WindowKinds["SCH"] = InterfacePtr<fake_editors::TFakeWindowKind>(new TSaveWindowKind);
    }
    testing_support::TModelTestEnvironment Env;
};

class TSchDocument : public TTextDocument {
public:
    using TTextDocument::TTextDocument;
    // The base constructor was given TEXT. This override makes the document answer SCH, so that
    // the save finds the formats registered for that kind.
    QString GetKind() override { return QStringLiteral("SCH"); }
};

} // namespace

TEST_F(DocumentSaveAs, AReadOnlyFileIsSavedAsACopyThroughTheDialog) {
    const QString path = WriteFile(File("Locked.SchDoc"), "read only");
    // All write permissions are taken away, so the standard save cannot go to this path and has to
    // turn to the dialog.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    auto* object = new TSchDocument(path, "changes");
    const InterfacePtr<IServerDocument> document(static_cast<IServerDocumentImpl*>(object));
    std::vector<TDialogRequest> asked;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        asked.push_back(Request);
        if (Request.Caption.startsWith("Save ")) {
            Request.Msg = File("Mine"); // typed without an extension
            // The index counts from 1 and refers to the filter as shown, without the dropped
            // entry. Its first pattern is *.SchAsc, so the typed "Mine" becomes "Mine.SchAsc".
            Request.FilterIndex = 2;    // the ASCII format
        }
        return int32_t(mrOk);
    });
    EXPECT_TRUE(SaveDocumentWithMode(document, eSaveMode_Standard, QString()));
    SetDialogHook(previous);
    // First the notice that the file is read-only, then the dialog itself.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Msg,
              "Locked.SchDoc is read-only.\r\rTo save a copy, click OK, then give the document a "
              "new name in the Save-As dialog box.");
    EXPECT_EQ(asked[1].Caption, "Save a copy of Read-Only document [Locked.SchDoc] As...");
    EXPECT_EQ(asked[1].Msg,
              "Schematic binary (*.SchDoc)|*.SchDoc|Schematic ASCII (*.SchAsc;*.Sch)|*.SchAsc;*.Sch")
        << "a description without a pattern is left out";
    EXPECT_EQ(ReadFile(File("Mine.SchAsc")), "changes") << "the chosen filter gives the extension";
    // The editor is given the description without its patterns: "Schematic ASCII (*.SchAsc;*.Sch)"
    // becomes "Schematic ASCII".
    EXPECT_EQ(object->Formats.back(), "Schematic ASCII");
    // Unlike SaveDocumentCopyAs, this path moves the document to its new file, while the locked
    // one keeps its content.
    EXPECT_EQ(object->GetFileName(), File("Mine.SchAsc"));
    EXPECT_EQ(ReadFile(path), "read only");
    EXPECT_EQ(LastUsedFolder(), FFolder);
}

TEST_F(DocumentSaveAs, NewPathsOpenOrInTheProjectAreRefused) {
    const QString path = WriteFile(File("A.SchDoc"), "a");
    // Entered with the client as open, without a file on disk: it is the open document that blocks
    // the path, not an existing file.
    Env.Client->Documents.push_back(InterfacePtr<fake_editors::TFakeServerDocument>(
        new fake_editors::TFakeServerDocument(File("Open.SchDoc"), "SCH")));
    TDocument document = MakeDocument(path, "a");
    DialogAnswers answers(mrOk);
    // The document's own path is accepted even in upper case, so the comparison with itself
    // ignores case. The single question counted below shows that this call asked nothing.
    EXPECT_TRUE(CheckNewDocumentPath(document.Interface, path.toUpper()));
    EXPECT_FALSE(CheckNewDocumentPath(document.Interface, File("Open.SchDoc")));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, "Sorry, a file is already open with that path.");
    // The save has to apply the same check before it calls the editor. Formats staying empty
    // proves that DoFileSave was not reached.
    EXPECT_FALSE(SaveDocumentAs(document.Interface, File("Open.SchDoc"), "Binary"));
    EXPECT_EQ(document.Object->GetFileName(), path);
    EXPECT_TRUE(document.Object->Formats.isEmpty()) << "nothing is written";
}

TEST(DocumentFilters, SetsEndAtTheFirstGapAndLinesNeedTheirPatterns) {
    // AllFilters2 is missing, so reading that set stops after 1 and AllFilters3 is ignored. The
    // second document line has blanks around it and no pattern.
    const QString file =
        WriteFile(testing_support::MakeTempDir() + "/FileFilters.Txt",
                  "[Filters]\r\nAllFilters1=Everything (*.*)\r\nAllFilters3=Never read (*.x)\r\n"
                  "DocumentFilter1=Schematic (*.SchDoc)\r\nDocumentFilter2=  No patterns  \r\n"
                  "ProjectFilter1=PCB Project (*.PrjPcb;*.PrjFpg)\r\n");
    const TDocumentFilterManager filters(file);
    // The complete set joins its own lines, then the project lines, then the document lines. Lines
    // are trimmed, and one without a pattern is still listed here.
    EXPECT_EQ(filters.Lines(eFilterSet_All),
              (QStringList{"Everything (*.*)", "PCB Project (*.PrjPcb;*.PrjFpg)", "Schematic (*.SchDoc)",
                           "No patterns"}));
    // For the dialog each line becomes description, bar, patterns. The patterns are put in upper
    // case while the description stays as written, and "No patterns" is left out because it would
    // offer nothing to match.
    EXPECT_EQ(filters.GetFilter(eFilterSet_Document), "Schematic (*.SchDoc)|*.SCHDOC");
    EXPECT_EQ(filters.GetFilter(eFilterSet_Project), "PCB Project (*.PrjPcb;*.PrjFpg)|*.PRJPCB;*.PRJFPG");
    EXPECT_EQ(filters.GetFilter(eFilterSet_ECOFile), "");
    // A missing file yields empty sets and no exception.
    EXPECT_TRUE(TDocumentFilterManager(file + ".missing").Lines(eFilterSet_All).isEmpty());
}

TEST(DocumentFilters, TheShippedFileHasEverySet) {
    const TDocumentFilterManager filters(testing_support::SystemDir() + "/FileFilters.Txt");
    // The sets are numbered from 0 without a gap, so a set added to the count is covered here
    // without a change to the test.
    for (int32_t set = 0; set < cDocumentFilterSetCount; ++set)
        EXPECT_FALSE(filters.GetFilter(set).isEmpty()) << "set " << set;
}

TEST(DocumentDialogs, TheInitialFolderIsTheFirstThatExistsWhateverItsLength) {
    const QString root = testing_support::MakeTempDir();
    QString deep = root;
    // Each round adds 33 characters, so the path passes 300 while each single folder name stays
    // well under the usual limit of 255 for one name.
    while (deep.size() <= 300)
        deep += "/a-folder-with-a-rather-long-name";
    ASSERT_TRUE(QDir().mkpath(deep));
    // The last used folder outlives a test, so it is cleared first. Otherwise a folder remembered
    // earlier could answer in place of the expected empty string.
    SetLastUsedFolder(QString());
    EXPECT_EQ(GetInitialFolder(deep), deep + '/') << "no cut at 255 characters";
    // Neither the requested folder nor a remembered one exists, so the answer is empty and not a
    // path that cannot be opened.
    EXPECT_EQ(GetInitialFolder(root + "/missing"), "");
    SetLastUsedFolder(root);
    EXPECT_EQ(GetInitialFolder(root + "/missing"), root + '/');
    // The remembered folder is checked for existence as well. As it is gone, the search goes on to
    // the default open path, which makes the order: requested, last used, default.
    SetLastUsedFolder(root + "/gone");
    WorkspacePreferences().SetDefaultOpenPath(deep);
    EXPECT_EQ(GetInitialFolder(root + "/missing"), deep + '/');
    // Cleared again, so that no later test starts from a folder of this one.
    SetLastUsedFolder(QString());
}

TEST(AtlasdeskProcesses,
     TheTableHoldsTheFiftyOneProcessesInOrderThenTheWebPublishTheRecoverySaveAndLocalHistory) {
    // The position in the table is checked along with the name, so inserting or moving an entry
    // shows up here. Entries 0 to 50 are the fifty-one, and 51 to 53 are the three added after
    // them.
    const auto& table = AtlasdeskProcessTable();
    EXPECT_STREQ(table[0].Name, "ClipboardAction");
    EXPECT_STREQ(table[16].Name, "SaveObject");
    EXPECT_STREQ(table[27].Name, "EmbeddedSelectToolchain");
    EXPECT_STREQ(table[50].Name, "ConfirmReloadDocuments");
    EXPECT_STREQ(table[51].Name, "PublishToWeb");
    EXPECT_STREQ(table[52].Name, "SaveRecovery");
    EXPECT_STREQ(table[53].Name, "LocalHistory");
    // Only entries with a routine behind them are collected, so a process that has a name but no
    // Run lowers the count.
    QStringList bound;
    for (const TAtlasdeskProcess& process : table)
        if (process.Run) bound << process.Name;
    EXPECT_EQ(bound.size(), 54) << "every process is answered";
    TCommandLauncher launcher;
    RegisterAtlasdeskProcesses(launcher);
    // The count after registration equals that of the table, 51 + 3 = 54, so no name replaced
    // another.
    EXPECT_EQ(launcher.CommandNames().size(), 54);
    // Found in lower case, so the launcher looks names up without regard to case.
    EXPECT_TRUE(launcher.FindStateProc(QStringLiteral("saveobject")));
    EXPECT_TRUE(launcher.FindStateProc(QStringLiteral("OpenObject")));
    EXPECT_FALSE(launcher.FindStateProc(QStringLiteral("Synchronize"))) << "registered without a state";
}

TEST(DocumentOpen, SpecialKindsAreNotOpenedAndDesktopFilesMustBeNoPrograms) {
    testing_support::TModelTestEnvironment env;
    // Tells the client that the extension PDF belongs to a kind of the same name, which the open
    // then treats as a special one.
    env.Client->DocumentKinds["PDF"] = "PDF";
    const QString folder = testing_support::MakeTempDir();
    const QString pdf = WriteFile(folder + "/Manual.pdf", "%PDF-1.4");
    QStringList shellOpened;
    // The opener is replaced by one that records the path, so the test starts no desktop program
    // and can see what would have been opened.
    const TNavigationOpeners previous =
        SetNavigationOpeners({[&](const QString& File) { shellOpened << File; }, {}});
    EXPECT_FALSE(OpenDocumentByPathEx(pdf, true, true, QString(), false)) << "handling off opens nothing";
    EXPECT_TRUE(env.Client->Opened.isEmpty());

    const QString data = WriteFile(folder + "/notes.bin", "data");
    // Same extension as the data file, so the name alone cannot tell the two apart. This one also
    // gets the execute permission below.
    const QString program = WriteFile(folder + "/tool.bin", "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    // The result says whether the kind is a special one, and the last argument whether to act on
    // it. A caller can thus ask without any effect.
    EXPECT_TRUE(HandleSpecialDocumentKind(data, "UNKNOWN.bin", false));
    EXPECT_TRUE(shellOpened.isEmpty()) << "without Act nothing happens";
    {
        DialogAnswers answers(mrOk);
        // The kind is matched in lower case too. The result is true although the program is
        // refused, since the refusal settles the matter and no ordinary open should follow.
        EXPECT_TRUE(HandleSpecialDocumentKind(program, "unknown.bin", true));
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(answers.Asked[0].Msg.contains("is a program")) << answers.Asked[0].Msg.toStdString();
        // This call asks nothing, so the second question counted below comes from the folder.
        EXPECT_TRUE(HandleSpecialDocumentKind(data, "UNKNOWN.bin", true));
        EXPECT_TRUE(HandleSpecialDocumentKind(folder, "UNKNOWN", true));
        EXPECT_EQ(answers.Asked.size(), 2u) << "a folder is no file to open";
    }
    EXPECT_EQ(shellOpened, QStringList{data});
    {
        // A Specctra design file whose module does not start, and an older tool's schematic
        // whose module this installation lacks: the open says which and, for the absent one,
        // what it would do.
        DialogAnswers answers(mrOk);
        // Neither of the two paths was created: the answer depends on the kind and its module, and
        // the message comes without the file being read.
        EXPECT_TRUE(HandleSpecialDocumentKind(folder + "/board.dsn", "Specctra_DSN", true));
        EXPECT_TRUE(HandleSpecialDocumentKind(folder + "/old.sch", "ULKO16_BIN_SCH", true));
        ASSERT_EQ(answers.Asked.size(), 2u);
        EXPECT_TRUE(answers.Asked[0].Msg.startsWith(
            "Opening board.dsn needs the module Tracegate, which did not start"))
            << answers.Asked[0].Msg.toStdString();
        EXPECT_TRUE(answers.Asked[1].Msg.contains("needs the module UlkoImporter"))
            << answers.Asked[1].Msg.toStdString();
    }
    EXPECT_TRUE(HandleSpecialDocumentKind(data, "EDITSCRIPTINSTRUMENT", true));
    // An ordinary editor kind gives false, which leaves the document to the normal way of opening.
    EXPECT_FALSE(HandleSpecialDocumentKind(data, "SCH", true));
    // The recording opener refers to a local list, so it has to go before the test returns.
    SetNavigationOpeners(previous);
}

TEST_F(DocumentSaveAs, AReadOnlyDeviceSheetIsSavedInPlaceAndIsReadOnlyAgain) {
    Env.Client->DocumentKinds["SCHDOC"] = "SCH";
    TWorkspace workspace{nullptr};
    // The project made below looks for the current workspace, so this has to be set first.
    SetCurrentWorkspace(&workspace);
    InterfacePtr<IServerDocument> projectDocument;
    // Locals are destroyed in reverse order, so this runs before projectDocument and workspace go,
    // also when an ASSERT leaves the test early. Without it the project would be released by its
    // own variable with the workspace still set as current.
    struct TReset {
        InterfacePtr<IServerDocument>& Project;
        ~TReset() {
            Project = nullptr; // the project leaves the workspace before the workspace goes
            SetCurrentWorkspace(nullptr);
        }
    } reset{projectDocument};
    const QString projectPath = WriteFile(File("Top.PrjFpg"), "[Design]\r\nVersion=1.0\r\n");
    projectDocument = TServerDocument::Make<TProjectDocument>(InterfacePtr<IServerModule>(), projectPath,
                                                              QStringLiteral("FPGAPROJECT"),
                                                              int32_t(eIdProjectFPGA), false);
    // The workspace has an entry of its own at index 0, so the project just made is at index 1.
    ASSERT_EQ(workspace.ProjectList().size(), 2u);
    // It is this folder, entered with the project, that makes the file below a device sheet.
    // Elsewhere the same file would be just a read-only document.
    workspace.ProjectList()[1]->AddDeviceSheetFolder(FFolder + "/devices", true, false);
    const QString sheet = WriteFile(File("devices/Sensor.SchDoc"), "device");
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
    QFile::setPermissions(sheet, readOnly);
    auto* object = new TSchDocument(sheet, "edited device");
    const InterfacePtr<IServerDocument> document(static_cast<IServerDocumentImpl*>(object));
    {
        Env.Sch->Preferences->AllowDeviceSheetEditing = false;
        // Both the notice and the Save-As dialog are answered with cancel, so the save ends as not
        // done and the file keeps its text for the second half.
        DialogAnswers cancel(mrCancel);
        EXPECT_FALSE(SaveDocumentWithMode(document, eSaveMode_Standard, QString()));
        ASSERT_EQ(cancel.Asked.size(), 2u) << "without the editor's leave it is a read-only file";
        EXPECT_TRUE(cancel.Asked[0].Msg.startsWith("Sensor.SchDoc is read-only."));
    }
    Env.Sch->Preferences->AllowDeviceSheetEditing = true;
    {
        DialogAnswers none(mrOk);
        EXPECT_TRUE(SaveDocumentWithMode(document, eSaveMode_Standard, QString()));
        // With editing allowed the save lifts the protection itself, with no notice and no dialog.
        EXPECT_TRUE(none.Asked.empty());
    }
    EXPECT_EQ(ReadFile(sheet), "edited device");
    // WriteOwner is part of the mask, so the comparison fails if the write permission was left on.
    // Permissions outside the mask, such as those Qt reports for the current user, are ignored.
    EXPECT_EQ(QFile::permissions(sheet) & (readOnly | QFileDevice::WriteOwner), readOnly)
        << "read-only again";
}

TEST(AtlasdeskProcesses, IdleWorkFollowsTheModulesTickClockThroughItsWrap) {
    const InterfacePtr<IServerModule> module =
        TServerModule::Make<TAtlasdeskServerModule>(InterfacePtr<IClient>());
    // Two steps: from the interface to its implementing base, then down to the module class, whose
    // TickClock can be replaced.
    auto* atlasdesk = static_cast<TAtlasdeskServerModule*>(static_cast<IServerModuleImpl*>(module.Get()));
    // 1024 ticks before a 32-bit counter wraps to 0.
    uint32_t now = 0xFFFFFC00u;
    atlasdesk->TickClock = [&] { return now; };
    TWorkspace workspace(nullptr);
    SetCurrentWorkspace(&workspace);
    // Sets the starting point for the clock. The count taken after it is the base, so it does not
    // matter whether this first call already did the work.
    atlasdesk->ApplicationIdle();
    const int32_t runs = workspace.IdleCount();
    now += 600;
    atlasdesk->ApplicationIdle();
    EXPECT_EQ(workspace.IdleCount(), runs) << "not yet a second later";
    // From 0xFFFFFC00 to 0x20 is 1024 + 32 = 1056 ticks in unsigned arithmetic, which is more than
    // a second. A signed or plain comparison would see the clock go backwards and hold the idle
    // work back.
    now = 0x20; // the counter wrapped
    atlasdesk->ApplicationIdle();
    EXPECT_EQ(workspace.IdleCount(), runs + 1);
    SetCurrentWorkspace(nullptr);
}

TEST_F(DocumentSave, ALinkStaysALinkAndItsBackupIsTheFileItNamed) {
    // The real file lies in a subfolder, so the place of the backup shows whether it follows the
    // link or its target.
    const QString real = WriteFile(File("real/Top.Vhd"), "old");
    const QString link = File("Top.Vhd");
    // The first argument is the target and the second the name of the new link.
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(
        SaveDocumentFile(MakeDocument(link, "new").Interface, "Binary", eBackupMode_Backups, 2, QString()));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Replacing the file by a rename on the link's own path would put a plain file there and leave
    // this one at "old".
    EXPECT_EQ(ReadFile(real), "new");
    // The backup goes beside the link, under the link's name, and is a plain file with the old
    // text. A backup that was itself a link would show the new text.
    const QString backup = File("Top.~(1).Vhd");
    EXPECT_FALSE(QFileInfo(backup).isSymLink());
    EXPECT_EQ(ReadFile(backup), "old");
}

// Every way a document is saved (the standard save of menus, scripts and Ctrl+S, and the
// save that keeps versions) against a file another instance saved since it was read (its
// stamp set back, so only the content tells), a read-only file and a full disk: each asks
// or refuses with its reason, and nothing is lost.
TEST_F(DocumentSave, EverySaveAsksOrRefusesWithItsReasonAndLosesNothing) {
    testing_support::TFullDisk disk;
    using TSave = std::function<bool(const InterfacePtr<IServerDocument>&)>;
    // The two entries differ in the save they call, so each state below is run against both.
    const struct {
        const char* Name;
        TSave Save;
    } saves[] = {
        {"standard",
         [](const InterfacePtr<IServerDocument>& D) { return SaveDocumentStandard(D, "Binary"); }},
        {"with versions",
         [](const InterfacePtr<IServerDocument>& D) {
             return SaveDocumentFile(D, "Binary", eBackupMode_Versions, 2, QString());
         }},
    };
    enum TState { eChangedByAnother, eReadOnly, eFullDisk };
    // Asked is 1 in each row: a change by another leads to a question, the other states to a
    // failure message. Left is the content the file must end with, and "mine" there also marks the
    // one row in which the save succeeds.
    const struct {
        const char* Name;
        TState State;
        int32_t Answer;
        size_t Asked;
        const char* Said; // in the question or the failure
        const char* Left;
    } cases[] = {
        {"changed by another, kept", eChangedByAnother, mrNo, 1, "has been changed on disk", "theirs"},
        {"changed by another, saved over", eChangedByAnother, mrYes, 1, "has been changed on disk", "mine"},
        {"read-only", eReadOnly, mrOk, 1, "It is read-only", "read"},
        {"full disk", eFullDisk, mrOk, 1, strerror(ENOSPC), "read"},
    };
    for (const auto& save : saves)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(save.Name) + ", " + c.Name);
            // An empty folder name means that no small disk is available here; the row is then
            // passed over and not counted as a failure.
            if (c.State == eFullDisk && disk.Folder().isEmpty()) continue;
            const QString folder = c.State == eFullDisk ? disk.Folder() : FFolder;
            // The name joins the kind of save and the row number, with blanks turned into
            // underscores, as in "with_versions-0.Vhd". The two kinds of save therefore do not
            // meet each other's files.
            const QString path = WriteFile(
                folder + QStringLiteral("/%1-%2.Vhd").arg(save.Name).arg(&c - cases).replace(u' ', u'_'),
                "read");
            // 300 KiB for the full disk, so that the text cannot slip into a little space that is
            // left. The other rows get the short text below.
            TDocument document = MakeDocument(path, QByteArray(c.State == eFullDisk ? 300 * 1024 : 4, 'm'));
            if (c.State != eFullDisk) document.Object->Text = "mine";
            // As the document's load takes it.
            RememberFileContent(path);
            RefreshStoredDate(document.Interface);
            document.Object->SetModified(-1);
            // Taken before the file is changed, so that it can be put back afterwards.
            const QDateTime stamp = QFileInfo(path).lastModified();
            if (c.State == eChangedByAnother) {
                WriteFile(path, "theirs");
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
            } else if (c.State == eReadOnly) {
                // On a POSIX system a rename depends on the rights of the folder, not of the file
                // it replaces, so it could succeed here. The refusal has to come from a check made
                // by the save.
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
            } else {
                // The disk is filled after the file exists, so the old text is there to be lost.
                disk.Fill();
            }
            DialogAnswers answers(c.Answer);
            const bool saved = save.Save(document.Interface);
            EXPECT_EQ(saved, QByteArray(c.Left) == "mine");
            ASSERT_EQ(answers.Asked.size(), c.Asked);
            EXPECT_TRUE(answers.Asked[0].Msg.contains(QString::fromUtf8(c.Said)))
                << answers.Asked[0].Msg.toStdString();
            EXPECT_EQ(ReadFile(path), c.Left);
            EXPECT_EQ(document.Object->GetModified() != 0, !saved) << "an edit not saved is still to save";
            // The space is given back so that the next kind of save can write its starting file on
            // the same disk.
            if (c.State == eFullDisk) QFile::remove(disk.Folder() + QStringLiteral("/.filler"));
        }
}

// Saves as the session ends show no box: the failure is collected with its reason.
TEST_F(DocumentSave, UnattendedSavesShowNoBoxAndCollectTheReason) {
    const QString path = WriteFile(File("Protected.Vhd"), "read");
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    TDocument document = MakeDocument(path, "mine");
    document.Object->SetModified(-1);
    // The hook would catch a box if one came up, so the empty list is a real check and not just
    // the absence of a screen.
    DialogAnswers answers(mrOk);
    // The unattended mode holds while this object lives, so it has to be created before the save.
    TUnattendedSaves unattended;
    EXPECT_FALSE(SaveDocumentStandard(document.Interface, "Binary"));
    EXPECT_TRUE(answers.Asked.empty());
    // Each collected entry starts with the path, so a list of several failures still shows which
    // file each reason belongs to.
    const QStringList failures = unattended.TakeFailures();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(path)) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains(QStringLiteral("read-only"))) << failures[0].toStdString();
    EXPECT_EQ(ReadFile(path), "read");
}

// A project, read through its document's load as the program reads it, against another
// instance's save since (its stamp set back: only the content tells), a read-only file and a
// full disk: each save asks or refuses with its reason, and the file keeps what the other or
// the user left there. (The workspace file's case runs in the program: HostTwoInstances.)
TEST_F(DocumentSaveAs, AProjectAsksOrRefusesWithItsReason) {
    testing_support::TFullDisk disk;
    enum TState { eChangedByAnother, eReadOnly, eFullDisk };
    const struct {
        const char* Name;
        TState State;
        const char* Said;
    } cases[] = {
        {"changed by another", eChangedByAnother, "has been changed on disk"},
        {"read-only", eReadOnly, "It is read-only"},
        {"full disk", eFullDisk, strerror(ENOSPC)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.State == eFullDisk && disk.Folder().isEmpty()) continue;
        // Each case gets its own folder, so no project finds the files of another beside it.
        const QString folder =
            (c.State == eFullDisk ? disk.Folder() : FFolder) + QStringLiteral("/case%1").arg(&c - cases);
        QDir().mkpath(folder);
        const QString path = WriteFile(folder + "/Top.PrjFpg", "[Design]\r\nVersion=1.0\r\n");
        TWorkspace workspace{nullptr};
        SetCurrentWorkspace(&workspace);
        InterfacePtr<IServerDocument> document = TServerDocument::Make<TProjectDocument>(
            InterfacePtr<IServerModule>(), path, QStringLiteral("FPGAPROJECT"), int32_t(eIdProjectFPGA),
            false);
        // As locals go in reverse order, this releases the project before the workspace of the
        // same round is destroyed. The next round then starts without a current workspace.
        struct TReset {
            InterfacePtr<IServerDocument>& Document;
            ~TReset() {
                Document = nullptr; // the project leaves the workspace before the workspace goes
                SetCurrentWorkspace(nullptr);
            }
        } reset{document};
        // The load is a required step, since it gives the save the content to compare with later.
        // The save below could not notice the other instance's text from the stamp.
        ASSERT_TRUE(document->DoFileLoad());
        document->SetModified(-1);
        const QByteArray read = ReadFile(path);
        const QDateTime stamp = QFileInfo(path).lastModified();
        // The expected content is what was read, unless the other instance writes. A refused save
        // must leave either one byte for byte.
        QByteArray left = read;
        if (c.State == eChangedByAnother) {
            left = read + "[Other]\r\nBy=the other instance\r\n";
            WriteFile(path, left);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        } else if (c.State == eReadOnly) {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        } else {
            disk.Fill();
        }
        // No keeps the other's version in the first case. In the other two the box only reports,
        // and the save fails whatever the answer.
        DialogAnswers answers(mrNo);
        EXPECT_FALSE(SaveDocumentStandard(document, "Binary"));
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(answers.Asked[0].Msg.contains(QString::fromUtf8(c.Said)))
            << answers.Asked[0].Msg.toStdString();
        EXPECT_EQ(ReadFile(path), left);
        EXPECT_TRUE(document->GetModified()) << "still to save";
        // Frees the disk again once the case is done.
        if (c.State == eFullDisk) QFile::remove(disk.Folder() + QStringLiteral("/.filler"));
    }
}

// A backup that cannot be kept (its name past the longest the system takes) does not stop
// the save, but is said, with the reason, in a short text.
TEST_F(DocumentSave, ABackupThatCannotBeKeptIsSaid) {
    // The name has 250 + 4 = 254 characters, just within the usual limit of 255. Its backup needs
    // 5 more for ".~(1)", which makes 259 and is refused by the system.
    const QString longest = WriteFile(File(QString(250, u'n') + QStringLiteral(".Vhd")), "old");
    testing_support::DialogAnswers answers(mrOk);
    ASSERT_TRUE(SaveDocumentFile(MakeDocument(longest, "new").Interface, "Binary", eBackupMode_Backups, 2,
                                 QString()));
    EXPECT_EQ(ReadFile(longest), "new");
    // The local history's version, named longer still, is refused too, and says so.
    QStringList texts;
    // All the texts are gathered first, because the order and number of the messages are not the
    // point. The one about the backup is picked out by its wording and must appear once.
    for (const auto& asked : answers.Asked)
        texts << asked.Msg;
    ASSERT_EQ(texts.filter(QStringLiteral("was saved, but no backup of its last version was kept")).size(), 1)
        << texts.join(u'\n').toStdString();
    const QString said = texts.filter(QStringLiteral("no backup")).first();
    EXPECT_TRUE(said.contains(QString::fromLocal8Bit(strerror(ENAMETOOLONG)))) << said.toStdString();
    // The file name alone is 254 characters, so a text under 500 cannot contain it twice.
    EXPECT_LT(said.size(), 500);
    // A name that takes its backup says nothing.
    const QString plain = WriteFile(File("Plain.Vhd"), "old");
    // The counterpart with a short name: the same call must ask nothing and leave its backup, so
    // the message above comes from the name's length and not from the mode.
    testing_support::DialogAnswers none(mrOk);
    ASSERT_TRUE(
        SaveDocumentFile(MakeDocument(plain, "new").Interface, "Binary", eBackupMode_Backups, 2, QString()));
    EXPECT_TRUE(none.Asked.empty());
    EXPECT_EQ(ReadFile(File("Plain.~(1).Vhd")), "old");
}
