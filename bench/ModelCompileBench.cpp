// The compile of one large synthetic sheet (parts of 4 to 64 pins, wires, labels, power
// objects, ports, ranged buses, 1% floating inputs and 1% single-pin nets) of 10^5, 3*10^5
// and 10^6 net items. Model side: the sheet built through the design builder (whose
// union-find groups the wired items into nets, as a reader does), then CompileModel,
// NumberNets and the whole-document checks. Peer: the same nets built as plain C++ (items
// in vectors, union-find over the same wires, one name per net by the same priority).
// Reported per net item: time (thread processor time) and bytes allocated (mallinfo2 and
// the model's slabs, in use at the end of the step less at its start) of each side.
// Goals: model time per item at 10^6 within 1.3x of that at 10^5; within 20x of the
// peer's time and 10x of its memory.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <ctime>
#include <string_view>
#include <vector>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/model/Manage_Signals.h"
#include "atlasdesk/model/ModelPool.h"
#include "atlasdesk/model/PhysicalHierarchy.h"
#include "ModelMeasures.h"
#include "RunStatistics.h"
#include "testing/SyntheticSheet.h"

namespace {

using namespace atlasdesk;

void CompileModelOfSheet(TSourceDocument& Sheet) {
    Sheet.CompileModel();
    int32_t counter = 0;
    Sheet.NumberNets(counter);
    Sheet.CheckSinglePinNets();
    Sheet.CheckDrivingSources();
    Sheet.CheckDuplicateUniqueIds();
    Sheet.CheckDuplicateNets();
    Sheet.CheckDifferentialPairs();
    benchmark::DoNotOptimize(counter);
}

void ModelCompile(benchmark::State& state) {
    const testing_support::TSyntheticSheet description = testing_support::MakeSyntheticSheet(state.range(0));
    const double items = double(description.Items.size());
    double modelSeconds = 0, peerSeconds = 0, modelBytes = 0, peerBytes = 0;
    for (auto _ : state) {
        {
            const double heap = HeapInUse();
            const double start = ThreadSeconds();
            auto design = std::make_unique<testing_support::TDesignBuilder>();
            // The messages of the checks are kept, not shown: there is no workspace here.
            design->Project().ViolationManager()->ReportToMessages = false;
            TSourceDocument& sheet = design->Sheet(QStringLiteral("Synthetic.SchDoc"));
            testing_support::BuildSyntheticSheet(*design, sheet, description);
            CompileModelOfSheet(sheet);
            modelSeconds += ThreadSeconds() - start;
            modelBytes += HeapInUse() - heap;
            state.PauseTiming();
            design.reset();
            state.ResumeTiming();
        }
        {
            const double heap = HeapInUse();
            const double start = ThreadSeconds();
            auto plain =
                std::make_unique<testing_support::TPlainNets>(testing_support::BuildPlainNets(description));
            benchmark::DoNotOptimize(plain->Names.data());
            peerSeconds += ThreadSeconds() - start;
            peerBytes += HeapInUse() - heap;
            state.PauseTiming();
            plain.reset();
            state.ResumeTiming();
        }
    }
    const double runs = double(state.iterations());
    state.SetItemsProcessed(int64_t(runs * items));
    state.counters["model_ns_per_item"] = modelSeconds * 1e9 / (runs * items);
    state.counters["peer_ns_per_item"] = peerSeconds * 1e9 / (runs * items);
    state.counters["time_ratio"] = peerSeconds > 0 ? modelSeconds / peerSeconds : 0;
    state.counters["model_bytes_per_item"] = modelBytes / (runs * items);
    state.counters["peer_bytes_per_item"] = peerBytes / (runs * items);
    state.counters["memory_ratio"] = peerBytes > 0 ? modelBytes / peerBytes : 0;
}

// The page faults the thread has taken (minor and major).
double ThreadPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_minflt) + double(usage.ru_majflt);
}

// Processor time and page faults summed per named step, in the order the steps first ran.
struct TStepTimes {
    struct TStep {
        const char* Name;
        double Seconds = 0;
        double Faults = 0;
        // The heap and slabs the step left in use (less what it freed).
        double Bytes = 0;
    };
    std::vector<TStep> Steps;

    TStep& Of(const char* Name) {
        for (TStep& step : Steps)
            if (std::string_view(step.Name) == Name) return step;
        return Steps.emplace_back(TStep{Name});
    }
    template <class TRun> void Time(const char* Name, TRun&& Run) {
        const double heap = HeapInUse();
        const double start = ThreadSeconds();
        const double faults = ThreadPageFaults();
        Run();
        TStep& step = Of(Name);
        step.Seconds += ThreadSeconds() - start;
        step.Faults += ThreadPageFaults() - faults;
        step.Bytes += HeapInUse() - heap;
    }
    // Per net item of Runs runs over Items items: the time in ns, the page faults per
    // thousand items of the steps that had any ("<step>_faults") and the bytes a step
    // left in use of those that left any ("<step>_bytes").
    void Report(benchmark::State& state, double Items) const {
        const double runs = double(state.iterations());
        for (const TStep& step : Steps) {
            state.counters[step.Name] = step.Seconds * 1e9 / (runs * Items);
            if (step.Faults > 0)
                state.counters[std::string(step.Name) + "_faults"] = step.Faults * 1e3 / (runs * Items);
            if (step.Bytes > 0)
                state.counters[std::string(step.Name) + "_bytes"] = step.Bytes / (runs * Items);
        }
    }
};

// The same model side step by step, to see where the time of each size goes: the build
// (parts and items, the grouping into nets, the nets made and added), the compile steps in
// CompileModel's order, numbering and the whole-document checks. Per net item, in ns.
void ModelCompileSteps(benchmark::State& state) {
    const testing_support::TSyntheticSheet description = testing_support::MakeSyntheticSheet(state.range(0));
    const double items = double(description.Items.size());
    TStepTimes steps;
    const auto timed = [&steps](const char* Name, auto&& Run) { steps.Time(Name, Run); };
    for (auto _ : state) {
        auto design = std::make_unique<testing_support::TDesignBuilder>();
        design->Project().ViolationManager()->ReportToMessages = false;
        TSourceDocument& sheet = design->Sheet(QStringLiteral("Synthetic.SchDoc"));
        double phaseStart = ThreadSeconds();
        testing_support::BuildSyntheticSheet(*design, sheet, description, [&](const char* Phase) {
            const double now = ThreadSeconds();
            steps.Of(Phase).Seconds += now - phaseStart;
            phaseStart = ThreadSeconds();
        });
        timed("item_lists", [&] { sheet.RebuildNetItemLists(); });
        timed("item_names", [&] { sheet.RegisterItemNamesOfNets(); });
        timed("bus_base_names", [&] { sheet.BuildBusBaseNameIndexOfNets(); });
        timed("analyse", [&] { sheet.AnalyseNets(); });
        timed("ports", [&] { sheet.CollectPortsAndCrossSheets(); });
        timed("buses", [&] { sheet.BuildBusStructure(); });
        timed("components", [&] { sheet.BuildComponents(); });
        timed("ranges", [&] { sheet.AddRangeParameters(); });
        timed("pairs", [&] { sheet.BuildDifferentialPairs(); });
        timed("net_buses", [&] { sheet.CheckNetBuses(); });
        timed("entries_designators", [&] {
            sheet.CheckSheetSymbolEntries();
            sheet.CheckPartDesignators();
        });
        timed("duplicate_ports", [&] { sheet.CheckDuplicatePorts(); });
        timed("connection_codes", [&] { sheet.CheckConnectionCodes(); });
        timed("multiple_names", [&] { sheet.CheckMultipleNetNames(); });
        timed("harness_types", [&] { sheet.CheckHarnessNetTypes(); });
        timed("pair_checks", [&] { sheet.CheckDifferentialPairs(); });
        timed("signal_model", [&] { sheet.BuildSignalModel(); });
        int32_t counter = 0;
        timed("number", [&] { sheet.NumberNets(counter); });
        timed("single_pin", [&] { sheet.CheckSinglePinNets(); });
        timed("driving", [&] { sheet.CheckDrivingSources(); });
        timed("unique_ids", [&] { sheet.CheckDuplicateUniqueIds(); });
        timed("duplicate_nets", [&] { sheet.CheckDuplicateNets(); });
        timed("pair_checks", [&] { sheet.CheckDifferentialPairs(); });
        benchmark::DoNotOptimize(counter);
        state.PauseTiming();
        design.reset();
        state.ResumeTiming();
    }
    steps.Report(state, items);
}

} // namespace

BENCHMARK(ModelCompile)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- the signal model
// The sheet compile ends with the signal model and its checks (an FPGA project, whose
// checks report); the peer builds the same plain nets and one signal per sub-net (here one
// per net: the builder gives each wired net its own sub-net). Goals: per item at 10^6
// within 1.3x of 10^5, within 30x of the peer's time and 12x of its memory, read off the
// fastest runs ("fastest_time_ratio", "model_fastest_ns_per_item").

namespace {

// One signal per sub-net: its name and the items that carry it.
struct TPlainSignal {
    std::string Name;
    std::vector<int32_t> Nodes;
};

std::vector<TPlainSignal> PlainSignals(const testing_support::TPlainNets& Plain) {
    std::vector<TPlainSignal> result;
    result.reserve(Plain.Nets.size());
    for (size_t n = 0; n < Plain.Nets.size(); ++n)
        result.push_back({"NamedSignal_" + Plain.Names[n], Plain.Nets[n]});
    return result;
}

// Beside the means, the fastest run of each side and their ratio: on a shared machine a
// run's time varies with what else runs, and the fastest is the one least disturbed. The
// median run of each side too, which one disturbed run hardly moves. The sizes compared
// run as many times each, so that their fastest runs are picked from as many.
template <class TModel, class TPeer>
void Measure(benchmark::State& state, double Items, TModel Model, TPeer Peer) {
    std::vector<double> modelRuns, peerRuns;
    double modelBytes = 0, peerBytes = 0;
    const auto timed = [&state](auto&& Make, std::vector<double>& Runs, double& Bytes) {
        const double heap = HeapInUse();
        const double start = ThreadSeconds();
        auto kept = Make();
        Runs.push_back(ThreadSeconds() - start);
        Bytes += HeapInUse() - heap;
        state.PauseTiming();
        kept.reset();
        state.ResumeTiming();
    };
    for (auto _ : state) {
        timed(Model, modelRuns, modelBytes);
        timed(Peer, peerRuns, peerBytes);
    }
    const double runs = double(state.iterations());
    const double modelSeconds = SumOfRuns(modelRuns), peerSeconds = SumOfRuns(peerRuns);
    const double modelFastest = FastestRun(modelRuns), peerFastest = FastestRun(peerRuns);
    state.SetItemsProcessed(int64_t(runs * Items));
    state.counters["model_ns_per_item"] = modelSeconds * 1e9 / (runs * Items);
    state.counters["peer_ns_per_item"] = peerSeconds * 1e9 / (runs * Items);
    state.counters["time_ratio"] = peerSeconds > 0 ? modelSeconds / peerSeconds : 0;
    state.counters["model_bytes_per_item"] = modelBytes / (runs * Items);
    state.counters["peer_bytes_per_item"] = peerBytes / (runs * Items);
    state.counters["memory_ratio"] = peerBytes > 0 ? modelBytes / peerBytes : 0;
    state.counters["model_fastest_ns_per_item"] = modelFastest * 1e9 / Items;
    state.counters["peer_fastest_ns_per_item"] = peerFastest * 1e9 / Items;
    state.counters["fastest_time_ratio"] = peerFastest > 0 ? modelFastest / peerFastest : 0;
    state.counters["model_median_ns_per_item"] = MedianRun(modelRuns) * 1e9 / Items;
}

struct TPlainDesign {
    std::vector<testing_support::TPlainNets> Sheets;
    std::vector<std::vector<TPlainSignal>> Signals;
};

std::unique_ptr<TPlainDesign> PlainDesign(const testing_support::TSyntheticSheet& Description,
                                          int32_t Copies) {
    auto plain = std::make_unique<TPlainDesign>();
    for (int32_t c = 0; c < Copies; ++c) {
        plain->Sheets.push_back(testing_support::BuildPlainNets(Description));
        plain->Signals.push_back(PlainSignals(plain->Sheets.back()));
    }
    benchmark::DoNotOptimize(plain->Signals.data());
    return plain;
}

void SheetCompileWithSignals(benchmark::State& state) {
    const testing_support::TSyntheticSheet description = testing_support::MakeSyntheticSheet(state.range(0));
    Measure(
        state, double(description.Items.size()),
        [&] {
            auto design = std::make_unique<testing_support::TDesignBuilder>(eIdProjectFPGA);
            design->Project().ViolationManager()->ReportToMessages = false;
            TSourceDocument& sheet = design->Sheet(QStringLiteral("Synthetic.SchDoc"));
            testing_support::BuildSyntheticSheet(*design, sheet, description);
            CompileModelOfSheet(sheet);
            benchmark::DoNotOptimize(sheet.SignalManager().Signals.data());
            return design;
        },
        [&] { return PlainDesign(description, 1); });
}

// One sheet repeated over 8 channels and placed once more by a second symbol: nine
// physical documents, each with its copy of the model, its names and its signal model.
constexpr int32_t cPlacements = 9;

struct THierarchicalDesign {
    std::unique_ptr<testing_support::TDesignBuilder> Design;
    std::unique_ptr<TPhysicalHierarchy> Hierarchy;
    ~THierarchicalDesign() { Hierarchy.reset(); }
};

// Runs a phase of the hierarchical compile untimed.
struct TUntimedSteps {
    template <class TRun> void Time(const char*, TRun&& Run) { Run(); }
};

// The design built, its channel sheet compiled, placed and the hierarchy made from it, and
// each physical document's names and signal model; Steps times each phase (TStepTimes).
template <class TSteps = TUntimedSteps>
std::unique_ptr<THierarchicalDesign>
CompileHierarchicalDesign(const testing_support::TSyntheticSheet& Description, TSteps&& Steps = {}) {
    auto made = std::make_unique<THierarchicalDesign>();
    made->Design = std::make_unique<testing_support::TDesignBuilder>(eIdProjectFPGA);
    testing_support::TDesignBuilder& design = *made->Design;
    design.Project().ViolationManager()->ReportToMessages = false;
    TSourceDocument& top = design.Sheet(QStringLiteral("Top.SchDoc"));
    TSourceDocument& channel = design.Sheet(QStringLiteral("Channel.SchDoc"));
    Steps.Time("sheet_build", [&] { testing_support::BuildSyntheticSheet(design, channel, Description); });
    Steps.Time("sheet_compile", [&] { CompileModelOfSheet(channel); });
    Steps.Time("place", [&] {
        QString error;
        ExpandRepeatedSheetSymbol(top, design.Place(top, QStringLiteral("Repeat(CH,1,8)"), channel), error);
        design.Place(top, QStringLiteral("S9"), channel);
    });
    Steps.Time("hierarchy", [&] {
        made->Hierarchy = std::make_unique<TPhysicalHierarchy>(&design.Project());
        made->Hierarchy->Build(top);
    });
    Steps.Time("channel_names", [&] {
        for (TSourceDocument* physical : made->Hierarchy->Documents())
            ApplyLocalNetNaming(*physical);
    });
    Steps.Time("signal_models", [&] {
        for (TSourceDocument* physical : made->Hierarchy->Documents())
            physical->BuildSignalModel();
    });
    return made;
}

void HierarchicalCompile(benchmark::State& state) {
    const testing_support::TSyntheticSheet description =
        testing_support::MakeSyntheticSheet(state.range(0) / cPlacements);
    Measure(
        state, double(description.Items.size()) * cPlacements,
        [&] { return CompileHierarchicalDesign(description); },
        [&] { return PlainDesign(description, cPlacements); });
}

// The linearity of the hierarchical compile, 10^5 and 10^6 net items compiled in turns. The
// machine's speed drifts over minutes (its memory is shared with other work), and the large
// design loses more in a slow spell than the small one: two sizes measured one after the
// other can see different spells, the two runs of a pair made in turn see the same. Reported:
// time per item at 10^6 over 10^5, of the fastest runs and the median of the pairs' ratios,
// after one pair, untimed, that maps the memory both sizes use.
void HierarchicalCompileLinearity(benchmark::State& state) {
    const testing_support::TSyntheticSheet small = testing_support::MakeSyntheticSheet(100000 / cPlacements);
    const testing_support::TSyntheticSheet large = testing_support::MakeSyntheticSheet(1000000 / cPlacements);
    const double smallItems = double(small.Items.size()) * cPlacements;
    const double largeItems = double(large.Items.size()) * cPlacements;
    const auto perItem = [](const testing_support::TSyntheticSheet& Description, double Items) {
        const double start = ThreadSeconds();
        auto made = CompileHierarchicalDesign(Description);
        const double spent = ThreadSeconds() - start;
        made.reset();
        return spent * 1e9 / Items;
    };
    perItem(small, smallItems);
    perItem(large, largeItems);
    std::vector<double> smallRuns, largeRuns, ratios;
    for (auto _ : state) {
        smallRuns.push_back(perItem(small, smallItems));
        largeRuns.push_back(perItem(large, largeItems));
        ratios.push_back(largeRuns.back() / smallRuns.back());
    }
    const double smallFastest = FastestRun(smallRuns);
    const double largeFastest = FastestRun(largeRuns);
    state.counters["small_fastest_ns_per_item"] = smallFastest;
    state.counters["large_fastest_ns_per_item"] = largeFastest;
    state.counters["fastest_ratio"] = largeFastest / smallFastest;
    state.counters["median_pair_ratio"] = MedianRun(ratios);
}

// The hierarchical compile phase by phase, per net item of the whole design, in ns: the
// channel sheet built and compiled, its symbols placed, the physical hierarchy (copies of
// the model, names, designators), the channel names of the net items and the signal models.
void HierarchicalCompileSteps(benchmark::State& state) {
    const testing_support::TSyntheticSheet description =
        testing_support::MakeSyntheticSheet(state.range(0) / cPlacements);
    const double items = double(description.Items.size()) * cPlacements;
    TStepTimes steps;
    for (auto _ : state) {
        std::unique_ptr<THierarchicalDesign> made = CompileHierarchicalDesign(description, steps);
        state.PauseTiming();
        steps.Time("free", [&] { made.reset(); });
        state.ResumeTiming();
    }
    steps.Report(state, items);
}

// Every signal of a built sheet read through ISignalManager and ISignal, against walking
// the model's lists. Goal: within 5x.
void SignalInterfaceRead(benchmark::State& state) {
    const testing_support::TSyntheticSheet description = testing_support::MakeSyntheticSheet(state.range(0));
    testing_support::TDesignBuilder design(eIdProjectFPGA);
    design.Project().ViolationManager()->ReportToMessages = false;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Synthetic.SchDoc"));
    testing_support::BuildSyntheticSheet(design, sheet, description);
    CompileModelOfSheet(sheet);
    TSignalManager& model = sheet.SignalManager();
    InterfacePtr<ISignalManager> manager = ModelObjectInterface<IDocument>(&sheet)->DM_SignalManager();
    double direct = 0, through = 0, firstThrough = -1;
    int64_t sum = 0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        for (TSignal* signal : model.Signals)
            sum += signal->Name.size() + int64_t(signal->Nodes.size()) + signal->GetWidth() +
                   signal->RangeValue1;
        direct += ThreadSeconds() - start;
        start = ThreadSeconds();
        const int32_t count = manager->DM_SignalCount();
        for (int32_t i = 0; i < count; ++i) {
            InterfacePtr<ISignal> signal = manager->DM_Signals(i);
            sum += signal->DM_Prefix().size() + signal->DM_NamerCount() + signal->DM_Width() +
                   signal->DM_RangeValue1();
        }
        through += ThreadSeconds() - start;
        if (firstThrough < 0) firstThrough = through;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["signals"] = double(model.Signals.size());
    state.counters["direct_ns_per_signal"] =
        direct * 1e9 / (double(state.iterations()) * double(model.Signals.size()));
    state.counters["interface_ratio"] = direct > 0 ? through / direct : 0;
    // The first read makes the adapters; the later ones find them.
    state.counters["first_read_ns_per_signal"] = firstThrough * 1e9 / double(model.Signals.size());
    if (state.iterations() > 1)
        state.counters["later_read_ns_per_signal"] =
            (through - firstThrough) * 1e9 / (double(state.iterations() - 1) * double(model.Signals.size()));
}

} // namespace

// Several runs of each side, so that the fastest runs (the counters "fastest_...") steady
// the comparison; as many of the larger design as of the smaller.
BENCHMARK(SheetCompileWithSignals)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(HierarchicalCompile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(HierarchicalCompileLinearity)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(SignalInterfaceRead)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ModelCompileSteps)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(HierarchicalCompileSteps)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);
