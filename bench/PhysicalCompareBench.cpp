// The comparison of two boards as drawn: 10^4 and 10^5 tracks, of which 1% on the second
// board lie elsewhere. PerfectPass: the perfect matches of the two sorted hash sequences (the
// merge pass a board's primitives pair up in), beside DiffTool: the system's diff over the
// same sequences written one per line (files written outside the time; the child's wall time). Goal:
// PerfectPass no slower than DiffTool. WholeComparison: the board list pair read from the in-process PCB
// editor and run, per primitive. Goal: time per primitive at 10^5 within 1.5x of 10^4.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <spawn.h>

#include <QTemporaryDir>

#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/PhysicalListPairs.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ExternalObjects.h"
#include "atlasdesk/projects/SequenceDiff.h"
#include "ModelMeasures.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/PhysicalEditors.h"
#include "testing/QuietComparator.h"

extern char** environ;

namespace {

using namespace atlasdesk;
using namespace physical_editors;

const QTemporaryDir& SettingsFolder() {
    static QTemporaryDir folder;
    return folder;
}
const bool cSettingsRootSet = [] {
    setenv("RACKMERE_SETTINGS_ROOT", SettingsFolder().path().toUtf8().constData(), 1);
    return true;
}();

using TBenchComparator = testing_support::TQuietComparator;

// Track i of a board; on the changed board every hundredth lies elsewhere.
std::array<int32_t, 4> TrackBounds(int32_t I, bool Changed) {
    const int32_t y = Changed && I % 100 == 42 ? 900000 : 0;
    return {(I % 1000) * 100, y + (I / 1000) * 20, (I % 1000) * 100 + 50, y + (I / 1000) * 20 + 10};
}

std::vector<int32_t> SortedHashes(int32_t Count, bool Changed) {
    std::vector<int32_t> hashes;
    hashes.reserve(size_t(Count));
    for (int32_t i = 0; i < Count; ++i)
        hashes.push_back(PcbPrimitiveHash(eTrackObject, TrackBounds(i, Changed), TV6_Layer(1), {}, {}));
    std::sort(hashes.begin(), hashes.end());
    return hashes;
}

void PerfectPass(benchmark::State& state) {
    const int32_t count = int32_t(state.range(0));
    const std::vector<int32_t> a = SortedHashes(count, false), b = SortedHashes(count, true);
    int32_t unmatched = 0;
    for (auto _ : state) {
        const auto matches = SortedSequenceMatches(a.data(), b.data(), count, count);
        unmatched = 2 * (count - int32_t(matches.size()));
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["unmatched"] = unmatched;
}

void DiffTool(benchmark::State& state) {
    const int32_t count = int32_t(state.range(0));
    QTemporaryDir folder;
    const std::string first = (folder.path() + QStringLiteral("/a.txt")).toStdString();
    const std::string second = (folder.path() + QStringLiteral("/b.txt")).toStdString();
    for (const auto& [path, changed] : {std::pair{first, false}, std::pair{second, true}}) {
        std::ofstream out(path);
        for (const int32_t hash : SortedHashes(count, changed))
            out << hash << '\n';
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        std::string program = "diff";
        char* argv[] = {program.data(), const_cast<char*>(first.c_str()), const_cast<char*>(second.c_str()),
                        nullptr};
        if (posix_spawnp(&child, "diff", &actions, nullptr, argv, environ) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            state.SkipWithError("diff is not installed");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void WholeComparison(benchmark::State& state) {
    const int32_t count = int32_t(state.range(0));
    testing_support::TModelTestEnvironment environment;
    InterfacePtr<TPhysicalPcbServer> pcb{new TPhysicalPcbServer};
    environment.Client->Serve(QStringLiteral("PCB"), pcb.Get());
    for (const bool changed : {false, true}) {
        TPcbBoard& board =
            pcb->AddBoard(changed ? QStringLiteral("/b/B.PcbDoc") : QStringLiteral("/b/A.PcbDoc"));
        for (int32_t i = 0; i < count; ++i)
            board.AddTrack(TV6_Layer(1), TrackBounds(i, changed));
    }
    TSourceDocument reference(nullptr, QStringLiteral("/b/A.PcbDoc"));
    TSourceDocument target(nullptr, QStringLiteral("/b/B.PcbDoc"));
    double seconds = 0, reading = 0, matching = 0;
    int32_t differences = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        TBenchComparator comparator(reference, target);
        {
            TPhysicalObjectStore store;
            TSilentComparisonScope silent;
            TListPair_PCBObjects pair(&comparator, store);
            const double read = ThreadSeconds();
            if (!pair.Run()) state.SkipWithError("the comparison stopped");
            matching += ThreadSeconds() - read;
            reading += read - start;
            differences = comparator.Manager.Count();
            comparator.Manager.Clear();
        }
        seconds += ThreadSeconds() - start;
    }
    const double perPrimitive = 1e6 / double(state.iterations()) / count;
    state.counters["us_per_primitive"] = seconds * perPrimitive;
    // The two parts: the read from the editor (with the sort), and the matching and report.
    state.counters["read_us"] = reading * perPrimitive;
    state.counters["match_us"] = matching * perPrimitive;
    state.counters["differences"] = differences;
}

BENCHMARK(PerfectPass)->Arg(10000)->Arg(100000)->ArgName("primitives")->Unit(benchmark::kMillisecond);
BENCHMARK(DiffTool)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("primitives")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(WholeComparison)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->ArgName("primitives")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
