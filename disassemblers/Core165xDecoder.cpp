/*
 * Turns one 12-bit program word into text by going down a table of masks and values and taking the
 * first row that fits. The row's operand code then says which bit fields follow the mnemonic. A
 * decoded instruction has length 1, since addresses count whole words here; a word that fits no
 * row answers a reason and length 0.
 */
#include "disassemblers/Core165xDecoder.h"

#include <cstdio>

namespace disassemblers {

namespace {

std::string Hex(uint32_t Value, int Digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", Digits, Value);
    return buffer;
}

struct TPattern {
    uint32_t Mask, Value;
    const char* Mnemonic;
    // f: file 5 bits; fd: file and destination (bit 5: the file, else W); fb: file and
    // bit (bits 5..7); k8, k9: literal or address of 8 or 9 bits; t: TRIS port; "": none.
    const char* Operands;
};

// Fixed words first, then wider patterns: the first match decides.
constexpr TPattern cPatterns[] = {
    {0xFFF, 0x000, "nop", ""},     {0xFFF, 0x002, "option", ""},   {0xFFF, 0x003, "sleep", ""},
    {0xFFF, 0x004, "clrwdt", ""},  {0xFFF, 0x040, "clrw", ""},     {0xFE0, 0x020, "movwf", "f"},
    {0xFE0, 0x060, "clrf", "f"},   {0xFC0, 0x080, "subwf", "fd"},  {0xFC0, 0x0C0, "decf", "fd"},
    {0xFC0, 0x100, "iorwf", "fd"}, {0xFC0, 0x140, "andwf", "fd"},  {0xFC0, 0x180, "xorwf", "fd"},
    {0xFC0, 0x1C0, "addwf", "fd"}, {0xFC0, 0x200, "movf", "fd"},   {0xFC0, 0x240, "comf", "fd"},
    {0xFC0, 0x280, "incf", "fd"},  {0xFC0, 0x2C0, "decfsz", "fd"}, {0xFC0, 0x300, "rrf", "fd"},
    {0xFC0, 0x340, "rlf", "fd"},   {0xFC0, 0x380, "swapf", "fd"},  {0xFC0, 0x3C0, "incfsz", "fd"},
    {0xF00, 0x400, "bcf", "fb"},   {0xF00, 0x500, "bsf", "fb"},    {0xF00, 0x600, "btfsc", "fb"},
    {0xF00, 0x700, "btfss", "fb"}, {0xF00, 0x800, "retlw", "k8"},  {0xF00, 0x900, "call", "k8"},
    {0xE00, 0xA00, "goto", "k9"},  {0xF00, 0xC00, "movlw", "k8"},  {0xF00, 0xD00, "iorlw", "k8"},
    {0xF00, 0xE00, "andlw", "k8"}, {0xF00, 0xF00, "xorlw", "k8"},
};

} // namespace

TDecoded DecodeCore165x(uint32_t Address, const TWordReader& Read) {
    // Keeps 16 bits so that a word wider than 12 is refused below instead of being cut down to
    // some other instruction.
    const uint32_t word = Read(Address) & 0xFFFF;
    if (word > 0xFFF) return NotDecoded("program words of the 165x hold 12 bits");
    // TRIS names the port registers 5 to 10 (PORTA..PORTF).
    if (word >= 0x005 && word <= 0x00A) return {"tris\t" + Hex(word, 2), 1, {}};
    for (const TPattern& p : cPatterns) {
        // 0x0E5 under mask 0xFC0 is 0x0C0, the decf row; its bit 5 is set and its low five bits
        // are 5, giving decf 0x05,f.
        if ((word & p.Mask) != p.Value) continue;
        const std::string kind = p.Operands;
        std::string operands;
        if (kind == "f") operands = Hex(word & 0x1F, 2);
        if (kind == "fd") operands = Hex(word & 0x1F, 2) + ((word & 0x20) ? ",f" : ",w");
        // 0x5A3 is bsf 0x03,5: the file is in the low five bits and the bit number in the three
        // above.
        if (kind == "fb") operands = Hex(word & 0x1F, 2) + "," + std::to_string((word >> 5) & 7);
        if (kind == "k8") operands = Hex(word & 0xFF, 2);
        if (kind == "k9") operands = Hex(word & 0x1FF, 3);
        TDecoded d;
        d.Text = operands.empty() ? std::string(p.Mnemonic) : std::string(p.Mnemonic) + "\t" + operands;
        d.Length = 1;
        return d;
    }
    // Reached for gaps in the table, such as 0x001 or 0x041.
    return NotDecoded(Hex(word, 3) + " is no instruction of the 165x");
}

} // namespace disassemblers
