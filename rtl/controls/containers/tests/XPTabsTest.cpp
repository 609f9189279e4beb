/*
 * Checks a page control with a strip of overlapping tabs: tab sizes, placement, selection by key,
 * mouse and mnemonic, hidden tabs, scrolling and focus. The fixture builds four sheets and counts
 * OnChanging and OnChange, because the ways of switching differ in which of them they raise. Tab
 * numbers count the visible tabs, so a sheet's number shifts when one before it is hidden, while
 * the selection stays with the sheet.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include "platform/Application.h"
#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/containers/XPTabs.h"

namespace {

// The height is the larger of caption and image list plus 4: 13 + 4 = 17 or 16 + 4 = 20. An image
// list alone widens the tab from 66 to 68, and a tab that has an image gets 16 + 2 more, which
// makes 86.
TEST(XPTabs, TabSizeFollowsCaptionAndImage) {
    const struct {
        QSize Caption;
        QSize Images;
        bool HasImage;
        QSize Tab;
    } cases[] = {
        {{40, 13}, {0, 0}, false, {66, 17}},   // 40 + 2 x (8 + 1 + 4)
        {{40, 13}, {16, 16}, true, {86, 20}},  // the image and 2 pixels more
        {{40, 13}, {16, 16}, false, {68, 20}}, // the list's height counts without an image
        {{0, 14}, {0, 0}, false, {26, 18}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XPTabSize(c.Caption, c.Images, c.HasImage), c.Tab)
            << c.Caption.width() << "x" << c.Caption.height();
}

class XPTabsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pages.resize(400, 200);
        for (const char* caption : {"&General", "Cable", "Board", "Advanced"})
            sheets.push_back(pages.AddPage(caption));
        pages.OnChange = [this] { ++changes; };
        // Allow is passed by reference; a test sets the fixture's allow to false to veto the next
        // switch.
        pages.OnChanging = [this](bool& Allow) {
            ++changings;
            Allow = allow;
        };
        pages.show();
    }
    int TabWidth(const QString& Caption) {
        // The ampersand marks the mnemonic and takes no room in the tab, so it is stripped before
        // measuring.
        return XPTabSize({QFontMetrics(pages.font()).horizontalAdvance(StripHotkeyAmpersands(Caption)),
                          QFontMetrics(pages.font()).height()},
                         {0, 0}, false)
            .width();
    }

    TXPPageControl pages;
    std::vector<TXPTabSheet*> sheets;
    int changes = 0;
    int changings = 0;
    bool allow = true;
};

TEST_F(XPTabsTest, TabsOverlapTheirLeftNeighbours) {
    const int h0 = pages.TabRect(0).height();
    // For a tab 17 high this is (17 - 8) / 2 + 2 = 6 in integer arithmetic.
    const int overlap = (h0 - h0 / 2) / 2 + 2;
    EXPECT_EQ(pages.TabOverlap(), overlap);
    EXPECT_EQ(pages.TabRect(0), QRect(5, 0, TabWidth("&General"), h0));
    EXPECT_EQ(pages.TabRect(1).left(), 5 + TabWidth("&General") - overlap);
    // For a tab 17 high the page starts at 18 and is 181 high, so it ends at 199 and leaves one
    // pixel for the frame.
    EXPECT_EQ(pages.PageRect(), QRect(1, h0 + 1, 398, 200 - h0 - 2)) << "the frame takes a pixel all round";
    EXPECT_FALSE(pages.ScrollControl()->isVisible()) << "all tabs fit";
    EXPECT_EQ(pages.FirstVisibleTab(), 0);

    pages.SetTabPosition(xtpBottom);
    EXPECT_EQ(pages.TabRect(2).top(), 200 - h0 - 1);
    EXPECT_EQ(pages.PageRect(), QRect(1, 1, 398, 200 - h0 - 2));
}

TEST_F(XPTabsTest, KeysAskOnceAndChangeTwiceWhileClicksOnlyChange) {
    EXPECT_EQ(pages.ActivePage(), nullptr) << "no tab is selected yet";
    pages.SetTabIndex(0);
    // Selecting the first tab from code has raised OnChange too, so the count starts again here.
    changes = 0;

    QTest::keyClick(&pages, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages.ActivePage(), sheets[1]);
    EXPECT_EQ(changings, 1);
    EXPECT_EQ(changes, 2);

    changes = changings = 0;
    QTest::mouseClick(&pages, Qt::LeftButton, {}, pages.TabRect(3).center());
    EXPECT_EQ(pages.ActivePage(), sheets[3]);
    EXPECT_EQ(changings, 0);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(sheets[3]->isVisible());
    EXPECT_FALSE(sheets[1]->isVisible());

    QTest::keyClick(&pages, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages.ActivePage(), sheets[2]);

    allow = false; // a veto keeps the page
    changes = 0;
    QTest::keyClick(&pages, Qt::Key_Left);
    EXPECT_EQ(pages.ActivePage(), sheets[2]);
    EXPECT_EQ(changes, 0);
    // The return value says that a tab has this mnemonic, not that the page was switched; 'x'
    // belongs to no caption and gives false.
    EXPECT_TRUE(pages.DialogChar('g')) << "the key is taken";
    EXPECT_EQ(pages.ActivePage(), sheets[2]) << "the mnemonic asks OnChanging too";
    allow = true;
    EXPECT_TRUE(pages.DialogChar('g'));
    EXPECT_EQ(pages.ActivePage(), sheets[0]);
    EXPECT_FALSE(pages.DialogChar('x'));
}

TEST_F(XPTabsTest, HidingTheActiveTabSelectsTheOneInItsPlace) {
    pages.SetActivePage(sheets[1]);
    EXPECT_EQ(pages.TabIndex(), 1);
    sheets[1]->SetTabVisible(false);
    EXPECT_EQ(pages.ActivePage(), sheets[2]);
    // The index stays 1 because the next sheet has moved up into the hidden one's place.
    EXPECT_EQ(pages.TabIndex(), 1);
    EXPECT_EQ(sheets[1]->TabIndex(), -1);
    EXPECT_EQ(sheets[3]->TabIndex(), 2);

    pages.SetActivePage(sheets[3]);
    sheets[3]->SetTabVisible(false);
    EXPECT_EQ(pages.ActivePage(), sheets[2]) << "the last tab when none follows";

    sheets[1]->SetTabVisible(true); // a tab coming back before the selection keeps it
    EXPECT_EQ(pages.ActivePage(), sheets[2]);
    EXPECT_EQ(pages.TabIndex(), 2);

    TXPPageControl other;
    auto* stranger = other.AddPage("Elsewhere");
    pages.SetActivePage(stranger);
    EXPECT_EQ(pages.ActivePage(), sheets[2]) << "a sheet of another control is ignored";

    delete sheets[2];
    // PageCount includes sheets whose tab is hidden, so it falls from 4 to 3, and some other sheet
    // becomes active.
    EXPECT_EQ(pages.PageCount(), 3);
    EXPECT_NE(pages.ActivePage(), nullptr);
}

TEST_F(XPTabsTest, NarrowStripScrollsAndItsLeftPixelSelectsTheHiddenNeighbour) {
    for (int i = 0; i < 8; ++i)
        pages.AddPage(QStringLiteral("Another page %1").arg(i));
    ASSERT_TRUE(pages.ScrollControl()->isVisible());
    pages.SetTabIndex(pages.TabCount() - 1);
    const int first = pages.FirstVisibleTab();
    EXPECT_GT(first, 0) << "the selected tab is scrolled into view";
    const QRect last = pages.TabRect(pages.TabCount() - 1);
    EXPECT_LE(last.left() + last.width(), pages.ScrollControl()->x());

    // Once the strip is scrolled, its leftmost pixel stands for the tab just before the first
    // visible one. Clicking it selects that tab and scrolls back by one.
    QTest::mouseClick(&pages, Qt::LeftButton, {}, QPoint(0, 3));
    EXPECT_EQ(pages.TabIndex(), first - 1);
    EXPECT_EQ(pages.FirstVisibleTab(), first - 1);
    EXPECT_TRUE(pages.TabRect(0).isEmpty()) << "tabs left of the first visible one have no place";
}

TEST_F(XPTabsTest, SheetsRaiseShowAndHideAndAFailingHandlerIsReported) {
    QStringList events;
    QString reported;
    // The handler is global and refers to a local variable, so the previous one is kept and put
    // back as soon as the two switches are done.
    const auto previous = SetApplicationExceptionHandler([&](const QString& Message) { reported = Message; });
    sheets[0]->OnShow = [&] { events << "show 0"; };
    sheets[0]->OnHide = [&] { events << "hide 0"; };
    sheets[1]->OnShow = [&] {
        events << "show 1";
        throw Exception(QStringLiteral("page failed"));
    };
    pages.SetTabIndex(0);
    pages.SetTabIndex(1);
    SetApplicationExceptionHandler(previous);
    // The old sheet is hidden before the new one is shown. The exception goes to the application
    // handler instead of leaving SetTabIndex.
    EXPECT_EQ(events, QStringList({"show 0", "hide 0", "show 1"}));
    EXPECT_EQ(reported, "page failed");
    EXPECT_EQ(pages.ActivePage(), sheets[1]) << "the switch goes on";
}

TEST_F(XPTabsTest, FocusInsideTheOldPageMovesToTheNewPage) {
    auto* first = new QLineEdit(sheets[0]);
    auto* second = new QLineEdit(sheets[1]);
    pages.SetTabIndex(0);
    pages.activateWindow();
    // Qt gives keyboard focus to a widget only in the active window, so the test waits for
    // activation before setting it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages));
    first->setFocus();
    ASSERT_TRUE(first->hasFocus() || QApplication::focusWidget() == first);
    pages.SetTabIndex(1);
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST(XPTabsErrors, MisplacedChildrenAreRefused) {
    QWidget plain;
    try {
        // The parent is checked during construction, so the throw leaves no sheet behind.
        TXPTabSheet sheet(&plain);
        FAIL() << "a sheet outside a page control";
    } catch (const ETabSheetError& e) {
        EXPECT_EQ(e.Message(), "TXPTabSheet can be inserted only in TXPCustomPageControl.");
    }
    TXPPageControl pages;
    QLineEdit edit;
    try {
        pages.ValidateInsert(&edit);
        FAIL() << "an edit in a page control";
    } catch (const ETabSheetError& e) {
        EXPECT_EQ(e.Message(), "QLineEdit can't be inserted into TXPCustomPageControl.");
    }
    // The control's own scroll buttons are the one child here that is not a sheet and still
    // passes.
    EXPECT_NO_THROW(pages.ValidateInsert(pages.ScrollControl()));
}

} // namespace
