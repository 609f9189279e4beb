// The data register an FPGA's SPI access core puts behind its user instructions: the 32-bit
// header 0xBAADF00D (most significant bit first) in a scan opens one SPI frame to the slave
// behind it, whose chip select stays low for the rest of the scan. The bits after the
// header go out on MOSI a byte at a time; what the slave answers during a byte comes back
// on TDO one clock after its SPI bit (the core's input register): with the header at scan
// bits 0 to 31, bit j of the frame's MISO leaves at scan bit 33 + j. Before the slave's
// first answer TDO reads 1 (MISO floating high); before the header, in a scan without one
// or while the core is not running, 0.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "sim/SimDevice.h"
#include "sim/SimSpiBus.h"

namespace sim {

class TSimSpiBridgeRegister : public TSimDataRegister {
public:
    static constexpr uint32_t Header = 0xBAADF00Du;
    static constexpr int HeaderBits = 32;
    static constexpr int Latency = 1;

    // active: whether the core is loaded and running now.
    TSimSpiBridgeRegister(TSimSpiSlave& slave, std::function<bool()> active);

    int Length() const override { return 1; }
    TBits Capture() override;
    void Update(const TBits&) override { EndFrame(); }
    void UpdateStream(const TBitStream&) override { EndFrame(); }
    bool Streams() const override { return true; }
    bool StreamOut() override;
    void StreamIn(bool tdi) override;

    // SPI frames passed to the slave since the register was made.
    int FrameCount() const { return FFrames; }

private:
    void EndFrame();

    TSimSpiSlave& FSlave;
    std::function<bool()> FActive;
    int64_t FCount = 0;      // scan bits taken in so far
    int64_t FFrameStart = 0; // the scan bit after the header
    uint32_t FHeaderBits = 0;
    bool FOpen = false;
    uint8_t FByte = 0;
    int FByteBits = 0;
    std::vector<bool> FMiso; // the slave's answer bits, from the frame's second byte on
    int FFrames = 0;
};

} // namespace sim
