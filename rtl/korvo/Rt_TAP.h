// The IEEE 1149.1 test-access-port controller as pure data: the state names that serial
// vector files use, the successor table, a simulator that follows a chain's TMS clocks, the
// shortest TMS sequence between two states, and the fixed walks between the stable states.
// Nothing here drives hardware: the JTAG channel keeps the real TAP's state.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "rtl/idl/KorvoDeviceInterfaces.h"

constexpr int TapStateCount = 17; // TapState_Undefined and the sixteen controller states

// Display names indexed by the ordinal ("UNDEFINED", "RESET", "IDLE", "DRSELECT", ...).
extern const char* const TapStateNames[TapStateCount];
QString TapStateName(TTapState State);
// The state whose name equals Name (whole text, ASCII case ignored); TapState_Undefined
// for any other name, the empty one included.
TTapState TapStateFromName(const QString& Name);

// RESET, IDLE, DRPAUSE and IRPAUSE: the states a TAP may be left in.
bool IsStableTapState(TTapState State);
// The fixed walk from one stable state to another, beginning with From itself (one clock in
// From before the TAP leaves it); empty when either is not stable or they are equal. The
// walks into RESET go through IRSELECT, so whoever walks them resets the TAP on arrival.
const std::vector<TTapState>& StableTapStatePath(TTapState From, TTapState To);
// The same walk by state names.
QStringList StableTapStatePathNames(TTapState From, TTapState To);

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
