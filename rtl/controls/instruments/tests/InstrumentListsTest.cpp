// The instrument list box's order, incremental search, columns, range selection, scroll
// bars and disabled look.
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/instruments/InstrumentLists.h"

namespace {

QStringList Texts(std::initializer_list<const char*> Items) {
    QStringList texts;
    for (const char* item : Items)
        texts << QString::fromLatin1(item);
    return texts;
}

std::set<int> SelectedRows(const TCustomInstrumentListBox& List) {
    std::set<int> rows;
    for (int i = 0; i < List.Count(); ++i)
        if (List.Selected(i)) rows.insert(i);
    return rows;
}

// A plate with the list at a size that holds a known number of 16-pixel rows.
struct TListOnPlate {
    explicit TListOnPlate(int Width = 160, int Height = 97) {
        List = new TInstrumentListBox(&Plate);
        List->setGeometry(0, 0, Width, Height);
        Plate.resize(Width + 20, Height + 20);
        Plate.show();
    }
    QPoint RowPoint(int Index) const {
        const QRect r = List->ItemRect(Index);
        return {r.left() + 4, r.center().y()};
    }
    TInstrumentBackgroundPanel Plate;
    TInstrumentListBox* List;
};

// Sorted lists take the alpha-numeric order ("Item2" before "Item10") or, without it, the
// plain text order; the current item keeps its text through a sort and a change of order.
TEST(InstrumentListBoxOrder, SortsInTheChosenOrderAndTheCurrentItemFollows) {
    struct TCase {
        bool AlphaNumeric;
        QStringList Sorted;
    };
    for (const TCase& c : {TCase{true, Texts({"item1", "Item2", "Item10", "item10b"})},
                           TCase{false, Texts({"item1", "Item10", "item10b", "Item2"})}}) {
        TInstrumentListBox list;
        EXPECT_FALSE(list.Sorted());
        EXPECT_TRUE(list.AlphaNumericSorting());
        list.SetAlphaNumericSorting(c.AlphaNumeric);
        list.SetItems(Texts({"Item10", "Item2", "item10b", "item1"}));
        EXPECT_EQ(list.Items()[0], "Item10") << "an unsorted list keeps the given order";
        list.SetItemIndex(1);
        list.SetSorted(true);
        EXPECT_EQ(list.Items(), c.Sorted) << c.AlphaNumeric;
        EXPECT_EQ(list.Items()[list.ItemIndex()], "Item2");
        // Items given to a sorted list are sorted too.
        list.SetItems(Texts({"item10b", "Item10", "Item2", "item1"}));
        EXPECT_EQ(list.Items(), c.Sorted);
        EXPECT_EQ(list.Items()[list.ItemIndex()], "Item2") << "the current text stays current";
    }
    TInstrumentListBox list;
    list.SetSorted(true);
    list.SetItems(Texts({"x10", "x9", "x1"}));
    list.SetItemIndex(0);
    list.SetAlphaNumericSorting(false);
    EXPECT_EQ(list.Items(), Texts({"x1", "x10", "x9"})) << "a change of order re-sorts";
    EXPECT_EQ(list.Items()[list.ItemIndex()], "x1");
}

// Keys typed within the delay extend the prefix; a pause of the delay or longer starts a new
// search; AutoComplete off leaves typing alone. The list's clock is the test's.
TEST(InstrumentListBoxSearch, TypingSelectsByPrefixUntilAPauseOfTheDelay) {
    TListOnPlate on;
    TInstrumentListBox& list = *on.List;
    EXPECT_TRUE(list.AutoComplete);
    EXPECT_EQ(list.AutoCompleteDelay(), 500u);
    uint32_t now = 10000;
    list.SetTickSource([&now] { return now; });
    list.SetItems(Texts({"alpha", "beta", "bravo", "charlie", "Bridge"}));
    list.SetMultiSelect(true);
    int clicks = 0;
    list.OnClick = [&clicks] { ++clicks; };
    struct TKey {
        uint32_t After; // ms since the key before
        char Key;
        int Current;
    };
    for (const TKey& k : {TKey{0, 'b', 1}, TKey{100, 'r', 2}, TKey{499, 'i', 4}, TKey{500, 'c', 3},
                          TKey{600, 'b', 4}, TKey{10, 'x', 4}}) {
        now += k.After;
        QTest::keyClick(&list, k.Key);
        EXPECT_EQ(list.ItemIndex(), k.Current) << k.Key << " after " << k.After;
        EXPECT_EQ(SelectedRows(list), std::set<int>{k.Current}) << "the found row alone is selected";
    }
    // "bx" matched nothing: the prefix fell back to "b", which "Bridge" still begins.
    EXPECT_EQ(clicks, 6);
    list.AutoComplete = false;
    now += 1000;
    QTest::keyClick(&list, 'a');
    EXPECT_EQ(list.ItemIndex(), 4);
}

// Two columns of three rows: items run down the first column, then the second; the bar
// below scrolls a column at a time once a third column is needed; Right moves a column.
TEST(InstrumentListBoxColumns, ItemsRunTopToBottomAndScrollByColumns) {
    TListOnPlate on(160, 48 + 9 + 14); // three rows above the horizontal bar
    TInstrumentListBox& list = *on.List;
    list.SetItems(Texts({"a", "b", "c", "d", "e", "f", "g", "h"}));
    list.SetColumns(2);
    ASSERT_EQ(list.RowsPerColumn(), 3);
    EXPECT_EQ(list.VisibleCount(), 6);
    EXPECT_TRUE(list.HorzScrollBarShown()) << "eight items need three columns";
    EXPECT_FALSE(list.ScrollBarShown()) << "columns never scroll down";
    const QRect items = list.ItemsClientRect();
    const int width = items.width() / 2;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QRect r = list.ItemRect(i);
        EXPECT_EQ(r.left(), items.left() + (i / 3) * width);
        EXPECT_EQ(r.top(), items.top() + (i % 3) * 16);
        EXPECT_EQ(r.width(), width);
        EXPECT_EQ(list.ItemAt(on.RowPoint(i)), i);
    }
    list.SetTopIndex(4);
    EXPECT_EQ(list.TopIndex(), 3) << "a column starts the view";
    EXPECT_EQ(list.HorzScrollBar()->Position(), 1);
    EXPECT_EQ(list.ItemAt(on.RowPoint(6)), 6);
    list.HorzScrollBar()->SetPosition(0);
    EXPECT_EQ(list.TopIndex(), 0);
    list.SetItemIndex(1);
    QTest::keyClick(&list, Qt::Key_Right);
    EXPECT_EQ(list.ItemIndex(), 4);
    QTest::keyClick(&list, Qt::Key_Right);
    EXPECT_EQ(list.ItemIndex(), 7);
    EXPECT_EQ(list.TopIndex(), 3) << "the view follows the current item";
    list.SetColumns(0);
    EXPECT_FALSE(list.HorzScrollBarShown());
    EXPECT_TRUE(list.ScrollBarShown());
    EXPECT_EQ(list.ItemRect(4).left(), items.left());

    // A text longer than its column stops short of the column's right side, which keeps the
    // row's fill.
    list.SetColumns(2);
    list.SetItems({QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW"), QStringLiteral("b")});
    list.SetItemIndex(0);
    const QRect cell = list.ItemRect(0);
    const QImage picture = list.grab().toImage();
    const QColor fill = ColorToQColor(GetButtonBaseColor(list.PanelStyle()));
    const auto inked = [&](int Left, int Right) {
        int count = 0;
        for (int x = Left; x <= Right; ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                count += picture.pixelColor(x, y) != fill;
        return count;
    };
    EXPECT_EQ(inked(cell.right(), cell.right()), 0);
    EXPECT_GT(inked(cell.right() - 5, cell.right() - 2), 0) << "the text runs on to there";
}

// With MultiSelect and ExtendedSelect a click selects its row alone, Shift-click the range
// from the anchor and Ctrl-click toggles one row; without ExtendedSelect a click, with
// Shift or not, toggles its row. A drag selects the rows it passes with ExtendSelect and
// leaves the marks alone without it. Shift+Down extends the range.
TEST(InstrumentListBoxSelection, ShiftClickSelectsARangeOnlyWithExtendedSelect) {
    struct TClick {
        int Row;
        Qt::KeyboardModifiers Keys;
        std::set<int> Selected;
    };
    struct TCase {
        bool Extended;
        std::vector<TClick> Clicks;
    };
    const TCase cases[] = {
        {true,
         {{1, {}, {1}},
          {3, Qt::ShiftModifier, {1, 2, 3}},
          {2, Qt::ControlModifier, {1, 3}},
          {0, Qt::ShiftModifier, {0, 1, 2}},
          {4, {}, {4}}}},
        {false,
         {{1, {}, {1}}, {3, Qt::ShiftModifier, {1, 3}}, {1, {}, {3}}, {2, Qt::ControlModifier, {2, 3}}}},
    };
    for (const TCase& c : cases) {
        TListOnPlate on;
        TInstrumentListBox& list = *on.List;
        EXPECT_TRUE(list.ExtendedSelect());
        list.SetItems(Texts({"a", "b", "c", "d", "e"}));
        list.SetMultiSelect(true);
        list.SetExtendedSelect(c.Extended);
        for (const TClick& click : c.Clicks) {
            QTest::mouseClick(&list, Qt::LeftButton, click.Keys, on.RowPoint(click.Row));
            EXPECT_EQ(SelectedRows(list), click.Selected) << c.Extended << " row " << click.Row;
            EXPECT_EQ(list.ItemIndex(), click.Row);
        }
        // A drag from row 1 down to 3 and back to 2, the button held.
        const auto drag = [&](std::initializer_list<int> Rows) {
            QTest::mousePress(&list, Qt::LeftButton, {}, on.RowPoint(*Rows.begin()));
            for (int row : Rows) {
                QMouseEvent move(QEvent::MouseMove, QPointF(on.RowPoint(row)),
                                 QPointF(list.mapToGlobal(on.RowPoint(row))), Qt::NoButton, Qt::LeftButton,
                                 {});
                QApplication::sendEvent(&list, &move);
            }
            QTest::mouseRelease(&list, Qt::LeftButton, {}, on.RowPoint(*(Rows.end() - 1)));
        };
        const std::set<int> before = SelectedRows(list);
        drag({1, 3});
        std::set<int> toggled = before;
        if (!toggled.erase(1)) toggled.insert(1);
        EXPECT_EQ(SelectedRows(list), (c.Extended ? std::set<int>{1, 2, 3} : toggled));
        drag({1, 3, 2});
        EXPECT_EQ(SelectedRows(list), (c.Extended ? std::set<int>{1, 2} : before)) << "back over row 3";
        EXPECT_EQ(list.ItemIndex(), 2);
        // A row clicked last, as the keys below start from it.
        QTest::mouseClick(&list, Qt::LeftButton, {}, on.RowPoint(4));
        if (c.Extended) {
            QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
            EXPECT_EQ(SelectedRows(list), (std::set<int>{4})) << "the anchor is the last plain click";
            QTest::keyClick(&list, Qt::Key_Up);
            QTest::keyClick(&list, Qt::Key_Up, Qt::ShiftModifier);
            EXPECT_EQ(SelectedRows(list), (std::set<int>{2, 3}));
        }
    }
}

// A drag held below the rows keeps scrolling and extending the selection down to the last
// row; the release ends it.
TEST(InstrumentListBoxSelection, ADragBelowTheRowsScrollsToTheLastRow) {
    TListOnPlate on;
    TInstrumentListBox& list = *on.List;
    QStringList items;
    for (int i = 0; i < 20; ++i)
        items << QStringLiteral("row %1").arg(i);
    list.SetItems(items);
    list.SetMultiSelect(true);
    QTest::mousePress(&list, Qt::LeftButton, {}, on.RowPoint(0));
    const QPoint below(20, list.height() + 120);
    QMouseEvent move(QEvent::MouseMove, QPointF(below), QPointF(list.mapToGlobal(below)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&list, &move);
    // Each repeat steps to the next row, until the last.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.ItemIndex() == list.Count() - 1; }, 20000))
        << "the drag stopped at " << list.ItemIndex();
    QTest::mouseRelease(&list, Qt::LeftButton, {}, below);
    EXPECT_EQ(list.TopIndex(), list.Count() - list.VisibleCount());
    EXPECT_EQ(list.SelCount(), list.Count());
}

// The vertical bar as ScrollBars says: never with pssNone, always with pssVertical, when
// the rows overflow with pssAuto; the horizontal one when the widest row overflows with
// pssAuto, scrolling the rows sideways.
TEST(InstrumentListBoxScrollBars, EachBarFollowsTheStyleAndTheRowsItHolds) {
    struct TCase {
        TXPScrollStyle Style;
        int Items;
        bool Vertical, Horizontal;
    };
    for (const TCase& c :
         {TCase{pssAuto, 2, false, false}, TCase{pssAuto, 20, true, false}, TCase{pssNone, 20, false, false},
          TCase{pssVertical, 2, true, false}, TCase{pssAutoVertical, 2, false, false},
          TCase{pssAutoHorizontal, 20, false, false}, TCase{pssBoth, 2, true, true},
          TCase{pssHorizontal, 20, false, true}}) {
        TListOnPlate on;
        TInstrumentListBox& list = *on.List;
        EXPECT_EQ(list.ScrollBars(), pssAuto);
        list.SetScrollBars(c.Style);
        QStringList items;
        for (int i = 0; i < c.Items; ++i)
            items << QStringLiteral("row %1").arg(i);
        list.SetItems(items);
        SCOPED_TRACE(testing::Message() << c.Style << " " << c.Items);
        EXPECT_EQ(list.ScrollBarShown(), c.Vertical);
        EXPECT_EQ(list.ScrollBar()->isVisible(), c.Vertical);
        EXPECT_EQ(list.HorzScrollBarShown(), c.Horizontal);
        EXPECT_EQ(list.ItemsClientRect().right(), list.width() - 3 - 2 - (c.Vertical ? 14 : 0));
    }
    TListOnPlate on(80, 60);
    TInstrumentListBox& list = *on.List;
    list.SetItems({QStringLiteral("a row much wider than the list box"), QStringLiteral("b")});
    ASSERT_TRUE(list.HorzScrollBarShown());
    const int left = list.ItemRect(0).left();
    list.HorzScrollBar()->SetPosition(10);
    EXPECT_EQ(list.ItemRect(0).left(), left - 10);
}

// Selected rows take the plate's button colour, and the library's disabled colours when the
// list is disabled; the focus rectangle goes with the disabled state.
TEST(InstrumentListBoxLook, DisabledRowsUseTheDisabledColoursAndNoFocusRectangle) {
    TListOnPlate on;
    TInstrumentListBox& list = *on.List;
    list.SetItems(Texts({"a", "b"}));
    list.SetItemIndex(0);
    on.Plate.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&on.Plate));
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    const QRect row = list.ItemRect(0);
    const QPoint inside(row.right() - 4, row.center().y());
    const QImage enabled = list.grab().toImage();
    EXPECT_EQ(enabled.pixelColor(inside), ColorToQColor(GetButtonBaseColor(list.PanelStyle())));
    list.setEnabled(false);
    const QImage disabled = list.grab().toImage();
    EXPECT_EQ(disabled.pixelColor(inside), ColorToQColor(XPColors.BtnShadowColor));
    // The dotted focus rectangle along the row's top edge, drawn only while enabled and
    // focused.
    const auto dotsOnTop = [&row](const QImage& Image, const QColor& Fill) {
        int dots = 0;
        for (int x = row.left(); x < row.right(); ++x)
            dots += Image.pixelColor(x, row.top()) != Fill;
        return dots;
    };
    EXPECT_GE(dotsOnTop(enabled, ColorToQColor(GetButtonBaseColor(list.PanelStyle()))), row.width() / 3);
    EXPECT_EQ(dotsOnTop(disabled, ColorToQColor(XPColors.BtnShadowColor)), 0);

    // Rows as wide as the widest text, wider than the list: the focus rectangle of the short
    // one ends at the items area, where its right side shows.
    list.setEnabled(true);
    list.SetItems({QStringLiteral("a row much wider than the list box can show"), QStringLiteral("b")});
    list.SetItemIndex(1);
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    const QRect wide = list.ItemRect(1);
    const int edge = list.ItemsClientRect().right();
    ASSERT_GT(wide.right(), edge);
    const QImage focused = list.grab().toImage();
    int dots = 0;
    for (int y = wide.top() + 1; y < wide.bottom(); ++y)
        dots += focused.pixelColor(edge, y) != ColorToQColor(GetButtonBaseColor(list.PanelStyle()));
    EXPECT_GE(dots, wide.height() / 4) << "one dot in three";
}

} // namespace
