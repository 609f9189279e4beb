// Memory throughput of the processor drivers on the simulated board of TessaplexSim.so,
// through Chainwarden.so's soft-device channel and the simulated cable: 64 KB read and
// written per iteration, in KB/s. Beside it, in the same run, the time that the same number
// of TCK cycles takes as plain 32-bit data-register shifts through the same stack; the
// goal is a ratio (driver time / plain time) within 1.25. The ARM920T runs the same
// measure on a core of the benchmark's own simulated chain, through the JTAG library's
// channel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <QCoreApplication>

#include "benchware/ARM9/Discrete_Generic_ARM920T_Driver.h"
#include "benchware/MRW3000/Korvo_BaseMRW3000_Object.h"
#include "chainwarden/Manage_KorvoDevices.h"
#include "platform/Modules.h"
#include "platform/SettingsRoot.h"
#include "rtl/device/Rt_KorvoDriverObject.h"
#include "sim/SimARM920T.h"
#include "sim/SimMRW3000.h"
#include "sim/TessaplexSimExports.h"
#include "testing/SimChainChannel.h"

namespace {

constexpr int32_t cBytes = 64 * 1024;
constexpr uint32_t cAddress = 0x20000000;

// The default simulated board with an MRW3000A, loaded once for the run.
struct TBoard {
    HMODULE Library = nullptr;
    HMODULE Simulator = nullptr;
    InterfacePtr<IJtagPort> Port;
    InterfacePtr<IJTagChannel> Channel;
    TTessaplexSim_SoftChainClocks Clocks = nullptr;
    int32_t Index = -1;
    benchware::TKorvo_MRW3000A* Driver = nullptr;
    std::unique_ptr<chainwarden::TKorvoDevice> Device;

    TBoard() {
        qputenv(sim::SimBoardsVariable, "1");
        qputenv(sim::SimSoftDevicesVariable, "MRW3000A");
        const QString system = ProgramFolder() + QStringLiteral("/../bin/System/");
        Library = LoadLibrary(system + QStringLiteral("Chainwarden.so"));
        if (!Library) return;
        auto getPort =
            reinterpret_cast<HRESULT (*)(int32_t, IJtagPort**)>(GetProcAddress(Library, "GetJTagPort"));
        IJtagPort* raw = nullptr;
        if (!getPort || getPort(0, &raw) != S_OK) return;
        Port = InterfacePtr<IJtagPort>(raw);
        Port->InitializeJTagPort();
        Port->Scan(true);
        Channel = Port->GetJTagChannel_Soft();
        Simulator = LoadLibrary(system + QString::fromLatin1(sim::TessaplexSimModuleName));
        Clocks = reinterpret_cast<TTessaplexSim_SoftChainClocks>(
            GetProcAddress(Simulator, "TessaplexSim_SoftChainClocks"));
        if (!Channel || !Clocks) return;
        Channel->OpenChannel();
        Channel->ForceToState(RUN_TEST_IDLE);
        for (int32_t i = 0; i < Channel->GetDeviceCount(); ++i)
            if (Channel->GetDevice(i)->GetIdCodeFromDevice() == (sim::TSimMRW3000::Idcode & 0x0FFFFFFF))
                Index = i;
        if (Index < 0) return;
        Driver = new benchware::TKorvo_MRW3000A;
        Device = std::make_unique<chainwarden::TKorvoDevice>(Driver);
        Device->SetJTagChannel(Channel);
        Device->SetJTagIndex(Index);
        Device->PauseProcessor();
    }
    bool Ready() const { return Driver != nullptr; }
    uint64_t ClockCount() const {
        uint64_t clocks = 0;
        Clocks(0, &clocks);
        return clocks;
    }
    // Plain 32-bit shifts of the core's debug data register until Clocks TCKs have run;
    // the seconds it took.
    double PlainShifts(uint64_t Target) {
        const uint64_t start = ClockCount();
        const auto begin = std::chrono::steady_clock::now();
        Channel->LoadIR_In(sim::TSimMRW3000::InstructionDebugData, Index);
        uint32_t word = 0;
        while (ClockCount() - start < Target) {
            Channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
            word = Channel->ShiftDR_Word_InOut(word + 1, 32, Index);
            Channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        }
        benchmark::DoNotOptimize(word);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
};

TBoard& Board() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static TBoard board;
    return board;
}

// 64 KB through the board's driver per iteration, against plain shifts of as many TCKs.
template <class TAnyBoard>
void MeasureTransfer(benchmark::State& State, TAnyBoard& Board, bool Write, uint32_t Address) {
    std::vector<uint32_t> buffer(cBytes);
    for (int32_t i = 0; i < cBytes; ++i)
        buffer[size_t(i)] = uint32_t(i * 7) & 0xFF;
    uint64_t clocks = 0;
    double seconds = 0;
    for (auto _ : State) {
        const uint64_t before = Board.ClockCount();
        const auto begin = std::chrono::steady_clock::now();
        const bool ok = Write ? Board.Driver->WriteMemory(0, buffer.data(), Address, cBytes)
                              : Board.Driver->ReadMemory(0, buffer.data(), Address, cBytes);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        clocks += Board.ClockCount() - before;
        if (!ok) State.SkipWithError("the transfer failed");
    }
    const double iterations = double(State.iterations());
    const double plain = Board.PlainShifts(uint64_t(double(clocks) / iterations));
    State.counters["KB/s"] = benchmark::Counter(64.0 * iterations, benchmark::Counter::kIsRate);
    State.counters["TCKs"] = double(clocks) / iterations;
    State.counters["driver_ms"] = 1000 * seconds / iterations;
    State.counters["plain_ms"] = 1000 * plain;
    State.counters["ratio"] = seconds / iterations / plain;
}

void RunTransfer(benchmark::State& State, bool Write) {
    TBoard& board = Board();
    if (!board.Ready()) {
        State.SkipWithError("no simulated board with an MRW3000A");
        return;
    }
    MeasureTransfer(State, board, Write, cAddress);
}

void BM_MRW3000_Read64K(benchmark::State& State) {
    RunTransfer(State, false);
}
void BM_MRW3000_Write64K(benchmark::State& State) {
    RunTransfer(State, true);
}

// An ARM920T alone on a chain of this process, stopped, its RAM the target.
struct TArmBoard {
    sim::TSimChain Chain;
    chainwarden_test::TSimChainChannel Channel{Chain};
    benchware::TARM_Generic_920T* Driver = nullptr;
    std::unique_ptr<chainwarden::TKorvoDevice> Device;

    TArmBoard() {
        Chain.AddDevice(std::make_unique<sim::TSimARM920T>("arm920", false));
        Channel.ScanChain();
        Channel.OpenChannel();
        Channel.ForceToState(RUN_TEST_IDLE);
        Driver = new benchware::TARM_Generic_920T(0x0F1F0F0F);
        Device = std::make_unique<chainwarden::TKorvoDevice>(static_cast<benchware::TKorvoDriver*>(Driver));
        Device->SetJTagChannel(InterfacePtr<IJTagChannel>(&Channel));
        Device->SetJTagIndex(0);
        Driver->PauseProcessor();
    }
    uint64_t ClockCount() const { return Chain.ClockCount(); }
    // Plain 32-bit IDCODE shifts until Clocks TCKs have run; the seconds it took.
    double PlainShifts(uint64_t Target) {
        const uint64_t start = ClockCount();
        const auto begin = std::chrono::steady_clock::now();
        Channel.LoadIR_In(sim::TSimARM7::InstructionIdcode, 0);
        uint32_t word = 0;
        while (ClockCount() - start < Target) {
            Channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
            word = Channel.ShiftDR_Word_InOut(word + 1, 32, 0);
            Channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        }
        benchmark::DoNotOptimize(word);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
};

void RunArmTransfer(benchmark::State& State, bool Write) {
    static TArmBoard board;
    MeasureTransfer(State, board, Write, 0);
}

void BM_ARM920T_Read64K(benchmark::State& State) {
    RunArmTransfer(State, false);
}
void BM_ARM920T_Write64K(benchmark::State& State) {
    RunArmTransfer(State, true);
}

} // namespace

BENCHMARK(BM_ARM920T_Read64K)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ARM920T_Write64K)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MRW3000_Read64K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MRW3000_Write64K)->Unit(benchmark::kMillisecond)->UseRealTime();
