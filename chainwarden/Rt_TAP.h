// The IEEE 1149.1 test-access-port controller as the JTAG library models it: the
// successor table, a simulator that follows a chain's TMS clocks, and the shortest TMS
// sequence between two states.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace chainwarden {

constexpr int TapStateCount = 17; // TapState_Undefined and the sixteen controller states

// Display names indexed by the ordinal ("UNDEFINED", "RESET", "IDLE", "DRSELECT", ...).
extern const char* const TapStateNames[TapStateCount];
QString TapStateName(TTapState State);

// The state one TCK clock leads to; any non-zero TMS counts as 1. Undefined and
// out-of-range states lead to TapState_Undefined.
TTapState NextTapState(TTapState State, int TMS);

// A TMS sequence: Length clocks, clock i with TMS bit i of Bits.
struct TTmsPath {
    uint8_t Length = 0;
    uint8_t Bits = 0;
};

// The shortest TMS sequence from From to To, from a table built at compile time; among
// equally short ones the smallest read as binary, first clock most significant. Empty
// when From = To or To cannot be reached.
TTmsPath ShortestTmsPath(TTapState From, TTapState To);

// The same as text ("0"/"1", first clock first).
QString GetShortestTMSPath(TTapState From, TTapState To);

class TTapSimulator {
public:
    TTapState NextState(int TMS) { return FState = NextTapState(FState, TMS); }
    void SetState(TTapState State) { FState = State; }
    void Reset() { FState = TEST_LOGIC_RESET; }
    TTapState GetState() const { return FState; }

private:
    TTapState FState = TEST_LOGIC_RESET;
};

} // namespace chainwarden
