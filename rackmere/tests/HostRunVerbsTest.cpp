// A script project's run commands as a program in the running program: its menu in the
// Projects panel runs the project's first script here or in the command-line runner's own
// process, and "Program Reset" ends an endless one; each entry is greyed while it cannot run.
// Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTreeView>

#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace {

const char* const cWriter = R"(var F;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Writeln(F, 'ran');
  CloseFile(F);
end.
)";

const char* const cEndless = R"(var F;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  Writeln(F, 'started');
  CloseFile(F);
  while True do ;
end.
)";

} // namespace

TEST(HostRunVerbsChild, DISABLED_AScriptProjectRunsAsAProgramAndIsReset) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("run verbs"));
    const QString out = dir + QStringLiteral("/out.txt"), started = dir + QStringLiteral("/started.txt");
    testing_support::WriteFile(dir + QStringLiteral("/Writer.pas"), QString::fromLatin1(cWriter).arg(out).toUtf8());
    testing_support::WriteFile(dir + QStringLiteral("/Endless.pas"),
                               QString::fromLatin1(cEndless).arg(started).toUtf8());
    const QString tools = host_driver::WriteScriptProject(dir + QStringLiteral("/Tools.PrjScr"), {u"Writer.pas"_qs});
    const QString endless =
        host_driver::WriteScriptProject(dir + QStringLiteral("/Endless.PrjScr"), {u"Endless.pas"_qs});
    testing_support::WriteFile(dir + QStringLiteral("/Broken.pas"), "begin\n  raise('Broken here');\nend.\n");
    const QString broken = host_driver::WriteScriptProject(dir + QStringLiteral("/Broken.PrjScr"), {u"Broken.pas"_qs});
    testing_support::WriteFile(dir + QStringLiteral("/Shown.pas"), "begin\nend.\n");
    testing_support::WriteFile(dir + QStringLiteral("/Shown.dfm"),
                               "object RunForm: TRunForm\n  Width = 300\n  Height = 100\n  Caption = 'Run Form'\nend\n");
    const QString shown = host_driver::WriteScriptProject(dir + QStringLiteral("/Shown.PrjScr"), {u"Shown.pas"_qs});
    testing_support::WriteFile(dir + QStringLiteral("/Notes.txt"), "no script\n");
    const QString notes = host_driver::WriteScriptProject(dir + QStringLiteral("/Notes.PrjScr"), {u"Notes.txt"_qs});
    host_driver::TWorkspaceHost host({tools, endless, notes, broken, shown});
    host_driver::TShownDialogs dialogs;
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    // The entry chosen from the project's menu; whether it was enabled.
    const auto choose = [&](const char* AProject, const QString& AEntry, const QString& AShot = QString()) {
        QString caption;
        for (const QString& row : host_panels::Captions(tree))
            if (row.trimmed().startsWith(QLatin1String(AProject))) caption = row.trimmed();
        bool enabled = false;
        const QStringList seen =
            host_panels::ChooseFromMenu(tree, host_panels::NodeOf(tree, caption), AEntry, AShot, &enabled);
        EXPECT_TRUE(seen.contains(AEntry)) << seen.join(u'|').toStdString();
        return enabled;
    };

    // Nothing runs: nothing to reset.
    EXPECT_FALSE(choose("Tools.PrjScr", u"Program Reset"_qs));
    // Here: the script has run when the entry returns.
    EXPECT_TRUE(choose("Tools.PrjScr", u"Run As Program Here"_qs, u"script-project-run-as-program"_qs));
    EXPECT_EQ(testing_support::ReadFile(out).trimmed().toStdString(), "ran");
    QFile::remove(out);
    // In the runner's process: the file comes once that process ran it.
    EXPECT_TRUE(choose("Tools.PrjScr", u"Run As Program"_qs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return testing_support::ReadFile(out).trimmed() == "ran"; }, 60000));
    // Asked as the menu asks, without choosing it.
    const auto resettable = [&] {
        bool shown = false;
        host.Caption("Quillrun:RunVerb", QStringLiteral("Verb=Run.ProgramReset|ProjectName=%1").arg(tools), shown);
        return shown;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !resettable(); }, 60000)) << "the run ended";

    // An endless script runs on in its process until it is reset; meanwhile no other run starts.
    EXPECT_TRUE(choose("Endless.PrjScr", u"Run As Program"_qs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return testing_support::ReadFile(started).trimmed() == "started"; }, 60000));
    EXPECT_FALSE(choose("Endless.PrjScr", u"Run As Program"_qs));
    EXPECT_FALSE(choose("Tools.PrjScr", u"Run As Program Here"_qs));
    // Sent all the same, the run refuses.
    host.Send("Quillrun:RunVerb", QStringLiteral("Verb=Run.InternalRun|ProjectName=%1").arg(tools));
    EXPECT_TRUE(dialogs.Shown.join(u'|').contains(QLatin1String("Program is already launched")))
        << dialogs.Shown.join(u'\n').toStdString();
    dialogs.Shown.clear();
    EXPECT_TRUE(choose("Endless.PrjScr", u"Program Reset"_qs));
    EXPECT_FALSE(choose("Endless.PrjScr", u"Program Reset"_qs));
    EXPECT_TRUE(choose("Tools.PrjScr", u"Run As Program Here"_qs));
    EXPECT_EQ(testing_support::ReadFile(out).trimmed().toStdString(), "ran");
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    // Nothing to end: the reset says so.
    host.Send("Quillrun:RunVerb", QStringLiteral("Verb=Run.ProgramReset|ProjectName=%1").arg(tools));
    EXPECT_EQ(dialogs.Shown.join(u'|').count(QStringLiteral("No script project runs")), 1)
        << dialogs.Shown.join(u'\n').toStdString();
    dialogs.Shown.clear();
    // A project of no script says so rather than running nothing.
    EXPECT_TRUE(choose("Notes.PrjScr", u"Run As Program Here"_qs));
    EXPECT_TRUE(choose("Notes.PrjScr", u"Run As Program"_qs));
    EXPECT_EQ(dialogs.Shown.join(u'|').count(QStringLiteral("Can't run")), 2) << dialogs.Shown.join(u'\n').toStdString();
    // A run here that leaves its unit's form shows it, and goes on until the form is closed.
    EXPECT_TRUE(choose("Shown.PrjScr", u"Run As Program Here"_qs));
    QWidget* form = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == QLatin1String("Run Form")) form = window;
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(resettable());
    form->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !resettable(); }, 60000)) << "the run ended with its form";
    // The runner's process reports its script's error back, where and why, in a box.
    EXPECT_TRUE(choose("Broken.PrjScr", u"Run As Program"_qs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.Shown.join(u'|').contains(QLatin1String("Broken here")); }, 60000))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.Shown.join(u'|').contains(QLatin1String("Broken.pas\r\n at Line:2")))
        << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostRunVerbsRun, AScriptProjectRunsAsAProgramAndIsResetInTheRunningProgram) {
    host_driver::RunChildScenario(u"HostRunVerbsChild.DISABLED_AScriptProjectRunsAsAProgramAndIsReset"_qs,
                                  QString());
}
