// The host with the real workspace module: a script project keeps its start procedure and a
// board project its to-do list through the interfaces other modules reach, and both reach
// the project file; a saved board project keeps the output groups it cannot read and writes
// its update options anew. Run in a child process, so that the runtime binds the module
// loaded by this process and no other.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

#include <QFile>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace {

class HostProjectSettings : public vfstest::HostFilesTest {
protected:
    // The real workspace module, started through the runtime for the rest of the case.
    void StartWorkspaceModule() {
        rackmere::FileExtensions_Create(ProgramFolder);
        FExtensions = true;
        FClient = std::make_unique<TRealWorkspaceClient>(FEvents, ProgramFolder);
        FClient->KnownModules = {QStringLiteral("Atlasdesk")};
        // The workspace's library beside no output definitions, as an installation without
        // output generators has it.
        FClient->WorkspaceLibrary = ProgramFolder + QStringLiteral("/System/Atlasdesk.so");
        // A hard link: the module's folder is that of the name it was loaded by, resolved.
        const QString built = testing_support::SystemDir() + QStringLiteral("/Atlasdesk.so");
        if (::link(QFile::encodeName(built).constData(),
                   QFile::encodeName(FClient->WorkspaceLibrary).constData()))
            QFile::copy(built, FClient->WorkspaceLibrary);
        ASSERT_TRUE(FClient->StartServer(QStringLiteral("Atlasdesk")));
    }
    ~HostProjectSettings() override {
        FClient.reset();
        if (FExtensions) rackmere::FileExtensions_Free();
    }

private:
    TEvents FEvents;
    std::unique_ptr<TRealWorkspaceClient> FClient;
    bool FExtensions = false;
};

} // namespace

TEST_F(HostProjectSettings, DISABLED_ChildStoresOptionsAndToDoItemsInTheProjectFile) {
    ASSERT_NO_FATAL_FAILURE(StartWorkspaceModule());
    const QString folder = testing_support::MakeTempDir();
    testing_support::WriteFile(folder + "/Main.pas", "procedure RunAll; begin end;");
    const QString scriptPath = testing_support::WriteFile(
        folder + "/Tools.PrjScr", "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Main.pas\r\n");

    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(workspace->DM_OpenProject(scriptPath, false));
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(scriptPath);
    ASSERT_TRUE(project);
    const InterfacePtr<IOptionsStorage> storage = project->DM_OptionsStorage();
    ASSERT_TRUE(storage) << "a project answers its option storage";
    EXPECT_EQ(storage->GetFileName(), scriptPath);
    storage->AddExternalParameter("Quillrun", "StartProcName", "Main.pas>RunAll");
    EXPECT_EQ(storage->GetExternalParameterValue("QUILLRUN", "startprocname", ""), "Main.pas>RunAll");

    const InterfacePtr<IToDoManager> todo = project->DM_ToDoManager();
    ASSERT_TRUE(todo);
    EXPECT_TRUE(todo->AddItem("Name=Check the pin-out"));
    EXPECT_EQ(todo->GetCount(), 1);

    const InterfacePtr<IServerDocument> document = Client()->GetDocumentByPath(scriptPath);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->GetModified()) << "storing an option changes the project";
    EXPECT_TRUE(document->DoFileSave(document->GetKind()));
    const QString saved = QString::fromUtf8(testing_support::ReadFile(scriptPath));
    EXPECT_TRUE(saved.contains("[Generic_Quillrun]") && saved.contains("StartProcName=Main.pas>RunAll"))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("[ToDoManager]") && saved.contains("ProjectToDo1=Name=Check the pin-out"))
        << saved.toStdString();
}

TEST_F(HostProjectSettings, DISABLED_ChildKeepsOutputGroupsAndRewritesUpdateOptions) {
    ASSERT_NO_FATAL_FAILURE(StartWorkspaceModule());
    const QString folder = testing_support::MakeTempDir();
    const QString path = testing_support::WriteFile(
        folder + "/Board.PrjPcb",
        "[Design]\r\nVersion=1.0\r\n"
        "[OutputGroup1]\r\nName=Netlist Outputs\r\nOutputType1=EDIF\r\nOutputName1=Mine\r\n"
        "[ProjectVariant1]\r\nDescription=Assembly A\r\n"
        "[LibraryUpdateOptions]\r\nComponentLibRef0=RES\r\nComponentLib0=C:\\Libs\\Misc.SchLib\r\n"
        "ComponentDatabaseKeys0=R-10k\r\n");
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(workspace->DM_OpenProject(path, false));
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
    ASSERT_TRUE(project);
    ASSERT_EQ(project->DM_ProjectVariantCount(), 1);
    EXPECT_TRUE(project->DM_AddProjectVariant());

    const InterfacePtr<IServerDocument> document = Client()->GetDocumentByPath(path);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->DoFileSave(document->GetKind()));
    const QString saved = QString::fromUtf8(testing_support::ReadFile(path));
    // No output is defined here: the groups cannot be read, so they stay as stored.
    EXPECT_TRUE(saved.contains("[OutputGroup1]") && saved.contains("OutputName1=Mine"))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("ComponentLibIdentifierKind0=Library Name And Type") &&
                saved.contains("ComponentLibraryIdentifier0=Misc.SchLib"))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("[ProjectVariant2]")) << saved.toStdString();
}

TEST(HostProjectSettingsRun, OutputGroupsAndUpdateOptionsThroughTheRuntime) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectSettings.DISABLED_ChildKeepsOutputGroupsAndRewritesUpdateOptions"),
        QString());
}

TEST(HostProjectSettingsRun, OptionsAndToDoItemsReachTheProjectFileThroughTheRuntime) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectSettings.DISABLED_ChildStoresOptionsAndToDoItemsInTheProjectFile"),
        QString());
}
