/*
 * Drives a Z80-style core through its debug unit: what the unit does not show directly is moved by
 * writing one instruction as text into the substitution register and stepping the core once.
 * InstructionText builds that text, ExecuteInstruction sends and steps it, and the register and
 * memory moves are sequences of such steps. Most of these borrow A, so they run inside WithinSave,
 * sharing one saved A and one depth counter. Public calls check their index, range or space first
 * and then open a channel bracket. Memory calls, breakpoints and the self-test stop the core
 * themselves; register calls do not.
 */
#include "benchware/MRW80/Korvo_Base80_Object.h"

#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/ProcessorPanels/Form_80.h"
#include "platform/Exception.h"

namespace benchware {

// A row's position is its TInstructionNumber, and two runs are also reached by arithmetic: rows 1
// to 6 load B, C, D, E, H and L with a byte, rows 11 to 16 copy them to A, both in the order of
// TRegister. A row inserted in the middle shifts the numbers after it, so new rows belong at the
// end. A two-byte opcode has its prefix in the high byte, as in 0xDD21 for LD IX,nn.
const TKorvo_Base80::TInstruction TKorvo_Base80::cInstructions[43] = {
    {0x3E, 1, 1},   {0x06, 1, 1},   {0x0E, 1, 1},   {0x16, 1, 1},   {0x1E, 1, 1},   {0x26, 1, 1},
    {0x2E, 1, 1},   {0x21, 1, 2},   {0xDD21, 2, 2}, {0xFD21, 2, 2}, {0x31, 1, 2},   {0x78, 1, 0},
    {0x79, 1, 0},   {0x7A, 1, 0},   {0x7B, 1, 0},   {0x7C, 1, 0},   {0x7D, 1, 0},   {0xED57, 2, 0},
    {0xED47, 2, 0}, {0xC3, 1, 2},   {0xF5, 1, 0},   {0xE5, 1, 0},   {0xDDE5, 2, 0}, {0xFDE5, 2, 0},
    {0xF1, 1, 0},   {0xE1, 1, 0},   {0xDDE1, 2, 0}, {0xFDE1, 2, 0}, {0x08, 1, 0},   {0xE3, 1, 0},
    {0xD9, 1, 0},   {0xDB, 1, 1},   {0xD3, 1, 1},   {0x3A, 1, 2},   {0x32, 1, 2},   {0x2A, 1, 2},
    {0x22, 1, 2},   {0xDD2A, 2, 2}, {0xDD22, 2, 2}, {0xFD2A, 2, 2}, {0xFD22, 2, 2}, {0xED7B, 2, 2},
    {0xED73, 2, 2},
};

namespace {

// Indexed by the TRegister value, so the order must match the enum; GetProcessorRegisterName and
// the self-test's log both depend on it.
constexpr const char* cRegisterNames[25] = {"A",  "F",  "PC", "SP", "AF", "HL", "B",  "C",  "D",
                                            "E",  "H",  "L",  "A'", "F'", "B'", "C'", "D'", "E'",
                                            "H'", "L'", "I",  "IX", "IY", "BC", "DE"};

// The table number of LD r,n and LD A,r for B, C, D, E, H and L.
int32_t LoadImmediate(TKorvo_Base80::TRegister R) {
    // For H this is 1 + (10 - 6) = 5, the row with opcode 0x26. Only B to L may be passed; another
    // register would land on an unrelated row or outside the table.
    return 1 + (R - TKorvo_Base80::eRegister_B);
}
int32_t LoadAFrom(TKorvo_Base80::TRegister R) {
    // For E this is 11 + (9 - 6) = 14, the row with opcode 0x7B.
    return TKorvo_Base80::cLD_A_B + (R - TKorvo_Base80::eRegister_B);
}
// The main register behind an alternate one (B' is B after EXX).
TKorvo_Base80::TRegister MainOf(TKorvo_Base80::TRegister R) {
    // For D' this is 6 + (16 - 14) = 8, which is D. A' and F' come before B' in the enum and are
    // reached through EX AF,AF' instead.
    return TKorvo_Base80::TRegister(TKorvo_Base80::eRegister_B + (R - TKorvo_Base80::eRegister_B1));
}

// A further device of this family needs one more maker here; both exported functions at the end
// work from this array.
const TDriverMaker cMRW80Drivers[] = {
    [] { return MakeDriver<TKorvo_MRW80A_D>(); },
};

} // namespace

TKorvo_Base80::TKorvo_Base80()
    : TKorvoProcessorDriver(cProcessorKind, cProcessorClass_Soft) {}

std::unique_ptr<TInstrumentForm> TKorvo_Base80::CreateInstrumentForm() {
    return CreateMrw80Form(GetKorvoDevice().Get());
}

const TKorvo_Base80::TRegisterArray& TKorvo_Base80::Registers() {
    // The list is built on first use and kept, so a mask that changes later goes unnoticed. The
    // register index of the public calls is a position in this list; with the full 25-bit mask it
    // equals the TRegister value, with a smaller one it need not.
    if (!FRegistersBuilt) {
        FRegisters = RegistersOfMask(GetRegisterMask(), eRegister_DE);
        FRegistersBuilt = true;
    }
    return FRegisters;
}

uint32_t TKorvo_Base80::GetProcessorRegisterWidth(int32_t RegisterIndex) {
    const TRegisterArray& registers = Registers();
    if (RegisterIndex < 0 || RegisterIndex >= int32_t(registers.size())) return 8;
    const TRegister r = registers[size_t(RegisterIndex)];
    return (r >= eRegister_PC && r <= eRegister_HL) || r >= eRegister_IX ? 16 : 8;
}

QString TKorvo_Base80::GetProcessorRegisterName(int32_t RegisterIndex) {
    const TRegisterArray& registers = Registers();
    if (RegisterIndex < 0 || RegisterIndex >= int32_t(registers.size())) return QString();
    return QString::fromLatin1(cRegisterNames[registers[size_t(RegisterIndex)]]);
}

int64_t TKorvo_Base80::GetMemorySpaceSize(int32_t Space) {
    switch (Space) {
    case 0:
    case 2:
        return 0x10000;
    case 1:
        return 0x100;
    default:
        // Size 0 makes InRange turn down a non-empty range in an unknown space.
        return 0;
    }
}

QString TKorvo_Base80::GetMemorySpaceName(int32_t Space) {
    static const char* const cNames[] = {"Code", "SFR", "Data"};
    return Space >= 0 && Space < 3 ? QLatin1String(cNames[Space]) : QString();
}

// ---- Debug unit ----

IKorvoDevice& TKorvo_Base80::Device() {
    IKorvoDevice* device = GetKorvoDevice().Get();
    // Raising here lets the debug unit's methods use the reference unchecked. CreateInstrumentForm
    // takes the bare pointer instead and so does not raise.
    if (!device) throw Exception(QStringLiteral("The MRW80 core has no device."));
    return *device;
}

uint32_t TKorvo_Base80::ReadDebugRegister(int32_t Index) {
    // Lengths in bits by register index, repeated in WriteDebugRegister; the two tables must stay
    // equal. An index outside 0 to 5 goes out with length 0.
    static constexpr int32_t cWidths[6] = {8, 16, 16, 34, 8, 16};
    return Device().ReadKorvoRegisterAtAddress(uint8_t(0x40 + Index),
                                               Index >= 0 && Index < 6 ? cWidths[Index] : 0);
}

void TKorvo_Base80::WriteDebugRegister(int32_t Index, uint32_t Value) {
    static constexpr int32_t cWidths[6] = {8, 16, 16, 34, 8, 16};
    Device().WriteKorvoRegisterAtAddress(uint8_t(0x40 + Index), Index >= 0 && Index < 6 ? cWidths[Index] : 0,
                                         Value);
}

// Bytes stand in the order the core fetches them, the operand's low byte first. LD SP,0x8000 gives
// 0x31 * 0x10000 + 0x00 * 0x100 + 0x80 = 0x310080, and its three bytes select the length code 10.
// Shorter instructions are right-aligned behind zeros. Number is not checked and must be a row of
// the table.
QString TKorvo_Base80::InstructionText(int32_t Number, uint32_t Operand) {
    const TInstruction& instruction = cInstructions[Number];
    uint32_t value = instruction.Opcode;
    if (instruction.OperandBytes == 1)
        value = value * 0x100 + (Operand & 0xFF);
    else if (instruction.OperandBytes == 2)
        value = value * 0x10000 + (Operand & 0xFF) * 0x100 + ((Operand >> 8) & 0xFF);
    static const char* const cLengthCodes[] = {"00", "01", "10", "11"};
    const int32_t bytes = instruction.OpcodeBytes + instruction.OperandBytes;
    return QLatin1String(cLengthCodes[bytes - 1]) + QStringLiteral("%1").arg(value, 32, 2, QLatin1Char('0'));
}

void TKorvo_Base80::ExecuteInstruction(int32_t Number, uint32_t Operand) {
    // The text has to be in the register before the step, since the step executes whatever stands
    // there.
    Device().WriteStringKorvoRegisterAtAddress(uint8_t(0x40 + cDebug_Substitution),
                                               InstructionText(Number, Operand));
    Device().RunSingleStepInSubstitutionRegister();
}

void TKorvo_Base80::Save() {
    // Only the outermost save reads A; a nested one would pick up a value that a running sequence
    // has left there. The read comes before Enter, so if it raises, the depth is unchanged.
    if (FASave.Depth() == 0) FSavedA = ReadA();
    FASave.Enter();
}

void TKorvo_Base80::Restore() {
    // Leave decides whether this was the outermost level. A value written to A while an outer save
    // is open is therefore lost when that save ends.
    if (FASave.Leave()) ExecuteInstruction(cLD_A_n, FSavedA);
}

void TKorvo_Base80::Unwind() {
    FASave.Unwind([this] { ExecuteInstruction(cLD_A_n, FSavedA); });
}

LongBool TKorvo_Base80::SaveProcessorState() {
    TChannelBracket channel(*this);
    // This save outlives the call: moves made before RestoreProcessorState nest inside it and
    // leave the reloading of A to it.
    Save();
    return -1;
}

LongBool TKorvo_Base80::RestoreProcessorState() {
    TChannelBracket channel(*this);
    Restore();
    return -1;
}

// ---- Registers ----

uint16_t TKorvo_Base80::ReadScratch() {
    // Overwrites A, so a caller must be inside a save or reload A itself. Byte 0 is the low half:
    // 0x5A at 0 and 0xA5 at 1 give 0xA55A.
    ExecuteInstruction(cLD_A_mem, 0x0000);
    const uint8_t low = ReadA();
    ExecuteInstruction(cLD_A_mem, 0x0001);
    return uint16_t(ReadA() << 8 | low);
}

void TKorvo_Base80::WriteScratch(uint16_t Word) {
    // The low byte goes to address 0, where POP AF with SP at 0 takes F from; the high byte at
    // address 1 goes to A. A is left holding the high byte.
    ExecuteInstruction(cLD_A_n, Word & 0xFF);
    ExecuteInstruction(cLD_mem_A, 0x0000);
    ExecuteInstruction(cLD_A_n, Word >> 8);
    ExecuteInstruction(cLD_mem_A, 0x0001);
}

// AF from Word (F the low byte) through POP AF from the scratch word, SP and the scratch
// word as they were afterwards.
void TKorvo_Base80::LoadAF(uint16_t Word) {
    // The scratch word and SP are read first because the next steps overwrite both: SP must point
    // at the word for the POP, and the POP then moves it on to 2.
    const uint16_t scratch = ReadScratch();
    const uint32_t sp = ReadDebugRegister(cDebug_SP);
    ExecuteInstruction(cLD_SP_nn, 0x0000);
    WriteScratch(Word);
    ExecuteInstruction(cPOP_AF);
    // The popped A is put aside because rewriting the scratch word runs through A. The popped F
    // needs no copy, as the Z80 loads that follow leave the flags alone; a step added after the
    // POP must do so too.
    const uint8_t a = ReadA();
    ExecuteInstruction(cLD_SP_nn, sp);
    WriteScratch(scratch);
    ExecuteInstruction(cLD_A_n, a);
}

uint32_t TKorvo_Base80::ReadRegister(TRegister Register) {
    // Registers the debug unit shows are answered at once, without stepping the core. The rest go
    // through A within a save. Pairs call this method again for each half, and those inner saves
    // leave A to the outermost one.
    switch (Register) {
    case eRegister_A:
        return ReadA();
    case eRegister_F:
        return ReadDebugRegister(cDebug_AF) >> 8 & 0xFF;
    case eRegister_PC:
        return ReadDebugRegister(cDebug_PC);
    case eRegister_SP:
        return ReadDebugRegister(cDebug_SP);
    case eRegister_AF: {
        const uint32_t af = ReadDebugRegister(cDebug_AF);
        // The unit has A in the low byte while the Z80 pair has it in the high byte, so 0x5580 is
        // returned as 0x8055.
        return (af & 0xFF) << 8 | (af >> 8 & 0xFF);
    }
    default:
        break;
    }
    return WithinSave(*this, [&]() -> uint32_t {
        switch (Register) {
        case eRegister_HL:
            return ReadRegister(eRegister_H) << 8 | ReadRegister(eRegister_L);
        case eRegister_BC:
            return ReadRegister(eRegister_B) << 8 | ReadRegister(eRegister_C);
        case eRegister_DE:
            return ReadRegister(eRegister_D) << 8 | ReadRegister(eRegister_E);
        case eRegister_B:
        case eRegister_C:
        case eRegister_D:
        case eRegister_E:
        case eRegister_H:
        case eRegister_L:
            ExecuteInstruction(LoadAFrom(Register));
            return ReadA();
        case eRegister_A1:
        case eRegister_F1: {
            // The exchange swaps both halves at once, so the unit's AF view shows the alternate
            // pair until the second exchange gives the program its own pair back.
            ExecuteInstruction(cEX_AF_AF);
            const uint32_t af = ReadDebugRegister(cDebug_AF);
            ExecuteInstruction(cEX_AF_AF);
            return Register == eRegister_A1 ? af & 0xFF : af >> 8 & 0xFF;
        }
        case eRegister_I:
            ExecuteInstruction(cLD_A_I);
            return ReadA();
        case eRegister_IX:
        case eRegister_IY: {
            // No row of the table copies IX or IY to A, so the word travels through memory bytes 0
            // and 1. Their old contents are read before the store and written back once the value
            // is out.
            const uint16_t scratch = ReadScratch();
            ExecuteInstruction(Register == eRegister_IX ? cLD_mem_IX : cLD_mem_IY, 0x0000);
            const uint16_t value = ReadScratch();
            WriteScratch(scratch);
            return value;
        }
        default: { // B' to L'
            // EXX swaps BC, DE and HL with their alternates but not A, so LD A,r can carry the
            // value across. The value is read before A is reloaded, and the second EXX returns the
            // program's own set.
            ExecuteInstruction(cEXX);
            const uint8_t a = ReadA();
            ExecuteInstruction(LoadAFrom(MainOf(Register)));
            const uint8_t value = ReadA();
            ExecuteInstruction(cLD_A_n, a);
            ExecuteInstruction(cEXX);
            return value;
        }
        }
    });
}

void TKorvo_Base80::WriteRegister(TRegister Register, uint32_t Value) {
    // A is written outside a save, because the closing restore would at once replace the new value
    // with the old one.
    if (Register == eRegister_A) {
        ExecuteInstruction(cLD_A_n, Value);
        return;
    }
    WithinSave(*this, [&] {
        switch (Register) {
        case eRegister_F:
            // POP AF cannot load F alone, so the other half is filled with the saved A: F 0x55
            // with A 0x80 loads 0x8055.
            LoadAF(uint16_t(FSavedA << 8 | (Value & 0xFF)));
            return;
        case eRegister_AF:
            LoadAF(uint16_t(FSavedA << 8 | (Value & 0xFF)));
            return;
        case eRegister_PC:
            ExecuteInstruction(cJP_nn, Value);
            return;
        case eRegister_SP:
            ExecuteInstruction(cLD_SP_nn, Value);
            return;
        case eRegister_HL:
            ExecuteInstruction(cLD_HL_nn, Value);
            return;
        case eRegister_B:
        case eRegister_C:
        case eRegister_D:
        case eRegister_E:
        case eRegister_H:
        case eRegister_L:
            ExecuteInstruction(LoadImmediate(Register), Value);
            return;
        case eRegister_A1:
            ExecuteInstruction(cEX_AF_AF);
            ExecuteInstruction(cLD_A_n, Value);
            ExecuteInstruction(cEX_AF_AF);
            return;
        case eRegister_F1:
            ExecuteInstruction(cEX_AF_AF);
            // Between the exchanges A is really A', so its current value is read here; FSavedA
            // belongs to the main pair and would overwrite A'.
            LoadAF(uint16_t(ReadA() << 8 | (Value & 0xFF)));
            ExecuteInstruction(cEX_AF_AF);
            return;
        case eRegister_I:
            ExecuteInstruction(cLD_A_n, Value);
            ExecuteInstruction(cLD_I_A);
            return;
        case eRegister_IX:
            ExecuteInstruction(cLD_IX_nn, Value);
            return;
        case eRegister_IY:
            ExecuteInstruction(cLD_IY_nn, Value);
            return;
        case eRegister_BC:
            // The table has no word load for BC or DE, so the halves are loaded one by one. The
            // low half may be given the whole word, since InstructionText keeps only the low 8
            // bits: 0xBEEF puts 0xEF into C.
            ExecuteInstruction(LoadImmediate(eRegister_B), Value >> 8);
            ExecuteInstruction(LoadImmediate(eRegister_C), Value);
            return;
        case eRegister_DE:
            ExecuteInstruction(LoadImmediate(eRegister_D), Value >> 8);
            ExecuteInstruction(LoadImmediate(eRegister_E), Value);
            return;
        default: // B' to L'
            ExecuteInstruction(cEXX);
            ExecuteInstruction(LoadImmediate(MainOf(Register)), Value);
            ExecuteInstruction(cEXX);
            return;
        }
    });
    // AF's high byte is A, which the restore has just put back.
    if (Register == eRegister_AF) ExecuteInstruction(cLD_A_n, Value >> 8);
}

uint32_t TKorvo_Base80::GetProcessorRegisterValue(int32_t RegisterIndex) {
    const TRegisterArray& registers = Registers();
    if (RegisterIndex < 0 || RegisterIndex >= int32_t(registers.size())) return 0;
    TChannelBracket channel(*this);
    return ReadRegister(registers[size_t(RegisterIndex)]);
}

LongBool TKorvo_Base80::SetProcessorRegisterValue(int32_t RegisterIndex, uint32_t Value) {
    const TRegisterArray& registers = Registers();
    if (RegisterIndex < 0 || RegisterIndex >= int32_t(registers.size())) return 0;
    TChannelBracket channel(*this);
    WriteRegister(registers[size_t(RegisterIndex)], Value);
    return -1;
}

// ---- Memory ----

bool TKorvo_Base80::InRange(int32_t Space, int64_t Address, int32_t Count) {
    // The end is exclusive: 3 bytes at 0xFFFD end at 0x10000 and fit, while 2 bytes at 0xFFFF end
    // at 0x10001 and do not.
    return Address >= 0 && Count >= 0 && Address + Count <= GetMemorySpaceSize(Space);
}

// Code and data through the port from HL on; H and L as they were afterwards.
void TKorvo_Base80::PortTransfer(bool Write, uint32_t* Buffer, uint16_t Address, int32_t Count) {
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    const int32_t index = JTagIndex();
    WithinSave(*this, [&] {
        // Both halves are read before LD HL,nn overwrites them with the start address.
        const uint32_t h = ReadRegister(eRegister_H);
        const uint32_t l = ReadRegister(eRegister_L);
        ExecuteInstruction(cLD_HL_nn, Address);
        WriteDebugRegister(cDebug_PortMode, Write ? 10 : 4);
        try {
            channel->LoadIR_In(cInstructionMemoryPort, index);
            // HL is loaded once and no address goes with the bytes, so the transfer relies on the
            // port advancing by itself. Each byte is one 8-bit DR scan, and the way from Exit1-DR
            // to Run-Test/Idle passes Update-DR, which completes it.
            for (int32_t i = 0; i < Count; ++i) {
                channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
                if (Write)
                    channel->ShiftDR_Word_In(Buffer[i] & 0xFF, 8, index);
                else
                    Buffer[i] = channel->ShiftDR_Word_InOut(0, 8, index) & 0xFF;
                channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
            }
        } catch (...) {
            // The port mode is set back to 0 after a failed transfer too. An error in doing so is
            // dropped, so that the caller sees the one that came first.
            try {
                WriteDebugRegister(cDebug_PortMode, 0);
            } catch (...) {
                // the first error is raised
            }
            throw;
        }
        WriteDebugRegister(cDebug_PortMode, 0);
        ExecuteInstruction(LoadImmediate(eRegister_H), h);
        ExecuteInstruction(LoadImmediate(eRegister_L), l);
    });
}

// I/O ports through IN A,(n) and OUT (n),A.
void TKorvo_Base80::IoTransfer(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count) {
    WithinSave(*this, [&] {
        for (int32_t i = 0; i < Count; ++i) {
            const uint32_t port = (Address + uint32_t(i)) & 0xFF;
            if (Write) {
                ExecuteInstruction(cLD_A_n, Buffer[i]);
                ExecuteInstruction(cOUT_n_A, port);
            } else {
                ExecuteInstruction(cIN_A_n, port);
            }
            // After a read A holds the port's byte. After a write it still holds the byte sent, so
            // the caller's element ends up cut to 8 bits: 0x1FF becomes 0xFF.
            Buffer[i] = ReadA();
        }
    });
}

LongBool TKorvo_Base80::ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) {
    // Refused before any traffic reaches the core. The range check also makes the later cast to 16
    // bits lossless for a non-empty range.
    if (!JTagChannel() || !InRange(Space, Address, Count)) return 0;
    auto* cells = static_cast<uint32_t*>(Buffer);
    TChannelBracket channel(*this);
    WithinSuspension(Device(), [&] {
        if (Space == 1)
            IoTransfer(false, cells, uint32_t(Address), Count);
        else
            PortTransfer(false, cells, uint16_t(Address), Count);
    });
    return -1;
}

LongBool TKorvo_Base80::WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) {
    if (!JTagChannel() || !InRange(Space, Address, Count)) return 0;
    auto* cells = static_cast<uint32_t*>(Buffer);
    TChannelBracket channel(*this);
    // A plain pause, not a suspension as in ReadMemory, so nothing here resumes the core. A caller
    // that wants it running again wraps the call, as the breakpoint methods do.
    Device().PauseProcessor();
    if (Space == 1)
        IoTransfer(true, cells, uint32_t(Address), Count);
    else
        PortTransfer(true, cells, uint16_t(Address), Count);
    return -1;
}

// ---- Breakpoints ----

uint32_t TKorvo_Base80::InsertSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address) {
    if (MemorySpaceIndex != 0) return 0;
    TChannelBracket channel(*this);
    // This outer suspension covers the pause WriteMemory leaves behind, so a program that was
    // running goes on afterwards.
    return WithinSuspension(Device(), [&] {
        uint32_t replaced = 0;
        uint32_t breakpoint = cBreakpointOpcode;
        // Failure is raised because 0 could not report it: 0 is also a possible replaced byte, the
        // Z80's NOP.
        if (!ReadMemory(0, &replaced, Address, 1) || !WriteMemory(0, &breakpoint, Address, 1))
            throw Exception(QStringLiteral("No breakpoint can be placed at %1.").arg(Address, 0, 16));
        return replaced;
    });
}

LongBool TKorvo_Base80::RemoveSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address, uint32_t Replaced) {
    if (MemorySpaceIndex != 0) return 0;
    TChannelBracket channel(*this);
    return WithinSuspension(Device(), [&]() -> LongBool {
        uint32_t unit = 0;
        // The old byte goes back only if the breakpoint opcode is still there. Code loaded over
        // the breakpoint in the meantime is thus kept, and a second removal answers 0.
        if (!ReadMemory(0, &unit, Address, 1) || unit != cBreakpointOpcode) return 0;
        return WriteMemory(0, &Replaced, Address, 1);
    });
}

// ---- Self-test ----

bool TKorvo_Base80::RunSelfTest() {
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    if (!channel) throw Exception(QStringLiteral("The MRW80 core has no JTAG channel: nothing was tested."));
    FDiagnosticLog.Clear();
    TChannelBracket open(*this);
    return WithinSuspension(Device(), [&] {
        TSmallCoreSelfTest test(FDiagnosticLog, FDiagnosticSeed);
        TSmallCoreSelfTest::TRegisterMoves moves;
        moves.Count = eRegister_DE + 1;
        moves.Name = [](int32_t R) { return QString::fromLatin1(cRegisterNames[R]); };
        // The self-test counts in TRegister values, but this call takes a position in Registers();
        // the two agree as long as the mask is full.
        moves.Width = [this](int32_t R) { return int32_t(GetProcessorRegisterWidth(R)); };
        moves.Read = [this](int32_t R) { return ReadRegister(TRegister(R)); };
        moves.Write = [this](int32_t R, uint32_t V) { WriteRegister(TRegister(R), V); };
        // Bits 3 and 5 of F are not kept by the core.
        moves.Adjust = [](int32_t R, uint32_t V) {
            if (R == eRegister_F || R == eRegister_F1) return V & ~0x28u;
            if (R == eRegister_AF) return V & ~0x28u;
            return V;
        };
        bool registersPassed = true;
        // RegisterPass stands before the && so that it runs in each round; the other way round,
        // the first failure would skip the remaining rounds and their log lines.
        for (int round = 1; round <= 5; ++round)
            registersPassed = test.RegisterPass(round, moves) && registersPassed;

        const TSmallCoreSelfTest::TTransfer transfer = [this](bool Write, uint32_t* Buffer, uint32_t Address,
                                                              int32_t Count) {
            return Write ? WriteMemory(0, Buffer, Address, Count) != 0
                         : ReadMemory(0, Buffer, Address, Count) != 0;
        };
        const auto hex = [](uint32_t V) { return TSmallCoreSelfTest::Hex(V, 4); };
        bool memoryPassed = true;
        for (int round = 1; round <= 20; ++round) {
            FDiagnosticLog.Line(QStringLiteral("Memory Test:") + QString::number(round));
            // The braces fix the order of the draws: first byte, second byte, then the address.
            // Changing that order changes what a given seed reproduces.
            const uint32_t data[2] = {test.Draw(255), test.Draw(255)};
            // The two bytes stay within 0x100..0x163.
            const uint32_t address = 0x100 + test.Draw(99);
            const int32_t failures = test.MemoryPass(
                transfer, address, data,
                [&](uint32_t Address, const uint32_t* Test, const uint32_t* ReadBack) {
                    // Decides one comparison and logs it either way; the tests look for these
                    // texts, so a new wording has to be followed there.
                    const bool same = ReadBack[0] == Test[0] && ReadBack[1] == Test[1];
                    FDiagnosticLog.Line((same ? QStringLiteral("Successful Read Back  Addr: ")
                                              : QStringLiteral("Unexpected Memory  Addr: ")) +
                                        hex(Address) + u' ' + QStringLiteral("TestData: ") + hex(Test[0]) +
                                        u' ' + hex(Test[1]) + u' ' + QStringLiteral("Readback: ") +
                                        hex(ReadBack[0]) + u' ' + hex(ReadBack[1]));
                    return same;
                });
            if (failures) memoryPassed = false;
        }
        return registersPassed && memoryPassed;
    });
}

HRESULT MRW80_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cMRW80Drivers, Count);
}

HRESULT MRW80_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cMRW80Drivers, LocalIndex, Driver);
}

} // namespace benchware
