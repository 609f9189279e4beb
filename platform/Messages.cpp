#include "platform/Messages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

QEvent::Type TMessageEvent::EventType() {
    // One number for every module: each has its own copy of this code, and a number
    // registered by each would let no module read another's messages. It is reserved once per
    // module (the first reservation takes it; Qt hands out unhinted numbers from the top).
    constexpr int cType = QEvent::User + 0x190;
    static const bool reserved = (QEvent::registerEventType(cType), true);
    (void)reserved;
    return static_cast<QEvent::Type>(cType);
}

bool PostMessage(QObject* target, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (!target) return false;
    QCoreApplication::postEvent(target, new TMessageEvent(msg, wParam, lParam));
    return true;
}

intptr_t SendMessage(QObject* target, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (!target) return 0;
    TMessageEvent event(msg, wParam, lParam);
    if (target->thread() == QThread::currentThread()) {
        QCoreApplication::sendEvent(target, &event);
    } else {
        QMetaObject::invokeMethod(
            target, [target, &event] { QCoreApplication::sendEvent(target, &event); },
            Qt::BlockingQueuedConnection);
    }
    return event.Result;
}
