// Program images read from Intel HEX, S-record, ELF or raw binary data: the bytes to
// place at each target address. Every malformed input raises EProgramImageError naming
// the source and the line (text formats) or byte offset (ELF) of the fault.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/Exception.h"

RACKMERE_DECLARE_EXCEPTION(EProgramImageError, Exception)

enum class TProgramImageFormat { IntelHex, SRecord, Elf, Binary };

// One run of contiguous bytes.
struct TImageSegment {
    uint64_t Address = 0;
    QByteArray Data;
    uint64_t End() const { return Address + uint64_t(Data.size()); }
};

// The most bytes one read of an image hands out: programs for the boards' memories and
// flash are far smaller, and a larger span only comes from data placed far apart.
inline constexpr uint64_t cMaxProgramImageRead = uint64_t{64} << 20;

class TProgramImage {
public:
    // Segments in address order, touching runs joined; never overlapping.
    const std::vector<TImageSegment>& Segments() const { return FSegments; }
    bool IsEmpty() const { return FSegments.empty(); }
    uint64_t LowAddress() const;
    uint64_t HighAddress() const; // one past the last byte

    // Size bytes from Address, with Fill where the image has no data. Raises
    // EProgramImageError, naming the addresses, when Size is above Limit or the range runs
    // past the end of the address space.
    QByteArray Read(uint64_t Address, uint64_t Size, char Fill = char(0xFF),
                    uint64_t Limit = cMaxProgramImageRead) const;
    // Every byte from LowAddress to HighAddress, as Read gives them.
    QByteArray ReadSpan(char Fill = char(0xFF), uint64_t Limit = cMaxProgramImageRead) const;
    // The first image address outside [Start, Start + Size), if any.
    std::optional<uint64_t> FirstAddressOutside(uint64_t Start, uint64_t Size) const;

    // What the messages of Read name the image by ("app.hex"); LoadProgramImage sets it.
    const QString& Source() const { return FSource; }
    void SetSource(const QString& Source) { FSource = Source; }

    // Adds bytes; raises EProgramImageError when they overlap bytes already placed.
    void Place(uint64_t Address, const QByteArray& Data, const QString& Where);

private:
    std::vector<TImageSegment> FSegments;
    QString FSource;
};

// Source names the data in messages ("app.hex"); BaseAddress places a raw binary.
TProgramImage LoadProgramImage(const QByteArray& Data, TProgramImageFormat Format, const QString& Source,
                               uint64_t BaseAddress = 0);
// One record of an Intel HEX file as it stands in the file: Line counts from 1.
struct THexFileRecord {
    int Line = 0;
    uint8_t Type = 0;
    uint16_t Address = 0;
    QByteArray Data;
};
// A line that could not be read, and why.
struct TProgramImageFault {
    int Line = 0;
    QString Message;
};
// The records of an Intel HEX file up to its end-of-file record, blank lines skipped. With
// Faults, every bad line is recorded there and skipped, and a missing end-of-file record
// is recorded at the line after the last; without, the first fault raises
// EProgramImageError.
std::vector<THexFileRecord> ReadIntelHexRecords(const QByteArray& Data, const QString& Source,
                                                std::vector<TProgramImageFault>* Faults = nullptr);

// One section of an ELF file, its fields read in the file's own byte order.
struct TElfSection {
    QString Name;
    uint32_t Type = 0;
    uint64_t Flags = 0;
    uint64_t Address = 0;
    uint64_t Size = 0;
    QByteArray Contents; // Size bytes; zeros for a section that takes no file space (type 8)
};
// The sections of a 32- or 64-bit ELF file in header order, named from the section-name
// table the header gives. Raises EProgramImageError, naming the offset, for a file that is
// no ELF file, a section header table or a section's contents running past the end of the
// file, or a section larger than one read may hold.
std::vector<TElfSection> ReadElfSections(const QByteArray& Data, const QString& Source);

// Reads the file; the format follows the extension (".hex"/".ihx", ".srec"/".s19"/".s28"/
// ".s37"/".mot", ".elf"), else raw binary.
TProgramImage LoadProgramImageFile(const QString& FileName, uint64_t BaseAddress = 0);

// The bytes of a program file for a flash writer, one per unit (the writers address bytes),
// from the file's lowest address to its highest, gaps as erased flash (0xFF): Intel HEX by
// its extension, ELF by its first bytes, any other file as raw binary. Raises
// EProgramImageError for a file that cannot be read, is malformed or holds no data.
std::vector<uint32_t> LoadProgramFileUnits(const QString& FileName);
