// Where sdcc puts a program of an 8-bit core, from the memories of the project's memory
// linker file (GnuLinkerScript.h reads them with their buses):
//
// - 8051 ("c51:*" buses): the first memory on the code bus takes the code and constants
//   (--code-loc, --code-size), the first on the external data bus the __xdata variables
//   (--xram-loc, --xram-size; none: no external data), and one on the internal data bus
//   sets how much internal RAM there is (--iram-size, at most 256 bytes). The program's
//   bytes load into the code bus's memories only.
// - Z80 ("cz80:mem_bus"; one address space of 64 KiB): the first read-only memory takes
//   the code (the first memory when none is read-only), the first other writable one the
//   data (--code-loc, --data-loc; the data's end is checked from the link's map), and the
//   stack starts at the data memory's top. The program's bytes load into the memory bus's
//   memories.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "editors/embedded/GnuLinkerScript.h"

namespace kitwarden {

struct TToolchainFamily;

struct TSdccLayout {
    QStringList LinkArguments;                // sdcc's memory options for the link
    std::vector<TMemoryRegion> ImageMemories; // the memories the program's bytes load into
    uint32_t StackTop = 0;                    // Z80: the first address above the stack
    // Z80: the memory of the data, which the linker does not bound (CheckSdccData does).
    TMemoryRegion DataMemory;
};

// Raises EMemoryLayoutError naming Source (the memory linker file) when the memories give
// the core no place for its code or data.
TSdccLayout SdccMemoryLayout(const TToolchainFamily& Family, const std::vector<TMemoryRegion>& Regions,
                             const QString& Source);

// The Z80 linker places the data behind --data-loc whatever its size: from the link's map
// (its "s__HEAP" and "l__HEAP" lines end the data), raises EMemoryLayoutError when the data
// runs past the data memory, or when the map does not say where the data ends.
void CheckSdccData(const TSdccLayout& Layout, const QString& MapText, const QString& MapFile);

// The Z80 start-up module in sdcc's assembler: it sets the stack, copies the initialised
// data from behind the code into the data memory, zeroes the rest of the data, then calls
// main and stays in a loop when main returns. Linked first, it starts at the code's address.
QString SdccZ80StartupText(const QString& ProjectName, uint32_t StackTop);

} // namespace kitwarden
