// A virtual X display that a test starts for itself, and keys pressed on it through XTest,
// for the cases that need a real X server (a key grabbed on the display).
#pragma once

#include <QByteArray>
#include <QProcess>

namespace testing_support {

// An Xvfb of the test's own, and DISPLAY pointing at it while it lives. Name is empty when
// Xvfb is not installed or did not start.
class TVirtualDisplay {
public:
    TVirtualDisplay();
    ~TVirtualDisplay();
    TVirtualDisplay(const TVirtualDisplay&) = delete;
    TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

    QByteArray Name;

private:
    QProcess FProcess;
    QByteArray FPrevious;
};

// Presses Ctrl+Pause (Ctrl+Break) on the display; false when the display cannot be opened
// or has no such keys.
bool SendCtrlBreak(const QByteArray& DisplayName);

} // namespace testing_support
