// A release uploaded in the running program: Rackmere opens a copy of the demo workspace and
// the board's project asks for its distribution (IProjectProperties'
// DM_RunProjectDistributorWizard); the wizard is answered with the WebDAV destination of a
// local server and walked to its last page, and the files are read back from the server.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/LocalUploadServers.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

TEST(HostReleaseUploadChild, DISABLED_TheBoardsSourcesReachTheWebDavServerThroughTheWizard) {
    // The upload finds its WebDAV module in this program's system folder, as the installed
    // program finds it in its own.
    testing_support::InstallLoftcasterModule();
    testing_support::TLocalWebDavServer server;
    ASSERT_TRUE(server.Running()) << server.Output().toStdString();
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    const InterfacePtr<IProject> project =
        host_driver::WorkspaceProject(copy + QStringLiteral("/Board/Board.PrjPcb"));
    ASSERT_TRUE(project);
    InterfacePtr<IProjectProperties> properties;
    ASSERT_TRUE(Supports(project, properties));

    QStringList seen;
    QStringList sent;
    QStringList shown;
    bool result = false;
    {
        // A password the keyring would not keep is told in a message box of the module's.
        host_driver::TShownDialogs dialogs;
        host_driver::TModalWindowUser user("ReleaseDistributorWizardForm", [&](QWidget& Wizard) {
            Wizard.resize(700, 540);
            seen << host_driver::WizardPageCaption(Wizard);
            auto* destination = Wizard.findChild<QComboBox*>(QStringLiteral("ComboBox_Destination"));
            if (destination) destination->setCurrentText(QStringLiteral("WebDAV"));
            const auto type = [&](const char* Edit, const QString& Text) {
                if (auto* edit = Wizard.findChild<QLineEdit*>(QLatin1String(Edit))) edit->setText(Text);
            };
            type("Edit_WebDAVURL", server.Url(QStringLiteral("/releases/")));
            type("Edit_WebDAVUserName", QStringLiteral("publisher"));
            type("Edit_WebDAVPassword", QStringLiteral("secret"));
            host_driver::ClickWizardButton(Wizard, "Next");
            seen << host_driver::WizardPageCaption(Wizard);
            host_driver::ClickWizardButton(Wizard, "Next");
            seen << host_driver::WizardPageCaption(Wizard);
            if (auto* list = Wizard.findChild<QListWidget*>(QStringLiteral("List_Sent")))
                for (int i = 0; i < list->count(); ++i)
                    sent << list->item(i)->text();
            SaveScreenshot(Wizard, QStringLiteral("release-distribution-webdav"));
            // A wizard that did not reach its last page is cancelled, so the case fails with
            // what it showed instead of waiting on a Finish that never comes.
            return seen.last() == QStringLiteral("Distribution complete") ? QStringLiteral("Finish")
                                                                          : QStringLiteral("Cancel");
        });
        TReleaseDistributionPartSet parts;
        parts.Include(eReleaseDistributionPart_SourceDocuments);
        result = properties->DM_RunProjectDistributorWizard(parts);
        EXPECT_EQ(user.Shown, 1);
        EXPECT_EQ(dialogs.Shown.filter(QStringLiteral("Unable")).join(u'\n').toStdString(), "");
        shown = dialogs.Shown;
    }
    EXPECT_TRUE(result) << "closed with Close; shown: " << shown.join(u'\n').toStdString();
    EXPECT_EQ(seen.join(u',').toStdString(),
              "Choose a distribution method,Distribute source documents and assembly information,"
              "Distribution complete");
    EXPECT_TRUE(sent.contains(QStringLiteral("Source/Board.PrjPcb"))) << sent.join(u' ').toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("Source/Board.SchDoc"))) << sent.join(u' ').toStdString();
    // Every file named arrived whole below the project's folder of its release.
    const QString arrived = server.Root + QStringLiteral("/releases/Board/Working/");
    for (const QString& name : sent)
        EXPECT_EQ(testing_support::ReadFile(arrived + name),
                  testing_support::ReadFile(copy + QStringLiteral("/Board/") + name.mid(7)))
            << name.toStdString();
}

TEST(HostReleaseUploadRun, TheBoardsSourcesReachTheWebDavServerThroughTheWizard) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostReleaseUploadChild.DISABLED_TheBoardsSourcesReachTheWebDavServerThroughTheWizard"),
        QString());
}
