// An ARM920T as its JTAG debug port shows it, grown from the ARM7TDMI model (its program
// executor, modes, banked registers, EmbeddedICE watchpoints and RAM at address 0):
//
// - SCAN_N takes 5-bit chain numbers.
// - Scan chain 1 has 67 cells, bit k of the register with bit 0 leaving TDO first:
//   cells 0..31 the data bus (cell i = bit i), 32 and 33 unused, 34 SYSSPEED, 35..66 the
//   instruction bus (cell 35 = bit 31). A capture loads the data bus into cells 0..31 and
//   keeps what the last update left in the others, so a scan of only 33 bits leaves in
//   the data cells what the instruction cells held before.
// - In debug state the core is clocked by every update of chain 1 (the word on the
//   instruction bus enters the pipeline) and by every TCK that keeps the TAP in
//   Run-Test/Idle (an empty slot enters). A word executes two clocks after it entered; a
//   store puts its register on the data bus; a load takes the data cells of the next
//   clock. An executing word reads PC as its own address plus two instructions, the
//   address growing by one instruction a word; a word that writes the PC empties the
//   pipeline and sets the next address. Entering debug state sets the address of the
//   first word to the next program instruction + 24 (ARM) or + 6 (Thumb).
// - A word followed by one with SYSSPEED set runs at system speed when RESTART is
//   loaded: a load or store reaches memory through the MMU and caches and the core comes
//   back to debug state; a branch leaves it, and with the step bit set the core runs one
//   instruction and stops again.
// - EmbeddedICE: debug control bit 1 DBGRQ, bit 2 interrupts disabled, bit 3 single step;
//   status bits 0 and 3 in debug state, bit 4 Thumb; register 2 the vector catch. A caught
//   vector stops the core as it takes the exception. The words $E1200070 (ARM) and $BE00
//   (Thumb) are undefined instructions here, so software breakpoints stop the core through
//   the undefined vector's catch.
// - Scan chain 15, 40 cells: cell 0 selects physical (1) or interpreted (0) access.
//   Physical: cells 1..32 data, 33 extra address bit, 34..37 register, 39 write; register
//   1 is the control register (M bit 0, C bit 2, B bit 7, I bit 12), register 15 bit 0
//   switches interpreted access on. Interpreted: cells 1..32 latch an MRC or MCR, which the
//   next system-speed LDR (MRC, into its destination) or STR (MCR: the data from its
//   source register, the address from its base) performs in place of the memory access.
// - CP15 registers: c2 the translation table base, c5/c6 the data and instruction fault
//   status and address, c7 cache operations (invalidate I-cache all or by line, clean
//   D-cache line). The MMU walks section, coarse and fine tables in RAM (large, small
//   and tiny pages); the data cache is read-allocate, write-back or write-through by the
//   page's C and B bits; the instruction cache caches every fetch when the MMU is off and
//   cacheable pages when it is on. Both keep their lines, stale or not, until cleaned or
//   invalidated. Lines are 32 bytes and tagged by physical address.
#pragma once

#include <array>
#include <map>

#include "sim/SimARM7.h"

namespace sim {

class TSimARM920T : public TSimARM7 {
public:
    static constexpr uint32_t IdcodeARM920T = 0x0F1F0F0Fu;
    static constexpr uint32_t ControlM = 0x1, ControlC = 0x4, ControlB = 0x80, ControlI = 0x1000;

    TSimARM920T(std::string name, bool bigEndian);

    // ---- Program side, for tests ----
    uint32_t Control() const { return FCp15Control; }
    void SetControl(uint32_t value) { FCp15Control = value; }
    void SetTranslationTableBase(uint32_t value) { FTtb = value; }
    uint32_t TranslationTableBase() const { return FTtb; }
    // Data fault status and address, instruction fault status and address.
    void SetFaultRegisters(uint32_t dfsr, uint32_t far, uint32_t ifsr, uint32_t ifar);
    std::array<uint32_t, 4> FaultRegisters() const { return {FDfsr, FFar, FIfsr, FIfar}; }
    // Whether a cache holds the line of a physical address, and whether the data line is dirty.
    bool ICacheHolds(uint32_t address) const { return FICache.count(address & ~31u) != 0; }
    bool DCacheHolds(uint32_t address) const { return FDCache.count(address & ~31u) != 0; }
    bool DCacheDirty(uint32_t address) const;
    // Stores that reached the core's bus at system speed since power-up.
    int SystemSpeedStores() const { return FSystemSpeedStores; }
    // Lines invalidated in the instruction cache by address since power-up.
    int ICacheLineInvalidations() const { return FLineInvalidations; }
    // The physical address and C/B bits of a virtual one as the MMU maps it now; false on a
    // translation fault.
    bool Translate(uint32_t address, uint32_t& physical, uint32_t& cb) const;

protected:
    int ScanNLength() const override { return 5; }
    int ChainLength() const override;
    TBitStream CaptureChain() override;
    void UpdateChain(const TBitStream& bits) override;
    uint32_t ReadIce(int index) const override;
    void WriteIce(int index, uint32_t value) override;
    void EnterDebug(uint32_t next) override;
    void Restart() override;
    void IdleClock() override;
    bool BusRead(uint32_t address, int size, bool fetch, uint32_t& value) override;
    bool BusWrite(uint32_t address, uint32_t value, int size) override;
    bool IsUndefined(uint32_t instr, bool thumb) const override;
    void ExceptionTaken(uint32_t vector) override;

private:
    struct TSlot {
        bool Word = false; // an empty slot from an idle clock when false
        uint32_t Instruction = 0;
        bool SystemSpeed = false; // SYSSPEED was set in the scan that brought it
    };
    struct TLine {
        std::array<uint8_t, 32> Bytes{};
        bool Dirty = false;
    };

    void Clock(const TSlot& slot, uint32_t data, bool hasData);
    void ExecuteSlot(const TSlot& slot);
    bool Cp15Instruction(uint32_t instr, bool load, int rd, int rn);
    uint32_t ReadCp15(uint32_t instr) const;
    void WriteCp15(uint32_t instr, uint32_t value, uint32_t address);
    TLine& Fill(std::map<uint32_t, TLine>& cache, uint32_t line);
    uint32_t FromLine(const TLine& line, uint32_t address, int size) const;

    TBitStream FChain1; // the 67 cells as the last update left them
    uint32_t FTtb = 0;
    uint32_t FDfsr = 0, FFar = 0, FIfsr = 0, FIfar = 0;
    uint32_t FCp15Test = 0;
    uint32_t FCp15Instruction = 0;
    std::deque<TSlot> FSlots;
    uint32_t FWordAddress = 0; // the address the next executed word has
    int FLoadRegister = -1;    // a debug-speed load waiting for the next clock's data
    std::map<uint32_t, TLine> FICache, FDCache;
    int FSystemSpeedStores = 0;
    int FLineInvalidations = 0;
    bool FInSystemSpeed = false;
};

// "ARM920T" and "ARM920T_BE" (big-endian) for the hard-device chain; nullptr for other names.
std::unique_ptr<TSimDevice> CreateArm920Device(const std::string& name);

} // namespace sim
