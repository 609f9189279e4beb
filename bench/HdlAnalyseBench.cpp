// The HDL analyser's readers in megabytes per second on real HDL trees of Debian packages:
// yosys's Verilog cell libraries and ghdl's VHDL sources, each beside the tool that ships
// them reading the same files in one process (yosys: read_verilog -lib and design -reset per
// file; ghdl: -i over all files). Goals: five times yosys's rate on Verilog, at least ghdl's
// on VHDL. Then elaboration of a generated design of 10^2 to 10^4 instances, whose time per
// instance at 10^4 should stay within twice that at 10^2.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "atlasdesk/hdlanalyser/HdlElaborate.h"
#include "atlasdesk/hdlanalyser/HdlVerilogReader.h"
#include "atlasdesk/hdlanalyser/HdlVhdlReader.h"

namespace {

using namespace hdlanalyser;

// Measures how fast the Verilog and VHDL readers get through installed source trees, and how
// elaboration time grows with design size. Sources loads the files into memory once per process,
// so the reader benchmarks time analysis alone, while the yosys and ghdl runs are timed from
// outside and include process start and file access. Rates compare only over the same files, which
// is why the file lists are shared between each reader and its tool. Elaborate stands apart: it
// analyses a generated chain of modules once and times only the elaboration.
struct TSource {
    QString Path;
    QByteArray Text;
};

// Directory iteration has no fixed order, so the paths are sorted to make every run read the files
// in the same sequence. Files that cannot be opened are left out, and a root that does not exist
// gives an empty list, which the reader benchmarks take as a reason to skip.
std::vector<TSource> Sources(const QString& Root, const QStringList& Patterns) {
    std::vector<TSource> out;
    QDirIterator it(Root, Patterns, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    for (const QString& p : paths) {
        QFile f(p);
        if (f.open(QIODevice::ReadOnly)) out.push_back({p, f.readAll()});
    }
    return out;
}

int64_t TotalBytes(const std::vector<TSource>& S) {
    int64_t n = 0;
    for (const TSource& s : S)
        n += s.Text.size();
    return n;
}

const std::vector<TSource>& YosysFiles() {
    static const std::vector<TSource> files =
        Sources(QStringLiteral("/usr/share/yosys"), {QStringLiteral("*.v")});
    return files;
}

const std::vector<TSource>& GhdlFiles() {
    static const std::vector<TSource> files =
        Sources(QStringLiteral("/usr/lib/ghdl/src"), {QStringLiteral("*.vhdl"), QStringLiteral("*.vhd")});
    return files;
}

// The files yosys reads alone without an error (a script stops at the first that fails).
const std::vector<TSource>& YosysAccepted() {
    // Starts yosys once per file on the first call and keeps the outcome for the process. Callers
    // fetch the list before their timing loop, so this slow pass is not measured. Without yosys no
    // file qualifies and the list is empty.
    static const std::vector<TSource> files = [] {
        std::vector<TSource> out;
        for (const TSource& s : YosysFiles()) {
            QProcess p;
            p.start(QStringLiteral("yosys"), {QStringLiteral("-q"), QStringLiteral("-p"),
                                              QStringLiteral("read_verilog -lib ") + s.Path});
            // The exit code means something only after a normal exit, so a crash is ruled out
            // separately; a file taking over a minute is dropped too.
            if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
                out.push_back(s);
        }
        return out;
    }();
    return files;
}

bool Have(const char* Tool) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(Tool)).isEmpty();
}

// Wall time from just before the start to the end of the process, with a wait of at most ten
// minutes. Output goes to the null device, so no time is spent passing it back. Callers check Have
// first, as a program that cannot start would give a tiny, meaningless time.
double RunSeconds(const QString& Program, const QStringList& Arguments, const QString& Folder = QString()) {
    QProcess p;
    if (!Folder.isEmpty()) p.setWorkingDirectory(Folder);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    const auto start = std::chrono::steady_clock::now();
    p.start(Program, Arguments);
    p.waitForFinished(600000);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void VerilogOurs(benchmark::State& State) {
    // With argument 1 the reader gets just the files yosys accepts, the set to hold against
    // VerilogYosysProcess; with 0 it gets all of them.
    const std::vector<TSource>& files = State.range(0) ? YosysAccepted() : YosysFiles();
    if (files.empty()) return State.SkipWithError("yosys's cell libraries are not installed");
    for (auto _ : State) {
        for (const TSource& s : files) {
            // A new database per file keeps modules and macros from carrying over, as design
            // -reset does on the yosys side.
            TDesignDatabase db;
            // Yosys defines these two names itself when reading Verilog, so conditional sections
            // in its libraries are taken the same way here.
            db.PredefinedMacros = {{QStringLiteral("YOSYS"), QStringLiteral("1")},
                                   {QStringLiteral("SYNTHESIS"), QStringLiteral("1")}};
            benchmark::DoNotOptimize(AnalyzeVerilogText(db, s.Path, s.Text, QStringLiteral("work"), false));
        }
    }
    State.SetBytesProcessed(State.iterations() * TotalBytes(files));
}
BENCHMARK(VerilogOurs)->Arg(0)->Arg(1)->ArgName("yosys_accepted")->Unit(benchmark::kMillisecond);

void VerilogYosysProcess(benchmark::State& State) {
    if (!Have("yosys")) return State.SkipWithError("yosys is not installed");
    const std::vector<TSource>& files = YosysAccepted();
    QString script;
    // Files a.v and b.v give "read_verilog -lib a.v; design -reset; read_verilog -lib b.v; design
    // -reset; ", all run by one process, so its start is paid once for the whole set.
    for (const TSource& s : files)
        script += QStringLiteral("read_verilog -lib %1; design -reset; ").arg(s.Path);
    for (auto _ : State)
        State.SetIterationTime(
            RunSeconds(QStringLiteral("yosys"), {QStringLiteral("-q"), QStringLiteral("-p"), script}));
    State.SetBytesProcessed(State.iterations() * TotalBytes(files));
}
BENCHMARK(VerilogYosysProcess)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void VhdlOurs(benchmark::State& State) {
    const std::vector<TSource>& files = GhdlFiles();
    if (files.empty()) return State.SkipWithError("ghdl's sources are not installed");
    for (auto _ : State) {
        for (const TSource& s : files) {
            TDesignDatabase db;
            benchmark::DoNotOptimize(AnalyzeVhdlText(db, s.Path, s.Text, QStringLiteral("work"), false));
        }
    }
    State.SetBytesProcessed(State.iterations() * TotalBytes(files));
}
BENCHMARK(VhdlOurs)->Unit(benchmark::kMillisecond);

void VhdlGhdlImport(benchmark::State& State) {
    if (!Have("ghdl")) return State.SkipWithError("ghdl is not installed");
    const std::vector<TSource>& files = GhdlFiles();
    QStringList arguments{QStringLiteral("-i"), QStringLiteral("--std=08"), QStringLiteral("--work=bench"),
                          QStringLiteral("-frelaxed")};
    for (const TSource& s : files)
        arguments << s.Path;
    for (auto _ : State) {
        // An import writes a library index into the working directory, and a later run would find
        // it there. A fresh folder makes each iteration start from nothing; creating and removing
        // it lies outside the measured time. The source paths are absolute, so they still resolve
        // from there.
        QTemporaryDir folder;
        State.SetIterationTime(RunSeconds(QStringLiteral("ghdl"), arguments, folder.path()));
    }
    State.SetBytesProcessed(State.iterations() * TotalBytes(files));
}
BENCHMARK(VhdlGhdlImport)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Builds a chain in which each leaf reads the wire its predecessor drives. For 2 instances, u0
// takes a and drives w0, u1 takes w0 and drives w1, and y is assigned w1. At least one instance is
// needed, since 0 would name the last wire w-1.
QByteArray GeneratedDesign(int Instances) {
    QByteArray text = "module leaf(input [3:0] a, input c, output [3:0] y);\nendmodule\n"
                      "module top(input [3:0] a, input c, output [3:0] y);\n";
    // The wires are declared in a pass of their own, so every one is known before an instance
    // connects to it.
    for (int i = 0; i < Instances; ++i)
        text += "  wire [3:0] w" + QByteArray::number(i) + ";\n";
    for (int i = 0; i < Instances; ++i) {
        const QByteArray in = i == 0 ? QByteArray("a") : "w" + QByteArray::number(i - 1);
        text += "  leaf u" + QByteArray::number(i) + "(.a(" + in + "), .c(c), .y(w" + QByteArray::number(i) +
                "));\n";
    }
    text += "  assign y = w" + QByteArray::number(Instances - 1) + ";\nendmodule\n";
    return text;
}

void Elaborate(benchmark::State& State) {
    const int instances = int(State.range(0));
    TDesignDatabase db;
    // Analysis happens once, outside the loop; the iterations all elaborate this same database.
    if (!AnalyzeVerilogText(db, QStringLiteral("generated.v"), GeneratedDesign(instances),
                            QStringLiteral("work"), false))
        return State.SkipWithError("the generated design did not analyse");
    for (auto _ : State) {
        // freeing the previous elaboration is not this one's work
        State.PauseTiming();
        db.Elaborated.reset();
        State.ResumeTiming();
        benchmark::DoNotOptimize(ElaborateLibrary(db, QStringLiteral("work")));
    }
    // Inverted into time per instance, so 20 ms for 10000 instances reads as 2 microseconds and
    // the sizes can be compared directly.
    State.counters["per_instance"] = benchmark::Counter(
        double(instances), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(Elaborate)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
