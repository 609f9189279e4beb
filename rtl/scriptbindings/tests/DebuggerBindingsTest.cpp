// The debugger unit through DelphiScript: the debugger's factories reach a subclass's
// overrides, the model classes scripts make, the watch wrapper's typed field and the states.
#include <gtest/gtest.h>

#include "rtl/device/RT_Debugger.h"
#include "rtl/script/delphi/tests/DCScriptHarness.h"
#include "rtl/scriptbindings/ScriptBindings.h"

using namespace script_bindings;

namespace {

// A debugger of its own kind of watch, as an embedded-software debugger makes.
class TSubclassDebugger final : public TDebugger {
public:
    // Marks the watch the base class made, so WType tells a script's caller whether the call came
    // through this override; a plain TDebugger leaves it empty.
    InterfacePtr<IWatch> CreateWatch(const QString& aExpression) override {
        InterfacePtr<IWatch> watch = TDebugger::CreateWatch(aExpression);
        watch->SetType(u"made by the subclass"_qs);
        return watch;
    }
};

// Held at namespace scope because the bound routine takes no arguments: SetUp fills it before a
// script runs, and each call within a test hands out the same debugger.
InterfacePtr<IDebugger> subclassDebugger;
InterfacePtr<IDebugger> SubclassDebugger() {
    return subclassDebugger;
}

// An interface that is no debugger of this model.
InterfacePtr<IWatch> LooseWatch() {
    // Makes a new watch at each call, with a null manager.
    return InterfacePtr<IWatch>(new TWatch(u"loose"_qs, nullptr));
}

class DebuggerBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterScriptBindings();
        // The static's initializer binds the two routines a single time per process, even if the
        // suite is set up again.
        static bool once = [] {
            BindRoutine("SubclassDebugger", ScriptRoutine(&SubclassDebugger));
            BindRoutine("LooseWatch", ScriptRoutine(&LooseWatch));
            return true;
        }();
        (void)once;
    }
    // A new debugger for each test, so watches added by one test don't show in another's counts.
    void SetUp() override { subclassDebugger = InterfacePtr<IDebugger>(new TSubclassDebugger); }
    void TearDown() override { subclassDebugger = nullptr; }
    static TScriptRun Run(const QString& body) {
        return RunScript(u"var D, W, B, R;\nbegin "_qs + body + u" end."_qs);
    }
};

TEST_F(DebuggerBindings, FactoriesReachTheSubclassesOverrides) {
    const TScriptRun run = Run(uR"(
D := SubclassDebugger;
Write(D.CreateWatch('x').WType, '|', D.CreateWatchExt('y', '/p/a.c', 7).WType, '|');
W := D.Watch_Add('z');
Write(W.WType, '|', D.Watch_Count, '|');
D := TDebugger.Create;
Write(D.CreateWatch('x').WType, '|', D.State = eDSDisabled, '|', eDSBusy);)"_qs);
    EXPECT_EQ(run.Error, QString());
    // Three marks, though only CreateWatch is overridden: CreateWatchExt and Watch_Add reach it
    // too. The count is 1 because only Watch_Add puts its watch in the list. The empty field after
    // it is the plain debugger's WType, and 4 is the ordinal of eDSBusy.
    EXPECT_EQ(run.Output, u"made by the subclass|made by the subclass|made by the subclass|1||True|4"_qs);
}

TEST_F(DebuggerBindings, ModelObjectsScriptsMake) {
    const TScriptRun run = Run(uR"(
D := SubclassDebugger;
B := TBreakpoint.Create('/p/main.c', 12, D);
Write(B.FileName, ':', B.Line, ' ', B.Enabled, ' ', D.BreakPoint_Count, '|');
B := TBreakpoint.Create('/p/other.c', 3, nil);
B.Line := 4;
Write(B.Line, '|');
W := TWatch.Create('count', D);
R := TWatchWrapper.Create(W);
Write(R.Watch.Expression, '|');
R.Watch := LooseWatch;
Write(R.Watch.Expression);)"_qs);
    EXPECT_EQ(run.Error, QString());
    // The 0 shows that a breakpoint created with a manager isn't entered in that manager's list; a
    // nil manager is accepted.
    EXPECT_EQ(run.Output, u"/p/main.c:12 True 0|4|count|loose"_qs);
}

TEST_F(DebuggerBindings, WrongManagersAndFieldValuesAreRefused) {
    const struct {
        const char* Body;
        // A fragment of the expected message, matched with contains below.
        const char* Error;
    } cases[] = {
        {"B := TBreakpoint.Create('a.c', 1, LooseWatch);", "Interface not supported"},
        {"R := TWatchWrapper.Create(nil); R.Watch := 12345;", "Interface not supported"},
        {"W := LooseWatch; W.CreateWatch('x');", "Undeclared identifier: CreateWatch"},
        // Valid is read-only on a watch.
        {"W := LooseWatch; W.Valid := False;", "readonly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        const TScriptRun run = Run(QString::fromLatin1(c.Body));
        EXPECT_TRUE(run.Error.contains(QString::fromLatin1(c.Error))) << run.Error.toStdString();
    }
}

} // namespace
