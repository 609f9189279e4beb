#include "rtl/files/Rt_ProgramImage.h"

#include <algorithm>
#include <limits>

#include <QFile>
#include <QFileInfo>
#include <QList>

namespace {

[[noreturn]] void Fail(const QString& Where, const QString& What) {
    throw EProgramImageError(QStringLiteral("%1: %2").arg(Where, What));
}

QString Hex(uint64_t Value) {
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper();
}

// The bytes of one hexadecimal text record, after its leading mark.
QByteArray HexBytes(const QByteArray& Text, const QString& Where) {
    if (Text.size() % 2 != 0) Fail(Where, QStringLiteral("odd number of hexadecimal digits"));
    for (char c : Text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            Fail(Where, QStringLiteral("'%1' is not a hexadecimal digit").arg(QLatin1Char(c)));
    return QByteArray::fromHex(Text);
}

uint64_t BigEndian(const QByteArray& Bytes, int From, int Count) {
    uint64_t v = 0;
    for (int i = 0; i < Count; ++i)
        v = (v << 8) | uint8_t(Bytes[From + i]);
    return v;
}

QList<QByteArray> TextLines(const QByteArray& Data) {
    QList<QByteArray> lines = Data.split('\n');
    for (QByteArray& line : lines)
        line = line.trimmed();
    return lines;
}

TProgramImage ReadIntelHex(const QByteArray& Data, const QString& Source) {
    TProgramImage image;
    uint64_t base = 0;
    const QList<QByteArray> lines = TextLines(Data);
    for (int n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines[n];
        if (line.isEmpty()) continue;
        const QString where = QStringLiteral("%1 line %2").arg(Source).arg(n + 1);
        if (line[0] != ':') Fail(where, QStringLiteral("record does not start with ':'"));
        const QByteArray bytes = HexBytes(line.mid(1), where);
        if (bytes.size() < 5) Fail(where, QStringLiteral("record too short"));
        const int count = uint8_t(bytes[0]);
        if (bytes.size() != count + 5)
            Fail(where, QStringLiteral("length byte says %1 data bytes, record holds %2")
                            .arg(count)
                            .arg(bytes.size() - 5));
        uint8_t sum = 0;
        for (char b : bytes)
            sum = uint8_t(sum + uint8_t(b));
        if (sum != 0) Fail(where, QStringLiteral("bad checksum"));
        const uint64_t offset = BigEndian(bytes, 1, 2);
        const QByteArray payload = bytes.mid(4, count);
        switch (uint8_t(bytes[3])) {
        case 0x00:
            image.Place(base + offset, payload, where);
            break;
        case 0x01:
            return image;
        case 0x02:
            if (count != 2) Fail(where, QStringLiteral("segment address record needs 2 bytes"));
            base = BigEndian(payload, 0, 2) << 4;
            break;
        case 0x04:
            if (count != 2) Fail(where, QStringLiteral("linear address record needs 2 bytes"));
            base = BigEndian(payload, 0, 2) << 16;
            break;
        case 0x03:
        case 0x05:
            break; // start addresses: not part of the memory contents
        default:
            Fail(where, QStringLiteral("unknown record type %1").arg(uint8_t(bytes[3])));
        }
    }
    Fail(Source, QStringLiteral("no end-of-file record; the file may be truncated"));
}

TProgramImage ReadSRecords(const QByteArray& Data, const QString& Source) {
    TProgramImage image;
    bool ended = false;
    const QList<QByteArray> lines = TextLines(Data);
    for (int n = 0; n < lines.size() && !ended; ++n) {
        const QByteArray& line = lines[n];
        if (line.isEmpty()) continue;
        const QString where = QStringLiteral("%1 line %2").arg(Source).arg(n + 1);
        if (line.size() < 2 || (line[0] != 'S' && line[0] != 's'))
            Fail(where, QStringLiteral("record does not start with 'S'"));
        const char type = line[1];
        const QByteArray bytes = HexBytes(line.mid(2), where);
        if (bytes.isEmpty() || bytes.size() != uint8_t(bytes[0]) + 1)
            Fail(where, QStringLiteral("count byte does not match the record length"));
        uint8_t sum = 0;
        for (char b : bytes)
            sum = uint8_t(sum + uint8_t(b));
        if (sum != 0xFF) Fail(where, QStringLiteral("bad checksum"));
        int addressBytes = 0;
        switch (type) {
        case '0':
        case '5':
        case '6':
            continue;
        case '1':
            addressBytes = 2;
            break;
        case '2':
            addressBytes = 3;
            break;
        case '3':
            addressBytes = 4;
            break;
        case '7':
        case '8':
        case '9':
            ended = true;
            continue;
        default:
            Fail(where, QStringLiteral("unknown record type S%1").arg(QLatin1Char(type)));
        }
        if (bytes.size() < 1 + addressBytes + 1)
            Fail(where, QStringLiteral("record too short for its address"));
        image.Place(BigEndian(bytes, 1, addressBytes),
                    bytes.mid(1 + addressBytes, bytes.size() - 2 - addressBytes), where);
    }
    if (!ended) Fail(Source, QStringLiteral("no termination record; the file may be truncated"));
    return image;
}

// Reads fields of an ELF file with its own byte order, checking every access.
class TElfReader {
public:
    TElfReader(const QByteArray& Data, const QString& Source)
        : FData(Data)
        , FSource(Source) {}

    [[noreturn]] void Fail(uint64_t Offset, const QString& What) const {
        ::Fail(QStringLiteral("%1 offset %2").arg(FSource, Hex(Offset)), What);
    }
    void Need(uint64_t Offset, uint64_t Size, const QString& What) const {
        if (Offset > uint64_t(FData.size()) || Size > uint64_t(FData.size()) - Offset)
            Fail(Offset, QStringLiteral("truncated %1 (%2 bytes needed, file has %3)")
                             .arg(What)
                             .arg(Size)
                             .arg(FData.size()));
    }
    uint64_t Word(uint64_t Offset, int Size) const {
        Need(Offset, Size, QStringLiteral("header field"));
        uint64_t v = 0;
        for (int i = 0; i < Size; ++i) {
            const int index = FBigEndian ? i : Size - 1 - i;
            v = (v << 8) | uint8_t(FData[qsizetype(Offset) + index]);
        }
        return v;
    }
    void SetBigEndian(bool Big) { FBigEndian = Big; }
    const QByteArray& Data() const { return FData; }

private:
    const QByteArray& FData;
    QString FSource;
    bool FBigEndian = false;
};

TProgramImage ReadElf(const QByteArray& Data, const QString& Source) {
    TElfReader elf(Data, Source);
    elf.Need(0, 16, QStringLiteral("identification"));
    if (!Data.startsWith("\x7F"
                         "ELF"))
        elf.Fail(0, QStringLiteral("not an ELF file"));
    const uint8_t cls = uint8_t(Data[4]), order = uint8_t(Data[5]);
    if (cls != 1 && cls != 2) elf.Fail(4, QStringLiteral("unknown class %1").arg(cls));
    if (order != 1 && order != 2) elf.Fail(5, QStringLiteral("unknown byte order %1").arg(order));
    elf.SetBigEndian(order == 2);
    const bool is64 = cls == 2;
    const int word = is64 ? 8 : 4;
    elf.Need(0, is64 ? 64 : 52, QStringLiteral("file header"));
    const uint64_t phoff = elf.Word(is64 ? 32 : 28, word);
    const uint64_t phentsize = elf.Word(is64 ? 54 : 42, 2);
    const uint64_t phnum = elf.Word(is64 ? 56 : 44, 2);
    if (phnum == 0) elf.Fail(is64 ? 56 : 44, QStringLiteral("no program headers"));
    if (phentsize < uint64_t(is64 ? 56 : 32))
        elf.Fail(is64 ? 54 : 42, QStringLiteral("program header size %1 too small").arg(phentsize));
    elf.Need(phoff, phentsize * phnum, QStringLiteral("program header table"));
    TProgramImage image;
    for (uint64_t i = 0; i < phnum; ++i) {
        const uint64_t h = phoff + i * phentsize;
        if (elf.Word(h, 4) != 1) continue; // only loadable segments hold memory contents
        const uint64_t offset = elf.Word(h + (is64 ? 8 : 4), word);
        const uint64_t paddr = elf.Word(h + (is64 ? 24 : 12), word);
        const uint64_t filesz = elf.Word(h + (is64 ? 32 : 16), word);
        if (filesz == 0) continue;
        elf.Need(offset, filesz, QStringLiteral("segment %1").arg(i));
        if (paddr > std::numeric_limits<uint64_t>::max() - filesz)
            elf.Fail(h, QStringLiteral("segment %1 runs past the end of the address space").arg(i));
        image.Place(paddr, Data.mid(qsizetype(offset), qsizetype(filesz)),
                    QStringLiteral("%1 segment %2").arg(Source).arg(i));
    }
    return image;
}

} // namespace

uint64_t TProgramImage::LowAddress() const {
    return FSegments.empty() ? 0 : FSegments.front().Address;
}

uint64_t TProgramImage::HighAddress() const {
    return FSegments.empty() ? 0 : FSegments.back().End();
}

QByteArray TProgramImage::Read(uint64_t Address, uint64_t Size, char Fill, uint64_t Limit) const {
    const QString where = FSource.isEmpty() ? QStringLiteral("program image") : FSource;
    if (Size > std::numeric_limits<uint64_t>::max() - Address)
        Fail(where, QStringLiteral("a read of %1 bytes from %2 runs past the end of the address space")
                        .arg(Size)
                        .arg(Hex(Address)));
    if (Size > std::min<uint64_t>(Limit, std::numeric_limits<qsizetype>::max()))
        Fail(where, QStringLiteral(
                        "the data from %1 to %2 spans %3 bytes; at most %4 bytes can be read as one block")
                        .arg(Hex(Address), Hex(Address + Size - 1))
                        .arg(Size)
                        .arg(Limit));
    QByteArray out(qsizetype(Size), Fill);
    const uint64_t end = Address + Size;
    for (const TImageSegment& s : FSegments) {
        const uint64_t from = std::max(Address, s.Address), to = std::min(end, s.End());
        if (from < to)
            std::copy_n(s.Data.constData() + (from - s.Address), to - from, out.data() + (from - Address));
    }
    return out;
}

QByteArray TProgramImage::ReadSpan(char Fill, uint64_t Limit) const {
    return Read(LowAddress(), HighAddress() - LowAddress(), Fill, Limit);
}

std::optional<uint64_t> TProgramImage::FirstAddressOutside(uint64_t Start, uint64_t Size) const {
    for (const TImageSegment& s : FSegments) {
        if (s.Address < Start) return s.Address;
        if (s.End() - Start > Size) return std::max(s.Address, Start + Size);
    }
    return std::nullopt;
}

void TProgramImage::Place(uint64_t Address, const QByteArray& Data, const QString& Where) {
    if (Data.isEmpty()) return;
    if (uint64_t(Data.size()) > std::numeric_limits<uint64_t>::max() - Address)
        Fail(Where, QStringLiteral("%1 bytes at %2 run past the end of the address space")
                        .arg(Data.size())
                        .arg(Hex(Address)));
    const uint64_t end = Address + uint64_t(Data.size());
    auto it = std::lower_bound(FSegments.begin(), FSegments.end(), Address,
                               [](const TImageSegment& s, uint64_t a) { return s.End() <= a; });
    if (it != FSegments.end() && it->Address < end)
        Fail(Where,
             QStringLiteral("data at %1..%2 overlaps data placed before").arg(Hex(Address), Hex(end - 1)));
    // Join with a run ending right here and with one starting right after.
    if (it != FSegments.begin() && std::prev(it)->End() == Address) {
        auto before = std::prev(it);
        before->Data += Data;
        if (it != FSegments.end() && it->Address == end) {
            before->Data += it->Data;
            FSegments.erase(it);
        }
        return;
    }
    if (it != FSegments.end() && it->Address == end) {
        it->Data.prepend(Data);
        it->Address = Address;
        return;
    }
    FSegments.insert(it, TImageSegment{Address, Data});
}

TProgramImage LoadProgramImage(const QByteArray& Data, TProgramImageFormat Format, const QString& Source,
                               uint64_t BaseAddress) {
    TProgramImage image;
    switch (Format) {
    case TProgramImageFormat::IntelHex:
        image = ReadIntelHex(Data, Source);
        break;
    case TProgramImageFormat::SRecord:
        image = ReadSRecords(Data, Source);
        break;
    case TProgramImageFormat::Elf:
        image = ReadElf(Data, Source);
        break;
    case TProgramImageFormat::Binary:
        image.Place(BaseAddress, Data, Source);
        break;
    }
    image.SetSource(Source);
    return image;
}

TProgramImage LoadProgramImageFile(const QString& FileName, uint64_t BaseAddress) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EProgramImageError(QStringLiteral("Cannot read %1: %2").arg(FileName, file.errorString()));
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    TProgramImageFormat format = TProgramImageFormat::Binary;
    if (suffix == QLatin1String("hex") || suffix == QLatin1String("ihx"))
        format = TProgramImageFormat::IntelHex;
    else if (QStringList{"srec", "s19", "s28", "s37", "mot"}.contains(suffix))
        format = TProgramImageFormat::SRecord;
    else if (suffix == QLatin1String("elf"))
        format = TProgramImageFormat::Elf;
    return LoadProgramImage(file.readAll(), format, QFileInfo(FileName).fileName(), BaseAddress);
}
