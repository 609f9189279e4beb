// Constraint files of 10^3, 10^4 and 3 x 10^4 records read and compiled into a configuration:
// a file of ports (single ports with a pin and an I/O standard, and 8-bit bus ports with a
// pin list), an FPGA board (connectors of 64 pins wired to FPGA pins), an I/O board whose
// ports leave through its connectors, and a system file placing both boards and mating
// their connectors.
// Reported: time per record of reading the four files and compiling the default
// configuration (the compiled groups as a counter).
// The largest expands its ranges to about 50,000 elements, near what a compile expands in all
// (cMaxConstraintExpansion, some twenty times the pins of the largest FPGAs).
// Goal: time per record at 3 x 10^4 within 2x of that at 10^3.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include "atlasdesk/documents/DocumentConstraints.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/Project.h"

namespace {

using namespace atlasdesk;

constexpr int cPinsPerConnector = 64;

struct TFiles {
    QTemporaryDir Folder;
    QStringList Paths;
};

void Write(TFiles& Files, const QString& Name, const QByteArray& Text) {
    const QString path = Files.Folder.filePath(Name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Text) != Text.size()) std::abort();
    Files.Paths << path;
}

QByteArray Record(const QByteArray& Body) {
    return "Record=Constraint|" + Body + '\n';
}

// About Records records over the four files.
std::unique_ptr<TFiles> MakeFiles(int Records) {
    auto files = std::make_unique<TFiles>();
    const QByteArray header = "Record=FileHeader|Id=JKW Constraints v1.0\n";
    const int connectors = std::max(1, Records / 400);
    QByteArray fpga = header + Record("TargetKind=Board|TargetId=B1");
    QByteArray io = header + Record("TargetKind=Board|TargetId=B2");
    QByteArray system = header + Record("TargetKind=PCBInstance|TargetId=FPGA|PCB=B1") +
                        Record("TargetKind=PCBInstance|TargetId=IO|PCB=B2");
    int pin = 0;
    for (int k = 1; k <= connectors; ++k) {
        const QByteArray n = QByteArray::number(k);
        QByteArrayList pins;
        for (int p = 0; p < cPinsPerConnector; ++p)
            pins << "P" + QByteArray::number(++pin);
        fpga += Record("TargetKind=Connector|TargetId=J" + n) +
                Record("TargetKind=Connection|TargetId=J" + n + "-[1.." +
                       QByteArray::number(cPinsPerConnector) + "]|FPGA_PINNUM=" + pins.join(','));
        io += Record("TargetKind=Connector|TargetId=K" + n);
        for (int p = 1; p <= cPinsPerConnector; ++p)
            io += Record("TargetKind=Port|TargetId=L" + n + "_" + QByteArray::number(p) + "|ConnectTo=K" + n +
                         "-" + QByteArray::number(p));
        system += Record("TargetKind=ConnectorMap|TargetId=FPGA.J" + n + "|ConnectTo=IO.K" + n);
    }
    const int rest = std::max(0, Records - (connectors * (cPinsPerConnector + 4) + 4));
    QByteArray ports = header + Record("TargetKind=Device|TargetId=XC3S400");
    for (int i = 0; i < rest; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i % 5 == 4)
            ports += Record("TargetKind=Port|TargetId=D" + n + "[7..0]|FPGA_PINNUM=A" + n + ",B" + n + ",C" +
                            n + ",D" + n + ",E" + n + ",F" + n + ",G" + n + ",H" + n);
        else
            ports +=
                Record("TargetKind=Port|TargetId=S" + n + "|FPGA_PINNUM=Q" + n + "|FPGA_IOSTANDARD=LVCMOS33");
    }
    Write(*files, QStringLiteral("Ports.Constraint"), ports);
    Write(*files, QStringLiteral("Fpga.Constraint"), fpga);
    Write(*files, QStringLiteral("Io.Constraint"), io);
    Write(*files, QStringLiteral("System.Constraint"), system);
    return files;
}

void ConstraintCompile(benchmark::State& State) {
    const int records = int(State.range(0));
    const std::unique_ptr<TFiles> files = MakeFiles(records);
    int64_t groups = 0;
    for (auto _ : State) {
        TProject project(eIdProjectFPGA);
        project.ViolationManager()->ReportToMessages = false;
        std::vector<std::unique_ptr<TDocumentConstraints>> documents;
        for (const QString& path : files->Paths) {
            documents.push_back(std::make_unique<TDocumentConstraints>(&project, path));
            project.AddLogicalDocument(documents.back().get());
        }
        TConfiguration* configuration = project.AddConfiguration(cDefaultAllConstraints);
        configuration->Compile();
        groups = configuration->GetConstraintGroupCount();
        benchmark::DoNotOptimize(configuration->GetTargetDeviceName());
        project.ViolationManager()->ClearViolations();
        documents.clear();
    }
    State.counters["groups"] = double(groups);
    State.counters["per_record"] = benchmark::Counter(
        double(records), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One port of Width bits with a pin for each bit listed ("TargetId=D[W-1..0]|FPGA_PINNUM=P1,...,PW"),
// read and compiled. Goal: linear in the width (time per bit at 65,536 within 1.1x of 4,096).
void WideBusWithPins(benchmark::State& State) {
    const int width = int(State.range(0));
    auto files = std::make_unique<TFiles>();
    QByteArrayList pins;
    for (int p = 1; p <= width; ++p)
        pins << "P" + QByteArray::number(p);
    Write(*files, QStringLiteral("Wide.Constraint"),
          "Record=FileHeader|Id=JKW Constraints v1.0\n" +
              Record("TargetKind=Port|TargetId=D[" + QByteArray::number(width - 1) +
                     "..0]|FPGA_PINNUM=" + pins.join(',')));
    for (auto _ : State) {
        TProject project(eIdProjectFPGA);
        project.ViolationManager()->ReportToMessages = false;
        TDocumentConstraints document(&project, files->Paths.front());
        project.AddLogicalDocument(&document);
        document.Refresh();
        benchmark::DoNotOptimize(document.GetConstraintGroupCount());
        project.ViolationManager()->ClearViolations();
    }
    State.counters["per_bit"] = benchmark::Counter(
        double(width), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(WideBusWithPins)->Arg(4096)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(ConstraintCompile)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
