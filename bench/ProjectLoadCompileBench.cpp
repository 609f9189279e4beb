// Loading a project file and compiling the whole project, for generated board projects of
// 10^2, 10^3 and 10^4 sheets: a top sheet placing every other sheet through a symbol with
// one entry, each placed sheet with 10 five-pin components and 25 labelled two-pin nets, one
// of them on the port the entry links to (a design without compiler messages). The sheets
// are described for the fake schematic editor and open in it before anything is timed.
// Load and compile are measured apart, each per document: processor time, bytes allocated
// (the heap and the model's slabs in use after the step less before it), and the growth of
// the process's peak resident memory over the step.
// Goal: per-document time and memory at 10^4 within 2x of those at 10^2, for load and for
// compile (compare the *_per_document counters).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"
#include "ModelMeasures.h"
#include "OffscreenApplication.h"
#include "testing/FakeSchEditor.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/ProjectCompileDesign.h"

namespace {

using namespace atlasdesk;

double PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss);
}

// Ten five-pin components in pairs, each pin wired and labelled to the same pin of its
// partner: 25 nets of two pins, one of them also on the port P. Designators and labels are
// the sheet's own, as in a designed board.
QString ChildSheet(int Sheet) {
    QStringList objects;
    for (int c = 0; c < 10; ++c) {
        const int x = c * 200, y = 0;
        QStringList pins;
        for (int p = 0; p < 5; ++p)
            pins << QStringLiteral(
                        R"j({"designator": "%1", "at": [%2, %3], "length": 10, "orientation": %4})j")
                        .arg(p + 1)
                        .arg(c % 2 ? x - 10 : x + 10)
                        .arg(y + p * 20)
                        .arg(c % 2 ? 2 : 0);
        objects << QStringLiteral(
                       R"j({"kind": "component", "id": "U%1", "designator": "U%1", "uniqueId": "U%1",
                     "at": [%2, %3], "bounds": [%4, %3, %5, %6], "pins": [%7]})j")
                       .arg(QStringLiteral("%1_%2").arg(Sheet).arg(c + 1))
                       .arg(x)
                       .arg(y)
                       .arg(x - 10)
                       .arg(x + 10)
                       .arg(y + 80)
                       .arg(pins.join(u','));
    }
    for (int pair = 0; pair < 5; ++pair)
        for (int p = 0; p < 5; ++p) {
            // From the right pin end of the pair's first part to the left one of its second.
            const int from = pair * 400 + 20, to = pair * 400 + 180, y = p * 20;
            objects << QStringLiteral(R"j({"kind": "wire", "vertices": [[%1, %3], [%2, %3]]})j")
                           .arg(from)
                           .arg(to)
                           .arg(y)
                    << QStringLiteral(R"j({"kind": "label", "text": "%1", "at": [%2, %3]})j")
                           .arg(pair == 0 && p == 0 ? QStringLiteral("P%1").arg(Sheet)
                                                    : QStringLiteral("N%1_%2").arg(Sheet * 5 + pair).arg(p))
                           .arg((from + to) / 2)
                           .arg(y);
        }
    objects << QStringLiteral(R"j({"kind": "port", "text": "P%1", "at": [100, 0], "width": 30, "style": 2})j")
                   .arg(Sheet);
    return compile_design::Sheet(objects);
}

QString TopSheet(int Children) {
    QStringList objects;
    for (int i = 1; i <= Children; ++i) {
        const int x = (i % 100) * 300, y = (i / 100) * 300;
        objects << QStringLiteral(
                       R"j({"kind": "sheetsymbol", "text": "S%1", "file": "C%1.SchDoc", "uniqueId": "U%1",
                     "at": [%2, %3], "bounds": [%4, %5, %2, %6], "entries": [{"text": "P%1", "at": [%2, %7]}]})j")
                       .arg(i)
                       .arg(x + 100)
                       .arg(y + 100)
                       .arg(x)
                       .arg(y)
                       .arg(y + 200)
                       .arg(y + 120)
                << QStringLiteral(R"j({"kind": "wire", "vertices": [[%1, %2], [%3, %2]]})j")
                       .arg(x + 100)
                       .arg(y + 120)
                       .arg(x + 200)
                << QStringLiteral(R"j({"kind": "label", "text": "P%1", "at": [%2, %3]})j")
                       .arg(i)
                       .arg(x + 150)
                       .arg(y + 120);
    }
    return compile_design::Sheet(objects);
}

// A generated design of Documents sheets, open in the fake editor, and its project file.
struct TGeneratedDesign {
    explicit TGeneratedDesign(int Documents) {
        OffscreenApplication();
        Environment.Client->DocumentKinds = {{QStringLiteral("SCHDOC"), QStringLiteral("SCH")}};
        const QString folder = Folder.path();
        QString project =
            QStringLiteral("[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n");
        const auto open = [&](const QString& Name, const QString& Json) {
            const QString path = folder + u'/' + Name;
            compile_design::WriteText(path, Json);
            Environment.Sch->Sheets.emplace_back(
                path, InterfacePtr<ISch_Document>(fake_editors::SheetFromJson(path, Json.toUtf8()).Get()));
        };
        open(QStringLiteral("Top.SchDoc"), TopSheet(Documents - 1));
        for (int i = 1; i < Documents; ++i) {
            open(QStringLiteral("C%1.SchDoc").arg(i), ChildSheet(i));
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

// PeakBefore: the peak resident memory before the first timed step; its growth over the
// steps, per document, counts only while the sizes grow from one case to the next.
void Report(benchmark::State& State, double Documents, double Seconds, double Bytes, double PeakBefore) {
    const double runs = double(State.iterations());
    State.counters["documents"] = Documents;
    State.counters["us_per_document"] = Seconds * 1e6 / (runs * Documents);
    State.counters["bytes_per_document"] = Bytes / (runs * Documents);
    State.counters["peak_rss_MiB"] = PeakResidentKiB() / 1024;
    State.counters["peak_rss_growth_KiB_per_document"] = (PeakResidentKiB() - PeakBefore) / Documents;
}

void ProjectLoad(benchmark::State& State) {
    const TGeneratedDesign design(int(State.range(0)));
    double seconds = 0, bytes = 0;
    const double peak = PeakResidentKiB();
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
    Report(State, double(State.range(0)), seconds, bytes, peak);
}

void ProjectCompile(benchmark::State& State) {
    const TGeneratedDesign design(int(State.range(0)));
    double seconds = 0, bytes = 0;
    size_t flatNets = 0, violations = 0;
    double peak = 0;
    for (auto _ : State) {
        State.PauseTiming();
        std::unique_ptr<TProject> project = design.Load();
        if (peak == 0) peak = PeakResidentKiB();
        State.ResumeTiming();
        const double heap = HeapInUse();
        const double start = ThreadSeconds();
        bool cancelled = false;
        if (!project->Compile(2, nullptr, cancelled)) State.SkipWithError("the compile did not run");
        seconds += ThreadSeconds() - start;
        bytes += HeapInUse() - heap;
        if (project->FlattenedDocument()) flatNets = size_t(project->FlattenedDocument()->Nets.GetCount());
        violations = size_t(project->ViolationManager()->GetCount());
        State.PauseTiming();
        project->ViolationManager()->ClearViolations();
        project.reset();
        State.ResumeTiming();
    }
    State.counters["flat_nets"] = double(flatNets);
    State.counters["messages"] = double(violations);
    Report(State, double(State.range(0)), seconds, bytes, peak);
}

} // namespace

BENCHMARK(ProjectLoad)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("documents")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ProjectCompile)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("documents")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
