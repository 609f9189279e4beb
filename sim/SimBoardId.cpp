/*
 * Lays the site records end to end as bytes and answers SPI frames from them one byte at a time,
 * with Begin resetting the byte count that tells command, argument and answer bytes apart.
 */
#include "sim/SimBoardId.h"

#include <algorithm>

namespace sim {

void TSimBoardId::AddBoard(const TSimBoardRecord& record) {
    uint8_t bytes[RecordSize];
    std::fill(std::begin(bytes), std::end(bytes), uint8_t(0));
    for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(record.Serial >> (8 * i));
    if (record.ClassId.empty())
        std::fill(bytes + 8, bytes + 32, uint8_t(0xFF));
    else {
        // Blanks go in first, so a short identifier stays padded; one longer than 16 characters is
        // cut.
        std::fill(bytes + 8, bytes + 24, uint8_t(' '));
        std::copy_n(record.ClassId.begin(), std::min<size_t>(16, record.ClassId.size()), bytes + 8);
        for (int i = 0; i < 4; ++i) {
            bytes[24 + i] = uint8_t(record.Batch >> (24 - 8 * i));
            bytes[28 + i] = uint8_t(record.Vendor >> (24 - 8 * i));
        }
    }
    // Both lists grow by one site together, so site i's record starts at byte 40 * i.
    FRecords.insert(FRecords.end(), std::begin(bytes), std::end(bytes));
    FPresent.push_back(true);
}

void TSimBoardId::AddEmptySite() {
    FRecords.insert(FRecords.end(), RecordSize, uint8_t(0xFF));
    FPresent.push_back(false);
}

uint8_t TSimBoardId::RecordByte(uint32_t offset) const {
    return offset < FRecords.size() ? FRecords[offset] : 0xFF;
}

uint8_t TSimBoardId::Exchange(uint8_t in) {
    const int n = FCount++;
    if (n == 0) {
        FCommand = in;
        return 0xFF;
    }
    if (FCommand == 0x01) {
        if (n == 1) FSub = in;
        const int index = n - 1; // the answer of byte n goes out in byte n + 1
        if (FSub == 0x00) return n == 1 ? uint8_t(FPresent.empty() ? 0 : 0x80 | (SiteCount() & 0x7F)) : 0xFF;
        if (FSub == 0x01) return index < SiteCount() ? (FPresent[size_t(index)] ? 0x80 : 0x00) : 0xFF;
        return 0xFF;
    }
    if (FCommand == 0x03) {
        // After 0x03 0x00 0x28 the offset is 40, so the next byte out is byte 0 of site 1, and
        // each further exchange moves on by one.
        if (n <= 2) FOffset = (FOffset << 8) | in;
        if (n < 2) return 0xFF;
        return RecordByte(FOffset++);
    }
    return 0xFF;
}

} // namespace sim
