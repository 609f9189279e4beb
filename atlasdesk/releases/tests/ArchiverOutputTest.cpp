// The package name an output job output gives the packager.
#include <gtest/gtest.h>

#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "atlasdesk/releases/Archiver.h"
#include "atlasdesk/releases/ReleaseService.h"
#include "atlasdesk/services/WorkspaceServices.h"

using namespace atlasdesk;

class PackagerOutput : public project_testing::ProjectTest {};

// The same output is asked for its package name while its group changes: first with the default
// medium, then with a generated files medium, then during a release.
TEST_F(PackagerOutput, TheNameIsTheGeneratedFilesFolderAndTheConfigurationsName) {
    auto project = MakeProject(Folder + "/Board.PrjPcb");
    TOutputGroup group(project.get());
    TOutputConfiguration output(&group, 0, nullptr, "Design Package");
    // The default medium generates no files: nothing is packaged.
    EXPECT_EQ(OutputPackageName(output), "");
    auto generated = std::make_unique<TOutputMedium_GeneratedFiles>("Generated Files", project.get());
    generated->Settings.SetAbsoluteOutputPath(Folder + "/Out");
    group.AddMedium(std::move(generated));
    group.SetTargetOutputMedium("Generated Files");
    EXPECT_EQ(OutputPackageName(output), Folder + "/Out/Design Package.Zip");
    // In a release the group's own folder under the release's.
    group.IncludedInRelease = true;
    group.OutputPath = Folder + "/Release/Group";
    // The flag belongs to the shared release manager. The name is read into a variable so that the
    // flag is down again before anything is compared.
    ReleaseManager().ReleaseRunning = true;
    const QString inRelease = OutputPackageName(output);
    ReleaseManager().ReleaseRunning = false;
    EXPECT_EQ(inRelease, Folder + "/Release/Group/Design Package.Zip");
    // An output without a group has no medium to take a folder from, so its name is empty.
    TOutputConfiguration orphan(nullptr, 0, nullptr, "Alone");
    EXPECT_EQ(OutputPackageName(orphan), "");
}

TEST(PackagerReleaseService, ThePackagingActionsNeedAProjectAndTheInstallIsUndone) {
    IReleaseService* before = ReleaseService();
    InstallReleaseService();
    IReleaseService* installed = ReleaseService();
    ASSERT_NE(installed, nullptr);
    // No project: nothing to package, whatever the action's case.
    EXPECT_FALSE(installed->CanWorkOn("archive", nullptr));
    // The lower-case names show that actions are matched without regard to case.
    EXPECT_FALSE(installed->CanWorkOn("projectsnapshot", nullptr));
    // A release ignores the project passed in and asks for the current workspace's project, which
    // does not exist here either.
    EXPECT_FALSE(installed->CanWorkOn("ProjectRelease", nullptr));
    // Puts the earlier service back, which it does only while the installed one is still in place.
    RemoveReleaseService();
    EXPECT_EQ(ReleaseService(), before);
}
