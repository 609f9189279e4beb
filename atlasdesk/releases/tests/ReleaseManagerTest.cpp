// The release manager's runs over a real workspace on a temporary tree: where each kind of
// release writes, what is cleared first, the snapshot and the output jobs run from it, and
// the workspace left as it was found whatever happened.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>

#include "atlasdesk/comparator/ListPairs.h"
#include "atlasdesk/releases/tests/ReleaseTestSupport.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/DialogAnswers.h"

using namespace release_testing;

namespace {

// Board() has to be called before the helpers here, because they read Jobs, which Board() fills.
// An index follows the order of the names given to Board(): after Board({"Board.OutJob",
// "Second.OutJob"}), index 1 is "Second.OutJob".
class ReleaseRun : public ReleaseWorkspace {
protected:
    // The planned journal of a release of the focused project with the jobs given.
    TReleaseJournal& Plan(const QString& Name, const QString& ReleaseFolder,
                          const std::vector<int>& JobIndexes) {
        // Planning comes before the run: RunRelease is handed a journal that already has its
        // release entry and one entry per job.
        Journal.PlanRelease(Name, "PCB Project", ReleaseFolder, "Version 1");
        for (int index : JobIndexes)
            Journal.PlanOutputJob(Jobs[size_t(index)].first, &Job(index));
        return Journal;
    }
    // RunRelease takes bare file names while Jobs keeps full paths, so the folder is cut off:
    // ".../Board/Board.OutJob" gives "Board.OutJob". Pass the same indexes as to Plan, or the run
    // and the planned entries will name different jobs.
    QStringList Names(const std::vector<int>& JobIndexes) {
        QStringList names;
        for (int index : JobIndexes)
            names << QFileInfo(Jobs[size_t(index)].first).fileName();
        return names;
    }
    // Reads the mode bits for owner, group and others instead of trying to open the file, so the
    // answer does not depend on the rights of the user running the tests. A path that cannot be
    // read also gives false, so a false result alone does not show that the file exists.
    static bool Writable(const QString& Path) {
        struct stat info {};
        return ::stat(Path.toLocal8Bit().constData(), &info) == 0 && (info.st_mode & 0222) != 0;
    }
    // As a member of the derived fixture, the journal is destroyed before the base destructor runs
    // and before Jobs, whose objects were handed to it by PlanOutputJob.
    TReleaseJournal Journal;
};

} // namespace

TEST_F(ReleaseRun, AFullReleaseGoesToTheReleaseFolderOfEitherPreferenceKeepingWhatWasThere) {
    struct TCase {
        bool Repository;
        QString Expected; // below Folder
    };
    const TCase cases[] = {{false, "/Board/Releases/Rel1/"}, {true, "/Repository/Board/Rel1/"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expected.toStdString());
        // The preferences are global; the fixture's destructor puts back the copy it took at
        // construction.
        WorkspacePreferences().FReleaseStoreReleasesInRepository = c.Repository;
        WorkspacePreferences().FReleaseReleasesRepositoryPath = Folder + "/Repository";
        // Board() appends to Jobs, so without this Job(0) in the second round would still be the
        // first round's job, with its run already counted.
        Jobs.clear();
        Board({"Board.OutJob"});
        const QString release = Folder + c.Expected;
        testing_support::WriteFile(release + "Older.txt", "kept");
        TReleaseJournal journal;
        Journal.PlanRelease("Rel1", "PCB Project", release, "Version 1");
        Journal.PlanOutputJob(Jobs[0].first, &Job(0));
        EXPECT_FALSE(ReleaseManager().ReleaseRunning);
        // The two flags pick the kind of run: true, true writes to the release folder; true, false
        // to the trial folder in the third argument; false, false takes the snapshot alone. Here
        // the trial folder is given but the output is expected under the release.
        ReleaseManager().RunRelease("Rel1", {"Board.OutJob"}, Folder + "/Trial", true, true, Journal);
        EXPECT_FALSE(ReleaseManager().ReleaseRunning);
        // The snapshot notes the flag from inside the run, so the three checks together show it
        // off, on and off again.
        EXPECT_TRUE(Snapshot.RunningMeanwhile);
        EXPECT_EQ(Journal.FileName, release + "Rel1.ReleaseJournal");
        EXPECT_EQ(testing_support::ReadFile(release + "Older.txt"), "kept") << "a release clears nothing";
        EXPECT_TRUE(QFileInfo::exists(release + "Source/Board.PrjPcb"));
        EXPECT_TRUE(QFileInfo::exists(release + "Board.txt")) << "the job ran from the snapshot";
        EXPECT_EQ(Job(0).Runs, 1);
        EXPECT_EQ(Journal.Release().FSuccessLevel, RSL_Success);
        EXPECT_EQ(Journal.Release().FDescription, "All OK");
        const TJournalEntry& job = *Journal.Release().Children.at(0);
        EXPECT_EQ(job.FName, "Board.OutJob");
        // The job's path is the snapshot's folder it was opened from, while its generated document
        // lies one level up, in the release folder itself.
        EXPECT_EQ(job.FTargetPath, release + "Source/");
        ASSERT_EQ(job.ChildCount(), 1);
        // Entries nest as job, medium, outputer: the first Child(0) is "Files", the second is
        // "Report", which receives the file passed to AddGeneratedDocument.
        EXPECT_EQ(job.Child(0)->Child(0)->FGeneratedDocuments, QStringList{release + "Board.txt"});
        EXPECT_NE(job.FStopTimeStamp, cJournalPending);
        // Every file of the release is read-only afterwards, the older one too.
        EXPECT_FALSE(Writable(release + "Source/Board.PrjPcb"));
        EXPECT_FALSE(Writable(release + "Older.txt"));
        EXPECT_EQ(Workspace.GetFocusedProject(), Workspace.FindProjectByPath(Folder + "/Board/Board.PrjPcb"))
            << "the released project is focused again";
        // The journal and the folder outlive the round. Emptying both makes at(0) the next round's
        // own job and keeps the first round's releases out of the second.
        Journal.Release().Children.clear();
        QDir(Folder).removeRecursively();
    }
}

TEST_F(ReleaseRun, ATrialReleaseClearsItsFolderFirstAndRefusesOneHoldingWhatIsNotTheRelease) {
    Board({"Board.OutJob"});
    const QString trial = Folder + "/Trial";
    // The stale file lies two folders down, so clearing only the top level would not pass.
    testing_support::WriteFile(trial + "/Old/Deep/Stale.txt", "stale");
    Plan("Try", trial, {0});
    ReleaseManager().RunRelease("Try", Names({0}), trial, true, false, Journal);
    // The folder was passed without a closing slash, so the run has to supply the one between the
    // folder and the file name.
    EXPECT_EQ(Journal.FileName, trial + "/Try.ReleaseJournal");
    EXPECT_FALSE(QFileInfo::exists(trial + "/Old/Deep/Stale.txt"));
    EXPECT_TRUE(QFileInfo::exists(trial + "/Board.txt"));
    EXPECT_EQ(Journal.Release().FSuccessLevel, RSL_Success);

    // The project's own folder (or one above it) is never cleared: the release fails.
    const std::pair<QString, QString> refusals[] = {{Folder + "/Board", "it holds the project's folder."},
                                                    {Folder, "it holds the project's folder."},
                                                    {QString(), "No release folder is given."}};
    for (const auto& [refused, why] : refusals) {
        SCOPED_TRACE(refused.toStdString());
        // A fresh journal for each refusal keeps the success recorded above from being read as
        // this run's result.
        TReleaseJournal journal;
        journal.PlanRelease("Try", "PCB Project", refused, "Version 1");
        ReleaseManager().RunRelease("Try", Names({0}), refused, true, false, journal);
        // Board() writes each document's own name as its content, so a cleared or overwritten
        // sheet shows up here.
        EXPECT_EQ(testing_support::ReadFile(Folder + "/Board/Top.SchDoc"), "Top.SchDoc");
        EXPECT_TRUE(Writable(Folder + "/Board/Top.SchDoc")) << "nothing of a refused folder is marked";
        EXPECT_EQ(journal.Release().FSuccessLevel, RSL_Failure);
        EXPECT_EQ(journal.Snapshot().FSuccessLevel, RSL_Failure);
        EXPECT_TRUE(journal.Snapshot().FDescription.contains(why))
            << journal.Snapshot().FDescription.toStdString();
        EXPECT_FALSE(ReleaseManager().ReleaseRunning);
    }
}

TEST_F(ReleaseRun, WithoutJobsOrWithoutAnOpenSnapshotNothingIsProducedAndPlannedJobsStayPending) {
    Board({"Board.OutJob"});
    Plan("Snap", Folder + "/Board/Releases/Snap/", {});
    ReleaseManager().RunRelease("Snap", {}, QString(), false, false, Journal);
    EXPECT_EQ(Job(0).Runs, 0);
    EXPECT_TRUE(QFileInfo::exists(Folder + "/Board/Releases/Snap/Source/Board.PrjPcb"));
    EXPECT_EQ(Journal.Release().FSuccessLevel, RSL_Success);

    // The snapshot still copies its files and reports success, but SnapshotProjectPath stays
    // empty, so there is no open copy to run the jobs from.
    Snapshot.OpenCopy = false;
    TReleaseJournal journal;
    journal.PlanRelease("Rel2", "PCB Project", Folder + "/Board/Releases/Rel2/", "Version 1");
    journal.PlanOutputJob(Jobs[0].first, &Job(0));
    ReleaseManager().RunRelease("Rel2", Names({0}), QString(), true, true, journal);
    EXPECT_EQ(Job(0).Runs, 0);
    const TJournalEntry& job = *journal.Release().Children.at(0);
    EXPECT_EQ(job.FStopTimeStamp, cJournalPending);
    // The medium's entry exists although the job did not run: planning alone creates it.
    EXPECT_EQ(job.Child(0)->FStopTimeStamp, cJournalPending);
    EXPECT_NE(journal.Release().FStopTimeStamp, cJournalPending) << "the release is still ended";
    EXPECT_FALSE(journal.Release().FStopTimeStamp.isEmpty());
}

TEST_F(ReleaseRun, AJobThatRaisesIsToldAndTheWorkspaceIsLeftAsItWas) {
    TProject* board = Board({"Board.OutJob", "Second.OutJob"});
    // OnRun fires after Runs is counted and before any medium is begun, so the exception leaves no
    // half-open medium or outputer behind.
    Job(0).OnRun = [] { throw Exception(QStringLiteral("The printer caught fire")); };
    SilentComparison = false;
    Plan("Rel1", Folder + "/Board/Releases/Rel1/", {0, 1});
    ReleaseManager().RunRelease("Rel1", Names({0, 1}), QString(), true, true, Journal);
    EXPECT_FALSE(SilentComparison);
    EXPECT_FALSE(ReleaseManager().ReleaseRunning);
    EXPECT_EQ(Workspace.GetFocusedProject(), board);
    EXPECT_TRUE(Journal.Release().FDescription.contains("The printer caught fire"))
        << Journal.Release().FDescription.toStdString();
    EXPECT_EQ(Job(1).Runs, 0) << "the run stops at the job that raised";
    // Outside a run every journal operation does nothing.
    const QString before = Journal.Release().FDescription;
    // No run is active by now. The journal is compared before and after, so a late message
    // reaching it would be noticed.
    ReleaseManager().LogOutputerMessage("late");
    ReleaseManager().AddReleaseMessage("late");
    EXPECT_EQ(ReleaseManager().GetReleaseFolder(), QString());
    EXPECT_EQ(Journal.Release().FDescription, before);
}

TEST_F(ReleaseRun, TheLoaderReportsADocumentMissingFromTheSnapshotInItsEntryInsteadOfABox) {
    Board();
    const QString release = Folder + "/Board/Releases/Rel1/";
    // The hook runs between copying and opening: the copied project still lists Top.SchDoc, but
    // the file is gone when the project is loaded.
    Snapshot.BeforeOpen = [&] { QFile::remove(release + "Source/Top.SchDoc"); };
    Plan("Rel1", release, {});
    // Has to be in place before the run, since it records the boxes asked while it exists; an
    // empty list afterwards means that none was shown.
    testing_support::DialogAnswers answers(mrOk);
    ReleaseManager().RunRelease("Rel1", {}, QString(), false, false, Journal);
    EXPECT_TRUE(answers.Asked.empty());
    EXPECT_TRUE(Journal.Snapshot().FDescription.contains(
        "Top.SchDoc could not be found and is being removed from the project."))
        << Journal.Snapshot().FDescription.toStdString();
}
