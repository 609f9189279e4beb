/*
 * Exercises a label's sizing, link clicks and hot tracking through simulated input. A click first
 * runs OnClick and then, if the label still exists and has an address, passes that address to the
 * global LinkNavigateHook. The tests swap that hook in and reset it to null afterwards, since it
 * outlives them.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "rtl/controls/widgets/XPLabels.h"

namespace {

TEST(XPLabel, GlyphWidensTheAutoSizeAndOrientationSwaps) {
    TXPLabel label;
    label.SetCaption("Board status");
    const QSize plain = label.size();
    QImage glyph(16, 16, QImage::Format_RGB32);
    glyph.fill(Qt::red);
    label.SetGlyph(glyph);
    // The glyph's 16 pixels plus a gap of 3 give 19.
    EXPECT_EQ(label.width(), plain.width() + 19);
    EXPECT_GE(label.height(), 16);

    // Auto-sizing has to be off, or the label would choose its own size and the swap of 120 x 20
    // could not be seen.
    label.SetAutoSize(false);
    label.resize(120, 20);
    label.SetOrientation(xtoVertical);
    EXPECT_EQ(label.size(), QSize(20, 120));
    label.SetOrientation(xtoVerticalClockwise);
    EXPECT_EQ(label.size(), QSize(20, 120)) << "vertical to vertical does not swap";
}

TEST(XPLabel, LinksGoToTheHooksOnlyWithAnAddress) {
    TXPLabel label;
    label.SetCaption("Open");
    label.show();
    int clicks = 0;
    QStringList navigated;
    label.OnClick = [&] { ++clicks; };
    // The lambda refers to local variables, so the hook must be cleared before they go out of
    // scope.
    LinkNavigateHook = [&](const QString& address) { navigated << address; };
    label.LinkStyle = xlsNavigate;
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(navigated.isEmpty()) << "no address, no navigation";
    label.LinkAddress = "scene:Board1";
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(navigated, QStringList({"scene:Board1"}));
    label.LinkStyle = xlsCustom;
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicks, 3) << "one OnClick per click";
    LinkNavigateHook = nullptr;
    // A navigating label with an address but no hook: the click must neither fail nor add an
    // entry.
    label.LinkStyle = xlsNavigate;
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(navigated.size(), 1);
}

// A click whose handler takes the label away (its page replaced) reads nothing of it after.
TEST(XPLabel, AClickThatRemovesTheLabelLeavesItAlone) {
    QWidget page;
    auto* label = new TXPLabel(&page);
    label->SetCaption("Next page");
    label->LinkStyle = xlsNavigate;
    label->LinkAddress = "scene:Next";
    page.show();
    QStringList navigated;
    LinkNavigateHook = [&](const QString& address) { navigated << address; };
    // Deletes the label from inside its own handler, and the handler with it. Neither may be read
    // once OnClick returns.
    label->OnClick = [label] { delete label; };
    // QPointer turns null when the widget is destroyed, which makes the deletion visible without
    // touching the old address.
    const QPointer<QWidget> alive(label);
    QTest::mouseClick(label, Qt::LeftButton);
    LinkNavigateHook = nullptr;
    EXPECT_FALSE(alive);
    EXPECT_TRUE(navigated.isEmpty()) << "the label's link goes with it";
}

TEST(XPLabel, HotTrackingRestoresTheNormalLook) {
    TXPLabel label;
    label.HotTrack.TrackFontStyle = true;
    label.HotTrack.TrackCursor = true;
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &enter);
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    // Disabled between enter and leave, so the leave event reaches a label that is no longer
    // active but still looks hot.
    label.setEnabled(false);
    QApplication::sendEvent(&label, &leave);
    EXPECT_FALSE(label.font().underline()) << "leaving restores even when disabled meanwhile";
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
    QApplication::sendEvent(&label, &enter);
    EXPECT_FALSE(label.Hot()) << "a disabled label does not light up";
}

} // namespace
