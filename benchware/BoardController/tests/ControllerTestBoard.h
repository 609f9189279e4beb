// A simulated board of one kind with the board controller's driver bound to it, in
// process: the JTAG library's channel code over the simulator's board chain, and its SPI
// lines clocking the board's SPI bus once the controller has routed them there. The
// board's time is stepped: it moves only when the test or a flash wait moves it.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "benchware/BoardController/SpiFlash_Devices.h"
#include "benchware/BoardController/tests/SimBoardBus.h"
#include "benchware/framework/tests/FrameworkTestSupport.h"
#include "platform/Modules.h"
#include "sim/SimTime.h"
#include "sim/TessaplexBoard.h"
#include "sim/TessaplexSimExports.h"
#include "testing/ChildProcess.h"
#include "testing/SimChainChannel.h"
#include "testing/TestSupport.h"

namespace board_test {

// The controller's device record: its channel, index and port.
class TControllerDevice : public framework_test::TRecordingDevice {
public:
    InterfacePtr<IJtagPort> Port;
    InterfacePtr<IJtagPort> JtagPort() override { return Port; }
    void ResetKorvoRegisters() override {}
};

class TControllerTestBoard : public ::testing::Test, protected TSimBoardBus {
protected:
    void Bind(TTessaplexKind Kind) {
        OpenBoard(GetTessaplexControllerIdCode(Kind));
        Device.Channel = BoardChannel.get();
        Device.Port = Port.get();
        Controller = std::make_unique<benchware::TTessacommController>(Kind);
        Controller->SetKorvoDevice(&Device);
    }
    void TearDown() override {
        if (Controller) Controller->SetKorvoDevice(nullptr);
        Controller.reset();
        CloseBoard();
    }
    // The flash waits on the board's time: each reading moves it on by a millisecond.
    benchware::TBoardClock BoardClock() {
        return {[this] {
                    Time.Advance(1'000'000);
                    return Time.Now() / 1'000'000;
                },
                [this](int32_t Ms) { Time.Advance(int64_t(Ms) * 1'000'000); }};
    }

    TControllerDevice Device;
    std::unique_ptr<benchware::TTessacommController> Controller;
};

// Board 0 of the simulator module reached through Chainwarden.so, with the controller's
// driver bound to its controller as the devices view binds it. The module's time stands
// still except where BoardClock moves it. Its cases begin with
// RUN_IN_CHILD_PROCESS_IF_LOADED() (testing/ChildProcess.h).
class TControllerOnModule : public ::testing::Test {
protected:
    void SetUp() override {
        // The library reads the board configuration once per process, when it is loaded.
        if (testing_support::LoadedEarlier(testing_support::SystemDir() + "/Chainwarden.so")) return;
        qputenv(sim::SimBoardsVariable, "1");
        FLibrary = LoadLibrary(testing_support::SystemDir() + "/Chainwarden.so");
        ASSERT_TRUE(FLibrary) << LastModuleError().toStdString();
        FSimulator =
            LoadLibrary(testing_support::SystemDir() + u'/' + QLatin1String(sim::TessaplexSimModuleName));
        FAdvance = reinterpret_cast<TTessaplexSim_AdvanceTime>(
            GetProcAddress(FSimulator, "TessaplexSim_AdvanceTime"));
        auto getPort =
            reinterpret_cast<HRESULT (*)(int32_t, IJtagPort**)>(GetProcAddress(FLibrary, "GetJTagPort"));
        ASSERT_TRUE(FAdvance && getPort);
        ASSERT_EQ(FAdvance(0), 0);
        IJtagPort* raw = nullptr;
        ASSERT_EQ(getPort(0, &raw), S_OK);
        Port = InterfacePtr<IJtagPort>(raw);
        ASSERT_EQ(Port->InitializeJTagPort(), -1);
        ASSERT_EQ(Port->Scan(true), -1);
        BoardChannel = Port->GetJTagChannel_Board();
        ASSERT_TRUE(BoardChannel);
        ASSERT_EQ(BoardChannel->GetDeviceCount(), 1);
        const TTessaplexKind kind =
            GetTessaplexKindFromIdCode(BoardChannel->GetDevice(0)->GetIdCodeFromDevice());
        ASSERT_NE(kind, eTessaplexUnknown);
        Device.Channel = BoardChannel.Get();
        Device.Port = Port;
        Controller = std::make_unique<benchware::TTessacommController>(kind);
        Controller->SetKorvoDevice(&Device);
    }
    void TearDown() override {
        if (Controller) Controller->SetKorvoDevice(nullptr);
        Controller.reset();
        Device.Port = nullptr;
        BoardChannel = nullptr;
        Port = nullptr;
        if (FSimulator) FreeLibrary(FSimulator);
        if (FLibrary) FreeLibrary(FLibrary);
    }
    benchware::TBoardClock BoardClock() {
        return {[this] {
                    FAdvance(1'000'000);
                    return ++FNowMs;
                },
                [this](int32_t Ms) {
                    FAdvance(int64_t(Ms) * 1'000'000);
                    FNowMs += Ms;
                }};
    }

    // An export of the simulator module, nil when it has none of that name.
    template <class F> F SimExport(const char* Name) {
        return reinterpret_cast<F>(GetProcAddress(FSimulator, Name));
    }

    InterfacePtr<IJtagPort> Port;
    InterfacePtr<IJTagChannel> BoardChannel;
    TControllerDevice Device;
    std::unique_ptr<benchware::TTessacommController> Controller;

private:
    HMODULE FLibrary = nullptr;
    HMODULE FSimulator = nullptr;
    TTessaplexSim_AdvanceTime FAdvance = nullptr;
    int64_t FNowMs = 0;
};

} // namespace board_test
