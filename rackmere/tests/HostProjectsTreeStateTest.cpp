// The Projects panel's rows in the running program keep how the user left them: Rackmere
// opens the demo workspace, the user opens rows the panel keeps closed and closes one it
// opens, selects a row, then the compile button and a drag of a document into the other
// project (which marks both projects " *") rebuild the tree; every row stays as it was.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace projects_tree_state_host {

using namespace host_panels;

// The rows the view shows open, by caption, in tree order.
QStringList ExpandedRows(QTreeView* Tree) {
    QStringList rows;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& Parent) {
        for (int row = 0; row < Tree->model()->rowCount(Parent); ++row) {
            const QModelIndex index = Tree->model()->index(row, 0, Parent);
            if (Tree->isExpanded(index)) rows << index.data().toString();
            walk(index);
        }
    };
    walk(QModelIndex());
    return rows;
}

// The compile button clicked, any dialog it shows closed and listed.
QStringList Compile(QWidget* Window) {
    auto* update = Window->findChild<QAbstractButton*>(QStringLiteral("btnUpdate"));
    if (!update) return {QStringLiteral("no compile button")};
    return ClickRejectingModals(update);
}

} // namespace projects_tree_state_host

using namespace projects_tree_state_host;

TEST(HostProjectsTreeStateChild, DISABLED_RowsStayOpenClosedAndSelectedOverRebuilds) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + "/Demo.DsnWrk"});
    host_driver::TShownDialogs dialogs;
    rackmere::TServerViewPanelForm* window = ShowProjectsFromTrayMenu();
    ASSERT_TRUE(window);
    auto* tree = window->findChild<QTreeView*>(QStringLiteral("MainGrid"));
    ASSERT_TRUE(tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(ExpandedRows(tree).join(u'|').toStdString(),
              "Blinky.PrjFpg|Source Documents|Board.PrjPcb|Source Documents")
        << "projects and their sources open by default";

    // The user's own choice: the settings opened, the board's sources closed, one row selected.
    const QModelIndex blinky = NodeOf(tree, QStringLiteral("Blinky.PrjFpg"));
    const QModelIndex settings = NodeOf(tree, QStringLiteral("Settings"));
    ASSERT_TRUE(blinky.isValid() && settings.isValid());
    tree->expand(settings);
    tree->expand(tree->model()->index(0, 0, settings));
    const QModelIndex board = NodeOf(tree, QStringLiteral("Board.PrjPcb"));
    tree->collapse(tree->model()->index(0, 0, board));
    tree->selectionModel()->select(NodeOf(tree, QStringLiteral("Blinky.Constraint")),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const std::string chosen = "Blinky.PrjFpg|Source Documents|Settings|Constraint Files|Board.PrjPcb";
    ASSERT_EQ(ExpandedRows(tree).join(u'|').toStdString(), chosen);

    // The compile rebuilds the tree: nothing of it changes.
    const QPersistentModelIndex before(NodeOf(tree, QStringLiteral("Settings")));
    const QStringList modals = Compile(window);
    EXPECT_TRUE(modals.isEmpty()) << modals.join(u'|').toStdString();
    EXPECT_FALSE(before.isValid()) << "the tree was rebuilt";
    EXPECT_EQ(ExpandedRows(tree).join(u'|').toStdString(), chosen);
    EXPECT_TRUE(tree->selectionModel()->isSelected(NodeOf(tree, QStringLiteral("Blinky.Constraint"))));

    // A document dragged into the board project: both projects get the mark, the board's
    // sources open to show it, the rest stays.
    tree->expand(tree->model()->index(0, 0, NodeOf(tree, QStringLiteral("Board.PrjPcb"))));
    tree->collapse(NodeOf(tree, QStringLiteral("Source Documents")));
    ASSERT_TRUE(Drag(tree, QStringLiteral("Blinky.edf"), QStringLiteral("Board.SchDoc")));
    EXPECT_EQ(ExpandedRows(tree).join(u'|').toStdString(),
              "Blinky.PrjFpg *|Settings|Constraint Files|Board.PrjPcb *|Source Documents");
    EXPECT_TRUE(NodeOf(tree, QStringLiteral("Blinky.edf")).parent() ==
                tree->model()->index(0, 0, NodeOf(tree, QStringLiteral("Board.PrjPcb *"))))
        << "moved to the board";
    EXPECT_TRUE(tree->selectionModel()->isSelected(NodeOf(tree, QStringLiteral("Blinky.Constraint"))));
    Save(window->grab().toImage(), QStringLiteral("projects-tree-state"));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostProjectsTreeStateRun, TheProjectsPanelKeepsItsRowsOverRebuildsInTheRunningProgram) {
    host_driver::RunChildScenario(
        u"HostProjectsTreeStateChild.DISABLED_RowsStayOpenClosedAndSelectedOverRebuilds"_qs, QString());
}
