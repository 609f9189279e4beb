// Tcl files run through the "RunScriptFile" process on the fake host and workspace: what
// they print becomes lines of the output panel, errors are shown where they happened, and
// RunProcess sends processes through the host's launcher; the pause flag (which the break
// key sets) holds an endless loop until the debugger goes on or stops. The Tcl library is
// the system's.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QTimer>

#include "quillrun/Debugger.h"
#include "quillrun/RunProcesses.h"
#include "quillrun/ServiceThread.h"
#include "quillrun/TclApi.h"
#include "quillrun/TCLProject.h"
#include "quillrun/tests/ScriptRunFixture.h"
#include "testing/ChildProcess.h"

using namespace quillrun;
using namespace testing_support;

namespace {

class TclProject : public quillrun_tests::TScriptRunFixture {
protected:
    // Runs the file as the process does, with further parameters after its name.
    void RunFile(const QString& File, const QString& More = QString()) {
        CommandRunScriptFile(Face(), u"FileName="_qs + File + More);
    }
};

} // namespace

TEST_F(TclProject, PrintedLinesBecomePanelLines) {
    // The last line has no line end: it arrives when the run flushes the channel.
    RunFile(Write(u"Lines.tcl"_qs, "puts one\nputs \"two words\"\nputs -nonewline three\n"));
    EXPECT_EQ(Workspace->OutputLines, QStringList({u"one"_qs, u"two words"_qs, u"three"_qs}));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
    EXPECT_FALSE(Quillrun->Running());

    // A second project reuses the library and the channel; a top-level return has succeeded.
    Workspace->OutputLines.clear();
    RunFile(Write(u"Again.tcl"_qs, "puts again\nreturn\nputs never\n"));
    EXPECT_EQ(Workspace->OutputLines, QStringList{u"again"_qs});
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
}

TEST_F(TclProject, ErrorsAreShownAtTheirLine) {
    const struct {
        const char* Name;
        const char* Source;
        const char* Message;
    } cases[] = {
        {"Syntax.tcl", "puts ok\nset a 1\nset b [expr {1 +}]\nputs never\n", "missing operand"},
        {"Raised.tcl", "puts ok\n\nerror \"it broke\"\n", "it broke"},
        {"Break.tcl", "puts ok\nset a 1\nbreak\n", "outside of a loop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Workspace->OutputLines.clear();
        Answers.Asked.clear();
        Host.Client.Calls.clear();
        const QString file = Write(QString::fromLatin1(c.Name), c.Source);
        RunFile(file);
        EXPECT_EQ(Workspace->OutputLines, QStringList{u"ok"_qs});
        // Line 3 of the file is the 0-based line 2.
        EXPECT_EQ(Host.Client.Calls.filter(u"ShowErrorPosition"_qs),
                  QStringList{u"ShowErrorPosition %1 2 0"_qs.arg(file)});
        ASSERT_EQ(Messages().size(), 1);
        EXPECT_TRUE(Messages()[0].contains(QString::fromLatin1(c.Message))) << Messages()[0].toStdString();
        EXPECT_FALSE(Quillrun->Running());
    }
    // Without an editor for the file, the error box says where.
    Answers.Asked.clear();
    Host.Client.EditScriptAvailable = false;
    Host.Client.EditScript = nullptr;
    RunFile(Dir.filePath(u"Raised.tcl"_qs));
    EXPECT_EQ(Messages(), QStringList{u"it broke, at Line: 3, Char: 1\r\nin file %1"_qs.arg(
                              Dir.filePath(u"Raised.tcl"_qs))});
}

TEST_F(TclProject, RunProcessSendsThroughTheLauncher) {
    RunFile(
        Write(u"Processes.tcl"_qs,
              "RunProcess Test:NameOnly\nRunProcess\nRunProcess Test:With {A=1|B=2} ignored\nputs after\n"));
    EXPECT_EQ(Host.Client.SentProcesses(),
              QStringList({u"SendMessage Test:NameOnly "_qs, u"SendMessage Test:With A=1|B=2"_qs}));
    EXPECT_EQ(Workspace->OutputLines, QStringList{u"after"_qs});
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
}

TEST_F(TclProject, ParametersGetTheEngineMessageAndTheFileStillRuns) {
    RunFile(Write(u"Params.tcl"_qs, "puts ran\n"), u"|ProcName=Main|Param1=x"_qs);
    EXPECT_EQ(Messages(),
              QStringList{u"The script engine for this project or file is not able to run script from "
                          u"specific procedure or function and not able to use passed parameters."_qs});
    EXPECT_EQ(Workspace->OutputLines, QStringList{u"ran"_qs});
}

// Main, where a whole file's run starts, asked for by name is no reason for the notice; any
// other procedure is.
TEST_F(TclProject, MainAskedForByNameRunsTheFileWithoutTheEngineMessage) {
    const struct {
        const char* Parameters;
        bool Notice;
    } cases[] = {{"|ProcName=Main", false}, {"|ProcName=main", false}, {"|ProcName=Other", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Parameters);
        Answers.Asked.clear();
        Workspace->OutputLines.clear();
        RunFile(Write(u"Whole.tcl"_qs, "puts ran\n"), QString::fromLatin1(c.Parameters));
        EXPECT_EQ(!Messages().isEmpty(), c.Notice) << Messages().join(u'\n').toStdString();
        EXPECT_EQ(Workspace->OutputLines, QStringList{u"ran"_qs});
    }
}

TEST_F(TclProject, AModuleMoreIsRefused) {
    ExpectOneModuleOnly<TTCLProject>(u".tcl"_qs, u"puts a"_qs);
}

// Without the library nothing runs and the box says why.
TEST_F(TclProject, WithoutTheLibraryNothingRuns) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(u"libtcl8.6.so"_qs);
    tcl_testing::SetTclLibraryNames({Dir.filePath(u"missing/libtcl8.6.so"_qs)});
    RunFile(Write(u"Lines.tcl"_qs, "puts one\n"));
    EXPECT_EQ(Messages(), QStringList{u"Unable to load Tcl Library"_qs});
    EXPECT_TRUE(Workspace->OutputLines.isEmpty());
    EXPECT_FALSE(Quillrun->Running());
    tcl_testing::SetTclLibraryNames({});
}

// The flag is raised from another thread, as the break key's thread does: the evaluation
// waits in the debugger's pause loop between two commands; going on resumes it (and a second
// pause holds it again), Stop ends it with nothing reported.
TEST_F(TclProject, ThePauseFlagHoldsAnEndlessLoopUntilTheDebuggerGoesOnOrStops) {
    InterfacePtr<TDebugger> debugger(new TDebugger);
    InterfacePtr<TTCLProject> project(new TTCLProject);
    project->AddModule(Dir.filePath(u"Spin.tcl"_qs), u"set i 0\nwhile 1 {\n  catch { incr i }\n}\n"_qs);
    project->SetDebugger(InterfacePtr<IQuillrunDebugger>(static_cast<IQuillrunDebugger*>(debugger.Get())));
    debugger->SetProject(InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(project.Get())));
    std::atomic<bool> done{false};
    std::atomic<int> pauses{0};
    const auto waitFor = [&](auto holds) {
        for (int i = 0; i < 2500 && !done && !holds(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    std::thread presser([&] {
        for (int round = 0; round < 2 && !done; ++round) {
            waitFor([&] { return debugger->GetState() == cDebuggerState_Running; });
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            project->RequestPause();
            waitFor([&] { return pauses.load() > round; });
        }
        // Never a hanging test.
        waitFor([] { return false; });
        if (!done) project->Stop();
    });
    QTimer driver;
    driver.setInterval(5);
    driver.callOnTimeout([&] {
        if (debugger->GetState() != cDebuggerState_Paused) return;
        if (++pauses == 1)
            debugger->Run();
        else
            debugger->Stop();
    });
    driver.start();
    debugger->Run();
    done = true;
    presser.join();
    EXPECT_EQ(pauses.load(), 2);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
    debugger->SetProject(nullptr);
    debugger->SetState(cDebuggerState_Idle);
    StopServiceThread();
}
