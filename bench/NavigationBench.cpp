// Highlighting one net of 10^3, 10^4 and 10^5 items spread evenly over 100 sheets, every
// sheet open in an editor of the "SCH" module (testing/NavigationEditors.h, whose documents
// log their calls): the highlighter collects the sheets' paths, looks up each open editor
// once and hands it the net in one bracket. Reported per item: thread processor time
// (ns_per_item), and the same less that of a net of one item per sheet highlighted in the
// same run (item_ns_over_base: what the items add to the fixed work of 100 editors); and
// HL_Begin calls per editor per highlight, which must be 1.
// Goal: item_ns_over_base at 10^5 within 1.5x of that at 10^3, and ns_per_item never
// growing with the size.
#include <benchmark/benchmark.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/navigation/NavigationHighlighter.h"
#include "ModelMeasures.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/DesignBuilder.h"
#include "testing/NavigationEditors.h"

namespace {

using namespace atlasdesk;

constexpr int cSheets = 100;

void HighlightNet(benchmark::State& state) {
    const int64_t items = state.range(0);
    QStringList log;
    const InterfacePtr<navigation_testing::TNavigationClient> client(
        new navigation_testing::TNavigationClient(log));
    SetClient(client.Get());
    auto design = std::make_unique<testing_support::TDesignBuilder>();
    std::vector<TSourceDocument*> sheets;
    for (int s = 0; s < cSheets; ++s) {
        sheets.push_back(&design->Sheet(QStringLiteral("Sheet%1.SchDoc").arg(s)));
        client->Open(sheets.back()->FullPath(), QStringLiteral("SCH"));
    }
    // The items of one sheet side by side, as a compiled net lists them.
    std::vector<TNetItem*> netItems;
    for (int64_t i = 0; i < items; ++i) {
        TSourceDocument& sheet = *sheets[size_t(i * cSheets / items)];
        netItems.push_back(
            &design->NewItem(sheet, eIdNetLabel, QStringLiteral("N"), eElectricPassive, int32_t(i), 0));
    }
    TNet& net = design->Wire(*sheets[0], netItems);
    std::vector<TNetItem*> baseItems;
    for (TSourceDocument* sheet : sheets)
        baseItems.push_back(
            &design->NewItem(*sheet, eIdNetLabel, QStringLiteral("B"), eElectricPassive, 0, 0));
    TNet& base = design->Wire(*sheets[0], baseItems);
    const InterfacePtr<IDMObject> face = ModelObjectInterface<IDMObject>(&net);
    const InterfacePtr<IDMObject> baseFace = ModelObjectInterface<IDMObject>(&base);
    TNavigationHighlighter highlighter(design->Project());
    // The adapters of the items are made on the first visit, once.
    highlighter.HighlightObject(face);
    highlighter.HighlightObject(baseFace);
    double seconds = 0, baseSeconds = 0;
    int64_t begins = 0;
    for (auto _ : state) {
        log.clear();
        const double start = ThreadSeconds();
        highlighter.HighlightObject(face);
        seconds += ThreadSeconds() - start;
        state.PauseTiming();
        begins += log.filter(QStringLiteral(" HL_Begin")).size();
        log.clear();
        const double baseStart = ThreadSeconds();
        highlighter.HighlightObject(baseFace);
        baseSeconds += ThreadSeconds() - baseStart;
        log.clear();
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.SetItemsProcessed(int64_t(runs) * items);
    state.counters["ns_per_item"] = seconds * 1e9 / (runs * double(items));
    state.counters["item_ns_over_base"] = (seconds - baseSeconds) * 1e9 / (runs * double(items - cSheets));
    state.counters["begins_per_editor"] = double(begins) / (runs * cSheets);
    if (begins != int64_t(runs) * cSheets)
        state.SkipWithError("an editor was not entered exactly once per highlight");
    design.reset();
    SetClient(nullptr);
}

BENCHMARK(HighlightNet)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
