// The DelphiScript system routines (directories, numbers, the random sequence, texts,
// ordinals, 32-bit sets, memory blocks, external procedures) and Pascal file I/O on file
// variables, registered as routines of the DelphiScript runner.
//
// Memory: scripts never see addresses. GetMem hands out a handle to a block the script
// owns; an address is a handle plus an offset into its block, and every routine that
// touches memory checks the handle and the range first.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "rtl/script/DCScriptObject.h"

// Registers the routines with the runner class; once per process.
void RegisterDelphiSystemRoutines();

// The generator of Random: Seed := Seed * 134775813 + 1 (mod 2^32), from 0.
uint32_t RandomSeed();
void SetRandomSeed(uint32_t seed);

// The memory block behind an address for count bytes; raises EScriptRunError for an
// unknown handle or a range outside the block.
uint8_t* ScriptMemory(int64_t address, int64_t count);
