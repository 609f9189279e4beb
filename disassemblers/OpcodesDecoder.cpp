/*
 * Wraps the C interface of libopcodes, which delivers its text through callbacks, in a call that
 * returns one decoded instruction. The constructor fills a disassemble_info for the chosen family
 * and fetches the matching print function. Decode then lends the caller's reader to the state and
 * runs that function, which calls back for memory, text and addresses. Since the text, the reader
 * and the error flag live in the one TState, calls on the same object must not overlap.
 */
#include "disassemblers/OpcodesDecoder.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include <dis-asm.h>

namespace disassemblers {

namespace {

struct TFamilyInfo {
    bfd_architecture Arch;
    unsigned long Mach;
    bool Big;
    const char* Name;
};

// The enum value is the index, so the rows must stay in the order of TFamily.
const TFamilyInfo& Info(TOpcodesDecoder::TFamily Family) {
    static const TFamilyInfo cInfo[] = {
        {bfd_arch_microblaze, 0, true, "MicroBlaze"},
        {bfd_arch_nios2, bfd_mach_nios2r1, false, "Nios II"},
        {bfd_arch_mips, bfd_mach_mips3000, true, "MIPS I"},
    };
    return cInfo[Family];
}

} // namespace

struct TOpcodesDecoder::TState {
    TFamilyInfo Family;
    disassembler_ftype Print = nullptr;
    disassemble_info Dis{};
    std::string Text;
    // Borrowed from the caller, set just while Decode runs.
    const TWordReader* Read = nullptr;
    bool ReadFailed = false;

    static int Append(void* Stream, const char* Format, ...) {
        auto* self = static_cast<TState*>(Stream);
        char buffer[256];
        va_list args;
        va_start(args, Format);
        const int n = std::vsnprintf(buffer, sizeof buffer, Format, args);
        va_end(args);
        // vsnprintf returns the length it wanted, not what fitted, so the count is cut to the 255
        // characters in the buffer. A negative result appends nothing.
        if (n > 0) self->Text.append(buffer, size_t(std::min<int>(n, sizeof buffer - 1)));
        return n;
    }
    static int AppendStyled(void* Stream, enum disassembler_style, const char* Format, ...) {
        auto* self = static_cast<TState*>(Stream);
        char buffer[256];
        va_list args;
        va_start(args, Format);
        const int n = std::vsnprintf(buffer, sizeof buffer, Format, args);
        va_end(args);
        if (n > 0) self->Text.append(buffer, size_t(std::min<int>(n, sizeof buffer - 1)));
        return n;
    }
    // Memory is what the loader reads: the bytes of aligned 32-bit words in the family's
    // byte order.
    static int ReadMemory(bfd_vma Address, bfd_byte* Buffer, unsigned int Length, disassemble_info* Info) {
        auto* self = static_cast<TState*>(Info->application_data);
        if (!self->Read || !*self->Read) return -1;
        // An aligned address has its low two bits clear, so this start value matches none and the
        // first byte forces a read.
        uint64_t cachedAt = ~uint64_t(0);
        uint32_t word = 0;
        for (unsigned int i = 0; i < Length; ++i) {
            const uint64_t at = uint64_t(Address) + i;
            const uint64_t aligned = at & ~uint64_t(3);
            if (aligned != cachedAt) {
                word = (*self->Read)(uint32_t(aligned));
                cachedAt = aligned;
            }
            const unsigned k = unsigned(at & 3);
            // Byte k of the word 0x11223344 at k = 1 is 0x22 in big-endian order (shift 16) and
            // 0x33 in little-endian order (shift 8).
            Buffer[i] = bfd_byte(word >> (self->Family.Big ? 24 - 8 * k : 8 * k));
        }
        return 0;
    }
    // Records the failure instead of printing a message into the text; Decode checks the flag
    // afterwards.
    static void MemoryError(int, bfd_vma, disassemble_info* Info) {
        static_cast<TState*>(Info->application_data)->ReadFailed = true;
    }
    // Targets as `objdump` prints them where it knows no symbols, in the cores' 32 bits.
    static void PrintAddress(bfd_vma Address, disassemble_info* Info) {
        Info->fprintf_func(Info->stream, "0x%" PRIx64, uint64_t(Address) & 0xFFFFFFFFu);
    }
};

TOpcodesDecoder::TOpcodesDecoder(TFamily AFamily)
    : FState(std::make_unique<TState>()) {
    TState& s = *FState;
    s.Family = Info(AFamily);
    // The library keeps this raw pointer as its stream, which holds because the state sits on the
    // heap and stays there for the decoder's life.
    init_disassemble_info(&s.Dis, &s, &TState::Append, &TState::AppendStyled);
    s.Dis.arch = s.Family.Arch;
    s.Dis.mach = s.Family.Mach;
    s.Dis.endian = s.Family.Big ? BFD_ENDIAN_BIG : BFD_ENDIAN_LITTLE;
    s.Dis.endian_code = s.Dis.endian;
    s.Dis.read_memory_func = &TState::ReadMemory;
    s.Dis.memory_error_func = &TState::MemoryError;
    s.Dis.print_address_func = &TState::PrintAddress;
    s.Dis.application_data = &s;
    // Needs the architecture set above, by which it picks the target's own setup.
    disassemble_init_for_target(&s.Dis);
    s.Print = disassembler(s.Family.Arch, s.Family.Big, s.Family.Mach, nullptr);
}

TOpcodesDecoder::~TOpcodesDecoder() {
    disassemble_free_target(&FState->Dis);
}

TDecoded TOpcodesDecoder::Decode(uint32_t Address, const TWordReader& Read) {
    TState& s = *FState;
    if (!s.Print)
        return NotDecoded(
            std::string("the GNU opcodes library of this system (libopcodes-multiarch) has no ") +
            s.Family.Name + " disassembler");
    // The callbacks only append, so text left from the previous instruction would run into this
    // one.
    s.Text.clear();
    s.Read = &Read;
    s.ReadFailed = false;
    const int length = s.Print(bfd_vma(Address), &s.Dis);
    s.Read = nullptr;
    if (length <= 0 || s.ReadFailed) return NotDecoded("the instruction's bytes cannot be read");
    TDecoded d;
    d.Text = s.Text;
    d.Length = uint32_t(length);
    return d;
}

} // namespace disassemblers
