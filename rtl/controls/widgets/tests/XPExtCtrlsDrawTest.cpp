/*
 * Checks the drawing helpers against exact pixels, alpha values and rectangles, so a change in
 * rounding or placement shows up at once.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "rtl/controls/widgets/XPExtCtrlsDraw.h"

namespace {

TEST(XPExtCtrlsDraw, GripDotsPattern) {
    QImage image(100, 5, QImage::Format_RGB32);
    image.fill(qRgb(1, 1, 1));
    QPainter painter(&image);
    // Nine dots 4 pixels apart take 36 of the 100 pixels, so the centred row starts at (100 - 36)
    // / 2 = 32.
    DrawGripDots(painter, 100, 5, 9, false);
    painter.end();
    EXPECT_EQ(image.pixel(32, 1), qRgb(0x20, 0x40, 0x40));
    EXPECT_EQ(image.pixel(33, 2), qRgb(0x60, 0x80, 0x80));
    EXPECT_EQ(image.pixel(34, 3), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(34, 1), qRgb(1, 1, 1)) << "corner left unpainted";
    EXPECT_EQ(image.pixel(36, 1), qRgb(0x20, 0x40, 0x40)) << "next dot 4 pixels on";
}

TEST(XPExtCtrlsDraw, AnimationSteps) {
    // Quarters of 255 are 63.75, 127.5 and 191.25, rounded to 64, 128 and 191. The reversed list
    // is 255 minus each, hence 127 in the middle.
    EXPECT_EQ(FadeAlphas(3, false), (std::vector<int>{64, 128, 191}));
    EXPECT_EQ(FadeAlphas(3, true), (std::vector<int>{191, 127, 64}));
    EXPECT_TRUE(FocusRectSteps(Rect(0, 0, 10, 10), Rect(10, 10, 20, 20), 0).empty());
    // Each of the 4 steps moves 10 / 4 = 2.5: lefts of 0, 2.5, 5 and 7.5 round to 0, 2, 5 and 8.
    const auto steps = FocusRectSteps(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), 4);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[1], Rect(2, 0, 12, 10)) << "2.5 rounds to even";
    EXPECT_EQ(steps[3].Left, 8) << "one step short of the target";
}

TEST(XPExtCtrlsDraw, LoadPictureStretchedWithMissingFile) {
    QImage picture;
    LoadPictureStretched(picture, "/nonexistent/picture.bmp", 30, 20);
    EXPECT_EQ(picture.size(), QSize(30, 20));
}

} // namespace
