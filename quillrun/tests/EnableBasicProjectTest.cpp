// EnableBasic files on the stand-in engine library, run through "RunScriptFile" on the fake
// host: the project's own part of a run against an engine whose steps the test knows:
// printed text and errors reach the project with their lines, the project steps the program
// and stops where the debugger asks, an engine that stops making progress ends the run, and
// without the engine the run ends with its message.
#include <gtest/gtest.h>

#include "quillrun/tests/EnableBasicFixture.h"
#include "testing/TestSupport.h"

using namespace quillrun;

namespace {

// Main is lines 0 to 4; Twice is line 7.
const char* const cProgram = "x = 1\n"
                             "Call Twice\n"
                             "Print \"x=\" + x\n"
                             "x = x + 10\n"
                             "Print \"end \" + x\n"
                             "\n"
                             "Sub Twice\n"
                             "x = x + x\n"
                             "End Sub\n";

class EnableBasic : public quillrun_tests::TEnableBasicFixture {
protected:
    QString EngineLibrary() const override { return testing_support::FakeModule(u"Enable32"_qs); }
    void SetUp() override {
        TEnableBasicFixture::SetUp();
        Program = Write(u"Program.bas"_qs, cProgram);
    }

    QString Program;
};

} // namespace

TEST_F(EnableBasic, PrintedTextAndErrorsReachTheProject) {
    RunFile(Program);
    EXPECT_EQ(Printed(), QStringList({u"x=2"_qs, u"end 12"_qs}));
    EXPECT_EQ(Errors(), QStringList());
    EXPECT_FALSE(Quillrun->Running());

    // A run-time error on the file's line 3: shown at the 0-based line 2, the text before
    // " on line: " and the part from the "-" on.
    Answers.Asked.clear();
    const QString failing =
        Write(u"Failing.bas"_qs, "Print \"one\"\nx = 1\n  Error \"it broke\"\nPrint \"never\"\n");
    RunFile(failing);
    EXPECT_EQ(Printed(), QStringList{u"one"_qs});
    EXPECT_EQ(Host.Client.Calls.filter(u"ShowErrorPosition"_qs),
              QStringList{u"ShowErrorPosition %1 2 2"_qs.arg(failing)});
    EXPECT_EQ(Errors(), QStringList{u"it broke - in main"_qs});

    // A syntax error ends the run before it starts.
    Answers.Asked.clear();
    Host.Client.Editor()->Shown = false;
    const QString syntax = Write(u"Syntax.bas"_qs, "Print \"one\"\nthis is no statement\n");
    RunFile(syntax);
    EXPECT_EQ(Printed(), QStringList());
    EXPECT_EQ(Errors(),
              QStringList{u"Syntax error at Line: 2 Char: 1\r\nSyntax error\r\nin file %1"_qs.arg(syntax)});
}

TEST_F(EnableBasic, BreakpointStepsRunToCursorAndStop) {
    Quillrun->GetBreakPoints()->AddBreakPoint(Program, 1, QString(), true); // Call Twice
    QString inTwice;
    OnPauses({[&] { Debugger().StepInto(); },
              [&] {
                  inTwice = Debugger().Evaluate(u"x"_qs, 0);
                  Debugger().StepOver();
              },
              [&] { Debugger().RunToCursor(Program, 4); }, [&] { Debugger().Run(); }});
    RunFile(Program);
    // Before the call, in the routine, back after it, at the cursor.
    EXPECT_EQ(ShownLines(), QStringList({u"1"_qs, u"7"_qs, u"2"_qs, u"4"_qs}));
    EXPECT_EQ(inTwice, u"1"_qs);
    EXPECT_EQ(Printed(), QStringList({u"x=2"_qs, u"end 12"_qs}));

    // Stop in a pause ends the run before the next statement.
    Host.Client.Calls.clear();
    Answers.Asked.clear();
    Quillrun->GetBreakPoints()->AddBreakPoint(Program, 3, QString(), true);
    Quillrun->GetBreakPoints()->RemoveBreakPoint(Program, 1);
    OnPauses({[&] { Debugger().Stop(); }});
    RunFile(Program);
    EXPECT_EQ(ShownLines(), QStringList{u"3"_qs});
    EXPECT_EQ(Printed(), QStringList{u"x=2"_qs});
    EXPECT_FALSE(Quillrun->Running());

    // A stop the editor cannot show does not hold the run on its line.
    Answers.Asked.clear();
    Host.Client.Editor()->Shown = false;
    RunFile(Program);
    EXPECT_EQ(Printed(), QStringList({u"x=2"_qs, u"end 12"_qs}));
}

// An engine that stops making progress without a word ends the run, with the reason.
TEST_F(EnableBasic, AFailingStepEndsTheRun) {
    RunFile(Write(u"Halting.bas"_qs, "Print 1\nHalt\nPrint 2\n"));
    EXPECT_EQ(Printed(), QStringList{u"1"_qs});
    EXPECT_EQ(Errors(), QStringList{u"The EnableBasic engine failed (status 3)."_qs});
    EXPECT_FALSE(Quillrun->Running());
}

TEST_F(EnableBasic, OneModuleOnly) {
    ExpectOneModuleOnly<TEnableBasicProject>(u".bas"_qs, u"Print 1"_qs);
}

TEST_F(EnableBasic, WithoutTheEngineTheRunEndsWithItsMessage) {
    enable_testing::SetEngineLibraryPath(Dir.filePath(u"missing/Enable32.so"_qs));
    RunFile(Program);
    EXPECT_EQ(Messages(), QStringList{QString::fromLatin1(cEnableEngineMissing)});
    EXPECT_FALSE(Quillrun->Running());
}
