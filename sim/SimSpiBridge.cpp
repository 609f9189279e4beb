#include "sim/SimSpiBridge.h"

namespace sim {

TSimSpiBridgeRegister::TSimSpiBridgeRegister(TSimSpiSlave& slave, std::function<bool()> active)
    : FSlave(slave)
    , FActive(std::move(active)) {}

TBits TSimSpiBridgeRegister::Capture() {
    EndFrame();
    FCount = 0;
    FFrameStart = 0;
    FHeaderBits = 0;
    FByte = 0;
    FByteBits = 0;
    FMiso.clear();
    return TBits{false};
}

bool TSimSpiBridgeRegister::StreamOut() {
    if (!FOpen) return false;
    // The slave answers byte 0 of the frame during byte 1.
    const int64_t bit = FCount - FFrameStart - Latency - 8;
    if (bit < 0 || bit >= int64_t(FMiso.size())) return true;
    return FMiso[size_t(bit)];
}

void TSimSpiBridgeRegister::StreamIn(bool tdi) {
    const int64_t n = FCount++;
    if (!FOpen) {
        // The bits of the devices ahead on the chain may come first: the header opens the
        // frame wherever it stands.
        FHeaderBits = (FHeaderBits << 1) | (tdi ? 1u : 0u);
        if (n >= HeaderBits - 1 && FHeaderBits == Header && FActive()) {
            FOpen = true;
            FFrameStart = n + 1;
            ++FFrames;
            FSlave.Begin();
        }
        return;
    }
    FByte = uint8_t((FByte << 1) | (tdi ? 1 : 0));
    if (++FByteBits < 8) return;
    const uint8_t answer = FSlave.Exchange(FByte);
    for (int b = 7; b >= 0; --b)
        FMiso.push_back((answer >> b) & 1);
    FByte = 0;
    FByteBits = 0;
}

void TSimSpiBridgeRegister::EndFrame() {
    if (FOpen) FSlave.End();
    FOpen = false;
}

} // namespace sim
