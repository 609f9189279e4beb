/*
 * Checks how a check-box set saves work in update batches and how it handles indices and item
 * copies. Its two counters tell measuring the captions from arranging the boxes, so a test can see
 * that work waits for the outermost EndUpdate and which part was then done.
 */
#include <gtest/gtest.h>

#include "rtl/controls/XPCheckSet.h"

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
    set.Items(1)->SetVisible(false);
    set.EndUpdate();
    EXPECT_EQ(set.MeasureCount(), 1);
    EXPECT_EQ(set.ArrangeCount(), 2) << "only the layout was asked for";
    // The hidden box leaves no gap: the third follows the first at the usual distance of 2.
    EXPECT_EQ(set.Items(2)->CheckBox()->y(),
              set.Items(0)->CheckBox()->y() + set.Items(0)->CheckBox()->height() + 2);
}

TEST(XPCheckBoxesControl, IndexedAccessAndItemAssignment) {
    TXPCheckBoxesControl set;
    set.Add("One");
    set.Add("Two");
    EXPECT_FALSE(set.CBEnabled(-1));
    // With two items, -1 and 5 are out of range; both calls must pass without touching an item.
    set.SetCBEnabled(-1, true);
    set.SetCBEnabled(5, false);
    EXPECT_TRUE(set.CBEnabled(1));
    set.SetCBEnabled(1, false);
    EXPECT_FALSE(set.CBEnabled(1));
    EXPECT_FALSE(set.Checked(9));

    int clicks = 0;
    set.Items(0)->SetChecked(true);
    set.Items(0)->OnClick = [&] { ++clicks; };
    // Item 1 was disabled and unchecked, so the checks below can pass only if the assignment
    // copied both states.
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
