// The Release Wizard offscreen over a real workspace: the proposed names, the kind of
// release from its two ticks, the refusals that keep a page, the pages a project with one
// output job skips, and a release run to its last page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "atlasdesk/releases/Form_ReleaseManagerWizard.h"
#include "atlasdesk/releases/tests/ReleaseTestSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"

using namespace release_testing;

// A trailing number is raised by one, and a name without one gains a number. "Build 09" gives 10,
// dropping the zero, and "V.99" grows to "V.100". "Alpha" would give "Alpha - 1", but where that
// is taken it gives "Alpha - 2". From "Build 8" the next is 9, which "build 9" already holds
// whatever its case, so the result is "Build 10". "Rel-" ends in a dash already and gets the bare
// digit.
TEST(ReleaseWizardNames, TheNextNameFollowsTheLastReleaseAndSkipsTakenOnes) {
    struct TCase {
        QStringList Earlier;
        QString Expected;
    };
    const TCase cases[] = {
        {{}, "Release 1.0"},
        {{"Release 1.0"}, "Release 1.1"},
        {{"Alpha"}, "Alpha - 1"},
        {{"Alpha - 1", "Alpha"}, "Alpha - 2"},
        {{"Rel-"}, "Rel-1"},
        {{"Build 09"}, "Build 10"},
        {{"Build 8", "build 9", "Build 8"}, "Build 10"},
        {{"V.99"}, "V.100"},
    };
    // The joined list in the message tells which case failed.
    for (const TCase& c : cases)
        EXPECT_EQ(DefaultReleaseName(c.Earlier), c.Expected) << c.Earlier.join(", ").toStdString();
}

namespace {

class ReleaseWizard : public ReleaseWorkspace {
protected:
    // Fill Earlier before calling this, as the form receives it on construction. Prepare() comes
    // before show(), and the fixed size keeps the screenshots alike from run to run.
    std::unique_ptr<TReleaseManagerWizardForm> Open(TProject* Project) {
        auto form = std::make_unique<TReleaseManagerWizardForm>(*Project, Earlier);
        form->Prepare();
        form->resize(760, 560);
        form->show();
        return form;
    }
    // Plain pointers: each journal belongs to the test and has to outlive the form, so declare it
    // before the form.
    std::vector<TReleaseJournal*> Earlier;
};

} // namespace

TEST_F(ReleaseWizard, TheFirstReleaseIsProposedAndTheTicksChooseTheKind) {
    auto form = Open(Board({"Board.OutJob"}));
    EXPECT_EQ(form->windowTitle(), "Release Wizard");
    EXPECT_EQ(form->NameEdit()->text(), "Release 1.0");
    EXPECT_FALSE(form->FirstReleasePanel()->isHidden());
    // isHidden() asks whether the widget itself was hidden, where isVisible() would also be false
    // for a widget on a page that is not showing.
    EXPECT_TRUE(form->EarlierList()->isHidden());
    EXPECT_EQ(form->TrialFolderEdit()->text(), Folder + "/Board/TrialRelease/");
    EXPECT_TRUE(form->DescriptionLabel()->text().contains("releases directory, including a backup"));
    // Unticking "Produce" disables "Distribute"; ticking it again gives back what it was.
    form->DistributeCheck()->click();
    EXPECT_TRUE(form->DescriptionLabel()->text().contains("trial release output path"));
    EXPECT_FALSE(form->TrialFolderEdit()->isHidden());
    EXPECT_TRUE(form->NameEdit()->isHidden());
    // Without output there is nothing to distribute, so the second tick is cleared as well as
    // disabled, leaving a run that only takes the snapshot.
    form->ProduceCheck()->click();
    EXPECT_FALSE(form->DistributeCheck()->isEnabled());
    EXPECT_FALSE(form->DistributeCheck()->isChecked());
    EXPECT_TRUE(
        form->DescriptionLabel()->text().contains("Output media will not be produced nor distributed"));
    form->ProduceCheck()->click();
    EXPECT_TRUE(form->DistributeCheck()->isEnabled());
    EXPECT_FALSE(form->DistributeCheck()->isChecked()) << "as it was before";
}

TEST_F(ReleaseWizard, ARefusalKeepsThePage) {
    TReleaseJournal older;
    // A name is all the wizard needs from an earlier release here: "Rel1" leads to the proposal
    // "Rel2" and, below, to the refusals.
    older.Release().FName = "Rel1";
    Earlier.push_back(&older);
    TProject* board = Board();
    auto form = Open(board);
    EXPECT_EQ(form->NameEdit()->text(), "Rel2");
    EXPECT_FALSE(form->EarlierList()->isHidden());
    TXPWizard& pages = *form->Wizard();
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TReleaseManagerWizardForm::ePage_Name);
    struct TCase {
        bool Produce;
        QString Name;
        QString Message;
    };
    // The names differ from "Rel1" only in case and are still refused, with the message repeating
    // what was typed. The second case shows that a snapshot alone needs a free name too. In the
    // third the name is free, so the check goes on to the output jobs, and this project has none.
    const TCase cases[] = {
        {true, "rel1", "rel1 already exists. Please choose another name."},
        {false, "REL1", "REL1 already exists. Please choose another name."},
        {true, "Rel2",
         "Board.PrjPcb does not contain any outputjob document. Please add an Outputjob document to the "
         "project."},
    };
    for (const TCase& c : cases) {
        // click() toggles, so it is called only when the tick differs from what the case wants.
        if (form->ProduceCheck()->isChecked() != c.Produce) form->ProduceCheck()->click();
        form->NameEdit()->setText(c.Name);
        // Created anew in each round, so Asked holds just this round's box.
        testing_support::DialogAnswers answers(mrOk);
        pages.GoNext();
        EXPECT_EQ(pages.CurrentPage(), TReleaseManagerWizardForm::ePage_Name) << c.Name.toStdString();
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg, c.Message);
    }
}

TEST_F(ReleaseWizard, ATrialFolderThatExistsIsClearedOnlyWhenTheUserSaysSo) {
    auto form = Open(Board({"Board.OutJob"}));
    TXPWizard& pages = *form->Wizard();
    // Makes this a trial release, the kind that uses the folder edit.
    form->DistributeCheck()->click();
    pages.GoNext();
    const QString trial = Folder + "/Trial/";
    // Writing the file also brings the folder into being, which is what triggers the question.
    testing_support::WriteFile(trial + "Old.txt", "old");
    form->TrialFolderEdit()->setText(trial);
    {
        testing_support::DialogAnswers answers(mrCancel);
        pages.GoNext();
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg, "Ok to delete existing files?");
        EXPECT_EQ(pages.CurrentPage(), TReleaseManagerWizardForm::ePage_Name);
    }
    // The project's own folder is refused before anything is asked.
    form->TrialFolderEdit()->setText(Folder + "/Board");
    {
        // OK is the answer that would let a deletion through, so staying on the page shows that
        // the folder itself was refused. The single box is the refusal, not the question about
        // deleting.
        testing_support::DialogAnswers answers(mrOk);
        pages.GoNext();
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(answers.Asked[0].Msg.contains("it holds the project's folder"))
            << answers.Asked[0].Msg.toStdString();
        EXPECT_EQ(pages.CurrentPage(), TReleaseManagerWizardForm::ePage_Name);
    }
    form->TrialFolderEdit()->setText(trial);
    // The same folder as in the cancelled attempt; only the answer differs, and this time the
    // wizard moves on.
    testing_support::DialogAnswers answers(mrOk);
    pages.GoNext();
    EXPECT_EQ(pages.CurrentPage(), TReleaseManagerWizardForm::ePage_Plan);
    EXPECT_EQ(testing_support::ReadFile(trial + "Old.txt"), "old") << "nothing goes before the run";
}

TEST_F(ReleaseWizard, OneOutputJobSkipsTheJobPageBothWaysAndTheReleaseRunsToTheLastPage) {
    auto form = Open(Board({"Board.OutJob"}));
    TXPWizard& pages = *form->Wizard();
    // The first step leads to the name page and the second straight to the plan, passing over the
    // job page.
    pages.GoNext();
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TReleaseManagerWizardForm::ePage_Plan);
    // With its page skipped the user cannot tick the job, so the wizard has to include it itself.
    EXPECT_TRUE(Job(0).Included) << "the one job is included";
    ASSERT_TRUE(form->Journal());
    ASSERT_EQ(form->PlanList()->topLevelItemCount(), 1);
    EXPECT_EQ(form->PlanList()->topLevelItem(0)->childCount(), 2) << "snapshot and job";
    pages.GoBack();
    EXPECT_EQ(pages.CurrentPage(), TReleaseManagerWizardForm::ePage_Name);
    // Going back drops the planned journal, so a changed name or kind cannot leave an outdated
    // plan behind; the next step forward plans again.
    EXPECT_FALSE(form->Journal());
    pages.GoNext();
    SaveScreenshot(*form, "release-wizard-plan");
    // Leaving the plan page runs the release within this call, so the files and the last page can
    // be checked right after it.
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TReleaseManagerWizardForm::ePage_Complete);
    const QString release = Folder + "/Board/Releases/Release 1.0/";
    EXPECT_TRUE(QFileInfo::exists(release + "Release 1.0.ReleaseJournal"));
    EXPECT_TRUE(QFileInfo::exists(release + "Board.txt"));
    ASSERT_EQ(form->CompleteList()->topLevelItemCount(), 1);
    QTreeWidgetItem* done = form->CompleteList()->topLevelItem(0);
    // The cell holds a number and its tooltip gives the result in words.
    EXPECT_EQ(done->text(6), "1") << "success";
    EXPECT_EQ(done->toolTip(6), "Success");
    EXPECT_TRUE(done->isExpanded());
    EXPECT_TRUE(pages.Button(wbFinish)->isEnabled());
    // The release has been written by now, so there is no way back to change its plan.
    EXPECT_FALSE(pages.Button(wbBack)->isEnabled());
    SaveScreenshot(*form, "release-wizard-complete");
    // Reads the file into an empty journal, which shows that the final result reached the disk and
    // not only the form's own journal.
    TReleaseJournal saved;
    saved.FileName = release + "Release 1.0.ReleaseJournal";
    saved.LoadFromFile();
    EXPECT_EQ(saved.Release().FName, "Release 1.0");
    EXPECT_EQ(saved.Release().FSuccessLevel, RSL_Success);
}

TEST_F(ReleaseWizard, WithTwoJobsOneMustBeTicked) {
    auto form = Open(Board({"Board.OutJob", "Second.OutJob"}));
    TXPWizard& pages = *form->Wizard();
    pages.GoNext();
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TReleaseManagerWizardForm::ePage_Jobs);
    EXPECT_EQ(form->JobList()->TopCount(), 2);
    {
        // With two jobs the wizard includes neither on its own, so going on without a choice is
        // refused.
        testing_support::DialogAnswers answers(mrOk);
        pages.GoNext();
        EXPECT_EQ(pages.CurrentPage(), TReleaseManagerWizardForm::ePage_Jobs);
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg, "Please select an Output Job to continue with the release.");
    }
    // Sets the job's own flag, as a tick in the list would, and the next step forward goes by it.
    Job(1).Included = true;
    pages.GoNext();
    ASSERT_EQ(pages.CurrentPage(), TReleaseManagerWizardForm::ePage_Plan);
    // Only the chosen job is planned; the first one leaves no entry.
    EXPECT_EQ(form->Journal()->Release().ChildCount(), 1);
    EXPECT_EQ(form->Journal()->Release().Child(0)->FName, "Second");
    // With two jobs the way back stops at the job page, where the single-job wizard returns to the
    // name page.
    pages.GoBack();
    EXPECT_EQ(pages.CurrentPage(), TReleaseManagerWizardForm::ePage_Jobs);
}
