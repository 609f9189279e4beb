// Data-register shift throughput through the channel into the board simulator, on a
// chain of four devices with the target in the middle and the others in BYPASS.
#include <benchmark/benchmark.h>

#include "sim/SimChain.h"
#include "testing/SimChainChannel.h"

namespace {

constexpr uint32_t UserOpcode = 0x22;

void BM_ShiftDR(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    sim::TSimChain chain;
    for (int i = 0; i < 4; ++i) {
        sim::TSimDevice& device = chain.AddDevice("dev" + std::to_string(i), 4, 0x00000001u | (i << 12));
        device.AddRegister(UserOpcode & 0xF, std::make_unique<sim::TSimValueRegister>(bits));
    }
    chainwarden_test::TSimChainChannel channel(chain);
    channel.ScanChain();
    channel.OpenChannel();
    channel.LoadIR_In(UserOpcode & 0xF, 1);
    const QString data = QString(bits, u'1');
    for (auto _ : state) {
        channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        benchmark::DoNotOptimize(channel.ShiftDR_String_InOut(data, 1));
        channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    }
    channel.CloseChannel();
    state.counters["bits/s"] =
        benchmark::Counter(double(bits) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ShiftDR)->Arg(32)->Arg(4096);
