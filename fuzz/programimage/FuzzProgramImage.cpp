// Program images from outside: the first byte picks the format (Intel HEX, S-records, ELF,
// raw binary at a base taken from the next eight bytes), the rest is the file. Any bytes
// give an image or a located EProgramImageError; an image's segments are ordered, apart
// and non-empty, and its whole span reads as the callers read it (memory and flash
// loaders), or is refused with its addresses when it is larger than one read may hold.
// The program loaders take the same bytes (S-records as raw binary) in both ways: chunks
// that stay inside their buffers, and cell arrays of every width that keep their size,
// with a failure always carrying a message.
#include <algorithm>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "rtl/files/Rt_ProgramLoaders.h"

namespace {

// Spans up to this are read with the callers' own limit; larger ones must be refused.
constexpr uint64_t cReadSpan = uint64_t{4} << 20;

QString Hex(uint64_t Value) {
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper();
}

void CheckImage(const TProgramImage& image) {
    uint64_t end = 0;
    bool first = true;
    for (const TImageSegment& s : image.Segments()) {
        fuzz::Check(!s.Data.isEmpty());
        fuzz::Check(s.End() > s.Address);      // never wraps
        fuzz::Check(first || s.Address > end); // touching runs are joined
        end = s.End();
        first = false;
    }
    if (image.IsEmpty()) return;
    const uint64_t low = image.LowAddress(), span = image.HighAddress() - low;
    fuzz::Check(!image.FirstAddressOutside(low, span).has_value());
    if (span <= cReadSpan) {
        const QByteArray bytes = image.ReadSpan('\0');
        fuzz::Check(uint64_t(bytes.size()) == span);
        for (const TImageSegment& s : image.Segments())
            fuzz::Check(bytes.mid(qsizetype(s.Address - low), s.Data.size()) == s.Data);
        return;
    }
    try {
        (void)image.ReadSpan('\0', cReadSpan);
        fuzz::Check(false);
    } catch (const EProgramImageError& e) {
        fuzz::Check(e.Message().contains(Hex(low)) && e.Message().contains(Hex(image.HighAddress() - 1)));
    }
}

// A small array: data past it must be refused, not written.
constexpr size_t cArrayCells = 4096;

void CheckLoaders(const QByteArray& Data, TProgramImageFormat Format) {
    const TProgramFileFormat format = Format == TProgramImageFormat::IntelHex ? TProgramFileFormat::IntelHex
                                      : Format == TProgramImageFormat::Elf    ? TProgramFileFormat::Elf
                                                                              : TProgramFileFormat::Binary;
    int64_t total = 0;
    const TProgramLoad chunks = LoadProgramData(Data, QStringLiteral("fuzz"), format,
                                                [&](const uint32_t* Cells, int64_t Count, int64_t) {
                                                    fuzz::Check(Count <= 0 || Cells != nullptr);
                                                    for (int64_t i = 0; i < Count; ++i)
                                                        fuzz::Check(Cells[i] <= 0xFF); // one byte a cell
                                                    total += std::max<int64_t>(Count, 0);
                                                });
    fuzz::Check(chunks.Ok || !chunks.Messages.isEmpty());
    fuzz::Check(!chunks.Ok || total <= int64_t(Data.size()) * 2 + cHexChunkBufferCells);
    for (int width = 1; width <= 4; ++width) {
        std::vector<uint32_t> cells(cArrayCells, 0xA5A5A5A5);
        const TProgramLoad load = LoadProgramDataToArray(Data, QStringLiteral("fuzz"), format, cells, width);
        fuzz::Check(cells.size() == cArrayCells);
        fuzz::Check(load.Top >= 0 && load.Top <= int64_t(cArrayCells));
        fuzz::Check(load.Ok || !load.Messages.isEmpty());
        if (width == 1 && load.Ok)
            for (int64_t i = 0; i < load.Top; ++i)
                fuzz::Check(cells[size_t(i)] <= 0xFF || cells[size_t(i)] == 0xA5A5A5A5);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size < 1) return 0;
    const auto format = TProgramImageFormat(Data[0] % 4);
    uint64_t base = 0;
    size_t skip = 1;
    if (format == TProgramImageFormat::Binary && Size >= 9) {
        for (int i = 0; i < 8; ++i)
            base = (base << 8) | Data[1 + i];
        skip = 9;
    }
    CheckLoaders(fuzz::Bytes(Data + skip, Size - skip), format);
    try {
        const TProgramImage image =
            LoadProgramImage(fuzz::Bytes(Data + skip, Size - skip), format, QStringLiteral("fuzz"), base);
        fuzz::Check(image.Source() == QStringLiteral("fuzz"));
        CheckImage(image);
    } catch (const EProgramImageError& e) {
        fuzz::Check(e.Message().startsWith(QStringLiteral("fuzz")));
    }
    return 0;
}
