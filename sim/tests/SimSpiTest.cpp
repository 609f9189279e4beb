// The devices on the simulated board's SPI bus, driven bit by bit with the board drivers'
// frames and arithmetic: flashes of every part and size, the clock synthesiser, both
// real-time clocks, the board identification and the power monitor.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "benchware/BoardController/BoardController_Arithmetic.h"
#include "benchware/ClockSynth/ICS307_Arithmetic.h"
#include "benchware/PowerMonitor/PowerMonitor_Arithmetic.h"
#include "benchware/RealTimeClock/RealTimeClock_Arithmetic.h"
#include "sim/SimBoardId.h"
#include "sim/SimClockSynth.h"
#include "sim/SimPowerMonitor.h"
#include "sim/SimRealTimeClock.h"
#include "sim/SimSpiFlash.h"
#include "sim/tests/SimSpiMaster.h"

using namespace sim;
using namespace sim_test;

namespace {

// IDCODEs that choose the kind of board TBench builds. They differ only in the part-number field
// (0x001A, 0x001C, 0x001D), and the kind decides which SPI devices and controller registers a test
// finds.
constexpr uint32_t TP2 = 0x0001A473, TP3000XN = 0x0001C473, TP3000XNUpdate = 0x0001D473;

// A stopped clock and a board of a kind with its SPI devices.
struct TBench {
    explicit TBench(uint32_t idcode)
        : Board(idcode) {
        // The devices are given the bench's own clock, so simulated time moves for them only as
        // Time does. The reset that follows leaves the board chain in Run-Test/Idle, where the
        // scans in Register start.
        AddDefaultDevices(Board, Time);
        ResetToIdle(Board.BoardChain());
    }
    // The cast to a reference throws std::bad_cast when another kind of device sits at the
    // address, so a wrong address ends the test instead of reading a wrong object.
    template <class T> T& Slave(int address) { return dynamic_cast<T&>(*Board.SpiBus().Slave(address)); }
    // A controller register through the JTAG protocol.
    uint32_t Register(uint8_t address) {
        // Two instruction/data pairs: the first latches the register's address, the second scans
        // the register itself. Bit 7 of the address marks a write, so with it clear the zeros
        // shifted in here leave the register alone while its value comes out.
        auto& chain = Board.BoardChain();
        Scan(chain, true, BitsFromWord(TSimBoardController::InstructionAddress, 4));
        Scan(chain, false, BitsFromWord(address, 8));
        Scan(chain, true, BitsFromWord(TSimBoardController::InstructionData, 4));
        return uint32_t(
            WordFromBits(Scan(chain, false, TBits(size_t(TSimBoardController::RegisterWidth(address))))));
    }
    // Must stay above Board: members are destroyed in reverse order, so the clock outlives the
    // board whose devices were given it.
    TSimTime Time{TSimTimeStart::Stepped};
    TTessaplexBoard Board;
};

// Byte i is (7 * i + seed) mod 256. As 7 is odd the values repeat only after 256 bytes, so data
// displaced by fewer bytes does not compare equal. Pattern(10, 1) is 1, 8, 15 and so on up to 64.
QByteArray Pattern(int size, int seed) {
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + seed) & 0xFF);
    return data;
}

} // namespace

TEST(SimSpiFlash, EveryPartWritesReadsAndErases) {
    struct Case {
        uint8_t Signature; // M25P signature or in-system flash device byte
        bool InSystem;
    };
    const Case cases[] = {{0x10, false}, {0x11, false}, {0x12, false}, {0x13, false}, {0x14, false},
                          {0x15, false}, {0x22, true},  {0x24, true},  {0x25, true},  {0x26, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Signature);
        TBench bench(TP3000XNUpdate);
        // Points at the array inside the simulated chip, which the bus owns, so it is good only
        // while this round's bench lives. It lets the test look at the contents without any SPI
        // command.
        std::vector<uint8_t>* memory;
        if (c.InSystem)
            memory = &bench.Board.SpiBus()
                          .AddSlave(30, std::make_unique<TSimInSystemFlash>(bench.Time, c.Signature))
                          .Memory();
        else
            memory = &bench.Board.SpiBus()
                          .AddSlave(30, std::make_unique<TSimSpiFlash>(bench.Time, c.Signature))
                          .Memory();
        TBoardSpiMaster master(bench.Board, bench.Time);
        TFlashOps flash(master, 30, c.InSystem);
        const int32_t highest = flash.HighestAddress();
        ASSERT_GT(highest, 0);
        if (!c.InSystem) {
            // The highest address is inclusive, so a chip of 0x200000 bytes reports 0x1FFFFF.
            EXPECT_EQ(size_t(highest) + 1, memory->size());
        }

        // A download that starts inside a page, three pages and a bit long.
        const int32_t start = 100;
        // With 256-byte pages this is 818 bytes from address 100: 156 to the end of the first
        // page, two full pages, then 150 in the fourth. Write therefore has to split the data at
        // page boundaries, not every 256 bytes from the start.
        const QByteArray data = Pattern(3 * flash.PageSize() + 50, c.Signature);
        flash.Write(start, data);
        EXPECT_EQ(flash.Read(start, int32_t(data.size())), data);
        // The sector holding it erased, and only that sector.
        const QByteArray tail = Pattern(64, 3);
        // 4096 bytes below the end of the chip, which has to be outside the sector at address 0
        // for the tail to survive the sector erase. The tail is written before that erase, or its
        // survival would prove nothing.
        const int32_t farAway = highest + 1 - 4096;
        flash.Write(farAway, tail);
        flash.EraseSector(0);
        EXPECT_EQ(flash.Read(start, int32_t(data.size())), QByteArray(data.size(), char(0xFF)));
        EXPECT_EQ(flash.Read(farAway, 64), tail);
        // The whole chip.
        flash.EraseChip();
        // Looks at the whole array directly, so a byte left unerased anywhere is found, not just
        // in the ranges read over SPI. The next line expects the blank check to return the last
        // address it was given, 299, when the 300 bytes are blank.
        EXPECT_TRUE(std::all_of(memory->begin(), memory->end(), [](uint8_t b) { return b == 0xFF; }));
        EXPECT_EQ(benchware::BlankCheckResult(flash.Read(0, 300), 299), 299);
    }
}

TEST(SimSpiFlash, PageProgramWrapsInsideItsPageAndOnlyClearsBits) {
    TBench bench(TP3000XN);
    // The model itself, for looking at the status register without sending a frame that would move
    // the clock or the bus.
    auto& chip = bench.Slave<TSimSpiFlash>(2);
    TBoardSpiMaster master(bench.Board, bench.Time);
    TFlashOps flash(master, 2, false);
    // Programming can turn ones into zeros but not back, so the second write is ANDed into the
    // first: 0xF0 & 0x3C = 0x30. Getting a one back takes an erase.
    flash.Write(0x1000, QByteArray(1, char(0xF0)));
    flash.Write(0x1000, QByteArray(1, char(0x3C)));
    EXPECT_EQ(uint8_t(flash.Read(0x1000, 1)[0]), 0x30);
    // Ten bytes from offset 250 in one frame: the last four land at the page's start.
    master.Select(2);
    flash.WriteEnable();
    // Sent as one raw frame because flash.Write would split it at the page boundary. Of the ten
    // bytes, six fill 0x20FA to 0x20FF and the address then wraps, putting the other four at
    // 0x2000 to 0x2003.
    master.Frame(benchware::M25P::PageProgramFrame(0x2000 + 250, Pattern(10, 1)));
    EXPECT_EQ(chip.Status() & 1, 1) << "busy while it programs";
    EXPECT_EQ(flash.Read(0x2000, 4), QByteArray(4, char(0xFF))) << "a busy chip answers no read";
    // The reads below need the program finished; until the wait has moved the clock past the busy
    // time they would get 0xFF, as the read above did.
    flash.Wait(benchware::M25P::WriteTimeoutMs);
    EXPECT_EQ(flash.Read(0x2000 + 250, 6), Pattern(10, 1).left(6));
    EXPECT_EQ(flash.Read(0x2000, 4), Pattern(10, 1).mid(6));
    // Address 0x2100 is the first byte of the next page. It stays erased because the address
    // wrapped instead of carrying on.
    EXPECT_EQ(uint8_t(flash.Read(0x2000 + 256, 1)[0]), 0xFF);
    // Without write enable nothing is programmed or erased.
    master.Frame(benchware::M25P::PageProgramFrame(0x3000, QByteArray(4, 0)));
    // The earlier program used up its write enable, so neither command may act. Zeros at 0x3000
    // would show that the program ran, and 0xFF at 0x1000 would show that the erase did.
    master.Frame(QByteArray(1, char(benchware::M25P::BulkErase)));
    EXPECT_EQ(flash.Read(0x3000, 4), QByteArray(4, char(0xFF)));
    EXPECT_EQ(flash.Read(0x1000, 1), QByteArray(1, char(0x30)));
}

TEST(SimSpiFlash, AChipStuckBusyEndsInATimeoutError) {
    for (bool inSystem : {false, true}) {
        TBench bench(TP3000XNUpdate);
        // Both flash models expose the same busy timer, so one stuck setting serves either kind.
        // The device addresses, 22 and 1, must match those given to TFlashOps below.
        TSimFlashBusy& busy = inSystem ? bench.Slave<TSimInSystemFlash>(22).BusyTime()
                                       : bench.Slave<TSimSpiFlash>(1).BusyTime();
        busy.SetStuck(true);
        TBoardSpiMaster master(bench.Board, bench.Time);
        TFlashOps flash(master, inSystem ? 22 : 1, inSystem);
        // Taken from the simulated clock, so the timeout of several seconds is measured in board
        // time and not in the time the test takes to run.
        const int64_t start = bench.Time.Now();
        try {
            flash.EraseSector(0);
            ADD_FAILURE() << "a stuck chip reported its erase done";
        } catch (const benchware::EFlashTimeoutError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("still busy"))) << e.Message().toStdString();
        }
        // Now counts nanoseconds, hence the division by 1'000'000. The 2 ms on top leaves room for
        // the frames and the last poll; a wait that ran clearly past its limit would fail here.
        const int64_t limitMs = inSystem ? 5500 : benchware::M25P::SectorEraseTimeoutMs;
        EXPECT_LE((bench.Time.Now() - start) / 1'000'000, limitMs + 2);
    }
}

TEST(SimClockSynth, ControlWordsLoadAndReadBackThroughTheController) {
    TBench bench(TP3000XN);
    TBoardSpiMaster master(bench.Board, bench.Time);
    const auto& synth = bench.Slave<TSimClockSynth>(4);
    for (uint32_t target :
         {6'000'000u, 20'000'000u, 25'000'000u, 27'000'000u, 40'000'000u, 133'000'000u, 200'000'000u}) {
        const uint32_t word = benchware::CalculateICS307ControlWord(target);
        master.Select(4);
        // Three zero bytes and then the 24-bit word, highest byte first: 0x123456 would go out as
        // 00 00 00 12 34 56.
        QByteArray frame(3, '\0');
        frame.append(char(word >> 16)).append(char(word >> 8)).append(char(word));
        master.Frame(frame);
        EXPECT_EQ(synth.Word(), word);
        // The controller register is wider than the word, so only its low 24 bits are compared.
        EXPECT_EQ(bench.Register(TSimBoardFirmware::RegisterClock) & 0xFFFFFF, word);
        EXPECT_DOUBLE_EQ(synth.OutputFrequency(), benchware::GetICS307Frequency(word));
        // The exact comparison above shows that device and driver decode a word alike; this one
        // shows that the word chosen is close to the request. The tolerance is 0.1 percent, 133
        // kHz at 133 MHz.
        EXPECT_NEAR(synth.OutputFrequency(), target, target * 1e-3) << target;
    }
}

namespace {
// The TP2 clock's pin-level exchange: data set, clock up and down; answers read after
// the falling edge.
struct TPinClock {
    TSimChain& Bus;
    // The select travels on the line that carries TMS on a JTAG chain, and it is active low: the
    // bytes are shifted with it low, and raising it ends the exchange.
    void Line(bool select) { Bus.SetLines(false, select, false); }
    // Exchanges one byte, highest bit first, in both directions at once. The data line is set
    // while the clock is low, so it is steady at the rising edge; 0x81 goes out as 1, six zeros,
    // 1.
    uint8_t Shift(uint8_t out) {
        uint8_t in = 0;
        for (int bit = 7; bit >= 0; --bit) {
            const bool d = (out >> bit) & 1;
            Bus.SetLines(false, false, d);
            Bus.SetLines(true, false, d);
            Bus.SetLines(false, false, d);
            in = uint8_t((in << 1) | (Bus.Tdo() ? 1 : 0));
        }
        return in;
    }
    void Write(uint8_t reg, uint8_t value) {
        // Raising the select before lowering it gives a fresh falling edge whatever state the line
        // was left in, so the address byte is taken as the start of a new exchange.
        Line(true);
        Line(false);
        Shift(reg | benchware::RtcTP2::WriteBit);
        Shift(value);
        Line(true);
    }
    uint8_t Read(uint8_t reg) {
        Line(true);
        Line(false);
        Shift(reg);
        // The clock answers only while it is being clocked, so a zero byte is sent to bring the
        // register's value in.
        const uint8_t value = Shift(0);
        Line(true);
        return value;
    }
};
} // namespace

TEST(SimRealTimeClock, BothKindsRunAcrossASimulatedMinute) {
    struct Case {
        QDateTime Set;
        QDateTime After; // a minute on
    };
    // An ordinary minute, a step into a leap day, and a step across day, month, year and century.
    // The milliseconds are whole tens, and the TP2 clock has to return them unchanged.
    const Case cases[] = {
        {QDateTime(QDate(2026, 12, 17), QTime(10, 15, 30, 250)),
         QDateTime(QDate(2026, 12, 17), QTime(10, 16, 30, 250))},
        {QDateTime(QDate(2024, 2, 28), QTime(23, 59, 30)), QDateTime(QDate(2024, 2, 29), QTime(0, 0, 30))},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 990)),
         QDateTime(QDate(2000, 1, 1), QTime(0, 0, 59, 990))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Set.toString(Qt::ISODateWithMs).toStdString());
        {
            TBench bench(TP2);
            TBoardSpiMaster master(bench.Board, bench.Time);
            master.Select(6);
            // Asked for only after Select(6), since the selection decides which chain the board
            // returns here.
            TPinClock clock{*bench.Board.SelectedChain()};
            for (auto [reg, value] : benchware::RtcTP2::DateTimeRegisters(c.Set))
                clock.Write(reg, value);
            bench.Time.Advance(60 * NanosecondsPerSecond);
            clock.Write(benchware::RtcTP2::Control, benchware::RtcTP2::ReadControlValue);
            std::array<uint8_t, 7> registers{};
            // Register 4 is skipped, so from there on the index and the register number part:
            // registers[4] holds register 5, and registers[6] holds register 7.
            const uint8_t order[7] = {0, 1, 2, 3, 5, 6, 7};
            for (int i = 0; i < 7; ++i)
                registers[size_t(i)] = clock.Read(order[i]);
            EXPECT_EQ(benchware::RtcTP2::DecodeDateTime(registers), c.After);
            EXPECT_EQ(clock.Read(benchware::RtcTP2::Control), benchware::RtcTP2::ReadControlValue);
        }
        if (c.Set.date().year() < 2000) continue; // the 3000 clock counts from 2000
        TBench bench(TP3000XN);
        TBoardSpiMaster master(bench.Board, bench.Time);
        master.Select(6);
        // A command byte followed by seven zeros that clock the answer out. The byte received
        // during the command carries no data, so block[0] comes from in[1].
        auto readBlock = [&] {
            const QByteArray in =
                master.Frame(QByteArray(1, char(benchware::Rtc3000::ReadDateTime)) + QByteArray(7, 0));
            std::array<uint8_t, 7> block{};
            for (int i = 0; i < 7; ++i)
                block[size_t(i)] = uint8_t(in[i + 1]);
            return block;
        };
        EXPECT_FALSE(benchware::Rtc3000::DecodeBlock(readBlock())) << "never set";
        QByteArray set(1, char(benchware::Rtc3000::WriteDateTime));
        for (uint8_t b : benchware::Rtc3000::EncodeBlock(c.Set))
            set.append(char(b));
        master.Frame(set);
        bench.Time.Advance(60 * NanosecondsPerSecond);
        const auto block = readBlock();
        // This clock keeps no fractions: 10:16:30.250 is expected back as 10:16:30.000.
        const QDateTime after = c.After.addMSecs(-c.After.time().msec()); // whole seconds only
        EXPECT_EQ(benchware::Rtc3000::DecodeBlock(block), after);
        // Qt counts Monday as 1. The two dates that get this far, 17 December 2026 and 29 February
        // 2024, are both Thursdays, so the byte must be 4.
        EXPECT_EQ(block[4], after.date().dayOfWeek());
        master.Frame(QByteArray::fromRawData("\x10\x5A", 2));
        // The length is given because the frame contains a zero byte, which would otherwise end
        // the string. 0x90 is 0x10 with the top bit set and reads back what the frame before
        // wrote; the answer is in the second byte.
        EXPECT_EQ(uint8_t(master.Frame(QByteArray::fromRawData("\x90\0", 2))[1]), 0x5A);
    }
}

TEST(SimBoardId, SeveralBoardsAndRecordsBeyondTheSixth) {
    TBench bench(TP2);
    auto& id = bench.Slave<TSimBoardId>(16);
    // The main board is already there; then a daughter board, peripherals and empty sites.
    id.AddBoard({0x1122334455667788ull, "DB31.03", 0x00000201, 0x0000000A});
    id.AddBoard({0x0102030405060708ull, "PB01.01", 0x00000301, 0x0000000A});
    // An empty site takes an index just as a board does. With the main board at 0, the sites run 1
    // and 2 boards, 3 and 4 empty, 5 a board, 6 empty, 7 and 8 boards: nine in all.
    id.AddEmptySite();
    id.AddEmptySite();
    id.AddBoard({0x00000000DEADBEEFull, "PB02.04", 0x00000302, 0x0000000B});
    id.AddEmptySite();
    id.AddBoard({0x0A0B0C0D0E0F1011ull, "PB15.02", 0xCAFE0001, 0x0000000C}); // index 7
    id.AddBoard({0x0000000000000099ull, "", 0, 0});                          // index 8, no class

    TBoardSpiMaster master(bench.Board, bench.Time);
    master.Select(16);
    const QByteArray status = master.Frame(benchware::PlugInStatusFrame());
    const int32_t count = benchware::PlugInSiteCount(uint8_t(status[2]));
    ASSERT_EQ(count, 9);
    // The first two bytes arrive while the request is still being sent and are dropped. For a
    // record it is the first three.
    const QStringList texts =
        benchware::PlugInStatusTexts(master.Frame(benchware::PlugInIndexListFrame(count)).mid(2));
    EXPECT_EQ(texts, QStringList({"80", "80", "80", "00", "00", "80", "00", "80", "80"}));
    std::vector<benchware::TBoardId_PlugInInfo> infos;
    for (int i = 0; i < count; ++i)
        infos.push_back(benchware::DecodePlugInRecord(
            texts[i], master.Frame(benchware::PlugInRecordFrame(i)).mid(3, benchware::PlugInRecordSize)));
    EXPECT_EQ(infos[0].ClassId, "TP2.08");
    EXPECT_EQ(infos[1].UniqueId, "1122334455667788");
    EXPECT_EQ(infos[1].ClassId, "DB31.03");
    EXPECT_FALSE(infos[3].Present);
    EXPECT_EQ(infos[5].UniqueId, "00000000DEADBEEF");
    EXPECT_EQ(infos[7].ClassId, "PB15.02");
    EXPECT_EQ(infos[7].UniqueId, "0A0B0C0D0E0F1011");
    EXPECT_EQ(infos[7].BatchId, "CAFE0001");
    EXPECT_EQ(infos[7].VendorId, "0000000C");
    // Presence is decided by the site's status text and not by what the record contains: site 8
    // counts as present although three of its fields decode to nothing.
    EXPECT_TRUE(infos[8].Present);
    EXPECT_EQ(infos[8].UniqueId, "0000000000000099");
    EXPECT_TRUE(infos[8].ClassId.isEmpty() && infos[8].BatchId.isEmpty() && infos[8].VendorId.isEmpty());
}

TEST(SimPowerMonitor, ScriptedRailsAndTemperatureReadBack) {
    TBench bench(TP2);
    auto& low = bench.Slave<TSimPowerMonitor>(17);
    auto& high = bench.Slave<TSimPowerMonitor>(18);
    // Rail 3's current steps up at each conversion: 0.5, 1.0, 1.5 A.
    double amps = 0;
    // Runs once per conversion and adds before it returns, so the first reading is 0.5 A, or 0.5 *
    // 0.047 * 20 = 0.47 V at the converter's input. An extra conversion on this channel would
    // shift the later expected values.
    low.SetChannelSource(3, [&amps] { return (amps += 0.5) * 0.047 * 20; });
    high.SetChannelVolts(1, 1.25 * 0.047 * 20);
    high.SetTemperature(-5.25);
    TBoardSpiMaster master(bench.Board, bench.Time);
    // Goes the whole way from rail index to converter and channel, raw count, volts and finally
    // the rail's own unit. The count arrives high byte first, after the byte received during the
    // command: 0x12 then 0x34 gives 0x1234.
    auto read = [&](int32_t index) {
        benchware::TPowerMonitorChannel where{};
        EXPECT_TRUE(benchware::GetChannelADC(index, where));
        master.Select(where.Device);
        const QByteArray in = master.Exchange(
            QByteArray(1, char(benchware::PowerMonitorConvert(where.Channel))) + QByteArray(2, 0));
        const int32_t raw = uint8_t(in[1]) * 256 + uint8_t(in[2]);
        return benchware::VoltsToValue(index, benchware::RawToVolts(raw, index));
    };
    struct Case {
        int32_t Index;
        double Value;
    };
    // The three readings of rail 3 depend on their order. Rail 13 is channel 1 of converter 18,
    // set above; rails 7, 10 and 11 show what the board supplies unscripted.
    const Case cases[] = {{3, 0.5}, {3, 1.0}, {3, 1.5}, {13, 1.25}, {7, 1.2}, {10, 3.3}, {11, 5.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(read(c.Index), c.Value, 0.01) << c.Index;

    for (auto [converter, celsius] : {std::pair{17, 32.5}, {18, -5.25}}) {
        master.Select(uint8_t(converter));
        const QByteArray in = master.Exchange(QByteArray(1, char(benchware::PowerMonitorConvertTemperature)) +
                                              QByteArray(2 * benchware::PowerMonitorTemperaturePairs, 0));
        // Only the last pair holds the wanted temperature. With three pairs the answer would fill
        // bytes 1 to 6, and the last pair would start at 1 + 2 * 2 = 5.
        const int last = 1 + 2 * (benchware::PowerMonitorTemperaturePairs - 1);
        EXPECT_DOUBLE_EQ(benchware::RawToTemperature(uint8_t(in[last]) * 256 + uint8_t(in[last + 1])),
                         celsius);
    }
    master.Select(17);
    master.Exchange(QByteArray(1, char(benchware::PowerMonitorReset)));
    master.Select(17);
    master.Exchange(QByteArray(1, char(benchware::PowerMonitorSetup(benchware::PowerMonitorSetupBits))));
    EXPECT_EQ(low.ResetCount(), 1);
    EXPECT_EQ(low.Setup(), 0x78);
}

TEST(SimBoardController, RegistersAndFirmwarePerKind) {
    struct Case {
        uint32_t Idcode;
        int Registers;
    };
    const Case cases[] = {{0x00018473, 1}, {0x00019473, 5}, {TP2, 6}, {TP3000XN, 7}, {0x00026473, 6}};
    for (const Case& c : cases) {
        TBench bench(c.Idcode);
        for (int i = 0; i < 7; ++i) {
            // Register addresses have a single bit set, from 0x01 to 0x40. A kind with six
            // registers has 0x01 to 0x20 and must deny 0x40.
            const uint8_t address = uint8_t(1u << i);
            EXPECT_EQ(bench.Board.Controller().HasRegister(address), i < c.Registers) << c.Idcode << " " << i;
        }
        // The apply handshake: C + 1 written, C read back, then the request ended.
        if (c.Registers < 6) continue;
        auto write = [&](uint8_t address, uint32_t value) {
            auto& chain = bench.Board.BoardChain();
            Scan(chain, true, BitsFromWord(TSimBoardController::InstructionAddress, 4));
            Scan(chain, false, BitsFromWord(address | 0x80, 8));
            Scan(chain, true, BitsFromWord(TSimBoardController::InstructionData, 4));
            Scan(chain, false, BitsFromWord(value, TSimBoardController::RegisterWidth(address)));
        };
        // Bit 0 is the request and the rest is the configuration: writing 0x95 asks for 0x94. The
        // later write of 0 ends the request without clearing the configuration, which still reads
        // 0x94.
        write(TSimBoardFirmware::RegisterConfiguration, 0x95);
        EXPECT_EQ(bench.Register(TSimBoardFirmware::RegisterConfiguration), 0x94u);
        write(TSimBoardFirmware::RegisterConfiguration, 0);
        EXPECT_EQ(bench.Register(TSimBoardFirmware::RegisterConfiguration), 0x94u);
        EXPECT_EQ(bench.Register(TSimBoardFirmware::RegisterVersion), TSimBoardFirmware::DefaultVersion);
        if (c.Registers < 7) {
            write(TSimBoardFirmware::RegisterTests, 3);
            EXPECT_EQ(bench.Register(TSimBoardFirmware::RegisterTests), 0u) << "a kind without the register";
            continue;
        }
        EXPECT_EQ(bench.Register(TSimBoardFirmware::RegisterTests), 0u);
        // Raising and then lowering the debug register runs the tests, after which the tests
        // register no longer reads zero.
        write(TSimBoardFirmware::RegisterDebug, 1);
        write(TSimBoardFirmware::RegisterDebug, 0);
        EXPECT_NE(bench.Register(TSimBoardFirmware::RegisterTests), 0u);
        // Writing a test's number selects its result, and the answer carries the number in the
        // upper half: 5 << 16 | 0x00E1 = 0x000500E1.
        bench.Board.Firmware().SetTestResult(5, 0x00E1);
        write(TSimBoardFirmware::RegisterTests, 5);
        EXPECT_EQ(bench.Register(TSimBoardFirmware::RegisterTests), 0x000500E1u);
    }
}
