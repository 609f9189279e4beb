// The digital I/O bank drivers against simulated banks on a chain of this process: their
// identities and registers, the driver table's group, the channel texts of the fixed banks
// and the configurable bank's instrument from its core's configuration text.
#include <gtest/gtest.h>

#include "benchware/DigitalIO/Korvo_DigitalIO_Object.h"
#include "benchware/DigitalIO/tests/DIOTestSupport.h"
#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/SignalPanel/RT_Digital_IO_Internal.h"
#include "benchware/tests/InstrumentBench.h"
#include "sim/SimDigitalIOBank.h"
#include "sim/SimDigitalIOConfigurable.h"

using namespace benchware;
using namespace instrument_test;
using namespace dio_test;

namespace {

// The bench takes the driver as a type and gets only the simulator's arguments, so the bank's name
// has to be fixed in a default constructor.
class TBank2x16 : public TKorvo_DigitalIO {
public:
    TBank2x16()
        : TKorvo_DigitalIO(QStringLiteral("IOB_2x16")) {}
};

// {1} and {2} stand for the square brackets of a name, because the core nests each entry as
// Key[Value] and a bare bracket would break that form. The inputs take 1 + 3 = 4 bits, the output
// 8.
const QString cSignals =
    QStringLiteral("Input0Name=Ready|Input0Width=1|Input1Name=Mode{1}2..0{2}|Input1Width=3|"
                   "Output0Name=Data{1}7..0{2}|Output0Width=8|Output0Kind=LED Digits|"
                   "Output0SegRadix=Hexadecimal");

} // namespace

TEST(DigitalIOBankDriver, IdentitiesAndRegisters) {
    struct TCase {
        const char* Name;
        uint32_t IdCode;
        int32_t Channels;
        uint32_t Width;
    };
    // The last two rows are the edge cases: a lower-case name still finds its bank, and an unknown
    // name gives IDCODE 0 and no channels.
    const TCase cases[] = {{"IOB_1x16", 0x10064473, 1, 16},
                           {"IOB_2x16", 0x10065473, 2, 16},
                           {"IOB_4x16", 0x10066473, 4, 16},
                           {"IOB_1x8", 0x10061473, 1, 8},
                           {"IOB_2x8", 0x10062473, 2, 8},
                           {"iob_4x8", 0x10063473, 4, 8},
                           {"IOB_8x8", 0, 0, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKorvo_DigitalIO bank(QString::fromLatin1(c.Name));
        EXPECT_EQ(bank.GetIdCode(), c.IdCode);
        EXPECT_EQ(bank.GetFamilyName(), "IOB");
        EXPECT_EQ(bank.GetFamilyDescription(), "Digital IO-Modules");
        EXPECT_EQ(bank.GetProcessorRegisterCount(), c.Channels);
        // Runs one index past the last channel, where the name must be empty and the width 0; for
        // the bank without channels that is index 0.
        for (int32_t i = 0; i <= c.Channels; ++i) {
            EXPECT_EQ(bank.GetProcessorRegisterName(i),
                      i < c.Channels ? QStringLiteral("Ch %1").arg(i) : QString());
            EXPECT_EQ(bank.GetProcessorRegisterWidth(i), i < c.Channels ? c.Width : 0u);
        }
        ISignalInstrument* instrument = nullptr;
        ASSERT_TRUE(Supports(static_cast<IKorvoDriver*>(&bank), ISignalInstrument::IID,
                             reinterpret_cast<void**>(&instrument)));
        EXPECT_EQ(instrument->GetInputSignalCount(), c.Channels);
        EXPECT_EQ(bank.SignalInstrument.GetOutputSignalCount(), c.Channels);
    }
    // No device is attached here, so 255 is the index a bank holds before its configuration
    // register has been read.
    TKorvo_DigitalIOConfigurable configurable;
    EXPECT_EQ(configurable.GetIdCode(), 0x1006A473u);
    EXPECT_EQ(configurable.GetDeviceName(), "DIGITAL_IO");
    EXPECT_EQ(configurable.GetFamilyDescription(), "Digital IO Modules");
    EXPECT_EQ(configurable.ConfigurationKind, 10);
    EXPECT_EQ(configurable.InstrumentIndex, 255);
    for (const char* action : {"ShowViewer", "customaction"})
        EXPECT_NE(configurable.Supports(const_cast<char*>(action)), 0) << action;
}

TEST(DigitalIOBankDriver, TheTableGroupMakesEachBank) {
    int32_t count = 0;
    ASSERT_EQ(DigitalIODriverCount(&count), S_OK);
    ASSERT_EQ(count, 7);
    const char* names[] = {"DIGITAL_IO", "IOB_1x16", "IOB_2x16", "IOB_4x16", "IOB_1x8", "IOB_2x8", "IOB_4x8"};
    // Goes one index beyond each end of the group's 0 to 6.
    for (int32_t i = -1; i <= 7; ++i) {
        // Starts as a non-null pointer that is never followed, so the null check below proves that
        // a failing call clears the result itself.
        IKorvoDriver* driver = reinterpret_cast<IKorvoDriver*>(&count);
        const HRESULT status = CreateDigitalIODriver(i, &driver);
        if (i < 0 || i >= 7) {
            // An index outside the group makes nothing.
            EXPECT_TRUE(Failed(status)) << i;
            EXPECT_EQ(driver, nullptr) << i;
            continue;
        }
        ASSERT_EQ(status, S_OK) << i;
        EXPECT_EQ(driver->GetDeviceName(), QLatin1String(names[i])) << i;
        // The caller owns a driver it was given and has to destroy it.
        DestroyKorvoDriver(driver);
    }
    bool listed = false;
    // Compares function addresses: the direct calls above would succeed even if the group were
    // absent from the driver table.
    for (const TKorvoDriverGroup& group : KorvoDriverGroups())
        listed = listed || group.GetDriver == &CreateDigitalIODriver;
    EXPECT_TRUE(listed);
}

TEST(DigitalIOBankDriver, FixedBankChannelsAndTheirSignals) {
    // Kind 1 is the simulated 2x16 bank and has to match the name that TBank2x16 passes on.
    TSimBench<sim::TSimDigitalIOBank, TBank2x16> bench(sim::TSimDigitalIOBank::Kinds()[1]);
    TKorvo_DigitalIO& bank = *bench.Instrument->Driver;
    ASSERT_EQ(bank.SignalInstrument.GetInputSignalCount(), 2);
    for (int k = 0; k < 2; ++k) {
        auto* input = dynamic_cast<TDigitalIOSignal*>(bank.SignalInstrument.Inputs[size_t(k)].Get());
        auto* output = dynamic_cast<TDigitalIOSignal*>(bank.SignalInstrument.Outputs[size_t(k)].Get());
        ASSERT_TRUE(input && output);
        EXPECT_EQ(input->Name, k == 0 ? "Channel A" : "Channel B");
        EXPECT_EQ(output->Name, input->Name);
        EXPECT_EQ(input->Width, 16);
        EXPECT_EQ(input->DisplayKind, eDisplay_LEDs);
        EXPECT_EQ(input->DisplayStyle, 1); // "Red"
        EXPECT_EQ(output->DisplayKind, eDisplay_Numeric);
        EXPECT_EQ(output->DisplayStyle, 0); // "Binary"
    }
    // The last 16 characters go to register 0, the 16 before them to register 1.
    bank.WriteRegisterText(QStringLiteral("1111000011110000"
                                          "1010101010101010"));
    EXPECT_EQ(bench.Sim->OutputPins(0), 0xAAAAu);
    EXPECT_EQ(bench.Sim->OutputPins(1), 0xF0F0u);
    bench.Sim->SetInputPins(0, 0x0001);
    bench.Sim->SetInputPins(1, 0x8000);
    // Register 1 comes first in the text, so its 0x8000 stands before register 0's 0x0001.
    EXPECT_EQ(bank.ReadRegisterText(1), "1000000000000000"
                                        "0000000000000001");
    // Channel B's output through its signal keeps channel A's bits.
    bank.SignalInstrument.Outputs[1]->SetValue(0x1234);
    EXPECT_EQ(bench.Sim->OutputPins(1), 0x1234u);
    // Channel A's input pins hold 0x0001 by now, so 0xAAAA can only survive if the write starts
    // from the remembered output text and not from a register read.
    EXPECT_EQ(bench.Sim->OutputPins(0), 0xAAAAu);
    // ReadRegisterText has already fetched 0x8000, but that does not feed the signals; GetValue
    // answers the signal's stored value.
    EXPECT_EQ(bank.SignalInstrument.Inputs[1]->GetValue(), 0u); // not read yet
    bank.SignalInstrument.Inputs[1]->ForceGetSetValue();
    EXPECT_EQ(bank.SignalInstrument.Inputs[1]->GetValue(), 0x8000u);

    // With no device behind it, the 8-bit bank reads as a single "0", not as eight digits.
    TKorvo_DigitalIO unplugged(QStringLiteral("IOB_1x8"));
    EXPECT_EQ(unplugged.ReadRegisterText(1), "0");
    unplugged.WriteRegisterText(QStringLiteral("11111111")); // nothing to write to, no error
}

TEST(DigitalIOBankDriver, ConfigurableBankTakesItsSignalsFromItsCore) {
    // Declared before the bench, so the workbench is in place when the driver looks for its core
    // and outlives that driver.
    TWorkbenchScope scope(cSignals);
    TSignalCore* core = &scope.Workbench.SignalCore();
    // 12 input bits, 8 output bits and index 7; the signals use just 4 of the input bits.
    TSimBench<sim::TSimDigitalIOConfigurable, TTestConfigurable> bench(12, 8, uint8_t(7));
    TKorvo_DigitalIOConfigurable& bank = *bench.Instrument->Driver;

    TSignalInstrument& instrument = bank.SignalInstrument;
    ASSERT_EQ(instrument.GetInputSignalCount(), 2);
    ASSERT_EQ(instrument.GetOutputSignalCount(), 1);
    // The text has no "Designator" entry, so the core's own designator is taken.
    EXPECT_EQ(instrument.GetDesignator(), "U_DIO");
    EXPECT_EQ(instrument.Inputs[1]->GetName(), "Mode[2..0]");
    EXPECT_EQ(bank.InstrumentIndex, 7); // from the core's configuration register
    EXPECT_EQ(bank.ConfigurationKind, 10);
    EXPECT_EQ(bank.InputLength, 12);
    EXPECT_EQ(bank.OutputLength, 8);
    // The lookup ignores letter case and the bit range: "mode" finds "Mode[2..0]".
    EXPECT_EQ(instrument.GetSignalByName(QStringLiteral("mode"))->GetWidth(), 3);
    auto* data = dynamic_cast<TDigitalIOSignal*>(instrument.Outputs[0].Get());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->DisplayKind, eDisplay_LEDDigits);
    EXPECT_EQ(data->DisplayRadix, 3);

    // Inputs pack from bit 0: Ready is bit 0, Mode bits 1 to 3.
    bench.Sim->SetInputPins(0, 0b1011);
    instrument.UpdateSignals(-1, 0);
    EXPECT_EQ(instrument.Inputs[0]->GetValue(), 1u);
    // 0b1011 without its lowest bit is 0b101, which is 5.
    EXPECT_EQ(instrument.Inputs[1]->GetValue(), 5u);
    data->SetSignalValue(0xC3);
    EXPECT_EQ(bench.Sim->OutputPins(0), 0xC3u);

    // A new design whose text names outputs only keeps the inputs it had.
    core->Configuration =
        QStringLiteral("Designator=U2|Output0Name=Led|Output0Width=1|Output1Name=Bus|Output1Width=4");
    // Holding a reference keeps the old signal alive, so a new one cannot turn up at the same
    // address and pass the identity check below.
    const InterfacePtr<IIOSignal> ready = instrument.Inputs[0];
    EXPECT_TRUE(bank.InvalidateResources());
    ASSERT_EQ(instrument.GetOutputSignalCount(), 2);
    ASSERT_EQ(instrument.GetInputSignalCount(), 2);
    EXPECT_EQ(instrument.Inputs[0].Get(), ready.Get());
    // A designator in the text takes precedence over the core's "U_DIO".
    EXPECT_EQ(instrument.GetDesignator(), "U2");

    // Released resources forget every signal until the next load.
    bank.ReleaseResources();
    // Looks at the lists directly, since asking for a count could load the signals again while the
    // workbench still offers its core.
    EXPECT_TRUE(instrument.Inputs.empty() && instrument.Outputs.empty());
    TTestConfigurable::Bench = nullptr;
    EXPECT_EQ(instrument.GetInputSignalCount(), 0); // no core now: nothing to build from
    // The released "U2" must not linger either.
    EXPECT_EQ(instrument.GetDesignator(), "");
}
