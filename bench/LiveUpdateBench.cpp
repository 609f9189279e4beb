// One live-update step of the hard device viewer's pin model (a 1,000-cell boundary
// register's pins, 500 of them linked to schematic nets, every value changed) beside the
// bare SAMPLE shift of a 1,000-bit register through the channel, the simulated cable and
// the board simulator: the model's work should cost no more than the shift, and the whole
// step stay far inside the panel's 100 ms period.
#include <benchmark/benchmark.h>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/harddevice/Rt_HardDevicePinModel.h"
#include "sim/SimChain.h"
#include "testing/FakeHardDeviceDesign.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/SimChainChannel.h"

namespace {

constexpr int cCells = 1000;
constexpr int cLinkedNets = 500;
constexpr uint32_t cSampleOpcode = 0x1;

void BM_LiveUpdateStep_PinModel(benchmark::State& state) {
    using namespace testing_support;
    InterfacePtr<fake_editors::TFakeEditorClient> client(new fake_editors::TFakeEditorClient);
    InterfacePtr<fake_editors::TFakeSchServer> server(new fake_editors::TFakeSchServer);
    client->Serve(QStringLiteral("SCH"), server.Get());
    SetClient(client.Get());
    InterfacePtr<TFakeJTagDevice> device(new TFakeJTagDevice);
    for (int i = 0; i < cCells; ++i)
        device->Entity->Add(QString::number(i + 1));
    std::vector<InterfacePtr<fake_editors::TFakeSchGraphical>> objects;
    {
        TDesign design;
        TFakeDesignDocument* sheet = design.Document(QStringLiteral("/p/Top.SchDoc"), QStringLiteral("SCH"));
        THardDevicePinModel model;
        model.BuildScanPinLinks(device.Get(), device->Entity.Get());
        for (int n = 0; n < cLinkedNets; ++n) {
            TFakeDesignNet* net = design.Net(sheet);
            objects.emplace_back(new fake_editors::TFakeSchGraphical(fake_editors::eFakeSchWire, QString()));
            design.Item(net, QStringLiteral("W"),
                        server->Register(static_cast<ISch_GraphicalObject*>(objects.back().Get())));
            model.AddNetLink(model.PinLinks[size_t(n)].get(), net, false, -1);
        }
        // Every value changed on every step (range 1), or steady (range 0): then the sample
        // left every pin as it was, and writing the values is the shift's work, not the model's.
        const bool toggle = state.range(0) != 0;
        int32_t level = 0;
        for (const auto& pin : device->Entity->Pins)
            pin->Value = level;
        for (auto _ : state) {
            if (toggle) {
                level ^= 1;
                for (const auto& pin : device->Entity->Pins)
                    pin->Value = level;
            }
            model.PushPinStates();
        }
        model.DropLinks(false);
    }
    SetClient(nullptr);
}

void BM_LiveUpdateStep_SampleShift(benchmark::State& state) {
    sim::TSimChain chain;
    sim::TSimDevice& fpga = chain.AddDevice("fpga", 6, 0x0141C093u);
    fpga.AddRegister(cSampleOpcode, std::make_unique<sim::TSimValueRegister>(cCells));
    chainwarden_test::TSimChainChannel channel(chain);
    channel.ScanChain();
    channel.OpenChannel();
    const chainwarden::TBitVector data = chainwarden::TBitVector::Filled(cCells, false);
    for (auto _ : state) {
        channel.LoadIR_In(cSampleOpcode, 0);
        channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        benchmark::DoNotOptimize(channel.ShiftDeviceDR(data, data.Size(), 0, true, true));
        channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    }
    channel.CloseChannel();
}

} // namespace

BENCHMARK(BM_LiveUpdateStep_PinModel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveUpdateStep_SampleShift)->Unit(benchmark::kMicrosecond);
