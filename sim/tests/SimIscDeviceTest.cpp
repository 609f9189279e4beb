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

} // namespace
