// The break key: on a virtual X display that the test starts, Ctrl+Break sent through XTest
// reaches the running project's pause flag while the project keeps the main thread busy;
// without a display the run goes on without the key.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QTimer>

#include "quillrun/Debugger.h"
#include "quillrun/DelphiScriptProject.h"
#include "quillrun/ServiceThread.h"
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
    // executor between statements, for at most Limit, while another thread presses the key.
    bool RunUntilPaused(const QByteArray& DisplayName, std::chrono::milliseconds Limit) {
        bool seen = false;
        Project->OnRun = [&](TFakeScriptProject& p) {
            Grabbed = BreakHotKeyGrabbed();
            std::thread presser([&] { Sent = SendCtrlBreak(DisplayName); });
            const auto deadline = std::chrono::steady_clock::now() + Limit;
            while (!seen && std::chrono::steady_clock::now() < deadline) {
                seen = p.PauseRequested();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            presser.join();
            return QVariant(seen);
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

// A DelphiScript unit that loops without end: the key pauses it at its next statement, where
// the editor is asked to show the line, and Stop ends the run from the pause.
TEST(BreakKeyDelphi, CtrlBreakPausesALoopingDelphiScriptUnit) {
    TVirtualDisplay display;
    if (display.Name.isEmpty()) GTEST_SKIP() << "Xvfb could not be started";
    TFakeScriptHost host;
    RegisterDelphiScriptProject();
    const QString unit = u"/scripts/Busy.pas"_qs;
    InterfacePtr<TDebugger> debugger(new TDebugger);
    InterfacePtr<TDelphiScriptProject> project(new TDelphiScriptProject);
    project->AddModule(
        unit, u"procedure Busy;\nvar I;\nbegin\n  I := 0;\n  while I >= 0 do\n    I := I + 1;\nend;\n"_qs);
    project->SetStartProcedure(unit, u"Busy"_qs, QVariant(QVariantList()));
    project->SetDebugger(InterfacePtr<IQuillrunDebugger>(static_cast<IQuillrunDebugger*>(debugger.Get())));
    ASSERT_TRUE(project->Compile());
    debugger->SetProject(InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(project.Get())));

    std::atomic<bool> done{false}, watchdog{false};
    bool sent = false;
    std::thread presser([&] {
        for (int i = 0; i < 100 && !BreakHotKeyGrabbed(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sent = SendCtrlBreak(display.Name);
        // Never a hanging test: without the key the run is paused by hand after a while.
        for (int i = 0; i < 500 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!done) {
            watchdog = true;
            project->RequestPause();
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
    ASSERT_EQ(shown.size(), 1);
    // Paused at a statement of the body (0-based lines 3 to 5): on a loaded machine the key
    // can come while the run is still at the assignment before the loop.
    EXPECT_TRUE(shown[0] == u"ShowExecutionPoint /scripts/Busy.pas 3"_qs ||
                shown[0] == u"ShowExecutionPoint /scripts/Busy.pas 4"_qs ||
                shown[0] == u"ShowExecutionPoint /scripts/Busy.pas 5"_qs)
        << shown[0].toStdString();
    debugger->SetProject(nullptr);
    debugger->SetState(cDebuggerState_Idle);
    StopServiceThread();
}
