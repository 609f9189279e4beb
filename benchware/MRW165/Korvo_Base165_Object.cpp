/*
 * Drives the soft 12-bit cores through their debug unit and a JTAG memory port. What the debug
 * unit does not hold is reached by stepping substituted opcodes; these pass their data through W,
 * so W is saved around them and put back. Program, physical data and stack transfers go straight
 * through the port, while logical data is read and written as a whole image whose layout the
 * variant supplies. Soft breakpoints are built on the memory methods, and a table of makers offers
 * the variants to the driver framework.
 */
#include "benchware/MRW165/Korvo_Base165_Object.h"

#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/MRW165/Korvo_165A_Object.h"
#include "benchware/MRW165/Korvo_165B_Object.h"
#include "benchware/MRW165/Korvo_165C_Object.h"
#include "benchware/ProcessorPanels/Form_165.h"
#include "platform/Exception.h"

namespace benchware {

namespace {

// 12-bit opcodes the driver substitutes.
constexpr uint32_t SwapFileToW(uint8_t F) {
    // Leaves the file register as it is and puts its value in W with the nibbles crossed; STATUS,
    // register 3, gives 0x383.
    return 0x380u | F;
}
constexpr uint32_t MoveLiteralToW(uint8_t K) {
    return 0xC00u + K;
}
// PORTB, register 6, gives 0x026.
constexpr uint32_t MoveWToFile(uint8_t F) {
    return 0x020u | F;
}
// The opcode is the port's number alone, so F must be a TRIS address from GetFileRegisterAddress;
// other small numbers are other instructions.
constexpr uint32_t Tris(uint8_t F) {
    return F;
}
// Holds nine address bits only. For 0x4A5 it gives 0xAA5, and the 0x400 has to come from STATUS.
constexpr uint32_t Goto(uint32_t A) {
    return 0xA00u | (A & 0x1FF);
}

constexpr uint8_t cStatusRegister = 3;

// Indexed by TRegister value, so the order must follow that enumeration.
constexpr const char* cRegisterNames[18] = {"W",     "PC",    "SP",    "STATUS", "INDF",  "FSR",
                                            "PORTA", "PORTB", "PORTC", "PORTD",  "PORTE", "PORTF",
                                            "TRISA", "TRISB", "TRISC", "TRISD",  "TRISE", "TRISF"};

// The port's modes and masks.
struct TPortMove {
    // Written to the port mode register before a transfer; 0 is written when it ends.
    uint32_t Mode;
    // The bits kept of each word, since the port shifts 12 bits even for 8-bit data.
    uint32_t Mask;
};
constexpr TPortMove cReadProgram{5, 0xFFF};
constexpr TPortMove cReadData{4, 0xFF};
constexpr TPortMove cReadStack{12, 0xFFF};
constexpr TPortMove cWriteProgram{3, 0xFFF};
constexpr TPortMove cWriteData{2, 0xFF};

// Undoes the crossing made by SwapFileToW: 0xA5 in W becomes 0x5A. Bits above the low byte are
// dropped.
uint8_t SwapNibbles(uint32_t Value) {
    return uint8_t((Value & 0x0F) << 4 | (Value >> 4 & 0x0F));
}

// Both the driver count and driver creation read this table, so a new variant needs an entry here
// to be offered.
const TDriverMaker cMRW165Drivers[] = {
    [] { return MakeDriver<TKorvo_MRW165A>(); },
    [] { return MakeDriver<TKorvo_MRW165B>(); },
    [] { return MakeDriver<TKorvo_MRW165C>(); },
};

} // namespace

TAbstractKorvo_Base165::TAbstractKorvo_Base165(uint8_t AProcessorKind)
    : TKorvoProcessorDriver(AProcessorKind, cProcessorClass_Soft) {}

std::unique_ptr<TInstrumentForm> TAbstractKorvo_Base165::CreateInstrumentForm() {
    return CreateMrw165Form(GetKorvoDevice().Get());
}

// A TRIS register shares its port's number, because the TRIS opcode names the port: PORTC and
// TRISC both give 7. The opcode then decides which of the two is written.
uint8_t TAbstractKorvo_Base165::GetFileRegisterAddress(TRegister ARegister) {
    switch (ARegister) {
    case eRegister_STATUS:
        return 3;
    case eRegister_INDF:
        return 0;
    case eRegister_FSR:
        return 4;
    case eRegister_PORTA:
    case eRegister_PORTB:
    case eRegister_PORTC:
    case eRegister_PORTD:
    case eRegister_PORTE:
    case eRegister_PORTF:
        return uint8_t(5 + (ARegister - eRegister_PORTA));
    case eRegister_TRISA:
    case eRegister_TRISB:
    case eRegister_TRISC:
    case eRegister_TRISD:
    case eRegister_TRISE:
    case eRegister_TRISF:
        return uint8_t(5 + (ARegister - eRegister_TRISA));
    default:
        // W, PC and SP have no file address here; callers must test for this value before building
        // an opcode from it.
        return cNoFileRegister;
    }
}

const TAbstractKorvo_Base165::TRegisterArray& TAbstractKorvo_Base165::Registers() {
    // Built on first use: the mask is the variant's, which the base's constructor cannot ask.
    if (!FRegistersBuilt) {
        FRegisters = RegistersOfMask(GetRegisterMask(), eRegister_TRISF);
        FRegistersBuilt = true;
    }
    return FRegisters;
}

// RegisterIndex is a position in the variant's own register list, not a TRegister value. These are
// the widths reported outward; debug-unit access uses GetKorvoRegisterWidth, where the PC of the
// MRW165B has 11 bits.
uint32_t TAbstractKorvo_Base165::GetProcessorRegisterWidth(int32_t RegisterIndex) {
    const TRegisterArray& registers = Registers();
    if (RegisterIndex < 0 || RegisterIndex >= int32_t(registers.size())) return 0;
    switch (registers[size_t(RegisterIndex)]) {
    case eRegister_PC:
        return 12;
    case eRegister_SP:
        return 3;
    default:
        return 8;
    }
}

QString TAbstractKorvo_Base165::GetProcessorRegisterName(int32_t RegisterIndex) {
    const TRegisterArray& registers = Registers();
    if (RegisterIndex < 0 || RegisterIndex >= int32_t(registers.size())) return QString();
    return QLatin1String(cRegisterNames[registers[size_t(RegisterIndex)]]);
}

// ---- Debug unit ----

IKorvoDevice& TAbstractKorvo_Base165::Device() {
    IKorvoDevice* device = GetKorvoDevice().Get();
    // Throwing here lets the debug-unit methods use the reference without a null test.
    if (!device) throw Exception(QStringLiteral("The %1 core has no device.").arg(GetDeviceDisplayName()));
    return *device;
}

uint32_t TAbstractKorvo_Base165::ReadDebugRegister(int32_t AIndex) {
    return Device().ReadKorvoRegisterAtAddress(GetKorvoRegisterAddress(AIndex),
                                               GetKorvoRegisterWidth(AIndex));
}

void TAbstractKorvo_Base165::WriteDebugRegister(int32_t AIndex, uint32_t AValue) {
    Device().WriteKorvoRegisterAtAddress(GetKorvoRegisterAddress(AIndex), GetKorvoRegisterWidth(AIndex),
                                         AValue);
}

// Runs one instruction on the core by stepping it from the substitution register. The opcode stays
// in that register, so a sequence must end by writing 0 there, as WriteBackW does.
void TAbstractKorvo_Base165::ExecuteOpcode(uint32_t AOpcode) {
    WriteDebugRegister(cDebug_Substitution, AOpcode & 0xFFF);
    Device().RunSingleStepInSubstitutionRegister();
}

void TAbstractKorvo_Base165::Save() {
    // Only the outermost save reads W; an inner one would record a value already changed by
    // substituted opcodes. Reading before Enter also means that a failed read leaves the depth as
    // it was.
    if (FWSave.Depth() == 0) FSavedW = uint8_t(ReadDebugRegister(cDebug_W));
    FWSave.Enter();
}

// W is loaded by an instruction, so the substitution register is used once more and has to be
// cleared last.
void TAbstractKorvo_Base165::WriteBackW() {
    ExecuteOpcode(MoveLiteralToW(FSavedW));
    WriteDebugRegister(cDebug_Substitution, 0);
}

void TAbstractKorvo_Base165::Restore() {
    // Inner levels skip the write-back, which spares two debug-unit steps per register when many
    // are read under one save.
    if (FWSave.Leave()) WriteBackW();
}

void TAbstractKorvo_Base165::Unwind() {
    FWSave.Unwind([this] { WriteBackW(); });
}

LongBool TAbstractKorvo_Base165::SaveProcessorState() {
    TChannelBracket channel(*this);
    // The save stays open after the return, until RestoreProcessorState. Register accesses in
    // between nest inside it and do not read W again.
    Save();
    return -1;
}

LongBool TAbstractKorvo_Base165::RestoreProcessorState() {
    TChannelBracket channel(*this);
    Restore();
    return -1;
}

uint8_t TAbstractKorvo_Base165::ReadFileRegister(uint8_t AAddress) {
    // Without this the marker value would be merged into the opcode and a different instruction
    // could run.
    if (AAddress == cNoFileRegister) return 0;
    return WithinSave(*this, [&] {
        ExecuteOpcode(SwapFileToW(AAddress));
        return SwapNibbles(ReadDebugRegister(cDebug_W));
    });
}

// ---- Registers ----

uint32_t TAbstractKorvo_Base165::ReadRegister(TRegister ARegister) {
    switch (ARegister) {
    case eRegister_W:
        return ReadDebugRegister(cDebug_W);
    case eRegister_PC:
        return ReadDebugRegister(cDebug_PC);
    case eRegister_SP:
        return ReadDebugRegister(cDebug_SP);
    case eRegister_TRISA:
    case eRegister_TRISB:
    case eRegister_TRISC:
        // TRISA to TRISC are debug registers 5 to 7 and TRISD to TRISF are 12 to 14, hence two
        // bases: TRISB is 5 + 1 = 6, TRISE is 12 + 1 = 13.
        return ReadDebugRegister(5 + (ARegister - eRegister_TRISA));
    case eRegister_TRISD:
    case eRegister_TRISE:
    case eRegister_TRISF:
        return ReadDebugRegister(12 + (ARegister - eRegister_TRISD));
    default:
        return ReadFileRegister(GetFileRegisterAddress(ARegister));
    }
}

// Values are cut to 8 bits except for PC, which uses AValue itself. Apart from W and SP, a write
// runs inside a save because it loads W on the way.
void TAbstractKorvo_Base165::WriteRegister(TRegister ARegister, uint32_t AValue) {
    const auto value = uint8_t(AValue);
    switch (ARegister) {
    case eRegister_W:
        // No save around this one: its restore would put the old W back over the new value.
        ExecuteOpcode(MoveLiteralToW(value));
        WriteDebugRegister(cDebug_Substitution, 0);
        return;
    case eRegister_SP:
        return; // the stack pointer follows calls and returns only
    case eRegister_PC:
        WithinSave(*this, [&] {
            // GOTO takes PC bits 9 and 10 from STATUS bits 5 and 6: set for the jump, then
            // STATUS as it was.
            FSavedStatus = ReadFileRegister(cStatusRegister);
            const uint8_t saved = FSavedStatus;
            // Bits 5 and 6 are cleared and refilled. For PC 0x4A5 and STATUS 0x18, 0x400 >> 4 is
            // 0x40, so STATUS becomes 0x58 for the jump.
            WriteRegister(eRegister_STATUS, uint8_t((saved & 0x9F) | ((AValue & 0x600) >> 4)));
            try {
                ExecuteOpcode(Goto(AValue));
            } catch (...) {
                try {
                    // STATUS is put back even when the jump fails, or the core would keep the
                    // changed page bits.
                    WriteRegister(eRegister_STATUS, saved);
                } catch (...) {
                    // the first error is raised
                }
                throw;
            }
            WriteRegister(eRegister_STATUS, saved);
        });
        return;
    case eRegister_TRISA:
    case eRegister_TRISB:
    case eRegister_TRISC:
    case eRegister_TRISD:
    case eRegister_TRISE:
    case eRegister_TRISF:
        WithinSave(*this, [&] {
            ExecuteOpcode(MoveLiteralToW(value));
            // TRIS copies W to the direction register, so the literal must be loaded first.
            ExecuteOpcode(Tris(GetFileRegisterAddress(ARegister)));
        });
        return;
    default:
        if (const uint8_t f = GetFileRegisterAddress(ARegister); f != cNoFileRegister)
            WithinSave(*this, [&] {
                ExecuteOpcode(MoveLiteralToW(value));
                ExecuteOpcode(MoveWToFile(f));
            });
        return;
    }
}

uint32_t TAbstractKorvo_Base165::GetProcessorRegisterValue(int32_t RegisterIndex) {
    const TRegisterArray& registers = Registers();
    if (RegisterIndex < 0 || RegisterIndex >= int32_t(registers.size())) return 0;
    // The channel is opened once for the whole access, which can take several debug-unit
    // operations.
    TChannelBracket channel(*this);
    return ReadRegister(registers[size_t(RegisterIndex)]);
}

LongBool TAbstractKorvo_Base165::SetProcessorRegisterValue(int32_t RegisterIndex, uint32_t Value) {
    const TRegisterArray& registers = Registers();
    if (RegisterIndex < 0 || RegisterIndex >= int32_t(registers.size())) return 0;
    TChannelBracket channel(*this);
    WriteRegister(registers[size_t(RegisterIndex)], Value);
    return -1;
}

// ---- Memory ----

uint32_t TAbstractKorvo_Base165::GetMemorySpaceWidth(int32_t Space) {
    // The space numbers used throughout: 0 program, 1 physical data, 2 logical data, 3 stack. The
    // switches in ReadMemory and WriteMemory must agree with them.
    switch (Space) {
    case 0:
    case 3:
        return 12;
    case 1:
    case 2:
        return 8;
    default:
        return 0;
    }
}

int64_t TAbstractKorvo_Base165::GetMemorySpaceSize(int32_t Space) {
    switch (Space) {
    case 0:
        return ProgramSize();
    case 1:
        return PhysicalDataSize();
    case 2:
        return LogicalDataSize();
    case 3:
        // Eight entries, as many as the 3-bit stack pointer can number.
        return 8;
    default:
        return 0;
    }
}

TMemoryKind TAbstractKorvo_Base165::GetMemorySpaceKind(int32_t Space) {
    return Space == 0 ? eMemoryKind_Program : eMemoryKind_Data;
}

uint32_t TAbstractKorvo_Base165::GetMemorySpaceBytesPerUnit(int32_t Space) {
    // The 12-bit units of program memory and stack take two bytes each.
    return Space == 0 || Space == 3 ? 2 : 1;
}

QString TAbstractKorvo_Base165::GetMemorySpaceName(int32_t Space) {
    static const char* const cNames[] = {"Program Memory", "Physical Data RAM", "Logical Data Memory",
                                         "Stack"};
    return Space >= 0 && Space < 4 ? QLatin1String(cNames[Space]) : QString();
}

QString TAbstractKorvo_Base165::GetMemorySpaceShortName(int32_t Space) {
    static const char* const cNames[] = {"code", "ldata", "data", "Stack"};
    return Space >= 0 && Space < 4 ? QLatin1String(cNames[Space]) : QString();
}

// The end may equal the size: in 512 words, address 510 with count 2 passes and count 3 does not.
// An unknown space has size 0, so no range with units in it passes.
bool TAbstractKorvo_Base165::InRange(int32_t Space, int64_t Address, int32_t Count) {
    return Address >= 0 && Count >= 0 && Address + Count <= GetMemorySpaceSize(Space);
}

// Moves ACount units between ABuffer and the memory port. Only the start address is sent, not one
// per word, so the words must be shifted in address order. Returns false, with nothing written,
// when there is no JTAG channel.
bool TAbstractKorvo_Base165::PortTransfer(bool AWrite, uint32_t* ABuffer, uint32_t AStart, int32_t ACount,
                                          uint32_t AMode, uint32_t AMask) {
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    if (!channel) return false;
    TChannelBracket open(*this);
    const int32_t index = JTagIndex();
    WriteDebugRegister(cDebug_PortStart, AStart);
    WriteDebugRegister(cDebug_PortMode, AMode);
    try {
        // Loaded after the debug register writes, which use the same channel, and once for all
        // words; each word is then one pass through the data register.
        channel->LoadIR_In(cInstructionMemoryPort, index);
        for (int32_t i = 0; i < ACount; ++i) {
            channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
            if (AWrite)
                channel->ShiftDR_Word_In(ABuffer[i] & AMask, 12, index);
            else
                ABuffer[i] = channel->ShiftDR_Word_InOut(0, 12, index) & AMask;
            channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        }
    } catch (...) {
        try {
            // The port mode must return to 0 on failure too. An error from this write is swallowed
            // so that the caller sees what first went wrong.
            WriteDebugRegister(cDebug_PortMode, 0);
        } catch (...) {
            // the first error is raised
        }
        throw;
    }
    WriteDebugRegister(cDebug_PortMode, 0);
    return true;
}

void TAbstractKorvo_Base165::ReadPhysical(uint8_t* AData, int32_t ACount) {
    // Starts at zero, so AData becomes all zeros if the transfer returns false.
    std::vector<uint32_t> units(size_t(ACount), 0);
    PortTransfer(false, units.data(), 0, ACount, cReadData.Mode, cReadData.Mask);
    for (int32_t i = 0; i < ACount; ++i)
        AData[i] = uint8_t(units[size_t(i)]);
}

void TAbstractKorvo_Base165::WritePhysical(const uint8_t* AData, int32_t ACount) {
    // Widens each byte to the 32-bit unit that PortTransfer takes.
    std::vector<uint32_t> units(AData, AData + ACount);
    PortTransfer(true, units.data(), 0, ACount, cWriteData.Mode, cWriteData.Mask);
}

// Spreads 72 physical bytes over four banks of 0x20 cells. The upper 16 cells of a bank are its
// own: bank 2, cell 5 is physical byte 37, shown at 0x55. The eight bytes from 64 are shared, so
// byte 67 appears at 0x0B, 0x2B, 0x4B and 0x6B.
void TAbstractKorvo_Base165::ReadBankedImage(TDataImage& AImage) {
    AImage.fill(0);
    uint8_t physical[72] = {};
    ReadPhysical(physical, 72);
    for (int r = 0; r < 16; ++r)
        for (int bank = 0; bank < 4; ++bank)
            AImage[size_t(0x10 + 0x20 * bank + r)] = physical[16 * bank + r];
    for (int r = 0; r < 8; ++r)
        for (int bank = 0; bank < 4; ++bank)
            AImage[size_t(0x08 + 0x20 * bank + r)] = physical[64 + r];
    for (uint8_t f = 0; f < 8; ++f) {
        // Read once per register and copied to each bank, since every read steps the core.
        const uint8_t value = ReadFileRegister(f);
        for (int bank = 0; bank < 4; ++bank)
            AImage[size_t(f + 0x20 * bank)] = value;
    }
}

// The reverse for RAM only. The shared eight bytes are taken from bank 0, so changes to their
// copies in other banks are not used, and the register cells 0 to 7 of each bank are left out.
void TAbstractKorvo_Base165::WriteBankedImage(const TDataImage& AImage) {
    uint8_t physical[72] = {};
    for (int r = 0; r < 16; ++r)
        for (int bank = 0; bank < 4; ++bank)
            physical[16 * bank + r] = AImage[size_t(0x10 + 0x20 * bank + r)];
    for (int r = 0; r < 8; ++r)
        physical[64 + r] = AImage[size_t(0x08 + r)];
    WritePhysical(physical, 72);
}

LongBool TAbstractKorvo_Base165::ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) {
    if (!JTagChannel() || !InRange(Space, Address, Count)) return 0;
    // The buffer holds one uint32_t per unit in every space, whatever GetMemorySpaceBytesPerUnit
    // says, so it needs Count of them.
    auto* cells = static_cast<uint32_t*>(Buffer);
    const auto start = uint32_t(Address);
    TChannelBracket channel(*this);
    return WithinSuspension(
               Device(),
               [&] {
                   switch (Space) {
                   case 0:
                       return PortTransfer(false, cells, start, Count, cReadProgram.Mode, cReadProgram.Mask);
                   case 1:
                       return PortTransfer(false, cells, start, Count, cReadData.Mode, cReadData.Mask);
                   case 3:
                       return PortTransfer(false, cells, start, Count, cReadStack.Mode, cReadStack.Mask);
                   default:
                       // One save spans the whole image, so W is read and put back once and not
                       // for each of the eight file registers. The full image is read even for a
                       // single cell.
                       return WithinSave(*this, [&] {
                           TDataImage image{};
                           ReadLogicalDataImage(image);
                           for (int32_t i = 0; i < Count; ++i)
                               cells[i] = image[size_t(start) + size_t(i)];
                           return true;
                       });
                   }
               })
               ? -1
               : 0;
}

LongBool TAbstractKorvo_Base165::WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) {
    // The stack follows calls and returns only.
    if (!JTagChannel() || Space == 3 || !InRange(Space, Address, Count)) return 0;
    auto* cells = static_cast<uint32_t*>(Buffer);
    const auto start = uint32_t(Address);
    TChannelBracket channel(*this);
    // Nothing in this method resumes the processor after the write.
    Device().PauseProcessor();
    switch (Space) {
    case 0:
        return PortTransfer(true, cells, start, Count, cWriteProgram.Mode, cWriteProgram.Mask) ? -1 : 0;
    case 1:
        return PortTransfer(true, cells, start, Count, cWriteData.Mode, cWriteData.Mask) ? -1 : 0;
    default:
        WithinSave(*this, [&] {
            TDataImage image{};
            // The image is read first because it is written back whole; cells outside the
            // requested range would otherwise be written as 0.
            ReadLogicalDataImage(image);
            for (int32_t i = 0; i < Count; ++i)
                image[size_t(start) + size_t(i)] = uint8_t(cells[i]);
            WriteLogicalDataImage(image);
        });
        return -1;
    }
}

// ---- Breakpoints ----

uint32_t TAbstractKorvo_Base165::InsertSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address) {
    uint32_t replaced = 0;
    // The unit is read before it is overwritten, and a failed read stops here with memory
    // unchanged. The caller must keep the returned value, as RemoveSoftBreakpoint needs it.
    if (!ReadMemory(MemorySpaceIndex, &replaced, Address, 1))
        throw Exception(QStringLiteral("No breakpoint can be placed at %1.").arg(Address, 0, 16));
    uint32_t breakpoint = cBreakpointOpcode;
    if (!WriteMemory(MemorySpaceIndex, &breakpoint, Address, 1))
        throw Exception(QStringLiteral("No breakpoint can be placed at %1.").arg(Address, 0, 16));
    return replaced;
}

LongBool TAbstractKorvo_Base165::RemoveSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address,
                                                      uint32_t Replaced) {
    uint32_t unit = 0;
    // If the breakpoint opcode is no longer there, for instance after a new program was loaded,
    // the old unit is not written over what replaced it and the result is 0.
    if (!ReadMemory(MemorySpaceIndex, &unit, Address, 1) || unit != cBreakpointOpcode) return 0;
    return WriteMemory(MemorySpaceIndex, &Replaced, Address, 1);
}

HRESULT MRW165_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cMRW165Drivers, Count);
}

HRESULT MRW165_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cMRW165Drivers, LocalIndex, Driver);
}

} // namespace benchware
