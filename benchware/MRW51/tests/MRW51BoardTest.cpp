// The MRW51 and MRW52 drivers end to end on MRW51, MRW52 and MRW52 Wishbone cores of the
// simulated board in TessaplexSim.so, reached through Chainwarden.so's soft-device channel
// and the simulated cable: registers, the twelve memory spaces, run control and
// breakpoints, the self-test on healthy and faulty cores, the controller panel, and the
// debugger's disassembly pane over a program sdcc compiled.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include "benchware/MRW51/Korvo_51_Object.h"
#include "benchware/MRW51/Korvo_52_Object.h"
#include "benchware/ProcessorForms/Form_OCDS.h"
#include "benchware/ProcessorForms/Frame_Disassembler.h"
#include "benchware/ProcessorPanels/Form_51.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "benchware/tests/DisassemblyPaneLines.h"
#include "rtl/deviceforms/RT_DisassemblyView.h"
#include "sim/SimMRW51.h"
#include "testing/DisassemblyListing.h"

using namespace benchware;
using T51 = TKorvo_Base_51;

namespace {

class MRW51Board : public instrument_test::SimBoard {
protected:
    void SetUp() override {
        qputenv(sim::SimSoftDevicesVariable, "MRW51,MRW52,MRW52W");
        SimBoard::SetUp();
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        M51 = Attach<TKorvo_MRW51>(sim::TSimMRW51::IdcodeMRW51);
        M52 = Attach<TKorvo_MRW52>(sim::TSimMRW51::IdcodeMRW52);
        M52W = Attach<TKorvo_MRW52_Wishbone>(sim::TSimMRW51::IdcodeMRW52W);
        ASSERT_TRUE(M51 && M52 && M52W);
        for (T51* driver : Drivers())
            driver->GetKorvoDevice()->PauseProcessor();
        SetStuckRegisterBit = reinterpret_cast<TTessaplexSim_SetCoreStuckRegisterBit>(
            GetProcAddress(Simulator(), "TessaplexSim_SetCoreStuckRegisterBit"));
        SetStuckBit = reinterpret_cast<TTessaplexSim_SetCoreStuckBit>(
            GetProcAddress(Simulator(), "TessaplexSim_SetCoreStuckBit"));
        ASSERT_TRUE(SetStuckRegisterBit && SetStuckBit);
    }
    void TearDown() override {
        M51.reset();
        M52.reset();
        M52W.reset();
        SimBoard::TearDown();
        qunsetenv(sim::SimSoftDevicesVariable);
    }
    std::vector<T51*> Drivers() { return {M51->Driver, M52->Driver, M52W->Driver}; }
    // The simulator's place of the MRW51: the first of the three cores with a register knob.
    int32_t SimIndexOfMRW51() {
        for (int32_t device = 0; device < 32; ++device)
            if (SetStuckRegisterBit(0, device, 0, -1, 0) == 0) return device;
        return -1;
    }
    static std::vector<uint32_t> Read(T51& Driver, int32_t Space, int64_t Address, int32_t Count) {
        std::vector<uint32_t> units(size_t(Count), 0xDEAD);
        EXPECT_TRUE(Driver.ReadMemory(Space, units.data(), Address, Count)) << Space << " " << Address;
        return units;
    }
    static void Write(T51& Driver, int32_t Space, int64_t Address, std::vector<uint32_t> Units) {
        EXPECT_TRUE(Driver.WriteMemory(Space, Units.data(), Address, int32_t(Units.size())))
            << Space << " " << Address;
    }
    static uint32_t Get(T51& Driver, T51::TRegister R) {
        return Driver.GetProcessorRegisterValue(Driver.PositionOf(R));
    }
    static void Set(T51& Driver, T51::TRegister R, uint32_t V) {
        EXPECT_TRUE(Driver.SetProcessorRegisterValue(Driver.PositionOf(R), V))
            << T51::RegisterName(R).toStdString();
    }
    static std::vector<uint32_t> Registers(T51& Driver) {
        std::vector<uint32_t> values;
        for (int32_t i = 0; i < Driver.GetProcessorRegisterCount(); ++i)
            values.push_back(Driver.GetProcessorRegisterValue(i));
        return values;
    }

    std::unique_ptr<instrument_test::TAttached<TKorvo_MRW51>> M51;
    std::unique_ptr<instrument_test::TAttached<TKorvo_MRW52>> M52;
    std::unique_ptr<instrument_test::TAttached<TKorvo_MRW52_Wishbone>> M52W;
    TTessaplexSim_SetCoreStuckRegisterBit SetStuckRegisterBit = nullptr;
    TTessaplexSim_SetCoreStuckBit SetStuckBit = nullptr;
};

} // namespace

TEST(MRW51Driver, RegisterTablesAndGroup) {
    EXPECT_EQ(T51::RegisterName(T51::eRegister_ACC), u"A"_qs);
    EXPECT_EQ(T51::SfrAddress(T51::eRegister_PSW), 0xD0);
    EXPECT_EQ(T51::SfrAddress(T51::eRegister_WBTAG), 0x93);
    EXPECT_EQ(T51::RegisterWidth(T51::eRegister_R0123), 32);
    TKorvo_MRW51 m51;
    TKorvo_MRW52 m52;
    TKorvo_MRW52_Wishbone m52w;
    EXPECT_EQ(m51.GetProcessorRegisterCount(), 39);
    EXPECT_EQ(m52.GetProcessorRegisterCount(), 33);
    EXPECT_EQ(m52w.GetProcessorRegisterCount(), 36);
    EXPECT_EQ(m52w.GetProcessorRegisterName(m52w.PositionOf(T51::eRegister_R7) + 1), u"WBT0"_qs);
    EXPECT_EQ(m52w.GetFamilyName(), u"MRW52"_qs);
    EXPECT_EQ(m51.GetMemorySpaceShortName(11), u"extcode"_qs);
    EXPECT_EQ(m51.GetMemorySpaceWidth(6), 1u);
    EXPECT_EQ(m51.GetMemorySpaceSize(12), 0);
    uint32_t unit = 0;
    EXPECT_FALSE(m51.ReadMemory(1, &unit, 0, 1)); // no channel
    // The group: 1 and 2 are the MRW52s, any other index an MRW51.
    for (auto [index, name] :
         {std::pair{0, "MRW51A_D"}, {1, "MRW52A_D"}, {2, "MRW52B_WD"}, {7, "MRW51A_D"}}) {
        IKorvoDriver* driver = nullptr;
        ASSERT_EQ(MRW51_GetDriver(index, &driver), S_OK);
        EXPECT_EQ(driver->GetDeviceName(), QLatin1String(name));
        DestroyKorvoDriver(driver);
    }
}

TEST_F(MRW51Board, EveryRegisterOfEachVariantIsWrittenAndReadBack) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    for (T51* driver : Drivers()) {
        SCOPED_TRACE(driver->GetDeviceDisplayName().toStdString());
        uint32_t value = 0x21;
        for (int32_t i = 0; i < driver->GetProcessorRegisterCount(); ++i) {
            const uint32_t width = driver->GetProcessorRegisterWidth(i);
            value = value * 0x2F + 0x13;
            const uint32_t test = width == 32 ? value : value & ((1u << width) - 1);
            EXPECT_TRUE(driver->SetProcessorRegisterValue(i, test));
            EXPECT_EQ(driver->GetProcessorRegisterValue(i), test)
                << driver->GetProcessorRegisterName(i).toStdString();
        }
        Set(*driver, T51::eRegister_PSW, 0);
        // The pairs: R01 = R0 × 0x100 + R1.
        Set(*driver, T51::eRegister_R01, 0x1234);
        EXPECT_EQ(Get(*driver, T51::eRegister_R0), 0x12u);
        EXPECT_EQ(Get(*driver, T51::eRegister_R1), 0x34u);
        Set(*driver, T51::eRegister_R4567, 0x89ABCDEF);
        EXPECT_EQ(Get(*driver, T51::eRegister_R4), 0x89u);
        EXPECT_EQ(Get(*driver, T51::eRegister_R7), 0xEFu);
        EXPECT_EQ(driver->SaveDepth(), 0);
        EXPECT_FALSE(driver->SetProcessorRegisterValue(driver->GetProcessorRegisterCount(), 1));
    }
}

TEST_F(MRW51Board, EveryMemorySpaceAtItsEdges) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    T51& m51 = *M51->Driver;
    Set(m51, T51::eRegister_ACC, 0x5C);
    Set(m51, T51::eRegister_R0, 0x44);
    Set(m51, T51::eRegister_DPTR, 0xCAFE);
    Set(m51, T51::eRegister_PSW, 0x40);
    // SFR space 0x50 is PSW; Data 0x85 is internal RAM 0x05.
    EXPECT_EQ(Read(m51, 5, 0x50, 1)[0], 0x40u);
    Write(m51, 1, 0x05, {0x9D});
    EXPECT_EQ(Read(m51, 1, 0x85, 1)[0], 0x9Du);
    // idata 0x90 through R0, R0 and A as they were.
    Write(m51, 2, 0x90, {0x66, 0x67});
    EXPECT_EQ(Read(m51, 2, 0x90, 2), (std::vector<uint32_t>{0x66, 0x67}));
    EXPECT_EQ(Read(m51, 2, 0xFF, 2), (std::vector<uint32_t>{Read(m51, 2, 0xFF, 1)[0], 0x44}));
    EXPECT_EQ(Get(m51, T51::eRegister_R0), 0x44u);
    EXPECT_EQ(Get(m51, T51::eRegister_ACC), 0x5Cu);
    EXPECT_EQ(Get(m51, T51::eRegister_DPTR), 0xCAFEu);
    // A write to R0's own cell stays.
    Write(m51, 1, 0x00, {0x12});
    EXPECT_EQ(Get(m51, T51::eRegister_R0), 0x12u);
    // SFR bytes that the save keeps read and write as the user's values.
    EXPECT_EQ(Read(m51, 5, 0x60, 1)[0], 0x5Cu); // ACC
    Write(m51, 5, 0x02, {0x34, 0x12});          // DPL, DPH
    EXPECT_EQ(Get(m51, T51::eRegister_DPTR), 0x1234u);
    Write(m51, 7, 0x60, {0x77});
    EXPECT_EQ(Get(m51, T51::eRegister_ACC), 0x77u);

    // Bits: byte 0x20 bit 3 is bit 3; the carry read of the bit path leaves PSW as it was.
    Write(m51, 4, 0, {0x00});
    Set(m51, T51::eRegister_PSW, 0x80);
    Write(m51, 3, 3, {1});
    EXPECT_EQ(Read(m51, 4, 0, 1)[0], 0x08u);
    EXPECT_EQ(Read(m51, 3, 2, 3), (std::vector<uint32_t>{0, 1, 0}));
    EXPECT_EQ(Get(m51, T51::eRegister_PSW), 0x80u);
    // SFR bits: the accumulator's bit 0 and PSW's carry.
    EXPECT_EQ(Read(m51, 6, 0x60, 1)[0], 1u);
    EXPECT_EQ(Read(m51, 6, 0x57, 1)[0], 1u);
    Write(m51, 6, 0x67, {1});
    EXPECT_EQ(Get(m51, T51::eRegister_ACC), 0xF7u);
    EXPECT_EQ(Get(m51, T51::eRegister_PSW), 0x80u);

    // Program memory: control bit 0x40 chooses the internal one (mode 12) over the
    // external one (mode 4).
    Write(m51, 10, 0, {0xA1, 0xA2});
    Write(m51, 11, 0, {0xB1, 0xB2});
    IKorvoDevice& device = *M51->Device;
    device.WriteKorvoRegisterAtAddress(0x40, 8, device.ReadKorvoRegisterAtAddress(0x40, 8) | 0x40);
    EXPECT_FALSE(m51.IsProgramMemoryExternal());
    EXPECT_EQ(Read(m51, 0, 0, 2), (std::vector<uint32_t>{0xA1, 0xA2}));
    device.WriteKorvoRegisterAtAddress(0x40, 8, device.ReadKorvoRegisterAtAddress(0x40, 8) & ~0x40u);
    EXPECT_EQ(Read(m51, 0, 0, 2), (std::vector<uint32_t>{0xB1, 0xB2}));
    EXPECT_EQ(m51.GetMemorySpaceSize(10), 0x1000);
    Write(m51, 10, 0xFFF, {0xC3});
    uint32_t units[2] = {};
    EXPECT_FALSE(m51.ReadMemory(10, units, 0xFFF, 2));
    // External data at its ends; PDATA is its first page.
    Write(m51, 8, 0xFFFF, {0xEE});
    Write(m51, 9, 0x00, {0xE0});
    EXPECT_EQ(Read(m51, 8, 0xFFFF, 1)[0], 0xEEu);
    EXPECT_EQ(Read(m51, 8, 0, 1)[0], 0xE0u);
    EXPECT_FALSE(m51.ReadMemory(9, units, 0xFF, 2));
    EXPECT_FALSE(m51.ReadMemory(12, units, 0, 1));
    EXPECT_EQ(Get(m51, T51::eRegister_DPTR), 0x1234u);
    EXPECT_EQ(m51.SaveDepth(), 0);
    EXPECT_FALSE(m51.PswHeld());
    // The MRW52 has no internal program memory port: nothing to report as moved.
    EXPECT_FALSE(M52->Driver->ReadMemory(10, units, 0, 1));
    EXPECT_FALSE(M52->Driver->WriteMemory(11, units, 0, 1));

    // Every space's first and last unit.
    for (int32_t space = 0; space < 12; ++space) {
        SCOPED_TRACE(space);
        const int64_t last = m51.GetMemorySpaceSize(space) - 1;
        const bool bit = m51.GetMemorySpaceWidth(space) == 1;
        Write(m51, space, 0, {bit ? 1u : 0x3Cu});
        Write(m51, space, last, {bit ? 1u : 0xC3u});
        EXPECT_EQ(Read(m51, space, 0, 1)[0], bit ? 1u : 0x3Cu);
        EXPECT_EQ(Read(m51, space, last, 1)[0], bit ? 1u : 0xC3u);
        Write(m51, space, last, {0});
        EXPECT_EQ(Read(m51, space, last, 1)[0], 0u);
    }
    EXPECT_EQ(m51.SaveDepth(), 0);

    // Reads of a running core leave it running; writes leave it paused.
    Write(m51, 0, 0x40, {0x04, 0x80, 0xFD}); // INC A; SJMP -3
    Set(m51, T51::eRegister_PC, 0x40);
    device.ContinueProcessor();
    EXPECT_EQ(Read(m51, 1, 0x10, 2).size(), 2u);
    EXPECT_EQ(Read(m51, 0, 0x40, 3), (std::vector<uint32_t>{0x04, 0x80, 0xFD}));
    EXPECT_TRUE(device.ProcessorIsRunning());
    Write(m51, 1, 0x10, {1});
    EXPECT_TRUE(device.ProcessorIsPaused());
}

TEST_F(MRW51Board, RunningProgramHitsABreakpointStepsAndContinues) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    T51& m52 = *M52->Driver;
    IKorvoDevice& device = *M52->Device;
    Write(m52, 0, 0x100, {0x04, 0x80, 0xFD}); // 0x100: INC A; 0x101: SJMP 0x100
    Set(m52, T51::eRegister_PC, 0x100);
    device.ContinueProcessor();
    const uint32_t replaced = m52.InsertSoftBreakpoint(0, 0x101);
    EXPECT_EQ(replaced, 0x80u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.ProcessorIsPaused() != 0; }, 5000));
    EXPECT_EQ(Get(m52, T51::eRegister_PC), 0x101u);
    EXPECT_TRUE(m52.RemoveSoftBreakpoint(0, 0x101, replaced));
    EXPECT_EQ(Read(m52, 0, 0x101, 1)[0], 0x80u);
    EXPECT_FALSE(m52.RemoveSoftBreakpoint(0, 0x101, 0x11));
    EXPECT_EQ(Read(m52, 0, 0x101, 1)[0], 0x80u);

    const uint32_t a = Get(m52, T51::eRegister_ACC);
    device.SingleStepProcessor(); // SJMP
    EXPECT_EQ(Get(m52, T51::eRegister_PC), 0x100u);
    device.SingleStepProcessor(); // INC A
    EXPECT_EQ(Get(m52, T51::eRegister_PC), 0x101u);
    EXPECT_EQ(Get(m52, T51::eRegister_ACC), (a + 1) & 0xFF);
    device.ContinueProcessor();
    EXPECT_TRUE(device.ProcessorIsRunning());
    device.PauseProcessor();
    EXPECT_EQ(m52.SaveDepth(), 0);
}

TEST_F(MRW51Board, SelfTestPassesHealthyCoresLeavingThemAsTheyWere) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    for (T51* driver : Drivers()) {
        SCOPED_TRACE(driver->GetDeviceDisplayName().toStdString());
        const std::vector<uint32_t> registers = Registers(*driver);
        const std::vector<uint32_t> ram = Read(*driver, 2, 0, 256);
        driver->SetDiagnosticSeed(99);
        EXPECT_TRUE(driver->RunDiagnostic());
        const QStringList lines = driver->DiagnosticLines();
        EXPECT_EQ(lines.first(), u"Random Seed: 99"_qs);
        EXPECT_EQ(lines.filter(u"Register Test:"_qs).size(), 5);
        EXPECT_TRUE(lines.filter(u"Fail"_qs).isEmpty()) << lines.join(u'\n').toStdString();
        EXPECT_EQ(Registers(*driver), registers);
        EXPECT_EQ(Read(*driver, 2, 0, 256), ram);
    }
    EXPECT_EQ(M51->Driver->DiagnosticLines().filter(u"Testing Memory "_qs).size(), 10);
    EXPECT_EQ(M52W->Driver->DiagnosticLines().filter(u"Testing Memory "_qs),
              QStringList({"Testing Memory code", "Testing Memory data", "Testing Memory idata",
                           "Testing Memory bdata"}));
}

// The self-test is slow on the simulated chain, so its healthy, faulty and SFR-less runs are
// cases of their own.
TEST_F(MRW51Board, SelfTestReportsTheFaultsOfAFaultyCoreLeavingItAsItWas) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    // A stuck bit of B on the MRW51, cells of RAM that lose bit 5: failure lines, and
    // everything reads as it did before.
    T51& m51 = *M51->Driver;
    const int32_t simIndex = SimIndexOfMRW51();
    ASSERT_GE(simIndex, 0);
    ASSERT_EQ(SetStuckRegisterBit(0, simIndex, 0xF0, 1, 1), 0);
    for (uint32_t address = 0x30; address < 0x80; ++address)
        ASSERT_EQ(SetStuckBit(0, simIndex, address, 5, 0), 0);
    // Every eighth bit of the bit area stuck at 0: only a test that writes ones sees it.
    for (uint32_t address = 0x20; address < 0x30; ++address)
        ASSERT_EQ(SetStuckBit(0, simIndex, address, 0, 0), 0);
    const std::vector<uint32_t> registers = Registers(m51);
    const std::vector<uint32_t> ram = Read(m51, 2, 0, 256);
    m51.SetDiagnosticSeed(7);
    EXPECT_FALSE(m51.RunDiagnostic());
    const QStringList lines = m51.DiagnosticLines();
    EXPECT_FALSE(lines.filter(u"  Failed ToWrite/Read Register: B    TestData: "_qs).isEmpty())
        << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.filter(u"data Write/Read Failure Address: "_qs).isEmpty())
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(u"Failed Test On Memory data"_qs));
    EXPECT_TRUE(lines.contains(u"Failed Test On Memory bit"_qs)) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.contains(u"Failed Test On Memory xdata"_qs));
    EXPECT_EQ(Registers(m51), registers);
    EXPECT_EQ(Read(m51, 2, 0, 256), ram);
    ASSERT_EQ(SetStuckRegisterBit(0, simIndex, 0xF0, -1, 0), 0);
    for (uint32_t address = 0x20; address < 0x80; ++address)
        ASSERT_EQ(SetStuckBit(0, simIndex, address, -1, 0), 0);
}

TEST_F(MRW51Board, SelfTestSkipsTheSfrSpaceOfAVariantWithoutTestedSfrs) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    // A variant whose tested registers have no SFR: the SFR space is skipped, not drawn for
    // ever.
    class TWithoutSfrs : public TKorvo_MRW51 {
    public:
        TRegisterArray GetTestedRegisters() override { return {eRegister_R0, eRegister_R1}; }
        uint32_t GetTestedMemorySpaces() override { return 1u << 5; }
    };
    {
        instrument_test::TAttached<TWithoutSfrs> other(Channel, IndexOf(sim::TSimMRW51::IdcodeMRW51));
        EXPECT_TRUE(other.Driver->RunDiagnostic());
        EXPECT_TRUE(
            other.Driver->DiagnosticLines().contains(u"No SFR of the tested registers: sfr skipped"_qs));
    }
}

TEST_F(MRW51Board, PanelShowsTheLiveCore) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    T51& m51 = *M51->Driver;
    Set(m51, T51::eRegister_PSW, 0x98);
    Set(m51, T51::eRegister_ACC, 0x42);
    Set(m51, T51::eRegister_SP, 0x2F);
    Set(m51, T51::eRegister_PC, 0x0ABC);
    auto form = M51->Form<TMrw51Form>();
    const auto text = [&](const char* Name) {
        auto* label = form->findChild<TInstrumentLabel*>(QLatin1String(Name));
        return label ? label->text().trimmed() : QStringLiteral("<none>");
    };
    form->show();
    EXPECT_EQ(text("Label_Edit_PC"), u"0x0ABC"_qs);
    EXPECT_EQ(text("Label_Edit_SP"), u"0x2F"_qs);
    EXPECT_EQ(text("Label_Edit_Status"), u"0x98 - 152 - 1001-1000"_qs);
    EXPECT_EQ(text("Label_Edit_A"), u"0x42 - 66 - 0100-0010"_qs);
    EXPECT_FALSE(form->findChild<QWidget*>(u"CheckBox_Polling"_qs));
    instrument_test::SaveShot(*form, u"mrw51-live"_qs);
    M51->Device->ResetProcessor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("Label_Edit_PC") == u"0x0000"_qs; }, 5000));
    EXPECT_TRUE(form->findChild<TInstrumentCheckBox*>(u"CheckBox_Reset"_qs)->Checked());
    form->hide();
}

namespace {

// Runs a tool of the 8051 tool chain in Folder; false (with the reason) when it fails.
bool RunTool(const QString& Program, const QStringList& Arguments, const QString& Folder) {
    QProcess process;
    process.setWorkingDirectory(Folder);
    process.start(Program, Arguments);
    const bool done = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
                      process.exitCode() == 0;
    EXPECT_TRUE(done) << Program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return done;
}

} // namespace

// A program sdcc compiles, downloaded into the MRW52's code memory: the debugger's
// disassembly pane, over the installation's Dis51.so, shows it instruction by instruction
// as d52 reads the same bytes; a breakpoint in main's loop is hit and marked, and a step
// moves the pane's line on.
TEST_F(MRW51Board, DisassemblyPaneShowsCompiledCodeAsD52ReadsItAndFollowsTheCore) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    for (const char* tool : {"sdcc", "makebin", "d52"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup installs sdcc and d52)";
    const QString dir = testing_support::MakeTempDir();
    testing_support::WriteFile(dir + u"/count.c"_qs, "volatile unsigned char count, step = 3;\n"
                                                     "void main(void) {\n"
                                                     "    for (;;) {\n"
                                                     "        count += step;\n"
                                                     "        if (count > 200) count = 0;\n"
                                                     "    }\n"
                                                     "}\n");
    ASSERT_TRUE(RunTool(u"sdcc"_qs, {u"-mmcs51"_qs, u"count.c"_qs}, dir));
    ASSERT_TRUE(RunTool(u"makebin"_qs, {u"count.ihx"_qs, u"count.bin"_qs}, dir));
    const QByteArray image = testing_support::ReadFile(dir + u"/count.bin"_qs);
    ASSERT_GT(image.size(), 16);
    const QRegularExpressionMatch main =
        QRegularExpression(u"C:\\s+0*([0-9A-F]+)\\s+_main\\b"_qs)
            .match(QString::fromLatin1(testing_support::ReadFile(dir + u"/count.map"_qs)));
    ASSERT_TRUE(main.hasMatch()) << "sdcc's map names main";
    const uint32_t mainAddress = main.captured(1).toUInt(nullptr, 16);

    T51& m52 = *M52->Driver;
    IKorvoDevice& device = *M52->Device;
    Write(m52, 0, 0, pane_test::ByteUnits(image));
    Set(m52, T51::eRegister_PC, mainAddress);

    TDisassemblerFrame frame;
    ASSERT_TRUE(pane_test::OpenDevicePane(frame, *M52->Device, testing_support::SystemDir()));
    TDisassemblyView& pane = *frame.View();
    std::map<uint64_t, TDisassemblyLine> shown = pane_test::PaneLines(pane, 0, uint64_t(image.size()));

    ASSERT_TRUE(RunTool(u"d52"_qs, {u"-b"_qs, u"-d"_qs, u"-n"_qs, u"count"_qs}, dir));
    int compared = 0;
    QStringList mismatches;
    for (const disassembly_listing::TPeerLine& peer :
         disassembly_listing::D52Lines(testing_support::ReadFile(dir + u"/count.d52"_qs).toStdString())) {
        const auto it = shown.find(peer.Address);
        if (peer.Address >= uint32_t(image.size()) || peer.Text.rfind("db", 0) == 0 || it == shown.end())
            continue;
        const QString ours = it->second.Text.mid(it->second.Text.indexOf(u"  "_qs) + 2);
        ++compared;
        if (disassembly_listing::CompareD52Style(ours.toStdString(), peer.Text) ==
                disassembly_listing::TD52Match::Different ||
            it->second.Size != peer.Length)
            mismatches << QString::number(peer.Address, 16) + u": "_qs + ours + u" against "_qs +
                              QString::fromStdString(peer.Text);
    }
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(u'\n').toStdString();
    EXPECT_GE(compared, 20) << "instructions compared";

    // A breakpoint in main's loop: the core stops there and the pane marks the line.
    pane.ScrollTo(mainAddress);
    ASSERT_GE(pane.Lines().size(), 3u);
    const uint64_t loop = pane.Lines()[1].Address;
    // The device's breakpoint list, as the debugger panel sets them.
    const InterfacePtr<ISoftBreakpoint> breakpoint = device.AddSoftBreakpoint(0, int64_t(loop));
    ASSERT_TRUE(breakpoint);
    ASSERT_TRUE(breakpoint->Enable());
    device.ContinueProcessor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.ProcessorIsPaused() != 0; }, 5000));
    EXPECT_EQ(Get(m52, T51::eRegister_PC), loop);
    frame.UpdateDisplay(true);
    ASSERT_FALSE(pane.Lines().empty());
    const int32_t at = pane.CursorLine();
    ASSERT_GE(at, 0);
    EXPECT_EQ(pane.Lines()[size_t(at)].Address, loop);
    EXPECT_EQ(pane.MarkerImageOfLine(at), 11) << "the breakpoint at the program counter";
    // The breakpoint never changes the text shown: the pane reads the byte it replaced.
    for (const TDisassemblyLine& line : pane.Lines()) {
        if (shown.count(line.Address) && line.Address < uint64_t(image.size())) {
            EXPECT_EQ(line.Text, shown[line.Address].Text) << line.Address;
        }
    }
    instrument_test::SaveShot(frame, u"mrw51-disassembly"_qs);
    EXPECT_TRUE(device.RemoveSoftBreakpoint(0, int64_t(loop)));
    // A step: the pane's line follows the core to its next place, wherever the instruction
    // takes it.
    device.SingleStepProcessor();
    frame.UpdateDisplay(false);
    const uint32_t pc = Get(m52, T51::eRegister_PC);
    EXPECT_NE(pc, loop);
    ASSERT_GE(pane.CursorLine(), 0);
    EXPECT_EQ(pane.Lines()[size_t(pane.CursorLine())].Address, pc);
    device.PauseProcessor();
}

// The MRW52's debugger panel opens over all its memory spaces: those of the MRW51's
// internal and external program memories, which the MRW52 has not, are empty, not a read
// that fails and takes the panel with it.
TEST_F(MRW51Board, TheMrw52sDebuggerPanelOpensOverItsMemorySpaces) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    EXPECT_EQ(M52->Driver->GetMemorySpaceSize(10), 0);
    EXPECT_EQ(M52->Driver->GetMemorySpaceSize(11), 0);
    EXPECT_EQ(M52->Driver->GetMemorySpaceSize(0), 0x10000);
    try {
        auto form =
            std::make_unique<TKorvoProcessorForm>(InterfacePtr<IKorvoDevice>(M52->Device.get()), QString());
        form->show();
        QApplication::processEvents();
        EXPECT_TRUE(form->findChild<QWidget*>(u"DisassemblerFrame"_qs))
            << "the panel has its disassembly pane";
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the panel raised: " << e.what();
    }
}
