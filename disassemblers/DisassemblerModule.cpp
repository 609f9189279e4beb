// A disassembler module of the installation, built once per processor family
// (DISASSEMBLER_FAMILY selects the decoder): it answers the loader's exports with the
// address column and the instruction, or, where the bytes decode to no instruction, the
// word as data with the reason, so that a pane never stays empty.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <type_traits>

#include "benchware/Disassemblers/RT_DisassemblerExports.h"

#if DISASSEMBLER_FAMILY == 1
#include "disassemblers/Mcs51Decoder.h"
#elif DISASSEMBLER_FAMILY == 2
#include "disassemblers/Core165xDecoder.h"
#elif DISASSEMBLER_FAMILY == 3
#include "disassemblers/Z80Decoder.h"
#elif DISASSEMBLER_FAMILY == 7
#include "disassemblers/Nios2Decoder.h"
#elif DISASSEMBLER_FAMILY == 5 || DISASSEMBLER_FAMILY == 8
#include "disassemblers/CapstoneDecoder.h"
#else
#include "disassemblers/OpcodesDecoder.h"
#endif

// The module stays free of the runtime: its exports are plain C entries.
#define DISASSEMBLER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace disassemblers;

// Address units of one data word, and its digits.
#if DISASSEMBLER_FAMILY == 1 || DISASSEMBLER_FAMILY == 3
constexpr uint32_t cDataUnits = 1;
constexpr int cDataDigits = 2;
#elif DISASSEMBLER_FAMILY == 2
// Addresses count program words here, so a 12-bit word is one unit and three digits.
constexpr uint32_t cDataUnits = 1;
constexpr int cDataDigits = 3;
#else
constexpr uint32_t cDataUnits = 4;
constexpr int cDataDigits = 8;
#endif

#if DISASSEMBLER_FAMILY == 4
const TOpcodesDecoder::TFamily cOpcodesFamily = TOpcodesDecoder::Mips1;
#elif DISASSEMBLER_FAMILY == 6
const TOpcodesDecoder::TFamily cOpcodesFamily = TOpcodesDecoder::MicroBlaze;
#endif

#if DISASSEMBLER_FAMILY == 8
// Any value but zero selects gThumb. It is read anew on each call, so a change takes effect with
// the next instruction.
int32_t gReduced = 0;
std::unique_ptr<TCapstoneDecoder> gArm, gThumb;
#elif DISASSEMBLER_FAMILY == 5
std::unique_ptr<TCapstoneDecoder> gDecoder;
#elif DISASSEMBLER_FAMILY == 4 || DISASSEMBLER_FAMILY == 6
std::unique_ptr<TOpcodesDecoder> gDecoder;
#endif

// DisassembleInstruction returns a pointer to this buffer, so each call overwrites the text of the
// one before, and a caller that wants to keep it must copy it first.
char gText[512];

// Creates only what does not exist yet. Decode calls it every time, so the module also works if
// InitDisassembler was never called. The families decoded by plain functions need nothing here.
void MakeDecoders() {
#if DISASSEMBLER_FAMILY == 8
    if (!gArm) gArm = std::make_unique<TCapstoneDecoder>(TCapstoneDecoder::Arm);
    if (!gThumb) gThumb = std::make_unique<TCapstoneDecoder>(TCapstoneDecoder::Thumb);
#elif DISASSEMBLER_FAMILY == 5
    if (!gDecoder) gDecoder = std::make_unique<TCapstoneDecoder>(TCapstoneDecoder::PowerPC);
#elif DISASSEMBLER_FAMILY == 4 || DISASSEMBLER_FAMILY == 6
    if (!gDecoder) gDecoder = std::make_unique<TOpcodesDecoder>(cOpcodesFamily);
#endif
}

TDecoded Decode(uint32_t Address, const TWordReader& Read) {
    MakeDecoders();
#if DISASSEMBLER_FAMILY == 1
    return DecodeMcs51(Address, Read);
#elif DISASSEMBLER_FAMILY == 2
    return DecodeCore165x(Address, Read);
#elif DISASSEMBLER_FAMILY == 3
    return DecodeZ80(Address, Read);
#elif DISASSEMBLER_FAMILY == 7
    return DecodeNios2(Address, Read);
#elif DISASSEMBLER_FAMILY == 8
    return (gReduced ? gThumb : gArm)->Decode(Address, Read);
#else
    return gDecoder->Decode(Address, Read);
#endif
}

} // namespace

DISASSEMBLER_EXPORT void InitDisassembler() {
    MakeDecoders();
}

// Address is read and then moved on, past the instruction or past one data word, so repeated calls
// walk through memory. A null Address answers null and reads nothing.
DISASSEMBLER_EXPORT const char* DisassembleInstruction(uint32_t Options, uint32_t* Address,
                                                       TDisassemblerReadCallback ReadCallback,
                                                       void* Context) {
    if (!Address) return nullptr;
    const uint32_t address = *Address;
    const TWordReader read = [&](uint32_t At) {
        // Without a callback every word reads as 0.
        return ReadCallback ? ReadCallback(At, 0, Options, Context) : 0u;
    };
    TDecoded decoded;
    // An exception must not leave through the C interface; its text becomes the reason shown
    // beside the data word.
    try {
        decoded = Decode(address, read);
    } catch (const std::exception& e) {
        decoded = NotDecoded(e.what());
    }
    if (decoded.Length > 0) {
        std::snprintf(gText, sizeof gText, "%08X  %s", address, decoded.Text.c_str());
        *Address = address + decoded.Length;
        return gText;
    }
    // The data line for the 165x word 0x001 at 0x10 has address 00000010, directive .short, value
    // 0x001 and the decoder's reason; the address then becomes 0x11.
    uint32_t units = cDataUnits;
#if DISASSEMBLER_FAMILY == 8
    // The reduced set steps by a halfword, so data is shown in two units and four digits.
    if (gReduced) units = 2;
    const int digits = gReduced ? 4 : cDataDigits;
#else
    const int digits = cDataDigits;
#endif
    // Three digits also get .short, the smallest directive that holds 12 bits.
    const char* directive = digits <= 2 ? ".byte" : digits <= 4 ? ".short" : ".word";
    std::snprintf(gText, sizeof gText, "%08X  %s\t0x%0*X\t; %s", address, directive, digits, read(address),
                  decoded.Reason.c_str());
    *Address = address + units;
    return gText;
}

#if DISASSEMBLER_FAMILY == 8
DISASSEMBLER_EXPORT void SetReducedInstructionSet(int32_t Reduced) {
    gReduced = Reduced;
}
// A C export carries no types in its name, so a signature that differs from the loader's pointer
// type would go unnoticed when the module is loaded. These checks make it a build error.
static_assert(std::is_same_v<decltype(&SetReducedInstructionSet), TSetReducedInstructionSetProc>);
#endif
static_assert(std::is_same_v<decltype(&InitDisassembler), TInitDisassemblerProc>);
static_assert(std::is_same_v<decltype(&DisassembleInstruction), TDisassembleInstructionProc>);
