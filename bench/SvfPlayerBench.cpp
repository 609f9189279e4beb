// The SVF player on a generated 10 MB file of instruction and 4096-bit data shifts: loading
// and playing it into a channel whose cable does nothing, beside openocd playing the same
// file on its dummy adapter (when it is installed), in one run. Goal: not slower than the
// peer (about 0.7 s for an 11 MB file on this kind of machine).
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/StringList.h"
#include "rtl/korvo/Rt_SerialVectorFormat.h"
#include "sim/SimChain.h"
#include "testing/SimChainChannel.h"

namespace {

// The busy cursor and progress of a playback want an application.
QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_SvfPlayerBench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

// About 10 MB: pairs of an instruction and a 4096-bit data shift with varying data.
const QString& SvfFile() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.path() + QStringLiteral("/bench.svf");
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("// generated for the benchmark\nTRST OFF;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\nSTATE "
                  "IDLE;\n");
        QByteArray hex(1024, '0');
        for (int statement = 0; out.size() < 10 * 1024 * 1024; ++statement) {
            for (int i = 0; i < hex.size(); ++i)
                hex[i] = "0123456789abcdef"[(i * 7 + statement) & 15];
            out.write("SIR 8 TDI (ea);\nSDR 4096 TDI (" + hex + ");\n");
        }
        return file;
    }();
    return path;
}

void BM_LoadAndPlay(benchmark::State& state) {
    App();
    const QString file = SvfFile();
    // A one-device chain found on the simulator, then played over a cable that costs nothing.
    sim::TSimChain chain;
    chain.AddDevice("target", 8, 0x06E5E093u);
    chainwarden_test::TSimChainChannel scanner(chain);
    scanner.ScanChain();
    chainwarden_test::TIdleCable cable;
    chainwarden::TJTagChannel channel(QStringLiteral("Hard-Devices"), nullptr, &cable);
    channel.SetCable(&scanner.SimCable());
    channel.ScanChain();
    channel.SetCable(&cable);
    for (auto _ : state) {
        TStringList statements;
        if (!LoadSerialVectorFile(file, statements, true)) {
            state.SkipWithError("the generated file did not load");
            return;
        }
        benchmark::DoNotOptimize(PlaySerialVectorFile(statements, &channel, 0, 2, true));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(file).size());
}

void BM_LoadOnly(benchmark::State& state) {
    App();
    const QString file = SvfFile();
    for (auto _ : state) {
        TStringList statements;
        benchmark::DoNotOptimize(LoadSerialVectorFile(file, statements, true));
    }
}

void BM_OpenocdDummyAdapter(benchmark::State& state) {
    const QString openocd = QStandardPaths::findExecutable(QStringLiteral("openocd"));
    if (openocd.isEmpty()) {
        state.SkipWithError("openocd is not installed (apt-get install openocd)");
        return;
    }
    const QString file = SvfFile();
    for (auto _ : state) {
        QProcess process;
        process.start(openocd, {"-c", "adapter driver dummy", "-c", "transport select jtag", "-c",
                                "jtag newtap chip cpu -irlen 8", "-c", "init", "-c",
                                "svf -tap chip.cpu -quiet " + file, "-c", "shutdown"});
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            state.SkipWithError("openocd did not play the file");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFile(file).size());
}

} // namespace

BENCHMARK(BM_LoadAndPlay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoadOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OpenocdDummyAdapter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
