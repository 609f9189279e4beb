// The dual-channel frequency counter's arithmetic: gate dividers from gate frequencies
// and periods, counts to readings, and the control-byte changes of its channels. Plain
// functions over numbers, so the panel's protocol operations stay a register read or
// write around them.
#pragma once

#include <cstdint>

#include "platform/Exception.h"

namespace benchware {

// A gating period or gate frequency that no gate can have (0 or less, or not a number).
RACKMERE_DECLARE_EXCEPTION(EGatingPeriodError, Exception)

// The gate of one channel: open for 2 x Divider cycles of the time base.
struct TCounterGate {
    uint32_t Divider = 1;
    // What the channel's count register takes: Divider - 1.
    uint32_t RegisterValue = 0;
    // TimeBase / Divider / 2, the gate frequency the divider really gives.
    double ActualGateFrequency = 0;
};

// The gate frequency for a gating period in seconds; a period of 0 or less is refused.
double GateFrequencyFromPeriod(double Seconds);
// The gate nearest the requested gate frequency: Divider = TimeBase / Frequency / 2
// rounded to nearest, ties to even; at least 1 (the shortest gate, for a frequency above
// half the time base) and at most the register's 32 bits allow. A frequency or time base
// of 0 or less is refused.
TCounterGate CalculateCounterGate(double TimeBase, double GateFrequency);
// A count taken over one gate as a frequency in hertz.
inline double CountToFrequency(uint32_t Count, double ActualGateFrequency) {
    return Count * ActualGateFrequency;
}
// The step between two readings: one count more in a gate.
inline double CounterResolution(double ActualGateFrequency) {
    return ActualGateFrequency;
}

// The control byte ("Config"): four bits per channel, channel A low, channel B high.
enum : uint8_t {
    CounterPaused = 0x01,
    CounterCountMode = 0x02,
    CounterReset = 0x04,
    CounterEdgePolarity = 0x08
};
// Channel 0 is A, 1 is B; one of the masks above moved to the channel's place.
uint8_t CounterChannelBit(int Channel, uint8_t Bit);
// Display modes of a channel.
enum : uint8_t { CounterModeFrequency = 0, CounterModePeriod = 1, CounterModeCount = 2 };

// Each change is a read-modify-write of the whole byte: the other channel's bits keep
// what was read.
uint8_t CounterConfigWithMode(uint8_t Config, int Channel, uint8_t Mode);
uint8_t CounterConfigWithPaused(uint8_t Config, int Channel, bool Paused);
uint8_t CounterConfigWithEdgeToggled(uint8_t Config, int Channel);
// A reset is a pulse: the first write sets pause and reset, the second leaves the
// channel paused with reset clear.
struct TCounterResetPulse {
    uint8_t First;
    uint8_t Second;
};
TCounterResetPulse CounterResetPulse(uint8_t Config, int Channel);

} // namespace benchware
