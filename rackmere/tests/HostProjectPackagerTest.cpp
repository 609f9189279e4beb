// The Project Packager in the running program: Rackmere opens a copy of the demo workspace,
// "Atlasdesk:Archive" with the action "Archive" shows the wizard, which is answered page by
// page (target, options with the zip file's name, the file list, finish); the zip file it
// wrote is read back by the peer tools unzip and python3's zipfile. Run in a child process,
// so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/ZipReadBack.h"

TEST(HostProjectPackagerChild, DISABLED_TheWizardPackagesTheFocusedProjectIntoAZipFile) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString board = copy + QStringLiteral("/Board/Board.PrjPcb");
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(board);
    ASSERT_TRUE(project);
    project->DM_SetAsCurrentProject();
    ASSERT_TRUE(workspace->DM_FocusedProject());
    ASSERT_EQ(workspace->DM_FocusedProject()->DM_ProjectFullPath(), board);

    bool shown = false;
    host.Caption("Atlasdesk:Archive", QStringLiteral("Action=Archive"), shown);
    EXPECT_TRUE(shown) << "offered and enabled for a saved project";

    const QString zip = copy + QStringLiteral("/Board Package.zip");
    QStringList captions, rows;
    QString target, proposed;
    {
        host_driver::TModalWindowUser user("WizardArchiver", [&](QWidget& Wizard) {
            captions << host_driver::WizardPageCaption(Wizard);
            if (auto* radio = Wizard.findChild<QRadioButton*>(QStringLiteral("RadioButton_Project")))
                target = radio->isChecked() ? radio->text() : QString();
            host_driver::ClickWizardButton(Wizard, "Next");
            captions << host_driver::WizardPageCaption(Wizard);
            auto* name = Wizard.findChild<QLineEdit*>(QStringLiteral("Edit_ZipFileName"));
            if (!name) return QStringLiteral("Cancel");
            proposed = name->text();
            name->setText(copy + QStringLiteral("/Board Package"));
            Wizard.resize(720, 560);
            SaveScreenshot(Wizard, QStringLiteral("project-packager-options"));
            host_driver::ClickWizardButton(Wizard, "Next");
            captions << host_driver::WizardPageCaption(Wizard);
            if (auto* list = Wizard.findChild<QTreeView*>(QStringLiteral("TreeList_Files")))
                for (int i = 0; i < list->model()->rowCount(); ++i)
                    rows << list->model()->index(i, 0).data().toString() + u' ' +
                                list->model()->index(i, 3).data().toString();
            SaveScreenshot(Wizard, QStringLiteral("project-packager-files"));
            host_driver::ClickWizardButton(Wizard, "Next");
            captions << host_driver::WizardPageCaption(Wizard);
            SaveScreenshot(Wizard, QStringLiteral("project-packager-finish"));
            return QStringLiteral("Finish");
        });
        host.Send("Atlasdesk:Archive", QStringLiteral("Action=Archive"));
        EXPECT_EQ(user.Shown, 1);
    }
    EXPECT_EQ(captions, (QStringList{"Project Packager", "Package Options", "Select Files to Package",
                                     "Packaging Complete"}));
    EXPECT_EQ(target, "Package focused &project (Board.PrjPcb)");
    EXPECT_TRUE(proposed.startsWith(copy + QStringLiteral("/Board/Board ("))) << proposed.toStdString();
    EXPECT_EQ(rows, (QStringList{"True Board.SchDoc", "True Board.PrjPcb"}));

    // Read back by the peer tools.
    ASSERT_TRUE(QFileInfo::exists(zip));
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    QStringList listed = QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"Board.PrjPcb", "Board.SchDoc"}));
    testing_support::ExpectUnzipTestPasses(zip);
    const auto entries = testing_support::ZipEntriesByPython(zip);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at(QStringLiteral("Board.SchDoc")),
              testing_support::ReadFile(copy + "/Board/Board.SchDoc"));
}

TEST(HostProjectPackagerRun, TheWizardPackagesTheFocusedProjectIntoAZipFile) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectPackagerChild.DISABLED_TheWizardPackagesTheFocusedProjectIntoAZipFile"),
        QString());
}
