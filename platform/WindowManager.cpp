/*
 * Tells whether a window manager frames the program's windows, drops window state left on an X
 * server, and lists the widgets that a self-drawn frame covers. Both questions about a window
 * manager end in one check over an xcb connection: one lends it Qt's connection, which is not
 * closed here, the other opens and closes its own. Replies from xcb are freed here by hand.
 */
#include "platform/WindowManager.h"

#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QLayout>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <QWindow>

#include <xcb/xcb.h>

namespace {

// The standard check: the root window names a window that names itself in the same
// property (a stale property left by a window manager that has gone names no such window).
bool WindowManagerAnnounced(xcb_connection_t* Connection) {
    static const char cCheck[] = "_NET_SUPPORTING_WM_CHECK";
    // Asked with only-if-exists: an atom that no client has interned comes back as XCB_ATOM_NONE
    // instead of being created.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 1, uint16_t(std::strlen(cCheck)), cCheck), nullptr);
    if (!atom) return false;
    const xcb_atom_t property = atom->atom;
    std::free(atom);
    if (property == XCB_ATOM_NONE) return false;
    const auto windowNamedBy = [&](xcb_window_t Window, xcb_window_t& Named) {
        // A window that is gone gives an error and so a null reply, which is how a stale id is
        // refused.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            Connection, xcb_get_property(Connection, 0, Window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
        if (!reply) return false;
        const bool found = reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
                           xcb_get_property_value_length(reply) == int(sizeof(xcb_window_t));
        if (found) std::memcpy(&Named, xcb_get_property_value(reply), sizeof(xcb_window_t));
        std::free(reply);
        return found;
    };
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
    if (!screens.rem) return false;
    xcb_window_t check = XCB_WINDOW_NONE, self = XCB_WINDOW_NONE;
    // The order matters: the first call fills check, which the second reads. If the root names
    // 0x400001, window 0x400001 must name 0x400001 too.
    return windowNamedBy(screens.data->root, check) && windowNamedBy(check, self) && self == check;
}

} // namespace

bool WindowManagerDrawsFrames() {
    if (!qGuiApp) return false;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) return true;
    if (platform != QLatin1String("xcb")) return false;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection() && WindowManagerAnnounced(x11->connection());
}

bool X11WindowManagerRuns(const QByteArray& DisplayName) {
    xcb_connection_t* connection = xcb_connect(DisplayName.constData(), nullptr);
    // A failed xcb_connect still returns an object, never null, so it is tested for an error here
    // and disconnected either way.
    const bool runs = !xcb_connection_has_error(connection) && WindowManagerAnnounced(connection);
    xcb_disconnect(connection);
    return runs;
}

void ForgetWindowManagerState(QWindow* AWindow) {
    // Without a handle there is no native window yet, and winId() below would create one.
    if (!qGuiApp || !AWindow || AWindow->isVisible() || !AWindow->handle()) return;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    static const char cState[] = "_NET_WM_STATE";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(cState)), cState), nullptr);
    if (!atom) return;
    xcb_delete_property(connection, xcb_window_t(AWindow->winId()), atom->atom);
    std::free(atom);
    // The deletion has no reply to wait for, so it could stay in the output buffer without this.
    xcb_flush(connection);
}

QStringList ControlsUnderDrawnFrame(const QWidget* Window) {
    QStringList covered;
    const auto* frame =
        Window->findChild<QWidget*>(QLatin1String(cDrawnFrameName), Qt::FindDirectChildrenOnly);
    if (!frame) return covered;
    // Applies a pending layout first, so that positions are not measured before it has moved the
    // controls.
    if (QLayout* layout = Window->layout()) layout->activate();
    const QRect client = Window->contentsRect();
    for (QWidget* control : Window->findChildren<QWidget*>()) {
        // Child dialogs are found too, but are windows of their own. isVisibleTo also works before
        // Window is shown.
        if (control == frame || frame->isAncestorOf(control) || control->window() != Window ||
            !control->isVisibleTo(Window))
            continue;
        // What of the control shows: clipped by each widget it lies in and by the window (a
        // control placed outside it shows nothing).
        QRect shown = QRect(control->mapTo(Window, QPoint(0, 0)), control->size()) & Window->rect();
        // With a client area from y 30, a control at y 20 to 49 in a parent starting at 30 is cut
        // to 30 to 49 and not listed.
        for (const QWidget* parent = control->parentWidget(); parent && parent != Window;
             parent = parent->parentWidget())
            shown &= QRect(parent->mapTo(Window, QPoint(0, 0)), parent->size());
        if (shown.isEmpty() || client.contains(shown)) continue;
        covered << (control->objectName().isEmpty() ? QLatin1String(control->metaObject()->className())
                                                    : control->objectName());
    }
    return covered;
}
