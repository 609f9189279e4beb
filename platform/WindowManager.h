#pragma once
// What the desktop's window manager does for the program's windows.

#include <QByteArray>
#include <QStringList>

class QWidget;
class QWindow;

// Whether a window manager (or a compositor) draws the frames and captions of top-level
// windows: true on Wayland and on an X display whose window manager announces itself; false
// on a bare X display and on the offscreen and minimal platforms, where a window that wants
// a caption has to draw its own.
bool WindowManagerDrawsFrames();

// Whether a window manager announces itself on the X display of that name (false when the
// display cannot be opened).
bool X11WindowManagerRuns(const QByteArray& DisplayName);

// Clears the state a window manager left on a window the program has hidden (its
// _NET_WM_STATE, such as "hidden" from a minimise): a manager that leaves it there would show
// the window minimised again when the program shows it. Nothing on other platforms, and
// nothing for a window that is shown.
void ForgetWindowManagerState(QWindow* AWindow);

// The object name of the frame (caption bar and edges) that a window draws itself where no
// window manager draws one; it tells the frame in the widget tree of any module.
inline constexpr const char* cDrawnFrameName = "DrawnFrame";

// The controls of Window that show, wholly or in part, under the frame it draws itself (the
// caption bar or an edge) instead of inside the client area the frame leaves: their object
// names (class names where unnamed). Empty for a window without a drawn frame. A layout of
// the window keeps its controls clear, its margins being the frame's; so does a client widget
// under one.
QStringList ControlsUnderDrawnFrame(const QWidget* Window);
