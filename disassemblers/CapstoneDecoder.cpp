/*
 * Decodes one ARM, Thumb or PowerPC instruction per call through a Capstone handle that the
 * constructor opens and the destructor closes. Decode lays out the words it reads as bytes in the
 * order the handle's mode expects. If opening fails, the handle stays 0 and Decode answers the
 * stored error as its reason.
 */
#include "disassemblers/CapstoneDecoder.h"

#include <capstone/capstone.h>

namespace disassemblers {

namespace {

// A halfword that starts a 32-bit instruction of the reduced set (BL's pair on the ARM7).
bool StartsLongThumb(uint32_t Halfword) {
    // 0xF000 gives 0x1E and starts a pair; 0x4770 gives 0x08 and stands alone.
    const uint32_t top = (Halfword >> 11) & 0x1F;
    return top == 0x1D || top == 0x1E || top == 0x1F;
}

} // namespace

TCapstoneDecoder::TCapstoneDecoder(TFamily AFamily)
    : FFamily(AFamily) {
    cs_arch arch = CS_ARCH_ARM;
    int mode = CS_MODE_ARM | CS_MODE_LITTLE_ENDIAN;
    if (FFamily == Thumb) mode = CS_MODE_THUMB | CS_MODE_LITTLE_ENDIAN;
    if (FFamily == PowerPC) {
        arch = CS_ARCH_PPC;
        mode = CS_MODE_32 | CS_MODE_BIG_ENDIAN;
    }
    csh handle = 0;
    const cs_err err = cs_open(arch, cs_mode(mode), &handle);
    if (err != CS_ERR_OK) {
        FOpenError = std::string("Capstone cannot open its disassembler: ") + cs_strerror(err);
        return;
    }
    FHandle = handle;
}

TCapstoneDecoder::~TCapstoneDecoder() {
    if (!FHandle) return;
    csh handle = FHandle;
    cs_close(&handle);
}

TDecoded TCapstoneDecoder::Decode(uint32_t Address, const TWordReader& Read) {
    if (!FHandle) return NotDecoded(FOpenError);
    uint8_t bytes[4] = {};
    size_t size = 4;
    if (FFamily == Thumb) {
        const uint32_t first = Read(Address) & 0xFFFF;
        // The second halfword is read only if the first calls for it, so a 16-bit instruction
        // causes no read beyond itself.
        const uint32_t second = StartsLongThumb(first) ? Read(Address + 2) & 0xFFFF : 0;
        bytes[0] = uint8_t(first);
        bytes[1] = uint8_t(first >> 8);
        bytes[2] = uint8_t(second);
        bytes[3] = uint8_t(second >> 8);
        size = StartsLongThumb(first) ? 4 : 2;
    } else {
        const uint32_t word = Read(Address);
        // 0x12345678 becomes 12 34 56 78 for PowerPC and 78 56 34 12 for ARM.
        for (int k = 0; k < 4; ++k)
            bytes[k] = uint8_t(FFamily == PowerPC ? word >> (24 - 8 * k) : word >> (8 * k));
    }
    cs_insn* insn = nullptr;
    const size_t count = cs_disasm(FHandle, bytes, size, Address, 1, &insn);
    if (count == 0) {
        const char* set = FFamily == PowerPC ? "PowerPC" : FFamily == Thumb ? "Thumb" : "ARM";
        return NotDecoded(std::string("not an instruction of the ") + set + " set");
    }
    TDecoded d;
    d.Text = insn[0].mnemonic;
    if (insn[0].op_str[0]) d.Text += std::string("\t") + insn[0].op_str;
    d.Length = uint32_t(insn[0].size);
    // Frees the strings that d.Text was copied from, so it must come after the copying.
    cs_free(insn, count);
    return d;
}

} // namespace disassemblers
