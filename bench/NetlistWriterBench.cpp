// The HDL netlists of one compiled sheet of 10^3, 10^4 and 10^5 two-input gates, each fed by
// the outputs of the two gates before it, written as VHDL and as Verilog. Reported per
// instance: the writer's time (wall clock; the file goes to the temporary folder). Peer: yosys
// reading that same Verilog netlist and writing it back ("read_verilog; write_verilog"), timed
// in the same run. Goals: time per instance at 10^5 within 1.5x of that at 10^3, and the
// Verilog writer no slower than the peer.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/model/Manage_Signals.h"
#include "atlasdesk/netlist/VerilogNetlistWriter.h"
#include "atlasdesk/netlist/VHDLNetlistWriter.h"
#include "testing/DesignBuilder.h"

namespace {

using namespace atlasdesk;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A chain of gates: gate i takes gate i-1's output on A and gate i-2's on B; the first two
// take input ports, the last drives an output port.
struct TGateSheet {
    testing_support::TDesignBuilder Design{eIdProjectFPGA};
    TSourceDocument& Sheet = Design.Sheet(QStringLiteral("Gates.SchDoc"));
    InterfacePtr<IDocument> Document;

    explicit TGateSheet(int64_t Count) {
        std::vector<TNetItem*> outputs;
        std::vector<std::vector<TNetItem*>> nets(size_t(Count) + 2);
        TNetItem& in0 = Design.NewItem(Sheet, eIdPort, QStringLiteral("IN0"), eElectricInput, 0, 0);
        TNetItem& in1 = Design.NewItem(Sheet, eIdPort, QStringLiteral("IN1"), eElectricInput, 0, 0);
        nets[0].push_back(&in0);
        nets[1].push_back(&in1);
        for (int64_t i = 0; i < Count; ++i) {
            TPart& part = Design.NewPart(Sheet, QStringLiteral("U%1").arg(i + 1));
            part.DesignItemID = QStringLiteral("AND2");
            auto pin = [&](const char* Id, int32_t Electrical) {
                TNetItem& item =
                    Design.NewItem(Sheet, eIdPin, QString::fromLatin1(Id), Electrical, int32_t(i), 0, &part);
                part.Pins.Add(&item);
                return &item;
            };
            // Net k + 2 is the output of gate k.
            nets[size_t(i) + 1].push_back(pin("A", eElectricInput));
            nets[size_t(i)].push_back(pin("B", eElectricInput));
            nets[size_t(i) + 2].push_back(pin("Y", eElectricOutput));
        }
        nets.back().push_back(&Design.NewItem(Sheet, eIdPort, QStringLiteral("OUT"), eElectricOutput, 0, 0));
        std::vector<TNet*> made;
        for (const auto& items : nets)
            made.push_back(&Design.NewNet(Sheet, items));
        Design.AddNets(Sheet, made);
        Sheet.CompileModel();
        Document = ModelObjectInterface<IDocument>(&Sheet);
    }
};

void NetlistWriter(benchmark::State& state) {
    const int64_t count = state.range(0);
    TGateSheet sheet(count);
    const QString folder =
        QDir::tempPath() + QStringLiteral("/netlist-bench-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(folder);
    const QString vhdl = folder + QStringLiteral("/Gates.VHD"), verilog = folder + QStringLiteral("/Gates.V");
    double vhdlSeconds = 0, verilogSeconds = 0, peerSeconds = 0;
    const bool peer = !QStandardPaths::findExecutable(QStringLiteral("yosys")).isEmpty();
    for (auto _ : state) {
        double start = Now();
        WriteVHDLNetlist(sheet.Document, vhdl);
        vhdlSeconds += Now() - start;
        start = Now();
        WriteVerilogNetlist(sheet.Document, verilog);
        verilogSeconds += Now() - start;
        if (peer) {
            state.PauseTiming();
            QProcess yosys;
            start = Now();
            yosys.start(QStringLiteral("yosys"),
                        {QStringLiteral("-q"), QStringLiteral("-p"),
                         QStringLiteral("read_verilog %1; write_verilog %2/back.v").arg(verilog, folder)});
            yosys.waitForFinished(-1);
            peerSeconds += Now() - start;
            state.ResumeTiming();
        }
    }
    const double runs = double(state.iterations()) * double(count);
    state.counters["vhdl_us_per_instance"] = vhdlSeconds / runs * 1e6;
    state.counters["verilog_us_per_instance"] = verilogSeconds / runs * 1e6;
    if (peer) state.counters["yosys_us_per_instance"] = peerSeconds / runs * 1e6;
    QDir(folder).removeRecursively();
}

BENCHMARK(NetlistWriter)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
