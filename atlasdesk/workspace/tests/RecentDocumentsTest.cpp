// The recent lists of documents, projects and project groups, and a project's backups.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "atlasdesk/documents/DocumentBackups.h"
#include "atlasdesk/workspace/RecentDocuments.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Registry.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;
using testing_support::WriteFile;

namespace {

// Each test gets its own model environment and two new folders, one for the files it lists and one
// as the examples folder a list is built over. FEnv is declared first, so it exists before the
// folders are made.
class RecentDocuments : public ::testing::Test {
protected:
    RecentDocuments() {
        // A list files an entry under the client's kind for its extension, so these rows decide
        // which number the tests ask for: a sheet comes back under 2, a board project under 3 and
        // a project group under 4.
        FEnv.Client->DocumentKinds = {
            {"PRJPCB", "PCBPROJECT"}, {"DSNWRK", "ProjectGroup"}, {"SCHDOC", "SCH"}};
    }
    testing_support::TModelTestEnvironment FEnv;
    QString File(const QString& Name) { return WriteFile(FFolder + u'/' + Name, "x"); }
    QString FFolder = testing_support::MakeTempDir("recent");
    QString FExamples = testing_support::MakeTempDir("examples");
};

// Positions start at 1 and the first null ends the walk, so a list of two entries is asked for 1,
// 2 and 3.
QStringList Paths(const TRecentDocumentsList& List, int Kind) {
    QStringList paths;
    for (int i = 1; const TRecentDocument* entry = List.GetRecentDocument(i, Kind); ++i)
        paths << entry->Path;
    return paths;
}

} // namespace

TEST_F(RecentDocuments, AddingMovesToTheTopDropsMissingFilesAndKeepsTwenty) {
    TRecentDocumentsList list(FExamples);
    const QString a = File("a.SchDoc"), b = File("b.SchDoc");
    list.AddRecentDocument(a);
    list.AddRecentDocument(b);
    // The list goes from a, to b a, to a b: the second add moves the entry and makes no duplicate.
    list.AddRecentDocument(a);
    EXPECT_EQ(Paths(list, 2), (QStringList{a, b}));
    EXPECT_EQ(list.GetRecentDocument(1, 2)->DocumentKind, "SCH") << "the host's kind of the path";
    QFile::remove(b);
    list.AddRecentDocument(b);
    EXPECT_EQ(Paths(list, 2), QStringList{a}) << "a file that is gone loses its entry";
    // With a still listed, 21 more files make 22 candidates for 20 places. Adding d19 pushes out a
    // and adding d20 pushes out d0, which leaves d20 down to d1.
    for (int i = 0; i < 21; ++i)
        list.AddRecentDocument(File(QStringLiteral("d%1.SchDoc").arg(i)));
    ASSERT_EQ(list.Count(2), 20);
    EXPECT_EQ(Paths(list, 2).first(), FFolder + "/d20.SchDoc");
    EXPECT_EQ(Paths(list, 2).last(), FFolder + "/d1.SchDoc") << "the oldest went";

    const QString p1 = File("P1.PrjPcb"), p2 = File("P2.PrjPcb"), w = File("W.DsnWrk");
    list.AddRecentDocument(p1);
    list.AddRecentDocument(p2);
    list.AddRecentDocument(w);
    EXPECT_EQ(list.GetRecentDocument(1, 3)->Path, p2);
    EXPECT_EQ(list.GetRecentDocument(1, 4)->Path, w);
    // Two projects are listed, so 1 and 2 are the valid positions; zero, a negative number and one
    // past the end give null.
    for (int index : {0, -1, 3})
        EXPECT_EQ(list.GetRecentDocument(index, 3), nullptr) << index;
    EXPECT_TRUE(list.RemoveRecentDocument(p1));
    EXPECT_FALSE(list.RemoveRecentDocument(p1));
}

TEST_F(RecentDocuments, ProjectGroupsCompareWithoutCaseDocumentsWithIt) {
    TRecentDocumentsList list(FExamples);
    const QString upper = File("A/B.DsnWrk"), lower = File("a/b.dsnwrk");
    list.AddRecentDocument(upper);
    list.AddRecentDocument(lower);
    // Both spellings count as one group, and the later one replaces the path kept before.
    EXPECT_EQ(Paths(list, 4), QStringList{lower});
    const QString d1 = File("A/S.SchDoc"), d2 = File("a/s.schdoc");
    list.AddRecentDocument(d1);
    list.AddRecentDocument(d2);
    EXPECT_EQ(Paths(list, 2), (QStringList{d2, d1}));
}

TEST_F(RecentDocuments, TheStoreKeepsGroupsProjectsDocumentsInOrderAndLoadKeepsTwentyAKind) {
    const QString w = File("W.DsnWrk"), p = File("P.PrjPcb");
    {
        TRecentDocumentsList list(FExamples);
        list.AddRecentDocument(File("old.SchDoc"));
        list.AddRecentDocument(p);
        list.AddRecentDocument(w);
        list.AddRecentDocument(File("new.SchDoc"));
        // The store is written group, project, documents, and newest first within a kind. So
        // new.SchDoc, added last of all, lands at number 2, after the group and the project.
        list.Save();
    }
    const TRegistryIniFile store(SpecialKey_SoftwareVarnoxAppJKW());
    EXPECT_EQ(store.ReadInteger("Recent Documents", "RecentDocumentCount", -1), 4);
    EXPECT_EQ(store.ReadString("Recent Documents", "RecentDocument0", ""), w);
    EXPECT_EQ(store.ReadString("Recent Documents", "RecentDocument1", ""), p);
    EXPECT_EQ(store.ReadString("Recent Documents", "RecentDocument2", ""), FFolder + "/new.SchDoc");
    EXPECT_EQ(store.ReadString("Recent Documents", "RecentDocument3", ""), FFolder + "/old.SchDoc");

    // 25 stored documents and one that is gone: the 20 most recent existing ones load.
    {
        // Batch and writer live in this block only, so the batch has ended before the next list
        // reads the store.
        TRegistryBatch batch;
        TRegistryIniFile writer(SpecialKey_SoftwareVarnoxAppJKW());
        writer.EraseSection("Recent Documents");
        // The count covers the missing file and the 25 that exist, numbers 0 to 25. The missing
        // one must not use up a place: s0 to s19 load, and s20 to s24 are left out.
        writer.WriteInteger("Recent Documents", "RecentDocumentCount", 26);
        writer.WriteString("Recent Documents", "RecentDocument0", FFolder + "/gone.SchDoc");
        for (int i = 0; i < 25; ++i)
            writer.WriteString("Recent Documents", QStringLiteral("RecentDocument%1").arg(i + 1),
                               File(QStringLiteral("s%1.SchDoc").arg(i)));
    }
    TRecentDocumentsList loaded(FExamples);
    ASSERT_EQ(loaded.Count(2), 20);
    EXPECT_EQ(Paths(loaded, 2).first(), FFolder + "/s0.SchDoc");
    EXPECT_EQ(Paths(loaded, 2).last(), FFolder + "/s19.SchDoc");
}

TEST_F(RecentDocuments, AnEmptyStoreIsSeededFromTheExamplesFile) {
    WriteFile(FExamples + "/Demo/Demo.PrjPcb", "x");
    WriteFile(FExamples + "/Demo/Top.SchDoc", "x");
    // The seed file holds one path a line, relative to the examples folder, with either slash and
    // CRLF line ends. A line whose file does not exist gives no entry.
    WriteFile(FExamples + "/DefaultRecentDocuments.Txt",
              "Demo/Demo.PrjPcb\r\nDemo\\Top.SchDoc\r\nDemo/Missing.SchDoc\r\n");
    TRecentDocumentsList list(FExamples);
    EXPECT_EQ(Paths(list, 3), QStringList{FExamples + "/Demo/Demo.PrjPcb"});
    EXPECT_EQ(Paths(list, 2), QStringList{FExamples + "/Demo/Top.SchDoc"});
    // A store with entries is not seeded.
    list.RemoveRecentDocument(FExamples + "/Demo/Top.SchDoc");
    // One project is left, so the saved store is not empty. Were it seeded all the same,
    // Top.SchDoc would be back and the count of documents below would be 1.
    list.Save();
    TRecentDocumentsList again(FExamples);
    EXPECT_EQ(again.Count(2), 0);
    EXPECT_EQ(again.Count(3), 1);
}

TEST_F(RecentDocuments, AScopeKeepsTheListsOfTheRootItFirstSaw) {
    // The variable belongs to the whole process, so its value is kept here and put back at the end
    // for the tests that follow.
    const QByteArray root = qgetenv("RACKMERE_SETTINGS_ROOT");
    const TRecentDocumentsList* before = &RecentDocumentsList();
    const QString other = testing_support::MakeTempDir("otherroot");
    {
        TRecentListScope scope;
        EXPECT_EQ(&RecentDocumentsList(), before);
        qputenv("RACKMERE_SETTINGS_ROOT", other.toLocal8Bit());
        {
            // The end of a nested scope must not end the outer one; otherwise the next check would
            // already get the lists of the new root.
            TRecentListScope inner;
        }
        EXPECT_EQ(&RecentDocumentsList(), before) << "the root is not looked at again in the scope";
    }
    const TRecentDocumentsList* after = &RecentDocumentsList();
    EXPECT_NE(after, before) << "outside it the new root is seen";
    qputenv("RACKMERE_SETTINGS_ROOT", root);
    EXPECT_NE(&RecentDocumentsList(), after);
}

// ---------------------------------------------------------------------------------------

TEST(DocumentBackups, TheProjectsBackupFolderIsListedUnlessBackupsAreOff) {
    const QString folder = testing_support::MakeTempDir("proj");
    const QString project = WriteFile(folder + "/P.PrjPcb", "x");
    const QString document = WriteFile(folder + "/Sub/S.SchDoc", "x");
    // This is the process's one preferences object and no fixture resets it, so each field changed
    // below is set back by hand.
    TWorkspacePreferences& preferences = WorkspacePreferences();
    // Relative: beside the project, or beside the document when backups do not go with it.
    EXPECT_EQ(DocumentBackupFolder(document, project), folder + "/Backup/");
    preferences.FBackupStoredWithProject = false;
    EXPECT_EQ(DocumentBackupFolder(document, project), folder + "/Sub/Backup/");
    preferences.FBackupStoredWithProject = true;
    preferences.FDefaultBackupPath = folder + "/Elsewhere";
    EXPECT_EQ(DocumentBackupFolder(document, project), folder + "/Elsewhere/");
    preferences.FDefaultBackupPath = "Backup\\";

    WriteFile(folder + "/Backup/S.~(1).SchDoc", "1");
    QDir().mkpath(folder + "/Backup/Folder");
    // The listing takes folders as well as files: the folder just made is entry 0 and the backup
    // file entry 1.
    InterfacePtr<IDocumentBackups> backups = TDocumentBackups::OfProject(project);
    ASSERT_EQ(backups->GetBackupCount(), 2);
    EXPECT_EQ(backups->GetBackup(0), folder + "/Backup/Folder");
    EXPECT_EQ(backups->GetBackup(1), folder + "/Backup/S.~(1).SchDoc");
    // The text put in beforehand shows that a failing call clears its out value.
    QString path = "x";
    EXPECT_EQ(backups->Raw_GetBackup(-1, &path), HRESULT(0x8000FFFFu));
    EXPECT_EQ(path, "");
    EXPECT_EQ(TDocumentBackups::OfProject("Free Documents")->GetBackupCount(), 0) << "no folder of its own";
    // The folder still holds its two entries, so a count of 0 can come from the switch alone.
    preferences.FCreateBackups = false;
    EXPECT_EQ(TDocumentBackups::OfProject(project)->GetBackupCount(), 0);
    preferences.FCreateBackups = true;
}
