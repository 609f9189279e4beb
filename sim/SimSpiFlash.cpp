/*
 * Models two kinds of SPI flash chip behind the same slave interface. Within a frame, Exchange
 * takes the first byte as the command, gathers address and data, and answers reads at once; the
 * flash array itself changes only in End, when the frame closes. A program or erase takes effect
 * there immediately and then starts a busy period in simulated time, during which new frames
 * accept nothing but the status read.
 */
#include "sim/SimSpiFlash.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "sim/SimTime.h"

namespace sim {

bool TSimFlashBusy::Busy() const {
    // A stuck chip stays busy whatever the time; otherwise the period ends by itself once the
    // clock reaches FUntil.
    return FStuck || FTime.Now() < FUntil;
}

void TSimFlashBusy::Start(int64_t nanoseconds) {
    FUntil = FTime.Now() + nanoseconds;
}

// ---------------------------------------------------------------------------------------

TSimSpiFlash::TSimSpiFlash(const TSimTime& time, uint8_t signature)
    : FSignature(signature)
    , FBusy(time) {
    if (signature < 0x10 || signature > 0x15)
        throw std::invalid_argument("no serial flash has this signature");
    // The capacity doubles with each signature step: 0x10 gives 128 KiB and 0x13 gives 1 MiB. The
    // range check above keeps the shift count between 0 and 5.
    FMemory.assign(size_t(0x20000) << (signature - 0x10), 0xFF);
}

uint8_t TSimSpiFlash::Status() const {
    // Bit 1 is reported throughout the busy period too, although End has already cleared
    // FWriteEnabled by then.
    return uint8_t((FBusy.Busy() ? 0x03 : 0) | (FWriteEnabled ? 0x02 : 0));
}

// The write enable is deliberately left alone: it is set by a frame of its own and must last until
// the program or erase frame that follows.
void TSimSpiFlash::Begin() {
    FCommand = -1;
    FCount = 0;
    FAddress = 0;
    FPage.clear();
}

uint8_t TSimSpiFlash::Read() {
    // Addresses beyond the array fold back into it, and a read running past the last byte
    // continues at 0.
    const uint8_t value = FMemory[FAddress % FMemory.size()];
    FAddress = (FAddress + 1) % uint32_t(FMemory.size());
    return value;
}

uint8_t TSimSpiFlash::Exchange(uint8_t in) {
    const int n = FCount++;
    if (n == 0) {
        // A busy chip takes nothing but the status read.
        FCommand = FBusy.Busy() && in != 0x05 ? 0 : in;
        if (FCommand == 0x05) return Status();
        return FCommand == 0x9F ? 0x20 : 0xFF;
    }
    // Bytes 1 to 3 form the address, most significant first.
    if (n <= 3) FAddress = (FAddress << 8) | in;
    switch (FCommand) {
    case 0x05:
        return Status();
    case 0x03:
        // An answer goes out during the following byte, so the one given to the third address byte
        // is the first data byte. Command 0x0B waits one byte longer.
        return n >= 3 ? Read() : 0xFF;
    case 0x0B:
        return n >= 4 ? Read() : 0xFF;
    case 0x02:
        if (n > 3) {
            // Only the last PageSize bytes are kept; End works out from FCount how many were
            // dropped.
            if (int(FPage.size()) == PageSize) FPage.erase(FPage.begin());
            FPage.push_back(in);
        }
        return 0xFF;
    case 0xAB:
        return n >= 3 ? FSignature : 0xFF;
    case 0x9F:
        return n == 1 ? 0x20 : n == 2 ? uint8_t(FSignature + 1) : 0xFF;
    default:
        return 0xFF;
    }
}

// Commits the frame's command. A program or erase without a prior write enable changes nothing and
// starts no busy period; one that is carried out uses the enable up.
void TSimSpiFlash::End() {
    switch (FCommand) {
    case 0x06:
        FWriteEnabled = true;
        break;
    case 0x04:
        FWriteEnabled = false;
        break;
    case 0x02:
        if (!FWriteEnabled || FPage.empty()) break;
        {
            // The bytes go to consecutive places of the page, wrapping at its end.
            const uint32_t base = (FAddress % uint32_t(FMemory.size())) & ~uint32_t(PageSize - 1);
            uint32_t offset = FAddress & uint32_t(PageSize - 1);
            // FCount includes the command and three address bytes, hence the 4. If PageSize + 2
            // data bytes were sent from offset 5, the first two were dropped and the kept ones
            // start at offset 7.
            if (FCount - 4 > PageSize) offset = (offset + uint32_t(FCount - 4 - PageSize)) % PageSize;
            for (uint8_t byte : FPage) {
                // Programming can only clear bits: 0x3C over 0xF0 leaves 0x30. The byte at
                // FWeakByte keeps its old value.
                if (int64_t(base + offset) != FWeakByte) FMemory[base + offset] &= byte;
                offset = (offset + 1) % PageSize;
            }
        }
        FWriteEnabled = false;
        ++FProgramCount;
        FBusy.Start(PageProgramTime);
        break;
    case 0xD8:
        // With fewer than four bytes the address is incomplete, so no sector is erased.
        if (!FWriteEnabled || FCount < 4) break;
        {
            const uint32_t first = (FAddress % uint32_t(FMemory.size())) & ~uint32_t(SectorSize() - 1);
            std::fill_n(FMemory.begin() + first, SectorSize(), uint8_t(0xFF));
        }
        FWriteEnabled = false;
        ++FEraseCount;
        FBusy.Start(SectorEraseTime);
        break;
    case 0xC7:
        if (!FWriteEnabled) break;
        std::fill(FMemory.begin(), FMemory.end(), uint8_t(0xFF));
        FWriteEnabled = false;
        ++FEraseCount;
        FBusy.Start(BulkEraseTime());
        break;
    default:
        break;
    }
    FCommand = -1;
}

// ---------------------------------------------------------------------------------------

namespace {
// Pages and the status register's density bits of each device byte.
int InSystemPages(uint8_t device) {
    switch (device) {
    case 0x22:
        return 512;
    case 0x24:
        return 2048;
    case 0x25:
        return 4096;
    case 0x26:
        return 8192;
    default:
        throw std::invalid_argument("no in-system flash has this device byte");
    }
}
// The constructor has already refused device bytes that InSystemPages does not know, so the
// default here stands for 0x26.
uint8_t DensityBits(uint8_t device) {
    switch (device) {
    case 0x22:
        return 0x0C;
    case 0x24:
        return 0x1C;
    case 0x25:
        return 0x24;
    default:
        return 0x2C;
    }
}
} // namespace

TSimInSystemFlash::TSimInSystemFlash(const TSimTime& time, uint8_t device)
    : FDevice(device)
    , FMemory(size_t(InSystemPages(device)) * PageSize, 0xFF)
    , FBusy(time) {
    std::memset(FBuffers, 0xFF, sizeof FBuffers);
}

uint8_t TSimInSystemFlash::Status() const {
    // Bit 7 is set when the chip is ready, the opposite sense to the busy bit of TSimSpiFlash.
    return uint8_t((FBusy.Busy() ? 0 : 0x80) | DensityBits(FDevice));
}

// FBuffers keeps its content between frames, so one frame can fill a buffer and a later one
// program it.
void TSimInSystemFlash::Begin() {
    FCommand = -1;
    FCount = 0;
    FAddress = 0;
    FBufferWritten = false;
}

void TSimInSystemFlash::ErasePages(uint32_t first, uint32_t count) {
    first %= uint32_t(PageCount());
    // An erase stops at the last page instead of wrapping to the start; the remainder above keeps
    // the subtraction from underflowing.
    count = std::min(count, uint32_t(PageCount()) - first);
    std::fill_n(FMemory.begin() + size_t(first) * PageSize, size_t(count) * PageSize, uint8_t(0xFF));
    ++FEraseCount;
}

uint8_t TSimInSystemFlash::Exchange(uint8_t in) {
    const int n = FCount++;
    if (n == 0) {
        FCommand = FBusy.Busy() && in != 0xD7 ? 0 : in;
        if (FCommand == 0xD7) return Status();
        return FCommand == 0x9F ? 0x1F : 0xFF;
    }
    if (n <= 3) FAddress = (FAddress << 8) | in;
    const bool read = FCommand == 0x03 || FCommand == 0x0B;
    if (read && n == 3) {
        // The address is complete at its third byte. Its low nine bits are the place in the page,
        // reduced so that it stays below PageSize.
        FPage = PageOf(FAddress);
        FOffset = (FAddress & 0x1FF) % PageSize;
    }
    switch (FCommand) {
    case 0xD7:
        return Status();
    case 0x9F:
        return n == 1 ? FDevice : 0x00;
    case 0x03:
    case 0x0B:
        if (n < (FCommand == 0x0B ? 4 : 3)) return 0xFF;
        {
            const uint8_t value = FMemory[size_t(FPage) * PageSize + FOffset];
            // A continuous read crosses into the next page, and from the last page back to page 0.
            if (++FOffset == PageSize) {
                FOffset = 0;
                FPage = (FPage + 1) % uint32_t(PageCount());
            }
            return value;
        }
    case 0x82:
    case 0x85:
    case 0x84:
    case 0x87:
        if (n > 3) {
            // The first data byte has n = 4 and lands at the addressed offset; later ones wrap
            // within the buffer. Places not written keep what the buffer held before.
            const uint32_t offset = ((FAddress & 0x1FF) + uint32_t(n - 4)) % PageSize;
            FBuffers[FCommand == 0x85 || FCommand == 0x87 ? 1 : 0][offset] = in;
            FBufferWritten = true;
        }
        return 0xFF;
    default:
        return 0xFF;
    }
}

void TSimInSystemFlash::End() {
    // Nothing is carried out unless the command and all three address bytes arrived.
    if (FCount >= 4) {
        switch (FCommand) {
        case 0x82:
        case 0x85: {
            if (!FBufferWritten) break;
            const size_t first = size_t(PageOf(FAddress)) * PageSize;
            // The whole buffer replaces the page, including places this frame did not send, and
            // bits may go from 0 to 1 because an erase is built in.
            std::memcpy(&FMemory[first], FBuffers[FCommand == 0x85 ? 1 : 0], PageSize);
            // The built-in erase reaches the worn cell; the program does not.
            if (FWeakByte >= int64_t(first) && FWeakByte < int64_t(first + PageSize))
                FMemory[size_t(FWeakByte)] = 0xFF;
            FBusy.Start(PageProgramTime);
            break;
        }
        case 0x88:
        case 0x89: {
            const size_t first = size_t(PageOf(FAddress)) * PageSize;
            const uint8_t* buffer = FBuffers[FCommand == 0x89 ? 1 : 0];
            // Without the built-in erase the buffer is combined by AND, so the page must have been
            // erased for the data to come out unchanged.
            for (size_t i = 0; i < size_t(PageSize); ++i)
                if (int64_t(first + i) != FWeakByte) FMemory[first + i] &= buffer[i];
            FBusy.Start(PageWriteTime);
            break;
        }
        case 0x81:
            ErasePages(PageOf(FAddress), 1);
            FBusy.Start(BlockEraseTime);
            break;
        case 0x50:
            // Blocks are eight pages, aligned: page 13 erases pages 8 to 15.
            ErasePages(PageOf(FAddress) & ~7u, 8);
            FBusy.Start(BlockEraseTime);
            break;
        case 0x7C: {
            const uint32_t page = PageOf(FAddress);
            // The first 256 pages form two sectors, 0 to 7 and 8 to 255; after them each sector is
            // 256 pages, so page 300 erases 256 to 511.
            if (page < 8)
                ErasePages(0, 8);
            else if (page < 256)
                ErasePages(8, 248);
            else
                ErasePages(page & ~255u, 256);
            FBusy.Start(SectorEraseTime);
            break;
        }
        default:
            break;
        }
    }
    // With no command left, another End before the next Begin does nothing.
    FCommand = -1;
}

} // namespace sim
