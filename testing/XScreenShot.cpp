// Saves the screen of an X display as the X server shows it, for looking at a program that was
// started by hand on a virtual display: "x_screenshot :95 shot.png". A screen put together from
// each window's own contents (xwd -root, with Qt's windows on a colormap of their own) shows a
// window that lies wholly inside a lower one as black, though the screen shows it drawn.
#include <cstdio>

#include <QCoreApplication>
#include <QImage>
#include <QStringList>

#include "testing/VirtualDisplay.h"

int main(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: x_screenshot DISPLAY PICTURE.png\n");
        return 2;
    }
    const QImage screen = testing_support::GrabXScreen(arguments[1].toLocal8Bit());
    if (screen.isNull()) {
        std::fprintf(stderr, "x_screenshot: the display %s cannot be read\n", qPrintable(arguments[1]));
        return 1;
    }
    if (!screen.save(arguments[2])) {
        std::fprintf(stderr, "x_screenshot: %s cannot be written\n", qPrintable(arguments[2]));
        return 1;
    }
    return 0;
}
