// The main window as a user meets it, with and without a tray: minimise, restore, close
// and exit through the menus, the window's state checked after each step; offscreen in
// this process, and on a real X display (Xvfb) in a child process.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/WindowManager.h"
#include "rackmere/forms/Form_About.h"
#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Form_Options.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/TestSupport.h"
#include "testing/VirtualDisplay.h"

using namespace rackmere;
using namespace gui_fakes;

namespace {

// Handles what is waiting: events posted by the step just taken and those the window system
// sent back so far.
void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// On a real display the window system answers a step later, and a window manager later still:
// each expectation first waits for the state it expects, or ten seconds.
constexpr int cStateWait = 10000;

// Runs the message loop until something ends it; the exit code, or -1 when nothing
// ended it within ten seconds.
int RunLoop(const std::function<void()>& AStep) {
    QTimer::singleShot(0, qApp, AStep);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(10000);
    return QApplication::exec();
}

// The menu through which the user reaches the program's commands: the tray menu, or the
// rack's pop-up menu where there is no tray. Shown at the rack, as a click shows it.
QMenu* CommandMenu(TMainForm& AForm, std::unique_ptr<QMenu>& AOwned) {
    QMenu* menu = nullptr;
    if (AForm.HasTray()) {
        EXPECT_TRUE(AForm.PopupMenuPopup());
        menu = AForm.PopupMenu;
    } else {
        AOwned.reset(AForm.Manager->Rack()->BuildPopupMenu());
        menu = AOwned.get();
    }
    return menu;
}

void ExpectShown(TMainForm& AForm, const char* AStep) {
    (void)QTest::qWaitFor(
        [&] {
            return AForm.isVisible() && !AForm.isMinimized() && AForm.Manager->Rack()->isVisible() &&
                   AForm.Manager->Rack()->geometry() == AForm.rect();
        },
        cStateWait);
    EXPECT_TRUE(AForm.isVisible()) << AStep;
    EXPECT_FALSE(AForm.isMinimized()) << AStep;
    EXPECT_TRUE(AForm.Manager->Rack()->isVisible()) << AStep;
    EXPECT_EQ(AForm.Manager->Rack()->geometry(), AForm.rect()) << AStep << ": the rack fills the window";
}

void ExpectPutAway(TMainForm& AForm, const char* AStep) {
    // Under a window manager the minimise is done once the window has left the screen: the
    // manager answers late, and a restore asked before its answer would be undone by it.
    const bool onDisplay = WindowManagerDrawsFrames();
    (void)QTest::qWaitFor(
        [&] {
            return AForm.HasTray()
                       ? !AForm.isVisible() && AForm.CoolTrayIcon->isVisible()
                       : AForm.isMinimized() && AForm.isVisible() &&
                             !(onDisplay && AForm.windowHandle() && AForm.windowHandle()->isExposed());
        },
        cStateWait);
    if (AForm.HasTray()) {
        EXPECT_FALSE(AForm.isVisible()) << AStep << ": in the tray";
        EXPECT_TRUE(AForm.CoolTrayIcon->isVisible()) << AStep;
    } else {
        EXPECT_TRUE(AForm.isMinimized()) << AStep << ": on the taskbar";
        EXPECT_TRUE(AForm.isVisible()) << AStep << ": a minimised window is still there to restore";
        if (onDisplay && AForm.windowHandle())
            EXPECT_FALSE(AForm.windowHandle()->isExposed()) << AStep << ": off the screen";
    }
}

// Everything a user does to the window, in order. Screenshots are named after APrefix.
void RunWindowScenario(bool ATray, const QString& APrefix) {
    const TTrayScope trayScope(ATray);
    const TConfigHomeScope configHome;
    TWorkbenchScope workbench;
    workbench->Add(Desc("COUNTER", 1, 120));
    TMainForm form;
    EXPECT_EQ(form.HasTray(), ATray);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Settle();
    ExpectShown(form, "shown");
    SaveShot(&form, APrefix + u"Rack"_qs);

    // The commands are there, tray or not.
    std::unique_ptr<QMenu> owned;
    QMenu* menu = CommandMenu(form, owned);
    for (const QString& caption : {u"Live"_qs, u"O&ptions..."_qs, u"&About..."_qs, u"E&xit"_qs})
        EXPECT_TRUE(MenuItem(menu, caption)) << caption.toStdString() << " in " << MenuTexts(menu);
    menu->popup(form.mapToGlobal(QPoint(60, 40)));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    Settle();
    SaveShot(menu, APrefix + u"Menu"_qs);
    menu->hide();

    // About from the menu; a second About raises the same window; Escape closes it.
    MenuItem(CommandMenu(form, owned), u"&About..."_qs)->trigger();
    QPointer<TAboutForm> about = form.AboutForm();
    ASSERT_TRUE(about);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about.data()));
    Settle();
    SaveShot(about, APrefix + u"About"_qs);
    MenuItem(CommandMenu(form, owned), u"&About..."_qs)->trigger();
    EXPECT_EQ(form.AboutForm(), about.data()) << "one about window at a time";
    QTest::keyClick(about.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull()) << "Escape closes the about window";

    // Options from the menu: the dialog as the user sees it, then Cancel.
    const TModalFormHook previous = SetModalFormHook([&](QDialog& ADialog) {
        ADialog.show();
        if (QTest::qWaitForWindowExposed(&ADialog)) Settle();
        SaveShot(&ADialog, APrefix + u"Preferences"_qs);
        ADialog.hide();
        return int32_t(mrCancel);
    });
    MenuItem(CommandMenu(form, owned), u"O&ptions..."_qs)->trigger();
    SetModalFormHook(previous);

    // Minimise; a refresh of the rack while it is away leaves it there.
    form.showMinimized();
    Settle();
    ExpectPutAway(form, "minimised");
    form.ReceiveClientNotification(Korvo(cKorvoOnIdle));
    Settle();
    ExpectPutAway(form, "refreshed while minimised");

    // Restore: Open from the tray menu, or the taskbar where there is no tray.
    if (ATray)
        MenuItem(CommandMenu(form, owned), u"&Open"_qs)->trigger();
    else
        form.showNormal();
    Settle();
    ExpectShown(form, "restored");

    // The close box: to the tray, or the end of the program where there is no tray.
    if (ATray) {
        EXPECT_FALSE(form.close());
        Settle();
        ExpectPutAway(form, "closed");
        form.ReceiveClientNotification(Korvo(cKorvoOnIdle));
        Settle();
        ExpectPutAway(form, "refreshed while closed");
        MenuItem(CommandMenu(form, owned), u"&Open"_qs)->trigger();
        Settle();
        ExpectShown(form, "opened again");
    } else {
        bool closed = false;
        EXPECT_EQ(RunLoop([&] { closed = form.close(); }), 0) << "closing ends the program";
        EXPECT_TRUE(closed);
        EXPECT_FALSE(form.isVisible());
        form.show(); // as a new start would
        Settle();
        ExpectShown(form, "started again");
    }

    // Exit through the menu ends the message loop.
    EXPECT_EQ(RunLoop([&] { MenuItem(CommandMenu(form, owned), u"E&xit"_qs)->trigger(); }), 0);
}

} // namespace

TEST(HostWindow, MinimiseRestoreCloseAndExitWithATray) {
    RunWindowScenario(true, u"Offscreen_Tray_"_qs);
}

TEST(HostWindow, MinimiseRestoreCloseAndExitWithoutATray) {
    RunWindowScenario(false, u"Offscreen_NoTray_"_qs);
}

// The same on a real display; started by the test below, in a child process on Xvfb.
TEST(HostWindowOnDisplay, DISABLED_Scenario) {
    const bool tray = qEnvironmentVariable("RACKMERE_TEST_TRAY") == u"1"_qs;
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_qs);
    const bool managed = qEnvironmentVariable("RACKMERE_TEST_DESKTOP") == u"Managed"_qs;
    RunWindowScenario(tray, (managed ? u"Managed_"_qs : QString()) +
                                (tray ? u"Xvfb_Tray_"_qs : u"Xvfb_NoTray_"_qs));
}

// On a bare X server, where the program draws its windows' captions and minimises them itself,
// and under a window manager, which frames, minimises and restores them.
class HostWindowOnXvfb : public testing::TestWithParam<testing_support::TDesktop> {};

TEST_P(HostWindowOnXvfb, MinimiseRestoreCloseAndExit) {
    for (const bool tray : {false, true}) {
        const testing_support::TVirtualDisplay display(u"1024x768x24"_qs, GetParam());
        if (display.Name.isEmpty()) GTEST_SKIP() << display.Missing.toStdString();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"RACKMERE_TEST_TRAY"_qs, tray ? u"1"_qs : u"0"_qs);
        env.insert(u"XDG_CONFIG_HOME"_qs, testing_support::MakeTempDir(u"config"_qs));
        env.insert(u"DISPLAY"_qs, QString::fromLatin1(display.Name));
        env.insert(u"RACKMERE_TEST_DESKTOP"_qs,
                   QString::fromLatin1(testing_support::DesktopName(GetParam())));
        env.remove(u"WAYLAND_DISPLAY"_qs);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {u"-platform"_qs, u"xcb"_qs, u"--gtest_also_run_disabled_tests"_qs,
                     u"--gtest_filter=HostWindowOnDisplay.DISABLED_Scenario"_qs});
        ASSERT_TRUE(child.waitForFinished(120000)) << "the child did not end";
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << (tray ? "tray" : "no tray") << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_qs)) << output.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, HostWindowOnXvfb, testing::ValuesIn(testing_support::cDesktops),
                         testing_support::TDesktopTestName());
