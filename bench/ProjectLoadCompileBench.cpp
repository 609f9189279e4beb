// Loading a project file and compiling the whole project, for generated board projects of
// 10^2, 10^3 and 10^4 sheets: a top sheet placing every other sheet through a symbol with
// one entry, each placed sheet with 10 two-pin components and 25 labelled nets, one of them
// on the port the entry links to. The sheets are described for the fake schematic editor
// and open in it before anything is timed. Load and compile are measured apart, each per
// document: processor time, bytes allocated (the heap and the model's slabs in use after
// the step less before it), and the peak resident memory of the process so far.
// Goal: per-document time and memory at 10^4 within 2x of those at 10^2, for load and for
// compile (compare the *_per_document counters).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <ctime>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelPool.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "testing/FakeSchEditor.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/ProjectCompileDesign.h"

namespace {

using namespace atlasdesk;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double HeapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks) + double(heap.hblkhd) + double(ModelPoolStatistics().BytesInUse);
}

double PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss);
}

QString ChildSheet() {
    QStringList objects;
    for (int i = 0; i < 10; ++i) {
        const int x = i * 100;
        objects << compile_design::Resistor(qPrintable(QStringLiteral("R%1").arg(i + 1)), x, 0)
                << QStringLiteral(R"j({"kind": "wire", "vertices": [[%1, 0], [%1, -50]]})j").arg(x - 20)
                << QStringLiteral(R"j({"kind": "label", "text": "A%1", "at": [%2, -50]})j").arg(i).arg(x - 20)
                << QStringLiteral(R"j({"kind": "wire", "vertices": [[%1, 0], [%1, 50]]})j").arg(x + 20)
                << QStringLiteral(R"j({"kind": "label", "text": "B%1", "at": [%2, 50]})j").arg(i).arg(x + 20);
    }
    for (int j = 0; j < 5; ++j)
        objects << QStringLiteral(R"j({"kind": "wire", "vertices": [[%1, 300], [%2, 300]]})j").arg(j * 100).arg(j * 100 + 50)
                << QStringLiteral(R"j({"kind": "label", "text": "X%1", "at": [%2, 300]})j").arg(j).arg(j * 100 + 25);
    objects << QStringLiteral(R"j({"kind": "port", "text": "P", "at": [0, 300], "width": 30, "style": 2})j");
    return compile_design::Sheet(objects);
}

QString TopSheet(int Children) {
    QStringList objects;
    for (int i = 1; i <= Children; ++i) {
        const int x = (i % 100) * 300, y = (i / 100) * 300;
        objects << QStringLiteral(R"j({"kind": "sheetsymbol", "text": "S%1", "file": "C%1.SchDoc", "uniqueId": "U%1",
                     "at": [%2, %3], "bounds": [%4, %5, %2, %6], "entries": [{"text": "P", "at": [%2, %7]}]})j")
                       .arg(i)
                       .arg(x + 100)
                       .arg(y + 100)
                       .arg(x)
                       .arg(y)
                       .arg(y + 200)
                       .arg(y + 120)
                << QStringLiteral(R"j({"kind": "wire", "vertices": [[%1, %2], [%3, %2]]})j").arg(x + 100).arg(y + 120).arg(x + 200)
                << QStringLiteral(R"j({"kind": "label", "text": "S%1", "at": [%2, %3]})j").arg(i).arg(x + 150).arg(y + 120);
    }
    return compile_design::Sheet(objects);
}

// A generated design of Documents sheets, open in the fake editor, and its project file.
struct TGeneratedDesign {
    explicit TGeneratedDesign(int Documents) {
        Environment.Client->DocumentKinds = {{QStringLiteral("SCHDOC"), QStringLiteral("SCH")}};
        const QString folder = Folder.path();
        QString project = QStringLiteral("[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n");
        const auto open = [&](const QString& Name, const QString& Json) {
            const QString path = folder + u'/' + Name;
            Environment.Sch->Sheets.emplace_back(
                path, InterfacePtr<ISch_Document>(fake_editors::SheetFromJson(path, Json.toUtf8()).Get()));
        };
        open(QStringLiteral("Top.SchDoc"), TopSheet(Documents - 1));
        const QString child = ChildSheet();
        for (int i = 1; i < Documents; ++i) {
            open(QStringLiteral("C%1.SchDoc").arg(i), child);
            project += QStringLiteral("[Document%1]\r\nDocumentPath=C%2.SchDoc\r\n").arg(i + 1).arg(i);
        }
        ProjectPath = folder + QStringLiteral("/Generated.PrjPcb");
        QFile file(ProjectPath);
        file.open(QIODevice::WriteOnly);
        file.write(project.toUtf8());
    }
    std::unique_ptr<TProject> Load() const {
        std::unique_ptr<TProject> project = CreateProjectOfKind(eIdProjectBoardLevel);
        project->FullPath = ProjectPath;
        project->ViolationManager()->ReportToMessages = false;
        project->LoadFromFile(ProjectPath);
        return project;
    }
    testing_support::TModelTestEnvironment Environment;
    QTemporaryDir Folder;
    QString ProjectPath;
};

void Report(benchmark::State& State, double Documents, double Seconds, double Bytes) {
    const double runs = double(State.iterations());
    State.counters["documents"] = Documents;
    State.counters["us_per_document"] = Seconds * 1e6 / (runs * Documents);
    State.counters["bytes_per_document"] = Bytes / (runs * Documents);
    State.counters["peak_rss_MiB"] = PeakResidentKiB() / 1024;
}

void ProjectLoad(benchmark::State& State) {
    const TGeneratedDesign design(int(State.range(0)));
    double seconds = 0, bytes = 0;
    for (auto _ : State) {
        const double heap = HeapInUse();
        const double start = ThreadSeconds();
        std::unique_ptr<TProject> project = design.Load();
        seconds += ThreadSeconds() - start;
        bytes += HeapInUse() - heap;
        benchmark::DoNotOptimize(project.get());
        State.PauseTiming();
        project.reset();
        State.ResumeTiming();
    }
    Report(State, double(State.range(0)), seconds, bytes);
}

void ProjectCompile(benchmark::State& State) {
    const TGeneratedDesign design(int(State.range(0)));
    double seconds = 0, bytes = 0;
    size_t flatNets = 0;
    for (auto _ : State) {
        State.PauseTiming();
        std::unique_ptr<TProject> project = design.Load();
        State.ResumeTiming();
        const double heap = HeapInUse();
        const double start = ThreadSeconds();
        bool cancelled = false;
        if (!project->Compile(2, nullptr, cancelled)) State.SkipWithError("the compile did not run");
        seconds += ThreadSeconds() - start;
        bytes += HeapInUse() - heap;
        if (project->FlattenedDocument()) flatNets = size_t(project->FlattenedDocument()->Nets.GetCount());
        State.PauseTiming();
        project->ViolationManager()->ClearViolations();
        project.reset();
        State.ResumeTiming();
    }
    State.counters["flat_nets"] = double(flatNets);
    Report(State, double(State.range(0)), seconds, bytes);
}

} // namespace

BENCHMARK(ProjectLoad)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("documents")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ProjectCompile)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("documents")->Unit(benchmark::kMillisecond)->Iterations(1);
