/*
 * Exercises the natural string order, the incremental prefix search and the list box built on
 * both. The free functions are checked against tables and against a second, slower ordering, while
 * the list box is driven through simulated keys and clicks and read back through its public state.
 * Fixture tests share one ten-row list and two counters, which GoogleTest creates afresh for each
 * test. Time comes from a variable the test advances, so no search test waits on a real clock.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QRegularExpression>
#include <QTest>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/widgets/XPLists.h"

namespace {

// Equal runs leave the decision to a plain comparison: "007" and "7" are the same number, so '0' <
// '7' gives -1, and "a b" against "ab" is settled by the space sorting before 'b'. Case alone
// never separates two strings, hence 0 for "ABC" and "abc".
TEST(XPListOrder, CompareStringsWithNumbers) {
    const struct {
        const char *A, *B;
        int Want;
    } cases[] = {
        {"x2", "x10", -1}, {"007", "7", -1}, {" b", "a", 1},          {"abc", "abc1", -1},  {"a b", "ab", -1},
        {"ABC", "abc", 0}, {"", "a", -1},    {"item9", "Item10", -1}, {"v1.10", "v1.9", 1}, {"b", "B1", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareStringsWithNumbers(c.A, c.B), c.Want) << c.A << " vs " << c.B;
        // Swapping the arguments must flip the sign, which a sort relies on; for the equal pair -0
        // is still 0.
        EXPECT_EQ(CompareStringsWithNumbers(c.B, c.A), -c.Want) << c.B << " vs " << c.A;
    }
}

// The order written plainly, by copying each string's runs out: the list's comparison reads
// the runs in place and must order every pair the same way.
int ReferenceNaturalOrder(const QString& S1, const QString& S2) {
    // Folds A to Z only, so letters outside ASCII compare by their code units.
    const auto fold = [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; };
    int plain = 0;
    // The plain order is found first, since it serves both as the test for equality and as the
    // last tie-break. The loop ends at the first difference.
    for (int i = 0; i < qMin(S1.size(), S2.size()) && !plain; ++i)
        if (fold(S1[i]) != fold(S2[i])) plain = fold(S1[i]) < fold(S2[i]) ? -1 : 1;
    if (!plain && S1.size() != S2.size()) plain = S1.size() < S2.size() ? -1 : 1;
    // Strings equal apart from ASCII case stop here, so 0 is returned for no other pair.
    if (!plain) return 0;
    if (S1.isEmpty()) return -1;
    if (S2.isEmpty()) return 1;
    const auto runs = [](const QString& s) {
        std::vector<std::pair<QString, bool>> out;
        const QString t = s.mid(s.indexOf(QRegularExpression("[^ ]")));
        for (QChar c : t) {
            const bool digit = c.isDigit();
            // The space is skipped before the run check, so it does not end a run: "1 2" becomes
            // the single digit run "12".
            if (c == u' ') continue;
            if (out.empty() || out.back().second != digit) out.push_back({QString(), digit});
            out.back().first += c;
        }
        return out;
    };
    const auto a = runs(S1), b = runs(S2);
    for (size_t i = 0; i < qMax(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? a[i].first : QString(), y = i < b.size() ? b[i].first : QString();
        // Padding both numbers with zeros to one width makes a text comparison numeric for any
        // length, with no integer to overflow: "9" against "10" becomes "09" against "10". Equal
        // values such as "007" and "7" go on to the next run.
        if (i < a.size() && i < b.size() && a[i].second && b[i].second) {
            const int w = int(qMax(x.size(), y.size()));
            const int c = x.rightJustified(w, u'0').compare(y.rightJustified(w, u'0'));
            if (c) return c < 0 ? -1 : 1;
            continue;
        }
        // Reached when at least one side is not a digit run, or has run out. A missing character
        // counts as code 0, so the shorter run sorts first: "b" comes before "B1" because nothing
        // stands against the '1'.
        for (int k = 0; k < qMax(x.size(), y.size()); ++k) {
            const QChar cx = k < x.size() ? fold(x[k]) : QChar(0), cy = k < y.size() ? fold(y[k]) : QChar(0);
            if (cx != cy) return cx < cy ? -1 : 1;
        }
    }
    // All runs matched, so leading zeros or spaces made the difference and the plain order
    // decides.
    return plain;
}

TEST(XPListOrder, CompareStringsWithNumbersAgreesWithTheRunsCopiedOut) {
    // A small alphabet makes near-equal pairs frequent. The doubled '0' favours leading zeros, and
    // the mixed case, space and dot reach the folding, skipping and text branches.
    const QString alphabet = QStringLiteral("0019aBz .");
    uint32_t seed = 12345;
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same strings on
    // every run. The upper bits are used because the low bits of such a generator repeat quickly.
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    const auto text = [&] {
        QString s;
        // Lengths run from 0 to 8, so empty strings take part too.
        for (uint32_t n = next() % 9; n > 0; --n)
            s += alphabet[int(next() % uint32_t(alphabet.size()))];
        return s;
    };
    for (int i = 0; i < 20000; ++i) {
        const QString a = text(), b = text();
        // ASSERT stops at the first mismatch instead of printing thousands, and the quotes in the
        // message make leading and trailing spaces visible.
        ASSERT_EQ(CompareStringsWithNumbers(a, b), ReferenceNaturalOrder(a, b))
            << '"' << a.toStdString() << "\" vs \"" << b.toStdString() << '"';
    }
}

// The delay is measured from the previous key: 'b' comes 499 after 'a' and extends the text, 'c'
// comes 500 after 'b' and replaces it.
TEST(XPListOrder, IncrementalSearchPrefixAndDelay) {
    uint32_t now = 1000;
    TIncrementalSearch search;
    search.TickCount = [&] { return now; };
    EXPECT_EQ(search.Type(u'a'), "a");
    now += 499;
    EXPECT_EQ(search.Type(u'b'), "ab");
    now += 500;
    EXPECT_EQ(search.Type(u'c'), "c") << "a pause of the whole delay starts afresh";
    EXPECT_EQ(search.Type(u'\b'), "");

    const QStringList items = {"Apple", "abacus", "Banana", "ABBEY", "cherry"};
    // Matching ignores case. From item 1 the scan meets "Banana", then "ABBEY" at 3; from item 3
    // it passes "cherry" and "Apple" before "abacus" at 1.
    EXPECT_EQ(FindItemByPrefix(items, "ab", true, 1), 3) << "the search starts after the current item";
    EXPECT_EQ(FindItemByPrefix(items, "ab", true, 3), 1) << "and wraps round";
    // With shortening allowed "ax" becomes "a" and finds "Apple"; without it the result is -1.
    EXPECT_EQ(FindItemByPrefix(items, "ax", true, -1), 0) << "a prefix without a match is shortened";
    EXPECT_EQ(FindItemByPrefix(items, "ax", false, -1), -1);
    EXPECT_EQ(FindItemByPrefix(items, "", true, 0), -1);
}

class XPListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The look is global state, so it is set before the row height is read and does not depend
        // on what an earlier test left behind.
        SetCurrentVisualStyle(vsXP);
        UpdateXPColors();
        // Room for exactly ten rows plus two pixels above and below; the paging expectations rest
        // on this count.
        list.resize(200, 2 * 2 + 10 * list.RowHeight());
        list.OnClick = [this] { ++clicks; };
        list.OnClickCheck = [this] { ++checkClicks; };
        list.show();
        list.setFocus();
    }
    void Fill(int n) {
        QStringList texts;
        for (int i = 0; i < n; ++i)
            texts << QStringLiteral("Item %1").arg(i);
        list.SetItems(texts);
    }
    // Five pixels from the row's left edge hits the check box, while the 60 pixels of TextPoint
    // lie well to the right of it.
    QPoint CheckPoint(int i) {
        return list.visualItemRect(list.item(i)).topLeft() + QPoint(5, list.RowHeight() / 2);
    }
    QPoint TextPoint(int i) {
        return list.visualItemRect(list.item(i)).topLeft() + QPoint(60, list.RowHeight() / 2);
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&list, Qt::Key(key), mods);
    }

    TXPListBox list;
    int clicks = 0;
    int checkClicks = 0;
};

TEST_F(XPListBoxTest, FirstItemBecomesCurrentQuietlyAndDeletingKeepsIndexInRange) {
    list.AddItem("one");
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(clicks, 0) << "adding the first string fires no Click";
    list.AddItem("two");
    list.AddItem("three");
    list.SetItemIndex(2);
    EXPECT_EQ(clicks, 1);
    list.DeleteItem(2);
    EXPECT_EQ(list.ItemIndex(), 1) << "the current last item moves to the new last one";
    // An index past the end is cut to the last item, and a negative one means no current item.
    // Queries with a bad index answer with a neutral value, and SelCount is -1 in a
    // single-selection list.
    list.SetItemIndex(99);
    EXPECT_EQ(list.ItemIndex(), 1);
    list.SetItemIndex(-5);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_FALSE(list.Selected(7));
    EXPECT_EQ(list.State(-1), cbUnchecked);
    EXPECT_EQ(list.SelCount(), -1);
}

TEST_F(XPListBoxTest, SortedListsUseTheNaturalOrderAndKeepTheCurrentText) {
    list.SetSorted(true);
    for (const char* text : {"item10", "item9", "Item1"})
        list.AddItem(text);
    EXPECT_EQ(list.Items(), QStringList({"Item1", "item9", "item10"}));
    list.SetText("ITEM9");
    EXPECT_EQ(list.ItemIndex(), 1);
    list.AddItem("item0");
    EXPECT_EQ(list.Text(), "item9") << "a sorted insert keeps the same text current";
    list.SetAlphaNumericSorting(false);
    // Without the number rule the digits compare one by one, so "item10" comes before "item9";
    // case is still ignored.
    EXPECT_EQ(list.Items(), QStringList({"item0", "Item1", "item10", "item9"}));
}

TEST_F(XPListBoxTest, KeyboardMovesByRowsPagesAndColumns) {
    Fill(40);
    ASSERT_EQ(list.VisibleCount(), 10);
    list.SetItemIndex(1);
    // Each step starts where the last one ended. A page moves nine rows, one less than the ten
    // visible: 0 to 9, then from 10 back to 1. Right does nothing in a single column.
    const struct {
        int Key, Want;
    } steps[] = {{Qt::Key_Up, 0},     {Qt::Key_Up, 0},   {Qt::Key_PageDown, 9}, {Qt::Key_Down, 10},
                 {Qt::Key_PageUp, 1}, {Qt::Key_End, 39}, {Qt::Key_Home, 0},     {Qt::Key_Right, 0}};
    for (const auto& s : steps) {
        Key(s.Key);
        EXPECT_EQ(list.ItemIndex(), s.Want) << "key " << s.Key;
    }

    list.SetScrollBars(pssNone);
    list.SetColumns(3);
    list.resize(list.width(), list.height() + 1); // a column holds the rows that end above its bottom
    QApplication::processEvents();
    // Three columns of ten rows show 30 items, so Right and Left move by ten.
    EXPECT_EQ(list.RowsPerColumn(), 10);
    EXPECT_EQ(list.VisibleCount(), 30);
    Key(Qt::Key_Right);
    EXPECT_EQ(list.ItemIndex(), 10);
    Key(Qt::Key_Right);
    Key(Qt::Key_Left);
    EXPECT_EQ(list.ItemIndex(), 10);
    list.SetTopIndex(17);
    EXPECT_EQ(list.TopIndex() % 10, 0) << "the top snaps to whole columns";
}

TEST_F(XPListBoxTest, CheckBoxesCycleWithoutTouchingTheSelection) {
    Fill(3);
    list.SetUseCheckBoxes(true);
    list.SetItemIndex(1);
    // SetItemIndex has just fired Click, so the counter is cleared before the check clicks are
    // measured.
    clicks = 0;
    const auto clickCheck = [&] { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CheckPoint(2)); };

    const TCheckBoxState plain[] = {cbChecked, cbUnchecked};
    for (TCheckBoxState want : plain) {
        clickCheck();
        EXPECT_EQ(list.State(2), want);
    }
    list.AllowGrayed = true;
    const TCheckBoxState grayed[] = {cbGrayed, cbChecked, cbUnchecked};
    for (TCheckBoxState want : grayed) {
        clickCheck();
        EXPECT_EQ(list.State(2), want);
    }
    // Two clicks without the grayed state and three with it make five.
    EXPECT_EQ(checkClicks, 5);
    EXPECT_EQ(list.ItemIndex(), 1) << "a check click leaves the current item";
    EXPECT_FALSE(list.Selected(2));
    EXPECT_EQ(clicks, 0);

    list.SetState(1, cbGrayed);
    Key(Qt::Key_Space);
    EXPECT_EQ(list.State(1), cbChecked) << "Space toggles only checked and unchecked";
    Key(Qt::Key_Space);
    EXPECT_EQ(list.State(1), cbUnchecked);

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, TextPoint(0));
    EXPECT_EQ(list.ItemIndex(), 0);
    // The only Click is the one on the text: neither the check clicks nor Space added any.
    EXPECT_EQ(clicks, 1);
}

TEST_F(XPListBoxTest, TypingSearchesWithTheListsClock) {
    uint32_t now = 5000;
    list.SetTickSource([&] { return now; });
    list.SetItems({"alpha", "Abacus", "beta", "ABBA", "axe"});
    list.SetItemIndex(0);
    clicks = 0;
    const auto type = [&](char c, uint32_t after) {
        now += after;
        QTest::keyClick(&list, c);
    };
    type('a', 0);
    EXPECT_EQ(list.Text(), "Abacus");
    type('b', 100);
    EXPECT_EQ(list.Text(), "Abacus") << "'ab' is the first after the item current when typing began";
    type('x', 100);
    EXPECT_EQ(list.Text(), "Abacus") << "'abx' falls back to 'ab'";
    type('a', 600);
    EXPECT_EQ(list.Text(), "ABBA") << "after the delay 'a' starts a new search from the current item";
    // Each of the four keys fired Click, even those that found the item already current.
    EXPECT_EQ(clicks, 4);
    type('b', 600);
    // The scan goes on from "ABBA" at 3 past "axe", wraps round and reaches "beta" at 2.
    EXPECT_EQ(list.Text(), "beta");
    type('a', 600);
    EXPECT_EQ(list.Text(), "ABBA");
    type('a', 600);
    EXPECT_EQ(list.Text(), "axe") << "a fresh letter moves on past the current item";
    QTest::keyClick(&list, Qt::Key_Backspace);
    EXPECT_EQ(list.ItemIndex(), 0) << "an emptied search goes to the first item";
}

TEST_F(XPListBoxTest, ExtendedSelectionWithShiftAndCtrl) {
    list.SetMultiSelect(true);
    Fill(8);
    list.SetItemIndex(2);
    // Moving the current item and marking it are separate steps here; the Shift moves then extend
    // from item 2 to 4.
    list.SetSelected(2, true);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(list.SelCount(), 3);
    EXPECT_TRUE(list.Selected(2) && list.Selected(3) && list.Selected(4));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, TextPoint(6));
    EXPECT_EQ(list.SelCount(), 4);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, TextPoint(3));
    EXPECT_FALSE(list.Selected(3)) << "Ctrl+click toggles one item";
    Key(Qt::Key_Down);
    EXPECT_EQ(list.SelCount(), 1) << "a plain move keeps only the current item";
    list.SelectAll();
    EXPECT_EQ(list.SelCount(), 8);
    list.ClearSelection();
    EXPECT_EQ(list.SelCount(), 0);
}

TEST_F(XPListBoxTest, SelectionChangedFiresOutsideUpdatesOnly) {
    int changed = 0;
    list.OnSelectionChanged = [&] { ++changed; };
    list.BeginUpdate();
    for (int i = 0; i < 5; ++i)
        list.AddItem(QStringLiteral("Row %1").arg(i));
    EXPECT_EQ(changed, 0) << "nothing while updating";
    list.EndUpdate();
    EXPECT_EQ(changed, 1) << "once at the end";
    EXPECT_EQ(list.ItemIndex(), 0) << "a filled list gets a current item at the end of an update";
    list.SetItemIndex(3);
    EXPECT_GE(changed, 2) << "a new selection mark";
}

TEST(XPListBox, DragScrollSpeedsUpWithDistance) {
    // Both sides of the two thresholds are listed: up to 50 gives 300, up to 100 gives 75, and
    // beyond that 25.
    const struct { int Distance, Want; } cases[] = {{1, 300}, {50, 300}, {51, 75}, {100, 75}, {101, 25}};
    for (const auto& c : cases)
        EXPECT_EQ(TXPListBox::DragScrollInterval(c.Distance), c.Want) << c.Distance;
}

TEST(XPListBox, OwnerDrawnRowsGoToTheHandler) {
    TXPListBox list;
    list.SetStyle(lbOwnerDrawFixed);
    list.SetItemHeight(24);
    EXPECT_EQ(list.RowHeight(), 24);
    std::vector<int> drawn;
    list.OnDrawItem = [&](QPainter&, int index, const QRect& rect, int state) {
        drawn.push_back(index);
        EXPECT_EQ(rect.height(), 24);
        if (index == 0) {
            EXPECT_TRUE(state & odFocused);
        }
    };
    list.SetItems({"a", "b"});
    // Rendering into a pixmap paints the list without showing it.
    list.grab();
    // A row may be painted more than once, so duplicates are dropped; std::unique removes only
    // neighbours and needs the sorted order.
    std::sort(drawn.begin(), drawn.end());
    drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
    EXPECT_EQ(drawn, std::vector<int>({0, 1}));
}

} // namespace
