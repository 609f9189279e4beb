// The memory downloader on the simulated board of TessaplexSim.so, through Chainwarden.so's
// soft-device channel and the simulated cable: an MRW165A core (a program memory of 2-byte
// units, written as cells of byte pairs) and a CoreMP7 (bytes, written chunk by chunk)
// receive their HEX files, read back through the memory space; a running core runs again,
// a paused one does not.
#include <gtest/gtest.h>

#include "benchware/ARM7/Device_ActelMP7_Driver.h"
#include "benchware/MRW165/Korvo_165A_Object.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/device/Rt_MemoryDownloader.h"
#include "sim/SimARM7.h"
#include "sim/SimMRW165.h"
#include "testing/FakeEmbeddedMemories.h"
#include "testing/FakeWorkspace.h"
#include "testing/IntelHexText.h"

using namespace benchware;

namespace {

class MemoryDownloaderBoard : public instrument_test::SimBoard {
protected:
    void SetUp() override {
        // The device list goes into the environment before the base fixture starts and comes out
        // after it has stopped, so the variable is set for the fixture's whole life.
        qputenv(sim::SimSoftDevicesVariable, "MRW165A,COREMP7");
        SimBoard::SetUp();
    }
    void TearDown() override {
        SimBoard::TearDown();
        qunsetenv(sim::SimSoftDevicesVariable);
    }
    // Offers the downloader one fake memory named PROG, 0x400 long, placed at Address and backed
    // by HexFile, and returns the downloader's verdict. The project is a fake as well; the
    // memories come from the LoadMemories callback, not from the project.
    bool Download(IKorvoDevice& Device, const QString& HexFile, int64_t Address) {
        const InterfacePtr<testing_support::TFakeEmbeddedMemories> memories(
            new testing_support::TFakeEmbeddedMemories);
        memories->Add(QStringLiteral("PROG"), Address, 0x400, HexFile);
        TMemoryDownloadContext context;
        // The lambda captures by reference, so the memories must outlive the download call; both
        // live until this function returns.
        context.LoadMemories = [&](const InterfacePtr<IProject>&) {
            return InterfacePtr<IEmbeddedMemories>(memories.Get());
        };
        const InterfacePtr<IProject> project(
            new testing_support::TFakeProject(QStringLiteral("/sw/App.PrjEmb")));
        return TMemoryDownloader::DownloadProjectMemories(project, InterfacePtr<IKorvoDevice>(&Device),
                                                          context);
    }
    static std::vector<uint32_t> Read(IKorvoDevice& Device, int64_t Address, int32_t Count) {
        // The prefilled 0xDEAD cannot equal an expected byte, 12-bit word or zero, so a cell the
        // read leaves alone makes the comparison fail.
        std::vector<uint32_t> cells(size_t(Count), 0xDEAD);
        Device.GetMemorySpace_Program()->ReadMemory(cells.data(), Address, Count);
        return cells;
    }
    QString Folder = testing_support::MakeTempDir();
};

// A CoreMP7 bound to its record of the soft chain.
struct TCoreMP7 {
    TCoreMP7(const InterfacePtr<IJTagChannel>& Channel, int32_t Index)
        : Driver(new TActelM7(TActelM7::cIdCode))
        , Device(std::make_unique<chainwarden::TKorvoDevice>(Driver)) {
        Device->SetJTagChannel(Channel);
        Device->SetJTagIndex(Index);
    }
    // The device is parted from the driver before the driver is destroyed, so it is not left with
    // a pointer to a dead object; the device itself goes last.
    ~TCoreMP7() {
        Device->DropDriver();
        DestroyKorvoDriver(Driver);
        Device.reset();
    }
    // Declared before Device because members are initialised in declaration order and Device is
    // built from Driver.
    TActelM7* Driver;
    std::unique_ptr<chainwarden::TKorvoDevice> Device;
};

} // namespace

TEST_F(MemoryDownloaderBoard, HexFilesReachTheSoftCoresProgramMemories) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    {
        // MRW165A: 12-bit words in 2-byte units; the record addresses count words.
        const auto a = Attach<TKorvo_MRW165A>(sim::TSimMRW165::IdcodeA);
        ASSERT_TRUE(a);
        IKorvoDevice& device = *a->Device;
        ASSERT_EQ(device.GetMemorySpace_Program()->GetBytesPerUnit(), 2);
        QByteArray words;
        // Each word is its low byte followed by its four high bits: i = 5 gives 0x09 and 0x02,
        // which the check below expects back as 0x209.
        for (int i = 0; i < 24; ++i)
            words.append(char((i * 0x35) & 0xFF)).append(char((i >> 1) & 0x0F));
        // The 48 bytes are split after 32, which is 16 words, so the second record starts at word
        // 0x10 + 16 = 0x20. The record of type 1 ends the file.
        const QString hex =
            testing_support::WriteFile(Folder + QStringLiteral("/App_system_PROG.hex"),
                                       testing_support::HexRecordLine(0, 0x10, words.left(32)) +
                                           testing_support::HexRecordLine(0, 0x20, words.mid(32)) +
                                           testing_support::HexRecordLine(1, 0, ""));
        device.PauseProcessor();
        ASSERT_TRUE(Download(device, hex, 0));
        const std::vector<uint32_t> back = Read(device, 0x10, 24);
        for (int i = 0; i < 24; ++i)
            EXPECT_EQ(back[size_t(i)], uint32_t(((i * 0x35) & 0xFF) | (((i >> 1) & 0x0F) << 8))) << i;
        EXPECT_EQ(Read(device, 0x0F, 1)[0], 0u) << "the cells before the file's are written as zeros";
        EXPECT_FALSE(device.ProcessorIsRunning()) << "a paused core stays stopped";
    }
    {
        const int32_t index = IndexOf(sim::TSimARM7::IdcodeCoreMP7);
        ASSERT_GE(index, 0);
        TCoreMP7 core(Channel, index);
        IKorvoDevice& device = *core.Device;
        const QByteArray program = QByteArray("program of the soft core").leftJustified(40, '.');
        const QString hex = testing_support::WriteFile(Folder + QStringLiteral("/App_system_CODE.hex"),
                                                       testing_support::HexFileText(0x100, program));
        device.ContinueProcessor();
        ASSERT_TRUE(device.ProcessorIsRunning());
        ASSERT_TRUE(Download(device, hex, 0x400));
        EXPECT_TRUE(device.ProcessorIsRunning()) << "a running core runs again";
        // The core is stopped for the readback only after its running state has been checked.
        device.PauseProcessor();
        // The file's data starts at 0x100 within a memory placed at 0x400, so the first byte is
        // expected at 0x500.
        const std::vector<uint32_t> back = Read(device, 0x500, int32_t(program.size()));
        for (qsizetype i = 0; i < program.size(); ++i)
            EXPECT_EQ(back[size_t(i)], uint8_t(program[i])) << i;
        EXPECT_FALSE(Download(device, Folder + QStringLiteral("/none.hex"), 0))
            << "no HEX file: nothing to do";
    }
}
