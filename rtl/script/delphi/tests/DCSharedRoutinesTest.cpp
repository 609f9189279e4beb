// The routines every language's scripts see, as a script run by the command-line runner
// meets them: registered when the first language is, not by whoever uses them first.
#include <QProcess>

#include <gtest/gtest.h>

#include "testing/TestSupport.h"

namespace {

using namespace testing_support;

TEST(DCSharedRoutines, AScriptOfItsOwnProcessCallsTheSetRoutinesAndChr) {
    const struct {
        const char* Call;
        const char* Output;
    } cases[] = {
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
    QByteArray source = "begin\n";
    QByteArray expected;
    for (const auto& c : cases) {
        source += QByteArray("  Writeln(") + c.Call + ");\n";
        expected += QByteArray(c.Output) + '\n';
    }
    source += "end.\n";
    const QString script = WriteFile(MakeTempDir() + QStringLiteral("/Shared.pas"), source);
    QProcess runner;
    runner.start(BinDir() + QStringLiteral("/RunDelphiScript"), {script});
    ASSERT_TRUE(runner.waitForFinished(60000));
    EXPECT_EQ(runner.readAllStandardError().toStdString(), "");
    EXPECT_EQ(runner.exitCode(), 0);
    EXPECT_EQ(runner.readAllStandardOutput().toStdString(), expected.toStdString());
}

} // namespace
