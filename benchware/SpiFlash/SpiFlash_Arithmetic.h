// The serial flash parts on the board's SPI bus, as plain data and arithmetic: the parts'
// sizes from their signatures, the command bytes and the frames of each operation, how a
// download splits into page writes, and the bounded wait for a busy chip. The flash device
// objects send these frames through the board controller's SPI selection.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/Exception.h"

namespace benchware {

// A chip that stayed busy beyond its time-out.
RACKMERE_DECLARE_EXCEPTION(EFlashTimeoutError, Exception)

// M25P serial flash.
namespace M25P {
constexpr uint8_t PageProgram = 0x02;
constexpr uint8_t FastRead = 0x0B;
constexpr uint8_t WriteEnable = 0x06;
constexpr uint8_t ReadStatus = 0x05;
constexpr uint8_t ReleasePowerDown = 0xAB; // also reads the electronic signature
constexpr uint8_t BulkErase = 0xC7;
constexpr uint8_t SectorErase = 0xD8;
constexpr int PageSize = 256;
constexpr int WriteTimeoutMs = 10;
constexpr int SectorEraseTimeoutMs = 3000;

// The highest byte address of the part with this signature (0x10 M25P10 to 0x15 M25P32),
// -1 for a signature of no known part.
int32_t HighestAddress(int32_t Signature);
// Sector size in bytes: 32 KB on the M25P10, 64 KB on the others; 0 for no known part.
int32_t SectorSize(int32_t Signature);
// The bulk erase's time-out: HighestAddress div 104 ms; 0 for an unknown part.
int32_t BulkEraseTimeoutMs(int32_t HighestAddress);
inline bool Ready(uint8_t Status) {
    return (Status & 1) == 0;
}

// The frames of the operations, command byte first.
QByteArray ReadFrame(int32_t Address, int32_t Count); // fast read, dummy byte, Count bytes out
QByteArray PageProgramFrame(int32_t Address, const QByteArray& Data);
QByteArray SectorEraseFrame(int32_t Address);
QByteArray SignatureFrame(); // 0xAB, three dummy bytes, one byte out
} // namespace M25P

// The in-system flash of the XN boards' FPGA in 264-byte page mode.
namespace Spartan3AN {
constexpr uint8_t FastRead = 0x0B;
constexpr uint8_t StatusRead = 0xD7;
constexpr uint8_t SectorErase = 0x7C;
constexpr uint8_t BlockErase = 0x50;
constexpr uint8_t IdRead = 0x9F;
constexpr uint8_t PageProgramBuffer2 = 0x85;
constexpr int PageSize = 264;
constexpr int PagesPerBlock = 8;
// A block that still does not read blank after this many erases fails the chip erase.
constexpr int BlockEraseTries = 3;

// From the low 6 bits of the identification: 0x22 1 Mbit, 0x24 4 Mbit, 0x25 8 Mbit,
// 0x26 16 Mbit; -1 for others.
int32_t HighestAddress(int32_t Signature);
// The pages and 8-page blocks of the part (256 usable bytes a page by its highest
// address); 0 for an unknown part. The chip erase walks all of them.
int32_t PageCount(int32_t HighestAddress);
int32_t BlockCount(int32_t HighestAddress);
// A linear byte address as the chip takes it: page * 512 + byte in the page.
uint32_t ChipAddress(int32_t LinearAddress);
// The chip address of a sector: sectors 0 and 1 start at pages 0 and 8, sector n above 1
// at page (n - 1) * 256.
uint32_t SectorAddress(int32_t Sector);
inline uint32_t BlockAddress(int32_t Block) {
    return uint32_t(Block) << 12;
}
inline bool Ready(uint8_t Status) {
    return (Status & 0x80) != 0;
}
} // namespace Spartan3AN

// Whether bytes up to EndAddress (one past the last) fit a part; an unknown part (highest
// address -1) takes anything.
bool FitsInDevice(int64_t EndAddress, int32_t HighestAddress);
// "File size too big. ..." for a download that does not fit.
QString FileTooBigMessage(int64_t Required, int64_t Available);

// One page write of a download.
struct TPageWrite {
    int64_t Address;
    int64_t Offset; // into the file
    int32_t Count;
    bool operator==(const TPageWrite&) const = default;
};
// How Length bytes written from StartAddress split into page writes: the first ends at
// its page's end, every later one is page aligned.
std::vector<TPageWrite> SplitIntoPages(int64_t StartAddress, int64_t Length, int32_t PageSize);

// Positions below Count at which two buffers differ.
int32_t CountDifferences(const QByteArray& A, const QByteArray& B, int32_t Count);
// The blank check's answer for bytes read from address 0: the address just below the first
// byte that is not 0xFF (-1 when byte 0 is not), or LastAddress when all are blank. Data
// covers at least LastAddress + 1 bytes, else the check is refused.
int64_t BlankCheckResult(const QByteArray& Data, int64_t LastAddress);

// Reads the status until Ready answers true or more than TimeoutMs have passed on NowMs
// (at least one read); a chip still busy raises EFlashTimeoutError naming What.
void WaitFlashReady(const std::function<uint8_t()>& ReadStatus, bool (*Ready)(uint8_t), int64_t TimeoutMs,
                    const std::function<int64_t()>& NowMs, const QString& What);

} // namespace benchware
