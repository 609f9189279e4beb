// The services the workspace hands out for releases and change orders: the release manager
// through IReleaseManager, and the change manager's orders over live model objects.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/adapters/ReleaseManagerAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/ChangeManager.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/FakeProjectWorkspace.h"

using namespace atlasdesk;
using project_testing::ProjectTest;

namespace {

class ReleaseManagerAdapter : public ProjectTest {
protected:
    void SetUp() override {
        Manager = ReleaseManagerInterface();
        ASSERT_TRUE(Manager);
    }
    // The manager is the process's: each case leaves it as it found it.
    void TearDown() override {
        ReleaseManager().ReleaseRunning = false;
        ReleaseManager().UseCommonReleaseFolder = false;
    }
    testing_support::TFakeProjectWorkspace Workspace;
    InterfacePtr<IReleaseManager> Manager;
};

} // namespace

TEST_F(ReleaseManagerAdapter, TheJournalTakesMessagesOnlyWhileAReleaseRuns) {
    const qsizetype before = ReleaseManager().Journal().size();
    EXPECT_EQ(Manager->IsReleaseRunning(), 0);
    Manager->Log_OutputerMessage("ignored");
    EXPECT_EQ(ReleaseManager().Journal().size(), before);

    ReleaseManager().ReleaseRunning = true;
    EXPECT_EQ(Manager->IsReleaseRunning(), -1);
    Manager->Log_OutputerMessage("Gerber: 12 files");
    ASSERT_EQ(ReleaseManager().Journal().size(), before + 1);
    EXPECT_EQ(ReleaseManager().Journal().last(), "Gerber: 12 files");
}

TEST_F(ReleaseManagerAdapter, ReleasesGoBesideTheProjectOrBelowTheCommonFolder) {
    const auto project = MakeProject(Folder + "/boards/Main.PrjPcb");
    const auto intf = ModelObjectInterface<IProject>(project.get());
    EXPECT_EQ(Manager->GetAllReleasesBasePath(intf), Folder + "/boards/Releases/");

    ReleaseManager().UseCommonReleaseFolder = true;
    ReleaseManager().CommonReleaseFolder = Folder + "\\AllReleases";
    EXPECT_EQ(Manager->GetAllReleasesBasePath(intf), Folder + "/AllReleases/Main/");

    // A project that is none of this workspace's is refused, never read.
    const InterfacePtr<IProject> foreign(new TInterfacedObject<IProjectStub>);
    QString out = "unchanged";
    EXPECT_EQ(static_cast<uint32_t>(Manager->Raw_GetAllReleasesBasePath(foreign.Get(), &out)), 0x8000FFFFu);
    EXPECT_EQ(static_cast<uint32_t>(Manager->Raw_GetAllReleasesBasePath(nullptr, &out)), 0x8000FFFFu);
    EXPECT_TRUE(out.isEmpty());
}

using ChangeManagerOrders = ReleaseManagerAdapter;

TEST_F(ChangeManagerOrders, APinSwapOrderOfLiveObjectsSucceedsAndChangesNothing) {
    const auto project = MakeProject(Folder + "/b.PrjPcb");
    TSourceDocument* sheet = project->EnsureSourceDocument(File("a.SchDoc"));
    ASSERT_TRUE(sheet);
    TFullComponent component(sheet);
    component.Comment = "10k";
    TNetItem pin(sheet, eIdPin);
    TChangeManager manager;
    const auto changes = ModelObjectInterface<IChangeManager>(&manager);
    ASSERT_TRUE(changes);
    EXPECT_EQ(
        static_cast<uint32_t>(changes->Raw_DM_CreateECO_SwapPin(
            ModelObjectInterface<IDocument>(sheet).Get(), ModelObjectInterface<IComponent>(&component).Get(),
            ModelObjectInterface<INetItem>(&pin).Get(), "1", "A", "B")),
        0u);
    EXPECT_EQ(component.Comment, "10k");
    EXPECT_EQ(project->LogicalDocuments().size(), 1u);
}
