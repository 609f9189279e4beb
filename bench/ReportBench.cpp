// Reports and bills of materials beside their standard peers, in one run each:
// - a report of 10^4 rows written and turned into HTML through the default stylesheet,
//   beside xsltproc turning the same XML with the same stylesheet (goal: within 1.5x);
// - 10^5 lines of a CSV bill of materials read, beside python3's csv module reading the same
//   file (goal: faster).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "atlasdesk/outputs/BomReader.h"
#include "BenchPeer.h"
#include "platform/AtomicFile.h"
#include "rtl/output/RT_Report.h"

namespace {

void WriteRows(TBaseReport& Report, int Rows) {
    Report.WriteHeader();
    Report.WriteTableHeaderFromArray(QStringLiteral("Parts"),
                                     {QStringLiteral("Designator"), QStringLiteral("LibRef"),
                                      QStringLiteral("Description"), QStringLiteral("Count")},
                                     0);
    // The values vary from row to row: i = 100 gives R100, RES, "Resistor 3 k" and a count of 2.
    for (int i = 0; i < Rows; ++i)
        Report.WriteRow({QStringLiteral("R%1").arg(i), QStringLiteral("RES"),
                         QStringLiteral("Resistor %1 k").arg(i % 97), QString::number(i % 7)},
                        {QStringLiteral("width:25%")});
    Report.EndTable();
    Report.EndReport();
}

// Returns false when the program cannot be started, runs longer than 120 seconds or exits with a
// code other than 0. Arguments go as a list without a shell, so paths with spaces need no quoting.
// After a timeout the QProcess destructor kills the child.
bool Run(const QString& Program, const QStringList& Arguments) {
    QProcess process;
    process.start(Program, Arguments);
    return process.waitForFinished(120000) && process.exitCode() == 0;
}

void BM_ReportThroughTheDefaultStylesheet(benchmark::State& state) {
    const int rows = int(state.range(0));
    // The directory is deleted with this object, so it must outlive everything that reads or
    // writes in it; declared first, it is destroyed last.
    QTemporaryDir folder;
    // The macro must expand to a plain string literal, since QStringLiteral works on nothing else.
    const QString xsl = QStringLiteral(REPORT_DEFAULT_XSL);
    TGeneralReport sample(QStringLiteral("Parts"), folder.filePath(QStringLiteral("Peer.html")));
    WriteRows(sample, rows);
    // Saved once before timing, as the input of xsltproc. The peer thus starts from finished XML
    // but pays for a new process each time, while our side writes all its rows again in every run.
    const QString xml = sample.SaveXML();
    const QString peerOut = folder.filePath(QStringLiteral("Peer.html"));
    MeasureAgainstPeerWallTime(
        state, rows,
        [&] {
            // A new report for each run, so that rows from an earlier run are not carried into the
            // next.
            TGeneralReport report(QStringLiteral("Parts"), QString());
            WriteRows(report, rows);
            benchmark::DoNotOptimize(report.TransformToFile(folder.filePath(QStringLiteral("Parts")), xsl));
        },
        [&] {
            if (!Run(QStringLiteral("xsltproc"), {QStringLiteral("-o"), peerOut, xsl, xml}))
                state.SkipWithError("xsltproc did not run");
        });
}
BENCHMARK(BM_ReportThroughTheDefaultStylesheet)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CsvBomRead(benchmark::State& state) {
    const int lines = int(state.range(0));
    QTemporaryDir folder;
    QByteArray text = "Comment,Designator,LibRef,Description\r\n";
    // Each line holds two designators in one quoted field: i = 3 gives "R6,R7". The description
    // has a comma inside its quotes too, so splitting at commas alone would break the columns.
    for (int i = 0; i < lines; ++i)
        text += "10k,\"R" + QByteArray::number(2 * i) + ",R" + QByteArray::number(2 * i + 1) +
                "\",RES,\"Resistor, thick film\"\r\n";
    const QString csv = folder.filePath(QStringLiteral("bom.csv"));
    SaveFileAtomically(csv, text);
    // The script finds the designator column by its lower-cased heading and counts designators,
    // not lines: 100000 lines give 200000. With -c, the file's path arrives as sys.argv[1].
    const QString script = QStringLiteral("import csv, sys\n"
                                          "rows = 0\n"
                                          "with open(sys.argv[1], newline='') as f:\n"
                                          "    r = csv.reader(f)\n"
                                          "    head = next(r)\n"
                                          "    d = [h.lower() for h in head].index('designator')\n"
                                          "    for row in r:\n"
                                          "        if row: rows += len(row[d].replace(',', ' ').split())\n");
    MeasureAgainstPeerWallTime(
        state, lines,
        [&] {
            const std::unique_ptr<atlasdesk::TBomReader> reader = atlasdesk::CreateBomReader(csv, QString());
            benchmark::DoNotOptimize(reader->Read());
        },
        [&] {
            // The time of this side includes starting the python3 interpreter, not only reading
            // the file.
            if (!Run(QStringLiteral("python3"), {QStringLiteral("-c"), script, csv}))
                state.SkipWithError("python3 did not run");
        });
}
BENCHMARK(BM_CsvBomRead)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
