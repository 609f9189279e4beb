// Annotation over growing designs.
// Matching: 10^3, 10^4 and 10^5 parts of sheets of ten parts each, with a record per part;
// a tenth of the sheets moved (their parts' paths name another sheet, so that they take
// their records by the tail of their paths). Beside it, lookups of the same paths in a
// std::unordered_map of the records' paths, in the same run.
// Schematic annotation: 10^4 and 10^5 resistors waiting for designators on sheets of 100
// parts, numbered in one run.
// Reported per part as time. Goals: the exact pass within 3x of the map; time per part
// flat within 1.5x from 10^4 to 10^5, for matching and for the annotator.
#include <benchmark/benchmark.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "atlasdesk/annotation/AnnotationManager.h"
#include "atlasdesk/annotation/SchematicAnnotator.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "OffscreenApplication.h"

namespace {

using namespace atlasdesk;

constexpr int cPartsPerSheet = 10;

QString PathOf(int Part, bool Moved) {
    const int sheet = Part / cPartsPerSheet;
    return QStringLiteral("\\%1%2\\P%3")
        .arg(Moved ? QStringLiteral("M") : QStringLiteral("S"))
        .arg(sheet)
        .arg(Part);
}

// Records of every part, and the paths of the parts with every tenth sheet moved.
struct TMatchWorld {
    TAnnotationManager Manager;
    std::vector<QString> Paths;
    std::vector<QString> ExactPaths;

    explicit TMatchWorld(int Count) {
        for (int i = 0; i < Count; ++i) {
            Manager.AddDesignatorRecord(QStringLiteral("R%1").arg(i), 1, QStringLiteral("A.SchDoc"),
                                        QString(), PathOf(i, false), QStringLiteral("R%1_X").arg(i), false);
            const bool moved = (i / cPartsPerSheet) % 10 == 0;
            Paths.push_back(PathOf(i, moved));
            ExactPaths.push_back(PathOf(i, false));
        }
    }
};

void BM_MatchDesignatorRecords(benchmark::State& State) {
    OffscreenApplication();
    const TMatchWorld world(int(State.range(0)));
    for (auto _ : State) {
        const std::vector<TDesignatorRecord*> matched = world.Manager.MatchDesignatorRecords(world.Paths);
        benchmark::DoNotOptimize(matched.data());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_MatchExactPathsOnly(benchmark::State& State) {
    OffscreenApplication();
    const TMatchWorld world(int(State.range(0)));
    for (auto _ : State) {
        const std::vector<TDesignatorRecord*> matched =
            world.Manager.MatchDesignatorRecords(world.ExactPaths);
        benchmark::DoNotOptimize(matched.data());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

// The same paths looked up in a hash map of the records' case-folded paths.
void BM_UnorderedMapLookups(benchmark::State& State) {
    OffscreenApplication();
    const TMatchWorld world(int(State.range(0)));
    std::unordered_map<QString, int> map;
    for (int i = 0; i < world.Manager.DesignatorRecordCount(); ++i)
        map.emplace(world.Manager.DesignatorRecords(i)->UniqueID.toCaseFolded(), i);
    for (auto _ : State) {
        int found = 0;
        for (const QString& path : world.ExactPaths)
            found += map.count(path.toCaseFolded()) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_SchematicAnnotate(benchmark::State& State) {
    OffscreenApplication();
    const int count = int(State.range(0));
    std::vector<std::unique_ptr<TSourceDocument>> sheets;
    std::vector<std::unique_ptr<TPart>> parts;
    std::vector<TSourceDocument*> list;
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0) {
            sheets.push_back(std::make_unique<TSourceDocument>(
                nullptr, QStringLiteral("/design/S%1.SchDoc").arg(i / 100)));
            list.push_back(sheets.back().get());
        }
        parts.push_back(std::make_unique<TPart>(sheets.back().get(), QStringLiteral("R?")));
        parts.back()->DesignatorLocationX = (i % 100) * 10;
        sheets.back()->Parts.Add(parts.back().get());
    }
    TAnnotateOptions options;
    for (auto _ : State) {
        schematic_annotation::InitAnnotationState(list);
        schematic_annotation::TAnnotator(options, list).Annotate();
        benchmark::DoNotOptimize(parts.back()->NewDesignator.data());
    }
    for (TSourceDocument* sheet : list)
        sheet->Parts.Clear();
    State.SetItemsProcessed(State.iterations() * count);
}

} // namespace

BENCHMARK(BM_MatchDesignatorRecords)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchExactPathsOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnorderedMapLookups)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SchematicAnnotate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
