// The variant management dialog's parameter grid rebuilt after a selection change, for 10,
// 100 and 1,000 selected components among 10^4 on one compiled sheet, with 10 variants that
// vary a fifth of the components. Beside it, in the same run, a plain item model filled with
// the same rows and columns as the grid ends up with. Reported per selected component as
// time. Goals: the rebuild within 2x of the plain fill; time per component flat within 1.5x
// from 10 to 1,000.
#include <benchmark/benchmark.h>

#include <QStandardItemModel>
#include <QTemporaryDir>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "atlasdesk/variants/Manage_Variants.h"
#include "OffscreenApplication.h"
#include "testing/FakeSchEditor.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/ProjectCompileDesign.h"

namespace {

using namespace atlasdesk;

constexpr int cComponents = 10000;
constexpr int cVariants = 10;

// One sheet of resistors, each with a value, a tolerance and a footprint, compiled; ten
// variants, each not fitting or re-valuing a fifth of them.
struct TVariantDesign {
    TVariantDesign() {
        OffscreenApplication();
        Environment.Client->DocumentKinds = {{QStringLiteral("SCHDOC"), QStringLiteral("SCH")}};
        QStringList objects;
        for (int i = 0; i < cComponents; ++i)
            objects << QStringLiteral(
                           R"j({"kind": "component", "id": "R%1", "designator": "R%1", "uniqueId": "R%1",
                "at": [%2, %3], "bounds": [%2, %3, %4, %5], "designItemId": "RES", "comment": "%6",
                "parameters": {"Value": "%6", "Tolerance": "%7", "Footprint": "AXIAL-0.%8"}})j")
                           .arg(i)
                           .arg((i % 100) * 30)
                           .arg((i / 100) * 30)
                           .arg((i % 100) * 30 + 10)
                           .arg((i / 100) * 30 + 10)
                           .arg(QStringLiteral("%1k").arg(i % 50))
                           .arg(i % 3 ? QStringLiteral("1%") : QStringLiteral("5%"))
                           .arg(3 + i % 4);
        const QString path = Folder.path() + QStringLiteral("/Board.SchDoc");
        const QString json = compile_design::Sheet(objects);
        compile_design::WriteText(path, json);
        Environment.Sch->Sheets.emplace_back(
            path, InterfacePtr<ISch_Document>(fake_editors::SheetFromJson(path, json.toUtf8()).Get()));
        const QString projectPath = Folder.path() + QStringLiteral("/Board.PrjPcb");
        compile_design::WriteText(
            projectPath,
            QStringLiteral("[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Board.SchDoc\r\n"));
        Project = CreateProjectOfKind(eIdProjectBoardLevel);
        Project->FullPath = projectPath;
        Project->ViolationManager()->ReportToMessages = false;
        Project->LoadFromFile(projectPath);
        bool cancelled = false;
        Project->Compile(2, nullptr, cancelled);
        for (int v = 0; v < cVariants; ++v) {
            TProjectVariant* variant = Project->AddVariant(QStringLiteral("Variant %1").arg(v));
            for (int i = v; i < cComponents; i += 5) {
                TComponentVariation* variation = variant->AddComponentVariation();
                variation->PhysicalDesignator = QStringLiteral("R%1").arg(i);
                if (i % 2)
                    variation->SetVariationKind(cVariation_NotFitted);
                else
                    variation->AddParameterVariation(QStringLiteral("Value"), QStringLiteral("%1k").arg(v));
            }
        }
    }
    ~TVariantDesign() { Project->ViolationManager()->ClearViolations(); }
    testing_support::TModelTestEnvironment Environment;
    QTemporaryDir Folder;
    std::unique_ptr<TProject> Project;
};

TVariantDesign& Design() {
    static TVariantDesign design;
    return design;
}

// Every Step-th row of the first Count * Step, so that the selection spreads over the design.
void Select(TVariantManagementForm& Form, int Count) {
    TXPTreeList& grid = *Form.Grid_Components;
    grid.ClearSelection();
    const int step = cComponents / Count;
    for (int i = 0; i < Count; ++i)
        grid.SetSelected(grid.TopNodes(i * step), true);
}

void BM_ParameterGridRebuild(benchmark::State& State) {
    TVariantDesign& design = Design();
    if (!design.Project->FlattenedDocument()) {
        State.SkipWithError("the design did not compile");
        return;
    }
    TVariantManagementForm form(*design.Project, false);
    form.BeforeShow();
    const int count = int(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        Select(form, count);
        State.ResumeTiming();
        form.ComponentSelectionChanged();
        benchmark::DoNotOptimize(form.Grid_Parameters->TopCount());
    }
    State.counters["rows"] = double(form.Grid_Parameters->TopCount());
    State.counters["us_per_component"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    State.SetItemsProcessed(State.iterations() * count);
}

// The same number of rows and columns put into a plain item model.
void BM_PlainModelFill(benchmark::State& State) {
    TVariantDesign& design = Design();
    TVariantManagementForm form(*design.Project, false);
    form.BeforeShow();
    const int count = int(State.range(0));
    Select(form, count);
    form.ComponentSelectionChanged();
    const int rows = form.Grid_Parameters->TopCount();
    const int columns = form.Grid_Parameters->ColumnCount();
    for (auto _ : State) {
        QStandardItemModel model;
        for (int r = 0; r < rows; ++r) {
            QList<QStandardItem*> items;
            for (int c = 0; c < columns; ++c)
                items << new QStandardItem(QStringLiteral("value %1").arg(r));
            model.appendRow(items);
        }
        benchmark::DoNotOptimize(model.rowCount());
    }
    State.counters["rows"] = double(rows);
    State.SetItemsProcessed(State.iterations() * count);
}

} // namespace

BENCHMARK(BM_ParameterGridRebuild)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainModelFill)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
