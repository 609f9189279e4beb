// The exports of a disassembler module, one shared library per processor family, as both
// the loader and the modules compile them, so that a drift fails the build.
//
// "InitDisassembler" is called once after loading when present. "DisassembleInstruction"
// decodes the instruction at *Address, advances *Address past it and answers a
// zero-terminated 8-bit text that stays valid until its next call; it reads instruction
// words through ReadCallback, handing back Context. The ARM module also exports
// "SetReducedInstructionSet" (non-zero: 16-bit instructions).
#pragma once

#include <cstdint>

extern "C" {
// Answers the instruction word at the address given as two 32-bit halves; the third value
// is not used.
using TDisassemblerReadCallback = uint32_t (*)(uint32_t AddressLow, uint32_t AddressHigh, uint32_t Unused,
                                               void* Context);
using TInitDisassemblerProc = void (*)();
using TDisassembleInstructionProc = const char* (*)(uint32_t Options, uint32_t* Address,
                                                    TDisassemblerReadCallback ReadCallback, void* Context);
using TSetReducedInstructionSetProc = void (*)(int32_t Reduced);
}

inline constexpr const char* cInitDisassemblerExport = "InitDisassembler";
inline constexpr const char* cDisassembleInstructionExport = "DisassembleInstruction";
inline constexpr const char* cSetReducedInstructionSetExport = "SetReducedInstructionSet";
