// The in-system flash controller and the Xilinx flash routines: on an FPGA model with its
// flash behind the SPI access core, through the JTAG library's channel, and on the
// simulated board of TessaplexSim.so through Chainwarden.so and the simulated cable.
#include <gtest/gtest.h>

#include <map>

#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/korvo/RT_VendorTools.h"
#include "rtl/korvo/Rt_XilinxFPGA.h"
#include "rtl/korvo/Rt_XilinxISFObject.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeWorkspace.h"
#include "testing/SimBoardModule.h"
#include "testing/SimProgrammingChain.h"
#include "testing/TestSupport.h"

namespace {

using testing_support::WriteFile;
using TIsfFpga = sim::TSimConfigurableFpga;

class TIsfDriver;

// The FPGA as its driver programs it: configuration through the Xilinx routines, reset by
// shutting the device down.
class TIsfDevice : public TNonRefCountedObject<IKorvoDeviceStub> {
public:
    int32_t JTagIndex() override { return Index; }
    InterfacePtr<IJTagChannel> JTagChannel() override { return Channel; }
    InterfacePtr<IKorvoDriver> KorvoDriver() override;
    QString GetBaseName() override { return QStringLiteral("xc3s400an"); }
    QString GetDeviceDescription() override { return QStringLiteral("XC3S400AN"); }
    LongBool ResetDevice() override;
    TDeviceState GetDeviceState() override;
    int32_t ProgramDevice(const QString& BitFilename) override;

    int32_t Index = 0;
    InterfacePtr<IJTagChannel> Channel;
    TIsfDriver* Driver = nullptr;
    int Programmed = 0;
};

class TIsfDriver : public TNonRefCountedObject<IKorvoDriverStub> {
public:
    TIsfDriver() { Device.Driver = this; }
    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return InterfacePtr<IKorvoDevice>(&Device); }
    QString GetDeviceName() override { return QStringLiteral("XC3S400AN"); }
    QString GetBaseName() override { return Device.GetBaseName(); }
    QString GetFamilyName() override { return QStringLiteral("Spartan3AN"); }
    TDeviceState GetDeviceState() override { return Device.GetDeviceState(); }
    QString GetDeviceParameter(const QString& Name) override {
        const auto it = Parameters.find(Name);
        return it == Parameters.end() ? QString() : it->second;
    }
    // The 4-Mbit flash in its 264-byte page mode: pages 512 addresses apart, blocks of 8.
    std::map<QString, QString> Parameters = {
        {"ISF_Sectors", "16"},         {"ISF_Blocks", "256"},         {"ISF_SectorsPerBitstream", "4"},
        {"ISF_PagesPerSectors", "64"}, {"ISF_PagesPerBlocks", "8"},   {"ISF_BaseBlockAddr", "4096"},
        {"ISF_PageSize", "264"},       {"ISF_PageSizeP2Mode", "256"}, {"ISF_BasePageAddr", "512"},
        {"ISF_MaskMemSize", "28"}};
    TIsfDevice Device;
};

InterfacePtr<IKorvoDriver> TIsfDevice::KorvoDriver() {
    return InterfacePtr<IKorvoDriver>(Driver);
}
LongBool TIsfDevice::ResetDevice() {
    return Virtex2_ResetDevice(Driver, TIsfFpga::CfgIn, TIsfFpga::CfgOut, TIsfFpga::JStart,
                               TIsfFpga::JShutdown);
}
TDeviceState TIsfDevice::GetDeviceState() {
    return XilinxFPGA_GetDeviceState(Driver, 0x20);
}
int32_t TIsfDevice::ProgramDevice(const QString& BitFilename) {
    ++Programmed;
    return XilinxFPGA_ProgramDevice(Driver, BitFilename, TIsfFpga::CfgIn, TIsfFpga::CfgOut, TIsfFpga::JStart);
}

QByteArray IsfPattern(int Size, int Seed) {
    QByteArray bytes(Size, Qt::Uninitialized);
    for (int i = 0; i < Size; ++i)
        bytes[i] = char((i * 7 + Seed) & 0xFF);
    return bytes;
}

// The in-system flash as the controller sees it, through the core's frames.
QByteArray ReadIsf(TInSystemFlashController& Controller, int32_t Page, int Pages) {
    QByteArray bytes;
    for (int p = 0; p < Pages; ++p)
        bytes += QByteArray::fromHex(Controller.ReadPage((Page + p) * 512).toLatin1());
    return bytes;
}

class InSystemFlash : public ::testing::Test {
protected:
    InSystemFlash() {
        chain.AddDevice(std::make_unique<sim::TSimDevice>("ahead", 4, 0x11111093u));
        fpga = &chain.AddDevice(std::make_unique<TIsfFpga>("fpga", 0x0141C093u, 0xFFFFFFFFu, time));
        testing_support::ScanChainWithTargetLength(channel, 1, 6);
        Driver.Device.Channel = InterfacePtr<IJTagChannel>(&channel);
        Driver.Device.Index = 1;
        previousSystem = vendor_tools_testing::SetKorvoSystemFolder(testing_support::SystemDir());
    }
    ~InSystemFlash() override { vendor_tools_testing::SetKorvoSystemFolder(previousSystem); }
    std::vector<uint8_t>& Memory() { return fpga->InSystemFlash()->Memory(); }
    QByteArray Page(int Number) const {
        const auto& memory = fpga->InSystemFlash()->Memory();
        return QByteArray(reinterpret_cast<const char*>(memory.data()) + Number * 264, 264);
    }

    QString Folder = testing_support::MakeTempDir(QStringLiteral("isf"));
    sim::TSimTime time;
    sim::TSimChain chain;
    TIsfFpga* fpga;
    chainwarden_test::TSimChainChannel channel{chain};
    TIsfDriver Driver;
    QString previousSystem;
    testing_support::DialogAnswers answers{mrOk};
};

// Pages of 264 bytes: a write that does not start or end on a page keeps the flash's own
// bytes around it, read back first; nothing beyond the last page is touched.
TEST_F(InSystemFlash, ProgramsWholeAndPartialPagesFromAnyOffset) {
    const struct {
        int32_t Offset;
        int Size;
        int FirstPage; // the first page written
        int Pages;     // pages written
        int KeptHead;  // bytes of the first page that come from the flash
    } cases[] = {{0, 600, 0, 3, 0}, {300, 600, 1, 3, 36}, {264, 264, 1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Offset);
        std::fill(Memory().begin(), Memory().end(), uint8_t(0xFF));
        // Flash bytes that must survive: before the offset in its page and after the image.
        const QByteArray before = IsfPattern(c.KeptHead, 3);
        std::copy(before.begin(), before.end(), Memory().begin() + c.FirstPage * 264);
        const int end = c.Offset + c.Size, pageEnd = (c.FirstPage + c.Pages) * 264;
        const QByteArray after = IsfPattern(pageEnd - end, 5);
        std::copy(after.begin(), after.end(), Memory().begin() + end);
        const QByteArray image = IsfPattern(c.Size, 11);
        const QString file = WriteFile(Folder + QStringLiteral("/image.bin"), image);

        TInSystemFlashController controller(&Driver);
        QString message;
        ASSERT_TRUE(controller.ProgramFile(file, c.Offset, message)) << message.toStdString();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Programing In System Flash via JTAG completed in")));
        EXPECT_TRUE(message.endsWith(QStringLiteral("\r\rFilename: ") + file));
        QByteArray expected = before + image + after;
        QByteArray written;
        for (int p = c.FirstPage; p < c.FirstPage + c.Pages; ++p)
            written += Page(p);
        EXPECT_EQ(written.toHex(), expected.toHex());
        EXPECT_EQ(Page(c.FirstPage + c.Pages), QByteArray(264, char(0xFF)));
        if (c.FirstPage > 0) {
            EXPECT_EQ(Page(c.FirstPage - 1), QByteArray(264, char(0xFF)));
        }
        EXPECT_EQ(ReadIsf(controller, c.FirstPage, c.Pages).toHex(), expected.toHex());
    }
}

// The core is loaded when an operation needs it, never on creation, and the output says
// so; a core that already answers is not loaded again.
TEST_F(InSystemFlash, LoadsTheAccessCoreOnlyWhenAnOperationNeedsIt) {
    auto* workspace = new testing_support::TFakeWorkspace;
    const InterfacePtr<IWorkspace> holder(workspace);
    rt_workspace_testing::SetWorkspaceOverride(holder);
    const std::unique_ptr<void, void (*)(void*)> restore(
        workspace, [](void*) { rt_workspace_testing::SetWorkspaceOverride(nullptr); });
    const uint64_t clocks = chain.ClockCount();
    auto controller = std::make_unique<TInSystemFlashController>(&Driver);
    EXPECT_TRUE(controller->Configured());
    EXPECT_EQ(chain.ClockCount(), clocks);
    EXPECT_FALSE(fpga->SpiAccessCoreRunning());
    EXPECT_TRUE(controller->EraseBlocks(0, 1));
    EXPECT_TRUE(fpga->SpiAccessCoreRunning());
    EXPECT_EQ(Driver.Device.Programmed, 1);
    EXPECT_EQ(controller->PageSize(), 264);
    EXPECT_EQ(controller->BlockSize(), 264 * 8);
    controller = std::make_unique<TInSystemFlashController>(&Driver);
    EXPECT_TRUE(controller->EraseBlocks(0, 1));
    EXPECT_EQ(Driver.Device.Programmed, 1);
    EXPECT_TRUE(answers.Asked.empty());
    // The output says the core replaces the FPGA's design, once, and times each erase; a
    // rate only comes with a measured time.
    const QStringList& lines = workspace->OutputLines;
    EXPECT_EQ(lines.filter(QStringLiteral("Downloading SPI Access Core...")).size(), 1)
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(
        lines.filter(QStringLiteral("The FPGA now runs the SPI Access Core until it is configured again"))
            .size(),
        1);
    const QStringList erased = lines.filter(QStringLiteral("Erase Completed in "));
    ASSERT_EQ(erased.size(), 2);
    for (const QString& line : erased)
        EXPECT_EQ(line.contains(QStringLiteral(" at ")), !line.contains(QStringLiteral(" 0.00 Seconds")))
            << line.toStdString();
    EXPECT_EQ(workspace->Messages().OfClass(QStringLiteral("ProcessFlowInfo")).size(), lines.size());

    // A core file that is not there: told, and nothing done.
    sim::TSimChain other;
    auto& bare = other.AddDevice(std::make_unique<TIsfFpga>("fpga", 0x0141C093u, 0xFFFFFFFFu, time));
    chainwarden_test::TSimChainChannel otherChannel(other);
    testing_support::ScanChainWithTargetLength(otherChannel, 0, 6);
    Driver.Device.Channel = InterfacePtr<IJTagChannel>(&otherChannel);
    Driver.Device.Index = 0;
    vendor_tools_testing::SetKorvoSystemFolder(Folder);
    TInSystemFlashController missing(&Driver);
    QString message;
    EXPECT_FALSE(missing.ProgramFile(WriteFile(Folder + QStringLiteral("/a.bin"), "abc"), 0, message));
    EXPECT_EQ(message, "SPI Access Core is missing");
    EXPECT_FALSE(bare.SpiAccessCoreRunning());
    ASSERT_EQ(answers.Asked.size(), 2u);
    EXPECT_EQ(answers.Asked[0].Msg, "Failed to download SPI Access Core");
    EXPECT_EQ(answers.Asked[1].Msg, "Failed to verify status of downloaded SPI Access Core");
    // The other chain's channel ends with this body, before the fixture's device lets go.
    Driver.Device.Channel = InterfacePtr<IJTagChannel>(&channel);
}

// EraseAll: the two preparations and BlocksPerSector x Sectors block erases, each waited
// for until the flash is ready again.
TEST_F(InSystemFlash, EraseAllErasesEveryBlockOfEverySector) {
    std::fill(Memory().begin(), Memory().end(), uint8_t(0));
    TInSystemFlashController controller(&Driver);
    EXPECT_EQ(controller.BlocksPerSector(), 8);
    ASSERT_TRUE(controller.EraseBlocks(0, 0)); // loads the core
    const int commands = controller.CommandCount();
    const int erases = fpga->InSystemFlash()->EraseCount();
    ASSERT_TRUE(controller.EraseAll());
    EXPECT_EQ(fpga->InSystemFlash()->EraseCount() - erases, 128);
    // The preparations and the erases, each erase followed by at least one status poll.
    EXPECT_GE(controller.CommandCount() - commands, 2 + 2 * 128);
    // 128 blocks of 8 pages: the first 1024 pages, and no more.
    EXPECT_EQ(std::count(Memory().begin(), Memory().begin() + 1024 * 264, uint8_t(0xFF)), 1024 * 264);
    EXPECT_EQ(Memory()[1024 * 264], 0);
    // The routine hands the controller's result back.
    Driver.Parameters["ISF_Sectors"] = QStringLiteral("1");
    ASSERT_TRUE(XilinxFPGA_ResetFlash(&Driver));
    EXPECT_EQ(fpga->InSystemFlash()->EraseCount() - erases, 128 + 8);
    fpga->InSystemFlash()->BusyTime().SetStuck(true);
    EXPECT_FALSE(XilinxFPGA_ResetFlash(&Driver));
}

// Programmed pages are read back: a worn cell fails the operation, and a flash that stays
// busy fails within its bound; neither is reported as done.
TEST_F(InSystemFlash, VerifiesEveryPageAndBoundsItsWaits) {
    const QString file = WriteFile(Folder + QStringLiteral("/image.bin"), IsfPattern(300, 1));
    fpga->InSystemFlash()->SetWeakByte(264 + 10);
    QString message;
    EXPECT_EQ(XilinxFPGA_ProgramFlash(&Driver, file, &message), 0);
    EXPECT_TRUE(message.startsWith(QStringLiteral("In System Flash verify failed at page address 000200")))
        << message.toStdString();
    fpga->InSystemFlash()->SetWeakByte(-1);
    std::fill(Memory().begin(), Memory().end(), uint8_t(0xFF));
    EXPECT_EQ(XilinxFPGA_ProgramFlash(&Driver, file, &message), 300 * 8);
    // A flash whose clock stands still never finishes its first page.
    sim::TSimTime stopped(sim::TSimTimeStart::Stepped);
    sim::TSimChain frozen;
    frozen.AddDevice(std::make_unique<TIsfFpga>("fpga", 0x0141C093u, 0xFFFFFFFFu, stopped));
    chainwarden_test::TSimChainChannel frozenChannel(frozen);
    testing_support::ScanChainWithTargetLength(frozenChannel, 0, 6);
    Driver.Device.Channel = InterfacePtr<IJTagChannel>(&frozenChannel);
    Driver.Device.Index = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(XilinxFPGA_ProgramFlash(&Driver, file, &message), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("In System Flash stayed busy programming the page at 000000")))
        << message.toStdString();
    // Without a message to hand back, the failure is shown.
    Driver.Device.Channel = InterfacePtr<IJTagChannel>(&channel);
    Driver.Device.Index = 1;
    std::fill(Memory().begin(), Memory().end(), uint8_t(0xFF));
    fpga->InSystemFlash()->SetWeakByte(5);
    answers.Asked.clear();
    EXPECT_EQ(XilinxFPGA_ProgramFlash(&Driver, file), 0);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked[0].Msg.startsWith(
        QStringLiteral("In System Flash verify failed at page address 000000")));
}

// What the file gives: a ".bit" file from its sync run (none: no load), an Intel HEX file
// through the image reader, any other file whole; an empty file loads nothing.
TEST_F(InSystemFlash, ImagesOfEachKindOfFile) {
    const QByteArray stream = QByteArray::fromHex("FFFFFFFFAA99556630008001");
    const struct {
        const char* Name;
        QByteArray Content;
        QByteArray Image; // empty: the load fails
    } cases[] = {
        {"top.bit", QByteArray::fromHex("0009AB") + stream, stream},
        {"nosync.BIT", QByteArray(40, 'x'), {}},
        {"app.hex", ":040002001122334450\n:00000001FF\n", QByteArray::fromHex("000011223344")},
        {"raw.dat", "plain", "plain"},
        {"empty.dat", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::fill(Memory().begin(), Memory().end(), uint8_t(0xFF));
        TInSystemFlashController controller(&Driver);
        QString message;
        const QString file = WriteFile(Folder + u'/' + QLatin1String(c.Name), c.Content);
        EXPECT_EQ(controller.ProgramFile(file, 0, message), !c.Image.isEmpty());
        if (c.Image.isEmpty()) {
            EXPECT_EQ(message, QStringLiteral("Failed to Load\r\r") + file);
            EXPECT_EQ(Page(0), QByteArray(264, char(0xFF)));
            continue;
        }
        EXPECT_EQ(controller.Image().toHex(), c.Image.toHex());
        EXPECT_EQ(Page(0).left(c.Image.size()).toHex(), c.Image.toHex());
    }
}

// Without the ISF_ parameters (or with one that is no number) the device is not supported:
// said once, on creation, and every operation refuses without touching the chain.
TEST_F(InSystemFlash, DevicesWithoutFlashParametersAreUnsupported) {
    for (const char* broken : {"ISF_PageSize", "ISF_MaskMemSize", "ISF_PagesPerBlocks"}) {
        SCOPED_TRACE(broken);
        TIsfDriver driver;
        driver.Device.Channel = Driver.Device.Channel;
        driver.Device.Index = 1;
        driver.Parameters[QLatin1String(broken)] = QStringLiteral("2a");
        answers.Asked.clear();
        const uint64_t clocks = chain.ClockCount();
        TInSystemFlashController controller(&driver);
        EXPECT_FALSE(controller.Configured());
        ASSERT_EQ(answers.Asked.size(), 1u);
        EXPECT_EQ(answers.Asked[0].Msg, "Unsupported Device");
        QString message;
        EXPECT_FALSE(controller.ProgramFile(WriteFile(Folder + QStringLiteral("/a.bin"), "abc"), 0, message));
        EXPECT_EQ(message, "Unsupported Device");
        EXPECT_FALSE(controller.EraseAll());
        EXPECT_EQ(chain.ClockCount(), clocks);
    }
    TIsfDriver none;
    none.Parameters.clear();
    EXPECT_FALSE(XilinxFPGA_ResetFlash(&none));
}

// Ready is status bit 7 with the density bits the device gives; bit 0 selects the
// power-of-two page size.
TEST(InSystemFlashStatus, ReadinessAndPageSizeByStatus) {
    const struct {
        uint8_t Status;
        bool Ready, Standard;
    } cases[] = {{0xBC, true, true}, {0xBD, true, false}, {0x3C, false, true}, {0x9C, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Status);
        EXPECT_EQ(TInSystemFlashController::IsReadyStatus(c.Status, 0x3C), c.Ready);
        EXPECT_EQ(TInSystemFlashController::IsStandardPageStatus(c.Status), c.Standard);
    }
    EXPECT_EQ(TInSystemFlashController::AddressText(0x1000), "001000");
    EXPECT_EQ(TInSystemFlashController::AddressText(0x12345678), "345678");
}

// The same on the simulated board: an FPGA with its flash on the hard-device chain of
// TessaplexSim.so, reached through Chainwarden.so and the simulated cable, whose clock runs
// so that the flash finishes what it starts.
class InSystemFlashOnBoard : public testing_support::TSimBoardModule {
protected:
    void SetUp() override {
        qputenv(sim::SimHardDevicesVariable, "FPGAISF");
        TSimBoardModule::SetUp();
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        Hard = SwitchToHardChannel();
        ASSERT_TRUE(Hard);
        for (int32_t i = 0; i < Hard->GetDeviceCount(); ++i)
            if (Hard->GetDevice(i)->GetIdCodeFromDevice() == 0x0141C093u) Driver.Device.Index = i;
        Driver.Device.Channel = Hard;
        previousSystem = vendor_tools_testing::SetKorvoSystemFolder(testing_support::SystemDir());
    }
    void TearDown() override {
        Driver.Device.Channel = nullptr;
        Hard = nullptr;
        vendor_tools_testing::SetKorvoSystemFolder(previousSystem);
        TSimBoardModule::TearDown();
    }
    bool TimeStandsStill() const override { return false; }

    InterfacePtr<IJTagChannel> Hard;
    TIsfDriver Driver;
    QString previousSystem;
};

TEST_F(InSystemFlashOnBoard, ErasesAndProgramsTheFlashThroughTheAccessCore) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    testing_support::DialogAnswers answers(mrOk);
    const QString folder = testing_support::MakeTempDir(QStringLiteral("isf_board"));
    // A design first: the core replaces it, and the user is told.
    const QByteArray design = QByteArray::fromHex("0009FFFFFFFFAA995566300040020000000100000002300080010000"
                                                  "0005");
    EXPECT_EQ(XilinxFPGA_ProgramDevice(&Driver, WriteFile(folder + QStringLiteral("/top.bit"), design),
                                       TIsfFpga::CfgIn, TIsfFpga::CfgOut, TIsfFpga::JStart),
              design.size() * 8);
    EXPECT_EQ(Driver.GetDeviceState(), eDeviceState_Programmed);
    Driver.Parameters["ISF_Sectors"] = QStringLiteral("1");
    Driver.Parameters["ISF_PagesPerSectors"] = QStringLiteral("16");
    EXPECT_TRUE(XilinxFPGA_ResetFlash(&Driver));
    EXPECT_EQ(Driver.Device.Programmed, 1);
    const QByteArray image = IsfPattern(600, 9);
    QString message;
    EXPECT_EQ(
        XilinxFPGA_ProgramFlash(&Driver, WriteFile(folder + QStringLiteral("/image.bin"), image), &message),
        600 * 8)
        << message.toStdString();
    EXPECT_EQ(Driver.Device.Programmed, 1);
    TInSystemFlashController reader(&Driver);
    ASSERT_TRUE(reader.EraseBlocks(0, 0));
    EXPECT_EQ(ReadIsf(reader, 0, 3).left(600).toHex(), image.toHex());
    EXPECT_EQ(ReadIsf(reader, 0, 3).mid(600), QByteArray(3 * 264 - 600, char(0xFF)));
    EXPECT_TRUE(answers.Asked.empty());
}

} // namespace
