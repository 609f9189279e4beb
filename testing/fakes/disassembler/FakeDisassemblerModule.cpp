// A disassembler module of one processor family, built once per family (FAKE_DISASM_FAMILY
// selects the table): a few instruction words decode to their texts, any other word to
// ".word 0x<hex>", so that a test sees the word the loader read. Every text starts with
// the address column, as the real modules' do.
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "benchware/Disassemblers/RT_DisassemblerExports.h"
#include "platform/Modules.h"

namespace {

struct TEntry {
    uint32_t Word;
    const char* Text;
};

// Units the address advances by per instruction, and the table.
#if FAKE_DISASM_FAMILY == 1 // 8051
constexpr uint32_t cUnits = 1;
constexpr TEntry cTable[] = {{0x00, "NOP"}, {0x22, "RET"}, {0x32, "RETI"}};
#elif FAKE_DISASM_FAMILY == 2 // 165x
constexpr uint32_t cUnits = 1;
constexpr TEntry cTable[] = {{0x0000, "NOP"}, {0x0008, "RETURN"}, {0x0063, "SLEEP"}};
#elif FAKE_DISASM_FAMILY == 3 // Z80
constexpr uint32_t cUnits = 1;
constexpr TEntry cTable[] = {{0x00, "NOP"}, {0x76, "HALT"}, {0xC9, "RET"}};
#elif FAKE_DISASM_FAMILY == 4 // MRW3000
constexpr uint32_t cUnits = 4;
constexpr TEntry cTable[] = {{0x00000000, "nop"}, {0x12345678, "ldi r1, 0x5678"}};
#elif FAKE_DISASM_FAMILY == 5 // PowerPC
constexpr uint32_t cUnits = 4;
constexpr TEntry cTable[] = {{0x60000000, "nop"}, {0x4E800020, "blr"}};
#elif FAKE_DISASM_FAMILY == 6 // MicroBlaze
constexpr uint32_t cUnits = 4;
constexpr TEntry cTable[] = {{0x80000000, "or r0, r0, r0"}, {0xB60F0008, "rtsd r15, 8"}};
#elif FAKE_DISASM_FAMILY == 7 // Nios II
constexpr uint32_t cUnits = 4;
constexpr TEntry cTable[] = {{0x0001883A, "nop"}, {0xF800283A, "ret"}};
#elif FAKE_DISASM_FAMILY == 8 // ARM, with the reduced instruction set
constexpr uint32_t cUnits = 4;
constexpr TEntry cTable[] = {{0xE1A00000, "mov r0, r0"}, {0xE12FFF1E, "bx lr"}};
constexpr TEntry cReducedTable[] = {{0x46C0, "mov r8, r8"}, {0x4770, "bx lr"}};
int32_t gReduced = 0;
#else
#error "FAKE_DISASM_FAMILY names no family"
#endif

int32_t gInitCount = 0;
char gText[128];

template <size_t N> const char* Find(const TEntry (&Table)[N], uint32_t Word) {
    for (const TEntry& e : Table)
        if (e.Word == Word) return e.Text;
    return nullptr;
}

} // namespace

RACKMERE_EXPORT void InitDisassembler() {
    ++gInitCount;
}

RACKMERE_EXPORT const char* DisassembleInstruction(uint32_t Options, uint32_t* Address,
                                                   TDisassemblerReadCallback ReadCallback, void* Context) {
    const uint32_t address = *Address;
    const uint32_t word = ReadCallback(address, 0, Options, Context);
    const char* text = Find(cTable, word);
    uint32_t units = cUnits;
#if FAKE_DISASM_FAMILY == 8
    if (gReduced) {
        text = Find(cReducedTable, word);
        units = 2;
    }
#endif
    // The address column, then the instruction; an uninitialised module says so.
    if (gInitCount == 0)
        std::snprintf(gText, sizeof gText, "%08X  <not initialised>", address);
    else if (text)
        std::snprintf(gText, sizeof gText, "%08X  %s", address, text);
    else
        std::snprintf(gText, sizeof gText, "%08X  .word 0x%X", address, word);
    *Address = address + units;
    return gText;
}

#if FAKE_DISASM_FAMILY == 8
RACKMERE_EXPORT void SetReducedInstructionSet(int32_t Reduced) {
    gReduced = Reduced;
}
static_assert(std::is_same_v<decltype(&SetReducedInstructionSet), TSetReducedInstructionSetProc>);
#endif
static_assert(std::is_same_v<decltype(&InitDisassembler), TInitDisassemblerProc>);
static_assert(std::is_same_v<decltype(&DisassembleInstruction), TDisassembleInstructionProc>);
