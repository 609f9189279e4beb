// The host with the real workspace module: project kinds, their variants and the release
// manager as other modules reach them, through the runtime's GetWorkspace and DQVServer
// bound to the loaded module. Run in a child process, so that the runtime binds the module
// loaded by this process and no other.
#include <gtest/gtest.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/idl/WorkspaceKindInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace {

// Writes two project files of different kinds, opens both in one workspace and checks what each
// project object answers when asked for the interface of its kind. The values expected further
// down are those in the file texts, so the two must be changed together. The enabled test at the
// end only launches the disabled one, by a string that has to match the fixture and test names.
// The variant checks and the release checks both use the board project, so it must stay open until
// the end of the block.
class HostProjectKinds : public vfstest::HostFilesTest {};

} // namespace

TEST_F(HostProjectKinds, DISABLED_ChildReadsProjectKindsVariantsAndReleases) {
    rackmere::FileExtensions_Create(ProgramFolder);
    {
        TEvents events;
        TRealWorkspaceClient client(events, ProgramFolder);
        client.KnownModules = {QStringLiteral("Atlasdesk")};
        ASSERT_TRUE(client.StartServer(QStringLiteral("Atlasdesk")));

        const QString folder = testing_support::MakeTempDir();
        testing_support::WriteFile(folder + "/Top.SchDoc", "x");
        const QString fpgaPath = testing_support::WriteFile(
            folder + "/Soc.PrjFpg",
            "[Design]\r\nVersion=1.0\r\nVHDL87=1\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n");
        // One variant with one component variation and one parameter variation. The first carries
        // a UniqueId, while the second names its component only by the designator U7, so that
        // designator is what joins them.
        const QString boardPath = testing_support::WriteFile(
            folder + "/Board.PrjPcb",
            "[Design]\r\nVersion=1.0\r\n[ProjectVariant1]\r\nDescription=Low Cost\r\nVariationCount=1\r\n"
            "Variation1=Designator=U7|UniqueId=QWERTY|Kind=2|AlternatePart=MRW2000\r\n"
            "ParamVariationCount=1\r\nParamDesignator1=U7\r\nParamVariation1=ParameterName=Speed|"
            "VariantValue=slow\r\n");

        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        ASSERT_TRUE(workspace);
        ASSERT_TRUE(workspace->DM_OpenProject(fpgaPath, false));
        ASSERT_TRUE(workspace->DM_OpenProject(boardPath, false));

        // Each kind answers its own interface, which answers as its IProject does.
        const InterfacePtr<IProject> fpga = workspace->DM_GetProjectFromPath(fpgaPath);
        ASSERT_TRUE(fpga);
        InterfacePtr<IFPGAProject> fpgaKind;
        ASSERT_TRUE(Supports<IFPGAProject>(fpga.Get(), fpgaKind));
        // The file's VHDL87=1 is read back as -1, so true must not be compared with 1 here.
        EXPECT_EQ(fpgaKind->DM_GetVHDL87(), -1);
        EXPECT_EQ(fpgaKind->DM_ProjectFullPath(), fpga->DM_ProjectFullPath());
        EXPECT_EQ(fpgaKind->DM_GetGeneratedHDLFilenames(""), "");
        // The negative case: a project of one kind must not answer the interface of another.
        InterfacePtr<IBoardProject> notBoard;
        EXPECT_FALSE(Supports<IBoardProject>(fpga.Get(), notBoard));

        const InterfacePtr<IProject> board = workspace->DM_GetProjectFromPath(boardPath);
        ASSERT_TRUE(board);
        InterfacePtr<IBoardProject> boardKind;
        ASSERT_TRUE(Supports<IBoardProject>(board.Get(), boardKind));
        EXPECT_EQ(boardKind->DM_ProjectFileName(), "Board.PrjPcb");

        // The variant the project file holds, with its variations.
        ASSERT_EQ(board->DM_ProjectVariantCount(), 1);
        const InterfacePtr<IProjectVariant> variant = board->DM_ProjectVariants(0);
        EXPECT_EQ(variant->DM_Description(), "Low Cost");
        const InterfacePtr<IComponentVariation> u7 = variant->DM_FindComponentVariationByUniqueId("QWERTY");
        ASSERT_TRUE(u7);
        EXPECT_EQ(u7->DM_PhysicalDesignator(), "U7");
        // Kind=2 in the file is this enumeration value, and AlternatePart is the part that goes
        // with it.
        EXPECT_EQ(u7->DM_VariationKind(), eVariation_Alternate);
        EXPECT_EQ(u7->DM_AlternatePart(), "MRW2000");
        // Asked in lower case while the file spells "Speed", so the lookup has to ignore case.
        ASSERT_TRUE(u7->DM_FindParameterVariation("speed"));
        EXPECT_EQ(u7->DM_FindParameterVariation("speed")->DM_VariedValue(), "slow");

        // The release manager, from the module's server interface.
        const InterfacePtr<IReleaseManager> releases = GetReleaseManager();
        ASSERT_TRUE(releases) << "the workspace module answers IDQV_ServerInterface";
        EXPECT_EQ(releases->IsReleaseRunning(), 0);
        // There is no result to compare; the call only has to return while no release runs.
        releases->Log_OutputerMessage("nothing runs");
        // The base path is derived from the project file's folder and ends with a slash.
        EXPECT_EQ(releases->GetAllReleasesBasePath(board), folder + "/Releases/");
        const InterfacePtr<IDQV_ServerInterface> server = DQVServer();
        ASSERT_TRUE(server);
        // The board project is open under this path, so the null answer comes from its kind and
        // not from an unknown file.
        EXPECT_FALSE(server->GetOutputJobDocumentByPath(boardPath)) << "a project is no output job";
    }
    rackmere::FileExtensions_Free();
}

TEST(HostProjectKindsRun, ProjectKindsVariantsAndReleasesReadThroughTheRuntime) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectKinds.DISABLED_ChildReadsProjectKindsVariantsAndReleases"), QString());
}
