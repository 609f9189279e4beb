// The formula engine against python3's eval in one run: 10^4 distinct formulas evaluated
// once each (compiled each time), and one formula evaluated 10^5 times through an
// evaluator (compiled once). Goal: no slower than python3 (fresh eval and precompiled
// code respectively).
#include <benchmark/benchmark.h>

#include <QProcess>

#include "rtl/plugin/expressions/Rt_ExpressionEngine.h"

namespace {

// Pairs two timings of the formula engine with two Python programs that do the same arithmetic.
// The engine benchmarks are timed by the library's own clock, while the Python programs print
// their elapsed seconds, which PythonSeconds parses and Python3 passes on as manual time. Both
// sides must do equal work, so these two counts appear again as literals in the program texts and
// have to change together with them.
constexpr int cDistinct = 10000;
constexpr int cRepeated = 100000;

// Both occurrences of %1 are replaced by the one arg call: 7 gives "SQRT(7) + 7 * 2", the formula
// the precompiled Python program also uses.
QString Formula(int i) {
    return QStringLiteral("SQRT(%1) + %1 * 2").arg(i);
}

void EngineDistinctFormulas(benchmark::State& state) {
    TDCExpressionEngine engine;
    engine.SetSilentRun(true);
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < cDistinct; ++i) {
            // The formulas all go in under one function name, so the script is emptied before the
            // next is added.
            engine.ClearScript();
            engine.AddFunction(QStringLiteral("CalculateFormula"), Formula(i));
            TScriptValue value;
            engine.EvaluateFunction(QStringLiteral("CalculateFormula"), value);
            sum += value.AsReal();
        }
        benchmark::DoNotOptimize(sum);
    }
}

void EngineOneFormulaRepeated(benchmark::State& state) {
    TDCExpressionEngine engine;
    // Made ahead of the timed loop, so creating the evaluator is not in the result.
    auto evaluator = engine.CreateEvaluator(QStringLiteral("F"), Formula(7));
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < cRepeated; ++i) {
            TScriptValue value;
            evaluator->Evaluate(value);
            sum += value.AsReal();
        }
        benchmark::DoNotOptimize(sum);
    }
}

// python3 times itself; the process start is not counted.
double PythonSeconds(const char* program) {
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(program)});
    // A wait of over two minutes or a nonzero exit code gives -1, which no elapsed time can be, so
    // the caller can tell failure from a result.
    if (!python.waitForFinished(120000) || python.exitCode() != 0) return -1;
    return python.readAllStandardOutput().trimmed().toDouble();
}

void Python3(benchmark::State& state, const char* program) {
    for (auto _ : state) {
        const double seconds = PythonSeconds(program);
        if (seconds < 0) {
            state.SkipWithError("python3 did not run");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

const char* cPythonDistinct = R"(
import math, time
t = time.perf_counter()
s = 0.0
for i in range(10000):
    s += eval("math.sqrt(%d) + %d * 2" % (i, i))
print(time.perf_counter() - t)
)";

// The compile call comes before the clock is first read, so only the evaluations are timed.
const char* cPythonRepeated = R"(
import math, time
code = compile("math.sqrt(7) + 7 * 2", "<formula>", "eval")
t = time.perf_counter()
s = 0.0
for i in range(100000):
    s += eval(code)
print(time.perf_counter() - t)
)";

} // namespace

BENCHMARK(EngineDistinctFormulas)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Python3, DistinctFormulasFreshEval, cPythonDistinct)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(EngineOneFormulaRepeated)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Python3, OneFormulaPrecompiled, cPythonRepeated)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
