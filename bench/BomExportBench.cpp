// The Report Manager's exports of 10^4 bill-of-materials lines: the grid's CSV export and the
// plain workbook export (heading, borders, fonts, widths), each beside python3 writing the
// same rows in the same run, with its csv module and with openpyxl. Goals: the CSV within 2x
// of python3's, the workbook faster than openpyxl's.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "atlasdesk/bom/BomGrid.h"
#include "atlasdesk/bom/ExcelAutomation.h"
#include "OffscreenApplication.h"

namespace {

using namespace atlasdesk;

// The fixture's columns, RowTexts and the range(8) in both python3 headings have to agree on this
// count. The last column, index 7, is the integer quantity; the others are text.
constexpr int cColumns = 8;

// The same rows python3 makes: designator, comment, description, footprint, library
// reference, value, manufacturer part number and the quantity.
QStringList RowTexts(int I) {
    // Row 100 gives R100, 3K, "Resistor, thick film 9", FP9, RES, 3, MPN-100-X and 1. The comma in
    // the description makes python3's csv writer quote that field in every row.
    return {QStringLiteral("R%1").arg(I),
            QStringLiteral("%1K").arg(I % 97),
            QStringLiteral("Resistor, thick film %1").arg(I % 13),
            QStringLiteral("FP%1").arg(I % 13),
            QStringLiteral("RES"),
            QStringLiteral("%1").arg(I % 97),
            QStringLiteral("MPN-%1-X").arg(I),
            QString::number(1 + I % 4)};
}

// Has to stay in step with RowTexts, or the two sides write different data. It expects n to be set
// by the script text before it. Both scripts read their clock ahead of this line, so the peer's
// time includes making the rows, while the fixture is filled before the export's clock starts.
const char* const cPythonRows =
    "rows=[['R%d'%i,'%dK'%(i%97),'Resistor, thick film %d'%(i%13),'FP%d'%(i%13),'RES',str(i%97),"
    "'MPN-%d-X'%i,1+i%4] for i in range(n)]\n";

// Returns the seconds the script measures and prints itself, so starting the interpreter and its
// imports are not counted. With -c, Rows arrives as sys.argv[1] and File as sys.argv[2].
double PythonSeconds(const QString& Script, int Rows, const QString& File) {
    QProcess python;
    python.start(QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                       : QStringLiteral("python3"),
                 {QStringLiteral("-c"), Script, QString::number(Rows), File});
    // Ten minutes, as Qt's default wait of 30 seconds could cut off a long run. A failed start, a
    // timeout or a script error such as a missing openpyxl gives 0, which callers take as no
    // result.
    if (!python.waitForFinished(600000) || python.exitCode() != 0) return 0;
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().toDouble();
}

// An open table filled with the generated rows and a grid showing it. Grid points at the Table
// member beside it, so a copied or moved fixture would still refer to the old table. Table is
// declared first and so outlives Grid on destruction.
struct TGridFixture {
    explicit TGridFixture(int Rows) {
        for (int c = 0; c < cColumns; ++c) {
            TFieldDef def;
            def.Name = QStringLiteral("Column%1").arg(c);
            def.DataType = c == cColumns - 1 ? ftInteger : ftString;
            def.Size = 1026;
            Table.FieldDefs.push_back(def);
            TBomGridColumn column;
            column.Caption = def.Name;
            // Field numbers count from 1, here and in SetFieldValue below, while the loop counts
            // from 0.
            column.FieldNo = c + 1;
            column.Kind = c == cColumns - 1 ? 2 : 0;
            column.Visible = true;
            Grid.Columns.push_back(column);
        }
        Table.Open();
        for (int i = 0; i < Rows; ++i) {
            Table.Append();
            const QStringList texts = RowTexts(i);
            for (int c = 0; c < cColumns; ++c)
                Table.SetFieldValue(c + 1,
                                    c == cColumns - 1 ? QVariant(texts[c].toInt()) : QVariant(texts[c]));
        }
        Grid.Table = &Table;
    }
    TMemoryTable Table;
    TBomGrid Grid;
};

// Runs the export and its peer in turn within each iteration. Only the export lies between the
// clock readings; filling the fixture and running python3 stay out of the reported time. Export is
// called with the grid and the target path, and overwrites the same file each time.
template <typename F>
void Measure(benchmark::State& state, const QString& Peer, const char* Extension, F&& Export) {
    OffscreenApplication();
    const int rows = static_cast<int>(state.range(0));
    TGridFixture fixture(rows);
    // Deletes itself with both output files when the function returns.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("bom") + QLatin1String(Extension));
    double subject = 0, peer = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Export(fixture.Grid, file);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        subject += seconds;
        peer += PythonSeconds(Peer, rows, folder.filePath(QStringLiteral("peer") + QLatin1String(Extension)));
        state.SetIterationTime(seconds);
    }
    // Rows over all iterations: 3 iterations of 10000 rows make 30000 items, so 0.3 s in total
    // would show as 10 us per row.
    const double items = double(state.iterations()) * rows;
    state.SetItemsProcessed(int64_t(items));
    state.counters["subject_us"] = subject * 1e6 / items;
    state.counters["python3_us"] = peer * 1e6 / items;
    state.counters["ratio"] = peer > 0 ? subject / peer : 0;
    // QFileInfo gives size 0 for a missing file too, so this catches both an absent and an empty
    // export.
    if (QFileInfo(file).size() == 0) state.SkipWithError("nothing written");
    // The sum is 0 only when no python3 run gave a time; the ratio above is then 0 as well and
    // means nothing.
    if (peer == 0) state.SkipWithError("the python3 peer did not run");
}

void BM_ExportCsv(benchmark::State& state) {
    // newline='' leaves line ends to the csv module. The time is printed after the with block, so
    // flushing and closing the file are counted.
    const QString peer =
        QStringLiteral("import csv,sys,time\nn=int(sys.argv[1])\nt=time.perf_counter()\n") +
        QLatin1String(cPythonRows) +
        QStringLiteral("with open(sys.argv[2],'w',newline='',encoding='utf-8') as f:\n"
                       "  w=csv.writer(f); w.writerow(['Column%d'%c for c in range(8)]); w.writerows(rows)\n"
                       "print(time.perf_counter()-t)\n");
    Measure(state, peer, ".csv",
            [](const TBomGrid& Grid, const QString& File) { Grid.ExportText(File, u','); });
}

void BM_ExportWorkbook(benchmark::State& state) {
    // Borders go on every cell; the first row also gets the grey fill, bold font and centring.
    // Saving is inside the measured time, the openpyxl import is not.
    const QString peer =
        QStringLiteral(
            "import sys,time,openpyxl\nfrom openpyxl.styles import PatternFill,Font,Border,Side,Alignment\n"
            "n=int(sys.argv[1])\nt=time.perf_counter()\n") +
        QLatin1String(cPythonRows) +
        QStringLiteral("wb=openpyxl.Workbook(); ws=wb.active; ws.title='bom'\n"
                       "ws.append(['Column%d'%c for c in range(8)])\n"
                       "for r in rows: ws.append(r)\n"
                       "fill=PatternFill('solid',fgColor='FFC0C0C0'); thin=Side(style='thin')\n"
                       "b=Border(left=thin,right=thin,top=thin,bottom=thin)\n"
                       "for row in ws.iter_rows():\n"
                       "  for c in row: c.border=b\n"
                       "for c in ws[1]: c.fill=fill; c.font=Font(bold=True); "
                       "c.alignment=Alignment(horizontal='center')\n"
                       "wb.save(sys.argv[2])\nprint(time.perf_counter()-t)\n");
    Measure(state, peer, ".xlsx", [](const TBomGrid& Grid, const QString& File) {
        // A fresh list for each export, so nothing carries over from the iteration before.
        TUsedRowsColumnsList used;
        ExportGridToExcel(Grid.ExportSource(), File, QStringLiteral("bom"), used, 2);
    });
}

} // namespace

// Manual time makes the library use SetIterationTime; its own clock would count the python3 run as
// well. The fixed iteration count keeps it from repeating the loop, and starting python3 again,
// until a minimum time is reached.
BENCHMARK(BM_ExportCsv)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportWorkbook)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
