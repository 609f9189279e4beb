// The custom instrument and the digital-I/O application core as a driver on the
// soft-device chain sees them: their configuration words, options, stores and pins.
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "sim/SimCustomInstrument.h"
#include "sim/tests/SimTestDriver.h"
#include "testing/TestSupport.h"

using namespace sim;
using sim_test::TInstrumentBench;

namespace {

// The rewind takes two writes to register 4, the top bit set and then cleared. Each read of
// register 5 then hands out the next word, so the reads must follow the rewind directly and in
// order.
std::vector<uint32_t> ReadStore(TInstrumentBench<TSimCustomInstrument>& Bench, int Words) {
    Bench.Write(4, 0x80000000u, 32);
    Bench.Write(4, 0, 32);
    std::vector<uint32_t> words;
    for (int i = 0; i < Words; ++i)
        words.push_back(Bench.Read(5, 32));
    return words;
}

} // namespace

TEST(SimCustomInstrument, ConfigurationOptionsStoreAndPins) {
    TInstrumentBench<TSimCustomInstrument> bench(TSimCustomInstrument::eCustomInstrument, 8, 12);
    EXPECT_EQ(bench.Device->Idcode(), TSimCustomInstrument::CustomInstrumentIdcode);
    EXPECT_EQ(bench.Read(0, 16), 8u);
    EXPECT_EQ(bench.Read(2, 16), 12u);
    EXPECT_EQ(bench.Read(4, 32), 0x02000000u) << "nothing stored: nothing to load";
    bench.Device->SetInstrumentFile({1, 2, 3, 4, 5});
    bench.Device->SetOptions(3, TSimCustomInstrument::OptionAutoShow | 0x2C);
    // With a file stored the top byte is 01 instead of 02. The next byte matches the 3 passed to
    // SetOptions, and the low 16 bits hold the file's length of 5 bytes.
    EXPECT_EQ(bench.Read(4, 32), 0x01030005u);
    EXPECT_EQ(bench.Read(6, 32), 0x8000002Cu);
    // Bytes pack least significant first, so 1, 2, 3, 4 become 0x04030201. The fifth byte sits
    // alone in a zero-filled word, and reads past the end give 0.
    EXPECT_EQ(ReadStore(bench, 3), (std::vector<uint32_t>{0x04030201, 0x05, 0}));
    EXPECT_EQ(ReadStore(bench, 1), (std::vector<uint32_t>{0x04030201})) << "a rewind starts over";

    // Only 12 bits are scanned, so the leading F of 0xFABC never reaches the pins.
    bench.Write(3, 0xFABC, 12);
    EXPECT_EQ(bench.Device->OutputPins(0), 0xABCu);
    bench.Device->SetInputPins(0, 0x1A5);
    EXPECT_EQ(bench.Read(1, 8), 0xA5u);
    bench.Device->SetLoopBack(true);
    // Loop-back replaces the input pins with the low 8 bits of the outputs: 0xABC reads as 0xBC,
    // not the 0xA5 set before.
    EXPECT_EQ(bench.Read(1, 8), 0xBCu);
    EXPECT_THROW(bench.Device->SetInputPins(1, 0), std::out_of_range);
    // 0x10000 is one more than the 16-bit length field can express.
    EXPECT_THROW(bench.Device->SetInstrumentFile(std::vector<uint8_t>(0x10000)), std::invalid_argument);
}

TEST(SimCustomInstrument, ApplicationCoreAndNames) {
    TInstrumentBench<TSimCustomInstrument> bench(TSimCustomInstrument::eDIOApplication, 16, 16);
    EXPECT_EQ(bench.Device->Idcode(), TSimCustomInstrument::DIOApplicationIdcode);
    EXPECT_EQ(bench.Read(4, 32), 0x00140000u) << "without a stored file: the file made from the design";
    bench.Device->SetApplicationFlags(TSimCustomInstrument::ApplicationAutoRun);
    bench.Device->SetInstrumentFile(std::vector<uint8_t>(70000, 7));
    // 0x14 is kind 20 and 0x8000 is the auto-run flag. The length does not fit in 16 bits here, so
    // it is read from register 6.
    EXPECT_EQ(bench.Read(4, 32), 0x01148000u) << "on-chip, kind 20, run automatically";
    EXPECT_EQ(bench.Read(6, 32), 70000u) << "the application's length is in register 6";

    const QString file = testing_support::MakeTempDir("sim") + "/panel.tpk";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Create reads it. Its two bytes are the length of 2 expected below.
    std::ofstream(file.toStdString(), std::ios::binary) << "PK";
    const auto custom = TSimCustomInstrument::Create("CUSTOM_INSTRUMENT:" + file.toStdString());
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->Configuration() & 0xFFFF, 2u);
    EXPECT_EQ(TSimCustomInstrument::Create("DIO_APPLICATION")->Kind(), TSimCustomInstrument::eDIOApplication);
    // An unrelated name yields a null pointer, whereas a matching name with an unreadable file
    // throws.
    EXPECT_FALSE(TSimCustomInstrument::Create("IOB_1x8"));
    EXPECT_THROW(TSimCustomInstrument::Create("CUSTOM_INSTRUMENT:/no/such/file"), std::invalid_argument);
}
