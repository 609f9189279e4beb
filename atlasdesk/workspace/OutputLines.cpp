/*
 * Keeps a list of text lines that several threads may read and add to. Add runs AddNow at once on
 * the object's own thread and otherwise queues it there, so a worker's line may not be counted yet
 * when Add returns. FLock guards each access to FLines.
 */
#include "atlasdesk/workspace/OutputLines.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

namespace atlasdesk {

TOutputLines::TOutputLines() {
    if (QCoreApplication* application = QCoreApplication::instance()) moveToThread(application->thread());
}

void TOutputLines::Add(const QString& Text, bool Replace) {
    if (QThread::currentThread() != thread()) {
        // Dropped with this object when it goes before the main thread runs it.
        QMetaObject::invokeMethod(this, [this, Text, Replace] { AddNow(Text, Replace); }, Qt::QueuedConnection);
        return;
    }
    AddNow(Text, Replace);
}

void TOutputLines::AddNow(const QString& Text, bool Replace) {
    {
        QMutexLocker lock(&FLock);
        if (Replace && !FLines.isEmpty())
            FLines.last() = Text;
        else
            FLines << Text;
    }
    // Sent after the lock is released: a directly connected slot may call Line or Count, which
    // take the same non-recursive mutex and would deadlock.
    emit Changed();
}

QString TOutputLines::Line(int32_t Index) const {
    QMutexLocker lock(&FLock);
    return FLines.value(Index);
}

int32_t TOutputLines::Count() const {
    QMutexLocker lock(&FLock);
    return int32_t(FLines.size());
}

int32_t TOutputLines::CharCount() const {
    QMutexLocker lock(&FLock);
    return int32_t(FLines.join(u'\n').size());
}

void TOutputLines::Clear() {
    {
        QMutexLocker lock(&FLock);
        FLines.clear();
    }
    emit Changed();
}

} // namespace atlasdesk
