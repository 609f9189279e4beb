// A vendor tool's output through the console runner: 10^6 lines of 80 characters from a
// child, cut into lines and handed to a counting handler, beside the same child piped into
// wc -l. Goal: the runner within 2x of the pipe.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

#include "rtl/korvo/Rt_ConsoleAppWrapper.h"

namespace {

constexpr int cLines = 1000000;

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "bench_ConsoleRunnerBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

QString FakeTool() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/fakes/vendortools/faketool");
}

const QString cParameters = QStringLiteral("--lines %1 80").arg(cLines);

void BM_ConsoleRunner_LinesToCountingHandler(benchmark::State& state) {
    EnsureApplication();
    for (auto _ : state) {
        int64_t lines = 0;
        TConsoleAppWrapper runner(
            FakeTool(), cParameters, QString(), QString(),
            [&](const QString& line) { lines += line.size() == 80; }, nullptr, true, 0, true);
        runner.Execute(600, false, 0);
        if (lines != cLines) state.SkipWithError("lines lost");
    }
    state.SetItemsProcessed(state.iterations() * cLines);
}
BENCHMARK(BM_ConsoleRunner_LinesToCountingHandler)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConsoleRunner_SameChildPipedIntoWc(benchmark::State& state) {
    EnsureApplication();
    for (auto _ : state) {
        QProcess child, wc;
        child.setStandardOutputProcess(&wc);
        child.start(FakeTool(), QProcess::splitCommand(cParameters));
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l")});
        child.waitForFinished(-1);
        wc.waitForFinished(-1);
        // The tool's banner line comes first.
        if (wc.readAll().trimmed().toLongLong() != cLines + 1) state.SkipWithError("wc counted otherwise");
    }
    state.SetItemsProcessed(state.iterations() * cLines);
}
BENCHMARK(BM_ConsoleRunner_SameChildPipedIntoWc)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
