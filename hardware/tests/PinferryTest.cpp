// The parallel-port manager: its ports' registers and flags, the data test and cable
// detection on the simulated port, the scan with its activation tries and notice, the port
// enumeration, and the module handing out the simulated ports.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "hardware/Form_ParallelPort.h"
#include "hardware/ParallelPortManager.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "sim/SimParallelPort.h"
#include "sim/TessaplexBoard.h"
#include "testing/ChildProcess.h"
#include "testing/TestSupport.h"

using namespace hardware;

namespace {

// Registers as plain bytes; every write is recorded as "address=value".
struct TFakeRegisters {
    std::map<uint32_t, uint8_t> Bytes;
    QStringList Writes;
    // The lambdas hold a pointer to this object, so it must stay where it is and outlive the
    // routines, and any port built on them.
    TRingboltRoutines Routines() {
        TRingboltRoutines r;
        // An address that was never written reads as FF. Testing with count first also keeps a
        // mere read from adding a zero entry to the map.
        r.Read = [this](uint32_t a) { return Bytes.count(a) ? Bytes[a] : uint8_t(0xFF); };
        r.Write = [this](uint32_t a, uint32_t v) {
            Bytes[a] = uint8_t(v);
            // The address is lower-case hex without padding and the value is cut to its low byte
            // and padded to two digits: writing 0 to 0x378 is recorded as "378=00". The expected
            // strings in the tests depend on this form.
            Writes.push_back(QStringLiteral("%1=%2").arg(a, 0, 16).arg(v & 0xFF, 2, 16, QLatin1Char('0')));
        };
        return r;
    }
};

TRingboltRoutines SimRoutines(sim::TSimParallelPort& Port) {
    TRingboltRoutines r;
    r.Read = [&Port](uint32_t a) { return Port.ReadByte(a); };
    r.Write = [&Port](uint32_t a, uint32_t v) { Port.WriteByte(a, uint8_t(v)); };
    return r;
}

} // namespace

TEST(ParallelPort, DataTestAndCableDetectionOnTheSimulatedPort) {
    sim::TTessaplexBoard board;
    sim::TSimParallelPort simPort(0x378, board);
    // Declared before the port that is given its address, so it is destroyed after it.
    const TRingboltRoutines routines = SimRoutines(simPort);
    TParallelPort port(0x378, &routines);
    bool passed = false;
    port.TestDataRegister(passed);
    EXPECT_TRUE(passed);
    EXPECT_EQ(simPort.ReadByte(0x378), 0xAA) << "the data register is left at AA";
    bool present = false;
    port.DetectCable(present);
    EXPECT_TRUE(present);
    // Begins as the opposite of the expected answer, so a getter that wrote nothing would fail the
    // check.
    bool d6 = true;
    port.GetD6(d6);
    EXPECT_FALSE(d6) << "data bit 6 is left low";
    simPort.SetCableAttached(false); // every status line floats high
    port.DetectCable(present);
    EXPECT_FALSE(present);

    // The truth table: status bit 7 must read the inverse of data bit 6 and status bit 5
    // must follow it, for both values.
    struct Case {
        uint8_t statusHigh; // status read with data bit 6 high
        uint8_t statusLow;  // and low
        bool present;
    };
    // In the first row D6 high gives 0x20 (bit 7 low, bit 5 high) and D6 low gives 0x80 (bit 7
    // high, bit 5 low), so a cable is there. Each false row breaks one condition: 0x00 does not
    // raise bit 7, 0xA0 keeps it high, 0x00 does not raise bit 5, 0xA0 keeps it high. The last row
    // has bit 3 set in both reads, which must not matter.
    const Case cases[] = {
        {0x20, 0x80, true},  {0x20, 0x00, false}, {0xA0, 0x80, false},
        {0x00, 0x80, false}, {0x20, 0xA0, false}, {0x28, 0x88, true},
    };
    for (const Case& c : cases) {
        uint8_t data = 0;
        TRingboltRoutines scripted;
        // The status register sits one above the base, at 0x279, and its answer depends on bit 6
        // of the last data byte written. Reading another address gives that data byte back.
        scripted.Read = [&](uint32_t a) {
            return a == 0x279 ? ((data & 0x40) ? c.statusHigh : c.statusLow) : data;
        };
        // Only writes to the data register are kept; a control write must not disturb the bit that
        // selects the status answer.
        scripted.Write = [&](uint32_t a, uint32_t v) {
            if (a == 0x278) data = uint8_t(v);
        };
        TParallelPort p(0x278, &scripted);
        p.DetectCable(present);
        EXPECT_EQ(present, c.present) << int(c.statusHigh) << "/" << int(c.statusLow);
    }

    // A data register that does not keep what was written fails the test.
    TFakeRegisters stuck;
    TRingboltRoutines stuckRoutines = stuck.Routines();
    // With writes dropped the map stays empty, so each read gives FF whatever pattern the test
    // sent.
    stuckRoutines.Write = [](uint32_t, uint32_t) {};
    TParallelPort dead(0x278, &stuckRoutines);
    dead.TestDataRegister(passed);
    EXPECT_FALSE(passed);
}

TEST(ParallelPort, FlagsCachesAndControlMasks) {
    TFakeRegisters regs;
    const TRingboltRoutines routines = regs.Routines();
    TParallelPort port(0x378, &routines);
    uint8_t value = 0;
    port.GetControlFlags(value);
    // 0xDF is 0xFF without 0x20, the bidirectional bit.
    EXPECT_EQ(value, 0xDF) << "all control flags set but bidirectional";
    // The first flush writes even all-zero data (the cache starts at FF); the same byte
    // again is not written.
    port.FlushData();
    port.FlushData();
    EXPECT_EQ(regs.Writes.join(' '), "378=00");

    // Reading or mask-writing the control register never turns bidirectional mode on.
    regs.Bytes[0x37A] = 0x25;
    port.ReadControl();
    bool flag = true;
    port.GetEnableBidirectional(flag);
    EXPECT_FALSE(flag);
    port.GetControlFlags(value);
    EXPECT_EQ(value, 0x05);
    port.GetControlByte(value);
    EXPECT_EQ(value, 0xFF) << "reading leaves the control cache";
    // The first argument holds the new bits, the second the mask. The flags 0x05 keep 0x04 outside
    // mask 0x23, and 0x22 is put in, giving 0x26; bit 5 is then held back, so 0x06 is written.
    port.WriteControlBits(0x22, 0x23);
    EXPECT_EQ(regs.Bytes[0x37A], 0x06);
    // The setter is the way to turn bit 5 on: the 0x06 from the step before goes out as 0x26.
    port.SetEnableBidirectional(true);
    port.WriteControl();
    EXPECT_EQ(regs.Bytes[0x37A], 0x26);

    // Reading status sets bits 7..3 only; IRQ and the reserved flags stay as they were.
    port.SetIRQ(false);
    // All eight bits are offered, yet the expected 0xF8 holds just the upper five. The low three
    // stay clear because IRQ was switched off above and the reserved flags were not set.
    regs.Bytes[0x379] = 0xFF;
    port.ReadStatus();
    port.GetStatusFlags(value);
    EXPECT_EQ(value, 0xF8);
    port.GetIRQ(flag);
    EXPECT_FALSE(flag);

    // The initialise pulse: control bit 2 low, then high.
    regs.Writes.clear();
    // The pulse is built on what the register holds now, not on the 0x26 written earlier:
    // otherwise bit 1 would show in both recorded writes.
    regs.Bytes[0x37A] = 0x04;
    port.InitializePort();
    EXPECT_EQ(regs.Writes.join(' '), "37a=00 37a=04");
}

TEST(ParallelPortForm, BoxesFollowThePortAndClicksWriteIt) {
    TFakeRegisters regs;
    const TRingboltRoutines routines = regs.Routines();
    TParallelPort port(0x378, &routines);
    TParallelPortForm form(&port);
    EXPECT_TRUE(form.DataBox(0)->isChecked()) << "until the first read, output boxes are checked";
    EXPECT_FALSE(form.StatusBox(7)->isChecked());
    // 0x81 sets data bits 7 and 0, so box 1 must be clear. The click on box 1 later adds 0x02 and
    // writes 0x83; in the same way control 0x01 plus bit 2 becomes 0x05.
    regs.Bytes[0x378] = 0x81;
    regs.Bytes[0x379] = 0x80;
    regs.Bytes[0x37A] = 0x01;
    form.ReadAndUpdate();
    EXPECT_TRUE(form.DataBox(7)->isChecked() && form.DataBox(0)->isChecked() &&
                !form.DataBox(1)->isChecked());
    EXPECT_TRUE(form.StatusBox(7)->isChecked());
    EXPECT_TRUE(form.ControlBox(0)->isChecked() && !form.ControlBox(2)->isChecked());
    // Has to be checked before the clicks, since those do write.
    EXPECT_TRUE(regs.Writes.isEmpty()) << "refreshing writes nothing";
    form.DataBox(1)->click();
    EXPECT_EQ(regs.Writes.join(' '), "378=83");
    form.ControlBox(2)->click();
    EXPECT_EQ(regs.Writes.last(), "37a=05");
}

// Runs a manager on fake registers and a fixed list of three ports. The flags here set what the
// machine grants and how the user answers, while Binds and Notices record what the scan did.
class PinferryScan : public ::testing::Test {
protected:
    void SetUp() override {
        // TickDontShow is read when a notice comes up, not when the hook is set, so a test can
        // change the user's answer between two scans.
        Previous = SetDialogHook([this](TDialogRequest& request) {
            Notices.push_back(request.Msg);
            request.Checked = TickDontShow;
            return int32_t(mrOk);
        });
    }
    // The hook points at this fixture and must be taken out before the fixture is destroyed.
    void TearDown() override { SetDialogHook(Previous); }

    // Both lambdas run later, when the manager scans, and the first one uses this fixture, so a
    // manager must not outlive the test. Grant is copied; NoPortOnMachine is read at bind time and
    // may be set any time before the scan.
    TPinferry Make(bool Grant) {
        return TPinferry(
            [this, Grant](TRingboltRoutines& r) {
                ++Binds;
                // Assigns the whole table, so it has to come before the single routines set below,
                // or it would wipe them.
                r = Regs.Routines();
                r.Load = []() noexcept { return true; };
                r.UnLoad = []() noexcept { return true; };
                // The two lambdas have different types. The plus signs turn both into plain
                // function pointers, which gives the conditional one common type.
                r.Activate = Grant ? +[]() noexcept { return true; } : +[]() noexcept { return false; };
                r.DeActivate = []() noexcept { return true; };
                r.Message = [](char* buffer, int32_t capacity) noexcept {
                    const char text[] = "Add your user to the group \"lp\".";
                    std::snprintf(buffer, size_t(capacity), "%s", text);
                    // The length leaves out the terminating zero, and it is the full length even
                    // when a small buffer cut the text.
                    return int32_t(sizeof text - 1);
                };
                // Zero addresses means a machine without a port, which the scan must tell from a
                // refused access: the first shows no notice, the second does. Unless the flag is
                // set, the routine keeps the default of TRingboltRoutines.
                if (NoPortOnMachine) r.Addresses = [](uint16_t*, int32_t) noexcept { return int32_t(0); };
                return true;
            },
            [](const TRingboltRoutines&) {
                InterfacePtr<TParallelPorts> ports(new TParallelPorts);
                // LPT2 is added first, so finding 0x378 at index 0 proves that the ports are
                // ordered by LPT number and not by when they were added.
                ports->Add("parport1 (LPT2)", 0x278, 0x27F);
                ports->Add("parport0 (LPT1)", 0x378, 0x37F);
                ports->Add("parport2 (LPT3)", 0x3BC, 0x3C3);
                return ports;
            });
    }

    TDialogHook Previous;
    TFakeRegisters Regs;
    QStringList Notices;
    bool TickDontShow = false;
    int Binds = 0;
    bool NoPortOnMachine = false;
};

TEST_F(PinferryScan, AComputerWithoutAParallelPortShowsNoBox) {
    NoPortOnMachine = true;
    TPinferry manager = Make(false);
    bool found = true;
    manager.ScanParallelPorts(found);
    EXPECT_FALSE(found);
    // A notice is shown from the event loop, so the list must be checked after the loop has run;
    // before that it would be empty in any case.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Notices.isEmpty()) << Notices.join('\n').toStdString();
    int32_t count = -1;
    manager.GetPortCount(count);
    EXPECT_EQ(count, 0);
}

TEST_F(PinferryScan, ListsWorkingPortsInLptOrder) {
    TPinferry manager = Make(true);
    // LPT3's data register keeps nothing.
    TRingboltRoutines routines;
    bool found = false;
    Regs.Bytes[0x3BC] = 0;
    manager.ScanParallelPorts(found);
    EXPECT_TRUE(found);
    int32_t count = 0;
    manager.GetPortCount(count);
    EXPECT_EQ(count, 3);
    InterfacePtr<IParallelPort> port;
    manager.GetPort(0, port);
    uint16_t address = 0;
    port->GetBaseAddress(address);
    EXPECT_EQ(address, 0x378);
    // With three ports the last valid index is 2. The same kind of mistake shows in two ways:
    // GetPort throws, while Raw_GetPort turns the exception into an HRESULT.
    EXPECT_THROW(manager.GetPort(3, port), Exception);
    IParallelPort* raw = nullptr;
    EXPECT_EQ(manager.Raw_GetPort(7, &raw), static_cast<HRESULT>(0x8000FFFFu));
    EXPECT_TRUE(Notices.isEmpty());
}

TEST_F(PinferryScan, NoAccessTriesTenTimesAndTellsOnceWhatToDo) {
    TPinferry manager = Make(false);
    bool found = true;
    manager.ScanParallelPorts(found);
    EXPECT_FALSE(found);
    EXPECT_EQ(Binds, 1) << "bound once, activation tried again";
    // The scan does not wait for the box: it comes up once the caller is back in the loop.
    EXPECT_TRUE(Notices.isEmpty());
    // Gives the waiting notice its turn in the event loop, which the scan itself never enters.
    QCoreApplication::processEvents();
    ASSERT_EQ(Notices.size(), 1);
    EXPECT_TRUE(Notices[0].contains("Failed To Load Parallel Port Driver") && Notices[0].contains("\"lp\""));
    // A failed scan is not repeated; the default port is there all the same.
    manager.ScanParallelPorts(found);
    InterfacePtr<IParallelPort> port;
    manager.GetDefaultPort(port);
    ASSERT_TRUE(port);
    uint16_t address = 0;
    port->GetBaseAddress(address);
    EXPECT_EQ(address, 0x378);
    // After a failed scan the list is empty, and asking for index 0 gives null instead of raising.
    // It also replaces the default port still held in the variable.
    manager.GetPort(0, port);
    EXPECT_FALSE(port);
    QCoreApplication::processEvents();
    EXPECT_EQ(Notices.size(), 1);
    // After a release the next scan tries again; ticking "Don't show" silences it for good.
    manager.ReleaseParallelPorts();
    // The tick takes effect once its box has been shown, so this scan still brings up the second
    // notice and the one after the next release is silent.
    TickDontShow = true;
    manager.ScanParallelPorts(found);
    QCoreApplication::processEvents();
    EXPECT_EQ(Notices.size(), 2);
    manager.ReleaseParallelPorts();
    manager.ScanParallelPorts(found);
    QCoreApplication::processEvents();
    EXPECT_EQ(Notices.size(), 2);
}

TEST(ParallelPortEnumeration, KernelPortsOrTheUserDefinedAddress) {
    const QString root = QDir::tempPath();
    // The addresses are decimal, with a tab or a space between them: 888 is 0x378 and 632 is
    // 0x278. The LPT number is the folder number plus one, so parport10 becomes LPT11. The entry
    // with unreadable text is left out, which makes the count 2 and the address of LPT2 0.
    for (const auto& [name, text] : {std::pair{"parport0", "888\t1912\n"},
                                     std::pair{"parport10", "632 1656\n"}, std::pair{"parport1", "junk"}}) {
        QDir().mkpath(root + "/sys/" + name);
        QDir().mkpath(root + "/proc/" + name);
        QFile file(root + "/proc/" + name + "/base-addr");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The routines are left at their defaults, so the ports found here come from the two folders.
    const InterfacePtr<TParallelPorts> ports =
        EnumerateParallelPorts(TRingboltRoutines{}, root + "/sys", root + "/proc");
    int32_t count = 0;
    ports->GetCount(count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ports->FindPortAddress("LPT1"), 888u) << "numeric order: parport0 first";
    EXPECT_EQ(ports->FindPortAddress("LPT11"), 632u);
    EXPECT_EQ(ports->FindPortAddress("LPT2"), 0u);

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(SpecialKey_SoftwareVarnoxAppJKW(), true));
    // A stored address replaces the kernel's list instead of adding to it: the count drops from 2
    // to 1 although the folders are unchanged. The range covers eight registers, so 888 ends at
    // 895, which is 0x37F.
    registry.WriteInteger("ParallelPortAddress", 888);
    const InterfacePtr<TParallelPorts> user =
        EnumerateParallelPorts(TRingboltRoutines{}, root + "/sys", root + "/proc");
    user->GetCount(count);
    ASSERT_EQ(count, 1);
    InterfacePtr<IParallelPortData> entry;
    user->GetItem(0, entry);
    QString name;
    uint32_t end = 0;
    entry->GetName(name);
    entry->GetEndAddress(end);
    EXPECT_EQ(name, "User Defined Paralell Port (LPT1)");
    EXPECT_EQ(end, 0x37Fu);
}

TEST(PinferryModule, HandsOutTheSimulatedPort) {
    // Ringbolt.so reads the board configuration once per process, when it is loaded.
    RUN_IN_CHILD_PROCESS_IF_LOADED(testing_support::SystemDir() + QStringLiteral("/Ringbolt.so"));
    // Must be set before the load below, because the configuration is read at that moment and not
    // again.
    qputenv("RACKMERE_SIM_BOARDS", "1");
    HMODULE module = LoadLibrary(testing_support::SystemDir() + QStringLiteral("/") + PinferryModuleName);
    ASSERT_TRUE(module) << LastModuleError().toStdString();
    auto get = reinterpret_cast<TPinferry_GetPinferry>(GetProcAddress(module, "GetPinferry"));
    ASSERT_TRUE(get);
    IPinferry* manager = nullptr;
    ASSERT_EQ(get(&manager), S_OK);
    InterfacePtr<IParallelPort> port;
    manager->FindConnectedPort(port);
    ASSERT_TRUE(port) << "the simulated port passes the data test and has the cable";
    uint16_t address = 0;
    port->GetBaseAddress(address);
    EXPECT_EQ(address, 0x378);
    port = nullptr; // ports are not to be touched after the release
    manager->ReleaseParallelPorts();
}
