// Rebuilding the FPGA workspace document (lists, links, reorder and every link's state) for
// 10, 50 and 200 FPGA components of 500 pins linked to one FPGA project of 100 ports,
// beside building the same port-to-pin maps alone, one per component. The rebuild's time
// should stay within a small factor of the maps it must build, and its time per link flat.
#include <benchmark/benchmark.h>

#include <memory>

#include <QCoreApplication>
#include <QString>

#include "atlasdesk/fpga/FPGAWorkspaceDocument.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/workspace/Workspace.h"
#include "OffscreenApplication.h"
#include "platform/Modules.h"
#include "rtl/device/Rt_ModuleBinder.h"
#include "testing/DesignBuilder.h"

using namespace atlasdesk;

namespace {

// Times a full rebuild of the workspace document against constructing only the port-to-pin maps
// for the same design. Each benchmark first loads a fake device description, then builds a
// TWorkspaceDesign, which installs itself as the current workspace, and only then creates the
// document that works on it. Device, sheet and project are tied together by names alone: pins P000
// to P499, ports and nets S0 to S99, and the configuration "Board". The ports are wired to the
// first pins of each component, so cPorts must not exceed cPins.
constexpr int cPins = 500;
constexpr int cPorts = 100;

// Pads the number to three digits, so 7 gives P007 and 499 gives P499. The device description and
// the sheet's pins both take their names from here, which keeps them matching.
QString PinName(int N) {
    return QStringLiteral("P%1").arg(N, 3, 10, QLatin1Char('0'));
}

// Describes one device whose pins fall into banks of a hundred: P250 gets bank 250 / 100 = 2. The
// device name must equal the DesignItemID given to the parts below.
QByteArray DeviceJson() {
    QStringList pins;
    for (int n = 0; n < cPins; ++n)
        pins << QStringLiteral("{\"number\": \"%1\", \"bank\": \"%2\"}").arg(PinName(n)).arg(n / 100);
    return QStringLiteral(
               "{\"devices\": [{\"name\": \"BENCH-500\", \"vendor\": \"Tessa\", \"family\": \"Bench\", "
               "\"package\": \"BGA500\", \"supports\": [\"FPGA\"], \"pins\": [%1]}]}")
        .arg(pins.join(u','))
        .toUtf8();
}

void LoadFakeDevices() {
    // The benchmark functions run several times in one process, once or more per size, so the flag
    // limits the loading to the first call.
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    // Found relative to the executable, so the benchmark does not depend on the folder it is
    // started from.
    const QString fakes = QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/fakes");
    rt_device_testing::SetModuleFolderOverride(fakes);
    HMODULE module = LoadLibrary(fakes + QStringLiteral("/Chainwarden.so"));
    auto setScript =
        reinterpret_cast<void (*)(const char*)>(GetProcAddress(module, "FakeChainwarden_SetScript"));
    if (setScript) setScript(DeviceJson().constData());
}

// A board project whose sheet holds Components FPGAs of 500 pins, the first 100 of each on
// nets named like the FPGA project's ports, all linked to the project's configuration.
struct TWorkspaceDesign {
    // Members are initialised in this order: the sheets and the configuration come out of the two
    // builders and so must stay below them. Destruction runs the other way, so the workspace
    // outlives both builders.
    TWorkspace Workspace{nullptr};
    testing_support::TDesignBuilder Board;
    testing_support::TDesignBuilder Fpga{eIdProjectFPGA};
    TSourceDocument& Sheet = Board.Sheet(QStringLiteral("Board.SchDoc"));
    TSourceDocument& Top = Fpga.Sheet(QStringLiteral("Top.SchDoc"));
    TConfiguration* Configuration = Fpga.Project().AddConfiguration(QStringLiteral("Board"));
    std::vector<TPart*> Parts;

    explicit TWorkspaceDesign(int Components) {
        SetCurrentWorkspace(&Workspace);
        Sheet.ObjectId = eIdDocumentSCH;
        TProject& fpga = Fpga.Project();
        fpga.FullPath = QStringLiteral("/bench/Fpga.PrjFpg");
        fpga.TopLevelLogicalDocument = &Top;
        Board.Project().FullPath = QStringLiteral("/bench/Board.PrjPcb");
        for (int p = 0; p < cPorts; ++p) {
            TNetItem& port = Fpga.Item(Top, eIdPort, QStringLiteral("S%1").arg(p));
            Top.Ports.Add(&port);
        }
        for (int c = 0; c < Components; ++c) {
            const QString designator = QStringLiteral("U%1").arg(c + 1);
            TPart& part = Board.Part(Sheet, designator);
            part.DesignItemID = QStringLiteral("BENCH-500");
            part.UniqueIdPath = QString();
            part.UniqueIdName = designator;
            // The link to the FPGA project is this model path, "/bench/Fpga.PrjFpg:SCH", together
            // with a Configuration parameter that repeats the name of the configuration added
            // above.
            Board.Model(part, fpga.FullPath + QStringLiteral(":SCH"))
                .AddParameter(QStringLiteral("Configuration"), QStringLiteral("Board"));
            for (int n = 0; n < cPins; ++n)
                Board.PlacedPin(Sheet, designator + u'-' + PinName(n), eElectricIO);
            // For U2 and p = 5 the wire's text is "U2-P005 U2_S5" and its OverrideName is "S5",
            // the name of the port. The designator in the label keeps labels of different
            // components distinct, while the override is the same for all of them.
            for (int p = 0; p < cPorts; ++p) {
                const QString net = QStringLiteral("S%1").arg(p);
                const QString label = designator + u'_' + net;
                Board.Item(Sheet, eIdNetLabel, label);
                Board.Wire(Sheet, designator + u'-' + PinName(p) + u' ' + label).OverrideName = net;
            }
            Parts.push_back(&part);
        }
        TProject& board = Board.Project();
        board.TopLevelLogicalDocument = &Sheet;
        board.PhysicalDocuments = {&Sheet};
        // Flattening comes after the parts, pins and wires are all in place, and before the
        // project joins the workspace.
        board.FlattenProject(eFlatten_Flat, nullptr);
        for (TProject* project : {&board, &fpga}) {
            Workspace.AddProject(project);
            // Stays open for the life of the design; the destructor makes the matching EndUpdate
            // calls.
            project->BeginUpdate();
        }
    }
    // Undoes the constructor while the members still exist: updates are closed, the projects leave
    // the workspace, and the current workspace is reset before the object it points to goes away.
    // Top.Ports is emptied before the builder that made its items is destroyed.
    ~TWorkspaceDesign() {
        for (TProject* project : {&Board.Project(), &Fpga.Project()}) {
            project->EndUpdate();
            Workspace.RemoveProject(project);
        }
        SetCurrentWorkspace(nullptr);
        Top.Ports.Clear();
        Board.Project().ClearCompileResults();
    }
};

void BM_WorkspaceRebuild(benchmark::State& State) {
    OffscreenApplication();
    LoadFakeDevices();
    TWorkspaceDesign design(int(State.range(0)));
    // Declared after the design, so the document is released while the projects and the workspace
    // are still there.
    const InterfacePtr<IFPGAWorkspaceDocument> document(new TFPGAWorkspaceDocument);
    auto& workspace = *static_cast<TFPGAWorkspaceDocument*>(document.Get());
    for (auto _ : State) {
        workspace.Rebuild();
        benchmark::DoNotOptimize(workspace.GetSchComponentCount());
    }
    State.counters["links"] = double(workspace.GetSchComponentCount());
    // The rate is inverted into time per component: a rebuild of 40 ms with 200 components shows
    // as 200 microseconds.
    State.counters["per_link"] = benchmark::Counter(
        double(State.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The port-to-pin maps of the same components, one each: what the rebuild cannot avoid.
void BM_PortPinMapsAlone(benchmark::State& State) {
    OffscreenApplication();
    LoadFakeDevices();
    TWorkspaceDesign design(int(State.range(0)));
    const InterfacePtr<IFPGAWorkspaceDocument> document(new TFPGAWorkspaceDocument);
    std::vector<TPart*> components;
    // The components are collected ahead of the timed loop, so asking the document for them costs
    // nothing in the result.
    for (int32_t j = 0; j < document->GetSchComponentCount(); ++j)
        components.push_back(document->GetSchComponent(j));
    for (auto _ : State)
        for (TPart* component : components) {
            TPortPinMappings map(&design.Fpga.Project(), design.Configuration, component);
            benchmark::DoNotOptimize(map.GetMappingCount());
        }
    // Counts the components the document returned, whereas per_link divides by the number
    // requested; the two describe the same set only when these numbers agree.
    State.counters["links"] = double(components.size());
    State.counters["per_link"] = benchmark::Counter(
        double(State.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_WorkspaceRebuild)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PortPinMapsAlone)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
