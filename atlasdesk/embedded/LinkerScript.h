// The texts that the embedded tool chain reads from a processor's memory configuration:
// the memory part of the linker script ("_mem.lsl"), the scratch-memory script
// ("memory_asp.lsl") and the C ("hardware.h") or assembler ("hardware.asm") memory map.
// Every line ends with CR LF. Each record gives its own piece; a list joins the pieces.
#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "platform/Interfaces.h"

class IProject;

namespace atlasdesk {

class TEmbeddedMemory;
class TEmbeddedMemories;

// What a record's linker piece depends on besides the record.
struct TLinkerScriptContext {
    QString SpacePath;      // the first address space of the tool chain; empty when none
    int ToolchainIndex = 0; // GetToolchainIndex
    bool AspEnabled = false;
};
// From the project's tool chain and its "ASP_Enable" option.
TLinkerScriptContext LinkerScriptContextOf(const InterfacePtr<IProject>& Project);

QString RecordLinkerScriptText(const TEmbeddedMemory& Record, const TLinkerScriptContext& Context);
// Each record's piece followed by a line break.
QString ListLinkerScriptText(const TEmbeddedMemories& List, const TLinkerScriptContext& Context);

enum : int { eMemoryMap_Assembler = 0, eMemoryMap_C = 1 };
// Control, kinds, edge-kinds and level-kinds masks of the interrupt block.
using TInterruptMasks = std::array<uint32_t, 4>;
// Empty for a language other than assembler or C.
QString RecordMemoryMapText(const TEmbeddedMemory& Record, int Language);
// The records' blocks; with interrupts, the masks (starting from Exported) as one more block
// when any interrupt is used.
QString ListMemoryMapText(const TEmbeddedMemories& List, int Language, bool WithInterrupts,
                          const TInterruptMasks& Exported = {});

QString ScratchMemoryScriptText();
// The whole memory linker script of the project from its stored configuration.
QString MemoryLinkerScriptText(const InterfacePtr<IProject>& Project, bool AspEnabled);

// Empty without a project.
QString GetMemoryLinkerScriptFileName(const InterfacePtr<IProject>& Project);
QString GetHardwareMapFileName(const InterfacePtr<IProject>& Project, int Language);
bool IsGeneratedPhysicalMemoryFile(const QString& FileName);

// Saves Text when the file is missing or differs other than in letter case, creating its
// folder; false when the file was left as it was. Raises Exception "Unable to save file "
// and the path when it cannot be saved.
bool SaveGeneratedText(const QString& FileName, const QString& Text);
// Writes the project's memory linker script; false when it was already up to date.
bool WriteMemoryLinkerScript(const InterfacePtr<IProject>& Project, bool AspEnabled);

} // namespace atlasdesk
