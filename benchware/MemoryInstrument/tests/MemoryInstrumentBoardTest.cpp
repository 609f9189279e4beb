// The memory instruments and the bus probe end to end on the simulated board of
// TessaplexSim.so (RACKMERE_SIM_SOFT_DEVICES adds them to its soft chain), reached through
// Chainwarden.so's channel: memory read, edited, filled and saved through the hex data set
// over the device's memory space, across 64 KiB boundaries, on a ROM and through the byte
// lanes of a narrow word.
#include <gtest/gtest.h>

#include "benchware/MemoryInstrument/Korvo_MemoryInstrument_Object.h"
#include "benchware/MemoryInstrument/MemoryFileTransfer.h"
#include "benchware/MemoryInstrument/MemorySpaceHexDataSet.h"
#include "benchware/MemoryInstrument/tests/MemoryTestSupport.h"
#include "benchware/tests/InstrumentBench.h"
#include "sim/SimMemoryInstrument.h"

using namespace benchware;
using namespace instrument_test;
using memory_test::TProbeDriver;

namespace {

class MemoryBoard : public SimBoard {
protected:
    void SetUp() override {
        // 256 KiB of RAM, 4 KiB of ROM, 256 words of 12 bits, and the probe.
        qputenv(sim::SimSoftDevicesVariable, "RAM_16x32,ROM_10x32,RAM_8x12,WB_PROBE");
        SimBoard::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (int32_t i = 0; i < Channel->GetDeviceCount(); ++i)
            if (Channel->GetDevice(i)->GetIdCodeFromDevice() ==
                (sim::TSimMemoryInstrument::Idcode & 0x0FFFFFFF))
                Memories.push_back(i);
        ASSERT_EQ(Memories.size(), 3u);
    }

    std::unique_ptr<TAttached<TKorvo_MemoryInstrument>> AttachMemory(int Which) {
        return std::make_unique<TAttached<TKorvo_MemoryInstrument>>(Channel, Memories[size_t(Which)]);
    }
    static std::vector<uint32_t> Read(TKorvo_MemoryInstrument& Driver, int64_t Address, int32_t Count) {
        std::vector<uint32_t> data(size_t(Count), 0xDEAD);
        EXPECT_TRUE(Driver.ReadMemory(0, data.data(), Address, Count));
        return data;
    }
    // Moves the data set's cursor to the row of Cell.
    static void GotoRowOf(THexEditorDataSet& Data, uint32_t Cell) {
        Data.SetRecNo(int32_t(Cell / Data.GetCellsPerRow()) + 1);
    }

    std::vector<int32_t> Memories; // RAM_16x32, ROM_10x32, RAM_8x12
};

} // namespace

TEST_F(MemoryBoard, DataSetReadsEditsAndFillsAcross64KiB) {
    auto ram = AttachMemory(0);
    TKorvo_MemoryInstrument& driver = *ram->Driver;
    TMemorySpaceHexDataSet data(ram->Device->GetMemorySpace(0));
    EXPECT_EQ(data.GetDataLength(), 0x40000);
    EXPECT_EQ(data.MemorySpace()->GetName(),
              QStringLiteral("Memory Instrument ") + ram->Device->GetUniqueId());
    data.RecordBufferCount = 8;
    data.Open();

    // A fill longer than the transfer area, from below one 64 KiB boundary to past the next.
    const uint32_t first = 0xFFF0, count = 0x10020;
    data.BatchMode = true;
    for (uint32_t c = first; c < first + count; ++c)
        data.SetCellValue(c, (c * 7 + 1) & 0xFF);
    data.BatchMode = false;
    data.WriteRange(first, first + count - 1);
    EXPECT_EQ(data.WriteCount(), 2);
    for (uint32_t at : {first - 4, 0xFFFCu, 0x1FFFCu, first + count - 4}) {
        SCOPED_TRACE(at);
        const std::vector<uint32_t> got = Read(driver, at, 8);
        for (uint32_t i = 0; i < 8; ++i) {
            const uint32_t c = at + i;
            EXPECT_EQ(got[i], c >= first && c < first + count ? (c * 7 + 1) & 0xFF : 0u) << c;
        }
    }

    // Cells typed into the rows on both sides of 0x10000.
    for (uint32_t c = 0xFFFC; c < 0x10004; ++c) {
        GotoRowOf(data, c);
        data.SetFieldValue(QString::number(c % 16, 16).toUpper(), QString::number(0xF0 + c % 16, 16));
    }
    EXPECT_EQ(Read(driver, 0xFFFC, 8),
              (std::vector<uint32_t>{0xFC, 0xFD, 0xFE, 0xFF, 0xF0, 0xF1, 0xF2, 0xF3}));
    GotoRowOf(data, 0x10000);
    EXPECT_EQ(data.GetFieldValue(QStringLiteral("Address")), QStringLiteral("0001 0000"));
    EXPECT_EQ(data.GetFieldValue(QStringLiteral("3")), QStringLiteral("F3"));
    EXPECT_EQ(data.GetFieldValue(QStringLiteral("4")),
              QString::number((0x10004 * 7 + 1) & 0xFF, 16).toUpper().rightJustified(2, u'0'));

    // A change behind the data set's back shows after a refresh, marked changed.
    std::vector<uint32_t> poke{0x5A};
    driver.WriteMemory(0, poke.data(), 0x10001, 1);
    EXPECT_EQ(data.GetCellValue(0x10001), 0xF1);
    data.InvalidateCache();
    EXPECT_EQ(data.GetCellValue(0x10001), 0x5A);
    EXPECT_TRUE(data.IsCellChanged(0x10001));
    EXPECT_FALSE(data.IsCellChanged(0x10002));

    // Saved across the boundary and read by a reader apart from ours.
    const QString folder = testing_support::MakeTempDir();
    const QString file = folder + QStringLiteral("/ram.hex");
    ASSERT_TRUE(SaveMemoryToFile(data.MemorySpace().Get(), file, 0xFFF0, 0x40, 0xFFF0));
    const memory_test::THexReference reference = memory_test::ReadWithReference(file, folder);
    if (reference.Ran) {
        EXPECT_EQ(reference.Errors, QString());
        const std::vector<uint32_t> memory = Read(driver, 0xFFF0, 0x40);
        ASSERT_EQ(reference.Bytes.size(), 0x40u);
        for (uint32_t i = 0; i < 0x40; ++i)
            EXPECT_EQ(reference.Bytes.at(0xFFF0 + i), memory[i]) << i;
    }
}

TEST_F(MemoryBoard, ReadsPastTheEndAreErrors) {
    auto ram = AttachMemory(2); // 256 words of 2 bytes
    TMemorySpaceHexDataSet data(ram->Device->GetMemorySpace(0));
    EXPECT_EQ(data.GetDataLength(), 512);
    std::vector<uint32_t> buffer(8, 0x55);
    EXPECT_THROW(ram->Driver->ReadMemory(0, buffer.data(), 508, 8), EMemoryRangeError);
    EXPECT_EQ(buffer, std::vector<uint32_t>(8, 0));
    // Through the device's memory space the error reaches the caller too.
    EXPECT_THROW(ram->Device->GetMemorySpace(0)->ReadMemory(buffer.data(), 508, 8), ESafecallException);
}

TEST_F(MemoryBoard, RomRefusesWritesAndTheDataSetShowsIt) {
    auto rom = AttachMemory(1);
    TKorvo_MemoryInstrument& driver = *rom->Driver;
    TMemorySpaceHexDataSet data(rom->Device->GetMemorySpace(0));
    EXPECT_EQ(driver.GetKind(), eMemoryInstrumentKind_ROM);
    EXPECT_EQ(data.GetDataLength(), 4096);
    data.Open();
    const uint64_t word = sim::TSimMemoryInstrument::RomWord(2, 32);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(data.GetCellValue(8 + i), int64_t((word >> (8 * (3 - i))) & 0xFF)) << i;
    const int64_t before = data.GetCellValue(9);
    data.SetCellValue(9, before ^ 0xFF);
    EXPECT_EQ(data.GetCellValue(9), before);
    EXPECT_TRUE(data.IsCellChanged(9));
    EXPECT_EQ(Read(driver, 9, 1)[0], uint32_t(before));
}

TEST_F(MemoryBoard, NarrowWordsGoThroughTheirByteLanes) {
    auto ram = AttachMemory(2); // 12-bit words: the high byte of a word keeps 4 bits
    TKorvo_MemoryInstrument& driver = *ram->Driver;
    TMemorySpaceHexDataSet data(ram->Device->GetMemorySpace(0));
    data.Open();
    EXPECT_EQ(driver.BytesPerWord(), 2);
    EXPECT_EQ(driver.GetMemorySpaceWidth(0), 16u);
    // One byte at an odd address is the low lane of its word, alone.
    data.SetCellValue(2, 0x00);
    data.SetCellValue(3, 0xA7);
    data.SetCellValue(5, 0x3C);
    EXPECT_EQ(Read(driver, 2, 4), (std::vector<uint32_t>{0x00, 0xA7, 0x00, 0x3C}));
    // The high lane keeps only the word's top 4 bits: the cell shows what memory holds.
    EXPECT_EQ(data.GetCellValue(4), 0x00); // the grid shows the row
    data.SetCellValue(4, 0xAB);
    EXPECT_EQ(data.GetCellValue(4), 0x0B);
    EXPECT_TRUE(data.IsCellChanged(4));
    EXPECT_EQ(data.GetCellValue(5), 0x3C);
    // A run of whole words and lanes at both ends.
    std::vector<uint32_t> run{1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(driver.WriteMemory(0, run.data(), 9, 7));
    EXPECT_EQ(Read(driver, 9, 7), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(MemoryBoard, ProbeMovesBytesOnTheBus) {
    const int32_t index = IndexOf(sim::TSimBusProbe::Idcode);
    ASSERT_GE(index, 0);
    TAttached<TProbeDriver> probe(Channel, index);
    TMemorySpaceHexDataSet data(probe.Device->GetMemorySpace(0));
    EXPECT_EQ(data.GetDataLength(), int64_t(uint32_t(0xFFFFFFFF)));
    data.Open();
    for (uint32_t c = 0x1FFFE; c < 0x20003; ++c)
        data.SetCellValue(c, c & 0xFF);
    data.InvalidateCache();
    for (uint32_t c = 0x1FFFE; c < 0x20003; ++c)
        EXPECT_EQ(data.GetCellValue(c), int64_t(c & 0xFF)) << c;
    EXPECT_EQ(probe.Driver->SingleRead(0x20000), 0x00010200u);
    probe.Driver->SingleWrite(0x30000, 0xA1B2C3D4);
    EXPECT_EQ(Read(*probe.Driver, 0x30001, 2), (std::vector<uint32_t>{0xB2, 0xC3}));
}
