// The footprint comparison of "Update From PCB Libraries" over 10^3 components of 100 pads
// each, one pad in a hundred moved by a mil: the matching of the prepared objects beside
// `diff` on the same sorted keys written one per line (its start included), and the whole
// comparison (attribute strings normalised into holders, sorted and matched) per primitive
// from 10^4 to 10^5 primitives. Goals: the matching no slower than diff; the whole
// comparison per primitive within 1.5x across the sizes.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "atlasdesk/libupdate/Manage_PCBLibraryUpdate_Manager.h"
#include "atlasdesk/model/Parts.h"

namespace {

using namespace atlasdesk;

constexpr int cPrimitives = 100;

QString PadText(int Component, int Pad, int Moved) {
    return QStringLiteral(
               "Name=%1|Layer=74|X=%2.0000mil|Y=%3.0000mil|XSize=20.0000mil|YSize=40.0000mil|Shape=1|"
               "Rotation=0.000|Selection=False|UnionIndex=0|cPE=4mil|cCS=1")
        .arg(Pad + 1)
        .arg((Component % 200) * 1000 + (Pad % 10) * 50 + Moved)
        .arg((Pad / 10) * 50);
}

// Each component's board and library attribute strings; the board's last pad is a mil off.
struct TFootprints {
    std::vector<QStringList> Board, Library;
};

const TFootprints& Footprints(int Components) {
    static std::map<int, TFootprints> made;
    TFootprints& f = made[Components];
    if (!f.Board.empty()) return f;
    for (int c = 0; c < Components; ++c) {
        QStringList board, library;
        for (int p = 0; p < cPrimitives; ++p) {
            board << PadText(c, p, p == cPrimitives - 1 ? 1 : 0);
            library << PadText(c, p, 0);
        }
        f.Board.push_back(board);
        f.Library.push_back(library);
    }
    return f;
}

struct TItems {
    TPart Part{nullptr};
    std::vector<std::unique_ptr<TFootprintComparisonData>> Items;
};

void Fill(TItems& Items, const TFootprints& F, const TComparisonOptions& Options) {
    Items.Items.clear();
    for (size_t c = 0; c < F.Board.size(); ++c) {
        auto item = std::make_unique<TFootprintComparisonData>();
        item->BoardPart = &Items.Part;
        item->LibraryFootprintLoaded = true;
        for (const QString& text : F.Board[c])
            TFootprintComparisonData::AddHolder(item->BoardObjects,
                                                TPCBObjectHolder::Create(ePadObject, text, Options));
        for (const QString& text : F.Library[c])
            TFootprintComparisonData::AddHolder(item->LibraryObjects,
                                                TPCBObjectHolder::Create(ePadObject, text, Options));
        Items.Items.push_back(std::move(item));
    }
}

void WriteKeys(const QString& Path, const TItems& Items, bool Board) {
    QByteArray text;
    for (const auto& item : Items.Items)
        for (const auto& holder : Board ? item->BoardObjects : item->LibraryObjects)
            text += holder->Key.toUtf8() + '\n';
    QFile file(Path);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
}

// The matching of prepared holders, 10^3 components.
void BM_FootprintMatching(benchmark::State& State) {
    const TFootprints& f = Footprints(1000);
    TComparisonOptions options;
    TItems items;
    int64_t different = 0;
    for (auto _ : State) {
        State.PauseTiming();
        Fill(items, f, options);
        State.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (const auto& item : items.Items)
            item->Comparator->Compare(options.UnitTolerance);
        State.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        different = 0;
        for (const auto& item : items.Items)
            different += item->Result == TFootprintComparisonData::eDifferent;
    }
    State.counters["different"] = double(different);
    State.SetItemsProcessed(int64_t(State.iterations()) * 1000 * cPrimitives);
    if (different != 1000)
        State.SkipWithError(
            ("every component should differ in one pad, not " + std::to_string(different)).c_str());
}

// diff of the same keys, sorted as the holders are, one per line.
void BM_DiffOfTheSortedKeys(benchmark::State& State) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("diff"));
    if (program.isEmpty()) {
        State.SkipWithError("diff is not installed");
        return;
    }
    TComparisonOptions options;
    TItems items;
    Fill(items, Footprints(1000), options);
    QTemporaryDir folder;
    const QString a = folder.filePath(QStringLiteral("board.txt")),
                  b = folder.filePath(QStringLiteral("library.txt"));
    WriteKeys(a, items, true);
    WriteKeys(b, items, false);
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        QProcess diff;
        diff.setStandardOutputFile(QProcess::nullDevice());
        diff.start(program, {a, b});
        diff.waitForFinished(-1);
        State.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    State.SetItemsProcessed(int64_t(State.iterations()) * 1000 * cPrimitives);
}

// Attribute strings to holders, sorted lists and matching, per primitive.
void BM_WholeComparison(benchmark::State& State) {
    const int primitives = int(State.range(0));
    const TFootprints& f = Footprints(primitives / cPrimitives);
    TComparisonOptions options;
    TItems items;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        Fill(items, f, options);
        for (const auto& item : items.Items)
            item->Comparator->Compare(options.UnitTolerance);
        State.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        State.PauseTiming();
        items.Items.clear();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(int64_t(State.iterations()) * primitives);
}

} // namespace

BENCHMARK(BM_FootprintMatching)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffOfTheSortedKeys)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeComparison)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
