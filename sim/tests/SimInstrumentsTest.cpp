// The counter, generator and terminal instruments as a driver on the soft-device chain
// sees them, on a stepped simulated time.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "sim/SimFrequencyCounter.h"
#include "sim/SimFrequencyGenerator.h"
#include "sim/SimTerminal.h"
#include "sim/SimTime.h"
#include "sim/TessaplexBoard.h"
#include "sim/tests/SimTestDriver.h"

using namespace sim;
using sim_test::ResetToIdle;
using sim_test::Scan;
using sim_test::TInstrumentBench;

namespace {

constexpr int64_t Second = NanosecondsPerSecond;

// The counter gets the time first, the terminal too; the generator needs none.
struct TCounterBench : TInstrumentBench<TSimFrequencyCounter> {
    TCounterBench()
        : TInstrumentBench<TSimFrequencyCounter>(Time) {}
    uint32_t Count(int channel) { return Read(channel, 32); }
    uint8_t Config() { return uint8_t(Read(2, 8)); }
    void SetConfig(uint8_t value) { Write(2, value, 8); }
};

} // namespace

TEST(SimFrequencyCounter, ReadsTheInputWithinOneCountPerGate) {
    struct Case {
        double Input;
        uint32_t DividerRegister; // 50 MHz time base: gate = 2 x (register + 1) x 20 ns
        uint32_t Exact;           // the count of every gate when the input fits it exactly, else 0
    };
    const Case cases[] = {
        {1'000'000, 12'499'999, 500'000}, // 0.5 s
        {32'768, 24'999'999, 32'768},     // 1 s
        {3, 249'999'999, 30},             // 10 s
        {1'234'567, 2'499'999, 0},        // 0.1 s: 123 456 or 123 457
        {12'345'678.9, 2'499'999, 0},
        {7'000, 0, 0}, // the shortest gate of 40 ns
    };
    for (const Case& c : cases) {
        TCounterBench bench;
        bench.Device->SetInputFrequency(0, c.Input);
        bench.Write(0, c.DividerRegister, 32);
        const double gateFrequency =
            TSimFrequencyCounter::DefaultTimeBase / (2.0 * (c.DividerRegister + 1.0));
        const int64_t gate = int64_t(std::llround(Second / gateFrequency));
        EXPECT_EQ(bench.Count(0), 0u) << "no gate has closed yet";
        for (int i = 0; i < 3; ++i) {
            bench.Time.Advance(gate);
            const uint32_t count = bench.Count(0);
            EXPECT_LE(std::fabs(count * gateFrequency - c.Input), gateFrequency) << c.Input << " gate " << i;
            if (c.Exact) {
                EXPECT_EQ(count, c.Exact) << c.Input << " gate " << i;
            }
        }
        EXPECT_EQ(bench.Count(1), 0u) << "channel B has no input";
    }
}

TEST(SimFrequencyCounter, PauseResetAndCountModePerChannel) {
    TCounterBench bench;
    bench.Device->SetInputFrequency(0, 1000);
    bench.Device->SetInputFrequency(1, 200);
    bench.Write(0, 24'999'999, 32); // 1 s gates
    bench.Write(1, 24'999'999, 32);
    bench.SetConfig(TSimFrequencyCounter::ConfigCountMode << 4); // B counts edges
    bench.Time.Advance(Second);
    EXPECT_EQ(bench.Count(0), 1000u);
    EXPECT_EQ(bench.Count(1), 200u);

    // Pausing A holds its reading while the input changes; B keeps counting.
    bench.SetConfig(bench.Config() | TSimFrequencyCounter::ConfigPaused);
    bench.Device->SetInputFrequency(0, 5000);
    bench.Time.Advance(2 * Second);
    EXPECT_EQ(bench.Count(0), 1000u);
    EXPECT_EQ(bench.Count(1), 600u);

    // A reset pulse clears A and leaves it paused; B's bits and total stay as they were.
    const uint8_t config = bench.Config();
    bench.SetConfig(config | TSimFrequencyCounter::ConfigPaused | TSimFrequencyCounter::ConfigReset);
    EXPECT_EQ(bench.Count(0), 0u);
    bench.SetConfig(config | TSimFrequencyCounter::ConfigPaused);
    EXPECT_EQ(bench.Config(), 0x21);
    bench.Time.Advance(2 * Second);
    EXPECT_EQ(bench.Count(0), 0u);
    EXPECT_EQ(bench.Count(1), 1000u);

    // Running again starts new gates: nothing until the first one closes.
    bench.SetConfig(bench.Config() & ~TSimFrequencyCounter::ConfigPaused);
    bench.Time.Advance(Second / 2);
    EXPECT_EQ(bench.Count(0), 0u);
    bench.Time.Advance(Second / 2);
    EXPECT_EQ(bench.Count(0), 5000u);

    // Count mode on A totals edges from the moment it is entered; a paused count holds.
    bench.SetConfig(bench.Config() | TSimFrequencyCounter::ConfigCountMode);
    bench.Time.Advance(Second / 10);
    EXPECT_EQ(bench.Count(0), 500u);
    bench.SetConfig(bench.Config() | TSimFrequencyCounter::ConfigPaused);
    bench.Time.Advance(Second);
    EXPECT_EQ(bench.Count(0), 500u);
    bench.SetConfig(bench.Config() & ~TSimFrequencyCounter::ConfigPaused);
    bench.Time.Advance(Second / 10);
    EXPECT_EQ(bench.Count(0), 1000u);
    // The edge bit is kept and read back; a frequency still reads the same.
    bench.SetConfig(TSimFrequencyCounter::ConfigEdge);
    EXPECT_EQ(bench.Config(), TSimFrequencyCounter::ConfigEdge);
    bench.Time.Advance(Second);
    EXPECT_EQ(bench.Count(0), 5000u);
}

TEST(SimFrequencyGenerator, KeepsItsSettingAndDividesTheTimeBase) {
    struct Case {
        uint32_t Divisor;
        uint16_t Config;
        double Output;
    };
    using G = TSimFrequencyGenerator;
    const Case cases[] = {
        {0, 0, 50e6},
        {24, G::ConfigMainDivider | G::ConfigSquarer, 1e6},
        {216, G::ConfigMainDivider | G::ConfigSquarer, 50e6 / 434},
        {74'073, G::ConfigMainDivider | G::ConfigDiv9 | G::ConfigDiv25, 50e6 / 225 / 74'074},
        {0, G::ConfigDiv2_5 | G::ConfigDiv1_5, 50e6 * 4 / 15},
        {0xFFFFFFFF, G::ConfigMainDivider, 50e6 / 4294967296.0},
        {24, G::ConfigMainDivider | G::ConfigInverted, 2e6},
        {24, G::ConfigMainDivider | G::ConfigPause, 0},
        {24, G::ConfigMainDivider | G::ConfigReset, 0},
    };
    for (const Case& c : cases) {
        TInstrumentBench<G> bench;
        bench.Write(0, c.Divisor, 32);
        bench.Write(1, c.Config, 16);
        EXPECT_EQ(bench.Read(0, 32), c.Divisor);
        EXPECT_EQ(bench.Read(1, 16), c.Config);
        EXPECT_DOUBLE_EQ(bench.Device->OutputFrequency(), c.Output) << c.Divisor << " " << c.Config;
    }
    TInstrumentBench<G> bench;
    bench.Write(1, 0xFFFF, 16);
    EXPECT_EQ(bench.Read(1, 16), 0xBFFFu); // bit 14 is not built
}

namespace {

struct TTerminalBench : TInstrumentBench<TSimTerminal> {
    TTerminalBench()
        : TInstrumentBench<TSimTerminal>(Time) {}
    uint8_t Status() { return uint8_t(Read(TSimTerminal::RegisterStatus, 8)); }
    void SetStatus(uint8_t value) { Write(TSimTerminal::RegisterStatus, value, 8); }
    // A panel's poll: at most 128 characters and no more after a line end, as offered;
    // then whatever the instrument takes of the queue, each handed over with a pulse of
    // bit 7 that writes the other bits back as read.
    std::string ReceiveTick() {
        std::string got;
        for (int n = 0; n < 128; ++n) {
            const uint8_t s = Status();
            if (!(s & TSimTerminal::StatusReceiveReady)) break;
            const char c = char(Read(TSimTerminal::RegisterRead, 8));
            if (c != 0) got += c;
            SetStatus(s | TSimTerminal::StatusReceiveReady);
            SetStatus(s & ~TSimTerminal::StatusReceiveReady);
            if (c == '\r' || c == '\n') break;
        }
        return got;
    }
    void TransmitTick(std::string& queue) {
        while (!queue.empty()) {
            const uint8_t s = Status();
            if (s & TSimTerminal::StatusTransmitBusy) break;
            Write(TSimTerminal::RegisterWrite, uint8_t(queue.front()), 8);
            queue.erase(0, 1);
            SetStatus(s | TSimTerminal::StatusTransmitBusy);
            SetStatus(s & ~TSimTerminal::StatusTransmitBusy);
        }
    }
};

} // namespace

TEST(SimTerminal, ReceivesLinesAndBurstsLongerThanItsFifo) {
    TTerminalBench bench;
    bench.Device->Send("OK\r\n");
    EXPECT_EQ(bench.ReceiveTick(), "OK\r");
    EXPECT_EQ(bench.ReceiveTick(), "\n");
    EXPECT_EQ(bench.ReceiveTick(), "");

    // A NUL is taken like any character.
    bench.Device->Send(std::string("a\0b", 3));
    EXPECT_EQ(bench.ReceiveTick(), "ab");

    // The design is held off while the FIFO is full and loses nothing.
    std::string burst;
    for (int i = 0; i < 200; ++i)
        burst += char('A' + i % 26);
    bench.Device->Send(burst);
    EXPECT_EQ(bench.Device->FifoCount(), TSimTerminal::DefaultFifoDepth);
    EXPECT_EQ(bench.Device->HeldBack(), 200 - TSimTerminal::DefaultFifoDepth);
    const std::string first = bench.ReceiveTick();
    EXPECT_EQ(first.size(), 128u);
    EXPECT_EQ(first + bench.ReceiveTick(), burst);
    EXPECT_EQ(bench.Status(), 0);
}

TEST(SimTerminal, SendsOneCharacterPerCharacterTimeAndLoopsBack) {
    TTerminalBench bench;
    bench.Device->SetLoopBack(true);
    bench.Device->SetCharacterTime(100'000);
    std::string queue = "hello, terminal";
    std::string echoed;
    int ticks = 0;
    while ((!queue.empty() || bench.Status()) && ticks < 100) {
        bench.TransmitTick(queue);
        EXPECT_TRUE(bench.Status() & TSimTerminal::StatusTransmitBusy);
        bench.Time.Advance(100'000);
        echoed += bench.ReceiveTick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 15);
    EXPECT_EQ(bench.Device->TakeReceived(), "hello, terminal");
    EXPECT_EQ(echoed, "hello, terminal");
}

TEST(SimTerminal, HandshakeBitsWrittenBackAsReadDoNothing) {
    TTerminalBench bench;
    bench.Device->Send("A");
    // A character goes out while one is offered: the offered one stays.
    std::string queue = "x";
    bench.TransmitTick(queue);
    EXPECT_EQ(bench.Status(), TSimTerminal::StatusReceiveReady | TSimTerminal::StatusTransmitBusy);
    // Taking the offered one while busy hands nothing over a second time.
    EXPECT_EQ(bench.ReceiveTick(), "A");
    bench.Time.Advance(TSimTerminal::DefaultCharacterTime);
    EXPECT_EQ(bench.Status(), 0);
    bench.SetStatus(TSimTerminal::StatusTransmitBusy | TSimTerminal::StatusReceiveReady);
    bench.SetStatus(0);
    bench.Time.Advance(TSimTerminal::DefaultCharacterTime);
    EXPECT_EQ(bench.Device->TakeReceived(), "x");
}

TEST(TessaplexBoard, DefaultDevicesWireTheGeneratorToTheCounter) {
    TSimTime time{TSimTimeStart::Stepped};
    TTessaplexBoard board;
    AddDefaultDevices(board, time);
    ASSERT_EQ(board.HardChain().DeviceCount(), 1);
    const uint32_t idcodes[] = {0x0005A0B1,
                                TSimFrequencyCounter::Idcode,
                                TSimFrequencyGenerator::Idcode,
                                TSimTerminal::Idcode,
                                0x1006A473,
                                0x1006C473};
    ASSERT_EQ(board.SoftChain().DeviceCount(), int(std::size(idcodes)));
    for (int i = 0; i < int(std::size(idcodes)); ++i)
        EXPECT_EQ(board.SoftChain().Device(i).Idcode(), idcodes[i]) << i;
    auto& counter = dynamic_cast<TSimFrequencyCounter&>(board.SoftChain().Device(1));
    auto& generator = dynamic_cast<TSimFrequencyGenerator&>(board.SoftChain().Device(2));
    generator.SetRegister(TSimFrequencyGenerator::RegisterDivisor, 24);
    generator.SetRegister(TSimFrequencyGenerator::RegisterConfig,
                          TSimFrequencyGenerator::ConfigMainDivider | TSimFrequencyGenerator::ConfigSquarer);
    EXPECT_DOUBLE_EQ(counter.InputFrequency(0), 1e6);
    EXPECT_DOUBLE_EQ(counter.InputFrequency(1), 32'768);
    counter.SetRegister(0, 24'999'999); // 1 s gates
    counter.SetRegister(1, 24'999'999);
    time.Advance(Second);
    EXPECT_EQ(counter.Count(0), 1'000'000u);
    EXPECT_EQ(counter.Count(1), 32'768u);
}
