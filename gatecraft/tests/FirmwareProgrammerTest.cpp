// The board-controller firmware programmer: the image, its CRC-32, length and start marker
// in the MRW3000A core's program memory, in that order, and the program files it reads.
#include <gtest/gtest.h>

#include "gatecraft/firmware/FirmwareProgrammer.h"
#include "gatecraft/firmware/Manage_FirmwareVersions.h"
#include "gatecraft/tests/FirmwareFakes.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/FakeProcessorDevice.h"
#include "testing/TestSupport.h"

using namespace gatecraft;
using device_testing::TFakeMemorySpace;
using device_testing::TFakeProcessorDevice;

namespace {

// Reads through Get, which leaves no entry in Transfers, so checking the contents does not disturb
// the count of writes checked later.
QByteArray ReadBack(const TFakeMemorySpace& ASpace, uint64_t AAddress, int ACount) {
    QByteArray bytes;
    for (int i = 0; i < ACount; ++i)
        bytes.append(char(ASpace.Get(int64_t(AAddress) + i)));
    return bytes;
}

TEST(FirmwareProgrammer, WritesImageThenCrcLengthAndMarker) {
    // ImageWrites is the number of writes for the image and ChunkSize the size of the first one.
    // The image is split into about twenty parts of at least one byte: 100 / 20 gives 5 bytes and
    // 20 writes, while 3 bytes go one at a time. For 130 bytes, 18 chunks of 7 make 126 and a
    // nineteenth carries the last 4.
    const struct {
        const char* Case;
        QByteArray Image;
        int ImageWrites;
        int ChunkSize;
    } cases[] = {
        {"abc", "abc", 3, 1},
        {"one byte", "Z", 1, 1},
        {"empty", "", 0, 0},
        {"hundred", QByteArray(100, '\x5A'), 20, 5},
        {"uneven", QByteArray(130, '\x01'), 19, 7}, // 6.5 rounds to 7: the last chunk is shorter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        gatecraft_testing::TClientScope noHost(nullptr); // the progress goes nowhere
        TFakeProcessorDevice core(u"MRW3000A"_qs, u"MRW3000"_qs);
        TFakeMemorySpace& space = core.AddSpace(u"Program"_qs, 8, 0x30000000);
        TFirmwareProgrammer().DownloadImage(&core, c.Image);

        EXPECT_EQ(ReadBack(space, cFirmwareImageAddress, int(c.Image.size())), c.Image);
        // An empty image has a CRC of 0 by rule, without asking Crc32Of.
        const uint32_t crc = c.Image.isEmpty() ? 0 : Crc32Of(c.Image);
        // CRC and length are stored with the highest byte first. Padding to eight digits keeps all
        // four bytes: a length of 130 is 82 in hex and is expected as 00 00 00 82.
        const QByteArray crcBytes = QByteArray::fromHex(QByteArray::number(crc, 16).rightJustified(8, '0'));
        EXPECT_EQ(ReadBack(space, cFirmwareCrcAddress, 4), crcBytes);
        EXPECT_EQ(
            ReadBack(space, cFirmwareLengthAddress, 4),
            QByteArray::fromHex(QByteArray::number(qlonglong(c.Image.size()), 16).rightJustified(8, '0')));
        EXPECT_EQ(ReadBack(space, cFirmwareMarkerAddress, 4), QByteArray(4, '\xFF'));

        // The three extra writes are the CRC, the length and the marker, made even for an empty
        // image.
        ASSERT_EQ(int(space.Transfers.size()), c.ImageWrites + 3);
        // Without image writes the first transfer is already the CRC, so there is no chunk to
        // compare.
        if (c.ImageWrites > 0) {
            EXPECT_EQ(space.Transfers[0],
                      (TFakeMemorySpace::TTransfer{true, int64_t(cFirmwareImageAddress), c.ChunkSize}));
        }
        // Counted from the end, so the check holds for any number of chunks. The marker has to be
        // the last write: it then appears only once image, CRC and length are in place.
        const auto tail = space.Transfers.end() - 3;
        EXPECT_EQ(tail[0], (TFakeMemorySpace::TTransfer{true, int64_t(cFirmwareCrcAddress), 4}));
        EXPECT_EQ(tail[1], (TFakeMemorySpace::TTransfer{true, int64_t(cFirmwareLengthAddress), 4}));
        EXPECT_EQ(tail[2], (TFakeMemorySpace::TTransfer{true, int64_t(cFirmwareMarkerAddress), 4}));
    }
}

TEST(FirmwareProgrammer, TheCrcOfAbcIsTheStandardCheckValue) {
    gatecraft_testing::TClientScope noHost(nullptr);
    TFakeProcessorDevice core(u"MRW3000A"_qs, u"MRW3000"_qs);
    TFakeMemorySpace& space = core.AddSpace(u"Program"_qs, 8, 0x30000000);
    TFirmwareProgrammer().DownloadImage(&core, "abc");
    // The value 0x352441C2 lies in memory in reading order, 35 first, which pins the byte order as
    // well as the CRC.
    EXPECT_EQ(ReadBack(space, cFirmwareCrcAddress, 4), QByteArray::fromHex("352441C2"));
}

TEST(FirmwareImage, ReadsIntelHexAndRawFiles) {
    const QString dir = testing_support::MakeTempDir();
    // Two records 4 bytes apart above an extended linear address, a gap left zero.
    const QString hex = testing_support::WriteFile(dir + u"/fw.Hex"_qs, ":020000040001F9\n"
                                                                        ":0200000011AA43\n"
                                                                        ":02000400BB221D\n"
                                                                        ":00000001FF\n");
    // The address record puts the data at 0x10000 and 0x10004. The image begins at the lowest
    // address used, not at zero, so it is 6 bytes long with two zeros in the gap. The extension
    // "Hex" is recognised in mixed case.
    EXPECT_EQ(LoadFirmwareImage(hex), QByteArray::fromHex("11AA0000BB22"));
    // With another extension the bytes are taken as they are, without looking for records.
    const QString raw = testing_support::WriteFile(dir + u"/fw.bin"_qs, "raw\x01");
    EXPECT_EQ(LoadFirmwareImage(raw), QByteArray("raw\x01"));

    const struct {
        const char* Text;
        const char* Says;
    } broken[] = {
        {":0200000011AA43\n:02000400BB2218\n", "line 2: bad checksum"},
        {"hello\n", "line 1: record does not start with ':'"},
        {":0400000011AA43\n", "line 1: length byte says 4 data bytes"},
        {":00000004FC\n", "line 1: linear address record needs 2 bytes"},
    };
    for (const auto& b : broken) {
        const QString file = testing_support::WriteFile(dir + u"/bad.hex"_qs, b.Text);
        try {
            LoadFirmwareImage(file);
            // Reached when the broken file loads without an exception.
            ADD_FAILURE() << b.Says;
        } catch (const EFirmwareImageError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(b.Says))) << e.Message().toStdString();
        }
    }
    // A file that cannot be opened raises the same exception type as a malformed one, so callers
    // need a single handler.
    EXPECT_THROW(LoadFirmwareImage(dir + u"/missing.hex"_qs), EFirmwareImageError);
}

TEST(FirmwareProgrammer, WithoutABoardSaysSo) {
    QStringList shown;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& ARequest) {
        shown << ARequest.Caption + u": "_qs + ARequest.Msg;
        return int32_t(mrOk);
    });
    // With neither a file nor a port the search for a processor fails first: the one message
    // recorded is the error, and no file dialog comes before it.
    TFirmwareProgrammer().ProgramFirmware(QString(), nullptr);
    SetDialogHook(previous);
    EXPECT_EQ(shown, QStringList{u"Error: Could not find MRW3000 processor on soft chain."_qs});
}

} // namespace
