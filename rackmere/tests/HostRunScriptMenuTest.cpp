// Scripts started from the running program's menus: "Run Script..." of the rack's menu opens
// "Select Item To Run" over the workspace's script projects; the procedure picked runs, its
// lines arrive in the Output panel, and the next time the dialog offers it first, ready to
// run. A unit whose form is a panel shows docked in a frame of the host, not as a window of
// its own. Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_run_script_menu {

constexpr int cStepTimeout = 30000;

const char* const cGreeter = R"(procedure SayHello;
begin
  Writeln('Hello from the script');
  Write('second ');
  Writeln('line');
end;

procedure Quiet;
begin
end;
)";

const char* const cPanelUnit = R"(procedure PanelFormShow(Sender);
begin
  PanelForm.LabelState.Caption := 'Shown by the script';
end;
)";

const char* const cPanelForm = R"(object PanelForm: TPanelForm
  Left = 0
  Top = 0
  Width = 300
  Height = 110
  Caption = 'Script Panel'
  FormKind = fkServerPanel
  OnShow = PanelFormShow
  object LabelState: TLabel
    Left = 16
    Top = 16
    Width = 260
    Height = 20
    Caption = 'not shown yet'
  end
end
)";

QTreeWidgetItem* Node(QTreeWidget* Tree, const QString& Text) {
    const QList<QTreeWidgetItem*> found = Tree->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList TopLevel(QTreeWidget* Tree) {
    QStringList names;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        names << Tree->topLevelItem(i)->text(0);
    return names;
}

// The user's part in "Select Item To Run", one dialog a run: the first picks SayHello, the
// second runs what the dialog offers first, the third picks the panel's module.
class TPicks : public host_driver::TModalSteps {
public:
    int Runs = 0;
    QStringList Offered;   // the projects as each dialog lists them
    QString FirstSelected; // what the second dialog found selected
    bool FirstBold = false;

protected:
    void Step() override {
        // Served once the user can work it: the client's busy state holds a module's windows
        // disabled for a moment after they show.
        const auto ready = [](QWidget& Dialog) {
            return Dialog.isEnabled() && Dialog.findChild<QTreeWidget*>("tvProcedures");
        };
        At("Form_RunScriptParameters", 0, ready, [this](QWidget& Dialog) {
            auto* tree = Dialog.findChild<QTreeWidget*>("tvProcedures");
            auto* ok = Dialog.findChild<QPushButton*>("btnOk");
            Offered << TopLevel(tree).join(u',');
            const int run = Runs++;
            if (run == 1) {
                QTreeWidgetItem* current = tree->currentItem();
                FirstSelected = current ? current->text(0) : QString();
                FirstBold = current && current->font(0).bold();
                Dialog.resize(360, 420);
                SaveScreenshot(Dialog, QStringLiteral("script-select-item-to-run"));
            } else {
                const QString pick = run == 0 ? QStringLiteral("SayHello") : QStringLiteral("Panel.pas");
                QTreeWidgetItem* node = Node(tree, pick);
                if (!node) return Fail(Dialog, QStringLiteral("no %1 offered").arg(pick));
                tree->setCurrentItem(node);
            }
            if (!ok || !ok->isEnabled()) return Fail(Dialog, QStringLiteral("OK is not ready"));
            // The dialog's modal loop ends once this step has returned.
            ok->click();
        });
    }
};

QString OutputText() {
    rackmere::TServerViewPanelForm* output = host_panels::ShowFromRackMenu(QStringLiteral("Output"));
    auto* memo = output ? output->findChild<QPlainTextEdit*>(QStringLiteral("OutputMemo")) : nullptr;
    return memo ? memo->toPlainText() : QStringLiteral("<no Output panel>");
}

} // namespace host_run_script_menu

using namespace host_run_script_menu;

TEST(HostRunScriptMenuChild, DISABLED_RunScriptFromTheRacksMenuRunsThePickedProcedureAndDocksAPanelForm) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("scripts"));
    testing_support::WriteFile(dir + QStringLiteral("/Greeter.pas"), cGreeter);
    testing_support::WriteFile(dir + QStringLiteral("/Panel.pas"), cPanelUnit);
    testing_support::WriteFile(dir + QStringLiteral("/Panel.dfm"), cPanelForm);
    const QString project = host_driver::WriteScriptProject(dir + QStringLiteral("/Tools.PrjScr"),
                                                            {u"Greeter.pas"_qs, u"Panel.pas"_qs});
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    rackmere::TMainForm* main = rackmere::MainForm();
    ASSERT_TRUE(main);
    main->show();
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun) << "the host started the scripting module";

    // The entry is in the tray's menu too.
    ASSERT_TRUE(main->PopupMenuPopup());
    EXPECT_TRUE(gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Run Script...")));

    TPicks picks;
    QStringList entries;
    ASSERT_TRUE(host_panels::ChooseFromRackMenu(QStringLiteral("Run Script..."), &entries))
        << entries.join(u'|').toStdString();
    EXPECT_EQ(picks.Runs, 1) << picks.Problems.join(u'\n').toStdString()
                             << dialogs.Shown.join(u'\n').toStdString();
    const QString first = OutputText();
    EXPECT_TRUE(first.contains(QStringLiteral("Hello from the script\nsecond line"))) << first.toStdString();
    if (rackmere::TServerViewPanelForm* output = host_panels::ViewWindow(QStringLiteral("Output"))) {
        output->resize(420, 160);
        if (QTest::qWaitForWindowExposed(output))
            SaveScreenshot(*output, QStringLiteral("script-output-panel"));
    }

    // Again: the procedure run last is offered first, selected and marked; OK runs it.
    ASSERT_TRUE(host_panels::ChooseFromRackMenu(QStringLiteral("Run Script..."), &entries));
    EXPECT_EQ(picks.FirstSelected, QStringLiteral("SayHello"));
    EXPECT_TRUE(picks.FirstBold);
    ASSERT_EQ(picks.Offered.size(), 2);
    EXPECT_TRUE(picks.Offered[1].startsWith(QStringLiteral("Tools.PrjScr")))
        << picks.Offered[1].toStdString();
    EXPECT_EQ(OutputText().count(QStringLiteral("Hello from the script")), 2);

    // The panel unit: its form shows in a frame of the host, the script's OnShow having run.
    ASSERT_TRUE(host_panels::ChooseFromRackMenu(QStringLiteral("Run Script..."), &entries));
    rackmere::TServerViewPanelForm* frame = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            frame = host_panels::ViewWindow(QStringLiteral("Script Panel"));
            return frame && frame->isVisible();
        },
        cStepTimeout))
        << picks.Problems.join(u'\n').toStdString() << dialogs.Shown.join(u'\n').toStdString();
    auto* label = frame->findChild<QLabel*>(QStringLiteral("LabelState"));
    ASSERT_TRUE(label) << "the form is inside the host's frame";
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("Shown by the script"));
    QWidget* form = label->window() == frame ? label->parentWidget() : nullptr;
    ASSERT_TRUE(form) << "no window of its own";
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible() && window != frame &&
                     window->windowTitle() == QStringLiteral("Script Panel"))
            << "a free window of the form";
    EXPECT_TRUE(quillrun->GetRunningProjectFileName().endsWith(QStringLiteral("Tools.PrjScr")))
        << "the run lasts while the panel shows";
    frame->resize(340, 160);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    SaveScreenshot(*frame, QStringLiteral("script-panel-form"));

    // The user closes the host's frame: the run ends.
    frame->close();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return quillrun->GetRunningProjectFileName().isEmpty(); }, cStepTimeout));
    EXPECT_TRUE(picks.Problems.isEmpty()) << picks.Problems.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostRunScriptMenuRun, ScriptsStartFromTheRacksMenuInTheRunningProgram) {
    host_driver::RunChildScenario(
        u"HostRunScriptMenuChild.DISABLED_RunScriptFromTheRacksMenuRunsThePickedProcedureAndDocksAPanelForm"_qs,
        QString());
}

namespace host_run_script_menu {

// The user's part in the dialogs of a project's "Run...": each names what it found selected
// and its projects, then picks the procedure of its turn (none: Cancel).
class TProjectRunPicks : public host_driver::TModalSteps {
public:
    QStringList Picks;    // one per dialog; empty: Cancel
    QStringList Selected; // what each dialog found selected
    QStringList Offered;  // the projects each dialog lists
    int Runs = 0;

protected:
    void Step() override {
        const auto ready = [](QWidget& Dialog) {
            return Dialog.isEnabled() && Dialog.findChild<QTreeWidget*>("tvProcedures");
        };
        At("Form_RunScriptParameters", 0, ready, [this](QWidget& Dialog) {
            auto* tree = Dialog.findChild<QTreeWidget*>("tvProcedures");
            QTreeWidgetItem* current = tree->currentItem();
            Selected << (current ? current->text(0) : QString());
            Offered << TopLevel(tree).join(u',');
            if (Runs == 1) SaveScreenshot(Dialog, QStringLiteral("script-project-run-select-item"));
            const QString pick = Picks.value(Runs++);
            if (pick.isEmpty()) {
                if (auto* cancel = Dialog.findChild<QPushButton*>("btnCancel")) cancel->click();
                return;
            }
            QTreeWidgetItem* node = Node(tree, pick);
            if (!node) return Fail(Dialog, QStringLiteral("no %1 offered").arg(pick));
            tree->setCurrentItem(node);
            auto* ok = Dialog.findChild<QPushButton*>("btnOk");
            if (!ok || !ok->isEnabled()) return Fail(Dialog, QStringLiteral("OK is not ready"));
            ok->click();
        });
    }
};

} // namespace host_run_script_menu

// A script project's own "Run..." in the Projects panel opens "Select Item To Run" over that
// project alone every time, with the procedure run last selected, rather than running it again
// at once; the pick runs and is remembered, Cancel runs nothing.
TEST(HostRunScriptMenuChild, DISABLED_AProjectsRunOffersItsProceduresEachTime) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("scripts"));
    testing_support::WriteFile(dir + QStringLiteral("/Greeter.pas"), cGreeter);
    const QString project =
        host_driver::WriteScriptProject(dir + QStringLiteral("/Tools.PrjScr"), {u"Greeter.pas"_qs});
    const QString otherDir = testing_support::MakeTempDir(QStringLiteral("other"));
    testing_support::WriteFile(otherDir + QStringLiteral("/Other.pas"), cGreeter);
    const QString other =
        host_driver::WriteScriptProject(otherDir + QStringLiteral("/Other.PrjScr"), {u"Other.pas"_qs});
    host_driver::TWorkspaceHost host({project, other});
    host_driver::TShownDialogs dialogs;
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun) << "the host started the scripting module";
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);

    TProjectRunPicks picks;
    picks.Picks = {u"SayHello"_qs, u"Quiet"_qs, QString()};
    const auto run = [&] {
        // The project's node, whatever marks its caption carries.
        QString caption;
        for (const QString& row : host_panels::Captions(tree))
            if (row.trimmed().startsWith(QLatin1String("Tools.PrjScr"))) caption = row.trimmed();
        bool chosen = false;
        const QStringList seen =
            host_panels::ChooseFromMenu(tree, host_panels::NodeOf(tree, caption), u"Run..."_qs, {}, &chosen);
        EXPECT_TRUE(chosen) << caption.toStdString() << ": " << seen.join(u'|').toStdString();
    };
    run();
    ASSERT_EQ(picks.Runs, 1) << picks.Problems.join(u'\n').toStdString()
                             << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(OutputText().count(QStringLiteral("Hello from the script")), 1);
    EXPECT_EQ(quillrun->GetStartProcedure(project).section(u'>', 1), QStringLiteral("SayHello"));

    // Again: the dialog shows with the procedure run last selected; another one is picked.
    run();
    ASSERT_EQ(picks.Runs, 2) << "the second Run... ran without asking";
    EXPECT_EQ(picks.Selected.value(1), QStringLiteral("SayHello"));
    EXPECT_EQ(quillrun->GetStartProcedure(project).section(u'>', 1), QStringLiteral("Quiet"));
    EXPECT_EQ(OutputText().count(QStringLiteral("Hello from the script")), 1) << "Quiet ran, not SayHello";

    // Cancel runs nothing and keeps the choice.
    run();
    ASSERT_EQ(picks.Runs, 3);
    EXPECT_EQ(picks.Selected.value(2), QStringLiteral("Quiet"));
    EXPECT_EQ(quillrun->GetStartProcedure(project).section(u'>', 1), QStringLiteral("Quiet"));
    EXPECT_EQ(OutputText().count(QStringLiteral("Hello from the script")), 1);
    // Each dialog lists the project of the menu alone.
    for (const QString& offered : picks.Offered)
        EXPECT_EQ(offered, QStringLiteral("Tools.PrjScr"));
    EXPECT_TRUE(picks.Problems.isEmpty()) << picks.Problems.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostRunScriptMenuRun, AProjectsRunOffersItsProceduresEachTimeInTheRunningProgram) {
    host_driver::RunChildScenario(
        u"HostRunScriptMenuChild.DISABLED_AProjectsRunOffersItsProceduresEachTime"_qs, QString());
}
