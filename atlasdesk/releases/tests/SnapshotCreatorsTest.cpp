// The in-place snapshot over the packager's doubles: files from outside the project folder
// copied into a time-stamped folder inside it, a time-stamped copy of the project file of
// the project's own kind pointing at the copies, and copies that never replace a file.
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/releases/ReleaseJournal.h"
#include "atlasdesk/releases/SnapshotCreators.h"
#include "atlasdesk/releases/tests/PackagerTestSupport.h"
#include "platform/IniFiles.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeShelvaneModule.h"

using namespace packager_testing;

namespace {

// A component placed from a library, by the library's name and its reference there.
class TLibraryComponent : public TInterfacedObject<IComponentStub> {
public:
    // Both strings come by value and are moved into the fields, so a test can pass literals,
    // temporaries or names from a table alike.
    TLibraryComponent(QString Library, QString Reference)
        : FLibrary(std::move(Library))
        , FReference(std::move(Reference)) {}
    // Only the library's name and the reference are answered here; the rest of the component
    // interface is left to IComponentStub.
    QString DM_SourceLibraryName() override { return FLibrary; }
    QString DM_LibraryReference() override { return FReference; }

private:
    QString FLibrary, FReference;
};

// Runs the in-place creator on the workspace of the Packager fixture. A test calls Take() for the
// whole chain, or the single steps when it has to put files in place between Reset() and the
// copying.
class InplaceSnapshot : public Packager {
public:
    void SetUp() override {
        Packager::SetUp();
        // A creator is made anew for each test, so no time stamp or list of kept files is carried
        // from one to the next.
        Snapshot = std::make_unique<TInplaceSnapShotCreator>();
        Snapshot->Workspace = InterfacePtr<IWorkspace>(Space.Get());
    }
    // The steps of the snapshot after the save, which needs the running program.
    bool Take() {
        // Reset() goes first because the names of the project copy and of the copies' folder carry
        // the TimeStamp that stands after it. Calling it again between the steps could change
        // those names.
        Snapshot->Reset();
        // The order matters: the folder comes before the items, the items before their copies, and
        // the rewrite takes the SnapshotProjectPath the earlier steps have set. The && chain stops
        // at the first step that returns false, so no later step works on half a result.
        return Snapshot->PrepareSnapshotFolder() && Snapshot->CollectItems() && Snapshot->CopyItems() &&
               Snapshot->RewriteProjectFile(Snapshot->SnapshotProjectPath);
    }
    // Held by pointer so that a test can destroy the creator early and look at what stays on disk.
    std::unique_ptr<TInplaceSnapShotCreator> Snapshot;
};

} // namespace

// The three documents stand for three cases: one inside the project folder, one outside it with a
// relative path, and one outside it that the project file names by an absolute path.
TEST_F(InplaceSnapshot, FilesFromOutsideAreCopiedInsideAndTheProjectCopyPointsAtThem) {
    TPackProject& project = Project("P/Board.PrjFpg", {"P/S.SchDoc", "Shared/Common.SchDoc", "D/Far.SchDoc"});
    // The project file gets real DocumentPath entries, since these are what RewriteProjectFile
    // changes. The third is absolute, under the test's Root.
    WriteFile(project.DM_ProjectFullPath(),
              "[Document1]\nDocumentPath=S.SchDoc\n\n[Document2]\n"
              "DocumentPath=../Shared/Common.SchDoc\n\n[Document3]\nDocumentPath=" +
                  (Root + "/D/Far.SchDoc").toUtf8() + "\n");
    // A companion file is named by the project's full path with "Structure" added. Its copy must
    // follow the new name, so it becomes Board(stamp).PrjFpgStructure.
    File("P/Board.PrjFpgStructure");
    ASSERT_TRUE(Take());
    // The stamp is read back from the creator, not taken from the clock, so the expected names
    // cannot be a moment apart from the real ones.
    const QString stamp = Snapshot->TimeStamp;
    const QString copies = "Copied Files From Other Drives And Folders(" + stamp + ")";
    // The snapshot folder is the project's own folder, with a closing slash; only the copies of
    // outside files go into the stamped folder below it.
    EXPECT_EQ(Snapshot->SnapshotFolder, Root + "/P/");
    EXPECT_EQ(Snapshot->SnapshotProjectPath, Root + "/P/Board(" + stamp + ").PrjFpg")
        << "the project's own kind";
    EXPECT_TRUE(QFileInfo::exists(Snapshot->SnapshotProjectPath + "Structure"));
    // A file made by the fixture holds its own relative path as its text, so the content tells
    // which source was copied. The source folders are not repeated: Shared/Common.SchDoc and
    // D/Far.SchDoc both land directly in the copies' folder.
    EXPECT_EQ(testing_support::ReadFile(Root + "/P/" + copies + "/Common.SchDoc"), "Shared/Common.SchDoc");
    EXPECT_EQ(testing_support::ReadFile(Root + "/P/" + copies + "/Far.SchDoc"), "D/Far.SchDoc");
    EXPECT_FALSE(QFileInfo::exists(Root + "/P/" + copies + "/S.SchDoc"))
        << "files inside stay where they are";
    const TMemIniFile copy(Snapshot->SnapshotProjectPath);
    EXPECT_EQ(copy.ReadString("Document1", "DocumentPath", ""), "S.SchDoc");
    // The new path is relative to the project copy: ../Shared/Common.SchDoc turns into the copies'
    // folder followed by /Common.SchDoc.
    EXPECT_EQ(copy.ReadString("Document2", "DocumentPath", ""), copies + "/Common.SchDoc");
    // Far.SchDoc was copied too, yet its entry still names the source. For a release,
    // RelinkSnapshotProject moves such documents to their copies once the project copy is open.
    EXPECT_EQ(copy.ReadString("Document3", "DocumentPath", ""), Root + "/D/Far.SchDoc")
        << "absolute paths stay";
    // The rewrite must touch the copy only, so the user's own project still points at the shared
    // file.
    const TMemIniFile original(project.DM_ProjectFullPath());
    EXPECT_EQ(original.ReadString("Document2", "DocumentPath", ""), "../Shared/Common.SchDoc");
    // The snapshot's copies are kept when the creator goes.
    Snapshot.reset();
    EXPECT_TRUE(QFileInfo::exists(Root + "/P/" + copies + "/Common.SchDoc"));
}

// Two places are taken beforehand: Common.SchDoc by other content, Same.SchDoc by the very bytes
// its source holds. Both stay, but only the first is worth a message.
TEST_F(InplaceSnapshot, ACopyNeverReplacesAFileAndADifferentOneIsReported) {
    Project("P/Board.PrjPcb", {"P/S.SchDoc", "Shared/Common.SchDoc", "Shared/Same.SchDoc"});
    // The steps are called one by one here, because Take() would reset again and the files below
    // must lie in the folder of this very stamp.
    Snapshot->Reset();
    const QString copies =
        Root + "/P/Copied Files From Other Drives And Folders(" + Snapshot->TimeStamp + ")";
    WriteFile(copies + "/Common.SchDoc", "an earlier snapshot's");
    // This text equals what the fixture wrote into Shared/Same.SchDoc, so the file counts as
    // already copied.
    WriteFile(copies + "/Same.SchDoc", "Shared/Same.SchDoc");
    // Must be alive while the steps run: it answers the message with mrOk and records it in Asked.
    testing_support::DialogAnswers answers(mrOk);
    ASSERT_TRUE(Snapshot->PrepareSnapshotFolder() && Snapshot->CollectItems() && Snapshot->CopyItems());
    EXPECT_EQ(testing_support::ReadFile(copies + "/Common.SchDoc"), "an earlier snapshot's");
    EXPECT_EQ(Snapshot->KeptDifferentFiles, QStringList{copies + "/Common.SchDoc"});
    // One message lists the kept files after the copying, instead of one question for each file.
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, "The following files were kept as the snapshot folder held them:\n\r" +
                                        copies + "/Common.SchDoc");
    // The free documents are no project to snapshot.
    EXPECT_FALSE(Snapshot->CanPackage(Space->Free.Get()));
}

// Whether a file at the copy's place equals its source can only be settled by reading regular
// files. Anything else has to be told apart by its kind first, or the snapshot would hang.
TEST_F(InplaceSnapshot, APipeOrADeviceAtACopysPlaceIsKeptAndReportedWithoutBeingRead) {
    Project("P/Board.PrjPcb", {"P/S.SchDoc", "Shared/Pipe.SchDoc", "Shared/Empty.SchDoc"});
    // An empty source has the same size as /dev/zero reports, so a comparison by size alone would
    // take the two for equal.
    WriteFile(Root + "/Shared/Empty.SchDoc", "");
    Snapshot->Reset();
    const QString copies =
        Root + "/P/Copied Files From Other Drives And Folders(" + Snapshot->TimeStamp + ")";
    // Neither mkfifo nor a link makes missing folders, so the copies' folder has to exist before
    // them.
    ASSERT_TRUE(QDir().mkpath(copies));
    // Opening a pipe to read waits for a writer; /dev/zero never ends and has no size.
    ASSERT_EQ(mkfifo(QFile::encodeName(copies + "/Pipe.SchDoc").constData(), 0600), 0);
    // The first argument is the target and the second the link, so Empty.SchDoc in the copies'
    // folder leads to the device.
    ASSERT_TRUE(QFile::link("/dev/zero", copies + "/Empty.SchDoc"));
    testing_support::DialogAnswers answers(mrOk);
    ASSERT_TRUE(Snapshot->PrepareSnapshotFolder() && Snapshot->CollectItems() && Snapshot->CopyItems());
    // Sorted, so that the check rests on which files were kept and not on the order of copying.
    QStringList kept = Snapshot->KeptDifferentFiles;
    kept.sort();
    EXPECT_EQ(kept, (QStringList{copies + "/Empty.SchDoc", copies + "/Pipe.SchDoc"}));
    // isFile() is true for regular files only, so a copy written over the pipe would show here.
    EXPECT_FALSE(QFileInfo(copies + "/Pipe.SchDoc").isFile()) << "what was there stays";
    // Reading the link's target shows that the link itself is still there, neither replaced nor
    // written through.
    EXPECT_EQ(QFileInfo(copies + "/Empty.SchDoc").symLinkTarget(), "/dev/zero");
}

namespace {

// Runs the release creator into Board/Releases/Rel1/ below Root. Its outcome is read from the
// journal's snapshot entry, by level, description and stop time.
class ReleaseSnapshot : public Packager {
public:
    void SetUp() override {
        Packager::SetUp();
        Snapshot = std::make_unique<TReleaseSnapshotCreator>();
        Snapshot->Workspace = InterfacePtr<IWorkspace>(Space.Get());
        Snapshot->Journal = &Journal;
        Snapshot->ReleaseFolder = Root + "/Board/Releases/Rel1/";
    }
    // Declared before Snapshot and so destroyed after it, as the creator keeps a pointer to this
    // journal.
    TReleaseJournal Journal;
    std::unique_ptr<TReleaseSnapshotCreator> Snapshot;
};

} // namespace

// Unlike the in-place snapshot, the release copies the documents inside the project folder as
// well. They keep their place below Source, while those from outside go to Source/Dependencies.
TEST_F(ReleaseSnapshot, TheProjectGoesToSourceWithWhatLiesOutsideInDependencies) {
    TPackProject& project = Project("Board/Board.PrjPcb", {"Board/S.SchDoc", "Shared/Common.SchDoc"});
    // The outside path is written with backslashes here; the rewritten entry below comes out with
    // forward slashes.
    WriteFile(project.DM_ProjectFullPath(),
              "[Document1]\nDocumentPath=S.SchDoc\n\n[Document2]\nDocumentPath=..\\Shared\\Common.SchDoc\n");
    // A release re-run under the same name finds the earlier snapshot's files.
    WriteFile(Root + "/Board/Releases/Rel1/Source/S.SchDoc", "the earlier release's");
    Snapshot->Reset();
    ASSERT_TRUE(Snapshot->PrepareSnapshotFolder() && Snapshot->CollectItems() && Snapshot->CopyItems());
    const QString source = Root + "/Board/Releases/Rel1/Source/";
    // The project copy keeps its plain name, without a time stamp, because the release folder
    // already sets it apart.
    EXPECT_EQ(Snapshot->SnapshotProjectPath, source + "Board.PrjPcb");
    EXPECT_EQ(testing_support::ReadFile(source + "Dependencies/Common.SchDoc"), "Shared/Common.SchDoc");
    EXPECT_EQ(testing_support::ReadFile(source + "S.SchDoc"), "the earlier release's");
    ASSERT_TRUE(Snapshot->RewriteProjectFile(Snapshot->SnapshotProjectPath));
    const TMemIniFile copy(Snapshot->SnapshotProjectPath);
    EXPECT_EQ(copy.ReadString("Document2", "DocumentPath", ""), "Dependencies/Common.SchDoc");
    EXPECT_FALSE(QFileInfo::exists(Root + "/Board/Dependencies")) << "the copy folder is the release's";
    // The different file kept is a warning of the snapshot.
    EXPECT_EQ(Journal.Snapshot().FSuccessLevel, RSL_Error);
    // The steps returned true although S.SchDoc was kept: a different file found in place raises
    // the entry to RSL_Error but does not stop the snapshot.
    EXPECT_EQ(Journal.Snapshot().FDescription,
              "The following files were kept as the snapshot folder held them:\n\r" + source + "S.SchDoc");
}

// Neither case can be saved here, so the first one's message also shows that the release folder is
// made before the save is tried.
TEST_F(ReleaseSnapshot, AStepThatFailsEndsTheSnapshotAsAFailureThatSaysWhy) {
    Project("Board/Board.PrjPcb", {"Board/S.SchDoc"});
    const struct {
        const char* Name;
        // The fixture comes in as an argument, so the lambdas need no capture and can change the
        // creator just before it runs.
        std::function<void(ReleaseSnapshot&)> Arrange;
        QString Message;
    } cases[] = {
        {"a release folder that cannot be made",
         [](ReleaseSnapshot& t) {
             // A plain file takes the name that would have to be a folder, so nothing can be made
             // below it.
             WriteFile(t.Root + "/Blocked", "a file in the way");
             t.Snapshot->ReleaseFolder = t.Root + "/Blocked/Rel1/";
         },
         "The release folder " + Root + "/Blocked/Rel1/ cannot be made."},
        // Nothing answers the save without the running program.
        {"a project that cannot be saved", [](ReleaseSnapshot&) {}, "Can not save all files of Board.PrjPcb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The entry is planned anew for each case; otherwise the level, text and stop time left by
        // the case before could satisfy the checks.
        Journal.Snapshot().Plan("Snapshot", "Snapshot", "");
        // Set back before Arrange, since the first case points it at the blocked path.
        Snapshot->ReleaseFolder = Root + "/Board/Releases/Rel1/";
        c.Arrange(*this);
        testing_support::DialogAnswers answers(mrOk);
        EXPECT_FALSE(Snapshot->Execute());
        // A step that fails gives RSL_Failure, where files merely kept or libraries not found give
        // RSL_Error.
        EXPECT_EQ(Journal.Snapshot().FSuccessLevel, RSL_Failure);
        EXPECT_EQ(Journal.Snapshot().FDescription, c.Message);
        EXPECT_FALSE(Journal.Snapshot().FStopTimeStamp.isEmpty());
        // The entry must be closed on the failing path too, so the stop time may be neither empty
        // nor the mark of a step still running.
        EXPECT_NE(Journal.Snapshot().FStopTimeStamp, cJournalProcessing);
    }
}

TEST_F(ReleaseSnapshot, ADeviceSheetFromOutsideGoesToTheDeviceSheetsFolderOfTheCopies) {
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    // Kept in a named QByteArray, so the pointer from constData() is still valid when the fake
    // module is given it.
    const QByteArray sheets = "sheet|Power|" + (Root + "/Sheets/Power.SchDoc").toUtf8() + "\n";
    shelvane.SetLibraryData(sheets.constData());
    Project("Board/Board.PrjPcb", {"Board/S.SchDoc", "Sheets/Power.SchDoc", "Shared/Common.SchDoc"});
    Snapshot->Reset();
    ASSERT_TRUE(Snapshot->PrepareSnapshotFolder() && Snapshot->CollectItems() && Snapshot->CopyItems());
    const QString source = Root + "/Board/Releases/Rel1/Source/";
    EXPECT_EQ(testing_support::ReadFile(source + "Dependencies/Device Sheets/Power.SchDoc"),
              "Sheets/Power.SchDoc");
    EXPECT_EQ(testing_support::ReadFile(source + "Dependencies/Common.SchDoc"), "Shared/Common.SchDoc")
        << "no device sheet: beside the others";
}

// The opened project has one document that is right already, one that still names its source, and
// lacks the third. Relinking has to treat each differently and change nothing when called again.
TEST_F(ReleaseSnapshot, TheOpenedSnapshotIsRelinkedToTheCopiesItsFileCouldNotName) {
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    const QByteArray sheets = "sheet|Power|" + (Root + "/Sheets/Power.SchDoc").toUtf8() + "\n";
    shelvane.SetLibraryData(sheets.constData());
    Project("Board/Board.PrjPcb", {"Board/S.SchDoc", "D/Far.SchDoc", "Sheets/Power.SchDoc"});
    Snapshot->Reset();
    ASSERT_TRUE(Snapshot->PrepareSnapshotFolder() && Snapshot->CollectItems() && Snapshot->CopyItems());
    const QString source = Root + "/Board/Releases/Rel1/Source/";
    // The opened copy still names the far document and lacks the device sheet.
    TPackProject& opened = *new TPackProject(source + "Board.PrjPcb");
    // Takes hold of the new project by reference count before it is passed on, and releases it at
    // the end of the test.
    const InterfacePtr<IProject> held(&opened);
    opened.Documents.emplace_back(new TPackDocument(source + "S.SchDoc"));
    opened.Documents.emplace_back(new TPackDocument(Root + "/D/Far.SchDoc"));
    auto& history = static_cast<packager_testing::TPackHistory&>(*Space->History);
    // Cleared here, so that the count below belongs to the relinking alone.
    history.Suspends = 0;
    EXPECT_TRUE(Snapshot->RelinkSnapshotProject(held.Get()));
    EXPECT_EQ(history.Suspends, 1) << "the save is not recorded as new versions";
    EXPECT_EQ(history.Depth, 0) << "recording resumes after the save";
    QStringList paths;
    for (const auto& document : opened.Documents)
        paths << document->DM_FullPath();
    // The far document is replaced at its own position and the device sheet is added at the end,
    // so the order of the documents is kept.
    EXPECT_EQ(paths, (QStringList{source + "S.SchDoc", source + "Dependencies/Far.SchDoc",
                                  source + "Dependencies/Device Sheets/Power.SchDoc"}));
    // The folder is noted relative to the project copy, so the release can be moved as a whole.
    EXPECT_EQ(opened.DeviceSheetFolders, QStringList{"Dependencies/Device Sheets"});
    EXPECT_FALSE(Snapshot->RelinkSnapshotProject(held.Get())) << "nothing left to relink";
    EXPECT_EQ(history.Suspends, 1) << "nothing saved, nothing suspended";
}

// The names cover each outcome: Parts and Device lead to library files, Odd leads to a file that
// is no library, and Gone is not in the data at all.
TEST_F(ReleaseSnapshot, TheLibrariesOfTheComponentsAreCopiedAndThoseNotFoundAreReported) {
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    const QString library = File("Libraries/Parts.SchLib");
    const QString kicad = File("Libraries/Device.kicad_sym");
    File("Libraries/Notes.txt");
    const QByteArray data = "component|Parts.SchLib|R1K|" + library.toUtf8() +
                            "|||\ncomponent|Odd.SchLib|X|" + (Root + "/Libraries/Notes.txt").toUtf8() +
                            "|||\ncomponent|Device.kicad_sym|C|" + kicad.toUtf8() + "|||\n";
    shelvane.SetLibraryData(data.constData());
    TPackProject& project = Project("Board/Board.PrjPcb", {"Board/S.SchDoc"});
    auto& sheet = static_cast<TPackDocument&>(*project.Documents[0]);
    // Parts.SchLib appears twice, and the data knows only R1K. One reference found is enough: the
    // library is copied and not reported for R2K.
    for (const auto& [name, reference] : std::vector<std::pair<QString, QString>>{{"Parts.SchLib", "R1K"},
                                                                                  {"Parts.SchLib", "R2K"},
                                                                                  {"Odd.SchLib", "X"},
                                                                                  {"Gone.SchLib", "Y"},
                                                                                  {"Device.kicad_sym", "C"}})
        sheet.Components.emplace_back(new TLibraryComponent(name, reference));
    Snapshot->Reset();
    Journal.BeginSnapshot(Root + "/Board/Releases/Rel1/Source/");
    ASSERT_TRUE(Snapshot->PrepareSnapshotFolder() && Snapshot->CollectItems() && Snapshot->CopyItems());
    const QString source = Root + "/Board/Releases/Rel1/Source/";
    EXPECT_EQ(testing_support::ReadFile(source + "Dependencies/Parts.SchLib"), "Libraries/Parts.SchLib")
        << "a library from another folder goes with the copies";
    EXPECT_TRUE(QFileInfo::exists(source + "Dependencies/Device.kicad_sym")) << "a KiCad symbol library too";
    EXPECT_FALSE(QFileInfo::exists(source + "Dependencies/Notes.txt")) << "no library file";
    EXPECT_EQ(Journal.Snapshot().FSuccessLevel, RSL_Error);
    // Gone stands before Odd although the sheet places Odd first, so the report does not follow
    // the order of the components.
    EXPECT_EQ(Journal.Snapshot().FDescription,
              "The following libraries were not added to the snapshot:\n\rGone.SchLib\n\rOdd.SchLib");
}
