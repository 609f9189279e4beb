// Data-register shifts through each cable layer into the simulated cable: the parallel-
// port cable (three port writes and a status read per clock) and the USB cable (command
// words, batches and answers). The figures show what the cable layer costs per bit.
#include <benchmark/benchmark.h>

#include "chainwarden/JTagParallelPortMap.h"
#include "chainwarden/JTagUsbCable.h"
#include "hardware/ParallelPortManager.h"
#include "sim/SimParallelPort.h"
#include "sim/SimUsbCable.h"
#include "testing/SimChainChannel.h"

namespace {

using namespace chainwarden;

constexpr uint32_t UserOpcode = 0x2;

struct TBoard {
    sim::TTessaplexBoard Board;
    explicit TBoard(int64_t bits) {
        sim::TSimDevice& device = Board.HardChain().AddDevice("dev", 4, 0x00000001u);
        device.AddRegister(UserOpcode, std::make_unique<sim::TSimValueRegister>(int(bits)));
    }
};

// One shift of the register and back to Run-Test/Idle per iteration, on an open channel.
void ShiftLoop(benchmark::State& state, TJTagChannel& channel) {
    const TBitVector data = TBitVector::Filled(state.range(0), true);
    for (auto _ : state) {
        channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        benchmark::DoNotOptimize(channel.ShiftDeviceDR(data, data.Size(), 0, true, true));
        channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    }
    channel.CloseChannel();
    state.counters["bits/s"] =
        benchmark::Counter(double(state.range(0)) * state.iterations(), benchmark::Counter::kIsRate);
}

void Shift(benchmark::State& state, TJTagChannel& channel) {
    channel.ScanChain();
    channel.OpenChannel();
    channel.ForceToState(RUN_TEST_IDLE);
    channel.LoadIR_In(UserOpcode, 0);
    ShiftLoop(state, channel);
}

void BM_ShiftDR_ParallelCable(benchmark::State& state) {
    TBoard board(state.range(0));
    sim::TSimParallelPort simPort(0x378, board.Board);
    hardware::TRingboltRoutines routines;
    routines.Read = [&](uint32_t a) { return simPort.ReadByte(a); };
    routines.Write = [&](uint32_t a, uint32_t v) { simPort.WriteByte(a, uint8_t(v)); };
    hardware::TParallelPort port(0x378, &routines);
    TJTagParallelPort_ChannelMapping mapping; // the hard chain's lines on the simulated cable
    mapping.Mask_TCK = 0x08;
    mapping.Mask_TMS = 0x20000;
    mapping.Mask_TDI = 0x20;
    mapping.Mask_TDO = 0x4000;
    TJTagParallelPortCable cable(port, mapping);
    TJTagChannel channel(QStringLiteral("Hard-Devices"), nullptr, &cable);
    Shift(state, channel);
}

void BM_ShiftDR_UsbCable(benchmark::State& state) {
    TBoard board(state.range(0));
    sim::TSimUsbCable simCable(board.Board);
    chainwarden_test::TSimUsbTransport transport(simCable);
    TUsbCablePort port(transport);
    port.Buffer().QueueWord(0x55, 1); // direct mode: routing 0 reaches the hard chain
    TJTagUsbCable cable(port, false);
    TJTagChannel channel(QStringLiteral("Hard-Devices"), nullptr, &cable);
    Shift(state, channel);
}

// Takes every batch and answers zeros at once: what the channel and the USB cable layer
// cost alone.
class TZeroTransport : public TUsbTransport {
public:
    int32_t WritePipe(const uint8_t*, int32_t&) override { return 0; }
    int32_t ReadPipe(uint8_t* Data, int32_t& Length) override {
        std::fill(Data, Data + Length, uint8_t(0));
        return 0;
    }
};

void BM_ShiftDR_UsbCableLayerOnly(benchmark::State& state) {
    TBoard board(state.range(0));
    sim::TSimUsbCable simCable(board.Board);
    chainwarden_test::TSimUsbTransport simTransport(simCable);
    TUsbCablePort scanPort(simTransport);
    scanPort.Buffer().QueueWord(0x55, 1);
    TJTagUsbCable scanCable(scanPort, false);
    TJTagChannel channel(QStringLiteral("Hard-Devices"), nullptr, &scanCable);
    channel.ScanChain(); // the device list comes from the simulated board
    TZeroTransport zero;
    TUsbCablePort port(zero);
    TJTagUsbCable cable(port, false);
    channel.SetCable(&cable);
    channel.OpenChannel();
    ShiftLoop(state, channel);
}

// The USB cable's own work on one captured transfer: packing the clocks into command
// words, batching, and decoding the answers, with no channel in front of it.
void BM_Transfer_UsbCableOnly(benchmark::State& state) {
    TZeroTransport zero;
    TUsbCablePort port(zero);
    TJTagUsbCable cable(port, false);
    const int64_t bits = state.range(0);
    const TBitVector tms = TBitVector::Filled(bits, false), tdi = TBitVector::Filled(bits, true);
    const TBitVector capture = TBitVector::Filled(bits, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(cable.Transfer(tms, tdi, capture, {}));
    state.counters["bits/s"] =
        benchmark::Counter(double(bits) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_Transfer_UsbCableOnly)->Arg(32)->Arg(4096)->Arg(65536);
BENCHMARK(BM_ShiftDR_UsbCableLayerOnly)->Arg(32)->Arg(4096)->Arg(65536);
BENCHMARK(BM_ShiftDR_ParallelCable)->Arg(32)->Arg(4096);
BENCHMARK(BM_ShiftDR_UsbCable)->Arg(32)->Arg(4096)->Arg(65536);
