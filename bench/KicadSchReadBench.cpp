// Every sheet of the installed KiCad demos (kicad-demos): the bare token pass over the
// bytes (the s-expression scan alone) beside the whole read into the editor's model and
// the workspace's read of each sheet into its nets, in one run over the same bytes held in
// memory (and the read alone between them). Goal: read and compile within 3x of the token
// pass (compare bytes_per_second).
// The drawing of one real sheet copied 1, 4 and 16 times side by side into one sheet
// (`OneSheetCopies`): the read and compile grow with the sheet, per copy (`us_per_copy`).
// A 1,000-pin symbol placed 250 and 1,000 times on one line each (`ManyPlacementsOfABigSymbol`):
// the read alone, and the heap the sheet holds (`held_mb`). At 1,000 placements (a million
// pins, 150 KB), the process that reads it once (the sheet test; the fuzz target with
// -detect_leaks=0, which otherwise reads it twice):
//   each pin a heap object with texts of its own: 15 s, 1.4 GB
//   the body's pins read once and shared: 1.1 s, 368 MB (test); 8.1 s, 575 MB (fuzz, read twice)
//   a placement's pins in one block, compile marks made only when marked, the sheet's index
//   pooled: 0.7 s, 299 MB (test, here 126 ms and 253 MB held); 1.7 s, 384 MB (fuzz)
//   the placements share the body's pins until something reaches them: here 18 ms, 0.9 MB held
// The 4,000-pin symbol placed 1,000 times (`OpenAndDrawManyPlacementsOfABigSymbol`), read and
// drawn whole: 1.9 s of CPU and 1.0 GB resident before the placements shared their pins;
// 0.32 s and 13 MB over the process's base after.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include <malloc.h>

#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/projects/Project.h"
#include "editors/sch/KicadSchReader.h"
#include "editors/sch/SchServer.h"
#include "editors/sch/SchView.h"
#include "OffscreenApplication.h"
#include "rtl/util/Rt_SExpression.h"
#include "testing/KicadManyPinSheet.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/SchEditorModule.h"

namespace {

struct TDemoSheet {
    QString Path;
    QByteArray Bytes;
};

const std::vector<TDemoSheet>& DemoSheets() {
    static const std::vector<TDemoSheet> sheets = [] {
        std::vector<TDemoSheet> found;
        QDirIterator it(QStringLiteral(RACKMERE_KICAD_DEMOS), {QStringLiteral("*.kicad_sch")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly)) found.push_back({file.fileName(), file.readAll()});
        }
        return found;
    }();
    return sheets;
}

int64_t TotalBytes() {
    int64_t total = 0;
    for (const TDemoSheet& sheet : DemoSheets())
        total += sheet.Bytes.size();
    return total;
}

void TokenPass(benchmark::State& State) {
    if (DemoSheets().empty()) return State.SkipWithError("the KiCad demos are not installed");
    size_t nodes = 0;
    for (auto _ : State)
        for (const TDemoSheet& sheet : DemoSheets())
            nodes += TSExprDocument(sheet.Bytes).NodeCount();
    benchmark::DoNotOptimize(nodes);
    State.SetBytesProcessed(State.iterations() * TotalBytes());
}

// The read into the editor's model alone.
void Read(benchmark::State& State) {
    if (DemoSheets().empty()) return State.SkipWithError("the KiCad demos are not installed");
    size_t objects = 0;
    for (auto _ : State)
        for (const TDemoSheet& sheet : DemoSheets())
            objects += sch_editor::ReadKicadSheet(sheet.Path, sheet.Bytes)->Live.size();
    benchmark::DoNotOptimize(objects);
    State.SetBytesProcessed(State.iterations() * TotalBytes());
}

void ReadAndCompile(benchmark::State& State) {
    if (DemoSheets().empty()) return State.SkipWithError("the KiCad demos are not installed");
    testing_support::TModelTestEnvironment environment;
    // The editor's server holding sheets read from bytes in memory, as from their files.
    InterfacePtr<sch_testing::TSchModule> module(new sch_testing::TSchModule);
    environment.Client->Serve(QStringLiteral("SCH"), module.Get());
    atlasdesk::TProject project;
    int64_t nets = 0;
    for (auto _ : State)
        for (const TDemoSheet& sheet : DemoSheets()) {
            InterfacePtr<sch_editor::TSchSheet> read = sch_editor::ReadKicadSheet(sheet.Path, sheet.Bytes);
            // As the server keeps it when it reads the file: otherwise the compile takes the
            // sheet for changed on disk and reads it a second time.
            const QFileInfo info(sheet.Path);
            read->FileSize = info.size();
            read->FileModified = info.lastModified();
            module->Server->Adopt(sheet.Path, read);
            atlasdesk::TDocumentSCH document(&project, sheet.Path);
            document.ReadModel();
            nets += document.Nets.GetCount();
            document.ClearModel();
            module->Server->Close(sheet.Path);
            // The test environment's message list keeps every line it is given; the
            // workspace's own drops a document's lines when the document is read again.
            environment.ClearLines();
        }
    State.counters["nets"] = double(nets) / double(std::max<int64_t>(1, State.iterations()));
    State.SetBytesProcessed(State.iterations() * TotalBytes());
}

// One sheet of Copies of the demos' largest flat sheet, each moved beside the last on a grid
// (the copies' nets keep their names, so named nets join across copies as on one sheet).
QByteArray CopiedSheet(int Copies) {
    const TDemoSheet* largest = nullptr;
    for (const TDemoSheet& sheet : DemoSheets())
        if (!sheet.Bytes.contains("(sheet ") && (!largest || sheet.Bytes.size() > largest->Bytes.size()))
            largest = &sheet;
    if (!largest) return QByteArray();
    const TSExprDocument d(largest->Bytes);
    QByteArray head = "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"User\" 2000 2000)\n";
    QByteArray drawing;
    for (uint32_t item : d.Children(d.Root())) {
        const QByteArrayView name = d.Head(item);
        const QByteArray text = d.Raw(item).toByteArray() + '\n';
        if (name == "lib_symbols")
            head += text;
        else if (name != "version" && name != "generator" && name != "paper" && name != "uuid" &&
                 name != "sheet_instances" && name != "symbol_instances")
            drawing += text;
    }
    static const QRegularExpression place(
        QStringLiteral(R"(\((at|xy|start|end|center|mid) (-?[0-9.]+) (-?[0-9.]+))"));
    QByteArray sheet = head;
    const QString text = QString::fromUtf8(drawing);
    const int side = int(std::ceil(std::sqrt(double(Copies))));
    for (int copy = 0; copy < Copies; ++copy) {
        const double dx = copy % side * 450.0, dy = copy / side * 320.0;
        QString moved;
        qsizetype last = 0;
        for (auto it = place.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            moved += QStringView(text).sliced(last, m.capturedStart() - last);
            moved += QStringLiteral("(%1 %2 %3")
                         .arg(m.captured(1))
                         .arg(m.captured(2).toDouble() + dx)
                         .arg(m.captured(3).toDouble() + dy);
            last = m.capturedEnd();
        }
        moved += QStringView(text).sliced(last);
        sheet += moved.toUtf8();
    }
    return sheet + ")\n";
}

// One sheet of 1, 4 or 16 copies read and compiled: per copy the same time at any count.
void OneSheetCopies(benchmark::State& State) {
    const int copies = int(State.range(0));
    static std::map<int, QByteArray> sheets;
    QByteArray& bytes = sheets[copies];
    if (bytes.isEmpty()) bytes = CopiedSheet(copies);
    if (bytes.isEmpty()) return State.SkipWithError("the KiCad demos are not installed");
    const QString path = QStringLiteral("/copies/Copies%1.kicad_sch").arg(copies);
    testing_support::TModelTestEnvironment environment;
    InterfacePtr<sch_testing::TSchModule> module(new sch_testing::TSchModule);
    environment.Client->Serve(QStringLiteral("SCH"), module.Get());
    atlasdesk::TProject project;
    int64_t nets = 0;
    double read = 0, whole = 0;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        InterfacePtr<sch_editor::TSchSheet> sheet = sch_editor::ReadKicadSheet(path, bytes);
        read += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        module->Server->Adopt(path, sheet);
        atlasdesk::TDocumentSCH document(&project, path);
        document.ReadModel();
        nets += document.Nets.GetCount();
        document.ClearModel();
        module->Server->Close(path);
        whole += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        environment.ClearLines();
    }
    const double runs = double(std::max<int64_t>(1, State.iterations()));
    State.counters["nets"] = double(nets) / runs;
    State.counters["read_us_per_copy"] = read * 1e6 / runs / copies;
    State.counters["us_per_copy"] = whole * 1e6 / runs / copies;
    State.SetBytesProcessed(State.iterations() * bytes.size());
}

// One sheet of a 1,000-pin symbol placed Placements times, each a line of its own.
QByteArray BigSymbolSheet(int Placements) {
    return testing_support::KicadManyPinSheet(1000, Placements);
}

void ManyPlacementsOfABigSymbol(benchmark::State& State) {
    const QByteArray bytes = BigSymbolSheet(int(State.range(0)));
    double held = 0;
    for (auto _ : State) {
        const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        InterfacePtr<sch_editor::TSchSheet> sheet =
            sch_editor::ReadKicadSheet(QStringLiteral("big.kicad_sch"), bytes);
        held += double(mallinfo2().uordblks + mallinfo2().hblkhd - before);
        benchmark::DoNotOptimize(sheet.Get());
    }
    State.counters["held_mb"] = held / 1e6 / double(std::max<int64_t>(1, State.iterations()));
    State.counters["pins"] = double(State.range(0)) * 1000;
    State.SetBytesProcessed(State.iterations() * bytes.size());
}

// The sheet of a 4,000-pin symbol placed 1,000 times drawn as the view draws it: the whole
// sheet fitted into a window, and a window's worth of it at the view's largest zoom.
// Goal: each in well under a second.
// The same in a square body placed close together (`dense`: 1): every pin and its texts in the
// window at once, tall enough to be drawn. Each text shaped and drawn afresh: 2.4-6.2 s whole;
// texts shaped once per paint, the placements' pins from their body's shared picture: see the note.
void DrawManyPlacementsOfABigSymbol(benchmark::State& State) {
    OffscreenApplication();
    const bool dense = State.range(1) != 0;
    static const InterfacePtr<sch_editor::TSchSheet> tall = sch_editor::ReadKicadSheet(
        QStringLiteral("big.kicad_sch"), testing_support::KicadManyPinSheet(4000, 1000));
    static const InterfacePtr<sch_editor::TSchSheet> square = sch_editor::ReadKicadSheet(
        QStringLiteral("dense.kicad_sch"), testing_support::KicadDenseManyPinSheet(4000, 1000));
    const InterfacePtr<sch_editor::TSchSheet>& sheet = dense ? square : tall;
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    const QRectF window(image.rect());
    QTransform transform = sch_editor::TSchPainter::FitSheet(*sheet, window);
    if (State.range(0) > 1) {
        QTransform zoom;
        zoom.translate(window.center().x(), window.center().y());
        zoom.scale(double(State.range(0)), double(State.range(0)));
        zoom.translate(-window.center().x(), -window.center().y());
        transform = transform * zoom;
    }
    for (auto _ : State) {
        QPainter painter(&image);
        sch_editor::TSchPainter::Paint(painter, *sheet, transform, true, window);
    }
    State.counters["zoom"] = double(State.range(0));
    State.counters["dense"] = double(State.range(1));
}

// A symbol of P pins placed N times read and made into the workspace's model of the sheet (its
// parts, pins and nets), as a compile makes it: the time and the heap the model holds grow with
// the pins, P x N (`us_per_pin`, `held_bytes_per_pin`; compare the rows of one P or one N).
// Before the model took each pin's swap id from a field found once per symbol: a sheet of 4,000
// pins placed 1,000 times did not end, one of P pins placed 100 times grew as P^1.5-2.
void CompileManyPlacements(benchmark::State& State) {
    const int pins = int(State.range(0)), placements = int(State.range(1));
    // Every pin on the page: one off it is reported, each on its own.
    const QByteArray bytes = testing_support::KicadDenseManyPinSheet(pins, placements);
    const QString path = QStringLiteral("/many/Many%1x%2.kicad_sch").arg(pins).arg(placements);
    testing_support::TModelTestEnvironment environment;
    InterfacePtr<sch_testing::TSchModule> module(new sch_testing::TSchModule);
    environment.Client->Serve(QStringLiteral("SCH"), module.Get());
    atlasdesk::TProject project;
    double held = 0, seconds = 0;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        InterfacePtr<sch_editor::TSchSheet> sheet = sch_editor::ReadKicadSheet(path, bytes);
        module->Server->Adopt(path, sheet);
        atlasdesk::TDocumentSCH document(&project, path);
        document.ReadModel();
        held += double(mallinfo2().uordblks + mallinfo2().hblkhd - before);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(document.Nets.GetCount());
        document.ClearModel();
        module->Server->Close(path);
        environment.ClearLines();
    }
    const double runs = double(std::max<int64_t>(1, State.iterations())), all = double(pins) * placements;
    State.counters["held_bytes_per_pin"] = held / runs / all;
    State.counters["us_per_pin"] = seconds * 1e6 / runs / all;
}

// The process's resident memory now and at its highest (kB), as /proc/self/status gives them.
std::pair<double, double> ResidentKb() {
    std::ifstream status("/proc/self/status");
    double rss = 0, peak = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) rss = std::stod(line.substr(6));
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6));
    }
    return {rss, peak};
}

// The 4,000-pin symbol placed 1,000 times opened as the editor opens it (read from its bytes)
// and drawn whole into a window, each time afresh: the CPU it takes, and how far the process's
// resident memory rose above what it held before (`rss_over_base_mb`, from the high-water mark:
// run this benchmark alone). Goal: under a second and under 100 MB.
void OpenAndDrawManyPlacementsOfABigSymbol(benchmark::State& State) {
    OffscreenApplication();
    const QByteArray bytes = testing_support::KicadManyPinSheet(4000, 1000);
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    const double base = ResidentKb().first;
    for (auto _ : State) {
        const InterfacePtr<sch_editor::TSchSheet> sheet =
            sch_editor::ReadKicadSheet(QStringLiteral("big.kicad_sch"), bytes);
        QPainter painter(&image);
        const QRectF window(image.rect());
        sch_editor::TSchPainter::Paint(painter, *sheet, sch_editor::TSchPainter::FitSheet(*sheet, window),
                                       true, window);
    }
    State.counters["rss_over_base_mb"] = (ResidentKb().second - base) / 1024;
    State.counters["file_kb"] = double(bytes.size()) / 1024;
}

BENCHMARK(TokenPass)->Unit(benchmark::kMillisecond);
BENCHMARK(Read)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndCompile)->Unit(benchmark::kMillisecond);
BENCHMARK(OneSheetCopies)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(ManyPlacementsOfABigSymbol)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawManyPlacementsOfABigSymbol)
    ->Args({1, 0})
    ->Args({64, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndDrawManyPlacementsOfABigSymbol)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileManyPlacements)
    ->Args({100, 100})
    ->Args({400, 100})
    ->Args({1000, 100})
    ->Args({1000, 400})
    ->Args({4000, 100})
    ->Unit(benchmark::kMillisecond);

} // namespace
