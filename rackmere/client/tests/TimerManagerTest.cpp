/*
 * Tests the timer manager through its interface while reading timer state from the concrete object
 * behind it. Handlers are registered with an interval, and those sharing an interval share one
 * timer. The returned id is then the only key for enabling, disabling or removing a handler. Some
 * tests only inspect whether a timer is active; others run the Qt event loop until recorded ticks
 * arrive.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "platform/Application.h"
#include "rackmere/client/rt_TimerManager.h"

using rackmere::TTimerManager;

namespace {

// Records the id passed with each tick. The id is stored before the optional throw, so a failing
// handler still shows how often it was called.
class TRecordingHandler : public TInterfacedObject<ITimerHandlerImpl> {
public:
    std::vector<uint32_t> ticks;
    bool fail = false;
    void HandleTimerEvent(uint32_t ID) override {
        ticks.push_back(ID);
        if (fail) throw Exception("handler failed");
    }
};

// Runs the event loop until `done` or a generous limit.
template <class Pred> bool WaitFor(Pred done) {
    // Waiting with qWait keeps events being processed, which the timers need in order to fire. The
    // result is evaluated once more at the end, so a condition met just at the limit still counts.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QTest::qWait(5);
    return done();
}

struct Fixture : ::testing::Test {
    InterfacePtr<TRecordingHandler> a{new TRecordingHandler};
    InterfacePtr<TRecordingHandler> b{new TRecordingHandler};
    // Both pointers refer to one object: manager holds the interface, and impl reaches TimerCount
    // and Timer, which the tests use for inspection. Members are initialised in declaration order,
    // so impl must stay above manager.
    TTimerManager* impl = new TTimerManager;
    InterfacePtr<ITimerManager> manager{impl};
};

} // namespace

using TimerManager = Fixture;

TEST_F(TimerManager, IdsNameTimerAndHandlerNumber) {
    // The upper 16 bits number the timer and the lower 16 the handler on it, both from 1. 65537 is
    // 1 * 65536 + 1, 65538 is the second handler on the same 100 ms timer, and 131073 is 2 * 65536
    // + 1 for the new 250 ms timer.
    EXPECT_EQ(manager->AddHandler(a.Get(), 100, true), 65537u);
    EXPECT_EQ(manager->AddHandler(b.Get(), 100, true), 65538u);
    EXPECT_EQ(manager->AddHandler(a.Get(), 250, true), 131073u);
    EXPECT_EQ(impl->TimerCount(), 2);
}

TEST_F(TimerManager, TimerRunsExactlyWhileAHandlerIsEnabled) {
    const uint32_t id = manager->AddHandler(a.Get(), 40, false);
    EXPECT_FALSE(impl->Timer(0).IsActive());
    manager->SetHandlerEnabled(id, true);
    EXPECT_TRUE(impl->Timer(0).IsActive());
    EXPECT_TRUE(manager->GetHandlerEnabled(id));
    manager->SetHandlerEnabled(id, false);
    EXPECT_FALSE(impl->Timer(0).IsActive());
}

TEST_F(TimerManager, RemovedHandlerIsGoneAndItsTimerObjectIsReused) {
    const uint32_t first = manager->AddHandler(a.Get(), 50, true);
    manager->RemoveHandler(first);
    EXPECT_FALSE(impl->Timer(0).IsActive());
    EXPECT_FALSE(manager->GetHandlerEnabled(first));
    manager->RemoveHandler(first); // nothing happens
    manager->SetHandlerEnabled(first, true);
    EXPECT_FALSE(impl->Timer(0).IsActive());
    // Numbers aren't handed out again, so an old id can't come to mean a newer handler. The
    // interval matches the idle timer, which is why the count below stays at 1.
    EXPECT_EQ(manager->AddHandler(b.Get(), 50, true), 65538u); // next number, not 1 again
    EXPECT_EQ(impl->TimerCount(), 1);
}

TEST_F(TimerManager, UnknownIdsAreIgnored) {
    manager->AddHandler(a.Get(), 50, true);
    // In turn: timer number 0, handler number 0 on timer 1, handler 3 on a timer that has only
    // one, and a timer number far beyond those in use.
    for (uint32_t id : {0u, 65536u, 65539u, 0x7FFF0001u}) {
        EXPECT_FALSE(manager->GetHandlerEnabled(id)) << id;
        EXPECT_NO_THROW(manager->SetHandlerEnabled(id, false));
        EXPECT_NO_THROW(manager->RemoveHandler(id));
    }
    EXPECT_TRUE(impl->Timer(0).IsActive());
}

TEST_F(TimerManager, GlobalSwitchOverridesFlagsUntilTheNextHandlerOperation) {
    const uint32_t on = manager->AddHandler(a.Get(), 30, true);
    const uint32_t off = manager->AddHandler(b.Get(), 60, false);
    manager->SetGlobalEnabled(false);
    EXPECT_FALSE(impl->Timer(0).IsActive());
    EXPECT_TRUE(manager->GetHandlerEnabled(on)); // flags stay
    manager->SetGlobalEnabled(true);
    EXPECT_TRUE(impl->Timer(1).IsActive()); // ticks without calling the disabled handler
    manager->SetGlobalEnabled(false);
    // The flag was already false; the call matters because it makes the manager work out this
    // timer's state again. Timer 0 isn't touched by it and stays off until its own handler is set
    // below.
    manager->SetHandlerEnabled(off, false); // recomputes that timer from the flags only
    EXPECT_FALSE(impl->Timer(1).IsActive());
    EXPECT_FALSE(impl->Timer(0).IsActive());
    manager->SetHandlerEnabled(on, true);
    EXPECT_TRUE(impl->Timer(0).IsActive());
}

TEST_F(TimerManager, TickCallsEnabledHandlersWithTheirOwnIds) {
    const uint32_t ida = manager->AddHandler(a.Get(), 10, true);
    const uint32_t idb = manager->AddHandler(b.Get(), 10, false);
    ASSERT_TRUE(WaitFor([&] { return a->ticks.size() >= 2; }));
    EXPECT_EQ(a->ticks.front(), ida);
    EXPECT_TRUE(b->ticks.empty());
    manager->SetHandlerEnabled(idb, true);
    ASSERT_TRUE(WaitFor([&] { return !b->ticks.empty(); }));
    EXPECT_EQ(b->ticks.front(), idb);
    manager->RemoveHandler(ida);
    manager->RemoveHandler(idb);
}

TEST_F(TimerManager, HandlersJoiningARunningTimerDoNotHoldBackItsTick) {
    const uint32_t ida = manager->AddHandler(a.Get(), 200, true);
    std::vector<uint32_t> joined;
    QElapsedTimer clock;
    clock.start();
    // Every 20 ms another handler on the same timer, for five of its intervals.
    while (a->ticks.empty() && clock.elapsed() < 1000) {
        // If joining restarted the 200 ms interval, an addition every 20 ms would keep pushing the
        // tick back and the loop would end at 1000 ms with no tick recorded.
        joined.push_back(manager->AddHandler(b.Get(), 200, true));
        QTest::qWait(20);
    }
    EXPECT_FALSE(a->ticks.empty());
    EXPECT_TRUE(impl->Timer(0).IsActive());
    for (const uint32_t id : joined)
        manager->RemoveHandler(id);
    EXPECT_TRUE(impl->Timer(0).IsActive());
    manager->RemoveHandler(ida);
    EXPECT_FALSE(impl->Timer(0).IsActive());
}

TEST_F(TimerManager, FailingHandlerSkipsTheRestOfTheTickAndReportsTheError) {
    QStringList reported;
    const auto previous = SetApplicationExceptionHandler([&](const QString& m) { reported << m; });
    a->fail = true;
    manager->AddHandler(a.Get(), 10, true);
    manager->AddHandler(b.Get(), 10, true);
    // Two ticks show that the timer goes on after a failure. The second handler stays empty
    // because the first one, registered earlier, throws on each tick.
    ASSERT_TRUE(WaitFor([&] { return a->ticks.size() >= 2; }));
    SetApplicationExceptionHandler(previous);
    EXPECT_TRUE(b->ticks.empty());
    ASSERT_FALSE(reported.isEmpty());
    // The handler's own reason, carried across the interface.
    EXPECT_TRUE(reported.front().contains(u"handler failed"_qs)) << reported.front().toStdString();
    manager->SetGlobalEnabled(false);
}
