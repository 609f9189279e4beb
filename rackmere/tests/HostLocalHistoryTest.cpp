// The host with the real workspace module: the local history, a project's backup list and
// the workspace's option storage as other modules and scripts reach them through the
// workspace's interfaces. Run in a child process, so that the runtime binds the module
// loaded by this process and no other.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/LocalHistoryInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace {

class HostLocalHistory : public vfstest::HostFilesTest {};

QString Unzip(const QStringList& Arguments) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), Arguments);
    EXPECT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0);
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

TEST_F(HostLocalHistory, DISABLED_ChildKeepsVersionsBackupsAndOptionsThroughTheWorkspace) {
    rackmere::FileExtensions_Create(ProgramFolder);
    {
        TEvents events;
        TRealWorkspaceClient client(events, ProgramFolder);
        client.KnownModules = {QStringLiteral("Atlasdesk")};
        ASSERT_TRUE(client.StartServer(QStringLiteral("Atlasdesk")));

        const QString folder = testing_support::MakeTempDir();
        const QString main = testing_support::WriteFile(folder + "/Main.pas", "procedure RunAll; begin end;");
        const QString projectPath = testing_support::WriteFile(
            folder + "/Tools.PrjScr", "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Main.pas\r\n");
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        ASSERT_TRUE(workspace->DM_OpenProject(projectPath, false));

        // Versions of a project's document lie in the project's History folder.
        const InterfacePtr<ILocalHistoryManager> history = workspace->DM_LocalHistoryManager();
        ASSERT_TRUE(history) << "the workspace hands out its local history";
        EXPECT_EQ(history->GetHistoryFolderForFile(main), folder + "/History/");
        EXPECT_EQ(history->CreateVersion(main, ""), 1);
        testing_support::WriteFile(main, "procedure RunAll; begin ShowMessage('2'); end;");
        EXPECT_EQ(history->CreateVersion(main, "Second"), 2);
        const QString first = folder + "/History/Main.~(1).pas.Zip";
        EXPECT_TRUE(Unzip({"-l", first}).contains("Main.~(1).pas"));
        EXPECT_EQ(Unzip({"-p", first, "Main.~(1).pas"}), "procedure RunAll; begin end;");
        EXPECT_TRUE(history->RevertToVersion(main, 1));
        EXPECT_EQ(testing_support::ReadFile(main), "procedure RunAll; begin end;");
        const InterfacePtr<IDocumentBackups> versions = history->GetDocumentHistory(main);
        ASSERT_TRUE(versions);
        ASSERT_EQ(versions->GetBackupCount(), 3);
        EXPECT_EQ(versions->GetBackup(2), folder + "/History/Main.~(3).#(Reverted to 1).pas.Zip");

        // The project's backups: the entries of its Backup folder.
        const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(projectPath);
        ASSERT_TRUE(project);
        EXPECT_EQ(project->DM_DocumentBackups()->GetBackupCount(), 0);
        testing_support::WriteFile(folder + "/Backup/Main.~(1).pas", "old");
        const InterfacePtr<IDocumentBackups> backups = project->DM_DocumentBackups();
        ASSERT_EQ(backups->GetBackupCount(), 1);
        EXPECT_EQ(backups->GetBackup(0), folder + "/Backup/Main.~(1).pas");

        // Other modules' values in the workspace's own storage.
        const InterfacePtr<IOptionsStorage> options = workspace->DM_OptionsStorage();
        ASSERT_TRUE(options) << "the workspace answers its option storage";
        options->AddExternalParameter("Tool", "Mode", "Fast");
        EXPECT_EQ(options->GetExternalParameterValue("TOOL", "mode", ""), "Fast");
        EXPECT_EQ(options->GetSectionText("Tool"), "Mode=Fast\r\n");
    }
    rackmere::FileExtensions_Free();
}

TEST(HostLocalHistoryRun, VersionsBackupsAndOptionsReachTheirFilesThroughTheRuntime) {
    host_driver::RunChildScenario(
        QStringLiteral("HostLocalHistory.DISABLED_ChildKeepsVersionsBackupsAndOptionsThroughTheWorkspace"),
        QString());
}
