// The VBScript and JScript project kinds run by the scripting-system object: one project
// of units of both languages, the start procedure with its parameters, the units calling one
// another by unit name, run-time errors reported at their line, the kinds without an engine,
// a stop that ends an endless loop, and a pause that holds a busy loop between two statements;
// breakpoints, steps into and over, the call stack, watches and run to the cursor in each
// language; encoded units. Scripts report through ShowInfo boxes (answered OK).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QFileInfo>
#include <QTimer>

#include "rtl/binding/Rt_Dialogs.h"

#include "quillrun/ActiveScriptProject.h"
#include "quillrun/Debugger.h"
#include "quillrun/RunProcesses.h"
#include "quillrun/ServiceThread.h"
#include "quillrun/tests/ScriptRunFixture.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "testing/EncodedScriptWriter.h"
#include "testing/FakeScriptHost.h"
#include "testing/ScriptDebugDriver.h"

using namespace quillrun;

namespace {

class ActiveScriptProject : public quillrun_tests::TScriptRunFixture {
protected:
    void SetUp() override {
        TScriptRunFixture::SetUp();
        script_bindings::RegisterScriptBindings();
        Project = Dir.filePath(u"Scripts.prjscr"_qs);
        UnitA =
            Write(u"A.vbs"_qs,
                  "Sub Main(X, Y)\n  ShowInfo \"vbs \" & X & \"|\" & Y & \"|\" & B.Twice(X), \"A\"\nEnd Sub\n"
                  "Sub Spin\n  Do\n    ShowInfo \"tick\", \"A\"\n  Loop\nEnd Sub\n"
                  "Sub Broken\n  z = 0\n  ShowInfo 1 / z, \"A\"\nEnd Sub\n");
        UnitB = Write(u"B.js"_qs, "function Twice(x) { return x + x; }\n"
                                  "function Go(p) { ShowInfo('js ' + p + ' ' + A.UCaseOf('k'), 'B'); }\n"
                                  "function Spin() { for (;;) { ShowInfo('tick', 'B'); } }\n");
        Write(u"C.pas"_qs, "procedure P;\nbegin\nend;\n");
        Workspace->AddProject(Project, {UnitA, UnitB, Dir.filePath(u"C.pas"_qs)});
    }
    QString Project, UnitA, UnitB;
};

TEST_F(ActiveScriptProject, AProjectOfBothLanguagesRunsWithItsParameters) {
    // VBScript's start procedure calls a routine of the JScript unit by its unit name.
    CommandRunScript(Face(), u"ProcName=A>Main|Param1=ab|Param2=c"_qs);
    EXPECT_EQ(Messages(), QStringList{u"vbs ab|c|abab"_qs});
    EXPECT_FALSE(Quillrun->Running());
    Answers.Asked.clear();
    Write(u"A.vbs"_qs, "Function UCaseOf(s)\n  UCaseOf = UCase(s)\nEnd Function\n");
    CommandRunScript(Face(), u"ProcName=B>Go|Param1=p"_qs);
    EXPECT_EQ(Messages(), QStringList{u"js p K"_qs});
}

// A unit that does not compile leaves only its own procedures out: the others run, with its
// error in the Messages panel; run itself, it says its syntax error and runs nothing.
TEST_F(ActiveScriptProject, AUnitThatDoesNotCompileStopsOnlyItsOwnProcedures) {
    const QString bad = Write(u"Bad.vbs"_qs, "Sub Main\n  If Then\nEnd Sub\n");
    Workspace->Projects.clear();
    Workspace->AddProject(Project, {UnitA, UnitB, bad});
    CommandRunScript(Face(), u"ProcName=A>Main|Param1=ab|Param2=c"_qs);
    EXPECT_EQ(Messages(), QStringList{u"vbs ab|c|abab"_qs}) << "no box for another unit's error";
    const QStringList panel = Workspace->Messages().OfClass(u"[Warning]"_qs);
    ASSERT_EQ(panel.size(), 1) << Workspace->Messages().Messages.join(u'\n').toStdString();
    EXPECT_TRUE(panel[0].contains(u"Left out of the run"_qs)) << panel[0].toStdString();
    EXPECT_EQ(Workspace->Messages().Arguments.last().value(3), bad);
    EXPECT_FALSE(Quillrun->Running());

    Answers.Asked.clear();
    Host.Client.Calls.clear();
    CommandRunScript(Face(), u"ProcName=Bad>Main"_qs);
    // Its own error, shown at its place in the editor, and nothing run.
    EXPECT_EQ(Messages().size(), 1) << Messages().join(u'\n').toStdString();
    ASSERT_EQ(Host.Client.Calls.filter(u"ShowErrorPosition"_qs).size(), 1)
        << Host.Client.Calls.join(u'\n').toStdString();
    EXPECT_TRUE(Host.Client.Calls.filter(u"ShowErrorPosition"_qs)[0].contains(bad));
    EXPECT_FALSE(Quillrun->Running());
}

TEST_F(ActiveScriptProject, KindsAcceptTheirFilesOnly) {
    InterfacePtr<TVBScriptProject> project(new TVBScriptProject);
    EXPECT_TRUE(project->CanRunFile(u"/s/X.JS"_qs));
    EXPECT_TRUE(project->CanRunFile(u"/s/x.vbs"_qs));
    EXPECT_FALSE(project->CanRunFile(u"/s/X.pas"_qs));
    EXPECT_TRUE(project->CanRunFile(u"/s/X.vbe"_qs));
    EXPECT_TRUE(project->CanRunFile(u"/s/X.JSE"_qs));
    EXPECT_FALSE(project->CanRunFile(u"/s/X.py"_qs));
}

TEST_F(ActiveScriptProject, RunTimeErrorIsReportedAtItsLine) {
    Host.Client.EditScriptAvailable = false;
    CommandRunScript(Face(), u"ProcName=A>Broken"_qs);
    ASSERT_EQ(Messages().size(), 1) << Messages().join(u'\n').toStdString();
    EXPECT_TRUE(Messages()[0].contains(u"Division by zero"_qs)) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains(u"at Line: 11"_qs)) << Messages()[0].toStdString();
    EXPECT_FALSE(Quillrun->Running());
}

// An error in a routine of another unit: the caller's On Error Resume Next takes it and
// nothing is shown; without it, the error is shown in the file and at the line it happened.
TEST_F(ActiveScriptProject, AnErrorTheCallerHandlesShowsNothingAndAnUnhandledOneItsOwnPlace) {
    const QString project = Dir.filePath(u"Errors.prjscr"_qs);
    const QString caller =
        Write(u"Caller.vbs"_qs, "Sub Careful\n  On Error Resume Next\n  x = Callee.Fails(1)\n"
                                "  ShowInfo \"on \" & Err.Number, \"A\"\nEnd Sub\n"
                                "Sub Careless\n  x = Callee.Fails(1)\nEnd Sub\n");
    const QString callee =
        Write(u"Callee.vbs"_qs, "Function Fails(v)\n  z = 0\n  Fails = v / z\nEnd Function\n");
    Workspace->AddProject(project, {caller, callee});
    CommandRunScript(Face(), u"ProjectName=%1|ProcName=Caller>Careful"_qs.arg(project));
    EXPECT_EQ(Messages(), QStringList{u"on 11"_qs}) << Messages().join(u'\n').toStdString();
    EXPECT_EQ(Host.Client.Calls.filter(u"ShowErrorPosition"_qs), QStringList());
    Answers.Asked.clear();
    Host.Client.Calls.clear();
    CommandRunScript(Face(), u"ProjectName=%1|ProcName=Caller>Careless"_qs.arg(project));
    EXPECT_EQ(Host.Client.Calls.filter(u"ShowErrorPosition"_qs),
              QStringList{u"ShowErrorPosition %1 2 0"_qs.arg(callee)});
    ASSERT_EQ(Messages().size(), 1) << Messages().join(u'\n').toStdString();
    EXPECT_TRUE(Messages()[0].contains(u"Division by zero"_qs)) << Messages()[0].toStdString();
}

TEST_F(ActiveScriptProject, StopEndsAnEndlessLoopInEachLanguage) {
    for (const char* unit : {"A", "B"}) {
        SCOPED_TRACE(unit);
        // The user stops the run while the loop's third box shows.
        int boxes = 0;
        const TDialogHook previous = SetDialogHook([&](TDialogRequest&) {
            if (++boxes == 3) Quillrun->Debugger()->Stop();
            return int32_t{mrOk};
        });
        CommandRunScript(Face(), u"ProcName=%1>Spin"_qs.arg(QLatin1String(unit)));
        SetDialogHook(previous);
        EXPECT_EQ(boxes, 3);
        EXPECT_FALSE(Quillrun->Running());
    }
}

// A breakpoint stops the run before the call; a step into goes into the called routine, a
// step over from there out of it; run to the cursor stops once at a line of a loop, the
// target gone at that stop; watches read locals and expressions of the language; the call
// stack lists the routines innermost first. As the debugger's commands reach a VBScript and
// a JScript unit of the program.
TEST_F(ActiveScriptProject, BreakpointsStepsCallStackWatchesAndRunToCursorInEachLanguage) {
    struct TCase {
        const char* Unit;
        const char* Text;
        const char* Concat;              // a watch of the language's own text operator
        std::initializer_list<int> Into; // where the step into may stop inside Twice
        // and where the step over from there: the routine's end, where the executor
        // places its return, or (JScript) the caller's next statement.
        std::initializer_list<int> Over;
    };
    const TCase cases[] = {
        {"D.vbs",
         "Function Twice(x)\n  Twice = x * 2\nEnd Function\nSub Main\n  a = 1\n  b = Twice(a)\n"
         "  For i = 1 To 2\n    c = a + b + i\n  Next\n  ShowInfo \"done \" & c, \"D\"\nEnd Sub\n",
         "a & \"x\"",
         {1},
         {2}},
        {"E.js",
         "function Twice(x) {\n  return x * 2;\n}\nfunction Main() {\n  var a = 1;\n  var b = Twice(a);\n"
         "  for (var i = 1; i <= 2; i++) {\n    var c = a + b + i;\n  }\n  ShowInfo('done ' + c, 'D');\n}\n",
         "a + 'x'",
         {1},
         {2, 5, 6}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Unit);
        const QString unit = Write(QString::fromLatin1(c.Unit), c.Text);
        Workspace->AddProject(Dir.filePath(u"Debug%1.prjscr"_qs.arg(QLatin1String(c.Unit))), {unit});
        Answers.Asked.clear();
        Host.Client.Calls.clear();
        TDebugger& debugger = *Quillrun->Debugger();
        Quillrun->GetBreakPoints()->AddBreakPoint(unit, 5, QString(), true);
        QStringList stackAtBreak, stackInTwice, watches;
        std::vector<std::function<void()>> actions = {
            [&] {
                watches << debugger.Evaluate(u"a"_qs, 0) << debugger.Evaluate(QString::fromUtf8(c.Concat), 0)
                        << debugger.Evaluate(u"a +"_qs, 0);
                stackAtBreak = testing_support::CallStackOf(debugger);
                debugger.StepInto();
            },
            [&] {
                watches << debugger.Evaluate(u"x"_qs, 0);
                stackInTwice = testing_support::CallStackOf(debugger);
                debugger.StepOver();
            },
            [&] { debugger.RunToCursor(unit, 7); },
            [&] {
                watches << debugger.Evaluate(u"i"_qs, 0);
                debugger.Run();
            },
        };
        int pauses = 0;
        {
            testing_support::TPauseDriver<TDebugger> driver(debugger, std::move(actions));
            CommandRunScript(Face(), u"ProcName=%1>Main"_qs.arg(QFileInfo(unit).completeBaseName()));
            pauses = driver.Pauses;
        }
        Quillrun->GetBreakPoints()->RemoveBreakPoint(unit, 5);

        EXPECT_EQ(pauses, 4);
        EXPECT_EQ(Messages(), QStringList{u"done 5"_qs});
        QStringList shown;
        for (const QString& call : Host.Client.Calls.filter(u"ShowExecutionPoint "_qs))
            shown << call.section(u' ', -1);
        SCOPED_TRACE((u"shown "_qs + shown.join(u' ') + u" | watches "_qs + watches.join(u" | "_qs) +
                      u" | stacks "_qs + stackAtBreak.join(u',') + u" / "_qs + stackInTwice.join(u',') +
                      u" | boxes "_qs + Messages().join(u'|'))
                         .toStdString());
        ASSERT_EQ(shown.size(), 4);
        EXPECT_EQ(shown[0], u"5"_qs);
        EXPECT_NE(std::find(c.Into.begin(), c.Into.end(), shown[1].toInt()), c.Into.end())
            << shown[1].toStdString();
        EXPECT_NE(std::find(c.Over.begin(), c.Over.end(), shown[2].toInt()), c.Over.end())
            << shown[2].toStdString();
        EXPECT_EQ(shown[3], u"7"_qs);
        const QString file = QString::fromLatin1(c.Unit);
        EXPECT_EQ(stackAtBreak, QStringList{file + u" Main 5"_qs});
        ASSERT_EQ(stackInTwice.size(), 2) << stackInTwice.join(u'|').toStdString();
        EXPECT_TRUE(stackInTwice[0].startsWith(file + u" Twice "_qs)) << stackInTwice[0].toStdString();
        EXPECT_EQ(stackInTwice[1], file + u" Main 5"_qs);
        ASSERT_EQ(watches.size(), 5);
        EXPECT_EQ(watches[0], u"1"_qs);
        EXPECT_TRUE(watches[1].contains(u"1x"_qs)) << watches[1].toStdString();
        EXPECT_FALSE(watches[2].isEmpty());
        EXPECT_NE(watches[2], watches[0]);
        EXPECT_EQ(watches[3], u"1"_qs);
        EXPECT_EQ(watches[4], u"1"_qs);
        // Outside a pause a watch is empty.
        EXPECT_EQ(debugger.Evaluate(u"a"_qs, 0), QString());
    }
}

// A step into from VBScript goes into the JScript routine it calls; a breakpoint added while
// the run is held stops it at once.
TEST_F(ActiveScriptProject, AStepIntoCrossesLanguagesAndABreakpointAddedInAPauseStops) {
    const QString p =
        Write(u"P.vbs"_qs, "Sub Go\n  r = Q.Half(8)\n  ShowInfo \"half \" & r, \"P\"\nEnd Sub\n");
    const QString q = Write(u"Q.js"_qs, "function Half(x) {\n  var h = x / 2;\n  return h;\n}\n");
    Workspace->AddProject(Dir.filePath(u"Cross.prjscr"_qs), {p, q});
    TDebugger& debugger = *Quillrun->Debugger();
    Quillrun->GetBreakPoints()->AddBreakPoint(p, 1, QString(), true);
    QString watch;
    testing_support::TPauseDriver<TDebugger> driver(debugger, {[&] { debugger.StepInto(); },
                                                               [&] {
                                                                   watch = debugger.Evaluate(u"x"_qs, 0);
                                                                   Quillrun->GetBreakPoints()->AddBreakPoint(
                                                                       p, 2, QString(), true);
                                                                   debugger.Run();
                                                               }});
    CommandRunScript(Face(), u"ProcName=P>Go"_qs);
    Quillrun->GetBreakPoints()->RemoveBreakPoint(p, 1);
    Quillrun->GetBreakPoints()->RemoveBreakPoint(p, 2);
    EXPECT_EQ(driver.Pauses, 3);
    EXPECT_EQ(Host.Client.Calls.filter(u"ShowExecutionPoint "_qs),
              QStringList({u"ShowExecutionPoint %1 1"_qs.arg(p), u"ShowExecutionPoint %1 1"_qs.arg(q),
                           u"ShowExecutionPoint %1 2"_qs.arg(p)}));
    EXPECT_EQ(watch, u"8"_qs);
    EXPECT_EQ(Messages(), QStringList{u"half 4"_qs});
}

// The encoded forms run on their languages' engines, and their units call one another.
TEST_F(ActiveScriptProject, EncodedUnitsRun) {
    const QString vbe = Write(
        u"F.vbe"_qs, testing_support::EncodeScript(
                         u"Sub Main\r\n  ShowInfo \"vbe <\" & G.Twice(2) & \">\", \"F\"\r\nEnd Sub\r\n"_qs));
    const QString jse =
        Write(u"G.jse"_qs, testing_support::EncodeScript(u"function Twice(x) { return x + x; }\n"_qs));
    Workspace->AddProject(Dir.filePath(u"Encoded.prjscr"_qs), {vbe, jse});
    CommandRunScript(Face(), u"ProcName=F>Main"_qs);
    EXPECT_EQ(Messages(), QStringList{u"vbe <4>"_qs}) << Messages().join(u'|').toStdString();
}

TEST_F(ActiveScriptProject, FilesWithoutAnEngineRunNothing) {
    for (const char* ext : {".py", ".pl"}) {
        SCOPED_TRACE(ext);
        Answers.Asked.clear();
        const QString file = Write(u"S"_qs + QLatin1String(ext), "ShowInfo \"ran\"\n");
        CommandRunScriptFile(Face(), u"FileName=%1"_qs.arg(file));
        EXPECT_EQ(Messages(), QStringList{u"Scripting engine can't be started"_qs});
        EXPECT_FALSE(Quillrun->Running());
    }
}

// The file process runs a file on the engine of its language, chosen by its extension, with
// the procedure and parameters asked for, though no project holds the file; a file of no
// language is refused with its name and extension, a missing one with its name.
TEST_F(ActiveScriptProject, TheFileProcessRunsAFileInItsLanguage) {
    const struct {
        const char* File;
        const char* Text;
        const char* Parameters;
        QString Shown;
    } cases[] = {
        {"Lone.vbs", "Sub Main(P)\n  ShowInfo \"vbs \" & UCase(P) & \" \" & (7 Mod 4), \"Lone\"\nEnd Sub\n",
         "|ProcName=Main|Param1=ab", u"vbs AB 3"_qs},
        {"Lone.js", "function Main(p) {\n  ShowInfo('js ' + p.toUpperCase() + ' ' + (7 >> 1), 'Lone');\n}\n",
         "|ProcName=Main|Param1=cd", u"js CD 3"_qs},
        {"Lone.vbe", nullptr, "|ProcName=Main", u"vbe 6"_qs},
        {"Lone.txt", "ShowInfo 'txt'", "", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        Answers.Asked.clear();
        const QString file =
            c.Text ? Write(QString::fromLatin1(c.File), c.Text)
                   : Write(QString::fromLatin1(c.File),
                           testing_support::EncodeScript(
                               u"Sub Main\r\n  ShowInfo \"vbe \" & 2 * 3, \"Lone\"\r\nEnd Sub\r\n"_qs));
        CommandRunScriptFile(Face(), u"FileName=%1"_qs.arg(file) + QLatin1String(c.Parameters));
        const QString shown =
            c.Shown.isEmpty()
                ? u"Cannot run \"%1\": no scripting language runs files of the extension \".txt\"."_qs.arg(
                      file)
                : c.Shown;
        EXPECT_EQ(Messages(), QStringList{shown});
        EXPECT_FALSE(Quillrun->Running());
    }
    // A file of a language that is not there is named.
    Answers.Asked.clear();
    const QString missing = Dir.filePath(u"Missing.js"_qs);
    CommandRunScriptFile(Face(), u"FileName=%1|ProcName=Main"_qs.arg(missing));
    EXPECT_EQ(Messages(), QStringList{u"Module %1 does not exist."_qs.arg(missing)});
}

// A loop that calls nothing of the host: the pause (as the break key raises it from another
// thread) holds it at a statement with the line shown (inside the loop, or at an earlier
// statement when the run starts late), a step goes on to the next statement
// and pauses again, and Stop ends the run from the pause.
TEST(ActiveScriptPause, PauseStepAndStopInABusyLoopOfEachLanguage) {
    struct TCase {
        const char* Unit;
        const char* Text;
        std::initializer_list<int> Lines; // 0-based: the unit's statements
    };
    const TCase cases[] = {
        {"/scripts/Busy.vbs",
         "Sub Busy\n  i = 0\n  Do\n    i = i + 1\n  Loop\nEnd Sub\n",
         {0, 1, 2, 3, 4, 5}},
        // The engine also stops at the loop's closing brace, where it jumps back.
        {"/scripts/Busy.js",
         "function Busy() {\n  var i = 0;\n  for (;;) {\n    i = i + 1;\n  }\n}\n",
         {0, 1, 2, 3, 4, 5}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Unit);
        testing_support::TFakeScriptHost host;
        RegisterActiveScriptProjects();
        const QString unit = QString::fromLatin1(c.Unit);
        InterfacePtr<TDebugger> debugger(new TDebugger);
        InterfacePtr<TActiveScriptProject> project(
            unit.endsWith(u".js"_qs) ? static_cast<TActiveScriptProject*>(new TJavaScriptProject)
                                     : new TVBScriptProject);
        project->AddModule(unit, QString::fromLatin1(c.Text));
        project->SetStartProcedure(unit, u"Busy"_qs, QVariant(QVariantList()));
        project->SetDebugger(
            InterfacePtr<IQuillrunDebugger>(static_cast<IQuillrunDebugger*>(debugger.Get())));
        ASSERT_TRUE(project->Compile());
        debugger->SetProject(InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(project.Get())));

        std::atomic<bool> done{false};
        std::thread presser([&] {
            for (int i = 0; i < 500 && debugger->GetState() != cDebuggerState_Running; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            project->RequestPause();
            // Never a hanging test: a run that does not pause is stopped after a while.
            for (int i = 0; i < 500 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!done) project->Terminate();
        });
        int pauses = 0;
        QTimer driver;
        driver.setInterval(5);
        driver.callOnTimeout([&] {
            if (debugger->GetState() != cDebuggerState_Paused) return;
            EXPECT_TRUE(project->IsPaused());
            if (++pauses == 1) {
                debugger->StepInto();
            } else {
                done = true;
                debugger->Stop();
            }
        });
        driver.start();
        debugger->Run();
        done = true;
        presser.join();
        EXPECT_EQ(pauses, 2);
        EXPECT_FALSE(project->IsPaused());
        const QStringList shown = host.Client.Calls.filter(u"ShowExecutionPoint"_qs);
        ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
        for (const QString& call : shown) {
            const int line = call.section(u' ', -1).toInt();
            EXPECT_TRUE(call.startsWith(u"ShowExecutionPoint "_qs + unit + u' '));
            EXPECT_NE(std::find(c.Lines.begin(), c.Lines.end(), line), c.Lines.end()) << call.toStdString();
        }
        // The step went on: the second stop is at another statement than the first.
        EXPECT_NE(shown[0], shown[1]);
        debugger->SetProject(nullptr);
        debugger->SetState(cDebuggerState_Idle);
        StopServiceThread();
    }
}

} // namespace

namespace {

// A pause asked for before the run holds it in the global code (which runs as the unit
// connects) at its first statement, of a JScript and a VBScript unit alike; a step into goes
// on to a later statement, where the global code's variable is watched.
TEST(ActiveScriptPause, APauseBeforeTheRunHoldsItAtTheFirstStatementOfTheGlobalCode) {
    const struct {
        const char* Unit;
        const char* Text;
        std::initializer_list<int> First; // 0-based
    } cases[] = {
        {"/scripts/G.js", "var g = 5;\nfunction Main() {\n  var a = g;\n}\n", {0}},
        // The executor enters the unit's global code at its routine's heading.
        {"/scripts/G.vbs", "g = 5\nSub Main\n  a = g\nEnd Sub\n", {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Unit);
        testing_support::TFakeScriptHost host;
        RegisterActiveScriptProjects();
        const QString unit = QString::fromLatin1(c.Unit);
        InterfacePtr<TDebugger> debugger(new TDebugger);
        InterfacePtr<TActiveScriptProject> project(
            unit.endsWith(u".js"_qs) ? static_cast<TActiveScriptProject*>(new TJavaScriptProject)
                                     : new TVBScriptProject);
        project->AddModule(unit, QString::fromLatin1(c.Text));
        project->SetStartProcedure(unit, u"Main"_qs, QVariant(QVariantList()));
        project->SetDebugger(
            InterfacePtr<IQuillrunDebugger>(static_cast<IQuillrunDebugger*>(debugger.Get())));
        ASSERT_TRUE(project->Compile());
        debugger->SetProject(InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(project.Get())));
        project->RequestPause();
        QString watch;
        {
            testing_support::TPauseDriver<TDebugger> driver(*debugger,
                                                            {[&] { debugger->StepInto(); },
                                                             [&] {
                                                                 watch = debugger->Evaluate(u"g"_qs, 0);
                                                                 debugger->Run();
                                                             }});
            debugger->Run();
            EXPECT_EQ(driver.Pauses, 2);
        }
        QList<int> lines;
        for (const QString& call : host.Client.Calls.filter(u"ShowExecutionPoint"_qs))
            lines << call.section(u' ', -1).toInt();
        ASSERT_EQ(lines.size(), 2);
        EXPECT_NE(std::find(c.First.begin(), c.First.end(), lines[0]), c.First.end()) << lines[0];
        EXPECT_GT(lines[1], lines[0]);
        EXPECT_EQ(watch, u"5"_qs);
        debugger->SetProject(nullptr);
        debugger->SetState(cDebuggerState_Idle);
        StopServiceThread();
    }
}

} // namespace
