// Program images from each format, and the located errors of malformed input.
#include <gtest/gtest.h>

#include "rtl/files/Rt_ProgramImage.h"


namespace {

// A minimal 32-bit little-endian ELF file with one loadable segment of Payload at Address.
QByteArray Elf32(uint32_t Address, const QByteArray& Payload) {
    QByteArray f(52 + 32, '\0');
    auto put = [&](int at, uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            f[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    f.replace(0, 4,
              "\x7F"
              "ELF");
    f[4] = 1;       // 32-bit
    f[5] = 1;       // little-endian
    put(28, 52, 4); // program headers right after the file header
    put(42, 32, 2); // program header size
    put(44, 1, 2);  // one program header
    put(52, 1, 4);  // loadable
    put(56, 84, 4); // file offset of the data
    put(64, Address, 4);
    put(68, uint32_t(Payload.size()), 4);
    put(72, uint32_t(Payload.size()), 4);
    return f + Payload;
}

} // namespace

TEST(ProgramImage, FormatsGiveTheSameContents) {
    struct Case {
        const char* What;
        TProgramImageFormat Format;
        QByteArray Data;
    };
    const Case cases[] = {
        {"Intel HEX with linear base", TProgramImageFormat::IntelHex,
         ":020000040001F9\n:0400FE00DEADBEEFC6\n:00000001FF\n"},
        {"S3 records", TProgramImageFormat::SRecord,
         "S00600004844521B\nS309000100FEDEADBEEFBF\nS70500000000FA\n"},
        {"ELF", TProgramImageFormat::Elf, Elf32(0x100FE, QByteArray("\xDE\xAD\xBE\xEF", 4))},
        {"raw binary at a base", TProgramImageFormat::Binary, QByteArray("\xDE\xAD\xBE\xEF", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const TProgramImage image = LoadProgramImage(c.Data, c.Format, QStringLiteral("in"), 0x100FE);
        ASSERT_EQ(image.Segments().size(), 1u);
        EXPECT_EQ(image.LowAddress(), 0x100FEu);
        EXPECT_EQ(image.HighAddress(), 0x10102u);
        EXPECT_EQ(image.Read(0x100FC, 8), QByteArray("\xFF\xFF\xDE\xAD\xBE\xEF\xFF\xFF", 8));
    }
}

TEST(ProgramImage, MalformedInputGivesLocatedErrors) {
    struct Case {
        const char* What;
        TProgramImageFormat Format;
        QByteArray Data;
        const char* Message;
    };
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
        {"elf truncated segment", TProgramImageFormat::Elf, Elf32(0, "abcd").left(86),
         "in offset 0x54: truncated segment 0"},
        {"elf truncated headers", TProgramImageFormat::Elf, Elf32(0, "abcd").left(60),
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
            EXPECT_TRUE(e.Message().startsWith(QLatin1String(c.Message))) << e.Message().toStdString();
        }
    }
}

TEST(ProgramImage, PlacingJoinsRunsAndChecksRanges) {
    TProgramImage image;
    image.Place(0x10, "cd", QStringLiteral("b"));
    image.Place(0x0E, "ab", QStringLiteral("a"));
    image.Place(0x14, "gh", QStringLiteral("d"));
    image.Place(0x12, "ef", QStringLiteral("c"));
    ASSERT_EQ(image.Segments().size(), 1u);
    EXPECT_EQ(image.Segments()[0].Data, QByteArray("abcdefgh"));
    EXPECT_EQ(image.FirstAddressOutside(0x0E, 8), std::nullopt);
    EXPECT_EQ(image.FirstAddressOutside(0x0E, 7), std::optional<uint64_t>(0x15));
    EXPECT_EQ(image.FirstAddressOutside(0x0F, 8), std::optional<uint64_t>(0x0E));
    EXPECT_THROW(image.Place(0x15, "x", QStringLiteral("e")), EProgramImageError);
    // A segment ending at 4 GiB reads back without wrapping.
    TProgramImage top;
    top.Place(0xFFFFFFFE, "yz", QStringLiteral("t"));
    EXPECT_EQ(top.HighAddress(), 0x100000000u);
    EXPECT_EQ(top.FirstAddressOutside(0, 0x100000000), std::nullopt);
}
