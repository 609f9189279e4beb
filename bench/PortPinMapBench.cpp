// Building a port-to-pin map for a 1,500-pin device (the fake device manager's made-up
// device, 250 pairs and 1,000 single pins) with 200 to 1,000 ports, a quarter of them
// differential, beside a plain std::unordered_map join of the same net names. The map's
// time per port should stay flat as the ports grow and within a small factor of the join.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include <QCoreApplication>
#include <QString>

#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/readers/Constraints.h"
#include "OffscreenApplication.h"
#include "platform/Modules.h"
#include "rtl/device/Rt_ModuleBinder.h"
#include "testing/DesignBuilder.h"

using namespace atlasdesk;

namespace {

// Both the generated device and the part placed on the board take their pin count from here, so
// the two always have the same pin names.
constexpr int cDevicePins = 1500;
// The first pins form pairs (P0000/P0001 ...), the others are single.
constexpr int cPairPins = 500;

QString PinName(int N) {
    return QStringLiteral("P%1").arg(N, 4, 10, QLatin1Char('0'));
}

// Pins P0000..P1499; P(2k)/P(2k+1) form pair L<k> below cPairPins.
QByteArray DeviceJson() {
    QString pins;
    for (int n = 0; n < cDevicePins; ++n) {
        const int k = n / 2;
        const bool pair = n < cPairPins;
        // The first arg call fills %1 and %2 together, and the next two fill %3 and %4. Pin 3
        // becomes P0003 in bank 0 with diffId L1 and polarity N; pin 500 gets neither of the last
        // two fields. The comma goes before every entry but the first, which keeps the array valid
        // JSON.
        pins += QStringLiteral("%1{\"number\": \"%2\", \"bank\": \"%3\"%4}")
                    .arg(n ? QStringLiteral(",") : QString(), PinName(n))
                    .arg(n / 100)
                    .arg(pair ? QStringLiteral(", \"diffId\": \"L%1\", \"polarity\": \"%2\"")
                                    .arg(k)
                                    .arg(n % 2 == 0 ? QLatin1Char('P') : QLatin1Char('N'))
                              : QString());
    }
    return QStringLiteral(
               "{\"devices\": [{\"name\": \"BENCH-1500\", \"vendor\": \"Tessa\", \"family\": \"Bench\", "
               "\"package\": \"BGA1500\", \"supports\": [\"FPGA\"], \"pins\": [%1]}]}")
        .arg(pins)
        .toUtf8();
}

void LoadFakeDevices() {
    static bool loaded = false;
    if (loaded) return;
    // Set before the load, so a load that fails is not tried again by the later runs.
    loaded = true;
    const QString fakes = QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/fakes");
    rt_device_testing::SetModuleFolderOverride(fakes);
    HMODULE module = LoadLibrary(fakes + QStringLiteral("/Chainwarden.so"));
    auto setScript =
        reinterpret_cast<void (*)(const char*)>(GetProcAddress(module, "FakeChainwarden_SetScript"));
    if (setScript) setScript(DeviceJson().constData());
}

// The two builders are declared first because the references and the configuration below are
// initialised from them, in declaration order.
struct TMapDesign {
    testing_support::TDesignBuilder Board;
    testing_support::TDesignBuilder Fpga{eIdProjectFPGA};
    TSourceDocument& Sheet = Board.Sheet(QStringLiteral("Board.SchDoc"));
    TSourceDocument& Top = Fpga.Sheet(QStringLiteral("Top.SchDoc"));
    TPart& U1 = Board.Part(Sheet, QStringLiteral("U1"));
    TConfiguration* Configuration = Fpga.Project().AddConfiguration(QStringLiteral("Board"));
    QStringList PortNames;
    QStringList NetNames;

    explicit TMapDesign(int Ports) {
        // The same text as the device's name in DeviceJson; change both together.
        U1.DesignItemID = QStringLiteral("BENCH-1500");
        Sheet.Components.Add(&U1);
        Fpga.Project().TopLevelLogicalDocument = &Top;
        for (int n = 0; n < cDevicePins; ++n)
            Board.PlacedPin(Sheet, QStringLiteral("U1-") + PinName(n), eElectricIO);
        // Port i: every fourth a differential one on a pair, the others on single pins.
        for (int i = 0; i < Ports; ++i) {
            const QString name = QStringLiteral("S%1").arg(i);
            TNetItem& port = Fpga.Item(Top, eIdPort, name);
            Top.Ports.Add(&port);
            PortNames << name;
            const bool differential = i % 4 == 0;
            // Ports 0, 4, 8 take pins 0, 2, 4 and the pin after each. The others fill the single
            // pins without gaps: i - i / 4 - 1 counts the single-ended ports before port i, so
            // ports 1, 2, 3, 5 get pins 500, 501, 502, 503.
            const int pin = differential ? 2 * (i / 4) : cPairPins + i - i / 4 - 1;
            if (differential) {
                Configuration->AddConstraintGroup(eIdPort, name)
                    ->AddConstraint(cFPGA_IOSTANDARD, QStringLiteral("LVDS"));
                // The port itself stays S4 while its nets are S4_P on P0002 and S4_N on P0003, so
                // no net bears the bare name of a differential port.
                Net(name + QStringLiteral("_P"), pin);
                Net(name + QStringLiteral("_N"), pin + 1);
            } else {
                Net(name, pin);
            }
        }
    }
    // The body runs before the members are destroyed, so both lists have let go of their pointers
    // by the time the builders go.
    ~TMapDesign() {
        Sheet.Components.Clear();
        Top.Ports.Clear();
    }
    void Net(const QString& Name, int Pin) {
        Board.Item(Sheet, eIdNetLabel, Name);
        // For port 1 the wire reads "U1-P0500 S1": the pin, then the label made just above.
        Board.Wire(Sheet, QStringLiteral("U1-") + PinName(Pin) + u' ' + Name).OverrideName = Name;
        NetNames << Name;
    }
};

void BM_PortPinMap(benchmark::State& State) {
    // Comes before LoadFakeDevices, which needs the application object for applicationDirPath.
    OffscreenApplication();
    LoadFakeDevices();
    // Built outside the timed loop; an iteration pays for constructing and destroying the map, not
    // for the design.
    TMapDesign design(int(State.range(0)));
    int64_t mapped = 0;
    for (auto _ : State) {
        TPortPinMappings map(&design.Fpga.Project(), design.Configuration, &design.U1);
        mapped = map.GetMappingCount();
        benchmark::DoNotOptimize(mapped);
    }
    State.counters["mapped"] = double(mapped);
    // The inverted rate is time / (ports * iterations), that is seconds per port: 0.1 s over 1,000
    // iterations with 200 ports gives 500 ns.
    State.counters["per_port"] = benchmark::Counter(
        double(State.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The same names joined through a hash map: the floor a map by name cannot beat.
void BM_UnorderedMapJoin(benchmark::State& State) {
    OffscreenApplication();
    TMapDesign design(int(State.range(0)));
    int64_t mapped = 0;
    for (auto _ : State) {
        // Filled anew in each iteration, so the join pays for building its table as the map does,
        // upper-casing included.
        std::unordered_map<QString, int> nets;
        for (int i = 0; i < design.NetNames.size(); ++i)
            nets.emplace(design.NetNames[i].toUpper(), i);
        // Reset so that the counter shows one pass. The || below yields 0 or 1, so a port counts
        // once, whether found by its own name or by its _P net; 200 ports give 200 from 250 nets.
        mapped = 0;
        for (const QString& port : design.PortNames)
            mapped += nets.count(port.toUpper()) || nets.count(port.toUpper() + QStringLiteral("_P"));
        benchmark::DoNotOptimize(mapped);
    }
    State.counters["mapped"] = double(mapped);
    State.counters["per_port"] = benchmark::Counter(
        double(State.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

// 1,000 ports is the most the pin layout holds: they use all 250 pairs, and a port 1000 would land
// on pin 500, which port 1 already has.
BENCHMARK(BM_PortPinMap)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnorderedMapJoin)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
