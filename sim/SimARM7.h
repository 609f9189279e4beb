// An ARM7TDMI-class core as its JTAG debug port shows it: the TAP with SCAN_N, INTEST,
// EXTEST, RESTART, IDCODE and BYPASS; scan chain 1 (the data bus and BREAKPT), chain 2
// (the EmbeddedICE registers) and chain 15 (the system control coprocessor, whose register
// 1 bit 7 reports big-endian); a small program executor with a RAM at address 0.
//
// Scan-chain layouts, as bit k of the register (bit 0 leaves TDO first):
//   chain 1   bit 0 BREAKPT, bits 1..32 data bus bits 31..0
//   chain 2   bits 0..31 data, 32..36 register address, 37 read/write (1 = write)
//   chain 15  bits 0..31 data, 32..35 register address, 36 read/write
// Chain 2 and 15 capture the register that the previous scan addressed.
//
// Debug state. Words clocked through chain 1 enter a two-deep pipeline and execute when
// two further words have followed. A store executed at debug speed puts its register on
// the data bus (captured by the next chain-1 scan); a load takes its value from the next
// word clocked in. The debug program counter P is what an executing word reads as PC:
// every executed word that is not a load or store advances it by one instruction; a word
// that writes the PC sets P to the target plus two instructions and drops the two words
// behind it. Entering debug state sets P to the address of the next program instruction
// plus five instructions. A word clocked after one with BREAKPT set runs at system speed
// when RESTART is loaded: a load or store reaches memory and the core re-enters debug
// state; a branch leaves debug state and the program runs at its target.
//
// Running, the core executes a few instructions of its program at every access of its
// TAP's instruction or scan chains, so a test drives it by scanning alone. Watchpoint
// units 0 and 1 compare instruction fetches (a Thumb halfword is compared as the 32-bit
// word holding it twice) and data accesses; DBGRQ in the debug control register stops
// the core too.
//
// Memory outside the RAM aborts: a system-speed access there does not come back to debug
// state; the core takes its data-abort exception and runs on.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "sim/SimDevice.h"

namespace sim {

class TSimARM7 : public TSimDevice {
public:
    // The board's ARM7 part has a part number of its own: the ARM cores' shared code
    // (0x0F1F0F0F, the ARM920T's) names no one core.
    static constexpr uint32_t IdcodeARM7TDMI = 0x3F1F1F0Fu;
    static constexpr uint32_t IdcodeCoreMP7 = 0x1F1F005Fu;
    static constexpr uint32_t InstructionExtest = 0x0;
    static constexpr uint32_t InstructionScanN = 0x2;
    static constexpr uint32_t InstructionSample = 0x3;
    static constexpr uint32_t InstructionRestart = 0x4;
    static constexpr uint32_t InstructionIntest = 0xC;
    static constexpr uint32_t InstructionIdcode = 0xE;
    static constexpr uint32_t RamSize = 0x10000;

    // Whether an instruction with the 4-bit condition field cond executes under the flags
    // of cpsr.
    static bool ConditionPasses(uint32_t cond, uint32_t cpsr);
    // What the core runs after power-up: a loop that counts R0 up and stores it at 0x1000.
    static constexpr uint32_t CounterAddress = 0x1000;

    enum class TFault {
        None,
        StuckDataBus, // chain 1 captures 0 and its words never reach the core
        NoDebugEntry, // neither watchpoints nor DBGRQ stop the core
    };

    TSimARM7(std::string name, uint32_t idcode, bool bigEndian, TFault fault = TFault::None);

    // ---- Program side, for tests ----
    bool BigEndian() const { return FBigEndian; }
    bool InDebugState() const { return FDebug; }
    bool ThumbState() const { return (FCpsr & 0x20) != 0; }
    // The address of the next program instruction (meaningful while running).
    uint32_t ProgramCounter() const { return FPc; }
    void SetProgramCounter(uint32_t address, bool thumb);
    uint8_t Peek(uint32_t address) const;
    void Poke(uint32_t address, uint8_t value);
    // Words and halfwords in the core's byte order.
    uint32_t PeekWord(uint32_t address) const;
    void PokeWord(uint32_t address, uint32_t value);
    void PokeHalf(uint32_t address, uint16_t value);
    // Register n (0..15) of the current mode, the status registers, and a banked register
    // of a given mode.
    uint32_t Reg(int n) const;
    void SetReg(int n, uint32_t value);
    uint32_t Cpsr() const { return FCpsr; }
    uint32_t BankedReg(uint32_t mode, int n) const;
    // Lets the running core execute count instructions (stops early when it stops).
    void Run(int count);
    // How many instructions the program has executed since power-up.
    uint64_t Executed() const { return FExecuted; }
    uint32_t IceRegister(int index) const { return FIce[size_t(index & 31)]; }

protected:
    void InstructionLoaded() override;

    // ---- What a derived core model changes ----
    // The length of the SCAN_N register.
    virtual int ScanNLength() const { return 4; }
    // One access of the core to its bus at system speed: false when it aborts. A fetch
    // (instruction) and a data access may take different ways through a derived model's
    // caches.
    virtual bool BusRead(uint32_t address, int size, bool fetch, uint32_t& value);
    virtual bool BusWrite(uint32_t address, uint32_t value, int size);
    // An instruction the core does not implement, which takes the undefined exception.
    virtual bool IsUndefined(uint32_t instr, bool thumb) const {
        (void)instr;
        (void)thumb;
        return false;
    }
    // Told after the core took an exception and is about to fetch from its vector.
    virtual void ExceptionTaken(uint32_t vector) { (void)vector; }
    void TakeUndefined(uint32_t address, bool thumb);

    class TScanNRegister;
    class TChainRegister;
    friend class TChainRegister;

    struct TPipelineWord {
        uint32_t Word;
        bool SystemSpeed;
    };
    // How one instruction went, for the callers that run it.
    struct TOutcome {
        bool PcWritten = false;
        uint32_t Target = 0;
        bool Memory = false;    // a load or store (debug speed: a bus transfer)
        bool Aborted = false;   // a memory access outside the RAM
        bool DataMatch = false; // a data access matched a watchpoint
        int Swallow = 0;        // pipeline slots a multiply keeps busy
    };
    enum class TExec { Run, DebugSpeed, SystemSpeed };

    // Scan chains.
    virtual int ChainLength() const;
    virtual TBitStream CaptureChain();
    virtual void UpdateChain(const TBitStream& bits);
    void Chain1Update(uint32_t word, bool breakpt);
    virtual uint32_t ReadIce(int index) const;
    virtual void WriteIce(int index, uint32_t value);

    // Core.
    virtual void EnterDebug(uint32_t next);
    virtual void Restart();
    void ExecuteDebugWord(uint32_t word);
    void TakeDataAbort(uint32_t returnAddress);
    bool WatchpointMatch(uint32_t address, uint32_t data, bool fetch, bool write, int size) const;
    TOutcome ExecuteArm(uint32_t instr, uint32_t pcOperand, TExec exec);
    TOutcome ExecuteThumb(uint32_t instr, uint32_t pcOperand, TExec exec);
    bool Condition(uint32_t cond) const;
    uint32_t& R(int n);
    uint32_t* Spsr();
    void SetCpsr(uint32_t value);
    uint32_t Operand2(uint32_t instr, bool& carry);
    void SetNZ(uint32_t result);
    uint32_t AddFlags(uint32_t a, uint32_t b, bool carryIn, bool setFlags);
    // Memory as the executing instruction reaches it: at debug speed through the bus.
    uint32_t Load(uint32_t address, int size, TExec exec, TOutcome& outcome, int reg);
    void Store(uint32_t address, uint32_t value, int size, TExec exec, TOutcome& outcome);
    uint32_t Fetch(uint32_t address, int size) const;
    bool Mapped(uint32_t address, int size) const { return address < RamSize && address + size <= RamSize; }

    bool FBigEndian;
    TFault FFault;
    std::vector<uint8_t> FRam;
    // Registers: 16 of user/system mode, R8..R14 of FIQ, R13/R14 of SVC, ABT, IRQ, UND.
    std::array<uint32_t, 16> FUsr{};
    std::array<uint32_t, 7> FFiq{};
    std::array<std::array<uint32_t, 2>, 4> FBank{}; // SVC, ABT, IRQ, UND
    std::array<uint32_t, 5> FSpsr{};                // FIQ, SVC, ABT, IRQ, UND
    uint32_t FCpsr = 0xD3;
    uint32_t FPc = 0;
    uint64_t FExecuted = 0;

    // Debug logic.
    std::array<uint32_t, 32> FIce{};
    int FChain = 0;
    int FIceReadAddress = 0;
    int FCp15ReadAddress = 0;
    uint32_t FCp15Control = 0;
    bool FDebug = false;
    uint32_t FDebugPc = 0;
    std::deque<TPipelineWord> FPipeline;
    bool FLastBreakpt = false;
    int FPendingLoad = -1;
    int FSwallow = 0;
    uint32_t FBus = 0;
};

// Hard devices by name for the hard-device chain: "ARM7TDMI", "ARM7TDMI_BE" (big-endian),
// "ARM7TDMI_STUCK" (its data bus scan chain stuck) and "ARM7TDMI_NODEBUG" (it never stops);
// "COREMP7" for the soft-device chain. Answers nullptr for other names.
std::unique_ptr<TSimDevice> CreateArmDevice(const std::string& name);

} // namespace sim
