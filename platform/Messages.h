// Window messages: a message number with two parameters, posted to a QObject through the
// Qt event loop (PostMessage) or delivered at once (SendMessage). The receiver sees a
// TMessageEvent in event() or customEvent().
#pragma once

#include <cstdint>

#include <QEvent>

class QObject;

constexpr uint32_t WM_USER = 0x400;

class TMessageEvent : public QEvent {
public:
    TMessageEvent(uint32_t msg, uintptr_t wParam, intptr_t lParam)
        : QEvent(EventType())
        , Msg(msg)
        , WParam(wParam)
        , LParam(lParam) {}

    // The event type shared by every message of every module in the process.
    static QEvent::Type EventType();

    uint32_t Msg;
    uintptr_t WParam;
    intptr_t LParam;
    intptr_t Result = 0;
};

// Queues the message for target's thread; messages to one target arrive in the order they
// were posted. Safe from any thread; false for a null target.
bool PostMessage(QObject* target, uint32_t msg, uintptr_t wParam, intptr_t lParam);

// Delivers the message before returning and answers the event's Result (0 for a null
// target). From another thread it waits until target's thread has handled it, so that
// thread must be running its event loop.
intptr_t SendMessage(QObject* target, uint32_t msg, uintptr_t wParam, intptr_t lParam);
