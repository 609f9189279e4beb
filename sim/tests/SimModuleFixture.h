// The default board end to end: the JTAG library's soft-device channel over the simulated
// parallel port of TessaplexSim.so, with the module's time stepped.
#pragma once

#include <gtest/gtest.h>

#include "platform/Modules.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "sim/TessaplexSimExports.h"
#include "testing/TestSupport.h"

namespace sim_test {

// The soft-device channel of simulated board 0 and the module's clock.
class SimModule : public ::testing::Test {
protected:
    void SetUp() override {
        // The library reads the configuration once per process, when it is loaded.
        if (GetModuleHandle(Path("Chainwarden.so"))) GTEST_SKIP() << "Chainwarden.so was loaded earlier";
        qputenv(sim::SimBoardsVariable, "1");
        FLibrary = LoadLibrary(Path("Chainwarden.so"));
        ASSERT_TRUE(FLibrary) << LastModuleError().toStdString();
        auto getPort =
            reinterpret_cast<HRESULT (*)(int32_t, IJtagPort**)>(GetProcAddress(FLibrary, "GetJTagPort"));
        ASSERT_TRUE(getPort);
        IJtagPort* raw = nullptr;
        ASSERT_EQ(getPort(0, &raw), S_OK);
        FPort = InterfacePtr<IJtagPort>(raw);
        ASSERT_EQ(FPort->InitializeJTagPort(), -1);
        ASSERT_EQ(FPort->Scan(true), -1);
        Channel = FPort->GetJTagChannel_Soft();
        ASSERT_TRUE(Channel);
        FSimulator = LoadLibrary(Path(sim::TessaplexSimModuleName));
        Advance = reinterpret_cast<TTessaplexSim_AdvanceTime>(
            GetProcAddress(FSimulator, "TessaplexSim_AdvanceTime"));
        ASSERT_TRUE(Advance);
        ASSERT_EQ(Advance(0), 0); // from here on the instruments' time stands still between steps
        ASSERT_TRUE(Channel->OpenChannel());
        Channel->ForceToState(RUN_TEST_IDLE);
    }
    void TearDown() override {
        if (Channel) Channel->CloseChannel();
        Channel = nullptr;
        FPort = nullptr;
        if (FSimulator) FreeLibrary(FSimulator);
        if (FLibrary) FreeLibrary(FLibrary);
    }

    static QString Path(const QString& name) { return testing_support::SystemDir() + "/" + name; }
    // The library answers IDCODEs without their version field.
    int32_t IndexOf(uint32_t idcode) {
        for (int32_t i = 0; i < Channel->GetDeviceCount(); ++i)
            if (Channel->GetDevice(i)->GetIdCodeFromDevice() == (idcode & 0x0FFFFFFF)) return i;
        return -1;
    }
    // One register transfer as the instrument drivers run it.
    uint32_t Transfer(int32_t device, int index, uint32_t value, int width, bool write) {
        Channel->LoadIR_In(0x0B, device);
        Channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        Channel->ShiftDR_Word_In((1u << index) | (write ? 0x80 : 0), 8, device);
        Channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        Channel->LoadIR_In(0x0A, device);
        Channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        const uint32_t answer = Channel->ShiftDR_Word_InOut(write ? value : 0, width, device);
        Channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        return answer;
    }
    uint32_t Read(int32_t device, int index, int width) { return Transfer(device, index, 0, width, false); }
    void Write(int32_t device, int index, uint32_t value, int width) {
        Transfer(device, index, value, width, true);
    }

    HMODULE Simulator() const { return FSimulator; }

    InterfacePtr<IJTagChannel> Channel;
    TTessaplexSim_AdvanceTime Advance = nullptr;

private:
    HMODULE FLibrary = nullptr;
    HMODULE FSimulator = nullptr;
    InterfacePtr<IJtagPort> FPort;
};

} // namespace sim_test
