// Simulated chains for the tests of the programming routines: the in-system-configurable
// devices of the simulator beside plain ones, scanned through the JTAG library's channel.
#pragma once

#include <map>
#include <vector>

#include "sim/SimChain.h"
#include "sim/SimConfigurableFpga.h"
#include "sim/SimCycloneDevice.h"
#include "sim/SimDevice.h"
#include "sim/SimIscDevice.h"
#include "testing/SimChainChannel.h"

namespace testing_support {

// Scans the chain and gives the device at Index the instruction length its description would
// give: the tests load no device descriptions, and the channel measures the length of one
// unknown device only.
inline void ScanChainWithTargetLength(chainwarden_test::TSimChainChannel& Channel, int Index, int Length) {
    Channel.ScanChain();
    Channel.DeviceAt(Index)->SetMeasuredInstructionLength(Length);
}

// The clocks each TAP state held for (TMS kept it there) in a chain's record, which starts
// in Test-Logic-Reset.
inline std::map<sim::TapState, int> ClocksHeld(const std::vector<sim::TSimClock>& Clocks) {
    std::map<sim::TapState, int> held;
    sim::TapState state = sim::TapState::TestLogicReset;
    for (const sim::TSimClock& clock : Clocks) {
        const sim::TapState next = sim::TapNext(state, clock.Tms);
        if (next == state) ++held[state];
        state = next;
    }
    return held;
}

} // namespace testing_support
