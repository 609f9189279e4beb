// A Nios II core's debug module on the soft-device chain, with a tiny executor for the core.
//
// JTAG: instruction 8 (4-bit IR) selects one 36-bit register. Bit 35 of what is shifted in
// tells the frames apart:
//   control frame  bit 35 0, bit 34 a flag, bits 33..26 address bits 9..2, bits 25..18 a
//                  command code, bit 17 address bit 10. With the flag the address pointer
//                  takes the address; without it the pointer moves on by 4.
//   data frame     bit 35 1, bits 34..3 a value: the pointer moves on by 4 and the debug
//                  RAM word there takes the value.
// Every scan captures flag A (bit 35: the core is in debug mode), flag B (bit 34: the
// monitor is in debug RAM), flag C (bit 33: the core is held in reset), the debug RAM word
// at the pointer (bits 32..1) and flag D (bit 0: the monitor has finished its request).
// Command codes: 0xC5 arms a monitor request, 0x28 a step, 0xA4 a continue; 0x12 resets the
// core and holds it at address 0; 0x08 with the flag breaks into debug mode.
//
// The debug RAM is 2 KB. The monitor is the project's stand-in image varnoxmonitor.hex:
// it counts as present while debug RAM holds MonitorEntryWord at 0x20 and MonitorMagic at
// 0x30, and its work is done by behaviour. Entering debug mode, it saves core register n in
// the slot at 0x280 + 4n (slot 30 holds where the core stopped, slots 32 to 36 status,
// estatus, ienable, ipending and cpuid) and finishes; leaving, it loads them back. Once a
// request is armed, the write of the command word at 0x3F8 starts it, for the address at
// 0x3F4: word bits 5..2 the operation (8 read, 4 write, 0 run control), bits 7..6 the size
// (2 a byte, 0 words), bits 15..8 the buffer address bits 9..2, bits 31..16 the word count;
// flag D follows two scans later. A step runs one instruction and stops again; a continue
// lets the core run. Without the monitor nothing is saved and no request finishes.
//
// The executor runs a few instructions at every scan while the core runs: addi, ori, orhi,
// ldw, stw, br, jmpi, add (and nop) and break, which stops the core in debug mode at the
// break. Memory is little-endian over the whole address space, reading 0 until written;
// after power-up a loop at 0x100 counts r2 up, reached by a branch at 0.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "sim/SimDevice.h"

namespace sim {

class TSimNios2 : public TSimDevice {
public:
    static constexpr uint32_t Idcode = 0x10099473u;
    static constexpr int InstructionLength = 4;
    static constexpr uint32_t InstructionDebug = 8;
    static constexpr int FrameLength = 36;
    static constexpr uint32_t DebugRamSize = 2048;
    static constexpr uint32_t SaveSlots = 0x280;
    static constexpr uint32_t RequestAddress = 0x3F4;
    static constexpr uint32_t CommandWord = 0x3F8;
    static constexpr uint32_t MonitorEntryWord = 0x0001883Au; // the image's first word (nop)
    static constexpr uint32_t MonitorMagic = 0x4E4F4D56u;     // "VMON"
    static constexpr uint32_t BreakWord = 0x003DA03Au;
    static constexpr uint32_t LoopAddress = 0x100;
    static constexpr int InstructionsPerScan = 8;

    explicit TSimNios2(std::string name = "NIOS2F");

    // ---- For tests ----
    uint8_t MemoryByte(uint32_t address) const;
    void SetMemoryByte(uint32_t address, uint8_t value);
    uint32_t MemoryWord(uint32_t address) const;
    void SetMemoryWord(uint32_t address, uint32_t value);
    uint32_t Register(int n) const { return FRegs.at(size_t(n)); }
    uint32_t Pc() const { return FPc; }
    uint32_t DebugRam(uint32_t address) const { return FRam[(address / 4) % FRam.size()]; }
    bool InDebug() const { return FDebug; }
    bool InReset() const { return FInReset; }
    bool MonitorPresent() const;
    int Requests() const { return FRequests; }
    // An FPGA reconfiguration: the debug RAM comes back cleared, the core keeps running.
    void ClearDebugRam();
    // Lets the running core execute count instructions.
    void Run(int count);

private:
    class TDebugRegister;
    enum class TArmed { None, Request, Step, Continue };

    uint64_t CaptureFrame();
    void UpdateFrame(uint64_t frame);
    void Command(uint32_t code, bool flag);
    void CommandWordWritten();
    void RunRequest(uint32_t word);
    void EnterDebug();
    void LeaveDebug();
    // One instruction; false when it stopped the core.
    bool Execute();
    void SetReg(uint32_t n, uint32_t value) {
        if (n != 0) FRegs[n & 31] = value;
    }

    static constexpr uint32_t PageSize = 4096;
    std::unordered_map<uint32_t, std::unique_ptr<std::array<uint8_t, PageSize>>> FPages;
    std::array<uint32_t, DebugRamSize / 4> FRam{};
    uint32_t FPointer = 0;
    std::array<uint32_t, 32> FRegs{};
    std::array<uint32_t, 5> FControl{}; // status, estatus, ienable, ipending, cpuid
    uint32_t FPc = 0;
    bool FDebug = false;
    bool FInReset = false;
    bool FDone = false;
    int FDoneIn = 0;
    TArmed FArmed = TArmed::None;
    int FRequests = 0;
};

} // namespace sim
