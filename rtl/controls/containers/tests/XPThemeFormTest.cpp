#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/containers/XPThemeForm.h"

namespace {

TFormThemeData& Data() {
    return TFormThemeData_WinXP::ThemeDataInstance();
}

TEST(XPThemeFormLayout, ButtonsIconAndTextFollowTheBorderIcons) {
    const int S = Data().GetMetric(1) - 6 - 3;
    const int W = 300;
    const struct {
        const char* Name;
        TThemeFormState State;
        bool Close, Maximize, Minimize, Help, Icon, Restore, MinDisabled;
    } cases[] = {
        {"dialog with help",
         {W, 200, true, false, false, true, false, bsDialog},
         true,
         false,
         false,
         true,
         false,
         false,
         false},
        {"sizeable maximized",
         {W, 200, true, true, true, false, true, bsSizeable},
         true,
         true,
         true,
         false,
         true,
         true,
         false},
        {"maximize icon only",
         {W, 200, true, false, true, false, false, bsSingle},
         true,
         true,
         true,
         false,
         true,
         false,
         true},
        {"no system menu",
         {W, 200, false, true, true, true, false, bsSizeable},
         false,
         false,
         false,
         false,
         false,
         false,
         false},
    };
    for (const auto& c : cases) {
        const TThemeFormLayout l = ThemeFormLayout(c.State, Data());
        EXPECT_EQ(!l.Close.isEmpty(), c.Close) << c.Name;
        EXPECT_EQ(!l.Maximize.isEmpty(), c.Maximize) << c.Name;
        EXPECT_EQ(!l.Minimize.isEmpty(), c.Minimize) << c.Name;
        EXPECT_EQ(!l.Help.isEmpty(), c.Help) << c.Name;
        EXPECT_EQ(!l.Icon.isEmpty(), c.Icon) << c.Name;
        EXPECT_EQ(l.ShowRestore, c.Restore) << c.Name;
        EXPECT_EQ(l.MinimizeDisabled, c.MinDisabled) << c.Name;
        if (c.Close) {
            EXPECT_EQ(l.Close, QRect(W - 6 - S, 6, S, S)) << c.Name;
        }
        const QRect leftmost = !l.Help.isEmpty() ? l.Help : !l.Minimize.isEmpty() ? l.Minimize : l.Close;
        if (!leftmost.isEmpty()) {
            EXPECT_LT(l.Text.right(), leftmost.left()) << c.Name << ": no button covers the text";
        }
    }
    const TThemeFormLayout dialog = ThemeFormLayout(cases[0].State, Data());
    EXPECT_EQ(dialog.Text.left(), 8);
    EXPECT_EQ(dialog.Help, QRect(W - 6 - 2 * S - 2, 6, S, S));
    EXPECT_EQ(ThemeFormButtonAt(dialog, dialog.Help.center()), tfbHelp);
    EXPECT_EQ(ThemeFormButtonAt(dialog, dialog.Text.center()), tfbNone);
}

TEST(XPThemeFormLayout, FrameRegionRoundsTheTopCorners) {
    const QRegion region = Data().CreateFrameRegion(100, 50);
    const struct {
        int X, Y;
        bool Inside;
    } points[] = {{4, 0, false}, {5, 0, true},   {2, 1, false}, {3, 1, true},   {0, 3, false}, {1, 4, true},
                  {0, 5, true},  {95, 0, false}, {94, 0, true}, {99, 3, false}, {99, 49, true}};
    for (const auto& p : points)
        EXPECT_EQ(region.contains(QPoint(p.X, p.Y)), p.Inside) << p.X << "," << p.Y;
}

class XPThemeFormTest : public ::testing::Test {
protected:
    void Send(QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons) {
        QMouseEvent event(Type, At, frame->mapToGlobal(At), Qt::LeftButton, Buttons, Qt::NoModifier);
        QApplication::sendEvent(frame, &event);
    }
    QWidget form{nullptr, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMaximizeButtonHint};
    TThemeForm* frame = nullptr;
};

TEST_F(XPThemeFormTest, ACaptionButtonActsOnlyWhenReleasedOnIt) {
    form.resize(300, 150);
    frame = new TThemeForm(&form, Data());
    form.show();
    EXPECT_EQ(form.contentsRect().top(), Data().GetMetric(1));
    const TThemeFormLayout layout = frame->Layout();
    Send(QEvent::MouseButtonPress, layout.Close.center(), Qt::LeftButton);
    EXPECT_EQ(frame->PressedButton(), tfbClose);
    Send(QEvent::MouseMove, QPoint(20, 60), Qt::LeftButton);
    EXPECT_EQ(frame->PressedButton(), tfbNone) << "off the button it no longer looks pressed";
    Send(QEvent::MouseButtonRelease, QPoint(20, 60), Qt::NoButton);
    EXPECT_TRUE(form.isVisible());

    Send(QEvent::MouseButtonPress, layout.Minimize.center(), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, layout.Minimize.center(), Qt::NoButton);
    EXPECT_TRUE(layout.MinimizeDisabled);
    EXPECT_FALSE(form.isMinimized()) << "a disabled minimize button does nothing";

    Send(QEvent::MouseButtonPress, layout.Close.center(), Qt::LeftButton);
    Send(QEvent::MouseMove, QPoint(20, 60), Qt::LeftButton);
    Send(QEvent::MouseMove, layout.Close.center(), Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, layout.Close.center(), Qt::NoButton);
    EXPECT_FALSE(form.isVisible()) << "back on the button before release: it closes";
}

TEST(XPThemeFormApply, OnlyTheOwnXPLookGetsTheFrame) {
    QWidget plain;
    SetCurrentVisualStyle(vsThemed);
    ApplyThemeForm(&plain);
    EXPECT_EQ(FindThemeForm(&plain), nullptr);
    SetCurrentVisualStyle(vsXP);
    ApplyThemeForm(&plain);
    EXPECT_NE(FindThemeForm(&plain), nullptr);
}

} // namespace
