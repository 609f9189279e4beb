#include "sim/SimClockSynth.h"

namespace sim {

void TSimClockSynth::End() {
    // Fewer than three bytes leave the word as it was.
    if (FBytes < 3) return;
    FWord = FShift & 0xFFFFFF;
    ++FLoadCount;
    if (FLoaded) FLoaded(FWord);
}

double TSimClockSynth::OutputFrequency() const {
    static const int dividers[8] = {10, 2, 8, 4, 5, 7, 3, 6};
    const uint32_t rdw = FWord & 0x7F;
    const uint32_t vdw = (FWord >> 7) & 0x1FF;
    const int divider = dividers[(FWord >> 16) & 7];
    return 2.0 * ReferenceFrequency * (vdw + 8) / ((rdw + 2.0) * divider);
}

} // namespace sim
