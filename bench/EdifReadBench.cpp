// EDIF reading over a generated netlist of about 50 MB (10^5 instances and nets over a
// library of cells): read and resolved, beside the bare token pass over the same text;
// and read-and-resolve time per instance at 10^4 and 10^5 instances, which should stay
// flat (every lookup hashes; the tree's nodes go with their design at once).
#include <benchmark/benchmark.h>

#include <map>

#include "atlasdesk/edif/RT_EdifManualParser.h"
#include "BenchPeer.h"

namespace {

using namespace atlasdesk;

QByteArray MakeNetlist(int Instances) {
    QByteArray s = "(edif big (edifVersion 2 0 0) (edifLevel 0) (keywordMap (keywordLevel 0))\n"
                   " (external cells (edifLevel 0) (technology (numberDefinition))\n";
    const int kinds = 64;
    for (int k = 0; k < kinds; ++k)
        s += "  (cell LUT" + QByteArray::number(k) +
             " (cellType GENERIC) (view netlist (viewType NETLIST) (interface (port I0 (direction INPUT)) "
             "(port I1 (direction INPUT)) (port O (direction OUTPUT)))))\n";
    s += " )\n (library work (edifLevel 0) (technology (numberDefinition))\n"
         "  (cell top (cellType GENERIC) (view netlist (viewType NETLIST)\n"
         "   (interface (port clk (direction INPUT)) (port (array (rename d \"d[7:0]\") 8) (direction "
         "INPUT)))\n"
         "   (contents\n";
    for (int i = 0; i < Instances; ++i)
        s += "    (instance (rename u_" + QByteArray::number(i) + "_ \"u[" + QByteArray::number(i) +
             "]\") (viewRef netlist (cellRef LUT" + QByteArray::number(i % kinds) +
             " (libraryRef cells)))\n     (property INIT (string \"16'h6996\") (owner \"synth\"))"
             " (property LOC (string \"SLICE_X" +
             QByteArray::number(i % 97) + "Y" + QByteArray::number(i % 89) + "\")))\n";
    for (int i = 0; i < Instances; ++i) {
        const QByteArray next = QByteArray::number((i + 1) % Instances);
        s += "    (net n" + QByteArray::number(i) + " (joined (portRef O (instanceRef u_" +
             QByteArray::number(i) + "_)) (portRef I0 (instanceRef u_" + next +
             "_)) (portRef I1 (instanceRef u_" + QByteArray::number((i * 7 + 3) % Instances) + "_))" +
             (i % 8 == 0 ? " (portRef (member d " + QByteArray::number(i % 8) + "))" : QByteArray()) +
             ")\n     (property FANOUT (integer 2)))\n";
    }
    s += "   )))\n )\n (design big (cellRef top (libraryRef work))))\n";
    return s;
}

const QByteArray& Netlist(int Instances) {
    static std::map<int, QByteArray> cache;
    auto& text = cache[Instances];
    if (text.isEmpty()) text = MakeNetlist(Instances);
    return text;
}

// Read and resolve against the bare token pass, per megabyte of text.
void BM_EdifReadAgainstTokenPass(benchmark::State& state) {
    const QByteArray& text = Netlist(100000);
    bool ok = true;
    MeasureAgainstPeer(
        state, text.size(),
        [&] {
            TEdifReadResult r = ReadEdifDesign(text);
            ok = ok && r.Root;
        },
        [&] { benchmark::DoNotOptimize(TEdifParser::CountTokens(text)); });
    if (!ok) state.SkipWithError("the netlist did not read");
    state.counters["MB"] = double(text.size()) / 1e6;
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_EdifReadAgainstTokenPass)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Read and resolve; the time per instance should not grow with the netlist.
void BM_EdifReadPerInstance(benchmark::State& state) {
    const int instances = int(state.range(0));
    const QByteArray& text = Netlist(instances);
    for (auto _ : state) {
        TEdifReadResult r = ReadEdifDesign(text);
        if (!r.Root) state.SkipWithError("the netlist did not read");
    }
    state.counters["per_instance"] = benchmark::Counter(
        double(state.iterations()) * instances, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_EdifReadPerInstance)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
