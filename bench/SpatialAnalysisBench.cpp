// The spatial analysis of one sheet, fed directly: geometry entered, line ends collected,
// nets built and finished. Four shapes of 10^3, 10^4 and 10^5 objects: a grid of small
// nets, one chain of touching wires, everything on one row, and pins and labels at the
// virtual locations below 0 (all in bucket 0 of both axes). Goal: the time per object at
// 10^5 within 3x of 10^3 in each shape (compare time_per_object).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/documents/SpatialAnalyser.h"
#include "atlasdesk/model/Nets.h"

namespace {

using namespace atlasdesk;

enum EShape { eGrid, eChain, eRow, eVirtual };

struct TSheet {
    std::unique_ptr<TSourceDocument> Document =
        std::make_unique<TSourceDocument>(nullptr, QStringLiteral("/bench/Sheet.SchDoc"));
    std::vector<std::unique_ptr<TNetItem>> Pins;
    std::vector<std::unique_ptr<TNetItem>> Items;
    std::vector<std::pair<TSpatialPoint, TSpatialPoint>> Lines;

    TNetItem& Pin(int32_t X, int32_t Y) { return Make(Pins, eIdPin, QStringLiteral("1"), X, Y); }
    TNetItem& Label(int32_t X, int32_t Y, const QString& Id) { return Make(Items, eIdNetLabel, Id, X, Y); }
    TNetItem& Make(std::vector<std::unique_ptr<TNetItem>>& List, int32_t Kind, const QString& Id, int32_t X,
                   int32_t Y) {
        List.push_back(std::make_unique<TNetItem>(Document.get(), Kind));
        List.back()->Setup(X, Y, QStringLiteral("Sheet"), Id, QString(), eElectricPassive, false);
        return *List.back();
    }
};

void MakeShape(TSheet& Sheet, EShape Shape, int32_t N) {
    switch (Shape) {
    case eGrid: {
        // A pin, a wire and a label per net.
        const int32_t nets = N / 3, side = 300;
        for (int32_t k = 0; k < nets; ++k) {
            const int32_t x = (k % side) * 5000, y = (k / side) * 5000;
            Sheet.Pin(x, y);
            Sheet.Lines.push_back({{x, y}, {x + 2000, y}});
            Sheet.Label(x + 1000, y, QStringLiteral("N%1").arg(k));
        }
        break;
    }
    case eChain: {
        auto corner = [](int32_t K) { return TSpatialPoint{(K + 1) / 2 * 1000, K / 2 * 1000}; };
        Sheet.Pin(0, 0);
        for (int32_t k = 0; k + 1 < N; ++k)
            Sheet.Lines.push_back({corner(k), corner(k + 1)});
        break;
    }
    case eRow: {
        // Pairs of pins joined by a wire, all at one height.
        for (int32_t k = 0; k < N / 3; ++k) {
            const int32_t x = k * 4000;
            Sheet.Pin(x, 1000);
            Sheet.Pin(x + 2000, 1000);
            Sheet.Lines.push_back({{x, 1000}, {x + 2000, 1000}});
        }
        break;
    }
    case eVirtual: {
        // Generated pins and labels sharing their virtual location in pairs.
        for (int32_t k = 0; k < N / 2; ++k) {
            const int32_t y = -100000 * (k + 1);
            Sheet.Pin(0, y);
            Sheet.Label(0, y, QStringLiteral("V%1").arg(k));
        }
        break;
    }
    }
}

void SpatialAnalysis(benchmark::State& State) {
    const auto shape = EShape(State.range(0));
    const auto n = int32_t(State.range(1));
    TSheet sheet;
    MakeShape(sheet, shape, n);
    const int32_t objects = int32_t(sheet.Pins.size() + sheet.Items.size() + sheet.Lines.size());
    TSpatialAnalyser wire(QStringLiteral("Wire"));
    size_t nets = 0;
    for (auto _ : State) {
        wire.SetDocument(sheet.Document.get());
        for (auto& [p, q] : sheet.Lines)
            wire.AddLine(p, q);
        for (auto& pin : sheet.Pins)
            wire.AddPin(pin.get());
        for (auto& item : sheet.Items)
            wire.AddNetItem(item.get());
        wire.CollectLineEnds();
        wire.BuildNets();
        wire.CheckFloatingLabels();
        int32_t a = 0, b = 0;
        wire.Finish(a, b);
        wire.MergeHiddenNets();
        nets = wire.GraphicalNets.size();
        State.PauseTiming();
        wire.Reset();
        sheet.Document->ClearModel();
        for (auto* list : {&sheet.Pins, &sheet.Items})
            for (auto& item : *list) {
                item->SpatialMark = false;
                item->OwnerNetLogical = nullptr;
            }
        State.ResumeTiming();
    }
    State.counters["objects"] = objects;
    State.counters["nets"] = double(nets);
    // Seconds per object, shown with its unit prefix (u, n).
    State.counters["time_per_object"] =
        benchmark::Counter(double(objects) * double(State.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Shapes(benchmark::internal::Benchmark* B) {
    for (int shape : {eGrid, eChain, eRow, eVirtual})
        for (int n : {1000, 10000, 100000})
            B->Args({shape, n});
    B->ArgNames({"shape", "n"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(SpatialAnalysis)->Apply(Shapes);

} // namespace
