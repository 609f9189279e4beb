// Chain scans and register shifts of the channel, driven into the board simulator.
#include <random>

#include <gtest/gtest.h>

#include "chainwarden/tests/TestDeviceManager.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "sim/TessaplexBoard.h"
#include "testing/SimChainChannel.h"

using namespace chainwarden;
using chainwarden_test::TSimChainChannel;
using chainwarden_test::TTestDeviceManager;

namespace {

// A device without an IDCODE has BYPASS selected after a TAP reset, so it contributes a single 0
// bit to the identification scan where others contribute 32 bits. The channel reports its code as
// 0.
struct TDeviceDesc {
    int IrLength;
    std::optional<uint32_t> IdCode;
};

// The device added first is position 0, the one nearest TDI. The chain is returned so that a
// channel can be constructed from the call directly.
sim::TSimChain& Build(sim::TSimChain& chain, const std::vector<TDeviceDesc>& descs) {
    for (size_t i = 0; i < descs.size(); ++i)
        chain.AddDevice("d" + std::to_string(i), descs[i].IrLength, descs[i].IdCode);
    return chain;
}

QString Hex8(uint32_t v) {
    return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

// Collects only the clocks that reach the chain during the action, so an empty result proves that
// nothing was sent.
std::vector<sim::TSimClock> Record(TSimChainChannel& channel, const std::function<void()>& action) {
    channel.Chain().StartRecording();
    action();
    return channel.Chain().StopRecording();
}

// One character per clock with the first clock at the left. Bit 0 is shifted first, so this reads
// in the opposite direction to register text, where bit 0 is at the right.
std::string Tdi(const std::vector<sim::TSimClock>& clocks) {
    std::string s;
    for (const auto& c : clocks)
        s += c.Tdi ? '1' : '0';
    return s;
}
std::string Tms(const std::vector<sim::TSimClock>& clocks) {
    std::string s;
    for (const auto& c : clocks)
        s += c.Tms ? '1' : '0';
    return s;
}

} // namespace

TEST(JTagChannelScan, CountsPositionsAndIdcodesOfSimulatedChains) {
    struct Case {
        const char* name;
        std::vector<TDeviceDesc> devices;
    };
    const Case cases[] = {
        {"one device", {{4, 0x0001C473u}}},
        {"two devices", {{6, 0x2ABCD0FFu}, {10, 0x00000093u}}},
        {"eight devices, IR 2 to 32 bits",
         {{2, 0x10000001u},
          {32, 0x20000003u},
          {5, 0x30000005u},
          {17, 0x40000007u},
          {3, 0x50000009u},
          {8, 0x6000000Bu},
          {29, 0x7000000Du},
          {4, 0x8000000Fu}}},
        {"with and without IDCODE",
         {{4, std::nullopt}, {8, 0x0123456Fu}, {6, std::nullopt}, {5, 0x00F0F0F1u}}},
        {"manufacturer 0x6E keeps its version", {{4, 0x700000DDu}, {4, 0x700000DFu}}},
        {"no devices", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::TSimChain chain;
        TSimChainChannel channel(Build(chain, c.devices));
        // Works before any scan has filled the device list. The empty chain gives 0 here and,
        // unlike a faulty chain, also passes ScanChain without an exception.
        EXPECT_EQ(channel.GetChainLength(), int(c.devices.size()));
        channel.ScanChain();
        ASSERT_EQ(channel.GetDeviceCount(), int(c.devices.size()));
        QString expectedText;
        for (size_t i = 0; i < c.devices.size(); ++i) {
            // Masking clears the top four bits, the version: 0x2ABCD0FF becomes 0x0ABCD0FF. A code
            // whose manufacturer field, bits 1 to 11, is 0x6E keeps them: 0x700000DD does, while
            // 0x700000DF has 0x6F there and becomes 0x000000DF.
            const uint32_t expected = GetMaskedIdCode(c.devices[i].IdCode.value_or(0));
            InterfacePtr<IJTagDevice> device = channel.GetDevice(int(i));
            ASSERT_TRUE(device);
            EXPECT_EQ(device->GetIdCodeFromDevice(), expected) << "position " << i;
            EXPECT_EQ(device->GetIndex(), int(i));
            EXPECT_EQ(device->GetCurrentDeviceName(), "Unknown");
            expectedText += Hex8(expected);
        }
        EXPECT_EQ(channel.GetStringForDevicesOnChain(), expectedText);
        // Each call closed what it opened, so a caller that opened nothing has nothing to close.
        EXPECT_EQ(channel.OpenCount(), 0);
    }
    // The expected codes in the loop come from GetMaskedIdCode itself, so these literals are what
    // pins its behaviour.
    EXPECT_EQ(GetMaskedIdCode(0x700000DDu), 0x700000DDu); // manufacturer 0x6E
    EXPECT_EQ(GetMaskedIdCode(0x7000000Fu), 0x0000000Fu);
}

TEST(JTagChannelScan, ChainsThatDoNotAnswerFailClearlyAndRetireEveryDevice) {
    struct Case {
        const char* name;
        int devices;
        sim::TdoFault fault;
        const char* message;
    };
    const Case cases[] = {
        {"open chain", 2, sim::TdoFault::StuckAtOne, "TDO stays at 1"},
        {"broken chain", 2, sim::TdoFault::StuckAtZero, "never reached TDO"},
        {"more than 910 devices", 911, sim::TdoFault::None, "more than 910 devices"},
    };
    // Besides the exception, each case checks that no device stays listed, that the earlier ones
    // are retired and that the channel is closed again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::TSimChain chain;
        for (int i = 0; i < c.devices; ++i)
            chain.AddDevice("d", 2, 0x00000001u | (uint32_t(i) << 12));
        TSimChainChannel channel(chain);
        // A first scan fills the list of the two short chains so that there is something to
        // retire. The chain of 911 would already throw here, outside the try block, so its list
        // stays empty and the expected retired count is 0.
        if (c.devices < 10) channel.ScanChain();
        const int before = channel.GetDeviceCount();
        InterfacePtr<IJTagDevice> kept = channel.GetDevice(0);
        // The fault is set only after the good scan, so the next scan meets a chain that used to
        // answer.
        chain.SetFault(c.fault);

        // The length query reports these failures as 0, where ScanChain throws.
        EXPECT_EQ(channel.GetChainLength(), 0);
        try {
            channel.ScanChain();
            ADD_FAILURE() << "no error";
        } catch (const EJTagError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.message))) << e.Message().toStdString();
        }
        EXPECT_EQ(channel.GetDeviceCount(), 0);
        EXPECT_EQ(channel.RetiredDeviceCount(), before);
        if (kept) {
            EXPECT_EQ(kept->GetIndex(), -1); // an old reference stays usable
        }
        EXPECT_EQ(channel.OpenCount(), 0);

        // Through the interface the failure is a status, never an empty answer.
        IJTagChannel& intf = channel;
        // The preset text shows that a failed call clears its output and does not leave the
        // caller's old value in place.
        QString text = QStringLiteral("stale");
        EXPECT_EQ(intf.Raw_GetStringForDevicesOnChain(&text), E_UNEXPECTED);
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(intf.Raw_ScanChain(), E_UNEXPECTED);
    }
}

TEST(JTagChannelScan, RescanKeepsDeviceObjectsAndReusesRetiredOnes) {
    sim::TSimChain chain;
    Build(chain, {{4, 0x0000A001u}, {5, std::nullopt}, {6, 0x0000B001u}});
    TSimChainChannel channel(chain);
    channel.ScanChain();
    // Raw pointers hold no reference; they serve to compare object identity and are not
    // dereferenced.
    std::vector<IJTagDevice*> first;
    for (int i = 0; i < 3; ++i)
        first.push_back(channel.GetDevice(i).Get());

    channel.ScanChain();
    // With an unchanged chain, position 1 keeps its object too, although it has no IDCODE to be
    // recognised by.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(channel.GetDevice(i).Get(), first[i]) << i;

    chain.SetFault(sim::TdoFault::StuckAtZero);
    // The failed scan retires all three objects, so the next good scan has to fetch them from the
    // retired list.
    EXPECT_THROW(channel.ScanChain(), EJTagError);
    chain.SetFault(sim::TdoFault::None);
    channel.ScanChain();
    // Devices with an IDCODE come back from the retired list.
    EXPECT_EQ(channel.GetDevice(0).Get(), first[0]);
    EXPECT_EQ(channel.GetDevice(2).Get(), first[2]);
    // Retiring had set the index to -1; coming back on line gives the object its position again.
    EXPECT_EQ(channel.GetDevice(0)->GetIndex(), 0);
}

TEST(JTagChannelScan, AFailingCableIsReportedNotReadAsZeros) {
    sim::TSimChain chain;
    Build(chain, {{4, 0x0000A001u}});
    TSimChainChannel channel(chain);
    channel.ScanChain();
    // Set after a good scan, so that the loss strikes during the shift and not while the device
    // list is being built.
    channel.SimCable().LoseCaptureAfter = 3;
    IJTagChannel& intf = channel;
    uint32_t value = 123;
    EXPECT_EQ(intf.Raw_ShiftBits_Word_InOut(0, 8, false, &value), E_UNEXPECTED);
    // The 0 replaces the preset 123, but a register could hold 0 as well, so only the status tells
    // a caller that the read failed.
    EXPECT_EQ(value, 0u);
    EXPECT_THROW(channel.ScanChain(), EJTagError);
}

TEST(JTagChannelOpen, OpensNestAndOnlyTheOutermostPairTouchesTheCable) {
    sim::TSimChain chain;
    TSimChainChannel channel(chain);
    // An unmatched close is not counted: the first open below still reaches the hardware, and its
    // own pair of closes balances it.
    channel.CloseChannel(); // without an open: nothing
    EXPECT_EQ(channel.SimCable().HardwareCloses, 0);
    // Success is -1, the LongBool for true, and the inner open reports it as well although it does
    // not touch the cable.
    EXPECT_EQ(channel.OpenChannel(), -1);
    EXPECT_EQ(channel.OpenChannel(), -1);
    EXPECT_EQ(channel.SimCable().HardwareOpens, 1);
    channel.CloseChannel();
    EXPECT_EQ(channel.SimCable().HardwareCloses, 0);
    channel.CloseChannel();
    EXPECT_EQ(channel.SimCable().HardwareCloses, 1);

    channel.SimCable().FailOpen = true;
    IJTagChannel& intf = channel;
    LongBool opened = -1;
    EXPECT_EQ(intf.Raw_OpenChannel(&opened), E_UNEXPECTED);
    EXPECT_EQ(opened, 0);
    // A failed open is not counted, so the caller owes no close for it.
    EXPECT_EQ(channel.OpenCount(), 0);
}

// Scans the four devices once and keeps the channel open in Run-Test/Idle, the state from which
// the tests start. Channel is declared after Chain because it is built on it and must be destroyed
// before it.
class JTagChannelShift : public ::testing::Test {
protected:
    // Four devices with distinct IR lengths, IR capture values and user registers.
    struct TTarget {
        int IrLength;
        uint32_t IdCode;
        uint32_t Opcode;
        int DrLength;
        uint64_t IrCapture;
        uint64_t DrCapture;
    };
    // The register lengths lie below, at and above the 32-bit word, which the word calls treat
    // differently. Each IR capture value ends in the bits 01 that the JTAG standard prescribes.
    const std::vector<TTarget> Targets = {
        {5, 0x00011001u, 0x05, 7, 0x1D, 0x55},
        {8, 0x00022001u, 0xA7, 32, 0xC5, 0xDEADBEEF},
        {3, 0x00033001u, 0x02, 13, 0x5, 0x1ACE},
        {12, 0x00044001u, 0x3C3, 40, 0x9A1, 0xF00DCAFE12ull},
    };

    void SetUp() override {
        for (size_t i = 0; i < Targets.size(); ++i) {
            const TTarget& t = Targets[i];
            auto& device = Chain.AddDevice(std::make_unique<sim::TSimDevice>(
                "d" + std::to_string(i), t.IrLength, t.IdCode, t.IrCapture));
            // The device owns the register; the list only keeps a typed pointer to it, valid as
            // long as Chain lives.
            Registers.push_back(static_cast<sim::TSimValueRegister*>(
                &device.AddRegister(t.Opcode, std::make_unique<sim::TSimValueRegister>(
                                                  t.DrLength, sim::BitsFromWord(t.DrCapture, t.DrLength)))));
            // The manager has to know a code before ScanChain runs, since the channel learns the
            // instruction length from it.
            Manager.Add(t.IdCode, QStringLiteral("Part%1").arg(i), QStringLiteral("Family"), t.IrLength);
        }
        Channel.ScanChain();
        // This outer open spans the whole test, so opens made inside the channel's calls merely
        // nest. TearDown closes it.
        Channel.OpenChannel();
        Channel.ForceToState(RUN_TEST_IDLE);
    }
    void TearDown() override { Channel.CloseChannel(); }

    // Shifting a 32-bit value by 32 is undefined in C++, so widths from 32 up are answered
    // separately.
    uint32_t AllOnes(int bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

    TTestDeviceManager Manager;
    sim::TSimChain Chain;
    std::vector<sim::TSimValueRegister*> Registers;
    TSimChainChannel Channel{Chain};
};

TEST_F(JTagChannelShift, IrAndDrShiftsReachOnlyTheAddressedDeviceBitExact) {
    std::mt19937 random(7);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("device " + std::to_string(k));
        const TTarget& t = Targets[k];
        ASSERT_EQ(Channel.GetDevice(k)->GetInstructionLength(), t.IrLength);
        // A 32-bit instruction word: the device takes its low IR-length bits.
        EXPECT_EQ(Channel.LoadIR_InOut(t.Opcode | (0xFFFFF000u & ~AllOnes(t.IrLength)), k), t.IrCapture);
        // Devices that are not addressed receive all ones, the BYPASS instruction, whatever their
        // IR length.
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(Chain.Device(j).Instruction(), j == k ? t.Opcode : AllOnes(Targets[j].IrLength)) << j;
        // The last bits that entered the target are its instruction; the rest passed through.
        const sim::TBits& received = Chain.Device(k).LastIrScan().Received;
        ASSERT_GE(received.size(), size_t(t.IrLength));
        EXPECT_EQ(sim::TBits(received.end() - t.IrLength, received.end()),
                  sim::BitsFromWord(t.Opcode, t.IrLength));

        // Word form: a register longer than a word reads as its low 32 bits.
        {
            // For the 40-bit register the data is still 32 bits wide, and the upper eight bits are
            // shifted in as zeros.
            const uint32_t data = random() & AllOnes(t.DrLength);
            // The 40-bit capture 0xF00DCAFE12 comes back as 0x0DCAFE12.
            EXPECT_EQ(Channel.LoadDR_InOut(data, t.DrLength, k), uint32_t(t.DrCapture));
            EXPECT_EQ(sim::WordFromBits(Registers[k]->Value()), data);
            // LoadDR above starts and ends in Run-Test/Idle by itself. The ShiftDR calls expect
            // Shift-DR and stop in Exit1-DR, so the caller makes the moves before and after.
            Channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
            // The register captures its fixed value again, not the data just written to it.
            EXPECT_EQ(Channel.ShiftDR_Word_InOut(0, t.DrLength, k), uint32_t(t.DrCapture));
            Channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        }
        // Text form: most significant first, the last character shifted first.
        QString text;
        for (int i = 0; i < t.DrLength; ++i)
            text += QChar(random() & 1 ? u'1' : u'0');
        // The same text is captured and sent, so both the answer and the final register value must
        // equal it; a reversal in either direction shows up.
        Registers[k]->SetCaptureValue(sim::BitsFromText(text.toStdString()));
        Channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        const QString answer = Channel.ShiftDR_String_InOut(text, k);
        Channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        EXPECT_EQ(answer.toStdString(), text.toStdString()); // the register returned what it captured
        EXPECT_EQ(QString::fromStdString(sim::BitsToText(Registers[k]->Value())), text);
        // Every other device only passed bits through its BYPASS register.
        for (int j = 0; j < 4; ++j)
            if (j != k) {
                // A DR scan is one clock longer for each of the three bypassed devices, so the
                // 7-bit register takes 10 clocks.
                EXPECT_EQ(Chain.Device(j).LastDrScan().Received.size(), size_t(3 + t.DrLength)) << j;
            }
    }
    // A fill shift repeats its one character.
    Channel.LoadIR_In(Targets[1].Opcode, 1);
    Registers[1]->SetCaptureValue(sim::BitsFromWord(0x12345678, 32));
    // The answer is the captured 0x12345678 with its most significant bit first, while the
    // register itself ends up filled with ones.
    EXPECT_EQ(Channel.LoadDR_Out(1, 32, 1).toStdString(), "00010010001101000101011001111000");
    EXPECT_EQ(sim::WordFromBits(Registers[1]->Value()), 0xFFFFFFFFu);
}

// Position 0 is nearest TDI, so the first bits clocked in travel on to the highest position. The
// expected strings therefore start with the last device.
TEST(JTagChannelShiftTraffic, ClocksFollowTheOrderOfTheChain) {
    TTestDeviceManager manager;
    manager.Add(0x00000101u, "Six", "F", 6);
    manager.Add(0x00000201u, "Ten", "F", 10);
    manager.Add(0x00000301u, "Eight", "F", 8);
    sim::TSimChain chain;
    Build(chain, {{6, 0x00000101u}, {10, 0x00000201u}, {8, 0x00000301u}});
    TSimChainChannel channel(chain);
    channel.ScanChain();
    channel.OpenChannel();
    channel.ForceToState(SHIFT_DR);
    EXPECT_EQ(chain.Device(0).State(), sim::TapState::ShiftDR);
    EXPECT_EQ(channel.CurrentTapState(), SHIFT_DR);

    auto dr = Record(channel, [&] { channel.ShiftDR_Word_In(5, 3, 1); });
    EXPECT_EQ(Tdi(dr), "01010"); // device 2's BYPASS, 1-0-1 from bit 0, device 0's BYPASS
    // TMS rises with the last bit, which is shifted while the TAP moves on to Exit1-DR. That is
    // why the state has to be set again before the next shift.
    EXPECT_EQ(Tms(dr), "00001");

    channel.ForceToState(SHIFT_DR);
    dr = Record(channel, [&] { channel.ShiftDR_Word_In(5, 3, 0); });
    // Two BYPASS bits for devices 2 and 1 come first, then 1-0-1; nothing follows because no
    // device lies before position 0.
    EXPECT_EQ(Tdi(dr), "00101");
    EXPECT_EQ(Tms(dr), "00001");

    channel.ForceToState(SHIFT_IR);
    const auto ir = Record(channel, [&] { channel.ShiftIR_Word_In(0x09, 1); });
    // Eight ones for device 2, then 0x09 as ten bits from bit 0, then six ones for device 0: 24
    // clocks, with TMS set on the last.
    EXPECT_EQ(Tdi(ir), "11111111"
                       "1001000000"
                       "111111");
    EXPECT_EQ(Tms(ir), std::string(23, '0') + "1");

    // Empty text shifts nothing even with a count of 5, and a move to the current state needs no
    // clock.
    EXPECT_TRUE(Record(channel, [&] { channel.ShiftBits(QString(), 5, true, true); }).empty());
    EXPECT_TRUE(Record(channel, [&] { channel.MoveToState(channel.CurrentTapState()); }).empty());
    // Addressed operations on an index that is not on line do nothing.
    EXPECT_TRUE(Record(channel, [&] {
                    // With three devices the valid indices are 0 to 2; 3, -1 and 7 yield 0 or
                    // empty text and no exception.
                    EXPECT_EQ(channel.LoadDR_InOut(1, 8, 3), 0u);
                    EXPECT_EQ(channel.ShiftIR_Out(1, -1), QString());
                    channel.LoadIR_In(1, 7);
                }).empty());
    // "0" with a count of 12 shifts twelve zeros.
    channel.ForceToState(SHIFT_DR);
    EXPECT_EQ(Tdi(Record(channel, [&] { channel.ShiftBits(QStringLiteral("0"), 12, false, false); })),
              std::string(12, '0'));
    // The text is taken from its last character and starts over when used up: 0, 1, 1, then 0, 1
    // for a count of 5.
    EXPECT_EQ(Tdi(Record(channel, [&] { channel.ShiftBits(QStringLiteral("110"), 5, false, false); })),
              "01101");
    channel.CloseChannel();
}

TEST(JTagChannelTap, TheModelFollowsTheHardwareThroughArbitraryClocks) {
    sim::TSimChain chain;
    Build(chain, {{4, 0x00000001u}, {7, std::nullopt}});
    TSimChainChannel channel(chain);
    // Model and hardware must start from a common state, or the comparison below would mean
    // nothing.
    channel.ResetTAP();
    std::mt19937 random(99);
    // The table is indexed by the numeric value of TTapState, in which Test-Logic-Reset is 1. The
    // empty slot 0 keeps the names in step, and the order must follow the enumeration.
    const char* names[] = {
        "",         "Test-Logic-Reset", "Run-Test/Idle", "Select-DR-Scan", "Capture-DR",     "Shift-DR",
        "Exit1-DR", "Pause-DR",         "Exit2-DR",      "Update-DR",      "Select-IR-Scan", "Capture-IR",
        "Shift-IR", "Exit1-IR",         "Pause-IR",      "Exit2-IR",       "Update-IR"};
    for (int i = 0; i < 400; ++i) {
        // TMS is 1 in about one clock of three. More ones would keep driving the TAP back to
        // Test-Logic-Reset, which five in a row reach from any state.
        channel.NextState(random() % 3 == 0);
        ASSERT_EQ(sim::TapStateName(chain.Device(1).State()), names[channel.CurrentTapState()]) << i;
    }
    // Visits the states in numeric order, so each move starts wherever the previous one ended.
    for (int s = TEST_LOGIC_RESET; s <= UPDATE_IR; ++s) {
        channel.MoveToState(static_cast<TTapState>(s));
        EXPECT_EQ(sim::TapStateName(chain.Device(0).State()), names[s]);
    }
}

TEST(JTagChannelBoard, ControllerRegistersAndSpiSelectionOnASimulatedBoard) {
    sim::TTessaplexBoard board;
    TSimChainChannel boardChannel(board.BoardChain(), nullptr, QStringLiteral("Tessaplex"));
    // The hard channel is given the board channel and reaches the controllers through it; its own
    // chain holds the devices behind the controller.
    TSimChainChannel hardChannel(board.HardChain(), &boardChannel);
    boardChannel.ScanChain();
    ASSERT_EQ(boardChannel.GetStringForDevicesOnChain(), "0001C473");

    boardChannel.OpenChannel();
    boardChannel.ForceToState(RUN_TEST_IDLE);
    // Address 255 stands for every controller, while the read below names the one at position 0.
    hardChannel.WriteControllerRegister(255, 1); // every controller selects the soft-device chain
    EXPECT_EQ(board.SelectedChain(), &board.SoftChain());
    EXPECT_EQ(hardChannel.ReadControllerRegister(0), 1);
    EXPECT_EQ(hardChannel.SPI_SelectDevice(0, 5), -1);
    // Device number 5 goes above the two low bits, which hold 2: 5 * 4 + 2 = 22.
    EXPECT_EQ(board.Controller().Register(1), (5 * 4 + 2));
    EXPECT_EQ(board.SelectedChain(), &board.SpiBus()); // the multiplexed lines reach the SPI bus
    EXPECT_THROW(hardChannel.ReadControllerRegister(3), EJTagError); // no controller there
    boardChannel.CloseChannel();
}

TEST(JTagChannelSpi, BytesGoOutMostSignificantFirstAndSampleBeforeTheClock) {
    sim::TSimChain wire; // TDI straight to TDO: every byte comes back as sent
    TSimChainChannel channel(wire);
    EXPECT_EQ(channel.SPI_SendReceiveByte(0xA5), 0xA5);
    uint8_t buffer[3] = {0x01, 0x80, 0x3C};
    // Takes the first byte by reference and a count, and puts each received byte where the sent
    // one was. The buffer must therefore hold at least that many bytes.
    channel.SPI_SendReceiveData(buffer[0], 3);
    EXPECT_EQ(buffer[0], 0x01);
    EXPECT_EQ(buffer[1], 0x80);
    EXPECT_EQ(buffer[2], 0x3C);
    // The SPI select line is TMS, so setting the pin shows in GetTMS.
    channel.SPI_SetSelectPin(1);
    EXPECT_EQ(channel.GetTMS(), 1);
}

TEST(JTagChannelShiftText, CapturedTextHasTheOrientationOfTheShiftedText) {
    sim::TSimChain wire; // what goes in at TDI is seen at TDO in the same clock
    TSimChainChannel channel(wire);
    // The text is not symmetric, so an answer in the order of arrival would come back reversed.
    EXPECT_EQ(channel.ShiftBits_String_InOut(QStringLiteral("110100"), false), "110100");
    EXPECT_EQ(channel.ShiftBits_Word_InOut(0xA5, 8, false), 0xA5u);
    EXPECT_EQ(channel.ShiftBits_Out(1, 3, false), "111");
    EXPECT_EQ(channel.ShiftBits_Out(7, 2, false), "00");                          // any fill but 1 is a zero
    // 36 clocks send 32 ones and then four zeros; the word returned holds the first 32 bits that
    // came back.
    EXPECT_EQ(channel.ShiftBits_Word_InOut(0xFFFFFFFFu, 36, false), 0xFFFFFFFFu); // bits above 31 are 0
    EXPECT_EQ(BitsOfWord(5, 3), "101");
    EXPECT_EQ(BitsOfWord(1, 0), "");
    // Widths beyond 32 are padded on the left: 34 digits are two zeros and then the 32 bits of the
    // word.
    EXPECT_EQ(BitsOfWord(0x80000001u, 34), "0010000000000000000000000000000001");
}

TEST(JTagChannelScan, InstructionLengthsThatDoNotAddUpFailTheScan) {
    TTestDeviceManager manager;
    manager.Add(0x00000101u, "Six", "F", 6);
    manager.Add(0x00000201u, "Ten", "F", 10);
    sim::TSimChain chain;
    Build(chain, {{6, 0x00000101u}, {10, 0x00000201u}});
    TSimChainChannel channel(chain);
    // The sum of both registers, 6 + 10, measured on the chain without a scan before it.
    EXPECT_EQ(channel.MeasureInstructionChain(), 16);
    EXPECT_EQ(chain.Device(1).Instruction(), 0x3FFu); // the measurement leaves BYPASS
    channel.ScanChain();
    EXPECT_EQ(channel.GetDeviceCount(), 2);

    sim::TSimChain wrong; // the second device's register is one bit longer than named
    // The manager knows 6 and 10 bits, 16 together, but the chain measures 17. A wrong split would
    // put instructions into the wrong devices, so the scan has to refuse it.
    Build(wrong, {{6, 0x00000101u}, {11, 0x00000201u}});
    TSimChainChannel wrongChannel(wrong);
    try {
        wrongChannel.ScanChain();
        ADD_FAILURE() << "no error";
    } catch (const EJTagError& e) {
        EXPECT_TRUE(e.Message().contains("add up to 17 bits")) << e.Message().toStdString();
    }
    EXPECT_EQ(wrongChannel.GetDeviceCount(), 0);
    // The codes had already been read when the lengths were compared, so both new devices end up
    // retired and none listed.
    EXPECT_EQ(wrongChannel.RetiredDeviceCount(), 2);
    EXPECT_EQ(wrongChannel.OpenCount(), 0);
}

TEST(JTagChannelScan, InstructionRegistersLongerThanTheBypassFillFailTheScan) {
    struct Case {
        const char* name;
        std::vector<int> irLengths;
        bool known; // the device manager names every device's length
        bool fits;
    };
    // The limit is 4098 bits, which 2049 + 2049 meets exactly. At 4099 the scan must fail even
    // where the manager's lengths add up to the true total, so knowing the lengths does not lift
    // the limit.
    const Case cases[] = {
        {"exactly the fill", {2049, 2049}, true, true},
        {"one bit beyond", {2049, 2050}, false, false},
        {"one bit beyond, lengths known", {2049, 2050}, true, false},
        {"far beyond", {3000, 3000, 3000}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestDeviceManager manager;
        sim::TSimChain chain;
        int total = 0;
        for (size_t i = 0; i < c.irLengths.size(); ++i) {
            // Bit 0 is set as in any valid IDCODE, and the number from bit 12 up keeps the codes
            // distinct, so each can have its own length in the manager.
            const uint32_t code = 0x00000001u | (uint32_t(i + 1) << 12);
            chain.AddDevice("d" + std::to_string(i), c.irLengths[i], code);
            if (c.known) manager.Add(code, QStringLiteral("Long%1").arg(i), "F", c.irLengths[i]);
            total += c.irLengths[i];
        }
        TSimChainChannel channel(chain);
        if (c.fits) {
            EXPECT_EQ(channel.MeasureInstructionChain(), total);
            channel.ScanChain();
            EXPECT_EQ(channel.GetDeviceCount(), int(c.irLengths.size()));
            continue;
        }
        // Asking for the chain's text with no list present has to fail just like an explicit scan,
        // so both ways in are tried on the same channel.
        for (const auto& attempt : std::vector<std::function<void()>>{
                 [&] { channel.ScanChain(); }, [&] { channel.GetStringForDevicesOnChain(); }}) {
            try {
                attempt();
                ADD_FAILURE() << "no error";
            } catch (const EJTagError& e) {
                EXPECT_TRUE(e.Message().contains("more than 4098 bits")) << e.Message().toStdString();
            }
        }
        EXPECT_EQ(channel.GetDeviceCount(), 0) << "no half-built list";
        EXPECT_EQ(channel.OpenCount(), 0);
    }
}

// The transfer counts matter as much as the bits: clocks are gathered and handed to the cable once
// per operation. A change that sends them piecemeal breaks this test even if the data stays right.
TEST(JTagChannelQueue, EachOperationReachesTheCableInOneTransferBitExact) {
    // A long register in the middle of the chain, shifted as bit vectors and as text.
    constexpr int Length = 70001;
    TTestDeviceManager manager;
    manager.Add(0x00011001u, "A", "F", 5);
    manager.Add(0x00022001u, "B", "F", 7);
    manager.Add(0x00033001u, "C", "F", 3);
    sim::TSimChain chain;
    chain.AddDevice("a", 5, 0x00011001u);
    sim::TSimDevice& target = chain.AddDevice("b", 7, 0x00022001u);
    auto& reg = static_cast<sim::TSimValueRegister&>(
        target.AddRegister(0x11, std::make_unique<sim::TSimValueRegister>(Length)));
    chain.AddDevice("c", 3, 0x00033001u);
    TSimChainChannel channel(chain);
    channel.ScanChain();
    channel.OpenChannel();
    channel.ForceToState(RUN_TEST_IDLE);
    // A reference to the cable's own counter, so setting it to 0 before a step counts that step
    // alone.
    int& transfers = channel.SimCable().Transfers;

    transfers = 0;
    channel.LoadIR_In(0x11, 1);
    EXPECT_EQ(transfers, 1);
    EXPECT_EQ(target.Instruction(), 0x11u);

    std::mt19937 random(11);
    TBitVector data, captured;
    for (int i = 0; i < Length; ++i) {
        data.Append(random() & 1);
        captured.Append(random() & 1);
    }
    sim::TBits capturedBits;
    for (int i = 0; i < Length; ++i)
        capturedBits.push_back(captured.Get(i));
    // The capture value must be in place before the TAP passes Capture-DR on its way to Shift-DR.
    reg.SetCaptureValue(capturedBits);
    transfers = 0;
    channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    // The result holds the target's bits alone; those from the BYPASS registers of the other two
    // devices are left out.
    EXPECT_EQ(channel.ShiftDeviceDR(data, Length, 1, true, true), captured);
    channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    // Move, shift and move are three operations and so three transfers. LoadDR_InOut below does
    // the same path as one operation and needs one.
    EXPECT_EQ(transfers, 3);
    EXPECT_EQ(QString::fromStdString(sim::BitsToText(reg.Value())), data.ToText());

    // The text form at the edge gives the same bits; a word read gives the low 32.
    transfers = 0;
    EXPECT_EQ(channel.LoadDR_InOut(0x89ABCDEFu, Length, 1), captured.LowWord());
    EXPECT_EQ(transfers, 1);
    // The word fills the low 32 bits, and the remaining 69969 are shifted in as zeros.
    EXPECT_EQ(sim::WordFromBits(reg.Value()), 0x89ABCDEFu);
    channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    EXPECT_EQ(channel.ShiftDR_String_InOut(data.ToText(), 1), captured.ToText());
    channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);

    // Board-controller style access: four scans, one transfer.
    transfers = 0;
    channel.ReadControllerRegister(1);
    EXPECT_EQ(transfers, 1);
    channel.CloseChannel();
    // The channel's model and the simulated hardware agree after the close, so no gathered clock
    // was left unsent.
    EXPECT_EQ(channel.CurrentTapState(), RUN_TEST_IDLE);
    EXPECT_EQ(sim::TapStateName(chain.Device(0).State()), "Run-Test/Idle");
}
