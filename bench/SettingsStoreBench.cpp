// Settings writes against QSettings in INI format doing the same, each iteration timing both
// side by side ("ratio" is ours over QSettings): a batch of 1,000 writes saved once, and
// 100 single writes each saved on its own. Both sides sync their file to disk on saving.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <QSettings>
#include <QTemporaryDir>

#include "platform/Registry.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int cSections = 20;

// A folder of the run's own for both stores.
const QString& BenchFolder() {
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        auto dir = std::make_unique<QTemporaryDir>();
        qputenv("RACKMERE_SETTINGS_ROOT", dir->path().toLocal8Bit());
        return dir;
    }();
    static const QString path = folder->path();
    return path;
}

QString Section(int i) {
    return QStringLiteral("Section%1").arg(i % cSections);
}

QString Name(int i) {
    return QStringLiteral("Value%1").arg(i);
}

double Seconds(TClock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Runs ours and the peer once per iteration, timing ours; reports both and their ratio.
template <typename Ours, typename Peer> void SideBySide(benchmark::State& state, Ours ours, Peer peer) {
    BenchFolder();
    double oursTotal = 0, peerTotal = 0;
    for (auto _ : state) {
        const auto start = TClock::now();
        ours();
        const auto middle = TClock::now();
        peer();
        const auto end = TClock::now();
        oursTotal += Seconds(middle - start);
        peerTotal += Seconds(end - middle);
        state.SetIterationTime(Seconds(middle - start));
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursTotal / n * 1e3;
    state.counters["QSettings_ms"] = peerTotal / n * 1e3;
    state.counters["ratio"] = peerTotal > 0 ? oursTotal / peerTotal : 0;
}

QString PeerFile() {
    return BenchFolder() + QStringLiteral("/peer.ini");
}

void BM_Settings_Batch1000(benchmark::State& state) {
    SideBySide(
        state,
        [] {
            TRegistryIniFile store(QStringLiteral("Software\\Bench\\Batch"));
            for (int i = 0; i < 1000; ++i)
                store.WriteInteger(Section(i), Name(i), i);
        },
        [] {
            QSettings peer(PeerFile(), QSettings::IniFormat);
            for (int i = 0; i < 1000; ++i)
                peer.setValue(Section(i) + u'/' + Name(i), i);
            peer.sync();
        });
}
BENCHMARK(BM_Settings_Batch1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Settings_Single100(benchmark::State& state) {
    SideBySide(
        state,
        [] {
            TRegistry store;
            store.OpenKey(QStringLiteral("\\Software\\Bench\\Single"), true);
            for (int i = 0; i < 100; ++i)
                store.WriteInteger(Name(i), i);
        },
        [] {
            QSettings peer(PeerFile(), QSettings::IniFormat);
            for (int i = 0; i < 100; ++i) {
                peer.setValue(QStringLiteral("Single/") + Name(i), i);
                peer.sync();
            }
        });
}
BENCHMARK(BM_Settings_Single100)->UseManualTime()->Unit(benchmark::kMillisecond);

// One value written to a store of about 1 MB (16,000 values), as the writers of a large
// settings store pay for each save: reading it again, writing it whole, syncing it.
void BM_Settings_SingleWriteTo1MBStore(benchmark::State& state) {
    BenchFolder();
    {
        TRegistryIniFile store(QStringLiteral("Software\\Bench\\Big"));
        for (int i = 0; i < 16000; ++i)
            store.WriteString(QStringLiteral("S%1").arg(i / 100), Name(i), QString(52, u'x'));
    }
    TRegistry store;
    store.OpenKey(QStringLiteral("\\Software\\Bench\\Big"), true);
    int i = 0;
    for (auto _ : state)
        store.WriteInteger(QStringLiteral("Counter"), ++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Settings_SingleWriteTo1MBStore)->Unit(benchmark::kMillisecond);

} // namespace
