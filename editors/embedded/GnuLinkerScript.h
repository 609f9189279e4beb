// The memory layout of an embedded project as the GNU linker takes it. The project writes
// its memories in its memory linker file ("<project>_mem.lsl"): blocks of the form
//
//     memory NAME { ... type = TYPE; ... map(..., dest_offset=ADDRESS, size=SIZE); ... }
//
// with ADDRESS and SIZE as numbers ("0x1000_0000", "64k") and the map's "dest=bus:sw:BUS"
// naming the bus (the address space) the memory sits on. Each block becomes a region of
// the GNU script's MEMORY; code and constants go to the first read-only memory (rom, nvram
// or flash; the first memory when there is none), initialised data runs in the first
// writable one and loads behind the code, and the stack sits at the top of the writable one.
// Other statements of the file (section layouts, includes) are left to the tool chains that
// read them.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/Exception.h"

namespace kitwarden {

struct TMemoryRegion {
    QString Name;
    QString Type; // lower case: "rom", "ram", "nvram", ...
    uint64_t Address = 0;
    uint64_t Size = 0;
    QString Bus; // the map's bus, the part after its last ":" ("code_bus"); may be empty
    bool ReadOnly() const;
};

RACKMERE_DECLARE_EXCEPTION(EMemoryLayoutError, Exception)

// The memories of the file's text in their order. Raises EMemoryLayoutError naming the
// file (Source), the memory and the value for an address or size that is no number, a
// memory without a map or of size 0, memories of one bus that overlap, and a file with no
// memory.
std::vector<TMemoryRegion> ReadMemoryRegions(const QString& Text, const QString& Source);

// The whole GNU linker script over those regions; ProjectName goes into its heading.
QString GnuLinkerScriptText(const std::vector<TMemoryRegion>& Regions, const QString& ProjectName);

} // namespace kitwarden
