// Design databases of the folder kind written by the tests with their index files: the
// scan, the folders' classification "Per Folder" and "Per DDB", the projects built from
// the mappings, and the import: files extracted with converted names, "_1" for colliding
// names and for a second import into the same folder, storage headers cut, paths outside
// the design database refused, the projects made through the workspace's processes and
// the workspace saved.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "atlasdesk/importers/Frame_JunctionConvertingSettings.h"
#include "atlasdesk/importers/ImportDDBForm.h"
#include "atlasdesk/importers/Manage_ImportDDB.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/SchServerInterfacesStubs.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DialogAnswers.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FakeWorkspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

// Texts print as texts in test failures.
inline void PrintTo(const QString& Text, std::ostream* Stream) {
    *Stream << '"' << Text.toStdString() << '"';
}

namespace {

// A project made by the import: its search paths recorded; its path the name its document
// was given.
class TDDBProject : public testing_support::TFakeProject {
public:
    using TFakeProject::TFakeProject;
    void DM_AddSearchPath(const QString& Path, bool SubFolders) override {
        SearchPaths << Path + (SubFolders ? QStringLiteral(" with sub-folders") : QString());
    }
    QString DM_ProjectFullPath() override {
        return Renamed.isEmpty() ? TFakeProject::DM_ProjectFullPath() : Renamed;
    }
    QStringList SearchPaths;
    QString Renamed;
};

// The server document of a made project: a new file name renames the project.
class TDDBProjectDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    explicit TDDBProjectDocument(TDDBProject& AProject)
        : Project(AProject) {}
    QString GetFileName() override { return Project.DM_ProjectFullPath(); }
    QString SetFileName(const QString& Name) override { return std::exchange(Project.Renamed, Name); }
    TDDBProject& Project;
};

// The workspace document the import saves under its new name.
class TDDBWorkspaceDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    QString GetFileName() override { return Path; }
    LongBool DoSafeChangeFileNameAndSave(const QString& Name, const QString& Kind) override {
        SavedAs << Name + u' ' + Kind;
        return -1;
    }
    QString Path = QStringLiteral("/ws/Current.DsnWrk");
    QStringList SavedAs;
};

class TDDBWorkspace : public testing_support::TFakeWorkspace {
public:
    QString DM_WorkspaceFullPath() override { return QStringLiteral("/ws/Current.DsnWrk"); }
};

// A new project of each "NewAnything" becomes the focused one, with a server document of
// its own; the workspace document is found by its path. A project save writes the focused
// project's file with its documents and answers "Result=True", as the workspace's process
// does; a failing save leaves the buffer as it was, as the client does when a process fails.
class TDDBClient : public fake_editors::TFakeEditorClient {
public:
    void SendMessage(char* Process, char* Parameters, int32_t Size,
                     const InterfacePtr<IServerDocumentView>& V) override {
        TFakeEditorClient::SendMessage(Process, Parameters, Size, V);
        const QByteArray parameters(Parameters);
        if (parameters.startsWith("ObjectKind=NewAnything")) {
            auto* project = new TDDBProject(
                QStringLiteral("%1/ws/Project%2.PrjPcb").arg(Folder).arg(Workspace->Projects.size() + 1));
            Workspace->Projects.push_back(InterfacePtr<IProject>(project));
            Workspace->Focused = Workspace->Projects.back();
            if (GivesProjectDocuments)
                ProjectDocuments.push_back(InterfacePtr<IServerDocument>(new TDDBProjectDocument(*project)));
        }
        if (QByteArray(Process) == "Atlasdesk:SaveObject" && parameters.startsWith("ObjectKind=Project") &&
            SavesProjects) {
            QByteArray file = "[Design]\r\n";
            auto& project = static_cast<TDDBProject&>(*Workspace->Focused);
            for (const QString& path : project.DocumentPaths())
                file += "[Document]\r\nDocumentPath=" + path.toUtf8() + "\r\n";
            testing_support::WriteFile(project.DM_ProjectFullPath(), file);
            qstrncpy(Parameters, (parameters + "|Result=True").constData(), size_t(Size));
        }
    }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& Path) override {
        if (Path == WorkspaceDocument->Path) return InterfacePtr<IServerDocument>(WorkspaceDocument.Get());
        for (const auto& document : ProjectDocuments)
            if (document->GetFileName() == Path) return document;
        return nullptr;
    }
    TDDBWorkspace* Workspace = nullptr;
    InterfacePtr<TDDBWorkspaceDocument> WorkspaceDocument{new TDDBWorkspaceDocument};
    std::vector<InterfacePtr<IServerDocument>> ProjectDocuments;
    QString Folder;
    bool SavesProjects = true, GivesProjectDocuments = true;
};

class ImportDDB : public ::testing::Test {
protected:
    void SetUp() override {
        FFolder = testing_support::MakeTempDir(QStringLiteral("ddb"));
        FClient->Workspace = static_cast<TDDBWorkspace*>(FWorkspace.Get());
        FClient->Folder = FFolder;
        FClient->DocumentKinds = {
            {"SCHDOC", "SCH"}, {"PCBDOC", "PCB"}, {"SCHLIB", "SCHLIB"}, {"TXT", "TEXT"}};
        FClient->DefaultExtensions = {{"SCH", "SchDoc"}, {"PCB", "PcbDoc"}, {"SCHLIB", "SchLib"}};
        SetClient(FClient.Get());
        rt_workspace_testing::SetWorkspaceOverride(FWorkspace);
        FHost.AddMessage = [this](const QString& Class, const QString& Text, int32_t Image) {
            Messages << QStringLiteral("%1 %2 (%3)").arg(Class, Text).arg(Image);
        };
        WriteDesign();
    }
    void TearDown() override {
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        SetClient(nullptr);
    }
    QString Write(const QString& Path, const QByteArray& Bytes) {
        return testing_support::WriteFile(FFolder + QStringLiteral("/src/") + Path, Bytes);
    }
    // Board: two schematics whose names collide once converted and a board, with a folder of
    // Word files below it (index by ".reg"); Libs: a library and an index entry pointing out of
    // the design database; Docs: no index; Notes.txt at the root.
    void WriteDesign() {
        Write("Design.DDB",
              "[Directory]\r\nBoard=Folder\r\nLibs=Folder\r\nDocs=Folder\r\nNotes.txt=Document\r\n"
              "..=Folder\r\n.=Folder\r\n[Notes.txt]\r\nTextField1=Document\r\nEditor Kind=TEXT\r\n");
        Write("Notes.txt", "notes");
        Write("Board/Design.DDB",
              "[Directory]\r\nMain.sch=Document\r\nMain_sch.SchDoc=Document\r\nBoard.pcb=Document\r\n"
              "Shared=Folder\r\n[Main.sch]\r\nEditor Kind=SCH\r\n[Main_sch.SchDoc]\r\nEditor Kind=SCH\r\n"
              "[Board.pcb]\r\nEditor Kind=PCB\r\n");
        Write("Board/Main.sch", "BDOC12345678sheet one");
        Write("Board/Main_sch.SchDoc", "sheet two");
        Write("Board/Board.pcb", "board");
        Write("Board/Shared/Design.reg",
              "[Directory]\r\nSpec.doc=Document\r\n[Spec.doc]\r\nEditor Kind=Word.Document\r\n");
        Write("Board/Shared/Spec.doc", "abcDatasheet text");
        Write("Libs/Design.DDB",
              QStringLiteral("[Directory]\r\nParts.lib=Document\r\nOutside.lib=Document\r\n"
                             "[Parts.lib]\r\nEditor Kind=SCHLIB\r\n[Outside.lib]\r\n"
                             "TextField1=External\r\nTextField2=%1\\Outside.lib\r\n")
                  .arg(FFolder)
                  .toUtf8());
        Write("Libs/Parts.lib", "parts");
        testing_support::WriteFile(FFolder + QStringLiteral("/Outside.lib"), "secret");
        Write("Docs/Readme.txt", "readme");
        FDDB = FFolder + QStringLiteral("/src/Design.DDB");
    }
    std::unique_ptr<TDDBDesignInfo> Scanned(uint8_t Mapping) {
        TDDBDesignOutputSettings settings;
        settings.ProjectMapping = Mapping;
        settings.OutputBaseFolder = FFolder + QStringLiteral("/out/Design/");
        std::unique_ptr<TDDBDesignInfo> design = CreateDDBDesignInfo(FDDB, settings);
        design->Scan();
        design->ClassifyFolders();
        return design;
    }
    static QStringList Folders(const TDDBFolderInfo& Folder) {
        QStringList rows{
            QStringLiteral("%1 %2 %3|%4")
                .arg(Folder.Name, DDBContainsText(Folder.Contains), DDBMappingText(Folder.Mapping))
                .arg(Folder.Files.size())};
        for (const auto& sub : Folder.SubFolders)
            rows << Folders(*sub);
        return rows;
    }
    static QStringList Names(const std::vector<TDDBFile>& Files) {
        QStringList names;
        for (const TDDBFile& f : Files)
            names << QFileInfo(f.Path).fileName() + u'=' + f.Kind;
        return names;
    }

    QString FFolder, FDDB;
    InterfacePtr<TDDBClient> FClient{new TDDBClient};
    InterfacePtr<testing_support::TFakeWorkspace> FWorkspace{new TDDBWorkspace};
    TDDBImportHost FHost;
    QStringList Messages;
};

} // namespace

TEST_F(ImportDDB, TheFolderKindIsReadThroughItsIndexFiles) {
    EXPECT_TRUE(IsFolderKindDDB(FDDB));
    const QString binary =
        testing_support::WriteFile(FFolder + QStringLiteral("/bin.DDB"), QByteArray("\x01\x02", 2));
    EXPECT_FALSE(IsFolderKindDDB(binary));
    EXPECT_TRUE(IsFolderKindDDB(testing_support::WriteFile(FFolder + QStringLiteral("/few.DDB"), "ab\x1a")));
    EXPECT_FALSE(IsFolderKindDDB(FFolder + QStringLiteral("/missing.DDB")));

    const std::unique_ptr<TDDBDesignInfo> design = Scanned(eDDBProjectMapping_PerFolder);
    ASSERT_TRUE(design->RootFolder);
    EXPECT_EQ(
        Folders(*design->RootFolder),
        QStringList({"/ Non-Marisk files Do not create project|1", "Board/ Design files Create PCB project|3",
                     "Board/Shared/ Non-Marisk files Add files to parent project|1",
                     "Libs/ Libraries Create Integrated Library package|2",
                     "Docs/ Non-Marisk files Do not create project|1"}))
        << "the index's \"..\" and \".\" are no folders below the root";
    EXPECT_EQ(Names(design->RootFolder->SubFolders[0]->Files),
              QStringList({"Main.sch=SCH", "Main_sch.SchDoc=SCH", "Board.pcb=PCB"}));
    EXPECT_EQ(Names(design->RootFolder->SubFolders[1]->Files),
              QStringList({"Parts.lib=SCHLIB", "Outside.lib="}));
    EXPECT_EQ(design->RootFolder->SubFolders[1]->Files[1].Path, FFolder + "/Outside.lib");
    EXPECT_EQ(Names(design->RootFolder->SubFolders[2]->Files), QStringList({"Readme.txt=TEXT"}))
        << "without an index the client names the kind";

    const std::unique_ptr<TDDBDesignInfo> perDDB = Scanned(eDDBProjectMapping_PerDDB);
    EXPECT_EQ(Folders(*perDDB->RootFolder),
              QStringList({"/ Non-Marisk files Create PCB project|1",
                           "Board/ Design files Add files to parent project|3",
                           "Board/Shared/ Non-Marisk files Add files to parent project|1",
                           "Libs/ Libraries Add files to parent project|2",
                           "Docs/ Non-Marisk files Add files to parent project|1"}));
}

// Projects from the mappings: a folder's files go to its project, Word files only as other
// files unless the folder takes all kinds, and "Add files to all projects in DDB" to every one.
TEST_F(ImportDDB, ProjectsFollowTheMappings) {
    const std::unique_ptr<TDDBDesignInfo> design = Scanned(eDDBProjectMapping_PerFolder);
    TDDBFolderInfo& docs = *design->RootFolder->SubFolders[2];
    docs.Mapping = eDDBMapping_AddToAll;
    design->BuildProjects();
    ASSERT_EQ(design->Projects.size(), 2u);
    TDDBProjectInfo& board = *design->Projects[0];
    TDDBProjectInfo& libs = *design->Projects[1];
    EXPECT_EQ(board.Name, "Board/");
    EXPECT_EQ(board.Kind, eDDBProject_Pcb);
    EXPECT_EQ(Names(board.Documents), QStringList({"Main.sch=SCH", "Main_sch.SchDoc=SCH", "Board.pcb=PCB"}));
    EXPECT_EQ(Names(board.OtherFiles), QStringList({"Spec.doc=Word.Document", "Readme.txt=TEXT"}));
    EXPECT_EQ(libs.Kind, eDDBProject_LibraryPackage);
    EXPECT_EQ(Names(libs.Documents), QStringList({"Parts.lib=SCHLIB"}));
    EXPECT_EQ(Names(libs.OtherFiles), QStringList({"Outside.lib=", "Readme.txt=TEXT"}));
    EXPECT_EQ(board.ProjectFilePath(), FFolder + "/out/Design/Board/Board.PrjPcb");
    EXPECT_EQ(libs.ProjectFilePath(), FFolder + "/out/Design/Libs/Libs.LibPkg");

    design->RootFolder->SubFolders[0]->SubFolders[0]->Settings.IncludeAllDocumentKinds = true;
    design->BuildProjects();
    EXPECT_EQ(Names(design->Projects[0]->Documents).last(), "Spec.doc=Word.Document") << "\"All\" documents";

    for (const auto& folder : {design->RootFolder.get(), design->RootFolder->SubFolders[0].get(),
                               design->RootFolder->SubFolders[1].get()})
        folder->Mapping = eDDBMapping_None;
    design->BuildProjects();
    EXPECT_TRUE(design->Projects.empty()) << "to all projects of none is to none";

    const std::unique_ptr<TDDBDesignInfo> perDDB = Scanned(eDDBProjectMapping_PerDDB);
    perDDB->BuildProjects();
    ASSERT_EQ(perDDB->Projects.size(), 1u);
    EXPECT_EQ(perDDB->Projects[0]->ProjectFilePath(), FFolder + "/out/Design/Design.PrjPcb");

    // Libraries alone, "Per DDB": one package named after the output folder, every folder's
    // files in it.
    FDDB = Write("Parts/Parts.DDB", "[Directory]\r\nSch=Folder\r\nNotes.txt=Document\r\n"
                                    "[Notes.txt]\r\nEditor Kind=TEXT\r\n");
    Write("Parts/Notes.txt", "notes");
    Write("Parts/Sch/Parts.DDB",
          "[Directory]\r\nParts.lib=Document\r\n[Parts.lib]\r\nEditor Kind=SCHLIB\r\n");
    Write("Parts/Sch/Parts.lib", "parts");
    const std::unique_ptr<TDDBDesignInfo> libraries = Scanned(eDDBProjectMapping_PerDDB);
    libraries->BuildProjects();
    ASSERT_EQ(libraries->Projects.size(), 1u);
    EXPECT_EQ(libraries->Projects[0]->Kind, eDDBProject_LibraryPackage);
    EXPECT_EQ(libraries->Projects[0]->ProjectFilePath(), FFolder + "/out/Design/Design.LibPkg");
    EXPECT_EQ(Names(libraries->Projects[0]->Documents), QStringList({"Parts.lib=SCHLIB"}));
    EXPECT_EQ(Names(libraries->Projects[0]->OtherFiles), QStringList({"Notes.txt=TEXT"}));
}

// Without projects the files are only extracted, each folder below the output folder;
// a second import goes to "_1"; a path from an index that leads out is refused.
TEST_F(ImportDDB, ADesignWithoutProjectsIsExtracted) {
    const std::unique_ptr<TDDBDesignInfo> design = Scanned(eDDBProjectMapping_PerFolder);
    for (TDDBFolderInfo* folder : {design->RootFolder.get(), design->RootFolder->SubFolders[0].get(),
                                   design->RootFolder->SubFolders[1].get()})
        folder->Mapping = eDDBMapping_None;
    design->BuildProjects();
    design->Import(FHost);
    const QString out = FFolder + QStringLiteral("/out/Design");
    EXPECT_EQ(testing_support::ReadFile(out + "/Board/Main_sch.SchDoc"), "sheet one")
        << "the storage header cut";
    EXPECT_EQ(testing_support::ReadFile(out + "/Board/Main_sch_1.SchDoc"), "sheet two");
    EXPECT_EQ(testing_support::ReadFile(out + "/Board/Board.PcbDoc"), "board");
    EXPECT_EQ(testing_support::ReadFile(out + "/Board/Shared/Spec.doc"), "Datasheet text");
    EXPECT_EQ(testing_support::ReadFile(out + "/Libs/Parts.SchLib"), "parts");
    EXPECT_EQ(testing_support::ReadFile(out + "/Notes.txt"), "notes");
    EXPECT_FALSE(QFileInfo::exists(out + "/Libs/Outside.lib"));
    EXPECT_TRUE(design->WorkspacePath.isEmpty());
    EXPECT_TRUE(FClient->Processes.isEmpty()) << "no project is made";
    EXPECT_EQ(
        Messages,
        QStringList({"[Warning] File Main_sch.SchDoc has been renamed to Main_sch_1.SchDoc to avoid name "
                     "collision in project (72)",
                     "[Error] File " + FFolder +
                         "/Outside.lib lies outside the design database and is not "
                         "extracted (73)",
                     "[Information] Contents of Design Database " + FDDB + " was extracted into " + out +
                         " folder (71)"}));

    Messages.clear();
    design->Import(FHost);
    EXPECT_EQ(design->ImportedInto, out + "_1/");
    EXPECT_TRUE(QFileInfo::exists(out + "_1/Board/Board.PcbDoc"));
    EXPECT_EQ(Messages.last(), "[Information] Contents of Design Database " + FDDB + " was extracted into " +
                                   out + "_1 folder (71)");
    EXPECT_EQ(NextFreeName(QStringLiteral("Design_9")), "Design_10");
    EXPECT_EQ(NextFreeName(QStringLiteral("Design_x")), "Design_x_1");
}

// Projects are made through the workspace's processes, their documents added, their files
// written, and the workspace saved under the design database's name.
TEST_F(ImportDDB, ProjectsAreMadeAndTheWorkspaceSaved) {
    const std::unique_ptr<TDDBDesignInfo> design = Scanned(eDDBProjectMapping_PerFolder);
    design->BuildProjects();
    design->Import(FHost);
    const QString out = FFolder + QStringLiteral("/out/Design/");
    EXPECT_EQ(FClient->Processes, QStringList({"Atlasdesk:OpenObject ObjectKind=NewAnything|Kind=PCBPROJECT",
                                               "Atlasdesk:SaveObject ObjectKind=Project|SaveMode=Standard",
                                               "Atlasdesk:OpenObject ObjectKind=NewAnything|Kind=SHELVANE",
                                               "Atlasdesk:SaveObject ObjectKind=Project|SaveMode=Standard"}));
    ASSERT_EQ(FWorkspace->Projects.size(), 2u);
    auto& board = static_cast<TDDBProject&>(*FWorkspace->Projects[0]);
    EXPECT_EQ(board.SearchPaths, QStringList({"*.* with sub-folders"}));
    EXPECT_EQ(board.DocumentPaths(),
              QStringList({out + "Board/Main_sch.SchDoc", out + "Board/Main_sch_1.SchDoc",
                           out + "Board/Board.PcbDoc"}));
    EXPECT_TRUE(QFileInfo::exists(out + "Board/Shared/Spec.doc")) << "other files extracted, not added";
    EXPECT_EQ(board.DM_ProjectFullPath(), out + "Board/Board.PrjPcb") << "the new project is renamed";
    EXPECT_TRUE(testing_support::ReadFile(out + "Board/Board.PrjPcb").contains("Board.PcbDoc"));
    EXPECT_TRUE(testing_support::ReadFile(out + "Libs/Libs.LibPkg").contains("Parts.SchLib"));
    EXPECT_FALSE(QFileInfo::exists(out + "Notes.txt")) << "a folder of no project is not extracted";
    EXPECT_EQ(design->WorkspacePath, out + "Design.DsnWrk");
    EXPECT_EQ(FClient->WorkspaceDocument->SavedAs, QStringList({out + "Design.DsnWrk Default"}));
    EXPECT_EQ(Messages.last(), "[Information] Design Database " + FDDB + " was imported into " +
                                   QDir::cleanPath(out) + " folder (71)");
}

// A project save that fails, or answers for a project that is not the one made, leaves the
// empty project file: each such project is an "[Error]", and the import is not reported done.
TEST_F(ImportDDB, AProjectThatIsNotSavedIsReported) {
    const std::unique_ptr<TDDBDesignInfo> design = Scanned(eDDBProjectMapping_PerFolder);
    design->BuildProjects();
    FClient->SavesProjects = false;
    design->Import(FHost);
    const QString out = FFolder + QStringLiteral("/out/Design/");
    EXPECT_EQ(testing_support::ReadFile(out + "Board/Board.PrjPcb"), "");
    EXPECT_EQ(design->NotSaved, QStringList({out + "Board/Board.PrjPcb", out + "Libs/Libs.LibPkg"}));
    EXPECT_TRUE(
        Messages.contains("[Error] The project " + out + "Board/Board.PrjPcb could not be saved (73)"))
        << Messages.join(u'\n').toStdString();
    EXPECT_EQ(Messages.last(), "[Error] Design Database " + FDDB + " was not imported whole into " +
                                   QDir::cleanPath(out) +
                                   " folder: 2 of its projects could not be saved (73)");

    // A save that answers true for another project: the made one has no document to rename.
    FClient->SavesProjects = true;
    Messages.clear();
    const std::unique_ptr<TDDBDesignInfo> again = Scanned(eDDBProjectMapping_PerFolder);
    again->BuildProjects();
    FClient->GivesProjectDocuments = false;
    again->Import(FHost);
    EXPECT_EQ(again->NotSaved, QStringList({FFolder + "/out/Design_1/Board/Board.PrjPcb",
                                            FFolder + "/out/Design_1/Libs/Libs.LibPkg"}));
    EXPECT_TRUE(QFileInfo::exists(FFolder + "/ws/Project3.PrjPcb")) << "saved under its first name";
    EXPECT_TRUE(Messages.last().startsWith("[Error] Design Database "));
}

// The settings go to the workspace's preferences and come back; an unknown mapping text
// leaves the mapping as it was.
TEST_F(ImportDDB, SettingsAreKeptInThePreferences) {
    TDDBDesignOutputSettings saved;
    saved.OutputBaseFolder = QStringLiteral("/out/");
    saved.TranslateSchematics = true;
    saved.ProjectMapping = eDDBProjectMapping_PerDDB;
    saved.IncludeAllDocumentKinds = true;
    saved.Save();
    TDDBDesignOutputSettings read;
    read.Load();
    EXPECT_EQ(read.OutputBaseFolder, "/out/");
    EXPECT_TRUE(read.TranslateSchematics && read.IncludeAllDocumentKinds);
    EXPECT_EQ(read.ProjectMapping, eDDBProjectMapping_PerDDB);
}

namespace {

QString OutputOf(const TImportDDBForm& Form, const QString& File) {
    for (const auto& design : Form.Designs())
        if (design->FileName == File) return design->Settings.OutputBaseFolder;
    return QStringLiteral("not found");
}

// The wizard through its pages to the analysis: the folders or files given, the output folder.
void ToAnalysis(TImportDDBForm& Form, const QString& Output) {
    Form.GoNext();
    ASSERT_EQ(Form.Page(), TImportDDBForm::eSheet1);
    EXPECT_TRUE(Form.Button_Back->isEnabled());
    Form.GoNext();
    ASSERT_EQ(Form.Page(), TImportDDBForm::eSheet2);
    EXPECT_FALSE(Form.Button_Next->isEnabled()) << "no output folder yet";
    Form.Edit_OutputFolder->setText(Output);
    Form.GoNext();
    ASSERT_EQ(Form.Page(), TImportDDBForm::eSheet25);
    Form.GoNext();
    ASSERT_EQ(Form.Page(), TImportDDBForm::eSheet3);
    Form.GoNext();
    ASSERT_EQ(Form.Page(), TImportDDBForm::eSheet4);
    Form.RunAnalysis();
}

} // namespace

// One folder: the design databases below it get output folders by their path below it;
// two folders: by their path below each folder's parent. Back from the designs shows the
// mapping options, and Next analyses again.
TEST_F(ImportDDB, TheWizardAnalysesFoldersAndFiles) {
    Write("more/Other.DDB", "[Directory]\r\nA.txt=Document\r\n");
    Write("more/A.txt", "a");
    const QString out = FFolder + QStringLiteral("/out");
    {
        TImportDDBForm form(true);
        EXPECT_FALSE(form.Button_Back->isEnabled());
        form.AddFolder(FFolder + QStringLiteral("/src/"));
        ToAnalysis(form, out);
        ASSERT_EQ(form.Page(), TImportDDBForm::eSheet5);
        EXPECT_EQ(OutputOf(form, FDDB), out + "/Design/");
        EXPECT_EQ(OutputOf(form, FFolder + "/src/more/Other.DDB"), out + "/more/Other/");
        form.GoBack();
        EXPECT_EQ(form.Page(), TImportDDBForm::eSheet3) << "back skips the analysis";
        form.GoNext();
        EXPECT_EQ(form.Page(), TImportDDBForm::eSheet4);
        form.RunAnalysis();
        EXPECT_EQ(form.Page(), TImportDDBForm::eSheet5);
        form.Button_ImportNone->click();
        EXPECT_FALSE(form.Button_Next->isEnabled()) << "no design to import";
        form.Button_ImportAll->click();
        EXPECT_TRUE(form.Button_Next->isEnabled());
    }
    TImportDDBForm two(false);
    EXPECT_EQ(two.Page(), TImportDDBForm::eSheet1);
    EXPECT_FALSE(two.Button_Back->isEnabled()) << "no way back to the start page";
    two.AddFolder(FFolder + QStringLiteral("/src/more/"));
    two.AddFile(FDDB);
    two.AddFile(FDDB);
    EXPECT_EQ(two.List_Files->count(), 1);
    two.GoNext();
    two.Edit_OutputFolder->setText(out);
    two.GoNext();
    two.GoNext();
    two.GoNext();
    two.RunAnalysis();
    ASSERT_EQ(two.Designs().size(), 2u);
    EXPECT_EQ(OutputOf(two, FFolder + "/src/more/Other.DDB"), out + "/more/Other/");
    EXPECT_EQ(OutputOf(two, FDDB), out + "/Design/") << "a file listed by itself: below its own folder";
}

// The miter field is checked only while schematics are converted; its number goes to the
// editor's settings only when above 0.
TEST_F(ImportDDB, TheMiterSizeIsCheckedWhenSchematicsAreConverted) {
    TImportDDBForm form(true);
    form.AddFile(FDDB);
    form.GoNext();
    form.GoNext();
    form.Edit_OutputFolder->setText(FFolder + QStringLiteral("/out"));
    form.GoNext();
    ASSERT_EQ(form.Page(), TImportDDBForm::eSheet25);
    form.Frame_Junctions->Edit_MiterSize->setText(QStringLiteral("wide"));
    EXPECT_TRUE(form.Button_Next->isEnabled()) << "the field is ignored without conversion";
    form.Check_ConvertSchematics->setChecked(true);
    EXPECT_FALSE(form.Button_Next->isEnabled());
    EXPECT_FALSE(form.Frame_Junctions->Edit_MiterSize->isEnabled()) << "only for converted crossings";
    form.Frame_Junctions->Radio_ConvertX->setChecked(true);
    EXPECT_TRUE(form.Frame_Junctions->Edit_MiterSize->isEnabled());
    form.Frame_Junctions->Edit_MiterSize->setText(QStringLiteral("-2.5"));
    EXPECT_TRUE(form.Button_Next->isEnabled()) << "a number, if not one to keep";

    // The editor's settings keep a positive miter only, in its units.
    class TJunctionSettings : public TInterfacedObject<ISch_JunctionConvertSettingsStub> {
    public:
        sch::TJunctionConversionKind GetJunctionConversion() override { return Conversion; }
        void SetJunctionConversion(sch::TJunctionConversionKind Value) override { Conversion = Value; }
        int32_t GetMiterSize() override { return Miter; }
        void SetMiterSize(int32_t Value) override { Miter = Value; }
        sch::TJunctionConversionKind Conversion = sch::TJunctionConversionKind(0);
        int32_t Miter = 200000;
    };
    const InterfacePtr<TJunctionSettings> settings(new TJunctionSettings);
    form.Frame_Junctions->LoadFromSettings(settings);
    EXPECT_EQ(form.Frame_Junctions->Edit_MiterSize->text(), "2");
    for (const char* text : {"-2.5", "0"}) {
        form.Frame_Junctions->Radio_ConvertX->setChecked(true);
        form.Frame_Junctions->Edit_MiterSize->setText(QLatin1String(text));
        form.Frame_Junctions->SaveToSettings(settings);
        EXPECT_EQ(settings->Miter, 200000) << text;
        EXPECT_EQ(int(settings->Conversion), 2);
    }
    form.Frame_Junctions->Edit_MiterSize->setText(QStringLiteral("3"));
    form.Frame_Junctions->SaveToSettings(settings);
    EXPECT_EQ(settings->Miter, 300000);
}

// The mapping page lists each design with its folders; a mapping changed there builds the
// projects; the import makes them and offers the workspace.
TEST_F(ImportDDB, TheWizardMapsAndImports) {
    TImportDDBForm form(true);
    form.AddFile(FDDB);
    ToAnalysis(form, FFolder + QStringLiteral("/out"));
    ASSERT_EQ(form.Page(), TImportDDBForm::eSheet5);
    form.GoNext();
    ASSERT_EQ(form.Page(), TImportDDBForm::eSheet6);
    QTreeWidgetItem* top = form.Grid_Mapping->topLevelItem(0);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->text(0), "Design.DDB");
    ASSERT_EQ(top->childCount(), 3);
    EXPECT_EQ(top->child(0)->text(0), "Board");
    EXPECT_EQ(top->child(0)->text(1), "Design files");
    auto* docs = qobject_cast<QComboBox*>(form.Grid_Mapping->itemWidget(top->child(2), 2));
    ASSERT_TRUE(docs);
    EXPECT_EQ(docs->currentText(), "Do not create project");
    docs->setCurrentText(QStringLiteral("Add files to all projects in DDB"));
    form.resize(760, 460);
    SaveScreenshot(form, QStringLiteral("ddb-import-mapping"));
    form.GoNext();
    ASSERT_EQ(form.Page(), TImportDDBForm::eSheet7);
    EXPECT_EQ(form.Designs()[0]->RootFolder->SubFolders[2]->Mapping, eDDBMapping_AddToAll);
    EXPECT_TRUE(form.Label_Summary->text().contains("1 PCB Projects"))
        << form.Label_Summary->text().toStdString();
    EXPECT_TRUE(form.Label_Summary->text().contains("1 Integrated Library Packages"));
    form.GoNext();
    ASSERT_EQ(form.Page(), TImportDDBForm::eSheet8);
    form.RunImport();
    ASSERT_EQ(form.Page(), TImportDDBForm::eSheet9);
    EXPECT_TRUE(
        FClient->Processes.contains("Client:CustomizeResources ObjectKind=Panel|Action=Show|Id=Messages"));
    EXPECT_TRUE(FClient->Processes.contains("Atlasdesk:CloseObject ObjectKind=All"));
    ASSERT_EQ(form.List_Workspaces->count(), 1);
    EXPECT_TRUE(form.Radio_OpenSelected->isChecked());
    form.GoNext();
    EXPECT_EQ(form.Page(), TImportDDBForm::eSheet10);
    EXPECT_EQ(form.WorkspaceToOpen(), FFolder + "/out/Design/Design.DsnWrk");
    EXPECT_TRUE(form.Button_Finish->isEnabled());
}

// What is open is closed first: No leaves the wizard unshown, Yes closes all, and what
// stays open stops the import with a warning.
TEST_F(ImportDDB, WhatIsOpenIsClosedBeforeTheWizard) {
    FWorkspace->AddProject(QStringLiteral("/ws/A.PrjPcb"));
    FWorkspace->AddProject(QStringLiteral("/ws/B.PrjPcb"));
    {
        testing_support::DialogAnswers no(mrNo);
        EXPECT_FALSE(RunDDBImportWizard({}, true));
        ASSERT_EQ(no.Asked.size(), 1u);
        EXPECT_EQ(no.Asked[0].Msg, "Current documents and projects must be closed before importing DDB(s).\r"
                                   "Do you want to close them now?");
    }
    EXPECT_TRUE(FClient->Processes.isEmpty());
    testing_support::DialogAnswers yes(mrYes);
    EXPECT_FALSE(RunDDBImportWizard({}, true));
    EXPECT_EQ(FClient->Processes, QStringList({"Atlasdesk:CloseObject ObjectKind=All"}));
    ASSERT_EQ(yes.Asked.size(), 2u);
    EXPECT_EQ(yes.Asked[1].Msg, "Could not close all documents. Import aborted.");
}

// A design database of the database kind has no reader here: its scan says so by name and
// it is not imported, where it used to import as an empty design.
TEST(DDBImport, ADatabaseKindWithoutItsProviderSaysSoAndIsNotImported) {
    const QString folder = testing_support::MakeTempDir();
    const QString file = testing_support::WriteFile(folder + QStringLiteral("/Old.Ddb"),
                                                    QByteArray("Standard Jet DB\0\x01\x02", 18));
    ASSERT_FALSE(IsFolderKindDDB(file));
    TDDBDesignOutputSettings settings;
    settings.OutputBaseFolder = folder + QStringLiteral("/out/");
    const std::unique_ptr<TDDBDesignInfo> design = CreateDDBDesignInfo(file, settings);
    design->Scan();
    EXPECT_TRUE(design->ScanProblem.contains(file)) << design->ScanProblem.toStdString();
    EXPECT_TRUE(design->ScanProblem.contains(QStringLiteral("\"DDBFS\"")))
        << design->ScanProblem.toStdString();
    EXPECT_FALSE(design->ImportFlag);
    TDDBImportHost host;
    QStringList messages;
    host.AddMessage = [&](const QString& Class, const QString& Text, int32_t) {
        messages << Class + u' ' + Text;
    };
    design->Import(host);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/out"))) << "nothing was written";
    EXPECT_EQ(messages, QStringList{QStringLiteral("[Error] ") + design->ScanProblem});
}
