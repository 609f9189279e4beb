// The dual-channel frequency counter instrument on a soft-device chain. Each channel
// counts the edges of its measured input while a gate, 2 x divider cycles of the time
// base long, is open, and offers the count of the last closed gate; in count mode it
// offers the running total of edges instead.
//
// Registers (8-bit select form of the soft device): 0 and 1 read channel A's and B's
// count and take the channel's divider minus 1 (32 bits); 2 is the control byte, four
// bits per channel (A low, B high): paused, count mode, reset, edge polarity.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "sim/SimSoftDevice.h"

namespace sim {

class TSimTime;

class TSimFrequencyCounter : public TSimSoftDevice {
public:
    static constexpr uint32_t Idcode = 0x10042473;
    static constexpr uint8_t RegisterConfig = 2;
    // Control bits of channel A; channel B's are these shifted left by four.
    static constexpr uint8_t ConfigPaused = 0x01;
    static constexpr uint8_t ConfigCountMode = 0x02;
    static constexpr uint8_t ConfigReset = 0x04;
    static constexpr uint8_t ConfigEdge = 0x08;
    static constexpr double DefaultTimeBase = 50'000'000.0;

    explicit TSimFrequencyCounter(const TSimTime& time, std::string name = "FRQCNT2");

    // The clock on the TimeBase pin, in hertz; a setting of 0 or less is refused.
    void SetTimeBase(double hertz);
    double TimeBase() const { return FTimeBase; }
    // The measured input of channel 0 (A) or 1 (B): a fixed frequency, or a source asked
    // whenever edges are counted (another instrument's output wired to the input).
    void SetInputFrequency(int channel, double hertz);
    void SetInputSource(int channel, std::function<double()> source);
    double InputFrequency(int channel) const;

    // What the channel's count register reads now.
    uint32_t Count(int channel);
    // The gate length in time-base cycles is twice this.
    uint64_t Divider(int channel) const;

protected:
    uint32_t CaptureRegister(uint8_t address) override;
    void UpdateRegister(uint8_t address, uint32_t value) override;

private:
    struct TChannel {
        std::function<double()> Input = [] { return 0.0; };
        int64_t GateStart = 0;  // when the current run of gates began
        int64_t CountSince = 0; // count mode: edges before this time are in Total
        uint32_t Held = 0;      // what a channel without a closed gate in this run shows
        uint64_t Total = 0;     // count mode
    };

    uint8_t ChannelBits(int channel) const {
        return uint8_t(Register(RegisterConfig) >> (4 * channel)) & 0x0F;
    }
    static bool Running(uint8_t bits) { return (bits & (ConfigPaused | ConfigReset)) == 0; }
    // Edges of the channel's input in the time span (from, to], in nanoseconds.
    uint64_t Edges(int channel, long double from, long double to) const;
    uint32_t Reading(int channel, uint8_t bits, int64_t now);
    void ChangeConfig(int channel, uint8_t oldBits, uint8_t newBits, uint32_t shown, int64_t now);

    const TSimTime& FTime;
    double FTimeBase = DefaultTimeBase;
    std::array<TChannel, 2> FChannels;
};

} // namespace sim
