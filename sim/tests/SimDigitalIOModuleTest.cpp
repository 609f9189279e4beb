// The digital I/O banks and the crosspoint switch end to end: register texts laid out as
// the drivers lay them out, moved through the JTAG library and the simulated parallel port
// of TessaplexSim.so, and the pins looked at through the module's exports.
#include <vector>

#include "benchware/CrosspointSwitch/RT_CrosspointSwitch_Signals.h"
#include "benchware/DigitalIO/DigitalIO_SignalLayout.h"
#include "rtl/util/RT_Numbers.h"
#include "sim/SimCrosspointSwitch.h"
#include "sim/SimDigitalIOBank.h"
#include "sim/SimDigitalIOConfigurable.h"
#include "testing/SimBoardModule.h"

namespace {

// Where the default board's devices sit on the soft chain, counted from TDI, with the six
// fixed banks appended in the order of their kinds.
constexpr int32_t ConfigurablePosition = 4;
constexpr int32_t CrosspointPosition = 5;
constexpr int32_t FirstBankPosition = 6;

// Fixture that puts the fixed banks on the board's soft chain and looks up the simulator's pin
// exports. Registers are reached through the base class by device index, pins through the exports
// by chain position, so a test can write on one side and check on the other.
class SimDigitalIOModule : public testing_support::TSimBoardModule {
protected:
    void SetUp() override {
        QByteArray names;
        // The order of Kinds() fixes the order on the chain, which is what lets a test count
        // positions up from FirstBankPosition.
        for (const auto& kind : sim::TSimDigitalIOBank::Kinds())
            names += QByteArray(kind.Name) + ",";
        // This has to be set before the base SetUp runs, so that the extra devices are already
        // named when the board is brought up.
        qputenv(sim::SimSoftDevicesVariable, names);
        testing_support::TSimBoardModule::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it is checked
        // for here. On this early return the export pointers stay null.
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        SetInputPins = reinterpret_cast<TTessaplexSim_SetInputPins>(
            GetProcAddress(Simulator(), "TessaplexSim_SetInputPins"));
        GetOutputPins = reinterpret_cast<TTessaplexSim_GetOutputPins>(
            GetProcAddress(Simulator(), "TessaplexSim_GetOutputPins"));
        SetLoopBack = reinterpret_cast<TTessaplexSim_SetLoopBack>(
            GetProcAddress(Simulator(), "TessaplexSim_SetLoopBack"));
        ASSERT_TRUE(SetInputPins && GetOutputPins && SetLoopBack);
    }
    // The 0xDEAD start value makes a call that fails without storing anything show up as a
    // mismatch instead of passing for a plausible level.
    uint32_t OutputPins(int32_t position, int32_t channel) {
        uint32_t value = 0xDEAD;
        EXPECT_EQ(GetOutputPins(0, position, channel, &value), 0) << position << "/" << channel;
        return value;
    }
    // A register as the drivers see it: binary digits, most significant first.
    QString ReadText(int32_t device, int index, int width) {
        // The width keeps leading zeros, so the text has one character for each bit of the
        // register and can be joined or compared by position.
        return IntToBinaryStr(Read(device, index, width), width);
    }
    // ASSERT_TRUE needs a function returning void. When it fails it leaves only this helper,
    // before anything is written, and the calling test carries on.
    void WriteText(int32_t device, int index, const QString& text, int width) {
        uint32_t value = 0;
        ASSERT_TRUE(BinToInt(text, value)) << text.toStdString();
        Write(device, index, value, width);
    }

    TTessaplexSim_SetInputPins SetInputPins = nullptr;
    TTessaplexSim_GetOutputPins GetOutputPins = nullptr;
    TTessaplexSim_SetLoopBack SetLoopBack = nullptr;
};

} // namespace

TEST_F(SimDigitalIOModule, EachBankSizeWritesOutputsAndReadsInputs) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    // The position is counted in step with Kinds(), while the device index is looked up by IDCODE.
    // The two numberings are separate: registers use the index and pin exports use the position.
    int32_t position = FirstBankPosition;
    for (const auto& kind : sim::TSimDigitalIOBank::Kinds()) {
        const int32_t device = IndexOf(kind.Idcode);
        ASSERT_GE(device, 0) << kind.Name;
        const int width = kind.ChannelWidth;
        const int bankWidth = kind.ChannelCount * width;
        // The bank's whole output text, split into channel registers as the driver does.
        QString outputs;
        // A one in every third place makes neighbouring channels differ, so swapped channels are
        // noticed. With width 8 the first two pieces are 10010010 and 01001001.
        for (int i = 0; i < bankWidth; ++i)
            outputs += QLatin1Char(i % 3 == 0 ? '1' : '0');
        const auto channels = benchware::SplitChannelTexts(outputs, kind.ChannelCount, width);
        for (int k = 0; k < kind.ChannelCount; ++k) {
            WriteText(device, k, channels[size_t(k)], width);
            EXPECT_EQ(IntToBinaryStr(OutputPins(position, k), width), channels[size_t(k)])
                << kind.Name << " " << k;
            // Shifting by k gives each channel its own levels. With width 8, channel 0 gets 0x5C
            // and channel 1 gets 0x2E; bits above the width are masked out of the expected value
            // below.
            ASSERT_EQ(SetInputPins(0, position, k, 0x9A5Cu >> k), 0);
        }
        std::vector<QString> read;
        for (int k = 0; k < kind.ChannelCount; ++k)
            read.push_back(ReadText(device, k, width));
        const QString inputs = benchware::JoinChannelTexts(read);
        ASSERT_EQ(inputs.size(), bankWidth);
        // Offsets count from the right-hand end of the text, so channel 0 is its last characters
        // and channel k starts k * width bits further left.
        for (int k = 0; k < kind.ChannelCount; ++k)
            EXPECT_EQ(benchware::ReadSignalBits(inputs, k * width, width),
                      (0x9A5Cu >> k) & ((1u << width) - 1))
                << kind.Name << " " << k;

        // The input levels set above are still applied, so reading back the output text shows that
        // loop-back overrides them.
        ASSERT_EQ(SetLoopBack(0, position, 1), 0);
        read.clear();
        for (int k = 0; k < kind.ChannelCount; ++k)
            read.push_back(ReadText(device, k, width));
        EXPECT_EQ(benchware::JoinChannelTexts(read), outputs) << kind.Name;
        // The channel count itself is the first index past the last channel.
        EXPECT_NE(SetInputPins(0, position, kind.ChannelCount, 0), 0) << kind.Name;
        ++position;
    }
    // Devices without pins, and places without devices, are refused.
    uint32_t value = 1;
    // The refused call still clears the result, which is why value starts as 1 and is expected to
    // be 0.
    EXPECT_NE(GetOutputPins(0, 0, 0, &value), 0);
    EXPECT_EQ(value, 0u);
    // After the loop, position is one past the last bank, where there is no device.
    EXPECT_NE(SetLoopBack(0, position, 1), 0);
    EXPECT_NE(SetInputPins(1, FirstBankPosition, 0, 0), 0);
}

TEST_F(SimDigitalIOModule, TheConfigurableBanksSignalsPackFromTheLeastSignificantBit) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    const int32_t device = IndexOf(sim::TSimDigitalIOConfigurable::Idcode);
    ASSERT_GE(device, 0);
    using C = sim::TSimDigitalIOConfigurable;
    const int inputWidth = int(Read(device, C::RegisterInputLength, 16));
    const int outputWidth = int(Read(device, C::RegisterOutputLength, 16));
    ASSERT_EQ(inputWidth, 16);
    ASSERT_EQ(outputWidth, 16);
    // Signals of widths 1, 3, 4 and 8 in declaration order.
    const std::vector<int> widths{1, 3, 4, 8};
    const uint32_t values[] = {1, 5, 0xA, 0x3C};

    // The four widths add up to 16, so every bit of the text read here is replaced and its earlier
    // content does not matter.
    QString text = ReadText(device, C::RegisterOutputValue, outputWidth);
    // The offsets are 0, 1, 4 and 8. The value is therefore 1 + (5 << 1) + (0xA << 4) + (0x3C <<
    // 8) = 0x3CAB.
    for (int i = 0; i < 4; ++i)
        text = benchware::WriteSignalBits(text, benchware::SignalOffset(widths, i), widths[size_t(i)],
                                          values[i]);
    EXPECT_EQ(text, "0011110010101011"); // 0x3C, A, 5, 1 from the front
    WriteText(device, C::RegisterOutputValue, text, outputWidth);
    EXPECT_EQ(OutputPins(ConfigurablePosition, 0), 0x3CABu);

    ASSERT_EQ(SetInputPins(0, ConfigurablePosition, 0, 0xF00Eu), 0);
    const QString inputs = ReadText(device, C::RegisterInputValue, inputWidth);
    EXPECT_EQ(inputs, "1111000000001110");
    // In 0xF00E bit 0 is 0, bits 1 to 3 are 111 or 7, bits 4 to 7 are 0 and the top byte is 0xF0.
    const uint32_t expected[] = {0, 7, 0, 0xF0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(benchware::ReadSignalBits(inputs, benchware::SignalOffset(widths, i), widths[size_t(i)]),
                  expected[i])
            << i;
}

TEST_F(SimDigitalIOModule, CrosspointSelectCodesAreWrittenAndReadBack) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    const int32_t device = IndexOf(sim::TSimCrosspointSwitch::Idcode);
    ASSERT_GE(device, 0);
    using X = sim::TSimCrosspointSwitch;
    const int muxesLength = int(Read(device, X::RegisterMuxesLength, 16));
    ASSERT_EQ(muxesLength, 12); // four outputs of three bits

    const QString inputs = "Input0Name=A|Input1Name=B|Input2Name=C|Input3Name=D|";
    struct Case {
        const char* Outputs;
        const char* Codes;
        int Connections[4];
    };
    // Codes are written with output 3 first and output 0 last, while Connections starts at output
    // 0. In the last case 001 011 111 011 means output 3 on B, 2 on D, 1 unconnected and 0 on D.
    // The lower-case b still finds input B.
    const Case cases[] = {
        {"Output0Name=W|Output1Name=X|Output2Name=Y|Output3Name=Z", "111111111111", {-1, -1, -1, -1}},
        {"Output0Name=W|Output0Connection=A|Output1Name=X|Output1Connection=B|Output2Name=Y|"
         "Output2Connection=C|"
         "Output3Name=Z|Output3Connection=D",
         "011010001000",
         {0, 1, 2, 3}},
        {"Output0Name=W|Output0Connection=D|Output1Name=X|Output2Name=Y|Output2Connection=D|Output3Name=Z|"
         "Output3Connection=b",
         "001011111011",
         {3, -1, 3, 1}},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps connections from an earlier case out of the codes.
        benchware::TSignalCrosspoint crosspoint;
        crosspoint.LoadFromConfiguration(inputs + c.Outputs);
        const QString codes = benchware::CutSelectCodes(crosspoint.BuildSelectCodes(), muxesLength);
        EXPECT_EQ(codes, c.Codes);
        WriteText(device, X::RegisterMuxesValue, codes, muxesLength);
        EXPECT_EQ(ReadText(device, X::RegisterMuxesValue, muxesLength), codes);

        // Each output carries the level of its input; unconnected ones stay low.
        for (int32_t pin = 0; pin < 4; ++pin)
            ASSERT_EQ(SetInputPins(0, CrosspointPosition, pin, pin == 3 ? 1 : 0), 0);
        // Only input 3 is high, so the second case expects 0, 0, 0, 1 and the third 1, 0, 1, 0.
        // The other connections are told apart by the code text compared above.
        for (int32_t j = 0; j < 4; ++j)
            EXPECT_EQ(OutputPins(CrosspointPosition, j), c.Connections[j] == 3 ? 1u : 0u)
                << c.Codes << " " << j;
    }
}
