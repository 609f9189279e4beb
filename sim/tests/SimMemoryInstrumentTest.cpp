// The memory instrument and the Wishbone probe as a driver on the soft-device chain sees
// them: index select bytes, the stepping word address, byte lanes, a ROM that keeps its
// contents, bus cycles that finish or hang, and the names that put them on a board.
#include <gtest/gtest.h>

#include "sim/SimDigitalIOConfigurable.h"
#include "sim/SimMemoryInstrument.h"
#include "sim/TessaplexBoard.h"
#include "sim/tests/SimTestDriver.h"

using namespace sim;
using sim_test::TInstrumentBench;

namespace {

// Register Index selected by its index, +0x80 to write.
template <class T>
uint32_t Access(TInstrumentBench<T>& Bench, int Index, uint32_t Value, int Width, bool Write) {
    return Bench.Transfer(uint8_t(Index | (Write ? 0x80 : 0)), Value, Width);
}

} // namespace

TEST(SimMemoryInstrument, WordsStepTheAddressAndLanesDoNot) {
    TInstrumentBench<TSimMemoryInstrument> bench(8, 32, false);
    EXPECT_EQ(Access(bench, 0, 0, 32, false), 0x2008u);
    Access(bench, 1, 0x10, 8, true);
    Access(bench, 2, 0x11223344, 32, true);
    Access(bench, 2, 0x55667788, 32, true);
    EXPECT_EQ(bench.Device->Word(0x10), 0x11223344u);
    EXPECT_EQ(bench.Device->Word(0x11), 0x55667788u);
    EXPECT_EQ(bench.Device->Address(), 0x12u);
    Access(bench, 1, 0x10, 8, true);
    EXPECT_EQ(Access(bench, 2, 0, 32, false), 0x11223344u); // a read steps too
    EXPECT_EQ(bench.Device->Address(), 0x11u);
    EXPECT_EQ(bench.Device->Word(0x11), 0x55667788u);
    // Lane n is bits 8n..8n+7 of the word at the address.
    EXPECT_EQ(Access(bench, 3 + 3, 0, 8, false), 0x55u);
    Access(bench, 3 + 0, 0xAA, 8, true);
    EXPECT_EQ(bench.Device->Word(0x11), 0x556677AAu);
    EXPECT_EQ(bench.Device->Address(), 0x11u);
    // The address wraps at the end of the memory.
    Access(bench, 1, 0xFF, 8, true);
    Access(bench, 2, 0, 32, false);
    EXPECT_EQ(bench.Device->Address(), 0u);
    bench.Device->SetApplicationNumber(9);
    EXPECT_EQ(Access(bench, 7, 0, 32, false), 0x900u);
}

TEST(SimMemoryInstrument, RomKeepsItsContents) {
    TInstrumentBench<TSimMemoryInstrument> bench(4, 12, true);
    EXPECT_EQ(Access(bench, 0, 0, 32, false), 0x80000C04u);
    const uint64_t word = TSimMemoryInstrument::RomWord(3, 12);
    EXPECT_LE(word, 0xFFFu);
    Access(bench, 1, 3, 4, true);
    Access(bench, 2, 0x123, 12, true);
    Access(bench, 1, 3, 4, true);
    Access(bench, 3, 0x45, 8, true);
    EXPECT_EQ(Access(bench, 2, 0, 12, false), word);
    EXPECT_NE(TSimMemoryInstrument::RomWord(3, 32), TSimMemoryInstrument::RomWord(4, 32));
}

TEST(SimBusProbe, CyclesFinishOrHang) {
    TInstrumentBench<TSimBusProbe> bench;
    Access(bench, 1, 0x100, 32, true);
    Access(bench, 2, 0x11223344, 32, true);
    Access(bench, 0, 0x30, 8, true); // word write
    EXPECT_EQ(Access(bench, 0, 0, 8, false) & 3, 1u);
    EXPECT_EQ(bench.Device->BusByte(0x100), 0x11); // big-endian bus
    EXPECT_EQ(bench.Device->BusByte(0x103), 0x44);
    Access(bench, 1, 0x102, 32, true);
    Access(bench, 2, 0xEEEEEEEE, 32, true);
    Access(bench, 0, 0x24, 8, true); // byte write of the address's lane
    EXPECT_EQ(bench.Device->BusByte(0x102), 0xEE);
    EXPECT_EQ(bench.Device->BusByte(0x101), 0x22);
    Access(bench, 0, 0x04, 8, true); // a byte read leaves the whole word
    EXPECT_EQ(Access(bench, 2, 0, 32, false), 0x1122EE44u);
    Access(bench, 0, 0x80, 8, true);
    EXPECT_EQ(Access(bench, 0, 0, 8, false), 0u);
    Access(bench, 1, TSimBusProbe::NoSlaveBase, 32, true);
    Access(bench, 0, 0x10, 8, true);
    EXPECT_EQ(Access(bench, 0, 0, 8, false), 0u); // nobody answers
    EXPECT_EQ(bench.Device->Cycles(), 3);
}

TEST(SimMemoryInstrument, NamesPutThemOnTheSoftChain) {
    EXPECT_TRUE(TSimMemoryInstrument::Create("RAM_16x32"));
    EXPECT_TRUE(TSimMemoryInstrument::Create("rom_10x8")->IsRom());
    EXPECT_FALSE(TSimMemoryInstrument::Create("RAM16x32"));
    EXPECT_THROW(TSimMemoryInstrument::Create("RAM_0x8"), std::invalid_argument);
    EXPECT_THROW(TSimMemoryInstrument::Create("RAM_8x65"), std::invalid_argument);
    TTessaplexBoard board;
    AddSoftDevicesByName(board, "RAM_12x32,WB_PROBE,IOB_1x8");
    ASSERT_EQ(board.SoftChain().DeviceCount(), 3);
    EXPECT_EQ(board.SoftChain().Device(0).Idcode(), TSimMemoryInstrument::Idcode);
    EXPECT_EQ(board.SoftChain().Device(1).Idcode(), TSimBusProbe::Idcode);
    EXPECT_THROW(AddSoftDevicesByName(board, "RAM_12"), std::invalid_argument);
}

TEST(SimMemoryInstrument, NumberedNamesCarryTheirNumberInsideAnApplication) {
    TTessaplexBoard board;
    AddSoftDevicesByName(board, "RAM_10x32@2,DIGITAL_IO@1,DIGITAL_IO@255");
    ASSERT_EQ(board.SoftChain().DeviceCount(), 3);
    const auto* memory = dynamic_cast<const TSimMemoryInstrument*>(&board.SoftChain().Device(0));
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->ApplicationNumber(), 2);
    EXPECT_EQ(memory->AddressWidth(), 10);
    for (const auto& [device, index] : {std::pair{1, 1}, std::pair{2, 255}}) {
        const auto* bank = dynamic_cast<const TSimDigitalIOConfigurable*>(&board.SoftChain().Device(device));
        ASSERT_TRUE(bank);
        EXPECT_EQ(bank->InstrumentIndex(), index);
    }
    for (const char* bad : {"DIGITAL_IO@", "DIGITAL_IO@256", "DIGITAL_IO@x", "WB_PROBE@1", "IOB_1x8@1"})
        EXPECT_THROW(AddSoftDevicesByName(board, bad), std::invalid_argument) << bad;
    EXPECT_EQ(board.SoftChain().DeviceCount(), 3);
}
