// Memory with soft breakpoints planted in it, as the program has it. A planted breakpoint
// overwrites an instruction with the core's breakpoint opcode and keeps the instruction to put
// back; the views read and edit the program's instruction there, never the opcode.
#pragma once

#include <cstdint>

#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace benchware {

// The units of the space a breakpoint covers: one where the family's opcodes are single units
// (the 8-bit families) or the units are words, else the units of one 32-bit word (a Thumb
// breakpoint, at an odd address, covers the two units of its half word).
uint32_t BreakpointUnits(IKorvoDevice& Device, IMemorySpace& Space);

// Units just read from the space from Address on: where a planted breakpoint covers some, they
// are replaced by the units of the instruction it saved.
void PutBackReplacedUnits(IKorvoDevice& Device, IMemorySpace& Space, uint32_t* Units, uint64_t Address,
                          uint32_t Count);

// Units about to be written to the space from Address on: where a planted breakpoint covers
// some, they become part of the instruction it puts back when it is removed, and the units the
// breakpoint's opcode holds are written in their place, so that it stays planted.
void KeepBreakpointsPlanted(IKorvoDevice& Device, IMemorySpace& Space, uint32_t* Units, uint64_t Address,
                            uint32_t Count);

} // namespace benchware
