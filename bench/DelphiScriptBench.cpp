// The DelphiScript interpreter against other interpreters on the same five programs: an
// integer loop of 10^7 iterations (sum of i mod 7), a string loop of 10^6 iterations
// (append, Copy to a bound, Length, compare, Pos), recursive calls (Fib(27)), an array of
// 10^6 integers filled and summed, and 10^6 calls of a native routine with two integer
// arguments (a routine bound through the script bindings in DelphiScript, and the same
// calls of a routine the utility unit registers by name for every script; a C builtin in
// Python, a C command in Tcl, a library function in Lua). DelphiScript runs in this
// process on a compiled unit; tclsh, python3 and lua5.4 run as child processes, with the
// start-up time of an empty program taken off. A language whose interpreter is missing is
// skipped with a note. The table at the end gives each time and the other interpreter's
// time divided by ours.
//
// The integer and string loops and the recursive calls also run in VBScript and JScript
// (in this process, on their runners), with the ratio of VBScript to DelphiScript and of
// JScript to Python 3. The VBScript front end is measured on one long expression of "&"
// and "+" (its cost should grow with the text, not with its square).
//
// The in-process DelphiScript runs, and the VBScript loop programs, are also Google
// benchmarks (run after the table).
//
// With --callgrind the table is followed by a second one: the instructions each language
// executes per iteration of each program, counted by callgrind (valgrind) on a child
// process, less those of the same process with nothing to run (DelphiScript: compiled but
// not run; the others: an empty program). The integer loop runs 10^6 iterations there.
// The child for DelphiScript is this program: --run-one N [--no-run] [--scaled]. With
// --no-table only the Google benchmarks run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "rtl/script/active/AxScriptRunner.h"
#include "rtl/script/active/VbScriptCompiler.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/script/delphi/DCListing.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace {

const char* const cExpectedInt = "29999997";
const char* const cExpectedString = "2999979";
const char* const cExpectedFib = "196418";
const char* const cExpectedArray = "4500000";
const char* const cExpectedCalls = "500000500000";
// The integer loop's count, and the smaller one it has under callgrind (Python's range
// names the count plus one).
const char* const cFullCount = "10000000";
const char* const cScaledCount = "1000000";
const char* const cFullRangeEnd = "10000001";
const char* const cScaledRangeEnd = "1000001";

// The native routine the call loop binds: the larger of two integers.
int32_t BenchBoundMax(int32_t a, int32_t b) noexcept {
    return a > b ? a : b;
}

// The call loops' peers: the larger of i and 7, a million times.
const char* const cCallsTcl =
    "proc main {} {\n  set s 0\n  for {set i 1} {$i <= 1000000} {incr i} {\n"
    "    incr s [tcl::mathfunc::max $i 7]\n  }\n  puts -nonewline [expr {$s - 21}]\n}\nmain\n";
const char* const cCallsPython =
    "import sys\ndef main():\n    s = 0\n    for i in range(1, 1000001):\n        s += max(i, 7)\n"
    "    sys.stdout.write(str(s - 21))\nmain()\n";
const char* const cCallsLua =
    "local s = 0\nlocal max = math.max\nfor i = 1, 1000000 do\n  s = s + max(i, 7)\nend\nio.write(s - 21)\n";

struct TProgram {
    const char* Name;
    const char* DelphiScript;
    const char* Tcl;
    const char* Python;
    const char* Lua;
    const char* Expected;
    // What one iteration is: the loop turns, the calls of Fib, the items filled and summed.
    double Iterations;
    // The engine-hosted languages, for the loop programs (they write with Write).
    const char* VBScript = nullptr;
    const char* JScript = nullptr;
};

const TProgram cPrograms[] = {
    {"integer loop",
     "var i, s: Integer;\nbegin\n  s := 0;\n  for i := 1 to 10000000 do\n    s := s + i mod 7;\n  "
     "Write(s);\nend.\n",
     "proc main {} {\n  set s 0\n  for {set i 1} {$i <= 10000000} {incr i} {\n    incr s [expr {$i % 7}]\n  "
     "}\n"
     "  puts -nonewline $s\n}\nmain\n",
     "import sys\ndef main():\n    s = 0\n    for i in range(1, 10000001):\n        s += i % 7\n"
     "    sys.stdout.write(str(s))\nmain()\n",
     "local s = 0\nfor i = 1, 10000000 do\n  s = s + i % 7\nend\nio.write(s)\n", cExpectedInt, 1e7,
     "s = 0\nFor i = 1 To 10000000\n  s = s + i Mod 7\nNext\nWrite s\n",
     "var s = 0;\nfor (var i = 1; i <= 10000000; i++)\n  s += i % 7;\nWrite(s);\n"},
    {"string loop",
     "var i, n: Integer;\n"
     "    s: String;\n"
     "begin\n"
     "  s := '';\n"
     "  n := 0;\n"
     "  for i := 1 to 1000000 do\n"
     "  begin\n"
     "    s := s + 'ab';\n"
     "    if Length(s) > 40 then\n"
     "      s := Copy(s, 3, 40);\n"
     "    if s = 'abababababababababababababababababababab' then\n"
     "      n := n + 1;\n"
     "    n := n + Pos('ba', s);\n"
     "  end;\n"
     "  Write(n);\n"
     "end.\n",
     "proc main {} {\n"
     "  set s {}\n"
     "  set n 0\n"
     "  for {set i 1} {$i <= 1000000} {incr i} {\n"
     "    append s ab\n"
     "    if {[string length $s] > 40} { set s [string range $s 2 41] }\n"
     "    if {$s eq {abababababababababababababababababababab}} { incr n }\n"
     "    incr n [expr {[string first ba $s] + 1}]\n"
     "  }\n"
     "  puts -nonewline $n\n"
     "}\n"
     "main\n",
     "import sys\n"
     "def main():\n"
     "    s = ''\n"
     "    n = 0\n"
     "    for i in range(1, 1000001):\n"
     "        s += 'ab'\n"
     "        if len(s) > 40:\n"
     "            s = s[2:42]\n"
     "        if s == 'abababababababababababababababababababab':\n"
     "            n += 1\n"
     "        n += s.find('ba') + 1\n"
     "    sys.stdout.write(str(n))\n"
     "main()\n",
     "local s = ''\n"
     "local n = 0\n"
     "for i = 1, 1000000 do\n"
     "  s = s .. 'ab'\n"
     "  if #s > 40 then s = s:sub(3, 42) end\n"
     "  if s == 'abababababababababababababababababababab' then n = n + 1 end\n"
     "  n = n + (s:find('ba', 1, true) or 0)\n"
     "end\n"
     "io.write(n)\n",
     cExpectedString, 1e6,
     "s = \"\"\n"
     "n = 0\n"
     "For i = 1 To 1000000\n"
     "  s = s & \"ab\"\n"
     "  If Len(s) > 40 Then s = Mid(s, 3, 40)\n"
     "  If s = \"abababababababababababababababababababab\" Then n = n + 1\n"
     "  n = n + InStr(s, \"ba\")\n"
     "Next\n"
     "Write n\n",
     "var s = '';\n"
     "var n = 0;\n"
     "for (var i = 1; i <= 1000000; i++) {\n"
     "  s += 'ab';\n"
     "  if (s.length > 40) s = s.substr(2, 40);\n"
     "  if (s == 'abababababababababababababababababababab') n++;\n"
     "  n += s.indexOf('ba') + 1;\n"
     "}\n"
     "Write(n);\n"},
    {"recursive calls",
     "function Fib(n: Integer): Integer;\n"
     "begin\n"
     "  if n < 2 then\n"
     "    Result := n\n"
     "  else\n"
     "    Result := Fib(n - 1) + Fib(n - 2);\n"
     "end;\n"
     "\n"
     "begin\n"
     "  Write(Fib(27));\n"
     "end.\n",
     "proc fib {n} {\n"
     "  if {$n < 2} { return $n }\n"
     "  return [expr {[fib [expr {$n - 1}]] + [fib [expr {$n - 2}]]}]\n"
     "}\n"
     "puts -nonewline [fib 27]\n",
     "import sys\n"
     "def fib(n):\n"
     "    return n if n < 2 else fib(n - 1) + fib(n - 2)\n"
     "sys.stdout.write(str(fib(27)))\n",
     "local function fib(n)\n"
     "  if n < 2 then return n end\n"
     "  return fib(n - 1) + fib(n - 2)\n"
     "end\n"
     "io.write(fib(27))\n",
     cExpectedFib,
     // Fib(27) makes 2 Fib(28) - 1 calls.
     635621,
     "Function Fib(n)\n"
     "  If n < 2 Then\n"
     "    Fib = n\n"
     "  Else\n"
     "    Fib = Fib(n - 1) + Fib(n - 2)\n"
     "  End If\n"
     "End Function\n"
     "Write Fib(27)\n",
     "function Fib(n) {\n  return n < 2 ? n : Fib(n - 1) + Fib(n - 2);\n}\nWrite(Fib(27));\n"},
    {"array fill+sum",
     "var a: array[1..1000000] of Integer;\n"
     "    i, s: Integer;\n"
     "begin\n"
     "  for i := 1 to 1000000 do\n"
     "    a[i] := i mod 10;\n"
     "  s := 0;\n"
     "  for i := 1 to 1000000 do\n"
     "    s := s + a[i];\n"
     "  Write(s);\n"
     "end.\n",
     "proc main {} {\n"
     "  set a [lrepeat 1000000 0]\n"
     "  for {set i 1} {$i <= 1000000} {incr i} {\n"
     "    lset a [expr {$i - 1}] [expr {$i % 10}]\n"
     "  }\n"
     "  set s 0\n"
     "  for {set i 0} {$i < 1000000} {incr i} {\n"
     "    incr s [lindex $a $i]\n"
     "  }\n"
     "  puts -nonewline $s\n"
     "}\n"
     "main\n",
     "import sys\n"
     "def main():\n"
     "    a = [0] * 1000000\n"
     "    for i in range(1, 1000001):\n"
     "        a[i - 1] = i % 10\n"
     "    s = 0\n"
     "    for i in range(1000000):\n"
     "        s += a[i]\n"
     "    sys.stdout.write(str(s))\n"
     "main()\n",
     "local a = {}\n"
     "for i = 1, 1000000 do\n"
     "  a[i] = i % 10\n"
     "end\n"
     "local s = 0\n"
     "for i = 1, 1000000 do\n"
     "  s = s + a[i]\n"
     "end\n"
     "io.write(s)\n",
     cExpectedArray, 2e6},
    {"bound calls",
     "var i: Integer;\n    s: Int64;\nbegin\n  s := 0;\n  for i := 1 to 1000000 do\n    s := s + "
     "BenchBoundMax(i, 7);"
     "\n  Write(s - 21);\nend.\n",
     cCallsTcl, cCallsPython, cCallsLua, cExpectedCalls, 1e6},
    // The same calls of a routine registered by name for every script (the utility unit's
    // IntMax), the peer of the bound one above.
    {"registered calls",
     "var i: Integer;\n    s: Int64;\nbegin\n  s := 0;\n  for i := 1 to 1000000 do\n    s := s + "
     "IntMax(i, 7);"
     "\n  Write(s - 21);\nend.\n",
     cCallsTcl, cCallsPython, cCallsLua, cExpectedCalls, 1e6},
};

struct TLanguage {
    const char* Name;
    const char* Program;
    const char* Extension;
    const char* TProgram::*Source;
    const char* Empty;
    // A program that prints the interpreter's own file, for a command on the path that
    // is a launcher (a shell script choosing a version) rather than the interpreter.
    const char* Self = nullptr;
};

const TLanguage cLanguages[] = {
    {"Tcl 8.6", "tclsh", "tcl", &TProgram::Tcl, ""},
    {"Python 3", "python3", "py", &TProgram::Python, "", "import sys\nsys.stdout.write(sys.executable)\n"},
    {"Lua 5.4", "lua5.4", "lua", &TProgram::Lua, ""},
};

// The interpreter's executable, empty when it is not installed.
QString Interpreter(const TLanguage& language) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(language.Program));
    if (found.isEmpty() || !language.Self) return found;
    QProcess process;
    process.start(found, {u"-c"_qs, QString::fromUtf8(language.Self)});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return found;
    const QString self = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return QFileInfo(self).isExecutable() ? self : found;
}

using TClock = std::chrono::steady_clock;

double Seconds(TClock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Runs per measurement: the median of them is reported, as the machine may be busy.
constexpr int cRuns = 5;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of cRuns runs of the compiled program, in seconds; the output is checked.
std::optional<double> TimeDelphiScript(const TProgram& program) {
    TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
    QString output;
    runner.Output = [&](const QString& text) { output += text; };
    runner.Compile(QString::fromUtf8(program.DelphiScript), QString());
    std::vector<double> times;
    for (int k = 0; k < cRuns; ++k) {
        output.clear();
        const auto start = TClock::now();
        runner.RunMain();
        times.push_back(Seconds(TClock::now() - start));
        if (output != QString::fromUtf8(program.Expected)) {
            std::fprintf(stderr, "DelphiScript %s printed %s\n", program.Name, output.toUtf8().constData());
            return std::nullopt;
        }
    }
    return Median(times);
}

// Write for the engine-hosted languages: what they print is kept.
class TBenchOutput final : public TScriptObject {
public:
    explicit TBenchOutput(QString& output)
        : FOutput(output) {}
    int32_t GetIDOfName(const QString& name) override {
        return name.compare(u"Write"_qs, Qt::CaseInsensitive) == 0 ? 1 : cUnknownDispID;
    }
    TScriptResult Invoke(int32_t, uint16_t, std::vector<TScriptValue>& args, TScriptValue*,
                         TExcepInfo*) override {
        for (auto it = args.rbegin(); it != args.rend(); ++it)
            FOutput += it->Deref().AsText();
        return S_SCRIPT_OK;
    }
    bool IsMethod(int32_t) override { return true; }

private:
    QString& FOutput;
};

// The median of cRuns runs of a VBScript or JScript program (parsed before the clock
// starts; the run is its global code), in seconds; the output is checked.
std::optional<double> TimeEngine(const char* extension, const char* source, const TProgram& program) {
    RegisterActiveScripting();
    std::vector<double> times;
    for (int k = 0; k < cRuns; ++k) {
        QString output;
        std::unique_ptr<TScriptRunner> runner = CreateScriptRunner(
            FindScriptRunnerByExtension(QString::fromLatin1(extension)), nullptr, u"bench"_qs);
        runner->AddNamedObject(u"vcl"_qs, true, NullWrapper());
        runner->AddNamedObject(u"Output"_qs, true, std::make_shared<TBenchOutput>(output));
        bool failed = false;
        runner->OnError = [&](TScriptRunner*, const TExcepInfo& info, int32_t, int32_t line, bool&) {
            std::fprintf(stderr, "%s line %d: %s\n", extension, line, info.Description.toUtf8().constData());
            failed = true;
        };
        if (!runner->Compile(QString::fromUtf8(source), QString())) return std::nullopt;
        const auto start = TClock::now();
        runner->CallProcedure(QString(), {});
        times.push_back(Seconds(TClock::now() - start));
        if (failed || output != QString::fromUtf8(program.Expected)) {
            std::fprintf(stderr, "%s %s printed %s\n", extension, program.Name, output.toUtf8().constData());
            return std::nullopt;
        }
    }
    return Median(times);
}

std::optional<double> RunChild(const QString& executable, const QString& file, QString* output) {
    QProcess process;
    const auto start = TClock::now();
    process.start(executable, {file});
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    const double seconds = Seconds(TClock::now() - start);
    if (output) *output = QString::fromUtf8(process.readAllStandardOutput());
    return seconds;
}

// The median of cRuns runs less the median start-up of an empty program. A run that does not
// clearly outlast the start-up (a slow launcher in front of the interpreter, say) has no
// time left to compare: *swamped is set then.
std::optional<double> TimeChild(const TLanguage& language, const TProgram& program, const QTemporaryDir& dir,
                                bool* swamped) {
    const QString executable = Interpreter(language);
    if (executable.isEmpty()) return std::nullopt;
    auto write = [&](const QString& name, const char* text) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
        file.write(text);
        return file.fileName();
    };
    const QString empty = write(u"empty."_qs + QString::fromLatin1(language.Extension), language.Empty);
    const QString source =
        write(u"program."_qs + QString::fromLatin1(language.Extension), program.*language.Source);
    std::vector<double> startups, times;
    for (int k = 0; k < cRuns; ++k) {
        const std::optional<double> e = RunChild(executable, empty, nullptr);
        QString output;
        const std::optional<double> r = RunChild(executable, source, &output);
        if (!e || !r || output != QString::fromUtf8(program.Expected)) return std::nullopt;
        startups.push_back(*e);
        times.push_back(*r);
    }
    const double startup = Median(startups), median = Median(times);
    *swamped = median < startup * 1.25;
    return median - startup;
}

void PrintComparison() {
    QTemporaryDir dir;
    std::printf("%-16s %-10s %10s %12s\n", "program", "language", "seconds", "them / us");
    for (const TProgram& program : cPrograms) {
        const std::optional<double> ours = TimeDelphiScript(program);
        if (!ours) {
            std::printf("%-16s DelphiScript failed\n", program.Name);
            continue;
        }
        std::printf("%-16s %-10s %10.3f %12s\n", program.Name, "Delphi", *ours, "1.00");
        std::optional<double> vbscript, jscript, python;
        for (const auto& [name, extension, source, time] :
             {std::tuple{"VBScript", "vbs", program.VBScript, &vbscript},
              {"JScript", "js", program.JScript, &jscript}}) {
            if (!source) continue;
            *time = TimeEngine(extension, source, program);
            if (*time)
                std::printf("%-16s %-10s %10.3f %12.2f\n", program.Name, name, **time, **time / *ours);
            else
                std::printf("%-16s %-10s failed or printed another result\n", program.Name, name);
        }
        for (const TLanguage& language : cLanguages) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(language.Program)).isEmpty()) {
                std::printf("%-16s %-10s skipped: %s is not installed\n", program.Name, language.Name,
                            language.Program);
                continue;
            }
            bool swamped = false;
            const std::optional<double> theirs = TimeChild(language, program, dir, &swamped);
            if (!theirs) {
                std::printf("%-16s %-10s failed or printed another result\n", program.Name, language.Name);
                continue;
            }
            if (swamped) {
                std::printf("%-16s %-10s not measured: its start-up takes longer than the run\n",
                            program.Name, language.Name);
                continue;
            }
            std::printf("%-16s %-10s %10.3f %12.2f\n", program.Name, language.Name, *theirs, *theirs / *ours);
            if (QLatin1String(language.Program) == QLatin1String("python3")) python = theirs;
            // The goals: at most Lua's time on the two loops, 1.3 times it on the others,
            // and faster than Python and Tcl everywhere.
            const bool isLua = QLatin1String(language.Program) == QLatin1String("lua5.4");
            const double goal = isLua ? (&program - cPrograms < 2 ? 1.0 : 1.3) : 1.0;
            std::printf("%-16s DelphiScript / %s %.2f (goal at most %.2f: %s)\n", program.Name, language.Name,
                        *ours / *theirs, goal, *ours / *theirs <= goal ? "met" : "not met");
        }
        // VBScript runs on the DelphiScript executor: its goal is 1.3 times DelphiScript.
        if (vbscript)
            std::printf("%-16s VBScript / DelphiScript %.2f (goal at most 1.30)\n", program.Name,
                        *vbscript / *ours);
        if (jscript && python)
            std::printf("%-16s JScript / Python 3 %.2f\n", program.Name, *jscript / *python);
    }
    std::fflush(stdout);
}

// The text of a program as it runs under callgrind: the integer loop 10 times shorter.
QString ScaledSource(const char* source) {
    return QString::fromUtf8(source)
        .replace(QLatin1String(cFullRangeEnd), QLatin1String(cScaledRangeEnd))
        .replace(QLatin1String(cFullCount), QLatin1String(cScaledCount));
}

double ScaledIterations(const TProgram& program) {
    return QString::fromUtf8(program.DelphiScript).contains(QLatin1String(cFullCount))
               ? program.Iterations * QByteArray(cScaledCount).toDouble() / QByteArray(cFullCount).toDouble()
               : program.Iterations;
}

// The instructions a child process executes, counted by callgrind; nullopt when valgrind
// is missing or the child fails.
std::optional<double> CallgrindInstructions(const QString& program, const QStringList& arguments,
                                            const QTemporaryDir& dir) {
    const QString valgrind = QStandardPaths::findExecutable(u"valgrind"_qs);
    if (valgrind.isEmpty()) return std::nullopt;
    QProcess process;
    process.start(valgrind,
                  QStringList{u"--tool=callgrind"_qs, u"--trace-children=yes"_qs,
                              u"--callgrind-out-file="_qs + dir.filePath(u"callgrind.out.%p"_qs), program} +
                      arguments);
    if (!process.waitForFinished(1800000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    // valgrind's summary, one per process: "==pid== Collected : N". A launcher in front
    // of the interpreter (a shell script that runs it) counts in the empty program too.
    const QString log = QString::fromUtf8(process.readAllStandardError());
    double count = 0;
    bool found = false;
    for (qsizetype at = log.indexOf(u"Collected :"_qs); at >= 0;
         at = log.indexOf(u"Collected :"_qs, at + 1)) {
        bool ok = false;
        count += log.mid(at + 11).section(QLatin1Char('\n'), 0, 0).trimmed().toDouble(&ok);
        if (!ok) return std::nullopt;
        found = true;
    }
    return found ? std::optional<double>(count) : std::nullopt;
}

// Instructions per iteration of each program in each language.
void PrintCallgrind() {
    QTemporaryDir dir;
    if (QStandardPaths::findExecutable(u"valgrind"_qs).isEmpty()) {
        std::printf("callgrind: skipped, valgrind is not installed\n");
        return;
    }
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("\n%-16s %-12s %14s %12s\n", "program", "language", "instr / iter", "us / them");
    for (const TProgram& program : cPrograms) {
        const double iterations = ScaledIterations(program);
        const QString index = QString::number(&program - cPrograms);
        const std::optional<double> base =
            CallgrindInstructions(self, {u"--run-one"_qs, index, u"--no-run"_qs, u"--scaled"_qs}, dir);
        const std::optional<double> run =
            CallgrindInstructions(self, {u"--run-one"_qs, index, u"--scaled"_qs}, dir);
        if (!base || !run) {
            std::printf("%-16s %-12s failed\n", program.Name, "DelphiScript");
            continue;
        }
        const double ours = (*run - *base) / iterations;
        std::printf("%-16s %-12s %14.1f %12s\n", program.Name, "DelphiScript", ours, "1.00");
        for (const TLanguage& language : cLanguages) {
            const QString executable = Interpreter(language);
            if (executable.isEmpty()) {
                std::printf("%-16s %-12s skipped: %s is not installed\n", program.Name, language.Name,
                            language.Program);
                continue;
            }
            auto write = [&](const QString& name, const QByteArray& text) {
                QFile file(dir.filePath(name));
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
                file.write(text);
                return file.fileName();
            };
            const QString extension = QString::fromLatin1(language.Extension);
            const QString empty = write(u"empty."_qs + extension, language.Empty);
            const QString source =
                write(u"program."_qs + extension, ScaledSource(program.*language.Source).toUtf8());
            const std::optional<double> e = CallgrindInstructions(executable, {empty}, dir);
            const std::optional<double> r = CallgrindInstructions(executable, {source}, dir);
            if (!e || !r) {
                std::printf("%-16s %-12s failed\n", program.Name, language.Name);
                continue;
            }
            const double theirs = (*r - *e) / iterations;
            std::printf("%-16s %-12s %14.1f %12.2f\n", program.Name, language.Name, theirs, ours / theirs);
        }
    }
    std::fflush(stdout);
}

// The child of PrintCallgrind: compiles program index and runs it once (or not at all).
int RunOne(int index, bool run, bool scaled) {
    if (index < 0 || index >= static_cast<int>(std::size(cPrograms))) return 2;
    const TProgram& program = cPrograms[index];
    TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
    runner.Output = [](const QString&) {};
    runner.Compile(scaled ? ScaledSource(program.DelphiScript) : QString::fromUtf8(program.DelphiScript),
                   QString());
    if (run) runner.RunMain();
    return 0;
}

// --listing N: the compiled records of program N, to read beside a profile.
int PrintListing(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(cPrograms))) return 2;
    TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
    runner.Compile(QString::fromUtf8(cPrograms[index].DelphiScript), QString());
    std::printf("%s", ImageListing(runner.Program()->Image()).toUtf8().constData());
    return 0;
}

void BM_DelphiScript(benchmark::State& state, const TProgram* program) {
    TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
    runner.Output = [](const QString&) {};
    runner.Compile(QString::fromUtf8(program->DelphiScript), QString());
    for (auto _ : state)
        runner.RunMain();
}

BENCHMARK_CAPTURE(BM_DelphiScript, IntegerLoop, &cPrograms[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DelphiScript, StringLoop, &cPrograms[1])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DelphiScript, RecursiveCalls, &cPrograms[2])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DelphiScript, ArrayFillSum, &cPrograms[3])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DelphiScript, BoundCalls, &cPrograms[4])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DelphiScript, RegisteredCalls, &cPrograms[5])->Unit(benchmark::kMillisecond);

// The same loop programs in VBScript, each iteration on a runner of its own (the global code
// runs once per runner), compiled off the clock: with --benchmark_enable_random_interleaving
// the ratio to the DelphiScript runs above is taken in one run of the program.
void BM_VbScript(benchmark::State& state, const TProgram* program) {
    RegisterActiveScripting();
    for (auto _ : state) {
        state.PauseTiming();
        QString output;
        std::unique_ptr<TScriptRunner> runner =
            CreateScriptRunner(FindScriptRunnerByExtension(u"vbs"_qs), nullptr, u"bench"_qs);
        runner->AddNamedObject(u"vcl"_qs, true, NullWrapper());
        runner->AddNamedObject(u"Output"_qs, true, std::make_shared<TBenchOutput>(output));
        if (!runner->Compile(QString::fromUtf8(program->VBScript), QString())) {
            state.SkipWithError("the VBScript program does not compile");
            return;
        }
        state.ResumeTiming();
        runner->CallProcedure(QString(), {});
        if (output != QString::fromUtf8(program->Expected)) {
            state.SkipWithError("the VBScript program printed another result");
            return;
        }
    }
}

BENCHMARK_CAPTURE(BM_VbScript, IntegerLoop, &cPrograms[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VbScript, StringLoop, &cPrograms[1])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VbScript, RecursiveCalls, &cPrograms[2])->Unit(benchmark::kMillisecond);

// One statement of n operators, "&" between texts and "+" between numbers, through the
// VBScript front end: time per operator stays flat as n grows.
void BM_VbScriptLongExpression(benchmark::State& state) {
    const auto n = static_cast<qsizetype>(state.range(0));
    QString source = u"x = \"a\""_qs + u" & \"a\""_qs.repeated(n) + u"\ny = 1"_qs + u" + 1"_qs.repeated(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(TranslateVbScript(source, {}));
    state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_VbScriptLongExpression)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// RunDelphiScript's start as a user's run of a file costs it: an empty script, one that calls
// routines of the language, one that calls a routine of the first binding unit and one that
// calls a routine of the utility unit; beside python3 and lua5.4 running an empty program.
// Wall time of the whole process (the median of the runs is the fastest undisturbed guess on a
// busy machine, so each run is timed by hand) and the child's CPU time.
struct TStartCase {
    const char* Name;
    const char* Program;
    const char* Extension;
    const char* Source;
};

const TStartCase cStartCases[] = {
    {"DelphiEmpty", nullptr, "pas", "begin\nend.\n"},
    {"DelphiLanguageCalls", nullptr, "pas", "begin\n  ShowMessage(IntToStr(Length('abc')));\nend.\n"},
    {"DelphiWorkspaceCall", nullptr, "pas", "var W;\nbegin\n  W := GetWorkspace;\nend.\n"},
    {"DelphiUtilityCall", nullptr, "pas", "begin\n  ShowMessage(Quote('abc'));\nend.\n"},
    {"PythonEmpty", "python3", "py", ""},
    {"LuaEmpty", "lua5.4", "lua", ""},
};

double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void BM_ProcessStart(benchmark::State& state, const TStartCase* start) {
    const QString executable = start->Program
                                   ? QStandardPaths::findExecutable(QString::fromLatin1(start->Program))
                                   : QCoreApplication::applicationDirPath() + u"/../bin/RunDelphiScript"_qs;
    if (executable.isEmpty() || !QFileInfo(executable).isExecutable()) {
        state.SkipWithError("the interpreter is not installed");
        return;
    }
    QTemporaryDir dir;
    QFile file(dir.filePath(u"start."_qs + QString::fromLatin1(start->Extension)));
    if (!file.open(QIODevice::WriteOnly) || file.write(start->Source) != qint64(std::strlen(start->Source))) {
        state.SkipWithError("cannot write the script");
        return;
    }
    file.close();
    std::vector<double> walls;
    const double cpuBefore = ChildCpuSeconds();
    for (auto _ : state) {
        const auto begun = TClock::now();
        const std::optional<double> run = RunChild(executable, file.fileName(), nullptr);
        if (!run) {
            state.SkipWithError("the script failed");
            return;
        }
        state.SetIterationTime(Seconds(TClock::now() - begun));
        walls.push_back(*run);
    }
    state.counters["median_wall_ms"] = Median(walls) * 1e3;
    state.counters["cpu_ms"] = (ChildCpuSeconds() - cpuBefore) * 1e3 / double(state.iterations());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    script_bindings::BindRoutine("BenchBoundMax", ScriptRoutine(&BenchBoundMax));
    script_bindings::Register_RT_Util_imp();
    const QStringList arguments = app.arguments();
    if (const qsizetype at = arguments.indexOf(u"--run-one"_qs); at > 0 && at + 1 < arguments.size())
        return RunOne(arguments[at + 1].toInt(), !arguments.contains(u"--no-run"_qs),
                      arguments.contains(u"--scaled"_qs));
    if (const qsizetype at = arguments.indexOf(u"--listing"_qs); at > 0 && at + 1 < arguments.size())
        return PrintListing(arguments[at + 1].toInt());
    const bool callgrind = arguments.contains(u"--callgrind"_qs);
    // --no-table: the Google benchmarks alone (to compare whole processes run after run).
    const bool table = !arguments.contains(u"--no-table"_qs);
    // Google Benchmark refuses flags it does not know.
    std::vector<char*> rest;
    for (int k = 0; k < argc; ++k)
        if (std::strcmp(argv[k], "--callgrind") != 0 && std::strcmp(argv[k], "--no-table") != 0)
            rest.push_back(argv[k]);
    argc = static_cast<int>(rest.size());
    argv = rest.data();
    if (table) PrintComparison();
    if (callgrind) PrintCallgrind();
    for (const TStartCase& start : cStartCases)
        benchmark::RegisterBenchmark((std::string("BM_ProcessStart/") + start.Name).c_str(), &BM_ProcessStart,
                                     &start)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
