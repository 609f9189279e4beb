// EnableBasic files on the stand-in engine library, run through "RunScriptFile" on the fake
// host: printed text and errors reach the project with their lines, the project steps the
// program and stops where the debugger asks, includes are expanded, and without the engine
// the run ends with its message.
#include <gtest/gtest.h>

#include "quillrun/ClientAPIReg_imp.h"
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

TEST_F(EnableBasic, ApplicationFunctionsAreTheClientRoutines) {
    const QString calls = Write(u"Calls.bas"_qs, "Call ResetParameters()\n"
                                                 "Call AddIntegerParameter(\"A\", 1)\n"
                                                 "Call AddStringParameter(\"B\", \"x\")\n"
                                                 "Call GetStringParameter(\"B\", s$)\n"
                                                 "Call GetIntegerParameter(\"A\", n%)\n"
                                                 "Print s$ + \"/\" + n%\n"
                                                 "Print GetErrorMessage(2)\n"
                                                 "Print InputTextBox(t$)\n"
                                                 "Call AddStringParameter(\"C\", \"a|b\")\n"
                                                 "Print \"never\"\n");
    RunFile(calls);
    EXPECT_EQ(Printed(), QStringList({u"x/1"_qs, QString::fromLocal8Bit(std::strerror(2)), u"0"_qs}));
    EXPECT_EQ(ParameterBufferText(), QByteArray("A=1 | B=x"));
    // The refused value stops the run at its line.
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains(u"may not hold \"|\""_qs)) << Errors()[0].toStdString();
    EXPECT_EQ(Host.Client.Calls.filter(u"ShowErrorPosition"_qs),
              QStringList{u"ShowErrorPosition %1 8 0"_qs.arg(calls)});
}

TEST_F(EnableBasic, IncludesAreExpanded) {
    const QString common = Write(u"common.bas"_qs, "Print \"common\"\n");
    const QString nested = Write(u"nested.bas"_qs, "'$I " + common.toUtf8() + "\nPrint \"nested\"\n");
    const QString self = Dir.filePath(u"self.bas"_qs);
    Write(u"self.bas"_qs, "'$INCLUDE " + Dir.filePath(u"loop.bas"_qs).toUtf8() + "\n");
    Write(u"loop.bas"_qs, "'$include \"" + self.toUtf8() + "\"\n");
    const struct {
        QString Text, Expanded, Error;
    } cases[] = {
        {u"  '$INCLUDE \"%1\"\nPrint 1"_qs.arg(common),
         u"  '$INCLUDE \"%1\"\r\nPrint \"common\"\r\nPrint 1\r\n"_qs.arg(common),
         {}},
        {u"'$include %1"_qs.arg(nested),
         u"'$include %1\r\n'$I %2\r\nPrint \"common\"\r\nPrint \"nested\"\r\n"_qs.arg(nested, common),
         {}},
        {u"\t'$DEFINE x"_qs, u"\t'$DEFINE x\r\n"_qs, {}},
        {u"'$DEFINE x"_qs, {}, u"Malformed directive \"DEFINE\""_qs},
        {u"'$"_qs, {}, u"Malformed directive \"\""_qs},
        {u"'$INCLUDE nowhere.bas"_qs, {}, u"Include file \"nowhere.bas\" Not found"_qs},
        {u"'$INCLUDE %1"_qs.arg(self), {}, u"Include file \"%1\" includes itself"_qs.arg(self)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        try {
            EXPECT_EQ(ExpandEnableIncludes(c.Text), c.Expanded);
            EXPECT_TRUE(c.Error.isEmpty());
        } catch (const EEnableError& e) {
            EXPECT_EQ(e.Message(), c.Error);
        }
    }
    // Through a run: the included lines run, a bad directive is shown once and runs nothing.
    RunFile(Write(u"Main.bas"_qs, "'$INCLUDE " + nested.toUtf8() + "\nPrint \"main\"\n"));
    EXPECT_EQ(Printed(), QStringList({u"common"_qs, u"nested"_qs, u"main"_qs}));
    Answers.Asked.clear();
    RunFile(Write(u"Bad.bas"_qs, "'$DEFINE x\nPrint \"main\"\n"));
    EXPECT_EQ(Messages(), QStringList{u"Error: \r\nMalformed directive \"DEFINE\""_qs});
}

// A value longer than the buffer handed to the engine comes back cut to it.
TEST_F(EnableBasic, LongValuesAreCutToTheirBuffer) {
    const QString file = Write(u"Long.bas"_qs, "s = \"" + QByteArray(1100, 'v') + "\"\nPrint \"done\"\n");
    Quillrun->GetBreakPoints()->AddBreakPoint(file, 1, QString(), true);
    QString value;
    OnPauses({[&] {
        value = Debugger().Evaluate(u"s"_qs, 0);
        Debugger().Run();
    }});
    RunFile(file);
    EXPECT_EQ(value, QString(1023, u'v'));
    EXPECT_EQ(Printed(), QStringList{u"done"_qs});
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
