// The board identification at SPI address 16: the board controller collects an
// identification record from every site (the main board's own at index 0, then the
// daughter board and peripheral boards) and answers three frames:
//   0x01 0x00, then one byte: 0x80 + the number of sites (0 without any);
//   0x01 0x01, then one byte per site: 0x80 when a board sits there, else 0x00;
//   0x03 and a 16-bit byte offset (high byte first), then the 40-byte records of the
//   sites one after another from that offset (an empty site's record reads 0xFF).
// A record: serial number (8 bytes, byte 0 first), class identifier (16 characters padded
// with blanks, or 0xFF in its first byte for a board without one), batch and vendor
// numbers (4 bytes each, most significant first) and 8 unused bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimSpiBus.h"

namespace sim {

struct TSimBoardRecord {
    uint64_t Serial = 0; // byte 0 is the least significant
    std::string ClassId; // empty: the board has no class, batch or vendor
    uint32_t Batch = 0;
    uint32_t Vendor = 0;
};

class TSimBoardId : public TSimSpiSlave {
public:
    static constexpr int RecordSize = 40;

    // Appends a site with a board, or an empty site.
    void AddBoard(const TSimBoardRecord& record);
    void AddEmptySite();
    int SiteCount() const { return int(FPresent.size()); }

    void Begin() override {
        FCount = 0;
        FCommand = 0;
        FOffset = 0;
    }
    uint8_t Exchange(uint8_t in) override;

private:
    uint8_t RecordByte(uint32_t offset) const;

    std::vector<bool> FPresent;
    std::vector<uint8_t> FRecords;
    int FCount = 0;
    uint8_t FCommand = 0;
    uint8_t FSub = 0;
    uint32_t FOffset = 0;
};

} // namespace sim
