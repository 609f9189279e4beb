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
// Reads the file; the format follows the extension (".hex"/".ihx", ".srec"/".s19"/".s28"/
// ".s37"/".mot", ".elf"), else raw binary.
TProgramImage LoadProgramImageFile(const QString& FileName, uint64_t BaseAddress = 0);
