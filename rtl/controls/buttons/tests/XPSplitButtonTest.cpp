/*
 * Opens and closes a split button's pop-up with simulated clicks and checks the result and the
 * order of its events. A click on the arrow toggles the dropped state, but showing and hiding are
 * posted, so the event loop has to run before a test reads the outcome. A pop-up control moves
 * into a container window while open and returns to its form afterwards; a menu is shown without a
 * container. Later tests end the pop-up in other ways, by destroying the button or the control and
 * by taking the activation away.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "platform/Messages.h"
#include "rtl/controls/buttons/XPSplitButton.h"

namespace {

class XPSplitButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.resize(300, 200);
        // The form is the parent and deletes the button, unless a test has deleted it first.
        button = new TXPSplitButton(&form);
        button->setGeometry(10, 10, 100, 25);
        button->setText("Options");
        // Both handlers write to one list, so a test can compare the order of the events as well
        // as their number.
        button->OnBeforeShowPopup = [this] { events << "before"; };
        button->OnAfterHidePopup = [this] { events << "after"; };
        form.show();
    }
    void PressArrow() {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->ArrowRect().center());
        QApplication::processEvents(); // the posted show or hide
    }
    QWidget* MakePanel(int Width, int Height) {
        auto* panel = new QWidget(&form);
        panel->resize(Width, Height);
        panel->setObjectName("OptionsPanel");
        return panel;
    }

    QWidget form;
    TXPSplitButton* button;
    QStringList events;
};

TEST_F(XPSplitButtonTest, ArrowTogglesWithoutClickingEvenWithNothingToShow) {
    int clicks = 0;
    button->OnClick = [&] { ++clicks; };
    PressArrow();
    EXPECT_TRUE(button->Dropped());
    EXPECT_TRUE(events.isEmpty()) << "nothing opens, so nothing is about to show";
    PressArrow();
    EXPECT_FALSE(button->Dropped());
    // Closing reports "after" even though no "before" came, so a handler cannot rely on the two
    // being paired.
    EXPECT_EQ(events, QStringList({"after"}));
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_EQ(clicks, 1) << "the main part is an ordinary button";
}

TEST_F(XPSplitButtonTest, PopupControlOpensBelowWithACloseButtonAndWinsOverTheMenu) {
    QMenu menu;
    menu.addAction("Never");
    button->SetDropDownMenu(&menu);
    QWidget* panel = MakePanel(60, 40);
    button->SetPopupControl(panel);
    EXPECT_FALSE(panel->isVisible()) << "the control waits hidden";

    PressArrow();
    TPopupContainer* popup = button->Container();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(events, QStringList({"before"}));
    // The panel is only 60 x 40. The close button needs a client area 91 wide and adds 33 below
    // the panel: 40 + 33 = 73. The button itself starts at y = 40, right under the panel.
    EXPECT_EQ(popup->size(), QSize(91 + 2, 73 + 2)) << "the client area and a one-pixel border";
    auto* close = popup->findChild<TXPBitBtn*>("CloseButton");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->pos() - QPoint(1, 1), QPoint(8, 40));
    EXPECT_EQ(close->text(), "&Close");
    EXPECT_EQ(panel->parentWidget(), popup);
    EXPECT_TRUE(panel->isVisible());
    // The container starts one pixel in from the button's left edge and covers its bottom row.
    EXPECT_EQ(popup->pos(), button->mapToGlobal(QPoint(1, button->height() - 1)));

    QTest::mouseClick(close, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(button->Container(), nullptr);
    EXPECT_FALSE(button->Dropped());
    EXPECT_EQ(panel->parentWidget(), &form) << "the control goes home, hidden";
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(events, QStringList({"before", "after"}));
}

TEST_F(XPSplitButtonTest, MenuAloneDropsDownAndItsEndReleasesTheButton) {
    QMenu menu;
    menu.addAction("Erase");
    button->SetDropDownMenu(&menu);
    PressArrow();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_TRUE(button->Dropped());
    menu.hide();
    QApplication::processEvents();
    EXPECT_FALSE(button->Dropped());
    EXPECT_EQ(events, QStringList({"before", "after"}));
}

TEST_F(XPSplitButtonTest, DestroyingTheButtonWithItsPopupOpenIsSafe) {
    // A QPointer turns null when its widget is destroyed, which tells the container, gone with the
    // button, from the panel, which must outlive it.
    QPointer<QWidget> panel = MakePanel(120, 60);
    button->AutoAddCloseButton = false;
    button->SetPopupControl(panel);
    PressArrow();
    QPointer<TPopupContainer> popup = button->Container();
    ASSERT_TRUE(popup);
    // The 120 x 60 panel plus the one-pixel border on each side.
    EXPECT_EQ(popup->size(), QSize(122, 62)) << "no room for a close button";
    // Posted before the delete on purpose, so that the message is still queued when its receiver
    // disappears.
    PostMessage(button, TXPSplitButton::CM_HIDEPOPUP, 0, 0);
    delete button;
    QApplication::processEvents(); // the hide posted before the delete goes nowhere
    EXPECT_FALSE(popup) << "the pop-up window went with the button";
    ASSERT_TRUE(panel) << "the form's control survives";
    EXPECT_EQ(panel->parentWidget(), &form);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(events, QStringList({"before"})) << "no events from a button being destroyed";
}

TEST_F(XPSplitButtonTest, RemovingThePopupControlClearsTheProperty) {
    QWidget* panel = MakePanel(50, 50);
    button->SetPopupControl(panel);
    // The control is destroyed while still assigned. The property must turn null by itself, so
    // that the arrow click below finds nothing to open.
    delete panel;
    EXPECT_EQ(button->PopupControl(), nullptr);
    PressArrow();
    EXPECT_EQ(button->Container(), nullptr);
}

TEST_F(XPSplitButtonTest, DeactivatingThePopupClosesIt) {
    QWidget* panel = MakePanel(80, 30);
    button->SetPopupControl(panel);
    PressArrow();
    TPopupContainer* popup = button->Container();
    ASSERT_NE(popup, nullptr);
    // The pop-up has to be active first, since it can only lose an activation it already has.
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup));
    form.activateWindow(); // a click on the main window
    // Keeps the event loop running for 50 ms so that the change of activation arrives and the
    // posted hide is carried out.
    QTest::qWait(50);
    EXPECT_EQ(button->Container(), nullptr);
    EXPECT_FALSE(button->Dropped());
}

} // namespace
