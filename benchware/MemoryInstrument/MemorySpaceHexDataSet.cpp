/*
 * Feeds the hex editor's data set from a memory space. The constructor fixes the element width and
 * length from the space, and both transfers pass CheckedAddress before they are counted and
 * forwarded.
 */
#include "benchware/MemoryInstrument/MemorySpaceHexDataSet.h"

#include <algorithm>

#include "benchware/MemoryInstrument/MemoryInstrumentConfig.h"

namespace benchware {

TMemorySpaceHexDataSet::TMemorySpaceHexDataSet(const InterfacePtr<IMemorySpace>& Space)
    : FSpace(Space) {
    if (!FSpace) throw Exception(QStringLiteral("A memory view needs a memory space"));
    // At least 1, because the size is divided by it. A 256-byte space with 2-byte units gives 128
    // elements of 16 bits.
    const int32_t bytesPerUnit = std::max(FSpace->GetBytesPerUnit(), 1);
    FUnits = FSpace->GetSize() / bytesPerUnit;
    SetDataWidth(uint32_t(8 * bytesPerUnit));
    SetWordBits(uint32_t(8 * bytesPerUnit));
    SetDataLength(FUnits);
    SetCellsPerRow(16);
}

int64_t TMemorySpaceHexDataSet::CheckedAddress(int64_t First, int32_t Count, bool Write) const {
    // First is relative to the base unless AbsoluteIndexing is set.
    const int64_t top = AbsoluteIndexing ? 0 : int64_t(RelativeBase());
    const int64_t address = First + top;
    // With 0x100 units, 0x10 of them may start at 0xF0 but not at 0xF1. A Count above FUnits makes
    // the difference negative and raises too.
    if (address < 0 || Count < 0 || address > FUnits - Count)
        throw EMemoryRangeError(
            QStringLiteral("Cannot %1 0x%2 units at 0x%3: the memory \"%4\" ends at 0x%5.")
                .arg(Write ? QStringLiteral("write") : QStringLiteral("read"),
                     QString::number(Count, 16).toUpper(), QString::number(address, 16).toUpper(),
                     FSpace->GetName(), QString::number(std::max<int64_t>(FUnits - 1, 0), 16).toUpper()));
    return address;
}

void TMemorySpaceHexDataSet::ReadElements(uint32_t* Buffer, int64_t First, int32_t Count) {
    const int64_t address = CheckedAddress(First, Count, false);
    ++FReads;
    FSpace->ReadMemory(Buffer, address, Count);
}

void TMemorySpaceHexDataSet::WriteElements(uint32_t* Buffer, int64_t First, int32_t Count) {
    const int64_t address = CheckedAddress(First, Count, true);
    ++FWrites;
    FSpace->WriteMemory(Buffer, address, Count);
}

} // namespace benchware
