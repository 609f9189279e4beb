// KiCad boards: the largest board of the installed KiCad demos (kicad-demos) and a generated
// board of 100,000 pads, each read into the editor's board model beside the bare token pass
// over the same bytes (the s-expression scan alone), in one run over bytes held in memory.
// Goal: the read within 3x of the token pass (compare bytes_per_second).
#include <benchmark/benchmark.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbView.h"
#include "OffscreenApplication.h"
#include "rtl/util/Rt_SExpression.h"

namespace {

QByteArray LargestDemoBoard() {
    QByteArray largest;
    QDirIterator it(QStringLiteral(RACKMERE_KICAD_DEMOS), {QStringLiteral("*.kicad_pcb")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.size() > largest.size() && file.open(QIODevice::ReadOnly)) largest = file.readAll();
    }
    return largest;
}

// 25,000 four-pad footprints in a grid, each pad on a net of its own neighbours, and a track
// between each footprint's first two pads.
QByteArray GeneratedBoard() {
    constexpr int cFootprints = 25000, cNets = 5000;
    QByteArray b =
        "(kicad_pcb (version 20211014) (generator bench)\n"
        "  (layers (0 \"F.Cu\" signal) (31 \"B.Cu\" signal) (37 \"F.SilkS\" user))\n  (net 0 \"\")\n";
    for (int n = 1; n <= cNets; ++n)
        b += "  (net " + QByteArray::number(n) + " \"N" + QByteArray::number(n) + "\")\n";
    for (int f = 0; f < cFootprints; ++f) {
        const double x = (f % 200) * 5.0, y = (f / 200) * 5.0;
        b += "  (footprint \"lib:SO4\" (layer \"F.Cu\") (at " + QByteArray::number(x) + ' ' +
             QByteArray::number(y) + " 90)\n    (fp_text reference \"U" + QByteArray::number(f) +
             "\" (at 0 -2) (layer \"F.SilkS\") (effects (font (size 1 1))))\n"
             "    (fp_text value \"X\" (at 0 2) (layer \"F.SilkS\"))\n";
        for (int p = 1; p <= 4; ++p) {
            const int net = (f + p) % cNets + 1;
            b += "    (pad \"" + QByteArray::number(p) + "\" smd rect (at " + QByteArray::number(p - 2.5) +
                 " 0) (size 0.6 1.2) (layers \"F.Cu\" \"F.Paste\" \"F.Mask\") (net " +
                 QByteArray::number(net) + " \"N" + QByteArray::number(net) + "\"))\n";
        }
        b += "  )\n  (segment (start " + QByteArray::number(x - 1.5) + ' ' + QByteArray::number(y) +
             ") (end " + QByteArray::number(x - 0.5) + ' ' + QByteArray::number(y) +
             ") (width 0.2) (layer \"F.Cu\") (net 1))\n";
    }
    return b + ")\n";
}

const QByteArray& Board(int Which) {
    static const QByteArray demo = LargestDemoBoard(), generated = GeneratedBoard();
    return Which == 0 ? demo : generated;
}

void TokenPass(benchmark::State& State) {
    const QByteArray& bytes = Board(int(State.range(0)));
    if (bytes.isEmpty()) return State.SkipWithError("the KiCad demos are not installed");
    size_t nodes = 0;
    for (auto _ : State)
        nodes += TSExprDocument(bytes).NodeCount();
    benchmark::DoNotOptimize(nodes);
    State.SetBytesProcessed(State.iterations() * bytes.size());
}

void Read(benchmark::State& State) {
    const QByteArray& bytes = Board(int(State.range(0)));
    if (bytes.isEmpty()) return State.SkipWithError("the KiCad demos are not installed");
    size_t pads = 0;
    for (auto _ : State)
        pads += pcb_editor::ReadKicadBoard(QStringLiteral("/bench/board.kicad_pcb"), bytes)->OfKind(2).size();
    benchmark::DoNotOptimize(pads);
    State.SetBytesProcessed(State.iterations() * bytes.size());
    State.counters["pads"] = double(pads) / double(State.iterations());
}

// The generated board drawn as the view draws it into a window: whole (range 0 = 1) and zoomed
// 16 times about its middle; with the window as the part to draw (range 1 = 1), or, as the view
// drew before it culled, everything (range 1 = 0). Goal: the zoomed view costs what it shows.
void Draw(benchmark::State& State) {
    OffscreenApplication();
    static const std::unique_ptr<pcb_editor::TPcbBoard> board =
        pcb_editor::ReadKicadBoard(QStringLiteral("/bench/board.kicad_pcb"), Board(1));
    QImage image(1600, 1000, QImage::Format_RGB32);
    const QRectF window(image.rect());
    QTransform transform = pcb_editor::TPcbPainter::FitBoard(*board, window);
    const double zoom = double(State.range(0));
    QTransform around;
    around.translate(window.center().x(), window.center().y());
    around.scale(zoom, zoom);
    around.translate(-window.center().x(), -window.center().y());
    transform = transform * around;
    const pcb_editor::TPcbPaintState state;
    for (auto _ : State) {
        QPainter painter(&image);
        pcb_editor::TPcbPainter::Paint(painter, *board, transform, state, State.range(1) ? window : QRectF());
    }
    State.counters["zoom"] = zoom;
}

// 0: the largest demo board; 1: the generated board.
BENCHMARK(TokenPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Read)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Draw)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({16, 0})
    ->Args({16, 1})
    ->ArgNames({"zoom", "culled"})
    ->Unit(benchmark::kMillisecond);

} // namespace
