// The Release Distribution Wizard in the running program: Rackmere opens a copy of the demo
// workspace, a snapshot release of the board is made through the Release Wizard, and the
// snapshot's project asks for its distribution (IProjectProperties'
// DM_RunProjectDistributorWizard), which opens the wizard on its method page over the
// design-item module's stand-in. The wizard is answered and cancelled; the settings it
// wrote are read back from the settings files, which hold no protected value. Run in a
// child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/idl/LifeCycleInterfaces.h"
#include "rtl/idl/PortalObjectsInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/portal/LifeCycleRecordList.h"
#include "rtl/portal/PortalClasses.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeLedgerkeepModule.h"
#include "testing/FilesHolding.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

// The settings files that hold the text.
QStringList SettingsFilesHolding(const QString& Text) {
    return testing_support::FilesHolding(testing_support::TestSettingsRoot(), Text.toUtf8());
}

// A snapshot release of the focused project through the Release Wizard, as a user makes it.
void MakeSnapshotRelease(host_driver::TWorkspaceHost& Host) {
    host_driver::TModalWindowUser user("ReleaseManagerWizardForm", [](QWidget& Wizard) {
        if (auto* produce = Wizard.findChild<QCheckBox*>(QStringLiteral("CheckBox_ProduceOutput"));
            produce && produce->isChecked())
            produce->click();
        host_driver::ClickWizardButton(Wizard, "Next");
        host_driver::ClickWizardButton(Wizard, "Next");
        host_driver::ClickWizardButton(Wizard, "Next");
        return QStringLiteral("Finish");
    });
    Host.Send("Atlasdesk:Archive", QStringLiteral("Action=ProjectRelease"));
}

} // namespace

TEST(HostReleaseDistributorWizardChild,
     DISABLED_TheSnapshotsProjectOpensTheWizardAndItsSettingsKeepNoSecret) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString board = copy + QStringLiteral("/Board/Board.PrjPcb");
    testing_support::TLoadedLedgerkeep ledgerkeep;
    ASSERT_TRUE(ledgerkeep.Loaded());
    ledgerkeep.Reset();
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(board);
    ASSERT_TRUE(project);
    project->DM_SetAsCurrentProject();
    MakeSnapshotRelease(host);
    const QString snapshot = copy + QStringLiteral("/Board/Releases/Release 1.0/Source/Board.PrjPcb");
    ASSERT_TRUE(QFileInfo::exists(snapshot));

    // The manager's workspace the wizard lists.
    InterfacePtr<ILifeCycleManager> manager;
    ASSERT_TRUE(Supports(GetLifeCycleManager(), manager));
    {
        const InterfacePtr<ILifeCycleRecordList> seeds = TLifeCycleRecordList::Make();
        const InterfacePtr<IPortalObject> boards = CreatePortalObject(QStringLiteral("TULB_Workspace"));
        InterfacePtr<IULB_Workspace> named;
        ASSERT_TRUE(Supports(boards, named));
        named->SetWorkspaceName(QStringLiteral("Boards"));
        seeds->Add(boards);
        ASSERT_TRUE(manager->SaveChanges(QStringLiteral("seed"), seeds, TLifeCycleRecordList::Make(), 0));
        ledgerkeep.ForgetCommits();
    }
    const InterfacePtr<IProject> released = workspace->DM_OpenProject(snapshot, true);
    ASSERT_TRUE(released);
    InterfacePtr<IProjectProperties> properties;
    ASSERT_TRUE(Supports(released, properties));
    QStringList seen;
    bool result = true;
    {
        // The module's own message boxes (a protected value the keyring would not keep) are
        // answered from the event loop they wait in.
        host_driver::TShownDialogs dialogs;
        host_driver::TModalWindowUser user("ReleaseDistributorWizardForm", [&](QWidget& Wizard) {
            Wizard.resize(700, 540);
            seen << Wizard.windowTitle() << host_driver::WizardPageCaption(Wizard);
            auto* destination = Wizard.findChild<QComboBox*>(QStringLiteral("ComboBox_Destination"));
            auto* signIn = Wizard.findChild<QLabel*>(QStringLiteral("Label_SignIn"));
            auto* next = Wizard.findChild<QPushButton*>(QStringLiteral("Next"));
            seen << (destination ? destination->currentText() : QString())
                 << (signIn ? signIn->text() : QString())
                 << (next && next->isEnabled() ? QStringLiteral("Next enabled")
                                               : QStringLiteral("Next disabled"));
            SaveScreenshot(Wizard, QStringLiteral("release-distributor-wizard"));
            // The FTP destination's settings typed in, then back to the first page.
            if (destination) destination->setCurrentText(QStringLiteral("FTP"));
            seen << (next && next->isEnabled() ? QStringLiteral("Next enabled")
                                               : QStringLiteral("Next disabled"));
            if (auto* server = Wizard.findChild<QLineEdit*>(QStringLiteral("Edit_FTPServerName")))
                server->setText(QStringLiteral("ftp.demo.test"));
            if (auto* password = Wizard.findChild<QLineEdit*>(QStringLiteral("Edit_FTPPassword")))
                password->setText(QStringLiteral("Demo-Ftp-Secret-8"));
            host_driver::ClickWizardButton(Wizard, "Back");
            seen << host_driver::WizardPageCaption(Wizard);
            return QStringLiteral("Cancel");
        });
        TReleaseDistributionPartSet parts;
        parts.Include(eReleaseDistributionPart_SourceDocuments);
        result = properties->DM_RunProjectDistributorWizard(parts);
        EXPECT_EQ(user.Shown, 1);
        for (const QString& shown : dialogs.Shown)
            EXPECT_TRUE(shown.contains(QStringLiteral("FTPPassword is not remembered")))
                << shown.toStdString();
    }
    EXPECT_FALSE(result) << "cancelled";
    ASSERT_EQ(seen.size(), 7) << seen.join(u'\n').toStdString();
    EXPECT_EQ(seen[0], "Release Distribution Wizard");
    EXPECT_EQ(seen[1], "Choose a distribution method") << "opened on its method page";
    EXPECT_EQ(seen[2], "Ledgerkeep");
    EXPECT_EQ(seen[3], "You are not signed in.") << "the program has no portal connection signed in";
    EXPECT_EQ(seen[4], "Next disabled");
    EXPECT_EQ(seen[5], "Next enabled") << "the FTP destination needs no sign-in";
    EXPECT_EQ(seen[6], "What to distribute");
    EXPECT_TRUE(ledgerkeep.Commits().isEmpty()) << "nothing sent";
    // Cancel wrote the settings; the password is in no settings file.
    EXPECT_FALSE(SettingsFilesHolding(QStringLiteral("ftp.demo.test")).isEmpty());
    EXPECT_TRUE(SettingsFilesHolding(QStringLiteral("Demo-Ftp-Secret-8")).isEmpty());
    const QStringList files = SettingsFilesHolding(QStringLiteral("ReleaseDistributorWizard"));
    ASSERT_FALSE(files.isEmpty());
    QFile settings(files.first());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(settings.readAll());
    // The registry store's values carry their kind ("sz:" for a text); the protected key stands
    // with no value.
    EXPECT_TRUE(text.contains(QStringLiteral("\nDestination=sz:FTP\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nFTPServerName=sz:ftp.demo.test\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nFTPPassword=sz:\n"))) << text.toStdString();
}

TEST(HostReleaseDistributorWizardRun, TheSnapshotsProjectOpensTheWizardAndItsSettingsKeepNoSecret) {
    host_driver::RunChildScenario(
        QStringLiteral("HostReleaseDistributorWizardChild.DISABLED_"
                       "TheSnapshotsProjectOpensTheWizardAndItsSettingsKeepNoSecret"),
        QString());
}
