// "Hide / Show Columns" on a grid: rows moved together arrive in reverse, an empty shown
// list is refused, OK gives the grid the lists; the component editor's values edited and
// its names not.
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "atlasdesk/dblinks/Form_ColumnVisibility.h"
#include "atlasdesk/dblinks/Form_EditDatabaseComponent.h"
#include "testing/DialogAnswers.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

QStringList Rows(const QListWidget& List) {
    QStringList rows;
    for (int r = 0; r < List.count(); ++r)
        rows << List.item(r)->text();
    return rows;
}

// A grid of the columns A to E, B, C and D hidden.
struct TGrid {
    QStandardItemModel Model{1, 5};
    QTableView View;
    TGrid() {
        Model.setHorizontalHeaderLabels({"A", "B", "C", "D", "E"});
        View.setModel(&Model);
        for (int c : {1, 2, 3})
            View.setColumnHidden(c, true);
    }
    QStringList Shown() const {
        QStringList shown;
        for (int visual = 0; visual < Model.columnCount(); ++visual)
            if (const int c = View.horizontalHeader()->logicalIndex(visual); !View.isColumnHidden(c))
                shown << Model.headerData(c, Qt::Horizontal).toString();
        return shown;
    }
};

} // namespace

TEST(ColumnVisibility, RowsMovedTogetherArriveInReverseAndOKAppliesThem) {
    TGrid grid;
    TColumnVisibilityEditor editor(grid.View);
    EXPECT_EQ(Rows(*editor.Grid_Hidden), QStringList({"B", "C", "D"}));
    EXPECT_EQ(Rows(*editor.Grid_Visible), QStringList({"A", "E"}));
    EXPECT_FALSE(editor.Button_Up->isEnabled());
    EXPECT_TRUE(editor.Button_Down->isEnabled());
    editor.Button_ShowAll->click();
    EXPECT_EQ(Rows(*editor.Grid_Visible), QStringList({"A", "E", "D", "C", "B"}));
    editor.Grid_Visible->setCurrentRow(4);
    editor.Button_Up->click();
    EXPECT_EQ(Rows(*editor.Grid_Visible), QStringList({"A", "E", "D", "B", "C"}));
    editor.Grid_Visible->clearSelection();
    editor.Grid_Visible->item(0)->setSelected(true);
    editor.Button_Hide->click();
    SaveScreenshot(editor, QStringLiteral("database-column-visibility"));
    editor.Apply();
    EXPECT_EQ(grid.Shown(), QStringList({"E", "D", "B", "C"}));
    EXPECT_TRUE(grid.View.isColumnHidden(0));
}

TEST(ColumnVisibility, AnEmptyShownListIsRefused) {
    TGrid grid;
    TColumnVisibilityEditor editor(grid.View);
    editor.Button_ShowAll->click();
    editor.Button_HideAll->click();
    EXPECT_EQ(Rows(*editor.Grid_Visible), QStringList());
    testing_support::DialogAnswers answers(mrOk);
    editor.show();
    editor.Button_OK->click();
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, QStringLiteral("At least one column must be visible."));
    EXPECT_TRUE(editor.isVisible());
    editor.Button_Cancel->click();
    EXPECT_EQ(grid.Shown(), QStringList({"A", "E"}));
}

TEST(EditDatabaseComponent, ValuesAreEditedAndNamesAreNot) {
    TEditDatabaseComponentForm form(QStringLiteral("R1K"),
                                    QStringLiteral("Part Number=R1K|Value=1k|Note=a[]b"));
    ASSERT_EQ(form.Grid->rowCount(), 3);
    EXPECT_FALSE(form.Grid->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(form.Grid->item(0, 1)->flags() & Qt::ItemIsEditable);
    // A nested "|" comes in decoded and goes out encoded again.
    EXPECT_EQ(form.Grid->item(2, 1)->text(), QStringLiteral("a|b"));
    form.Grid->item(1, 1)->setText(QString());
    // (The runtime's parameter strings write an empty value as one blank.)
    EXPECT_EQ(form.Parameters(), QStringLiteral("Part Number=R1K|Value= |Note=a[]b"));
}
