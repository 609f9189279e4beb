#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/releases/Archiver.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/LocalHistoryInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/DialogAnswers.h"
#include "testing/TestSupport.h"
#include "testing/ZipReadBack.h"

using namespace atlasdesk;
using testing_support::WriteFile;

namespace {

class TPackDocument : public TInterfacedObject<IDocumentStub> {
public:
    explicit TPackDocument(QString Path)
        : FPath(std::move(Path)) {}
    QString DM_FullPath() override { return FPath; }

private:
    QString FPath;
};

class TPackProject : public TInterfacedObject<IProjectStub> {
public:
    explicit TPackProject(QString Path)
        : FPath(std::move(Path)) {}
    QString Output;
    std::vector<InterfacePtr<IDocument>> Documents, Generated;
    std::vector<InterfacePtr<IProject>> Owned;
    QString DM_ProjectFullPath() override { return FPath; }
    void DM_SetAsCurrentProject() override {}
    QString DM_GetOutputPath() override { return Output; }
    int32_t DM_LogicalDocumentCount() override { return int32_t(Documents.size()); }
    InterfacePtr<IDocument> DM_LogicalDocuments(int32_t Index) override {
        return Documents.at(size_t(Index));
    }
    int32_t DM_GeneratedDocumentCount() override { return int32_t(Generated.size()); }
    InterfacePtr<IDocument> DM_GeneratedDocuments(int32_t Index) override {
        return Generated.at(size_t(Index));
    }
    int32_t DM_OwnedProjectCount() override { return int32_t(Owned.size()); }
    InterfacePtr<IProject> DM_OwnedProjects(int32_t Index) override { return Owned.at(size_t(Index)); }

private:
    QString FPath;
};

// Histories beside each document: the manager keeps no folder of its own.
class TPackHistory : public TInterfacedObject<ILocalHistoryManagerStub> {
public:
    QString GetHistoryFolder() override { return QString(); }
};

class TPackWorkspace : public TInterfacedObject<IWorkspaceStub> {
public:
    QString File;
    InterfacePtr<TPackProject> Free{new TPackProject(QString())};
    std::vector<InterfacePtr<TPackProject>> Projects;
    InterfacePtr<IProject> Focused;
    QString DM_WorkspaceFullPath() override { return File; }
    int32_t DM_ProjectCount() override { return int32_t(Projects.size()) + 1; }
    InterfacePtr<IProject> DM_Projects(int32_t Index) override {
        return Index == 0 ? InterfacePtr<IProject>(Free.Get())
                          : InterfacePtr<IProject>(Projects.at(size_t(Index - 1)).Get());
    }
    InterfacePtr<IProject> DM_FocusedProject() override { return Focused; }
    InterfacePtr<IProject> DM_FreeDocumentsProject() override { return InterfacePtr<IProject>(Free.Get()); }
    InterfacePtr<IProject> DM_GetProjectFromPath(const QString& Path) override {
        for (const auto& project : Projects)
            if (project->DM_ProjectFullPath() == Path) return InterfacePtr<IProject>(project.Get());
        return nullptr;
    }
    InterfacePtr<ILocalHistoryManager> DM_LocalHistoryManager() override { return History; }
    InterfacePtr<ILocalHistoryManager> History{new TPackHistory};
};

// A temporary tree with two drives: everything under Root/D lies on the second.
class Packager : public ::testing::Test {
public:
    void SetUp() override {
        Root = testing_support::MakeTempDir();
        FPreviousDrive = SetDriveOfPathRoutine([this](const QString& Path) {
            return Path.startsWith(Root + "/D/") || Path == Root + "/D" ? Root + "/D" : Root;
        });
        Space = InterfacePtr<TPackWorkspace>(new TPackWorkspace);
        Archiver = std::make_unique<TArchiver>();
        Archiver->Workspace = InterfacePtr<IWorkspace>(Space.Get());
        Archiver->ZipFileName = Root + "/Out/Package.zip";
        QDir().mkpath(Root + "/Out");
    }
    void TearDown() override { SetDriveOfPathRoutine(FPreviousDrive); }

    // A file holding its own path below Root, so an entry shows where it came from.
    QString File(const QString& Relative) { return WriteFile(Root + "/" + Relative, Relative.toUtf8()); }
    TPackProject& Project(const QString& Relative, const QStringList& Documents) {
        auto project = InterfacePtr<TPackProject>(new TPackProject(File(Relative)));
        for (const QString& document : Documents)
            project->Documents.emplace_back(new TPackDocument(File(document)));
        Space->Projects.push_back(project);
        if (!Space->Focused) Space->Focused = InterfacePtr<IProject>(project.Get());
        return *project;
    }
    void FreeDocument(const QString& Relative) {
        Space->Free->Documents.emplace_back(new TPackDocument(File(Relative)));
    }

    QString Root;
    InterfacePtr<TPackWorkspace> Space;
    std::unique_ptr<TArchiver> Archiver;

private:
    TDriveOfPath FPreviousDrive;
};

struct TPackCase {
    const char* Name;
    std::function<void(Packager&, TArchiver&)> Arrange;
    // Entry -> the file below Root whose bytes it must hold.
    std::map<QString, QString> Entries;
    // Listed but left out, with why in the path column.
    QStringList Greyed;
};

} // namespace

TEST_F(Packager, EachCaseGivesItsEntriesReadBackByOtherTools) {
    const std::vector<TPackCase> cases{
        {"documents in two folders share their common parent",
         [](Packager& t, TArchiver&) {
             t.Project("Designs/Board/P.PrjFpg",
                       {"Designs/Board/Sheet1.SchDoc", "Designs/Common/Lib.SchDoc"});
         },
         {{"Board/P.PrjFpg", "Designs/Board/P.PrjFpg"},
          {"Board/Sheet1.SchDoc", "Designs/Board/Sheet1.SchDoc"},
          {"Common/Lib.SchDoc", "Designs/Common/Lib.SchDoc"}},
         {}},
        {"a document on another drive without copying is listed greyed",
         [](Packager& t, TArchiver&) {
             t.Project("Board/P.PrjFpg", {"Board/S.SchDoc", "D/Far.SchDoc"});
         },
         {{"P.PrjFpg", "Board/P.PrjFpg"}, {"S.SchDoc", "Board/S.SchDoc"}},
         {"D/Far.SchDoc"}},
        {"with copying it is packaged from the copy folder; a second of its name gets _1",
         [](Packager& t, TArchiver& a) {
             a.CopyOtherDriveFiles = true;
             t.Project("Board/P.PrjFpg", {"D/x/Far.SchDoc", "D/y/Far.SchDoc"});
         },
         {{"P.PrjFpg", "Board/P.PrjFpg"},
          {"Copied Files From Other Drives/Far.SchDoc", "D/x/Far.SchDoc"},
          {"Copied Files From Other Drives/Far_1.SchDoc", "D/y/Far.SchDoc"}},
         {}},
        {"companions come along when they exist; lock files never",
         [](Packager& t, TArchiver& a) {
             a.IncludeOutputFolder = true;
             a.IncludeHistory = true;
             a.IncludeVersionControlFolders = true;
             TPackProject& p = t.Project("P/P.PrjFpg", {"P/A.LaxDig", "P/Unit1.Pas", "P/B.laxdig"});
             t.File("P/A.sns");
             t.File("P/A.uidmap");
             t.File("P/Unit1.dfm");
             t.File("P/P.PrjFpgStructure");
             t.File("P/History/A.LaxDig.~1");
             t.File("P/History/~$A_loc.LaxDig");
             t.File("P/.svn/entries");
             t.File("P/Out/Report.txt");
             t.File("P/Out/~$Report_loc.txt");
             p.Output = t.Root + "/P/Out";
         },
         {{"P.PrjFpg", "P/P.PrjFpg"},
          {"A.LaxDig", "P/A.LaxDig"},
          {"A.sns", "P/A.sns"},
          {"A.uidmap", "P/A.uidmap"},
          {"Unit1.Pas", "P/Unit1.Pas"},
          {"Unit1.dfm", "P/Unit1.dfm"},
          {"B.laxdig", "P/B.laxdig"},
          {"P.PrjFpgStructure", "P/P.PrjFpgStructure"},
          {"History/A.LaxDig.~1", "P/History/A.LaxDig.~1"},
          {".svn/entries", "P/.svn/entries"},
          {"Out/Report.txt", "P/Out/Report.txt"}},
         {}},
        {"the project tree finds its sub-projects by path",
         [](Packager& t, TArchiver& a) {
             a.Target = TArchiver::eTarget_ProjectTree;
             TPackProject& top = t.Project("W/Top/Top.PrjFpg", {"W/Top/T.SchDoc"});
             TPackProject& sub = t.Project("W/Sub/Sub.PrjCor", {"W/Sub/S.SchDoc"});
             // The tree names the sub-project by an object of its own; the workspace's is packaged.
             top.Owned.emplace_back(new TPackProject(sub.DM_ProjectFullPath()));
             t.Project("W/Other/Other.PrjFpg", {"W/Other/O.SchDoc"});
         },
         {{"Top/Top.PrjFpg", "W/Top/Top.PrjFpg"},
          {"Top/T.SchDoc", "W/Top/T.SchDoc"},
          {"Sub/Sub.PrjCor", "W/Sub/Sub.PrjCor"},
          {"Sub/S.SchDoc", "W/Sub/S.SchDoc"}},
         {}},
        {"the workspace with its free documents, the folder name already taken",
         [](Packager& t, TArchiver& a) {
             a.Target = TArchiver::eTarget_Workspace;
             t.Project("W/A/A.PrjFpg", {"W/A/A.SchDoc"});
             t.Project("W/B/B.PrjFpg", {"W/B/B.SchDoc"});
             t.Space->File = t.File("W/All.DsnWrk");
             t.File("W/Free Documents/Old.txt");
             t.FreeDocument("Loose/Note.txt");
         },
         {{"A/A.PrjFpg", "W/A/A.PrjFpg"},
          {"A/A.SchDoc", "W/A/A.SchDoc"},
          {"B/B.PrjFpg", "W/B/B.PrjFpg"},
          {"B/B.SchDoc", "W/B/B.SchDoc"},
          {"Free Documents 2/Note.txt", "Loose/Note.txt"},
          {"All.DsnWrk", "W/All.DsnWrk"}},
         {}},
    };
    for (const TPackCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TearDown();
        SetUp();
        c.Arrange(*this, *Archiver);
        ASSERT_TRUE(Archiver->CollectItems());
        QStringList greyed;
        for (const auto& item : Archiver->Items)
            if (!item->Included) {
                EXPECT_FALSE(item->Selectable);
                EXPECT_EQ(item->PathInZip, cOtherDriveText);
                greyed << QDir(Root).relativeFilePath(item->SourcePath);
            }
        EXPECT_EQ(greyed, c.Greyed);
        const QStringList copyFolders = Archiver->CopyFolders;
        ASSERT_TRUE(Archiver->BuildPackage());
        std::map<QString, QByteArray> expected;
        for (const auto& [entry, source] : c.Entries)
            expected[entry] = source.toUtf8();
        EXPECT_EQ(testing_support::ZipEntriesByPython(Archiver->ZipFileName), expected);
        testing_support::ExpectUnzipTestPasses(Archiver->ZipFileName);
        // Folders made for copies are gone; what was there before stays.
        for (const QString& folder : copyFolders)
            EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
        EXPECT_TRUE(Archiver->CopyFolders.isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(Root + "/W/Free Documents/Old.txt"));
}

TEST_F(Packager, CommonParentFolderClimbsOnOneDriveOnly) {
    const struct {
        QString Current, Path, Expected;
    } cases[] = {
        {"", "/Designs/Board/S.SchDoc", "/Designs/Board"},
        {"/Designs/Board", "/Designs/Common/L.SchDoc", "/Designs"},
        {"/Designs/board", "/Designs/Board/S.SchDoc", "/Designs/board"},
        {"/Designs/Board", "/Other/X.SchDoc", "/"},
        {"/Designs/Board", "/Designs/BoardTwo/X.SchDoc", "/Designs"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonParentFolder(c.Current, c.Path), c.Expected) << c.Path.toStdString();
    // A path on the second drive leaves the folder as it is; the second drive's root is its own parent.
    EXPECT_EQ(CommonParentFolder(Root + "/Board", Root + "/D/Far.SchDoc"), Root + "/Board");
    EXPECT_EQ(CommonParentFolder(Root + "/D/x", Root + "/D/y/F.SchDoc"), Root + "/D");
    EXPECT_TRUE(IsLockFileName("/P/~$Sheet_loc.SchDoc"));
    EXPECT_FALSE(IsLockFileName("/P/~$Sheet.SchDoc"));
    EXPECT_FALSE(IsLockFileName("/~$P_loc/Sheet.SchDoc"));
}

TEST_F(Packager, AFailedPackageSaysWhyAndLeavesNoCopies) {
    Archiver->CopyOtherDriveFiles = true;
    Project("Board/P.PrjFpg", {"Board/S.SchDoc", "D/Far.SchDoc"});
    ASSERT_TRUE(Archiver->CollectItems());
    ASSERT_EQ(Archiver->CopyFolders, QStringList{Root + "/Board/Copied Files From Other Drives"});
    Archiver->ZipFileName = Root + "/Missing/Package.zip";
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_FALSE(Archiver->BuildPackage());
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(
        answers.Asked[0].Msg,
        "Unable to create zip file. You may not have write permission for the directory of the zip file.");
    EXPECT_FALSE(QFileInfo::exists(Root + "/Board/Copied Files From Other Drives"));
}

TEST_F(Packager, AnOldCopyFolderIsReplacedOnlyWhenTheUserSaysYes) {
    Archiver->CopyOtherDriveFiles = true;
    Project("Board/P.PrjFpg", {"D/Far.SchDoc"});
    File("Board/Copied Files From Other Drives/Mine.txt");
    {
        testing_support::DialogAnswers answers(mrNo);
        EXPECT_FALSE(Archiver->CollectItems());
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg,
                  "Overwrite existing directory " + Root +
                      "/Board/Copied Files From Other Drives to package files from other drives?");
        EXPECT_TRUE(QFileInfo::exists(Root + "/Board/Copied Files From Other Drives/Mine.txt"));
    }
    testing_support::DialogAnswers answers(mrYes);
    ASSERT_TRUE(Archiver->CollectItems());
    EXPECT_FALSE(QFileInfo::exists(Root + "/Board/Copied Files From Other Drives/Mine.txt"));
    ASSERT_TRUE(Archiver->BuildPackage());
    EXPECT_EQ(testing_support::ZipEntriesByPython(Archiver->ZipFileName)
                  .count("Copied Files From Other Drives/Far.SchDoc"),
              1u);
}

TEST_F(Packager, ATreeOrWorkspaceSpreadOverDrivesIsRefused) {
    TPackProject& top = Project("W/Top/Top.PrjFpg", {"W/Top/T.SchDoc"});
    TPackProject& far = Project("D/Far/Far.PrjFpg", {"D/Far/F.SchDoc"});
    top.Owned.emplace_back(new TPackProject(far.DM_ProjectFullPath()));
    Space->File = File("W/All.DsnWrk");
    const struct {
        int Target;
        QString Refusal;
    } cases[] = {
        {TArchiver::eTarget_Project, ""},
        {TArchiver::eTarget_ProjectTree,
         "Cannot package. " + Root + "/W/Top/Top.PrjFpg contains sub-projects in a different drive."},
        {TArchiver::eTarget_Workspace,
         "Cannot package workspace. There are projects which is in a different drive to the workspace file."},
    };
    for (const auto& c : cases) {
        Archiver->Target = c.Target;
        EXPECT_EQ(Archiver->DriveRefusal(Space->Focused.Get()), c.Refusal) << c.Target;
    }
}

TEST_F(Packager, NothingIsPackagedWhenTheProjectCannotBeSaved) {
    // Without a client nothing answers the save: that is a failure, never a silent success.
    Project("P/P.PrjFpg", {"P/S.SchDoc"});
    testing_support::DialogAnswers answers(mrOk);
    EXPECT_FALSE(Archiver->SaveBeforePackaging(Space->Focused.Get()));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, "The project must be saved before packaging.");
    EXPECT_EQ(Archiver->SaveState, 0);
    Archiver->ZipFileName.clear();
    EXPECT_FALSE(Archiver->BuildPackage());
    EXPECT_EQ(answers.Asked.back().Msg, "Please enter a valid output file name.");
}
