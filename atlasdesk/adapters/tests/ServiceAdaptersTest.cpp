// The services the workspace hands out for releases and change orders: the release manager
// through IReleaseManager, and the change manager's orders over live model objects.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/adapters/ReleaseManagerAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/FakeProjectWorkspace.h"

using namespace atlasdesk;
using project_testing::ProjectTest;

namespace {

// Also used under the name ChangeManagerOrders for the change manager case, which therefore gets
// the same workspace, set-up and clean-up.
class ReleaseManagerAdapter : public ProjectTest {
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so the cases can use
    // Manager without testing it again.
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
    // The journal belongs to the process and TearDown does not empty it, so the checks count from
    // its present size and not from zero.
    const qsizetype before = ReleaseManager().JournalLines().size();
    EXPECT_EQ(Manager->IsReleaseRunning(), 0);
    Manager->Log_OutputerMessage("ignored");
    EXPECT_EQ(ReleaseManager().JournalLines().size(), before);

    // The flag is set on the model directly and read back through the interface, where true
    // appears as -1. No release has to be started for the journal to open.
    ReleaseManager().ReleaseRunning = true;
    EXPECT_EQ(Manager->IsReleaseRunning(), -1);
    Manager->Log_OutputerMessage("Gerber: 12 files");
    // Fatal on purpose: last() on an empty list would be invalid.
    ASSERT_EQ(ReleaseManager().JournalLines().size(), before + 1);
    EXPECT_EQ(ReleaseManager().JournalLines().last(), "Gerber: 12 files");
}

TEST_F(ReleaseManagerAdapter, ReleasesGoBesideTheProjectOrBelowTheCommonFolder) {
    const auto project = MakeProject(Folder + "/boards/Main.PrjPcb");
    const auto intf = ModelObjectInterface<IProject>(project.get());
    // Without the common folder the path comes from the project's own directory, boards, with
    // Releases/ added.
    EXPECT_EQ(Manager->GetAllReleasesBasePath(intf), Folder + "/boards/Releases/");

    ReleaseManager().UseCommonReleaseFolder = true;
    // The backslash is deliberate: the result has forward slashes only. The project's name without
    // its extension becomes the subfolder, so Main.PrjPcb gives AllReleases/Main/, closing slash
    // included.
    ReleaseManager().CommonReleaseFolder = Folder + "\\AllReleases";
    EXPECT_EQ(Manager->GetAllReleasesBasePath(intf), Folder + "/AllReleases/Main/");

    // A project that is none of this workspace's is refused, never read.
    const InterfacePtr<IProject> foreign(new TInterfacedObject<IProjectStub>);
    // Starting with text makes it visible that a refused call empties the output and does not
    // leave the old value for a caller to take as a path.
    QString out = "unchanged";
    EXPECT_EQ(static_cast<uint32_t>(Manager->Raw_GetAllReleasesBasePath(foreign.Get(), &out)), 0x8000FFFFu);
    EXPECT_EQ(static_cast<uint32_t>(Manager->Raw_GetAllReleasesBasePath(nullptr, &out)), 0x8000FFFFu);
    EXPECT_TRUE(out.isEmpty());
}

using ChangeManagerOrders = ReleaseManagerAdapter;

TEST_F(ChangeManagerOrders, APinSwapOrderOfLiveObjectsAddsOneMoveOfThePinToItsNewNet) {
    const auto project = MakeProject(Folder + "/b.PrjPcb");
    TSourceDocument* sheet = project->EnsureSourceDocument(File("a.SchDoc"));
    ASSERT_TRUE(sheet);
    // The component, pin and nets live on the stack and are tied together by plain pointers. They
    // have to stay alive as long as the interfaces and the change manager declared after them,
    // which are destroyed first.
    TFullComponent component(sheet);
    component.LogicalDesignator = "U1";
    TNetItem pin(sheet, eIdPin);
    pin.Id = "1";
    pin.Part = &component;
    TNet a(sheet), b(sheet);
    a.CalculatedName = "A";
    b.CalculatedName = "B";
    // The pin starts on net A. The order names the old net as well, and it is accepted only when
    // that name agrees with this pointer.
    pin.OwnerNetLogical = &a;
    sheet->Nets.Add(&a);
    sheet->Nets.Add(&b);
    TChangeManager manager;
    const auto changes = ModelObjectInterface<IChangeManager>(&manager);
    ASSERT_TRUE(changes);
    // The order is given as interfaces, so they are taken from the very objects wired up above;
    // the manager has to find its way back from them to the sheet, part and pin.
    const auto document = ModelObjectInterface<IDocument>(sheet);
    const auto part = ModelObjectInterface<IComponent>(&component);
    const auto item = ModelObjectInterface<INetItem>(&pin);
    EXPECT_EQ(static_cast<uint32_t>(
                  changes->Raw_DM_CreateECO_SwapPin(document.Get(), part.Get(), item.Get(), "1", "A", "b")),
              0u);
    ASSERT_EQ(manager.ModificationCount(), 1);
    EXPECT_EQ(manager.Modification(0)->Kind(), eModification_SwapPin);
    // The new net was passed as "b" but is shown as B, so net names are matched without regard to
    // case and the text uses the net's own name. U1-1 is the component's designator joined with
    // the pin's Id.
    EXPECT_EQ(manager.Modification(0)->AffectedObjectText(), "U1-1 A -> B");

    // A net the document lacks, or an old net that is not the pin's, adds nothing.
    for (const char* wrong : {"C", ""})
        EXPECT_NE(static_cast<uint32_t>(changes->Raw_DM_CreateECO_SwapPin(
                      document.Get(), part.Get(), item.Get(), "1", wrong[0] ? "A" : "B", wrong)),
                  0u)
            << wrong;
    // The first round gives the right old net A but a net C that the sheet lacks; the second gives
    // B as the old net of a pin that is on A, with an empty new name. The count stays at the one
    // order made before.
    EXPECT_EQ(manager.ModificationCount(), 1);
    // The sheet belongs to the project and outlives the two nets on the stack, so its list must
    // let go of them before they are destroyed.
    sheet->Nets.Clear();
}
