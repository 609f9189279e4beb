// A test fixture on the default simulated board of TessaplexSim.so, reached as the host
// reaches it: through Chainwarden.so's soft-device channel and the simulated cable. The
// module's time stands still between the test's steps. Its cases begin with
// RUN_IN_CHILD_PROCESS_IF_LOADED() (testing/ChildProcess.h).
#pragma once

#include <gtest/gtest.h>

#include "platform/Modules.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "sim/TessaplexSimExports.h"
#include "testing/ChildProcess.h"
#include "testing/TestSupport.h"

namespace testing_support {

class TSimBoardModule : public ::testing::Test {
protected:
    void SetUp() override {
        // The library reads the board configuration once per process, when it is loaded.
        if (LoadedEarlier(Path(QStringLiteral("Chainwarden.so")))) return;
        qputenv(sim::SimBoardsVariable, "1");
        FLibrary = LoadLibrary(Path(QStringLiteral("Chainwarden.so")));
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
        FSimulator = LoadLibrary(Path(QString::fromLatin1(sim::TessaplexSimModuleName)));
        Advance = reinterpret_cast<TTessaplexSim_AdvanceTime>(
            GetProcAddress(FSimulator, "TessaplexSim_AdvanceTime"));
        ASSERT_TRUE(Advance);
        // From here on the instruments' time stands still between steps, unless the fixture
        // lets the board's clock run (devices that poll for their own operations' end).
        if (TimeStandsStill()) {
            ASSERT_EQ(Advance(0), 0);
        }
        ASSERT_TRUE(Channel->OpenChannel());
        Channel->ForceToState(RUN_TEST_IDLE);
    }
    void TearDown() override {
        if (Channel && !FSwitchedToHard) Channel->CloseChannel();
        Channel = nullptr;
        FPort = nullptr;
        if (FSimulator) FreeLibrary(FSimulator);
        if (FLibrary) FreeLibrary(FLibrary);
    }

    static QString Path(const QString& Name) { return SystemDir() + u'/' + Name; }
    virtual bool TimeStandsStill() const { return true; }
    // The library answers IDCODEs without their version field.
    int32_t IndexOf(uint32_t Idcode) {
        for (int32_t i = 0; i < Channel->GetDeviceCount(); ++i)
            if (Channel->GetDevice(i)->GetIdCodeFromDevice() == (Idcode & 0x0FFFFFFF)) return i;
        return -1;
    }
    // One register transfer as the instrument drivers run it: the one-hot select (+0x80 to
    // write) under IR 0x0B, then the register under IR 0x0A.
    uint32_t Transfer(int32_t Device, int Index, uint32_t Value, int Width, bool Write) {
        Channel->LoadIR_In(0x0B, Device);
        Channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        Channel->ShiftDR_Word_In((1u << Index) | (Write ? 0x80 : 0), 8, Device);
        Channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        Channel->LoadIR_In(0x0A, Device);
        Channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        const uint32_t answer = Channel->ShiftDR_Word_InOut(Write ? Value : 0, Width, Device);
        Channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        return answer;
    }
    uint32_t Read(int32_t Device, int Index, int Width) { return Transfer(Device, Index, 0, Width, false); }
    void Write(int32_t Device, int Index, uint32_t Value, int Width) {
        Transfer(Device, Index, Value, Width, true);
    }

    // The hard-device chain in place of the soft one: the board switches its lines to the
    // chain of the channel opened first, so the soft channel closes for the rest of the
    // case and the hard one is left scanned and closed.
    InterfacePtr<IJTagChannel> SwitchToHardChannel() {
        Channel->CloseChannel();
        FSwitchedToHard = true;
        InterfacePtr<IJTagChannel> hard = FPort->GetJTagChannel_Hard();
        if (!hard || !hard->OpenChannel()) return nullptr;
        hard->ForceToState(RUN_TEST_IDLE);
        hard->CloseChannel();
        return hard;
    }

    HMODULE Simulator() const { return FSimulator; }
    // The port, for tests that reach the board's other chains.
    const InterfacePtr<IJtagPort>& Port() const { return FPort; }

    InterfacePtr<IJTagChannel> Channel;
    TTessaplexSim_AdvanceTime Advance = nullptr;

private:
    HMODULE FLibrary = nullptr;
    HMODULE FSimulator = nullptr;
    InterfacePtr<IJtagPort> FPort;
    bool FSwitchedToHard = false;
};

} // namespace testing_support
