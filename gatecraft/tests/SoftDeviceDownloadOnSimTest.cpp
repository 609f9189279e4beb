// The download stage of a soft processor on the simulated board: the MRW3000A core of the
// board's soft chain, reached through the real JTAG library and cable layer, is linked to a
// design core that names an embedded project; the link's download flow writes the project's
// HEX file into the core's program memory through the memory downloader, and counts as
// done until the file changes. The devices view's soft-device download runs that stage.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "gatecraft/model/Manage_KorvoCores.h"
#include "gatecraft/tests/DesignFakes.h"
#include "gatecraft/tests/SimWorkbenchFixture.h"
#include "rtl/device/Rt_MemoryDownloader.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeEmbeddedMemories.h"
#include "testing/IntelHexText.h"

namespace gatecraft_testing {
namespace {

// The workspace's memory download service as the devices view reaches it: the memory
// downloader over the test's application memories.
class TDownloadingServices : public TFakeDesignServices {
public:
    bool DownloadEmbeddedProgram(const InterfacePtr<IProject>& Project,
                                 const InterfacePtr<IKorvoDevice>& Device) override {
        ++Runs;
        return TMemoryDownloader::DownloadProjectMemories(Project, Device, Context());
    }
    TDateTime GetEmbeddedProgramDate(const InterfacePtr<IProject>& Project) override {
        return TMemoryDownloader::GetLatestHexFileDate(Project, Context());
    }
    TMemoryDownloadContext Context() {
        TMemoryDownloadContext context;
        context.LoadMemories = [this](const InterfacePtr<IProject>&) {
            return InterfacePtr<IEmbeddedMemories>(HexMemories.Get());
        };
        return context;
    }
    InterfacePtr<testing_support::TFakeEmbeddedMemories> HexMemories{
        new testing_support::TFakeEmbeddedMemories};
    int Runs = 0;
};

// The host knowing the embedded project's kind, which the core reads of its path.
class TKindsClient : public TRecordingClient {
public:
    QString GetDocumentKindFromDocumentPath(const QString& APath) override {
        return APath.endsWith(QLatin1String(".PrjEmb"), Qt::CaseInsensitive)
                   ? QStringLiteral("EMBEDDEDPROJECT")
                   : QString();
    }
};

class SoftDeviceDownloadOnSim : public KorvoWorkbenchOnSimBoards {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        Client = InterfacePtr<TRecordingClient>(new TKindsClient);
        qputenv(sim::SimSoftDevicesVariable, "MRW3000A");
        Start(1);
        rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(Workspace.Get()));
        FPreviousServices = SetDesignServices(&Services);
    }
    void TearDown() override {
        SetDesignServices(FPreviousServices);
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        KorvoWorkbenchOnSimBoards::TearDown();
        qunsetenv(sim::SimSoftDevicesVariable);
    }
    InterfacePtr<IDeviceLink_Soft> SoftCore() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            for (int32_t i = 0; i < Workbench->GetSoftDeviceCount(); ++i) {
                InterfacePtr<IDeviceLink_Soft> soft;
                const InterfacePtr<IDeviceLink> link = Workbench->GetSoftDevice(i);
                if (link && link->GetDeviceName() == QLatin1String("MRW3000A") && Supports(link, soft))
                    return soft;
            }
            Poll();
        }
        return nullptr;
    }
    static void SetFileTime(const QString& Path, const QDateTime& Time) {
        QFile file(Path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(Time, QFileDevice::FileModificationTime));
    }
    static std::vector<uint32_t> Read(IKorvoDevice& Device, int64_t Address, int32_t Count) {
        std::vector<uint32_t> cells(size_t(Count), 0xDEAD);
        Device.GetMemorySpace_Program()->ReadMemory(cells.data(), Address, Count);
        return cells;
    }

    QTemporaryDir Folder;
    InterfacePtr<TFakeDesignWorkspace> Workspace{new TFakeDesignWorkspace};
    TDownloadingServices Services;

private:
    IKorvoDesignServices* FPreviousServices = nullptr;
};

TEST_F(SoftDeviceDownloadOnSim, TheStageWritesTheProgramAndStaysDoneUntilItsFileChanges) {
    GoLive();
    const InterfacePtr<IDeviceLink_Soft> soft = SoftCore();
    ASSERT_TRUE(soft) << "the MRW3000A on the soft chain";
    const InterfacePtr<IKorvoDevice> device = soft->GetKorvoDevice();
    ASSERT_TRUE(device && device->GetMemorySpace_Program());
    EXPECT_FALSE(soft->DownloadFlow()) << "no core of the design names an embedded project yet";

    const QString project = testing_support::WriteFile(Folder.filePath("Soft.PrjEmb"), "[Design]\r\n");
    Workspace->Add(new TFakeEmbeddedDesignProject(project));
    const InterfacePtr<IKorvoCore> core = CreateKorvoCore(
        QStringLiteral("KORVO_CORE=Processor_OCDS|ComponentDesignator=U1|LibraryReference=MRW3000A|"
                       "SubProjectPath=") +
        project);
    soft->SetCores(core, core);
    const InterfacePtr<IProcessFlow> stage = soft->DownloadFlow();
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->StageCaption(), u"Download Soft"_qs);
    EXPECT_EQ(stage->StageDescription(), u"Download hex file for Soft"_qs);
    EXPECT_EQ(soft->DownloadFlow().Get(), stage.Get()) << "kept, with its last download";
    EXPECT_FALSE(soft->ProcessFlow()) << "a soft processor builds with its FPGA";
    stage->UpdateFlowState();
    EXPECT_EQ(stage->FlowState(), eFlowState_Missing) << "never downloaded";

    // Not compiled yet: the run fails and leaves the memory as it is.
    const QString hex = Folder.filePath("Soft_system_ROM1.hex");
    Services.HexMemories->Add(QStringLiteral("ROM1"), 0, 0x400, hex);
    device->PauseProcessor();
    const std::vector<uint32_t> before = Read(*device, 0, 32);
    InstalledCommands->Flows.DownloadProcessorProgram(InterfacePtr<IDeviceLink>(soft.Get()));
    EXPECT_EQ(stage->LastRunResult(), eFlowRun_Failure);
    EXPECT_EQ(Read(*device, 0, 32), before);

    // Compiled: a running core is written, runs again, and the stage is done.
    const QByteArray program = QByteArray("program of ROM1").leftJustified(32, '.');
    testing_support::WriteFile(hex, testing_support::HexFileText(0, program));
    const QDateTime compiled = QDateTime::currentDateTime().addSecs(-3600);
    SetFileTime(hex, compiled);
    device->ContinueProcessor();
    ASSERT_TRUE(device->ProcessorIsRunning());
    InstalledCommands->Flows.DownloadProcessorProgram(InterfacePtr<IDeviceLink>(soft.Get()));
    EXPECT_EQ(Services.Runs, 2);
    EXPECT_EQ(stage->LastRunResult(), eFlowRun_Success);
    EXPECT_TRUE(device->ProcessorIsRunning()) << "a running core runs again";
    stage->UpdateFlowState();
    EXPECT_EQ(stage->FlowState(), eFlowState_UpToDate);
    device->PauseProcessor();
    const std::vector<uint32_t> back = Read(*device, 0, 32);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(back[size_t(i)], uint8_t(program[i])) << i;

    // An older date changes nothing; a newer file wants a download again.
    SetFileTime(hex, compiled.addSecs(-60));
    stage->UpdateFlowState();
    EXPECT_EQ(stage->FlowState(), eFlowState_UpToDate);
    SetFileTime(hex, compiled.addSecs(60));
    stage->UpdateFlowState();
    EXPECT_EQ(stage->FlowState(), eFlowState_Missing);
}

} // namespace
} // namespace gatecraft_testing
