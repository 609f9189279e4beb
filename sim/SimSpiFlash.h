// Serial flash memories on the board's SPI bus.
//
// TSimSpiFlash: an M25P10 to M25P32 (signature 0x10 to 0x15). Commands: 0x06 write
// enable, 0x04 write disable, 0x05 read status (repeated while the frame lasts), 0x03 read
// and 0x0B fast read (one dummy byte) from a 24-bit address that wraps at the chip's end,
// 0x02 page program (the address wraps inside its 256-byte page; programming can only
// clear bits, so the page takes old AND new; more than 256 bytes keep the last 256),
// 0xD8 sector erase, 0xC7 bulk erase, 0xAB release from deep power-down with the
// signature after three dummy bytes, 0x9F the identification bytes. Program and erase
// need write enable, start when the chip select rises, and keep the chip busy (status
// bit 0) for their time on the board's clock; a busy chip answers only the status.
//
// TSimInSystemFlash: the in-system flash of an XN board's FPGA in its 264-byte page mode.
// A chip address is page * 512 + byte. Commands: 0xD7 status (bit 7 ready), 0x9F
// identification (0x1F, the device byte), 0x03 read and 0x0B fast read (one dummy byte)
// running on over page ends, 0x82 and 0x85 page program through buffer 1 or 2 with
// built-in erase (the buffer keeps what earlier writes left in it), 0x84 and 0x87 buffer 1
// or 2 write alone, 0x88 and 0x89 buffer 1 or 2 to a page without erase (programming only
// clears bits: the page takes old AND buffer), 0x81 page erase,
// 0x50 block erase (8 pages), 0x7C sector erase (pages 0-7, 8-255, then 256 pages each),
// and the sector protection commands 0x3D 0x2A 0x7F x, which all sectors take unprotected.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/SimSpiBus.h"

namespace sim {

class TSimTime;

// The busy time of a chip's operations on the board's clock, and a chip that never ends
// one.
class TSimFlashBusy {
public:
    explicit TSimFlashBusy(const TSimTime& time)
        : FTime(time) {}
    bool Busy() const;
    void Start(int64_t nanoseconds);
    // From here on every operation leaves the chip busy for good.
    void SetStuck(bool stuck) { FStuck = stuck; }

private:
    const TSimTime& FTime;
    int64_t FUntil = 0;
    bool FStuck = false;
};

class TSimSpiFlash : public TSimSpiSlave {
public:
    static constexpr int PageSize = 256;
    static constexpr int64_t PageProgramTime = 1'400'000;   // 1.4 ms
    static constexpr int64_t SectorEraseTime = 600'000'000; // 0.6 s

    // signature: 0x10 (M25P10, 128 KB) to 0x15 (M25P32, 4 MB).
    TSimSpiFlash(const TSimTime& time, uint8_t signature);

    uint8_t Signature() const { return FSignature; }
    int Size() const { return int(FMemory.size()); }
    // 32 KB sectors on the M25P10, 64 KB on the others.
    int SectorSize() const { return FSignature == 0x10 ? 0x8000 : 0x10000; }
    int64_t BulkEraseTime() const { return int64_t(Size()) * 4'800; }
    const std::vector<uint8_t>& Memory() const { return FMemory; }
    std::vector<uint8_t>& Memory() { return FMemory; }
    TSimFlashBusy& BusyTime() { return FBusy; }
    uint8_t Status() const;
    int ProgramCount() const { return FProgramCount; }
    int EraseCount() const { return FEraseCount; }
    // A worn cell: programming leaves the byte at this address as it was; -1 mends it.
    void SetWeakByte(int64_t address) { FWeakByte = address; }

    void Begin() override;
    uint8_t Exchange(uint8_t in) override;
    void End() override;

private:
    uint8_t Read();

    uint8_t FSignature;
    std::vector<uint8_t> FMemory;
    TSimFlashBusy FBusy;
    bool FWriteEnabled = false;
    int FCommand = -1;
    int FCount = 0;
    uint32_t FAddress = 0;
    std::vector<uint8_t> FPage; // the page program's bytes, at most one page
    int FProgramCount = 0;
    int FEraseCount = 0;
    int64_t FWeakByte = -1;
};

class TSimInSystemFlash : public TSimSpiSlave {
public:
    static constexpr int PageSize = 264;
    static constexpr int64_t PageProgramTime = 4'000'000;   // 4 ms with its erase
    static constexpr int64_t PageWriteTime = 2'000'000;     // 2 ms without
    static constexpr int64_t BlockEraseTime = 30'000'000;   // 30 ms
    static constexpr int64_t SectorEraseTime = 800'000'000; // 0.8 s

    // device: 0x22 (1 Mbit), 0x24 (4 Mbit), 0x25 (8 Mbit), 0x26 (16 Mbit).
    TSimInSystemFlash(const TSimTime& time, uint8_t device);

    int PageCount() const { return int(FMemory.size()) / PageSize; }
    const std::vector<uint8_t>& Memory() const { return FMemory; }
    std::vector<uint8_t>& Memory() { return FMemory; }
    TSimFlashBusy& BusyTime() { return FBusy; }
    uint8_t Status() const;
    int EraseCount() const { return FEraseCount; }
    // A worn cell: a page program leaves the byte at this linear address (page * 264 +
    // byte) erased; -1 mends it.
    void SetWeakByte(int64_t address) { FWeakByte = address; }

    void Begin() override;
    uint8_t Exchange(uint8_t in) override;
    void End() override;

private:
    uint32_t PageOf(uint32_t chipAddress) const { return (chipAddress >> 9) % uint32_t(PageCount()); }
    void ErasePages(uint32_t first, uint32_t count);

    uint8_t FDevice;
    std::vector<uint8_t> FMemory;
    uint8_t FBuffers[2][PageSize];
    TSimFlashBusy FBusy;
    int FCommand = -1;
    int FCount = 0;
    uint32_t FAddress = 0;
    uint32_t FPage = 0; // a read's position
    uint32_t FOffset = 0;
    bool FBufferWritten = false;
    int FEraseCount = 0;
    int64_t FWeakByte = -1;
};

} // namespace sim
