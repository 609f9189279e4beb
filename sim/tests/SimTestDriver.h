// A minimal bit-banging driver for the simulator's own tests, kept apart from the JTAG
// library so that these tests check the simulator alone.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "sim/SimChain.h"
#include "sim/SimSoftDevice.h"
#include "sim/SimTime.h"

namespace sim_test {

// Clocks one TMS value per character, first character first.
inline void ClockTms(sim::TSimChain& chain, std::string_view tms) {
    for (char c : tms)
        chain.Clock(c == '1', false);
}

// From Run-Test/Idle: shifts `in` (element 0 first) through Shift-DR or Shift-IR and
// returns to Run-Test/Idle; answers the bits that came out of TDO.
inline sim::TBits Scan(sim::TSimChain& chain, bool ir, const sim::TBits& in) {
    ClockTms(chain, ir ? "1100" : "100");
    sim::TBits out;
    for (size_t i = 0; i < in.size(); ++i)
        out.push_back(chain.Clock(i + 1 == in.size(), in[i]));
    ClockTms(chain, "10");
    return out;
}

inline void ResetToIdle(sim::TSimChain& chain) {
    ClockTms(chain, "111110");
}

// One instrument alone on a chain, reached through its select byte under 0x0B and its
// register under 0x0A, as the instrument drivers reach it.
template <class T> class TInstrumentBench {
public:
    template <class... Args> explicit TInstrumentBench(Args&&... args) {
        Device = &Chain.AddDevice(std::make_unique<T>(std::forward<Args>(args)...));
        ResetToIdle(Chain);
    }
    uint32_t Transfer(uint8_t select, uint32_t value, int width) {
        Scan(Chain, true,
             sim::BitsFromWord(sim::TSimSoftDevice::InstructionAddress,
                               sim::TSimSoftDevice::InstructionLength));
        Scan(Chain, false, sim::BitsFromWord(select, 8));
        Scan(Chain, true,
             sim::BitsFromWord(sim::TSimSoftDevice::InstructionData, sim::TSimSoftDevice::InstructionLength));
        return uint32_t(sim::WordFromBits(Scan(Chain, false, sim::BitsFromWord(value, width))));
    }
    uint32_t Read(int index, int width) { return Transfer(uint8_t(1u << index), 0, width); }
    void Write(int index, uint32_t value, int width) { Transfer(uint8_t(0x80 | 1u << index), value, width); }

    sim::TSimTime Time{sim::TSimTimeStart::Stepped};
    sim::TSimChain Chain;
    T* Device = nullptr;
};

} // namespace sim_test
