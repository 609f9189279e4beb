// A PowerPC 405 hard core inside an FPGA on the hard-device chain, as its debug port shows
// it over JTAG, with the FPGA's configuration registers on the same TAP. The TAP has an
// 8-bit instruction register and no IDCODE (a scan of the chain's IDCODEs reads 0 here).
//
// Debug port, 33-bit frames (bit 32 a flag, bits 31..0 data):
//   IR 7   execute: a frame with the flag set runs its data word as one instruction on the
//          stopped core; the capture is 0.
//   IR 11  debug data register (SPR 0x3F3, DBDR): the flag set writes it; the capture is it.
//   IR 5   debug control and status: the flag set writes the control word; the capture is
//          the status, bit 0 set while the core is stopped. Control words: 0x82000000 stops
//          the core, 0xA0000000 runs one program instruction of the stopped core,
//          0x00800000 lets it run; others do nothing.
// An instruction run through the port does not move the program counter unless it is a
// branch: "bl" to itself leaves the PC and puts PC + 4 in LR; "blr" goes to LR.
//
// The executor knows the instructions a debugger feeds the core and a few for programs:
// addi, addis, ori, add, or, b/ba/bl, blr, tw (trap), lwz(u), lbz(u), stw(u), stb(u),
// mfspr/mtspr (with the core's special-purpose registers and their implemented bits),
// mftb, mfmsr, mtmsr, mfcr, mtcrf, sync and isync. Others do nothing and are counted.
// Memory is big-endian over the whole 32-bit space, reading 0 until written.
//
// Running, the core executes a few instructions at every instruction load and at every
// capture of its debug registers, so a test drives it by scanning alone. A trap stops it
// with the PC at the trap. After power-up it runs from the reset vector 0xFFFFFFFC, which
// branches to a loop at 0x100 that counts r3 up and stores it at 0x200.
//
// FPGA configuration (the vendor's instructions): 0x53 captures a 32-bit status whose bit 17
// tells a configured device; 0x17 captures the 32-bit user code; 0x1C takes a run of
// one-bits (the clear length), and a later 0x1E clears the configuration. 0xFF is BYPASS.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "sim/SimDevice.h"

namespace sim {

class TSimPPC405 : public TSimDevice {
public:
    static constexpr int InstructionLength = 8;
    static constexpr uint32_t InstructionDebugControl = 5;
    static constexpr uint32_t InstructionExecute = 7;
    static constexpr uint32_t InstructionDebugData = 11;
    static constexpr uint32_t InstructionStatus = 0x53;
    static constexpr uint32_t InstructionUserCode = 0x17;
    static constexpr uint32_t InstructionClearBits = 0x1C;
    static constexpr uint32_t InstructionClear = 0x1E;
    static constexpr uint32_t StatusConfigured = 0x00020000u;
    static constexpr uint32_t UserCode = 0x50504334u; // "PPC4"
    static constexpr uint32_t ProcessorVersion = 0x20011430u;
    static constexpr uint32_t ResetVector = 0xFFFFFFFCu;
    static constexpr uint32_t LoopAddress = 0x100;
    static constexpr uint32_t CounterAddress = 0x200;

    explicit TSimPPC405(std::string name = "PPC405");

    // ---- Program side, for tests ----
    bool Stopped() const { return FStopped; }
    uint32_t Pc() const { return FPc; }
    uint32_t Gpr(int n) const { return FGpr.at(size_t(n)); }
    uint8_t MemoryByte(uint32_t address) const;
    void SetMemoryByte(uint32_t address, uint8_t value);
    uint32_t MemoryWord(uint32_t address) const;
    void SetMemoryWord(uint32_t address, uint32_t value);
    // Special-purpose register by number as the core holds it; 0 for one it lacks.
    uint32_t Spr(uint32_t number) const;
    uint64_t Executed() const { return FExecuted; }
    int Refused() const { return FRefused; }
    // FPGA configuration.
    bool Configured() const { return FConfigured; }
    int Clears() const { return FClears; }
    int LastClearLength() const { return FLastClearLength; }

protected:
    void InstructionLoaded() override;

private:
    class TFrameRegister;
    class TClearRegister;
    friend class TFrameRegister;
    friend class TClearRegister;

    // Runs the program a little while the core runs.
    void Tick();
    void WriteControl(uint32_t word);
    // One instruction. Injected: through the debug port, the PC unmoved unless a branch.
    void Execute(uint32_t word, bool injected);
    // Stops at a trap; answers whether the instruction was one.
    bool StepProgram();
    uint32_t ReadSpr(uint32_t number);
    void WriteSpr(uint32_t number, uint32_t value);

    static constexpr uint32_t PageSize = 4096;
    std::unordered_map<uint32_t, std::unique_ptr<std::array<uint8_t, PageSize>>> FPages;
    std::array<uint32_t, 32> FGpr{};
    std::map<uint32_t, uint32_t> FSpr;
    TSimValueRegister* FStatus = nullptr;
    uint32_t FPc = ResetVector;
    uint32_t FMsr = 0;
    uint32_t FCr = 0;
    uint32_t FTbl = 0;
    uint32_t FTbu = 0;
    uint32_t FDbdr = 0;
    bool FStopped = false;
    uint64_t FExecuted = 0;
    int FRefused = 0;
    bool FConfigured = true;
    bool FClearArmed = false;
    int FClears = 0;
    int FLastClearLength = 0;
};

// "PPC405" for the hard-device chain; nullptr for other names.
std::unique_ptr<TSimDevice> CreatePowerPCDevice(const std::string& name);

} // namespace sim
