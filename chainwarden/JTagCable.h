// The seam every cable plugs into. A channel holds a cable and talks to it through these
// operations only; the chain logic (TAP model, addressing, scans) stays in the channel,
// and the cable knows nothing but lines and clocks.
#pragma once

#include <cstdint>
#include <span>

#include "chainwarden/JTagBits.h"

namespace chainwarden {

// A pause of Ticks cable ticks before clock Clock of a transfer (Clock equal to the
// transfer's size: after its last clock). Pauses come in clock order.
struct TClockDelay {
    int64_t Clock = 0;
    uint8_t Ticks = 0;
};

class TJTagCable {
public:
    virtual ~TJTagCable() = default;

    // Claims the cable for a chain and puts its lines low; raises when it cannot.
    virtual void Open() = 0;
    // Releases the cable.
    virtual void Close() = 0;
    // Clocks Tms.Size() times: clock i puts Tms bit i and Tdi bit i, samples TDO before the
    // rising edge when CaptureMask bit i is set, and leaves TCK low. Answers the sampled
    // bits in clock order, one per set mask bit; a cable that loses bits answers fewer, and
    // one that cannot transfer raises. The vectors are of equal size (the mask may be empty:
    // nothing captured). A cable that can pause its clock keeps the Delays; one that cannot
    // runs the clocks without them.
    virtual TBitVector Transfer(const TBitVector& Tms, const TBitVector& Tdi, const TBitVector& CaptureMask,
                                std::span<const TClockDelay> Delays) = 0;
    // Puts TMS and TDI without a clock (TCK stays low); when Sample, answers TDO as it then
    // stands, else false.
    virtual bool Lines(bool Tms, bool Tdi, bool Sample) = 0;
    // Sends whatever the cable's transport still holds.
    virtual void Flush() = 0;
};

} // namespace chainwarden
