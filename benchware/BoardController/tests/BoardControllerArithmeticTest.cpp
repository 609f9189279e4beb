// The controller's registers, selection, firmware configuration and identification records.
#include <gtest/gtest.h>

#include "benchware/BoardController/BoardController_Arithmetic.h"

using namespace benchware;

TEST(BoardControllerArithmetic, RegistersPerKind) {
    // Indexed by the kind's number, so an entry's place matters: kind 0 has a single register, and
    // kind 12 has one fewer than kinds 3 to 11.
    const int32_t counts[13] = {1, 5, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 6};
    for (int32_t kind = 0; kind < 13; ++kind)
        EXPECT_EQ(ControllerRegisterCount(kind), counts[kind]) << kind;
    EXPECT_STREQ(ControllerRegister(2).Name, "SPI-Clock");
    EXPECT_EQ(ControllerRegister(5).Width, 8);
    EXPECT_EQ(ControllerRegister(6).AddressByte, 0x40);
    EXPECT_STREQ(ControllerRegister(9).Name, "TessaplexControl");
    EXPECT_EQ(ControllerRegister(9).Width, 8);
    // The address sits above two low bits that hold binary 10: for address 22 this is 22 * 4 + 2 =
    // 90, or 0x5A.
    EXPECT_EQ(SpiSelectionValue(5), 5 * 4 + 2);
    EXPECT_EQ(SpiSelectionValue(22), 0x5A);
}

TEST(BoardControllerArithmetic, SelectionNestsAndOnlyTheOuterLevelsAct) {
    // A true result marks the outermost level: the Select that raises the depth from 0 and the
    // Release that brings it back to 0. The stray Release must leave the depth at 0, or the Select
    // after it would not count as the outermost.
    TSpiSelectionNesting nesting;
    EXPECT_FALSE(nesting.Release()) << "a release without a select";
    EXPECT_TRUE(nesting.Select());
    EXPECT_FALSE(nesting.Select());
    EXPECT_FALSE(nesting.Release());
    EXPECT_EQ(nesting.Depth(), 1);
    EXPECT_TRUE(nesting.Release());
    EXPECT_EQ(nesting.Depth(), 0);
}

TEST(BoardControllerArithmetic, FirmwareConfigurationByte) {
    TFirmwareConfiguration c;
    c.BootSource = 2;
    c.Connections[1] = true; // User Header B
    c.Connections[4] = true; // Peripheral Board C
    // Boot source 2 goes to bits 1 and 2 as 0x04, connection 1 is 0x10 and connection 4 is 0x80,
    // together 0x94. On a 3000 board bit 7 means mass storage instead, so connection 4 is dropped
    // and 0x14 remains.
    EXPECT_EQ(EncodeFirmwareConfiguration(c, false), 0x94);
    EXPECT_EQ(EncodeFirmwareConfiguration(c, true), 0x14) << "no mass storage on a 3000 board";
    c.MassStorage = true;
    EXPECT_EQ(EncodeFirmwareConfiguration(c, true), 0x94);
    c.BootSource = 4;
    // The mask 0x06 covers the two boot source bits, which have room for 0 to 3.
    EXPECT_EQ(EncodeFirmwareConfiguration(c, true) & 0x06, 0) << "an unknown boot source gives none";
    for (bool tp3000 : {false, true})
        for (uint8_t value : {uint8_t(0x00), uint8_t(0x94), uint8_t(0xFE), uint8_t(0x2A)}) {
            const uint8_t expected = value; // bit 0 is the apply request, never set here
            // Decoding and encoding must use the same layout. 0xFE sets bits 1 to 7 at once, so a
            // bit lost in either layout shows here.
            EXPECT_EQ(EncodeFirmwareConfiguration(DecodeFirmwareConfiguration(value, tp3000), tp3000),
                      expected);
        }
}

TEST(BoardControllerArithmetic, IdentificationFramesAndRecords) {
    // Bit 7 marks the count as valid and the low bits hold it: 0x83 gives 3, while 0x03 without
    // the mark gives -1.
    EXPECT_EQ(PlugInSiteCount(0x83), 3);
    EXPECT_EQ(PlugInSiteCount(0x03), -1);
    EXPECT_EQ(PlugInStatusTexts(QByteArray::fromHex("80007f")), QStringList({"80", "00", "7F"}));
    // Offsets are whole: record 7 starts at byte 280, not at 280 cut to 8 bits (24).
    struct Case {
        int32_t Index;
        const char* Head;
    };
    // The head is the byte 03 and then the offset, high byte first, at 40 bytes a record: 6 * 40 =
    // 240 = 0x00F0, and 20 * 40 = 800 = 0x0320.
    for (const Case& c : {Case{0, "030000"}, Case{6, "0300f0"}, Case{7, "030118"}, Case{20, "030320"}}) {
        const QByteArray frame = PlugInRecordFrame(c.Index);
        EXPECT_EQ(frame.left(3).toHex(), c.Head) << c.Index;
        EXPECT_EQ(frame.size(), 3 + PlugInRecordSize);
    }
    EXPECT_THROW(PlugInRecordFrame(-1), EPlugInRecordError);
    // Record 2000 would start at byte 80000, more than the two offset bytes can hold.
    EXPECT_THROW(PlugInRecordFrame(2000), EPlugInRecordError);

    // The 40 bytes are 8 of unique id, 16 of class text padded with spaces, 4 of batch, 4 of
    // vendor and 8 of zeros. The unique id is printed last byte first, the batch and vendor in
    // stored order.
    QByteArray record = QByteArray::fromHex("0102030405060708") + QByteArray("DB31.03         ") +
                        QByteArray::fromHex("000002010000000A") + QByteArray(8, 0);
    TBoardId_PlugInInfo info = DecodePlugInRecord("80", record);
    EXPECT_TRUE(info.Present);
    EXPECT_EQ(info.UniqueId, "0807060504030201");
    EXPECT_EQ(info.ClassId, "DB31.03");
    EXPECT_EQ(info.BatchId, "00000201");
    EXPECT_EQ(info.VendorId, "0000000A");
    // 0xFF as the first byte of the class text empties class, batch and vendor together, while the
    // unique id is still decoded.
    record[8] = char(0xFF);
    info = DecodePlugInRecord("80", record);
    EXPECT_EQ(info.UniqueId, "0807060504030201");
    EXPECT_TRUE(info.ClassId.isEmpty() && info.BatchId.isEmpty() && info.VendorId.isEmpty());
    // Status 00 means an empty site, so the missing record is no error here, although a record
    // that is one byte short throws for status 80.
    info = DecodePlugInRecord("00", QByteArray());
    EXPECT_FALSE(info.Present);
    EXPECT_TRUE(info.UniqueId.isEmpty());
    EXPECT_THROW(DecodePlugInRecord("80", record.left(39)), EPlugInRecordError);
    EXPECT_THROW(DecodePlugInRecord("zz", record), EPlugInRecordError);
}
