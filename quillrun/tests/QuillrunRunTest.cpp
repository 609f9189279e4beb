// The scripting-system object on the fake host, the fake workspace and the fake script
// editor: run requests from the processes' parameter strings, the resolve, one run at a
// time, calls into the running project, DelphiScript debugging and projects of units with
// forms. Scripts report what they saw by writing a file of the test's folder.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/Registry.h"
#include "quillrun/Debugger.h"
#include "quillrun/DelphiScriptProject.h"
#include "quillrun/Quillrun.h"
#include "quillrun/QuillrunSettings.h"
#include "quillrun/RunProcesses.h"
#include "quillrun/tests/ScriptRunFixture.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeScriptHost.h"
#include "testing/FakeWorkspace.h"
#include "testing/Screenshot.h"
#include "testing/WindowAnswers.h"

using namespace quillrun;
using namespace testing_support;

namespace {

const QString cAnother = QString::fromUtf16(cAnotherScriptRunning);

// Unit1: Main writes its two arguments to the file Out; Loop counts to 3, one line a step.
const char* const cUnit1 = R"(procedure Put(S);
var F;
begin
  AssignFile(F, OutFile);
  Rewrite(F);
  Writeln(F, S);
  CloseFile(F);
end;

procedure Main(A, B);
begin
  Put('[' + A + ']|[' + B + ']');
end;

function Twice(X);
begin
  Result := X + X;
end;

procedure Loop;
var I, S;
begin
  S := 'a';
  for I := 1 to 3 do
    S := S + Twice('b');
  Put(S);
end;

function Broken;
var Z;
begin
  Z := 0;
  Result := 1 div Z;
end;
)";

class QuillrunRun : public quillrun_tests::TScriptRunFixture {
protected:
    void SetUp() override {
        TScriptRunFixture::SetUp();
        Project = Dir.filePath(u"Scripts.prjscr"_qs);
        Unit1 = Write(u"Unit1.pas"_qs, QString::fromUtf8(cUnit1).replace(u"OutFile"_qs, Quoted(OutPath())));
        Workspace->AddProject(Project, {Unit1});
    }
    static QString Quoted(const QString& S) { return u'\'' + S + u'\''; }
    QString OutPath() const { return Dir.filePath(u"out.txt"_qs); }
    // An installed (global) project, not open in the workspace, with the unit Lib1 whose
    // function G answers 'global' (its line 2); answers the unit's path.
    QString InstallGlobalLib() {
        QDir(Dir.path()).mkdir(u"Global"_qs);
        const QString lib =
            Write(u"Global/Lib1.pas"_qs, u"function G;\nbegin\n  Result := 'global';\nend;\n"_qs);
        const QString globalProject = Dir.filePath(u"Global/Global.prjscr"_qs);
        Workspace->AddProject(globalProject, {lib}, false);
        GlobalProjects()->Projects.Add(globalProject);
        GlobalProjects()->Save();
        return lib;
    }
    QString Out() const {
        QFile file(OutPath());
        if (!file.open(QIODevice::ReadOnly)) return u"<none>"_qs;
        return QString::fromUtf8(file.readAll()).trimmed();
    }
    TDebugger& Debugger() { return *Quillrun->Debugger(); }
    // Lines of the execution points the editor was asked to show, in order.
    QStringList ShownLines() const {
        QStringList lines;
        for (const QString& call : Host.Client.Calls)
            if (call.startsWith(u"ShowExecutionPoint "_qs)) lines << call.section(u' ', -1);
        return lines;
    }
    // Each time the run pauses, the next action runs inside the pause (none left: resume).
    void OnPauses(std::vector<std::function<void()>> Actions) {
        PauseActions = std::move(Actions);
        PauseTimer.setInterval(2);
        PauseTimer.callOnTimeout([this] {
            if (Debugger().GetState() != cDebuggerState_Paused) return;
            ++Pauses;
            if (!PauseActions.empty()) {
                const auto action = PauseActions.front();
                PauseActions.erase(PauseActions.begin());
                action();
            } else {
                Debugger().Run();
            }
        });
        PauseTimer.start();
    }

    QString Project, Unit1;
    QTimer PauseTimer;
    std::vector<std::function<void()>> PauseActions;
    int Pauses = 0;
};

} // namespace

// ---- the processes' parameters

TEST_F(QuillrunRun, RunScriptPassesNumberedParametersWithGapsUnassigned) {
    CommandRunScript(Face(), u"ProcName=Unit1>Main|Param2=x"_qs);
    EXPECT_EQ(Out(), u"[]|[x]"_qs);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
    EXPECT_FALSE(Quillrun->Running());
}

TEST_F(QuillrunRun, ParameterIndexBelowOneIsReportedAndTheRunGoesOn) {
    CommandRunScript(Face(), u"ProcName=Unit1>Main|Param0=y|Paramx=z|Param1=w|Param2=x"_qs);
    EXPECT_EQ(Out(), u"[w]|[x]"_qs);
    EXPECT_EQ(Messages(), QStringList(2, u"Parameter index should be greater then zero."_qs));
}

TEST_F(QuillrunRun, TextAndFileProcessesNeedTheirParameter) {
    const struct {
        void (*Command)(const InterfacePtr<IQuillrun>&, const QString&);
        QString Parameters, Message;
    } cases[] = {
        {&CommandRunScriptFile, u"ProcName=Main"_qs, u"You have to specify parameter FileName."_qs},
        {&CommandRunScriptFile, QString(), u"You have to specify parameter FileName."_qs},
        {&CommandRunScriptText, u"ProcName=Main"_qs, u"You have to specify parameter Text."_qs},
    };
    for (const auto& c : cases) {
        Answers.Asked.clear();
        c.Command(Face(), c.Parameters);
        EXPECT_EQ(Messages(), QStringList{c.Message}) << c.Parameters.toStdString();
    }
    EXPECT_EQ(Out(), u"<none>"_qs);
}

TEST_F(QuillrunRun, FileProcessRunsTheFileAndReportsAnUnreadableOne) {
    const QString script = Write(
        u"Text.pas"_qs, u"procedure Go(A); var F; begin AssignFile(F, %1); "
                        u"Rewrite(F); Writeln(F, 'go ' + A); CloseFile(F); end;"_qs.arg(Quoted(OutPath())));
    CommandRunScriptFile(Face(), u"FileName=%1|ProcName=Go|Param1=p"_qs.arg(script));
    EXPECT_EQ(Out(), u"go p"_qs);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();

    const QString missing = Dir.filePath(u"missing.pas"_qs);
    CommandRunScriptFile(Face(), u"FileName=%1"_qs.arg(missing));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(missing)) << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains(u"No such file"_qs)) << Messages()[0].toStdString();
}

// ---- the resolve

TEST_F(QuillrunRun, ResolveReportsWhatItCouldNotFind) {
    CommandRunScript(Face(), u"ProcName=Nowhere"_qs);
    EXPECT_EQ(Messages(), QStringList{u"Program cannot find script with following items :\r\nProject name "
                                      u"'',\r\nModule name '', \r\nProcedure name 'Nowhere'."_qs});
    Answers.Asked.clear();
    // A full path to a unit that lacks the procedure fails at once.
    CommandRunScript(Face(), u"ProcName=%1>Missing"_qs.arg(Unit1));
    EXPECT_EQ(Messages(), QStringList{u"Module %1 does not contain procedure Missing."_qs.arg(Unit1)});
    EXPECT_FALSE(Quillrun->Running());
}

TEST_F(QuillrunRun, ResolveSearchesTheFocusedProjectFirst) {
    const QString other = Dir.filePath(u"Other/Unit1.pas"_qs);
    QDir(Dir.path()).mkdir(u"Other"_qs);
    Write(u"Other/Unit1.pas"_qs, u"procedure Main(A, B); var F; begin AssignFile(F, %1); Rewrite(F); "
                                 u"Writeln(F, 'other'); CloseFile(F); end;"_qs.arg(Quoted(OutPath())));
    TFakeProject& focused = Workspace->AddProject(Dir.filePath(u"Other/Other.prjscr"_qs), {other});
    Workspace->Focused = Workspace->Projects.back();
    (void)focused;
    CommandRunScript(Face(), u"ProcName=Unit1>Main|Param1=a|Param2=b"_qs);
    EXPECT_EQ(Out(), u"other"_qs);
    // A project named first wins over the focused one.
    CommandRunScript(Face(), u"ProjectName=%1|ProcName=Main|Param1=a|Param2=b"_qs.arg(Project));
    EXPECT_EQ(Out(), u"[a]|[b]"_qs);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
}

// Without a focused project the workspace's projects are searched in order, the free
// documents last.
TEST_F(QuillrunRun, ResolveSearchesTheFreeDocumentsLast) {
    QDir(Dir.path()).mkdir(u"Free"_qs);
    const QString writer =
        u"var F; begin AssignFile(F, %1); Rewrite(F); Writeln(F, '%2'); CloseFile(F); end;"_qs;
    const QString free =
        Write(u"Free/Unit1.pas"_qs, u"procedure Main(A, B); "_qs + writer.arg(Quoted(OutPath()), u"free"_qs) +
                                        u"\nprocedure OnlyFree; "_qs +
                                        writer.arg(Quoted(OutPath()), u"only free"_qs));
    Workspace->Free().DM_AddSourceDocument(free);
    CommandRunScript(Face(), u"ProcName=Unit1>Main|Param1=a|Param2=b"_qs);
    EXPECT_EQ(Out(), u"[a]|[b]"_qs);
    CommandRunScript(Face(), u"ProcName=OnlyFree"_qs);
    EXPECT_EQ(Out(), u"only free"_qs);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
}

// ---- one run at a time

TEST_F(QuillrunRun, ASecondRequestWhilePausedIsRefusedAndThePausedRunGoesOn) {
    Quillrun->GetBreakPoints()->AddBreakPoint(Unit1, 25, QString(), true); // "Put(S);" in Loop
    bool refused = false;
    QStringList afterRefusal;
    OnPauses({[&] {
        try {
            Face()->RunScriptParameters(u"ProcName=Unit1>Main|Param1=again"_qs);
        } catch (const ESafecallException&) {
            refused = true;
        }
        afterRefusal = Messages();
        // A document may not close while the run is paused on a breakpoint.
        InterfacePtr<IDocumentRequest> request(new TDocumentRequest(cDocumentCanClose, 0, nullptr));
        Host.Client.BroadcastNotification(request);
        EXPECT_EQ(request->GetRequestResult(), 1);
        Debugger().Run();
    }});
    CommandRunScript(Face(), u"ProcName=Unit1>Loop"_qs);
    EXPECT_TRUE(refused);
    EXPECT_EQ(afterRefusal, QStringList{cAnother});
    EXPECT_EQ(Messages().last(),
              u"Corlith cannot close the current document when a script is stopped on a breakpoint."_qs);
    EXPECT_EQ(Out(), u"abbbbbb"_qs);
    EXPECT_EQ(Pauses, 1);
    // Not paused: a document may close.
    InterfacePtr<IDocumentRequest> request(new TDocumentRequest(cDocumentCanClose, 0, nullptr));
    Host.Client.BroadcastNotification(request);
    EXPECT_EQ(request->GetRequestResult(), 0);
}

TEST_F(QuillrunRun, FinishedProjectsAreReleasedFromTheTimer) {
    CommandRunScript(Face(), u"ProcName=Unit1>Main"_qs);
    EXPECT_EQ(Quillrun->FinishedProjectCount(), 1u);
    EXPECT_TRUE(Quillrun->ReleaseTimerActive());
    EXPECT_NE(Debugger().GetState(), cDebuggerState_Idle);
    // With nothing running, FinishAllScripts only empties the finished list.
    Face()->FinishAllScripts();
    EXPECT_EQ(Quillrun->FinishedProjectCount(), 0u);
    EXPECT_FALSE(Quillrun->Running());
    EXPECT_TRUE(Quillrun->ReleaseTimerActive());
    QElapsedTimer waited;
    waited.start();
    while (Debugger().GetState() != cDebuggerState_Idle && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(Quillrun->ReleaseTimerActive());
    EXPECT_EQ(Debugger().GetState(), cDebuggerState_Idle);
}

// The next run releases what a finished one left, so two projects of one unit, each with the
// unit's form, never live at once (the timer may not have fired between the runs).
TEST_F(QuillrunRun, TheNextRunReleasesTheFinishedProjectBeforeMakingItsOwn) {
    CommandRunScript(Face(), u"ProcName=Unit1>Main"_qs);
    ASSERT_EQ(Quillrun->FinishedProjectCount(), 1u);
    CommandRunScript(Face(), u"ProcName=Unit1>Main"_qs);
    EXPECT_EQ(Quillrun->FinishedProjectCount(), 1u) << "only the second run's project is left";
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
}

// ---- debugging

TEST_F(QuillrunRun, BreakpointStopsOncePerLineThenStepsOverAndInto) {
    // Line 24 (0-based) runs three times inside the loop, line 22 once; Twice is 14..17.
    Quillrun->GetBreakPoints()->AddBreakPoint(Unit1, 22, QString(), true); // S := 'a';
    Quillrun->GetBreakPoints()->AddBreakPoint(Unit1, 24, QString(), true); // S := S + Twice('b');
    OnPauses({[&] { Debugger().Run(); }, [&] { Debugger().StepOver(); }, [&] { Debugger().StepInto(); },
              [&] { Debugger().StepInto(); }, [&] { Debugger().StepInto(); }});
    CommandRunScript(Face(), u"ProcName=Unit1>Loop"_qs);
    EXPECT_EQ(Out(), u"abbbbbb"_qs);
    // Step over from the loop body passes Twice (back on the body's line, which has the
    // sum left to do), the loop's heading, the next pass's body, then step into reaches
    // Twice's body; the breakpoint stops the last pass.
    EXPECT_EQ(ShownLines(), (QStringList{u"22"_qs, u"24"_qs, u"24"_qs, u"23"_qs, u"24"_qs, u"16"_qs, u"24"_qs}));
}

TEST_F(QuillrunRun, EvaluateAndCallStackWhilePaused) {
    Quillrun->GetBreakPoints()->AddBreakPoint(Unit1, 16, QString(), true); // Result := X + X;
    QString local, failing;
    QStringList stack;
    class TStack : public TInterfacedObject<IScriptItemReceiverImpl> {
    public:
        explicit TStack(QStringList& AItems)
            : FItems(AItems) {}
        void Receive(const QString&, const QString& B, const QString& C, int32_t Line) override {
            FItems << u"%1 %2 %3"_qs.arg(QFileInfo(B).fileName(), C).arg(Line);
        }

    private:
        QStringList& FItems;
    };
    OnPauses({[&] {
        local = Debugger().Evaluate(u"X"_qs, 0);
        failing = Debugger().Evaluate(u"NoSuchName + 1"_qs, 0);
        Debugger().GetCallStack(
            InterfacePtr<IInterface>(static_cast<IScriptItemReceiver*>(new TStack(stack))));
        Debugger().Run();
    }});
    CommandRunScript(Face(), u"ProcName=Unit1>Loop"_qs);
    EXPECT_EQ(local, u"'b'"_qs);
    EXPECT_FALSE(failing.isEmpty());
    EXPECT_NE(failing, local);
    ASSERT_GE(stack.size(), 2) << stack.join(u'\n').toStdString();
    EXPECT_TRUE(stack[0].startsWith(u"Unit1.pas Twice 16"_qs, Qt::CaseInsensitive))
        << stack.join(u'\n').toStdString();
    EXPECT_TRUE(stack[1].startsWith(u"Unit1.pas Loop 24"_qs, Qt::CaseInsensitive))
        << stack.join(u'\n').toStdString();
}

TEST_F(QuillrunRun, StopWhilePausedEndsTheRunAtTheNextStatement) {
    Quillrun->GetBreakPoints()->AddBreakPoint(Unit1, 24, QString(), true);
    OnPauses({[&] { Debugger().Stop(); }});
    CommandRunScript(Face(), u"ProcName=Unit1>Loop"_qs);
    EXPECT_EQ(Pauses, 1);
    EXPECT_EQ(Out(), u"<none>"_qs);
    EXPECT_FALSE(Quillrun->Running());
}

TEST_F(QuillrunRun, RunTimeErrorIsShownAtItsPositionOrInTheErrorBox) {
    // The editor shows the position: the run pauses there, then ends with the message.
    OnPauses({[&] { Debugger().Run(); }});
    EXPECT_NO_THROW(Face()->ExecuteScriptProcedure(Project, Unit1, u"Broken"_qs, QVariant(QVariantList())));
    EXPECT_EQ(Host.Client.Calls.filter(u"ShowErrorPosition"_qs).size(), 1)
        << Host.Client.Calls.join(u'\n').toStdString();
    ASSERT_EQ(Messages().size(), 1) << Messages().join(u'\n').toStdString();
    // The editor cannot show it: the error box says where.
    Answers.Asked.clear();
    Host.Client.Editor()->Shown = false;
    Face()->ExecuteScriptProcedure(Project, Unit1, u"Broken"_qs, QVariant(QVariantList()));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages()[0].contains(u"at Line: 33"_qs)) << Messages()[0].toStdString();
    EXPECT_FALSE(Quillrun->Running());
}

// ---- units with forms

TEST_F(QuillrunRun, UnitFormsKeepTheRunAndSeeEachOther) {
    const QString unitA =
        Write(u"UnitA.pas"_qs, u"function ReadB;\nbegin\n  Result := UnitB.Twice(FormB.EditB.Text) "
                               u"+ '/' + Lib1.G;\nend;\n"_qs);
    Write(u"UnitA.dfm"_qs,
          u"object FormA: TFormA\n  Left = 100\n  Top = 100\n  Width = 320\n  Height = 120\n"
          u"  Caption = 'Script form A'\n  FormKind = fkNormal\n"
          u"  object LabelA: TLabel\n    Left = 16\n    Top = 16\n    Width = 200\n    Height = 20\n"
          u"    Caption = 'Started by RunScript'\n  end\nend\n"_qs);
    const QString unitB = Write(u"UnitB.pas"_qs, u"function Twice(X);\nbegin\n  Result := X + X;\nend;\n"_qs);
    Write(u"UnitB.dfm"_qs,
          u"object FormB: TFormB\n  Caption = 'B'\n  object EditB: TEdit\n    Left = 8\n"
          u"    Top = 8\n    Width = 100\n    Height = 21\n    Text = 'hi'\n  end\nend\n"_qs);
    const QString modal = Write(u"UnitM.pas"_qs, u"procedure Nothing;\nbegin\nend;\n"_qs);
    Write(u"UnitM.dfm"_qs, u"object FormM: TFormM\n  Caption = 'M'\n  FormKind = fkModal\nend\n"_qs);
    static_cast<TFakeProject*>(Workspace->Projects[0].Get())->DM_AddSourceDocument(unitA);
    static_cast<TFakeProject*>(Workspace->Projects[0].Get())->DM_AddSourceDocument(unitB);
    static_cast<TFakeProject*>(Workspace->Projects[0].Get())->DM_AddSourceDocument(modal);
    // An installed (global) project whose unit every run sees.
    InstallGlobalLib();

    // fkNormal with no procedure: the form shows and the run lasts until it closes.
    Face()->ExecuteScriptProcedure(Project, unitA, QString(), QVariant(QVariantList()));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
    ASSERT_TRUE(Quillrun->Running());
    QWidget* formA = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == u"Script form A"_qs) formA = window;
    ASSERT_NE(formA, nullptr);
    // A second run is refused while the form keeps this one; a call into it goes on.
    EXPECT_THROW(Face()->ExecuteScriptProcedure(Project, unitB, u"Twice"_qs, QVariant(QVariantList{u"x"_qs})),
                 ESafecallException);
    EXPECT_EQ(Messages(), QStringList{cAnother});
    // The call pauses on a breakpoint: the script's windows are disabled for the pause only.
    Quillrun->GetBreakPoints()->AddBreakPoint(unitA, 2, QString(), true);
    bool disabledInPause = false;
    OnPauses({[&] {
        disabledInPause = !formA->isEnabled();
        Debugger().Run();
    }});
    const QVariant read = Face()->CallScriptProcedure(Project, unitA, u"ReadB"_qs, QVariant(QVariantList()));
    EXPECT_EQ(read.toString(), u"hihi/global"_qs);
    EXPECT_EQ(Pauses, 1);
    EXPECT_TRUE(disabledInPause);
    EXPECT_TRUE(formA->isEnabled());
    PauseTimer.stop();
    SaveScreenshot(*formA, u"quillrun-run-form-inprocess"_qs);
    formA->close();
    EXPECT_FALSE(Quillrun->Running());

    // fkModal: shown modally; the request returns when it closes.
    bool wasModal = false;
    const testing_support::TWhenWindowShows user(
        [](QWidget& Window) { return Window.windowTitle() == u"M"_qs; },
        [&](QWidget& Window) {
            wasModal = Window.isModal();
            Window.close();
        });
    Face()->ExecuteScriptProcedure(Project, modal, QString(), QVariant(QVariantList()));
    EXPECT_EQ(user.Shown, 1);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(Quillrun->Running());
}

// ---- what a pause does to the windows

// However the pause ends (stopped at a breakpoint, resumed from a run-time error), the
// script's windows are enabled again and the host's main window gets back its state.
TEST_F(QuillrunRun, WindowsComeBackFromEveryWayOutOfAPause) {
    Write(u"Unit1.dfm"_qs, u"object Form1: TForm1\n  Caption = 'One'\nend\n"_qs);
    QWidget mainWindow;
    Host.Client.MainWindowHandle = uint32_t(mainWindow.winId());
    ASSERT_NE(Host.Client.MainWindowHandle, 0u);
    const struct {
        const char* Name;
        QString Procedure;
        bool Stop;
    } cases[] = {
        {"stopped at a breakpoint", u"Loop"_qs, true},
        {"resumed from an error", u"Broken"_qs, false},
    };
    Quillrun->GetBreakPoints()->AddBreakPoint(Unit1, 24, QString(), true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The host's main window is disabled, as under a modal box of the host.
        mainWindow.setEnabled(false);
        bool mainEnabledInPause = false, formDisabledInPause = false;
        QPointer<QWidget> form;
        Pauses = 0;
        OnPauses({[&] {
            mainEnabledInPause = mainWindow.isEnabled();
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == u"Form1"_qs) form = widget;
            formDisabledInPause = form && !form->isEnabled();
            if (c.Stop)
                Debugger().Stop();
            else
                Debugger().Run();
        }});
        Face()->ExecuteScriptProcedure(Project, Unit1, c.Procedure, QVariant(QVariantList()));
        PauseTimer.stop();
        EXPECT_EQ(Pauses, 1);
        EXPECT_TRUE(mainEnabledInPause);
        EXPECT_TRUE(formDisabledInPause);
        EXPECT_FALSE(mainWindow.isEnabled());
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->isEnabled());
        EXPECT_FALSE(Quillrun->Running());
        Answers.Asked.clear();
    }
}

// Run to cursor stops at a line of a unit of a linked (global) project, once.
TEST_F(QuillrunRun, RunToCursorStopsInAUnitOfALinkedProject) {
    const QString lib = InstallGlobalLib();
    const QString unitC =
        Write(u"UnitC.pas"_qs, u"procedure UseLib;\nvar S;\nbegin\n  S := 'x';\n  S := S + Lib1.G;\n"
                               u"  S := S + Lib1.G;\nend;\n"_qs);
    static_cast<TFakeProject*>(Workspace->Projects[0].Get())->DM_AddSourceDocument(unitC);
    Quillrun->GetBreakPoints()->AddBreakPoint(unitC, 3, QString(), true); // S := 'x';
    OnPauses({[&] { Debugger().RunToCursor(lib, 2); }});
    Face()->ExecuteScriptProcedure(Project, unitC, u"UseLib"_qs, QVariant(QVariantList()));
    const QStringList shown = Host.Client.Calls.filter(u"ShowExecutionPoint"_qs);
    // The second call of G runs on: the target is cleared at its stop.
    EXPECT_EQ(shown, QStringList(
                         {u"ShowExecutionPoint %1 3"_qs.arg(unitC), u"ShowExecutionPoint %1 2"_qs.arg(lib)}));
    EXPECT_EQ(Pauses, 2);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
}

// A document may close while a run goes on unpaused (here: a form keeps the run).
TEST_F(QuillrunRun, ADocumentMayCloseWhileTheRunIsNotPaused) {
    Write(u"Unit1.dfm"_qs, u"object Form1: TForm1\n  Caption = 'Kept'\n  FormKind = fkNormal\nend\n"_qs);
    Face()->ExecuteScriptProcedure(Project, Unit1, QString(), QVariant(QVariantList()));
    ASSERT_TRUE(Quillrun->Running());
    InterfacePtr<IDocumentRequest> request(new TDocumentRequest(cDocumentCanClose, 0, nullptr));
    Host.Client.BroadcastNotification(request);
    EXPECT_EQ(request->GetRequestResult(), 0);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == u"Kept"_qs) window->close();
    EXPECT_FALSE(Quillrun->Running());
}

// In test mode a file that cannot be read reaches the launcher as a failure.
TEST_F(QuillrunRun, UnreadableFileInTestModeIsAFailureOfTheProcess) {
    {
        TRegistry registry(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.OpenKey(QString::fromLatin1(cTestModeKey), true));
    }
    EXPECT_THROW(CommandRunScriptFile(Face(), u"FileName=%1"_qs.arg(Dir.filePath(u"missing.pas"_qs))),
                 Exception);
    EXPECT_TRUE(Messages().isEmpty());
    TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(QString::fromLatin1(cTestModeKey));
}
