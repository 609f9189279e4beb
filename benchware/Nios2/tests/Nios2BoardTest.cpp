// The Nios II debug driver end to end on a Nios II debug module of the simulated board in
// TessaplexSim.so, reached through Chainwarden.so's soft-device channel and the simulated
// cable: registers by their save slots, memory split into bytes and monitor blocks, the
// monitor loaded once and again after a reconfiguration, breakpoints, run control, the
// driver-table group and the panel on the live core.
#include <map>

#include <QFile>
#include <QTemporaryDir>

#include "benchware/Nios2/Korvo_Nios2_Object.h"
#include "benchware/ProcessorForms/Frame_Disassembler.h"
#include "benchware/ProcessorPanels/Form_NIOS2.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "benchware/tests/DisassemblyPaneLines.h"
#include "rtl/deviceforms/RT_DisassemblyView.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "sim/SimNios2.h"

using namespace benchware;

namespace {

class TNios2F : public TKorvo_Nios2_Driver {
public:
    TNios2F()
        : TKorvo_Nios2_Driver(1) {}
};

QString Monitor() {
    return testing_support::SystemDir() + QStringLiteral("/Borvale/qelvin/bin/varnoxmonitor.hex");
}

class Nios2Board : public instrument_test::SimBoard {
protected:
    void SetUp() override {
        qputenv(sim::SimSoftDevicesVariable, "NIOS2F");
        SimBoard::SetUp();
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        Index = IndexOf(sim::TSimNios2::Idcode);
        ASSERT_GE(Index, 0);
        Core = std::make_unique<instrument_test::TAttached<TNios2F>>(Channel, Index);
        Core->Driver->SetMonitorFileName(Monitor());
        Clocks = reinterpret_cast<TTessaplexSim_SoftChainClocks>(
            GetProcAddress(Simulator(), "TessaplexSim_SoftChainClocks"));
        Reconfigure = reinterpret_cast<TTessaplexSim_ReconfigureDebugModule>(
            GetProcAddress(Simulator(), "TessaplexSim_ReconfigureDebugModule"));
        ASSERT_TRUE(Clocks && Reconfigure);
    }
    void TearDown() override {
        Core.reset();
        SimBoard::TearDown();
        qunsetenv(sim::SimSoftDevicesVariable);
    }
    TKorvo_Nios2_Driver& Driver() { return *Core->Driver; }
    uint64_t SoftClocks() {
        uint64_t clocks = 0;
        EXPECT_EQ(Clocks(0, &clocks), 0);
        return clocks;
    }
    std::vector<uint32_t> Read(uint32_t Address, int32_t Count) {
        std::vector<uint32_t> bytes(size_t(Count), 0xDEAD);
        EXPECT_TRUE(Driver().ReadMemory(0, bytes.data(), Address, Count));
        return bytes;
    }
    // The soft-chain clocks one read takes.
    uint64_t ReadCost(uint32_t Address, int32_t Count) {
        const uint64_t before = SoftClocks();
        Read(Address, Count);
        return SoftClocks() - before;
    }
    void WriteWords(uint32_t Address, std::initializer_list<uint32_t> Words) {
        std::vector<uint32_t> bytes;
        for (uint32_t word : Words)
            for (int b = 0; b < 4; ++b)
                bytes.push_back(word >> (8 * b) & 0xFF);
        ASSERT_TRUE(Driver().WriteMemory(0, bytes.data(), Address, int32_t(bytes.size())));
    }
    uint32_t Word(uint32_t Address) {
        const std::vector<uint32_t> b = Read(Address, 4);
        return b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24;
    }
    bool WaitPaused() {
        for (int i = 0; i < 64; ++i)
            if (Driver().ProcessorIsPaused()) return true;
        return false;
    }

    int32_t Index = -1;
    std::unique_ptr<instrument_test::TAttached<TNios2F>> Core;
    TTessaplexSim_SoftChainClocks Clocks = nullptr;
    TTessaplexSim_ReconfigureDebugModule Reconfigure = nullptr;
};

constexpr uint32_t Addi(uint32_t B, uint32_t A, uint32_t Imm) {
    return A << 27 | B << 22 | (Imm & 0xFFFF) << 6 | 0x04;
}
constexpr uint32_t Br(int32_t Offset) {
    return (uint32_t(Offset) & 0xFFFF) << 6 | 0x06;
}

} // namespace

TEST_F(Nios2Board, RegistersLiveInTheirSaveSlotsAndMemorySplitsIntoBytesAndMonitorBlocks) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    TKorvo_Nios2_Driver& nios = Driver();
    EXPECT_TRUE(nios.ProcessorIsRunning());
    nios.PauseProcessor();
    ASSERT_TRUE(nios.ProcessorIsPaused());
    // Stopped in its counting loop.
    const uint32_t pc = nios.GetProcessorRegisterValue(32);
    EXPECT_TRUE(pc == sim::TSimNios2::LoopAddress || pc == sim::TSimNios2::LoopAddress + 4) << pc;

    // Every register reads what was written to its slot; PC and R30 share slot 30, status
    // and bstatus slot 32.
    for (int32_t i = 0; i < 38; ++i)
        ASSERT_TRUE(nios.SetProcessorRegisterValue(i, 0x1000u + uint32_t(i))) << i;
    for (int32_t i = 0; i < 38; ++i) {
        const int32_t shared = i == 30 ? 32 : i == 33 ? 35 : i;
        EXPECT_EQ(nios.GetProcessorRegisterValue(i), 0x1000u + uint32_t(std::max(i, shared))) << i;
    }
    EXPECT_EQ(TKorvo_Nios2_Driver::SaveSlotOf(32), 30);
    // The cpuid is never reached: 0, and no JTAG traffic.
    const uint64_t before = SoftClocks();
    EXPECT_EQ(nios.GetProcessorRegisterValue(38), 0u);
    EXPECT_FALSE(nios.SetProcessorRegisterValue(38, 1));
    EXPECT_EQ(SoftClocks(), before);
    ASSERT_TRUE(nios.SetProcessorRegisterValue(32, pc));

    // Bytes at every alignment, and transfers longer than the monitor's buffer.
    for (uint32_t address : {0x400000u, 0x500001u, 0x600002u, 0x700003u})
        for (int32_t count : {1, 2, 3, 5, 10, 137, 300}) {
            SCOPED_TRACE(QStringLiteral("%1 bytes at %2").arg(count).arg(address, 0, 16).toStdString());
            std::vector<uint32_t> bytes;
            for (int32_t i = 0; i < count; ++i)
                bytes.push_back((address + uint32_t(i) * 7) & 0xFF);
            std::vector<uint32_t> unit = bytes;
            ASSERT_TRUE(nios.WriteMemory(0, unit.data(), address + uint32_t(count) * 0x1000, count));
            EXPECT_EQ(Read(address + uint32_t(count) * 0x1000, count), bytes);
            EXPECT_EQ(Read(address + uint32_t(count) * 0x1000 - 1, 1)[0], 0u);
            EXPECT_EQ(Read(address + uint32_t(count) * 0x1000 + uint32_t(count), 1)[0], 0u);
        }
    // The save slots behind the buffer kept their registers.
    EXPECT_EQ(nios.GetProcessorRegisterValue(32), pc);
    EXPECT_EQ(nios.GetProcessorRegisterValue(5), 0x1005u);

    // One request per head or tail byte and per block: 1 byte at 2 is one head byte, as
    // is one block of 4 at 4; 10 bytes at 1 are 3 head bytes, 3 tail bytes and one block.
    const uint64_t one = ReadCost(2, 1);
    const uint64_t request = ReadCost(1, 2) - one;
    EXPECT_GT(request, 0u);
    EXPECT_EQ(ReadCost(4, 4), one);
    EXPECT_EQ(ReadCost(1, 10), one + 6 * request);
    // Little-endian: the word's least significant byte at its address.
    WriteWords(0x7000, {0x12345678});
    EXPECT_EQ(Read(0x7000, 1)[0], 0x78u);
}

TEST_F(Nios2Board, TheMonitorIsLoadedOnceAndAgainAfterAReconfiguration) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    TKorvo_Nios2_Driver& nios = Driver();
    nios.PauseProcessor();
    EXPECT_TRUE(nios.MonitorLoaded());
    const uint64_t checked = ReadCost(0x100, 4);
    EXPECT_EQ(ReadCost(0x100, 4), checked);
    ASSERT_EQ(Reconfigure(0, Index), 0);
    const uint64_t reloaded = ReadCost(0x100, 4);
    EXPECT_GT(reloaded, checked + 200) << "the monitor's image went into debug RAM again";
    EXPECT_EQ(ReadCost(0x100, 4), checked);
    EXPECT_EQ(Word(sim::TSimNios2::LoopAddress), Addi(2, 2, 1));

    // Without its file the monitor cannot come back: memory, breakpoints and reset fail.
    ASSERT_EQ(Reconfigure(0, Index), 0);
    nios.SetMonitorFileName(QStringLiteral("/nonexistent/varnoxmonitor.hex"));
    std::vector<uint32_t> bytes(4);
    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { nios.ReadMemory(0, bytes.data(), 0x100, 4); },
             [&] { nios.WriteMemory(0, bytes.data(), 0x100, 4); },
             [&] { nios.InsertSoftBreakpoint(0, 0x100); }, [&] { nios.ResetProcessor(); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(u"debug monitor not loaded"_qs)) << e.Message().toStdString();
        }
    }

    // An image the module does not run as a monitor: its requests never finish, which is an
    // error, not the buffer's leftovers answered as memory.
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.hex"));
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(":100020001111111122222222333333334444444428\n"
                   ":1000300055555555666666667777777788888888D8\n:00000001FF\n");
    }
    nios.SetMonitorFileName(other);
    try {
        nios.ReadMemory(0, bytes.data(), 0x100, 4);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(u"did not finish"_qs)) << e.Message().toStdString();
    }
}

TEST_F(Nios2Board, ABreakpointStopsTheRunningProgramAndStepContinueAndResetFollow) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    TKorvo_Nios2_Driver& nios = Driver();
    nios.PauseProcessor();
    // r4 += 1; r5 += 2; r6 += 3; back to the start.
    WriteWords(0x2000, {Addi(4, 4, 1), Addi(5, 5, 2), Addi(6, 6, 3), Br(-16)});
    for (int32_t r : {4, 5, 6})
        ASSERT_TRUE(nios.SetProcessorRegisterValue(r, 0));
    ASSERT_TRUE(nios.SetProcessorRegisterValue(32, 0x2000));
    const uint32_t replaced = nios.InsertSoftBreakpoint(0, 0x2008);
    EXPECT_EQ(replaced, Addi(6, 6, 3));
    EXPECT_EQ(Word(0x2008), TKorvo_Nios2_Driver::cBreakInstruction);

    nios.ContinueProcessor();
    ASSERT_TRUE(WaitPaused());
    EXPECT_EQ(nios.GetProcessorRegisterValue(32), 0x2008u);
    EXPECT_EQ(nios.GetProcessorRegisterValue(4), 1u);
    EXPECT_EQ(nios.GetProcessorRegisterValue(5), 2u);
    EXPECT_EQ(nios.GetProcessorRegisterValue(6), 0u);

    // Removed where it stands; where the word changed, nothing is written.
    EXPECT_TRUE(nios.RemoveSoftBreakpoint(0, 0x2008, replaced));
    EXPECT_EQ(Word(0x2008), Addi(6, 6, 3));
    WriteWords(0x2008, {Addi(6, 6, 5)});
    EXPECT_FALSE(nios.RemoveSoftBreakpoint(0, 0x2008, replaced));
    EXPECT_EQ(Word(0x2008), Addi(6, 6, 5));

    nios.SingleStepProcessor();
    EXPECT_EQ(nios.GetProcessorRegisterValue(32), 0x200Cu);
    EXPECT_EQ(nios.GetProcessorRegisterValue(6), 5u);
    nios.RunSteps(2);
    EXPECT_EQ(nios.GetProcessorRegisterValue(32), 0x2004u);
    EXPECT_EQ(nios.GetProcessorRegisterValue(4), 2u);

    nios.ContinueProcessor();
    EXPECT_TRUE(nios.ProcessorIsRunning());
    EXPECT_FALSE(nios.ProcessorIsReset());
    nios.PauseProcessor();
    EXPECT_GT(nios.GetProcessorRegisterValue(4), 2u);

    nios.ResetProcessor();
    EXPECT_TRUE(nios.ProcessorIsPaused());
    EXPECT_TRUE(nios.ProcessorIsReset());
    EXPECT_EQ(nios.GetProcessorRegisterValue(32), 0u);
    EXPECT_EQ(nios.GetProcessorRegisterValue(4), 0u);
    EXPECT_EQ(Core->Device->StatusString(), u"Reset"_qs);
    nios.SingleStepProcessor();
    EXPECT_EQ(nios.GetProcessorRegisterValue(32), sim::TSimNios2::LoopAddress);
}

TEST_F(Nios2Board, ThePanelShowsTheStoppedCoreAndItsButtonsDriveIt) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    TProcessorControllerForm::SetDisassemblerFolder(testing_support::FakesDir());
    auto form = Core->Form<TNios2_ControllerForm>();
    form->show();
    form->RefreshProcessorStatus();
    EXPECT_TRUE(form->CheckBox_Running->Checked());
    EXPECT_TRUE(form->Label_Edit_PC->text().isEmpty());

    form->Button_PauseClick();
    form->RefreshProcessorStatus();
    EXPECT_FALSE(form->CheckBox_Running->Checked());
    const QString pc = form->Label_Edit_PC->text();
    EXPECT_TRUE(pc == u"0x00000100"_qs || pc == u"0x00000104"_qs) << pc.toStdString();
    EXPECT_EQ(form->Label_Edit_SP->text(), u"0x00000000"_qs);
    // The word at the PC, first byte least significant, and its disassembly.
    const QString word = pc == u"0x00000100"_qs ? u"0x10800044"_qs : u"0x003FFE06"_qs;
    EXPECT_EQ(form->Label_Edit_Instruction->text(), word);
    EXPECT_FALSE(form->Label_Edit_Assembler->text().isEmpty());

    form->Button_StepClick();
    form->RefreshProcessorStatus();
    EXPECT_NE(form->Label_Edit_PC->text(), pc);

    form->Button_ResetClick();
    form->RefreshProcessorStatus();
    EXPECT_TRUE(form->CheckBox_Reset->Checked());
    EXPECT_EQ(form->Label_Edit_PC->text(), u"0x00000000"_qs);
    form->Button_StepClick();
    form->RefreshProcessorStatus();
    EXPECT_FALSE(form->CheckBox_Reset->Checked());
    EXPECT_EQ(form->Label_Edit_PC->text(), u"0x00000100"_qs);
    instrument_test::SaveShot(*form, QStringLiteral("nios2-panel"));

    form->Button_ContinueClick();
    form->RefreshProcessorStatus();
    EXPECT_TRUE(form->CheckBox_Running->Checked());
    TProcessorControllerForm::SetDisassemblerFolder(QString());
}

// The monitor's image downloaded as any other program: the debugger's disassembly pane, over
// the installation's DisNIOS2.so, shows its words as the core runs them. Debian 12's
// binutils-multiarch has no Nios II target, so objdump is no peer here: the words are
// checked against the simulated core's own reading of them (its monitor entry word a nop,
// its break word the break the core stops at), the data words as the decoder reads them.
TEST_F(Nios2Board, TheMonitorsImageShowsInTheDisassemblyPaneAsTheCoreRunsIt) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    const TProgramImage image = LoadProgramImageFile(Monitor());
    ASSERT_FALSE(image.IsEmpty());
    const QByteArray bytes = image.ReadSpan(0);
    const uint32_t low = uint32_t(image.LowAddress());
    std::vector<uint32_t> units = pane_test::ByteUnits(bytes);
    Driver().PauseProcessor();
    ASSERT_TRUE(WaitPaused());
    ASSERT_TRUE(Driver().WriteMemory(0, units.data(), low, int32_t(units.size())));

    TDisassemblerFrame frame;
    ASSERT_TRUE(pane_test::OpenDevicePane(frame, *Core->Device, testing_support::SystemDir()))
        << "DisNIOS2.so loads from " << testing_support::SystemDir().toStdString();
    TDisassemblyView& pane = *frame.View();
    std::map<uint64_t, QString> shown;
    for (const auto& [at, line] : pane_test::PaneLines(pane, low, image.HighAddress(), 10))
        shown[at] = pane_test::InstructionOf(line);
    const auto word = [&](uint32_t At) {
        const auto i = qsizetype(At - low);
        return uint32_t(uint8_t(bytes[i])) | uint32_t(uint8_t(bytes[i + 1])) << 8 |
               uint32_t(uint8_t(bytes[i + 2])) << 16 | uint32_t(uint8_t(bytes[i + 3])) << 24;
    };
    int instructions = 0, breaks = 0;
    for (uint32_t at = low; at + 4 <= uint32_t(image.HighAddress()); at += 4) {
        ASSERT_TRUE(shown.count(at)) << "the pane shows " << std::hex << at;
        const QString& text = shown[at];
        EXPECT_FALSE(text.isEmpty()) << std::hex << at;
        if (word(at) == sim::TSimNios2::MonitorEntryWord) {
            EXPECT_EQ(text, u"nop"_qs) << std::hex << at;
            ++instructions;
        } else if (word(at) == sim::TSimNios2::BreakWord) {
            EXPECT_EQ(text, u"break"_qs) << std::hex << at;
            ++breaks;
        }
    }
    EXPECT_EQ(word(low), sim::TSimNios2::MonitorEntryWord) << "the image starts with its entry";
    EXPECT_GE(instructions, 3);
    EXPECT_EQ(breaks, 1);
    // The simulated core's own power-up program, the loop that counts r2 up.
    pane.ScrollTo(sim::TSimNios2::LoopAddress);
    ASSERT_GE(pane.Lines().size(), 2u);
    EXPECT_EQ(pane.Lines()[0].Text.simplified(), u"00000100 addi r2,r2,1"_qs);
    EXPECT_EQ(pane.Lines()[1].Text.simplified(), u"00000104 br 0x100"_qs);
    // A word no Nios II operation has is shown as data with the reason, not as an empty line.
    const uint32_t unknownAt = 0x1000;
    std::vector<uint32_t> unknown = {0x3D, 0x00, 0x00, 0x00}; // opcode 0x3D: none
    ASSERT_TRUE(Driver().WriteMemory(0, unknown.data(), unknownAt, 4));
    frame.UpdateDisplay(true);
    pane.ScrollTo(unknownAt);
    ASSERT_FALSE(pane.Lines().empty());
    EXPECT_EQ(pane.Lines().front().Address, unknownAt);
    EXPECT_TRUE(pane.Lines().front().Text.contains(u".word"_qs)) << pane.Lines().front().Text.toStdString();
    EXPECT_TRUE(pane.Lines().front().Text.contains(u"has no operation"_qs))
        << pane.Lines().front().Text.toStdString();
    pane.ScrollTo(low);
    instrument_test::SaveShot(frame, u"nios2-monitor-disassembly"_qs);
}

TEST(Nios2Drivers, TheGroupMakesTheThreeCoresAndNothingBeyond) {
    int32_t count = 0;
    ASSERT_EQ(Nios2_GetDriverCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    const char* names[] = {"NiosIIe", "NiosIIf", "NiosIIs"};
    for (int32_t i = 0; i < 3; ++i) {
        IKorvoDriver* driver = nullptr;
        ASSERT_EQ(Nios2_GetDriver(i, &driver), S_OK);
        ASSERT_TRUE(driver);
        EXPECT_EQ(driver->GetDeviceName(), QLatin1String(names[i]));
        EXPECT_EQ(driver->GetIdCode(), 0x10099473u);
        DestroyKorvoDriver(driver);
    }
    IKorvoDriver* none = reinterpret_cast<IKorvoDriver*>(1);
    EXPECT_EQ(Nios2_GetDriver(3, &none), S_OK);
    EXPECT_EQ(none, nullptr);
    // Any other kind is the economy core.
    for (int32_t kind : {0, 3, 255}) {
        TKorvo_Nios2_Driver driver(kind);
        EXPECT_EQ(driver.GetDeviceName(), u"NiosIIe"_qs);
        EXPECT_EQ(driver.ProcessorKind(), 68);
    }
    TKorvo_Nios2_Driver driver(2);
    EXPECT_EQ(driver.GetProcessorRegisterName(27), u"R27/sp"_qs);
    EXPECT_EQ(driver.GetProcessorRegisterShortName(38), u"CTL5"_qs);
    EXPECT_EQ(driver.GetProcessorRegisterName(39), QString());
    EXPECT_TRUE(driver.LittleEndian());
}
