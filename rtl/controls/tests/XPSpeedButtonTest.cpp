/*
 * Clicks speed buttons through simulated mouse events and counts what their handlers receive. One
 * test covers the buttons of a group, which raise each other, the other the drop-down part and the
 * number of pictures in a glyph.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "rtl/controls/XPSpeedButton.h"

namespace {

TEST(XPSpeedButton, GroupsLatchAndAllowAllUp) {
    QWidget form;
    auto* a = new TXPSpeedButton(&form);
    auto* b = new TXPSpeedButton(&form);
    b->move(30, 0);
    for (auto* button : {a, b})
        button->SetGroupIndex(1);
    int clicks = 0;
    a->OnClick = [&] { ++clicks; };
    form.show();

    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->Down());
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->Down()) << "without AllowAllUp a down button stays down";
    EXPECT_EQ(clicks, 2);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down()) << "another button of the group raises the first";
    // Set while b is down, so that the next click may raise it and leave the whole group up.
    b->SetAllowAllUp(true);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_FALSE(b->Down());

    TXPSpeedButton loose;
    loose.SetDown(true);
    EXPECT_FALSE(loose.Down()) << "outside a group a button is always up";

    // Pressed inside and released far outside the button, so the count stays at the 2 clicks made
    // before.
    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(clicks, 2) << "a release outside fires no click";
}

TEST(XPSpeedButton, DropDownPartAndGlyphs) {
    TXPSpeedButton button;
    button.resize(24, 24);
    button.SetStyle(xssDropDown);
    EXPECT_EQ(button.width(), 37);
    int clicks = 0, drops = 0;
    button.OnClick = [&] { ++clicks; };
    button.OnDropDown = [&] { ++drops; };
    // The drop-down part adds 13 pixels to the 24, so x = 30 falls in it and x = 8 in the button
    // proper.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(clicks, 0) << "the drop-down part fires no click";
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(clicks, 1);
    button.SetStyle(xssButton);
    EXPECT_EQ(button.width(), 24);

    button.SetGlyph(QImage(64, 16, QImage::Format_RGB32));
    // 64 / 16 = 4 square pictures; 40 / 16 is not whole, so the count is kept.
    EXPECT_EQ(button.NumGlyphs(), 4);
    button.SetGlyph(QImage(40, 16, QImage::Format_RGB32));
    EXPECT_EQ(button.NumGlyphs(), 4) << "a width that is no multiple of the height changes nothing";
}

} // namespace
