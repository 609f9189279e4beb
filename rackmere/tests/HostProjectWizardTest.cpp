// The project wizards and tools in the running program: "RunWizard" with Kind=FpgaProjectWizard
// is walked as a user does, two processors named MRW165 and MRW51, to "&Finish"; the FPGA
// project with its schematics and the two embedded projects are then in the workspace, and
// its Configurations command and the harness resolver open. The embedded wizard makes its
// project the same way, and the resolver finds a harness file's recursive definition.
// Run in a child process, so that the runtime binds the module loaded by this process.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <string_view>
#include <tuple>

#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

// A folder of the test whose "settings" folder is the program's settings root, so that each
// wizard starts without answers of an earlier run.
QString FolderWithOwnSettings(const QString& Name) {
    const QString folder = testing_support::MakeTempDir(Name);
    qputenv("RACKMERE_SETTINGS_ROOT", (folder + u"/settings"_qs).toLocal8Bit());
    return folder;
}

} // namespace

TEST(HostProjectWizardChild, DISABLED_TheFpgaProjectWizardCreatesItsProjects) {
    const QString folder = FolderWithOwnSettings(u"fpga_wizard"_qs);
    host_driver::TWorkspaceHost host({});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    QStringList seen;
    QStringList edifChoices;
    QString edifPicked;
    bool captionEditable = true;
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
            // The synthesis optimization is picked from its list (moving to another row keeps the
            // pick); a row's caption cannot be edited.
            if (QTreeWidgetItem* edif =
                    inspector->findItems(u"EDIF model  optimization"_qs, Qt::MatchExactly | Qt::MatchRecursive)
                        .value(0)) {
                inspector->setCurrentItem(edif, 1);
                inspector->editItem(edif, 1);
                if (auto* pick = inspector->findChild<QComboBox*>(u"PickList_Value"_qs)) {
                    for (int i = 0; i < pick->count(); ++i)
                        edifChoices << pick->itemText(i);
                    pick->setCurrentText(u"SPEED"_qs);
                    SaveScreenshot(Wizard, u"fpga-project-wizard-device-pick"_qs);
                }
                inspector->setCurrentItem(rows.value(0));
                edifPicked = edif->text(1);
                inspector->editItem(edif, 0);
                captionEditable = !inspector->findChildren<QLineEdit*>().isEmpty();
            }
            next();
            auto* add = Wizard.findChild<QPushButton*>(u"Button_Add"_qs);
            auto* cores = Wizard.findChild<QTreeWidget*>(u"Tree_Cores"_qs);
            if (!add || !cores) return QString();
            add->click();
            add->click();
            cores->topLevelItem(0)->setText(0, u"MRW165"_qs);
            cores->topLevelItem(1)->setText(0, u"MRW51"_qs);
            // No peripheral library is installed: "&Add Peripheral" says so and adds nothing.
            cores->setCurrentItem(cores->topLevelItem(0));
            if (auto* peripheral = Wizard.findChild<QPushButton*>(u"Button_AddPeripheral"_qs))
                peripheral->click();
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
    EXPECT_EQ(edifChoices, QStringList({u"AREA"_qs, u"SPEED"_qs}));
    EXPECT_EQ(edifPicked.toStdString(), "SPEED");
    EXPECT_FALSE(captionEditable);
    ASSERT_EQ(shown.Shown.size(), 1) << shown.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.Shown[0].startsWith(u"Add Peripheral: No peripheral can be added"_qs))
        << shown.Shown[0].toStdString();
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

    // The Projects panel shows the three projects, and no free documents were left behind.
    rackmere::TServerViewPanelForm* panel = host_panels::ShowProjectsFromTrayMenu();
    ASSERT_TRUE(panel);
    auto* tree = panel->findChild<QTreeView*>(QStringLiteral("MainGrid"));
    ASSERT_TRUE(tree);
    const QString captions = host_panels::Captions(tree).join(u'|');
    for (const char* caption :
         {"Untitled.PrjFpga", "Top.Sch", "Mcu2.Sch", "MCU1_MRW165.PrjEmb", "MCU2_MRW51.PrjEmb", "Main.C"})
        EXPECT_TRUE(captions.contains(QLatin1String(caption))) << caption << " in " << captions.toStdString();
    EXPECT_FALSE(captions.contains(u"Free Documents"_qs)) << captions.toStdString();
    SaveScreenshot(*panel, u"fpga-project-wizard-projects"_qs);

    // The FPGA project's Configurations command opens the Configuration Manager, and the
    // harness resolver runs for it.
    // The sheets are the FPGA project's source documents; a double click on an embedded
    // project's main file opens it in its editor.
    EXPECT_TRUE(
        captions.contains(u"Untitled.PrjFpga *|  Source Documents|    Top.Sch|    Mcu1.Sch|    Mcu2.Sch"_qs))
        << captions.toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    host_panels::DoubleClick(tree, host_panels::NodeOf(tree, u"Main.C"_qs));
    // The editor's window is closed again: the steps below see the panel as it was.
    if (const InterfacePtr<IServerDocument> main =
            host.Client().GetDocumentByPath(folder + u"/Fpga/MCU1/Main.C"_qs))
        host.Client().CloseDocument(main);
    else
        ADD_FAILURE() << "Main.C is not open: " << shown.Shown.join(u'\n').toStdString();
    // A double click on the project focuses it.
    const QModelIndex fpgaNode = host_panels::NodeOf(tree, u"Untitled.PrjFpga *"_qs);
    ASSERT_TRUE(fpgaNode.isValid()) << host_panels::Captions(tree).join(u'|').toStdString();
    host_panels::DoubleClick(tree, fpgaNode);
    const InterfacePtr<IProject> focused = workspace->DM_FocusedProject();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->DM_ProjectFileName().toStdString(), "Untitled.PrjFpga");
    for (const auto& [process, parameters, window] :
         {std::tuple{"Atlasdesk:DocumentOptions", u"ObjectKind=Project|Action=Configurations"_qs,
                     "ConstraintsForm"},
          std::tuple{"Atlasdesk:ShowHarnessDefinitionResolver", QString(),
                     "HarnessDefinitionResolverForm"}}) {
        QString title;
        const bool constraints = window == std::string_view("ConstraintsForm");
        host_driver::TModalWindowUser user(window, [&](QWidget& Form) {
            title = Form.windowTitle();
            return constraints ? u"Button_Cancel"_qs : u"Button_Close"_qs;
        });
        host.Send(process, parameters);
        EXPECT_EQ(user.Shown, 1) << process;
        EXPECT_FALSE(title.isEmpty()) << window;
    }
}

TEST(HostProjectWizardRun, TheFpgaProjectWizardWalkedToFinishCreatesTheProjects) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectWizardChild.DISABLED_TheFpgaProjectWizardCreatesItsProjects"), QString());
}

// The embedded project wizard: a processor, the project named "Blinky" in a folder of the
// test, the documents proposed; "&Finish" leaves Blinky.PrjEmb with its main file in the
// workspace.
TEST(HostProjectWizardChild, DISABLED_TheEmbeddedProjectWizardCreatesItsProject) {
    const QString folder = FolderWithOwnSettings(u"embedded_wizard"_qs);
    host_driver::TWorkspaceHost host({});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    QStringList seen;
    QString libraryPaths;
    host_driver::TShownDialogs shown;
    // A folder that is there and one that is not; "Delete Invalid Paths" leaves the first.
    QDir().mkpath(folder + u"/libs"_qs);
    host_driver::TModalWindowUser paths("WMManagePathListForm", [&](QWidget& Form) {
        auto* edit = Form.findChild<QLineEdit*>(u"Edit_Path"_qs);
        auto* add = Form.findChild<QPushButton*>(u"Button_Add"_qs);
        auto* invalid = Form.findChild<QPushButton*>(u"Button_DeleteInvalid"_qs);
        if (!edit || !add || !invalid) return u"Button_Cancel"_qs;
        for (const QString& entry : {folder + u"/libs"_qs, u"gone folder"_qs}) {
            edit->setText(entry);
            add->click();
        }
        SaveScreenshot(Form, u"embedded-wizard-library-paths"_qs);
        invalid->click();
        return u"Button_OK"_qs;
    });
    {
        host_driver::TModalWindowUser user("EmbeddedWizardForm", [&](QWidget& Wizard) {
            auto* title = Wizard.findChild<QLabel*>(u"Label_Title"_qs);
            auto* button = Wizard.findChild<QPushButton*>(u"Button_Next"_qs);
            auto* processors = Wizard.findChild<QTreeWidget*>(u"Tree_Processors"_qs);
            if (!title || !button || !processors) return QString();
            processors->setCurrentItem(processors->topLevelItem(0));
            seen << title->text();
            button->click();
            auto* inspector = Wizard.findChild<QTreeWidget*>(u"Inspector"_qs);
            if (!inspector) return QString();
            const auto row = [&](const QString& Caption) {
                return inspector->findItems(Caption, Qt::MatchExactly | Qt::MatchRecursive).value(0);
            };
            row(u"Project directory"_qs)->setText(1, folder + u"/Blinky"_qs);
            row(u"Project filename"_qs)->setText(1, u"Blinky"_qs);
            // The library path's "..." (a double click on its value) edits the list of folders.
            if (QTreeWidgetItem* libraries = row(u"Library files path"_qs)) {
                emit inspector->itemDoubleClicked(libraries, 1);
                libraryPaths = libraries->text(1);
            }
            seen << title->text();
            button->click();
            seen << title->text() << button->text();
            return u"Button_Next"_qs;
        });
        host.Send("Atlasdesk:RunWizard", u"Kind=EmbeddedProjectWizard"_qs);
        EXPECT_EQ(user.Shown, 1);
    }
    EXPECT_EQ(seen.join(u'\n').toStdString(),
              "Select Processor\nProject Settings [Blinky.PrjEmb]\nDocuments [Blinky.PrjEmb]\n&Finish");
    EXPECT_EQ(shown.Shown, QStringList());
    EXPECT_EQ(paths.Shown, 1);
    EXPECT_EQ(libraryPaths, folder + u"/libs"_qs) << "the folder that is not there was deleted";
    const InterfacePtr<IProject> project =
        workspace->DM_GetProjectFromPath(folder + u"/Blinky/Blinky.PrjEmb"_qs);
    ASSERT_TRUE(project);
    QStringList documents;
    for (int d = 0; d < project->DM_LogicalDocumentCount(); ++d)
        documents << project->DM_LogicalDocuments(d)->DM_FileName();
    EXPECT_EQ(documents, QStringList{u"Main.C"_qs});
    EXPECT_TRUE(QDir(folder + u"/Blinky"_qs).exists()) << "the project's folder is made";
}

TEST(HostProjectWizardRun, TheEmbeddedProjectWizardWalkedToFinishCreatesTheProject) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectWizardChild.DISABLED_TheEmbeddedProjectWizardCreatesItsProject"),
        QString());
}

// The harness definition resolver on a board project whose harness file defines A through
// itself: the resolver compiles the project, lists the recursive definition and shows its
// details; the definition without problems is filtered out.
TEST(HostProjectWizardChild, DISABLED_TheHarnessResolverFindsARecursiveDefinition) {
    const QString folder = FolderWithOwnSettings(u"harness_resolver"_qs);
    testing_support::WriteFile(folder + u"/Board.Harness"_qs, "LOCKED;A={s:A},W\r\nLOCKED;B=X\r\n");
    const QString project = testing_support::WriteFile(
        folder + u"/Board.PrjPcb"_qs,
        "[Design]\r\nVersion=1.0\r\n\r\n[Document1]\r\nDocumentPath=Board.Harness\r\n");
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs shown;
    QStringList problems, tree, details;
    QString sources;
    host_driver::TModalWindowUser detailsUser("RecursiveHarnessDefinitionForm", [&](QWidget& Form) {
        if (auto* list = Form.findChild<QTreeWidget*>(u"TreeList_Harnesses"_qs))
            for (QTreeWidgetItemIterator it(list); *it; ++it)
                details << (*it)->text(0);
        return u"Button_Close"_qs;
    });
    host_driver::TModalWindowUser user("HarnessDefinitionResolverForm", [&](QWidget& Form) {
        if (auto* list = Form.findChild<QTreeWidget*>(u"TreeList_Problems"_qs))
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                problems << list->topLevelItem(i)->text(0) + u'|' + list->topLevelItem(i)->text(1);
        if (auto* definitions = Form.findChild<QTreeWidget*>(u"TreeList_HarnessDefinitions"_qs))
            for (QTreeWidgetItemIterator it(definitions); *it; ++it)
                tree << (*it)->text(0);
        if (auto* label = Form.findChild<QLabel*>(u"Label_HarnessSources"_qs); label && label->isVisible())
            sources = label->text();
        SaveScreenshot(Form, u"harness-resolver"_qs);
        if (auto* button = Form.findChild<QPushButton*>(u"Button_Details"_qs)) button->click();
        return u"Button_Close"_qs;
    });
    // The board project is made the current one in the Projects panel.
    rackmere::TServerViewPanelForm* panel = host_panels::ShowProjectsFromTrayMenu();
    ASSERT_TRUE(panel);
    auto* projects = panel->findChild<QTreeView*>(QStringLiteral("MainGrid"));
    ASSERT_TRUE(projects && QTest::qWaitForWindowExposed(panel));
    const QModelIndex board = host_panels::NodeOf(projects, u"Board.PrjPcb"_qs);
    ASSERT_TRUE(board.isValid()) << host_panels::Captions(projects).join(u'|').toStdString();
    host_panels::DoubleClick(projects, board);
    host.Send("Atlasdesk:ShowHarnessDefinitionResolver", QString());
    EXPECT_EQ(user.Shown, 1);
    EXPECT_EQ(problems, QStringList{u"Recursive Definition|A"_qs});
    EXPECT_EQ(tree, (QStringList{u"Board.PrjPcb"_qs, u"Board.Harness"_qs, u"A"_qs, u"{s:A}"_qs, u"W"_qs}));
    EXPECT_EQ(detailsUser.Shown, 1);
    EXPECT_EQ(details, (QStringList{u"A"_qs, u"{s:A}"_qs, u"W"_qs}));
    // The sheets of this installation's editor make no harness objects: the form says so.
    EXPECT_TRUE(sources.contains(u"places no harness connectors"_qs) &&
                sources.contains(u"project's harness files"_qs))
        << sources.toStdString();
    EXPECT_EQ(shown.Shown, QStringList());
}

TEST(HostProjectWizardRun, TheHarnessResolverFindsARecursiveDefinitionInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectWizardChild.DISABLED_TheHarnessResolverFindsARecursiveDefinition"),
        QString());
}
