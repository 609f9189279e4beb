// The MRW3000 driver end to end on an MRW3000A of the simulated board in TessaplexSim.so,
// reached through Chainwarden.so's soft-device channel and the simulated cable: the flash
// writer's target program erasing, programming and verifying the core's flash (directly
// and through the flash memory utility), the board's parallel flash through its dialog, and
// the self-test on a healthy core and on one with a stuck RAM bit.
#include <map>

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "benchware/BoardController/Form_ParallelFlash.h"
#include "benchware/FlashUtility/Form_FlashMemoryUtility.h"
#include "benchware/MRW3000/Korvo_BaseMRW3000_Object.h"
#include "benchware/MRW3000/RemoteExecuteDriver_MRW_3000.h"
#include "benchware/ProcessorForms/Frame_Disassembler.h"
#include "benchware/RemoteExecute/tests/RemoteExecuteTestSupport.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "benchware/tests/DisassemblyPaneLines.h"
#include "rtl/deviceforms/RT_DisassemblyView.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "sim/SimMRW3000.h"
#include "testing/DisassemblyListing.h"

using namespace benchware;
using remote_execute_test::ChunkOf;
using remote_execute_test::Pattern;

namespace {

using TCommand = std::array<uint32_t, 5>;

// Answers nothing but the device name; whatever else is asked of the link falls to the stub it
// derives from.
class TCoreLink : public TInterfacedObject<IDeviceLinkStub> {
public:
    QString GetDeviceName() override { return QStringLiteral("MRW3000A"); }
};

// Fixture for one core under two numberings. Index is the device's place as the driver reaches it,
// SimIndex its place in the simulator's own calls, and the two must not be exchanged. The tests
// start with RUN_IN_CHILD_PROCESS_IF_LOADED, ahead of any use of Core or Writer, because SetUp can
// return before either exists.
class MRW3000Board : public instrument_test::SimBoard {
protected:
    void SetUp() override {
        // Set ahead of the base set-up so that it already runs with the soft device named;
        // TearDown removes it again.
        qputenv(sim::SimSoftDevicesVariable, "MRW3000A");
        SimBoard::SetUp();
        // After this return Core and Writer are still null and both indexes are -1. A fatal
        // failure in the base set-up ends only that function, so it has to be asked for here.
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        Index = IndexOf(sim::TSimMRW3000::Idcode);
        ASSERT_GE(Index, 0);
        Core = std::make_unique<instrument_test::TAttached<TKorvo_MRW3000A>>(Channel, Index);
        // The driver's waits move simulated time instead of sleeping. A millisecond becomes
        // 1,000,000 units of Advance; the ll suffix keeps the product in 64 bits, since 12000 ms
        // gives 12,000,000,000, which 32 bits cannot hold.
        Driver().SetFlashWait(
            [this](int32_t Milliseconds) { ASSERT_EQ(Advance(Milliseconds * 1'000'000ll), 0); });
        Writer = GetKorvoDriverFlashWriter(Core->Driver);
        ASSERT_TRUE(Writer);
        // An unchecked downcast: it holds only while the writer handed out for this driver is a
        // TRED_VARNOX_MRW3000.
        auto* writer = static_cast<TRED_VARNOX_MRW3000*>(Writer.Get());
        // The shipped target program, from the build's System folder (the test's own program
        // folder has none).
        writer->SetProgramFileName(testing_support::SystemDir() +
                                   QStringLiteral("/Templates/MIPS_VARNOX_MRW3000.hex"));
        // The file name must be set first. A failed load is asserted on here with its own message,
        // so it does not surface later as a failed erase.
        writer->LoadProgramImage();
        ASSERT_TRUE(writer->GetProgramLoaded()) << writer->LoadError().toStdString();
        writer->SetAgentWait(
            [this](int32_t Milliseconds) { ASSERT_EQ(Advance(Milliseconds * 1'000'000ll), 0); });
        // Looked up by name, so a missing export gives a null pointer; both pointers are checked
        // together before the first call through either.
        GetCommands = reinterpret_cast<TTessaplexSim_GetAgentCommands>(
            GetProcAddress(Simulator(), "TessaplexSim_GetAgentCommands"));
        SetStuckBit = reinterpret_cast<TTessaplexSim_SetCoreStuckBit>(
            GetProcAddress(Simulator(), "TessaplexSim_SetCoreStuckBit"));
        ASSERT_TRUE(GetCommands && SetStuckBit);
        // The core's place on the simulator's chain: the only one with a target program.
        int32_t count = 0;
        // Probes with no buffer and looks only at the result code. The loop ends at the first
        // device that answers 0, because SimIndex then stops being negative; 32 refusals leave it
        // at -1 and fail the assertion below.
        for (int32_t device = 0; device < 32 && SimIndex < 0; ++device)
            if (GetCommands(0, device, nullptr, 0, &count) == 0) SimIndex = device;
        ASSERT_GE(SimIndex, 0);
    }
    // Released in the reverse of the order of SetUp: the writer, which was obtained from the
    // driver, then the driver, then the board. After an early return from SetUp the first two
    // steps find null and do nothing.
    void TearDown() override {
        Writer = nullptr;
        Core.reset();
        SimBoard::TearDown();
        qunsetenv(sim::SimSoftDevicesVariable);
    }
    // Dereferences Core, so it is valid only between a completed SetUp and TearDown.
    TKorvo_MRW3000A& Driver() { return *Core->Driver; }
    // Each unit carries one byte, so the 0xDEAD fill cannot equal real data: an entry that the
    // driver leaves unwritten shows up in the comparison.
    std::vector<uint32_t> ReadBack(uint32_t Address, int32_t Count) {
        std::vector<uint32_t> units(size_t(Count), 0xDEAD);
        EXPECT_TRUE(Driver().ReadMemory(0, units.data(), Address, Count));
        return units;
    }
    // Takes the units by value because WriteMemory wants a writable buffer. The assertion leaves
    // only this helper; the calling test goes on after a failure.
    void WriteUser(uint32_t Address, std::vector<uint32_t> Units) {
        ASSERT_TRUE(Driver().WriteMemory(0, Units.data(), Address, int32_t(Units.size())));
    }
    // The commands the target program ran since the last call.
    std::vector<TCommand> NewCommands() {
        int32_t count = 0;
        // Room for 1000 commands of five words each, counted from the first command and not from
        // the last call.
        std::vector<uint32_t> words(5000);
        EXPECT_EQ(GetCommands(0, SimIndex, words.data(), int32_t(words.size()), &count), 0);
        std::vector<TCommand> commands;
        // The simulator reports its whole list on each call, so the entries before FSeen were
        // returned earlier and are passed over. With FSeen 5 and count 11, commands 5 to 10 come
        // back.
        for (int32_t i = FSeen; i < count; ++i)
            commands.push_back(
                {words[5 * i], words[5 * i + 1], words[5 * i + 2], words[5 * i + 3], words[5 * i + 4]});
        FSeen = count;
        return commands;
    }
    // A snapshot in index order, so two of them can be compared as whole vectors.
    std::vector<uint32_t> Registers() {
        std::vector<uint32_t> values;
        for (int32_t i = 0; i < TKorvo_MRW3000::cRegisterCount; ++i)
            values.push_back(Driver().GetProcessorRegisterValue(i));
        return values;
    }
    // The file is closed when the local QFile goes out of scope, so its content is complete before
    // a dialog or another process opens the returned name.
    QString WriteFile(const QString& Name, const QByteArray& Bytes) {
        QFile file(Dir.filePath(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return file.fileName();
    }

    QTemporaryDir Dir;
    int32_t Index = -1;
    int32_t SimIndex = -1;
    std::unique_ptr<instrument_test::TAttached<TKorvo_MRW3000A>> Core;
    InterfacePtr<IFlashWriter> Writer;
    TTessaplexSim_GetAgentCommands GetCommands = nullptr;
    TTessaplexSim_SetCoreStuckBit SetStuckBit = nullptr;

private:
    // How many commands NewCommands has already handed out.
    int32_t FSeen = 0;
};

// The i >> 8 term keeps 256-byte blocks apart: 13 * 256 is 0 modulo 256, so without it the pattern
// would repeat and a block written to the wrong place could still compare equal. With seed 7, byte
// 0 is 7 and byte 256 is 8.
QByteArray Bytes(int32_t Count, uint32_t Seed) {
    QByteArray bytes;
    for (int32_t i = 0; i < Count; ++i)
        bytes.append(char((Seed + uint32_t(i) * 13u + uint32_t(i >> 8)) & 0xFF));
    return bytes;
}

} // namespace

TEST_F(MRW3000Board, TheWriterErasesProgramsAndVerifiesThroughItsTargetProgram) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    // The user's program under the target program and its data buffer.
    const auto user = Pattern(0x80, 0x5A);
    const auto buffer = Pattern(0x200, 0x33);
    WriteUser(0, user);
    WriteUser(TRED_VARNOX_MRW3000::cDataBuffer, buffer);
    // Taken after the user's data is in place and before the writer's first session, so it is the
    // state the sessions have to give back.
    const std::vector<uint32_t> registers = Registers();
    // Discards whatever ran earlier; the exact lists below then hold only the commands of the call
    // just before them.
    NewCommands();

    // 0x1005FFFF is the last byte of the third 0x20000-byte sector, so exactly three sector
    // entries are expected, at 0, 0x20000 and 0x40000.
    EXPECT_EQ(Writer->EraseAddressRange(0, 0x10000000, 0x1005FFFF, false), 0);
    EXPECT_EQ(NewCommands(), (std::vector<TCommand>{{40, 0x10000000, 16, 0, 0},
                                                    {50, 0, 2, 0, 0},
                                                    {52, 0, 0, 12000, 0},
                                                    {52, 0x20000, 0x20000, 12000, 0},
                                                    {52, 0x40000, 0x40000, 12000, 0}}));

    const auto data = Pattern(512, 0x11);
    // Programming erases too: the entry for sector 0 from the list above returns ahead of the 51
    // entry. The lists are compared in order, so an extra, missing or swapped command fails.
    EXPECT_EQ(Writer->WriteFlashImage(0, ChunkOf(0x10000400, data), 0, 0, 0, 1), 0);
    EXPECT_EQ(NewCommands(), (std::vector<TCommand>{{40, 0x10000000, 16, 0, 0},
                                                    {50, 0, 0, 0, 0},
                                                    {52, 0, 0, 12000, 0},
                                                    {50, 0, 0, 0, 0},
                                                    {51, 0x200, 0xC00, 1024, 12000},
                                                    {56, 0x200, 0xC00, 1024, 0}}));
    EXPECT_EQ(ReadBack(0x10000400, 512), data);
    // The data ends at 0x100005FF. The 16 bytes after it must still read as erased, which shows
    // that the write did not run on.
    EXPECT_EQ(ReadBack(0x10000600, 16), std::vector<uint32_t>(16, 0xFF));
    EXPECT_EQ(Writer->VerifyFlash(0, ChunkOf(0x10000400, data), 0x10000400, 512, false), 0);

    EXPECT_EQ(ReadBack(0, 0x80), user) << "the user's RAM is back after the session";
    EXPECT_EQ(ReadBack(TRED_VARNOX_MRW3000::cDataBuffer, 0x200), buffer);
    std::vector<uint32_t> after = Registers();
    // The writer resets the core and runs it: only the PC differs.
    after[TKorvo_MRW3000::cRegister_PC] = registers[TKorvo_MRW3000::cRegister_PC];
    EXPECT_EQ(after, registers);
}

// The flash writer's target program downloaded as any other program: the debugger's
// disassembly pane, over the installation's DisKvo.so, shows its words as objdump of
// binutils-multiarch reads the same bytes as MIPS I, big-endian (its zero words too).
TEST_F(MRW3000Board, TheTargetProgramsImageShowsInTheDisassemblyPaneAsObjdumpReadsIt) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    if (QStandardPaths::findExecutable(u"objdump"_qs).isEmpty())
        GTEST_SKIP() << "objdump is not installed (scripts/setup installs binutils-multiarch)";
    const TProgramImage image =
        LoadProgramImageFile(testing_support::SystemDir() + u"/Templates/MIPS_VARNOX_MRW3000.hex"_qs);
    ASSERT_FALSE(image.IsEmpty());
    const QByteArray bytes = image.ReadSpan(0);
    const uint32_t low = uint32_t(image.LowAddress());
    // Goes to the image's own low address, the same one that objdump is given below; otherwise the
    // two listings would not meet.
    WriteUser(low, pane_test::ByteUnits(bytes));

    TDisassemblerFrame frame;
    ASSERT_TRUE(pane_test::OpenDevicePane(frame, *Core->Device, testing_support::SystemDir()))
        << "DisKvo.so loads from " << testing_support::SystemDir().toStdString();
    TDisassemblyView& pane = *frame.View();
    // Keyed by address, so each objdump line finds its partner whatever the order or number of
    // pane lines.
    std::map<uint64_t, QString> shown;
    for (const auto& [at, line] : pane_test::PaneLines(pane, low, image.HighAddress(), 10))
        shown[at] = pane_test::InstructionOf(line);

    const QString binary = WriteFile(u"target.bin"_qs, bytes);
    QProcess objdump;
    // A raw binary has no header, so machine and byte order are given by hand. Without -z objdump
    // would fold runs of zero words into one mark and the final count would fall short;
    // --adjust-vma makes its addresses start at low.
    objdump.start(u"objdump"_qs, {u"-D"_qs, u"-z"_qs, u"-b"_qs, u"binary"_qs, u"-m"_qs, u"mips:3000"_qs,
                                  u"-EB"_qs, u"--adjust-vma=0x%1"_qs.arg(low, 0, 16), binary});
    ASSERT_TRUE(objdump.waitForFinished(60000));
    ASSERT_EQ(objdump.exitCode(), 0) << objdump.readAllStandardError().toStdString();
    int compared = 0;
    QStringList mismatches;
    for (const disassembly_listing::TPeerLine& peer :
         disassembly_listing::ObjdumpLines(objdump.readAllStandardOutput().toStdString())) {
        const auto ours = shown.find(peer.Address);
        // objdump puts a tab between mnemonic and operands; simplified() turns it and runs of
        // blanks into single spaces.
        const QString text = QString::fromStdString(peer.Text).simplified();
        if (ours == shown.end()) {
            mismatches << u"%1: the pane shows no line for %2"_qs.arg(peer.Address, 0, 16).arg(text);
            // Left before the count goes up, so a missing line fails both the mismatch check and
            // the total.
            continue;
        }
        ++compared;
        if (ours->second != text)
            mismatches << u"%1: %2 against %3"_qs.arg(peer.Address, 0, 16).arg(ours->second, text);
    }
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(u'\n').toStdString();
    // Guards against an empty listing, which would have no mismatches either. An instruction is
    // four bytes, hence the division.
    EXPECT_EQ(compared, bytes.size() / 4) << "every word of the image compared";
    instrument_test::SaveShot(frame, u"mrw3000-target-disassembly"_qs);
}

TEST_F(MRW3000Board, TheFlashMemoryUtilityProgramsTheCoresFlash) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    const uint32_t address = 0x10020100;
    const auto data = Pattern(700, 0x21);
    const QString hexFile =
        WriteFile(QStringLiteral("app.hex"), remote_execute_test::IntelHex(address, data));
    instrument_test::TDialogRecorder dialogs;
    // Set inside the answer, which runs while the launcher's call below has the dialog open. If no
    // dialog came, the checks in the answer would be skipped silently; shown turns that into a
    // failure.
    bool shown = false;
    instrument_test::TModalAnswer answer([&](TFormWithHelp& Form) {
        auto* form = dynamic_cast<TFlashMemoryUtilityForm*>(&Form);
        // A failed ASSERT in this lambda leaves only the lambda. As shown is then still false, the
        // outer assertion ends the test.
        ASSERT_TRUE(form);
        shown = true;
        EXPECT_EQ(form->EditFlashBaseAddress->text(), "0x10000000");
        form->radioDownloadFile->click();
        form->EditFilename->setText(hexFile);
        // The same address as above, typed with the underscore grouping that the field has to
        // accept.
        form->editTargetAddress->setText("0x1002_0100");
        form->CheckVerifyWrite->setChecked(true);
        form->CheckResetDeviceAfterLoad->setChecked(false);
        form->ButtonDownloadToFlash->click();
        form->ButtonVerify->click();
    });
    InterfacePtr<IFlashUtilityLauncher> launcher;
    // Cast by way of IKorvoDriver to name which IInterface base of the driver is queried.
    ASSERT_TRUE(Supports(static_cast<IInterface*>(static_cast<IKorvoDriver*>(Core->Driver)), launcher));
    launcher->ShowFlashMemoryUtility(InterfacePtr<IDeviceLink>(new TCoreLink));
    ASSERT_TRUE(shown);
    EXPECT_EQ(ReadBack(address, 700), data);
    EXPECT_TRUE(dialogs.Shown.contains(QStringLiteral("Compared Bytes: 700\nFile and Flash are identical")))
        << dialogs.Shown.join(u'|').toStdString();
    // The launcher's work must close the writer's session; otherwise the target program would
    // still occupy the user's RAM.
    EXPECT_FALSE(Writer->GetSessionActive());
}

TEST_F(MRW3000Board, TheParallelFlashDialogReadsErasesProgramsAndVerifies) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    const QByteArray big = Bytes(10000, 7);
    const QByteArray odd = Bytes(5, 0x40);
    const QString bigFile = WriteFile(QStringLiteral("big.bin"), big);
    const QString oddFile = WriteFile(QStringLiteral("odd.bin"), odd);
    instrument_test::TDialogRecorder dialogs;
    // Filled inside the answer, because each later step there changes the flash, and compared once
    // the dialog is gone.
    QByteArray bigAfterProgram, oddAfterProgram, sectorAfterErase, oddAfterErase;
    bool shown = false;
    instrument_test::TModalAnswer answer([&](TFormWithHelp& Form) {
        auto* form = dynamic_cast<TTP2_FlashMemoryControllerForm*>(&Form);
        ASSERT_TRUE(form);
        shown = true;
        EXPECT_EQ(form->GetBaseAddress(), 0x01000000u);
        form->Button_ReadElectronicSignature->click();
        EXPECT_EQ(form->Edit_ManufacturerId->text(), "0x0001");
        EXPECT_EQ(form->Edit_DeviceId->text(), "0x227E");

        form->Edit_Filename->setText(bigFile);
        form->Edit_DownloadAddress->setText("0x010A0000");
        form->Button_SaveFileToFlash->click();
        form->Button_Verify->click();
        form->Edit_Filename->setText(oddFile);
        form->Edit_DownloadAddress->setText("0x010C0000");
        form->Button_SaveFileToFlash->click();
        bigAfterProgram = Driver().ReadParallelFlash(0x010A0000, 10000);
        // Reads one byte more than the five-byte file holds; the sixth has to stay 0xFF.
        oddAfterProgram = Driver().ReadParallelFlash(0x010C0000, 6);

        // The big file lies 5 * 0x20000 above the base and the odd one 6 * 0x20000, so erasing
        // index 5 alone must clear the first and leave the second.
        form->Edit_FirstSector->setCurrentIndex(5);
        form->Edit_LastSector->setCurrentIndex(5);
        form->Button_SectorErase->click();
        sectorAfterErase = Driver().ReadParallelFlash(0x010A0000, 10000);
        oddAfterErase = Driver().ReadParallelFlash(0x010C0000, 6);

        // A file that runs past the window's end is refused before anything is written.
        form->Edit_Filename->setText(bigFile);
        // 0x01FFF000 plus 10000 bytes reaches 0x02001710.
        form->Edit_DownloadAddress->setText("0x01FFF000");
        form->Button_SaveFileToFlash->click();
    });
    uint32_t unused = 0;
    // A write to space 1 opens the dialog, and the whole answer above runs before this call
    // returns.
    EXPECT_TRUE(Driver().WriteMemory(1, &unused, 0x01000000, 1));
    ASSERT_TRUE(shown);
    EXPECT_EQ(bigAfterProgram, big);
    EXPECT_EQ(oddAfterProgram, odd + QByteArray(1, char(0xFF)));
    EXPECT_EQ(sectorAfterErase, QByteArray(10000, char(0xFF)));
    EXPECT_EQ(oddAfterErase, oddAfterProgram) << "only sector 5 was erased";
    EXPECT_EQ(Driver().ReadParallelFlash(0x01FFF000, 16), QByteArray(16, char(0xFF)));
    // Fatal, because the lines below index the list. The five are download, verify, download,
    // erase and refusal; reading the signature raises none.
    ASSERT_EQ(dialogs.Shown.size(), 5) << dialogs.Shown.join(u'|').toStdString();
    EXPECT_TRUE(dialogs.Shown[0].startsWith(QStringLiteral("Downloaded ")));
    EXPECT_EQ(dialogs.Shown[1], QStringLiteral("Sucessfully Verified: 10000 Bytes at 0x010A_0000"));
    EXPECT_TRUE(dialogs.Shown[2].startsWith(QStringLiteral("Downloaded ")));
    EXPECT_EQ(dialogs.Shown[3], QStringLiteral("1 Sectors have been Erased"));
    EXPECT_TRUE(dialogs.Shown[4].contains(QStringLiteral("does not fit the flash from 0x01FFF000")))
        << dialogs.Shown[4].toStdString();
}

TEST_F(MRW3000Board, TheSelfTestPassesAHealthyCoreAndReportsAStuckBitOnce) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    const auto user = Pattern(12, 0x70);
    WriteUser(0, user);
    const std::vector<uint32_t> registers = Registers();
    EXPECT_TRUE(Driver().RunDiagnostic());
    QStringList expected;
    for (int round = 1; round <= 5; ++round)
        expected << QStringLiteral("Register Test:%1").arg(round);
    expected << QStringLiteral("---");
    for (const char* name :
         {"Memory addr=0 length=12", "Memory addr=0 length=128", "Memory addr=$1000 length=12",
          "Memory addr=$1000 length=128", "One byte Memory addr=0 length=12",
          "One byte Memory addr=0 length=128", "One byte Memory addr=$1000 length=12",
          "One byte Memory addr=$1000 length=128", "Memory addr=0 length=1", "Memory addr=1 length=1",
          "Memory addr=2 length=1", "Memory addr=3 length=1"})
        expected << QStringLiteral("Passed [%1]").arg(QLatin1String(name));
    EXPECT_EQ(Driver().DiagnosticLines(), expected);

    // Bit 0 of the byte at 5 reads 0: pattern 5 of the first block comes back as 4.
    ASSERT_EQ(SetStuckBit(0, SimIndex, 5, 0, 0), 0);
    // Read with the bit already stuck, so both sides of the later comparison see the same fault
    // and differ only if the test fails to put memory back.
    const auto before = ReadBack(0, 12);
    EXPECT_FALSE(Driver().RunDiagnostic());
    // Keeps the five register rounds and the separator. One failure line follows them and no
    // further block is reported, so the run stops at the first bad block and its log starts
    // afresh.
    expected = expected.mid(0, 6);
    expected << QStringLiteral("Fail [Memory addr=0 length=12] read/write at address 5");
    EXPECT_EQ(Driver().DiagnosticLines(), expected);
    EXPECT_EQ(ReadBack(0, 12), before);
    std::vector<uint32_t> after = Registers();
    // Compared with the snapshot taken before the healthy run, so it covers both runs.
    EXPECT_EQ(after, registers);
    ASSERT_EQ(SetStuckBit(0, SimIndex, 5, -1, 0), 0);
}
