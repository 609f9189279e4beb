/*
 * Checks the arrangement of collapsible panels in columns and the panels' own header, colours and
 * container. The layout class is tried first with bare sizes, which fixes the numbers that the
 * holder tests then expect from real widgets. The holder rearranges itself whenever a panel is
 * resized, collapsed or closed in these tests, so they change a panel and read the geometry
 * straight away.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/controls/containers/XPStriped.h"

namespace {

TEST(XPStripedLayout, ColumnsFollowTheWidthAndPanelsTakeTheHighestColumn) {
    TXPStripedPanelsLayout layout;
    const std::vector<TStripedPanelSlot> three = {{100, true}, {50, true}, {80, true}};
    // Two columns would be (400 - 3 x 8) / 2 = 188 wide, less than the 200 passed as second
    // argument, so there is one column of 400 - 2 x 8 = 384. At 500 the same sum gives 238, and
    // the second column starts at 8 + 238 + 8 = 254.
    TStripedArrangement narrow = layout.Arrange(400, 200, 3, three);
    EXPECT_EQ(narrow.Columns, 1);
    EXPECT_EQ(narrow.ColumnWidth, 384);
    EXPECT_EQ(narrow.Bounds[2], QRect(8, 8 + 100 + 8 + 50 + 8, 384, 80));

    TStripedArrangement wide = layout.Arrange(500, 200, 3, three);
    EXPECT_EQ(wide.Columns, 2);
    EXPECT_EQ(wide.ColumnWidth, 238);
    EXPECT_EQ(wide.Bounds[0], QRect(8, 8, 238, 100));
    EXPECT_EQ(wide.Bounds[1], QRect(254, 8, 238, 50));
    EXPECT_EQ(wide.Bounds[2], QRect(254, 66, 238, 80)) << "the right column ends at 66, higher than 116";
    EXPECT_EQ(wide.TabOrder, std::vector<int>({0, 1, 2}));

    // Equal bottoms go to the leftmost column; hidden panels take no place; tab order runs
    // column by column.
    const std::vector<TStripedPanelSlot> four = {{50, true}, {50, true}, {10, false}, {30, true}, {20, true}};
    // Panels 0 and 1 both end at 58, so panel 3 goes left at 66 and panel 4 then finds the right
    // column higher. TabOrder is indexed by panel: the left column's 0 and 3 get places 0 and 1,
    // the right column's 1 and 4 get 2 and 3, and the hidden panel gets -1.
    TStripedArrangement mixed = layout.Arrange(500, 200, 5, four);
    EXPECT_EQ(mixed.Bounds[3].left(), 8);
    EXPECT_TRUE(mixed.Bounds[2].isNull());
    EXPECT_EQ(mixed.Bounds[4], QRect(254, 66, 238, 20));
    EXPECT_EQ(mixed.TabOrder, std::vector<int>({0, 2, -1, 1, 3}));

    EXPECT_EQ(layout.Arrange(2000, 200, 2, three).Columns, 2) << "never more columns than panels";
    EXPECT_EQ(layout.Arrange(100, 200, 3, three).Columns, 1);
}

class XPStripedHolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        holder.resize(500, 400);
        holder.show();
        // The heights and the width of 500 repeat the two-column case of the layout test.
        for (int h : {100, 50, 80}) {
            TXPContainedStripedPanel* panel = holder.AddPanel();
            panel->resize(panel->width(), h);
            panels.push_back(panel);
        }
    }
    TXPStripedPanelsHolder holder;
    std::vector<TXPContainedStripedPanel*> panels;
};

TEST_F(XPStripedHolderTest, CollapseExpandAndCloseRearrange) {
    EXPECT_EQ(holder.PanelCount(), 3);
    EXPECT_EQ(panels[2]->geometry(), QRect(254, 66, 238, 80));

    TXPContainedStripedPanel* first = panels[0];
    first->resize(first->width(), 150);
    // Read after the resize above, so that the arrangement caused by it is not counted.
    const int before = holder.ArrangeCount();
    first->SetExpanded(false);
    EXPECT_EQ(first->height(), first->HeaderHeight());
    EXPECT_FALSE(first->Container()->isEnabled());
    EXPECT_EQ(holder.ArrangeCount(), before + 1) << "one arrangement per switch";
    // The left column now ends above the right one, whose next free place is 66. This holds as
    // long as the header is no more than 50 pixels high.
    EXPECT_EQ(panels[2]->geometry().topLeft(), QPoint(8, 8 + first->HeaderHeight() + 8))
        << "the third panel moves under the collapsed first";
    QTest::mouseClick(first->ExpandButton(), Qt::LeftButton);
    EXPECT_TRUE(first->GetExpanded());
    EXPECT_EQ(first->height(), 150);
    EXPECT_EQ(holder.ArrangeCount(), before + 2);

    int closed = 0;
    panels[1]->OnCloseClick = [&](TXPCustomStripedPanel*) { ++closed; };
    QTest::mouseClick(panels[1]->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(panels[1]->isHidden());
    // The first panel is 150 high again and the right column is empty, so the third panel starts
    // at its top margin.
    EXPECT_EQ(panels[2]->geometry().topLeft(), QPoint(254, 8)) << "the gap closes";
}

TEST_F(XPStripedHolderTest, HeaderlessPanelsAndAutoSize) {
    TXPContainedStripedPanel* panel = panels[1];
    panel->SetShowHeader(false);
    EXPECT_EQ(panel->HeaderHeight(), 0);
    EXPECT_TRUE(panel->ExpandButton()->isHidden());
    EXPECT_TRUE(panel->CloseButton()->isHidden());
    panel->SetExpanded(false);
    EXPECT_EQ(panel->height(), 0);

    holder.SetAutoSize(true);
    // The empty second panel leaves the right column at 16, so the third goes there.
    EXPECT_EQ(panels[2]->geometry().topLeft(), QPoint(254, 16));
    // The third panel ends at 16 + 80 = 96, above the first one's bottom at 108, so the first
    // decides the height of 116.
    EXPECT_EQ(holder.height(), 8 + 100 + 8) << "the lowest panel's bottom plus the margin";
}

TEST(XPStriped, OnlyContainedPanelsGoIntoAHolder) {
    TXPStripedPanelsHolder holder;
    QWidget plain;
    QLabel label;
    try {
        holder.InsertControl(&label);
        FAIL() << "a label went into the holder";
    } catch (const EStripedPanelError& e) {
        EXPECT_EQ(e.Message(), "QLabel can't be inserted into TXPStripedPanelsHolder.");
    }
    TXPContainedStripedPanel panel;
    EXPECT_THROW(panel.SetContainer(&plain), EStripedPanelError);
    EXPECT_EQ(holder.PanelCount(), 0);
}

TEST(XPStriped, CaptionColourComesFromTheEndColoursHue) {
    TXPStripedPanel panel;
    panel.SetDrawStriped(false);
    panel.SetEndColor(0x00C08040); // a blue
    uint8_t h = 0, s = 0, l = 0;
    ColorToHSL(0x00C08040, h, s, l);
    // The caption takes just the hue of the end colour; saturation 123 and lightness 106 are
    // fixed. With the automatic colour off it falls back to the palette's text colour.
    EXPECT_EQ(panel.CaptionColor(), HSLToColor(h, 123, 106));
    panel.SetAutoCaptionColor(false);
    EXPECT_EQ(panel.CaptionColor(), QColorToColor(panel.palette().color(QPalette::WindowText)));

    // The header's buttons: close at the right edge, expand 4 pixels before it.
    panel.show();
    const int header = panel.HeaderHeight();
    // The gap at the right equals the one above a 16-pixel button centred in the header.
    // QRect::right is inclusive, hence the - 1 here and the + 1 on the next line.
    EXPECT_EQ(panel.CloseButton()->geometry().right(), panel.width() - 1 - (header - 16) / 2);
    EXPECT_EQ(panel.ExpandButton()->geometry().right() + 1 + 4, panel.CloseButton()->x());
    EXPECT_EQ(panel.Container()->geometry(), QRect(0, header, panel.width(), panel.height() - header));
}

TEST(XPStriped, ContainerPropertiesCopyAllButTheBorderWidth) {
    TXPStripedPanel source, target;
    EXPECT_EQ(source.Container()->Kind(), epkSimple);
    EXPECT_EQ(source.Container()->BorderWidth(), 4);
    TXPExtPanel panel;
    panel.SetKind(epkGradient);
    panel.GradientStyle = gsLeftToRight;
    panel.ShowTop = false;
    panel.SetBorderWidth(9);
    target.SetContainerProperties(TContainerProperties::From(panel));
    EXPECT_EQ(target.Container()->Kind(), epkGradient);
    EXPECT_EQ(target.Container()->GradientStyle, gsLeftToRight);
    EXPECT_FALSE(target.Container()->ShowTop);
    EXPECT_EQ(target.Container()->BorderWidth(), 4) << "the border width stays the container's";
    // Sends the values on from one panel to another, which shows that they can be read back as
    // well as set.
    source.SetContainerProperties(target.ContainerProperties());
    EXPECT_EQ(source.Container()->Kind(), epkGradient);
}

} // namespace
