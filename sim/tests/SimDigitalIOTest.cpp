// The digital I/O banks and the crosspoint switch as a driver on the soft-device chain sees
// them, and their pins as the board sees them.
#include <stdexcept>

#include <gtest/gtest.h>

#include "sim/SimCrosspointSwitch.h"
#include "sim/SimDigitalIOBank.h"
#include "sim/SimDigitalIOConfigurable.h"
#include "sim/tests/SimTestDriver.h"

using namespace sim;
using sim_test::TInstrumentBench;

TEST(SimDigitalIOBank, EachSizeDrivesItsOutputsAndReadsItsInputs) {
    ASSERT_EQ(TSimDigitalIOBank::Kinds().size(), 6u);
    for (const auto& kind : TSimDigitalIOBank::Kinds()) {
        TInstrumentBench<TSimDigitalIOBank> bench(kind);
        // The shift is done in 32 bits, so this mask holds only for channel widths below 32.
        const uint32_t mask = (1u << kind.ChannelWidth) - 1;
        EXPECT_EQ(bench.Device->Idcode(), kind.Idcode);
        for (int k = 0; k < kind.ChannelCount; ++k) {
            // Each channel gets its own pair of values, so a mix-up between channels or between
            // directions shows. With width 8, channel 0 drives 0xC3 and reads 0x5A, and channel 1
            // drives 0xD4 and reads 0x5B.
            const uint32_t out = (0xA5C3u + 0x1111u * uint32_t(k)) & mask;
            const uint32_t in = (0x3C5Au ^ uint32_t(k)) & mask;
            bench.Write(k, out, kind.ChannelWidth);
            bench.Device->SetInputPins(k, in | ~mask); // pins above the width do not exist
            EXPECT_EQ(bench.Device->OutputPins(k), out) << kind.Name << " channel " << k;
            EXPECT_EQ(bench.Read(k, kind.ChannelWidth), in) << kind.Name << " channel " << k;
        }
        // With loop-back on, every channel reads what it drives.
        bench.Device->SetLoopBack(true);
        for (int k = 0; k < kind.ChannelCount; ++k)
            EXPECT_EQ(bench.Read(k, kind.ChannelWidth), bench.Device->OutputPins(k)) << kind.Name;
        EXPECT_THROW(bench.Device->SetInputPins(kind.ChannelCount, 0), std::out_of_range);
        EXPECT_THROW(bench.Device->OutputPins(-1), std::out_of_range);
    }
    // Names are matched without regard to case; a size outside the list throws.
    EXPECT_EQ(TSimDigitalIOBank::Create("iob_4X8")->ChannelCount(), 4);
    EXPECT_THROW(TSimDigitalIOBank::Create("IOB_8x8"), std::invalid_argument);
}

TEST(SimDigitalIOConfigurable, WidthsConfigurationAndPins) {
    TInstrumentBench<TSimDigitalIOConfigurable> bench(12, 20, uint8_t(7));
    using C = TSimDigitalIOConfigurable;
    EXPECT_EQ(bench.Read(C::RegisterInputLength, 16), 12u);
    EXPECT_EQ(bench.Read(C::RegisterOutputLength, 16), 20u);
    bench.Write(C::RegisterInputLength, 3, 16); // read only
    // The write of 3 is dropped and the constructor's width stays.
    EXPECT_EQ(bench.Read(C::RegisterInputLength, 16), 12u);
    // Index 7, kind 10, design in the configuration text.
    EXPECT_EQ(bench.Read(C::RegisterConfiguration, 32), 0x000A0007u);

    bench.Write(C::RegisterOutputValue, 0xABCDE, 20);
    EXPECT_EQ(bench.Device->OutputPins(0), 0xABCDEu);
    EXPECT_EQ(bench.Read(C::RegisterOutputValue, 20), 0xABCDEu);
    // The register is 12 bits wide, so only 0x123 of this value can be read.
    bench.Device->SetInputPins(0, 0xFFF123);
    EXPECT_EQ(bench.Read(C::RegisterInputValue, 12), 0x123u);
    bench.Write(C::RegisterInputValue, 0, 12); // the pins are not written from the chain
    EXPECT_EQ(bench.Read(C::RegisterInputValue, 12), 0x123u);
    bench.Device->SetLoopBack(true);
    EXPECT_EQ(bench.Read(C::RegisterInputValue, 12), 0xCDEu); // the low bits of the outputs

    // A width of 32 is the most a register value of this type can hold, and negative widths are
    // refused too.
    EXPECT_THROW(TSimDigitalIOConfigurable(33, 8), std::invalid_argument);
    EXPECT_THROW(TSimDigitalIOConfigurable(8, -1), std::invalid_argument);
    EXPECT_THROW(bench.Device->SetInputPins(1, 0), std::out_of_range);
}

TEST(SimDigitalIOConfigurable, StoredDesignIsReadWordByWord) {
    TInstrumentBench<TSimDigitalIOConfigurable> bench(8, 8);
    using C = TSimDigitalIOConfigurable;
    bench.Device->SetStoredDesign({0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    // The top byte 01 marks the stored design, 0A is kind 10, and the low byte is 0 because no
    // index was passed to the constructor.
    EXPECT_EQ(bench.Read(C::RegisterConfiguration, 32), 0x010A0000u); // on-chip storage
    // The length is in bytes, not words.
    EXPECT_EQ(bench.Read(C::RegisterExtConfiguration, 32), 6u);

    // Rewound as the reader does, then the words least significant byte first; past the
    // end the storage reads 0.
    const auto readAll = [&](int words) {
        // The rewind bit is set and then cleared before reading. Each read of the memory register
        // moves on one word, so without the rewind a second call would continue where the first
        // stopped.
        bench.Write(C::RegisterConfiguration, C::RewindStorage, 32);
        bench.Write(C::RegisterConfiguration, 0, 32);
        std::vector<uint32_t> result;
        for (int i = 0; i < words; ++i)
            result.push_back(bench.Read(C::RegisterMemoryData, 32));
        return result;
    };
    // The last two bytes, 0x55 and 0x66, fill only the lower half of the second word.
    EXPECT_EQ(readAll(3), (std::vector<uint32_t>{0x44332211, 0x00006655, 0}));
    EXPECT_EQ(bench.Read(C::RegisterConfiguration, 32), 0x010A0000u); // the rewind changed nothing else
    bench.Device->SetLengthWordFirst(true);
    // The length takes the first word and pushes the data back by one, so the same three reads now
    // end on the last data word instead of the 0 past it.
    EXPECT_EQ(readAll(3), (std::vector<uint32_t>{6, 0x44332211, 0x00006655}));

    bench.Device->SetStorageKind(C::eStorage_None);
    // The storage code is the top byte: 2 when a design is set but the kind is none, and 0 again
    // once the design is empty.
    EXPECT_EQ(bench.Read(C::RegisterConfiguration, 32) >> 24, 2u);
    bench.Device->SetStoredDesign({});
    EXPECT_EQ(bench.Read(C::RegisterConfiguration, 32) >> 24, 0u);
    EXPECT_THROW(bench.Device->SetStoredDesign(std::vector<uint8_t>(0x10000)), std::invalid_argument);
}

TEST(SimCrosspointSwitch, SelectCodesRouteInputsToOutputs) {
    struct Case {
        int Inputs;
        int Outputs;
        int CodeWidth;
    };
    // A code must hold every input number plus the all-ones value for unconnected. Three inputs
    // fit in two bits as 0 to 2 and 3, but four inputs need a third bit. With no inputs the width
    // is still one bit.
    for (const Case& c : {Case{1, 2, 1}, Case{3, 2, 2}, Case{4, 4, 3}, Case{8, 8, 4}, Case{0, 3, 1}}) {
        TSimCrosspointSwitch device(c.Inputs, c.Outputs);
        EXPECT_EQ(device.CodeWidth(), c.CodeWidth) << c.Inputs;
        EXPECT_EQ(device.MuxesLength(), c.CodeWidth * c.Outputs) << c.Inputs;
    }

    TInstrumentBench<TSimCrosspointSwitch> bench(3, 4);
    using X = TSimCrosspointSwitch;
    // Three inputs take two bits each for four outputs, 8 in all.
    EXPECT_EQ(bench.Read(X::RegisterMuxesLength, 16), 8u);
    // Output 0 on C (10), 1 unconnected (11), 2 on A (00), 3 on B (01).
    bench.Write(X::RegisterMuxesValue, 0b01'00'11'10, 8);
    // Output 0 has the lowest two bits, so the code pairs read from right to left against the
    // connections below.
    EXPECT_EQ(bench.Read(X::RegisterMuxesValue, 8), 0b01001110u);
    const int connections[] = {2, -1, 0, 1};
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(bench.Device->Connection(j), connections[j]) << j;

    bench.Device->SetInputPins(0, 1);
    bench.Device->SetInputPins(2, 1);
    // Inputs A and C are high and B is low. Outputs 0 and 2 follow C and A, output 3 follows B,
    // and the unconnected output 1 stays low.
    const uint32_t levels[] = {1, 0, 1, 0};
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(bench.Device->OutputPins(j), levels[j]) << j;

    EXPECT_THROW(bench.Device->SetInputPins(3, 1), std::out_of_range);
    EXPECT_THROW(bench.Device->Connection(4), std::out_of_range);
    // Sixteen inputs plus the unconnected code need 5 bits, and seven outputs make 35, more than a
    // 32-bit value holds.
    EXPECT_THROW(TSimCrosspointSwitch(16, 7), std::invalid_argument); // 35 bits
    EXPECT_THROW(TSimCrosspointSwitch(2, 0), std::invalid_argument);
}
