/*
 * Turns register, memory, breakpoint and run-control requests into PowerPC instruction words and
 * debug-port frames. Register and memory requests answer early when there is no JTAG channel, then
 * open device access and go through the core moves, which all end in Frame. One register table,
 * indexed by the cRegister_ constants, decides which instructions carry a register and supplies
 * the masks for the self-test and the values for the reset. Data passes through the debug data
 * register, and the core has to be stopped while instructions are fed to it. Scratch registers are
 * held by guard objects whose destructors talk to the core again, so access must outlive them.
 */
#include "benchware/PPC405/Rt_PPC405_BaseDriver.h"

#include <array>

#include "benchware/ProcessorPanels/Form_PPC405.h"
#include "platform/Exception.h"
#include "rtl/korvo/Rt_LatticeFPGA.h"

namespace benchware {

namespace {

// PowerPC words the debugger feeds the core.
constexpr uint32_t MoveToDebugData(uint32_t N) {
    // The register number sits 21 bits up in the word, so each step of N adds 0x200000: N = 31
    // gives 0x7FF3FBA6. N must stay within 0 to 31, since 32 would carry into the opcode.
    return 0x7C13FBA6u + N * 0x200000u;
} // mtspr DBDR,rN
constexpr uint32_t MoveFromDebugData(uint32_t N) {
    // Differs from the word above only in bit 0x100, which turns the direction round: DBDR is the
    // source and rN the target.
    return 0x7C13FAA6u + N * 0x200000u;
} // mfspr rN,DBDR
// The SPR number's two five-bit halves go into the word swapped.
constexpr uint32_t SprField(uint32_t Spr) {
    // For DBSR, 0x3F0, the low half 0x10 goes to bit 16 and the high half 0x1F to bit 11, which
    // gives 0x10F800. Unswapped halves would name another register whenever the two differ.
    return (Spr & 0x1F) << 16 | ((Spr >> 5) & 0x1F) << 11;
}
// Special registers cannot be moved to DBDR directly, so they all pass through r31 and only that
// one register has to be saved.
constexpr uint32_t cR31 = 31u << 21;
constexpr uint32_t ReadSpr(uint32_t Spr) {
    // For LR, number 8, the word is 0x7FE802A6.
    return 0x7C0002A6u | cR31 | SprField(Spr);
} // mfspr r31,SPR
constexpr uint32_t WriteSpr(uint32_t Spr) {
    return 0x7C0003A6u | cR31 | SprField(Spr);
} // mtspr SPR,r31
constexpr uint32_t cReturn = 0x4E800020;           // blr
// Branching to itself puts the PC into LR without moving the core on, which is how the PC is read.
constexpr uint32_t cBranchLinkHere = 0x48000001;   // bl to itself: LR := PC + 4
constexpr uint32_t cReadTimeBaseLow = 0x7FEC42E6;  // mftb r31
constexpr uint32_t cReadTimeBaseHigh = 0x7FED42E6; // mftbu r31
constexpr uint32_t cWriteTimeBaseLow = 0x7FFC43A6; // mttbl r31
constexpr uint32_t cWriteTimeBaseHigh = 0x7FFD43A6;
constexpr uint32_t cReadMsr = 0x7FE000A6;  // mfmsr r31
constexpr uint32_t cWriteMsr = 0x7FE00124; // mtmsr r31
constexpr uint32_t cReadCr = 0x7FE00026;   // mfcr r31
constexpr uint32_t cWriteCr = 0x7FEFF120;  // mtcrf 0xFF,r31
constexpr uint32_t cSync = 0x7C0004AC;
constexpr uint32_t cIsync = 0x4C00012C;
// The update forms add the offset to r2 before the access and keep the sum in r2, so one address
// set-up serves a whole run of bytes or words.
constexpr uint32_t cLoadByteUpdate = 0x8C220001;  // lbzu r1,1(r2)
constexpr uint32_t cStoreByteUpdate = 0x9C220001; // stbu r1,1(r2)
constexpr uint32_t cLoadWordUpdate = 0x84220004;  // lwzu r1,4(r2)
constexpr uint32_t cStoreWordUpdate = 0x94220004; // stwu r1,4(r2)

constexpr uint32_t cControlPause = 0x82000000;
constexpr uint32_t cControlResume = 0x00800000;
constexpr uint32_t cControlStep = 0xA0000000;
constexpr uint32_t cDebugControlStepEvent = 0x08000000;

constexpr TPPC405RegisterDefinition R(const char* Name, uint32_t Number, int32_t Access, uint32_t Mask,
                                      uint32_t Reset, const char* Description) {
    return {Name, Number, Access, 2, Mask, Reset, Description};
}
// N is the number used in the instruction word. The table index is one higher, because the PC
// takes row 0.
constexpr TPPC405RegisterDefinition Gpr(const char* Name, uint32_t N, const char* Description) {
    return {Name, N, 0, 1, 0xFFFFFFFF, 0, Description};
}

// The row order is a contract: the cRegister_ constants, the test for row 76 in ThroughR31 and
// callers' indices all count rows. For example R31 is row 32, DBCR0 row 37 and LR row 53. A row
// inserted in the middle shifts all that follow, so the constants must move with it.
constexpr TPPC405RegisterDefinition cRegisters[TPowerPC405_BaseDriver::cRegisterCount] = {
    {"PC", 0, 0, 0, 0xFFFFFFFC, 0xFFFFFFFC, "Program Counter (IAR)"},
    Gpr("R0", 0, "General-Purpose Register 0"),
    Gpr("R1", 1, "General-Purpose Register 1"),
    Gpr("R2", 2, "General-Purpose Register 2"),
    Gpr("R3", 3, "General-Purpose Register 3"),
    Gpr("R4", 4, "General-Purpose Register 4"),
    Gpr("R5", 5, "General-Purpose Register 5"),
    Gpr("R6", 6, "General-Purpose Register 6"),
    Gpr("R7", 7, "General-Purpose Register 7"),
    Gpr("R8", 8, "General-Purpose Register 8"),
    Gpr("R9", 9, "General-Purpose Register 9"),
    Gpr("R10", 10, "General-Purpose Register 10"),
    Gpr("R11", 11, "General-Purpose Register 11"),
    Gpr("R12", 12, "General-Purpose Register 12"),
    Gpr("R13", 13, "General-Purpose Register 13"),
    Gpr("R14", 14, "General-Purpose Register 14"),
    Gpr("R15", 15, "General-Purpose Register 15"),
    Gpr("R16", 16, "General-Purpose Register 16"),
    Gpr("R17", 17, "General-Purpose Register 17"),
    Gpr("R18", 18, "General-Purpose Register 18"),
    Gpr("R19", 19, "General-Purpose Register 19"),
    Gpr("R20", 20, "General-Purpose Register 20"),
    Gpr("R21", 21, "General-Purpose Register 21"),
    Gpr("R22", 22, "General-Purpose Register 22"),
    Gpr("R23", 23, "General-Purpose Register 23"),
    Gpr("R24", 24, "General-Purpose Register 24"),
    Gpr("R25", 25, "General-Purpose Register 25"),
    Gpr("R26", 26, "General-Purpose Register 26"),
    Gpr("R27", 27, "General-Purpose Register 27"),
    Gpr("R28", 28, "General-Purpose Register 28"),
    Gpr("R29", 29, "General-Purpose Register 29"),
    Gpr("R30", 30, "General-Purpose Register 30"),
    Gpr("R31", 31, "General-Purpose Register 31"),
    R("CCR0", 0x3B3, 0, 0x03F30F1E, 0x00700000, "Core-Configuration Register 0"),
    R("CTR", 9, 0, 0xFFFFFFFF, 0, "Count Register "),
    R("DAC1", 0x3F6, 0, 0xFFFFFFFF, 0, "Data Address-Compare 1 "),
    R("DAC2", 0x3F7, 0, 0xFFFFFFFF, 0, "Data Address-Compare 2"),
    R("DBCR0", 0x3F2, 0, 0xFFFFC001, 0, "Debug-Control Register 0 "),
    R("DBCR1", 0x3BD, 0, 0xFFCFFF00, 0, "Debug-Control Register 1"),
    R("DBSR", 0x3F0, 1, 0xFFFC0300, 0, "Debug-Status Register"),
    R("DCCR", 0x3FA, 0, 0xFFFFFFFF, 0, "Data-Cache Cacheability Register"),
    R("DCWR", 0x3BA, 0, 0xFFFFFFFF, 0, "Data-Cache Write-Through Register"),
    R("DEAR", 0x3D5, 0, 0xFFFFFFFF, 0, "Data-Error Address Register"),
    R("DVC1", 0x3B6, 0, 0xFFFFFFFF, 0, "Data Value-Compare 1"),
    R("DVC2", 0x3B7, 0, 0xFFFFFFFF, 0, "Data Value-Compare 2"),
    R("ESR", 0x3D4, 0, 0x8FCC8000, 0, "Exception-Syndrome Register "),
    R("EVPR", 0x3D6, 0, 0xFFFF0000, 0, "Exception-Vector Prefix Register "),
    R("IAC1", 0x3F4, 0, 0xFFFFFFFC, 0, "Instruction Address-Compare 1"),
    R("IAC2", 0x3F5, 0, 0xFFFFFFFC, 0, "Instruction Address-Compare 2"),
    R("IAC3", 0x3B4, 0, 0xFFFFFFFC, 0, "Instruction Address-Compare 3"),
    R("IAC4", 0x3B5, 0, 0xFFFFFFFC, 0, "Instruction Address-Compare 4 "),
    R("ICCR", 0x3FB, 0, 0xFFFFFFFF, 0, "Instruction-Cache Cacheability Register "),
    R("ICDBDR", 0x3D3, 2, 0xFFFFFFFF, 0, "Instruction-Cache Debug-Data Register"),
    R("LR", 8, 0, 0xFFFFFFFF, 0, "Link Register "),
    R("PID", 0x3B1, 0, 0x000000FF, 0, "Process ID Register"),
    R("PIT", 0x3DB, 0, 0xFFFFFFFF, 0, "Programmable-Interval Timer"),
    R("PVR", 0x11F, 2, 0xFFFFFFFF, 0, "Processor-Version Register "),
    R("SGR", 0x3B9, 0, 0xFFFFFFFF, 0xFFFFFFFF, "Storage Guarded Register"),
    R("SLER", 0x3BB, 0, 0xFFFFFFFF, 0, "Storage Little-Endian Register"),
    R("SPRG0", 0x110, 0, 0xFFFFFFFF, 0, "SPR General-Purpose Register 0"),
    R("SPRG1", 0x111, 0, 0xFFFFFFFF, 0, "SPR General-Purpose Register 1"),
    R("SPRG2", 0x112, 0, 0xFFFFFFFF, 0, "SPR General-Purpose Register 2"),
    R("SPRG3", 0x113, 0, 0xFFFFFFFF, 0, "SPR General-Purpose Register 3"),
    R("SPRG4", 0x104, 2, 0xFFFFFFFF, 0, "SPR General-Purpose Register 4"),
    R("SPRG4W", 0x114, 0, 0xFFFFFFFF, 0, "SPR General-Purpose Register 4"),
    R("SPRG5", 0x105, 2, 0xFFFFFFFF, 0, "SPR General-Purpose Register 5"),
    R("SPRG5W", 0x115, 0, 0xFFFFFFFF, 0, "SPR General-Purpose Register 5"),
    R("SPRG6", 0x106, 2, 0xFFFFFFFF, 0, "SPR General-Purpose Register 6"),
    R("SPRG6W", 0x116, 0, 0xFFFFFFFF, 0, "SPR General-Purpose Register 6"),
    R("SPRG7", 0x107, 2, 0xFFFFFFFF, 0, "SPR General-Purpose Register 7"),
    R("SPRG7W", 0x117, 0, 0xFFFFFFFF, 0, "SPR General-Purpose Register 7"),
    R("SRR0", 0x1A, 0, 0xFFFFFFFC, 0, "Save/Restore Register 0"),
    R("SRR1", 0x1B, 0, 0x020EFF30, 0, "Save/Restore Register 1"),
    R("SRR2", 0x3DE, 0, 0xFFFFFFFC, 0, "Save/Restore Register 2"),
    R("SRR3", 0x3DF, 0, 0x020EFF30, 0, "Save/Restore Register 3"),
    R("SU0R", 0x3BC, 0, 0xFFFFFFFF, 0, "Storage User-Defined 0 Register"),
    {"TBL", 0x11C, 3, 3, 0xFFFFFFFF, 0, "Time-Base Lower"},
    {"TBU", 0x11D, 3, 3, 0xFFFFFFFF, 0, "Time-Base Upper"},
    R("TCR", 0x3DA, 0, 0xFFC00000, 0, "Timer-Control Register"),
    R("TSR", 0x3D8, 1, 0xFC000000, 0xFC000000, "Timer-Status Register"),
    R("USPRG0", 0x100, 0, 0xFFFFFFFF, 0, "User SPR General-Purpose Register 0"),
    R("XER", 1, 0, 0xE000007F, 0, "Fixed-Point Exception Register"),
    R("ZPR", 0x3B0, 0, 0xFFFFFFFF, 0, "Zone-Protection Register"),
    {"CR ", 0, 0, 5, 0xFFFFFFFF, 0, "Condition Register"},
    {"MSR", 0, 0, 4, 0x020EFF30, 0, "Machine-State Register"},
};

// The longest transfer, in bytes, that is made byte by byte whatever its alignment.
constexpr int cRegisterMemorySize = 4;

// The word that moves a special register (SPR, time base, MSR or CR) from or to r31.
uint32_t ThroughR31(const TPPC405RegisterDefinition& Reg, int32_t Index, bool Write) {
    switch (Reg.Kind) {
    case 3:
        // Both time-base rows are of kind 3, so the index tells them apart: row 76 is TBL and the
        // other one is TBU. Their Number fields are not used here.
        if (Index == 76) return Write ? cWriteTimeBaseLow : cReadTimeBaseLow;
        return Write ? cWriteTimeBaseHigh : cReadTimeBaseHigh;
    case 4:
        return Write ? cWriteMsr : cReadMsr;
    case 5:
        return Write ? cWriteCr : cReadCr;
    default:
        // Kind 2 is what arrives here from the register moves. Kinds 0 and 1 are handled before
        // this function is called, as their Number is not an SPR number.
        return Write ? WriteSpr(Reg.Number) : ReadSpr(Reg.Number);
    }
}

} // namespace

// A register the routine uses as scratch, saved when the object is made and put back when
// it goes, also when the routine failed.
class TPowerPC405_BaseDriver::TBorrowed {
public:
    // Reading the old value may itself borrow: saving LR goes through r31, which borrows R31 for
    // that moment. The chain ends there, since general registers need no scratch.
    TBorrowed(TPowerPC405_BaseDriver& ADriver, int32_t AIndex)
        : FDriver(ADriver)
        , FIndex(AIndex)
        , FValue(ADriver.ReadCoreRegister(AIndex)) {}
    ~TBorrowed() {
        try {
            // Guards go in reverse order of creation, so an inner loan is returned before the
            // outer one. The write can throw, and an exception leaving a destructor while another
            // is unwinding would end the program.
            FDriver.WriteCoreRegister(FIndex, FValue);
        } catch (...) {
            // a chain that failed the routine fails this too; the routine's error is raised
        }
    }
    // A copy would write the saved value back a second time, possibly after the register had been
    // given a new value.
    TBorrowed(const TBorrowed&) = delete;
    TBorrowed& operator=(const TBorrowed&) = delete;

private:
    TPowerPC405_BaseDriver& FDriver;
    int32_t FIndex;
    uint32_t FValue;
};

TPowerPC405_BaseDriver::TPowerPC405_BaseDriver(int32_t AProcessorClass)
    : TKorvoProcessorDriver(cProcessorKind, AProcessorClass) {}

const TPPC405RegisterDefinition& TPowerPC405_BaseDriver::RegisterDefinition(int32_t Index) {
    // The index is not checked; it must lie within 0 to cRegisterCount - 1.
    return cRegisters[Index];
}

void TPowerPC405_BaseDriver::BeginDeviceAccess() {
    // Only the outermost access reaches the base class, so a breakpoint routine can hold access
    // while the memory routine inside it asks again. The count rises after the base call, so it
    // stays 0 if that call throws.
    if (FAccessDepth == 0) TKorvoProcessorDriver::BeginDeviceAccess();
    ++FAccessDepth;
}

void TPowerPC405_BaseDriver::EndDeviceAccess() {
    // A surplus end is ignored; a negative count would keep the next begin from reaching the base
    // class.
    if (FAccessDepth <= 0) return;
    if (--FAccessDepth == 0) TKorvoProcessorDriver::EndDeviceAccess();
}

std::unique_ptr<TInstrumentForm> TPowerPC405_BaseDriver::CreateInstrumentForm() {
    // Supports takes a writable char pointer, which a string literal does not convert to.
    char proc[] = "PROC";
    if (Supports(proc)) return CreatePPC405ControllerForm(GetKorvoDevice().Get(), true, GetJTagDevice());
    return CreatePPC405ControllerForm(GetKorvoDevice().Get(), false, nullptr);
}

LongBool TPowerPC405_BaseDriver::Supports(char* Action) {
    // The condition groups as (base || debug action) ? -1 : 0, with -1 as the true value of a
    // LongBool.
    return TKorvoProcessorDriver::Supports(Action) || IsProcessorDebugAction(Action) ? -1 : 0;
}

QString TPowerPC405_BaseDriver::GetProcessorRegisterName(int32_t Index) {
    // An index outside the table gives a null string instead of reading past the array.
    if (Index < 0 || Index >= cRegisterCount) return QString();
    return QLatin1String(cRegisters[Index].Name);
}

// ---- JTAG ----

IJTagChannel& TPowerPC405_BaseDriver::Channel() {
    IJTagChannel* channel = JTagChannel().Get();
    if (!channel) throw Exception(QStringLiteral("The PowerPC 405 core has no JTAG channel."));
    return *channel;
}

uint32_t TPowerPC405_BaseDriver::Frame(uint32_t Instruction, bool Flag, uint32_t Value) {
    IJTagChannel& channel = Channel();
    // The instruction must be selected before the data shift, because it decides which debug-port
    // register the 33 bits go to.
    SelectInstruction(Instruction);
    // Both branches below leave the shift in EXIT1_DR and return to RUN_TEST_IDLE, where the next
    // frame starts.
    channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    const QString text =
        QLatin1Char(Flag ? '1' : '0') + QStringLiteral("%1").arg(Value, 32, 2, QLatin1Char('0'));
    // A write needs nothing back: it joins the channel's queue instead of waiting for it.
    if (Flag) {
        // The text holds the flag first and then the value, most significant bit first: a write of
        // 5 is a 1, twenty-nine zeros and 101.
        channel.ShiftDR_String_In(text, JTagIndex());
        channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        return 0;
    }
    // A read has to wait for the answer, so it also brings the writes queued before it into effect
    // first.
    const QString captured = channel.ShiftDR_String_InOut(text, JTagIndex());
    channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    uint32_t result = 0;
    // The last 32 characters leave out the bit captured in the flag's place. Each digit shifts the
    // result up by one, so 101 builds up as 1, 2, 5.
    for (QChar digit : captured.right(32))
        result = result << 1 | (digit == u'1' ? 1u : 0u);
    return result;
}

void TPowerPC405_BaseDriver::ExecuteInstruction(uint32_t Word) {
    Frame(cInstructionExecute, true, Word);
}

uint32_t TPowerPC405_BaseDriver::ReadDebugData() {
    return Frame(cInstructionDebugData, false, 0);
}

void TPowerPC405_BaseDriver::WriteDebugData(uint32_t Value) {
    Frame(cInstructionDebugData, true, Value);
}

uint32_t TPowerPC405_BaseDriver::ReadStatus() {
    // The status is kept so that LastStatus, and ProcessorIsPaused without a channel, can answer
    // from the last read.
    FStatus = Frame(cInstructionControl, false, 0);
    return FStatus;
}

void TPowerPC405_BaseDriver::WriteControl(uint32_t Word) {
    Frame(cInstructionControl, true, Word);
}

// ---- Registers ----

uint32_t TPowerPC405_BaseDriver::ReadCoreRegister(int32_t Index) {
    // The index is not checked here, and an open channel is expected. GetProcessorRegisterValue is
    // the checked way in.
    const TPPC405RegisterDefinition& reg = cRegisters[Index];
    switch (reg.Kind) {
    case 0: {
        // LR is saved first because the branch overwrites it. The result is worked out before the
        // guard's destructor puts LR back.
        TBorrowed link(*this, cRegister_LR);
        ExecuteInstruction(cBranchLinkHere);
        // LR holds the address after the branch: with the PC at 0x5004 it reads 0x5008, and taking
        // off 4 gives 0x5004.
        return ReadCoreRegister(cRegister_LR) - 4;
    }
    case 1:
        // The core copies the register into DBDR, and only then can the port read it.
        ExecuteInstruction(MoveToDebugData(reg.Number));
        return ReadDebugData();
    default: {
        // Execution order matters: r31 is saved, filled from the special register, moved to DBDR
        // and read out before the guard restores it.
        TBorrowed r31(*this, cRegister_R31);
        ExecuteInstruction(ThroughR31(reg, Index, false));
        ExecuteInstruction(MoveToDebugData(31));
        return ReadDebugData();
    }
    }
}

void TPowerPC405_BaseDriver::WriteCoreRegister(int32_t Index, uint32_t Value) {
    const TPPC405RegisterDefinition& reg = cRegisters[Index];
    // Writes to read-only rows are dropped silently, which lets ResetProcessor run over the whole
    // table.
    if (reg.Access == 2) return; // read-only
    switch (reg.Kind) {
    case 0: {
        // The new PC travels through LR and a return instruction. The guard then restores LR, so
        // the jump leaves no trace in it.
        TBorrowed link(*this, cRegister_LR);
        WriteCoreRegister(cRegister_LR, Value);
        ExecuteInstruction(cReturn);
        return;
    }
    case 1:
        // DBDR must hold the value before the core executes the move that fetches it.
        WriteDebugData(Value);
        ExecuteInstruction(MoveFromDebugData(reg.Number));
        return;
    default: {
        TBorrowed r31(*this, cRegister_R31);
        WriteDebugData(Value);
        ExecuteInstruction(MoveFromDebugData(31));
        ExecuteInstruction(ThroughR31(reg, Index, true));
        return;
    }
    }
}

uint32_t TPowerPC405_BaseDriver::GetProcessorRegisterValue(int32_t Index) {
    // The answer 0 also stands for a bad index or no channel, so it cannot be told from a register
    // that holds 0.
    if (Index < 0 || Index >= cRegisterCount || !HasChannel()) return 0;
    TDeviceAccessBracket access(*this);
    return ReadCoreRegister(Index);
}

LongBool TPowerPC405_BaseDriver::SetProcessorRegisterValue(int32_t Index, uint32_t Value) {
    if (Index < 0 || Index >= cRegisterCount || !HasChannel()) return 0;
    TDeviceAccessBracket access(*this);
    WriteCoreRegister(Index, Value);
    // True means the index was valid and the core was addressed. A read-only register gives true
    // as well, though its value stays.
    return -1;
}

// ---- Memory ----

void TPowerPC405_BaseDriver::TransferBytes(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count) {
    // The head or tail of an aligned block is empty, and r2 is then left alone.
    if (Count <= 0) return;
    // The first access adds 1 before it uses r2, hence the start one below. Address 0 wraps to
    // 0xFFFFFFFF and comes back to 0.
    WriteCoreRegister(cRegister_R2, Address - 1);
    for (int32_t i = 0; i < Count; ++i) {
        if (Write) {
            // Each buffer element carries one byte in its low eight bits; higher bits are ignored.
            WriteCoreRegister(cRegister_R1, Buffer[i] & 0xFF);
            ExecuteInstruction(cStoreByteUpdate);
        } else {
            ExecuteInstruction(cLoadByteUpdate);
            Buffer[i] = ReadCoreRegister(cRegister_R1) & 0xFF;
        }
    }
    if (Write) {
        // sync waits for the stores to complete, and isync then discards instructions fetched
        // ahead, which matters when the block written is code.
        ExecuteInstruction(cSync);
        ExecuteInstruction(cIsync);
    }
}

void TPowerPC405_BaseDriver::TransferWords(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count) {
    if (Count < 4) return;
    // The word forms add 4 before the access, so r2 starts four bytes below. Address must be a
    // multiple of 4, which Transfer sees to.
    WriteCoreRegister(cRegister_R2, Address - 4);
    for (int32_t i = 0; i + 4 <= Count; i += 4) {
        uint32_t* bytes = Buffer + i;
        if (Write) {
            // The first element becomes the most significant byte: 0x12, 0x34, 0x56, 0x78 make
            // 0x12345678, which the big-endian core stores in the same order.
            WriteCoreRegister(cRegister_R1, (bytes[0] & 0xFF) << 24 | (bytes[1] & 0xFF) << 16 |
                                                (bytes[2] & 0xFF) << 8 | (bytes[3] & 0xFF));
            ExecuteInstruction(cStoreWordUpdate);
        } else {
            ExecuteInstruction(cLoadWordUpdate);
            const uint32_t word = ReadCoreRegister(cRegister_R1);
            for (int b = 0; b < 4; ++b)
                bytes[b] = (word >> (24 - 8 * b)) & 0xFF;
        }
    }
    if (Write) {
        ExecuteInstruction(cSync);
        ExecuteInstruction(cIsync);
    }
}

void TPowerPC405_BaseDriver::Transfer(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count) {
    if (Count <= 0) return;
    // Access is declared before the two guards and so ends after them; their destructors still
    // need it to write R1 and R2 back.
    TDeviceAccessBracket access(*this);
    TBorrowed data(*this, cRegister_R1);
    TBorrowed address(*this, cRegister_R2);
    if (Count <= cRegisterMemorySize) {
        TransferBytes(Write, Buffer, Address, Count);
        return;
    }
    // Splits the block into unaligned bytes, whole words and leftover bytes. Address 0x2102 with
    // 13 bytes gives head 2, tail 0x210F % 4 = 3 and 8 bytes of words. From five bytes on, head
    // and tail together never exceed Count, and the rest is a multiple of 4.
    const int32_t head = int32_t((4 - Address % 4) % 4);
    const int32_t tail = int32_t((Address + uint32_t(Count)) % 4);
    TransferBytes(Write, Buffer, Address, head);
    // Each part sets r2 anew, so the tail can go before the words in the middle.
    TransferBytes(Write, Buffer + Count - tail, Address + uint32_t(Count - tail), tail);
    TransferWords(Write, Buffer + head, Address + uint32_t(head), Count - head - tail);
}

LongBool TPowerPC405_BaseDriver::ReadMemory(int32_t, void* Buffer, int64_t Address, int32_t Count) {
    if (!HasChannel()) return 0;
    // The buffer needs Count elements of 32 bits, one for each byte, not Count bytes.
    auto* units = static_cast<uint32_t*>(Buffer);
    for (int32_t i = 0; i < Count; ++i)
        units[i] = 0;
    // The address is cut to 32 bits, the width of the core's address space.
    Transfer(false, units, uint32_t(Address), Count);
    return -1;
}

LongBool TPowerPC405_BaseDriver::WriteMemory(int32_t, void* Buffer, int64_t Address, int32_t Count) {
    if (!HasChannel()) return 0;
    Transfer(true, static_cast<uint32_t*>(Buffer), uint32_t(Address), Count);
    return -1;
}

uint32_t TPowerPC405_BaseDriver::InsertSoftBreakpoint(int32_t, int64_t Address) {
    // The original word is read before the trap overwrites it, since the caller has to hand it
    // back to RemoveSoftBreakpoint.
    std::array<uint32_t, 4> bytes{};
    {
        TDeviceAccessBracket access(*this);
        ReadMemory(0, bytes.data(), Address, 4);
    }
    std::array<uint32_t, 4> breakpoint{0x7F, 0xE0, 0x00, 0x08};
    {
        TDeviceAccessBracket access(*this);
        WriteMemory(0, breakpoint.data(), Address, 4);
    }
    return bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
}

LongBool TPowerPC405_BaseDriver::RemoveSoftBreakpoint(int32_t, int64_t Address, uint32_t Replaced) {
    std::array<uint32_t, 4> bytes{};
    {
        TDeviceAccessBracket access(*this);
        ReadMemory(0, bytes.data(), Address, 4);
    }
    // If the word is no longer the trap, for instance because a program was loaded over it, the
    // old word must not overwrite the new code.
    if ((bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]) != cBreakInstruction) return 0;
    std::array<uint32_t, 4> restored{Replaced >> 24, (Replaced >> 16) & 0xFF, (Replaced >> 8) & 0xFF,
                                     Replaced & 0xFF};
    TDeviceAccessBracket access(*this);
    WriteMemory(0, restored.data(), Address, 4);
    return -1;
}

// ---- The FPGA around the core ----

LongBool TPowerPC405_BaseDriver::ResetDevice() {
    // Errors in the FPGA routines become a plain failure, so the caller sees one false answer for
    // a refusal and for a broken chain.
    try {
        return LatticeResetDevice(this) ? -1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

TDeviceState TPowerPC405_BaseDriver::GetDeviceState() {
    try {
        return LatticeGetDeviceState(this);
    } catch (const std::exception&) {
        return eDeviceState_Unknown;
    }
}

uint32_t TPowerPC405_BaseDriver::ReadUserCode() {
    try {
        return LatticeReadUserCode(this);
    } catch (const std::exception&) {
        return 0;
    }
}

// ---- Run control ----

void TPowerPC405_BaseDriver::PauseProcessor() {
    if (!HasChannel()) return;
    TChannelBracket open(*this);
    WriteControl(cControlPause);
}

void TPowerPC405_BaseDriver::ContinueProcessor() {
    if (!HasChannel()) return;
    TChannelBracket open(*this);
    // The status read here is written back below. DBSR bits are cleared by writing ones, so
    // exactly the events seen are cleared, and this must happen before the resume.
    const uint32_t status = ReadCoreRegister(cRegister_DBSR);
    WriteControl(cControlPause);
    // The debug events seen so far are cleared, so that the next one stops the core anew.
    WriteCoreRegister(cRegister_DBSR, status);
    WriteControl(cControlResume);
    // The resume word is followed by zero, so that no request stays in the control register.
    WriteControl(0);
}

void TPowerPC405_BaseDriver::StepOnce() {
    // Expects the caller to have opened the channel. DBCR0 is read first because the step event is
    // added to it only for the one step.
    const uint32_t status = ReadCoreRegister(cRegister_DBSR);
    const uint32_t control = ReadCoreRegister(cRegister_DBCR0);
    WriteControl(cControlPause);
    // 0xF7FFFFFF is every bit but 0x08000000, and the status adds that bit if it was set. Writing
    // ones clears the old events before the step can raise a new one.
    WriteCoreRegister(cRegister_DBSR, status | 0xF7FFFFFF);
    WriteCoreRegister(cRegister_DBCR0, control | cDebugControlStepEvent);
    WriteControl(cControlStep);
    // The step event is switched off even if it was on before, so a later continue does not stop
    // after one instruction.
    WriteCoreRegister(cRegister_DBCR0, control & ~cDebugControlStepEvent);
}

void TPowerPC405_BaseDriver::SingleStepProcessor() {
    if (!HasChannel()) return;
    TChannelBracket open(*this);
    StepOnce();
}

void TPowerPC405_BaseDriver::RunSteps(int32_t Count) {
    if (!HasChannel()) return;
    TChannelBracket open(*this);
    // With a Count of zero or less, this pause is all that happens.
    WriteControl(cControlPause);
    for (int32_t step = 0; step < Count; ++step)
        StepOnce();
}

void TPowerPC405_BaseDriver::ResetProcessor() {
    if (!HasChannel()) return;
    TChannelBracket open(*this);
    WriteControl(cControlPause);
    // Resets by writing the table's values, not through a reset line. Row 0 puts the PC at
    // 0xFFFFFFFC, which is what ProcessorIsReset looks for; later rows that borrow LR or R31 put
    // them back to their new values.
    for (int32_t i = 0; i < cRegisterCount; ++i)
        WriteCoreRegister(i, cRegisters[i].ResetValue);
    // Comes after the loop, which has just written the table's 0 to DBCR0.
    WriteCoreRegister(cRegister_DBCR0, 0x81000001);
}

LongBool TPowerPC405_BaseDriver::ProcessorIsPaused() {
    // Without a channel the answer is the last status read, which is 0, not paused, on a new
    // driver.
    bool paused = (FStatus & 1) != 0;
    if (HasChannel()) {
        TChannelBracket open(*this);
        paused = (ReadStatus() & 1) != 0;
        // Held stopped: a core stopped by a trap stays stopped for the debugger.
        if (paused) WriteControl(cControlPause);
    }
    return paused ? -1 : 0;
}

LongBool TPowerPC405_BaseDriver::ProcessorIsReset() {
    // The PC is read only when the first test holds, because reading it executes an instruction on
    // the core.
    return ProcessorIsPaused() && GetProcessorRegisterValue(cRegister_PC) == cResetVector ? -1 : 0;
}

LongBool TPowerPC405_BaseDriver::ProcessorIsRunning() {
    // A core stopped at the reset vector counts as reset, not as running. The query polls the
    // status and may write the pause word through ProcessorIsPaused.
    return !ProcessorIsReset() && !ProcessorIsPaused() ? -1 : 0;
}

// ---- Self-test ----

bool TPowerPC405_BaseDriver::RunSelfTest() {
    // Cleared before the channel check, so a run that tests nothing leaves no lines of an earlier
    // one.
    FDiagnosticLog.Clear();
    if (!HasChannel()) return false;
    TDeviceAccessBracket access(*this);
    TRegisterTestMoves moves;
    moves.Count = cRegisterCount;
    moves.Mask = [](int32_t Index, uint32_t Value) -> uint32_t {
        const TPPC405RegisterDefinition& reg = cRegisters[Index];
        // Status, read-only and time-base rows come out as 0 for both the expected and the read
        // value, so they cannot fail the comparison.
        if (reg.Access != 0) return 0;
        Value &= reg.Mask;
        // The watchdog's reset bits stay set once set.
        if (Index == cRegister_TCR) Value |= 0x30000000;
        return Value;
    };
    // What is read goes through the same mask as what is expected, so unimplemented bits and the
    // forced TCR bits agree on both sides. The mask is captured by copy.
    moves.Read = [this, mask = moves.Mask](int32_t Index) { return mask(Index, ReadCoreRegister(Index)); };
    moves.ReadRaw = [this](int32_t Index) { return ReadCoreRegister(Index); };
    moves.Write = [this](int32_t Index, uint32_t Value) { WriteCoreRegister(Index, Value); };
    moves.ShortName = [this](int32_t Index) { return GetProcessorRegisterShortName(Index); };
    // The PC is not written: the core is to go on where it stopped.
    moves.SkipWrite = [](int32_t Index) { return Index == cRegister_PC; };
    // Rounds 1 and 2 drive every bit to one and to zero; rounds 3 to 5 use the random value.
    moves.TestValue = [](int Round, uint32_t Random) -> uint32_t {
        if (Round == 1) return 0xFFFFFFFF;
        if (Round == 2) return 0;
        return Random;
    };
    bool passed = true;
    // The pass is called before passed is looked at, so all five rounds run and are logged even
    // after a failure.
    for (int round = 1; round <= 5; ++round)
        passed = RegisterTestPass(round, moves, FDiagnosticLog) && passed;
    // The test passes the count before the address, while Transfer takes the address first, so the
    // two are swapped here.
    const TMemoryTransfer transfer = [this](bool Write, uint32_t* Buffer, int64_t Count, uint64_t Address) {
        Transfer(Write, Buffer, uint32_t(Address), int32_t(Count));
    };
    // MemoryTest stands left of passed for the same reason: it runs even when a register round
    // failed.
    return MemoryTest(transfer, FDiagnosticLog, 0xFFFF4000, 0xFFFF8000) && passed;
}

} // namespace benchware
