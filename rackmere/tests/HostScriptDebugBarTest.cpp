// A DelphiScript unit debugged from its editor in the running program: a breakpoint set in
// the margin holds the run, and the editor's debug bar goes on from there as the user
// chooses: Evaluate... and Call Stack read the paused routine, Step Into goes into the
// called routine, Step Over past it, Run to the next stop, Run To Cursor to the caret's line
// and Reset ends the run, Pause holds one that loops without end; with no script held,
// Run and the steps start the script's routine and the others say why they cannot act. A unit changed in its
// editor and not saved runs as the editor holds it. Run in a child process, so that the host's modules are
// loaded by this run alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <QToolBar>

#include <Qsci/qsciscintilla.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/Screenshot.h"
#include "testing/ScriptDebugDriver.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace script_debug_bar {

constexpr int cExecutionMarker = 1 << 2;

// Lines (0-based): 2 Add's body, 10 the call in the loop, 13 the line that writes the total.
const char* const cSteps = R"(procedure Add(var Total; I);
begin
  Total := Total + I;
end;

procedure Main;
var I, Total, F;
begin
  Total := 0;
  for I := 1 to 3 do
    Add(Total, I);
  AssignFile(F, '%1');
  Rewrite(F);
  Writeln(F, Total);
  CloseFile(F);
end;
)";

// Every box the program shows, "<caption>: <text>", answered OK; an input box is answered
// with the next of Entries. The editor is a module of its own, so its boxes are watched
// for as windows.
class TAnsweredDialogs {
public:
    TAnsweredDialogs() {
        FWatch.setInterval(5);
        FWatch.callOnTimeout([this] {
            for (const QPointer<QWidget>& window : testing_support::GuardedTopLevelWidgets()) {
                if (!window || !window->isVisible()) continue;
                if (auto* box = qobject_cast<QMessageBox*>(window.data())) {
                    Shown << box->windowTitle() + QStringLiteral(": ") + box->text();
                    box->done(QMessageBox::Ok);
                } else if (auto* input = qobject_cast<QInputDialog*>(window.data())) {
                    Shown << input->windowTitle() + QStringLiteral(": ") + input->labelText();
                    input->setTextValue(Entries.isEmpty() ? QString() : Entries.takeFirst());
                    input->accept();
                }
            }
        });
        FWatch.start();
    }
    QStringList Shown;
    QStringList Entries;

private:
    QTimer FWatch;
};

} // namespace script_debug_bar

using namespace script_debug_bar;

TEST(HostScriptDebugBarChild, DISABLED_ADelphiScriptRunIsSteppedAndReadFromItsEditorsDebugBar) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("debugbar"));
    const QString out = folder + QStringLiteral("/total.txt");
    const QString script = testing_support::WriteFile(folder + QStringLiteral("/Steps.pas"),
                                                      QString::fromLatin1(cSteps).arg(out).toUtf8());
    host_driver::TWorkspaceHost host({script});
    TAnsweredDialogs dialogs;
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun);
    const InterfacePtr<IQuillrunDebugger> debugger = quillrun->GetDebugger();
    QsciScintilla* editor = host_panels::ShownEditorOf(QStringLiteral("Steps.pas"));
    ASSERT_TRUE(editor);
    auto* bar = editor->parentWidget()->findChild<QToolBar*>(QStringLiteral("DebugBar"));
    ASSERT_TRUE(bar);
    const auto command = [&](const char* AName) {
        auto* action = bar->findChild<QAction*>(QLatin1String(AName));
        EXPECT_TRUE(action) << AName;
        if (action) action->trigger();
    };
    QStringList captions;
    for (const QAction* action : bar->actions())
        captions << action->text();
    EXPECT_EQ(captions, QStringList({u"Run"_qs, u"Step Into"_qs, u"Step Over"_qs, u"Run To Cursor"_qs,
                                     u"Pause"_qs, u"Reset"_qs, u"Evaluate..."_qs, u"Call Stack"_qs}));

    // Nothing held: Evaluate and Reset say why they do nothing.
    command("Action_Evaluate");
    command("Action_Reset");
    EXPECT_EQ(dialogs.Shown.size(), 2);
    EXPECT_TRUE(dialogs.Shown.value(0).contains(QLatin1String("No script is paused")))
        << dialogs.Shown.value(0).toStdString();
    EXPECT_TRUE(dialogs.Shown.value(1).endsWith(QLatin1String("No script runs: there is nothing to reset")))
        << dialogs.Shown.value(1).toStdString();
    dialogs.Shown.clear();

    const auto shownLine = [&] {
        for (int line = 0; line < editor->lines(); ++line)
            if (editor->markersAtLine(line) & cExecutionMarker) return line;
        return -1;
    };
    // Nothing held, Step Into starts the script: "Select Item To Run" asks for the routine
    // (Main), and the run stops at its first statement; Step Over goes to the next line and
    // Run ends the run. The routine is asked for once: Step Over, Run and Run To Cursor start
    // Main again.
    {
        host_driver::TSelectItemToRun pick(u"Main"_qs);
        QList<int> stops;
        testing_support::TPauseDriver<IQuillrunDebugger> driver(
            *debugger, {[&] { command("Action_StepOver"); }, [&] { command("Action_Run"); },
                        [&] { command("Action_Reset"); }, [&] { command("Action_Reset"); }});
        driver.OnEachPause = [&] { stops << shownLine(); };
        command("Action_StepInto");
        EXPECT_EQ(testing_support::ReadFile(out).trimmed().toStdString(), "6");
        QFile::remove(out);
        command("Action_StepOver");
        EXPECT_FALSE(QFile::exists(out)) << "Reset ended the second run";
        command("Action_Run");
        EXPECT_EQ(testing_support::ReadFile(out).trimmed().toStdString(), "6");
        // Run To Cursor starts it too and stops at the caret's line.
        editor->setCursorPosition(13, 0);
        command("Action_RunToCursor");
        EXPECT_EQ(driver.Pauses, 4);
        EXPECT_EQ(stops, QList<int>({8, 9, 8, 13}));
        EXPECT_EQ(pick.Picked, QStringList({u"Main"_qs})) << pick.Problems.join(u'|').toStdString();
    }
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'|').toStdString();

    emit editor->marginClicked(1, 10, Qt::NoModifier);
    ASSERT_TRUE(quillrun->GetBreakPoints()->IsBreakPointEnabled(script, 10));
    QList<int> lines;
    const std::vector<std::function<void()>> steps = {
        [&] {
            dialogs.Entries << u"I * 10"_qs;
            command("Action_Evaluate");
            command("Action_CallStack");
            editor->window()->resize(640, 420);
            SaveScreenshot(*editor->window(), u"script-debug-bar-paused"_qs);
            command("Action_StepInto");
        },
        [&] {
            command("Action_CallStack");
            command("Action_StepOver");
        },
        [&] { command("Action_Run"); },
        [&] {
            // The breakpoint off again; the caret's line is the next stop.
            emit editor->marginClicked(1, 10, Qt::NoModifier);
            editor->setCursorPosition(13, 0);
            command("Action_RunToCursor");
        },
        [&] {
            // A text shows quoted as the script would write it.
            dialogs.Entries << u"Total"_qs << u"'It''s'"_qs;
            command("Action_Evaluate");
            command("Action_Evaluate");
            command("Action_Run");
        },
    };
    {
        testing_support::TPauseDriver<IQuillrunDebugger> driver(*debugger, steps);
        driver.OnEachPause = [&] { lines << shownLine(); };
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Steps>Main"));
        EXPECT_EQ(driver.Pauses, int(steps.size())) << dialogs.Shown.join(u'|').toStdString();
    }
    // At the call, in Add, at Add's end, back at the call on the loop's next pass, then at
    // the caret.
    EXPECT_EQ(lines, QList<int>({10, 2, 3, 10, 13}));
    EXPECT_EQ(dialogs.Shown,
              QStringList({u"Evaluate: Expression:"_qs, u"Evaluate: I * 10 = 10"_qs,
                           u"Call Stack: Main (Steps.pas, line 11)"_qs,
                           u"Call Stack: Add (Steps.pas, line 3)\nMain (Steps.pas, line 11)"_qs,
                           u"Evaluate: Expression:"_qs, u"Evaluate: Total = 6"_qs,
                           u"Evaluate: Expression:"_qs, u"Evaluate: 'It''s' = 'It''s'"_qs}));
    EXPECT_EQ(testing_support::ReadFile(out).trimmed().toStdString(), "6");
    dialogs.Shown.clear();

    // Reset ends a held run: nothing after the breakpoint runs.
    QFile::remove(out);
    emit editor->marginClicked(1, 10, Qt::NoModifier);
    {
        testing_support::TPauseDriver<IQuillrunDebugger> driver(*debugger,
                                                                {[&] { command("Action_Reset"); }});
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Steps>Main"));
        EXPECT_EQ(driver.Pauses, 1);
    }
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(debugger->GetState(), cDebuggerState_Stopped);
}

// Pause holds a script that loops without end, where it is; Reset ends it.
TEST(HostScriptDebugBarChild, DISABLED_PauseHoldsALoopingScriptAndResetEndsIt) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("pause"));
    const QString script = testing_support::WriteFile(
        folder + QStringLiteral("/Loops.pas"),
        "procedure Main;\nvar I;\nbegin\n  I := 0;\n  while True do\n    I := I + 1;\nend;\n");
    host_driver::TWorkspaceHost host({script});
    TAnsweredDialogs dialogs;
    const InterfacePtr<IQuillrunDebugger> debugger = GetQuillrunInterface()->GetDebugger();
    QsciScintilla* editor = host_panels::ShownEditorOf(QStringLiteral("Loops.pas"));
    ASSERT_TRUE(editor);
    auto* bar = editor->parentWidget()->findChild<QToolBar*>(QStringLiteral("DebugBar"));
    ASSERT_TRUE(bar);
    const auto command = [&](const char* AName) {
        if (auto* action = bar->findChild<QAction*>(QLatin1String(AName))) action->trigger();
    };
    // Pressed once the run is under way.
    QTimer press;
    press.setInterval(5);
    press.callOnTimeout([&] {
        if (debugger->GetState() != cDebuggerState_Running) return;
        press.stop();
        command("Action_Pause");
    });
    press.start();
    QString counted;
    bool keptOpen = false;
    const QString closeUnit = u"ObjectKind=DocumentList|Document1="_qs + script;
    {
        testing_support::TPauseDriver<IQuillrunDebugger> driver(*debugger, {[&] {
            counted = debugger->Evaluate(u"I > 0"_qs, 0);
            // The paused unit's document cannot be closed under the run.
            host.Send("Atlasdesk:CloseObject", closeUnit);
            keptOpen = host_panels::ShownEditorOf(QStringLiteral("Loops.pas")) != nullptr;
            command("Action_Reset");
        }});
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Loops>Main"));
        EXPECT_EQ(driver.Pauses, 1);
    }
    EXPECT_EQ(counted, u"True"_qs);
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(debugger->GetState(), cDebuggerState_Stopped);
    EXPECT_EQ(dialogs.Shown, QStringList{u"Error: Corlith cannot close the current document when a script is stopped "
                                         u"on a breakpoint."_qs});
    // Once the run is over it closes.
    dialogs.Shown.clear();
    host.Send("Atlasdesk:CloseObject", closeUnit);
    EXPECT_TRUE(QTest::qWaitFor([] { return host_panels::ShownEditorOf(QStringLiteral("Loops.pas")) == nullptr; },
                                10000));
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostScriptDebugBarRun, PauseHoldsALoopingScriptAndResetEndsIt) {
    host_driver::RunChildScenario(
        u"HostScriptDebugBarChild.DISABLED_PauseHoldsALoopingScriptAndResetEndsIt"_qs, QString());
}

TEST(HostScriptDebugBarRun, ADelphiScriptRunIsSteppedAndReadFromItsEditorsDebugBar) {
    host_driver::RunChildScenario(
        u"HostScriptDebugBarChild.DISABLED_ADelphiScriptRunIsSteppedAndReadFromItsEditorsDebugBar"_qs,
        QString());
}

TEST(HostScriptDebugBarChild, DISABLED_AnEditedUnitRunsAsItsEditorHoldsIt) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("edited"));
    const QString script = testing_support::WriteFile(folder + QStringLiteral("/Edited.pas"),
                                                      "procedure Main;\nbegin\n  ShowInfo('saved');\nend;\n");
    host_driver::TWorkspaceHost host({script});
    host_driver::TShownDialogs dialogs;
    QsciScintilla* editor = host_panels::ShownEditorOf(QStringLiteral("Edited.pas"));
    ASSERT_TRUE(editor);
    editor->setText(
        u"procedure Main;\nbegin\n  ShowInfo('edited');\nend;\n\nprocedure Added;\nbegin\n  ShowInfo('added');\nend;\n"_qs);
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Edited>Main"));
    // A routine only the editor has is found and run too.
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Edited>Added"));
    EXPECT_EQ(dialogs.Shown.join(u'|').toStdString(), "Information: edited|Information: added");
    EXPECT_TRUE(testing_support::ReadFile(script).contains("'saved'")) << "the file is left as it was";
}

TEST(HostScriptDebugBarRun, AnEditedUnitRunsAsItsEditorHoldsIt) {
    host_driver::RunChildScenario(u"HostScriptDebugBarChild.DISABLED_AnEditedUnitRunsAsItsEditorHoldsIt"_qs,
                                  QString());
}

// Evaluate... in a paused run shows a value as the script would write it: nested arrays row
// by row with their texts quoted, an object as its class with its properties under the
// names a script uses (a form's button by its name, caption and tag), an unknown name as
// the error it raises.
TEST(HostScriptDebugBarChild, DISABLED_EvaluateShowsArraysObjectsAndAFormsButton) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("eval"));
    testing_support::WriteFile(folder + QStringLiteral("/Eval.dfm"), R"(object EvalForm: TEvalForm
  Width = 300
  Height = 110
  Caption = 'Eval'
  object Button1: TButton
    Left = 16
    Top = 16
    Width = 75
    Height = 25
    Caption = 'Go'
  end
end
)");
    const QString script = testing_support::WriteFile(
        folder + QStringLiteral("/Eval.pas"),
        "procedure Main;\nvar A, L;\nbegin\n  A := [['a', 'b', 'c'], ['d', 'e', 'f']];\n"
        "  L := TStringList.Create;\n  L.Add('x');\nend;\n");
    host_driver::TWorkspaceHost host({script});
    TAnsweredDialogs dialogs;
    const InterfacePtr<IQuillrunDebugger> debugger = GetQuillrunInterface()->GetDebugger();
    QsciScintilla* editor = host_panels::ShownEditorOf(QStringLiteral("Eval.pas"));
    ASSERT_TRUE(editor);
    auto* bar = editor->parentWidget()->findChild<QToolBar*>(QStringLiteral("DebugBar"));
    ASSERT_TRUE(bar);
    auto* evaluate = bar->findChild<QAction*>(QStringLiteral("Action_Evaluate"));
    ASSERT_TRUE(evaluate);
    emit editor->marginClicked(1, 5, Qt::NoModifier);
    {
        testing_support::TPauseDriver<IQuillrunDebugger> driver(*debugger, {[&] {
            dialogs.Entries << u"A"_qs << u"L"_qs << u"EvalForm.Button1"_qs << u"NoSuchName"_qs;
            for (int i = 0; i < 4; ++i)
                evaluate->trigger();
            debugger->Run();
        }});
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Eval>Main"));
        EXPECT_EQ(driver.Pauses, 1);
    }
    QStringList shown;
    for (const QString& box : dialogs.Shown)
        if (box != u"Evaluate: Expression:"_qs) shown << box;
    ASSERT_EQ(shown.size(), 4) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[0], u"Evaluate: A = [['a', 'b', 'c'], ['d', 'e', 'f']]"_qs);
    EXPECT_EQ(
        shown[1],
        u"Evaluate: L = TStringList (Sorted = False, Duplicates = 0, CaseSensitive = False, Text = '', Count = 0, "
        u"CommaText = '')"_qs)
        << shown[1].toStdString();
    EXPECT_TRUE(
        shown[2].startsWith(u"Evaluate: EvalForm.Button1 = TButton (Name: 'Button1', Caption = 'Go', "_qs))
        << shown[2].toStdString();
    EXPECT_TRUE(shown[2].contains(u"Left = 16"_qs) && shown[2].contains(u"Tag = 0"_qs))
        << shown[2].toStdString();
    EXPECT_FALSE(shown[2].contains(u"windowTitle"_qs))
        << "the widget's own Qt properties are no script names";
    EXPECT_EQ(shown[3], u"Evaluate: NoSuchName = Undeclared identifier: NoSuchName"_qs);
}

TEST(HostScriptDebugBarRun, EvaluateShowsArraysObjectsAndAFormsButton) {
    host_driver::RunChildScenario(
        u"HostScriptDebugBarChild.DISABLED_EvaluateShowsArraysObjectsAndAFormsButton"_qs, QString());
}

// A click on a form of a run paused at a breakpoint runs none of the script's procedures:
// the run goes on from where it stood and shows the form's caption untouched; once it has
// ended, the same click runs the form's handler.
TEST(HostScriptDebugBarChild, DISABLED_AFormOfAPausedRunTakesNoScriptEvents) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("paused form"));
    testing_support::WriteFile(folder + QStringLiteral("/Paused.dfm"), R"(object PausedForm: TPausedForm
  Width = 300
  Height = 110
  Caption = 'Paused'
  object Go: TButton
    Left = 16
    Top = 16
    Width = 75
    Height = 25
    Caption = 'Go'
    OnClick = GoClick
  end
end
)");
    const QString script = testing_support::WriteFile(
        folder + QStringLiteral("/Paused.pas"),
        "procedure GoClick(Sender);\nbegin\n  PausedForm.Caption := PausedForm.Caption + ' clicked';\nend;\n\n"
        "procedure Main;\nbegin\n  PausedForm.Show;\n  PausedForm.Tag := 1;\n  ShowInfo(PausedForm.Caption);\nend;\n");
    host_driver::TWorkspaceHost host({script});
    TAnsweredDialogs dialogs;
    const InterfacePtr<IQuillrunDebugger> debugger = GetQuillrunInterface()->GetDebugger();
    QsciScintilla* editor = host_panels::ShownEditorOf(QStringLiteral("Paused.pas"));
    ASSERT_TRUE(editor);
    emit editor->marginClicked(1, 8, Qt::NoModifier);
    QAbstractButton* go = nullptr;
    {
        testing_support::TPauseDriver<IQuillrunDebugger> driver(*debugger, {[&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->windowTitle() == u"Paused"_qs && window->isVisible())
                    go = window->findChild<QAbstractButton*>(u"Go"_qs);
            if (go) go->click();
            debugger->Run();
        }});
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Paused>Main"));
        EXPECT_EQ(driver.Pauses, 1);
    }
    ASSERT_TRUE(go);
    EXPECT_EQ(dialogs.Shown.join(u'\n').toStdString(), "Information: Paused");
    go->click();
    EXPECT_EQ(go->window()->windowTitle().toStdString(), "Paused clicked");
}

TEST(HostScriptDebugBarRun, AFormOfAPausedRunTakesNoScriptEvents) {
    host_driver::RunChildScenario(u"HostScriptDebugBarChild.DISABLED_AFormOfAPausedRunTakesNoScriptEvents"_qs,
                                  QString());
}

// A Tcl script runs without the debugger: its editor's Step Into says so and leaves nothing
// waiting, so the script runs whole afterwards.
TEST(HostScriptDebugBarChild, DISABLED_ATclScriptIsNotSteppedAndStillRuns) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("tcl"));
    const QString out = folder + QStringLiteral("/out.txt");
    const QString script = testing_support::WriteFile(
        folder + QStringLiteral("/Whole.tcl"),
        QStringLiteral("set f [open \"%1\" w]\nputs $f whole\nclose $f\n").arg(out).toUtf8());
    host_driver::TWorkspaceHost host({script});
    TAnsweredDialogs dialogs;
    QsciScintilla* editor = host_panels::ShownEditorOf(QStringLiteral("Whole.tcl"));
    ASSERT_TRUE(editor);
    auto* bar = editor->parentWidget()->findChild<QToolBar*>(QStringLiteral("DebugBar"));
    ASSERT_TRUE(bar);
    auto* step = bar->findChild<QAction*>(QStringLiteral("Action_StepInto"));
    ASSERT_TRUE(step);
    step->trigger();
    EXPECT_EQ(
        dialogs.Shown.join(u'|').toStdString(),
        "Information: Whole.tcl cannot be stepped: Tcl scripts run without the debugger. Run runs it whole.");
    EXPECT_FALSE(QFile::exists(out));
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1").arg(script));
    EXPECT_EQ(testing_support::ReadFile(out).trimmed().toStdString(), "whole");
}

TEST(HostScriptDebugBarRun, ATclScriptIsNotSteppedAndStillRuns) {
    host_driver::RunChildScenario(u"HostScriptDebugBarChild.DISABLED_ATclScriptIsNotSteppedAndStillRuns"_qs,
                                  QString());
}
