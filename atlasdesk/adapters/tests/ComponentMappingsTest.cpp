// A project's component mappings through IProject: made by the comparator against the
// compiled design for a PCB document of the project, one kept at a time, so an interface
// obtained earlier fails once new mappings are made; the index rules of their lists.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/ConnectiveAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/FakeProjectEngines.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeSchEditor.h"
#include "testing/ProjectCompileDesign.h"

using namespace atlasdesk;

namespace {

constexpr uint32_t cMappingCallFailed = 0x8000FFFFu;

class ComponentMappings : public project_testing::ProjectTest {
protected:
    ComponentMappings() { fake_editors::InstallSheetFiles(*Env.Sch); }
    ~ComponentMappings() override {
        if (Project) Project->ViolationManager()->ClearViolations();
    }

    testing_support::TFakeProjectWorkspace Workspace;
    testing_support::TFakeProjectEngines Engines;
    std::unique_ptr<TProject> Project;
};

TEST_F(ComponentMappings, NewMappingsFreeTheLastAndTheirListsKeepTheIndexRules) {
    Project = Load(compile_design::WriteDesign(Folder + QStringLiteral("/design"), 0));
    Workspace.Opened = {Project.get()};
    const QString board = File(QStringLiteral("design/Board.PcbDoc"), "");
    Project->AddSourceDocument(board);
    // The comparator matches the design's first component and leaves the second unmatched.
    Engines.FillMappings = [](TProject& Project, TComponentMappings& Mappings) {
        TDocumentFlattened* flattened = Project.FlattenedDocument();
        ASSERT_TRUE(flattened);
        ASSERT_GE(flattened->Components.GetCount(), 2);
        auto* first = static_cast<TFullComponent*>(flattened->Components.GetItem(0));
        auto* second = static_cast<TFullComponent*>(flattened->Components.GetItem(1));
        Mappings.Matched.push_back({first, first});
        Mappings.UnmatchedSource.push_back(second);
    };
    const InterfacePtr<IProject> project = ModelObjectInterface<IProject>(Project.get());
    ASSERT_TRUE(project);
    EXPECT_FALSE(project->DM_ComponentMappings(Folder + QStringLiteral("/design/Top.SchDoc")))
        << "only a PCB document of the project has mappings";

    const InterfacePtr<IComponentMappings> earlier = project->DM_ComponentMappings(board);
    ASSERT_TRUE(earlier);
    ASSERT_EQ(earlier->DM_MatchedComponentCount(), 1);
    EXPECT_TRUE(earlier->DM_MatchedSourceComponent(0));
    EXPECT_TRUE(earlier->DM_MatchedTargetComponent(0));
    EXPECT_EQ(earlier->DM_UnmatchedSourceComponentCount(), 1);
    EXPECT_TRUE(earlier->DM_UnmatchedSourceComponent(0));
    // A list that never held a component answers nil for any index; a filled one and the
    // pairs fail outside their range.
    EXPECT_EQ(earlier->DM_UnmatchedTargetComponentCount(), 0);
    IComponent* component = nullptr;
    EXPECT_EQ(uint32_t(earlier->Raw_DM_UnmatchedTargetComponent(5, &component)), 0u);
    EXPECT_FALSE(component);
    EXPECT_EQ(uint32_t(earlier->Raw_DM_UnmatchedSourceComponent(1, &component)), cMappingCallFailed);
    EXPECT_EQ(uint32_t(earlier->Raw_DM_MatchedSourceComponent(-1, &component)), cMappingCallFailed);

    const InterfacePtr<IComponentMappings> later = project->DM_ComponentMappings(board);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->DM_MatchedComponentCount(), 1);
    int32_t count = -1;
    EXPECT_EQ(uint32_t(earlier->Raw_DM_MatchedComponentCount(&count)), cMappingCallFailed)
        << "the mappings obtained earlier were freed by the new ones";
    EXPECT_EQ(Engines.Calls.filter(QStringLiteral("CreateComponentMappings")).size(), 2);
}

} // namespace
