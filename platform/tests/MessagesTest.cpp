/*
 * Checks how PostMessage and SendMessage deliver to a QObject. Receiver notes each message with
 * the thread that handled it and answers the sum of both parameters. Posted messages wait until
 * the receiver's thread runs its event loop, whereas a send returns only with the result, so the
 * tests call processEvents where queued messages are due.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <vector>

#include "platform/Messages.h"

namespace {

class Receiver : public QObject {
public:
    struct Seen {
        uint32_t Msg;
        uintptr_t WParam;
        intptr_t LParam;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> Received;
    std::vector<QThread*> Threads;

protected:
    void customEvent(QEvent* event) override {
        // Other custom events are skipped, which is what makes the cast below valid.
        if (event->type() != TMessageEvent::EventType()) return;
        auto* message = static_cast<TMessageEvent*>(event);
        Received.push_back({message->Msg, message->WParam, message->LParam});
        Threads.push_back(QThread::currentThread());
        // This is what SendMessage hands back: 40 and 2 give 42.
        message->Result = intptr_t(message->WParam) + message->LParam;
    }
};

} // namespace

TEST(Messages, PostedMessagesArriveInOrderFromTheEventLoop) {
    Receiver receiver;
    EXPECT_FALSE(PostMessage(nullptr, WM_USER, 0, 0));
    for (uint32_t i = 0; i < 5; ++i)
        ASSERT_TRUE(PostMessage(&receiver, WM_USER + 1 + i, i, -intptr_t(i)));
    EXPECT_TRUE(receiver.Received.empty()) << "posting does not deliver";
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.Received.size(), 5u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(receiver.Received[i], (Receiver::Seen{WM_USER + 1 + i, i, -intptr_t(i)}));
}

TEST(Messages, PostedFromAnotherThreadArriveOnTheReceiversThread) {
    Receiver receiver;
    std::unique_ptr<QThread> worker(QThread::create([&receiver] {
        for (uint32_t i = 0; i < 100; ++i)
            PostMessage(&receiver, WM_USER, i, 0);
    }));
    worker->start();
    // Blocking here is fine because posting does not wait for the receiver.
    worker->wait();
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.Received.size(), 100u);
    for (uint32_t i = 0; i < 100; ++i) {
        EXPECT_EQ(receiver.Received[i].WParam, i);
        EXPECT_EQ(receiver.Threads[i], QThread::currentThread());
    }
}

TEST(Messages, SendMessageDeliversAtOnceAndAnswersTheResult) {
    Receiver receiver;
    EXPECT_EQ(SendMessage(&receiver, WM_USER + 7, 40, 2), 42);
    ASSERT_EQ(receiver.Received.size(), 1u);
    EXPECT_EQ(SendMessage(nullptr, WM_USER, 1, 1), 0);

    // From another thread the call waits for the receiver's thread to handle it.
    intptr_t fromWorker = 0;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { fromWorker = SendMessage(&receiver, WM_USER, 5, 6); }));
    worker->start();
    // A plain wait() would deadlock, since the worker is blocked until this thread handles its
    // message. Each pass processes events for up to 10 ms.
    while (!worker->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(fromWorker, 11);
    // The first entry is from the direct send above, the second from the worker.
    ASSERT_EQ(receiver.Threads.size(), 2u);
    EXPECT_EQ(receiver.Threads[1], QThread::currentThread());
}
