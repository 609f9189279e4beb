/*
 * Reaches CP15 of a halted ARM920T in two ways: a physical access moves one register straight
 * through scan chain 15, while an interpreted one plants a CP15 instruction there and has the core
 * perform a load or store on chain 1. The interpreted path is built on the physical one, because
 * it switches a bit in register 15 around the instruction, and it uses up R0 and R1. The enable
 * flags taken at a stop steer what follows: which fault registers go back, what is switched off
 * and on again, and what a memory write must repeat.
 */
#include "benchware/ARM9/Rt_ARM_Core_920T.h"

namespace benchware {

namespace {

constexpr int cChainCoprocessor = 15;
constexpr int cChainCore = 1;
constexpr uint32_t cNop = 0xE1A00000;
constexpr uint32_t cLdrR0R0 = 0xE5900000;
constexpr uint32_t cStrR0R1 = 0xE5810000;

constexpr uint32_t cControlM = 0x1, cControlC = 0x4, cControlB = 0x80, cControlI = 0x1000;

// CP15 instructions, with R0 as the ARM register.
constexpr uint32_t cReadDataFSR = 0xEE150F10, cReadDataFAR = 0xEE160F10;
constexpr uint32_t cReadInstrFSR = 0xEE150F30, cReadInstrFAR = 0xEE160F30;
constexpr uint32_t cWriteDataFSR = 0xEE050F10, cWriteDataFAR = 0xEE060F10;
constexpr uint32_t cWriteInstrFSR = 0xEE050F30, cWriteInstrFAR = 0xEE060F30;
constexpr uint32_t cInvalidateICacheLine = 0xEE070F35;
constexpr uint32_t cReadTableBase = 0xEEBF0F51;

// The text of a physical access: write flag, "0", register, extra bit, data, "1".
QString PhysicalText(bool Write, int Register, int Bit, uint32_t Value) {
    // The text is 1 + 1 + 4 + 1 + 32 + 1 = 40 characters long, so the data starts at character 7,
    // where ReadCP15Physical cuts its result out.
    return QString(Write ? u'1' : u'0') + u'0' + ARMBitText(uint32_t(Register), 4) +
           ARMBitText(uint32_t(Bit), 1) + ARMBitText(Value, 32) + u'1';
}

} // namespace

TARM920T::TARM920T()
    : TARM9TDMI(cProcessorKind, cProcessorClass_Hard) {
    FContextSaved = false;
    // From this constructor the virtual call reaches the TARM9TDMI override, which a call from the
    // TARMv4T constructor could not.
    CreateHardwareBreakpoints();
}

// ---- Scan chain 15 ----

uint32_t TARM920T::ReadCP15Physical(int Register, int Bit) {
    if (!HasChannel()) return 0;
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    const QString text = PhysicalText(false, Register, Bit, 0);
    SelectChain(cChainCoprocessor);
    channel->ShiftDR_String_In(text, JTagIndex());
    // Through Update-DR (the read takes effect) and Capture-DR (the register is loaded).
    for (int tms : {1, 1, 0, 0})
        channel->NextState(tms);
    // Sending the same text again keeps the write flag at 0, so the closing Update-DR asks for one
    // more read and changes no register.
    const QString captured = channel->ShiftDR_String_InOut(text, JTagIndex());
    channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    return ARMBitValue(QStringView(captured).mid(7, 32));
}

void TARM920T::WriteCP15Physical(int Register, int Bit, uint32_t Value) {
    if (!HasChannel()) return;
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    SelectChain(cChainCoprocessor);
    channel->ShiftDR_String_In(PhysicalText(true, Register, Bit, Value), JTagIndex());
    channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
}

// Plants the instruction in chain 15, then clocks a load or store into the core and restarts it,
// so that the coprocessor carries out the instruction during that access. Callers first load R0,
// and R1 for a store, and set bit 0 of register 15.
void TARM920T::ExecuteCP15(uint32_t Instruction, uint32_t Access) {
    if (!HasChannel()) return;
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    SelectChain(cChainCoprocessor);
    channel->ShiftDR_String_In(QString(7, u'0') + ARMBitText(Instruction, 32) + u'0', JTagIndex());
    channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    SelectChain(cChainCore);
    Scan(Access);
    Scan(cNop, true);
    Restart();
    // Bits 0 and 3 must both be set, for debug state and completed access: status 0x9 or 0x19 ends
    // the wait, 0x1 does not.
    for (int i = 0; i < 11; ++i)
        if ((Status() & 9) == 9) break;
}

uint32_t TARM920T::ReadCP15Interpreted(uint32_t Instruction) {
    // R0 is both the address and the destination of LDR R0,[R0], so its content is lost; the
    // program's value waits in FSavedR0.
    WriteRn(0, 0);
    const uint32_t test = ReadCP15Physical(15, 0);
    WriteCP15Physical(15, 0, test | 1);
    ExecuteCP15(Instruction, cLdrR0R0);
    // Bit 0 is cleared whatever it was before, so that later loads and stores at system speed go
    // to memory again.
    WriteCP15Physical(15, 0, test & ~1u);
    return ReadRn(0);
}

void TARM920T::WriteCP15Interpreted(uint32_t Instruction, uint32_t Value, uint32_t Address) {
    WriteRn(0, Value);
    WriteRn(1, Address);
    const uint32_t test = ReadCP15Physical(15, 0);
    WriteCP15Physical(15, 0, test | 1);
    ExecuteCP15(Instruction, cStrR0R1);
    WriteCP15Physical(15, 0, test & ~1u);
}

// ---- Stops ----

void TARM920T::SaveSystemState() {
    // The interpreted reads below destroy R0, so this must run after debug entry has saved it. The
    // flags stay a record of the program's setting while the driver changes the real control
    // register.
    const uint32_t control = ReadCP15Physical(1, 0);
    FBigEndian = (control & cControlB) != 0;
    FMMUEnabled = (control & cControlM) != 0;
    FICacheEnabled = (control & cControlI) != 0;
    FDCacheEnabled = (control & cControlC) != 0;
    if (FDCacheEnabled) {
        FSavedDataFSR = ReadCP15Interpreted(cReadDataFSR);
        FSavedDataFAR = ReadCP15Interpreted(cReadDataFAR);
    }
    if (FICacheEnabled) {
        FSavedInstrFSR = ReadCP15Interpreted(cReadInstrFSR);
        FSavedInstrFAR = ReadCP15Interpreted(cReadInstrFAR);
    }
}

void TARM920T::RestoreSystemState() {
    if (FDCacheEnabled) {
        // Only the low 8 bits of a status register go back: a saved 0x1F5 is written as 0xF5.
        WriteCP15Interpreted(cWriteDataFSR, FSavedDataFSR & 0xFF, 0);
        WriteCP15Interpreted(cWriteDataFAR, FSavedDataFAR, 0);
    }
    if (FICacheEnabled) {
        WriteCP15Interpreted(cWriteInstrFSR, FSavedInstrFSR & 0xFF, 0);
        WriteCP15Interpreted(cWriteInstrFAR, FSavedInstrFAR, 0);
    }
}

// ---- MMU and caches ----

void TARM920T::DisableMMUAndCachesSelected(bool MMU, bool DCache, bool ICache) {
    // Only the selected enable bits are cleared; the others, such as the byte order bit, keep
    // their value. The flags are left alone, because RestoreMMUAndCaches needs them to know what
    // to switch on.
    uint32_t control = ReadCP15Physical(1, 0);
    if (MMU) control &= ~cControlM;
    if (DCache) control &= ~cControlC;
    if (ICache) control &= ~cControlI;
    WriteCP15Physical(1, 0, control);
}

void TARM920T::DisableMMUAndCaches() {
    DisableMMUAndCachesSelected(FMMUEnabled, FDCacheEnabled, FICacheEnabled);
}

void TARM920T::RestoreMMUAndCaches() {
    uint32_t control = ReadCP15Physical(1, 0);
    // Bits are only set here, never cleared: a unit that was off at the stop stays as it is now.
    if (FMMUEnabled) control |= cControlM;
    if (FICacheEnabled) control |= cControlI;
    if (FDCacheEnabled) control |= cControlC;
    WriteCP15Physical(1, 0, control);
}

void TARM920T::ReadTranslationTableBase(int64_t& Value) {
    // The unsigned result widens without a sign, so 0x80000000 stays a positive address.
    Value = ReadCP15Interpreted(cReadTableBase);
}

void TARM920T::ResetProcessor() {
    TARM9TDMI::ResetProcessor();
    // Values from before the reset must not reach the fault registers at the next debug exit.
    FSavedInstrFSR = FSavedInstrFAR = FSavedDataFSR = FSavedDataFAR = 0;
}

// A write that went into a write-back line is written again to the physical address, and
// the instruction cache drops the line, so that code written (a breakpoint) is what runs.
void TARM920T::AfterMemoryWrite(uint32_t Address, uint32_t Value, int Size) {
    // The physical write below is a memory write too: it needs no maintenance of its own,
    // and asking for it again would never end.
    if (FDownloading || FMaintaining) return;
    FMaintaining = true;
    // The destructor also runs when a memory access throws; a flag left set would switch off the
    // maintenance of all later writes.
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FMaintaining};
    if (FDCacheEnabled) {
        uint32_t cb = 0, domain = 0, ap = 0;
        int64_t physical = 0;
        TranslateAddress(Address, cb, domain, ap, physical);
        // Both bits set mean a write-back region, where the new value may sit in the cache alone.
        if (cb == 3) {
            uint32_t image[4] = {};
            if (Size == 1) {
                image[0] = Value & 0xFF;
            } else {
                // A big-endian halfword belongs in the upper half of the word: 0x1234 becomes
                // 0x12340000, while in little-endian order it stays 0x00001234.
                StoreWord(image, 0, Size == 2 ? (FBigEndian ? Value << 16 : Value & 0xFFFF) : Value);
            }
            WritePhysicalMemory(image, physical, Size);
        }
    }
    if (FICacheEnabled) WriteCP15Interpreted(cInvalidateICacheLine, 0, Address);
}

} // namespace benchware
