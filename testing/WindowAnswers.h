// A user's answers to the windows a program shows, given when the window's own state says so
// (it showed, it closed), never after a guessed time: a window asked about too soon is not
// there yet, and one asked about too late may be gone.
#pragma once

#include <functional>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace testing_support {

// The top-level widgets, each guarded: a loop that works one window (clicks a button, answers
// a box) may turn a nested event loop in which others of the list are deleted.
inline QList<QPointer<QWidget>> GuardedTopLevelWidgets() {
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows << window;
    return windows;
}

// Runs Act on each top-level window that Match takes, once for each window, as soon as it is
// shown and enabled (a window held disabled under a progress dialog waits, as a user does).
// The windows are looked at from the event loop that a modal window's own loop turns.
class TWhenWindowShows : public QObject {
public:
    TWhenWindowShows(std::function<bool(QWidget&)> AMatch, std::function<void(QWidget&)> AAct)
        : FMatch(std::move(AMatch))
        , FAct(std::move(AAct)) {
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Look(); });
        FTimer.start(50);
    }
    TWhenWindowShows(const TWhenWindowShows&) = delete;
    TWhenWindowShows& operator=(const TWhenWindowShows&) = delete;
    // The windows Act ran on.
    int Shown = 0;

private:
    void Look() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->isEnabled() && !FServed.contains(window) && FMatch(*window)) {
                FServed << window;
                ++Shown;
                FAct(*window);
                return;
            }
    }
    std::function<bool(QWidget&)> FMatch;
    std::function<void(QWidget&)> FAct;
    // Guarded: a window that went does not stand for a new one made at its address.
    QList<QPointer<QWidget>> FServed;
    QTimer FTimer;
};

// Runs Then once the window has closed (hidden, or gone without being hidden first), from
// the event loop, as the next step of a user who waits for the window in front to go.
class TWhenWindowCloses : public QObject {
public:
    TWhenWindowCloses(QWidget& AWindow, std::function<void()> AThen)
        : QObject(&AWindow)
        , FThen(std::move(AThen)) {
        AWindow.installEventFilter(this);
    }
    ~TWhenWindowCloses() override { Run(); }
    TWhenWindowCloses(const TWhenWindowCloses&) = delete;
    TWhenWindowCloses& operator=(const TWhenWindowCloses&) = delete;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        if (AEvent->type() == QEvent::Hide && AWatched == parent()) Run();
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    void Run() {
        if (std::function<void()> then = std::exchange(FThen, nullptr)) QTimer::singleShot(0, qApp, then);
    }
    std::function<void()> FThen;
};

// Presses the button of that name in AWindow once AClosing has closed, as its click runs
// it (the clicked signal: a module's window reports itself disabled under the client's busy
// state, which would swallow a real click). Nothing happens when AWindow or its button has
// gone first, or when there is no window to press in.
inline void PressOnceClosed(QWidget& AClosing, QWidget* AWindow, const char* AButton) {
    QPointer<QPushButton> button =
        AWindow ? AWindow->findChild<QPushButton*>(QLatin1String(AButton)) : nullptr;
    if (!button) return;
    new TWhenWindowCloses(AClosing, [button] {
        if (button) emit button->clicked();
    });
}

} // namespace testing_support
