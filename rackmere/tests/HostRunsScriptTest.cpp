// The scripting plug-in as the host runs it (HostScriptSupport.h). Scripts are run with the
// plug-in's processes as any module or menu entry sends them; the boxes they show are the
// host's own message boxes, read and answered as a user would.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "rackmere/tests/HostScriptSupport.h"
#include "testing/ChildProcess.h"
#include "testing/Screenshot.h"
#include "testing/WindowAnswers.h"

using namespace script_host;

TEST(HostRunsScript, ProcessesRunUnitsShowFormsAndPauseInTheEditor) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("scripts"));
    const QString out = dir + QStringLiteral("/out.txt");
    const QString unit1 =
        Write(dir + QStringLiteral("/Unit1.pas"),
              QStringLiteral("procedure Put(S);\nvar F;\nbegin\n  AssignFile(F, %1);\n"
                             "  Rewrite(F);\n  Writeln(F, S);\n  CloseFile(F);\nend;\n\n"
                             "procedure Main(A, B);\nbegin\n  Put('[' + A + ']|[' + B + ']');\n"
                             "end;\n")
                  .arg(Quoted(out)));
    const QString unitA =
        Write(dir + QStringLiteral("/UnitA.pas"),
              QStringLiteral("procedure ShowB;\nbegin\n  FormA.LabelA.Caption := 'Unit B says ' + "
                             "UnitB.Twice(FormB.EditB.Text);\nend;\n"));
    Write(dir + QStringLiteral("/UnitA.dfm"),
          QStringLiteral(
              "object FormA: TFormA\n  Left = 100\n  Top = 100\n  Width = 320\n  Height = 120\n"
              "  Caption = 'Script form A'\n  FormKind = fkNormal\n"
              "  object LabelA: TLabel\n    Left = 16\n    Top = 16\n    Width = 280\n    Height = 20\n"
              "    Caption = 'not run yet'\n  end\nend\n"));
    const QString unitB = Write(dir + QStringLiteral("/UnitB.pas"),
                                QStringLiteral("function Twice(X);\nbegin\n  Result := X + X;\nend;\n"));
    Write(dir + QStringLiteral("/UnitB.dfm"),
          QStringLiteral("object FormB: TFormB\n  Caption = 'B'\n  object EditB: TEdit\n    Left = 8\n"
                         "    Top = 8\n    Width = 100\n    Height = 21\n    Text = 'hi'\n  end\nend\n"));

    const QString loud =
        Write(dir + QStringLiteral("/Loud.PAS"),
              QStringLiteral("procedure Main(A);\nvar F;\nbegin\n  AssignFile(F, %1);\n  Rewrite(F);\n"
                             "  Writeln(F, UpperCase(A));\n  CloseFile(F);\nend;\n")
                  .arg(Quoted(out)));

    TBoxReader boxes;
    THostWithScripts host;
    const QString project = dir + QStringLiteral("/Scripts.prjscr");
    host.Workspace->AddProject(project, {unit1, unitA, unitB, loud});
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun) << "the host loaded the plug-in";

    // Numbered parameters: the gap before Param2 stays unassigned; an index below one is
    // reported and the run goes on.
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Unit1>Main|Param2=x"));
    EXPECT_EQ(Read(out), QStringLiteral("[]|[x]"));
    EXPECT_EQ(boxes.Take(), QStringList());
    host.Send("Quillrun:RunScript",
              QStringLiteral("ProcName=Unit1>Main|Param0=y|Paramx=z|Param1=w|Param2=v"));
    EXPECT_EQ(Read(out), QStringLiteral("[w]|[v]"));
    EXPECT_EQ(boxes.Take(), QStringList(2, QStringLiteral("Parameter index should be greater then zero.")));
    // A module is named in any letter case, and a unit whose extension is in capitals is a
    // DelphiScript unit all the same.
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=UNIT1>Main|Param1=u|Param2=c"));
    EXPECT_EQ(Read(out), QStringLiteral("[u]|[c]"));
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Loud>Main|Param1=loud"));
    EXPECT_EQ(Read(out), QStringLiteral("LOUD"));
    EXPECT_EQ(boxes.Take(), QStringList());

    // The text and file processes without their parameter, and a file that cannot be read.
    QFile::remove(out);
    host.Send("Quillrun:RunScriptFile", QStringLiteral("ProcName=Main"));
    host.Send("Quillrun:RunScriptText", QStringLiteral("ProcName=Main"));
    EXPECT_EQ(boxes.Take(), QStringList({QStringLiteral("You have to specify parameter FileName."),
                                         QStringLiteral("You have to specify parameter Text.")}));
    const QString missing = dir + QStringLiteral("/missing.pas");
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + missing);
    const QStringList unreadable = boxes.Take();
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_TRUE(unreadable[0].contains(missing) && unreadable[0].contains(QStringLiteral("No such file")))
        << unreadable[0].toStdString();
    EXPECT_EQ(Read(out), QStringLiteral("<none>"));

    // A breakpoint pauses the run in the editor, which the client started by name.
    quillrun->GetBreakPoints()->AddBreakPoint(unit1, 11, QString(), true); // Put('[' + A ...
    const InterfacePtr<IQuillrunDebugger> debugger = quillrun->GetDebugger();
    int pauses = 0;
    QTimer resume;
    resume.setInterval(5);
    resume.callOnTimeout([&] {
        if (debugger->GetState() != cDebuggerState_Paused) return;
        ++pauses;
        // A second run is refused while this one is paused.
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Unit1>Main|Param1=again"));
        debugger->Run();
    });
    resume.start();
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Unit1>Main|Param1=a|Param2=b"));
    resume.stop();
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(Read(out), QStringLiteral("[a]|[b]"));
    EXPECT_TRUE(host.EditorCalls.contains(QStringLiteral("ShowExecutionPoint Unit1.pas 11")))
        << host.EditorCalls.join(u'\n').toStdString();
    const QStringList refused = boxes.Take();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith(QStringLiteral("Another script executing now.")))
        << refused[0].toStdString();
    quillrun->GetBreakPoints()->RemoveBreakPoint(unit1, 11);

    // A script runs a process of another server, which answers into the parameter buffer.
    const QString asker = Write(dir + QStringLiteral("/Asker.pas"),
                                QStringLiteral("procedure Ask;\nvar S, F;\nbegin\n  ResetParameters;\n"
                                               "  AddStringParameter('Action', 'count');\n"
                                               "  RunProcess('ScriptAnswers:Answer');\n"
                                               "  GetStringParameter('Result', S);\n  AssignFile(F, %1);\n"
                                               "  Rewrite(F);\n  Writeln(F, S);\n  CloseFile(F);\nend;\n")
                                    .arg(Quoted(out)));
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Ask").arg(asker));
    EXPECT_EQ(Read(out), QStringLiteral("did count"));
    EXPECT_EQ(boxes.Take(), QStringList());

    // A Tcl file prints into the workspace's output panel.
    const QString tcl =
        Write(dir + QStringLiteral("/Lines.tcl"), QStringLiteral("puts one\nputs two\nputs three\n"));
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + tcl);
    const QStringList printed({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    EXPECT_EQ(host.Workspace->OutputLines, printed);
    EXPECT_EQ(boxes.Take(), QStringList());
    // Asked for a procedure with parameters, the Tcl engine says it cannot take them, and the
    // file still runs whole.
    host.Workspace->OutputLines.clear();
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Run|Param1=x").arg(tcl));
    EXPECT_EQ(boxes.Take(),
              QStringList(QStringLiteral("The script engine for this project or file is not able to "
                                         "run script from specific procedure or function and not "
                                         "able to use passed parameters.")));
    EXPECT_EQ(host.Workspace->OutputLines, printed);

    // A unit with a normal form: the form shows in the host and keeps the run until it
    // closes; its procedure reads a routine and a control of the other unit.
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=UnitA>ShowB"));
    QWidget* formA = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (formA = VisibleWindow(QStringLiteral("Script form A"))); }, cTimeout));
    auto* label = formA->findChild<QLabel*>(QStringLiteral("LabelA"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("Unit B says hihi"));
    EXPECT_EQ(quillrun->GetRunningProjectFileName(), project);
    SaveScreenshot(*formA, QStringLiteral("quillrun-run-form"));
    formA->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return quillrun->GetRunningProjectFileName().isEmpty(); }, cTimeout));
    EXPECT_EQ(boxes.Take(), QStringList());
}

// VBScript and JScript units of one project, run by the host's process: the start procedure
// gets its parameters and calls the other language's unit; a stop from the debugger ends an
// endless loop in each language; files of languages without an engine (Python, Perl) run
// nothing.
TEST(HostRunsScript, VbScriptAndJScriptUnitsRunAndStop) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("scripts"));
    const QString unitA =
        Write(dir + QStringLiteral("/A.vbs"),
              QStringLiteral("Sub Main(X, Y)\n  ShowInfo \"vbs \" & X & \"|\" & Y & \"|\" & "
                             "B.Twice(X), \"A\"\nEnd Sub\n"
                             "Sub Spin\n  Do\n    ShowInfo \"tick A\", \"A\"\n  Loop\nEnd Sub\n"));
    const QString unitB = Write(dir + QStringLiteral("/B.js"),
                                QStringLiteral("function Twice(x) { return x + x; }\n"
                                               "function Go(p) { ShowInfo('js ' + p, 'B'); }\n"
                                               "function Spin() { for (;;) ShowInfo('tick B', 'B'); }\n"));
    TBoxReader boxes;
    THostWithScripts host;
    host.Workspace->AddProject(dir + QStringLiteral("/Mixed.prjscr"), {unitA, unitB});
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun) << "the host loaded the plug-in";

    // The first box is kept as a picture before the reader answers it.
    bool pictured = false;
    boxes.OnBox = [&](QMessageBox& box) {
        if (!pictured) SaveScreenshot(box, QStringLiteral("quillrun-vbscript-box"));
        pictured = true;
    };
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=A>Main|Param1=ab|Param2=c"));
    boxes.OnBox = nullptr;
    EXPECT_TRUE(pictured);
    EXPECT_EQ(boxes.Take(), QStringList{QStringLiteral("vbs ab|c|abab")});
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=B>Go|Param1=p"));
    EXPECT_EQ(boxes.Take(), QStringList{QStringLiteral("js p")});

    // The user stops each endless loop while its third box shows.
    for (const QString& unit : {QStringLiteral("A"), QStringLiteral("B")}) {
        QTimer stopper;
        stopper.setInterval(5);
        stopper.callOnTimeout([&] {
            if (boxes.Texts.size() >= 3) quillrun->GetDebugger()->Stop();
        });
        stopper.start();
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=%1>Spin").arg(unit));
        stopper.stop();
        const QStringList ticks = boxes.Take();
        EXPECT_GE(ticks.size(), 3) << unit.toStdString();
        EXPECT_LE(ticks.size(), 5) << unit.toStdString();
        EXPECT_EQ(ticks.filter(QStringLiteral("tick ") + unit).size(), ticks.size())
            << ticks.join(u'|').toStdString();
        EXPECT_TRUE(quillrun->GetRunningProjectFileName().isEmpty());
    }

    // A language without an engine here says so and runs nothing.
    for (const char* ext : {".py", ".pl"}) {
        const QString file =
            Write(dir + QStringLiteral("/S") + QLatin1String(ext), QStringLiteral("ShowInfo 1\n"));
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + file);
        const QStringList shown = boxes.Take();
        EXPECT_EQ(shown, QStringList{QStringLiteral("Scripting engine can't be started")})
            << ext << ": " << shown.join(u'|').toStdString();
    }
}

// A script that keeps the main thread busy for ever, in each language, run as the
// workspace's script projects run: the program goes on handling its events while it runs (a
// timer of the host keeps ticking), and the debugger's Stop ends the run within a second,
// with no error reported.
TEST(HostRunsScript, EndlessBusyLoopsStopWithinASecondWhileTheProgramStaysResponsive) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("scripts"));
    const QString pas =
        Write(dir + QStringLiteral("/SpinPas.pas"),
              QStringLiteral(
                  "procedure Spin;\nvar I;\nbegin\n  I := 0;\n  while True do\n    I := I + 1;\nend;\n"));
    const QString vbs = Write(dir + QStringLiteral("/SpinVbs.vbs"),
                              QStringLiteral("Sub Spin\n  i = 0\n  Do\n    i = i + 1\n  Loop\nEnd Sub\n"));
    const QString js =
        Write(dir + QStringLiteral("/SpinJs.js"),
              QStringLiteral("function Spin() {\n  var i = 0;\n  for (;;) {\n    i = i + 1;\n  }\n}\n"));
    // A Tcl file runs whole; `catch` cannot hold the stop.
    const QString tcl = Write(dir + QStringLiteral("/SpinTcl.tcl"),
                              QStringLiteral("set i 0\nwhile 1 {\n  catch { incr i }\n}\n"));
    TBoxReader boxes;
    THostWithScripts host;
    host.Workspace->AddProject(dir + QStringLiteral("/Busy.prjscr"), {pas});
    host.Workspace->AddProject(dir + QStringLiteral("/Mixed.prjscr"), {vbs, js});
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun) << "the host loaded the plug-in";
    const struct {
        const char* Process;
        QString Parameters;
    } runs[] = {
        {"Quillrun:RunScript", QStringLiteral("ProcName=SpinPas>Spin")},
        {"Quillrun:RunScript", QStringLiteral("ProcName=SpinVbs>Spin")},
        {"Quillrun:RunScript", QStringLiteral("ProcName=SpinJs>Spin")},
        {"Quillrun:RunScriptFile", QStringLiteral("FileName=") + tcl},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.Parameters.toStdString());
        // The host's timer keeps running while the script spins: its fifth tick stops the
        // run. Counted in ticks, not in time, so a loaded machine only makes it later; a
        // host that never ticks is stopped by the guard, and fails.
        int ticks = 0;
        QElapsedTimer sinceStop;
        int ticksAtStop = -1;
        const auto stop = [&] {
            if (sinceStop.isValid()) return;
            ticksAtStop = ticks;
            sinceStop.start();
            quillrun->GetDebugger()->Stop();
        };
        QTimer ticker;
        ticker.setInterval(20);
        ticker.callOnTimeout([&] {
            if (++ticks == 5) stop();
        });
        ticker.start();
        QTimer guard;
        guard.setSingleShot(true);
        guard.callOnTimeout(stop);
        guard.start(20000);
        host.Send(run.Process, run.Parameters);
        ticker.stop();
        guard.stop();
        ASSERT_TRUE(sinceStop.isValid()) << "the run ended before the stop";
        EXPECT_LT(sinceStop.elapsed(), 1000);
        EXPECT_GE(ticksAtStop, 5) << "the host's timer ran while the script did";
        EXPECT_TRUE(quillrun->GetRunningProjectFileName().isEmpty());
        EXPECT_EQ(boxes.Take(), QStringList());
    }
}

// Requests that name too little or the wrong thing, as a menu entry or a module sends them:
// a procedure no module holds names what was asked; a unit named by its full path that
// lacks the procedure says so at once; parameters without a procedure are reported and the
// run still ends.
TEST(HostRunsScript, RequestsThatNameTooLittleOrTheWrongThingSayWhy) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("scripts"));
    const QString out = dir + QStringLiteral("/out.txt");
    const QString unit = Write(dir + QStringLiteral("/Unit1.pas"),
                               QStringLiteral("procedure Main;\nvar F;\nbegin\n  AssignFile(F, %1);\n"
                                              "  Rewrite(F);\n  Writeln(F, 'main');\n  CloseFile(F);\nend;\n")
                                   .arg(Quoted(out)));
    TBoxReader boxes;
    THostWithScripts host;
    host.Workspace->AddProject(dir + QStringLiteral("/Scripts.prjscr"), {unit});
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun) << "the host loaded the plug-in";

    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Nowhere"));
    EXPECT_EQ(boxes.Take(),
              QStringList(QStringLiteral("Program cannot find script with following items :\r\nProject name '',\r\n"
                                         "Module name '', \r\nProcedure name 'Nowhere'.")));
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=%1>Missing").arg(unit));
    EXPECT_EQ(boxes.Take(),
              QStringList(QStringLiteral("Module %1 does not contain procedure Missing.").arg(unit)));
    EXPECT_EQ(Read(out), QStringLiteral("<none>"));

    // A full path of no script kind: missing, it is named; on disk, no project kind runs it.
    const QString notes = dir + QStringLiteral("/Notes.txt");
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=%1>Main").arg(notes));
    EXPECT_EQ(boxes.Take(), QStringList(QStringLiteral("Module %1 does not exist.").arg(notes)));
    Write(notes, QStringLiteral("not a script\n"));
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=%1>Main").arg(notes));
    EXPECT_EQ(boxes.Take(),
              QStringList(QStringLiteral("Program cannot create project from project '' and module '%1'.").arg(notes)));
    EXPECT_TRUE(quillrun->GetRunningProjectFileName().isEmpty());

    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Unit1>|Param1=x"));
    EXPECT_EQ(boxes.Take(), QStringList(QStringLiteral(
                                "You have to specify startup procedure or function to pass parameters to it.")));
    EXPECT_TRUE(quillrun->GetRunningProjectFileName().isEmpty());
}

// An EnableBasic file on the installed engine: each Print shows its own box, InputTextBox
// answers 0 without a dialog, and a run-time error is shown with its description at its own
// line (the file's fifth, 0-based 4); the run ends there.
TEST(HostRunsScript, AnEnableBasicFilePrintsIntoBoxesAndReportsItsErrorAtItsLine) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("scripts"));
    const QString bas = Write(dir + QStringLiteral("/Printing.bas"),
                              QStringLiteral("Print \"one\"\nx = InputTextBox(\"Name?\")\n"
                                             "Print \"asked\" & Str$(x)\nz = 0\n  y = 1 / z\nPrint \"never\"\n"));
    TBoxReader boxes;
    THostWithScripts host;
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + bas);
    const QStringList shown = boxes.Take();
    EXPECT_EQ(shown.mid(0, 2),
              QStringList({QStringLiteral("PrintEx \r\none"), QStringLiteral("PrintEx \r\nasked 0")}))
        << shown.join(u'|').toStdString();
    ASSERT_EQ(shown.size(), 3) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown[2].contains(QStringLiteral("Division by zero"))) << shown[2].toStdString();
    EXPECT_FALSE(shown[2].contains(QStringLiteral(" on line: "))) << shown[2].toStdString();
    EXPECT_EQ(host.EditorCalls.filter(QStringLiteral("ShowErrorPosition Printing.bas 4 ")).size(), 1)
        << host.EditorCalls.join(u'\n').toStdString();
    // Asked for a procedure with a parameter, the engine says it cannot take them, and the
    // file runs whole all the same.
    const QString once = Write(dir + QStringLiteral("/Once.bas"), QStringLiteral("Print \"whole\"\n"));
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main|Param1=x").arg(once));
    EXPECT_EQ(boxes.Take(), QStringList({QStringLiteral("The script engine for this project or file is not able to "
                                                        "run script from specific procedure or function and not "
                                                        "able to use passed parameters."),
                                         QStringLiteral("PrintEx \r\nwhole")}));
}

// A Tcl file runs a process of the host with RunProcess; RunProcess alone does nothing and
// the file goes on; a line the file writes without its line ending still reaches the output
// panel. An unknown command on the file's third line is shown at the 0-based line 2,
// column 0, with the engine's message; a second Tcl file runs on the same loaded library.
TEST(HostRunsScript, ATclFileRunsProcessesAndReportsItsErrorAtItsLine) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("scripts"));
    const QString out = dir + QStringLiteral("/out.txt");
    const QString runs = Write(
        dir + QStringLiteral("/Runs.tcl"),
        QStringLiteral("puts before\nRunProcess\nRunProcess Quillrun:RunScriptText {Text=procedure P; var F; "
                       "begin AssignFile(F, %1); Rewrite(F); Writeln(F, 'from tcl'); CloseFile(F); end;"
                       "|ProcName=P}\nputs -nonewline after\n")
            .arg(Quoted(out)));
    const QString failing =
        Write(dir + QStringLiteral("/Failing.tcl"), QStringLiteral("puts one\nputs two\nnosuchcommand x\nputs never\n"));
    TBoxReader boxes;
    THostWithScripts host;
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + runs);
    EXPECT_EQ(Read(out), QStringLiteral("from tcl"));
    EXPECT_EQ(host.Workspace->OutputLines, QStringList({QStringLiteral("before"), QStringLiteral("after")}));
    EXPECT_EQ(boxes.Take(), QStringList());

    host.Workspace->OutputLines.clear();
    host.EditorCalls.clear();
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + failing);
    EXPECT_EQ(host.Workspace->OutputLines, QStringList({QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_TRUE(host.EditorCalls.contains(QStringLiteral("ShowErrorPosition Failing.tcl 2 0")))
        << host.EditorCalls.join(u'\n').toStdString();
    const QStringList shown = boxes.Take();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("nosuchcommand"))) << shown[0].toStdString();
}

// A unit whose form is modal: the form shows modally before its procedure runs, which then
// reads what the user typed.
TEST(HostRunsScript, AModalStartFormComesBeforeItsProcedure) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    const QString dir = testing_support::MakeTempDir(QStringLiteral("scripts"));
    const QString out = dir + QStringLiteral("/out.txt");
    const QString unit = Write(dir + QStringLiteral("/Ask.pas"),
                               QStringLiteral("procedure Main;\nvar F;\nbegin\n  AssignFile(F, %1);\n"
                                              "  Rewrite(F);\n  Writeln(F, 'typed ' + AskForm.E.Text);\n"
                                              "  CloseFile(F);\nend;\n")
                                   .arg(Quoted(out)));
    Write(dir + QStringLiteral("/Ask.dfm"),
          QStringLiteral("object AskForm: TAskForm\n  Width = 240\n  Height = 90\n  Caption = 'Ask'\n"
                         "  FormKind = fkModal\n  object E: TEdit\n    Left = 8\n    Top = 8\n    Width = 200\n"
                         "    Height = 21\n  end\nend\n"));
    TBoxReader boxes;
    THostWithScripts host;
    host.Workspace->AddProject(dir + QStringLiteral("/Ask.prjscr"), {unit});
    bool modal = false;
    bool ranBefore = true;
    {
        const testing_support::TWhenWindowShows user(
            [](QWidget& Window) { return Window.windowTitle() == QStringLiteral("Ask"); },
            [&](QWidget& Window) {
                modal = Window.isModal();
                ranBefore = QFile::exists(out);
                if (auto* edit = Window.findChild<QLineEdit*>(QStringLiteral("E")))
                    edit->setText(QStringLiteral("yes"));
                SaveScreenshot(Window, QStringLiteral("script-modal-start-form"));
                Window.close();
            });
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Ask>Main"));
        EXPECT_EQ(user.Shown, 1);
    }
    EXPECT_TRUE(modal);
    EXPECT_FALSE(ranBefore) << "the procedure waits for the modal form";
    EXPECT_EQ(Read(out), QStringLiteral("typed yes"));
    EXPECT_EQ(boxes.Take(), QStringList());
    EXPECT_TRUE(GetQuillrunInterface()->GetRunningProjectFileName().isEmpty());

    // Stopped while its modal form shows, the run ends there: the procedure is not called.
    QFile::remove(out);
    const InterfacePtr<IQuillrunDebugger> debugger = GetQuillrunInterface()->GetDebugger();
    const testing_support::TWhenWindowShows stopper(
        [](QWidget& Window) { return Window.windowTitle() == QStringLiteral("Ask"); },
        [&](QWidget&) { debugger->Stop(); });
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Ask>Main"));
    EXPECT_EQ(stopper.Shown, 1);
    EXPECT_EQ(Read(out), QStringLiteral("<none>"));
    EXPECT_EQ(boxes.Take(), QStringList());
    EXPECT_TRUE(QTest::qWaitFor([] { return GetQuillrunInterface()->GetRunningProjectFileName().isEmpty(); },
                                cTimeout));
}
