/*
 * Reaches the registers and memory of an 8051 core by having it run substituted instructions and
 * reading results from its accumulator, which such reads overwrite. The work therefore runs inside
 * nested saves: the outermost keeps A and, where needed, DPTR, R0, PC and PSW, and writes them
 * back when it ends. While a save stands, an access to a kept register must use or update the kept
 * copy, or the write-back would undo it. Transfer sends each memory space through the memory port,
 * internal RAM, bits or SFRs; breakpoints and self-test build on it.
 */
#include "benchware/MRW51/Korvo_51_Base.h"

#include <string_view>

#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/MRW51/Korvo_51_Object.h"
#include "benchware/MRW51/Korvo_52_Object.h"
#include "benchware/ProcessorPanels/Form_51.h"
#include "platform/Exception.h"

namespace benchware {

namespace {

// The table below is indexed by TRegister, so its rows must keep the order of that enumeration.
// Several names may share one address, such as IE and IEN0 at 0xA8, so an address does not
// identify a row.
struct TRegisterInfo {
    const char* Name;
    uint8_t Sfr; // 0: not read through an SFR address
};

// clang-format off
constexpr TRegisterInfo cRegisters[TKorvo_Base_51::cRegisterCount] = {
    {"A", 0xE0}, {"PC", 0}, {"SP", 0x81}, {"B", 0xF0}, {"PSW", 0xD0}, {"STATUS", 0xC5},
    {"DPL", 0x82}, {"DPH", 0x83}, {"P0", 0x80}, {"P1", 0x90}, {"P2", 0xA0}, {"P3", 0xB0},
    {"IE", 0xA8}, {"IP", 0xB8}, {"SCON", 0x98}, {"SBUF", 0x99}, {"TCON", 0x88}, {"TMOD", 0x89},
    {"TH0", 0x8C}, {"TL0", 0x8A}, {"TH1", 0x8D}, {"TL1", 0x8B}, {"TH2", 0xCD}, {"TL2", 0xCC},
    {"ADRXH", 0xB3}, {"ARCON", 0xEF}, {"CCEN", 0xC1}, {"CCH1", 0xC3}, {"CCH2", 0xC5}, {"CCH3", 0xC7},
    {"CCL1", 0xC2}, {"CCL2", 0xC4}, {"CCL3", 0xC6}, {"CKCON", 0x8E}, {"CRCH", 0xCB}, {"CRCL", 0xCA},
    {"DPH1", 0x85}, {"DPL1", 0x84}, {"DPS", 0x86}, {"EIE", 0xE8}, {"EIP", 0xF8}, {"EXIF", 0x91},
    {"IEN0", 0xA8}, {"IEN1", 0xB8}, {"IEN2", 0x9A}, {"IP0", 0xA9}, {"IP1", 0xB9}, {"IRCON", 0xC0},
    {"MD0", 0xE9}, {"MD1", 0xEA}, {"MD2", 0xEB}, {"MD3", 0xEC}, {"MD4", 0xED}, {"MD5", 0xEE},
    {"PCON", 0x87}, {"PMR", 0xC4}, {"R0", 0}, {"R1", 0}, {"R2", 0}, {"R3", 0},
    {"R4", 0}, {"R5", 0}, {"R6", 0}, {"R7", 0}, {"RCAP2H", 0xCB}, {"RCAP2L", 0xCA},
    {"ROMSIZE", 0x8F}, {"RTAH", 0xF5}, {"RTAM", 0xF4}, {"RTAS", 0xF3}, {"RTASS", 0xF2}, {"RTCC", 0xF9},
    {"RTCD0", 0xFE}, {"RTCD1", 0xFF}, {"RTCH", 0xFD}, {"RTCM", 0xFC}, {"RTCS", 0xFB}, {"RTCSS", 0xFA},
    {"S0BUF", 0x99}, {"S0CON", 0x98}, {"S0RELH", 0xBA}, {"S0RELL", 0xAA}, {"S1BUF", 0x9C},
    {"S1CON", 0x9B}, {"S1RELH", 0xBB}, {"S1RELL", 0x9D}, {"SADDR0", 0xA9}, {"SADDR1", 0xAA},
    {"SADEN0", 0xB9}, {"SADEN1", 0xBA}, {"SBUF0", 0x99}, {"SBUF1", 0xC1}, {"SCON0", 0x98},
    {"SCON1", 0xC0}, {"T2CON", 0xC8}, {"T2MOD", 0xC9}, {"TA", 0xC7}, {"TRIM", 0x96}, {"WAITROM", 0xA1},
    {"WAITXDA", 0xA2}, {"WDCON", 0xD8}, {"WDTREL", 0x86}, {"WBT0", 0xF8}, {"WBT1", 0xF9},
    {"WBTAG", 0x93}, {"R01", 0}, {"R23", 0}, {"R45", 0}, {"R67", 0}, {"R0123", 0},
    {"R4567", 0}, {"XP", 0x9F}, {"DPTR", 0},
};
// clang-format on
static_assert(std::string_view(cRegisters[TKorvo_Base_51::eRegister_DPTR].Name) == "DPTR");
// With the check above it catches a row added or dropped earlier in the table, which would shift
// the later names onto wrong addresses without any other sign.
static_assert(cRegisters[TKorvo_Base_51::eRegister_XP].Sfr == 0x9F);

// 8051 instructions the driver substitutes.
constexpr uint8_t cMovADirect = 0xE5;
constexpr uint8_t cMovDirectImmediate = 0x75;
// The low three bits of this opcode select the register: 0xE8 + 3 reads R3. The immediate form
// below works the same way, 0x78 + 3 loading R3.
constexpr uint8_t cMovARegister = 0xE8;
constexpr uint8_t cMovRegisterImmediate = 0x78;
constexpr uint8_t cMovCBit = 0xA2;
constexpr uint8_t cSetBit = 0xD2;
constexpr uint8_t cClearBit = 0xC2;
// The indirect forms used here address through R0, which is why a full save has to keep R0.
constexpr uint8_t cMovAIndirect = 0xE6;
constexpr uint8_t cMovIndirectA = 0xF6;
constexpr uint8_t cLongJump = 0x02;

constexpr uint8_t cAcc = 0xE0;
constexpr uint8_t cPsw = 0xD0;
constexpr uint8_t cDpl = 0x82;
constexpr uint8_t cDph = 0x83;
constexpr uint8_t cRomSize = 0x8F;

// The position in this array is the LocalIndex that MRW51_GetDriver takes, so the order is part of
// the interface.
const TDriverMaker cMRW51Drivers[] = {
    [] { return MakeDriver<TKorvo_MRW51>(); },
    [] { return MakeDriver<TKorvo_MRW52>(); },
    [] { return MakeDriver<TKorvo_MRW52_Wishbone>(); },
};

// Turns a run of units into core addresses, wrapping inside the space. With base 0x20, wrap 0x10,
// address 0x0E and count 4 the result is 0x2E, 0x2F, 0x20, 0x21. Wrap must not be 0; Transfer
// leaves for the port before the routes that have 0 there get this far.
TKorvo_Base_51::TAddresses Addresses(uint32_t Base, uint32_t Address, int32_t Count, uint32_t Wrap) {
    TKorvo_Base_51::TAddresses addresses;
    for (int32_t i = 0; i < Count; ++i)
        addresses.push_back(uint8_t(Base + (Address + uint32_t(i)) % Wrap));
    return addresses;
}

} // namespace

// The accumulator alone borrowed for a register access; it shares the full save's nesting.
class TKorvo_Base_51::TAccumulatorSave {
public:
    explicit TAccumulatorSave(TKorvo_Base_51& ADriver)
        : FDriver(ADriver) {}
    // The same three calls as the driver's own, so WithinSave takes either this object or the
    // driver itself, and Restore and Unwind serve both depths of save.
    void Save() { FDriver.SaveAccumulator(); }
    void Restore() { FDriver.Restore(); }
    void Unwind() { FDriver.Unwind(); }

private:
    TKorvo_Base_51& FDriver;
};

TKorvo_Base_51::TKorvo_Base_51(uint8_t AProcessorKind)
    : TKorvoProcessorDriver(AProcessorKind, cProcessorClass_Soft) {}

QString TKorvo_Base_51::RegisterName(TRegister ARegister) {
    return QLatin1String(cRegisters[ARegister].Name);
}

// Gives 0 for registers that have no SFR, such as PC, R0 to R7 and the combined ones. Real SFR
// addresses start at 0x80, which is how MemoryTest tells them apart.
uint8_t TKorvo_Base_51::SfrAddress(TRegister ARegister) {
    return cRegisters[ARegister].Sfr;
}

int32_t TKorvo_Base_51::RegisterWidth(TRegister ARegister) {
    switch (ARegister) {
    case eRegister_PC:
    case eRegister_R01:
    case eRegister_R23:
    case eRegister_R45:
    case eRegister_R67:
    case eRegister_DPTR:
        return 16;
    case eRegister_R0123:
    case eRegister_R4567:
        return 32;
    default:
        return 8;
    }
}

std::unique_ptr<TInstrumentForm> TKorvo_Base_51::CreateInstrumentForm() {
    return CreateMrw51Form(GetKorvoDevice().Get());
}

// Fetched on first use and kept from then on. A position in this list is the RegisterIndex of the
// public calls and is not the TRegister value.
const TKorvo_Base_51::TRegisterArray& TKorvo_Base_51::Registers() {
    if (!FRegistersBuilt) {
        FRegisters = GetListedRegisters();
        FRegistersBuilt = true;
    }
    return FRegisters;
}

// Gives -1 for a register that the variant does not list.
int32_t TKorvo_Base_51::PositionOf(TRegister ARegister) {
    const TRegisterArray& registers = Registers();
    for (size_t i = 0; i < registers.size(); ++i)
        if (registers[i] == ARegister) return int32_t(i);
    return -1;
}

uint32_t TKorvo_Base_51::GetProcessorRegisterWidth(int32_t RegisterIndex) {
    const TRegisterArray& registers = Registers();
    // An unknown index is answered with 8 and not with 0.
    if (RegisterIndex < 0 || RegisterIndex >= int32_t(registers.size())) return 8;
    return uint32_t(RegisterWidth(registers[size_t(RegisterIndex)]));
}

QString TKorvo_Base_51::GetProcessorRegisterName(int32_t RegisterIndex) {
    const TRegisterArray& registers = Registers();
    if (RegisterIndex < 0 || RegisterIndex >= int32_t(registers.size())) return QString();
    return RegisterName(registers[size_t(RegisterIndex)]);
}

// ---- Debug unit ----

IKorvoDevice& TKorvo_Base_51::Device() {
    // Throws instead of handing back null, so callers can use the result directly.
    IKorvoDevice* device = GetKorvoDevice().Get();
    if (!device) throw Exception(QStringLiteral("The %1 core has no device.").arg(GetDeviceDisplayName()));
    return *device;
}

// Debug register n sits at 0x40 + n with the width from the table: index 2 is read at 0x42 as 16
// bits. An index outside the table asks for width 0. WriteDebugRegister has its own copy of the
// table, and the two must stay equal.
uint32_t TKorvo_Base_51::ReadDebugRegister(int32_t AIndex) {
    static constexpr int32_t cWidths[5] = {8, 8, 16, 24, 8};
    return Device().ReadKorvoRegisterAtAddress(uint8_t(0x40 + AIndex),
                                               AIndex >= 0 && AIndex < 5 ? cWidths[AIndex] : 0);
}

void TKorvo_Base_51::WriteDebugRegister(int32_t AIndex, uint32_t AValue) {
    static constexpr int32_t cWidths[5] = {8, 8, 16, 24, 8};
    Device().WriteKorvoRegisterAtAddress(uint8_t(0x40 + AIndex),
                                         AIndex >= 0 && AIndex < 5 ? cWidths[AIndex] : 0, AValue);
}

// The first instruction byte goes to the top of the 24-bit value: MOV DPL,#34h is 75 82 34 and
// becomes 0x758234. The register is filled first, then a single step runs what it holds.
void TKorvo_Base_51::ExecuteInstruction(uint8_t AByte0, uint8_t AByte1, uint8_t AByte2) {
    WriteDebugRegister(cDebug_Substitution, uint32_t(AByte0) << 16 | uint32_t(AByte1) << 8 | AByte2);
    Device().RunSingleStepInSubstitutionRegister();
}

// The value travels through the accumulator and destroys what was there, so callers must hold at
// least an accumulator save.
uint8_t TKorvo_Base_51::ReadDirectByte(uint8_t AAddress) {
    ExecuteInstruction(cMovADirect, AAddress);
    return uint8_t(ReadDebugRegister(cDebug_Accumulator));
}

// Uses an immediate operand and so leaves the accumulator alone, unlike the read.
void TKorvo_Base_51::WriteDirectByte(uint8_t AAddress, uint8_t AValue) {
    ExecuteInstruction(cMovDirectImmediate, AAddress, AValue);
}

uint16_t TKorvo_Base_51::ReadDPTR() {
    // Taken into a local first, because reading DPL overwrites the accumulator that delivered DPH.
    // DPH 0x12 and DPL 0x34 give 0x1234.
    const uint8_t high = ReadDirectByte(cDph);
    return uint16_t(high << 8 | ReadDirectByte(cDpl));
}

void TKorvo_Base_51::WriteDPTR(uint16_t AValue) {
    WriteDirectByte(cDpl, uint8_t(AValue));
    WriteDirectByte(cDph, uint8_t(AValue >> 8));
}

bool TKorvo_Base_51::IsProgramMemoryExternal() {
    TChannelBracket channel(*this);
    // Refreshes the copy that ControlByte looks at; without it the answer could be that of an
    // earlier read.
    ReadControlRegister();
    return (ControlByte() & cProgramMemoryInternalBit) == 0;
}

uint8_t TKorvo_Base_51::ReadRomSize() {
    // A direct read disturbs only A, so the small save is enough here.
    TAccumulatorSave save(*this);
    return WithinSave(save, [&] { return ReadDirectByte(cRomSize); });
}

// ---- Saves ----

void TKorvo_Base_51::SaveAccumulator() {
    // Only the outermost save reads A. Deeper down, A already holds the driver's working values,
    // and keeping those would lose the user's.
    if (FSave.Depth() == 0) {
        FKeptAccumulator = uint8_t(ReadDebugRegister(cDebug_Accumulator));
        FFullKept = false;
        FPswTouched = false;
    }
    // Entered after the read, so if that read throws, the depth is unchanged and there is nothing
    // to unwind.
    FSave.Enter();
}

void TKorvo_Base_51::Save() {
    // A full save may begin inside an accumulator-only one. A is then already kept and only the
    // depth grows, while the rest is still fetched below.
    if (FSave.Depth() == 0)
        SaveAccumulator();
    else
        FSave.Enter();
    // The full set is fetched once per outermost save and then stands until that one ends, even if
    // the inner save that asked for it has ended before.
    if (FFullKept) return;
    try {
        FKeptDPTR = ReadDPTR();
        // Reads R0 of whichever bank is selected now; the bank number is worked out below from
        // PSW, so that R0 can later be addressed directly.
        ExecuteInstruction(uint8_t(cMovARegister + 0));
        FKeptR0 = uint8_t(ReadDebugRegister(cDebug_Accumulator));
        FKeptPC = uint16_t(ReadDebugRegister(cDebug_PC));
        // PSW always: R0 is put back into the bank it was read from, whatever the work does
        // to PSW in between.
        FKeptPSW = ReadDirectByte(cPsw);
        // Bits 4 and 3 of PSW select the register bank: 0x18 means bank 3, whose R0 lies at RAM
        // address 0x18.
        FKeptBank = uint8_t((FKeptPSW >> 3) & 3);
        FFullKept = true;
    } catch (...) {
        // The depth was already raised, so a failure halfway has to lower it again before the
        // exception goes on.
        Unwind();
        throw;
    }
}

// Puts the user's state back into the core. It runs when the outermost save ends, normally from
// Restore and on an exception through Unwind.
void TKorvo_Base_51::WriteBack() {
    if (FFullKept) {
        // The program counter cannot be written directly, so a long jump sets it.
        ExecuteInstruction(cLongJump, uint8_t(FKeptPC >> 8), uint8_t(FKeptPC));
        // PSW is rewritten only if work that holds PSW took part. Otherwise the core's current PSW
        // stands.
        if (FPswHeld || FPswTouched) WriteDirectByte(cPsw, FKeptPSW);
        // Written by RAM address and not as MOV R0, because the bank selected at this point need
        // not be the one that R0 was read from.
        WriteDirectByte(uint8_t(FKeptBank * 8), FKeptR0);
        WriteDPTR(FKeptDPTR);
    }
    WriteDirectByte(cAcc, FKeptAccumulator);
    // Cleared so that the next outermost save starts with nothing kept.
    FFullKept = false;
    FPswTouched = false;
}

void TKorvo_Base_51::Restore() {
    // Leave tells whether this was the outermost level; inner levels only count down and leave the
    // working state in the core.
    if (FSave.Leave()) WriteBack();
}

void TKorvo_Base_51::Unwind() {
    FSave.Unwind([this] { WriteBack(); });
    if (FSave.Depth() == 0) {
        // Repeated here because WriteBack clears these flags only if it gets to its end; stale
        // ones would make the next save believe its copies are current.
        FFullKept = false;
        FPswTouched = false;
    }
}

// Leaves the save open after returning, so later accesses nest inside it and use its kept copies.
// Each call needs a matching RestoreProcessorState.
LongBool TKorvo_Base_51::SaveProcessorState() {
    TChannelBracket channel(*this);
    Save();
    return -1;
}

LongBool TKorvo_Base_51::RestoreProcessorState() {
    TChannelBracket channel(*this);
    Restore();
    return -1;
}

// Gives the user's value of a register that the driver is borrowing, since the core itself holds a
// working value there. ASfr separates SFR addresses from internal RAM. An empty result means that
// the address is not borrowed and must be read from the core.
std::optional<uint8_t> TKorvo_Base_51::KeptAt(uint8_t AAddress, bool ASfr) const {
    // A is kept by either kind of save, so the depth alone decides; the others need a full one.
    if (ASfr && AAddress == cAcc && FSave.Depth() > 0) return FKeptAccumulator;
    if (!FFullKept) return std::nullopt;
    // The one RAM byte borrowed is R0 of the kept bank: with bank 2 that is address 0x10.
    if (!ASfr) return AAddress == FKeptBank * 8 ? std::optional<uint8_t>(FKeptR0) : std::nullopt;
    switch (AAddress) {
    case cPsw:
        return FKeptPSW;
    case cDpl:
        return uint8_t(FKeptDPTR);
    case cDph:
        return uint8_t(FKeptDPTR >> 8);
    default:
        return std::nullopt;
    }
}

// The counterpart for writes: brings the kept copy up to date, since WriteBack would otherwise put
// the old value over the one just written. Addresses that are not kept are ignored.
void TKorvo_Base_51::Kept(uint8_t AAddress, uint8_t AValue, bool ASfr) {
    if (ASfr && AAddress == cAcc) FKeptAccumulator = AValue;
    if (!FFullKept) return;
    if (!ASfr) {
        if (AAddress == FKeptBank * 8) FKeptR0 = AValue;
        return;
    }
    if (AAddress == cPsw) FKeptPSW = AValue;
    // Replaces one half only: a kept 0x1234 becomes 0x1278 when DPL is set to 0x78.
    if (AAddress == cDpl) FKeptDPTR = uint16_t((FKeptDPTR & 0xFF00) | AValue);
    if (AAddress == cDph) FKeptDPTR = uint16_t((FKeptDPTR & 0x00FF) | AValue << 8);
}

// Marks work after which PSW must be written back. Two flags are needed. An outermost save opened
// inside Body clears FPswTouched, but FPswHeld still stands when that save ends. If Body runs
// within an earlier save, FPswHeld is gone by the time that one ends, and FPswTouched makes it
// restore PSW.
template <class FBody> decltype(auto) TKorvo_Base_51::WithinPswHeld(FBody&& Body) {
    FPswHeld = true;
    FPswTouched = true;
    try {
        if constexpr (std::is_void_v<decltype(Body())>) {
            Body();
            FPswHeld = false;
        } else {
            decltype(auto) result = Body();
            FPswHeld = false;
            return result;
        }
    } catch (...) {
        // Dropped on this path too, or every later write-back would go on rewriting PSW.
        FPswHeld = false;
        throw;
    }
}

// ---- Registers ----

uint32_t TKorvo_Base_51::ReadRegister(TRegister ARegister) {
    if (ARegister == eRegister_ACC) return ReadDebugRegister(cDebug_Accumulator);
    TAccumulatorSave save(*this);
    return WithinSave(save, [&]() -> uint32_t {
        // Reads Rn of the bank selected at the moment, by way of the accumulator.
        const auto workingRegister = [&](int N) {
            ExecuteInstruction(uint8_t(cMovARegister + N));
            return uint32_t(ReadDebugRegister(cDebug_Accumulator) & 0xFF);
        };
        switch (ARegister) {
        case eRegister_PC:
            return ReadDebugRegister(cDebug_PC);
        case eRegister_R0:
        case eRegister_R1:
        case eRegister_R2:
        case eRegister_R3:
        case eRegister_R4:
        case eRegister_R5:
        case eRegister_R6:
        case eRegister_R7:
            return workingRegister(ARegister - eRegister_R0);
        case eRegister_R01:
        case eRegister_R23:
        case eRegister_R45:
        case eRegister_R67: {
            // Relies on the pair registers being consecutive in the enumeration. R45 is two places
            // after R01, so first is 4, with R4 as the high byte and R5 as the low one.
            const int first = 2 * (ARegister - eRegister_R01);
            const uint32_t high = workingRegister(first);
            return high << 8 | workingRegister(first + 1);
        }
        case eRegister_R0123:
        case eRegister_R4567: {
            // R4567 starts at 4. Each turn shifts the earlier bytes up, so 12, 34, 56, 78 in R4 to
            // R7 read as 0x12345678.
            const int first = 4 * (ARegister - eRegister_R0123);
            uint32_t value = 0;
            for (int n = first; n < first + 4; ++n)
                value = value << 8 | workingRegister(n);
            return value;
        }
        case eRegister_DPTR:
            return ReadDPTR();
        default:
            // The rows with address 0 in the table are all handled by the cases above, so this one
            // gets real SFR addresses.
            return ReadDirectByte(SfrAddress(ARegister));
        }
    });
}

void TKorvo_Base_51::WriteRegister(TRegister ARegister, uint32_t AValue) {
    if (ARegister == eRegister_ACC) {
        WriteDirectByte(cAcc, uint8_t(AValue));
        // If a save is open, its end would otherwise write the old accumulator over this value.
        Kept(cAcc, uint8_t(AValue), true);
        return;
    }
    TAccumulatorSave save(*this);
    WithinSave(save, [&] {
        const auto workingRegister = [&](int N, uint32_t V) {
            ExecuteInstruction(uint8_t(cMovRegisterImmediate + N), uint8_t(V));
        };
        switch (ARegister) {
        case eRegister_PC:
            ExecuteInstruction(cLongJump, uint8_t(AValue >> 8), uint8_t(AValue));
            // An enclosing full save jumps to the kept PC when it ends, so it has to learn the new
            // one.
            FKeptPC = uint16_t(AValue);
            return;
        case eRegister_R0:
        case eRegister_R1:
        case eRegister_R2:
        case eRegister_R3:
        case eRegister_R4:
        case eRegister_R5:
        case eRegister_R6:
        case eRegister_R7:
            workingRegister(ARegister - eRegister_R0, AValue);
            return;
        case eRegister_R01:
        case eRegister_R23:
        case eRegister_R45:
        case eRegister_R67: {
            const int first = 2 * (ARegister - eRegister_R01);
            // The higher-numbered register takes the low byte: 0x1234 written to R01 puts 0x34
            // into R1 and 0x12 into R0, matching ReadRegister.
            workingRegister(first + 1, AValue);
            workingRegister(first, AValue >> 8);
            return;
        }
        case eRegister_R0123:
        case eRegister_R4567: {
            const int first = 4 * (ARegister - eRegister_R0123);
            // Goes from the low byte up, so n = 0 fills the last register of the four and n = 3
            // the first.
            for (int n = 0; n < 4; ++n)
                workingRegister(first + 3 - n, AValue >> (8 * n));
            return;
        }
        case eRegister_DPTR:
            WriteDPTR(uint16_t(AValue));
            // Both halves are recorded separately, since the kept copy is updated by SFR address.
            Kept(cDpl, uint8_t(AValue), true);
            Kept(cDph, uint8_t(AValue >> 8), true);
            return;
        default:
            WriteDirectByte(SfrAddress(ARegister), uint8_t(AValue));
            Kept(SfrAddress(ARegister), uint8_t(AValue), true);
            return;
        }
    });
}

uint32_t TKorvo_Base_51::GetProcessorRegisterValue(int32_t RegisterIndex) {
    const TRegisterArray& registers = Registers();
    // An unknown index reads as 0 without touching the channel; setting one returns 0, whereas a
    // write that was carried out returns -1.
    if (RegisterIndex < 0 || RegisterIndex >= int32_t(registers.size())) return 0;
    TChannelBracket channel(*this);
    return ReadRegister(registers[size_t(RegisterIndex)]);
}

LongBool TKorvo_Base_51::SetProcessorRegisterValue(int32_t RegisterIndex, uint32_t Value) {
    const TRegisterArray& registers = Registers();
    if (RegisterIndex < 0 || RegisterIndex >= int32_t(registers.size())) return 0;
    TChannelBracket channel(*this);
    WriteRegister(registers[size_t(RegisterIndex)], Value);
    return -1;
}

// ---- Internal memory, SFRs and bits ----

void TKorvo_Base_51::ReadInternalData(uint32_t* ABuffer, const TAddresses& AAddresses) {
    WithinSuspension(Device(), [&] {
        WithinSave(*this, [&] {
            for (size_t i = 0; i < AAddresses.size(); ++i) {
                const uint8_t address = AAddresses[i];
                // Below 0x80 a direct address is internal RAM. From 0x80 on it would name an SFR,
                // so the upper RAM has to be read indirectly through R0.
                if (address < 0x80) {
                    const std::optional<uint8_t> kept = KeptAt(address, false);
                    ABuffer[i] = kept ? *kept : ReadDirectByte(address);
                } else {
                    // Address 0x90 becomes MOV R0,#90h followed by MOV A,@R0. This overwrites R0,
                    // so a later read of R0's own RAM byte must come from the kept copy.
                    ExecuteInstruction(cMovRegisterImmediate, address);
                    ExecuteInstruction(cMovAIndirect);
                    ABuffer[i] = ReadDebugRegister(cDebug_Accumulator) & 0xFF;
                }
            }
        });
    });
}

void TKorvo_Base_51::WriteInternalData(const uint32_t* ABuffer, const TAddresses& AAddresses) {
    // Writes pause the core and do not resume it here, while the reads only suspend it around
    // their work.
    Device().PauseProcessor();
    WithinSave(*this, [&] {
        for (size_t i = 0; i < AAddresses.size(); ++i) {
            const uint8_t address = AAddresses[i];
            const auto value = uint8_t(ABuffer[i]);
            if (address < 0x80) {
                WriteDirectByte(address, value);
                // Matters when the address is that of the borrowed R0: the end of the save would
                // otherwise undo the write.
                Kept(address, value, false);
            } else {
                // The value must be in A and the address in R0 before the store. No kept copy
                // needs updating, since the register banks all lie below 0x80.
                WriteDirectByte(cAcc, value);
                ExecuteInstruction(cMovRegisterImmediate, address);
                ExecuteInstruction(cMovIndirectA);
            }
        }
    });
}

void TKorvo_Base_51::ReadDirect(uint32_t* ABuffer, const TAddresses& AAddresses) {
    // Wraps the save from outside, so that the mark still stands when the save ends and PSW is
    // written back.
    WithinPswHeld([&] {
        WithinSuspension(Device(), [&] {
            WithinSave(*this, [&] {
                for (size_t i = 0; i < AAddresses.size(); ++i) {
                    // A, PSW and the two halves of DPTR may hold working values by now and are
                    // answered from the kept copies.
                    const std::optional<uint8_t> kept = KeptAt(AAddresses[i], true);
                    ABuffer[i] = kept ? *kept : ReadDirectByte(AAddresses[i]);
                }
            });
        });
    });
}

void TKorvo_Base_51::WriteDirect(const uint32_t* ABuffer, const TAddresses& AAddresses) {
    Device().PauseProcessor();
    WithinSave(*this, [&] {
        for (size_t i = 0; i < AAddresses.size(); ++i) {
            WriteDirectByte(AAddresses[i], uint8_t(ABuffer[i]));
            // The write itself reaches the core at once; this keeps the end of the save from
            // reverting A, PSW or DPTR.
            Kept(AAddresses[i], uint8_t(ABuffer[i]), true);
        }
    });
}

void TKorvo_Base_51::ReadBits(uint32_t* ABuffer, const TAddresses& AAddresses) {
    WithinSuspension(Device(), [&] {
        WithinPswHeld([&] {
            WithinSave(*this, [&] {
                for (size_t i = 0; i < AAddresses.size(); ++i) {
                    const uint8_t bit = AAddresses[i];
                    // The accumulator and PSW serve the read itself: their bits come from the
                    // kept copies.
                    if ((bit & 0xF8) == cAcc || (bit & 0xF8) == cPsw) {
                        // The upper five bits of a bit address name the byte and the lower three
                        // the bit: 0xE3 is bit 3 of the accumulator, 0xD7 the user's carry.
                        const uint8_t byte = (bit & 0xF8) == cAcc ? FKeptAccumulator : FKeptPSW;
                        ABuffer[i] = (byte >> (bit & 7)) & 1;
                        continue;
                    }
                    // Copies the bit into the carry and so changes PSW, which is why PSW is held
                    // around this loop.
                    ExecuteInstruction(cMovCBit, bit);
                    // The carry is bit 7 of PSW. The shift binds tighter than the mask, so this
                    // gives 0 or 1.
                    ABuffer[i] = ReadDirectByte(cPsw) >> 7 & 1;
                }
            });
        });
    });
}

void TKorvo_Base_51::WriteBits(const uint32_t* ABuffer, const TAddresses& AAddresses) {
    Device().PauseProcessor();
    WithinPswHeld([&] {
        WithinSave(*this, [&] {
            for (size_t i = 0; i < AAddresses.size(); ++i) {
                const uint8_t bit = AAddresses[i];
                // Only the low byte counts: 1 and 0xFF set the bit, 0x100 clears it.
                const bool set = (ABuffer[i] & 0xFF) != 0;
                ExecuteInstruction(set ? cSetBit : cClearBit, bit);
                const auto mask = uint8_t(1u << (bit & 7));
                // SETB and CLR change the core's bit directly, but A and PSW are rewritten from
                // their copies when the save ends, so the same bit is changed there. DPTR and R0
                // have no bit addresses and need nothing.
                if ((bit & 0xF8) == cAcc)
                    FKeptAccumulator =
                        set ? uint8_t(FKeptAccumulator | mask) : uint8_t(FKeptAccumulator & ~mask);
                if ((bit & 0xF8) == cPsw)
                    FKeptPSW = set ? uint8_t(FKeptPSW | mask) : uint8_t(FKeptPSW & ~mask);
            }
        });
    });
}

// ---- Memory ----

uint32_t TKorvo_Base_51::GetMemorySpaceWidth(int32_t Space) {
    // In the two bit spaces a unit is a single bit; a space number out of range gives 0.
    if (Space == 3 || Space == 6) return 1;
    return Space >= 0 && Space < 12 ? 8 : 0;
}

int64_t TKorvo_Base_51::GetMemorySpaceSize(int32_t Space) {
    static constexpr int64_t cSizes[12] = {0x10000, 0x80, 0x100,   0x80,  0x10, 0x80,
                                           0x80,    0x80, 0x10000, 0x100, 0,    0x10000};
    // The size of this space depends on the core and is asked of it: a register value of 0x40
    // gives 0x4000 bytes. The call therefore uses the channel and borrows the accumulator, and
    // without a channel the size is 0.
    if (Space == 10) {
        if (!JTagChannel()) return 0;
        TChannelBracket channel(*this);
        return int64_t(ReadRomSize()) * 0x100;
    }
    return Space >= 0 && Space < 12 ? cSizes[Space] : 0;
}

TMemoryKind TKorvo_Base_51::GetMemorySpaceKind(int32_t Space) {
    return Space >= 1 && Space < 12 ? eMemoryKind_Data : eMemoryKind_Program;
}

QString TKorvo_Base_51::GetMemorySpaceName(int32_t Space) {
    static const char* const cNames[12] = {"Program",
                                           "Data",
                                           "Lower 128 / Upper 128",
                                           "Bit",
                                           "BDATA",
                                           "SFR",
                                           "SFR Bit",
                                           "BSFR",
                                           "External Data",
                                           "PDATA",
                                           "Internal Program",
                                           "External Program"};
    return Space >= 0 && Space < 12 ? QLatin1String(cNames[Space]) : QString();
}

QString TKorvo_Base_51::GetMemorySpaceShortName(int32_t Space) {
    static const char* const cNames[12] = {"code",   "data", "idata", "bit",   "bdata",   "sfr",
                                           "sfrbit", "bsfr", "xdata", "pdata", "intcode", "extcode"};
    return Space >= 0 && Space < 12 ? QLatin1String(cNames[Space]) : QString();
}

// Moves bytes through the memory port. The start address is sent once, in DPTR, and after that
// only data is shifted.
bool TKorvo_Base_51::PortTransfer(bool AWrite, uint32_t* ABuffer, int32_t ASpace, uint32_t AAddress,
                                  int32_t ACount) {
    // A space the variant has no port for moves nothing: no success to report.
    const uint32_t mode = AWrite ? GetPortWriteMode(ASpace) : GetPortReadMode(ASpace);
    if (mode == 0) return false;
    const int64_t size = GetMemorySpaceSize(ASpace);
    // Unlike the internal spaces, the port does not wrap: two bytes at 0xFFFF of a 0x10000-byte
    // space are refused before anything moves. The sum is formed in 64 bits so that it cannot
    // overflow.
    if (int64_t(AAddress) + ACount > size) return false;
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    const int32_t index = JTagIndex();
    const auto body = [&] {
        WithinSave(*this, [&] {
            // Overwrites the user's DPTR, so it must stay inside the save, which puts the old
            // value back.
            WriteDPTR(uint16_t(AAddress));
            if (!AWrite) {
                // The port takes DPTR as its start on a substitution step.
                ReadControlRegister();
                SetControlBit(cControlBit_SubstitutionRun, true);
                WriteControlRegister();
                SetControlBit(cControlBit_Step, true);
                WriteControlRegister();
            }
            WriteDebugRegister(cDebug_PortMode, mode);
            channel->LoadIR_In(cInstructionMemoryPort, index);
            // One pass from RUN_TEST_IDLE through SHIFT_DR and back for each byte, with one buffer
            // entry per byte. With a count of 0 nothing is shifted, but the port is still set up
            // and closed.
            for (int32_t i = 0; i < ACount; ++i) {
                channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
                if (AWrite)
                    channel->ShiftDR_Word_In(ABuffer[i] & 0xFF, 8, index);
                else
                    ABuffer[i] = channel->ShiftDR_Word_InOut(0, 8, index) & 0xFF;
                channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
            }
            // Closes the port before the save writes its registers back through substituted
            // instructions.
            WriteDebugRegister(cDebug_PortMode, 0);
            if (!AWrite) {
                ReadControlRegister();
                SetControlBit(cControlBit_SubstitutionRun, false);
                SetControlBit(cControlBit_Step, false);
                WriteControlRegister();
                WriteControlRegister();
            }
        });
    };
    if (AWrite) {
        Device().PauseProcessor();
        body();
    } else {
        // A read gives the core back to its earlier state afterwards, whereas a write leaves it
        // paused.
        WithinSuspension(Device(), body);
    }
    return true;
}

LongBool TKorvo_Base_51::ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) {
    return Transfer(false, Space, static_cast<uint32_t*>(Buffer), Address, Count) ? -1 : 0;
}

LongBool TKorvo_Base_51::WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) {
    return Transfer(true, Space, static_cast<uint32_t*>(Buffer), Address, Count) ? -1 : 0;
}

// The one way in for reads and writes of all twelve spaces. Each unit takes one uint32_t of the
// buffer, even a single bit, so the buffer must have room for ACount entries.
bool TKorvo_Base_51::Transfer(bool AWrite, int32_t ASpace, uint32_t* ABuffer, int64_t AAddress,
                              int32_t ACount) {
    // How each space is reached: through the port, or as internal RAM, bits or direct
    // bytes from a base at the address modulo a wrap.
    enum TRouteKind { cPort, cInternal, cBits, cDirect };
    struct TRoute {
        TRouteKind Kind;
        uint32_t Base;
        uint32_t Wrap;
    };
    // One row per space, in the order of the name tables. SFR space 5 has base 0x80, so its
    // address 0x50 is PSW at 0xD0; the bit spaces use bit addresses, 0 to 0x7F for RAM and from
    // 0x80 for SFRs.
    static constexpr TRoute cRoutes[12] = {
        {cPort, 0, 0},           {cInternal, 0, 0x80},  {cInternal, 0, 0x100}, {cBits, 0, 0x80},
        {cInternal, 0x20, 0x10}, {cDirect, 0x80, 0x80}, {cBits, 0x80, 0x80},   {cDirect, 0x80, 0x80},
        {cPort, 0, 0},           {cPort, 0, 0},         {cPort, 0, 0},         {cPort, 0, 0},
    };
    // Refused before the channel is taken, and this check also keeps the space number inside the
    // table.
    if (!JTagChannel() || ASpace < 0 || ASpace > 11 || AAddress < 0 || ACount < 0) return false;
    const auto address = uint32_t(AAddress);
    TChannelBracket channel(*this);
    const TRoute& route = cRoutes[ASpace];
    if (route.Kind == cPort) return PortTransfer(AWrite, ABuffer, ASpace, address, ACount);
    // These spaces wrap instead of refusing: two units at 0x7F of the data space are 0x7F and
    // 0x00.
    const TAddresses addresses = Addresses(route.Base, address, ACount, route.Wrap);
    switch (route.Kind) {
    case cInternal:
        AWrite ? WriteInternalData(ABuffer, addresses) : ReadInternalData(ABuffer, addresses);
        break;
    case cBits:
        AWrite ? WriteBits(ABuffer, addresses) : ReadBits(ABuffer, addresses);
        break;
    default:
        AWrite ? WriteDirect(ABuffer, addresses) : ReadDirect(ABuffer, addresses);
        break;
    }
    return true;
}

// ---- Breakpoints ----

uint32_t TKorvo_Base_51::InsertSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address) {
    TChannelBracket channel(*this);
    // One suspension and one save around both accesses; those inside the read and write only nest,
    // so the registers are restored once.
    return WithinSuspension(Device(), [&] {
        return WithinSave(*this, [&] {
            uint32_t replaced = 0;
            uint32_t breakpoint = cBreakpointOpcode;
            // If the read fails, the write is not attempted. Failure has to be thrown, because the
            // return value is the replaced unit and any number could be a genuine one.
            if (!ReadMemory(MemorySpaceIndex, &replaced, Address, 1) ||
                !WriteMemory(MemorySpaceIndex, &breakpoint, Address, 1))
                throw Exception(QStringLiteral("No breakpoint can be placed at %1.").arg(Address, 0, 16));
            return replaced;
        });
    });
}

LongBool TKorvo_Base_51::RemoveSoftBreakpoint(int32_t MemorySpaceIndex, int64_t Address, uint32_t Replaced) {
    TChannelBracket channel(*this);
    const auto framed = [&](auto&& Body) {
        return WithinSuspension(Device(), [&] { return WithinSave(*this, Body); });
    };
    // The old unit is written back only where the breakpoint opcode still stands; if the program
    // has been loaded anew since, its code is left alone.
    const bool standing = framed([&] {
        uint32_t unit = 0;
        return ReadMemory(MemorySpaceIndex, &unit, Address, 1) && unit == cBreakpointOpcode;
    });
    if (!standing) return 0;
    return framed([&] { return WriteMemory(MemorySpaceIndex, &Replaced, Address, 1) != 0; }) ? -1 : 0;
}

// ---- Self-test ----

bool TKorvo_Base_51::RegisterTest(TSmallCoreSelfTest& ATest) {
    // A tested register the variant does not list has no position to be tested at.
    std::vector<int32_t> positions;
    std::vector<TRegister> registers;
    for (TRegister r : GetTestedRegisters())
        if (const int32_t position = PositionOf(r); position >= 0) {
            positions.push_back(position);
            registers.push_back(r);
        }
    TSmallCoreSelfTest::TRegisterMoves moves;
    moves.Count = int32_t(positions.size());
    moves.Name = [&](int32_t I) { return RegisterName(registers[size_t(I)]); };
    moves.Width = [&](int32_t I) { return int32_t(GetProcessorRegisterWidth(positions[size_t(I)])); };
    // Goes through the public accessors, so the test exercises the same path as a debugger's
    // register view.
    moves.Read = [&](int32_t I) { return GetProcessorRegisterValue(positions[size_t(I)]); };
    moves.Write = [&](int32_t I, uint32_t V) { SetProcessorRegisterValue(positions[size_t(I)], V); };
    // The parity flag follows the accumulator.
    moves.Adjust = [&](int32_t I, uint32_t V) { return registers[size_t(I)] == eRegister_PSW ? V & ~1u : V; };
    bool passed = true;
    // Each round runs even after a failed one, because the call stands to the left of the &&.
    for (int round = 1; round <= 5; ++round)
        passed = ATest.RegisterPass(round, moves) && passed;
    return passed;
}

bool TKorvo_Base_51::MemoryTest(TSmallCoreSelfTest& ATest) {
    const uint32_t spaces = GetTestedMemorySpaces();
    // The SFR space is tested only at the SFRs of tested registers.
    std::vector<uint32_t> sfrAddresses;
    // Turned into offsets within the SFR space, whose route adds 0x80 again: PSW at 0xD0 is stored
    // as 0x50. Registers without an SFR give 0 and drop out here.
    for (TRegister r : GetTestedRegisters())
        if (SfrAddress(r) >= 0x80) sfrAddresses.push_back(SfrAddress(r) - 0x80u);
    const auto hex = [](uint32_t V) { return TSmallCoreSelfTest::Hex(V, 4); };
    bool passed = true;
    for (int32_t space = 0; space < GetMemorySpaceCount(); ++space) {
        // Bit n of the mask stands for space n.
        if ((spaces & (1u << space)) == 0) continue;
        const QString name = GetMemorySpaceShortName(space);
        ATest.Log().Line(QStringLiteral("Testing Memory ") + name);
        // Without this exit, an address would be drawn from an empty list below.
        if (space == 5 && sfrAddresses.empty()) {
            ATest.Log().Line(QStringLiteral("No SFR of the tested registers: ") + name +
                             QStringLiteral(" skipped"));
            continue;
        }
        // Draw gives values below its bound, as its use for an index further down requires. Bit
        // spaces therefore get 0 or 1, byte spaces 0 to 254.
        const uint32_t bound = GetMemorySpaceWidth(space) == 1 ? 2 : 255;
        const TSmallCoreSelfTest::TTransfer transfer = [&](bool Write, uint32_t* Buffer, uint32_t Address,
                                                           int32_t Count) {
            return Write ? WriteMemory(space, Buffer, Address, Count) != 0
                         : ReadMemory(space, Buffer, Address, Count) != 0;
        };
        int32_t failures = 0;
        for (int pass = 0; pass < 20; ++pass) {
            const uint32_t data[2] = {ATest.Draw(bound), ATest.Draw(bound)};
            // Each pass tests two units at one address. Outside the SFR space it is drawn from the
            // first 128, which a smaller internal space such as BDATA wraps into its 16 bytes.
            const uint32_t address =
                space == 5 ? sfrAddresses[ATest.Draw(uint32_t(sfrAddresses.size()))] : ATest.Draw(128);
            failures +=
                ATest.MemoryPass(transfer, address, data,
                                 [&](uint32_t Address, const uint32_t* Test, const uint32_t* ReadBack) {
                                     if (ReadBack[0] == Test[0] && ReadBack[1] == Test[1]) return true;
                                     ATest.Log().Line(name + QStringLiteral(" Write/Read Failure ") +
                                                      QStringLiteral("Address: ") + hex(Address) + u' ' +
                                                      QStringLiteral("TestData: ") + hex(Test[0]) + u' ' +
                                                      hex(Test[1]) + u' ' + QStringLiteral("Readback: ") +
                                                      hex(ReadBack[0]) + u' ' + hex(ReadBack[1]));
                                     return false;
                                 });
        }
        // A failing space is reported once more by name, and the loop goes on to the next one, so
        // a single run shows them all.
        if (failures) {
            ATest.Log().Line(QStringLiteral("Failed Test On Memory ") + name);
            passed = false;
        }
    }
    return passed;
}

// Throws without a channel, so that an untested core cannot be mistaken for one that failed or
// passed.
bool TKorvo_Base_51::RunSelfTest() {
    if (!JTagChannel())
        throw Exception(QStringLiteral("The %1 core has no JTAG channel: nothing was tested.")
                            .arg(GetDeviceDisplayName()));
    // The log then holds only this run; it is cleared after the channel check, so a refused run
    // keeps the previous lines.
    FDiagnosticLog.Clear();
    TChannelBracket open(*this);
    return WithinSuspension(Device(), [&] {
        TSmallCoreSelfTest test(FDiagnosticLog, FDiagnosticSeed);
        // Both tests are run before their results are joined; a failed register test does not keep
        // the memory test from reporting.
        const bool registers = RegisterTest(test);
        const bool memory = MemoryTest(test);
        return registers && memory;
    });
}

HRESULT MRW51_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cMRW51Drivers, Count);
}

HRESULT MRW51_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    // An index other than 1 or 2 falls back to the first driver: 7 creates the same one as 0.
    return DriverGroupCreate(cMRW51Drivers, LocalIndex == 1 || LocalIndex == 2 ? LocalIndex : 0, Driver);
}

} // namespace benchware
