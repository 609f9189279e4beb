// The executor and runner on compiled scripts: control flow through try blocks, errors at
// the failing instruction, calls by name with and without error handlers, saved code.
#include <atomic>
#include <chrono>
#include <thread>

#include <QBuffer>

#include <gtest/gtest.h>

#include "rtl/script/DCScriptMarshal.h"
#include "rtl/script/delphi/DCBinProg.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/script/delphi/DCSavedCode.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"

namespace {

struct TProgramCase {
    const char* Name;
    const char* Source;
    const char* Output;
};

const TProgramCase cPrograms[] = {
    {"BreakInExceptLeavesLoop",
     "var i: Integer; begin for i := 1 to 5 do begin try if i = 3 then break; Write(i); "
     "except Write('x'); end; end; Write('/', i); end.",
     "12/3"},
    {"BreakInFinallyRunsHandler",
     "var i: Integer; begin for i := 1 to 5 do begin try if i = 2 then break; Write(i); "
     "finally Write('f'); end; end; end.",
     "1ff"},
    {"ContinueInFinally",
     "var i: Integer; begin for i := 1 to 3 do try if i = 2 then continue; Write(i); finally Write('.'); "
     "end; end.",
     "1..3."},
    {"ExitInFinallyRunsHandlerThenReturns",
     "procedure P; begin try Write('a'); exit; Write('b'); finally Write('f'); end; Write('c'); end; "
     "begin P; Write('/'); end.",
     "af/"},
    {"NestedFinallyOnExit",
     "procedure P; begin try try exit; finally Write('1'); end; finally Write('2'); end; end; "
     "begin P; Write('3'); end.",
     "123"},
    {"ExceptRestoresStacks",
     "function F(n: Integer): Integer; begin if n = 0 then raise('deep'); Result := F(n - 1); end; "
     "var r: Integer; begin r := 7; try r := F(5); except Write(ExceptionMessage, ' ', r); end; end.",
     "deep 7"},
    {"FinallyReraisesToOuterHandler",
     "begin try try raise('one'); finally Write('f '); end; except Write(exceptionmessage); end; end.",
     "f one"},
    {"VarParametersAndRecursion",
     "procedure Swap(var a, b: Integer); var t: Integer; begin t := a; a := b; b := t; end; "
     "function Fact(n: Integer): Integer; begin if n <= 1 then Result := 1 else Result := n * Fact(n - 1); "
     "end; "
     "var x, y: Integer; begin x := 1; y := 2; Swap(x, y); Write(x, y, ' ', Fact(10)); end.",
     "21 3628800"},
    {"DefaultsAndLocals",
     "function Add(a: Integer; b: Integer = 10): Integer; var c: Integer; begin c := a + b; Result := c; "
     "end; "
     "begin Write(Add(1), ' ', Add(1, 2)); end.",
     "11 3"},
    {"TextsAndArrays",
     "var s: String; a: array[1..3] of Integer; i: Integer; begin s := 'abc'; s[2] := 'X'; "
     "for i := 1 to 3 do a[i] := i * i; Write(s, s[3], a[3], Length(s)); end.",
     "aXcc93"},
    {"WithoutIntegerOverflow",
     "var x: Integer; begin x := 2147483647; x := x + 1; Write(x, ' ', x * x); end.",
     "2147483648 4611686018427387904"},
};

class DCExecutorPrograms : public testing::TestWithParam<TProgramCase> {};

TEST_P(DCExecutorPrograms, Output) {
    const TProgramCase& c = GetParam();
    const TScriptRun run = RunScript(QString::fromUtf8(c.Source));
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, QString::fromUtf8(c.Output));
}

INSTANTIATE_TEST_SUITE_P(Cases, DCExecutorPrograms, testing::ValuesIn(cPrograms),
                         [](const auto& info) { return std::string(info.param.Name); });

// A run-time error names the line and character of the instruction that failed.
TEST(DCExecutor, RunTimeErrorsAtTheFailingInstruction) {
    struct TCase {
        const char* Source;
        const char* Message;
        int32_t Line;
    } const cases[] = {
        {"var a, b: Integer;\nbegin\n  a := 0;\n  b := 10 div a;\n  a := 1;\nend.", "Division by zero", 4},
        {"var s: String;\nbegin\n  s := 'abc';\n  s[4] := 'x';\n  s := '';\nend.", "Range check error", 4},
        {"begin\n  Write('a');\n  raise('stop here');\n  Write('b');\nend.", "stop here", 3},
        {"procedure P;\nbegin\n  P;\nend;\nbegin\n  P;\nend.", "Stack overflow", 2},
        {"procedure P;\nbegin\n  try\n    raise('inner');\n  finally\n    Write('f');\n  end;\nend;\nbegin\n "
         " P;\nend.",
         "inner", 4},
        // A comparison inside a loop fails on its own line.
        {"var i: Integer;\n    s: Variant;\nbegin\n  s := 'x';\n  for i := 1 to 3 do\n    if s > i then\n    "
         "  "
         "Write('b');\nend.",
         "Could not convert \"x\" to Real", 6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Source);
        TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
        QString output;
        runner.Output = [&](const QString& text) { output += text; };
        runner.Compile(QString::fromUtf8(c.Source), QString());
        int32_t line = -1, charNo = -1;
        QString message;
        runner.OnError = [&](TScriptRunner*, const TExcepInfo& info, int32_t ch, int32_t ln, bool&) {
            message = info.Description;
            line = ln;
            charNo = ch;
        };
        try {
            runner.RunMain();
            ADD_FAILURE() << "no error";
        } catch (const ECompilerError& e) {
            EXPECT_EQ(e.Text(), QString::fromUtf8(c.Message));
            EXPECT_EQ(e.Line(), c.Line);
            EXPECT_EQ(message, e.Text());
            EXPECT_EQ(line, c.Line);
            EXPECT_EQ(charNo, e.Char());
            EXPECT_TRUE(e.Message().startsWith(
                QStringLiteral("Error at Line: %1  Char: %2\r\n").arg(c.Line).arg(e.Char())));
        }
        EXPECT_FALSE(output.contains(u'b'));
    }
}

TEST(DCExecutor, FailedCallsByName) {
    const QString source =
        u"var r: Integer;\nbegin\n  r := 1;\n  r := NoSuchRoutine(2);\n  Write('after', r);\nend."_qs;
    struct TCase {
        const char* Name;
        bool HasHandler;
        bool Handled;
        const char* Output;
        bool Raises;
    } const cases[] = {
        {"handler stops the run", true, false, "", false},
        {"handled, the run goes on with Empty", true, true, "after", false},
        {"no handler: an error the caller sees", false, false, "", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
        QString output, reported;
        int32_t line = 0;
        runner.Output = [&](const QString& text) { output += text; };
        if (c.HasHandler)
            runner.OnError = [&](TScriptRunner*, const TExcepInfo& info, int32_t, int32_t ln, bool& handled) {
                reported = info.Description;
                line = ln;
                handled = c.Handled;
            };
        runner.Compile(source, QString());
        bool raised = false;
        try {
            runner.RunMain();
        } catch (const ECompilerError& e) {
            raised = true;
            EXPECT_EQ(e.Text(), u"Undeclared identifier: NoSuchRoutine"_qs);
            EXPECT_EQ(e.Line(), 4);
        }
        EXPECT_EQ(raised, c.Raises);
        EXPECT_EQ(output, QString::fromUtf8(c.Output));
        if (c.HasHandler) {
            EXPECT_EQ(reported, u"Undeclared identifier: NoSuchRoutine"_qs);
            EXPECT_EQ(line, 4);
        }
    }
    // Inside a try block the failure is an exception the script handles.
    EXPECT_EQ(RunScript(u"begin try NoSuchRoutine; except Write(ExceptionMessage); end; end."_qs).Output,
              u"Undeclared identifier: NoSuchRoutine"_qs);
}

// A host whose Manager is a nil object, as a manager of a module that is not loaded.
class TNilManagerHost final : public TScriptObject {
public:
    int32_t GetIDOfName(const QString& name) override {
        return name.compare(u"Manager"_qs, Qt::CaseInsensitive) == 0 ? 0 : cUnknownDispID;
    }
    TScriptResult Invoke(int32_t dispId, uint16_t, std::vector<TScriptValue>&, TScriptValue* result,
                         TExcepInfo*) override {
        if (dispId != 0) return DISP_E_MEMBERNOTFOUND;
        if (result) *result = TScriptValue(TScriptObjectPtr());
        return S_SCRIPT_OK;
    }
};

// A member asked of nil fails at its line naming the member and what was nil; a name
// nobody knows is still undeclared, and tests for nil go on working.
TEST(DCExecutor, MemberOfNilNamesTheCallAndTheObject) {
    struct TCase {
        const char* Statement;
        const char* Message;
    } const cases[] = {
        {"Manager.GetX", "Cannot call GetX: Manager is nil"},
        {"Manager.GetX(1, 'a')", "Cannot call GetX: Manager is nil"},
        {"v := Manager.Count", "Cannot call Count: Manager is nil"},
        {"Manager.Name := 'x'", "Cannot set Name: Manager is nil"},
        {"v := Host.Manager.Item(2).Name", "Cannot call Item: Host.Manager is nil"},
        {"v := Find(3).Name", "Cannot call Name: Find(3) is nil"},
        {"v := Manager; v.Clear", "Cannot call Clear: v is nil"},
        {"v := nil; v.Width := 3", "Cannot set Width: v is nil"},
        {"NoSuchThing.GetX", "Undeclared identifier: NoSuchThing"},
        {"v := Host.NoSuchMember", "Undeclared identifier: NoSuchMember"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Statement);
        TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
        runner.AddNamedObject(u"Host"_qs, true, std::make_shared<TNilManagerHost>());
        runner.Compile(QStringLiteral("function Find(n: Integer): Variant;\nbegin\n  Result := nil;\nend;\n"
                                      "var v: Variant;\nbegin\n  v := 0;\n  %1;\nend.")
                           .arg(QString::fromUtf8(c.Statement)),
                       QString());
        try {
            runner.RunMain();
            ADD_FAILURE() << "no error";
        } catch (const ECompilerError& e) {
            EXPECT_EQ(e.Text(), QString::fromUtf8(c.Message));
            EXPECT_EQ(e.Line(), 8);
        }
    }
    TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
    runner.AddNamedObject(u"Host"_qs, true, std::make_shared<TNilManagerHost>());
    const TScriptRun run = RunScript(
        u"begin if not Assigned(Manager) then Write('absent'); if Manager = nil then Write(' nil'); "
        "if Manager <> nil then Write(' present'); "
        "try Manager.GetX; except Write(' / ', ExceptionMessage); end; end."_qs,
        &runner);
    EXPECT_EQ(run.Error, QString());
    EXPECT_EQ(run.Output, u"absent nil / Cannot call GetX: Manager is nil"_qs);
}

// Under the debugger an error stops the run at its line (the error handler is asked)
// unless an except block of the script takes it; a finally block alone does not.
TEST(DCExecutor, DebuggedRunStopsOnlyAtErrorsTheScriptDoesNotHandle) {
    struct TCase {
        const char* Name;
        const char* Body;
        const char* Output;
        int32_t StopLine;
    } const cases[] = {
        {"except takes it", "try\n  raise('x');\nexcept\n  Write('caught ', ExceptionMessage);\nend;", "caught x", 0},
        {"an outer except takes it through a finally",
         "try\n  try\n    raise('x');\n  finally\n    Write('f');\n  end;\nexcept\n  Write('e');\nend;", "fe", 0},
        {"in a routine called in a try", "try\n  Fails;\nexcept\n  Write(ExceptionMessage);\nend;", "inside", 0},
        {"a call on nil", "try\n  v.GetX;\nexcept\n  Write(ExceptionMessage);\nend;", "Cannot call GetX: v is nil",
         0},
        {"finally alone", "try\n  raise('x');\nfinally\n  Write('f');\nend;", "f", 9},
        {"raised again in the handler", "try\n  raise('x');\nexcept\n  raise('again');\nend;", "", 11},
        {"outside any try", "Write('a');\nraise('x');", "a", 9},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
        QString output;
        runner.Output = [&](const QString& text) { output += text; };
        runner.Compile(QStringLiteral("procedure Fails;\nbegin\n  raise('inside');\nend;\nvar v: Variant;\n"
                                      "begin\n  v := nil;\n%1\nend.")
                           .arg(QString::fromUtf8(c.Body)),
                       QString());
        runner.Program()->SetDebugMode(true);
        int32_t stops = 0, line = 0;
        runner.OnError = [&](TScriptRunner*, const TExcepInfo&, int32_t, int32_t ln, bool&) {
            ++stops;
            line = ln;
        };
        try {
            runner.RunMain();
        } catch (const ECompilerError&) {
        }
        EXPECT_EQ(output, QString::fromUtf8(c.Output));
        EXPECT_EQ(stops, c.StopLine ? 1 : 0);
        EXPECT_EQ(line, c.StopLine);
    }
}

TEST(DCExecutor, HostCallsRoutinesByName) {
    TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
    runner.Compile(u"var Count: Integer; Names: String;\n"
                   "function Twice(x: Integer; y: Integer = 1): Integer; begin Count := Count + 1; Result := "
                   "2 * x + y; end;\n"
                   "procedure Fail; begin raise('failed inside'); end;\n"
                   "begin Names := 'abc'; end."_qs,
                   QString());
    runner.RunMain();
    EXPECT_EQ(runner.RunProcedure(u"twice"_qs, {TScriptValue(int32_t{5})}).AsInteger(), 11);
    EXPECT_EQ(
        runner.CallProcedure(u"Twice"_qs, {TScriptValue(int32_t{3}), TScriptValue(int32_t{5})}).AsInteger(),
        13);
    TScriptObjectPtr self = runner.GetDispatch();
    const int32_t id = self->GetIDOfName(u"Twice"_qs);
    std::vector<TScriptValue> none;
    TExcepInfo info;
    EXPECT_EQ(self->Invoke(id, DISPATCH_METHOD, none, nullptr, &info), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(info.Description, u"Bad parameters count"_qs);
    std::vector<TScriptValue> index{TScriptValue(int32_t{2})};
    TScriptValue value;
    EXPECT_EQ(self->Invoke(self->GetIDOfName(u"Names"_qs), DISPATCH_PROPERTYGET, index, &value, nullptr),
              S_SCRIPT_OK);
    EXPECT_EQ(value.AsText(), u"b"_qs);
    EXPECT_EQ(self->Invoke(self->GetIDOfName(u"Count"_qs), DISPATCH_PROPERTYGET, none, &value, nullptr),
              S_SCRIPT_OK);
    EXPECT_EQ(value.AsInteger(), 2);
    EXPECT_THROW(runner.RunProcedure(u"Missing"_qs), Exception);
    try {
        runner.RunProcedure(u"Fail"_qs);
        ADD_FAILURE();
    } catch (const ECompilerError& e) {
        EXPECT_EQ(e.Text(), u"failed inside"_qs);
        EXPECT_EQ(e.Line(), 3);
    }
    QStringList names;
    runner.GetVariableNames(names);
    EXPECT_TRUE(names.contains(u"Count"_qs));
    EXPECT_TRUE(names.contains(u"Twice.x"_qs, Qt::CaseInsensitive));
    EXPECT_FALSE(names.join(u' ').contains(u".RESULT"_qs, Qt::CaseInsensitive));
}

TEST(DCExecutor, SavedCodeRunsAgain) {
    const QString source =
        u"var i, s: Integer; begin for i := 1 to 4 do s := s + i; Write(s, Copy('xyz', 2, 1)); end."_qs;
    TDelphiRunner first(nullptr, u"DelphiScript"_qs);
    first.Compile(source, QString());
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    first.SaveCompiledCode(saved);
    saved.seek(0);
    TDelphiRunner second(nullptr, u"DelphiScript"_qs);
    QString output;
    second.Output = [&](const QString& text) { output += text; };
    second.LoadCompiledCode(saved);
    second.RunMain();
    EXPECT_EQ(output, u"10y"_qs);
    // Saved again without a source, the loaded code comes out the same.
    QBuffer again;
    again.open(QIODevice::ReadWrite);
    second.SaveCompiledCode(again);
    EXPECT_EQ(again.data(), saved.data());

    TDelphiRunner empty(nullptr, u"DelphiScript"_qs);
    QBuffer nothing;
    nothing.open(QIODevice::ReadWrite);
    EXPECT_THROW(empty.SaveCompiledCode(nothing), Exception);
    EXPECT_THROW(empty.RunMain(), Exception);
    QBuffer damaged;
    damaged.setData(saved.data().left(saved.data().size() / 2));
    damaged.open(QIODevice::ReadOnly);
    EXPECT_THROW(empty.LoadCompiledCode(damaged), Exception);
    EXPECT_EQ(empty.Program(), nullptr);
}

// Each loop jumps back its own way: a goto, a conditional jump, a for loop's test.
TEST(DCExecutor, StopFromAnotherThreadEndsALoop) {
    const char* const loops[] = {
        "while True do i := i + 1;",
        "repeat i := i + 1; until False;",
        "for i := 1 to 2000000000 do n := n + 1;",
        // For loops whose body is one joined record.
        "for i := 1 to 2000000000 do n := n + i mod 7;",
        "k := 2; for i := 1 to 2000000000 do a[k] := i mod 3;",
        "k := 2; a[2] := 1; for i := 1 to 2000000000 do n := n + a[k];",
    };
    for (const char* loop : loops) {
        SCOPED_TRACE(loop);
        TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
        runner.Compile(u"var i, n, k: Integer; a: array[1..3] of Integer; begin Write('started'); "_qs +
                           QString::fromUtf8(loop) + u" end."_qs,
                       QString());
        std::atomic<bool> started{false};
        runner.Output = [&](const QString&) { started = true; };
        std::thread stopper([&] {
            while (!started)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            runner.Stop();
        });
        runner.RunMain();
        stopper.join();
        EXPECT_GT(runner.Program()->Global(0).AsInteger(), 0);
    }
}

// Bound native routines that cannot fail, so that warm call sites run their direct form:
// the order of the arguments shows, and a Word argument has a range of its own.
int32_t ExecDirectSub(int32_t a, int32_t b) noexcept {
    return a - b;
}

int64_t ExecDirectWord(uint16_t a, int64_t b) noexcept {
    return int64_t{a} * 4 + b;
}

void RegisterDirectRoutines() {
    static const bool registered = [] {
        RegisterMethodAs(nullptr, u"ExecDirectSub"_qs, ScriptRoutine(&ExecDirectSub));
        RegisterMethodAs(nullptr, u"ExecDirectWord"_qs, ScriptRoutine(&ExecDirectWord));
        return true;
    }();
    (void)registered;
}

// The plain loop runs pairs of records as one and calls some routines directly; the
// general executor (debug mode, no debugger) does neither. Both give the same output and
// the same error on values of every kind, on overflow and on odd arguments.
TEST(DCExecutor, FastPathAgreesWithTheGeneralExecutor) {
    // A runaway recursion of a routine with many locals fills the data stack before it
    // reaches the most frames a run may have.
    std::string manyLocals = "function G(n: Integer): Integer;\nvar a0";
    for (int k = 1; k < 60; ++k)
        manyLocals += ", a" + std::to_string(k);
    manyLocals += ": Integer;\nbegin\n  a0 := n;\n  Result := G(n + 1);\nend;\nbegin\n  Write(G(1));\nend.";
    const char* const sources[] = {
        manyLocals.c_str(),
        // Integer pairs near the ends of 64 bits, division by zero inside a pair.
        "var s, i: Integer; begin s := 9223372036854775800; for i := 1 to 4 do s := s + i mod 7; Write(s); "
        "end.",
        "var s, i: Integer; begin s := -9223372036854775800; for i := 1 to 4 do s := s - i * 3; Write(s); "
        "end.",
        "var a, b, i: Integer; begin a := 1; for i := -2 to 2 do begin b := 12 div i; a := a + b; end; "
        "Write(a); "
        "end.",
        "var i: Integer; begin i := 9223372036854775800; while i > 0 do begin Write(i mod 10); i := i + 3; "
        "end; end.",
        // The same variable on both sides; a reference as the loop counter.
        "var a, b: Integer; begin a := 5; b := a + a; a := b - a; a := a * a; b := b mod b; Write(a, ' ', "
        "b); end.",
        "procedure Q(var k: Integer); begin for k := 1 to 3 do Write(k); end; var n: Integer; begin Q(n); "
        "Write('/', n); end.",
        // Reals, texts and variants through the same records.
        "var v: Variant; i: Integer; begin v := 1.5; for i := 1 to 3 do v := v + i mod 2; Write(v); end.",
        "var s: String; i: Integer; begin s := ''; for i := 1 to 3 do s := s + 'ab' + s; Write(s); end.",
        "var v: Variant; i: Integer; begin v := 'x'; for i := 1 to 2 do v := v + i; Write(v); end.",
        // Comparisons and the jumps on their results, on every kind of value.
        "var i, n: Integer; v: Variant; begin n := 0; v := 2.5; for i := 1 to 6 do begin if i > v then n := "
        "n + 1; "
        "if 'b' < 'a' then n := n + 100; if v = 2.5 then n := n + 1000; if i <> 3 then n := n + 10; end; "
        "Write(n); "
        "end.",
        "var i: Integer; s: String; begin i := 0; s := 'a'; while i < 5 do begin i := i + 2; s := s + s; "
        "end; "
        "Write(i, s); end.",
        // Direct routines on ordinary and odd arguments.
        "begin Write(Copy('abc', 0, 2), '|', Copy('abc', 2, -1), '|', Copy('abc', 5, 1), '|', Copy('', 1, "
        "1), '|', "
        "Copy('abcdef', 2, 100), '|', Copy('abc', 1, 0), '|', Copy('abc', 3, 1)); end.",
        "var k: Variant; begin k := '2'; Write(Copy('abcdef', k, 2), Copy(12345, 2, 2), Length(123), "
        "Length('')); "
        "end.",
        "var a: array[1..4] of Integer; begin Write(Length(a), Pos('', 'abc'), Pos('c', 'abc'), Pos(3, "
        "'123')); "
        "end.",
        "var s, t: String; i: Integer; begin s := 'abcdef'; t := 'xyz'; for i := 1 to 4 do begin t := "
        "Copy(s, "
        "i, 2); s := Copy(s, 2, 10) + t; Write(t, ',', s, ' '); end; end.",
        "var t: String; begin t := Copy('abc', 3000000000, 1); end.",
        "var t: String; i: Integer; begin for i := 1 to 2 do t := Copy('abc', i, 9223372036854775807); "
        "Write(t); "
        "end.",
        // Three records as one: d := y op z and y op (w op z), on integers near the ends,
        // a zero divisor inside the triple, reals and texts in the middle, a var
        // parameter as the destination and as the counter.
        "var s, i: Integer; begin s := 9223372036854775000; for i := 1 to 5 do s := s + i * 100; Write(s); "
        "end.",
        "var s, i, k: Integer; begin s := 0; k := 3; for i := 1 to 5 do s := s + 12 div (k - i); Write(s); "
        "end.",
        "var s, i: Integer;\nbegin\n  s := 7;\n  for i := 3 downto 0 do\n    s := s + i mod (i - 0);\n  "
        "Write(s);\nend.",
        "var s, i: Integer; v: Variant; begin s := 1; v := 2.5; for i := 1 to 3 do s := s + i * v; Write(s); "
        "end.",
        "var t: String; i: Integer; begin t := 'a'; for i := 1 to 3 do t := t + 'b' + t; Write(t); end.",
        "var u, w: String; begin u := 'x'; w := u; w := w + 'y'; u := w + u; Write(u, w); end.",
        "procedure P(var d: Integer; n: Integer); var i: Integer; begin for i := 1 to n do d := d + i * i; "
        "end; "
        "var s: Integer; begin s := 1; P(s, 4); Write(s); end.",
        "procedure Q(var k: Integer); var s: Integer; begin s := 0; for k := 1 to 4 do s := s + k mod 3; "
        "Write(s); end; var n: Integer; begin Q(n); Write('/', n); end.",
        "function F(a: Integer): Integer;\nbegin\n  Result := a * 2 + a div (a - 3);\nend;\nvar x, i: "
        "Integer;\n"
        "begin\n  x := 1;\n  for i := 1 to 3 do\n    x := x + F(i);\n  Write(x);\nend.",
        // Integer expressions over several records: a sum leaving 64 bits in the middle, a
        // variable that turns into a text or a real after some turns on integers, a zero
        // divisor in the middle, the temporaries of one expression read by a call after it.
        "var a, b, c: Integer; begin a := 9223372036854775807; b := 1; c := 0; c := c + (a + b) * 2; "
        "Write(c); "
        "end.",
        "var v: Variant; s, i: Integer; begin s := 0; v := 1; for i := 1 to 4 do begin s := s + v * 2 + i; "
        "if i = 2 then v := '5'; if i = 3 then v := 0.5; end; Write(s); end.",
        "var s, i, k: Integer;\nbegin\n  s := 0;\n  k := 2;\n  for i := 1 to 4 do\n    s := s + i * 3 + 7 "
        "div (k - i) + "
        "i;\n  Write(s);\nend.",
        "var s, i: Integer; begin s := 1; for i := 1 to 3 do Write(s * 2 + i - 1, ' ', (s + i) mod 5, ';'); "
        "end.",
        // Tests against integer constants, on integers, a real and a text.
        "var i, n: Integer; v: Variant; begin n := 0; for i := -3 to 3 do begin if i < 0 then n := n + 1; "
        "if i >= 2 then n := n + 10; if i <= -2 then n := n + 100; if i > 1 then n := n + 1000; end; "
        "v := 1.5; if v < 2 then n := n + 5; if v >= 2 then n := n + 50; v := '3'; if v > 2 then n := n + 7; "
        "Write(n); end.",
        "var i: Integer; begin i := 9223372036854775807; if i > 9223372036854775806 then Write('a'); "
        "if i >= 9223372036854775807 then Write('b'); if i < 9223372036854775807 then Write('c'); i := -i; "
        "if i <= -9223372036854775807 then Write('d'); if i < -9223372036854775806 then Write('e'); end.",
        // d := y op (w op z) with the destination among the operands.
        "var a, b: Integer; begin a := 7; b := 3; a := b - a mod b; b := a * (b - a); a := a + (a - b); "
        "Write(a, ' ', b); end.",
        // An argument of one plus or minus a constant, at the ends of 64 bits.
        "function F(n: Integer): Integer; begin Result := n; end; var a: Integer; begin a := "
        "9223372036854775807; "
        "Write(F(a - 1), ' ', F(a + 1), ' '); a := -a; Write(F(a - 1), ' ', F(a - 2), ' ', F(a + 1)); end.",
        // Calls between script routines: arguments and results through the stack, and a
        // runaway recursion that ends in its error.
        "function Fib(n: Integer): Integer; begin if n < 2 then Result := n else Result := Fib(n - 1) + "
        "Fib(n - 2); end; begin Write(Fib(15)); end.",
        "function G(n: Integer): Integer;\nbegin\n  Result := G(n + 1);\nend;\nbegin\n  Write(G(1));\nend.",
        // Texts shared between variables: an append in place leaves the other's copy alone.
        "var s, t: String; i: Integer; begin s := 'ab'; for i := 1 to 3 do begin t := s; s := s + 'c'; "
        "Write(t, '/', s, ' '); end; end.",
        "var t: String; i: Integer; begin for i := 1 to 3 do begin t := 'ab'; Write(t); t := t + 'c'; "
        "Write(t, ' '); end; end.",
        // Array elements by one index: integers, texts and variants in them, an array
        // shared between variables, a text indexed, an index of another kind, and reads
        // and writes past either end.
        "var a: array[1..5] of Integer; i, s: Integer; begin for i := 1 to 5 do a[i] := i * i; s := 0; "
        "for i := 1 to 5 do s := s + a[i]; Write(s); end.",
        "var a: array[1..3] of Variant; i: Integer; begin a[1] := 'x'; a[2] := 2.5; a[3] := 7; for i := 1 to "
        "3 do "
        "Write(a[i], ';'); a[1] := a[1] + a[3]; Write(a[1]); end.",
        "var a, b: array[1..3] of Integer; i: Integer; begin for i := 1 to 3 do a[i] := i; b := a; "
        "for i := 1 to 3 do b[i] := b[i] * 10; for i := 1 to 3 do Write(a[i], ',', b[i], ' '); end.",
        "var s: String; i: Integer; begin s := 'hello'; for i := 1 to 5 do Write(s[i], '.'); s[1] := 'j'; "
        "Write(s); end.",
        "var a: array[1..3] of Integer; k: Variant; begin a[2] := 5; k := '2'; Write(a[k]); k := 2.0; "
        "a[k] := 6; Write(a[2]); end.",
        "var a: array[1..3] of Integer;\n    i: Integer;\nbegin\n  for i := 1 to 4 do\n    a[i] := i;\nend.",
        "var a: array[1..3] of Integer;\n    i, s: Integer;\nbegin\n  s := 0;\n  for i := 3 downto -1 do\n"
        "    s := s + a[i];\n  Write(s);\nend.",
        "procedure Fill(var a: array of Integer; var i: Integer); begin for i := 0 to 2 do a[i] := i + 1; "
        "end; "
        "var b: array[0..2] of Integer; k: Integer; begin Fill(b, k); Write(b[0], b[1], b[2], '/', k); end.",
        // A routine's fresh local and its result take an integer result in place, also
        // when the operation leaves 64 bits or divides by zero there.
        "function F(a: Integer): Integer; var t: Integer; begin t := a * 3; Result := t + a; end; "
        "begin Write(F(4), ' ', F(-5)); end.",
        "function F(a: Integer): Integer;\nvar t: Integer;\nbegin\n  t := a * 3;\n  Result := t;\nend;\n"
        "begin\n  Write(F(4611686018427387904));\nend.",
        "function F(a, b: Integer): Integer;\nbegin\n  Result := a + b;\nend;\n"
        "begin\n  Write(F(1, 2), ' ', F(9223372036854775807, 1));\nend.",
        "function D(a, b: Integer): Integer;\nvar t: Integer;\nbegin\n  t := a div b;\n  Result := t;\nend;\n"
        "begin\n  Write(D(7, 2));\n  Write(D(1, 0));\nend.",
        "function F(s: String): String; var t: String; begin t := s + '!'; Result := t + s; end; "
        "begin Write(F('ab')); end.",
        // An exception inside a call: caught by the caller, and left unhandled (a runaway
        // recursion, then a zero divisor two calls deep).
        "function F(n: Integer): Integer; begin if n = 3 then raise('deep'); Result := F(n + 1) + 1; end; "
        "var r: Integer; begin r := 5; try r := F(0); except Write(ExceptionMessage, ' ', r); end; "
        "Write('/', F(4)); end.",
        "function F(n: Integer): Integer;\nbegin\n  if n = 2 then\n    Result := n div (n - 2)\n  else\n"
        "    Result := F(n + 1);\nend;\nbegin\n  Write(F(0));\nend.",
        // Returns through finally blocks; a routine left from inside a loop.
        "function F(n: Integer): Integer; begin try Result := n; if n > 1 then exit; Result := -n; finally "
        "Write('f', n); end; end; begin Write(F(2), F(1)); end.",
        "function F(n: Integer): Integer; var i: Integer; begin Result := 0; for i := 1 to n do begin "
        "if i = 3 then exit; Result := Result + i; end; end; begin Write(F(2), ' ', F(10)); end.",
        // Loop tests against immediates at the ends of 32 bits, up and down.
        "var i: Integer; begin for i := -2147483648 to -2147483646 do Write(i, ' '); for i := 2147483646 to "
        "2147483647 do Write(i, ' '); for i := -2147483647 downto -2147483648 do Write(i, ' '); "
        "for i := 3 downto 3 do Write(i); for i := 3 downto 4 do Write('x'); Write('/', i); end.",
        // Bound routines in their direct form: integers in and out, the arguments in order,
        // arguments of other kinds and out of range left to the adapter, a var parameter
        // as an argument, the result into a function's fresh result.
        "var i, s: Integer; begin s := 0; for i := 1 to 5 do s := s + ExecDirectSub(i, 10); "
        "Write(s, ' ', ExecDirectSub(3, 1), ' ', ExecDirectWord(2, -9223372036854775807)); end.",
        "var v: Variant; i: Integer; begin v := 2.5; for i := 1 to 4 do begin Write(ExecDirectSub(v, i), ' "
        "'); "
        "if i = 2 then v := '7'; end; end.",
        "var i: Integer;\nbegin\n  for i := 65534 to 65536 do\n    Write(ExecDirectWord(i, 1), ' ');\nend.",
        "var i: Integer;\nbegin\n  for i := 1 downto -1 do\n    Write(ExecDirectWord(i, 1), ' ');\nend.",
        "var i: Integer;\nbegin\n  for i := 2147483646 to 2147483648 do\n    Write(ExecDirectSub(i, 0), ' "
        "');\nend.",
        "procedure Q(var k: Integer); begin for k := 1 to 3 do Write(ExecDirectSub(k, k * 3)); end; "
        "function F(a: Integer): Integer; begin Result := ExecDirectSub(a, 1); end; "
        "var n: Integer; begin Q(n); Write('/', n, F(F(5))); end.",
        // Joined records that leave their temporaries alone: an element got and set by an
        // index that turns into a text, runs past the end or divides by zero in the value;
        // a var parameter as the index; an element of another kind; a sum in a routine
        // with a try block (whose temporaries are always written); an argument y - 1
        // pushed at the ends of 64 bits and in a recursion that ends in its error.
        "var a: array[1..4] of Integer;\n    i, s: Integer;\nbegin\n  for i := 1 to 5 do\n    a[i] := i mod "
        "3;\n"
        "end.",
        "var a: array[1..4] of Integer;\n    i: Integer;\nbegin\n  for i := 1 to 4 do\n    a[i] := 12 div (3 "
        "- i);"
        "\nend.",
        "var a: array[0..3] of Integer; i: Integer; begin for i := 0 to 3 do a[i] := i * "
        "4611686018427387904; "
        "Write(a[1], ' ', a[3]); end.",
        "var a: array[1..3] of Variant; i, s: Integer; v: Variant; begin for i := 1 to 3 do a[i] := i + 1; "
        "a[2] := 'x'; s := 0; for i := 1 to 3 do begin v := a[i]; Write(v, ';'); end; v := 2; Write(a[v]); "
        "end.",
        "procedure Sum(var a: array of Integer; var k: Integer); var s: Integer; begin s := 0; "
        "for k := 0 to 2 do s := s + a[k]; Write(s); end; var b: array[0..2] of Integer; n: Integer; "
        "begin b[0] := 4; b[1] := 5; b[2] := 6; Sum(b, n); Write('/', n); end.",
        "function T(n: Integer): Integer; var s, i: Integer; begin s := 0; try for i := 1 to n do "
        "s := s + i mod 7; if n = 3 then raise('three'); Result := s; except Result := -s; end; end; "
        "begin Write(T(4), ' ', T(3)); end.",
        "var a: array[1..3] of String; i: Integer; t: String; begin for i := 1 to 3 do a[i] := 'x'; t := "
        "a[2]; "
        "a[2] := t + 'y'; for i := 1 to 3 do Write(a[i]); Write(t); end.",
        "function F(n: Integer): Integer; begin if n < -9223372036854775806 then Result := n else "
        "Result := F(n - 1); end; begin Write(F(-9223372036854775805)); Write(F(-9223372036854775807)); end.",
        "function D(n: Integer): Integer;\nbegin\n  Result := D(n - 1) + 1;\nend;\nbegin\n  "
        "Write(D(5));\nend.",
        "function F(n: Integer): Integer;\nbegin\n  if n = 0 then\n    raise('none left')\n  else\n"
        "    Result := F(n - 1) + 1;\nend;\nvar r: Integer;\nbegin\n  try\n    r := F(3);\n  except\n"
        "    Write(ExceptionMessage);\n  end;\n  Write(F(2) div (r - r));\nend.",
        // For loops whose body is one joined record: a turn whose value leaves 64 bits, a
        // zero divisor, an element past the end or of another kind, a var parameter as the
        // counter, a loop ending at the end of 32 bits, operands that are the counter.
        "var s, i: Integer; begin s := 0; for i := 2147483640 to 2147483647 do s := s + i mod 1000; Write(s, "
        "' ', "
        "i); end.",
        "var a: array[1..3] of Integer;\n    i, k: Integer;\nbegin\n  k := 0;\n  for i := 1 to 3 do\n"
        "    a[i] := i div k;\nend.",
        "var a: array[1..3] of Integer;\n    i, s: Integer;\nbegin\n  for i := 1 to 3 do\n    a[i] := i * "
        "7;\n"
        "  s := 0;\n  for i := 1 to 5 do\n    s := s + a[i];\n  Write(s);\nend.",
        "var a: array[1..3] of Variant; i, s: Integer; begin for i := 1 to 3 do a[i] := i + 0; a[2] := 2.5; "
        "s := 0; for i := 1 to 3 do s := s + a[i]; Write(s); a[2] := 'x'; for i := 1 to 3 do s := s + a[i]; "
        "end.",
        "procedure Q(var k: Integer; var a: array of Integer); var s: Integer; begin s := 0; for k := 0 to 2 "
        "do "
        "a[k] := k * 5; for k := 0 to 2 do s := s + a[k]; Write(s); end; var n: Integer; b: array[0..2] of "
        "Integer; begin Q(n, b); Write('/', n, b[2]); end.",
        "var i, s: Integer; begin s := 1; for i := 1 to 6 do s := i + i * i; Write(s); for i := 1 to 70 do s "
        ":= "
        "s * 2 + i mod 2; Write(' ', s); end.",
        "var a: array[0..4] of Integer; i: Integer; begin for i := 0 to 4 do a[i] := i - "
        "9223372036854775807; "
        "for i := 1 to 4 do a[i] := a[i] - i; Write(a[0], ' ', a[4]); end.",
        // The sum of two calls' results popped into place: texts, and a sum leaving 64 bits.
        "function S(n: Integer): String; begin if n < 2 then Result := 'x' else Result := S(n - 1) + S(n - "
        "2); "
        "end; begin Write(S(5)); end.",
        "function F(n: Integer): Integer; begin if n < 1 then Result := 9223372036854775807 else "
        "Result := F(n - 1) + F(n - 1); end; begin Write(F(0), ' ', F(1)); end.",
        // One record a call and frames emptied at return: an exception two thousand calls
        // deep, caught at the top and then left unhandled, the stack used again after it;
        // frames holding texts, reals and more slots than one run of the return's test;
        // var parameters through a recursion with try blocks; the frame limit reached by
        // calls of both kinds, at its line and column.
        "var k: Integer;\nfunction F(n: Integer): Integer;\nbegin\n  if n = 0 then\n  begin\n"
        "    if k = 1 then raise('bottom');\n    Result := 0;\n  end\n  else\n    Result := F(n - 1) + 1;\n"
        "end;\nbegin\n  k := 1;\n  try\n    Write(F(2000));\n  except\n    Write(ExceptionMessage);\n  end;\n"
        "  k := 0;\n  Write('/', F(300), '/', F(2) div k);\nend.",
        "function F(n: Integer): Integer; var s: String; v: Variant; begin s := 'ab'; v := 0.5; "
        "if n < 2 then Result := n else Result := F(n - 1) + F(n - 2) + Length(s) + Round(v); end; "
        "begin Write(F(12)); end.",
        "function H(n: Integer): Integer; var a, b, c, d, e, f, g, h, i, j: Integer; begin a := n; j := a * "
        "2; "
        "if n < 1 then Result := j else Result := H(n - 1) + H(n - 2) + j; end; begin Write(H(10)); end.",
        "function T(n: Integer): String; var u: String; begin u := 'n' + IntToStr(n); if n < 1 then Result "
        ":= u "
        "else Result := T(n - 1) + u; end; begin Write(T(4)); end.",
        // The standard units' direct forms on integers, and their adapters on reals.
        "var i, s: Integer; t: String; begin s := 0; t := ''; for i := -3 to 3 do begin s := s + Max(i, 0) - "
        "Min(i, 1); t := t + IntToStr(Max(i, -1)); end; Write(s, ' ', t, ' ', Max(2.5, 1), ' ', Min(1, "
        "2.5)); "
        "end.",
        "procedure P(var acc: Integer; n: Integer);\nbegin\n  try\n    if n > 0 then\n    begin\n"
        "      acc := acc + n;\n      P(acc, n - 1);\n    end\n    else\n      raise('end');\n  finally\n"
        "    acc := acc * 2;\n  end;\nend;\nvar a: Integer;\nbegin\n  a := 1;\n  try\n    P(a, 5);\n"
        "  except\n    Write(ExceptionMessage, ' ', a);\n  end;\n  P(a, 2);\nend.",
        "function S(var c: Integer; n: Integer): Integer; begin c := c + 1; try if n < 2 then Result := n "
        "else Result := S(c, n - 1) + S(c, n - 2); except Result := -1; end; end; var c: Integer; "
        "begin c := 0; Write(S(c, 10), ' ', c); end.",
        "function G(n: Integer): Integer;\nvar t: Integer;\nbegin\n  t := n;\n  if t > 0 then\n"
        "    Result := G(t - 1) + G(t + 1)\n  else\n    Result := G(t - 1);\nend;\nbegin\n  "
        "Write(G(1));\nend.",
    };
    RegisterDirectRoutines();
    // The error text carries its position, so both runs must name the same record.
    auto run = [](const char* source, bool general) {
        TScriptRun result;
        TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
        runner.Output = [&](const QString& text) { result.Output += text; };
        try {
            runner.Compile(QString::fromUtf8(source), QString());
            runner.Program()->SetDebugMode(general);
            runner.RunMain();
        } catch (const ECompilerError& e) {
            result.Error = u"%1 at %2:%3"_qs.arg(e.Message()).arg(e.Line()).arg(e.Char());
        } catch (const Exception& e) {
            result.Error = e.Message();
        }
        return result;
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        const TScriptRun fast = run(source, false);
        const TScriptRun general = run(source, true);
        EXPECT_FALSE(fast.Output.isEmpty() && fast.Error.isEmpty());
        EXPECT_EQ(fast.Output, general.Output);
        EXPECT_EQ(fast.Error, general.Error);
    }
}

// The innermost routine that has a name, and the number of open frames, as the host sees
// them from a script: what the debugger's evaluator is told.
thread_local TDelphiRunner* tRunningRunner = nullptr;

QString ExecWhere() noexcept {
    return tRunningRunner ? u"%1:%2"_qs.arg(tRunningRunner->Program()->CurrentRoutine())
                                .arg(tRunningRunner->Program()->Vars().FrameCount())
                          : QString();
}

// A host routine that runs the script routine Inner of the running script (a nested run).
int32_t ExecCallBack(int32_t n) noexcept {
    return static_cast<int32_t>(tRunningRunner->RunProcedure(u"Inner"_qs, {TScriptValue(n)}).AsInteger());
}

// Compiles source and runs it on the plain loop and on the general executor, with the host
// routines above: each run writes output.
void ExpectOutputOnBothPaths(const QString& source, const QString& output) {
    static const bool registered =
        (RegisterMethodAs(nullptr, u"ExecWhere"_qs, ScriptRoutine(&ExecWhere)),
         RegisterMethodAs(nullptr, u"ExecCallBack"_qs, ScriptRoutine(&ExecCallBack)), true);
    (void)registered;
    for (const bool general : {false, true}) {
        SCOPED_TRACE(general ? "general" : "fast");
        TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
        QString written;
        runner.Output = [&](const QString& text) { written += text; };
        runner.Compile(source, QString());
        runner.Program()->SetDebugMode(general);
        tRunningRunner = &runner;
        runner.RunMain();
        tRunningRunner = nullptr;
        EXPECT_EQ(written, output);
    }
}

// A routine's return empties its frame at once only when no slot of it owns anything:
// an owner anywhere in the run is seen, and the slots are left for the releasing cut.
TEST(DCExecutor, FrameCutSeesAnOwnerInAnySlot) {
    const TScriptValue values[] = {TScriptValue(),
                                   TScriptValue::Null(),
                                   TScriptValue(true),
                                   TScriptValue(int64_t{-1}),
                                   TScriptValue(-0.5),
                                   TScriptValue(u"text"_qs),
                                   TScriptValue(TScriptArray{TScriptValue(1)}),
                                   TScriptValue::Ref(std::make_shared<TScriptValue>(2))};
    for (const TScriptValue& value : values) {
        // The test reads the kind where the slot keeps it.
        ASSERT_EQ(reinterpret_cast<const uint8_t*>(&value)[TDataStack::cKindByte], value.Kind());
        for (int32_t count = 1; count <= TDataStack::cPlainRun; ++count)
            for (int32_t at = 0; at < count; ++at) {
                SCOPED_TRACE(testing::Message() << value.Kind() << " at " << at << " of " << count);
                TDataStack stack;
                const int32_t below = stack.Size();
                for (int32_t k = 0; k < count; ++k)
                    stack.Push(k == at ? value : TScriptValue(k));
                EXPECT_EQ(stack.CutPlainTop(count), value.IsPlain());
                if (value.IsPlain()) {
                    EXPECT_EQ(stack.Size(), below);
                    EXPECT_TRUE(stack.Base()[below + at].IsEmpty());
                } else {
                    ASSERT_EQ(stack.Size(), below + count);
                    EXPECT_EQ(stack.Base()[below + at].Kind(), value.Kind());
                    stack.Cut(below);
                    EXPECT_TRUE(stack.Base()[below + at].IsEmpty());
                }
            }
    }
}

// Frames opened by one record a call carry their routine's names: an exception that
// leaves a deep recursion leaves its frames and names with it, on both paths.
TEST(DCExecutor, ExceptionLeavesTheFramesOfADeepRecursion) {
    const QString source =
        u"function F(n: Integer): Integer; begin if n = 0 then begin Write(ExecWhere, ' '); raise('bottom'); "
        u"end; "
        u"Result := F(n - 1) + 1; end; "
        u"procedure Outer; var r: Integer; begin r := 0; try r := F(500); except Write(ExecWhere, ' ', r, ' "
        u"'); end; "
        u"Write(F(0)); end; "
        u"begin try Outer; except Write(' ', ExecWhere, ' ', ExceptionMessage); end; end."_qs;
    // The unit's own block has a frame without a name.
    ExpectOutputOnBothPaths(source, u"F:503 Outer:2 0 F:3  :1 bottom"_qs);
}

// A recursion answers a stop request at its calls and returns: both runs end.
TEST(DCExecutor, StopFromAnotherThreadEndsARecursion) {
    for (const bool general : {false, true}) {
        SCOPED_TRACE(general ? "general" : "fast");
        TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
        runner.Compile(
            u"var n: Integer;\nfunction Fib(k: Integer): Integer;\nbegin\n  n := n + 1;\n"
            u"  if k < 2 then\n    Result := k\n  else\n    Result := Fib(k - 1) + Fib(k - 2);\nend;\n"
            u"begin\n  Write('started');\n  Write(Fib(80));\nend."_qs,
            QString());
        runner.Program()->SetDebugMode(general);
        std::atomic<bool> started{false};
        QString output;
        runner.Output = [&](const QString& text) {
            output += text;
            started = true;
        };
        std::thread stopper([&] {
            while (!started)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            runner.Stop();
        });
        runner.RunMain();
        stopper.join();
        EXPECT_EQ(output, u"started"_qs);
        EXPECT_GT(runner.Program()->Global(0).AsInteger(), 0);
    }
}

// Saved code may read a temporary that the compiler's own code would set again first: a
// joined record whose temporaries are read later must still write them, on both paths.
TEST(DCExecutor, JoinedRecordsWriteTemporariesThatAreReadAgain) {
    TDelphiRunner compiled(nullptr, u"DelphiScript"_qs);
    compiled.Compile(
        u"var a, b, c, d: Integer; begin a := 5; b := 3; c := a + b mod 2; d := c; Write(d); end."_qs,
        QString());
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    compiled.SaveCompiledCode(saved);
    TSavedCode code = TSavedCode::Load(saved.data());
    // t := a; u := b; u := u mod 2; t := t + u; c := t; d := c becomes d := t.
    std::vector<TInstruction>& records = code.Image.Code;
    size_t at = 0;
    while (at + 6 < records.size() &&
           !(records[at].Opcode == bcMove && records[at + 1].Opcode == bcMove &&
             records[at + 2].Opcode == bcConstForm + bcMod && records[at + 3].Opcode == bcAdd &&
             records[at + 4].Opcode == bcMove && records[at + 5].Opcode == bcMove))
        ++at;
    ASSERT_LT(at + 6, records.size());
    records[at + 5].OperandB = records[at].OperandA;
    if (code.Instructions.size() == records.size()) code.Instructions = records;
    auto run = [&](bool general) {
        QBuffer patched;
        patched.setData(code.Save());
        patched.open(QIODevice::ReadOnly);
        TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
        QString output;
        runner.Output = [&](const QString& text) { output += text; };
        runner.LoadCompiledCode(patched);
        runner.Program()->SetDebugMode(general);
        runner.RunMain();
        return output;
    };
    EXPECT_EQ(run(true), u"6"_qs);
    EXPECT_EQ(run(false), u"6"_qs);
}

// Runs saved code on the plain loop or the general executor: its output, then what it left
// in its first global.
TScriptRun RunSavedCode(const TSavedCode& code, bool general) {
    QBuffer patched;
    patched.setData(code.Save());
    patched.open(QIODevice::ReadOnly);
    TScriptRun result;
    TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
    runner.Output = [&](const QString& text) { result.Output += text; };
    try {
        runner.LoadCompiledCode(patched);
        runner.Program()->SetDebugMode(general);
        runner.RunMain();
    } catch (const Exception& e) {
        result.Error = e.Message();
    }
    if (runner.Program()) result.Output += u"|"_qs + runner.Program()->Global(0).AsText();
    return result;
}

void ExpectBothPathsAgree(const TSavedCode& code) {
    const TScriptRun fast = RunSavedCode(code, false);
    const TScriptRun general = RunSavedCode(code, true);
    EXPECT_EQ(fast.Output, general.Output);
    EXPECT_EQ(fast.Error, general.Error);
}

// The records of compiled source as saved code.
TSavedCode SavedCodeOf(const QString& source) {
    TDelphiRunner compiled(nullptr, u"DelphiScript"_qs);
    compiled.Compile(source, QString());
    QBuffer saved;
    saved.open(QIODevice::ReadWrite);
    compiled.SaveCompiledCode(saved);
    return TSavedCode::Load(saved.data());
}

// The plain loop reaches a routine's own slots without a range check only while every
// frame is its routine's. Saved code may jump from one routine into another, run on into
// an entry or call into the middle of a routine: then the routine's records run in a
// frame of another shape, and both paths must find (or miss) the same slots.
TEST(DCExecutor, SlotsOfRoutinesEnteredOtherwiseAreChecked) {
    // F's first record writes a local that lies past the main block's frame, and the next
    // reads it into a global: found only in F's own frame.
    const QString source =
        u"var g: Integer;\nfunction F(n: Integer): Integer;\n"
        u"var a0, a1, a2, a3, a4, a5, a6, a7, a8, t: Integer;\nbegin\n  t := 7;\n  g := t;\n"
        u"  Write(g, ' ');\n  Result := g + n;\nend;\nbegin\n  g := 1;\n  Write(F(5));\nend."_qs;
    const TSavedCode original = SavedCodeOf(source);
    auto find = [&](int32_t opcode, size_t from) {
        size_t at = from;
        while (at < original.Image.Code.size() && original.Image.Code[at].Opcode != opcode)
            ++at;
        return at;
    };
    // F's entry and its first record; the main block's entry, its call of F and the
    // return that ends F.
    const size_t entry = find(bcEnter, 0);
    const size_t ret = find(bcReturn, entry);
    const size_t main = find(bcEnter, entry + 1);
    const size_t call = find(bcCall, main);
    ASSERT_LT(call, original.Image.Code.size());
    struct TPatch {
        const char* What;
        size_t At;
        int32_t Opcode;
        int32_t OperandA;
    };
    const auto after = static_cast<int32_t>(entry + 1);
    const TPatch patches[] = {
        {"a jump from the main block into F", main + 1, bcJump, after},
        {"a call into the middle of F", call, bcCall, after},
        {"F running on into the main block", ret, bcNop, 0},
        {"a jump back to F's own entry", ret, bcJump, static_cast<int32_t>(entry)},
    };
    for (const TPatch& patch : patches) {
        SCOPED_TRACE(patch.What);
        TSavedCode code = original;
        TInstruction& record = code.Image.Code[patch.At];
        record.Opcode = patch.Opcode;
        record.OperandA = patch.OperandA;
        record.OperandB = 0;
        if (code.Instructions.size() == code.Image.Code.size()) code.Instructions = code.Image.Code;
        ExpectBothPathsAgree(code);
    }
}

// A call of a script routine keeps its return address in the frame record it pushes. A
// call into code without a frame of its own, made from such a frame, pushes its return
// address on the return stack: its return must land there, and every return after it where
// the records one by one would land.
TEST(DCExecutor, CallsWithoutAFrameReturnInOrder) {
    // K and H are called in one step each; H's call from F is then made to land after H's
    // entry, so H runs in F's frame, and its return closes F's frame and resumes F.
    const QString source =
        u"var g: Integer;\nprocedure K;\nbegin\n  Write('k');\nend;\nprocedure H;\nbegin\n  K;\n"
        u"  g := g + 1;\n  Write('h', g, ' ');\nend;\nfunction F(n: Integer): Integer;\nbegin\n  H;\n"
        u"  Result := n + g;\nend;\nbegin\n  g := 1;\n  Write(F(5));\n  Write(' ', F(6));\nend."_qs;
    const TSavedCode original = SavedCodeOf(source);
    const std::vector<TInstruction>& records = original.Image.Code;
    // The entries in order: K, H, F, the main block.
    std::vector<size_t> entries;
    for (size_t k = 0; k < records.size(); ++k)
        if (records[k].Opcode == bcEnter) entries.push_back(k);
    ASSERT_GE(entries.size(), 4u);
    size_t callOfH = entries[2];
    while (callOfH < records.size() && !(records[callOfH].Opcode == bcCall &&
                                         records[callOfH].OperandA == static_cast<int32_t>(entries[1])))
        ++callOfH;
    ASSERT_LT(callOfH, records.size());
    ExpectBothPathsAgree(original);
    TSavedCode code = original;
    code.Image.Code[callOfH].OperandA = static_cast<int32_t>(entries[1] + 1);
    if (code.Instructions.size() == code.Image.Code.size()) code.Instructions = code.Image.Code;
    ExpectBothPathsAgree(code);
}

// A nested run starts while frames of the outer run hold their return addresses: it
// returns to its caller, and the outer frames then return where they would.
TEST(DCExecutor, NestedRunInsideFramesReturnsToItsCaller) {
    ExpectOutputOnBothPaths(
        u"function Inner(n: Integer): Integer; begin if n < 2 then Result := n else Result := Inner(n - 1) + "
        u"Inner(n - 2); end;\n"
        u"function Outer(n: Integer): Integer; begin if n = 0 then Result := ExecCallBack(10) else Result "
        u":= Outer(n - 1) + 1; end;\n"
        u"begin Write(Outer(3), ' ', Outer(1)); end."_qs,
        u"58 56"_qs);
}

// A call site remembers the routine it found; a later failing call there reports the
// same error and position as a first call would.
TEST(DCExecutor, RepeatedCallSiteReportsErrorsAsTheFirstCall) {
    const QString cold =
        u"var k: Variant;\n    t: String;\nbegin\n  k := 'x';\n  t := Copy('abc', k, 1);\nend."_qs;
    const QString warm =
        u"var i: Integer;\n    k: Variant;\n    t: String;\nbegin\n  k := 1;\n  for i := 1 to 2 do\n"
        u"  begin\n    t := Copy('abc', k, 1);\n    k := 'x';\n  end;\nend."_qs;
    auto fail = [](const QString& source) {
        TDelphiRunner runner(nullptr, u"DelphiScript"_qs);
        runner.Compile(source, QString());
        try {
            runner.RunMain();
        } catch (const ECompilerError& e) {
            return std::make_pair(e.Text(), e.Line());
        }
        return std::make_pair(QString(), -1);
    };
    const auto first = fail(cold);
    const auto again = fail(warm);
    EXPECT_TRUE(first.first.contains(u"Could not convert \"x\" to Integer"_qs)) << first.first.toStdString();
    EXPECT_EQ(again.first, first.first);
    EXPECT_EQ(first.second, 5);
    EXPECT_EQ(again.second, 8);
}

} // namespace

// The fields of an extension record are operands of the record before it: one whose opcode
// field reads as a constant form names no constant, whatever its other fields hold.
TEST(DCExecutor, ExtensionRecordsThatLookLikeConstantFormsNameNoConstant) {
    struct TCase {
        const char* What;
        std::vector<TInstruction> Records;
    };
    const TCase cases[] = {
        {"a list put whose offset record reads as a test against a constant",
         {{0, cGlobalBase, bcListPut, 1, 1}, {bcConstForm + bcSkipIfLessEq, 0, 0x7FFFFFFF, 1, 1}}},
        {"an indexed read whose addresses read as a move and an addition of a constant",
         {{6, cGlobalBase, bcIndexN, 1, 1}, {bcMove, 1, 2, 1, 1}, {bcConstForm + bcAdd, 3, 0x1FFFFF, 1, 1}}},
    };
    for (const TCase& c : cases) {
        TSavedCode code;
        code.Image.Constants = {TScriptValue(int32_t{1})};
        code.Image.Code = c.Records;
        code.Image.Code.push_back({0, 0, bcReturn, 2, 1});
        code.Image.GlobalCount = 1;
        code.Constants = code.Image.Constants;
        code.Instructions = code.Image.Code;
        // Loaded and built as any code is; running it may fail, but only with an error, and
        // the same on both paths.
        SCOPED_TRACE(c.What);
        ASSERT_NO_THROW(TSavedCode::Load(code.Save()));
        ExpectBothPathsAgree(code);
    }
}
