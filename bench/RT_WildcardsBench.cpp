// Throughput of the name filters: names tested per second against typical patterns.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "rtl/util/RT_Wildcards.h"

namespace {

QStringList MakeNames() {
    QStringList names;
    const char* const kinds[] = {".SchDoc", ".PcbDoc", ".PrjPcb", ".vhd", ".Harness"};
    for (int i = 0; i < 1000; ++i)
        names << QStringLiteral("Board%1_Sheet%2%3").arg(i % 37).arg(i).arg(QLatin1String(kinds[i % 5]));
    return names;
}

const char* const cPatterns[] = {"*.schdoc", "board1?_*", "*_sheet*9*.*doc", "Board3_Sheet123.SchDoc"};

template <bool (*Check)(const QString&, const QString&)> void BM_Check(benchmark::State& state) {
    const QStringList names = MakeNames();
    const QString pattern = QString::fromLatin1(cPatterns[state.range(0)]);
    state.SetLabel(cPatterns[state.range(0)]);
    int64_t matches = 0;
    for (auto _ : state)
        for (const QString& name : names)
            matches += Check(pattern, name);
    benchmark::DoNotOptimize(matches);
    state.SetItemsProcessed(state.iterations() * names.size());
}

void BM_CheckAgainstWildCard(benchmark::State& state) {
    BM_Check<CheckAgainstWildCard>(state);
}
void BM_CheckAgainstWildCard_CaseSensitive(benchmark::State& state) {
    BM_Check<CheckAgainstWildCard_CaseSensitive>(state);
}
void BM_CheckAgainstWildCard_Old(benchmark::State& state) {
    BM_Check<CheckAgainstWildCard_Old>(state);
}

// A new pattern on every call: the parse is paid each time.
void BM_CheckAgainstWildCard_PatternChanges(benchmark::State& state) {
    const QStringList names = MakeNames();
    const QString patterns[] = {QStringLiteral("*.schdoc"), QStringLiteral("*.pcbdoc")};
    int64_t matches = 0, i = 0;
    for (auto _ : state)
        for (const QString& name : names)
            matches += CheckAgainstWildCard(patterns[++i & 1], name);
    benchmark::DoNotOptimize(matches);
    state.SetItemsProcessed(state.iterations() * names.size());
}

// A long name against a pattern with many segments, every one of which is searched.
void BM_TWildCard_LongName(benchmark::State& state) {
    QString pattern = QStringLiteral("*"), name;
    for (int i = 0; i < 50; ++i) {
        pattern += QStringLiteral("seg%1*").arg(i);
        name += QStringLiteral("xxseg%1yy").arg(i);
    }
    TWildCard matcher;
    matcher.SetPattern(pattern);
    matcher.SetName(name);
    if (!matcher.Match()) {
        state.SkipWithError("the long name must match, or only the first segment is timed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(matcher.Match());
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_CheckAgainstWildCard)->DenseRange(0, 3);
BENCHMARK(BM_CheckAgainstWildCard_CaseSensitive)->DenseRange(0, 3);
BENCHMARK(BM_CheckAgainstWildCard_Old)->DenseRange(0, 3);
BENCHMARK(BM_CheckAgainstWildCard_PatternChanges);
BENCHMARK(BM_TWildCard_LongName);
