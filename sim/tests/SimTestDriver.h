// A minimal bit-banging driver for the simulator's own tests, kept apart from the JTAG
// library so that these tests check the simulator alone.
#pragma once

#include <string_view>

#include "sim/SimChain.h"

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

} // namespace sim_test
