/*
 * Copies regions of a memory space into Intel HEX or raw binary files and loads program files
 * back. Saving goes through SaveMemoryToFile, which picks the format by the file name; both
 * writers check the region against the memory size before they touch the file. Loading either
 * fills an element buffer through LoadFileToElements or writes into the memory through
 * LoadFileToMemory, which uses the buffer path itself for 2-byte units. A bad region raises an
 * exception on saving, while an image that cannot be loaded is reported in an error box and
 * returned as false.
 */
#include "benchware/MemoryInstrument/MemoryFileTransfer.h"

#include <algorithm>

#include <QFileInfo>

#include "rtl/files/Rt_ProgramImage.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/deviceforms/RT_KorvoMemDataSet.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/util/RT_Numbers.h"

namespace benchware {

namespace {

// Size in elements of the transfer buffers. Larger regions and blocks pass through in pieces; only
// the 2-byte load lets PackUnits enlarge its buffer to hold the whole file.
constexpr int64_t cBufferElements = 65536;

void CheckRegion(IMemorySpace& Space, int64_t Count, int64_t SourceAddress) {
    const int64_t size = Space.GetSize();
    // Comparing Count with size - SourceAddress avoids the sum SourceAddress + Count, which could
    // overflow; the difference is not negative because SourceAddress > size is tested first. With
    // size 0x100 and SourceAddress 0xF0, a Count of 0x10 passes and 0x11 raises. An empty region
    // passes, even at the very end.
    if (SourceAddress < 0 || Count < 0 || SourceAddress > size || Count > size - SourceAddress)
        throw Exception(QStringLiteral("The memory area 0x%1 - 0x%2 lies outside the memory (0x0 - 0x%3).")
                            .arg(QString::number(SourceAddress, 16).toUpper(),
                                 QString::number(SourceAddress + Count - 1, 16).toUpper(),
                                 QString::number(std::max<int64_t>(size - 1, 0), 16).toUpper()));
}

// Reads just the first four bytes, and a file that cannot be read counts as not ELF. The literal
// is split after \x7F because the E that follows is a hex digit and would be taken into the
// escape.
bool IsElfFile(const QString& FileName) {
    QByteArray head;
    QString error;
    return ReadFileHead(FileName, 4, head, error) && head == QByteArray("\x7F"
                                                                        "ELF",
                                                                        4);
}

// The file's bytes; a device, pipe or folder picked as the file is refused with its reason
// (reading /dev/zero would never end, a pipe would wait for a writer).
QByteArray ReadLoadedFile(const QString& FileName) {
    QByteArray data;
    QString error;
    if (!ReadWholeFile(FileName, data, error))
        throw EFileError(QStringLiteral("Cannot read \"%1\": %2").arg(FileName, error));
    return data;
}

// Units of UnitSize bytes, first byte least significant.
void PackUnits(const QByteArray& Bytes, int32_t UnitSize, std::vector<uint32_t>& Buffer,
               int32_t& ElementCount) {
    // Rounds up, so a short last unit is kept and its missing high bytes stay 0. Bytes 01 02 03
    // with UnitSize 2 give (3 + 1) / 2 = 2 elements, 0x0201 and 0x0003.
    ElementCount = int32_t((Bytes.size() + UnitSize - 1) / UnitSize);
    // The buffer grows but does not shrink, so elements past ElementCount may hold older values.
    // Callers must go by ElementCount, not by the buffer's size.
    if (Buffer.size() < size_t(ElementCount)) Buffer.resize(size_t(ElementCount), 0);
    for (int32_t i = 0; i < ElementCount; ++i) {
        uint32_t value = 0;
        for (int32_t k = 0; k < UnitSize; ++k) {
            const qsizetype at = qsizetype(i) * UnitSize + k;
            if (at < Bytes.size()) value |= uint32_t(uint8_t(Bytes[at])) << (8 * k);
        }
        Buffer[size_t(i)] = value;
    }
}

TProgramImage LoadImage(const QString& FileName) {
    const QByteArray data = ReadLoadedFile(FileName);
    const QString name = QFileInfo(FileName).fileName();
    // The extension is tested before the ELF magic, so a ".hex" file is parsed as Intel HEX
    // whatever its first bytes are.
    if (QFileInfo(FileName).suffix().compare(QLatin1String("hex"), Qt::CaseInsensitive) == 0)
        return LoadProgramImage(data, TProgramImageFormat::IntelHex, name);
    if (data.startsWith(QByteArray("\x7F"
                                   "ELF",
                                   4)))
        return LoadProgramImage(data, TProgramImageFormat::Elf, name);
    return LoadProgramImage(data, TProgramImageFormat::Binary, name);
}

} // namespace

int64_t CountFromRange(int64_t End, int64_t Start) {
    // End is inclusive, so 0x100 to 0x10F counts 16 units and a valid range has at least one. An
    // End just below Start gives -1, not 0.
    return Start < 0 || End < Start ? -1 : End - Start + 1;
}

int64_t EndFromCount(int64_t Count, int64_t Start) {
    // Undoes CountFromRange: 16 units from 0x100 end at 0x10F. A Count of 0 has no last address
    // and gives -1.
    return Start < 0 || Count <= 0 ? -1 : Start + Count - 1;
}

bool MemoryAddressFromText(const QString& Text, int64_t& Value) {
    const QString text = Text.trimmed();
    int64_t value = 0;
    // The address forms are tried first and a plain number second, where negative results and
    // empty text are turned down. Parsing goes into a local, so Value keeps its old content on
    // failure.
    if (TryStrToAddress(text, value) || (Str2Int64(text, value) && value >= 0 && !text.isEmpty())) {
        Value = value;
        return true;
    }
    return false;
}

bool WriteIntelHexFile(IMemorySpace* MemorySpace, const QString& FileName, int32_t RecordLength,
                       int64_t OutputAddress, int64_t Count, int64_t SourceAddress) {
    if (!MemorySpace) return false;
    CheckRegion(*MemorySpace, Count, SourceAddress);
    return SaveMemoryAsIntelHex(InterfacePtr<IMemorySpace>(MemorySpace), FileName, RecordLength, SourceAddress,
                                Count, OutputAddress);
}

bool WriteBinaryFile(IMemorySpace* MemorySpace, const QString& FileName, int64_t Count,
                     int64_t SourceAddress) {
    if (!MemorySpace) return false;
    // Checked before anything is read, so a bad region raises without creating or replacing the
    // file.
    CheckRegion(*MemorySpace, Count, SourceAddress);
    THourGlass busy;
    QByteArray data;
    // Reserves at most 64 MiB up front; a larger region lets the array grow as it is read.
    data.reserve(qsizetype(std::min<int64_t>(Count, 1 << 26)));
    std::vector<uint32_t> elements(size_t(cBufferElements), 0);
    while (Count > 0) {
        // A full step takes 65535 elements, one less than the buffer holds. A Count of 65536 is
        // read as 65535 and then 1, and the loop ends when Count reaches 0.
        const int32_t n = int32_t(Count < cBufferElements ? Count : cBufferElements - 1);
        MemorySpace->ReadMemory(elements.data(), SourceAddress, n);
        for (int32_t i = 0; i < n; ++i)
            data += char(elements[size_t(i)]);
        SourceAddress += n;
        Count -= n;
    }
    // Reached only after the whole region has been read, so an exception from ReadMemory leaves an
    // existing file as it was. A Count of 0 still writes an empty file.
    SaveFileAtomically(FileName, data);
    return true;
}

bool SaveMemoryToFile(IMemorySpace* MemorySpace, const QString& FileName, int64_t HexStart, int64_t Count,
                      int64_t Start) {
    // HexStart matters only in this branch, since raw binary stores no addresses. The HEX records
    // carry up to 32 data bytes each.
    if (QFileInfo(FileName).suffix().compare(QLatin1String("hex"), Qt::CaseInsensitive) == 0)
        return WriteIntelHexFile(MemorySpace, FileName, 32, HexStart, Count, Start);
    return WriteBinaryFile(MemorySpace, FileName, Count, Start);
}

bool LoadBinaryToElements(const QString& FileName, std::vector<uint32_t>& Buffer, int32_t UnitSize,
                          int32_t& ErrorCount, int32_t& ElementCount) {
    ErrorCount = 0;
    ElementCount = 0;
    // Keeps the length test and the packing below from dividing by zero, and keeps a unit within
    // its 32-bit element.
    if (UnitSize < 1 || UnitSize > 4)
        throw Exception(QStringLiteral("A memory unit has 1 to 4 bytes, not %1").arg(UnitSize));
    // A missing file is told only by the result: no box is shown and ErrorCount stays 0, unlike a
    // file that exists but cannot be read.
    if (!QFileInfo::exists(FileName)) return false;
    const QString name = QFileInfo(FileName).fileName();
    QByteArray data;
    QString error;
    if (!ReadWholeFile(FileName, data, error)) {
        // What cannot be read (a device or pipe picked as the file) counts as an error, so the
        // load fails with the reason in the box instead of writing nothing as a success.
        ErrorCount = 1;
        ShowError(QStringLiteral("Errors Found When Loading Bin File: ") + name + QStringLiteral("\r\r    ") +
                  error);
        return false;
    }
    const int64_t length = data.size();
    // Five bytes with UnitSize 2 leave a remainder of 1 and are refused. The result is still true
    // with ErrorCount 0, so a caller sees the refusal only by ElementCount being 0.
    if (length % UnitSize != 0) {
        ShowError(QStringLiteral("Errors Found When Loading Bin File: ") + name + QStringLiteral("\r\r") +
                  QStringLiteral("    Filelength : %1 not a divisor of %2").arg(length).arg(UnitSize));
        return true;
    }
    PackUnits(data, UnitSize, Buffer, ElementCount);
    return true;
}

bool LoadFileToElements(const QString& FileName, std::vector<uint32_t>& Buffer, int32_t UnitSize,
                        int32_t& ErrorCount, int32_t& ElementCount) {
    ErrorCount = 0;
    ElementCount = 0;
    const bool hex = QFileInfo(FileName).suffix().compare(QLatin1String("hex"), Qt::CaseInsensitive) == 0;
    // A file whose head cannot be read also goes this way, and LoadBinaryToElements then reports
    // the reason.
    if (!hex && !IsElfFile(FileName))
        return LoadBinaryToElements(FileName, Buffer, UnitSize, ErrorCount, ElementCount);
    if (!QFileInfo::exists(FileName)) return false;
    // An Exception from reading or parsing ends here as ErrorCount 1, a box and false, so it does
    // not reach the caller.
    try {
        const TProgramImage image = LoadImage(FileName);
        if (image.IsEmpty()) return true;
        const QByteArray bytes = image.ReadSpan('\0');
        PackUnits(bytes, UnitSize, Buffer, ElementCount);
        return true;
    } catch (const Exception& e) {
        ErrorCount = 1;
        ShowError(e.Message());
        return false;
    }
}

bool LoadFileToMemory(IMemorySpace* MemorySpace, const QString& FileName, int64_t Address) {
    if (!MemorySpace) return false;
    const int64_t size = MemorySpace->GetSize();
    if (MemorySpace->GetBytesPerUnit() == 2) {
        std::vector<uint32_t> buffer(size_t(cBufferElements), 0);
        int32_t errors = 0, count = 0;
        if (!LoadFileToElements(FileName, buffer, 2, errors, count)) return false;
        if (count == 0) return true;
        // Address counts bytes and is halved to a unit address, and size is halved in the same way
        // below. With size 16, Address 12 is unit 6 of 8, so two units fit and three are refused.
        const int64_t unitAddress = Address / 2;
        if (unitAddress + count > size / 2) {
            ShowError(QStringLiteral("\"%1\" does not fit the memory: %2 units at 0x%3 reach past its end.")
                          .arg(QFileInfo(FileName).fileName())
                          .arg(count)
                          .arg(QString::number(unitAddress, 16).toUpper()));
            return false;
        }
        MemorySpace->WriteMemory(buffer.data(), unitAddress, count);
        return true;
    }
    TProgramImage image;
    try {
        image = LoadImage(FileName);
    } catch (const Exception& e) {
        ShowError(e.Message());
        return false;
    }
    // Every block is checked before the first is written, so a file that does not fit
    // leaves the memory as it was.
    for (const TImageSegment& segment : image.Segments())
        if (int64_t(segment.Address) + Address < 0 || int64_t(segment.End()) + Address > size) {
            ShowError(QStringLiteral("\"%1\" does not fit the memory: its data at 0x%2 - 0x%3 lands outside "
                                     "0x0 - 0x%4.")
                          .arg(QFileInfo(FileName).fileName(),
                               QString::number(int64_t(segment.Address) + Address, 16).toUpper(),
                               QString::number(int64_t(segment.End()) + Address - 1, 16).toUpper(),
                               QString::number(std::max<int64_t>(size - 1, 0), 16).toUpper()));
            return false;
        }
    THourGlass busy;
    std::vector<uint32_t> elements(size_t(cBufferElements), 0);
    for (const TImageSegment& segment : image.Segments()) {
        // A block of 100000 bytes goes out as 65536 and then 34464 elements, one byte to an
        // element. An empty block writes nothing.
        for (qsizetype done = 0; done < segment.Data.size();) {
            const qsizetype n = std::min<qsizetype>(segment.Data.size() - done, cBufferElements);
            for (qsizetype i = 0; i < n; ++i)
                elements[size_t(i)] = uint8_t(segment.Data[done + i]);
            // The target is the block's own address plus the load offset plus what is already
            // written. A block at 0x100 loaded with Address 0x1000 starts at 0x1100, and its
            // second piece at 0x11100.
            MemorySpace->WriteMemory(elements.data(), int64_t(segment.Address) + Address + done, int32_t(n));
            done += n;
        }
    }
    return true;
}

} // namespace benchware
