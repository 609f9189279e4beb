// A virtual X display that a test starts for itself, keys and clicks sent to it through
// XTest, and what the X server itself says of a window, for the cases that need a real X
// server (a key grabbed on the display, a window that must really be mapped).
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

namespace testing_support {

// An Xvfb of the test's own, and DISPLAY pointing at it while it lives: the server that a
// connection to Name reaches is that process, and it keeps its state until it goes (no reset
// when its last client leaves). Name is empty when Xvfb is not installed or did not start.
class TVirtualDisplay {
public:
    // AScreen: the screen's size and depth in Xvfb's form, "WxHxD".
    explicit TVirtualDisplay(const QString& AScreen = QStringLiteral("320x240x24"));
    ~TVirtualDisplay();
    TVirtualDisplay(const TVirtualDisplay&) = delete;
    TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

    QByteArray Name;
    // For a failure's message: whether the server still runs, and what it wrote to its errors.
    QString Describe();

private:
    QProcess FProcess;
    QByteArray FPrevious;
    // The display the server last told, also when it did not prove to be this test's own.
    QByteArray FTried;
};

// Presses Ctrl+Pause (Ctrl+Break) on the display; false when the display cannot be opened
// or has no such keys.
bool SendCtrlBreak(const QByteArray& DisplayName);

// What the X server says of a top-level window, asked on a connection of its own.
struct TXWindowState {
    bool Exists = false;
    // Mapped, and its parents too: it can be seen where nothing covers it.
    bool Viewable = false;
    // In root coordinates.
    QRect Geometry;
    // No other viewable top-level window that the window manager stacks (override-redirect
    // ones, such as menus and tool tips, are not) lies above it.
    bool OnTop = false;
    QString Title;
};
TXWindowState XWindowState(const QByteArray& DisplayName, uint64_t AWindow);
// The titles of the viewable top-level windows that the window manager stacks, bottom first.
QStringList XViewableWindows(const QByteArray& DisplayName);
// The frontmost of those windows titled ATitle, for a window of another process; 0 when none.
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
