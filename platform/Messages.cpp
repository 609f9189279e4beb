#include "platform/Messages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

QEvent::Type TMessageEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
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
