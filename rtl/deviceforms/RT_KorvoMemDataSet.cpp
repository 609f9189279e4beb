#include "rtl/deviceforms/RT_KorvoMemDataSet.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/StringList.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/plugin/processor/RT_EmbeddedMemory.h"

namespace {

QString Hex(uint64_t Value, int Digits) {
    return QStringLiteral("%1").arg(Value, Digits, 16, QLatin1Char('0')).toUpper();
}

QString Checksum(uint32_t Sum) {
    return Hex((0x100 - (Sum & 0xFF)) & 0xFF, 2);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Data set

TKorvoMemDataSet::TKorvoMemDataSet(QObject* AOwner, const InterfacePtr<IMemorySpace>& AMemorySpace,
                                   const InterfacePtr<IKorvoDevice>& ADevice)
    : THexEditorDataSet(AOwner)
    , FDevice(ADevice)
    , FMemorySpace(AMemorySpace) {
    if (!FMemorySpace) return;
    SetDataLength(FMemorySpace->GetSize());
    SetDataWidth(uint32_t(std::clamp(FMemorySpace->GetWidth(), 1, 32)));
    if (InterfacePtr<IKorvoDevice> device = FMemorySpace->GetKorvoDevice())
        SetEndian(device->LittleEndian() ? heLittleEndian : heBigEndian);
    if (GetDataWidth() <= 12) SetWordBits(GetDataWidth());
    const uint32_t cells = GetCellsPerElement();
    // The length counts cells from here on: the element count stays. A space of single
    // bytes with a wider word holds one cell per element; its words only group the cells.
    if (!(FMemorySpace->GetBytesPerUnit() == 1 && GetDataWidth() > 8)) SetBlockSize(cells);
    const uint32_t whole = uint32_t(std::nearbyint(16.0 / cells)) * cells; // halves to even
    SetCellsPerRow(std::max(cells, whole));
}

bool TKorvoMemDataSet::DoOpen() {
    THexEditorDataSet::DoOpen();
    return FDevice && FMemorySpace;
}

void TKorvoMemDataSet::CheckRange(int64_t First, uint32_t Count, const char* What) {
    const int64_t size = FMemorySpace->GetSize();
    if (First < 0 || First > size || int64_t(Count) > size - First)
        throw EMemoryRangeError(
            QStringLiteral("Cannot %1 %2 elements at %3: memory space \"%4\" holds %5 elements")
                .arg(QLatin1String(What))
                .arg(Count)
                .arg(AddressToText(First))
                .arg(FMemorySpace->GetName())
                .arg(size));
}

// One transfer outside the peripheral region; inside it, transfers of the block size. A
// last block shorter than the block size moves only the elements asked for.
void TKorvoMemDataSet::Transfer(uint32_t* Values, int64_t First, uint32_t Count, bool Write) {
    if (Count == 0) return;
    if (!FMemorySpace) throw EMemoryRangeError(QStringLiteral("The memory view has no memory space"));
    CheckRange(First, Count, Write ? "write" : "read");
    auto move = [&](uint32_t* Buffer, int64_t Address, uint32_t N) {
        if (Write)
            FMemorySpace->WriteMemory(Buffer, Address, int32_t(N));
        else
            FMemorySpace->ReadMemory(Buffer, Address, int32_t(N));
    };
    const int64_t end = First + Count;
    if (FTransferBlockSize == 0 || (First < cPeripheralRegionStart && end <= cPeripheralRegionStart)) {
        move(Values, First, Count);
        return;
    }
    uint32_t offset = 0;
    int64_t address = First;
    if (address < cPeripheralRegionStart) {
        offset = uint32_t(cPeripheralRegionStart - address);
        move(Values, address, offset);
        address = cPeripheralRegionStart;
    }
    std::vector<uint32_t> block(FTransferBlockSize, 0);
    while (offset < Count) {
        const uint32_t n = std::min(FTransferBlockSize, Count - offset);
        if (Write) std::copy_n(Values + offset, n, block.begin());
        move(block.data(), address, n);
        if (!Write) std::copy_n(block.begin(), n, Values + offset);
        offset += n;
        address += n;
    }
}

void TKorvoMemDataSet::ReadElements(uint32_t* Values, int64_t First, int32_t Count) {
    if (Count < 0) throw EMemoryRangeError(QStringLiteral("Cannot read %1 elements").arg(Count));
    Transfer(Values, First, uint32_t(Count), false);
    if (AfterRead) AfterRead(Values, First, uint32_t(Count));
}

void TKorvoMemDataSet::WriteElements(uint32_t* Values, int64_t First, int32_t Count) {
    if (Count < 0) throw EMemoryRangeError(QStringLiteral("Cannot write %1 elements").arg(Count));
    if (BeforeWrite && Count > 0 && FMemorySpace) {
        CheckRange(First, uint32_t(Count), "write");
        BeforeWrite(Values, First, uint32_t(Count));
    }
    Transfer(Values, First, uint32_t(Count), true);
}

// ---------------------------------------------------------------------------------------
// Intel HEX

bool SaveMemoryAsIntelHex(const InterfacePtr<IMemorySpace>& MemorySpace, const QString& FileName,
                          int32_t BytesPerLine, int64_t FirstElement, int64_t Bytes, int64_t FileAddress) {
    if (!MemorySpace) return false;
    if (BytesPerLine < 1 || BytesPerLine > 255)
        throw EConvertError(
            QStringLiteral("Intel HEX records hold 1 to 255 bytes, not %1").arg(BytesPerLine));
    if (FileAddress < 0 || Bytes < 0 || FileAddress + Bytes > 0x100000000LL)
        throw EConvertError(QStringLiteral("Intel HEX addresses end at 0xFFFFFFFF; %1 bytes at %2 do not fit")
                                .arg(Bytes)
                                .arg(AddressToText(FileAddress)));
    THourGlass wait;
    TStringList lines;
    int64_t address = FileAddress, element = FirstElement, remaining = Bytes;
    int64_t nextBoundary = 0x10000;
    std::vector<uint32_t> values;
    while (remaining > 0) {
        if (address >= nextBoundary) {
            const uint32_t upper = uint32_t(address >> 16) & 0xFFFF;
            lines.Add(QStringLiteral(":02000004") + Hex(upper, 4) +
                      Checksum(0x02 + 0x04 + (upper >> 8) + (upper & 0xFF)));
            nextBoundary = (address & ~0xFFFFLL) + 0x10000;
        }
        // A record ends at the segment boundary, so no byte lands in the wrong segment.
        const int64_t n = std::min({int64_t(BytesPerLine), remaining, nextBoundary - address});
        values.assign(size_t(n), 0);
        MemorySpace->ReadMemory(values.data(), element, int32_t(n));
        const uint32_t low = uint32_t(address) & 0xFFFF;
        QString line = QStringLiteral(":") + Hex(uint64_t(n), 2) + Hex(low, 4) + QStringLiteral("00");
        uint32_t sum = uint32_t(n) + (low >> 8) + (low & 0xFF);
        for (uint32_t v : values) {
            line += Hex(v & 0xFF, 2);
            sum += v & 0xFF;
        }
        lines.Add(line + Checksum(sum));
        address += n;
        element += n;
        remaining -= n;
    }
    lines.Add(QStringLiteral(":00000001FF"));
    lines.SaveToFile(FileName);
    return true;
}

// ---------------------------------------------------------------------------------------
// Address texts

int64_t AddressTextToValue(const QString& Text) {
    int64_t value = 0;
    ParseAddressText(Text, value);
    return value;
}

QString AddressToText(int64_t Value) {
    return QStringLiteral("0x") + Hex(uint64_t(Value), 8);
}

bool GetWorkspaceMemoryService(InterfacePtr<IWorkspaceEmbeddedTools>& Service) {
    Service = GetEmbeddedMemoryWorkspace();
    return bool(Service);
}
