// Program images from each format, and the located errors of malformed input.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "rtl/files/Rt_ProgramImage.h"

namespace {

using TSegments = std::vector<std::pair<uint64_t, QByteArray>>;

// A minimal little-endian ELF file, 32- or 64-bit, with one loadable segment per entry.
QByteArray Elf(bool Is64, const TSegments& Segments) {
    // Sizes of the file header, of one program header and of an address field in the two ELF
    // classes.
    const int headers = Is64 ? 64 : 52, entry = Is64 ? 56 : 32, word = Is64 ? 8 : 4;
    // Starts as zeros, so each field not written below is 0, the virtual addresses among them.
    QByteArray f(headers + entry * int(Segments.size()), '\0');
    // Writes the lowest byte first: 0x100FE in four bytes becomes FE 00 01 00.
    auto put = [&](int at, uint64_t v, int size) {
        for (int i = 0; i < size; ++i)
            f[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the \x escape.
    f.replace(0, 4,
              "\x7F"
              "ELF");
    f[4] = Is64 ? 2 : 1;
    f[5] = 1;                                // little-endian
    put(Is64 ? 32 : 28, headers, word);      // program headers right after the file header
    put(Is64 ? 54 : 42, entry, 2);           // program header size
    put(Is64 ? 56 : 44, Segments.size(), 2); // program header count
    // Payloads are gathered apart from the headers so that f keeps its size during the loop and
    // the offsets below come out right.
    QByteArray payloads;
    for (size_t i = 0; i < Segments.size(); ++i) {
        const int h = headers + entry * int(i);
        const uint64_t size = uint64_t(Segments[i].second.size());
        put(h, 1, 4); // loadable
        // File offset of the payload: a 32-bit file with one segment has its first payload at 52 +
        // 32 = 84, or 0x54.
        put(h + (Is64 ? 8 : 4), uint64_t(f.size() + payloads.size()), word);
        // This is the physical address field. As the virtual address stays 0, a loader that placed
        // segments by the virtual one would fail these tests.
        put(h + (Is64 ? 24 : 12), Segments[i].first, word);
        // The size in the file and the size in memory are equal, so no segment has a zero-filled
        // tail.
        put(h + (Is64 ? 32 : 16), size, word);
        put(h + (Is64 ? 40 : 20), size, word);
        payloads += Segments[i].second;
    }
    return f + payloads;
}

} // namespace

TEST(ProgramImage, FormatsGiveTheSameContents) {
    struct Case {
        const char* What;
        TProgramImageFormat Format;
        QByteArray Data;
    };
    // The HEX case builds its address from two records: the type 04 record gives the upper half
    // 0x0001 and the data record the lower half 0x00FE, together 0x100FE. The S3 record carries
    // all four address bytes itself.
    const Case cases[] = {
        {"Intel HEX with linear base", TProgramImageFormat::IntelHex,
         ":020000040001F9\n:0400FE00DEADBEEFC6\n:00000001FF\n"},
        {"S3 records", TProgramImageFormat::SRecord,
         "S00600004844521B\nS309000100FEDEADBEEFBF\nS70500000000FA\n"},
        {"ELF", TProgramImageFormat::Elf, Elf(false, {{0x100FE, QByteArray("\xDE\xAD\xBE\xEF", 4)}})},
        {"raw binary at a base", TProgramImageFormat::Binary, QByteArray("\xDE\xAD\xBE\xEF", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The base address is passed for each format but may move only the raw binary. The others
        // bring their own addresses, and adding the base to them would give 0x201FC.
        const TProgramImage image = LoadProgramImage(c.Data, c.Format, QStringLiteral("in"), 0x100FE);
        ASSERT_EQ(image.Segments().size(), 1u);
        EXPECT_EQ(image.LowAddress(), 0x100FEu);
        // The high address is one past the last byte: 0x100FE + 4.
        EXPECT_EQ(image.HighAddress(), 0x10102u);
        // Reading may start before the data and end after it; the two bytes missing on either side
        // come back as 0xFF.
        EXPECT_EQ(image.Read(0x100FC, 8), QByteArray("\xFF\xFF\xDE\xAD\xBE\xEF\xFF\xFF", 8));
    }
}

TEST(ProgramImage, MalformedInputGivesLocatedErrors) {
    struct Case {
        const char* What;
        TProgramImageFormat Format;
        QByteArray Data;
        // Null means that the input must load without an error and give an empty image.
        const char* Message;
    };
    // A HEX checksum brings the sum of the record's bytes to zero: 01 + 00 + 00 + 00 + 11 is 12,
    // so EE is right and EF is not. The ELF file with "abcd" has 88 bytes: cut to 86 it loses the
    // end of the payload at 0x54, cut to 60 it ends inside the program headers, which start at
    // 0x34.
    const Case cases[] = {
        {"hex with only the end record is empty", TProgramImageFormat::IntelHex, ":00000001FF\n", nullptr},
        {"hex bad checksum", TProgramImageFormat::IntelHex, ":0100000011EF\n:0100000011EE\n",
         "in line 1: bad checksum"},
        {"hex odd length", TProgramImageFormat::IntelHex, "\n:0100000011E\n", "in line 2: odd number"},
        {"hex short data", TProgramImageFormat::IntelHex, ":0200000011ED\n", "in line 1: length byte says 2"},
        {"hex no end", TProgramImageFormat::IntelHex, ":0100000011EE\n", "in: no end-of-file record"},
        {"hex not a digit", TProgramImageFormat::IntelHex, ":01000000G1EE\n", "in line 1: 'G'"},
        {"hex overlap", TProgramImageFormat::IntelHex, ":0100000011EE\n:0100000022DD\n:00000001FF\n",
         "in line 2: data at 0x0..0x0 overlaps"},
        {"srec bad checksum", TProgramImageFormat::SRecord, "S104000011EB\nS9030000FC\n",
         "in line 1: bad checksum"},
        {"srec count", TProgramImageFormat::SRecord, "S10500001179\n", "in line 1: count byte"},
        {"srec no end", TProgramImageFormat::SRecord, "S104000011EA\n", "in: no termination record"},
        {"elf truncated header", TProgramImageFormat::Elf,
         QByteArray("\x7F"
                    "ELF\x01\x01",
                    6),
         "in offset 0x0: truncated identification"},
        {"elf truncated segment", TProgramImageFormat::Elf, Elf(false, {{0, "abcd"}}).left(86),
         "in offset 0x54: truncated segment 0"},
        {"elf truncated headers", TProgramImageFormat::Elf, Elf(false, {{0, "abcd"}}).left(60),
         "in offset 0x34: truncated program header table"},
        {"not elf", TProgramImageFormat::Elf, QByteArray(64, 'x'), "in offset 0x0: not an ELF file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (!c.Message) {
            EXPECT_TRUE(LoadProgramImage(c.Data, c.Format, QStringLiteral("in")).IsEmpty());
            continue;
        }
        try {
            LoadProgramImage(c.Data, c.Format, QStringLiteral("in"));
            ADD_FAILURE() << "no error";
        } catch (const EProgramImageError& e) {
            // Only the beginning is compared: the source name given at loading, the place and the
            // first words of the reason.
            EXPECT_TRUE(e.Message().startsWith(QLatin1String(c.Message))) << e.Message().toStdString();
        }
    }
}

TEST(ProgramImage, PlacingJoinsRunsAndChecksRanges) {
    TProgramImage image;
    // The pieces arrive out of order and leave a gap at 0x12, which the last one closes. The
    // result must be a single segment from 0x0E to 0x15, not four neighbours.
    image.Place(0x10, "cd", QStringLiteral("b"));
    image.Place(0x0E, "ab", QStringLiteral("a"));
    image.Place(0x14, "gh", QStringLiteral("d"));
    image.Place(0x12, "ef", QStringLiteral("c"));
    ASSERT_EQ(image.Segments().size(), 1u);
    EXPECT_EQ(image.Segments()[0].Data, QByteArray("abcdefgh"));
    EXPECT_EQ(image.FirstAddressOutside(0x0E, 8), std::nullopt);
    // Seven bytes from 0x0E end at 0x14, so the last byte of the image, 0x15, is the first one
    // outside. In the next check the range starts too late and 0x0E is reported.
    EXPECT_EQ(image.FirstAddressOutside(0x0E, 7), std::optional<uint64_t>(0x15));
    EXPECT_EQ(image.FirstAddressOutside(0x0F, 8), std::optional<uint64_t>(0x0E));
    // 0x15 already holds the last byte, and placing data over existing data is refused.
    EXPECT_THROW(image.Place(0x15, "x", QStringLiteral("e")), EProgramImageError);
    // A segment ending at 4 GiB reads back without wrapping.
    TProgramImage top;
    // The two bytes end at 0x100000000, which needs more than 32 bits; an end kept in 32 bits
    // would become 0.
    top.Place(0xFFFFFFFE, "yz", QStringLiteral("t"));
    EXPECT_EQ(top.HighAddress(), 0x100000000u);
    EXPECT_EQ(top.FirstAddressOutside(0, 0x100000000), std::nullopt);
}

// Callers read an image as one block from its lowest to its highest address: data placed
// far apart must be refused with its addresses, not allocated or written through.
TEST(ProgramImage, WholeSpanReadsAreCappedAndNameTheAddresses) {
    struct Case {
        const char* What;
        TProgramImageFormat Format;
        QByteArray Data;
        const char* Addresses;
    };
    // The messages name the last byte that holds data, not the exclusive end: the HEX case
    // combines the upper half 0xFFFF with 0xFFFF to 0xFFFFFFFF.
    const Case cases[] = {
        {"ELF bytes at both ends of the address space", TProgramImageFormat::Elf,
         Elf(true, {{0, "a"}, {0xFFFFFFFFFFFFFFFE, "b"}}), "from 0x0 to 0xFFFFFFFFFFFFFFFE"},
        {"HEX bytes at both ends of 4 GiB", TProgramImageFormat::IntelHex,
         ":01000000AA55\n:02000004FFFFFC\n:01FFFF00BB46\n:00000001FF\n", "from 0x0 to 0xFFFFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const TProgramImage image = LoadProgramImage(c.Data, c.Format, QStringLiteral("far"));
        ASSERT_EQ(image.Segments().size(), 2u);
        try {
            (void)image.Read(image.LowAddress(), image.HighAddress() - image.LowAddress());
            ADD_FAILURE() << "read as one block";
        } catch (const EProgramImageError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Addresses))) << e.Message().toStdString();
        }
        EXPECT_THROW((void)image.ReadSpan(), EProgramImageError);
    }
    // Up to the limit the span reads, gaps filled; a range past the end of the address
    // space and a raw binary placed there are refused.
    const TProgramImage near = LoadProgramImage(Elf(true, {{0x1000, "a"}, {0x1003, "b"}}),
                                                TProgramImageFormat::Elf, QStringLiteral("near"));
    // From 0x1000 to 0x1003 the span is four bytes, so a limit of 4 still allows it and a limit of
    // 3 does not.
    EXPECT_EQ(near.ReadSpan('-', 4), QByteArray("a--b"));
    EXPECT_THROW((void)near.ReadSpan('-', 3), EProgramImageError);
    // Start plus length exceeds 64 bits and would wrap to 0x10, which must not pass for a small
    // valid end.
    EXPECT_THROW((void)near.Read(0xFFFFFFFFFFFFFFF0, 0x20), EProgramImageError);
    // Only two bytes fit from this base to the end of the address space, and the data has three.
    EXPECT_THROW(
        LoadProgramImage("xyz", TProgramImageFormat::Binary, QStringLiteral("raw"), 0xFFFFFFFFFFFFFFFE),
        EProgramImageError);
}
