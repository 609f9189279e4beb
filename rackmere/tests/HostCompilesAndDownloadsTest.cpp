// The host builds an FPGA design and programs it into the board's FPGA as a user does with
// the devices view's "Compile && Download": the workspace opens an FPGA project whose
// configuration targets the board's FPGA, the devices view links the FPGA to it, and the
// flow compiles the project, synthesizes it, runs the driver's Xilinx build flow on a fake
// tool chain and downloads the bit file over JTAG. The real devices view, JTAG library,
// cable layer and board simulator run; the workspace and the synthesizer are stand-ins for
// modules this system does not have yet, and the FPGA's driver is the test driver module,
// whose build flow is made by name from the runtime's vendor stages. The scenario runs in a
// child process of its own (see HostDriverSupport.h).
#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "rackmere/tests/HostDriverSupport.h"
#include "rtl/binding/ClientServer.h"
#include "testing/FakeAtlasdeskModule.h"
#include "testing/FakeVendorTools.h"
#include "testing/FakeWorkspace.h"
#include "testing/HostTestSupport.h"

using namespace rackmere;
using namespace gui_fakes;
using namespace host_driver;

namespace {

// A message list whose messages a reader finds, each addition announced to every module
// as the workspace's own list does.
class TListedMessages : public testing_support::TFakeMessagesManager {
public:
    class TItem : public TInterfacedObject<IMessageItemStub> {
    public:
        TItem(QString AClass, QString AText, QString ADocument)
            : FClass(std::move(AClass)), FText(std::move(AText)), FDocument(std::move(ADocument)) {}
        QString GetMsgClass() override { return FClass; }
        QString GetText() override { return FText; }
        QString GetDocument() override { return FDocument; }

    private:
        QString FClass, FText, FDocument;
    };
    void AddMessage(const QString& MessageClass, const QString& MessageText, const QString& MessageSource,
                    const QString& MessageDocument, const QString& MessageCallBackProcess,
                    const QString& MessageCallBackParameters, int32_t ImageIndex, bool AReplace) override {
        TFakeMessagesManager::AddMessage(MessageClass, MessageText, MessageSource, MessageDocument,
                                         MessageCallBackProcess, MessageCallBackParameters, ImageIndex, AReplace);
        Items.emplace_back(new TItem(MessageClass, MessageText, MessageDocument));
        Client()->BroadcastNotification(
            InterfacePtr<INotification>(static_cast<IMessagesNotification*>(new TMessagesNotification(0))));
    }
    int32_t MessagesCount() override { return int32_t(Items.size()); }
    InterfacePtr<IMessageItem> Messages(int32_t AIndex) override { return Items.at(size_t(AIndex)); }
    void ClearMessages() override {
        TFakeMessagesManager::ClearMessages();
        Items.clear();
    }
    std::vector<InterfacePtr<IMessageItem>> Items;
};

// An FPGA project whose compile succeeds, reporting one error and one warning of a
// source to the workspace's message list.
class TCompilingProject : public testing_support::TFakeProject {
public:
    using TFakeProject::TFakeProject;
    LongBool DM_CompileEx(LongBool, LongBool& Cancelled) override {
        Cancelled = 0;
        ++Compiles;
        if (Messages) {
            Messages->AddMessage(u"[Error]"_qs, u"Undeclared signal CLK_EN"_qs, u"Compiler"_qs, u"Top.vhd"_qs,
                                 QString(), QString(), 0, false);
            Messages->AddMessage(u"[Warning]"_qs, u"Unused port LED"_qs, u"Compiler"_qs, u"Top.vhd"_qs,
                                 QString(), QString(), 0, false);
        }
        return -1;
    }
    InterfacePtr<IMessagesManager> Messages;
};

// The words of a bit file's configuration data from the sync word on, as the device reads
// them (big-endian); empty without a sync word.
std::vector<uint32_t> StreamFromSyncWord(const QByteArray& ABitFile) {
    std::vector<uint32_t> words;
    const qsizetype sync = ABitFile.indexOf(QByteArray::fromHex("aa995566"));
    if (sync < 0) return words;
    for (qsizetype i = sync; i + 4 <= ABitFile.size(); i += 4)
        words.push_back(uint32_t(uint8_t(ABitFile[i])) << 24 | uint32_t(uint8_t(ABitFile[i + 1])) << 16 |
                        uint32_t(uint8_t(ABitFile[i + 2])) << 8 | uint32_t(uint8_t(ABitFile[i + 3])));
    return words;
}

} // namespace

TEST(HostCompilesAndDownloadsChild, DISABLED_CompileAndDownloadOnTheBoardsFpga) {
    ASSERT_FALSE(qgetenv("XILINX").isEmpty()) << "the fake Xilinx tools are installed";
    const QString folder = testing_support::MakeTempDir(u"fpga design"_qs);
    const QString projectPath = folder + u"/Board.PrjFpg"_qs;
    auto* workspace = new testing_support::TFakeWorkspace;
    const InterfacePtr<IWorkspace> workspaceRef(workspace);
    auto* project = new TCompilingProject(projectPath);
    workspace->Projects.push_back(InterfacePtr<IProject>(project));
    project->DM_AddConfiguration(u"Board1"_qs);
    workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TListedMessages);
    project->Messages = workspace->MessagesManager;

    const testing_support::TLoadedFakeAtlasdesk workspaceModule(workspaceRef.Get());
    ASSERT_TRUE(workspaceModule.Loaded());
    ASSERT_TRUE(LoadLibrary(testing_support::FakeModule(u"Pennant"_qs))) << LastModuleError().toStdString();

    TTrayScope tray{true};
    TUserAnswers answers{QString()};
    TSummaryReader summary(u"HostCompilesAndDownloads_ResultsSummary"_qs);
    {
        TDriverHost host(SystemFolderWithTestDriver());
        TMainForm* form = MainForm();
        int32_t index = -1;
        const InterfacePtr<IDeviceLink> link =
            LiveWithHardDevice(form, answers.Shown, u"XC3S400AN"_qs, index);
        if (HasFatalFailure()) return;
        const InterfacePtr<IKorvoDevice> fpga = link->GetKorvoDevice();
        const QString deviceName = link->GetDeviceName();
        EXPECT_NE(fpga->GetDeviceState(), eDeviceState_Programmed);
        EXPECT_FALSE(ReadFpgaConfiguration().Done);

        // The workspace opens the project, whose configuration targets that device: the
        // devices view links the FPGA to it.
        project->TargetDevices = {{u"Board1"_qs, deviceName}};
        hosttest::TEvents events;
        Client()->BroadcastNotification(InterfacePtr<IDocumentNotification>(new TDocumentNotification(
            cDocumentOpening, InterfacePtr<IServerDocument>(new hosttest::TTestDocument(
                                  events, nullptr, u"FPGAPROJECT"_qs, projectPath)))));
        InterfacePtr<IDeviceLink> linked;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const TDeviceLinks links = AllHardDeviceLinks();
                return index < int32_t(links.size()) && (linked = links[size_t(index)]) &&
                       linked->GetProject().Get() == static_cast<IProject*>(project);
            },
            cBoardStepTimeout))
            << "the FPGA is not linked to the project";
        EXPECT_EQ(linked->GetConfiguration(), u"Board1"_qs);

        // The user picks the FPGA in the devices view (a click on its picture), then
        // "Compile && Download" runs for it, as the devices view's button sends it.
        form->ActionDevices->trigger();
        QLabel* caption = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (caption = ShownDeviceCaption(u"XC3S400AN"_qs)) != nullptr; }, cBoardStepTimeout))
            << ShownLabels().toStdString();
        auto* picture = caption->parentWidget()->findChild<QPushButton*>(u"Button_Picture"_qs);
        ASSERT_TRUE(picture);
        QTest::mouseClick(picture, Qt::LeftButton);
        QCoreApplication::processEvents();
        const QString parameters =
            u"Action=CompileHardDeviceFileAndDownload|Index="_qs + QString::number(index + 1);
        host.SendCommand("Gatecraft:FlowAction", parameters);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fpga->GetDeviceState() == eDeviceState_Programmed; },
                                    cBoardStepTimeout))
            << answers.Shown.join(u'\n').toStdString() << "\n"
            << workspace->OutputLines.join(u'\n').toStdString();
        EXPECT_EQ(project->Compiles, 1);
        // The summary of the build: the map report's resources and the timing report's
        // frequency, from the fake tools' reports.
        EXPECT_EQ(summary.Shown, 1);
        EXPECT_TRUE(summary.Rows.join(u'\n').contains(u"Slices"_qs))
            << summary.Rows.join(u'\n').toStdString();
        EXPECT_TRUE(summary.Rows.join(u'\n').contains(u"Maximum Frequency|195.200 MHz"_qs))
            << summary.Rows.join(u'\n').toStdString();
        // The compile's error from the message list is counted under "Errors"; its warning
        // is not.
        EXPECT_TRUE(summary.Rows.join(u'\n').contains(u"|1 Error(s)"_qs)) << summary.Rows.join(u'\n').toStdString();
        EXPECT_FALSE(summary.Rows.join(u'\n').contains(u"Warning"_qs)) << summary.Rows.join(u'\n').toStdString();

        // The flow's bit file is what the FPGA holds: its stream from the sync word on, and
        // DONE set after start-up.
        const QString bitFile = folder + u"/Synthesis/Board1/Board.bit"_qs;
        ASSERT_TRUE(QFile::exists(bitFile)) << workspace->OutputLines.join(u'\n').toStdString();
        const std::vector<uint32_t> expected = StreamFromSyncWord(testing_support::ReadFile(bitFile));
        ASSERT_FALSE(expected.empty());
        const TFpgaConfiguration configuration = ReadFpgaConfiguration();
        ASSERT_TRUE(configuration.Read);
        EXPECT_TRUE(configuration.Done);
        // The routine clocks whole words: a word of zeros may follow the file's last one.
        ASSERT_GE(configuration.Stream.size(), expected.size());
        EXPECT_EQ(std::vector<uint32_t>(configuration.Stream.begin(),
                                        configuration.Stream.begin() + ptrdiff_t(expected.size())),
                  expected);
        EXPECT_TRUE(std::all_of(configuration.Stream.begin() + ptrdiff_t(expected.size()),
                                configuration.Stream.end(), [](uint32_t AWord) { return AWord == 0; }));
        EXPECT_TRUE(answers.Shown.isEmpty()) << answers.Shown.join(u'\n').toStdString();

        // The devices view shows the FPGA programmed; the picture is taken then.
        ExpectShownProgrammed(u"XC3S400AN"_qs, u"HostCompilesAndDownloads_DevicesView"_qs);
        GoOffline(form);
    }
}

TEST(HostCompilesAndDownloads, CompileAndDownloadProgramsTheBoardsFpgaThroughTheXilinxFlow) {
    testing_support::TFakeVendorInstall install;
    install.AddXilinx({"NGDBuild", "MAP", "PAR", "trce", "Bitgen", "PromGen"}, "ISE version=10.1i\n");
    RunChildScenario(u"HostCompilesAndDownloadsChild.DISABLED_CompileAndDownloadOnTheBoardsFpga"_qs,
                     u"FPGAISF"_qs);
}
