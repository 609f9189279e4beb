/*
 * Checks a control that draws two boxes joined by a line whose ends sit on the boxes' ports. One
 * test compares the default geometry with fixed pixels, the other moves the ends by mouse and
 * keeps a running count of change notifications.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "rtl/controls/containers/XPDoubleRect.h"

namespace {

// Sends a lone double-click event, without the press and release a real mouse would send first.
// Delivery is synchronous, so the stack event outlives its handling.
void DoubleClick(QWidget* w, QPoint p) {
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

TEST(XPDoubleRect, GeometryOfTheDefaultControl) {
    TXPDoubleRect rect;
    // QRect takes both corners as inclusive, so each box is 68 by 34. The upper left port is
    // therefore at y 8 + 17 = 25, and a right port at x 84, one past the last column.
    EXPECT_EQ(rect.UpperBox(), QRect(QPoint(16, 8), QPoint(83, 41)));
    EXPECT_EQ(rect.LowerBox(), QRect(QPoint(16, 58), QPoint(83, 91)));
    EXPECT_EQ(rect.Port(true, false), QPoint(16, 25));
    EXPECT_EQ(rect.Port(false, true), QPoint(84, 75));
    EXPECT_EQ(rect.ArrowStrokes(), 4);
    EXPECT_EQ(rect.ConnectionLine(), QPolygon({{16, 25}, {8, 25}, {8, 75}, {18, 75}}));
    rect.SetMargin(3);
    EXPECT_EQ(rect.ArrowStrokes(), 0);
}

TEST(XPDoubleRect, DraggingAndDoubleClickingMoveTheEnds) {
    TXPDoubleRect rect;
    rect.show();
    int changes = 0;
    rect.OnConnectionChange = [&] { ++changes; };
    // The lower end from its left port to its right one.
    QTest::mousePress(&rect, Qt::LeftButton, {}, {16, 75});
    QTest::mouseMove(&rect, {84, 75});
    QTest::mouseRelease(&rect, Qt::LeftButton, {}, {84, 75});
    EXPECT_EQ(rect.Connection(), drcLeft2Right);
    // Dropping the upper end where it already is changes nothing.
    QTest::mousePress(&rect, Qt::LeftButton, {}, {16, 25});
    QTest::mouseRelease(&rect, Qt::LeftButton, {}, {17, 26});
    EXPECT_EQ(changes, 1);
    // A drop outside any port changes nothing either.
    QTest::mousePress(&rect, Qt::LeftButton, {}, {16, 25});
    QTest::mouseRelease(&rect, Qt::LeftButton, {}, {50, 50});
    EXPECT_EQ(changes, 1);

    // A double click on a box moves that box's end to its other side, so two of them bring the
    // count from 1 to 3.
    DoubleClick(&rect, {50, 20});
    EXPECT_EQ(rect.Connection(), drcRight2Right);
    DoubleClick(&rect, {50, 20});
    EXPECT_EQ(rect.Connection(), drcLeft2Right) << "twice restores the connection";
    EXPECT_EQ(changes, 3);
    DoubleClick(&rect, {50, 80});
    EXPECT_EQ(rect.Connection(), drcLeft2Left);
}

} // namespace
