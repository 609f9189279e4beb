// An output group of 10^3 outputs on 4 media written to its job file and read back (file to
// group, outputs made and enabled at their positions), beside python3's configparser
// reading the same file.
// Reported: the write and the read per output, and configparser's time per output for the
// same file. Goal: the read no slower than configparser.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <QTemporaryDir>

#include "atlasdesk/outputs/OutputManager.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "platform/IniFiles.h"
#include "PythonConfigparser.h"

namespace {

using namespace atlasdesk;

constexpr int cOutputs = 1000;

struct TFixture {
    TFixture() {
        auto module = std::make_unique<TOutputModule>();
        module->Name = QStringLiteral("Prints");
        module->DocumentKind = QStringLiteral("SCH");
        // The capabilities are a bit set: each enumerator is a bit position, not a mask, hence the
        // shifts.
        module->Capabilities =
            uint16_t((1u << eOutputCanGenerateMetaPages) | (1u << eOutputCanGenerateOutputFiles));
        TPredefinedOutput& output = module->AddOutput();
        output.Name = QStringLiteral("Schematic Print");
        output.Category = eOutputCategory_Documentation;
        Manager.AddModule(std::move(module));
        // The registered pointer leads into this fixture, so the fixture has to stay at one
        // address and outlive the code that asks for the manager.
        SetOutputManager(&Manager);
        Path = Folder.path() + QStringLiteral("/Bench.OutJob");
        TOutputGroup group(nullptr);
        for (int i = 0; i < cOutputs; ++i) {
            TOutputConfiguration* configuration = group.AddOutputConfiguration(
                QStringLiteral("Print %1").arg(i), *Manager.FindPredefinedOutput("Schematic Print"));
            // Medium m takes every (m + 1)th output, which gives the file outputs with differing
            // sets of media. With four media, output 6 is enabled on media 0, 1 and 2 but not on
            // 3, and the media hold 1000, 500, 334 and 250 outputs.
            for (int32_t m = 0; m < group.MediumCount(); ++m)
                if (i % (m + 1) == 0) configuration->EnableIn(group.Medium(m)->Name);
            configuration->AddParameter(QStringLiteral("Layers"), QStringLiteral("Record=Layers|Top=True"));
        }
        TMemIniFile ini(Path);
        group.WriteToIni(1, ini);
        // The file has to be on disk before the next line, where Python reads it by its path.
        ini.UpdateFile();
        PythonSeconds = PythonReadSeconds(Path, QStringLiteral("OutputGroup1"));
    }
    QTemporaryDir Folder;
    TOutputManager Manager;
    QString Path;
    double PythonSeconds = -1;
};

// Built on the first call and then shared by both benchmarks; since they call it ahead of their
// loops, neither times the setup.
TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

void OutputGroupRead(benchmark::State& state) {
    TFixture& fixture = Fixture();
    double seconds = 0;
    for (auto _ : state) {
        // The clock covers opening the file, making the group and filling it; the count check and
        // the destructors come after it stops.
        const auto start = std::chrono::steady_clock::now();
        const TMemIniFile ini(fixture.Path);
        TOutputGroup group(nullptr);
        group.ReadFromIni(1, ini);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (group.OutputerCount() != cOutputs) state.SkipWithError("outputs were lost");
    }
    state.counters["read_us_per_output"] = seconds * 1e6 / cOutputs / double(state.iterations());
    // Not divided by the iterations, unlike the line above, because the fixture took this time
    // once.
    state.counters["configparser_us_per_output"] = fixture.PythonSeconds * 1e6 / cOutputs;
}

void OutputGroupWrite(benchmark::State& state) {
    TFixture& fixture = Fixture();
    TOutputGroup group(nullptr);
    // The group is filled once ahead of the loop, so the loop times writing alone.
    group.ReadFromIni(1, TMemIniFile(fixture.Path));
    // A separate file, so that the one OutputGroupRead and Python read stays as the fixture wrote
    // it.
    const QString target = fixture.Folder.path() + QStringLiteral("/Written.OutJob");
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TMemIniFile ini(target);
        group.WriteToIni(1, ini);
        ini.UpdateFile();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["write_us_per_output"] = seconds * 1e6 / cOutputs / double(state.iterations());
}

} // namespace

BENCHMARK(OutputGroupRead)->Unit(benchmark::kMillisecond);
BENCHMARK(OutputGroupWrite)->Unit(benchmark::kMillisecond);
