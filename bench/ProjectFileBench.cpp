// Loading and saving project files of 10^2, 10^3 and 10^4 documents (each document
// section with its annotation, update and class-generation keys, the documents present on
// disk), side by side with python3's configparser reading the same file.
// Reported: time per document of the load (file to project, documents made) and of the
// save (project to file), and configparser's time per document for the same file.
// Goals: the load no slower than configparser at 10^4; time per document at 10^4 within
// 2x of that at 10^2.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "atlasdesk/projects/Project.h"
#include "platform/IniFiles.h"
#include "PythonConfigparser.h"

namespace {

using namespace atlasdesk;

struct TFixture {
    QTemporaryDir Folder;
    QString ProjectPath;
    double PythonSeconds = -1;
};

QString DocumentSection(int N) {
    return QStringLiteral("[Document%1]\nDocumentPath=Sheets\\Sheet%1.SchDoc\nAnnotationEnabled=1\n"
                          "AnnotateStartValue=1\nAnnotationIndexControlEnabled=0\nAnnotateSuffix=\n"
                          "AnnotateScope=All\nAnnotateOrder=%2\nDoLibraryUpdate=1\nDoDatabaseUpdate=1\n"
                          "ClassGenCCAutoEnabled=1\nClassGenCCAutoRoomEnabled=1\nClassGenNCAutoScope=None\n"
                          "DItemRevisionGUID=\n\n")
        .arg(N)
        .arg(N - 1);
}

TFixture& Fixture(int Documents) {
    static std::map<int, std::unique_ptr<TFixture>> fixtures;
    auto& fixture = fixtures[Documents];
    if (fixture) return *fixture;
    fixture = std::make_unique<TFixture>();
    const QString folder = fixture->Folder.path();
    QDir().mkpath(folder + QStringLiteral("/Sheets"));
    QString text = QStringLiteral("[Design]\nVersion=1.0\nHierarchyMode=0\n\n");
    for (int n = 1; n <= Documents; ++n) {
        QFile sheet(folder + QStringLiteral("/Sheets/Sheet%1.SchDoc").arg(n));
        sheet.open(QIODevice::WriteOnly);
        text += DocumentSection(n);
    }
    fixture->ProjectPath = folder + QStringLiteral("/Bench.PrjPcb");
    QFile file(fixture->ProjectPath);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    file.close();
    fixture->PythonSeconds = PythonReadSeconds(fixture->ProjectPath);
    return *fixture;
}

void ReportPerDocument(benchmark::State& state, const char* Name, double Seconds, int Documents) {
    state.counters[Name] = benchmark::Counter(Seconds * 1e6 / Documents / double(state.iterations()),
                                              benchmark::Counter::kDefaults);
}

void ProjectFileLoad(benchmark::State& state) {
    const int documents = int(state.range(0));
    TFixture& fixture = Fixture(documents);
    double seconds = 0;
    for (auto _ : state) {
        auto project = std::make_unique<TBoardProject>();
        project->FullPath = fixture.ProjectPath;
        const auto start = std::chrono::steady_clock::now();
        project->LoadFromFile(fixture.ProjectPath);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (project->LogicalDocumentList().GetCount() != documents)
            state.SkipWithError("documents were lost");
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    ReportPerDocument(state, "load_us_per_doc", seconds, documents);
    state.counters["configparser_us_per_doc"] = fixture.PythonSeconds * 1e6 / documents;
}

void ProjectFileSave(benchmark::State& state) {
    const int documents = int(state.range(0));
    TFixture& fixture = Fixture(documents);
    TBoardProject project;
    project.FullPath = fixture.ProjectPath;
    project.LoadFromFile(fixture.ProjectPath);
    const QString target = fixture.Folder.path() + QStringLiteral("/Saved.PrjPcb");
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // What TProject::SaveToFile does once its server document's flag is cleared.
        TMemIniFile ini(target);
        ini.WriteString(QStringLiteral("Design"), QStringLiteral("Version"), QStringLiteral("1.0"));
        project.SaveToIni(&ini);
        ini.UpdateFile();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ReportPerDocument(state, "save_us_per_doc", seconds, documents);
}

} // namespace

BENCHMARK(ProjectFileLoad)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectFileSave)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
