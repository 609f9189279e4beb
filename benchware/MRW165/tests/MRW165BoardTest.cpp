// The MRW165 drivers end to end on MRW165A, MRW165B and MRW165C cores of the simulated
// board in TessaplexSim.so, reached through Chainwarden.so's soft-device channel and the
// simulated cable: registers, the four memory spaces, run control and breakpoints, and the
// controller panel on a live core.
#include <QTest>

#include "benchware/MRW165/Korvo_165A_Object.h"
#include "benchware/MRW165/Korvo_165B_Object.h"
#include "benchware/MRW165/Korvo_165C_Object.h"
#include "benchware/ProcessorPanels/Form_165.h"
#include "benchware/tests/InstrumentBench.h"
#include "rtl/controls/instruments/InstrumentChecks.h"
#include "rtl/controls/instruments/InstrumentLabels.h"
#include "sim/SimMRW165.h"

using namespace benchware;

namespace {

class MRW165Board : public instrument_test::SimBoard {
protected:
    void SetUp() override {
        qputenv(sim::SimSoftDevicesVariable, "MRW165A,MRW165B,MRW165C");
        SimBoard::SetUp();
        if (testing_support::RunsInChildProcess() || HasFatalFailure()) return;
        A = Attach<TKorvo_MRW165A>(sim::TSimMRW165::IdcodeA);
        B = Attach<TKorvo_MRW165B>(sim::TSimMRW165::IdcodeB);
        C = Attach<TKorvo_MRW165C>(sim::TSimMRW165::IdcodeC);
        ASSERT_TRUE(A && B && C);
        for (IKorvoDevice* device : Devices())
            device->PauseProcessor();
    }
    void TearDown() override {
        A.reset();
        B.reset();
        C.reset();
        SimBoard::TearDown();
        qunsetenv(sim::SimSoftDevicesVariable);
    }
    std::vector<IKorvoDevice*> Devices() { return {A->Device.get(), B->Device.get(), C->Device.get()}; }
    static std::vector<uint32_t> Read(TAbstractKorvo_Base165& Driver, int32_t Space, int64_t Address,
                                      int32_t Count) {
        std::vector<uint32_t> units(size_t(Count), 0xDEAD);
        EXPECT_TRUE(Driver.ReadMemory(Space, units.data(), Address, Count)) << Space << " " << Address;
        return units;
    }
    static void Write(TAbstractKorvo_Base165& Driver, int32_t Space, int64_t Address,
                      std::vector<uint32_t> Units) {
        EXPECT_TRUE(Driver.WriteMemory(Space, Units.data(), Address, int32_t(Units.size())))
            << Space << " " << Address;
    }
    static int32_t Position(TAbstractKorvo_Base165& Driver, const char* Name) {
        for (int32_t i = 0; i < Driver.GetProcessorRegisterCount(); ++i)
            if (Driver.GetProcessorRegisterName(i) == QLatin1String(Name)) return i;
        return -1;
    }
    static uint32_t Get(TAbstractKorvo_Base165& Driver, const char* Name) {
        return Driver.GetProcessorRegisterValue(Position(Driver, Name));
    }
    static void Set(TAbstractKorvo_Base165& Driver, const char* Name, uint32_t Value) {
        EXPECT_TRUE(Driver.SetProcessorRegisterValue(Position(Driver, Name), Value)) << Name;
    }

    std::unique_ptr<instrument_test::TAttached<TKorvo_MRW165A>> A;
    std::unique_ptr<instrument_test::TAttached<TKorvo_MRW165B>> B;
    std::unique_ptr<instrument_test::TAttached<TKorvo_MRW165C>> C;
};

QStringList RegisterNames(TAbstractKorvo_Base165& Driver) {
    QStringList names;
    for (int32_t i = 0; i < Driver.GetProcessorRegisterCount(); ++i)
        names << Driver.GetProcessorRegisterName(i);
    return names;
}

} // namespace

TEST_F(MRW165Board, EveryRegisterOfEachVariantIsWrittenAndReadBack) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    EXPECT_EQ(RegisterNames(*A->Driver), QStringList({"W", "PC", "SP", "STATUS", "INDF", "FSR", "PORTA",
                                                      "PORTB", "PORTC", "TRISA", "TRISB", "TRISC"}));
    EXPECT_EQ(C->Driver->GetProcessorRegisterCount(), 18);
    EXPECT_EQ(B->Driver->GetProcessorRegisterCount(), 12);
    EXPECT_EQ(A->Driver->GetProcessorRegisterName(12), QString());
    EXPECT_EQ(A->Driver->GetProcessorRegisterValue(12), 0u);
    EXPECT_FALSE(A->Driver->SetProcessorRegisterValue(12, 1));

    for (TAbstractKorvo_Base165* driver :
         std::initializer_list<TAbstractKorvo_Base165*>{A->Driver, B->Driver, C->Driver}) {
        SCOPED_TRACE(driver->GetDeviceDisplayName().toStdString());
        // FSR first: INDF then reaches the general cell FSR points at.
        Set(*driver, "FSR", 0x12);
        uint32_t value = 0x31;
        for (int32_t i = 0; i < driver->GetProcessorRegisterCount(); ++i) {
            const QString name = driver->GetProcessorRegisterName(i);
            if (name == u"PC"_qs || name == u"SP"_qs || name == u"FSR"_qs) continue;
            value = (value * 7 + 0x1D) & 0xFF;
            if (name == u"STATUS"_qs) value &= 0x9F; // keep the code page
            EXPECT_TRUE(driver->SetProcessorRegisterValue(i, value));
            EXPECT_EQ(driver->GetProcessorRegisterValue(i), value) << name.toStdString();
        }
        EXPECT_EQ(Get(*driver, "FSR"), 0x12u);
        // The stack pointer follows calls and returns only.
        const uint32_t sp = Get(*driver, "SP");
        Set(*driver, "SP", sp + 3);
        EXPECT_EQ(Get(*driver, "SP"), sp);
    }

    // GOTO takes the upper PC bits from STATUS for the jump; STATUS is as it was afterwards.
    Set(*B->Driver, "STATUS", 0x9B);
    const uint32_t w = Get(*B->Driver, "W");
    Set(*B->Driver, "PC", 0x5A3);
    EXPECT_EQ(Get(*B->Driver, "PC"), 0x5A3u);
    EXPECT_EQ(Get(*B->Driver, "STATUS"), 0x9Bu);
    EXPECT_EQ(Get(*B->Driver, "W"), w);
    // The MRW165A's program counter has 9 bits.
    Set(*A->Driver, "PC", 0x5A3);
    EXPECT_EQ(Get(*A->Driver, "PC"), 0x1A3u);
    EXPECT_EQ(A->Driver->WSaveDepth(), 0);
}

TEST_F(MRW165Board, EveryMemorySpaceAtItsEdges) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    TKorvo_MRW165B& b = *B->Driver;
    // Program memory, 12-bit words, at both ends.
    Write(b, 0, 0, {0xABC, 0x123});
    Write(b, 0, 2046, {0x0FF, 0xFED});
    EXPECT_EQ(Read(b, 0, 0, 2), (std::vector<uint32_t>{0xABC, 0x123}));
    EXPECT_EQ(Read(b, 0, 2046, 2), (std::vector<uint32_t>{0x0FF, 0xFED}));
    uint32_t unit = 0;
    EXPECT_FALSE(b.ReadMemory(0, &unit, 2048, 1));
    EXPECT_FALSE(b.WriteMemory(0, &unit, 2047, 2));

    // Physical RAM: 72 bytes, the four banks' cells then the common ones.
    std::vector<uint32_t> physical(72);
    for (uint32_t i = 0; i < 72; ++i)
        physical[i] = (i * 5 + 3) & 0xFF;
    Write(b, 1, 0, physical);
    EXPECT_EQ(Read(b, 1, 0, 72), physical);
    EXPECT_FALSE(b.ReadMemory(1, physical.data(), 1, 72));

    // The logical image: 0x08 and its mirror 0x28 are the first common cell.
    const uint32_t w = Get(b, "W");
    EXPECT_EQ(Read(b, 2, 0x28, 1), Read(b, 2, 0x08, 1));
    EXPECT_EQ(Read(b, 2, 0x08, 1)[0], physical[64]);
    EXPECT_EQ(Read(b, 2, 0x30, 1)[0], physical[16]);
    EXPECT_EQ(Read(b, 2, 0x7F, 1)[0], physical[63]);
    // A mirror is not written back; the cell itself is.
    Write(b, 2, 0x28, {0x77});
    EXPECT_EQ(Read(b, 1, 64, 1)[0], physical[64]);
    Write(b, 2, 0x08, {0x77});
    EXPECT_EQ(Read(b, 1, 64, 1)[0], 0x77u);
    Write(b, 2, 0x7F, {0x42});
    EXPECT_EQ(Read(b, 1, 63, 1)[0], 0x42u);
    // The special registers read through the image.
    Set(b, "FSR", 0x05);
    EXPECT_EQ(Read(b, 2, 0x04, 1)[0], 0x05u);
    EXPECT_EQ(Read(b, 2, 0x64, 1)[0], 0x05u);
    EXPECT_FALSE(b.ReadMemory(2, &unit, 128, 1));
    EXPECT_EQ(Get(b, "W"), w);

    // The MRW165A: 24 physical bytes, 32 logical ones.
    TKorvo_MRW165A& a = *A->Driver;
    Write(a, 1, 0, std::vector<uint32_t>(24, 0x11));
    Write(a, 2, 0x1F, {0x99});
    EXPECT_EQ(Read(a, 1, 15, 1)[0], 0x99u);
    Write(a, 2, 0x08, {0x98});
    EXPECT_EQ(Read(a, 1, 16, 1)[0], 0x98u);
    EXPECT_FALSE(a.ReadMemory(2, &unit, 31, 2));

    // The stack reads, eight 12-bit entries; the driver does not write it.
    EXPECT_EQ(Read(b, 3, 0, 8).size(), 8u);
    EXPECT_FALSE(b.WriteMemory(3, &unit, 0, 1));
    EXPECT_FALSE(b.ReadMemory(4, &unit, 0, 1));
    EXPECT_EQ(b.WSaveDepth(), 0);

    // No channel: memory calls answer False.
    TKorvo_MRW165B unbound;
    EXPECT_FALSE(unbound.ReadMemory(0, &unit, 0, 1));
    EXPECT_FALSE(unbound.WriteMemory(1, &unit, 0, 1));
}

TEST_F(MRW165Board, RunningProgramHitsABreakpointStepsAndContinues) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    TKorvo_MRW165C& c = *C->Driver;
    IKorvoDevice& device = *C->Device;
    // 0: MOVLW 1; 1: INCF 0x10,F; 2: GOTO 1.
    Write(c, 0, 0, {0xC01, 0x2B0, 0xA01});
    Set(c, "PC", 0);
    device.ContinueProcessor();
    EXPECT_TRUE(device.ProcessorIsRunning());
    // A read of a running core leaves it running.
    EXPECT_EQ(Read(c, 0, 0, 3), (std::vector<uint32_t>{0xC01, 0x2B0, 0xA01}));
    EXPECT_TRUE(device.ProcessorIsRunning());
    // A write stops it, and it stays paused.
    Write(c, 1, 70, {0x01});
    EXPECT_TRUE(device.ProcessorIsPaused());

    const uint32_t replaced = c.InsertSoftBreakpoint(0, 2);
    EXPECT_EQ(replaced, 0xA01u);
    EXPECT_EQ(Read(c, 0, 2, 1)[0], TAbstractKorvo_Base165::cBreakpointOpcode);
    device.ContinueProcessor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.ProcessorIsPaused() != 0; }, 5000));
    EXPECT_EQ(Get(c, "PC"), 2u);
    EXPECT_TRUE(c.RemoveSoftBreakpoint(0, 2, replaced));
    EXPECT_EQ(Read(c, 0, 2, 1)[0], 0xA01u);
    // A unit that no longer holds the breakpoint is left as it is.
    EXPECT_FALSE(c.RemoveSoftBreakpoint(0, 2, 0x123));
    EXPECT_EQ(Read(c, 0, 2, 1)[0], 0xA01u);

    // Steps follow the program: the GOTO, then the increment.
    Write(c, 2, 0x10, {0x40});
    device.SingleStepProcessor();
    EXPECT_EQ(Get(c, "PC"), 1u);
    device.SingleStepProcessor();
    EXPECT_EQ(Get(c, "PC"), 2u);
    EXPECT_EQ(Read(c, 2, 0x10, 1)[0], 0x41u);
    device.ContinueProcessor();
    EXPECT_TRUE(device.ProcessorIsRunning());
    device.PauseProcessor();
    EXPECT_GT(Read(c, 2, 0x10, 1)[0], 0x41u);
    EXPECT_EQ(c.WSaveDepth(), 0);
    EXPECT_TRUE(c.RunDiagnostic());
}

TEST_F(MRW165Board, PanelShowsTheLiveCore) {
    RUN_IN_CHILD_PROCESS_IF_LOADED();
    TKorvo_MRW165B& b = *B->Driver;
    IKorvoDevice& device = *B->Device;
    Set(b, "STATUS", 0x1A);
    Set(b, "W", 0xA5);
    Set(b, "PC", 0x123);
    auto form = B->Form<TMrw165Form>();
    const auto text = [&](const char* Name) {
        auto* label = form->findChild<TInstrumentLabel*>(QLatin1String(Name));
        return label ? label->text().trimmed() : QStringLiteral("<none>");
    };
    form->show();
    EXPECT_EQ(text("Label_Edit_PC"), u"0x123"_qs);
    EXPECT_EQ(text("Label_Edit_Status"), u"0x1A - 26 - 0001-1010"_qs);
    EXPECT_EQ(text("Label_Edit_W"), u"0xA5 - 165 - 1010-0101"_qs);
    EXPECT_FALSE(form->findChild<QWidget*>(u"CheckBox_Polling"_qs));
    instrument_test::SaveShot(*form, u"mrw165-live"_qs);

    // The panel refreshes by itself while it is shown: a reset shows at PC 0.
    device.ResetProcessor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("Label_Edit_PC") == u"0x000"_qs; }, 5000));
    auto* reset = form->findChild<TInstrumentCheckBox*>(u"CheckBox_Reset"_qs);
    ASSERT_TRUE(reset);
    EXPECT_TRUE(reset->Checked());
    // Running: the status texts go blank.
    device.ContinueProcessor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("Label_Edit_PC").isEmpty(); }, 5000));
    EXPECT_TRUE(text("Label_Edit_W").isEmpty());
    form->hide();
    device.PauseProcessor();
}
