// The Nios II (R1) instruction set as a table of our own, for the GNU opcodes of the system
// lack the family: the I-type operations by their opcode, the R-type ones by their extended
// opcode, and the J-type call and jmpi. Texts follow the GNU assembler's syntax (register
// names zero, at, et, bt, gp, sp, fp, ea, ba, ra; the nop, mov, movi, movhi, movui and ret
// forms), branch and call targets as absolute addresses.
#pragma once

#include "disassemblers/Decoded.h"

namespace disassemblers {

TDecoded DecodeNios2(uint32_t Address, const TWordReader& Read);

} // namespace disassemblers
