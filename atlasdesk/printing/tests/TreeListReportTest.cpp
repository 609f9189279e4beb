// The tree-list report's data file: the field line with captions, widths and the title, and
// the rows collected with and without parents and selection.
#include <gtest/gtest.h>

#include "atlasdesk/printing/TreeListReport.h"
#include "rtl/controls/widgets/XPTreeList.h"

namespace tree_list_report_test {

TEST(TreeListReport, TheFieldLineAndTheRowsCollected) {
    TXPTreeList grid;
    grid.CreateColumn(QStringLiteral("Name"), QStringLiteral("Name"))->SetWidth(120);
    grid.CreateColumn(QStringLiteral("Hidden"), QStringLiteral("Hidden"))->SetVisible(false);
    TdxTreeListNode* top = grid.AddNode(nullptr, {QStringLiteral("Board"), QStringLiteral("x")});
    grid.AddNode(top, {QStringLiteral("R1"), QStringLiteral("x")});
    TdxTreeListNode* r2 = grid.AddNode(top, {QStringLiteral("R2"), QStringLiteral("x")});
    grid.AddNode(nullptr, {QStringLiteral("Loose"), QStringLiteral("x")});
    grid.SetSelected(r2, true);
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
    TXPTreeList empty;
    EXPECT_EQ(atlasdesk::TreeListReportText(empty, QStringLiteral("Parts")), "Title=Parts\r\n")
        << "no \"|\" without columns";
}

} // namespace tree_list_report_test
