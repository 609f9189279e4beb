/*
 * Runs one background thread that owns an X connection, grabs the break key on request and stores
 * true in the caller's flag when the key goes down. The free functions act on a single global
 * object and do nothing harmful without it. Callers change shared fields under one mutex and write
 * a byte to a pipe; the thread sleeps in poll on that pipe and the X socket, applies the change
 * and signals back through the condition variable.
 */
#include "quillrun/ServiceThread.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <poll.h>
#include <unistd.h>

#include "quillrun/ScriptUtils.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers use as names.
#include <X11/keysym.h>
#include <X11/Xlib.h>

namespace quillrun {

namespace {

constexpr auto cInitTimeout = std::chrono::milliseconds(5000);

// Grab errors (the key taken by another client) are expected: they only mean no key.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

class TServiceThread {
public:
    TServiceThread() {
        if (pipe(FWake) != 0) RaiseInternalError(QStringLiteral("TServiceThread.Create"));
        FThread = std::thread([this] { Execute(); });
        std::unique_lock lock(FMutex);
        if (!FChanged.wait_for(lock, cInitTimeout, [this] { return FReady; })) {
            // Terminate takes FMutex itself, so the lock must go first. It has to be called here
            // because a constructor that throws never reaches the destructor.
            lock.unlock();
            Terminate();
            RaiseInternalError(QStringLiteral("TServiceThread.WaitForInit"));
        }
    }
    ~TServiceThread() { Terminate(); }

    // Asks the thread to grab (Flag set) or give up the key and waits until it has.
    void SetTarget(std::atomic<bool>* Flag) {
        std::unique_lock lock(FMutex);
        // Replacing one flag by another keeps the existing grab; only a change between null and
        // non-null makes the thread grab or ungrab.
        FTarget = Flag;
        const uint64_t request = ++FRequested;
        Wake();
        FChanged.wait_for(lock, cInitTimeout, [&] { return FDone >= request || !FRunning; });
    }
    bool Grabbed() {
        std::lock_guard lock(FMutex);
        return FGrabbed;
    }

private:
    void Wake() {
        const char c = 0;
        [[maybe_unused]] const auto written = write(FWake[1], &c, 1);
    }

    void Terminate() {
        {
            std::lock_guard lock(FMutex);
            FTerminated = true;
        }
        Wake();
        // Joined without the lock, which Execute needs to see FTerminated and to leave. The pipe
        // is closed only afterwards, as the thread polls it until then.
        if (FThread.joinable()) FThread.join();
        close(FWake[0]);
        close(FWake[1]);
    }

    void Execute() {
        Display* display = XOpenDisplay(nullptr);
        {
            std::lock_guard lock(FMutex);
            // Ready even when no display opened: the thread then polls the pipe alone and still
            // answers requests.
            FReady = true;
            FRunning = true;
        }
        FChanged.notify_all();
        bool grabbed = false;
        for (;;) {
            pollfd fds[2] = {{FWake[0], POLLIN, 0}, {display ? ConnectionNumber(display) : -1, POLLIN, 0}};
            // Events Xlib has already read into its queue no longer make the socket readable, so
            // polling with some pending could sleep on them.
            if (!display || !XPending(display)) poll(fds, display ? 2 : 1, -1);
            if (fds[0].revents & POLLIN) {
                char buffer[64];
                // The bytes carry no data; one read may take those of several requests, since the
                // state itself is read under the lock.
                [[maybe_unused]] const auto read_ = read(FWake[0], buffer, sizeof buffer);
            }
            std::unique_lock lock(FMutex);
            if (FTerminated) break;
            const bool wanted = FTarget != nullptr;
            if (display && wanted != grabbed) {
                Grab(display, wanted);
                grabbed = wanted;
                FGrabbed = grabbed && FGrabOk;
            }
            // Answers every request made so far: with requests 3 and 4 waiting, FDone becomes 4
            // and both waits end.
            FDone = FRequested;
            lock.unlock();
            FChanged.notify_all();
            while (display && XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != KeyPress) continue;
                // Holding the lock across the store keeps SetTarget from swapping the pointer
                // midway.
                std::lock_guard fire(FMutex);
                if (FTarget) FTarget->store(true);
            }
        }
        if (display) {
            if (grabbed) Grab(display, false);
            XCloseDisplay(display);
        }
        {
            std::lock_guard lock(FMutex);
            FRunning = false;
            FGrabbed = false;
        }
        FChanged.notify_all();
    }

    // Ctrl+Break and Ctrl+Pause on the root window, with and without Num Lock and Caps
    // Lock, whose states would otherwise make the grab miss.
    void Grab(Display* display, bool On) {
        XErrorHandler previous = XSetErrorHandler(IgnoreXError);
        const Window root = DefaultRootWindow(display);
        FGrabOk = false;
        for (const KeySym sym : {KeySym(XK_Break), KeySym(XK_Pause)}) {
            const KeyCode code = XKeysymToKeycode(display, sym);
            if (!code) continue;
            for (const unsigned extra :
                 {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)}) {
                if (On)
                    XGrabKey(display, code, ControlMask | extra, root, False, GrabModeAsync, GrabModeAsync);
                else
                    XUngrabKey(display, code, ControlMask | extra, root);
            }
            FGrabOk = true;
        }
        // Waits for the server's replies, so that grab errors arrive while IgnoreXError is still
        // installed.
        XSync(display, False);
        XSetErrorHandler(previous);
    }

    std::thread FThread;
    int FWake[2] = {-1, -1};
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FReady = false;
    bool FRunning = false;
    bool FTerminated = false;
    bool FGrabbed = false;
    // Touched by the service thread only; callers see FGrabbed.
    bool FGrabOk = false;
    std::atomic<bool>* FTarget = nullptr;
    uint64_t FRequested = 0;
    uint64_t FDone = 0;
};

std::unique_ptr<TServiceThread> GServiceThread;

} // namespace

void StartServiceThread() {
    if (!GServiceThread) GServiceThread = std::make_unique<TServiceThread>();
}

void StopServiceThread() {
    GServiceThread.reset();
}

bool ServiceThreadRunning() {
    return GServiceThread != nullptr;
}

void RegisterBreakHotKey(std::atomic<bool>* PauseFlag) {
    if (GServiceThread) GServiceThread->SetTarget(PauseFlag);
}

void UnregisterBreakHotKey() {
    if (GServiceThread) GServiceThread->SetTarget(nullptr);
}

bool BreakHotKeyGrabbed() {
    return GServiceThread && GServiceThread->Grabbed();
}

} // namespace quillrun
