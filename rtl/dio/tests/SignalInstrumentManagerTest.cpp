/*
 * Drives the global signal instrument manager against a fake workbench, with the fake instruments
 * and the test handlers noting each call in a log so that order as well as content can be
 * compared. Each test opens a TDIOScope, which stands in for the workbench and the client, before
 * it creates the manager and fetches it through SignalInstrumentManager(). Device changes reach
 * the manager as notifications broadcast by the fake client, and polls are run by calling Poll
 * directly. The last test follows the manager's lifetime, which hangs both on paired create and
 * release calls and on the references others hold.
 */
#include <gtest/gtest.h>

#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/dio/RT_Digital_IO.h"
#include "rtl/dio/tests/DIOTestFakes.h"

namespace {

using namespace dio_testing;

// Shares its log through a shared_ptr, so a handler given the workbench's log writes into the same
// sequence as the instruments, and one test can check who came first.
class THandler : public TInterfacedObject<ISignalInstrumentEventHandlerImpl> {
public:
    THandler(std::shared_ptr<std::vector<QString>> ALog, QString AName)
        : FLog(std::move(ALog))
        , FName(std::move(AName)) {}
    void Handle_OnPoll() override {
        // Logged before the throw, so a failing handler still leaves proof that it was called.
        FLog->push_back(FName + u" polled"_qs);
        if (Fail) throw Exception(u"handler failed"_qs);
    }
    bool Fail = false;

private:
    std::shared_ptr<std::vector<QString>> FLog;
    QString FName;
};

// A notification that is not one of the Korvo kinds and carries nothing but its code.
class TViewNotification : public TInterfacedObject<IViewNotificationImpl> {
public:
    explicit TViewNotification(int32_t ACode)
        : FCode(ACode) {}
    int32_t GetCode() override { return FCode; }

private:
    int32_t FCode;
};

// Converts by way of IKorvoNotification, so that notifications of different classes fit the one
// INotification* field of the step table. No reference is taken here.
INotification* Korvo(IKorvoNotification* ANotification) {
    return ANotification;
}

INotification* WithObject(IKorvoNotificationWithObject* ANotification) {
    return ANotification;
}

// Keeps the manager's index order, so comparing the result checks the order of the list too.
std::vector<QString> Designators(const InterfacePtr<ISignalInstrumentManager>& AManager) {
    std::vector<QString> result;
    for (int32_t i = 0; i < AManager->GetSignalInstrumentCount(); ++i)
        result.push_back(AManager->GetSignalInstrument(i)->GetDesignator());
    return result;
}

TEST(SignalInstrumentManager, FindsInstrumentsInPortAndDeviceOrder) {
    TDIOScope scope;
    TFakeWorkbench& bench = *scope.Workbench;
    TFakePort* first = bench.AddPort(true);
    TFakePort* virtualPort = bench.AddPort(false);
    TFakePort* second = bench.AddPort(true);
    bench.AddInstrument(first, u"U_LEDS"_qs, 3);
    bench.AddInstrument(virtualPort, u"U_VIRTUAL"_qs, 4);    // no JTAG cable: left out
    first->Links.emplace_back(new TFakeDeviceLink(nullptr)); // no device: left out
    first->Links.emplace_back(new TFakeDeviceLink(
        InterfacePtr<IKorvoDevice>(new TFakeDevice(new TOtherDriver, 5)))); // not an instrument
    bench.AddInstrument(second, u"u_leds"_qs, 7);
    // Added last but to the first port, so it must come out second: the list goes port by port,
    // not by the time an instrument was added.
    bench.AddInstrument(first, u"U_KEYS"_qs, 9);

    CreateSignalInstrumentManager();
    const InterfacePtr<ISignalInstrumentManager> manager = SignalInstrumentManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(Designators(manager), (std::vector<QString>{u"U_LEDS"_qs, u"U_KEYS"_qs, u"u_leds"_qs}));
    // Three instruments give the indexes 0 to 2. An index past the end throws, while the lookups
    // by designator and JTAG index below answer a miss with an empty reference.
    EXPECT_THROW(manager->GetSignalInstrument(3), ESafecallException);

    // The earlier of two designators that differ only in case.
    EXPECT_EQ(manager->GetSignalInstrumentByDesignator(u"U_leds"_qs)->GetDesignator(), u"U_LEDS"_qs);
    EXPECT_FALSE(manager->GetSignalInstrumentByDesignator(u"U_NONE"_qs));
    EXPECT_EQ(manager->GetSignalInstrumentByJtagIndex(7)->GetDesignator(), u"u_leds"_qs);
    // A device with index 5 does exist on the first port, but its driver is not an instrument, so
    // it must not be found; 42 belongs to no device at all.
    EXPECT_FALSE(manager->GetSignalInstrumentByJtagIndex(5));
    EXPECT_FALSE(manager->GetSignalInstrumentByJtagIndex(42));

    bench.Log->clear();
    manager->BeginUpdate();
    // With these arguments the outputs are updated and no inputs are read, so no "in" entry may
    // appear. Each of the three calls runs through the whole list before the next one starts.
    manager->UpdateSignals(false, true);
    manager->EndUpdate();
    EXPECT_EQ(*bench.Log, (std::vector<QString>{u"U_LEDS begin"_qs, u"U_KEYS begin"_qs, u"u_leds begin"_qs,
                                                u"U_LEDS out"_qs, u"U_KEYS out"_qs, u"u_leds out"_qs,
                                                u"U_LEDS end"_qs, u"U_KEYS end"_qs, u"u_leds end"_qs}));
}

TEST(SignalInstrumentManager, RebuildsOnDevicesViewNotifications) {
    TDIOScope scope;
    TFakeWorkbench& bench = *scope.Workbench;
    TFakePort* port = bench.AddPort(true);
    TFakePort* virtualPort = bench.AddPort(false);
    bench.AddInstrument(port, u"U1"_qs, 1);
    CreateSignalInstrumentManager();
    const InterfacePtr<ISignalInstrumentManager> manager = SignalInstrumentManager();
    // Creating the manager registered it with the client; the broadcasts below reach it by this
    // one handler.
    ASSERT_EQ(scope.ClientObject->Handlers.size(), 1u);

    struct TStep {
        const char* Designator; // instrument added before the notification
        INotification* Notification;
        size_t CountAfter;
    };
    // The notifications are given the addresses of these two objects, so both must live until the
    // last broadcast is done.
    TKorvoPortChainsData jtagChains(InterfacePtr<IKorvoPort>(port), TChannelSet{eChannel_Soft});
    TKorvoPortChainsData virtualChains(InterfacePtr<IKorvoPort>(virtualPort), TChannelSet{eChannel_Soft});
    // The counts add up from step to step. U4 is added before a notification about the port
    // without JTAG, so the count stays at 3; the next step adds nothing, and the JTAG port's
    // notification brings it to 4. U5 stays uncounted, as neither of the last two notifications
    // causes a rebuild.
    const TStep steps[] = {
        {"U2", Korvo(new TKorvoNotification(cKorvoPortsChanged)), 2},
        {"U3", Korvo(new TKorvoNotification(cKorvoFPGAProgrammed)), 3},
        {"U4", WithObject(new TKorvoNotificationWithObject(cKorvoPortChainsChanged, &virtualChains)), 3},
        {nullptr, WithObject(new TKorvoNotificationWithObject(cKorvoPortChainsChanged, &jtagChains)), 4},
        {"U5", Korvo(new TKorvoNotification(cKorvoInstrumentsChanged)), 4},
        {nullptr, new TViewNotification(cApplicationShutdownStarted - 1), 4},
    };
    for (const TStep& step : steps) {
        if (step.Designator) bench.AddInstrument(port, QString::fromUtf8(step.Designator), 0);
        scope.ClientObject->Broadcast(step.Notification);
        EXPECT_EQ(static_cast<size_t>(manager->GetSignalInstrumentCount()), step.CountAfter);
    }

    // Shutdown empties the list and takes the manager off the client even though this test still
    // holds a reference to it.
    scope.ClientObject->Broadcast(new TViewNotification(cApplicationShutdownStarted));
    EXPECT_EQ(manager->GetSignalInstrumentCount(), 0);
    EXPECT_TRUE(scope.ClientObject->Handlers.empty());
}

TEST(SignalInstrumentManager, PollReadsInputsThenTellsEveryHandlerOnce) {
    TDIOScope scope;
    TFakeWorkbench& bench = *scope.Workbench;
    TFakePort* port = bench.AddPort(true);
    bench.AddInstrument(port, u"U1"_qs, 1);
    bench.AddInstrument(port, u"U2"_qs, 2);
    CreateSignalInstrumentManager();
    const InterfacePtr<ISignalInstrumentManager> manager = SignalInstrumentManager();
    // Gives access to Poll, so the test decides when a poll happens. The plain pointer is good
    // only as long as the manager reference above is held.
    auto* concrete = static_cast<TSignalInstrumentManager*>(manager.Get());

    EXPECT_TRUE(manager->GetAutoPolling());
    EXPECT_EQ(manager->GetPollingInterval(), uint32_t(cDefaultPollingInterval));

    const InterfacePtr<ISignalInstrumentEventHandler> a(new THandler(bench.Log, u"A"_qs));
    // The plain pointer is kept only to set Fail; the reference made from it two lines down owns
    // the object.
    auto* failing = new THandler(bench.Log, u"B"_qs);
    failing->Fail = true;
    const InterfacePtr<ISignalInstrumentEventHandler> b(failing);
    manager->RegisterEventHandler(a);
    manager->RegisterEventHandler(b);
    // Registering a second time adds nothing: A is told once in each poll and keeps its place
    // before B.
    manager->RegisterEventHandler(a);

    bench.Log->clear();
    concrete->Poll();
    concrete->Poll(); // a failing handler does not stop the polls
    const std::vector<QString> onePoll{u"U1 in"_qs, u"U2 in"_qs, u"A polled"_qs, u"B polled"_qs};
    std::vector<QString> twoPolls = onePoll;
    twoPolls.insert(twoPolls.end(), onePoll.begin(), onePoll.end());
    EXPECT_EQ(*bench.Log, twoPolls);

    manager->UnregisterEventHandler(a);
    // Removing a handler that is no longer registered does nothing, and B stays registered.
    manager->UnregisterEventHandler(a);
    bench.Log->clear();
    concrete->Poll();
    EXPECT_EQ(*bench.Log, (std::vector<QString>{u"U1 in"_qs, u"U2 in"_qs, u"B polled"_qs}));

    manager->SetAutoPolling(false);
    EXPECT_FALSE(manager->GetAutoPolling());
    manager->SetPollingInterval(1000);
    EXPECT_EQ(manager->GetPollingInterval(), 1000u);
    // Intervals are capped at the largest signed 32-bit value.
    manager->SetPollingInterval(0xFFFFFFFFu);
    EXPECT_EQ(manager->GetPollingInterval(), 0x7FFFFFFFu);
}

TEST(SignalInstrumentManager, WithoutWorkbenchHandlersAreStillPolled) {
    TDIOScope scope;
    scope.HasWorkbench = false;
    // Client and workbench are both gone before the manager is created, so it has to come up with
    // nothing to list and nowhere to register.
    SetClient(nullptr);
    CreateSignalInstrumentManager();
    const InterfacePtr<ISignalInstrumentManager> manager = SignalInstrumentManager();
    EXPECT_EQ(manager->GetSignalInstrumentCount(), 0);
    auto log = std::make_shared<std::vector<QString>>();
    manager->RegisterEventHandler(InterfacePtr<ISignalInstrumentEventHandler>(new THandler(log, u"A"_qs)));
    static_cast<TSignalInstrumentManager*>(manager.Get())->Poll();
    EXPECT_EQ(*log, std::vector<QString>{u"A polled"_qs});
}

TEST(SignalInstrumentManager, LivesWhileAnyHolderNeedsIt) {
    TDIOScope scope;
    EXPECT_FALSE(SignalInstrumentManager());
    CreateSignalInstrumentManager();
    CreateSignalInstrumentManager();
    // The temporary reference ends with this statement; the pointer is only compared later, never
    // followed.
    const ISignalInstrumentManager* first = SignalInstrumentManager().Get();
    // Two creates need two releases, so after this one the same object is still the global
    // manager.
    ReleaseSignalInstrumentManager();
    EXPECT_EQ(SignalInstrumentManager().Get(), first);
    EXPECT_EQ(scope.ClientObject->Handlers.size(), 1u);

    // A script's own reference keeps the object, not the global one.
    InterfacePtr<ISignalInstrumentManager> scriptHeld = SignalInstrumentManager();
    ReleaseSignalInstrumentManager();
    EXPECT_FALSE(SignalInstrumentManager());
    EXPECT_EQ(scope.ClientObject->Handlers.size(), 1u);
    scriptHeld.Reset();
    EXPECT_TRUE(scope.ClientObject->Handlers.empty()); // unregistered as it died

    CreateSignalInstrumentManager();
    EXPECT_TRUE(SignalInstrumentManager());
    ReleaseSignalInstrumentManager();
    ReleaseSignalInstrumentManager(); // one release too many does nothing more
    EXPECT_FALSE(SignalInstrumentManager());
}

} // namespace
