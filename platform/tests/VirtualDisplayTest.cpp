#include <cstdlib>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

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
