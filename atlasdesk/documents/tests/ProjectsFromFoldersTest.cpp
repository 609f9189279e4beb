// Projects from folders on temporary trees: what a folder's documents make, backups and
// files without extension, the workspace file written in the searched folder; the
// extraction folder of an integrated library beside an open project, a silent extraction
// that never deletes, and the two dialogs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>

#include "atlasdesk/documents/Form_ExtractedLibraryExist.h"
#include "atlasdesk/documents/ProjectsFromFolders.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceDocument.h"
#include "platform/Modules.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/WorkspaceTypes.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/QuietClient.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;
using testing_support::WriteFile;

namespace {

// Kinds by extension, as the host's file kinds give them.
class TKindsClient : public testing_support::TQuietClient {
public:
    // The suffix is what follows the last dot, in upper case: "Board.SchDoc" gives "SCHDOC" and so
    // "SCH". A file without extension, or with one not in the table, gives an empty kind. A backup
    // of a schematic still gets "SCH" here, so leaving it out is up to the scan.
    QString GetDocumentKindFromDocumentPath(const QString& Path) override {
        static const std::map<QString, QString> kinds{
            {"SCHDOC", "SCH"},        {"PCBDOC", "PCB"},
            {"SCHLIB", "SCHLIB"},     {"PCBLIB", "PCBLIB"},
            {"NET", "MARISKNETLIST"}, {"TXT", "TEXT"},
            {"PRJPCB", "PCBPROJECT"}, {"LIBPKG", "INTEGRATEDLIBRARY"}};
        const auto found = kinds.find(QFileInfo(Path).suffix().toUpper());
        return found == kinds.end() ? QString() : found->second;
    }
    // Without a dot, and "LibPkg" for whatever is not a PCB project. The project maker below
    // appends the same two extensions by itself, so a change here has to be made there too.
    QString GetDefaultExtensionForDocumentKind(const QString& Kind) override {
        return Kind == "PCBPROJECT" ? "PrjPcb" : "LibPkg";
    }
};

// Gives each test a client, a workspace and a project maker of its own. The maker stands in for
// the creation of projects by the host: it records the file names and keeps the project documents
// alive until the test ends.
class ProjectsFromFolders : public ::testing::Test {
protected:
    ProjectsFromFolders() {
        SetClient(FClient.Get());
        FWorkspaceDocument = TServerDocument::Make<TWorkspaceDocument>(
            InterfacePtr<IServerModule>(), QString::fromLatin1(TWorkspaceDocument::cDefaultName),
            "ProjectGroup");
        // The path comes without extension: a board project for ".../Board/Board" becomes
        // ".../Board/Board.PrjPcb". The project is then looked up by that path in the current
        // workspace, so the workspace document has to be made first. The pointer returned is not
        // owned by the caller; the document kept in FProjects stands behind it.
        FPreviousMaker = SetProjectMaker([this](int32_t Kind, const QString& Path) -> TProject* {
            const QString file = Path + (Kind == eIdProjectLibrary ? ".LibPkg" : ".PrjPcb");
            Made << QFileInfo(file).fileName();
            FProjects.push_back(TServerDocument::Make<TProjectDocument>(
                InterfacePtr<IServerModule>(), file,
                Kind == eIdProjectLibrary ? "INTEGRATEDLIBRARY" : "PCBPROJECT", Kind, false));
            return GetCurrentWorkspace()->FindProjectByPath(file);
        });
    }
    // Undoes the constructor in reverse. The maker goes first, since it captures this fixture; the
    // projects are let go before the workspace document, and both while the client is still set.
    ~ProjectsFromFolders() override {
        SetProjectMaker(FPreviousMaker);
        FProjects.clear();
        FWorkspaceDocument = nullptr;
        SetClient(nullptr);
    }
    // Reduces paths to file names in the order given, so the expectations can check the order of
    // documents without the temporary folder.
    QStringList Names(const QStringList& Paths) {
        QStringList names;
        for (const QString& path : Paths)
            names << QFileInfo(path).fileName();
        return names;
    }

    // The folder's own name matters: the workspace file is expected to be named after it, as
    // "Designs.DsnWrk".
    const QString Root = testing_support::MakeTempDir("Designs");
    // File names in the order the projects were made; empty means that a search made none.
    QStringList Made;

private:
    InterfacePtr<TKindsClient> FClient{new TKindsClient};
    InterfacePtr<IServerDocument> FWorkspaceDocument;
    std::vector<InterfacePtr<IServerDocument>> FProjects;
    TProjectMaker FPreviousMaker;
};

} // namespace

TEST_F(ProjectsFromFolders, EachFolderGivesTheProjectOfWhatItHolds) {
    WriteFile(Root + "/Board/Board.SchDoc", "s");
    WriteFile(Root + "/Board/Board.PcbDoc", "p");
    WriteFile(Root + "/Board/Lib.SchLib", "l");
    // The same kind as the real schematic, so its name alone sets it apart.
    WriteFile(Root + "/Board/Backup of Board.SchDoc", "old");
    WriteFile(Root + "/Libs/Parts.SchLib", "l");
    WriteFile(Root + "/Libs/Parts.PcbLib", "f");
    WriteFile(Root + "/Notes/readme.txt", "t");
    // A dot in the folder's name, to be replaced in the project's name.
    WriteFile(Root + "/Odd.Name/x.PcbLib", "f");

    const TProjectScan flat = ScanForProjects(Root + "/Board/", false);
    ASSERT_EQ(flat.Projects.size(), 1u);
    EXPECT_EQ(flat.Projects[0].ProjectKind, eIdProjectBoardLevel);
    // The folder's name serves again as the project's name, and no extension is added yet; the
    // project maker does that.
    EXPECT_EQ(flat.Projects[0].ProjectPath, Root + "/Board/Board");
    EXPECT_EQ(Names(flat.Projects[0].Documents), QStringList({"Board.SchDoc", "Board.PcbDoc", "Lib.SchLib"}))
        << "schematics, then PCBs, then libraries; the backup is left out";

    const TProjectScan deep = ScanForProjects(Root, true);
    ASSERT_EQ(deep.Projects.size(), 3u) << "no project for a folder of other documents";
    // Schematic libraries with PCB libraries make a library project, while the schematic library
    // in Board, beside a schematic and a PCB, leaves that one a board project.
    EXPECT_EQ(deep.Projects[1].ProjectKind, eIdProjectLibrary);
    EXPECT_EQ(Names(deep.Projects[1].Documents), QStringList({"Parts.SchLib", "Parts.PcbLib"}));
    EXPECT_EQ(deep.Projects[2].ProjectKind, eIdProjectBoardLevel) << "PCB libraries alone";
    EXPECT_EQ(QFileInfo(deep.Projects[2].ProjectPath).fileName(), "Odd_Name");
    EXPECT_EQ(SearchWorkspaceFileName(Root + "/"), Root + "/Designs.DsnWrk");
}

TEST_F(ProjectsFromFolders, TheSearchMakesTheProjectsAndKeepsThemInTheFolder) {
    WriteFile(Root + "/Board/Board.SchDoc", "s");
    WriteFile(Root + "/Board/Board.PcbDoc", "p");
    WriteFile(Root + "/Libs/Parts.SchLib", "l");
    QStringList asked, starts;
    QString chosen; // the folder browser's answer; empty: the folder it starts in
    int32_t subfolders = mrCancel;
    // One hook answers both dialogs and tells them apart by count: the first since the list was
    // cleared is the folder browser, known by its caption, and later ones by their message. That
    // is why the list is cleared before each run. The browser's Msg carries the start folder in
    // and the chosen folder out.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        asked << (asked.isEmpty() ? Request.Caption : Request.Msg);
        if (asked.size() == 1) {
            starts << Request.Msg;
            if (!chosen.isEmpty()) Request.Msg = chosen;
        }
        return int32_t(asked.size() == 1 ? mrOk : subfolders);
    });
    // The result is true although the second question is cancelled; what tells a cancelled search
    // from a finished one is the list of projects made.
    EXPECT_TRUE(RunProjectSearch(Root));
    EXPECT_EQ(asked, QStringList({"Choose path to search for projects",
                                  "Include Sub-Folders In Search for Projects?"}));
    EXPECT_TRUE(Made.isEmpty()) << "Cancel searches nothing";
    asked.clear();
    subfolders = mrNo;
    EXPECT_TRUE(RunProjectSearch(Root));
    EXPECT_TRUE(Made.isEmpty()) << "the root itself holds no documents";
    asked.clear();
    subfolders = mrYes;
    EXPECT_TRUE(RunProjectSearch(Root));
    EXPECT_EQ(Made, QStringList({"Board.PrjPcb", "Libs.LibPkg"}));
    asked.clear();
    chosen = Root + "/NotThere";
    EXPECT_FALSE(RunProjectSearch(Root + "/NotThere")) << "a folder that is not there";
    // A start folder that is not there gives way to the folder searched last.
    EXPECT_EQ(starts.last(), Root + "/");
    // The hook refers to this test's local variables, so it has to be replaced before they go out
    // of scope.
    SetDialogHook(previous);
}

TEST_F(ProjectsFromFolders, SearchWritesTheWorkspaceFileAndReportsFilesWithoutExtension) {
    WriteFile(Root + "/Board/Board.SchDoc", "s");
    WriteFile(Root + "/Board/Board.PcbDoc", "p");
    WriteFile(Root + "/Libs/Parts.SchLib", "l");
    testing_support::DialogAnswers answers(mrOk);
    const std::vector<TProject*> made = SearchForProjects(Root, true);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Made, QStringList({"Board.PrjPcb", "Libs.LibPkg"}));
    EXPECT_EQ(made[0]->GetFullPath(), Root + "/Board/Board.PrjPcb");
    // Of the two projects made, the first one gets the focus.
    EXPECT_EQ(GetCurrentWorkspace()->GetFocusedProject(), made[0]);
    EXPECT_TRUE(QFileInfo::exists(Root + "/Designs.DsnWrk")) << "the workspace file in the searched folder";
    // The fixture made the workspace document under its default name, so the search has also given
    // the open document its new file.
    EXPECT_EQ(CurrentWorkspaceDocument()->GetFileName(), Root + "/Designs.DsnWrk");
    EXPECT_TRUE(answers.Asked.empty());

    const QString loose = testing_support::MakeTempDir("Loose");
    WriteFile(loose + "/README", "x");
    WriteFile(loose + "/Makefile", "x");
    // Neither name has a suffix, so both get an empty kind and no project results. The message
    // about them takes the place of "No Projects Found", which the empty folder below gets.
    EXPECT_TRUE(SearchForProjects(loose, false).empty());
    ASSERT_EQ(answers.Asked.size(), 1u) << "only the message about the files without extension";
    EXPECT_EQ(answers.Asked[0].Msg, "Found 2 Files with no file extension.\r\rVarnox Designer cannot "
                                    "recognize files without extensions.");
    EXPECT_TRUE(SearchForProjects(testing_support::MakeTempDir("Empty"), false).empty());
    // The record of boxes runs on through the test, so this second entry belongs to the empty
    // folder.
    ASSERT_EQ(answers.Asked.size(), 2u);
    EXPECT_EQ(answers.Asked[1].Msg, "No Projects Found");
}

TEST_F(ProjectsFromFolders, ExtractionBesideAnOpenProjectGoesIntoLib1AndSilentNeverDeletes) {
    // Unloaded when the test ends, however it ends: a library module left loaded would answer
    // the device sheets and model types of every later test.
    testing_support::TLoadedShelvane shelvane;
    ASSERT_TRUE(shelvane.Loaded());
    shelvane.ExtractedLibraries();
    const QString library = WriteFile(Root + "/Lib.IntLib", "compiled");
    // The folder is named after the library and lies beside it; nothing has taken that name yet.
    EXPECT_EQ(ExtractionFolder(library, false), Root + "/Lib");
    // The maker turns this into "Lib/Lib.LibPkg". An open project is enough to take the folder, as
    // no file is written into it here.
    ASSERT_TRUE(CreateProjectForFolder(eIdProjectLibrary, Root + "/Lib/Lib")) << "a project lives in Lib";
    EXPECT_EQ(ExtractionFolder(library, false), Root + "/Lib1");

    TProject* project = ExtractIntLibrary(library, false);
    ASSERT_TRUE(project);
    // The number goes to the folder alone; the project keeps the library's name.
    EXPECT_EQ(project->GetFullPath(), Root + "/Lib1/Lib.LibPkg");
    EXPECT_EQ(shelvane.ExtractedLibraries(), library + " -> " + Root + "/Lib1");
    QStringList sources;
    for (const TSourceDocument* document : project->LogicalDocuments())
        sources << QFileInfo(document->FullPath()).fileName();
    // Sorted so that the check does not depend on the order in which the project lists its
    // documents.
    sources.sort();
    EXPECT_EQ(sources, QStringList({"Lib.PcbLib", "Lib.SchLib"}));

    // Installing instead hands the library to the library module.
    const TModalFormHook previous = SetModalFormHook([](TFormWithHelp&) { return int32_t(mrNo); });
    OpenIntLibrary(library);
    SetModalFormHook(previous);
    const InterfacePtr<IShelvaneManager> manager = ShelvaneManager();
    ASSERT_TRUE(manager);
    // The library just installed is looked for at the end of the manager's list.
    EXPECT_EQ(manager->InstalledLibraryPath(manager->InstalledLibraryCount() - 1), library);

    // Lib1 now holds data: without prompting nothing of it goes.
    const QString kept = WriteFile(Root + "/Lib1/Mine.SchLib", "mine");
    // Lib belongs to the open project and Lib1 to the first extraction, so the next free name is
    // Lib2.
    TProject* silent = ExtractIntLibrary(library, true);
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->GetFullPath(), Root + "/Lib2/Lib.LibPkg");
    EXPECT_TRUE(QFileInfo::exists(kept)) << "a silent extraction deletes nothing";
}

// The hooks act in place of a user: they work the form's own buttons and return the modal result,
// so no dialog waits for input.
TEST(ExtractionDialogs, OpenIsOnlyOfferedForAProjectAndCancelAnswersNothing) {
    TExtractedLibraryExistDialog dialog;
    dialog.SetHasProject(false);
    // Longer than the form's usual width, so that the hook can check that the dialog has grown to
    // show the whole message.
    dialog.SetFolder(
        "/a/very/long/folder/path/that/is/wider/than/the/dialog/was/designed/for/Extracted/Lib1");
    std::vector<bool> openEnabled;
    const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& Form) {
        // The cast holds because this dialog is the one form executed while the hook is set.
        auto& shown = static_cast<TExtractedLibraryExistDialog&>(Form);
        openEnabled.push_back(shown.RadioOpen->isEnabled());
        EXPECT_GE(shown.width(),
                  shown.LabelMessage->fontMetrics().horizontalAdvance(shown.LabelMessage->text()) + 32);
        shown.ButtonOK->click();
        return int32_t(mrOk);
    });
    EXPECT_EQ(dialog.Execute(), 0) << "OK with nothing else offered removes the data";
    dialog.SetHasProject(true);
    // The hook returned here is the one set above and is dropped on purpose; previous must keep
    // the hook from before the test for the last line to restore.
    SetModalFormHook([&](TFormWithHelp& Form) {
        auto& shown = static_cast<TExtractedLibraryExistDialog&>(Form);
        openEnabled.push_back(shown.RadioOpen->isEnabled());
        shown.RadioOpen->setChecked(true);
        shown.ButtonOK->click();
        return int32_t(mrOk);
    });
    EXPECT_EQ(dialog.Execute(), 1);
    // One entry per run of the same dialog: disabled without a project, enabled once there is one.
    EXPECT_EQ(openEnabled, (std::vector<bool>{false, true}));

    SetModalFormHook([](TFormWithHelp& Form) {
        // Found by its object name, since the form behind this prompt is not known here by type.
        Form.findChild<QPushButton*>("ButtonCancel")->click();
        return int32_t(mrCancel);
    });
    // Both start true, so the two false values after Cancel must have been set by the call itself.
    bool extract = true, install = true;
    PromptExtractSources(extract, install);
    EXPECT_FALSE(extract);
    EXPECT_FALSE(install);
    // Yes extracts without installing, the counterpart of the No that installed the library in the
    // test before.
    SetModalFormHook([](TFormWithHelp&) { return int32_t(mrYes); });
    PromptExtractSources(extract, install);
    EXPECT_TRUE(extract);
    EXPECT_FALSE(install);
    SetModalFormHook(previous);
}
