#include "testing/VirtualDisplay.h"

#include <QStandardPaths>

// Last: Xlib's macros clash with names in the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>

namespace testing_support {

TVirtualDisplay::TVirtualDisplay() {
    FPrevious = qgetenv("DISPLAY");
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return;
    FProcess.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("320x240x24")});
    QByteArray number;
    while (!number.contains('\n') && FProcess.waitForReadyRead(10000))
        number += FProcess.readAllStandardOutput();
    if (!number.contains('\n')) return;
    Name = ":" + number.trimmed();
    qputenv("DISPLAY", Name);
}

TVirtualDisplay::~TVirtualDisplay() {
    if (FPrevious.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", FPrevious);
    FProcess.kill();
    FProcess.waitForFinished(5000);
}

bool SendCtrlBreak(const QByteArray& DisplayName) {
    Display* display = XOpenDisplay(DisplayName.constData());
    if (!display) return false;
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode pause = XKeysymToKeycode(display, XK_Pause);
    XTestFakeKeyEvent(display, control, True, 0);
    XTestFakeKeyEvent(display, pause, True, 0);
    XTestFakeKeyEvent(display, pause, False, 0);
    XTestFakeKeyEvent(display, control, False, 0);
    XSync(display, False);
    XCloseDisplay(display);
    return control && pause;
}

} // namespace testing_support
