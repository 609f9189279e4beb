// The Z80's instruction set as a table of our own (the GNU opcodes of the system may lack
// the family): the unprefixed opcodes by their x/y/z fields, the CB bit operations, the ED
// group, and the IX and IY forms of the DD and FD prefixes.
#pragma once

#include "disassemblers/Decoded.h"

namespace disassemblers {

TDecoded DecodeZ80(uint32_t Address, const TWordReader& Read);

} // namespace disassemblers
