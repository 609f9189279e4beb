// A Tessaplex development board as the JTAG side sees it: the board-controller chain
// with the board controller, and the hard-device and soft-device chains that the
// controller switches between.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sim/SimChain.h"

namespace sim {

// The board controller: an 8-bit address register behind instruction 0x0B and an 8-bit
// data register behind 0x0A. An address with bit 7 set makes the next data update a
// write of the addressed controller register; the data register captures the addressed
// register's value. Register 1 selects the board channel in its two low bits.
class TSimBoardController : public TSimDevice {
public:
    static constexpr uint32_t InstructionData = 0x0A;
    static constexpr uint32_t InstructionAddress = 0x0B;
    static constexpr uint8_t RegisterChannel = 1;
    static constexpr int InstructionLength = 4;

    explicit TSimBoardController(uint32_t idcode);

    uint8_t Register(uint8_t index) const { return FRegisters[index & 0x7F]; }
    void SetRegister(uint8_t index, uint8_t value) { FRegisters[index & 0x7F] = value; }
    // 0 hard-device chain, 1 soft-device chain, 2 SPI.
    int SelectedChannel() const { return FRegisters[RegisterChannel] & 3; }
    int WriteCount() const { return FWriteCount; }

private:
    class TAddressRegister;
    class TDataRegister;

    uint8_t FAddress = 0;
    std::array<uint8_t, 128> FRegisters{};
    int FWriteCount = 0;
};

class TTessaplexBoard {
public:
    // The controller IDCODE names the board kind (0x0001C473 is a Tessaplex-3000XN).
    explicit TTessaplexBoard(uint32_t controllerIdcode = 0x0001C473);

    TSimChain& BoardChain() { return FBoardChain; }
    TSimChain& HardChain() { return FHardChain; }
    TSimChain& SoftChain() { return FSoftChain; }
    TSimBoardController& Controller() { return *FController; }

    // The chain that the controller's channel selection connects to the multiplexed
    // lines; none while SPI is selected.
    TSimChain* SelectedChain();

private:
    TSimChain FBoardChain;
    TSimChain FHardChain;
    TSimChain FSoftChain;
    TSimBoardController* FController;
};

class TSimTime;

// What a simulated board carries unless a test builds its own chains: an FPGA on the
// hard-device chain and, in its design, a soft core and the frequency counter, frequency
// generator and terminal instruments on the soft-device chain. The generator's output is
// wired to the counter's channel A, a 32 768 Hz clock to channel B, and the terminal's
// design sends back what it receives. The instruments run on the given time.
// After them come a configurable digital I/O bank (16 inputs, 16 outputs) and a
// crosspoint switch of 4 inputs and 4 outputs.
void AddDefaultDevices(TTessaplexBoard& board, const TSimTime& time);
// Appends fixed digital I/O banks to the soft-device chain, named in a comma-separated
// list ("IOB_1x8,IOB_4x16"); an unknown name raises std::invalid_argument, and the banks
// named before it stay.
void AddSoftDevicesByName(TTessaplexBoard& board, const std::string& names);

} // namespace sim
