// The Altera configuration and CPLD routines on simulated chains, through the JTAG
// library's channel, its bit-level access and the cable layer.
#include <gtest/gtest.h>

#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/korvo/Rt_AlteraFPGA.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeVendorTools.h"
#include "testing/SimProgrammingChain.h"
#include "testing/TestSupport.h"

namespace {

using testing_support::WriteFile;

// Family is the key that the parameter override in a later test looks for. IdCode matters to the
// MAX reset, which compares it with the chain, and so that test sets it.
class TAlteraJtagDriver : public TNonRefCountedObject<IKorvoDriverStub> {
public:
    QString GetFamilyName() override { return Family; }
    QString GetDeviceName() override { return QStringLiteral("EPM240"); }
    uint32_t GetIdCode() override { return IdCode; }
    QString Family = QStringLiteral("Cyclone2");
    uint32_t IdCode = 0;
};

// A CPLD that keeps every instruction it loads, and after each data scan the value its
// register 0x203 holds, as (instruction, value) in that order; a data scan shows as the
// instruction 0xFFFFF.
class TRecordingCpld : public sim::TSimDevice {
public:
    // The instruction register has 10 bits, so no real instruction can exceed 0x3FF and be
    // mistaken for this mark.
    static constexpr uint32_t DataScan = 0xFFFFF;
    explicit TRecordingCpld(uint32_t Idcode)
        : TSimDevice("cpld", 10, Idcode) {
        // The device owns the register; FData is only a typed view of it for reading the value
        // later.
        FData = static_cast<sim::TSimValueRegister*>(
            &AddRegister(0x203, std::make_unique<sim::TSimValueRegister>(15)));
    }
    std::vector<std::pair<uint32_t, uint32_t>> Loads;

protected:
    void InstructionLoaded() override {
        // A data scan is noticed only when the next instruction arrives, by the changed scan
        // count, and so is entered ahead of that instruction. Several scans between two loads give
        // one entry, and a scan with no load after it gives none.
        if (LastDrScan().Count != FScans) {
            FScans = LastDrScan().Count;
            Loads.emplace_back(DataScan, uint32_t(sim::WordFromBits(FData->Value())));
        }
        Loads.emplace_back(Instruction(), 0);
    }

private:
    sim::TSimValueRegister* FData;
    int FScans = 0;
};

// The bits of bytes as the stream clocks them, bit 0 of each byte first.
sim::TBits LsbFirst(const QByteArray& Bytes) {
    sim::TBits bits;
    for (const char byte : Bytes)
        for (int bit = 0; bit < 8; ++bit)
            bits.push_back((uint8_t(byte) >> bit) & 1);
    return bits;
}

// True if Needle occurs in Haystack as one unbroken run at any bit position, so clocks before and
// after it do not matter.
bool HasRun(const sim::TBits& Haystack, const sim::TBits& Needle) {
    return std::search(Haystack.begin(), Haystack.end(), Needle.begin(), Needle.end()) != Haystack.end();
}

constexpr int cEP2C35Cells = 483 * 3;
// (483 - 296) * 3 + 1 device - index 0 clocks after entering Shift-DR.
constexpr int cEP2C35DoneCell = 562;

// Gives 11, 48, 85 and so on. As 37 is odd, no value repeats within 256 bytes, so dropped or
// shifted bytes cannot pass for the right ones.
QByteArray Rbf(int Size) {
    QByteArray data;
    for (int i = 0; i < Size; ++i)
        data += char((i * 37 + 11) & 0xFF);
    return data;
}

TEST(AlteraJtag, CycloneConfiguredFromItsRbfReadsItsDoneCell) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("altera_jtag"));
    // The second round moves the device's done cell by one. The part is then configured just the
    // same, but the state read through the table must still be Reset.
    for (const int doneCell : {cEP2C35DoneCell, cEP2C35DoneCell - 1}) {
        sim::TSimChain chain;
        auto& fpga = chain.AddDevice(std::make_unique<sim::TSimCycloneDevice>(
            "EP2C35", 0x020B40DDu, cEP2C35Cells, doneCell, 0xAB12CD34u));
        chainwarden_test::TSimChainChannel channel(chain);
        testing_support::ScanChainWithTargetLength(channel, 0, 10);
        TAlteraJtagDriver driver;
        EXPECT_EQ(CycloneStratix_GetDeviceState("EP2C35", &channel, 0), eDeviceState_Reset);
        const QByteArray rbf = Rbf(40);
        // The result counts the bits of the file, 320 for 40 bytes, without the ones clocked after
        // it.
        EXPECT_EQ(CycloneStratix_Program(&driver, WriteFile(folder + "/top.rbf", rbf), &channel, 0), 40 * 8);
        EXPECT_TRUE(fpga.Configured());
        sim::TBits expected = LsbFirst(rbf);
        // The data must be followed directly by at least 128 ones.
        expected.insert(expected.end(), 128, true);
        EXPECT_TRUE(HasRun(fpga.Stream(), expected));
        // Only the table's cell is CONF_DONE.
        EXPECT_EQ(CycloneStratix_GetDeviceState("ep2c35", &channel, 0),
                  doneCell == cEP2C35DoneCell ? eDeviceState_Programmed : eDeviceState_Reset)
            << doneCell;
        // What follows starts from a part that reads as programmed, which only the first round
        // provides.
        if (doneCell != cEP2C35DoneCell) continue;
        EXPECT_EQ(CycloneStratix_ReadUserCode(&channel, 0), 0xAB12CD34u);
        // Both families' routines are run on the same device and must read the same user code.
        EXPECT_EQ(MAX_ReadUserCode(&channel, 0), 0xAB12CD34u);
        EXPECT_TRUE(CycloneStratix_ResetDevice("EP2C35", &channel, 0));
        EXPECT_FALSE(fpga.Configured());
        // A device the table does not hold was never checked: neither its state nor a reset.
        EXPECT_EQ(CycloneStratix_GetDeviceState("EP4CE22", &channel, 0), eDeviceState_Unknown);
        EXPECT_FALSE(CycloneStratix_ResetDevice("EP4CE22", &channel, 0));
        // A file that cannot be read and a missing channel both count as nothing programmed.
        EXPECT_EQ(CycloneStratix_Program(&driver, folder + "/missing.rbf", &channel, 0), 0);
        EXPECT_EQ(CycloneStratix_Program(&driver, folder + "/top.rbf", nullptr, 0), 0);
        EXPECT_EQ(CycloneStratix_GetDeviceState("EP2C35", nullptr, 0), eDeviceState_Unknown);
        // Compared after the refused calls as well, so that an early return which leaves the cable
        // open would show.
        EXPECT_EQ(channel.SimCable().HardwareOpens, channel.SimCable().HardwareCloses);
    }
}

TEST(AlteraJtag, LaterIndexesAndBytesToIgnore) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("altera_index"));
    sim::TSimChain chain;
    // Two devices with 4-bit instruction registers stand ahead of the target, so each scan has to
    // allow for them to reach index 2.
    chain.AddDevice(std::make_unique<sim::TSimDevice>("first", 4, 0x11111093u));
    chain.AddDevice(std::make_unique<sim::TSimDevice>("second", 4, 0x22222093u));
    auto& fpga = chain.AddDevice(
        std::make_unique<sim::TSimCycloneDevice>("EP2C35", 0x020B40DDu, cEP2C35Cells, cEP2C35DoneCell, 0));
    chainwarden_test::TSimChainChannel channel(chain);
    testing_support::ScanChainWithTargetLength(channel, 2, 10);
    // Makes sure that the scan found the Cyclone at index 2 before anything is programmed there.
    ASSERT_EQ(channel.GetDevice(2)->GetIdCodeFromDevice(), 0x020B40DDu);
    TAlteraJtagDriver driver;
    const QByteArray rbf = Rbf(48);
    const QString file = WriteFile(folder + "/top.rbf", rbf);
    // A TCK low before every bit clocks nothing more.
    EXPECT_EQ(CycloneStratix_Program(&driver, file, &channel, 2), 48 * 8);
    EXPECT_TRUE(HasRun(fpga.Stream(), LsbFirst(rbf)));

    // The key speaks of bits, but the value counts whole bytes: 16 leaves out the first 16 bytes,
    // or 128 bits, of the file.
    korvo_testing::SetDeviceFamilyParameterOverride([](const QString& Family, const QString& Key) {
        return Family == "Cyclone2" && Key == "QD_ProgramBitsToIgnore" ? QStringLiteral("16") : QString();
    });
    // The result is still 384, the size of the whole file; the bytes left out are not subtracted.
    EXPECT_EQ(CycloneStratix_Program(&driver, file, &channel, 2), 48 * 8);
    korvo_testing::SetDeviceFamilyParameterOverride(nullptr);
    EXPECT_TRUE(HasRun(fpga.Stream(), LsbFirst(rbf.mid(16))));
    // This is the check that proves the skip, since the tail would also be found in a full stream.
    // It relies on Stream holding only the latest configuration, because the first run did send
    // these bytes.
    EXPECT_FALSE(HasRun(fpga.Stream(), LsbFirst(rbf.left(17))));
    EXPECT_EQ(CycloneStratixPreambleClocks("cyclone3"), 3181);
    // A family that is not known falls back to 175 clocks, while "cyclone3" is found in spite of
    // its small letter.
    EXPECT_EQ(CycloneStratixPreambleClocks("Unknown"), 175);
    // Both start at 1 so that the sum of 0 shows the failed lookup writing to them and not leaving
    // them as they were.
    int32_t p = 1, q = 1;
    EXPECT_FALSE(CycloneStratixStatusCellPosition("EP4", p, q));
    EXPECT_EQ(p + q, 0);
}

TEST(AlteraJtag, MaxCpldsProgramFromTheirSvfFiles) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("altera_max"));
    testing_support::TFakeVendorInstall install;
    const QString root = install.AddAltera({"Quartus_Cpf"}, "Quartus II Version 6.0 Build 1\n");
    QByteArray pof = "POF";
    for (int i = 0; i < 40; ++i)
        pof += char((i * 13 + 5) & 0xFF);
    WriteFile(folder + "/top.pof", pof);
    // Builds the SVF with the fake converter. The names are relative, so the program has to run in
    // the folder that holds top.pof.
    ASSERT_EQ(testing_support::RunFakeProgram(root + QStringLiteral("/linux64/Quartus_Cpf"),
                                              {"-c", "-n", "p", "-q10MHz", "-g3.3", "top.pof", "top.svf"},
                                              folder),
              0);
    // Declared before the chain, so that it outlives the device that is given it.
    sim::TSimTime time;
    sim::TSimChain chain;
    chain.AddDevice(std::make_unique<sim::TSimDevice>("ahead", 4, 0x11111093u));
    auto& cpld =
        chain.AddDevice(std::make_unique<sim::TSimIscDevice>("max", sim::TSimIscDevice::PromIdcode, time));
    chainwarden_test::TSimChainChannel channel(chain);
    testing_support::ScanChainWithTargetLength(channel, 1, 8);
    TAlteraJtagDriver driver;
    // Answers the message boxes with OK and keeps them in Asked, where the test reads their text.
    testing_support::DialogAnswers answers(mrOk);

    // The file expects another silicon id: MAX_Program refuses the part, MAX2_Program drops
    // the check.
    EXPECT_EQ(MAX_Program(&driver, folder + "/top.svf", &channel, 1), 0);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg.toStdString(),
              "Device Programming Error\r\rProblem Detected While Programming\rDevice: EPM240");
    EXPECT_GT(MAX2_Program(&driver, folder + "/top.svf", &channel, 1), 0);
    std::vector<uint8_t> expected(pof.begin(), pof.end());
    // The image is 43 bytes, "POF" and 40 more; the device holds 48, so the last five stay 0xFF.
    expected.resize(48, 0xFF);
    EXPECT_EQ(cpld.ProgrammedImage(), expected);
    // Emptied so that the count of one and the index 0 below refer to this call's message alone.
    answers.Asked.clear();
    EXPECT_EQ(MAX2_Program(&driver, folder + "/top.svf", &channel, -1), 0);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, "JTAG Device Index Out of Range");
    EXPECT_EQ(MAX_Program(&driver, folder + "/top.svf", nullptr, 1), 0);
}

// The resets' instruction sequences reach the device at its index; MAX II's data words
// are taken in through Update-DR. MAX compares the chain's IDCODE whole with the driver's:
// another version is another device, and it is not reset.
TEST(AlteraJtag, MaxResetsSendTheirSequencesToTheRightDevice) {
    constexpr uint32_t cEpm = 0x170A10DDu;
    sim::TSimChain chain;
    chain.AddDevice(std::make_unique<sim::TSimDevice>("ahead", 4, 0x11111093u));
    auto& cpld = chain.AddDevice(std::make_unique<TRecordingCpld>(cEpm));
    chainwarden_test::TSimChainChannel channel(chain);
    testing_support::ScanChainWithTargetLength(channel, 1, 10);
    TAlteraJtagDriver driver;
    driver.IdCode = cEpm;
    constexpr uint32_t D = TRecordingCpld::DataScan;
    // Returns the loads since the last call and empties the log. Runs of 0x3FF, the all-ones
    // BYPASS instruction, shrink to one entry, so the expected lists do not depend on how often
    // the device was bypassed.
    const auto instructions = [&] {
        std::vector<std::pair<uint32_t, uint32_t>> loads;
        for (const auto& load : cpld.Loads)
            if (load.first != 0x3FF || loads.empty() || loads.back().first != 0x3FF) loads.push_back(load);
        cpld.Loads.clear();
        return loads;
    };
    cpld.Loads.clear();
    ASSERT_TRUE(MAX_ResetDevice(&driver, QStringLiteral("EPM7128"), &channel, 1));
    using L = std::vector<std::pair<uint32_t, uint32_t>>;
    // The chain's reads leave the device in its IDCODE instruction first.
    L max = instructions();
    ASSERT_GE(max.size(), 5u);
    // Only the tail is compared, because the reads of the chain come before it. No D stands
    // between these entries, so the MAX reset moves no data.
    EXPECT_EQ(L(max.end() - 5, max.end()), (L{{0x3FF, 0}, {0x332, 0}, {10, 0}, {6, 0}, {0x3FF, 0}}));

    ASSERT_TRUE(MAX2_ResetDevice(&driver, QStringLiteral("EPM240"), &channel, 1));
    const L max2 = instructions();
    // Each D follows the 0x203 that selected the register and holds the word shifted in: 0x0000,
    // 0x0001, then 0x0041. It is seen when the 0x2F2 after it loads.
    const L expected = {{0x3FF, 0}, {0x2CC, 0}, {0x203, 0},  {D, 0x0000}, {0x2F2, 0}, {0x203, 0}, {D, 0x0001},
                        {0x2F2, 0}, {0x203, 0}, {D, 0x0041}, {0x2F2, 0},  {0x201, 0}, {0x3FF, 0}};
    ASSERT_GE(max2.size(), expected.size());
    EXPECT_EQ(L(max2.end() - qsizetype(expected.size()), max2.end()), expected);

    // Flips bit 28, in the version field of the IDCODE: 0x170A10DD becomes 0x070A10DD, with part
    // and maker unchanged.
    driver.IdCode = cEpm ^ 0x10000000u;
    EXPECT_FALSE(MAX_ResetDevice(&driver, QStringLiteral("EPM7128"), &channel, 1));
    const L refused = instructions();
    // The chain may still be read to compare the codes, so other loads are allowed; 0x332, which
    // belongs to the reset sequence, must not appear.
    EXPECT_TRUE(std::none_of(refused.begin(), refused.end(), [](const auto& l) { return l.first == 0x332; }));
    EXPECT_FALSE(MAX_ResetDevice(&driver, QStringLiteral("EPM7128"), nullptr, 1));
    EXPECT_FALSE(MAX2_ResetDevice(&driver, QStringLiteral("EPM240"), nullptr, 1));
    EXPECT_EQ(channel.SimCable().HardwareOpens, channel.SimCable().HardwareCloses);
}

} // namespace
