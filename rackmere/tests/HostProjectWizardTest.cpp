// The FPGA project wizard in the running program: "RunWizard" with Kind=FpgaProjectWizard
// is walked as a user does, two processors named MRW165 and MRW51, to "&Finish"; the FPGA
// project with its schematics and the two embedded projects are then in the workspace.
// Run in a child process, so that the runtime binds the module loaded by this process.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

TEST(HostProjectWizardChild, DISABLED_TheFpgaProjectWizardCreatesItsProjects) {
    const QString folder = testing_support::MakeTempDir(u"fpga_wizard"_qs);
    qputenv("RACKMERE_SETTINGS_ROOT", (folder + u"/settings"_qs).toLocal8Bit());
    host_driver::TWorkspaceHost host({});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    QStringList seen;
    host_driver::TShownDialogs shown;
    {
        host_driver::TModalWindowUser user("FPGAWizardForm", [&](QWidget& Wizard) {
            auto* title = Wizard.findChild<QLabel*>(u"Label_Title"_qs);
            auto* button = Wizard.findChild<QPushButton*>(u"Button_Next"_qs);
            auto next = [&] {
                seen << title->text();
                button->click();
            };
            auto* inspector = Wizard.findChild<QTreeWidget*>(u"Inspector"_qs);
            const QList<QTreeWidgetItem*> rows =
                inspector->findItems(u"Directory"_qs, Qt::MatchExactly | Qt::MatchRecursive);
            if (rows.size() == 1) rows[0]->setText(1, folder + u"/Fpga"_qs);
            next();
            auto* add = Wizard.findChild<QPushButton*>(u"Button_Add"_qs);
            auto* cores = Wizard.findChild<QTreeWidget*>(u"Tree_Cores"_qs);
            if (!add || !cores) return QString();
            add->click();
            add->click();
            cores->topLevelItem(0)->setText(0, u"MRW165"_qs);
            cores->topLevelItem(1)->setText(0, u"MRW51"_qs);
            next();
            next();
            SaveScreenshot(Wizard, u"fpga-project-wizard"_qs);
            while (button->text() != u"&Finish"_qs && seen.size() < 10)
                next();
            seen << title->text() << button->text();
            return u"Button_Next"_qs;
        });
        host.Send("Atlasdesk:RunWizard", u"Kind=FpgaProjectWizard"_qs);
        EXPECT_EQ(user.Shown, 1);
    }
    EXPECT_EQ(
        seen.join(u'\n').toStdString(),
        "Select Device\nSelect components\nSetup Schematics [Untitled.PrjFpga]\nEmbedded Projects Review\n"
        "Project Settings [MCU1_MRW165.PrjEmb]\nDocuments [MCU1_MRW165.PrjEmb]\n"
        "Project Settings [MCU2_MRW51.PrjEmb]\nDocuments [MCU2_MRW51.PrjEmb]\n&Finish");
    EXPECT_EQ(shown.Shown, QStringList());
    QStringList projects;
    for (int i = 0; i < workspace->DM_ProjectCount(); ++i) {
        const InterfacePtr<IProject> project = workspace->DM_Projects(i);
        if (project.Get() == workspace->DM_FreeDocumentsProject().Get()) continue;
        QStringList documents;
        for (int d = 0; d < project->DM_LogicalDocumentCount(); ++d)
            documents << project->DM_LogicalDocuments(d)->DM_FileName();
        projects << project->DM_ProjectFileName() + u": "_qs + documents.join(u' ');
    }
    EXPECT_EQ(
        projects.join(u'\n').toStdString(),
        "Untitled.PrjFpga: Top.Sch Mcu1.Sch Mcu2.Sch\nMCU1_MRW165.PrjEmb: Main.C\nMCU2_MRW51.PrjEmb: Main.C");
}

TEST(HostProjectWizardRun, TheFpgaProjectWizardWalkedToFinishCreatesTheProjects) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectWizardChild.DISABLED_TheFpgaProjectWizardCreatesItsProjects"), QString());
}
