// The board-controller firmware programmer end to end: the workbench on simulated boards
// whose soft chains carry MRW3000A cores, reached through the JTAG library and the
// simulated cables, the image, CRC-32, length and start marker read back from the
// cores' memory in the simulator.
#include <deque>

#include <gtest/gtest.h>

#include "gatecraft/firmware/FirmwareProgrammer.h"
#include "gatecraft/firmware/Manage_FirmwareVersions.h"
#include "gatecraft/tests/SimWorkbenchFixture.h"
#include "gatecraft/commands/WorkbenchCommands.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

const QString cMultiple = QStringLiteral(
    "Error: Multiple tessaplexs detected.\r\nMake sure only one tessaplex is connected before programming "
    "firmware.");
const QString cFileDialog = QStringLiteral("Choose TP2 firmware hex file");

// Message boxes are recorded as "caption: text"; file dialogs as "open: title (filter)" and
// answered from Files, a cancel once they run out.
class TProgrammerDialogs {
public:
    TProgrammerDialogs() {
        FPrevious = SetDialogHook([this](TDialogRequest& ARequest) {
            if (ARequest.Caption == cFileDialog) {
                Shown << QStringLiteral("open: %1 (%2)").arg(ARequest.Caption, ARequest.Msg);
                if (Files.empty()) return int32_t(mrCancel);
                ARequest.Msg = Files.front();
                Files.pop_front();
                return int32_t(mrOk);
            }
            Shown << ARequest.Caption + u": "_qs + ARequest.Msg;
            return int32_t(mrOk);
        });
    }
    ~TProgrammerDialogs() { SetDialogHook(FPrevious); }
    TProgrammerDialogs(const TProgrammerDialogs&) = delete;
    TProgrammerDialogs& operator=(const TProgrammerDialogs&) = delete;

    QStringList Shown;
    std::deque<QString> Files;

private:
    TDialogHook FPrevious;
};

class FirmwareProgrammerOnSim : public KorvoWorkbenchOnSimBoards {
protected:
    // One port per board: the parallel cable of the first board is unplugged, so each
    // board is reached through its USB cable alone.
    void StartBoards(int ABoards) {
        Start(ABoards);
        const HMODULE simulator = GetModuleHandle(QString::fromLatin1(sim::TessaplexSimModuleName));
        ASSERT_TRUE(simulator);
        FReadMemory = reinterpret_cast<TTessaplexSim_ReadCoreMemory>(
            GetProcAddress(simulator, "TessaplexSim_ReadCoreMemory"));
        ASSERT_TRUE(FReadMemory);
        ASSERT_EQ(SetCableAttached(0, 0), 0);
    }

    // The soft-chain positions of the simulated board's cores, in the simulator's order.
    std::vector<int32_t> Cores(int32_t ABoard) {
        std::vector<int32_t> cores;
        uint8_t byte = 0;
        for (int32_t device = 0; device < 32; ++device)
            if (FReadMemory(ABoard, device, 0, &byte, 1) == 0) cores.push_back(device);
        return cores;
    }
    QByteArray Memory(int32_t ABoard, int32_t ADevice, uint32_t AAddress, int32_t ACount) {
        QByteArray bytes(ACount, '\0');
        EXPECT_EQ(FReadMemory(ABoard, ADevice, AAddress, reinterpret_cast<uint8_t*>(bytes.data()), ACount),
                  0);
        return bytes;
    }
    // The AIndex-th port with a core on its soft chain, as the last scan found them.
    InterfacePtr<IKorvoPort> PortWithCores(size_t AIndex = 0) {
        const std::vector<InterfacePtr<IKorvoPort>> ports = TFirmwareProgrammer().FindPorts();
        return AIndex < ports.size() ? ports[AIndex] : nullptr;
    }

    QString Dir = testing_support::MakeTempDir();

private:
    TTessaplexSim_ReadCoreMemory FReadMemory = nullptr;
};

QByteArray BigEndian(uint32_t AValue) {
    return QByteArray::fromHex(QByteArray::number(AValue, 16).rightJustified(8, '0'));
}

} // namespace

TEST_F(FirmwareProgrammerOnSim, WritesImageCrcLengthAndMarkerIntoTheCoresMemory) {
    StartBoards(1);
    const TAddedSoftDevices core("MRW3000A", 1);
    ASSERT_TRUE(core.Added);
    GoLive();
    const std::vector<int32_t> cores = Cores(0);
    ASSERT_EQ(cores.size(), 1u);
    const int32_t at = cores.front();
    ASSERT_TRUE(PortWithCores());
    EXPECT_FALSE(PortWithCores(1)) << "one board, one port";
    TProgrammerDialogs dialogs;

    // "abc" from an Intel HEX file, without a port: the one port with a core is found.
    const QString abc = testing_support::WriteFile(Dir + u"/abc.hex"_qs, ":03000000616263D7\n:00000001FF\n");
    TFirmwareProgrammer().ProgramFirmware(abc, nullptr);
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(Memory(0, at, 0x2000000C, 3), QByteArray("abc"));
    EXPECT_EQ(Memory(0, at, 0x20000004, 4), QByteArray::fromHex("352441C2")) << "the CRC-32 check value";
    EXPECT_EQ(Memory(0, at, 0x20000008, 4), BigEndian(3));
    EXPECT_EQ(Memory(0, at, 0x20000000, 4), QByteArray(4, '\xFF'));

    // One byte from a raw file, on the port given: only that byte of the image changes.
    const QString one = testing_support::WriteFile(Dir + u"/one.bin"_qs, "Z");
    TFirmwareProgrammer().ProgramFirmware(one, PortWithCores());
    EXPECT_EQ(Memory(0, at, 0x2000000C, 3), QByteArray("Zbc"));
    EXPECT_EQ(Memory(0, at, 0x20000004, 4), BigEndian(Crc32Of("Z")));
    EXPECT_EQ(Memory(0, at, 0x20000008, 4), BigEndian(1));

    // An empty image: no image bytes, CRC 0, length 0 and the marker.
    const QString empty = testing_support::WriteFile(Dir + u"/empty.bin"_qs, "");
    TFirmwareProgrammer().ProgramFirmware(empty, PortWithCores());
    EXPECT_EQ(Memory(0, at, 0x20000000, 16),
              QByteArray::fromHex("FFFFFFFF0000000000000000") + QByteArray("Zbc\0", 4));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST_F(FirmwareProgrammerOnSim, TwoBoardsWithCoresAndNoPortAreRefused) {
    StartBoards(2);
    const TAddedSoftDevices first("MRW3000A", 1, 0);
    const TAddedSoftDevices second("MRW3000A", 1, 1);
    ASSERT_TRUE(first.Added && second.Added);
    GoLive();
    ASSERT_TRUE(PortWithCores(1));
    TProgrammerDialogs dialogs;
    const QString abc = testing_support::WriteFile(Dir + u"/abc.bin"_qs, "abc");
    TFirmwareProgrammer().ProgramFirmware(abc, nullptr);
    EXPECT_EQ(dialogs.Shown, QStringList{cMultiple});
    for (int32_t board : {0, 1}) {
        ASSERT_EQ(Cores(board).size(), 1u);
        EXPECT_EQ(Memory(board, Cores(board).front(), 0x20000000, 16), QByteArray(16, '\0'))
            << "nothing downloaded to board " << board;
    }
}

TEST_F(FirmwareProgrammerOnSim, EveryCoreOfTheChainAsksForItsOwnFile) {
    StartBoards(1);
    const TAddedSoftDevices cores("MRW3000A,MRW3000A", 2);
    ASSERT_TRUE(cores.Added);
    GoLive();
    const InterfacePtr<IKorvoPort> port = PortWithCores();
    ASSERT_TRUE(port);
    const std::vector<int32_t> at = Cores(0);
    ASSERT_EQ(at.size(), 2u);
    TProgrammerDialogs dialogs;
    // The first core gets a file, the dialog for the second is cancelled: the port still
    // counts as found, so nothing is reported.
    dialogs.Files.push_back(testing_support::WriteFile(Dir + u"/abc.bin"_qs, "abc"));
    TFirmwareProgrammer().ProgramFirmware(QString(), port);
    const QString open = QStringLiteral("open: %1 (Hex Files (*.hex)|*.hex)").arg(cFileDialog);
    EXPECT_EQ(dialogs.Shown, QStringList({open, open}));
    int programmed = 0;
    for (int32_t device : at)
        programmed += Memory(0, device, 0x20000000, 4) == QByteArray(4, '\xFF');
    EXPECT_EQ(programmed, 1);
}

TEST_F(FirmwareProgrammerOnSim, APortThatDoesNotAnswerFails) {
    StartBoards(1);
    const TAddedSoftDevices core("MRW3000A", 1);
    ASSERT_TRUE(core.Added);
    GoLive();
    // The port the last scan found; then the workbench goes off line and no longer talks
    // to its cables.
    const InterfacePtr<IKorvoPort> port = PortWithCores();
    ASSERT_TRUE(port);
    Workbench->Preferences()->SetLive(false);
    TProgrammerDialogs dialogs;
    TFirmwareProgrammer().ProgramFirmware(testing_support::WriteFile(Dir + u"/abc.bin"_qs, "abc"), port);
    EXPECT_EQ(dialogs.Shown, QStringList{u"Error: Failed to program firmware."_qs});
    EXPECT_EQ(Memory(0, Cores(0).front(), 0x20000000, 4), QByteArray(4, '\0'));
}

TEST_F(FirmwareProgrammerOnSim, TheProcessRefusesAPortItCannotFind) {
    StartBoards(1);
    const TAddedSoftDevices core("MRW3000A", 1);
    ASSERT_TRUE(core.Added);
    GoLive();
    TCommandLauncher launcher;
    RegisterWorkbenchCommands(launcher, *WorkbenchCommands());
    const QString file = testing_support::WriteFile(Dir + u"/abc.bin"_qs, "abc");
    TProgrammerDialogs dialogs;
    QByteArray name("ProgramFirmware");
    QByteArray parameters = ("FileName=" + file + "|PortID=NoSuchPort").toUtf8();
    launcher.LaunchCommand(name.data(), parameters.data(), parameters.size() + 1, nullptr);
    EXPECT_EQ(dialogs.Shown, QStringList{u"Error: Failed to program firmware."_qs})
        << "not the one board there is";
    EXPECT_EQ(Memory(0, Cores(0).front(), 0x20000000, 4), QByteArray(4, '\0'));
}
