// Faults inside the hardware modules' exports: a port layer, a driver installer or a
// manager that raises comes back to the caller as the export's failure value, with the
// message handed to the safecall hook; nothing reaches the caller as an exception.
#include <functional>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "hardware/ParallelPortManager.h"
#include "hardware/PlugwrightLibrary.h"
#include "hardware/RingboltLibrary.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"

using namespace hardware;

namespace {

// Lives at namespace scope because RecordBarrierMessage is a free function with no object to store
// into. Each TBarrierLog shares this one list, so two alive at once would mix their messages.
QStringList GBarrierMessages;

void RecordBarrierMessage(const QString& Message) {
    GBarrierMessages << Message;
}

// Collects what the barriers report while it lives.
class TBarrierLog {
public:
    // The hook is switched in the initialiser, before the body empties the list, so messages left
    // by an earlier test are not counted in this one.
    TBarrierLog()
        : FPrevious(SetSafecallExceptionHook(&RecordBarrierMessage)) {
        GBarrierMessages.clear();
    }
    ~TBarrierLog() { SetSafecallExceptionHook(FPrevious); }
    // Handing the list out also empties it, so each call counts just the faults raised since the
    // one before.
    QStringList Take() { return std::exchange(GBarrierMessages, {}); }

private:
    TSafecallExceptionHook FPrevious;
};

// Raises two kinds of exception: EFileError from four of the operations, std::runtime_error from
// Deactivate and Addresses. A barrier that caught one kind alone would let the other through to
// the test.
class TThrowingPortIO : public TPortIO {
public:
    bool Check() override { throw EFileError(QStringLiteral("port check failed")); }
    bool Activate() override { throw EFileError(QStringLiteral("port claim failed")); }
    void Deactivate() override { throw std::runtime_error("port release failed"); }
    std::vector<uint16_t> Addresses() override { throw std::runtime_error("port list failed"); }
    uint8_t ReadByte(uint32_t) override { throw EFileError(QStringLiteral("port read failed")); }
    void WriteByte(uint32_t, uint32_t) override { throw EFileError(QStringLiteral("port write failed")); }
};

// Replaces just the step that runs the helper program; the rest is inherited from
// TDriverInstaller, so the library's own path up to that step is what gets tested.
class TThrowingInstaller : public TDriverInstaller {
public:
    TThrowingInstaller()
        : TDriverInstaller(QStringLiteral("/nowhere")) {}
    uint32_t RunInstallProgram(const QString&, const QString&) const override {
        throw EFileError(QStringLiteral("helper failed"));
    }
};

} // namespace

TEST(ExportBarrier, RingboltAnswersFailureValuesWhenThePortLayerRaises) {
    TBarrierLog log;
    TRingboltLibrary ringbolt([] { return std::make_unique<TThrowingPortIO>(); });
    uint16_t addresses[4] = {};
    char message[16] = "untouched";
    // Every result is widened to int64_t so that flags, a byte, an exit code and a negative count
    // fit one table. The WriteByte row ignores its call's result and gives a fixed 0; what counts
    // there is that the call returns and reports one message.
    const std::vector<std::pair<const char*, std::function<int64_t()>>> calls = {
        {"LoadIODriver", [&] { return int64_t(ringbolt.LoadIODriver()); }},
        {"ActivateIo", [&] { return int64_t(ringbolt.ActivateIo()); }},
        {"DeActivateIo", [&] { return int64_t(ringbolt.DeActivateIo()); }},
        {"ReadByte", [&] { return int64_t(ringbolt.ReadByte(0x378)); }},
        {"WriteByte", [&] { return (ringbolt.WriteByte(0x378, 0x55), int64_t(0)); }},
        {"InstallIODriver", [&] { return int64_t(ringbolt.InstallIODriver(0)); }},
        {"GetIOPortAddresses", [&] { return int64_t(ringbolt.GetIOPortAddresses(addresses, 4)); }},
    };
    // Runs parallel to calls, row by row, so a new call needs its value at the same position. The
    // address list fails with -1, which keeps a fault apart from a machine with 0 ports.
    const std::vector<int64_t> failures = {0, 0, 0, 0xFF, 0, 1602, -1};
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i].first);
        EXPECT_EQ(calls[i].second(), failures[i]);
        EXPECT_EQ(log.Take().size(), 1); // every fault is told, once
    }
    // The exports that touch no port still answer as before.
    EXPECT_TRUE(ringbolt.UnLoadIODriver());
    // Answers No in the user's place, which ends the uninstall with 0.
    const TDialogHook previous = SetDialogHook([](TDialogRequest&) { return int32_t(mrNo); });
    EXPECT_EQ(ringbolt.UninstallIODriver(0), 0u);
    SetDialogHook(previous);
    // The buffer begins as "untouched", so the empty string proves that the export wrote the
    // terminator itself.
    EXPECT_EQ(ringbolt.GetIODriverMessage(message, sizeof message), 0);
    EXPECT_STREQ(message, "");
}

TEST(ExportBarrier, RingboltSurvivesAPortLayerThatCannotBeMade) {
    TBarrierLog log;
    // Here the factory raises, so there is no port object at all. Two exports are called and two
    // messages arrive: the second call reports the failure anew.
    TRingboltLibrary ringbolt([]() -> std::unique_ptr<TPortIO> { throw std::bad_alloc(); });
    EXPECT_FALSE(ringbolt.LoadIODriver());
    EXPECT_EQ(ringbolt.ReadByte(0x378), 0xFF);
    EXPECT_EQ(log.Take().size(), 2);
}

TEST(ExportBarrier, PlugwrightAnswersFailureWhenTheHelperOrACallbackRaises) {
    TBarrierLog log;
    TPlugwrightLibrary plugwright([] { return std::make_unique<TThrowingInstaller>(); });
    // Being static, the counter can be used by the lambda below without a capture. It outlives a
    // single run of the test, hence the separate reset to 0.
    static int ends;
    ends = 0;
    const TPlugwrightLibrary::TCallback end = [] { ++ends; };
    EXPECT_EQ(plugwright.InstallLatestVarnoxUSBJTAGDriver(nullptr, end, nullptr), 0);
    EXPECT_EQ(ends, 1); // the caller's busy state ends even when the helper fails
    EXPECT_EQ(plugwright.IsLatestVarnoxUSBJTAGDriverInstalled(), 0);
    EXPECT_EQ(plugwright.InstallLatestVarnoxUSBJTAGDriverMSI(0), 1602u);
    // The uninstall asks first: No removes nothing (the helper is not run) and answers 0.
    QString question;
    // The hook holds this by reference, so changing it to mrYes further down changes the reply
    // without installing another hook.
    int32_t answer = mrNo;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        question = Request.Msg;
        return answer;
    });
    EXPECT_EQ(plugwright.UninstallLatestVarnoxUSBJTAGDriverMSI(0), 0u);
    EXPECT_TRUE(question.startsWith("Do you want to uninstall the Tessaplex USB driver?\n\n"))
        << question.toStdString();
    answer = mrYes;
    EXPECT_EQ(plugwright.UninstallLatestVarnoxUSBJTAGDriverMSI(0), 1602u);
    SetDialogHook(previous);
    EXPECT_EQ(plugwright.UninstallOldVarnoxUSBJTAGDrivers(nullptr, end, nullptr), 0);
    // The four are the driver install, the installed check, the MSI install and the uninstall
    // answered Yes. The uninstall answered No and the removal of old drivers add none.
    const QStringList told = log.Take();
    EXPECT_EQ(told.size(), 4) << told.join('|').toStdString(); // no old packages: nothing run
    for (const QString& text : told)
        EXPECT_EQ(text, "helper failed");

    // A call-back of the caller that raises is stopped at the same barrier.
    TPlugwrightLibrary real([] { return std::make_unique<TDriverInstaller>(QStringLiteral("/nowhere")); });
    const TPlugwrightLibrary::TCallback begin = [] { throw std::runtime_error("caller's call-back failed"); };
    EXPECT_EQ(real.InstallLatestVarnoxUSBJTAGDriver(begin, end, nullptr), 0);
    EXPECT_EQ(log.Take(), QStringList{"caller's call-back failed"});
}

TEST(ExportBarrier, PinferryHandsOutNoManagerWhenItCannotBeMade) {
    TBarrierLog log;
    // Starts as a non-null value that is never dereferenced, so the null check below shows that
    // GetPinferryFrom clears the result on failure.
    IPinferry* manager = reinterpret_cast<IPinferry*>(&log);
    EXPECT_EQ(GetPinferryFrom([]() -> IPinferry* { throw EListError(QStringLiteral("no ports")); }, &manager),
              E_UNEXPECTED);
    EXPECT_EQ(manager, nullptr);
    EXPECT_EQ(log.Take(), QStringList{"no ports"});
    EXPECT_EQ(GetPinferryFrom([] { return static_cast<IPinferry*>(nullptr); }, nullptr), E_POINTER);
}
