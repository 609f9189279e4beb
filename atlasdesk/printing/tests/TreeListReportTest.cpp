// The tree-list report's data file: the field line with captions, widths and the title, and
// the rows collected with and without parents and selection.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include "atlasdesk/printing/TreeListReport.h"
#include "rtl/controls/widgets/XPTreeList.h"

namespace tree_list_report_test {

// The tree is Board with the leaves R1 and R2, then the top-level leaf Loose, and R2 alone is
// selected. The second column is hidden, so its "x" must not appear in the text.
TEST(TreeListReport, TheFieldLineAndTheRowsCollected) {
    TXPTreeList grid;
    grid.CreateColumn(QStringLiteral("Name"), QStringLiteral("Name"))->SetWidth(120);
    grid.CreateColumn(QStringLiteral("Hidden"), QStringLiteral("Hidden"))->SetVisible(false);
    TdxTreeListNode* top = grid.AddNode(nullptr, {QStringLiteral("Board"), QStringLiteral("x")});
    grid.AddNode(top, {QStringLiteral("R1"), QStringLiteral("x")});
    TdxTreeListNode* r2 = grid.AddNode(top, {QStringLiteral("R2"), QStringLiteral("x")});
    grid.AddNode(nullptr, {QStringLiteral("Loose"), QStringLiteral("x")});
    grid.SetSelected(r2, true);
    // Without parent rows Board goes but its children stay, and the empty title adds no "Title="
    // field. With the selection only, R2 is taken although its parent is not selected.
    const struct {
        const char* Title;
        bool SelectedOnly;
        bool IncludeParentRows;
        const char* Text;
    } cases[] = {
        {"Parts", false, true, "Field=Name~String~Name~120|Title=Parts\r\nBoard\r\nR1\r\nR2\r\nLoose\r\n"},
        {"", false, false, "Field=Name~String~Name~120\r\nR1\r\nR2\r\nLoose\r\n"},
        {"Parts", true, true, "Field=Name~String~Name~120|Title=Parts\r\nR2\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            atlasdesk::TreeListReportText(grid, QLatin1String(c.Title), c.SelectedOnly, c.IncludeParentRows),
            QLatin1String(c.Text))
            << c.Title << c.SelectedOnly << c.IncludeParentRows;
    // A grid without columns or nodes still gives one line, holding the title and its line end.
    TXPTreeList empty;
    EXPECT_EQ(atlasdesk::TreeListReportText(empty, QStringLiteral("Parts")), "Title=Parts\r\n")
        << "no \"|\" without columns";
}

// A table view reported as shown: its columns in display order with their widths, hidden
// columns and rows left out, and with SelectedOnly the rows with a selected cell.
TEST(TreeListReport, ATableViewIsReportedAsItShows) {
    QStandardItemModel model(3, 3);
    model.setHorizontalHeaderLabels(
        {QStringLiteral("Identifier"), QStringLiteral("Value"), QStringLiteral("Note")});
    const char* const cells[3][3] = {{"R1", "1k", "a"}, {"R2", "*", "b"}, {"C1", "10n", "c"}};
    // The model takes ownership of the items it is given, so none is deleted here.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            model.setItem(r, c, new QStandardItem(QLatin1String(cells[r][c])));
    QTableView view;
    view.setModel(&model);
    view.setColumnWidth(0, 80);
    view.setColumnWidth(1, 90);
    // Moves Value in front of Identifier on screen while the logical numbers stay 1 and 0. The
    // captions, the widths 90 and 80 and the cells must all follow the screen order.
    view.horizontalHeader()->moveSection(1, 0);
    view.setColumnHidden(2, true);
    // Hides the C1 row, leaving two of the three rows for the report.
    view.setRowHidden(2, true);
    EXPECT_EQ(atlasdesk::ReportTableText(atlasdesk::ReportTableOfView(view), QStringLiteral("Table")),
              "Field=Value~String~Value~90|Field=Identifier~String~Identifier~80|Title=Table\r\n"
              "1k|R1\r\n*|R2\r\n");
    // Selects a single cell, the one with R2. The report must still take the whole row, giving
    // "*|R2".
    view.selectionModel()->select(model.index(1, 0), QItemSelectionModel::Select);
    EXPECT_EQ(atlasdesk::ReportTableText(atlasdesk::ReportTableOfView(view, true)),
              "Field=Value~String~Value~90|Field=Identifier~String~Identifier~80\r\n*|R2\r\n");
    // Covers a short suffix rule with three shapes of path: a project, a suffix with an
    // underscore, and a path without any suffix, which just gains one.
    for (const auto& [path, report] :
         {std::pair{"/d/Board.PrjPcb", "/d/Board.CMP"}, std::pair{"/d/sheet.kicad_sch", "/d/sheet.CMP"},
          std::pair{"/d/Plain", "/d/Plain.CMP"}})
        EXPECT_EQ(atlasdesk::ReportPathOf(QLatin1String(path)), QLatin1String(report));
}

} // namespace tree_list_report_test
