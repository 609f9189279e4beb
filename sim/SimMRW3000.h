// The MRW3000A, the 32-bit soft processor core that runs the board controller's firmware
// on the soft-device chain, as its on-chip debug unit shows it over JTAG:
//   IR 11  control register, 8 bits: bits 0-6 the register, bit 7 shifted in as 1 writes
//          them, as 0 only captures. Bits 4 and 2 written together halt the core, bit 4
//          alone lets it run; bit 1 written while halted steps it once (a strobe, reads
//          0); bit 5 holds it in reset. Bit 3 reads 1 while halted.
//   IR 12  instruction register, 32 bits: while the core is halted and control bit 0 is
//          set, a word shifted in is executed at once; the capture is the program counter.
//   IR 13  debug data register, 32 bits: coprocessor-0 register 6 in both directions.
//
// The instructions a debugger feeds it, MIPS I encodings: the nop, mtc0/mfc0 of any
// coprocessor-0 register, mfhi, mflo, mthi, mtlo, jr, and the loads and stores lbu, lh, sb, sh and
// lwc1/swc1 with coprocessor register 6 (the debug data register). Memory is big-endian
// and covers the whole 32-bit address space, reading 0 until written. Any other word, or
// a halfword or word access off its alignment, changes nothing and is counted.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "sim/SimDevice.h"

namespace sim {

class TSimMRW3000 : public TSimDevice {
public:
    static constexpr uint32_t Idcode = 0x1001B473u;
    static constexpr int InstructionLength = 4;
    static constexpr uint32_t InstructionControl = 11;
    static constexpr uint32_t InstructionExecute = 12;
    static constexpr uint32_t InstructionDebugData = 13;
    static constexpr int DebugDataRegister = 6;

    explicit TSimMRW3000(std::string name = "MRW3000A");

    // Memory, byte by byte.
    uint8_t MemoryByte(uint32_t address) const;
    void SetMemoryByte(uint32_t address, uint8_t value);

    uint32_t GeneralRegister(int index) const { return FRegisters.at(size_t(index)); }
    void SetGeneralRegister(int index, uint32_t value);
    uint32_t Coprocessor0(int index) const { return FCop0.at(size_t(index)); }
    uint32_t Pc() const { return FPc; }
    uint8_t Control() const;
    bool Halted() const { return FHalted; }
    bool InReset() const { return FInReset; }
    int Steps() const { return FSteps; }
    int Executed() const { return FExecuted; }
    // Words shifted in with substitution on but not run: unknown, misaligned, or sent
    // while the core was running.
    int Refused() const { return FRefused; }

private:
    class TControlRegister;
    class TExecuteRegister;
    class TDebugDataRegister;

    void WriteControl(uint8_t value);
    void Execute(uint32_t word);
    bool LoadStore(uint32_t word);
    uint32_t ReadWord(uint32_t address) const;
    void WriteWord(uint32_t address, uint32_t value);

    static constexpr uint32_t PageSize = 4096;
    std::unordered_map<uint32_t, std::unique_ptr<std::array<uint8_t, PageSize>>> FPages;
    std::array<uint32_t, 32> FRegisters{};
    std::array<uint32_t, 32> FCop0{};
    uint32_t FHi = 0;
    uint32_t FLo = 0;
    uint32_t FPc = 0;
    uint8_t FControl = 0; // bits 0, 2, 4 and 6 as written
    bool FHalted = false;
    bool FInReset = false;
    int FSteps = 0;
    int FExecuted = 0;
    int FRefused = 0;
};

} // namespace sim
