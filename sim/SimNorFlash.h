// A 16-bit parallel NOR flash with the AMD command set, as a soft processor core's bus
// sees it (32 MB, 256 sectors of 128 KB). Offsets are byte offsets from the chip's base;
// a halfword's first byte is its high byte, so the array holds a file's bytes in order.
//
// Command cycles decode the word address's low 11 bits: 0xAA at 0x555 then 0x55 at 0x2AA
// unlock; then 0x90 autoselect (word 0 the manufacturer code, word 1 the device code),
// 0xA0 program (the next write ANDs its halfword into the array), 0x80 erase set-up
// (unlock again, then 0x10 at 0x555 erases the chip, 0x30 at a sector's address that
// sector). 0xF0 anywhere goes back to reading the array. While a program or erase runs,
// reads answer status: DQ7 the complement of the programmed data's bit 7 (0 while
// erasing), DQ6 toggling on every read; writes are ignored until the operation is done.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace sim {

class TSimTime;

class TSimNorFlash {
public:
    static constexpr uint32_t Size = 0x2000000;
    static constexpr uint32_t SectorSize = 0x20000;
    static constexpr uint16_t ManufacturerCode = 0x0001;
    static constexpr uint16_t DeviceCode = 0x227E;
    static constexpr int64_t WordProgramNs = 10'000;
    static constexpr int64_t SectorEraseNs = 500'000'000;
    static constexpr int64_t ChipEraseNs = 20'000'000'000;

    // Without a time source, programs and erases are done at once.
    explicit TSimNorFlash(const TSimTime* time = nullptr);

    // One bus cycle at an even offset inside the chip.
    uint16_t Read(uint32_t offset);
    void Write(uint32_t offset, uint16_t value);

    // The array itself, bypassing the command set.
    uint8_t ArrayByte(uint32_t offset) const;
    void SetArrayByte(uint32_t offset, uint8_t value);
    bool Busy() const;
    // Waits for the running operation, as the chip's owner would: the time it still takes.
    int64_t FinishBusy();

    // What the chip was asked to do, for tests: the offsets of sector-erase confirm
    // cycles, and the count of programmed halfwords and chip erases.
    const std::vector<uint32_t>& SectorErases() const { return FSectorErases; }
    int ChipErases() const { return FChipErases; }
    int ProgrammedWords() const { return FProgrammedWords; }

private:
    enum class TMode { Array, Unlocked1, Unlocked2, Autoselect, Program, EraseSetup, Erase1, Erase2 };
    using TSector = std::vector<uint8_t>;

    int64_t Now() const;
    void Start(int64_t duration, bool erasing, uint8_t data);
    void ProgramHalfword(uint32_t offset, uint16_t value);
    void EraseSector(uint32_t sector);
    TSector* Sector(uint32_t offset, bool create);

    const TSimTime* FTime;
    std::map<uint32_t, std::unique_ptr<TSector>> FSectors; // absent sectors read erased
    TMode FMode = TMode::Array;
    int64_t FBusyUntil = 0;
    bool FBusy = false;
    bool FErasing = false;
    uint8_t FBusyData = 0;
    bool FToggle = false;
    std::vector<uint32_t> FSectorErases;
    int FChipErases = 0;
    int FProgrammedWords = 0;
};

} // namespace sim
