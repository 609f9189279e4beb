// The Xilinx configuration and PROM routines on simulated chains, through the JTAG
// library's channel and cable layer.
#include <gtest/gtest.h>

#include <QtEndian>

#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/korvo/Rt_XilinxFPGA.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeVendorTools.h"
#include "testing/SimProgrammingChain.h"
#include "testing/TestSupport.h"

namespace {

using testing_support::WriteFile;

// Index and Channel are plain fields, so a test can move the device along the chain or take it out
// of range between calls. The object lives inside the driver below and is handed out by address,
// so it must outlive each interface pointer made from it.
class TJtagTestDevice : public TNonRefCountedObject<IKorvoDeviceStub> {
public:
    int32_t JTagIndex() override { return Index; }
    InterfacePtr<IJTagChannel> JTagChannel() override { return InterfacePtr<IJTagChannel>(Channel); }
    int32_t Index = 1;
    // Borrowed, and null until the fixture or test points it at its own channel.
    IJTagChannel* Channel = nullptr;
};

class TJtagTestDriver : public TNonRefCountedObject<IKorvoDriverStub> {
public:
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override {
        // Clearing HasDevice yields a null pointer, which is how the tests reach the paths for a
        // driver without a device.
        return HasDevice ? InterfacePtr<IKorvoDevice>(&Device) : nullptr;
    }
    QString GetFamilyName() override { return Family; }
    QString GetDeviceName() override { return QStringLiteral("XC3S1000"); }
    QString GetBaseName() override { return QStringLiteral("xc3s1000"); }
    TDeviceState GetDeviceState() override { return State; }
    TJtagTestDevice Device;
    bool HasDevice = true;
    QString Family = QStringLiteral("spartan3e");
    TDeviceState State = eDeviceState_Reset;
};

// The bits of bytes as they leave most significant bit first.
sim::TBits MsbFirst(const QByteArray& Bytes) {
    // Each byte gives eight entries, bit 7 first, so 0xAA becomes 1,0,1,0,1,0,1,0.
    sim::TBits bits;
    for (const char byte : Bytes)
        for (int bit = 7; bit >= 0; --bit)
            bits.push_back((uint8_t(byte) >> bit) & 1);
    return bits;
}

// The same order as MsbFirst over the word's big-endian bytes: 8 gives 28 zeros, a one, then three
// zeros.
sim::TBits WordBits(uint32_t Word) {
    sim::TBits bits;
    for (int bit = 31; bit >= 0; --bit)
        bits.push_back((Word >> bit) & 1);
    return bits;
}

// The match may start at any bit offset, so padding before or after the wanted run does not matter
// and nothing has to be aligned to words.
bool Contains(const sim::TBits& Haystack, const sim::TBits& Needle) {
    return std::search(Haystack.begin(), Haystack.end(), Needle.begin(), Needle.end()) != Haystack.end();
}

constexpr uint32_t cCfgIn = sim::TSimConfigurableFpga::CfgIn, cCfgOut = sim::TSimConfigurableFpga::CfgOut,
                   cJStart = sim::TSimConfigurableFpga::JStart,
                   cUserCode = sim::TSimConfigurableFpga::UserCode;

// A device ahead of the configurable FPGA on the chain.
class XilinxJtag : public ::testing::Test {
protected:
    XilinxJtag() {
        // Added first, which puts the FPGA at index 1. That agrees with the default Index of
        // TJtagTestDevice and with the 1 passed to the scan below.
        chain.AddDevice(std::make_unique<sim::TSimDevice>("ahead", 4, 0x11111093u));
        // The chain owns the device; fpga is a plain pointer into it, valid as long as chain
        // lives.
        fpga =
            &chain.AddDevice(std::make_unique<sim::TSimConfigurableFpga>("fpga", 0x0141C093u, 0xC0DE1234u));
        testing_support::ScanChainWithTargetLength(channel, 1, 6);
        Driver.Device.Channel = &channel;
    }
    QString File(const QString& Name) const { return Folder + u'/' + Name; }
    // Covers the latest data scan alone, so it has to be read before another call shifts data.
    sim::TBits Configured() const { return fpga->LastDrScan().Received; }

    QString Folder = testing_support::MakeTempDir(QStringLiteral("xilinx_jtag"));
    sim::TSimChain chain;
    sim::TSimConfigurableFpga* fpga;
    // Built on chain, so it must stay declared after it: members are constructed in declaration
    // order and destroyed in reverse.
    chainwarden_test::TSimChainChannel channel{chain};
    TJtagTestDriver Driver;
};

TEST_F(XilinxJtag, BitFileConfiguresTheDeviceFromItsSyncRun) {
    // Nine 32-bit words: a run of ones, the sync word 0xAA995566, a command write, a write of two
    // frame words, and a second command write with code 5.
    const QByteArray stream =
        QByteArray::fromHex("FFFFFFFFAA995566300080010000000730004002001122334455667730008001"
                            "00000005");
    const QByteArray file = QByteArray::fromHex("00090FF00FF00FF00FF000000161000474F702E6E636400") + stream;
    const int scans = fpga->LastDrScan().Count;
    EXPECT_EQ(XilinxFPGA_GetDeviceState(&Driver, 0x20), eDeviceState_Reset);
    // The result counts the whole file in bits, including the header that is never shifted.
    EXPECT_EQ(XilinxFPGA_ProgramDevice(&Driver, WriteFile(File("top.bit"), file), cCfgIn, cCfgOut, cJStart),
              file.size() * 8);
    // The device took the packets from the sync word on: the command, the two frame words
    // and the start-up command, then came up.
    std::vector<uint32_t> words;
    // Starting at byte 4 skips the leading 0xFFFFFFFF, so the 36-byte stream gives eight words,
    // the first being 0xAA995566.
    for (qsizetype i = 4; i + 4 <= stream.size(); i += 4)
        words.push_back(qFromBigEndian<uint32_t>(stream.constData() + i));
    // The device may have taken more words than the file's packets hold, so only the leading part
    // is compared; this check keeps the end of that range inside the vector.
    ASSERT_GE(fpga->Stream().size(), words.size());
    EXPECT_EQ(std::vector<uint32_t>(fpga->Stream().begin(), fpga->Stream().begin() + qsizetype(words.size())),
              words);
    EXPECT_EQ(fpga->Frames(), (std::vector<uint32_t>{0x00112233u, 0x44556677u}));
    ASSERT_GE(fpga->Packets().size(), 3u);
    // The register number starts at bit 13 of the packet header: in 0x30008001 the 0x8000 shifted
    // right by 13 is 4.
    EXPECT_EQ(fpga->Packets()[0].Register, 4u);
    EXPECT_TRUE(fpga->Done());
    EXPECT_EQ(XilinxFPGA_GetDeviceState(&Driver, 0x20), eDeviceState_Programmed);
    EXPECT_GT(fpga->LastDrScan().Count, scans);
    // Still the configuration shift, although the state was read in between: that read relies on
    // the instruction capture and must leave the last data scan alone.
    const sim::TBits received = Configured();
    EXPECT_TRUE(Contains(received, MsbFirst(stream)));
    // The header before the sync run is not shifted, and a zero word follows the stream.
    EXPECT_FALSE(Contains(received, MsbFirst(file.left(8))));
    // The last word, 0x00000005, and the 32 zeros are searched as one run of 64 bits, so the zero
    // word has to follow the stream directly.
    sim::TBits trailer = MsbFirst(stream.right(4));
    trailer.insert(trailer.end(), 32, false);
    EXPECT_TRUE(Contains(received, trailer));
    EXPECT_EQ(channel.SimCable().HardwareOpens, channel.SimCable().HardwareCloses);

    // A file without the run is no bitstream, and nothing is shifted.
    const int before = fpga->LastDrScan().Count;
    EXPECT_EQ(XilinxFPGA_ProgramDevice(&Driver, WriteFile(File("bad.BIT"), QByteArray(64, 'x')), cCfgIn,
                                       cCfgOut, cJStart),
              0);
    EXPECT_EQ(fpga->LastDrScan().Count, before);
    EXPECT_EQ(XilinxFPGA_ProgramDevice(&Driver, File("missing.bit"), cCfgIn, cCfgOut, cJStart), 0);
    // top.bit was accepted earlier, so here the 0 can only come from the missing device.
    Driver.HasDevice = false;
    EXPECT_EQ(XilinxFPGA_ProgramDevice(&Driver, File("top.bit"), cCfgIn, cCfgOut, cJStart), 0);
}

TEST_F(XilinxJtag, TextBitFilesNeedSevenLinesAndTheirBitCount) {
    // Six lines, one short of a full header. The first file stops here and is refused before any
    // shift; the second adds the "Bits:" line as the seventh.
    const QStringList header = {"Xilinx ASCII Bitstream",  "Created by Bitstream", "Design name: top.ncd",
                                "Architecture: spartan3e", "Part: 3s500efg320",    "Date: today"};
    const int before = fpga->LastDrScan().Count;
    EXPECT_EQ(XilinxFPGA_ProgramDevice(&Driver,
                                       WriteFile(File("six.rbt"), header.join(u'\n').toLatin1() + "\n"),
                                       cCfgIn, cCfgOut, cJStart),
              0);
    EXPECT_EQ(fpga->LastDrScan().Count, before);
    const QStringList bits = {"11111111111111111111111111111111", "10101010100110010101010101100110",
                              "00110000000000001000000000000001"};
    // Lines end in CR LF here and the last one has no line end, while the refused file used bare
    // LF. The three rows of 32 digits make up the 96 announced, and that count is the result, not
    // the file size.
    const QString text = (header + QStringList{"Bits:        96"} + bits).join(QStringLiteral("\r\n"));
    EXPECT_EQ(XilinxFPGA_ProgramDevice(&Driver, WriteFile(File("top.rbt"), text.toLatin1()), cCfgIn, cCfgOut,
                                       cJStart),
              96);
    sim::TBits expected;
    for (const QString& line : bits)
        for (const QChar c : line)
            expected.push_back(c == u'1');
    EXPECT_TRUE(Contains(Configured(), expected));
}

TEST_F(XilinxJtag, StartBitsStateUserCodeAndReset) {
    for (const int index : {0, 3}) {
        Driver.Device.Index = index;
        // The start bits are written without a surrounding programming call, so the test opens and
        // closes the channel itself.
        channel.OpenChannel();
        // Flushing before the first clock reading and again before the second keeps earlier queued
        // clocks out of the difference and gets the new ones into it.
        channel.FlushJTAGBuffer();
        const uint64_t clocks = chain.ClockCount();
        XilinxFPGA_WriteDeviceStartBits(&Driver);
        channel.FlushJTAGBuffer();
        // One clock fewer for each position along the chain: 32 at index 0, 29 at index 3.
        EXPECT_EQ(chain.ClockCount() - clocks, uint64_t(32 - index)) << index;
        channel.CloseChannel();
    }
    // Back to the FPGA's real position before anything addresses it again.
    Driver.Device.Index = 1;
    // The unconfigured device's instruction capture holds 0x11: state by mask.
    EXPECT_EQ(XilinxFPGA_GetDeviceState(&Driver, 0x20), eDeviceState_Reset);
    // 0x11 & 0x10 is nonzero, so programmed; 0x11 & 0x20 and a mask of 0 both give zero, so reset.
    EXPECT_EQ(XilinxFPGA_GetDeviceState(&Driver, 0x10), eDeviceState_Programmed);
    EXPECT_EQ(XilinxFPGA_GetDeviceState(&Driver, 0), eDeviceState_Reset);
    EXPECT_EQ(XilinxFPGA_ReadUserCode(&Driver, cUserCode), 0xC0DE1234u);

    EXPECT_TRUE(XilinxFPGA_ResetDevice(&Driver, cCfgIn, cCfgOut, cJStart));
    // The command header and its code 8 are joined, so they must leave back to back in the same
    // scan.
    sim::TBits agHigh = WordBits(0x30008001);
    const sim::TBits code = WordBits(8);
    agHigh.insert(agHigh.end(), code.begin(), code.end());
    EXPECT_TRUE(Contains(Configured(), agHigh));
    EXPECT_TRUE(Contains(Configured(), WordBits(0x00A03F2D)));
    // This changes just the state the driver reports, and that alone must make the reset return
    // false.
    Driver.State = eDeviceState_Programmed;
    EXPECT_FALSE(XilinxFPGA_ResetDevice(&Driver, cCfgIn, cCfgOut, cJStart));

    Driver.HasDevice = false;
    // Without a device each call has its own failure value: unknown state, all ones for the user
    // code, false, and 0 for the status register.
    EXPECT_EQ(XilinxFPGA_GetDeviceState(&Driver, 0x20), eDeviceState_Unknown);
    EXPECT_EQ(XilinxFPGA_ReadUserCode(&Driver, cUserCode), 0xFFFFFFFFu);
    EXPECT_FALSE(XilinxFPGA_ResetDevice(&Driver, cCfgIn, cCfgOut, cJStart));
    EXPECT_EQ(XilinxFPGA_GetDeviceStatusRegister(&Driver, cCfgIn, cCfgOut, cJStart), 0u);
    EXPECT_EQ(GetJTagIndexForDriver(&Driver), 0);
    EXPECT_EQ(GetJTagIndexForDriver(nullptr), 0);
    EXPECT_EQ(XilinxConfigurationWordText(0x80000001u), "1000000000000000000000000000000"
                                                        "1");
    // The text runs from the least significant bit, the reverse of WordBits. 0x80000001 reads the
    // same both ways, so this value is the one that fixes the order.
    EXPECT_EQ(XilinxConfigurationWordText(0x00000003u), "11000000000000000000000000000000");
    EXPECT_EQ(XilinxWritePacketHeaderWord(eXilinxRegister_FrameDataInput), 0x30004015u);
    // The same code as the last word of the bit file stream in the first test.
    EXPECT_EQ(XilinxConfigurationCommandCode(eXilinxConfigurationCommand_BeginStartupSequence), 5u);
}

TEST(XilinxSerialPROM, ProgramsFromMcsErasesAndReportsFailures) {
    // The folder is a global setting; the old value is kept so that the end of the test can put it
    // back.
    const QString previous = vendor_tools_testing::SetKorvoSystemFolder(testing_support::SystemDir());
    testing_support::TFakeVendorInstall install;
    install.AddXilinx({"Impact"}, "ISE version=10.1i\n");
    const QString folder = testing_support::MakeTempDir(QStringLiteral("prom"));
    sim::TSimTime time;
    sim::TSimChain chain;
    chain.AddDevice(std::make_unique<sim::TSimDevice>("ahead", 4, 0x11111093u));
    auto& prom =
        chain.AddDevice(std::make_unique<sim::TSimIscDevice>("prom", sim::TSimIscDevice::PromIdcode, time));
    chainwarden_test::TSimChainChannel channel(chain);
    testing_support::ScanChainWithTargetLength(channel, 1, 8);
    TJtagTestDriver driver;
    driver.Device.Channel = &channel;
    // Answers message boxes with mrOk and records them, so an empty Asked means that no error was
    // shown.
    testing_support::DialogAnswers answers(mrOk);

    // One data record of 0x10 = 16 bytes at address 0, then the end-of-file record.
    const QString mcs = WriteFile(folder + QStringLiteral("/prom.mcs"),
                                  ":10000000FFFFFFFFAA99556630008001000000078B\n:00000001FF\n");
    const int32_t size = XilinxSerialPROM_ProgramDevice(&driver, mcs);
    // The result is the size of the SVF file generated beside the source, with the same base name.
    EXPECT_EQ(size, QFileInfo(folder + QStringLiteral("/prom.SVF")).size());
    EXPECT_EQ(prom.ProgrammedImage(), std::vector<uint8_t>({0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0x99, 0x55, 0x66,
                                                            0x30, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00, 0x07}));
    EXPECT_GT(XilinxSerialPROM_EraseDevice(&driver), 0);
    EXPECT_TRUE(prom.ProgrammedImage().empty());
    EXPECT_TRUE(answers.Asked.empty());
    {
        // The inner block limits the forced tool failure to this one call.
        const testing_support::EnvironmentScope fail("FAKE_VENDOR_TOOL_FAIL",
                                                     QStringLiteral("Impact:nooutput"));
        EXPECT_EQ(XilinxSerialPROM_ProgramDevice(&driver, mcs), 0);
    }
    ASSERT_EQ(answers.Asked.size(), 1u);
    // The message gives the file name without its folder.
    EXPECT_EQ(answers.Asked[0].Msg, "Failed To Generate Serial Vector File For\r\rprom.mcs");
    // A part that fails the file's check.
    answers.Asked.clear();
    prom.ClearSelectedRow();
    // An SVF file is played as it stands, with no generation step. It expects 0x12345678 back from
    // the device, and that mismatch provokes the error.
    const QString other = WriteFile(folder + QStringLiteral("/other.svf"),
                                    "SIR 8 TDI (01);\nSDR 32 TDI (00000000) TDO (12345678);\n");
    EXPECT_EQ(XilinxSerialPROM_ProgramDevice(&driver, other), 0);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
              "Device Programming Error\r\rProblem Detected While Programming\rDevice: XC3S1000");
    answers.Asked.clear();
    // A negative index must be reported in a dialog and give 0.
    driver.Device.Index = -1;
    EXPECT_EQ(XilinxSerialPROM_EraseDevice(&driver), 0);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, "JTAG Device Index Out of Range");
    vendor_tools_testing::SetKorvoSystemFolder(previous);
}

} // namespace
