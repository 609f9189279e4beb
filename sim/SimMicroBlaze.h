// A MicroBlaze core behind its debug bridge on the soft-device chain, with a small program
// executor.
//
// The bridge (4-bit IR) collects a frame and hands it to the core's debug port:
//   2  frame data: every scan adds one byte to the frame, its bits first out first;
//   3  frame length: a scan sets the frame's length in bits;
//   4  command and status: a scan whose first three bits read 3 starts the transfer of the
//      frame; the capture's bit 2 (the third bit out) is set once the transfer is done,
//      TransferScans scans of this register after its start;
//   5  read back: captures ten bits of frame header, then the bits the last transfer
//      asked for.
// A scan here is a byte scan left with the clock that leaves Shift-DR, so the frame data
// and length registers are one bit longer than their data and take the scan's first bits.
//
// The debug port reads a 6-bit frame as the next debug command and a longer frame, which
// begins with the byte 0x69, as that command's data (instruction words most significant
// bit first from frame bit 8 on):
//   1  control: frame bits 8..15 a control byte: bit 6 halts the core; bit 4 with it steps
//      a halted core once from where the last inserted branch put it; bit 5 lets it run;
//   2  frame bit 16 selects the PC, bit 15 the MSR for the next read (neither: the last
//      inserted instruction's result);
//   3  status, 21 bits: bytes 1, 0 and the run state (0 running, 1 halted, 17 halted at
//      the reset address after a reset); all 0 while the port has lost the core;
//   4  inserted instructions, executed at once by a halted core: IMM, BRAI, BRI, ADDIK,
//      ADDI, LWI, SWI and SBI;
//   6  the selected value, 33 bits, most significant bit first;
//   8  frame bit 17 holds the core in reset; cleared, the core leaves reset halted at 0;
//   16 the reset's configuration frames (accepted, not modelled).
// Running, the core executes InstructionsPerScan instructions of its program at every scan
// of the bridge; BRI 0 (0xB8000000) branches to itself. Memory is big-endian, reads 0
// until written; after power-up a loop at 0x100 counts r3 up.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/SimDevice.h"

namespace sim {

class TSimMicroBlaze : public TSimDevice {
public:
    static constexpr uint32_t Idcode = 0x1001C473u;
    static constexpr int InstructionLength = 4;
    static constexpr uint32_t InstructionFrameData = 2;
    static constexpr uint32_t InstructionFrameLength = 3;
    static constexpr uint32_t InstructionCommand = 4;
    static constexpr uint32_t InstructionReadBack = 5;
    static constexpr int TransferScans = 2;
    static constexpr int InstructionsPerScan = 8;
    static constexpr uint32_t LoopAddress = 0x100;
    static constexpr uint32_t BranchToSelf = 0xB8000000u;

    explicit TSimMicroBlaze(std::string name = "MICROBLAZE");

    // ---- For tests ----
    uint8_t MemoryByte(uint32_t address) const;
    void SetMemoryByte(uint32_t address, uint8_t value);
    uint32_t MemoryWord(uint32_t address) const;
    void SetMemoryWord(uint32_t address, uint32_t value);
    uint32_t Register(int n) const { return FRegs.at(size_t(n)); }
    void SetRegister(int n, uint32_t value) {
        if (n != 0) FRegs.at(size_t(n)) = value;
    }
    uint32_t Pc() const { return FPc; }
    bool Halted() const { return FHalted; }
    // The commands the debug port took, oldest first.
    const std::vector<uint32_t>& Commands() const { return FCommands; }
    int Transfers() const { return FTransfers; }
    // A bridge that never reports a transfer done.
    void SetStalled(bool Value) { FStalled = Value; }
    // Status byte 2 answers this from now on (negative: the run state again).
    void SetForcedRunState(int Value) { FForcedRunState = Value; }
    // The debug port answers an all-zero status until its next control frame, as one that
    // lost its link to the core.
    void SetStatusLost() { FStatusLost = true; }
    void Run(int count);

private:
    class TByteRegister;
    class TCommandRegister;
    class TReadBackRegister;

    void Scanned();
    void StartTransfer();
    void DebugCommand(const std::vector<bool>& frame);
    void Control(uint32_t x);
    void InsertInstruction(uint32_t word);
    uint32_t StatusRunState() const;
    // Executes one word; false when it is not modelled.
    bool Execute(uint32_t word, bool inserted);
    void Reply(uint32_t value, int bits, bool mostSignificantFirst);

    static constexpr uint32_t PageSize = 4096;
    std::unordered_map<uint32_t, std::unique_ptr<std::array<uint8_t, PageSize>>> FPages;
    std::array<uint32_t, 32> FRegs{};
    uint32_t FPc = 0;
    uint32_t FMsr = 0;
    uint32_t FImm = 0;
    bool FImmValid = false;
    bool FHalted = false;
    bool FInReset = false;
    bool FAtReset = false;
    bool FBranched = false;
    uint32_t FResult = 0;
    enum class TSelect { Result, Pc, Msr } FSelect = TSelect::Result;

    std::vector<bool> FFrame;
    uint32_t FLength = 0;
    int FDoneIn = 0;
    bool FDone = false;
    bool FStalled = false;
    int FForcedRunState = -1;
    bool FStatusLost = false;
    uint32_t FCommand = 0;
    std::vector<bool> FReply;
    std::vector<uint32_t> FCommands;
    int FTransfers = 0;
};

} // namespace sim
