// Every sheet of the installed KiCad demos (kicad-demos): the bare token pass over the
// bytes (the s-expression scan alone) beside the whole read into the editor's model and
// the workspace's read of each sheet into its nets, in one run over the same bytes held in
// memory (and the read alone between them). Goal: read and compile within 3x of the token
// pass (compare bytes_per_second).
#include <benchmark/benchmark.h>

#include <QDirIterator>
#include <QFile>

#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/projects/Project.h"
#include "editors/sch/KicadSchReader.h"
#include "editors/sch/SchServer.h"
#include "rtl/util/Rt_SExpression.h"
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

BENCHMARK(TokenPass)->Unit(benchmark::kMillisecond);
BENCHMARK(Read)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndCompile)->Unit(benchmark::kMillisecond);

} // namespace
