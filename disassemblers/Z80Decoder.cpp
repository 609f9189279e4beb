/*
 * Decodes one Z80 instruction by splitting the opcode into bit fields that index small tables of
 * names. DecodeZ80 looks at the first byte: 0xED leads to Ed, 0xDD and 0xFD set up an index
 * register and pass the next byte to Unprefixed, and other bytes go to Unprefixed directly, which
 * hands 0xCB on to Cb. They all draw bytes from one TZ80Reader, so the order of reads must follow
 * the order of bytes in memory, and the final position gives the length. A shared TIndex carries
 * the prefix's register and records whether it was used.
 */
#include "disassemblers/Z80Decoder.h"

#include <cstdio>

namespace disassemblers {

namespace {

// Entry 6 is the memory operand, not a register, which is why several places treat the value 6
// apart.
const char* const cR[8] = {"b", "c", "d", "e", "h", "l", "(hl)", "a"};
const char* const cRp[4] = {"bc", "de", "hl", "sp"};
// Differs from cRp in its last entry: push and pop take af where the other pair operations take
// sp.
const char* const cRp2[4] = {"bc", "de", "hl", "af"};
const char* const cCc[8] = {"nz", "z", "nc", "c", "po", "pe", "p", "m"};
// The tab and, where the syntax wants it, "a," are part of the entry, so callers append the
// operand directly: 0x80 gives "add a,b", 0x90 "sub b".
const char* const cAlu[8] = {"add\ta,", "adc\ta,", "sub\t", "sbc\ta,", "and\t", "xor\t", "or\t", "cp\t"};
const char* const cRot[8] = {"rlc", "rrc", "rl", "rr", "sla", "sra", "sll", "srl"};
// Rows follow y from 4 to 7, columns z from 0 to 3.
const char* const cBlock[4][4] = {{"ldi", "cpi", "ini", "outi"},
                                  {"ldd", "cpd", "ind", "outd"},
                                  {"ldir", "cpir", "inir", "otir"},
                                  {"lddr", "cpdr", "indr", "otdr"}};

std::string Hex(uint32_t Value, int Digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", Digits, Value);
    return buffer;
}

// The bytes of one instruction, taken in order; Index is the prefix's register ("hl",
// "ix" or "iy") that stands for HL.
class TZ80Reader {
public:
    TZ80Reader(uint32_t AAddress, const TWordReader& ARead)
        : FNext(AAddress)
        , FRead(ARead) {}
    // Asks the reader for one address per byte and keeps the low eight bits of the answer.
    uint32_t Byte() { return FRead(FNext++) & 0xFF; }
    uint32_t Word() {
        // Read in a statement of its own because C++ does not fix which operand of | is evaluated
        // first, and the low byte comes first in memory.
        const uint32_t low = Byte();
        return low | Byte() << 8;
    }
    uint32_t Next() const { return FNext; }

private:
    uint32_t FNext;
    const TWordReader& FRead;
};

// Lives for one instruction; Register, Pair and Cb change it as they meet operands that the prefix
// affects.
struct TIndex {
    std::string Name = "hl"; // hl, ix or iy
    bool Displaced = false;  // (ix+d) read already (DD CB d op)
    int32_t Displacement = 0;
    bool Used = false; // the prefix changed something
};

std::string Displaced(const TIndex& Index) {
    const int32_t d = Index.Displacement;
    // The sign is written apart from the magnitude: -5 with ix gives "(ix-0x05)". Negating in 32
    // bits keeps -128 exact, as 0x80.
    return "(" + Index.Name + (d < 0 ? "-" : "+") + Hex(uint32_t(d < 0 ? -d : d), 2) + ")";
}

// Register z of the table: H, L and (HL) become the index's where a prefix is in force;
// (HL) takes a displacement byte.
std::string Register(uint32_t Z, TIndex& Index, TZ80Reader& In, bool IndexHalves = true) {
    if (Index.Name == "hl") return cR[Z];
    if (Z == 6) {
        // The displacement is one byte of the instruction, so the flag keeps a further call from
        // consuming another.
        if (!Index.Displaced) {
            Index.Displacement = int8_t(In.Byte());
            Index.Displaced = true;
        }
        Index.Used = true;
        return Displaced(Index);
    }
    if ((Z == 4 || Z == 5) && IndexHalves) {
        Index.Used = true;
        return Index.Name + (Z == 4 ? "h" : "l");
    }
    return cR[Z];
}

std::string Pair(const char* const* Table, uint32_t P, TIndex& Index) {
    // Entry 2 is hl in both pair tables, so one test serves either. No displacement is read here,
    // as the pair itself is meant and not the memory it points to.
    if (P == 2 && Index.Name != "hl") {
        Index.Used = true;
        return Index.Name;
    }
    return Table[P];
}

// Example: FD CB FE 46 reads the displacement -2, then 0x46 with x = 1, y = 0, and gives "bit
// 0,(iy-0x02)".
std::string Cb(TIndex& Index, TZ80Reader& In) {
    // With an index the displacement comes before the operation.
    if (Index.Name != "hl") {
        Index.Displacement = int8_t(In.Byte());
        Index.Displaced = true;
        Index.Used = true;
    }
    const uint32_t op = In.Byte();
    const uint32_t x = op >> 6, y = (op >> 3) & 7, z = op & 7;
    const std::string target = Index.Name == "hl" ? std::string(cR[z]) : Displaced(Index);
    if (x == 0) return std::string(cRot[y]) + "\t" + target;
    // The first entry is never used, since x = 0 has returned as a rotation or shift.
    static const char* const cBits[4] = {"", "bit", "res", "set"};
    return std::string(cBits[x]) + "\t" + std::to_string(y) + "," + target;
}

// Clears Valid and returns an empty text where the table has no instruction; otherwise leaves
// Valid as the caller set it.
std::string Ed(TZ80Reader& In, bool& Valid) {
    const uint32_t op = In.Byte();
    const uint32_t x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
    if (x == 1) {
        switch (z) {
        case 0:
            // Value 6 would name (hl), which these port instructions do not have, so it gets a
            // spelling of its own here and in the out case.
            return y == 6 ? std::string("in\tf,(c)") : std::string("in\t") + cR[y] + ",(c)";
        case 1:
            return y == 6 ? std::string("out\t(c),0") : std::string("out\t(c),") + cR[y];
        case 2:
            return std::string(q ? "adc\thl," : "sbc\thl,") + cRp[p];
        case 3: {
            const std::string nn = "(" + Hex(In.Word(), 4) + ")";
            return q ? std::string("ld\t") + cRp[p] + "," + nn : "ld\t" + nn + "," + cRp[p];
        }
        case 4:
            return "neg";
        case 5:
            return y == 1 ? "reti" : "retn";
        case 6: {
            static const char* const cIm[8] = {"0", "0", "1", "2", "0", "0", "1", "2"};
            return std::string("im\t") + cIm[y];
        }
        default: {
            static const char* const cMisc[8] = {"ld\ti,a", "ld\tr,a", "ld\ta,i", "ld\ta,r",
                                                 "rrd",     "rld",     "",        ""};
            // An empty entry leaves the switch and ends at the invalid result below.
            if (!*cMisc[y]) break;
            return cMisc[y];
        }
        }
    }
    // Example: ED B0 has x = 2, y = 6, z = 0, which selects row 2, column 0: "ldir".
    if (x == 2 && z <= 3 && y >= 4) return cBlock[y - 4][z];
    Valid = false;
    return {};
}

// Op has been read already; this takes the operand bytes that follow it. Register and Pair mark
// the index as used along the way, and DecodeZ80 relies on that mark to accept a prefix.
std::string Unprefixed(uint32_t Op, TIndex& Index, TZ80Reader& In, bool& Valid) {
    const uint32_t x = Op >> 6, y = (Op >> 3) & 7, z = Op & 7, p = y >> 1, q = y & 1;
    auto relative = [&] {
        // The offset must be consumed before Next is asked, because it counts from the end of the
        // instruction. At 0x0100 a jr with 0xFE sees Next = 0x0102 and gives 0x0100; the mask
        // wraps the sum to 16 bits.
        const int8_t d = int8_t(In.Byte());
        return Hex((In.Next() + int32_t(d)) & 0xFFFF, 4);
    };
    auto hl = [&] { return Pair(cRp, 2, Index); };
    switch (x) {
    case 0:
        switch (z) {
        case 0:
            if (y == 0) return "nop";
            if (y == 1) return "ex\taf,af'";
            if (y == 2) return "djnz\t" + relative();
            if (y == 3) return "jr\t" + relative();
            // Here y runs from 4 to 7, so just the first four conditions, nz to c, can occur.
            return std::string("jr\t") + cCc[y - 4] + "," + relative();
        case 1:
            if (q == 0) return "ld\t" + Pair(cRp, p, Index) + "," + Hex(In.Word(), 4);
            return "add\t" + hl() + "," + Pair(cRp, p, Index);
        case 2: {
            if (p < 2)
                return q ? std::string("ld\ta,(") + cRp[p] + ")" : std::string("ld\t(") + cRp[p] + "),a";
            const std::string nn = "(" + Hex(In.Word(), 4) + ")";
            if (p == 2) return q ? "ld\t" + hl() + "," + nn : "ld\t" + nn + "," + hl();
            return q ? "ld\ta," + nn : "ld\t" + nn + ",a";
        }
        case 3:
            return std::string(q ? "dec\t" : "inc\t") + Pair(cRp, p, Index);
        case 4:
            return "inc\t" + Register(y, Index, In);
        case 5:
            return "dec\t" + Register(y, Index, In);
        case 6: {
            // Taken before the immediate because a displacement precedes it in memory: DD 36 05 2A
            // gives "ld (ix+0x05),0x2A".
            const std::string target = Register(y, Index, In);
            return "ld\t" + target + "," + Hex(In.Byte(), 2);
        }
        default: {
            static const char* const cAcc[8] = {"rlca", "rrca", "rla", "rra", "daa", "cpl", "scf", "ccf"};
            return cAcc[y];
        }
        }
    case 1: {
        // This place in the table would read "ld (hl),(hl)"; it is halt, and under a prefix it is
        // refused because the index stays unused.
        if (y == 6 && z == 6) return "halt";
        // With (ix+d) on one side the other side stays H or L.
        const bool memory = y == 6 || z == 6;
        // DD 66 02 therefore gives "ld h,(ix+0x02)", while DD 7C, with no memory operand, gives
        // "ld a,ixh".
        const std::string to = Register(y, Index, In, !memory);
        return "ld\t" + to + "," + Register(z, Index, In, !memory);
    }
    case 2:
        return cAlu[y] + Register(z, Index, In);
    default:
        switch (z) {
        case 0:
            return std::string("ret\t") + cCc[y];
        case 1:
            if (q == 0) return "pop\t" + Pair(cRp2, p, Index);
            if (p == 0) return "ret";
            if (p == 1) return "exx";
            // Goes through Pair, not Register, so under a prefix it becomes "jp (ix)" and reads no
            // displacement.
            if (p == 2) return "jp\t(" + hl() + ")";
            return "ld\tsp," + hl();
        case 2:
            return std::string("jp\t") + cCc[y] + "," + Hex(In.Word(), 4);
        case 3:
            switch (y) {
            case 0:
                return "jp\t" + Hex(In.Word(), 4);
            case 1:
                return Cb(Index, In);
            case 2:
                return "out\t(" + Hex(In.Byte(), 2) + "),a";
            case 3:
                return "in\ta,(" + Hex(In.Byte(), 2) + ")";
            case 4:
                return "ex\t(sp)," + hl();
            case 5:
                // Written with a fixed hl and no mark on the index, so a prefix before it is
                // refused.
                return "ex\tde,hl";
            case 6:
                return "di";
            default:
                return "ei";
            }
        case 4:
            return std::string("call\t") + cCc[y] + "," + Hex(In.Word(), 4);
        case 5:
            if (q == 0) return "push\t" + Pair(cRp2, p, Index);
            if (p == 0) return "call\t" + Hex(In.Word(), 4);
            // The remaining values of p are the bytes 0xDD, 0xED and 0xFD.
            Valid = false; // a prefix after a prefix
            return {};
        case 6:
            return cAlu[y] + Hex(In.Byte(), 2);
        default:
            // The target is eight times y: 0xFF has y = 7 and gives 0x38.
            return "rst\t" + Hex(y * 8, 2);
        }
    }
}

} // namespace

TDecoded DecodeZ80(uint32_t Address, const TWordReader& Read) {
    TZ80Reader in(Address, Read);
    const uint32_t first = in.Byte();
    bool valid = true;
    std::string text;
    if (first == 0xED) {
        text = Ed(in, valid);
        if (!valid) return NotDecoded("0xED prefixes no instruction here");
    } else if (first == 0xDD || first == 0xFD) {
        TIndex index;
        index.Name = first == 0xDD ? "ix" : "iy";
        const uint32_t op = in.Byte();
        text = Unprefixed(op, index, in, valid);
        // A prefix that changes nothing of the instruction after it is no instruction.
        if (!valid || !index.Used) return NotDecoded(Hex(first, 2) + " prefixes no instruction here");
    } else {
        TIndex index;
        text = Unprefixed(first, index, in, valid);
        if (!valid) return NotDecoded("a prefix follows a prefix");
    }
    TDecoded d;
    d.Text = text;
    // The reader stands just behind the last byte taken, so prefixes, displacement and operands
    // are all counted.
    d.Length = in.Next() - Address;
    return d;
}

} // namespace disassemblers
