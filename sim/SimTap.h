// The TAP controller of one simulated device. It is written apart from the JTAG
// library's own state model, so that a fault in either shows up against the other.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// The sixteen controller states, numbered with the standard's four-bit state
// assignments so that they share nothing with the library's ordinals.
enum class TapState : uint8_t {
    Exit2DR = 0x0,
    Exit1DR = 0x1,
    ShiftDR = 0x2,
    PauseDR = 0x3,
    SelectIRScan = 0x4,
    UpdateDR = 0x5,
    CaptureDR = 0x6,
    SelectDRScan = 0x7,
    Exit2IR = 0x8,
    Exit1IR = 0x9,
    ShiftIR = 0xA,
    PauseIR = 0xB,
    RunTestIdle = 0xC,
    UpdateIR = 0xD,
    CaptureIR = 0xE,
    TestLogicReset = 0xF,
};

constexpr int TapStateCount = 16;

// The state that one rising TCK edge leads to from `state` with TMS as given.
TapState TapNext(TapState state, bool tms);

// The standard's name of a state ("Test-Logic-Reset", "Shift-DR", ...).
std::string TapStateName(TapState state);

// One controller: follows TMS on every rising TCK edge. Starts in Test-Logic-Reset, as
// after power-up.
class TSimTap {
public:
    TapState State() const { return FState; }
    // One rising edge; answers the new state.
    TapState Clock(bool tms) { return FState = TapNext(FState, tms); }
    void PowerUp() { FState = TapState::TestLogicReset; }

private:
    TapState FState = TapState::TestLogicReset;
};

} // namespace sim
