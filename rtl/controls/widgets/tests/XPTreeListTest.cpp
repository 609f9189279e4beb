/*
 * Checks the tree list: copying, pasting and clearing blocks of cells, mouse and cell editing,
 * saved layouts, bands, grouping and drawing. A shared fixture fills a grid whose cell texts name
 * their own row and column, so a dump of the rows shows where each value went. Dialogs are
 * answered by a hook and the system clipboard is really used, so tests set its text before they
 * rely on it. Layout tests save one grid and load the result into a second one of the same shape.
 * Where an editor is involved, pending events must run before the cell is read.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/controls/widgets/XPTreeListBands.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/options/OptionsManager.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

// A grid of Rows top-level rows and four columns A..D holding "r<row>c<col>".
class XPTreeListTest : public ::testing::Test {
protected:
    void SetUp() override { Build(grid, 6); }
    // Hooks capture locals of the test by reference, so the hook is removed before a later test
    // could call it.
    void TearDown() override { SetDialogHook(nullptr); }

    // Static, so that it can also fill a second list whose columns have to match the fixture's.
    static void Build(TXPTreeList& List, int Rows) {
        // The object name is part of the section under which a layout is stored: one test below
        // writes to "Grid_Parts" directly.
        List.setObjectName("Parts");
        for (const char* name : {"A", "B", "C", "D"})
            List.CreateColumn(QStringLiteral("Column_%1").arg(name), QStringLiteral("Caption %1").arg(name));
        for (int r = 0; r < Rows; ++r) {
            QStringList values;
            for (int c = 0; c < 4; ++c)
                values << QStringLiteral("r%1c%2").arg(r).arg(c);
            List.AddNode(nullptr, values);
        }
        List.resize(420, 200);
    }
    // Rows as "v0|v1|v2|v3".
    QStringList Dump() const {
        // Walks the top-level rows only, so child rows do not appear in a dump.
        QStringList rows;
        for (int r = 0; r < grid.TopCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid.ColumnCount(); ++c)
                cells << grid.Values(grid.TopNodes(r), c);
            rows << cells.join(u'|');
        }
        return rows;
    }
    // Selects whole rows and then narrows them to the columns ColFirst to ColLast, both inclusive.
    // The row listed first takes the focus, whether or not it is the topmost. The columns are set
    // last, after the focus has moved.
    void SelectBlock(std::initializer_list<int> Rows, int ColFirst, int ColLast) {
        grid.ClearSelection();
        for (int r : Rows)
            grid.SetSelected(grid.TopNodes(r), true);
        grid.SetFocusedNode(grid.TopNodes(*Rows.begin()));
        grid.ColFirst = ColFirst;
        grid.ColLast = ColLast;
    }
    TXPTreeList grid;
};

TEST(XPTreeListSplit, TabbedLinesKeepInnerEmptyFieldsOnly) {
    // A TAB ends a field, and text after the last TAB counts only if there is any: "a\tb\t" gives
    // two fields, "\t\t" two empty ones and an empty line none.
    const struct {
        QString Line;
        QStringList Fields;
    } cases[] = {
        {"a\tb\t", {"a", "b"}},
        {"\t\t", {"", ""}},
        {"", {}},
        {"a\t\tc", {"a", "", "c"}},
        {QString::fromUtf8("Grüße\t日本"), {QString::fromUtf8("Grüße"), QString::fromUtf8("日本")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitTabbedLine(c.Line), c.Fields) << c.Line.toStdString();
    // CR LF counts as one break, a lone CR or LF as one each, and the final break adds no empty
    // line.
    EXPECT_EQ(SplitClipboardLines("a\r\nb\rc\nd\r\n"), QStringList({"a", "b", "c", "d"}));
}

TEST_F(XPTreeListTest, PasteTilesOrPlacesTheClipboardBlock) {
    // A clipboard block is repeated when the selection is a whole multiple of it both ways. Two
    // rows by one column fit four by two and are tiled; two by two do not fit three columns and
    // are placed once. What would fall past the last row or column is dropped, as the "3" and
    // "end" in the last two cases.
    const struct {
        const char* Name;
        QString Clipboard;
        std::initializer_list<int> Rows;
        int ColFirst, ColLast;
        QStringList Expected;
    } cases[] = {
        {"1 x 1 fills a 3 x 4 block",
         "x",
         {1, 2, 3, 4},
         0,
         2,
         {"r0c0|r0c1|r0c2|r0c3", "x|x|x|r1c3", "x|x|x|r2c3", "x|x|x|r3c3", "x|x|x|r4c3",
          "r5c0|r5c1|r5c2|r5c3"}},
        {"2 x 2 into 3 x 4 goes once, from the top left",
         "a\tb\r\nc\td\r\n",
         {1, 2, 3, 4},
         0,
         2,
         {"r0c0|r0c1|r0c2|r0c3", "a|b|r1c2|r1c3", "c|d|r2c2|r2c3", "r3c0|r3c1|r3c2|r3c3",
          "r4c0|r4c1|r4c2|r4c3", "r5c0|r5c1|r5c2|r5c3"}},
        {"2 x 1 tiles a 4 x 2 block",
         "p\r\nq",
         {0, 1, 2, 3},
         1,
         2,
         {"r0c0|p|p|r0c3", "r1c0|q|q|r1c3", "r2c0|p|p|r2c3", "r3c0|q|q|r3c3", "r4c0|r4c1|r4c2|r4c3",
          "r5c0|r5c1|r5c2|r5c3"}},
        {"three lines from the second last row stop at the last row",
         "1\r\n2\r\n3\r\n",
         {4},
         3,
         3,
         {"r0c0|r0c1|r0c2|r0c3", "r1c0|r1c1|r1c2|r1c3", "r2c0|r2c1|r2c2|r2c3", "r3c0|r3c1|r3c2|r3c3",
          "r4c0|r4c1|r4c2|1", "r5c0|r5c1|r5c2|2"}},
        {"Unicode and empty fields between tabs, and a field past the last column",
         QString::fromUtf8("Grüße\t\t日本\tend"),
         {0},
         1,
         1,
         {QString::fromUtf8("r0c0|Grüße||日本"), "r1c0|r1c1|r1c2|r1c3", "r2c0|r2c1|r2c2|r2c3",
          "r3c0|r3c1|r3c2|r3c3", "r4c0|r4c1|r4c2|r4c3", "r5c0|r5c1|r5c2|r5c3"}},
    };
    for (const auto& c : cases) {
        // Every case starts from the same six rows, since the previous paste has overwritten some
        // cells.
        grid.ClearNodes();
        grid.ClearSelection();
        for (int r = 0; r < 6; ++r)
            grid.AddNode(nullptr, {QStringLiteral("r%1c0").arg(r), QStringLiteral("r%1c1").arg(r),
                                   QStringLiteral("r%1c2").arg(r), QStringLiteral("r%1c3").arg(r)});
        SelectBlock(c.Rows, c.ColFirst, c.ColLast);
        QApplication::clipboard()->setText(c.Clipboard);
        EXPECT_TRUE(grid.PasteFromClipboard(false)) << c.Name;
        EXPECT_EQ(Dump(), c.Expected) << c.Name;
    }
}

TEST_F(XPTreeListTest, CopyWritesTheBlockAndPasteReadsItBack) {
    grid.SetValues(grid.TopNodes(2), 2, QString::fromUtf8("Ω\tsplit"));
    // The rows are named as 2, 1 on purpose: the text must still come out in tree order.
    SelectBlock({2, 1}, 1, 2);
    ASSERT_TRUE(grid.CopyToClipboard());
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("r1c1\tr1c2\r\nr2c1\tΩ\tsplit\r\n"))
        << "rows in tree order, a TAB between cells, each line ended by CR LF; a TAB inside a cell goes as "
           "it is";
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->imageData().isNull())
        << "a picture of the block goes too";

    // A single selected cell serves as the top left corner. The first line has two fields and
    // leaves r4c2 alone, while the second has three because of its inner TAB.
    SelectBlock({4}, 0, 0);
    ASSERT_TRUE(grid.PasteFromClipboard(false));
    EXPECT_EQ(Dump()[4], "r1c1|r1c2|r4c2|r4c3");
    EXPECT_EQ(Dump()[5], QString::fromUtf8("r2c1|Ω|split|r5c3"))
        << "the TAB inside the cell splits it on paste";
    EXPECT_EQ(grid.ColFirst, 0);
    // The paste starts at column 0 and the widest line has three fields, so the block ends at 0 +
    // 3 - 1 = 2.
    EXPECT_EQ(grid.ColLast, 2) << "the block selected after a paste is as wide as the widest line";

    grid.ClearSelection();
    // -1 in both columns stands for no selected block.
    grid.ColFirst = grid.ColLast = -1;
    EXPECT_FALSE(grid.CopyToClipboard()) << "nothing selected, nothing copied";
}

TEST_F(XPTreeListTest, ParentRowCopiesItsFirstValueAndOneTab) {
    TdxTreeListNode* child = grid.AddNode(grid.TopNodes(0), {"k0", "k1", "k2", "k3"});
    grid.SetExpanded(grid.TopNodes(0), true);
    grid.ClearSelection();
    // The child is selected before its parent, yet the parent's line comes first. The parent gives
    // only its first value and a TAB, whatever columns are chosen, while the child gives columns 1
    // and 2.
    grid.SetSelected(child, true);
    grid.SetSelected(grid.TopNodes(0), true);
    grid.ColFirst = 1;
    grid.ColLast = 2;
    ASSERT_TRUE(grid.CopyToClipboard());
    EXPECT_EQ(QApplication::clipboard()->text(), "r0c0\t\r\nk1\tk2\r\n");
}

TEST_F(XPTreeListTest, ClearAsksAndSkipsProtectedCells) {
    grid.OnCanChangeCellContents = [](TXPTreeList*, TdxTreeListNode* Node, TXPTreeListColumn* Column,
                                      bool& Allow) {
        // Protects a single cell, row 1 in column B; Allow is the handler's answer to the grid.
        Allow = !(TXPTreeList::RowIndex(Node) == 1 && Column->Name == "Column_B");
    };
    int asked = 0;
    // Captured by reference, so the same hook declines first and agrees later.
    int answer = mrNo;
    SetDialogHook([&](TDialogRequest& Request) {
        ++asked;
        EXPECT_EQ(Request.Msg, "Do you want to replace the contents of the destination cells");
        return answer;
    });
    SelectBlock({1, 2}, 0, 1);
    // A declined question makes the call return false.
    EXPECT_FALSE(grid.ClearSelectedCells(true));
    EXPECT_EQ(Dump()[1], "r1c0|r1c1|r1c2|r1c3") << "declined: nothing changes";
    answer = mrYes;
    EXPECT_TRUE(grid.CutToClipboard(true));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Dump()[1], "|r1c1|r1c2|r1c3");
    EXPECT_EQ(Dump()[2], "||r2c2|r2c3");
    // The cut copies the whole block, including r1c1, which the handler kept from being cleared.
    EXPECT_EQ(QApplication::clipboard()->text(), "r1c0\tr1c1\r\nr2c0\tr2c1\r\n");
    EXPECT_TRUE(grid.ClearSelectedCells(false)) << "without asking";
}

TEST_F(XPTreeListTest, DragSelectsABlockAndFlowingSelectionRunsLikeText) {
    grid.show();
    QWidget* view = grid.viewport();
    auto cellCentre = [&](int Row, int Col) {
        return grid.visualRect(grid.IndexOf(grid.TopNodes(Row), Col)).center();
    };
    // Events go straight to the viewport and are handled before sendEvent returns. The pressed
    // buttons are passed explicitly, because a move counts as a drag only while the left button is
    // held.
    auto send = [&](QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
        QMouseEvent event(Type, At, view->mapToGlobal(At), Button, Buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    };
    send(QEvent::MouseButtonPress, cellCentre(1, 3), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, cellCentre(4, 1), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, cellCentre(4, 1), Qt::LeftButton, Qt::NoButton);
    // The drag ran from column 3 back to 1, and the columns come out in ascending order. The rows
    // do not: RowFirst is the row where the drag ended and RowLast the one where it began.
    EXPECT_EQ(grid.ColFirst, 1);
    EXPECT_EQ(grid.ColLast, 3);
    EXPECT_EQ(grid.RowFirst, 4);
    EXPECT_EQ(grid.RowLast, 1);
    EXPECT_EQ(grid.SelectedCount(), 4);
    EXPECT_EQ(grid.FocusedNode(), grid.TopNodes(4));

    // The same drag now reads like text from row 1, column 3 to row 4, column 1: the first row
    // from column 3 on, the rows between in full, and the last row up to column 1.
    grid.SetRectangularSelection(false);
    const struct {
        int Row, Col;
        bool Inside;
    } cells[] = {{1, 2, false}, {1, 3, true},  {2, 0, true}, {3, 3, true},
                 {4, 1, true},  {4, 2, false}, {0, 3, false}};
    for (const auto& c : cells)
        EXPECT_EQ(grid.InTextSelection(grid.TopNodes(c.Row), c.Col), c.Inside) << c.Row << "," << c.Col;

    send(QEvent::MouseButtonPress, cellCentre(2, 2), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(grid.SelectedCount(), 4) << "a right click inside the block keeps the selection";
}

TEST_F(XPTreeListTest, AutoScrollIntervalFollowsTheDistance) {
    // The further the cursor is outside, the shorter the wait between steps.
    EXPECT_EQ(AutoScrollInterval(50), 0);
    EXPECT_EQ(AutoScrollInterval(10), 150);
    EXPECT_EQ(AutoScrollInterval(0), 199);
    // Four columns of 300 pixels exceed the 420-pixel grid, so there is something to scroll.
    for (int c = 0; c < 4; ++c)
        grid.Columns(c)->SetWidth(300);
    grid.SetOptions({aoEditing, aoMultiSelect});
    grid.show();
    // Starts at the right end, as a step to the left needs room to move.
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    const int before = grid.horizontalScrollBar()->value();
    const QPoint left = grid.mapToGlobal(QPoint(-50, 50));
    grid.AutoScrollStepAt(left);
    EXPECT_LT(grid.horizontalScrollBar()->value(), before) << "one line left";
    EXPECT_TRUE(grid.AutoScrollActive());
    EXPECT_EQ(grid.AutoScrollTimerInterval(), 0);
    // The grid's last pixel row is height - 1, so height + 9 is 10 pixels below it, which matches
    // the 150 above.
    grid.AutoScrollStepAt(grid.mapToGlobal(QPoint(40, grid.height() + 9)));
    EXPECT_EQ(grid.AutoScrollTimerInterval(), 150);
    grid.AutoScrollStepAt(grid.mapToGlobal(QPoint(40, 40)));
    EXPECT_FALSE(grid.AutoScrollActive()) << "back inside, the timer stops";
}

TEST_F(XPTreeListTest, EditIntoAllSelectedCells) {
    TdxTreeListNode* changed = nullptr;
    grid.OnEditedAndChanged = [&](TXPTreeList*, TdxTreeListNode* Node) { changed = Node; };
    grid.show();
    grid.SetFocusedCell(grid.TopNodes(1), grid.Columns(1));
    SelectBlock({1, 2, 3}, 1, 2);
    // SelectBlock has moved the focus by row, so the focused cell is set again to be sure the
    // editor opens in column 1.
    grid.SetFocusedCell(grid.TopNodes(1), grid.Columns(1));
    grid.EditSelectedCells();
    auto* editor = grid.findChild<TXPDXEdit*>();
    ASSERT_TRUE(editor);
    editor->SelectAll();
    QTest::keyClicks(editor, "new");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits an editor's value from the event loop
    // The one typed value lands in all six cells of the block, three rows by two columns.
    EXPECT_EQ(Dump(), QStringList({"r0c0|r0c1|r0c2|r0c3", "r1c0|new|new|r1c3", "r2c0|new|new|r2c3",
                                   "r3c0|new|new|r3c3", "r4c0|r4c1|r4c2|r4c3", "r5c0|r5c1|r5c2|r5c3"}));
    // The handler keeps the last row reported to it, which has to be the one that held the editor.
    EXPECT_EQ(changed, grid.TopNodes(1));
    // The mode of editing all selected cells ends with the commit, so a later edit touches one
    // cell.
    EXPECT_FALSE(grid.EditAll());
}

TEST_F(XPTreeListTest, PasswordColumnIsMaskedInCellsAndSavedText) {
    // Renders a fresh one-cell list, so that two calls differ only in the mask character and the
    // value.
    auto render = [](QChar Password, const QString& Value) {
        TXPTreeList list;
        list.CreateColumn("Column_Secret", "Secret")->PasswordChar = Password;
        list.AddNode(nullptr, {Value});
        list.resize(200, 60);
        list.show();
        return list.grab().toImage();
    };
    // A masked six-letter value must give the same picture as six real asterisks, which covers
    // both the character and the count.
    EXPECT_EQ(render(u'*', "secret"), render(QChar(), "******"));

    grid.Columns(3)->PasswordChar = u'*';
    const QString file = testing_support::MakeTempDir() + "/grid.txt";
    ASSERT_TRUE(grid.SaveToTextFile(file, false));
    EXPECT_TRUE(testing_support::ReadFile(file).startsWith("r0c0\tr0c1\tr0c2\t****\r\nr1c0"));
    // One hook answers two dialogs, told apart by caption. For the file dialog it returns the path
    // through Msg.
    SetDialogHook([&](TDialogRequest& Request) {
        // Saving over the earlier file is confirmed.
        if (Request.Caption == "Confirm Save As") return static_cast<int32_t>(mrYes);
        EXPECT_EQ(Request.Caption, "Save Grid Contents To File");
        Request.Msg = file;
        return static_cast<int32_t>(mrOk);
    });
    SelectBlock({5}, 0, 0);
    grid.SaveSelectionToFile();
    // Whole rows are written even though only column 0 is selected, and the mask holds in the file
    // as well.
    EXPECT_EQ(testing_support::ReadFile(file), "r5c0\tr5c1\tr5c2\t****\r\n");
}

TEST_F(XPTreeListTest, ClipboardKeysReachOnlyTheFormsHandlers) {
    QApplication::clipboard()->setText("unchanged");
    int formKeys = 0;
    // A key click with Ctrl also sends the Control key itself, which is left out of the count; C,
    // X, V and Delete make four.
    grid.OnKeyDown = [&](TXPTreeList*, QKeyEvent* Event) { formKeys += Event->key() != Qt::Key_Control; };
    grid.SetFocusedCell(grid.TopNodes(0), grid.Columns(0));
    for (auto key : {Qt::Key_C, Qt::Key_X, Qt::Key_V})
        QTest::keyClick(&grid, key, Qt::ControlModifier);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(formKeys, 4);
    // The handler does nothing with the keys, so neither the clipboard nor the cells may change:
    // the grid has no built-in action for them.
    EXPECT_EQ(QApplication::clipboard()->text(), "unchanged");
    EXPECT_EQ(Dump()[0], "r0c0|r0c1|r0c2|r0c3");
}

// --- layout persistence

class XPTreeListLayoutTest : public XPTreeListTest {
protected:
    // Replaces the base set-up and gives both grids the same columns and rows, so a layout saved
    // from one can find its columns and nodes in the other.
    void SetUp() override {
        for (TXPTreeList* list : {&grid, &fresh}) {
            Build(*list, 4);
            list->AddNode(list->TopNodes(1), {"child", "x", "y", "z"});
            TdxTreeListOptions options = list->Options();
            // Automatic width would stretch the columns to the grid and disturb the widths the
            // tests set and compare.
            options.Exclude(aoAutoWidth);
            list->SetOptions(options);
        }
        grid.show();
        fresh.show();
    }
    TXPTreeList fresh;
    // Each test gets its own manager, so no stored layout carries over. InterfacePtr holds the
    // reference to it.
    InterfacePtr<IOptionsManager> manager{new TOptionsManager};
};

TEST_F(XPTreeListLayoutTest, RoundTripWithColumnsMovedHiddenAndSorted) {
    grid.MoveColumn(grid.Columns(3), 0);
    grid.Columns(1)->SetVisible(false);
    grid.Columns(2)->SetWidth(77);
    // The order of the calls matters: the column sorted first is the main key, and the second only
    // orders rows that tie on it.
    grid.SetColumnSorted(grid.Columns(2), csDown);
    grid.SetColumnSorted(grid.Columns(0), csUp);
    grid.SetExpanded(grid.TopNodes(2), true); // row "r1..." sorts to index 2 under descending C
    // Under descending C the first row is "r3...", and this is the node the loaded grid must
    // focus.
    TdxTreeListNode* focus = grid.TopNodes(0);
    grid.SetFocusedNode(focus);
    SaveTreeListLayout(&grid, QString(), QString(), manager.Get());

    ASSERT_TRUE(LoadTreeListLayout(&fresh, QString(), QString(), TTreeListLayoutParts{}, manager.Get()));
    EXPECT_EQ(GetTreeListColumnOrder(&fresh), GetTreeListColumnOrder(&grid));
    // A moved column keeps its index in Columns, so Columns(3) is still D although D is now shown
    // first. The hidden B is absent from the text, and the 0 after each name is the band.
    EXPECT_EQ(GetTreeListColumnOrder(&fresh), "Column_D0=" + QString::number(grid.Columns(3)->Width()) +
                                                  "|Column_A0=" + QString::number(grid.Columns(0)->Width()) +
                                                  "|Column_C0=77");
    EXPECT_EQ(GetTreeListSortOrder(&fresh), "Column_C0=Down|Column_A0=Up");
    EXPECT_EQ(fresh.Values(fresh.TopNodes(0), 2), "r3c2") << "rows sorted again";
    EXPECT_EQ(SaveTreeListExpandedNodes(&fresh), SaveTreeListExpandedNodes(&grid));
    // The two grids hold different node objects, so the focus is compared by path and not by
    // pointer.
    EXPECT_EQ(GetTreeListNodePath(&fresh, fresh.FocusedNode()), GetTreeListNodePath(&grid, focus));
    EXPECT_TRUE(fresh.IsSelected(fresh.FocusedNode()));

    // Nothing was saved under this grid name, and loading reports that.
    EXPECT_FALSE(
        LoadTreeListLayout(&fresh, QString(), "Grid_Missing", TTreeListLayoutParts{}, manager.Get()));
}

TEST_F(XPTreeListLayoutTest, PartsLettersChooseWhatLoads) {
    // An empty text chooses everything but the automatic width. Otherwise each letter turns on one
    // part: S the sorting, C the columns, W the automatic width, E the expanded nodes, T the top
    // row, F the focus and G the groups. Lower-case letters choose nothing.
    const struct {
        QString Letters;
        TTreeListLayoutParts Parts;
    } cases[] = {
        {"", {false, true, true, true, true, true, true}},
        {"SCW", {true, false, false, false, false, true, true}},
        {"scw", {false, false, false, false, false, false, false}},
        {"ETFG", {false, true, true, true, true, false, false}},
    };
    for (const auto& c : cases) {
        const TTreeListLayoutParts p = TreeListLayoutPartsFromLetters(c.Letters);
        // Comparing tuples checks all seven flags in one expectation; their order must be the same
        // on both sides.
        EXPECT_EQ(std::tuple(p.AutoWidth, p.Expanded, p.TopVisible, p.Focused, p.Groups, p.Columns, p.Sort),
                  std::tuple(c.Parts.AutoWidth, c.Parts.Expanded, c.Parts.TopVisible, c.Parts.Focused,
                             c.Parts.Groups, c.Parts.Columns, c.Parts.Sort))
            << c.Letters.toStdString();
    }
    TdxTreeListOptions options = grid.Options();
    options.Exclude(aoAutoWidth);
    grid.SetOptions(options);
    grid.SetColumnSorted(grid.Columns(1), csDown);
    grid.SetFocusedNode(grid.TopNodes(3));
    SaveTreeListLayout(&grid, QString(), QString(), manager.Get());
    // The saved layout also holds a focused node, but F is not among the letters, so the fresh
    // grid stays without a focus.
    ASSERT_TRUE(LoadTreeListLayoutParts(&fresh, QString(), QString(), "SCW", manager.Get()));
    EXPECT_EQ(GetTreeListSortOrder(&fresh), "Column_B0=Down");
    EXPECT_FALSE(fresh.Options().Contains(aoAutoWidth));
    EXPECT_EQ(fresh.FocusedNode(), nullptr) << "the focused node was not chosen";
}

TEST_F(XPTreeListLayoutTest, UnknownColumnsKeepTheGridAndOlderKeysNeedAnEnglishSystem) {
    InterfacePtr<IOptionsWriter> writer = manager->GetOptionsWriter(GetServerName());
    // Written past the save function, so the stored text can name columns the grid does not have.
    // None matches, and all four columns stay visible.
    writer->WriteString("Grid_Parts", "ColumnOrderNew", "Nothing0=40|Else0=x");
    // This older key names the column by its caption, and it takes effect only while the flag
    // below is true.
    writer->WriteString("Grid_Parts", "SortOrder", "Caption B0=Up");
    // The flag is global, so its value is kept and put back after the second load.
    const bool english = gTreeListLayoutEnglishSystem;
    gTreeListLayoutEnglishSystem = false;
    ASSERT_TRUE(LoadTreeListLayout(&fresh, QString(), QString(), TTreeListLayoutParts{}, manager.Get()));
    EXPECT_EQ(fresh.VisibleColumnCount(), 4);
    EXPECT_EQ(GetTreeListSortOrder(&fresh), "");
    gTreeListLayoutEnglishSystem = true;
    ASSERT_TRUE(LoadTreeListLayout(&fresh, QString(), QString(), TTreeListLayoutParts{}, manager.Get()));
    gTreeListLayoutEnglishSystem = english;
    EXPECT_EQ(GetTreeListSortOrder(&fresh), "Column_B0=Up");
}

TEST(XPTreeListKeys, KeysComeFromValuesBandsAndData) {
    TXPTreeList list;
    TXPTreeListColumn* first = list.CreateColumn("Column_Name", "Name", 0);
    TXPTreeListColumn* second = list.CreateColumn("Column_Name", "Name", 1);
    // Two columns may share name and caption when they lie in different bands. The band number at
    // the end tells them apart, and case is ignored.
    EXPECT_EQ(FindTreeListColumnByName(&list, "column_name1"), second);
    EXPECT_EQ(FindTreeListColumnByName(&list, "Column_Name0"), first);
    EXPECT_EQ(FindTreeListColumnByCaption(&list, "NAME1"), second);

    TXPTreeList single;
    single.CreateColumn("Column_Only", "Only");
    TdxTreeListNode* a = single.AddNode(nullptr, {""});
    TdxTreeListNode* b = single.AddNode(nullptr, {""});
    // With no text to build a key from, the node's data number is used instead.
    single.SetNodeData(a, 11);
    single.SetNodeData(b, 12);
    EXPECT_EQ(GetTreeListNodeKey(&single, a), "11");
    EXPECT_EQ(GetTreeListNodeKey(&single, b), "12");
    TdxTreeListNode* child = single.AddNode(b, {"leaf"});
    // A key taken from data stands between bars, and '#' separates the levels: parent 12, then the
    // child "leaf".
    EXPECT_EQ(GetTreeListNodePath(&single, child), "|12|#leaf");
    EXPECT_EQ(FindTreeListNodeByPath(&single, "|12|#LEAF"), child) << "collapsed rows are searched too";
    EXPECT_EQ(GetTreeListNodeKey(&list, nullptr), "");
}

TEST_F(XPTreeListTest, RowStateSurvivesAReload) {
    SelectBlock({2, 4}, 0, 0);
    grid.SetFocusedNode(grid.TopNodes(4));
    // The state has to be saved before the nodes are cleared, because it is read from them.
    grid.SaveNodeState();
    grid.ClearNodes();
    // The rows come back in reverse, so the state can only be matched by content: r4 is now at
    // index 1 and r2 at index 3.
    for (int r = 5; r >= 0; --r)
        grid.AddNode(nullptr, {QStringLiteral("r%1c0").arg(r), QStringLiteral("r%1c1").arg(r),
                               QStringLiteral("r%1c2").arg(r), QStringLiteral("r%1c3").arg(r)});
    grid.RestoreNodeState();
    std::vector<int> selected;
    for (TdxTreeListNode* node : grid.GetSortedSelection())
        selected.push_back(TXPTreeList::RowIndex(node));
    EXPECT_EQ(selected, std::vector<int>({1, 3}));
    EXPECT_EQ(grid.FocusedNode(), grid.TopNodes(1));
}

TEST(XPTreeListBands, ABandSpansItsShownColumnsAndFollowsTheirWidthsAndTheScroll) {
    // The strip's box takes the list.
    auto* grid = new TXPTreeList;
    // The reference is only a shorter name; the list is deleted with the box, which the unique_ptr
    // holds.
    TXPTreeList& list = *grid;
    // Columns 0 and 1 go to band 0, columns 2 and 3 to band 1, each 50 pixels wide, so each band
    // starts out 100 wide.
    for (int c = 0; c < 4; ++c)
        list.CreateColumn(QStringLiteral("Column_%1").arg(c), QStringLiteral("C%1").arg(c), c < 2 ? 0 : 1)
            ->SetWidth(50);
    const std::unique_ptr<QWidget> box(WithBandHeader(
        grid, {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("None")}, nullptr));
    // Narrower than the 200 pixels of columns, so that the list can scroll sideways.
    box->resize(120, 200);
    box->show();
    auto* bands = box->findChild<TXPTreeListBandHeader*>(QStringLiteral("Bands"));
    ASSERT_TRUE(bands);
    EXPECT_EQ(bands->BandRect(0).left(), 0);
    EXPECT_EQ(bands->BandRect(0).width(), 100);
    EXPECT_EQ(bands->BandRect(1).left(), 100);
    EXPECT_TRUE(bands->BandRect(2).isEmpty()) << "no column of its own";
    // A hidden column leaves its band; a wider one widens it; the scroll moves them all.
    list.Columns(0)->SetVisible(false);
    list.Columns(3)->SetWidth(80);
    // Band 0 keeps only column 1 with its 50 pixels, and band 1 grows to 50 + 80 = 130.
    EXPECT_EQ(bands->BandRect(0).width(), 50);
    EXPECT_EQ(bands->BandRect(1).width(), 130);
    list.horizontalScrollBar()->setValue(20);
    // The band's left edge goes negative by exactly the distance scrolled.
    EXPECT_EQ(bands->BandRect(0).left(), -20);
}

} // namespace

// The layout texts: sorted and visible columns as a document stores them, read back into
// another grid; names compare upper-cased and trimmed, an empty text changes nothing.
TEST_F(XPTreeListTest, LayoutTextsGiveSortingAndVisibleColumnsBack) {
    grid.SetColumnSorted(grid.Columns(2), csDown);
    grid.SetColumnSorted(grid.Columns(0), csUp);
    grid.Columns(1)->SetVisible(false);
    grid.MoveColumn(grid.Columns(3), 0);
    grid.Columns(3)->SetWidth(70);
    grid.Columns(0)->SetWidth(40);
    grid.Columns(2)->SetWidth(55);
    // These texts use captions where the layout functions use column names, again with the band
    // number at the end.
    EXPECT_EQ(GetGridSortingText(grid), QStringLiteral("Caption C0=Down|Caption A0=Up"));
    EXPECT_EQ(GetGridVisibleColumnsText(grid), QStringLiteral("Caption D0=70|Caption A0=40|Caption C0=55"));
    EXPECT_TRUE(GetGridGroupingText(grid).isEmpty());

    TXPTreeList other;
    Build(other, 2);
    // The text sets the order and the widths, and columns it does not name are hidden. The unknown
    // "Nothing0" is skipped, which leaves C and then A.
    ApplyGridVisibleColumns(other, QStringLiteral(" caption c0 =55|Caption A0=40|Nothing0=10"));
    ASSERT_EQ(other.VisibleColumnCount(), 2);
    EXPECT_EQ(other.VisibleColumns(0), other.Columns(2));
    EXPECT_EQ(other.VisibleColumns(1), other.Columns(0));
    EXPECT_EQ(other.Columns(2)->Width(), 55);
    ApplyGridSorting(other, GetGridSortingText(grid));
    EXPECT_EQ(other.Columns(2)->Sorted(), csDown);
    EXPECT_EQ(other.Columns(0)->Sorted(), csUp);
    // Empty texts are not applied.
    ApplyGridVisibleColumns(other, QString());
    ApplyGridSorting(other, QString());
    // Two visible columns and the sorted C show that neither empty text reset anything.
    EXPECT_EQ(other.VisibleColumnCount(), 2);
    EXPECT_EQ(other.Columns(2)->Sorted(), csDown);
}

// Grouping by a column: one group row per text, the rows under it in their order, group rows
// never edited; a row whose text changes moves and leaves no empty group; no column
// puts every row back at the top.
TEST_F(XPTreeListTest, RowsGroupByTheTextOfAColumn) {
    grid.SetOptions(TdxTreeListOptions{aoEditing, aoMultiSelect});
    // Rows 0, 2 and 4 become "even" and rows 1, 3 and 5 "odd", which gives two groups of three.
    for (int r = 0; r < grid.TopCount(); ++r)
        grid.SetValues(grid.TopNodes(r), 1, r % 2 ? QStringLiteral("odd") : QStringLiteral("even"));
    grid.SetGroupColumn(grid.Columns(1));
    // Writes each group as its caption, an equals sign and the first values of its rows, so that
    // grouping and order are compared in one text.
    const auto groups = [&] {
        QStringList shown;
        for (int g = 0; g < grid.TopCount(); ++g) {
            TdxTreeListNode* group = grid.TopNodes(g);
            QStringList rows;
            for (int c = 0; c < grid.ChildCount(group); ++c)
                rows << grid.Values(grid.Child(group, c), 0);
            shown << grid.Values(group, 0) + QStringLiteral(" = ") + rows.join(u',');
        }
        return shown.join(u'|').toStdString();
    };
    EXPECT_EQ(groups(), "Caption B : even = r0c0,r2c0,r4c0|Caption B : odd = r1c0,r3c0,r5c0");
    EXPECT_TRUE(grid.IsGroupNode(grid.TopNodes(0)));
    EXPECT_FALSE(grid.CanChangeCell(grid.Columns(0), grid.TopNodes(0)));
    // A group row stands for no record and has -1 as its data.
    EXPECT_EQ(grid.NodeData(grid.TopNodes(0)), -1);
    // DataNodes leaves the group rows out, so the count is the same as before grouping.
    ASSERT_EQ(grid.DataNodes().size(), 6u);
    EXPECT_TRUE(grid.CanChangeCell(grid.Columns(0), grid.DataNodes()[0]));

    for (TdxTreeListNode* node : grid.DataNodes())
        if (grid.Values(node, 1) == QLatin1String("odd")) {
            grid.SetValues(node, 1, QStringLiteral("even"));
            // Changing the value does not regroup the row in this test; PlaceInGroup moves it, and
            // each moved row goes to the end of its new group.
            grid.PlaceInGroup(node);
        }
    EXPECT_EQ(groups(), "Caption B : even = r0c0,r2c0,r4c0,r1c0,r3c0,r5c0");
    // The last row leaving a group removes the group row, so looking it up gives null.
    EXPECT_EQ(grid.GroupNode(QStringLiteral("odd")), nullptr);

    // Sorting orders the rows inside their groups.
    grid.SetColumnSorted(grid.Columns(0), csDown, false);
    EXPECT_EQ(groups(), "Caption B : even = r5c0,r4c0,r3c0,r2c0,r1c0,r0c0");

    TXPTreeListGroupPanel panel(&grid, nullptr);
    EXPECT_EQ(panel.Box()->currentText(), QStringLiteral("Caption B"));
    // The signal is raised directly because setCurrentIndex does not emit activated, which Qt
    // reserves for a user's choice. Entry 0 stands for no grouping.
    panel.Box()->activated(0);
    EXPECT_EQ(grid.GroupColumn(), nullptr);
    EXPECT_EQ(grid.TopCount(), 6);
    EXPECT_FALSE(grid.IsGroupNode(grid.TopNodes(0)));
    // The descending sort set while grouped still holds for the rows put back at the top.
    EXPECT_EQ(grid.Values(grid.TopNodes(0), 0), QStringLiteral("r5c0"));
}

// A pick list that takes only its entries: the editor is a fixed list, it still offers the
// cell's own value, and the chosen entry reaches the cell and the edit handler.
TEST_F(XPTreeListTest, AFixedPickListEditsTheCellWithItsEntries) {
    grid.SetOptions(TdxTreeListOptions{aoEditing});
    grid.Columns(2)->PickList = QStringList{QStringLiteral("SLOW"), QStringLiteral("FAST")};
    grid.Columns(2)->PickListOnly = true;
    TXPTreeListColumn* edited = nullptr;
    grid.OnEdited = [&](TXPTreeList*, TdxTreeListNode*, TXPTreeListColumn* Column) { edited = Column; };
    grid.show();
    grid.SetFocusedCell(grid.TopNodes(1), grid.Columns(2));
    grid.EditFocusedCell();
    // The editor is a child of the grid while it is open, so it can be found by type.
    auto* box = grid.findChild<QComboBox*>();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isEditable());
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // The cell's value "r1c2" is not in the pick list, so it is offered in front of the entries;
    // otherwise opening the editor could not show it.
    EXPECT_EQ(items.join(u',').toStdString(), "r1c2,SLOW,FAST");
    EXPECT_EQ(box->currentText(), QStringLiteral("r1c2"));
    // Index 2 is "FAST", because the cell's own value takes index 0.
    box->setCurrentIndex(2);
    QTest::keyClick(box, Qt::Key_Return);
    // The value is committed from the event loop, so the cell is read only after pending events
    // have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.Values(grid.TopNodes(1), 2), QStringLiteral("FAST"));
    EXPECT_EQ(edited, grid.Columns(2));
}

// A column that takes only True and False is a check box: a click on the cell turns it over
// and tells the edit handlers, no list opens, and a cell that cannot change stays.
TEST_F(XPTreeListTest, ATrueFalseColumnIsACheckBoxThatAClickTurnsOver) {
    grid.SetOptions(TdxTreeListOptions{aoEditing});
    TXPTreeListColumn* check = grid.Columns(1);
    check->PickList = QStringList{QStringLiteral("True"), QStringLiteral("False")};
    check->PickListOnly = true;
    grid.SetValues(grid.TopNodes(0), 1, QStringLiteral("True"));
    grid.SetValues(grid.TopNodes(1), 1, QStringLiteral("False"));
    int edited = 0, changed = 0;
    grid.OnEdited = [&](TXPTreeList*, TdxTreeListNode*, TXPTreeListColumn* Column) {
        edited += Column == check;
    };
    grid.OnEditedAndChanged = [&](TXPTreeList*, TdxTreeListNode*) { ++changed; };
    grid.OnCanChangeCellContents = [&](TXPTreeList*, TdxTreeListNode* Node, TXPTreeListColumn*, bool& Allow) {
        // Only row 2 is protected. The handler governs user edits: the SetValues call for that row
        // below still writes its value.
        Allow = Node != grid.TopNodes(2);
    };
    grid.SetValues(grid.TopNodes(2), 1, QStringLiteral("True"));
    grid.SetValues(grid.TopNodes(3), 1, QStringLiteral("True"));
    grid.show();
    // The cell rectangles are needed for the clicks, so the window has to be laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const auto click = [&](int Row) {
        const QRect cell = grid.visualRect(grid.model()->index(Row, 1));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    };
    click(0);
    click(1);
    click(2);
    EXPECT_EQ(grid.Values(grid.TopNodes(0), 1), QStringLiteral("False"));
    EXPECT_EQ(grid.Values(grid.TopNodes(1), 1), QStringLiteral("True"));
    EXPECT_EQ(grid.Values(grid.TopNodes(2), 1), QStringLiteral("True")) << "a protected cell stays";
    // Rows 0 and 1 each report one edit and the protected row none; both handlers run once per
    // edit.
    EXPECT_EQ(edited, 2);
    EXPECT_EQ(changed, 2);
    // A second click turns the value back, so the toggle works both ways.
    click(0);
    EXPECT_EQ(grid.Values(grid.TopNodes(0), 1), QStringLiteral("True"));
    EXPECT_FALSE(grid.findChild<QComboBox*>()) << "no list opens on a check box";

    // A cell shows the tick alone: no dark text pixels of "True" at the cell's left.
    const QImage picture = grid.viewport()->grab().toImage();
    // Row 3 holds "True" and has not been clicked, so its picture carries no focus or edit state.
    const QRect cell = grid.visualRect(grid.model()->index(3, 1));
    int darkAtLeft = 0;
    // Scans ten columns from the cell's left, two pixels in from the edge so that grid lines are
    // not counted. Letters of "True" would show there as dark pixels.
    for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
        for (int x = cell.left() + 2; x < cell.left() + 12; ++x)
            darkAtLeft += qGray(picture.pixel(x, y)) < 100;
    EXPECT_EQ(darkAtLeft, 0);
}

// The top-level expanders and the tree lines are off after construction. With both on, a
// child row's indentation holds dotted pixels of the tree-line colour in the parent's column
// and its own, and a row with a later sibling carries its line on to the row's bottom.
TEST_F(XPTreeListTest, ShowRootAndShowLinesDrawTheTreesExpandersAndLines) {
    EXPECT_FALSE(grid.ShowRoot());
    EXPECT_FALSE(grid.ShowLines());
    TdxTreeListNode* parent = grid.TopNodes(0);
    grid.AddNode(parent, {u"k0"_qs, u"x"_qs, u"x"_qs, u"x"_qs});
    grid.AddNode(parent, {u"k1"_qs, u"x"_qs, u"x"_qs, u"x"_qs});
    grid.expandAll();
    // Pixels are matched by exact colour, so the line colour has to differ from everything else
    // drawn in the indentation.
    const QColor line = XPQColor(grid.TreeLineColor);
    const int indent = grid.indentation();
    // The tree-line pixels of a row's indentation, in the columns From .. To-1.
    const auto linePixels = [&](const QModelIndex& ARow, int AFrom, int ATo, bool ABottomHalf = false) {
        // Grabs a new picture on each call, so the count reflects the options in force at that
        // moment. With ABottomHalf only the pixels below the row's middle are counted, which tells
        // a line that runs on from one that stops.
        const QImage picture = grid.viewport()->grab().toImage();
        const QRect row = grid.visualRect(ARow);
        int count = 0;
        for (int y = ABottomHalf ? row.center().y() + 1 : row.top(); y <= row.bottom(); ++y)
            for (int x = AFrom * indent; x < ATo * indent; ++x)
                count += QColor(picture.pixel(x, y)) == line;
        return count;
    };
    // Both are children of the first top-level row; the first has a later sibling and the last has
    // none.
    const QModelIndex first = grid.model()->index(0, 0, grid.model()->index(0, 0));
    const QModelIndex last = grid.model()->index(1, 0, grid.model()->index(0, 0));
    EXPECT_EQ(linePixels(first, 0, 1), 0) << "no lines unless asked";

    grid.SetShowRoot(true);
    grid.SetShowLines(true);
    EXPECT_TRUE(grid.rootIsDecorated());
    // Column 0 of the indentation belongs to the parent, which has five more top-level rows below
    // it.
    EXPECT_GT(linePixels(first, 0, 1), 0) << "the parent's column: its later siblings' line";
    EXPECT_GT(linePixels(first, 1, 2, true), 0) << "the first child's line runs on to its sibling";
    EXPECT_EQ(linePixels(last, 1, 2, true), 0) << "the last child's line stops at its middle";
    SaveScreenshot(grid, u"tree-list-lines"_qs);
    grid.SetShowLines(false);
    // Both indentation columns are checked, and ShowRoot is still on: the expanders alone draw
    // nothing in the line colour.
    EXPECT_EQ(linePixels(first, 0, 2), 0);
}
