// Database library lookups against python3's sqlite3 module: 10^4 components matched in a
// table of 10^4 and of 10^5 rows, by their stored key (the library's placement lookup) and
// by their parameters (the update's match of a component), while python3 runs the same
// statements with bound values in one run of its own (its time measured inside the script,
// so its start is not counted). Goals: within 2x of python3; time per lookup flat within
// 1.5x from 10^4 to 10^5 rows.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "DatabaseBenchFixture.h"
#include "OffscreenApplication.h"
#include "platform/AtomicFile.h"

namespace {

using namespace atlasdesk;
using namespace database_bench;

constexpr int cLookups = 10000;

// The keys looked up: spread over the whole table.
int KeyIndex(int Lookup, int Rows) {
    return static_cast<int>((int64_t(Lookup) * 7919) % Rows);
}

// python3 running the same select with bound values: seconds for all lookups.
double PythonSeconds(const QString& Database, int Rows) {
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sqlite3,sys,time\n"
                        "c=sqlite3.connect(sys.argv[1])\nrows=int(sys.argv[2])\n"
                        "keys=['P%06d'%((i*7919)%rows) for i in range(10000)]\n"
                        "t=time.perf_counter()\n"
                        "for k in keys:\n"
                        "  r=c.execute('Select * From [Parts] Where [Part Number] = ?',(k,)).fetchall()\n"
                        "  assert len(r)==1\n"
                        "print(time.perf_counter()-t)\n"),
         Database, QString::number(Rows)});
    if (!python.waitForFinished(600000) || python.exitCode() != 0) return 0;
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().toDouble();
}

template <class Lookup> void MeasureLookups(benchmark::State& state, Lookup Run) {
    // Qt Sql's connection list is made before the application, so that it is still there
    // when the application, going at exit, closes the connections.
    QSqlDatabase::connectionNames();
    OffscreenApplication();
    const int rows = static_cast<int>(state.range(0));
    const TFixture& fixture = Fixture(rows);
    InterfacePtr<IServerDocument> held =
        TServerDocument::Make<TDatabaseLibDocument>(nullptr, fixture.Library, QStringLiteral("DATABASELIB"));
    auto* library = static_cast<TDatabaseLibDocument*>(TDatabaseLinkDocument::FromDocument(held.Get()));
    held->DoFileLoad();
    if (!library->Connected()) {
        state.SkipWithError("the library did not connect");
        return;
    }
    double subject = 0, peer = 0;
    int64_t found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        found += Run(*library, rows);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        subject += seconds;
        peer += PythonSeconds(fixture.Database, rows);
        state.SetIterationTime(seconds);
    }
    const double lookups = double(state.iterations()) * cLookups;
    state.SetItemsProcessed(int64_t(lookups));
    state.counters["subject_us"] = subject * 1e6 / lookups;
    state.counters["python3_us"] = peer * 1e6 / lookups;
    state.counters["ratio"] = peer > 0 ? subject / peer : 0;
    if (found != int64_t(state.iterations()) * cLookups) state.SkipWithError("a lookup found no row");
}

void BM_ByKey(benchmark::State& state) {
    MeasureLookups(state, [](TDatabaseLibDocument& Library, int Rows) {
        int found = 0;
        for (int i = 0; i < cLookups; ++i)
            found += Library.HasComponent(0, Key(KeyIndex(i, Rows))) ? 1 : 0;
        return found;
    });
}

void BM_ByParameters(benchmark::State& state) {
    // The components, made before the clock starts.
    const int rows = static_cast<int>(state.range(0));
    TSourceDocument sheet(nullptr, QStringLiteral("/bench/Main.SchDoc"));
    std::vector<std::unique_ptr<TPart>> parts;
    for (int i = 0; i < cLookups; ++i) {
        parts.push_back(std::make_unique<TPart>(&sheet, QStringLiteral("R%1").arg(i)));
        parts.back()->AddParameter(QStringLiteral("Part Number"), Key(KeyIndex(i, rows)));
    }
    MeasureLookups(state, [&parts](TDatabaseLibDocument& Library, int) {
        int found = 0;
        bool stop = false;
        for (const auto& part : parts)
            found += Library.FindTableForComponent(*part, stop, nullptr) ? 1 : 0;
        return found;
    });
}

} // namespace

BENCHMARK(BM_ByKey)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ByParameters)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
