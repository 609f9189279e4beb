/*
 * Checks which points of a panel count as its caption, with a tab, as plain text and turned to the
 * right side, using offsets from the caption's measured width.
 */
#include <gtest/gtest.h>

#include "rtl/controls/XPButton.h"

namespace {

TEST(XPPanel, CaptionTabHitTest) {
    TXPPanel panel;
    panel.resize(200, 17);
    panel.SetCaption("Caption");
    const int w = QFontMetrics(panel.font()).horizontalAdvance("Caption");
    EXPECT_EQ(panel.CaptionShape().boundingRect().left(), 2);
    EXPECT_EQ(panel.CaptionShape().boundingRect().right(), w + 24);
    // The tab spans x 2 to w + 24, so w / 2 + 13 is its middle.
    EXPECT_TRUE(panel.IsPointOnCaptionText(w / 2 + 13, 10));
    EXPECT_FALSE(panel.IsPointOnCaptionText(w + 40, 10));
    EXPECT_FALSE(panel.IsPointOnCaptionText(3, 3)) << "the slanted end of the tab";

    panel.SetShowTab(false);
    EXPECT_TRUE(panel.IsPointOnCaptionText(w, 5));
    EXPECT_FALSE(panel.IsPointOnCaptionText(w + 10, 5));

    // On the side the caption runs downwards, so the same offsets now apply to y.
    panel.resize(17, 200);
    panel.SetCaptionPos(cpRight);
    panel.SetShowTab(true);
    EXPECT_TRUE(panel.IsPointOnCaptionText(8, w / 2 + 13));
    EXPECT_FALSE(panel.IsPointOnCaptionText(8, w + 40));
}

} // namespace
