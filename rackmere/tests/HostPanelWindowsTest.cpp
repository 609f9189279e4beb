// On a real X server (an Xvfb of the test's own, bare and with a window manager), every window that
// the rack's and the tray's menus open is mapped, of a sensible size, on the screen and in
// front, as the X server itself reports it: the offscreen platform counts a window as shown
// whatever the X server would make of it. The menus are opened and their entries chosen with
// the mouse through the X server. Each scenario runs in a child process on that display.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <set>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Form_InstrumentPanel.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "sim/TessaplexSimExports.h"
#include "testing/TestSupport.h"
#include "testing/VirtualDisplay.h"

namespace host_panel_windows {

// Generous: the machine may be busy with other builds.
constexpr int cWait = 30000;

QByteArray Display() {
    return qgetenv("DISPLAY");
}

QString Plain(const QString& ACaption) {
    return QString(ACaption).remove(u'&');
}

// Long enough for a window that was drawn once to lose its picture again (the fault showed
// some 12 s after the window opened).
constexpr int cLaterWait = 15000;

// The screen's picture under APictureName, and whether the window's part of it shows
// something rather than the bare root or a blank: more than one colour, and not mostly
// black (what the X server shows of a window nothing reached).
bool ShotShowsWindow(const QRect& AWindow, const QString& APictureName) {
    const QImage screen = testing_support::GrabXScreen(Display());
    if (screen.isNull()) return false;
    QDir().mkpath(testing_support::ScreenshotsDir());
    screen.save(testing_support::ScreenshotsDir() + u'/' + APictureName + QStringLiteral(".png"));
    const QImage part = screen.copy(AWindow);
    std::set<QRgb> colours;
    int samples = 0, black = 0;
    for (int y = 0; y < part.height(); y += 4)
        for (int x = 0; x < part.width(); x += 4) {
            const QRgb pixel = part.pixel(x, y) & RGB_MASK;
            colours.insert(pixel);
            ++samples;
            if (pixel == 0) ++black;
        }
    return colours.size() > 1 && black * 2 < samples;
}

// The window is still viewable a while later and its picture still shows it.
bool StillShowsLater(QWidget* AWindow, const QString& APictureName) {
    if (!AWindow || !AWindow->internalWinId()) return false;
    QTest::qWait(cLaterWait);
    if (!AWindow || !AWindow->internalWinId()) return false;
    const testing_support::TXWindowState state =
        testing_support::XWindowState(Display(), AWindow->internalWinId());
    return state.Viewable && ShotShowsWindow(state.Geometry, APictureName + QStringLiteral("-later"));
}

// A point of the rack where a right click reaches the rack itself (its background or a
// tile's frame, not a control of an instrument), in global coordinates.
QPoint RackPoint(rackmere::TInstrumentHolderForm& ARack) {
    const QRect shown = ARack.visibleRegion().boundingRect();
    for (int y = shown.top() + 2; y < shown.bottom(); y += 6)
        for (int x = shown.left() + 2; x < shown.right(); x += 6) {
            const QPoint global = ARack.mapToGlobal(QPoint(x, y));
            QWidget* hit = QApplication::widgetAt(global);
            if (hit == &ARack || dynamic_cast<rackmere::TInstrumentPanel*>(hit)) return global;
        }
    return ARack.mapToGlobal(shown.center());
}

// The popup menu that came up, once it is mapped.
QMenu* ShownPopup() {
    QMenu* menu = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && testing_support::XWindowState(Display(), menu->internalWinId()).Viewable;
        },
        cWait);
    return menu;
}

QAction* Entry(QMenu* AMenu, const QString& ACaption) {
    for (QAction* action : AMenu->actions())
        if (action->isVisible() && !action->isSeparator() && Plain(action->text()) == ACaption) return action;
    return nullptr;
}

// Clicks the entry of the open menu with the mouse; false when the menu has no such entry.
bool ClickEntry(QMenu* AMenu, const QString& ACaption) {
    QAction* action = Entry(AMenu, ACaption);
    if (!action) {
        AMenu->close();
        return false;
    }
    const QPoint at = AMenu->mapToGlobal(AMenu->actionGeometry(action).center());
    const QPointer<QMenu> menu(AMenu);
    return testing_support::SendClick(Display(), at, 1) &&
           QTest::qWaitFor([&] { return !menu || !menu->isVisible(); }, cWait);
}

// How a menu comes up: the rack's with a right click on the rack, the tray's as a click on
// the tray icon pops it at the pointer.
using TOpenMenu = std::function<QMenu*()>;

TOpenMenu RackMenu() {
    return [] {
        rackmere::TMainForm* main = rackmere::MainForm();
        rackmere::TInstrumentHolderForm* rack = main && main->Manager ? main->Manager->Rack() : nullptr;
        if (!rack || !testing_support::SendClick(Display(), RackPoint(*rack), 3))
            return static_cast<QMenu*>(nullptr);
        return ShownPopup();
    };
}

TOpenMenu TrayMenu() {
    return [] {
        rackmere::TMainForm* main = rackmere::MainForm();
        if (!main) return static_cast<QMenu*>(nullptr);
        main->PopupTrayMenu();
        return ShownPopup();
    };
}

// The visible captions of the menu's entries, in order; the menu is closed again.
QStringList Captions(const TOpenMenu& AOpen) {
    QStringList captions;
    QMenu* menu = AOpen();
    if (!menu) return captions;
    for (QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator() && !action->menu())
            captions << Plain(action->text());
    menu->close();
    (void)QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }, cWait);
    return captions;
}

// What a chosen entry opened: the new window the X server shows in front.
struct TOpened {
    QPointer<QWidget> Window;
    QString Title;
    testing_support::TXWindowState State;
    bool Modal = false;
    bool PictureShowsIt = false;
};

bool Sensible(const testing_support::TXWindowState& AState) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return AState.Viewable && AState.OnTop && AState.Geometry.width() >= 150 &&
           AState.Geometry.height() >= 80 && screen.contains(AState.Geometry);
}

// The rack's own window: shown in front at a sensible size, most of it on the screen. A window
// manager places it where it likes while it grows with the instruments (openbox may keep the
// place it chose for the empty rack), so its bottom may stand below the screen's edge.
bool RackSensible(const testing_support::TXWindowState& AState) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect shown = screen.intersected(AState.Geometry);
    return AState.Viewable && AState.OnTop && shown.width() >= 150 &&
           shown.height() * 2 >= AState.Geometry.height();
}

QString Describe(const TOpened& AOpened) {
    const QRect g = AOpened.State.Geometry;
    return QStringLiteral("\"%1\": %2, %3, %4x%5+%6+%7; viewable windows bottom first: %8")
        .arg(AOpened.Title,
             AOpened.State.Viewable ? QStringLiteral("viewable") : QStringLiteral("not viewable"),
             AOpened.State.OnTop ? QStringLiteral("in front") : QStringLiteral("not in front"))
        .arg(g.width())
        .arg(g.height())
        .arg(g.x())
        .arg(g.y())
        .arg(testing_support::XViewableWindows(Display()).join(QStringLiteral(" | ")));
}

// Chooses the entry from the menu with the mouse and waits for the window it opens (AWindow
// when given, else any window not shown before, a modal dialog's too) to show in front; a
// modal dialog is cancelled once seen. The picture of the screen is taken then.
TOpened Choose(const TOpenMenu& AOpen, const QString& ACaption, const std::function<QWidget*()>& AWindow,
               const QString& APictureName) {
    TOpened opened;
    std::set<QWidget*> before;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) before.insert(widget);
    const auto candidate = [&]() -> QWidget* {
        if (AWindow) return AWindow();
        if (QWidget* modal = QApplication::activeModalWidget()) return modal;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && !qobject_cast<QMenu*>(widget) && !before.count(widget) &&
                widget->internalWinId())
                return widget;
        return nullptr;
    };
    bool done = false;
    const auto look = [&] {
        if (done) return;
        QWidget* window = candidate();
        if (!window || !window->internalWinId()) return;
        opened.Window = window;
        opened.Title = window->windowTitle();
        opened.State = testing_support::XWindowState(Display(), window->internalWinId());
        if (!Sensible(opened.State)) return;
        done = true;
        opened.PictureShowsIt = ShotShowsWindow(opened.State.Geometry, APictureName);
        if (window == QApplication::activeModalWidget()) {
            opened.Modal = true;
            if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
            else
                window->close();
        }
    };
    // A modal dialog runs its own loop inside the click's handling: the timer looks there.
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, look);
    poll.start();
    // An empty caption: the opener's own click opens the window, with no menu between.
    QMenu* menu = AOpen();
    if (!ACaption.isEmpty() && !menu) {
        opened.Title = QStringLiteral("<the menu did not come up>");
        return opened;
    }
    if (!ACaption.isEmpty() && !ClickEntry(menu, ACaption)) {
        opened.Title = QStringLiteral("<no entry %1>").arg(ACaption);
        return opened;
    }
    (void)QTest::qWaitFor([&] { return done; }, cWait);
    poll.stop();
    // The last word, for the message of a window that never came right.
    if (!done && opened.Window && opened.Window->internalWinId())
        opened.State = testing_support::XWindowState(Display(), opened.Window->internalWinId());
    return opened;
}

// Closes the window as a window manager's close box does, and waits until the X server no
// longer shows it.
bool CloseByItsBox(const TOpened& AOpened) {
    if (!AOpened.Window || AOpened.Modal) return true;
    const WId id = AOpened.Window->internalWinId();
    if (!testing_support::SendWindowClose(Display(), id)) return false;
    return QTest::qWaitFor([&] { return !testing_support::XWindowState(Display(), id).Viewable; }, cWait);
}

QString PictureName(const QString& APrefix, const QString& ACaption) {
    QString name = ACaption.toLower();
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    return APrefix + name.remove(QRegularExpression(QStringLiteral("-+$")));
}

// The rack window shown on the screen, with its modules started.
bool RackShown() {
    rackmere::TMainForm* main = rackmere::MainForm();
    if (!main) return false;
    return QTest::qWaitFor(
        [&] {
            if (!main->isVisible() || !main->Manager || !main->Manager->Rack()) return false;
            const testing_support::TXWindowState state =
                testing_support::XWindowState(Display(), main->internalWinId());
            return state.Viewable && state.Geometry.width() >= 150 && state.Geometry.height() >= 80;
        },
        cWait);
}

// The panel entries of the menu, each chosen twice (closed between), and then the other
// entries that open a window: each window is seen in front, of a sensible size, and its
// picture shows it.
void ExpectEveryWindowOfTheMenuInFront(const TOpenMenu& AOpen, const QString& APrefix) {
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    auto* client = dynamic_cast<rackmere::TCommandLineClient*>(rackmere::GlobalClient());
    ASSERT_TRUE(client);
    const QStringList captions = Captions(AOpen);
    ASSERT_FALSE(captions.isEmpty()) << "the menu came up";
    QStringList panels;
    for (QAction* action : main->PanelActions())
        if (captions.contains(Plain(action->text()))) panels << Plain(action->text());
    EXPECT_TRUE(panels.contains(QStringLiteral("Messages")) && panels.contains(QStringLiteral("Projects")))
        << captions.join(QStringLiteral(", ")).toStdString();
    for (const QString& panel : panels) {
        SCOPED_TRACE(panel.toStdString());
        // Chosen, chosen again after its close, and chosen once more while the rack's window
        // has come over it.
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round == 1   ? "chosen"
                         : round == 2 ? "chosen again after its close"
                                      : "chosen behind");
            const TOpened opened = Choose(
                AOpen, panel, [client, panel] { return client->ServerViewForm(panel); },
                PictureName(APrefix, panel) + (round == 1 ? QString() : QStringLiteral("-%1").arg(round)));
            EXPECT_TRUE(Sensible(opened.State)) << Describe(opened).toStdString();
            EXPECT_TRUE(opened.PictureShowsIt) << Describe(opened).toStdString();
            if (round == 2) {
                main->ActionOpenExecute();
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] { return testing_support::XWindowState(Display(), main->internalWinId()).OnTop; },
                    cWait))
                    << "the rack's window came to the front";
                continue;
            }
            EXPECT_TRUE(CloseByItsBox(opened)) << Describe(opened).toStdString();
        }
    }
    // The program's other windows the menu opens; each closed again (a modal one cancelled).
    for (const char* caption : {"Home", "Devices...", "Run Script...", "Options...", "About..."}) {
        const QString entry = QString::fromLatin1(caption);
        if (!captions.contains(entry)) continue;
        SCOPED_TRACE(caption);
        const TOpened opened = Choose(AOpen, entry, nullptr, PictureName(APrefix, entry));
        EXPECT_TRUE(Sensible(opened.State)) << Describe(opened).toStdString();
        EXPECT_TRUE(opened.PictureShowsIt) << Describe(opened).toStdString();
        EXPECT_TRUE(CloseByItsBox(opened)) << Describe(opened).toStdString();
        // A window that stays behind (a dialog the entry left open) goes before the next.
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    }
    // The last window gone, a window manager restacks what stays a moment later.
    TOpened rack;
    rack.Window = main;
    rack.Title = main->windowTitle();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            rack.State = testing_support::XWindowState(Display(), main->internalWinId());
            return RackSensible(rack.State) || !main->isVisible();
        },
        cWait))
        << "the rack window is still shown: " << Describe(rack).toStdString();
}

// The child's host as the program starts: the rack's window first, then the modules, then
// the demo workspace named on the command line, on the simulated board's USB cable.
class THostOnDisplay {
public:
    THostOnDisplay()
        : FCopy(host_driver::CopyOfDemoWorkspace()) {
        const QString system = testing_support::SystemDir();
        for (const char* name : {"Chainwarden.so", "Pinferry.so", "Plugwright.so"})
            EXPECT_TRUE(LoadLibrary(system + u'/' + QLatin1String(name))) << name;
        const auto setCableAttached = reinterpret_cast<TTessaplexSim_SetCableAttached>(
            GetProcAddress(LoadLibrary(system + u'/' + QLatin1String(sim::TessaplexSimModuleName)),
                           "TessaplexSim_SetCableAttached"));
        EXPECT_TRUE(setCableAttached && setCableAttached(0, 0) == 0);
        rackmere::FileExtensions_Create(testing_support::BinDir());
        FClient =
            std::make_unique<rackmere::TCommandLineClient>(testing_support::BinDir(), rackmere::cHostServers,
                                                           rackmere::TCommandLineClient::TServerStart::Later);
        SetClient(FClient->ClientInterface().Get());
        FClient->ShowMainFormThenStartServers(
            [this] {
                FClient->OpenDocumentsNamed({FCopy + QStringLiteral("/Demo.DsnWrk")});
                FStarted = true;
            },
            [this](const QString& AMessage) { ADD_FAILURE() << AMessage.toStdString(); });
    }
    ~THostOnDisplay() {
        {
            TRegistryBatch shutDownWrites(HKEY_CURRENT_USER);
            rackmere::FreeMainForm();
            FClient.reset();
        }
        SetClient(nullptr);
        rackmere::FileExtensions_Free();
    }
    THostOnDisplay(const THostOnDisplay&) = delete;
    THostOnDisplay& operator=(const THostOnDisplay&) = delete;
    // Started, with the rack's window in front and the board's instruments in it.
    bool Ready() const {
        if (FCopy.isEmpty() || !QTest::qWaitFor([this] { return FStarted; }, cWait)) return false;
        rackmere::TMainForm* main = rackmere::MainForm();
        return RackShown() && QTest::qWaitFor([&] { return !main->Manager->Rack()->Tiles.empty(); }, cWait);
    }

private:
    QString FCopy;
    std::unique_ptr<rackmere::TCommandLineClient> FClient;
    bool FStarted = false;
};

// Starts the case in a child process on an X display of this test's own, of that desktop.
void RunOnDisplayOfItsOwn(testing_support::TDesktop ADesktop, const QString& ACase,
                          const QString& ASoftDevices = QString()) {
    testing_support::TVirtualDisplay display(QStringLiteral("1280x1024x24"), ADesktop);
    if (display.Name.isEmpty()) GTEST_SKIP() << display.Missing.toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.Name));
    env.insert(QStringLiteral("RACKMERE_SIM_BOARDS"), QStringLiteral("1"));
    env.remove(QStringLiteral("RACKMERE_SIM_CABLES"));
    if (ASoftDevices.isEmpty())
        env.remove(QStringLiteral("RACKMERE_SIM_SOFT_DEVICES"));
    else
        env.insert(QStringLiteral("RACKMERE_SIM_SOFT_DEVICES"), ASoftDevices);
    env.remove(QStringLiteral("RACKMERE_SIM_HARD_DEVICES"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), testing_support::MakeTempDir(QStringLiteral("config")));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The test main asks for offscreen windows; the command line's platform comes first.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-platform"), QStringLiteral("xcb"),
                                                          QStringLiteral("--gtest_also_run_disabled_tests"),
                                                          QStringLiteral("--gtest_filter=") + ACase});
    ASSERT_TRUE(child.waitForFinished(240000)) << "the child did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

class HostPanelWindows : public testing::TestWithParam<testing_support::TDesktop> {};

} // namespace host_panel_windows

using host_panel_windows::HostPanelWindows;

// No tray on the display: the rack's menu carries the program's commands.
TEST(HostPanelWindowsChild, DISABLED_RackMenu) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const gui_fakes::TTrayScope tray(false);
    const host_panel_windows::THostOnDisplay host;
    ASSERT_TRUE(host.Ready());
    // The Projects panel that the workspace's load showed stays in front while the rack fills
    // with the board's instruments behind it.
    QTest::qWait(1500);
    auto* client = dynamic_cast<rackmere::TCommandLineClient*>(rackmere::GlobalClient());
    ASSERT_TRUE(client && client->ServerViewForm(QStringLiteral("Projects")));
    host_panel_windows::TOpened projects;
    projects.Window = client->ServerViewForm(QStringLiteral("Projects"));
    projects.Title = projects.Window->windowTitle();
    projects.State =
        testing_support::XWindowState(host_panel_windows::Display(), projects.Window->internalWinId());
    EXPECT_TRUE(host_panel_windows::Sensible(projects.State))
        << host_panel_windows::Describe(projects).toStdString();
    // The panel the load showed keeps its picture, not only the moment it opened.
    EXPECT_TRUE(
        host_panel_windows::StillShowsLater(projects.Window, QStringLiteral("rack-panel-projects-shown")))
        << host_panel_windows::Describe(projects).toStdString();
    host_panel_windows::ExpectEveryWindowOfTheMenuInFront(host_panel_windows::RackMenu(),
                                                          QStringLiteral("rack-panel-"));
}

TEST(HostPanelWindowsChild, DISABLED_TrayMenu) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const gui_fakes::TTrayScope tray(true);
    const host_panel_windows::THostOnDisplay host;
    ASSERT_TRUE(host.Ready());
    host_panel_windows::ExpectEveryWindowOfTheMenuInFront(host_panel_windows::TrayMenu(),
                                                          QStringLiteral("tray-panel-"));
    // The rack's window put away, Open brings it back in front.
    rackmere::TMainForm* main = rackmere::MainForm();
    main->PutAway();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !testing_support::XWindowState(host_panel_windows::Display(), main->internalWinId())
                        .Viewable;
        },
        host_panel_windows::cWait));
    const host_panel_windows::TOpened opened = host_panel_windows::Choose(
        host_panel_windows::TrayMenu(), QStringLiteral("Open"), [main] { return main; },
        QStringLiteral("tray-panel-open"));
    EXPECT_TRUE(host_panel_windows::Sensible(opened.State))
        << host_panel_windows::Describe(opened).toStdString();
}

// The memory instrument's and the bus probe's tiles each open their editor in a window of its
// own, clicked as the mouse does.
TEST(HostPanelWindowsChild, DISABLED_MemoryEditors) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const gui_fakes::TTrayScope tray(false);
    const host_panel_windows::THostOnDisplay host;
    ASSERT_TRUE(host.Ready());
    rackmere::TInstrumentHolderForm& rack = *rackmere::MainForm()->Manager->Rack();
    std::vector<QWidget*> buttons;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            buttons.clear();
            for (rackmere::TInstrumentPanel* tile : rack.Tiles)
                if (auto* button = tile->findChild<QWidget*>(QStringLiteral("Button_ShowPanel")))
                    buttons.push_back(button);
            return buttons.size() == 2;
        },
        host_panel_windows::cWait));
    int index = 0;
    for (QWidget* button : buttons) {
        SCOPED_TRACE(index);
        // The tile scrolled into the rack's view, where the mouse can reach its button.
        if (QScrollArea* scroller = rackmere::MainForm()->Manager->RackScroller())
            scroller->ensureWidgetVisible(button);
        QTest::qWait(100);
        const host_panel_windows::TOpened opened = host_panel_windows::Choose(
            [button]() -> QMenu* {
                testing_support::SendClick(host_panel_windows::Display(),
                                           button->mapToGlobal(button->rect().center()), 1);
                return nullptr;
            },
            QString(), nullptr, QStringLiteral("rack-panel-memory-editor-%1").arg(++index));
        EXPECT_TRUE(host_panel_windows::Sensible(opened.State))
            << host_panel_windows::Describe(opened).toStdString();
        EXPECT_TRUE(opened.PictureShowsIt) << host_panel_windows::Describe(opened).toStdString();
        EXPECT_TRUE(host_panel_windows::StillShowsLater(
            opened.Window, QStringLiteral("rack-panel-memory-editor-%1").arg(index)))
            << "still drawn a while later: " << host_panel_windows::Describe(opened).toStdString();
        EXPECT_TRUE(host_panel_windows::CloseByItsBox(opened))
            << host_panel_windows::Describe(opened).toStdString();
    }
}

TEST_P(HostPanelWindows, TheMemoryEditorsOpenInFrontOnAnXServerAndShowTheirMemory) {
    host_panel_windows::RunOnDisplayOfItsOwn(GetParam(),
                                             QStringLiteral("HostPanelWindowsChild.DISABLED_MemoryEditors"),
                                             QStringLiteral("RAM_16x32,WB_PROBE"));
}

// The memory instrument and the bus probe make eight instruments: the rack is nearly as tall as
// the screen, and the panels open wholly over it.
TEST_P(HostPanelWindows, EveryWindowTheRacksMenuOpensIsMappedInFrontOnAnXServer) {
    host_panel_windows::RunOnDisplayOfItsOwn(GetParam(),
                                             QStringLiteral("HostPanelWindowsChild.DISABLED_RackMenu"),
                                             QStringLiteral("RAM_16x32,WB_PROBE"));
}

TEST_P(HostPanelWindows, EveryWindowTheTraysMenuOpensIsMappedInFrontOnAnXServer) {
    host_panel_windows::RunOnDisplayOfItsOwn(GetParam(),
                                             QStringLiteral("HostPanelWindowsChild.DISABLED_TrayMenu"));
}

// The program as it is started by hand: the demo workspace on its command line, and the board
// with the memory instrument and the bus probe, eight instruments in a rack nearly as tall as
// the screen. The Projects panel that the workspace's load shows lies wholly over the rack, and
// the screen shows its content when it opens and a while later.
TEST_P(HostPanelWindows,
       TheProjectsPanelOfTheWorkspaceNamedAtStartShowsItsContentOverARackOfEightInstruments) {
    testing_support::TVirtualDisplay display(QStringLiteral("1280x1024x24"), GetParam());
    if (display.Name.isEmpty()) GTEST_SKIP() << display.Missing.toStdString();
    const QString workspace = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(workspace.isEmpty());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.Name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("RACKMERE_SIM_BOARDS"), QStringLiteral("1"));
    env.insert(QStringLiteral("RACKMERE_SIM_CABLES"), QStringLiteral("usb"));
    env.insert(QStringLiteral("RACKMERE_SIM_SOFT_DEVICES"), QStringLiteral("RAM_16x32,WB_PROBE"));
    env.remove(QStringLiteral("RACKMERE_SIM_HARD_DEVICES"));
    env.insert(QStringLiteral("XILINX"),
               testing_support::BinDir() + QStringLiteral("/SimVendorTools/Xilinx"));
    env.insert(QStringLiteral("RACKMERE_SETTINGS_ROOT"),
               testing_support::MakeTempDir(QStringLiteral("settings")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), testing_support::MakeTempDir(QStringLiteral("config")));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(testing_support::HostExecutable(), {workspace + QStringLiteral("/Demo.DsnWrk")});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The session ends as the desktop ends it, however the case ends.
    const auto end = qScopeGuard([&program] {
        if (program.state() == QProcess::Running && program.processId() > 0)
            ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        if (!program.waitForFinished(20000)) program.kill();
        program.waitForFinished(5000);
    });
    const QRect screen(0, 0, 1280, 1024);
    host_panel_windows::TOpened panel;
    testing_support::TXWindowState rack;
    const auto describe = [&] {
        return QStringLiteral("%1; the rack's window %2x%3+%4+%5; %6")
            .arg(host_panel_windows::Describe(panel))
            .arg(rack.Geometry.width())
            .arg(rack.Geometry.height())
            .arg(rack.Geometry.x())
            .arg(rack.Geometry.y())
            .arg(display.Describe())
            .toStdString();
    };
    const bool overTheRack = QTest::qWaitFor(
        [&] {
            // A program that ended has nothing more to show.
            if (program.state() != QProcess::Running) return true;
            const uint64_t panelWindow =
                testing_support::XViewableWindowNamed(display.Name, QStringLiteral("Projects"));
            const uint64_t rackWindow = testing_support::XViewableWindowNamed(
                display.Name, QStringLiteral("Rackmere Instrument Rack"));
            if (!panelWindow || !rackWindow) return false;
            panel.State = testing_support::XWindowState(display.Name, panelWindow);
            panel.Title = panel.State.Title;
            rack = testing_support::XWindowState(display.Name, rackWindow);
            return rack.Geometry.height() > screen.height() * 3 / 4 &&
                   rack.Geometry.intersected(panel.State.Geometry).height() * 2 >
                       panel.State.Geometry.height();
        },
        2 * host_panel_windows::cWait);
    ASSERT_TRUE(overTheRack && program.state() == QProcess::Running) << describe() << "\n"
                                                                     << program.readAll().toStdString();
    // The rack has settled with its eight instruments.
    QTest::qWait(1500);
    EXPECT_TRUE(panel.State.Viewable && panel.State.OnTop && screen.contains(panel.State.Geometry))
        << describe();
    EXPECT_TRUE(host_panel_windows::ShotShowsWindow(panel.State.Geometry,
                                                    QStringLiteral("rack-panel-projects-program")))
        << describe();
    QTest::qWait(host_panel_windows::cLaterWait);
    panel.State = testing_support::XWindowState(
        display.Name, testing_support::XViewableWindowNamed(display.Name, QStringLiteral("Projects")));
    // A window that came over the panel (an error box) says why in the program's log.
    EXPECT_TRUE(panel.State.Viewable && panel.State.OnTop) << describe() << "\n"
                                                           << program.readAll().toStdString();
    EXPECT_TRUE(host_panel_windows::ShotShowsWindow(panel.State.Geometry,
                                                    QStringLiteral("rack-panel-projects-program-later")))
        << describe();
}

INSTANTIATE_TEST_SUITE_P(Desktops, HostPanelWindows, testing::ValuesIn(testing_support::cDesktops),
                         testing_support::TDesktopTestName());
