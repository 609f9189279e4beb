/*
 * Gives a shown TXPMultiButton three captions and checks how it divides its width and which index
 * it passes to OnButtonClick for simulated mouse input.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "rtl/controls/buttons/XPButtonSet.h"

namespace {

// 100 / 3 is 33 with 1 left over, and the first button takes that pixel: 34 + 33 + 33 = 100.
TEST(XPMultiButton, EqualWidthsWithTheRemainderFirst) {
    TXPMultiButton buttons;
    buttons.resize(100, 25);
    buttons.show();
    buttons.SetCaptions({"One", "Two", "Three"});
    EXPECT_EQ(buttons.GetButtonRect(0), QRect(0, 0, 34, 25));
    EXPECT_EQ(buttons.GetButtonRect(1), QRect(34, 0, 33, 25));
    EXPECT_EQ(buttons.GetButtonRect(2), QRect(67, 0, 33, 25));
    EXPECT_EQ(buttons.ButtonAt({66, 3}), 1);
    // Right edges are exclusive, so x = 100 lies past the last pixel, 99.
    EXPECT_EQ(buttons.ButtonAt({100, 3}), -1);
}

TEST(XPMultiButton, ClicksReportTheButtonUnderTheRelease) {
    TXPMultiButton buttons;
    buttons.resize(90, 25);
    buttons.show();
    buttons.SetCaptions({"A", "B", "C"});
    std::vector<int> clicked;
    buttons.OnButtonClick = [&](int index) { clicked.push_back(index); };
    QTest::mousePress(&buttons, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(buttons.GetButtonState(0), 4);
    QTest::mouseMove(&buttons, {65, 5});
    // Each button is 30 wide here, so x = 65 falls into button 2.
    QTest::mouseRelease(&buttons, Qt::LeftButton, {}, {65, 5});
    QTest::mousePress(&buttons, Qt::LeftButton, {}, {5, 5});
    QTest::mouseRelease(&buttons, Qt::LeftButton, {}, {200, 5});
    // What the window system sends for a double click: press, release, double click, release.
    QTest::mouseClick(&buttons, Qt::LeftButton, {}, {35, 5});
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(35, 5), buttons.mapToGlobal(QPointF(35, 5)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Qt sends this event in place of the second press, so it has to arm the button for the next
    // release to count.
    QApplication::sendEvent(&buttons, &doubleClick);
    QTest::mouseRelease(&buttons, Qt::LeftButton, {}, {35, 5});
    EXPECT_EQ(clicked, std::vector<int>({2, 1, 1}))
        << "outside reports nothing; a double click is two clicks";
    buttons.setEnabled(false);
    EXPECT_EQ(buttons.GetButtonState(1), 5);
}

} // namespace
