// The executor's debugger hooks, the run-time expression evaluator and external library
// routines.
#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "rtl/script/delphi/DCEvaluator.h"
#include "rtl/script/delphi/DCExternalProcs.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"

namespace {

// A debugger that records where it paused and answers with the next action.
class TRecordingDebugger : public TAbstractDebugObject {
public:
    bool IsStepping() override { return Stepping; }
    void SetStepping(bool stepping) override { Stepping = stepping; }
    bool IsStopRequested() override { return StopRequested; }
    void Pause(bool paused) override {
        // A call with false records nothing, so Stops gets one line for each Pause(true).
        if (!paused) return;
        // The line is recorded before OnPause runs, so nothing the callback does, such as
        // evaluating an expression, can change the entry.
        Stops.push_back(Runner->GetCurrentLine());
        if (OnPause) OnPause();
    }
    bool IsBreakpoint(TDCScripter*, int32_t line) override { return Breakpoints.count(line) != 0; }
    void SetCurrentScripter(TDCScripter*) override {}
    void StepOutReached() override { ++StepOuts; }

    // Not owned. Pause dereferences it without a test, so it must be set before a run;
    // TDebugSession does this in its constructor.
    TDelphiRunner* Runner = nullptr;
    std::set<int32_t> Breakpoints;
    // Atomic because PauseFlagFromAnotherThreadStopsALoop sets it from a second thread while the
    // script is running.
    std::atomic<bool> Stepping{false};
    std::atomic<bool> StopRequested{false};
    std::vector<int32_t> Stops;
    // May stay empty: the stop is then only recorded and the run goes on to the next breakpoint.
    std::function<void()> OnPause;
    int32_t StepOuts = 0;
};

// Compiles a script with the recording debugger attached, ready for RunMain. Runner keeps the
// address of Debugger and the output lambda keeps this, so a session must stay where it was built
// and not be copied or moved.
struct TDebugSession {
    TDelphiRunner Runner{nullptr, u"DelphiScript"_qs};
    TRecordingDebugger Debugger;
    QString Output;
    explicit TDebugSession(const QString& source) {
        Debugger.Runner = &Runner;
        Runner.SetDebugObject(&Debugger);
        Runner.Output = [this](const QString& text) { Output += text; };
        Runner.Compile(source, QString());
    }
};

const QString cSteps = uR"(procedure P(var x: Integer; y: String);
begin
  x := x + 1;
end;
var i: Integer;
begin
  i := 1;
  P(i, 'a');
  i := i + 10;
  Write(i);
  for i := 1 to 3 do Write(i);
end.)"_qs;

TEST(DCDebugger, BreakpointsStopOncePerLine) {
    TDebugSession s(cSteps);
    s.Debugger.Breakpoints = {7, 11};
    s.Runner.RunMain();
    EXPECT_EQ(s.Debugger.Stops, (std::vector<int32_t>{7, 11}));
    EXPECT_EQ(s.Output, u"12123"_qs);
}

const QString cFunctionSteps = uR"(function F(x: Integer): Integer;
begin
  Result := x * 2;
end;
var r: Integer;
begin
  r := F(1) +
    F(2);
  Write(r);
end.)"_qs;

TEST(DCDebugger, StepOverStepIntoAndStepOut) {
    struct TCase {
        const char* Name;
        const QString& Source;
        int32_t Breakpoint;
        // What to do at each stop: 'o' step over, 'i' step into, 'r' resume. A return
        // stops on the routine's "end", then on the caller's line when the caller has more
        // to do there (a function's result), else on the caller's next line.
        const char* Actions;
        std::vector<int32_t> Stops;
        // Counts the returns reported through StepOutReached. Stepping over P also gives 1, though
        // no stop falls inside P; the two calls of F give 2.
        int32_t StepOuts;
        const char* Output;
    } const cases[] = {
        {"over a call", cSteps, 7, "oooor", {7, 8, 9, 10, 11}, 1, "12123"},
        {"into a call", cSteps, 8, "iooor", {8, 3, 4, 9, 10}, 1, "12123"},
        {"out of the last statement", cSteps, 3, "oor", {3, 4, 9}, 1, "12123"},
        {"out of a function", cFunctionSteps, 3, "ooooooo", {3, 4, 7, 8, 3, 4, 8, 9}, 2, "6"},
        // The main block's last statement: the run ends at its "end", showing nothing after.
        {"out of the main block", cFunctionSteps, 9, "oo", {9}, 0, "6"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDebugSession s(c.Source);
        s.Debugger.Breakpoints = {c.Breakpoint};
        size_t next = 0;
        s.Debugger.OnPause = [&] {
            const char action = next < strlen(c.Actions) ? c.Actions[next] : 'r';
            ++next;
            // For 'r' neither step is prepared, which leaves only breakpoints to stop the run.
            if (action == 'o') s.Runner.PrepareStepOver();
            if (action == 'i') s.Runner.PrepareStepInto();
        };
        s.Runner.RunMain();
        EXPECT_EQ(s.Debugger.Stops, c.Stops);
        EXPECT_EQ(s.Debugger.StepOuts, c.StepOuts);
        EXPECT_EQ(s.Output, QString::fromUtf8(c.Output));
    }
}

TEST(DCDebugger, CallStackCallbacksSeeValues) {
    TDebugSession s(cSteps);
    std::vector<QString> calls;
    // The line passed is that of the calling statement, 8, not the line where P is declared. Only
    // P is reported on entry, while the leave callback also fires for the two blocks.
    s.Runner.SetOnEnterProc(
        [&](int32_t, int32_t statementLine, const QString& name, const TScriptArray& args) {
            QString text = name + u'@' + QString::number(statementLine);
            // Although x is a var parameter, its text is the value at entry: 1, before P adds to
            // it.
            for (const TScriptValue& a : args)
                text += u' ' + a.AsText();
            calls.push_back(text);
        });
    s.Runner.SetOnLeaveProc(
        [&](int32_t, int32_t, const QString&, const TScriptArray&) { calls.push_back(u"leave"_qs); });
    s.Runner.RunMain();
    // Every frame that closes is reported: the unit's set-up block, P and the main block.
    EXPECT_EQ(calls, (std::vector<QString>{u"leave"_qs, u"P@8 1 a"_qs, u"leave"_qs, u"leave"_qs}));
}

TEST(DCDebugger, PauseFlagFromAnotherThreadStopsALoop) {
    TDebugSession s(u"var i: Integer;\nbegin\n  Write('go');\n  while True do\n    i := i + 1;\nend."_qs);
    // This replaces the session's own output handler, so Output stays empty here. The detached
    // thread uses s by reference; the script's loop has no end of its own, so RunMain comes back
    // only after that thread's write has been noticed.
    s.Runner.Output = [&](const QString&) { std::thread([&] { s.Debugger.Stepping = true; }).detach(); };
    // Ends the otherwise endless loop at its first pause, which is why exactly one stop is
    // expected.
    s.Debugger.OnPause = [&] { s.Debugger.StopRequested = true; };
    s.Runner.RunMain();
    ASSERT_EQ(s.Debugger.Stops.size(), 1u);
    EXPECT_TRUE(s.Debugger.Stops[0] == 4 || s.Debugger.Stops[0] == 5 || s.Debugger.Stops[0] == 3);
}

// A host object with one property.
class TCaptionObject : public TScriptObject {
public:
    int32_t GetIDOfName(const QString& name) override {
        // The name matches in any letter case. The unknown id for other names is what makes
        // Form1.Nothing fail with "Property Nothing does not exist".
        return name.compare(u"Caption"_qs, Qt::CaseInsensitive) == 0 ? 1 : cUnknownDispID;
    }
    TScriptResult Invoke(int32_t id, uint16_t, std::vector<TScriptValue>&, TScriptValue* result,
                         TExcepInfo*) override {
        if (id != 1) return DISP_E_MEMBERNOTFOUND;
        // A caller that wants no value may pass a null result.
        if (result) *result = TScriptValue(u"Hello"_qs);
        return S_SCRIPT_OK;
    }
};

TEST(DCEvaluator, ExpressionsAgainstTheProgram) {
    TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
    runner.AddNamedObject(u"Form1"_qs, false, std::make_shared<TCaptionObject>());
    runner.Compile(u"const Limit = 40; var Count: Integer; Name: String;\n"
                   "function Twice(x: Integer; y: Integer = 0): Integer; begin Result := 2 * x + y; end;\n"
                   "procedure P; begin end;\n"
                   "begin Count := 5; Name := 'abc'; end."_qs,
                   QString());
    // The main block must run first, since the cases read what it stores: -Count + Limit is -5 +
    // 40 = 35, Name[2] + Name is 'b' + 'abc' because texts are indexed from 1, and Twice(Count, 1)
    // div 2 is 11 div 2 = 5.
    runner.RunMain();
    struct TCase {
        const char* Text;
        const char* Value;
        // An empty Error means that Evaluate must return Value; otherwise it must throw and Value
        // is not looked at.
        const char* Error;
    } const cases[] = {
        {"2 + 3 * 4", "14", ""},
        {"(2 + 3) * 4", "20", ""},
        {"1 < 2", "True", ""},
        {"2 <> 2", "False", ""},
        {"3 >= 4", "False", ""},
        {"'It''s'", "It's", ""},
        {"#65", "65", ""},
        {"-Count + Limit", "35", ""},
        {"Name[2] + Name", "babc", ""},
        {"Twice(Count, 1) div 2", "5", ""},
        {"not False", "True", ""},
        {"Form1.Caption", "Hello", ""},
        {"Form1.Nothing", "", "Property Nothing does not exist"},
        {"Count.Caption", "", "Object type required"},
        {"Twice(1)", "", "Bad parameters count"},
        {"P", "", "Can't evaluate : P"},
        {"Nope + 1", "", "Undeclared identifier: Nope"},
        {"(1 + 2", "", ") expected"},
        {"begin", "", "Unexpected symbol : begin"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        try {
            const TScriptValue v = runner.Evaluate(QString::fromUtf8(c.Text));
            // Reached only when nothing was thrown, so a case that expects an error fails here.
            EXPECT_EQ(QString::fromUtf8(c.Error), QString());
            EXPECT_EQ(v.AsText(), QString::fromUtf8(c.Value));
        } catch (const EExpressionParser& e) {
            EXPECT_NE(QString::fromUtf8(c.Error), QString());
            // Only the end of the message is compared, so text in front of it does not matter.
            EXPECT_TRUE(e.Message().endsWith(QString::fromUtf8(c.Error))) << e.what();
        }
    }
    EXPECT_TRUE(runner.Evaluate(QString()).IsEmpty());

    // The starting values 7 and 99 differ from any default, so the checks show that a name that is
    // not found resets the cached id to -1 and leaves the value untouched.
    int32_t cached = 7;
    TScriptValue value(int32_t{99});
    CallRoutineByName(runner, u"missing"_qs, cached, value);
    EXPECT_EQ(cached, -1);
    EXPECT_EQ(value.AsInteger(), 99);
}

TEST(DCEvaluator, LocalsOfThePausedRoutineComeFirst) {
    TDebugSession s(u"var Count: Integer;\nprocedure P;\nvar Count: Integer;\nbegin\n  Count := 3;\n  "
                    u"Write(Count);\nend;\n"
                    "begin\n  Count := 100;\n  P;\nend."_qs);
    s.Debugger.Breakpoints = {6};
    QString seen;
    s.Debugger.OnPause = [&] { seen = s.Runner.Evaluate(u"Count * 2"_qs).AsText(); };
    s.Runner.RunMain();
    EXPECT_EQ(seen, u"6"_qs);
    // With P finished its local is gone, and the same name now finds the global, 100.
    EXPECT_EQ(s.Runner.Evaluate(u"Count"_qs).AsInteger(), 100);
}

TEST(DCExternal, CLibraryRoutines) {
    // Needs a Linux system whose C library is libc.so.6. The loaded routines are kept in Variants
    // and called like functions, with arguments and results converted by the declaration text.
    const TScriptRun run = RunScript(uR"(
var h, len, absv: Variant;
begin
  h := LoadLibrary('libc.so.6');
  len := LoadExternalProc(h, 'strlen', 'function(s: PChar): Cardinal; cdecl');
  absv := LoadExternalProc(h, 'abs', 'function(x: Integer): Integer; cdecl');
  Write(len('hello'), ' ', absv(-42));
end.)"_qs);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"5 42"_qs);

    const struct {
        const char* Script;
        // In the last case the function has no result type, so the reader takes the ";" after the
        // parameters as the type's name and reports that.
        const char* Error;
    } failures[] = {
        {"h := LoadLibrary('libnosuchlibrary.so')", "Cannot load the library libnosuchlibrary.so"},
        {"h := LoadLibrary('libc.so.6'); p := LoadExternalProc(h, 'no_such_symbol', 'procedure')",
         "The routine no_such_symbol was not found in the library"},
        {"p := LoadExternalProc(12345, 'strlen', 'procedure')", "Invalid library handle 12345"},
        {"h := LoadLibrary('libc.so.6'); p := LoadExternalProc(h, 'abs', 'function(x: Bogus): Integer')",
         "Unknown type: Bogus"},
        {"h := LoadLibrary('libc.so.6'); p := LoadExternalProc(h, 'abs', 'function(x: Integer); cdecl')",
         "Unknown type: ;"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.Script);
        const QString error =
            RunScript(QStringLiteral("var h, p: Variant; begin %1; end.").arg(QString::fromUtf8(f.Script)))
                .Error;
        EXPECT_TRUE(error.contains(QString::fromUtf8(f.Error))) << error.toStdString();
    }
}

TEST(DCExternal, Declarations) {
    const struct {
        const char* Text;
        // Names that share a type count one by one, so "lpText, lpCaption: PChar" brings the first
        // case to 4. Names without any type, as in "(a, b)", give no parameters, whereas an
        // untyped "var Buffer" does count.
        size_t Params;
        // A declaration without a calling convention is read as ccRegister.
        TCallConv Conv;
        const char* Result;
        // Keeps the spelling of the declaration, "dword" beside the result "DWORD"; it is empty
        // for an untyped var parameter.
        const char* FirstType;
        bool FirstByRef;
        int32_t FirstMode;
    } cases[] = {
        {"function(hWnd: HWND; lpText, lpCaption: PChar; uType: UINT): Integer; stdcall", 4, ccStdcall,
         "Integer", "HWND", false, 0},
        {"procedure(var Buffer; Count: Integer)", 2, ccRegister, "", "", true, 1},
        {"procedure(Values: array of const)", 1, ccRegister, "", "Array of Const", false, 4},
        {"function(x: dword): DWORD; cdecl", 1, ccCdecl, "DWORD", "dword", false, 0},
        {"procedure(x: Integer = 5; var y: Integer)", 2, ccRegister, "", "Integer", false, 0},
        {"procedure(a, b)", 0, ccRegister, "", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const TExternalDecl d = ReadExternalDeclaration(QString::fromUtf8(c.Text));
        // Must be an assertion that ends the test: Params[0] is read below, and a wrong count
        // could leave the list empty.
        ASSERT_EQ(d.Params.size(), c.Params);
        EXPECT_EQ(d.CallConv, c.Conv);
        EXPECT_EQ(d.ResultType, QString::fromUtf8(c.Result));
        if (c.Params == 0) continue;
        EXPECT_EQ(d.Params[0].TypeName, QString::fromUtf8(c.FirstType));
        EXPECT_EQ(d.Params[0].ByRef, c.FirstByRef);
        EXPECT_EQ(d.Params[0].Mode, c.FirstMode);
    }
    // Each is refused for its own reason: a routine name, which LoadExternalProc takes as a
    // separate argument, a text that starts with neither procedure nor function, and a procedure
    // with a result type.
    for (const char* bad : {"procedure Beep(x: Integer)", "begin", "procedure(x: Integer): Integer"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ReadExternalDeclaration(QString::fromUtf8(bad)), Exception);
    }
}

} // namespace
