#include <gtest/gtest.h>

#include <QString>

#include <Qsci/qsciscintilla.h>

#include "rackmere/client/CommandLineClient.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostReportWindowSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"

namespace {

QByteArray ReportLines(const char* Word) {
    QByteArray text;
    for (int i = 1; i <= 60; ++i)
        text += QByteArray(Word) + ' ' + QByteArray::number(i) + '\n';
    return text;
}

} // namespace

// A report written again while the text editor shows its old content (the device chooser's
// Device Support Report, a script's RunReportEditorWithFile): the editor reads the file
// again and shows the new report from its first line, with no box.
TEST(HostReportEditorChild, DISABLED_AReportOpenAlreadyIsReadAgainAndShownFromItsStart) {
    const QString root = testing_support::MakeTempDir(QStringLiteral("report"));
    const QString report =
        testing_support::WriteFile(root + QStringLiteral("/Report.txt"), ReportLines("old"));
    const QString script = testing_support::WriteFile(
        root + QStringLiteral("/Main.pas"),
        QStringLiteral("procedure Main;\nbegin\n  RunReportEditorWithFile('%1', '');\nend;\n")
            .arg(report)
            .toUtf8());
    host_driver::TWorkspaceHost host({});
    host_driver::TShownDialogs dialogs;
    const QByteArray run = QStringLiteral("FileName=%1|ProcName=Main").arg(script).toUtf8();

    // The first report opens in the text editor.
    host.Send("Quillrun:RunScriptFile", QString::fromUtf8(run));
    QsciScintilla* editor = nullptr;
    ASSERT_TRUE(host_report_window::WaitFor(
        [&] { return (editor = host_panels::ShownEditorOf(QStringLiteral("Report.txt"))) != nullptr; },
        30000))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(editor->text().startsWith(QStringLiteral("old 1\n")));

    // The user reads further down; the report is written again and asked for again.
    editor->setCursorPosition(45, 2);
    testing_support::WriteFile(report, ReportLines("new"));
    host.Send("Quillrun:RunScriptFile", QString::fromUtf8(run));
    editor = host_panels::ShownEditorOf(QStringLiteral("Report.txt"));
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->text().startsWith(QStringLiteral("new 1\n")))
        << editor->text().left(40).toStdString();
    int line = -1, column = -1;
    editor->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(dialogs.Shown, QStringList());
    // What the runtime sends after such a reload is a process the text editor has.
    EXPECT_EQ(
        rackmere::WhyProcessCannotRun(host.Client(), QStringLiteral("TextEdit:MoveCursorToTopOfDocument"))
            .toStdString(),
        "");
}

TEST(HostReportEditorRun, AReportOpenAlreadyIsReadAgainAndShownFromItsStart) {
    host_driver::RunChildScenario(
        QStringLiteral("HostReportEditorChild.DISABLED_AReportOpenAlreadyIsReadAgainAndShownFromItsStart"),
        QString());
}
