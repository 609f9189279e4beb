// EnableBasic files on the installation's engine library (bin/System/Enable32.so), run
// through "RunScriptFile" on the fake host: the EnableBasic statements run (Sub Main, typed
// Dim, type suffixes, Print, MsgBox, GoTo, records, the application's routines without a
// Declare of the script's own, shared libraries' routines), the debugger stops at breakpoints, steps into and
// over routines and reads variables, errors reach the project with their lines, and include directives are
// expanded.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "quillrun/ClientAPIReg_imp.h"
#include "quillrun/tests/EnableBasicFixture.h"
#include "testing/TestSupport.h"

using namespace quillrun;

namespace {

// Lines (0-based): Twice is 3 to 5, Main 7 to 16.
const char* const cMainProgram = "Dim x As Integer\n"                               // 0
                                 "Dim s$\n"                                         // 1
                                 "\n"                                               // 2
                                 "Sub Twice(n As Integer)\n"                        // 3
                                 "  x = x + n\n"                                    // 4
                                 "End Sub\n"                                        // 5
                                 "\n"                                               // 6
                                 "Sub Main\n"                                       // 7
                                 "  x = 1\n"                                        // 8
                                 "  Call Twice(x)\n"                                // 9
                                 "  s$ = \"x=\" & x\n"                              // 10
                                 "  Print s$; \" and\"; Str$(x), IntToStr(x + 1)\n" // 11
                                 "  ResetParameters\n"                              // 12
                                 "  AddIntegerParameter \"A\", 40 + x\n"            // 13
                                 "  GetIntegerParameter \"A\", v%\n"                // 14
                                 "  Print \"v=\" & v% & \" \" & Val(\"12.5 kg\")\n" // 15
                                 "End Sub\n";                                       // 16

class EnableBasicEngine : public quillrun_tests::TEnableBasicFixture {
protected:
    QString EngineLibrary() const override { return testing_support::SystemDir() + u"/Enable32.so"_qs; }
    void SetUp() override {
        TEnableBasicFixture::SetUp();
        ASSERT_TRUE(EnableEngineAvailable()) << "the installation's engine library is built";
        Program = Write(u"Program.bas"_qs, cMainProgram);
    }
    void TearDown() override {
        BoxWatch.stop();
        TEnableBasicFixture::TearDown();
    }
    // The engine's own message boxes (its copy of the dialog routines has no test hook):
    // each is read and answered with the button given.
    void AnswerBoxes(QMessageBox::StandardButton Button) {
        BoxWatch.setInterval(5);
        BoxWatch.callOnTimeout([this, Button] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
                    Boxes << box->windowTitle() + u": "_qs + box->text();
                    if (QAbstractButton* button = box->button(Button))
                        button->click();
                    else
                        box->done(QMessageBox::Ok);
                }
        });
        BoxWatch.start();
    }

    QString Program;
    QTimer BoxWatch;
    QStringList Boxes;
};

} // namespace

TEST_F(EnableBasicEngine, MainRunsWithTypedVariablesAndTheApplicationsRoutines) {
    RunFile(Program);
    EXPECT_EQ(Printed(), QStringList({u"x=2 and 2\t3"_qs, u"v=42 12.5"_qs}));
    EXPECT_EQ(Errors(), QStringList());
    EXPECT_EQ(ParameterBufferText(), QByteArray("A=42"));
    EXPECT_FALSE(Quillrun->Running());

    // A string the application hands back, a function's text and a message box of the
    // application's.
    Answers.Asked.clear();
    RunFile(Write(u"Strings.bas"_qs,
                  "Sub Main\n"
                  "  AddStringParameter \"Name\", \"rack\"\n"
                  "  GetStringParameter \"Name\", t$\n"
                  "  ShowInfo \"got \" & UCase$(t$) & \" \" & (Len(GetErrorMessage(2)) > 0)\n"
                  "End Sub\n"));
    EXPECT_EQ(Messages(), QStringList{u"got RACK True"_qs});
}

TEST_F(EnableBasicEngine, MsgBoxShowsItsTextAndAnswersTheButton) {
    AnswerBoxes(QMessageBox::No);
    RunFile(Write(u"Ask.bas"_qs, "Sub Main\n"
                                 "  answer = MsgBox(\"Go on?\", 4 + 32, \"Question\")\n"
                                 "  Print \"answer \" & answer\n"
                                 "  MsgBox \"done\"\n"
                                 "End Sub\n"));
    EXPECT_EQ(Boxes, QStringList({u"Question: Go on?"_qs, u"EnableBasic: done"_qs}))
        << Messages().join(u'\n').toStdString();
    EXPECT_EQ(Printed(), QStringList{u"answer 7"_qs});
}

TEST_F(EnableBasicEngine, BreakpointStepsIntoAndOverAndReadsVariables) {
    Quillrun->GetBreakPoints()->AddBreakPoint(Program, 9, QString(), true); // Call Twice(x)
    QString atCall, inTwice, afterCall;
    OnPauses({[&] {
                  atCall = Debugger().Evaluate(u"x"_qs, 0);
                  Debugger().StepInto();
              },
              [&] { Debugger().StepInto(); },
              [&] {
                  inTwice = Debugger().Evaluate(u"n"_qs, 0);
                  Debugger().StepOver();
              },
              [&] { Debugger().StepOver(); },
              [&] {
                  afterCall = Debugger().Evaluate(u"s$"_qs, 0) + u'|' + Debugger().Evaluate(u"x"_qs, 0);
                  Debugger().StepOver();
              },
              [&] { Debugger().RunToCursor(Program, 14); }, [&] { Debugger().Run(); }});
    RunFile(Program);
    // The call, the routine's heading and first line, its end, back in Main after the call,
    // the next line, and the cursor.
    EXPECT_EQ(ShownLines(), QStringList({u"9"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"10"_qs, u"11"_qs, u"14"_qs}));
    EXPECT_EQ(atCall, u"1"_qs);
    EXPECT_EQ(inTwice, u"1"_qs);
    EXPECT_EQ(afterCall, u"|2"_qs);
    EXPECT_EQ(Printed(), QStringList({u"x=2 and 2\t3"_qs, u"v=42 12.5"_qs}));

    // Stepping over a line that calls a routine stops at the next line of the same routine.
    Host.Client.Calls.clear();
    Answers.Asked.clear();
    OnPauses({[&] { Debugger().StepOver(); }, [&] { Debugger().Stop(); }});
    RunFile(Program);
    EXPECT_EQ(ShownLines(), QStringList({u"9"_qs, u"10"_qs}));
    EXPECT_EQ(Printed(), QStringList());
    EXPECT_FALSE(Quillrun->Running());
}

TEST_F(EnableBasicEngine, AFirstLineBreakpointStopsBeforeTheFirstStatement) {
    const QString file = Write(u"First.bas"_qs, "x = 5\nPrint \"x \" & x\n");
    Quillrun->GetBreakPoints()->AddBreakPoint(file, 0, QString(), true);
    QString before;
    OnPauses({[&] {
        before = Debugger().Evaluate(u"x"_qs, 0);
        Debugger().Run();
    }});
    RunFile(file);
    EXPECT_EQ(ShownLines(), QStringList{u"0"_qs});
    EXPECT_EQ(before, QString());
    EXPECT_EQ(Printed(), QStringList{u"x 5"_qs});
}

TEST_F(EnableBasicEngine, ErrorsReachTheProjectWithTheirLines) {
    struct TCase {
        const char* Name;
        const char* Text;
        QStringList Printed;
        QString Position; // the 0-based line of ShowErrorPosition, empty for none
        QString Error;
    };
    const TCase cases[] = {
        {"Zero.bas",
         "Sub Main\n  Print \"one\"\n  x = 1 / y%\n  Print \"never\"\nEnd Sub\n",
         {u"one"_qs},
         u"2"_qs,
         u"Division by zero"_qs},
        {"Handled.bas",
         "Sub Main\n  On Error Resume Next\n  Dim y As Integer\n  x = 1 / y\n  Print \"on \" & "
         "Err.Number\nEnd Sub\n",
         {u"on 11"_qs},
         QString(),
         QString()},
        {"Syntax.bas",
         "Sub Main\n  Print \"one\"\n  If Then\nEnd Sub\n",
         {},
         QString(),
         u"Expected expression"_qs},
        // An error in the handler of On Error GoTo is not handled.
        {"Handler.bas",
         "Sub Main\n  On Error GoTo Failed\n  x = 1 / d%\n  Exit Sub\nFailed:\n"
         "  Print \"handling\"\n  y = 1 / d%\n  Print \"never\"\nEnd Sub\n",
         {u"handling"_qs},
         u"6"_qs,
         u"Division by zero"_qs},
        // A library the loader does not find stops the run when its routine is called.
        {"Lib.bas",
         "Declare Sub Beep Lib \"user32\" ()\nSub Main\n  Print \"one\"\n  Beep\n  Print \"never\"\nEnd "
         "Sub\n",
         {u"one"_qs},
         QString(),
         u"The library user32 was not found"_qs},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Answers.Asked.clear();
        Host.Client.Calls.clear();
        const QString file = Write(QString::fromLatin1(c.Name), c.Text);
        RunFile(file);
        EXPECT_EQ(Printed(), c.Printed);
        const QStringList positions = Host.Client.Calls.filter(u"ShowErrorPosition"_qs);
        if (c.Position.isEmpty()) {
            // A handled error shows nowhere.
            if (c.Error.isEmpty()) EXPECT_EQ(positions, QStringList());
        } else {
            ASSERT_EQ(positions.size(), 1);
            EXPECT_TRUE(positions[0].startsWith(u"ShowErrorPosition %1 %2 "_qs.arg(file, c.Position)))
                << positions[0].toStdString();
        }
        if (c.Error.isEmpty()) {
            EXPECT_EQ(Errors(), QStringList());
        } else {
            ASSERT_EQ(Errors().size(), 1);
            EXPECT_TRUE(Errors()[0].contains(c.Error)) << Errors()[0].toStdString();
        }
        EXPECT_FALSE(Quillrun->Running());
    }
}

// The statements EnableBasic adds to VBScript's, each with what it prints or the boxes the
// run shows (the application's and errors).
TEST_F(EnableBasicEngine, DialectStatementsRun) {
    struct TCase {
        const char* Text;
        QStringList Printed;
        QStringList Shown;
    };
    const TCase cases[] = {
        // A comma puts a tab between the items, a semicolon nothing.
        {"Print \"p\", \"q\"; \"r\"\n", {u"p\tqr"_qs}, {}},
        // "&" behind a name is its type; between two operands it joins them.
        {"n& = 7\nt$ = \"n\"&n&\nPrint t$ & \"|\" & n& * 2\n", {u"n7|14"_qs}, {}},
        {"Option Base 1\nDim a(3) As Integer\na(3) = 9\nPrint UBound(a) & a(3)\n", {u"39"_qs}, {}},
        {"Global g As String\nSub Main\n  Print \"[\" & g & \"]\"\n  g = \"G\"\n  Print g\nEnd Sub\n",
         {u"[]"_qs, u"G"_qs},
         {}},
        // The script's own declaration of an application function it has already.
        {"Declare Sub ShowInfo App (ByVal S$)\nSub Main\n  ShowInfo \"again\"\nEnd Sub\n", {}, {u"again"_qs}},
        {"Declare Sub ShowInfo App (ByVal S$, ByVal T$)\nSub Main\nEnd Sub\n",
         {},
         {u"Syntax error at Line: 1 Char: 13\r\nShowInfo is declared again with other parameters\r\nin file %1"_qs}},
        // GoTo: back to a label, over lines, out of a loop, in global code and in a routine.
        {"Sub Main\n  n = 0\nAgain:\n  n = n + 1\n  If n < 3 Then GoTo Again\n  GoTo Done\n"
         "  Print \"skipped\"\nDone:\n  Print \"n=\" & n\nEnd Sub\n",
         {u"n=3"_qs},
         {}},
        {"For i = 1 To 10\n  If i = 4 Then GoTo found\nNext\nFOUND:\nPrint \"i=\" & i\n", {u"i=4"_qs}, {}},
        {"Sub Main\n  On Error Resume Next\n  GoTo Out\n  Print \"no\"\nOut:\nEnd Sub\n", {}, {}},
        // On Error GoTo: the handler takes the error; Resume to a label goes on there with
        // the handler in force again, in a routine and in global code.
        {"Sub Main\n  On Error GoTo Failed\n  Print \"before\"\n  x = 1 / d%\n  Print \"never\"\n  Exit Sub\n"
         "Failed:\n  Print \"error \" & Err.Number\nEnd Sub\n",
         {u"before"_qs, u"error 11"_qs},
         {}},
        {"On Error GoTo Again\nn = 0\nRetry:\nn = n + 1\nIf n < 3 Then x = 1 / d%\nPrint \"n=\" & n\nGoTo "
         "Done\n"
         "Again:\nPrint \"again\"\nResume Retry\nDone:\n",
         {u"again"_qs, u"again"_qs, u"n=3"_qs},
         {}},
        {"Sub Main\n  On Error GoTo Nowhere\nEnd Sub\n",
         {},
         {u"Syntax error at Line: 2 Char: 17\r\nLabel not defined: Nowhere\r\nin file %1"_qs}},
        {"Sub Main\n  On Error GoTo H\nH:\n  Resume Next\nEnd Sub\n",
         {},
         {u"Syntax error at Line: 4 Char: 10\r\nStatement not supported: Resume Next\r\nin file %1"_qs}},
        {"Sub Main\n  GoTo Elsewhere\nEnd Sub\nSub Other\nElsewhere:\nEnd Sub\n",
         {},
         {u"Syntax error at Line: 2 Char: 8\r\nLabel not defined: Elsewhere\r\nin file %1"_qs}},
        {"Twice:\nTwice:\n",
         {},
         {u"Syntax error at Line: 2 Char: 1\r\nLabel Twice is defined twice\r\nin file %1"_qs}},
        // Records: fields start as their types do, assigning one copies it, records nest and
        // hold arrays, and an array of them holds a record in each element.
        {"Type TPoint\n  X As Integer\n  Name$\nEnd Type\n"
         "Type TLine\n  A As TPoint\n  B As TPoint\n  Tags(2) As String\nEnd Type\n"
         "Sub Main\n  Dim p As TPoint\n  Print \"[\" & p.Name & \"]\" & p.X\n  p.X = 3: p.Name = \"p\"\n"
         "  Dim q As TPoint\n  q = p\n  q.X = 4\n  Print p.X & q.X & q.Name\n"
         "  Dim l As TLine\n  l.A = p\n  l.B.X = 7\n  l.Tags(1) = \"t\"\n  p.X = 9\n"
         "  Print l.A.X & l.B.X & l.Tags(1) & UBound(l.Tags)\n"
         "  Dim pts(2) As TPoint\n  pts(1).X = 5\n  Print pts(0).X & pts(1).X & UBound(pts)\nEnd Sub\n",
         {u"[]0"_qs, u"34p"_qs, u"37t2"_qs, u"052"_qs},
         {}},
        // A record handed ByVal is the routine's copy; one handed ByRef is the caller's.
        {"Type TPoint\n  X As Integer\nEnd Type\n"
         "Sub Own(ByVal p As TPoint)\n  p.X = 8\nEnd Sub\nSub Shared(p As TPoint)\n  p.X = 9\nEnd Sub\n"
         "Sub Main\n  Dim a As TPoint\n  a.X = 1\n  Own a\n  Print a.X\n  Shared a\n  Print a.X\nEnd Sub\n",
         {u"1"_qs, u"9"_qs},
         {}},
        // ReDim gives an array of records new records, and keeps the old ones with Preserve.
        {"Type T\n  X As Integer\nEnd Type\nDim a() As T\nReDim a(1)\na(1).X = 2\nReDim Preserve a(2)\n"
         "Print a(1).X & a(2).X & UBound(a)\n",
         {u"202"_qs},
         {}},
        {"Type TNode\n  Link As TNode\nEnd Type\nDim n As TNode\n",
         {},
         {u"Syntax error at Line: 2 Char: 16\r\nThe type TNode contains itself\r\nin file %1"_qs}},
        {"Sub Main\n  Type TIn\n    X As Integer\n  End Type\nEnd Sub\n",
         {},
         {u"Syntax error at Line: 2 Char: 3\r\nType is allowed only outside routines\r\nin file %1"_qs}},
    };
    Host.Client.EditScriptAvailable = false;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Answers.Asked.clear();
        const QString file = Write(u"Dialect.bas"_qs, c.Text);
        RunFile(file);
        EXPECT_EQ(Printed(), c.Printed);
        QStringList shown;
        for (const QString& text : c.Shown)
            shown << (text.contains(u"%1"_qs) ? text.arg(file) : text);
        EXPECT_EQ(Errors(), shown) << Errors().join(u'\n').toStdString();
    }
}

// The library routines check their arguments (error 450, the run going on), For takes its
// bounds and steps once, Exit Do leaves the Do from inside a For, and any non-zero number is
// true, as in VBScript, whose front end EnableBasic shares.
TEST_F(EnableBasicEngine, ScriptFaultsAreErrorsAndLoopsEnd) {
    const struct {
        const char* Text;
        QStringList Printed;
    } cases[] = {
        {"On Error Resume Next\nx = Abs()\nPrint Err.Number\nx = Len()\nPrint Err.Number\n",
         {u"450"_qs, u"450"_qs}},
        {"n% = 0\nFor x = 1.5 To 1\n  n% = n% + 1\nNext\nPrint \"runs \" & n%\n", {u"runs 0"_qs}},
        {"n% = 0\nDo\n  For i = 1 To 3\n    n% = n% + 1\n    Exit Do\n  Next\nLoop\nPrint n%\n", {u"1"_qs}},
        {"If 1 Then Print \"one\"\nIf 0 Then Print \"zero\"\n", {u"one"_qs}},
    };
    Host.Client.EditScriptAvailable = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Answers.Asked.clear();
        RunFile(Write(u"Faults.bas"_qs, c.Text));
        EXPECT_EQ(Printed(), c.Printed);
        EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
    }
    // Without On Error the call is the script's error with its line, and the program goes on.
    Answers.Asked.clear();
    RunFile(Write(u"Faults.bas"_qs, "Print 1\nx = Abs()\n"));
    ASSERT_EQ(Errors().size(), 1);
    EXPECT_TRUE(Errors()[0].contains(u"Wrong number of arguments or invalid property assignment"_qs))
        << Errors()[0].toStdString();
}

// Routines of shared libraries, found by the dynamic loader by their names: values and texts
// go in, a number by reference comes back, and an alias names the routine to call.
TEST_F(EnableBasicEngine, LibraryRoutinesAreCalled) {
    Host.Client.EditScriptAvailable = false;
    RunFile(Write(u"Lib.bas"_qs,
                  "Declare Function CLength Lib \"libc.so.6\" Alias \"strlen\" (ByVal s As String) As Long\n"
                  "Declare Function Magnitude Lib \"libc.so.6\" Alias \"abs\" (ByVal n As Long) As Long\n"
                  "Declare Function frexp Lib \"libm.so.6\" (ByVal x As Double, e As Long) As Double\n"
                  "Sub Main\n"
                  "  Print CLength(\"rackmere\") & \" \" & Magnitude(-42)\n"
                  "  Dim e As Long\n"
                  "  m = frexp(24, e)\n"
                  "  Print m & \" \" & e\n"
                  "End Sub\n"));
    EXPECT_EQ(Printed(), QStringList({u"8 42"_qs, u"0.75 5"_qs}));
    EXPECT_EQ(Errors(), QStringList());

    const struct {
        const char* Text;
        const char* Error;
    } cases[] = {
        {"Declare Sub Open Lib \"/lib/x86_64-linux-gnu/libc.so.6\" ()\n",
         "The library \"/lib/x86_64-linux-gnu/libc.so.6\" must be named without a folder"},
        {"Declare Sub Open Lib \"../libc.so.6\" ()\n", "must be named without a folder"},
        {"Declare Sub Open Lib \"libc.so.6\" Alias \"x;y\" ()\n", "\"x;y\" is not a routine's name"},
        {"Declare Sub NoSuchRoutine Lib \"libc.so.6\" ()\nNoSuchRoutine\n",
         "The library libc.so.6 has no routine NoSuchRoutine"},
        {"Declare Sub Gone Lib \"libnothere-rackmere.so\" ()\nGone\n",
         "The library libnothere-rackmere.so was not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        Answers.Asked.clear();
        RunFile(Write(u"Bad.bas"_qs, c.Text));
        ASSERT_EQ(Errors().size(), 1);
        EXPECT_TRUE(Errors()[0].contains(QLatin1String(c.Error))) << Errors()[0].toStdString();
    }
}

// A program that never ends by itself ends at the debugger's Stop, which the user reaches
// because the run keeps the program answering.
TEST_F(EnableBasicEngine, StopEndsABusyLoop) {
    const QString file = Write(u"Busy.bas"_qs, "Sub Main\n  Do\n    x = x + 1\n  Loop\nEnd Sub\n");
    QTimer stop;
    stop.setSingleShot(true);
    stop.callOnTimeout([this] { Debugger().Stop(); });
    stop.start(200);
    RunFile(file);
    EXPECT_FALSE(stop.isActive());
    EXPECT_FALSE(Quillrun->Running());
    EXPECT_EQ(Messages(), QStringList());
}

TEST_F(EnableBasicEngine, ApplicationFunctionsAreTheClientRoutines) {
    const QString calls = Write(u"Calls.bas"_qs, "Call ResetParameters()\n"
                                                 "Call AddIntegerParameter(\"A\", 1)\n"
                                                 "Call AddStringParameter(\"B\", \"x\")\n"
                                                 "Call GetStringParameter(\"B\", s$)\n"
                                                 "Call GetIntegerParameter(\"A\", n%)\n"
                                                 "Print s$ & \"/\" & n%\n"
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

TEST_F(EnableBasicEngine, IncludesAreExpanded) {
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
    // A pipe in an include's place is refused, not read without end (it is no include file);
    // files that include each other many times over stop at the bound instead of filling the
    // memory.
    const QString pipe = Dir.filePath(u"pipe.bas"_qs);
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString doubled = Write(u"d0.bas"_qs, "Print 0\n");
    for (int i = 1; i <= 24; ++i)
        doubled = Write(u"d%1.bas"_qs.arg(i), QByteArray("'$I " + doubled.toUtf8() + "\n").repeated(2));
    const struct {
        QString Text, Error;
    } refused[] = {
        {u"'$INCLUDE %1"_qs.arg(pipe), u"Include file \"%1\" Not found"_qs.arg(pipe)},
        {u"'$INCLUDE %1"_qs.arg(doubled), u"The script with its include files is longer than "_qs},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Text.toStdString());
        try {
            ExpandEnableIncludes(c.Text);
            ADD_FAILURE() << "expanded";
        } catch (const EEnableError& e) {
            EXPECT_TRUE(e.Message().startsWith(c.Error)) << e.Message().toStdString();
        }
    }
    // Through a run: the included lines run, a bad directive is shown once and runs nothing.
    RunFile(Write(u"Main.bas"_qs, "'$INCLUDE " + nested.toUtf8() + "\nPrint \"main\"\n"));
    EXPECT_EQ(Printed(), QStringList({u"common"_qs, u"nested"_qs, u"main"_qs}));
    Answers.Asked.clear();
    RunFile(Write(u"Bad.bas"_qs, "'$DEFINE x\nPrint \"main\"\n"));
    EXPECT_EQ(Messages(), QStringList{u"Error: \r\nMalformed directive \"DEFINE\""_qs});
}

// The debugger shows a record with its type and its fields.
TEST_F(EnableBasicEngine, RecordsShowTheirFieldsInTheDebugger) {
    const QString file = Write(u"Record.bas"_qs, "Type TPoint\n  X As Integer\n  Name As String\nEnd Type\n"
                                                 "Dim p As TPoint\np.X = 3: p.Name = \"p\"\nPrint p.X\n");
    Quillrun->GetBreakPoints()->AddBreakPoint(file, 6, QString(), true); // Print p.X
    QString value;
    OnPauses({[&] {
        value = Debugger().Evaluate(u"p"_qs, 0) + u'|' + Debugger().Evaluate(u"p.Name"_qs, 0);
        Debugger().Run();
    }});
    RunFile(file);
    EXPECT_EQ(value, u"TPoint {X=3, Name=p}|p"_qs);
    EXPECT_EQ(Printed(), QStringList{u"3"_qs});
}

// A value longer than the buffer handed to the engine comes back cut to it.
TEST_F(EnableBasicEngine, LongValuesAreCutToTheirBuffer) {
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
