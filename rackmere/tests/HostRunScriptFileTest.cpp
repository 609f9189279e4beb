// Script files run by the scripting plug-in's "RunScriptFile" process in the running program:
// each file on the engine of its language, chosen by its extension, with the procedure and
// parameters asked for, though no project holds it; a DelphiScript file as before; a file of
// no language refused with a box that says why. And a script form's themed combo box that the
// script fills and drops down: its list shows under it, the item the user takes with the keys
// goes into the combo box, and Escape after the user's click leaves it as it was. Run in a child process, so
// that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QTest>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/EncodedScriptWriter.h"
#include "testing/TestSupport.h"

namespace host_run_script_file {

struct TFileCase {
    const char* File;
    const char* Text; // none: the encoded VBScript below
    const char* Parameters;
    const char* Shown;
};

// Each script shows what only its own language computes so: VBScript's Mod and Len,
// JScript's shift and method calls.
const TFileCase cFiles[] = {
    {"Report.vbs",
     "Sub Main(P)\n  ShowInfo \"vbs \" & UCase(P) & \" \" & (7 Mod 4) & Len(\"zzz\"), \"Report\"\nEnd Sub\n",
     "|ProcName=Main|Param1=ab", "Report: vbs AB 33"},
    {"Report.js",
     "function Main(p) {\n  ShowInfo('js ' + p.toUpperCase() + ' ' + (7 >> 1) + [1, 2].join('-'), "
     "'Report');\n}\n",
     "|ProcName=Main|Param1=cd", "Report: js CD 31-2"},
    {"Report.vbe", nullptr, "|ProcName=Main", "Report: vbe 42"},
    {"Report.pas",
     "procedure Main(P);\nbegin\n  ShowInfo('pas ' + UpperCase(P) + ' ' + IntToStr(7 div 2), "
     "'Report');\nend;\n",
     "|ProcName=Main|Param1=ef", "Report: pas EF 3"},
};

const char* const cPickUnit = R"(procedure Main;
begin
  PickForm.Combo.Items.Add('red');
  PickForm.Combo.Items.Add('green');
  PickForm.Combo.Items.Add('blue');
  PickForm.Combo.ItemIndex := 0;
  PickForm.Show;
  PickForm.Combo.DropDown;
end;
)";

const char* const cPickForm = R"(object PickForm: TPickForm
  Left = 120
  Top = 120
  Width = 260
  Height = 140
  Caption = 'Pick a colour'
  FormKind = fkNormal
  object Combo: TXPComboBox
    Left = 16
    Top = 16
    Width = 160
    Height = 22
  end
end
)";

// The drop-down list that shows, a window of its own.
QListWidget* ShownList() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* list = qobject_cast<QListWidget*>(window);
            list && list->isVisible() && (list->windowFlags() & Qt::Popup) == Qt::Popup)
            return list;
    return nullptr;
}

} // namespace host_run_script_file

using namespace host_run_script_file;

TEST(HostRunScriptFileChild, DISABLED_EachFileRunsInItsLanguage) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("scriptfiles"));
    host_driver::TWorkspaceHost host(QStringList{});
    host_driver::TShownDialogs dialogs;
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";

    for (const TFileCase& c : cFiles) {
        SCOPED_TRACE(c.File);
        const QString file = folder + u'/' + QLatin1String(c.File);
        if (c.Text)
            testing_support::WriteFile(file, c.Text);
        else
            testing_support::WriteFile(
                file,
                testing_support::EncodeScript(
                    QStringLiteral("Sub Main\r\n  ShowInfo \"vbe \" & 6 * 7, \"Report\"\r\nEnd Sub\r\n"))
                    .toUtf8());
        host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + file + QLatin1String(c.Parameters));
        EXPECT_EQ(dialogs.Shown.join(u'|').toStdString(), c.Shown);
        dialogs.Shown.clear();
    }

    const QString text = testing_support::WriteFile(folder + QStringLiteral("/Notes.txt"), "ShowInfo 'no'\n");
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=") + text);
    ASSERT_EQ(dialogs.Shown.size(), 1);
    EXPECT_TRUE(dialogs.Shown[0].contains(
        QStringLiteral("Cannot run \"%1\": no scripting language runs files of the extension \".txt\".")
            .arg(text)))
        << dialogs.Shown[0].toStdString();
}

TEST(HostRunScriptFileChild, DISABLED_AScriptDropsDownAComboBoxAndTheUserPicks) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("scriptcombo"));
    testing_support::WriteFile(dir + QStringLiteral("/Pick.pas"), cPickUnit);
    testing_support::WriteFile(dir + QStringLiteral("/Pick.dfm"), cPickForm);
    const QString project = dir + QStringLiteral("/Pick.PrjScr");
    testing_support::WriteFile(project,
                               "[Design]\r\nVersion=1.0\r\n\r\n[Document1]\r\nDocumentPath=Pick.pas\r\n");
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;

    host.Send("Quillrun:RunScript", QStringLiteral("ProcName=Pick>Main"));
    QComboBox* combo = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->windowTitle() == QStringLiteral("Pick a colour"))
                    combo = window->findChild<QComboBox*>(QStringLiteral("Combo"));
            return combo && combo->isVisible();
        },
        30000))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(combo->currentText(), QStringLiteral("red"));

    // The script dropped the list down under the combo box with its items.
    QListWidget* list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (list = ShownList()) != nullptr; }, 5000));
    EXPECT_EQ(list->pos(), combo->mapToGlobal(QPoint(0, combo->height())));
    QStringList listed;
    for (int i = 0; i < list->count(); ++i)
        listed << list->item(i)->text();
    EXPECT_EQ(listed.join(u' ').toStdString(), "red green blue");
    QWidget* form = combo->window();
    QImage shot(form->width(), form->height() + list->height(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    QPainter canvas(&shot);
    canvas.drawImage(0, 0, form->grab().toImage());
    canvas.drawImage(combo->mapTo(form, QPoint(0, combo->height())), list->grab().toImage());
    canvas.end();
    QDir().mkpath(testing_support::ScreenshotsDir());
    EXPECT_TRUE(shot.save(testing_support::ScreenshotsDir() + QStringLiteral("/script-combo-popup.png")));

    // Down and Enter take the next item; the list closes.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(combo->currentText(), QStringLiteral("green"));

    // The user's click drops it down again, Escape leaves the combo box as it was.
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (list = ShownList()) != nullptr; }, 5000));
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(combo->currentText(), QStringLiteral("green"));
    form->close();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostRunScriptFileRun, ScriptFormsComboBoxDropsDownInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostRunScriptFileChild.DISABLED_AScriptDropsDownAComboBoxAndTheUserPicks"),
        QString());
}

TEST(HostRunScriptFileRun, RackmereRunsScriptFilesInTheirLanguages) {
    host_driver::RunChildScenario(QStringLiteral("HostRunScriptFileChild.DISABLED_EachFileRunsInItsLanguage"),
                                  QString());
}
