// The in-system-configurable CPLD and PROM: names, and operations that need their time.
#include <gtest/gtest.h>

#include "sim/SimIscDevice.h"

namespace {

TEST(SimIscDevice, NamesAndOperationsThatNeedTheirTime) {
    sim::TSimTime time(sim::TSimTimeStart::Stepped);
    EXPECT_EQ(sim::CreateIscDevice("ISCCPLD", time)->Idcode(), sim::TSimIscDevice::CpldIdcode);
    EXPECT_EQ(sim::CreateIscDevice("ISCPROM", time)->Idcode(), sim::TSimIscDevice::PromIdcode);
    EXPECT_EQ(sim::CreateIscDevice("FPGA", time), nullptr);

    sim::TSimIscDevice device("isc", sim::TSimIscDevice::CpldIdcode, time);
    EXPECT_EQ(device.IrLength(), 8);
    using D = sim::TSimIscDevice;
    // Outside configuration mode nothing is programmed.
    sim::TBits row(8 + D::RowBytes * 8, false);
    device.Begin(D::IscProgram, D::ProgramNanoseconds, row);
    time.Advance(D::ProgramNanoseconds);
    device.Settle();
    EXPECT_TRUE(device.ProgrammedImage().empty());
    // Enabled too early: lost; then in time.
    device.Begin(D::IscEnable, D::EnableNanoseconds, sim::BitsFromWord(0x15, 8));
    time.Advance(D::EnableNanoseconds - 1);
    device.Settle();
    EXPECT_FALSE(device.InConfigurationMode());
    EXPECT_EQ(device.LostOperations(), 1);
    device.Begin(D::IscEnable, D::EnableNanoseconds, sim::BitsFromWord(0x15, 8));
    time.Advance(D::EnableNanoseconds);
    device.Settle();
    EXPECT_TRUE(device.InConfigurationMode());
    // Row 1 programmed with its first byte 0x12 (the register's top data byte); programming
    // only clears bits.
    sim::TBits data = sim::BitsFromWord(0, 8 + D::RowBytes * 8);
    for (int bit = 0; bit < 8; ++bit)
        data[size_t((D::RowBytes - 1) * 8 + bit)] = (0x12 >> bit) & 1;
    for (size_t bit = 0; bit < 120; ++bit)
        data[bit] = true;
    data[size_t(D::RowBytes * 8)] = true; // address 1
    device.Begin(D::IscProgram, D::ProgramNanoseconds, data);
    time.Advance(D::ProgramNanoseconds);
    device.Settle();
    const std::vector<uint8_t> image = device.ProgrammedImage();
    ASSERT_EQ(image.size(), size_t(2 * D::RowBytes));
    EXPECT_EQ(image[D::RowBytes], 0x12);
    EXPECT_EQ(image[D::RowBytes + 1], 0xFF);
    EXPECT_EQ(device.ProgrammedRows(), 1);
}

} // namespace

#include "sim/SimConfigurableFpga.h"
#include "sim/SimSpiBridge.h"
#include "sim/tests/SimTestDriver.h"

namespace {

TEST(SimConfigurableFpga, NameAndPacketsFromTheSyncWord) {
    const auto device = sim::CreateConfigurableFpga("FPGACFG");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->Idcode(), 0x0141C093u);
    EXPECT_EQ(device->IrLength(), 6);
    EXPECT_EQ(sim::CreateConfigurableFpga("FPGA"), nullptr);
    sim::TSimConfigurableFpga fpga("fpga", 0x0141C093u, 0);
    // Three stray bits, the sync word, a type-1 write of one frame word and a type-2 header.
    sim::TBits bits = {true, false, true};
    for (const uint32_t word : {0xAA995566u, 0x30004001u, 0xDEADBEEFu, 0x50000000u})
        for (int bit = 31; bit >= 0; --bit)
            bits.push_back((word >> bit) & 1);
    fpga.Configure(bits);
    EXPECT_EQ(fpga.Frames(), std::vector<uint32_t>{0xDEADBEEFu});
    EXPECT_EQ(fpga.Stream().size(), 4u);
    EXPECT_FALSE(fpga.Done());
}

sim::TBits MsbFirstBytes(std::initializer_list<uint32_t> words, int bytesPerWord = 4) {
    sim::TBits bits;
    for (const uint32_t word : words)
        for (int bit = 8 * bytesPerWord - 1; bit >= 0; --bit)
            bits.push_back((word >> bit) & 1);
    return bits;
}

// The byte that left TDO at scan bits [from, from + 8), most significant first.
uint8_t ByteAt(const sim::TBits& bits, size_t from) {
    uint8_t value = 0;
    for (size_t i = 0; i < 8; ++i)
        value = uint8_t((value << 1) | (bits.at(from + i) ? 1 : 0));
    return value;
}

// The access core bridges scans that start with the header to the in-system flash, its
// answer one clock behind the SPI bit; without the core, or after a shut-down, nothing
// reaches the flash.
TEST(SimConfigurableFpga, AccessCoreBridgesHeaderFramesToTheFlash) {
    using F = sim::TSimConfigurableFpga;
    sim::TSimTime time(sim::TSimTimeStart::Stepped);
    EXPECT_EQ(sim::CreateConfigurableFpga("FPGAISF"), nullptr);
    const auto named = sim::CreateConfigurableFpga("FPGAISF", &time);
    ASSERT_NE(named, nullptr);
    sim::TSimChain chain;
    auto& fpga = chain.AddDevice(std::make_unique<F>("fpga", 0x0141C093u, 0, time));
    ASSERT_NE(fpga.InSystemFlash(), nullptr);
    sim_test::ResetToIdle(chain);
    const auto command = [&](std::initializer_list<uint32_t> bytes) {
        sim::TBits frame = MsbFirstBytes({sim::TSimSpiBridgeRegister::Header});
        const sim::TBits body = MsbFirstBytes(bytes, 1);
        frame.insert(frame.end(), body.begin(), body.end());
        frame.insert(frame.end(), 4, false);
        sim_test::Scan(chain, true, sim::BitsFromWord(F::User2, 6));
        return sim_test::Scan(chain, false, frame);
    };
    const auto configure = [&](uint32_t firstFrameWord) {
        sim_test::Scan(chain, true, sim::BitsFromWord(F::CfgIn, 6));
        sim_test::Scan(
            chain, false,
            MsbFirstBytes({0xFFFFFFFFu, F::SyncWord, 0x30004002u, firstFrameWord, 0, 0x30008001u, 5}));
        sim_test::Scan(chain, true, sim::BitsFromWord(F::JStart, 6));
        sim_test::ClockTms(chain, "0000000000000");
    };

    const sim::TBits unloaded = command({0xD7, 0, 0});
    EXPECT_EQ(fpga.SpiFrameCount(), 0);
    EXPECT_EQ(std::count(unloaded.begin(), unloaded.end(), true), 0);
    configure(F::SpiAccessCoreTag);
    ASSERT_TRUE(fpga.SpiAccessCoreRunning());
    // Status: ready with the 4-Mbit density bits, in the frame's second byte.
    EXPECT_EQ(ByteAt(command({0xD7, 0, 0}), 32 + 1 + 8), 0x9C);
    // Buffer 1 write, then buffer to page 1 without erase: busy for its time.
    command({0x84, 0, 0, 0, 0xA5, 0x5A});
    command({0x88, 0x00, 0x02, 0x00});
    EXPECT_EQ(ByteAt(command({0xD7, 0, 0}), 41), 0x1C);
    time.Advance(sim::TSimInSystemFlash::PageWriteTime);
    const sim::TBits read = command({0x03, 0x00, 0x02, 0x00, 0, 0, 0});
    EXPECT_EQ(ByteAt(read, 33 + 32), 0xA5);
    EXPECT_EQ(ByteAt(read, 33 + 40), 0x5A);
    EXPECT_EQ(ByteAt(read, 33 + 48), 0xFF);
    EXPECT_EQ(fpga.InSystemFlash()->Memory()[264], 0xA5);
    // A scan without the header is no frame.
    const int frames = fpga.SpiFrameCount();
    sim_test::Scan(chain, false, MsbFirstBytes({0xBAADF00Eu, 0xD7000000u}));
    EXPECT_EQ(fpga.SpiFrameCount(), frames);
    // Another design ends the bridge, and so does a shut-down of the core.
    configure(0x12345678u);
    EXPECT_FALSE(fpga.SpiAccessCoreRunning());
    command({0xD7, 0, 0});
    EXPECT_EQ(fpga.SpiFrameCount(), frames);
    configure(F::SpiAccessCoreTag);
    EXPECT_TRUE(fpga.SpiAccessCoreRunning());
    sim_test::Scan(chain, true, sim::BitsFromWord(F::JShutdown, 6));
    EXPECT_FALSE(fpga.SpiAccessCoreRunning());
}

} // namespace

#include "sim/SimBoardFpga.h"
#include "sim/SimTime.h"

namespace {

// The board's FPGA answers at the opcodes of its BSDL file: IDCODE, SAMPLE of its pins, and a
// configuration through CFG_IN and JSTART, which shows DONE in the instruction capture.
TEST(SimBoardFpga, TakesAConfigurationAtItsBSDLOpcodes) {
    sim::TSimTime time(sim::TSimTimeStart::Stepped);
    sim::TSimChain chain;
    auto& fpga = chain.AddDevice(sim::CreateBoardFpga(time));
    const sim::TSimBSDLInstructions bsdl = sim::InstructionsFromBSDL(sim::BoardFpgaBSDL());
    const auto opcode = [&](const char* Name) { return bsdl.Opcodes.at(QString::fromLatin1(Name)); };
    sim_test::ResetToIdle(chain);
    sim_test::Scan(chain, true, sim::BitsFromWord(opcode("IDCODE"), 6));
    EXPECT_EQ(sim::WordFromBits(sim_test::Scan(chain, false, sim::TBits(32, false))), 0x0141C093u);
    // The switches' levels come back from a sample (SW0 and SW2 high).
    sim_test::Scan(chain, true, sim::BitsFromWord(opcode("SAMPLE"), 6));
    const sim::TBits sampled = sim_test::Scan(chain, false, sim::TBits(24, false));
    EXPECT_GT(std::count(sampled.begin(), sampled.end(), true), 0);

    EXPECT_FALSE(fpga.Done());
    sim_test::Scan(chain, true, sim::BitsFromWord(opcode("CFG_IN"), 6));
    sim_test::Scan(chain, false,
                   MsbFirstBytes({0xFFFFFFFFu, sim::TSimConfigurableFpga::SyncWord, 0x30008001u, 5}));
    sim_test::Scan(chain, true, sim::BitsFromWord(opcode("JSTART"), 6));
    sim_test::ClockTms(chain, "0000000000000");
    EXPECT_TRUE(fpga.Done());
    // DONE in bit 5 of what the instruction register captures.
    const sim::TBits capture = sim_test::Scan(chain, true, sim::BitsFromWord(opcode("JSHUTDOWN"), 6));
    EXPECT_EQ(sim::WordFromBits(capture), 0x31u);
    EXPECT_FALSE(fpga.Done());
}

} // namespace
