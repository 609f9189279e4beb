// The debugger's state table on the fake project kind, the script editor's calls, and the
// project base: renames, error messages and the kind registry.
#include <gtest/gtest.h>

#include <QTimer>

#include "quillrun/Debugger.h"
#include "quillrun/ScriptUtils.h"
#include "quillrun/ServiceThread.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeScriptHost.h"
#include "testing/FakeScriptProject.h"

using namespace quillrun;
using namespace testing_support;

namespace {

// SetUp makes the project know its debugger but leaves the debugger without a project, so that a
// test can check the unattached state first and attach when it needs to.
class DebuggerStates : public ::testing::Test {
protected:
    void SetUp() override { Project->SetDebugger(Debugger); }
    // Detaching and then going idle leaves the service thread stopped, as StateTable checks, so a
    // test does not hand a running thread to the next one.
    void TearDown() override {
        Debugger->SetProject(nullptr);
        Debugger->SetState(cDebuggerState_Idle);
    }
    // Members are destroyed in reverse order, so declaring the host first keeps it alive until the
    // debugger and the project are gone.
    TFakeScriptHost Host;
    InterfacePtr<TDebugger> Debugger{new TDebugger};
    InterfacePtr<TFakeScriptProject> Project{new TFakeScriptProject};
};

} // namespace

// Run twice (the second in state 2) runs once; Pause acts in state 2 only; Stop ends the
// pause loop and the project is told to stop; attaching a second project is refused.
TEST_F(DebuggerStates, StateTable) {
    Debugger->Pause();                      // state 0
    EXPECT_EQ(Debugger->Run(), QVariant()); // no project attached
    Debugger->SetProject(InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(Project.Get())));
    // Attaching a project is what takes the debugger from idle to stopped; no separate SetState
    // call is needed.
    EXPECT_EQ(Debugger->GetState(), cDebuggerState_Stopped);

    QStringList seen;
    // This body runs inside Debugger->Run, so the state is already 2. The nested Run must return
    // an invalid value, or it would enter this body again.
    Project->OnRun = [&](TFakeScriptProject& p) {
        seen << u"running %1"_qs.arg(Debugger->GetState());
        EXPECT_FALSE(Debugger->Run().isValid()); // state 2: ignored
        // Pause leaves a request that the project can read; the state becomes 3 once the project
        // enters WaitWhilePaused.
        Debugger->Pause();
        EXPECT_TRUE(p.PauseRequested());
        // A zero timer fires when events are next handled, which here is inside WaitWhilePaused.
        // Called directly, these lines would run before the pause, still in state 2.
        QTimer::singleShot(0, [&] {
            seen << u"paused %1"_qs.arg(Debugger->GetState());
            Debugger->Pause(); // state 3: nothing
            Debugger->Stop();
        });
        // The wait returns because Stop moved the state from 3 to 1. The body then finishes
        // normally, so its result still comes out of Run.
        p.WaitWhilePaused();
        seen << u"after pause %1"_qs.arg(Debugger->GetState());
        return QVariant(u"result"_qs);
    };
    EXPECT_EQ(Debugger->Run(), QVariant(u"result"_qs));
    EXPECT_EQ(seen, (QStringList{u"running 2"_qs, u"paused 3"_qs, u"after pause 1"_qs}));
    // Run was called twice and Pause three times, in states 0, 2 and 3, yet the project saw one of
    // each.
    EXPECT_EQ(Project->Calls, (QStringList{u"Run"_qs, u"Pause"_qs, u"Stop"_qs}));
    // The service thread outlasts the run; it is found stopped only after the project is detached
    // and the state set to idle below.
    EXPECT_TRUE(ServiceThreadRunning());

    Debugger->Stop(); // state 1: nothing
    EXPECT_EQ(Project->Calls.size(), 3);

    const InterfacePtr<TFakeScriptProject> second(new TFakeScriptProject);
    try {
        Debugger->SetProject(InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(second.Get())));
        ADD_FAILURE() << "no error";
    } catch (const EInternalError& e) {
        EXPECT_EQ(e.Message(),
                  u"Internal error in procedure TDebugger.SetProject\r\nPlease restart application and "
                  "contact Varnox Limited."_qs);
    }
    // The refused attachment leaves the first project in place.
    EXPECT_EQ(Debugger->Project().Get(), static_cast<IBasicScriptProject*>(Project.Get()));

    Debugger->SetProject(nullptr);
    Debugger->SetState(cDebuggerState_Idle);
    EXPECT_FALSE(ServiceThreadRunning());
    // The editor was never loaded: the hide and update notices do not start it.
    EXPECT_FALSE(Host.Client.Calls.contains(u"StartServer EditScript"_qs));
}

TEST_F(DebuggerStates, StepsStartTheRunFromStoppedOrPaused) {
    Debugger->SetProject(InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(Project.Get())));
    Debugger->StepInto();
    // The fake's step returns at once without ending the run, so the state stays at running and
    // the next two calls are dropped.
    EXPECT_EQ(Debugger->GetState(), cDebuggerState_Running);
    Debugger->StepOver(); // running: ignored
    Debugger->RunToCursor(u"/s/U.pas"_qs, 4);
    EXPECT_EQ(Project->Calls, QStringList{u"StepInto"_qs});
    Debugger->Stop();
    // The same call that was ignored while running is passed on now that Stop has brought the
    // state back to stopped.
    Debugger->RunToCursor(u"/s/U.pas"_qs, 4);
    EXPECT_EQ(Project->Calls, (QStringList{u"StepInto"_qs, u"Stop"_qs, u"RunToCursor /s/U.pas 4"_qs}));
    EXPECT_EQ(Debugger->Evaluate(u"I"_qs, 0), u"=I"_qs);
}

// Showing a position starts the editor when it is not loaded; hiding and state updates go
// to a loaded editor only.
TEST_F(DebuggerStates, EditorCalls) {
    Debugger->SetProject(InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(Project.Get())));
    // Attaching changed the state, but with the editor not loaded no notice was sent.
    EXPECT_TRUE(Host.Client.Calls.isEmpty());
    EXPECT_TRUE(Debugger->ShowExecutionPoint(u"/s/P.PrjScr"_qs, u"/s/U.pas"_qs, 3));
    EXPECT_EQ(Host.Client.Calls,
              (QStringList{u"StartServer EditScript"_qs, u"ShowExecutionPoint /s/U.pas 3"_qs}));
    Host.Client.Calls.clear();

    Project->OnRun = [&](TFakeScriptProject& p) {
        // Run in state 3 resumes the waiting project instead of starting it again; the timer
        // delivers it from within the wait.
        QTimer::singleShot(0, [&] { Debugger->Run(); });
        p.WaitWhilePaused();
        return QVariant();
    };
    Debugger->Run();
    // Entering state 2 clears both marks, while entering state 3 only updates the state, so a mark
    // showing where the script paused would stay visible. The end of the run adds no notice.
    EXPECT_EQ(
        Host.Client.Calls,
        (QStringList{u"HideErrorPosition"_qs, u"HideExecutionPoint"_qs, u"UpdateDebugState"_qs,    // 1 -> 2
                     u"UpdateDebugState"_qs,                                                       // 2 -> 3
                     u"HideErrorPosition"_qs, u"HideExecutionPoint"_qs, u"UpdateDebugState"_qs})); // 3 -> 2

    Host.Client.Calls.clear();
    DialogAnswers answers(mrOk);
    // The start request is made again before the position is shown, although the editor is already
    // receiving notices. The error text also appears in a box of its own.
    EXPECT_TRUE(Debugger->ShowErrorPosition({}, u"/s/U.pas"_qs, 2, 5, u"Boom"_qs));
    EXPECT_EQ(Host.Client.Calls,
              (QStringList{u"StartServer EditScript"_qs, u"ShowErrorPosition /s/U.pas 2 5"_qs}));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].Msg, u"Boom"_qs);
}

TEST_F(DebuggerStates, WithoutTheEditorNothingIsShown) {
    Host.Client.EditScriptAvailable = false;
    DialogAnswers answers(mrOk);
    EXPECT_FALSE(Debugger->ShowExecutionPoint({}, u"/s/U.pas"_qs, 3));
    EXPECT_FALSE(Debugger->ShowErrorPosition({}, u"/s/U.pas"_qs, 3, 1, u"Boom"_qs));
    // False with no box tells the caller that nothing was shown and that the message is still to
    // be given.
    EXPECT_TRUE(answers.Asked.empty());
    // The project falls back to its own message, positions shown 1-based.
    EXPECT_FALSE(Project->ReportRuntimeError({}, u"/s/U.pas"_qs, 0, 4, u"Boom"_qs));
    EXPECT_TRUE(ShowErrorMessage(u"/s/U.pas"_qs, 0, 4, false, u"Boom"_qs));
    Project->ReportSyntaxError({}, u"/s/U.pas"_qs, 0, 4, u"';' expected"_qs);
    ASSERT_EQ(answers.Asked.size(), 2u);
    EXPECT_EQ(answers.Asked[0].Msg, u"Boom, at Line: 1, Char: 5\r\nin file /s/U.pas"_qs);
    EXPECT_EQ(answers.Asked[1].Msg,
              u"Syntax error at Line: 1 Char: 5\r\n';' expected\r\nin file /s/U.pas"_qs);
}

TEST(ScriptProjectBase, AskStopMessage) {
    TFakeScriptHost host;
    DialogAnswers yes(mrYes);
    // The True argument adds the question to the text, and Yes makes the call return True; without
    // the question it returned True as well.
    EXPECT_TRUE(ShowErrorMessage(u"/s/U.pas"_qs, 0, 4, true, u"Boom"_qs));
    ASSERT_EQ(yes.Asked.size(), 1u);
    EXPECT_EQ(yes.Asked[0].Msg, u"Boom, at Line: 1, Char: 5\r\nin file /s/U.pas\r\nStop execution?"_qs);
}

TEST(ScriptProjectBase, RenamesFollowExactNamesAndFinishTellsOnce) {
    TFakeScriptHost host;
    const InterfacePtr<TFakeScriptProject> project(new TFakeScriptProject);
    project->SetFileName(u"/s/P.PrjScr"_qs);
    // The old name differs from the project's in case alone, which is not a match, so the name
    // stays.
    project->DocumentRenamed(u"/s/p.prjscr"_qs, u"/s/Q.PrjScr"_qs);
    EXPECT_EQ(project->GetFileName(), u"/s/P.PrjScr"_qs);
    project->DocumentRenamed(u"/s/P.PrjScr"_qs, u"/s/Q.PrjScr"_qs);
    EXPECT_EQ(project->GetFileName(), u"/s/Q.PrjScr"_qs);

    // The link counts its notices, so a second Finish that told the owner again would show up as
    // 2.
    class TLink : public TInterfacedObject<IRunnerLinkImpl> {
    public:
        void RunFinished(const InterfacePtr<IInterface>&) override { ++Calls; }
        int Calls = 0;
    };
    const InterfacePtr<TLink> link(new TLink);
    project->SetOwner(InterfacePtr<IRunnerLink>(link.Get()));
    project->Finish();
    project->Finish();
    EXPECT_EQ(link->Calls, 1);
}

TEST(ScriptProjectBase, KindsByExtension) {
    TFakeScriptHost host;
    // The extension is matched without regard to case: ".fks" also serves Main.FKS. An unknown
    // extension, or none, yields a null pointer.
    RegisterScriptProjectClass(u".fks"_qs, [] {
        return InterfacePtr<IInterface>(static_cast<IBasicScriptProject*>(new TFakeScriptProject));
    });
    EXPECT_TRUE(CreateScriptProjectForFile(u"/s/Main.FKS"_qs));
    EXPECT_FALSE(CreateScriptProjectForFile(u"/s/Main.txt"_qs));
    EXPECT_FALSE(CreateScriptProjectForFile(u"/s/Main"_qs));
    // The registration is not tied to the host or to this test's scope, so it is removed by hand;
    // the name tried next would match if it were still there.
    UnregisterScriptProjectClass(u".fks"_qs);
    EXPECT_FALSE(CreateScriptProjectForFile(u"/s/Main.fks"_qs));
}
