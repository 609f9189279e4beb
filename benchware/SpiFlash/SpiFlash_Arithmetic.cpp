/*
 * Works out sizes, command frames and page splits for two families of serial flash, checks buffers
 * and polls a busy chip. The functions share no state; what links them is the highest address,
 * which callers get from a signature and pass on. Its value -1, for an unknown part, has an answer
 * in each function that takes it: sizes, counts and time-outs become 0, while FitsInDevice accepts
 * any length. WaitFlashReady reaches the chip and the clock only through callbacks, so it runs
 * without hardware.
 */
#include "benchware/SpiFlash/SpiFlash_Arithmetic.h"

#include <algorithm>
#include <cstdlib>

namespace benchware {

namespace {
// The highest byte goes first and bits above 23 are dropped: 0x123456 becomes 12 34 56.
void AppendAddress24(QByteArray& Frame, uint32_t Address) {
    for (int shift : {16, 8, 0})
        Frame.append(char(uint8_t(Address >> shift)));
}
QByteArray Frame(uint8_t Command, uint32_t Address) {
    QByteArray frame(1, char(Command));
    AppendAddress24(frame, Address);
    return frame;
}
} // namespace

namespace M25P {

int32_t HighestAddress(int32_t Signature) {
    if (Signature < 0x10 || Signature > 0x15) return -1;
    // Each signature step doubles the size: 0x12 gives 0x20000 << 2 = 0x80000 bytes, so 0x7FFFF is
    // the highest address. The check above keeps the shift between 0 and 5.
    return (0x20000 << (Signature - 0x10)) - 1;
}

int32_t SectorSize(int32_t Signature) {
    if (HighestAddress(Signature) < 0) return 0;
    return Signature == 0x10 ? 0x8000 : 0x10000;
}

int32_t BulkEraseTimeoutMs(int32_t HighestAddress) {
    return HighestAddress < 0 ? 0 : HighestAddress / 104;
}

QByteArray ReadFrame(int32_t Address, int32_t Count) {
    QByteArray frame = Frame(FastRead, uint32_t(Address));
    frame.append(char(0));
    // SPI receives a byte for each byte sent, so these zeros clock the data in. The answer begins
    // at offset 5, after the command, three address bytes and the dummy byte.
    frame.append(QByteArray(std::max(Count, 0), '\0'));
    return frame;
}

QByteArray PageProgramFrame(int32_t Address, const QByteArray& Data) {
    // Data must stay within one page, as the pieces from SplitIntoPages do.
    return Frame(PageProgram, uint32_t(Address)) + Data;
}

QByteArray SectorEraseFrame(int32_t Address) {
    return Frame(SectorErase, uint32_t(Address));
}

QByteArray SignatureFrame() {
    // The length is explicit because the zeros would end a C string. The array refers to the
    // literal without copying it, which lasts as long as the program.
    return QByteArray::fromRawData("\xAB\x00\x00\x00\x00", 5);
}

} // namespace M25P

namespace Spartan3AN {

int32_t HighestAddress(int32_t Signature) {
    switch (Signature & 0x3F) {
    case 0x22:
        return 0x1FFFF;
    case 0x24:
        return 0x7FFFF;
    case 0x25:
        return 0xFFFFF;
    case 0x26:
        return 0x1FFFFF;
    default:
        return -1;
    }
}

int32_t PageCount(int32_t HighestAddress) {
    return HighestAddress < 0 ? 0 : (HighestAddress + 1) / 256;
}

int32_t BlockCount(int32_t HighestAddress) {
    return PageCount(HighestAddress) / PagesPerBlock;
}

uint32_t ChipAddress(int32_t LinearAddress) {
    // Pages lie 512 addresses apart but hold 264 bytes: address 263 stays 263, and 264 becomes
    // 512.
    return uint32_t(LinearAddress / PageSize) * 512 + uint32_t(LinearAddress % PageSize);
}

uint32_t SectorAddress(int32_t Sector) {
    return Sector > 1 ? uint32_t(Sector - 1) << 17 : uint32_t(Sector) << 12;
}

} // namespace Spartan3AN

bool FitsInDevice(int64_t EndAddress, int32_t HighestAddress) {
    return HighestAddress == -1 || EndAddress <= int64_t(HighestAddress) + 1;
}

QString FileTooBigMessage(int64_t Required, int64_t Available) {
    auto size = [](int64_t bytes) {
        return QStringLiteral("%1 KB (%2 bytes)").arg(bytes / 1024.0, 0, 'f', 6).arg(bytes);
    };
    return QStringLiteral("File size too big. %1 required, but only %2 available.")
        .arg(size(Required), size(Available));
}

std::vector<TPageWrite> SplitIntoPages(int64_t StartAddress, int64_t Length, int32_t PageSize) {
    std::vector<TPageWrite> writes;
    int64_t address = StartAddress, done = 0;
    while (done < Length) {
        int64_t n = std::min<int64_t>(PageSize, Length - done);
        // Shortens only the first piece, since every address after it is a multiple of PageSize.
        // From 100 with 500 bytes and pages of 256, the pieces are 156, 256 and 88.
        if (address % PageSize != 0) n = std::min<int64_t>(n, PageSize - address % PageSize);
        writes.push_back({address, done, int32_t(n)});
        address += n;
        done += n;
    }
    return writes;
}

int32_t CountDifferences(const QByteArray& A, const QByteArray& B, int32_t Count) {
    if (Count > A.size() || Count > B.size())
        throw Exception(QStringLiteral("Cannot compare %1 bytes of buffers of %2 and %3 bytes.")
                            .arg(Count)
                            .arg(A.size())
                            .arg(B.size()));
    int32_t errors = 0;
    for (int32_t i = 0; i < Count; ++i)
        if (A[i] != B[i]) ++errors;
    return errors;
}

int64_t BlankCheckResult(const QByteArray& Data, int64_t LastAddress) {
    if (LastAddress >= Data.size())
        throw Exception(QStringLiteral("The blank check up to address %1 has only %2 bytes.")
                            .arg(LastAddress)
                            .arg(Data.size()));
    for (int64_t p = 0; p <= LastAddress; ++p)
        if (uint8_t(Data.at(qsizetype(p))) != 0xFF) return p - 1;
    return LastAddress;
}

void WaitFlashReady(const std::function<uint8_t()>& ReadStatus, bool (*Ready)(uint8_t), int64_t TimeoutMs,
                    const std::function<int64_t()>& NowMs, const QString& What) {
    const int64_t start = NowMs();
    for (;;) {
        // The status is read before the time is checked, so a chip that became ready late still
        // passes, and a time-out of 0 allows one read.
        if (Ready(ReadStatus())) return;
        // The absolute value lets a clock that jumps back beyond the time-out end the wait instead
        // of prolonging it.
        const int64_t elapsed = std::llabs(NowMs() - start);
        if (elapsed > TimeoutMs)
            throw EFlashTimeoutError(
                QStringLiteral("%1: the flash is still busy after %2 ms.").arg(What).arg(elapsed));
    }
}

} // namespace benchware
