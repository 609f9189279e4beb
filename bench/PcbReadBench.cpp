// The PCB reader on one board held open by the fake PCB editor (testing/fakes/FakeTrackwell,
// copied beside the benchmark into System/): components of ten pads each, every pad on a
// net of its own pair of components (the nets named out of the editor's order), read through the editor's
// flat functions and pad interfaces into the document's model. Boards of 10^3, 10^4 and 10^5 pads; the fake's
// own time is measured apart (fake_time_per_pad) and taken out of reader_time_per_pad. Goal:
// reader_time_per_pad at 10^5 within 2x of 10^3.
//
// The fake times each of its calls with two clock readings, and about one reading's cost of each
// call falls outside the interval it measures (some 14 calls a pad, ~25 ns a reading on a virtual
// machine): that is the fake's, not the reader's, so the cost of the timing is calibrated once and
// taken out too (fake_timing_per_pad_ns). page_faults_per_read counts the faults inside the read.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "atlasdesk/documents/DocumentPCB.h"
#include "platform/Modules.h"
#include "platform/SettingsRoot.h"
#include "testing/ModelTestEnvironment.h"

namespace {

using namespace atlasdesk;

struct TFakeEditor {
    TFakeEditor() {
        module = LoadLibrary(ProgramFolder() + QStringLiteral("/System/Trackwell.so"));
        if (!module) return;
        open = reinterpret_cast<uint32_t (*)(const char*)>(GetProcAddress(module, "FakeTrackwell_OpenBoard"));
        close = reinterpret_cast<void (*)()>(GetProcAddress(module, "FakeTrackwell_CloseBoards"));
        nanoseconds = reinterpret_cast<int64_t (*)()>(GetProcAddress(module, "FakeTrackwell_Nanoseconds"));
        timedCalls = reinterpret_cast<int64_t (*)()>(GetProcAddress(module, "FakeTrackwell_TimedCalls"));
        nextObject =
            reinterpret_cast<TPcbHandle (*)(TPcbHandle)>(GetProcAddress(module, "PcbApi_GetNextObject"));
        server = reinterpret_cast<IServerModule* (*)()>(GetProcAddress(module, "FakeTrackwell_Server"));
    }
    HMODULE module = nullptr;
    uint32_t (*open)(const char*) = nullptr;
    void (*close)() = nullptr;
    int64_t (*nanoseconds)() = nullptr;
    int64_t (*timedCalls)() = nullptr;
    TPcbHandle (*nextObject)(TPcbHandle) = nullptr;
    IServerModule* (*server)() = nullptr;
};

double Nanoseconds(std::chrono::steady_clock::duration Duration) {
    return std::chrono::duration<double, std::nano>(Duration).count();
}

// What the fake's timing costs a call beyond the time it reports: a timed call that does next
// to nothing (the next object of no iterator), less the time it reports and less an untimed
// call of the same kind. The least of several rounds, so that a round the machine interrupted
// counts for nothing.
double TimingCostPerCall(const TFakeEditor& Editor) {
    constexpr int cCalls = 20000;
    double best = 1e9;
    for (int round = 0; round < 15; ++round) {
        const int64_t inside = Editor.nanoseconds();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < cCalls; ++i)
            benchmark::DoNotOptimize(Editor.nextObject(0));
        const double timed =
            Nanoseconds(std::chrono::steady_clock::now() - start) - double(Editor.nanoseconds() - inside);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < cCalls; ++i)
            benchmark::DoNotOptimize(Editor.nanoseconds());
        const double untimed = Nanoseconds(std::chrono::steady_clock::now() - start);
        best = std::min(best, (timed - untimed) / cCalls);
    }
    return std::max(0.0, best);
}

long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

QJsonObject Board(int32_t Pads) {
    QJsonArray nets, components;
    const int32_t perComponent = 10, count = Pads / perComponent, netCount = count * perComponent / 2;
    // As on a real board, the editor's order of the nets is not the order of their names.
    const auto netName = [netCount](int32_t Net) {
        return QStringLiteral("N%1").arg(int64_t(Net) * 7919 % netCount);
    };
    for (int32_t n = 0; n < netCount; ++n)
        nets << netName(n);
    for (int32_t c = 0; c < count; ++c) {
        QJsonArray pads;
        for (int32_t p = 0; p < perComponent; ++p) {
            // Components 2k and 2k+1 share their nets, pad by pad.
            const int32_t net = (c / 2) * perComponent + p;
            pads << QJsonObject{{"name", QString::number(p + 1)},
                                {"x", c * 100000 + p * 1000},
                                {"y", 0},
                                {"net", netName(net)}};
        }
        components << QJsonObject{{"designator", QStringLiteral("U%1").arg(c + 1)},
                                  {"pattern", "DIP10"},
                                  {"uniqueId", QStringLiteral("\\S\\U%1").arg(c + 1)},
                                  {"pads", pads}};
    }
    return QJsonObject{{"nets", nets}, {"components", components}};
}

void BoardRead(benchmark::State& State) {
    TFakeEditor editor;
    if (!editor.open || !editor.timedCalls) {
        State.SkipWithError("System/Trackwell.so (the fake PCB editor) is not beside the benchmark");
        return;
    }
    testing_support::TModelTestEnvironment environment;
    environment.Client->Serve(QStringLiteral("PCB"), editor.server());
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/Board.PcbDoc");
    const int32_t pads = int32_t(State.range(0));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(Board(pads)).toJson(QJsonDocument::Compact));
    }
    editor.close();
    editor.open(path.toUtf8().constData());
    TDocumentPCB document(nullptr, path);
    const double timingCost = TimingCostPerCall(editor);
    int64_t fakeNanoseconds = 0, totalNanoseconds = 0, timedCalls = 0;
    long faults = 0;
    int32_t parts = 0;
    for (auto _ : State) {
        const int64_t fakeBefore = editor.nanoseconds(), callsBefore = editor.timedCalls();
        const long faultsBefore = PageFaults();
        const auto start = std::chrono::steady_clock::now();
        document.ReadModel();
        totalNanoseconds +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                .count();
        faults += PageFaults() - faultsBefore;
        fakeNanoseconds += editor.nanoseconds() - fakeBefore;
        timedCalls += editor.timedCalls() - callsBefore;
        parts = document.Parts.GetCount();
        State.PauseTiming();
        document.ClearModel();
        State.ResumeTiming();
    }
    editor.close();
    const double reads = double(State.iterations());
    State.counters["pads"] = pads;
    State.counters["parts"] = parts;
    const double timing = double(timedCalls) * timingCost;
    State.counters["fake_time_per_pad_ns"] = double(fakeNanoseconds) / reads / pads;
    State.counters["fake_timing_per_pad_ns"] = timing / reads / pads;
    State.counters["page_faults_per_read"] = double(faults) / reads;
    State.counters["reader_time_per_pad_ns"] =
        (double(totalNanoseconds - fakeNanoseconds) - timing) / reads / pads;
}

BENCHMARK(BoardRead)->Arg(1000)->Arg(10000)->Arg(100000)->ArgName("pads")->Unit(benchmark::kMillisecond);

} // namespace
