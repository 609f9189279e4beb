// One instruction as text, for panels that show the instruction at a program counter. The
// family's module is loaded and freed around each decoded instruction; a one-entry cache of
// processor name and address spares a panel that repaints the same place from reloading it.
#pragma once

#include <cstdint>
#include <span>

#include <QString>

#include "benchware/Disassemblers/RT_Disassemblers.h"

namespace benchware {

class TOneLineDisassembler {
public:
    // The instruction at Address, decoded from Buffer whose first unit lies at Address,
    // without the module's first column (the address). Empty for an unknown processor
    // name or a module that cannot be loaded. The same name and address as the last call
    // answer the last text whatever the buffer and flags. ModuleFolder as for
    // CreateRawDisassembler.
    static void DisassembleOneInstruction(const QString& ProcessorName, std::span<const uint32_t> Buffer,
                                          QString& Text, bool LittleEndian, bool ReducedInstructionSet,
                                          uint64_t Address, const QString& ModuleFolder = QString());
    // Forgets the last instruction.
    static void ClearCache();
};

// Drops everything up to the first blank (or, when there is none, the first tab) and trims
// blanks and control characters at both ends.
QString StripFirstColumn(const QString& Text);

} // namespace benchware
