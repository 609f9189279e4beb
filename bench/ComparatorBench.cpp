// The logical match of a schematic design against its PCB: 10^3, 10^4 and 10^5 four-pin
// components, each joined to the next by two two-pin nets, on both sides with the same
// unique ids; the component list pair, then the net list pair (made first, as a comparator
// makes them), with a difference manager that posts nothing. Renamed: 1% of the PCB's
// components and nets carry other names, so designator and net-name differences are found.
// Reported: processor time per component of the whole match (the designs are built once,
// outside the time). Goal: time per component at 10^5 within 2x of that at 10^3.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QTemporaryDir>

#include "atlasdesk/comparator/ComponentListPair.h"
#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/NetListPairs.h"
#include "ModelMeasures.h"
#include "testing/DesignBuilder.h"
#include "testing/QuietComparator.h"

namespace {

using namespace atlasdesk;

// The run logs go to a settings root of the benchmark's own, never the user's.
const QTemporaryDir& SettingsFolder() {
    static QTemporaryDir folder;
    return folder;
}
const bool cSettingsRootSet = [] {
    setenv("RACKMERE_SETTINGS_ROOT", SettingsFolder().path().toUtf8().constData(), 1);
    return true;
}();

using TBenchComparator = testing_support::TQuietComparator;

void BuildDesign(testing_support::TDesignBuilder& Design, TSourceDocument& Document, int32_t Components,
                 bool Renamed) {
    const QStringList pins{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4")};
    std::vector<TFullComponent*> made;
    made.reserve(size_t(Components));
    for (int32_t i = 0; i < Components; ++i) {
        const bool renamed = Renamed && i % 100 == 7;
        made.push_back(&Design.FullComponent(
            Document, (renamed ? QStringLiteral("R") : QStringLiteral("U")) + QString::number(i),
            QStringLiteral("ID") + QString::number(i), QStringLiteral("SOIC8"), pins));
    }
    std::vector<TNet*> nets;
    nets.reserve(size_t(Components) * 2);
    for (int32_t i = 0; i + 1 < Components; ++i) {
        const auto pin = [&](int32_t Component, int32_t Pin) {
            return static_cast<TNetItem*>(made[size_t(Component)]->Pins.GetItem(Pin));
        };
        for (int32_t k = 0; k < 2; ++k) {
            TNet& net = Design.NewNet(Document, {pin(i, k), pin(i + 1, k + 2)});
            const bool renamed = Renamed && i % 100 == 13;
            net.OverrideName = (renamed ? QStringLiteral("X") : QStringLiteral("N")) + QString::number(i) +
                               u'_' + QString::number(k);
            nets.push_back(&net);
        }
    }
    Design.AddNets(Document, nets);
}

void ComparatorMatch(benchmark::State& state) {
    const int32_t components = int32_t(state.range(0));
    const bool renamed = state.range(1) != 0;
    testing_support::TDesignBuilder design;
    TSourceDocument& sch = design.Sheet(QStringLiteral("Main.SchDoc"));
    TSourceDocument& pcb = design.Pcb(QStringLiteral("Board.PcbDoc"));
    BuildDesign(design, sch, components, false);
    BuildDesign(design, pcb, components, renamed);
    double seconds = 0;
    int32_t differences = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        TBenchComparator comparator(sch, pcb);
        {
            TListPair_Nets nets(&comparator, &sch.Nets, &pcb.Nets);
            TListPair_Components parts(&comparator, &sch.Components, &pcb.Components);
            TSilentComparisonScope silent;
            if (!parts.Run() || !nets.Run()) state.SkipWithError("the match stopped");
        }
        for (TSourceDocument* document : {&sch, &pcb})
            document->FreeIndexes();
        differences = comparator.Manager.Count();
        comparator.Manager.Clear();
        seconds += ThreadSeconds() - start;
    }
    state.counters["us_per_component"] = seconds * 1e6 / double(state.iterations()) / components;
    state.counters["differences"] = differences;
}

BENCHMARK(ComparatorMatch)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"components", "renamed"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
