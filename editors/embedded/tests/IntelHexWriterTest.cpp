// The images the build writes read back by the program-image reader the downloader uses.
#include <gtest/gtest.h>

#include "editors/embedded/IntelHexWriter.h"

using namespace kitwarden;

namespace {

// Neighbouring bytes differ by 7 modulo 256, so a shifted or lost byte shows up. Bytes(5, 3) is 3,
// 10, 17, 24, 31.
QByteArray Bytes(int Count, int Seed) {
    QByteArray bytes;
    for (int i = 0; i < Count; ++i)
        bytes.append(char((i * 7 + Seed) & 0xFF));
    return bytes;
}

} // namespace

TEST(IntelHexWriter, ImagesReadBackAsTheyWereWritten) {
    // The segment at 0xFFF7 has 9 bytes below 0x10000 and 31 from there on. A record holds only a
    // 16-bit offset, so this one and 0x30000 need the upper address bits written separately.
    const std::vector<std::vector<TImageSegment>> cases = {
        {{0, Bytes(1, 1)}},
        {{0, Bytes(37, 2)}, {0x100, Bytes(5, 3)}},
        // Across a 64 KiB boundary, starting off a record's alignment.
        {{0xFFF7, Bytes(40, 4)}},
        {{0x30000, Bytes(16, 5)}},
    };
    for (const auto& segments : cases) {
        const QByteArray text = IntelHexText(segments);
        EXPECT_TRUE(text.endsWith(":00000001FF\r\n"));
        const TProgramImage image =
            LoadProgramImage(text, TProgramImageFormat::IntelHex, QStringLiteral("t.hex"));
        // Adjoining records must merge into one segment, while the gap before 0x100 keeps two
        // apart.
        ASSERT_EQ(image.Segments().size(), segments.size()) << text.toStdString();
        for (size_t i = 0; i < segments.size(); ++i) {
            EXPECT_EQ(image.Segments()[i].Address, segments[i].Address);
            EXPECT_EQ(image.Segments()[i].Data, segments[i].Data);
        }
    }
}

TEST(IntelHexWriter, NoBytesIsTheEndRecordAlone) {
    EXPECT_EQ(IntelHexText({}), QByteArray(":00000001FF\r\n"));
}
