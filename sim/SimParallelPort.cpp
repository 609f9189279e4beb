/*
 * Latches data and control writes, sets the lines of both chains from the two latches after each
 * such write, and builds the status byte afresh from the chains' TDO levels when it is read.
 */
#include "sim/SimParallelPort.h"

namespace sim {

namespace {
bool Bit(uint8_t value, int bit) {
    return (value >> bit) & 1u;
}
} // namespace

TSimParallelPort::TSimParallelPort(uint16_t base, TTessaplexBoard& board)
    : FBase(base)
    , FBoard(board) {}

uint8_t TSimParallelPort::ReadByte(uint32_t address) {
    if (!Owns(address)) return 0xFF;
    switch (address - FBase) {
    case 0:
        return FData;
    case 2:
        return FControl;
    default:
        break;
    }
    if (!FCableAttached) return 0x7F; // every line high: Busy reads inverted
    bool lines[8] = {};
    lines[3] = true; // no error
    lines[4] = FBoard.BoardChain().Tdo();
    lines[5] = Bit(FData, 6);
    TSimChain* selected = FBoard.SelectedChain();
    lines[6] = selected ? selected->Tdo() : true;
    lines[7] = Bit(FData, 6);
    uint8_t status = 0;
    for (int bit = 3; bit < 8; ++bit)
        if (lines[bit] != (bit == 7)) status |= uint8_t(1u << bit);
    return status;
}

void TSimParallelPort::WriteByte(uint32_t address, uint8_t value) {
    if (!Owns(address) || address == uint32_t(FBase) + 1) return;
    (address == FBase ? FData : FControl) = value;
    Drive();
}

void TSimParallelPort::Drive() {
    if (!FCableAttached) return;
    FBoard.BoardChain().SetLines(Bit(FData, 0), Bit(FData, 1), Bit(FData, 2));
    // Asked after the board chain has taken its lines, so a selection changed by this write
    // already applies.
    if (TSimChain* selected = FBoard.SelectedChain())
        selected->SetLines(Bit(FData, 3), !Bit(FControl, 1), Bit(FData, 5));
}

} // namespace sim
