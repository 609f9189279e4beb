// What every family's decoder shares: the instruction words come from the loader's read
// callback (one word per call, as wide as the family's instruction unit, already in the
// order the core reads it), and a decode answers the text and the units it took.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace disassemblers {

// The instruction word at an address: a byte for the 8-bit families, a 12-bit word for the
// 165x, a halfword in the reduced ARM set, else a 32-bit word.
using TWordReader = std::function<uint32_t(uint32_t Address)>;

struct TDecoded {
    std::string Text;    // mnemonic and operands; empty when not decoded
    uint32_t Length = 0; // address units taken; 0 when not decoded
    std::string Reason;  // why not, when not decoded
};

inline TDecoded NotDecoded(std::string Reason) {
    TDecoded d;
    d.Reason = std::move(Reason);
    return d;
}

} // namespace disassemblers
