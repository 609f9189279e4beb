// The MRW165 cores' 12-bit instruction set as a table of our own: byte-oriented file
// operations, bit operations, literals and the two jumps, one 12-bit word each.
#pragma once

#include "disassemblers/Decoded.h"

namespace disassemblers {

TDecoded DecodeCore165x(uint32_t Address, const TWordReader& Read);

} // namespace disassemblers
