#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include "platform/Registry.h"
#include "rackmere/client/RT_Hooks.h"
#include "rackmere/forms/Form_InstrumentPanel.h"

using namespace rackmere;

namespace {
// Without Q_OBJECT a form's class name is the base's: "QWidget".
using TBoundsForm = QWidget;
} // namespace

TEST(FormBounds, SizeAndPositionAreSavedAndLoadedSeparatelyPerClass) {
    TBoundsForm form;
    form.setGeometry(10, 20, 300, 200);
    LoadFormBounds(&form, true, true); // nothing stored: the form keeps its bounds
    EXPECT_EQ(form.size(), QSize(300, 200));
    EXPECT_EQ(form.pos(), QPoint(10, 20));

    SaveFormBounds(&form, true, false);
    TRegistryIniFile store(GetFormBoundsRegistryKey());
    EXPECT_EQ(store.ReadInteger(QStringLiteral("QWidget"), QStringLiteral("Width"), 0), 300);
    EXPECT_FALSE(store.ValueExists(QStringLiteral("QWidget"), QStringLiteral("Left")));

    TBoundsForm other; // same class, same section
    other.setGeometry(50, 60, 100, 100);
    LoadFormBounds(&other, false, false);
    EXPECT_EQ(other.size(), QSize(100, 100));
    LoadFormBounds(&other, true, true);
    EXPECT_EQ(other.size(), QSize(300, 200));
    EXPECT_EQ(other.pos(), QPoint(50, 60));

    SaveFormBounds(&other, false, true, QStringLiteral("Panel_1"));
    EXPECT_EQ(store.ReadInteger(QStringLiteral("Panel_1"), QStringLiteral("Top"), 0), 60);
}

TEST(FormBounds, BoundsOfSeveralFormsJoinAnOpenBatch) {
    // As at shut-down: the main form and each panel save theirs, and the store is written once.
    const QString store = RegistryStoreFileName(HKEY_CURRENT_USER);
    TBoundsForm main, panel;
    main.setGeometry(10, 20, 300, 200);
    panel.setGeometry(40, 50, 120, 80);
    {
        TRegistryBatch shutDown;
        SaveFormBounds(&main, true, true, QStringLiteral("TMainForm"));
        SaveFormBounds(&panel, true, true, QStringLiteral("Panel_1"));
        EXPECT_FALSE(QFileInfo::exists(store)) << "nothing is saved before the batch closes";
    }
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    for (const char* line : {"Width=dword:300", "Top=dword:20", "Left=dword:40", "Height=dword:80"})
        EXPECT_TRUE(saved.contains(line)) << line;
}

TEST(FormBounds, TheNearestMonitorIsFoundForAnyPoint) {
    for (const TPoint p : {Point(0, 0), Point(-100000, 50), Point(100000, 100000)}) {
        TMonitorInfo info;
        GetMonitorInfoFromPoint(p, info);
        EXPECT_EQ(info.cbSize, 40u);
        EXPECT_GT(info.rcMonitor.Width(), 0);
    }
}

// A window stored with its title bar above the screen's top comes down so that the bar can be
// taken with the mouse; one wholly off every screen comes onto the nearest; one well inside stays.
TEST(FormBounds, AWindowKeepsItsTitleBarOnTheScreen) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect g = screen->availableGeometry();
    QWidget window;
    window.resize(300, 200);
    const int titleBar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    const struct {
        QPoint At;
        QPoint Expected;
    } cases[] = {
        {QPoint(g.left() + 40, g.top() - 5), QPoint(g.left() + 40, g.top() + titleBar)},
        {QPoint(g.left() + 40, g.top() + titleBar + 50), QPoint(g.left() + 40, g.top() + titleBar + 50)},
        {QPoint(g.left() + 40, g.top() - 1000), QPoint(g.left() + 40, g.top() + titleBar)},
    };
    for (const auto& c : cases) {
        window.move(c.At);
        rackmere::KeepOnScreen(&window);
        EXPECT_EQ(window.geometry().topLeft(), c.Expected) << c.At.x() << "," << c.At.y();
    }
}
