// Data-register shift throughput: through the channel, the simulated cable and the board
// simulator, beside the channel alone (a cable that answers at once). The chain holds
// four devices with the target in the middle and the others in BYPASS.
#include <benchmark/benchmark.h>

#include "sim/SimChain.h"
#include "testing/SimChainChannel.h"

namespace {

using chainwarden::TBitVector;

constexpr uint32_t UserOpcode = 0x2;

// One shift of `bits` into device 1 and back to Run-Test/Idle, per iteration.
template <class Shift>
void RunShifts(benchmark::State& state, chainwarden::TJTagChannel& channel, Shift&& shift) {
    const int64_t bits = state.range(0);
    channel.OpenChannel();
    for (auto _ : state) {
        channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        benchmark::DoNotOptimize(shift());
        channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    }
    channel.CloseChannel();
    state.counters["bits/s"] =
        benchmark::Counter(double(bits) * state.iterations(), benchmark::Counter::kIsRate);
}

struct TBenchChain {
    sim::TSimChain Chain;
    explicit TBenchChain(int64_t bits) {
        for (int i = 0; i < 4; ++i) {
            sim::TSimDevice& device = Chain.AddDevice("dev" + std::to_string(i), 4, 0x00000001u | (i << 12));
            device.AddRegister(UserOpcode, std::make_unique<sim::TSimValueRegister>(int(bits)));
        }
    }
};

void BM_ShiftDR_SimulatedCable(benchmark::State& state) {
    TBenchChain board(state.range(0));
    chainwarden_test::TSimChainChannel channel(board.Chain);
    channel.ScanChain();
    channel.OpenChannel();
    channel.LoadIR_In(UserOpcode, 1);
    const TBitVector data = TBitVector::Filled(state.range(0), true);
    RunShifts(state, channel, [&] { return channel.ShiftDeviceDR(data, data.Size(), 1, true, true); });
    channel.CloseChannel();
}

void BM_ShiftDR_SimulatedCable_Text(benchmark::State& state) {
    TBenchChain board(state.range(0));
    chainwarden_test::TSimChainChannel channel(board.Chain);
    channel.ScanChain();
    channel.OpenChannel();
    channel.LoadIR_In(UserOpcode, 1);
    const QString data(qsizetype(state.range(0)), u'1');
    RunShifts(state, channel, [&] { return channel.ShiftDR_String_InOut(data, 1); });
    channel.CloseChannel();
}

void BM_ShiftDR_ChannelOnly(benchmark::State& state) {
    TBenchChain board(state.range(0));
    chainwarden_test::TSimChainChannel scanner(board.Chain);
    scanner.ScanChain();
    // The same four devices, now behind a cable that costs nothing.
    chainwarden_test::TIdleCable cable;
    chainwarden::TJTagChannel channel(QStringLiteral("Hard-Devices"), nullptr, &cable);
    cable.Open();
    channel.SetCable(&scanner.SimCable());
    channel.ScanChain();
    channel.SetCable(&cable);
    const TBitVector data = TBitVector::Filled(state.range(0), true);
    RunShifts(state, channel, [&] { return channel.ShiftDeviceDR(data, data.Size(), 1, true, true); });
}

} // namespace

BENCHMARK(BM_ShiftDR_SimulatedCable)->Arg(32)->Arg(4096)->Arg(65536);
BENCHMARK(BM_ShiftDR_SimulatedCable_Text)->Arg(32)->Arg(4096)->Arg(65536);
BENCHMARK(BM_ShiftDR_ChannelOnly)->Arg(32)->Arg(4096)->Arg(65536);
