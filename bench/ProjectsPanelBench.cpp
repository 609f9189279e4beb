// The Projects panel's tree model over workspaces of 10^3 and 10^4 documents in 100
// projects: a full rebuild with its sort beside filling a QStandardItemModel with the same
// rows and sorting it in the same run (the goal: within 2x), and the refresh of one
// document, which should stay flat as the workspace grows (within 1.5x from 10^3 to 10^4).
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include <QCoreApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/panels/ProjectsPanelModel.h"
#include "atlasdesk/projects/Project.h"

namespace {

using namespace atlasdesk;

// The thread's CPU time: the machine may be busy with other work, which wall time would count.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

constexpr int cProjects = 100;

// The model's and the item model's text and file routines want an application; it lives
// to the exit, as the process's own would.
void EnsureApplication() {
    static QCoreApplication* application = [] {
        static int argc = 1;
        static char name[] = "bench_ProjectsPanelBench";
        static char* argv[] = {name, nullptr};
        return QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    }();
    (void)application;
}

struct TWorkspaceFixture {
    QTemporaryDir Folder;
    std::vector<std::unique_ptr<TProject>> Owned;
    std::vector<TProject*> Projects;
    TSourceDocument* Middle = nullptr;
};

// Made for each run and freed at its end: the model's live-object table goes at the exit
// before any static would.
std::unique_ptr<TWorkspaceFixture> Fixture(int Documents) {
    EnsureApplication();
    auto fixture = std::make_unique<TWorkspaceFixture>();
    const int perProject = Documents / cProjects;
    for (int p = 0; p < cProjects; ++p) {
        auto project = std::make_unique<TBoardProject>();
        project->FullPath = fixture->Folder.path() + QStringLiteral("/P%1/Project%1.PrjPcb").arg(p);
        for (int d = 0; d < perProject; ++d) {
            TSourceDocument* document = project->AddSourceDocument(
                fixture->Folder.path() + QStringLiteral("/P%1/Sheet%2.SchDoc").arg(p).arg(d));
            if (p == cProjects / 2 && d == perProject / 2) fixture->Middle = document;
        }
        fixture->Projects.push_back(project.get());
        fixture->Owned.push_back(std::move(project));
    }
    return fixture;
}

std::unique_ptr<TProjectsTreeModel> PanelModel(TWorkspaceFixture& Fixture) {
    TProjectsTreeModel::TSource source;
    source.Projects = [&Fixture] { return Fixture.Projects; };
    auto model = std::make_unique<TProjectsTreeModel>(std::move(source));
    model->Settings().Sort = eSortByName;
    model->Activate();
    return model;
}

// The panel's rows in a plain item model: per project a node, a category and the documents,
// five text columns each, sorted by the name column as the panel's proxy sorts.
// The plain model is filled anew as the panel rebuilds: its previous rows go first, in the
// time measured, as the panel's previous tree does.
double FillStandardModel(TWorkspaceFixture& Fixture, QStandardItemModel& model,
                         QSortFilterProxyModel& proxy) {
    const double start = CpuSeconds();
    model.clear();
    model.setColumnCount(eColumnCount);
    const auto row = [](const QString& Caption, const QString& Key) {
        QList<QStandardItem*> items;
        items << new QStandardItem(Caption) << new QStandardItem(Key) << new QStandardItem(QString())
              << new QStandardItem(QString()) << new QStandardItem(Caption.toLower());
        return items;
    };
    for (TProject* project : Fixture.Projects) {
        QList<QStandardItem*> projectRow = row(project->GetProjectFileName(), QString());
        QList<QStandardItem*> categoryRow = row(QStringLiteral("Source Documents"), QStringLiteral("1"));
        int position = 0;
        for (TSourceDocument* document : project->LogicalDocuments())
            categoryRow.first()->appendRow(row(document->FileName(), QString::number(++position)));
        projectRow.first()->appendRow(categoryRow);
        model.appendRow(projectRow);
    }
    proxy.sort(eColumnNameSort);
    benchmark::DoNotOptimize(proxy.rowCount());
    return CpuSeconds() - start;
}

void ProjectsPanelFullRebuild(benchmark::State& state) {
    const std::unique_ptr<TWorkspaceFixture> owned = Fixture(int(state.range(0)));
    TWorkspaceFixture& fixture = *owned;
    auto model = PanelModel(fixture);
    TProjectsSortProxy proxy(model.get());
    QStandardItemModel plainModel;
    QSortFilterProxyModel plainProxy;
    plainProxy.setSourceModel(&plainModel);
    double panel = 0, plain = 0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        model->RefreshWorkspace();
        proxy.ApplySettings();
        benchmark::DoNotOptimize(proxy.rowCount());
        panel += CpuSeconds() - start;
        state.PauseTiming();
        plain += FillStandardModel(fixture, plainModel, plainProxy);
        state.ResumeTiming();
    }
    if (proxy.rowCount() != cProjects) state.SkipWithError("projects were lost");
    // CPU milliseconds per rebuild of each.
    state.counters["panel_ms"] = panel * 1e3 / double(state.iterations());
    state.counters["standard_model_ms"] = plain * 1e3 / double(state.iterations());
    state.counters["ratio"] = plain > 0 ? panel / plain : 0;
}

void ProjectsPanelRefreshDocument(benchmark::State& state) {
    const std::unique_ptr<TWorkspaceFixture> owned = Fixture(int(state.range(0)));
    TWorkspaceFixture& fixture = *owned;
    auto model = PanelModel(fixture);
    model->RefreshWorkspace();
    const int rebuilds = model->RebuildCount();
    for (auto _ : state)
        model->RefreshDocument(fixture.Middle);
    if (model->RebuildCount() != rebuilds) state.SkipWithError("a document's refresh rebuilt the tree");
}

BENCHMARK(ProjectsPanelFullRebuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectsPanelRefreshDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
