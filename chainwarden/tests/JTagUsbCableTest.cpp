// The USB cable: command words and batches against a recording transport, and chain scans
// and shifts bit-exact through the cable into the simulated USB cable.
#include <deque>

#include <gtest/gtest.h>

#include "chainwarden/JTagUsbCable.h"
#include "chainwarden/JTagUsbPort.h"
#include "chainwarden/tests/TestDeviceManager.h"
#include "sim/SimUsbCable.h"
#include "testing/SimChainChannel.h"

using namespace chainwarden;

namespace {

// Records every write and answers from a script; transfers can be made to fail.
class TRecordingTransport : public TUsbTransport {
public:
    int32_t WritePipe(const uint8_t* Data, int32_t& Length) override {
        if (FailWrites > 0) {
            --FailWrites;
            Length = 0;
            return 31;
        }
        Length = std::min(Length, TakeAtMost);
        Written.push_back(QByteArray(reinterpret_cast<const char*>(Data), Length));
        return 0;
    }
    int32_t ReadPipe(uint8_t* Data, int32_t& Length) override {
        ++Reads;
        Length = std::min<int32_t>(Length, int32_t(Answers.size()));
        for (int32_t i = 0; i < Length; ++i) {
            Data[i] = Answers.front();
            Answers.pop_front();
        }
        return 0;
    }
    QByteArray All() const {
        QByteArray all;
        for (const QByteArray& w : Written)
            all += w;
        return all;
    }

    std::vector<QByteArray> Written;
    std::deque<uint8_t> Answers;
    int FailWrites = 0;
    int32_t TakeAtMost = 1 << 20;
    int Reads = 0;
};

} // namespace

TEST(UsbBuffer, ClockedBitsPackFourToAWordAndWordsCloseAsTheCableNeeds) {
    TRecordingTransport transport;
    TUsbBuffer buffer(transport);
    for (int i = 0; i < 5; ++i)
        buffer.QueueBit(false, i == 4, i % 2 == 0, true);
    EXPECT_EQ(buffer.AnswerCount(), 4);
    EXPECT_EQ(buffer.QueuedBytes(), 4);
    buffer.QueueBit(false, false, true, false); // another capture flag: a new word
    buffer.QueueBit(true, false, true, false);  // another routing bit: a new word
    buffer.QueueWord(0x71, 1, true);            // a sample closes the open word...
    buffer.QueueBit(true, false, false, false); // ...so the next bit starts one
    transport.Answers = {0, 0xA0, 0, 0x80, 0, 0x80};
    buffer.Send();
    EXPECT_EQ(transport.All().toHex(), "11e403e10161016901f100690010"); // argument byte first, end word last
    // Four bits in the top of 0xA0 (bit k = clock k: 0,1,0,1), one in 0x80, then the sample.
    EXPECT_EQ(buffer.TakeAnswer().ToText(), "111010");
    EXPECT_EQ(buffer.QueuedBytes(), 0);
}

// Whole vectors are queued a word at a time: the wire bytes and decoded answers must be
// those of the same clocks queued one by one, whatever the capture pattern, the open word
// left before them, or where the batches fall.
TEST(UsbBuffer, QueuedVectorsMatchBitByBitQueuing) {
    // Answers a fixed pseudo-random byte stream, so both buffers see the same answers.
    class TStreamTransport : public TUsbTransport {
    public:
        int32_t WritePipe(const uint8_t* Data, int32_t& Length) override {
            Written.append(reinterpret_cast<const char*>(Data), Length);
            return 0;
        }
        int32_t ReadPipe(uint8_t* Data, int32_t& Length) override {
            for (int32_t i = 0; i < Length; ++i)
                Data[i] = uint8_t((FState = FState * 1103515245u + 12345u) >> 16);
            return 0;
        }
        QByteArray Written;

    private:
        uint32_t FState = 7;
    };
    auto pattern = [](int64_t size, uint64_t seed) {
        TBitVector bits;
        for (int64_t i = 0; i < size; ++i)
            bits.Append(((seed = seed * 6364136223846793005ull + 1442695040888963407ull) >> 61) & 1);
        return bits;
    };
    enum Capture { None, All, Mixed, WordRuns };
    struct Case {
        int64_t bits;
        Capture capture;
        int before; // clocked bits already open in a word
        bool routing;
    };
    const Case cases[] = {
        {0, All, 0, false},     {3, All, 0, false},         {4, None, 0, true},    {67, All, 1, false},
        {64, Mixed, 0, false},  {129, WordRuns, 3, true},   {2047, All, 0, false}, {2048, None, 2, true},
        {4099, Mixed, 0, true}, {4096, WordRuns, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.bits << " bits, capture " << c.capture << ", " << c.before << " open");
        const TBitVector tms = pattern(c.bits, 1), tdi = pattern(c.bits, 2);
        TBitVector mask;
        if (c.capture == All) mask = TBitVector::Filled(c.bits, true);
        if (c.capture == Mixed) mask = pattern(c.bits, 3);
        if (c.capture == WordRuns)
            for (int64_t i = 0; i < c.bits; ++i)
                mask.Append((i / 8) % 3 != 1);
        TStreamTransport wordsTransport, bitsTransport;
        TUsbBuffer words(wordsTransport), bits(bitsTransport);
        for (int k = 0; k < c.before; ++k) {
            words.QueueBit(c.routing, true, false, c.capture != None);
            bits.QueueBit(c.routing, true, false, c.capture != None);
        }
        words.QueueBits(c.routing, tms, tdi, mask);
        for (int64_t i = 0; i < c.bits; ++i)
            bits.QueueBit(c.routing, tms.Get(i), tdi.Get(i), !mask.IsEmpty() && mask.Get(i));
        words.Send();
        bits.Send();
        EXPECT_EQ(wordsTransport.Written.toHex(), bitsTransport.Written.toHex());
        EXPECT_EQ(words.TakeAnswer(), bits.TakeAnswer());
    }

    // A cable that answers every captured clock with its own TDI gives TDI back.
    class TLoopbackTransport : public TUsbTransport {
    public:
        int32_t WritePipe(const uint8_t* Data, int32_t& Length) override {
            for (int32_t w = 0; w + 1 < Length; w += 2) {
                const uint8_t argument = Data[w], opcode = Data[w + 1];
                if (!(opcode & 0x80)) continue;
                const int n = (opcode & 0x70) == 0x60 ? opcode & 0x07 : 1;
                uint8_t tdo = 0;
                for (int k = 0; k < n; ++k)
                    tdo |= uint8_t(((argument >> (2 * k)) & 1) << (8 - n + k));
                FAnswers.push_back(0);
                FAnswers.push_back(tdo);
            }
            return 0;
        }
        int32_t ReadPipe(uint8_t* Data, int32_t& Length) override {
            Length = std::min<int32_t>(Length, int32_t(FAnswers.size()));
            std::copy_n(FAnswers.begin(), Length, Data);
            FAnswers.erase(FAnswers.begin(), FAnswers.begin() + Length);
            return 0;
        }

    private:
        std::deque<uint8_t> FAnswers;
    };
    for (const int64_t size : {1, 63, 64, 1021, 65536 + 5}) {
        TLoopbackTransport loopback;
        TUsbBuffer buffer(loopback);
        const TBitVector tdi = pattern(size, 4);
        buffer.QueueBits(false, TBitVector::Filled(size, false), tdi, TBitVector::Filled(size, true));
        buffer.Send();
        EXPECT_EQ(buffer.TakeAnswer(), tdi) << size;
    }
}

TEST(UsbBuffer, BatchesOfAtMost512BytesWithRetriesAndShortAnswersFail) {
    struct Case {
        int words;
        std::vector<int> batches; // bytes of each batch written
    };
    const Case cases[] = {
        {0, {2}}, {1, {4}}, {254, {510}}, {255, {512}}, {256, {512, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        TRecordingTransport transport;
        transport.TakeAtMost = 200; // the cable takes part of each write: the rest follows
        TUsbBuffer buffer(transport);
        for (int i = 0; i < c.words; ++i)
            buffer.QueueWord(0x20, uint8_t(i));
        if (buffer.QueuedBytes() > 0 || c.words == 0) buffer.Send();
        std::vector<int> batches;
        int sum = 0;
        for (const QByteArray& w : transport.Written) {
            sum += int(w.size());
            if (w.endsWith(QByteArray("\x00\x10", 2)) || sum == 512) {
                batches.push_back(sum);
                sum = 0;
            }
        }
        EXPECT_EQ(batches, c.batches);
    }
    // The 255th captured word fills the batch: it goes at once, and its 510 answer bytes
    // are read in requests of up to 512.
    TRecordingTransport full;
    TUsbBuffer fullBuffer(full);
    full.Answers.assign(510, 0xFF);
    for (int i = 0; i < 254 * 4 + 1; ++i)
        fullBuffer.QueueBit(false, false, false, true);
    EXPECT_EQ(full.All().size(), 512);
    EXPECT_EQ(full.Reads, 1);
    EXPECT_EQ(fullBuffer.TakeAnswer(), TBitVector::Filled(254 * 4 + 1, true));
    EXPECT_EQ(fullBuffer.QueuedBytes(), 0);

    // Three failed writes are retried; a fourth fails the batch.
    TRecordingTransport flaky;
    TUsbBuffer flakyBuffer(flaky);
    flaky.FailWrites = 3;
    flakyBuffer.QueueWord(0x20, 1);
    EXPECT_NO_THROW(flakyBuffer.Send());
    flaky.FailWrites = 4;
    flakyBuffer.QueueWord(0x20, 1);
    EXPECT_THROW(flakyBuffer.Send(), EJTagError);
    // A short answer is a failure, never bits read as 0.
    TRecordingTransport shortAnswer;
    TUsbBuffer shortBuffer(shortAnswer);
    shortBuffer.QueueBit(false, false, false, true);
    shortBuffer.QueueWord(0x71, 0, true);
    shortAnswer.Answers = {0, 0x80, 0};
    try {
        shortBuffer.Send();
        ADD_FAILURE() << "no error";
    } catch (const EJTagError& e) {
        EXPECT_TRUE(e.Message().contains("3 of 4")) << e.Message().toStdString();
    }
    EXPECT_EQ(shortBuffer.QueuedBytes(), 0);
}

TEST(UsbCable, ScansAndShiftsReachTheSimulatedCableBitExact) {
    chainwarden_test::TTestDeviceManager manager;
    manager.Add(0x0001C473u, "Tessaplex-3000XN", "Tessaplex", 4);
    manager.Add(0x0A0B1001u, "HardOne", "F", 6);
    manager.Add(0x0C0D2001u, "HardTwo", "F", 9);
    sim::TTessaplexBoard board;
    board.HardChain().AddDevice("h0", 6, 0x0A0B1001u);
    sim::TSimDevice& target = board.HardChain().AddDevice("h1", 9, 0x0C0D2001u);
    auto& reg = static_cast<sim::TSimValueRegister&>(target.AddRegister(
        0x1A5, std::make_unique<sim::TSimValueRegister>(300, sim::BitsFromWord(0xFEEDFACE1234ull, 300))));
    sim::TSimUsbCable simCable(board);
    chainwarden_test::TSimUsbTransport transport(simCable);
    TUsbCablePort port(transport);
    EXPECT_EQ(port.Ping(), "11");
    TJTagUsbCable boardCable(port, false), hardCable(port, true);
    TJTagChannel boardChannel(QStringLiteral("Tessaplex"), nullptr, &boardCable);
    TJTagChannel hard(QStringLiteral("Hard-Devices"), nullptr, &hardCable, &boardChannel);
    boardChannel.SetRouting({false, 0, 0xFF, true}); // JTAG chains: reset to Run-Test/Idle on open
    hard.SetRouting({true, 0, 0xFF, true});

    boardChannel.ScanChain();
    EXPECT_EQ(boardChannel.GetStringForDevicesOnChain(), "0001C473");
    EXPECT_FALSE(simCable.OutputsOn()) << "outputs off after the last close";
    board.Controller().SetRegister(1, 1); // the soft chain selected: opening the hard chain selects it
    hard.ScanChain();
    EXPECT_EQ(board.Controller().SelectedChannel(), 0);
    ASSERT_EQ(hard.GetDeviceCount(), 2);
    EXPECT_EQ(hard.GetDevice(1)->GetIdCodeFromDevice(), 0x0C0D2001u);

    hard.OpenChannel();
    EXPECT_EQ(hard.LoadIR_InOut(0x1A5, 1), 0x1u);
    TBitVector data;
    for (int i = 0; i < 300; ++i)
        data.Append(i % 7 < 3);
    hard.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    EXPECT_EQ(hard.ShiftDeviceDR(data, 300, 1, true, true), TBitVector::FromWord(0xFEEDFACE1234ull, 300));
    hard.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    hard.CloseChannel();
    EXPECT_EQ(QString::fromStdString(sim::BitsToText(reg.Value())), data.ToText());
}

// Each chain runs the cable at its own timing while open and gives the previous timing
// back on close; a timing the cable already has is not sent again.
TEST(UsbCable, ChainsSetTheCableTimingWhileOpenAndRestoreItOnClose) {
    sim::TTessaplexBoard board;
    sim::TSimUsbCable simCable(board);
    chainwarden_test::TSimUsbTransport transport(simCable);
    TUsbCablePort port(transport);
    TJTagUsbCable jtag(port, false), spi(port, true);
    spi.SetTicks(50);
    auto timing = [&] {
        return std::vector<int>{simCable.Timing(0), simCable.Timing(1), simCable.Timing(2)};
    };
    jtag.Open();
    EXPECT_EQ(timing(), (std::vector<int>{4, 4, 4}));
    spi.Open();
    port.Delay(3);
    spi.Flush();
    EXPECT_EQ(timing(), (std::vector<int>{50, 50, 50}));
    EXPECT_EQ(simCable.Delays(), 3); // ticks waited
    spi.Close();
    jtag.Flush();
    EXPECT_EQ(timing(), (std::vector<int>{4, 4, 4}));
    jtag.Close();
    EXPECT_EQ(timing(), (std::vector<int>{0, 0, 0}));

    TRecordingTransport recording;
    TUsbCablePort recorded(recording);
    TJTagUsbCable first(recorded, false), second(recorded, false);
    first.Open();
    second.Open(); // the same timing: no words
    second.Close();
    first.Close();
    EXPECT_EQ(recording.All().toHex(), "044104420444015000100041004200440050"
                                       "0010");
}

namespace {

// Counts the batches a simulated cable receives.
class TCountingSimTransport : public chainwarden_test::TSimUsbTransport {
public:
    using TSimUsbTransport::TSimUsbTransport;
    int32_t WritePipe(const uint8_t* Data, int32_t& Length) override {
        ++Writes;
        return TSimUsbTransport::WritePipe(Data, Length);
    }
    int Writes = 0;
};

} // namespace

// An SPI call goes to the cable as one batch, with the bit timing as delay words: two
// pauses before each clock and two after each byte.
TEST(UsbCable, SpiExchangesGoInOneBatchWithTheirBitDelays) {
    sim::TTessaplexBoard board; // its hard chain holds no device: TDI comes back at TDO
    sim::TSimUsbCable simCable(board);
    TCountingSimTransport transport(simCable);
    TUsbCablePort port(transport);
    port.Buffer().QueueWord(0x55, 1); // direct mode: routing 0 reaches the hard chain
    TJTagUsbCable cable(port, false);
    TJTagChannel spi(QStringLiteral("SPI-Devices"), nullptr, &cable);
    spi.OpenChannel();
    const int writes = transport.Writes, delays = simCable.Delays();

    EXPECT_EQ(spi.SPI_SendReceiveByte(0xA5), 0xA5);
    EXPECT_EQ(transport.Writes - writes, 1);
    EXPECT_EQ(simCable.Delays() - delays, 18);

    uint8_t buffer[3] = {0x01, 0x80, 0x3C};
    spi.SPI_SendReceiveData(buffer[0], 3);
    EXPECT_EQ(transport.Writes - writes, 2);
    EXPECT_EQ(simCable.Delays() - delays, 18 * 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer), 3).toHex(), "01803c");

    // Bytes that answer nothing wait in the cable's queue; a delay of the channel joins them.
    spi.SPI_SendAddress24(0x123456);
    spi.AddJtagDelay(5);
    EXPECT_EQ(transport.Writes - writes, 2);
    spi.FlushJTAGBuffer();
    EXPECT_EQ(transport.Writes - writes, 3);
    EXPECT_EQ(simCable.Delays() - delays, 18 * 7 + 5);
    spi.CloseChannel();
}

namespace {

// Simulated cables behind a bus that records what is opened and closed, and fails the test
// when two cables are open at once or a transfer reaches a closed cable.
class TRecordingBus : public TUsbDeviceBus {
public:
    explicit TRecordingBus(int Cables) {
        for (int i = 0; i < Cables; ++i) {
            FBoards.push_back(std::make_unique<sim::TTessaplexBoard>());
            FCables.push_back(std::make_unique<sim::TSimUsbCable>(*FBoards.back()));
        }
    }
    int32_t Enumerate() override { return FListed = int32_t(FCables.size()); }
    int32_t Open(int32_t Index) override {
        if (Index >= FListed) return UsbErrorCannotOpen;
        EXPECT_EQ(FOpen, -1) << "a second cable opened while " << FOpen << " is open";
        FOpen = Index;
        Events.push_back("open " + std::to_string(Index));
        return 0;
    }
    void Close(int32_t Index) override {
        EXPECT_EQ(FOpen, Index);
        FOpen = -1;
        Events.push_back("close " + std::to_string(Index));
    }
    void Forget() override { FListed = 0; }
    int32_t Bulk(int32_t Index, bool Out, uint8_t* Data, int32_t& Length) override {
        EXPECT_EQ(FOpen, Index) << "a transfer to a cable that is not open";
        chainwarden_test::TSimUsbTransport transport(*FCables[size_t(Index)]);
        return Out ? transport.WritePipe(Data, Length) : transport.ReadPipe(Data, Length);
    }
    QString ProductName(int32_t) override { return QStringLiteral("Cable"); }
    QString SerialNumber(int32_t Index) override { return QString::number(Index + 7); }

    std::vector<std::string> Events;
    int32_t OpenIndex() const { return FOpen; }

private:
    std::vector<std::unique_ptr<sim::TTessaplexBoard>> FBoards;
    std::vector<std::unique_ptr<sim::TSimUsbCable>> FCables;
    int32_t FListed = 0;
    int32_t FOpen = -1;
};

} // namespace

// Alternating between two cables reopens the device on every switch; releasing the ports
// closes the open cable, and transfers then fail until the cables are enumerated again.
TEST(UsbJtagManager, OneCableIsOpenAtATimeAndReleasingThePortsClosesIt) {
    auto owned = std::make_unique<TRecordingBus>(2);
    TRecordingBus& bus = *owned;
    TJtagPortList list(std::make_unique<TUsbJtagManager>(std::move(owned)), nullptr);
    list.ScanJTagPorts();
    ASSERT_EQ(list.GetJTagPortCount(), 3);
    IJtagPort* first = list.GetJTagPort(1);
    IJtagPort* second = list.GetJTagPort(2);
    EXPECT_EQ(first->GetShortDescription(), "Cable (ID: 7)");
    EXPECT_EQ(second->GetShortDescription(), "Cable (ID: 8)");

    bus.Events.clear();
    EXPECT_TRUE(first->InitializeJTagPort());
    EXPECT_TRUE(second->InitializeJTagPort());
    EXPECT_TRUE(second->InitializeJTagPort());
    EXPECT_TRUE(first->InitializeJTagPort());
    EXPECT_EQ(bus.Events,
              (std::vector<std::string>{"close 1", "open 0", "close 0", "open 1", "close 1", "open 0"}));

    list.ReleaseJTagPorts();
    EXPECT_EQ(bus.OpenIndex(), -1);
    bus.Events.clear();
    EXPECT_FALSE(first->InitializeJTagPort());
    EXPECT_TRUE(bus.Events.empty()) << "a released cable is not opened again before the next scan";

    list.ScanJTagPorts();
    EXPECT_TRUE(first->InitializeJTagPort());
}
