// The counter's gate dividers, readings and control-byte changes.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "benchware/FrequencyCounter/FrequencyCounter_Arithmetic.h"

using namespace benchware;

TEST(FrequencyCounterArithmetic, GateDividers) {
    struct Case {
        double TimeBase;
        double Gate;
        uint32_t Register;
        double Actual;
    };
    // The first row is 50e6 / 10 / 2 = 2,500,000, less 1 for the register. The last would need a
    // divider of 25,000,000,000 and is held at 4,294,967,295.
    const Case cases[] = {
        {50e6, 10, 2'499'999, 10},                            // 0.1 s
        {50e6, 0.1, 249'999'999, 0.1},                        // 10 s
        {50e6, 2, 12'499'999, 2},                             // the default 0.5 s gate
        {40e6, 2, 9'999'999, 2},                              // the same gate on a 40 MHz time base
        {50e6, 30e6, 0, 25e6},                                // above half the time base: the shortest gate
        {10, 2, 1, 2.5},                                      // 2.5 rounds to even
        {14, 2, 3, 14.0 / 8},                                 // 3.5 rounds to 4
        {50e6, 1e-3, 4'294'967'294, 50e6 / 4294967295.0 / 2}, // beyond 32 bits: the longest gate
    };
    for (const Case& c : cases) {
        const TCounterGate gate = CalculateCounterGate(c.TimeBase, c.Gate);
        EXPECT_EQ(gate.RegisterValue, c.Register) << c.TimeBase << " / " << c.Gate;
        // Even the longest gate does not overflow here: 4,294,967,294 + 1 still fits in 32 bits.
        EXPECT_EQ(gate.Divider, c.Register + 1);
        EXPECT_DOUBLE_EQ(gate.ActualGateFrequency, c.Actual) << c.TimeBase << " / " << c.Gate;
    }
}

TEST(FrequencyCounterArithmetic, PeriodsAndGatesOfZeroOrLessAreRefused) {
    EXPECT_DOUBLE_EQ(GateFrequencyFromPeriod(0.5), 2);
    EXPECT_DOUBLE_EQ(GateFrequencyFromPeriod(10), 0.1);
    // NaN is in the list because a plain test for 0 or less would let it through.
    for (double period : {0.0, -1.0, std::nan("")}) {
        // A try block and not EXPECT_THROW, since the message is checked as well; ADD_FAILURE lets
        // the remaining periods run.
        try {
            GateFrequencyFromPeriod(period);
            ADD_FAILURE() << period << " accepted";
        } catch (const EGatingPeriodError& e) {
            EXPECT_TRUE(e.Message().startsWith("Invalid Gating Period:")) << e.Message().toStdString();
        }
    }
    const double inf = std::numeric_limits<double>::infinity();
    // Covers each argument in turn with the other one valid. The infinite gate frequency needs its
    // own row, as it is greater than 0.
    for (auto [timeBase, gate] : {std::pair{50e6, 0.0}, {50e6, -2.0}, {50e6, inf}, {0.0, 2.0}, {-1.0, 2.0}})
        EXPECT_THROW(CalculateCounterGate(timeBase, gate), EGatingPeriodError) << timeBase << " / " << gate;
}

TEST(FrequencyCounterArithmetic, ReadingsAreCountsTimesTheGateFrequency) {
    EXPECT_DOUBLE_EQ(CountToFrequency(500'000, 2), 1e6);
    EXPECT_DOUBLE_EQ(CountToFrequency(0xFFFFFFFFu, 1), 4'294'967'295.0); // unsigned, never negative
    EXPECT_DOUBLE_EQ(CountToFrequency(0, 10), 0);
    // A 0.1 s gate runs at 10 Hz, so one more count moves the reading by 10 Hz.
    EXPECT_DOUBLE_EQ(CounterResolution(CalculateCounterGate(50e6, 10).ActualGateFrequency), 10);
}

TEST(FrequencyCounterArithmetic, ControlByteChangesKeepTheOtherChannel) {
    // Channel B running in count mode with its edge bit set; channel A paused.
    const uint8_t config = 0xA1;
    // 0xA1 is 0xA0 for channel B (edge 0x80, count 0x20) and 0x01 for A's pause; count mode adds
    // 0x02.
    EXPECT_EQ(CounterConfigWithMode(config, 0, CounterModeCount), 0xA3);
    // Period mode clears the count bit just as frequency mode does.
    EXPECT_EQ(CounterConfigWithMode(0xA3, 0, CounterModePeriod), 0xA1);
    // Takes away only 0x20, so B's edge bit and A's pause stay.
    EXPECT_EQ(CounterConfigWithMode(config, 1, CounterModeFrequency), 0x81);
    EXPECT_EQ(CounterConfigWithPaused(config, 0, false), 0xA0);
    EXPECT_EQ(CounterConfigWithPaused(config, 1, true), 0xB1);
    EXPECT_EQ(CounterConfigWithEdgeToggled(config, 0), 0xA9);
    // The edge bit was set, so toggling clears 0x80 and leaves 0x21.
    EXPECT_EQ(CounterConfigWithEdgeToggled(config, 1), 0x21);
    const TCounterResetPulse a = CounterResetPulse(config, 0);
    // A was already paused, so the first byte only adds the reset bit 0x04 and the second equals
    // the starting value.
    EXPECT_EQ(a.First, 0xA5);
    EXPECT_EQ(a.Second, 0xA1);
    const TCounterResetPulse b = CounterResetPulse(0x00, 1);
    // From a running channel B, pause 0x10 and reset 0x40 are set together.
    EXPECT_EQ(b.First, 0x50);
    EXPECT_EQ(b.Second, 0x10); // left paused
}
