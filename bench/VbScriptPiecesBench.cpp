// VBScript programs that grow by ExecuteGlobal, and classes of many members. N pieces given
// to ExecuteGlobal one by one, each declaring a variable and setting it, against the same N
// declarations given in one piece: the pieces must cost their size (4,000 of them well
// under a second and 100 MB), not their number squared. A class of 10^4 and 10^5 methods
// made and every method called once. Each run is a runner of its own; "heap_mb" is the
// memory the run holds at its end (the heap in use, with the runner still alive, less the
// heap in use before it).
#include <malloc.h>

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/DCScriptRunner.h"
#include "rtl/script/DCWrappers.h"

namespace {

// Write through a host object: the program's last line tells its result.
class TBenchOutput final : public TScriptObject {
public:
    explicit TBenchOutput(QString& text)
        : FText(text) {}
    int32_t GetIDOfName(const QString& name) override {
        return name.compare(u"Result"_qs, Qt::CaseInsensitive) == 0 ? 1 : cUnknownDispID;
    }
    bool IsMethod(int32_t) override { return true; }
    TScriptResult Invoke(int32_t dispId, uint16_t, std::vector<TScriptValue>& args, TScriptValue*,
                         TExcepInfo*) override {
        if (dispId != 1 || args.size() != 1) return DISP_E_MEMBERNOTFOUND;
        FText = args[0].Deref().AsText();
        return S_SCRIPT_OK;
    }

private:
    QString& FText;
};

double HeapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Runs the program on a runner of its own; false (the benchmark skipped) unless its result
// is the one expected.
bool RunProgram(benchmark::State& state, const QString& source, const QString& expected, bool measure) {
    RegisterActiveScripting();
    QString output;
    const double before = measure ? HeapMegabytes() : 0;
    std::unique_ptr<TScriptRunner> runner =
        CreateScriptRunner(FindScriptRunnerByExtension(u"vbs"_qs), nullptr, u"bench"_qs);
    runner->AddNamedObject(u"vcl"_qs, true, NullWrapper());
    runner->AddNamedObject(u"Output"_qs, true, std::make_shared<TBenchOutput>(output));
    if (!runner->Compile(source, QString())) {
        state.SkipWithError("the program does not compile");
        return false;
    }
    runner->CallProcedure(QString(), {});
    if (measure) state.counters["heap_mb"] = HeapMegabytes() - before;
    if (output != expected) {
        state.SkipWithError(("the program printed " + output.toStdString()).c_str());
        return false;
    }
    return true;
}

// ExecuteGlobal of one piece each: "Dim vK: vK = K".
QString PiecesProgram(int64_t count) {
    return QStringLiteral("For i = 0 To %1\n ExecuteGlobal \"Dim v\" & i & \": v\" & i & \" = \" & i\nNext\n"
                          "Result v0 + Eval(\"v%1\")\n")
        .arg(count - 1);
}

// The same declarations, one piece.
QString OnePieceProgram(int64_t count) {
    return QStringLiteral(
               "Dim a(%1)\nFor i = 0 To %1\n a(i) = \"Dim v\" & i & \": v\" & i & \" = \" & i\nNext\n"
               "ExecuteGlobal Join(a, vbCrLf)\nResult v0 + Eval(\"v%1\")\n")
        .arg(count - 1);
}

QString ClassProgram(int64_t count) {
    QString text = u"Class C\n"_qs;
    for (int64_t i = 0; i < count; ++i)
        text += QStringLiteral(" Function f%1()\n  f%1 = %1\n End Function\n").arg(i);
    text += u"End Class\nSet o = New C\nbad = 0\n"_qs;
    for (int64_t i = 0; i < count; ++i)
        text += QStringLiteral("If o.f%1() <> %1 Then bad = bad + 1\n").arg(i);
    return text + u"Result bad\n"_qs;
}

// The N declarations in pieces as the program maker gives them.
void BM_ExecuteGlobal(benchmark::State& state, QString (*program)(int64_t)) {
    const QString source = program(state.range(0));
    const QString expected = QString::number(state.range(0) - 1);
    bool first = true;
    for (auto _ : state) {
        if (!RunProgram(state, source, expected, first)) return;
        first = false;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ClassOfManyMethods(benchmark::State& state) {
    const QString source = ClassProgram(state.range(0));
    bool first = true;
    for (auto _ : state) {
        if (!RunProgram(state, source, u"0"_qs, first)) return;
        first = false;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK_CAPTURE(BM_ExecuteGlobal, Pieces, &PiecesProgram)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExecuteGlobal, OnePiece, &OnePieceProgram)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassOfManyMethods)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
