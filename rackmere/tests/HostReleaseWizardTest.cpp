// A release in the running program: Rackmere opens a copy of the demo workspace,
// "Atlasdesk:Archive" with the action "ProjectRelease" finds no release and shows the
// Release Wizard at once, which is answered page by page for a snapshot release; the
// release folder holds the snapshot in Source/ and the journal, which the peer tool
// python3 (configparser) reads back. Run in a child process, so that the host's modules
// are loaded by this run alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/IniReadBack.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

TEST(HostReleaseWizardChild, DISABLED_ASnapshotReleaseMadeThroughTheWizardLandsInTheReleaseFolder) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString board = copy + QStringLiteral("/Board/Board.PrjPcb");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(board);
    ASSERT_TRUE(project);
    project->DM_SetAsCurrentProject();

    bool shown = false;
    host.Caption("Atlasdesk:Archive", QStringLiteral("Action=ProjectRelease"), shown);
    EXPECT_TRUE(shown) << "offered for the focused project";

    QStringList captions;
    QString name;
    {
        host_driver::TModalWindowUser user("ReleaseManagerWizardForm", [&](QWidget& Wizard) {
            Wizard.resize(760, 560);
            captions << host_driver::WizardPageCaption(Wizard);
            // The button bar: Cancel, Back, Next and Finish 75 wide at the right end of the
            // wizard; on the first page Back is off and Next on.
            const QStringList order{u"Cancel"_qs, u"Back"_qs, u"Next"_qs, u"Finish"_qs};
            std::vector<int> fromRight;
            for (const QString& name : order)
                if (auto* button = Wizard.findChild<QPushButton*>(name))
                    fromRight.push_back(button->parentWidget()->parentWidget()->width() - button->x());
            EXPECT_EQ(fromRight, (std::vector<int>{327, 243, 168, 83}));
            auto* back = Wizard.findChild<QPushButton*>(u"Back"_qs);
            auto* next = Wizard.findChild<QPushButton*>(u"Next"_qs);
            EXPECT_TRUE(back && !back->isEnabled());
            EXPECT_TRUE(next && next->isEnabled());
            if (auto* produce = Wizard.findChild<QCheckBox*>(QStringLiteral("CheckBox_ProduceOutput"));
                produce && produce->isChecked())
                produce->click();
            host_driver::ClickWizardButton(Wizard, "Next");
            captions << host_driver::WizardPageCaption(Wizard);
            if (auto* edit = Wizard.findChild<QLineEdit*>(QStringLiteral("Edit_ReleaseName"))) {
                name = edit->text();
                // Enter in an edit of the page clicks nothing: the page stays.
                edit->setFocus();
                QTest::keyClick(edit, Qt::Key_Return);
                EXPECT_EQ(host_driver::WizardPageCaption(Wizard).toStdString(), "Choose a release name");
            }
            host_driver::ClickWizardButton(Wizard, "Next");
            captions << host_driver::WizardPageCaption(Wizard);
            SaveScreenshot(Wizard, QStringLiteral("release-wizard-host-plan"));
            host_driver::ClickWizardButton(Wizard, "Next");
            captions << host_driver::WizardPageCaption(Wizard);
            SaveScreenshot(Wizard, QStringLiteral("release-wizard-host-complete"));
            return QStringLiteral("Finish");
        });
        host.Send("Atlasdesk:Archive", QStringLiteral("Action=ProjectRelease"));
        EXPECT_EQ(user.Shown, 1);
    }
    EXPECT_EQ(captions, (QStringList{"Choose a release type", "Choose a release name", "Perform the release",
                                     "Release complete"}));
    EXPECT_EQ(name, "Release 1.0");
    const QString release = copy + QStringLiteral("/Board/Releases/Release 1.0/");
    EXPECT_TRUE(QFileInfo::exists(release + QStringLiteral("Source/Board.PrjPcb")));
    EXPECT_TRUE(QFileInfo::exists(release + QStringLiteral("Source/Board.SchDoc")));
    const QString journal = release + QStringLiteral("Release 1.0.ReleaseJournal");
    ASSERT_TRUE(QFileInfo::exists(journal));
    const QStringList keys = testing_support::IniByPython(journal);
    const QString main = keys.filter(QStringLiteral("ReleaseInformation/MainJournalEntry=")).value(0);
    const QString snapshot = keys.filter(QStringLiteral("ReleaseInformation/Snapshot=")).value(0);
    EXPECT_TRUE(main.contains(QStringLiteral("FName%~%Release 1.0"))) << main.toStdString();
    EXPECT_TRUE(main.contains(QStringLiteral("FSuccessLevel%~%RSL_Success"))) << main.toStdString();
    EXPECT_TRUE(snapshot.contains(QStringLiteral("FSuccessLevel%~%RSL_Success"))) << snapshot.toStdString();
    EXPECT_TRUE(keys.contains(QStringLiteral("ReleaseContents/Count=0"))) << keys.join(u'\n').toStdString();
    // The snapshot was closed again and the released project is focused.
    EXPECT_FALSE(workspace->DM_GetProjectFromPath(release + QStringLiteral("Source/Board.PrjPcb")));
    ASSERT_TRUE(workspace->DM_FocusedProject());
    EXPECT_EQ(workspace->DM_FocusedProject()->DM_ProjectFullPath(), board);
}

TEST(HostReleaseWizardRun, ASnapshotReleaseMadeThroughTheWizardLandsInTheReleaseFolder) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostReleaseWizardChild.DISABLED_ASnapshotReleaseMadeThroughTheWizardLandsInTheReleaseFolder"),
        QString());
}
