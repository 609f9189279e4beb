#include "benchware/MRW3000/Korvo_BaseMRW3000_Object.h"

#include <algorithm>
#include <array>

#include <QThread>

#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/MRW3000/RemoteExecuteDriver_MRW_3000.h"
#include "benchware/ProcessorPanels/Form_MRW3000.h"
#include "platform/Exception.h"
#include "platform/WholeFile.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/util/RT_Numbers.h"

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
constexpr uint32_t cLoadHalf = 0x84000000;       // lh $31, ...
constexpr uint32_t cStoreHalf = 0xA4000000;      // sh $31, ...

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

// The flash's 16-bit bus through the halted core: general register 30 holds a base near the
// address, so that every cycle fits the signed 16-bit offset of sh and lh; registers 31
// and 30 are put back when the bus goes.
class TKorvo_MRW3000::TFlashBus {
public:
    explicit TFlashBus(TKorvo_MRW3000& ADriver)
        : FDriver(ADriver)
        , FAccess(ADriver)
        , FBorrowed(ADriver) {}

    void FlashStoreHalfword(uint32_t Address, uint16_t Value) {
        FDriver.WriteCoreRegister(cDataRegister, Value);
        FDriver.ExecuteInstruction(ByteAccess(cStoreHalf, Offset(Address)));
    }
    uint16_t FlashLoadHalfword(uint32_t Address) {
        FDriver.ExecuteInstruction(ByteAccess(cLoadHalf, Offset(Address)));
        return uint16_t(FDriver.ReadCoreRegister(cDataRegister));
    }
    void Unlock(uint32_t Window) {
        FlashStoreHalfword(Window + 0xAAA, 0xAA);
        FlashStoreHalfword(Window + 0x554, 0x55);
    }
    void Command(uint32_t Window, uint16_t Code) {
        Unlock(Window);
        FlashStoreHalfword(Window + 0xAAA, Code);
    }

private:
    uint32_t Offset(uint32_t Address) {
        const uint32_t base = Address & ~0x7FFFu;
        if (!FBaseSet || base != FBase) {
            FDriver.WriteCoreRegister(cBaseRegister, base);
            FBase = base;
            FBaseSet = true;
        }
        return Address - base;
    }

    TKorvo_MRW3000& FDriver;
    TDeviceAccessBracket FAccess;
    TBorrowedRegisters FBorrowed;
    uint32_t FBase = 0;
    bool FBaseSet = false;
};

TKorvo_MRW3000::TKorvo_MRW3000()
    : TInterfacedExtends(cProcessorKind, FlashWriterClass<TRED_VARNOX_MRW3000>(), cProcessorClass_Soft)
    , FFlashWait([](int32_t Milliseconds) { QThread::msleep(unsigned(Milliseconds)); }) {}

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

std::unique_ptr<TInstrumentForm> TKorvo_MRW3000::CreateInstrumentForm() {
    return CreateMRW3000ControllerForm(GetKorvoDevice().Get());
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
    TDeviceAccessBracket access(*this);
    WriteCoreRegister(RegisterIndex, Value);
    return -1;
}

uint32_t TKorvo_MRW3000::GetProcessorRegisterValue(int32_t RegisterIndex) {
    if (RegisterIndex < 0 || RegisterIndex >= cRegisterCount || !HasChannel()) return 0;
    TDeviceAccessBracket access(*this);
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
    TDeviceAccessBracket access(*this);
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
    if (Space == 1) {
        ShowFlashMemoryController(uint32_t(Address));
        return -1;
    }
    if (Space != 0) return 0;
    Transfer(true, static_cast<uint32_t*>(Buffer), uint32_t(Address), Count);
    return -1;
}

uint32_t TKorvo_MRW3000::InsertSoftBreakpoint(int32_t, int64_t Address) {
    TDeviceAccessBracket access(*this);
    std::array<uint32_t, 4> bytes{};
    ReadMemory(0, bytes.data(), Address, 4);
    std::array<uint32_t, 4> breakpoint{0, 0, 0, cBreakInstruction};
    WriteMemory(0, breakpoint.data(), Address, 4);
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
}

LongBool TKorvo_MRW3000::RemoveSoftBreakpoint(int32_t, int64_t Address, uint32_t Replaced) {
    TDeviceAccessBracket access(*this);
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

// ---- Self-test ----

bool TKorvo_MRW3000::RunSelfTest(bool MemoryTestOn, bool RegisterTestOn) {
    FDiagnosticLog.Clear();
    if (!HasChannel()) return false;
    TDeviceAccessBracket access(*this);
    bool passed = true;
    if (RegisterTestOn) {
        TRegisterTestMoves moves;
        moves.Count = cRegisterCount;
        // Status implements bits 0 to 5 only; the read-only registers and $0 take nothing.
        moves.Mask = [](int32_t Index, uint32_t Value) -> uint32_t {
            if (Index == 0) return Value | 0xFFFFFFC0u;
            if (Index == 2 || Index == 4 || Index == 5 || Index == cZeroRegister) return 0;
            return Value;
        };
        moves.Read = [this, mask = moves.Mask](int32_t Index) {
            return mask(Index, ReadCoreRegister(Index));
        };
        moves.ReadRaw = [this](int32_t Index) { return ReadCoreRegister(Index); };
        moves.Write = [this](int32_t Index, uint32_t Value) { WriteCoreRegister(Index, Value); };
        moves.ShortName = [this](int32_t Index) { return GetProcessorRegisterShortName(Index); };
        for (int round = 1; round <= 5; ++round)
            passed = RegisterTestPass(round, moves, FDiagnosticLog) && passed;
    }
    if (MemoryTestOn) {
        const TMemoryTransfer transfer = [this](bool Write, uint32_t* Buffer, int64_t Count,
                                                uint64_t Address) {
            Transfer(Write, Buffer, uint32_t(Address), int32_t(Count));
        };
        passed = MemoryTest(transfer, FDiagnosticLog) && passed;
    }
    return passed;
}

// ---- Parallel flash ----

namespace {

QString FlashAddressText(uint32_t Address) {
    return QStringLiteral("0x") + QStringLiteral("%1").arg(Address, 8, 16, QLatin1Char('0')).toUpper();
}

uint32_t WindowOf(uint32_t Address) {
    return Address & 0xFF000000u;
}

} // namespace

void TKorvo_MRW3000::WaitForFlash(TFlashBus& Bus, uint32_t Address, int32_t TimeoutMs,
                                  const QString& Caption) {
    constexpr int32_t cPollMs = 100;
    // A program takes microseconds, an erase seconds: the looks are spaced to match.
    const int32_t step = std::clamp(TimeoutMs / 100, 1, cPollMs);
    const bool progress = !Caption.isEmpty();
    if (progress) ProgressInit(Caption, TimeoutMs / step);
    struct TFinish {
        bool On;
        ~TFinish() {
            if (On) ProgressFinish();
        }
    } finish{progress};
    // DQ6 toggles on every read while the flash is busy.
    for (int32_t waited = 0;; waited += step) {
        const uint16_t first = Bus.FlashLoadHalfword(Address);
        const uint16_t second = Bus.FlashLoadHalfword(Address);
        if (((first ^ second) & 0x40) == 0) return;
        if (waited >= TimeoutMs)
            throw Exception(QStringLiteral("The parallel flash at %1 did not finish within %2 ms.")
                                .arg(FlashAddressText(Address))
                                .arg(TimeoutMs));
        FFlashWait(step);
        if (progress) ProgressStep();
    }
}

void TKorvo_MRW3000::ReadFlashSignature(uint32_t Base, uint16_t& ManufacturerWord, uint16_t& DeviceWord) {
    const uint32_t window = WindowOf(Base);
    TFlashBus bus(*this);
    bus.Command(window, 0x90);
    ManufacturerWord = bus.FlashLoadHalfword(window);
    bus.Command(window, 0x90);
    DeviceWord = bus.FlashLoadHalfword(window + 2);
    // Back to reading the array, so that reads after the signature see the data.
    bus.FlashStoreHalfword(window, 0xF0);
}

void TKorvo_MRW3000::EraseFlashSector(uint32_t Base, int32_t Sector) {
    if (Sector < 0 || Sector >= int32_t(cFlashWindowSize / cFlashSectorSize))
        throw Exception(QStringLiteral("The parallel flash has no sector %1.").arg(Sector));
    const uint32_t window = WindowOf(Base);
    const uint32_t address = window + uint32_t(Sector) * cFlashSectorSize;
    TFlashBus bus(*this);
    bus.Command(window, 0x80);
    bus.Unlock(window);
    bus.FlashStoreHalfword(address, 0x30);
    WaitForFlash(bus, address, cSectorEraseTimeoutMs,
                 QStringLiteral("Erasing Flash Sector %1 (128 KB)").arg(Sector));
}

void TKorvo_MRW3000::EraseFlashChip(uint32_t Base) {
    const uint32_t window = WindowOf(Base);
    TFlashBus bus(*this);
    bus.Command(window, 0x80);
    bus.Command(window, 0x10);
    WaitForFlash(bus, window, cChipEraseTimeoutMs, QStringLiteral("Erasing Entire Flash Device (32 MB)..."));
}

void TKorvo_MRW3000::ProgramFlashBlock(const QByteArray& Data, int32_t Start, int32_t Count,
                                       uint32_t Address) {
    const uint32_t window = WindowOf(Address);
    TFlashBus bus(*this);
    for (int32_t e = 0; 2 * e < Count; ++e) {
        const int32_t at = Start + 2 * e;
        // An odd block's last byte goes with an erased byte after it.
        const uint8_t low = 2 * e + 1 < Count ? uint8_t(Data[at + 1]) : 0xFF;
        const uint16_t value = uint16_t(uint8_t(Data[at]) << 8 | low);
        const uint32_t address = Address + 2 * uint32_t(e);
        bus.Command(window, 0xA0);
        bus.FlashStoreHalfword(address, value);
        WaitForFlash(bus, address, cProgramTimeoutMs, QString());
        if (bus.FlashLoadHalfword(address) != value)
            throw Exception(QStringLiteral("The parallel flash at %1 holds 0x%2 after 0x%3 was programmed.")
                                .arg(FlashAddressText(address))
                                .arg(bus.FlashLoadHalfword(address), 4, 16, QLatin1Char('0'))
                                .arg(value, 4, 16, QLatin1Char('0')));
        ProgressStep();
    }
}

void TKorvo_MRW3000::ProgramFlashFromFile(const QString& FileName, uint32_t Address) {
    QByteArray data;
    QString error;
    if (!ReadWholeFile(FileName, data, error))
        throw Exception(QStringLiteral("The file \"%1\" cannot be read: %2").arg(FileName, error));
    const int64_t size = data.size();
    const uint64_t windowEnd = uint64_t(WindowOf(Address)) + cFlashWindowSize;
    if (uint64_t(Address) + uint64_t(size) > windowEnd)
        throw Exception(QStringLiteral("The file \"%1\" (%2 bytes) does not fit the flash from %3 on.")
                            .arg(FileName)
                            .arg(size)
                            .arg(FlashAddressText(Address)));
    ProgressInit(QStringLiteral("Programming Flash (") + ConvertDiskSizeToString(int32_t(size)) +
                     QStringLiteral(")..."),
                 int(size / 2));
    struct TFinish {
        ~TFinish() { ProgressFinish(); }
    } finish;
    constexpr int64_t cChunk = 4096;
    for (int64_t offset = 0; offset < size; offset += cChunk)
        ProgramFlashBlock(data, int32_t(offset), int32_t(std::min(cChunk, size - offset)),
                          Address + uint32_t(offset));
}

QByteArray TKorvo_MRW3000::ReadParallelFlash(uint32_t Address, int32_t Count) {
    std::vector<uint32_t> units(size_t(std::max(0, Count)), 0);
    Transfer(false, units.data(), Address, Count);
    QByteArray bytes(qsizetype(units.size()), '\0');
    for (size_t i = 0; i < units.size(); ++i)
        bytes[qsizetype(i)] = char(units[i]);
    return bytes;
}

void TKorvo_MRW3000::ShowFlashMemoryController(uint32_t Address) {
    TTP2_FlashMemoryControllerForm form(*this, Address);
    form.ShowModal();
}

HRESULT MRW3000_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cMRW3000Drivers, Count);
}

HRESULT MRW3000_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cMRW3000Drivers, LocalIndex, Driver);
}

} // namespace benchware
