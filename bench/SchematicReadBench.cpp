// The schematic reader on one sheet held by the fake editor: the sheet's objects read
// through the editor's interfaces, its nets built and handed to the document. A grid of
// cells, each a two-pin component whose pins a wire with a label joins to the next cell's,
// of about 10^3, 10^4 and 10^5 objects. Goal: the time per object at 10^5 within 3x of 10^3
// (compare time_per_object).
#include <benchmark/benchmark.h>

#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/projects/Project.h"
#include "testing/FakeSchEditor.h"
#include "testing/ModelTestEnvironment.h"

namespace {

using namespace atlasdesk;
using namespace fake_editors;

// A cell is a component with two pins (three objects), a wire and a label: five objects.
InterfacePtr<TFakeSchSheet> GridSheet(const QString& Path, int32_t Objects) {
    InterfacePtr<TFakeSchSheet> sheet(new TFakeSchSheet(Path));
    const int32_t cells = Objects / 5, side = 300;
    for (int32_t k = 0; k < cells; ++k) {
        const int32_t x = (k % side) * 1000, y = (k / side) * 1000;
        auto* component = sheet->Add(new TFakeSchComponent(QStringLiteral("RES"), 1));
        component->CurrentPartId = 1;
        component->Location = {x, y};
        component->Bounds[0] = x - 100, component->Bounds[1] = y - 50;
        component->Bounds[2] = x + 100, component->Bounds[3] = y + 50;
        for (int32_t end : {0, 1}) {
            auto* pin = component->Add(new TFakeSchPin(QString::number(end + 1)));
            pin->Location = {end ? x + 100 : x - 100, y};
            pin->PinLength = 100;
            pin->Orientation = end ? sch::eRotate0 : sch::eRotate180;
        }
        auto* wire = sheet->Add(new TFakeSchWire(18));
        wire->Vertices = {{x + 200, y}, {x + 800, y}};
        auto* label = sheet->Add(new TFakeSchMark(22, QStringLiteral("N%1").arg(k)));
        label->Location = {x + 500, y};
    }
    return sheet;
}

void SheetRead(benchmark::State& State) {
    testing_support::TModelTestEnvironment environment;
    const QString path = QStringLiteral("/bench/Grid.SchDoc");
    InterfacePtr<TFakeSchSheet> editor = GridSheet(path, int32_t(State.range(0)));
    environment.Sch->Sheets.emplace_back(path, InterfacePtr<ISch_Document>(editor.Get()));
    TProject project;
    TDocumentSCH document(&project, path);
    int32_t nets = 0;
    for (auto _ : State) {
        document.ReadModel();
        nets = document.Nets.GetCount();
        State.PauseTiming();
        document.ClearModel();
        editor->WriteBacks.clear();
        State.ResumeTiming();
    }
    const double objects = double(editor->Children.size()) * 5 / 3;
    State.counters["objects"] = objects;
    State.counters["nets"] = nets;
    // Seconds per object, shown with its unit prefix (u, n).
    State.counters["time_per_object"] = benchmark::Counter(
        objects * double(State.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(SheetRead)->Arg(1000)->Arg(10000)->Arg(100000)->ArgName("objects")->Unit(benchmark::kMillisecond);

} // namespace
