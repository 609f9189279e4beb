// Opening a database library's table browser on a table of 10^4 and of 10^5 rows (the
// editor's row model over the library's connection: the select and the rows it reads, all
// of them up to the load-all limit, one page past it otherwise) beside the sqlite3 program
// printing the same table to a file in one run of its own. Goal: within 2x of sqlite3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <QProcess>
#include <QSqlTableModel>

#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "atlasdesk/dblinks/TableBrowser.h"
#include "DatabaseBenchFixture.h"
#include "OffscreenApplication.h"

namespace {

using namespace atlasdesk;
using namespace database_bench;

// sqlite3 printing the table to a file: seconds of the whole run.
double Sqlite3Seconds(const TFixture& Fixture) {
    QProcess sqlite3;
    sqlite3.setStandardOutputFile(Fixture.Folder.filePath(QStringLiteral("rows.txt")));
    const auto start = std::chrono::steady_clock::now();
    sqlite3.start(QStringLiteral("sqlite3"), {Fixture.Database, QStringLiteral("SELECT * FROM Parts")});
    if (!sqlite3.waitForFinished(600000) || sqlite3.exitCode() != 0) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OpenBrowser(benchmark::State& state) {
    QSqlDatabase::connectionNames();
    OffscreenApplication();
    const TFixture& fixture = Fixture(int(state.range(0)));
    InterfacePtr<IServerDocument> held =
        TServerDocument::Make<TDatabaseLibDocument>(nullptr, fixture.Library, QStringLiteral("DATABASELIB"));
    auto* library = static_cast<TDatabaseLibDocument*>(TDatabaseLinkDocument::FromDocument(held.Get()));
    held->DoFileLoad();
    if (!library->Connected()) {
        state.SkipWithError("the library did not connect");
        return;
    }
    double subject = 0, peer = 0;
    int64_t rows = 0;
    for (auto _ : state) {
        auto browser = std::make_unique<TTableBrowserSeam>(*library);
        TTableBrowserSeam& seam = *browser;
        const auto start = std::chrono::steady_clock::now();
        seam.FocusTable(QStringLiteral("Parts"));
        seam.ShowDataBrowser(true);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rows += seam.Model() ? seam.Model()->rowCount() : 0;
        subject += seconds;
        peer += Sqlite3Seconds(fixture);
        state.SetIterationTime(seconds);
    }
    state.counters["rows_read"] = double(rows) / double(state.iterations());
    state.counters["subject_ms"] = subject * 1e3 / double(state.iterations());
    state.counters["sqlite3_ms"] = peer * 1e3 / double(state.iterations());
    state.counters["ratio"] = peer > 0 ? subject / peer : 0;
    if (rows == 0) state.SkipWithError("the browser read no row");
}

} // namespace

BENCHMARK(BM_OpenBrowser)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
