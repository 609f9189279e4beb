#include "benchware/MRW3000/Korvo_BaseMRW3000_Object.h"

#include <array>

#include "benchware/framework/KorvoDriverTable.h"
#include "platform/Exception.h"

namespace benchware {

namespace {

// General registers the transfers borrow: 31 carries data, 30 the base address.
constexpr int32_t cDataRegister = 44;
constexpr int32_t cBaseRegister = 43;
constexpr int32_t cZeroRegister = 13;

// MIPS I words the debugger feeds the core.
constexpr uint32_t MoveToDebugData(uint32_t N) {
    return 0x40803000u | N << 16;
} // mtc0 $n,$6
constexpr uint32_t MoveFromDebugData(uint32_t N) {
    return 0x40003000u | N << 16;
} // mfc0 $n,$6
constexpr uint32_t ReadCop0(uint32_t K) {
    return 0x401F0000u + K * 0x800;
} // mfc0 $31,$k
constexpr uint32_t WriteCop0(uint32_t K) {
    return 0x409F0000u + K * 0x800;
} // mtc0 $31,$k
constexpr uint32_t cJumpRegister31 = 0x03E00008; // jr $31
constexpr uint32_t cLoadWord = 0xC4000000;       // lwc1 $6, ...
constexpr uint32_t cStoreWord = 0xE4000000;      // swc1 $6, ...
constexpr uint32_t cLoadByte = 0x90000000;       // lbu $31, ...
constexpr uint32_t cStoreByte = 0xA0000000;      // sb $31, ...

constexpr uint32_t EncodeLoadStore(uint32_t Opcode, uint32_t Base, uint32_t Rt, uint32_t Offset) {
    return Opcode | (Base & 0x1F) << 21 | (Rt & 0x1F) << 16 | (Offset & 0xFFFF);
}
constexpr uint32_t ByteAccess(uint32_t Opcode, uint32_t Offset) {
    return EncodeLoadStore(Opcode, 30, 31, Offset);
}
constexpr uint32_t WordAccess(uint32_t Opcode, uint32_t Offset) {
    return EncodeLoadStore(Opcode, 30, 6, Offset);
}

// A register that the core moves through $31 with one word each way; 0 where it has none.
struct TSpecialRegister {
    const char* Name;
    uint32_t Read;
    uint32_t Write;
};
constexpr TSpecialRegister cSpecialRegisters[12] = {
    {"Status", ReadCop0(0), WriteCop0(0)},
    {"IEnable", ReadCop0(1), WriteCop0(1)},
    {"IPending", ReadCop0(2), 0},
    {"IMode", ReadCop0(9), WriteCop0(9)},
    {"TBLO", ReadCop0(3), 0},
    {"TBHI", ReadCop0(4), 0},
    {"PIT", ReadCop0(5), WriteCop0(5)},
    {"ER", ReadCop0(7), WriteCop0(7)},
    {"EB", ReadCop0(8), WriteCop0(8)},
    {"PC", 0, cJumpRegister31}, // read from the instruction register's capture
    {"HI", 0x0000F810, 0x03E00011},
    {"LO", 0x0000F812, 0x03E00013},
};

constexpr const char* cGeneralNames[32] = {
    "$0",      "$1 at",   "$2 $v0",      "$3 $v1",      "$4 $a0",  "$5 $a1",  "$6 $a2",      "$7 $a3",
    "$8 $t0",  "$9 $t1",  "$10 $t2",     "$11 $t3",     "$12 $t4", "$13 $t5", "$14 $t6",     "$15 $t7",
    "$16 $s0", "$17 $s1", "$18 $s2",     "$19 $s3",     "$20 $s4", "$21 $s5", "$22 $s6",     "$23 $s7",
    "$24 $t8", "$25 $t9", "$26 $k0/kt0", "$27 $k1/kt1", "$28 $gp", "$29 $sp", "$30 $s8/$fp", "$31 $ra",
};

// The general register behind a register index, -1 for the others.
int32_t GeneralRegisterOf(int32_t Index) {
    if (Index == 12) return 29;
    return Index >= cZeroRegister && Index < TKorvo_MRW3000::cRegisterCount ? Index - cZeroRegister : -1;
}

const TDriverMaker cMRW3000Drivers[] = {
    [] { return MakeDriver<TKorvo_MRW3000A>(); },
};

} // namespace

// The device suspended for the life of the object; resumed also when the access failed.
class TKorvo_MRW3000::TAccess {
public:
    explicit TAccess(TKorvo_MRW3000& ADriver)
        : FDriver(ADriver) {
        FDriver.BeginDeviceAccess();
    }
    ~TAccess() {
        try {
            FDriver.EndDeviceAccess();
        } catch (...) {
            // the access itself reports the failure that matters
        }
    }
    TAccess(const TAccess&) = delete;
    TAccess& operator=(const TAccess&) = delete;

private:
    TKorvo_MRW3000& FDriver;
};

// General registers 31 and 30 saved for the life of the object and put back after it.
class TKorvo_MRW3000::TBorrowedRegisters {
public:
    explicit TBorrowedRegisters(TKorvo_MRW3000& ADriver)
        : FDriver(ADriver)
        , FData(ADriver.ReadCoreRegister(cDataRegister))
        , FBase(ADriver.ReadCoreRegister(cBaseRegister)) {}
    ~TBorrowedRegisters() {
        try {
            FDriver.WriteCoreRegister(cDataRegister, FData);
            FDriver.WriteCoreRegister(cBaseRegister, FBase);
        } catch (...) {
            // a chain that failed the transfer fails this too; the transfer's error is raised
        }
    }
    TBorrowedRegisters(const TBorrowedRegisters&) = delete;
    TBorrowedRegisters& operator=(const TBorrowedRegisters&) = delete;

private:
    TKorvo_MRW3000& FDriver;
    uint32_t FData;
    uint32_t FBase;
};

TKorvo_MRW3000::TKorvo_MRW3000()
    : TKorvoProcessorDriver(cProcessorKind, cProcessorClass_Soft) {}

// ---- JTAG access ----

IJTagChannel& TKorvo_MRW3000::Channel() {
    IJTagChannel* channel = JTagChannel().Get();
    if (!channel) throw Exception(QStringLiteral("The MRW3000 core has no JTAG channel."));
    return *channel;
}

uint32_t TKorvo_MRW3000::ShiftData(uint32_t Instruction, uint32_t Value, int32_t Bits, bool Capture) {
    IJTagChannel& channel = Channel();
    const int32_t index = JTagIndex();
    channel.LoadIR_In(Instruction, index);
    channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    uint32_t captured = 0;
    if (Capture)
        captured = channel.ShiftDR_Word_InOut(Value, Bits, index);
    else
        channel.ShiftDR_Word_In(Value, Bits, index);
    channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    return captured;
}

uint8_t TKorvo_MRW3000::ShiftControlRegister(uint8_t Value, bool Write) {
    const int32_t index = JTagIndex();
    if (index < 0 || index >= Channel().GetDeviceCount()) return 0;
    const uint8_t shifted = Write ? uint8_t(Value | 0x80) : uint8_t(Value & 0x7F);
    return uint8_t(ShiftData(cInstructionControl, shifted, 8, true) & 0x7F);
}

void TKorvo_MRW3000::PutControlRegister(uint8_t Value) {
    ShiftData(cInstructionControl, Value | 0x80u, 8, false);
}

void TKorvo_MRW3000::ReadControlRegister() {
    if (!HasChannel()) return;
    OpenJTagChannel();
    SetControlByte(ShiftControlRegister(0, false));
    CloseJTagChannel();
}

void TKorvo_MRW3000::WriteControlRegister() {
    if (!HasChannel()) return;
    OpenJTagChannel();
    PutControlRegister(ControlByte());
    CloseJTagChannel();
}

void TKorvo_MRW3000::SetSubstitution(bool On) {
    SetControlBit(cControlBit_SubstitutionRun, On);
    WriteControlRegister();
}

void TKorvo_MRW3000::ExecuteInstruction(uint32_t Word) {
    ReadControlRegister();
    const bool wasOn = GetControlBit(cControlBit_SubstitutionRun);
    SetSubstitution(true);
    try {
        ShiftData(cInstructionExecute, Word, 32, false);
    } catch (...) {
        SetSubstitution(wasOn);
        throw;
    }
    SetSubstitution(wasOn);
    Channel().AddJtagDelay(5);
}

void TKorvo_MRW3000::InjectInstruction(uint32_t Word) {
    ShiftData(cInstructionExecute, Word, 32, false);
    Channel().AddJtagDelay(5);
}

void TKorvo_MRW3000::BeginDeviceAccess() {
    if (FAccessDepth == 0) TKorvoProcessorDriver::BeginDeviceAccess();
    ++FAccessDepth;
}

void TKorvo_MRW3000::EndDeviceAccess() {
    if (FAccessDepth <= 0) return;
    if (--FAccessDepth == 0) TKorvoProcessorDriver::EndDeviceAccess();
}

// ---- Registers ----

uint32_t TKorvo_MRW3000::ReadCoreRegister(int32_t Index) {
    if (const int32_t n = GeneralRegisterOf(Index); n >= 0) {
        ExecuteInstruction(MoveToDebugData(uint32_t(n)));
        return ExchangeDebugData(0);
    }
    if (Index == cRegister_PC) return ShiftData(cInstructionExecute, 0, 32, true);
    if (Index < 0 || Index >= int32_t(std::size(cSpecialRegisters))) return 0;
    const uint32_t saved = ReadCoreRegister(cDataRegister);
    ExecuteInstruction(cSpecialRegisters[Index].Read);
    const uint32_t value = ReadCoreRegister(cDataRegister);
    WriteCoreRegister(cDataRegister, saved);
    return value;
}

void TKorvo_MRW3000::WriteCoreRegister(int32_t Index, uint32_t Value) {
    if (const int32_t n = GeneralRegisterOf(Index); n >= 0) {
        if (Index == cZeroRegister) return; // $0 reads 0 whatever is written
        WriteDebugData(Value);
        ExecuteInstruction(MoveFromDebugData(uint32_t(n)));
        return;
    }
    if (Index < 0 || Index >= int32_t(std::size(cSpecialRegisters)) || cSpecialRegisters[Index].Write == 0)
        return; // read-only
    const uint32_t saved = ReadCoreRegister(cDataRegister);
    WriteCoreRegister(cDataRegister, Value);
    ExecuteInstruction(cSpecialRegisters[Index].Write);
    WriteCoreRegister(cDataRegister, saved);
}

LongBool TKorvo_MRW3000::SetProcessorRegisterValue(int32_t RegisterIndex, uint32_t Value) {
    if (RegisterIndex < 0 || RegisterIndex >= cRegisterCount || !HasChannel()) return 0;
    TAccess access(*this);
    WriteCoreRegister(RegisterIndex, Value);
    return -1;
}

uint32_t TKorvo_MRW3000::GetProcessorRegisterValue(int32_t RegisterIndex) {
    if (RegisterIndex < 0 || RegisterIndex >= cRegisterCount || !HasChannel()) return 0;
    TAccess access(*this);
    return ReadCoreRegister(RegisterIndex);
}

QString TKorvo_MRW3000::GetProcessorRegisterName(int32_t RegisterIndex) {
    if (RegisterIndex == 12) return QStringLiteral("$sp $31");
    if (const int32_t n = GeneralRegisterOf(RegisterIndex); n >= 0) return QLatin1String(cGeneralNames[n]);
    if (RegisterIndex < 0 || RegisterIndex >= int32_t(std::size(cSpecialRegisters))) return QString();
    return QLatin1String(cSpecialRegisters[RegisterIndex].Name);
}

QString TKorvo_MRW3000::GetProcessorRegisterShortName(int32_t RegisterIndex) {
    if (RegisterIndex == 12) return QStringLiteral("SP");
    if (const int32_t n = GeneralRegisterOf(RegisterIndex); n >= 0) return u'$' + QString::number(n);
    return GetProcessorRegisterName(RegisterIndex);
}

LongBool TKorvo_MRW3000::Supports(char* Action) {
    return TKorvoProcessorDriver::Supports(Action) || IsProcessorDebugAction(Action) ? -1 : 0;
}

// ---- Memory ----

void TKorvo_MRW3000::TransferBytes(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count) {
    WriteCoreRegister(cBaseRegister, Address);
    for (int32_t i = 0; i < Count; ++i) {
        if (Write) {
            WriteCoreRegister(cDataRegister, Buffer[i] & 0xFF);
            ExecuteInstruction(ByteAccess(cStoreByte, uint32_t(i)));
        } else {
            ExecuteInstruction(ByteAccess(cLoadByte, uint32_t(i)));
            Buffer[i] = ReadCoreRegister(cDataRegister) & 0xFF;
        }
    }
}

void TKorvo_MRW3000::TransferWords(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count) {
    ReadControlRegister();
    SetSubstitution(true);
    try {
        uint32_t base = Address;
        WriteCoreRegister(cBaseRegister, base);
        uint32_t offset = 0;
        for (int32_t i = 0; i + 4 <= Count; i += 4) {
            uint32_t* bytes = Buffer + i;
            if (Write) {
                WriteDebugData((bytes[0] & 0xFF) << 24 | (bytes[1] & 0xFF) << 16 | (bytes[2] & 0xFF) << 8 |
                               (bytes[3] & 0xFF));
                InjectInstruction(WordAccess(cStoreWord, offset));
            } else {
                InjectInstruction(WordAccess(cLoadWord, offset));
                const uint32_t word = ExchangeDebugData(0);
                for (int b = 0; b < 4; ++b)
                    bytes[b] = (word >> (24 - 8 * b)) & 0xFF;
            }
            // The offset field is signed 16 bits: the base moves on before it would overflow.
            offset += 4;
            if (offset == 0x8000) {
                offset = 0;
                base += 0x8000;
                WriteCoreRegister(cBaseRegister, base);
            }
        }
    } catch (...) {
        try {
            ReadControlRegister();
            SetSubstitution(false);
        } catch (...) {
            // the transfer's own failure is the one raised
        }
        throw;
    }
    if (Write) ReadControlRegister();
    SetSubstitution(false);
}

void TKorvo_MRW3000::TransferBlock(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count) {
    if (Address % 4 == 0 && Count == 4) {
        TransferWords(Write, Buffer, Address, 4);
        return;
    }
    const int32_t head = int32_t((4 - Address % 4) % 4);
    const int32_t tail = int32_t((Address + uint32_t(Count)) % 4);
    if (head > 0) TransferBytes(Write, Buffer, Address, head);
    if (tail > 0) TransferBytes(Write, Buffer + Count - tail, Address + uint32_t(Count - tail), tail);
    TransferWords(Write, Buffer + head, Address + uint32_t(head), Count - head - tail);
}

void TKorvo_MRW3000::Transfer(bool Write, uint32_t* Buffer, uint32_t Address, int32_t Count) {
    if (!HasChannel())
        throw Exception(
            QStringLiteral("The memory of the MRW3000 core cannot be reached: it has no JTAG channel."));
    if (Count <= 0) return;
    TAccess access(*this);
    TBorrowedRegisters borrowed(*this);
    if (Count > 8 || (Count == 4 && Address % 4 == 0))
        TransferBlock(Write, Buffer, Address, Count);
    else
        TransferBytes(Write, Buffer, Address, Count);
}

LongBool TKorvo_MRW3000::ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) {
    if (Space < 0 || Space > 1) return 0;
    Transfer(false, static_cast<uint32_t*>(Buffer), uint32_t(Address), Count);
    return -1;
}

LongBool TKorvo_MRW3000::WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) {
    // Space 1 is the board's parallel flash, which has a programming dialog of its own.
    if (Space != 0) return 0;
    Transfer(true, static_cast<uint32_t*>(Buffer), uint32_t(Address), Count);
    return -1;
}

uint32_t TKorvo_MRW3000::InsertSoftBreakpoint(int32_t, int64_t Address) {
    TAccess access(*this);
    std::array<uint32_t, 4> bytes{};
    ReadMemory(0, bytes.data(), Address, 4);
    std::array<uint32_t, 4> breakpoint{0, 0, 0, cBreakInstruction};
    WriteMemory(0, breakpoint.data(), Address, 4);
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
}

LongBool TKorvo_MRW3000::RemoveSoftBreakpoint(int32_t, int64_t Address, uint32_t Replaced) {
    TAccess access(*this);
    std::array<uint32_t, 4> bytes{};
    ReadMemory(0, bytes.data(), Address, 4);
    if ((bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]) != cBreakInstruction) return 0;
    std::array<uint32_t, 4> restored{Replaced & 0xFF, (Replaced >> 8) & 0xFF, (Replaced >> 16) & 0xFF,
                                     Replaced >> 24};
    WriteMemory(0, restored.data(), Address, 4);
    return -1;
}

// ---- Stepping ----

void TKorvo_MRW3000::StepPulse() {
    HoldForStep();
    SetControlBit(cControlBit_Step, true);
    WriteControlRegister();
    SetControlBit(cControlBit_Step, false);
    WriteControlRegister();
    ReadControlRegister();
}

void TKorvo_MRW3000::SingleStepProcessor() {
    OpenJTagChannel();
    try {
        PauseProcessor();
        StepPulse();
    } catch (...) {
        CloseJTagChannel();
        throw;
    }
    CloseJTagChannel();
}

void TKorvo_MRW3000::RunSteps(int32_t StepCount) {
    OpenJTagChannel();
    try {
        for (int32_t step = 0; step < StepCount; ++step)
            StepPulse();
    } catch (...) {
        CloseJTagChannel();
        throw;
    }
    CloseJTagChannel();
}

HRESULT MRW3000_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cMRW3000Drivers, Count);
}

HRESULT MRW3000_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cMRW3000Drivers, LocalIndex, Driver);
}

} // namespace benchware
