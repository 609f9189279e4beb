// The flash parts' sizes, addresses, page splits, size checks and bounded waits.
#include <gtest/gtest.h>

#include "benchware/SpiFlash/SpiFlash_Arithmetic.h"

using namespace benchware;

TEST(SpiFlashArithmetic, PartsBySignature) {
    struct Case {
        int32_t Signature;
        int32_t M25P;
        int32_t InSystem; // the same value as an in-system flash identification
    };
    // Each signature goes to both families, and none is known to both. 0x1F22 is above the M25P
    // range, but its low six bits are 0x22; 0x10 to 0x15 match none of the in-system codes.
    const Case cases[] = {
        {0x10, 0x1FFFF, -1},   {0x11, 0x3FFFF, -1},   {0x12, 0x7FFFF, -1},    {0x13, 0xFFFFF, -1},
        {0x14, 0x1FFFFF, -1},  {0x15, 0x3FFFFF, -1},  {0x16, -1, -1},         {0x1F22, -1, 0x1FFFF},
        {0x1F24, -1, 0x7FFFF}, {0x1F25, -1, 0xFFFFF}, {0x1F26, -1, 0x1FFFFF}, {0x1F23, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(M25P::HighestAddress(c.Signature), c.M25P) << c.Signature;
        EXPECT_EQ(Spartan3AN::HighestAddress(c.Signature), c.InSystem) << c.Signature;
    }
    EXPECT_EQ(M25P::SectorSize(0x10), 0x8000);
    EXPECT_EQ(M25P::SectorSize(0x15), 0x10000);
    // 4194303 / 104 is about 40329.8, and the fraction is dropped.
    EXPECT_EQ(M25P::BulkEraseTimeoutMs(0x3FFFFF), 40'329);
    EXPECT_EQ(M25P::BulkEraseTimeoutMs(-1), 0);
    // The in-system erase walks the part's real size, not a fixed 256 blocks.
    EXPECT_EQ(Spartan3AN::BlockCount(0x1FFFF), 64);
    // 0x80000 bytes are 2048 pages of 256, or 256 blocks of 8 pages.
    EXPECT_EQ(Spartan3AN::BlockCount(0x7FFFF), 256);
    EXPECT_EQ(Spartan3AN::BlockCount(0x1FFFFF), 1024);
    EXPECT_EQ(Spartan3AN::BlockCount(-1), 0);
}

TEST(SpiFlashArithmetic, InSystemAddresses) {
    EXPECT_EQ(Spartan3AN::ChipAddress(0), 0u);
    EXPECT_EQ(Spartan3AN::ChipAddress(263), 263u);
    EXPECT_EQ(Spartan3AN::ChipAddress(264), 512u);
    EXPECT_EQ(Spartan3AN::ChipAddress(264 * 5 + 7), 5u * 512 + 7);
    // Sectors 0 and 1 at pages 0 and 8, sector 2 at page 256.
    EXPECT_EQ(Spartan3AN::SectorAddress(0) >> 9, 0u);
    // Shifting right by 9 removes the byte position and leaves the page: 1 << 12 is 4096, which is
    // page 8.
    EXPECT_EQ(Spartan3AN::SectorAddress(1) >> 9, 8u);
    EXPECT_EQ(Spartan3AN::SectorAddress(2) >> 9, 256u);
    EXPECT_EQ(Spartan3AN::BlockAddress(3) >> 9, 24u);
}

TEST(SpiFlashArithmetic, DownloadsSplitAtPageEnds) {
    using W = TPageWrite;
    EXPECT_EQ(SplitIntoPages(100, 500, 256),
              (std::vector<W>{{100, 0, 156}, {256, 156, 256}, {512, 412, 88}}));
    EXPECT_EQ(SplitIntoPages(0, 512, 256), (std::vector<W>{{0, 0, 256}, {256, 256, 256}}));
    // Pages of 264 bytes are no power of two, so the split has to use remainders and not bit
    // masks.
    EXPECT_EQ(SplitIntoPages(260, 10, 264), (std::vector<W>{{260, 0, 4}, {264, 4, 6}}));
    EXPECT_TRUE(SplitIntoPages(0, 0, 256).empty());
}

TEST(SpiFlashArithmetic, SizeChecksAndMessages) {
    // The end address is one past the last byte, so a download that fills the part exactly still
    // fits.
    EXPECT_TRUE(FitsInDevice(0x400000, 0x3FFFFF));
    EXPECT_FALSE(FitsInDevice(0x400001, 0x3FFFFF));
    EXPECT_TRUE(FitsInDevice(1'000'000'000, -1));
    EXPECT_EQ(
        FileTooBigMessage(0x400001, 0x400000),
        "File size too big. 4096.000977 KB (4194305 bytes) required, but only 4096.000000 KB (4194304 bytes) "
        "available.");
    EXPECT_EQ(CountDifferences("abcd", "abXd", 4), 1);
    EXPECT_EQ(CountDifferences("abcd", "abXd", 2), 0);
    // B is long enough, but A has only 2 bytes; either buffer being short is enough to refuse.
    EXPECT_THROW(CountDifferences("ab", "abcd", 3), Exception);
    const QByteArray blank(200, char(0xFF));
    EXPECT_EQ(BlankCheckResult(blank, 199), 199);
    EXPECT_EQ(BlankCheckResult(QByteArray(1, 0) + blank, 100), -1);
    // Byte 50 is the first that is not 0xFF, so the last blank address is 49.
    EXPECT_EQ(BlankCheckResult(blank.left(50) + QByteArray(1, 0x7F) + blank, 150), 49);
    EXPECT_THROW(BlankCheckResult(blank, 200), Exception);
}

TEST(SpiFlashArithmetic, WaitsEndReadyOrWithAnErrorWithinTheirTime) {
    struct Case {
        int ReadyAfter; // status reads until ready; -1 never
        int64_t TimeoutMs;
        bool Fails;
    };
    // The clock advances by 1 per call, so the nth check sees n ms elapsed. A chip ready at read 5
    // passes after 4 ms, while one that needs 50 reads is given up at 11 ms.
    const Case cases[] = {{1, 10, false}, {5, 10, false}, {-1, 10, true}, {-1, 0, true}, {50, 10, true}};
    for (const Case& c : cases) {
        int reads = 0;
        int64_t now = 0;
        // The second condition is needed for -1, which any read count would otherwise reach at
        // once. 0x03 has the busy bit 0 set.
        auto status = [&] { return uint8_t(++reads >= c.ReadyAfter && c.ReadyAfter > 0 ? 0x00 : 0x03); };
        auto clock = [&] { return now++; };
        if (c.Fails) {
            EXPECT_THROW(WaitFlashReady(status, M25P::Ready, c.TimeoutMs, clock, "SPI flash 1"),
                         EFlashTimeoutError);
            // The start takes one call and the wait fails at TimeoutMs + 1, so the clock ends at
            // TimeoutMs + 2.
            EXPECT_LE(now, c.TimeoutMs + 3);
        } else {
            EXPECT_NO_THROW(WaitFlashReady(status, M25P::Ready, c.TimeoutMs, clock, "SPI flash 1"));
        }
    }
    // Bit 7 set means ready here, the opposite sense to the M25P's busy bit 0.
    EXPECT_TRUE(Spartan3AN::Ready(0x9C));
    EXPECT_FALSE(Spartan3AN::Ready(0x1C));
}
