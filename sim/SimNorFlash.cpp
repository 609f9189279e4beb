/*
 * Answers bus cycles like a flash chip: Write walks FMode through the unlock steps, and the last
 * cycle changes the array at once and calls Start, which sets how long the chip looks busy. Until
 * that time Read gives status in place of data and Write drops its cycle. The array lives in
 * FSectors, where a missing sector stands for an erased one, so erasing just removes entries.
 */
#include "sim/SimNorFlash.h"

#include "sim/SimTime.h"

namespace sim {

namespace {

constexpr uint32_t cUnlockAddress1 = 0x555;
constexpr uint32_t cUnlockAddress2 = 0x2AA;

uint32_t CommandAddress(uint32_t offset) {
    // Byte offset 0xAAA is word 0x555 and 0x554 is 0x2AA. Higher address bits are ignored, so
    // unlock cycles work in any sector.
    return (offset >> 1) & 0x7FF;
}

} // namespace

TSimNorFlash::TSimNorFlash(const TSimTime* time)
    : FTime(time) {}

int64_t TSimNorFlash::Now() const {
    return FTime ? FTime->Now() : 0;
}

bool TSimNorFlash::Busy() const {
    return FBusy && (!FTime || Now() < FBusyUntil);
}

int64_t TSimNorFlash::FinishBusy() {
    // Taken before the flag is cleared. The clock itself is not moved; the caller gets the
    // nanoseconds still due.
    const int64_t left = Busy() && FTime ? FBusyUntil - Now() : 0;
    FBusy = false;
    return left;
}

void TSimNorFlash::Start(int64_t duration, bool erasing, uint8_t data) {
    FBusy = FTime != nullptr;
    FBusyUntil = Now() + duration;
    FErasing = erasing;
    FBusyData = data;
}

TSimNorFlash::TSector* TSimNorFlash::Sector(uint32_t offset, bool create) {
    const uint32_t index = (offset % Size) / SectorSize;
    auto it = FSectors.find(index);
    if (it != FSectors.end()) return it->second.get();
    if (!create) return nullptr;
    auto& sector = FSectors[index];
    sector = std::make_unique<TSector>(SectorSize, uint8_t(0xFF));
    return sector.get();
}

uint8_t TSimNorFlash::ArrayByte(uint32_t offset) const {
    const auto it = FSectors.find((offset % Size) / SectorSize);
    return it == FSectors.end() ? 0xFF : (*it->second)[offset % SectorSize];
}

void TSimNorFlash::SetArrayByte(uint32_t offset, uint8_t value) {
    (*Sector(offset, true))[offset % SectorSize] = value;
}

void TSimNorFlash::ProgramHalfword(uint32_t offset, uint16_t value) {
    offset &= ~1u;
    TSector& sector = *Sector(offset, true);
    // Programming only clears bits.
    sector[offset % SectorSize] &= uint8_t(value >> 8);
    // Programming 0x0FF0 over 0xFF00 leaves 0x0F00. The even offset keeps this second byte inside
    // the sector.
    sector[offset % SectorSize + 1] &= uint8_t(value);
    ++FProgrammedWords;
    Start(WordProgramNs, false, uint8_t(value));
}

void TSimNorFlash::EraseSector(uint32_t sector) {
    FSectors.erase(sector);
}

uint16_t TSimNorFlash::Read(uint32_t offset) {
    offset &= ~1u;
    if (Busy()) {
        FToggle = !FToggle;
        // Programmed data with bit 7 set reads 0 here until the operation ends; with it clear,
        // 0x80.
        const uint16_t dq7 = FErasing ? 0 : uint16_t(~FBusyData & 0x80);
        return uint16_t(dq7 | (FToggle ? 0x40 : 0));
    }
    FBusy = false;
    if (FMode == TMode::Autoselect) {
        switch ((offset >> 1) & 0xFF) {
        case 0:
            return ManufacturerCode;
        case 1:
            return DeviceCode;
        default:
            return 0;
        }
    }
    return uint16_t(ArrayByte(offset) << 8 | ArrayByte(offset + 1));
}

void TSimNorFlash::Write(uint32_t offset, uint16_t value) {
    offset &= ~1u;
    if (Busy()) return;
    FBusy = false;
    const uint8_t command = uint8_t(value);
    const uint32_t at = CommandAddress(offset);
    // Tested before the reset command, because data may look like one: 0x12F0 has the low byte
    // 0xF0 and must be stored. One halfword ends the mode, so the next needs its own unlock.
    if (FMode == TMode::Program) {
        ProgramHalfword(offset, value);
        FMode = TMode::Array;
        return;
    }
    if (command == 0xF0) {
        FMode = TMode::Array;
        return;
    }
    switch (FMode) {
    case TMode::Array:
    case TMode::Autoselect:
        if (command == 0xAA && at == cUnlockAddress1) FMode = TMode::Unlocked1;
        return;
    case TMode::Unlocked1:
        FMode = command == 0x55 && at == cUnlockAddress2 ? TMode::Unlocked2 : TMode::Array;
        return;
    case TMode::Unlocked2:
        // Set first, so that a wrong address or an unknown command drops back to reading the
        // array.
        FMode = TMode::Array;
        if (at != cUnlockAddress1) return;
        if (command == 0x90) FMode = TMode::Autoselect;
        if (command == 0xA0) FMode = TMode::Program;
        if (command == 0x80) FMode = TMode::EraseSetup;
        return;
    case TMode::EraseSetup:
        FMode = command == 0xAA && at == cUnlockAddress1 ? TMode::Erase1 : TMode::Array;
        return;
    case TMode::Erase1:
        FMode = command == 0x55 && at == cUnlockAddress2 ? TMode::Erase2 : TMode::Array;
        return;
    case TMode::Erase2:
        FMode = TMode::Array;
        if (command == 0x10 && at == cUnlockAddress1) {
            FSectors.clear();
            ++FChipErases;
            Start(ChipEraseNs, true, 0xFF);
        } else if (command == 0x30) {
            // The sector comes from the address: offset 0x60000 is sector 3.
            EraseSector((offset % Size) / SectorSize);
            FSectorErases.push_back(offset % Size);
            Start(SectorEraseNs, true, 0xFF);
        }
        return;
    case TMode::Program:
        return;
    }
}

} // namespace sim
