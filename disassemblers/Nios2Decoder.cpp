/*
 * Turns one 32-bit instruction word into text and keeps nothing between calls. DecodeNios2 cuts
 * the word into fields, answers the two jump operations at once, then searches one of two tables:
 * cRTypes when the low six bits are 0x3A, cITypes otherwise. The form string of the matching row
 * decides which fields become operands and in what order, so a new operation of a known form needs
 * just a row. Shorter spellings such as nop and movi are tested before the general text of their
 * operation. A word that matches nothing ends in NotDecoded with a reason.
 */
#include "disassemblers/Nios2Decoder.h"

#include <cstdio>
#include <iterator>

namespace disassemblers {

namespace {

// The mask keeps the index inside the 32 entries. A null entry, 2 to 23, falls back on its number,
// so 5 gives "r5" while 27 gives "sp".
std::string Register(uint32_t N) {
    static const char* const cNamed[32] = {
        "zero",  "at",    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, "et",    "bt",    "gp",    "sp",    "fp",    "ea",    "ba",    "ra"};
    return cNamed[N & 31] ? cNamed[N & 31] : "r" + std::to_string(N & 31);
}

// The bound comes from the table itself, so a name added at its end takes effect at once. Numbers
// past it stay numeric: 20 gives "ctl20".
std::string Control(uint32_t N) {
    static const char* const cNamed[] = {"status",  "estatus",   "bstatus", "ienable", "ipending", "cpuid",
                                         "ctl6",    "exception", "pteaddr", "tlbacc",  "tlbmisc",  "ctl11",
                                         "badaddr", "config",    "mpubase", "mpuacc"};
    return N < std::size(cNamed) ? cNamed[N] : "ctl" + std::to_string(N);
}

std::string Hex(uint32_t Value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%x", Value);
    return buffer;
}

// How an I-type operation writes its operands: "bai" rB,rA,imm; "abr" rA,rB,branch target;
// "mem" rB,imm(rA); "cache" imm(rA); "br" target; "custom".
struct TIType {
    uint8_t Op;
    const char* Mnemonic;
    // DecodeNios2 compares this text; a form it does not test for would fall through to its last
    // return and print like "br".
    const char* Form;
    // Decides how "bai", "mem" and "cache" print 0xFFFF: -1 when set, 65535 when not. The branch
    // forms use the signed offset whatever this says.
    bool Signed; // the immediate is signed
};

// The search stops at the first row with a matching Op, so the order of rows is free but a second
// row for the same Op would never be reached.
constexpr TIType cITypes[] = {
    {0x03, "ldbu", "mem", true},      {0x04, "addi", "bai", true},     {0x05, "stb", "mem", true},
    {0x06, "br", "br", true},         {0x07, "ldb", "mem", true},      {0x08, "cmpgei", "bai", true},
    {0x0B, "ldhu", "mem", true},      {0x0C, "andi", "bai", false},    {0x0D, "sth", "mem", true},
    {0x0E, "bge", "abr", true},       {0x0F, "ldh", "mem", true},      {0x10, "cmplti", "bai", true},
    {0x13, "initda", "cache", true},  {0x14, "ori", "bai", false},     {0x15, "stw", "mem", true},
    {0x16, "blt", "abr", true},       {0x17, "ldw", "mem", true},      {0x18, "cmpnei", "bai", true},
    {0x1B, "flushda", "cache", true}, {0x1C, "xori", "bai", false},    {0x1E, "bne", "abr", true},
    {0x20, "cmpeqi", "bai", true},    {0x23, "ldbuio", "mem", true},   {0x24, "muli", "bai", true},
    {0x25, "stbio", "mem", true},     {0x26, "beq", "abr", true},      {0x27, "ldbio", "mem", true},
    {0x28, "cmpgeui", "bai", false},  {0x2B, "ldhuio", "mem", true},   {0x2C, "andhi", "bai", false},
    {0x2D, "sthio", "mem", true},     {0x2E, "bgeu", "abr", true},     {0x2F, "ldhio", "mem", true},
    {0x30, "cmpltui", "bai", false},  {0x33, "initd", "cache", true},  {0x34, "orhi", "bai", false},
    {0x35, "stwio", "mem", true},     {0x36, "bltu", "abr", true},     {0x37, "ldwio", "mem", true},
    {0x38, "rdprs", "bai", true},     {0x3B, "flushd", "cache", true}, {0x3C, "xorhi", "bai", false},
};

// R-type operations by extended opcode: "cab" rC,rA,rB; "ca" rC,rA; "cai" rC,rA,imm5;
// "a" rA; "c" rC; "-" none; "i" imm5; "ctl-r" rC,ctlN; "r-ctl" ctlN,rA.
struct TRType {
    uint8_t Opx;
    const char* Mnemonic;
    // A form unknown to DecodeNios2 would leave the operands empty and print the mnemonic alone.
    const char* Form;
};

constexpr TRType cRTypes[] = {
    {0x01, "eret", "-"},   {0x02, "roli", "cai"},    {0x03, "rol", "cab"},     {0x04, "flushp", "-"},
    {0x05, "ret", "-"},    {0x06, "nor", "cab"},     {0x07, "mulxuu", "cab"},  {0x08, "cmpge", "cab"},
    {0x09, "bret", "-"},   {0x0B, "ror", "cab"},     {0x0C, "flushi", "a"},    {0x0D, "jmp", "a"},
    {0x0E, "and", "cab"},  {0x10, "cmplt", "cab"},   {0x12, "slli", "cai"},    {0x13, "sll", "cab"},
    {0x14, "wrprs", "ca"}, {0x16, "or", "cab"},      {0x17, "mulxsu", "cab"},  {0x18, "cmpne", "cab"},
    {0x1A, "srli", "cai"}, {0x1B, "srl", "cab"},     {0x1C, "nextpc", "c"},    {0x1D, "callr", "a"},
    {0x1E, "xor", "cab"},  {0x1F, "mulxss", "cab"},  {0x20, "cmpeq", "cab"},   {0x24, "divu", "cab"},
    {0x25, "div", "cab"},  {0x26, "rdctl", "ctl-r"}, {0x27, "mul", "cab"},     {0x28, "cmpgeu", "cab"},
    {0x29, "initi", "a"},  {0x2D, "trap", "i"},      {0x2E, "wrctl", "r-ctl"}, {0x30, "cmpltu", "cab"},
    {0x31, "add", "cab"},  {0x34, "break", "i"},     {0x36, "sync", "-"},      {0x39, "sub", "cab"},
    {0x3A, "srai", "cai"}, {0x3B, "sra", "cab"},
};

// The tab is written only when operands follow, so "nop" or "sync" carries no trailing blank.
TDecoded Text(std::string Mnemonic, const std::string& Operands) {
    TDecoded d;
    d.Text = Operands.empty() ? Mnemonic : Mnemonic + "\t" + Operands;
    d.Length = 4;
    return d;
}

} // namespace

TDecoded DecodeNios2(uint32_t Address, const TWordReader& Read) {
    // Tested before Read, so a misaligned address causes no memory access.
    if (Address & 3) return NotDecoded("Nios II instructions lie on 4-byte boundaries");
    const uint32_t word = Read(Address);
    // From the top the word holds rA in bits 31-27, rB in 26-22, the 16-bit immediate in 21-6 and
    // the operation in 5-0.
    const uint32_t op = word & 0x3F, a = word >> 27, b = (word >> 22) & 31;
    const uint32_t imm16 = (word >> 6) & 0xFFFF;
    // The step through int16_t copies bit 15 upwards: 0xFFFC becomes -4.
    const auto simm = int32_t(int16_t(imm16));
    // The field counts words, so the shift by 2 makes 28 bits of byte address and Address supplies
    // the top four: field 0x400 at 0x10000000 gives 0x10001000.
    if (op == 0x00 || op == 0x01) // call, jmpi: 26 bits of the word address in the 256 MB region
        return Text(op ? "jmpi" : "call", Hex((Address & 0xF0000000u) | ((word >> 6) << 2)));
    if (op == 0x3A) {
        // R-type words divide the immediate's bits again: rC in 21-17, the extended opcode in
        // 16-11, imm5 in 10-6.
        const uint32_t c = (word >> 17) & 31, opx = (word >> 11) & 0x3F, imm5 = (word >> 6) & 31;
        // Has to precede the mov test, which an add of all zero registers also meets and which
        // would print "mov zero,zero".
        if (opx == 0x31 && a == 0 && b == 0 && c == 0) return Text("nop", "");
        if (opx == 0x31 && b == 0) return Text("mov", Register(c) + "," + Register(a));
        if (opx == 0x05 && a == 31) return Text("ret", "");
        for (const TRType& r : cRTypes) {
            if (r.Opx != opx) continue;
            const std::string form = r.Form;
            std::string operands;
            if (form == "cab") operands = Register(c) + "," + Register(a) + "," + Register(b);
            if (form == "ca") operands = Register(c) + "," + Register(a);
            if (form == "cai") operands = Register(c) + "," + Register(a) + "," + std::to_string(imm5);
            if (form == "a") operands = Register(a);
            if (form == "c") operands = Register(c);
            // break and trap name their number unless it is 0.
            if (form == "i" && imm5 != 0) operands = std::to_string(imm5);
            // For rdctl and wrctl the imm5 field holds the control register's number.
            if (form == "ctl-r") operands = Register(c) + "," + Control(imm5);
            if (form == "r-ctl") operands = Control(imm5) + "," + Register(a);
            return Text(r.Mnemonic, operands);
        }
        return NotDecoded(Hex(word) + " has no R-type operation " + Hex(opx) + " of the Nios II");
    }
    for (const TIType& i : cITypes) {
        if (i.Op != op) continue;
        const std::string form = i.Form;
        const std::string imm = i.Signed ? std::to_string(simm) : std::to_string(imm16);
        // Offsets count from the following instruction; unsigned arithmetic lets a negative one
        // wrap correctly. At 0x1000 an offset of -4 gives 0x1000, a branch to itself.
        const uint32_t target = Address + 4 + uint32_t(simm);
        if (form == "bai") {
            // With register zero as source, these three operations merely load a constant, hence
            // the mov spellings without rA.
            if (op == 0x04 && a == 0) return Text("movi", Register(b) + "," + std::to_string(simm));
            if (op == 0x14 && a == 0) return Text("movui", Register(b) + "," + std::to_string(imm16));
            if (op == 0x34 && a == 0) return Text("movhi", Register(b) + "," + std::to_string(imm16));
            return Text(i.Mnemonic, Register(b) + "," + Register(a) + "," + imm);
        }
        if (form == "abr") return Text(i.Mnemonic, Register(a) + "," + Register(b) + "," + Hex(target));
        if (form == "mem") return Text(i.Mnemonic, Register(b) + "," + imm + "(" + Register(a) + ")");
        if (form == "cache") return Text(i.Mnemonic, imm + "(" + Register(a) + ")");
        return Text(i.Mnemonic, Hex(target)); // br
    }
    if (op == 0x32) return NotDecoded(Hex(word) + " is a custom instruction of this core's own design");
    return NotDecoded(Hex(word) + " has no operation " + Hex(op) + " of the Nios II");
}

} // namespace disassemblers
