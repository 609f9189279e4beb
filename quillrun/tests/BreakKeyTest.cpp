// The break key: on a virtual X display that the test starts, Ctrl+Break sent through XTest
// reaches the running project's pause flag while the project keeps the main thread busy, and
// pauses a looping unit of every language; without a display the run goes on without the key.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QTimer>

#include "quillrun/ActiveScriptProject.h"
#include "quillrun/Debugger.h"
#include "quillrun/DelphiScriptProject.h"
#include "quillrun/ServiceThread.h"
#include "quillrun/TCLProject.h"
#include "testing/FakeScriptHost.h"
#include "testing/FakeScriptProject.h"
#include "testing/VirtualDisplay.h"

using namespace quillrun;
using namespace testing_support;

namespace {

class BreakKey : public ::testing::Test {
protected:
    void SetUp() override { Project->SetDebugger(Debugger); }
    void TearDown() override {
        Debugger->SetProject(nullptr);
        Debugger->SetState(cDebuggerState_Idle);
    }
    // Runs the project under the debugger: its run polls the pause request like an
    // executor between statements, for at most Limit, while another thread presses the key
    // until the request is seen (a busy X server may take its time with one press).
    bool RunUntilPaused(const QByteArray& DisplayName, std::chrono::milliseconds Limit) {
        std::atomic<bool> seen{false};
        Project->OnRun = [&](TFakeScriptProject& p) {
            Grabbed = BreakHotKeyGrabbed();
            std::thread presser([&] {
                while (!seen) {
                    if (!SendCtrlBreak(DisplayName)) return;
                    Sent = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
            const auto deadline = std::chrono::steady_clock::now() + Limit;
            while (!seen && std::chrono::steady_clock::now() < deadline) {
                seen = p.PauseRequested();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            seen = true;
            presser.join();
            return QVariant(p.PauseRequested());
        };
        Debugger->SetProject(InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(Project.Get())));
        return Debugger->Run().toBool();
    }

    TFakeScriptHost Host;
    InterfacePtr<TDebugger> Debugger{new TDebugger};
    InterfacePtr<TFakeScriptProject> Project{new TFakeScriptProject};
    bool Grabbed = false;
    bool Sent = false;
};

} // namespace

TEST_F(BreakKey, CtrlBreakPausesABusyScript) {
    TVirtualDisplay display;
    if (display.Name.isEmpty()) GTEST_SKIP() << "Xvfb could not be started";
    EXPECT_TRUE(RunUntilPaused(display.Name, std::chrono::seconds(10)));
    EXPECT_TRUE(Grabbed);
    EXPECT_TRUE(Sent);
    // A pause gives the key up: a press now touches no project.
    Debugger->SetState(cDebuggerState_Paused);
    EXPECT_FALSE(BreakHotKeyGrabbed());
    // The thread's connection goes before the display does: Xlib ends a process whose
    // display dies under it.
    StopServiceThread();
}

TEST_F(BreakKey, WithoutADisplayTheRunGoesOn) {
    const QByteArray previous = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":9999");
    EXPECT_FALSE(RunUntilPaused(":9999", std::chrono::milliseconds(200)));
    EXPECT_FALSE(Grabbed);
    EXPECT_FALSE(Sent);
    EXPECT_EQ(Project->Calls, QStringList{u"Run"_qs});
    if (previous.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", previous);
}

// A unit of each language that loops without end: the key pauses it at its next statement
// (a Tcl evaluation between two commands), where the editor is asked to show the line of a
// unit of the debugged languages, and Stop ends the run from the pause.
TEST(BreakKeyLanguages, CtrlBreakPausesALoopingUnitOfEachLanguageAndStopEndsIt) {
    TVirtualDisplay display;
    if (display.Name.isEmpty()) GTEST_SKIP() << "Xvfb could not be started";
    TFakeScriptHost host;
    RegisterDelphiScriptProject();
    RegisterActiveScriptProjects();
    RegisterTclProject();
    struct TCase {
        const char* Unit;
        const char* Text;
        // 0-based lines the pause may show (none for Tcl): the key is pressed as soon as it is
        // held, so it can come while the run is still at the assignment before the loop, or
        // (JScript, VBScript) at the unit's global code that declares the routine.
        std::initializer_list<int> Lines;
    };
    const TCase cases[] = {
        {"/scripts/Busy.pas",
         "procedure Busy;\nvar I;\nbegin\n  I := 0;\n  while I >= 0 do\n    I := I + 1;\nend;\n",
         {3, 4, 5}},
        {"/scripts/Busy.vbs", "Sub Busy\n  i = 0\n  Do\n    i = i + 1\n  Loop\nEnd Sub\n", {0, 1, 2, 3, 4}},
        {"/scripts/Busy.js",
         "function Busy() {\n  var i = 0;\n  for (;;) {\n    i = i + 1;\n  }\n}\n",
         {0, 1, 2, 3, 4}},
        {"/scripts/Busy.tcl", "set i 0\nwhile 1 {\n  catch { incr i }\n}\n", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Unit);
        host.Client.Calls.clear();
        const QString unit = QString::fromLatin1(c.Unit);
        InterfacePtr<TDebugger> debugger(new TDebugger);
        const InterfacePtr<IInterface> object = CreateScriptProjectForFile(unit);
        InterfacePtr<IBasicScriptProject> project;
        InterfacePtr<IAddModule> modules;
        ASSERT_TRUE(object && Supports(object, project) && Supports(object, modules));
        modules->AddModule(unit, QString::fromLatin1(c.Text));
        InterfacePtr<IStartProcedure> start;
        if (Supports(object, start)) start->SetStartProcedure(unit, u"Busy"_qs, QVariant(QVariantList()));
        project->SetDebugger(
            InterfacePtr<IQuillrunDebugger>(static_cast<IQuillrunDebugger*>(debugger.Get())));
        ASSERT_TRUE(project->Compile());
        debugger->SetProject(object);
        InterfacePtr<IPauseRequest> pauseRequest;
        ASSERT_TRUE(Supports(object, pauseRequest));

        std::atomic<bool> done{false}, watchdog{false}, sent{false};
        std::thread presser([&] {
            // The key is pressed while it is held, until the run pauses: a key sent before
            // the grab is lost, and a loaded machine may take seconds to get there. Never a
            // hanging test: without the key the run is paused by hand after a minute.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!done && std::chrono::steady_clock::now() < deadline) {
                if (BreakHotKeyGrabbed() && SendCtrlBreak(display.Name)) sent = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!done) {
                watchdog = true;
                static_cast<std::atomic<bool>*>(pauseRequest->PauseRequestFlag())->store(true);
            }
        });
        int pauses = 0;
        QTimer stopper;
        stopper.setInterval(5);
        stopper.callOnTimeout([&] {
            if (debugger->GetState() != cDebuggerState_Paused) return;
            ++pauses;
            done = true;
            debugger->Stop();
        });
        stopper.start();
        debugger->Run();
        done = true;
        presser.join();
        EXPECT_TRUE(sent);
        EXPECT_FALSE(watchdog);
        EXPECT_EQ(pauses, 1);
        const QStringList shown = host.Client.Calls.filter(u"ShowExecutionPoint"_qs);
        ASSERT_EQ(shown.size(), qsizetype(c.Lines.size() ? 1 : 0)) << shown.join(u'|').toStdString();
        if (!shown.isEmpty()) {
            EXPECT_TRUE(shown[0].startsWith(u"ShowExecutionPoint "_qs + unit + u' '));
            EXPECT_NE(std::find(c.Lines.begin(), c.Lines.end(), shown[0].section(u' ', -1).toInt()),
                      c.Lines.end())
                << shown[0].toStdString();
        }
        debugger->SetProject(nullptr);
        debugger->SetState(cDebuggerState_Idle);
        StopServiceThread();
    }
}
