// Throughput of the name filters against fnmatch(3) on the same patterns and names
// ("ratio" = filter time / fnmatch time; fnmatch gets the names as 8-bit text prepared
// beforehand, the filters get them as the strings they are held in).
#include <benchmark/benchmark.h>

#include <fnmatch.h>

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "BenchPeer.h"
#include "rtl/util/RT_Wildcards.h"

namespace {

QStringList MakeNames() {
    QStringList names;
    const char* const kinds[] = {".SchDoc", ".PcbDoc", ".PrjPcb", ".vhd", ".Harness"};
    // The board number repeats every 37 names and the extension every 5, while the sheet number is
    // unique. For i = 40 the name is Board3_Sheet40.SchDoc, and 200 of the 1000 names end in
    // .SchDoc.
    for (int i = 0; i < 1000; ++i)
        names << QStringLiteral("Board%1_Sheet%2%3").arg(i % 37).arg(i).arg(QLatin1String(kinds[i % 5]));
    return names;
}

// Benchmarks pick a pattern by its index, so the DenseRange(0, 5) registrations must follow the
// length of this array. The first three are in lower case where the names have capitals:
// "*.schdoc" matches 200 names when case is folded and none when it counts.
const char* const cPatterns[] = {"*.schdoc", "board1?_*", "*_sheet*9*.*doc", "Board3_Sheet123.SchDoc",
                                 "*.SchDoc", "Board1?_*"};

// Check and Flags must describe the same treatment of case, or the two counts below differ and the
// benchmark is skipped. As template arguments both are fixed at compile time.
template <bool (*Check)(const QString&, const QString&), int Flags>
void AgainstFnmatch(benchmark::State& state) {
    const QStringList names = MakeNames();
    std::vector<std::string> names8;
    for (const QString& name : names)
        names8.push_back(name.toStdString());
    const char* pattern8 = cPatterns[state.range(0)];
    const QString pattern = QString::fromLatin1(pattern8);
    state.SetLabel(pattern8);

    // One untimed pass of each side compares the total number of matches, not the answer for each
    // name. fnmatch returns 0 for a match, hence the comparison that turns it into a 1 to add.
    int64_t ours = 0, theirs = 0;
    for (const QString& name : names)
        ours += Check(pattern, name);
    for (const std::string& name : names8)
        theirs += fnmatch(pattern8, name.c_str(), Flags) == 0;
    if (ours != theirs) {
        state.SkipWithError("the filter and fnmatch disagree: the timing would compare different work");
        // SkipWithError only marks the run as failed; the return is what keeps the measurement
        // from starting.
        return;
    }
    state.counters["matches"] = double(ours);
    MeasureAgainstPeer(
        state, names.size(),
        [&] {
            int64_t matches = 0;
            for (const QString& name : names)
                matches += Check(pattern, name);
            benchmark::DoNotOptimize(matches);
        },
        [&] {
            int64_t matches = 0;
            for (const std::string& name : names8)
                matches += fnmatch(pattern8, name.c_str(), Flags) == 0;
            benchmark::DoNotOptimize(matches);
        });
}

void BM_CheckAgainstWildCard(benchmark::State& state) {
    AgainstFnmatch<CheckAgainstWildCard, FNM_CASEFOLD>(state);
}
void BM_CheckAgainstWildCard_CaseSensitive(benchmark::State& state) {
    AgainstFnmatch<CheckAgainstWildCard_CaseSensitive, 0>(state);
}

// Timed alone, with no fnmatch beside it and no check of the matches. The count adds up over all
// iterations and serves only to keep the calls from being optimized away.
void BM_CheckAgainstWildCard_Old(benchmark::State& state) {
    const QStringList names = MakeNames();
    const QString pattern = QString::fromLatin1(cPatterns[state.range(0)]);
    state.SetLabel(cPatterns[state.range(0)]);
    int64_t matches = 0;
    for (auto _ : state)
        for (const QString& name : names)
            matches += CheckAgainstWildCard_Old(pattern, name);
    benchmark::DoNotOptimize(matches);
    state.SetItemsProcessed(state.iterations() * names.size());
}

// A new pattern on every call: the parse is paid each time.
void BM_CheckAgainstWildCard_PatternChanges(benchmark::State& state) {
    const QStringList names = MakeNames();
    const QString patterns[] = {QStringLiteral("*.schdoc"), QStringLiteral("*.pcbdoc")};
    int64_t matches = 0, i = 0;
    // The index grows before use, so the first call takes "*.pcbdoc" and the next "*.schdoc". It
    // carries on across iterations, so no two calls in a row share a pattern.
    for (auto _ : state)
        for (const QString& name : names)
            matches += CheckAgainstWildCard(patterns[++i & 1], name);
    benchmark::DoNotOptimize(matches);
    state.SetItemsProcessed(state.iterations() * names.size());
}

// A long name against a pattern with many segments, every one of which is searched.
void BM_TWildCard_LongName(benchmark::State& state) {
    QString pattern = QStringLiteral("*"), name;
    // The pattern becomes *seg0*seg1*...seg49* and the name xxseg0yyxxseg1yy and so on. The filler
    // gives each star text to skip: two characters before seg0 and four between one segment and
    // the next.
    for (int i = 0; i < 50; ++i) {
        pattern += QStringLiteral("seg%1*").arg(i);
        name += QStringLiteral("xxseg%1yy").arg(i);
    }
    const std::string pattern8 = pattern.toStdString(), name8 = name.toStdString();
    // Pattern and name are set once, outside the timing, so only Match is measured, while fnmatch
    // is handed both strings on each call.
    TWildCard matcher;
    matcher.SetPattern(pattern);
    matcher.SetName(name);
    if (!matcher.Match() || fnmatch(pattern8.c_str(), name8.c_str(), 0) != 0) {
        state.SkipWithError("the long name must match, or only the first segment is timed");
        return;
    }
    MeasureAgainstPeer(
        state, 1, [&] { benchmark::DoNotOptimize(matcher.Match()); },
        [&] { benchmark::DoNotOptimize(fnmatch(pattern8.c_str(), name8.c_str(), 0)); });
}

} // namespace

// Both ends of DenseRange are inclusive, which gives one run for each of the six patterns.
BENCHMARK(BM_CheckAgainstWildCard)->DenseRange(0, 5)->UseManualTime();
BENCHMARK(BM_CheckAgainstWildCard_CaseSensitive)->DenseRange(0, 5)->UseManualTime();
BENCHMARK(BM_CheckAgainstWildCard_Old)->DenseRange(0, 5);
BENCHMARK(BM_CheckAgainstWildCard_PatternChanges);
BENCHMARK(BM_TWildCard_LongName)->UseManualTime();
