// Loading and saving workspaces of 10, 100 and 1,000 small projects through the host's own
// client and the real workspace module (and loading 100 to 3,333 projects that share one
// folder with their documents, 10^4 files at the most), beside reading the same project files with
// TMemIniFile alone in the same run.
// Reported: time per project of the load (the workspace file read, every project opened
// through the client, its file read, the notifications handled) and of the save, the plain
// read's time per project, the ratio of the two sides' sums, of their fastest runs and the
// median of each run's ratio, and the time per project of opening the same projects through
// the client one by one (what the load costs without the workspace file).
// Closing them all is timed on its own (WorkspaceClose), per project.
// Goals: time per project flat (1,000 within 1.5x of 10), for the load and the close; the load
// no slower than 3x the plain read of the same project files.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/IniFiles.h"
#include "rackmere/client/CommandLineClient.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"
#include "RunStatistics.h"

namespace {

struct TFixture {
    QTemporaryDir Folder;
    QString WorkspacePath;
    QStringList ProjectPaths;
};

// Each project names two documents, as a small FPGA project does, in a folder of its own or
// (OneFolder) all of them with their projects in the workspace's folder.
TFixture& Fixture(int Projects, bool OneFolder = false) {
    static std::map<std::pair<int, bool>, std::unique_ptr<TFixture>> fixtures;
    auto& fixture = fixtures[{Projects, OneFolder}];
    if (fixture) return *fixture;
    fixture = std::make_unique<TFixture>();
    const QString folder = fixture->Folder.path();
    QString workspace = QStringLiteral("[ProjectGroup]\r\nVersion=1.0\r\n\r\n");
    for (int n = 1; n <= Projects; ++n) {
        const QString sub = OneFolder ? QString() : QStringLiteral("P%1/").arg(n);
        const QString stem = OneFolder ? QStringLiteral("P%1_").arg(n) : QString();
        QDir().mkpath(folder + u'/' + sub);
        for (const QString& name :
             {stem + QStringLiteral("top.vhd"), stem + QStringLiteral("top.Constraint")}) {
            QFile document(folder + u'/' + sub + name);
            document.open(QIODevice::WriteOnly);
        }
        const QString project = sub + QStringLiteral("P%1.PrjFpg").arg(n);
        QFile file(folder + u'/' + project);
        file.open(QIODevice::WriteOnly);
        file.write(
            QStringLiteral("[Design]\r\nVersion=1.0\r\n\r\n[Document1]\r\nDocumentPath=%1top.vhd\r\n\r\n"
                           "[Document2]\r\nDocumentPath=%1top.Constraint\r\n\r\n")
                .arg(stem)
                .toUtf8());
        fixture->ProjectPaths << folder + u'/' + project;
        workspace += QStringLiteral("[Project%1]\r\nProjectPath=%2\r\n\r\n").arg(n).arg(project);
    }
    fixture->WorkspacePath = folder + QStringLiteral("/Bench.DsnWrk");
    QFile file(fixture->WorkspacePath);
    file.open(QIODevice::WriteOnly);
    file.write(workspace.toUtf8());
    return *fixture;
}

// The build's run-time tree, beside the benchmarks' folder.
QString BinFolder() {
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).absolutePath();
}

// The host's client with the workspace module started, as Rackmere starts it.
class THost {
public:
    THost() {
        rackmere::FileExtensions_Create(BinFolder());
        FClient = std::make_unique<rackmere::TCommandLineClient>(BinFolder(), QStringList{"Atlasdesk"});
        SetClient(FClient->ClientInterface().Get());
        FModule = FClient->ClientInterface()->GetServerModuleByName(QStringLiteral("Atlasdesk"));
        for (int i = 0; FModule && i < FModule->GetDocumentCount(); ++i)
            if (FModule->GetDocuments(i)->GetKind() == QStringLiteral("ProjectGroup"))
                FDocument = FModule->GetDocuments(i);
    }
    ~THost() {
        FDocument = nullptr;
        FModule = nullptr;
        FClient.reset();
        SetClient(nullptr);
        rackmere::FileExtensions_Free();
    }
    bool Ready() const { return FDocument != nullptr; }
    void Load(const QString& Path) { FModule->CreateDocument(QStringLiteral("ProjectGroup"), Path); }
    void Save() { FDocument->DoFileSave(QStringLiteral("ProjectGroup")); }
    // Each project opened through the client alone, as the load opens them.
    void OpenEach(const QStringList& Paths) {
        for (const QString& path : Paths)
            FClient->OpenDocumentShowOrHide(QStringLiteral("FPGAPROJECT"), path, true);
    }
    void CloseAll() {
        QByteArray process("Atlasdesk:CloseObject"), buffer(64, '\0');
        qstrncpy(buffer.data(), "ObjectKind=All", size_t(buffer.size()));
        FClient->ProcessLauncher()->SendMessage(process.data(), buffer.data(), int32_t(buffer.size()),
                                                nullptr);
    }
    int32_t ProjectCount() {
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        return workspace ? workspace->DM_ProjectCount() : 0;
    }

private:
    std::unique_ptr<rackmere::TCommandLineClient> FClient;
    InterfacePtr<IServerModule> FModule;
    InterfacePtr<IServerDocument> FDocument;
};

std::unique_ptr<THost> gHost;

THost& Host() {
    if (!gHost) gHost = std::make_unique<THost>();
    return *gHost;
}

// The started host, or none after the case is marked failed.
THost* ReadyHost(benchmark::State& state) {
    THost& host = Host();
    if (host.Ready()) return &host;
    state.SkipWithError("the workspace module did not start");
    return nullptr;
}

double Seconds(std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void WorkspaceLoadIn(benchmark::State& state, bool OneFolder) {
    const int projects = int(state.range(0));
    TFixture& fixture = Fixture(projects, OneFolder);
    THost* ready = ReadyHost(state);
    if (!ready) return;
    THost& host = *ready;
    // Each run of both sides: beside their sums, their fastest runs and the median of each
    // run's ratio. On a shared machine a run's time varies with what else runs: the fastest
    // is the one least disturbed, and a run disturbed on one side alone hardly moves the
    // median.
    std::vector<double> loads, reads;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        host.Load(fixture.WorkspacePath);
        loads.push_back(Seconds(start));
        if (const int32_t count = host.ProjectCount(); count != projects + 1) {
            fprintf(stderr, "loaded %d of %d projects\n", count, projects + 1);
            state.SkipWithError("projects were lost");
            break;
        }
        // The same project files read with the INI reader alone.
        start = std::chrono::steady_clock::now();
        for (const QString& path : fixture.ProjectPaths) {
            TMemIniFile ini(path);
            benchmark::DoNotOptimize(
                ini.ReadString(QStringLiteral("Document1"), QStringLiteral("DocumentPath"), QString()));
        }
        reads.push_back(Seconds(start));
        state.PauseTiming();
        host.CloseAll();
        state.ResumeTiming();
    }
    // A run that lost projects has a load and no read.
    loads.resize(reads.size());
    if (reads.empty()) return;
    const double load = SumOfRuns(loads);
    const double plain = SumOfRuns(reads);
    const double runs = double(reads.size());
    state.counters["load_us_per_project"] = load * 1e6 / projects / runs;
    state.counters["ini_read_us_per_project"] = plain * 1e6 / projects / runs;
    state.counters["load_vs_ini_read"] = plain > 0 ? load / plain : 0;
    const double fastestPlain = FastestRun(reads);
    state.counters["fastest_load_vs_ini_read"] = fastestPlain > 0 ? FastestRun(loads) / fastestPlain : 0;
    std::vector<double> ratios;
    for (size_t i = 0; i < reads.size(); ++i)
        if (reads[i] > 0) ratios.push_back(loads[i] / reads[i]);
    if (!ratios.empty()) state.counters["median_load_vs_ini_read"] = MedianRun(ratios);
}

void WorkspaceLoad(benchmark::State& state) {
    WorkspaceLoadIn(state, false);
}

// Every project and document in one folder (3 files a project): each project opened must not
// cost a look at every file of the folder.
void WorkspaceLoadOneFolder(benchmark::State& state) {
    WorkspaceLoadIn(state, true);
}

// The same projects opened through the client one by one, without the workspace file. Each
// adds its own node to the Projects panel, so an open costs the same whatever is open. A
// case of its own, so that a profile of the load sees the load alone.
void WorkspaceClientOpen(benchmark::State& state) {
    const int projects = int(state.range(0));
    TFixture& fixture = Fixture(projects);
    THost* ready = ReadyHost(state);
    if (!ready) return;
    THost& host = *ready;
    double client = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        host.OpenEach(fixture.ProjectPaths);
        client += Seconds(start);
        state.PauseTiming();
        host.CloseAll();
        state.ResumeTiming();
    }
    state.counters["client_open_us_per_project"] = client * 1e6 / projects / double(state.iterations());
}

// Closing every project of a loaded workspace (the load itself untimed): per project, flat
// from 10 to 1,000 projects, beside the load's time per project in the same run.
void WorkspaceClose(benchmark::State& state) {
    const int projects = int(state.range(0));
    TFixture& fixture = Fixture(projects);
    THost* ready = ReadyHost(state);
    if (!ready) return;
    THost& host = *ready;
    std::vector<double> closes, loads;
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        host.Load(fixture.WorkspacePath);
        loads.push_back(Seconds(start));
        if (const int32_t count = host.ProjectCount(); count != projects + 1) {
            state.SkipWithError("projects were lost");
            break;
        }
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        host.CloseAll();
        closes.push_back(Seconds(start));
        if (host.ProjectCount() > 1) {
            state.SkipWithError("projects were left open");
            break;
        }
    }
    if (closes.empty()) return;
    state.counters["close_us_per_project"] = SumOfRuns(closes) * 1e6 / projects / double(closes.size());
    state.counters["fastest_close_us_per_project"] = FastestRun(closes) * 1e6 / projects;
    state.counters["load_us_per_project"] = SumOfRuns(loads) * 1e6 / projects / double(loads.size());
}

void WorkspaceSave(benchmark::State& state) {
    const int projects = int(state.range(0));
    TFixture& fixture = Fixture(projects);
    THost* ready = ReadyHost(state);
    if (!ready) return;
    THost& host = *ready;
    host.Load(fixture.WorkspacePath);
    double save = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        host.Save();
        save += Seconds(start);
    }
    state.counters["save_us_per_project"] = save * 1e6 / projects / double(state.iterations());
    host.CloseAll();
}

} // namespace

BENCHMARK(WorkspaceLoad)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(WorkspaceLoadOneFolder)->Arg(100)->Arg(1000)->Arg(3333)->Unit(benchmark::kMillisecond);
BENCHMARK(WorkspaceClientOpen)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(WorkspaceClose)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(WorkspaceSave)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Offscreen, with settings of its own: the module writes its preferences and recent lists.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("RACKMERE_SETTINGS_ROOT", settings.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The host goes while the application it runs in is still there.
    gHost.reset();
    benchmark::Shutdown();
    return 0;
}
