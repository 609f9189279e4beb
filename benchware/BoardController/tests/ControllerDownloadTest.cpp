// The board controller's flash download and self tests on simulated boards: in process
// over the JTAG library's channel code, and end to end through the library, the cable
// layer and the simulator module.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "benchware/BoardController/tests/ControllerTestBoard.h"
#include "platform/Exception.h"
#include "rtl/idl/KorvoDeviceInterfacesRecorders.h"
#include "sim/SimBoardFirmware.h"
#include "sim/SimSpiFlash.h"
#include "sim/TessaplexBoard.h"
#include "sim/TessaplexSimExports.h"
#include "testing/TestSupport.h"

namespace {

// Bytes that are neither erased nor blank, so that every cell must take its program.
QByteArray Image(int32_t Size, uint32_t Seed) {
    QRandomGenerator random(Seed);
    QByteArray bytes(Size, '\0');
    // bounded(0xFE) yields 0 to 0xFD, so the bytes run from 0x01 to 0xFE. No byte equals the 0xFF
    // of an erased cell, and a cell that was never programmed cannot pass for a good one. The seed
    // makes the image the same on every run.
    for (char& c : bytes)
        c = char(0x01 + random.bounded(0xFE));
    return bytes;
}

QString ImageFile(const QByteArray& Bytes) {
    return testing_support::WriteFile(testing_support::MakeTempDir() + QStringLiteral("/image.bin"), Bytes);
}

// The failure's text, empty when the download raised nothing.
QString DownloadFailure(benchware::TTessacommController& Controller, const QString& File,
                        const QString& Flash, bool& Verified) {
    // Cleared first, because an exception skips the assignment below and would otherwise leave the
    // caller's old value standing. Some callers pass in true on purpose.
    Verified = false;
    try {
        Verified = Controller.EPM_Download(QString(), File, Flash);
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// Matching by prefix counts a recorded call whatever arguments follow the operation's name.
int CallsOf(const std::vector<QString>& Calls, const QString& Operation) {
    int count = 0;
    for (const QString& call : Calls)
        count += call.startsWith(Operation) ? 1 : 0;
    return count;
}

class DownloadOnBoard : public board_test::TControllerTestBoard {
protected:
    // A board of this kind in place of the one bound before.
    void Bind(TTessaplexKind Kind) {
        // Tests bind several kinds in turn, so the old board is taken down first. TearDown
        // detaches the controller while its device is still whole, then the device lets go of port
        // and channel, and only after that are their owners destroyed, with the board last.
        if (Controller) {
            TearDown();
            Device.Port = nullptr;
            Device.Channel = nullptr;
            Port.reset();
            SpiChannel.reset();
            BoardChannel.reset();
            Board.reset();
        }
        TControllerTestBoard::Bind(Kind);
        // With the board's clock the flash waits use up simulated time, so even a chip that never
        // gets ready reaches its time limit without the test really waiting.
        Controller->SetClock(BoardClock());
    }
    // The bytes come straight from the simulated chip and not through the controller. The address
    // must hold one of the two flash types, and Count must not exceed its memory.
    std::vector<uint8_t> FlashBytes(int Address, int Count) {
        sim::TSimSpiSlave* slave = Board->SpiBus().Slave(Address);
        const std::vector<uint8_t>& memory = dynamic_cast<sim::TSimSpiFlash*>(slave)
                                                 ? dynamic_cast<sim::TSimSpiFlash*>(slave)->Memory()
                                                 : dynamic_cast<sim::TSimInSystemFlash*>(slave)->Memory();
        return {memory.begin(), memory.begin() + Count};
    }
};

// GoldFlash is the chip at address 21 and InternalFlash the one at 22. The lower-case
// "internalflash" shows that the case of the name does not matter.
TEST_F(DownloadOnBoard, BothFlashesAreErasedProgrammedAndVerified) {
    struct Case {
        TTessaplexKind Kind;
        const char* Flash;
        int Address;
    };
    // The internal flash of the XN kinds is the FPGA's in-system flash; the others carry
    // a serial flash there.
    const Case cases[] = {{eTessaplex3000AL_Manufacture, "GoldFlash", 21},
                          {eTessaplex3000LC_Manufacture, "internalflash", 22},
                          {eTessaplex3000LC_Update, "InternalFlash", 22},
                          {eTessaplex3000XN_Update, "InternalFlash", 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Flash);
        Bind(c.Kind);
        // Something old beyond the file's end goes with the erase of the whole chip.
        auto* stale = dynamic_cast<sim::TSimSpiFlash*>(Board->SpiBus().Slave(c.Address));
        // Offset 0x20000 is 131,072, far beyond the 700 bytes of the image. Programming can only
        // clear bits, so the 0x00 written here turns into 0xFF by an erase alone. The in-system
        // flash is of another type, which leaves stale null and skips this check.
        if (stale) stale->Memory()[0x20000] = 0x00;
        const QByteArray image = Image(700, uint32_t(c.Kind));
        TNonRefCountedObject<IPercentCallbackRecorder> progress;
        Controller->EPM_SetPercentCallBack(InterfacePtr<IPercentCallback>(&progress));
        bool verified = false;
        EXPECT_EQ(DownloadFailure(*Controller, ImageFile(image), c.Flash, verified), QString());
        EXPECT_TRUE(verified);
        const std::vector<uint8_t> held = FlashBytes(c.Address, image.size());
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(held.data()), image.size()), image);
        if (stale) {
            EXPECT_EQ(stale->Memory()[0x20000], 0xFF);
        }
        // Erase, program and verify all showed their progress there, and each ended.
        EXPECT_GE(CallsOf(progress.Calls, "IPercentCallback::BeginProgress"), 3);
        EXPECT_EQ(CallsOf(progress.Calls, "IPercentCallback::BeginProgress"),
                  CallsOf(progress.Calls, "IPercentCallback::EndProgress"));
        EXPECT_GT(CallsOf(progress.Calls, "IPercentCallback::StepProgressBy"), 0);
        // The recorder lives on this loop's stack and is not reference counted, so the controller
        // must drop it before the round ends.
        Controller->EPM_SetPercentCallBack(nullptr);
        // Each selection of the SPI lines must have been given back. The failing downloads below
        // check the same, as an exception must not leave one open.
        EXPECT_EQ(Controller->SelectDepth(), 0);
    }
}

TEST_F(DownloadOnBoard, AWornCellFailsTheDownloadNamingItsAddress) {
    struct Case {
        TTessaplexKind Kind;
        int Address;
        int64_t WeakByte;
        const char* Where;
    };
    // Both weak bytes, 291 and 689 in decimal, lie within the 1000-byte image, so the download has
    // to program them. The message gives the address as six lower-case hex digits.
    const Case cases[] = {{eTessaplex3000AL_Manufacture, 21, 0x123, "0x000123"},
                          {eTessaplex3000XN_Manufacture, 22, 0x2B1, "0x0002b1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        Bind(c.Kind);
        sim::TSimSpiSlave* slave = Board->SpiBus().Slave(c.Address);
        if (auto* flash = dynamic_cast<sim::TSimSpiFlash*>(slave))
            flash->SetWeakByte(c.WeakByte);
        else
            dynamic_cast<sim::TSimInSystemFlash&>(*slave).SetWeakByte(c.WeakByte);
        bool verified = true;
        const QString failure = DownloadFailure(*Controller, ImageFile(Image(1000, 7)),
                                                c.Address == 21 ? "GoldFlash" : "InternalFlash", verified);
        EXPECT_FALSE(verified);
        EXPECT_TRUE(failure.contains(QStringLiteral("1 Errors Detected"))) << failure.toStdString();
        EXPECT_TRUE(failure.contains(QLatin1String(c.Where))) << failure.toStdString();
        EXPECT_EQ(Controller->SelectDepth(), 0);
    }
}

TEST_F(DownloadOnBoard, UnknownFlashesMissingFlashesAndHungChipsAreNoSuccess) {
    Bind(eTessaplex3000AL_Update);
    const QString file = ImageFile(Image(300, 3));
    bool verified = true;
    // Another name does nothing.
    EXPECT_EQ(DownloadFailure(*Controller, file, QStringLiteral("BootFlash"), verified), QString());
    // An unknown name raises nothing, so the false return value is the caller's only sign that no
    // flash was written.
    EXPECT_FALSE(verified);
    EXPECT_EQ(dynamic_cast<sim::TSimSpiFlash&>(*Board->SpiBus().Slave(22)).ProgramCount(), 0);
    // The update kinds carry no gold flash.
    EXPECT_TRUE(DownloadFailure(*Controller, file, QStringLiteral("GoldFlash"), verified)
                    .contains(QStringLiteral("no GoldFlash")));
    EXPECT_FALSE(verified);
    // A missing file leaves the flash as it was; a chip that never finishes its erase
    // fails.
    auto& flash = dynamic_cast<sim::TSimSpiFlash&>(*Board->SpiBus().Slave(22));
    // The marker shows the order of steps: if the erase came before the file was opened, this byte
    // would read 0xFF and the old contents would be lost for a file that does not exist.
    flash.Memory()[0] = 0x5A;
    EXPECT_TRUE(DownloadFailure(*Controller, file + QStringLiteral(".gone"), QStringLiteral("InternalFlash"),
                                verified)
                    .contains(QStringLiteral("File Not Found")));
    EXPECT_EQ(flash.EraseCount(), 0);
    EXPECT_EQ(flash.Memory()[0], 0x5A);
    flash.BusyTime().SetStuck(true);
    EXPECT_TRUE(DownloadFailure(*Controller, file, QStringLiteral("InternalFlash"), verified)
                    .contains(QStringLiteral("still busy")));
    EXPECT_FALSE(verified);
    EXPECT_EQ(Controller->SelectDepth(), 0);
}

TEST_F(DownloadOnBoard, SelfTestsStartAndFailingOrSilentTestsAreFailures) {
    Bind(eTessaplex3000LC);
    sim::TSimBoardFirmware& firmware = Board->Firmware();
    // A hung firmware never starts them: the wait gives up after its 31 reads.
    firmware.SetTestsHung(true);
    const int64_t before = Time.Now();
    EXPECT_FALSE(Controller->EPM_InititateTest());
    // The limit is 15,000 ms, turned into the nanoseconds in which the board's time counts.
    EXPECT_GE(Time.Now() - before, int64_t(15'000) * 1'000'000);
    // Without a completed start there is no result to read, and -1 says so, as it does for a test
    // that gives no answer.
    EXPECT_EQ(Controller->EPM_GetTestResult(3), -1);
    firmware.SetTestsHung(false);

    EXPECT_TRUE(Controller->EPM_InititateTest());
    EXPECT_TRUE(firmware.TestsStarted());
    firmware.SetTestResult(5, 0);
    firmware.SetTestResult(6, 0x0102);
    firmware.SetTestUnanswered(7);
    struct Case {
        int32_t Test;
        int32_t Result;
    };
    // Tests left alone pass with 1, and a code such as 0x0102 is handed through unchanged. Beyond
    // the 32 tests the two ends differ: 32 gives 0, and -1 gives -1. RunAllTests sets a bit for
    // each test passed, so with 5, 6 and 7 failing the mask is 0xFFFFFF1F.
    const Case cases[] = {{0, 1}, {3, 1}, {5, 0}, {6, 0x0102}, {7, -1}, {31, 1}, {32, 0}, {-1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Controller->EPM_GetTestResult(c.Test), c.Result) << c.Test;
    // Test 6 answers a code without its pass bit; test 7 answers nothing.
    EXPECT_EQ(Controller->RunAllTests(), ~((1u << 5) | (1u << 6) | (1u << 7)));
}

TEST_F(DownloadOnBoard, KindsWithoutTheTestsRegisterStartNothing) {
    Bind(eTessaplex2A);
    const int64_t before = Time.Now();
    EXPECT_FALSE(Controller->EPM_InititateTest());
    // Less than a second has passed on the board, so the call gave up at once instead of going
    // through the 15 seconds spent on a hung firmware.
    EXPECT_LT(Time.Now() - before, int64_t(1'000) * 1'000'000);
    EXPECT_FALSE(Board->Firmware().TestsStarted());
    // Nor a controller that no board is bound to.
    benchware::TTessacommController unbound(eTessaplex3000LC);
    EXPECT_FALSE(unbound.EPM_InititateTest());
    EXPECT_EQ(unbound.EPM_GetTestResult(2), -1);
}

// A manufacturing board of the simulator module, through Chainwarden.so and its cables.
class DownloadModule : public board_test::TControllerOnModule {
protected:
    void SetUp() override {
        // This has to come before the base SetUp, which loads the library, because the board
        // configuration is read at that moment and not again.
        qputenv(sim::SimBoardIdcodeVariable, "0x00025473"); // a Tessaplex-3000LC-Manufacture
        TControllerOnModule::SetUp();
        if (testing_support::RunsInChildProcess()) return;
        // The base SetUp can return early and leave Controller null.
        if (Controller) Controller->SetClock(BoardClock());
    }
    void TearDown() override {
        TControllerOnModule::TearDown();
        // The variable is removed after the module is unloaded, so that later tests in this
        // process do not get this kind of board.
        qunsetenv(sim::SimBoardIdcodeVariable);
    }
};

TEST_F(DownloadModule, FlashDownloadAndSelfTestsThroughTheJTagLibrary) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    ASSERT_EQ(Controller->Kind(), eTessaplex3000LC_Manufacture);
    auto weakByte = SimExport<TTessaplexSim_SetFlashWeakByte>("TessaplexSim_SetFlashWeakByte");
    auto testResult = SimExport<TTessaplexSim_SetSelfTestResult>("TessaplexSim_SetSelfTestResult");
    auto hung = SimExport<TTessaplexSim_SetSelfTestsHung>("TessaplexSim_SetSelfTestsHung");
    ASSERT_TRUE(weakByte && testResult && hung);

    const QByteArray image = Image(600, 11);
    const QString file = ImageFile(image);
    bool verified = false;
    EXPECT_EQ(DownloadFailure(*Controller, file, QStringLiteral("GoldFlash"), verified), QString());
    EXPECT_TRUE(verified);
    // Read back by another route: the flash dialog's reader.
    QByteArray held(image.size(), '\0');
    Controller->FlashDevice(21)->ReadData(0, int32_t(held.size()), reinterpret_cast<uint8_t*>(held.data()));
    EXPECT_EQ(held, image);

    // The arguments are board, flash address and byte, and 0 means the call was accepted. Byte
    // 0x45 is 69, inside the 600-byte image, so the download must run into it.
    ASSERT_EQ(weakByte(0, 22, 0x45), 0);
    EXPECT_TRUE(DownloadFailure(*Controller, file, QStringLiteral("InternalFlash"), verified)
                    .contains(QStringLiteral("0x000045")));
    EXPECT_FALSE(verified);
    // A byte of -1 takes the weak cell away again, and the same download then succeeds.
    ASSERT_EQ(weakByte(0, 22, -1), 0);
    EXPECT_EQ(DownloadFailure(*Controller, file, QStringLiteral("InternalFlash"), verified), QString());
    EXPECT_TRUE(verified);
    EXPECT_NE(weakByte(0, 4, 0), 0); // the clock synthesiser is no flash
    // Only one board is simulated, so index 1 is refused.
    EXPECT_NE(weakByte(1, 22, 0), 0);

    ASSERT_EQ(hung(0, 1), 0);
    EXPECT_FALSE(Controller->EPM_InititateTest());
    ASSERT_EQ(hung(0, 0), 0);
    EXPECT_TRUE(Controller->EPM_InititateTest());
    ASSERT_EQ(testResult(0, 4, 0), 0);
    // A result of -1 makes test 9 give no answer, unlike test 4, which answers 0. Both lose their
    // bit in the mask, which comes to 0xFFFFFDEF.
    ASSERT_EQ(testResult(0, 9, -1), 0);
    EXPECT_EQ(Controller->EPM_GetTestResult(2), 1);
    EXPECT_EQ(Controller->EPM_GetTestResult(4), 0);
    EXPECT_EQ(Controller->EPM_GetTestResult(9), -1);
    EXPECT_EQ(Controller->RunAllTests(), ~((1u << 4) | (1u << 9)));
    // Test numbers end at 31, and a result must fit in 16 bits, so 32 and 0x10000 are each the
    // first value to be refused.
    EXPECT_NE(testResult(0, 32, 1), 0);
    EXPECT_NE(testResult(0, 1, 0x10000), 0);
}

} // namespace
