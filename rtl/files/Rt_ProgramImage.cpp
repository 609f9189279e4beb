#include "rtl/files/Rt_ProgramImage.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <QFileInfo>
#include <QList>

#include "platform/WholeFile.h"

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

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One record line without its line end; leading and trailing blanks are allowed.
THexFileRecord ParseHexLine(const char* Begin, const char* End, const QString& Source, int Line) {
    const auto where = [&] { return QStringLiteral("%1 line %2").arg(Source).arg(Line); };
    while (Begin < End && std::isspace(static_cast<unsigned char>(*Begin)))
        ++Begin;
    while (End > Begin && std::isspace(static_cast<unsigned char>(End[-1])))
        --End;
    if (Begin == End || *Begin != ':') Fail(where(), QStringLiteral("record does not start with ':'"));
    ++Begin;
    const qsizetype digits = End - Begin;
    if (digits % 2 != 0) Fail(where(), QStringLiteral("odd number of hexadecimal digits"));
    const qsizetype size = digits / 2;
    if (size < 5) Fail(where(), QStringLiteral("record too short"));
    uint8_t bytes[260];
    if (size > qsizetype(sizeof bytes))
        Fail(where(),
             QStringLiteral("length byte says at most 255 data bytes, record holds %1").arg(size - 5));
    uint8_t sum = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const int high = HexDigit(Begin[2 * i]), low = HexDigit(Begin[2 * i + 1]);
        if (high < 0 || low < 0)
            Fail(where(), QStringLiteral("'%1' is not a hexadecimal digit")
                              .arg(QLatin1Char(high < 0 ? Begin[2 * i] : Begin[2 * i + 1])));
        bytes[i] = uint8_t(high << 4 | low);
        sum = uint8_t(sum + bytes[i]);
    }
    const int count = bytes[0];
    if (size != count + 5)
        Fail(where(),
             QStringLiteral("length byte says %1 data bytes, record holds %2").arg(count).arg(size - 5));
    if (sum != 0) Fail(where(), QStringLiteral("bad checksum"));
    THexFileRecord record;
    record.Type = bytes[3];
    record.Address = uint16_t(bytes[1] << 8 | bytes[2]);
    if (record.Type > 5) Fail(where(), QStringLiteral("unknown record type %1").arg(record.Type));
    if ((record.Type == 2 || record.Type == 4) && count != 2)
        Fail(where(), record.Type == 2 ? QStringLiteral("segment address record needs 2 bytes")
                                       : QStringLiteral("linear address record needs 2 bytes"));
    record.Data = QByteArray(reinterpret_cast<const char*>(bytes + 4), count);
    return record;
}

TProgramImage ReadIntelHex(const QByteArray& Data, const QString& Source) {
    TProgramImage image;
    uint64_t base = 0;
    for (const THexFileRecord& r : ReadIntelHexRecords(Data, Source)) {
        switch (r.Type) {
        case 0x00:
            image.Place(base + r.Address, r.Data, QStringLiteral("%1 line %2").arg(Source).arg(r.Line));
            break;
        case 0x02:
            base = BigEndian(r.Data, 0, 2) << 4;
            break;
        case 0x04:
            base = BigEndian(r.Data, 0, 2) << 16;
            break;
        default:
            break; // end of file, start addresses: not part of the memory contents
        }
    }
    return image;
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
    // Checks the mark, class and byte order, and that the file header is there; true for
    // a 64-bit file.
    bool ReadIdentification() {
        Need(0, 16, QStringLiteral("identification"));
        if (!FData.startsWith("\x7F"
                              "ELF"))
            Fail(0, QStringLiteral("not an ELF file"));
        const uint8_t cls = uint8_t(FData[4]), order = uint8_t(FData[5]);
        if (cls != 1 && cls != 2) Fail(4, QStringLiteral("unknown class %1").arg(cls));
        if (order != 1 && order != 2) Fail(5, QStringLiteral("unknown byte order %1").arg(order));
        SetBigEndian(order == 2);
        Need(0, cls == 2 ? 64 : 52, QStringLiteral("file header"));
        return cls == 2;
    }
    const QByteArray& Data() const { return FData; }

private:
    const QByteArray& FData;
    QString FSource;
    bool FBigEndian = false;
};

TProgramImage ReadElf(const QByteArray& Data, const QString& Source) {
    TElfReader elf(Data, Source);
    const bool is64 = elf.ReadIdentification();
    const int word = is64 ? 8 : 4;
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

std::vector<THexFileRecord> ReadIntelHexRecords(const QByteArray& Data, const QString& Source,
                                                std::vector<TProgramImageFault>* Faults) {
    std::vector<THexFileRecord> records;
    records.reserve(size_t(Data.size() / 44) + 1);
    const char* p = Data.constData();
    const char* const end = p + Data.size();
    int line = 0;
    while (p < end) {
        const char* next = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!next) next = end;
        ++line;
        const char* first = p;
        while (first < next && std::isspace(static_cast<unsigned char>(*first)))
            ++first;
        if (first < next) {
            try {
                THexFileRecord record = ParseHexLine(first, next, Source, line);
                record.Line = line;
                const bool last = record.Type == 1;
                records.push_back(std::move(record));
                if (last) return records;
            } catch (const EProgramImageError& e) {
                if (!Faults) throw;
                Faults->push_back({line, e.Message()});
            }
        }
        p = next + 1;
    }
    const QString missing = QStringLiteral("no end-of-file record; the file may be truncated");
    if (!Faults) Fail(Source, missing);
    Faults->push_back({line + 1, QStringLiteral("%1: %2").arg(Source, missing)});
    return records;
}

std::vector<TElfSection> ReadElfSections(const QByteArray& Data, const QString& Source) {
    TElfReader elf(Data, Source);
    const bool is64 = elf.ReadIdentification();
    const int word = is64 ? 8 : 4;
    const uint64_t shoff = elf.Word(is64 ? 40 : 32, word);
    const uint64_t shentsize = elf.Word(is64 ? 58 : 46, 2);
    const uint64_t shnum = elf.Word(is64 ? 60 : 48, 2);
    const uint64_t shstrndx = elf.Word(is64 ? 62 : 50, 2);
    if (shnum == 0) return {};
    if (shentsize < uint64_t(is64 ? 64 : 40))
        elf.Fail(is64 ? 58 : 46, QStringLiteral("section header size %1 too small").arg(shentsize));
    if (shoff > uint64_t(Data.size()) || shnum * shentsize > uint64_t(Data.size()) - shoff)
        elf.Fail(shoff, QStringLiteral("the %1 section headers lie past the end of the file (%2 bytes)")
                            .arg(shnum)
                            .arg(Data.size()));
    std::vector<TElfSection> sections;
    std::vector<uint32_t> nameOffsets;
    uint64_t total = 0; // the bytes the sections hold, bounded like one read
    for (uint64_t i = 0; i < shnum; ++i) {
        const uint64_t h = shoff + i * shentsize;
        TElfSection s;
        nameOffsets.push_back(uint32_t(elf.Word(h, 4)));
        s.Type = uint32_t(elf.Word(h + 4, 4));
        s.Flags = elf.Word(h + 8, word);
        s.Address = elf.Word(h + (is64 ? 16 : 12), word);
        const uint64_t offset = elf.Word(h + (is64 ? 24 : 16), word);
        s.Size = elf.Word(h + (is64 ? 32 : 20), word);
        if (s.Size > cMaxProgramImageRead)
            elf.Fail(h, QStringLiteral("section %1 of %2 bytes is larger than %3 bytes")
                            .arg(i)
                            .arg(s.Size)
                            .arg(cMaxProgramImageRead));
        total += s.Type == 0 ? 0 : s.Size;
        if (total > cMaxProgramImageRead)
            elf.Fail(h, QStringLiteral("the sections up to section %1 hold more than %2 bytes")
                            .arg(i)
                            .arg(cMaxProgramImageRead));
        if (s.Type == 8 || s.Type == 0) {
            s.Contents = QByteArray(qsizetype(s.Type == 8 ? s.Size : 0), '\0');
        } else {
            if (offset > uint64_t(Data.size()) || s.Size > uint64_t(Data.size()) - offset)
                elf.Fail(offset,
                         QStringLiteral("section %1 of %2 bytes runs past the end of the file (%3 bytes)")
                             .arg(i)
                             .arg(s.Size)
                             .arg(Data.size()));
            s.Contents = Data.mid(qsizetype(offset), qsizetype(s.Size));
        }
        sections.push_back(std::move(s));
    }
    // The header names the section-name table; a file that names none uses its first string table.
    int names = shstrndx < shnum && sections[shstrndx].Type == 3 ? int(shstrndx) : -1;
    for (size_t i = 0; names < 0 && i < sections.size(); ++i)
        if (sections[i].Type == 3) names = int(i);
    if (names >= 0) {
        const QByteArray& table = sections[size_t(names)].Contents;
        for (size_t i = 0; i < sections.size(); ++i) {
            const uint32_t at = nameOffsets[i];
            if (at >= uint32_t(table.size())) continue;
            const char* text = table.constData() + at;
            sections[i].Name = QString::fromLatin1(text, qsizetype(strnlen(text, size_t(table.size()) - at)));
        }
    }
    return sections;
}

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

namespace {

QByteArray ProgramFileBytes(const QString& FileName) {
    QByteArray data;
    QString error;
    if (!ReadWholeFile(FileName, data, error))
        throw EProgramImageError(QStringLiteral("Cannot read %1: %2").arg(FileName, error));
    return data;
}

} // namespace

TProgramImage LoadProgramImageFile(const QString& FileName, uint64_t BaseAddress) {
    const QByteArray data = ProgramFileBytes(FileName);
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    TProgramImageFormat format = TProgramImageFormat::Binary;
    if (suffix == QLatin1String("hex") || suffix == QLatin1String("ihx"))
        format = TProgramImageFormat::IntelHex;
    else if (QStringList{"srec", "s19", "s28", "s37", "mot"}.contains(suffix))
        format = TProgramImageFormat::SRecord;
    else if (suffix == QLatin1String("elf"))
        format = TProgramImageFormat::Elf;
    return LoadProgramImage(data, format, QFileInfo(FileName).fileName(), BaseAddress);
}

std::vector<uint32_t> LoadProgramFileUnits(const QString& FileName) {
    const QByteArray data = ProgramFileBytes(FileName);
    TProgramImageFormat format = TProgramImageFormat::Binary;
    if (QFileInfo(FileName).suffix().compare(QLatin1String("hex"), Qt::CaseInsensitive) == 0)
        format = TProgramImageFormat::IntelHex;
    else if (data.startsWith("\x7F"
                             "ELF"))
        format = TProgramImageFormat::Elf;
    const TProgramImage image = LoadProgramImage(data, format, QFileInfo(FileName).fileName());
    if (image.IsEmpty()) throw EProgramImageError(QStringLiteral("The file holds no data: ") + FileName);
    const QByteArray bytes = image.ReadSpan();
    std::vector<uint32_t> units(size_t(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i)
        units[size_t(i)] = uint8_t(bytes[i]);
    return units;
}
