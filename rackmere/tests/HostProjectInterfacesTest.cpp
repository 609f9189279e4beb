// The host with the real workspace module: the runtime's GetWorkspace binds the module's
// export, and a board project opened there reads through it as IProject, IProjectProperties
// and ISignalHarnessProject. Run in a child process, so that the runtime binds the module
// loaded by this process and no other.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace {

// Pairs a disabled test, which does the work, with an enabled one that starts it by its full name
// through RunChildScenario, so a rename of the fixture or the test must be repeated in that
// string. The child starts the module, writes a small project to a temporary folder, opens it
// through the runtime's workspace and then asks the one project object for its further interfaces.
// The steps build on each other, so most pointers are asserted before they are used.
class HostProjectInterfaces : public vfstest::HostFilesTest {};

} // namespace

TEST_F(HostProjectInterfaces, DISABLED_ChildReadsABoardProjectThroughTheRuntimesWorkspace) {
    // Paired with FileExtensions_Free at the end; the inner block makes the client and the
    // interface pointers go before that call.
    rackmere::FileExtensions_Create(ProgramFolder);
    {
        TEvents events;
        TRealWorkspaceClient client(events, ProgramFolder);
        client.KnownModules = {QStringLiteral("Atlasdesk")};
        ASSERT_TRUE(client.StartServer(QStringLiteral("Atlasdesk")));

        const QString folder = testing_support::MakeTempDir();
        testing_support::WriteFile(folder + "/Main.SchDoc", "x");
        testing_support::WriteFile(folder + "/Board.PcbDoc", "x");
        // The project file below names two documents and not this one, yet it is expected as the
        // third in the list read at the end.
        testing_support::WriteFile(folder + "/Main.Harness", "Bus=D0,D1\n");
        const QString path = testing_support::WriteFile(
            folder + "/Board.PrjPcb", "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Main.SchDoc\r\n"
                                      "[Document2]\r\nDocumentPath=Board.PcbDoc\r\n");

        const InterfacePtr<IWorkspace> runtime = GetWorkspace();
        ASSERT_TRUE(runtime) << "the runtime binds the loaded module's export";
        EXPECT_EQ(runtime.Get(), client.WorkspaceExport().Get()) << "one adapter for every caller";
        ASSERT_TRUE(runtime->DM_OpenProject(path, false));

        const InterfacePtr<IProject> project = runtime->DM_GetProjectFromPath(path);
        ASSERT_TRUE(project);
        EXPECT_EQ(project->DM_GetDefaultPcbType(), "PCB");
        EXPECT_EQ(project->DM_PrimaryImplementationDocument()->DM_FileName(), "Board.PcbDoc");
        InterfacePtr<IProjectProperties> properties;
        ASSERT_TRUE(Supports<IProjectProperties>(project.Get(), properties));
        InterfacePtr<ISignalHarnessProject> harness;
        ASSERT_TRUE(Supports<ISignalHarnessProject>(project.Get(), harness));
        const InterfacePtr<IHarnessDefinitionList> list = harness->DM_GetHarnessDefinitionList();
        ASSERT_TRUE(list);
        // The count is read after the load; the single line "Bus=D0,D1" makes one definition.
        list->DM_LoadHarnessDefinitions();
        EXPECT_EQ(list->DM_GetState_HarnessDefinitionCount(), 1);
        QStringList names;
        for (int32_t i = 0; i < properties->DM_ProjectDocumentCount(); ++i)
            names << properties->DM_ProjectDocuments(i)->DM_FileName();
        // The comparison is by position: the two documents in the order of their sections, then
        // the harness file.
        EXPECT_EQ(names, (QStringList{"Main.SchDoc", "Board.PcbDoc", "Main.Harness"}));
        EXPECT_EQ(project->DM_LogicalDocumentCount(), 3);
    }
    rackmere::FileExtensions_Free();
}

TEST(HostProjectInterfacesRun, ABoardProjectReadsThroughTheRuntimesWorkspace) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectInterfaces.DISABLED_ChildReadsABoardProjectThroughTheRuntimesWorkspace"), QString());
}
