// The 8051 family's instruction set as a table of our own: every one of the 256 opcodes
// with its length and operands, the standard special function registers by name.
#pragma once

#include "disassemblers/Decoded.h"

namespace disassemblers {

TDecoded DecodeMcs51(uint32_t Address, const TWordReader& Read);

} // namespace disassemblers
