// The soft core's trace buffer turned into a listing: where the scan starts, how repeated
// program counters are counted, interrupts, jumps, the stack dump, and the cleared buffer.
#include <gtest/gtest.h>

#include "benchware/MemoryInstrument/Frame_MemorySpaceEditor.h"
#include "testing/FakeProcessorDevice.h"

namespace {

constexpr uint32_t cTrace = 0x10000;

void PutWord(device_testing::TFakeMemorySpace& Space, int64_t Address, uint32_t Word) {
    Space.Set(Address, {Word >> 24, Word >> 16 & 0xFF, Word >> 8 & 0xFF, Word & 0xFF});
}

// A buffer whose every entry is unused, with the header's write index.
void EmptyBuffer(device_testing::TFakeMemorySpace& Space, uint32_t Header) {
    PutWord(Space, cTrace, Header);
    for (uint32_t n = 1; n < 2048; ++n)
        PutWord(Space, cTrace + 4 * n, 0xFFFFFFFFu);
}

QStringList Listing(device_testing::TFakeMemorySpace& Space) {
    return benchware::ConvertTraceBuffer(Space, cTrace, [](uint32_t Pc, uint32_t Code) {
        return QStringLiteral("op %1 $31,$29").arg(Code, 0, 16) + (Pc ? QString() : QStringLiteral("!"));
    });
}

} // namespace

TEST(MemoryTrace, RecordsCountRepeatsAndMarkJumpsAndInterrupts) {
    device_testing::TFakeMemorySpace space(nullptr, 0, QStringLiteral("Main"), 8, 0x100000);
    // The scan starts at the write index 5 (its top bits are no part of it) and wraps to 1.
    EmptyBuffer(space, 0xF0000005u);
    const uint32_t a = 0x100, b = 0x104, c = 0x80000200u;
    const uint32_t pcs[] = {a, a, a, b, c};
    for (uint32_t i = 0; i < 5; ++i) {
        PutWord(space, cTrace + 4 * (5 + i), pcs[i]);
        PutWord(space, cTrace + 8192 + 4 * (5 + i), i < 4 ? 0x8000u : 0x7FF0u);
    }
    PutWord(space, a, 0x27BDFFF0u);
    PutWord(space, b, 0x03E00008u);
    PutWord(space, 0x200, 0x00000000u);
    PutWord(space, 0x7FF0, 0x12345678u);

    const QStringList lines = Listing(space);
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[1], u"_0x00000100:"_qs);
    EXPECT_EQ(lines[2],
              u"    "_qs + u"op 27bdfff0 $ra,$sp"_qs.leftJustified(30) +
                  u"  ;PC:0x00000100  Code:0x27BDFFF0  Cycle: 1  SP:0x00008000  Delta: +0x7FFF  "_qs);
    // A's three entries: the record of A counted the first, B's record the next two.
    EXPECT_TRUE(lines[3].startsWith(u"    op 3e00008 $ra,$sp"_qs)) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains(u";PC:0x00000104  Code:0x03E00008  Cycle: 3  SP:0x00008000  "_qs))
        << lines[3].toStdString();
    // Not 4 on from the last: a label; bit 31 marks an interrupt and is no part of the PC.
    EXPECT_EQ(lines[4], QString());
    EXPECT_EQ(lines[5], u"_0x00000200:"_qs);
    EXPECT_TRUE(lines[6].endsWith(u"SP:0x00007FF0  Delta: -0x10  Interrupt High  "_qs))
        << lines[6].toStdString();

    // The stack dump around the last stack pointer, 16 words either side.
    const qsizetype dump = lines.indexOf(u";--                 Stack Dump                 --"_qs);
    ASSERT_GT(dump, 0);
    EXPECT_EQ(lines.size(), dump + 2 + 33 + 1);
    EXPECT_EQ(lines[dump + 2], u";Addr-0x00007FB0  Value-0x00000000      SP - 0x40"_qs);
    EXPECT_EQ(lines[dump + 18], u";Addr-0x00007FF0  Value-0x12345678  <== Current Stack Pointer;"_qs);
    EXPECT_EQ(lines[dump + 19], u";Addr-0x00007FF4  Value-0x00000000      SP + 0x04"_qs);

    // The buffer's first 8192 bytes read 0xFF afterwards; the stack words stay.
    for (uint32_t i = 0; i < 8192; i += 509)
        EXPECT_EQ(space.Get(cTrace + i), 0xFFu) << i;
    EXPECT_EQ(space.Get(cTrace + 8192 + 4 * 5 + 2), 0x80u);
}

TEST(MemoryTrace, AnIndexPastTheBufferIsItsLastEntryAndAnEmptyBufferListsOnlyTheStack) {
    device_testing::TFakeMemorySpace space(nullptr, 0, QStringLiteral("Main"), 8, 0x100000);
    EmptyBuffer(space, 5000);
    PutWord(space, cTrace + 4 * 2047, 0x40u);
    PutWord(space, cTrace + 4 * 1, 0x44u);
    const QStringList lines = Listing(space);
    // Entry 2047 first, then the scan wraps to entry 1: one run of two records.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[1], u"_0x00000040:"_qs);
    EXPECT_TRUE(lines[3].contains(u"PC:0x00000044"_qs)) << lines[3].toStdString();

    EmptyBuffer(space, 1);
    const QStringList empty = Listing(space);
    EXPECT_EQ(empty.value(1), u";------------------------------------------------"_qs);
    ASSERT_EQ(empty.size(), 4 + 33 + 1);
    // The stack pointer is still 1: the words below address 0 are none the memory holds.
    EXPECT_EQ(empty[4], u";Addr-0xFFFFFFC1  Value-(unreadable)      SP - 0x40"_qs);
    EXPECT_EQ(empty[20], u";Addr-0x00000001  Value-0x00000000  <== Current Stack Pointer;"_qs);
}
