/*
 * Tests X11WindowManagerRuns on a virtual X server, with a client that only makes a window
 * manager's announcement and manages no windows. Client and probe share nothing but the server's
 * state, so each change has to reach the server before the probe looks. One client passes in order
 * through silent, half announced, fully announced and gone, each stage building on the last. A
 * separate test asks WindowManagerDrawsFrames in the test process itself.
 */
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "platform/WindowManager.h"
#include "testing/VirtualDisplay.h"

namespace {

// What a window manager does to announce itself: the root window and a window of its own
// both name that window.
class TAnnouncingClient {
public:
    explicit TAnnouncingClient(const QByteArray& DisplayName)
        : FConnection(xcb_connect(DisplayName.constData(), nullptr)) {
        static const char cCheck[] = "_NET_SUPPORTING_WM_CHECK";
        // The 0 lets the server create the atom, which a bare server may not have yet.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, uint16_t(std::strlen(cCheck)), cCheck), nullptr);
        FProperty = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(atom);
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        FWindow = xcb_generate_id(FConnection);
        // Never mapped: the window exists only to have an id and carry the property.
        xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FWindow, FRoot, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    ~TAnnouncingClient() { xcb_disconnect(FConnection); }
    // Still connected: every request so far reached the server.
    bool Connected() const { return !xcb_connection_has_error(FConnection); }

    void Announce(bool OnItsOwnWindow) {
        Set(FRoot);
        if (OnItsOwnWindow) Set(FWindow);
        Sync();
    }
    // The window's own property goes with it, while the root keeps naming an id that no longer
    // exists.
    void DestroyItsWindow() {
        xcb_destroy_window(FConnection, FWindow);
        Sync();
    }

private:
    void Set(xcb_window_t On) {
        // Format 32 with one item: the value is the window's id. Replacing makes a repeated
        // announcement harmless.
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, On, FProperty, XCB_ATOM_WINDOW, 32, 1,
                            &FWindow);
    }
    // A round trip, so that the requests before it have reached the server.
    void Sync() { free(xcb_get_input_focus_reply(FConnection, xcb_get_input_focus(FConnection), nullptr)); }

    xcb_connection_t* FConnection;
    xcb_atom_t FProperty = XCB_ATOM_NONE;
    xcb_window_t FRoot = XCB_WINDOW_NONE;
    xcb_window_t FWindow = XCB_WINDOW_NONE;
};

} // namespace

TEST(WindowManager, AWindowManagerCountsOnlyWhenItsAnnouncementChecksOut) {
    testing_support::TVirtualDisplay display;
    if (display.Name.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    // Declared after the display, so it disconnects before the display is destroyed.
    TAnnouncingClient manager(display.Name);
    ASSERT_TRUE(manager.Connected()) << display.Describe().toStdString();
    EXPECT_FALSE(X11WindowManagerRuns(display.Name)) << "a bare X server";
    manager.Announce(false);
    EXPECT_FALSE(X11WindowManagerRuns(display.Name)) << "the named window does not name itself";
    manager.Announce(true);
    ASSERT_TRUE(manager.Connected()) << display.Describe().toStdString();
    EXPECT_TRUE(X11WindowManagerRuns(display.Name));
    manager.DestroyItsWindow();
    EXPECT_FALSE(X11WindowManagerRuns(display.Name)) << "a manager that has gone left the root's property";
    EXPECT_FALSE(X11WindowManagerRuns(":9999")) << "no such display";
}

TEST(WindowManager, OffscreenWindowsDrawTheirOwnCaptions) {
    EXPECT_FALSE(WindowManagerDrawsFrames());
}
