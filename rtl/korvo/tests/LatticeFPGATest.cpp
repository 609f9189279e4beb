// The Lattice device routines against a channel that records what it is asked: the clear's
// run of one-bits per device, the sequence around it, the status and user code reads, and
// the answers without a device or for a device the table lacks.
#include <gtest/gtest.h>

#include <QStringList>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/korvo/Rt_LatticeFPGA.h"

namespace {

// Calls are appended to Log as short text, but one-bit shifts are just counted, so a clear of
// several hundred bits does not bury the sequence around it. Status and UserCode are the canned
// answers a test may change between two calls.
class TLatticeChannel : public TInterfacedObject<IJTagChannelStub> {
public:
    LongBool OpenChannel() override {
        Log << QStringLiteral("open");
        return -1;
    }
    void CloseChannel() override { Log << QStringLiteral("close"); }
    void ForceToState(TTapState) override { Log << QStringLiteral("force"); }
    void LoadIR_In(uint32_t Instruction, int32_t Index) override {
        // The opcode is written in hex without a prefix, then the chain index: 0x1C for index 2
        // becomes "ir 1c@2", the text the reset test counts.
        Log << QStringLiteral("ir %1@%2").arg(Instruction, 0, 16).arg(Index);
        Instructions << Instruction;
    }
    void LoadDR_In(uint32_t Value, int32_t Bits, int32_t) override {
        Log << QStringLiteral("dr %1/%2").arg(Value).arg(Bits);
    }
    uint32_t LoadDR_InOut(uint32_t, int32_t, int32_t) override {
        Log << QStringLiteral("drio");
        // The answer depends on the instruction loaded last: 0x53 reads Status, any other reads
        // UserCode. An instruction must have been loaded before, since last() needs a list that is
        // not empty.
        return Instructions.last() == 0x53 ? Status : UserCode;
    }
    void MoveFromStateToState(TTapState, TTapState) override { Log << QStringLiteral("move"); }
    void NextState(int32_t Tms) override { Log << QStringLiteral("tms %1").arg(Tms); }
    void FlushJTAGBuffer() override { Log << QStringLiteral("flush"); }
    void ShiftBits_Word_In(uint32_t Data, int32_t Bits, bool Exit) override {
        // Because a call may carry just a single one-bit, Ones is the length of the run in bits.
        EXPECT_EQ(Data, 1u);
        EXPECT_EQ(Bits, 1);
        ++Ones;
        if (Exit) ++Exits;
    }

    QStringList Log;
    QList<uint32_t> Instructions;
    int Ones = 0;
    int Exits = 0;
    // Bit 17 alone, which the tests below expect to read as a programmed device.
    uint32_t Status = 0x00020000;
    uint32_t UserCode = 0x12345678;
};

// Hands out the channel it was given and a fixed chain index, which is why the expected log
// entries end in "@2".
class TLatticeDevice : public TInterfacedObject<IKorvoDeviceStub> {
public:
    explicit TLatticeDevice(const InterfacePtr<IJTagChannel>& AChannel)
        : FChannel(AChannel) {}
    InterfacePtr<IJTagChannel> JTagChannel() override { return FChannel; }
    int32_t JTagIndex() override { return 2; }

private:
    InterfacePtr<IJTagChannel> FChannel;
};

// ADevice may be null; the last test uses that to stand for a driver without a device.
class TLatticeDriver : public TInterfacedObject<IKorvoDriverStub> {
public:
    TLatticeDriver(const QString& ABaseName, const InterfacePtr<IKorvoDevice>& ADevice)
        : FBaseName(ABaseName)
        , FDevice(ADevice) {}
    QString GetBaseName() override { return FBaseName; }
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return FDevice; }

private:
    QString FBaseName;
    InterfacePtr<IKorvoDevice> FDevice;
};

struct TLatticeBench {
    // Channel is declared before Driver and so is built first; the device made for Driver takes it
    // in its constructor.
    explicit TLatticeBench(const QString& BaseName)
        : Channel(new TLatticeChannel)
        , Driver(new TLatticeDriver(BaseName, InterfacePtr<IKorvoDevice>(new TLatticeDevice(Channel)))) {
        // The hook answers in place of a user and holds this, so the bench must stay where it was
        // built until its destructor puts the old hook back.
        FPrevious = SetDialogHook([this](TDialogRequest& R) {
            Shown << R.Msg;
            return int32_t(mrOk);
        });
    }
    // Benches may overlap: the second one in the reset test saves the hook of the first, and
    // destruction in reverse order unwinds both.
    ~TLatticeBench() { SetDialogHook(FPrevious); }
    // The cast holds because the constructor puts a TLatticeChannel into Channel.
    TLatticeChannel& Recorded() { return *static_cast<TLatticeChannel*>(Channel.Get()); }

    InterfacePtr<IJTagChannel> Channel;
    InterfacePtr<IKorvoDriver> Driver;
    QStringList Shown;
    TDialogHook FPrevious;
};

} // namespace

TEST(LatticeFPGA, TableTakesTheLongestKeyInAnyCase) {
    // LFEC1E and lfec10e both begin with LFEC1 in some case, yet must give 234 and 586, so a
    // shorter key may not win over a longer one. XLFEC10 must miss although a family name stands
    // after its first letter.
    const struct {
        const char* Name;
        bool Found;
        int32_t Length;
    } cases[] = {
        {"lfec10e", true, 586},  {"LFEC1E", true, 234},   {"LFECP10E", true, 586}, {"LCMXO2280C", true, 544},
        {"LFXP2-5E", true, 394}, {"LFE2-12E", true, 643}, {"LFE2-6E", true, 654},  {"lfsc3ga80e", true, 1903},
        {"LFE3-35EA", false, 0}, {"", false, 0},          {"XLFEC10", false, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that a failed lookup writes 0 to the length instead of leaving it
        // alone.
        int32_t length = -1;
        EXPECT_EQ(LatticeLookupDevice(QLatin1String(c.Name), length), c.Found) << c.Name;
        EXPECT_EQ(length, c.Length) << c.Name;
    }
}

TEST(LatticeFPGA, ResetClearsWithTheDevicesRunOfOnesAndReadsTheStateBack) {
    TLatticeBench bench(QStringLiteral("lfec10e"));
    TLatticeChannel& channel = bench.Recorded();
    channel.Status = 0xFFFDFFFF; // every bit but the configured one
    EXPECT_TRUE(LatticeResetDevice(bench.Driver.Get()));
    EXPECT_EQ(channel.Ones, 586);
    // The run ends by leaving Shift-DR, so that the loads after it start from Run-Test/Idle.
    EXPECT_EQ(channel.Exits, 1);
    EXPECT_TRUE(bench.Shown.isEmpty());
    // After 0x1C the same five instructions come twice, 1 + 5 + 5 = 11 entries; what follows them
    // is the status read.
    const QList<uint32_t> clear = {0x1C, 0x15, 0x03, 0x1A, 0x1E, 0xFF, 0x15, 0x03, 0x1A, 0x1E, 0xFF};
    EXPECT_EQ(channel.Instructions.mid(0, clear.size()), clear);
    EXPECT_EQ(channel.Instructions.mid(clear.size()), (QList<uint32_t>{0x53, 0xFF}));
    EXPECT_EQ(channel.Log.count(QStringLiteral("ir 1c@2")), 1);
    EXPECT_EQ(channel.Log.count(QStringLiteral("dr 0/32")), 2);
    EXPECT_EQ(channel.Log.count(QStringLiteral("open")), channel.Log.count(QStringLiteral("close")));
    // The instruction capture without a shift, twice.
    EXPECT_EQ(channel.Log.join(u' ').count(QStringLiteral("tms 1 tms 1 tms 0 tms 1 move")), 2);

    // A device still configured after the clear did not reset.
    TLatticeBench stuck(QStringLiteral("LCMXO2280C"));
    stuck.Recorded().Status = 0x00020000;
    EXPECT_FALSE(LatticeResetDevice(stuck.Driver.Get()));
    // The full run of 544 was shifted, so the false answer comes from the status read afterwards
    // and not from a clear cut short.
    EXPECT_EQ(stuck.Recorded().Ones, 544);
}

TEST(LatticeFPGA, StateAndUserCodeComeFromTheirRegisters) {
    TLatticeBench bench(QStringLiteral("LFXP2-5E"));
    TLatticeChannel& channel = bench.Recorded();
    channel.Status = 0x00020000;
    EXPECT_EQ(LatticeGetDeviceState(bench.Driver.Get()), eDeviceState_Programmed);
    channel.Status = 0xFFFDFFFF;
    EXPECT_EQ(LatticeGetDeviceState(bench.Driver.Get()), eDeviceState_Reset);
    EXPECT_EQ(LatticeReadUserCode(bench.Driver.Get()), 0x12345678u);
    // Two state reads and one user code read, each its own instruction followed by 0xFF.
    EXPECT_EQ(channel.Instructions, (QList<uint32_t>{0x53, 0xFF, 0x53, 0xFF, 0x17, 0xFF}));
    EXPECT_EQ(channel.Ones, 0);
}

TEST(LatticeFPGA, UnsupportedDeviceGetsTheMessageAndNoTraffic) {
    TLatticeBench bench(QStringLiteral("LFE3-35EA"));
    EXPECT_FALSE(LatticeClearDevice(bench.Driver.Get()));
    EXPECT_EQ(bench.Shown, QStringList{QStringLiteral("Programming for LFE3-35EA not supported.")});
    EXPECT_TRUE(bench.Recorded().Log.isEmpty());
    // The reset does not pass off a device that happens to read unconfigured as reset.
    bench.Recorded().Status = 0;
    // With Status 0 the configured bit is clear, so an answer taken from the status alone would be
    // true.
    EXPECT_FALSE(LatticeResetDevice(bench.Driver.Get()));
    EXPECT_TRUE(bench.Recorded().Log.isEmpty());
}

TEST(LatticeFPGA, WithoutADeviceNothingIsReachedOrShown) {
    QStringList shown;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& R) {
        shown << R.Msg;
        return int32_t(mrOk);
    });
    const InterfacePtr<IKorvoDriver> driver(new TLatticeDriver(QStringLiteral("lfec10e"), nullptr));
    EXPECT_EQ(LatticeGetDeviceState(driver.Get()), eDeviceState_Unknown);
    EXPECT_EQ(LatticeReadUserCode(driver.Get()), 0u);
    EXPECT_FALSE(LatticeResetDevice(driver.Get()));
    EXPECT_EQ(LatticeGetDeviceState(nullptr), eDeviceState_Unknown);
    EXPECT_TRUE(shown.isEmpty());
    // Put back by hand, as no bench does it here; the EXPECT checks above do not leave the test
    // when they fail, so this line is still reached.
    SetDialogHook(previous);
}
