// The 8-bit cores' drivers when the chain fails part way through an operation: the
// register they borrowed (W, A, or the full set) is put back, the save's nesting is left,
// and a running core that the operation suspended runs again. The cores sit on a simulated
// chain of this process; their device record fails one substitution step on request.
#include <gtest/gtest.h>

#include "benchware/MRW165/Korvo_165B_Object.h"
#include "benchware/MRW51/Korvo_52_Object.h"
#include "benchware/MRW80/Korvo_Base80_Object.h"
#include "chainwarden/Manage_KorvoDevices.h"
#include "platform/Exception.h"
#include "sim/SimMRW165.h"
#include "sim/SimMRW51.h"
#include "sim/SimMRW80.h"
#include "testing/SimChainChannel.h"

using namespace benchware;

namespace {

// A device record whose substitution step fails once, at the FailAt-th call from now.
class TFailingDevice : public chainwarden::TKorvoDevice {
public:
    using TKorvoDevice::TKorvoDevice;
    void RunSingleStepInSubstitutionRegister() override {
        if (FailAt > 0 && --FailAt == 0) throw Exception(QStringLiteral("the chain failed"));
        TKorvoDevice::RunSingleStepInSubstitutionRegister();
    }
    int FailAt = 0;
};

// One core alone on a chain of this process, with its driver on a failing device record.
template <class TSim, class TDriver> class TCoreBench {
public:
    template <class... Args>
    explicit TCoreBench(Args&&... args)
        : Sim(static_cast<TSim&>(Chain.AddDevice(std::make_unique<TSim>(std::forward<Args>(args)...)))) {
        Channel.ScanChain();
        Channel.OpenChannel();
        Channel.ForceToState(RUN_TEST_IDLE);
        Driver = new TDriver;
        Device = std::make_unique<TFailingDevice>(static_cast<TKorvoDriver*>(Driver));
        Device->SetJTagChannel(InterfacePtr<IJTagChannel>(&Channel));
        Device->SetJTagIndex(0);
        Device->PauseProcessor();
    }
    ~TCoreBench() {
        Device->DropDriver();
        DestroyKorvoDriver(static_cast<TKorvoDriver*>(Driver));
        Device.reset();
        Channel.CloseChannel();
    }

    sim::TSimChain Chain;
    TSim& Sim;
    chainwarden_test::TSimChainChannel Channel{Chain};
    TDriver* Driver = nullptr;
    std::unique_ptr<TFailingDevice> Device;
};

} // namespace

TEST(SmallCoreFailure, MRW165PutsWBackAndEndsTheSuspension) {
    TCoreBench<sim::TSimMRW165, TKorvo_MRW165B> bench(sim::TSimMRW165::B);
    TKorvo_MRW165B& driver = *bench.Driver;
    ASSERT_TRUE(driver.SetProcessorRegisterValue(0, 0x5A)); // W
    ASSERT_TRUE(driver.SetProcessorRegisterValue(3, 0x1B)); // STATUS
    // A PC write: STATUS read, STATUS set for the jump (W borrowed), then the GOTO fails.
    bench.Device->FailAt = 4;
    EXPECT_ANY_THROW(driver.SetProcessorRegisterValue(1, 0x5A3));
    EXPECT_EQ(driver.WSaveDepth(), 0);
    EXPECT_EQ(bench.Sim.W(), 0x5A);
    EXPECT_EQ(bench.Sim.File(3), 0x1B);
    // A later save reads W afresh.
    ASSERT_TRUE(driver.SetProcessorRegisterValue(0, 0x3C));
    EXPECT_EQ(driver.GetProcessorRegisterValue(3), 0x1Bu);
    EXPECT_EQ(bench.Sim.W(), 0x3C);

    // The logical image of a running core, failing inside its file-register reads.
    bench.Device->ContinueProcessor();
    bench.Device->FailAt = 3;
    uint32_t cells[4] = {};
    EXPECT_ANY_THROW(driver.ReadMemory(2, cells, 0, 4));
    EXPECT_EQ(driver.WSaveDepth(), 0);
    EXPECT_TRUE(bench.Device->ProcessorIsRunning());
    bench.Device->PauseProcessor();
    EXPECT_EQ(bench.Sim.W(), 0x3C);
}

TEST(SmallCoreFailure, MRW80PutsABackAndEndsTheSuspension) {
    TCoreBench<sim::TSimMRW80, TKorvo_MRW80A_D> bench;
    TKorvo_MRW80A_D& driver = *bench.Driver;
    ASSERT_TRUE(driver.SetProcessorRegisterValue(TKorvo_Base80::eRegister_A, 0x5A));
    bench.Device->FailAt = 3; // IX: the scratch word read, then the store
    EXPECT_ANY_THROW(driver.GetProcessorRegisterValue(TKorvo_Base80::eRegister_IX));
    EXPECT_EQ(driver.ASaveDepth(), 0);
    EXPECT_EQ(bench.Sim.Reg(sim::TSimMRW80::RegA), 0x5A);

    bench.Device->ContinueProcessor();
    bench.Device->FailAt = 2; // memory: H read, then L's
    uint32_t cells[2] = {};
    EXPECT_ANY_THROW(driver.ReadMemory(0, cells, 0x10, 2));
    EXPECT_EQ(driver.ASaveDepth(), 0);
    EXPECT_TRUE(bench.Device->ProcessorIsRunning());
    bench.Device->PauseProcessor();
    EXPECT_EQ(bench.Sim.Reg(sim::TSimMRW80::RegA), 0x5A);
}

TEST(SmallCoreFailure, MRW52PutsTheFullSaveBackAndEndsTheSuspension) {
    TCoreBench<sim::TSimMRW51, TKorvo_MRW52> bench(sim::TSimMRW51::MRW52);
    TKorvo_MRW52& driver = *bench.Driver;
    const auto set = [&](TKorvo_Base_51::TRegister R, uint32_t V) {
        ASSERT_TRUE(driver.SetProcessorRegisterValue(driver.PositionOf(R), V));
    };
    set(TKorvo_Base_51::eRegister_ACC, 0x5A);
    set(TKorvo_Base_51::eRegister_R0, 0x21);
    set(TKorvo_Base_51::eRegister_DPTR, 0xBEEF);
    set(TKorvo_Base_51::eRegister_PC, 0x0300);
    // Failing inside the save itself (at R0), then inside the work (an indirect byte).
    for (int failAt : {3, 9}) {
        SCOPED_TRACE(failAt);
        bench.Device->ContinueProcessor();
        bench.Device->FailAt = failAt;
        uint32_t cells[3] = {};
        EXPECT_ANY_THROW(driver.ReadMemory(2, cells, 0x90, 3));
        EXPECT_EQ(driver.SaveDepth(), 0);
        EXPECT_FALSE(driver.PswHeld());
        EXPECT_TRUE(bench.Device->ProcessorIsRunning());
        bench.Device->PauseProcessor();
        EXPECT_EQ(bench.Sim.Sfr(0xE0), 0x5A);
        EXPECT_EQ(bench.Sim.Ram(0x00), 0x21);
        EXPECT_EQ(bench.Sim.Sfr(0x82), 0xEF);
        EXPECT_EQ(bench.Sim.Sfr(0x83), 0xBE);
        set(TKorvo_Base_51::eRegister_PC, 0x0300);
    }
    // The bit path: PSW held only while it runs, also when it fails.
    set(TKorvo_Base_51::eRegister_PSW, 0x80);
    bench.Device->FailAt = 8;
    uint32_t bits[2] = {};
    EXPECT_ANY_THROW(driver.ReadMemory(3, bits, 0, 2));
    EXPECT_FALSE(driver.PswHeld());
    EXPECT_EQ(driver.SaveDepth(), 0);
    EXPECT_EQ(bench.Sim.Sfr(0xD0), 0x80);
}
