// The change manager and the swap analysis over growing change orders.
// Orders: 10^3, 10^4 and 10^5 net additions spread over 100 sheets, each open in a
// recording editor: added, sorted, validated and executed (every modification checked,
// validated and performed once in each run). Swap analysis: 10^3 and 10^4 pins that moved
// from one net to another between a compiled schematic and board project (a removal and an
// addition each), merged into one move each.
// Reported per modification, or per node pair, as time. Goals: time per modification at
// 10^5 within 1.5x of that at 10^3; per pair at 10^4 within 2x of that at 10^3.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/SwapAnalysis.h"
#include "atlasdesk/messages/MessagesManager.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "OffscreenApplication.h"
#include "testing/DesignBuilder.h"
#include "testing/EcoEditors.h"
#include "testing/ModelTestEnvironment.h"

namespace {

using namespace atlasdesk;

constexpr int cDocuments = 100;

// The sheets, their editors and the nets the orders add, made once.
struct TOrderWorld {
    testing_support::TModelTestEnvironment Env;
    ecotest::TEcoEditor Sch{QStringLiteral("SCH")};
    std::vector<std::unique_ptr<TSourceDocument>> Sheets;
    std::vector<std::unique_ptr<TNet>> Nets;

    TOrderWorld() {
        Env.Workspace->MessagesManager = InterfacePtr<IMessagesManager>(new TMessagesManager);
        Sch.KeepLines = false;
        for (int i = 0; i < cDocuments; ++i) {
            Sheets.push_back(
                std::make_unique<TSourceDocument>(nullptr, QStringLiteral("/design/Sheet%1.SchDoc").arg(i)));
            ecotest::OpenEcoDocument(*Env.Client, Sch, Sheets.back()->FullPath(), QStringLiteral("SCH"));
        }
    }
    void EnsureNets(int Count) {
        while (int(Nets.size()) < Count) {
            Nets.push_back(std::make_unique<TNet>(Sheets[Nets.size() % cDocuments].get()));
            Nets.back()->CalculatedName = QStringLiteral("NET%1").arg(Nets.size());
        }
    }
};

TOrderWorld& World() {
    OffscreenApplication();
    static TOrderWorld world;
    return world;
}

void BM_ChangeOrder(benchmark::State& State) {
    TOrderWorld& world = World();
    const int count = int(State.range(0));
    world.EnsureNets(count);
    for (auto _ : State) {
        TChangeManager manager;
        for (int i = 0; i < count; ++i)
            manager.AddObjectModification(world.Sheets[size_t(i % cDocuments)].get(),
                                          world.Nets[size_t(i)].get());
        benchmark::DoNotOptimize(manager.ValidateAll());
        benchmark::DoNotOptimize(manager.ExecuteAll());
    }
    State.SetItemsProcessed(State.iterations() * count);
    State.counters["ns_per_modification"] = benchmark::Counter(
        double(State.iterations() * count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChangeOrder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Count pins U<i>-1 moved from A<i> to B<i>, with equal swap ids on both sides.
struct TSwapWorld {
    testing_support::TModelTestEnvironment Env;
    testing_support::TDesignBuilder Sch, Pcb;
    TSourceDocument& Sheet = Sch.Sheet(QStringLiteral("Main.SchDoc"));
    TSourceDocument& Board = Pcb.Sheet(QStringLiteral("Main.PcbDoc"));
    std::vector<TNetItem*> SchPins, PcbPins;
    std::vector<TNet*> From, To, PcbTo;

    explicit TSwapWorld(int Count) {
        Sheet.ObjectId = eIdDocumentSCH;
        // Parts, items and nets made without the builder's lookups by name.
        for (int i = 0; i < Count; ++i) {
            const QString u = QStringLiteral("U%1").arg(i);
            auto pins = [&](testing_support::TDesignBuilder& Design, TSourceDocument& Document) {
                TPart& part = Design.NewPart(Document, u);
                std::pair<TNetItem*, TNetItem*> made;
                for (TNetItem** pin : {&made.first, &made.second}) {
                    *pin = &Design.NewItem(Document, eIdPin,
                                           pin == &made.first ? QStringLiteral("1") : QStringLiteral("2"),
                                           eElectricPassive, 0, 0, &part);
                    part.Pins.Add(*pin);
                }
                made.first->PinSwapId = QStringLiteral("1");
                return made;
            };
            auto label = [&](testing_support::TDesignBuilder& Design, TSourceDocument& Document,
                             const QString& Name) {
                return &Design.NewItem(Document, eIdNetLabel, Name, eElectricPassive, 0, 0);
            };
            const auto [sch1, sch2] = pins(Sch, Sheet);
            From.push_back(&Sch.Wire(Sheet, {sch1, label(Sch, Sheet, QStringLiteral("A%1").arg(i))}));
            To.push_back(&Sch.Wire(Sheet, {sch2, label(Sch, Sheet, QStringLiteral("B%1").arg(i))}));
            const auto [pcb1, pcb2] = pins(Pcb, Board);
            PcbTo.push_back(&Pcb.Wire(Board, {pcb1, pcb2, label(Pcb, Board, QStringLiteral("B%1").arg(i))}));
            SchPins.push_back(sch1);
            PcbPins.push_back(pcb1);
        }
        Compile(Sch, Sheet);
        Compile(Pcb, Board);
    }
    ~TSwapWorld() {
        Sch.Project().ClearCompileResults();
        Pcb.Project().ClearCompileResults();
    }
    static void Compile(testing_support::TDesignBuilder& Design, TSourceDocument& Document) {
        Design.Project().TopLevelLogicalDocument = &Document;
        Design.Project().PhysicalDocuments = {&Document};
        Design.Project().FlattenProject(eFlatten_Flat, nullptr);
    }
};

void BM_SwapAnalysis(benchmark::State& State) {
    OffscreenApplication();
    const int count = int(State.range(0));
    TSwapWorld world(count);
    for (auto _ : State) {
        TChangeManager manager(&world.Sch.Project(), &world.Pcb.Project());
        for (int i = 0; i < count; ++i) {
            manager.RemoveMemberModification(&world.Sheet, world.SchPins[size_t(i)], world.From[size_t(i)]);
            manager.AddMemberModification(&world.Sheet, world.PcbPins[size_t(i)], world.PcbTo[size_t(i)],
                                          world.To[size_t(i)]);
        }
        AnalysePinSwaps(manager, &world.Sch.Project(), &world.Pcb.Project());
        if (manager.ModificationCount() != count) State.SkipWithError("the moves were not merged");
    }
    State.SetItemsProcessed(State.iterations() * count);
    State.counters["ns_per_pair"] = benchmark::Counter(
        double(State.iterations() * count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SwapAnalysis)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
