/*
 * Drives a stopped ARM7 core over JTAG by clocking instructions into its data bus and capturing
 * what it puts out, and watches a running one through its debug registers. Register, memory and
 * breakpoint calls run inside a nested device access, whose outermost end puts back the PC that
 * the clocked instructions moved. Run control opens the channel alone and keeps FPCValue, FPCValid
 * and FRunning in step with the core. FPCValue counts as the pipeline does: 8 bytes ahead of the
 * next instruction in ARM state, 4 in Thumb.
 */
#include "benchware/ARM7/Rt_ARM_BaseDriver.h"

#include <array>
#include <vector>

#include "benchware/ARM7/Form_ARM.h"
#include "rtl/device/Rt_KorvoDevices.h"

namespace benchware {

namespace {

// JTAG instructions and scan chains of the core.
constexpr uint32_t cScanN = 2;
constexpr uint32_t cRestart = 4;
constexpr uint32_t cIntest = 12;
constexpr int cChainDataBus = 1;
constexpr int cChainICE = 2;
constexpr int cChainCoprocessor = 15;

// Instruction words clocked into the core.
constexpr uint32_t cArmNop = 0xE1A00000;
// The register number sits in bits 15..12, so R5 gives 0xE58F5000.
constexpr uint32_t cArmStrPc = 0xE58F0000; // STR Rn,[PC] + n * 0x1000
constexpr uint32_t cArmLdrPc = 0xE59F0000; // LDR Rn,[PC] + n * 0x1000
constexpr uint32_t cArmMovPcR0 = 0xE1A0F000;
constexpr uint32_t cArmMovR0Pc = 0xE1A0000F;
constexpr uint32_t cArmMrsCpsr = 0xE10F0000;
constexpr uint32_t cArmMrsSpsr = 0xE14F0000;
constexpr uint32_t cArmMsrCpsr = 0xE12FF000;
constexpr uint32_t cArmMsrSpsr = 0xE16FF000;
constexpr uint32_t cArmBxR0 = 0xE12FFF10;
// Jumps to 8 bytes before itself: the offset is -16 bytes from a PC that reads 8 ahead. ResumeArm
// relies on this distance.
constexpr uint32_t cArmBranchBack = 0xEAFFFFFC;
constexpr uint32_t cThumbNop = 0x46C0;
constexpr uint32_t cThumbStrR0 = 0x6000; // STR Rn,[R0] + n
constexpr uint32_t cThumbLdrPc = 0x4800; // LDR Rn,[PC] + n * 0x100
constexpr uint32_t cThumbBxR0 = 0x4700;
constexpr uint32_t cThumbMovPcR0 = 0x4687;
constexpr uint32_t cThumbMovR0Pc = 0x4678;
// Jumps to 4 bytes before itself, two Thumb instructions back, as ResumeThumb needs.
constexpr uint32_t cThumbBranchBack = 0xE7FC;

// Loads and stores of one unit: R0 := [R0], [R0] := R1.
struct TAccessWords {
    uint32_t Load, Store;
};
constexpr TAccessWords cArmByte{0xE5D00000, 0xE5C01000};
constexpr TAccessWords cArmHalf{0xE1D000B0, 0xE1C010B0};
constexpr TAccessWords cArmWord{0xE5900000, 0xE5801000};
constexpr TAccessWords cThumbHalf{0x8800, 0x8001};
constexpr TAccessWords cThumbWord{0x6800, 0x6001};

// Puts a halfword in both halves of the bus word, so that a Thumb core finds it whichever half it
// takes: 0x46C0 becomes 0x46C046C0.
uint32_t Twice(uint32_t Half) {
    return (Half & 0xFFFF) | (Half & 0xFFFF) << 16;
}

QString Hex8(uint32_t Value) {
    return QString::number(Value, 16).toUpper().rightJustified(8, u'0');
}

// Whether the current mode (CPSR bits 3..0) has an SPSR: not user, not system.
bool HasSpsr(uint32_t Cpsr) {
    // Mode 0x10 (user) and 0x1F (system) give false; 0x13 (supervisor) gives true.
    return (Cpsr & 0xF) != 0 && (Cpsr & 0xF) != 0xF;
}

} // namespace

// The framework's device access around Body, nested by the driver's counter.
class TARM_BaseDriver::TDeviceAccess {
public:
    template <class F> static auto Run(TARM_BaseDriver& Driver, F&& Body) -> decltype(Body()) {
        // Outside the try: if opening throws, the depth was not raised and there is nothing to
        // end.
        Driver.BeginDeviceAccess();
        try {
            if constexpr (std::is_void_v<decltype(Body())>) {
                Body();
                Driver.EndDeviceAccess();
            } else {
                auto result = Body();
                Driver.EndDeviceAccess();
                return result;
            }
        } catch (...) {
            // EndDeviceAccess may itself have thrown after lowering the depth to 0; this second
            // call then returns at its guard and the base access is not ended twice.
            Driver.EndDeviceAccessAfterFailure();
            throw;
        }
    }
};

// The JTAG channel open around run control.
class TARM_BaseDriver::TChannelOpen : public TChannelBracket {
    using TChannelBracket::TChannelBracket;
};

TARM_BaseDriver::TARM_BaseDriver()
    : TARM_BaseDriver(0, 0) {}

TARM_BaseDriver::TARM_BaseDriver(uint8_t AProcessorKind, int32_t AProcessorClass)
    : TBase(AProcessorKind, AProcessorClass) {
    CreateHardBreakpoints();
}

// Registers both comparator units of the debug logic as hardware breakpoints, which reach the ICE
// registers through this driver.
void TARM_BaseDriver::CreateHardBreakpoints() {
    for (int unit : {0, 1}) {
        const InterfacePtr<IHardBreakpoint> point =
            TARMHardBreakpointPoint::ForUnit(static_cast<IARMEmbeddedICE*>(this), unit);
        DebugManager().AddHardBreakPoint(point);
        // Only instruction fetches match.
        point->SetHardwareValue4(cICE_ControlOpcodeFetchOnly);
        point->SetHardwareValue5(cICE_ControlOpcodeFetchOnly);
    }
    // A software breakpoint is only a pattern in memory; a comparator unit has to watch for it,
    // see ProgramCatcher.
    DebugManager().SetSoftbreakpointsRequireHardware(-1);
}

// Tested by the public calls before they touch the chain, as the JTAG helpers below use the
// channel without checking it.
bool TARM_BaseDriver::HasChannel() {
    return GetKorvoDevice() && JTagChannel();
}

// ---- Device access ----

void TARM_BaseDriver::BeginDeviceAccess() {
    // Only the outermost access opens the base one. The depth is raised after that, so a throw
    // leaves it unchanged.
    if (FAccessDepth == 0) TBase::BeginDeviceAccess();
    ++FAccessDepth;
}

// Ends one level of access. Only the outermost level restores the PC, so nested calls do not pay
// for it again.
void TARM_BaseDriver::EndDeviceAccess() {
    if (FAccessDepth <= 0) return;
    if (FAccessDepth == 1) {
        try {
            // The accesses moved the core's PC; put it back where the driver counts it. Only a
            // stopped core with a known PC takes it: a running one ignores the data bus.
            if (HasChannel() && FPCValid && IsStoppedStatus(DebugStatus())) {
                const bool thumb = InThumbState();
                // WritePC takes the instruction's address, while FPCValue runs ahead of it:
                // FPCValue 0x108 in ARM state puts the core at 0x100.
                WritePC(FPCValue - (thumb ? 4 : 8), thumb);
            }
        } catch (...) {
            EndDeviceAccessAfterFailure();
            throw;
        }
    }
    EndDeviceAccessAfterFailure();
}

// Closes a level without touching the core, which after a failure may not answer. The guard makes
// surplus calls harmless.
void TARM_BaseDriver::EndDeviceAccessAfterFailure() {
    if (FAccessDepth <= 0) return;
    if (--FAccessDepth == 0) TBase::EndDeviceAccess();
}

// ---- JTAG layer ----

void TARM_BaseDriver::SelectScanChain(int Chain) {
    // Loads the chain number, then INTEST, and leaves the TAP in SHIFT_DR. The caller must shift
    // its data at once and then go back from EXIT1_DR to RUN_TEST_IDLE, where the next selection
    // starts.
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    const int32_t index = JTagIndex();
    channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_IR);
    channel->ShiftIR_Word_In(cScanN, index);
    channel->MoveFromStateToState(EXIT1_IR, SHIFT_DR);
    channel->ShiftDR_Word_In(uint32_t(Chain), 4, index);
    channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_IR);
    channel->ShiftIR_Word_In(cIntest, index);
    channel->MoveFromStateToState(EXIT1_IR, SHIFT_DR);
}

// Feeds one bus word to the core for one debug-speed clock. With Capture it returns the 32 bits
// the core had on the bus, otherwise 0; Breakpoint marks the word so that the one after it can run
// at system speed.
uint32_t TARM_BaseDriver::ClockInstruction(uint32_t Word, bool Breakpoint, bool Capture) {
    SelectScanChain(cChainDataBus);
    // Bit 0 first in the text, BREAKPT last, so that BREAKPT is shifted first.
    QString text(33, u'0');
    for (int i = 0; i < 32; ++i)
        if ((Word >> i) & 1) text[i] = u'1';
    if (Breakpoint) text[32] = u'1';
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    uint32_t bus = 0;
    if (Capture) {
        const QString captured = channel->ShiftDR_String_InOut(text, JTagIndex());
        // The captured text has bit 0 first, as the sent one; if it is shorter than 32 characters,
        // the upper bits stay 0.
        for (int i = 0; i < 32 && i < captured.size(); ++i)
            if (captured[i] == u'1') bus |= 1u << i;
    } else {
        channel->ShiftDR_String_In(text, JTagIndex());
    }
    channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    return bus;
}

void TARM_BaseDriver::Restart() {
    JTagChannel()->LoadIR_In(cRestart, JTagIndex());
}

void TARM_BaseDriver::WriteICERegister(uint32_t Index, uint32_t Value) {
    SelectScanChain(cChainICE);
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    channel->ShiftDR_String_In(ICEWriteText(Index, Value), JTagIndex());
    channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
}

// Needs two passes over the chain: the first hands in the register number and takes effect on the
// way to RUN_TEST_IDLE, the second shifts the value out.
void TARM_BaseDriver::ReadICERegister(uint32_t Index, uint32_t& Value) {
    const QString text = ICEReadText(Index);
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    SelectScanChain(cChainICE);
    channel->ShiftDR_String_In(text, JTagIndex());
    channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    SelectScanChain(cChainICE);
    const QString captured = channel->ShiftDR_String_InOut(text, JTagIndex());
    channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    // The value is the 32 characters after the first 6, which belong to the address and the
    // read/write bit.
    Value = ARMBitValue(QStringView(captured).mid(6, 32));
}

// Two passes like an ICE read, with 37 characters each: one leading bit, 4 address bits and 32
// data bits. The value therefore starts at character 5.
uint32_t TARM_BaseDriver::ReadCoprocessorRegister(int Address) {
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    SelectScanChain(cChainCoprocessor);
    channel->ShiftDR_String_In(QStringLiteral("0") + ARMBitText(uint32_t(Address), 4) + QString(32, u'0'),
                               JTagIndex());
    channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    SelectScanChain(cChainCoprocessor);
    const QString captured =
        channel->ShiftDR_String_InOut(QStringLiteral("0") + QString(36, u'0'), JTagIndex());
    channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    return ARMBitValue(QStringView(captured).mid(5, 32));
}

uint32_t TARM_BaseDriver::DebugStatus() {
    uint32_t status = 0;
    ReadICERegister(cICE_DebugStatus, status);
    return status;
}

bool TARM_BaseDriver::ReadLittleEndian() {
    // Bit 7 of the control register is set on a big-endian core.
    return (ReadCoprocessorRegister(1) & 0x80) == 0;
}

// ---- Registers in ARM state ----

uint32_t TARM_BaseDriver::ArmReadRegister(int N) {
    // The core executes STR and drives the register onto the bus two words later, which is why
    // only the last NOP captures. Leaving out a NOP would capture another cycle's bus contents.
    ClockInstruction(cArmStrPc + uint32_t(N) * 0x1000, false, false);
    ClockInstruction(cArmNop, false, false);
    ClockInstruction(cArmNop, false, false);
    return ClockInstruction(cArmNop, false, true);
}

// The core executes LDR and takes its data from the bus, so Value itself is clocked in where
// memory would have answered. The last two NOPs let the load finish before the next instruction.
void TARM_BaseDriver::ArmWriteRegister(int N, uint32_t Value) {
    ClockInstruction(cArmLdrPc + uint32_t(N) * 0x1000, false, false);
    ClockInstruction(cArmNop, false, false);
    ClockInstruction(cArmNop, false, false);
    ClockInstruction(Value, false, false);
    ClockInstruction(cArmNop, false, false);
    ClockInstruction(cArmNop, false, false);
}

// MRS can only deliver into a register, so R0 carries the value and is put back afterwards.
uint32_t TARM_BaseDriver::ArmReadPsr(bool Saved) {
    const uint32_t r0 = ArmReadRegister(0);
    ClockInstruction(Saved ? cArmMrsSpsr : cArmMrsCpsr, false, false);
    const uint32_t value = ArmReadRegister(0);
    ArmWriteRegister(0, r0);
    return value;
}

// R0 carries the value into the status register. It is the same register in every mode, so it can
// be restored even after the write changed the mode.
void TARM_BaseDriver::ArmWritePsr(bool Saved, uint32_t Value) {
    const uint32_t r0 = ArmReadRegister(0);
    ArmWriteRegister(0, Value);
    ClockInstruction(Saved ? cArmMsrSpsr : cArmMsrCpsr, false, false);
    ArmWriteRegister(0, r0);
}

// Enters Mode to reach its banked registers. R0 and CPSR are kept in single fields, so each call
// must be followed by RestoreMode before the next one, and R0 is free for use in between.
void TARM_BaseDriver::SelectMode(uint32_t Mode) {
    FSavedR0 = ArmReadRegister(0);
    ClockInstruction(cArmMrsCpsr, false, false);
    FSavedCPSR = ArmReadRegister(0);
    if (Mode == (FSavedCPSR & 0x1F)) {
        // Already in the wanted mode: CPSR is left alone, but R0 now holds its value and still
        // needs RestoreMode.
        FModeSwitched = false;
        return;
    }
    // Only the five mode bits change: CPSR 0x600000D3 with Mode 0x12 gives 0x600000D2, flags and
    // interrupt bits kept.
    ArmWriteRegister(0, Mode | (FSavedCPSR & ~0x1Fu));
    ClockInstruction(cArmMsrCpsr, false, false);
    FModeSwitched = true;
}

// CPSR goes first, because it travels through R0; R0 gets its own value back last.
void TARM_BaseDriver::RestoreMode() {
    if (FModeSwitched) {
        ArmWriteRegister(0, FSavedCPSR);
        ClockInstruction(cArmMsrCpsr, false, false);
    }
    ArmWriteRegister(0, FSavedR0);
}

uint32_t TARM_BaseDriver::ArmRead(int32_t Index) {
    if (Index <= 14) return ArmReadRegister(Index);
    switch (Index) {
    case cRegister_PC:
        return ReadPC(false);
    case cRegister_CPSR:
        return ArmReadPsr(false);
    case cRegister_SPSR:
        // User and system mode have no SPSR, so it reads as 0 there instead of executing an MRS
        // with no register behind it.
        return HasSpsr(ArmReadPsr(false)) ? ArmReadPsr(true) : 0;
    case cRegister_TBIT:
        return InThumbState() ? 1 : 0;
    case cRegister_LC:
        // LC is the address of the next instruction, 8 below the PC in ARM state: PC 0x108 gives
        // LC 0x100.
        return ReadPC(false) - 8;
    default:
        break;
    }
    const TARMBankedRegister banked = ARMBankedRegister(Index);
    SelectMode(banked.Mode);
    uint32_t value = 0;
    // A negative register number stands for the SPSR of that mode.
    if (banked.Register < 0) {
        // R0 can be overwritten freely here, as SelectMode saved it.
        ClockInstruction(cArmMrsSpsr, false, false);
        value = ArmReadRegister(0);
    } else {
        value = ArmReadRegister(banked.Register);
    }
    RestoreMode();
    return value;
}

void TARM_BaseDriver::ArmWrite(int32_t Index, uint32_t Value) {
    if (Index <= 14) return ArmWriteRegister(Index, Value);
    switch (Index) {
    case cRegister_PC:
    case cRegister_LC:
        // PC and LC are two names for one thing when written: the address the core is to stand at.
        return WritePC(Value, false);
    case cRegister_CPSR:
        return ArmWritePsr(false, Value);
    case cRegister_SPSR:
        // Dropped without a word in a mode that has no SPSR.
        if (HasSpsr(ArmReadPsr(false))) ArmWritePsr(true, Value);
        return;
    case cRegister_TBIT:
        // The T bit is not written here, as changing it takes a BX and not a register move.
        return;
    default:
        break;
    }
    const TARMBankedRegister banked = ARMBankedRegister(Index);
    SelectMode(banked.Mode);
    if (banked.Register < 0) {
        ArmWriteRegister(0, Value);
        ClockInstruction(cArmMsrSpsr, false, false);
    } else {
        ArmWriteRegister(banked.Register, Value);
    }
    RestoreMode();
}

// ---- Registers in Thumb state ----

uint32_t TARM_BaseDriver::ThumbReadRegister(int N) {
    // Thumb has no store relative to the PC, so R0 serves as base; only the data driven onto the
    // bus matters. The capture comes at the third NOP, as in ARM state.
    ClockInstruction(Twice(cThumbStrR0 + uint32_t(N)), false, false);
    ClockInstruction(Twice(cThumbNop), false, false);
    ClockInstruction(Twice(cThumbNop), false, false);
    return ClockInstruction(Twice(cThumbNop), false, true);
}

void TARM_BaseDriver::ThumbWriteRegister(int N, uint32_t Value) {
    ClockInstruction(Twice(cThumbLdrPc + uint32_t(N) * 0x100), false, false);
    ClockInstruction(Twice(cThumbNop), false, false);
    ClockInstruction(Twice(cThumbNop), false, false);
    // Clocked in as it is, not doubled: this is the loaded 32-bit data, not a Thumb instruction.
    ClockInstruction(Value, false, false);
    ClockInstruction(Twice(cThumbNop), false, false);
    ClockInstruction(Twice(cThumbNop), false, false);
}

// BX to an address with bit 0 clear enters ARM state. The jump to 0 loses the core's PC, so the
// program's position survives only in FPCValue. R0 is saved in the old state and restored in the
// new one.
void TARM_BaseDriver::SwitchToArm() {
    const uint32_t r0 = ThumbReadRegister(0);
    ThumbWriteRegister(0, 0);
    ClockInstruction(Twice(cThumbBxR0), false, false);
    ClockInstruction(Twice(cThumbNop), false, false);
    ClockInstruction(Twice(cThumbNop), false, false);
    ArmWriteRegister(0, r0);
}

void TARM_BaseDriver::SwitchToThumb() {
    const uint32_t r0 = ArmReadRegister(0);
    // Bit 0 of the target selects Thumb state for the BX.
    ArmWriteRegister(0, 3);
    ClockInstruction(cArmBxR0, false, false);
    ClockInstruction(cArmNop, false, false);
    ClockInstruction(cArmNop, false, false);
    ClockInstruction(Twice(cThumbNop), false, false);
    ThumbWriteRegister(0, r0);
}

// R0 to R7, PC, TBIT and LC are read without leaving Thumb state; the others below index 20 need a
// trip through ARM state, and the rest read as 0.
uint32_t TARM_BaseDriver::ThumbRead(int32_t Index) {
    if (Index <= 7) return ThumbReadRegister(Index);
    switch (Index) {
    case cRegister_PC:
        return ReadPC(true);
    case cRegister_TBIT:
        return 1;
    case cRegister_LC:
        return ReadPC(true) - 4;
    default:
        break;
    }
    if (Index >= 20) return 0;
    SwitchToArm();
    uint32_t value = ArmRead(Index);
    // The core is in ARM state during this read, so its T bit shows clear; it is set again to
    // report the state the program is in.
    if (Index == cRegister_CPSR) value |= 0x20;
    SwitchToThumb();
    return value;
}

void TARM_BaseDriver::ThumbWrite(int32_t Index, uint32_t Value) {
    if (Index <= 7) return ThumbWriteRegister(Index, Value);
    switch (Index) {
    case cRegister_PC:
    case cRegister_LC:
        return WritePC(Value, true);
    case cRegister_TBIT:
        return;
    default:
        break;
    }
    // Writes to these indices are ignored, matching the 0 they read as in Thumb state.
    if (Index >= 20) return;
    SwitchToArm();
    ArmWrite(Index, Value);
    SwitchToThumb();
}

uint32_t TARM_BaseDriver::ReadRegister(int32_t Index) {
    return InThumbState() ? ThumbRead(Index) : ArmRead(Index);
}

void TARM_BaseDriver::WriteRegister(int32_t Index, uint32_t Value) {
    if (InThumbState())
        ThumbWrite(Index, Value);
    else
        ArmWrite(Index, Value);
}

// ---- Program counter ----

uint32_t TARM_BaseDriver::CoreRead(int N, bool Thumb) {
    return Thumb ? ThumbReadRegister(N) : ArmReadRegister(N);
}

void TARM_BaseDriver::CoreWrite(int N, uint32_t Value, bool Thumb) {
    if (Thumb)
        ThumbWriteRegister(N, Value);
    else
        ArmWriteRegister(N, Value);
}

// Copies the PC into R0 and reads it there. Saving R0 first has already moved the PC on, so three
// instructions are taken off: 12 bytes in ARM state, 6 in Thumb.
uint32_t TARM_BaseDriver::DebugPC(bool Thumb) {
    const uint32_t r0 = CoreRead(0, Thumb);
    ClockInstruction(Thumb ? Twice(cThumbMovR0Pc) : cArmMovR0Pc, false, false);
    const uint32_t pc = CoreRead(0, Thumb);
    CoreWrite(0, r0, Thumb);
    return pc - (Thumb ? 6 : 12);
}

// Takes the PC from the core, stores it as the driver's own count and moves the core back to it,
// since the reading advanced it. Correction is the extra distance left by the way the core got
// here, such as 12 after an ARM debug entry.
void TARM_BaseDriver::SettlePC(uint32_t Correction, bool Thumb) {
    FPCValue = DebugPC(Thumb) - Correction;
    FPCValid = true;
    WritePC(FPCValue - (Thumb ? 4 : 8), Thumb);
}

// Goes to the core only when the count is not valid; repeated calls return the same value although
// clocked instructions move the real PC.
uint32_t TARM_BaseDriver::ReadPC(bool Thumb) {
    if (!FPCValid) SettlePC(0, Thumb);
    return FPCValue;
}

// Value is the address to stand at, without the pipeline's lead. FPCValue is not changed; callers
// that move the program must settle or invalidate it.
void TARM_BaseDriver::WritePC(uint32_t Value, bool Thumb) {
    const uint32_t nop = Thumb ? Twice(cThumbNop) : cArmNop;
    const uint32_t r0 = CoreRead(0, Thumb);
    // Loaded four instructions low, 16 bytes or 8, because the NOPs and the restoring of R0 after
    // the jump advance the PC again.
    CoreWrite(0, Value - (Thumb ? 8 : 16), Thumb);
    ClockInstruction(Thumb ? Twice(cThumbMovPcR0) : cArmMovPcR0, false, false);
    // Two words refill the pipeline after the jump; R0 must not be reloaded before that.
    ClockInstruction(nop, false, false);
    ClockInstruction(nop, false, false);
    CoreWrite(0, r0, Thumb);
}

// ---- Memory ----

void TARM_BaseDriver::SystemSpeed(uint32_t Word, bool Thumb) {
    // The BREAKPT bit on this NOP makes the word after it run at system speed once RESTART is
    // given, so that it reaches real memory. The core then returns to debug state by itself,
    // unless the access hangs or aborts.
    ClockInstruction(Thumb ? Twice(cThumbNop) : cArmNop, true, false);
    ClockInstruction(Thumb ? Twice(Word) : Word, false, false);
    Restart();
}

// Picks the load and store words and aligns the address: 0x1003 with size 4 in ARM state becomes
// 0x1000. Thumb has only word and halfword forms here, so callers in Thumb state pass 2 or 4.
TARM_BaseDriver::TSingleAccess TARM_BaseDriver::SingleAccess(uint32_t Address, int Size, bool Thumb) {
    const TAccessWords words = Thumb ? (Size == 4 ? cThumbWord : cThumbHalf)
                                     : (Size == 4   ? cArmWord
                                        : Size == 2 ? cArmHalf
                                                    : cArmByte);
    // Thumb words and halfwords alike clear bit 0 only.
    return {words.Load, words.Store, Thumb ? Address & ~1u : Address & ~uint32_t(Size - 1)};
}

// R0 holds the address and then the loaded value. The core's state, not that of the code being
// read, decides which instructions are used.
uint32_t TARM_BaseDriver::ReadSingle(uint32_t Address, int Size, bool Thumb) {
    const TSingleAccess access = SingleAccess(Address, Size, Thumb);
    const uint32_t r0 = CoreRead(0, Thumb);
    CoreWrite(0, access.Address, Thumb);
    SystemSpeed(access.Load, Thumb);
    const uint32_t value = CoreRead(0, Thumb);
    CoreWrite(0, r0, Thumb);
    return value;
}

// R0 holds the address and R1 the value, so both are borrowed and restored. Completion is not
// tested here; see CheckAccessCompleted.
void TARM_BaseDriver::WriteSingle(uint32_t Address, int Size, uint32_t Value, bool Thumb) {
    const TSingleAccess access = SingleAccess(Address, Size, Thumb);
    const uint32_t r0 = CoreRead(0, Thumb), r1 = CoreRead(1, Thumb);
    CoreWrite(0, access.Address, Thumb);
    CoreWrite(1, Value, Thumb);
    SystemSpeed(access.Store, Thumb);
    CoreWrite(1, r1, Thumb);
    CoreWrite(0, r0, Thumb);
}

// ARM state only; TransferBlock sees to that. Buffer holds one byte per 32-bit element, and Index
// is the element at which the byte from Address goes.
void TARM_BaseDriver::ReadBytes(uint32_t* Buffer, int64_t Index, int64_t Count, uint64_t Address) {
    if (Count <= 0) return;
    const uint32_t r0 = ArmReadRegister(0);
    for (int64_t i = 0; i < Count; ++i) {
        ArmWriteRegister(0, uint32_t(Address + uint64_t(i)));
        SystemSpeed(cArmByte.Load, false);
        Buffer[Index + i] = ArmReadRegister(0) & 0xFF;
    }
    ArmWriteRegister(0, r0);
}

void TARM_BaseDriver::WriteBytes(const uint32_t* Buffer, int64_t Index, int64_t Count, uint64_t Address) {
    if (Count <= 0) return;
    const uint32_t r0 = ArmReadRegister(0), r1 = ArmReadRegister(1);
    for (int64_t i = 0; i < Count; ++i) {
        ArmWriteRegister(0, uint32_t(Address + uint64_t(i)));
        // Only the low byte of an element counts; its upper bits are dropped.
        ArmWriteRegister(1, Buffer[Index + i] & 0xFF);
        SystemSpeed(cArmByte.Store, false);
    }
    ArmWriteRegister(1, r1);
    ArmWriteRegister(0, r0);
}

// Transfers Count / 4 whole words and ignores a remainder. Address must be word aligned, as
// ReadBlock makes it.
void TARM_BaseDriver::ReadWords(uint32_t* Buffer, int64_t Index, int64_t Count, uint64_t Address) {
    const int64_t words = Count / 4;
    if (words <= 0) return;
    const uint32_t r0 = ArmReadRegister(0);
    const bool little = ReadLittleEndian();
    for (int64_t w = 0; w < words; ++w) {
        ArmWriteRegister(0, uint32_t(Address + uint64_t(w) * 4));
        SystemSpeed(cArmWord.Load, false);
        const uint32_t value = ArmReadRegister(0);
        // Spreads the word in address order: 0x11223344 becomes 44 33 22 11 on a little-endian
        // core and 11 22 33 44 on a big-endian one.
        for (int b = 0; b < 4; ++b)
            Buffer[Index + w * 4 + b] = (value >> (little ? 8 * b : 8 * (3 - b))) & 0xFF;
    }
    ArmWriteRegister(0, r0);
}

void TARM_BaseDriver::WriteWords(const uint32_t* Buffer, int64_t Index, int64_t Count, uint64_t Address) {
    const int64_t words = Count / 4;
    if (words <= 0) return;
    const uint32_t r0 = ArmReadRegister(0), r1 = ArmReadRegister(1);
    const bool little = ReadLittleEndian();
    for (int64_t w = 0; w < words; ++w) {
        // The reverse of the split in ReadWords, so a block that is read and written back leaves
        // memory unchanged.
        uint32_t value = 0;
        for (int b = 0; b < 4; ++b)
            value |= (Buffer[Index + w * 4 + b] & 0xFF) << (little ? 8 * b : 8 * (3 - b));
        ArmWriteRegister(0, uint32_t(Address + uint64_t(w) * 4));
        ArmWriteRegister(1, value);
        SystemSpeed(cArmWord.Store, false);
    }
    ArmWriteRegister(1, r1);
    ArmWriteRegister(0, r0);
}

// Splits a block into single bytes up to a word boundary, whole words, and the bytes left over. At
// 0x1002 with Count 9, head is 2, tail is 3 and one word is read at 0x1004.
void TARM_BaseDriver::ReadBlock(uint32_t* Buffer, int64_t Count, uint64_t Address) {
    if (Address % 4 == 0 && Count == 4) return ReadWords(Buffer, 0, 4, Address);
    // Too short to be sure of holding an aligned word, and head or tail could exceed Count. A
    // Count of 0 ends in ReadBytes.
    if (Count <= 3) return ReadBytes(Buffer, 0, Count, Address);
    const int64_t head = int64_t((4 - Address % 4) % 4);
    const int64_t tail = int64_t((Address + uint64_t(Count)) % 4);
    ReadBytes(Buffer, 0, head, Address);
    ReadBytes(Buffer, Count - tail, tail, Address + uint64_t(Count - tail));
    // At 0x1001 with Count 4, head is 3 and tail 1, which leaves 0 here; ReadWords then returns
    // without an access.
    ReadWords(Buffer, head, Count - head - tail, Address + uint64_t(head));
}

// Same split as ReadBlock; the bytes at both ends are stored singly, so their neighbours in the
// same words are not touched.
void TARM_BaseDriver::WriteBlock(const uint32_t* Buffer, int64_t Count, uint64_t Address) {
    if (Address % 4 == 0 && Count == 4) return WriteWords(Buffer, 0, 4, Address);
    if (Count <= 3) return WriteBytes(Buffer, 0, Count, Address);
    const int64_t head = int64_t((4 - Address % 4) % 4);
    const int64_t tail = int64_t((Address + uint64_t(Count)) % 4);
    WriteBytes(Buffer, 0, head, Address);
    WriteBytes(Buffer, Count - tail, tail, Address + uint64_t(Count - tail));
    WriteWords(Buffer, head, Count - head - tail, Address + uint64_t(head));
}

void TARM_BaseDriver::CheckAccessCompleted(uint64_t Address) {
    if (IsStoppedStatus(DebugStatus())) return;
    // The core went off at system speed and did not come back (an abort, a bus that never
    // answered): stop it again and report, rather than hand out what the bus showed.
    Halt();
    throw Exception(QStringLiteral("Memory access at $%1 failed: the core did not return to debug state")
                        .arg(Hex8(uint32_t(Address))));
}

// Works in ARM state for its byte accesses and returns the core to Thumb if it came from there.
// The check comes once, after the whole block, so on failure part of a write may already be in
// memory.
void TARM_BaseDriver::TransferBlock(bool Write, uint32_t* Buffer, int64_t Count, uint64_t Address) {
    const bool thumb = InThumbState();
    if (thumb) SwitchToArm();
    // Kept to put the core back as it was should an access fail.
    const uint32_t cpsr = ArmReadPsr(false), r0 = ArmReadRegister(0), r1 = ArmReadRegister(1);
    if (Write)
        WriteBlock(Buffer, Count, Address);
    else
        ReadBlock(Buffer, Count, Address);
    try {
        CheckAccessCompleted(Address);
    } catch (...) {
        // An abort can leave the core in another mode, so CPSR goes back before the registers and
        // before the return to Thumb state.
        ArmWritePsr(false, cpsr);
        ArmWriteRegister(0, r0);
        ArmWriteRegister(1, r1);
        if (thumb) SwitchToThumb();
        throw;
    }
    if (thumb) SwitchToThumb();
}

// ---- IKorvoDriver: registers and memory ----

QString TARM_BaseDriver::GetProcessorRegisterName(int32_t Index) {
    return ARMRegisterName(Index);
}

QString TARM_BaseDriver::GetProcessorRegisterShortName(int32_t Index) {
    return ARMRegisterShortName(Index);
}

uint32_t TARM_BaseDriver::GetProcessorRegisterValue(int32_t Index) {
    // A bad index or a missing channel reads as 0, the same as a register holding 0.
    if (Index < 0 || Index >= cRegisterCount || !HasChannel()) return 0;
    return TDeviceAccess::Run(*this, [&] { return ReadRegister(Index); });
}

LongBool TARM_BaseDriver::SetProcessorRegisterValue(int32_t Index, uint32_t Value) {
    if (Index < 0 || Index >= cRegisterCount || !HasChannel()) return 0;
    TDeviceAccess::Run(*this, [&] {
        WriteRegister(Index, Value);
        if (Index == cRegister_PC || Index == cRegister_LC) {
            // The old count would otherwise be written back by the end of the access and undo the
            // new address. The nested read below settles FPCValue from the core, and the outer end
            // then restores to the new place.
            FPCValid = false;
            GetProcessorRegisterValue(Index);
        }
    });
    return -1;
}

QString TARM_BaseDriver::GetMemorySpaceName(int32_t Space) {
    return Space == 0 ? QStringLiteral("Main") : QString();
}

// Buffer takes one 32-bit element per byte: a Count of 16 needs 64 bytes of room. Only space 0
// exists; a Count of 0 or less succeeds without an access, while a missing channel throws.
LongBool TARM_BaseDriver::ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) {
    if (Space != 0) return 0;
    if (Count <= 0) return -1;
    if (!HasChannel()) throw Exception(QStringLiteral("Memory cannot be read: the core has no JTAG channel"));
    // Filled apart so that a failed read leaves the caller's buffer as it was.
    std::vector<uint32_t> data(size_t(Count), 0);
    TDeviceAccess::Run(*this, [&] { TransferBlock(false, data.data(), Count, uint64_t(Address)); });
    std::copy(data.begin(), data.end(), static_cast<uint32_t*>(Buffer));
    return -1;
}

LongBool TARM_BaseDriver::WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) {
    if (Space != 0) return 0;
    if (Count <= 0) return -1;
    if (!HasChannel())
        throw Exception(QStringLiteral("Memory cannot be written: the core has no JTAG channel"));
    TDeviceAccess::Run(
        *this, [&] { TransferBlock(true, static_cast<uint32_t*>(Buffer), Count, uint64_t(Address)); });
    return -1;
}

LongBool TARM_BaseDriver::LittleEndian() {
    // Without a channel the core counts as little-endian.
    if (!HasChannel()) return -1;
    return TDeviceAccess::Run(*this, [&] { return ReadLittleEndian(); }) ? -1 : 0;
}

LongBool TARM_BaseDriver::ProcessorIsUsingReducedInstructionSet() {
    if (!HasChannel()) return 0;
    TChannelOpen open(*this);
    return InThumbState() ? -1 : 0;
}

LongBool TARM_BaseDriver::Supports(char* Action) {
    // Every ARM core is built with the ARM tool chain ("ToolchainName", any letter case).
    if (GetToolchainNameFromParameters(Action ? Action : "")
            .compare(QStringLiteral("Borvale ARM"), Qt::CaseInsensitive) == 0)
        return -1;
    return TBase::Supports(Action) || IsProcessorDebugAction(Action) ? -1 : 0;
}

std::unique_ptr<TInstrumentForm> TARM_BaseDriver::CreateInstrumentForm() {
    return std::make_unique<TARM_ControllerForm>(GetKorvoDevice().Get(), GetJTagDevice());
}

// ---- Run control ----

bool TARM_BaseDriver::ConditionPasses(uint32_t Condition, uint32_t Psr) {
    // The flags N, Z, C and V are bits 31 to 28. With 0x60000000, Z and C are set: condition 0
    // passes, 8 fails on Z, and its opposite 9 passes.
    const bool n = Psr >> 31 & 1, z = Psr >> 30 & 1, c = Psr >> 29 & 1, v = Psr >> 28 & 1;
    switch (Condition & 0xF) {
    case 0:
        return z;
    case 1:
        return !z;
    case 2:
        return c;
    case 3:
        return !c;
    case 4:
        return n;
    case 5:
        return !n;
    case 6:
        return v;
    case 7:
        return !v;
    case 8:
        return c && !z;
    case 9:
        return !c || z;
    case 10:
        return n == v;
    case 11:
        return n != v;
    case 12:
        return !z && n == v;
    case 13:
        return z || n != v;
    case 14:
        return true;
    default:
        return false;
    }
}

// More than a query: it settles the PC after a stop the driver did not cause, and on a running
// core it reprograms the breakpoint catcher.
bool TARM_BaseDriver::IsHalted() {
    if (IsStoppedStatus(DebugStatus())) {
        if (FRunning) {
            // It stopped by itself: a breakpoint or watchpoint.
            const bool thumb = InThumbState();
            // Debug entry leaves the PC three instructions further on, so 12 bytes come off in ARM
            // state and 6 in Thumb.
            SettlePC(thumb ? 6 : 12, thumb);
            FRunning = false;
        }
        return true;
    }
    // One comparator holds one pattern, but the program may hit an ARM or a Thumb breakpoint. Each
    // poll of a running core therefore swaps the pattern, so catching both depends on repeated
    // polling.
    FCatchThumbPattern = !FCatchThumbPattern;
    ProgramCatcher();
    FPCValid = false;
    return false;
}

// Stops the core by making unit 0 match the next opcode fetch at any address with any data. It
// overwrites whatever unit 0 held, leaves both units disabled, and returns false if the core never
// reached debug state.
bool TARM_BaseDriver::Halt() {
    WriteICERegister(cICE_DebugControl, 4);
    // All ones in the address and data masks make those values irrelevant.
    WriteICERegister(cICE_Watchpoint0 + 1, 0xFFFFFFFF);
    WriteICERegister(cICE_Watchpoint0, 0);
    WriteICERegister(cICE_Watchpoint0 + 3, 0xFFFFFFFF);
    WriteICERegister(cICE_Watchpoint0 + 2, 0);
    WriteICERegister(cICE_Watchpoint0 + 5, cICE_ControlOpcodeFetchOnly);
    // Written last, so that the unit is enabled only once its masks are in place.
    WriteICERegister(cICE_Watchpoint0 + 4, cICE_ControlEnable);
    bool stopped = false;
    // Polls at most 11 times, so a dead core cannot hang the caller.
    for (int i = 0; i < 11 && !stopped; ++i)
        stopped = IsStoppedStatus(DebugStatus());
    // Both units go off, or the core would stop again at its first fetch after resuming.
    WriteICERegister(cICE_Watchpoint0 + 4, 0);
    WriteICERegister(cICE_Watchpoint1 + 4, 0);
    FRunning = false;
    return stopped;
}

void TARM_BaseDriver::PauseProcessor() {
    if (!HasChannel()) return;
    TChannelOpen open(*this);
    // A core already known to be stopped keeps its settled PC; applying the entry correction again
    // would move it back.
    if (!FRunning && IsStoppedStatus(DebugStatus())) return;
    // Settling the PC of a core that did not stop would read whatever the bus shows.
    if (!Halt()) throw Exception(QStringLiteral("The processor did not stop: it does not enter debug state"));
    const bool thumb = InThumbState();
    SettlePC(thumb ? 6 : 12, thumb);
}

bool TARM_BaseDriver::BreakpointAt(uint32_t Address) {
    return bool(DebugManager().FindBreakpointAtAddress(0, Address));
}

// Starts the program at LC, by a branch that the core runs at system speed.
void TARM_BaseDriver::ResumeArm() {
    const uint32_t lc = ReadPC(false) - 8;
    // Stays put when a registered software breakpoint is still in memory here, as the core would
    // only stop on it again. The same word without a registered breakpoint is part of the program
    // and is run.
    if (ReadSingle(lc, 4, false) == cArmBreakpoint && BreakpointAt(lc)) return;
    // With LC at 0x100 the two NOPs stand at 0x100 and 0x104 and the branch at 0x108, which leads
    // back to 0x100. Adding or removing a word here would start the program at the wrong address.
    WritePC(ReadPC(false) - 8, false);
    ClockInstruction(cArmNop, false, false);
    ClockInstruction(cArmNop, true, false);
    ClockInstruction(cArmBranchBack, false, false);
    Restart();
    // From here the core moves by itself: the count is void, and FRunning tells IsHalted to settle
    // the PC at the next stop.
    FPCValid = false;
    FRunning = true;
}

void TARM_BaseDriver::ResumeThumb() {
    const uint32_t lc = ReadPC(true) - 4;
    if ((ReadSingle(lc, 2, true) & 0xFFFF) == cThumbBreakpoint && BreakpointAt(lc)) return;
    // With LC at 0x200 the NOPs stand at 0x200 and 0x202 and the branch at 0x204, which jumps back
    // 4 to 0x200.
    WritePC(ReadPC(true) - 4, true);
    ClockInstruction(Twice(cThumbNop), false, false);
    ClockInstruction(Twice(cThumbNop), true, false);
    ClockInstruction(Twice(cThumbBranchBack), false, false);
    Restart();
    FPCValid = false;
    FRunning = true;
}

void TARM_BaseDriver::ContinueProcessor() {
    if (!HasChannel()) return;
    TChannelOpen open(*this);
    if (!IsStoppedStatus(DebugStatus())) return;
    // Takes back the value Halt wrote to debug control before the program runs on.
    WriteICERegister(cICE_DebugControl, 0);
    if (InThumbState())
        ResumeThumb();
    else
        ResumeArm();
}

// Steps without letting the program run: the instruction is read from memory, sorted by kind and
// clocked into the core by hand, because each kind needs its own follow-up and PC correction.
void TARM_BaseDriver::StepArm() {
    const uint32_t pc = ReadPC(false);
    const uint32_t lc = pc - 8;
    const uint32_t instr = ReadSingle(lc, 4, false);
    if (BreakpointAt(lc)) return;
    // A failed condition means just moving on: with LC 0x100 the PC count is 0x108, the core is
    // put at 0x104 and the count settles at 0x10C.
    if (!ConditionPasses(instr >> 28, ArmReadPsr(false))) {
        WritePC(pc - 4, false);
        SettlePC(0, false);
        return;
    }
    // Groups 2 and 3 are word and byte transfers, 4 the multiple ones. Halfword and signed
    // transfers hide in group 0 with bits 7 and 4 set; 1001 in bits 7..4 is left out, as the
    // multiplies use it.
    const uint32_t group = (instr >> 25) & 7;
    const bool memory = group == 2 || group == 3 || group == 4 ||
                        (group == 0 && (instr & 0x90) == 0x90 && (instr & 0xF0) != 0x90);
    if (memory) {
        // One instruction before LC, so that the marked NOP takes that place and the transfer
        // stands at its own address, which PC-relative addressing needs.
        WritePC(pc - 12, false);
        ClockInstruction(cArmNop, true, false);
        ClockInstruction(instr, false, false);
        Restart();
        // The system-speed run ends in a new debug entry, hence the same 12 bytes as after a stop.
        SettlePC(12, false);
        return;
    }
    // Finds what writes the PC besides B and BL: 0xE08FF001 (ADD PC) leaves 0x0080F000 here, while
    // 0xE12FFF1E (BX LR) is caught by the first test on its own.
    const uint32_t pcFields = instr & 0x0DC0F000;
    const bool branch = (instr & 0x0FF000F0) == 0x01200010 || group == 5 || pcFields == 0x0080F000 ||
                        pcFields == 0x0000F000 || pcFields == 0x01C0F000 || pcFields == 0x0040F000 ||
                        pcFields == 0x00C0F000 || (instr & 0x0DA0F000) == 0x01A0F000 ||
                        (instr & 0x0F10F000) == 0x0E10F000 || (instr & 0x0DE0F000) == 0x0180F000;
    WritePC(pc - 8, false);
    if (branch) {
        ClockInstruction(instr, false, false);
        // Refills the pipeline from the branch target before the PC is read.
        ClockInstruction(cArmNop, false, false);
        ClockInstruction(cArmNop, false, false);
        SettlePC(0);
        return;
    }
    // A multiply takes further cycles, during which the bus must be fed. 0xE0000291 (MUL) leaves
    // 0x00000090 and gets 3 NOPs.
    const uint32_t multiply = instr & 0x0FE000F0;
    int nops = 0;
    if (multiply == 0x00000090)
        nops = 3;
    else if (multiply == 0x00200090 || (instr & 0x0F8000F0) == 0x00800090) // MLA and the long forms
        nops = 4;
    ClockInstruction(instr, false, false);
    for (int i = 0; i < nops; ++i)
        ClockInstruction(cArmNop, false, false);
    // Takes two of the NOPs, 8 bytes, out of the count again.
    SettlePC(nops ? 8 : 0, false);
}

// The Thumb counterpart of StepArm, with halfword instructions and half the distances.
void TARM_BaseDriver::StepThumb() {
    const uint32_t pc = ReadPC(true);
    const uint32_t lc = pc - 4;
    const uint32_t instr = ReadSingle(lc, 2, true) & 0xFFFF;
    if (Twice(instr) == Twice(cThumbBreakpoint) && BreakpointAt(lc)) return;
    const uint32_t condition = (instr >> 8) & 0xF;
    const bool conditional = (instr & 0xF000) == 0xD000;
    // Conditions 14 and 15 of this group are not conditional branches, so they are not tested.
    // Reading CPSR goes through ARM state and loses the core's PC, but each path below writes it
    // again.
    if (conditional && condition < 0xE && !ConditionPasses(condition, ThumbRead(cRegister_CPSR))) {
        WritePC(pc - 2, true);
        SettlePC(0, true);
        return;
    }
    const uint32_t top4 = instr >> 12;
    // Covers transfers with register, immediate, SP and PC offsets, the multiple ones, and PUSH
    // and POP.
    const bool memory = top4 == 0x5 || top4 == 0x8 || top4 == 0x9 || top4 == 0xC || (instr >> 13) == 0x3 ||
                        (instr >> 11) == 0x9 || (instr & 0xF600) == 0xB400;
    if (memory) {
        WritePC(pc - 6, true);
        ClockInstruction(Twice(cThumbNop), true, false);
        ClockInstruction(Twice(instr), false, false);
        Restart();
        SettlePC(6, true);
        return;
    }
    // The first half of a BL only sets LR and is left out of the branches. The last test finds ADD
    // and MOV with the PC as target: 0x4687 masked gives 0x4487.
    const bool branch = ((instr >> 13) == 0x7 && ((instr >> 11) & 3) != 2) ||
                        (conditional && condition != 0xF) || (instr >> 8) == 0x47 ||
                        (instr & 0xFD87) == 0x4487;
    WritePC(pc - 4, true);
    if (branch) {
        ClockInstruction(Twice(instr), false, false);
        ClockInstruction(Twice(cThumbNop), false, false);
        ClockInstruction(Twice(cThumbNop), false, false);
        SettlePC(0);
        return;
    }
    const bool multiply = (instr & 0xFFC0) == 0x4340;
    ClockInstruction(Twice(instr), false, false);
    for (int i = 0; i < (multiply ? 3 : 0); ++i)
        ClockInstruction(Twice(cThumbNop), false, false);
    // Two of the three NOPs come off, 4 bytes in Thumb state.
    SettlePC(multiply ? 4 : 0, true);
}

void TARM_BaseDriver::SingleStepProcessor() {
    if (!HasChannel()) return;
    TChannelOpen open(*this);
    // Stops a running core first, as a step needs a settled PC; a core already stopped is left as
    // it is.
    PauseProcessor();
    if (InThumbState())
        StepThumb();
    else
        StepArm();
}

void TARM_BaseDriver::RunSteps(int32_t Count) {
    for (int32_t i = 0; i < Count; ++i)
        SingleStepProcessor();
}

// Gives the stopped core a fixed start: ARM state, system mode, R0 to R14 at 0 and address 0.
// Banked registers of the other modes keep their values.
void TARM_BaseDriver::ResetKorvoRegisters() {
    if (!HasChannel()) return;
    TChannelOpen open(*this);
    PauseProcessor();
    if (InThumbState()) SwitchToArm();
    SelectMode(0x10);
    // Mode bits 0x1F (system) with both interrupt disable bits, 0xC0; the T bit stays clear.
    ArmWritePsr(false, 0xDF);
    for (int n = 0; n <= 14; ++n)
        ArmWriteRegister(n, 0);
    WritePC(0, false);
    // The count for address 0 in ARM state, 8 ahead; ProcessorIsReset looks for this very value.
    FPCValue = 8;
    FPCValid = true;
    FRunning = false;
}

LongBool TARM_BaseDriver::ResetDevice() {
    ResetProcessor();
    return -1;
}

LongBool TARM_BaseDriver::ProcessorIsPaused() {
    if (!HasChannel()) return 0;
    TChannelOpen open(*this);
    // Two polls of a running core give both breakpoint patterns a turn in the catcher.
    if (FRunning) IsHalted();
    return IsHalted() ? -1 : 0;
}

LongBool TARM_BaseDriver::ProcessorIsReset() {
    if (!HasChannel()) return 0;
    TChannelOpen open(*this);
    // IsHalted must come first, as it settles FPCValue when the core has just stopped.
    return IsHalted() && FPCValue == 8 ? -1 : 0;
}

LongBool TARM_BaseDriver::ProcessorIsRunning() {
    return !ProcessorIsReset() && !ProcessorIsPaused() ? -1 : 0;
}

// ---- Software breakpoints ----

void TARM_BaseDriver::ProgramCatcher() {
    // Loads the system breakpoint's comparator with the breakpoint pattern whose turn it is, ARM
    // or Thumb. Other breakpoint modes leave the unit alone.
    const TBreakpointMode mode = DebugManager().GetBreakpointMode();
    if (mode != eBreakpointMode_SOFT && mode != eBreakpointMode_ANY) return;
    const InterfacePtr<IHardBreakpoint> catcher = DebugManager().GetSystemBreakpoint();
    if (!catcher) return;
    // Switched off while its values change, so that a running core cannot match a half-written
    // set.
    catcher->Disable();
    catcher->Reset();
    catcher->SetHardwareValue2(FCatchThumbPattern ? Twice(cThumbBreakpoint) : cArmBreakpoint);
    // The mask of 0 compares every bit of the pattern, while the all-ones mask below lets any
    // address match.
    catcher->SetHardwareValue3(0);
    catcher->SetHardwareValue1(0xFFFFFFFF);
    catcher->SetHardwareValue4(0);
    catcher->SetHardwareValue5(cICE_ControlOpcodeFetchOnly);
    catcher->Enable();
}

// Bit 0 of Address marks a Thumb instruction: 0x8001 puts a halfword pattern at 0x8000, 0x8000 a
// word. The returned opcode has to be kept by the caller for RemoveSoftBreakpoint.
uint32_t TARM_BaseDriver::InsertSoftBreakpoint(int32_t Space, int64_t Address) {
    if (Space != 0 || !HasChannel()) return 0;
    return TDeviceAccess::Run(*this, [&] {
        const uint32_t base = uint32_t(Address) & ~1u;
        const bool thumbInstruction = (Address & 1) != 0;
        // The core's present state picks the access instructions; the kind of instruction being
        // replaced picks the size. The two may differ.
        const bool thumb = InThumbState();
        const int size = thumbInstruction ? 2 : 4;
        const uint32_t replaced = ReadSingle(base, size, thumb);
        WriteSingle(base, size, thumbInstruction ? cThumbBreakpoint : cArmBreakpoint, thumb);
        CheckAccessCompleted(base);
        ProgramCatcher();
        return thumbInstruction ? replaced & 0xFFFF : replaced;
    });
}

// Needs the same Address as the insertion, bit 0 included, or the wrong size is written back.
LongBool TARM_BaseDriver::RemoveSoftBreakpoint(int32_t Space, int64_t Address, uint32_t Saved) {
    if (Space != 0 || !HasChannel()) return 0;
    TDeviceAccess::Run(*this, [&] {
        const uint32_t base = uint32_t(Address) & ~1u;
        const bool thumb = InThumbState();
        if (Address & 1)
            WriteSingle(base, 2, Twice(Saved), thumb);
        else
            WriteSingle(base, 4, Saved, thumb);
        CheckAccessCompleted(base);
    });
    return -1;
}

// ---- Diagnostics ----

uint32_t TARM_BaseDriver::TestMask(int32_t Index, uint32_t Value) {
    switch (Index) {
    case cRegister_CPSR:
        // Keeps the flags and two mode bits and forces bit 4, so a test value cannot select an
        // invalid mode, Thumb state or masked interrupts: 0xFFFFFFFF becomes 0xF0000013.
        return (Value & 0xF0000003) | 0x10;
    case cRegister_SPSR:
        // Not every mode has an SPSR, so it compares as 0 on both sides.
        return 0;
    case cRegister_LC:
        // ARM instructions are word aligned, so the two low bits cannot be kept.
        return Value & ~3u;
    default:
        return Value;
    }
}

uint32_t TARM_BaseDriver::TestRead(int32_t Index) {
    // Forces the PC to be read from the core and not from the driver's count.
    FPCValid = false;
    return TestMask(Index, ArmRead(Index));
}

// The functions hold this driver's pointer, so the moves must not outlive it. They use the
// ARM-state routines directly, without the Thumb versions.
TRegisterTestMoves TARM_BaseDriver::RegisterTestMoves() {
    TRegisterTestMoves moves;
    moves.Count = cRegisterCount;
    moves.Read = [this](int32_t Index) { return TestRead(Index); };
    moves.Write = [this](int32_t Index, uint32_t Value) { ArmWrite(Index, Value); };
    moves.Mask = &TestMask;
    moves.ShortName = [this](int32_t Index) { return GetProcessorRegisterShortName(Index); };
    // The PC moves with every instruction the test feeds the core; TBIT is read only, and LC
    // follows the PC.
    moves.SkipWrite = [](int32_t Index) { return Index == cRegister_PC || Index == cRegister_TBIT; };
    moves.SkipChange = [](int32_t Index) { return Index == cRegister_PC || Index == cRegister_LC; };
    return moves;
}

LongBool TARM_BaseDriver::RunDiagnostic() {
    // Cleared before the channel test, so that a failed start does not leave an earlier run's log.
    FDiagnosticLog.Clear();
    if (!HasChannel()) return 0;
    return TDeviceAccess::Run(*this,
                              [&] {
                                  // The test call stands before the && in each line below, so
                                  // later rounds and the memory test still run and log after a
                                  // failure.
                                  bool passed = true;
                                  const TRegisterTestMoves moves = RegisterTestMoves();
                                  for (int round = 1; round <= 5; ++round)
                                      passed = RegisterTestPass(round, moves, FDiagnosticLog) && passed;
                                  const TMemoryTransfer transfer = [this](bool Write, uint32_t* Buffer,
                                                                          int64_t Count, uint64_t Address) {
                                      TransferBlock(Write, Buffer, Count, Address);
                                  };
                                  passed = MemoryTest(transfer, FDiagnosticLog) && passed;
                                  return passed;
                              })
               ? -1
               : 0;
}

} // namespace benchware
