// The workspace's processes from the running program's menus: Rackmere opens the demo
// workspace, the Projects panel's project menu compiles the focused project through
// "Atlasdesk:Compile" and closes the project the right click chose through
// "Atlasdesk:CloseObject", and the panel shows the results. Run in a child process, so that
// the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/TreeCaptions.h"

namespace workspace_processes_host {

InterfacePtr<IProject> OpenProjectNamed(const QString& Name) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    for (int32_t i = 0; workspace && i < workspace->DM_ProjectCount(); ++i)
        if (const InterfacePtr<IProject> project = workspace->DM_Projects(i))
            if (project->DM_ProjectFileName() == Name) return project;
    return nullptr;
}

QString FocusedProjectName() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> focused = workspace ? workspace->DM_FocusedProject() : nullptr;
    return focused ? focused->DM_ProjectFileName() : QString();
}

} // namespace workspace_processes_host

namespace wph = workspace_processes_host;

TEST(HostWorkspaceProcessesChild, DISABLED_TheProjectMenuCompilesTheFocusedProjectAndClosesTheChosenOne) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + "/Demo.DsnWrk"});
    host_driver::TShownDialogs dialogs;
    rackmere::TServerViewPanelForm* window = host_panels::ShowProjectsFromTrayMenu();
    ASSERT_TRUE(window);
    auto* tree = window->findChild<QTreeView*>(QStringLiteral("MainGrid"));
    ASSERT_TRUE(tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // "Compile" from the focused project's menu runs the real project compile.
    EXPECT_EQ(wph::FocusedProjectName(), "Board.PrjPcb");
    const InterfacePtr<IProject> board = wph::OpenProjectNamed(QStringLiteral("Board.PrjPcb"));
    ASSERT_TRUE(board);
    EXPECT_FALSE(board->DM_TopLevelPhysicalDocument()) << "not compiled before";
    const QStringList menu = host_panels::ChooseFromMenu(
        tree, host_panels::NodeOf(tree, QStringLiteral("Board.PrjPcb")), QStringLiteral("Compile"),
        QStringLiteral("workspace-processes-project-menu"));
    EXPECT_EQ(menu.value(0).toStdString(), "Compile") << menu.join(u'|').toStdString();
    ASSERT_TRUE(board->DM_TopLevelPhysicalDocument()) << "the compile made the physical hierarchy";
    EXPECT_EQ(board->DM_TopLevelPhysicalDocument()->DM_FileName(), "Board.SchDoc");
    EXPECT_EQ(wph::FocusedProjectName(), "Board.PrjPcb");
    // The panel's Structure Editor shows the compiled project.
    auto* radioStructure = window->findChild<QRadioButton*>(QStringLiteral("Radio_Structure"));
    auto* structure = window->findChild<QTreeWidget*>(QStringLiteral("StructureGrid"));
    ASSERT_TRUE(radioStructure && structure);
    radioStructure->click();
    EXPECT_EQ(testing_support::TreeCaptions(structure).join(u'|').toStdString(),
              "Board.PrjPcb|  Board.SchDoc|Blinky.PrjFpg");
    host_panels::Save(window->grab().toImage(), QStringLiteral("workspace-processes-compiled"));
    window->findChild<QRadioButton*>(QStringLiteral("Radio_File"))->click();

    // "Close Project" on the other project's node closes that one, not the focused one.
    host_panels::ChooseFromMenu(tree, host_panels::NodeOf(tree, QStringLiteral("Blinky.PrjFpg")),
                                QStringLiteral("Close Project"));
    EXPECT_FALSE(host_panels::NodeOf(tree, QStringLiteral("Blinky.PrjFpg")).isValid())
        << host_panels::Captions(tree).join(u'|').toStdString();
    EXPECT_TRUE(host_panels::NodeOf(tree, QStringLiteral("Board.PrjPcb")).isValid());
    EXPECT_FALSE(wph::OpenProjectNamed(QStringLiteral("Blinky.PrjFpg")));
    EXPECT_EQ(wph::FocusedProjectName(), "Board.PrjPcb");

    // "OpenObject" with a file name opens the project again, at the end of the list.
    host.Send("Atlasdesk:OpenObject", "FileName=" + copy + "/Blinky/Blinky.PrjFpg");
    ASSERT_TRUE(wph::OpenProjectNamed(QStringLiteral("Blinky.PrjFpg")));
    EXPECT_TRUE(host_panels::NodeOf(tree, QStringLiteral("Blinky.PrjFpg")).isValid());

    // "DocumentOptions" for the workspace: the order dialog moves the FPGA project first,
    // and the workspace file keeps the order it was saved with.
    QStringList rows;
    QTimer order;
    QObject::connect(&order, &QTimer::timeout, [&] {
        QDialog* modal = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("WorkspaceOrderForm") && widget->isVisible())
                modal = qobject_cast<QDialog*>(widget);
        if (!modal) return;
        order.stop();
        auto* grid = modal->findChild<QTreeView*>(QStringLiteral("Grid"));
        auto* up = modal->findChild<QPushButton*>(QStringLiteral("Button_MoveUp"));
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("Button_OK"));
        if (!grid || !up || !ok) {
            modal->reject();
            return;
        }
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            rows << grid->model()->index(row, 0).data().toString();
        grid->setCurrentIndex(grid->model()->index(1, 0));
        up->click();
        ok->click();
    });
    order.start(50);
    const QByteArray answer = host.Send("Atlasdesk:DocumentOptions", QStringLiteral("ObjectKind=Workspace"));
    order.stop();
    EXPECT_EQ(rows.join(u'|').toStdString(), "Board.PrjPcb|Blinky.PrjFpg") << "the order dialog lists both";
    EXPECT_TRUE(answer.contains("Result=True")) << answer.toStdString();
    EXPECT_EQ(host_panels::Captions(tree).value(0).toStdString().substr(0, 13), "Blinky.PrjFpg");
    host.Send("Atlasdesk:SaveObject", QStringLiteral("ObjectKind=Workspace"));
    const QString saved = QString::fromUtf8(testing_support::ReadFile(copy + "/Demo.DsnWrk"));
    EXPECT_LT(saved.indexOf("ProjectPath=Blinky/Blinky.PrjFpg"),
              saved.indexOf("ProjectPath=Board/Board.PrjPcb"))
        << saved.toStdString();

    // A new project of a kind through the Files panel.
    const int32_t before = GetWorkspace()->DM_ProjectCount();
    host.Send("Atlasdesk:OpenObject", QStringLiteral("ObjectKind=NewAnything|Kind=FPGAPROJECT"));
    EXPECT_EQ(GetWorkspace()->DM_ProjectCount(), before + 1);
    EXPECT_TRUE(wph::FocusedProjectName().endsWith(".PrjFpg")) << wph::FocusedProjectName().toStdString();

    host_panels::Save(window->grab().toImage(), QStringLiteral("workspace-processes-after"));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostWorkspaceProcessesRun, TheProjectsPanelsMenuCompilesAndClosesProjects) {
    host_driver::RunChildScenario(
        u"HostWorkspaceProcessesChild.DISABLED_TheProjectMenuCompilesTheFocusedProjectAndClosesTheChosenOne"_qs,
        QString());
}
