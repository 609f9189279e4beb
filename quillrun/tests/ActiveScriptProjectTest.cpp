// The VBScript and JScript project kinds run by the scripting-system object: one project
// of units of both languages, the start procedure with its parameters, the units calling one
// another by unit name, run-time errors reported at their line, the kinds without an engine,
// a stop that ends an endless loop, and a pause that holds a busy loop between two statements.
// Scripts report through ShowInfo boxes (answered OK).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QTimer>

#include "rtl/binding/Rt_Dialogs.h"

#include "quillrun/ActiveScriptProject.h"
#include "quillrun/Debugger.h"
#include "quillrun/RunProcesses.h"
#include "quillrun/ServiceThread.h"
#include "quillrun/tests/ScriptRunFixture.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "testing/FakeScriptHost.h"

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

TEST_F(ActiveScriptProject, KindsAcceptTheirFilesOnly) {
    InterfacePtr<TVBScriptProject> project(new TVBScriptProject);
    EXPECT_TRUE(project->CanRunFile(u"/s/X.JS"_qs));
    EXPECT_TRUE(project->CanRunFile(u"/s/x.vbs"_qs));
    EXPECT_FALSE(project->CanRunFile(u"/s/X.pas"_qs));
    EXPECT_FALSE(project->CanRunFile(u"/s/X.vbe"_qs));
}

TEST_F(ActiveScriptProject, RunTimeErrorIsReportedAtItsLine) {
    Host.Client.EditScriptAvailable = false;
    CommandRunScript(Face(), u"ProcName=A>Broken"_qs);
    ASSERT_EQ(Messages().size(), 1) << Messages().join(u'\n').toStdString();
    EXPECT_TRUE(Messages()[0].contains(u"Division by zero"_qs)) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains(u"at Line: 11"_qs)) << Messages()[0].toStdString();
    EXPECT_FALSE(Quillrun->Running());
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

TEST_F(ActiveScriptProject, FilesWithoutAnEngineRunNothing) {
    for (const char* ext : {".vbe", ".jse", ".py", ".pl"}) {
        SCOPED_TRACE(ext);
        Answers.Asked.clear();
        const QString file = Write(u"S"_qs + QLatin1String(ext), "ShowInfo \"ran\"\n");
        CommandRunScriptFile(Face(), u"FileName=%1"_qs.arg(file));
        EXPECT_EQ(Messages(), QStringList{u"Scripting engine can't be started"_qs});
        EXPECT_FALSE(Quillrun->Running());
    }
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
        {"/scripts/Busy.vbs", "Sub Busy\n  i = 0\n  Do\n    i = i + 1\n  Loop\nEnd Sub\n", {0, 1, 2, 3, 4, 5}},
        // The engine also stops at the loop's closing brace, where it jumps back.
        {"/scripts/Busy.js", "function Busy() {\n  var i = 0;\n  for (;;) {\n    i = i + 1;\n  }\n}\n", {0, 1, 2, 3, 4, 5}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Unit);
        testing_support::TFakeScriptHost host;
        RegisterActiveScriptProjects();
        const QString unit = QString::fromLatin1(c.Unit);
        InterfacePtr<TDebugger> debugger(new TDebugger);
        InterfacePtr<TActiveScriptProject> project(unit.endsWith(u".js"_qs)
                                                       ? static_cast<TActiveScriptProject*>(new TJavaScriptProject)
                                                       : new TVBScriptProject);
        project->AddModule(unit, QString::fromLatin1(c.Text));
        project->SetStartProcedure(unit, u"Busy"_qs, QVariant(QVariantList()));
        project->SetDebugger(InterfacePtr<IQuillrunDebugger>(static_cast<IQuillrunDebugger*>(debugger.Get())));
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
            EXPECT_NE(std::find(c.Lines.begin(), c.Lines.end(), line), c.Lines.end())
                << call.toStdString();
        }
        // The step went on: the second stop is at another statement than the first.
        EXPECT_NE(shown[0], shown[1]);
        debugger->SetProject(nullptr);
        debugger->SetState(cDebuggerState_Idle);
        StopServiceThread();
    }
}

} // namespace
