// The routines every language's scripts see, as a script run by the command-line runner
// meets them: registered when the first language is, not by whoever uses them first.
#include <gtest/gtest.h>

#include "rtl/script/delphi/tests/DCScriptHarness.h"

namespace {

TEST(DCSharedRoutines, AScriptOfItsOwnProcessCallsTheSetRoutinesAndChr) {
    const TScriptLine cases[] = {
        {"Chr(65)", "A"},
        {"InSet(3, MkSet(1, 3, 5))", "True"},
        {"InSet(2, MkSet(1, 3, 5))", "False"},
        {"MkSet(5, 3, 1)", "42"},
        {"MkSetRange(1, 3)", "14"},
        // A set of members below 32 is the language's signed Integer.
        {"MkSetRange(0, 31)", "-1"},
        {"MkSet(31)", "-2147483648"},
        {"SetUnion(MkSetRange(0, 15), MkSetRange(16, 31))", "-1"},
        {"SetDifference(MkSetRange(0, 31), MkSet(0))", "-2"},
        {"InSet(31, MkSetRange(0, 31))", "True"},
        {"InSet(32, MkSetRange(0, 31))", "False"},
        {"SubSet(MkSet(31), MkSetRange(0, 31))", "True"},
        {"SetUnion(MkSet(1), MkSet(2))", "6"},
        {"SetIntersection(MkSet(1, 2), MkSet(2, 3))", "4"},
        {"SetDifference(MkSet(1, 2), MkSet(2))", "2"},
        {"SubSet(MkSet(1), MkSet(1, 2))", "True"},
        {"SubSet(MkSet(1, 2), MkSet(1))", "False"},
    };
    const auto [source, expected] = ScriptOfLines("", cases, u"Writeln(%1)"_qs);
    const TProcessRun run = RunInOwnProcess(source);
    EXPECT_EQ(run.Error, "");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, expected);
}

} // namespace
