#include "testing/VirtualDisplay.h"

#include <sys/socket.h>

#include <vector>

#include <QDeadlineTimer>
#include <QStandardPaths>

#include "platform/WindowManager.h"

// Last: Xlib's macros clash with names in the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support {

namespace {

// The process that accepted the connection: the X server that a client of that display name
// reaches, whatever other servers or stale sockets lie about.
qint64 ServerProcessOf(Display* ADisplay) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (getsockopt(ConnectionNumber(ADisplay), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return 0;
    return peer.pid;
}

} // namespace

const char* DesktopName(TDesktop ADesktop) {
    return ADesktop == TDesktop::Managed ? "Managed" : "Bare";
}

TVirtualDisplay::TVirtualDisplay(const QString& AScreen, TDesktop ADesktop) {
    FPrevious = qgetenv("DISPLAY");
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        Missing = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
        return;
    }
    // A server started anew is another try: the number it picks is one whose sockets are free
    // at that moment.
    const char* problem = "took no connection";
    for (int attempt = 0; attempt < 3 && Name.isEmpty(); ++attempt) {
        if (attempt > 0) {
            qWarning("The virtual display %s %s: %s", FTried.constData(), problem, qPrintable(Describe()));
            FProcess.kill();
            FProcess.waitForFinished(5000);
        }
        // -noreset: an X server resets whenever its last client leaves, and closes then the
        // connections it has accepted but not yet set up. Every question a test asks opens and
        // closes a connection of its own, so a program that connects while the test polls
        // would find its connection closed ("could not connect to display").
        FProcess.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                              QStringLiteral("0"), AScreen});
        QByteArray number;
        while (!number.contains('\n') && FProcess.waitForReadyRead(10000))
            number += FProcess.readAllStandardOutput();
        if (!number.contains('\n')) break;
        FTried = ":" + number.trimmed();
        // The number is told once the server listens. The connection proves it, and that the
        // server it reaches is the one started here: another server of that number elsewhere
        // (another program's, or one behind a stale socket) is no display of this test.
        Display* display = XOpenDisplay(FTried.constData());
        problem = "took no connection";
        if (!display) continue;
        const bool own = ServerProcessOf(display) == FProcess.processId();
        XCloseDisplay(display);
        problem = "is another program's X server";
        if (!own) continue;
        Name = FTried;
        qputenv("DISPLAY", Name);
    }
    if (Name.isEmpty()) {
        qWarning("The virtual display %s %s: %s", FTried.constData(), problem, qPrintable(Describe()));
        Missing = QStringLiteral("the virtual display did not start: ") + Describe();
        return;
    }
    if (ADesktop == TDesktop::Managed && !StartWindowManager()) {
        Name.clear();
        if (FPrevious.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", FPrevious);
    }
}

QString TVirtualDisplay::Describe() {
    const QString errors = QString::fromLocal8Bit(FProcess.readAllStandardError()).trimmed();
    const QString state = FProcess.state() == QProcess::Running
                              ? QStringLiteral("Xvfb %1 runs").arg(QString::fromLatin1(FTried))
                              : QStringLiteral("Xvfb %1 ended (status %2)")
                                    .arg(QString::fromLatin1(FTried))
                                    .arg(FProcess.exitCode());
    return errors.isEmpty() ? state : state + QStringLiteral("; it wrote: ") + errors;
}

TVirtualDisplay::~TVirtualDisplay() {
    if (FWindowManager.state() != QProcess::NotRunning) {
        FWindowManager.terminate();
        if (!FWindowManager.waitForFinished(5000)) FWindowManager.kill();
        FWindowManager.waitForFinished(5000);
    }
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

namespace {

// A connection of its own for one question, closed when it goes.
class TConnection {
public:
    explicit TConnection(const QByteArray& ADisplayName)
        : FDisplay(XOpenDisplay(ADisplayName.constData())) {}
    ~TConnection() {
        if (FDisplay) XCloseDisplay(FDisplay);
    }
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;
    Display* Get() const { return FDisplay; }

private:
    Display* FDisplay;
};

// A window that went while it was asked about answers an error, which ends no test.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

class TIgnoredXErrors {
public:
    explicit TIgnoredXErrors(Display* ADisplay)
        : FDisplay(ADisplay)
        , FPrevious(XSetErrorHandler(IgnoreXError)) {}
    ~TIgnoredXErrors() {
        XSync(FDisplay, False);
        XSetErrorHandler(FPrevious);
    }
    TIgnoredXErrors(const TIgnoredXErrors&) = delete;
    TIgnoredXErrors& operator=(const TIgnoredXErrors&) = delete;

private:
    Display* FDisplay;
    XErrorHandler FPrevious;
};

QString WindowTitle(Display* ADisplay, Window AWindow) {
    // Qt names its windows in UTF-8 (_NET_WM_NAME); WM_NAME is the older form.
    const Atom netName = XInternAtom(ADisplay, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(ADisplay, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(ADisplay, AWindow, netName, 0, 4096, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    if (data) XFree(data);
    if (!title.isEmpty()) return title;
    char* name = nullptr;
    if (XFetchName(ADisplay, AWindow, &name) && name) {
        title = QString::fromLocal8Bit(name);
        XFree(name);
    }
    return title;
}

// A window manager marks each client window it manages with WM_STATE.
bool HasWmState(Display* ADisplay, Window AWindow) {
    const Atom wmState = XInternAtom(ADisplay, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(ADisplay, AWindow, wmState, 0, 0, False, AnyPropertyType, &type,
                                        &format, &count, &after, &data) == Success &&
                     type != None;
    if (data) XFree(data);
    return has;
}

// The client window inside a top-level window: the top-level itself where it carries WM_STATE
// or where no window below it does (a bare X server frames nothing), else the first window
// below it, nearest first, that carries it (the client inside a manager's frame).
Window ClientOf(Display* ADisplay, Window ATopLevel) {
    if (HasWmState(ADisplay, ATopLevel)) return ATopLevel;
    std::vector<Window> level{ATopLevel};
    while (!level.empty()) {
        std::vector<Window> next;
        for (const Window window : level) {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(ADisplay, window, &root, &parent, &children, &count)) continue;
            for (unsigned int i = 0; i < count; ++i) {
                if (HasWmState(ADisplay, children[i])) {
                    const Window client = children[i];
                    XFree(children);
                    return client;
                }
                next.push_back(children[i]);
            }
            if (children) XFree(children);
        }
        level.swap(next);
    }
    return ATopLevel;
}

// The window's ancestor that is a child of the root: a window manager's frame, or the
// window itself where none frames it.
Window TopLevelOf(Display* ADisplay, Window AWindow) {
    Window current = AWindow;
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(ADisplay, current, &root, &parent, &children, &count)) return AWindow;
        if (children) XFree(children);
        if (parent == root || parent == 0) return current;
        current = parent;
    }
}

// Whether the window manager started in AManager manages the windows mapped on the display
// from now on: it has announced itself, and a probe window mapped after that gets its WM_STATE.
// The announcement may come before the manager takes the requests to map windows; a window
// mapped then is shown unmanaged (no frame around it) and stays so, and a new probe is made.
// A manager that has just started may also leave a request it has read waiting until the next
// event wakes it: each look changes a property of the root, which it watches.
bool ManagesANewWindow(const QByteArray& ADisplayName, QProcess& AManager) {
    const QDeadlineTimer deadline(60000);
    // Waiting for its end doubles as the pause between two looks.
    const auto goneOrLate = [&] {
        return AManager.state() == QProcess::NotRunning || AManager.waitForFinished(50) ||
               deadline.hasExpired();
    };
    while (!X11WindowManagerRuns(ADisplayName))
        if (goneOrLate()) return false;
    const TConnection connection(ADisplayName);
    Display* display = connection.Get();
    if (!display) return false;
    const auto newProbe = [display] {
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        return window;
    };
    Window probe = newProbe();
    const Atom nudge = XInternAtom(display, "RACKMERE_TEST_NUDGE", False);
    long looks = 0;
    bool managed = false;
    while (!(managed = HasWmState(display, probe)) && !goneOrLate()) {
        ++looks;
        XChangeProperty(display, DefaultRootWindow(display), nudge, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&looks), 1);
        XSync(display, False);
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, probe, &attributes) && attributes.map_state == IsViewable &&
            TopLevelOf(display, probe) == probe) {
            XDestroyWindow(display, probe);
            probe = newProbe();
        }
    }
    XDestroyWindow(display, probe);
    XDeleteProperty(display, DefaultRootWindow(display), nudge);
    XSync(display, False);
    return managed;
}

// A top-level window as the window manager stacks it (its frame, or the window itself where
// none frames it) and the program's window inside it.
struct TTopLevel {
    Window Frame = 0;
    Window Client = 0;
};

// The root's children that a window manager stacks and whose client can be seen, bottom first.
std::vector<TTopLevel> StackedViewable(Display* ADisplay) {
    std::vector<TTopLevel> result;
    Window root = DefaultRootWindow(ADisplay), parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(ADisplay, root, &root, &parent, &children, &count)) return result;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(ADisplay, children[i], &attributes) || attributes.map_state != IsViewable ||
            attributes.override_redirect)
            continue;
        const Window client = ClientOf(ADisplay, children[i]);
        // Viewable: mapped, and every window above it up to the root too.
        XWindowAttributes clientAttributes;
        if (client == children[i] || (XGetWindowAttributes(ADisplay, client, &clientAttributes) &&
                                      clientAttributes.map_state == IsViewable))
            result.push_back({children[i], client});
    }
    if (children) XFree(children);
    return result;
}

} // namespace

bool TVirtualDisplay::StartWindowManager() {
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        Missing =
            QStringLiteral("openbox is not installed (Debian package openbox): the desktop with a window "
                           "manager cannot be made");
        return false;
    }
    // The manager's settings are the system's defaults, not the user's own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(Name));
    if (FWindowManagerSettings.isValid())
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FWindowManagerSettings.path());
    FWindowManager.setProcessEnvironment(env);
    FWindowManager.setProcessChannelMode(QProcess::MergedChannels);
    FWindowManager.start(openbox, {QStringLiteral("--sm-disable")});
    if (ManagesANewWindow(Name, FWindowManager)) return true;
    Missing = QStringLiteral("openbox did not start managing windows on %1: %2")
                  .arg(QString::fromLatin1(Name), QString::fromLocal8Bit(FWindowManager.readAll()).trimmed());
    FWindowManager.kill();
    FWindowManager.waitForFinished(5000);
    return false;
}

TXWindowState XWindowState(const QByteArray& DisplayName, uint64_t AWindow) {
    TXWindowState state;
    const TConnection connection(DisplayName);
    Display* display = connection.Get();
    if (!display) return state;
    const TIgnoredXErrors ignored(display);
    const Window window = static_cast<Window>(AWindow);
    XWindowAttributes attributes;
    if (!window || !XGetWindowAttributes(display, window, &attributes)) return state;
    state.Exists = true;
    state.Viewable = attributes.map_state == IsViewable;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    state.Geometry = QRect(x, y, attributes.width, attributes.height);
    state.Title = WindowTitle(display, window);
    const std::vector<TTopLevel> stacked = StackedViewable(display);
    state.OnTop = state.Viewable && !stacked.empty() && stacked.back().Frame == TopLevelOf(display, window);
    return state;
}

QStringList XViewableWindows(const QByteArray& DisplayName) {
    QStringList titles;
    const TConnection connection(DisplayName);
    Display* display = connection.Get();
    if (!display) return titles;
    const TIgnoredXErrors ignored(display);
    for (const TTopLevel& window : StackedViewable(display))
        titles << WindowTitle(display, window.Client);
    return titles;
}

uint64_t XViewableWindowNamed(const QByteArray& DisplayName, const QString& ATitle) {
    const TConnection connection(DisplayName);
    Display* display = connection.Get();
    if (!display) return 0;
    const TIgnoredXErrors ignored(display);
    const std::vector<TTopLevel> stacked = StackedViewable(display);
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it)
        if (WindowTitle(display, it->Client) == ATitle) return it->Client;
    return 0;
}

QImage GrabXScreen(const QByteArray& DisplayName) {
    const TConnection connection(DisplayName);
    Display* display = connection.Get();
    if (!display) return QImage();
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    XImage* shot = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!shot) return QImage();
    // A true-colour screen: each colour's mask says where its bits are.
    const auto channel = [](unsigned long APixel, unsigned long AMask) -> int {
        if (!AMask) return 0;
        int shift = 0;
        while (!((AMask >> shift) & 1))
            ++shift;
        const unsigned long top = AMask >> shift;
        return static_cast<int>(((APixel & AMask) >> shift) * 255 / top);
    };
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            line[x] = qRgb(channel(pixel, shot->red_mask), channel(pixel, shot->green_mask),
                           channel(pixel, shot->blue_mask));
        }
    }
    XDestroyImage(shot);
    return image;
}

bool SendClick(const QByteArray& DisplayName, const QPoint& AAt, int AButton) {
    const TConnection connection(DisplayName);
    Display* display = connection.Get();
    if (!display) return false;
    const auto button = static_cast<unsigned int>(AButton);
    const bool sent = XTestFakeMotionEvent(display, -1, AAt.x(), AAt.y(), 0) &&
                      XTestFakeButtonEvent(display, button, True, 0) &&
                      XTestFakeButtonEvent(display, button, False, 0);
    XSync(display, False);
    return sent;
}

bool SendWindowClose(const QByteArray& DisplayName, uint64_t AWindow) {
    const TConnection connection(DisplayName);
    Display* display = connection.Get();
    if (!display || !AWindow) return false;
    const TIgnoredXErrors ignored(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(AWindow);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    return XSendEvent(display, static_cast<Window>(AWindow), False, NoEventMask, &event) != 0;
}

} // namespace testing_support
