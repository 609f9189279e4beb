// What the output runs leave in a running release: the journal's medium and output entries
// with their messages, success levels and generated files, the release's output folder for
// a group it manages, and no error boxes; with no release running every hook does nothing.
// And the status routines the generators report through.
#include <gtest/gtest.h>

#include "atlasdesk/outputs/OutputRun.h"
#include "atlasdesk/outputs/OutputStatus.h"
#include "atlasdesk/outputs/tests/OutputTestSupport.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "atlasdesk/projects/ReleaseManager.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/plugin/tests/StatusBarRecorder.h"

using namespace atlasdesk;

namespace {

// A release running for the test, its journal emptied at the end.
struct TRunningRelease {
    // The folder is set before the flag and the destructor goes the other way round, so the flag
    // is never on while the folder is still missing. Both live in the manager that
    // ReleaseManager() hands out, so two of these must not overlap: the first one destroyed would
    // end the release for both.
    explicit TRunningRelease(const QString& Folder) {
        ReleaseManager().ReleaseOutputFolder = Folder;
        ReleaseManager().ReleaseRunning = true;
    }
    // Also runs when a failed ASSERT leaves the test early, so a running release does not leak
    // into the next test.
    ~TRunningRelease() {
        ReleaseManager().ReleaseRunning = false;
        ReleaseManager().ReleaseOutputFolder.clear();
    }
};

class TStatusClient : public TInterfacedObject<IClientStub> {
public:
    // Kept as the recorder's own type, not as the interface, so that a test can read the recorded
    // Codes after the calls.
    InterfacePtr<TStatusBarRecorder> Manager{new TStatusBarRecorder};
    InterfacePtr<IGUIManager> GetGUIManager() override { return Manager.Get(); }
};

} // namespace

TEST(ReleaseJournal, EntriesLevelsAndFilesOnlyWhileAReleaseRuns) {
    TReleaseManager& manager = ReleaseManager();
    // The manager is shared between tests and may already hold entries, so the check compares with
    // this count and not with zero.
    const size_t before = manager.MediumEntries().size();
    manager.BeginMediumEntry("PDF", "Publish", "/out");
    manager.RecordGeneratedFile("/out/a.txt");
    EXPECT_EQ(manager.MediumEntries().size(), before) << "no release: nothing";
    EXPECT_EQ(manager.GetReleaseOutputFolder(), "");

    // The folder is passed without a closing slash and does not exist yet. The two checks below
    // show that asking for it adds the slash and creates the directory.
    const TRunningRelease release(testing_support::MakeTempDir("release") + "/Out");
    EXPECT_TRUE(manager.GetReleaseOutputFolder().endsWith("/Out/"));
    EXPECT_TRUE(QDir(manager.GetReleaseOutputFolder()).exists()) << "made when missing";
    manager.BeginMediumEntry("Generate Files", "GeneratedFiles", "/out");
    manager.AddMediumMessage("started");
    // Success levels only go down. Here 3 comes first and the later 5 is ignored, so the medium
    // ends at 3; the output entry below gets 2 and then 1, and ends at 1.
    manager.SetMediumSuccessLevel(3);
    manager.SetMediumSuccessLevel(5);
    manager.BeginOutputEntry("Report", "Recording Outputs", "/out");
    // Goes to the description of the open output entry, while AddMediumMessage above adds its text
    // as a new line to the medium's description.
    manager.LogOutputerMessage("a warning");
    manager.RecordGeneratedFile("/out/Report.txt");
    manager.SetOutputSuccessLevel(2);
    manager.SetOutputSuccessLevel(1);
    manager.EndOutputEntry();
    // The medium entry is still open here but the output entry is closed, so this file must not
    // appear in the output's list.
    manager.RecordGeneratedFile("/out/after.txt");
    manager.EndMediumEntry();
    // Ending an entry leaves it in the journal, so the one just closed is still the last.
    const TJournalEntry& medium = *manager.MediumEntries().back();
    EXPECT_EQ(medium.FName, "Generate Files");
    EXPECT_EQ(medium.FSuccessLevel, 3) << "a higher level does not replace a lower one";
    EXPECT_TRUE(medium.FDescription.endsWith("\nstarted"));
    EXPECT_FALSE(medium.FStopTimeStamp.isEmpty());
    ASSERT_EQ(medium.Children.size(), 1u);
    const TJournalEntry& output = *medium.Children[0];
    EXPECT_EQ(output.FSuccessLevel, 1);
    EXPECT_EQ(output.FDescription, "a warning");
    EXPECT_EQ(output.FGeneratedDocuments, QStringList({"/out/Report.txt"})) << "only inside the output entry";
    EXPECT_FALSE(ShowBomReportManager(nullptr, nullptr, true));
    EXPECT_FALSE(PackageOutput(nullptr, nullptr));
}

class ReleaseRuns : public project_testing::ProjectTest {};

TEST_F(ReleaseRuns, AManagedGroupWritesIntoTheReleaseAndShowsNoBoxes) {
    outputs_testing::TOutputManagerScope scope;
    // Must come before FindPredefinedOutput below, whose result is dereferenced without a check.
    scope.LoadRecordingGenerator();
    auto project = MakeProject(Folder + "/board.PrjPcb");
    project->SetOutputPath(Folder + "/Out");
    TOutputGroup group(project.get());
    group.IncludedInRelease = true;
    group.SetTargetOutputMedium("Generate Files");
    group.AddOutputConfiguration("R", *scope.Manager.FindPredefinedOutput("Report"));
    const TRunningRelease release(Folder + "/Release");
    TReleaseManager& manager = ReleaseManager();
    // For a managed group the path is built from the release folder, the job's base name and the
    // medium: "/Release", "Fabrication" out of "/jobs/Fabrication.OutJob", and "Generate Files".
    // The project's own "/Out" plays no part.
    PrepareOutputPath(group, "/jobs/Fabrication.OutJob");
    EXPECT_EQ(group.OutputPath, Folder + "/Release/Fabrication/Generate Files/");

    manager.BeginMediumEntry("Generate Files", "GeneratedFiles", group.OutputPath);
    manager.BeginOutputEntry("R", "Recording Outputs", group.OutputPath);
    // The run does not open journal entries here; the test opens the medium and output entries
    // around it, and the file the generator makes lands in the open output entry.
    EXPECT_TRUE(RunOutputGroup(group, group.Outputer(0)));
    manager.EndOutputEntry();
    manager.EndMediumEntry();
    EXPECT_EQ(manager.MediumEntries().back()->Children[0]->FGeneratedDocuments.size(), 1);

    // A folder that cannot be made says nothing while a release runs.
    testing_support::WriteFile(Folder + "/Blocked", "x");
    // The plain file just written occupies this name, so no directory can be created there and the
    // run has to fail.
    project->SetOutputPath(Folder + "/Blocked");
    group.SetTargetOutputMedium("Publish To PDF");
    EXPECT_FALSE(RunOutputGroup(group, nullptr));
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(' ').toStdString();
}

TEST(OutputStatus, TheStatusBarTextAndTheGeneratorsCallbacks) {
    const InterfacePtr<TStatusClient> client(new TStatusClient);
    // The status routines reach the status bar through the current client, so it is set before the
    // first call and taken away again at the end, while the local pointer still holds it.
    SetClient(client.Get());
    StatusBegin();
    StatusSetText(eStatusAnimation_Generating, "Printing");
    StatusShowItem("Sheet1");
    StatusEnd();
    // One code for each of the four calls, in call order. StatusShowItem does not replace the
    // text: it joins "Printing" and "Sheet1" and adds dots, giving "Printing Sheet1...".
    EXPECT_EQ(client->Manager->Codes, QStringList({"-3", "3:Printing", "3:Printing Sheet1...", "-4"}));
    EXPECT_EQ(StatusText(), "") << "cleared at the end";
    // Starts as true so that the later check proves the callback wrote false.
    bool cancelled = true;
    EXPECT_EQ(StatusEnableCancel(), S_OK);
    EXPECT_EQ(StatusCancelled(&cancelled), S_OK);
    EXPECT_FALSE(cancelled);
    SetClient(nullptr);
}
