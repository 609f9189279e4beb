// The tree state kept over a rebuild: keys without the " *" mark and in any ASCII case find
// their rows again, rows that were not there go to the callback with all their children.
#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <QTreeView>

#include "atlasdesk/panels/TreeStateStorage.h"

using namespace atlasdesk;

namespace {

// "Name" rows, children indented by two blanks.
void Fill(QStandardItemModel& Model, const QStringList& Rows) {
    Model.clear();
    std::vector<QStandardItem*> parents;
    for (const QString& text : Rows) {
        const int depth = int(text.size() - text.trimmed().size()) / 2;
        auto* item = new QStandardItem(text.trimmed());
        parents.resize(size_t(depth));
        (depth == 0 ? Model.invisibleRootItem() : parents.back())->appendRow(item);
        parents.push_back(item);
    }
}

QModelIndex Find(QStandardItemModel& Model, const QString& Text) {
    return Model.match(Model.index(0, 0), Qt::DisplayRole, Text, 1, Qt::MatchRecursive | Qt::MatchExactly)
        .value(0);
}

} // namespace

TEST(TreeStateStorage, RowsFindTheirStateWithoutTheMarkAndInAnyCaseAndNewRowsGoToTheCallback) {
    QStandardItemModel model;
    QTreeView tree;
    tree.setModel(&model);
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    Fill(model, {"Blinky.PrjFpg *", "  Source Documents", "    Blinky.vhd", "Board.PrjPcb",
                 "  Source Documents", "    Board.SchDoc", "Old.PrjPcb", "  Gone.SchDoc"});
    tree.expand(Find(model, "Blinky.PrjFpg *"));
    tree.expand(model.index(0, 0, Find(model, "Blinky.PrjFpg *")));
    tree.expand(Find(model, "Old.PrjPcb"));
    tree.selectionModel()->select(Find(model, "Board.PrjPcb"),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);

    TTreeStateStorage storage;
    storage.SetKeySuffix(" *");
    storage.SaveState(tree);
    ASSERT_EQ(storage.States().size(), 3u);
    EXPECT_EQ(storage.States()[0]->Key, "Blinky.PrjFpg");

    // The rebuild: the mark is gone, one project in other case, one project renamed.
    Fill(model, {"blinky.prjfpg", "  Source Documents", "    Blinky.vhd", "Board.PrjPcb",
                 "  Source Documents", "    Board.SchDoc", "New.PrjPcb", "  Fresh.SchDoc"});
    QStringList fresh;
    storage.SetNewNodeCallback([&](const QModelIndex& Row) { fresh << Row.data().toString(); });
    storage.RestoreState(tree);
    EXPECT_TRUE(tree.isExpanded(Find(model, "blinky.prjfpg")));
    EXPECT_TRUE(tree.isExpanded(model.index(0, 0, Find(model, "blinky.prjfpg"))));
    EXPECT_FALSE(tree.isExpanded(Find(model, "Board.PrjPcb")));
    EXPECT_TRUE(tree.selectionModel()->isRowSelected(1, QModelIndex()));
    EXPECT_FALSE(tree.selectionModel()->isRowSelected(0, QModelIndex()));
    EXPECT_EQ(fresh, QStringList({"New.PrjPcb", "Fresh.SchDoc"}));
}

namespace treestate_tests {

// The row at the top of a scrolled tree is at the top again after the rebuild; a tree that
// had no rows keeps no top row, and its new rows still go to the callback.
TEST(TreeStateStorage, TheTopRowIsScrolledBackAfterARebuild) {
    QStandardItemModel model;
    QTreeView tree;
    tree.setModel(&model);
    tree.resize(200, 120);
    tree.show();
    QStringList rows;
    for (int i = 0; i < 60; ++i)
        rows << QStringLiteral("P%1.PrjFpg").arg(i) << QStringLiteral("  Source Documents");
    Fill(model, rows);
    tree.scrollTo(Find(model, "P30.PrjFpg"), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(tree.indexAt(QPoint(1, 1)).data().toString(), "P30.PrjFpg");

    TTreeStateStorage storage;
    storage.SaveState(tree);
    Fill(model, rows);
    tree.scrollToTop();
    storage.RestoreState(tree);
    EXPECT_EQ(tree.indexAt(QPoint(1, 1)).data().toString(), "P30.PrjFpg");

    model.clear();
    storage.SaveState(tree);
    EXPECT_TRUE(storage.States().empty());
    Fill(model, rows);
    int fresh = 0;
    storage.SetNewNodeCallback([&](const QModelIndex&) { ++fresh; });
    storage.RestoreState(tree);
    EXPECT_EQ(fresh, 120);
}

// Counts the view's layouts of its rows.
class TLayoutCountingTree : public QTreeView {
public:
    using QTreeView::scheduleDelayedItemsLayout;
    int Layouts = 0;
    void doItemsLayout() override {
        ++Layouts;
        QTreeView::doItemsLayout();
    }
};

// Saved just before a rebuild, an unscrolled tree's top row is its first: the rows the view
// still shows are not laid out only to be replaced. Scrolled, the row at the top is asked for.
TEST(TreeStateStorage, AnUnscrolledTreeIsNotLaidOutToSaveItsTopRow) {
    QStandardItemModel model;
    TLayoutCountingTree tree;
    tree.setModel(&model);
    tree.resize(200, 120);
    tree.show();
    QStringList rows;
    for (int i = 0; i < 60; ++i)
        rows << QStringLiteral("P%1.PrjFpg").arg(i);
    Fill(model, rows);
    TTreeStateStorage storage;
    const int before = tree.Layouts;
    storage.SaveState(tree);
    EXPECT_EQ(tree.Layouts, before) << "the reset's layout still waits for the event loop";
    ASSERT_FALSE(storage.States().empty());
    EXPECT_TRUE(storage.States()[0]->Top);
    Fill(model, rows);
    storage.RestoreState(tree);
    EXPECT_EQ(tree.indexAt(QPoint(1, 1)).data().toString(), "P0.PrjFpg");
    tree.setRowHidden(0, QModelIndex(), true);
    storage.SaveState(tree);
    ASSERT_GE(storage.States().size(), 2u);
    EXPECT_FALSE(storage.States()[0]->Top) << "a hidden row is not the top one";
    EXPECT_TRUE(storage.States()[1]->Top);
    tree.setRowHidden(0, QModelIndex(), false);

    tree.scrollTo(Find(model, "P20.PrjFpg"), QAbstractItemView::PositionAtTop);
    const int scrolled = tree.Layouts;
    tree.scheduleDelayedItemsLayout();
    storage.SaveState(tree);
    EXPECT_GT(tree.Layouts, scrolled) << "scrolled, the view finds its top row";
    Fill(model, rows);
    storage.RestoreState(tree);
    EXPECT_EQ(tree.indexAt(QPoint(1, 1)).data().toString(), "P20.PrjFpg");
}

} // namespace treestate_tests
