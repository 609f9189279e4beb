#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QTest>

#include "testing/VirtualDisplay.h"

namespace {

// A client's first request and its answer on a connection of its own: false when the
// server closed the connection or never took it.
bool AnswersOnANewConnection(const QByteArray& DisplayName) {
    xcb_connection_t* connection = xcb_connect(DisplayName.constData(), nullptr);
    xcb_get_input_focus_reply_t* reply =
        xcb_connection_has_error(connection)
            ? nullptr
            : xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool answered = reply && !xcb_connection_has_error(connection);
    std::free(reply);
    xcb_disconnect(connection);
    return answered;
}

} // namespace

// A test asks the X server about its windows on connections of its own, opened and closed at
// once, while the program it started connects: the program's connection holds, whenever it
// comes between the test's questions.
TEST(VirtualDisplay, AClientConnectingAsTheLastOneLeavesKeepsItsConnection) {
    testing_support::TVirtualDisplay display;
    if (display.Name.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    int lost = 0;
    for (int i = 0; i < 200; ++i) {
        xcb_disconnect(xcb_connect(display.Name.constData(), nullptr));
        lost += !AnswersOnANewConnection(display.Name);
    }
    EXPECT_EQ(lost, 0) << display.Describe().toStdString();
}

// The server reached by the display's name keeps what a client left on it.
TEST(VirtualDisplay, KeepsTheStateClientsLeftAfterTheLastOneLeaves) {
    testing_support::TVirtualDisplay display;
    if (display.Name.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    static const char cName[] = "RACKMERE_TEST_ATOM";
    xcb_connection_t* first = xcb_connect(display.Name.constData(), nullptr);
    xcb_intern_atom_reply_t* made =
        xcb_intern_atom_reply(first, xcb_intern_atom(first, 0, sizeof(cName) - 1, cName), nullptr);
    ASSERT_TRUE(made);
    std::free(made);
    xcb_disconnect(first);
    xcb_connection_t* second = xcb_connect(display.Name.constData(), nullptr);
    xcb_intern_atom_reply_t* found =
        xcb_intern_atom_reply(second, xcb_intern_atom(second, 1, sizeof(cName) - 1, cName), nullptr);
    EXPECT_TRUE(found && found->atom != XCB_ATOM_NONE) << "the atom made before is still there";
    std::free(found);
    xcb_disconnect(second);
}

namespace {

// A plain client of the display with top-level windows of its own, titled as asked.
class TPlainClient {
public:
    explicit TPlainClient(const QByteArray& DisplayName)
        : FConnection(xcb_connect(DisplayName.constData(), nullptr)) {}
    ~TPlainClient() { xcb_disconnect(FConnection); }
    TPlainClient(const TPlainClient&) = delete;
    TPlainClient& operator=(const TPlainClient&) = delete;
    bool Connected() const { return !xcb_connection_has_error(FConnection); }

    xcb_window_t Show(const QByteArray& ATitle, int16_t AX) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
        const xcb_window_t window = xcb_generate_id(FConnection);
        xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, window, screen->root, AX, 20, 120, 90, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const xcb_atom_t netName = Atom("_NET_WM_NAME"), utf8 = Atom("UTF8_STRING");
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, window, netName, utf8, 8,
                            uint32_t(ATitle.size()), ATitle.constData());
        xcb_map_window(FConnection, window);
        xcb_flush(FConnection);
        return window;
    }
    void Hide(xcb_window_t AWindow) {
        xcb_unmap_window(FConnection, AWindow);
        xcb_flush(FConnection);
    }

private:
    xcb_atom_t Atom(const char* AName) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            FConnection, xcb_intern_atom(FConnection, 0, uint16_t(std::strlen(AName)), AName), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }
    xcb_connection_t* FConnection;
};

class VirtualDisplayDesktop : public testing::TestWithParam<testing_support::TDesktop> {};

} // namespace

// The program's windows are found by their titles, seen and stacked as the X server shows them,
// whether a window manager frames them or not; the window found is the client's own.
TEST_P(VirtualDisplayDesktop, FindsClientWindowsByTitleFramedOrNot) {
    testing_support::TVirtualDisplay display(QStringLiteral("640x480x24"), GetParam());
    if (display.Name.isEmpty()) GTEST_SKIP() << display.Missing.toStdString();
    TPlainClient client(display.Name);
    ASSERT_TRUE(client.Connected());
    const xcb_window_t first = client.Show("First window", 20);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return testing_support::XViewableWindowNamed(display.Name, QStringLiteral("First window")) != 0;
        },
        30000))
        << testing_support::XViewableWindows(display.Name).join(u'|').toStdString();
    const xcb_window_t second = client.Show("Second window", 200);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return testing_support::XWindowState(display.Name, second).OnTop; }, 30000))
        << testing_support::XViewableWindows(display.Name).join(u'|').toStdString();
    EXPECT_EQ(testing_support::XViewableWindowNamed(display.Name, QStringLiteral("First window")), first);
    EXPECT_EQ(testing_support::XViewableWindowNamed(display.Name, QStringLiteral("Second window")), second);
    EXPECT_EQ(testing_support::XViewableWindows(display.Name),
              (QStringList{QStringLiteral("First window"), QStringLiteral("Second window")}));
    const testing_support::TXWindowState state = testing_support::XWindowState(display.Name, first);
    EXPECT_TRUE(state.Exists && state.Viewable && !state.OnTop);
    EXPECT_EQ(state.Title, QStringLiteral("First window"));
    EXPECT_EQ(state.Geometry.size(), QSize(120, 90)) << "the window's own area, not its frame's";
    EXPECT_EQ(testing_support::XViewableWindowNamed(display.Name, QStringLiteral("No such window")), 0u);

    // Put away, it is no longer seen, and the other is in front.
    client.Hide(second);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !testing_support::XWindowState(display.Name, second).Viewable &&
                   testing_support::XWindowState(display.Name, first).OnTop;
        },
        30000));
    EXPECT_EQ(testing_support::XViewableWindows(display.Name), QStringList{QStringLiteral("First window")});
}

INSTANTIATE_TEST_SUITE_P(Desktops, VirtualDisplayDesktop, testing::ValuesIn(testing_support::cDesktops),
                         testing_support::TDesktopTestName());
