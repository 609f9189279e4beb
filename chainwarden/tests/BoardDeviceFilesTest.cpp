// The device files the installation carries for the simulated board's FPGA: the JTAG-ID
// mapping names its BSDL file for the FPGA's IDCODE, the library's reader reads that file,
// and the simulated FPGA (made from the same text) answers SAMPLE as the file says, with
// its LEDs following the board's counter.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "chainwarden/BSDLObjects.h"
#include "chainwarden/Manage_GenericDevices.h"
#include "chainwarden/tests/TestDeviceManager.h"
#include "sim/SimARM7.h"
#include "sim/SimBoardFpga.h"
#include "sim/SimTime.h"
#include "testing/SimChainChannel.h"
#include "testing/TestSupport.h"

using namespace chainwarden;

namespace {

constexpr uint32_t cBoardFpgaIdCode = 0x0141C093u;

// A copy of the installation's generic BSDL folder as the library folder, so that what the
// test writes (the mapping file, the reader's report) stays out of the installation.
struct TInstalledLibraryCopy {
    QTemporaryDir Folder;
    TInstalledLibraryCopy() {
        const QDir installed(testing_support::BinDir() + QStringLiteral("/Library/BSDL/Generic"));
        const QString generic = Folder.path() + QStringLiteral("/BSDL/Generic/");
        QDir().mkpath(generic);
        for (const QString& file : installed.entryList({QStringLiteral("*.bsd"), QStringLiteral("*.txt")}))
            EXPECT_TRUE(QFile::copy(installed.filePath(file), generic + file)) << file.toStdString();
        SetBSDLLibraryFolder(Folder.path());
    }
    ~TInstalledLibraryCopy() { SetBSDLLibraryFolder(QString()); }
};

} // namespace

TEST(BoardDeviceFiles, TheBoardsFpgaIsKnownFromTheInstalledFilesAndSampledAsItsBSDLSays) {
    TInstalledLibraryCopy library;
    chainwarden_test::TTestDeviceManager manager;
    manager.Add(cBoardFpgaIdCode, QStringLiteral("GenericDevice"), QStringLiteral("Generic"), 0);
    manager.Generic = InterfacePtr<IGenericDeviceManager>(new TGenericDeviceManager());

    sim::TSimTime time(sim::TSimTimeStart::Stepped);
    sim::TSimChain chain;
    chain.AddDevice(sim::CreateBoardFpga(time));
    chainwarden_test::TSimChainChannel channel(chain);
    channel.ScanChain();
    ASSERT_EQ(channel.GetDeviceCount(), 1);
    IJTagDevice& fpga = *channel.GetDevice(0).Get();
    ASSERT_EQ(fpga.GetIdCodeFromDevice(), cBoardFpgaIdCode);

    const InterfacePtr<IBSDLEntity> entity = fpga.GetBSDL();
    ASSERT_TRUE(entity) << "the mapping names the installed file";
    EXPECT_EQ(entity->GetName(), "TESSAPLEX_FPGA");
    EXPECT_TRUE(fpga.GetFilename().endsWith(QStringLiteral("/BSDL/Generic/TessaplexFPGA.bsd")))
        << fpga.GetFilename().toStdString();
    EXPECT_EQ(fpga.GetIdCodeFromBSDL(), cBoardFpgaIdCode);
    EXPECT_EQ(fpga.GetInstructionLength(), 6);
    EXPECT_EQ(fpga.GetBoundaryLength(), 24);

    auto pins = [&] {
        std::map<QString, int32_t> values;
        for (int32_t i = 0; i < entity->GetPinCount(); ++i)
            values[entity->GetPin(i)->GetPinName()] = entity->GetPin(i)->GetCurrentValue();
        return values;
    };
    auto bus = [&](const std::map<QString, int32_t>& values, const char* name, int width) {
        uint32_t word = 0;
        for (int i = 0; i < width; ++i)
            if (values.at(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i)) == 1) word |= 1u << i;
        return word;
    };
    // The counter's steps: the LEDs show it, the switches and the data bus hold still.
    for (const uint32_t step : {0u, 1u, 5u, 0xA6u}) {
        time.Advance(int64_t(step) * sim::BoardFpgaCounterPeriod - time.Now());
        ASSERT_EQ(fpga.ReadPinStatesFromChain(entity), -1);
        const std::map<QString, int32_t> values = pins();
        EXPECT_EQ(bus(values, "LED", 8), step) << "step " << step;
        EXPECT_EQ(bus(values, "SW", 4), sim::BoardFpgaSwitches);
        EXPECT_EQ(bus(values, "D", 8), sim::BoardFpgaData);
        EXPECT_EQ(values.at(QStringLiteral("RESET_N")), 1);
    }
}

TEST(BoardDeviceFiles, TheBoardsArm7IsKnownFromItsInstalledFileAndSamplesItsDebugPins) {
    TInstalledLibraryCopy library;
    chainwarden_test::TTestDeviceManager manager;
    // The chain reports the IDCODE without its version bits.
    constexpr uint32_t cArmIdCode = sim::TSimARM7::IdcodeARM7TDMI & 0x0FFFFFFFu;
    manager.Add(cArmIdCode, QStringLiteral("GenericDevice"), QStringLiteral("Generic"), 0);
    manager.Generic = InterfacePtr<IGenericDeviceManager>(new TGenericDeviceManager());
    sim::TSimChain chain;
    chain.AddDevice(sim::CreateArmDevice("ARM7TDMI"));
    chainwarden_test::TSimChainChannel channel(chain);
    channel.ScanChain();
    ASSERT_EQ(channel.GetDeviceCount(), 1);
    IJTagDevice& arm = *channel.GetDevice(0).Get();
    ASSERT_EQ(arm.GetIdCodeFromDevice(), cArmIdCode);

    const InterfacePtr<IBSDLEntity> entity = arm.GetBSDL();
    ASSERT_TRUE(entity) << "the mapping names the installed file";
    EXPECT_EQ(entity->GetName(), "TESSAPLEX_ARM7");
    EXPECT_EQ(arm.GetInstructionLength(), 4);
    EXPECT_EQ(arm.GetIdCodeFromBSDL(), arm.GetIdCodeFromDevice());
    ASSERT_EQ(arm.ReadPinStatesFromChain(entity), -1);
    std::map<QString, int32_t> values;
    for (int32_t i = 0; i < entity->GetPinCount(); ++i)
        values[entity->GetPin(i)->GetPinName()] = entity->GetPin(i)->GetCurrentValue();
    EXPECT_EQ(values.at(QStringLiteral("NRESET")), 1);
    EXPECT_EQ(values.at(QStringLiteral("DBGRQ")), 0);
    EXPECT_EQ(values.at(QStringLiteral("DBGACK")), 0) << "the core runs";
}
