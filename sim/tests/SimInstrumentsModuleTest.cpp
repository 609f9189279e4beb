// The default board's instruments end to end: the JTAG library's soft-device channel over
// the simulated parallel port of TessaplexSim.so, with the module's time stepped.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "sim/SimFrequencyCounter.h"
#include "sim/SimFrequencyGenerator.h"
#include "sim/SimTerminal.h"
#include "testing/SimBoardModule.h"

// Drives the board's counter, generator and terminal through register reads and writes at a device
// index looked up by IDCODE. Simulated time moves only where a test calls Advance, so each test
// sets registers, steps the time, then reads the outcome. One test checks the generator's
// frequency at the counter, the other the terminal's echo.
class SimInstrumentsModule : public testing_support::TSimBoardModule {};

TEST_F(SimInstrumentsModule, TheCounterMeasuresTheGeneratorsOutput) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    const int32_t counter = IndexOf(sim::TSimFrequencyCounter::Idcode);
    const int32_t generator = IndexOf(sim::TSimFrequencyGenerator::Idcode);
    ASSERT_GE(counter, 0);
    ASSERT_GE(generator, 0);
    using G = sim::TSimFrequencyGenerator;
    struct Case {
        uint32_t Divisor;
        uint16_t Config;
        uint32_t GateRegister;
        double Output;
    };
    const Case cases[] = {
        {24, G::ConfigMainDivider | G::ConfigSquarer, 12'499'999, 1e6},        // 0.5 s gates
        {216, G::ConfigMainDivider | G::ConfigSquarer, 2'499'999, 50e6 / 434}, // 0.1 s
        {0, G::ConfigDiv3A, 24'999'999, 50e6 / 3},                             // 1 s
    };
    for (const Case& c : cases) {
        Write(generator, 1, c.Config, 16);
        Write(generator, 0, c.Divisor, 32);
        EXPECT_EQ(Read(generator, 0, 32), c.Divisor);
        Write(counter, 0, c.GateRegister, 32);
        const double gateFrequency = 50e6 / (2.0 * (c.GateRegister + 1.0));
        // Steps two gate lengths, so a whole gate fits in after the register write: 12'499'999
        // gives 2 Hz gates and a step of 1e9 ns.
        ASSERT_EQ(Advance(int64_t(std::llround(2e9 / gateFrequency))), 0);
        const uint32_t count = Read(counter, 0, 32);
        // One count is worth gateFrequency hertz, hence the tolerance: at 2 Hz, 500'000 counts
        // read as 1e6.
        EXPECT_LE(std::fabs(count * gateFrequency - c.Output), gateFrequency) << c.Output << ": " << count;
    }
    EXPECT_NE(Advance(-1), 0);
}

TEST_F(SimInstrumentsModule, TheTerminalLoopsTextBack) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    const int32_t terminal = IndexOf(sim::TSimTerminal::Idcode);
    ASSERT_GE(terminal, 0);
    // Longer than the FIFO: the loop-back design waits for room.
    const std::string text = "The quick brown fox jumps over the lazy dog";
    std::string queue = text;
    std::string echoed;
    // The tick limit ends the loop if a character gets lost.
    for (int tick = 0; tick < 200 && echoed.size() < text.size(); ++tick) {
        while (!queue.empty()) {
            const uint32_t s = Read(terminal, 2, 8);
            if (s & 0x80) break;
            Write(terminal, 1, uint8_t(queue.front()), 8);
            queue.erase(0, 1);
            // Pulsing bit 7 hands the character over. Bit 0 goes back as read, 0x81 then 0x01 for
            // s = 0x01, so an offered character isn't taken unread.
            Write(terminal, 2, s | 0x80, 8);
            Write(terminal, 2, s & ~0x80u, 8);
        }
        ASSERT_EQ(Advance(sim::TSimTerminal::DefaultCharacterTime), 0);
        for (uint32_t s = Read(terminal, 2, 8); s & 1; s = Read(terminal, 2, 8)) {
            echoed += char(Read(terminal, 0, 8));
            // Pulsing bit 0 takes the character just read and lets the next be offered.
            Write(terminal, 2, s | 1, 8);
            Write(terminal, 2, s & ~1u, 8);
        }
    }
    EXPECT_EQ(echoed, text);
}
