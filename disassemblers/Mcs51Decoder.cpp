/*
 * Decodes one 8051 instruction by looking up its first byte in a 256-row table that holds a
 * mnemonic and a comma-separated list of operand kinds. DecodeMcs51 walks the list from left to
 * right, and kinds that stand for encoded bytes take them through the read callback, so the list
 * decides both text and length. Direct and bit addresses appear under a register name where
 * SfrName knows one, otherwise in hex. The undefined opcode answers a reason and length 0 before
 * any further byte is read.
 */
#include "disassemblers/Mcs51Decoder.h"

#include <cstdio>

namespace disassemblers {

namespace {

// The operand kinds of the table: A..Z stand for what the bytes after the opcode hold.
//   d direct byte   b bit address   /b its complement   # immediate byte   D 16-bit immediate
//   r relative jump   L long (16-bit) address   P 11-bit page address   S direct source
//   (MOV direct,direct holds its source first)
struct TOpcode {
    const char* Mnemonic;
    // The letters are matched as whole items between commas and case counts: d is a direct byte
    // and D a 16-bit immediate. An item that matches no kind is printed as it stands.
    const char* Operands; // comma-separated kinds and fixed operands; "" for none
};

// Rows of 16, from 0x00; "?" is the one opcode the family leaves undefined (0xA5).
constexpr TOpcode cTable[256] = {
    // 0x00
    {"nop", ""},
    {"ajmp", "P"},
    {"ljmp", "L"},
    {"rr", "a"},
    {"inc", "a"},
    {"inc", "d"},
    {"inc", "@r0"},
    {"inc", "@r1"},
    {"inc", "r0"},
    {"inc", "r1"},
    {"inc", "r2"},
    {"inc", "r3"},
    {"inc", "r4"},
    {"inc", "r5"},
    {"inc", "r6"},
    {"inc", "r7"},
    // 0x10
    {"jbc", "b,r"},
    {"acall", "P"},
    {"lcall", "L"},
    {"rrc", "a"},
    {"dec", "a"},
    {"dec", "d"},
    {"dec", "@r0"},
    {"dec", "@r1"},
    {"dec", "r0"},
    {"dec", "r1"},
    {"dec", "r2"},
    {"dec", "r3"},
    {"dec", "r4"},
    {"dec", "r5"},
    {"dec", "r6"},
    {"dec", "r7"},
    // 0x20
    {"jb", "b,r"},
    {"ajmp", "P"},
    {"ret", ""},
    {"rl", "a"},
    {"add", "a,#"},
    {"add", "a,d"},
    {"add", "a,@r0"},
    {"add", "a,@r1"},
    {"add", "a,r0"},
    {"add", "a,r1"},
    {"add", "a,r2"},
    {"add", "a,r3"},
    {"add", "a,r4"},
    {"add", "a,r5"},
    {"add", "a,r6"},
    {"add", "a,r7"},
    // 0x30
    {"jnb", "b,r"},
    {"acall", "P"},
    {"reti", ""},
    {"rlc", "a"},
    {"addc", "a,#"},
    {"addc", "a,d"},
    {"addc", "a,@r0"},
    {"addc", "a,@r1"},
    {"addc", "a,r0"},
    {"addc", "a,r1"},
    {"addc", "a,r2"},
    {"addc", "a,r3"},
    {"addc", "a,r4"},
    {"addc", "a,r5"},
    {"addc", "a,r6"},
    {"addc", "a,r7"},
    // 0x40
    {"jc", "r"},
    {"ajmp", "P"},
    {"orl", "d,a"},
    {"orl", "d,#"},
    {"orl", "a,#"},
    {"orl", "a,d"},
    {"orl", "a,@r0"},
    {"orl", "a,@r1"},
    {"orl", "a,r0"},
    {"orl", "a,r1"},
    {"orl", "a,r2"},
    {"orl", "a,r3"},
    {"orl", "a,r4"},
    {"orl", "a,r5"},
    {"orl", "a,r6"},
    {"orl", "a,r7"},
    // 0x50
    {"jnc", "r"},
    {"acall", "P"},
    {"anl", "d,a"},
    {"anl", "d,#"},
    {"anl", "a,#"},
    {"anl", "a,d"},
    {"anl", "a,@r0"},
    {"anl", "a,@r1"},
    {"anl", "a,r0"},
    {"anl", "a,r1"},
    {"anl", "a,r2"},
    {"anl", "a,r3"},
    {"anl", "a,r4"},
    {"anl", "a,r5"},
    {"anl", "a,r6"},
    {"anl", "a,r7"},
    // 0x60
    {"jz", "r"},
    {"ajmp", "P"},
    {"xrl", "d,a"},
    {"xrl", "d,#"},
    {"xrl", "a,#"},
    {"xrl", "a,d"},
    {"xrl", "a,@r0"},
    {"xrl", "a,@r1"},
    {"xrl", "a,r0"},
    {"xrl", "a,r1"},
    {"xrl", "a,r2"},
    {"xrl", "a,r3"},
    {"xrl", "a,r4"},
    {"xrl", "a,r5"},
    {"xrl", "a,r6"},
    {"xrl", "a,r7"},
    // 0x70
    {"jnz", "r"},
    {"acall", "P"},
    {"orl", "c,b"},
    {"jmp", "@a+dptr"},
    {"mov", "a,#"},
    {"mov", "d,#"},
    {"mov", "@r0,#"},
    {"mov", "@r1,#"},
    {"mov", "r0,#"},
    {"mov", "r1,#"},
    {"mov", "r2,#"},
    {"mov", "r3,#"},
    {"mov", "r4,#"},
    {"mov", "r5,#"},
    {"mov", "r6,#"},
    {"mov", "r7,#"},
    // 0x80
    {"sjmp", "r"},
    {"ajmp", "P"},
    {"anl", "c,b"},
    {"movc", "a,@a+pc"},
    {"div", "ab"},
    {"mov", "S"},
    {"mov", "d,@r0"},
    {"mov", "d,@r1"},
    {"mov", "d,r0"},
    {"mov", "d,r1"},
    {"mov", "d,r2"},
    {"mov", "d,r3"},
    {"mov", "d,r4"},
    {"mov", "d,r5"},
    {"mov", "d,r6"},
    {"mov", "d,r7"},
    // 0x90
    {"mov", "dptr,D"},
    {"acall", "P"},
    {"mov", "b,c"},
    {"movc", "a,@a+dptr"},
    {"subb", "a,#"},
    {"subb", "a,d"},
    {"subb", "a,@r0"},
    {"subb", "a,@r1"},
    {"subb", "a,r0"},
    {"subb", "a,r1"},
    {"subb", "a,r2"},
    {"subb", "a,r3"},
    {"subb", "a,r4"},
    {"subb", "a,r5"},
    {"subb", "a,r6"},
    {"subb", "a,r7"},
    // 0xA0
    {"orl", "c,/b"},
    {"ajmp", "P"},
    {"mov", "c,b"},
    {"inc", "dptr"},
    {"mul", "ab"},
    {"?", ""},
    {"mov", "@r0,d"},
    {"mov", "@r1,d"},
    {"mov", "r0,d"},
    {"mov", "r1,d"},
    {"mov", "r2,d"},
    {"mov", "r3,d"},
    {"mov", "r4,d"},
    {"mov", "r5,d"},
    {"mov", "r6,d"},
    {"mov", "r7,d"},
    // 0xB0
    {"anl", "c,/b"},
    {"acall", "P"},
    {"cpl", "b"},
    {"cpl", "c"},
    {"cjne", "a,#,r"},
    {"cjne", "a,d,r"},
    {"cjne", "@r0,#,r"},
    {"cjne", "@r1,#,r"},
    {"cjne", "r0,#,r"},
    {"cjne", "r1,#,r"},
    {"cjne", "r2,#,r"},
    {"cjne", "r3,#,r"},
    {"cjne", "r4,#,r"},
    {"cjne", "r5,#,r"},
    {"cjne", "r6,#,r"},
    {"cjne", "r7,#,r"},
    // 0xC0
    {"push", "d"},
    {"ajmp", "P"},
    {"clr", "b"},
    {"clr", "c"},
    {"swap", "a"},
    {"xch", "a,d"},
    {"xch", "a,@r0"},
    {"xch", "a,@r1"},
    {"xch", "a,r0"},
    {"xch", "a,r1"},
    {"xch", "a,r2"},
    {"xch", "a,r3"},
    {"xch", "a,r4"},
    {"xch", "a,r5"},
    {"xch", "a,r6"},
    {"xch", "a,r7"},
    // 0xD0
    {"pop", "d"},
    {"acall", "P"},
    {"setb", "b"},
    {"setb", "c"},
    {"da", "a"},
    {"djnz", "d,r"},
    {"xchd", "a,@r0"},
    {"xchd", "a,@r1"},
    {"djnz", "r0,r"},
    {"djnz", "r1,r"},
    {"djnz", "r2,r"},
    {"djnz", "r3,r"},
    {"djnz", "r4,r"},
    {"djnz", "r5,r"},
    {"djnz", "r6,r"},
    {"djnz", "r7,r"},
    // 0xE0
    {"movx", "a,@dptr"},
    {"ajmp", "P"},
    {"movx", "a,@r0"},
    {"movx", "a,@r1"},
    {"clr", "a"},
    {"mov", "a,d"},
    {"mov", "a,@r0"},
    {"mov", "a,@r1"},
    {"mov", "a,r0"},
    {"mov", "a,r1"},
    {"mov", "a,r2"},
    {"mov", "a,r3"},
    {"mov", "a,r4"},
    {"mov", "a,r5"},
    {"mov", "a,r6"},
    {"mov", "a,r7"},
    // 0xF0
    {"movx", "@dptr,a"},
    {"acall", "P"},
    {"movx", "@r0,a"},
    {"movx", "@r1,a"},
    {"cpl", "a"},
    {"mov", "d,a"},
    {"mov", "@r0,a"},
    {"mov", "@r1,a"},
    {"mov", "r0,a"},
    {"mov", "r1,a"},
    {"mov", "r2,a"},
    {"mov", "r3,a"},
    {"mov", "r4,a"},
    {"mov", "r5,a"},
    {"mov", "r6,a"},
    {"mov", "r7,a"},
};

// The special function registers every member of the family has (with the 8052's timer 2).
const char* SfrName(uint32_t Address) {
    switch (Address) {
    case 0x80:
        return "p0";
    case 0x81:
        return "sp";
    case 0x82:
        return "dpl";
    case 0x83:
        return "dph";
    case 0x87:
        return "pcon";
    case 0x88:
        return "tcon";
    case 0x89:
        return "tmod";
    case 0x8A:
        return "tl0";
    case 0x8B:
        return "tl1";
    case 0x8C:
        return "th0";
    case 0x8D:
        return "th1";
    case 0x90:
        return "p1";
    case 0x98:
        return "scon";
    case 0x99:
        return "sbuf";
    case 0xA0:
        return "p2";
    case 0xA8:
        return "ie";
    case 0xB0:
        return "p3";
    case 0xB8:
        return "ip";
    case 0xC8:
        return "t2con";
    case 0xCA:
        return "rcap2l";
    case 0xCB:
        return "rcap2h";
    case 0xCC:
        return "tl2";
    case 0xCD:
        return "th2";
    case 0xD0:
        return "psw";
    case 0xE0:
        return "acc";
    case 0xF0:
        return "b";
    default:
        // Null tells Direct and Bit to print the address in hex instead.
        return nullptr;
    }
}

// Pads with zeros to at least Digits and never cuts: Hex(5, 2) gives 0x05.
std::string Hex(uint32_t Value, int Digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", Digits, Value);
    return buffer;
}

// 0x90 gives p1, while 0x30 has no name and stays 0x30.
std::string Direct(uint32_t Address) {
    if (const char* name = SfrName(Address)) return name;
    return Hex(Address, 2);
}

// Bits 0..0x7F lie in the bytes 0x20..0x2F; the others are the bits of the SFRs at
// multiples of 8.
std::string Bit(uint32_t Address) {
    // Bit address 0x0D is in byte 0x20 + 1, so it prints as 0x21.5. 0xD7 belongs to the register
    // at 0xD0 and prints as psw.7. A register without a name keeps its hex address, as in 0xC0.1.
    const uint32_t byte = Address < 0x80 ? 0x20 + (Address >> 3) : Address & 0xF8;
    const char* name = Address < 0x80 ? nullptr : SfrName(byte);
    return (name ? std::string(name) : Hex(byte, 2)) + "." + std::to_string(Address & 7);
}

} // namespace

TDecoded DecodeMcs51(uint32_t Address, const TWordReader& Read) {
    // The mask keeps the index within the table's 256 rows whatever the callback returns.
    const uint32_t opcode = Read(Address) & 0xFF;
    const TOpcode& op = cTable[opcode];
    if (op.Mnemonic[0] == '?') return NotDecoded("0xA5 is no instruction of the 8051 family");
    // Bytes after the opcode, taken in order as the operands use them.
    uint32_t next = Address + 1;
    // Each call moves next on by one byte, and next later gives the length. A byte must therefore
    // be taken exactly once and in the order it is stored.
    auto take = [&] { return Read(next++) & 0xFF; };
    std::string operands;
    std::string kinds = op.Operands;
    size_t at = 0;
    // An empty list has no operands at all and skips the loop; otherwise the loop ends at the item
    // with no comma after it.
    while (at <= kinds.size() && !kinds.empty()) {
        const size_t comma = kinds.find(',', at);
        const std::string kind =
            kinds.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        std::string text;
        if (kind == "d") {
            text = Direct(take());
        } else if (kind == "b") {
            text = Bit(take());
        } else if (kind == "/b") {
            text = "/" + Bit(take());
        } else if (kind == "#") {
            text = "#" + Hex(take(), 2);
        } else if (kind == "D") {
            // The high byte comes first in memory: 0x12, 0x34 gives #0x1234. Taking it in a
            // statement of its own fixes the order of the two reads, which a single expression
            // would leave open.
            const uint32_t high = take();
            text = "#" + Hex(high << 8 | take(), 4);
        } else if (kind == "r") {
            // The byte is signed, so 0xFE means two bytes back.
            const int8_t offset = int8_t(take());
            // The jump counts from the end of the instruction. That works because r is the last
            // item in every row that has it, so next is already past all the bytes. For sjmp at
            // 0x0100 with 0xFE, next is 0x0102 and the target 0x0100. The mask wraps the result
            // within 64K.
            text = Hex((next + int32_t(offset)) & 0xFFFF, 4);
        } else if (kind == "L") {
            const uint32_t high = take();
            text = Hex(high << 8 | take(), 4);
        } else if (kind == "P") {
            const uint32_t low = take();
            // The target lies in the 2K page of the following instruction, so next must already be
            // past the low byte. The opcode's top three bits supply bits 8 to 10: opcode 0x61 and
            // byte 0x20 at address 0x1800 give 0x1800, 0x300 and 0x20, together 0x1B20. An
            // instruction at 0x07FE already uses the page at 0x0800.
            text = Hex((next & 0xF800) | (opcode >> 5) << 8 | low, 4);
        } else if (kind == "S") {
            const uint32_t source = take();
            // Stored source first but printed destination first: the bytes 0x85, 0x30, 0x90 read
            // mov p1,0x30. This one item writes both operands, including the comma between them.
            text = Direct(take()) + "," + Direct(source);
        } else {
            // Fixed operands such as a, @r0 or dptr are part of the opcode and take no byte.
            text = kind;
        }
        if (!operands.empty()) operands += ",";
        operands += text;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    TDecoded d;
    d.Text = operands.empty() ? std::string(op.Mnemonic) : std::string(op.Mnemonic) + "\t" + operands;
    // One for the opcode plus the bytes taken: cjne a,#,r takes an immediate and an offset, so its
    // length is 3.
    d.Length = next - Address;
    return d;
}

} // namespace disassemblers
