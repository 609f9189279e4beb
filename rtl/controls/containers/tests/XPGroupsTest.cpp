/*
 * Tests a radio group and a group box: where the buttons go, how the selected index is kept within
 * the items, and what is postponed while stored properties are read. Placement is checked both on
 * real buttons and through RadioButtonBounds, which works on plain numbers and needs no widget.
 * The index tests change items and selection in turn and compare the index, the checked buttons
 * and the click count.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/containers/XPGroups.h"

namespace {

QStringList Captions(int n) {
    QStringList texts;
    for (int i = 0; i < n; ++i)
        texts << QStringLiteral("Choice %1").arg(i + 1);
    return texts;
}

TEST(XPRadioGroup, ColumnsOneToSixteenFillColumnByColumn) {
    TXPRadioGroup group;
    group.resize(400, 200);
    group.SetItems(Captions(20));
    const int tm = QFontMetrics(group.font()).height();
    for (int columns = 1; columns <= 16; ++columns) {
        group.SetColumns(columns);
        ASSERT_EQ(group.Columns(), columns);
        // Rounds up, so later columns may be short or empty. 20 items in 3 columns give 7 rows,
        // and item 7 opens the second column at 130 + 8 = 138; 16 columns give 2 rows, which fill
        // just 10 of them.
        const int rows = (20 + columns - 1) / columns;
        const int columnWidth = (400 - 10) / columns;
        for (int i = 0; i < 20; ++i) {
            const QRect r = group.Buttons(i)->geometry();
            EXPECT_EQ(r.left(), (i / rows) * columnWidth + 8) << columns << " columns, item " << i;
            EXPECT_EQ(r.width(), columnWidth);
            // The one-column call with the same row count supplies the expected top, because the
            // vertical place depends on the row and the number of rows, not on the column.
            EXPECT_EQ(r.top(), RadioButtonBounds(i % rows, rows, 1, 400, 200, tm).top());
        }
    }
    const struct { int Set, Want; } clamps[] = {{0, 1}, {-4, 1}, {17, 16}, {16, 16}};
    for (const auto& c : clamps) {
        group.SetColumns(c.Set);
        EXPECT_EQ(group.Columns(), c.Want) << c.Set;
    }
}

TEST(XPRadioGroup, ButtonBoundsFollowTheFormula) {
    // Five items in two columns: three rows, items 0-2 left and 3-4 right.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(RadioButtonBounds(i, 5, 2, 185, 105, 13).left(), i < 3 ? 8 : 8 + 87) << i;
    // Height 105, text 13, three rows: space 87, rows of 29, top margin 14.
    EXPECT_EQ(RadioButtonBounds(0, 3, 1, 185, 105, 13), QRect(8, 14, 175, 29));
    EXPECT_EQ(RadioButtonBounds(2, 3, 1, 185, 105, 13).top(), 14 + 58);
}

TEST(XPRadioGroup, ItemIndexIsClampedAndRaisesClick) {
    TXPRadioGroup group;
    int clicks = 0;
    group.OnClick = [&] { ++clicks; };
    group.SetItems(Captions(3));
    group.SetItemIndex(7);
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_TRUE(group.Buttons(2)->Checked());
    EXPECT_EQ(clicks, 1) << "a programmatic change raises OnClick too";
    // Values below -1 end up as -1, no selection. The click count is 1 before this call and 2
    // after the mouse click further down, so clearing the selection adds no click of its own.
    group.SetItemIndex(-5);
    EXPECT_EQ(group.ItemIndex(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(group.Buttons(i)->Checked());

    group.show();
    QTest::mouseClick(group.Buttons(1), Qt::LeftButton);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks, 2);

    group.SetItemIndex(2);
    group.Items().Delete(2);
    EXPECT_EQ(group.ItemIndex(), 1) << "a shorter list pulls the index back";
    group.Items().Clear();
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(group.ButtonCount(), 0);
}

TEST(XPRadioGroup, StoredIndexIsCheckedAgainstTheStoredItems) {
    const struct { int Stored, Items, Want; } cases[] = {{1, 3, 1}, {5, 3, 2}, {0, 0, -1}, {-9, 2, -1}};
    for (const auto& c : cases) {
        TXPRadioGroup group;
        // The index arrives before the items here, when there is nothing to clamp it against. It
        // has to be kept as stored until EndRead; clamping at once would lose the valid 1 of the
        // first case.
        group.BeginRead();
        group.SetItemIndex(c.Stored);
        group.SetItems(Captions(c.Items));
        EXPECT_EQ(group.ButtonCount(), 0) << "nothing is built while reading";
        group.EndRead();
        EXPECT_EQ(group.ItemIndex(), c.Want) << c.Stored << " of " << c.Items;
        EXPECT_EQ(group.ButtonCount(), c.Items);
        if (c.Want >= 0) {
            EXPECT_TRUE(group.Buttons(c.Want)->Checked());
        }
    }
}

TEST(XPGroupBox, MnemonicFocusesTheFirstChildAndMarginsFollowTheFont) {
    QWidget form;
    auto* box = new TXPGroupBox(&form);
    box->SetCaption("&Options");
    auto* first = new TXPRadioButton(box);
    first->setFocusPolicy(Qt::StrongFocus);
    form.show();
    form.activateWindow();
    // Keyboard focus needs an active window, so the test stops here if the form does not become
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(first->hasFocus());
    const int edge = 2;
    EXPECT_EQ(box->contentsRect().top(), QFontMetrics(box->font()).height() + edge);
    EXPECT_EQ(box->contentsRect().left(), edge);
}

} // namespace
