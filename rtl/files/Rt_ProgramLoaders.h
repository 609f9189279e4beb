// Program files loaded for a processor's memories, in two ways: as address-tagged chunks
// of byte cells handed to a callback (the memory downloader writes each chunk as one
// block), or into a caller's array of cells 1 to 4 bytes wide (memories addressed in units
// of more than one byte). Both read through the one program-image reader
// (Rt_ProgramImage.h).
//
// Format: a file whose extension is ".Hex" (any case) is Intel HEX; otherwise a file that
// begins with the ELF mark is ELF; every other file is raw binary.
//
// Cells are 32-bit: one byte value each when bytes are read, or Width bytes combined
// little-endian (first byte lowest) in the array way. No cell outside the caller's array
// is ever written: data beyond it is an error that names its address, and the load fails.
//
// Every failure shows its error box (caption "Error") through the runtime's dialogs and
// answers false; the LoadProgramData* routines do the same work on data in memory and
// hand the messages back instead.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

// A chunk of Count cells for Address on; a chunk of Count 0 or less carries no data.
using TProgramChunkEvent = std::function<void(const uint32_t* Cells, int64_t Count, int64_t Address)>;

// HEX chunks are gathered per 64 KiB window (each extended address record starts one) in
// a buffer of this many cells, the window and the longest record that may start in it.
inline constexpr int64_t cHexChunkBufferCells = 66048;

bool LoadProgramFile(const QString& Path, const TProgramChunkEvent& OnChunk);
// Top: one past the highest cell written.
bool LoadProgramFileToArray(const QString& Path, std::vector<uint32_t>& Cells, int Width, int32_t& ErrorCount,
                            int64_t& Top);

bool LoadHexFileForDownload(const QString& Path, const TProgramChunkEvent& OnChunk);
bool LoadElfFileForDownload(const QString& Path, const TProgramChunkEvent& OnChunk);
bool LoadBinFileForDownload(const QString& Path, const TProgramChunkEvent& OnChunk);
bool LoadHexFileToArray(const QString& Path, std::vector<uint32_t>& Cells, int Width, int32_t& ErrorCount,
                        int64_t& Top);
bool LoadElfFileToArray(const QString& Path, std::vector<uint32_t>& Cells, int Width, int32_t& ErrorCount,
                        int64_t& Top);
bool LoadBinFileToArray(const QString& Path, std::vector<uint32_t>& Cells, int Width, int32_t& ErrorCount,
                        int64_t& Top);

bool IsElfFile(const QString& Path);
// One byte a cell from cell 0; ByteCount is the file's size.
bool LoadBinFile(const QString& Path, std::vector<uint32_t>& Cells, int64_t& ByteCount, int32_t& ErrorCount);

enum class TProgramFileFormat { IntelHex, Elf, Binary };
// The format as the loaders choose it: by FileName's extension, then by Data's first bytes.
TProgramFileFormat ProgramFileFormat(const QString& FileName, const QByteArray& Data);

// What one load on data in memory did.
struct TProgramLoad {
    bool Ok = false;
    int32_t ErrorCount = 0;
    int64_t Top = 0;
    QStringList Messages; // the error boxes a file load shows, in order
};
TProgramLoad LoadProgramData(const QByteArray& Data, const QString& FileName, TProgramFileFormat Format,
                             const TProgramChunkEvent& OnChunk);
TProgramLoad LoadProgramDataToArray(const QByteArray& Data, const QString& FileName,
                                    TProgramFileFormat Format, std::vector<uint32_t>& Cells, int Width);
