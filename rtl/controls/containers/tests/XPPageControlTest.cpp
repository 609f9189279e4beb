/*
 * Tests a page control, whose sheets each have a tab, and a tab control, whose tabs come from a
 * string list. Most tests select a page by code, mouse or key and then compare the active sheet,
 * the tab ordinal and a count of change events. The page index counts all sheets while the tab
 * index counts the shown tabs, and several checks rest on that difference. Both controls expose
 * their strip through Bar(), which the tests use to find tabs, click them and measure them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/containers/XPPageControl.h"

namespace {

// Starts each test with four sheets, kept in the order they were added. That vector keeps the
// original positions even when sheets are hidden, moved or deleted, so a deleted entry must not be
// used again.
class XPPageControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        pages.resize(300, 200);
        for (const char* caption : {"General", "Cable", "Board", "Advanced"})
            sheets.push_back(pages.AddPage(caption));
        // Attached after the pages are added, so the selection of the first page is not counted
        // and the tests start from 0.
        pages.OnChange = [this] { ++changes; };
        pages.show();
    }
    QPoint TabCentre(int i) { return pages.Bar()->tabRect(i).center(); }

    TWinXPPageControl pages;
    std::vector<TWinXPTabSheet*> sheets;
    int changes = 0;
};

TEST_F(XPPageControlTest, FirstShownTabIsSelectedAndOnlyTheActiveSheetShows) {
    EXPECT_EQ(pages.ActivePage(), sheets[0]);
    EXPECT_EQ(pages.TabIndex(), 0);
    pages.SetActivePageIndex(2);
    EXPECT_EQ(pages.ActivePage(), sheets[2]);
    EXPECT_EQ(changes, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sheets[size_t(i)]->isVisible(), i == 2) << i;
    EXPECT_EQ(sheets[2]->geometry(), pages.PageRect());
}

TEST_F(XPPageControlTest, HiddenTabsAreLeftOutOfTheOrdinals) {
    sheets[1]->SetTabVisible(false);
    // A hidden tab has no ordinal, and those behind it move down: with sheet 1 hidden, sheet 2 has
    // page index 2 but tab index 1.
    EXPECT_EQ(sheets[1]->TabIndex(), -1);
    EXPECT_EQ(sheets[2]->TabIndex(), 1);
    pages.SetTabIndex(1);
    EXPECT_EQ(pages.ActivePage(), sheets[2]) << "the second shown tab is the third sheet";
    EXPECT_EQ(pages.TabIndex(), 1);
    pages.SetActivePage(sheets[3]);
    pages.SelectNextPage(true);
    EXPECT_EQ(pages.ActivePage(), sheets[0]) << "wraps round";
    pages.SelectNextPage(false);
    pages.SelectNextPage(false);
    EXPECT_EQ(pages.ActivePage(), sheets[2]) << "skips the hidden tab";
}

TEST_F(XPPageControlTest, OnChangingVetoesClicksKeysAndCode) {
    // Captured by reference, so the same handler first refuses and later allows.
    bool allow = false;
    int asked = 0;
    pages.OnChanging = [&](bool& AllowChange) {
        ++asked;
        AllowChange = allow;
    };
    QTest::mouseClick(pages.Bar(), Qt::LeftButton, {}, TabCentre(2));
    pages.SetActivePageIndex(3);
    // The key goes to the page control itself, not to its bar, so the control has to handle the
    // arrow keys.
    pages.setFocus();
    QTest::keyClick(&pages, Qt::Key_Right);
    EXPECT_EQ(pages.ActivePage(), sheets[0]);
    // Three routes were tried: a click, a call and a key. The check is a lower bound because one
    // route may ask more than once.
    EXPECT_GE(asked, 3);
    EXPECT_EQ(changes, 0);
    allow = true;
    QTest::mouseClick(pages.Bar(), Qt::LeftButton, {}, TabCentre(2));
    EXPECT_EQ(pages.ActivePage(), sheets[2]);
    QTest::keyClick(&pages, Qt::Key_Right);
    EXPECT_EQ(pages.ActivePage(), sheets[3]);
    QTest::keyClick(&pages, Qt::Key_Right);
    EXPECT_EQ(pages.ActivePage(), sheets[3]) << "Right stops at the last tab";
    QTest::keyClick(&pages, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages.ActivePage(), sheets[0]) << "Ctrl+Tab wraps";
}

TEST_F(XPPageControlTest, RemovingTheActiveSheetActivatesTheNext) {
    pages.SetActivePage(sheets[1]);
    // Deleting a sheet takes it out of its control without a separate call. The sheet that
    // followed it becomes active, here sheet 2.
    delete sheets[1];
    EXPECT_EQ(pages.PageCount(), 3);
    EXPECT_EQ(pages.ActivePage(), sheets[2]);
    sheets[3]->SetPageControl(nullptr);
    EXPECT_EQ(pages.ActivePage(), sheets[2]) << "removing another sheet keeps the active one";
    // The sheet was detached above and no longer belongs to the control, so the test deletes it
    // itself.
    delete sheets[3];
    // Sheets 0 and 2 are left. Moving sheet 2 to the front changes its index but not which sheet
    // is active.
    sheets[2]->SetPageIndex(0);
    EXPECT_EQ(pages.Pages(0), sheets[2]);
    EXPECT_EQ(pages.ActivePage(), sheets[2]);

    QWidget plain;
    TWinXPTabSheet loose;
    // A sheet accepts a page control as its container; another kind of widget raises an error
    // instead of being ignored.
    EXPECT_THROW(loose.SetContainer(&plain), ETabSheetError);
}

TEST_F(XPPageControlTest, SheetImagesComeFromTheImageList) {
    auto images = std::make_unique<TImageList>(nullptr, 16, 16);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    images->Add(picture);
    pages.SetImages(images.get());
    sheets[1]->SetImageIndex(0);
    sheets[2]->SetImageIndex(7); // outside the list: no picture
    // Icons are looked up by tab position. Sheet 1 points at the single picture, sheet 2 at index
    // 7 beyond it, and sheet 0 was given no index.
    EXPECT_FALSE(pages.Bar()->tabIcon(1).isNull());
    EXPECT_TRUE(pages.Bar()->tabIcon(2).isNull());
    EXPECT_TRUE(pages.Bar()->tabIcon(0).isNull());
    images.reset();
    EXPECT_EQ(pages.Images(), nullptr) << "a freed list is forgotten";
}

// A strip wider than the control scrolls by whole tabs either way; the selection stays.
TEST_F(XPPageControlTest, ScrollTabsMovesAStripWiderThanTheControl) {
    for (int i = 0; i < 12; ++i)
        pages.AddPage(QStringLiteral("Another page %1").arg(i));
    pages.resize(160, 120);
    // Lets the pending layout work finish, so that the positions read next belong to the new size.
    QApplication::processEvents();
    const int start = pages.Bar()->tabRect(0).left();
    pages.ScrollTabs(3);
    QApplication::processEvents();
    EXPECT_LT(pages.Bar()->tabRect(0).left(), start);
    pages.ScrollTabs(-3);
    QApplication::processEvents();
    EXPECT_EQ(pages.Bar()->tabRect(0).left(), start);
    EXPECT_EQ(pages.ActivePage(), sheets[0]);
    // While scrolled, the strip's first pixel column picks the tab before the first drawn
    // and brings it into view.
    pages.ScrollTabs(3);
    QApplication::processEvents();
    // Tab 2 must really lie left of the visible strip, otherwise the click below would not test
    // what it is meant to.
    ASSERT_LT(pages.Bar()->tabRect(2).left(), 0);
    QTest::mouseClick(pages.Bar(), Qt::LeftButton, {}, QPoint(0, pages.Bar()->height() / 2));
    EXPECT_EQ(pages.ActivePage(), sheets[2]);
    EXPECT_GE(pages.Bar()->tabRect(2).left(), 0);
}

TEST(XPTabControl, TabsComeFromStrings) {
    TWinXPTabControl tabs;
    int changes = 0;
    tabs.OnChange = [&] { ++changes; };
    EXPECT_EQ(tabs.TabIndex(), -1);
    // Without tabs the strip is a 2-pixel band; a tab is its caption and 12 pixels, never
    // below 42.
    EXPECT_EQ(tabs.PaneRect().top(), 1);
    tabs.show();
    tabs.SetTabs({"One", "Two", "Three"});
    EXPECT_EQ(tabs.TabIndex(), 0);
    // The pane begins on the strip's last row, overlapping it by one pixel; for the empty 2-pixel
    // strip above that gives 1.
    EXPECT_EQ(tabs.PaneRect().top(), tabs.Bar()->height() - 1);
    EXPECT_EQ(tabs.Bar()->height(), QFontMetrics(tabs.Bar()->font()).height() + 8);
    const int three = QFontMetrics(tabs.Bar()->font()).horizontalAdvance(u"Three"_qs);
    // Both branches meet at a text width of 30, where 30 + 12 = 42.
    EXPECT_EQ(tabs.Bar()->tabRect(2).width(), three < 30 ? 42 : three + 12);
    tabs.SetTabIndex(2);
    EXPECT_EQ(tabs.TabIndex(), 2);
    tabs.Tabs().Delete(2);
    EXPECT_EQ(tabs.TabIndex(), 1) << "a shorter list keeps the selection within it";
    EXPECT_EQ(tabs.Bar()->count(), 2);
    // A start of -1 means no current tab: the search forward begins at the first tab and the
    // search backward at the last, which is 1 of the two left.
    EXPECT_EQ(tabs.FindNextTab(-1, true, true), 0);
    EXPECT_EQ(tabs.FindNextTab(-1, false, true), 1);
    // The smooth renderer measures the captions once it is switched on.
    tabs.Tabs().Add(u"A much longer caption"_qs);
    // The third caption was added before this switch, so its tab has to be measured again with the
    // other text renderer.
    tabs.SetSmoothDraw(true);
    EXPECT_EQ(tabs.Bar()->tabRect(2).width(),
              SmoothTextWidth(tabs.Bar()->font(), u"A much longer caption"_qs) + 12);
}

} // namespace
