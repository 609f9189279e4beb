// The Release Manager offscreen over a real workspace: the journals found below the
// project's releases folder, one that does not load shown with its error, "Distribute"
// for the rows of one release only and handing their entries over the release's snapshot
// with the workspace's projects put back, and new releases made through the Release
// Wizard, a trial one left out.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include "atlasdesk/outputs/JournalGridProxy.h"
#include "atlasdesk/releases/Form_ReleaseDistributorWizard.h"
#include "atlasdesk/releases/Form_ReleaseManager.h"
#include "atlasdesk/releases/Form_ReleaseManagerWizard.h"
#include "atlasdesk/releases/tests/ReleaseTestSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/containers/XPWizard.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"

using namespace release_testing;

namespace {

// The tests lay out journals on disk with WriteJournal, build the form over them with Open and
// pick rows by name with Row.
class ReleaseManagerWindow : public ReleaseWorkspace {
protected:
    // The modal form hook and the distribution wizard outlive a test, so both are put back here,
    // even when an assertion ended the test early.
    ~ReleaseManagerWindow() override {
        SetModalFormHook(nullptr);
        ReleaseDistributionWizard() = Previous;
    }
    // A journal of a release of the board with one job, saved at File below the releases
    // folder, completed at Stop.
    void WriteJournal(const QString& File, const QString& Name, const QString& Stop,
                      TReleaseSuccessLevel Level = RSL_Success) {
        // The release folder follows from the journal's place: Rel1/Rel1.ReleaseJournal gives
        // Board/Releases/Rel1/ below the workspace folder.
        const QString folder = Folder + "/Board/Releases/" + QFileInfo(File).path() + "/";
        TReleaseJournal journal;
        journal.PlanRelease(Name, "PCB Project", folder, "Version 7");
        TJournalEntry* job = journal.Release().AddChild(std::make_unique<TJournalEntry>());
        job->Plan("Board.OutJob", "OutJob", folder + "Source/");
        TJournalEntry* medium = job->AddChild(std::make_unique<TJournalEntry>());
        medium->Plan("Files", "Generate Files", folder + "Board/Files/");
        // The cast gives the braced list a single element type, which the loop needs to deduce it.
        for (TJournalEntry* entry :
             {static_cast<TJournalEntry*>(&journal.Release()), &journal.Snapshot(), job, medium}) {
            // The stamps and levels are set directly instead of through a run, so each test
            // decides the completion time the rows are sorted by.
            entry->FStartTimeStamp = Stop;
            entry->FStopTimeStamp = Stop;
            entry->FSuccessLevel = Level;
        }
        journal.FileName = Folder + "/Board/Releases/" + File;
        // The folders are created before saving, so File may lie several levels deep.
        QDir().mkpath(QFileInfo(journal.FileName).path());
        journal.SaveToFile();
    }
    std::unique_ptr<TReleaseManagerForm> Open(TProject* Project) {
        auto form = std::make_unique<TReleaseManagerForm>(*Project);
        // The journals are read before the form is shown, so what a test sees on return is the
        // filled tree.
        form->LoadReleases();
        form->resize(900, 420);
        form->show();
        return form;
    }
    static QTreeWidgetItem* Row(TReleaseManagerForm& Form, const QString& Name) {
        // The search covers child rows too and compares the whole text of the name column. With
        // equal names the first match is taken, and a null result means there is no such row.
        const QList<QTreeWidgetItem*> found =
            Form.Tree()->findItems(Name, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Initialised when the fixture is built, so it holds the wizard installed before a test body
    // replaces it.
    TReleaseDistributionWizard Previous = ReleaseDistributionWizard();
};

} // namespace

TEST_F(ReleaseManagerWindow, JournalsAreFoundBelowTheReleasesFolderAndOneThatDoesNotLoadIsARowOfItsError) {
    TProject* board = Board({"Board.OutJob"});
    WriteJournal("Rel1/Rel1.ReleaseJournal", "Rel1", "2026-01-02T10:00:00");
    // The lower-case ending and the extra folder level make the search ignore case and go down
    // into subfolders.
    WriteJournal("Older/Deep/Rel0.releasejournal", "Rel0", "2025-06-01T09:00:00", RSL_Error);
    testing_support::WriteFile(Folder + "/Board/Releases/Notes.txt", "not a journal");
    // As the fuzz corpus's file with a parent that is no number.
    testing_support::WriteFile(Folder + "/Board/Releases/Broken.ReleaseJournal",
                               "[ReleaseContents]\nCount=2\nEntry0=SaveParentIndex%~%-1\n"
                               "Entry1=SaveParentIndex%~%x\n");
    EXPECT_EQ(TReleaseManagerForm::FindJournalFiles(Folder + "/Board/Releases"),
              (QStringList{Folder + "/Board/Releases/Broken.ReleaseJournal",
                           Folder + "/Board/Releases/Older/Deep/Rel0.releasejournal",
                           Folder + "/Board/Releases/Rel1/Rel1.ReleaseJournal"}))
        << "a folder's files before its subfolders'";
    // A releases folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(TReleaseManagerForm::FindJournalFiles(Folder + "/Nowhere").isEmpty());

    auto form = Open(board);
    EXPECT_EQ(form->windowTitle(), "Releases for Board.PrjPcb");
    EXPECT_EQ(form->JournalFilesFound(), 3);
    // Three files are found but only two releases loaded: the broken file has a row, yet no
    // release behind it.
    EXPECT_EQ(form->Releases().size(), 2u);
    QTreeWidget& tree = *form->Tree();
    QStringList headers;
    for (int c = 0; c < tree.columnCount(); ++c)
        headers << tree.headerItem()->text(c);
    EXPECT_EQ(headers.join(u','), "Name,Varnox Designer Build,Type,Path,Start,Completed at,Comments,Status");
    EXPECT_TRUE(tree.isColumnHidden(4));
    // Column 5 is "Completed at". ISO stamps sort correctly as text, so 2025-06-01 comes before
    // 2026-01-02.
    EXPECT_EQ(tree.header()->sortIndicatorSection(), 5);
    EXPECT_EQ(tree.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    QStringList tops;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        tops << tree.topLevelItem(i)->text(0);
    EXPECT_EQ(tops.join(u','), "Broken.ReleaseJournal,Rel0,Rel1") << "by completion, the unread row first";
    QTreeWidgetItem* rel0 = tree.topLevelItem(1);
    EXPECT_FALSE(rel0->isExpanded());
    EXPECT_EQ(rel0->text(1), "Version 7");
    // The status cell holds a number and its tooltip the shown name: RSL_Error gives "2" and
    // "Warning".
    EXPECT_EQ(rel0->text(7), "2");
    EXPECT_EQ(rel0->toolTip(7), "Warning");
    EXPECT_EQ(rel0->childCount(), 2) << "snapshot and job";
    QTreeWidgetItem* broken = tree.topLevelItem(0);
    EXPECT_EQ(broken->text(3), Folder + "/Board/Releases/Broken.ReleaseJournal");
    EXPECT_TRUE(broken->text(6).contains("Broken.ReleaseJournal")) << broken->text(6).toStdString();
    EXPECT_TRUE(broken->text(6).contains("x")) << broken->text(6).toStdString();
    EXPECT_EQ(broken->toolTip(7), "Failure");
    // The row of an unread file has no journal, so code that goes from a row to its journal has to
    // expect null.
    EXPECT_EQ(form->Proxy().JournalOf(broken), nullptr);
    // Without features in development there is nothing to distribute with.
    EXPECT_TRUE(form->DistributeButton()->isHidden());
    EXPECT_FALSE(form->DistributeAction()->isVisible());
    EXPECT_FALSE(form->AddButton()->isHidden());
}

TEST_F(ReleaseManagerWindow, DistributeTakesTheRowsOfOneReleaseOverItsSnapshotAndPutsTheProjectsBack) {
    Client->FeaturesInDevelopment = true;
    TProject* board = Board({"Board.OutJob"});
    TProject* other =
        Load(testing_support::WriteFile(Folder + "/Other/Other.PrjPcb", "[Design]\r\nVersion=1.0\r\n"));
    // The focused project and the context project are deliberately different, so the checks
    // afterwards can tell whether each was put back to its own value.
    Workspace.SetFocusedProjectTo(board);
    Workspace.SetProjectContext(other);
    WriteJournal("Rel1/Rel1.ReleaseJournal", "Rel1", "2026-01-02T10:00:00");
    WriteJournal("Rel2/Rel2.ReleaseJournal", "Rel2", "2026-02-02T10:00:00");
    // Only Rel1 gets a project file in its Source folder. Rel2 goes without one for the case of a
    // missing snapshot.
    const QString snapshotFile = testing_support::WriteFile(
        Folder + "/Board/Releases/Rel1/Source/Board.PrjPcb", "[Design]\r\nVersion=1.0\r\n");
    auto form = Open(board);
    EXPECT_FALSE(form->DistributeButton()->isHidden());
    EXPECT_FALSE(form->DistributeButton()->isEnabled()) << "nothing selected";
    QTreeWidgetItem* rel1 = Row(*form, "Rel1");
    QTreeWidgetItem* rel2 = Row(*form, "Rel2");
    ASSERT_TRUE(rel1 && rel2);
    // Below a release row, child 0 is the snapshot and child 1 the job. A child counts for its
    // release, so this row and the Rel2 row make two releases.
    rel1->child(1)->setSelected(true);
    rel2->setSelected(true);
    EXPECT_FALSE(form->DistributeButton()->isEnabled()) << "two releases";
    EXPECT_FALSE(form->DistributeAction()->isEnabled());
    rel2->setSelected(false);
    rel1->child(0)->setSelected(true);
    EXPECT_TRUE(form->DistributeButton()->isEnabled()) << "two rows of one release";
    EXPECT_TRUE(form->DistributeAction()->isEnabled());
    EXPECT_EQ(form->PopupMenu()->actions().size(), 1);

    QStringList opened, closed, handed;
    TProject* currentMeanwhile = nullptr;
    TProject* contextMeanwhile = nullptr;
    // Opening is replaced by a plain load, which returns null for a missing file and so lets the
    // form take its error path.
    form->OpenSnapshotProject = [&](const QString& Path) {
        opened << Path;
        return QFileInfo::exists(Path) ? Load(Path) : nullptr;
    };
    // Closing has to come while the snapshot is still the focused project, before the user's own
    // projects are put back.
    form->CloseSnapshotProject = [&](TProject& Snapshot) {
        closed << Snapshot.GetFullPath();
        EXPECT_EQ(Workspace.GetFocusedProject(), &Snapshot) << "closed as the focused project tree";
    };
    ReleaseDistributionWizard() = [&](TProject& Snapshot, const std::vector<TJournalEntry*>& Entries,
                                      bool Start) {
        // The projects are noted while the wizard would be open, because by the time
        // DistributeClick returns they have been restored.
        currentMeanwhile = Workspace.GetFocusedProject();
        contextMeanwhile = Workspace.GetContextProject();
        EXPECT_FALSE(Start) << "from the first page";
        EXPECT_EQ(Snapshot.GetFullPath(), snapshotFile);
        for (TJournalEntry* entry : Entries)
            handed << entry->FName;
        return false; // cancelled
    };
    form->DistributeClick();
    EXPECT_EQ(opened, QStringList{snapshotFile});
    EXPECT_EQ(closed, QStringList{snapshotFile});
    ASSERT_TRUE(currentMeanwhile);
    EXPECT_EQ(currentMeanwhile->GetFullPath(), snapshotFile);
    EXPECT_EQ(contextMeanwhile, currentMeanwhile);
    // The selected snapshot row and the job row with its medium, each once, depth first.
    EXPECT_EQ(handed.join(u','), "Snapshot,Board.OutJob,Files");
    EXPECT_EQ(Workspace.GetFocusedProject(), board) << "put back after a cancel";
    EXPECT_EQ(Workspace.GetContextProject(), other);

    // A release row hands the whole release over.
    rel1->child(0)->setSelected(false);
    rel1->child(1)->setSelected(false);
    rel1->setSelected(true);
    handed.clear();
    form->DistributeClick();
    EXPECT_EQ(handed.join(u','), "Rel1,Snapshot,Board.OutJob,Files")
        << "the release, its snapshot, job and medium";

    // A release whose snapshot is not there ends without the wizard, saying so.
    rel1->setSelected(false);
    rel2->setSelected(true);
    handed.clear();
    {
        // The message box is answered with mrOk without being shown, and its text is kept in Asked
        // for the check.
        testing_support::DialogAnswers answers(mrOk);
        form->DistributeClick();
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_TRUE(answers.Asked[0].Msg.contains("Rel2/Source/Board.PrjPcb, cannot be opened"))
            << answers.Asked[0].Msg.toStdString();
    }
    EXPECT_TRUE(handed.isEmpty());
    EXPECT_EQ(Workspace.GetFocusedProject(), board);

    // The installed wizard is the release distribution wizard, shown over the snapshot.
    ReleaseDistributionWizard() = Previous;
    rel2->setSelected(false);
    rel1->setSelected(true);
    int distributors = 0, others = 0;
    // The hook answers in place of a modal form and counts it by its real type, so a different
    // dialog turning up would be noticed.
    SetModalFormHook([&](TFormWithHelp& Form) -> int32_t {
        ++(dynamic_cast<TReleaseDistributorWizardForm*>(&Form) ? distributors : others);
        return mrCancel;
    });
    form->DistributeClick();
    // The hook holds references to the two counters, so it is removed as soon as the click is
    // done.
    SetModalFormHook(nullptr);
    EXPECT_EQ(distributors, 1);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(Workspace.GetFocusedProject(), board);
    EXPECT_EQ(Workspace.GetContextProject(), other);
}

TEST_F(ReleaseManagerWindow,
       NewReleasesAreListedExpandedButATrialIsNotAndWithoutJournalsTheWizardComesAtOnce) {
    TProject* board = Board({"Board.OutJob"});
    // The Release Wizard answered: a trial release into a new folder, else a full release.
    bool trial = true;
    QStringList shown;
    // One hook serves the whole test. It captures trial by reference, so changing that flag
    // between the steps changes how the next wizard is answered.
    SetModalFormHook([&](TFormWithHelp& Form) -> int32_t {
        shown << Form.objectName();
        auto* wizard = dynamic_cast<TReleaseManagerWizardForm*>(&Form);
        // A form other than the wizard is cancelled, but its name is already in shown.
        if (!wizard) return mrCancel;
        wizard->show();
        TXPWizard& pages = *wizard->Wizard();
        // A click toggles the box, so it is clicked only when its state is not the wanted one:
        // unchecked for a trial, checked for a full release.
        if (trial && wizard->DistributeCheck()->isChecked()) wizard->DistributeCheck()->click();
        if (!trial && !wizard->DistributeCheck()->isChecked()) wizard->DistributeCheck()->click();
        pages.GoNext();
        // The number of forms shown so far keeps the trial folders apart: the first wizard gets
        // Trial1 and the third Trial3.
        wizard->TrialFolderEdit()->setText(Folder + "/Trial" + QString::number(shown.size()));
        pages.GoNext();
        pages.GoNext();
        // The wizard counts as accepted only if the three steps reached the last page. A page that
        // refused to go on ends as a cancel, and the missing journal then fails the test.
        return pages.CurrentPage() == TReleaseManagerWizardForm::ePage_Complete ? mrOk : mrCancel;
    });
    ShowReleaseManager();
    EXPECT_EQ(shown, QStringList{"ReleaseManagerWizardForm"}) << "no journal: the wizard at once";
    EXPECT_TRUE(QFileInfo::exists(Folder + "/Trial1/Release 1.0.ReleaseJournal"));

    trial = false;
    ShowReleaseManager();
    // Two names in all means that the second call went straight to the wizard again, as the first
    // release left nothing below the releases folder.
    EXPECT_EQ(shown.size(), 2) << "a trial's journal is not below the releases folder";
    ASSERT_TRUE(QFileInfo::exists(Folder + "/Board/Releases/Release 1.0/Release 1.0.ReleaseJournal"));

    auto form = Open(board);
    ASSERT_EQ(form->Tree()->topLevelItemCount(), 1);
    trial = true;
    form->AddButton()->click();
    EXPECT_EQ(form->Tree()->topLevelItemCount(), 1) << "the trial release is not listed";
    trial = false;
    form->AddButton()->click();
    ASSERT_EQ(form->Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(form->Releases().size(), 2u);
    // The trial in Trial1 was also called Release 1.0, so trials use up no number. The next full
    // release follows the listed Release 1.0.
    QTreeWidgetItem* added = Row(*form, "Release 1.1");
    ASSERT_TRUE(added) << "named after the earlier one";
    // A release just made is opened up for the user, while rows loaded from disk start collapsed.
    EXPECT_TRUE(added->isExpanded());
    EXPECT_EQ(added->text(7), "1");
    form->Tree()->setCurrentItem(added->child(1));
    SaveScreenshot(*form, "release-manager-form");
}
