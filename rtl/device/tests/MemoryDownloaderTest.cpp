// The memory downloader against a recording processor device: what it writes where, the
// run state it leaves, the boot stepping of "PPC405CR" devices, its progress and the
// date of a project's HEX files.
#include <gtest/gtest.h>

#include <QFile>

#include "rtl/device/Rt_MemoryDownloader.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeEmbeddedMemories.h"
#include "testing/FakeProcessorDevice.h"
#include "testing/FakeWorkspace.h"
#include "testing/IntelHexText.h"
#include "testing/TestSupport.h"

using device_testing::TFakeMemorySpace;
using device_testing::TFakeProcessorDevice;
using testing_support::TFakeEmbeddedMemories;

namespace {

QByteArray HexRecord(uint8_t Type, uint16_t Address, const QByteArray& Bytes) {
    return testing_support::HexRecordLine(Type, Address, Bytes);
}

QByteArray HexFile(uint16_t Address, const QByteArray& Bytes) {
    return HexRecord(0, Address, Bytes) + HexRecord(1, 0, "");
}

// A device whose memories above Boundary take writes only once the program counter, one
// step 0x100 further each time, has passed it: external memory behind boot code.
class TBootingDevice : public TFakeProcessorDevice {
public:
    using TFakeProcessorDevice::TFakeProcessorDevice;
    void SingleStepProcessor() override {
        TFakeProcessorDevice::SingleStepProcessor();
        Registers[size_t(PCRegister)]->Value += 0x100;
        ++Steps;
    }
    int Steps = 0;
};

class TBootingSpace : public TFakeMemorySpace {
public:
    TBootingSpace(TBootingDevice* ADevice, int64_t ABoundary)
        : TFakeMemorySpace(ADevice, 0, QStringLiteral("Program"), 8, 0x100000)
        , Booting(ADevice)
        , Boundary(ABoundary) {}
    void WriteMemory(void* Buffer, int64_t Address, int32_t Count) override {
        if (Address >= Boundary && Booting->Registers[0]->Value < Boundary) return; // not yet mapped
        TFakeMemorySpace::WriteMemory(Buffer, Address, Count);
    }
    TBootingDevice* Booting;
    int64_t Boundary;
};

class MemoryDownloader : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = testing_support::MakeTempDir();
        Context.LoadMemories = [this](const InterfacePtr<IProject>&) {
            return InterfacePtr<IEmbeddedMemories>(Memories.Get());
        };
        Context.ProgressBegin = [this](const QString& Caption, int64_t Total) {
            Progress << QStringLiteral("begin %1 %2").arg(Caption).arg(Total);
        };
        Context.ProgressAdvance = [this](int64_t Steps) { Progress << QStringLiteral("step %1").arg(Steps); };
        Context.ProgressFinish = [this] { Progress << QStringLiteral("finish"); };
        Context.Wait = [this](uint32_t Ms) { Progress << QStringLiteral("wait %1").arg(Ms); };
    }
    QString Write(const QString& Name, const QByteArray& Data) {
        return testing_support::WriteFile(Folder + u'/' + Name, Data);
    }
    bool Download(IKorvoDevice& Device) {
        return TMemoryDownloader::DownloadProjectMemories(Project, InterfacePtr<IKorvoDevice>(&Device),
                                                          Context);
    }

    QString Folder;
    InterfacePtr<TFakeEmbeddedMemories> Memories{new TFakeEmbeddedMemories};
    InterfacePtr<IProject> Project{new testing_support::TFakeProject(QStringLiteral("/sw/App.PrjEmb"))};
    TMemoryDownloadContext Context;
    QStringList Progress;
};

TEST_F(MemoryDownloader, WithoutHexFilesTheDeviceIsNotTouched) {
    TFakeProcessorDevice device(QStringLiteral("CoreMP7"), QStringLiteral("COREMP7"));
    TFakeMemorySpace& space = device.AddSpace(QStringLiteral("Program"), 8, 0x10000);
    Memories->Add("RAM", 0, 0x1000, Folder + "/App_system_RAM.hex");
    EXPECT_FALSE(Download(device));
    EXPECT_FALSE(
        TMemoryDownloader::DownloadProjectMemories(nullptr, InterfacePtr<IKorvoDevice>(&device), Context));
    EXPECT_TRUE(device.Calls.isEmpty());
    EXPECT_TRUE(space.Transfers.empty());
    EXPECT_EQ(TMemoryDownloader::GetLatestHexFileDate(Project, Context).Value, 0.0) << "never built";
}

TEST_F(MemoryDownloader, RunStateBeforeDecidesTheRunStateAfter) {
    Memories->Add("ROM", 0x100, 0x800, Write("App_system_ROM.hex", HexFile(0x10, "\x01\x02\x03")))
        .Add("RAM", 0, 0x100, Folder + "/App_system_RAM.hex"); // not built: skipped
    const struct {
        TFakeProcessorDevice::TRunState Before;
        QStringList Calls;
        TFakeProcessorDevice::TRunState After;
    } cases[] = {
        {TFakeProcessorDevice::rsRunning,
         {"ResetProcessor", "ResetProcessor", "ContinueProcessor"},
         TFakeProcessorDevice::rsRunning},
        {TFakeProcessorDevice::rsPaused, {"ResetProcessor", "ResetProcessor"}, TFakeProcessorDevice::rsReset},
        {TFakeProcessorDevice::rsReset, {"ResetProcessor", "ResetProcessor"}, TFakeProcessorDevice::rsReset},
    };
    for (const auto& c : cases) {
        TFakeProcessorDevice device(QStringLiteral("CoreMP7"), QStringLiteral("COREMP7"));
        TFakeMemorySpace& space = device.AddSpace(QStringLiteral("Program"), 8, 0x10000);
        device.State = c.Before;
        Progress.clear();
        EXPECT_TRUE(Download(device));
        EXPECT_EQ(device.Calls, c.Calls);
        EXPECT_EQ(device.State, c.After);
        EXPECT_EQ(space.Transfers, (std::vector<TFakeMemorySpace::TTransfer>{{true, 0x110, 3}}))
            << "the chunk at the memory's address plus the record's";
        EXPECT_EQ(space.Get(0x110), 1u);
        EXPECT_EQ(space.Get(0x112), 3u);
        EXPECT_EQ(Progress, (QStringList{"begin Downloading App_system_ROM.hex 2048", "step 3", "step 2045",
                                         "wait 250", "finish"}));
    }
}

TEST_F(MemoryDownloader, TwoByteUnitsTakeCellsFromBytePairsInBlocks) {
    TFakeProcessorDevice device(QStringLiteral("MRW165A"), QStringLiteral("MRW165"));
    TFakeMemorySpace& space = device.AddSpace(QStringLiteral("Program Memory"), 12, 0x1000);
    QByteArray bytes;
    for (int i = 0; i < 2100; ++i)
        bytes.append(char(i & 0xFF)).append(char((i >> 8) & 0x0F));
    QByteArray file;
    for (int at = 0; at < bytes.size(); at += 32)
        file += HexRecord(0, uint16_t(at / 2), bytes.mid(at, 32));
    Memories->Add("PROG", 0, 0x1000, Write("App_system_PROG.hex", file + HexRecord(1, 0, "")));
    EXPECT_TRUE(Download(device));
    EXPECT_EQ(space.Transfers, (std::vector<TFakeMemorySpace::TTransfer>{
                                   {true, 0, 1024}, {true, 1024, 1024}, {true, 2048, 52}}));
    for (int i : {0, 1, 1023, 1024, 2099})
        EXPECT_EQ(space.Get(i), uint32_t(i & 0xFFF)) << i;
}

TEST_F(MemoryDownloader, ABadFileIsNotWrittenAndAWriteErrorStillResumesTheProcessor) {
    TFakeProcessorDevice device(QStringLiteral("CoreMP7"), QStringLiteral("COREMP7"));
    TFakeMemorySpace& space = device.AddSpace(QStringLiteral("Program"), 8, 0x100);
    device.State = TFakeProcessorDevice::rsRunning;
    Memories->Add("BAD", 0, 0x100, Write("App_system_BAD.hex", ":0100000001FF\n" + HexRecord(1, 0, "")));
    {
        testing_support::DialogAnswers answers(mrOk);
        EXPECT_TRUE(Download(device)) << "the program memory space was found";
        EXPECT_TRUE(space.Transfers.empty());
        ASSERT_EQ(answers.Asked.size(), 2u);
        EXPECT_TRUE(answers.Asked[1].Msg.startsWith("Errors Found When Loading Hex File: "));
    }
    Memories->Memories.clear();
    Memories->Add("BIG", 0xF0, 0x100, Write("App_system_BIG.hex", HexFile(0x20, QByteArray(4, 'x'))));
    device.Calls.clear();
    Progress.clear();
    EXPECT_THROW(Download(device), Exception) << "past the end of the space";
    EXPECT_EQ(device.Calls, (QStringList{"ResetProcessor", "ResetProcessor", "ContinueProcessor"}));
    EXPECT_EQ(Progress.last(), "finish");
}

TEST_F(MemoryDownloader, PPC405CRWritesItsExternalMemoriesAfterTheBootCode) {
    Memories->Add("Internal", 0x0, 0x800, Write("App_system_Internal.hex", HexFile(0, "\x11\x22")))
        .Add("External", 0x20000, 0x1000, Folder + "/App_system_External.hex") // no file: dropped
        .Add("SDRAM", 0x3000, 0x1000, Write("App_system_SDRAM.hex", HexFile(0, "\x33")));
    {
        TBootingDevice device(QStringLiteral("PPC405CR"), QStringLiteral("PPC"));
        device.AddRegister(QStringLiteral("PC"), 32, 0);
        device.PCRegister = 0;
        device.Spaces.push_back(std::make_unique<TBootingSpace>(&device, 0x3000));
        EXPECT_TRUE(Download(device));
        EXPECT_EQ(device.Steps, 0x30) << "until the program counter enters the external memory";
        EXPECT_EQ(device.Spaces[0]->Get(0), 0x11u);
        EXPECT_EQ(device.Spaces[0]->Get(0x3000), 0x33u);
    }
    {
        // A boot that never reaches the memory: at most 512 steps, then it is written anyway.
        TBootingDevice device(QStringLiteral("PPC405CR-3"), QStringLiteral("PPC"));
        device.AddRegister(QStringLiteral("PC"), 32, 0);
        device.PCRegister = 0;
        device.Spaces.push_back(std::make_unique<TBootingSpace>(&device, 0x80000));
        Memories->Memories[2]->Address = 0x80000;
        EXPECT_TRUE(Download(device));
        EXPECT_EQ(device.Steps, TMemoryDownloader::cMaxBootSteps);
        EXPECT_TRUE(TMemoryDownloader::PrepareProcessorMemories(Project, InterfacePtr<IKorvoDevice>(&device),
                                                                Context));
        EXPECT_EQ(device.Steps, 2 * TMemoryDownloader::cMaxBootSteps);
    }
    {
        TBootingDevice device(QStringLiteral("ppc405cr"),
                              QStringLiteral("PPC")); // the test is case-sensitive
        device.AddRegister(QStringLiteral("PC"), 32, 0);
        device.PCRegister = 0;
        device.Spaces.push_back(std::make_unique<TBootingSpace>(&device, 0x80000));
        EXPECT_TRUE(Download(device));
        EXPECT_EQ(device.Steps, 0);
        EXPECT_TRUE(TMemoryDownloader::PrepareProcessorMemories(Project, InterfacePtr<IKorvoDevice>(&device),
                                                                Context));
        EXPECT_TRUE(device.Calls.filter("Step").isEmpty());
    }
}

TEST_F(MemoryDownloader, TheLatestHexFileDate) {
    const QString a = Write("App_system_A.hex", HexFile(0, "a")),
                  b = Write("App_system_B.hex", HexFile(0, "b"));
    const QDateTime older = QDateTime::currentDateTime().addDays(-2), newer = older.addSecs(3600);
    for (const auto& [path, time] : {std::pair{a, newer}, std::pair{b, older}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    Memories->Add("A", 0, 16, a).Add("B", 0, 16, b).Add("C", 0, 16, Folder + "/none.hex");
    EXPECT_NEAR(TMemoryDownloader::GetLatestHexFileDate(Project, Context).Value,
                TDateTime::FromQDateTime(newer).Value, 1.0 / 86400);

    const struct {
        double First, Second, Later;
    } dates[] = {{0, 0, 0}, {0, 5, 5}, {5, 0, 5}, {5, 7, 7}, {7, 5, 7}, {5, 5, 5}};
    for (const auto& d : dates)
        EXPECT_EQ(TMemoryDownloader::LaterDateTime(TDateTime(d.First), TDateTime(d.Second)).Value, d.Later)
            << d.First << " " << d.Second;
}

} // namespace
