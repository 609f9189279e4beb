// Memory throughput of the processor drivers on the simulated board of TessaplexSim.so,
// through Chainwarden.so's channels and the simulated cable: 64 KB read and
// written per iteration (4 KB on the 8-bit cores), in KB/s. Beside it, in the same run, the
// time that the same number of TCK cycles takes as plain 32-bit data-register shifts through
// the same stack; the goal is a ratio (driver time / plain time) within 1.25. The ARM920T,
// the Nios II and the MicroBlaze run the same measure on a core of the benchmark's own
// simulated chain, through the JTAG library's channel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <QCoreApplication>

#include "benchware/ARM9/Discrete_Generic_ARM920T_Driver.h"
#include "benchware/MicroBlaze/Korvo_Microblaze_Object.h"
#include "benchware/MRW165/Korvo_165B_Object.h"
#include "benchware/MRW3000/Korvo_BaseMRW3000_Object.h"
#include "benchware/MRW51/Korvo_51_Object.h"
#include "benchware/MRW80/Korvo_Base80_Object.h"
#include "benchware/Nios2/Korvo_Nios2_Object.h"
#include "benchware/PPC405/Korvo_PPC405_Object.h"
#include "chainwarden/Manage_KorvoDevices.h"
#include "platform/Modules.h"
#include "platform/SettingsRoot.h"
#include "rtl/device/Rt_KorvoDriverObject.h"
#include "sim/SimARM920T.h"
#include "sim/SimMicroBlaze.h"
#include "sim/SimMRW165.h"
#include "sim/SimMRW3000.h"
#include "sim/SimMRW51.h"
#include "sim/SimMRW80.h"
#include "sim/SimNios2.h"
#include "sim/SimPPC405.h"
#include "sim/TessaplexSimExports.h"
#include "testing/SimChainChannel.h"

namespace {

constexpr int32_t cBytes = 64 * 1024;
constexpr uint32_t cAddress = 0x20000000;

// One processor core of the default simulated board and its driver, on the channel of its
// chain, with that chain's TCK count.
struct TCore {
    InterfacePtr<IJTagChannel> Channel;
    TTessaplexSim_SoftChainClocks Clocks = nullptr; // the hard chain's has the same type
    int32_t Index = -1;
    uint32_t Address = 0;
    uint32_t DataInstruction = 0; // a 32-bit register for the plain shifts
    int32_t Units = cBytes;       // moved per iteration
    benchware::TKorvoProcessorDriver* Driver = nullptr;
    std::unique_ptr<chainwarden::TKorvoDevice> Device;

    void Attach(benchware::TKorvoProcessorDriver* ADriver) {
        Driver = ADriver;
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
    // Plain 32-bit data-register shifts of the core until Target TCKs have run; the
    // seconds it took.
    double PlainShifts(uint64_t Target) {
        Channel->OpenChannel();
        const uint64_t start = ClockCount();
        const auto begin = std::chrono::steady_clock::now();
        Channel->LoadIR_In(DataInstruction, Index);
        uint32_t word = 0;
        while (ClockCount() - start < Target) {
            Channel->MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
            word = Channel->ShiftDR_Word_InOut(word + 1, 32, Index);
            Channel->MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        Channel->CloseChannel();
        benchmark::DoNotOptimize(word);
        return seconds;
    }
};

// The default simulated board with an MRW3000A on its soft-device chain and a PowerPC 405
// on its hard-device chain, loaded once for the run.
struct TBoard {
    HMODULE Library = nullptr;
    HMODULE Simulator = nullptr;
    InterfacePtr<IJtagPort> Port;
    TCore MRW3000;
    TCore PPC405;
    // The 8-bit cores, 4 KB of program memory each (the MRW165B's 2048 12-bit words).
    TCore MRW165;
    TCore MRW80;
    TCore MRW51;

    TBoard() {
        qputenv(sim::SimBoardsVariable, "1");
        qputenv(sim::SimSoftDevicesVariable, "MRW3000A,MRW165B,MRW80,MRW51");
        qputenv(sim::SimHardDevicesVariable, "PPC405");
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
        Simulator = LoadLibrary(system + QString::fromLatin1(sim::TessaplexSimModuleName));

        MRW3000.Channel = Port->GetJTagChannel_Soft();
        MRW3000.Clocks = reinterpret_cast<TTessaplexSim_SoftChainClocks>(
            GetProcAddress(Simulator, "TessaplexSim_SoftChainClocks"));
        MRW3000.Address = 0x20000000;
        MRW3000.DataInstruction = sim::TSimMRW3000::InstructionDebugData;
        if (MRW3000.Channel && MRW3000.Clocks) {
            for (int32_t i = 0; i < MRW3000.Channel->GetDeviceCount(); ++i)
                if (MRW3000.Channel->GetDevice(i)->GetIdCodeFromDevice() ==
                    (sim::TSimMRW3000::Idcode & 0x0FFFFFFF))
                    MRW3000.Index = i;
            if (MRW3000.Index >= 0) MRW3000.Attach(new benchware::TKorvo_MRW3000A);
        }

        AttachSmallCore(MRW165, sim::TSimMRW165::IdcodeB, 2048, new benchware::TKorvo_MRW165B);
        AttachSmallCore(MRW80, sim::TSimMRW80::Idcode, 4096, new benchware::TKorvo_MRW80A_D);
        AttachSmallCore(MRW51, sim::TSimMRW51::IdcodeMRW51, 4096, new benchware::TKorvo_MRW51);

        PPC405.Channel = Port->GetJTagChannel_Hard();
        PPC405.Clocks = reinterpret_cast<TTessaplexSim_HardChainClocks>(
            GetProcAddress(Simulator, "TessaplexSim_HardChainClocks"));
        PPC405.Address = 0x00100000;
        PPC405.DataInstruction = sim::TSimPPC405::InstructionUserCode;
        if (PPC405.Channel && PPC405.Clocks && PPC405.Channel->GetDeviceCount() == 1) {
            PPC405.Index = 0;
            PPC405.Attach(new benchware::TPowerPC405A);
        }
    }

    // A core of the soft-device chain; its plain shifts go through its BYPASS register.
    void AttachSmallCore(TCore& Core, uint32_t Idcode, int32_t Units,
                         benchware::TKorvoProcessorDriver* Driver) {
        std::unique_ptr<benchware::TKorvoProcessorDriver> owned(Driver);
        Core.Channel = MRW3000.Channel;
        Core.Clocks = MRW3000.Clocks;
        Core.DataInstruction = 0x0F;
        Core.Units = Units;
        if (!Core.Channel || !Core.Clocks) return;
        for (int32_t i = 0; i < Core.Channel->GetDeviceCount(); ++i)
            if (Core.Channel->GetDevice(i)->GetIdCodeFromDevice() == (Idcode & 0x0FFFFFFF)) Core.Index = i;
        if (Core.Index >= 0) Core.Attach(owned.release());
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

// 64 KB through a core's driver per iteration, against plain shifts of as many TCKs.
template <class TAnyCore>
void MeasureTransfer(benchmark::State& State, TAnyCore& Core, bool Write, uint32_t Address,
                     int32_t Units = cBytes) {
    std::vector<uint32_t> buffer(static_cast<size_t>(Units));
    for (int32_t i = 0; i < Units; ++i)
        buffer[size_t(i)] = uint32_t(i * 7) & 0xFF;
    uint64_t clocks = 0;
    double seconds = 0;
    for (auto _ : State) {
        const uint64_t before = Core.ClockCount();
        const auto begin = std::chrono::steady_clock::now();
        const bool ok = Write ? Core.Driver->WriteMemory(0, buffer.data(), Address, Units)
                              : Core.Driver->ReadMemory(0, buffer.data(), Address, Units);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        clocks += Core.ClockCount() - before;
        if (!ok) State.SkipWithError("the transfer failed");
    }
    const double iterations = double(State.iterations());
    const double plain = Core.PlainShifts(uint64_t(double(clocks) / iterations));
    const double kilobytes = double(Units) * Core.Driver->GetMemorySpaceBytesPerUnit(0) / 1024;
    State.counters["KB/s"] = benchmark::Counter(kilobytes * iterations, benchmark::Counter::kIsRate);
    State.counters["TCKs"] = double(clocks) / iterations;
    State.counters["driver_ms"] = 1000 * seconds / iterations;
    State.counters["plain_ms"] = 1000 * plain;
    State.counters["ratio"] = seconds / iterations / plain;
}

void RunTransfer(benchmark::State& State, TCore& Core, bool Write) {
    if (!Core.Ready()) {
        State.SkipWithError("no simulated board with the core");
        return;
    }
    MeasureTransfer(State, Core, Write, Core.Address, Core.Units);
}

void BM_MRW3000_Read64K(benchmark::State& State) {
    RunTransfer(State, Board().MRW3000, false);
}
void BM_MRW3000_Write64K(benchmark::State& State) {
    RunTransfer(State, Board().MRW3000, true);
}
void BM_PPC405_Read64K(benchmark::State& State) {
    RunTransfer(State, Board().PPC405, false);
}
void BM_PPC405_Write64K(benchmark::State& State) {
    RunTransfer(State, Board().PPC405, true);
}

void BM_MRW165_Read4K(benchmark::State& State) {
    RunTransfer(State, Board().MRW165, false);
}
void BM_MRW165_Write4K(benchmark::State& State) {
    RunTransfer(State, Board().MRW165, true);
}
void BM_MRW80_Read4K(benchmark::State& State) {
    RunTransfer(State, Board().MRW80, false);
}
void BM_MRW80_Write4K(benchmark::State& State) {
    RunTransfer(State, Board().MRW80, true);
}
void BM_MRW51_Read4K(benchmark::State& State) {
    RunTransfer(State, Board().MRW51, false);
}
void BM_MRW51_Write4K(benchmark::State& State) {
    RunTransfer(State, Board().MRW51, true);
}

// A core alone on a chain of this process, stopped, through the JTAG library's channel;
// the plain shifts go through its IDCODE register.
struct TChainBoard {
    sim::TSimChain Chain;
    chainwarden_test::TSimChainChannel Channel{Chain};
    benchware::TKorvoProcessorDriver* Driver = nullptr;
    std::unique_ptr<chainwarden::TKorvoDevice> Device;
    uint32_t IdcodeInstruction = 0;

    TChainBoard(std::unique_ptr<sim::TSimDevice> Core, uint32_t AIdcodeInstruction)
        : IdcodeInstruction(AIdcodeInstruction) {
        Chain.AddDevice(std::move(Core));
        Channel.ScanChain();
        Channel.OpenChannel();
        Channel.ForceToState(RUN_TEST_IDLE);
    }
    void Attach(benchware::TKorvoProcessorDriver* ADriver) {
        Driver = ADriver;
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
        Channel.LoadIR_In(IdcodeInstruction, 0);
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

// An ARM920T, its RAM the target.
struct TArmBoard : TChainBoard {
    TArmBoard()
        : TChainBoard(std::make_unique<sim::TSimARM920T>("arm920", false), sim::TSimARM7::InstructionIdcode) {
        Attach(new benchware::TARM_Generic_920T(0x0F1F0F0F));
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

// The Nios II debug module with its monitor, and the MicroBlaze behind its bridge, whose
// every bit is a pin write and a clock of its own: 1 KB shows what that costs.
constexpr int32_t cMicroBlazeBytes = 1024;

struct TNios2Board : TChainBoard {
    TNios2Board()
        : TChainBoard(std::make_unique<sim::TSimNios2>(), 1) {
        auto* driver = new benchware::TKorvo_Nios2_Driver(1);
        driver->SetMonitorFileName(ProgramFolder() +
                                   QStringLiteral("/../bin/System/Borvale/qelvin/bin/varnoxmonitor.hex"));
        Attach(driver);
    }
};

struct TMicroBlazeBoard : TChainBoard {
    TMicroBlazeBoard()
        : TChainBoard(std::make_unique<sim::TSimMicroBlaze>(), 1) {
        auto* driver = new benchware::TKorvo_Microblaze_Driver;
        driver->SetContinueWait(nullptr);
        Attach(driver);
    }
};

void BM_Nios2_Read64K(benchmark::State& State) {
    static TNios2Board board;
    MeasureTransfer(State, board, false, 0x10000);
}
void BM_Nios2_Write64K(benchmark::State& State) {
    static TNios2Board board;
    MeasureTransfer(State, board, true, 0x10000);
}
void BM_MicroBlaze_Read1K(benchmark::State& State) {
    static TMicroBlazeBoard board;
    MeasureTransfer(State, board, false, 0x10000, cMicroBlazeBytes);
}
void BM_MicroBlaze_Write1K(benchmark::State& State) {
    static TMicroBlazeBoard board;
    MeasureTransfer(State, board, true, 0x10000, cMicroBlazeBytes);
}

} // namespace

BENCHMARK(BM_Nios2_Read64K)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Nios2_Write64K)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MicroBlaze_Read1K)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MicroBlaze_Write1K)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ARM920T_Read64K)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ARM920T_Write64K)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MRW3000_Read64K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MRW3000_Write64K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PPC405_Read64K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PPC405_Write64K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MRW165_Read4K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MRW165_Write4K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MRW80_Read4K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MRW80_Write4K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MRW51_Read4K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MRW51_Write4K)->Unit(benchmark::kMillisecond)->UseRealTime();
