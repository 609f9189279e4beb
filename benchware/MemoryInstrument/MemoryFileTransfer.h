// Moving memory contents between a memory space and files: Intel HEX and raw binary
// written from a region, program files (Intel HEX, ELF, raw binary) loaded into a memory
// space or an element buffer, and the area arithmetic of the memory dialogs.
//
// Element buffers hold one 32-bit element per memory unit (per byte in byte-addressed
// spaces). Intel HEX records hold at most 255 bytes, never cross a 64 KiB boundary, and
// each 64 KiB page above the first starts with an extended linear address record.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

class IMemorySpace;

namespace benchware {

// End - Start + 1; -1 when Start is negative or End < Start.
int64_t CountFromRange(int64_t End, int64_t Start);
// Start + Count - 1; -1 when Start is negative or Count <= 0.
int64_t EndFromCount(int64_t Count, int64_t Start);

// An address or size typed into the memory dialogs: blanks around it ignored, "0x"
// hexadecimal or decimal, "_" ignored, a final "k" or "m", or the "$" hexadecimal form.
// False for anything else, and for negative values.
bool MemoryAddressFromText(const QString& Text, int64_t& Value);

// Writes Count units from SourceAddress as Intel HEX records of up to RecordLength bytes
// (1..255) whose addresses start at OutputAddress. False with no memory space; raises when
// the file cannot be written or the addresses do not fit 32 bits.
bool WriteIntelHexFile(IMemorySpace* MemorySpace, const QString& FileName, int32_t RecordLength,
                       int64_t OutputAddress, int64_t Count, int64_t SourceAddress);
// One byte per unit (its low 8 bits), in address order.
bool WriteBinaryFile(IMemorySpace* MemorySpace, const QString& FileName, int64_t Count,
                     int64_t SourceAddress);
// Intel HEX for a name ending in ".hex" (any case), else raw binary.
bool SaveMemoryToFile(IMemorySpace* MemorySpace, const QString& FileName, int64_t HexStart, int64_t Count,
                      int64_t Start);

// Units of UnitSize bytes (1..4, first byte least significant) from a raw file. A length
// that is not a multiple of UnitSize is refused with an error box and loads nothing; short
// reads count as errors. False when the file does not exist or errors were counted.
bool LoadBinaryToElements(const QString& FileName, std::vector<uint32_t>& Buffer, int32_t UnitSize,
                          int32_t& ErrorCount, int32_t& ElementCount);
// By kind: ".hex" Intel HEX, an ELF file by its magic, else raw binary. HEX and ELF
// images fill the buffer from their lowest address.
bool LoadFileToElements(const QString& FileName, std::vector<uint32_t>& Buffer, int32_t UnitSize,
                        int32_t& ErrorCount, int32_t& ElementCount);
// Loads a program file into the memory space: spaces of 2 bytes per unit take the file's
// units at Address div 2; others take each block of the file at its own address plus
// Address (a raw file is one block at 0). Nothing is written when the file cannot be
// loaded or does not fit the memory; the reason is shown in an error box.
bool LoadFileToMemory(IMemorySpace* MemorySpace, const QString& FileName, int64_t Address);

} // namespace benchware
