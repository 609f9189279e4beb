// Releases of the demo's board project in the running program: Rackmere opens a copy of the
// demo folder's KiCad workspace, whose project holds an output job with the bill of
// materials on "Generate Files" and the schematic prints on "Publish To PDF".
// "Atlasdesk:Archive" with the action "ProjectRelease" finds no release and shows the
// Release Wizard at once: a trial release into a folder of its own, then a full release;
// the third time the "Release Manager" lists the full release, and its "Add New Release"
// makes another trial, which is not listed. The outputs are in the folders, the full
// release's files read-only, and its journal is read back by python3's configparser. Skips
// when the demo's sheets are not in the workspace. Run in a child process, so that the
// host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/IniReadBack.h"
#include "testing/PrivateCupsServer.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

// The files below Folder, relative to it, sorted.
QStringList FilesBelow(const QString& Folder) {
    QStringList files;
    for (QDirIterator it(Folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(Folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

bool Writable(const QString& Path) {
    struct stat info {};
    return ::stat(Path.toLocal8Bit().constData(), &info) == 0 && (info.st_mode & 0222) != 0;
}

// The user's part: each Release Wizard as it comes (a trial into Trial, a full release, a
// trial from the manager's "Add New Release"), and the manager window once.
class TReleaseUser : public host_driver::TModalSteps {
public:
    explicit TReleaseUser(QString ATrialFolder)
        : TrialFolder(std::move(ATrialFolder)) {}
    QString TrialFolder;
    QStringList Captions;
    int ManagerRowsAfterTrial = -1;
    QString ManagerCaption;

private:
    int FWizards = 0;

protected:
    // The wizards in the order they come, each once; the manager once it shows, and again
    // once the wizard it opened is done.
    void Step() override {
        if (QWidget* wizard = host_driver::VisibleWindow("ReleaseManagerWizardForm")) {
            if (!wizard->isEnabled() || wizard->property("releaseUserServed").toBool()) return;
            wizard->setProperty("releaseUserServed", true);
            const int index = FWizards++;
            Done << QStringLiteral("wizard %1").arg(index);
            if (index == 1) return Release(*wizard, false, QStringLiteral("release-wizard-full"));
            return Release(*wizard, true, QString());
        }
        QWidget* manager = host_driver::VisibleWindow("ReleaseManagerForm");
        if (!manager || !manager->isEnabled()) return;
        auto* tree = manager->findChild<QTreeWidget*>(QStringLiteral("TreeList_Releases"));
        if (!manager->property("releaseUserServed").toBool()) {
            manager->setProperty("releaseUserServed", true);
            Done << QStringLiteral("manager");
            ManagerCaption = manager->windowTitle();
            manager->resize(900, 420);
            if (!tree || tree->topLevelItemCount() != 1)
                return Fail(*manager, QStringLiteral("one release listed"));
            QTreeWidgetItem* release = tree->topLevelItem(0);
            release->setExpanded(true);
            for (int i = 0; i < release->childCount(); ++i)
                release->child(i)->setExpanded(true);
            tree->setCurrentItem(release);
            SaveScreenshot(*manager, QStringLiteral("release-manager"));
            return Click(*manager, "Button_AddNewRelease");
        }
        if (FWizards == 3 && !manager->property("releaseUserClosed").toBool()) {
            manager->setProperty("releaseUserClosed", true);
            Done << QStringLiteral("manager closed");
            if (tree) ManagerRowsAfterTrial = tree->topLevelItemCount();
            Click(*manager, "Button_Close");
        }
    }

    void Release(QWidget& Wizard, bool Trial, const QString& Shot) {
        Wizard.resize(760, 560);
        auto* distribute = Wizard.findChild<QCheckBox*>(QStringLiteral("CheckBox_DistributeOutput"));
        auto* produce = Wizard.findChild<QCheckBox*>(QStringLiteral("CheckBox_ProduceOutput"));
        if (!distribute || !produce) return Fail(Wizard, QStringLiteral("the release type's ticks"));
        if (!produce->isChecked()) produce->click();
        if (distribute->isChecked() == Trial) distribute->click();
        host_driver::ClickWizardButton(Wizard, "Next");
        if (Trial)
            if (auto* folder = Wizard.findChild<QLineEdit*>(QStringLiteral("Edit_TrialFolder")))
                folder->setText(TrialFolder);
        host_driver::ClickWizardButton(Wizard, "Next");
        Captions << host_driver::WizardPageCaption(Wizard);
        host_driver::ClickWizardButton(Wizard, "Next");
        Captions << host_driver::WizardPageCaption(Wizard);
        if (auto* done = Wizard.findChild<QTreeWidget*>(QStringLiteral("TreeList_Complete"));
            done && done->topLevelItemCount() > 0)
            done->setCurrentItem(done->topLevelItem(0));
        if (!Shot.isEmpty()) SaveScreenshot(Wizard, Shot);
        Click(Wizard, "Finish");
    }
};

} // namespace

TEST(HostReleaseManagerChild, DISABLED_TrialAndFullReleasesOfTheDemoBoardThroughTheReleaseManager) {
    // The schematic prints are laid out for a printer: the test's own print server has one.
    testing_support::SetUpCupsClientRoot();
    testing_support::TPrivateCupsServer server;
    if (!server.Problem.isEmpty()) GTEST_SKIP() << server.Problem.toStdString();
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString folder = copy + QStringLiteral("/PicProgrammer/");
    if (!QFileInfo::exists(folder + QStringLiteral("pic_programmer.kicad_sch")))
        GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    const QString board = folder + QStringLiteral("PicProgrammer.PrjPcb");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk")});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(board);
    ASSERT_TRUE(project);
    project->DM_SetAsCurrentProject();
    host_driver::TShownDialogs dialogs;

    const QString trial = copy + QStringLiteral("/Trial/");
    TReleaseUser user(trial);
    // No release yet: the wizard comes at once, twice.
    host.Send("Atlasdesk:Archive", QStringLiteral("Action=ProjectRelease"));
    const QStringList trialFiles = FilesBelow(trial);
    host.Send("Atlasdesk:Archive", QStringLiteral("Action=ProjectRelease"));
    host.Send("Atlasdesk:Archive", QStringLiteral("Action=ProjectRelease"));
    EXPECT_EQ(user.Problems.join(u'\n').toStdString(), "");
    EXPECT_EQ(user.Done.join(u',').toStdString(), "wizard 0,wizard 1,manager,wizard 2,manager closed");
    EXPECT_EQ(user.Captions.join(u',').toStdString(),
              "Perform the release,Release complete,Perform the release,Release complete,"
              "Perform the release,Release complete")
        << "one output job: its page is skipped";
    EXPECT_EQ(user.ManagerCaption, "Releases for PicProgrammer.PrjPcb");
    EXPECT_EQ(user.ManagerRowsAfterTrial, 1) << "the trial from the manager is not listed";
    EXPECT_EQ(dialogs.Shown.filter(QStringLiteral("rror")).join(u'\n').toStdString(), "");

    // The trial: its journal and outputs in its own folder, nothing below the releases.
    EXPECT_TRUE(trialFiles.contains(QStringLiteral("Release 1.0.ReleaseJournal")))
        << trialFiles.join(u' ').toStdString();
    EXPECT_FALSE(trialFiles.filter(QStringLiteral(".PDF"), Qt::CaseInsensitive).isEmpty())
        << trialFiles.join(u' ').toStdString();
    EXPECT_TRUE(trialFiles.contains(QStringLiteral("Source/PicProgrammer.PrjPcb")));
    EXPECT_TRUE(QFileInfo::exists(trial + QStringLiteral("Release 1.1.ReleaseJournal")));
    EXPECT_FALSE(QFileInfo::exists(trial + QStringLiteral("Release 1.0.ReleaseJournal")))
        << "the second trial cleared the folder first";
    EXPECT_EQ(dialogs.Shown.filter(QStringLiteral("Ok to delete existing files?")).size(), 1)
        << dialogs.Shown.join(u'\n').toStdString();

    // The full release.
    const QString release = folder + QStringLiteral("Releases/Release 1.0/");
    const QStringList files = FilesBelow(release);
    EXPECT_TRUE(files.contains(QStringLiteral("Source/PicProgrammer.PrjPcb")))
        << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("Source/BoardOutputs.OutJob")));
    EXPECT_TRUE(files.contains(QStringLiteral("Source/pic_programmer.kicad_sch")));
    const QStringList pdfs = files.filter(QStringLiteral(".PDF"), Qt::CaseInsensitive);
    const QStringList boms = files.filter(QStringLiteral("Generate Files/"));
    EXPECT_FALSE(pdfs.isEmpty()) << files.join(u' ').toStdString();
    EXPECT_FALSE(boms.isEmpty()) << files.join(u' ').toStdString();
    QStringList writable;
    for (const QString& file : files)
        if (Writable(release + file)) writable << file;
    EXPECT_EQ(writable.join(u' ').toStdString(), "") << "every file of the release is read-only";

    const QString journal = release + QStringLiteral("Release 1.0.ReleaseJournal");
    const QStringList keys = testing_support::IniByPython(journal);
    const QString main = keys.filter(QStringLiteral("ReleaseInformation/MainJournalEntry=")).value(0);
    const QString snapshot = keys.filter(QStringLiteral("ReleaseInformation/Snapshot=")).value(0);
    EXPECT_TRUE(main.contains(QStringLiteral("FName%~%Release 1.0"))) << main.toStdString();
    EXPECT_TRUE(main.contains(QStringLiteral("FSuccessLevel%~%RSL_Success"))) << main.toStdString();
    EXPECT_TRUE(snapshot.contains(QStringLiteral("FSuccessLevel%~%RSL_Success"))) << snapshot.toStdString();
    const QStringList entries =
        keys.filter(QRegularExpression(QStringLiteral("^ReleaseContents/Entry\\d+=")));
    EXPECT_GE(entries.size(), 5) << "the job, two media and their outputs: "
                                 << keys.join(u'\n').toStdString();
    EXPECT_TRUE(entries.filter(QStringLiteral("FName%~%BoardOutputs.OutJob")).size() == 1)
        << entries.join(u'\n').toStdString();
    EXPECT_EQ(entries.filter(QStringLiteral("RSL_Success")).size(), entries.size())
        << entries.join(u'\n').toStdString();

    // The snapshot was closed again and the released project is focused.
    EXPECT_FALSE(workspace->DM_GetProjectFromPath(release + QStringLiteral("Source/PicProgrammer.PrjPcb")));
    ASSERT_TRUE(workspace->DM_FocusedProject());
    EXPECT_EQ(workspace->DM_FocusedProject()->DM_ProjectFullPath(), board);
}

TEST(HostReleaseManagerRun, TrialAndFullReleasesOfTheDemoBoardThroughTheReleaseManager) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostReleaseManagerChild.DISABLED_TrialAndFullReleasesOfTheDemoBoardThroughTheReleaseManager"),
        QString());
}
