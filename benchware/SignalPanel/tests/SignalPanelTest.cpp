// The signal-panel instrument base (pseudo registers, once-only loading, pictures) and
// the packing of digital-I/O signals into the bank registers, through a recording channel.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "benchware/framework/tests/FrameworkTestSupport.h"
#include "benchware/SignalPanel/DigitalIO_SignalInstrument.h"
#include "benchware/SignalPanel/Korvo_BaseDIO_Object.h"
#include "benchware/SignalPanel/RT_Digital_IO_Internal.h"

using namespace benchware;
using namespace framework_test;

namespace {

// A base driver whose hooks count their runs; its reader is only counted.
class TTestDIO : public TKorvo_BaseDIO {
public:
    int Readers = 0;
    int Configurations = 0;
    int ExtConfigurations = 0;
    bool NestInHook = false;

    // Returns null, so no file is read; a higher count shows only that the base asked for a
    // reader.
    std::unique_ptr<TBaseDIOFileReader> CreateFileReader() override {
        ++Readers;
        return nullptr;
    }
    // With NestInHook set, the hook asks for the configuration again while it is being read. The
    // count stays at one run only if the base turns the nested call away. The flag must still be
    // false at the end of the hook, because the base sets it after the hook has returned.
    void ReadConfiguration() override {
        ++Configurations;
        if (NestInHook) EnsureConfiguration();
        EXPECT_FALSE(ConfigurationRead);
    }
    void ReadExtConfiguration() override { ++ExtConfigurations; }
};

// A bank of the given register widths whose signal instrument reaches the channel.
class TTestBank : public TKorvo_BaseDIO {
public:
    // Answers the signal instrument from the bank: the widths are the bank's InputLength and
    // OutputLength, and register accesses are forwarded to the bank's own methods, so signal
    // traffic ends up on the channel of the bank's device.
    class TInternal : public TNonRefCountedObject<IKorvo_Digital_IO_Internal> {
    public:
        explicit TInternal(TTestBank& ABank)
            : Bank(ABank) {}
        QString GetDesignator() override { return QStringLiteral("U1"); }
        int32_t GetInputWidth() override { return Bank.InputLength; }
        int32_t GetOutputWidth() override { return Bank.OutputLength; }
        // Nothing to load: the tests add their signals by hand, and the bank's constructor has
        // already marked them as loaded.
        void EnsureSignals() override {}
        int32_t ReadRegisterValue(int32_t Index) override { return Bank.ReadRegisterValue(Index); }
        QString ReadRegisterText(int32_t Index) override { return Bank.ReadRegisterText(Index); }
        void WriteRegisterText(int32_t Index, const QString& Text) override {
            Bank.WriteRegisterText(Index, Text);
        }
        TTestBank& Bank;
    };

    TTestBank(int32_t AInputs, int32_t AOutputs) {
        InputLength = AInputs;
        OutputLength = AOutputs;
        Signals.SignalsLoaded = true;
    }
    InterfacePtr<IIOSignal> AddInput(int32_t Width, const QString& Name = QString()) {
        Signals.Inputs.push_back(
            InterfacePtr<IIOSignal>(new TDigitalIOInputSignal(&Signals, 0, Width, Name)));
        return Signals.Inputs.back();
    }
    // The list's InterfacePtr owns the signal. The plain pointer returned is valid only as long as
    // that entry stays in Signals.Outputs.
    TDigitalIOSignal* AddOutput(int32_t Width, const QString& Name = QString()) {
        auto* signal = new TDigitalIOOutputSignal(&Signals, 0, Width, Name);
        Signals.Outputs.push_back(InterfacePtr<IIOSignal>(signal));
        return signal;
    }

    // Internal has to stay declared before Signals, which is given its address: members are built
    // in order of declaration and destroyed in reverse, so Internal outlives its user.
    TInternal Internal{*this};
    TSignalInstrument Signals{&Internal};
};

// The bank on a recording channel; the channel's captures answer every register read.
struct TBankRig {
    TRecordingChannel Channel;
    TRecordingDevice Device;
    // Declared last and therefore destroyed first, while the device and the channel it was given
    // still exist.
    TTestBank Bank;
    TBankRig(int32_t Inputs, int32_t Outputs)
        : Bank(Inputs, Outputs) {
        Device.Channel = &Channel;
        Device.Index = 2;
        Bank.SetKorvoDevice(&Device);
    }
    // The data shifts of the register texts, in order ("select code: data").
    QStringList Accesses() const {
        QStringList result;
        QString select;
        for (const QString& call : Channel.Calls) {
            // The select code is remembered until a text is shifted, and each text is paired with
            // the latest code. section(' ', 1, 1) takes the second word of a recorded call, which
            // is its first argument.
            if (call.startsWith(u"ShiftDR_Word_In")) select = call.section(u' ', 1, 1);
            if (call.startsWith(u"ShiftDR_String_InOut"))
                result << select + QStringLiteral(": ") + call.section(u' ', 1, 1);
        }
        return result;
    }
};

} // namespace

TEST(SignalPanelBase, PseudoRegisterModel) {
    TTestDIO driver;
    struct TCase {
        int32_t Index;
        const char* Name;
        uint32_t Width;
    };
    // The two value registers start at width 0 because the lengths are still 0; further down they
    // follow InputLength and OutputLength to 12 and 5. Indexes 7 and -1 lie just outside the seven
    // registers and give an empty name and width 0 instead of an error.
    const TCase cases[] = {{0, "InputLength", 16},
                           {1, "InputValue", 0},
                           {2, "OutputLength", 16},
                           {3, "OutputValue", 0},
                           {4, "Configuration", 32},
                           {5, "MemoryData", 32},
                           {6, "ExtConfiguration", 32},
                           {7, "", 0},
                           {-1, "", 0}};
    EXPECT_EQ(driver.GetProcessorRegisterCount(), 7);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Index);
        EXPECT_EQ(driver.GetProcessorRegisterName(c.Index), QLatin1String(c.Name));
        EXPECT_EQ(driver.GetProcessorRegisterWidth(c.Index), c.Width);
    }
    driver.InputLength = 12;
    driver.OutputLength = 5;
    EXPECT_EQ(driver.GetProcessorRegisterWidth(1), 12u);
    EXPECT_EQ(driver.GetProcessorRegisterWidth(3), 5u);
}

TEST(SignalPanelBase, RegisterOperationsOpenTheChannelAroundEachAccess) {
    TBankRig rig(4, 4);
    rig.Channel.CaptureText = QStringLiteral("0110");
    EXPECT_EQ(rig.Bank.ReadRegisterText(1), "0110");
    rig.Bank.WriteRegisterText(3, QStringLiteral("1001"));
    EXPECT_EQ(rig.Channel.Calls.first(), "OpenChannel");
    EXPECT_EQ(rig.Channel.Calls.last(), "CloseChannel");
    EXPECT_EQ(rig.Channel.Calls.count(QStringLiteral("OpenChannel")), 2);
    EXPECT_EQ(rig.Channel.Calls.count(QStringLiteral("CloseChannel")), 2);
    // A read shifts out as many zeros as the register is wide, while a write shifts out its text.
    // Writing register 3 selects 0x88; reading the same register selects 0x8, as the splicing test
    // below shows.
    EXPECT_EQ(rig.Accesses(), (QStringList{"0x2: 0000", "0x88: 1001"}));

    TTestBank unplugged(4, 4); // no device, so no channel
    // The text is a single "0" here, although the register is 4 bits wide.
    EXPECT_EQ(unplugged.ReadRegisterText(1), "0");
    EXPECT_EQ(unplugged.ReadRegisterValue(4), 0);
}

TEST(SignalPanelBase, DesignAndConfigurationAreReadOncePerCycle) {
    TRecordingChannel channel;
    TRecordingDevice device;
    device.Channel = &channel;
    TTestDIO driver;
    driver.NestInHook = true; // a nested call returns at once; the outer call sets the flag
    driver.SetKorvoDevice(&device);

    // Asking for the picture is what starts the loading. The first call runs all three hooks, and
    // the second finds the flags set and runs none.
    driver.GetBitmapHandle();
    driver.GetBitmapHandle();
    EXPECT_EQ(driver.Readers, 1);
    EXPECT_EQ(driver.Configurations, 1);
    EXPECT_EQ(driver.ExtConfigurations, 1);
    EXPECT_TRUE(driver.Loaded && driver.ConfigurationRead && driver.ExtConfigurationRead);

    // Invalidating opens a new cycle, so the next request runs the hooks once more: the counts go
    // from 1 to 2.
    EXPECT_TRUE(driver.InvalidateResources());
    driver.GetBitmapHandle();
    EXPECT_EQ(driver.Readers, 2);
    EXPECT_EQ(driver.Configurations, 2);

    // Without a channel the file is still read, the configuration waits for one.
    TTestDIO unplugged;
    unplugged.GetBitmapHandle();
    // Even a direct request does not run the hook without a channel, and it creates no second
    // reader.
    unplugged.EnsureConfiguration();
    EXPECT_EQ(unplugged.Readers, 1);
    EXPECT_EQ(unplugged.Configurations, 0);
    EXPECT_FALSE(unplugged.ConfigurationRead);
}

TEST(SignalPanelBase, PictureComesFromTheFoldersBitmap) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(24, 16, QImage::Format_RGB888);
    picture.fill(Qt::blue);
    // The file name has no extension from which Qt could tell the format, so "BMP" must be given.
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("bitmap")), "BMP"));

    TTestDIO driver;
    // The handle of a driver without a picture of its own, kept as the baseline for the
    // comparisons below.
    const uint32_t plain = driver.GetBitmapHandle();
    driver.LoadFromFolder(folder.path());
    const uint32_t handle = driver.GetBitmapHandle();
    ASSERT_NE(handle, plain);
    // ASSERT ends the test here on a null bitmap; with EXPECT the next line would dereference it.
    ASSERT_NE(DeviceBitmapFromHandle(handle), nullptr);
    EXPECT_EQ(DeviceBitmapFromHandle(handle)->size(), QSize(24, 16));

    driver.InvalidateResources(); // keeps the picture
    EXPECT_EQ(driver.GetBitmapHandle(), handle);
    driver.ReleaseResources(); // drops it
    EXPECT_EQ(driver.GetBitmapHandle(), plain);

    driver.LoadFromFolder(folder.filePath(QStringLiteral("missing"))); // no picture, no error
    EXPECT_TRUE(driver.Bitmap.isNull());
}

TEST(SignalInstrument, InputsReadTheirBitsLsbFirst) {
    TBankRig rig(3, 0);
    const InterfacePtr<IIOSignal> low = rig.Bank.AddInput(1);
    const InterfacePtr<IIOSignal> high = rig.Bank.AddInput(2);
    const InterfacePtr<IIOSignal> beyond = rig.Bank.AddInput(1); // past the register
    rig.Channel.CaptureText = QStringLiteral("110");
    // The text has its highest bit first, and the signals take their bits from the right in the
    // order they were added. Of "110", low gets bit 0, which is 0, and high gets bits 1 and 2,
    // which are 11 or 3. The third signal would start at bit 3 of a 3-bit register and reads 0.
    EXPECT_EQ(rig.Bank.Signals.ReadSignal(low), 0u);
    EXPECT_EQ(rig.Bank.Signals.ReadSignal(high), 3u);
    EXPECT_EQ(rig.Bank.Signals.ReadSignal(beyond), 0u);

    // One update cycle reads the register once for every input.
    rig.Channel.Calls.clear();
    rig.Bank.Signals.UpdateSignals(-1, 0);
    EXPECT_EQ(rig.Accesses(), QStringList{"0x2: 000"});
    EXPECT_EQ(low->GetValue(), 0u);
    EXPECT_EQ(high->GetValue(), 3u);
}

TEST(SignalInstrument, OutputsAreSplicedIntoTheRegister) {
    TBankRig rig(0, 8);
    TDigitalIOSignal* first = rig.Bank.AddOutput(4);
    TDigitalIOSignal* second = rig.Bank.AddOutput(4);
    // The channel gives this capture for every read, so the register reads back as zeros even
    // after a write.
    rig.Channel.CaptureText = QStringLiteral("00000000");
    second->SetSignalValue(9u);
    // The second signal holds bits 4 to 7, so 9 (1001) lands in the left half of the text. The
    // register is read first, because the write sends all 8 bits and the first signal's four must
    // be carried over.
    EXPECT_EQ(rig.Accesses(), (QStringList{"0x8: 00000000", "0x88: 10010000"}));
    second->SetSignalValue(9u); // unchanged: nothing is sent
    // No read is recorded either, so the comparison uses a value already held and not the
    // register, which would still answer 0.
    EXPECT_EQ(rig.Accesses().size(), 2);

    // Nested updates: the outermost end reads and writes the register once.
    rig.Channel.Calls.clear();
    rig.Bank.Signals.BeginUpdate();
    rig.Bank.Signals.BeginUpdate();
    first->SetSignalValue(5u);
    second->SetSignalValue(0x13u); // wider than the signal: its low bits
    rig.Bank.Signals.EndUpdate();
    // After the inner end the output register is still untouched. The input access has empty data
    // because this bank has no input bits.
    EXPECT_EQ(rig.Accesses(), QStringList{"0x2: "}); // the input register, once
    rig.Bank.Signals.EndUpdate();
    // Both changes go out in one write: 0x13 is cut to its low four bits, 0011, and stands to the
    // left of the first signal's 5, 0101.
    EXPECT_EQ(rig.Accesses(), (QStringList{"0x2: ", "0x8: 00000000", "0x88: 00110101"}));
}

TEST(SignalInstrument, SignalsAreFoundByNameOrBaseName) {
    TBankRig rig(16, 16);
    const InterfacePtr<IIOSignal> data = rig.Bank.AddInput(8, QStringLiteral("DATA[7..0]"));
    const InterfacePtr<IIOSignal> input = rig.Bank.AddInput(1, QStringLiteral("Ready"));
    rig.Bank.AddOutput(1, QStringLiteral("ready"));
    // The search ignores case and also accepts the name without its bit range, so "data" finds
    // "DATA[7..0]".
    EXPECT_EQ(rig.Bank.Signals.GetSignalByName(QStringLiteral("data")).Get(), data.Get());
    // Both the input "Ready" and the output "ready" match; the input is the one returned.
    EXPECT_EQ(rig.Bank.Signals.GetSignalByName(QStringLiteral("READY")).Get(), input.Get());
    EXPECT_EQ(rig.Bank.Signals.GetSignalByName(QStringLiteral("Busy")).Get(), nullptr);
    EXPECT_EQ(rig.Bank.Signals.GetDesignator(), "U1");
    ISignalInstrument& instrument = rig.Bank.Signals;
    IIOSignal* none = nullptr;
    EXPECT_NE(instrument.Raw_GetInputSignal(5, &none), 0); // an index error is an error code
}

TEST(DigitalIOSignal, StepsAndClicksStayWithinTheirRanges) {
    struct TCase {
        const char* Name;
        int32_t Width;
        uint32_t Start;
        std::function<void(TDigitalIOSignal&)> Act;
        uint32_t Expected;
    };
    // ClickDigit takes the digit counted from the right, the radix (2 decimal, 3 hexadecimal), the
    // direction, and whether the display is numeric. On a 5-bit signal, raising digit 1 of 0x10
    // gives 0x20 on LED digits, which may pass the width, but 0x00 on a numeric display. Lowering
    // it from 0 wraps to 0xF0 on LED digits, while the numeric display goes to 0x10, the highest
    // value of that digit within 5 bits. In decimal, digit 1 of 129 is the 2, so a step up gives
    // 139.
    const TCase cases[] = {
        {"step up wraps", 3, 7, [](TDigitalIOSignal& s) { s.StepUp(); }, 0},
        {"step down wraps", 3, 0, [](TDigitalIOSignal& s) { s.StepDown(); }, 7},
        {"32-bit step down", 32, 0, [](TDigitalIOSignal& s) { s.StepDown(); }, 0xFFFFFFFFu},
        {"LED digit up past the width", 5, 0x10, [](TDigitalIOSignal& s) { s.ClickDigit(1, 3, true, false); },
         0x20},
        {"LED digit down wraps", 5, 0x00, [](TDigitalIOSignal& s) { s.ClickDigit(1, 3, false, false); },
         0xF0},
        {"numeric up past the width is 0", 5, 0x10,
         [](TDigitalIOSignal& s) { s.ClickDigit(1, 3, true, true); }, 0x00},
        {"numeric down lowers again", 5, 0x00, [](TDigitalIOSignal& s) { s.ClickDigit(1, 3, false, true); },
         0x10},
        {"decimal digit", 8, 129, [](TDigitalIOSignal& s) { s.ClickDigit(1, 2, true, true); }, 139},
        {"LED click inverts its bit", 4, 0b1010, [](TDigitalIOSignal& s) { s.ClickLED(2); }, 0b1110},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // 32 output bits give even the widest case room in the register, and a new rig for each
        // case keeps earlier writes out of it.
        TBankRig rig(0, 32);
        TDigitalIOSignal* signal = rig.Bank.AddOutput(c.Width);
        // Set directly in the field, so the start value causes no register traffic of its own.
        signal->InternalValue = c.Start;
        c.Act(*signal);
        EXPECT_EQ(signal->InternalValue, c.Expected);
    }
}

TEST(DigitalIOSignal, DisplaySettingsInText) {
    struct TCase {
        const char* Name;
        bool Input;
        QString Text;
        uint8_t Kind, Style, Radix;
    };
    // The 0 in the keys is the index passed to the import, and "|" separates the settings.
    // Choosing a kind sets its default style and radix, which later keys may replace: a bar starts
    // at style 2 and becomes 6 with Purple. An unknown style such as Pink leaves LEDs at style 1,
    // and an output refuses the bar and stays numeric.
    const TCase cases[] = {
        {"bar resets to green", true, "Input0Kind=bar", eDisplay_BarOrSlider, 2, 0},
        {"bar style", true, "Input0Kind=Bar|Input0BarStyle=Purple", eDisplay_BarOrSlider, 6, 0},
        {"no bar for outputs", false, "Output0Kind=Bar", eDisplay_Numeric, 0, 0},
        {"unknown LED style", true, "Input0Kind=LEDs|Input0LEDStyle=Pink", eDisplay_LEDs, 1, 0},
        {"LED digits reset to green in binary", false, "Output0Kind=LED Digits", eDisplay_LEDDigits, 2, 0},
        {"LED digits", false, "Output0Kind=LED Digits|Output0SegStyle=Blue|Output0SegRadix=Octal",
         eDisplay_LEDDigits, 5, 1},
        {"numeric radix", false, "Output0Kind=Numeric|Output0NumRadix=hexadecimal", eDisplay_Numeric, 3, 0},
        {"knob", false, "Output0Kind=Knob", eDisplay_GaugeOrKnob, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Import and export work on the signal alone, so no instrument is needed.
        TDigitalIOInputSignal input(nullptr, 0, 4, QStringLiteral("S"));
        TDigitalIOOutputSignal output(nullptr, 0, 4, QStringLiteral("S"));
        // The cast gives both branches the common base type; without it the conditional operator
        // could not combine two different signal classes.
        TDigitalIOSignal& signal = c.Input ? static_cast<TDigitalIOSignal&>(input) : output;
        signal.ImportFrom_ParamString(0, c.Text);
        EXPECT_EQ(signal.DisplayKind, c.Kind);
        EXPECT_EQ(signal.DisplayStyle, c.Style);
        EXPECT_EQ(signal.DisplayRadix, c.Radix);

        // What is written reads back the same.
        QString text;
        signal.ExportTo_ParamString(0, text);
        // Built with another width and an empty name, so the copy does not start out as a twin of
        // the signal.
        TDigitalIOInputSignal input2(nullptr, 0, 1, QString());
        TDigitalIOOutputSignal output2(nullptr, 0, 1, QString());
        TDigitalIOSignal& copy = c.Input ? static_cast<TDigitalIOSignal&>(input2) : output2;
        copy.ImportFrom_ParamString(0, text);
        EXPECT_TRUE(copy.Equals(signal)) << qPrintable(text);
    }
}
