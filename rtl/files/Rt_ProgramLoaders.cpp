#include "rtl/files/Rt_ProgramLoaders.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_ProgramImage.h"

namespace {

QString HexAddress(uint64_t Address) {
    return QStringLiteral("0x") + QString::number(Address, 16).toUpper();
}

QString OutsideArray(const QString& FileName, uint64_t Address, size_t Cells) {
    return QStringLiteral("%1: data for cell %2 lies outside the %3 cells of the memory buffer")
        .arg(FileName, HexAddress(Address))
        .arg(Cells);
}

// Writes one cell, or notes the first address outside the array.
class TCellWriter {
public:
    TCellWriter(std::vector<uint32_t>& Cells, const QString& FileName, TProgramLoad& Load)
        : FCells(Cells)
        , FFileName(FileName)
        , FLoad(Load) {}

    bool Put(uint64_t Index, uint32_t Value) {
        if (Index >= FCells.size()) {
            if (!FOutside) FLoad.Messages << OutsideArray(FFileName, Index, FCells.size());
            FOutside = true;
            return false;
        }
        FCells[size_t(Index)] = Value;
        FLoad.Top = std::max<int64_t>(FLoad.Top, int64_t(Index) + 1);
        return true;
    }
    bool Outside() const { return FOutside; }

private:
    std::vector<uint32_t>& FCells;
    const QString& FFileName;
    TProgramLoad& FLoad;
    bool FOutside = false;
};

QString HexErrorsText(const QString& FileName, int32_t Errors) {
    return QStringLiteral("Errors Found When Loading Hex File: ") + FileName + QStringLiteral("\n\n") +
           QStringLiteral("     Lines With Errors: ") + QString::number(Errors);
}

QString ElfErrorsText(const QString& FileName) {
    return QStringLiteral("Errors Found When Loading Elf File: ") + FileName + QStringLiteral("\n\n");
}

QString BinErrorsText(const QString& FileName, int32_t Errors) {
    return QStringLiteral("Errors Found When Loading Bin File: ") + FileName + QStringLiteral("\n\n") +
           QStringLiteral("    Number of Errors: ") + QString::number(Errors);
}

// The records of a HEX file; every bad line counted, the first one reported by number.
std::vector<THexFileRecord> HexRecords(const QByteArray& Data, const QString& FileName, TProgramLoad& Load) {
    std::vector<TProgramImageFault> faults;
    std::vector<THexFileRecord> records = ReadIntelHexRecords(Data, FileName, &faults);
    Load.ErrorCount = int32_t(faults.size());
    if (!faults.empty())
        Load.Messages << QStringLiteral("Hex File Error : Line ") + QString::number(faults.front().Line) +
                             QStringLiteral("\n") + faults.front().Message;
    return records;
}

uint64_t ExtendedBase(const THexFileRecord& Record) {
    const uint64_t value = uint64_t(uint8_t(Record.Data[0])) << 8 | uint8_t(Record.Data[1]);
    return Record.Type == 4 ? value << 16 : value << 4;
}

TProgramLoad HexChunks(const QByteArray& Data, const QString& FileName, const TProgramChunkEvent& OnChunk) {
    TProgramLoad load;
    const std::vector<THexFileRecord> records = HexRecords(Data, FileName, load);
    if (load.ErrorCount > 0) {
        load.Messages << HexErrorsText(FileName, load.ErrorCount);
        return load;
    }
    std::vector<uint32_t> buffer(size_t(cHexChunkBufferCells), 0);
    int64_t lowest = 0x7FFFFFFF, top = 0;
    uint64_t base = 0;
    const auto pass = [&] {
        if (top > lowest && OnChunk) OnChunk(buffer.data() + lowest, top - lowest, int64_t(base) + lowest);
        if (top > lowest) std::fill(buffer.begin() + lowest, buffer.begin() + top, 0u);
        lowest = 0x7FFFFFFF;
        top = 0;
    };
    for (const THexFileRecord& r : records) {
        if (r.Type == 2 || r.Type == 4) {
            pass();
            base = ExtendedBase(r);
        } else if (r.Type == 0 && !r.Data.isEmpty()) {
            for (qsizetype i = 0; i < r.Data.size(); ++i)
                buffer[size_t(r.Address) + size_t(i)] = uint8_t(r.Data[i]);
            top = std::max<int64_t>(top, int64_t(r.Address) + r.Data.size());
            lowest = std::min<int64_t>(lowest, r.Address);
        }
    }
    pass();
    load.Ok = true;
    return load;
}

TProgramLoad HexToArray(const QByteArray& Data, const QString& FileName, std::vector<uint32_t>& Cells,
                        int Width) {
    TProgramLoad load;
    const std::vector<THexFileRecord> records = HexRecords(Data, FileName, load);
    std::fill_n(Cells.begin(), std::min<size_t>(Cells.size(), 65536), 0u);
    TCellWriter writer(Cells, FileName, load);
    // Record addresses count cells; extended address records do not apply on this way.
    for (const THexFileRecord& r : records) {
        if (r.Type != 0) continue;
        const int cells = int(r.Data.size()) / Width;
        const uint64_t first = Width == 4 ? r.Address / 4 : r.Address;
        for (int i = 0; i < cells; ++i) {
            uint32_t value = 0;
            for (int b = Width - 1; b >= 0; --b)
                value = value << 8 | uint8_t(r.Data[i * Width + b]);
            if (!writer.Put(first + uint64_t(i), value)) break;
        }
    }
    if (load.ErrorCount > 0) load.Messages << HexErrorsText(FileName, load.ErrorCount);
    load.Ok = load.ErrorCount == 0 && !writer.Outside();
    return load;
}

bool IsLoadableSection(const TElfSection& Section) {
    return Section.Size != 0 && (Section.Type & 9) != 0 && (Section.Flags & 2) != 0;
}

// The sections in address order; false with the messages when the file cannot be read.
bool ElfSections(const QByteArray& Data, const QString& FileName, std::vector<TElfSection>& Sections,
                 TProgramLoad& Load) {
    if (!Data.startsWith("\x7F"
                         "ELF")) {
        Load.Messages << QFileInfo(FileName).fileName() + QStringLiteral(" is not an ELF file");
    } else {
        try {
            Sections = ReadElfSections(Data, FileName);
            std::stable_sort(
                Sections.begin(), Sections.end(),
                [](const TElfSection& A, const TElfSection& B) { return A.Address < B.Address; });
            return true;
        } catch (const EProgramImageError& e) {
            Load.Messages << FileName + QStringLiteral(" is not an valid ELF file") + QStringLiteral("\n") +
                                 e.Message();
        }
    }
    Load.Messages << ElfErrorsText(FileName);
    return false;
}

TProgramLoad ElfChunks(const QByteArray& Data, const QString& FileName, const TProgramChunkEvent& OnChunk) {
    TProgramLoad load;
    std::vector<TElfSection> sections;
    if (!ElfSections(Data, FileName, sections, load)) return load;
    std::vector<uint32_t> cells;
    for (const TElfSection& s : sections) {
        if (!IsLoadableSection(s)) continue;
        if (!s.Name.startsWith(QLatin1String(".text")) && !s.Name.startsWith(QLatin1String(".rodata")))
            continue;
        cells.resize(size_t(s.Contents.size()));
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = uint8_t(s.Contents[qsizetype(i)]);
        if (OnChunk) OnChunk(cells.data(), int64_t(cells.size()), int64_t(s.Address));
    }
    load.Ok = true;
    return load;
}

TProgramLoad ElfToArray(const QByteArray& Data, const QString& FileName, std::vector<uint32_t>& Cells) {
    TProgramLoad load;
    std::vector<TElfSection> sections;
    if (!ElfSections(Data, FileName, sections, load)) return load;
    TCellWriter writer(Cells, FileName, load);
    for (const TElfSection& s : sections) {
        if (!IsLoadableSection(s) || s.Name.compare(QLatin1String(".text"), Qt::CaseInsensitive) != 0)
            continue;
        for (qsizetype j = 0; j < s.Contents.size(); ++j)
            if (!writer.Put(s.Address + uint64_t(j), uint8_t(s.Contents[j]))) break;
    }
    if (writer.Outside()) load.Messages << ElfErrorsText(FileName);
    load.Ok = !writer.Outside();
    return load;
}

TProgramLoad BinToArray(const QByteArray& Data, const QString& FileName, std::vector<uint32_t>& Cells,
                        int Width) {
    TProgramLoad load;
    if (Data.size() % Width != 0) {
        load.Messages << QStringLiteral("Errors Found When Loading Bin File: ") + FileName +
                             QStringLiteral("\n\n") + QStringLiteral("    Filelength : ") +
                             QString::number(Data.size()) + QStringLiteral(" not a divisor of ") +
                             QString::number(Width);
        return load;
    }
    TCellWriter writer(Cells, FileName, load);
    const qsizetype cells = Data.size() / Width;
    for (qsizetype i = 0; i < cells; ++i) {
        uint32_t value = 0;
        for (int b = Width - 1; b >= 0; --b)
            value = value << 8 | uint8_t(Data[i * Width + b]);
        if (!writer.Put(uint64_t(i), value)) break;
    }
    if (writer.Outside()) load.Messages << BinErrorsText(FileName, 1);
    load.ErrorCount = writer.Outside() ? 1 : 0;
    load.Ok = !writer.Outside();
    return load;
}

void ShowMessages(const TProgramLoad& Load) {
    for (const QString& message : Load.Messages)
        ShowError(message, QStringLiteral("Error"));
}

// The whole file; false (ErrorCount 1) when it exists but cannot be read to its end.
bool ReadWhole(const QString& Path, QByteArray& Data) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    Data = file.readAll();
    return file.error() == QFileDevice::NoError && Data.size() == file.size();
}

bool CheckWidth(int Width) {
    return Width >= 1 && Width <= 4;
}

bool LoadFileToArray(const QString& Path, TProgramFileFormat Format, std::vector<uint32_t>& Cells, int Width,
                     int32_t& ErrorCount, int64_t& Top) {
    ErrorCount = 0;
    Top = 0;
    if (!QFileInfo::exists(Path)) {
        if (Format == TProgramFileFormat::IntelHex)
            ShowError(QStringLiteral("File ") + Path + QStringLiteral(" Not Found"), QStringLiteral("Error"));
        return false;
    }
    QByteArray data;
    if (!ReadWhole(Path, data)) {
        ErrorCount = 1;
        ShowError(BinErrorsText(Path, 1), QStringLiteral("Error"));
        return false;
    }
    const TProgramLoad load = LoadProgramDataToArray(data, Path, Format, Cells, Width);
    ShowMessages(load);
    ErrorCount = load.ErrorCount;
    Top = load.Top;
    return load.Ok;
}

bool LoadFileForDownload(const QString& Path, TProgramFileFormat Format, const TProgramChunkEvent& OnChunk) {
    if (!QFileInfo::exists(Path)) {
        if (Format == TProgramFileFormat::IntelHex)
            ShowError(QStringLiteral("File ") + Path + QStringLiteral(" Not Found"), QStringLiteral("Error"));
        return false;
    }
    QByteArray data;
    if (!ReadWhole(Path, data)) {
        ShowError(Format == TProgramFileFormat::Binary ? BinErrorsText(Path, 1)
                                                       : Path + QStringLiteral(" cannot be read"),
                  QStringLiteral("Error"));
        return false;
    }
    const TProgramLoad load = LoadProgramData(data, Path, Format, OnChunk);
    ShowMessages(load);
    return load.Ok;
}

} // namespace

TProgramFileFormat ProgramFileFormat(const QString& FileName, const QByteArray& Data) {
    if (QFileInfo(FileName).suffix().compare(QLatin1String("Hex"), Qt::CaseInsensitive) == 0)
        return TProgramFileFormat::IntelHex;
    if (Data.startsWith("\x7F"
                        "ELF"))
        return TProgramFileFormat::Elf;
    return TProgramFileFormat::Binary;
}

TProgramLoad LoadProgramData(const QByteArray& Data, const QString& FileName, TProgramFileFormat Format,
                             const TProgramChunkEvent& OnChunk) {
    switch (Format) {
    case TProgramFileFormat::IntelHex:
        return HexChunks(Data, FileName, OnChunk);
    case TProgramFileFormat::Elf:
        return ElfChunks(Data, FileName, OnChunk);
    case TProgramFileFormat::Binary:
        break;
    }
    TProgramLoad load;
    std::vector<uint32_t> cells(size_t(Data.size()));
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = uint8_t(Data[qsizetype(i)]);
    if (OnChunk) OnChunk(cells.data(), int64_t(cells.size()), 0);
    load.Top = int64_t(cells.size());
    load.Ok = true;
    return load;
}

TProgramLoad LoadProgramDataToArray(const QByteArray& Data, const QString& FileName,
                                    TProgramFileFormat Format, std::vector<uint32_t>& Cells, int Width) {
    if (!CheckWidth(Width)) {
        TProgramLoad load;
        load.Messages
            << QStringLiteral("%1: a cell width of %2 bytes is not 1 to 4").arg(FileName).arg(Width);
        return load;
    }
    switch (Format) {
    case TProgramFileFormat::IntelHex:
        return HexToArray(Data, FileName, Cells, Width);
    case TProgramFileFormat::Elf:
        return ElfToArray(Data, FileName, Cells);
    case TProgramFileFormat::Binary:
        break;
    }
    return BinToArray(Data, FileName, Cells, Width);
}

bool IsElfFile(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.read(4) == QByteArray("\x7F"
                                      "ELF");
}

namespace {

TProgramFileFormat FileFormat(const QString& Path) {
    if (QFileInfo(Path).suffix().compare(QLatin1String("Hex"), Qt::CaseInsensitive) == 0)
        return TProgramFileFormat::IntelHex;
    return IsElfFile(Path) ? TProgramFileFormat::Elf : TProgramFileFormat::Binary;
}

} // namespace

bool LoadProgramFile(const QString& Path, const TProgramChunkEvent& OnChunk) {
    return LoadFileForDownload(Path, FileFormat(Path), OnChunk);
}

bool LoadProgramFileToArray(const QString& Path, std::vector<uint32_t>& Cells, int Width, int32_t& ErrorCount,
                            int64_t& Top) {
    return LoadFileToArray(Path, FileFormat(Path), Cells, Width, ErrorCount, Top);
}

bool LoadHexFileForDownload(const QString& Path, const TProgramChunkEvent& OnChunk) {
    return LoadFileForDownload(Path, TProgramFileFormat::IntelHex, OnChunk);
}

bool LoadElfFileForDownload(const QString& Path, const TProgramChunkEvent& OnChunk) {
    return LoadFileForDownload(Path, TProgramFileFormat::Elf, OnChunk);
}

bool LoadBinFileForDownload(const QString& Path, const TProgramChunkEvent& OnChunk) {
    return LoadFileForDownload(Path, TProgramFileFormat::Binary, OnChunk);
}

bool LoadHexFileToArray(const QString& Path, std::vector<uint32_t>& Cells, int Width, int32_t& ErrorCount,
                        int64_t& Top) {
    return LoadFileToArray(Path, TProgramFileFormat::IntelHex, Cells, Width, ErrorCount, Top);
}

bool LoadElfFileToArray(const QString& Path, std::vector<uint32_t>& Cells, int Width, int32_t& ErrorCount,
                        int64_t& Top) {
    return LoadFileToArray(Path, TProgramFileFormat::Elf, Cells, Width, ErrorCount, Top);
}

bool LoadBinFileToArray(const QString& Path, std::vector<uint32_t>& Cells, int Width, int32_t& ErrorCount,
                        int64_t& Top) {
    return LoadFileToArray(Path, TProgramFileFormat::Binary, Cells, Width, ErrorCount, Top);
}

bool LoadBinFile(const QString& Path, std::vector<uint32_t>& Cells, int64_t& ByteCount, int32_t& ErrorCount) {
    int64_t top = 0;
    ByteCount = 0;
    const bool ok = LoadFileToArray(Path, TProgramFileFormat::Binary, Cells, 1, ErrorCount, top);
    ByteCount = top;
    return ok;
}
