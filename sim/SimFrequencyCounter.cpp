/*
 * Works out edge counts from simulated time and the input's frequency instead of stepping through
 * edges. Reading is the centre: Count and captures show its result, and UpdateRegister calls it
 * before a write that would change what it depends on. In gate mode a reading is computed afresh
 * from GateStart; in count mode it adds to Total and moves CountSince. The TSimTime object is held
 * by reference and must outlive the counter.
 */
#include "sim/SimFrequencyCounter.h"

#include <cmath>
#include <stdexcept>

#include "sim/SimTime.h"

namespace sim {

namespace {

void CheckChannel(int channel) {
    if (channel != 0 && channel != 1) throw std::out_of_range("the counter has channels 0 and 1");
}

} // namespace

TSimFrequencyCounter::TSimFrequencyCounter(const TSimTime& time, std::string name)
    : TSimSoftDevice(std::move(name), Idcode)
    , FTime(time) {
    SetRegisterWidth(0, 32);
    SetRegisterWidth(1, 32);
    SetRegisterWidth(RegisterConfig, 8);
}

void TSimFrequencyCounter::SetTimeBase(double hertz) {
    if (!(hertz > 0)) throw std::invalid_argument("the time base needs a frequency above 0 Hz");
    FTimeBase = hertz;
}

void TSimFrequencyCounter::SetInputFrequency(int channel, double hertz) {
    SetInputSource(channel, [hertz] { return hertz; });
}

void TSimFrequencyCounter::SetInputSource(int channel, std::function<double()> source) {
    CheckChannel(channel);
    if (!source) throw std::invalid_argument("an input source is needed");
    FChannels[size_t(channel)].Input = std::move(source);
}

double TSimFrequencyCounter::InputFrequency(int channel) const {
    CheckChannel(channel);
    return FChannels[size_t(channel)].Input();
}

uint64_t TSimFrequencyCounter::Divider(int channel) const {
    CheckChannel(channel);
    // Widened before the addition, so a register of all ones gives 2^32 instead of wrapping to 0.
    return uint64_t(Register(uint8_t(channel))) + 1;
}

uint32_t TSimFrequencyCounter::Count(int channel) {
    CheckChannel(channel);
    return Reading(channel, ChannelBits(channel), FTime.Now());
}

uint64_t TSimFrequencyCounter::Edges(int channel, long double from, long double to) const {
    const long double hertz = FChannels[size_t(channel)].Input();
    if (!(hertz > 0)) return 0;
    // The other polarity sees the edges half a period later.
    const long double phase = (ChannelBits(channel) & ConfigEdge) ? 0.5L : 0.0L;
    // Edges are numbered from time 0, so at a steady frequency adjoining spans neither lose nor
    // repeat one. At 1 MHz the span from 0 to 2500 ns holds 2 edges, or 3 with the edge bit set,
    // since floor(2.5 + 0.5) is 3.
    const auto edgesUpTo = [&](long double t) { return std::floor(hertz * t / 1e9L + phase); };
    return uint64_t(edgesUpTo(to) - edgesUpTo(from));
}

uint32_t TSimFrequencyCounter::Reading(int channel, uint8_t bits, int64_t now) {
    TChannel& c = FChannels[size_t(channel)];
    if (bits & ConfigReset) return 0;
    if (bits & ConfigCountMode) {
        if (Running(bits)) {
            c.Total += Edges(channel, c.CountSince, now);
            c.CountSince = now;
        }
        return uint32_t(c.Total); // the hardware counter wraps
    }
    if (!Running(bits)) return c.Held;
    // Gate length in nanoseconds. At 50 MHz a register value of 24999999 gives 2 x 25000000
    // cycles, or one second, so a 1000 Hz input counts 1000.
    const long double gate = 2.0L * Divider(channel) * 1e9L / FTimeBase;
    const long double closed = std::floor((now - c.GateStart) / gate);
    if (closed < 1) return c.Held;
    // Only whole gates count: 3.7 gates into the run, this is the end of the third.
    const long double end = c.GateStart + closed * gate;
    return uint32_t(Edges(channel, end - gate, end));
}

void TSimFrequencyCounter::ChangeConfig(int channel, uint8_t oldBits, uint8_t newBits, uint32_t shown,
                                        int64_t now) {
    TChannel& c = FChannels[size_t(channel)];
    const bool modeChanged = ((oldBits ^ newBits) & ConfigCountMode) != 0;
    // A stopped channel keeps showing what it showed when it stopped.
    if (Running(oldBits) && !Running(newBits)) c.Held = shown;
    // Done after Held is taken, so a reset or a mode change wins and the channel starts from 0.
    if ((newBits & ConfigReset) || modeChanged) {
        c.Held = 0;
        c.Total = 0;
    }
    // Starting from now keeps edges that passed during a pause out of the total, and a resumed
    // gate channel shows Held until a full gate has closed.
    if (Running(newBits) && (!Running(oldBits) || modeChanged)) {
        c.GateStart = now;
        c.CountSince = now;
    }
}

uint32_t TSimFrequencyCounter::CaptureRegister(uint8_t address) {
    if (address == 0 || address == 1) return Count(address);
    return Register(address);
}

void TSimFrequencyCounter::UpdateRegister(uint8_t address, uint32_t value) {
    const int64_t now = FTime.Now();
    if (address == 0 || address == 1) {
        const int channel = address;
        const uint8_t bits = ChannelBits(channel);
        // A new divider starts a new run of gates; the last closed gate stays on show.
        if (Running(bits) && !(bits & ConfigCountMode)) {
            TChannel& c = FChannels[size_t(channel)];
            // Reading uses the divider still in the register, so it has to run before SetRegister.
            c.Held = Reading(channel, bits, now);
            c.GateStart = now;
        }
        SetRegister(address, value);
        return;
    }
    if (address == RegisterConfig) {
        // What each channel shows, and its count-mode total, are taken under the old bits.
        const std::array<uint8_t, 2> oldBits{ChannelBits(0), ChannelBits(1)};
        // Edges takes the polarity from the register, so both readings must precede the write.
        const std::array<uint32_t, 2> shown{Reading(0, oldBits[0], now), Reading(1, oldBits[1], now)};
        SetRegister(RegisterConfig, value);
        for (int channel = 0; channel < 2; ++channel)
            ChangeConfig(channel, oldBits[size_t(channel)], ChannelBits(channel), shown[size_t(channel)],
                         now);
        return;
    }
    SetRegister(address, value);
}

} // namespace sim
