// Program images from outside: the first byte picks the format (Intel HEX, S-records, ELF,
// raw binary at a base taken from the next eight bytes), the rest is the file. Any bytes
// give an image or a located EProgramImageError; an image's segments are ordered, apart
// and non-empty, and its whole span reads as the callers read it (memory and flash
// loaders), or is refused with its addresses when it is larger than one read may hold.
#include "fuzz/FuzzSupport.h"
#include "rtl/files/Rt_ProgramImage.h"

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
