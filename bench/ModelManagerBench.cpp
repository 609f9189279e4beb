// The Model Manager's load and grouping of parts with three models each, beside grouping
// the same keys in a hash map.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "atlasdesk/libupdate/Manage_SchImplementation_Manager.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/Parts.h"
#include "testing/DesignBuilder.h"

using namespace atlasdesk;

namespace {

// Parts with a footprint, a simulation model and a 3D model of a few hundred names.
struct TDesign {
    explicit TDesign(int32_t Parts) {
        TSourceDocument& sheet = Builder.Sheet(QStringLiteral("Main.SchDoc"));
        for (int32_t i = 0; i < Parts; ++i) {
            const QString designator = QStringLiteral("U%1").arg(i);
            TFullComponent& component = Builder.FullComponent(sheet, designator, designator, QString(), {});
            TPart& part = *component.SubPart(0);
            part.Selected = true;
            // Names repeat every 300 parts, so parts 7, 307 and 607 all ask for FP7, SIM7 and
            // BODY7. From 1000 parts up the distinct pairs of type and name stay at 900, while the
            // parts sharing a pair grow from 3 or 4 to 333 or 334 at 100000.
            const QString n = QString::number(i % 300);
            part.AddImplementationFromValues(QString(), QStringLiteral("FP") + n, QStringLiteral("PCBLIB"),
                                             QString(), true);
            part.AddImplementationFromValues(QString(), QStringLiteral("SIM") + n, QStringLiteral("SIM"),
                                             QString(), true);
            part.AddImplementationFromValues(QString(), QStringLiteral("BODY") + n,
                                             QStringLiteral("PCB3DLIB"), QString(), true);
            All.push_back(&component);
        }
    }
    testing_support::TDesignBuilder Builder;
    // Borrowed pointers to what Builder returned by reference, in creation order; use them only
    // while Builder lives.
    std::vector<TFullComponent*> All;
};

void BM_LoadAndRebuildContainers(benchmark::State& State) {
    TDesign design(int32_t(State.range(0)));
    for (auto _ : State) {
        // A new manager for each pass, so that no pass meets groups left by the one before; making
        // and destroying it counts in the time.
        TImplementationManager manager;
        manager.Load(design.All, {});
        // These pointers are borrowed from manager's components, so they are gathered after Load
        // and dropped with the pass.
        std::vector<TPartData*> parts;
        for (const auto& component : manager.Components())
            for (const auto& part : component->Parts)
                parts.push_back(part.get());
        manager.SetPartSelection(QString(), parts);
        benchmark::DoNotOptimize(manager.ContainerCount());
    }
    // Three models per part, so 1000 parts count as 3000 items a pass here and in the hash map run
    // alike.
    State.SetItemsProcessed(State.iterations() * State.range(0) * 3);
}

void BM_GroupKeysInHashMap(benchmark::State& State) {
    TDesign design(int32_t(State.range(0)));
    for (auto _ : State) {
        std::unordered_map<QString, std::vector<TComponentImplementation*>> groups;
        for (TFullComponent* component : design.All) {
            TPart& part = *component->SubPart(0);
            for (int32_t i = 0, n = part.Implementations.GetCount(); i < n; ++i) {
                TComponentImplementation* model = part.Implementation(i);
                // The line break keeps type and name apart in the key, and lowering both lets
                // names that differ only in case share a group: part 307 files its footprint under
                // pcblib, a line break and fp7.
                groups[model->ModelType.toLower() + u'\n' + model->ModelName.toLower()].push_back(model);
            }
        }
        benchmark::DoNotOptimize(groups.size());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0) * 3);
}

} // namespace

BENCHMARK(BM_LoadAndRebuildContainers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupKeysInHashMap)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
