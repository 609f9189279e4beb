// A virtual X display that a test starts for itself, keys and clicks sent to it through
// XTest, and what the X server itself says of a window, for the cases that need a real X
// server (a key grabbed on the display, a window that must really be mapped). A display may
// have a window manager, as a desktop has: then the root's children are the manager's frames
// and the program's windows lie inside them, so every question about a window goes through
// the client windows found below the frames.
#pragma once

#include <cstdint>
#include <string>

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testing_support {

// The desktop a case runs on: a bare X server, where the program's windows are the root's
// children, or one with a window manager (openbox) that frames them, as most desktops have.
enum class TDesktop { Bare, Managed };
// For test names and messages: "Bare", "Managed".
const char* DesktopName(TDesktop ADesktop);
// Both desktops, for the cases that run on each:
// INSTANTIATE_TEST_SUITE_P(Desktops, Suite, testing::ValuesIn(cDesktops), TDesktopTestName()).
inline constexpr TDesktop cDesktops[] = {TDesktop::Bare, TDesktop::Managed};
struct TDesktopTestName {
    template <class TInfo> std::string operator()(const TInfo& AInfo) const {
        return DesktopName(AInfo.param);
    }
};

// An Xvfb of the test's own, and DISPLAY pointing at it while it lives: the server that a
// connection to Name reaches is that process, and it keeps its state until it goes (no reset
// when its last client leaves). Name is empty when Xvfb is not installed or did not start, or
// when a managed desktop was asked for and its window manager is not installed or did not
// announce itself; Missing says which.
class TVirtualDisplay {
public:
    // AScreen: the screen's size and depth in Xvfb's form, "WxHxD".
    explicit TVirtualDisplay(const QString& AScreen = QStringLiteral("320x240x24"),
                             TDesktop ADesktop = TDesktop::Bare);
    ~TVirtualDisplay();
    TVirtualDisplay(const TVirtualDisplay&) = delete;
    TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

    QByteArray Name;
    // Why Name is empty, for a skip's message; empty when the display is there.
    QString Missing;
    // For a failure's message: whether the server still runs, and what it wrote to its errors.
    QString Describe();

private:
    // Starts openbox on the display and waits until it manages the screen.
    bool StartWindowManager();

    QProcess FProcess;
    QProcess FWindowManager;
    QTemporaryDir FWindowManagerSettings;
    QByteArray FPrevious;
    // The display the server last told, also when it did not prove to be this test's own.
    QByteArray FTried;
};

// Presses Ctrl+Pause (Ctrl+Break) on the display; false when the display cannot be opened
// or has no such keys.
bool SendCtrlBreak(const QByteArray& DisplayName);

// What the X server says of a top-level window, asked on a connection of its own. AWindow is
// the program's own window (Qt's winId, or what XViewableWindowNamed found), framed or not.
struct TXWindowState {
    bool Exists = false;
    // Mapped, and its frame too: it can be seen where nothing covers it.
    bool Viewable = false;
    // The window's own area (inside its frame), in root coordinates.
    QRect Geometry;
    // No other viewable top-level window that the window manager stacks (override-redirect
    // ones, such as menus and tool tips, are not) lies above it: its frame is the topmost.
    bool OnTop = false;
    QString Title;
};
TXWindowState XWindowState(const QByteArray& DisplayName, uint64_t AWindow);
// The titles of the viewable top-level windows that the window manager stacks, bottom first
// (the client windows' titles, not their frames').
QStringList XViewableWindows(const QByteArray& DisplayName);
// The frontmost of those windows titled ATitle, for a window of another process: the client
// window, which XWindowState and SendWindowClose take; 0 when none.
uint64_t XViewableWindowNamed(const QByteArray& DisplayName, const QString& ATitle);
// The whole screen as the X server shows it; a null image when the display cannot be read.
// It is one read of the root window: a screen put together from each window's own contents
// (as xwd does when the program's windows have a colormap of their own) shows a window that
// lies wholly inside a lower one as black, for the X server gives no contents for the parts
// of the lower window that another covers.
QImage GrabXScreen(const QByteArray& DisplayName);
// Moves the pointer to AAt (root coordinates) and clicks the button there (1 left, 3 right).
bool SendClick(const QByteArray& DisplayName, const QPoint& AAt, int AButton);
// Asks the window to close as a window manager's close box does (WM_DELETE_WINDOW).
bool SendWindowClose(const QByteArray& DisplayName, uint64_t AWindow);

} // namespace testing_support
