// Documents through the real workspace module in child processes: files of an importer's
// kind go to the importer, new sheets get the first free number over every module's
// documents, the open and save-as dialogs as the user sees them, and in the running
// program a changed project saved from the workspace's menu with its backup and a version
// in its local history.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTimer>

#include "rackmere/client/NamedMenus.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/controls/containers/XPOutbar.h"
#include "rtl/idl/LocalHistoryInterfaces.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostTestSupport.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

using namespace hosttest;

namespace {

QByteArray Send(TTestClient& Client, const char* Process, const QString& Parameters) {
    QByteArray process(Process), buffer(2048, '\0');
    qstrncpy(buffer.data(), Parameters.toUtf8().constData(), size_t(buffer.size()));
    Client.ProcessLauncher()->SendMessage(process.data(), buffer.data(), int32_t(buffer.size()), nullptr);
    return QByteArray(buffer.constData());
}

// Answers "Result=True" to the process, after Record has seen its parameters.
void AnswerTrue(TTestClient& Client, const QString& Module, const QString& Process,
                std::function<bool(const TParameterList&)> Record) {
    Client.Module(Module)->CommandLauncher()->RegisterCommand(
        Process, [Record](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
            if (Record(Call.Parameters()))
                Call.SetState_Parameter(QStringLiteral("Result"), QStringLiteral("True"));
        });
}

// Runs Check on the file dialog once it shows, then cancels it; the watch holds until it goes.
std::unique_ptr<testing_support::TWhenWindowShows> WhenDialogShows(std::function<void(QFileDialog&)> Check,
                                                                   QStringList& Seen) {
    return std::make_unique<testing_support::TWhenWindowShows>(
        [](QWidget& Window) { return qobject_cast<QFileDialog*>(&Window) != nullptr; },
        [Check, &Seen](QWidget& Window) {
            auto& dialog = static_cast<QFileDialog&>(Window);
            Seen << dialog.windowTitle();
            Check(dialog);
            dialog.reject();
        });
}

// The saving run and the restart after it share a settings root and the copy of the demo
// workspace.
QString SaveSessionFolder() {
    const QString root = qEnvironmentVariable("HOSTDOCUMENTSSAVE_FOLDER");
    qputenv("RACKMERE_SETTINGS_ROOT", (root + "/settings").toLocal8Bit());
    return root;
}

} // namespace

TEST(HostDocumentsChild, DISABLED_ImportsNamesNewSheetsAndShowsTheDialogs) {
    rackmere::FileExtensions_Create(testing_support::BinDir());
    {
        TEvents events;
        TRealWorkspaceClient client(events, testing_support::BinDir());
        client.KnownModules = {"Atlasdesk", "ImporterManager", "SCH", "Other", "VersionControl"};
        for (const char* module : {"Atlasdesk", "ImporterManager", "SCH", "Other", "VersionControl"})
            ASSERT_TRUE(client.StartServer(module)) << module;
        const QString folder = testing_support::MakeTempDir();
        QStringList imported;
        AnswerTrue(client, "ImporterManager", "CanImport", [](const TParameterList& P) {
            QString file;
            P.GetState_ParameterAsString("FileName", file);
            return file.endsWith(".imp");
        });
        AnswerTrue(client, "ImporterManager", "Import", [&](const TParameterList& P) {
            QString file;
            P.GetState_ParameterAsString("FileName", file);
            imported << QFileInfo(file).fileName();
            return true;
        });

        // An importer's file is imported, not opened as a document.
        const QString design = testing_support::WriteFile(folder + "/Legacy.imp", "legacy");
        Send(client, "Atlasdesk:OpenObject", "FileName=" + design);
        EXPECT_EQ(imported, QStringList{"Legacy.imp"});
        EXPECT_FALSE(client.GetDocumentByPath(design));

        // Sheet1..3 open in two modules and two folders: the new sheet is Sheet4, made
        // blank as the sheet template is no document.
        client.GetServerModuleByName("SCH")->CreateDocument("SCH", folder + "/Sheet1.SchDoc");
        client.GetServerModuleByName("SCH")->CreateDocument("SCH", folder + "/Sheet2.SchDoc");
        QDir().mkpath(folder + "/other");
        client.GetServerModuleByName("Other")->CreateDocument("SCH", folder + "/other/sheet3.schdoc");
        const QString sheetTemplate = testing_support::WriteFile(folder + "/A4.SchDot", "template");
        QDir().mkpath(folder + "/tmpl");
        const QString sheet = testing_support::WriteFile(folder + "/tmpl/Top.SchDoc", "sheet");
        const QString projectTemplate = testing_support::WriteFile(
            folder + "/tmpl/Starter.PrjFpg",
            "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n");
        const QByteArray templateText = testing_support::ReadFile(projectTemplate);
        {
            // The preferences as the host keeps them, read again by the module.
            const InterfacePtr<IOptionsWriter> writer =
                client.GetOptionsManager()->GetOptionsWriter("Atlasdesk");
            writer->WriteString("Workspace Preferences", "Template Files",
                                "SCH=" + sheetTemplate + ",FPGAPROJECT=" + projectTemplate);
            InterfacePtr<IServerOptions> options;
            ASSERT_TRUE(Supports(client.GetServerModuleByName("Atlasdesk"), options));
            options->ReloadOptions();
        }
        const InterfacePtr<IWorkspace> workspace = client.WorkspaceExport();
        ASSERT_TRUE(workspace);
        EXPECT_EQ(workspace->DM_CreateNewDocument("SCH"), "Sheet4.SchDoc");
        EXPECT_TRUE(events.Lines.contains("load Sheet4.SchDoc")) << events.Lines.join('\n').toStdString();
        EXPECT_EQ(workspace->DM_CreateNewDocument("NOSUCHKIND"), "");

        // A project from its template: the project and its documents have no folder, so
        // that their first save asks where they go, and the template stays as it was.
        EXPECT_EQ(workspace->DM_CreateNewDocument("FPGAPROJECT"), "FPGA_Project1.PrjFpg");
        const InterfacePtr<IServerDocument> top = client.GetDocumentByPath("Top.SchDoc");
        ASSERT_TRUE(top) << "the template's document is detached from its file";
        EXPECT_NE(top->GetModified(), 0);
        EXPECT_FALSE(client.GetDocumentByPath(sheet));
        EXPECT_EQ(testing_support::ReadFile(projectTemplate), templateText);

        // The open dialog with version control offered.
        AnswerTrue(client, "VersionControl", "GetVcsEnabled", [](const TParameterList&) { return true; });
        QStringList seen;
        bool panel = false;
        QString firstType;
        auto openAnswer = WhenDialogShows(
            [&](QFileDialog& Dialog) {
                panel = Dialog.findChild<QWidget*>("ExtensionFramePanel") != nullptr;
                if (auto* types = Dialog.findChild<QComboBox*>("fileTypeCombo"))
                    firstType = types->itemText(0);
                Dialog.resize(900, 520);
                SaveScreenshot(Dialog, "dialog-open-document");
            },
            seen);
        QString path = folder + '/';
        InterfacePtr<IStrings> chosen;
        EXPECT_EQ(
            workspace->DM_RunOpenDocumentDialog("Choose Document to Open", -1, path, eFilter_All, 1, chosen),
            0);
        EXPECT_EQ(seen, QStringList{"Choose Document to Open"});
        EXPECT_TRUE(panel) << "the version control panel shows";
        EXPECT_EQ(firstType, "All Files (*)") << "the filter sets of System/FileFilters.Txt";
        openAnswer.reset();

        // Save As of a sheet: another format gives the typed name its extension.
        seen.clear();
        QString typed;
        auto saveAnswer = WhenDialogShows(
            [&](QFileDialog& Dialog) {
                auto* types = Dialog.findChild<QComboBox*>("fileTypeCombo");
                if (!types || types->count() < 3) return;
                types->setCurrentIndex(2);
                emit types->activated(2);
                if (auto* edit = Dialog.findChild<QLineEdit*>("fileNameEdit")) typed = edit->text();
                Dialog.resize(900, 520);
                SaveScreenshot(Dialog, "dialog-save-as");
            },
            seen);
        EXPECT_EQ(Send(client, "Atlasdesk:SaveObject",
                       "ObjectKind=DocumentList|Document1=" + folder + "/Sheet1.SchDoc|SaveMode=SaveAs"),
                  "ObjectKind=DocumentList|Document1=" + folder.toUtf8() +
                      "/Sheet1.SchDoc|SaveMode=SaveAs|Result=False")
            << "a cancelled dialog saves nothing";
        EXPECT_EQ(seen, QStringList{"Save [Sheet1.SchDoc] As..."});
        EXPECT_EQ(typed, "Sheet1.Sch");
    }
    rackmere::FileExtensions_Free();
}

TEST(HostDocumentsRun, ImportersNewSheetNamesAndTheDialogsInTheWorkspaceModule) {
    host_driver::RunChildScenario("HostDocumentsChild.DISABLED_ImportsNamesNewSheetsAndShowsTheDialogs",
                                  QString());
}

TEST(HostDocumentsSaveChild, DISABLED_SavesAChangedProjectFromTheWorkspaceMenuWithItsBackup) {
    const QString copy = host_driver::CopyOfDemoWorkspace(SaveSessionFolder() + "/demo");
    ASSERT_FALSE(copy.isEmpty());
    const QString board = copy + "/Board/Board.PrjPcb";
    const QByteArray before = testing_support::ReadFile(board);
    host_driver::TWorkspaceHost host({copy + "/Demo.DsnWrk"});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(board);
    ASSERT_TRUE(project);
    EXPECT_EQ(workspace->DM_FocusedProject()->DM_ProjectFileName(), "Board.PrjPcb");

    // A module adds a document to the project: the project is changed, then saved from the
    // workspace's menu.
    testing_support::WriteFile(copy + "/Board/Notes.Txt", "notes");
    project->DM_AddSourceDocument(copy + "/Board/Notes.Txt");
    bool shown = false;
    host.Caption("Atlasdesk:SaveObject", "ObjectKind=All", shown);
    EXPECT_TRUE(shown);
    // The workspace's menu as the host builds it from its file, its entries run as the
    // host runs them.
    std::vector<TNamedMenuEntry> menuEntries;
    QString error;
    ASSERT_TRUE(ReadNamedMenu("MNAtlasdeskMenu_Workspace", menuEntries, error,
                              testing_support::SystemDir() + "/Menus/"))
        << error.toStdString();
    TNamedMenuHost menuHost;
    menuHost.IsRegistered = [](const QString& Server) {
        return Server.compare("Atlasdesk", Qt::CaseInsensitive) == 0;
    };
    QByteArray answer;
    menuHost.Run = [&](const QString& Process, const QString& Parameters) {
        answer = host.Send(Process.toUtf8().constData(), Parameters);
    };
    const std::unique_ptr<QMenu> menu = BuildNamedMenu(menuEntries, menuHost);
    QStringList entries;
    for (QAction* action : menu->actions()) {
        entries << action->text();
        if (action->text() == "Save All") action->trigger();
    }
    EXPECT_EQ(answer, "ObjectKind=All|Result=True");
    EXPECT_TRUE(entries.contains("Save All")) << entries.join('|').toStdString();

    const QString saved = QString::fromUtf8(testing_support::ReadFile(board));
    EXPECT_TRUE(saved.contains("DocumentPath=Notes.Txt")) << saved.toStdString();
    EXPECT_EQ(testing_support::ReadFile(copy + "/Board/Backup/Board.~(1).PrjPcb"), before)
        << "the old project file is backup 1";
    // The local history kept the file as it was before the save.
    const InterfacePtr<IDocumentBackups> versions =
        workspace->DM_LocalHistoryManager()->GetDocumentHistory(board);
    ASSERT_TRUE(versions);
    ASSERT_GE(versions->GetBackupCount(), 1);
    EXPECT_TRUE(versions->GetBackup(0).contains("/History/")) << versions->GetBackup(0).toStdString();
    EXPECT_TRUE(QFileInfo::exists(versions->GetBackup(0)));
    const QStringList left = QDir(copy + "/Board").entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(left.join(' ').contains(".saving")) << left.join(' ').toStdString();
}

// Started again after the save, the program's Files panel offers the saved project first
// among the recent projects.
TEST(HostDocumentsSaveChild, DISABLED_TheFilesPanelListsTheSavedProjectFirstAfterARestart) {
    const QString copy = SaveSessionFolder() + "/demo";
    host_driver::TWorkspaceHost host({});
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    main->show();
    ASSERT_TRUE(main->PopupMenuPopup());
    QAction* files = gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Files"));
    ASSERT_TRUE(files) << gui_fakes::MenuTexts(main->PopupMenu);
    files->trigger();
    rackmere::TServerViewPanelForm* window = host_panels::ViewWindow(QStringLiteral("Files"));
    ASSERT_TRUE(window && window->isVisible());
    auto* outbar = dynamic_cast<TXPOutbar*>(window->findChild<QWidget*>(QStringLiteral("Outbar")));
    ASSERT_TRUE(outbar);
    TXPOutbarGroup* projects = outbar->Groups(1);
    ASSERT_EQ(projects->Caption(), "Open a project");
    QStringList captions;
    for (int i = 0; i < projects->ItemCount(); ++i)
        captions << projects->Items(i)->Caption();
    EXPECT_EQ(captions.value(0), "Board.PrjPcb") << captions.join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(copy + "/Board/Backup/Board.~(1).PrjPcb"));
}

TEST(HostDocumentsSaveRun, AChangedProjectIsSavedInPlaceWithABackupAndOfferedFirstAfterARestart) {
    qputenv("HOSTDOCUMENTSSAVE_FOLDER", testing_support::MakeTempDir("save-session").toLocal8Bit());
    host_driver::RunChildScenario(
        "HostDocumentsSaveChild.DISABLED_SavesAChangedProjectFromTheWorkspaceMenuWithItsBackup", QString());
    host_driver::RunChildScenario(
        "HostDocumentsSaveChild.DISABLED_TheFilesPanelListsTheSavedProjectFirstAfterARestart", QString());
    qunsetenv("HOSTDOCUMENTSSAVE_FOLDER");
}
