// The parallel-port cable: board files, line masks and their polarity, and chain scans
// and shifts bit-exact through the cable into a simulated port and board.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "chainwarden/JTagParallelPortMap.h"
#include "chainwarden/tests/TestDeviceManager.h"
#include "hardware/ParallelPortManager.h"
#include "sim/SimParallelPort.h"

using namespace chainwarden;

namespace {

void WriteText(const QString& path, const QString& text) {
    // WriteOnly truncates, so a file left by an earlier test is replaced. The ASSERT returns from
    // this helper alone, and the caller goes on after a failure. The QFile destructor closes the
    // file, so its text is complete when the helper returns.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// The simulated cable's wiring (see the simulated port), as a board file.
const char* const SimBoardFile = R"([FileVersion]
Version=jtag board file V1.0
[BoardDetails]
Name=Simulated Tessaplex
BoardId0=0001C473
[BoardChannel]
Mask_TCK=1
Mask_TMS=2
Mask_TDI=4
Mask_TDO=1000
[HardChannel]
Mask_TCK=8
Mask_TMS=20000
Mask_TDI=20
Mask_TDO=4000
Multiplexed=1
ChannelAddress=0
[SoftChannel]
Mask_TCK=8
Mask_TMS=20000
Mask_TDI=20
Mask_TDO=4000
Multiplexed=1
ChannelAddress=1
[SPIChannel]
Mask_TCK=8
Mask_TMS=20000
Mask_TDI=20
Mask_TDO=4000
Multiplexed=1
ChannelAddress=2
IsJTag=0
NextChannel=0
)";

// A port whose registers are plain bytes, recording every write.
class TRecordingPort : public hardware::TParallelPort {
public:
    // No routines are given, since the overrides below answer from the fields.
    TRecordingPort()
        : TParallelPort(0x278, nullptr) {}
    void InitializePort() override { ++Initialized; }
    void DetectCable(bool& Value) override { Value = Present; }
    void GetDataByte(uint8_t& Value) override { Value = Data; }
    // Logs the byte as D and two hex digits, so 0x05 becomes "D05". The tests compare these texts
    // joined by blanks, which checks the values and the order of writes together.
    void WriteData(uint8_t Value) override {
        Data = Value;
        Writes.push_back(QStringLiteral("D%1").arg(Value, 2, 16, QLatin1Char('0')));
    }
    // Only the bits in Mask change. With Control at 0x0F, a Value of 0x00 and a Mask of 0x02 leave
    // 0x0D, and the log shows "C00/02", the arguments and not the resulting register.
    void WriteControlBits(uint8_t Value, uint8_t Mask) override {
        Control = uint8_t((Control & ~Mask) | (Value & Mask));
        Writes.push_back(
            QStringLiteral("C%1/%2").arg(Value, 2, 16, QLatin1Char('0')).arg(Mask, 2, 16, QLatin1Char('0')));
    }
    // There is nothing to fetch: the tests set Status directly and GetStatusFlags returns it.
    void ReadStatus() override {}
    void GetStatusFlags(uint8_t& Value) override { Value = Status; }

    uint8_t Data = 0;
    uint8_t Control = 0;
    uint8_t Status = 0;
    bool Present = false;
    int Initialized = 0;
    QStringList Writes;
};

// The routines of a simulated port, as Ringbolt would hand them out.
hardware::TRingboltRoutines SimRoutines(sim::TSimParallelPort& Port) {
    hardware::TRingboltRoutines routines;
    // Both lambdas hold the port by reference, so the simulated port must outlive the routines and
    // whatever uses them.
    routines.Read = [&Port](uint32_t a) { return Port.ReadByte(a); };
    routines.Write = [&Port](uint32_t a, uint32_t v) { Port.WriteByte(a, uint8_t(v)); };
    return routines;
}

} // namespace

TEST(JTagBoardFile, ReadsSectionsDefaultsAndOrdersTypesWithIdsFirst) {
    const QString dir = QDir::tempPath() + QStringLiteral("/boards");
    QDir().mkpath(dir);
    // This name sorts first among the files but the board has no IDs, so finding it last below
    // shows that boards with IDs go ahead whatever the file name.
    WriteText(dir + "/A_NoIds.JTGBRD",
              "[FileVersion]\nVersion=JTag Board File v1.0\n[BoardDetails]\nName=Plain\n"
              "[HardChannel]\nMask_TCK=1\n");
    // The version line of this text differs in case from the other files and is accepted all the
    // same.
    WriteText(dir + "/B_Sim.JTGBRD", SimBoardFile);
    // The older version is left out of the types without an entry in the error list.
    WriteText(dir + "/C_Old.JTGBRD", "[FileVersion]\nVersion=JTag Board File v0.9\n[HardChannel]\n");
    // Nine hex digits do not fit a 32-bit mask, so this file is reported and gives no board type.
    WriteText(dir + "/D_Bad.JTGBRD",
              "[FileVersion]\nVersion=JTag Board File v1.0\n[HardChannel]\nMask_TDO=123456789\n");
    // BoardId2 is absent, so BoardId3 is not read: IDs are taken in sequence up to the first gap.
    // That leaves ABC1 and the 12 before the first non-digit.
    WriteText(dir + "/E_Ids.JTGBRD", "[FileVersion]\nVersion=JTag Board File v1.0\n[BoardDetails]\n"
                                     "BoardId0=ABC1\nBoardId1=12zz\nBoardId3=99\nXilinx=1\n[HardChannel]\n");
    // The content is valid but the extension is not JTGBRD, so the file is ignored without an
    // error.
    WriteText(dir + "/F_Other.txt", SimBoardFile);
    QStringList errors;
    const auto types = LoadBoardTypes(dir, &errors);
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].Name, "Simulated Tessaplex");
    EXPECT_EQ(types[1].BoardIds,
              (std::vector<uint32_t>{0xABC1, 0x12})); // reading stops at the first non-digit
    EXPECT_TRUE(types[1].Xilinx);
    EXPECT_EQ(types[2].Name, "Plain"); // without board IDs: last
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("D_Bad.JTGBRD") && errors[0].contains("Mask_TDO"))
        << errors[0].toStdString();

    // Masks are read as hex, so the text 20000 gives 0x20000. DataBackground and NextChannel are
    // not in this section and show their default of 0xFF.
    const auto& hard = *types[0].Mappings[eBoardChannel_Hard];
    EXPECT_EQ(hard.Mask_TMS, 0x20000);
    EXPECT_TRUE(hard.Multiplexed);
    EXPECT_TRUE(hard.IsJTag);
    EXPECT_EQ(hard.DataBackground, 0xFF);
    EXPECT_EQ(hard.NextChannel, 0xFF);
    EXPECT_FALSE(types[0].Mappings[eBoardChannel_SPI]->IsJTag);
    // A section missing from the file leaves an empty mapping, so test the pointer before using a
    // channel's mapping.
    EXPECT_FALSE(types[2].Mappings[eBoardChannel_Board]);
}

TEST(JTagParallelPortCable, LineMasksFollowThePortsPolarity) {
    struct Case {
        const char* name;
        int32_t maskTck;
        bool tck;
        const char* write;
    };
    // A mask covers three registers: the low byte is data, the next byte status, and the bits from
    // 16 up control. So 0x20000 is control bit 1, written under mask 0x02, and 0x40000 is control
    // bit 2, written under mask 0x04. Where the port inverts a control bit, a high line is written
    // as 0.
    const Case cases[] = {
        {"data bit, high", 0x01, true, "D01"},
        {"data bit, low", 0x01, false, "D00"},
        {"control bit 1 is inverted: high clears it", 0x20000, true, "C00/02"},
        {"control bit 1, low sets it", 0x20000, false, "C02/02"},
        {"control bit 2 is not inverted: high sets it", 0x40000, true, "C04/04"},
        {"control bit 3 is inverted", 0x80000, true, "C00/08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingPort port;
        TJTagParallelPort_ChannelMapping mapping;
        mapping.Mask_TCK = c.maskTck;
        TJTagParallelPortCable cable(port, mapping);
        cable.WriteLines(c.tck, false, false, 0);
        EXPECT_EQ(port.Writes.join(' '), c.write);
    }
    // TDO: any masked status bit set reads 1, except status bit 7, which reads inverted.
    TRecordingPort port;
    TJTagParallelPort_ChannelMapping mapping;
    // Status bits sit one byte up in the mask: 0x8000 tests status bit 7 (0x80) and 0x4000 tests
    // bit 6 (0x40).
    mapping.Mask_TDO = 0x8000;
    TJTagParallelPortCable inverted(port, mapping);
    port.Status = 0x00;
    EXPECT_TRUE(inverted.ReadTDO());
    port.Status = 0x80;
    EXPECT_FALSE(inverted.ReadTDO());
    mapping.Mask_TDO = 0x4000;
    // A new cable is made after the mask changes and the earlier one is not used again, so the
    // test does not depend on whether a cable copies its mapping.
    TJTagParallelPortCable plain(port, mapping);
    port.Status = 0x40;
    EXPECT_TRUE(plain.ReadTDO());

    // The same lines twice reach the port once; a flush sends them again.
    mapping.Mask_TCK = 0x01;
    mapping.Mask_TMS = 0x02;
    mapping.Mask_TDI = 0x04;
    mapping.DataBackground = 0x80;
    mapping.Mask_DataFinal = 0x0F;
    mapping.DataFinal = 0x05;
    // This is the byte found on the port when the cable opens, which closing must put back as the
    // last write.
    port.Data = 0x30;
    port.Writes.clear();
    TJTagParallelPortCable cable(port, mapping);
    cable.Open();
    EXPECT_EQ(port.Initialized, 1);
    // The first argument here is TMS, unlike WriteLines, where it is TCK. The background 0x80 with
    // the TMS bit 0x02 gives D82.
    cable.Lines(true, false, false);
    cable.Lines(true, false, false);
    cable.Flush();
    // Closing first puts DataFinal into the bits of Mask_DataFinal: 0x82 without its low four bits
    // is 0x80, and with 0x05 it is 0x85. The saved 0x30 follows.
    cable.Close();
    EXPECT_EQ(port.Writes.join(' '), "D80 D82 D82 D85 D30"); // background, TMS, flush, final, saved byte
}

class JTagParallelPortOnSimBoard : public ::testing::Test {
protected:
    void SetUp() override {
        // The IDCODEs and instruction lengths must match those of the simulated devices. This
        // first entry is the board's own controller, whose code is also BoardId0 in the board
        // file.
        Manager.Add(0x0001C473u, "Tessaplex-3000XN", "Tessaplex", 4);
        Manager.Add(0x0A0B1001u, "HardOne", "F", 6);
        Manager.Add(0x0C0D2001u, "HardTwo", "F", 9);
        Manager.Add(0x0E0F3001u, "Soft", "F", 5);
        Board.HardChain().AddDevice("h0", 6, 0x0A0B1001u);
        sim::TSimDevice& target = Board.HardChain().AddDevice("h1", 9, 0x0C0D2001u);
        // The register is selected by instruction 0x1A5, which needs the nine bits of this
        // device's instruction register. AddRegister keeps the object and returns a reference, so
        // Register is a plain pointer that lives as long as Board; the cast holds because the
        // object was made as that type right here.
        Register = static_cast<sim::TSimValueRegister*>(&target.AddRegister(
            0x1A5, std::make_unique<sim::TSimValueRegister>(300, sim::BitsFromWord(0x123456789ABCull, 300))));
        Board.SoftChain().AddDevice("s0", 5, 0x0E0F3001u);
        Port.SetPorts({&SimPortAccess});
        const QString dir = QDir::tempPath() + QStringLiteral("/boards");
        QDir().mkpath(dir);
        WriteText(dir + "/Sim.JTGBRD", SimBoardFile);
        Port.SetBoardTypes(LoadBoardTypes(dir));
    }

    // The order of these members matters. SimPort refers to Board, Routines to SimPort and
    // SimPortAccess to Routines, and Port is given SimPortAccess in SetUp. Built in this order and
    // destroyed in reverse, each one outlives its users.
    chainwarden_test::TTestDeviceManager Manager;
    sim::TTessaplexBoard Board;
    sim::TSimParallelPort SimPort{0x378, Board};
    hardware::TRingboltRoutines Routines = SimRoutines(SimPort);
    hardware::TParallelPort SimPortAccess{0x378, &Routines};
    sim::TSimValueRegister* Register = nullptr;
    TJtagParallelPort Port;
};

TEST_F(JTagParallelPortOnSimBoard, ScanFindsTheBoardAndShiftsAreBitExact) {
    // Scan answers a LongBool: -1 when a board is found and 0 when none is.
    EXPECT_EQ(Port.Scan(true), -1);
    EXPECT_EQ(Port.GetShortDescription(), "Parallel-Port (Address: 378H)");
    EXPECT_EQ(Port.GetLongDescription(), "Parallel-Port Cable found at address 378H.");
    EXPECT_EQ(Port.GetBoardChannelMask_TDO(), 0x1000);
    TJTagChannel& board = Port.Channel(eBoardChannel_Board);
    TJTagChannel& hard = Port.Channel(eBoardChannel_Hard);
    TJTagChannel& soft = Port.Channel(eBoardChannel_Soft);
    EXPECT_EQ(board.GetStringForDevicesOnChain(), "0001C473");
    ASSERT_EQ(hard.GetDeviceCount(), 2);
    EXPECT_EQ(hard.GetDevice(1)->GetIdCodeFromDevice(), 0x0C0D2001u);
    ASSERT_EQ(soft.GetDeviceCount(), 1);
    EXPECT_EQ(soft.GetDevice(0)->GetIdCodeFromDevice(), 0x0E0F3001u);
    EXPECT_EQ(Board.Controller().SelectedChannel(), 0) << "the hard chain was scanned last";
    // Opening a multiplexed channel selects its ChannelAddress on the board controller, which is 1
    // for the soft chain.
    soft.OpenChannel();
    EXPECT_EQ(Board.Controller().SelectedChannel(), 1);
    soft.CloseChannel();

    // Opening the hard chain selects it again; IR and DR shifts reach the device bit-exact.
    hard.OpenChannel();
    EXPECT_EQ(Board.Controller().SelectedChannel(), 0);
    // The second argument is the device's position on the chain, so the instruction is meant for
    // h1. The value returned is what the register captured, whose two lowest bits are 01 under the
    // JTAG standard.
    EXPECT_EQ(hard.LoadIR_InOut(0x1A5, 1), 0x1u);
    EXPECT_EQ(Board.HardChain().Device(1).Instruction(), 0x1A5u);
    TBitVector data;
    // Every third bit is set, beginning with bit 0. Reversed, the pattern would begin with two
    // zeros, so a wrong bit order or a slip by one bit shows up. At 300 bits it also spans several
    // machine words.
    for (int i = 0; i < 300; ++i)
        data.Append((i * 7) % 3 == 0);
    hard.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    // The chain must already be in SHIFT_DR. The bits coming out are the register's earlier value,
    // while the new ones go in.
    const TBitVector captured = hard.ShiftDeviceDR(data, 300, 1, true, true);
    // The way from EXIT1_DR to RUN_TEST_IDLE leads through Update-DR, where the shifted bits take
    // effect, so the register is compared only after this move.
    hard.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    EXPECT_EQ(captured, TBitVector::FromWord(0x123456789ABCull, 300));
    EXPECT_EQ(QString::fromStdString(sim::BitsToText(Register->Value())), data.ToText());
    hard.CloseChannel();

    // The SPI chain selects SPI on open and the hard chain again on close.
    Port.Channel(eBoardChannel_SPI).OpenChannel();
    EXPECT_EQ(Board.Controller().SelectedChannel(), 2);
    Port.Channel(eBoardChannel_SPI).CloseChannel();
    EXPECT_EQ(Board.Controller().SelectedChannel(), 0);
}

TEST_F(JTagParallelPortOnSimBoard, AnswersItsParallelPortForThePortMonitor) {
    // The port is wrapped through its TJtagPort base, so the tests below start from the general
    // interface and must reach the parallel one by asking for it.
    const InterfacePtr<IJtagPort> jtagPort(static_cast<TJtagPort*>(&Port));
    InterfacePtr<IJtagParallelPort> parallel;
    ASSERT_TRUE(Supports(jtagPort, parallel));
    EXPECT_EQ(parallel->GetParallelPort().Get(), static_cast<IParallelPort*>(&SimPortAccess))
        << "before a scan: the first port to try";
    ASSERT_EQ(Port.Scan(true), -1);
    EXPECT_EQ(parallel->GetParallelPort().Get(), static_cast<IParallelPort*>(&SimPortAccess));
    EXPECT_EQ(parallel->GetShortDescription(), "Parallel-Port (Address: 378H)");
    InterfacePtr<IJtagPort> again;
    ASSERT_TRUE(Supports(parallel, again));
    EXPECT_EQ(again.Get(), jtagPort.Get()) << "one address for the port whichever way it is asked";
    // With no ports set there is nothing to offer, so callers must expect an empty pointer.
    TJtagParallelPort withoutPorts;
    EXPECT_FALSE(withoutPorts.GetParallelPort());
}

TEST_F(JTagParallelPortOnSimBoard, NoBoardAnsweringLeavesTheChainsWithoutACable) {
    SimPort.SetCableAttached(false);
    // The port itself is still there, but without a board the channels have no cable, the masks
    // read 0 and the description loses its address.
    EXPECT_EQ(Port.Scan(true), 0);
    EXPECT_EQ(Port.GetShortDescription(), "Parallel-Port");
    EXPECT_EQ(Port.GetUniqueId(), "");
    EXPECT_EQ(Port.Channel(eBoardChannel_Hard).Cable(), nullptr);
    EXPECT_EQ(Port.GetBoardChannelMask_TCK(), 0);
    SimPort.SetCableAttached(true);
    // Ports and board types survive the failed scan, so reattaching the cable is enough for the
    // next one.
    EXPECT_EQ(Port.Scan(false), -1);
    // A board controller with another IDCODE is another board type.
    sim::TTessaplexBoard other(0x0002C473u);
    sim::TSimParallelPort otherPort(0x278, other);
    const hardware::TRingboltRoutines routines = SimRoutines(otherPort);
    hardware::TParallelPort access(0x278, &routines);
    Port.SetPorts({&access});
    // The controller answers, but its 0002C473 is not the 0001C473 of the board file, so no board
    // type fits and the scan fails.
    EXPECT_EQ(Port.Scan(true), 0);
}

namespace {

// Stands for a USB cable's entry: a port without ports of its own.
struct TStandInUsbCables : TJtagUsbCableSource {
    // The number of cables the list is told about; the test changes it between scans.
    int32_t Present = 0;
    int32_t CountCables() override { return Present; }
    // A port without a parallel port describes itself as plain "Parallel-Port", with no address,
    // which is how the test recognises this entry.
    std::unique_ptr<TJtagPort> MakePort(int32_t) override { return std::make_unique<TJtagParallelPort>(); }
    void ReleaseCables() override {}
};

} // namespace

TEST_F(JTagParallelPortOnSimBoard, EachFurtherPortWithABoardGetsAnEntryAfterTheUsbCables) {
    sim::TTessaplexBoard second;
    second.HardChain().AddDevice("h", 6, 0x0A0B1001u);
    sim::TSimParallelPort secondPort{0x278, second};
    const hardware::TRingboltRoutines secondRoutines = SimRoutines(secondPort);
    hardware::TParallelPort secondAccess{0x278, &secondRoutines};
    sim::TTessaplexBoard unwired;
    sim::TSimParallelPort unwiredPort{0x3BC, unwired};
    // This port exists but has no board answering, so it must be passed over without getting an
    // entry.
    unwiredPort.SetCableAttached(false);
    const hardware::TRingboltRoutines unwiredRoutines = SimRoutines(unwiredPort);
    hardware::TParallelPort unwiredAccess{0x3BC, &unwiredRoutines};

    auto firstOwned = std::make_unique<TJtagParallelPort>();
    // Ownership moves into the list below, so the reference is taken first; it stays good as long
    // as the list keeps the port.
    TJtagParallelPort& first = *firstOwned;
    std::vector<IParallelPort*> ports{&SimPortAccess, &unwiredAccess, &secondAccess};
    first.SetPorts(ports);
    first.SetBoardTypes(LoadBoardTypes(QDir::tempPath() + QStringLiteral("/boards")));
    auto cablesOwned = std::make_unique<TStandInUsbCables>();
    TStandInUsbCables& cables = *cablesOwned;
    cables.Present = 1;
    TJtagPortList list(std::move(cablesOwned), std::move(firstOwned));

    list.ScanJTagPorts();
    // Three entries result: 378 at index 0, the USB cable at 1 and 278 at 2. The port at 3BC adds
    // none.
    ASSERT_EQ(list.GetJTagPortCount(), 3);
    EXPECT_EQ(list.GetJTagPort(0), static_cast<TJtagPort*>(&first));
    EXPECT_EQ(list.GetJTagPort(0)->GetUniqueId(), "378") << "port 0 keeps the first port with a board";
    EXPECT_EQ(list.GetJTagPort(1)->GetShortDescription(), "Parallel-Port") << "the USB cable's entry";
    IJtagPort* further = list.GetJTagPort(2);
    EXPECT_EQ(further->GetShortDescription(), "Parallel-Port (Address: 278H)");
    EXPECT_EQ(further->InitializeJTagPort(), -1);
    EXPECT_EQ(further->Scan(true), -1);
    EXPECT_EQ(further->GetJTagChannel_Hard()->GetDeviceCount(), 1);
    EXPECT_EQ(further->GetJTagChannel_Hard()->GetDevice(0)->GetIdCodeFromDevice(), 0x0A0B1001u);
    EXPECT_EQ(first.GetJTagChannel_Hard()->GetDeviceCount(), 2);

    // Scanning again adds nothing; a new USB cable follows; a USB cable gone keeps the
    // further parallel port published.
    list.ScanJTagPorts();
    EXPECT_EQ(list.Length(), 3);
    cables.Present = 2;
    list.ScanJTagPorts();
    // The new cable is appended at index 3, so entries already published keep their index and
    // their object.
    ASSERT_EQ(list.GetJTagPortCount(), 4);
    EXPECT_EQ(list.GetJTagPort(2), further);
    cables.Present = 0;
    list.ScanJTagPorts();
    // The count still reaches 3 without any USB cable, because the parallel port at index 2 has to
    // stay reachable; only the entry after it drops out.
    EXPECT_EQ(list.GetJTagPortCount(), 3);

    // Port 0 never takes the port a further entry holds, so no board shows twice.
    SimPort.SetCableAttached(false);
    // The port at 278 is in this entry's list as well and has a board answering, yet the scan
    // gives 0 because the further entry holds it.
    EXPECT_EQ(first.Scan(true), 0);
    EXPECT_EQ(further->Scan(true), -1);
    SimPort.SetCableAttached(true);
    EXPECT_EQ(first.Scan(false), -1);
    EXPECT_EQ(first.GetUniqueId(), "378");

    // Released ports are forgotten by every entry and asked for again from the source.
    first.ReleasePorts([&ports](QString&) { return ports; });
    EXPECT_EQ(further->GetShortDescription(), "Parallel-Port");
    // The further entry scans before port 0 has taken 378 again, and still comes back to 278.
    EXPECT_EQ(further->Scan(true), -1);
    EXPECT_EQ(further->GetUniqueId(), "278");
    EXPECT_EQ(list.GetJTagPortCount(), 3);
}
