// Script units with form files, in a script project the running program runs: the script
// makes a second form of its unit's form class, which holds the controls of the unit's form
// (though the project reads the form from its text, not from a file the scripter names), and
// a unit whose form file holds a data module gives the other units its components.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/ScriptDebugDriver.h"
#include "testing/TestSupport.h"

namespace {

const char* const cNotesUnit = R"(uses Store;

procedure Main(Path);
var F, Second;
begin
  AssignFile(F, Path);
  Rewrite(F);
  Second := TNoteForm.Create(nil);
  Second.Caption := 'second';
  Writeln(F, NoteForm.Caption, '|', Second.Caption, '|', Second.Edit1.Text);
  // Any number but 0 sets a Boolean property; each form has its own controls.
  Second.Edit1.Enabled := 5;
  Writeln(F, Second.Edit1.Enabled, '|', NoteForm.Edit1 = Second.Edit1, '|', Second.Edit1 = Second.Edit1);
  Second.Free;
  Writeln(F, StoreData.Timer1.Interval);
  // The other unit's routines and variables by name: a text variable indexed by a number
  // gives that character, a default fills a missing last argument, an element is set.
  Store.Fill;
  Writeln(F, Store.S(2), '|', Store.Sum3(1, 2), '|', Store.Sum3(1, 2, 3));
  try
    Store.Sum3(1);
  except
    Writeln(F, ExceptionMessage);
  end;
  Store.A(1) := 'x';
  Writeln(F, Store.A[0], Store.A[1], Store.A[2]);
  CloseFile(F);
end;
)";

const char* const cNotesForm = R"(object NoteForm: TNoteForm
  Width = 300
  Height = 120
  Caption = 'Notes'
  object Edit1: TXPEdit
    Left = 8
    Top = 8
    Width = 120
    Height = 21
    Text = 'from the file'
  end
end
)";

const char* const cStoreModule = R"(object StoreData: TStoreModule
  Height = 150
  Width = 215
  object Timer1: TTimer
    Interval = 500
  end
end
)";

const char* const cAskUnit = R"(procedure AskRetryClick(Sender);
begin
  AskForm.ModalResult := mrRetry;
end;

procedure Main(Path);
var F;
begin
  AssignFile(F, Path);
  Rewrite(F);
  Writeln(F, AskForm.ShowModal);
  Writeln(F, AskForm.ShowModal);
  Writeln(F, AskForm.ShowModal);
  AskForm.Show;
  try
    AskForm.ShowModal;
  except
    Writeln(F, ExceptionMessage);
  end;
  AskForm.Close;
  CloseFile(F);
end;
)";

const char* const cAskForm = R"(object AskForm: TAskForm
  Width = 300
  Height = 120
  Caption = 'Ask'
  object Ok: TXPButton
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    Caption = 'OK'
    ModalResult = 1
  end
  object No: TWinXPButton
    Left = 90
    Top = 8
    Width = 75
    Height = 25
    Caption = 'No'
    ModalResult = mrNo
  end
  object Again: TXPButton
    Left = 172
    Top = 8
    Width = 75
    Height = 25
    Caption = 'Again'
    OnClick = AskRetryClick
  end
end
)";

} // namespace

// A script shows its form modally three times: the user ends it with the OK button, the No
// button (each with its modal result) and a button whose handler sets the form's
// ModalResult; ShowModal answers each. A form already shown cannot be made modal.
TEST(HostScriptUnitFormsChild, DISABLED_ShowModalAnswersTheModalResultThatEndsIt) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("modal"));
    const QString ask = testing_support::WriteFile(dir + QStringLiteral("/Ask.pas"), cAskUnit);
    testing_support::WriteFile(dir + QStringLiteral("/Ask.dfm"), cAskForm);
    const QString out = dir + QStringLiteral("/out.txt");
    const QString project = host_driver::WriteScriptProject(dir + QStringLiteral("/Ask.PrjScr"), {ask});
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    // The user's clicks, one each time the form shows modally, made from the form's modal loop.
    QStringList clicks{u"Ok"_qs, u"No"_qs, u"Again"_qs};
    struct TUser : QObject {
        QStringList* Clicks = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* form = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::Show && form && form->objectName() == u"AskForm"_qs && form->isModal() &&
                !Clicks->isEmpty())
                if (auto* button = form->findChild<QAbstractButton*>(Clicks->takeFirst()))
                    QTimer::singleShot(0, button, &QAbstractButton::click);
            return false;
        }
    } user;
    user.Clicks = &clicks;
    qApp->installEventFilter(&user);
    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Ask>Main|Param1=%1").arg(out));
    qApp->removeEventFilter(&user);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(testing_support::ReadFile(out).toStdString(), "1\n7\n4\nException\r\nCannot make a visible window modal\n");
}

TEST(HostScriptUnitFormsRun, ShowModalAnswersTheModalResultThatEndsIt) {
    host_driver::RunChildScenario(u"HostScriptUnitFormsChild.DISABLED_ShowModalAnswersTheModalResultThatEndsIt"_qs,
                                  QString());
}

TEST(HostScriptUnitFormsChild, DISABLED_AUnitsFormClassMakesInstancesAndADataModuleServesItsUsers) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("unitforms"));
    const QString notes = testing_support::WriteFile(dir + QStringLiteral("/Notes.pas"), cNotesUnit);
    testing_support::WriteFile(dir + QStringLiteral("/Notes.dfm"), cNotesForm);
    const QString store = testing_support::WriteFile(
        dir + QStringLiteral("/Store.pas"),
        "var S, A;\n\nprocedure Fill;\nbegin\n  S := 'abc';\n  A := [1, 2, 3];\nend;\n\n"
        "function Sum3(a, b; c: Integer = 10);\nbegin\n  Result := a + b + c;\nend;\n\nbegin\nend.\n");
    testing_support::WriteFile(dir + QStringLiteral("/Store.dfm"), cStoreModule);
    const QString out = dir + QStringLiteral("/out.txt");
    const QString project =
        host_driver::WriteScriptProject(dir + QStringLiteral("/Forms.PrjScr"), {notes, store});
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface());
    {
        // A run that stops at an error is ended there, as the user would.
        const InterfacePtr<IQuillrunDebugger> debugger = GetQuillrunInterface()->GetDebugger();
        testing_support::TPauseDriver<IQuillrunDebugger> driver(*debugger, {[&] { debugger->Stop(); }});
        host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Notes>Main|Param1=%1").arg(out));
    }
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(testing_support::ReadFile(out).toStdString(), "Notes|second|from the file\nTrue|False|True\n500\nb|13|6\nBad parameters count\n1x3\n");
}

TEST(HostScriptUnitFormsRun, AUnitsFormClassMakesInstancesAndADataModuleServesItsUsers) {
    host_driver::RunChildScenario(
        u"HostScriptUnitFormsChild.DISABLED_AUnitsFormClassMakesInstancesAndADataModuleServesItsUsers"_qs,
        QString());
}
