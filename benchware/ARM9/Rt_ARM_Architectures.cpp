/*
 * Turns the framework's register, memory, breakpoint and reset requests into single core accesses,
 * which are virtual and which the header's defaults answer with zero or nothing. Public register
 * and memory calls check their arguments and the channel, enter a nested device access, and only
 * then go down to the core operations. Memory requests pass through SplitBlock into byte and word
 * loops, whose buffers hold one target byte per 32-bit element. The current mode, core state and
 * byte order are shared state that steers banking, the T bit and word packing.
 */
#include "benchware/ARM9/Rt_ARM_Architectures.h"

#include <vector>

#include "benchware/ARM9/Form_ARMBaseInstrument.h"

namespace benchware {

TARMv4T::TARMv4T(uint8_t AProcessorKind, int32_t AProcessorClass)
    : TBase(AProcessorKind, AProcessorClass) {}

// The device is tested first, so JTagChannel() is asked only when there is one.
bool TARMv4T::HasChannel() {
    return GetKorvoDevice() && JTagChannel();
}

// ---- Device access ----

void TARMv4T::BeginDeviceAccess() {
    // The count rises only after the framework's begin has returned, so a begin that throws leaves
    // the depth at 0 and the next attempt starts afresh.
    if (FAccessDepth == 0) TKorvoProcessorDriver::BeginDeviceAccess();
    ++FAccessDepth;
}

void TARMv4T::EndDeviceAccess() {
    // InDeviceAccess ends the access again from its catch block when the first end throws. The
    // depth has already dropped by then, so this test turns the second call of an outermost access
    // into a no-op.
    if (FAccessDepth <= 0) return;
    if (--FAccessDepth == 0) TKorvoProcessorDriver::EndDeviceAccess();
}

// ---- Registers ----

void TARMv4T::ReadCoreRegister(uint8_t Index, uint32_t& Value) {
    Value = 0;
    // The T bit comes from the tracked core state, not from the core. Other indices below 20 read
    // as 0 here, and those from 20 up are banked registers.
    if (Index == cRegister_TBIT) {
        Value = FCoreState == 1 ? 1 : 0;
    } else if (Index >= 20 && Index < cRegisterCount) {
        // A negative Register in the banked entry stands for the SPSR of that mode, so it is
        // mapped to index 17 before the cast to uint8_t could turn it into a large index.
        const TARMBankedRegister banked = ARMBankedRegister(Index);
        ReadBankedRegister(uint8_t(banked.Register < 0 ? cRegister_SPSR : banked.Register),
                           uint8_t(banked.Mode), Value);
    }
}

void TARMv4T::WriteCoreRegister(uint8_t Index, uint32_t Value) {
    // Only banked indices are handled here; a write to any other index, TBIT included, is dropped
    // without an error.
    if (Index < 20 || Index >= cRegisterCount) return;
    const TARMBankedRegister banked = ARMBankedRegister(Index);
    WriteBankedRegister(uint8_t(banked.Register < 0 ? cRegister_SPSR : banked.Register), Value,
                        uint8_t(banked.Mode));
}

void TARMv4T::ReadBankedRegister(uint8_t Register, uint8_t Mode, uint32_t& Value) {
    Value = 0;
    SelectMode(Mode);
    // Only R8 to R14 and the SPSR are passed on; another index yields 0. These indices are all
    // below 20, so ReadCoreRegister does not take its banked branch again and the two methods
    // cannot recurse endlessly.
    if ((Register >= 8 && Register <= 14) || Register == cRegister_SPSR) ReadCoreRegister(Register, Value);
    RestoreMode();
}

void TARMv4T::WriteBankedRegister(uint8_t Register, uint32_t Value, uint8_t Mode) {
    SelectMode(Mode);
    if ((Register >= 8 && Register <= 14) || Register == cRegister_SPSR) WriteCoreRegister(Register, Value);
    RestoreMode();
}

// Replaces the five mode bits of the CPSR and keeps the rest: 0x600000D3 with Mode 0x11 becomes
// 0x600000D1. There is one saved mode, not a stack, so each switch has to be paired with
// RestoreMode before another one begins.
void TARMv4T::SelectMode(uint8_t Mode) {
    if (Mode == FCurrentMode) return;
    FSavedMode = FCurrentMode;
    FModeSwitched = true;
    uint32_t cpsr = 0;
    ReadCoreRegister(cRegister_CPSR, cpsr);
    WriteCoreRegister(cRegister_CPSR, (cpsr & ~0x1Fu) | Mode);
}

void TARMv4T::RestoreMode() {
    // Without a switch there is nothing to undo; SelectMode leaves the flag alone when the mode
    // asked for is already current.
    if (!FModeSwitched) return;
    FModeSwitched = false;
    uint32_t cpsr = 0;
    ReadCoreRegister(cRegister_CPSR, cpsr);
    WriteCoreRegister(cRegister_CPSR, (cpsr & ~0x1Fu) | FSavedMode);
}

uint32_t TARMv4T::GetProcessorRegisterValue(int32_t Index) {
    // An index out of range and an absent channel both give 0, which a caller cannot tell from a
    // register that holds 0.
    if (Index < 0 || Index >= cRegisterCount || !HasChannel()) return 0;
    return InDeviceAccess([&] {
        uint32_t value = 0;
        ReadCoreRegister(uint8_t(Index), value);
        return value;
    });
}

LongBool TARMv4T::SetProcessorRegisterValue(int32_t Index, uint32_t Value) {
    if (Index < 0 || Index >= cRegisterCount || !HasChannel()) return 0;
    InDeviceAccess([&] { WriteCoreRegister(uint8_t(Index), Value); });
    return -1;
}

// ---- Memory ----

void TARMv4T::StoreWord(uint32_t* Buffer, int64_t Index, uint32_t Value) const {
    // Each element takes one byte of the word. 0x12345678 is stored as 78 56 34 12 for a
    // little-endian target and as 12 34 56 78 for a big-endian one; LoadWord must use the same
    // shifts to reverse it.
    for (int b = 0; b < 4; ++b)
        Buffer[Index + b] = (Value >> (FBigEndian ? 8 * (3 - b) : 8 * b)) & 0xFF;
}

uint32_t TARMv4T::LoadWord(const uint32_t* Buffer, int64_t Index) const {
    uint32_t value = 0;
    for (int b = 0; b < 4; ++b)
        value |= (Buffer[Index + b] & 0xFF) << (FBigEndian ? 8 * (3 - b) : 8 * b);
    return value;
}

void TARMv4T::ReadMemoryBytes(void* Buffer, int32_t Index, int64_t Address, int32_t Count) {
    auto* buffer = static_cast<uint32_t*>(Buffer);
    for (int32_t i = 0; i < Count; ++i) {
        uint8_t value = 0;
        ReadMemoryByte(uint32_t(Address + i), value);
        buffer[Index + i] = value;
    }
}

void TARMv4T::ReadMemoryWords(void* Buffer, int32_t Index, int64_t Address, int32_t Count) {
    auto* buffer = static_cast<uint32_t*>(Buffer);
    // Count is in bytes, and a remainder below four is ignored; SplitBlock passes whole words
    // only.
    for (int32_t w = 0; w < Count / 4; ++w) {
        uint32_t value = 0;
        ReadMemoryWord(uint32_t(Address + int64_t(w) * 4), value);
        StoreWord(buffer, Index + int64_t(w) * 4, value);
    }
}

void TARMv4T::WriteMemoryBytes(void* Buffer, int32_t Index, int64_t Address, int32_t Count) {
    const auto* buffer = static_cast<const uint32_t*>(Buffer);
    for (int32_t i = 0; i < Count; ++i)
        WriteMemoryByte(uint32_t(Address + i), uint8_t(buffer[Index + i] & 0xFF));
}

void TARMv4T::WriteMemoryWords(void* Buffer, int32_t Index, int64_t Address, int32_t Count) {
    const auto* buffer = static_cast<const uint32_t*>(Buffer);
    for (int32_t w = 0; w < Count / 4; ++w)
        WriteMemoryWord(uint32_t(Address + int64_t(w) * 4), LoadWord(buffer, Index + int64_t(w) * 4));
}

// A request splits into the bytes before the first word boundary, the bytes after the
// last one, and the whole words between.
template <class FBytes, class FWords>
void TARMv4T::SplitBlock(void* Buffer, int64_t Address, int32_t Count, FBytes&& Bytes, FWords&& Words) {
    if (Address % 4 == 0 && Count == 4) return Words(Buffer, 0, Address, 4);
    if (Count < 4) return Bytes(Buffer, 0, Address, Count);
    // For Address 0x1002 and Count 7, head is 2 and tail is 0x1009 % 4 = 1, which leaves one word
    // at 0x1004. With Count at least 4 here, head and tail never overlap; the middle may be empty,
    // as for Address 0x1002 and Count 4.
    const int32_t head = int32_t((4 - Address % 4) % 4);
    const int32_t tail = int32_t((Address + Count) % 4);
    if (head > 0) Bytes(Buffer, 0, Address, head);
    if (tail > 0) Bytes(Buffer, Count - tail, Address + Count - tail, tail);
    Words(Buffer, head, Address + head, Count - head - tail);
}

void TARMv4T::ReadMemoryBlock(void* Buffer, int64_t Address, int32_t Count) {
    SplitBlock(
        Buffer, Address, Count,
        [this](void* B, int32_t I, int64_t A, int32_t C) { ReadMemoryBytes(B, I, A, C); },
        [this](void* B, int32_t I, int64_t A, int32_t C) { ReadMemoryWords(B, I, A, C); });
}

void TARMv4T::WriteMemoryBlock(void* Buffer, int64_t Address, int32_t Count) {
    SplitBlock(
        Buffer, Address, Count,
        [this](void* B, int32_t I, int64_t A, int32_t C) { WriteMemoryBytes(B, I, A, C); },
        [this](void* B, int32_t I, int64_t A, int32_t C) { WriteMemoryWords(B, I, A, C); });
}

QString TARMv4T::GetMemorySpaceName(int32_t Space) {
    return Space == 0 ? QStringLiteral("Main") : QString();
}

LongBool TARMv4T::ReadMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) {
    if (Space != 0) return 0;
    // An empty request succeeds before the channel is looked at, so it neither throws nor touches
    // Buffer.
    if (Count <= 0) return -1;
    if (!HasChannel()) throw Exception(QStringLiteral("Memory cannot be read: the core has no JTAG channel"));
    // Filled apart so that a failed read leaves the caller's buffer as it was.
    std::vector<uint32_t> data(size_t(Count), 0);
    InDeviceAccess([&] { ReadMemoryBlock(data.data(), Address, Count); });
    std::copy(data.begin(), data.end(), static_cast<uint32_t*>(Buffer));
    return -1;
}

LongBool TARMv4T::WriteMemory(int32_t Space, void* Buffer, int64_t Address, int32_t Count) {
    if (Space != 0) return 0;
    if (Count <= 0) return -1;
    if (!HasChannel())
        throw Exception(QStringLiteral("Memory cannot be written: the core has no JTAG channel"));
    // The data goes out straight from the caller's buffer, which must hold Count elements of 32
    // bits, one for each byte.
    InDeviceAccess([&] { WriteMemoryBlock(Buffer, Address, Count); });
    return -1;
}

void TARMv4T::ReadPhysicalMemory(void* Buffer, int64_t Address, int32_t Count) {
    DisableMMUAndCachesSelected(true, true, false);
    ReadMemoryBlock(Buffer, Address, Count);
    RestoreMMUAndCaches();
}

void TARMv4T::WritePhysicalMemory(void* Buffer, int64_t Address, int32_t Count) {
    DisableMMUAndCachesSelected(true, true, false);
    WriteMemoryBlock(Buffer, Address, Count);
    RestoreMMUAndCaches();
}

// The table walk: a first-level descriptor for every megabyte, sections or coarse and fine
// second-level tables of large, small and tiny pages. A fault leaves the address as it is.
void TARMv4T::TranslateAddress(int64_t VirtualAddress, uint32_t& CB, uint32_t& Domain, uint32_t& AP,
                               int64_t& PhysicalAddress) {
    const uint32_t va = uint32_t(VirtualAddress);
    PhysicalAddress = VirtualAddress;
    CB = Domain = AP = 0;
    // Descriptors hold physical addresses, so the tables are read through the physical path.
    // LoadWord then assembles them in the target's byte order, which the bit tests below depend
    // on.
    auto word = [&](uint32_t Address) {
        uint32_t bytes[4] = {};
        ReadPhysicalMemory(bytes, Address, 4);
        return LoadWord(bytes, 0);
    };
    int64_t ttb = 0;
    ReadTranslationTableBase(ttb);
    // The table is 16 KB aligned and has one word per megabyte. With a base of 0x30000000, address
    // 0xC0101234 has index 0xC01 and its descriptor lies at 0x30003004.
    const uint32_t d1 = word((uint32_t(ttb) & 0xFFFFC000u) + (va >> 20) * 4);
    bool fine = false;
    SupportsFinePageTables(fine);
    // Type 0 is a fault, and type 3 counts as one unless the core supports fine tables. The
    // outputs keep the values set at the top.
    if ((d1 & 3) == 0 || ((d1 & 3) == 3 && !fine)) return;
    Domain = (d1 >> 5) & 0xF;
    if ((d1 & 3) == 2) {
        CB = (d1 >> 2) & 3;
        AP = (d1 >> 10) & 3;
        // The section supplies the top 12 bits and the virtual address the low 20: descriptor
        // 0x30100C1E maps 0xC0101234 to 0x30101234.
        PhysicalAddress = (d1 & 0xFFF00000u) | (va & 0xFFFFFu);
        return;
    }
    // A coarse table has 256 entries, picked by address bits 19 to 12; a fine one has 1024, picked
    // by bits 19 to 10. Their alignment masks differ accordingly.
    const uint32_t d2 = (d1 & 3) == 1 ? word((d1 & 0xFFFFFC00u) + ((va >> 12) & 0xFF) * 4)
                                      : word((d1 & 0xFFFFF000u) + ((va >> 10) & 0x3FF) * 4);
    // On a second-level fault Domain is already filled in from the first level, while CB and AP
    // stay 0.
    if ((d2 & 3) == 0) return;
    CB = (d2 >> 2) & 3;
    switch (d2 & 3) {
    case 1:
        // Large and small pages carry four 2-bit permission fields, one per quarter of the page,
        // so AP is 8 bits wide here. Sections and tiny pages have a single 2-bit field.
        AP = (d2 >> 4) & 0xFF;
        PhysicalAddress = (d2 & 0xFFFF0000u) | (va & 0xFFFFu);
        break;
    case 2:
        AP = (d2 >> 4) & 0xFF;
        PhysicalAddress = (d2 & 0xFFFFF000u) | (va & 0xFFFu);
        break;
    default:
        AP = (d2 >> 4) & 3;
        PhysicalAddress = (d2 & 0xFFFFFC00u) | (va & 0x3FFu);
        break;
    }
}

LongBool TARMv4T::InitDownload(int32_t) {
    WithChannel([&] {
        // The flag stays set from here until FinishDownload clears it, just before the MMU and
        // caches are restored.
        FDownloading = true;
        DisableMMUAndCaches();
    });
    return -1;
}

LongBool TARMv4T::FinishDownload(int32_t) {
    WithChannel([&] {
        FDownloading = false;
        RestoreMMUAndCaches();
    });
    return -1;
}

// ---- Run control ----

LongBool TARMv4T::ResetDevice() {
    ResetProcessor();
    return -1;
}

void TARMv4T::ResetKorvoRegisters() {
    WithChannel([&] {
        // The core is paused and put into ARM state before any register is written, and FCoreState
        // is set to match.
        PauseProcessor();
        SwitchToARMState();
        FCoreState = 0;
        // 0xDF is System mode (0x1F) with IRQ and FIQ masked (0xC0) and the T bit clear. The loop
        // therefore clears the R13 and R14 that User and System share; the other modes' banked
        // copies are not written.
        WriteCoreRegister(cRegister_CPSR, 0xDF);
        for (uint8_t n = 0; n <= 14; ++n)
            WriteCoreRegister(n, 0);
        // The PC goes last because register accesses inject instructions that move it.
        WriteCoreRegister(cRegister_PC, 0);
    });
}

void TARMv4T::ResetProcessor() {
    ResetKorvoRegisters();
    WithChannel([&] { DisableMMUAndCachesSelected(true, true, true); });
}

void TARMv4T::RunSteps(int32_t Count) {
    for (int32_t i = 0; i < Count; ++i)
        SingleStepProcessor();
}

LongBool TARMv4T::Supports(char* Action) {
    return TKorvoProcessorDriver::Supports(Action) || IsProcessorDebugAction(Action) ? -1 : 0;
}

std::unique_ptr<TInstrumentForm> TARMv4T::CreateInstrumentForm() {
    return std::make_unique<TARM_BaseInstrumentForm>(GetKorvoDevice().Get(), GetJTagDevice());
}

// ---- Breakpoints ----

void TARMv4T::CreateHardwareBreakpoints() {
    // One hard breakpoint for each of the two EmbeddedICE units, which are reached through this
    // driver's own ICE interface.
    for (int unit : {0, 1})
        DebugManager().AddHardBreakPoint(
            TARMHardBreakpointPoint::ForUnit(static_cast<IARMEmbeddedICE*>(this), unit));
}

uint32_t TARMv4T::InsertSoftBreakpoint(int32_t Space, int64_t Address) {
    if (Space != 0) return 0;
    // Bit 0 marks a Thumb address: 0x8001 patches the halfword at 0x8000 with 0xBE00, while 0x8000
    // patches a whole ARM word. The returned value is what RemoveSoftBreakpoint needs as Saved.
    if (Address & 1) {
        const uint32_t base = uint32_t(Address) & ~1u;
        uint16_t replaced = 0;
        ReadMemoryHalfword(base, replaced);
        WriteMemoryHalfword(base, uint16_t(cThumbBreakpoint));
        return replaced;
    }
    uint32_t replaced = 0;
    ReadMemoryWord(uint32_t(Address), replaced);
    WriteMemoryWord(uint32_t(Address), cArmBreakpoint);
    return replaced;
}

LongBool TARMv4T::RemoveSoftBreakpoint(int32_t Space, int64_t Address, uint32_t Saved) {
    if (Space != 0) return 0;
    // Address must carry the same bit 0 as at insertion, since it alone decides whether two or
    // four bytes are put back.
    if (Address & 1)
        WriteMemoryHalfword(uint32_t(Address) & ~1u, uint16_t(Saved));
    else
        WriteMemoryWord(uint32_t(Address), Saved);
    return -1;
}

// ---- Diagnostics ----

// The register passes and the memory test that the ARM drivers share. Registers that
// follow others or the core's state are kept out: R15 and LC move with every injected
// instruction, TBIT is read only, and the SPSR of the test's mode is not a register.
LongBool TARMv4T::RunDiagnostic() {
    // Cleared before the channel check, so a run that cannot start leaves an empty log, not the
    // previous one.
    FDiagnosticLog.Clear();
    if (!HasChannel()) return 0;
    return InDeviceAccess([&] {
        TRegisterTestMoves moves;
        moves.Count = cRegisterCount;
        // The flags take the test's values; mode and state stay, so no bank changes under it.
        moves.Mask = [this](int32_t Index, uint32_t Value) {
            // In mode 0x13, a test value of 0x12345678 becomes 0x100000D3: the flags vary,
            // interrupts stay masked and the T bit stays clear.
            if (Index == cRegister_CPSR) return (Value & 0xF0000000u) | 0xC0u | FCurrentMode;
            if (Index == cRegister_SPSR || Index == cRegister_TBIT) return 0u;
            return Value;
        };
        // Reads go through the same mask as writes, so bits that the test does not control cannot
        // show up as differences; ReadRaw gives the unmasked value.
        moves.Read = [&](int32_t Index) {
            uint32_t value = 0;
            ReadCoreRegister(uint8_t(Index), value);
            return moves.Mask(Index, value);
        };
        moves.ReadRaw = [&](int32_t Index) {
            uint32_t value = 0;
            ReadCoreRegister(uint8_t(Index), value);
            return value;
        };
        moves.Write = [&](int32_t Index, uint32_t Value) {
            WriteCoreRegister(uint8_t(Index), moves.Mask(Index, Value));
        };
        moves.ShortName = [&](int32_t Index) { return GetProcessorRegisterShortName(Index); };
        moves.SkipWrite = [](int32_t Index) {
            return Index == cRegister_PC || Index == cRegister_LC || Index == cRegister_TBIT ||
                   Index == cRegister_SPSR;
        };
        moves.SkipChange = [](int32_t Index) { return Index == cRegister_PC || Index == cRegister_LC; };
        bool passed = true;
        // The pass is called before the && looks at the earlier result, so all five rounds run and
        // log even after a failure.
        for (int round = 1; round <= 5; ++round)
            passed = RegisterTestPass(round, moves, FDiagnosticLog) && passed;
        const TMemoryTransfer transfer = [this](bool Write, uint32_t* Buffer, int64_t Count,
                                                uint64_t Address) {
            if (Write)
                WriteMemoryBlock(Buffer, int64_t(Address), int32_t(Count));
            else
                ReadMemoryBlock(Buffer, int64_t(Address), int32_t(Count));
        };
        // The memory test also comes first in its expression and runs whatever the registers gave;
        // the diagnostic succeeds only when both did.
        return MemoryTest(transfer, FDiagnosticLog) && passed;
    })
               ? -1
               : 0;
}

} // namespace benchware
