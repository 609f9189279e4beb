// A PC parallel port with the simulated JTAG cable and a Tessaplex board behind it, as a
// port I/O layer sees it: three byte registers at the base address (data), base + 1
// (status) and base + 2 (control).
//
// The simulated cable's wiring, as line levels (the port hardware inverts control bits 0,
// 1 and 3 and status bit 7 between register and line):
//   board-controller chain: TCK data bit 0, TMS data bit 1, TDI data bit 2, TDO status bit 4
//   multiplexed chain (the one the controller selects): TCK data bit 3, TMS control bit 1
//   (inverted), TDI data bit 5, TDO status bit 6
//   presence loop: data bit 6 drives the Busy line (status bit 7, inverted) and Paper-Out
//   (status bit 5); status bit 3 (Error) stays high.
#pragma once

#include <cstdint>

#include "sim/TessaplexBoard.h"

namespace sim {

class TSimParallelPort {
public:
    TSimParallelPort(uint16_t base, TTessaplexBoard& board);

    uint16_t Base() const { return FBase; }
    bool Owns(uint32_t address) const { return address >= FBase && address <= uint32_t(FBase) + 2u; }
    // Reads or writes one register; addresses outside the port read 0xFF (a floating bus)
    // and take no writes.
    uint8_t ReadByte(uint32_t address);
    void WriteByte(uint32_t address, uint8_t value);

    // Whether the cable is plugged in: without it the status lines float high and the
    // data lines reach nothing.
    void SetCableAttached(bool attached) { FCableAttached = attached; }
    TTessaplexBoard& Board() { return FBoard; }

private:
    void Drive();

    uint16_t FBase;
    TTessaplexBoard& FBoard;
    uint8_t FData = 0;
    uint8_t FControl = 0;
    bool FCableAttached = true;
};

} // namespace sim
