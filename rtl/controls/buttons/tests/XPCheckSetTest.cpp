/*
 * Checks the check box set in three ways: by counting its measure and layout passes, by calling
 * the column and size functions with plain numbers, and by reading the positions of real boxes.
 * Changes made between BeginUpdate and EndUpdate are collected, and the work is done once, when
 * the outermost batch closes. Expected positions come from the font and the boxes' own widths
 * rather than from fixed pixels.
 */
#include <gtest/gtest.h>

#include "rtl/controls/buttons/XPCheckSet.h"

#include <QFontMetrics>

namespace {

TEST(XPCheckBoxesControl, BatchesMeasureAndLayOutOnce) {
    TXPCheckBoxesControl set;
    set.BeginUpdate();
    set.BeginUpdate();
    for (const char* caption : {"Read", "Write", "Verify"})
        set.Add(caption);
    set.EndUpdate();
    EXPECT_EQ(set.MeasureCount(), 0) << "nested updates need as many ends";
    set.EndUpdate();
    EXPECT_EQ(set.MeasureCount(), 1);
    EXPECT_EQ(set.ArrangeCount(), 1);

    set.BeginUpdate();
    set.EndUpdate();
    EXPECT_EQ(set.MeasureCount(), 1) << "an empty batch does nothing";
    EXPECT_EQ(set.ArrangeCount(), 1);

    set.BeginUpdate();
    // Hiding a box leaves the text widths as they were, so the arrange count rises while the
    // measure count stays at 1.
    set.Items(1)->SetVisible(false);
    set.EndUpdate();
    EXPECT_EQ(set.MeasureCount(), 1);
    EXPECT_EQ(set.ArrangeCount(), 2) << "only the layout was asked for";
}

TEST(XPCheckBoxesControl, FitsAsManyColumnsAsTheWidthTakes) {
    // Items are dealt out row by row. A column is as wide as its widest item, or as the widest of
    // all when Equal is set. At width 230, three columns would need 100 + 120 + 80 = 300, while
    // two need max(100, 80) + max(120, 60) = 220.
    const struct {
        std::vector<int> Boxes;
        int Width;
        bool Equal;
        int Columns;
        std::vector<int> Widths;
    } cases[] = {
        {{100, 120, 80}, 300, true, 2, {120, 120}},      // three would need 360
        {{100, 120, 80}, 300, false, 3, {100, 120, 80}}, // exactly 300
        {{100, 120, 80}, 299, false, 2, {100, 120}},     // column 0 holds items 0 and 2
        {{100, 120, 80}, 50, true, 1, {120}},            // narrower than the widest: one column
        {{100, 120, 80, 60}, 230, false, 2, {100, 120}}, // rows 100+120 and 80+60
        {{}, 300, true, 0, {}},
    };
    for (const auto& c : cases) {
        const TCheckBoxColumns fit = FitCheckBoxColumns(c.Boxes, c.Width, c.Equal);
        EXPECT_EQ(fit.Columns, c.Columns) << c.Width << " equal " << c.Equal;
        EXPECT_EQ(fit.Widths, c.Widths) << c.Width << " equal " << c.Equal;
    }
    const struct {
        int TextHeight;
        int Height;
    } heights[] = {{13, 17}, {14, 17}, {15, 17}, {16, 18}, {20, 22}};
    // The width is 40 + 8 + 15 = 63. The height is the text height plus 2 but at least 17, so 15
    // still gives 17 and 16 gives 18.
    for (const auto& h : heights)
        EXPECT_EQ(CheckBoxSizeFor(40, h.TextHeight, 8), QSize(63, h.Height)) << h.TextHeight;
}

TEST(XPCheckBoxesControl, PlacesBoxesRowByRowAndClosesGaps) {
    TXPCheckBoxesControl set;
    set.BeginUpdate();
    for (const char* caption : {"Erase", "Program the device", "Verify", "Lock"})
        set.Add(caption);
    set.EndUpdate();
    set.show();
    const int w0 = set.Items(0)->CheckBox()->width();
    const int widest = set.Items(1)->CheckBox()->width();
    // Were the two widths equal, the alignment check below would expect x = 0 and pass without the
    // box having moved.
    ASSERT_GT(widest, w0);
    EXPECT_EQ(w0, QFontMetrics(set.font()).horizontalAdvance("Erase") + 8 + 15);

    set.resize(2 * widest, 100); // two equal columns
    EXPECT_EQ(set.Columns(), 2);
    const int row = set.RowHeight();
    const QPoint expected[] = {{0, 0}, {widest, 0}, {0, row}, {widest, row}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(set.Items(i)->CheckBox()->pos(), expected[i]) << i;

    set.SetAlignment(taLeftJustify); // boxes at the right of their columns
    EXPECT_EQ(set.Items(0)->CheckBox()->x(), widest - w0);
    set.SetAlignment(taRightJustify);

    set.Items(0)->SetVisible(false); // the others close the gap
    EXPECT_EQ(set.Items(1)->CheckBox()->pos(), QPoint(0, 0));
    EXPECT_EQ(set.Items(2)->CheckBox()->pos(), QPoint(widest, 0));
    EXPECT_EQ(set.Items(3)->CheckBox()->pos(), QPoint(0, row));

    set.SetVerticalGap(5);
    EXPECT_EQ(set.RowHeight(), row + 5);
    set.SetAutoSize(true);
    // Items 1 and 3 share the first column and item 2 stands in the second. The width ends at item
    // 2's right edge, not at 2 * widest, and no gap is counted below the last row.
    EXPECT_EQ(set.size(), QSize(widest + set.Items(2)->CheckBox()->width(), 2 * (row + 5) - 5))
        << "the set shrinks around its boxes";
}

TEST(XPCheckBoxesControl, IndexedAccessAndItemAssignment) {
    TXPCheckBoxesControl set;
    set.Add("One");
    set.Add("Two");
    // Indexes outside the set read as false, and writes to them are dropped.
    EXPECT_FALSE(set.CBEnabled(-1));
    set.SetCBEnabled(-1, true);
    set.SetCBEnabled(5, false);
    EXPECT_TRUE(set.CBEnabled(1));
    set.SetCBEnabled(1, false);
    EXPECT_FALSE(set.CBEnabled(1));
    EXPECT_FALSE(set.Checked(9));

    int clicks = 0;
    set.Items(0)->SetChecked(true);
    set.Items(0)->OnClick = [&] { ++clicks; };
    // Copies the contents of item 0 onto item 1, enabled state included, which undoes the
    // SetCBEnabled(1, false) above.
    set.SetItems(1, *set.Items(0));
    EXPECT_EQ(set.Items(1)->Caption(), "One");
    EXPECT_TRUE(set.Checked(1));
    EXPECT_TRUE(set.CBEnabled(1));
    set.Items(1)->OnClick();
    EXPECT_EQ(clicks, 1) << "the click handler is copied too";
    set.SetItems(0, *set.Items(0)); // itself: nothing
    EXPECT_EQ(set.Items(0)->Caption(), "One");
}

} // namespace
