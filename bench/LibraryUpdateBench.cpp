// The update from libraries and from a database: 10^3 to 10^5 parts compared with their
// library components (parameters and models), time per part expected flat within 1.5x over
// the sizes; and the database update of 10^4 parts (each part's record looked up and its
// parameters compared) against the same look-ups alone in the same run, goal within 1.5x.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/libupdate/Form_DatabaseUpdate.h"
#include "atlasdesk/libupdate/LibraryUpdate.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/ProjectUpdateOptions.h"
#include "DatabaseBenchFixture.h"
#include "OffscreenApplication.h"
#include "rtl/files/Rt_KicadLibraryTables.h"

namespace {

using namespace atlasdesk;

// A part of eight parameters and two footprints, and its library part that differs in two
// values, lacks one parameter, adds one and makes the other footprint current.
void AddPartWithLibrary(TSourceDocument& Sheet, int I, std::vector<std::unique_ptr<TPart>>& Parts) {
    auto part = std::make_unique<TPart>(&Sheet, QStringLiteral("R%1").arg(I));
    auto* library = new TPart(&Sheet, part->LogicalDesignator);
    for (int p = 0; p < 8; ++p) {
        const QString name = QStringLiteral("Param%1").arg(p);
        part->AddParameter(name, QString::number(I + p));
        if (p != 7) library->AddParameter(name, QString::number(p < 2 ? I - p : I + p));
    }
    library->AddParameter(QStringLiteral("Extra"), QStringLiteral("x"));
    for (const char* name : {"RES0805", "RES0603"}) {
        const bool first = QLatin1String(name) == QLatin1String("RES0805");
        part->AddImplementationFromValues(QString(), QLatin1String(name), QStringLiteral("PCBLIB"), QString(),
                                          first);
        library->AddImplementationFromValues(QString(), QLatin1String(name), QStringLiteral("PCBLIB"),
                                             QString(), !first);
    }
    part->LibraryUpdateOptions.LibraryPart = library;
    part->LibraryUpdateOptions.LibraryIdentifierFullPath = QStringLiteral("/libs/Passives.SchLib");
    Parts.push_back(std::move(part));
}

void BM_CompareWithLibrary(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TSourceDocument sheet(nullptr, QStringLiteral("/bench/Main.SchDoc"));
    std::vector<std::unique_ptr<TPart>> parts;
    parts.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        AddPartWithLibrary(sheet, i, parts);
    TLibraryUpdateProjectOptions options(nullptr);
    // Every part compared, its changes counted and forgotten, so that the next round
    // compares afresh.
    const auto compareAll = [&] {
        for (const auto& part : parts) {
            ComputeParameterChanges(*part, options);
            ComputeModelChanges(*part, options);
        }
    };
    const auto forgetAll = [&] {
        int64_t changes = 0;
        for (const auto& part : parts) {
            changes += part->GetParameterChanges()->GetCount();
            part->GetParameterChanges()->Clear();
            part->ModelChanges.Clear();
            part->LibraryUpdateOptions.ParameterChangesCollected = false;
            part->LibraryUpdateOptions.ModelChangesCollected = false;
        }
        return changes;
    };
    // One round unmeasured: the first size otherwise pays for the allocator's first growth.
    compareAll();
    forgetAll();
    int64_t changes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        compareAll();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        changes += forgetAll();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["per_part_us"] = benchmark::Counter(
        double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (changes != int64_t(state.iterations()) * count * 9) state.SkipWithError("unexpected changes");
    for (const auto& part : parts)
        LibraryRowChanged(*part);
}

void BM_DatabaseUpdate(benchmark::State& state) {
    QSqlDatabase::connectionNames();
    OffscreenApplication();
    constexpr int cParts = 10000;
    const database_bench::TFixture& fixture = database_bench::Fixture(cParts);
    InterfacePtr<IServerDocument> held =
        TServerDocument::Make<TDatabaseLibDocument>(nullptr, fixture.Library, QStringLiteral("DATABASELIB"));
    auto* library = static_cast<TDatabaseLibDocument*>(TDatabaseLinkDocument::FromDocument(held.Get()));
    held->DoFileLoad();
    if (!library->Connected()) {
        state.SkipWithError("the library did not connect");
        return;
    }
    TSourceDocument sheet(nullptr, QStringLiteral("/bench/Main.SchDoc"));
    std::vector<std::unique_ptr<TPart>> parts;
    for (int i = 0; i < cParts; ++i) {
        parts.push_back(std::make_unique<TPart>(&sheet, QStringLiteral("R%1").arg(i)));
        parts.back()->AddParameter(QStringLiteral("Part Number"), database_bench::Key((i * 7919) % cParts));
        parts.back()->AddParameter(QStringLiteral("Value"), QStringLiteral("old"));
    }
    double lookups = 0, updates = 0;
    int64_t differences = 0;
    for (auto _ : state) {
        bool stop = false;
        auto start = std::chrono::steady_clock::now();
        for (const auto& part : parts)
            benchmark::DoNotOptimize(library->FindTableForComponent(*part, stop, nullptr));
        lookups += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        int32_t found = 0;
        for (const auto& part : parts)
            if (TTableLink* link = library->FindTableForComponent(*part, stop, nullptr))
                CompareWithDatabaseRecord(*part, *link, found);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        updates += seconds;
        differences += found;
        state.SetIterationTime(seconds);
        for (const auto& part : parts)
            part->GetParameterChanges()->Clear();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * cParts);
    state.counters["update_us"] = updates * 1e6 / (double(state.iterations()) * cParts);
    state.counters["lookup_us"] = lookups * 1e6 / (double(state.iterations()) * cParts);
    state.counters["ratio"] = lookups > 0 ? updates / lookups : 0;
    if (differences != int64_t(state.iterations()) * cParts)
        state.SkipWithError("a part found no difference");
}

} // namespace

BENCHMARK(BM_CompareWithLibrary)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_DatabaseUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

namespace {

// A project whose footprint library table lists Entries libraries, each a folder that is
// there: the nickname of the last folder and the folder of the last folder name, as a sheet's
// footprint libraries are found. Goal: milliseconds at 4,000 entries, linear in the entries.
void BM_FootprintLibraryTable(benchmark::State& state) {
    const int entries = int(state.range(0));
    QTemporaryDir project;
    QByteArray table = "(fp_lib_table\n";
    for (int i = 0; i < entries; ++i) {
        const QByteArray name = "Lib" + QByteArray::number(i);
        QDir(project.path()).mkpath(QString::fromLatin1(name + ".pretty"));
        table += "  (lib (name \"" + name + "\")(type \"KiCad\")(uri \"${KIPRJMOD}/" + name +
                 ".pretty\")(options \"\")(descr \"\"))\n";
    }
    table += ")\n";
    QFile file(project.filePath(QStringLiteral("fp-lib-table")));
    if (!file.open(QIODevice::WriteOnly) || file.write(table) != table.size()) std::abort();
    file.close();
    const QString last = QStringLiteral("Lib%1").arg(entries - 1);
    const QString lastFolder = project.filePath(last + QStringLiteral(".pretty"));
    for (auto _ : state) {
        if (KicadFootprintLibraryNickname(lastFolder, project.path()) != last ||
            KicadFootprintLibraryFolderNamed(last + QStringLiteral(".pretty"), project.path()).isEmpty())
            state.SkipWithError("the last library was not found");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * entries);
}

} // namespace

BENCHMARK(BM_FootprintLibraryTable)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
