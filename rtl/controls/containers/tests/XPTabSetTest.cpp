/*
 * Checks a strip of slanted, overlapping tabs in two layers. The first tests call free functions
 * on a TStrip value, which holds tab sizes, position, control size, first visible tab and
 * scroller, so their results can be worked out by hand. The fixture then drives the widget, whose
 * tab widths depend on the font, and counts OnChange calls. The last test paints four strips,
 * saves the picture and compares single pixels with the colours that were set.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QTest>

#include "platform/Exception.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/containers/XPTabs2.h"
#include "rtl/util/RT_Colors.h"
#include "testing/TestSupport.h"

namespace xptabset_tests {

using namespace xptabset;

// Three tabs of 62 x 16 (a 40-pixel text): slant 7, overlap 6.
TStrip ThreeTabs(TTabPosition Position, QSize Control) {
    // The scroller gets its place here but is not shown; a test that wants it in the layout sets
    // ScrollerVisible itself.
    TStrip strip;
    strip.Tabs.assign(3, MeasureTab(40, 14));
    strip.Position = Position;
    strip.Control = Control;
    strip.Scroller = ScrollerPlacement(Position, Control, strip.Tabs[0].height());
    return strip;
}

TEST(XPTabSet, TabsAreMeasuredFromTheirTextAndOverlapByAThirdOfTheirHeight) {
    // The height is the text's 14 plus 2. A height of 15 has the same slant of 7, so an empty text
    // still gives 14 + 8 = 22.
    EXPECT_EQ(MeasureTab(40, 14), QSize(62, 16)); // 40 + 2 x 7 + 8
    EXPECT_EQ(MeasureTab(0, 13), QSize(22, 15));
    // A third of 16 or 15 is 5, yet both overlap by 6; at 21 the third itself, 7, is used.
    EXPECT_EQ(TabOverlap(16), 6);
    EXPECT_EQ(TabOverlap(15), 6);
    EXPECT_EQ(TabOverlap(21), 7);
}

TEST(XPTabSet, TabRectanglesLieOnTheStripsSideAndOverlap) {
    const QSize control(300, 40);
    // Tabs follow each other at 62 - 6 = 56, so tab 1 starts at 1 + 56 = 57. At the top and right
    // they end one pixel before the far edge, 40 - 1 = 39 and 300 - 1 = 299; at the bottom and
    // left they start at 0. For the vertical positions the same lengths run down the strip.
    const struct {
        TTabPosition Position;
        TRect Tab0, Tab1;
    } cases[] = {
        {tpTabTop, Rect(1, 23, 63, 39), Rect(57, 23, 119, 39)},
        {tpTabBottom, Rect(1, 0, 63, 16), Rect(57, 0, 119, 16)},
        {tpTabLeft, Rect(0, 1, 16, 63), Rect(0, 57, 16, 119)},
        {tpTabRight, Rect(283, 1, 299, 63), Rect(283, 57, 299, 119)},
    };
    for (const auto& c : cases) {
        TStrip strip = ThreeTabs(c.Position, control);
        EXPECT_EQ(TabRect(strip, 0), c.Tab0) << c.Position;
        EXPECT_EQ(TabRect(strip, 1), c.Tab1) << c.Position;
        strip.First = 1;
        EXPECT_EQ(TabRect(strip, 0), TRect{}) << "before the first visible tab";
        EXPECT_EQ(TabRect(strip, 1), c.Tab0) << "the first visible tab starts the strip";
        EXPECT_EQ(TabRect(strip, 3), TRect{});
    }
    // With the scroller shown the strip starts right of it.
    TStrip scrolled = ThreeTabs(tpTabBottom, control);
    scrolled.ScrollerVisible = true;
    EXPECT_EQ(scrolled.Scroller, Rect(0, 1, 32, 17));
    EXPECT_EQ(TabRect(scrolled, 0).Left, 33);
}

TEST(XPTabSet, TheScrollerShowsExactlyWhenTheLastTabRunsPastTheEnd) {
    // From tab 0 the last tab ends at 1 + 56 + 56 + 62 = 175.
    EXPECT_TRUE(NeedsScroller(ThreeTabs(tpTabTop, QSize(174, 21))));
    // A tab that ends exactly on the edge still fits, so one pixel decides between the two
    // results.
    EXPECT_FALSE(NeedsScroller(ThreeTabs(tpTabTop, QSize(175, 21))));
    // Along the strip for the vertical positions too.
    EXPECT_TRUE(NeedsScroller(ThreeTabs(tpTabLeft, QSize(21, 174))));
    EXPECT_FALSE(NeedsScroller(ThreeTabs(tpTabRight, QSize(21, 175))));

    TStrip strip = ThreeTabs(tpTabTop, QSize(150, 21));
    strip.ScrollerVisible = true;
    // Scrolling to the last tab goes back while the last tab still fits: from tab 1 it
    // ends at 33 + 56 + 62 = 151 > 150, so tab 2 stays first.
    EXPECT_EQ(ScrollTarget(strip, 2, -1, false), 2);
    EXPECT_EQ(ScrollTarget(strip, 9, -1, false), 2) << "clamped";
    EXPECT_EQ(ScrollTarget(strip, 0, -1, false), 0);
    strip.Control = QSize(160, 21);
    // From tab 1 the last tab ends at 151, within 160. From tab 0 it would end at 33 + 56 + 56 +
    // 62 = 207, so the search stops at 1.
    EXPECT_EQ(ScrollTarget(strip, 2, -1, false), 1) << "from tab 1 the last one fits";
    // Keeping the selected tab visible brings it back into view.
    strip.First = 2;
    EXPECT_EQ(ScrollTarget(strip, 2, 0, true), 0);
    strip.First = 1;
    EXPECT_TRUE(StartButtonEnabled(strip));
    // The end button follows the same sum: with tab 1 first the last tab already fits in 160 and
    // there is nothing left to scroll to, with tab 0 first it does not.
    EXPECT_FALSE(EndButtonEnabled(strip));
    strip.First = 0;
    EXPECT_FALSE(StartButtonEnabled(strip));
    EXPECT_TRUE(EndButtonEnabled(strip));
}

TEST(XPTabSet, HitTestSkipsCutTabsAndAppliesTheScrollerRuleBesideTheScroller) {
    TStrip strip = ThreeTabs(tpTabBottom, QSize(150, 21));
    strip.DrawPartly = false;
    // Tab 2 spans 113..175 and is cut by the edge at 150.
    EXPECT_TRUE(TabHidden(strip, 2));
    // Tab 1 ends at 119, so at 140 there is no other tab to take the hit. The point at 100 lies in
    // tab 1, which is shown whole.
    EXPECT_EQ(HitTest(strip, QPoint(140, 5), false), -1) << "a cut tab is not hit";
    EXPECT_EQ(HitTest(strip, QPoint(100, 5), false), 1);
    strip.DrawPartly = true;
    EXPECT_EQ(HitTest(strip, QPoint(140, 5), false), 2);
    strip.DrawPartly = false;
    strip.Control = QSize(40, 21);
    // Tab 0 spans 1..63 and is cut at 40 as well, but being the first visible one it is drawn and
    // can be hit.
    EXPECT_FALSE(TabHidden(strip, 0)) << "the first visible tab is always drawn";
    EXPECT_EQ(HitTest(strip, QPoint(30, 5), false), 0);

    // Top and bottom: every tab begins right of the scroller, the rule never applies.
    TStrip top = ThreeTabs(tpTabTop, QSize(150, 21));
    top.ScrollerVisible = true;
    top.First = 1;
    EXPECT_EQ(HitTest(top, QPoint(40, 12), true), 1);
    // Left: a press on a tab beside the scroller gives the tab before the first visible one.
    TStrip left = ThreeTabs(tpTabLeft, QSize(21, 150));
    left.ScrollerVisible = true;
    left.First = 1;
    const QPoint beside(3, 20); // on tab 1 (17..79) and beside the scroller (1..33)
    EXPECT_EQ(HitTest(left, beside, false), 1);
    EXPECT_EQ(HitTest(left, beside, true), 0);
    left.First = 0;
    EXPECT_EQ(HitTest(left, beside, true), -1) << "none before tab 0";
    // With tab 0 first, tab 0 spans 17..79 and tab 1 spans 73..135. The scroller ends at 33, so at
    // 100 the rule does not apply.
    EXPECT_EQ(HitTest(left, QPoint(3, 100), true), 1) << "below the scroller the tab itself";
}

class XPTabSetControl : public ::testing::Test {
protected:
    void SetUp() override {
        // The tabs are set before the handler, so filling the strip cannot add to the count.
        tabs.SetTabs({"Program", "Data", "Registers"});
        tabs.OnChange = [this] { ++changes; };
        // Shown: a hidden widget hears of its resizes only when it is shown.
        tabs.show();
    }
    TXPTabSet tabs;
    int changes = 0;
};

TEST_F(XPTabSetControl, TabIndexIsClampedAndEveryChangeIsAnnouncedOnce) {
    EXPECT_EQ(tabs.TabIndex(), -1);
    EXPECT_EQ(tabs.TabPosition(), tpTabBottom);
    tabs.resize(185, 60);
    // The height of 60 asked for is overridden, while the width is kept.
    EXPECT_EQ(tabs.size(), QSize(185, tabs.Tabs().TabSize(0).height() + 2)) << "the height follows tab 0";
    tabs.SetTabIndex(10);
    EXPECT_EQ(tabs.TabIndex(), 2);
    EXPECT_EQ(changes, 1);
    tabs.SetTabIndex(2);
    EXPECT_EQ(changes, 1) << "the same tab again is no change";
    tabs.SetTabIndex(-5);
    EXPECT_EQ(tabs.TabIndex(), -1);
    EXPECT_EQ(changes, 2);
    // Deleting the selected last tab selects the new last one.
    tabs.SetTabIndex(2);
    changes = 0;
    tabs.Tabs().Delete(2);
    EXPECT_EQ(tabs.TabIndex(), 1);
    EXPECT_EQ(changes, 1);
    tabs.Tabs().Clear();
    EXPECT_EQ(tabs.TabIndex(), -1);
}

TEST_F(XPTabSetControl, AnEmptyTextIsOneBlankWideAndTheWidestStyleIsMeasured) {
    tabs.Tabs().Add(QString());
    // Tab sizes come from the bold, underlined font whichever tab is selected, so the expected
    // sizes must be measured with that font and not with the widget's own.
    QFont widest = tabs.font();
    widest.setBold(true);
    widest.setUnderline(true);
    const QFontMetrics metrics(widest);
    EXPECT_EQ(tabs.Tabs().TabSize(3), MeasureTab(metrics.horizontalAdvance(u' '), metrics.height()));
    EXPECT_EQ(tabs.Tabs().TabSize(0),
              MeasureTab(metrics.horizontalAdvance(QStringLiteral("Program")), metrics.height()));
    // Four tabs exist after the Add, so 3 is the last valid index.
    EXPECT_THROW(tabs.Tabs().Strings(4), Exception);
}

TEST_F(XPTabSetControl, OverflowShowsTheScrollerAndWideningHidesItAndScrollsBack) {
    tabs.resize(80, tabs.height());
    EXPECT_TRUE(tabs.Scroller()->isVisibleTo(&tabs));
    tabs.SetTabIndex(2);
    EXPECT_GT(tabs.FirstVisibleTab(), 0) << "the selected tab is scrolled into view";
    const QRect selected = tabs.TabRect(2);
    EXPECT_TRUE(selected.isValid());
    // Just the left edge is compared, because a strip of 80 pixels that also holds the scroller
    // can be too narrow for a whole tab.
    EXPECT_LE(selected.left(), tabs.width());
    tabs.resize(600, tabs.height());
    EXPECT_FALSE(tabs.Scroller()->isVisibleTo(&tabs));
    // The strip goes back to tab 0 although tab 2 is still selected, since all tabs fit now.
    EXPECT_EQ(tabs.FirstVisibleTab(), 0);
}

TEST_F(XPTabSetControl, TheArrowsScrollOrWithTheOptionSwitchTabs) {
    tabs.resize(80, tabs.height());
    tabs.ScrollerEndClick();
    EXPECT_EQ(tabs.FirstVisibleTab(), 1);
    EXPECT_EQ(changes, 0) << "scrolling leaves the selection";
    tabs.ScrollerStartClick();
    EXPECT_EQ(tabs.FirstVisibleTab(), 0);
    TXPTabSetOptions options = tabs.Options();
    // Options returns a value to change and hand back through SetOptions. From then on the arrows
    // move the selection instead of the first visible tab, and stop at tab 0 rather than going on
    // to -1.
    options.Include(tsoSwitchTabsByArrows);
    tabs.SetOptions(options);
    tabs.SetTabIndex(0);
    changes = 0;
    tabs.ScrollerStartClick();
    EXPECT_EQ(tabs.TabIndex(), 0);
    EXPECT_EQ(changes, 0) << "the start arrow on tab 0 does nothing";
    tabs.ScrollerEndClick();
    EXPECT_EQ(tabs.TabIndex(), 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(XPTabSetControl, APressSelectsTheTabUnderTheMouse) {
    tabs.resize(400, tabs.height());
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.TabRect(1).center());
    EXPECT_EQ(tabs.TabIndex(), 1);
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(390, 5));
    EXPECT_EQ(tabs.TabIndex(), 1) << "a press beside the tabs changes nothing";
}

// Counts pixels with a grey value under 100. The three fill colours of the picture test are all
// far lighter, so what is counted there is text or outline. The loops include the right and bottom
// edge, as QRect does.
int DarkPixels(const QImage& Image, const QRect& Area) {
    int dark = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (qGray(Image.pixel(x, y)) < 100) ++dark;
    return dark;
}

TEST(XPTabSet, SavesThePictureOfTheStrip) {
    QWidget form;
    form.resize(420, 200);
    // Three clearly different colours, so that one pixel tells whether it belongs to the strip, an
    // unselected tab or the selected tab.
    const TColor background = RGB(200, 200, 200), inactive = RGB(230, 230, 210), selected = clWhite;
    std::vector<TXPTabSet*> sets;
    const struct {
        TTabPosition Position;
        QRect Bounds;
    } layouts[] = {
        {tpTabTop, QRect(8, 8, 400, 21)},
        {tpTabBottom, QRect(8, 40, 150, 21)}, // overflows: scroller, partly drawn last tab
        {tpTabLeft, QRect(8, 72, 21, 120)},
        {tpTabRight, QRect(380, 72, 21, 120)},
    };
    for (const auto& layout : layouts) {
        auto* set = new TXPTabSet(&form);
        set->SetTabs({"&Program", "Data", "Registers", "Stack"});
        set->SetTabPosition(layout.Position);
        set->setGeometry(layout.Bounds);
        set->Colors().SetColor(background);
        set->Colors().SetInactiveColor(inactive);
        set->Colors().SetTabColor(selected);
        set->SetTabIndex(1);
        sets.push_back(set);
    }
    form.show();
    const QImage shot = form.grab().toImage();
    const QString dir = testing_support::ScreenshotsDir();
    // QImage::save does not create folders, so the directory has to exist first.
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/tab-set.png")));

    // Takes a point in the strip's own coordinates, maps it to the form that was grabbed and
    // converts the pixel to a TColor for comparing.
    const auto at = [&](TXPTabSet* Set, QPoint Point) {
        return QColorToColor(QColor(shot.pixel(Set->mapTo(&form, Point))));
    };
    TXPTabSet* top = sets[0];
    // The selected tab in the tab colour, its neighbours in the inactive one, text on each.
    // A point inside a tab's slanted corner, clear of its centred text.
    const auto corner = [](const QRect& Tab) {
        return QPoint(Tab.left() + TabSlant(Tab.height()) + 2, Tab.top() + 3);
    };
    const QRect chosen = top->TabRect(1);
    EXPECT_EQ(at(top, corner(chosen)), selected);
    EXPECT_EQ(at(top, corner(top->TabRect(3))), inactive);
    EXPECT_EQ(at(top, QPoint(395, 3)), background);
    // The tab rectangles are moved into form coordinates, and the margin of 8 and 2 pixels leaves
    // out most of the slanted outline, so that the dark pixels come from the text.
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(DarkPixels(shot, top->TabRect(i).translated(top->pos()).adjusted(8, 2, -8, -2)), 5)
            << "the text of tab " << i;
    // The overflowing strip shows its scroller and the part of the tab that is cut.
    TXPTabSet* bottom = sets[1];
    EXPECT_TRUE(bottom->Scroller()->isVisible());
    const QRect cut = bottom->TabRect(bottom->Tabs().Count() - 1);
    EXPECT_GT(cut.right(), bottom->width()) << "the last tab runs past the edge";
    // Walks down the column two pixels from the right edge. More than 3 pixels in the inactive
    // colour there mean that the cut tab was filled as far as the edge and not left out.
    int filled = 0;
    for (int y = 1; y < cut.bottom(); ++y)
        if (at(bottom, QPoint(bottom->width() - 2, y)) == inactive) ++filled;
    EXPECT_GT(filled, 3) << "and is drawn up to the edge";
    // The vertical strips: the selected tab down the side.
    TXPTabSet* left = sets[2];
    const QRect leftChosen = left->TabRect(1);
    // Three pixels in from the tab's right edge, halfway down its length, lies plain tab colour.
    EXPECT_EQ(at(left, QPoint(leftChosen.right() - 3, leftChosen.center().y())), selected);
}

} // namespace xptabset_tests
