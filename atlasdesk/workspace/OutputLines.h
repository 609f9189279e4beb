// The lines of the workspace's Output panel, kept by the workspace whether or not the panel
// is shown. Lines change on the main thread only: a line added on another thread is queued
// to it, so a panel showing them is never touched from a worker.
#pragma once

#include <QMutex>
#include <QObject>
#include <QStringList>

namespace atlasdesk {

class TOutputLines : public QObject {
    Q_OBJECT
public:
    TOutputLines();
    // With Replace and at least one line, the last line becomes Text; else Text is added.
    void Add(const QString& Text, bool Replace);
    // Empty outside 0..count-1.
    QString Line(int32_t Index) const;
    int32_t Count() const;
    // The length of the whole text, lines joined by line breaks.
    int32_t CharCount() const;
    void Clear();

signals:
    void Changed();

private:
    void AddNow(const QString& Text, bool Replace);
    mutable QMutex FLock;
    QStringList FLines;
};

} // namespace atlasdesk
