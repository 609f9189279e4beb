// The simulated parallel NOR flash: the AMD command cycles, busy status while a program or
// erase runs on the board's time, and a core's bus reaching it at both of its windows.
#include <gtest/gtest.h>

#include "sim/SimMRW3000.h"
#include "sim/SimNorFlash.h"
#include "sim/SimTime.h"

using namespace sim;

namespace {

struct TCycle {
    uint32_t Offset;
    uint16_t Value;
};

void Cycles(TSimNorFlash& flash, std::initializer_list<TCycle> cycles) {
    for (const TCycle& c : cycles)
        flash.Write(c.Offset, c.Value);
}

constexpr TCycle cUnlock1{0xAAA, 0xAA};
constexpr TCycle cUnlock2{0x554, 0x55};

} // namespace

TEST(SimNorFlash, AutoselectAnswersItsCodesUntilReset) {
    TSimNorFlash flash;
    flash.SetArrayByte(0, 0x12);
    flash.SetArrayByte(1, 0x34);
    Cycles(flash, {cUnlock1, cUnlock2, {0xAAA, 0x90}});
    EXPECT_EQ(flash.Read(0), TSimNorFlash::ManufacturerCode);
    EXPECT_EQ(flash.Read(2), TSimNorFlash::DeviceCode);
    flash.Write(0, 0xF0);
    EXPECT_EQ(flash.Read(0), 0x1234);
    // A wrong second unlock address leaves the array as it is.
    Cycles(flash, {cUnlock1, {0x556, 0x55}, {0xAAA, 0x90}});
    EXPECT_EQ(flash.Read(0), 0x1234);
}

TEST(SimNorFlash, ProgramsAndErasesWithBusyStatusOnTheBoardsTime) {
    TSimTime time(TSimTimeStart::Stepped);
    TSimNorFlash flash(&time);
    EXPECT_EQ(flash.Read(0x40000), 0xFFFF) << "never written reads erased";
    Cycles(flash, {cUnlock1, cUnlock2, {0xAAA, 0xA0}, {0x40000, 0x1200}});
    // While busy: DQ7 the complement of the data's bit 7, DQ6 toggling.
    const uint16_t first = flash.Read(0x40000), second = flash.Read(0x40000);
    EXPECT_EQ(first & 0x80, 0x80);
    EXPECT_NE(first & 0x40, second & 0x40);
    flash.Write(0x40000, 0xF0); // ignored while busy
    time.Advance(TSimNorFlash::WordProgramNs);
    EXPECT_EQ(flash.Read(0x40000), 0x1200);
    // Programming clears bits only.
    Cycles(flash, {cUnlock1, cUnlock2, {0xAAA, 0xA0}, {0x40000, 0x00FF}});
    time.Advance(TSimNorFlash::WordProgramNs);
    EXPECT_EQ(flash.Read(0x40000), 0x0000);
    EXPECT_EQ(flash.ProgrammedWords(), 2);

    flash.SetArrayByte(0x60000, 0); // the next sector keeps its data
    Cycles(flash, {cUnlock1, cUnlock2, {0xAAA, 0x80}, cUnlock1, cUnlock2, {0x40010, 0x30}});
    EXPECT_EQ(flash.SectorErases(), std::vector<uint32_t>{0x40010});
    EXPECT_EQ(flash.Read(0x40000) & 0x80, 0) << "DQ7 reads 0 while erasing";
    time.Advance(TSimNorFlash::SectorEraseNs - 1);
    EXPECT_TRUE(flash.Busy());
    time.Advance(1);
    EXPECT_EQ(flash.Read(0x40000), 0xFFFF);
    EXPECT_EQ(flash.ArrayByte(0x60000), 0);

    Cycles(flash, {cUnlock1, cUnlock2, {0xAAA, 0x80}, cUnlock1, cUnlock2, {0xAAA, 0x10}});
    EXPECT_EQ(flash.ChipErases(), 1);
    EXPECT_EQ(flash.FinishBusy(), TSimNorFlash::ChipEraseNs);
    EXPECT_EQ(flash.ArrayByte(0x60000), 0xFF);
}

TEST(SimNorFlash, TheCoresBusReachesItAtBothWindowsAndAStuckBitOnlyInRam) {
    TSimMRW3000 core;
    core.SetMemoryByte(TSimMRW3000::FlashBase + 5, 0x5A);
    EXPECT_EQ(core.Flash().ArrayByte(5), 0x5A);
    EXPECT_EQ(core.MemoryByte(0x01000005), 0x5A);
    core.SetFlashWindow(0x02000000);
    EXPECT_EQ(core.MemoryByte(0x02000005), 0x5A);
    EXPECT_EQ(core.MemoryByte(0x01000005), 0);
    core.SetMemoryByte(5, 0x05);
    core.SetStuckBit(5, 0, false);
    EXPECT_EQ(core.MemoryByte(5), 0x04);
    core.SetStuckBit(5, -1, false);
    EXPECT_EQ(core.MemoryByte(5), 0x05);
}
