// The comparator's edit script over sequences of 10^4 to 10^6 values with 0.1% changed and
// of 10^4 to 10^5 with 1% changed, beside `diff --minimal` on the same values one per line
// (when diff is installed). Goal: no slower than diff --minimal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <random>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "atlasdesk/projects/SequenceDiff.h"

namespace {

struct TPair {
    std::vector<int32_t> A, B;
};

// B is A with the given share of its items replaced, deleted or inserted at random places.
TPair MakePair(int64_t Length, double Changed) {
    std::mt19937 random{uint32_t(Length)};
    TPair pair;
    pair.A.resize(size_t(Length));
    for (int32_t& v : pair.A)
        v = int32_t(random() % 1000000);
    std::bernoulli_distribution change(Changed);
    for (const int32_t v : pair.A) {
        if (!change(random)) {
            pair.B.push_back(v);
            continue;
        }
        switch (random() % 3) {
        case 0:
            pair.B.push_back(-int32_t(random() % 1000) - 1);
            break; // replaced
        case 1:
            break; // deleted
        default:
            pair.B.push_back(v);
            pair.B.push_back(-int32_t(random() % 1000) - 1); // inserted
        }
    }
    return pair;
}

const TPair& Pair(int64_t Length, int64_t PerMille) {
    static std::map<std::pair<int64_t, int64_t>, TPair> pairs;
    auto& pair = pairs[{Length, PerMille}];
    if (pair.A.empty()) pair = MakePair(Length, double(PerMille) / 1000.0);
    return pair;
}

void SequenceDiff(benchmark::State& State) {
    const TPair& pair = Pair(State.range(0), State.range(1));
    size_t changes = 0;
    for (auto _ : State) {
        atlasdesk::TDiff diff;
        diff.Execute(pair.A.data(), pair.B.data(), int32_t(pair.A.size()), int32_t(pair.B.size()));
        changes = diff.Changes().size();
        benchmark::DoNotOptimize(changes);
    }
    State.counters["records"] = double(changes);
    State.SetItemsProcessed(int64_t(State.iterations()) * State.range(0));
}

void WriteLines(const QString& Path, const std::vector<int32_t>& Values) {
    QByteArray text;
    text.reserve(qsizetype(Values.size()) * 8);
    for (const int32_t v : Values)
        text += QByteArray::number(v) + '\n';
    QFile file(Path);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
}

// The time diff --minimal takes, measured around the process (its start included, about a
// millisecond).
void DiffMinimal(benchmark::State& State) {
    const QString diffProgram = QStandardPaths::findExecutable(QStringLiteral("diff"));
    if (diffProgram.isEmpty()) {
        State.SkipWithError("diff is not installed");
        return;
    }
    const TPair& pair = Pair(State.range(0), State.range(1));
    QTemporaryDir folder;
    const QString a = folder.filePath(QStringLiteral("a.txt")), b = folder.filePath(QStringLiteral("b.txt"));
    WriteLines(a, pair.A);
    WriteLines(b, pair.B);
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        QProcess diff;
        diff.setStandardOutputFile(QProcess::nullDevice());
        diff.start(diffProgram, {QStringLiteral("--minimal"), a, b});
        diff.waitForFinished(-1);
        State.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    State.SetItemsProcessed(int64_t(State.iterations()) * State.range(0));
}

void Sizes(benchmark::internal::Benchmark* B) {
    for (const int64_t length : {10000, 100000, 1000000})
        B->Args({length, 1});
    for (const int64_t length : {10000, 100000})
        B->Args({length, 10});
    B->ArgNames({"length", "permille"})->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(SequenceDiff)->Apply(Sizes);
BENCHMARK(DiffMinimal)->Apply(Sizes)->UseManualTime();
